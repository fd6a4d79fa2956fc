// Dust, smoke and blasts as a player sees them: they leave the hero in sight
// and meet the ground softly. A particle's cover at a pixel is the share of
// the light it takes there: 1 - black / off, with the frame drawn once with
// the billboard particles left out and once with each drawn black with its
// own alpha. The line checks play each moment twice that way (the driver's
// --particles off and black) and set shots against each other; the blasts'
// checks have the driver measure the cover over the hero's box on every
// frame of play, drawn or not (--particle-cover).

#include "base/Math.h"
#include "platform/Image.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"
#include "tests/e2e/HeroCover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = e2e::kFrameWidth;
constexpr int kHeight = e2e::kFrameHeight;

// The cover at each pixel, or -1 where the frame without particles is too
// dark to tell.
struct CoverMap {
    std::vector<float> cover;
    float at(int x, int y) const { return cover[static_cast<std::size_t>(y * kWidth + x)]; }
};

float luminance(const std::uint8_t* p) {
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
}

CoverMap coverOf(const ImageData& black, const ImageData& off) {
    CoverMap map;
    map.cover.assign(static_cast<std::size_t>(kWidth * kHeight), -1.0f);
    if (black.levels.empty() || off.levels.empty()) {
        return map;
    }
    for (std::size_t i = 0; i < map.cover.size(); ++i) {
        const float lit = luminance(&off.levels[0].bytes[i * 4]);
        if (lit >= 40.0f) {
            map.cover[i] =
                std::clamp(1.0f - luminance(&black.levels[0].bytes[i * 4]) / lit, 0.0f, 1.0f);
        }
    }
    return map;
}

struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, ends excluded
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The mean cover over the box.
float meanCover(const CoverMap& map, const Box& box) {
    float sum = 0.0f;
    int count = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, kHeight); ++y) {
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, kWidth); ++x) {
            if (map.at(x, y) >= 0.0f) {
                sum += map.at(x, y);
                ++count;
            }
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// A puff cut by the ground ends in a line: going down the frame, its cover
// drops from something to nothing from one row to the next, all along the
// line, and nothing of it shows below. The longest such drop in one row, in
// pixels; the boxes are left out (the hero stands in front of what is behind
// him, as he should, and the signs over the frame in front of everything).
// A thin thing in front of a puff (the blade he holds up) hides only a band
// of it: the puff shows again within a few rows.
constexpr int kCutRows = 6;

bool uncoveredBelow(const CoverMap& map, int x, int y) {
    for (int below = y + 1; below <= std::min(y + kCutRows, kHeight - 1); ++below) {
        if (map.at(x, below) < 0.0f || map.at(x, below) > 0.02f) {
            return false;
        }
    }
    return true;
}

int longestDrop(const CoverMap& map, const std::vector<Box>& leftOut, int& row) {
    int longest = 0;
    for (int y = 0; y + 1 < kHeight; ++y) {
        int count = 0;
        for (int x = 0; x < kWidth; ++x) {
            const bool out = std::any_of(leftOut.begin(), leftOut.end(),
                                         [&](const Box& box) { return box.contains(x, y); });
            count += !out && map.at(x, y) >= 0.12f && uncoveredBelow(map, x, y);
        }
        if (count > longest) {
            longest = count;
            row = y;
        }
    }
    return longest;
}

// A rectangle of the screen in whole pixels round it, and `margin` more.
Box pixelsRound(const e2e::ScreenRect& r, int margin) {
    return {static_cast<int>(r.x0 * kWidth) - margin, static_cast<int>(r.y0 * kHeight) - margin,
            static_cast<int>(std::ceil(r.x1 * kWidth)) + margin,
            static_cast<int>(std::ceil(r.y1 * kHeight)) + margin};
}

// Plays the moment twice, shooting every frame of [from, to] (as BMP, quick
// to write, or PNG, small to keep); false (with a failure) when a run failed.
struct Played {
    std::map<int, Box> heroBoxes;
    // What the line search leaves out: the signs shown and the hero, with a
    // few pixels round them.
    std::map<int, std::vector<Box>> leftOut;
    std::vector<int> frames;
    std::string extension;
};

bool playTwice(const std::string& args, int from, int to, const std::string& extension,
               const TempDir& dir, Played& played) {
    played.extension = extension;
    for (const char* drawing : {"off", "black"}) {
        std::string shots;
        for (int f = from; f <= to; ++f) {
            shots += " --shot " + std::to_string(f) + ":" +
                     dir.file(std::string(drawing) + std::to_string(f) + extension);
        }
        const e2e::DriverRun run = e2e::runDriver(args + " --signs --particles " + drawing + shots,
                                                  dir.file(std::string(drawing) + "-stderr.txt"));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (run.exitCode != 0) {
            return false;
        }
        played.heroBoxes.clear();
        played.leftOut.clear();
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            int f = 0;
            e2e::SignLine sign;
            e2e::ScreenRect hero;
            if (e2e::readSignLine(line, f, sign) && sign.alpha > 0.0f) {
                played.leftOut[f].push_back(pixelsRound(sign.rect, 4));
            } else if (e2e::readHeroBoxLine(line, f, hero)) {
                played.heroBoxes[f] = pixelsRound(hero, 0);
                played.leftOut[f].push_back(pixelsRound(hero, 4));
            }
        }
    }
    for (int f = from; f <= to; ++f) {
        played.frames.push_back(f);
    }
    return true;
}

CoverMap coverAt(const TempDir& dir, const Played& played, int frame) {
    const std::string n = std::to_string(frame) + played.extension;
    return coverOf(e2e::loadShot(dir.file("black" + n)), e2e::loadShot(dir.file("off" + n)));
}

// A half-clear caster's shadow on the ground, cast through a fixed pattern
// of kept and dropped texels, is a grid of dark dots a few pixels wide on
// ground that is even round them. A dot's pixel is darker by 20 or more
// than each of the eight pixels three away from it (across, up, down and
// along the diagonals), themselves within 6 of one another: a line, a
// texture's blotch or an edge has its like on some side.
int darkDots(const ImageData& image) {
    if (image.levels.empty()) {
        return 0;
    }
    const std::uint8_t* bytes = image.levels[0].bytes.data();
    auto lum = [&](int x, int y) {
        return luminance(&bytes[static_cast<std::size_t>(y * kWidth + x) * 4]);
    };
    constexpr int kRing = 3;
    const int ring[8][2] = {{-kRing, 0},      {kRing, 0},     {0, -kRing},     {0, kRing},
                            {-kRing, -kRing}, {kRing, kRing}, {-kRing, kRing}, {kRing, -kRing}};
    int dots = 0;
    for (int y = kRing; y < kHeight - kRing; ++y) {
        for (int x = kRing; x < kWidth - kRing; ++x) {
            float lowest = 1e9f;
            float highest = -1e9f;
            for (const auto& [dx, dy] : ring) {
                const float l = lum(x + dx, y + dy);
                lowest = std::min(lowest, l);
                highest = std::max(highest, l);
            }
            dots += lowest >= lum(x, y) + 20.0f && highest - lowest <= 6.0f;
        }
    }
    return dots;
}

// More dots than this on a frame are a pattern: the ground, the hero, the
// fences and the signs show a score or two of dot-like pixels on their own;
// a fading cow's dotted shadow adds a hundred and more.
constexpr int kMostDarkDots = 60;

// A drop along a twentieth of the frame's width is a line.
constexpr int kLongestSoftDrop = kWidth / 20;

struct Rate {
    const char* step;
    int perSecond;
    const char* shotExtension;
};
const Rate kTwenty{"0.05", 20, ".bmp"};
const Rate kSixty{"0.0166667", 60, ".png"};

int frameAt(const Rate& rate, float seconds) {
    return static_cast<int>(std::lround(seconds * static_cast<float>(rate.perSecond)));
}

// The stampede from its stamping to the herd bursting out: weak, weak,
// weak, strong, strong with six bullets (StampedeHerdTest's combo, at the
// rate's frames). The hero is never more than half hidden behind the dust
// and smoke, no puff ends in a line along the ground, and no shadow is a
// grid of dots (counted on the frame drawn without particles).
void checkStampede(const Rate& rate) {
    std::string args = std::string("--start-game --bullets 6 --step ") + rate.step + " --frames " +
                       std::to_string(frameAt(rate, 6.2f));
    const std::pair<float, int> kPresses[] = {
        {0.833f, 7}, {0.967f, 7}, {1.1f, 7}, {1.233f, 6}, {1.367f, 6}};
    for (const auto& [seconds, action] : kPresses) {
        args += " --press " + std::to_string(frameAt(rate, seconds)) + ":" + std::to_string(action);
    }
    TempDir dir;
    Played played;
    ASSERT_TRUE(
        playTwice(args, frameAt(rate, 3.5f), frameAt(rate, 6.0f), rate.shotExtension, dir, played));
    int dustyFrames = 0;
    int mostDots = 0;
    for (int f : played.frames) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const CoverMap map = coverAt(dir, played, f);
        ASSERT_TRUE(played.heroBoxes.count(f) != 0) << "the hero is behind the eye";
        const Box& hero = played.heroBoxes.at(f);
        const float cover = meanCover(map, hero);
        EXPECT_LE(cover, 0.5f) << "the hero is hidden behind the dust";
        dustyFrames += cover > 0.02f;
        int row = 0;
        EXPECT_LT(longestDrop(map, played.leftOut[f], row), kLongestSoftDrop)
            << "a puff ends in a line at row " << row;
        const int dots =
            darkDots(e2e::loadShot(dir.file("off" + std::to_string(f) + played.extension)));
        mostDots = std::max(mostDots, dots);
        EXPECT_LE(dots, kMostDarkDots) << "a shadow on the ground is a grid of dots";
    }
    testing::Test::RecordProperty("mostDarkDots", mostDots);
    EXPECT_GT(dustyFrames, static_cast<int>(played.frames.size()) / 4)
        << "the stampede raises no dust round the hero";
}

// The herd of the hero's stampede fading out round him: from a new game,
// weak, weak, strong sets off the area blast and, once it is over, weak,
// weak, weak, strong runs the stampede (the hero's specials as a player
// calls them); some four seconds on, its cows stand half clear round him
// and fade. Their shadows on the plaza fade evenly with them: on no frame
// of the fade is a shadow a grid of dark dots.
void checkFadingHerdShadows(const Rate& rate) {
    std::string args = std::string("--start-game --bullets 6 --draw-every 20 --step ") + rate.step +
                       " --frames " + std::to_string(frameAt(rate, 12.1f));
    const std::pair<float, int> kPresses[] = {{1.6f, 7},  {1.87f, 7}, {2.13f, 6}, {6.5f, 7},
                                              {6.77f, 7}, {7.03f, 7}, {7.3f, 6}};
    for (const auto& [seconds, action] : kPresses) {
        args += " --press " + std::to_string(frameAt(rate, seconds)) + ":" + std::to_string(action);
    }
    TempDir dir;
    const int from = frameAt(rate, 10.5f);
    const int to = frameAt(rate, 12.0f);
    for (int f = from; f <= to; ++f) {
        args +=
            " --shot " + std::to_string(f) + ":" + dir.file(std::to_string(f) + rate.shotExtension);
    }
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (int f = from; f <= to; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        EXPECT_LE(darkDots(e2e::loadShot(dir.file(std::to_string(f) + rate.shotExtension))),
                  kMostDarkDots)
            << "a shadow on the ground is a grid of dots";
    }
}

// A thrown charge going off on the plaza beyond the hero: its fire and soot
// meet the ground without a line, on every frame of the puff. The burst
// burns out and climbs away within about a second, so the frames after it
// show nothing of it.
void checkChargeBlast(const Rate& rate) {
    const int blast = frameAt(rate, 0.5f);
    const std::string args = std::string("--start-game --step ") + rate.step + " --frames " +
                             std::to_string(frameAt(rate, 2.1f)) + " --lua '" +
                             std::to_string(blast) +
                             ":crear_efecto(\"explosion.xml\", \"2.5 0.5 4\")'";
    TempDir dir;
    Played played;
    ASSERT_TRUE(playTwice(args, blast + 1, frameAt(rate, 2.0f), rate.shotExtension, dir, played));
    int dustyFrames = 0;
    for (int f : played.frames) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const CoverMap map = coverAt(dir, played, f);
        dustyFrames += meanCover(map, {0, 0, kWidth, kHeight}) > 0.002f;
        int row = 0;
        EXPECT_LT(longestDrop(map, played.leftOut[f], row), kLongestSoftDrop)
            << "a puff ends in a line at row " << row;
    }
    EXPECT_GE(dustyFrames, frameAt(rate, 0.5f)) << "no puff was seen";
}

// ---- blasts on the hero ----------------------------------------------------

// What --particle-cover and --player said: the cover over the hero's box on
// each frame it measured, and his life.
struct CoverRun {
    std::map<int, float> cover;
    std::map<int, int> life;
};

CoverRun readCoverRun(const std::string& out) {
    CoverRun run;
    run.cover = e2e::readHeroCover(out);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        int state = 0;
        int life = 0;
        float x = 0.0f, y = 0.0f, z = 0.0f, yaw = 0.0f;
        if (std::sscanf(line.c_str(), "frame %d player %d %f %f %f %f %d", &f, &state, &x, &y, &z,
                        &yaw, &life) == 7) {
            run.life[f] = life;
        }
    }
    return run;
}

// The first frame after `from` on which the hero lost from `least` to
// `most` of his life at once, or -1.
int firstHit(const CoverRun& run, int from, int least, int most) {
    for (const auto& [f, life] : run.life) {
        const auto before = run.life.find(f - 1);
        const int lost = before != run.life.end() ? before->second - life : 0;
        if (f > from && lost >= least && lost <= most) {
            return f;
        }
    }
    return -1;
}

// The most of his box covered over the second after frame `hit`.
float mostCoverAfter(const CoverRun& run, const Rate& rate, int hit) {
    float most = 0.0f;
    for (int f = hit; f <= hit + frameAt(rate, 1.0f); ++f) {
        const auto it = run.cover.find(f);
        most = std::max(most, it != run.cover.end() ? it->second : 0.0f);
    }
    return most;
}

// The robot's third missile of a volley lands on this point of the arena's
// floor (characters/Boss.cpp); the fight's view looks at it from the arena's
// mouth, and a hero standing this far beyond it has the blast between him
// and the eye.
constexpr float kLandingX = -4.512f;
constexpr float kLandingZ = 260.0f;
constexpr float kBeyondLanding = 1.8f;
constexpr float kFloor = 48.87f;
constexpr int kBossMissiles = 10;
constexpr int kMissileDamage = 30;

// A missile of the robot's volley landing on the hero: a new game's fight,
// started by the arena's own entry with the hero at its mouth and the
// reinforcements' queue emptied; a first run finds the robot's first volley
// (the order of its attacks comes from the game's one random sequence, so
// each rate meets its own), the second puts the hero where its third missile
// comes down as the volley starts. He is hit, the blast shows over him, and
// he is never more than half hidden for more than 0.3 s.
void checkMissileOnTheHero(const Rate& rate, float searchSeconds) {
    const std::string fight = std::string("--start-game --step ") + rate.step +
                              " --draw-every 20 --lua '2:mover_player(-4.5, 48.87, 264, 0) "
                              "onFirstEnterVol0_3()' --lua '" +
                              std::to_string(frameAt(rate, 5.0f)) + ":limpiarCola()'";
    TempDir dir;
    const e2e::DriverRun search =
        e2e::runDriver(fight + " --boss --frames " + std::to_string(frameAt(rate, searchSeconds)),
                       dir.file("search.txt"));
    ASSERT_EQ(search.exitCode, 0) << search.err;
    int volley = -1;
    std::istringstream lines(search.out);
    for (std::string line; std::getline(lines, line) && volley < 0;) {
        int f = 0;
        int state = 0;
        if (std::sscanf(line.c_str(), "frame %d boss %d", &f, &state) == 2 &&
            state == kBossMissiles) {
            volley = f;
        }
    }
    ASSERT_GT(volley, 0) << "the robot fired no volley in the first " << searchSeconds << " s";

    char standing[96];
    std::snprintf(standing, sizeof standing, "mover_player(%.3f, %.2f, %.3f, 0)", kLandingX, kFloor,
                  kLandingZ + kBeyondLanding);
    const e2e::DriverRun played =
        e2e::runDriver(fight + " --player --particle-cover --frames " +
                           std::to_string(volley + frameAt(rate, 7.0f)) + " --lua '" +
                           std::to_string(volley) + ":" + standing + "'",
                       dir.file("played.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const CoverRun run = readCoverRun(played.out);
    const int hit = firstHit(run, volley, kMissileDamage, 100);
    ASSERT_GT(hit, 0) << "no missile of the volley landed on the hero";
    EXPECT_GT(mostCoverAfter(run, rate, hit), 0.3f)
        << "the blast does not show over the hero it hit";
    e2e::expectTheHeroNeverHiddenLong(run.cover, rate.perSecond, volley);
}

// A dynamite alien's charge landing on the hero, in a new game and again
// after he died and continued. Three dynamite aliens are dropped some metres
// before the idle hero at the start; each picks a blow or a throw at random
// for its first attack and throws for the next, and they take turns, so the
// first charge may come twenty seconds on. Then the hero is moved far off
// and beaten to death by a ring of aliens, and continues at the start,
// where three more are dropped before him. The first charge to hit him on
// each path (a stick takes 5 of his life, a blow 10) shows its blast over
// him, and no blast of the run hides him more than half for more than
// 0.3 s.
constexpr int kStickDamage = 5;

void checkChargeOnTheHero(const Rate& rate) {
    auto dynamite = [](const char* place, int group, int index) {
        return std::string(
                   "instanciarAlienDinamitero(\"alien_dinamitero\", \"dinamiteros\", "
                   "\"dinamitero\", \"") +
               place + "\", " + std::to_string(group) + ", " + std::to_string(index) + ") ";
    };
    const int away = frameAt(rate, 24.0f);
    const int confirm = away + frameAt(rate, 24.0f);
    const int again = confirm + frameAt(rate, 2.0f);
    const int last = again + frameAt(rate, 30.0f);
    const std::string args =
        std::string("--start-game --draw-every 20 --player --particle-cover --step ") + rate.step +
        " --frames " + std::to_string(last) + " --lua '2:" + dynamite("0, 0, -7, 180", 15, 0) +
        dynamite("5, 0, -6, 180", 15, 1) + dynamite("-5, 0, -6, 180", 15, 2) +
        "avisarAGrupo(15)' --lua '" + std::to_string(away) + ":mover_player(0, 36.37, 200, 0) " +
        e2e::killersAround(Vec3(0.0f, 36.37f, 200.0f), 14) + "' --press " +
        std::to_string(confirm) + ":10 --lua '" + std::to_string(again) + ":" +
        dynamite("0, 0, 7, 0", 16, 0) + dynamite("5, 0, 6, 0", 16, 1) +
        dynamite("-5, 0, 6, 0", 16, 2) + "avisarAGrupo(16)'";
    TempDir dir;
    const e2e::DriverRun played = e2e::runDriver(args, dir.file("stderr.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const CoverRun run = readCoverRun(played.out);
    ASSERT_EQ(run.life.count(confirm), 1u);
    ASSERT_LE(run.life.at(confirm), 0) << "the hero is not dead by the continue";
    const struct {
        const char* path;
        int from;
        int to;
    } kPaths[] = {{"a new game", 2, away}, {"after the continue", again, last}};
    for (const auto& path : kPaths) {
        SCOPED_TRACE(path.path);
        const int hit = firstHit(run, path.from, kStickDamage, kStickDamage);
        ASSERT_GT(hit, 0) << "no charge landed on the hero";
        ASSERT_LT(hit, path.to) << "no charge landed on the hero";
        EXPECT_GT(mostCoverAfter(run, rate, hit), 0.25f)
            << "the blast does not show over the hero it hit";
    }
    e2e::expectTheHeroNeverHiddenLong(run.cover, rate.perSecond);
}

}  // namespace

TEST(ParticleCoverTest, StampedeLeavesTheHeroInSightAndMeetsTheGroundSoftlyAt20Fps) {
    checkStampede(kTwenty);
}

TEST(ParticleCoverTest, ChargeBlastPuffMeetsTheGroundSoftlyAt20Fps) {
    checkChargeBlast(kTwenty);
}

TEST(ParticleCoverTest, FadingHerdCastsEvenShadowsAt20Fps) {
    checkFadingHerdShadows(kTwenty);
}

// Long: the same at sixty frames a second (tests/e2e/CMakeLists.txt runs them).
TEST(ParticleCoverTest, DISABLED_StampedeLeavesTheHeroInSightAndMeetsTheGroundSoftlyAt60Fps) {
    checkStampede(kSixty);
}

TEST(ParticleCoverTest, DISABLED_ChargeBlastPuffMeetsTheGroundSoftlyAt60Fps) {
    checkChargeBlast(kSixty);
}

TEST(ParticleCoverTest, DISABLED_FadingHerdCastsEvenShadowsAt60Fps) {
    checkFadingHerdShadows(kSixty);
}

TEST(ParticleCoverTest, MissileOnTheHeroLeavesHimReadableAt20Fps) {
    checkMissileOnTheHero(kTwenty, 110.0f);
}

TEST(ParticleCoverTest, ChargeOnTheHeroLeavesHimReadableAt20Fps) {
    checkChargeOnTheHero(kTwenty);
}

// Long: at sixty frames a second.
TEST(ParticleCoverTest, DISABLED_MissileOnTheHeroLeavesHimReadableAt60Fps) {
    checkMissileOnTheHero(kSixty, 140.0f);
}

TEST(ParticleCoverTest, DISABLED_ChargeOnTheHeroLeavesHimReadableAt60Fps) {
    checkChargeOnTheHero(kSixty);
}
