/*
 * Checks the global seeded generator. Seed 1 gives a fixed sequence, and float, int and raw draws
 * stay within their bounds, raw ones up to kRandomMax. Every value of a small range appears, and
 * ranges with equal or reversed ends are handled. Seeding resets shared state, so each test seeds
 * first.
 */
#include "base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

TEST(RandomTest, KnownFirstOutputsFromSeedOne) {
    randomSeed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) {
        EXPECT_EQ(randomNext(), value);
    }
    randomSeed(1);
    // The same seed gives the same draws: 41 % 6 + 10 = 15, 18467 % 6 + 10 = 15 and 6334 % 6 + 10
    // = 14.
    const int dice[] = {15, 15, 14, 14, 15};  // draw % 6 + 10
    for (int value : dice) {
        EXPECT_EQ(randomInt(10, 15), value);
    }
}

TEST(RandomTest, DrawsStayInRange) {
    randomSeed(12345);
    for (int i = 0; i < 10000; ++i) {
        float f = randomFloat(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
        int n = randomInt(-3, 7);
        ASSERT_GE(n, -3);
        ASSERT_LE(n, 7);
        int raw = randomNext();
        ASSERT_GE(raw, 0);
        ASSERT_LE(raw, kRandomMax);
        // The widest range: its span does not fit in an int.
        int wide = randomInt(INT_MIN, INT_MAX);
        // A range wider than an int moves up from INT_MIN by at most one raw draw.
        ASSERT_LE(wide, INT_MIN + kRandomMax);
    }
}

TEST(RandomTest, EveryValueOfASmallRangeAppears) {
    randomSeed(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        seen.insert(randomInt(0, 5));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(RandomTest, DegenerateRangesAreSafe) {
    randomSeed(3);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(randomInt(3, 3), 3);
        // A reversed range returns its first end rather than swapping the bounds.
        EXPECT_EQ(randomInt(5, 2), 5);
        EXPECT_EQ(randomFloat(1.5f, 1.5f), 1.5f);
    }
}
