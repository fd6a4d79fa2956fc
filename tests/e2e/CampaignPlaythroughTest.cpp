// The whole game on the shipped data, from a new game to the end credits,
// with the developer's shortcuts standing in for the player's skill: the
// player is moved from box to box, each wave is stopped and killed once it
// is on, and the boss is struck down once it fights. Everything in between
// (the saucers' raid, the abduction, the blocking tutorial, the train, the
// final straight, the boss's entrance, its death and the credits) is the
// game's own.

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

// 0.1 s steps: a frame is a tenth of a second of play.
std::string campaignArgs(const std::string& bossShot, const std::string& creditsShot) {
    const std::string clearWaves = "'for g = 1, 30 do pararSpawnPoint(g) matarGrupo(g) end'";
    std::string args =
        "--start-game --frames 1300 --step 0.1 --state "
        // The plaza's exit, then the meadow's edge where the saucer takes
        // the player; he is dropped at z 56 in the dark.
        "--lua '10:mover_player(0, 0, 16, 0)' --lua '30:mover_player(0, 0, 36, 0)' "
        // Wave A (and its blocking revolver screen, accepted once it has faded
        // in: a press in play would pause), then wave B.
        "--lua '100:mover_player(0, 5.91, 66, 0)' --press 230:10 "
        "--lua '225:mover_player(0, 20.46, 130, 0)' "
        // The boss arena; the boss is beaten at frame 1000.
        "--lua '850:mover_player(-4.5, 48.87, 264, 0)' --defeat-boss 1000 "
        "--shot 950:" +
        bossShot + " --shot 1290:" + creditsShot;
    for (int frame : {150, 260, 350, 450, 550, 650, 750, 820}) {
        args += " --lua " + std::to_string(frame) + ":" + clearWaves;
    }
    return args;
}

bool robotGrey(int r, int g, int b) {
    return r > 110 && r < 240 && std::abs(r - g) < 16 && std::abs(g - b) < 24;
}
bool black(int r, int g, int b) {
    return r < 16 && g < 16 && b < 16;
}
bool gold(int r, int g, int b) {
    return r > 200 && g > 140 && b < 110;
}

// Gold through the scratched film's sepia: warm, but far less saturated.
bool sepiaGold(int r, int g, int b) {
    return r > 150 && r > g && g > b && b * 100 > r * 55 && b * 100 < r * 85;
}

TEST(CampaignPlaythroughTest, NewGameReachesTheEndCreditsWithoutAWarning) {
    TempDir dir;
    const std::string bossShot = dir.file("boss.png");
    const std::string creditsShot = dir.file("credits.png");
    const e2e::DriverRun run = e2e::runDriver(
        campaignArgs(bossShot, creditsShot) + e2e::kDrawOneFrameInTen, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Nothing the game reports as a warning or an error on the way.
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("] warning:"), std::string::npos) << line;
        EXPECT_EQ(line.find("] error:"), std::string::npos) << line;
    }

    const std::map<int, int> states = e2e::statesByFrame(run.out);
    ASSERT_EQ(states.size(), 1300u);
    // In play once loaded; wave A's revolver screen holds the game until it
    // is accepted; play again until the boss has died.
    EXPECT_EQ(states.at(50), 2);
    EXPECT_EQ(states.at(204), 4) << "no blocking tutorial in wave A";
    EXPECT_EQ(states.at(240), 2);
    for (int frame = 300; frame <= 1000; frame += 50) {
        EXPECT_EQ(states.at(frame), 2) << "frame " << frame;
    }
    // The boss's death explosions, the "you_win" sign for eight seconds, then
    // the credits.
    int creditsFrom = 0;
    for (const auto& [frame, state] : states) {
        if (state == 5) {
            creditsFrom = frame;
            break;
        }
    }
    EXPECT_GT(creditsFrom, 1080) << "the credits came before the win's eight seconds";
    EXPECT_LT(creditsFrom, 1250) << "no end credits";
    EXPECT_EQ(states.at(1300), 5);

    // The boss stands before the player in the arena: the robot's grey
    // fills the middle of the frame, above the hero.
    const ImageData boss = e2e::loadShot(bossShot);
    ASSERT_EQ(boss.width, 1024);
    EXPECT_GT(e2e::countPixels(boss, {400, 220, 624, 480}, robotGrey), 8000) << "no boss";
    // The credits: the title's gold on black, through the scratched film,
    // which tones it sepia.
    const ImageData credits = e2e::loadShot(creditsShot);
    EXPECT_GT(e2e::countPixels(credits, {0, 0, 1024, 768}, black), 600000);
    EXPECT_GT(e2e::countPixels(credits, {300, 260, 724, 340}, sepiaGold), 1500) << "no title";
    EXPECT_LT(e2e::countPixels(credits, {300, 260, 724, 340}, gold), 100)
        << "the credits run without the scratched film";
}

}  // namespace
