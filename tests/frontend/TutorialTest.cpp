/*
 * Tests the tutorial sign: the fixture starts each sign fading in, then drives it one 60 fps frame
 * at a time, with an accept press on chosen frames, and counts the sprites drawn with a texture.
 * The cases cover where the first sign is placed, that presses during the fade-in are lost while a
 * later press closes the sign, and that an unknown sign draws nothing yet still waits for a press.
 */
#include "frontend/Tutorial.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDt = 1.0f / 60.0f;

class TutorialTest : public testing::Test {
protected:
    void SetUp() override {
        tutorial.init(f.context);
        tutorial.fadeState = CGuiElement::kFadingIn;
    }
    void frame(bool accept = false) {
        if (accept) {
            f.services.pressed = {CTutorial::kAccept};
        }
        tutorial.update(kDt);
        // Clearing after each update makes a press last exactly one frame rather than being held.
        f.services.pressed.clear();
    }
    int sprites() {
        f.sprites.reset();
        f.sprites.beginRecording();
        tutorial.render();
        int drawn = 0;
        for (const TSpriteRecord& r : f.sprites.getQueue()) {
            // Only textured sprites count, so a sign without art gives zero even if sprites are
            // queued.
            drawn += r.texture != nullptr ? 1 : 0;
        }
        return drawn;
    }
    CFrontendFixture f;
    CTutorial tutorial;
};

TEST_F(TutorialTest, InitShowsTheRevolverSignInTheMiddle) {
    EXPECT_EQ(tutorial.signName, "revolver");
    ASSERT_NE(tutorial.textures["revolver"], nullptr);
    EXPECT_EQ(tutorial.signX, 0.5f);
    EXPECT_EQ(tutorial.signY, 0.5f);
    EXPECT_EQ(tutorial.fadeFactor, 0.8f);
    frame();
    EXPECT_EQ(sprites(), 1);
}

// A press while the sign still fades in is lost; the next one, once it is
// fully shown, closes it 0.15 s later.
TEST_F(TutorialTest, OnlyAPressOnTheFullyShownSignDismissesIt) {
    frame(true);
    for (int i = 0; i < 30 && tutorial.fadeState != CGuiElement::kShown; ++i) {
        // Pressing on every other frame puts presses inside the fade-in; the 30-frame cap ends the
        // loop if the sign never shows.
        frame(i % 2 == 0);
    }
    ASSERT_EQ(tutorial.fadeState, CGuiElement::kShown);
    frame();
    EXPECT_EQ(tutorial.step, 0) << "a press during the fade-in counted";
    frame(true);
    int frames = 0;
    while (!tutorial.done && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 9) << "0.15 s at 60 frames a second";
    EXPECT_EQ(tutorial.fadeState, CGuiElement::kFadingOut);
    tutorial.reset();
    EXPECT_FALSE(tutorial.done);
    EXPECT_EQ(tutorial.step, 0);
}

TEST_F(TutorialTest, AnUnknownSignShowsNothingButStillBlocks) {
    tutorial.setName("tut_nothing");
    for (int i = 0; i < 30; ++i) {
        frame();
    }
    EXPECT_EQ(sprites(), 0);
    EXPECT_FALSE(tutorial.done);
    frame(true);
    for (int i = 0; i < 10; ++i) {
        frame();
    }
    EXPECT_TRUE(tutorial.done);
    EXPECT_EQ(tutorial.textures.count("tut_nothing"), 0u);
}

}  // namespace
