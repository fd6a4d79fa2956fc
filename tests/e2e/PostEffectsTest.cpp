// A blast, a revolver shot or a special jolts the frame without smearing it:
// on every frame the god rays or the radial blur touch, the hero stays as
// readable as he is in the same frame without them, and a blast out of view
// leaves the frame alone. The driver's --post-effects measures each such
// frame it draws: the edge contrast inside the hero's projected box, and
// over the whole frame, as a share of the composed frame's before its post
// effects. Long: each run draws every frame the effects touch (tests/e2e/
// CMakeLists.txt runs them on their own, out of the sanitized build).

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Blast {
    float x = 0.0f, y = 0.0f;
    bool front = false;
    bool inView() const { return front && x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f; }
};

struct Frame {
    int state = -1;
    int cameraMode = -1;
    bool measured = false;
    bool rays = false;
    bool radial = false;
    float hero = -1.0f;  // -1: the hero's box is not on the screen
    float whole = 1.0f;
    std::vector<Blast> blasts;
};

std::map<int, Frame> readFrames(const std::string& out) {
    std::map<int, Frame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        char kind[32] = {};
        if (std::sscanf(line.c_str(), "frame %d %31s", &f, kind) != 2) {
            continue;
        }
        Frame& frame = frames[f];
        const std::string k = kind;
        const char* rest = line.c_str() + line.find(k) + k.size();
        if (k == "state") {
            std::sscanf(rest, "%d", &frame.state);
        } else if (k == "camera") {
            const std::size_t at = line.find(" mode ");
            if (at != std::string::npos) {
                std::sscanf(line.c_str() + at, " mode %d", &frame.cameraMode);
            }
        } else if (k == "post-effects") {
            int rays = 0, radial = 0;
            frame.measured =
                std::sscanf(rest, "%d %d %f %f", &rays, &radial, &frame.hero, &frame.whole) == 4;
            frame.rays = rays != 0;
            frame.radial = radial != 0;
        } else if (k == "blast") {
            Blast blast;
            int front = 0;
            if (std::sscanf(rest, "%f %f %d", &blast.x, &blast.y, &front) == 3) {
                blast.front = front != 0;
                frame.blasts.push_back(blast);
            }
        }
    }
    return frames;
}

// The edge contrast a post effect leaves inside the hero's box, at least.
constexpr float kHeroKept = 0.7f;

// Every measured frame of play keeps the hero's contrast; returns how many
// frames had the hero on the screen.
int expectTheHeroReads(const std::map<int, Frame>& frames) {
    int seen = 0;
    for (const auto& [f, frame] : frames) {
        if (!frame.measured || frame.hero < 0.0f) {
            continue;
        }
        ++seen;
        EXPECT_GE(frame.hero, kHeroKept)
            << "frame " << f << (frame.rays ? " rays" : "") << (frame.radial ? " radial" : "")
            << ": the effects keep " << frame.hero << " of the hero's edge contrast";
    }
    return seen;
}

// The autopilot's game: the train's blasts, thrown dynamite and the boss's
// missiles, barrels, the revolver's blasts on the felled robot, the robot's
// end under YOU WIN, at the game's 20 frames a second.
TEST(PostEffectsTest, DISABLED_TheHeroReadsThroughEveryBlastOfTheAutopilotsGame) {
    TempDir dir;
    const e2e::DriverRun run =
        e2e::runDriver("--autopilot --frames 40000 --step 0.05 --state --camera --post-effects",
                       dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out.find("autopilot section credits"), std::string::npos)
        << "the autopilot did not win";
    const std::map<int, Frame> frames = readFrames(run.out);

    const int seen = expectTheHeroReads(frames);
    int radial = 0;
    int outOfView = 0;
    for (const auto& [f, frame] : frames) {
        if (!frame.measured) {
            continue;
        }
        radial += frame.radial ? 1 : 0;
        // The boss fight's views draw rays of their own round the camera's
        // target; elsewhere only blasts drive the effects.
        const bool viewRays = frame.cameraMode >= 6 && frame.cameraMode <= 8;
        bool anyInView = frame.blasts.empty();
        for (const Blast& blast : frame.blasts) {
            anyInView = anyInView || blast.inView();
        }
        if (viewRays || anyInView) {
            continue;
        }
        ++outOfView;
        EXPECT_GE(frame.whole, 0.99f) << "frame " << f << ": a blast out of view changes the frame";
    }
    // Hundreds of frames of blasts with the hero in sight, the radial blur
    // among them, and some with every blast behind or beside the view.
    EXPECT_GE(seen, 300);
    EXPECT_GE(radial, 200);
    EXPECT_GE(outOfView, 20);
}

// The hero's own specials from a new game, as a player calls them: weak,
// weak, strong sets off the area blast round him; weak, weak, weak, strong
// runs the stampede, whose blast rides with him. At 20, 30 and 60 frames a
// second, every frame the effects touch drawn and measured.
TEST(PostEffectsTest, DISABLED_TheHerosSpecialsJoltWithoutSmearingHim) {
    struct Rate {
        const char* name;
        float step;
    };
    const Rate kRates[] = {
        {"20 a second", 0.05f}, {"30 a second", 1.0f / 30.0f}, {"60 a second", 1.0f / 60.0f}};
    // Seconds of play: the moves' presses, each inside the window of the
    // move before; the stampede's starts once the area's blast is over.
    const struct {
        float at;
        int action;
    } kPresses[] = {{1.6f, 7}, {1.87f, 7}, {2.13f, 6},              // the area blast
                    {6.5f, 7}, {6.77f, 7}, {7.03f, 7}, {7.3f, 6}};  // the stampede
    const float kSeconds = 13.5f;
    for (const Rate& rate : kRates) {
        SCOPED_TRACE(rate.name);
        // No alien near: a blow that lands on the hero would swallow a
        // press, and the move with it.
        std::string args = "--start-game --bullets 6 --state --post-effects --step " +
                           std::to_string(rate.step) + " --frames " +
                           std::to_string(static_cast<int>(kSeconds / rate.step));
        for (const auto& press : kPresses) {
            args += " --press " +
                    std::to_string(static_cast<int>(std::lround(press.at / rate.step))) + ":" +
                    std::to_string(press.action);
        }
        TempDir dir;
        const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::map<int, Frame> frames = readFrames(run.out);
        // The area blast's post curve lasts 1.2 s and the stampede's 0.8 s,
        // both round the hero.
        EXPECT_GE(expectTheHeroReads(frames), static_cast<int>(1.6f / rate.step));
    }
}

}  // namespace
