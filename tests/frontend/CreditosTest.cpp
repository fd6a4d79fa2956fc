#include "base/Random.h"
#include "frontend/Creditos.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CreditosTest : public testing::Test {
protected:
    void SetUp() override { credits.setContext(&f.context); }
    // Runs until the time is reached, pressing accept on every frame when
    // asked; the time of the first quit request, or -1.
    float runUntil(float until, float dt, bool accept) {
        while (clock < until - 1e-4f) {
            f.services.pressed.clear();
            if (accept) {
                f.services.pressed.insert(CCreditos::kAccept);
            }
            credits.update(dt);
            clock += dt;
            if (f.services.quit && quitAt < 0.0f) {
                quitAt = clock;
            }
        }
        return quitAt;
    }
    CFrontendFixture f;
    CCreditos credits;
    float clock = 0.0f;
    float quitAt = -1.0f;
};

TEST_F(CreditosTest, BeginningBlacksOutHidesTheHudAndPlaysTheSongThenLoads) {
    credits.update(0.1f);
    EXPECT_TRUE(f.services.logged("sign fundido_negro"));
    EXPECT_TRUE(f.services.logged("hud visible 0"));
    EXPECT_TRUE(f.services.logged("song creditos 0.500000 restart"));
    EXPECT_TRUE(f.services.logged("film 1")) << "the film look starts with the credits";
    EXPECT_EQ(credits.images[0].texture, nullptr) << "textures load 0.5 s later";
    clock = 0.1f;
    runUntil(0.6f, 0.1f, false);
    EXPECT_EQ(credits.step, 1);
    EXPECT_NE(credits.images[0].texture, nullptr);
    EXPECT_EQ(credits.images[23].texture, credits.animFrames[0]);
    EXPECT_EQ(credits.images[0].fadeState, CGuiElement::kFadingIn);
    EXPECT_EQ(credits.images[1].fadeState, CGuiElement::kHidden);
}

// Accept pressed all along quits only once the prompt is up: 0.5 s of
// black, then 30 + 18.75 + 18.75 + 6.375 s of pages and 4.5 s on the last.
TEST_F(CreditosTest, AcceptQuitsOnlyAfterTheExitPrompt) {
    const float dt = 0.05f;
    EXPECT_LT(runUntil(78.0f, dt, true), 0.0f) << "quit before the prompt";
    EXPECT_FALSE(f.services.logged("enable input"));
    EXPECT_FALSE(f.services.logged("film 0")) << "the film stays on while the credits run";
    const float at = runUntil(80.0f, dt, true);
    EXPECT_NEAR(at, 0.5f + 78.375f, 0.2f);
    EXPECT_TRUE(f.services.logged("enable input"));
    // The film goes off with the credits' end, before the quit.
    const auto& log = f.services.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "film 1"), 1);
    EXPECT_EQ(log.back(), "film 0");
    EXPECT_EQ(credits.page, 4);
    EXPECT_EQ(credits.images[CCreditos::kExitImage].fadeState, CGuiElement::kFadingIn);
}

TEST_F(CreditosTest, PagesFadeTheirImagesInAndThePreviousOnesOut) {
    const struct {
        float at;
        int page;
        std::vector<int> shown, hidden;
    } kRows[] = {
        {10.0f, 0, {0}, {2, 3}},
        {21.0f, 0, {0, 1, 2}, {3}},
        // A fade lasts 35 updates (3.5 s here) after each turn of the page.
        {35.0f, 1, {3, 11, 12}, {0}},
        {54.0f, 2, {13, 20, 21}, {3, 12}},
        {72.5f, 3, {22, 23}, {13}},
        {80.0f, 4, {24, 25, 26}, {22, 23}},
        {110.0f, 4, {24, 25, 26}, {}},
    };
    for (const auto& row : kRows) {
        runUntil(row.at, 0.1f, false);
        SCOPED_TRACE(row.at);
        EXPECT_EQ(credits.page, row.page);
        for (int i : row.shown) {
            EXPECT_TRUE(credits.images[i].visible) << "image " << i;
        }
        for (int i : row.hidden) {
            EXPECT_FALSE(credits.images[i].visible) << "image " << i;
        }
    }
}

// One picture per update at most however long the step, and it stops on
// the last.
TEST_F(CreditosTest, CowAnimationStepsOnePicturePerUpdateAndStopsOnTheLast) {
    randomSeed(1);
    runUntil(0.5f + 30.0f + 18.75f + 18.75f + 1.5f, 0.1f, false);
    ASSERT_EQ(credits.page, 3);
    ASSERT_TRUE(credits.animStarted);
    const int before = credits.animFrame;
    credits.update(1.0f);
    EXPECT_EQ(credits.animFrame, before + 1);
    for (int i = 0; i < 30; ++i) {
        credits.update(0.04f);
    }
    EXPECT_EQ(credits.animFrame, CCreditos::kAnimFrames - 1);
    EXPECT_EQ(credits.images[23].texture, credits.animFrames[17]);
    const auto& sounds = f.services.sounds;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "cat") +
                  std::count(sounds.begin(), sounds.end(), "muu"),
              1);
}

}  // namespace
