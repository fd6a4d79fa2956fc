/*
 * Scales each frame's dt by the mode into the three steps and adds effectStep to the running game
 * time.
 */
#include "base/TimeScaler.h"

void CTimeScaler::update(float dt, bool frozen) {
    // The early return also leaves gameTime_ and playerStep_ unchanged for the frozen frame.
    if (frozen) {
        worldStep_ = 0.0f;
        base_ = 0.0f;
        effectStep_ = 0.0f;
        return;
    }
    switch (mode_) {
        case kFast:
            playerStep_ = effectStep_ = worldStep_ = dt * 3.0f;
            break;
        case kSlow:
            playerStep_ = effectStep_ = worldStep_ = dt / 3.0f;
            break;
        case kNormal:
            playerStep_ = effectStep_ = worldStep_ = dt;
            break;
        case kSlowMotion:
            playerStep_ = dt;
            // base_ is 0 after setMode and after any frozen frame, so worldStep shrinks by 10%
            // each frame. Example: 0.016 becomes 0.0144, and effectStep with dt 0.016 is 0.0152.
            worldStep_ = base_ * 0.1f + worldStep_ * 0.9f;
            effectStep_ = worldStep_ + (dt - worldStep_) * 0.5f;
            break;
        default:
            break;
    }
    gameTime_ += effectStep_;
}

void CTimeScaler::setMode(int mode) {
    mode_ = mode;
    if (mode == kSlowMotion) {
        base_ = 0.0f;
    }
}
