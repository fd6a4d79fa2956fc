// The cows: the herd's route and grazing, the order of the off-scene and
// abduction tests, the boss cow, and the menu cow's selection animation.

#include "characters/Clementina.h"
#include "tests/characters/ActorFixture.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh manager whose services write into record, with default cow parameters and
// the cow state table.
class ClementinaTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.setServices(recordingActorServices(record));
        manager.setCowParams(TCowParams(), cowTable());
    }
    void run(float seconds, float dt = 0.1f) {
        // The 1e-4 slack keeps rounding from adding a step: repeated additions of 0.1f can land
        // just below the target, and without the slack one extra update would run.
        for (float t = 0.0f; t + 1e-4f < seconds; t += dt) {
            manager.update(dt);
        }
    }

    ActorRecord record;
    CActorManager manager;
};

TEST_F(ClementinaTest, HerdCowWalksItsRouteInALoopAndGrazesAtEachWaypoint) {
    manager.createCows(Vec3(0.0f), 0.0f, 0, 0, {Vec3(0.0f, 0.0f, 6.0f), Vec3(0.0f, 0.0f, 12.0f)});
    TClementina* cow = manager.getCow(0, 0);
    manager.update(0.1f);
    EXPECT_EQ(cow->state, kCowWalking);
    EXPECT_EQ(cow->getWaypointIndex(), 0);
    // The first update has already set the course for waypoint 0 and a grazing stop of at least 3
    // s.
    EXPECT_GE(cow->getGrazingTime(), 3.0f);
    std::vector<int> visited;
    // Each change from walking to grazing records the waypoint reached. Four stops of 0, 1, 0, 1
    // show that the route wraps back to its start, with 2000 frames as a bound.
    for (int f = 0; f < 2000 && visited.size() < 4; ++f) {
        const int before = cow->state;
        manager.update(0.1f);
        if (before == kCowWalking && cow->state == kCowGrazing) {
            visited.push_back(cow->getWaypointIndex());
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(ClementinaTest, OffSceneWinsOverAbductionAndEndsInRemoval) {
    struct Row {
        const char* fault;
        bool abducted;
        bool offScene;
        int next;
    };
    const Row rows[] = {
        {"abducted while walking is caught", true, false, kCowCaught},
        {"off scene while walking goes", false, true, kCowRemove},
        {"both: off scene is tested first", true, true, kCowRemove},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        manager.killAll();
        manager.createCows(Vec3(0.0f), 0.0f, 0, 0, {Vec3(0.0f, 0.0f, 30.0f)});
        TClementina* cow = manager.getCow(0, 0);
        run(0.3f);
        ASSERT_EQ(cow->state, kCowWalking);
        if (r.abducted) {
            cow->markAbducted();
        }
        if (r.offScene) {
            cow->markOffScene();
        }
        // Both marks are set before one update, which picks the next state. Removal from the slot
        // follows only on the update after.
        manager.update(0.1f);
        EXPECT_EQ(cow->state, r.next);
        manager.update(0.1f);
        EXPECT_EQ(manager.hasCow(0, 0), r.next != kCowRemove);
    }
}

TEST_F(ClementinaTest, CaughtCowIsCarriedAfterSixTenthsAndGoesWhenSentOff) {
    manager.createCows(Vec3(0.0f), 0.0f, 0, 0, {});
    TClementina* cow = manager.getCow(0, 0);
    manager.update(0.1f);
    EXPECT_EQ(cow->state, kCowStanding);
    cow->markAbducted();
    manager.update(0.1f);
    ASSERT_EQ(cow->state, kCowCaught);
    // Six 0.1 s steps after the catching update bring the caught time to 0.6 s, which is not past
    // the limit; the seventh step passes it.
    run(0.6f);
    EXPECT_EQ(cow->state, kCowCaught) << "0.6 s is not yet past";
    manager.update(0.1f);
    EXPECT_EQ(cow->state, kCowCarried);
    cow->markOffScene();
    manager.update(0.1f);
    EXPECT_EQ(cow->state, kCowRemove);
    // active drops at once, while the slot empties only on the next update.
    EXPECT_FALSE(cow->active);
    manager.update(0.1f);
    EXPECT_FALSE(manager.hasCow(0, 0));
}

TEST_F(ClementinaTest, MenuCowPlaysIntroLoopAndOutroEvenWhenDeselectedAtOnce) {
    manager.createMenuCows(Vec3(2.0f, 0.0f, 3.0f), 0.5f, 1, 0);
    auto* cow = static_cast<TClementina_menu*>(manager.getCow(1, 0));
    // The factor scales the cow's clock and lies between 0.9 and 1.1, so the real time the intro
    // takes is 0.7 s divided by it.
    const float factor = cow->getTimeFactor();
    EXPECT_GE(factor, 0.9f);
    EXPECT_LE(factor, 1.1f);
    manager.update(0.01f);
    EXPECT_EQ(cow->state, kCowStanding);
    cow->select();
    manager.update(0.01f);
    ASSERT_EQ(cow->state, kCowMenuIntro);
    // Deselecting while the intro plays still lets the intro and the loop run before the outro.
    cow->deselect();
    std::vector<int> states{cow->state};
    float realTime = 0.0f;
    float introEnd = 0.0f;
    for (int f = 0; f < 300; ++f) {
        manager.update(0.01f);
        realTime += 0.01f;
        // Only changes of state are recorded, and introEnd keeps the real time at which the intro
        // gave way.
        if (cow->state != states.back()) {
            if (states.back() == kCowMenuIntro) {
                introEnd = realTime;
            }
            states.push_back(cow->state);
        }
        EXPECT_EQ(cow->position, Vec3(2.0f, 0.0f, 3.0f)) << "pinned";
    }
    EXPECT_EQ(states, (std::vector<int>{kCowMenuIntro, kCowMenuLoop, kCowMenuOutro, kCowStanding}));
    // 0.7 s of the cow's own time.
    EXPECT_NEAR(introEnd * factor, 0.7f, 0.02f);
    // A menu cow off the scene goes to kCowMenuGone and keeps its slot, unlike a herd cow, which
    // is removed.
    cow->markOffScene();
    manager.update(0.01f);
    EXPECT_EQ(cow->state, kCowMenuGone);
    manager.update(0.01f);
    EXPECT_TRUE(manager.hasCow(1, 0)) << "a menu cow off the scene stays in its slot";
}

TEST_F(ClementinaTest, BossCowStandsUntilSentOff) {
    manager.createBossCows(Vec3(0.0f), 0.0f, 0, 0);
    TClementina* cow = manager.getCow(0, 0);
    run(1.0f);
    // With no abduction the boss cow is already carried after one second. It stays so until
    // markCowOffScene addresses it by group and index.
    EXPECT_EQ(cow->state, kCowCarried);
    manager.markCowOffScene(0, 0);
    manager.update(0.1f);
    EXPECT_EQ(cow->state, kCowRemove);
    manager.update(0.1f);
    EXPECT_FALSE(manager.hasCow(0, 0));
}

}  // namespace
