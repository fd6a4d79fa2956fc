// Close aliens in the sun as the autopilot's game meets them on the climb to
// wave A: their big heads keep the shading of their light and shade bands
// instead of burning to one flat lime where the light clips.

#include "base/Math.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fight of wave A brings aliens up to the camera around these frames
// (at the autopilot's step of 0.05 s).
constexpr int kFirstShot = 880;
constexpr int kLastShot = 960;
constexpr int kShotEvery = 10;
// The middle of an alien's head above its feet, and the head's radius.
constexpr float kHeadHeight = 1.15f;
constexpr float kHeadRadius = 0.3f;
// Heads nearer the eye than this fill enough of the frame to judge.
constexpr float kClose = 8.0f;
// Only a thin rim of the lit outline may reach the top of the green.
constexpr double kMostClipped = 0.05;

struct AlienLine {
    Vec3 place;
    std::string id;
};

std::map<int, std::vector<AlienLine>> aliensByFrame(const std::string& out) {
    std::map<int, std::vector<AlienLine>> aliens;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0, group = 0, slot = 0, state = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        if (std::sscanf(line.c_str(), "frame %d alien %d %d %d %f %f %f", &frame, &group, &slot,
                        &state, &x, &y, &z) == 7) {
            aliens[frame].push_back(
                {Vec3(x, y, z), std::to_string(group) + "/" + std::to_string(slot)});
        }
    }
    return aliens;
}

}  // namespace

TEST(AliensInSunTest, CloseAliensHeadsKeepTheirShadingInTheSun) {
    TempDir dir;
    std::string shots;
    for (int f = kFirstShot; f <= kLastShot; f += kShotEvery) {
        shots += " --shot " + std::to_string(f) + ":" + dir.file(std::to_string(f) + ".png");
    }
    const e2e::DriverRun run =
        e2e::runDriver("--autopilot --step 0.05 --frames " + std::to_string(kLastShot) +
                           " --aliens --camera" + shots,
                       dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto aliens = aliensByFrame(run.out);
    int judged = 0;
    for (int f = kFirstShot; f <= kLastShot; f += kShotEvery) {
        const e2e::CameraLine view = e2e::cameraAt(run.out, f);
        ASSERT_TRUE(view.found) << "no camera at frame " << f;
        const auto it = aliens.find(f);
        if (it == aliens.end()) {
            continue;
        }
        const ImageData shot = e2e::loadShot(dir.file(std::to_string(f) + ".png"));
        ASSERT_FALSE(shot.levels.empty());
        const Vec3 eye(view.eye[0], view.eye[1], view.eye[2]);
        for (const AlienLine& alien : it->second) {
            const Vec3 head = alien.place + Vec3(0.0f, kHeadHeight, 0.0f);
            const float distance = glm::length(head - eye);
            Vec2 centre, top;
            if (distance > kClose || !e2e::projectInView(view, e2e::kPlayViewAngle, head, centre) ||
                !e2e::projectInView(view, e2e::kPlayViewAngle, head + Vec3(0.0f, kHeadRadius, 0.0f),
                                    top)) {
                continue;
            }
            const int r = static_cast<int>(std::ceil(std::hypot(
                (centre.x - top.x) * e2e::kFrameWidth, (centre.y - top.y) * e2e::kFrameHeight)));
            const int cx = static_cast<int>(centre.x * e2e::kFrameWidth);
            const int cy = static_cast<int>(centre.y * e2e::kFrameHeight);
            const e2e::Region box{cx - r, cy - r, cx + r, cy + r};
            if (r < 10 || box.x0 < 0 || box.y0 < 0 || box.x1 > e2e::kFrameWidth ||
                box.y1 > e2e::kFrameHeight) {
                continue;  // not wholly in the picture
            }
            ++judged;
            const int clipped =
                e2e::countPixels(shot, box, [](int, int g, int) { return g == 255; });
            const double share = double(clipped) / double((box.x1 - box.x0) * (box.y1 - box.y0));
            EXPECT_LE(share, kMostClipped)
                << "frame " << f << ", alien " << alien.id << " " << distance
                << " m away: green clips at 255 over " << clipped << " pixels of its head";
        }
    }
    EXPECT_GE(judged, 2) << "the autopilot's game brought no alien close to the camera";
}
