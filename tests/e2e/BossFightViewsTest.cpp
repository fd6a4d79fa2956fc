// The boss fight as it is played reads on the screen: the driver's autopilot
// plays from the main menu to the end credits, once at the game's own sixty
// frames a second and once at twenty, as a slow machine runs it, and on every
// frame of the fight the test projects the hero, the robot and its weak
// points through the camera the frame was drawn with and checks what the
// view shows. Frames where the view settles after a change of mode, shakes
// or swings round are what the player sees too: none is left out. The same
// play has the driver measure the particles' cover over the hero on every
// frame of play a blast burns near him (thrown dynamite and the train's
// charges, barrels, the robot's missiles and its fall): he stays readable
// through each of them. Long: left
// out of the sanitized run (tests/e2e/CMakeLists.txt runs each rate on its
// own).

#include "base/Math.h"
#include "render/Camera.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"
#include "tests/e2e/HeroCover.h"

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

struct Volume {
    bool box = false;
    Vec3 centre{0.0f};
    Vec3 half{0.0f};  // box: half sizes
    Quat orientation = quatIdentity();
    float radius = 0.0f;  // sphere
};

// A block of the robot's body: the points within radius of the segment.
struct Block {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float radius = 0.0f;
};

struct Frame {
    bool hasCamera = false;
    Vec3 eye{0.0f};
    Vec3 target{0.0f};
    int mode = -1;
    bool hasLens = false;
    float fovDegrees = 0.0f;
    float nearPlane = 0.0f;
    Vec3 up{0.0f, 1.0f, 0.0f};
    bool hasPlayer = false;
    Vec3 hero{0.0f};
    bool hasBoss = false;
    int bossState = -1;
    bool weakPointsOpen = false;
    std::vector<Vec3> weakPoints;
    std::vector<Volume> volumes;
    std::vector<Block> body;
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
        } else if (k == "camera-lens") {
            frame.hasLens = std::sscanf(rest, "%f %f %f %f %f", &frame.fovDegrees, &frame.nearPlane,
                                        &frame.up.x, &frame.up.y, &frame.up.z) == 5;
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
        } else if (k == "boss-body") {
            Block b;
            if (std::sscanf(rest, "%f %f %f %f %f %f %f", &b.from.x, &b.from.y, &b.from.z, &b.to.x,
                            &b.to.y, &b.to.z, &b.radius) == 7) {
                frame.body.push_back(b);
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

bool inside(const Block& b, const Vec3& p) {
    const Vec3 along = b.to - b.from;
    const float length2 = vec3Dot(along, along);
    const float t =
        length2 > 0.0f ? std::clamp(vec3Dot(p - b.from, along) / length2, 0.0f, 1.0f) : 0.0f;
    return vec3Length(p - (b.from + along * t)) < b.radius;
}

// Whether the point is drawn inside the frame: in front of the near plane
// and within the edges of the driver's 4:3 frame, seen through the frame's
// own field of view, near plane and (rolled) up vector.
bool inFrame(const Frame& frame, const Vec3& p) {
    CCamera camera;
    camera.setProjection(frame.fovDegrees * kPi / 180.0f, 4.0f / 3.0f, frame.nearPlane, 2000.0f);
    camera.setUp(frame.up);
    camera.lookAt(frame.eye, frame.target);
    if (vec3Dot(p - frame.eye, camera.getForward()) < frame.nearPlane) {
        return false;
    }
    const Vec2 at = camera.project(p);
    return at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f && at.y <= 1.0f;
}

constexpr float kHeroHeight = 1.8f;
constexpr float kHeroHalfWidth = 0.3f;

// The hero whole in the frame; in the revolver's view over his shoulder,
// his waist and head.
bool heroInFrame(const Frame& frame) {
    const Vec3& hero = frame.hero;
    if (frame.mode == 1) {
        return inFrame(frame, hero + Vec3(0, 0.9f, 0)) && inFrame(frame, hero + Vec3(0, 1.7f, 0));
    }
    for (float dx : {-kHeroHalfWidth, kHeroHalfWidth}) {
        for (float dz : {-kHeroHalfWidth, kHeroHalfWidth}) {
            for (float dy : {0.0f, kHeroHeight}) {
                if (!inFrame(frame, hero + Vec3(dx, dy, dz))) {
                    return false;
                }
            }
        }
    }
    return true;
}

// A collision volume of the robot between the eye and the hero's feet,
// waist or head; one that reaches him (the fallen head's and the forearm's
// blows land around him) he is drawn in front of.
bool robotInTheWay(const Frame& frame) {
    const Vec3& hero = frame.hero;
    for (const Volume& v : frame.volumes) {
        if (touches(v, hero, hero + Vec3(0, kHeroHeight, 0))) {
            continue;
        }
        for (float h : {0.2f, 0.9f, 1.7f}) {
            if (touches(v, frame.eye, hero + Vec3(0, h, 0))) {
                return true;
            }
        }
    }
    return false;
}

bool eyeInsideTheBody(const Frame& frame) {
    return std::any_of(frame.body.begin(), frame.body.end(),
                       [&frame](const Block& b) { return inside(b, frame.eye); });
}

bool openWeakPointInView(const Frame& frame) {
    return std::any_of(frame.weakPoints.begin(), frame.weakPoints.end(),
                       [&frame](const Vec3& p) { return inFrame(frame, p); });
}

struct Rate {
    const char* name;
    const char* step;
    int framesASecond;
};

void PrintTo(const Rate& rate, std::ostream* out) {
    *out << rate.name;
}

class BossFightViewsTest : public testing::TestWithParam<Rate> {};

// A few of the frames a check failed on, for the message.
struct Failures {
    int count = 0;
    std::string first;
    void add(int frame, const Frame& f) {
        if (++count <= 12) {
            first += " " + std::to_string(frame) + " (mode " + std::to_string(f.mode) +
                     ", boss state " + std::to_string(f.bossState) + ")";
        }
    }
};

TEST_P(BossFightViewsTest, DISABLED_TheFightShowsTheHeroOnEveryFrame) {
    const Rate& rate = GetParam();
    TempDir dir;
    const e2e::DriverRun run =
        e2e::runDriver(std::string("--autopilot --frames 40000 --step ") + rate.step +
                           " --state --camera --player --boss --particle-cover",
                       dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out.find("autopilot section credits"), std::string::npos)
        << "the autopilot did not win";
    const std::map<int, Frame> frames = readFrames(run.out);

    // The fight runs from the robot's first idle after its intro to its
    // death.
    int start = -1;
    for (const auto& entry : frames) {
        if (entry.second.hasBoss && entry.second.bossState == 2) {
            start = entry.first;
            break;
        }
    }
    ASSERT_GE(start, 0) << "the fight never started";
    int looked = 0;
    int fallen = 0;
    int open = 0;
    int cutRun = 0;
    int longestCutRun = 0;
    int longestCutRunEnd = 0;
    Failures cut;
    Failures inTheWay;
    Failures eyeInside;
    Failures weakPointHidden;
    for (const auto& entry : frames) {
        const int f = entry.first;
        const Frame& frame = entry.second;
        if (f < start || !frame.hasBoss || frame.bossState >= 21 || !frame.hasPlayer) {
            continue;
        }
        ASSERT_TRUE(frame.hasCamera && frame.hasLens) << "frame " << f << " has no camera";
        ++looked;
        fallen += frame.bossState >= 17 && frame.bossState <= 20 ? 1 : 0;
        if (heroInFrame(frame)) {
            cutRun = 0;
        } else {
            cut.add(f, frame);
            if (++cutRun > longestCutRun) {
                longestCutRun = cutRun;
                longestCutRunEnd = f;
            }
        }
        if (robotInTheWay(frame)) {
            inTheWay.add(f, frame);
        }
        if (eyeInsideTheBody(frame)) {
            eyeInside.add(f, frame);
        }
        if (frame.weakPointsOpen) {
            ++open;
            if (!openWeakPointInView(frame)) {
                weakPointHidden.add(f, frame);
            }
        }
    }
    EXPECT_LE(cut.count * 50, looked) << "the hero is cut by the frame's edge on " << cut.count
                                      << " of " << looked << " frames:" << cut.first;
    EXPECT_LE(longestCutRun * 2, rate.framesASecond)
        << "the hero stays cut by the frame's edge for " << longestCutRun
        << " frames on end, up to frame " << longestCutRunEnd;
    EXPECT_LE(inTheWay.count * 100, looked) << "the robot hides the hero on " << inTheWay.count
                                            << " of " << looked << " frames:" << inTheWay.first;
    EXPECT_EQ(eyeInside.count, 0) << "the eye is inside the robot's body on frames"
                                  << eyeInside.first;
    EXPECT_EQ(weakPointHidden.count, 0)
        << "no open weak point in the frame on frames" << weakPointHidden.first;
    // The fight was looked at throughout: with the robot up and down, its
    // weak points open and shut.
    EXPECT_GE(looked, 60 * rate.framesASecond);
    EXPECT_GE(fallen, 5 * rate.framesASecond);
    EXPECT_GE(open, 10 * rate.framesASecond);

    // Blasts came near the hero and showed over him (a second's frames and
    // more with a tenth of his box covered), and none hid him for long.
    const std::map<int, float> cover = e2e::readHeroCover(run.out);
    EXPECT_GE(e2e::framesCovered(cover), rate.framesASecond)
        << "hardly a blast showed over the hero";
    e2e::expectTheHeroNeverHiddenLong(cover, rate.framesASecond);
}

std::string rateName(const testing::TestParamInfo<Rate>& rate) {
    return rate.param.name;
}

INSTANTIATE_TEST_SUITE_P(Rates, BossFightViewsTest,
                         testing::Values(Rate{"SixtyFramesASecond", "0.0166667", 60},
                                         Rate{"TwentyFramesASecond", "0.05", 20}),
                         rateName);

}  // namespace
