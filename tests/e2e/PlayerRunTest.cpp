// The player in the running game: a new game is started from the menu, the
// player stands on the level's ground, runs while a direction is held and
// attacks on the weak attack, as the driver reports him frame by frame.

#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

struct PlayerFrame {
    int state = -99;
    float x = 0.0f, y = 0.0f, z = 0.0f, yaw = 0.0f;
};

std::map<int, PlayerFrame> runDriver(const std::string& args) {
    const std::string command = std::string("cd ") + DROVANTA_SOURCE_DIR + " && " +
                                DROVANTA_BINARY_DIR + "/drovanta_driver " + args + " 2>/dev/null";
    std::map<int, PlayerFrame> frames;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return frames;
    }
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        int frame = 0;
        PlayerFrame p;
        if (std::sscanf(line, "frame %d player %d %f %f %f %f", &frame, &p.state, &p.x, &p.y, &p.z,
                        &p.yaw) == 6) {
            frames[frame] = p;
        }
    }
    EXPECT_EQ(pclose(pipe), 0) << "the driver failed";
    return frames;
}

TEST(PlayerRunTest, NewGamePlayerRunsWhileADirectionIsHeldAndAttacks) {
    // The game starts right after the load; up (action 2) held from frame 20 to
    // 50; a weak attack (action 7) at frame 60. 60 frames a second.
    std::string args = "--frames 70 --player --start-game --press 60:7";
    for (int f = 20; f <= 50; ++f) {
        args += " --press " + std::to_string(f) + ":2";
    }
    std::map<int, PlayerFrame> run = runDriver(args + e2e::kDrawOneFrameInTen);
    ASSERT_EQ(run.size(), 70u);

    EXPECT_EQ(run[1].state, -1) << "through the load the player waits for the game";
    EXPECT_EQ(run[10].state, 0) << "the new game initialises him to idle";
    const PlayerFrame start = run[20];
    EXPECT_EQ(start.state, 0);
    EXPECT_NEAR(start.y, 0.0f, 0.05f) << "stands on the plaza's ground";

    for (int f = 22; f <= 50; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(run[f].state, 1) << "runs while the direction is held";
    }
    const PlayerFrame end = run[51];
    const float moved = std::hypot(end.x - start.x, end.z - start.z);
    // 8 units a second for half a second, less the turn and the inertia.
    EXPECT_GT(moved, 2.0f);
    EXPECT_LT(moved, 4.5f);
    EXPECT_NEAR(end.y, 0.0f, 0.05f) << "still on the ground";
    EXPECT_EQ(run[55].state, 0) << "stops once the direction is released";

    EXPECT_EQ(run[61].state, 2) << "the weak attack starts a combo";
    EXPECT_EQ(run[70].state, 2);
}

}  // namespace
