/*
 * Tests the sprite renderer, which queues sprites between beginRecording and endRecording and
 * draws the queue through the cartoon shader. The fixture tests run on a recording device and
 * check either the queued TSpriteRecord values or the device calls that draw makes. The GL tests
 * open a headless context and read back the pixels. A sprite is given in screen fractions from the
 * top-left and stored in clip space, sized against the screen the renderer was initialised with.
 * Each test brackets its sprites with beginRecording and endRecording before draw, and ends the
 * shader technique itself after draw.
 */
#include "platform/GLRenderDevice.h"
#include "platform/RecordingRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/Camera.h"
#include "render/Shader.h"
#include "render/SpriteRenderer.h"
#include "render/TextureManager.h"
#include "tests/render/GLFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shaders, level data and textures are read from the data folder under DROVANTA_SOURCE_DIR.
const std::string kData = std::string(DROVANTA_SOURCE_DIR) + "/data/";
const std::string kDataTextures = kData + "textures/";
// Opaque white tint, used where a test does not look at colours.
const std::uint8_t kWhite[4] = {255, 255, 255, 255};

class SpriteRendererTest : public testing::Test {
protected:
    void SetUp() override {
        // The recording device keeps a list of the calls made on it, which tests count with
        // count() and drop with clearCalls().
        ASSERT_TRUE(device_.create(DeviceDesc{}));
        textures_.setDevice(&device_);
        textures_.setFolder(kDataTextures);
        ASSERT_TRUE(effect_.load(device_, kData + "nivel_0/"));
        // The renderer works against a 1024 x 768 screen, and the clip sizes below follow from it:
        // a 256-pixel-wide texture covers 256 / 1024 = 0.25 of the width, which is 0.5 in clip
        // units.
        ASSERT_TRUE(sprites_.init(device_, &effect_, textures_, 1024, 768));
        // Width and height are set by hand rather than taken from the default TextureDesc, so the
        // size checks see 256 x 128 whatever the device created.
        texture_.handle = device_.createTexture(TextureDesc{});
        texture_.width = 256;
        texture_.height = 128;
    }
    void TearDown() override {
        // The renderer is released before the texture manager it was initialised with.
        sprites_.release();
        textures_.releaseAll();
    }

    CRecordingRenderDevice device_;
    CTextureManager textures_;
    CShader effect_{"render_cartoon", kData + "shaders/"};
    CSpriteRenderer sprites_;
    TTexture texture_;
};

TEST_F(SpriteRendererTest, SpritesOutsideTheRecordingBracketAreDropped) {
    // Outside the recording bracket an add is ignored, so only the middle one of these three
    // sprites reaches the queue.
    sprites_.addPlainSprite(&texture_, 0.1f, 0.1f, false);
    EXPECT_TRUE(sprites_.getQueue().empty());
    sprites_.beginRecording();
    sprites_.addPlainSprite(&texture_, 0.1f, 0.1f, false);
    sprites_.endRecording();
    sprites_.addPlainSprite(&texture_, 0.2f, 0.2f, false);
    EXPECT_EQ(sprites_.getQueue().size(), 1u);
}

TEST_F(SpriteRendererTest, RecordsAreInClipSpace) {
    struct Row {
        const char* fault;
        float x, y, w, h, alphaTop;
        bool centred;
        float clipX, clipY, clipW, clipH, centreX, centreY, storedAlphaTop;
    };
    // Clip x is 2x - 1, clip y is 1 - 2y, the width doubles and the height doubles with its sign
    // flipped. In the first row the centred sprite first moves back by half its size to (0.25,
    // 0.25), which gives clip (-0.5, 0.5), size (1, -1) and centre (0, 0). In the second row, (0,
    // 0) at 0.25 x 0.5 gives clip (-1, 1), size (0.5, -1) and centre (-1 + 0.25, 1 - 0.5) =
    // (-0.75, 0.5). The last two rows show alphaTop clamped into 0 to 1.
    const Row kRows[] = {
        {"centred sprite not moved by half its size", 0.5f, 0.5f, 0.5f, 0.5f, 0.3f, true, -0.5f,
         0.5f, 1.0f, -1.0f, 0.0f, 0.0f, 0.3f},
        {"top-left sprite flipped vertically", 0.0f, 0.0f, 0.25f, 0.5f, 0.0f, false, -1.0f, 1.0f,
         0.5f, -1.0f, -0.75f, 0.5f, 0.0f},
        {"alpha top above 1 not clamped", 0.0f, 0.0f, 1.0f, 1.0f, 1.7f, false, -1.0f, 1.0f, 2.0f,
         -2.0f, 0.0f, 0.0f, 1.0f},
        {"alpha top below 0 not clamped", 0.0f, 0.0f, 1.0f, 1.0f, -0.2f, false, -1.0f, 1.0f, 2.0f,
         -2.0f, 0.0f, 0.0f, 0.0f},
    };
    // Each tint byte is divided by 255: 255 gives r 1.0, 51 gives b 0.2 and 102 gives a 0.4.
    const std::uint8_t tint[4] = {255, 0, 51, 102};
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        // reset empties the queue, so each row finds its sprite at index 0.
        sprites_.reset();
        sprites_.beginRecording();
        sprites_.addSprite(&texture_, nullptr, tint, r.x, r.y, r.w, r.h, 0.25f, r.alphaTop,
                           r.centred);
        sprites_.endRecording();
        ASSERT_EQ(sprites_.getQueue().size(), 1u);
        const TSpriteRecord& s = sprites_.getQueue()[0];
        EXPECT_FLOAT_EQ(s.x, r.clipX);
        EXPECT_FLOAT_EQ(s.y, r.clipY);
        EXPECT_FLOAT_EQ(s.w, r.clipW);
        EXPECT_FLOAT_EQ(s.h, r.clipH);
        // The stored height is the positive clip height, the opposite sign of h.
        EXPECT_FLOAT_EQ(s.height, -r.clipH);
        EXPECT_FLOAT_EQ(s.centreX, r.centreX);
        EXPECT_FLOAT_EQ(s.centreY, r.centreY);
        EXPECT_FLOAT_EQ(s.alphaTop, r.storedAlphaTop);
        EXPECT_FLOAT_EQ(s.angle, 0.25f);
        EXPECT_FLOAT_EQ(s.r, 1.0f);
        EXPECT_FLOAT_EQ(s.b, 0.2f);
        EXPECT_FLOAT_EQ(s.a, 0.4f);
    }
}

TEST_F(SpriteRendererTest, TextureSpritesTakeTheTexturePixelSizeAndTheDefaultMask) {
    sprites_.beginRecording();
    sprites_.addTintedSprite(&texture_, kWhite, 0.0f, 0.0f, false);
    sprites_.endRecording();
    ASSERT_EQ(sprites_.getQueue().size(), 1u);
    const TSpriteRecord& s = sprites_.getQueue()[0];
    // A tinted sprite takes its size from the texture's pixels, 2 * 256 / 1024 = 0.5 wide and 2 *
    // 128 / 768 high; with no mask given, it gets the default mask and alphaTop 0.
    EXPECT_FLOAT_EQ(s.width, 2.0f * 0.25f);
    EXPECT_FLOAT_EQ(s.height, 2.0f * 128.0f / 768.0f);
    ASSERT_NE(sprites_.getDefaultMask(), nullptr);
    EXPECT_EQ(s.mask, sprites_.getDefaultMask());
    EXPECT_FLOAT_EQ(s.alphaTop, 0.0f);
}

TEST_F(SpriteRendererTest, DrawWaitsForTheEndOfRecordingAndDrawsEachSpriteInOrder) {
    sprites_.beginRecording();
    sprites_.addPlainSprite(&texture_, 0.0f, 0.0f, false);
    sprites_.addPlainSprite(nullptr, 0.0f, 0.0f, false);  // a texture that failed to load
    TTexture released = texture_;
    released.handle = TextureHandle{};
    sprites_.addPlainSprite(&released, 0.0f, 0.0f, false);
    sprites_.addPlainSprite(&texture_, 0.5f, 0.5f, true);
    // Dropping the calls made while recording leaves only the calls that draw makes to be counted.
    device_.clearCalls();
    sprites_.draw();
    // While recording is still open, draw issues nothing and keeps all four sprites queued.
    EXPECT_EQ(device_.count("draw"), 0);
    EXPECT_EQ(sprites_.getQueue().size(), 4u);

    sprites_.endRecording();
    sprites_.draw();
    // The null texture and the texture whose handle is empty are skipped, so the first and fourth
    // sprites are the only ones drawn.
    EXPECT_EQ(device_.count("draw"), 2);
    EXPECT_TRUE(effect_.isTechniqueBegun());  // the caller ends it
    effect_.endTechnique();

    // After reset the queue is empty and draw issues no draw call.
    sprites_.reset();
    device_.clearCalls();
    sprites_.draw();
    EXPECT_EQ(device_.count("draw"), 0);
}

TEST_F(SpriteRendererTest, UnusableMaskFallsBackToTheDefaultMask) {
    // The mask copies texture_'s sizes but gets a handle of its own, so its upload differs from
    // the default mask's; released is the same record with an empty handle.
    TTexture mask = texture_;
    mask.handle = device_.createTexture(TextureDesc{});
    TTexture released = mask;
    released.handle = TextureHandle{};
    sprites_.beginRecording();
    // Three sprites in turn: one with no mask, one with a usable mask and one whose mask has no
    // handle.
    sprites_.addTextureSprite(&texture_, nullptr, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, false);
    sprites_.addTextureSprite(&texture_, &mask, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, false);
    sprites_.addTextureSprite(&texture_, &released, kWhite, 0.0f, 0.0f, 0.0f, 0.0f, false);
    sprites_.endRecording();
    device_.clearCalls();
    sprites_.draw();
    effect_.endTechnique();
    std::vector<std::string> masks;
    for (const RecordedDeviceCall& call : device_.calls()) {
        // rfind starting at position 0 only matches at the start, so this keeps the MaskTexture
        // uploads by prefix.
        if (call.name == "setUniformTexture" && call.args.rfind("MaskTexture ", 0) == 0) {
            masks.push_back(call.args);
        }
    }
    // The pass's own upload, then one per sprite.
    ASSERT_EQ(masks.size(), 4u);
    // masks[1] belongs to the sprite with no mask, which uses the default; the usable mask uploads
    // something else, and the released mask falls back to the same upload as masks[1].
    EXPECT_NE(masks[2], masks[1]);
    EXPECT_EQ(masks[3], masks[1]);
}

// Drawn for real: a texture shows the right way up, tinted, where it was
// placed, and blends by its alpha.
TEST(SpriteRendererGLTest, SpriteShowsUprightTintedAndBlended) {
    renderfixtures::HeadlessGL gl;
    // The context is 64 x 32 and the renderer is initialised with the same size, so screen
    // fractions land on whole pixels.
    ASSERT_TRUE(gl.open(64, 32));
    CGLRenderDevice& device = gl.device();
    CTextureManager textures;
    textures.setDevice(&device);
    textures.setFolder(kDataTextures);
    CShader effect("render_cartoon", kData + "shaders/");
    ASSERT_TRUE(effect.load(device, kData + "nivel_0/"));
    CSpriteRenderer sprites;
    ASSERT_TRUE(sprites.init(device, &effect, textures, 64, 32));

    // Top row white, bottom row half-transparent white.
    TextureDesc desc;
    desc.width = 1;
    desc.height = 2;
    TTexture texture;
    texture.handle = device.createTexture(desc);
    texture.width = 1;
    texture.height = 2;
    // RGBA rows: row 0 is opaque white, row 1 is white with alpha 128.
    const std::uint8_t pixels[8] = {255, 255, 255, 255, 255, 255, 255, 128};
    ASSERT_TRUE(device.uploadTexture(texture.handle, 0, 0, pixels, sizeof pixels));
    // Point sampling with clamping keeps each half of the sprite on one texel, so the top and
    // bottom checks read unblended texels.
    device.setTextureSampling(texture.handle, TextureFilter::Point, TextureAddress::Clamp);

    const std::uint8_t green[4] = {0, 255, 0, 255};
    sprites.beginRecording();
    // At x 0.5 and y 0 with size 0.5 x 1, the sprite covers columns 32 to 63 over the full height,
    // and the green tint turns its white texels green.
    sprites.addSprite(&texture, nullptr, green, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, false);
    sprites.endRecording();
    ASSERT_TRUE(device.beginScene());
    device.clear(kClearTarget | kClearDepth, 0xFF0000FF, 1.0f, 0);
    sprites.draw();
    // draw leaves the technique begun, so it is ended here before endScene.
    effect.endTechnique();
    device.endScene();

    std::vector<std::uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, rgba, w, h));
    // at returns the four RGBA bytes of pixel (x, y), with rows counted from the top, as the
    // top-of-sprite check at y 4 relies on.
    auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
    EXPECT_EQ(at(16, 4)[2], 255);  // left half: the clear colour, blue
    EXPECT_EQ(at(16, 4)[1], 0);
    EXPECT_EQ(at(48, 4)[1], 255);  // top of the sprite: opaque green
    EXPECT_EQ(at(48, 4)[2], 0);
    // Alpha 128 of 255 gives green 255 * 128 / 255 = 128 and blue 255 * 127 / 255 = 127, allowed 2
    // either way for rounding.
    EXPECT_NEAR(at(48, 28)[1], 128, 2);  // bottom: half green over blue
    EXPECT_NEAR(at(48, 28)[2], 127, 2);

    sprites.release();
    textures.releaseAll();
    effect.releaseParams();
    device.destroyTexture(texture.handle);
    device.release();
}

// Drawn for real on a 64 x 32 screen, compared pixel by pixel: where a
// sprite lands, how it turns and what its mask hides.
TEST(SpriteRendererGLTest, PlacementRotationAndMaskThresholdArePixelExact) {
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(64, 32));
    CGLRenderDevice& device = gl.device();
    CTextureManager textures;
    textures.setDevice(&device);
    textures.setFolder(kDataTextures);
    CShader effect("render_cartoon", kData + "shaders/");
    ASSERT_TRUE(effect.load(device, kData + "nivel_0/"));
    CSpriteRenderer sprites;
    ASSERT_TRUE(sprites.init(device, &effect, textures, 64, 32));

    // The helper creates, fills and sets the sampling of a texture straight on the device, with
    // point sampling and clamping unless told otherwise; a failed upload is reported with EXPECT,
    // so the remaining rows still run.
    auto makeTexture = [&](int w, int h, const std::vector<std::uint8_t>& rgba,
                           TextureFilter filter = TextureFilter::Point,
                           TextureAddress address = TextureAddress::Clamp) {
        TextureDesc desc;
        desc.width = w;
        desc.height = h;
        TTexture t;
        t.handle = device.createTexture(desc);
        t.width = w;
        t.height = h;
        EXPECT_TRUE(device.uploadTexture(t.handle, 0, 0, rgba.data(), rgba.size()));
        device.setTextureSampling(t.handle, filter, address);
        return t;
    };
    const TTexture white = makeTexture(1, 1, {255, 255, 255, 255});
    // Left texel red, right texel green.
    const TTexture redGreen = makeTexture(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    // Red on its left edge, green elsewhere, sampled as the game's textures
    // are: filtered and wrapped.
    const TTexture redEdge =
        makeTexture(4, 1, {255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255},
                    TextureFilter::Linear, TextureAddress::Wrap);
    // Mask values 0, 0, 255, 255 from left to right.
    const TTexture mask =
        makeTexture(4, 1, {0, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255});

    // kAny marks pixels that a row leaves unchecked; the other values index kColours below, so
    // their order must match that table.
    enum Colour { kClear, kWhite, kRed, kGreen, kAny };
    struct Row {
        const char* fault;
        const TTexture* texture;
        const TTexture* mask;
        float x, y, w, h, angle, alphaTop;
        Colour (*expected)(int x, int y);
    };
    // In the two mask rows alphaTop acts as a threshold. At 0.5 the left half, with mask 0, shows
    // white while the right half, with mask 255, is hidden and keeps the clear colour. At 1.0
    // every texel shows.
    const Row kRows[] = {
        {"a centred half-size sprite misses the middle pixels by a pixel", &white, nullptr, 0.5f,
         0.5f, 0.5f, 0.5f, 0.0f, 0.0f,
         [](int x, int y) { return x >= 16 && x < 48 && y >= 8 && y < 24 ? kWhite : kClear; }},
        // 16 x 4 pixels, turned a quarter counterclockwise on screen: 4 x 16
        // pixels, its right half (green) on top. Forgetting the aspect
        // gives another size, turning the other way puts red on top.
        {"a turned sprite loses the aspect or turns clockwise", &redGreen, nullptr, 0.5f, 0.5f,
         0.25f, 0.125f, 1.5707964f, 0.0f,
         [](int x, int y) {
             // A sprite of 0.25 * 64 = 16 by 0.125 * 32 = 4 pixels, turned about the centre (32,
             // 16), covers columns 30 to 33 and rows 8 to 23, with green in rows 8 to 15.
             if (x < 30 || x >= 34 || y < 8 || y >= 24) {
                 return kClear;
             }
             return y < 16 ? kGreen : kRed;
         }},
        // 32 x 16 pixels: each edge column shows its own texel, not the far
        // edge's, which wrapped filtering would blend in (a seam where the
        // halves of a menu panel meet).
        {"a sprite's edge takes the far edge's texels", &redEdge, nullptr, 0.5f, 0.5f, 0.5f, 0.5f,
         0.0f, 0.0f,
         [](int x, int y) {
             // A centred half-size sprite covers columns 16 to 47 and rows 8 to 23; only the two
             // edge columns are checked, and the filtered middle is kAny.
             if (x < 16 || x >= 48 || y < 8 || y >= 24) {
                 return kClear;
             }
             return x == 16 ? kRed : x == 47 ? kGreen : kAny;
         }},
        {"texels whose mask lies above the threshold still show", &white, &mask, 0.5f, 0.5f, 1.0f,
         1.0f, 0.0f, 0.5f, [](int x, int) { return x < 32 ? kWhite : kClear; }},
        {"a full threshold still hides the white mask texels", &white, &mask, 0.5f, 0.5f, 1.0f,
         1.0f, 0.0f, 1.0f, [](int, int) { return kWhite; }},
    };
    // A white tint lets each check compare the texture's own colours.
    const std::uint8_t tint[4] = {255, 255, 255, 255};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        sprites.beginRecording();
        sprites.addSprite(row.texture, row.mask, tint, row.x, row.y, row.w, row.h, row.angle,
                          row.alphaTop, true);
        sprites.endRecording();
        ASSERT_TRUE(device.beginScene());
        device.clear(kClearTarget | kClearDepth, 0xFF0000FF, 1.0f, 0);
        sprites.draw();
        effect.endTechnique();
        device.endScene();
        // reset after each frame, so that the next row's queue holds only its own sprite.
        sprites.reset();

        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, rgba, w, h));
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The table is indexed by Colour, with kClear as the blue clear colour.
                static const std::uint8_t kColours[4][3] = {
                    {0, 0, 255}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}};
                const Colour expected = row.expected(x, y);
                if (expected == kAny) {
                    continue;
                }
                const std::uint8_t* want = kColours[expected];
                const std::uint8_t* got = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
                if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
                    // Only the first four wrong pixels are reported, while wrong counts every
                    // mismatch and is checked after the loop.
                    if (wrong++ < 4) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(got[0])
                                      << " " << int(got[1]) << " " << int(got[2]);
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    sprites.release();
    textures.releaseAll();
    effect.releaseParams();
    // These four textures were made on the device rather than through the manager, so each is
    // destroyed here before the device is released.
    for (const TTexture* t : {&white, &redGreen, &redEdge, &mask}) {
        device.destroyTexture(t->handle);
    }
    device.release();
}


// A world point behind the camera projects mirrored onto the screen; it is
// out of view and must give no sprite.
TEST_F(SpriteRendererTest, WorldSpritesBehindThePerspectiveCameraAreDropped) {
    CCamera camera;
    // Both cameras sit at the origin looking along +z: z 10 lies in front, z -10 behind and z 0 in
    // the eye's plane. Only the perspective camera drops the point behind it.
    camera.setProjection(kPi / 4.0f, 4.0f / 3.0f, 0.1f, 2000.0f);
    camera.lookAt(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 10.0f));
    COrthoCamera ortho;
    ortho.setProjection(20.0f, 20.0f, 1.0f, 50.0f);
    ortho.lookAt(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 10.0f));
    const struct {
        const char* fault;
        const ICamera* camera;
        Vec3 point;
        bool queued;
    } rows[] = {
        {"a point in front was dropped", &camera, Vec3(1.0f, 0.5f, 10.0f), true},
        {"a point behind was mirrored onto the screen", &camera, Vec3(1.0f, 0.5f, -10.0f), false},
        {"a point level with the eye has no screen place", &camera, Vec3(3.0f, 0.0f, 0.0f), false},
        {"an orthographic camera has no behind", &ortho, Vec3(1.0f, 0.5f, -10.0f), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        // reset before each row, so the queue size reflects that row alone.
        sprites_.reset();
        sprites_.beginRecording();
        sprites_.addWorldSprite(*row.camera, row.point, &texture_, 0.0f, true);
        sprites_.endRecording();
        EXPECT_EQ(sprites_.getQueue().size(), row.queued ? 1u : 0u);
    }
}

}  // namespace
