#include "base/Log.h"
#include "render/Camera.h"
#include "render/GrassManager.h"
#include "render/MeshManager.h"
#include "render/PostEfectoChain.h"
#include "render/ScreenQuad.h"
#include "tests/TempDir.h"
#include "tests/render/RenderFixtures.h"
#include "tools/meshio/MeshWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

using renderfixtures::kData;

class PostEfectoTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device_.create(DeviceDesc{}));
        textures_.setDevice(&device_);
        textures_.setFolder(kData + "textures/");
        ASSERT_TRUE(effect_.load(device_, kData + "nivel_0/"));
        ASSERT_TRUE(quad_.init(device_));
        chain_.init(TPostEfectoContext{&device_, &effect_, &quad_, &textures_}, 1024.0f, 768.0f);
        input_ = device_.createTexture(TextureDesc{});
    }
    void TearDown() override {
        chain_.release();
        quad_.release();
        textures_.releaseAll();
    }
    // The input textures the effects read, in the order they were set.
    std::vector<std::string> inputsRead() const {
        std::vector<std::string> out;
        for (const RecordedDeviceCall& call : device_.calls()) {
            for (const char* name : {"GodRayTexture", "GaussianBlurTexture", "RadialTexture"}) {
                if (call.name == "setUniformTexture" &&
                    call.args.rfind(std::string(name) + " ", 0) == 0 &&
                    (out.empty() || out.back() != name)) {
                    out.push_back(name);
                }
            }
        }
        return out;
    }

    CRecordingRenderDevice device_;
    CTextureManager textures_;
    CShader effect_{"render_cartoon", kData + "shaders/"};
    CScreenQuad quad_;
    CPostEfectoChain chain_;
    TextureHandle input_;
};

TEST_F(PostEfectoTest, NothingEnabledReturnsTheInputWithoutDrawing) {
    device_.clearCalls();
    EXPECT_EQ(chain_.apply(input_), input_);
    EXPECT_EQ(device_.count("draw"), 0);
    EXPECT_EQ(chain_.applyScratch(input_), input_);
}

TEST_F(PostEfectoTest, ChainRunsGodRaysThenBlurThenRadialBlurAndDropsTheOneFrameEffects) {
    chain_.godRays.enabled = true;
    chain_.blur.enabled = true;
    chain_.radialBlur.enabled = true;
    device_.clearCalls();
    const TextureHandle out = chain_.apply(input_);
    EXPECT_NE(out, input_);
    EXPECT_EQ(inputsRead(),
              (std::vector<std::string>{"GodRayTexture", "GaussianBlurTexture", "RadialTexture"}));
    EXPECT_FALSE(chain_.godRays.enabled);
    EXPECT_FALSE(chain_.radialBlur.enabled);
    EXPECT_TRUE(chain_.blur.enabled);

    device_.clearCalls();
    chain_.apply(input_);
    EXPECT_EQ(inputsRead(), (std::vector<std::string>{"GaussianBlurTexture"}));
}

TEST_F(PostEfectoTest, ResetSwitchesEverythingOff) {
    chain_.blur.enabled = chain_.scratch.enabled = true;
    chain_.reset();
    EXPECT_FALSE(chain_.blur.enabled);
    EXPECT_FALSE(chain_.isScratchEnabled());
}

TEST(PostEfectoScreenPosTest, OffScreenPointsAreClampedToTheEdges) {
    TGodRays rays;
    rays.setScreenPos(-0.5f, 1.7f);
    EXPECT_EQ(rays.screenLightPos, Vec2(0.0f, 1.0f));
    TRadialBlur radial;
    radial.setTargetAndStrength(2.0f, 0.25f, 0.3f);
    EXPECT_EQ(radial.target, Vec2(1.0f, 0.25f));
    EXPECT_FLOAT_EQ(radial.strength, 0.3f);
}

// A blast's point seen through the camera: in front of the eye it falls where
// the camera projects it; behind the eye the projection would mirror it into
// the middle of the view (a blast behind the camera streaked the whole frame
// towards a point where nothing was), so it lands on the border of its side.
TEST(PostEfectoScreenPosTest, PointsBehindTheEyeLandOnTheBorderOfTheirSide) {
    CCamera camera;
    camera.setProjection(kPi / 4.0f, 4.0f / 3.0f, 0.1f, 2000.0f);
    camera.lookAt(Vec3(0.0f, 1.0f, 0.0f), Vec3(0.0f, 1.0f, 10.0f));
    const Vec2 ahead = screenPointOf(camera, Vec3(0.0f, 1.0f, 10.0f));
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-4f);
    // Which screen side "right" is, from a point in front.
    const bool rightIsHigh = screenPointOf(camera, Vec3(3.0f, 1.0f, 10.0f)).x > 0.5f;
    struct Row {
        const char* where;
        Vec3 point;
        Vec2 clamped;
    };
    const float right = rightIsHigh ? 1.0f : 0.0f;
    const Row kRows[] = {
        {"behind, to the right", Vec3(3.0f, 1.0f, -5.0f), Vec2(right, 0.5f)},
        {"behind, to the left", Vec3(-3.0f, 1.0f, -5.0f), Vec2(1.0f - right, 0.5f)},
        {"behind, above", Vec3(0.0f, 4.0f, -5.0f), Vec2(0.5f, 0.0f)},
        {"right behind", Vec3(0.0f, 1.0f, -5.0f), Vec2(0.5f, 1.0f)},
        {"beside the eye", Vec3(3.0f, 1.0f, 0.0f), Vec2(right, 0.5f)},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.where);
        TRadialBlur radial;
        radial.setTargetWorldPosition(camera, row.point);
        EXPECT_NEAR(radial.target.x, row.clamped.x, 1e-3f);
        EXPECT_NEAR(radial.target.y, row.clamped.y, 1e-3f);
        TGodRays rays;
        rays.setLightWorldPosition(camera, row.point);
        EXPECT_EQ(rays.screenLightPos, radial.target);
    }
}

TEST(GaussianBlurTest, WeightsSumToOneWithTheCentreLargestAndEqualPairs) {
    for (float sigma : {1.0f, 3.1f}) {
        SCOPED_TRACE(sigma);
        TGBlur blur;
        blur.setDeviation(sigma);
        const float* w = blur.getWeights();
        EXPECT_NEAR(std::accumulate(w, w + TGBlur::kTaps, 0.0f), 1.0f, 1e-5f);
        for (int i = 1; i <= 7; ++i) {
            EXPECT_FLOAT_EQ(w[2 * i - 1], w[2 * i]);
            EXPECT_LE(w[2 * i - 1], w[0]);
            // Pairs lie on both sides at the same distance.
            EXPECT_FLOAT_EQ(blur.getHorizontalOffsets()[2 * (2 * i - 1)],
                            -blur.getHorizontalOffsets()[2 * (2 * i)]);
            EXPECT_FLOAT_EQ(blur.getVerticalOffsets()[2 * (2 * i - 1) + 1],
                            -blur.getVerticalOffsets()[2 * (2 * i) + 1]);
        }
        EXPECT_GT(w[0], w[1]);
    }
}

// Each tap is a texture read at every pixel: a narrow blur leaves out its far
// pairs, whose weights could not move a channel by a step, and a wide one
// (the glow's) keeps them all.
TEST(GaussianBlurTest, NarrowBlurReadsOnlyTheTapsThatCarryWeight) {
    struct Row {
        float sigma;
        int taps;
    };
    const Row kRows[] = {{0.5f, 3}, {1.0f, 7}, {2.0f, 13}, {3.1f, 15}};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.sigma);
        TGBlur blur;
        blur.setDeviation(row.sigma);
        EXPECT_EQ(blur.getTapCount(), row.taps);
        const float* w = blur.getWeights();
        for (int i = 0; i < TGBlur::kTaps; ++i) {
            EXPECT_EQ(w[i] > 0.0f, i < blur.getTapCount()) << "tap " << i;
        }
        // What is left out, as a share of the whole gaussian over the 15 taps.
        auto g = [&](int i) { return std::exp(-float(i * i) / (2.0f * row.sigma * row.sigma)); };
        float whole = g(0);
        float dropped = 0.0f;
        for (int i = 1; i <= 7; ++i) {
            whole += 2.0f * g(i);
            dropped += 2 * i - 1 >= blur.getTapCount() ? 2.0f * g(i) : 0.0f;
        }
        EXPECT_LE(dropped / whole, TGBlur::kNegligibleWeight);
        // The kept weights keep their proportions.
        EXPECT_NEAR(w[1] / w[0], g(1) / g(0), 1e-5f);
    }
}

// A blur at a reduced size shades fewer pixels but spreads as far on screen:
// its taps lie as many full-size texels away as the full-size blur's.
TEST(GaussianBlurTest, ScaledTargetsKeepTheTapsWhereTheFullSizeBlurHasThem) {
    TGBlur full;
    full.create(TPostEfectoContext{}, 1024.0f, 768.0f);
    TGBlur half;
    half.setTargetScale(0.5f);
    half.create(TPostEfectoContext{}, 1024.0f, 768.0f);
    EXPECT_EQ(half.getWidth(), 512);
    EXPECT_EQ(half.getHeight(), 384);
    for (int i = 0; i < TGBlur::kTaps * 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(half.getHorizontalOffsets()[i], full.getHorizontalOffsets()[i]);
        EXPECT_FLOAT_EQ(half.getVerticalOffsets()[i], full.getVerticalOffsets()[i]);
    }
    EXPECT_GT(full.getHorizontalOffsets()[2], 0.0f);
}

// ---- grass ----

TEST_F(PostEfectoTest, GrassGroupsSwitchOnceAndRangesSkipGaps) {
    CMeshManager meshes(&device_);
    CGrassManager grass;
    std::vector<TGrassPatchData> patches(4);
    for (int i = 0; i < 4; ++i) {
        patches[i].idGrupo = i + 1;
        patches[i].mesh = "grass" + std::to_string(i) + ".mesh";
        patches[i].textura = "tile_fake_mask.tga";
    }
    // A later patch of the same id replaces the earlier one.
    patches[3].idGrupo = 3;
    grass.build(patches, "", effect_, textures_, meshes);
    EXPECT_EQ(grass.groupCount(), 3u);

    struct Step {
        const char* fault;
        void (CGrassManager::*op)(int, int);
        int first, last;
        std::vector<int> active;
    };
    const Step kSteps[] = {
        {"backwards range enabled something", &CGrassManager::enableGroupRange, 3, 1, {}},
        {"range not enabled in order", &CGrassManager::enableGroupRange, 1, 3, {1, 2, 3}},
        {"group enabled twice", &CGrassManager::enableGroupRange, 2, 2, {1, 2, 3}},
        {"disabling kept the group or lost the order",
         &CGrassManager::disableGroupRange,
         2,
         2,
         {1, 3}},
        {"disabling an inactive group changed something",
         &CGrassManager::disableGroupRange,
         2,
         2,
         {1, 3}},
        {"unknown group enabled", &CGrassManager::enableGroupRange, 9, 9, {1, 3}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.fault);
        (grass.*step.op)(step.first, step.last);
        std::vector<int> ids;
        for (const CGrassManager::TBatch& batch : grass.getActive()) {
            ids.push_back(batch.id);
        }
        EXPECT_EQ(ids, step.active);
    }
    EXPECT_EQ(grass.getActive()[1].mesh, meshes.getMesh("grass3.mesh"));
    {
        // A script naming a group the scene file lacks is told so.
        CLogCapture log;
        grass.enableGroup(42);
        EXPECT_TRUE(log.contains("42", LogLevel::Warning));
        EXPECT_EQ(grass.getActive().size(), 2u);
    }

    grass.disableAll();
    device_.clearCalls();
    grass.render(effect_);
    EXPECT_TRUE(device_.calls().empty()) << "no active batch touched the effect";
}

// A patch's blades cost their vertices wherever they stand: one the camera
// cannot see is not drawn, one its view reaches is.
TEST_F(PostEfectoTest, GrassPatchesOutOfViewAreLeftOut) {
    struct Row {
        const char* fault;
        float x, z;  // the patch's middle; the camera looks along +z from z = -6
        bool drawn;
    };
    const Row kRows[] = {
        {"a patch in view was left out", 0.0f, 10.0f, true},
        {"a patch behind the camera was drawn", 0.0f, -30.0f, false},
        {"a patch far to the side was drawn", 60.0f, 4.0f, false},
        {"a patch half in view was left out", 9.0f, 10.0f, true},
    };
    TempDir dir;
    CCamera camera;
    camera.setProjection(kPi / 4.0f, 4.0f / 3.0f, 0.1f, 200.0f);
    camera.lookAt(Vec3(0.0f, 1.0f, -6.0f), Vec3(0.0f, 1.0f, 0.0f));
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.fault);
        const std::string name = "patch" + std::to_string(i) + ".mesh";
        // One card 2 m wide and 1 m tall, its root on the ground.
        std::vector<GRASS_VERTEX> card(4);
        const float xs[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
        const float ys[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (int k = 0; k < 4; ++k) {
            card[k] = GRASS_VERTEX{};
            card[k].x = row.x + xs[k];
            card[k].y = ys[k];
            card[k].z = row.z;
            card[k].set[0] = row.x + xs[k];
            card[k].set[2] = row.z;
        }
        std::string error;
        ASSERT_TRUE(
            writeMeshFile(dir.file(name), makeMeshData(card, {0, 1, 2, 0, 2, 3}), &error))
            << error;
        CMeshManager meshes(&device_);
        meshes.setFolder(dir.file(""));
        TGrassPatchData patch;
        patch.idGrupo = 1;
        patch.mesh = name;
        patch.textura = "tile_fake_mask.tga";
        CGrassManager grass;
        grass.build({patch}, "", effect_, textures_, meshes);
        grass.enableGroup(1);
        device_.clearCalls();
        grass.render(effect_, &camera);
        const int draws = device_.count("drawIndexed") + device_.count("draw");
        EXPECT_EQ(draws, row.drawn ? 1 : 0);
    }
}

}  // namespace
