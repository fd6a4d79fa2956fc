/*
 * Runs CTimeScaler through its modes. Each update takes a frame step and a frozen flag and yields
 * player, effect and world steps, plus an accumulated game time. In every row, a normal 0.02 frame
 * comes before setMode, so each mode change starts from the same state.
 */
#include "base/TimeScaler.h"

#include <gtest/gtest.h>

namespace {
struct Frame {
    float dt;
    bool frozen;
};
}  // namespace

TEST(TimeScalerTest, ModesAndFrozenFrames) {
    struct Row {
        const char* fault;
        int mode;  // set after the first (normal) frame
        std::vector<Frame> frames;
        float player;
        float effect;
        float world;
        float gameTime;  // including the first frame's 0.02
    };
    // Game time adds the effect step: 0.02 + 0.019 = 0.039 under slow motion. Frozen frames zero
    // the effect and world steps, keep the last player step and add nothing. With unknown mode 5,
    // the 0.5 frame is not used, and 0.02 is kept and added again.
    const Row rows[] = {
        {"normal", 0, {{0.03f, false}}, 0.03f, 0.03f, 0.03f, 0.05f},
        {"fast triples", -2, {{0.01f, false}}, 0.03f, 0.03f, 0.03f, 0.05f},
        {"slow divides by three", -1, {{0.03f, false}}, 0.01f, 0.01f, 0.01f, 0.03f},
        {"pause keeps the last player step",
         0,
         {{0.03f, false}, {0.05f, true}, {0.04f, true}},
         0.03f,
         0.0f,
         0.0f,
         0.05f},
        {"slow motion eases the world step", 1, {{0.02f, false}}, 0.02f, 0.019f, 0.018f, 0.039f},
        {"unknown mode keeps the steps", 5, {{0.5f, false}}, 0.02f, 0.02f, 0.02f, 0.04f},
        {"leaving a pause runs again",
         0,
         {{0.05f, true}, {0.03f, false}},
         0.03f,
         0.03f,
         0.03f,
         0.05f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        CTimeScaler scaler;
        scaler.update(0.02f, false);
        scaler.setMode(r.mode);
        for (const Frame& f : r.frames) {
            scaler.update(f.dt, f.frozen);
        }
        EXPECT_FLOAT_EQ(scaler.getPlayerStep(), r.player);
        EXPECT_FLOAT_EQ(scaler.getEffectStep(), r.effect);
        EXPECT_FLOAT_EQ(scaler.getWorldStep(), r.world);
        EXPECT_NEAR(scaler.getGameTime(), r.gameTime, 1e-6f);
    }
}

TEST(TimeScalerTest, SlowMotionTendsToHalfAndNormalRestores) {
    CTimeScaler scaler;
    scaler.update(0.02f, false);
    scaler.setMode(CTimeScaler::kSlowMotion);
    for (int i = 0; i < 200; ++i) {
        scaler.update(0.02f, false);
    }
    // After 200 frames the world step has decayed to almost 0, while the effect step settles at
    // half the frame, 0.01; the player step is never scaled.
    EXPECT_NEAR(scaler.getWorldStep(), 0.0f, 1e-8f);
    EXPECT_NEAR(scaler.getEffectStep(), 0.01f, 1e-7f);
    EXPECT_FLOAT_EQ(scaler.getPlayerStep(), 0.02f);

    scaler.setMode(CTimeScaler::kNormal);
    // Switching back to normal restores all three steps to the raw dt within one frame, without
    // easing.
    scaler.update(0.016f, false);
    EXPECT_FLOAT_EQ(scaler.getPlayerStep(), 0.016f);
    EXPECT_FLOAT_EQ(scaler.getEffectStep(), 0.016f);
    EXPECT_FLOAT_EQ(scaler.getWorldStep(), 0.016f);
}
