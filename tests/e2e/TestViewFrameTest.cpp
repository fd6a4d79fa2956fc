// The test view behind the main menu, captured by the driver through the
// real game, the GL device and the renderer's whole pass sequence on the
// shipped data. The checks compare regions of the frame with each other, not
// with stored pixels, so they hold on any software rasteriser while a black
// frame, a missing pass or a flipped image still fails them. Where each
// piece lies on the screen comes from projecting the view's own placement.

#include "base/Math.h"
#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "render/Camera.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"
#include "world/DebugScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int sum() const { return r + g + b; }
};

class Frame {
public:
    bool load(const std::string& file, std::string& error) {
        if (!loadImageFile(file, image_, error)) {
            return false;
        }
        return image_.format == ImageFormat::RGBA8 && image_.width == kWidth &&
               image_.height == kHeight;
    }
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, kWidth - 1);
        y = std::clamp(y, 0, kHeight - 1);
        const std::uint8_t* p =
            &image_.levels[0].bytes[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        return Rgb{p[0], p[1], p[2]};
    }
    // Mean colour of the box [x0, x1) x [y0, y1).
    Rgb mean(int x0, int y0, int x1, int y1) const {
        long r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb c = at(x, y);
                r += c.r;
                g += c.g;
                b += c.b;
                ++n;
            }
        }
        n = std::max(n, 1L);
        return Rgb{int(r / n), int(g / n), int(b / n)};
    }
    template <class Pred>
    int count(int x0, int y0, int x1, int y1, Pred pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += pred(at(x, y)) ? 1 : 0;
            }
        }
        return n;
    }

private:
    ImageData image_;
};

// One driver run shared by the checks: the load, then menu frames.
class TestViewFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        // Frame 8, once the menu has faded in from black after the load;
        // frame 40 once the smoke has risen (1.95 s of game time at 0.05 s a
        // frame).
        const std::string shot = dir_->file("view.png");
        const std::string later = dir_->file("later.png");
        const std::string command =
            std::string("cd ") + DROVANTA_SOURCE_DIR + " && " + DROVANTA_BINARY_DIR +
            "/drovanta_driver --test-view --frames 40 --step 0.05 --shot 8:" + shot +
            " --shot 40:" + later + e2e::kDrawOneFrameInTen + " > /dev/null 2>&1";
        ran_ = std::system(command.c_str()) == 0;
        frame_ = new Frame;
        later_ = new Frame;
        std::string error;
        loaded_ = ran_ && frame_->load(shot, error) && later_->load(later, error);
    }
    static void TearDownTestSuite() {
        delete frame_;
        delete later_;
        delete dir_;
        frame_ = nullptr;
        later_ = nullptr;
        dir_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(ran_) << "the driver failed";
        ASSERT_TRUE(loaded_) << "no 1024x768 RGBA frames";
        camera_.setProjection(kPi / 4.0f, float(kWidth) / float(kHeight), 0.1f, 2000.0f);
        camera_.lookAt(desc_.viewEye, desc_.viewTarget);
    }
    // Pixel position of a world point in the view.
    Vec2 pixelOf(const Vec3& world) const {
        const Vec3 ndc =
            transformCoord(world, matrixMultiply(camera_.getView(), camera_.getProjection()));
        return Vec2((1.0f + ndc.x) * 0.5f * kWidth, (1.0f - ndc.y) * 0.5f * kHeight);
    }

    static TempDir* dir_;
    static Frame* frame_;
    static Frame* later_;
    static bool ran_;
    static bool loaded_;
    const CDebugScene::Desc desc_{};
    CCamera camera_;
};

TempDir* TestViewFrame::dir_ = nullptr;
Frame* TestViewFrame::frame_ = nullptr;
Frame* TestViewFrame::later_ = nullptr;
bool TestViewFrame::ran_ = false;
bool TestViewFrame::loaded_ = false;

bool greenish(const Rgb& c) {
    return c.g > c.r + 15 && c.g > c.b + 15;
}

TEST_F(TestViewFrame, SkyAboveLitGroundBelow) {
    const Frame& f = *frame_;
    // Right of the beam: the top band is sky, blue over red, and above the
    // horizon the ground band at the bottom is not blue.
    const Rgb sky = f.mean(600, 0, 1024, 40);
    EXPECT_GT(sky.b, sky.r + 20) << "no sky at the top";
    EXPECT_GT(sky.sum(), 3 * 120) << "the sky is dark";
    const Rgb ground = f.mean(0, 700, 1024, 768);
    EXPECT_LT(ground.b, ground.r) << "the bottom is not ground (flipped frame?)";
    EXPECT_GT(ground.sum(), 3 * 50) << "the ground is unlit";
    EXPECT_LT(ground.sum(), 3 * 150) << "the ground glares (lightmap saturated?)";
}

TEST_F(TestViewFrame, TerrainShowsBothLayers) {
    const Frame& f = *frame_;
    // Near the camera the plaza's dirt layer, further out the meadow's grass
    // layer: the mask blends the two.
    const Vec2 dirt = pixelOf(Vec3(3.0f, 0.0f, 2.0f));
    const Vec2 meadow = pixelOf(Vec3(12.0f, 0.0f, -24.0f));
    const Rgb near = f.mean(int(dirt.x) - 30, int(dirt.y) - 10, int(dirt.x) + 30, int(dirt.y) + 10);
    const Rgb far =
        f.mean(int(meadow.x) - 20, int(meadow.y) - 4, int(meadow.x) + 20, int(meadow.y) + 4);
    EXPECT_GT(near.r, near.g) << "no dirt layer near the plaza";
    EXPECT_TRUE(greenish(far)) << "no grass layer on the meadow: " << far.r << " " << far.g << " "
                               << far.b;
}

TEST_F(TestViewFrame, CharacterStandsAtItsPlace) {
    const Frame& f = *frame_;
    // The shirt: lit red pixels around the chest, a colour neither the sky
    // nor the ground has.
    const Vec2 chest = pixelOf(desc_.characterPosition + Vec3(0.0f, 1.3f, 0.0f));
    const Vec2 feet = pixelOf(desc_.characterPosition);
    const int halfWidth = int(0.6f * (feet.y - chest.y));
    const int shirt = f.count(int(chest.x) - halfWidth, int(chest.y) - halfWidth,
                              int(chest.x) + halfWidth, int(chest.y) + halfWidth,
                              [](Rgb c) { return c.r > 140 && c.r > c.g + 60 && c.r > c.b + 60; });
    EXPECT_GT(shirt, 150) << "no character at its place";
    // The legs: blue trousers between the chest and the feet.
    const int legs = f.count(int(feet.x) - 20, int(chest.y), int(feet.x) + 20, int(feet.y),
                             [](Rgb c) { return c.b > c.r + 40 && c.b > 90; });
    EXPECT_GT(legs, 100) << "no legs under the shirt";
}

TEST_F(TestViewFrame, HangingBarrelShadowsTheGroundBelowIt) {
    const Frame& f = *frame_;
    // The light looks straight down, so the shadow lies right under the
    // barrel; the same ground to either side is lit.
    const Vec3 under(desc_.propPosition.x, 0.0f, desc_.propPosition.z);
    const Vec2 s = pixelOf(under);
    const int y0 = int(s.y) - 5, y1 = int(s.y) + 5;
    const Rgb shadow = f.mean(int(s.x) - 20, y0, int(s.x) + 20, y1);
    const Rgb left = f.mean(int(s.x) - 140, y0, int(s.x) - 90, y1);
    const Rgb right = f.mean(int(s.x) + 90, y0, int(s.x) + 140, y1);
    EXPECT_LT(shadow.sum() * 10, left.sum() * 8) << "no shadow under the barrel";
    EXPECT_LT(shadow.sum() * 10, right.sum() * 8) << "no shadow under the barrel";
    // The barrel itself, red, hangs above its shadow.
    const Vec2 barrel = pixelOf(desc_.propPosition + Vec3(0.0f, 0.5f, 0.0f));
    const int red = f.count(int(barrel.x) - 30, int(barrel.y) - 30, int(barrel.x) + 30,
                            int(barrel.y) + 30, [](Rgb c) { return c.r > c.g + 70; });
    EXPECT_GT(red, 600) << "no barrel above the shadow";
}

TEST_F(TestViewFrame, GrassPatchStandsOnTheMeadow) {
    const Frame& f = *frame_;
    // The blades are darker than the meadow's ground layer; the patch south
    // of the plaza shows them, the bare meadow beside it does not.
    auto blade = [](Rgb c) { return greenish(c) && c.g < 150; };
    const Vec2 patch = pixelOf(Vec3(-6.0f, 0.3f, -20.0f));
    const Vec2 bare = pixelOf(Vec3(14.0f, 0.3f, -20.0f));
    const int inPatch =
        f.count(int(patch.x) - 80, int(patch.y) - 12, int(patch.x) + 80, int(patch.y) + 12, blade);
    const int beside =
        f.count(int(bare.x) - 80, int(bare.y) - 12, int(bare.x) + 80, int(bare.y) + 12, blade);
    EXPECT_GT(inPatch, 800) << "no grass in the patch";
    EXPECT_GT(inPatch, 4 * beside) << "the patch does not stand out from the bare meadow";
}

TEST_F(TestViewFrame, BeamGlowsIntoTheSkyBesideIt) {
    const Frame& f = *frame_;
    // A little above the barrel the beam stands against the sky. Its glow
    // tints the sky just past its side (its radius is 0.55; the samples lie
    // beyond what the menu's blur spreads) compared with the sky further off
    // on the same rows; without the glow the two match.
    const Vec3 axis = desc_.propPosition + Vec3(0.0f, 2.6f, 0.0f);
    const Vec2 centre = pixelOf(axis);
    ASSERT_GT(centre.y, 20.0f);
    ASSERT_LT(centre.y, 300.0f);
    const int y0 = int(centre.y) - 10, y1 = int(centre.y) + 10;
    const Rgb core = f.mean(int(centre.x) - 5, y0, int(centre.x) + 5, y1);
    EXPECT_GT(core.g + core.b, 2 * 220) << "no bright beam";
    const float sideA = pixelOf(axis + 0.55f * camera_.getRight()).x;
    const float sideB = pixelOf(axis - 0.55f * camera_.getRight()).x;
    const int edge = int(std::max(sideA, sideB));
    const Rgb halo = f.mean(edge + 6, y0, edge + 18, y1);
    const Rgb sky = f.mean(600, y0, 700, y1);
    EXPECT_GT(halo.g + halo.b, sky.g + sky.b + 15)
        << "no glow around the beam: " << halo.g + halo.b << " against " << sky.g + sky.b;
}

TEST_F(TestViewFrame, MenuFrameIsBlurred) {
    const Frame& f = *frame_;
    // The menu shows the world through the gaussian blur: no hard steps
    // between neighbouring pixels, even across the barrel's dark bands, which
    // a sharp frame shows as steps of well over 150.
    const Vec2 barrel = pixelOf(desc_.propPosition + Vec3(0.0f, 0.5f, 0.0f));
    int steps = 0;
    int sharpest = 0;
    for (int y = int(barrel.y) - 60; y < int(barrel.y) + 60; ++y) {
        for (int x = int(barrel.x) - 80; x < int(barrel.x) + 80; ++x) {
            const Rgb a = f.at(x, y), b = f.at(x + 1, y), c = f.at(x, y + 1);
            const int step =
                std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b),
                          std::abs(a.r - c.r), std::abs(a.g - c.g), std::abs(a.b - c.b)});
            sharpest = std::max(sharpest, step);
            steps += step > 120 ? 1 : 0;
        }
    }
    EXPECT_LT(steps, 10) << "sharpest step " << sharpest;
}

TEST_F(TestViewFrame, SmokeRisesFromTheWreck) {
    // The smoke's billboards, grey over the green and brown behind them,
    // appear above its source once the emitter has run for a while.
    auto grey = [](Rgb c) {
        return std::abs(c.r - c.g) < 14 && std::abs(c.g - c.b) < 14 && c.r > 70 && c.r < 200;
    };
    const Vec2 base = pixelOf(desc_.smokePosition);
    const Vec2 top = pixelOf(desc_.smokePosition + Vec3(0.0f, 2.0f, 0.0f));
    const int x0 = int(base.x) - 60, x1 = int(base.x) + 60;
    const int y0 = int(top.y), y1 = int(base.y);
    const int before = frame_->count(x0, y0, x1, y1, grey);
    const int after = later_->count(x0, y0, x1, y1, grey);
    EXPECT_GT(after, before + 1500) << "no smoke: " << before << " grey pixels, then " << after;
}

}  // namespace
