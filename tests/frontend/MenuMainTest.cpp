/*
 * Checks the new-game page's timed sequence and logo fade, and the main page's layout and intro
 * fade factor. Each test builds a fresh CFrontendFixture and page and calls init with the
 * fixture's context. It then writes public fields such as fadeState, alpha, step and timer to put
 * the page in a chosen state before calling update. Results are read back from the same fields and
 * from the fixture's services log.
 */
#include "frontend/MenuMain.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

namespace {

// One frame at 60 frames per second, so the 100 updates below cover about 1.67 s.
constexpr float kDt = 1.0f / 60.0f;

TEST(MenuNewgameTest, SequenceWaitsUntilThePageIsVisible) {
    CFrontendFixture f;
    CMenuNewgame page;
    page.init(f.context);
    // The page keeps the fade state init gave it, so the sequence must neither advance nor log its
    // camera script however long it waits.
    for (int i = 0; i < 100; ++i) {
        page.update(kDt);
    }
    EXPECT_EQ(page.step, CMenuNewgame::kCameraMove);
    EXPECT_TRUE(f.services.log.empty());
    // Fading in is enough to count as visible, and one update then moves from kCameraMove to
    // kFadeToBlack.
    page.fadeState = CGuiElement::kFadingIn;
    page.update(kDt);
    EXPECT_EQ(page.step, CMenuNewgame::kFadeToBlack);
    EXPECT_TRUE(f.services.logged("script camara_del_inicio_1"));
}

// The logo's alpha byte never wraps: full on the frame the fade-in ends and
// zero at once when a long frame jumps past the fade-out.
TEST(MenuNewgameTest, LogoAlphaNeverWraps) {
    // Each case gives a starting step and timer, one frame length, the expected top byte of
    // logoColour and the expected start flag; 127 is 255 at one half, truncated.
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
        // Forced fully shown so the sequence runs from the step under test.
        page.fadeState = CGuiElement::kShown;
        page.alpha = 1.0f;
        page.step = c.step;
        page.timer = c.timer;
        page.update(c.dt);
        // The alpha lives in the top 8 bits of logoColour.
        EXPECT_EQ(page.logoColour >> 24, c.alpha);
        EXPECT_EQ(page.start, c.start);
    }
}

// A 1 s frame from kHideLogo raises start, and the next update hides the page; later updates, even
// a 10 s one, keep start set and the step at kEnded.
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
    // One 4:3 and one 16:9 display size.
    for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{1920, 1080}}) {
        SCOPED_TRACE(size.first);
        CFrontendFixture f(size.first, size.second);
        CMenuMain page;
        page.init(f.context);
        ASSERT_NE(page.confirmHint, nullptr);
        // Sizes are compared with positions in 0..1, so they are in the same screen fractions; the
        // 1e-5 allows float slack at the right and bottom edges.
        const TTextureSize confirm = getTextureSize(page.confirmHint, size.first, size.second);
        const TTextureSize hint = getTextureSize(page.navigationHint, size.first, size.second);
        EXPECT_LE(page.confirmPos.x + confirm.w, 1.0f + 1e-5f);
        EXPECT_GT(page.confirmPos.x, 0.5f);
        EXPECT_LE(page.confirmPos.y + confirm.h, 1.0f + 1e-5f);
        EXPECT_GT(page.confirmPos.y, 0.75f);
        EXPECT_LT(page.hintPos.x, 0.1f);
        // The hint's bottom edge lies within a fifth of its own height of the screen's bottom.
        EXPECT_NEAR(page.hintPos.y + hint.h, 1.0f, 0.2f * hint.h);
        EXPECT_LE(page.logoPos.x, 0.0f);
        EXPECT_LE(page.logoPos.y, 0.0f);
        // An exact float comparison, so the page must store 0.975 exactly as written.
        EXPECT_EQ(page.fadeFactor, 0.975f);
    }
}

}  // namespace
