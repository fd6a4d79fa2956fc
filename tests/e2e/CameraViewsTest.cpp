// What the game's cameras and developer views put on the screen, through
// the real game on the shipped data: a script camera told to look at an
// alien looks at it, the boss views draw their god rays, and a developer
// view draws its wire shapes.

#include "base/Math.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

float groundDistance(const float a[3], float x, float z) {
    return std::hypot(a[0] - x, a[2] - z);
}

}  // namespace

// The alien stands 12 m to the side of the hero; a panned camera on it (as
// a level script starts one) must turn to it, not stay on the hero.
TEST(CameraViewsTest, ScriptCameraOnAnAlienLooksAtTheAlien) {
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 20 --camera --alien 12,0,-4,270 "
        "--lua '3:activatePannedCamera(\"alien\", 9, 0, \"\", true, 0.3)'" +
            e2e::kDrawOneFrameInTen,
        dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const e2e::CameraLine before = e2e::cameraAt(run.out, 2);
    const e2e::CameraLine after = e2e::cameraAt(run.out, 20);
    ASSERT_TRUE(before.found && after.found) << run.out;
    EXPECT_LT(groundDistance(before.target, 0.0f, 0.0f), 1.5f) << "the game starts on the hero";
    EXPECT_LT(groundDistance(after.target, 12.0f, -4.0f), 1.5f)
        << "the camera does not look at the alien";
}

namespace {

// Pixels of the region brighter in `lit` than in `plain` by a clear step
// (summed over the channels): under the god rays' glow the view pales.
int brighterPixels(const ImageData& lit, const ImageData& plain, e2e::Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * lit.width + x) * 4;
            const std::uint8_t* a = &lit.levels[0].bytes[at];
            const std::uint8_t* b = &plain.levels[0].bytes[at];
            n += (a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]) >= 45 ? 1 : 0;
        }
    }
    return n;
}
bool nearWhite(int r, int g, int b) {
    return r > 240 && g > 240 && b > 240;
}

}  // namespace

// The boss's far view (what "setCameraBoss_far" starts) draws god rays
// while the camera travels. Compared with the same view from a fixed
// camera, which has none: the frame glows, but is not washed out. The
// travel starts from the main menu's view (put back by the level's own
// fixed camera call), which looks over the plaza at the southern hills;
// the play camera looks up the road into the pale distance.
TEST(CameraViewsTest, BossViewShowsGodRaysWhileTheCameraMoves) {
    TempDir dir;
    const std::string rays = dir.file("rays.png");
    const std::string plain = dir.file("plain.png");
    const e2e::DriverRun boss = e2e::runDriver(
        "--start-game --frames 12 --camera" + e2e::kMenuView +
            " --lua '3:setCameraBoss_far()' --shot 12:" + rays + e2e::kDrawOneFrameInTen,
        dir.file("stderr.txt"));
    ASSERT_EQ(boss.exitCode, 0) << boss.err;
    const e2e::CameraLine view = e2e::cameraAt(boss.out, 12);
    ASSERT_TRUE(view.found) << boss.out;
    char fixed[160];
    std::snprintf(fixed, sizeof fixed,
                  "11:activateFixedCamera(\"%.3f %.3f %.3f\", \"%.3f %.3f %.3f\", true, 0)",
                  static_cast<double>(view.eye[0]), static_cast<double>(view.eye[1]),
                  static_cast<double>(view.eye[2]), static_cast<double>(view.target[0]),
                  static_cast<double>(view.target[1]), static_cast<double>(view.target[2]));
    const e2e::DriverRun still =
        e2e::runDriver(std::string("--start-game --frames 12 --lua '") + fixed +
                           "' --shot 12:" + plain + e2e::kDrawOneFrameInTen,
                       dir.file("stderr2.txt"));
    ASSERT_EQ(still.exitCode, 0) << still.err;
    const ImageData withRays = e2e::loadShot(rays);
    const ImageData without = e2e::loadShot(plain);
    ASSERT_FALSE(withRays.levels.empty() || without.levels.empty());
    // The hillside across the view, below the sky the boss view looks up
    // into: most of it paler than from the fixed camera.
    const e2e::Region hills{0, 200, 1024, 340};
    EXPECT_GT(brighterPixels(withRays, without, hills), 1024 * 140 / 3)
        << "no god rays over the boss view";
    const e2e::Region all{0, 0, 1024, 768};
    EXPECT_LT(e2e::countPixels(withRays, all, nearWhite), 1024 * 768 / 10)
        << "the god rays wash the frame out";
}

namespace {

bool wireRed(int r, int g, int b) {
    return r > 200 && g < 60 && b < 60;
}

}  // namespace

// "--debug-view logic" draws the trigger boxes (red wire) over the plaza.
TEST(CameraViewsTest, DeveloperViewDrawsTheTriggerBoxes) {
    TempDir dir;
    const std::string debug = dir.file("debug.png");
    const std::string plain = dir.file("plain.png");
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 10 --debug-view logic --shot 10:" + debug, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const e2e::DriverRun game =
        e2e::runDriver("--start-game --frames 10 --shot 10:" + plain, dir.file("stderr2.txt"));
    ASSERT_EQ(game.exitCode, 0) << game.err;
    const ImageData withView = e2e::loadShot(debug);
    const ImageData without = e2e::loadShot(plain);
    ASSERT_FALSE(withView.levels.empty() || without.levels.empty());
    // Below the debug text, above the tutorial sign; the plain game has no
    // red there.
    const e2e::Region plaza{0, 300, 1024, 560};
    EXPECT_GT(e2e::countPixels(withView, plaza, wireRed),
              e2e::countPixels(without, plaza, wireRed) + 400)
        << "no trigger box drawn";
}

namespace {

// Where a point falls in the boss views.
bool project(const e2e::CameraLine& view, const Vec3& p, Vec2& at) {
    return e2e::projectInView(view, e2e::kBossViewAngle, p, at);
}

}  // namespace

// The fight's view shows the hero and the robot: the hero large in the
// lower part of the frame, the robot (some fifteen units tall, standing at
// its stage centre through its intro and first idle) whole above him,
// wherever the hero stands in the arena.
TEST(CameraViewsTest, BossFightViewFramesTheHeroAndTheWholeRobot) {
    TempDir dir;
    const std::string shot = dir.file("fight.png");
    // The arena's box starts the boss; four seconds later the fight's far
    // view comes on. The hero then stands at the arena's mouth, off to
    // the left, off to the right.
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 130 --step 0.1 --camera "
        "--lua '2:mover_player(-4.5, 48.87, 264, 0) onFirstEnterVol0_3()' "
        "--lua '82:mover_player(-16, 48.87, 278, 0)' --lua '107:mover_player(10, 48.87, 285, 0)' "
        "--shot 130:" +
            shot + e2e::kDrawOneFrameInTen,
        dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct Sample {
        int frame;
        float hero[3];
    } const kSamples[] = {
        {80, {-4.5f, 48.87f, 264.0f}},
        {105, {-16.0f, 48.87f, 278.0f}},
        {130, {10.0f, 48.87f, 285.0f}},
    };
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.frame);
        const e2e::CameraLine view = e2e::cameraAt(run.out, s.frame);
        ASSERT_TRUE(view.found) << run.out;
        // The robot's box: eight units wide, fifteen high, at the centre.
        int inside = 0;
        int corners = 0;
        // The highest corner's distance from the top, beyond the bottom when
        // none is in front of the eye.
        float top = 1.5f;
        for (float dx : {-4.0f, 4.0f}) {
            for (float dz : {-4.0f, 4.0f}) {
                for (float dy : {0.0f, 15.0f}) {
                    const Vec3 p(-4.5f + dx, 48.87f + dy, 300.0f + dz);
                    Vec2 at(0.0f);
                    ++corners;
                    if (project(view, p, at)) {
                        inside +=
                            at.x >= 0.0f && at.x <= 1.0f && at.y >= 0.0f && at.y <= 1.0f ? 1 : 0;
                        top = std::min(top, at.y);
                    }
                }
            }
        }
        EXPECT_EQ(inside, corners) << "the robot runs off the frame";
        // Within 2.5% of the height of the top edge.
        EXPECT_GT(top, 0.025f) << "the robot's head is at the top edge";
        const Vec3 hero(s.hero[0], s.hero[1], s.hero[2]);
        Vec2 feet(0.0f);
        Vec2 head(0.0f);
        ASSERT_TRUE(project(view, hero, feet));
        ASSERT_TRUE(project(view, hero + Vec3(0.0f, 1.8f, 0.0f), head));
        EXPECT_LT(feet.y, 1.0f) << "the hero's feet are off the frame";
        EXPECT_GT(head.y, 0.5f) << "the hero is not in the lower half";
        EXPECT_GT(feet.y - head.y, 0.15f)
            << "the hero is small: a fraction of the height " << feet.y - head.y;
        EXPECT_LT(std::fabs(feet.x - 0.5f), 0.25f);
    }
}

// The debug render names the renderer's view mode ("Final" at the start)
// among the frame's other debug lines; without the debug render it is not
// listed.
TEST(CameraViewsTest, DebugRenderListsTheViewModeWithTheOtherDebugLines) {
    TempDir dir;
    const struct {
        const char* fault;
        const char* args;
        bool listed;
    } rows[] = {
        {"the debug render leaves the view mode out",
         "--start-game --frames 4 --debug-view render --debug-text", true},
        {"the view mode is listed without the debug render", "--start-game --frames 4 --debug-text",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        const e2e::DriverRun run = e2e::runDriver(row.args, dir.file("stderr.txt"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (int frame = 2; frame <= 4; ++frame) {
            const std::string at = "frame " + std::to_string(frame) + " debug top ";
            EXPECT_NE(run.out.find(at + "GLOW_STRENGTH: "), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find(at + "Final\n") != std::string::npos, row.listed) << run.out;
        }
    }
}

namespace {

// Where a point falls in the play view.
bool projectInPlay(const e2e::CameraLine& view, const Vec3& p, Vec2& at) {
    return e2e::projectInView(view, e2e::kPlayViewAngle, p, at);
}

bool inFrame(const Vec2& at) {
    return at.x > 0.02f && at.x < 0.98f && at.y > 0.02f && at.y < 0.98f;
}

// The player's place on the driver's "frame N player STATE X Y Z ..." line.
bool playerAt(const std::string& out, int frame, Vec3& p) {
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
        int f = 0;
        int state = 0;
        if (std::sscanf(text.c_str(), "frame %d player %d %f %f %f", &f, &state, &p.x, &p.y,
                        &p.z) == 5 &&
            f == frame) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The train sequence as the level plays it: the hero walks up through wave
// B's ground until the wall of air across the road holds him; the wave is
// ended from the console and the level starts the train, which comes up the
// railway from the meadow, stops with its TNT wagon over the weak rails
// (its riders throw, its fighters come) and blows up once the fighters are
// down. Once the view has swung round to the railway, on every frame until
// the blast the locomotive and the hero, feet and head, are in the frame,
// wherever the train and the hold put them; after the blast the view is
// behind the hero again.
TEST(CameraViewsTest, TrainSequenceKeepsTheTrainAndTheHeroInTheFrame) {
    TempDir dir;
    std::string walk;
    for (int frame = 3; frame <= 130; ++frame) {
        walk += " --press " + std::to_string(frame) + ":5";  // the stick held forward
    }
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 560 --step 0.1 --camera --player --train "
        "--lua '2:mover_player(0, 18.64, 122, 0)'" +
            walk + " --lua '120:matarGrupo(3, 4, 5)' --lua '400:matarGrupo(14)'" +
            e2e::kDrawOneFrameInTen,
        dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning:"), std::string::npos) << run.err;
    struct TrainFrame {
        int state = 0;
        Vec3 lead{0.0f};
    };
    std::map<int, TrainFrame> train;
    std::set<int> turning;
    std::istringstream lines(run.out);
    for (std::string text; std::getline(lines, text);) {
        int f = 0;
        TrainFrame t;
        if (std::sscanf(text.c_str(), "frame %d train %d %f %f %f", &f, &t.state, &t.lead.x,
                        &t.lead.y, &t.lead.z) == 5) {
            train[f] = t;
        } else if (std::sscanf(text.c_str(), "frame %d camera-settling", &f) == 1 &&
                   text.find("turning") != std::string::npos) {
            turning.insert(f);
        }
    }
    ASSERT_FALSE(train.empty()) << "the train never started";
    // Where the hold leaves the hero when the train starts: against the
    // wall, well up the road from the railway's stop.
    Vec3 held(0.0f);
    ASSERT_TRUE(playerAt(run.out, train.begin()->first, held));
    EXPECT_GT(held.z, 180.0f) << "the hero was not held up the road";
    int from = train.begin()->first;
    while (turning.count(from) != 0) {
        ++from;
    }
    EXPECT_LT(from - train.begin()->first, 40) << "the view takes over 4 s to swing round";
    // The moments the sweep must cover.
    struct Moment {
        const char* what;
        bool (*is)(const TrainFrame&);
        int frames = 0;
    } moments[] = {
        {"the train crosses the meadow", [](const TrainFrame& t) { return t.lead.z < 40.0f; }},
        {"the train comes up the climb",
         [](const TrainFrame& t) { return t.state == 1 && t.lead.z > 60.0f; }},
        {"the train has stopped and its riders throw",
         [](const TrainFrame& t) { return t.state == 2; }},
        {"the wagon blows up", [](const TrainFrame& t) { return t.state == 3; }},
    };
    int last = from;
    for (auto it = train.find(from); it != train.end() && it->second.state <= 3; ++it) {
        const int frame = it->first;
        last = frame;
        SCOPED_TRACE(frame);
        for (Moment& m : moments) {
            m.frames += m.is(it->second) ? 1 : 0;
        }
        const e2e::CameraLine view = e2e::cameraAt(run.out, frame);
        ASSERT_TRUE(view.found);
        Vec3 hero(0.0f);
        ASSERT_TRUE(playerAt(run.out, frame, hero));
        Vec2 at(0.0f);
        const Vec3 locomotive = it->second.lead + Vec3(0.0f, 1.5f, 0.0f);
        EXPECT_TRUE(projectInPlay(view, locomotive, at) && inFrame(at))
            << "the train at z " << locomotive.z << " is out of the frame (" << at.x << ", " << at.y
            << ")";
        EXPECT_TRUE(projectInPlay(view, hero, at) && inFrame(at)) << "the hero's feet";
        EXPECT_TRUE(projectInPlay(view, hero + Vec3(0.0f, 1.8f, 0.0f), at) && inFrame(at))
            << "the hero's head";
    }
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        EXPECT_GT(m.frames, 0) << "never seen";
    }
    const int end = last + 60;
    const e2e::CameraLine after = e2e::cameraAt(run.out, end);
    Vec3 hero(0.0f);
    ASSERT_TRUE(after.found && playerAt(run.out, end, hero)) << "the run ends before " << end;
    EXPECT_NEAR(after.eye[2], hero.z - 7.24f, 0.5f) << "the view is not behind the hero again";
}

namespace {

struct LightFrame {
    int mode = -1;
    float extent = 0.0f;
    float goal = 0.0f;
};

// The camera's mode and the shadow light's extent, by frame.
std::map<int, LightFrame> lightByFrame(const std::string& out) {
    std::map<int, LightFrame> frames;
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
        int f = 0;
        int mode = 0;
        float extent = 0.0f;
        float goal = 0.0f;
        if (std::sscanf(text.c_str(), "frame %d camera %*f %*f %*f %*f %*f %*f mode %d", &f,
                        &mode) == 2) {
            frames[f].mode = mode;
        } else if (std::sscanf(text.c_str(), "frame %d light %f %f", &f, &extent, &goal) == 3) {
            frames[f].extent = extent;
            frames[f].goal = goal;
        }
    }
    return frames;
}

}  // namespace

// The hero walks into the arena: the boss's entrance from the fixed view,
// then the fight's far view. On every frame the shadows reach as far as the
// view in use sets them (the near views 22.5, the others 37.5), and no
// further: nothing the level does on the way leaves them reaching wider.
TEST(CameraViewsTest, ArenaShadowsReachAsFarAsTheFightsViews) {
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 200 --step 0.05 --camera --light "
        "--lua '2:mover_player(-4.5, 48.87, 264, 0)'" +
            e2e::kDrawOneFrameInTen,
        dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning:"), std::string::npos) << run.err;
    const std::map<int, LightFrame> frames = lightByFrame(run.out);
    struct View {
        const char* what;
        int mode;
        int frames = 0;
    } views[] = {{"the boss's entrance", 2}, {"the fight's far view", 8}};
    for (const auto& [frame, f] : frames) {
        if (frame < 3) {
            continue;
        }
        SCOPED_TRACE(frame);
        const bool near = f.mode == 1 || f.mode == 5 || f.mode == 6;
        EXPECT_EQ(f.goal, near ? 22.5f : 37.5f) << "in the view of mode " << f.mode;
        EXPECT_LE(f.extent, 37.5f + 0.01f) << "the shadows reach further than the view's";
        for (View& v : views) {
            v.frames += f.mode == v.mode ? 1 : 0;
        }
    }
    for (const View& v : views) {
        SCOPED_TRACE(v.what);
        EXPECT_GT(v.frames, 40) << "not seen for two seconds";
    }
}

// A view cut by the frame's own scripts (a queued call placing a fixed
// camera with a jump, as the level's scenes do) is drawn that frame with
// the shadows of the view it shows: the picture is the one of a run whose
// camera was put there a frame earlier. From the play's first view the cut
// goes to the crates and the barrel by the meadow's fence, whose shadows
// the first view's light does not cover.
TEST(CameraViewsTest, AViewCutByTheFramesScriptsIsDrawnWithItsOwnShadows) {
    const char* const kView = "\"-3 3 23\", \"-9 0.5 30.5\", true, 0";
    struct Rate {
        const char* name;
        const char* step;
        int cut;  // the frame whose scripts cut the view
    } const kRates[] = {{"twenty frames a second", "0.05", 11},
                        {"sixty frames a second", "0.0166667", 31}};
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        TempDir dir;
        const std::string common = std::string("--start-game --camera --step ") + rate.step +
                                   " --frames " + std::to_string(rate.cut) + " --shot " +
                                   std::to_string(rate.cut) + ":";
        const std::string before = std::to_string(rate.cut - 1);
        // The call falls due in the next frame's scripts, after its light.
        const e2e::DriverRun cut =
            e2e::runDriver(common + dir.file("cut.png") + " --lua '" + before +
                               ":function corte() activateFixedCamera(" + kView +
                               ") end encolarFuncion(0, \"corte\")'" + e2e::kDrawOneFrameInTen,
                           dir.file("stderr.txt"));
        ASSERT_EQ(cut.exitCode, 0) << cut.err;
        const e2e::DriverRun set =
            e2e::runDriver(common + dir.file("set.png") + " --lua '" + before +
                               ":activateFixedCamera(" + kView + ")'" + e2e::kDrawOneFrameInTen,
                           dir.file("stderr2.txt"));
        ASSERT_EQ(set.exitCode, 0) << set.err;
        ASSERT_NE(e2e::cameraAt(cut.out, rate.cut - 1).eye[2], 23.0f) << "already there";
        ASSERT_EQ(e2e::cameraAt(cut.out, rate.cut).eye[2], 23.0f) << "not cut in that frame";
        ASSERT_EQ(e2e::cameraAt(set.out, rate.cut).eye[2], 23.0f);

        const ImageData a = e2e::loadShot(dir.file("cut.png"));
        const ImageData b = e2e::loadShot(dir.file("set.png"));
        ASSERT_FALSE(a.levels.empty() || b.levels.empty());
        const std::vector<std::uint8_t>& pa = a.levels[0].bytes;
        const std::vector<std::uint8_t>& pb = b.levels[0].bytes;
        ASSERT_EQ(pa.size(), pb.size());
        int differ = 0;
        for (std::size_t i = 0; i + 3 < pa.size(); i += 4) {
            int d = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                d = std::max(d, std::abs(pa[i + k] - pb[i + k]));
            }
            differ += d > 8 ? 1 : 0;
        }
        EXPECT_LT(differ, 20) << "pixels drawn with the previous view's shadows";
    }
}

// The whole game as the autopilot plays it, the fight's revolver included:
// on every frame the shadows are set to reach as far as the view in use
// sets them (the near views 22.5, the usual view and the fight's middle,
// far and overview views 37.5; the scripts' fixed, panned and rail views
// keep the reach of the scene they show), and once the goal has stood for
// a second the reach has got there, as it does at sixty frames a second.
// Long: tests/e2e/CMakeLists.txt runs it with a timeout of its own.
TEST(CameraViewsTest, DISABLED_ShadowsReachAsFarAsEachViewThroughTheAutopilotsGame) {
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(
        "--autopilot --frames 40000 --step 0.05 --camera --light", dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out.find("autopilot section credits"), std::string::npos)
        << "the autopilot did not win";
    const std::map<int, LightFrame> frames = lightByFrame(run.out);
    constexpr int kSecond = 20;
    int fightStart = 0;
    int fightAims = 0;
    int wrongGoal = 0;
    int unsettled = 0;
    std::string firstWrong;
    float goalBefore = -1.0f;
    int goalSince = 0;
    for (const auto& [frame, f] : frames) {
        if (f.goal != goalBefore) {
            goalBefore = f.goal;
            goalSince = frame;
        }
        fightStart = fightStart == 0 && f.mode == 8 ? frame : fightStart;
        fightAims += fightStart > 0 && f.mode == 1 ? 1 : 0;
        const bool near = f.mode == 1 || f.mode == 5 || f.mode == 6;
        const bool far = f.mode == 0 || (f.mode >= 7 && f.mode <= 9);
        if ((near && f.goal != 22.5f) || (far && f.goal != 37.5f)) {
            if (++wrongGoal <= 10) {
                firstWrong += " " + std::to_string(frame) + " (mode " + std::to_string(f.mode) +
                              ", " + std::to_string(f.goal) + ")";
            }
        }
        if (frame - goalSince >= kSecond && std::fabs(f.extent - f.goal) > 0.1f) {
            ++unsettled;
        }
    }
    ASSERT_GT(fightStart, 0) << "the fight's far view never came";
    EXPECT_GT(fightAims, 2 * kSecond) << "the revolver was not aimed in the fight";
    EXPECT_EQ(wrongGoal, 0) << "the shadows reach otherwise than the view sets on frames"
                            << firstWrong;
    EXPECT_EQ(unsettled, 0) << "frames whose reach lags a second after its goal";
}
