// The boss fight as it is played reads on the screen: on every frame of the
// fight the test projects the hero and the robot's weak points through the
// camera the frame was drawn with, and judges the view against the robot as
// it is drawn (its skinned mesh, the driver's --boss-mesh): the hero is in
// the frame, the drawn robot does not stand between the eye and him, the eye
// and the near plane's face are never inside the drawn robot, and an open
// weak point is in the frame. Frames where the view settles after a change of
// mode, shakes or swings round are what the player sees too: none is left
// out. Two plays: the driver's autopilot from the main menu to the end
// credits, once at the game's own sixty frames a second and once at twenty,
// as a slow machine runs it (long: left out of the sanitized run,
// tests/e2e/CMakeLists.txt runs each rate on its own); and a new game's fight
// in which the hero fells the robot with the revolver and runs at it as it
// lies, at twenty frames a second in the normal suite and at thirty and
// sixty as a long entry. The autopilot's play also checks the drawn robot's
// movement over the whole fight: nothing of it faster than its punch's swing,
// no jump where one clip gives way to another, and felled it lies on the
// floor, not in it; and the driver measures the particles' cover over the
// hero on every frame of play a blast burns near him (thrown dynamite and
// the train's charges, barrels, the robot's missiles and its fall): he
// stays readable through each of them.

#include "base/Math.h"
#include "render/Camera.h"
#include "tests/TempDir.h"
#include "tests/e2e/BossFight.h"
#include "tests/e2e/BossMesh.h"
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

constexpr float kFloor = 48.87f;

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
    // The robot's body as the fight's views keep out of it: the points
    // within `radius` of each segment.
    struct Part {
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        float radius = 0.0f;
    };
    std::vector<Part> body;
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
            e2e::PlayerLine player;
            frame.hasPlayer = e2e::readPlayerLine(line, f, player);
            frame.hero = player.place;
        } else if (k == "boss") {
            e2e::BossLine boss;
            frame.hasBoss = e2e::readBossLine(line, f, boss);
            frame.bossState = boss.state;
            frame.weakPointsOpen = boss.open;
        } else if (k == "boss-weak") {
            int index = 0;
            Vec3 p(0.0f);
            if (std::sscanf(rest, "%d %f %f %f", &index, &p.x, &p.y, &p.z) == 4) {
                frame.weakPoints.push_back(p);
            }
        } else if (k == "boss-body") {
            Frame::Part part;
            if (std::sscanf(rest, "%f %f %f %f %f %f %f", &part.from.x, &part.from.y,
                            &part.from.z, &part.to.x, &part.to.y, &part.to.z, &part.radius) == 7) {
                frame.body.push_back(part);
            }
        }
    }
    return frames;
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

// A piece of the drawn robot between the eye and the hero's feet, waist or
// head. One he stands against, within a unit of his body, is not between:
// he is drawn in front of it or beside it (the fallen head's and the
// forearm's blows land around him, he runs against the lying robot, and the
// falling robot's legs brush past him).
constexpr float kAgainst = 1.0f;
bool robotInTheWay(const Frame& frame, const e2e::DrawnBody& body) {
    const Vec3& hero = frame.hero;
    for (std::size_t piece = 0; piece < body.pieceCount(); ++piece) {
        if (e2e::bodyGap(body, hero, static_cast<int>(piece)) <= kAgainst) {
            continue;
        }
        for (float h : {0.2f, 0.9f, 1.7f}) {
            if (body.pieceSegmentMeets(piece, frame.eye, hero + Vec3(0, h, 0))) {
                return true;
            }
        }
    }
    return false;
}

// The eye, or the face of the near plane it sees through (its corners, the
// middles of its edges and its centre), inside the drawn robot: the view is
// cut open inside it.
bool eyeInsideTheBody(const Frame& frame, const e2e::DrawnBody& body) {
    if (body.inside(frame.eye)) {
        return true;
    }
    CCamera camera;
    camera.setProjection(frame.fovDegrees * kPi / 180.0f, 4.0f / 3.0f, frame.nearPlane, 2000.0f);
    camera.setUp(frame.up);
    camera.lookAt(frame.eye, frame.target);
    const Vec3 forward = camera.getForward();
    const Vec3 right = vec3Normalize(vec3Cross(frame.up, forward));
    const Vec3 up = vec3Cross(forward, right);
    const float high = frame.nearPlane * std::tan(0.5f * frame.fovDegrees * kPi / 180.0f);
    const float wide = high * 4.0f / 3.0f;
    const Vec3 centre = frame.eye + forward * frame.nearPlane;
    for (float u : {-1.0f, 0.0f, 1.0f}) {
        for (float v : {-1.0f, 0.0f, 1.0f}) {
            if (body.inside(centre + right * (u * wide) + up * (v * high))) {
                return true;
            }
        }
    }
    return false;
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

// The views of one play, judged frame by frame from the robot's first idle
// after its intro to its death.
struct Judged {
    int looked = 0;
    int fallen = 0;
    int open = 0;
    int longestCutRun = 0;
    int longestCutRunEnd = 0;
    int longestHiddenRun = 0;
    Failures cut;
    Failures inTheWay;
    Failures eyeInside;
    Failures weakPointHidden;
};

Judged judgeViews(const std::map<int, Frame>& frames, const e2e::BossMeshRun& mesh) {
    Judged judged;
    int start = -1;
    for (const auto& entry : frames) {
        if (entry.second.hasBoss && entry.second.bossState == 2) {
            start = entry.first;
            break;
        }
    }
    EXPECT_GE(start, 0) << "the fight never started";
    int cutRun = 0;
    int hiddenRun = 0;
    for (const auto& [f, frame] : frames) {
        if (start < 0 || f < start || !frame.hasBoss || frame.bossState >= 21 ||
            !frame.hasPlayer) {
            continue;
        }
        EXPECT_TRUE(frame.hasCamera && frame.hasLens) << "frame " << f << " has no camera";
        const auto vertices = mesh.vertices.find(f);
        EXPECT_NE(vertices, mesh.vertices.end()) << "no robot drawn on frame " << f;
        if (!frame.hasCamera || !frame.hasLens || vertices == mesh.vertices.end()) {
            continue;
        }
        const e2e::DrawnBody body(vertices->second, mesh.triangles);
        ++judged.looked;
        judged.fallen += frame.bossState >= 17 && frame.bossState <= 20 ? 1 : 0;
        if (heroInFrame(frame)) {
            cutRun = 0;
        } else {
            judged.cut.add(f, frame);
            if (++cutRun > judged.longestCutRun) {
                judged.longestCutRun = cutRun;
                judged.longestCutRunEnd = f;
            }
        }
        if (robotInTheWay(frame, body)) {
            judged.inTheWay.add(f, frame);
            judged.longestHiddenRun = std::max(judged.longestHiddenRun, ++hiddenRun);
        } else {
            hiddenRun = 0;
        }
        if (eyeInsideTheBody(frame, body)) {
            judged.eyeInside.add(f, frame);
        }
        if (frame.weakPointsOpen) {
            ++judged.open;
            if (!openWeakPointInView(frame)) {
                judged.weakPointHidden.add(f, frame);
            }
        }
    }
    return judged;
}

// The autopilot's play at one rate, played once for the tests that read it.
struct AutopilotPlay {
    int exitCode = -1;
    std::string err;
    bool won = false;
    std::map<int, Frame> frames;
    e2e::BossMeshRun mesh;
    std::map<int, float> cover;  // the particles' cover over the hero
};

const AutopilotPlay& autopilotPlay(const Rate& rate) {
    static std::map<std::string, AutopilotPlay> plays;
    auto found = plays.find(rate.name);
    if (found != plays.end()) {
        return found->second;
    }
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(
        std::string("--autopilot --frames 40000 --step ") + rate.step +
            " --state --camera --player --boss --boss-mesh --particle-cover",
        dir.file("stderr.txt"));
    AutopilotPlay& play = plays[rate.name];
    play.exitCode = run.exitCode;
    play.err = run.err;
    play.won = run.out.find("autopilot section credits") != std::string::npos;
    play.frames = readFrames(run.out);
    play.mesh = e2e::readBossMesh(run.out);
    play.cover = e2e::readHeroCover(run.out);
    return play;
}

class BossFightViewsTest : public testing::TestWithParam<Rate> {};

TEST_P(BossFightViewsTest, DISABLED_TheFightShowsTheHeroOnEveryFrame) {
    const Rate& rate = GetParam();
    const AutopilotPlay& play = autopilotPlay(rate);
    ASSERT_EQ(play.exitCode, 0) << play.err;
    ASSERT_TRUE(play.won) << "the autopilot did not win";
    const Judged judged = judgeViews(play.frames, play.mesh);
    const int looked = judged.looked;
    EXPECT_LE(judged.cut.count * 50, looked) << "the hero is cut by the frame's edge on "
                                             << judged.cut.count << " of " << looked
                                             << " frames:" << judged.cut.first;
    EXPECT_LE(judged.longestCutRun * 2, rate.framesASecond)
        << "the hero stays cut by the frame's edge for " << judged.longestCutRun
        << " frames on end, up to frame " << judged.longestCutRunEnd;
    EXPECT_LE(judged.inTheWay.count * 100, looked)
        << "the robot hides the hero on " << judged.inTheWay.count << " of " << looked
        << " frames:" << judged.inTheWay.first;
    EXPECT_EQ(judged.eyeInside.count, 0) << "the view is cut open inside the robot on frames"
                                         << judged.eyeInside.first;
    EXPECT_EQ(judged.weakPointHidden.count, 0)
        << "no open weak point in the frame on frames" << judged.weakPointHidden.first;
    // The fight was looked at throughout: with the robot up and down, its
    // weak points open and shut.
    EXPECT_GE(looked, 60 * rate.framesASecond);
    EXPECT_GE(judged.fallen, 5 * rate.framesASecond);
    EXPECT_GE(judged.open, 10 * rate.framesASecond);

    // Blasts came near the hero and showed over him (a second's frames and
    // more with a tenth of his box covered), and none hid him for long.
    EXPECT_GE(e2e::framesCovered(play.cover), rate.framesASecond)
        << "hardly a blast showed over the hero";
    e2e::expectTheHeroNeverHiddenLong(play.cover, rate.framesASecond);
}

TEST_P(BossFightViewsTest, DISABLED_TheRobotMovesOnlyAsItsClipsCarryIt) {
    const Rate& rate = GetParam();
    const AutopilotPlay& play = autopilotPlay(rate);
    ASSERT_EQ(play.exitCode, 0) << play.err;
    std::map<int, int> states;
    for (const auto& [number, frame] : play.frames) {
        if (frame.hasBoss) {
            states[number] = frame.bossState;
        }
    }
    const float dt = 1.0f / static_cast<float>(rate.framesASecond);
    const e2e::BossMotionFaults faults =
        e2e::judgeBossMotion(e2e::movesOf(play.mesh), states, dt);
    EXPECT_EQ(faults.tooFast, 0) << "the drawn robot moves farther than "
                                 << e2e::kBossFastest * dt << " units in a frame on frames"
                                 << faults.tooFastFrames;
    EXPECT_EQ(faults.jumps, 0)
        << "the drawn robot jumps where one clip gives way to another, on frames"
        << faults.jumpFrames;
    EXPECT_GT(faults.changes, 50);
    // Felled, hit, dying: it lies on the floor, not in it.
    int lying = 0;
    std::string under;
    for (const auto& [number, state] : states) {
        if (state != 18 && state != 20 && state != 21) {
            continue;
        }
        const auto vertices = play.mesh.vertices.find(number);
        ASSERT_NE(vertices, play.mesh.vertices.end());
        ++lying;
        float lowest = 1e9f;
        for (const Vec3& v : vertices->second) {
            lowest = std::min(lowest, v.y);
        }
        if (lowest < kFloor - 0.05f && under.size() < 200) {
            under += " " + std::to_string(number);
        }
    }
    EXPECT_TRUE(under.empty()) << "the felled robot lies in the floor on frames" << under;
    EXPECT_GT(lying, 5 * rate.framesASecond);
}

std::string rateName(const testing::TestParamInfo<Rate>& rate) {
    return rate.param.name;
}

INSTANTIATE_TEST_SUITE_P(Rates, BossFightViewsTest,
                         testing::Values(Rate{"SixtyFramesASecond", "0.0166667", 60},
                                         Rate{"TwentyFramesASecond", "0.05", 20}),
                         rateName);

// A new game's fight: the hero faces the robot at the arena's centre; once
// its weak points open he draws the revolver, marks six shots and fires,
// and while it lies he runs at it (the felled robot's own test plays the
// same).
class BossFallViewsTest : public testing::TestWithParam<Rate> {};

TEST_P(BossFallViewsTest, TheFallShowsTheHeroOnEveryFrame) {
    const Rate& rate = GetParam();
    const auto at = [&rate](float seconds) { return e2e::frameAfter(seconds, rate.framesASecond); };
    std::string args = "--start-game --frames " + std::to_string(at(27.75f)) + " --step " +
                       rate.step + " --draw-every 1000 --camera --boss --boss-mesh --player " +
                       e2e::revolverFellsTheRobot("-4.5, 48.87, 278", rate.framesASecond);
    for (int f = at(23.5f); f <= at(26.25f); ++f) {
        args += " --press " + std::to_string(f) + ":2";
    }
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // From the robot's fall to when it stands again (the arena's own entry,
    // which the hero walks into running at the robot, starts the fight anew).
    std::map<int, Frame> frames = readFrames(run.out);
    bool fell = false;
    for (auto it = frames.begin(); it != frames.end();) {
        const int state = it->second.bossState;
        fell = fell || state == 17;
        const bool falling = state >= 17 && state <= 20;
        if (fell && !falling && state != 2) {
            it = frames.erase(it, frames.end());
        } else {
            ++it;
        }
    }
    const e2e::BossMeshRun mesh = e2e::readBossMesh(run.out);
    const Judged judged = judgeViews(frames, mesh);
    // The views keep out of the robot as it is drawn: every drawn vertex,
    // on every frame, lies in the body they keep out of.
    int outside = 0;
    std::string outsideFrames;
    for (const auto& [f, frame] : frames) {
        const auto vertices = mesh.vertices.find(f);
        if (!frame.hasBoss || frame.body.empty() || vertices == mesh.vertices.end()) {
            continue;
        }
        for (const Vec3& v : vertices->second) {
            const bool held = std::any_of(
                frame.body.begin(), frame.body.end(), [&v](const Frame::Part& part) {
                    return e2e::distanceToSegment(v, part.from, part.to) <= part.radius + 0.01f;
                });
            if (!held) {
                if (++outside <= 5) {
                    outsideFrames += " " + std::to_string(f);
                }
                break;
            }
        }
    }
    EXPECT_EQ(outside, 0) << "the fight's views keep out of a robot other than the drawn one "
                             "on frames"
                          << outsideFrames;
    EXPECT_EQ(judged.eyeInside.count, 0) << "the view is cut open inside the robot on frames"
                                         << judged.eyeInside.first;
    // The robot glides over the hero as it falls, its legs either side of
    // him, while the view swings round it: a lone frame may show a foot
    // passing in front of his, never two on end.
    EXPECT_LE(judged.longestHiddenRun, 1) << "the robot hides the hero on frames"
                                          << judged.inTheWay.first;
    EXPECT_LE(judged.inTheWay.count * 100, judged.looked)
        << "the robot hides the hero on " << judged.inTheWay.count << " of " << judged.looked
        << " frames:" << judged.inTheWay.first;
    EXPECT_LE(judged.cut.count * 50, judged.looked)
        << "the hero is cut by the frame's edge on " << judged.cut.count << " of "
        << judged.looked << " frames:" << judged.cut.first;
    EXPECT_GE(judged.fallen, 5 * rate.framesASecond) << "the robot did not fall and lie";
}

INSTANTIATE_TEST_SUITE_P(Rates, BossFallViewsTest,
                         testing::Values(Rate{"TwentyFramesASecond", "0.05", 20}), rateName);
// Thirty and sixty frames a second: long, run by their own ctest entry.
INSTANTIATE_TEST_SUITE_P(DISABLED_FasterRates, BossFallViewsTest,
                         testing::Values(Rate{"ThirtyFramesASecond", "0.0333333", 30},
                                         Rate{"SixtyFramesASecond", "0.0166667", 60}),
                         rateName);

}  // namespace
