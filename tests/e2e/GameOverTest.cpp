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
                       std::to_string(kRespawnShot) + ":" + respawn;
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

    // Back at the start, nothing of the menu's scene stands between the
    // camera and the player.
    const ImageData third = e2e::loadShot(respawn);
    ASSERT_FALSE(third.levels.empty());
    EXPECT_LT(e2e::countPixels(third, {0, 300, 1024, 768}, barrelRed), 300)
        << "the menu barrel is in the way";
    EXPECT_LT(e2e::barrelLidPixels(third), 300) << "the menu barrel is in the way";
}

}  // namespace
