// The character base: the state change, the movement step with its inertia
// and the bounded turn, on a bare character without a model.

#include "base/MathHelpers.h"
#include "characters/Personaje.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Dummy is the smallest concrete IPersonaje: its constructor passes only the player flag, with
// true and 0 for the base's other two arguments.
class Dummy : public IPersonaje {
public:
    explicit Dummy(bool player = false) : IPersonaje(player, true, 0.0f) {}
};

// Multiplying by kDeg converts degrees to radians for the turn rows.
constexpr float kDeg = kPi / 180.0f;

TEST(PersonajeTest, ForwardInertiaEasesTowardTheRequestAndCoastsAfter) {
    struct Row {
        const char* fault;
        float inertia;
        float startSpeed;
        float request;
        int frames;
        float dt;
        float speed;     // after the frames
        float distance;  // along the heading
    };
    // Each frame, speed becomes inertia times speed plus (1 - inertia) times the request, and the
    // move is the new speed times dt. With inertia 0.8 and dt 0.1 the speeds are 2, 3.6 and 4.88,
    // and the moves are 0.2, 0.36 and 0.488. With inertia 0.5 from speed 8 and dt 1, the speeds
    // are 4 then 2, which adds up to 6.
    const Row rows[] = {
        {"no inertia reaches the request at once", 0.0f, 0.0f, 10.0f, 1, 0.1f, 10.0f, 1.0f},
        {"inertia 0.8 takes a fifth of the gap a frame", 0.8f, 0.0f, 10.0f, 3, 0.1f, 4.88f,
         0.2f + 0.36f + 0.488f},
        {"a stopped request coasts down by the factor", 0.5f, 8.0f, 0.0f, 2, 1.0f, 2.0f, 6.0f},
        {"backwards request moves back", 0.0f, 0.0f, -4.0f, 2, 0.5f, -4.0f, -4.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        Dummy d;
        d.yaw = kHalfPi;  // facing +x
        d.forwardInertia = r.inertia;
        d.speed = r.startSpeed;
        for (int i = 0; i < r.frames; ++i) {
            d.forwardRequest = r.request;
            d.applyMovement(r.dt);
            EXPECT_EQ(d.forwardRequest, 0.0f) << "the request lasts one frame";
        }
        EXPECT_NEAR(d.speed, r.speed, 1e-4f);
        EXPECT_NEAR(d.position.x, r.distance, 1e-4f);
        EXPECT_NEAR(d.position.z, 0.0f, 1e-4f);
        // Row 3, column 0 of the world matrix holds the translation's x, so the matrix must be
        // rebuilt in the same step.
        EXPECT_FLOAT_EQ(d.world[3][0], d.position.x) << "world matrix follows";
    }
}

// A speed decaying by 10 percent a frame stops moving the character once it
// is 0.01 or less (frame 44 from 1.0), though it is never exactly zero.
TEST(PersonajeTest, DecayingSpeedStopsMovingBelowTheThreshold) {
    Dummy d;
    d.yaw = 0.0f;
    d.forwardInertia = 0.9f;
    d.speed = 1.0f;
    // After 43 frames the speed is 0.9^43, about 0.0108, still above the threshold. Because each
    // frame moves by the already decayed speed, the distance is the sum of 0.9^k for k from 1 to
    // 43, which is 9(1 - 0.9^43).
    for (int i = 0; i < 43; ++i) {
        d.applyMovement(1.0f);
    }
    EXPECT_GT(d.speed, 0.01f);
    const float moved = d.position.z;
    EXPECT_NEAR(moved, 9.0f * (1.0f - std::pow(0.9f, 43.0f)), 1e-3f);
    // The speed stays positive for all fifty frames, but the position must not change.
    for (int i = 0; i < 50; ++i) {
        d.applyMovement(1.0f);
    }
    EXPECT_GT(d.speed, 0.0f);
    EXPECT_EQ(d.position.z, moved);
}

TEST(PersonajeTest, VerticalMoveOnlyRisesAndSetsTheGroundHeight) {
    struct Row {
        const char* fault;
        float startY;
        float request;
        float y;
        float groundHeight;
    };
    // A request of 2 over dt 0.5 rises 1. The ground height is left at that rise, not the absolute
    // y.
    const Row rows[] = {
        {"rising does not raise the ground height", 0.0f, 2.0f, 1.0f, 1.0f},
        // Standing on ground 5 high: the snap adds the ground's height to
        // the ground height, so it must hold the height above the ground.
        {"rising on raised ground counts the ground's height again", 5.0f, 2.0f, 6.0f, 1.0f},
        {"a negative request never lowers", 0.0f, -2.0f, 0.0f, 0.0f},
        {"a tiny request does not move", 0.0f, 0.005f, 0.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        Dummy d;
        d.position.y = r.startY;
        d.verticalRequest = r.request;
        d.applyMovement(0.5f);
        EXPECT_FLOAT_EQ(d.position.y, r.y);
        EXPECT_FLOAT_EQ(d.groundHeight, r.groundHeight);
        EXPECT_EQ(d.verticalRequest, 0.0f);
    }
}

// Yaw 0 faces +z, so the right side is the direction for yaw pi/2. With no side inertia, a request
// of 3 over one second moves exactly 3 that way.
TEST(PersonajeTest, SidewaysMoveGoesAlongTheModelsRight) {
    Dummy d;
    d.yaw = 0.0f;
    d.sideInertia = 0.0f;
    d.sideRequest = 3.0f;
    d.applyMovement(1.0f);
    const Vec3 side = directionFromYaw(kHalfPi) * 3.0f;
    EXPECT_NEAR(d.position.x, side.x, 1e-5f);
    EXPECT_NEAR(d.position.z, side.z, 1e-5f);
}

TEST(PersonajeTest, TurnIsBoundedPerCallAndByTheTurnRate) {
    struct Row {
        const char* fault;
        bool player;
        float yaw;
        float goal;
        float dt;
        float halfTurnTime;
        float expected;
    };
    // The step is the smallest of three things: the cap per call, pi / halfTurnTime times dt, and
    // the remaining difference. Row 3 gets 0.01 pi because pi / 1 times 0.01 is below both 40
    // degrees and 1 rad. From 3.1 to -3.1 the short way is +0.0832 (2 pi - 6.2), which crosses pi
    // and is wrapped by subtracting 2 pi.
    const Row rows[] = {
        {"an alien turns 5 degrees a call at most", false, 0.0f, 170.0f * kDeg, 1.0f, 0.2f,
         5.0f * kDeg},
        {"the player turns 40 degrees a call at most", true, 0.0f, 170.0f * kDeg, 1.0f, 0.2f,
         40.0f * kDeg},
        {"the turn rate caps the step: pi / halfTurnTime a second", true, 0.0f, 1.0f, 0.01f, 1.0f,
         0.01f * kPi},
        {"a small difference is closed at once", true, 0.5f, 0.6f, 1.0f, 0.2f, 0.6f},
        {"turns the short way round (negative)", true, 0.0f, -30.0f * kDeg, 1.0f, 0.2f,
         -30.0f * kDeg},
        {"past pi comes back near -pi", true, 3.1f, -3.1f, 1.0f, 0.2f, 3.1f + 0.0831853f - 2 * kPi},
        {"from -pi the short way is negative", true, -3.1f, 3.1f, 1.0f, 0.2f,
         -3.1f - 0.0831853f + 2 * kPi},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        Dummy d(r.player);
        d.yaw = r.yaw;
        d.turnTowards(r.dt, r.goal, r.halfTurnTime);
        EXPECT_NEAR(d.yaw, r.expected, 1e-4f);
        EXPECT_LE(std::fabs(d.yaw), kPi);
        // targetYaw keeps the goal exactly as passed, not the wrapped yaw.
        EXPECT_EQ(d.targetYaw, r.goal);
    }
}

TEST(PersonajeTest, StateChangePlaysTheMappedAnimationOnly) {
    TStateTable table;
    // Names are offset by one from state numbers: state -1 is INIT, state 0 is IDLE, state 1 is
    // RUNNING. Lookups past either end give an empty name.
    table.names = {"INIT", "IDLE", "RUNNING", "ATTACKING"};
    table.anims = {{"IDLE", "idle"}, {"RUNNING", "run"}, {"ATTACKING", ""}};
    Dummy d;
    d.setStateTable(table);
    d.currentAnim = "idle";
    struct Step {
        const char* what;
        int state;
        const char* anim;
    };
    // State 1 maps to RUNNING and plays "run", while state 2 maps to ATTACKING and its empty
    // animation changes nothing. A state with no entry in the animation table, whether 7 or INIT
    // at -1, also keeps the current animation.
    const Step steps[] = {
        {"a mapped state plays its animation", 1, "run"},
        {"a state with an empty animation keeps the last one", 2, "run"},
        {"back to the idle pose", 0, "idle"},
        {"a state beyond the table still changes the number", 7, "idle"},
        {"-1 is the first entry of the table", -1, "idle"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        d.setAnimState(s.state);
        EXPECT_EQ(d.state, s.state);
        EXPECT_EQ(d.currentAnim, s.anim);
    }
    EXPECT_EQ(d.stateName(0), "IDLE");
    EXPECT_EQ(d.stateName(-1), "INIT");
    EXPECT_EQ(d.stateName(3), "");
    EXPECT_EQ(d.stateName(-2), "");
}

// Being hittable needs all three: life above zero, the active flag, and a hit object. Each check
// below turns off one of them.
TEST(PersonajeTest, OnlyALivingActiveCharacterWithAHitBoxIsHittable) {
    Dummy d;
    d.initFromCatalogue("nothing", "");
    ASSERT_NE(d.hitObject, nullptr) << "characters other than the player get a hit box";
    ASSERT_NE(d.bodyCollision, nullptr);
    d.active = true;
    d.life = 1;
    EXPECT_TRUE(d.isHittable());
    d.life = 0;
    EXPECT_FALSE(d.isHittable());
    d.life = 5;
    d.active = false;
    EXPECT_FALSE(d.isHittable());

    Dummy player(true);
    player.initFromCatalogue("nothing", "");
    EXPECT_EQ(player.hitObject, nullptr) << "the player builds its own volumes";
    EXPECT_NE(player.bodyCollision, nullptr);
}

}  // namespace
