// The robot's punch lands where its fist comes down, and the fist it drives
// into the floor stays there to be struck: a new game in the shipped arena,
// the fight started by the arena's own entry and the hero standing near its
// mouth, where the robot punches first. The test reads the robot as it is
// drawn (its skinned mesh, from the driver): the fist is the part it drives
// deepest into the floor, the forearm the next. Two runs alike up to the
// punch: in one the hero stays where the fist comes down, in the other he
// steps six units aside once the robot has aimed, then runs into the stuck
// fist and strikes it. The runs draw one frame in twenty (what the game does
// does not hang on its drawing). Long for the sanitized build, which leaves
// it out: run by its own ctest entry (tests/e2e/CMakeLists.txt).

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
constexpr int kPunch = 12;
constexpr int kStuck = 14;
constexpr int kFullLife = 500;

// The hero stands near the arena's mouth, put back there every two seconds
// until shortly before the robot's first punch aims at him.
constexpr float kPutBackEvery = 2.0f;
// The last put back comes at least this long before the punch aims.
constexpr float kStillBeforeAim = 0.25f;
const char* const kHeroPlace = "mover_player(-4.012, 48.87, 260, 0)";
// Where the hero steps aside to once it has aimed: six units and more from
// where the fist comes down, off the strip its blow sweeps, and where he runs
// into the stuck fist from (left in the fight's view), then strikes it.
const char* const kAside = "mover_player(-9.17, 48.87, 263.3, 90)";
constexpr float kStepAsideAfterAim = 0.1f;
constexpr float kRunFrom = 0.15f;  // after the blow
constexpr float kRunFor = 0.75f;
constexpr int kRunAction = 0;
constexpr float kFirstStrike = 0.95f;  // after the blow
constexpr float kStrikeEvery = 0.2f;
constexpr int kStrikeCount = 7;
constexpr int kWeakAttack = 7;
// Both runs end this long after the robot aims its first punch, the stuck
// fist's two seconds over.
constexpr float kRunAfterAim = 3.35f;

// The order of the robot's attacks is drawn from the game's one random
// sequence, which the rest of the game draws on step by step too, so each
// frame rate meets its own order, and any change to what draws on it moves
// the first punch: a first run finds it (the robot's first attack at twenty
// and sixty frames a second today, its third, after the laser and the
// missiles, at thirty), the hero put back all along.
struct Rate {
    const char* name;
    const char* step;
    int framesASecond;
    float searchFor;  // seconds the first run plays to find the first punch
    int frame(float seconds) const { return e2e::frameAfter(seconds, framesASecond); }
};

struct Sphere {
    Vec3 centre{0.0f};
    float radius = 0.0f;
};
struct Box {
    Vec3 centre{0.0f};
    Vec3 size{0.0f};
    Quat orientation = quatIdentity();
};
struct Frame {
    int bossState = -1;
    int bossLife = -1;
    Vec3 hero{0.0f};
    int heroLife = -1;
    std::vector<Sphere> spheres;
    std::vector<Box> boxes;  // the weak points', the head's, the forearm's
};

std::map<int, Frame> readFrames(const std::string& out) {
    std::map<int, Frame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        int life = 0;
        e2e::PlayerLine player;
        e2e::BossLine boss;
        Sphere s;
        Box b;
        Vec4 q(0.0f);
        if (e2e::readPlayerLine(line, f, player)) {
            frames[f].hero = player.place;
            frames[f].heroLife = player.life;
        } else if (e2e::readBossLine(line, f, boss)) {
            frames[f].bossState = boss.state;
        } else if (std::sscanf(line.c_str(), "frame %d debug top VIDA DEL BOSS: %d", &f, &life) ==
                   2) {
            frames[f].bossLife = life;
        } else if (std::sscanf(line.c_str(), "frame %d boss-volume sphere %f %f %f %f", &f,
                               &s.centre.x, &s.centre.y, &s.centre.z, &s.radius) == 5) {
            frames[f].spheres.push_back(s);
        } else if (std::sscanf(line.c_str(),
                               "frame %d boss-volume box %f %f %f %f %f %f %f %f %f %f", &f,
                               &b.centre.x, &b.centre.y, &b.centre.z, &b.size.x, &b.size.y,
                               &b.size.z, &q.w, &q.x, &q.y, &q.z) == 11) {
            b.orientation = Quat(q.w, q.x, q.y, q.z);
            frames[f].boxes.push_back(b);
        }
    }
    return frames;
}

struct PunchRun {
    std::map<int, Frame> frames;
    e2e::BossMeshRun mesh;
};

// The hero waits where the robot aims, put back there up to `lastPutBack`;
// with `aimed` set (the frame the robot aimed on, and the frame its blow fell
// on, in the run before) he steps aside, runs into the stuck fist and
// strikes it. The drawn robot is read only with `mesh` set.
PunchRun play(const Rate& rate, int lastPutBack, int frames, int aimed, int blow, bool mesh,
              const std::string& errFile) {
    std::string args = "--start-game --frames " + std::to_string(frames) + " --step " + rate.step +
                       " --draw-every 20 --player --boss --debug-text " +
                       std::string(mesh ? "--boss-mesh " : "") +
                       e2e::heroAtTheArenasMouth(rate.framesASecond);
    for (int f = rate.frame(kPutBackEvery); f <= lastPutBack; f += rate.frame(kPutBackEvery)) {
        args += " --lua '" + std::to_string(f) + ":" + kHeroPlace + "'";
    }
    if (aimed > 0) {
        args += " --lua '" + std::to_string(aimed + rate.frame(kStepAsideAfterAim)) + ":" + kAside +
                "'";
        for (int f = blow + rate.frame(kRunFrom); f <= blow + rate.frame(kRunFrom + kRunFor); ++f) {
            args += " --press " + std::to_string(f) + ":" + std::to_string(kRunAction);
        }
        for (int i = 0; i < kStrikeCount; ++i) {
            const int f = blow + rate.frame(kFirstStrike + kStrikeEvery * static_cast<float>(i));
            args += " --press " + std::to_string(f) + ":" + std::to_string(kWeakAttack);
        }
    }
    const e2e::DriverRun run = e2e::runDriver(args, errFile);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return {readFrames(run.out), e2e::readBossMesh(run.out)};
}

// The first frame of the punch.
int aimFrame(const PunchRun& run) {
    for (const auto& [number, frame] : run.frames) {
        if (frame.bossState == kPunch) {
            return number;
        }
    }
    return -1;
}

e2e::DrawnBody drawnAt(const PunchRun& run, int frame) {
    return e2e::drawnAt(run.mesh, frame);
}

// The frame the punch strikes: the first of the punch after which the hero
// standing where the fist comes down has lost life.
int strikeFrame(const PunchRun& run) {
    int previousLife = -1;
    for (const auto& [number, frame] : run.frames) {
        if (frame.bossState == kPunch && previousLife > 0 && frame.heroLife < previousLife) {
            return number;
        }
        previousLife = frame.heroLife;
    }
    return -1;
}

float flatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool insideBox(const Box& box, const Vec3& p, float slack) {
    const Vec3 local = glm::inverse(box.orientation) * (p - box.centre);
    return std::fabs(local.x) <= 0.5f * box.size.x + slack &&
           std::fabs(local.y) <= 0.5f * box.size.y + slack &&
           std::fabs(local.z) <= 0.5f * box.size.z + slack;
}

void PrintTo(const Rate& rate, std::ostream* out) {
    *out << rate.name;
}

class BossPunchTest : public testing::TestWithParam<Rate> {};

TEST_P(BossPunchTest, DISABLED_ThePunchLandsWhereTheFistComesDownAndTheStuckFistCanBeStruck) {
    const Rate& rate = GetParam();
    TempDir dir;
    const int searchFrames = rate.frame(rate.searchFor);
    const int found = aimFrame(play(rate, searchFrames, searchFrames, -1, -1, false, dir.file("find.txt")));
    ASSERT_GT(found, 0) << "the robot did not punch in the first " << rate.searchFor << " s";
    // The same play up to the punch, the hero left standing still for it.
    int lastPutBack = 0;
    for (int f = rate.frame(kPutBackEvery); f < found - rate.frame(kStillBeforeAim);
         f += rate.frame(kPutBackEvery)) {
        lastPutBack = f;
    }
    const int frames = found + rate.frame(kRunAfterAim);
    const PunchRun stays = play(rate, lastPutBack, frames, -1, -1, true, dir.file("stays.txt"));
    const int aimed = aimFrame(stays);
    const int strike = strikeFrame(stays);
    ASSERT_EQ(aimed, found) << "the robot punched elsewhen with the hero left standing";
    ASSERT_GT(strike, aimed) << "the punch never hurt the hero standing where its fist comes down";
    ASSERT_LT(strike, aimed + rate.frame(1.0f));
    {
        SCOPED_TRACE("the hero where the fist comes down, frame " + std::to_string(strike));
        // The fist as drawn on the frame it strikes, and the hero just before
        // the blow throws him.
        const e2e::DrawnBody body = drawnAt(stays, strike);
        const std::size_t fist = body.piecesFromTheLowest()[0];
        EXPECT_LT(body.pieceLowest(fist), kFloor - 0.5f) << "the fist does not reach the floor";
        const Vec3 hero = stays.frames.at(strike - 1).hero;
        EXPECT_LE(e2e::bodyGap(body, hero, static_cast<int>(fist)), 0.0f)
            << "the fist comes down beside the hero it hurts";
        EXPECT_EQ(stays.frames.at(strike).heroLife, 70) << "one blow of the punch's damage";
        EXPECT_NE(stays.frames.at(strike + rate.frame(0.4f)).bossState, kStuck)
            << "a punch that struck leaves no fist stuck";
    }

    const PunchRun aside = play(rate, lastPutBack, frames, aimed, strike, true, dir.file("aside.txt"));
    // The runs are alike up to the step aside: the blow falls on the same
    // frame, where the fist came down in the first.
    const e2e::DrawnBody landed = drawnAt(aside, strike);
    const std::size_t landedFist = landed.piecesFromTheLowest()[0];
    const Vec3 landing = landed.pieceCentre(landedFist);
    EXPECT_LT(flatDistance(landing, drawnAt(stays, strike).pieceCentre(landedFist)), 0.01f)
        << "the robot aimed elsewhere in the second run";
    EXPECT_GE(flatDistance(aside.frames.at(strike).hero, landing), 6.0f);
    for (int f = aimed; f <= strike + 2; ++f) {
        EXPECT_EQ(aside.frames.at(f).heroLife, 100)
            << "the punch hurt the hero six units from where its fist came down, frame " << f;
    }

    int stuckFrames = 0;
    float closestRun = 1e9f;
    int lifeAtStart = -1;
    int lifeAtEnd = -1;
    for (const auto& [number, frame] : aside.frames) {
        if (frame.bossState != kStuck) {
            continue;
        }
        SCOPED_TRACE("the fist stuck, frame " + std::to_string(number));
        ++stuckFrames;
        lifeAtStart = lifeAtStart < 0 ? frame.bossLife : lifeAtStart;
        lifeAtEnd = frame.bossLife;
        const e2e::DrawnBody body = drawnAt(aside, number);
        const std::vector<std::size_t> lowest = body.piecesFromTheLowest();
        const std::size_t fist = lowest[0];
        const std::size_t forearm = lowest[1];
        // The fist and the forearm stay in the ground where the fist came down.
        EXPECT_LT(body.pieceLowest(fist), kFloor - 0.5f) << "the fist is out of the floor";
        EXPECT_LT(body.pieceLowest(forearm), kFloor) << "the forearm is out of the floor";
        EXPECT_LT(flatDistance(body.pieceCentre(fist), landing), 0.5f)
            << "the stuck fist moves off where it came down";
        // Its two spheres are on the drawn fist and forearm, and reach no
        // more than half a unit out of them.
        ASSERT_EQ(frame.spheres.size(), 2u);
        for (const Sphere& s : frame.spheres) {
            EXPECT_LE(
                std::min(body.pieceDistance(fist, s.centre), body.pieceDistance(forearm, s.centre)),
                0.0f)
                << "a sphere of the stuck fist stands off the fist and the forearm";
            for (int a = 0; a < 12; ++a) {
                for (int e = -5; e <= 5; ++e) {
                    const float azimuth = static_cast<float>(a) * kPi / 6.0f;
                    const float elevation = static_cast<float>(e) * kPi / 12.0f;
                    const Vec3 p =
                        s.centre + s.radius * Vec3(std::cos(elevation) * std::cos(azimuth),
                                                   std::sin(elevation),
                                                   std::cos(elevation) * std::sin(azimuth));
                    EXPECT_LE(body.distance(p), 0.5f)
                        << "the stuck fist stops the hero where nothing is drawn";
                }
            }
        }
        // The forearm's hit box, which the hero's blows test, lies on them.
        ASSERT_FALSE(frame.boxes.empty());
        EXPECT_TRUE(insideBox(frame.boxes.back(), body.pieceCentre(fist), 0.0f))
            << "the forearm's box misses the drawn fist";
        EXPECT_TRUE(insideBox(frame.boxes.back(), body.pieceCentre(forearm), 0.0f))
            << "the forearm's box misses the drawn forearm";
        EXPECT_LE(body.distance(frame.boxes.back().centre), 0.5f)
            << "the forearm's box stands off the drawn arm";
        // The hero running into the fist never stands in it, and stops
        // against it.
        EXPECT_FALSE(e2e::axisInside(body, frame.hero)) << "the hero stands inside the robot";
        if (number > strike + rate.frame(kRunFrom + kRunFor)) {
            closestRun = std::min(
                closestRun, std::min(e2e::bodyGap(body, frame.hero, static_cast<int>(fist)),
                                     e2e::bodyGap(body, frame.hero, static_cast<int>(forearm))));
        }
    }
    EXPECT_GT(stuckFrames, rate.frame(1.5f)) << "the fist did not stay stuck";
    EXPECT_LE(closestRun, 0.5f) << "the hero running into the stuck fist stopped short of it";
    EXPECT_EQ(lifeAtStart, kFullLife);
    EXPECT_LT(lifeAtEnd, kFullLife) << "the hero's blows on the stuck fist took no life";
    EXPECT_GT(lifeAtEnd, 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, BossPunchTest,
                         testing::Values(Rate{"TwentyFramesASecond", "0.05", 20, 70.0f},
                                         Rate{"ThirtyFramesASecond", "0.0333333", 30, 130.0f},
                                         Rate{"SixtyFramesASecond", "0.0166667", 60, 70.0f}),
                         [](const testing::TestParamInfo<Rate>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace
