/*
 * Runs the alien that drops from the sky: -1 starts Falling, then Impact and GettingUp each last a
 * fixed time. After GettingUp it raises the alarm, and every other state in range is run as a
 * melee alien.
 */
#include "characters/AlienCaidoCielo.h"

#include "characters/EnemyManager.h"

CAlienCaidoCielo::CAlienCaidoCielo(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                                   const std::string& aiType)
    : CAlienMelee(managerIn, groupIn, slotIndexIn, aiType) {
    typeId = kAlienCaidoCielo;
    stateTimer = 0.0f;
}

bool CAlienCaidoCielo::dispatchState() {
    // States above GettingUp are ignored here rather than handed to the melee alien.
    if (inCutscene || state < -1 || state > kCaidoGettingUp) {
        return true;
    }
    // The timer restarts at 0 on each step, so time left over past the limit is dropped.
    auto stepTo = [this](float limit, int next) {
        stateTimer += scaledDt;
        if (stateTimer >= limit) {
            stateTimer = 0.0f;
            setAnimState(next);
        }
    };
    switch (state) {
        case -1:
            stateTimer = 0.0f;
            setAnimState(kCaidoFalling);
            return true;
        case kCaidoFalling:
            stepTo(kFallTime, kCaidoImpact);
            return true;
        case kCaidoImpact:
            stepTo(kImpactTime, kCaidoGettingUp);
            return true;
        case kCaidoGettingUp:
            // After getting up it raises the alarm at once, with no idle phase.
            stepTo(kGetUpTime, kMeleeRaiseAlarm);
            return true;
        default:
            return CAlienMelee::dispatchState();
    }
}
