// The player's abduction by a saucer (states 20 to 25): a timed walk
// through animations, a fade to black, the level script's
// "cutscenePostPlazaSalida", and the way back down into IDLE. The script
// signals the step through advanceAbductionStep; IDLE takes it up.
#include "characters/EntityPlayer.h"

namespace {

constexpr float kPreAbductionTime = 0.6f;
constexpr float kPreAbductionIdleTime = 37.0f / 30.0f;
constexpr float kBlackoutAt = 37.0f / 30.0f;
constexpr float kAbductedTime = 1.3f;
constexpr float kStandbyTime = 1.0f;
constexpr float kPreIdleTime = 29.0f / 30.0f;

}  // namespace

void TEntityPlayer::updatePreAbduction(float dt) {
    stateLine("PRE_ABDUCIDA");
    stateTimer += dt;
    if (stateTimer > kPreAbductionTime) {
        stateTimer = 0.0f;
        setAnimState(kPlayerPreAbductionIdle);
        // A signal given meanwhile belongs to this abduction.
        abductionStep = false;
    }
}

void TEntityPlayer::updatePreAbductionIdle(float dt) {
    stateLine("PRE_ABDUCIDA_IDLE");
    stateTimer += dt;
    if (stateTimer > kPreAbductionIdleTime) {
        stateTimer = 0.0f;
        setAnimState(kPlayerAbducted);
        // The fade below must come even if the script never signals again.
        abductionStep = true;
    }
}

void TEntityPlayer::updateAbducted(float dt) {
    stateLine("ABDUCIDA");
    stateTimer += dt;
    if (stateTimer > kBlackoutAt && abductionStep) {
        abductionStep = false;
        if (services_.showSignHoldOut) {
            services_.showSignHoldOut("fundido_negro", 0.1f, 1.0f);
        }
    }
    if (stateTimer > kAbductedTime) {
        setAnimState(kPlayerAbductedStandby);
        stateTimer = 0.0f;
    }
}

void TEntityPlayer::updateAbductedStandby(float dt) {
    stateLine("ABDUCIDA_STANDBY");
    stateTimer += dt;
    if (!(stateTimer > kStandbyTime)) {
        return;
    }
    setAnimState(kPlayerPreIdleStandby);
    stateTimer = 0.0f;
    if (services_.callScript) {
        services_.callScript("cutscenePostPlazaSalida");
    }
    // The script has put him down in the dark: the black lifts on him in
    // the landing's pose where he now stands, not on the hanging one
    // easing down to it.
    cutAnimation();
    // Every sign goes, not only the black fade.
    if (services_.clearSigns) {
        services_.clearSigns();
    }
    if (services_.showSignHoldOut) {
        services_.showSignHoldOut("quitar_tinte", 0.1f, 0.1f);
    }
}

void TEntityPlayer::updatePreIdleStandby() {
    stateLine("PRE_IDLE_STANDBY");
    setAnimState(kPlayerPreIdle);
    stateTimer = 0.0f;
}

void TEntityPlayer::updatePreIdle(float dt) {
    stateLine("PRE_IDLE");
    stateTimer += dt;
    if (stateTimer > kPreIdleTime) {
        setAnimState(kPlayerIdle);
        stateTimer = 0.0f;
        abductionStep = false;
    }
}
