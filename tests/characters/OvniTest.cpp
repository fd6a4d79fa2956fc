// The flying saucer: the abduction as a sequence of states over frames, the
// take-off of a waiting saucer, displacement mode and the ways a script
// stops a saucer.

#include "characters/Ovni.h"
#include "tests/characters/ActorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets a manager whose services write into record, and default cow parameters set before
// anything is created. The record is declared first, so it is built before the manager that refers
// to it and destroyed after it.
class OvniTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.setServices(recordingActorServices(record));
        manager.setCowParams(TCowParams(), cowTable());
    }

    ActorRecord record;
    CActorManager manager;
};

struct Step {
    int ufo;  // state the saucer enters
    int cow;  // the cow's state at that frame (-2: the cow is gone)
};

// The saucer starts at (0,8,0) and is inactive, with one waypoint at x=3 and the cow at x=6. After
// twenty frames it is activated. Its state changes are then collected until it removes itself.
TEST_F(OvniTest, AbductionRunsItsStatesInOrderAndEndsWithBothGone) {
    TUfoParams p;
    p.hoverTime = 0.5f;
    p.verticalSpeed = 10.0f;
    manager.setUfoParams(p, TStateTable());
    TCowParams c;
    c.liftSpeed = 10.0f;
    manager.setCowParams(c, cowTable());
    manager.createCows(Vec3(6.0f, 0.0f, 0.0f), 0.0f, 0, 0, {});
    // One waypoint on the way, the cow beyond it.
    manager.createUfos(Vec3(0.0f, 8.0f, 0.0f), 0.0f, 8.0f, 0, 0, 0, 0, {Vec3(3.0f, 8.0f, 0.0f)},
                       false, false);
    TOvni* ufo = manager.getUfo(0, 0);
    TClementina* cow = manager.getCow(0, 0);

    std::vector<int> ufoStates;
    std::vector<int> cowStatesAtChange;
    // The two times are stamped when Hovering and Climbing are first seen, so their difference is
    // the hover measured in whole frames.
    float hoverStart = -1.0f;
    float hoverEnd = -1.0f;
    float time = 0.0f;
    const float dt = 0.05f;
    // The limit of 4000 frames of 0.05 is two hundred seconds. The loop ends early once the saucer
    // has left its slot.
    for (int frame = 0; frame < 4000 && manager.hasUfo(0, 0); ++frame) {
        if (frame == 20) {
            EXPECT_EQ(ufo->state, kUfoAtWaypoint) << "an inactive saucer hovers";
            EXPECT_FALSE(ufo->getBeamEffect(0)->isActive());
            manager.activateUfo(0, 0);
        }
        manager.update(dt);
        time += dt;
        if (!manager.hasUfo(0, 0)) {
            break;
        }
        // A state is stored only when it differs from the last one, so the vector is the sequence
        // of distinct states. The cow's state, or -2 if the cow is gone, is stored beside each
        // one.
        if (ufoStates.empty() || ufoStates.back() != ufo->state) {
            ufoStates.push_back(ufo->state);
            cowStatesAtChange.push_back(manager.hasCow(0, 0) ? cow->state : -2);
            if (ufo->state == kUfoHovering) {
                hoverStart = time;
            }
            if (ufo->state == kUfoClimbing) {
                hoverEnd = time;
            }
            if (ufo->state == kUfoLifting) {
                for (int i = 0; i < TOvni::kBeamColumns; ++i) {
                    EXPECT_TRUE(ufo->getBeamEffect(i)->isActive()) << "column " << i;
                }
            }
        }
    }
    // The saucer hovers inactive, flies to and holds at the waypoint, then goes to the cow,
    // catches it, lifts it, hovers, climbs and is removed.
    const std::vector<int> expected = {kUfoAtWaypoint, kUfoToWaypoint, kUfoAtWaypoint,
                                       kUfoToCow,      kUfoCatch,      kUfoLifting,
                                       kUfoHovering,   kUfoClimbing,   kUfoRemove};
    EXPECT_EQ(ufoStates, expected);
    ASSERT_EQ(cowStatesAtChange.size(), expected.size());
    // Entry 4 is the Catch state and entry 5 is Lifting, so the cow changes state one state later
    // than the saucer.
    EXPECT_EQ(cowStatesAtChange[4], kCowStanding) << "caught only after the catch state";
    EXPECT_EQ(cowStatesAtChange[5], kCowCaught);
    // With hoverTime 0.5 and frames of 0.05, the measured hover must lie between 0.5, less float
    // slack, and just under 0.6, since each change is seen only at a frame.
    EXPECT_GE(hoverEnd - hoverStart, p.hoverTime - 1e-4f);
    EXPECT_LT(hoverEnd - hoverStart, p.hoverTime + 2 * dt);
    // Over the whole abduction exactly one sound is played.
    EXPECT_EQ(record.sounds, std::vector<std::string>{"muu"});
    // Three more frames give the cow time to leave after the saucer has gone.
    for (int f = 0; f < 3; ++f) {
        manager.update(dt);
    }
    EXPECT_FALSE(manager.hasCow(0, 0)) << "the cow is sent off the scene with the saucer";
}

TEST_F(OvniTest, WaitingSaucerTakesOffOnlyWhenAsked) {
    TUfoParams p;
    manager.setUfoParams(p, TStateTable());
    // Waits for take-off: hovers in 8 until asked.
    manager.createUfos(Vec3(0.0f, 5.0f, 0.0f), 0.0f, 5.0f, 0, 0, -1, -1, {}, true, false);
    // No cow and no wait: also state 8, and a take-off request is ignored.
    manager.createUfos(Vec3(0.0f, 5.0f, 0.0f), 0.0f, 5.0f, 0, 1, -1, -1, {}, false, false);
    TOvni* waiting = manager.getUfo(0, 0);
    TOvni* idle = manager.getUfo(0, 1);
    for (int f = 0; f < 10; ++f) {
        manager.update(0.1f);
    }
    EXPECT_EQ(waiting->state, kUfoWaitingTakeOff);
    EXPECT_EQ(idle->state, kUfoWaitingTakeOff);
    // Take-off is asked of both saucers, but only the waiting one may switch.
    manager.takeOffUfo(0, 0);
    manager.takeOffUfo(0, 1);
    manager.update(0.1f);
    ASSERT_EQ(waiting->state, kUfoTakingOff);
    EXPECT_EQ(idle->state, kUfoWaitingTakeOff);

    struct Row {
        float time;  // state time after the update
        bool moving;
        int state;
    };
    // Rows are sampled at cumulative state time. The saucer stands still through 0.3 s, moves from
    // 0.4 s, and is marked for removal at 1.2 s.
    const Row rows[] = {
        {0.1f, false, kUfoTakingOff}, {0.3f, false, kUfoTakingOff}, {0.4f, true, kUfoTakingOff},
        {1.1f, true, kUfoTakingOff},  {1.2f, true, kUfoRemove},
    };
    float t = 0.0f;
    const Vec3 start = waiting->position;
    for (const Row& r : rows) {
        // The 1e-4 slack absorbs float sums: 0.1 added three times is not exactly 0.3, and without
        // the slack an extra update would run.
        while (t + 1e-4f < r.time) {
            manager.update(0.1f);
            t += 0.1f;
        }
        SCOPED_TRACE(r.time);
        EXPECT_EQ(waiting->forwardRequest, 0.0f);  // cleared by the movement step
        EXPECT_EQ(waiting->speed != 0.0f, r.moving);
        EXPECT_EQ(waiting->state, r.state);
    }
    EXPECT_NE(waiting->position, start);
    // Removal happens one update after the Remove state, and the idle saucer in slot (0,1) stays.
    manager.update(0.1f);
    EXPECT_FALSE(manager.hasUfo(0, 0)) << "removed on the update after it left";
    EXPECT_TRUE(manager.hasUfo(0, 1));
}

TEST_F(OvniTest, DisplacementEndsAtItsLimitOrAfterClimbing) {
    TUfoParams p;
    p.speed = 2.0f;
    p.verticalSpeed = 5.0f;
    manager.setUfoParams(p, TStateTable());
    struct Row {
        const char* fault;
        int axis;
        float limit;
        float yaw;
        bool endsByClimb;
    };
    // Yaw pi/2 faces +x and yaw pi faces -z, so each limited row heads toward its limit of 4 or
    // -4.
    const Row rows[] = {
        {"axis 1 ends once x reaches the limit", 1, 4.0f, kPi / 2.0f, false},
        {"axis 3 ends once z falls to the limit", 3, -4.0f, kPi, false},
        {"axis -1 ends only after climbing 40", -1, 0.0f, 0.0f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // killAll clears both the saucer slot and the cow slot, so each row starts from nothing.
        manager.killAll();
        manager.createUfosWithDisplacement(Vec3(0.0f, 10.0f, 0.0f), r.yaw, 10.0f, 0, 0, 2, 0,
                                           false);
        TOvni* ufo = manager.getUfo(0, 0);
        ASSERT_NE(ufo, nullptr);
        ASSERT_TRUE(manager.hasCow(2, 0)) << "a new cow rides along";
        EXPECT_TRUE(manager.getCow(2, 0)->isAbducted());
        for (int f = 0; f < 5; ++f) {
            manager.update(0.1f);
        }
        EXPECT_EQ(ufo->state, kUfoDisplacementWait) << "waits for its activation";
        // The first activation sets axis and limit. The second call, with axis 0 and limit 1000,
        // would change the ending if it were taken.
        manager.activateUfoWith(0, 0, r.axis, r.limit);
        manager.activateUfoWith(0, 0, 0, 1000.0f);  // ignored once active
        int frames = 0;
        // At the first frame in Remove, the ending must match the row. The climbing saucer is
        // above 50. The axis 1 saucer is past its x limit while still below 50, which shows the
        // limit ended it rather than the climb. The axis 3 saucer is at or below its z limit.
        while (manager.hasUfo(0, 0) && frames < 5000) {
            manager.update(0.1f);
            ++frames;
            if (manager.hasUfo(0, 0) && ufo->state == kUfoRemove) {
                if (r.endsByClimb) {
                    EXPECT_GT(ufo->groundHeight, 50.0f);
                } else if (r.axis == 1) {
                    EXPECT_GE(ufo->position.x, r.limit);
                    EXPECT_LT(ufo->groundHeight, 50.0f);
                } else {
                    EXPECT_LE(ufo->position.z, r.limit);
                }
            }
        }
        // Reaching 5000 frames would mean the saucer never removed itself.
        EXPECT_LT(frames, 5000);
        for (int f = 0; f < 2; ++f) {
            manager.update(0.1f);
        }
        EXPECT_FALSE(manager.hasCow(2, 0)) << "the released cow removes itself";
    }
}

TEST_F(OvniTest, OffSceneIsSeenOnlyInTheStatesThatTestIt) {
    manager.setUfoParams(TUfoParams(), TStateTable());
    struct Row {
        const char* fault;
        bool activate;
        int framesBefore;
        int stateAtMark;
        bool leavesAtOnce;
    };
    const Row rows[] = {
        {"hovering inactive at a waypoint ignores it", false, 3, kUfoAtWaypoint, false},
        {"flying to a waypoint leaves at once", true, 3, kUfoToWaypoint, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        manager.killAll();
        // The cow at x=40 lies beyond the waypoint at x=20, so after three frames the active
        // saucer is still flying toward that waypoint.
        manager.createCows(Vec3(40.0f, 0.0f, 0.0f), 0.0f, 0, 0, {});
        manager.createUfos(Vec3(0.0f, 8.0f, 0.0f), 0.0f, 8.0f, 0, 0, 0, 0,
                           {Vec3(20.0f, 8.0f, 0.0f)}, false, false);
        if (r.activate) {
            manager.activateUfo(0, 0);
        }
        for (int f = 0; f < r.framesBefore; ++f) {
            manager.update(0.1f);
        }
        TOvni* ufo = manager.getUfo(0, 0);
        ASSERT_EQ(ufo->state, r.stateAtMark);
        manager.markUfoOffScene(0, 0);
        manager.update(0.1f);
        // The mark is set just before one update. Only the flying saucer turns to Remove in that
        // update.
        EXPECT_EQ(ufo->state == kUfoRemove, r.leavesAtOnce);
        EXPECT_FALSE(manager.getCow(0, 0)->isOffScene()) << "the cow is not touched";
    }
}

TEST_F(OvniTest, KillLeavesTheCowAlone) {
    manager.setUfoParams(TUfoParams(), TStateTable());
    manager.createCows(Vec3(0.0f), 0.0f, 0, 0, {});
    // This saucer is made with the last flag set and no waypoints, then killed at once without any
    // update.
    manager.createUfos(Vec3(0.0f, 8.0f, 0.0f), 0.0f, 8.0f, 0, 0, 0, 0, {}, false, true);
    manager.killUfo(0, 0);
    EXPECT_FALSE(manager.hasUfo(0, 0));
    // Killing frees the slot itself, leaving group 0 with no slots at all.
    EXPECT_EQ(manager.ufoSlotCount(0), 0u);
    EXPECT_TRUE(manager.hasCow(0, 0));
    EXPECT_FALSE(manager.getCow(0, 0)->isOffScene());
    EXPECT_EQ(record.trackerUpdates, 1);
    // One smoke and eight columns, made once.
    EXPECT_EQ(record.effects.size(), 9u);
}

}  // namespace
