// A broken data file is reported in one line, by the reader, naming the file
// and the line of the fault and saying what the game uses instead: neither
// the code that asked for the file, nor a second read of it, nor the asks
// by name for what it did not hold say it again. Each row breaks one file of
// one loader of the game's data and runs what the game does with it (every
// read, every ask), and every line logged meanwhile counts.

#include "base/Log.h"
#include "characters/ActorManager.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "characters/XMLPlayer.h"
#include "characters/XMLTiposIA.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/RecordingRenderDevice.h"
#include "platform/XMLAudio.h"
#include "render/BoundingSphereTable.h"
#include "render/MeshManager.h"
#include "render/Shader.h"
#include "render/TextureManager.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/Logic.h"
#include "tests/render/GLFixture.h"
#include "tests/world/SceneFixtures.h"
#include "world/CollisionWorld.h"
#include "world/EntityManager.h"
#include "world/ModelSkeleton.h"
#include "world/RigidAnimCache.h"
#include "world/SkeletalModelCache.h"
#include "world/XMLAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Adds nothing to SceneFixture; the lambdas below use its scene_, world_, effects_, meshes_, dir_
// and worldServices().
class LoadReportTest : public scenefixtures::SceneFixture {};

// A small effect in the game's format: three techniques share the lighting
// block and read "gain"; "SIN" is the point a row can break.
std::string effectText(const std::string& gainDefault, const std::string& lighting) {
    std::string text = "param float gain = " + gainDefault +
                       ";\nparam mat4 world;\n"
                       "common light <<<\nfloat lit(float x) { return " +
                       lighting + "; }\n>>>\n";
    // Every technique repeats the same vertex and fragment blocks; only the name differs, so a cut
    // or error is placed by which technique it falls in.
    for (const char* name : {"Uno", "Dos", "Tres"}) {
        text += std::string("technique ") + name +
                " {\n pass {\n  vertex <<<\nlayout(location = 0) in vec3 p;\n"
                "void main() { gl_Position = world * vec4(p, 1.0); }\n>>>\n"
                "  fragment <<<\n#include light\nout vec4 c;\n"
                "void main() { c = vec4(lit(gain)); }\n>>>\n }\n}\n";
    }
    return text;
}

// The ids 0, 1 and 2 name the three techniques effectText writes, so the sound list matches the
// sound effect exactly.
const char* const kTechniques =
    "<Techniques>\n<Technique name='Uno' techId='0'/>\n<Technique name='Dos' techId='1'/>\n"
    "<Technique name='Tres' techId='2'/>\n</Techniques>\n";
// Sets a value for the effect's "gain" parameter, the one effectText declares, so render.xml and
// the effect agree in the sound case.
const char* const kRenderXml =
    "<render>\n<light posicion='0 50 0'/>\n<zprepass value='false'/>\n<glow difuminado='3.1'/>\n"
    "<Param name='gain' type='float' value='2'/>\n</render>\n";

// A 64x64 DXT1 DDS with its one level cut short, and a run-length TGA of
// 18 bytes claiming 8000 x 8000 pixels.
std::string cutDds() {
    // 31 words are the 124-byte header that follows the 4-byte magic; entries not listed stay
    // zero. The level a 64x64 DXT1 image needs is 16 x 16 blocks of 8 bytes, 2048 bytes, against
    // the 100 given.
    std::uint32_t header[31] = {124, 0x1 | 0x2 | 0x4 | 0x1000, 64, 64};
    header[18] = 32;
    header[19] = 0x4;
    header[20] = 0x31545844;  // "DXT1"
    header[26] = 0x1000;
    std::string file = "DDS ";
    // The header's words go in as the host lays them out in memory.
    file.append(reinterpret_cast<const char*>(header), sizeof header);
    // 100 filler bytes are far short of the 2048 the one level needs, so the reader must stop at
    // the end of the file.
    return file + std::string(100, '\x55');
}
// An uncompressed 32 x 32 TGA of 32-bit pixels whose pixels are not there.
std::string cutTga() {
    // 18 bytes is the TGA header; all zero means no image id and no colour map.
    std::string file(18, '\0');
    // The image type, 2, is the uncompressed kind the comment above names.
    file[2] = 2;
    // Width and height take only their low bytes, since 32 fits in one byte; the high bytes stay
    // zero.
    file[12] = 32;
    file[14] = 32;
    // Pixel depth in bits: 32 x 32 pixels of 4 bytes each need 4096 bytes, and none follow the
    // header.
    file[16] = 32;
    // Nothing follows the header, so every pixel is missing.
    return file;
}
// An 8000 x 8000 image at 24 bits would decode to 192,000,000 bytes; the row expects the size
// check to refuse it before any pixels are read.
std::string hugeTga() {
    std::string file(18, '\0');
    // Type 10 is the run-length kind, so a few bytes of packets could claim many pixels.
    file[2] = 10;
    // 8000 does not fit in a byte: it goes little-endian as its low byte here and its high byte
    // next, and the same for the height.
    file[12] = static_cast<char>(8000 & 0xFF);
    file[13] = static_cast<char>(8000 >> 8);
    file[14] = static_cast<char>(8000 & 0xFF);
    file[15] = static_cast<char>(8000 >> 8);
    file[16] = 24;
    // Four bytes of packet data follow the header.
    return file + std::string("\xff\x01\x02\x03", 4);
}

}  // namespace

// Runs every row in its own fresh folder and counts the warnings its load logs. A row passes only
// when exactly one warning appears and that line holds the file's path (or its shown name), the
// place of the fault and what the game does instead. A second read, a second ask or the calling
// code logging the same fault makes the count 2 and fails the row.
TEST_F(LoadReportTest, EachBrokenFileIsReportedOnceWithItsFileAndLine) {
    // The shader row needs a real GL device; without a context nothing below can run, so the
    // assert stops the test.
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(64, 64));
    // The texture rows hand this device to their texture managers; the lambdas hold it by
    // reference, and it outlives every row.
    CRecordingRenderDevice recording;
    // Each row loads its folder through the code the game reads the file with.
    using Load = std::function<void(const std::string& folder)>;
    // The text compared against each row's text; a row with it gets its file removed and not
    // written again.
    const std::string missing = "(not there)";
    // A row is one broken file plus the load that reads it; the three strings where, instead and
    // path must all appear in the single warning logged.
    struct Row {
        const char* fault;
        const char* file;     // in the row's folder
        std::string text;     // `missing`: the file is not there
        const char* where;    // the place, as the reported line gives it
        const char* instead;  // what the game does instead
        Load load;
        const char* shownAs = nullptr;  // the name the line gives, when not the path
    };

    // --- what several rows share ---
    const Load audio = [](const std::string& folder) {
        // The row reads through the backend that records, so no sound device is needed.
        CRecordingAudioBackend backend;
        XMLAudio sounds;
        // A malformed or missing audio.xml is read here; the loop below must add no second line.
        sounds.load(backend, folder + "audio.xml");
        // The game asks for its sounds and songs by name, again and again.
        for (int i = 0; i < 3; ++i) {
            // Three asks for the same sound and song: names the broken file did not hold must not
            // each log again.
            sounds.playSound("s");
            sounds.playSong("menu", 0.0f, true);
        }
        // Runs inside the row, so anything shutdown logs is counted too.
        sounds.shutdown();
    };
    // Start-up reads the signs, trackers and explosions; every level load
    // reads the signs again; scripts and code show signs by name.
    const Load entityManager = [](const std::string& folder) {
        // One manager reads signs, trackers and explosions, so a broken one of them goes through
        // start-up and both level reloads.
        CEntityManager manager;
        CCartelManager::Services signs;
        signs.folder = folder;
        manager.carteles.setServices(signs);
        manager.trackers.setFolder(folder);
        manager.explosiones.setFolder(folder);
        // Three reads in all: the first load, then two reloads, so a report tied to reading would
        // show three times.
        manager.load();
        manager.reloadLevel();
        manager.reloadLevel();
        // 'tut_mover' is asked for twice and 'fundido_negro' once; a missing signs file must not
        // add a line per ask.
        manager.carteles.showCartelInStay("tut_mover", 0.5f, 2.0f);
        manager.carteles.showCartelInHoldOut("fundido_negro", 0.5f, 1.0f);
        manager.carteles.showCartelInStay("tut_mover", 0.5f, 2.0f);
    };
    // Effects are asked for by file name, each many times (scene effects,
    // train smoke, explosions' bursts).
    const Load effects = [](const std::string& folder) {
        // Cores and effects read from the same folder; effect files are looked for under its
        // particulas subfolder.
        CCoreParticleCache cores(folder);
        CEffectManager manager(cores, folder);
        for (int i = 0; i < 3; ++i) {
            // Three creates and three spawns by the same name: a broken effect is read and
            // reported once, not once per ask.
            manager.createEffect("efecto.xml");
            manager.spawnEffect("efecto.xml", Vec3(0.0f));
        }
        // Reading the cached cores again must not repeat the report.
        cores.reloadAll();
    };
    // The scene with its train, as a level load builds them.
    const Load scene = [this](const std::string& folder) { scene_.load(folder, "scene.xml"); };
    // The effect of the renderer's first reset and of a level load.
    const Load shader = [&gl](const std::string& folder) {
        // The effect is named render_cartoon; its .fx sits in the folder and its technique list in
        // Params.
        CShader effect("render_cartoon", folder);
        // Compiling needs the GL device, which is why the test opens a headless context first.
        effect.load(gl.device(), folder);
        // Settings are read twice, as at the first reset and at a level load; a broken list or
        // render.xml must still log once.
        effect.loadParams(folder);
        effect.loadParams(folder);
    };
    const Load player = [](const std::string& folder) {
        // A missing file leaves the stream failed and the text empty; the player never sees a
        // path, so its lines name the file by shownAs.
        auto text = [&](const char* file) {
            std::ifstream in(folder + file);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        TEntityPlayer hero;
        hero.setCrosshairDocument(text("crosshair.xml"));
        hero.setComboDocument(text("diagramaCombos.xml"));
        // At start and at every level load.
        hero.loadCrosshair();
        // Crosshair and combos are each parsed twice from the same text; the second parse must not
        // log again.
        hero.loadCombos();
        hero.loadCrosshair();
        hero.loadCombos();
    };
    const Load scripts = [](const std::string& folder) {
        // Reads logica.xml from the xml subfolder of the data folder and the scripts it lists from
        // lua.
        CLogic logic;
        logic.setDataFolder(folder);
        logic.init("logica.xml");
        // Both functions called below are defined in the sound nivel_0.lua; a broken script or
        // list must not add a line per call.
        logic.loadTriggers(folder, "triggers.xml");
        // The level's trigger boxes call the scripts' functions.
        logic.callRequiredFunction("onFirstEnterVol0_4");
        logic.callRequiredFunction("onEnterVol0_1");
        CCutscenePlayer cutscenes;
        // Cutscenes are read through the same logic, so a broken logica.xml is reported by that
        // read alone.
        cutscenes.load(&logic, "cutscenes.xml");
    };
    const Load model = [this](const std::string& folder) {
        // The cache builds each animation set by calling back into an XMLAnimation that looks in
        // the row's folder for both of its folders.
        CSkeletalModelCache models([&](const std::string& name, CAnimationSet& set) {
            XMLAnimation loader(XMLAnimation::Folders{folder, folder});
            // Meshes come from the fixture's manager, so a missing figura.cmf never adds a line of
            // its own.
            loader.load(name, set, &meshes_);
        });
        CInventario catalogue;
        // The catalogue is given as text, so only figura.xml, the animation file, is read from the
        // row's folder.
        catalogue.loadText(
            "<inventario><entidad name='figura' grupo='f' tipo='mesh_personaje' mesh='figura.cmf' "
            "animacion='figura.xml'><tracker anclaje='asa'><entidad_tracker entidad_name='caja' "
            "entidad_grupo='props'/></tracker></entidad></inventario>");
        TWorldServices services = worldServices();
        services.skeletalModels = &models;
        services.catalogue = &catalogue;
        // The services hold for the rest of this lambda, so the figures below find this cache and
        // catalogue.
        TScopedWorldServices scope(services);
        // Two figures from the same entry: the second must reuse what the first found and not log
        // again.
        for (int i = 0; i < 2; ++i) {
            TModelSkeleton figure;
            figure.initFromCatalogue("figura", "f");
        }
    };
    const Load catalogue = [this](const std::string& folder) {
        CInventario entries;
        // The only file this row reads by path; createEntity and get ask for names it may no
        // longer hold.
        entries.load(folder + "inventario.xml");
        TWorldServices services = worldServices();
        services.catalogue = &entries;
        TScopedWorldServices scope(services);
        // Asks by name once made of the catalogue, and once for a group, each a chance to log
        // again.
        entries.createEntity("caja", "");
        entries.get("", "props");
        // The train is made of catalogue entries.
        scene_.load(folder, "scene.xml");
    };
    // Textures are asked for by name wherever they are drawn.
    auto texture = [&recording](const char* name) -> Load {
        // The name is a string literal, so capturing the pointer is enough; each row gets its own
        // manager on the shared device.
        return [&recording, name](const std::string& folder) {
            CTextureManager manager;
            manager.setDevice(&recording);
            manager.setFolder(folder);
            // Three asks for the same name: a broken or refused image is reported the first time
            // only.
            for (int i = 0; i < 3; ++i) {
                manager.getTexture(name);
            }
        };
    };

    // Every piece stands at the origin, with the transform format the scene fixtures read.
    const std::string piece = " transform='" + scenefixtures::at(0, 0, 0) + "'";
    // A misspelt piece, and what rides it under the name it was meant to have.
    const std::string unknownPiece = "<tren>\n<pieza name='caja'" + piece +
                                     "/>\n<pieza name='locomotorra'" + piece +
                                     "/>\n<alien name='a' pieza_vinculo='locomotora' "
                                     "posicion='0 0 0'/>\n<efecto name='explosion' "
                                     "name_effect='humo.xml' pieza_vinculo='locomotora' "
                                     "posicion='0 0 0'/>\n</tren>\n";
    // Cut inside the second technique's vertex block, said where it opens.
    const std::string whole = effectText("2.0", "x * 0.5");
    // Keeps all text up to 20 characters past the '<<<' that opens Dos's vertex block.
    const std::string cutEffect =
        whole.substr(0, whole.find("<<<", whole.find("technique Dos")) + 20);
    // Counting newlines before those last 20 characters gives the line of that '<<<': 20 newlines,
    // so "render_cartoon.fx:21:".
    const std::string cutAt =
        "render_cartoon.fx:" +
        std::to_string(std::count(cutEffect.begin(), cutEffect.end() - 20, '\n') + 1) + ":";

    // Each row breaks one file of one loader; the other files in its folder stay sound.
    const std::vector<Row> rows = {
        // audio.xml
        {"malformed audio.xml", "audio.xml",
         "<audio>\n<song name='a' file='a.ogg'/>\n<sound name='s'>\n</audio>\n", "at line 4",
         "sounds and songs not read stay silent", audio},
        {"missing audio.xml", "audio.xml", missing, "not found",
         "sounds and songs not read stay silent", audio},
        {"stray <file> in audio.xml", "audio.xml",
         "<audio>\n<f name='x' file='x.wav'/>\n<file name='x'/>\n<song name='menu' file='m.ogg'/>"
         "<sound name='s'><file name='x'/></sound>\n</audio>\n",
         "audio.xml:3:", "ignored", audio},
        {"playbacks below one", "audio.xml",
         "<audio>\n<f name='x' file='x.wav' max_simultaneous_playbacks='-3'/>\n"
         "<song name='menu' file='m.ogg'/><sound name='s'><file name='x'/></sound>\n</audio>\n",
         "audio.xml:2:", "1 used", audio},
        {"loop neither true nor false", "audio.xml",
         "<audio>\n<song name='menu' file='m.ogg'/>\n<f name='x' file='x.wav' loop='maybe'/>\n"
         "<sound name='s'><file name='x'/></sound>\n</audio>\n",
         "audio.xml:3:", "true used", audio},
        // particle systems and effects
        {"malformed particle file", "particulas/roto.xml", "<efecto>\n<core name='a'>\n</efecto>\n",
         "at line 3", "the effect shows no particles",
         [](const std::string& folder) {
             // Two asks for the same broken particle file, then two reloads: four reads, one line.
             CCoreParticleCache cores(folder);
             cores.get("roto.xml");
             cores.get("roto.xml");
             // Every renderer reset reads the cached files again.
             cores.reloadAll();
             cores.reloadAll();
         }},
        {"malformed effect file", "particulas/efecto.xml",
         "<efecto>\n<emisor sistema='humo.xml'>\n<vida min='1'>\n</efecto>\n", "at line 4",
         "the effect emits nothing", effects},
        {"missing effect file", "particulas/efecto.xml", missing, "not found",
         "the effect emits nothing", effects},
        {"effect frequency not a number", "particulas/efecto.xml",
         "<efecto>\n<emisor_rigid entidad_name='caja'>\n<frecuencia min='abc' max='1'/>\n"
         "</emisor_rigid>\n</efecto>\n",
         "efecto.xml:3:", "0 used", effects},
        // rigid paths
        {"malformed rigid animation", "puerta.xml",
         "<anim>\n<NumSamples value='1'/>\n<S value='0 0 0 0 0 0 1'>\n</anim>\n", "at line 4",
         "the object stays where it stands",
         [](const std::string& folder) {
             // The second get must come from what the first left, not read and log again.
             CRigidAnimCache paths;
             paths.setFolder(folder);
             paths.get("puerta.xml");
             paths.get("puerta.xml");
         }},
        {"short key in a rigid animation", "barrera.xml",
         "<anim>\n<NumSamples value='1'/>\n<S value='0 0 1'/>\n</anim>\n",
         "barrera.xml:3:", "found '0 0 1'; 0 0 1 0 0 0 1 used",
         [](const std::string& folder) {
             // A key needs seven numbers and has three; the line must quote them and the seven
             // values used.
             CRigidAnimCache paths;
             paths.setFolder(folder);
             paths.get("barrera.xml");
         }},
        // the level: scene, scenery, train, ground, triggers
        {"malformed scene", "scene.xml", "<escena>\n<sin_cerrar>\n</escena>\n", "at line 3",
         "objects not read are left out of the level", scene},
        {"malformed scenery collisions", "colisiones_escenario.xml",
         "<objetos>\n\n<sin_cerrar>\n</objetos>\n", "at line 4",
         "scenery not read has no collision volume", scene},
        {"malformed train", "tren.xml", "<tren>\n<sin_cerrar>\n</tren>\n", "at line 3",
         "train parts not read are left out", scene},
        {"unknown piece in the train", "tren.xml", unknownPiece,
         "tren.xml:3:", "left out with it: <alien> 'a' riding 'locomotora' (line 4)", scene},
        {"explosion time not a number", "tren.xml",
         "<tren>\n<tiempo_explosion value='-abc'/>\n</tren>\n", "tren.xml:2:", "1 used", scene},
        {"malformed ground", "objetos_colision_suelo.xml",
         "<objetos_colision>\n<suelo posicion='0 0 0' tamanyo='1 1 1'>\n</objetos_colision>\n",
         "at line 3", "ground not read is not walked on",
         [](const std::string& folder) {
             // The ground file is read with no other objects and no world to add to.
             CCollisionWorld world;
             world.loadGround(folder, "objetos_colision_suelo.xml", {}, nullptr);
         }},
        {"malformed triggers", "triggers.xml",
         "<logic_geometry>\n<sin_cerrar>\n</logic_geometry>\n", "at line 3",
         "trigger boxes not read are left out", scripts},
        // the catalogue and what is made of it
        {"malformed catalogue", "inventario.xml",
         "<inventario>\n<entidad name='x' grupo='g' tipo='mesh_objeto' mesh='prop.mesh'>\n"
         "</inventario>\n",
         "at line 3", "entities not read cannot be made", catalogue},
        {"malformed trackers", "trackers.xml", "<trackers>\n<tracker>\n</trackers>\n", "at line 3",
         "trackers not read are left out",
         [](const std::string& folder) {
             // The trackers file is read first, then the services hand this manager to the boxes
             // below.
             CTrackerManager trackers;
             trackers.setFolder(folder);
             trackers.loadTrackers();
             TWorldServices services = worldServices();
             services.trackers = &trackers;
             TScopedWorldServices scope(services);
             // Its catalogue record asks for two trackers of the file.
             TEntity box;
             // Each box asks for its trackers by name; the second box must not report again what
             // the file lacked.
             box.initFromCatalogue("caja", "");
             TEntity other;
             other.initFromCatalogue("caja", "");
         }},
        {"malformed explosions", "explosiones.xml", "<explosiones>\n<explosion>\n</explosiones>\n",
         "at line 3", "every explosion only does its damage", entityManager},
        {"malformed signs", "carteles.xml", "<carteles>\n<cartel name='x'>\n</carteles>\n",
         "at line 3", "signs not read are not shown", entityManager},
        {"missing signs", "carteles.xml", missing, "not found", "signs not read are not shown",
         entityManager},
        {"malformed bounding spheres", "bounding_spheres.xml", "<r>\n<bs mesh='a'>\n</r>\n",
         "at line 3", "meshes whose sphere was not read get radius 1",
         [](const std::string& folder) {
             // 'a' stands in the broken entry and 'b' is never listed; neither ask may log beyond
             // the file's own line.
             CBoundingSphereTable spheres;
             spheres.load(folder + "bounding_spheres.xml");
             spheres.getRadius("a");
             spheres.getRadius("b");
         }},
        // skeletal models
        {"malformed animation file", "figura.xml",
         "<animaciones cal_mesh='figura.cmf' skeleton_name='figura.csf'>\n<animacion name='idle'>\n"
         "</animaciones>\n",
         "at line 3", "the model is not drawn", model},
        {"missing animation file", "figura.xml", missing, "not found", "the model is not drawn",
         model},
        // characters
        {"malformed player", "player.xml", "<player>\n<caminando velocidad='1'>\n</player>\n",
         "at line 3", "the player's values not read keep their defaults",
         [](const std::string& folder) {
             // Tuning files read once: the only line must come from the reader itself.
             XMLPlayer tuning;
             tuning.load(folder + "player.xml");
         }},
        {"malformed crosshair", "crosshair.xml", "<crosshair>\n<mira>\n</crosshair>\n", "at line 3",
         "the crosshair's values not read keep their defaults", player, "crosshair.xml"},
        {"malformed combos", "diagramaCombos.xml", "<combos>\n<combo>\n</combos>\n", "at line 3",
         "moves not read cannot be played", player, "diagramaCombos.xml"},
        {"malformed AI types", "parametrosTiposIA.xml", "<tipos>\n<tipoIA name='a'>\n</tipos>\n",
         "at line 3", "AI types not read take the default values",
         [](const std::string& folder) {
             XMLTiposIA types;
             types.load(folder + "parametrosTiposIA.xml");
         }},
        {"malformed boss", "parametrosBoss.xml", "<boss>\n<vida>\n</boss>\n", "at line 3",
         "the boss's values not read keep their defaults",
         [](const std::string& folder) {
             // Read through the enemy manager, so the manager's own code must not report the fault
             // again.
             CEnemyManager enemies;
             enemies.loadBossTuning(folder + "parametrosBoss.xml");
         }},
        {"malformed cows", "parametrosVaca.xml", "<vacas>\n<vida>\n</vacas>\n", "at line 3",
         "the cows' values not read keep their defaults",
         [](const std::string& folder) {
             // All three parameter files are read here; that is why the sound files for cows,
             // saucers and barrel exist, and only the row's one is broken.
             CActorManager actors;
             actors.loadParameters(folder);
         }},
        {"malformed saucers", "parametrosOvni.xml", "<ovnis>\n<vida>\n</ovnis>\n", "at line 3",
         "the saucers' values not read keep their defaults",
         [](const std::string& folder) {
             // Same read as the cows row, with the saucers file broken instead.
             CActorManager actors;
             actors.loadParameters(folder);
         }},
        {"malformed menu barrel", "parametrosBarrilMenu.xml", "<barril>\n<states>\n</barril>\n",
         "at line 3", "the menu barrel's states not read play no animation",
         [](const std::string& folder) {
             // Same read again, with the barrel's file broken this time.
             CActorManager actors;
             actors.loadParameters(folder);
         }},
        // scripts
        {"malformed logic file", "xml/logica.xml",
         "<funciones_lua>\n<funcion file='nivel_0.lua'\n</funciones_lua>\n", "at line 3",
         "scripts and cutscenes not read are not run", scripts},
        {"level script that does not compile", "lua/nivel_0.lua",
         "function onEnterVol0_1()\nend\nfunction onFirstEnterVol0_4(\n",
         "nivel_0.lua:4:", "what the script has not defined by then is not run", scripts},
        {"malformed cutscenes", "xml/cutscenes.xml",
         "<cutscenes>\n<cutscene ID='1'>\n</cutscenes>\n", "at line 3",
         "cutscenes not read are not played", scripts},
        // the renderer's effect, its techniques and settings, textures, meshes
        {"effect file cut short", "render_cartoon.fx", cutEffect, cutAt.c_str(),
         "technique 'Dos' is left out", shader},
        {"default that is no number", "render_cartoon.fx", effectText("abc", "x * 0.5"),
         "render_cartoon.fx:1:", "it starts at 0", shader},
        {"GLSL error in a block every technique holds", "render_cartoon.fx",
         effectText("2.0", "x * undeclared_gain"),
         "render_cartoon.fx:4:", "techniques 'Uno', 'Dos', 'Tres' draw nothing", shader},
        {"malformed technique list", "Params/render_cartoon.xml",
         "<Techniques>\n<Technique name='Uno' techId='0'/>\n<Technique name='Dos' techId='1'>\n"
         "</Techniques>\n",
         "at line 4", "techniques not read draw nothing", shader},
        {"malformed render settings", "render.xml",
         "<render>\n<light posicion='0 50 0'>\n</render>\n", "at line 3",
         "values not read keep the effect's own", shader},
        {"malformed level texture list", "textures.xml",
         "<textures>\n<texture name='a.dds'>\n</textures>\n", "at line 3",
         "textures not listed load when first drawn",
         [&recording](const std::string& folder) {
             // The level's texture list is read with no names of its own, so only textures.xml is
             // read here.
             CTextureManager manager;
             manager.setDevice(&recording);
             manager.setFolder(folder);
             manager.loadLevelTextures(folder, {});
         }},
        {"texture cut short", "roto.dds", cutDds(), "truncated data",
         "what uses it is drawn without it", texture("roto.dds")},
        // stb filled in the pixels it did not find, and the image loaded.
        {"TGA cut to its header", "roto.tga", cutTga(), "truncated data",
         "what uses it is drawn without it", texture("roto.tga")},
        {"texture past the size limit", "enorme.tga", hugeTga(), "8000x8000 exceeds",
         "what uses it is drawn without it", texture("enorme.tga")},
        {"mesh cut short", "roto.mesh", "MESH", "roto.mesh", "it will draw nothing",
         [this](const std::string& folder) {
             // A scene object draws its sub-meshes with the level's materials.
             std::ofstream(folder + "scene.xml")
                 << "<escena>\n<mesh name='roto'/>\n<obj name='charca' mesh='roto' "
                    "tipo='escenario' transform='" +
                        scenefixtures::at(0, 0, 0) +
                        "'>\n<mat id='1' diffuse='a.dds'/>\n<mat id='2' diffuse='b.dds'/>\n"
                        "</obj>\n</escena>\n";
             // The scene asks for its mesh, and the call after it asks again; the second ask must
             // not read the file anew.
             CMeshManager meshes;
             meshes.setFolder(folder);
             TWorldServices services = worldServices();
             services.renderSources.meshes = &meshes;
             TScopedWorldServices scope(services);
             // A fresh scene on the fixture's world and effects, so the fixture's own scene is
             // left untouched.
             CScene level;
             CScene::Services sceneServices;
             sceneServices.collisionWorld = &world_;
             sceneServices.effects = &effects_;
             level.setServices(sceneServices);
             level.load(folder, "scene.xml");
             // The scene has already asked for roto.mesh; asking again must reuse the result.
             meshes.getMesh("roto.mesh");
         }},
    };

    // Gives each row its own folder, row0, row1 and so on, so no row sees another's files.
    int n = 0;
    for (const Row& r : rows) {
        // Labels any failure below with the row's fault.
        SCOPED_TRACE(r.fault);
        const std::string folder = dir_.file("row" + std::to_string(n++)) + "/";
        // The loaders look in these subfolders; making them every time lets any row's file path
        // open.
        std::filesystem::create_directories(folder + "particulas");
        std::filesystem::create_directories(folder + "Params");
        std::filesystem::create_directories(folder + "lua");
        std::filesystem::create_directories(folder + "xml");
        // The row's other files are sound, so only the row's file is broken.
        const std::string row = r.file;
        // The temporary stream closes at the end of each statement, so each file is whole before
        // the load runs.
        auto sound = [&](const std::string& file, const std::string& text) {
            std::ofstream(folder + file) << text;
        };
        // A scene holding the train, so tren.xml and its effect on humo.xml are read through the
        // scene rows.
        sound("scene.xml", "<e><tren value='true'/></e>");
        sound("colisiones_escenario.xml", "<objetos/>");
        // The sound train has one piece and an effect riding it, so only the broken row's train
        // reports.
        sound("tren.xml", "<tren><pieza name='caja'" + piece +
                              "/><efecto name='explosion' name_effect='humo.xml' "
                              "pieza_vinculo='caja' posicion='0 0 0'/></tren>");
        sound("particulas/humo.xml", "<efecto/>");
        sound("particulas/efecto.xml", "<efecto/>");
        sound("carteles.xml",
              "<carteles><cartel name='tut_mover'/><cartel name='fundido_negro'/></carteles>");
        sound("trackers.xml", "<trackers/>");
        sound("explosiones.xml", "<explosiones/>");
        sound("parametrosVaca.xml", "<vacas/>");
        sound("parametrosOvni.xml", "<ovnis/>");
        sound("parametrosBarrilMenu.xml", "<barril/>");
        sound("crosshair.xml", "<crosshair/>");
        sound("diagramaCombos.xml", "<combos/>");
        // The sound logic list names nivel_0.lua, and that script defines both functions the
        // scripts lambda calls.
        sound("xml/logica.xml",
              "<funciones_lua>\n<funcion file='nivel_0.lua'/>\n</funciones_lua>\n");
        sound("lua/nivel_0.lua",
              "function onFirstEnterVol0_4()\nend\nfunction onEnterVol0_1()\nend\n");
        sound("triggers.xml", "<logic_geometry/>");
        sound("xml/cutscenes.xml", "<cutscenes/>");
        // The sound effect, written from the same builder the broken rows use; its gain default is
        // 2.0.
        sound("render_cartoon.fx", effectText("2.0", "x * 0.5"));
        sound("Params/render_cartoon.xml", kTechniques);
        sound("render.xml", kRenderXml);
        // Clears a sound copy written above, so a missing row really finds nothing there.
        std::filesystem::remove(folder + row);
        if (r.text != missing) {
            // Binary mode writes the DDS and TGA bytes unchanged.
            std::ofstream(folder + row, std::ios::binary) << r.text;
        }
        // A loader that read from a path must print that full path; a document passed as text is
        // named by shownAs.
        const std::string path = r.shownAs != nullptr ? r.shownAs : folder + row;

        // Captures only what this row's load logs.
        CLogCapture log;
        r.load(folder);
        // Flushes the log so that every line written during the load is in the records before they
        // are counted.
        flushLog();
        int lines = 0;
        for (const LogRecord& record : log.records()) {
            // Lines below Warning are not reports and do not count.
            if (record.level < LogLevel::Warning) {
                continue;
            }
            ++lines;
            // Every counted line is checked, so a second line for the same fault still fails the
            // count below.
            EXPECT_NE(record.text.find(path), std::string::npos) << record.text;
            EXPECT_NE(record.text.find(r.where), std::string::npos) << record.text;
            EXPECT_NE(record.text.find(r.instead), std::string::npos) << record.text;
        }
        // Zero lines means the fault went unreported; two or more means a second reader or asker
        // said it again.
        EXPECT_EQ(lines, 1);
        // On a wrong count every record, below Warning too, is printed to show who logged what.
        if (lines != 1) {
            for (const LogRecord& record : log.records()) {
                ADD_FAILURE() << "logged: " << record.text;
            }
        }
    }
}
