// What the game's cameras and developer views put on the screen, through
// the real game on the shipped data: a script camera told to look at an
// alien looks at it, the boss views draw their god rays, and a developer
// view draws its wire shapes.

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

struct CameraLine {
    bool found = false;
    float eye[3] = {};
    float target[3] = {};
};

// The "frame N camera EX EY EZ TX TY TZ" line of one frame.
CameraLine cameraAt(const std::string& out, int frame) {
    CameraLine line;
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
        int f = 0;
        if (std::sscanf(text.c_str(), "frame %d camera %f %f %f %f %f %f", &f, &line.eye[0],
                        &line.eye[1], &line.eye[2], &line.target[0], &line.target[1],
                        &line.target[2]) == 7 &&
            f == frame) {
            line.found = true;
            return line;
        }
    }
    return CameraLine{};
}

float groundDistance(const float a[3], float x, float z) {
    return std::hypot(a[0] - x, a[2] - z);
}

}  // namespace

// The alien stands 12 m to the side of the hero; a panned camera on it (as
// a level script starts one) must turn to it, not stay on the hero.
TEST(CameraViewsTest, ScriptCameraOnAnAlienLooksAtTheAlien) {
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 20 --camera --alien 12,0,-4,270 "
        "--lua '3:activatePannedCamera(\"alien\", 9, 0, \"\", true, 0.3)'",
        dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const CameraLine before = cameraAt(run.out, 2);
    const CameraLine after = cameraAt(run.out, 20);
    ASSERT_TRUE(before.found && after.found) << run.out;
    EXPECT_LT(groundDistance(before.target, 0.0f, 0.0f), 1.5f) << "the game starts on the hero";
    EXPECT_LT(groundDistance(after.target, 12.0f, -4.0f), 1.5f)
        << "the camera does not look at the alien";
}

namespace {

// The meadow's hillside lit normally is a saturated green; under the god
// rays' glow it turns pale.
bool paleGreen(int r, int g, int b) {
    return b > 110 && g > r && g > b;
}
bool nearWhite(int r, int g, int b) {
    return r > 240 && g > 240 && b > 240;
}

}  // namespace

// The boss's far view (what "setCameraBoss_far" starts) draws god rays
// while the camera travels. Compared with the same view from a fixed
// camera, which has none: the frame glows, but is not washed out. The
// travel starts from the main menu's view (put back by the level's own
// fixed camera call), which looks over the plaza at the southern hills;
// the play camera looks up the road into the pale distance.
TEST(CameraViewsTest, BossViewShowsGodRaysWhileTheCameraMoves) {
    TempDir dir;
    const std::string rays = dir.file("rays.png");
    const std::string plain = dir.file("plain.png");
    const e2e::DriverRun boss = e2e::runDriver(
        "--start-game --frames 12 --camera "
        "--lua '2:activateFixedCamera(\"1.5 3.2 7.5\", \"-0.2 0.9 -4\", true, 0)' "
        "--lua '3:setCameraBoss_far()' --shot 12:" +
            rays,
        dir.file("stderr.txt"));
    ASSERT_EQ(boss.exitCode, 0) << boss.err;
    const CameraLine view = cameraAt(boss.out, 12);
    ASSERT_TRUE(view.found) << boss.out;
    char fixed[160];
    std::snprintf(fixed, sizeof fixed,
                  "11:activateFixedCamera(\"%.3f %.3f %.3f\", \"%.3f %.3f %.3f\", true, 0)",
                  static_cast<double>(view.eye[0]), static_cast<double>(view.eye[1]),
                  static_cast<double>(view.eye[2]), static_cast<double>(view.target[0]),
                  static_cast<double>(view.target[1]), static_cast<double>(view.target[2]));
    const e2e::DriverRun still = e2e::runDriver(
        std::string("--start-game --frames 12 --lua '") + fixed + "' --shot 12:" + plain,
        dir.file("stderr2.txt"));
    ASSERT_EQ(still.exitCode, 0) << still.err;
    const ImageData withRays = e2e::loadShot(rays);
    const ImageData without = e2e::loadShot(plain);
    ASSERT_FALSE(withRays.levels.empty() || without.levels.empty());
    const e2e::Region hills{0, 100, 1024, 200};
    const int paleWith = e2e::countPixels(withRays, hills, paleGreen);
    const int paleWithout = e2e::countPixels(without, hills, paleGreen);
    EXPECT_GT(paleWith, 4 * paleWithout + 20000) << "no god rays over the boss view";
    const e2e::Region all{0, 0, 1024, 768};
    EXPECT_LT(e2e::countPixels(withRays, all, nearWhite), 1024 * 768 / 10)
        << "the god rays wash the frame out";
}

namespace {

bool wireRed(int r, int g, int b) {
    return r > 200 && g < 60 && b < 60;
}

}  // namespace

// "--debug-view logic" draws the trigger boxes (red wire) over the plaza.
TEST(CameraViewsTest, DeveloperViewDrawsTheTriggerBoxes) {
    TempDir dir;
    const std::string debug = dir.file("debug.png");
    const std::string plain = dir.file("plain.png");
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 10 --debug-view logic --shot 10:" + debug, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const e2e::DriverRun game =
        e2e::runDriver("--start-game --frames 10 --shot 10:" + plain, dir.file("stderr2.txt"));
    ASSERT_EQ(game.exitCode, 0) << game.err;
    const ImageData withView = e2e::loadShot(debug);
    const ImageData without = e2e::loadShot(plain);
    ASSERT_FALSE(withView.levels.empty() || without.levels.empty());
    // Below the debug text, above the tutorial sign; the plain game has no
    // red there.
    const e2e::Region plaza{0, 300, 1024, 560};
    EXPECT_GT(e2e::countPixels(withView, plaza, wireRed),
              e2e::countPixels(without, plaza, wireRed) + 400)
        << "no trigger box drawn";
}
