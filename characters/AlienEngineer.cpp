#include "characters/AlienEngineer.h"

#include "base/Random.h"
#include "characters/EnemyManager.h"

CAlienEngineer::CAlienEngineer(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                               const std::string& aiType)
    : CAlienMelee(managerIn, groupIn, slotIndexIn, aiType) {
    typeId = kAlienEngineer;
    stateTimer = 0.0f;
    alerted = false;
}

bool CAlienEngineer::takeOffUfo() {
    // Taking a dying engineer out of his death would leave a dead alien
    // standing in his slot for ever, and his group would never be over.
    if (life <= 0 || state == kMeleeDying || state == kMeleeRemoved) {
        return false;
    }
    releaseSlot();
    untouchable = false;  // a hit reaction cut short would never clear it
    stateTimer = 0.0f;
    effect("mocos.xml");
    setAnimState(kEngineerTakeOff);
    return true;
}

bool CAlienEngineer::dispatchState() {
    if (inCutscene || state < -1 || state > kEngineerWaiting) {
        return true;
    }
    const float dt = scaledDt;
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    switch (state) {
        case -1:
            go(kEngineerWorking);
            return true;
        case kEngineerWorking: {
            stateTimer += dt;
            // The work check reads the timer as it stood before the
            // countdown, so an alarm chosen in the frame the motion ends
            // is overridden by the second motion (whose own countdown
            // raises it again on the next frame).
            const float worked = stateTimer;
            reactToAlert();
            if (worked > randomFloat(kWorkMin, kWorkMax)) {
                go(kEngineerWorkingAgain);
            }
            return true;
        }
        case kEngineerWorkingAgain:
            stateTimer += dt;
            if (reactToAlert() && state != kEngineerWorkingAgain) {
                return true;
            }
            if (stateTimer > params.attackDuration / 30.0f) {
                go(kEngineerWorking);
            }
            return true;
        case kEngineerTakeOff:
            stateTimer += dt;
            if (stateTimer > kTakeOffTime) {
                go(kMeleeIdle);
            }
            return true;
        case kEngineerWaiting:
            reactToAlert();
            return true;
        default:
            return CAlienMelee::dispatchState();
    }
}
