// What a player sees through the game as the driver's autopilot plays it
// from the main menu to the end credits: the lit ground keeps its texture
// (it does not burn out to flat colour under the sun and the glow), and no
// sign covers the hero. A second run idles in the boss's arena until the
// fight's hint about the weak points comes up. Long: left out of the
// sanitized run (tests/e2e/CMakeLists.txt runs it on its own).

#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Box = e2e::ScreenRect;

bool meets(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

using Sign = e2e::SignLine;

struct Frame {
    int state = -1;
    bool hasPlayer = false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool hasHero = false;
    Box hero;  // the hero's box projected into the frame
    std::vector<Sign> signs;
    bool hasShot = false;
    float clipped = 0.0f;  // share of the lower half with a channel at 255
};

// Reads one printed line into its frame; false when it names no frame.
bool readLine(const std::string& line, std::map<int, Frame>& frames, int& frame) {
    char kind[32] = {};
    if (std::sscanf(line.c_str(), "frame %d %31s", &frame, kind) != 2) {
        return false;
    }
    Frame& f = frames[frame];
    const std::string k = kind;
    const char* rest = line.c_str() + line.find(k) + k.size();
    if (k == "state") {
        std::sscanf(rest, "%d", &f.state);
    } else if (k == "player") {
        int state = 0;
        f.hasPlayer = std::sscanf(rest, "%d %f %f %f", &state, &f.x, &f.y, &f.z) == 4;
    } else if (k == "hero-box") {
        f.hasHero = e2e::readHeroBoxLine(line, frame, f.hero);
    } else if (k == "sign") {
        Sign s;
        if (e2e::readSignLine(line, frame, s)) {
            f.signs.push_back(s);
        }
    }
    return true;
}

// The share of the lower half of the frame (the ground, in play) where a
// channel is at its top: light that the frame could not hold. Sky that
// reaches below the middle (a low horizon) is blue above all and counts
// nothing.
float clippedGround(const ImageData& image) {
    if (image.levels.empty()) {
        return 1.0f;
    }
    int clipped = 0;
    const int top = image.height / 2;
    for (int y = top; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p =
                &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
            const bool sky = p[2] > p[0] && p[2] > p[1];
            clipped += !sky && (p[0] == 255 || p[1] == 255 || p[2] == 255) ? 1 : 0;
        }
    }
    return static_cast<float>(clipped) / static_cast<float>(image.width * (image.height - top));
}

constexpr int kPlay = 2;
constexpr int kDrawEvery = 20;  // the autopilot draws one frame in this many

// One autopilot game for every test here: every frame it draws is shot,
// measured as soon as the driver has moved on to the next frame, and
// deleted.
struct PlayedGame {
    int exitCode = -1;
    std::string err;
    bool won = false;
    std::map<int, Frame> frames;
};

const PlayedGame& playedGame() {
    static PlayedGame game;
    static bool played = false;
    if (played) {
        return game;
    }
    played = true;
    TempDir dir;
    auto shot = [&](int f) { return dir.file("f" + std::to_string(f) + ".png"); };
    std::string args = "--autopilot --frames 40000 --step 0.05 --state --player --signs";
    for (int f = kDrawEvery; f <= 12000; f += kDrawEvery) {
        args += " --shot " + std::to_string(f) + ":" + shot(f);
    }
    int current = -1;
    auto measure = [&](int f) {
        if (f <= 0 || f % kDrawEvery != 0 || !std::filesystem::exists(shot(f))) {
            return;
        }
        Frame& frame = game.frames[f];
        frame.hasShot = true;
        frame.clipped = clippedGround(e2e::loadShot(shot(f)));
        std::filesystem::remove(shot(f));
    };
    const e2e::DriverRun run = e2e::runDriver(
        args, dir.file("stderr.txt"), [&](const std::string& line) {
            int f = 0;
            if (readLine(line, game.frames, f) && f != current) {
                measure(current);
                current = f;
            }
        });
    measure(current);
    game.exitCode = run.exitCode;
    game.err = run.err;
    game.won = run.out.find("autopilot section credits") != std::string::npos;
    return game;
}

// The level's grounds, told apart by where the hero stands.
struct Ground {
    const char* name;
    bool (*here)(const Frame&);
    int minSamples;
};

bool onPlaza(const Frame& f) {
    return std::hypot(f.x, f.z) < 14.0f;
}
bool inArena(const Frame& f) {
    return f.y >= 48.0f;
}
bool inMeadow(const Frame& f) {
    return !onPlaza(f) && !inArena(f) && f.z < 56.0f;
}
bool onClimb(const Frame& f) {
    return !onPlaza(f) && !inArena(f) && f.z >= 56.0f;
}

TEST(PlayedPictureTest, DISABLED_TheLitGroundKeepsItsTextureWhereverTheHeroWalks) {
    const PlayedGame& game = playedGame();
    ASSERT_EQ(game.exitCode, 0) << game.err;
    ASSERT_TRUE(game.won) << "the autopilot did not win";
    // The meadow's grass and road and the climb's slopes, in sun and in
    // shade, as the plaza's paving is: under 3% of the ground at white.
    const Ground kGrounds[] = {
        {"the plaza", onPlaza, 1},
        {"the meadow", inMeadow, 5},
        {"the climb", onClimb, 60},
    };
    for (const Ground& ground : kGrounds) {
        SCOPED_TRACE(ground.name);
        int samples = 0;
        for (const auto& [f, frame] : game.frames) {
            if (!frame.hasShot || frame.state != kPlay || !frame.hasPlayer || !ground.here(frame)) {
                continue;
            }
            ++samples;
            EXPECT_LT(frame.clipped, 0.03f) << "frame " << f << " at " << frame.x << " "
                                            << frame.y << " " << frame.z;
        }
        EXPECT_GE(samples, ground.minSamples) << "too few frames of play there";
    }
}

// Every frame a sign is on the screen with the hero's box in front of the
// eye, the two do not meet; returns how many frames were looked at.
int expectSignsClearOfTheHero(const std::map<int, Frame>& frames, int from,
                              const std::string& only = {}) {
    int looked = 0;
    for (const auto& [f, frame] : frames) {
        if (f < from || frame.state != kPlay || !frame.hasHero) {
            continue;
        }
        for (const Sign& sign : frame.signs) {
            if (sign.alpha <= 0.0f || (!only.empty() && sign.name != only)) {
                continue;
            }
            ++looked;
            EXPECT_FALSE(meets(frame.hero, sign.rect))
                << "frame " << f << ": " << sign.name << " covers the hero, whose box is "
                << frame.hero.x0 << " " << frame.hero.y0 << " " << frame.hero.x1 << " "
                << frame.hero.y1;
        }
    }
    return looked;
}

// The tutorial's signs, the boss's title and the victory notice, as the
// game brings them up in play.
TEST(PlayedPictureTest, DISABLED_NoSignCoversTheHeroInTheAutopilotsGame) {
    const PlayedGame& game = playedGame();
    ASSERT_EQ(game.exitCode, 0) << game.err;
    ASSERT_TRUE(game.won) << "the autopilot did not win";
    EXPECT_GE(expectSignsClearOfTheHero(game.frames, 0), 500) << "too few signs looked at";
}

// A player who has not found the robot's weak points is told how to reach
// them after the fight's first 45 s: the hint shows in the fight's far views,
// which put the hero low on the screen. The way to the arena is the
// campaign's (waves cleared, the player set down at each stage), then the
// hero stands still.
TEST(PlayedPictureTest, DISABLED_TheWeakPointsHintLeavesTheHeroInSightInTheArena) {
    TempDir dir;
    const std::string clearWaves = "'for g = 1, 30 do pararSpawnPoint(g) matarGrupo(g) end'";
    std::string args =
        "--start-game --frames 1480 --step 0.1 --state --player --signs "
        "--lua '10:mover_player(0, 0, 16, 0)' --lua '30:mover_player(0, 0, 36, 0)' "
        "--lua '100:mover_player(0, 5.91, 66, 0)' --press 230:10 "
        "--lua '225:mover_player(0, 20.46, 130, 0)' "
        "--lua '850:mover_player(-4.5, 48.87, 264, 0)'";
    for (int frame : {150, 260, 350, 450, 550, 650, 750, 820}) {
        args += " --lua " + std::to_string(frame) + ":" + clearWaves;
    }
    const e2e::DriverRun run =
        e2e::runDriver(args + e2e::kDrawOneFrameInTen, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::map<int, Frame> frames;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        readLine(line, frames, f);
    }
    EXPECT_GE(expectSignsClearOfTheHero(frames, 850, "tut_puntos_debiles"), 30)
        << "the hint did not show for long in the arena";
}

}  // namespace
