// The saucer's take-off after the abduction as a player meets it: the
// autopilot plays from the main menu, at twenty, thirty and sixty frames a
// second, and the test reads the frames from the one in which the black
// lifts to the one that shows wave A's ATTACK sign. The hero is in the frame
// on every one of them; the saucer leaves the picture before it is removed,
// and nothing of its smoke is drawn where it flew once it is gone. His drawn
// mesh stands on the road where the saucer put him down from the first of
// those frames, crouched as he lands, and rises without a jump between two
// frames (not hanging in the saucer's pose and dropping to the road).

#include "base/Math.h"
#include "platform/Image.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"
#include "tests/e2e/HeroMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Frame {
    bool hasCamera = false;
    Vec3 eye{0.0f};
    Vec3 target{0.0f};
    float fovDegrees = 45.0f;
    bool hasHeroBox = false;
    float box[4] = {};  // x0 y0 x1 y1, screen fractions
    int playerState = -99;
    bool hasSaucer = false;  // the abducting saucer, group 0 slot 2
    int saucerState = -99;
    Vec3 place{0.0f};
    Vec3 hull{0.0f};
    bool attackSign = false;
};

std::map<int, Frame> parse(const std::string& out) {
    std::map<int, Frame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        Frame c;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        int state = 0;
        char sign[64] = {};
        if (std::sscanf(line.c_str(), "frame %d camera %f %f %f %f %f %f", &f, &c.eye.x, &c.eye.y,
                        &c.eye.z, &c.target.x, &c.target.y, &c.target.z) == 7) {
            frames[f].hasCamera = true;
            frames[f].eye = c.eye;
            frames[f].target = c.target;
        } else if (std::sscanf(line.c_str(), "frame %d camera-lens %f", &f, &c.fovDegrees) == 2) {
            frames[f].fovDegrees = c.fovDegrees;
        } else if (std::sscanf(line.c_str(), "frame %d hero-box %f %f %f %f", &f, &c.box[0],
                               &c.box[1], &c.box[2], &c.box[3]) == 5) {
            frames[f].hasHeroBox = true;
            std::copy(c.box, c.box + 4, frames[f].box);
        } else if (std::sscanf(line.c_str(), "frame %d player %d", &f, &state) == 2) {
            frames[f].playerState = state;
        } else if (std::sscanf(line.c_str(), "frame %d ufo 0 2 %d %f %f %f hull %f %f %f", &f,
                               &state, &x, &y, &z, &c.hull.x, &c.hull.y, &c.hull.z) == 8) {
            frames[f].hasSaucer = true;
            frames[f].saucerState = state;
            frames[f].place = Vec3(x, y, z);
            frames[f].hull = c.hull;
        } else if (std::sscanf(line.c_str(), "frame %d sign %63s", &f, sign) == 2 &&
                   std::string(sign) == "tut_atacar") {
            frames[f].attackSign = true;
        }
    }
    return frames;
}

// The saucer's hull is a disc this wide; its smoke comes out this far above
// its place.
constexpr float kHullRadius = 2.6f;
constexpr float kSmokeHeight = 3.5f;

// Where p falls in the frame's view, in pixels, and how many pixels a
// length of one unit there spans; false behind the eye.
bool toPixels(const Frame& view, const Vec3& p, Vec2& at, float& unit) {
    const float angle = view.fovDegrees * kPi / 180.0f;
    Vec2 fraction(0.0f);
    if (!e2e::projectInView(view.eye, view.target, angle, p, fraction)) {
        return false;
    }
    at = Vec2(fraction.x * e2e::kFrameWidth, fraction.y * e2e::kFrameHeight);
    const float depth = glm::dot(p - view.eye, glm::normalize(view.target - view.eye));
    unit = 0.5f * e2e::kFrameHeight / (depth * std::tan(angle * 0.5f));
    return true;
}

// Grey, neither sky blue, the haze at the horizon, cloud white nor grass
// green: smoke.
bool smokeGrey(int r, int g, int b) {
    const int hi = std::max(r, std::max(g, b));
    return hi - std::min(r, std::min(g, b)) < 24 && hi < 215;
}

struct Rate {
    const char* name;
    const char* step;
};

std::string rateName(const testing::TestParamInfo<Rate>& info) {
    return info.param.name;
}

class SaucerTakeOffTest : public testing::TestWithParam<Rate> {};

TEST_P(SaucerTakeOffTest, TheSaucerLeavesThePictureWithItsSmokeAndTheHeroStaysInIt) {
    const Rate& rate = GetParam();
    const float step = std::stof(rate.step);
    // The ATTACK sign comes some 32 s into the run.
    const int frameCount = static_cast<int>(std::lround(36.0f / step));
    const std::string args = std::string("--autopilot --step ") + rate.step + " --frames " +
                             std::to_string(frameCount) + " --camera --ufos --player --signs";
    TempDir dir;
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<int, Frame> frames = parse(run.out);

    // The black lifts in the frame in which the hero, abducted, is put down
    // on the road (his first frame in PRE_IDLE_STANDBY).
    int lifted = 0;
    int attack = 0;
    int takingOff = 0;
    int last = 0;  // the saucer's last frame
    for (const auto& [f, frame] : frames) {
        lifted = lifted == 0 && frame.playerState == 24 ? f : lifted;
        attack = lifted != 0 && attack == 0 && frame.attackSign ? f : attack;
        takingOff = takingOff == 0 && frame.hasSaucer && frame.saucerState == 9 ? f : takingOff;
        last = frame.hasSaucer ? f : last;
    }
    ASSERT_GT(lifted, 0) << "the hero was never put down after the abduction";
    ASSERT_GT(attack, lifted) << "no ATTACK sign after the abduction";
    ASSERT_GE(takingOff, lifted) << "the saucer never took off";
    ASSERT_GT(last, takingOff);
    ASSERT_LT(last, attack) << "the saucer is still there at the ATTACK sign";

    for (int f = lifted; f <= attack; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Frame& frame = frames.count(f) != 0 ? frames.at(f) : Frame{};
        ASSERT_TRUE(frame.hasCamera);
        EXPECT_TRUE(frame.hasHeroBox) << "the hero is behind the eye";
        if (frame.hasHeroBox) {
            EXPECT_GT(frame.box[0], 0.0f);
            EXPECT_LT(frame.box[2], 1.0f);
            EXPECT_GT(frame.box[1], 0.0f);
            EXPECT_LT(frame.box[3], 1.0f) << "the hero is out of the frame";
        }
    }

    // Removed while it is drawn in view, the saucer would vanish in mid-sky:
    // in its last frame its hull is wholly outside the frame, or a speck.
    {
        const Frame& frame = frames.at(last);
        Vec2 at(0.0f);
        float unit = 0.0f;
        if (toPixels(frame, frame.hull, at, unit)) {
            const float r = kHullRadius * unit;
            const bool outside = at.x + r < 0.0f || at.x - r > e2e::kFrameWidth ||
                                 at.y + r < 0.0f || at.y - r > e2e::kFrameHeight;
            EXPECT_TRUE(outside || r < 2.0f) << "the saucer vanishes in view at " << at.x << ", "
                                             << at.y << " (" << r << " pixels wide)";
        }
    }

    // Once it is gone, no smoke hangs where it flew: the same play again,
    // with shots of the frames of the next two seconds.
    const int gone = last + 1;
    const int shotEnd = std::min(attack, gone + static_cast<int>(std::lround(2.0f / step)));
    const int shotStep = std::max(1, static_cast<int>(std::lround(0.2f / step)));
    std::string shots;
    for (int f = gone; f <= shotEnd; f += shotStep) {
        shots += " --shot " + std::to_string(f) + ":" + dir.file(std::to_string(f) + ".png");
    }
    // The same run reads the drawn hero through his landing and rise.
    const int landed = lifted + static_cast<int>(std::lround(1.0f / step));
    const e2e::DriverRun again =
        e2e::runDriver(args + shots + " --hero-mesh-frames " + std::to_string(lifted) + ":" +
                           std::to_string(landed),
                       dir.file("stderr2.txt"));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    ASSERT_EQ(parse(again.out).rbegin()->first, frames.rbegin()->first);
    {
        const std::map<int, e2e::HeroFrame> hero = e2e::readHero(again.out);
        // No part of him moves faster than his landing and rise move it:
        // some 2 m/s at the most.
        const float stepMost = 3.0f * step;
        std::vector<Vec3> before;
        for (int f = lifted; f <= landed; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f) + ", " + std::to_string(f - lifted) +
                         " after the black");
            const auto frame = hero.find(f);
            ASSERT_TRUE(frame != hero.end() && !frame->second.mesh.empty()) << "no drawn hero";
            const std::vector<Vec3> pose = e2e::heroLocal(frame->second);
            const e2e::Stance s = e2e::stanceOf(pose);
            EXPECT_TRUE(e2e::onHisFeetThere(s)) << "soles " << s.soles << ", top " << s.top << ", "
                                                << s.offCentre << " off his place";
            // Drawn in the picture, not only his box.
            const Frame& view = frames.at(f);
            Vec2 low(0.0f);
            Vec2 high(0.0f);
            EXPECT_TRUE(e2e::screenBox(frame->second, view.eye, view.target,
                                       view.fovDegrees * kPi / 180.0f, low, high) &&
                        low.x > 0.0f && low.y > 0.0f && high.x < 1.0f && high.y < 1.0f)
                << "the drawn hero is out of the frame: " << low.x << " " << low.y << " " << high.x
                << " " << high.y;
            if (!before.empty()) {
                EXPECT_LT(e2e::poseGap(pose, before), stepMost) << "his pose jumps";
            }
            before = pose;
        }
    }
    // Where it flew: its hull, and the place its smoke comes out of.
    std::vector<Vec3> track;
    for (int f = takingOff; f <= last; ++f) {
        track.push_back(frames.at(f).hull);
        track.push_back(frames.at(f).place + Vec3(0.0f, kSmokeHeight, 0.0f));
    }
    for (int f = gone; f <= shotEnd; f += shotStep) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Frame& frame = frames.at(f);
        // The box round the track as this frame's view sees it.
        e2e::Region box{e2e::kFrameWidth, e2e::kFrameHeight, 0, 0};
        for (const Vec3& p : track) {
            Vec2 at(0.0f);
            float unit = 0.0f;
            if (toPixels(frame, p, at, unit)) {
                const int pad = static_cast<int>(3.0f * unit) + 20;
                box = {std::min(box.x0, static_cast<int>(at.x) - pad),
                       std::min(box.y0, static_cast<int>(at.y) - pad),
                       std::max(box.x1, static_cast<int>(at.x) + pad),
                       std::max(box.y1, static_cast<int>(at.y) + pad)};
            }
        }
        const ImageData shot = e2e::loadShot(dir.file(std::to_string(f) + ".png"));
        EXPECT_LT(e2e::countPixels(shot, box, smokeGrey), 100)
            << "smoke hangs where the saucer flew, in " << box.x0 << ", " << box.y0 << " to "
            << box.x1 << ", " << box.y1;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, SaucerTakeOffTest,
                         testing::Values(Rate{"TwentyFramesASecond", "0.05"}), rateName);

// Long: the same at thirty and sixty frames a second (tests/e2e/CMakeLists.txt
// runs them).
INSTANTIATE_TEST_SUITE_P(DISABLED_Rates, SaucerTakeOffTest,
                         testing::Values(Rate{"ThirtyFramesASecond", "0.0333333"},
                                         Rate{"SixtyFramesASecond", "0.0166667"}),
                         rateName);

}  // namespace
