// The functions through which the level scripts bring in the final boss and
// start its fight. Without a game world (no enemy manager) they do nothing.

#include "characters/Boss.h"
#include "characters/EnemyManager.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"
#include "scripting/ScriptFunction.h"

#include <vector>

namespace {

CEnemyManager* enemiesOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->enemyManager() : nullptr;
}

// The place is checked by the manager, but the boss stands where its tuning
// puts it.
void instanciarBoss(CLogic& logic, const ScriptArgs&) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->createBoss("final_boss", "final_boss", "-4.5, 48.87, 285, 180");
    }
}

// Before instanciarBoss there is no boss to start.
void activarBoss(CLogic& logic, const ScriptArgs&) {
    CEnemyManager* enemies = enemiesOf(logic);
    if (CFinal_Boss* boss = enemies != nullptr ? enemies->getBoss() : nullptr) {
        boss->activateFight();
    }
}

}  // namespace

void registerBossFunctions(std::vector<ScriptFunctionDesc>& out) {
    out.push_back({"instanciarBoss", 0, kNoMaxArgs, {}, false, &instanciarBoss});
    out.push_back({"activar_boss", 0, kNoMaxArgs, {}, false, &activarBoss});
}
