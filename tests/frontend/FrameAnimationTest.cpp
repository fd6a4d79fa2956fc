/*
 * Table-driven checks of CFrameAnimation::update with a frame duration of 0.1 s, where each row
 * names the fault it guards against. A second test checks that an animation with no frames neither
 * moves nor yields a texture.
 */
#include "frontend/FrameAnimation.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(FrameAnimationTest, AdvancesByWholeFrameDurations) {
    struct Row {
        const char* fault;
        int mode;
        int frames;
        std::vector<float> steps;
        int current;
        bool finished;
        bool lastChanged;
    };
    // Traced from the rows: a 0.25 s step moves one frame only, and its leftover 0.15 s is not
    // carried, since a following 0.06 s step changes nothing. A three-frame loop is back on frame
    // 0 after three 0.1 s steps.
    const Row kRows[] = {
        {"a step shorter than a frame moves", CFrameAnimation::kLoop, 7, {0.05f}, 0, false, false},
        {"a long step skips frames", CFrameAnimation::kLoop, 7, {0.25f}, 1, false, true},
        {"the rest of a step is kept", CFrameAnimation::kLoop, 7, {0.25f, 0.06f}, 1, false, false},
        {"a loop does not wrap", CFrameAnimation::kLoop, 3, {0.1f, 0.1f, 0.1f}, 0, false, true},
        {"a one-shot wraps or never finishes",
         CFrameAnimation::kOnce,
         3,
         {0.1f, 0.1f, 0.1f},
         2,
         true,
         false},
        {"a finished one-shot moves again",
         CFrameAnimation::kOnce,
         3,
         {0.1f, 0.1f, 0.1f, 0.3f},
         2,
         true,
         false},
        {"a stopped animation moves", CFrameAnimation::kStopped, 3, {0.5f}, 0, false, false},
        {"an infinite step hangs or moves",
         CFrameAnimation::kLoop,
         3,
         {std::numeric_limits<float>::infinity()},
         0,
         false,
         false},
        {"a negative step moves backwards", CFrameAnimation::kLoop, 3, {-0.3f}, 0, false, false},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        CFrameAnimation animation;
        // Null textures are enough here, since only current, finished and the returned change flag
        // are checked.
        animation.frames.assign(static_cast<std::size_t>(r.frames), nullptr);
        animation.mode = r.mode;
        animation.frameDuration = 0.1f;
        bool changed = false;
        for (float step : r.steps) {
            // Only the last step's return value is kept. So a one-shot's third step, which reaches
            // the end and sets finished without moving, must report no change.
            changed = animation.update(step);
        }
        EXPECT_EQ(animation.current, r.current);
        EXPECT_EQ(animation.finished, r.finished);
        EXPECT_EQ(changed, r.lastChanged);
    }
}

TEST(FrameAnimationTest, WithoutFramesNothingMovesAndNoTextureShows) {
    CFrameAnimation animation;
    animation.mode = CFrameAnimation::kLoop;
    EXPECT_FALSE(animation.update(1.0f));
    EXPECT_EQ(animation.currentTexture(), nullptr);
}

}  // namespace
