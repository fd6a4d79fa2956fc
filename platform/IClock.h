#pragma once

// Monotonic seconds since the clock started.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double seconds() const = 0;
};

// A clock that moves only when told to: for tests and for fixed-step runs.
class CManualClock : public IClock {
public:
    double seconds() const override { return now_; }
    void set(double now) { now_ = now; }
    void advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0.0;
};
