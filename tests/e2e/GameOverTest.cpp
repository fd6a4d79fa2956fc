// Death in the running game: eight aliens beat an idle player to death, the
// game-over screen comes up and keeps the pause shut, and its confirm starts
// the player again at the last checkpoint with full life and the bullets he
// had there (which the HUD's revolver shows), as the driver reports him frame
// by frame and captures the screen.

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

struct PlayerFrame {
    int state = -99;
    float x = 0.0f, y = 0.0f, z = 0.0f, yaw = 0.0f;
    int life = -1;
    int bullets = -1;
};

std::map<int, PlayerFrame> playerFrames(const std::string& out) {
    std::map<int, PlayerFrame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        PlayerFrame p;
        if (std::sscanf(line.c_str(), "frame %d player %d %f %f %f %f %d %d", &frame, &p.state,
                        &p.x, &p.y, &p.z, &p.yaw, &p.life, &p.bullets) == 8) {
            frames[frame] = p;
        }
    }
    return frames;
}

// The red of the screen's two words, well above the tinted scene's.
bool wordRed(int r, int g, int b) {
    return r > 150 && g < 90 && b < 90;
}

// The dead hero's sticker: his green poncho; no blue that is not his.
bool ponchoGreen(int r, int g, int b) {
    return g > r + 25 && g > b + 10;
}
bool notHisBlue(int r, int g, int b) {
    return b > r + 40 && b > g + 25;
}
// The menu barrel's red staves, at the side of the view while the camera
// swings back behind the restarted player; once it stands behind him, the
// barrel's lid would show at the bottom left (e2e::barrelLidPixels).
bool barrelRed(int r, int g, int b) {
    return r > 150 && g < 70 && b < 70;
}

constexpr int kCorpse = 19;
constexpr int kPlaying = 2;
// Ten frames a second. The driver gives the player four bullets as play
// begins; the checkpoint of the start is recorded a moment later, once the
// player has the controls, with those four.
// The aliens' blows fall at random moments: the hero dies between frames 140
// and 300 depending on the draws (everything the level picks at random
// before the fight, such as the menu boards' records, shifts them), so the
// screen is looked at well after.
constexpr int kFrames = 380;
constexpr int kShot = 325;     // the screen as the player sees it
constexpr int kEscape = 330;   // pause (11) while the screen is up
constexpr int kConfirm = 345;  // confirm (10, also the pause key)
constexpr int kRespawnShot = 370;

TEST(GameOverTest, AliensKillAnIdlePlayerAndTheConfirmRestartsAtTheCheckpoint) {
    TempDir dir;
    const std::string before = dir.file("before.png");
    const std::string over = dir.file("over.png");
    const std::string respawn = dir.file("respawn.png");
    std::string args = "--frames " + std::to_string(kFrames) +
                       " --step 0.1 --start-game --player --state --hud --bullets 4"
                       " --alien 0,0,-2.5,0 --alien 2.5,0,0,270 --alien -2.5,0,0,90"
                       " --alien 1.8,0,-1.8,315 --alien -1.8,0,-1.8,45 --alien 0,0,2.5,180"
                       " --alien 1.8,0,1.8,225 --alien -1.8,0,1.8,135" +
                       " --press " + std::to_string(kEscape) + ":11" + " --press " +
                       std::to_string(kConfirm) + ":10" + " --shot 20:" + before + " --shot " +
                       std::to_string(kShot) + ":" + over + " --shot " +
                       std::to_string(kRespawnShot) + ":" + respawn + e2e::kDrawOneFrameInTen;
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("err.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::map<int, PlayerFrame> player = playerFrames(run.out);
    const std::map<int, int> game = e2e::statesByFrame(run.out);
    ASSERT_EQ(player.size(), static_cast<std::size_t>(kFrames));

    int corpseAt = 0;
    for (const auto& [frame, p] : player) {
        if (p.state == kCorpse) {
            corpseAt = frame;
            break;
        }
    }
    ASSERT_GT(corpseAt, 0) << "the player never died";
    ASSERT_LT(corpseAt, kShot) << "died too late for the rest of the run";
    EXPECT_EQ(player[20].bullets, 4);
    for (int f = corpseAt; f <= kConfirm; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(player[f].state, kCorpse) << "the corpse got up before the confirm";
        ASSERT_EQ(game.at(f), kPlaying) << "the pause opened over the game-over screen";
    }

    // The confirm is seen by the next frame's update: the player is set
    // going again at the start's checkpoint.
    const PlayerFrame back = player[kConfirm + 3];
    EXPECT_EQ(back.state, 0);
    EXPECT_EQ(back.life, 100) << "life is not full again";
    EXPECT_EQ(back.bullets, 4) << "the bullets are not those of the checkpoint";
    EXPECT_NEAR(back.x, 0.0f, 0.05f);
    EXPECT_NEAR(back.z, 0.0f, 0.05f);
    for (int f = kConfirm; f <= kFrames; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(game.at(f), kPlaying) << "the confirm key paused the game";
    }
    // The HUD's revolver shows the bullets given back, once their load has
    // played (ten pictures at most, one a frame at this step).
    int hudBullets = -1;
    const std::string hudLine = "frame " + std::to_string(kFrames) + " hud ";
    const std::size_t at = run.out.find(hudLine);
    ASSERT_NE(at, std::string::npos) << "no HUD line";
    std::sscanf(run.out.c_str() + at + hudLine.size(), "%d", &hudBullets);
    EXPECT_EQ(hudBullets, player[kFrames].bullets) << "the HUD's count after the restore";

    const ImageData first = e2e::loadShot(before);
    const ImageData second = e2e::loadShot(over);
    ASSERT_EQ(second.width, 1024);
    ASSERT_EQ(second.height, 768);
    // The two words stand across the middle of the screen.
    const e2e::Region words{256, 200, 768, 420};
    const int redBefore = e2e::countPixels(first, words, wordRed);
    const int redOver = e2e::countPixels(second, words, wordRed);
    EXPECT_GT(redOver, 3000) << "no GAME OVER on the screen";
    EXPECT_GT(redOver, 4 * redBefore + 1000) << "the middle was as red before";
    // Under the words lies the sticker of the fallen hero, in his colours.
    const e2e::Region sticker{380, 400, 640, 475};
    EXPECT_GT(e2e::countPixels(second, sticker, ponchoGreen), 1500) << "no hero's poncho";
    EXPECT_LT(e2e::countPixels(second, sticker, notHisBlue), 100) << "the sticker wears blue";

    // Back at the start, nothing of the menu's scene stands between the
    // camera and the player.
    const ImageData third = e2e::loadShot(respawn);
    ASSERT_FALSE(third.levels.empty());
    EXPECT_LT(e2e::countPixels(third, {0, 300, 1024, 768}, barrelRed), 300)
        << "the menu barrel is in the way";
    EXPECT_LT(e2e::barrelLidPixels(third), 300) << "the menu barrel is in the way";
}

}  // namespace

namespace {

struct CameraView {
    std::string follows;
    std::string bone;
    float targetY = 0.0f;
};

std::map<int, CameraView> cameraViews(const std::string& out) {
    std::map<int, CameraView> views;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        float v[6];
        char follows[16] = {};
        char bone[64] = {};
        if (std::sscanf(line.c_str(),
                        "frame %d camera %f %f %f %f %f %f mode %*d follows %15s bone %63[^\n]",
                        &frame, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], follows, bone) == 9) {
            views[frame] = {follows, bone, v[4]};
        }
    }
    return views;
}

// Height of the carrying saucer (group 0, slot 3) by frame.
std::map<int, float> carrierHeights(const std::string& out) {
    std::map<int, float> heights;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        int state = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        if (std::sscanf(line.c_str(), "frame %d ufo 0 3 %d %f %f %f", &frame, &state, &x, &y,
                        &z) == 5) {
            heights[frame] = y;
        }
    }
    return heights;
}

// The frames in [from, to] whose camera looks at the head of the cow that
// hangs below the carrying saucer (a missing cow would leave the view on
// the saucer itself, above it, or on the player).
int framesOnTheCow(const std::map<int, CameraView>& views, const std::map<int, float>& carrier,
                   int from, int to) {
    int n = 0;
    for (int f = from; f <= to; ++f) {
        const auto view = views.find(f);
        const auto saucer = carrier.find(f);
        n += view != views.end() && saucer != carrier.end() && view->second.follows == "other" &&
                     view->second.bone == "Bip01 Head" &&
                     view->second.targetY < saucer->second - 0.3f
                 ? 1
                 : 0;
    }
    return n;
}

}  // namespace

// Wave A's end plays the stolen cow's cutscene; then aliens beat the player
// to death, and the game-over screen's continue restores checkpoint 2, the
// wave's. Walking into the wave again and ending it plays the cutscene
// again, whole: the camera drops to the carried cow's head as it did the
// first time, rather than falling back to the player for want of the cow.
TEST(GameOverTest, StolenCowCutsceneReplaysWholeAfterAContinueAtWaveA) {
    TempDir dir;
    // Ten frames a second. Box 2 at frame 5, the wave ended at 40 (its
    // queued tutorial screens dropped), the cutscene over by 105 and the
    // saucer gone with the cow well before 250; the killers come at 250 and
    // the hero dies before the confirm at 600.
    constexpr int kConfirm = 600;
    std::string killers;
    const char* const kRing[] = {"0, 5.91, 68.5, 180", "2.5, 5.91, 66, 270",
                                 "-2.5, 5.91, 66, 90", "1.8, 5.91, 64.2, 315",
                                 "-1.8, 5.91, 64.2, 45", "0, 5.91, 63.5, 0",
                                 "1.8, 5.91, 67.8, 225", "-1.8, 5.91, 67.8, 135"};
    for (int i = 0; i < 8; ++i) {
        killers += std::string("instanciarAlienMelee(\"alien\", \"aliens\", \"melee\", \"") +
                   kRing[i] + "\", 14, " + std::to_string(i) + ") ";
    }
    const std::string args =
        "--start-game --frames 720 --step 0.1 --player --camera --ufos"
        " --lua '5:mover_player(0, 4.55, 66, 0)' --lua '40:matarGrupo(1, 2, 6) limpiarCola()'"
        " --lua '250:" +
        killers +
        "avisarAGrupo(14)'"
        " --press " +
        std::to_string(kConfirm) +
        ":10"
        " --lua '610:mover_player(0, 4.55, 66, 0)'"
        " --lua '640:matarGrupo(1, 2, 6) limpiarCola()'" +
        e2e::kDrawOneFrameInTen;
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("err.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("warning:"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
    std::map<int, PlayerFrame> player = playerFrames(run.out);
    const std::map<int, CameraView> views = cameraViews(run.out);
    const std::map<int, float> carrier = carrierHeights(run.out);

    EXPECT_GT(framesOnTheCow(views, carrier, 40, 105), 5) << "the first cutscene missed the cow";
    EXPECT_EQ(run.out.find("frame 250 ufo 0 3 "), std::string::npos)
        << "the saucer had not yet carried the cow off when the killers came";
    int corpseAt = 0;
    for (const auto& [frame, p] : player) {
        if (frame > 250 && p.state == kCorpse) {
            corpseAt = frame;
            break;
        }
    }
    ASSERT_GT(corpseAt, 0) << "the player never died";
    ASSERT_LT(corpseAt, kConfirm) << "died too late for the rest of the run";
    EXPECT_EQ(player[kConfirm + 3].state, 0) << "the continue did not start him again";
    EXPECT_NEAR(player[kConfirm + 3].z, 60.0f, 0.05f) << "not at wave A's checkpoint";
    EXPECT_GT(framesOnTheCow(views, carrier, 640, 720), 5) << "the replayed cutscene lost its cow";
}
