// The opening of a new game as a player meets it, through the real game:
// RETURN on the main menu's "new game", then the new-game screen's black and
// logo, behind which the level starts, then play with the hero in view, the
// MOVE sign up and nothing of the menu's scene in front of him. The driver's
// --start-game must land in the same play.

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Thirty frames a second. The menu's intro is over near frame 68; RETURN
// at 75 opens the new-game screen, whose steps then end near frames 107
// (the black starts to close in), 145 (the screen is black, the music
// gone), 182 (the logo is up and the level starts behind it), 220 (the
// signs are cleared and the black lifts) and 238 (play).
const std::string kStep = " --step 0.0333333";
constexpr int kReturn = 75;
const int kBlackFrames[] = {150, 200, 218};
// The logo is up (full in the step that holds it).
constexpr int kLogoFrame = 200;
constexpr int kFirstPlayFrame = 239;
// 0.8 s into play: the MOVE sign has faded in.
constexpr int kPlayFrame = kFirstPlayFrame + 24;
// The same moment of play in a --start-game run, whose frame 2 is the first
// frame of play.
constexpr int kStartGameFrame = kPlayFrame - kFirstPlayFrame + 2;

// Anything but the black of the closed screen.
bool notBlack(int r, int g, int b) {
    return r > 40 || g > 40 || b > 40;
}
// The hero's green shirt and his brown hat, boots and trousers.
bool shirtGreen(int r, int g, int b) {
    return g > r + 15 && g > b + 10 && r < 90 && g < 140;
}
bool heroBrown(int r, int g, int b) {
    return r > g + 25 && g > b && r > 60 && r < 200;
}
// The MOVE sign: its white letters and its gold rim.
bool signWhite(int r, int g, int b) {
    return r > 230 && g > 230 && b > 230;
}
bool rimGold(int r, int g, int b) {
    return r > 200 && g > 150 && b < 90;
}

// Away from the logo in the middle.
const e2e::Region kTopBand{0, 0, 1024, 250};
const e2e::Region kBottomBand{0, 470, 1024, 768};
const e2e::Region kHero{440, 250, 600, 520};
const e2e::Region kSign{255, 20, 770, 160};

// Share of the pixels whose colour differs by more than a little.
double differingShare(const ImageData& a, const ImageData& b) {
    int n = 0;
    const std::size_t pixels = static_cast<std::size_t>(a.width) * a.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c) {
            d += std::abs(a.levels[0].bytes[i * 4 + c] - b.levels[0].bytes[i * 4 + c]);
        }
        n += d > 60 ? 1 : 0;
    }
    return static_cast<double>(n) / static_cast<double>(pixels);
}

}  // namespace

TEST(NewGameOpeningTest, BlackUntilTheLogoLiftsThenTheHeroWithTheMoveSignAsStartGameGives) {
    TempDir dir;
    std::string args = "--frames " + std::to_string(kPlayFrame) + kStep +
                       " --state --camera --press " + std::to_string(kReturn) + ":16";
    for (int frame : kBlackFrames) {
        args += " --shot " + std::to_string(frame) + ":" + dir.file(std::to_string(frame) + ".png");
    }
    const std::string play = dir.file("play.png");
    args += " --shot " + std::to_string(kPlayFrame) + ":" + play + e2e::kDrawOneFrameInTen;
    const e2e::DriverRun menu = e2e::runDriver(args, dir.file("stderr.txt"));
    ASSERT_EQ(menu.exitCode, 0) << menu.err;
    const std::map<int, int> states = e2e::statesByFrame(menu.out);
    ASSERT_EQ(states.at(kFirstPlayFrame - 2), 1) << "play began before its time";
    ASSERT_EQ(states.at(kFirstPlayFrame), 2) << "play did not begin after the sequence";

    // Black around the logo while the level starts behind it: no scene, no
    // sign (on the screen's last frame before it lifts too).
    for (int frame : kBlackFrames) {
        SCOPED_TRACE(frame);
        const ImageData shot = e2e::loadShot(dir.file(std::to_string(frame) + ".png"));
        ASSERT_FALSE(shot.levels.empty());
        EXPECT_LT(e2e::countPixels(shot, kTopBand, notBlack), 500) << "the black lifted early";
        EXPECT_LT(e2e::countPixels(shot, kBottomBand, notBlack), 500) << "the black lifted early";
    }
    // The logo stands in the middle of the black.
    {
        const ImageData shot = e2e::loadShot(dir.file(std::to_string(kLogoFrame) + ".png"));
        ASSERT_FALSE(shot.levels.empty());
        const e2e::Region logo = e2e::boundsOf(shot, notBlack);
        ASSERT_GT(logo.x1 - logo.x0, 200) << "no logo on the black";
        EXPECT_NEAR((logo.x0 + logo.x1) / 2, shot.width / 2, 16) << logo.x0 << ".." << logo.x1;
        EXPECT_NEAR((logo.y0 + logo.y1) / 2, shot.height / 2, 16) << logo.y0 << ".." << logo.y1;
    }

    // In play: the hero in the middle, the MOVE sign above him, and nothing
    // of the menu's scene in front of him.
    const ImageData p = e2e::loadShot(play);
    ASSERT_FALSE(p.levels.empty());
    EXPECT_GT(e2e::countPixels(p, kHero, shirtGreen), 1200) << "no hero in the middle";
    EXPECT_GT(e2e::countPixels(p, kHero, heroBrown), 1200) << "no hero in the middle";
    EXPECT_GT(e2e::countPixels(p, kSign, signWhite), 1500) << "no MOVE sign";
    EXPECT_GT(e2e::countPixels(p, kSign, rimGold), 1500) << "no MOVE sign";
    EXPECT_LT(e2e::barrelLidPixels(p), 300) << "the menu barrel is in the way";

    // --start-game: the same camera behind the hero from the first frame of
    // play, and the same frame a moment later, loosely (the herd grazes on
    // its own random steps).
    const std::string started = dir.file("started.png");
    const e2e::DriverRun start = e2e::runDriver(
        "--start-game --camera --frames " + std::to_string(kStartGameFrame) + kStep + " --shot " +
            std::to_string(kStartGameFrame) + ":" + started + e2e::kDrawOneFrameInTen,
        dir.file("stderr2.txt"));
    ASSERT_EQ(start.exitCode, 0) << start.err;
    const e2e::CameraLine fromMenu = e2e::cameraAt(menu.out, kFirstPlayFrame);
    const e2e::CameraLine fromOption = e2e::cameraAt(start.out, 2);
    ASSERT_TRUE(fromMenu.found && fromOption.found) << start.out;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(fromOption.eye[i], fromMenu.eye[i], 0.05f)
            << "--start-game's camera is not the new game's (eye " << i << ")";
        EXPECT_NEAR(fromOption.target[i], fromMenu.target[i], 0.05f)
            << "--start-game's camera is not the new game's (target " << i << ")";
    }
    const ImageData s = e2e::loadShot(started);
    ASSERT_FALSE(s.levels.empty());
    ASSERT_EQ(s.width, p.width);
    ASSERT_EQ(s.height, p.height);
    EXPECT_LT(differingShare(s, p), 0.03) << "--start-game does not show what a new game shows";
}

namespace {

// The boards' cream letters, as the menu's blur leaves them.
bool letterCream(int r, int g, int b) {
    return r > 150 && g > 140 && b > 90 && r >= b + 15 && g >= b;
}

// Where the boards over the barrel and the last two cows hang in the new
// game's view of the plaza (the two others stand in front of the ring of
// beams over the selected cow, which is as pale as their letters).
struct BoardInView {
    const char* entry;
    e2e::Region region;
};
const BoardInView kBoardsInNewGameView[] = {
    {"credits", {595, 278, 727, 320}},
    {"options", {706, 242, 850, 284}},
    {"exit", {810, 283, 965, 328}},
};
const char* const kNewGameView = "\"9 3.5 11\", \"0 1 0\", true, 0";

}  // namespace

// The boards name the main menu's entries: they leave with its page, in the
// cut to the new game's view, and nothing of them hangs over the plaza on
// any frame of that view before it fades to black. So that the regions are
// known to hold the boards, the menu looks from that view a moment before
// RETURN (the new game then cuts to where the camera already is).
TEST(NewGameOpeningTest, TheMenusBoardsLeaveWithItsPageInTheCutToTheNewGamesView) {
    struct Rate {
        const char* name;
        const char* step;
        int framesASecond;
    } const kRates[] = {{"twenty frames a second", "0.05", 20},
                        {"thirty frames a second", "0.0333333", 30},
                        {"sixty frames a second", "0.0166667", 60}};
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        TempDir dir;
        // The menu's intro is over after two seconds and a delay.
        const int press = rate.framesASecond * 5 / 2;
        const int look = press - rate.framesASecond / 4;
        const int last = press + rate.framesASecond;  // the black starts after a second
        // Only the frames looked at are drawn.
        std::string args = std::string("--draw-every 1000 --frames ") + std::to_string(last) +
                           " --step " + rate.step + " --tint --press " + std::to_string(press) +
                           ":16 --lua '" + std::to_string(look) + ":activateFixedCamera(" +
                           kNewGameView + ")'";
        // The first frame of the new game's view and one in a tenth of a
        // second after it.
        std::vector<int> shots = {press};
        for (int f = press + 1; f <= last; f += std::max(2, rate.framesASecond / 10)) {
            shots.push_back(f);
        }
        for (int f : shots) {
            args += " --shot " + std::to_string(f) + ":" + dir.file(std::to_string(f) + ".bmp");
        }
        const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (int f : shots) {
            SCOPED_TRACE("frame " + std::to_string(f) + (f == press ? ", the menu's" : ""));
            const ImageData shot = e2e::loadShot(dir.file(std::to_string(f) + ".bmp"));
            ASSERT_FALSE(shot.levels.empty());
            for (const BoardInView& board : kBoardsInNewGameView) {
                SCOPED_TRACE(board.entry);
                const int letters = e2e::countPixels(shot, board.region, letterCream);
                if (f == press) {
                    EXPECT_GT(letters, 40) << "the menu shows no board there";
                } else {
                    EXPECT_LT(letters, 10) << "the menu's board hangs over the new game";
                }
            }
        }
        // Every frame looked at is lit: the letters would show.
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            int f = 0;
            int grey = 0;
            if (std::sscanf(line.c_str(), "frame %d tint %d", &f, &grey) == 2 && f >= press) {
                EXPECT_GT(grey, 200) << "frame " << f << " is darkened";
            }
        }
    }
}
