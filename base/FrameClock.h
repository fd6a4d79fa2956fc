#pragma once

// The frame's time step: the mean of the last 20 frame times, each clamped to
// 1/30 s, so one long frame (a window drag, a load) never produces a big step
// and its effect is spread over 20 frames.
class CFrameClock {
public:
    static constexpr int kRingSize = 20;
    static constexpr float kStartFrame = 1.0f / 60.0f;
    // Compared in double precision against the elapsed time.
    static constexpr float kMaxFrame = 1.0f / 30.0f;

    CFrameClock();

    // The next tick measures from this time (after the load, so its duration
    // never enters the ring).
    void restart(double now);
    // Stores the time since the previous tick (or since restart; the very
    // first tick measures from itself) and returns the averaged step.
    float tick(double now);

private:
    float ring_[kRingSize];
    int index_ = 0;
    double last_ = 0.0;
    bool started_ = false;
};
