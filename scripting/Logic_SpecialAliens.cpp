// The functions through which the level scripts create the engineer, the
// sky-fallen alien and the cheerleader, and send an engineer off in his
// saucer. Without an enemy manager (no game world) they do nothing; a short
// place string or a negative group or index makes nothing (the manager's).

#include "characters/EnemyManager.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"

namespace {

CEnemyManager* enemiesOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->enemyManager() : nullptr;
}

// name, type, AI type, "x, y, z, yaw", group, index
void instanciarAlienIngeniero(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->spawnAlienEngineerAt(args[0].text, args[1].text, args[2].text, args[3].text,
                                      args[4].integer, args[5].integer);
    }
}

void instanciarAlienCaidoCielo(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->spawnAlienCaidoCieloAt(args[0].text, args[1].text, args[2].text, args[3].text,
                                        args[4].integer, args[5].integer);
    }
}

// name, type, "x, y, z, yaw", group, index: her AI type is always her own.
void instanciarAlienAnimadora(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->spawnAlienAnimadora(args[0].text, args[1].text, args[2].text, args[3].integer,
                                     args[4].integer);
    }
}

void ufo_despega_repairman(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->takeOffEngineerUfo(args[0].integer, args[1].integer);
    }
}

}  // namespace

void registerSpecialAlienFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    const std::vector<ScriptArgKind> withAIType = {K::String, K::String,  K::String,
                                                   K::String, K::Integer, K::Integer};
    out.push_back({"instanciarAlienIngeniero", 6, 6, withAIType, false, &instanciarAlienIngeniero});
    out.push_back(
        {"instanciarAlienCaidoCielo", 6, 6, withAIType, false, &instanciarAlienCaidoCielo});
    out.push_back({"instanciarAlienAnimadora",
                   5,
                   5,
                   {K::String, K::String, K::String, K::Integer, K::Integer},
                   false,
                   &instanciarAlienAnimadora});
    out.push_back(
        {"ufo_despega_repairman", 2, 2, {K::Integer, K::Integer}, false, &ufo_despega_repairman});
}
