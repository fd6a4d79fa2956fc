// The HUD's revolver in the running game: whichever way the player's bullets
// change (the driver's fill at the start, kills that earn bullets one after
// another, a combo that pays for itself, the revolver's shots and its
// holster), the count the revolver shows ends at the count the player holds,
// as the driver reports both frame by frame; and the bullets the revolver's
// pictures draw, read from the art, are the count it shows.

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Counts {
    int player = -1;    // the player's bullets
    int hud = -1;       // the count the HUD's revolver shows
    int chambers = -1;  // the bullets its pictures draw
    int label = -1;     // the count its label says; -1 while it has none
};

std::map<int, Counts> countsByFrame(const std::string& out) {
    std::map<int, Counts> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        int state = 0;
        int life = 0;
        int value = 0;
        float x, y, z, yaw;
        if (std::sscanf(line.c_str(), "frame %d player %d %f %f %f %f %d %d", &frame, &state, &x,
                        &y, &z, &yaw, &life, &value) == 8) {
            frames[frame].player = value;
        } else if (std::sscanf(line.c_str(), "frame %d hud %d", &frame, &value) == 2) {
            frames[frame].hud = value;
            int chambers = -1;
            char label[8] = {};
            if (std::sscanf(line.c_str(), "frame %*d hud %*d chambers %d label %7s", &chambers,
                            label) == 2) {
                frames[frame].chambers = chambers;
                frames[frame].label = label[0] == '-' ? -1 : std::atoi(label);
            }
        }
    }
    return frames;
}

// 30 frames a second. The first press of each run comes once the player
// has the controls.
struct HudRun {
    const char* what;
    std::string args;
    int frames;
    bool paysUnderALoad;  // a count is paid while loads still play
    // From this frame on the gun plays no load: every frame it draws the
    // bullets of the count it shows (0: loads play, checked by the label).
    int drawsTheCountFrom;
};

TEST(HudBulletsTest, TheRevolverShowsThePlayersCountOnceItHasChanged) {
    const HudRun kRuns[] = {
        // Six aliens round the hero: weak, weak, strong chains the area blast,
        // which kills four at once (four loads queued while the first plays)
        // and pays its two bullets a few frames later.
        {"kills queue loads, then the area pays",
         "--bullets 2 --alien 0,0,-1.8,0 --alien 1.5,0,-1,300 --alien -1.5,0,-1,60"
         " --alien 1.5,0,1,240 --alien -1.5,0,1,120 --alien 0,0,1.8,180"
         " --press 50:7 --press 58:7 --press 66:6",
         200, true, 0},
        // A full cylinder: the revolver opens the aim, six shots are marked
        // (each counted down on the HUD), fired, and the gun holstered.
        {"the revolver's marks, shots and holster",
         "--bullets 6 --alien 0,0,-6,0 --press 10:8 --press 90:9 --press 96:9 --press 102:9"
         " --press 108:9 --press 114:9 --press 120:9 --press 130:8",
         300, false, 11},
    };
    for (const HudRun& run : kRuns) {
        SCOPED_TRACE(run.what);
        TempDir dir;
        const e2e::DriverRun result =
            e2e::runDriver("--frames " + std::to_string(run.frames) +
                               " --step 0.0333333 --start-game --player --hud " + run.args +
                               e2e::kDrawOneFrameInTen,
                           dir.file("err.txt"));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::map<int, Counts> counts = countsByFrame(result.out);
        ASSERT_EQ(counts.size(), static_cast<std::size_t>(run.frames));

        // The driver's fill shows within the load's few pictures, not only
        // once the count first changes.
        EXPECT_EQ(counts.at(10).hud, counts.at(10).player) << "the fill at the start";

        // Every count the player held for long enough to see (a third of a
        // second: the longest load plays in ten pictures) is the count shown.
        int held = 0;
        bool paid = false;
        bool queued = false;
        for (int f = 3; f <= run.frames; ++f) {
            const Counts& now = counts.at(f);
            const Counts& before = counts.at(f - 1);
            held = now.player == before.player ? held + 1 : 0;
            if (now.player < before.player && before.hud != before.player) {
                queued = true;
            }
            paid = paid || now.player < before.player;
            if (held == 12) {
                EXPECT_EQ(now.hud, now.player) << "frame " << f;
            }
        }
        EXPECT_TRUE(paid) << "the run spent no bullet";
        if (run.paysUnderALoad) {
            EXPECT_TRUE(queued) << "paid with no load under way: nothing was tested";
        }
        // What the gun draws: under a label, the label's count of bullets;
        // while the revolver aims and fires, the count shown on every frame.
        int labelled = 0;
        for (int f = 2; f <= run.frames; ++f) {
            const Counts& now = counts.at(f);
            ASSERT_GE(now.chambers, 0) << "frame " << f << ": the driver did not read the art";
            if (now.label >= 0) {
                ++labelled;
                EXPECT_EQ(now.chambers, now.label) << "frame " << f << ": the label says "
                                                   << now.label << " over " << now.chambers
                                                   << " bullets";
            }
            if (run.drawsTheCountFrom > 0 && f >= run.drawsTheCountFrom) {
                EXPECT_EQ(now.chambers, now.hud) << "frame " << f;
            }
        }
        if (run.drawsTheCountFrom > 0) {
            EXPECT_GT(labelled, 10) << "the label was never drawn: nothing was tested";
        }
        const Counts& last = counts.at(run.frames);
        EXPECT_EQ(last.hud, last.player) << "at the end";
    }
}

}  // namespace
