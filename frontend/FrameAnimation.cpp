#include "frontend/FrameAnimation.h"

#include <cmath>

bool CFrameAnimation::update(float dt) {
    const int count = static_cast<int>(frames.size());
    if (mode == kStopped || finished || count == 0 || !(frameDuration > 0.0f) ||
        !std::isfinite(dt) || dt < 0.0f) {
        return false;
    }
    const int before = current;
    elapsed += dt;
    while (elapsed >= frameDuration && !finished) {
        elapsed -= frameDuration;
        if (current + 1 < count) {
            ++current;
        } else if (mode == kLoop) {
            current = 0;
        } else {
            finished = true;
            elapsed = 0.0f;
        }
    }
    return current != before;
}

const TTexture* CFrameAnimation::currentTexture() const {
    if (current < 0 || current >= static_cast<int>(frames.size())) {
        return nullptr;
    }
    return frames[static_cast<std::size_t>(current)];
}
