// The coward waits for the script, runs to his goal and bursts there; hits
// make him flinch by their side and may kill him, without alerting anyone.

#include "base/MathHelpers.h"
#include "characters/AlienCobardica.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One frame at 30 frames per second; the helpers and most steps advance the manager by this much.
constexpr float kFrame = 1.0f / 30.0f;

// The goal and slot go straight to the manager, with a spawn string of four zeros. timeFactor is
// forced to 1 so his timers run exactly as the test steps them. Returns null when the manager's
// product is not a CAlienCobardica, which every caller asserts against.
CAlienCobardica* spawnCoward(EnemyFixture& f, const Vec3& goal, int group = 0, int index = 0) {
    auto* coward = dynamic_cast<CAlienCobardica*>(
        f.manager.spawnCobardica("", "", "0, 0, 0, 0", goal, group, index));
    if (coward != nullptr) {
        coward->timeFactor = 1.0f;
    }
    return coward;
}

// Counts exact matches rather than testing for presence, so an effect or sound issued twice fails
// the checks that expect one.
int count(const std::vector<std::string>& list, const std::string& what) {
    return static_cast<int>(std::count(list.begin(), list.end(), what));
}

// Runs frames until the slot is empty; the frames it took, or -1.
int framesUntilGone(EnemyFixture& f, int group, int index, int limit, float* closest = nullptr,
                    const Vec3& goal = Vec3(0.0f)) {
    // Frames are numbered from 1, so a return of 1 means the slot emptied during the first update,
    // and -1 stays free for "not within limit".
    for (int frame = 1; frame <= limit; ++frame) {
        // The distance is sampled before each update, so the last position he held before removal
        // is counted. A null closest skips the sampling.
        if (closest != nullptr) {
            if (const IIAAlien* alien = f.manager.findAlien(group, index)) {
                *closest = std::min(*closest, manhattanDistanceXZ(alien->position, goal));
            }
        }
        f.manager.update(kFrame);
        if (f.manager.findAlien(group, index) == nullptr) {
            return frame;
        }
    }
    return -1;
}

// Each goal needs a different turn from his spawn facing of +z: none, a partial turn, and nearly a
// half turn.
TEST(AlienCobardicaTest, RunsToHisGoalOnTheCueAndBurstsThere) {
    struct Row {
        const char* fault;
        Vec3 goal;
    } const rows[] = {
        {"he did not run straight ahead", Vec3(0.0f, 0.0f, 10.0f)},
        {"he did not turn toward a goal to the side", Vec3(8.0f, 0.0f, 6.0f)},
        {"he did not turn about toward a goal behind him", Vec3(-3.0f, 0.0f, -9.0f)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EnemyFixture f;
        CAlienCobardica* coward = spawnCoward(f, r.goal, 3, 1);
        ASSERT_NE(coward, nullptr);
        // 60 frames, two seconds, with no cue: he must neither leave the waiting state nor move
        // from the origin.
        for (int i = 0; i < 60; ++i) {
            f.manager.update(kFrame);
        }
        EXPECT_EQ(coward->state, kCobardicaWaiting);
        EXPECT_EQ(coward->position, Vec3(0.0f)) << "he waits for the script";

        // The cue goes by group, and he was spawned in group 3, slot 1, so only this call can
        // start him.
        f.manager.startCowards(3);
        float closest = 1e9f;
        // The limit is 30 * 20 = 600 frames, twenty seconds at kFrame. closest starts huge so that
        // the first sample always replaces it.
        const int frames = framesUntilGone(f, 3, 1, 30 * 20, &closest, r.goal);
        EXPECT_GT(frames, 0) << "he never got there";
        // closest is the smallest Manhattan distance in XZ seen before any frame, so the burst
        // must happen within half a unit of the goal.
        EXPECT_LT(closest, 0.5f) << "he burst away from his goal";
        EXPECT_EQ(count(f.effects, "moco_esx.xml"), 1);
        EXPECT_EQ(count(f.sounds, "splat"), 1);
        // The player's life must still be the fixture's 100 after the whole run.
        EXPECT_EQ(f.player.life, 100) << "a coward never attacks";
        EXPECT_TRUE(f.manager.noAliensAlive());
    }
}

// The player stands at (0, 0, 50); the coward at the origin faces +z.
TEST(AlienCobardicaTest, FlinchesByTheSideOfTheBlow) {
    struct Row {
        const char* fault;
        bool hasSource;
        Vec3 source;
        int state;
    } const rows[] = {
        {"a blow without a source", false, Vec3(0.0f), kCobardicaHitSide},
        {"a blow from where he stands", true, Vec3(0.0f, 3.0f, 0.0f), kCobardicaHitSide},
        {"a blow from the front", true, Vec3(0.5f, 0.0f, 2.0f), kCobardicaHitFront},
        {"a blow from his +x side", true, Vec3(2.0f, 0.0f, 0.0f), kCobardicaHitSide},
        {"a blow from his -x side", true, Vec3(-2.0f, 0.0f, 0.0f), kCobardicaHitOtherSide},
        {"a blow from 45 degrees counts as the front", true, Vec3(1.0f, 0.0f, 1.0f),
         kCobardicaHitFront},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EnemyFixture f;
        CAlienCobardica* coward = spawnCoward(f, Vec3(0.0f, 0.0f, 10.0f));
        ASSERT_NE(coward, nullptr);
        // One frame first takes him out of his spawn state before the blow lands.
        f.manager.update(kFrame);
        const int life = coward->life;
        // hit returns the life left, so a 5-point blow must give exactly life - 5 here.
        EXPECT_EQ(coward->hit(5, r.hasSource ? &r.source : nullptr), life - 5);
        EXPECT_EQ(coward->state, r.state);
        EXPECT_TRUE(coward->untouchable);
        EXPECT_EQ(count(f.sounds, "impacto"), 1);
        EXPECT_EQ(count(f.effects, "mocos.xml"), 1);
        EXPECT_EQ(count(f.effects, "moco_esx.xml"), 0);
    }
}

// The flinch outlasts 0.5 s and ends by 0.51 s. Its end starts the run even though the script's
// run flag was never set.
TEST(AlienCobardicaTest, AfterTheFlinchHeRunsWhetherToldOrNot) {
    EnemyFixture f;
    CAlienCobardica* coward = spawnCoward(f, Vec3(0.0f, 0.0f, 10.0f));
    ASSERT_NE(coward, nullptr);
    f.manager.update(kFrame);
    coward->hit(5, nullptr);
    f.manager.update(0.5f);
    EXPECT_EQ(coward->state, kCobardicaHitSide) << "the flinch lasts past 0.5 s";
    EXPECT_TRUE(coward->untouchable);
    f.manager.update(0.01f);
    EXPECT_EQ(coward->state, kCobardicaRunning);
    EXPECT_FALSE(coward->untouchable);
    EXPECT_FALSE(coward->run) << "the script never told him";
    for (int i = 0; i < 30; ++i) {
        f.manager.update(kFrame);
    }
    // 30 frames is one second of running toward a goal at z = 10.
    EXPECT_GT(coward->position.z, 1.0f) << "he runs to his goal";
}

// The dash flag is set before the blow so that the flinch sees it. He faces +z, so being pushed
// back means moving toward -z.
TEST(AlienCobardicaTest, TheDashPushesAFlinchingCowardBack) {
    for (bool dashing : {false, true}) {
        SCOPED_TRACE(dashing ? "dashing" : "not dashing");
        EnemyFixture f;
        CAlienCobardica* coward = spawnCoward(f, Vec3(0.0f, 0.0f, 10.0f));
        ASSERT_NE(coward, nullptr);
        f.manager.update(kFrame);
        f.player.dashWindow = dashing;
        coward->hit(5, nullptr);
        for (int i = 0; i < 10; ++i) {
            f.manager.update(kFrame);
        }
        if (dashing) {
            // At least 0.2 units back within 10 frames, while without the dash he must keep z
            // within 1e-4 of 0.
            EXPECT_LT(coward->position.z, -0.2f);
        } else {
            EXPECT_NEAR(coward->position.z, 0.0f, 1e-4f);
        }
    }
}

TEST(AlienCobardicaTest, AKillingBlowBurstsHimWithoutAlertingHisGroup) {
    EnemyFixture f;
    // A melee alien in his own group 0, 20 units off, so any alert from the death would reach it.
    CAlienMelee* mate = f.melee(0, 1, Vec3(20.0f, 0.0f, 0.0f));
    CAlienCobardica* coward = spawnCoward(f, Vec3(0.0f, 0.0f, 10.0f), 0, 0);
    ASSERT_NE(coward, nullptr);
    ASSERT_NE(mate, nullptr);
    f.manager.update(kFrame);
    const int life = coward->life;
    // A blow equal to his whole life leaves exactly 0.
    EXPECT_EQ(coward->hit(life, nullptr), 0);
    EXPECT_EQ(coward->state, kCobardicaDying);
    EXPECT_TRUE(coward->untouchable);
    EXPECT_EQ(count(f.effects, "moco_esx.xml"), 1);
    EXPECT_FALSE(mate->alerted);

    // One death only: blows on the burst and the script's kill change nothing.
    EXPECT_EQ(coward->hit(5, nullptr), 0);
    f.manager.killAlien(0, 0);
    EXPECT_EQ(count(f.effects, "moco_esx.xml"), 1);
    // The one mocos.xml counted here came from the killing blow itself. The later blow and the
    // kill added none.
    EXPECT_EQ(count(f.effects, "mocos.xml"), 1);

    // The dying wait is longer than 0.2 s and no longer than 0.3 s. Only its end clears the body
    // collision and plays the splat sound.
    f.manager.update(0.2f);
    EXPECT_EQ(coward->state, kCobardicaDying);
    f.manager.update(0.1f);
    EXPECT_EQ(coward->state, kCobardicaRemoved);
    EXPECT_EQ(coward->bodyCollision, nullptr);
    EXPECT_EQ(count(f.sounds, "splat"), 1);
    // The slot is emptied on the frame after he reaches the removed state, not in the same one.
    f.manager.update(kFrame);
    EXPECT_EQ(f.manager.findAlien(0, 0), nullptr);
    EXPECT_EQ(f.manager.getGroupAliveCount(0), 1) << "his mate stays";
}

TEST(AlienCobardicaTest, ResetAndCutscenesLeaveHimWhereHeStands) {
    EnemyFixture f;
    CAlienCobardica* coward = spawnCoward(f, Vec3(0.0f, 0.0f, 10.0f));
    ASSERT_NE(coward, nullptr);
    // Two frames after the cue he must be running, which makes a restart by reset visible.
    f.manager.startCowards(0);
    f.manager.update(kFrame);
    f.manager.update(kFrame);
    ASSERT_EQ(coward->state, kCobardicaRunning);
    coward->reset();
    EXPECT_EQ(coward->state, kCobardicaRunning) << "a coward is never started over";
    f.manager.setAlienInCutscene(0, 0, true);
    // 120 frames is four seconds. Running on, he would pass z = 1 long before that.
    for (int i = 0; i < 120; ++i) {
        f.manager.update(kFrame);
    }
    EXPECT_LT(coward->position.z, 1.0f) << "he ran on during a cutscene";
    EXPECT_EQ(coward->state, kCobardicaRunning);
}

}  // namespace
