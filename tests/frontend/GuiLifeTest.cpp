/*
 * Tests the life gauge against the shared fixture, whose player holds the life, ceiling, guard and
 * animation state that the gauge reads on each update. The gauge eases its bar towards the life
 * left, queues hits as events that are taken one per update, and opens or closes a guard meter on
 * request, each with its own frame animation. Every fixture test inits the gauge on the fixture's
 * context and starts it already shown.
 */
#include "frontend/GuiLife.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class GuiLifeTest : public testing::Test {
protected:
    void SetUp() override {
        life.init(f.context);
        life.fadeState = CGuiElement::kShown;
    }
    CFrontendFixture f;
    CGuiLife life;
};

// Each started ten of guard is one block: 31 and 40 give 4, 30 gives 3, 1 gives 1, and zero or
// less gives none.
TEST(GuiLifeBlocksTest, GuardStrengthGivesTheBlocksShown) {
    const struct {
        float guard;
        int blocks;
    } kRows[] = {{40.0f, 4}, {31.0f, 4}, {30.0f, 3}, {21.0f, 3}, {20.0f, 2},
                 {11.0f, 2}, {10.0f, 1}, {1.0f, 1},  {0.0f, 0},  {-5.0f, 0}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.guard);
        EXPECT_EQ(CGuiLife::blocksFor(row.guard), row.blocks);
    }
}

// The bar eases once per frame, whatever the step, towards the life left.
TEST_F(GuiLifeTest, BarFollowsALifeDropAFewFramesLate) {
    f.player.life = 40;
    for (int i = 0; i < 10; ++i) {
        // Steps of 1/30 s and 0.5 s alternate, so the result can only match if the easing ignores
        // the step.
        life.update(i % 2 == 0 ? kFrame : 0.5f);
    }
    // From a full 100 the bar closes an eighth of the gap per update: after 10 updates 40 + 60 *
    // 0.263 is about 55.8.
    EXPECT_NEAR(life.smoothedLife, 40.0f + 60.0f * std::pow(0.875f, 10.0f), 0.01f);
    EXPECT_NEAR(life.smoothedLife, 56.0f, 0.5f);
    // The fraction is the eased life over the fixture's ceiling of 100.
    EXPECT_FLOAT_EQ(life.displayedFraction, life.smoothedLife / 100.0f);

    // A player without a ceiling gives an empty bar, not a broken number.
    f.player.maxLife = 0;
    // With a ceiling of 0 the fraction comes out 0 rather than the result of dividing by zero.
    life.update(kFrame);
    EXPECT_EQ(life.displayedFraction, 0.0f);
}

TEST_F(GuiLifeTest, BarIsDrawnThroughItsMaskUpToTheLifeLeft) {
    f.player.life = 50;
    // Starting the eased value on the target keeps the bar at exactly 50 / 100.
    life.smoothedLife = 50.0f;
    life.update(kFrame);
    f.sprites.beginRecording();
    life.render();
    const TSpriteRecord* bar = nullptr;
    // The last queued sprite that uses the counter texture is the bar.
    for (const TSpriteRecord& r : f.sprites.getQueue()) {
        if (r.texture == life.counter) {
            bar = &r;
        }
    }
    ASSERT_NE(life.counter, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->mask, life.counterMask);
    ASSERT_NE(bar->mask, nullptr);
    // The bar's top alpha carries the fraction shown, 50 / 100.
    EXPECT_FLOAT_EQ(bar->alphaTop, 0.5f);
}

// Two hits in one frame flash twice, taken on two frames; the second goes
// on from the picture the first reached.
TEST_F(GuiLifeTest, HitsQueueAndEachIsTakenOnItsOwnFrame) {
    life.onPlayerHit();
    life.onPlayerHit();
    // The first update takes one queued hit and leaves the other.
    life.update(kFrame);
    EXPECT_EQ(life.display, CGuiLife::kHitFlash);
    EXPECT_EQ(life.events.size(), 1u);
    EXPECT_EQ(life.hitFlash.current, 1);
    life.update(kFrame);
    EXPECT_TRUE(life.events.empty());
    EXPECT_EQ(life.hitFlash.current, 2) << "the second flash went back to the first picture";
    // Twenty more frames let the flash run out: the gauge goes back to plain and the flash
    // animation rewinds and stops.
    for (int i = 0; i < 20; ++i) {
        life.update(kFrame);
    }
    EXPECT_EQ(life.display, CGuiLife::kPlain);
    EXPECT_EQ(life.hitFlash.current, 0);
    EXPECT_EQ(life.hitFlash.mode, CFrameAnimation::kStopped);
}

TEST_F(GuiLifeTest, GuardMeterOpensFlashesOnGuardedHitsAndCloses) {
    f.player.setAnimState(kPlayerBlocking);
    f.player.block = 25;
    life.openMeter();
    // Six frames are enough for the opening animation to finish; a guard of 25 shows 3 blocks.
    for (int i = 0; i < 6; ++i) {
        life.update(kFrame);
    }
    EXPECT_EQ(life.display, CGuiLife::kMeterOpen);
    EXPECT_EQ(life.blocks, 3);
    EXPECT_TRUE(life.meterOpening.finished);

    // A hit while the meter is open flashes the guard instead of the life.
    life.onPlayerHit();
    life.update(kFrame);
    EXPECT_EQ(life.display, CGuiLife::kGuardHitFlash);
    for (int i = 0; i < 8; ++i) {
        life.update(kFrame);
    }
    EXPECT_EQ(life.display, CGuiLife::kMeterOpen) << "a guarded hit must leave the meter open";

    // Closing rewinds the opening animation at once, and the blocks follow the new guard of 5 down
    // to 1.
    f.player.block = 5;
    life.closeMeter();
    EXPECT_EQ(life.meterOpening.current, 0);
    life.update(kFrame);
    EXPECT_EQ(life.display, CGuiLife::kMeterClosing);
    EXPECT_EQ(life.blocks, 1);
    for (int i = 0; i < 6; ++i) {
        life.update(kFrame);
    }
    EXPECT_EQ(life.display, CGuiLife::kPlain);
    EXPECT_EQ(life.meterClosing.current, 0);
}

}  // namespace
