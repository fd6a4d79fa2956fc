/*
 * Tests of the fading that CGuiElement runs and of IMenuAbstract's layout choice and texture
 * sizing, through a probe menu that exposes the protected helpers. Each fade steps by a fixed
 * factor on every update whatever the time step, so each kind of element has a fixed update count.
 * The probe's two counters show which display-class layout init chose.
 */
#include "frontend/GuiElement.h"
#include "frontend/IMenuAbstract.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

namespace {

class CProbe : public IMenuAbstract {
public:
    void update(float dt) override { updateFade(dt); }
    void render() override {}
    void init(const TFrontendContext& context) override {
        context_ = &context;
        // context_ is set before layout because the layout choice follows the display class of the
        // context's configuration.
        layout();
    }
    void layoutLowRes() override { ++low; }
    void layoutHighRes() override { ++high; }
    void reset() override {}
    TTextureSize size(const TTexture* t) const { return sizeOf(t); }

    int low = 0;
    int high = 0;
};

struct FadeCase {
    const char* name;
    float factor;
    int updates;
};
// Each factor is paired with the exact number of updates its fade takes, the last landing on the
// end values. A factor nearer 1 makes a longer fade, as 0.975 takes 182 updates against 35 for
// 0.875.
const FadeCase kFades[] = {
    {"default elements", 0.875f, 35},
    {"instructions and options", 0.87f, 34},
    {"main page leaving for a new game", 0.85f, 29},
    {"tutorial", 0.8f, 21},
    {"exit and pause dialogs", 0.75f, 17},
    {"main page during the intro", 0.975f, 182},
};

// A fade lasts a fixed number of updates; the last one lands exactly on the
// end values, with the visible flag and the colour's alpha byte in step.
TEST(GuiElementTest, FadesEndOnTheirUpdateWithExactEndValues) {
    for (const FadeCase& c : kFades) {
        SCOPED_TRACE(c.name);
        CProbe in;
        in.fadeFactor = c.factor;
        in.fadeState = CGuiElement::kFadingIn;
        // Updates 1 to updates − 1 must leave the fade running and the element visible; only the
        // next one may finish it.
        for (int i = 1; i < c.updates; ++i) {
            in.update(1.0f / 60.0f);
            ASSERT_EQ(in.fadeState, CGuiElement::kFadingIn) << "update " << i;
            EXPECT_TRUE(in.visible);
        }
        in.update(1.0f / 60.0f);
        EXPECT_EQ(in.fadeState, CGuiElement::kShown);
        EXPECT_EQ(in.alpha, 1.0f);
        EXPECT_EQ(in.colour >> 24, 255u);

        CProbe out;
        out.fadeFactor = c.factor;
        out.alpha = 1.0f;
        out.fadeState = CGuiElement::kFadingOut;
        for (int i = 1; i < c.updates; ++i) {
            out.update(1.0f / 60.0f);
            ASSERT_EQ(out.fadeState, CGuiElement::kFadingOut) << "update " << i;
            EXPECT_TRUE(out.visible);
        }
        out.update(1.0f / 60.0f);
        EXPECT_EQ(out.fadeState, CGuiElement::kHidden);
        EXPECT_EQ(out.alpha, 0.0f);
        EXPECT_EQ(out.colour >> 24, 0u);
        EXPECT_FALSE(out.visible);
    }
}

// The step is per update, never per second: a long frame advances it once
// and two updates in a frame advance it twice.
TEST(GuiElementTest, FadeStepIgnoresTheTimeStep) {
    CProbe slow, fast;
    slow.fadeState = fast.fadeState = CGuiElement::kFadingIn;
    // Starting from alpha 0 with the default factor 0.875, one update gives 1 − 0.875 = 0.125,
    // whether the step is 10 s or 0 s.
    slow.update(10.0f);
    fast.update(0.0f);
    EXPECT_EQ(slow.alpha, fast.alpha);
    EXPECT_FLOAT_EQ(slow.alpha, 0.125f);
    fast.update(0.0f);
    EXPECT_GT(fast.alpha, slow.alpha);
}

TEST(GuiElementTest, HiddenAndShownElementsKeepTheirValues) {
    CProbe hidden;
    // A hidden element's update must leave colour untouched, even though its top byte 0x12
    // disagrees with alpha 0.
    hidden.colour = 0x12345678u;
    hidden.update(0.1f);
    EXPECT_EQ(hidden.alpha, 0.0f);
    EXPECT_EQ(hidden.colour, 0x12345678u);
    EXPECT_FALSE(hidden.visible);

    CProbe shown;
    shown.fadeState = CGuiElement::kShown;
    shown.alpha = 1.0f;
    shown.update(0.1f);
    EXPECT_EQ(shown.alpha, 1.0f);
    EXPECT_TRUE(shown.visible);

    // Turning round mid-fade goes on from the alpha reached.
    CProbe turn;
    turn.fadeState = CGuiElement::kFadingIn;
    for (int i = 0; i < 5; ++i) {
        turn.update(0.0f);
    }
    const float reached = turn.alpha;
    turn.fadeState = CGuiElement::kFadingOut;
    // A fade-out update multiplies alpha by the factor, 0.875 by default, starting from whatever
    // the fade-in had reached.
    turn.update(0.0f);
    EXPECT_FLOAT_EQ(turn.alpha, reached * 0.875f);
}

// Only the layout of the configured display class runs.
TEST(GuiElementTest, LayoutFollowsTheDisplayClass) {
    const struct {
        int width, height;
        int low, high;
    } cases[] = {{1024, 768, 1, 0}, {1366, 768, 1, 0}, {1400, 1050, 0, 1}, {1920, 1200, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CFrontendFixture f(c.width, c.height, false);
        CProbe probe;
        probe.init(f.context);
        EXPECT_EQ(probe.low, c.low);
        EXPECT_EQ(probe.high, c.high);
    }
}

TEST(GuiElementTest, TextureSizeIsAFractionOfTheConfiguredScreen) {
    CFrontendFixture f(1024, 768);
    CProbe probe;
    probe.init(f.context);
    TTexture wide;
    wide.width = 2048;
    wide.height = 96;
    // On the configured 1024x768 screen, the texture is 2048 / 1024 = 2.0 screens wide and 96 /
    // 768 = 0.125 high, while width keeps the pixel count.
    const TTextureSize s = probe.size(&wide);
    EXPECT_FLOAT_EQ(s.w, 2.0f);  // nothing clamps it
    EXPECT_FLOAT_EQ(s.h, 0.125f);
    EXPECT_EQ(s.width, 2048);
    // A null texture gives a size of zero in both its fraction and its pixel fields.
    const TTextureSize none = probe.size(nullptr);
    EXPECT_EQ(none.w, 0.0f);
    EXPECT_EQ(none.width, 0);
}

}  // namespace
