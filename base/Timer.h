#pragma once

#include <deque>

// A source of seconds; tests give a scripted one. The default reads the
// monotonic clock.
class IClock {
public:
    virtual ~IClock() = default;
    virtual double now() const = 0;
};

// The monotonic clock, in seconds from an arbitrary origin.
const IClock& steadyClock();

// A stopwatch with nesting: start() pushes the current time, stop() pops the
// latest and returns the time since it. Used to time code sections for the
// debug lines; the main loop clears pending starts after every frame.
class CTimer {
public:
    // The clock must outlive the timer.
    explicit CTimer(const IClock& clock = steadyClock());

    // Seconds since construction.
    double seconds() const;
    void start();
    // Seconds since the most recent pending start, which it pops; 0 when no
    // start is pending.
    double stop();
    void clear();

private:
    const IClock* clock_;
    double origin_;
    std::deque<double> starts_;
};
