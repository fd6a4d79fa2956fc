/*
 * Jimbo's scripted puppet. fire zeroes the state timer and enters the firing state. dispatchState
 * only moves him from the start state into the idle pose, and does nothing during a cutscene or in
 * any state outside -1..2.
 */
#include "characters/JimboCutscene.h"

#include "characters/EnemyManager.h"

CJimboCutscene::CJimboCutscene(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                               const std::string& aiType)
    : IAlienCutscene(managerIn, groupIn, slotIndexIn, aiType) {
    typeId = kAlienJimbo;
}

void CJimboCutscene::fire() {
    stateTimer = 0.0f;
    setAnimState(kJimboFiring);
}

bool CJimboCutscene::dispatchState() {
    if (inCutscene || state < -1 || state > kJimboFiring) {
        return true;
    }
    if (state == -1) {
        startIdle();
    }
    // Still, posing and firing hold until the script changes them.
    return true;
}
