// The boss's weak points as a player sees them in the fight: glowing points
// of a colour the robot has nowhere else, through the real game on the
// shipped data; the glow goes out once they are shut.

#include "base/Math.h"
#include "characters/Weakness.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The weak points' glowing magenta; the robot is grey, red, yellow, black
// and white, the arena earth, grass and sky.
bool weakPointMagenta(int r, int g, int b) {
    return r > 170 && b > 140 && g < 110 && r - g > 100;
}

std::vector<Vec3> weakPointsAt(const std::string& out, int frame) {
    std::vector<Vec3> points;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        int i = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        if (std::sscanf(line.c_str(), "frame %d boss-weak %d %f %f %f", &f, &i, &x, &y, &z) ==
                5 &&
            f == frame) {
            points.emplace_back(x, y, z);
        }
    }
    return points;
}

}  // namespace

// The arena's box starts the fight with the hero at its mouth; at frame
// 120 the robot idles, its weak points open. At 130 it is struck down: at
// 150 it is dying and its points are shut.
TEST(BossWeakPointTest, OpenWeakPointsGlowInTheirOwnColourAndGoOutWhenShut) {
    TempDir dir;
    const std::string open = dir.file("open.png");
    const std::string shut = dir.file("shut.png");
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 150 --step 0.1 --camera --boss "
        "--lua '2:mover_player(-4.5, 48.87, 278, 0) onFirstEnterVol0_3()' --defeat-boss 130 "
        "--shot 120:" +
            open + " --shot 150:" + shut + e2e::kDrawOneFrameInTen,
        dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out.find("frame 120 boss 2 1 "), std::string::npos) << "the points are not open";
    ASSERT_NE(run.out.find("frame 150 boss 21 0 "), std::string::npos) << "the robot is not dying";

    const e2e::CameraLine view = e2e::cameraAt(run.out, 120);
    ASSERT_TRUE(view.found);
    const std::vector<Vec3> points = weakPointsAt(run.out, 120);
    ASSERT_EQ(points.size(), 2u);
    // Where each is aimed at: its hit box, a cube round the knee, on the
    // screen. The weak point is drawn on the shin under the knee, inside it.
    std::vector<e2e::ScreenRect> shown(points.size(), e2e::ScreenRect{1.0f, 1.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (int corner = 0; corner < 8; ++corner) {
            const float h = CWeakness::kBoxSize * 0.5f;
            const Vec3 p =
                points[i] + Vec3(corner & 1 ? h : -h, corner & 2 ? h : -h, corner & 4 ? h : -h);
            Vec2 at(0.0f);
            ASSERT_TRUE(e2e::projectInView(view, e2e::kBossViewAngle, p, at))
                << "weak point " << i << " behind the eye";
            e2e::ScreenRect& r = shown[i];
            r = {std::min(r.x0, at.x), std::min(r.y0, at.y), std::max(r.x1, at.x),
                 std::max(r.y1, at.y)};
        }
    }

    const ImageData image = e2e::loadShot(open);
    ASSERT_FALSE(image.levels.empty());
    // Each point shows as a patch of its colour inside its box; none of it
    // lies anywhere else on the robot (or in the frame).
    std::vector<int> near(points.size(), 0);
    int elsewhere = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p =
                &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
            if (!weakPointMagenta(p[0], p[1], p[2])) {
                continue;
            }
            bool counted = false;
            for (std::size_t i = 0; i < points.size() && !counted; ++i) {
                const e2e::ScreenRect& r = shown[i];
                if (x >= r.x0 * image.width && x < r.x1 * image.width && y >= r.y0 * image.height &&
                    y < r.y1 * image.height) {
                    ++near[i];
                    counted = true;
                }
            }
            elsewhere += counted ? 0 : 1;
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(near[i], 150) << "the weak point does not glow in its colour";
    }
    EXPECT_EQ(elsewhere, 0) << "the weak points' colour shows elsewhere";

    const ImageData dying = e2e::loadShot(shut);
    ASSERT_FALSE(dying.levels.empty());
    EXPECT_LT(e2e::countPixels(dying, {0, 0, dying.width, dying.height}, weakPointMagenta), 10)
        << "the glow stays on once the points are shut";
}
