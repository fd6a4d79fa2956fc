/*
 * Steps a frame animation on accumulated time and never advances more than one frame per call.
 * update() changes mode, finished, current and elapsed, and currentTexture() reads current.
 * Looping wraps to frame 0, while a one-shot run finishes and stops.
 */
#include "frontend/FrameAnimation.h"

#include <cmath>

bool CFrameAnimation::update(float dt) {
    const int count = static_cast<int>(frames.size());
    // Nothing moves when there are no frames, when the duration is zero, negative or NaN, or when
    // dt is NaN, infinite or negative.
    if (mode == kStopped || finished || count == 0 || !(frameDuration > 0.0f) ||
        !std::isfinite(dt) || dt < 0.0f) {
        return false;
    }
    elapsed += dt;
    if (elapsed < frameDuration) {
        return false;
    }
    elapsed = 0.0f;
    if (current + 1 < count) {
        ++current;
        return true;
    }
    if (mode == kLoop) {
        current = 0;
        // A single-frame loop wraps onto the same frame, so it reports no change.
        return count > 1;
    }
    finished = true;
    mode = kStopped;
    return false;
}

const TTexture* CFrameAnimation::currentTexture() const {
    if (current < 0 || current >= static_cast<int>(frames.size())) {
        return nullptr;
    }
    return frames[static_cast<std::size_t>(current)];
}
