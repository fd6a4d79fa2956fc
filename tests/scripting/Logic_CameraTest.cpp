/*
 * Runs the camera and shadow-light script functions from Lua against a real camera manager and
 * light and checks what they set. The fixture places an alien, a cow and a saucer at distinct
 * points in the recording world's maps, so entity references in scripts resolve to known pointers.
 * Table-driven tests rebuild the camera before each case, because a manager keeps its mode across
 * init. Each case reads back mode numbers, eye and target points, the followed entity, bone,
 * transition time and light ranges. Calls with bad arguments must warn under the function's own
 * name and change nothing, and a world without camera or light must take every call silently.
 */
#include "scripting/Logic.h"

#include "base/Log.h"
#include "characters/EntityPlayer.h"
#include "render/CameraManager.h"
#include "render/Light.h"
#include "tests/render/PlainCameraHost.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "world/Entity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The expected radians for girarCamara's degree arguments are computed with this pi.
constexpr float kScriptPi = 3.1415927f;

// Compares each component within 1e-4, which allows for rounding in the degree and radius
// arithmetic.
void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The script host over a real camera manager and light; an alien in slot 2
// of group 1, a cow in slot 0 of cow group 1 and a saucer in slot 1 of
// saucer group 0.
class CameraScriptTest : public ::testing::Test {
protected:
    CameraScriptTest() {
        alien.position = Vec3(20, 0, 0);
        cow.position = Vec3(0, 0, 20);
        ufo.position = Vec3(0, 20, 0);
        elsewhere.position = Vec3(-5, 0, -5);
        // Aliens are keyed by group and slot, other actors by kind name, group and slot;
        // cambioEntidad looks entities up by these keys.
        f.world.aliens[{1, 2}] = &alien;
        f.world.actors[{"vaca", 1, 0}] = &cow;
        f.world.actors[{"ovni", 0, 1}] = &ufo;
        // The player is at (1, 2, 3); dirigirCamaraAPunto uses it for its target and its default
        // eye z.
        f.world.player = host.player;
        f.world.light = &light;
        freshCamera();
    }

    // Camera managers keep their mode across init: each case starts anew.
    void freshCamera() {
        // Replacing the unique_ptr frees the old manager, so the world's camera pointer must be
        // updated right after.
        camera = std::make_unique<CCameraManager>();
        camera->init(&host, nullptr, &light);
        f.world.camera = camera.get();
    }

    LogicFixture f;
    CPlainCameraHost host{Vec3(1, 2, 3), Vec3(0, 0, 50)};
    TLight light;
    std::unique_ptr<CCameraManager> camera;
    TEntity alien;
    TEntity cow;
    TEntity ufo;
    TEntity elsewhere;
};

TEST_F(CameraScriptTest, EntityReferenceResolvesToTheFollowedEntity) {
    struct Case {
        const char* fault;
        const char* script;
        IEntity* expected;  // null: the default entity, the player
    };
    const Case cases[] = {
        {"player by name is the default", "cambioEntidad('player', 0, 0)", nullptr},
        {"empty name is the default", "cambioEntidad('', 3, 1)", nullptr},
        {"group -1 is the default", "cambioEntidad('alien', -1, 0)", nullptr},
        {"index -1 is the default", "cambioEntidad('vaca', 1, -1)", nullptr},
        {"alien slot", "cambioEntidad('alien', 1, 2)", &alien},
        {"empty alien slot falls back", "cambioEntidad('alien', 1, 3)", nullptr},
        {"alien group out of range falls back", "cambioEntidad('alien', 40, 2)", nullptr},
        {"cow", "cambioEntidad('vaca', 1, 0)", &cow},
        {"saucer", "cambioEntidad('ovni', 0, 1)", &ufo},
        {"numbers given as text", "cambioEntidad('alien', '1', '2')", &alien},
        {"extra arguments are ignored", "cambioEntidad('alien', 1, 2, 'x')", &alien},
        {"a cow name does not reach the aliens", "cambioEntidad('vaca', 1, 2)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Following a known other entity first makes both a change and a fall back to the default
        // (null) visible.
        camera->setFollowedEntity(&elsewhere);
        f.run(c.script);
        EXPECT_EQ(camera->getFollowedEntity(), c.expected);
    }
}

TEST_F(CameraScriptTest, TurnsAimsAndJumpsSetTheControllerInScriptUnits) {
    f.run("girarCamara(8, 90, -20)");
    const CCameraController3rdPerson& controller = camera->getController();
    EXPECT_FLOAT_EQ(controller.getGoalDistance(), 8.0f);
    // 90 degrees becomes 90 * 3.1415927 / 180, about 1.5708 radians, and -20 becomes about -0.349.
    EXPECT_FLOAT_EQ(controller.getGoalYaw(), 90.0f * kScriptPi / 180.0f);
    EXPECT_FLOAT_EQ(controller.getGoalPitch(), -20.0f * kScriptPi / 180.0f);

    // Without z the eye stands at the player's z; the target is the player
    // raised by 1.
    f.run("dirigirCamaraAPunto(10, 5)");
    // Target is the player (1, 2, 3) raised by 1 to (1, 3, 3); without a z the eye takes the
    // player's z of 3.
    expectNear(controller.getGoalTarget(), Vec3(1, 3, 3));
    expectNear(controller.getEye(), Vec3(10, 5, 3));
    f.run("dirigirCamaraAPunto(10, 5, -7)");
    expectNear(controller.getEye(), Vec3(10, 5, -7));

    // Unlike the controller goals above, moverCamaraAPunto sets the manager's own eye and target
    // from two place strings.
    f.run("moverCamaraAPunto('0 5 -10', '0 0 0')");
    expectNear(camera->getEye(), Vec3(0, 5, -10));
    expectNear(camera->getTarget(), Vec3(0, 0, 0));
}

TEST_F(CameraScriptTest, FixedCameraFormsAreChosenByArgumentCount) {
    struct Case {
        const char* fault;
        const char* script;
        int mode;
        float time;
        bool pointAIsCurrentEye;
        Vec3 pointA;
        Vec3 pointB;
        Vec3 target;  // where the camera looks afterwards
    };
    // One, three and four arguments select the accepted forms, all mode 2; two or five arguments,
    // or a place string with two numbers, leave mode 0.
    const Case cases[] = {
        {"time only freezes the camera where it is", "activateFixedCamera(2.5)", 2, 2.5f, true,
         Vec3(0), Vec3(0), Vec3(0)},
        {"target, move, time keeps the eye", "activateFixedCamera('1 2 3', false, 4)", 2, 4.0f, true,
         Vec3(0), Vec3(1, 2, 3), Vec3(0)},
        {"target with move jumps there", "activateFixedCamera('1 2 3', true, 4)", 2, 4.0f, true,
         Vec3(0), Vec3(1, 2, 3), Vec3(1, 2, 3)},
        {"eye, target, move, time", "activateFixedCamera('4 5 6', '1 2 3', false, 1.5)", 2, 1.5f,
         false, Vec3(4, 5, 6), Vec3(1, 2, 3), Vec3(0)},
        {"two arguments do nothing", "activateFixedCamera('1 2 3', true)", 0, 0.0f, false, Vec3(0),
         Vec3(0), Vec3(0)},
        {"five arguments do nothing", "activateFixedCamera('4 5 6', '1 2 3', true, 1, 2)", 0, 0.0f,
         false, Vec3(0), Vec3(0), Vec3(0)},
        {"a short eye string is refused", "activateFixedCamera('4 5', '1 2 3', false, 1)", 0, 0.0f,
         false, Vec3(0), Vec3(0), Vec3(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        freshCamera();
        const Vec3 eyeBefore = camera->getEye();
        f.run(c.script);
        EXPECT_EQ(camera->getMode(), c.mode);
        EXPECT_FLOAT_EQ(camera->getTransitionTime(), c.time);
        // Forms without an eye argument start from the eye the camera had before the call.
        expectNear(camera->getPointA(), c.pointAIsCurrentEye ? eyeBefore : c.pointA);
        expectNear(camera->getPointB(), c.pointB);
        expectNear(camera->getTarget(), c.target);
    }
}

TEST_F(CameraScriptTest, PannedAndRailCamerasTakeTheirEntityBoneAndPoints) {
    struct Case {
        const char* fault;
        const char* script;
        int mode;
        bool eyeIsCurrent;
        Vec3 pointA;
        Vec3 pointB;
        Vec3 variation;
        bool followsAlien;
        const char* bone;
        float time;
    };
    // Six and eight arguments give panned mode 3 from the current eye, and seven start at a given
    // eye; rails are mode 4 and need at least nine arguments.
    const Case cases[] = {
        {"six arguments pan from the current eye",
         "activatePannedCamera('alien', 1, 2, 'head', false, 3)", 3, true, Vec3(0), Vec3(0),
         Vec3(0), true, "head", 3.0f},
        {"seven arguments start with the eye",
         "activatePannedCamera('0 10 0', 'alien', 1, 2, 'head', false, 2)", 3, false,
         Vec3(0, 10, 0), Vec3(0), Vec3(0), true, "head", 2.0f},
        {"eight arguments are the six-argument form",
         "activatePannedCamera('alien', 1, 2, 'head', false, 3, 'x', 'y')", 3, true, Vec3(0),
         Vec3(0), Vec3(0), true, "head", 3.0f},
        {"five arguments do nothing", "activatePannedCamera('alien', 1, 2, 'head', false)", 0,
         false, Vec3(0), Vec3(0), Vec3(0), false, "", 0.0f},
        {"the panned default entity", "activatePannedCamera('player', 0, 0, '', true, 1)", 3, true,
         Vec3(0), Vec3(0), Vec3(0), false, "", 1.0f},
        {"rails", "setRails('0 0 0', '10 0 0', '0 1 0', 2, 'alien', 1, 2, 'head', false)", 4,
         false, Vec3(0), Vec3(10, 0, 0), Vec3(0, 1, 0), true, "head", 2.0f},
        {"rails with extra arguments",
         "setRails('0 0 0', '10 0 0', '0 1 0', 2, 'alien', 1, 2, 'head', false, 9)", 4, false,
         Vec3(0), Vec3(10, 0, 0), Vec3(0, 1, 0), true, "head", 2.0f},
        {"rails without the move flag do nothing",
         "setRails('0 0 0', '10 0 0', '0 1 0', 2, 'alien', 1, 2, 'head')", 0, false, Vec3(0),
         Vec3(0), Vec3(0), false, "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        freshCamera();
        const Vec3 eyeBefore = camera->getEye();
        f.run(c.script);
        EXPECT_EQ(camera->getMode(), c.mode);
        expectNear(camera->getPointA(), c.eyeIsCurrent ? eyeBefore : c.pointA);
        expectNear(camera->getPointB(), c.pointB);
        expectNear(camera->getPositionVariation(), c.variation);
        // Only the alien is checked by pointer; cases that resolve to the player expect no alien.
        EXPECT_EQ(camera->getFollowedEntity() == &alien, c.followsAlien);
        EXPECT_EQ(camera->getBone(), c.bone);
        EXPECT_FLOAT_EQ(camera->getTransitionTime(), c.time);
    }
}

TEST_F(CameraScriptTest, ModeFunctionsAndTheBossFarView) {
    struct Case {
        const char* fault;
        const char* script;
        bool bossCamera;
        int mode;
        std::vector<std::string> calls;
    };
    // Abduction is mode 5, far view 8 and close-up 9; the debug call returns a fixed camera to
    // mode 0.
    const Case cases[] = {
        {"abduction view, whatever the arguments", "activateCameraAbduction(1, 'x')", false, 5, {}},
        {"boss close-up", "setCameraBoss_closeup()", false, 9, {}},
        {"boss far view", "setCameraBoss_far()", false, 8, {}},
        {"with the player's boss camera on, the player switches it off instead",
         "setCameraBoss_far()", true, 0, {"player.bossCamera off"}},
        {"debug camera goes back to following",
         "activateFixedCamera('4 5 6', '1 2 3', false, 1) activateCameraDebug()", false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        freshCamera();
        // Cleared per case so only the calls made by this case's script are compared.
        f.world.calls.clear();
        // With the player's boss camera on, setCameraBoss_far only asks the player to switch it
        // off and leaves the mode at 0.
        f.world.bossCamera = c.bossCamera;
        f.run(c.script);
        EXPECT_EQ(camera->getMode(), c.mode);
        EXPECT_EQ(f.world.calls, c.calls);
    }
}

TEST_F(CameraScriptTest, FollowSettingsAndTheTrainLowAngle) {
    f.run("setBoneASeguir('cabeza') setTiempoGiro(0.75) setVariacionPosicion(1, 2, 3)");
    EXPECT_EQ(camera->getBone(), "cabeza");
    EXPECT_FLOAT_EQ(camera->getTransitionTime(), 0.75f);
    expectNear(camera->getPositionVariation(), Vec3(1, 2, 3));

    // Compared with the start value, which the fresh light or camera state does not fix.
    const bool before = camera->isLowAngle();
    f.run("cambiaContrapicadoTren()");
    EXPECT_NE(camera->isLowAngle(), before);
    f.run("cambiaContrapicadoTren(1)");
    // After the second call, given an argument, the flag is back at its starting value.
    EXPECT_EQ(camera->isLowAngle(), before);
}

TEST_F(CameraScriptTest, ShadowLightRangeAndExtent) {
    struct Case {
        const char* fault;
        const char* script;
        float zNear;
        float zFar;
        float goal;
        float saved;
    };
    // Defaults are depth 0.1 to 30 and extent goal 37.5; set_dcamera changes only the goal, and
    // reset_dcamera saves the goal it replaces before going back to 37.5.
    const Case cases[] = {
        {"near", "set_zn(0.5)", 0.5f, 30.0f, 37.5f, 37.5f},
        {"far", "set_zf(80)", 0.1f, 80.0f, 37.5f, 37.5f},
        {"near back", "set_zn(0.5) reset_zn()", 0.1f, 30.0f, 37.5f, 37.5f},
        {"far back", "set_zf(80) reset_zf()", 0.1f, 30.0f, 37.5f, 37.5f},
        {"reset with an argument does nothing", "set_zn(0.5) reset_zn(1) set_zf(80) reset_zf(1)",
         0.5f, 80.0f, 37.5f, 37.5f},
        {"set without an argument does nothing", "set_zn() set_zf()", 0.1f, 30.0f, 37.5f, 37.5f},
        {"extent goal keeps the old one", "set_dcamera(50)", 0.1f, 30.0f, 50.0f, 37.5f},
        {"extent back to the default keeps the set one", "set_dcamera(50) reset_dcamera()", 0.1f,
         30.0f, 37.5f, 50.0f},
        {"extent reset with an argument does nothing", "set_dcamera(50) reset_dcamera(2)", 0.1f,
         30.0f, 50.0f, 37.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A fresh light per case so every case starts from the defaults.
        TLight fresh;
        f.world.light = &fresh;
        f.run(c.script);
        EXPECT_FLOAT_EQ(fresh.getDepthNear(), c.zNear);
        EXPECT_FLOAT_EQ(fresh.getDepthFar(), c.zFar);
        EXPECT_FLOAT_EQ(fresh.getGoalExtent(), c.goal);
        EXPECT_FLOAT_EQ(fresh.getSavedGoalExtent(), c.saved);
        // Only the goal: the extent itself eases towards it frame by frame.
        EXPECT_FLOAT_EQ(fresh.getExtent(), 37.5f);
    }
    // The loop's light is gone at this point, so the world points back at the fixture's light.
    f.world.light = &light;
}

TEST_F(CameraScriptTest, RefusedCallsAreLoggedAndChangeNothing) {
    // Each call has a wrong argument count, a wrong argument type, or a place string with too few
    // numbers.
    const char* const calls[] = {
        "girarCamara(8, 90)",
        "girarCamara(8, 90, -20, 1)",
        "girarCamara(8, 'norte', -20)",
        "dirigirCamaraAPunto(10)",
        "moverCamaraAPunto('0 5 -10')",
        "moverCamaraAPunto('0 5 -10', '0 0')",
        "activateFixedCamera()",
        "cambioEntidad('alien', 1)",
        "cambioEntidad({}, 1, 2)",
        "setBoneASeguir()",
        "setTiempoGiro()",
        "setVariacionPosicion(1, 2)",
        "set_zn(1, 2)",
        "set_dcamera()",
        "reset_zf(3)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        freshCamera();
        camera->setFollowedEntity(&elsewhere);
        const float goalYaw = camera->getController().getGoalYaw();
        const Vec3 eye = camera->getEye();
        const float time = camera->getTransitionTime();
        CLogCapture log;
        f.run(call);
        // Takes the text before the first '(' as the function name, e.g. "girarCamara" from
        // "girarCamara(8, 90)".
        const std::string name = std::string(call).substr(0, std::string(call).find('('));
        EXPECT_TRUE(log.contains("script function " + name, LogLevel::Warning));
        EXPECT_EQ(camera->getMode(), 0);
        EXPECT_EQ(camera->getFollowedEntity(), &elsewhere);
        EXPECT_FLOAT_EQ(camera->getController().getGoalYaw(), goalYaw);
        expectNear(camera->getEye(), eye);
        EXPECT_FLOAT_EQ(camera->getTransitionTime(), time);
        // The fixture light is the one the world points at here, so none of these calls may touch
        // its defaults.
        EXPECT_FLOAT_EQ(light.getDepthNear(), 0.1f);
        EXPECT_FLOAT_EQ(light.getDepthFar(), 30.0f);
        EXPECT_FLOAT_EQ(light.getGoalExtent(), 37.5f);
    }
}

// A host without a camera or light (the menus' own world, say): every
// camera function is a quiet no-op.
TEST_F(CameraScriptTest, WithoutCameraOrLightEveryFunctionDoesNothing) {
    f.world.camera = nullptr;
    f.world.light = nullptr;
    CLogCapture log;
    f.run(R"(
        setRails('0 0 0', '10 0 0', '0 1 0', 2, 'alien', 1, 2, 'head', false)
        activatePannedCamera('alien', 1, 2, 'head', false, 3)
        activatePannedCamera('0 10 0', 'alien', 1, 2, 'head', false, 2)
        activateFixedCamera(1) activateFixedCamera('1 2 3', true, 1)
        activateFixedCamera('1 2 3', '1 2 3', true, 1)
        activateCameraAbduction() activateCameraDebug() setCameraBoss_far()
        setCameraBoss_closeup() cambiaContrapicadoTren() cambioEntidad('vaca', 1, 0)
        setBoneASeguir('b') setTiempoGiro(1) setVariacionPosicion(1, 2, 3)
        girarCamara(8, 90, -20) dirigirCamaraAPunto(1, 2) moverCamaraAPunto('1 2 3', '0 0 0')
        set_zn(1) set_zf(2) reset_zn() reset_zf() set_dcamera(3) reset_dcamera()
    )");
    // Neither a warning nor an error may be logged, so a missing camera or light is not reported
    // as a bad call.
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
    EXPECT_TRUE(f.world.calls.empty());
    EXPECT_EQ(camera->getMode(), 0);
}

}  // namespace
