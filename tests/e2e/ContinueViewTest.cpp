// A continue after a death shows the hero at once. The hero reaches a
// checkpoint of the level, goes on far from it and is beaten to death by a
// ring of aliens; the game-over screen comes up and P continues. From the
// first frame of play after the continue the hero, back at his checkpoint,
// stands in the frame, near, as at a new game: the view does not ease over
// from where he fell while he already has the controls. His drawn mesh
// stands there from that first frame in the pose he then keeps, neither
// lying where he fell nor getting up; and the picture fades up from black
// in one motion, without a frame of the game over's red first.

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"
#include "tests/e2e/HeroMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace {

struct Path {
    const char* name;
    const char* step;
    int framesASecond;
    // Lua run 2.5 s into play, once the start's checkpoint is recorded (an
    // empty text runs nothing); then, once the hero is at the checkpoint's
    // record and has the controls, Lua run just before he is moved away.
    const char* reach;
    float awayAt;  // seconds into play
    const char* record;
    Vec3 deathAt;  // where the aliens come for him, far from the checkpoint
    Vec3 checkpoint;
};

// Names the path in the test's own output.
void PrintTo(const Path& path, std::ostream* out) {
    *out << path.name;
}

struct PlayerFrame {
    int state = -99;
    Vec3 at{0.0f};
};

struct View {
    Vec3 eye{0.0f};
    Vec3 target{0.0f};
    float fovDegrees = 45.0f;
};

struct Tint {
    int r = -1, g = -1, b = -1;
};

constexpr int kCorpse = 19;
// The aliens' blows fall at random moments: with eight of them round an
// idle hero he dies within half a minute, whatever the draws.
constexpr float kDeathWithin = 32.0f;
constexpr float kLookedAfter = 3.0f;
// The idle loop moves his limbs by a few centimetres; lying, or half risen,
// the farthest vertex lies a metre or more from where it stands.
constexpr float kSamePose = 0.15f;

// Eight melee aliens round the point, told to fight.
std::string killersAround(const Vec3& p) {
    std::string lua;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        const float x = p.x + 2.5f * std::sin(a);
        const float z = p.z + 2.5f * std::cos(a);
        const float yaw = a * 180.0f / kPi + 180.0f;
        char one[200];
        std::snprintf(one, sizeof one,
                      "instanciarAlienMelee(\"alien\", \"aliens\", \"melee\", \"%.2f, %.2f, %.2f, "
                      "%.0f\", 14, %d) ",
                      static_cast<double>(x), static_cast<double>(p.y), static_cast<double>(z),
                      static_cast<double>(yaw), i);
        lua += one;
    }
    return lua + "avisarAGrupo(14)";
}

class ContinueViewTest : public testing::TestWithParam<Path> {};

TEST_P(ContinueViewTest, TheContinueShowsTheHeroAtHisCheckpointFromItsFirstFrame) {
    const Path& path = GetParam();
    const int rate = path.framesASecond;
    const int reach = 2 + static_cast<int>(2.5f * rate);
    const int away = 2 + static_cast<int>(path.awayAt * rate);
    const int confirm = away + static_cast<int>(kDeathWithin * rate);
    const int last = confirm + 1 + static_cast<int>(kLookedAfter * rate);
    char moveTo[120];
    std::snprintf(moveTo, sizeof moveTo, "mover_player(%.2f, %.2f, %.2f, 0) ",
                  static_cast<double>(path.deathAt.x), static_cast<double>(path.deathAt.y),
                  static_cast<double>(path.deathAt.z));
    TempDir dir;
    // Most frames are updated without being drawn: the camera they print is
    // the one a drawn frame shows, and so is the hero's mesh.
    std::string args =
        std::string("--start-game --draw-every 20 --frames ") + std::to_string(last) + " --step " +
        path.step + " --player --camera --tint --hero-mesh-frames " + std::to_string(confirm + 1) +
        ":" + std::to_string(last) + " --lua '" + std::to_string(away) + ":" + path.record + " " +
        moveTo + killersAround(path.deathAt) + "' --press " + std::to_string(confirm) + ":10";
    if (*path.reach != '\0') {
        args += " --lua '" + std::to_string(reach) + ":" + path.reach + "'";
    }
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::map<int, PlayerFrame> player;
    std::map<int, View> view;
    std::map<int, Tint> tint;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        PlayerFrame p;
        View v;
        Tint t;
        if (std::sscanf(line.c_str(), "frame %d player %d %f %f %f", &f, &p.state, &p.at.x,
                        &p.at.y, &p.at.z) == 5) {
            player[f] = p;
        } else if (std::sscanf(line.c_str(), "frame %d camera %f %f %f %f %f %f", &f, &v.eye.x,
                               &v.eye.y, &v.eye.z, &v.target.x, &v.target.y, &v.target.z) == 7) {
            view[f].eye = v.eye;
            view[f].target = v.target;
        } else if (std::sscanf(line.c_str(), "frame %d camera-lens %f", &f, &v.fovDegrees) == 2) {
            view[f].fovDegrees = v.fovDegrees;
        } else if (std::sscanf(line.c_str(), "frame %d tint %d %d %d", &f, &t.r, &t.g, &t.b) == 4) {
            tint[f] = t;
        }
    }
    const std::map<int, e2e::HeroFrame> drawn = e2e::readHero(run.out);
    ASSERT_EQ(player[confirm].state, kCorpse) << "not dead by the confirm";
    EXPECT_GT(vec3Length(player[confirm].at - path.checkpoint), 25.0f)
        << "he died near his checkpoint";

    // The confirm is seen by the next frame's update, which restores the
    // checkpoint and draws the first frame of play after it. On each frame
    // from there the drawn hero stands at his checkpoint in the pose he
    // keeps (the one of the run's last frame), wholly in the frame and near.
    const auto standing = drawn.find(last);
    ASSERT_TRUE(standing != drawn.end() && !standing->second.mesh.empty()) << "no drawn hero";
    const std::vector<Vec3> idle = e2e::heroLocal(standing->second);
    int looked = 0;
    for (int f = confirm + 1; f <= last; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f) + ", " + std::to_string(f - confirm - 1) +
                     " after the continue");
        ASSERT_LT(vec3Length(player[f].at - path.checkpoint), 1.0f) << "not at the checkpoint";
        const auto frame = drawn.find(f);
        ASSERT_TRUE(frame != drawn.end() && !frame->second.mesh.empty()) << "no drawn hero";
        const std::vector<Vec3> pose = e2e::heroLocal(frame->second);
        EXPECT_LT(e2e::poseGap(pose, idle), kSamePose) << "not the pose he stands in";
        const e2e::Stance s = e2e::stanceOf(pose);
        EXPECT_TRUE(e2e::onHisFeetThere(s))
            << "soles " << s.soles << ", top " << s.top << ", " << s.offCentre << " off his place";
        const View& v = view[f];
        Vec2 low(0.0f);
        Vec2 high(0.0f);
        ASSERT_TRUE(
            e2e::screenBox(frame->second, v.eye, v.target, v.fovDegrees * kPi / 180.0f, low, high))
            << "the hero is behind the eye";
        EXPECT_TRUE(low.x >= 0.0f && low.y >= 0.0f && high.x <= 1.0f && high.y <= 1.0f)
            << "the hero is out of the frame: " << low.x << " " << low.y << " " << high.x << " "
            << high.y;
        EXPECT_GT(high.y - low.y, 0.15f) << "the hero is a speck down the road";
        ++looked;
    }
    EXPECT_GE(looked, static_cast<int>(kLookedAfter * rate));

    // The picture comes up from black in one motion: black on the first
    // frame, then never darker than the frame before, grey all the way.
    const Tint first = tint[confirm + 1];
    EXPECT_LE(std::max(first.r, std::max(first.g, first.b)), 10)
        << "the first frame is not black: " << first.r << " " << first.g << " " << first.b;
    int before = -1;
    for (int f = confirm + 1; f <= last; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Tint& t = tint[f];
        EXPECT_TRUE(t.r == t.g && t.g == t.b) << "tinted " << t.r << " " << t.g << " " << t.b;
        EXPECT_GE(t.r, before) << "the fade dips";
        before = t.r;
    }
    EXPECT_EQ(before, 255) << "the picture never came up";
}

// Each checkpoint the level records, reached as in play, at the three rates
// a player meets: the start's as play begins; the one after the abduction
// when the saucer drops him (walked into the meadow's north edge); wave A's
// and wave B's at the edges of their grounds (wave A's tutorial screens
// dropped, as a player who has seen them); the train's and the final
// straight's by the level's own calls as the train starts and after its
// blast; and the arena's at its entrance, where he dies in one of the
// fight's views.
const Path kPaths[] = {
    {"Start", "0.05", 20, "", 2.5f, "", Vec3(0.0f, 36.37f, 200.0f), Vec3(0.0f)},
    {"AfterTheAbduction", "0.0333333", 30, "mover_player(0, 0, 36, 0)", 11.5f, "",
     Vec3(0.0f, 15.91f, 110.0f), Vec3(0.0f, 3.64f, 56.0f)},
    {"WaveA", "0.05", 20, "mover_player(0, 5.91, 66, 0)", 5.0f, "limpiarCola()",
     Vec3(0.0f, 12.96f, 97.0f), Vec3(0.0f, 4.55f, 60.0f)},
    {"WaveB", "0.0333333", 30, "mover_player(0, 20.45, 130, 0)", 5.0f, "",
     Vec3(0.0f, 2.27f, 50.0f), Vec3(0.0f, 18.64f, 122.0f)},
    {"Train", "0.05", 20, "", 2.5f, "inicio_tren()", Vec3(0.0f, 2.27f, 50.0f),
     Vec3(8.0f, 22.73f, 140.0f)},
    {"FinalStraight", "0.05", 20, "", 2.5f, "TAREAS_EXPLOSION_TREN()",
     Vec3(0.0f, 43.19f, 230.0f), Vec3(10.0f, 25.0f, 150.0f)},
    {"Arena", "0.0166667", 60, "mover_player(-4.5, 48.87, 264, 0)", 9.0f, "",
     Vec3(20.0f, 48.87f, 290.0f), Vec3(-4.5f, 48.87f, 258.0f)},
};

std::string pathName(const testing::TestParamInfo<Path>& path) {
    return path.param.name;
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, ContinueViewTest, testing::ValuesIn(kPaths), pathName);

// Long: the start's and wave A's checkpoints at sixty frames a second too,
// where a fifth of a second's blend is twelve frames (the arena's is in the
// rows above; tests/e2e/CMakeLists.txt runs these).
const Path kSixtyPaths[] = {
    {"Start", "0.0166667", 60, "", 2.5f, "", Vec3(0.0f, 36.37f, 200.0f), Vec3(0.0f)},
    {"WaveA", "0.0166667", 60, "mover_player(0, 5.91, 66, 0)", 5.0f, "limpiarCola()",
     Vec3(0.0f, 12.96f, 97.0f), Vec3(0.0f, 4.55f, 60.0f)},
};

INSTANTIATE_TEST_SUITE_P(DISABLED_SixtyFramesASecond, ContinueViewTest,
                         testing::ValuesIn(kSixtyPaths), pathName);

}  // namespace
