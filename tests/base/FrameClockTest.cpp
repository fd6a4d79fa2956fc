#include "base/FrameClock.h"

#include <gtest/gtest.h>

TEST(FrameClockTest, LongFrameEntersClampedAndSpreadsOverTheRing) {
    CFrameClock clock;
    double now = 10.0;
    clock.restart(now);
    // A steady 60 Hz keeps the step at 1/60.
    float step = 0.0f;
    for (int i = 0; i < 40; ++i) {
        now += 1.0 / 60.0;
        step = clock.tick(now);
    }
    EXPECT_NEAR(step, 1.0f / 60.0f, 1e-6f);
    const float rise = (CFrameClock::kMaxFrame - 1.0f / 60.0f) / 20.0f;
    now += 0.5;
    const float afterLong = clock.tick(now);
    EXPECT_NEAR(afterLong - step, rise, 2e-7f);
    // Further long frames keep rising by the same amount until the ring is full.
    float previous = afterLong;
    for (int i = 0; i < 19; ++i) {
        now += 0.5;
        const float next = clock.tick(now);
        EXPECT_NEAR(next - previous, rise, 2e-7f);
        previous = next;
    }
    EXPECT_NEAR(previous, CFrameClock::kMaxFrame, 1e-6f);
    now += 0.5;
    EXPECT_NEAR(clock.tick(now), CFrameClock::kMaxFrame, 1e-6f);
}

TEST(FrameClockTest, LoadDurationNeverEntersTheRing) {
    CFrameClock clock;
    // The load frame takes 5 s; restart marks its end.
    clock.restart(5.0);
    const float first = clock.tick(5.0 + 1.0 / 60.0);
    EXPECT_NEAR(first, 1.0f / 60.0f, 1e-6f);
    CFrameClock fresh;
    EXPECT_NEAR(fresh.tick(123.0), (19.0f / 60.0f) / 20.0f, 1e-6f)
        << "the first tick without restart measures from itself";
}
