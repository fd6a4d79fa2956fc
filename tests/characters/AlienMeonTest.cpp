// Meon alternates his two idle motions on his own clock; the script's kill
// bursts him and he leaves on the following updates.

#include "characters/AlienMeon.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Spawns through the cutscene path at a fixed placement string. Setting timeFactor to 1 makes each
// update advance his clock by exactly dt. The result is null when the spawned alien is not a
// CAlienMeon, which the callers assert against.
CAlienMeon* spawnMeon(EnemyFixture& f, int group = 0, int index = 0) {
    auto* meon = dynamic_cast<CAlienMeon*>(
        f.manager.spawnMeonCutscene("", "", "meon", "2, 0, 3, 90", group, index));
    if (meon != nullptr) {
        meon->timeFactor = 1.0f;
    }
    return meon;
}

TEST(AlienMeonTest, IdleMotionsAlternateOnTheClock) {
    struct Row {
        const char* fault;
        std::vector<float> steps;  // after the first update, which starts idle A
        int state;
    };
    const Row rows[] = {
        {"idle A ended early", {3.3f}, kMeonIdleA},
        {"idle A did not end at its length (it ends at least there)",
         {CAlienMeon::kIdleATime},
         kMeonIdleB},
        {"idle A did not end past its length", {3.0f, 0.4f}, kMeonIdleB},
        {"idle B ended at its length (it must run past it)",
         {CAlienMeon::kIdleATime, CAlienMeon::kIdleBTime},
         kMeonIdleB},
        {"idle B did not lead back to idle A", {CAlienMeon::kIdleATime, 1.0f, 0.7f}, kMeonIdleA},
        {"the timer was not reset on the way back",
         {CAlienMeon::kIdleATime, 1.7f, 3.0f},
         kMeonIdleA},
        {"the second round of idle A never ended",
         {CAlienMeon::kIdleATime, 1.7f, 3.0f, 0.5f},
         kMeonIdleB},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EnemyFixture f;
        CAlienMeon* meon = spawnMeon(f);
        ASSERT_NE(meon, nullptr);
        // A zero-length update only enters idle A; it adds no time, so each row's steps are
        // measured from zero.
        f.manager.update(0.0f);
        ASSERT_EQ(meon->state, kMeonIdleA);
        for (float dt : r.steps) {
            f.manager.update(dt);
        }
        EXPECT_EQ(meon->state, r.state);
    }
}

// After 3.0 s of idle A, a 10 s update during the cutscene must leave both the state and the 3.0 s
// timer untouched. Once he is out of the cutscene, 0.4 s more reaches 3.4 s, the same total that
// ended idle A in the table.
TEST(AlienMeonTest, ACutsceneFreezesHisClock) {
    EnemyFixture f;
    CAlienMeon* meon = spawnMeon(f);
    ASSERT_NE(meon, nullptr);
    f.manager.update(0.0f);
    f.manager.update(3.0f);
    f.manager.enterCutscene();
    f.manager.update(10.0f);
    EXPECT_EQ(meon->state, kMeonIdleA);
    EXPECT_FLOAT_EQ(meon->stateTimer, 3.0f);
    f.manager.leaveCutscene();
    f.manager.update(0.4f);
    EXPECT_EQ(meon->state, kMeonIdleB);
}

// The kill acts at once: he becomes dying and bursts into one effect, but makes no sound yet. The
// first update moves him from dying to removed, turns him inactive, drops his body collision and
// plays the splat, while he is still findable and counted. Only the second update takes him out of
// group 2 and has the fixture record him as forgotten.
TEST(AlienMeonTest, KillBurstsHimAndHeLeavesOnTheNextUpdates) {
    EnemyFixture f;
    CAlienMeon* meon = spawnMeon(f, 2, 1);
    ASSERT_NE(meon, nullptr);
    f.manager.update(0.1f);
    f.manager.killAlien(2, 1);
    EXPECT_EQ(meon->state, kMeonDying);
    EXPECT_EQ(f.effects, std::vector<std::string>{"moco_esx.xml"});
    EXPECT_TRUE(f.sounds.empty());
    f.manager.killAlien(2, 1);  // a second kill changes nothing
    EXPECT_EQ(f.effects.size(), 1u);

    f.manager.update(0.0f);
    ASSERT_EQ(f.manager.findAlien(2, 1), meon) << "the dying state does not remove him itself";
    EXPECT_EQ(meon->state, kMeonRemoved);
    EXPECT_FALSE(meon->active);
    EXPECT_EQ(meon->bodyCollision, nullptr);
    EXPECT_EQ(f.sounds, std::vector<std::string>{"splat"});
    EXPECT_EQ(f.manager.getGroupAliveCount(2), 1) << "a dying alien still counts";

    f.manager.update(0.0f);
    EXPECT_EQ(f.manager.findAlien(2, 1), nullptr);
    EXPECT_EQ(f.manager.getGroupAliveCount(2), 0);
    EXPECT_TRUE(f.wasForgotten(meon));
}

// Hits of 1, exactly his life and far beyond, with a direction and without one, all return 1 and
// leave life unchanged. Afterwards he is still in idle A and touchable, and no effect or sound has
// been produced.
TEST(AlienMeonTest, HitsChangeNothing) {
    EnemyFixture f;
    CAlienMeon* meon = spawnMeon(f);
    ASSERT_NE(meon, nullptr);
    f.manager.update(0.0f);
    const int life = meon->life;
    for (int damage : {1, life, 1000}) {
        const Vec3 from = meon->position + Vec3(0.0f, 0.0f, 1.0f);
        EXPECT_EQ(meon->hit(damage, &from), 1) << "not killed, whatever the blow";
        EXPECT_EQ(meon->hit(damage, nullptr), 1);
        EXPECT_EQ(meon->life, life);
    }
    f.manager.update(0.1f);
    EXPECT_EQ(meon->state, kMeonIdleA);
    EXPECT_FALSE(meon->untouchable);
    EXPECT_TRUE(f.effects.empty());
    EXPECT_TRUE(f.sounds.empty());
}

}  // namespace
