// The stampede as a player sees it: weak, weak, weak, strong with four
// bullets in the cylinder calls the herd, and the cows charge out of the
// dust in front of the hero on every frame of their run.

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The cows' white hide, lit: light and nearly grey. The plaza's stones and
// the dust are darker or warmer; the MOVE sign's letters are gone by then.
bool whiteHide(int r, int g, int b) {
    const int lo = std::min(r, std::min(g, b));
    const int hi = std::max(r, std::max(g, b));
    return lo >= 190 && hi - lo < 40;
}

// The lower two thirds of the frame, where the hero stands and the herd runs.
constexpr e2e::Region kGround = {0, 256, e2e::kFrameWidth, e2e::kFrameHeight};

// The move's blast comes 2.9 s into it; the herd runs for 1.3 s from then.
constexpr int kBefore = 320;
constexpr int kRunFrom = 336;
constexpr int kRunTo = 384;
constexpr int kAfter = 410;

TEST(StampedeHerdTest, TheHerdChargesOutOfTheDustInFrontOfTheHero) {
    TempDir dir;
    std::string args =
        "--start-game --frames 412 --bullets 6 --player "
        "--press 50:7 --press 58:7 --press 66:7 --press 74:6 --press 82:6";
    for (int f : {kBefore, kAfter}) {
        args += " --shot " + std::to_string(f) + ":" + dir.file(std::to_string(f) + ".png");
    }
    for (int f = kRunFrom; f <= kRunTo; ++f) {
        args += " --shot " + std::to_string(f) + ":" + dir.file(std::to_string(f) + ".png");
    }
    const e2e::DriverRun run =
        e2e::runDriver(args + e2e::kDrawOneFrameInTen, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The move was played: its four bullets are paid.
    ASSERT_NE(run.out.find("frame 400 player 0 "), std::string::npos) << run.out.substr(0, 2000);
    ASSERT_NE(run.out.find(" 100 2\n"), std::string::npos) << "the stampede was not paid for";

    // No herd before the blast or once it has run past.
    for (int f : {kBefore, kAfter}) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const ImageData shot = e2e::loadShot(dir.file(std::to_string(f) + ".png"));
        EXPECT_LT(e2e::countPixels(shot, kGround, whiteHide), 500);
    }
    for (int f = kRunFrom; f <= kRunTo; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const ImageData shot = e2e::loadShot(dir.file(std::to_string(f) + ".png"));
        EXPECT_GT(e2e::countPixels(shot, kGround, whiteHide), 3000) << "no herd on the screen";
    }
}

}  // namespace
