/*
 * Averages the last 20 frame times, each clamped to 1/30 s, in a ring prefilled with 1/60 s that
 * overwrites its oldest entry.
 */
#include "base/FrameClock.h"

CFrameClock::CFrameClock() {
    for (float& entry : ring_) {
        entry = kStartFrame;
    }
}

void CFrameClock::restart(double now) {
    last_ = now;
    started_ = true;
}

float CFrameClock::tick(double now) {
    if (!started_) {
        // So the first tick stores a step of 0.
        restart(now);
    }
    double dt = now - last_;
    if (dt > static_cast<double>(kMaxFrame)) {
        dt = kMaxFrame;
    }
    ring_[index_] = static_cast<float>(dt);
    index_ = (index_ + 1) % kRingSize;
    last_ = now;
    float sum = 0.0f;
    for (float entry : ring_) {
        sum += entry;
    }
    return sum / static_cast<float>(kRingSize);
}
