// The felled robot's body is what stops the hero: a player fells it with the
// revolver at its glowing weak points, and on every frame it falls, lies and
// gets up each sphere that stops him stands on the part of the pose it
// stands for, and no sphere stops him where no part of the robot is drawn.

#include "base/Math.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kFloor = 48.87f;
constexpr float kHeroHeight = 2.75f;  // his capsule, from his soles up

struct Sphere {
    Vec3 centre{0.0f};
    float radius = 0.0f;
};
struct Part {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float radius = 0.0f;
};
struct Frame {
    int bossState = -1;
    std::vector<Sphere> spheres;
    std::vector<Part> body;  // the blocks of the drawn body, in the driver's order
};

std::map<int, Frame> readFrames(const std::string& out) {
    std::map<int, Frame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        int state = 0;
        Sphere s;
        Part p;
        if (std::sscanf(line.c_str(), "frame %d boss %d", &f, &state) == 2 &&
            line.find(" boss ") != std::string::npos) {
            frames[f].bossState = state;
        } else if (std::sscanf(line.c_str(), "frame %d boss-volume sphere %f %f %f %f", &f,
                               &s.centre.x, &s.centre.y, &s.centre.z, &s.radius) == 5) {
            frames[f].spheres.push_back(s);
        } else if (std::sscanf(line.c_str(), "frame %d boss-body %f %f %f %f %f %f %f", &f,
                               &p.from.x, &p.from.y, &p.from.z, &p.to.x, &p.to.y, &p.to.z,
                               &p.radius) == 8) {
            frames[f].body.push_back(p);
        }
    }
    return frames;
}

// The body's blocks between bones and past the end bones (the driver's
// boss-body lines with two ends); the pads and the spheres are points.
std::vector<Part> drawnBlocks(const std::vector<Part>& body) {
    std::vector<Part> blocks;
    for (const Part& p : body) {
        if (glm::length(p.to - p.from) > 1e-3f) {
            blocks.push_back(p);
        }
    }
    return blocks;
}

// The fallen body's spheres and the part each stands for: an index into
// the drawn blocks (the eleven blocks between bones, then the head, the
// hands and the feet past their end bones).
struct SpherePart {
    const char* part;
    int block;
};
const SpherePart kSphereParts[] = {
    {"hips", 0},           {"waist", 1},        {"chest", 1},           {"head", 11},
    {"left upper arm", 3}, {"left forearm", 4}, {"right upper arm", 5}, {"right forearm", 6},
    {"left thigh", 7},     {"left calf", 8},    {"right thigh", 9},     {"right calf", 10},
};

// The drawn blocks are square; the body's round blocks reach their corners
// at the bones, but the chest widens past them toward the shoulders.
constexpr float kSquareBlockSlack = 0.9f;

TEST(BossFallenBodyTest, TheSpheresThatStopTheHeroLieOnTheFallenBody) {
    TempDir dir;
    // The hero faces the robot at the arena's centre; once its weak points
    // open he draws the revolver, marks six shots and fires.
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 555 --step 0.05 --boss --bullets 6 "
        "--lua '2:mover_player(-4.5, 48.87, 278, 0) onFirstEnterVol0_3()' --press 200:8 "
        "--press 307:9 --press 311:9 --press 315:9 --press 319:9 --press 323:9 --press 327:9 "
        "--press 334:8",
        dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<int, Frame> frames = readFrames(run.out);

    int fallenFrames = 0;
    int bodyFrames = 0;
    for (const auto& [number, frame] : frames) {
        if (frame.bossState < 17 || frame.bossState > 20) {
            continue;  // standing: no body spheres
        }
        SCOPED_TRACE("frame " + std::to_string(number));
        fallenFrames += frame.bossState == 18 ? 1 : 0;
        const std::vector<Part> blocks = drawnBlocks(frame.body);
        ASSERT_GE(blocks.size(), 16u);
        if (frame.spheres.empty()) {
            continue;
        }
        ++bodyFrames;
        ASSERT_EQ(frame.spheres.size(), std::size(kSphereParts));
        for (std::size_t i = 0; i < frame.spheres.size(); ++i) {
            const Sphere& s = frame.spheres[i];
            SCOPED_TRACE(kSphereParts[i].part);
            const Part& part = blocks[static_cast<std::size_t>(kSphereParts[i].block)];
            EXPECT_LT(e2e::distanceToSegment(s.centre, part.from, part.to), s.radius + part.radius)
                << "the sphere stands away from its part";
            // Every point of the sphere the hero's body can meet lies in a
            // drawn block.
            float worst = -1e9f;
            for (int a = 0; a < 24; ++a) {
                for (int e = -11; e <= 11; ++e) {
                    const float azimuth = static_cast<float>(a) * kPi / 12.0f;
                    const float elevation = static_cast<float>(e) * kPi / 24.0f;
                    const Vec3 p =
                        s.centre + s.radius * Vec3(std::cos(elevation) * std::cos(azimuth),
                                                   std::sin(elevation),
                                                   std::cos(elevation) * std::sin(azimuth));
                    if (p.y < kFloor || p.y > kFloor + kHeroHeight) {
                        continue;
                    }
                    float outside = 1e9f;
                    for (const Part& b : blocks) {
                        outside =
                            std::min(outside, e2e::distanceToSegment(p, b.from, b.to) - b.radius);
                    }
                    worst = std::max(worst, outside);
                }
            }
            EXPECT_LE(worst, kSquareBlockSlack) << "the hero is stopped where nothing is drawn";
        }
    }
    EXPECT_GT(fallenFrames, 40) << "the robot did not lie fallen";
    EXPECT_GT(bodyFrames, fallenFrames);
}

}  // namespace
