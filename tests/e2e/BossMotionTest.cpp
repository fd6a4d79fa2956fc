// The robot moves only as its clips and glides carry it, read from its drawn,
// skinned mesh (the driver's --boss-mesh) on every frame of a new game's
// fight, started by the arena's own entry with the hero at its mouth, where
// the robot punches first. In one run the punch strikes him and the robot
// walks back to the stage's centre; in a second, alike up to the punch, he
// steps aside as it aims, its fist sticks in the floor and it walks back
// once it has tugged it free; in a third he fells it with the revolver from
// the mouth and stays where it comes down; in a fourth he dies in the fight,
// continues and walks in again to a new robot.
// - No frame moves any part of the drawn robot farther than its fastest
//   movement, the punch's swing, carries its knuckles in a frame.
// - The frame a clip gives way to another moves it no more than the frame
//   before did, but for a new clip's start from rest: it takes over from the
//   pose the old one left.
// - The walk back carries the drawn robot from where it punched to the
//   centre, and its place never jumps on the way.
// - Felled, it rests on the floor: nothing of it under the floor, its trunk
//   on it.
// - The hero where it falls is pushed out as it comes down: never inside the
//   drawn body, never moved farther in a frame than the parts coming down
//   over him move in it.
// - After a continue the new robot is drawn only once it is posed, and then
//   on its feet where its state puts it.
// Twenty frames a second in the normal suite; thirty and sixty are long
// (tests/e2e/CMakeLists.txt).

#include "base/Math.h"
#include "characters/BossBody.h"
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
// A robot made this frame, not updated yet.
constexpr int kUnposed = -1;
constexpr int kIdle = 2;
constexpr int kPunch = 12;
constexpr int kStuck = 14;
constexpr int kWalkBack = 15;
constexpr int kFalling = 17;
constexpr int kFallen = 18;
constexpr int kGettingUp = 19;
constexpr int kHitWhileFallen = 20;
constexpr int kDying = 21;
// The hero's state once he is dead.
constexpr int kCorpse = 19;

// The stage's centre (parametrosBoss.xml) and where the punch lands.
const Vec3 kCentre(-4.5f, kFloor, 300.0f);
const Vec3 kPunchPlace(-4.512f, kFloor, 270.0f);
// The walk back's pace: thirty units in two thirds of a second, easing in
// and out, half as fast again at its fastest.
constexpr float kWalkBackPace = 80.0f;
// How much farther than the drawn parts pushing him the hero may be moved
// in a frame: the collision keeps him this much off the drawn parts, so a
// part's corner sweeping past him may push him a little more than it moves.
constexpr float kPushSlack = 0.1f;
// How far a lying part may reach under the floor, and rest above it.
constexpr float kRestSlack = 0.05f;

// Where he steps aside to once the punch has aimed: off the strip its blow
// sweeps, so the fist sticks.
const char* const kAside = "mover_player(-9.17, 48.87, 263.3, 90)";
constexpr float kStepAsideAfterAim = 0.1f;
// The second run reads the drawn robot from this long before the punch aims
// (its taunt and its jump to the attack) to this long after (the stuck
// fist's two seconds and the walk back). What the game does does not hang
// on its drawing: the runs draw one frame in a thousand.
constexpr float kLookBefore = 8.0f;
constexpr float kLookAfter = 5.5f;

struct Rate {
    const char* name;
    const char* step;
    int framesASecond;
    float searchFor;  // seconds the first run plays to find the first punch
    int frame(float seconds) const { return e2e::frameAfter(seconds, framesASecond); }
    float dt() const { return 1.0f / static_cast<float>(framesASecond); }
};

void PrintTo(const Rate& rate, std::ostream* out) {
    *out << rate.name;
}

struct Frame {
    int bossState = -1;
    Vec3 boss{0.0f};
    float bossYaw = 0.0f;
    bool hasHero = false;
    int heroState = -1;
    Vec3 hero{0.0f};
};

std::map<int, Frame> readFrames(const std::string& out) {
    std::map<int, Frame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        e2e::PlayerLine player;
        e2e::BossLine boss;
        if (e2e::readPlayerLine(line, f, player)) {
            frames[f].hasHero = true;
            frames[f].heroState = player.state;
            frames[f].hero = player.place;
        } else if (e2e::readBossLine(line, f, boss)) {
            frames[f].bossState = boss.state;
            frames[f].boss = boss.place;
            frames[f].bossYaw = boss.yaw;
        }
    }
    return frames;
}

struct MotionRun {
    std::map<int, Frame> frames;
    e2e::BossMeshRun mesh;
};

MotionRun play(const std::string& args, const std::string& errFile) {
    const e2e::DriverRun run = e2e::runDriver(args, errFile);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return {readFrames(run.out), e2e::readBossMesh(run.out)};
}

// A new game's fight with the hero at the arena's mouth, the drawn robot
// printed from `meshFrom` on (none when 0).
std::string fightArgs(const Rate& rate, int frames, int meshFrom) {
    std::string args = "--start-game --frames " + std::to_string(frames) + " --step " + rate.step +
                       " --draw-every 1000 --boss --player " +
                       e2e::heroAtTheArenasMouth(rate.framesASecond);
    if (meshFrom > 0) {
        args += " --boss-mesh-from " + std::to_string(meshFrom);
    }
    return args;
}

int firstFrameIn(const MotionRun& run, int state, int from = 0) {
    for (const auto& [number, frame] : run.frames) {
        if (number >= from && frame.bossState == state) {
            return number;
        }
    }
    return -1;
}

e2e::DrawnBody drawnAt(const MotionRun& run, int frame) {
    return e2e::drawnAt(run.mesh, frame);
}

float flatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A few of the frames a check failed on, for the message.
struct Failures {
    int count = 0;
    std::string first;
    void add(int frame, float value) {
        if (++count <= 8) {
            char text[48];
            std::snprintf(text, sizeof text, " %d (%.2f)", frame, static_cast<double>(value));
            first += text;
        }
    }
};

// Every frame the robot is drawn on after a drawn one, from the fight's
// first frame (before it the robot is being placed where the fight starts).
void checkMotion(const MotionRun& run, const Rate& rate) {
    std::map<int, int> states;
    for (const auto& [number, frame] : run.frames) {
        states[number] = frame.bossState;
    }
    const e2e::BossMotionFaults faults =
        e2e::judgeBossMotion(e2e::movesOf(run.mesh), states, rate.dt());
    EXPECT_EQ(faults.tooFast, 0) << "the drawn robot moves farther than "
                                 << e2e::kBossFastest * rate.dt() << " units in a frame on frames"
                                 << faults.tooFastFrames;
    EXPECT_EQ(faults.jumps, 0)
        << "the drawn robot jumps where one clip gives way to another, on frames"
        << faults.jumpFrames;
    EXPECT_GT(faults.changes, 3);
}

// The walk back after the punch: from its first frame to the idle after it.
void checkWalkBack(const MotionRun& run, const Rate& rate, int punch) {
    const int start = firstFrameIn(run, kWalkBack, punch);
    ASSERT_GT(start, 0) << "the robot did not walk back after its punch";
    const int end = firstFrameIn(run, kIdle, start);
    ASSERT_GT(end, start) << "the run ends before the walk back does";
    EXPECT_GE(end - start, rate.frame(1.5f)) << "the walk back is cut short";
    // The hips ride the root, which the walk carries: the robot's first part.
    ASSERT_STREQ(kBossBody[0].bone, "Bip02");
    auto hips = [&](int frame) { return drawnAt(run, frame).pieceCentre(0); };
    EXPECT_LT(flatDistance(hips(start), kPunchPlace), 3.0f)
        << "the walk back does not start where the robot punched";
    EXPECT_LT(flatDistance(hips(end), kCentre), 1.0f)
        << "the walk back does not end at the stage's centre";
    Failures placeJumps;
    Failures hipJumps;
    for (int f = start; f <= end; ++f) {
        const float stride = kWalkBackPace * rate.dt();
        const float placeMove = flatDistance(run.frames.at(f).boss, run.frames.at(f - 1).boss);
        if (placeMove > stride) {
            placeJumps.add(f, placeMove);
        }
        const float hipMove = flatDistance(hips(f), hips(f - 1));
        if (hipMove > stride) {
            hipJumps.add(f, hipMove);
        }
    }
    EXPECT_EQ(placeJumps.count, 0) << "the robot's place jumps on the walk back, on frames"
                                   << placeJumps.first;
    EXPECT_EQ(hipJumps.count, 0) << "the drawn robot jumps on the walk back, on frames"
                                 << hipJumps.first;
}

class BossMotionTest : public testing::TestWithParam<Rate> {};

TEST_P(BossMotionTest, TheRobotWalksBackFromItsPunchWithoutAJump) {
    const Rate& rate = GetParam();
    TempDir dir;
    // The order of the robot's attacks comes from the game's one random
    // sequence: the first run plays long enough to meet its first punch at
    // any rate, the robot drawn all along.
    const int searchFrames = rate.frame(rate.searchFor);
    int aimed = -1;
    {
        SCOPED_TRACE("the punch strikes the hero");
        const MotionRun stays = play(fightArgs(rate, searchFrames, 2), dir.file("stays.txt"));
        aimed = firstFrameIn(stays, kPunch);
        ASSERT_GT(aimed, 0) << "the robot did not punch in the first " << rate.searchFor << " s";
        ASSERT_LE(aimed + rate.frame(kLookAfter), searchFrames)
            << "the robot punched too late in the run to walk back in it";
        EXPECT_LT(firstFrameIn(stays, kStuck, aimed), 0) << "the punch missed the hero";
        checkMotion(stays, rate);
        checkWalkBack(stays, rate, aimed);
    }
    {
        SCOPED_TRACE("the hero steps aside and the fist sticks");
        const int frames = aimed + rate.frame(kLookAfter);
        const int meshFrom = std::max(2, aimed - rate.frame(kLookBefore));
        const MotionRun aside = play(fightArgs(rate, frames, meshFrom) + " --lua '" +
                                         std::to_string(aimed + rate.frame(kStepAsideAfterAim)) +
                                         ":" + kAside + "'",
                                     dir.file("aside.txt"));
        ASSERT_EQ(firstFrameIn(aside, kPunch), aimed) << "the runs part before the punch";
        ASSERT_GT(firstFrameIn(aside, kStuck, aimed), 0) << "the fist did not stick";
        checkMotion(aside, rate);
        checkWalkBack(aside, rate, aimed);
    }
}

TEST_P(BossMotionTest, TheFelledRobotComesDownOnTheHeroAndRestsOnTheFloor) {
    const Rate& rate = GetParam();
    TempDir dir;
    // The hero stands at the arena's mouth, where he walks in; once the
    // weak points open he draws the revolver, marks six shots and fires,
    // and stays there.
    const std::string args =
        "--start-game --frames " + std::to_string(rate.frame(28.0f)) + " --step " + rate.step +
        " --draw-every 1000 --boss --boss-mesh --player " +
        e2e::revolverFellsTheRobot("-4.5, 48.87, 263.2", rate.framesASecond);
    const MotionRun run = play(args, dir.file("fall.txt"));
    ASSERT_FALSE(run.mesh.triangles.empty()) << "the driver printed no robot";
    checkMotion(run, rate);

    const int fall = firstFrameIn(run, kFalling);
    ASSERT_GT(fall, 0) << "the robot did not fall";
    const int down = firstFrameIn(run, kFallen, fall);
    ASSERT_GT(down, fall) << "the robot did not come down";
    const Vec3 standing = run.frames.at(fall).hero;
    Failures under;
    Failures floating;
    Failures inside;
    Failures shoved;
    int lying = 0;
    float pushedAway = 0.0f;
    for (auto it = run.frames.find(fall); it != run.frames.end(); ++it) {
        const int f = it->first;
        const Frame& frame = it->second;
        if (frame.bossState != kFalling && frame.bossState != kFallen &&
            frame.bossState != kGettingUp && frame.bossState != kHitWhileFallen &&
            frame.bossState != kDying) {
            break;
        }
        const e2e::DrawnBody body = drawnAt(run, f);
        ASSERT_TRUE(frame.hasHero);
        if (e2e::axisInside(body, frame.hero)) {
            inside.add(f, frame.hero.z);
        }
        if (f == down - 1 || frame.bossState == kFallen || frame.bossState == kHitWhileFallen ||
            frame.bossState == kDying) {
            ++lying;
            if (body.low().y < kFloor - kRestSlack) {
                under.add(f, kFloor - body.low().y);
            }
            if (frame.bossState == kFallen && body.low().y > kFloor + kRestSlack) {
                floating.add(f, body.low().y - kFloor);
            }
        }
        // The push: the farthest the parts over where he stood (within a
        // unit of his body, sideways, before or after they moved) moved in
        // this frame.
        const Frame& before = run.frames.at(f - 1);
        const float moved = flatDistance(frame.hero, before.hero);
        if (moved < 0.01f || f == fall) {
            continue;
        }
        pushedAway = std::max(pushedAway, flatDistance(frame.hero, standing));
        float push = 0.0f;
        for (const e2e::DrawnBody& posed : {drawnAt(run, f - 1), body}) {
            for (std::size_t piece = 0; piece < posed.pieceCount(); ++piece) {
                const float reach = IPersonaje::kBodyRadius + 1.0f;
                const Vec3 low = posed.pieceLow(piece);
                const Vec3 high = posed.pieceHigh(piece);
                if (before.hero.x >= low.x - reach && before.hero.x <= high.x + reach &&
                    before.hero.z >= low.z - reach && before.hero.z <= high.z + reach) {
                    push = std::max(push, e2e::largestMove(run.mesh.vertices.at(f - 1),
                                                           run.mesh.vertices.at(f),
                                                           posed.pieceVertices(piece)));
                }
            }
        }
        if (moved > push + kPushSlack) {
            shoved.add(f, moved - push);
        }
    }
    EXPECT_EQ(inside.count, 0) << "the hero stands inside the drawn robot on frames"
                               << inside.first;
    EXPECT_EQ(shoved.count, 0)
        << "the hero is moved farther than the parts pushing him (by so much more) on frames"
        << shoved.first;
    EXPECT_EQ(under.count, 0) << "the felled robot lies under the floor (so deep) on frames"
                              << under.first;
    EXPECT_EQ(floating.count, 0) << "the felled robot lies above the floor (so high) on frames"
                                 << floating.first;
    EXPECT_GT(lying, rate.frame(2.0f)) << "the robot did not lie felled";
    // The body came down where he stood: he was pushed out of its way.
    EXPECT_GT(pushedAway, 1.0f) << "the robot did not come down on the hero";
}

// A death in the fight and a continue: the hero walks into the arena, goes
// on into it and is beaten to death by a ring of aliens while the robot
// fights; the game over comes up, P continues, and he walks in again from
// the arena's checkpoint, which brings the robot back for a new fight. The
// drawn robot over the death, the continue and the new fight moves only as
// its clips carry it, and from the first frame it is drawn again it stands
// where its state puts it.
TEST_P(BossMotionTest, TheRobotAfterADeathAndAContinueMovesWithoutAJump) {
    const Rate& rate = GetParam();
    const Vec3 deathAt(20.0f, kFloor, 290.0f);
    const int walkIn = 2 + rate.frame(2.5f);
    const int away = 2 + rate.frame(9.0f);
    // The killers' blows fall at random moments: eight of them round an
    // idle hero kill him within half a minute, whatever the draws.
    const int confirm = away + rate.frame(32.0f);
    const int walkInAgain = confirm + rate.frame(1.5f);
    const int last = walkInAgain + rate.frame(20.0f);
    char moveTo[80];
    std::snprintf(moveTo, sizeof moveTo, "mover_player(%.2f, %.2f, %.2f, 0) ",
                  static_cast<double>(deathAt.x), static_cast<double>(deathAt.y),
                  static_cast<double>(deathAt.z));
    const std::string walkInto = "mover_player(-4.5, 48.87, 264, 0)";
    // The robot is read from its last seconds before the continue on.
    const std::string args =
        "--start-game --frames " + std::to_string(last) + " --step " + rate.step +
        " --draw-every 1000 --boss --player --boss-mesh-from " +
        std::to_string(confirm - rate.frame(3.0f)) + " --lua '" + std::to_string(walkIn) + ":" +
        walkInto + "' --lua '" + std::to_string(away) + ":" + moveTo +
        e2e::killersAround(deathAt, 14) + "' --press " + std::to_string(confirm) + ":10 --lua '" +
        std::to_string(walkInAgain) + ":" + walkInto + "'";
    TempDir dir;
    const MotionRun run = play(args, dir.file("continue.txt"));
    ASSERT_FALSE(run.mesh.triangles.empty()) << "the driver printed no robot";
    const auto dead = run.frames.find(confirm);
    ASSERT_TRUE(dead != run.frames.end() && dead->second.hasHero);
    ASSERT_EQ(dead->second.heroState, kCorpse) << "the hero is not dead by the continue";
    checkMotion(run, rate);

    // The first frame of a robot after the continue: made by the frame's
    // scripts, after the robots' update, it has no pose yet and is drawn
    // as nothing (its every vertex on one point). From the frame its first
    // update poses it, it stands on its feet where its state puts it.
    int firstAgain = -1;
    for (const auto& [number, vertices] : run.mesh.vertices) {
        if (number <= confirm || firstAgain >= 0) {
            continue;
        }
        const Frame& frame = run.frames.at(number);
        if (frame.bossState == kUnposed) {
            float spread = 0.0f;
            for (const Vec3& v : vertices) {
                spread = std::max(spread, glm::length(v - vertices.front()));
            }
            EXPECT_LT(spread, 1e-3f) << "the robot is drawn before it is posed, on frame "
                                     << number;
            continue;
        }
        const e2e::DrawnBody body = drawnAt(run, number);
        SCOPED_TRACE("the robot's first posed frame " + std::to_string(number));
        ASSERT_GE(frame.bossState, 0) << "a robot drawn with no robot in the game";
        firstAgain = number;
        ASSERT_STREQ(kBossBody[0].bone, "Bip02");
        EXPECT_LT(flatDistance(body.pieceCentre(0), frame.boss), 1.5f)
            << "the drawn robot stands away from its place";
        EXPECT_GT(body.high().y - body.low().y, 12.0f) << "the drawn robot is not on its feet";
    }
    ASSERT_GT(firstAgain, walkInAgain) << "the robot did not come back after the continue";
    // It came back for a new fight and fought in it.
    EXPECT_GT(firstFrameIn(run, kIdle, firstAgain), firstAgain) << "the new fight never started";
    EXPECT_GE(run.mesh.vertices.rbegin()->first, last) << "the robot was not drawn to the end";
}

std::string rateName(const testing::TestParamInfo<Rate>& row) {
    return row.param.name;
}

INSTANTIATE_TEST_SUITE_P(Rates, BossMotionTest,
                         testing::Values(Rate{"TwentyFramesASecond", "0.05", 20, 70.0f}),
                         rateName);
// Thirty and sixty frames a second take two and three times the frames (and
// the robot's first punch comes later at thirty): long for the sanitized
// build, which leaves them out; run by their own ctest entry.
INSTANTIATE_TEST_SUITE_P(DISABLED_FasterRates, BossMotionTest,
                         testing::Values(Rate{"ThirtyFramesASecond", "0.0333333", 30, 130.0f},
                                         Rate{"SixtyFramesASecond", "0.0166667", 60, 70.0f}),
                         rateName);

}  // namespace
