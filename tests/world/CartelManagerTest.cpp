/*
 * Tests the on-screen sign manager and the free function that builds a shown sign from its
 * definition. The fixture creates a recording render device, a texture manager and a sprite
 * renderer at 1024 x 768, then hands them to the manager with tint callbacks that append to
 * tints_. It then loads four signs from inline XML. Each test shows signs by name and steps
 * update(). It then checks three things: the shown list, the sprites queued that step and the
 * recorded tint calls. The last two tests call buildCartel directly, checking placement letters
 * and sizing against a 64 x 64 texture.
 */
#include "base/Log.h"
#include "platform/RecordingRenderDevice.h"
#include "render/SpriteRenderer.h"
#include "render/TextureManager.h"
#include "world/CartelManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// DROVANTA_SOURCE_DIR must be defined by the build, so the texture folder resolves against the
// source tree whatever the working directory.
const std::string kTextures = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";

// Two signs with one image each, and the two fades: white to black and back.
const char* const kSigns = R"(<carteles>
<cartel name="aviso">
  <imagen tex="hobbelin_mask.dds"><posicion xy="0.1 0.2"/><dimension size="0.3 0.1"/></imagen>
</cartel>
<cartel name="otro">
  <imagen tex="hobbelin_mask.dds"/>
</cartel>
<cartel name="fundido_negro"><tinte color="0 0 0" color_i="255 255 255"/></cartel>
<cartel name="quitar_tinte"><tinte color="255 255 255" color_i="0 0 0"/></cartel>
</carteles>)";

// One call to the tint services. A reset is stored as 255 255 255 with reset set, so resets() can
// count them apart from set calls.
struct TintCall {
    bool reset = false;
    int r = 0, g = 0, b = 0;
};

class CartelManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device_.create(DeviceDesc{}));
        textures_.setDevice(&device_);
        textures_.setFolder(kTextures);
        sprites_.init(device_, nullptr, textures_, 1024, 768);
        CCartelManager::Services services;
        services.textures = &textures_;
        services.sprites = &sprites_;
        // Captures this, so the manager must not call it after the fixture is gone; tints_
        // outlives manager_ only because members are destroyed in reverse order.
        services.setTint = [this](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            tints_.push_back({false, r, g, b});
        };
        services.resetTint = [this] { tints_.push_back({true, 255, 255, 255}); };
        services.screenWidth = 1024;
        services.screenHeight = 768;
        // Services must be set before loadText so the loaded templates can resolve their textures
        // through textures_.
        manager_.setServices(services);
        ASSERT_TRUE(manager_.loadText(kSigns, "carteles.xml"));
    }
    void TearDown() override {
        sprites_.release();
        textures_.releaseAll();
    }
    // Advances in steps of 0.25 s (exact in binary), emptying the sprite
    // queue before each step as the frame does.
    void run(float seconds) {
        // Runs ceil(seconds / 0.25) steps: run(1.75) is 7 steps, run(0.25) is one, run(0) is none.
        // Each step's queue then holds only that step's sprites.
        for (float t = 0.0f; t < seconds; t += 0.25f) {
            sprites_.reset();
            manager_.update(0.25f);
        }
    }
    int resets() const {
        int n = 0;
        for (const TintCall& c : tints_) {
            n += c.reset;
        }
        return n;
    }

    CRecordingRenderDevice device_;
    CTextureManager textures_;
    CSpriteRenderer sprites_;
    CCartelManager manager_;
    std::vector<TintCall> tints_;
};

// The four show calls: with or without a stay time, and with or without a tint time (the Out
// forms).
enum class Show { kStayOut, kHoldOut, kStay, kHold };

struct TimingRow {
    const char* fault;
    Show show;
    float fadeIn, stay, tintTime;
    float elapsed;
    bool shown;
    // Expected alpha is time since show over fade-in, capped at 1. For example, 0.25 s into a 0.5
    // s fade-in gives 0.5.
    float alpha;  // checked while shown
};

const TimingRow kTimings[] = {
    {"alpha is not time over fade-in", Show::kStay, 0.5f, 2.0f, 0.0f, 0.25f, true, 0.5f},
    {"alpha passes 1 after the fade-in", Show::kStay, 0.5f, 2.0f, 0.0f, 1.0f, true, 1.0f},
    {"sign leaves before its stay is over", Show::kStay, 0.5f, 2.0f, 0.0f, 1.75f, true, 1.0f},
    {"sign outlives its stay", Show::kStay, 0.5f, 2.0f, 0.0f, 2.0f, false, 0.0f},
    {"stay-out sign outlives its stay", Show::kStayOut, 0.25f, 1.0f, 0.5f, 1.0f, false, 0.0f},
    {"held sign leaves on its template's stay", Show::kHold, 0.5f, 0.0f, 0.0f, 10.0f, true, 1.0f},
    {"hold-out sign leaves before it is hidden", Show::kHoldOut, 0.25f, 0.0f, 1.0f, 10.0f, true,
     1.0f},
    {"fade-in 0 gives no alpha (0 / 0)", Show::kStay, 0.0f, 1.0f, 0.0f, 0.25f, true, 1.0f},
    {"negative fade-in gives a negative alpha", Show::kHold, -1.0f, 0.0f, 0.0f, 0.25f, true, 1.0f},
};

TEST_F(CartelManagerTest, TimingsOfTheFourShowOperations) {
    for (const TimingRow& row : kTimings) {
        SCOPED_TRACE(row.fault);
        // Each row starts from an empty shown list; earlier rows' tint calls stay in tints_ but
        // are not checked here.
        manager_.clear();
        switch (row.show) {
            case Show::kStayOut:
                manager_.showCartelInStayOut("aviso", row.fadeIn, row.stay, row.tintTime);
                break;
            case Show::kHoldOut:
                manager_.showCartelInHoldOut("aviso", row.fadeIn, row.tintTime);
                break;
            case Show::kStay:
                manager_.showCartelInStay("aviso", row.fadeIn, row.stay);
                break;
            case Show::kHold:
                manager_.showCartelInHold("aviso", row.fadeIn);
                break;
        }
        run(row.elapsed);
        // A Stay row with stay 2.0 is removed on the step that reaches 2.0, but survives at 1.75
        // (seven steps).
        ASSERT_EQ(manager_.getShown().size(), row.shown ? 1u : 0u);
        if (row.shown) {
            EXPECT_FLOAT_EQ(manager_.getShown()[0].alpha, row.alpha);
            // What the frame shows: the image, at that alpha.
            ASSERT_EQ(sprites_.getQueue().size(), 1u);
            EXPECT_FLOAT_EQ(sprites_.getQueue()[0].alphaTop, row.alpha);
        } else {
            // The step that removes the sign still drew it one last time
            // at full alpha: images do not fade out.
            ASSERT_EQ(sprites_.getQueue().size(), 1u);
            // aviso has one image, so the final draw queues exactly one sprite.
            EXPECT_FLOAT_EQ(sprites_.getQueue()[0].alphaTop, 1.0f);
        }
    }
}

TEST_F(CartelManagerTest, ImageIsQueuedWhereTheDefinitionPlacesIt) {
    manager_.showCartelInHold("aviso", 1.0f);
    run(0.25f);
    ASSERT_EQ(sprites_.getQueue().size(), 1u);
    const TSpriteRecord& s = sprites_.getQueue()[0];
    // Clip space: top-left (0.1, 0.2), size 0.3 x 0.1 of the screen.
    EXPECT_FLOAT_EQ(s.x, 2.0f * 0.1f - 1.0f);
    EXPECT_FLOAT_EQ(s.y, 1.0f - 2.0f * 0.2f);
    EXPECT_FLOAT_EQ(s.width, 0.6f);
    EXPECT_FLOAT_EQ(s.height, 0.2f);
    EXPECT_NE(s.texture, nullptr);
    // The definition's texture is used as the mask; the colour texture only has to be non-null.
    EXPECT_EQ(s.mask, textures_.getTexture("hobbelin_mask.dds"));
    // All four colour factors are 1, so the product is exactly 1.
    EXPECT_FLOAT_EQ(s.r * s.g * s.b * s.a, 1.0f);
}

// The tint goes from the initial to the final colour over the tint time and
// holds the final one; each part of the blend is truncated.
TEST_F(CartelManagerTest, HoldOutBlendsTheTintAndHoldsItUntilHidden) {
    // fundido_negro blends from 255 255 255 to 0 0 0 over 1 s. After 0.25 s, 255 - 255 * 0.25 =
    // 191.25, truncated to 191. After 0.5 s the value is 127.5, truncated to 127. From 1 s on it
    // is 0.
    manager_.showCartelInHoldOut("fundido_negro", 0.1f, 1.0f);
    struct Step {
        float elapsed;  // since the previous row
        int value;      // all three bytes
    } const kSteps[] = {{0.25f, 191}, {0.25f, 127}, {0.5f, 0}, {2.0f, 0}};
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.value);
        run(step.elapsed);
        ASSERT_FALSE(tints_.empty());
        const TintCall& last = tints_.back();
        EXPECT_FALSE(last.reset);
        EXPECT_EQ(last.r, step.value);
        EXPECT_EQ(last.g, step.value);
        EXPECT_EQ(last.b, step.value);
    }
    // No reset while the sign is held, even long after the blend has ended.
    EXPECT_EQ(resets(), 0);
    manager_.hideCartel("fundido_negro");
    EXPECT_TRUE(manager_.getShown().empty());
    ASSERT_FALSE(tints_.empty());
    // Hiding the tinting sign resets the tint at once, without waiting for an update.
    EXPECT_TRUE(tints_.back().reset);
}

// A blend shown after the frame's sign update (the continue, in the HUD's
// update) is drawn that frame: from its first colour, not from the tint of
// the sign before it, which clear() leaves in place. The signs that do not
// tint leave it alone.
TEST_F(CartelManagerTest, ATintBlendStartsFromItsFirstColourInTheFrameItIsShown) {
    struct Row {
        const char* fault;
        // showCartelInHoldOut (fadeIn, tintTime) and showCartelInStay (fadeIn, stay) share this
        // signature. Each row therefore passes 0.1 and 0.15 to whichever it names.
        void (CCartelManager::*show)(const std::string&, float, float);
        const char* sign;
        int first;  // -1: the tint is not touched
    } const kRows[] = {
        {"the continue's lift shows the red it follows", &CCartelManager::showCartelInHoldOut,
         "quitar_tinte", 0},
        {"a fade to black starts from the tint before it", &CCartelManager::showCartelInHoldOut,
         "fundido_negro", 255},
        {"a sign that does not tint sets one", &CCartelManager::showCartelInStay, "quitar_tinte",
         -1},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // clear() drops shown signs but not the tint. Clearing tints_ here makes the show's own
        // call the only one recorded.
        manager_.clear();
        tints_.clear();
        (manager_.*row.show)(row.sign, 0.1f, 0.15f);
        if (row.first < 0) {
            EXPECT_TRUE(tints_.empty());
            continue;
        }
        ASSERT_EQ(tints_.size(), 1u) << "not set at the show";
        EXPECT_EQ(tints_[0].r, row.first);
        EXPECT_EQ(tints_[0].b, row.first);
        // The next update goes on from there, one step along the blend.
        manager_.update(0.05f);
        // One update of 0.05 s is a third of the 0.15 s tint time. The fade to black lands on 170;
        // the lift lands on 84 after truncation.
        EXPECT_EQ(tints_.back().r, row.first == 0 ? 84 : 170);  // truncated thirds
    }
    // In and out: the stay-out show blends too.
    tints_.clear();
    manager_.showCartelInStayOut("quitar_tinte", 0.1f, 1.0f, 0.5f);
    ASSERT_EQ(tints_.size(), 1u);
    // The stay-out show also sets the starting colour at once: 0 is quitar_tinte's first colour.
    EXPECT_EQ(tints_[0].g, 0);
}

TEST_F(CartelManagerTest, ZeroTintTimeGoesStraightToTheFinalColour) {
    manager_.showCartelInHoldOut("quitar_tinte", 0.1f, 0.0f);
    // A zero-length step with a zero tint time: every call, including the one made at the show,
    // must already carry the final 255.
    manager_.update(0.0f);
    // From the show itself on: no frame starts from the black.
    ASSERT_FALSE(tints_.empty());
    for (const auto& tint : tints_) {
        EXPECT_EQ(tint.r, 255);
    }
}

TEST_F(CartelManagerTest, SignsShownWithoutOutLeaveTheTintAloneButResetItWhenTheyGo) {
    // Shown without a tint time, so the sign's tint is not applied while it is up.
    manager_.showCartelInStay("fundido_negro", 0.5f, 2.0f);
    run(1.75f);
    EXPECT_TRUE(tints_.empty());
    // The eighth step reaches the 2 s stay. Removing the sign then issues exactly one reset.
    run(0.25f);
    EXPECT_TRUE(manager_.getShown().empty());
    ASSERT_EQ(tints_.size(), 1u);
    EXPECT_TRUE(tints_[0].reset);
}

TEST_F(CartelManagerTest, ClearKeepsTheLastTint) {
    // A 0.25 s blend is finished within the two steps of run(0.5), ending at black.
    manager_.showCartelInHoldOut("fundido_negro", 0.1f, 0.25f);
    run(0.5f);
    const std::size_t calls = tints_.size();
    manager_.clear();
    run(1.0f);
    EXPECT_TRUE(manager_.getShown().empty());
    // After clear(), updates make no further tint calls and no reset, so the black stays.
    EXPECT_EQ(tints_.size(), calls);
    EXPECT_EQ(tints_.back().r, 0);
}

TEST_F(CartelManagerTest, UnknownNameIsLoggedAndChangesNothing) {
    CLogCapture log;
    manager_.showCartelInHold("no_existe", 0.1f);
    manager_.showCartelInStayOut("no_existe", 0.1f, 1.0f, 1.0f);
    EXPECT_TRUE(log.contains("no_existe", LogLevel::Warning));
    // Two show calls with the same unknown name must produce a single warning.
    EXPECT_EQ(log.count(LogLevel::Warning), 1) << "a script asking every frame floods the log";
    EXPECT_TRUE(manager_.getShown().empty());
    manager_.hideCartel("no_existe");
    // Hiding a defined but unshown sign issues no reset and queues nothing.
    manager_.hideCartel("aviso");  // defined but not shown
    run(0.5f);
    EXPECT_TRUE(tints_.empty());
    EXPECT_TRUE(sprites_.getQueue().empty());
}

// A second show of a name that is fading in adds a second copy with its own
// clock; hiding the name removes the older copy.
TEST_F(CartelManagerTest, ReshowingASignWhileItFadesAddsACopyAndHideTakesTheOlder) {
    // After 0.5 s plus one more step, the first copy is at 0.75 and the second at 0.25. They are
    // queued in show order.
    manager_.showCartelInHold("aviso", 1.0f);
    run(0.5f);
    manager_.showCartelInHold("aviso", 1.0f);
    run(0.25f);
    ASSERT_EQ(manager_.getShown().size(), 2u);
    ASSERT_EQ(sprites_.getQueue().size(), 2u);
    EXPECT_FLOAT_EQ(sprites_.getQueue()[0].alphaTop, 0.75f);
    EXPECT_FLOAT_EQ(sprites_.getQueue()[1].alphaTop, 0.25f);
    manager_.hideCartel("aviso");
    ASSERT_EQ(manager_.getShown().size(), 1u);
    // Only the newer copy remains, its clock at one step.
    EXPECT_FLOAT_EQ(manager_.getShown()[0].time, 0.25f);
}

// The sign after one that leaves must still be updated in the same pass.
TEST_F(CartelManagerTest, SignAfterALeavingOneIsUpdatedInTheSamePass) {
    // With fade-in 0 and stay 0.25, the first aviso leaves on the first step. otro and the second
    // aviso must still advance that step.
    manager_.showCartelInStay("aviso", 0.0f, 0.25f);
    manager_.showCartelInHold("otro", 1.0f);
    manager_.showCartelInHold("aviso", 1.0f);
    run(0.25f);
    ASSERT_EQ(manager_.getShown().size(), 2u);
    for (const TCartel& c : manager_.getShown()) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.time, 0.25f);
    }
    // Three sprites: the leaving sign's last draw plus the two that stay.
    EXPECT_EQ(sprites_.getQueue().size(), 3u);
}

TEST_F(CartelManagerTest, SignUpdateLeavesTheCallersRecordingAsItWas) {
    manager_.showCartelInHold("aviso", 1.0f);
    // Outside any recording, update still queues the sign's sprite.
    manager_.update(0.1f);
    EXPECT_FALSE(sprites_.isRecording());
    EXPECT_EQ(sprites_.getQueue().size(), 1u);
    sprites_.beginRecording();
    // Inside the caller's recording, update must not end it.
    manager_.update(0.1f);
    EXPECT_TRUE(sprites_.isRecording()) << "the caller's sprites after the signs would be lost";
    sprites_.endRecording();
}

TEST_F(CartelManagerTest, ReloadDropsShownSignsAndLaterDefinitionsWin) {
    manager_.showCartelInHold("aviso", 1.0f);
    CCartelManager::Services services;
    // The replacement services carry only a folder, so reload reads from a path that does not
    // exist.
    services.folder = "/nonexistent/";
    manager_.setServices(services);
    CLogCapture log;  // the missing file is reported
    // A failed reload still drops every template and every shown sign. The later show of aviso
    // then finds nothing.
    EXPECT_FALSE(manager_.reload());
    EXPECT_TRUE(manager_.getShown().empty());
    EXPECT_EQ(manager_.templateCount(), 0u);
    manager_.showCartelInHold("aviso", 1.0f);
    EXPECT_TRUE(manager_.getShown().empty());

    // Both definitions share the name a. The later one replaces the earlier, so the tint's first
    // byte is 4.
    EXPECT_TRUE(
        manager_.loadText("<c><cartel name='a'><tinte color='1 2 3'/></cartel>"
                          "<cartel name='a'><tinte color='4 5 6'/></cartel></c>",
                          "x.xml"));
    ASSERT_NE(manager_.findTemplate("a"), nullptr);
    EXPECT_EQ(manager_.findTemplate("a")->tint[0], 4);
}

// ---- Building the templates -------------------------------------------------

TCartelDef oneImage(const TImagenDef& image) {
    // A template named x holding only the given image, for buildCartel.
    TCartelDef def;
    def.name = "x";
    def.images.push_back(image);
    return def;
}

struct PlaceRow {
    const char* fault;
    char letterX, letterY;
    bool centred;
    float x, y;  // expected
};

// Image size is 0.2 x 0.1 and the written position is 0.3, 0.7. C, L/U and R/D place against the
// middle, the near edge or the far edge. When centred is false, the top-left corner is moved so
// the drawn size fits: R D gives 1 - 0.2 = 0.8 and 1 - 0.1 = 0.9. Any other letter keeps the
// written position.
TEST(CartelTemplateTest, LettersPlaceTheImageByItsDrawnSize) {
    const PlaceRow kRows[] = {
        {"centred C C is not the screen centre", 'C', 'C', true, 0.5f, 0.5f},
        {"C C top-left is not half the size off centre", 'C', 'C', false, 0.4f, 0.45f},
        {"L U centred is not half the size in", 'L', 'U', true, 0.1f, 0.05f},
        {"L U corner is not the screen corner", 'L', 'U', false, 0.0f, 0.0f},
        {"R D centred is not half the size in", 'R', 'D', true, 0.9f, 0.95f},
        {"R D corner is not a size in", 'R', 'D', false, 0.8f, 0.9f},
        {"blank letters drop the written position", ' ', ' ', false, 0.3f, 0.7f},
        {"other letters drop the written position", 'Q', 'L', true, 0.3f, 0.7f},
    };
    for (const PlaceRow& row : kRows) {
        SCOPED_TRACE(row.fault);
        TImagenDef image;
        image.x = 0.3f;
        image.y = 0.7f;
        image.letterX = row.letterX;
        image.letterY = row.letterY;
        image.centred = row.centred;
        image.naturalSize = false;
        image.width = 0.2f;
        image.height = 0.1f;
        // No texture manager is passed, so naturalSize is false and the written size stands.
        const TCartel c = buildCartel(oneImage(image), nullptr, 1024, 768);
        ASSERT_EQ(c.images.size(), 1u);
        EXPECT_NEAR(c.images[0].x, row.x, 1e-6f);
        EXPECT_NEAR(c.images[0].y, row.y, 1e-6f);
        EXPECT_FLOAT_EQ(c.images[0].width, 0.2f);
        EXPECT_EQ(c.images[0].centred, row.centred);
    }
}

// hobbelin_mask.dds is 64 x 64 pixels: 0.0625 x 0.0833 of a 1024 x 768 screen.
TEST(CartelTemplateTest, SizingScaleNaturalOrWrittenAndOffsetByTheNaturalSize) {
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    CTextureManager textures;
    textures.setDevice(&device);
    textures.setFolder(kTextures);
    // Natural size as a fraction of the screen: 0.0625 by 64/768.
    const float nw = 64.0f / 1024.0f, nh = 64.0f / 768.0f;
    struct Row {
        const char* fault;
        bool useScale, natural;
        float w, h;
    } const kRows[] = {
        {"scale does not multiply the natural size", true, false, 2.0f * nw, 2.0f * nh},
        {"natural size is not the texture's pixels", false, true, nw, nh},
        {"written size is not used", false, false, 0.5f, 0.25f},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        TImagenDef image;
        image.texture = "hobbelin_mask.dds";
        image.useScale = row.useScale;
        image.naturalSize = row.natural;
        image.scale = 2.0f;
        image.width = 0.5f;
        image.height = 0.25f;
        image.x = 0.1f;
        image.y = 0.2f;
        image.offsetX = 0.5f;  // "50" in the file
        image.offsetY = -1.0f;
        // The offsets are multiplied by the natural size whatever the sizing mode. That moves x by
        // half a texture width and y up by one texture height.
        const TCartel c = buildCartel(oneImage(image), &textures, 1024, 768);
        EXPECT_NE(c.images[0].texture, nullptr);
        EXPECT_FLOAT_EQ(c.images[0].width, row.w);
        EXPECT_FLOAT_EQ(c.images[0].height, row.h);
        EXPECT_FLOAT_EQ(c.images[0].x, 0.1f + 0.5f * nw);
        EXPECT_FLOAT_EQ(c.images[0].y, 0.2f - nh);
    }
    // Releases the textures before the device is destroyed at the end of the test.
    textures.releaseAll();
}

}  // namespace
