/*
 * Drives CTimer through an IClock whose time the test sets, so every interval is exact. seconds()
 * counts from construction, and start/stop pairs nest like a stack. stop returns 0 when no start
 * is pending.
 */
#include "base/Timer.h"

#include <gtest/gtest.h>

namespace {
class ScriptedClock : public IClock {
public:
    double time = 100.0;
    double now() const override { return time; }
};
}  // namespace

TEST(TimerTest, NestedStartsAndUnpairedStop) {
    ScriptedClock clock;
    CTimer timer(clock);
    clock.time = 101.5;
    EXPECT_DOUBLE_EQ(timer.seconds(), 1.5);

    EXPECT_DOUBLE_EQ(timer.stop(), 0.0);  // nothing pending
    timer.start();
    clock.time += 2.0;
    timer.start();
    clock.time += 0.25;
    EXPECT_DOUBLE_EQ(timer.stop(), 0.25);  // since the second start
    clock.time += 1.0;
    EXPECT_DOUBLE_EQ(timer.stop(), 3.25);  // since the first
    EXPECT_DOUBLE_EQ(timer.stop(), 0.0);

    timer.start();
    timer.start();
    // clear() drops both pending starts, so the next stop has nothing to pair with.
    timer.clear();
    clock.time += 5.0;
    EXPECT_DOUBLE_EQ(timer.stop(), 0.0);
}

TEST(TimerTest, SteadyClockDoesNotRunBackwards) {
    // With the default clock, the test only checks that time is non-negative and does not run
    // backwards.
    CTimer timer;
    double a = timer.seconds();
    double b = timer.seconds();
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
}
