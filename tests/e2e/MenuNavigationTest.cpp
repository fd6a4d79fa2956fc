// The front end through the real game and the test driver: the main menu
// shows its art, presses move the selection and open the exit dialog, and
// the new-game entry leads into play while the exit entry can end the game.

#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>

namespace {

// The driver's standard output (states per frame), or "" when it failed.
std::string runDriver(const std::string& args, int& exitCode) {
    const std::string command = std::string("cd ") + DROVANTA_SOURCE_DIR + " && " +
                                DROVANTA_BINARY_DIR + "/drovanta_driver " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        exitCode = -1;
        return out;
    }
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    exitCode = pclose(pipe);
    return out;
}

int stateAt(const std::string& out, int frame) {
    std::smatch m;
    const std::regex line("frame " + std::to_string(frame) + " state ([0-9])\n");
    return std::regex_search(out, m, line) ? std::stoi(m[1]) : -1;
}

int lastFrame(const std::string& out) {
    int last = 0;
    const std::regex line("frame ([0-9]+) state");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
         ++it) {
        last = std::stoi((*it)[1]);
    }
    return last;
}

struct Region {
    int x0, y0, x1, y1;
};

// Pixels in the region of the given kind of colour.
int count(const ImageData& image, Region r, bool (*kind)(int, int, int)) {
    if (image.levels.empty()) {
        return 0;
    }
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const std::uint8_t* p =
                &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
            n += kind(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    return n;
}

bool gold(int r, int g, int b) {
    return r > 200 && g > 140 && b < 110;
}
bool cream(int r, int g, int b) {
    return r > 200 && g > 190 && b > 120 && b < 220;
}
// The life bar's green (about 40, 170-210, 50), bluer and deeper than the
// meadow's sunlit grass (about 95, 150, 45) that shows behind it.
bool green(int r, int g, int b) {
    return r < 70 && g > 160 && b < 100;
}
// The dialog panels' dark blue-grey.
bool panel(int r, int g, int b) {
    return r < 70 && g < 70 && b < 90 && b >= r;
}

// Every region below lies inside the driver's 1024 x 768 frame: another
// size is a failure with its reason, and an empty image that counts nothing.
ImageData load(const std::string& file) {
    ImageData image;
    std::string error;
    if (!loadImageFile(file, image, error)) {
        ADD_FAILURE() << error;
        return ImageData{};
    }
    if (image.width != 1024 || image.height != 768) {
        ADD_FAILURE() << file << " is " << image.width << "x" << image.height
                      << ", not the 1024x768 frame the test measures in";
        return ImageData{};
    }
    return image;
}

// Entries are 15 frames apart so every press lands outside the 0.15 s delay
// that follows a move; the intro ends near frame 132.
TEST(MenuNavigationTest, MainMenuShowsItsArtAndTheExitDialogOpensAndCloses) {
    TempDir dir;
    const std::string menu = dir.file("menu.png");
    const std::string exit = dir.file("exit.png");
    const std::string back = dir.file("back.png");
    int code = 0;
    const std::string out = runDriver(
        "--frames 330 --state --shot 200:" + menu +
            " --press 200:1 --press 215:13 --press 230:1 --press 245:1 --press 260:16 --shot 300:" +
            exit + " --press 300:16 --shot 330:" + back + e2e::kDrawOneFrameInTen,
        code);
    ASSERT_EQ(code, 0) << out;
    for (int frame : {2, 200, 300, 330}) {
        EXPECT_EQ(stateAt(out, frame), 1) << "frame " << frame;
    }

    const ImageData m = load(menu);
    ASSERT_EQ(m.width, 1024);
    // The title's gold letters at the top left; the confirm hint's cream
    // text at the bottom right.
    EXPECT_GT(count(m, {20, 60, 560, 150}, gold), 2000) << "no title";
    EXPECT_GT(count(m, {800, 720, 1024, 768}, cream), 150) << "no confirm hint";
    EXPECT_LT(count(m, {312, 284, 712, 484}, panel), 10000) << "a dialog is open";

    // Entry 4 accepted: the exit dialog's panel fills the middle, with its
    // gold yes and no.
    const ImageData e = load(exit);
    EXPECT_GT(count(e, {312, 284, 712, 484}, panel), 40000) << "no exit dialog";
    EXPECT_GT(count(e, {312, 384, 712, 484}, gold), 300) << "no yes / no items";
    EXPECT_LT(count(e, {20, 60, 560, 150}, gold), 500) << "the title did not fade out";

    // No (preselected) closes it and the title returns.
    const ImageData b = load(back);
    EXPECT_LT(count(b, {312, 284, 712, 484}, panel), 10000) << "the dialog stayed";
    EXPECT_GT(count(b, {20, 60, 560, 150}, gold), 1000) << "the title did not return";
}

// The light the selection ring lets fall: pale cyan, which neither the
// paving, the cows, the barrel nor the meadow has.
bool beam(int r, int g, int b) {
    return g > 200 && b > 190 && r < g - 25;
}

// A menu board's cream capitals (softened by the menu's blur) and its dark
// wood: the two sides of its contrast. Light falling over a board turns
// both pale cyan.
bool boardLetter(int r, int g, int b) {
    return r > 140 && g > 120 && b > 80 && r > b + 25;
}
bool boardWood(int r, int g, int b) {
    return r < 110 && g < 80 && b < 50 && r > g + 15;
}

// Which entry is selected shows at a glance: the ring hung over the
// selected cow lets its light fall around it, in the menu camera's view,
// and the light moves with the selection. The first two cows stand at the
// left of the plaza. The selected cow's board stays as legible as when it
// was not selected: the light must not wash its letters and its wood out.
TEST(MenuNavigationTest, TheSelectionRingStandsAroundTheSelectedCow) {
    TempDir dir;
    const std::string first = dir.file("first.png");
    const std::string second = dir.file("second.png");
    int code = 0;
    const std::string out =
        runDriver("--frames 250 --state --shot 170:" + first +
                      " --press 170:13 --shot 250:" + second + e2e::kDrawOneFrameInTen,
                  code);
    ASSERT_EQ(code, 0) << out;
    const Region cow0{20, 300, 170, 490};
    const Region cow1{190, 300, 340, 490};
    const ImageData a = load(first);
    const ImageData b = load(second);
    const int a0 = count(a, cow0, beam);
    const int a1 = count(a, cow1, beam);
    const int b0 = count(b, cow0, beam);
    const int b1 = count(b, cow1, beam);
    EXPECT_GT(a0, 3000) << "no ring around the first cow";
    EXPECT_GT(a0, 3 * a1) << "the ring is not around the first cow";
    EXPECT_GT(b1, 3000) << "no ring around the second cow";
    EXPECT_GT(b1, 3 * b0) << "the ring did not follow the selection";

    const Region board1{140, 205, 360, 275};
    const int lettersBefore = count(a, board1, boardLetter);
    const int woodBefore = count(a, board1, boardWood);
    const int lettersSelected = count(b, board1, boardLetter);
    const int woodSelected = count(b, board1, boardWood);
    EXPECT_GT(lettersBefore, 400) << "no INSTRUCTIONS board";
    EXPECT_GT(woodBefore, 1000) << "no INSTRUCTIONS board";
    EXPECT_GT(lettersSelected, 7 * lettersBefore / 10)
        << "the light washes the selected board's letters out";
    EXPECT_GT(woodSelected, 7 * woodBefore / 10) << "the light washes the selected board out";
}

TEST(MenuNavigationTest, ExitAnsweredYesEndsTheGame) {
    int code = 0;
    const std::string out = runDriver(
        "--frames 400 --state --press 150:1 --press 165:1 --press 180:1 --press 195:1 "
        "--press 210:16 --press 260:12 --press 275:16" +
            e2e::kDrawOneFrameInTen,
        code);
    ASSERT_EQ(code, 0) << out;
    const int last = lastFrame(out);
    EXPECT_GT(last, 275);
    EXPECT_LT(last, 290) << "the game did not quit";
    EXPECT_EQ(stateAt(out, last), 1);
}

// New game leads into play after its sequence (near frame 470) with the HUD
// up; in play, P pauses and P continues; ESC pauses and ESC quits.
TEST(MenuNavigationTest, NewGameThenPauseContinuesOnPAndQuitsOnEscape) {
    TempDir dir;
    const std::string shot = dir.file("pause.png");
    const std::string play = dir.file("play.png");
    int code = 0;
    const std::string out =
        runDriver("--frames 700 --state --press 150:16 --shot 499:" + play +
                      " --press 500:10 --shot 540:" + shot +
                      " --press 540:10 --press 600:11 --press 640:11" + e2e::kDrawOneFrameInTen,
                  code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(stateAt(out, 150), 1);
    EXPECT_EQ(stateAt(out, 400), 1) << "the new-game sequence ended early";
    EXPECT_EQ(stateAt(out, 495), 2);
    EXPECT_EQ(stateAt(out, 540), 3);
    EXPECT_EQ(stateAt(out, 590), 2) << "P did not continue";
    EXPECT_EQ(stateAt(out, 630), 3);
    const int last = lastFrame(out);
    EXPECT_GT(last, 640);
    EXPECT_LT(last, 660) << "ESC did not quit";

    // In play the HUD's life bar shows full in the top left corner.
    const Region lifeBar{40, 50, 150, 85};
    const ImageData h = load(play);
    EXPECT_GT(count(h, lifeBar, green), 600) << "no life bar";

    const ImageData p = load(shot);
    EXPECT_LT(count(p, lifeBar, green), count(h, lifeBar, green) - 500)
        << "the HUD stayed over the pause menu";
    EXPECT_GT(count(p, {262, 200, 762, 360}, panel), 20000) << "no pause panel";
    EXPECT_GT(count(p, {262, 200, 762, 480}, gold), 1000) << "no title or items";
}

}  // namespace
