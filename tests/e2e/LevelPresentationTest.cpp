// What level 0 shows a new player on the shipped data, through the real game:
// the road's cutscene at the plaza's exit and its skip, the meadow's grass,
// its pond (water) and the reeds on its bank (transparent scenery), the main
// menu's boards naming its entries (and only in the menu).

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// The frame a driver run with these options shows at the given frame.
ImageData frameOf(const std::string& args, int frame) {
    TempDir dir;
    const std::string shot = dir.file("shot.png");
    const e2e::DriverRun run = e2e::runDriver(
        args + " --shot " + std::to_string(frame) + ":" + shot + e2e::kDrawOneFrameInTen,
        dir.file("stderr.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return e2e::loadShot(shot);
}

// The heart of the life gauge, top left: shown in play, hidden while a
// cutscene holds the screen.
const e2e::Region kHeart{10, 45, 60, 90};
bool heartRed(int r, int g, int b) {
    return r > 180 && g < 130 && b < 130;
}
// Grass blades against the meadow's lit ground: darker greens.
bool bladeGreen(int r, int g, int b) {
    return g > 60 && g < 150 && r < g - 10 && b < g && r < 110;
}

// 0.1 s frames from a new game; the player is put on the plaza's exit box
// (z 16) at frame 5, which starts the road's cutscene (9 s long).
std::string runArgs(const TempDir& dir, bool skip) {
    std::string args = "--start-game --frames 30 --step 0.1 --lua '5:mover_player(0, 0, 16, 0)' "
                       "--shot 18:" +
                       dir.file("cutscene.png") + " --shot 30:" + dir.file("late.png");
    if (skip) {
        args += " --press 20:10";
    }
    return args + e2e::kDrawOneFrameInTen;
}

struct Hearts {
    int inCutscene = 0;
    int late = 0;
};

Hearts runAndCount(bool skip) {
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(runArgs(dir, skip), dir.file("stderr.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const ImageData cutscene = e2e::loadShot(dir.file("cutscene.png"));
    const ImageData late = e2e::loadShot(dir.file("late.png"));
    if (cutscene.levels.empty() || late.levels.empty()) {
        return {};
    }
    return {e2e::countPixels(cutscene, kHeart, heartRed), e2e::countPixels(late, kHeart, heartRed)};
}

}  // namespace

TEST(LevelPresentationTest, RoadCutscenePlaysAtThePlazaExitAndActionTenSkipsIt) {
    const Hearts skipped = runAndCount(true);
    const Hearts played = runAndCount(false);
    EXPECT_GT(skipped.late, 60) << "action 10 did not give the screen (and the HUD) back";
    EXPECT_LT(skipped.inCutscene, skipped.late / 4) << "the cutscene did not take the screen";
    EXPECT_LT(played.inCutscene, skipped.late / 4) << "the cutscene did not take the screen";
    EXPECT_LT(played.late, skipped.late / 4) << "the cutscene ended before its time";
}

// The patch south of the plaza, in the main menu's view (in play the camera
// follows the hero, who faces up the road); the same frame with the grass
// switched off by hand is the reference.
int bladesSouthOfThePlaza(const std::string& extraLua) {
    const ImageData image =
        frameOf("--start-game --frames 8 --step 0.1" + e2e::kMenuView + extraLua, 8);
    return image.levels.empty() ? 0 : e2e::countPixels(image, {90, 270, 680, 335}, bladeGreen);
}

TEST(LevelPresentationTest, MeadowGrassIsDrawnInPlay) {
    const int withGrass = bladesSouthOfThePlaza("");
    const int without = bladesSouthOfThePlaza(" --lua '3:desactivar_hierba()'");
    EXPECT_GT(withGrass, 2000) << "no grass blades south of the plaza";
    EXPECT_GT(withGrass, 4 * without + 1000);
}

namespace {

// The boards' cream letters as lit in the menu: light, warm (not the sky's
// blue nor the grass's green).
bool letterCream(int r, int g, int b) {
    return r > 150 && g > 140 && b > 90 && r >= b + 15 && g >= b;
}

// Left and right (or top and bottom) ends of the cream letters in the
// region, or {0, -1}.
std::pair<int, int> letterSpan(const ImageData& image, e2e::Region r, bool across = true) {
    std::pair<int, int> span{0, -1};
    const int from = across ? r.x0 : r.y0;
    const int to = across ? r.x1 : r.y1;
    for (int i = from; i < to; ++i) {
        const e2e::Region line = across ? e2e::Region{i, r.y0, i + 1, r.y1}
                                        : e2e::Region{r.x0, i, r.x1, i + 1};
        if (e2e::countPixels(image, line, letterCream) >= 4) {
            span.first = span.second < 0 ? i : span.first;
            span.second = i;
        }
    }
    return span;
}

// The letters unblurred, as play would show them: cream, never the lit
// meadow's green behind the boards.
bool sharpCream(int r, int g, int b) {
    return letterCream(r, g, b) && r + 10 >= g;
}

struct Board {
    const char* entry;
    e2e::Region region;  // the board over the actor, in the 1024x768 frame
};
const Board kBoards[] = {
    {"new game", {22, 283, 205, 320}},  {"instructions", {150, 220, 350, 256}},
    {"credits", {542, 277, 714, 311}}, {"options", {710, 216, 877, 253}},
    {"exit", {848, 272, 1008, 307}},
};

}  // namespace

// The main menu's frame: over each cow and the barrel a board names its
// entry. The names differ in length and each is drawn as large as its board
// allows, so the width and height of each board's letters tell whether the
// right name stands over the right actor.
TEST(LevelPresentationTest, MainMenuNamesEachEntryOverItsActor) {
    const ImageData image = frameOf("--frames 30 --step 0.1", 30);
    ASSERT_FALSE(image.levels.empty());
    int width[5] = {};
    int height[5] = {};
    std::string report;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kBoards[i].entry);
        const std::pair<int, int> span = letterSpan(image, kBoards[i].region);
        width[i] = span.second - span.first + 1;
        const std::pair<int, int> rows = letterSpan(image, kBoards[i].region, false);
        height[i] = rows.second - rows.first + 1;
        EXPECT_GT(e2e::countPixels(image, kBoards[i].region, letterCream), 150)
            << "no letters on the board";
        char line[96];
        std::snprintf(line, sizeof line, "%s: letters %d..%d x %d..%d\n", kBoards[i].entry,
                      span.first, span.second, rows.first, rows.second);
        report += line;
    }
    // The two long names fill their boards; "CREDITS" and "OPTIONS" less
    // so, "EXIT" least. "INSTRUCTIONS" is the one long name in small letters.
    for (int wide : {0, 1}) {
        EXPECT_GT(width[wide], width[2] + 20) << kBoards[wide].entry;
        EXPECT_GT(width[wide], width[3] + 20) << kBoards[wide].entry;
    }
    EXPECT_GT(width[2], width[4] + 20);
    EXPECT_GT(width[3], width[4] + 20);
    EXPECT_GT(height[0], height[1] + 3) << "new game's letters are no taller than instructions'";
    if (::testing::Test::HasFailure()) {
        std::printf("%s", report.c_str());
    }
}

// The boards belong to the menu: the menu's actors leave as a new game
// starts, and put back in play by the level's own menu-scene function (the
// same actors in the same view) they stand without them.
TEST(LevelPresentationTest, MenuBoardsAreGoneInPlay) {
    const ImageData image =
        frameOf("--start-game --frames 30 --step 0.1 --lua '2:onFirstEnterVol0_4()'", 30);
    ASSERT_FALSE(image.levels.empty());
    for (const Board& board : kBoards) {
        SCOPED_TRACE(board.entry);
        EXPECT_LT(e2e::countPixels(image, board.region, sharpCream), 40)
            << "the menu's board stays up in play";
    }
}

namespace {

// The pond's water over the meadow: blue above red and near the green, where
// the lit grass is far greener than blue.
bool waterTone(int r, int g, int b) {
    return b > r + 15 && g - b < 50;
}

// The pond lies south-west of the plaza, its reeds on the far bank; both in
// the menu's view.
const e2e::Region kPond{110, 250, 400, 290};
const e2e::Region kReeds{110, 225, 400, 270};

ImageData meadowShot(const std::string& hide) {
    return frameOf("--start-game --frames 8 --step 0.1" + e2e::kMenuView +
                       (hide.empty() ? std::string() : " --lua '3:" + hide + "'"),
                   8);
}

int differingPixels(const ImageData& a, const ImageData& b, e2e::Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                d += std::abs(a.levels[0].bytes[at + c] - b.levels[0].bytes[at + c]);
            }
            n += d > 60 ? 1 : 0;
        }
    }
    return n;
}

}  // namespace

// The same frame with the reeds, then the pond too, hidden by the level's
// own script call is the reference.
TEST(LevelPresentationTest, MeadowPondShowsItsWaterAndTheReedsOnItsBank) {
    const ImageData all = meadowShot("");
    const ImageData noReeds = meadowShot("ocultar_mesh_escenario(\"juncos\")");
    const ImageData bare =
        meadowShot("ocultar_mesh_escenario(\"juncos\") ocultar_mesh_escenario(\"estanque\")");
    ASSERT_FALSE(all.levels.empty() || noReeds.levels.empty() || bare.levels.empty());
    EXPECT_GT(e2e::countPixels(all, kPond, waterTone), 1500) << "no water in the pond";
    EXPECT_LT(e2e::countPixels(bare, kPond, waterTone), 100) << "the meadow is blue without it";
    EXPECT_GT(differingPixels(all, noReeds, kReeds), 800) << "no reeds on the bank";
    EXPECT_LT(differingPixels(all, noReeds, kPond), differingPixels(all, noReeds, kReeds))
        << "hiding the reeds changed the water more than the bank";
}
