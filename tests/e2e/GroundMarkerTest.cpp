// A dynamite thrower's ground marker as a player sees it on ground that is
// not level: the road's climb and the knoll's grassy end. The marker is
// drawn where the game drew it (the driver's --markers gives the world
// matrix of each frame) and looked for in the shot of every frame it lives:
// along each of many rays out from its centre, its outer ring shows red
// somewhere between the inner ring and the mesh's edge, so no arc of it is
// lost under the ground round it.

#include "base/Math.h"
#include "platform/Image.h"
#include "render/Camera.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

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

// The rings' red (the outer ring and the centre); the yellow middle ring,
// the road's browns and the grass's greens are far from it.
bool markerRed(const std::uint8_t* p) {
    return p[0] >= 150 && p[0] - p[1] >= 80 && p[0] - p[2] >= 100;
}

// Rays out from the centre, and the stretch of each (in the marker's own
// units: its mesh is a unit square) that holds the outer ring in every frame
// of its texture: past the yellow ring, inside the mesh's edge.
constexpr int kRays = 72;
constexpr float kRingFrom = 0.2f;
constexpr float kRingTo = 0.5f;
constexpr int kStepsAlongRay = 24;
// The mesh lies this far above the marker's place.
constexpr float kMeshHeight = 0.03f;

struct Marker {
    Matrix world{1.0f};
};

struct View {
    Vec3 eye{0.0f}, target{0.0f}, up{0.0f, 1.0f, 0.0f};
    float fovDegrees = 45.0f;
    float nearPlane = 0.1f;
};

struct Frame {
    std::vector<Marker> markers;
    View view;
    bool hasView = false;
    bool hasHero = false;
    e2e::ScreenRect hero;
};

std::map<int, Frame> readFrames(const std::string& out) {
    std::map<int, Frame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        int id = 0;
        int k = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "frame %d marker %d %d%n", &f, &id, &k, &used) == 3) {
            Marker marker;
            std::istringstream numbers(line.substr(static_cast<std::size_t>(used)));
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    numbers >> marker.world[r][c];
                }
            }
            if (numbers) {
                frames[f].markers.push_back(marker);
            }
            continue;
        }
        View v;
        if (std::sscanf(line.c_str(), "frame %d camera %f %f %f %f %f %f", &f, &v.eye.x, &v.eye.y,
                        &v.eye.z, &v.target.x, &v.target.y, &v.target.z) == 7) {
            Frame& frame = frames[f];
            frame.view.eye = v.eye;
            frame.view.target = v.target;
            frame.hasView = true;
            continue;
        }
        if (std::sscanf(line.c_str(), "frame %d camera-lens %f %f %f %f %f", &f, &v.fovDegrees,
                        &v.nearPlane, &v.up.x, &v.up.y, &v.up.z) == 6) {
            Frame& frame = frames[f];
            frame.view.fovDegrees = v.fovDegrees;
            frame.view.nearPlane = v.nearPlane;
            frame.view.up = v.up;
            continue;
        }
        e2e::ScreenRect hero;
        if (e2e::readHeroBoxLine(line, f, hero)) {
            frames[f].hero = hero;
            frames[f].hasHero = true;
        }
    }
    return frames;
}

struct RingSeen {
    int rays = 0;     // rays in view and clear of the hero
    int showing = 0;  // of those, the rays along which the ring shows
};

// Along each ray the marker's drawn plane is projected through the frame's
// camera; a ray counts when all of its stretch is on the screen and clear of
// the hero's box (he stands on the marker: his legs hide part of it, as
// they should).
RingSeen lookForRing(const ImageData& image, const Frame& frame, const Marker& marker) {
    CCamera camera;
    camera.setProjection(frame.view.fovDegrees * kPi / 180.0f, 4.0f / 3.0f, frame.view.nearPlane,
                         2000.0f);
    camera.setUp(frame.view.up);
    camera.lookAt(frame.view.eye, frame.view.target);
    const float heroPad = 4.0f;
    auto inHero = [&](const Vec2& at) {
        return frame.hasHero && at.x * kWidth > frame.hero.x0 * kWidth - heroPad &&
               at.x * kWidth < frame.hero.x1 * kWidth + heroPad &&
               at.y * kHeight > frame.hero.y0 * kHeight - heroPad &&
               at.y * kHeight < frame.hero.y1 * kHeight + heroPad;
    };
    auto redNear = [&](const Vec2& at) {
        const int cx = static_cast<int>(at.x * kWidth);
        const int cy = static_cast<int>(at.y * kHeight);
        for (int y = cy - 1; y <= cy + 1; ++y) {
            for (int x = cx - 1; x <= cx + 1; ++x) {
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight &&
                    markerRed(&image.levels[0].bytes[(static_cast<std::size_t>(y) * kWidth +
                                                      static_cast<std::size_t>(x)) *
                                                     4])) {
                    return true;
                }
            }
        }
        return false;
    };
    RingSeen seen;
    for (int r = 0; r < kRays; ++r) {
        const float a = kTwoPi * static_cast<float>(r) / kRays;
        bool usable = true;
        bool red = false;
        for (int s = 0; s <= kStepsAlongRay && usable; ++s) {
            const float d =
                kRingFrom + (kRingTo - kRingFrom) * static_cast<float>(s) / kStepsAlongRay;
            const Vec4 local(d * std::cos(a), kMeshHeight, d * std::sin(a), 1.0f);
            // Row vectors: the point times the world matrix.
            Vec3 p(0.0f);
            for (int c = 0; c < 3; ++c) {
                p[c] = local.x * marker.world[0][c] + local.y * marker.world[1][c] +
                       local.z * marker.world[2][c] + local.w * marker.world[3][c];
            }
            if (vec3Dot(p - frame.view.eye, camera.getForward()) < 0.5f) {
                usable = false;
                break;
            }
            const Vec2 at = camera.project(p);
            if (at.x < 0.01f || at.y < 0.01f || at.x > 0.99f || at.y > 0.99f || inHero(at)) {
                usable = false;
                break;
            }
            red = red || redNear(at);
        }
        if (usable) {
            ++seen.rays;
            seen.showing += red ? 1 : 0;
        }
    }
    return seen;
}

struct Rate {
    const char* step;
    int perSecond;
};
const Rate kTwenty{"0.05", 20};
const Rate kThirty{"0.0333333", 30};
const Rate kSixty{"0.0166667", 60};

int frameAt(const Rate& rate, float seconds) {
    return static_cast<int>(std::lround(seconds * static_cast<float>(rate.perSecond)));
}

struct Ground {
    const char* name;
    const char* hero;       // x, y, z of the hero on it
    const char* aliens[2];  // x, y, z, yaw of two throwers a few steps away
};
// The climb rises 0.2273 per unit of z; the knoll's south end rises from
// the meadow to its ridge (x 40, 1 high) over z 12 to 16, in grass patch 4.
const Ground kRoad{
    "the road's climb", "0, 22.73, 140", {"-3, 24.09, 146, 180", "3, 24.09, 146, 180"}};
const Ground kKnoll{
    "the knoll's grassy end", "40, 0.2, 12.8", {"38, 0.5, 18, 180", "42, 0.5, 18, 180"}};

// The hero stands still on the ground (the boxes that start the road's and
// the abduction's scenes are taken away), the camera settles behind him,
// and two dynamite throwers come at him: between their feints and blows
// they throw within some twenty seconds.
void checkMarkerIsWhole(const Ground& ground, const Rate& rate) {
    SCOPED_TRACE(std::string(ground.name) + " at " + std::to_string(rate.perSecond) +
                 " frames a second");
    TempDir dir;
    std::string throwers;
    for (const int slot : {1, 0}) {
        throwers += std::string(
                        "instanciarAlienDinamitero(\"alien_dinamitero\", \"dinamiteros\", "
                        "\"dinamitero\", \"") +
                    ground.aliens[slot] + "\", 5, " + std::to_string(slot) + ") ";
    }
    const std::string args =
        std::string(
            "--start-game --particles off --draw-every 100000 --markers --camera --signs "
            "--step ") +
        rate.step + " --frames " + std::to_string(frameAt(rate, 24.0f)) +
        " --lua '2:quitarTrigger(1, 5, 2, 6) mover_player(" + ground.hero + ", 0)' --lua '" +
        std::to_string(frameAt(rate, 3.0f)) + ":" + throwers + "avisarAGrupo(5)' --marker-shots " +
        dir.file("");
    const e2e::DriverRun run = e2e::runDriver(args, dir.file("stderr.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::map<int, Frame> frames = readFrames(run.out);
    int marked = 0;
    int worstFrame = 0;
    float worst = 1.0f;
    for (const auto& [f, frame] : frames) {
        if (frame.markers.empty()) {
            continue;
        }
        SCOPED_TRACE("frame " + std::to_string(f));
        ASSERT_TRUE(frame.hasView);
        const ImageData image = e2e::loadShot(dir.file("f" + std::to_string(f) + ".bmp"));
        ASSERT_FALSE(image.levels.empty());
        for (const Marker& marker : frame.markers) {
            const RingSeen seen = lookForRing(image, frame, marker);
            if (seen.rays < kRays / 3) {
                continue;  // mostly off the screen or behind the hero
            }
            ++marked;
            const float share = static_cast<float>(seen.showing) / static_cast<float>(seen.rays);
            if (share < worst) {
                worst = share;
                worstFrame = f;
            }
        }
    }
    EXPECT_GT(marked, rate.perSecond / 2) << "no marker was seen on the ground for half a second";
    // The thrown stick crossing in front of the ring may hide a ray or two.
    EXPECT_GE(worst, 0.95f) << "the ring is cut on frame " << worstFrame << ": it shows along "
                            << worst * 100.0f << "% of the rays";
}

}  // namespace

TEST(GroundMarkerTest, RingIsWholeOnTheRoadsClimbAt20Fps) {
    checkMarkerIsWhole(kRoad, kTwenty);
}

TEST(GroundMarkerTest, RingIsWholeOnTheKnollsGrassyEndAt20Fps) {
    checkMarkerIsWhole(kKnoll, kTwenty);
}

// Long: at thirty and sixty frames a second (tests/e2e/CMakeLists.txt runs
// them).
TEST(GroundMarkerTest, DISABLED_RingIsWholeOnUnevenGroundAt30And60Fps) {
    for (const Rate& rate : {kThirty, kSixty}) {
        checkMarkerIsWhole(kRoad, rate);
        checkMarkerIsWhole(kKnoll, rate);
    }
}
