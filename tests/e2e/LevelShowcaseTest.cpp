// Level 0 in play on the shipped data: the camera shots of its cutscenes
// (a rail along the road, a panned shot of a saucer carrying a cow off, a
// frozen camera, a turn to face the player and back), the saucers' take-off
// and flight, the shield an alien carries on its arm and loses with it, and
// the ground and rocks of the meadow, as the driver reports them frame by
// frame.

#include "base/Math.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CameraFrame {
    float eye[3] = {};
    float target[3] = {};
    int mode = -1;
    std::string follows;
    std::string bone;
};

struct UfoFrame {
    int state = -99;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct PlayerFrame {
    int state = -99;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// What one run printed, by frame.
struct Report {
    std::map<int, CameraFrame> camera;
    std::map<int, std::map<std::string, UfoFrame>> ufos;  // "group slot" -> saucer
    std::map<int, int> boneBoxes;
    std::map<int, PlayerFrame> player;
    std::map<int, std::set<std::string>> signs;
};

Report parse(const std::string& out) {
    Report r;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        CameraFrame c;
        char follows[16] = {};
        char bone[64] = {};
        UfoFrame u;
        unsigned group = 0, slot = 0;
        int count = 0;
        PlayerFrame p;
        char sign[64] = {};
        if (std::sscanf(line.c_str(),
                        "frame %d camera %f %f %f %f %f %f mode %d follows %15s bone %63[^\n]",
                        &frame, &c.eye[0], &c.eye[1], &c.eye[2], &c.target[0], &c.target[1],
                        &c.target[2], &c.mode, follows, bone) == 10) {
            c.follows = follows;
            c.bone = bone;
            r.camera[frame] = c;
        } else if (std::sscanf(line.c_str(), "frame %d ufo %u %u %d %f %f %f", &frame, &group,
                               &slot, &u.state, &u.x, &u.y, &u.z) == 7) {
            r.ufos[frame][std::to_string(group) + " " + std::to_string(slot)] = u;
        } else if (std::sscanf(line.c_str(), "frame %d bone-boxes %d", &frame, &count) == 2) {
            r.boneBoxes[frame] = count;
        } else if (std::sscanf(line.c_str(), "frame %d player %d %f %f %f", &frame, &p.state, &p.x,
                               &p.y, &p.z) == 5) {
            r.player[frame] = p;
        } else if (std::sscanf(line.c_str(), "frame %d sign %63s", &frame, sign) == 2) {
            r.signs[frame].insert(sign);
        }
    }
    return r;
}

Report play(const std::string& args, const TempDir& dir) {
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
    return parse(run.out);
}

// The first frame at or after `from` whose camera is in `mode`; 0 if none.
int firstFrameInMode(const Report& r, int mode, int from = 0) {
    for (const auto& [frame, c] : r.camera) {
        if (frame >= from && c.mode == mode) {
            return frame;
        }
    }
    return 0;
}

float flatDistance(const float a[3], const float b[3]) {
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

// The autopilot plays from the main menu through the plaza, the meadow and
// the abduction to wave A's ground, at 0.05 s a frame; the run ends a little
// after the ATTACK sign comes up there.
const Report& autopilotToWaveA() {
    static const Report report = [] {
        TempDir dir;
        return play("--autopilot --frames 760 --step 0.05 --camera --ufos --player --signs", dir);
    }();
    return report;
}

// The first frame at or after `from` that shows the sign; 0 if none.
int firstFrameWithSign(const Report& r, const std::string& name, int from = 0) {
    for (const auto& [frame, names] : r.signs) {
        if (frame >= from && names.count(name) != 0) {
            return frame;
        }
    }
    return 0;
}

// Where a point falls in the view, taking the narrowest angle the game's
// views use.
bool project(const CameraFrame& view, const Vec3& p, Vec2& at) {
    return e2e::projectInView(Vec3(view.eye[0], view.eye[1], view.eye[2]),
                              Vec3(view.target[0], view.target[1], view.target[2]),
                              e2e::kPlayViewAngle, p, at);
}

bool inFrame(const CameraFrame& view, const Vec3& p) {
    Vec2 at(0.0f);
    return project(view, p, at) && at.x > 0.02f && at.x < 0.98f && at.y > 0.02f && at.y < 0.98f;
}

}  // namespace

// The road's cutscene at 0.05 s a frame, started at frame 5 on the plaza's
// exit: a fixed view, a rail along the road's east side (x 9, y 10) level
// with the first saucer as it comes down the road, closer along the rail,
// then the camera turns where it stands to the plaza, and comes back to
// the player at the end.
TEST(LevelShowcaseTest, RoadCutsceneRidesARailAlongsideTheFirstSaucer) {
    TempDir dir;
    const Report r = play(
        "--start-game --frames 240 --step 0.05 --camera --ufos "
        "--lua '5:mover_player(0, 0, 16, 0)' --shot 120:" +
            dir.file("rail.png") + " --shot 172:" + dir.file("back.png"),
        dir);
    const int rail = firstFrameInMode(r, 4);
    ASSERT_GT(rail, 50) << "the rail camera never ran";
    EXPECT_LT(rail, 60);
    EXPECT_EQ(r.camera.at(rail).follows, "other") << "the rail does not follow the saucer";

    // Settled on the rail, short of the saucer along the road.
    const CameraFrame& onRail = r.camera.at(120);
    const UfoFrame& saucer = r.ufos.at(120).at("0 0");
    EXPECT_EQ(onRail.mode, 4);
    EXPECT_NEAR(onRail.eye[0], 9.0f, 1.5f) << "the eye is off the rail";
    EXPECT_NEAR(onRail.eye[1], 10.0f, 1.5f) << "the eye is off the rail";
    EXPECT_NEAR(onRail.eye[2], saucer.z - 8.0f, 3.0f) << "the eye is not where the rail puts it";
    EXPECT_NEAR(onRail.target[0], saucer.x, 2.0f) << "the rail camera does not look at the saucer";

    // The three-argument fixed camera keeps the eye the rail left and turns
    // to the plaza (2.5 s later the last fixed view takes over).
    const int back = firstFrameInMode(r, 2, rail);
    ASSERT_GT(back, rail);
    const CameraFrame& left = r.camera.at(back - 1);
    const CameraFrame& turned = r.camera.at(back + 48);
    EXPECT_LT(flatDistance(left.eye, turned.eye), 6.0f) << "the eye moved";
    const float plaza[3] = {0.0f, 1.0f, 4.0f};
    EXPECT_LT(flatDistance(turned.target, plaza), 6.0f) << "the camera does not turn to the plaza";

    const CameraFrame& after = r.camera.at(240);
    EXPECT_EQ(after.mode, 0);
    EXPECT_EQ(after.follows, "player");
}

// The player is put in box 5: the third saucer pulls him up and drops him
// on the road (z 56). It then takes off (state 9) and is gone, watched by a
// fixed camera from in front of the player; then the view comes down to him
// and the camera comes back behind him.
TEST(LevelShowcaseTest, AbductingSaucerTakesOffWhileTheCameraFacesThePlayer) {
    TempDir dir;
    const Report r = play(
        "--start-game --frames 240 --step 0.05 --camera --ufos --player "
        "--lua '5:mover_player(0, 0, 36, 0)' --shot 116:" +
            dir.file("takeoff.png") + e2e::kDrawOneFrameInTen,
        dir);
    int waiting = 0, takingOff = 0, gone = 0;
    for (const auto& [frame, camera] : r.camera) {
        const auto ufos = r.ufos.find(frame);
        const bool there = ufos != r.ufos.end() && ufos->second.count("0 2") != 0;
        const int state = there ? ufos->second.at("0 2").state : -99;
        waiting = waiting == 0 && state == 8 ? frame : waiting;
        takingOff = takingOff == 0 && state == 9 ? frame : takingOff;
        gone = gone == 0 && takingOff != 0 && !there ? frame : gone;
    }
    ASSERT_GT(waiting, 0) << "the abducting saucer never hovered";
    // Half a second into the abduction the view in front of the player
    // (20 degrees down, 5.5 m) is turned to 35 degrees down, 7 m away.
    const CameraFrame& abduction = r.camera.at(waiting + 2);
    const CameraFrame& turned = r.camera.at(waiting + 40);
    auto downSine = [](const CameraFrame& c) {
        const float d[3] = {c.target[0] - c.eye[0], c.target[1] - c.eye[1], c.target[2] - c.eye[2]};
        return -d[1] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    };
    EXPECT_EQ(abduction.mode, 5);
    EXPECT_EQ(turned.mode, 5);
    EXPECT_NEAR(downSine(turned), std::sin(35.0f * 3.14159265f / 180.0f), 0.05f)
        << "the abduction's view was not turned";
    ASSERT_GT(takingOff, waiting) << "the abducting saucer never took off";
    ASSERT_GT(gone, takingOff) << "the saucer stayed";
    EXPECT_LT(gone - takingOff, 40) << "the take-off lasts longer than its 35 frames";
    EXPECT_NEAR(r.player.at(takingOff).z, 56.0f, 0.5f) << "the player was not dropped first";

    // From up the road in front of the player a fixed camera looks down the
    // road past him at the saucer...
    const CameraFrame& watching = r.camera.at(takingOff + 5);
    EXPECT_EQ(watching.mode, 2);
    EXPECT_GT(watching.eye[2], r.player.at(takingOff + 5).z + 2.0f) << "the camera is not in front";
    EXPECT_LT(watching.target[2], r.player.at(takingOff + 5).z - 5.0f) << "nor looks past him";
    // ... once the saucer is gone the view comes down to him from where it
    // stands...
    const int shot = takingOff + 48;
    const CameraFrame& down = r.camera.at(shot);
    const PlayerFrame& below = r.player.at(shot);
    EXPECT_EQ(down.mode, 3);
    EXPECT_EQ(down.follows, "player");
    EXPECT_LT(flatDistance(down.eye, watching.eye), 0.5f) << "the camera moved its eye";
    EXPECT_LT(std::hypot(down.target[0] - below.x, down.target[2] - below.z), 1.5f)
        << "the view does not come down to him";
    // ... and afterwards the camera is behind him again.
    const CameraFrame& behind = r.camera.at(240);
    EXPECT_EQ(behind.mode, 0);
    EXPECT_EQ(behind.follows, "player");
    EXPECT_NEAR(behind.eye[2], r.player.at(240).z - 7.24f, 0.5f) << "the camera is not behind him";
    EXPECT_NEAR(behind.eye[1] - r.player.at(240).y, 2.94f, 0.3f) << "not 15 degrees above him";
}

// Wave A is started by walking into box 2 and ended from the console; its
// shield bearer carries a box on its forearm that goes with it. The end of
// the wave plays the stolen cow: a saucer in displacement mode waits (10)
// carrying cow 2, flies east (11); a panned camera turns with it, then looks
// at the cow's head, then freezes; the player's camera comes back.
TEST(LevelShowcaseTest, WaveAsShieldGoesWithItsBearerAndASaucerCarriesACowOff) {
    TempDir dir;
    const Report r = play(
        "--start-game --frames 204 --step 0.05 --camera --ufos --bone-boxes "
        "--lua '5:mover_player(0, 4.55, 66, 0)' "
        "--lua '80:matarGrupo(1, 2, 6)' --shot 150:" +
            dir.file("panned.png") + " --shot 190:" + dir.file("cow.png") + e2e::kDrawOneFrameInTen,
        dir);
    EXPECT_EQ(r.boneBoxes.at(20), 1) << "only the hero's sword carries a box before the wave";
    EXPECT_EQ(r.boneBoxes.at(75), 2) << "the shield bearer came without its box";
    EXPECT_EQ(r.boneBoxes.at(200), 1) << "the shield's box outlived its bearer";

    int waiting = 0, flying = 0;
    float firstX = 0.0f, lastX = 0.0f;
    for (const auto& [frame, ufos] : r.ufos) {
        const auto it = ufos.find("0 3");
        if (it == ufos.end()) {
            continue;
        }
        waiting = waiting == 0 && it->second.state == 10 ? frame : waiting;
        if (it->second.state == 11) {
            flying = flying == 0 ? frame : flying;
            firstX = firstX == 0.0f ? it->second.x : firstX;
            lastX = it->second.x;
        }
    }
    ASSERT_GT(waiting, 80) << "no saucer carried a cow off";
    ASSERT_GE(flying, waiting) << "the saucer never flew off";
    EXPECT_GT(lastX - firstX, 20.0f) << "the saucer did not fly east";

    const int panned = firstFrameInMode(r, 3, 80);
    ASSERT_GT(panned, 0) << "no panned camera";
    EXPECT_EQ(r.camera.at(panned).follows, "other");
    // The eye stays where the cutscene put it (4, 14, 78) while the view
    // turns with the saucer, then drops to the cow's head.
    const CameraFrame& turning = r.camera.at(panned + 40);
    const CameraFrame& onCow = r.camera.at(panned + 80);
    const float placed[3] = {4.0f, 14.0f, 78.0f};
    EXPECT_LT(flatDistance(turning.eye, placed), 1.0f) << "the panned camera moved its eye";
    EXPECT_LT(flatDistance(onCow.eye, placed), 1.0f) << "the panned camera moved its eye";
    EXPECT_GT(flatDistance(turning.target, onCow.target), 3.0f) << "the view does not turn";
    EXPECT_EQ(onCow.mode, 3);
    EXPECT_EQ(onCow.follows, "other");
    EXPECT_EQ(onCow.bone, "Bip01 Head") << "the camera does not look at the cow's head";

    const int frozen = firstFrameInMode(r, 2, panned);
    ASSERT_GT(frozen, panned) << "the camera did not freeze";
    const CameraFrame& a = r.camera.at(frozen + 2);
    const CameraFrame& b = r.camera.at(frozen + 18);
    EXPECT_LT(flatDistance(a.target, b.target), 0.2f) << "the frozen camera still turns";
    EXPECT_EQ(r.camera.at(204).mode, 0);
    EXPECT_EQ(r.camera.at(204).follows, "player");
}

// The meadow's knoll: a player put on its flanks and ridge stands at the
// ramps' heights; one put against the rock by the east fence is pushed out
// of its triangle mesh.
TEST(LevelShowcaseTest, PlayerStandsOnTheKnollsRampsAndIsKeptOutOfTheRock) {
    TempDir dir;
    const Report r = play(
        "--start-game --frames 40 --player "
        "--lua '5:mover_player(36, 0, 26, 0)' --lua '12:mover_player(40, 0, 26, 0)' "
        "--lua '19:mover_player(44, 0, 26, 0)' "
        "--lua '26:mover_player(40.6, 0, 10, 0)'" +
            e2e::kDrawOneFrameInTen,
        dir);
    EXPECT_NEAR(r.player.at(10).y, 0.5f, 0.05f) << "west flank";
    EXPECT_NEAR(r.player.at(17).y, 1.0f, 0.05f) << "ridge";
    EXPECT_NEAR(r.player.at(24).y, 0.5f, 0.05f) << "east flank";
    const PlayerFrame& rock = r.player.at(40);
    EXPECT_GT(std::hypot(rock.x - 40.0f, rock.z - 10.0f), 0.9f) << "the player stands in the rock";
}

// The abduction as the autopilot meets it from the main menu: the hero is
// startled, hovers, is taken up, waits in the black, and when the black
// lifts on the road he gets up (24 and 25) before he stands idle, each
// state for its time.
TEST(LevelShowcaseTest, AbductedHeroGetsUpOnTheRoadWhenTheBlackLifts) {
    const Report& r = autopilotToWaveA();
    constexpr float kStep = 0.05f;
    struct Stage {
        int state;
        const char* name;
        float seconds;  // the least time it lasts
    } const kStages[] = {
        {20, "PRE_ABDUCIDA", 0.6f},
        {21, "PRE_ABDUCIDA_IDLE", 1.2f},
        {22, "ABDUCIDA", 1.3f},
        {23, "ABDUCIDA_STANDBY", 1.0f},
        {24, "PRE_IDLE_STANDBY", 0.0f},
        {25, "PRE_IDLE", 0.95f},
        {0, "IDLE", 0.0f},
    };
    // The runs of states from the first abduction state on.
    std::vector<std::pair<int, int>> runs;  // state, frames
    int start = 0;
    for (const auto& [frame, p] : r.player) {
        start = start == 0 && p.state == 20 ? frame : start;
        if (start == 0) {
            continue;
        }
        if (runs.empty() || runs.back().first != p.state) {
            runs.emplace_back(p.state, 0);
        }
        ++runs.back().second;
    }
    ASSERT_GT(start, 0) << "the hero was never abducted";
    ASSERT_GE(runs.size(), std::size(kStages));
    for (std::size_t i = 0; i < std::size(kStages); ++i) {
        SCOPED_TRACE(kStages[i].name);
        EXPECT_EQ(runs[i].first, kStages[i].state) << "the chain leaves this state out";
        EXPECT_GE(runs[i].second * kStep, kStages[i].seconds - kStep) << "it is cut short";
    }
    // He gets up where the saucer dropped him.
    for (const auto& [frame, p] : r.player) {
        if (frame > start && (p.state == 24 || p.state == 25)) {
            SCOPED_TRACE(frame);
            EXPECT_NEAR(p.z, 56.0f, 0.1f);
        }
    }
}

// The take-off as the autopilot meets it: from the first frame of the
// saucer's take-off until it is gone, the hero and the saucer are both in
// the frame; and the hero stays in the frame on every frame until the
// ATTACK sign shows on wave A's ground, whatever he does meanwhile.
TEST(LevelShowcaseTest, TakeOffShotHoldsTheHeroAndTheSaucerUntilTheAttackSign) {
    const Report& r = autopilotToWaveA();
    int takingOff = 0;
    int gone = 0;
    for (const auto& [frame, ufos] : r.ufos) {
        const auto it = ufos.find("0 2");
        takingOff = takingOff == 0 && it != ufos.end() && it->second.state == 9 ? frame : takingOff;
    }
    ASSERT_GT(takingOff, 0) << "the saucer never took off";
    const int attack = firstFrameWithSign(r, "tut_atacar", takingOff);
    ASSERT_GT(attack, takingOff) << "no ATTACK sign after the take-off";
    for (int frame = takingOff; frame <= attack; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(r.camera.count(frame) != 0 && r.player.count(frame) != 0);
        const CameraFrame& view = r.camera.at(frame);
        const PlayerFrame& p = r.player.at(frame);
        const Vec3 feet(p.x, p.y, p.z);
        EXPECT_TRUE(inFrame(view, feet)) << "the hero's feet are out of the frame";
        EXPECT_TRUE(inFrame(view, feet + Vec3(0.0f, 1.8f, 0.0f)))
            << "the hero's head is out of the frame";
        const auto ufos = r.ufos.find(frame);
        const bool there = ufos != r.ufos.end() && ufos->second.count("0 2") != 0;
        if (there) {
            const UfoFrame& u = ufos->second.at("0 2");
            EXPECT_TRUE(inFrame(view, Vec3(u.x, u.y, u.z))) << "the saucer is out of the frame";
        } else if (gone == 0) {
            gone = frame;
        }
    }
    EXPECT_GT(gone, takingOff + 20) << "the take-off was not watched";
}
