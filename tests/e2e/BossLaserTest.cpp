// The robot's laser is drawn where it hurts: the autopilot plays from the
// main menu to the end credits, and on every frame the beam is lit the drawn
// rod runs from the robot's head down into the arena's floor, meeting it
// inside the hit box that sweeps the floor. Long: run by its own ctest entry
// (tests/e2e/CMakeLists.txt), left out of the sanitized build.

#include "base/Math.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr float kFloor = 48.87f;
constexpr float kRodLength = 90.0f;
constexpr float kRodHalfWidth = 0.25f;

struct LaserFrame {
    bool hasBeam = false;
    Vec3 origin{0.0f};
    Vec3 direction{0.0f};
    bool hasBox = false;
    Vec3 centre{0.0f};
    Vec3 size{0.0f};
    Quat orientation = quatIdentity();
};

std::map<int, LaserFrame> readLaser(const std::string& out) {
    std::map<int, LaserFrame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        LaserFrame l;
        Vec4 q(0.0f);
        if (std::sscanf(line.c_str(), "frame %d boss-beam %f %f %f %f %f %f", &f, &l.origin.x,
                        &l.origin.y, &l.origin.z, &l.direction.x, &l.direction.y,
                        &l.direction.z) == 7) {
            frames[f].hasBeam = true;
            frames[f].origin = l.origin;
            frames[f].direction = l.direction;
        } else if (std::sscanf(line.c_str(),
                               "frame %d boss-laser-box %f %f %f %f %f %f %f %f %f %f", &f,
                               &l.centre.x, &l.centre.y, &l.centre.z, &l.size.x, &l.size.y,
                               &l.size.z, &q.w, &q.x, &q.y, &q.z) == 11) {
            frames[f].hasBox = true;
            frames[f].centre = l.centre;
            frames[f].size = l.size;
            frames[f].orientation = Quat(q.w, q.x, q.y, q.z);
        }
    }
    return frames;
}

TEST(BossLaserTest, DISABLED_TheDrawnBeamMeetsTheFloorInsideItsHitBox) {
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver("--autopilot --frames 40000 --step 0.05 --boss",
                                              dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<int, LaserFrame> frames = readLaser(run.out);
    int lit = 0;
    for (const auto& [number, l] : frames) {
        SCOPED_TRACE("frame " + std::to_string(number));
        ASSERT_TRUE(l.hasBeam && l.hasBox) << "a lit beam without its hit box, or the reverse";
        ++lit;
        // Where the drawn rod's middle line reaches the floor.
        ASSERT_GT(l.origin.y, kFloor) << "the beam starts under the floor";
        ASSERT_LT(l.direction.y, 0.0f) << "the beam runs level or rising, over the hero";
        const float along = (kFloor - l.origin.y) / l.direction.y;
        ASSERT_LE(along, kRodLength) << "the beam ends in the air";
        const Vec3 strike = l.origin + l.direction * along;
        // In the hit box's own axes.
        const Vec3 local = glm::inverse(l.orientation) * (strike - l.centre);
        EXPECT_LE(std::fabs(local.x), 0.5f * l.size.x + kRodHalfWidth)
            << "the beam strikes the floor beside its hit box";
        EXPECT_LE(std::fabs(local.y), 0.5f * l.size.y);
        EXPECT_LE(std::fabs(local.z), 0.5f * l.size.z)
            << "the beam strikes the floor before or beyond its hit box";
    }
    EXPECT_GT(lit, 10) << "the autopilot met no laser";
}

}  // namespace
