// The boss fight as it is played reads on the screen: the driver's autopilot
// plays from the main menu to the end credits at the game's own sixty frames
// a second, and at each second of the fight the test takes the hero's, the
// robot's and the camera's places and checks what the view shows. Long:
// left out of the sanitized run (tests/e2e/CMakeLists.txt runs it on its
// own).

#include "base/Math.h"
#include "render/Camera.h"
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

struct Volume {
    bool box = false;
    Vec3 centre{0.0f};
    Vec3 half{0.0f};  // box: half sizes
    Quat orientation = quatIdentity();
    float radius = 0.0f;  // sphere
};

struct Frame {
    bool hasCamera = false;
    Vec3 eye{0.0f};
    Vec3 target{0.0f};
    int mode = -1;
    bool settling = false;  // a hit's shake, or the view swinging round
    bool hasPlayer = false;
    Vec3 hero{0.0f};
    bool hasBoss = false;
    int bossState = -1;
    bool weakPointsOpen = false;
    std::vector<Vec3> weakPoints;
    std::vector<Volume> volumes;
};

std::map<int, Frame> readFrames(const std::string& out) {
    std::map<int, Frame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        char kind[32] = {};
        if (std::sscanf(line.c_str(), "frame %d %31s", &f, kind) != 2) {
            continue;
        }
        Frame& frame = frames[f];
        const std::string k = kind;
        const char* rest = line.c_str() + line.find(k) + k.size();
        if (k == "camera") {
            int mode = -1;
            if (std::sscanf(rest, "%f %f %f %f %f %f mode %d", &frame.eye.x, &frame.eye.y,
                            &frame.eye.z, &frame.target.x, &frame.target.y, &frame.target.z,
                            &mode) == 7) {
                frame.hasCamera = true;
                frame.mode = mode;
            }
        } else if (k == "camera-settling") {
            frame.settling = true;
        } else if (k == "player") {
            int state = 0;
            frame.hasPlayer = std::sscanf(rest, "%d %f %f %f", &state, &frame.hero.x, &frame.hero.y,
                                          &frame.hero.z) == 4;
        } else if (k == "boss") {
            int open = 0;
            Vec3 at(0.0f);
            frame.hasBoss = std::sscanf(rest, "%d %d %f %f %f", &frame.bossState, &open, &at.x,
                                        &at.y, &at.z) == 5;
            frame.weakPointsOpen = open == 1;
        } else if (k == "boss-weak") {
            int index = 0;
            Vec3 p(0.0f);
            if (std::sscanf(rest, "%d %f %f %f", &index, &p.x, &p.y, &p.z) == 4) {
                frame.weakPoints.push_back(p);
            }
        } else if (k == "boss-volume") {
            Volume v;
            Vec3 size(0.0f);
            float w = 1.0f;
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            if (std::sscanf(rest, " box %f %f %f %f %f %f %f %f %f %f", &v.centre.x, &v.centre.y,
                            &v.centre.z, &size.x, &size.y, &size.z, &w, &x, &y, &z) == 10) {
                v.box = true;
                v.half = size * 0.5f;
                v.orientation = Quat(w, x, y, z);
                frame.volumes.push_back(v);
            } else if (std::sscanf(rest, " sphere %f %f %f %f", &v.centre.x, &v.centre.y,
                                   &v.centre.z, &v.radius) == 4) {
                frame.volumes.push_back(v);
            }
        }
    }
    return frames;
}

// Whether the segment from a to b meets the volume.
bool touches(const Volume& v, const Vec3& a, const Vec3& b) {
    if (!v.box) {
        const Vec3 d = b - a;
        const float length2 = vec3Dot(d, d);
        const float t =
            length2 > 0.0f ? std::clamp(vec3Dot(v.centre - a, d) / length2, 0.0f, 1.0f) : 0.0f;
        return vec3Length(a + d * t - v.centre) < v.radius;
    }
    const Quat inverse = glm::conjugate(v.orientation);
    const Vec3 la = quatRotate(inverse, a - v.centre);
    const Vec3 d = quatRotate(inverse, b - v.centre) - la;
    float t0 = 0.0f;
    float t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-6f) {
            if (std::fabs(la[i]) > v.half[i]) {
                return false;
            }
            continue;
        }
        float u0 = (-v.half[i] - la[i]) / d[i];
        float u1 = (v.half[i] - la[i]) / d[i];
        if (u0 > u1) {
            std::swap(u0, u1);
        }
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

// Where the point falls in the frame, as fractions from the top left; false
// behind the eye. The fight's views and the revolver's see 60 degrees high,
// the others 45, all at the driver's 4:3.
bool project(const Frame& frame, const Vec3& p, Vec2& at) {
    const bool close = frame.mode == 1 || frame.mode >= 5;
    CCamera camera;
    camera.setProjection((close ? 60.0f : 45.0f) * kPi / 180.0f, 4.0f / 3.0f, 0.1f, 2000.0f);
    camera.lookAt(frame.eye, frame.target);
    if (vec3Dot(p - frame.eye, camera.getForward()) < 0.5f) {
        return false;
    }
    at = camera.project(p);
    return true;
}

bool inFrame(const Frame& frame, const Vec3& p) {
    Vec2 at(0.0f);
    return project(frame, p, at) && at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f && at.y <= 1.0f;
}

constexpr float kHeroHeight = 1.8f;
constexpr float kHeroHalfWidth = 0.3f;
constexpr int kFramesASecond = 60;

TEST(BossFightViewsTest, DISABLED_TheFightShowsTheHeroAndTheOpenWeakPointsWhereverItGoes) {
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(
        "--autopilot --frames 40000 --step 0.0166667 --state --camera --player --boss",
        dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out.find("autopilot section credits"), std::string::npos)
        << "the autopilot did not win";
    const std::map<int, Frame> frames = readFrames(run.out);

    // The fight runs from the robot's first idle after its intro to its
    // death; a sample each second of it, except while the view settles: for
    // a second after the camera changes mode, during a hit's shake, and
    // while it swings round to another side of the hero.
    int start = -1;
    for (const auto& [f, frame] : frames) {
        if (frame.hasBoss && frame.bossState == 2) {
            start = f;
            break;
        }
    }
    ASSERT_GE(start, 0) << "the fight never started";
    int lastMode = -1;
    int modeChanged = 0;
    int samples = 0;
    int fallenSamples = 0;
    int openSamples = 0;
    for (const auto& [f, frame] : frames) {
        if (!frame.hasCamera) {
            continue;
        }
        if (frame.mode != lastMode) {
            lastMode = frame.mode;
            modeChanged = f;
        }
        if (f < start || !frame.hasBoss || frame.bossState >= 21 || !frame.hasPlayer ||
            (f - start) % kFramesASecond != 0 || frame.settling ||
            f - modeChanged < kFramesASecond) {
            continue;
        }
        SCOPED_TRACE("frame " + std::to_string(f) + " mode " + std::to_string(frame.mode) +
                     " boss state " + std::to_string(frame.bossState));
        ++samples;
        fallenSamples += frame.bossState >= 17 && frame.bossState <= 20 ? 1 : 0;
        const Vec3& hero = frame.hero;

        // The hero whole in the frame; in the revolver's view over his
        // shoulder, his waist and head.
        if (frame.mode == 1) {
            for (float h : {0.9f, 1.7f}) {
                EXPECT_TRUE(inFrame(frame, hero + Vec3(0, h, 0))) << "the aiming hero at " << h;
            }
        } else {
            for (float dx : {-kHeroHalfWidth, kHeroHalfWidth}) {
                for (float dz : {-kHeroHalfWidth, kHeroHalfWidth}) {
                    for (float dy : {0.0f, kHeroHeight}) {
                        EXPECT_TRUE(inFrame(frame, hero + Vec3(dx, dy, dz)))
                            << "the hero is cut by the frame's edge";
                    }
                }
            }
        }
        // The robot's collision volumes do not stand between the eye and
        // him; one that reaches him (the fallen head's and the forearm's
        // blows land around him) he is drawn in front of.
        for (const Volume& v : frame.volumes) {
            if (touches(v, hero, hero + Vec3(0, kHeroHeight, 0))) {
                continue;
            }
            for (float h : {0.2f, 0.9f, 1.7f}) {
                EXPECT_FALSE(touches(v, frame.eye, hero + Vec3(0, h, 0)))
                    << "the robot hides the hero at " << h << " (a " << (v.box ? "box" : "sphere")
                    << " at " << v.centre.x << " " << v.centre.y << " " << v.centre.z << ")";
            }
        }
        // An open weak point is in the frame.
        if (frame.weakPointsOpen) {
            ++openSamples;
            const bool seen = std::any_of(frame.weakPoints.begin(), frame.weakPoints.end(),
                                          [&view = frame](const Vec3& p) { return inFrame(view, p); });
            EXPECT_TRUE(seen) << "no open weak point in the frame";
        }
    }
    // The fight was looked at throughout: with the robot up and down, its
    // weak points open and shut.
    EXPECT_GE(samples, 40);
    EXPECT_GE(fallenSamples, 5);
    EXPECT_GE(openSamples, 10);
}

}  // namespace
