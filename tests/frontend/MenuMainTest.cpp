#include "frontend/MenuMain.h"
#include "platform/DDSReader.h"
#include "platform/ImageLoader.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(MenuNewgameTest, SequenceWaitsUntilThePageIsVisible) {
    CFrontendFixture f;
    CMenuNewgame page;
    page.init(f.context);
    for (int i = 0; i < 100; ++i) {
        page.update(kDt);
    }
    EXPECT_EQ(page.step, CMenuNewgame::kCameraMove);
    EXPECT_TRUE(f.services.log.empty());
    page.fadeState = CGuiElement::kFadingIn;
    page.update(kDt);
    EXPECT_EQ(page.step, CMenuNewgame::kFadeToBlack);
    EXPECT_TRUE(f.services.logged("script camara_del_inicio_1"));
}

// The logo's alpha byte never wraps: full on the frame the fade-in ends and
// zero at once when a long frame jumps past the fade-out.
TEST(MenuNewgameTest, LogoAlphaNeverWraps) {
    const struct {
        const char* name;
        int step;
        float timer;
        float dt;
        unsigned alpha;
        bool start;
    } cases[] = {
        {"fade-in ends on a frame past its time", CMenuNewgame::kShowLogo, 1.2f, 0.1f, 255u, false},
        {"fade-in halfway", CMenuNewgame::kShowLogo, 0.5f, 0.125f, 127u, false},
        {"fade-out halfway", CMenuNewgame::kHideLogo, 0.2f, 0.05f, 127u, false},
        {"long frame past the fade-out", CMenuNewgame::kHideLogo, 0.1f, 2.0f, 0u, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFrontendFixture f;
        CMenuNewgame page;
        page.init(f.context);
        page.fadeState = CGuiElement::kShown;
        page.alpha = 1.0f;
        page.step = c.step;
        page.timer = c.timer;
        page.update(c.dt);
        EXPECT_EQ(page.logoColour >> 24, c.alpha);
        EXPECT_EQ(page.start, c.start);
    }
}

TEST(MenuNewgameTest, EndingHidesThePageOnItsNextUpdate) {
    CFrontendFixture f;
    CMenuNewgame page;
    page.init(f.context);
    page.fadeState = CGuiElement::kShown;
    page.alpha = 1.0f;
    page.step = CMenuNewgame::kHideLogo;
    page.update(1.0f);
    ASSERT_TRUE(page.start);
    page.update(kDt);
    EXPECT_FALSE(page.visible);
    page.update(10.0f);
    EXPECT_TRUE(page.start);
    EXPECT_EQ(page.step, CMenuNewgame::kEnded);
}

// The main page's hints sit at the bottom corners and its logo at the top
// left in both display classes; it starts with the slow intro fade.
TEST(MenuMainTest, HintsSitInTheBottomCornersInBothDisplayClasses) {
    for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{1920, 1080}}) {
        SCOPED_TRACE(size.first);
        CFrontendFixture f(size.first, size.second);
        CMenuMain page;
        page.init(f.context);
        ASSERT_NE(page.confirmHint, nullptr);
        const TTextureSize confirm = getTextureSize(page.confirmHint, size.first, size.second);
        const TTextureSize hint = getTextureSize(page.navigationHint, size.first, size.second);
        EXPECT_LE(page.confirmPos.x + confirm.w, 1.0f + 1e-5f);
        EXPECT_GT(page.confirmPos.x, 0.5f);
        EXPECT_LE(page.confirmPos.y + confirm.h, 1.0f + 1e-5f);
        EXPECT_GT(page.confirmPos.y, 0.75f);
        EXPECT_LT(page.hintPos.x, 0.1f);
        EXPECT_NEAR(page.hintPos.y + hint.h, 1.0f, 0.2f * hint.h);
        EXPECT_LE(page.logoPos.x, 0.0f);
        EXPECT_LE(page.logoPos.y, 0.0f);
        EXPECT_EQ(page.fadeFactor, 0.975f);
    }
}

// The box of the logo's visible pixels, as shares of its texture: {x0, y0,
// x1, y1}.
struct InkBox {
    float x0 = 1.0f, y0 = 1.0f, x1 = 0.0f, y1 = 0.0f;
};

InkBox logoInk(const std::string& displayFolder) {
    const std::string path = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/" +
                             displayFolder + "menu/mainmenu/mainmenu_logo.dds";
    ImageData image;
    std::string error;
    EXPECT_TRUE(loadImageFile(path, image, error)) << error;
    if (image.levels.empty()) {
        return {};
    }
    std::vector<std::uint8_t> rgba = image.levels[0].bytes;
    if (image.format != ImageFormat::RGBA8) {
        EXPECT_TRUE(decodeDXTToRGBA(image.format, image.width, image.height,
                                    image.levels[0].bytes.data(), image.levels[0].bytes.size(),
                                    rgba));
    }
    InkBox box;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] > 128) {
                box.x0 = std::min(box.x0, static_cast<float>(x) / image.width);
                box.y0 = std::min(box.y0, static_cast<float>(y) / image.height);
                box.x1 = std::max(box.x1, static_cast<float>(x + 1) / image.width);
                box.y1 = std::max(box.y1, static_cast<float>(y + 1) / image.height);
            }
        }
    }
    return box;
}

// One texture serves both: the main menu draws the whole title from the
// top-left corner it puts off the screen, and the new-game screen centres
// the title on the screen.
TEST(MenuMainTest, TitleIsWholeOnTheMainMenuAndCentredOnTheNewGameScreen) {
    struct Display {
        int width, height;
        const char* folder;
    };
    for (const Display& d : {Display{1024, 768, "1366/"}, Display{1920, 1080, "1920/"}}) {
        SCOPED_TRACE(d.width);
        CFrontendFixture f(d.width, d.height);
        CMenuMain page;
        page.init(f.context);
        ASSERT_NE(page.logo, nullptr);
        const TTextureSize size = getTextureSize(page.logo, d.width, d.height);
        const InkBox ink = logoInk(d.folder);
        ASSERT_LT(ink.x0, ink.x1) << "no title in the logo";
        EXPECT_GE(page.logoPos.x + ink.x0 * size.w, 0.0f);
        EXPECT_GE(page.logoPos.y + ink.y0 * size.h, 0.0f);
        EXPECT_LE(page.logoPos.x + ink.x1 * size.w, 0.5f) << "clear of the scene's beam";
        EXPECT_NEAR((ink.x0 + ink.x1) * 0.5f, 0.5f, 0.02f) << ink.x0 << ".." << ink.x1;
        EXPECT_NEAR((ink.y0 + ink.y1) * 0.5f, 0.5f, 0.02f) << ink.y0 << ".." << ink.y1;
    }
}

}  // namespace
