// The functions through which the level scripts place the throwing aliens:
// the barrel thrower and the dynamite alien. Name, type, AI type, place and
// group; the index is 0 when the sixth argument is missing, and arguments
// after the sixth are ignored. Without an enemy manager (no game world)
// they do nothing; a short place or a negative group or index is the
// manager's to refuse.

#include "characters/EnemyManager.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"

#include <vector>

namespace {

CEnemyManager* enemiesOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->enemyManager() : nullptr;
}

int indexOf(const ScriptArgs& args) {
    return args.size() >= 6 ? args[5].integer : 0;
}

void instanciarAlienBarriles(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->spawnAlienBarriles(args[0].text, args[1].text, args[2].text, args[3].text,
                                    args[4].integer, indexOf(args));
    }
}

void instanciarAlienDinamitero(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->spawnAlienDinamitero(args[0].text, args[1].text, args[2].text, args[3].text,
                                      args[4].integer, indexOf(args));
    }
}

}  // namespace

void registerThrowerFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    const std::vector<ScriptArgKind> thrower = {K::String, K::String,  K::String,
                                                K::String, K::Integer, K::Integer};
    out.push_back(
        {"instanciarAlienBarriles", 5, kNoMaxArgs, thrower, false, &instanciarAlienBarriles});
    out.push_back(
        {"instanciarAlienDinamitero", 5, kNoMaxArgs, thrower, false, &instanciarAlienDinamitero});
}
