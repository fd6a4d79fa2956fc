// Checks the game's data folder as the build leaves it (the tests run from
// the repository root, so ./data resolves): every file the data XML names
// exists, every name the code hard-codes is there, the generated files load
// with the game's own loaders, and the generator is deterministic.

#include "base/Log.h"
#include "base/Parse.h"
#include "base/Random.h"
#include "base/XMLParser.h"
#include "characters/AITypeNames.h"
#include "characters/ActorManager.h"
#include "characters/BarrilMenu.h"
#include "characters/Boss.h"
#include "characters/Clementina.h"
#include "characters/EntityPlayer.h"
#include "characters/Ovni.h"
#include "characters/Tnt.h"
#include "characters/Weakness.h"
#include "characters/XMLBarrilMenu.h"
#include "characters/XMLBoss.h"
#include "characters/XMLCombosParser.h"
#include "characters/XMLCrosshair.h"
#include "characters/XMLOvnis.h"
#include "characters/XMLPlayer.h"
#include "characters/XMLTiposIA.h"
#include "characters/XMLVacas.h"
#include "frontend/Creditos.h"
#include "frontend/GuiHud.h"
#include "frontend/MenuManager.h"
#include "frontend/MenuPause.h"
#include "frontend/Tutorial.h"
#include "platform/ImageLoader.h"
#include "platform/RecordingRenderDevice.h"
#include "render/CameraManager.h"
#include "render/CoreParticleCache.h"
#include "render/DataProvider.h"
#include "render/Light.h"
#include "render/MeshFile.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "render/VertexBuffer.h"
#include "render/VertexLayouts.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/Logic.h"
#include "scripting/XML_LUA_functions.h"
#include "scripting/XML_cutscenes.h"
#include "scripting/XML_logic_geometry.h"
#include "tests/TempDir.h"
#include "tests/data/AudioMeasure.h"
#include "tests/data/DataScan.h"
#include "tests/data/ScriptInterface.h"
#include "tests/frontend/FrontendFixture.h"
#include "tests/render/PlainCameraHost.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "tests/world/TrenFixtures.h"
#include "world/AnimationMixer.h"
#include "world/AnimationSet.h"
#include "world/Barril.h"
#include "world/CartelManager.h"
#include "world/CollisionWorld.h"
#include "world/DebugScene.h"
#include "world/Efecto.h"
#include "world/ExplosionManager.h"
#include "world/IModelRigidAnim.h"
#include "world/IndicadorSuelo.h"
#include "world/Inventario.h"
#include "world/Objeto_colision_LOD.h"
#include "world/Objeto_colision_suelo.h"
#include "world/RigidAnimCache.h"
#include "world/RigidAnimPlayer.h"
#include "world/TrackerManager.h"
#include "world/Tren.h"
#include "world/XMLAnimation.h"
#include "world/XMLAnimationRigid.h"
#include "world/XMLEfecto.h"
#include "world/XMLObjetos_colision_escenario.h"
#include "world/XMLScene.h"
#include "world/XMLTren.h"

#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>
#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kData = "./data/";

std::vector<std::string> filesUnder(const std::string& dir, const std::string& extension) {
    std::vector<std::string> out;
    if (!fs::is_directory(dir)) {
        return out;
    }
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() == extension) {
            out.push_back(e.path().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Every element of a document, in order, with its attributes and line.
struct Element {
    std::string name;
    XMLAttributes attributes;
    int line = 0;
    std::string get(const std::string& key) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
};

class CElementCollector : public CXMLParser {
public:
    std::vector<Element> elements;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        elements.push_back({name, attributes, getCurrentLine()});
    }
};

std::vector<Element> parseData(const std::string& path) {
    CElementCollector parser;
    EXPECT_TRUE(parser.parseFile(path)) << path << ": " << parser.getError();
    return parser.elements;
}

// ---- Names the code hard-codes -------------------------------------------

struct Required {
    const char* owner;  // who asks for it
    std::string path;   // below ./data/
};

std::vector<Required> requiredFiles() {
    std::vector<Required> r = {
        {"loading screen caption", "textures/loading/load_txt.dds"},
        {"scene material default normal", "textures/tile_fake_n.tga"},
        {"scene material default specular", "textures/tile_fake_s.dds"},
        {"scene material default dirt", "textures/tile_fake_su.tga"},
        {"scene material default lightmap", "textures/tile_fake_lm.tga"},
        {"sprite default mask", "textures/tile_fake_mask.tga"},
        {"sign default mask", "textures/hobbelin_mask.dds"},
        {"sign definitions", "xml/carteles.xml"},
        {"blocking tutorial screen", "textures/carteles/tutos/tut_revolver.dds"},
        {"scratched film noise", "textures/sc_noise.dds"},
        {"renderer warp", "textures/warp_d.tga"},
        {"renderer shadow fade", "textures/fade_shadow.dds"},
        {"ground marker frame", "textures/indicador_suelo/diana_002.dds"},
        {"ground marker frame", "textures/indicador_suelo/diana_003.dds"},
        {"explosion definitions", "xml/explosiones.xml"},
        {"tracker definitions", "xml/trackers.xml"},
        {"lying barrel smoke", std::string("xml/particulas/") + CBarril::kSmoke},
        {"saucer beam column", std::string("xml/particulas/") + TOvni::kBeamEffect},
        {"saucer smoke", std::string("xml/particulas/") + TOvni::kSmokeEffect},
        {"thrown dynamite's fuse", std::string("xml/particulas/") + TTnt::kFuseEffect},
        {"boss missile's trail", std::string("xml/particulas/") + TTnt::kTrailEffect},
        {"actor tuning", std::string("xml/") + XMLVacas::kFileName},
        {"actor tuning", std::string("xml/") + XMLOvnis::kFileName},
        {"actor tuning", std::string("xml/") + XMLBarrilMenu::kFileName},
        {"bounding spheres", "xml/bounding_spheres.xml"},
        {"object catalogue", "xml/inventario.xml"},
        {"songs named in audio.xml", "audio/music/menu.wav"},
        {"songs named in audio.xml", "audio/music/creditos.wav"},
        {"songs named in audio.xml", "audio/music/pradera.wav"},
        {"songs named in audio.xml", "audio/music/banjo.wav"},
        {"menu abduction ring", "xml/particulas/abduccion.xml"},
        {"boss tuning", std::string("xml/") + XMLBoss::kFileName},
        {"boss and weak point hit", "xml/particulas/boss_hit.xml"},
        {"boss punch landing", "xml/particulas/boss_punch.xml"},
        {"boss stuck fist", "xml/particulas/jammed.xml"},
        {"boss wound sparks", "xml/particulas/explosion_misil.xml"},
        {"revolver crosshair", "textures/mira/mira_apuntando.dds"},
        {"revolver crosshair", "textures/mira/mira_acierto.dds"},
        {"revolver crosshair", "textures/mira/mira_fallo.dds"},
    };
    char n[8];
    for (int i = 1; i <= 7; ++i) {
        std::snprintf(n, sizeof n, "%03d", i);
        r.push_back(
            {"loading screen figure", std::string("textures/loading/load_feng_") + n + ".dds"});
    }
    for (const char* kind : {"a", "b", "c"}) {
        for (int i = 1; i <= 6; ++i) {
            std::snprintf(n, sizeof n, "%03d", i);
            r.push_back({"loading screen alien",
                         std::string("textures/loading/load_alien_") + kind + "_" + n + ".dds"});
        }
    }
    // The test view behind the menu, as its defaults name its pieces.
    const CDebugScene::Desc view;
    const char* owner = "menu test view";
    r.push_back({owner, "meshes/" + view.prop});
    r.push_back({owner, "textures/" + view.propTexture});
    r.push_back({owner, "textures/" + view.characterTexture});
    r.push_back({owner, "xml/" + view.animationSet});
    r.push_back({owner, "meshes/" + view.beam});
    r.push_back({owner, "textures/" + view.beamTexture});
    r.push_back({owner, "meshes/" + view.terrain});
    r.push_back({owner, "textures/" + view.terrainLightmap});
    r.push_back({owner, "xml/particulas/" + view.smokeEffect});
    for (const char* layer :
         {"nivel_0/terreno_hierba.dds", "nivel_0/terreno_tierra.dds", "nivel_0/terreno_mask.dds"}) {
        r.push_back({owner, std::string("textures/") + layer});
    }
    for (const TGrassPatchData& patch : view.grass) {
        r.push_back({owner, "meshes/" + view.grassFolder + patch.mesh});
        r.push_back({owner, "textures/" + patch.textura});
    }
    return r;
}

TEST(DataCheckTest, EveryNameTheCodeHardCodesExists) {
    for (const Required& r : requiredFiles()) {
        SCOPED_TRACE(r.owner);
        EXPECT_TRUE(fs::is_regular_file(kData + r.path)) << "missing ./data/" << r.path;
    }
}

// Every texture the menus and the pause menu ask for exists and loads, in
// both display classes' folders.
TEST(DataCheckTest, EveryMenuTextureExistsInBothDisplayClasses) {
    for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{1920, 1080}}) {
        SCOPED_TRACE(size.first);
        CLogCapture log;
        CFrontendFixture f(size.first, size.second);
        CMenuManager menu;
        CMenuPause pause;
        menu.init(f.context);
        pause.init(f.context);
        EXPECT_GT(f.textures.getLoadCount(), 60);
        // The play screens: the HUD with its game-over screen, the tutorial
        // sign and the end credits.
        const int menus = f.textures.getLoadCount();
        CGuiHud hud;
        hud.setContext(&f.context);
        hud.init();
        CTutorial tutorial;
        tutorial.init(f.context);
        CCreditos credits;
        credits.init(f.context);
        EXPECT_GT(f.textures.getLoadCount() - menus, 150);
        for (const LogRecord& r : log.records()) {
            EXPECT_LT(r.level, LogLevel::Warning) << r.text;
        }
    }
}

// The game's loader stretches every texture to power-of-two sides and the
// layouts place the 2D screens by the loaded size: art of any other size
// would be drawn larger than it was made.
TEST(DataCheckTest, EveryFrontEndTextureHasPowerOfTwoSides) {
    const auto powerOfTwo = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    int checked = 0;
    for (const char* folder : {"textures/1366", "textures/1920", "textures/carteles"}) {
        std::vector<std::string> files = filesUnder(kData + folder, ".dds");
        const std::vector<std::string> tgas = filesUnder(kData + folder, ".tga");
        files.insert(files.end(), tgas.begin(), tgas.end());
        for (const std::string& path : files) {
            SCOPED_TRACE(path);
            ImageData image;
            std::string error;
            ASSERT_TRUE(loadImageFile(path, image, error)) << error;
            EXPECT_TRUE(powerOfTwo(image.width) && powerOfTwo(image.height))
                << image.width << " x " << image.height;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300);
}

// Songs and sounds the code plays by name must be defined in audio.xml and
// every file it names must exist.
TEST(DataCheckTest, AudioXmlNamesExistingFilesAndTheSongsTheCodePlays) {
    const std::string path = kData + "xml/audio.xml";
    if (!fs::exists(path)) {
        GTEST_SKIP() << "no audio.xml yet";
    }
    std::set<std::string> songs, samples;
    for (const Element& e : parseData(path)) {
        SCOPED_TRACE("audio.xml line " + std::to_string(e.line));
        if (e.name == "song") {
            songs.insert(e.get("name"));
            EXPECT_TRUE(fs::is_regular_file(kData + "audio/music/" + e.get("file")))
                << e.get("file");
        } else if (e.name == "f") {
            samples.insert(e.get("name"));
            EXPECT_TRUE(fs::is_regular_file(kData + "audio/sounds/" + e.get("file")))
                << e.get("file");
        }
    }
    for (const Element& e : parseData(path)) {
        if (e.name == "file") {
            EXPECT_TRUE(samples.count(e.get("name")))
                << "sound variant names no sample: " << e.get("name");
        }
    }
    for (const char* song : {"menu", "banjo", "creditos"}) {
        EXPECT_TRUE(songs.count(song)) << "song the code plays is not defined: " << song;
    }
    std::set<std::string> sounds;
    for (const Element& e : parseData(path)) {
        if (e.name == "sound") {
            sounds.insert(e.get("name"));
        }
    }
    for (const char* sound : {"menu_opcion", "menu_param", "menu_seleccion", "menu_atras", "muu",
                              "barril", "cat", "aaaa"}) {
        EXPECT_TRUE(sounds.count(sound)) << "sound the menus play is not defined: " << sound;
    }
}

// Every animation file (root "animaciones") names files that exist, an
// "idle" animation (every new model starts with it) and, in its operations,
// only animations it defines.
TEST(DataCheckTest, AnimationFilesNameExistingFilesAndTheirOwnAnimations) {
    int checked = 0;
    for (const std::string& path : filesUnder(kData + "xml", ".xml")) {
        const std::vector<Element> elements = parseData(path);
        if (elements.empty() || elements[0].name != "animaciones") {
            continue;
        }
        SCOPED_TRACE(path);
        ++checked;
        const Element& root = elements[0];
        EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + root.get("cal_mesh")))
            << root.get("cal_mesh");
        EXPECT_TRUE(fs::is_regular_file(kData + "skeletors/" + root.get("skeleton_name")))
            << root.get("skeleton_name");
        std::set<std::string> names;
        for (const Element& e : elements) {
            if (e.name == "animacion") {
                names.insert(e.get("name"));
            } else if (e.name == "file") {
                EXPECT_TRUE(fs::is_regular_file(kData + "skeletors/" + e.get("name")))
                    << "line " << e.line << ": " << e.get("name");
            }
        }
        EXPECT_TRUE(names.count("idle")) << "no idle animation";
        for (const Element& e : elements) {
            const bool operation =
                e.name == "blend" || e.name == "clear" || e.name == "remove" || e.name == "execute";
            const bool config = e.name == "config";
            if (operation) {
                EXPECT_TRUE(names.count(e.get("name")))
                    << "line " << e.line << ": " << e.get("name");
            }
            if (config) {
                EXPECT_TRUE(names.count(e.get("destiny"))) << "line " << e.line;
                if (!e.get("source").empty()) {
                    EXPECT_TRUE(names.count(e.get("source"))) << "line " << e.line;
                }
            }
        }
    }
    EXPECT_GE(checked, 1) << "no animation file found";
}

// The game's loader builds the test character without a complaint, and its
// attack, played alone at full weight, carries the character by the root
// motion the file authors (1.2 forward) while the drawn root stays on it.
TEST(DataCheckTest, ManiquiLoadsAndItsAttackCarriesTheCharacter) {
    CMeshManager meshes;
    CAnimationSet set;
    XMLAnimation loader;
    EXPECT_TRUE(loader.load("anim_maniqui.xml", set, &meshes));
    for (const LoadIssue& issue : loader.loadIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    EXPECT_GE(set.meshId, 0);
    EXPECT_FALSE(set.meshData.bonePalette.empty());
    TCalModelPtr model = set.createModel();
    ASSERT_NE(model, nullptr);
    CAnimationMixer* mixer = CAnimationMixer::of(model.get());
    ASSERT_NE(mixer, nullptr);
    set.applyTransition(model.get(), "idle", "walk");
    ASSERT_TRUE(mixer->executeAction(set.firstId("attack"), 0.0f, 0.0f, 1.0f, true));
    const float yaw = 1.0f;
    const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    glm::vec3 position(2.0f, 0.0f, -1.0f);
    const glm::vec3 start = position;
    const float duration =
        set.getCoreModel()->getCoreAnimation(set.firstId("attack"))->getDuration();
    for (float t = 0.0f; t < duration + 0.2f; t += 1.0f / 30.0f) {
        mixer->setRootOffset(position, yaw);
        model->update(1.0f / 30.0f);
        const CalVector& root = model->getSkeleton()->getBone(0)->getTranslationAbsolute();
        EXPECT_NEAR(root.x, position.x, 1e-3f);
        EXPECT_NEAR(root.z, position.z, 1e-3f);
        glm::vec3 motion;
        mixer->takeRootMotion(motion);
        position += motion.x * glm::vec3(std::sin(yaw + kHalfPi), 0.0f, std::cos(yaw + kHalfPi)) +
                    motion.z * forward;
    }
    EXPECT_NEAR(glm::length(position - start - 1.2f * forward), 0.0f, 1e-3f);
}

// The level folders' scene and texture lists name files that exist, and
// every scene mesh has a bounding sphere (an unknown name gets radius 1).
TEST(DataCheckTest, LevelFilesNameExistingFiles) {
    std::set<std::string> spheres;
    for (const Element& e : parseData(kData + "xml/bounding_spheres.xml")) {
        if (e.name == "bs") {
            spheres.insert(e.get("mesh"));
        }
    }
    auto texture = [](const std::string& name, int line) {
        if (!name.empty()) {
            EXPECT_TRUE(fs::is_regular_file(kData + "textures/" + name))
                << "line " << line << ": texture " << name;
        }
    };
    auto mesh = [&](const std::string& name, int line) {
        EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + name))
            << "line " << line << ": mesh " << name;
    };
    for (const auto& level : fs::directory_iterator(kData)) {
        if (!level.is_directory() || level.path().filename().string().rfind("nivel_", 0) != 0) {
            continue;
        }
        const std::string folder = level.path().string() + "/";
        if (fs::exists(folder + "textures.xml")) {
            SCOPED_TRACE(folder + "textures.xml");
            for (const Element& e : parseData(folder + "textures.xml")) {
                if (e.name == "tex" || e.name == "cube") {
                    texture(e.get("file"), e.line);
                }
            }
        }
        if (!fs::exists(folder + "scene.xml")) {
            continue;
        }
        SCOPED_TRACE(folder + "scene.xml");
        std::string prefix, tipo;
        for (const Element& e : parseData(folder + "scene.xml")) {
            auto withDefault = [&](const char* key, const char* fallback) {
                return e.attributes.count(key) ? e.get(key) : std::string(fallback);
            };
            if (e.name == "path") {
                prefix = e.get("value");
            } else if (e.name == "mesh") {
                mesh(prefix + e.get("name") + ".mesh", e.line);
            } else if (e.name == "obj") {
                const std::string file = prefix + e.get("mesh") + ".mesh";
                mesh(file, e.line);
                EXPECT_TRUE(spheres.count(file))
                    << "line " << e.line << ": no bounding sphere for " << file;
                tipo = e.get("tipo");
            } else if (e.name == "mat" && tipo == "terreno") {
                for (const char* key : {"diffuse1", "diffuse2", "mask"}) {
                    texture(e.get(key), e.line);
                }
                texture(withDefault("normal1", "tile_fake_n.tga"), e.line);
                texture(withDefault("normal2", "tile_fake_n.tga"), e.line);
                texture(withDefault("specular1", "tile_fake_s.dds"), e.line);
                texture(withDefault("specular2", "tile_fake_s.dds"), e.line);
                texture(withDefault("lightmap", "tile_fake_lm.tga"), e.line);
            } else if (e.name == "mat") {
                texture(e.get("diffuse"), e.line);
                texture(withDefault("normal", "tile_fake_n.tga"), e.line);
                texture(withDefault("specular", "tile_fake_s.dds"), e.line);
                if (tipo != "objeto") {
                    texture(withDefault("suciedad", "tile_fake_su.tga"), e.line);
                    texture(withDefault("lightmap", "tile_fake_lm.tga"), e.line);
                }
            } else if (e.name == "sky") {
                texture(e.get("texture"), e.line);
            } else if (e.name == "hierbajos") {
                const std::string name = prefix + e.get("mesh");
                mesh(name.find('.') == std::string::npos ? name + ".mesh" : name, e.line);
                texture(e.get("textura"), e.line);
            }
        }
    }
}

// ---- Level scripts ---------------------------------------------------------

// The script functions game code calls by name.
const char* const kScriptFunctionsTheGameCalls[] = {
    "TAREAS_INICIO_JUEGO",       // new game, reload of level 0
    "camara_del_inicio_1",       // main menu
    "cutscenePostPlazaSalida",   // end of the player's abduction
    "tutorial_boss",             // the boss fight begins
    "aliens_recta_final",        // the train
    "TAREAS_EXPLOSION_TREN",     // the train
    "brothers_shoot",            // the train
    "tareas_preexplosion_tren",  // a train rider's death
};

// The game's host with every script of logica.xml run; nothing may be
// logged at warning level or above while the scripts load.
struct LoadedScripts {
    LoadedScripts() {
        world.cutscenes = &cutscenes;
        logic.setWorld(&world);
        CLogCapture log;
        EXPECT_TRUE(logic.init("logica.xml"));
        for (const LogRecord& r : log.records()) {
            EXPECT_LT(r.level, LogLevel::Warning) << r.text;
        }
        XML_LUA_functions reader;
        EXPECT_TRUE(reader.parseFile(kData + "xml/logica.xml")) << reader.getError();
        for (const std::string& file : reader.scriptFiles) {
            text += TempDir::read(kData + "lua/" + file) + "\n";
        }
    }
    CRecordingLogicWorld world;
    CLogic logic;
    // The cutscene file logica.xml names, loaded by the host.
    CCutscenePlayer cutscenes;
    std::string text;  // every script, one after the other
};

TEST(DataCheckTest, LogicXmlNamesScriptsThatExistAndCompile) {
    XML_LUA_functions reader;
    ASSERT_TRUE(reader.parseFile(kData + "xml/logica.xml")) << reader.getError();
    EXPECT_TRUE(reader.getIssues().empty());
    ASSERT_FALSE(reader.scriptFiles.empty());
    for (const std::string& file : reader.scriptFiles) {
        EXPECT_TRUE(fs::is_regular_file(kData + "lua/" + file)) << "missing ./data/lua/" << file;
    }
    if (!reader.cutsceneFile.empty()) {
        EXPECT_TRUE(fs::is_regular_file(kData + "xml/" + reader.cutsceneFile));
    }
    LoadedScripts scripts;
    for (const char* name : kScriptFunctionsTheGameCalls) {
        EXPECT_TRUE(scripts.logic.isFunctionDefined(name)) << name;
    }
}

// The menu plaza's script places the four menu cows in group 1, slots 0 to
// 3 (the menu walks exactly those), and the barrel; a new game places the
// herd. Every place the scripts give is well formed (a bad one only warns).
TEST(DataCheckTest, ScriptsPlaceTheMenuCowsTheBarrelAndTheHerd) {
    LoadedScripts scripts;
    CActorManager actors;
    scripts.world.actorMgr = &actors;
    CLogCapture log;
    scripts.logic.callFunction("onFirstEnterVol0_4");
    ASSERT_GE(actors.cowGroupCount(), 2u);
    EXPECT_EQ(actors.cowSlotCount(1), 4u);
    for (unsigned i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(actors.hasCow(1, i));
        EXPECT_EQ(actors.getCow(1, i)->getKind(), kCowMenu);
    }
    EXPECT_NE(actors.getMenuBarrel(), nullptr);
    scripts.logic.callFunction("TAREAS_INICIO_JUEGO");
    EXPECT_TRUE(actors.hasCow(0, 0));
    EXPECT_EQ(actors.getCow(0, 0)->getKind(), kCowHerd);
    for (const LogRecord& r : log.records()) {
        EXPECT_LT(r.level, LogLevel::Warning) << r.text;
    }
}

// Every event a trigger box can fire and every restore a recorded checkpoint
// can reach is defined; every name the scripts queue or call is a function.
TEST(DataCheckTest, ScriptsDefineEveryFunctionTriggersCheckpointsAndQueuesReach) {
    LoadedScripts scripts;
    for (const auto& level : fs::directory_iterator(kData)) {
        const std::string folder = level.path().filename().string();
        if (!level.is_directory() || folder.rfind("nivel_", 0) != 0 ||
            !fs::exists(level.path() / "triggers.xml")) {
            continue;
        }
        const int number = std::atoi(folder.c_str() + 6);
        XML_logic_geometry reader;
        const std::string path = (level.path() / "triggers.xml").string();
        SCOPED_TRACE(path);
        ASSERT_TRUE(reader.parseFile(path)) << reader.getError();
        for (const LoadIssue& issue : reader.getIssues()) {
            ADD_FAILURE() << "line " << issue.line << ": " << issue.text;
        }
        std::set<int> ids;
        for (const LogicBoxDesc& box : reader.boxes) {
            EXPECT_TRUE(ids.insert(box.id).second) << "two boxes with ID " << box.id;
            const std::pair<bool, const char*> events[] = {{box.onFirstEnter, "onFirstEnterVol"},
                                                           {box.onEnter, "onEnterVol"},
                                                           {box.onStay, "onStayVol"},
                                                           {box.onExit, "onExitVol"}};
            for (const auto& [on, prefix] : events) {
                const std::string name =
                    prefix + std::to_string(number) + "_" + std::to_string(box.id);
                EXPECT_TRUE(!on || scripts.logic.isFunctionDefined(name)) << name;
            }
        }
        if (number == 0) {
            // A reload of level 0 spends box 1.
            EXPECT_TRUE(ids.count(1));
        }
    }

    const std::regex checkpoint(R"(nuevoCheckpoint\s*\(\s*(-?\d+)\s*\))");
    for (std::sregex_iterator it(scripts.text.begin(), scripts.text.end(), checkpoint), end;
         it != end; ++it) {
        const int n = std::stoi((*it)[1]);
        EXPECT_TRUE(n < 0 ||
                    scripts.logic.isFunctionDefined("restoreCheckpoint" + std::to_string(n)))
            << "restoreCheckpoint" << n;
    }
    const std::regex queued(
        R"((?:encolarFuncion|encolarFuncionGrupo|encolarFuncionTrasTodos|ejecutar_funcion)\s*\([^"']*["']([A-Za-z_0-9]+)["'])");
    for (std::sregex_iterator it(scripts.text.begin(), scripts.text.end(), queued), end; it != end;
         ++it) {
        EXPECT_TRUE(scripts.logic.isFunctionDefined((*it)[1])) << "queued: " << (*it)[1];
    }
    // Every call names a game function or a script function.
    const std::set<std::string> keywords = {"function", "if",    "and",   "or",     "not",
                                            "return",   "while", "until", "elseif", "in"};
    const std::regex call(R"(([A-Za-z_][A-Za-z_0-9]*)\s*\()");
    std::string code;
    std::istringstream lines(scripts.text);
    for (std::string line; std::getline(lines, line);) {
        code += line.substr(0, line.find("--")) + "\n";
    }
    for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
        const std::string name = (*it)[1];
        if (!keywords.count(name)) {
            EXPECT_TRUE(scripts.logic.isFunctionDefined(name)) << "called: " << name;
        }
    }
}

// The songs and effect files the scripts name by a literal exist: audio.xml
// defines the songs, particulas/ holds the effects. (The sounds they play are
// checked with every other sound played, in DataCheck_AudioTest.cpp.)
TEST(DataCheckTest, SongsAndEffectsTheScriptsNameExist) {
    LoadedScripts scripts;
    const datascan::AudioFile audio = datascan::readAudioFile(kData + "xml/audio.xml");
    struct Use {
        const char* what;
        std::regex call;
        std::function<bool(const std::string&)> exists;
    };
    const Use uses[] = {
        {"song", std::regex(R"re(poner_musica\s*\(\s*["']([^"']+)["'])re"),
         [&](const std::string& name) { return audio.songs.count(name) > 0; }},
        {"effect", std::regex(R"re(crear_efecto\s*\(\s*["']([^"']+)["'])re"),
         [&](const std::string& name) {
             return fs::is_regular_file(kData + "xml/particulas/" + name);
         }},
        {"tagged effect",
         std::regex(R"re(crear_efecto_etiquetado\s*\(\s*["'][^"']*["']\s*,\s*["']([^"']+)["'])re"),
         [&](const std::string& name) {
             return fs::is_regular_file(kData + "xml/particulas/" + name);
         }},
    };
    int found = 0;
    for (const Use& use : uses) {
        for (std::sregex_iterator it(scripts.text.begin(), scripts.text.end(), use.call), end;
             it != end; ++it) {
            ++found;
            EXPECT_TRUE(use.exists((*it)[1])) << use.what << " named by a script: " << (*it)[1];
        }
    }
    EXPECT_GE(found, 1) << "the scan found no song or effect in the scripts";
}

namespace {

// The literal arguments of every call of `function` in the scripts (the
// calls hold no parentheses inside their arguments); quotes stripped.
std::vector<std::vector<std::string>> scriptCalls(const std::string& text,
                                                  const std::string& function) {
    std::vector<std::vector<std::string>> calls;
    const std::regex call("\\b" + function + R"(\s*\(([^)]*)\))");
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        std::vector<std::string> args;
        std::string current;
        bool quoted = false;
        bool any = false;
        for (char c : (*it)[1].str()) {
            if (c == '"' || c == '\'') {
                quoted = !quoted;
                any = true;
            } else if (c == ',' && !quoted) {
                args.push_back(current);
                current.clear();
            } else if (quoted || (c != ' ' && c != '\n' && c != '\t')) {
                current += c;
                any = true;
            }
        }
        if (any || !args.empty()) {
            args.push_back(current);
        }
        calls.push_back(args);
    }
    return calls;
}

std::size_t numberCount(const std::string& text) {
    std::vector<float> numbers;
    return readNumberList(text, numbers) ? numbers.size() : 0;
}

}  // namespace

// The aliens and spawn points the scripts make: AI types that exist, places
// of x y z and a yaw, path points of three numbers, and for each group a
// spawn point feeds a group call that waits for it.
TEST(DataCheckTest, ScriptedAlienWavesNameWhatExists) {
    LoadedScripts scripts;
    XMLTiposIA types;
    ASSERT_TRUE(types.load(kData + "xml/" + XMLTiposIA::kFileName));
    for (const char* function : {"instanciarAlienMelee", "instanciarAlienPistolero",
                                 "instanciarJimboCutscene", "instanciarMeonCutscene"}) {
        for (const std::vector<std::string>& args : scriptCalls(scripts.text, function)) {
            SCOPED_TRACE(function);
            ASSERT_GE(args.size(), 5u);
            EXPECT_NE(types.find(args[2]), nullptr) << "AI type " << args[2];
            EXPECT_EQ(numberCount(args[3]), 4u) << "place '" << args[3] << "'";
            for (std::size_t i = 6; args.size() >= 8 && i < args.size(); ++i) {
                EXPECT_EQ(numberCount(args[i]), 3u) << "waypoint '" << args[i] << "'";
            }
        }
    }
    std::set<std::string> waitedFor;
    for (const std::vector<std::string>& args : scriptCalls(scripts.text, "encolarFuncionGrupo")) {
        ASSERT_EQ(args.size(), 2u);
        waitedFor.insert(args[0]);
    }
    const auto spawnPoints = scriptCalls(scripts.text, "instanciarSpawnPoint");
    EXPECT_FALSE(spawnPoints.empty()) << "level 0's first wave comes from a spawn point";
    for (const std::vector<std::string>& args : spawnPoints) {
        SCOPED_TRACE("instanciarSpawnPoint(" + (args.empty() ? "" : args[0]) + ", ...)");
        ASSERT_GE(args.size(), 10u);
        EXPECT_EQ(numberCount(args[3]), 4u) << "placement '" << args[3] << "'";
        EXPECT_GT(std::atof(args[1].c_str()), 0.0) << "interval";
        EXPECT_GT(std::atoi(args[2].c_str()), 0) << "burst size";
        for (std::size_t i = 10; i < args.size(); ++i) {
            EXPECT_EQ(numberCount(args[i]), 3u) << "waypoint '" << args[i] << "'";
        }
        EXPECT_TRUE(waitedFor.count(args[0])) << "no group call waits for group " << args[0];
    }
}

// Core files name a texture that exists; effect files (those with emitters)
// name core files and cores that exist.
TEST(DataCheckTest, ParticleFilesLoadAndNameWhatExists) {
    const std::vector<std::string> files = filesUnder(kData + "xml/particulas", ".xml");
    EXPECT_GE(files.size(), 4u);
    CCoreParticleCache cache(kData + "xml/");
    CInventario catalogue;
    ASSERT_TRUE(catalogue.load(kData + "xml/inventario.xml"));
    std::map<int, int> modelEmitters;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        XMLEfecto effect;
        ASSERT_TRUE(effect.parseFile(path)) << effect.getError();
        EXPECT_TRUE(effect.getIssues().empty());
        if (effect.getEmitters().empty()) {
            TParticlePool pool;
            EXPECT_TRUE(pool.reload(path));
            EXPECT_FALSE(pool.cores().empty());
            ASSERT_FALSE(pool.getTextureName().empty());
            EXPECT_TRUE(fs::exists(kData + "textures/" + pool.getTextureName()))
                << pool.getTextureName();
            continue;
        }
        TEfecto definition;
        std::vector<LoadIssue> issues;
        EXPECT_TRUE(definition.loadDefinition(path, cache, &issues));
        for (const TEmisorData& emitter : effect.getEmitters()) {
            SCOPED_TRACE(emitter.coreFile + " " + emitter.coreName + " " + emitter.modelName);
            EXPECT_LE(emitter.frequencyMin, emitter.frequencyMax);
            EXPECT_LE(emitter.speedMin, emitter.speedMax);
            if (emitter.kind != kEmisorBillboard) {
                // A model emitter names a catalogue record of its kind; a
                // skeleton's animation is one its animation file defines.
                ++modelEmitters[emitter.kind];
                const TEntidadData* record = catalogue.get(emitter.modelName, emitter.modelGroup);
                ASSERT_NE(record, nullptr);
                EXPECT_GT(emitter.modelLife, 0.0f);
                if (emitter.kind == kEmisorRigid) {
                    EXPECT_TRUE(record->category == kCategoryMeshRigid ||
                                record->category == kCategoryMeshRigidTransparente)
                        << "category " << record->category;
                    EXPECT_TRUE(fs::is_regular_file(kData + "skeletors/" + record->animacion));
                } else {
                    ASSERT_EQ(emitter.kind, kEmisorSkeleton);
                    EXPECT_TRUE(record->category == kCategoryMeshPersonaje ||
                                record->category == kCategoryMeshPersonajeTransparente)
                        << "category " << record->category;
                    bool defined = false;
                    for (const Element& e : parseData(kData + "xml/" + record->animacion)) {
                        defined = defined ||
                                  (e.name == "animacion" && e.get("name") == emitter.animation);
                    }
                    EXPECT_TRUE(defined) << "no animation '" << emitter.animation << "'";
                }
                continue;
            }
            const TParticlePool* pool = cache.get(emitter.coreFile);
            EXPECT_TRUE(pool->getIssues().empty());
            EXPECT_GE(pool->findCore(emitter.coreName), 0);
        }
    }
    // Debris: the game's explosions throw both kinds of model particle.
    EXPECT_GE(modelEmitters[kEmisorRigid], 1);
    EXPECT_GE(modelEmitters[kEmisorSkeleton], 1);
}

// ---- The characters' files -------------------------------------------------

// Loads ./data/xml/<file> with the game's loader and fails on every complaint.
template <typename Loader>
void expectLoadsClean(Loader& loader) {
    const std::string path = kData + "xml/" + Loader::kFileName;
    SCOPED_TRACE(path);
    EXPECT_TRUE(loader.load(path)) << loader.getError();
    for (const LoadIssue& issue : loader.getIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
}

// The catalogue record of a character: the game builds it from the record's
// animation file (skeleton, clips, skinned mesh) and skin.
struct CatalogueEntry {
    std::string grupo, mesh, animationFile, skin;
};

std::map<std::string, CatalogueEntry> catalogueCharacters() {
    std::map<std::string, CatalogueEntry> out;
    std::string current;
    for (const Element& e : parseData(kData + "xml/inventario.xml")) {
        if (e.name == "entidad") {
            const std::string tipo = e.get("tipo");
            const bool skinned = tipo == "mesh_personaje" || tipo == "mesh_personaje_transparente";
            current = skinned ? e.get("name") : std::string();
            if (!current.empty()) {
                out[current] = {e.get("grupo"), e.get("mesh"), e.get("animacion"), ""};
            }
        } else if (e.name == "difusa" && !current.empty()) {
            out[current].skin = e.get("value");
        }
    }
    return out;
}

// The animations of the model the catalogue gives the named character.
std::set<std::string> animationsOf(const std::string& character) {
    const auto entries = catalogueCharacters();
    const auto it = entries.find(character);
    EXPECT_NE(it, entries.end()) << "no catalogue record for " << character;
    std::set<std::string> names;
    if (it == entries.end()) {
        return names;
    }
    for (const Element& e : parseData(kData + "xml/" + it->second.animationFile)) {
        if (e.name == "animacion") {
            names.insert(e.get("name"));
        }
    }
    return names;
}

// The player's animation file loads through the game's loader with his own
// mesh, and holds the animations his catalogue record's model has.
TEST(DataCheckTest, PlayerModelLoadsWithItsAnimations) {
    CMeshManager meshes;
    CAnimationSet set;
    XMLAnimation loader;
    EXPECT_TRUE(loader.load("anim_feng_niu.xml", set, &meshes));
    for (const LoadIssue& issue : loader.loadIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    EXPECT_GE(set.meshId, 0);
    EXPECT_FALSE(set.meshData.bonePalette.empty());
    std::set<std::string> names;
    for (const Element& e : parseData(kData + "xml/anim_feng_niu.xml")) {
        if (e.name == "animacion") {
            names.insert(e.get("name"));
        }
    }
    EXPECT_EQ(names, animationsOf("feng_niu"));
}

// Each state the machine uses has a name, and a state's animation is one the
// character has (an empty one changes no animation).
void expectTableCovers(const TStateTable& table, std::size_t states,
                       const std::set<std::string>& animations) {
    EXPECT_EQ(table.names.size(), states);
    // Animations are mapped by name: two states of one name share one.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        SCOPED_TRACE("state " + std::to_string(int(i) - 1));
        EXPECT_FALSE(table.names[i].empty());
        EXPECT_TRUE(seen.insert(table.names[i]).second) << "name used twice: " << table.names[i];
    }
    for (const auto& [state, animation] : table.anims) {
        if (!animation.empty()) {
            EXPECT_TRUE(animations.count(animation))
                << "state " << state << " plays a missing animation " << animation;
        }
    }
}

TEST(DataCheckTest, CharacterFilesLoadAndTheirStatesPlayExistingAnimations) {
    XMLPlayer player;
    expectLoadsClean(player);
    {
        SCOPED_TRACE("player");
        expectTableCovers(player.getTuning().states, 27,
                          animationsOf("feng_niu"));  // states -1 to 25
        EXPECT_EQ(player.getTuning().animationFile, catalogueCharacters()["feng_niu"].animationFile)
            << "player.xml and the catalogue disagree on the hero's animations";
        const TPlayerTuning& t = player.getTuning();
        EXPECT_LE(t.shotIntervalMin, t.shotIntervalMax);
        EXPECT_LE(t.stampedeFreqMin, t.stampedeFreqMax);
        EXPECT_LE(t.explosionDelayMin, t.explosionDelayMax);
        EXPECT_LT(t.rangeNear, t.rangeFar);
        EXPECT_GE(t.maxBullets, 6) << "the revolver needs six bullets";
        // The dash window is seen by the aliens only when it stays open
        // across frames, from 0.5 s to the dash's end less 0.25 s.
        EXPECT_GT(t.dashTime, 0.75f + 1.0f / 30.0f);
    }
    XMLBoss boss;
    expectLoadsClean(boss);
    {
        SCOPED_TRACE("boss");
        expectTableCovers(boss.getTuning().states, 24, animationsOf("boss"));  // states -1 to 22
        // The boss starts its rotate and taunt animations itself; a table
        // entry would replace them.
        EXPECT_EQ(boss.getTuning().states.animation(3), "");
        EXPECT_EQ(boss.getTuning().states.animation(7), "");
        const TBossTuning& t = boss.getTuning();
        for (float moment : t.missileMoments) {
            EXPECT_LT(moment, t.missileDuration) << "a missile that never fires";
        }
        EXPECT_LT(t.laserShotStart, t.laserShotEnd);
        EXPECT_LT(t.laserShotEnd, t.laserDuration);
        EXPECT_LT(t.punchJumpStart, t.punchJumpEnd);
        EXPECT_LE(t.punchJumpEnd, t.punchJumpDuration);
        EXPECT_LT(t.jumpBackJumpStart, t.jumpBackJumpEnd);
        EXPECT_LT(t.fallStart, t.fallEnd);
        for (int tier = 0; tier < 3; ++tier) {
            EXPECT_LE(t.attackTimerMin[tier], t.attackTimerMax[tier]) << "tier " << tier + 1;
        }
        EXPECT_GT(t.maxLife, 0.0f);
        EXPECT_FALSE(t.explosionEffects.empty());
        EXPECT_LE(t.explosionEffects.back().time, t.explosionDuration / 30.0f)
            << "an explosion after the death has ended";
        // The death list names explosions (or "MEGA", a burst of big ones).
        CExplosionManager explosions;
        EXPECT_TRUE(explosions.loadDefinitions());
        for (const TBossExplosionEffect& e : boss.getTuning().explosionEffects) {
            EXPECT_TRUE(e.effect == "MEGA" || explosions.hasDefinition(e.effect)) << e.effect;
        }
    }
    XMLVacas cows;
    expectLoadsClean(cows);
    {
        SCOPED_TRACE("cows");
        // One table serves the herd and the menu cows.
        for (const char* cow :
             {"clementina", "vaca_menu_0", "vaca_menu_1", "vaca_menu_2", "vaca_menu_3"}) {
            SCOPED_TRACE(cow);
            expectTableCovers(cows.getStates(), 9, animationsOf(cow));  // states -1 to 7
        }
        EXPECT_LE(cows.getParams().grazeMin, cows.getParams().grazeMax);
    }
    XMLOvnis ufos;
    expectLoadsClean(ufos);
    {
        SCOPED_TRACE("saucers");
        expectTableCovers(ufos.getStates(), 13, animationsOf("ovni"));  // states -1 to 11
    }
    XMLBarrilMenu barrel;
    expectLoadsClean(barrel);
    {
        SCOPED_TRACE("menu barrel");
        expectTableCovers(barrel.getStates(), 5, animationsOf("barril_menu"));  // states -1 to 3
    }
    XMLCrosshair crosshair;
    expectLoadsClean(crosshair);
    for (const std::string& texture :
         {crosshair.getTuning().aimingTexture, crosshair.getTuning().hitTexture,
          crosshair.getTuning().missTexture}) {
        EXPECT_TRUE(fs::is_regular_file(kData + "textures/" + texture)) << texture;
    }
}

// Aliens of each class run states up to 33; the scripted and train aliens
// have short machines of their own, so each type's table only has to name
// every entry it has.
TEST(DataCheckTest, EveryAITypeTheCodeNamesIsDefinedWithItsStates) {
    const std::set<std::string> animations = animationsOf("alien");
    XMLTiposIA types;
    expectLoadsClean(types);
    for (const char* name : kAITypesNamedInCode) {
        EXPECT_NE(types.find(name), nullptr) << "AI type the code asks for is missing: " << name;
    }
    for (const auto& [name, type] : types.getTypes()) {
        SCOPED_TRACE("AI type '" + name + "'");
        ASSERT_FALSE(type.states.names.empty());
        expectTableCovers(type.states, type.states.names.size(), animations);
        for (const TSpecialAttack& attack : type.specialAttacks) {
            EXPECT_TRUE(animations.count(attack.animation)) << attack.animation;
            EXPECT_LT(attack.impactMoment, attack.totalDuration);
        }
        EXPECT_LT(type.attackImpactMoment, type.attackDuration);
        EXPECT_GT(type.life, 0.0f);
    }
    ASSERT_NE(types.find(""), nullptr) << "no state table for a type the file lacks";
}

// Every move chains into moves the file defines, plays an animation the
// character has, and fits its windows inside itself.
TEST(DataCheckTest, CombosChainIntoDefinedMovesAndPlayExistingAnimations) {
    const std::set<std::string> animations = animationsOf("feng_niu");
    XMLCombosParser combos;
    expectLoadsClean(combos);
    XMLPlayer player;
    player.load(kData + "xml/" + XMLPlayer::kFileName);
    for (const char* start : {"afuerte1", "adebil1"}) {
        EXPECT_NE(combos.find(start), nullptr) << "an attack starts with " << start;
    }
    for (const auto& [name, move] : combos.getCombos()) {
        SCOPED_TRACE("move " + name);
        EXPECT_TRUE(animations.count(name)) << "no animation for the move";
        EXPECT_GT(move.duration, 0.0f);
        EXPECT_LE(move.damageStart, move.damageEnd);
        EXPECT_LE(move.damageEnd, move.duration);
        if (move.blendOut) {
            EXPECT_LT(move.blendOutStart, move.duration);
        }
        for (const TComboTransition& t : move.transitions) {
            SCOPED_TRACE("into " + t.nextAnimation);
            EXPECT_NE(combos.find(t.nextAnimation), nullptr) << "chains into an undefined move";
            EXPECT_NE(t.button, kComboButtonNone);
            EXPECT_LE(t.windowIn, t.windowOut);
            EXPECT_LT(t.switchTime, move.duration) << "the move ends before it chains";
            EXPECT_LE(t.bulletCost, player.getTuning().maxBullets);
        }
    }
    // The specials fire at fixed times inside their moves.
    ASSERT_NE(combos.find("area"), nullptr);
    EXPECT_GT(combos.find("area")->duration, 2.0f);
    ASSERT_NE(combos.find("fatality"), nullptr);
    EXPECT_GT(combos.find("fatality")->duration, 2.9f);
}

// ---- Signs -------------------------------------------------------------------

// Sign names in the source: the literal first argument of a show or hide
// call, and of the script functions that show signs in the Lua scripts.
std::set<std::string> signNamesUsed(std::vector<std::string>& where) {
    std::set<std::string> names = {
        // Shown by subsystems still to come (characters, front end).
        "fundido_negro", "quitar_tinte", "pause", "quitar_pause", "game_over", "boss", "you_win",
        // The boss takes its hint down by this name when the hero falls.
        CFinal_Boss::kHintSign,
    };
    const std::regex inCode(R"re((showCartelIn\w+|hideCartel|showSignHoldOut)\(\s*"([^"]+)")re");
    const std::regex inScripts(
        R"re((ponerCartel_t|ponerCartel|quitarCartel|activar_tutorial_xmishuevos|activar_tutorial)\s*\(\s*["']([^"']+)["'])re");
    auto scan = [&](const std::string& path, const std::string& text, const std::regex& re) {
        for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) {
            names.insert((*it)[2]);
            where.push_back(path + ": " + (*it)[2].str());
        }
    };
    for (const datascan::SourceFile& source : datascan::gameSources()) {
        scan(source.path, source.text, inCode);
    }
    const std::string root = std::string(DROVANTA_SOURCE_DIR) + "/";
    for (const std::string& path : filesUnder(root + "data/lua", ".lua")) {
        scan(path, datascan::readText(path), inScripts);
    }
    return names;
}

// Every sign the code or the scripts show by name is defined, carteles.xml
// loads without a complaint, and every image and mask it names loads.
TEST(DataCheckTest, EverySignShownByNameIsDefinedAndItsPicturesExist) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CTextureManager textures;
    textures.setDevice(&device);
    textures.setFolder(kData + "textures/");
    CCartelManager manager;
    CCartelManager::Services services;
    services.textures = &textures;
    services.folder = kData + "xml/";
    manager.setServices(services);
    EXPECT_TRUE(manager.load());
    for (const LoadIssue& issue : manager.getIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    std::vector<std::string> where;
    const std::set<std::string> used = signNamesUsed(where);
    EXPECT_GE(where.size(), 1u) << "the scan found no show call in the code";
    for (const std::string& name : used) {
        EXPECT_NE(manager.findTemplate(name), nullptr) << "sign not in carteles.xml: " << name;
    }
    XMLCarteles loader;
    ASSERT_TRUE(loader.parseFile(kData + "xml/carteles.xml"));
    for (const TCartelDef& def : loader.getCarteles()) {
        SCOPED_TRACE(def.name);
        const TCartel* cartel = manager.findTemplate(def.name);
        ASSERT_NE(cartel, nullptr);
        ASSERT_EQ(cartel->images.size(), def.images.size());
        for (std::size_t i = 0; i < def.images.size(); ++i) {
            EXPECT_NE(cartel->images[i].texture, nullptr) << def.images[i].texture;
            EXPECT_NE(cartel->images[i].mask, nullptr) << def.images[i].mask;
            // On screen, whole.
            const TCartelImagen& image = cartel->images[i];
            const float left = image.centred ? image.x - image.width / 2 : image.x;
            const float top = image.centred ? image.y - image.height / 2 : image.y;
            EXPECT_GE(left, 0.0f);
            EXPECT_GE(top, 0.0f);
            EXPECT_LE(left + image.width, 1.0f);
            EXPECT_LE(top + image.height, 1.0f);
        }
    }
    textures.releaseAll();
}

// ---- The generated files load --------------------------------------------

TEST(DataCheckTest, EveryTextureLoads) {
    std::vector<std::string> files = filesUnder(kData + "textures", ".dds");
    EXPECT_GE(files.size(), 30u);
    const std::vector<std::string> tgas = filesUnder(kData + "textures", ".tga");
    files.insert(files.end(), tgas.begin(), tgas.end());
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        ImageData image;
        std::string error;
        EXPECT_TRUE(loadImageFile(path, image, error)) << error;
    }
    ImageData sky;
    std::string error;
    ASSERT_TRUE(loadImageFile(kData + "textures/sky/cielo_dia.dds", sky, error)) << error;
    EXPECT_EQ(sky.kind, ImageKind::Cube);
}

// The defaults mean what the materials expect of them (a swapped channel
// order in a writer shows here): a flat normal, white dirt and light, a black
// sprite mask (shows all), and the terrain mask red on the plaza and the road,
// not on the meadow.
TEST(DataCheckTest, DefaultAndMaskTexturesHoldTheirMeaning) {
    struct Pixel {
        const char* file;
        float u, v;
        int redLow, redHigh, g, b, a;
    } const kPixels[] = {
        {"tile_fake_n.tga", 0.5f, 0.5f, 128, 128, 128, 255, 255},
        {"tile_fake_su.tga", 0.5f, 0.5f, 255, 255, 255, 255, 255},
        {"tile_fake_lm.tga", 0.5f, 0.5f, 255, 255, 255, 255, 255},
        {"tile_fake_mask.tga", 0.5f, 0.5f, 0, 0, 0, 0, 255},
        // The mask spans x -160..160 (u) and z 380..-120 (v).
        {"nivel_0/terreno_mask.dds", 0.5f, 0.76f, 200, 255, 0, 0, 255},  // plaza at the origin
        {"nivel_0/terreno_mask.dds", 0.5f, 0.4f, 200, 255, 0, 0, 255},   // road at z = 180
        {"nivel_0/terreno_mask.dds", 0.3125f, 0.82f, 0, 90, 0, 0, 255},  // meadow at (-60, -30)
    };
    for (const Pixel& p : kPixels) {
        SCOPED_TRACE(std::string(p.file) + " at " + std::to_string(p.u) + ", " +
                     std::to_string(p.v));
        const std::string path = kData + "textures/" + p.file;
        ImageData image;
        std::string error;
        ASSERT_TRUE(loadImageFile(path, image, error)) << error;
        ASSERT_EQ(image.format, ImageFormat::RGBA8) << "expected uncompressed pixels";
        const int w = image.width, h = image.height;
        const std::vector<std::uint8_t>& rgba = image.level(0, 0).bytes;
        const size_t at = (size_t(p.v * h) * w + size_t(p.u * w)) * 4;
        EXPECT_GE(rgba[at], p.redLow);
        EXPECT_LE(rgba[at], p.redHigh);
        EXPECT_EQ(rgba[at + 1], p.g);
        EXPECT_EQ(rgba[at + 2], p.b);
        EXPECT_EQ(rgba[at + 3], p.a);
    }
}

// The effect lights the terrain again on top of its lightmap: a lightmap
// near white leaves the ground glaring and glowing, one near black hides it.
TEST(DataCheckTest, TerrainLightmapLeavesRoomForTheLighting) {
    ImageData image;
    std::string error;
    ASSERT_TRUE(loadImageFile(kData + "textures/nivel_0/terreno_lm.dds", image, error)) << error;
    ASSERT_EQ(image.format, ImageFormat::RGBA8);
    const std::vector<std::uint8_t>& rgba = image.level(0, 0).bytes;
    int darkest = 255, brightest = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            darkest = std::min<int>(darkest, rgba[i + c]);
            brightest = std::max<int>(brightest, rgba[i + c]);
        }
    }
    EXPECT_GE(darkest, 60);
    EXPECT_LE(brightest, 210);
    EXPECT_GT(brightest - darkest, 20) << "no light and shade baked in";
}

TEST(DataCheckTest, EverySoundIsPcmWav) {
    const std::vector<std::string> wavs = filesUnder(kData + "audio", ".wav");
    EXPECT_GE(wavs.size(), 6u);
    for (const std::string& path : wavs) {
        SCOPED_TRACE(path);
        std::string problem;
        audiomeasure::fromWavBytes(audiomeasure::readFile(path), &problem);
        EXPECT_EQ(problem, "");
    }
}

struct LoadedMesh {
    TMeshFileContents contents;
    std::vector<glm::vec3> positions;
};

bool loadMesh(const std::string& path, LoadedMesh& out, std::string& error) {
    CFileDataProvider file(path);
    if (!file.isOpen()) {
        error = "cannot open";
        return false;
    }
    if (!readMeshFile(file, out.contents, error)) {
        return false;
    }
    const std::uint32_t stride = meshVertexStride(out.contents.header.vertexType);
    for (std::uint32_t i = 0; i < out.contents.header.vertexCount; ++i) {
        float p[3];
        std::memcpy(p, out.contents.vertexBytes.data() + size_t(i) * stride, sizeof p);
        out.positions.emplace_back(p[0], p[1], p[2]);
    }
    return true;
}

// The ground as the level draws it: the terrain's first range (the second,
// the ground under the plaza's paving, has no material), and the paving
// (the plaza's first range, built in place).
bool loadDrawnGround(LoadedMesh& out, std::string& error) {
    LoadedMesh plaza;
    if (!loadMesh(kData + "meshes/nivel_0/terreno.mesh", out, error) ||
        !loadMesh(kData + "meshes/nivel_0/plaza.mesh", plaza, error)) {
        return false;
    }
    if (out.contents.ranges.empty() || plaza.contents.ranges.empty()) {
        error = "no ground or no paving";
        return false;
    }
    // The first range's indices of a mesh, each moved on by `offset`.
    auto firstRange = [](const LoadedMesh& mesh, std::size_t offset) {
        const TSubmeshRange r = mesh.contents.ranges.front();
        std::vector<std::uint16_t> indices;
        for (std::uint32_t i = r.firstTriangle * 3; i < (r.firstTriangle + r.triangleCount) * 3;
             ++i) {
            indices.push_back(static_cast<std::uint16_t>(offset + mesh.contents.indices[i]));
        }
        return indices;
    };
    out.contents.indices = firstRange(out, 0);
    const std::vector<std::uint16_t> paving = firstRange(plaza, out.positions.size());
    out.contents.indices.insert(out.contents.indices.end(), paving.begin(), paving.end());
    out.positions.insert(out.positions.end(), plaza.positions.begin(), plaza.positions.end());
    return true;
}

// Every catalogue record names files that exist: its mesh (with a bounding
// radius and a texture set for each of its ranges), its textures, its
// animation file and, for effects, the effect file; tracker references name
// records of the catalogue.
TEST(DataCheckTest, CatalogueRecordsNameExistingFiles) {
    CLogCapture log;
    CInventario catalogue;
    ASSERT_TRUE(catalogue.load(kData + "xml/inventario.xml"));
    ASSERT_GT(catalogue.size(), 0u);
    std::set<std::string> spheres;
    for (const Element& e : parseData(kData + "xml/bounding_spheres.xml")) {
        if (e.name == "bs") {
            spheres.insert(e.get("mesh"));
        }
    }
    CMeshManager meshes;
    meshes.setFolder(kData + "meshes/");
    std::set<std::string> groups;
    for (const char* group : {"props", "escenario_nivel_0", "personajes", "efectos", "barriles",
                              "indicadores", "", "aliens", "boss", "vacas", "vacas_menu", "ovnis",
                              "barril_menu", "tren", "final_boss", "sombrero_pequenyo", "bolica",
                              "misil", "dinamiteros", "escombros", "escudos", "estampida"}) {
        groups.insert(group);
        EXPECT_FALSE(catalogue.getGroup(group).empty()) << "empty group " << group;
    }
    for (const std::string& group : groups) {
        for (const TEntidadData* r : catalogue.getGroup(group)) {
            SCOPED_TRACE(r->name);
            bool character = r->category == kCategoryMeshPersonaje ||
                             r->category == kCategoryMeshPersonajeTransparente;
            if (r->category == kCategoryEfecto) {
                EXPECT_TRUE(fs::is_regular_file(kData + "xml/particulas/" + r->name));
                continue;
            }
            ASSERT_FALSE(r->mesh.empty());
            EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + r->mesh)) << r->mesh;
            if (character) {
                EXPECT_TRUE(fs::is_regular_file(kData + "xml/" + r->animacion)) << r->animacion;
            } else {
                EXPECT_TRUE(spheres.count(r->mesh)) << "no bounding radius for " << r->mesh;
                if (!r->animacion.empty()) {
                    EXPECT_TRUE(fs::is_regular_file(kData + "skeletors/" + r->animacion));
                }
                int ranges = meshes.getMesh(r->mesh)->rangeCount();
                EXPECT_EQ(int(r->textureSets.size()), ranges)
                    << "one texture list per range of " << r->mesh;
            }
            ASSERT_FALSE(r->textureSets.empty());
            for (const auto& sets : r->textureSets) {
                for (const TTexturaData& t : sets) {
                    for (const std::string* name :
                         {&t.diffuse, &t.normal, &t.specular, &t.lightmap, &t.dirt}) {
                        if (!name->empty()) {
                            EXPECT_TRUE(fs::is_regular_file(kData + "textures/" + *name)) << *name;
                        }
                    }
                    EXPECT_FALSE(t.diffuse.empty());
                }
            }
            for (const TTrackerEntry& tracker : r->trackers) {
                for (const TEntidadRef& ref : tracker.refs) {
                    EXPECT_NE(catalogue.get(ref.name, ref.grupo), nullptr) << ref.name;
                }
            }
        }
    }
    std::size_t listed = 0;
    for (const std::string& group : groups) {
        listed += catalogue.getGroup(group).size();
    }
    EXPECT_EQ(listed, catalogue.size()) << "a record in a group this check does not walk";
    // The effects the player starts by name.
    for (const char* effect : {"impacto_feng.xml", "guardia.xml", "vacas_area.xml",
                               "humo_suelo.xml", "estampida.xml", "disparo.xml", "fatality.xml"}) {
        EXPECT_TRUE(fs::is_regular_file(kData + "xml/particulas/" + effect)) << effect;
    }
    // The player's model, asked for by name with no group.
    const TEntidadData* player = catalogue.get("feng_niu", "");
    ASSERT_NE(player, nullptr) << "the player has no model";
    EXPECT_EQ(player->category, kCategoryMeshPersonaje);
}

// The table's radius covers the whole mesh, and every mesh has an entry
// under the name the scene builds (folder + name + ".mesh").
// Every explosion the code starts by name is defined; every definition
// bursts an effect file that exists, plays a sound audio.xml defines, and
// has ranges and fractions in order.
TEST(DataCheckTest, ExplosionsAreDefinedAndNameWhatExists) {
    CLogCapture log;
    CExplosionManager explosions;
    EXPECT_TRUE(explosions.loadDefinitions());
    for (const LoadIssue& issue : explosions.getIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    const datascan::AudioFile audio = datascan::readAudioFile(kData + "xml/audio.xml");
    // The barrels', and those the characters, the train and the boss start.
    const std::vector<std::string> named = {
        CBarril::kExplosion, "tnt",       "impacto_misil",    "mistica",       "area",
        "salto_estampida",   "estampida", "impacto_revolver", "impacto_laser", "jump_boss",
        "lanzar_misil",      "hit_boss",  "boss_big",         "tren"};
    for (const std::string& name : named) {
        EXPECT_TRUE(explosions.hasDefinition(name)) << "explosion the code starts: " << name;
    }
    for (const Element& e : parseData(kData + "xml/explosiones.xml")) {
        if (e.name != "explosion") {
            continue;
        }
        const std::string name = e.get("name");
        SCOPED_TRACE("explosion " + name);
        const TExplosionData d = explosions.getDefinition(name);
        EXPECT_LE(d.lifeMin, d.lifeMax);
        EXPECT_GT(d.lifeMax, 0.0f) << "an explosion gone at its first update shows nothing";
        EXPECT_GE(d.relevancia, 1);
        if (d.hasEffect) {
            EXPECT_TRUE(fs::is_regular_file(kData + "xml/particulas/" + d.effectName))
                << d.effectName;
            EXPECT_LE(d.effectTime, d.lifeMax) << "bursts after the explosion is gone";
        }
        if (!d.sound.empty()) {
            EXPECT_TRUE(audio.sounds.count(d.sound)) << "sound " << d.sound;
        }
        EXPECT_LE(0.0f, d.postFadeIn);
        EXPECT_LE(d.postFadeIn, d.postFadeOut);
        EXPECT_LE(d.postFadeOut, 1.0f);
        EXPECT_LE(d.vibrationFadeIn, d.vibrationFadeOut);
        EXPECT_LE(d.vibrationValue, 1.0f);
    }
}

// Every tracker a catalogue record asks for is defined for the record's
// mesh; every definition's owner is a catalogue mesh and its bone is in that
// model's skeleton.
TEST(DataCheckTest, TrackersAreDefinedForTheirOwnersAndNameTheirBones) {
    CLogCapture log;
    CTrackerManager trackers;
    EXPECT_TRUE(trackers.loadTrackers());
    for (const LoadIssue& issue : trackers.getIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    CInventario catalogue;
    ASSERT_TRUE(catalogue.load(kData + "xml/inventario.xml"));
    std::map<std::string, const TEntidadData*> byMesh;
    for (const Element& e : parseData(kData + "xml/inventario.xml")) {
        if (e.name == "entidad" && catalogue.findByName(e.get("name")) != nullptr) {
            const TEntidadData* r = catalogue.findByName(e.get("name"));
            byMesh[r->mesh] = r;
            for (const TTrackerEntry& entry : r->trackers) {
                EXPECT_NE(trackers.findDefinition(entry.anclaje, r->mesh), nullptr)
                    << r->name << " asks for tracker " << entry.anclaje;
            }
        }
    }
    std::map<std::string, std::unique_ptr<CAnimationSet>> skeletons;
    CMeshManager meshes;
    for (const Element& e : parseData(kData + "xml/trackers.xml")) {
        if (e.name != "tracker") {
            continue;
        }
        const std::string owner = e.get("propietario");
        SCOPED_TRACE("tracker " + e.get("anclaje_name") + " of " + owner);
        ASSERT_TRUE(byMesh.count(owner)) << "no catalogue record has this mesh";
        const auto* bone = dynamic_cast<const TTrackerData_Bone*>(
            trackers.findDefinition(e.get("anclaje_name"), owner));
        if (bone == nullptr) {
            continue;
        }
        const TEntidadData* record = byMesh[owner];
        auto& set = skeletons[record->animacion];
        if (set == nullptr) {
            set = std::make_unique<CAnimationSet>();
            XMLAnimation loader;
            EXPECT_TRUE(loader.load(record->animacion, *set, &meshes)) << record->animacion;
        }
        ASSERT_NE(set->getCoreModel(), nullptr) << "a bone tracker on a model without skeleton";
        EXPECT_GE(set->getCoreModel()->getCoreSkeleton()->getCoreBoneId(bone->boneName), 0)
            << "bone " << bone->boneName;
    }
}

// What the enemy manager makes by name, and the items the throwers and the
// boss switch on and off: every dynamite thrower the level places (the
// script's wave alien and the train's riders) carries a stick on a bone of
// its skeleton, and the boss script's record carries its beam the same way.
TEST(DataCheckTest, ThrownObjectsAndCarriedItemsAreCataloguedAndMounted) {
    CLogCapture log;
    CInventario catalogue;
    ASSERT_TRUE(catalogue.load(kData + "xml/inventario.xml"));
    CTrackerManager trackers;
    EXPECT_TRUE(trackers.loadTrackers());
    struct Made {
        const char* name;
        const char* group;
    };
    for (const Made& m : {Made{"tnt", ""}, Made{"misil", "misil"}, Made{"proyectil", ""},
                          Made{"laser_boss", ""}}) {
        SCOPED_TRACE(m.name);
        const TEntidadData* r = catalogue.get(m.name, m.group);
        ASSERT_NE(r, nullptr) << "not in the catalogue";
        EXPECT_EQ(r->name, m.name);
        EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + r->mesh)) << r->mesh;
        // Plain entities: a character record would make nothing here.
        EXPECT_TRUE(r->category == kCategoryMeshObjeto || r->category == kCategoryMeshLaser)
            << "category " << r->category;
    }

    struct Holder {
        std::string record;
        const char* item;
        std::string who;
    };
    std::vector<Holder> holders;
    LoadedScripts scripts;
    for (const auto& args : scriptCalls(scripts.text, "instanciarAlienDinamitero")) {
        ASSERT_GE(args.size(), 1u);
        holders.push_back({args[0], "tnt", "the script's dynamite alien"});
    }
    for (const Element& e : parseData(kData + "nivel_0/tren.xml")) {
        if (e.name == "alien") {
            holders.push_back({e.get("name"), "tnt", "a train alien"});
        }
    }
    EXPECT_GE(holders.size(), 2u) << "the level places dynamite throwers in both ways";
    holders.push_back({"final_boss", "laser_boss", "the boss"});
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.who + " '" + h.record + "'");
        const TEntidadData* r = catalogue.findByName(h.record);
        ASSERT_NE(r, nullptr);
        const TTrackerEntry* carried = nullptr;
        for (const TTrackerEntry& entry : r->trackers) {
            for (const TEntidadRef& ref : entry.refs) {
                if (ref.name == h.item) {
                    carried = &entry;
                }
            }
        }
        ASSERT_NE(carried, nullptr) << "carries no " << h.item;
        EXPECT_EQ(carried->refs.size(), 1u) << "the item carried is always the same";
        const auto* bone = dynamic_cast<const TTrackerData_Bone*>(
            trackers.findDefinition(carried->anclaje, r->mesh));
        ASSERT_NE(bone, nullptr) << "tracker " << carried->anclaje << " of " << r->mesh
                                 << " does not follow a bone";
    }
}

// The barrels the barrel alien asks for and the ground marker are in the
// catalogue; each barrel's path plays once and starts on the ground of the
// climb.
TEST(DataCheckTest, BarrelsAndTheGroundMarkerAreCatalogued) {
    CLogCapture log;
    CInventario catalogue;
    ASSERT_TRUE(catalogue.load(kData + "xml/inventario.xml"));
    ASSERT_NE(catalogue.findByName(TIndicadorSuelo::kCatalogueName), nullptr);
    EXPECT_FALSE(catalogue.findByName(TIndicadorSuelo::kCatalogueName)->textureSets.empty());
    for (const char* name : {"barril1", "barril2", "barril3"}) {
        SCOPED_TRACE(name);
        const TEntidadData* r = catalogue.findByName(name);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->category == kCategoryMeshRigid ||
                    r->category == kCategoryMeshRigidTransparente);
        XMLAnimationRigid loader;
        ASSERT_TRUE(loader.parseFile(kData + "skeletors/" + r->animacion)) << r->animacion;
        EXPECT_TRUE(loader.getIssues().empty());
        EXPECT_TRUE(CRigidAnimPlayer::isPlayable(&loader.getData())) << "a path that ends at once";
        for (const TRigidKey& k : loader.getData().keys) {
            // The climb rises evenly from y 0 at z 40 to 48.87 at z 255.
            const float ground = 48.87f * std::clamp((k.z - 40.0f) / 215.0f, 0.0f, 1.0f);
            EXPECT_NEAR(k.y, ground, 0.01f) << "a key off the ground at z " << k.z;
        }
    }
}

TEST(DataCheckTest, EveryMeshLoadsAndItsBoundingSphereCoversIt) {
    std::map<std::string, float> radii;
    for (const Element& e : parseData(kData + "xml/bounding_spheres.xml")) {
        if (e.name == "bs") {
            radii[e.get("mesh")] = std::strtof(e.get("radius").c_str(), nullptr);
        }
    }
    const std::vector<std::string> meshes = filesUnder(kData + "meshes", ".mesh");
    EXPECT_GE(meshes.size(), 5u);
    for (const std::string& path : meshes) {
        SCOPED_TRACE(path);
        LoadedMesh mesh;
        std::string error;
        ASSERT_TRUE(loadMesh(path, mesh, error)) << error;
        const std::string key = fs::relative(path, kData + "meshes").generic_string();
        ASSERT_TRUE(radii.count(key)) << "no bounding sphere for " << key;
        float far = 0.0f;
        for (const glm::vec3& p : mesh.positions) {
            far = std::max(far, glm::length(p));
        }
        EXPECT_GE(radii[key] + 1e-3f, far);
        EXPECT_LE(radii[key], far * 1.01f + 1e-3f) << "radius far larger than the mesh";
    }
    for (const auto& [name, radius] : radii) {
        EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + name))
            << "sphere of a missing mesh " << name;
    }
}

// Closed props are watertight and wound consistently (every edge is walked
// once each way), and their triangles face outwards (counter-clockwise seen
// from outside), which a positive enclosed volume shows.
TEST(DataCheckTest, ClosedPropsAreWatertightAndFaceOutwards) {
    for (const char* name :
         {"props/barril.mesh", "props/caja.mesh", "props/roca.mesh", "props/bolica.mesh"}) {
        SCOPED_TRACE(name);
        LoadedMesh mesh;
        std::string error;
        ASSERT_TRUE(loadMesh(kData + "meshes/" + name, mesh, error)) << error;
        // Vertices are split for normals and uvs: match corners by position.
        auto key = [&](std::uint16_t i) {
            const glm::vec3& p = mesh.positions[i];
            return std::make_tuple(std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f),
                                   std::lround(p.z * 1000.0f));
        };
        std::map<std::pair<decltype(key(0)), decltype(key(0))>, int> edges;
        double volume = 0.0;
        const auto& idx = mesh.contents.indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::dvec3 a(mesh.positions[idx[t]]), b(mesh.positions[idx[t + 1]]),
                c(mesh.positions[idx[t + 2]]);
            volume += glm::dot(a, glm::cross(b, c)) / 6.0;
            for (int k = 0; k < 3; ++k) {
                ++edges[{key(idx[t + k]), key(idx[t + (k + 1) % 3])}];
            }
        }
        EXPECT_GT(volume, 0.05);
        int unmatched = 0;
        for (const auto& [edge, count] : edges) {
            if (edge.first == edge.second) {
                continue;  // a corner of a collapsed triangle at a pole
            }
            auto back = edges.find({edge.second, edge.first});
            unmatched += count != 1 || back == edges.end() || back->second != 1;
        }
        EXPECT_EQ(unmatched, 0) << "edges that are open, doubled or wound the same way twice";
    }
}

// The level plan's fixed points: the player's menu spot at the origin and the
// boss arena floor that the boss fight hard-codes.
TEST(DataCheckTest, TerrainMatchesTheLevelPlan) {
    LoadedMesh terrain;
    std::string error;
    ASSERT_TRUE(loadMesh(kData + "meshes/nivel_0/terreno.mesh", terrain, error)) << error;
    auto heightNear = [&](float x, float z) {
        float best = 1e9f, y = 0.0f;
        for (const glm::vec3& p : terrain.positions) {
            const float d = std::hypot(p.x - x, p.z - z);
            if (d < best) {
                best = d;
                y = p.y;
            }
        }
        return y;
    };
    struct Spot {
        const char* what;
        float x, z, y;
    } const kSpots[] = {
        {"menu plaza", 0.0f, 0.0f, 0.0f},
        {"arena entrance", -4.5f, 262.0f, 48.87f},
        {"arena centre", -4.5f, 300.0f, 48.87f},
        {"arena back", -4.5f, 336.0f, 48.87f},
        // Where characters walk the ground is the floor and the one even
        // ramp (z 40 to 255) that the ground collision describes.
        {"meadow", 20.0f, -32.0f, 0.0f},
        {"road on the climb", 0.0f, 148.0f, 48.87f * 108.0f / 215.0f},
        {"beside the road", 40.0f, 200.0f, 48.87f * 160.0f / 215.0f},
        {"wave ground", -40.0f, 100.0f, 48.87f * 60.0f / 215.0f},
        // The meadow's knoll: its ridge and half way up each flank.
        {"knoll ridge", 40.0f, 24.0f, 1.0f},
        {"knoll west flank", 36.0f, 28.0f, 0.5f},
        {"knoll east flank", 44.0f, 20.0f, 0.5f},
        {"meadow below the knoll", 32.0f, 24.0f, 0.0f},
    };
    for (const Spot& s : kSpots) {
        SCOPED_TRACE(s.what);
        EXPECT_NEAR(heightNear(s.x, s.z), s.y, 0.01f);
    }
    // The plaza's paving (a 48-gon of radius 12, 3 cm up) hides the ground
    // under it from every view: that ground is the second range, which the
    // level does not draw (antialiased, the rasteriser would shade it at
    // every pixel of the paving), and the first holds the rest.
    const float paved = 12.0f * std::cos(kPi / 48.0f);
    ASSERT_EQ(terrain.contents.ranges.size(), 2u);
    for (int range = 0; range < 2; ++range) {
        const TSubmeshRange r = terrain.contents.ranges[std::size_t(range)];
        int under = 0;
        for (std::uint32_t t = r.firstTriangle; t < r.firstTriangle + r.triangleCount; ++t) {
            bool covered = true;
            for (int k = 0; k < 3; ++k) {
                const glm::vec3& p = terrain.positions[terrain.contents.indices[t * 3 + k]];
                covered = covered && std::hypot(p.x, p.z) < paved && p.y < 0.03f;
            }
            under += covered;
        }
        SCOPED_TRACE(range + 1);
        EXPECT_EQ(under, range == 0 ? 0 : int(r.triangleCount)) << "triangles under the paving";
        EXPECT_GT(r.triangleCount, 0u);
    }
    EXPECT_EQ(terrain.contents.ranges[1].firstTriangle,
              terrain.contents.ranges[0].firstTriangle + terrain.contents.ranges[0].triangleCount);
    EXPECT_EQ(terrain.contents.indices.size(), 3u * (terrain.contents.ranges[0].triangleCount +
                                                     terrain.contents.ranges[1].triangleCount));
    const auto& idx = terrain.contents.indices;
    int downward = 0;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const glm::vec3 n = glm::cross(terrain.positions[idx[t + 1]] - terrain.positions[idx[t]],
                                       terrain.positions[idx[t + 2]] - terrain.positions[idx[t]]);
        downward += n.y <= 0.0f;
    }
    EXPECT_EQ(downward, 0) << "terrain triangles facing down";
}

// ---- Level 0's scene ---------------------------------------------------------

// Every level's scene file loads with the game's loader without a complaint,
// and everything it names is there: meshes (with a bounding sphere and the
// sub-meshes its materials cover), the textures of each material's kind,
// effect files, rigid paths with keys, grass meshes, the sky.
TEST(DataCheckTest, SceneFilesLoadAndNameWhatExists) {
    std::set<std::string> spheres;
    for (const Element& e : parseData(kData + "xml/bounding_spheres.xml")) {
        if (e.name == "bs") {
            spheres.insert(e.get("mesh"));
        }
    }
    auto texture = [](const std::string& name) {
        EXPECT_FALSE(name.empty()) << "a texture the material needs is not named";
        if (!name.empty()) {
            EXPECT_TRUE(fs::is_regular_file(kData + "textures/" + name)) << "texture " << name;
        }
    };
    auto rigidPath = [](const std::string& name) {
        XMLAnimationRigid loader;
        EXPECT_TRUE(loader.parseFile(kData + "skeletors/" + name)) << "rigid path " << name;
        EXPECT_TRUE(loader.getIssues().empty()) << name;
        EXPECT_GE(loader.getData().keys.size(), 2u) << name;
    };
    int levels = 0;
    for (const auto& level : fs::directory_iterator(kData)) {
        const std::string folder = level.path().string() + "/";
        if (level.path().filename().string().rfind("nivel_", 0) != 0 ||
            !fs::exists(folder + "scene.xml")) {
            continue;
        }
        ++levels;
        SCOPED_TRACE(folder + "scene.xml");
        XMLScene scene;
        EXPECT_TRUE(scene.load(folder + "scene.xml"));
        for (const LoadIssue& issue : scene.getIssues()) {
            ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
        }
        const TSceneDescription& d = scene.getDescription();
        for (const std::string& mesh : d.meshFiles) {
            EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + mesh)) << mesh;
        }
        for (const auto& [name, object] : d.objects) {
            SCOPED_TRACE("line " + std::to_string(object.line) + ": " + name);
            LoadedMesh mesh;
            std::string error;
            ASSERT_TRUE(loadMesh(kData + "meshes/" + object.meshFile, mesh, error))
                << object.meshFile << ": " << error;
            EXPECT_TRUE(spheres.count(object.meshFile)) << "no bounding sphere";
            EXPECT_FALSE(object.materials.empty());
            for (const TSceneMaterialData& m : object.materials) {
                EXPECT_GE(m.id, 1);
                EXPECT_LE(m.id, int(mesh.contents.ranges.size())) << "no such sub-mesh";
                texture(m.diffuse);
                texture(m.normal);
                texture(m.specular);
                if (m.kind != "objeto") {
                    texture(m.lightmap);
                }
                if (m.kind == "terreno") {
                    texture(m.diffuse2);
                    texture(m.normal2);
                    texture(m.specular2);
                    texture(m.mask);
                } else if (m.kind != "objeto") {
                    texture(m.suciedad);
                }
            }
            if (object.animated) {
                rigidPath(object.animationSource);
            }
            // The scene builds nothing for another kind, nor for water on an
            // animated object.
            EXPECT_NE(std::find(std::begin(kSceneMaterialKinds), std::end(kSceneMaterialKinds),
                                object.tipo),
                      std::end(kSceneMaterialKinds))
                << "tipo " << object.tipo;
            EXPECT_FALSE(object.animated && object.tipo == "water") << "animated water";
        }
        // The scene reads the train's file only when it switches the train on.
        if (d.train) {
            EXPECT_TRUE(fs::is_regular_file(folder + "tren.xml"));
        }
        // A tag repeated keeps the first effect, and the scripts' rigid
        // animation calls reach a tag only when no object has that name.
        std::set<std::string> tags;
        for (const TSceneEffectData& effect : d.effects) {
            SCOPED_TRACE(effect.name);
            EXPECT_TRUE(tags.insert(effect.name).second) << "tag used twice";
            EXPECT_EQ(d.objects.count(effect.name), 0u) << "an object hides the tag";
            EXPECT_TRUE(fs::is_regular_file(kData + "xml/particulas/" + effect.ficheroEfecto))
                << effect.ficheroEfecto;
            if (effect.animated) {
                rigidPath(effect.animationSource);
            }
        }
        for (const TGrassPatchData& patch : d.grassPatches) {
            const std::string mesh = scene.getMeshFolder() + patch.mesh;
            EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + mesh)) << "grass " << mesh;
            texture(patch.textura);
        }
        texture(scene.getSkyTexture());
    }
    EXPECT_GE(levels, 1);
}

// A level whose scene switches the train on has a train file that loads
// clean; its pieces are rigid catalogue entries with meshes, spheres and
// paths whose first poses are the file's transforms; every piece, smoke and
// anchor the train looks up by name is there, every link names a piece of
// the train, the aliens are catalogue entries, and the scene holds the
// railway meshes and smoke tags the explosion switches.
TEST(DataCheckTest, LevelTrainNamesWhatExistsAndWhatItSwitches) {
    std::set<std::string> spheres;
    for (const Element& e : parseData(kData + "xml/bounding_spheres.xml")) {
        if (e.name == "bs") {
            spheres.insert(e.get("mesh"));
        }
    }
    CLogCapture log;
    CInventario catalogue;
    catalogue.load(kData + "xml/inventario.xml");
    int trains = 0;
    for (const auto& level : fs::directory_iterator(kData)) {
        const std::string folder = level.path().string() + "/";
        XMLScene scene;
        if (level.path().filename().string().rfind("nivel_", 0) != 0 ||
            !fs::exists(folder + "scene.xml") || !scene.load(folder + "scene.xml") ||
            !scene.getDescription().train) {
            continue;
        }
        ++trains;
        SCOPED_TRACE(folder + CXMLTren::kFile);
        CXMLTren loader;
        EXPECT_TRUE(loader.load(folder + CXMLTren::kFile));
        for (const LoadIssue& issue : loader.getIssues()) {
            ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
        }
        const TTrenDefinition& d = loader.getDefinition();
        ASSERT_FALSE(d.pieces.empty());
        std::set<std::string> pieces;
        for (const TTrenPiezaData& piece : d.pieces) {
            SCOPED_TRACE(piece.name);
            pieces.insert(piece.name);
            const TEntidadData* record = catalogue.findByName(piece.name);
            ASSERT_NE(record, nullptr) << "not in the catalogue";
            EXPECT_EQ(record->category, kCategoryMeshRigid);
            EXPECT_TRUE(fs::is_regular_file(kData + "meshes/" + record->mesh)) << record->mesh;
            EXPECT_TRUE(spheres.count(record->mesh)) << "no bounding sphere";
            XMLAnimationRigid path;
            ASSERT_TRUE(path.parseFile(kData + "skeletors/" + record->animacion))
                << record->animacion;
            ASSERT_GE(path.getData().keys.size(), 2u);
            const TRigidKey& first = path.getData().keys.front();
            EXPECT_NEAR(piece.transform[3][0], first.x, 1e-3f) << "transform is the first pose";
            EXPECT_NEAR(piece.transform[3][1], first.y, 1e-3f) << "transform is the first pose";
            EXPECT_NEAR(piece.transform[3][2], first.z, 1e-3f) << "transform is the first pose";
        }
        for (const char* name :
             {"coal_vagon", "coal_vagon_wheel1", "coal_vagon_wheel2", "tntbox"}) {
            EXPECT_TRUE(pieces.count(name)) << "the explosion deactivates " << name;
        }
        std::set<std::string> effects;
        for (const TTrenEfectoData& effect : d.effects) {
            SCOPED_TRACE(effect.name);
            effects.insert(effect.name);
            EXPECT_TRUE(pieces.count(effect.pieza_vinculo)) << effect.pieza_vinculo;
            EXPECT_TRUE(fs::is_regular_file(kData + "xml/particulas/" + effect.name_effect))
                << effect.name_effect;
        }
        for (const char* name : {"chimenea", "vapor1", "vapor2", "vapor3", "explosion"}) {
            EXPECT_TRUE(effects.count(name)) << "the train shows or anchors at " << name;
        }
        for (const TTrenAlienData& alien : d.aliens) {
            SCOPED_TRACE(alien.name);
            EXPECT_TRUE(pieces.count(alien.pieza_vinculo)) << alien.pieza_vinculo;
            EXPECT_NE(catalogue.findByName(alien.name), nullptr) << "the enemy manager's record";
        }
        const TSceneDescription& sd = scene.getDescription();
        const std::pair<const char*, bool> railway[] = {{"vias", true},
                                                        {"vias_reventada", false},
                                                        {"piedras_vias", true},
                                                        {"piedras_vias_reventadas", false}};
        for (const auto& [name, shown] : railway) {
            SCOPED_TRACE(name);
            const auto found = sd.objects.find(name);
            ASSERT_NE(found, sd.objects.end()) << "the explosion switches it";
            EXPECT_EQ(found->second.visible, shown);
        }
        std::set<std::string> tags;
        for (const TSceneEffectData& effect : sd.effects) {
            tags.insert(effect.name);
        }
        for (const char* tag : {"humo_vias", "humo_vias01", "humo_vias02", "humo_vias03"}) {
            EXPECT_TRUE(tags.count(tag)) << "the explosion shows " << tag;
        }
    }
    EXPECT_GE(trains, 1);
}

// Level 0's train run from its own data: it stops after its path with the
// TNT box over the stretch of railway that breaks, its riders where the file
// puts them, and blows up at the box.
TEST(DataCheckTest, LevelZeroTrainStopsOverTheBreakingStretch) {
    CLogCapture log;
    CInventario catalogue;
    catalogue.load(kData + "xml/inventario.xml");
    CRigidAnimCache rigidAnims;
    rigidAnims.setFolder(kData + "skeletors/");
    TWorldServices services;
    services.catalogue = &catalogue;
    services.rigidAnims = &rigidAnims;
    TScopedWorldServices scope(services);
    trenfixtures::RecordingTrenHost host;
    CTren train;
    train.setHost(&host);
    train.load(kData + "nivel_0/");
    ASSERT_EQ(train.getPieces().size(), 5u);
    ASSERT_EQ(train.getAlienRecords().size(), 3u);
    for (const TTrenAlienData& alien : train.getAlienRecords()) {
        EXPECT_LT(glm::length(alien.offset), 6.0f) << alien.name << " rides close to its piece";
    }
    train.instantiate();
    float t = 0.0f;
    while (train.getState() == CTren::kRunning && t < 60.0f) {
        train.update(1.0f / 30.0f);
        t += 1.0f / 30.0f;
    }
    EXPECT_EQ(train.getState(), CTren::kStopped);
    EXPECT_GT(t, 10.0f) << "a run the player can watch";
    const IEntity* box = train.findPiece("tntbox");
    ASSERT_NE(box, nullptr);
    const Vec3 at = box->position;
    EXPECT_GE(at.z, 116.0f);
    EXPECT_LE(at.z, 136.0f);
    EXPECT_NEAR(at.x, 26.0f, 0.01f) << "on the railway";
    train.requestExplosion();
    train.update(1.0f / 30.0f);
    ASSERT_FALSE(host.explosions.empty());
    EXPECT_LT(glm::length(host.explosions.front() - at), 3.0f) << "bursts at the box";
    train.clear();
}

// Level 0's pieces stand on the ground: each placed object's origin lies on
// the drawn ground (within the terrain grid's reach on the ramp).
TEST(DataCheckTest, LevelZeroObjectsStandOnTheTerrain) {
    XMLScene scene;
    ASSERT_TRUE(scene.load(kData + "nivel_0/scene.xml"));
    LoadedMesh terrain;
    std::string error;
    ASSERT_TRUE(loadDrawnGround(terrain, error)) << error;
    int placed = 0;
    for (const auto& [name, object] : scene.getDescription().objects) {
        const std::vector<float> m = parseFloats(object.transform);
        ASSERT_GE(m.size(), 16u) << name;
        const float x = m[12] / m[15], y = m[13] / m[15], z = m[14] / m[15];
        if (x == 0.0f && y == 0.0f && z == 0.0f) {
            continue;  // built in place (terrain, plaza, railway)
        }
        ++placed;
        // Height of the triangle under (x, z).
        float ground = -1e9f;
        const auto& idx = terrain.contents.indices;
        for (size_t t = 0; t + 2 < idx.size() && ground < -1e8f; t += 3) {
            const glm::vec3 a = terrain.positions[idx[t]], b = terrain.positions[idx[t + 1]],
                            c = terrain.positions[idx[t + 2]];
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
            const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
            if (u >= -1e-4f && v >= -1e-4f && u + v <= 1.0f + 1e-4f) {
                ground = u * a.y + v * b.y + (1.0f - u - v) * c.y;
            }
        }
        EXPECT_NEAR(y, ground, 0.05f) << name << " at (" << x << ", " << z << ")";
    }
    EXPECT_GE(placed, 50);
}

// ---- Level 0's collision --------------------------------------------------

// Both collision files load with the game's loaders without a complaint, a
// character set onto the ground stands where the terrain is, and the walls
// close the level in without blocking the road.
TEST(DataCheckTest, LevelCollisionFitsTheTerrain) {
    const std::string level = kData + "nivel_0/";
    CCollisionWorld world;
    std::vector<LoadIssue> issues;
    EXPECT_TRUE(world.loadGround(level, "objetos_colision_suelo.xml", {}, &issues));
    XMLObjetos_colision_escenario scenery;
    EXPECT_TRUE(scenery.parseFile(level + "colisiones_escenario.xml"));
    issues.insert(issues.end(), scenery.getIssues().begin(), scenery.getIssues().end());
    for (const LoadIssue& issue : issues) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    addSceneryCollisions(scenery, world);
    EXPECT_GE(world.getGround().size(), 3u);
    EXPECT_FALSE(world.getWaypoints().empty());
    EXPECT_FALSE(world.getAlternativeWaypoints().empty());

    struct Spot {
        const char* what;
        float x, z, y;
    } const kSpots[] = {
        {"menu plaza", 0.0f, 0.0f, 0.0f},
        {"meadow", 20.0f, -32.0f, 0.0f},
        {"road on the climb", 0.0f, 148.0f, 48.87f * 108.0f / 215.0f},
        {"beside the road", 40.0f, 200.0f, 48.87f * 160.0f / 215.0f},
        {"wave ground", -40.0f, 100.0f, 48.87f * 60.0f / 215.0f},
        {"arena entrance", -4.5f, 262.0f, 48.87f},
        {"arena back", -4.5f, 336.0f, 48.87f},
        {"knoll ridge", 40.0f, 24.0f, 1.0f},
        {"knoll west flank", 36.0f, 28.0f, 0.5f},
        {"knoll east flank", 44.0f, 20.0f, 0.5f},
        {"meadow beside the knoll", 50.0f, 24.0f, 0.0f},
    };
    for (const Spot& s : kSpots) {
        SCOPED_TRACE(s.what);
        TEntityPlayer character;
        character.position = Vec3(s.x, s.y + 0.3f, s.z);
        CObjeto_colision_LOD body(kTagCharacterBody);
        body.makeCapsule(0.5f, 1.75f);
        body.setOwner(&character);
        world.addCharacter(&body);
        world.update();
        EXPECT_NEAR(character.position.y, s.y, 0.01f);
        EXPECT_NEAR(character.position.x, s.x, 1e-4f) << "pushed by a wall";
        world.removeCharacter(&body);
    }

    struct Sight {
        const char* what;
        Vec3 from, to;
        bool blocked;
    } const kSights[] = {
        {"along the road", Vec3(0, 1, -60), Vec3(0, 50, 330), false},
        {"across the meadow", Vec3(-50, 1, 0), Vec3(50, 1, 0), false},
        {"over the west hills", Vec3(0, 1, 0), Vec3(-70, 1, 0), true},
        {"over the east hills", Vec3(0, 20, 120), Vec3(70, 20, 120), true},
        {"south out of the level", Vec3(0, 1, 0), Vec3(0, 1, -90), true},
        {"out of the arena", Vec3(-4.5f, 50, 300), Vec3(60, 50, 300), true},
        {"over the arena's back", Vec3(-4.5f, 50, 300), Vec3(-4.5f, 50, 360), true},
        {"through the rock by the east fence", Vec3(40, 0.3f, 6), Vec3(40, 0.3f, 14), true},
        {"over the rock by the east fence", Vec3(40, 1.5f, 6), Vec3(40, 1.5f, 14), false},
    };
    for (const Sight& s : kSights) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(world.rayCast(s.from.x, s.from.y, s.from.z, s.to.x, s.to.y, s.to.z), s.blocked);
    }

    // The ground has ramps along x both ways (the knoll's flanks), and the
    // rocks stand as triangle meshes that keep characters out.
    int xRampsUp = 0;
    int xRampsDown = 0;
    for (const auto& ground : world.getGround()) {
        const auto* box = static_cast<const CObjeto_colision_suelo*>(ground);
        xRampsUp += box->getKind() == CObjeto_colision_suelo::kRampX && !box->getSense() ? 1 : 0;
        xRampsDown += box->getKind() == CObjeto_colision_suelo::kRampX && box->getSense() ? 1 : 0;
    }
    EXPECT_GE(xRampsUp, 1) << "no ramp along x rising towards +x (sense false)";
    EXPECT_GE(xRampsDown, 1) << "no ramp along x rising towards -x";
    int meshes = 0;
    for (const TObjetoColisionData& record : scenery.getRecords()) {
        meshes += record.kind == 3 && !record.firstCorners.empty() ? 1 : 0;
    }
    EXPECT_GE(meshes, 1) << "no triangle-mesh scenery";
    TEntityPlayer character;
    character.position = Vec3(40.6f, 0.3f, 10.0f);
    CObjeto_colision_LOD body(kTagCharacterBody);
    body.makeCapsule(0.5f, 1.75f);
    body.setOwner(&character);
    world.addCharacter(&body);
    for (int step = 0; step < 10; ++step) {
        world.update();
    }
    EXPECT_GT(character.position.x, 41.0f) << "the rock's mesh does not push a character out";
    world.removeCharacter(&body);
}

namespace {

// The drawn ground's height under (x, z): its triangles are looked up by
// the grid cells their extent covers (the terrain's lie in one or two, the
// plaza's long slices of its paving in many).
class CTerrainHeights {
public:
    explicit CTerrainHeights(const LoadedMesh& mesh) : mesh_(mesh) {
        const auto& idx = mesh.contents.indices;
        for (size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 a = mesh.positions[idx[t]], b = mesh.positions[idx[t + 1]],
                            c = mesh.positions[idx[t + 2]];
            const auto [i0, j0] = cellOf(std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}));
            const auto [i1, j1] = cellOf(std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z}));
            for (int i = i0; i <= i1; ++i) {
                for (int j = j0; j <= j1; ++j) {
                    cells_[{i, j}].push_back(t);
                }
            }
        }
    }

    // False outside the mesh. A triangle is listed in every cell its extent
    // covers, so the point's own cell holds every triangle it may lie in.
    bool heightAt(float x, float z, float& height) const {
        const auto found = cells_.find(cellOf(x, z));
        return found != cells_.end() && heightIn(found->second, x, z, height);
    }

private:
    bool heightIn(const std::vector<size_t>& triangles, float x, float z, float& height) const {
        const auto& idx = mesh_.contents.indices;
        for (const size_t t : triangles) {
            const glm::vec3 a = mesh_.positions[idx[t]], b = mesh_.positions[idx[t + 1]],
                            c = mesh_.positions[idx[t + 2]];
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
            const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
            if (u >= -1e-4f && v >= -1e-4f && u + v <= 1.0f + 1e-4f) {
                height = u * a.y + v * b.y + (1.0f - u - v) * c.y;
                return true;
            }
        }
        return false;
    }

    static std::pair<int, int> cellOf(float x, float z) {
        return {static_cast<int>(std::floor(x / 4.0f)), static_cast<int>(std::floor(z / 4.0f))};
    }

    const LoadedMesh& mesh_;
    std::map<std::pair<int, int>, std::vector<size_t>> cells_;
};

}  // namespace

// Wherever a character can walk, it stands on the ground that is drawn: a
// character set down on every point of a 1 m grid over the level's corridor
// and the arena stands within a few centimetres of the terrain's surface, so
// it neither sinks into the grass nor floats above it.
TEST(DataCheckTest, LevelGroundUnderFootIsTheDrawnTerrain) {
    const std::string level = kData + "nivel_0/";
    CCollisionWorld world;
    std::vector<LoadIssue> issues;
    ASSERT_TRUE(world.loadGround(level, "objetos_colision_suelo.xml", {}, &issues));
    XMLObjetos_colision_escenario scenery;
    ASSERT_TRUE(scenery.parseFile(level + "colisiones_escenario.xml"));
    addSceneryCollisions(scenery, world);
    LoadedMesh terrain;
    std::string error;
    ASSERT_TRUE(loadDrawnGround(terrain, error)) << error;
    const CTerrainHeights heights(terrain);

    // Inside the walls, half a metre clear of them (a body is that wide).
    struct Area {
        const char* what;
        float x0, x1, z0, z1;
    } const kAreas[] = {
        {"plaza, meadow and climb", -54.5f, 54.5f, -69.5f, 254.5f},
        {"arena", -44.0f, 35.0f, 255.5f, 339.5f},
    };
    constexpr float kTolerance = 0.04f;
    for (const Area& area : kAreas) {
        SCOPED_TRACE(area.what);
        int sampled = 0;
        int wrong = 0;
        for (float z = area.z0; z <= area.z1; z += 1.0f) {
            for (float x = area.x0; x <= area.x1; x += 1.0f) {
                float drawn = 0.0f;
                ASSERT_TRUE(heights.heightAt(x, z, drawn)) << x << ", " << z;
                TEntityPlayer character;
                character.position = Vec3(x, drawn + 0.3f, z);
                CObjeto_colision_LOD body(kTagCharacterBody);
                body.makeCapsule(0.5f, 1.75f);
                body.setOwner(&character);
                world.addCharacter(&body);
                world.update();
                world.removeCharacter(&body);
                // A rock may push the body aside: compare where it stands.
                const Vec3 at = character.position;
                ASSERT_TRUE(heights.heightAt(at.x, at.z, drawn));
                ++sampled;
                if (std::fabs(at.y - drawn) > kTolerance && ++wrong <= 10) {
                    ADD_FAILURE() << "at (" << at.x << ", " << at.z << ") the feet are at "
                                  << at.y << ", the drawn ground at " << drawn;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << sampled << " points";
        EXPECT_GT(sampled, 6000);
    }
}

// ---- The Cal3D test character ---------------------------------------------

class CCharacterCheck : public ::testing::Test {
protected:
    CalCoreModel core{"check"};
    std::map<std::string, int> anims;
    int meshId = -1;

    void SetUp() override {
        ASSERT_TRUE(core.loadCoreSkeleton(kData + "skeletors/maniqui.csf"));
        for (const char* name : {"idle", "walk", "run", "attack"}) {
            anims[name] = core.loadCoreAnimation(kData + "skeletors/maniqui_" + name + ".caf");
            ASSERT_GE(anims[name], 0) << name;
        }
        meshId = core.loadCoreMesh(kData + "meshes/maniqui.cmf");
        ASSERT_GE(meshId, 0);
    }
    void TearDown() override {
        // Cal3D's core animations do not delete their tracks.
        for (const auto& [name, id] : anims) {
            if (id < 0) {
                continue;
            }
            for (CalCoreTrack* t : core.getCoreAnimation(id)->getListCoreTrack()) {
                t->destroy();
                delete t;
            }
            core.getCoreAnimation(id)->getListCoreTrack().clear();
        }
    }
    // The root bone's translation at `time` in the named animation.
    CalVector rootAt(const std::string& name, float time) {
        CalCoreTrack* track = core.getCoreAnimation(anims[name])->getCoreTrack(0);
        CalVector t;
        CalQuaternion q;
        EXPECT_NE(track, nullptr);
        if (track != nullptr) {
            track->getState(time, t, q);
        }
        return t;
    }
};

TEST_F(CCharacterCheck, SkeletonAndMeshFitTheSkinnedVertexFormat) {
    CalCoreSkeleton* skeleton = core.getCoreSkeleton();
    ASSERT_EQ(skeleton->getVectorRootCoreBoneId().size(), 1u);
    EXPECT_EQ(skeleton->getVectorRootCoreBoneId()[0], 0);
    const int bones = int(skeleton->getVectorCoreBone().size());
    EXPECT_LE(bones, 80);
    CalCoreMesh* mesh = core.getCoreMesh(meshId);
    ASSERT_GE(mesh->getCoreSubmeshCount(), 1);
    CalCoreSubmesh* sub = mesh->getCoreSubmesh(0);
    EXPECT_LE(sub->getVertexCount(), 65536);
    ASSERT_GE(sub->getVectorVectorTextureCoordinate().size(), 1u);
    for (const CalCoreSubmesh::Vertex& v : sub->getVectorVertex()) {
        ASSERT_GE(v.vectorInfluence.size(), 1u);
        ASSERT_LE(v.vectorInfluence.size(), 4u);
        float sum = 0.0f;
        for (const CalCoreSubmesh::Influence& inf : v.vectorInfluence) {
            ASSERT_GE(inf.boneId, 0);
            ASSERT_LT(inf.boneId, bones);
            sum += inf.weight;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
    }
    for (const CalCoreSubmesh::Face& f : sub->getVectorFace()) {
        for (int k = 0; k < 3; ++k) {
            ASSERT_LT(int(f.vertexId[k]), sub->getVertexCount());
        }
    }
}

// Cycles are authored in place (the root keeps its x and z) and loop without
// a jump; the action carries the character forward along +Z.
TEST_F(CCharacterCheck, CyclesStayInPlaceAndTheActionMovesForward) {
    for (const char* cycle : {"idle", "walk", "run"}) {
        SCOPED_TRACE(cycle);
        const float duration = core.getCoreAnimation(anims[cycle])->getDuration();
        ASSERT_GT(duration, 0.0f);
        for (float t = 0.0f; t <= duration; t += duration / 16.0f) {
            const CalVector r = rootAt(cycle, t);
            EXPECT_NEAR(r.x, 0.0f, 1e-4f);
            EXPECT_NEAR(r.z, 0.0f, 1e-4f);
        }
        const CalVector first = rootAt(cycle, 0.0f), last = rootAt(cycle, duration);
        EXPECT_NEAR(first.y, last.y, 1e-4f) << "the loop jumps";
    }
    const float duration = core.getCoreAnimation(anims["attack"])->getDuration();
    const CalVector start = rootAt("attack", 0.0f), end = rootAt("attack", duration);
    EXPECT_GT(end.z - start.z, 0.5f);
    EXPECT_NEAR(end.x - start.x, 0.0f, 1e-4f);
}

// Over the walk cycle a foot gets well ahead of the hips, and the knees only
// ever bend backwards: a mistaken quaternion convention bends them forwards.
TEST_F(CCharacterCheck, WalkingKneesBendBackwardsAndAFootLeads) {
    CalModel model(&core);
    ASSERT_TRUE(model.attachMesh(meshId));
    model.getMixer()->blendCycle(anims["walk"], 1.0f, 0.0f);
    model.update(0.0f);
    CalSkeleton* skeleton = model.getSkeleton();
    auto at = [&](const char* bone) {
        const int id = core.getCoreSkeleton()->getCoreBoneId(bone);
        EXPECT_GE(id, 0) << bone;
        const CalVector p = skeleton->getBone(std::max(id, 0))->getTranslationAbsolute();
        return glm::vec3(p.x, p.y, p.z);
    };
    const float step = core.getCoreAnimation(anims["walk"])->getDuration() / 12.0f;
    float lead = -1e9f, deepestBend = 0.0f;
    for (int i = 0; i < 12; ++i) {
        model.update(step);
        const glm::vec3 hips = at("Bip01");
        for (const char* side : {"L", "R"}) {
            SCOPED_TRACE(std::string(side) + " leg, step " + std::to_string(i));
            const std::string prefix = std::string("Bip01 ") + side + " ";
            const glm::vec3 hip = at((prefix + "Thigh").c_str()),
                            knee = at((prefix + "Calf").c_str()),
                            foot = at((prefix + "Foot").c_str());
            const float bend =
                glm::cross(glm::normalize(knee - hip), glm::normalize(foot - knee)).x;
            EXPECT_GT(bend, -1e-3f) << "knee bends forwards";
            deepestBend = std::max(deepestBend, bend);
            lead = std::max(lead, foot.z - hips.z);
            EXPECT_LT(std::abs(foot.x - hips.x), 0.2f) << "foot swings sideways";
        }
    }
    EXPECT_GT(lead, 0.15f);
    EXPECT_GT(deepestBend, 0.1f);
}

// ---- The game's characters ---------------------------------------------------

// The records the game looks up by name (and those the level scripts name)
// exist in their groups, and their animation file, mesh, skin and bounding
// sphere agree.
TEST(DataCheckTest, CharacterRecordsNameTheirModelSkinAndSphere) {
    struct Row {
        const char* who;
        const char* name;
        const char* grupo;
    } const kRows[] = {
        {"player", "feng_niu", ""},
        {"herd cow", "clementina", "vacas"},
        {"menu cow 0", "vaca_menu_0", "vacas_menu"},
        {"menu cow 3", "vaca_menu_3", "vacas_menu"},
        {"saucer", "ovni", "ovnis"},
        {"menu barrel", "barril_menu", "barril_menu"},
        {"boss scrap debris", "chatarra", "escombros"},
        {"the stampede's galloping cow", "vaca_estampida", "estampida"},
        {"scripted alien", "alien", "aliens"},
        {"scripted boss", "boss", "boss"},
    };
    const auto entries = catalogueCharacters();
    std::set<std::string> spheres;
    for (const Element& e : parseData(kData + "xml/bounding_spheres.xml")) {
        if (e.name == "bs") {
            spheres.insert(e.get("mesh"));
        }
    }
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.who);
        const auto it = entries.find(r.name);
        ASSERT_NE(it, entries.end()) << "no character record " << r.name;
        const CatalogueEntry& entry = it->second;
        EXPECT_EQ(entry.grupo, r.grupo);
        const std::vector<Element> file = parseData(kData + "xml/" + entry.animationFile);
        ASSERT_FALSE(file.empty()) << entry.animationFile;
        EXPECT_EQ(file[0].get("cal_mesh"), entry.mesh)
            << "the record's mesh is not the one animated";
        EXPECT_TRUE(fs::is_regular_file(kData + "textures/" + entry.skin)) << entry.skin;
        EXPECT_TRUE(spheres.count(entry.mesh)) << "no bounding sphere: culled as radius 1";
    }
}

// Animations the code starts by name rather than through a state table.
TEST(DataCheckTest, AnimationsTheCodeStartsByNameExist) {
    struct Row {
        const char* who;
        const char* character;
        std::vector<std::string> names;
    } const kRows[] = {
        {"attack starts and blend-outs", "feng_niu", {"idle", "run"}},
        {"revolver aim and shot poses",
         "feng_niu",
         {"idle_apuntar", "idle_apuntar_iz", "idle_apuntar_dr", "disparar", "disparar_iz",
          "disparar_dr"}},
        {"revolver pose blends",
         "feng_niu",
         {"bt_centro_izda", "bt_centro_dcha", "bt_izda_centro", "bt_dcha_centro", "bt_izda_dcha",
          "bt_dcha_izda", "bt_cambiar_centro", "bt_cambiar_izda", "bt_cambiar_dcha"}},
        {"boss turns and taunts", "boss", {"rotate_left", "rotate_right", "taunt", "taunt_finger"}},
        {"new models start idle", "alien", {"idle"}},
        {"new models start idle", "vaca_menu_2", {"idle"}},
        {"new models start idle", "ovni", {"idle"}},
        {"new models start idle", "barril_menu", {"idle"}},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.who);
        const std::set<std::string> animations = animationsOf(r.character);
        for (const std::string& name : r.names) {
            EXPECT_TRUE(animations.count(name)) << r.character << " lacks " << name;
        }
    }
}

// The aliens' blow is one animation of two files, one picked at random at
// each swing; the fall that lands goes straight into the landing, while a
// landing from anywhere else fades in. Both changes are ones the aliens'
// states make in play (the attack, and FALLING then LANDING).
TEST(DataCheckTest, AlienPicksAmongItsBlowsAndLandsAtOnceFromAFall) {
    CMeshManager meshes;
    CAnimationSet set;
    XMLAnimation loader;
    ASSERT_TRUE(loader.load("anim_alien.xml", set, &meshes));
    ASSERT_EQ(set.animIds["attack"].size(), 2u) << "the blow has no second file";

    std::set<std::string> played;
    bool falling = false;
    for (const Element& e : parseData(kData + "xml/parametrosTiposIA.xml")) {
        if (e.name == "state" && !e.get("anim").empty()) {
            played.insert(e.get("anim"));
            falling = falling || (e.get("name") == "FALLING" && e.get("anim") == "cayendo");
        }
    }
    EXPECT_TRUE(played.count("attack") && played.count("aterrizaje")) << "not played in play";
    EXPECT_TRUE(falling) << "no alien state falls with cayendo";

    auto actionAfter = [&](const std::string& from, const std::string& to, float seconds,
                           float& weight) -> const CalCoreAnimation* {
        TCalModelPtr model = set.createModel();
        CAnimationMixer* mixer = CAnimationMixer::of(model.get());
        model->update(0.0f);
        set.applyTransition(model.get(), from, to);
        model->update(seconds);
        for (const auto& action : mixer->actions()) {
            weight = action->weight;
            return action->coreAnimation;
        }
        return nullptr;
    };
    std::set<const CalCoreAnimation*> blows;
    randomSeed(7);
    for (int swing = 0; swing < 32; ++swing) {
        float weight = 0.0f;
        blows.insert(actionAfter("alerta", "attack", 0.0f, weight));
    }
    EXPECT_EQ(blows.size(), 2u) << "32 swings played only one blow";
    EXPECT_EQ(blows.count(nullptr), 0u);

    const CalCoreAnimation* landing = set.getCoreModel()->getCoreAnimation(set.firstId("aterrizaje"));
    float fromFall = 0.0f;
    float fromAir = 0.0f;
    EXPECT_EQ(actionAfter("cayendo", "aterrizaje", 0.01f, fromFall), landing);
    EXPECT_EQ(actionAfter("en_el_aire", "aterrizaje", 0.01f, fromAir), landing);
    EXPECT_NEAR(fromFall, 1.0f, 1e-3f) << "the landing after a fall fades in";
    EXPECT_LT(fromAir, 0.5f) << "every landing comes in at once, not only after a fall";
}

// Every character model loads through the game's loader without a complaint
// and fits the skinned format; the animations its file blends as loops keep
// the root in place (the mixer only carries entities by actions) and close
// without a jump.
class CCharacterModelCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(CCharacterModelCheck, LoadsFitsTheSkinFormatAndLoopsStayInPlace) {
    CMeshManager meshes;
    CAnimationSet set;
    XMLAnimation loader;
    EXPECT_TRUE(loader.load(GetParam(), set, &meshes));
    for (const LoadIssue& issue : loader.loadIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    CalCoreModel* core = set.getCoreModel();
    ASSERT_NE(core, nullptr);
    ASSERT_GE(set.meshId, 0);
    CalCoreSkeleton* skeleton = core->getCoreSkeleton();
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->getVectorRootCoreBoneId().size(), 1u);
    const int bones = int(skeleton->getVectorCoreBone().size());
    EXPECT_LE(bones, CAnimationSet::kMaxPaletteBones);
    CalCoreSubmesh* sub = core->getCoreMesh(set.meshId)->getCoreSubmesh(0);
    ASSERT_NE(sub, nullptr);
    for (const CalCoreSubmesh::Vertex& v : sub->getVectorVertex()) {
        ASSERT_GE(v.vectorInfluence.size(), 1u);
        ASSERT_LE(v.vectorInfluence.size(), 4u);
        float sum = 0.0f;
        for (const CalCoreSubmesh::Influence& inf : v.vectorInfluence) {
            ASSERT_GE(inf.boneId, 0);
            ASSERT_LT(inf.boneId, bones);
            sum += inf.weight;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
    }
    std::set<std::string> loops;
    for (const Element& e : parseData(kData + "xml/" + GetParam())) {
        if (e.name == "blend") {
            loops.insert(e.get("name"));
        }
    }
    EXPECT_TRUE(loops.count("idle"));
    const int root = skeleton->getVectorRootCoreBoneId()[0];
    const CalVector bind = skeleton->getCoreBone(root)->getTranslation();
    for (const std::string& loop : loops) {
        SCOPED_TRACE(loop);
        CalCoreAnimation* anim = core->getCoreAnimation(set.firstId(loop));
        ASSERT_NE(anim, nullptr);
        const float duration = anim->getDuration();
        ASSERT_GT(duration, 0.0f);
        for (CalCoreTrack* track : anim->getListCoreTrack()) {
            ASSERT_GE(track->getCoreBoneId(), 0);
            ASSERT_LT(track->getCoreBoneId(), bones);
            CalVector t0, t1;
            CalQuaternion q0, q1;
            track->getState(0.0f, t0, q0);
            track->getState(duration, t1, q1);
            EXPECT_NEAR(std::abs(q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w), 1.0f,
                        1e-3f)
                << "bone " << track->getCoreBoneId() << " jumps where the loop closes";
            EXPECT_NEAR((t1 - t0).length(), 0.0f, 1e-3f);
            if (track->getCoreBoneId() != root) {
                continue;
            }
            for (float t = 0.0f; t <= duration; t += duration / 16.0f) {
                CalVector p;
                CalQuaternion q;
                track->getState(t, p, q);
                EXPECT_NEAR(p.x, bind.x, 1e-4f) << "the loop drifts sideways";
                EXPECT_NEAR(p.z, bind.z, 1e-4f) << "the loop drifts forwards";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DataCheckTest, CCharacterModelCheck,
                         ::testing::Values("anim_maniqui.xml", "anim_feng_niu.xml",
                                           "anim_alien.xml", "anim_boss.xml", "anim_vaca.xml",
                                           "anim_ovni.xml", "anim_barril_menu.xml",
                                           "anim_chatarra.xml"));

// Entering any animation from idle and letting it play out leaves the
// character in one loop at full weight: the loop itself, or the loop an
// action leads into (idle when it names none). Only actions that hold their
// last frame stay on.
TEST_P(CCharacterModelCheck, EveryAnimationSettlesIntoOneLoop) {
    CMeshManager meshes;
    CAnimationSet set;
    XMLAnimation loader;
    ASSERT_TRUE(loader.load(GetParam(), set, &meshes));
    // Per destiny: the loop its operations blend in, and whether it holds.
    std::map<std::string, std::string> settlesIn;
    std::map<std::string, bool> holds;
    std::string destiny;
    for (const Element& e : parseData(kData + "xml/" + GetParam())) {
        if (e.name == "config") {
            destiny = e.get("source").empty() ? e.get("destiny") : std::string();
            if (!destiny.empty()) {
                settlesIn[destiny] = "idle";
            }
        } else if (e.name == "blend" && !destiny.empty()) {
            settlesIn[destiny] = e.get("name");
        } else if (e.name == "execute" && !destiny.empty()) {
            holds[destiny] = e.get("autoLock") == "true";
        }
    }
    for (const auto& [name, ids] : set.animIds) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(settlesIn.count(name)) << "no way into the animation";
        TCalModelPtr model = set.createModel();
        ASSERT_NE(model, nullptr);
        CAnimationMixer* mixer = CAnimationMixer::of(model.get());
        ASSERT_NE(mixer, nullptr);
        model->update(0.0f);
        set.applyTransition(model.get(), "idle", name);
        const float duration = set.getCoreModel()->getCoreAnimation(ids[0])->getDuration();
        for (float t = 0.0f; t < duration + 0.6f; t += 1.0f / 30.0f) {
            model->update(1.0f / 30.0f);
        }
        const CalCoreAnimation* expected =
            set.getCoreModel()->getCoreAnimation(set.firstId(settlesIn[name]));
        int loops = 0;
        for (const auto& cycle : mixer->cycles()) {
            if (cycle->weight > 1e-3f) {
                ++loops;
                EXPECT_EQ(cycle->coreAnimation, expected) << "settles in the wrong loop";
                EXPECT_NEAR(cycle->weight, 1.0f, 1e-3f);
            }
        }
        EXPECT_EQ(loops, 1);
        EXPECT_EQ(mixer->actions().empty(), !holds[name]) << "an action is left over";
    }
}

// A built model of a character with its bind-pose mesh.
struct BuiltModel {
    CMeshManager meshes;
    CAnimationSet set;
    bool load(const std::string& character) {
        XMLAnimation loader;
        return loader.load(catalogueCharacters()[character].animationFile, set, &meshes) &&
               set.getCoreModel() != nullptr && set.meshId >= 0;
    }
    CalCoreSkeleton* skeleton() const { return set.getCoreModel()->getCoreSkeleton(); }
    // Lowest and highest bind-pose height of the vertices, or of those that
    // follow `bone` most.
    std::pair<float, float> heights(int bone = -1) const {
        float lo = 1e9f, hi = -1e9f;
        CalCoreSubmesh* sub = set.getCoreModel()->getCoreMesh(set.meshId)->getCoreSubmesh(0);
        for (const CalCoreSubmesh::Vertex& v : sub->getVectorVertex()) {
            if (bone >= 0 && v.vectorInfluence[0].boneId != bone) {
                continue;
            }
            lo = std::min(lo, v.position.y);
            hi = std::max(hi, v.position.y);
        }
        return {lo, hi};
    }
};

// The bones the game's code follows by name, and the shapes that tell the
// characters apart: a small big-headed alien, a man-sized hero, a giant robot.
TEST(DataCheckTest, CharacterModelsHaveTheBonesAndSizesTheGameExpects) {
    struct Row {
        const char* character;
        std::vector<std::string> bones;
    } const kRows[] = {
        {"feng_niu", {"Bip01", "espada"}},  // the stampede's camera and effect
        {"boss",
         {"Bip02", "Bip02 Head", "Bip02 Spine", "Bip02 R Forearm", "Bip02 L Forearm",
          "Bip02 R UpperArm", "Bip02 L UpperArm", "Bip02 R Hand", "Bip02 L Hand",
          "Bip02 R Finger31", "Bip02 L Calf", "Bip02 R Calf", "Bip02 L Foot", "Bip02 R Foot"}},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.character);
        BuiltModel model;
        ASSERT_TRUE(model.load(r.character));
        for (const std::string& bone : r.bones) {
            EXPECT_GE(model.skeleton()->getCoreBoneId(bone), 0) << "no bone " << bone;
        }
    }
    BuiltModel hero, alien, boss;
    ASSERT_TRUE(hero.load("feng_niu"));
    ASSERT_TRUE(alien.load("alien"));
    ASSERT_TRUE(boss.load("boss"));
    for (BuiltModel* m : {&hero, &alien, &boss}) {
        EXPECT_NEAR(m->heights().first, 0.0f, 0.05f) << "the feet are not on the ground";
    }
    const float heroHeight = hero.heights().second, alienHeight = alien.heights().second;
    EXPECT_LT(alienHeight, 0.9f * heroHeight);
    EXPECT_GT(boss.heights().second, 10.0f) << "the boss's hit boxes are sized for a giant";
    auto headShare = [](const BuiltModel& m, const char* head) {
        const auto [lo, hi] = m.heights(m.skeleton()->getCoreBoneId(head));
        return (hi - lo) / m.heights().second;
    };
    EXPECT_GT(headShare(alien, "Bip01 Head"), 0.3f) << "the alien's head is not big";
    EXPECT_LT(headShare(hero, "Bip01 Head"), 0.25f);
}

// The revolver's shot effect appears 1.0 unit from the hero towards each aim
// pose's muzzle offset, at the offset's height: the gun of the matching aim
// loop must point there and be held at that height.
TEST(DataCheckTest, HeroAimsTheRevolverWhereTheShotAppears) {
    struct Row {
        const char* pose;
        glm::vec3 muzzle;  // the player code's muzzle offset of the pose
    } const kRows[] = {
        {"idle_apuntar", {-0.067f, 1.43f, 0.916f}},
        {"idle_apuntar_iz", {0.466f, 1.425f, 0.791f}},
        {"idle_apuntar_dr", {-0.587f, 1.42f, 0.705f}},
    };
    BuiltModel hero;
    ASSERT_TRUE(hero.load("feng_niu"));
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.pose);
        TCalModelPtr model = hero.set.createModel();
        ASSERT_NE(model, nullptr);
        hero.set.applyTransition(model.get(), "idle", r.pose);
        for (int i = 0; i < 30; ++i) {
            model->update(1.0f / 30.0f);
        }
        const int bone = hero.skeleton()->getCoreBoneId("revolver");
        ASSERT_GE(bone, 0);
        const CalVector gun = model->getSkeleton()->getBone(bone)->getTranslationAbsolute();
        const float gunYaw = std::atan2(gun.x, gun.z),
                    muzzleYaw = std::atan2(r.muzzle.x, r.muzzle.z);
        EXPECT_NEAR(gunYaw, muzzleYaw, 0.2f) << "the gun points away from the shot";
        EXPECT_NEAR(gun.y, r.muzzle.y, 0.15f) << "the gun is not held at the shot's height";
    }
}

// Walking, the knees of every biped only bend backwards and a foot gets
// ahead of the hips: a mistaken quaternion convention bends them forwards.
TEST(DataCheckTest, BipedKneesBendBackwardsWhenTheyWalk) {
    struct Row {
        const char* character;
        const char* gait;
        const char* prefix;
    } const kRows[] = {
        {"feng_niu", "run", "Bip01"},
        {"alien", "walk", "Bip01"},
        {"boss", "walk", "Bip02"},
        {"boss", "walk_atras", "Bip02"},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::string(r.character) + " " + r.gait);
        BuiltModel built;
        ASSERT_TRUE(built.load(r.character));
        TCalModelPtr model = built.set.createModel();
        ASSERT_NE(model, nullptr);
        CAnimationMixer* mixer = CAnimationMixer::of(model.get());
        ASSERT_NE(mixer, nullptr);
        built.set.applyTransition(model.get(), "idle", r.gait);
        const int id = built.set.firstId(r.gait);
        ASSERT_GE(id, 0);
        mixer->blendCycle(id, 1.0f, 0.0f);
        mixer->clearCycle(built.set.firstId("idle"), 0.0f);
        model->update(0.0f);
        auto at = [&](const std::string& bone) {
            const int b = built.skeleton()->getCoreBoneId(bone);
            EXPECT_GE(b, 0) << bone;
            const CalVector p =
                model->getSkeleton()->getBone(std::max(b, 0))->getTranslationAbsolute();
            return glm::vec3(p.x, p.y, p.z);
        };
        const std::string p = std::string(r.prefix) + " ";
        const float leg = glm::length(at(p + "L Thigh") - at(p + "L Foot"));
        const float step = built.set.getCoreModel()->getCoreAnimation(id)->getDuration() / 12.0f;
        float lead = -1e9f, deepestBend = 0.0f;
        for (int i = 0; i < 12; ++i) {
            model->update(step);
            const glm::vec3 hips = at(r.prefix);
            for (const char* side : {"L ", "R "}) {
                SCOPED_TRACE(std::string(side) + "leg, step " + std::to_string(i));
                const glm::vec3 hip = at(p + side + "Thigh"), knee = at(p + side + "Calf"),
                                foot = at(p + side + "Foot");
                const float bend =
                    glm::cross(glm::normalize(knee - hip), glm::normalize(foot - knee)).x;
                EXPECT_GT(bend, -1e-3f) << "knee bends forwards";
                deepestBend = std::max(deepestBend, bend);
                lead = std::max(lead, std::abs(foot.z - hips.z));
            }
        }
        EXPECT_GT(lead, 0.15f * leg);
        EXPECT_GT(deepestBend, 0.1f);
    }
}

// ---- The generator ----------------------------------------------------------

// A fresh run writes exactly the bytes the build left in ./data: the
// generator is deterministic (also across the normal and sanitized builds,
// which share ./data) and ./data is up to date.
TEST(DataCheckTest, GeneratorRewritesTheSameBytes) {
    const std::string generator =
        std::string(DROVANTA_BINARY_DIR) + "/tools/datagen/drovanta_datagen";
    ASSERT_TRUE(fs::exists(generator));
    TempDir dir;
    const std::string out = dir.file("data");
    const std::string command = "'" + generator + "' --out '" + out + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) {
            continue;
        }
        const std::string rel = fs::relative(e.path(), out).generic_string();
        SCOPED_TRACE(rel);
        EXPECT_TRUE(audiomeasure::readFile(e.path().string()) ==
                    audiomeasure::readFile(kData + rel))
            << "differs from ./data";
        ++compared;
    }
    EXPECT_GE(compared, 50);
}

// The gag aliens and the cowards the scripts place: four numbers of place,
// three of flee point.
TEST(DataCheckTest, ScriptedGagAliensAndCowardsHaveWholePlaces) {
    LoadedScripts scripts;
    for (const std::vector<std::string>& args : scriptCalls(scripts.text, "instanciarAlienGag")) {
        ASSERT_EQ(args.size(), 5u);
        EXPECT_EQ(numberCount(args[2]), 4u) << "gag alien place '" << args[2] << "'";
    }
    for (const std::vector<std::string>& args : scriptCalls(scripts.text, "instanciarCobardica")) {
        ASSERT_EQ(args.size(), 6u);
        EXPECT_EQ(numberCount(args[2]), 4u) << "coward place '" << args[2] << "'";
        EXPECT_EQ(numberCount(args[3]), 3u) << "flee point '" << args[3] << "'";
    }
}

// The engineer, sky-fallen and cheerleader aliens enter states from 29 up
// that only their own AI types name ("melee_cielo": the boss fight's
// sky-fallen reinforcements); each type must name and animate them.
TEST(DataCheckTest, SpecialAlienTypesAnimateTheirOpeningStates) {
    const std::set<std::string> animations = animationsOf("alien");
    XMLTiposIA types;
    expectLoadsClean(types);
    const std::pair<const char*, int> kinds[] = {
        {"engineer", 32}, {"caido_cielo", 31}, {"melee_cielo", 31}, {kAITypeCheerleader, 32}};
    for (const auto& [name, last] : kinds) {
        const TAITypeParams* type = types.find(name);
        ASSERT_NE(type, nullptr) << name;
        for (int s = 29; s <= last; ++s) {
            const std::string anim = type->states.animation(s);
            EXPECT_TRUE(animations.count(anim)) << name << " state " << s << ": '" << anim << "'";
        }
    }
}

}  // namespace


// The cutscene file logica.xml names reads without a problem, every
// function it names is defined by the level scripts, and every cutscene
// plays to its end over the game's camera without a warning, giving the
// player back the control, the follow camera and the HUD it took.
TEST(DataCheckTest, CutscenesNameDefinedFunctionsAndPlayToTheirEnd) {
    XML_LUA_functions logicFile;
    ASSERT_TRUE(logicFile.parseFile(kData + "xml/logica.xml"));
    ASSERT_FALSE(logicFile.cutsceneFile.empty()) << "logica.xml names no cutscene file";
    XML_cutscenes reader;
    ASSERT_TRUE(reader.parseFile(kData + "xml/" + logicFile.cutsceneFile)) << reader.getError();
    for (const LoadIssue& issue : reader.getIssues()) {
        ADD_FAILURE() << issue.file << ":" << issue.line << ": " << issue.text;
    }
    LoadedScripts scripts;
    ASSERT_EQ(scripts.cutscenes.getCutscenes().size(), reader.cutscenes.size())
        << "the host hands the file to the cutscene player";
    int played = 0;
    for (size_t id = 0; id < reader.cutscenes.size(); ++id) {
        const TCutscene* cutscene = reader.cutscenes[id].get();
        if (cutscene == nullptr) {
            continue;
        }
        SCOPED_TRACE("cutscene " + std::to_string(id));
        for (const TCutsceneEvent& event : cutscene->events) {
            EXPECT_TRUE(event.function.empty() || scripts.logic.isFunctionDefined(event.function))
                << event.function;
            EXPECT_LE(event.timestamp, cutscene->duration) << event.function << " never fires";
        }
        EXPECT_TRUE(cutscene->endingFunction.empty() ||
                    scripts.logic.isFunctionDefined(cutscene->endingFunction))
            << cutscene->endingFunction;

        CPlainCameraHost host;
        TLight light;
        CCameraManager camera;
        camera.init(&host, nullptr, &light);
        TEntityPlayer player;
        scripts.world.camera = &camera;
        scripts.world.hero = &player;
        scripts.world.calls.clear();
        CLogCapture log;
        scripts.cutscenes.start(static_cast<int>(id));
        EXPECT_TRUE(player.noControl);
        int frames = 0;
        while (scripts.cutscenes.getState() == CCutscenePlayer::kPlaying && frames < 60 * 120) {
            scripts.cutscenes.update(1.0f / 60.0f);
            camera.update(1.0f / 60.0f);
            ++frames;
        }
        ++played;
        EXPECT_EQ(scripts.cutscenes.getState(), CCutscenePlayer::kIdle);
        EXPECT_GT(frames, 1);
        EXPECT_FALSE(player.noControl);
        EXPECT_EQ(camera.getMode(), 0) << "the camera follows the player again";
        const auto& calls = scripts.world.calls;
        const auto lastHud = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) {
            return c.rfind("hud.", 0) == 0;
        });
        EXPECT_TRUE(lastHud == calls.rend() || *lastHud == "hud.show") << "the HUD stays hidden";
        for (const LogRecord& r : log.records()) {
            EXPECT_LT(r.level, LogLevel::Warning) << r.text;
        }
        scripts.world.camera = nullptr;
        scripts.world.hero = nullptr;
    }
    EXPECT_GE(played, 1);
}

// The final boss as the level script brings it in: its catalogue records,
// the sounds it plays and the explosions its death list names.
TEST(DataCheckTest, FinalBossNamesWhatExists) {
    CLogCapture log;
    CInventario catalogue;
    ASSERT_TRUE(catalogue.load(kData + "xml/inventario.xml"));
    for (const char* name : {"final_boss", CWeakness::kCatalogueName}) {
        SCOPED_TRACE(name);
        const TEntidadData* r = catalogue.findByName(name);
        ASSERT_NE(r, nullptr) << "the boss and its weak points are built from these";
        EXPECT_EQ(r->grupo, name) << "looked up with the group of the same name";
    }
    EXPECT_EQ(catalogue.findByName("final_boss")->mesh, catalogue.findByName("boss")->mesh);

    const datascan::AudioFile audio = datascan::readAudioFile(kData + "xml/audio.xml");
    for (const char* sound : {"robot_step_b", "robot_step_l", "wahwahwah", "robot_laugh", "misil",
                              "laser_boss", "impacto_punyo", "impacto_robot", "aaaa"}) {
        EXPECT_TRUE(audio.sounds.count(sound)) << "boss sound " << sound;
    }

    XMLBoss loader;
    ASSERT_TRUE(loader.load(kData + "xml/" + XMLBoss::kFileName));
    const TBossTuning& tuning = loader.getTuning();
    CExplosionManager explosions;
    EXPECT_TRUE(explosions.loadDefinitions());
    ASSERT_FALSE(tuning.explosionEffects.empty());
    for (const TBossExplosionEffect& entry : tuning.explosionEffects) {
        SCOPED_TRACE(entry.effect);
        EXPECT_TRUE(entry.effect == "MEGA" || explosions.hasDefinition(entry.effect))
            << "the death list names explosions";
        EXPECT_LE(entry.time, tuning.explosionDuration / 30.0f) << "fires before the death ends";
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_LT(tuning.missileMoments[i], tuning.missileDuration) << "missile " << i + 1;
    }
}

// Every way the effect file draws a surface is used by the shipped data, so
// each technique runs in the game: the catalogue's kinds of record, the
// scene's kinds of object and its grass. A new technique with nothing that
// draws with it fails here.
TEST(DataCheckTest, EveryTechniqueOfTheEffectDrawsSomethingInTheGame) {
    std::set<std::string> kinds;
    for (const Element& e : parseData(kData + "xml/inventario.xml")) {
        if (e.name == "entidad") {
            kinds.insert("catalogue " + e.get("tipo"));
        }
    }
    for (const Element& e : parseData(kData + "nivel_0/scene.xml")) {
        if (e.name == "obj") {
            kinds.insert("scene " + e.get("tipo"));
        } else if (e.name == "hierbajos") {
            kinds.insert("scene grass");
        }
    }
    const std::map<std::string, std::vector<std::string>> drawnBy = {
        {"RenderObjeto", {"catalogue mesh_objeto", "catalogue mesh_rigid", "scene objeto"}},
        {"RenderPersonaje", {"catalogue mesh_personaje"}},
        {"RenderLaser", {"catalogue mesh_laser"}},
        {"RenderEscenario", {"catalogue mesh_escenario", "scene escenario"}},
        {"RenderEscenarioLiso", {"catalogue mesh_escenario", "scene escenario"}},
        {"RenderEscenarioLisoMate", {"catalogue mesh_escenario", "scene escenario"}},
        {"RenderEscenarioLisoMateLimpio", {"catalogue mesh_escenario", "scene escenario"}},
        {"RenderTerreno", {"scene terreno"}},
        {"RenderTerrenoLlano", {"scene terreno"}},
        {"RenderTerrenoLlanoLiso", {"scene terreno"}},
        {"RenderTerrenoLiso", {"scene terreno"}},
        {"RenderEscenarioTransparente",
         {"catalogue mesh_escenario_transparente", "scene escenario_transparente"}},
        {"RenderPersonajeTransparente", {"catalogue mesh_personaje_transparente"}},
        {"RenderObjetoTransparente",
         {"catalogue mesh_objeto_transparente", "catalogue mesh_rigid_transparente"}},
        {"RenderWater", {"scene water"}},
        {"RenderGrass", {"scene grass"}},
    };
    std::ifstream in(kData + "shaders/render_cartoon.fx");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex technique(R"(\btechnique\s+(Render\w+))");
    int seen = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), technique), end; it != end; ++it) {
        const std::string name = (*it)[1];
        ++seen;
        const auto users = drawnBy.find(name);
        ASSERT_NE(users, drawnBy.end()) << "nothing is known to draw with " << name;
        EXPECT_TRUE(std::any_of(users->second.begin(), users->second.end(),
                                [&](const std::string& kind) { return kinds.count(kind) > 0; }))
            << "no shipped data draws with " << name;
    }
    EXPECT_EQ(seen, static_cast<int>(drawnBy.size())) << "the effect's surface techniques";
}

// The effect files the game's code starts by a literal name exist: a
// missing effect shows nothing and does not fail loudly in play. An effect
// call is read whole, whatever the form of its arguments (a choice between
// two names, the name after the owner), and so are the constants that hold
// effect names. (The sounds the code plays are checked with every other
// sound played, in DataCheck_AudioTest.cpp.)
TEST(DataCheckTest, EffectsTheCodeNamesExist) {
    const std::regex effectCall(
        R"(\b(?:effect|spawnEffect|spawnEffectYaw|createEffect|scriptedAlienEffect)\()");
    const std::regex effectConstant(
        R"re(\bk\w*(?:Effect|Smoke)\w*\s*=\s*"([A-Za-z_0-9]+\.xml)")re");
    const std::regex xmlLiteral(R"re("([A-Za-z_0-9]+\.xml)")re");
    int named = 0;
    std::set<std::string> effects;
    for (const datascan::SourceFile& source : datascan::gameSources()) {
        const std::string& text = source.text;
        auto check = [&](const std::string& name) {
            ++named;
            effects.insert(name);
            EXPECT_TRUE(fs::is_regular_file(kData + "xml/particulas/" + name))
                << source.path << ": effect " << name;
        };
        for (const std::string& arguments : datascan::callArguments(text, effectCall)) {
            for (std::sregex_iterator name(arguments.begin(), arguments.end(), xmlLiteral), end;
                 name != end; ++name) {
                check((*name)[1]);
            }
        }
        for (std::sregex_iterator it(text.begin(), text.end(), effectConstant), end; it != end;
             ++it) {
            check((*it)[1]);
        }
    }
    EXPECT_GE(named, 30) << "the code's calls were not found";
    // One of each form the code uses, so the scan cannot lose a form unseen.
    for (const char* name : {"mecha.xml", "estela_misil.xml", "mocos.xml", "humo_suelo.xml",
                             "abduccion.xml", "boss_hit.xml"}) {
        EXPECT_TRUE(effects.count(name)) << "the scan missed " << name;
    }
}
