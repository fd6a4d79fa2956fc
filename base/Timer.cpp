/*
 * Provides a steady-clock IClock and a nesting stopwatch that reads times through the injected
 * clock, in seconds since the stopwatch was built.
 */
#include "base/Timer.h"

#include <chrono>

namespace {

class SteadyClock : public IClock {
public:
    double now() const override {
        using Seconds = std::chrono::duration<double>;
        return std::chrono::duration_cast<Seconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

}  // namespace

const IClock& steadyClock() {
    // Built once on first use and shared by every default-constructed CTimer.
    static const SteadyClock clock;
    return clock;
}

// Taking origin_ here makes every start and stop value relative to construction.
CTimer::CTimer(const IClock& clock) : clock_(&clock), origin_(clock.now()) {}

double CTimer::seconds() const {
    return clock_->now() - origin_;
}

void CTimer::start() {
    starts_.push_back(seconds());
}

double CTimer::stop() {
    if (starts_.empty()) {
        return 0.0;
    }
    // The latest start is used, so nested sections pair up like a stack.
    double started = starts_.back();
    starts_.pop_back();
    return seconds() - started;
}

void CTimer::clear() {
    starts_.clear();
}
