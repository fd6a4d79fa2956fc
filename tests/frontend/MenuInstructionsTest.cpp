/*
 * Tests the how-to-play page's two rows, a device row that switches between two device pages and
 * an exit row, through fed input actions. The fixture fades the page in over 60 frames at 1/60 s
 * before any test runs. Each frame sets the pressed actions for a single update, and a press is
 * followed by 12 idle frames so that the blink started by the press no longer blocks input.
 */
#include "frontend/MenuInstructions.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDt = 1.0f / 60.0f;

class MenuInstructionsTest : public testing::Test {
protected:
    void SetUp() override {
        page_.init(f_.context);
        page_.fadeState = CGuiElement::kFadingIn;
        idle(60);
        ASSERT_EQ(page_.fadeState, CGuiElement::kShown);
    }
    // Actions hold for one update only and are cleared so the next frame sees no press.
    void frame(std::initializer_list<int> actions = {}) {
        f_.services.pressed = actions;
        page_.update(kDt);
        f_.services.pressed.clear();
    }
    void idle(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }
    void press(int action) {
        frame({action});
        idle(12);
    }

    CFrontendFixture f_;
    CMenuInstructions page_;
};

TEST_F(MenuInstructionsTest, SidewaysSwitchesTheDevicePageOnlyOnTheDeviceRow) {
    // The same sideways action toggles the page 0, 1, 0, and another action also toggles it.
    press(13);
    EXPECT_EQ(page_.page, 1);
    press(13);
    EXPECT_EQ(page_.page, 0);
    press(0);
    EXPECT_EQ(page_.page, 1);
    press(15);
    ASSERT_EQ(page_.currentRow, CMenuInstructions::kRowExit);
    f_.services.sounds.clear();
    // On the exit row the sideways action leaves the page alone and plays no sound.
    frame({13});
    EXPECT_EQ(page_.page, 1);
    EXPECT_TRUE(f_.services.sounds.empty());
    // The refused press still blocks input for its blink.
    frame({14});
    EXPECT_EQ(page_.currentRow, CMenuInstructions::kRowExit);
    // Both lit colours have a zero top byte: neither arrow is drawn lit.
    EXPECT_EQ(page_.rightLitColour >> 24, 0u);
    EXPECT_EQ(page_.leftLitColour >> 24, 0u);
}

TEST_F(MenuInstructionsTest, AcceptClosesOnlyFromTheExitRowAndBackFromEither) {
    // One action leaves the page open on the device row; another closes it, and after a reset,
    // moving to the exit row and pressing a third action closes it too.
    press(16);
    EXPECT_FALSE(page_.done);
    press(17);
    EXPECT_TRUE(page_.done);
    page_.reset();
    press(15);
    press(7);
    EXPECT_TRUE(page_.done);
}

TEST_F(MenuInstructionsTest, ReopeningKeepsTheDevicePageAndStartsOnTheDeviceRow) {
    press(1);
    press(3);
    press(16);
    ASSERT_TRUE(page_.done);
    page_.reset();
    // After the reset the page keeps device page 1 but puts the selection back on the device row.
    idle(120);
    EXPECT_EQ(page_.page, 1);
    EXPECT_EQ(page_.currentRow, CMenuInstructions::kRowDevice);
    EXPECT_NEAR(page_.markerPos.y, page_.rowPos[0].y, 1e-3f);
    // The selected row's stored position already includes its indent, so row 0 stands right of row
    // 1.
    EXPECT_GT(page_.rowPos[0].x, page_.rowPos[1].x);
}

TEST_F(MenuInstructionsTest, EndRowsRefuseMovesSilently) {
    press(14);
    EXPECT_EQ(page_.currentRow, 0);
    // Two moves down from the device row end on the exit row with one sound, from the first move
    // only.
    press(15);
    press(15);
    EXPECT_EQ(page_.currentRow, 1);
    EXPECT_EQ(f_.services.sounds, std::vector<std::string>{"menu_opcion"});
}

}  // namespace
