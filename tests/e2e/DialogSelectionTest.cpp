// The yes/no dialogs as a player sees them: which answer is selected shows
// at a glance on every frame of the glow's pulse, its floor too, with either
// answer selected, on the main menu's exit dialog and on the pause menu over
// play.

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Mean luminance of a region of the shot, 0 to 255.
float luminance(const ImageData& image, const e2e::Region& r) {
    double sum = 0.0;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const std::uint8_t* p =
                &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
            sum += 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            ++n;
        }
    }
    return n > 0 ? static_cast<float>(sum / n) : 0.0f;
}

struct Pulse {
    int first;  // the frame of the first shot
    bool yesSelected;
};

// Shots every third frame over a whole glow cycle (1.5 s, 30 frames at 20 a
// second) from each pulse's first frame; in each, the selected answer's
// plate and letters are far brighter than the other's.
void expectSelectedStandsOut(const std::string& args, const std::vector<Pulse>& pulses,
                             const e2e::Region& yes, const e2e::Region& no) {
    TempDir dir;
    std::string shots;
    std::vector<std::pair<std::string, bool>> files;
    for (const Pulse& p : pulses) {
        for (int frame = p.first; frame <= p.first + 30; frame += 3) {
            const std::string file = dir.file("f" + std::to_string(frame) + ".png");
            shots += " --shot " + std::to_string(frame) + ":" + file;
            files.push_back({file, p.yesSelected});
        }
    }
    const e2e::DriverRun run = e2e::runDriver(args + shots, dir.file("err.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& [file, yesSelected] : files) {
        SCOPED_TRACE(file);
        const ImageData shot = e2e::loadShot(file);
        ASSERT_FALSE(shot.levels.empty());
        const float selected = luminance(shot, yesSelected ? yes : no);
        const float other = luminance(shot, yesSelected ? no : yes);
        EXPECT_GT(selected, 1.6f * other)
            << (yesSelected ? "YES" : "NO") << " is selected, but reads " << selected
            << " against the other's " << other;
    }
}

}  // namespace

// The exit dialog opens with NO selected; LEFT selects YES. At 1024x768 its
// answers' plates are centred 77 pixels either side of the screen's middle,
// 51 below it.
TEST(DialogSelectionTest, TheSelectedExitAnswerStandsOutOnEveryFrameOfTheGlow) {
    const std::string args =
        "--frames 182 --step 0.05 --press 60:13 --press 68:13 --press 76:13 --press 84:13"
        " --press 92:16 --press 148:12" +
        e2e::kDrawOneFrameInTen;
    expectSelectedStandsOut(args, {{115, false}, {150, true}}, {405, 418, 465, 452},
                            {565, 418, 613, 452});
}

// The pause menu opens over play with YES (continue) selected; RIGHT selects
// NO. Its answers stand a quarter of the screen either side of the middle,
// 38 pixels below it.
TEST(DialogSelectionTest, TheSelectedPauseAnswerStandsOutOnEveryFrameOfTheGlow) {
    const std::string args =
        "--start-game --frames 93 --step 0.05 --press 3:10 --press 58:13";
    expectSelectedStandsOut(args, {{26, true}, {60, false}}, {228, 405, 284, 439},
                            {744, 405, 792, 439});
}
