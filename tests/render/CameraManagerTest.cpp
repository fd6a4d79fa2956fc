#include "base/MathHelpers.h"
#include "base/Random.h"
#include "render/CameraHost.h"
#include "render/CameraManager.h"
#include "render/Light.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kDeg = kPi / 180.0f;

class FakeHost : public ICameraHost {
public:
    bool isGamePaused() const override { return paused; }
    Vec3 getEntityPosition(const IEntity* entity) const override {
        return entity == other ? otherPosition : playerPosition;
    }
    Vec3 getBonePosition(const IEntity*, const std::string& bone,
                         const Vec3& fallback) const override {
        return bone == "head" ? Vec3(0, 50, 0) : fallback;
    }
    Vec3 getPlayerPosition() const override { return playerPosition; }
    float getPlayerYaw() const override { return playerYaw; }
    bool isPlayerAimingRevolver() const override { return aiming; }
    void parkPlayerCameraMode(int mode) override { parked = mode; }
    void setPlayerCameraMode(int mode) override { toldMode = mode; }
    Vec3 getBossPosition() const override { return bossPosition; }
    float getBossYaw() const override { return bossYaw; }
    void getBossBody(std::vector<CameraObstacle>& parts) const override { parts = body; }
    void showGodRays(float density, const Vec3&) override {
        ++godRayFrames;
        lastDensity = density;
    }

    bool paused = false;
    bool aiming = false;
    Vec3 playerPosition{10, 0, 5};
    float playerYaw = 0.5f;
    Vec3 bossPosition{10, 0, 25};
    float bossYaw = 1.0f;
    int parked = -1;
    int toldMode = -1;
    int godRayFrames = 0;
    float lastDensity = 0;
    IEntity* other = reinterpret_cast<IEntity*>(0x10);  // never dereferenced
    Vec3 otherPosition{-30, 0, -30};
    std::vector<CameraObstacle> body;
};

IEntity* const kPlayer = reinterpret_cast<IEntity*>(0x20);

class CameraManagerTest : public testing::Test {
protected:
    void SetUp() override { cameras.init(&host, kPlayer, &light); }
    void run(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            cameras.update(dt);
        }
    }
    FakeHost host;
    TLight light;
    CCameraManager cameras;
};

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(CameraManagerTest, ModeTableSetsGoalsNearPlaneAngleAndLight) {
    const Vec3 up15(0, 1.5f, 0);
    const float towardsBoss = yawFromDirection(host.bossPosition - host.playerPosition);
    struct Row {
        int mode;
        float yaw, pitchDeg, distance, nearPlane, angleDeg, light;
        bool setsTarget;
        Vec3 target;
        bool godRays;
    };
    const Row rows[] = {
        {0, 0, -15, 7.5f, 0.1f, 45, 37.5f, false, {}, false},
        {1, 0.5f, -10, 4.25f, 1.75f, 60, 22.5f, true,
         host.playerPosition + up15 + 1.2f * directionFromYaw(0.5f + kHalfPi) +
             2.0f * directionFromYaw(0.5f),
         false},
        {2, 0, -15, 7.5f, 0.1f, 45, 37.5f, false, {}, false},
        {3, 0, -15, 7.5f, 0.1f, 45, 37.5f, false, {}, false},
        {4, 0, -15, 7.5f, 0.1f, 45, 37.5f, false, {}, false},
        {5, 0.5f - kPi, -20, 5.5f, 1.75f, 60, 22.5f, true,
         host.playerPosition + up15 + directionFromYaw(0.5f - kPi), false},
        // The boss views look up past the hero at the boss.
        {6, towardsBoss, 4, 9.5f, 1.75f, 60, 22.5f, true,
         host.playerPosition + Vec3(0, 3.0f, 0) + 2.0f * directionFromYaw(towardsBoss), true},
        {7, towardsBoss, 3, 11.0f, 1.75f, 60, 37.5f, true,
         host.playerPosition + Vec3(0, 3.6f, 0) + 2.5f * directionFromYaw(towardsBoss), true},
        {8, towardsBoss, 3, 12.5f, 1.75f, 60, 37.5f, true,
         host.playerPosition + Vec3(0, 3.8f, 0) + 3.0f * directionFromYaw(towardsBoss), true},
        {9, 1.0f - kPi, -4, 30.0f, 1.75f, 60, 37.5f, true,
         host.bossPosition + Vec3(0, 9, 0) + 2.0f * directionFromYaw(1.0f - kPi), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        TLight rowLight;
        CCameraManager manager;
        manager.init(&host, kPlayer, &rowLight);
        manager.setMode(row.mode == 0 ? 2 : 0);  // start from another mode
        host.toldMode = -1;
        manager.setMode(row.mode);
        const CCameraController3rdPersonCow& c = manager.getController();
        EXPECT_EQ(manager.getMode(), row.mode);
        EXPECT_NEAR(c.getGoalYaw(), row.yaw, 1e-5f);
        EXPECT_NEAR(c.getGoalPitch(), row.pitchDeg * kDeg, 1e-5f);
        EXPECT_FLOAT_EQ(c.getGoalDistance(), row.distance);
        EXPECT_FLOAT_EQ(manager.getCamera().getNear(), row.nearPlane);
        EXPECT_NEAR(c.getGoalAngle(), row.angleDeg * kDeg, 1e-5f);
        EXPECT_FLOAT_EQ(rowLight.getGoalExtent(), row.light);
        if (row.setsTarget) {
            expectNear(c.getGoalTarget(), row.target);
        }
        EXPECT_EQ(manager.godRaysEnabled(), row.godRays);
        bool tellsPlayer = row.mode == 0 || (row.mode >= 2 && row.mode <= 4);
        EXPECT_EQ(host.toldMode, tellsPlayer ? row.mode : -1);
    }
}

TEST_F(CameraManagerTest, LowAngleFlagRaisesTheShoulderViewOnlyFacingForward) {
    cameras.toggleLowAngle();
    host.playerYaw = 0.2f;
    cameras.setMode(1);
    EXPECT_NEAR(cameras.getController().getGoalPitch(), 10 * kDeg, 1e-5f);
    cameras.setMode(0);
    host.playerYaw = 1.2f;  // beyond 45 degrees
    cameras.setMode(1);
    EXPECT_NEAR(cameras.getController().getGoalPitch(), -10 * kDeg, 1e-5f);
}

TEST_F(CameraManagerTest, RevolverParksModesAndInvalidModesChangeNothing) {
    cameras.setMode(3);
    host.aiming = true;
    cameras.setMode(2);
    EXPECT_EQ(host.parked, 2);
    EXPECT_EQ(cameras.getMode(), 3);
    cameras.setMode(1);  // the aiming view itself is applied
    EXPECT_EQ(cameras.getMode(), 1);
    host.aiming = false;

    cameras.getController().setGoalDistance(99.0f);
    for (int mode : {1, 10, -1, 1000}) {
        SCOPED_TRACE(mode);
        cameras.setMode(mode);
        EXPECT_EQ(cameras.getMode(), 1);
        EXPECT_FLOAT_EQ(cameras.getController().getGoalDistance(), 99.0f);
    }
}

TEST_F(CameraManagerTest, YawTurnsAtMostFiveDegreesAFrame) {
    struct Row {
        const char* fault;
        float from, to, turnTime, dt, maxStep;
    };
    const Row rows[] = {
        {"5 degree cap at turn time 0.1", 0.0f, 3.0f, 0.1f, 1.0f / 60, 5 * kDeg},
        {"turn time 0 leaves only the cap", 0.0f, -3.0f, 0.0f, 1.0f / 60, 5 * kDeg},
        {"slow turn time limits further", 0.0f, 3.0f, 10.0f, 1.0f / 60, (1.0f / 60) * kPi / 10.0f},
        {"small gap eases by a tenth", 0.0f, 0.1f, 0.1f, 1.0f / 60, 0.01f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        float step = cameraAngleStep(row.from, row.to, 0.9f, row.dt, row.turnTime);
        EXPECT_NEAR(std::fabs(step), row.maxStep, 1e-5f);
        EXPECT_EQ(step > 0, row.to > row.from);
    }
    // Across +-pi the camera turns the short way.
    EXPECT_GT(cameraAngleStep(170 * kDeg, -170 * kDeg, 0.9f, 1.0f / 60, 0.1f), 0.0f);

    CCameraController3rdPersonCow controller;
    CCamera camera;
    controller.setYaw(0.0f);
    controller.setGoalYaw(2.5f);
    float previous = controller.getYaw();
    for (int i = 0; i < 120; ++i) {
        controller.update(camera, 1.0f / 60, 0.1f, -1);
        EXPECT_LE(std::fabs(controller.getYaw() - previous), 5 * kDeg + 1e-5f);
        previous = controller.getYaw();
    }
    EXPECT_NEAR(controller.getYaw(), 2.5f, 0.05f);
}

TEST_F(CameraManagerTest, ArrivalNeedsAllSixValuesWithinATenth) {
    struct Row {
        const char* fault;
        Vec3 target;
        float distance, yaw, pitch;
        bool arrived;
    };
    const Row rows[] = {
        {"all at goal", Vec3(1, 2, 3), 5, 0.3f, -0.2f, true},
        {"all just inside", Vec3(1.09f, 2.09f, 2.91f), 5.09f, 0.39f, -0.29f, true},
        {"target x off", Vec3(1.1f, 2, 3), 5, 0.3f, -0.2f, false},
        {"target z off", Vec3(1, 2, 3.2f), 5, 0.3f, -0.2f, false},
        {"distance off", Vec3(1, 2, 3), 5.2f, 0.3f, -0.2f, false},
        {"yaw off", Vec3(1, 2, 3), 5, 0.5f, -0.2f, false},
        {"pitch off", Vec3(1, 2, 3), 5, 0.3f, 0.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CCameraController3rdPersonCow c;
        c.setTarget(row.target);
        c.setDistance(row.distance);
        c.setYaw(row.yaw);
        c.setPitch(row.pitch);
        c.setGoalTarget(Vec3(1, 2, 3));
        c.setGoalDistance(5);
        c.setGoalYaw(0.3f);
        c.setGoalPitch(-0.2f);
        EXPECT_EQ(c.hasArrived(), row.arrived);
    }
}

// The yaw turns the short way and wraps, so it may settle on the goal's
// other name (-pi for pi, -90 degrees for 270, -120 for 600).
TEST_F(CameraManagerTest, ArrivalCountsAGoalReachedAcrossTheHalfTurn) {
    struct Row {
        const char* fault;
        float from, goal;
    };
    const Row rows[] = {
        {"goal pi approached from the negative side", -3.0f, kPi},
        {"goal beyond pi from a script's degrees", -1.0f, 270 * kDeg},
        {"goal more than one and a half turns away (600 degrees)", 0.0f, 600 * kDeg},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CCameraController3rdPersonCow controller;
        CCamera camera;
        controller.setYaw(row.from);
        controller.setGoalYaw(row.goal);
        for (int i = 0; i < 600; ++i) {
            controller.update(camera, 1.0f / 60, 0.1f, -1);
        }
        EXPECT_NEAR(std::remainder(controller.getYaw() - row.goal, 2 * kPi), 0.0f, 0.01f);
        EXPECT_TRUE(controller.hasArrived());
    }
}

TEST_F(CameraManagerTest, PausedUpdateDoesNothing) {
    cameras.setFixed(Vec3(0, 10, -10), Vec3(0, 0, 0), false, 1.0f);
    host.paused = true;
    Vec3 eye = cameras.getEye();
    run(30);
    expectNear(cameras.getEye(), eye, 0.0f);
    host.paused = false;
    run(30);
    EXPECT_GT(vec3Length(cameras.getEye() - eye), 0.1f);
}

TEST_F(CameraManagerTest, FixedCameraReachesItsPlace) {
    cameras.setFixed(Vec3(0, 10, -10), Vec3(0, 0, 0), false, 0.5f);
    EXPECT_EQ(cameras.getMode(), 2);
    run(600);
    expectNear(cameras.getEye(), Vec3(0, 10, -10), 0.01f);
    expectNear(cameras.getCamera().getTarget(), Vec3(0, 0, 0), 0.01f);
    EXPECT_TRUE(cameras.getController().hasArrived());
    // Moving there at once.
    cameras.setFixed(Vec3(5, 5, 5), Vec3(1, 0, 1), true, 0.5f);
    expectNear(cameras.getEye(), Vec3(5, 5, 5), 1e-4f);
}

TEST_F(CameraManagerTest, FollowModesTrackTheFollowedPointAndForgetDeadEntities) {
    cameras.setMode(2);
    cameras.setDebug();  // back to mode 0, following the player
    run(300);
    expectNear(cameras.getTarget(), host.playerPosition + Vec3(0, 1, 0), 0.05f);

    cameras.setPanned(Vec3(0, 5, 0), host.other, "", true, 0.2f);
    expectNear(cameras.getTarget(), host.otherPosition + Vec3(0, 1, 0), 1e-4f);
    cameras.setBone("head");
    run(200);
    expectNear(cameras.getTarget(), Vec3(0, 50, 0), 0.05f);
    cameras.forgetEntity(host.other);
    cameras.setBone("");
    run(300);
    expectNear(cameras.getTarget(), host.playerPosition + Vec3(0, 1, 0), 0.05f);
}

// Back to the player from a cutscene's view: from far off the camera cuts
// to him (easing the target at 15 units a second would sweep the view
// across the level for seconds); from a near view it eases as before.
TEST_F(CameraManagerTest, BackToThePlayerCutsFromAFarViewAndEasesFromANearOne) {
    const Vec3 point = host.playerPosition + Vec3(0, 1, 0);
    const struct {
        const char* fault;
        Vec3 eye, target;
        bool cuts;
    } rows[] = {
        {"a view 45 units off glided back", Vec3(60, 20, 40), Vec3(50, 10, 45), true},
        {"a view 4 units off cut instead of easing", Vec3(12, 6, -4), Vec3(12, 1, 8), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        cameras.setDebug();
        run(300);
        cameras.setFixed(row.eye, row.target, true, 0.5f);
        run(2);
        cameras.setDebug();
        run(1);
        const float off = vec3Length(cameras.getTarget() - point);
        if (row.cuts) {
            EXPECT_LT(off, 0.01f);
            EXPECT_NEAR(vec3Length(cameras.getEye() - cameras.getTarget()),
                        cameras.getController().getGoalDistance(), 0.01f);
        } else {
            EXPECT_GT(off, 1.0f);
        }
    }
}

TEST_F(CameraManagerTest, RailPointsProjectOntoTheLine) {
    struct Row {
        const char* fault;
        Vec3 start, end, followed, expected;
    };
    const Row rows[] = {
        {"inside the rail", Vec3(0, 5, 0), Vec3(10, 5, 0), Vec3(4, 0, 7), Vec3(4, 5, 0)},
        {"beyond the end runs on", Vec3(0, 5, 0), Vec3(10, 5, 0), Vec3(15, 1, 1), Vec3(15, 5, 0)},
        {"before the start runs back", Vec3(0, 5, 0), Vec3(10, 5, 0), Vec3(-3, 1, 1),
         Vec3(-3, 5, 0)},
        {"zero-length rail stays at its start", Vec3(2, 5, 2), Vec3(2, 5, 2), Vec3(9, 9, 9),
         Vec3(2, 5, 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        host.playerPosition = row.followed - Vec3(0, 1, 0);
        cameras.setRails(row.start, row.end, Vec3(0), 0.2f, nullptr, "", true);
        expectNear(cameras.getEye(), row.expected, 1e-3f);
        run(2);
        EXPECT_TRUE(std::isfinite(cameras.getEye().x));
    }
}

TEST_F(CameraManagerTest, ShakeKicksThenReturnsAndRestoresEverything) {
    randomSeed(1);
    cameras.setFixed(Vec3(0, 10, -10), Vec3(0, 0, 0), true, 0.7f);
    run(60);
    Vec3 restingUp = cameras.getCamera().getUp();
    cameras.startShake();
    EXPECT_TRUE(cameras.isShaking());
    EXPECT_FLOAT_EQ(cameras.getTransitionTime(), 0.05f);
    const float dt = 0.025f;
    // Kick phase: 0.075 s.
    run(2, dt);
    EXPECT_TRUE(cameras.isShaking());
    EXPECT_FALSE(cameras.isReturning());
    run(1, dt);
    EXPECT_TRUE(cameras.isReturning());
    // A second hit while returning does not restart the timeline.
    cameras.startShake();
    EXPECT_TRUE(cameras.isReturning());
    run(3, dt);
    EXPECT_FALSE(cameras.isShaking());
    EXPECT_FALSE(cameras.isReturning());
    EXPECT_FLOAT_EQ(cameras.getTransitionTime(), 0.7f);
    run(1, dt);
    expectNear(cameras.getCamera().getUp(), restingUp, 1e-5f);
    run(300);
    expectNear(cameras.getEye(), Vec3(0, 10, -10), 0.05f);
}

TEST_F(CameraManagerTest, GodRaysRunInTheBossViewsUntilTheCameraSettles) {
    cameras.setMode(6);
    ASSERT_TRUE(cameras.godRaysEnabled());
    run(600);
    EXPECT_GT(host.godRayFrames, 0);
    EXPECT_FALSE(cameras.godRaysEnabled());
    int frames = host.godRayFrames;
    run(10);
    EXPECT_EQ(host.godRayFrames, frames);
}

// Wherever the boss jumps or walks, the views turn to keep it in sight.
TEST_F(CameraManagerTest, BossViewsTurnToTheBossEachFrame) {
    for (int mode : {6, 7, 8}) {
        SCOPED_TRACE(mode);
        cameras.setMode(mode);
        host.bossPosition = host.playerPosition + Vec3(-20.0f, 0.0f, 5.0f);
        run(1);
        float expected = yawFromDirection(host.bossPosition - host.playerPosition);
        EXPECT_NEAR(cameras.getController().getGoalYaw(), expected, 1e-5f);
        EXPECT_FLOAT_EQ(cameras.getCamera().getNear(), 1.75f);
        cameras.setMode(0);
    }
}

namespace {

// The distance from p to the part's segment.
float distanceToPart(const Vec3& p, const CameraObstacle& part) {
    const Vec3 along = part.to - part.from;
    const float length2 = vec3Dot(along, along);
    const float t =
        length2 > 0.0f ? std::clamp(vec3Dot(p - part.from, along) / length2, 0.0f, 1.0f) : 0.0f;
    return vec3Length(p - (part.from + along * t));
}

// The least distance between the part and the line from a to b, walked in
// small steps.
float lineToPart(const Vec3& a, const Vec3& b, const CameraObstacle& part) {
    float least = distanceToPart(a, part);
    for (int i = 1; i <= 400; ++i) {
        least = std::min(least, distanceToPart(a + (b - a) * (float(i) / 400.0f), part));
    }
    return least;
}

}  // namespace

// Where the robot's body stands between the fight's view and the hero, or
// where the eye would be, the view turns about him or rises over him until
// its eye is clear of the body and the lines to his feet, waist and head
// pass it; with the body out of the way the view looks straight at the boss.
TEST_F(CameraManagerTest, BossViewsLookPastTheRobotsBody) {
    const Vec3 hero = host.playerPosition;  // the boss stands 20 units along +z
    struct Row {
        const char* fault;
        std::vector<CameraObstacle> body;
        bool straight;  // the level view toward the boss is clear
    };
    const Row rows[] = {
        {"a body lying behind the hero hides him",
         {{hero + Vec3(-6, 1.5f, -8), hero + Vec3(6, 1.5f, -8), 2.0f}},
         false},
        {"the eye sits inside a fallen trunk",
         {{hero + Vec3(0, 3, -14), hero + Vec3(0, 3, -8), 3.0f}},
         false},
        {"a leg beside him blocks the line to his feet",
         {{hero + Vec3(0.5f, 0, -3), hero + Vec3(0.5f, 3, -3), 1.2f}},
         false},
        {"a body in front of him is not in the way",
         {{hero + Vec3(-4, 2, 6), hero + Vec3(4, 2, 6), 2.0f}},
         true},
    };
    const float towardsBoss = yawFromDirection(host.bossPosition - host.playerPosition);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        host.body = row.body;
        for (int mode : {6, 7, 8}) {
            SCOPED_TRACE(mode);
            CCameraManager manager;
            manager.init(&host, kPlayer, &light);
            manager.setMode(mode);
            manager.update(1.0f / 60.0f);
            const CCameraController3rdPersonCow& c = manager.getController();
            const bool straight = std::fabs(angleDifference(c.getGoalYaw(), towardsBoss)) < 1e-4f &&
                                  c.getGoalPitch() > 0.0f;
            EXPECT_EQ(straight, row.straight);
            const Vec3 eye = c.getEye();
            for (const CameraObstacle& part : row.body) {
                EXPECT_GT(distanceToPart(eye, part), part.radius + 1.0f)
                    << "the eye is in the body";
                for (float h : {0.2f, 0.9f, 1.7f}) {
                    EXPECT_GT(lineToPart(eye, hero + Vec3(0, h, 0), part), part.radius)
                        << "the body hides the hero at " << h;
                }
            }
        }
    }
    host.body.clear();
}

// At the robot's feet the view keeps its heading while the hero steps round
// them, instead of spinning with each step; away from them it turns to the
// robot again.
TEST_F(CameraManagerTest, BossViewsHoldTheirHeadingAtTheRobotsFeet) {
    cameras.setMode(6);
    host.playerPosition = host.bossPosition + Vec3(0, 0, -3);
    run(1);
    const float held = cameras.getController().getGoalYaw();
    for (const Vec3& step : {Vec3(3, 0, 0), Vec3(0, 0, 3), Vec3(-3, 0, 0)}) {
        host.playerPosition = host.bossPosition + step;
        run(1);
        EXPECT_NEAR(cameras.getController().getGoalYaw(), held, 1e-5f);
    }
    host.playerPosition = host.bossPosition + Vec3(-12, 0, 0);
    run(1);
    EXPECT_NEAR(cameras.getController().getGoalYaw(), yawFromDirection(Vec3(12, 0, 0)), 1e-5f);
}

// The camera eases towards its goals alike at any frame rate: a second of
// play at twenty or at a hundred and forty-four frames a second turns,
// draws back and follows a running hero as far as the same second at sixty,
// the rate it was tuned at.
TEST_F(CameraManagerTest, CameraEasesAlikeAtAnyFrameRate) {
    struct Eased {
        float yaw, pitch, distance, fov, lag;
    };
    // A second of easing from rest towards goals far off, the goal target
    // running at 8 units a second, as the hero does.
    auto easeOneSecond = [](int framesASecond) {
        CCameraController3rdPersonCow controller;
        CCamera camera;
        camera.setFov(45 * kDeg);
        controller.setYaw(0.0f);
        controller.setPitch(0.0f);
        controller.setDistance(4.0f);
        controller.setTarget(Vec3(0.0f));
        controller.setGoalYaw(2.0f);
        controller.setGoalPitch(-0.8f);
        controller.setGoalDistance(12.0f);
        controller.setGoalAngle(60 * kDeg);
        const float dt = 1.0f / float(framesASecond);
        Vec3 goal(0.0f);
        for (int i = 0; i < framesASecond; ++i) {
            goal += Vec3(8.0f * dt, 0.0f, 0.0f);
            controller.setGoalTarget(goal);
            controller.update(camera, dt, 0.1f, -1);
        }
        return Eased{controller.getYaw(), controller.getPitch(), controller.getDistance(),
                     camera.getFov(), vec3Length(goal - controller.getCurrentTarget())};
    };
    const Eased tuned = easeOneSecond(60);
    // What a second at sixty does: most of the way to every goal, the target
    // a little over a unit behind the runner.
    EXPECT_NEAR(tuned.distance, 12.0f, 0.1f);
    EXPECT_NEAR(tuned.lag, 1.3f, 0.2f);
    struct Row {
        const char* fault;
        int framesASecond;
    };
    const Row rows[] = {
        {"a slow machine lags behind the hero", 20},
        {"thirty frames a second lags", 30},
        {"a fast machine eases ahead", 144},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        const Eased eased = easeOneSecond(row.framesASecond);
        EXPECT_NEAR(eased.yaw, tuned.yaw, 2 * kDeg);
        EXPECT_NEAR(eased.pitch, tuned.pitch, 2 * kDeg);
        EXPECT_NEAR(eased.distance, tuned.distance, 0.1f);
        EXPECT_NEAR(eased.fov, tuned.fov, 0.5f * kDeg);
        EXPECT_NEAR(eased.lag, tuned.lag, 0.15f);
    }
}

// A block of the robot's body that sweeps through where the fight's view
// has its eye (it falls, lies down, gets up) never has the eye inside it on
// any frame, while the view swings away from it, at any frame rate.
TEST_F(CameraManagerTest, BossViewsKeepTheirEyeOutOfAMovingBody) {
    struct Row {
        const char* fault;
        int framesASecond;
        float speed;  // of the block, units a second
        float radius;
    };
    const Row rows[] = {
        {"a trunk sweeps through the eye", 60, 10.0f, 2.5f},
        {"a trunk sweeps through the eye at twenty frames", 20, 10.0f, 2.5f},
        {"a fast fist catches the swinging eye", 60, 20.0f, 1.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        for (int mode : {6, 7, 8}) {
            SCOPED_TRACE(mode);
            host.body.clear();
            CCameraManager manager;
            manager.init(&host, kPlayer, &light);
            manager.setMode(mode);
            const float dt = 1.0f / float(row.framesASecond);
            for (int i = 0; i < 3 * row.framesASecond; ++i) {
                manager.update(dt);
            }
            // Across the arena through the eye's place, level with it.
            const Vec3 eye = manager.getCamera().getEye();
            const Vec3 across(1.0f, 0.0f, 0.0f);
            CameraObstacle part{eye - 15.0f * across, eye - 15.0f * across, row.radius};
            for (float travelled = 0.0f; travelled < 30.0f; travelled += row.speed * dt) {
                part.from = part.to = eye + (travelled - 15.0f) * across;
                host.body = {part};
                manager.update(dt);
                EXPECT_GE(vec3Length(manager.getCamera().getEye() - part.from), row.radius)
                    << "the eye is inside the body with the block " << travelled << " units along";
            }
        }
    }
    host.body.clear();
}

// The fight's god rays, which grow with the eye's movement as the view
// swings to the boss, are as strong and last as long at twenty frames a
// second as at sixty.
TEST_F(CameraManagerTest, GodRaysAreAlikeAtAnyFrameRate) {
    struct Rays {
        float strongest;
        float lastShown;  // seconds
    };
    auto swing = [this](int framesASecond) {
        host.godRayFrames = 0;
        CCameraManager manager;
        manager.init(&host, kPlayer, &light);
        manager.setMode(6);
        Rays rays{0.0f, 0.0f};
        const float dt = 1.0f / float(framesASecond);
        for (int i = 1; i <= 2 * framesASecond; ++i) {
            const int shown = host.godRayFrames;
            manager.update(dt);
            if (host.godRayFrames != shown) {
                rays.strongest = std::max(rays.strongest, host.lastDensity);
                rays.lastShown = float(i) * dt;
            }
        }
        return rays;
    };
    const Rays tuned = swing(60);
    ASSERT_GT(tuned.strongest, 0.0f);
    for (int framesASecond : {20, 30}) {
        SCOPED_TRACE(framesASecond);
        const Rays rays = swing(framesASecond);
        EXPECT_NEAR(rays.strongest, tuned.strongest, 0.2f * tuned.strongest);
        EXPECT_NEAR(rays.lastShown, tuned.lastShown, 0.1f);
    }
}
