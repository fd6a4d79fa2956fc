// Feeds arbitrary documents to the game's own XML loaders: the first byte
// picks the loader, the rest is the document, read through the loader's
// in-memory entry point into a fresh object (on the recording platform
// twins where a loader needs a device). Seeds are the shipped files, each
// behind the letter of its loader ('A' + its place in kLoaders), written at
// build time by LoaderSeeds.cmake, whose table follows the one here.

#include "base/Log.h"
#include "characters/EntityPlayer.h"
#include "characters/XMLBarrilMenu.h"
#include "characters/XMLBoss.h"
#include "characters/XMLCombosParser.h"
#include "characters/XMLCrosshair.h"
#include "characters/XMLOvnis.h"
#include "characters/XMLPlayer.h"
#include "characters/XMLTiposIA.h"
#include "characters/XMLVacas.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/XMLAudio.h"
#include "render/BoundingSphereTable.h"
#include "render/CoreParticleCache.h"
#include "render/ParticlePool.h"
#include "render/XMLMaterials.h"
#include "render/XMLShaderParam.h"
#include "render/XMLTechniques.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/Logic.h"
#include "scripting/XML_LUA_functions.h"
#include "scripting/XML_cutscenes.h"
#include "scripting/XML_logic_geometry.h"
#include "tests/fuzz/QuietLog.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "world/AnimationSet.h"
#include "world/CartelManager.h"
#include "world/CollisionWorld.h"
#include "world/Efecto.h"
#include "world/ExplosionManager.h"
#include "world/Inventario.h"
#include "world/RigidAnimCache.h"
#include "world/Scene.h"
#include "world/TrackerManager.h"
#include "world/Tren.h"
#include "world/WorldServices.h"
#include "world/XMLAnimation.h"
#include "world/XMLAnimationRigid.h"
#include "world/XMLObjetos_colision_escenario.h"
#include "world/XMLObjetos_colision_suelo.h"
#include "world/XMLScene.h"
#include "world/XMLTren.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using LoaderFn = void (*)(const std::string& text);

template <class Parser>
void characterLoader(const std::string& text) {
    Parser parser;
    parser.loadText(text, "fuzz.xml");
}

template <class Parser>
void plainParser(const std::string& text) {
    Parser parser;
    parser.parseText(text, "fuzz.xml");
}

// What a scenery or train build reaches without a renderer: the shipped
// catalogue, bounding radii and rigid paths, read once.
const TWorldServices& shippedWorld() {
    static CInventario catalogue;
    static CBoundingSphereTable spheres;
    static CRigidAnimCache paths;
    static const TWorldServices services = [] {
        catalogue.load();
        spheres.load();
        TWorldServices s;
        s.catalogue = &catalogue;
        s.boundingSpheres = &spheres;
        s.rigidAnims = &paths;
        return s;
    }();
    return services;
}

const LoaderFn kLoaders[] = {
    // 0: the scene
    [](const std::string& text) {
        XMLScene loader;
        loader.loadText(text, "scene.xml");
    },
    // 1: the catalogue
    [](const std::string& text) {
        CInventario catalogue;
        catalogue.loadText(text, "inventario.xml");
    },
    // 2: a particle system's cores
    [](const std::string& text) {
        TParticlePool pool;
        pool.reloadText(text, "particulas.xml");
        for (int core = -1; core <= static_cast<int>(pool.cores().size()); ++core) {
            pool.spawn(Vec3(0.0f), Vec3(0.0f, 1.0f, 0.0f), core);
        }
    },
    // 3: an effect definition over the shipped particle systems
    [](const std::string& text) {
        CCoreParticleCache cache("./data/xml/particulas/");
        TEfecto effect;
        std::vector<LoadIssue> issues;
        effect.loadDefinitionText(text, "efecto.xml", cache, &issues);
        for (int i = 0; i < 4; ++i) {
            effect.update(0.25f);
        }
    },
    // 4: explosions
    [](const std::string& text) {
        CExplosionManager explosions;
        explosions.loadText(text, "explosiones.xml");
    },
    // 5: trackers
    [](const std::string& text) {
        CTrackerManager trackers;
        trackers.loadText(text, "trackers.xml");
    },
    // 6: signs
    [](const std::string& text) {
        CCartelManager signs;
        signs.loadText(text, "carteles.xml");
    },
    // 7: a skeletal animation set (no meshes: no device)
    [](const std::string& text) {
        CAnimationSet set;
        XMLAnimation loader;
        loader.loadText(text, "anim.xml", set, nullptr);
    },
    // 8: a rigid path
    plainParser<XMLAnimationRigid>,
    // 9: the combos
    characterLoader<XMLCombosParser>,
    // 10: the player, tuned into a fresh hero
    [](const std::string& text) {
        XMLPlayer loader;
        loader.loadText(text, "player.xml");
        TEntityPlayer player;
        player.applyTuning(loader.getTuning());
    },
    // 11: the AI types
    characterLoader<XMLTiposIA>,
    // 12: the boss
    characterLoader<XMLBoss>,
    // 13: the cows
    characterLoader<XMLVacas>,
    // 14: the saucers
    characterLoader<XMLOvnis>,
    // 15: the menu barrel
    characterLoader<XMLBarrilMenu>,
    // 16: the crosshair
    characterLoader<XMLCrosshair>,
    // 17: the train
    [](const std::string& text) {
        CXMLTren loader;
        loader.loadText(text, "tren.xml");
    },
    // 18: the trigger boxes, into a script host's collision world
    [](const std::string& text) {
        CCollisionWorld collision;
        CRecordingLogicWorld world;
        world.collision = &collision;
        CLogic logic;
        logic.setWorld(&world);
        logic.loadTriggersText(text, "triggers.xml");
        logic.checkTriggers();
        logic.freeTriggers();
    },
    // 19: the scenery volumes, added to a collision world
    [](const std::string& text) {
        XMLObjetos_colision_escenario loader;
        loader.parseText(text, "colisiones_escenario.xml");
        CCollisionWorld world;
        addSceneryCollisions(loader, world);
    },
    // 20: the ground volumes
    [](const std::string& text) {
        CCollisionWorld world;
        std::vector<LoadIssue> issues;
        world.loadGroundText(text, "objetos_colision_suelo.xml", &issues);
    },
    // 21: the audio definitions, on the recording backend
    [](const std::string& text) {
        CRecordingAudioBackend backend;
        XMLAudio audio;
        audio.loadText(backend, text, "audio.xml");
        audio.shutdown();
    },
    // 22: the cutscenes
    [](const std::string& text) {
        CCutscenePlayer cutscenes;
        std::vector<LoadIssue> issues;
        cutscenes.loadText(nullptr, text, "cutscenes.xml", &issues);
        for (int id = -1; id < 4; ++id) {
            cutscenes.start(id);
            cutscenes.update(1.0f);
        }
    },
    // 23: the level logic's script list
    plainParser<XML_LUA_functions>,
    // 24: the bounding spheres
    [](const std::string& text) {
        CBoundingSphereTable spheres;
        spheres.loadText(text, "bounding_spheres.xml");
    },
    // 25: a level's materials
    plainParser<XMLMaterials>,
    // 26: the render settings
    plainParser<XMLShaderParam>,
    // 27: the technique list
    plainParser<XMLTechniques>,
    // 28: the cutscene records alone
    plainParser<XML_cutscenes>,
    // 29: the trigger records alone
    plainParser<XML_logic_geometry>,
    // 30: the ground records alone
    plainParser<XMLObjetos_colision_suelo>,
    // 31: the scenery built from a scene document (and the shipped train
    // when it asks for one), stepped, then cleared
    [](const std::string& text) {
        TScopedWorldServices services(shippedWorld());
        CCollisionWorld collision;
        CScene scene;
        CScene::Services sceneServices;
        sceneServices.collisionWorld = &collision;
        scene.setServices(sceneServices);
        scene.loadText(text, "", "./data/nivel_0/");
        for (int i = 0; i < 4; ++i) {
            scene.update(0.25f);
        }
        scene.clear();
    },
    // 32: the train built from a document, run through its script entries
    [](const std::string& text) {
        TScopedWorldServices services(shippedWorld());
        CTren train;
        train.loadText(text, "tren.xml");
        train.instantiate();
        train.allowAliens();
        for (int i = 0; i < 4; ++i) {
            train.update(0.25f);
        }
        train.requestExplosion();
        train.update(0.25f);
        train.clear();
    },
};

constexpr std::size_t kLoaderCount = sizeof kLoaders / sizeof kLoaders[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quietLog();
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned pick = data[0] >= 'A' ? data[0] - 'A' : data[0];
    kLoaders[pick % kLoaderCount](text);
    return 0;
}
