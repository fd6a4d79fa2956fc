// The player's abduction: the script's signal taken up in IDLE, the timed
// walk through its states on a fixed clock, the fade to black, the level
// script's call and the tint's removal, in that order.

#include "tests/characters/PlayerFixture.h"

#include <cmath>

namespace {

class EntityPlayerAbductionTest : public PlayerFixture {
protected:
    struct Step {
        int frame;
        std::string what;  // "state N" or a recorded call
    };
    // Frames of 1/30 s until IDLE comes back, recording each state change
    // and each call with the frame it happened in.
    std::vector<Step> runAbduction(int limit = 300) {
        std::vector<Step> steps;
        int last = player.state;
        for (int f = 1; f <= limit; ++f) {
            calls.clear();
            frame({});
            if (player.state != last) {
                steps.push_back({f, "state " + std::to_string(player.state)});
                last = player.state;
            }
            for (const std::string& c : calls) {
                steps.push_back({f, c});
            }
            if (player.state == kPlayerIdle) {
                break;
            }
        }
        return steps;
    }
};

TEST_F(EntityPlayerAbductionTest, StepsRunInOrderOnTheClock) {
    player.advanceAbductionStep();
    const std::vector<Step> steps = runAbduction();
    // Frame 1 leaves IDLE. Each state's timer starts the frame after its
    // entry and leaves on the first frame past its limit (a frame more when
    // the summed steps land exactly on it).
    const std::vector<Step> expected = {
        {1, "state 20"},
        {19, "state 21"},            // 0.6 s
        {56, "state 22"},            // 37/30 s
        {93, "sign fundido_negro"},  // 37/30 s into ABDUCIDA
        {95, "state 23"},            // 1.3 s
        {125, "state 24"},           // 1.0 s
        {125, "script cutscenePostPlazaSalida"},
        {125, "clear signs"},
        {125, "sign quitar_tinte"},
        {126, "state 25"},  // at once
        {155, "state 0"},   // 29/30 s
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(steps[i].what, expected[i].what);
        EXPECT_NEAR(steps[i].frame, expected[i].frame, 1) << "frame";
    }
    EXPECT_FALSE(player.abductionStep);
}

TEST_F(EntityPlayerAbductionTest, SignalRules) {
    // A signal given while attacking waits for IDLE.
    player.setAnimState(kPlayerStartBlock);
    player.advanceAbductionStep();
    frame({});
    EXPECT_NE(player.state, kPlayerPreAbduction);
    EXPECT_TRUE(player.abductionStep) << "kept until the player is idle";
    ASSERT_TRUE(runUntil(kPlayerIdle));
    frame({});
    EXPECT_EQ(player.state, kPlayerPreAbduction);

    // A signal given during PRE_ABDUCIDA is swallowed when it ends, and
    // PRE_ABDUCIDA_IDLE raises the flag itself for the fade.
    player.advanceAbductionStep();
    ASSERT_TRUE(runUntil(kPlayerPreAbductionIdle));
    EXPECT_FALSE(player.abductionStep);
    ASSERT_TRUE(runUntil(kPlayerAbducted));
    EXPECT_TRUE(player.abductionStep);

    // One given during PRE_IDLE is cleared when IDLE is reached.
    ASSERT_TRUE(runUntil(kPlayerPreIdle));
    player.advanceAbductionStep();
    ASSERT_TRUE(runUntil(kPlayerIdle));
    EXPECT_FALSE(player.abductionStep);
    frame({});
    EXPECT_EQ(player.state, kPlayerIdle) << "no second abduction";
    EXPECT_EQ(count("script cutscenePostPlazaSalida"), 1);
}

}  // namespace
