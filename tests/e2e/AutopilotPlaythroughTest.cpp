// The game won by play: the driver's autopilot starts a new game from the
// main menu and plays to the end credits through the controls alone, on the
// shipped data, with no other developer option. It walks the level, beats
// the waves with blows and the revolver, rides out the train, fells the boss
// through its weak points and strikes it down. Long: left out of the
// sanitized run (tests/e2e/CMakeLists.txt runs it with a timeout of its own).

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The game states in the order they came, each run of equal states once.
std::vector<int> stateSequence(const std::map<int, int>& states) {
    std::vector<int> sequence;
    for (const auto& [frame, state] : states) {
        if (sequence.empty() || sequence.back() != state) {
            sequence.push_back(state);
        }
    }
    return sequence;
}

TEST(AutopilotPlaythroughTest, DISABLED_AutopilotWinsTheGameFromTheMainMenu) {
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver("--autopilot --frames 40000 --step 0.05 --state",
                                              dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("] warning:"), std::string::npos) << line;
        EXPECT_EQ(line.find("] error:"), std::string::npos) << line;
    }

    // Menu, play with its tutorial screens (accepted back into play), then
    // the credits; never a pause.
    const std::vector<int> sequence = stateSequence(e2e::statesByFrame(run.out));
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(sequence.front(), 1);
    EXPECT_EQ(sequence[1], 2);
    EXPECT_EQ(sequence.back(), 5) << "the autopilot did not reach the end credits";
    for (std::size_t i = 2; i + 1 < sequence.size(); ++i) {
        const int expected = i % 2 == 0 ? 4 : 2;
        EXPECT_EQ(sequence[i], expected) << "state change " << i;
    }
    EXPECT_NE(std::find(sequence.begin(), sequence.end(), 4), sequence.end())
        << "no tutorial screen was accepted";

    // It decided along the way: the log names each stretch it played.
    for (const char* goal : {"menu: new game", "walk: to box 1", "walk: to box 5",
                             "walk: to box 2", "walk: to box 6", "walk: to box 3",
                             "revolver: mark shots", "boss: revolver at the weak points",
                             "boss: strike it while it is down", "watch the credits"}) {
        EXPECT_NE(run.out.find(std::string(" autopilot ") + goal + "\n"), std::string::npos)
            << goal;
    }
    // As a player fights the boss: each shot waits for the crosshair on the
    // glowing point, one hit fells the boss, and the gun goes away with the
    // rest of the cylinder for the next fall. Spending every bullet on each
    // fall, the fight took over a thousand seconds; this way well under
    // three hundred.
    EXPECT_NE(run.out.find(" autopilot boss: holster after a weak-point hit\n"), std::string::npos);
    // The summary ends the run and says where it got.
    const std::size_t bossAt = run.out.find("autopilot section boss ");
    ASSERT_NE(bossAt, std::string::npos);
    float bossSeconds = 0.0f;
    ASSERT_EQ(std::sscanf(run.out.c_str() + bossAt, "autopilot section boss %f", &bossSeconds), 1);
    EXPECT_LT(bossSeconds, 300.0f) << "the boss fight drags on";
    int deaths = -1;
    int continues = -1;
    int bullets = -1;
    int state = -1;
    const std::size_t at = run.out.find("autopilot deaths ");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(run.out.c_str() + at, "autopilot deaths %d continues %d bullets used %d state %d",
                          &deaths, &continues, &bullets, &state),
              4);
    EXPECT_EQ(state, 5);
    EXPECT_EQ(continues, deaths) << "a death without a continue";
    EXPECT_GE(bullets, 6) << "the revolver was never fired";
}

}  // namespace
