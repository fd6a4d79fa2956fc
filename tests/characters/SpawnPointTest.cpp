// Spawn points: the burst timing, the end conditions (the first test always
// answers false and the test runs before the burst), and the waves they
// feed into their group.

#include "characters/SpawnPoint.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

namespace {

struct Wave {
    float interval;
    int burst;
    int endCondition;
    float timeLimit;
    int maximum;
};

CSpawnPoint* makeWave(EnemyFixture& f, int group, const Wave& w) {
    return f.manager.createSpawnPoint(group, w.interval, w.burst, Vec3(0.0f, 0.0f, -30.0f), 0.0f,
                                      {}, w.endCondition, w.timeLimit, 0, w.maximum, "", "");
}

// One update of 0.125 s fires the whole first burst of 2. The next 39 updates bring the time since
// that burst to 39 × 0.125 = 4.875 s. The 41st update brings it to 5.0 s, which meets the 5 s
// interval, so the count goes from 2 to 4.
TEST(SpawnPointTest, FirstBurstComesAtOnceAndTheNextAfterAWholeInterval) {
    EnemyFixture f;
    // End condition 9 leaves the point bursting for the whole test, as the unknown condition 7
    // does in the table below.
    CSpawnPoint* point = makeWave(f, 0, {5.0f, 2, 9, 0.0f, 0});
    // Steps exact in binary, so the interval falls on a known update.
    f.manager.update(0.125f);
    EXPECT_EQ(point->getSpawned(), 2);
    EXPECT_EQ(f.manager.getGroupAliveCount(0), 2);
    EXPECT_EQ(f.manager.findAlien(0, 1)->state, kMeleeAlarm)
        << "wave aliens enter in the same frame; with no path they go for the player at once";
    for (int i = 0; i < 39; ++i) {
        f.manager.update(0.125f);
    }
    EXPECT_EQ(point->getSpawned(), 2) << "4.875 s after the burst";
    f.manager.update(0.125f);
    EXPECT_EQ(point->getSpawned(), 4) << "the timer is compared with >=";
    EXPECT_EQ(f.manager.getGroup(0)->slots.size(), 4u) << "each alien takes the next new slot";
}

// One row of the end-condition table: the wave to build, how many updates of 1 s to run, and the
// spawn count and finished flag expected afterwards. The fault text labels the row through
// SCOPED_TRACE.
struct EndCase {
    const char* fault;
    Wave wave;
    int updates;  // of 1 s each
    int spawned;
    bool finished;
};
// Worked row: maximum 4 with bursts of 3. The first update spawns 3, but the first end test
// answers false. The second update spawns 3 more, so 6 is at least 4 and the point finishes there.
// Worked row: a time limit of 2.0 checked after two 1 s updates compares 2.0 > 2.0, so the point
// has not ended.
const EndCase kEnds[] = {
    {"maximum 4 with bursts of 3 overshoots to 6", {1.0f, 3, 0, 0.0f, 4}, 5, 6, true},
    {"the first end test answers false, even for a maximum of 0",
     {1.0f, 1, 0, 0.0f, 0},
     1,
     1,
     false},
    {"time limit 0 ends in the second update", {1.0f, 1, 2, 0.0f, 0}, 2, 1, true},
    {"time limit is compared strictly", {1.0f, 1, 2, 2.0f, 0}, 2, 2, false},
    {"burst size 0 spawns nothing but still ends", {1.0f, 0, 2, 0.5f, 0}, 3, 0, true},
    {"an unknown condition runs on", {1.0f, 1, 7, 0.0f, 0}, 4, 4, false},
    {"condition 3 holds on the first of its parts", {1.0f, 2, 3, 100.0f, 3}, 3, 4, true},
};

// Each row builds a new fixture, so no spawn point, group or clock carries over from one row to
// the next.
TEST(SpawnPointTest, EndConditionsHoldWhenTheyShould) {
    for (const EndCase& c : kEnds) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        CSpawnPoint* point = makeWave(f, 0, c.wave);
        for (int i = 0; i < c.updates; ++i) {
            f.manager.update(1.0f);
        }
        EXPECT_EQ(point->getSpawned(), c.spawned);
        EXPECT_EQ(point->isFinished(), c.finished);
    }
}

// Group 2 uses condition 1, and a 10 s interval keeps a second burst from firing during the test.
// Two updates are needed because the first one bursts, and the first end test always answers
// false.
TEST(SpawnPointTest, WipedOutGroupEndsOnlyAfterItsFirstBurst) {
    EnemyFixture f;
    CSpawnPoint* point = makeWave(f, 2, {10.0f, 2, 1, 0.0f, 0});
    EXPECT_FALSE(f.manager.isGroupOver(2)) << "a running spawn point holds the group open";
    f.manager.update(0.1f);
    ASSERT_EQ(point->getSpawned(), 2);
    f.manager.update(0.1f);
    EXPECT_FALSE(point->isFinished());

    f.manager.killGroup(2);
    EXPECT_TRUE(point->isFinished()) << "killing the group stops its spawn point";
    for (int i = 0; i < 5; ++i) {
        f.manager.update(0.1f);
    }
    EXPECT_EQ(f.manager.getGroupAliveCount(2), 0);
    EXPECT_TRUE(f.manager.isGroupOver(2));
}

// The loop runs at most 600 frames of 0.1 s and stops as soon as the point finishes. Frame 3,
// about 0.4 s in, deals 100 damage to both slots. The 2 s interval is never reached, so the count
// stays at the first burst's 2. A slot where findAlien returns null is not counted as a kill.
TEST(SpawnPointTest, WaveEndsWhenThePlayerHasKilledItAll) {
    EnemyFixture f;
    CSpawnPoint* point = makeWave(f, 0, {2.0f, 2, 1, 0.0f, 0});
    const Vec3 source(0.0f, 0.0f, 0.0f);
    int kills = 0;
    for (int frame = 0; frame < 600 && !point->isFinished(); ++frame) {
        f.manager.update(0.1f);
        if (frame == 3) {
            for (int i = 0; i < 2; ++i) {
                if (IIAAlien* alien = f.manager.findAlien(0, i)) {
                    alien->hit(100, &source);
                    ++kills;
                }
            }
        }
    }
    EXPECT_EQ(kills, 2);
    EXPECT_TRUE(point->isFinished());
    EXPECT_EQ(point->getSpawned(), 2) << "it ends before its next burst";
    EXPECT_TRUE(f.manager.isGroupOver(0));
}

// Creating the second point for group 0 clears the first point's aliens at once, before any update
// runs. The next update then fires the new point's burst of 1 into slot 0.
TEST(SpawnPointTest, NewSpawnPointReplacesTheOldOneAndItsLeftoverAliens) {
    EnemyFixture f;
    makeWave(f, 0, {1.0f, 2, 9, 0.0f, 0});
    f.manager.update(0.1f);
    ASSERT_EQ(f.manager.getLiveAlienCount(), 2);
    CSpawnPoint* second = makeWave(f, 0, {1.0f, 1, 9, 0.0f, 0});
    EXPECT_EQ(f.manager.getGroupAliveCount(0), 0);
    EXPECT_EQ(f.manager.getLiveAlienCount(), 0)
        << "aliens left in the group leave; the total must not stay too high for ever";
    f.manager.update(0.1f);
    EXPECT_EQ(second->getSpawned(), 1);
    EXPECT_NE(f.manager.findAlien(0, 0), nullptr);
}

}  // namespace
