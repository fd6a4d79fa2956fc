// The dynamite alien: the draw that picks the dynamite, its decision
// measured in 3D, the run-off / throw / flee sequence with the player's
// attack slot it holds throughout, and its hit reactions inside that
// sequence.

#include "characters/AlienDinamitero.h"
#include "characters/EnemyManager.h"
#include "characters/Tnt.h"
#include "tests/characters/ThrowerFixture.h"
#include "world/Entity.h"
#include "world/Tracker.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

namespace {

// One frame at 30 frames per second.
constexpr float kFrame = 1.0f / 30.0f;

struct DynamiteFixture : ThrowerFixture {
    CAlienDinamitero* alien(const Vec3& at = Vec3(0.0f)) {
        // The position is written into the spawn string with std::to_string, so Vec3(0) becomes
        // "0.000000, 0.000000, 0.000000, 0". The alien always goes in group 4, slot 0, which the
        // later destroyAlien and calmGroup calls rely on.
        auto* a = dynamic_cast<CAlienDinamitero*>(
            manager.spawnAlienDinamitero("", "", "melee",
                                         std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                                             std::to_string(at.z) + ", 0",
                                         4, 0));
        if (a != nullptr) {
            a->timeFactor = 1.0f;
        }
        return a;
    }
    // The player's pool gives all its slots again (after its cooldown).
    bool playerPoolIsWhole() {
        // A one-second update lets the pool's cooldown run out, so a slot given back only just now
        // counts as free.
        player.attackSlots->update(1.0f);
        return player.attackSlots->getFree() == player.attackSlots->getCount();
    }
};

TEST(AlienDinamiteroTest, DynamiteDrawIsEvenFirstThenCertain) {
    DynamiteFixture f;
    CAlienDinamitero* a = f.alien();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->typeId, kAlienDinamitero);
    struct Row {
        int attacksMade;
        bool canFail;
    };
    // Two or more earlier attacks (reachable after a knock-up) stay certain:
    // the draw's range would be empty or upside down.
    const Row rows[] = {{0, true}, {1, false}, {2, false}, {5, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attacksMade);
        a->attacksMade = row.attacksMade;
        int yes = 0;
        // With 400 draws, the bounds 120 and 280 accept anything from 30 % to 70 %, wide enough
        // around an even draw that chance alone rarely fails it.
        for (int i = 0; i < 400; ++i) {
            yes += a->drawDynamite() ? 1 : 0;
        }
        if (row.canFail) {
            EXPECT_GT(yes, 120);
            EXPECT_LT(yes, 280);
        } else {
            EXPECT_EQ(yes, 400);
        }
    }
}

TEST(AlienDinamiteroTest, DecisionMeasuresInThreeDimensions) {
    struct Row {
        const char* fault;
        Vec3 player;
        bool attacks;
    };
    // "melee": reach 2.5, nearest attack 0.75, farthest fight 4.5, always attacks.
    const Row rows[] = {
        {"in reach on the ground", Vec3(0.0f, 0.0f, 1.5f), true},
        {"in reach across the ground but high above", Vec3(0.0f, 2.0f, 1.5f), false},
    };
    // The two rows differ only in height. A distance taken in the plane alone would give 1.5 both
    // times, inside the 2.5 reach, and both would attack.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        DynamiteFixture f;
        CAlienDinamitero* a = f.alien();
        f.movePlayer(row.player);
        a->attacksMade = 1;  // the dynamite is certain
        a->state = kMeleeDecide;
        f.manager.update(kFrame);
        EXPECT_EQ(a->state == kDinamiteroRunOff, row.attacks) << a->state;
        EXPECT_EQ(a->dynamiteChosen, row.attacks);
        // A chosen attack counts itself, raising attacksMade from 1 to 2, and takes a slot from
        // the player's pool. A declined one changes neither.
        EXPECT_EQ(a->attacksMade, row.attacks ? 2 : 1);
        EXPECT_EQ(a->attackSlot != -1, row.attacks);
    }
}

TEST(AlienDinamiteroTest, RunsOffThrowsAtThePlayerThenFleesAndGivesTheSlotBack) {
    DynamiteFixture f;
    CAlienDinamitero* a = f.alien();
    f.movePlayer(Vec3(0.0f, 0.0f, 1.5f));
    a->attacksMade = 1;
    a->state = kMeleeDecide;
    f.manager.update(kFrame);
    ASSERT_EQ(a->state, kDinamiteroRunOff);
    // f.run is given seconds: after 1.9 s it is still running off, and 0.2 s later it is throwing,
    // so the run-off ends between 1.9 s and 2.1 s.
    f.run(1.9f);
    EXPECT_EQ(a->state, kDinamiteroRunOff);
    // Squared distance from the origin in XZ, so more than one unit away.
    EXPECT_GT(a->position.z * a->position.z + a->position.x * a->position.x, 1.0f) << "it ran off";
    f.run(0.2f);
    ASSERT_EQ(a->state, kDinamiteroThrow);
    // No stick is live when the throw starts. One is live within 0.4 s, and it is the only one.
    EXPECT_EQ(f.manager.getLiveTntCount(), 0);
    f.run(0.4f);
    ASSERT_EQ(f.manager.getLiveTntCount(), 1);
    EXPECT_TRUE(a->dynamiteThrown);
    EXPECT_NE(a->attackSlot, -1) << "held until the throw ends";
    // The throw is over within 0.9 s, and its end both starts the flight and returns the slot.
    f.run(0.5f);
    EXPECT_EQ(a->state, kMeleeFlee);
    EXPECT_EQ(a->attackSlot, -1);
    EXPECT_TRUE(f.playerPoolIsWhole());
    // Waits up to 120 frames, four seconds, for the stick to burst. The blast must be within 0.3
    // of where the player stood when it decided.
    for (int i = 0; i < 120 && f.explosions.empty(); ++i) {
        f.manager.update(kFrame);
    }
    ASSERT_FALSE(f.explosions.empty());
    const Vec3 blast = f.explosions[0].position;
    EXPECT_NEAR(blast.x, 0.0f, 0.3f);
    EXPECT_NEAR(blast.z, 1.5f, 0.3f) << "the stick lands where the player stood";
}

// The stick it carries is in the hand when the throw starts, even when a
// throw before left the hand empty, and hidden as it leaves.
TEST(AlienDinamiteroTest, TheStickInTheHandGoesWithTheThrowAndComesBackForTheNext) {
    // The scoped services and the tracker manager are declared before the inner block, so the
    // fixture and its alien are destroyed before them.
    CTrackerManager trackers;
    TWorldServices services;
    services.trackers = &trackers;
    TScopedWorldServices scope(services);
    {
        DynamiteFixture f;
        CAlienDinamitero* a = f.alien();
        ASSERT_NE(a, nullptr);
        // The entity is owned by the tracker once moved in. The raw pointer is kept only to read
        // its active flag.
        auto item = std::make_unique<TEntity>();
        TEntity* stick = item.get();
        a->meshTrackers.push_back(trackers.addTracker(
            std::make_unique<TTrackerMesh>(a, std::move(item), Matrix(1.0f))));
        stick->deactivate();  // as a throw before this one left it
        f.movePlayer(Vec3(0.0f, 0.0f, 1.5f));
        a->attacksMade = 1;
        a->state = kMeleeDecide;
        f.manager.update(kFrame);
        ASSERT_EQ(a->state, kDinamiteroRunOff);
        f.run(2.1f);
        ASSERT_EQ(a->state, kDinamiteroThrow);
        EXPECT_TRUE(stick->active) << "no stick in the hand before the throw";
        f.run(0.4f);
        ASSERT_TRUE(a->dynamiteThrown);
        EXPECT_FALSE(stick->active) << "the stick stays in the hand after it left";
        // Live sticks are cleared as well as the aliens before the block ends.
        f.manager.purgeTnts();
        f.manager.destroyAll();  // before the trackers go
    }
}

TEST(AlienDinamiteroTest, HitReactionLeadsBackIntoTheDynamiteSequence) {
    struct Row {
        const char* fault;
        bool chosen;
        bool thrown;
        int after;
    };
    const Row rows[] = {
        {"dynamite chosen, not yet thrown: runs off again", true, false, kDinamiteroRunOff},
        {"dynamite thrown: flees and bursts", true, true, kMeleeFlee},
        {"no dynamite: steps back as a melee alien", false, false, kMeleeStepBack},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        DynamiteFixture f;
        CAlienDinamitero* a = f.alien();
        // One frame first, then the sequence flags are forced directly, so each row reacts to the
        // same hit from the same state.
        f.manager.update(kFrame);
        a->state = kDinamiteroRunOff;
        a->dynamiteChosen = row.chosen;
        a->dynamiteThrown = row.thrown;
        a->hit(1, nullptr);
        // The check assumes the hit reactions lie between kMeleeHitSide and kMeleeHitFront. Any of
        // them passes, since the blow has no source.
        EXPECT_TRUE(a->state >= kMeleeHitSide && a->state <= kMeleeHitFront) << a->state;
        // The reaction lasts past 0.45 s and ends by 0.55 s. Then the flags decide: back to
        // running off, fleeing, or the melee step back.
        f.run(0.45f);
        EXPECT_TRUE(a->state >= kMeleeHitSide && a->state <= kMeleeHitFront) << a->state;
        f.run(0.1f);
        EXPECT_EQ(a->state, row.after);
        EXPECT_FALSE(a->untouchable);
    }
}

TEST(AlienDinamiteroTest, RemovedWhileRunningOffItGivesThePlayersSlotBack) {
    DynamiteFixture f;
    CAlienDinamitero* a = f.alien();
    f.movePlayer(Vec3(0.0f, 0.0f, 1.5f));
    a->attacksMade = 1;
    a->state = kMeleeDecide;
    f.manager.update(kFrame);
    ASSERT_EQ(a->state, kDinamiteroRunOff);
    // Running off already holds a slot, so the pool is not whole before the removal.
    ASSERT_FALSE(f.playerPoolIsWhole());
    f.manager.destroyAlien(4, 0);
    EXPECT_TRUE(f.playerPoolIsWhole()) << "a lost slot would stop every alien attacking";
}

TEST(AlienDinamiteroTest, SequenceCutShortGivesItsSlotBackBeforeTheNextDecision) {
    struct Row {
        const char* fault;
        bool knockUp;  // else the group is calmed
    };
    const Row rows[] = {{"knocked up while running off", true},
                        {"calmed while running off", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        DynamiteFixture f;
        CAlienDinamitero* a = f.alien();
        f.movePlayer(Vec3(0.0f, 0.0f, 1.5f));
        a->attacksMade = 1;
        a->state = kMeleeDecide;
        f.manager.update(kFrame);
        ASSERT_EQ(a->state, kDinamiteroRunOff);
        ASSERT_NE(a->attackSlot, -1);
        // Either interruption cuts the sequence short while the slot is held. The rows check that
        // the slot survives neither the interruption nor the new decision after it.
        if (row.knockUp) {
            a->receiveDamage(1);
        } else {
            f.manager.calmGroup(4);
        }
        // Back on its feet (or alarmed again) it decides anew, still within
        // reach, and takes a slot for its next attack.
        f.run(3.0f);
        // Removing the alien gives back whatever it holds after the new decision.
        f.manager.destroyAlien(4, 0);
        EXPECT_TRUE(f.playerPoolIsWhole()) << "a lost slot would stop every alien attacking";
    }
}

}  // namespace
