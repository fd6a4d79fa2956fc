/*
 * Drives a scripted alien that swaps between two idle motions on timers and, once put in its dying
 * state, tears its body down in a single update and then removes itself. The dispatch returns
 * false only on the update that removes it.
 */
#include "characters/AlienMeon.h"

#include "characters/EnemyManager.h"
#include "characters/ScriptedAlienFx.h"

CAlienMeon::CAlienMeon(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                       const std::string& aiType)
    : IAlienCutscene(managerIn, groupIn, slotIndexIn, aiType) {
    typeId = kAlienMeon;
}

void CAlienMeon::startDeath() {
    startScriptedBurst(*this, kMeonDying, kMeonRemoved);
}

bool CAlienMeon::dispatchState() {
    // While a cutscene runs, or for a state outside -1 to kMeonRemoved, nothing happens and the
    // alien stays alive.
    if (inCutscene || state < -1 || state > kMeonRemoved) {
        return true;
    }
    // Every transition restarts the state timer, so each idle motion's wait counts from its own
    // start.
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    switch (state) {
        case -1:
            startIdle();
            break;
        case kMeonIdleA:
            stateTimer += scaledDt;
            if (stateTimer >= kIdleATime) {
                go(kMeonIdleB);
            }
            break;
        case kMeonIdleB:
            stateTimer += scaledDt;
            if (stateTimer > kIdleBTime) {
                go(kMeonIdleA);
            }
            break;
        case kMeonDying:
            destroyAttachedCollision();
            IPersonaje::deactivate();
            dropBody();
            scriptedAlienSound(*this, "splat");
            go(kMeonRemoved);
            break;
        case kMeonRemoved:
            removeWhenDead();
            return false;
        default:
            break;
    }
    return true;
}
