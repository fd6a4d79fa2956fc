// The antialiasing level in the running game: a new game's first frames,
// drawn by the real device and renderer at level 0 and at level 2 (four
// samples) through the driver's --antialias, which stands for the level a
// player picks in the options page.

#include "platform/Image.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kShotFrame = 40;

// Where the hero stands, seen from behind, on the first frames of a new
// game: the box of the reference picture below.
constexpr e2e::Region kHero{448, 240, 576, 512};

// The hero's part of that frame as the game drew it before its scene could
// be multisampled. Redraw it only when the picture is meant to change.
const std::string kReference =
    std::string(DROVANTA_SOURCE_DIR) + "/tests/e2e/reference/new_game_hero.png";

const std::uint8_t* at(const ImageData& image, int x, int y) {
    return &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

// The hero's shirt is green; the plaza's stones, his skin and his trousers
// are not (their green never exceeds their red).
int greenness(const std::uint8_t* p) {
    return int(p[1]) - int(p[0]);
}
bool shirt(const std::uint8_t* p) {
    return greenness(p) >= 12 && p[1] > p[2];
}

// Pixels next to the shirt that are partly shirt and partly what lies
// behind it: the colours an antialiased silhouette is drawn with. A hard
// edge leaves none (a pixel is the shirt or the stone).
int blendsAlongTheShirt(const ImageData& image) {
    int n = 0;
    for (int y = kHero.y0 + 1; y < kHero.y1 - 1; ++y) {
        for (int x = kHero.x0 + 1; x < kHero.x1 - 1; ++x) {
            const std::uint8_t* p = at(image, x, y);
            if (shirt(p) || greenness(p) < 3 || p[1] < p[2]) {
                continue;
            }
            bool nextToShirt = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    nextToShirt = nextToShirt || shirt(at(image, x + dx, y + dy));
                }
            }
            n += nextToShirt ? 1 : 0;
        }
    }
    return n;
}

int channelGap(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

class AntialiasFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        for (int level : {0, 2}) {
            const std::string shot = dir_->file("level" + std::to_string(level) + ".png");
            const e2e::DriverRun run = e2e::runDriver(
                "--frames " + std::to_string(kShotFrame) + " --start-game --antialias " +
                    std::to_string(level) + " --shot " + std::to_string(kShotFrame) + ":" + shot +
                    e2e::kDrawOneFrameInTen,
                dir_->file("err.txt"));
            ran_ = ran_ && run.exitCode == 0;
            std::string error;
            ImageData& image = level == 0 ? *(level0_ = new ImageData) : *(level2_ = new ImageData);
            ran_ = ran_ && loadImageFile(shot, image, error) && image.width == kWidth &&
                   image.height == kHeight && image.format == ImageFormat::RGBA8;
        }
    }
    static void TearDownTestSuite() {
        delete level0_;
        delete level2_;
        delete dir_;
        level0_ = level2_ = nullptr;
        dir_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(ran_) << "the driver failed or drew no 1024x768 frame"; }

    static TempDir* dir_;
    static ImageData* level0_;
    static ImageData* level2_;
    static bool ran_;
};

TempDir* AntialiasFrame::dir_ = nullptr;
ImageData* AntialiasFrame::level0_ = nullptr;
ImageData* AntialiasFrame::level2_ = nullptr;
bool AntialiasFrame::ran_ = true;

TEST_F(AntialiasFrame, ShirtsSilhouetteIsBlendedAtLevelTwoAndHardAtLevelZero) {
    const int hard = blendsAlongTheShirt(*level0_);
    const int smooth = blendsAlongTheShirt(*level2_);
    EXPECT_LE(hard, 5) << "level 0 drew blended edges";
    EXPECT_GE(smooth, 40) << "level 2 drew hard edges";
    EXPECT_GT(smooth, 8 * std::max(hard, 1));
    const int shirtPixels = e2e::countPixels(*level0_, kHero, [](int r, int g, int b) {
        const std::uint8_t p[3] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
        return shirt(p);
    });
    EXPECT_GT(shirtPixels, 1500) << "the hero is not where the test looks";
}

TEST_F(AntialiasFrame, LevelZeroDrawsTheHeroAsTheReference) {
    ImageData reference;
    std::string error;
    ASSERT_TRUE(loadImageFile(kReference, reference, error)) << error;
    ASSERT_EQ(reference.width, kHero.x1 - kHero.x0);
    ASSERT_EQ(reference.height, kHero.y1 - kHero.y0);
    struct Row {
        const char* fault;
        const ImageData* frame;
        bool same;
    };
    const Row kRows[] = {
        {"level 0 no longer draws what it drew", level0_, true},
        {"the comparison misses antialiased edges", level2_, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        int off = 0;  // pixels further than a rasteriser's rounding from the reference
        for (int y = kHero.y0; y < kHero.y1; ++y) {
            for (int x = kHero.x0; x < kHero.x1; ++x) {
                off +=
                    channelGap(at(*row.frame, x, y), at(reference, x - kHero.x0, y - kHero.y0)) > 8
                        ? 1
                        : 0;
            }
        }
        if (row.same) {
            EXPECT_LE(off, 30);
        } else {
            EXPECT_GT(off, 300);
        }
    }
}

// Antialiasing moves edges' colours, nothing else: the glow, the post
// effects and the sprites over the frame are all still there.
TEST_F(AntialiasFrame, LevelTwoChangesOnlyTheEdges) {
    long sum0[3] = {};
    long sum2[3] = {};
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* a = at(*level0_, x, y);
            const std::uint8_t* b = at(*level2_, x, y);
            for (int c = 0; c < 3; ++c) {
                sum0[c] += a[c];
                sum2[c] += b[c];
            }
            changed += channelGap(a, b) > 8 ? 1 : 0;
        }
    }
    EXPECT_LT(changed, kWidth * kHeight / 25) << "more than the edges changed";
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(double(sum0[c]) / (kWidth * kHeight), double(sum2[c]) / (kWidth * kHeight),
                    1.0);
    }
}

}  // namespace
