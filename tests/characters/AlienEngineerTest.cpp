// The engineer frame by frame with a fixed clock: his two work motions, the
// player he ignores while he works, the group alert that ends the work, the
// saucer take-off, and the melee fight and death he falls back on.

#include "characters/AlienEngineer.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The test type "melee" gives duracion_total 25 frames: the second motion
// lasts 0.8333 s.
constexpr float kSecondMotion = 25.0f / 30.0f;

// timeFactor is fixed at 1, so every timer below moves by exactly the dt passed in.
CAlienEngineer* engineer(EnemyFixture& f, int group, int index) {
    auto* alien = dynamic_cast<CAlienEngineer*>(
        f.manager.spawnAlienEngineer("", "", "melee", Vec3(0.0f), 0.0f, group, index));
    if (alien != nullptr) {
        alien->timeFactor = 1.0f;  // the test's clock is the alien's
    }
    return alien;
}

TEST(AlienEngineerTest, StartsWorkingAndAlternatesHisTwoMotions) {
    EnemyFixture f;
    ASSERT_TRUE(f.loaded);
    CAlienEngineer* alien = engineer(f, 0, 0);
    ASSERT_NE(alien, nullptr);
    EXPECT_EQ(alien->typeId, kAlienEngineer);
    EXPECT_FALSE(alien->alerted);
    // One update of 0.01 s takes him from the spawn state into the first work motion.
    alien->update(0.01f);
    EXPECT_EQ(alien->state, kEngineerWorking);

    // Over many rounds the first motion lasts 0.5 .. 1.5 s and the second
    // exactly its duration; he never leaves the pair on his own.
    constexpr float dt = 0.01f;
    float inState = 0.0f;
    int lastState = alien->state;
    float shortestFirst = 10.0f, longestFirst = 0.0f;
    // 3000 steps of 0.01 s is 30 s, enough rounds for the random first motion to show both ends of
    // its range.
    for (int frame = 0; frame < 3000; ++frame) {
        alien->update(dt);
        inState += dt;
        // inState includes the step on which the state changed, so each measured length can run up
        // to one dt over the true one.
        if (alien->state != lastState) {
            ASSERT_TRUE(alien->state == kEngineerWorking || alien->state == kEngineerWorkingAgain)
                << "left the work for state " << alien->state;
            if (lastState == kEngineerWorking) {
                shortestFirst = std::min(shortestFirst, inState);
                longestFirst = std::max(longestFirst, inState);
            } else {
                // A tolerance of 0.02, two steps, covers the overrun.
                EXPECT_NEAR(inState, kSecondMotion, 0.02f);
            }
            lastState = alien->state;
            inState = 0.0f;
        }
    }
    EXPECT_GT(shortestFirst, CAlienEngineer::kWorkMin);
    // The upper bound gets the same two-step allowance, while the lower bound is strict.
    EXPECT_LT(longestFirst, CAlienEngineer::kWorkMax + 0.02f);
}

// One case: a starting state and its timer, the alert fields, where the player stands, one update
// of dt, and the state expected after it.
struct EngineerStep {
    const char* fault;
    int state;
    float timer;
    bool alerted;
    float alertTimer;
    float alertDelay;
    bool playerInFront;  // 2 units ahead: seen and heard
    float dt;
    int expected;
};
const EngineerStep kSteps[] = {
    {"the first motion never ends before half a second", kEngineerWorking, 0.0f, false, 0, 1, false,
     0.49f, kEngineerWorking},
    {"the first motion always ends after 1.5 s", kEngineerWorking, 1.49f, false, 0, 1, false, 0.02f,
     kEngineerWorkingAgain},
    {"the second motion lasts its duration", kEngineerWorkingAgain, kSecondMotion - 0.05f, false, 0,
     1, false, 0.03f, kEngineerWorkingAgain},
    {"the second motion then gives way to the first", kEngineerWorkingAgain, kSecondMotion - 0.01f,
     false, 0, 1, false, 0.02f, kEngineerWorking},
    {"at work he neither sees nor hears the player", kEngineerWorking, 0.0f, false, 0, 1, true,
     0.1f, kEngineerWorking},
    {"nor in the second motion", kEngineerWorkingAgain, 0.0f, false, 0, 1, true, 0.1f,
     kEngineerWorkingAgain},
    {"an alerted engineer works on until the delay", kEngineerWorking, 0.0f, true, 0.1f, 0.5f,
     false, 0.1f, kEngineerWorking},
    {"the alert delay reached gives the alarm", kEngineerWorking, 0.0f, true, 0.45f, 0.5f, false,
     0.1f, kMeleeAlarm},
    {"the delay counts in the second motion too", kEngineerWorkingAgain, 0.0f, true, 0.45f, 0.5f,
     false, 0.1f, kMeleeAlarm},
    {"an alarm in the frame the first motion ends gives way to the second", kEngineerWorking, 1.6f,
     true, 0.45f, 0.5f, false, 0.1f, kEngineerWorkingAgain},
    {"the take-off lasts half a second", kEngineerTakeOff, 0.45f, false, 0, 1, false, 0.04f,
     kEngineerTakeOff},
    {"after the take-off he idles", kEngineerTakeOff, 0.48f, false, 0, 1, false, 0.04f, kMeleeIdle},
    {"the take-off ignores the alert", kEngineerTakeOff, 0.0f, true, 0.9f, 0.5f, false, 0.1f,
     kEngineerTakeOff},
    {"waiting, he ignores the player", kEngineerWaiting, 0.0f, false, 0, 1, true, 0.1f,
     kEngineerWaiting},
    {"waiting, the alert still reaches him", kEngineerWaiting, 0.0f, true, 0.45f, 0.5f, false, 0.1f,
     kMeleeAlarm},
};

TEST(AlienEngineerTest, StateStepsFollowTheirTimersAndTheAlert) {
    for (const EngineerStep& c : kSteps) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        CAlienEngineer* alien = engineer(f, 0, 0);
        ASSERT_NE(alien, nullptr);
        // Either two units ahead of him, facing back at him, or 50 units off so that he cannot
        // notice the player.
        f.movePlayer(c.playerInFront ? Vec3(0.0f, 0.0f, 2.0f) : Vec3(0.0f, 0.0f, 50.0f), kPi);
        alien->state = c.state;
        alien->stateTimer = c.timer;
        alien->alerted = c.alerted;
        alien->alertTimer = c.alertTimer;
        alien->alertDelay = c.alertDelay;
        alien->update(c.dt);
        EXPECT_EQ(alien->state, c.expected);
        // Only a changed state must restart the timer. When the state is kept, the timer simply
        // goes on.
        if (c.expected != c.state) {
            EXPECT_FLOAT_EQ(alien->stateTimer, 0.0f) << "a state change restarts the timer";
        }
    }
}

TEST(AlienEngineerTest, AlarmOverriddenBySecondMotionComesTheNextFrame) {
    EnemyFixture f;
    CAlienEngineer* alien = engineer(f, 0, 0);
    alien->state = kEngineerWorking;
    alien->stateTimer = 1.6f;
    // Uses setAlerted, not the plain field, so the alert is raised as the game raises it before
    // the timers are overwritten.
    alien->setAlerted();
    alien->alertTimer = 0.45f;
    alien->alertDelay = 0.5f;
    alien->update(0.1f);
    ASSERT_EQ(alien->state, kEngineerWorkingAgain);
    // The alert that lost to the second motion is kept, and the next short frame turns it into the
    // alarm.
    alien->update(0.01f);
    EXPECT_EQ(alien->state, kMeleeAlarm);
}

TEST(AlienEngineerTest, HitEndsTheWorkThroughTheGroupAlertAndKillsLikeAMeleeAlien) {
    EnemyFixture f;
    CAlienEngineer* alien = engineer(f, 0, 0);
    CAlienEngineer* mate = engineer(f, 0, 1);
    alien->update(0.01f);
    mate->update(0.01f);
    const Vec3 front(0.0f, 0.0f, 1.0f);
    // The blow comes from one unit straight ahead of an engineer at the origin facing +z, which
    // gives the front reaction.
    alien->hit(1, &front);
    EXPECT_EQ(alien->state, kMeleeHitFront);
    EXPECT_TRUE(mate->alerted) << "a hit alerts the group";
    // Up to 40 frames, about 1.33 s, for the mate's alert delay to run out.
    for (int i = 0; i < 40 && mate->state != kMeleeAlarm; ++i) {
        mate->update(1.0f / 30.0f);
    }
    EXPECT_EQ(mate->state, kMeleeAlarm) << "the alert delay is at most one second";

    EXPECT_LE(alien->hit(100, &front), 0);
    EXPECT_EQ(alien->state, kMeleeDying);
    for (int i = 0; i < 30 && f.manager.findAlien(0, 0) != nullptr; ++i) {
        f.manager.update(1.0f / 30.0f);
    }
    EXPECT_EQ(f.manager.findAlien(0, 0), nullptr);
    // Only the hit engineer is removed. The mate in slot 1 stays alive in group 0.
    EXPECT_EQ(f.manager.getGroupAliveCount(0), 1);
    EXPECT_NE(std::find(f.sounds.begin(), f.sounds.end(), "splat"), f.sounds.end());
}

struct TakeOffCase {
    const char* fault;
    int group, index;
    bool dying;
    int expectedState;  // of the engineer in (0, 0)
    bool puff;
};
const TakeOffCase kTakeOffs[] = {
    {"the engineer in the slot takes off with a puff", 0, 0, false, kEngineerTakeOff, true},
    {"a melee alien in the slot is left alone", 0, 1, false, kEngineerWorking, false},
    {"an empty slot does nothing", 0, 5, false, kEngineerWorking, false},
    {"a group that does not exist does nothing", 4, 0, false, kEngineerWorking, false},
    {"a negative slot does nothing", 0, -1, false, kEngineerWorking, false},
    {"a dying engineer keeps dying", 0, 0, true, kMeleeDying, false},
};

TEST(AlienEngineerTest, TakeOffReachesOnlyALiveEngineer) {
    for (const TakeOffCase& c : kTakeOffs) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        CAlienEngineer* alien = engineer(f, 0, 0);
        // A melee alien in slot 1 of the same group, so that one row can aim the take-off at a
        // non-engineer.
        CAlienMelee* melee = f.melee(0, 1);
        alien->update(0.01f);
        melee->update(0.01f);
        if (c.dying) {
            f.manager.killAlien(0, 0);
        }
        // The effects are cleared after any kill, so the count that follows holds only what the
        // take-off made.
        f.effects.clear();
        // The timer is set to a nonzero value so that a restart to 0 by the take-off shows.
        alien->stateTimer = 0.3f;
        f.manager.takeOffEngineerUfo(c.group, c.index);
        EXPECT_EQ(alien->state, c.expectedState);
        // In every row the melee alien stays idle: the take-off touches no other alien.
        EXPECT_EQ(melee->state, kMeleeIdle);
        EXPECT_EQ(std::count(f.effects.begin(), f.effects.end(), "mocos.xml"), c.puff ? 1 : 0);
        if (c.puff) {
            EXPECT_FLOAT_EQ(alien->stateTimer, 0.0f);
        }
    }
}

// The take-off cuts the hit reaction short and clears the untouchable flag that came with it.
TEST(AlienEngineerTest, TakeOffDuringAHitReactionLeavesHimHittable) {
    EnemyFixture f;
    CAlienEngineer* alien = engineer(f, 0, 0);
    alien->update(0.01f);
    const Vec3 front(0.0f, 0.0f, 1.0f);
    alien->hit(1, &front);
    ASSERT_TRUE(alien->untouchable);
    f.manager.takeOffEngineerUfo(0, 0);
    EXPECT_EQ(alien->state, kEngineerTakeOff);
    EXPECT_FALSE(alien->untouchable);
}

}  // namespace
