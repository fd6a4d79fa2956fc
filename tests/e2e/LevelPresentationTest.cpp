// What level 0 shows a new player on the shipped data, through the real game:
// the road's cutscene at the plaza's exit and its skip, the meadow's grass,
// its pond (water) and the reeds on its bank (transparent scenery).

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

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
    return args;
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

// The patch south of the plaza, in view from the new game's first frames;
// the same frame with the grass switched off by hand is the reference.
int bladesSouthOfThePlaza(const std::string& extraLua) {
    TempDir dir;
    const std::string shot = dir.file("meadow.png");
    const e2e::DriverRun run = e2e::runDriver(
        "--start-game --frames 8 --step 0.1 --shot 8:" + shot + extraLua, dir.file("stderr.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const ImageData image = e2e::loadShot(shot);
    return image.levels.empty() ? 0 : e2e::countPixels(image, {90, 270, 680, 335}, bladeGreen);
}

TEST(LevelPresentationTest, MeadowGrassIsDrawnInPlay) {
    const int withGrass = bladesSouthOfThePlaza("");
    const int without = bladesSouthOfThePlaza(" --lua '3:desactivar_hierba()'");
    EXPECT_GT(withGrass, 2000) << "no grass blades south of the plaza";
    EXPECT_GT(withGrass, 4 * without + 1000);
}

namespace {

// The pond's water over the meadow: blue above red and near the green, where
// the lit grass is far greener than blue.
bool waterTone(int r, int g, int b) {
    return b > r + 15 && g - b < 50;
}

// The pond lies south-west of the plaza, its reeds on the far bank; both in
// view from the new game's first frames.
const e2e::Region kPond{110, 250, 400, 290};
const e2e::Region kReeds{110, 225, 400, 270};

ImageData meadowShot(const TempDir& dir, const std::string& name, const std::string& hide) {
    const std::string shot = dir.file(name);
    std::string args = "--start-game --frames 8 --step 0.1 --shot 8:" + shot;
    if (!hide.empty()) {
        args += " --lua '3:" + hide + "'";
    }
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return e2e::loadShot(shot);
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
    TempDir dir;
    const ImageData all = meadowShot(dir, "all.png", "");
    const ImageData noReeds = meadowShot(dir, "no_reeds.png", "ocultar_mesh_escenario(\"juncos\")");
    const ImageData bare = meadowShot(
        dir, "bare.png",
        "ocultar_mesh_escenario(\"juncos\") ocultar_mesh_escenario(\"estanque\")");
    ASSERT_FALSE(all.levels.empty() || noReeds.levels.empty() || bare.levels.empty());
    EXPECT_GT(e2e::countPixels(all, kPond, waterTone), 1500) << "no water in the pond";
    EXPECT_LT(e2e::countPixels(bare, kPond, waterTone), 100) << "the meadow is blue without it";
    EXPECT_GT(differingPixels(all, noReeds, kReeds), 800) << "no reeds on the bank";
    EXPECT_LT(differingPixels(all, noReeds, kPond), differingPixels(all, noReeds, kReeds))
        << "hiding the reeds changed the water more than the bank";
}
