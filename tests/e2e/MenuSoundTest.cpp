// What the player hears in the main menu, recorded through SDL's disk audio
// driver (which writes what the game sends to the device, in real time):
// the menu's intro ends on a cow's moo, and moving to the next entry
// selects the next cow, which moos again. A moo is found by its pitch glide,
// something the menu song's steady notes do not make.

#include "tests/TempDir.h"
#include "tests/data/AudioMeasure.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace audiomeasure;

namespace {

// The mixer's output: 16-bit stereo at 44100 Hz.
constexpr int kDeviceRate = 44100;

// Averages blocks of `factor` samples: a cheap low pass that also keeps the
// pitch search short.
Sound downsample(const Sound& s, int factor) {
    Sound out;
    out.rate = s.rate / factor;
    out.channels = 1;
    for (std::size_t i = 0; i + static_cast<std::size_t>(factor) <= s.samples.size();
         i += static_cast<std::size_t>(factor)) {
        float sum = 0.0f;
        for (int k = 0; k < factor; ++k) {
            sum += s.samples[i + static_cast<std::size_t>(k)];
        }
        out.samples.push_back(sum / static_cast<float>(factor));
    }
    return out;
}

}  // namespace

// The disk device records in real time while the driver runs its frames as
// fast as it can, so where a frame falls in the recording depends on the
// machine's speed and load. The recording ends when the driver does, so an
// instant is placed by its distance from the end, which the driver's
// per-frame lines measure. The level's script fades the song out at once,
// since where a moo falls in the song depends on the same timing and a loud
// note can mask it. The intro's moo comes near frame 132; the move's moo is
// the one the test asks for.
TEST(MenuSoundTest, AMenuMoveMakesTheNextCowMooWithItsGlide) {
    constexpr int kMoveFrame = 250;
    TempDir dir;
    const std::string raw = dir.file("menu.raw");
    using Clock = std::chrono::steady_clock;
    const Clock::time_point begun = Clock::now();
    const auto since = [&begun] {
        return std::chrono::duration<double>(Clock::now() - begun).count();
    };
    std::map<int, double> frameSeen;  // seconds since the start, when each frame's line came
    const e2e::DriverRun run = e2e::runDriver(
        "--frames 360 --state --lua '2:quitar_musica(0)' --press " + std::to_string(kMoveFrame) +
            ":13",
        dir.file("stderr.txt"),
        [&](const std::string& line) {
            for (const auto& frameState : e2e::statesByFrame(line)) {
                frameSeen.emplace(frameState.first, since());
            }
        },
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw);
    const double ended = since();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<int, int> states = e2e::statesByFrame(run.out);
    const auto last = states.find(360);
    EXPECT_TRUE(last != states.end() && last->second == 1) << "not in the menu at the end";
    ASSERT_TRUE(frameSeen.count(kMoveFrame) && frameSeen.count(kMoveFrame + 1)) << run.out;

    const std::vector<std::uint8_t> bytes = readFile(raw);
    ASSERT_GT(bytes.size(), 4u * kDeviceRate) << "the disk audio device recorded under a second";
    const Sound recorded = fromPcm16(bytes.data(), bytes.size(), kDeviceRate, 2);
    EXPECT_GT(peak(recorded.samples), 0.02f) << "silence reached the device";
    const double length = static_cast<double>(recorded.samples.size()) / kDeviceRate;
    // The press is seen by the update of the next frame, which plays the moo.
    // The device lags a little behind the clock over a long run.
    const double fromEnd = ended - frameSeen[kMoveFrame];
    const double slack = 1.0 + 0.1 * fromEnd;
    const double earliest = length - fromEnd - slack;
    const double latest = length - (ended - frameSeen[kMoveFrame + 1]) + slack;
    std::printf("recorded %.2f s; the move's moo expected within %.2f-%.2f s\n", length,
                earliest, latest);

    const Sound low = downsample(recorded, 4);
    const std::vector<PitchFrame> pitch = pitchTrack(low, 70.0f, 300.0f, 0.05f, 0.02f, 0.5f);
    // A moo heard over the song may break into pieces where a loud note
    // masks it: pieces starting within a second of a moo's start are that moo.
    std::vector<Glide> moos;
    for (const Glide& g : findGlides(pitch, 0.4f, 0.25f, 0.06f)) {
        std::printf("glide %.2f-%.2f s, %.0f-%.0f Hz\n", static_cast<double>(g.start),
                    static_cast<double>(g.end), static_cast<double>(g.lowHz),
                    static_cast<double>(g.highHz));
        if (moos.empty() || g.start - moos.back().start > 1.0f) {
            moos.push_back(g);
        }
    }
    ASSERT_FALSE(moos.empty()) << "no moo anywhere in the recording";
    bool moveMooed = false;
    for (const Glide& g : moos) {
        // The moo's voice: from about 100 Hz up to about 150 Hz. On a loaded
        // machine the device can drop a block, and the piece found may miss
        // the top of the glide.
        EXPECT_GT(g.lowHz, 80.0f);
        EXPECT_LT(g.lowHz, 125.0f);
        EXPECT_GT(g.highHz, 125.0f);
        EXPECT_LT(g.highHz, 170.0f);
        const double at = static_cast<double>(g.start);
        moveMooed = moveMooed || (at >= earliest && at <= latest);
    }
    EXPECT_TRUE(moveMooed) << "no moo where the menu move came";
}
