/*
 * Checks a pool of attack slots that hands out indices with take, gets them back with release, and
 * is held shut by block and reopened by reset. take gives indices from 0 upward and returns -1
 * when nothing can be given. getFree counts the slots released in the current cycle. A released
 * slot becomes available again only after every slot of the cycle is back and update has then
 * stepped through the cooldown.
 */
#include "characters/AttackSlots.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Each case pairs a requested size and cooldown with what the pool must report. A count of 0 or
// -2, with a non-positive cooldown, falls back to 3 slots and 0.5 s. A single slot with 2 s is
// kept as asked.
TEST(AttackSlotsTest, UnusableSizesFallBackToThreeSlotsAndHalfASecond) {
    struct Case {
        int count;
        float cooldown;
        int wantCount;
        float wantCooldown;
    } const kCases[] = {
        {0, 0.0f, 3, 0.5f},
        {-2, -1.0f, 3, 0.5f},
        {1, 2.0f, 1, 2.0f},
    };
    for (const Case& c : kCases) {
        // Inside the loop every failure points at the same source line, so the trace names the
        // case that failed.
        SCOPED_TRACE(std::to_string(c.count) + " slots, " + std::to_string(c.cooldown) + " s");
        CAttackSlots slots(c.count, c.cooldown);
        EXPECT_EQ(slots.getCount(), c.wantCount);
        EXPECT_EQ(slots.getFree(), c.wantCount);
        EXPECT_FLOAT_EQ(slots.getCooldown(), c.wantCooldown);
        // Collecting into a set turns a slot handed out twice into a size shortfall. The smallest
        // index taken must be 0.
        std::set<int> taken;
        for (int i = 0; i < c.wantCount; ++i) {
            taken.insert(slots.take());
        }
        EXPECT_EQ(taken.size(), size_t(c.wantCount)) << "a slot was handed out twice";
        EXPECT_EQ(*taken.begin(), 0);
        // Once all wantCount slots are out, the pool must refuse with -1 rather than grow.
        EXPECT_EQ(slots.take(), -1) << "full pool";
    }
}

// A released slot stays used until every slot of the cycle is back and the
// cooldown has passed: three attackers cannot be followed at once by a fourth.
TEST(AttackSlotsTest, ReleasedSlotWaitsForTheWholeCycleAndTheCooldown) {
    CAttackSlots slots(3, 0.5f);
    const int a = slots.take(), b = slots.take(), c = slots.take();
    slots.release(b);
    EXPECT_EQ(slots.getFree(), 1);
    EXPECT_EQ(slots.take(), -1) << "released slot given out again in the same cycle";
    // Ten seconds of update while a and c are still out must not open the pool, because the
    // cooldown only starts once the cycle is complete.
    slots.update(10.0f);
    EXPECT_EQ(slots.take(), -1) << "cooldown ran before the cycle ended";
    slots.release(a);
    slots.release(c);
    EXPECT_EQ(slots.getFree(), 3);
    // With all three slots back, getFree reads 3, yet take fails until update has covered the 0.5
    // s cooldown.
    EXPECT_EQ(slots.take(), -1) << "taken before the cooldown started";
    slots.update(0.3f);
    EXPECT_EQ(slots.take(), -1) << "taken during the cooldown";
    // 0.3 + 0.3 = 0.6 s passes the 0.5 s cooldown, so the new cycle hands out indices again from
    // 0.
    slots.update(0.3f);
    EXPECT_EQ(slots.take(), 0);
    EXPECT_EQ(slots.take(), 1);
}

TEST(AttackSlotsTest, ReleaseOfASlotNotHeldChangesNothing) {
    for (int bad : {-1, 3, 99, 1}) {
        SCOPED_TRACE(bad);
        CAttackSlots slots(3, 0.5f);
        ASSERT_EQ(slots.take(), 0);
        slots.release(bad);  // 1 is inside the pool but was never taken
        EXPECT_EQ(slots.getFree(), 2);
        EXPECT_EQ(slots.take(), 1) << "the pool's cycle was disturbed";
    }
    CAttackSlots twice(2, 0.5f);
    const int s = twice.take();
    twice.take();
    twice.release(s);
    twice.release(s);
    EXPECT_EQ(twice.getFree(), 1) << "a double release counted twice";
}

TEST(AttackSlotsTest, BlockHoldsEverySlotUntilAResetAndItsCooldown) {
    CAttackSlots slots(2, 0.5f);
    const int held = slots.take();
    slots.block();
    EXPECT_EQ(slots.getFree(), 0);
    EXPECT_EQ(slots.take(), -1);
    slots.update(5.0f);
    EXPECT_EQ(slots.take(), -1) << "a block ended without a reset";
    slots.reset();
    EXPECT_EQ(slots.getFree(), 2);
    EXPECT_EQ(slots.take(), -1) << "a reset frees the slots only after a cooldown";
    slots.update(0.6f);
    // The attacker that held a slot through the block gives it back late:
    // the new cycle must not count it.
    slots.release(held);
    EXPECT_EQ(slots.getFree(), 2);
    EXPECT_EQ(slots.take(), 0);
    EXPECT_EQ(slots.take(), 1);
    EXPECT_EQ(slots.take(), -1);
}

}  // namespace
