// The functions through which the level scripts create the aliens of their
// small scenes (Jimbo and Meon posing, the train's gag alien, the cowards)
// and give them their cues. Each reads its arguments and hands them to the
// enemy manager; without one (no game world) it does nothing. A cue for a
// slot that is empty or holds another kind of alien does nothing.

#include "characters/EnemyManager.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"

namespace {

CEnemyManager* enemiesOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->enemyManager() : nullptr;
}

// ---- cues ----------------------------------------------------------------------------

void dispararJimboCutscene(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->fireJimboCutscene(args[0].integer, args[1].integer);
    }
}

// Registered twice: the gag alien's chase and its flight are the one flag.
void comienza_persecucion_gag(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->startGagChase(args[0].integer, args[1].integer);
    }
}

void deten_persecucion_gag(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->stopGagChase(args[0].integer, args[1].integer);
    }
}

void comienza_cobardicas(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->startCowards(args[0].integer);
    }
}

// ---- spawning ------------------------------------------------------------------------

// name, type, AI type, place, group, index
void instanciarJimboCutscene(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->spawnJimboCutscene(args[0].text, args[1].text, args[2].text, args[3].text,
                                    args[4].integer, args[5].integer);
    }
}

void instanciarMeonCutscene(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->spawnMeonCutscene(args[0].text, args[1].text, args[2].text, args[3].text,
                                   args[4].integer, args[5].integer);
    }
}

// name, type, place, group, index
void instanciarAlienGag(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->spawnAlienGag(args[0].text, args[1].text, args[2].text, args[3].integer,
                               args[4].integer);
    }
}

// name, type, place, flee point, group, index
void instanciarCobardica(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->spawnCobardica(args[0].text, args[1].text, args[2].text, args[3].point,
                                args[4].integer, args[5].integer);
    }
}

}  // namespace

void registerScriptedAlienFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    const std::vector<ScriptArgKind> slot = {K::Integer, K::Integer};
    out.push_back({"dispararJimboCutscene", 2, 2, slot, false, &dispararJimboCutscene});
    out.push_back({"comienza_persecucion_gag", 2, 2, slot, false, &comienza_persecucion_gag});
    out.push_back({"comienza_huida_gag", 2, 2, slot, false, &comienza_persecucion_gag});
    out.push_back({"deten_persecucion_gag", 2, 2, slot, false, &deten_persecucion_gag});
    out.push_back({"comienza_cobardicas", 1, 1, {K::Integer}, false, &comienza_cobardicas});

    const std::vector<ScriptArgKind> puppet = {K::String, K::String,  K::String,
                                               K::String, K::Integer, K::Integer};
    out.push_back({"instanciarJimboCutscene", 6, 6, puppet, false, &instanciarJimboCutscene});
    out.push_back({"instanciarMeonCutscene", 6, 6, puppet, false, &instanciarMeonCutscene});
    out.push_back({"instanciarAlienGag",
                   5,
                   5,
                   {K::String, K::String, K::String, K::Integer, K::Integer},
                   false,
                   &instanciarAlienGag});
    out.push_back({"instanciarCobardica",
                   6,
                   6,
                   {K::String, K::String, K::String, K::Point, K::Integer, K::Integer},
                   false,
                   &instanciarCobardica});
}
