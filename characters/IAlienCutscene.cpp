#include "characters/IAlienCutscene.h"

#include "characters/EnemyManager.h"

IAlienCutscene::IAlienCutscene(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                               const std::string& aiType)
    : IIAAlien(managerIn, groupIn, slotIndexIn, aiType, false) {
    typeId = kAlienCutsceneBase;
}

int IAlienCutscene::hit(int /*damage*/, const Vec3* /*source*/) {
    return kUnharmed;  // whatever its life: the script alone ends it
}

void IAlienCutscene::startIdle() {
    stateTimer = 0.0f;
    setAnimState(1);
}
