// The functions through which the level scripts change the scenery: show,
// hide and destroy scene meshes by name or by a numbered run of names, play,
// stop and rewind rigid scene animations, and the carousel horses
// ("caballito"), a rigid object with two fire effects each.
//
// Show, hide and destroy are queued by the scene and carried out in its own
// update, one per frame, except the two immediate forms. A name the scene
// does not hold is the scene's to report (a rigid-animation name that is no
// rigid object is taken as an effect tag there). Without a scene, or without
// the effect manager, the part that needs it is left out.

#include "base/Log.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"
#include "world/EffectManager.h"
#include "world/Scene.h"

#include <cstdint>
#include <string>

namespace {

constexpr const char* kChannel = "lua";

// A numbered run longer than this is a script mistake (a typed-in bound),
// not a set of meshes: queueing it would swallow the memory.
constexpr std::int64_t kMaxNumberedNames = 10000;

CScene* sceneOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->scene() : nullptr;
}

CEffectManager* effectsOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->effectManager() : nullptr;
}

// Runs the action on the name alone (one argument) or on name + each number
// of first..last counting up (three arguments); first > last names nothing.
// The counter is wider than int so last = INT_MAX still ends.
template <typename Action>
void forEachName(const char* function, const ScriptArgs& args, Action action) {
    const std::string& name = args[0].text;
    if (args.size() != 3) {
        action(name);
        return;
    }
    const std::int64_t first = args[1].integer;
    const std::int64_t last = args[2].integer;
    if (last - first + 1 > kMaxNumberedNames) {
        LOG_WARNING(kChannel,
                    "script function %s: %lld names from \"%s%lld\" refused (at most %lld)",
                    function, static_cast<long long>(last - first + 1), name.c_str(),
                    static_cast<long long>(first), static_cast<long long>(kMaxNumberedNames));
        return;
    }
    for (std::int64_t i = first; i <= last; ++i) {
        action(name + std::to_string(i));
    }
}

// ---- scene meshes -------------------------------------------------------------

void mostrarMeshEscenario(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        forEachName("mostrar_mesh_escenario", args,
                    [scene](const std::string& name) { scene->showMesh(name, false); });
    }
}

void ocultarMeshEscenario(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        forEachName("ocultar_mesh_escenario", args,
                    [scene](const std::string& name) { scene->hideMesh(name, false); });
    }
}

void destruirMeshEscenario(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        forEachName("destruir_mesh_escenario", args,
                    [scene](const std::string& name) { scene->destroyMesh(name); });
    }
}

void ocultarMallaEscenario(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        scene->hideMesh(args[0].text, false);
    }
}

void mostrarMeshEscenarioInmediato(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        scene->showMesh(args[0].text, true);
    }
}

void ocultarMeshEscenarioInmediato(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        scene->hideMesh(args[0].text, true);
    }
}

// The object shows at the scene's next request point; its animation starts
// now and hides it again when a play once ends.
void playMostrarMeshEscenario(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        scene->showMesh(args[0].text, false);
        scene->playRigid(args[0].text, true);
    }
}

// ---- rigid animations -----------------------------------------------------------

// The flag says whether the object hides when a play once ends.
void playRigidEscena(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        scene->playRigid(args[0].text, args.size() == 2 && args[1].boolean);
    }
}

void stopRigidEscena(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        scene->stopRigid(args[0].text);
    }
}

// With a second argument the object is also hidden (true) or shown (false).
void resetRigidEscena(CLogic& logic, const ScriptArgs& args) {
    if (CScene* scene = sceneOf(logic)) {
        if (args.size() == 2) {
            scene->resetRigidAndSetActive(args[0].text, args[1].boolean);
        } else {
            scene->resetRigid(args[0].text);
        }
    }
}

// ---- carousel horses ------------------------------------------------------------

// One horse: the rigid object "caballito" + suffix and its fires, the
// tagged effects "fuego1caballito" + suffix and "fuego2caballito" + suffix.
struct Caballito {
    explicit Caballito(const std::string& suffix)
        : horse("caballito" + suffix),
          fire1("fuego1caballito" + suffix),
          fire2("fuego2caballito" + suffix) {}
    std::string horse;
    std::string fire1;
    std::string fire2;
};

void activarCaballito(CLogic& logic, const ScriptArgs& args) {
    const Caballito c(args[0].text);
    if (CScene* scene = sceneOf(logic)) {
        scene->showMesh(c.horse, false);
        scene->playRigid(c.horse, true);
    }
    if (CEffectManager* effects = effectsOf(logic)) {
        effects->showTaggedEffect(c.fire1, true);
        effects->showTaggedEffect(c.fire2, true);
    }
}

// Back to standing still, hidden, with its fires out and rewound: ready to
// be started again.
void resetCaballito(CLogic& logic, const ScriptArgs& args) {
    const Caballito c(args[0].text);
    if (CScene* scene = sceneOf(logic)) {
        scene->stopRigidAndSetActive(c.horse, true);
    }
    if (CEffectManager* effects = effectsOf(logic)) {
        effects->resetTaggedEffect(c.fire1);
        effects->resetTaggedEffect(c.fire2);
    }
}

// The fires are gone for good; the horse stops and hides but stays in the
// scene (rigid objects are never destroyed by name).
void destruirCaballito(CLogic& logic, const ScriptArgs& args) {
    const Caballito c(args[0].text);
    if (CEffectManager* effects = effectsOf(logic)) {
        effects->destroyTaggedEffect(c.fire1);
        effects->destroyTaggedEffect(c.fire2);
    }
    if (CScene* scene = sceneOf(logic)) {
        scene->stopRigidAndSetActive(c.horse, true);
        scene->hideMesh(c.horse, false);
    }
}

}  // namespace

void registerSceneryFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    const std::vector<K> name = {K::String};
    // One name, or a name and a numbered range: two arguments are refused.
    const std::vector<ScriptArgForm> range = {{3, {K::String, K::Integer, K::Integer}}};
    out.push_back({"destruir_mesh_escenario", 1, 1, name, false, &destruirMeshEscenario, range});
    out.push_back({"ocultar_mesh_escenario", 1, 1, name, false, &ocultarMeshEscenario, range});
    out.push_back({"mostrar_mesh_escenario", 1, 1, name, false, &mostrarMeshEscenario, range});
    out.push_back(
        {"ocultar_mesh_escenario_inmediato", 1, 1, name, false, &ocultarMeshEscenarioInmediato});
    out.push_back(
        {"mostrar_mesh_escenario_inmediato", 1, 1, name, false, &mostrarMeshEscenarioInmediato});
    out.push_back({"play_mostrar_mesh_escenario", 1, 1, name, false, &playMostrarMeshEscenario});
    out.push_back({"ocultar_malla_escenario", 1, 1, name, false, &ocultarMallaEscenario});

    const std::vector<K> nameAndFlag = {K::String, K::Boolean};
    out.push_back({"playRigidEscena", 1, 2, nameAndFlag, false, &playRigidEscena});
    out.push_back({"stopRigidEscena", 1, 1, name, false, &stopRigidEscena});
    out.push_back({"resetRigidEscena", 1, 2, nameAndFlag, false, &resetRigidEscena});

    out.push_back({"activar_caballito", 1, 1, name, false, &activarCaballito});
    out.push_back({"destruir_caballito", 1, 1, name, false, &destruirCaballito});
    out.push_back({"reset_caballito", 1, 1, name, false, &resetCaballito});
}
