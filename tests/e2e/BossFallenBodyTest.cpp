// The felled robot stops the hero and the aliens where it is drawn, and only
// there. A player fells it with the revolver at its glowing weak points; on
// every frame it falls, lies and gets up the test takes the robot as it is
// drawn (its skinned mesh, from the driver) and the spheres the collision
// world stops characters with, and puts a character's body where the
// collision world holds it: a capsule round its upright axis, the hero's and
// every alien's alike.
// - Wherever a character's axis would pass through the drawn body, a sphere
//   stops it: there is no place inside the body to stand.
// - Wherever the spheres stop it, its body is within half a unit of the
//   drawn body: there is no invisible wall.
// Then the hero runs into the lying robot: he never stands inside it and
// ends stopped against it. The same play at twenty, thirty and sixty frames
// a second.

#include "base/Math.h"
#include "tests/TempDir.h"
#include "tests/e2e/BossFight.h"
#include "tests/e2e/BossMesh.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kFloor = 48.87f;
// How far from a drawn part the hero may be stopped.
constexpr float kStopGap = 0.5f;
// The grid the places to stand are tried on.
constexpr float kGrid = 0.2f;
// While the robot lies the hero runs at it (up, away from the camera), in
// seconds of play.
constexpr float kRunFrom = 23.5f;
constexpr float kRunTo = 26.25f;
constexpr int kRunAction = 2;

struct Sphere {
    Vec3 centre{0.0f};
    float radius = 0.0f;
};
struct Frame {
    int bossState = -1;
    bool hasHero = false;
    Vec3 hero{0.0f};
    std::vector<Sphere> spheres;
};

std::map<int, Frame> readFrames(const std::string& out) {
    std::map<int, Frame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        int state = 0;
        Sphere s;
        Vec3 p(0.0f);
        if (std::sscanf(line.c_str(), "frame %d player %d %f %f %f", &f, &state, &p.x, &p.y,
                        &p.z) == 5) {
            frames[f].hasHero = true;
            frames[f].hero = p;
        } else if (std::sscanf(line.c_str(), "frame %d boss %d", &f, &state) == 2 &&
                   line.find(" boss ") != std::string::npos) {
            frames[f].bossState = state;
        } else if (std::sscanf(line.c_str(), "frame %d boss-volume sphere %f %f %f %f", &f,
                               &s.centre.x, &s.centre.y, &s.centre.z, &s.radius) == 5) {
            frames[f].spheres.push_back(s);
        }
    }
    return frames;
}

// A character standing at (x, z) overlaps one of the spheres: the collision
// world pushes it out.
bool stopped(const std::vector<Sphere>& spheres, float x, float z) {
    const e2e::CharacterAxis axis = e2e::axisAt(Vec3(x, kFloor, z));
    return std::any_of(spheres.begin(), spheres.end(), [&](const Sphere& s) {
        return e2e::distanceToSegment(s.centre, axis.low, axis.high) <
               s.radius + IPersonaje::kBodyRadius;
    });
}

struct FrameCheck {
    int insideUnstopped = 0;  // grid places inside the drawn body a character stands on
    Vec3 insideAt{0.0f};
    float widestGap = 0.0f;  // where the spheres stop a character
    Vec3 gapAt{0.0f};
};

FrameCheck checkFrame(const e2e::DrawnBody& body, const std::vector<Sphere>& spheres) {
    FrameCheck check;
    const Vec3 low = body.low() - Vec3(3.0f);
    const Vec3 high = body.high() + Vec3(3.0f);
    const int nx = static_cast<int>((high.x - low.x) / kGrid) + 1;
    const int nz = static_cast<int>((high.z - low.z) / kGrid) + 1;
    auto at = [&](int i, int k) { return Vec3(low.x + i * kGrid, 0.0f, low.z + k * kGrid); };
    std::vector<char> blocked(static_cast<std::size_t>(nx * nz));
    for (int i = 0; i < nx; ++i) {
        for (int k = 0; k < nz; ++k) {
            const Vec3 p = at(i, k);
            const bool b = stopped(spheres, p.x, p.z);
            blocked[static_cast<std::size_t>(i * nz + k)] = b;
            if (!b && e2e::axisInside(body, Vec3(p.x, kFloor, p.z))) {
                ++check.insideUnstopped;
                check.insideAt = p;
            }
        }
    }
    // Where a free place meets a stopped one, the edge of the stop between
    // them: the hero's body there against the drawn body.
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int i = 1; i + 1 < nx; ++i) {
        for (int k = 1; k + 1 < nz; ++k) {
            if (blocked[static_cast<std::size_t>(i * nz + k)]) {
                continue;
            }
            for (const auto& d : steps) {
                if (!blocked[static_cast<std::size_t>((i + d[0]) * nz + k + d[1])]) {
                    continue;
                }
                Vec3 free = at(i, k);
                Vec3 stop = at(i + d[0], k + d[1]);
                for (int halve = 0; halve < 10; ++halve) {
                    const Vec3 mid = 0.5f * (free + stop);
                    (stopped(spheres, mid.x, mid.z) ? stop : free) = mid;
                }
                const float gap = e2e::bodyGap(body, Vec3(free.x, kFloor, free.z));
                if (gap > check.widestGap) {
                    check.widestGap = gap;
                    check.gapAt = free;
                }
            }
        }
    }
    return check;
}

struct Rate {
    const char* name;
    const char* step;
    int framesASecond;
    int frame(float seconds) const { return e2e::frameAfter(seconds, framesASecond); }
};

void PrintTo(const Rate& rate, std::ostream* out) {
    *out << rate.name;
}

class BossFallenBodyTest : public testing::TestWithParam<Rate> {};

TEST_P(BossFallenBodyTest, TheFelledRobotStopsTheHeroWhereItIsDrawnAndOnlyThere) {
    const Rate& rate = GetParam();
    TempDir dir;
    // The hero faces the robot at the arena's centre and fells it with the
    // revolver. While it lies he runs at it.
    std::string args = "--start-game --frames " + std::to_string(rate.frame(27.75f)) + " --step " +
                       rate.step + " --draw-every 20 --boss --boss-mesh --player " +
                       e2e::revolverFellsTheRobot("-4.5, 48.87, 278", rate.framesASecond);
    for (int f = rate.frame(kRunFrom); f <= rate.frame(kRunTo); ++f) {
        args += " --press " + std::to_string(f) + ":" + std::to_string(kRunAction);
    }
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<int, Frame> frames = readFrames(run.out);
    const e2e::BossMeshRun mesh = e2e::readBossMesh(run.out);
    ASSERT_FALSE(mesh.triangles.empty()) << "the driver printed no robot";

    int lyingFrames = 0;
    int bodyFrames = 0;
    float closestRun = 1e9f;
    for (const auto& [number, frame] : frames) {
        if (frame.bossState < 17 || frame.bossState > 20 || frame.spheres.empty()) {
            continue;  // standing: no body spheres
        }
        SCOPED_TRACE("frame " + std::to_string(number));
        const auto vertices = mesh.vertices.find(number);
        ASSERT_NE(vertices, mesh.vertices.end());
        const e2e::DrawnBody body(vertices->second, mesh.triangles);
        ASSERT_GE(body.pieceCount(), 20u);
        ++bodyFrames;
        lyingFrames += frame.bossState == 18 ? 1 : 0;
        const FrameCheck check = checkFrame(body, frame.spheres);
        EXPECT_EQ(check.insideUnstopped, 0) << "a character stands inside the drawn robot, as at ("
                                            << check.insideAt.x << ", " << check.insideAt.z << ")";
        EXPECT_LE(check.widestGap, kStopGap) << "the hero is stopped where nothing is drawn, at ("
                                             << check.gapAt.x << ", " << check.gapAt.z << ")";
        ASSERT_TRUE(frame.hasHero);
        EXPECT_FALSE(e2e::axisInside(body, frame.hero))
            << "the hero stands inside the drawn robot at (" << frame.hero.x << ", " << frame.hero.z
            << ")";
        if (number >= rate.frame(kRunFrom + 1.0f) && number <= rate.frame(kRunTo)) {
            closestRun = std::min(closestRun, e2e::bodyGap(body, frame.hero));
        }
    }
    EXPECT_GT(lyingFrames, rate.frame(2.0f)) << "the robot did not lie fallen";
    EXPECT_GT(bodyFrames, lyingFrames);
    EXPECT_LE(closestRun, kStopGap) << "the hero running at the robot never reached it";
}

std::string rateName(const testing::TestParamInfo<Rate>& row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Rates, BossFallenBodyTest,
                         testing::Values(Rate{"TwentyFramesASecond", "0.05", 20}), rateName);
// Thirty and sixty frames a second take two and three times the frames: long
// for the sanitized build, which leaves them out; run by their own ctest
// entry (tests/e2e/CMakeLists.txt).
INSTANTIATE_TEST_SUITE_P(DISABLED_FasterRates, BossFallenBodyTest,
                         testing::Values(Rate{"ThirtyFramesASecond", "0.0333333", 30},
                                         Rate{"SixtyFramesASecond", "0.0166667", 60}),
                         rateName);

}  // namespace
