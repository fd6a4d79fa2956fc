// Dust and smoke as a player sees them: they leave the hero in sight and
// meet the ground softly. Each moment is played twice, once with the
// billboard particles left out and once with each drawn black with its own
// alpha (the driver's --particles off and black); the game plays the same
// both times, so at every pixel 1 - black / off is how much of the light the
// particles take: their cover.

#include "base/Math.h"
#include "platform/Image.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = e2e::kFrameWidth;
constexpr int kHeight = e2e::kFrameHeight;

// The cover at each pixel, or -1 where the frame without particles is too
// dark to tell.
struct CoverMap {
    std::vector<float> cover;
    float at(int x, int y) const { return cover[static_cast<std::size_t>(y * kWidth + x)]; }
};

float luminance(const std::uint8_t* p) {
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

CoverMap coverOf(const ImageData& black, const ImageData& off) {
    CoverMap map;
    map.cover.assign(static_cast<std::size_t>(kWidth * kHeight), -1.0f);
    if (black.levels.empty() || off.levels.empty()) {
        return map;
    }
    for (std::size_t i = 0; i < map.cover.size(); ++i) {
        const float lit = luminance(&off.levels[0].bytes[i * 4]);
        if (lit >= 40.0f) {
            map.cover[i] =
                std::clamp(1.0f - luminance(&black.levels[0].bytes[i * 4]) / lit, 0.0f, 1.0f);
        }
    }
    return map;
}

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, ends excluded
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The mean cover over the box.
float meanCover(const CoverMap& map, const Box& box) {
    float sum = 0.0f;
    int count = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, kHeight); ++y) {
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, kWidth); ++x) {
            if (map.at(x, y) >= 0.0f) {
                sum += map.at(x, y);
                ++count;
            }
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// A puff cut by the ground ends in a line: going down the frame, its cover
// drops from something to nothing from one row to the next, all along the
// line, and nothing of it shows below. The longest such drop in one row, in
// pixels; the boxes are left out (the hero stands in front of what is behind
// him, as he should, and the signs over the frame in front of everything).
// A thin thing in front of a puff (the blade he holds up) hides only a band
// of it: the puff shows again within a few rows.
constexpr int kCutRows = 6;

bool uncoveredBelow(const CoverMap& map, int x, int y) {
    for (int below = y + 1; below <= std::min(y + kCutRows, kHeight - 1); ++below) {
        if (map.at(x, below) < 0.0f || map.at(x, below) > 0.02f) {
            return false;
        }
    }
    return true;
}

int longestDrop(const CoverMap& map, const std::vector<Box>& leftOut, int& row) {
    int longest = 0;
    for (int y = 0; y + 1 < kHeight; ++y) {
        int count = 0;
        for (int x = 0; x < kWidth; ++x) {
            const bool out = std::any_of(leftOut.begin(), leftOut.end(),
                                         [&](const Box& box) { return box.contains(x, y); });
            count += !out && map.at(x, y) >= 0.12f && uncoveredBelow(map, x, y);
        }
        if (count > longest) {
            longest = count;
            row = y;
        }
    }
    return longest;
}

// A rectangle of the screen in whole pixels round it, and `margin` more.
Box pixelsRound(const e2e::ScreenRect& r, int margin) {
    return {static_cast<int>(r.x0 * kWidth) - margin, static_cast<int>(r.y0 * kHeight) - margin,
            static_cast<int>(std::ceil(r.x1 * kWidth)) + margin,
            static_cast<int>(std::ceil(r.y1 * kHeight)) + margin};
}

// Plays the moment twice, shooting every frame of [from, to] (as BMP, quick
// to write, or PNG, small to keep); false (with a failure) when a run failed.
struct Played {
    std::map<int, Box> heroBoxes;
    // What the line search leaves out: the signs shown and the hero, with a
    // few pixels round them.
    std::map<int, std::vector<Box>> leftOut;
    std::vector<int> frames;
    std::string extension;
};

bool playTwice(const std::string& args, int from, int to, const std::string& extension,
               const TempDir& dir, Played& played) {
    played.extension = extension;
    for (const char* drawing : {"off", "black"}) {
        std::string shots;
        for (int f = from; f <= to; ++f) {
            shots += " --shot " + std::to_string(f) + ":" +
                     dir.file(std::string(drawing) + std::to_string(f) + extension);
        }
        const e2e::DriverRun run = e2e::runDriver(args + " --signs --particles " + drawing + shots,
                                                  dir.file(std::string(drawing) + "-stderr.txt"));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (run.exitCode != 0) {
            return false;
        }
        played.heroBoxes.clear();
        played.leftOut.clear();
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            int f = 0;
            e2e::SignLine sign;
            e2e::ScreenRect hero;
            if (e2e::readSignLine(line, f, sign) && sign.alpha > 0.0f) {
                played.leftOut[f].push_back(pixelsRound(sign.rect, 4));
            } else if (e2e::readHeroBoxLine(line, f, hero)) {
                played.heroBoxes[f] = pixelsRound(hero, 0);
                played.leftOut[f].push_back(pixelsRound(hero, 4));
            }
        }
    }
    for (int f = from; f <= to; ++f) {
        played.frames.push_back(f);
    }
    return true;
}

CoverMap coverAt(const TempDir& dir, const Played& played, int frame) {
    const std::string n = std::to_string(frame) + played.extension;
    return coverOf(e2e::loadShot(dir.file("black" + n)), e2e::loadShot(dir.file("off" + n)));
}

// A drop along a twentieth of the frame's width is a line.
constexpr int kLongestSoftDrop = kWidth / 20;

struct Rate {
    const char* step;
    int perSecond;
    const char* shotExtension;
};
const Rate kTwenty{"0.05", 20, ".bmp"};
const Rate kSixty{"0.0166667", 60, ".png"};

int frameAt(const Rate& rate, float seconds) {
    return static_cast<int>(std::lround(seconds * static_cast<float>(rate.perSecond)));
}

// The stampede from its stamping to the herd bursting out: weak, weak,
// weak, strong, strong with six bullets (StampedeHerdTest's combo, at the
// rate's frames). The hero is never more than half hidden behind the dust
// and smoke, and no puff ends in a line along the ground.
void checkStampede(const Rate& rate) {
    std::string args = std::string("--start-game --bullets 6 --step ") + rate.step + " --frames " +
                       std::to_string(frameAt(rate, 6.2f));
    const std::pair<float, int> kPresses[] = {
        {0.833f, 7}, {0.967f, 7}, {1.1f, 7}, {1.233f, 6}, {1.367f, 6}};
    for (const auto& [seconds, action] : kPresses) {
        args += " --press " + std::to_string(frameAt(rate, seconds)) + ":" + std::to_string(action);
    }
    TempDir dir;
    Played played;
    ASSERT_TRUE(
        playTwice(args, frameAt(rate, 3.5f), frameAt(rate, 6.0f), rate.shotExtension, dir, played));
    int dustyFrames = 0;
    for (int f : played.frames) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const CoverMap map = coverAt(dir, played, f);
        ASSERT_TRUE(played.heroBoxes.count(f) != 0) << "the hero is behind the eye";
        const Box& hero = played.heroBoxes.at(f);
        const float cover = meanCover(map, hero);
        EXPECT_LE(cover, 0.5f) << "the hero is hidden behind the dust";
        dustyFrames += cover > 0.02f;
        int row = 0;
        EXPECT_LT(longestDrop(map, played.leftOut[f], row), kLongestSoftDrop)
            << "a puff ends in a line at row " << row;
    }
    EXPECT_GT(dustyFrames, static_cast<int>(played.frames.size()) / 4)
        << "the stampede raises no dust round the hero";
}

// A thrown charge going off on the plaza beyond the hero: its fire and dust
// meet the ground without a line, on every frame of the puff.
void checkChargeBlast(const Rate& rate) {
    const int blast = frameAt(rate, 0.5f);
    const std::string args = std::string("--start-game --step ") + rate.step + " --frames " +
                             std::to_string(frameAt(rate, 2.1f)) + " --lua '" +
                             std::to_string(blast) +
                             ":crear_efecto(\"explosion.xml\", \"2.5 0.5 4\")'";
    TempDir dir;
    Played played;
    ASSERT_TRUE(playTwice(args, blast + 1, frameAt(rate, 2.0f), rate.shotExtension, dir, played));
    int dustyFrames = 0;
    for (int f : played.frames) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const CoverMap map = coverAt(dir, played, f);
        dustyFrames += meanCover(map, {0, 0, kWidth, kHeight}) > 0.002f;
        int row = 0;
        EXPECT_LT(longestDrop(map, played.leftOut[f], row), kLongestSoftDrop)
            << "a puff ends in a line at row " << row;
    }
    EXPECT_GT(dustyFrames, static_cast<int>(played.frames.size()) / 2) << "no puff was seen";
}

}  // namespace

TEST(ParticleCoverTest, StampedeLeavesTheHeroInSightAndMeetsTheGroundSoftlyAt20Fps) {
    checkStampede(kTwenty);
}

TEST(ParticleCoverTest, ChargeBlastPuffMeetsTheGroundSoftlyAt20Fps) {
    checkChargeBlast(kTwenty);
}

// Long: the same at sixty frames a second (tests/e2e/CMakeLists.txt runs them).
TEST(ParticleCoverTest, DISABLED_StampedeLeavesTheHeroInSightAndMeetsTheGroundSoftlyAt60Fps) {
    checkStampede(kSixty);
}

TEST(ParticleCoverTest, DISABLED_ChargeBlastPuffMeetsTheGroundSoftlyAt60Fps) {
    checkChargeBlast(kSixty);
}
