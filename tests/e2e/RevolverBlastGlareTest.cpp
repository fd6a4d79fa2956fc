// The revolver's blasts on the felled robot as a player sees them: the hero
// fells the robot with six shots at its glowing weak points and holsters,
// and every weak point hit takes an area blast and a delayed explosion
// ("mistica"), whose light shafts and jolt play over the robot as it falls.
// On every frame such a blast drives the post effects, the frame keeps its
// picture: hardly any of it is burnt to white.

#include "platform/Image.h"
#include "tests/TempDir.h"
#include "tests/e2e/BossFight.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

bool nearWhite(int r, int g, int b) {
    return r >= 240 && g >= 240 && b >= 240;
}

// The robot's lit hull and the sky near the sun are the brightest things in
// view. Felled, the robot comes down before the camera and its sunlit arms
// and trunk fill much of the frame: some 2% of it is near white whatever the
// blasts' shafts do (halving their exposure leaves the count as it is), where
// the shafts that burnt the hull white made it 7%.
constexpr float kMostBurnt = 0.025f;

struct Rate {
    const char* step;
    int framesASecond;
    int frame(float seconds) const { return e2e::frameAfter(seconds, framesASecond); }
};
const Rate kTwenty{"0.05", 20};
const Rate kSixty{"0.0166667", 60};

void checkBlastsKeepThePicture(const Rate& rate) {
    SCOPED_TRACE(std::to_string(rate.framesASecond) + " frames a second");
    TempDir dir;
    // The hero faces the robot at the arena's centre and fells it with the
    // revolver.
    const std::string play = "--start-game --frames " + std::to_string(rate.frame(25.0f)) +
                             " --step " + rate.step + " --draw-every 100000 " +
                             e2e::revolverFellsTheRobot("-4.5, 48.87, 278", rate.framesASecond);
    // The game plays alike drawn or not: a first run finds the frames an
    // explosion drives the post effects in, the second shoots them.
    const e2e::DriverRun scout =
        e2e::runDriver(play + " --explosions", dir.file("scout-stderr.txt"));
    ASSERT_EQ(scout.exitCode, 0) << scout.err;
    std::set<int> blasts;
    std::istringstream lines(scout.out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f, age = 0.0f;
        int rays = 0, radial = 0;
        if (std::sscanf(line.c_str(), "frame %d explosion %f %f %f %f %d %d", &f, &x, &y, &z, &age,
                        &rays, &radial) == 7 &&
            f > rate.frame(16.7f) && (rays == 1 || radial == 1)) {
            blasts.insert(f);
        }
    }
    ASSERT_GT(static_cast<int>(blasts.size()), rate.frame(0.5f))
        << "the revolver's blasts drove the post effects for under half a second";
    std::string shots;
    for (int f : blasts) {
        shots += " --shot " + std::to_string(f) + ":" + dir.file("f" + std::to_string(f) + ".bmp");
    }
    const e2e::DriverRun run = e2e::runDriver(play + shots, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int worstFrame = 0;
    float worst = 0.0f;
    for (int f : blasts) {
        const ImageData image = e2e::loadShot(dir.file("f" + std::to_string(f) + ".bmp"));
        ASSERT_FALSE(image.levels.empty()) << "frame " << f;
        const float burnt =
            static_cast<float>(e2e::countPixels(image, {0, 0, image.width, image.height},
                                                nearWhite)) /
            static_cast<float>(image.width * image.height);
        if (burnt > worst) {
            worst = burnt;
            worstFrame = f;
        }
    }
    EXPECT_LE(worst, kMostBurnt) << "frame " << worstFrame << " is " << worst * 100.0f
                                 << "% near white";
}

}  // namespace

TEST(RevolverBlastGlareTest, BlastsOnTheFelledRobotKeepThePictureAt20Fps) {
    checkBlastsKeepThePicture(kTwenty);
}

// Long: the same at sixty frames a second (tests/e2e/CMakeLists.txt runs it).
TEST(RevolverBlastGlareTest, DISABLED_BlastsOnTheFelledRobotKeepThePictureAt60Fps) {
    checkBlastsKeepThePicture(kSixty);
}
