// The barrel thrower: its throw cycle, the manager's two barrel throw slots
// that limit how many throw at once, the barrel that explodes in its hands
// when it is struck holding one, and the slot it must give back however it
// leaves.

#include "characters/AlienBarriles.h"
#include "characters/EnemyManager.h"
#include "tests/characters/ThrowerFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One frame at 30 frames a second.
constexpr float kFrame = 1.0f / 30.0f;

struct BarrelFixture : ThrowerFixture {
    // A thrower far from the player (who is 50 away) with no wait between
    // throws, so its cycle runs to a fixed time.
    CAlienBarriles* thrower(int index) {
        // Each thrower is placed 3 units further along x per index, all in group 1. With no wait,
        // its cycle timings are fixed.
        auto* alien = dynamic_cast<CAlienBarriles*>(manager.spawnAlienBarriles(
            "", "", "melee", std::to_string(index * 3) + ", 0, 0, 0", 1, index));
        if (alien != nullptr) {
            alien->wait = 0.0f;
            alien->timeFactor = 1.0f;
        }
        return alien;
    }
    // Both slots can be taken again (after the cycle's cooldown).
    bool poolIsWhole() {
        manager.update(1.0f);
        const int a = manager.takeBarrelSlot();
        const int b = manager.takeBarrelSlot();
        const bool whole = a != -1 && b != -1;
        manager.releaseBarrelSlot(a);
        manager.releaseBarrelSlot(b);
        manager.update(1.0f);
        return whole;
    }
};

TEST(AlienBarrilesTest, ThirdThrowerWaitsUntilTheOthersHaveThrown) {
    BarrelFixture f;
    CAlienBarriles* a = f.thrower(0);
    CAlienBarriles* b = f.thrower(1);
    CAlienBarriles* c = f.thrower(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->typeId, kAlienBarriles);

    // Start, 0.7 s holding, the wait, then ready: the first two take the slots.
    f.run(0.85f);
    EXPECT_EQ(a->state, kBarrilesThrow);
    EXPECT_EQ(b->state, kBarrilesThrow);
    EXPECT_EQ(c->state, kBarrilesReady) << "no barrel slot left for the third";
    EXPECT_EQ(c->throwSlot, -1);

    // The barrels leave after 11 frames of the throw, one per thrower, as
    // the variant of its slot index.
    f.run(0.4f);
    EXPECT_EQ(f.barrels, (std::vector<int>{0, 1}));
    EXPECT_TRUE(a->barrelAway);
    EXPECT_EQ(c->state, kBarrilesReady);

    // The throws end, the slots come back, the cooldown runs: the third throws.
    f.run(1.2f);
    EXPECT_EQ(c->state, kBarrilesThrow);
    f.run(0.5f);
    ASSERT_GE(f.barrels.size(), 3u);
    EXPECT_EQ(f.barrels[2], 2);
}

struct StruckCase {
    const char* fault;
    int state;
    bool barrelAway;
    bool explodes;
};
// It explodes only while the barrel is in its hands: while holding, or in the throw before the
// barrel leaves.
const StruckCase kStruck[] = {
    {"holding the barrel before the throw", kBarrilesHold, false, true},
    {"in the throw before the barrel has left", kBarrilesThrow, false, true},
    {"in the throw after the barrel has left", kBarrilesThrow, true, false},
    {"waiting empty-handed", kBarrilesWait, false, false},
    {"ready to throw, no barrel yet", kBarrilesReady, false, false},
    {"recovering after the throw", kBarrilesRecover, false, false},
};

TEST(AlienBarrilesTest, StruckHoldingABarrelItExplodesElseItOnlyReacts) {
    for (const StruckCase& c : kStruck) {
        SCOPED_TRACE(c.fault);
        BarrelFixture f;
        CAlienBarriles* alien = f.thrower(0);
        ASSERT_NE(alien, nullptr);
        // The explosion is expected one unit above this spot.
        alien->position = Vec3(4.0f, 0.0f, 2.0f);
        alien->state = c.state;
        alien->barrelAway = c.barrelAway;
        if (c.state == kBarrilesThrow) {
            // Only throwing states hold a slot, so the test takes one to check that the hit
            // returns it.
            alien->throwSlot = f.manager.takeBarrelSlot();
        }
        // A one-point hit leaves 24 life when it only reacts, and 0 when the barrel goes off.
        const int life = alien->hit(1, nullptr);
        EXPECT_EQ(alien->throwSlot, -1) << "a hit gives the throw slot back";
        EXPECT_TRUE(alien->untouchable);
        if (c.explodes) {
            EXPECT_EQ(life, 0);
            EXPECT_EQ(alien->state, kMeleeDying);
            ASSERT_EQ(f.explosions.size(), 1u);
            EXPECT_EQ(f.explosions[0].name, "barril");
            EXPECT_EQ(f.explosions[0].position, Vec3(4.0f, 1.0f, 2.0f));
            EXPECT_EQ(f.explosions[0].kind, 2);
            EXPECT_EQ(f.explosions[0].radius, 2);
            EXPECT_EQ(f.explosions[0].damage, 20);
        } else {
            EXPECT_EQ(life, 24);
            EXPECT_TRUE(alien->state == kMeleeHitSide || alien->state == kMeleeHitOtherSide ||
                        alien->state == kMeleeHitFront)
                << alien->state;
            EXPECT_TRUE(f.explosions.empty());
        }
        // In every case the hit must leave both slots free.
        EXPECT_TRUE(f.poolIsWhole());
    }
}

TEST(AlienBarrilesTest, RemovedInTheMiddleOfAThrowItGivesItsSlotBack) {
    BarrelFixture f;
    CAlienBarriles* a = f.thrower(0);
    f.thrower(1);
    f.run(0.85f);
    ASSERT_EQ(a->state, kBarrilesThrow);
    // Group 1's throwers at index 0 and 1 are destroyed while index 0 holds a slot.
    f.manager.destroyAlien(1, 0);
    f.manager.destroyAlien(1, 1);
    EXPECT_TRUE(f.poolIsWhole()) << "a slot kept by a deleted thrower would block the pool";
}

TEST(AlienBarrilesTest, KnockedUpInTheMiddleOfAThrowItGivesItsSlotBack) {
    BarrelFixture f;
    CAlienBarriles* a = f.thrower(0);
    f.run(0.85f);
    ASSERT_EQ(a->state, kBarrilesThrow);
    // One point of damage mid-throw knocks it up, and the slot has to come back at once.
    a->receiveDamage(1);
    EXPECT_EQ(a->state, kMeleeKnockedUp);
    EXPECT_EQ(a->throwSlot, -1);
    EXPECT_TRUE(f.poolIsWhole()) << "the throw it held the slot for never ends";
}

TEST(AlienBarrilesTest, ReadyThrowerAnswersAnAlertOrThePlayerInsteadOfThrowing) {
    struct Row {
        const char* fault;
        bool alerted;
        Vec3 player;
        int expected;
    };
    // The distances match the cheerleader's senses: heard at 2 behind and seen at 8 ahead, but
    // unnoticed at 50.
    const Row rows[] = {
        {"group alert", true, Vec3(0.0f, 0.0f, 50.0f), kMeleeAlarm},
        {"hears the player", false, Vec3(0.0f, 0.0f, -2.0f), kMeleeRaiseAlarm},
        {"sees the player ahead", false, Vec3(0.0f, 0.0f, 8.0f), kMeleeRaiseAlarm},
        {"nothing noticed", false, Vec3(0.0f, 0.0f, 50.0f), kBarrilesThrow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        BarrelFixture f;
        CAlienBarriles* alien = f.thrower(0);
        f.movePlayer(row.player);
        // The first frame starts the hold. The state is then forced to ready, so the next frame
        // decides between throwing and answering.
        f.manager.update(kFrame);  // start: holding
        ASSERT_EQ(alien->state, kBarrilesHold);
        if (row.alerted) {
            alien->setAlerted();
        }
        alien->state = kBarrilesReady;
        f.manager.update(kFrame);
        EXPECT_EQ(alien->state, row.expected);
    }
}

TEST(AlienBarrilesTest, AlertWhileHoldingWaitsForTheReadyState) {
    BarrelFixture f;
    CAlienBarriles* alien = f.thrower(0);
    f.manager.update(kFrame);
    // The group alert arrives while it is holding. It keeps the barrel for the rest of the hold,
    // then answers the alert instead of throwing, so no barrel is ever sent.
    f.manager.alertGroup(1);
    f.run(0.5f);
    EXPECT_EQ(alien->state, kBarrilesHold) << "the barrel is held through the alert";
    f.run(0.35f);
    EXPECT_TRUE(alien->state == kMeleeAlarm || alien->state == kMeleeChase) << alien->state;
    EXPECT_TRUE(f.barrels.empty());
}

TEST(AlienBarrilesTest, CalmedInTheMiddleOfAThrowItGivesItsSlotBack) {
    BarrelFixture f;
    CAlienBarriles* a = f.thrower(0);
    f.run(0.85f);
    ASSERT_EQ(a->state, kBarrilesThrow);
    ASSERT_NE(a->throwSlot, -1);
    // Calming the group makes it idle at once, and the slot it held is given back on the next
    // update.
    f.manager.calmGroup(1);
    ASSERT_EQ(a->state, kMeleeIdle);
    f.manager.update(kFrame);
    EXPECT_EQ(a->throwSlot, -1);
    EXPECT_TRUE(f.poolIsWhole()) << "a calmed thrower never gets back to its throw";
}

}  // namespace
