#include "game/LoadingScreen.h"
#include "platform/RecordingRenderDevice.h"
#include "render/SpriteRenderer.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>

namespace {

const std::string kTextures = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";

class LoadingScreenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device_.create(DeviceDesc{}));
        textures_.setDevice(&device_);
        textures_.setFolder(kTextures);
        // No effect: the queue is all these tests look at.
        sprites_.init(device_, nullptr, textures_, 1024, 768);
        screen_.setClock([this] { return now_; });
        CLoadingScreen::Services services;
        services.textures = &textures_;
        services.sprites = &sprites_;
        services.device = &device_;
        services.renderSpritesOnly = [this] {
            EXPECT_FALSE(sprites_.isRecording());
            queued_ = sprites_.getQueue();
            ++spritePasses_;
        };
        services.screenWidth = 1024;
        services.screenHeight = 768;
        now_ = 100.0;
        screen_.load(services);
        device_.clearCalls();
    }
    void TearDown() override {
        sprites_.release();
        textures_.releaseAll();
    }

    CRecordingRenderDevice device_;
    CTextureManager textures_;
    CSpriteRenderer sprites_;
    CLoadingScreen screen_;
    double now_ = 0.0;
    std::vector<TSpriteRecord> queued_;
    int spritePasses_ = 0;
};

TEST_F(LoadingScreenTest, LoadsEveryFrameAndTheCaption) {
    EXPECT_EQ(textures_.getLoadCount(), 7 + 3 * 6 + 1 + 1);  // with the default mask
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CFrameAnimation& animation = screen_.getAnimation(i);
        EXPECT_EQ(animation.frames.size(), i == 0 ? 7u : 6u);
        EXPECT_EQ(animation.mode, CFrameAnimation::kLoop);
        EXPECT_FLOAT_EQ(animation.frameDuration, 0.1f);
        for (const TTexture* frame : animation.frames) {
            EXPECT_NE(frame, nullptr);
        }
    }
}

TEST_F(LoadingScreenTest, FirstRefreshDrawsOneWholeFrame) {
    screen_.refresh();
    EXPECT_EQ(screen_.getDrawCount(), 1);
    EXPECT_EQ(device_.callNames(), (std::vector<std::string>{"clear", "present"}));
    EXPECT_EQ(device_.calls()[0].args, "3 ff000000 1 0");
    ASSERT_EQ(spritePasses_, 1);
    ASSERT_EQ(queued_.size(), 5u);  // four animations, then the caption
    // The caption (256 x 64 pixels) sits at half its width from the left
    // edge and its height from the top.
    EXPECT_FLOAT_EQ(queued_[4].x, 2.0f * 0.125f - 1.0f);
    EXPECT_FLOAT_EQ(queued_[4].y, 1.0f - 2.0f * 64.0f / 768.0f);
    EXPECT_TRUE(sprites_.getQueue().empty());  // reset after the present

    // Nothing moved since: no frame.
    screen_.refresh();
    EXPECT_EQ(screen_.getDrawCount(), 1);
}

TEST_F(LoadingScreenTest, DrawsOnlyWhenAFrameChanges) {
    screen_.refresh();
    now_ += 0.05;
    screen_.refresh();
    EXPECT_EQ(screen_.getDrawCount(), 1);
    now_ += 0.05;
    screen_.refresh();
    EXPECT_EQ(screen_.getDrawCount(), 2);
    EXPECT_EQ(screen_.getAnimation(0).current, 1);

    // A long step (a slow load step) still shows the next frame only, so
    // no picture is skipped; one draw.
    now_ += 0.25;
    screen_.refresh();
    EXPECT_EQ(screen_.getDrawCount(), 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(screen_.getAnimation(i).current, 2);
    }
    // The figure loops after seven frames, the aliens after six.
    for (int step = 0; step < 4; ++step) {
        now_ += 0.125;
        screen_.refresh();
    }
    EXPECT_EQ(screen_.getAnimation(0).current, 6);
    EXPECT_EQ(screen_.getAnimation(1).current, 0);
}

// Textures that fail to load are cached as null: sizes read as 0 x 0, the
// frame is still cleared and presented, and the sprites draw nothing.
TEST(LoadingScreenMissingTextures, FrameIsClearedAndPresentedWithNothingOnIt) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CTextureManager textures;
    textures.setDevice(&device);
    textures.setFolder(std::string(DROVANTA_SOURCE_DIR) + "/no_such_folder/");
    CSpriteRenderer sprites;
    sprites.init(device, nullptr, textures, 1024, 768);
    CLoadingScreen screen;
    double now = 5.0;
    screen.setClock([&] { return now; });
    std::vector<TSpriteRecord> queued;
    CLoadingScreen::Services services;
    services.textures = &textures;
    services.sprites = &sprites;
    services.device = &device;
    services.renderSpritesOnly = [&] { queued = sprites.getQueue(); };
    screen.load(services);
    device.clearCalls();
    screen.refresh();
    EXPECT_EQ(screen.getDrawCount(), 1);
    EXPECT_EQ(device.callNames(), (std::vector<std::string>{"clear", "present"}));
    ASSERT_EQ(queued.size(), 5u);
    // The caption's place comes from its size: 0 x 0, the top-left corner.
    EXPECT_FLOAT_EQ(queued[4].x, -1.0f);
    EXPECT_FLOAT_EQ(queued[4].y, 1.0f);
    for (const TSpriteRecord& s : queued) {
        EXPECT_EQ(s.texture, nullptr);
        EXPECT_FLOAT_EQ(s.w, 0.0f);
    }
    sprites.release();
}

TEST(LoadingScreenUnloaded, RefreshBeforeLoadDoesNothing) {
    CLoadingScreen screen;
    screen.refresh();
    EXPECT_EQ(screen.getDrawCount(), 0);
}

}  // namespace
