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
    std::vector<Vec3> aliens;  // where each stands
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
            continue;
        }
        int group = 0, slot = 0, state = 0;
        Vec3 at(0.0f);
        if (std::sscanf(line.c_str(), "frame %d alien %d %d %d %f %f %f", &f, &group, &slot, &state,
                        &at.x, &at.y, &at.z) == 7) {
            frames[f].aliens.push_back(at);
        }
    }
    return frames;
}

struct RingSeen {
    int rays = 0;     // rays in view and clear of the hero
    int showing = 0;  // of those, the rays along which the ring shows
};

// An alien's room: wider and taller than any of them, arms and stick
// included.
constexpr float kAlienHalfWidth = 0.6f;
constexpr float kAlienHeight = 2.2f;

// Along each ray the marker's drawn plane is projected through the frame's
// camera; a ray counts when all of its stretch is on the screen and clear of
// the hero's box and the aliens' (they stand on the marker or in front of
// it: their legs hide part of it, as they should).
RingSeen lookForRing(const ImageData& image, const Frame& frame, const Marker& marker) {
    CCamera camera;
    camera.setProjection(frame.view.fovDegrees * kPi / 180.0f, 4.0f / 3.0f, frame.view.nearPlane,
                         2000.0f);
    camera.setUp(frame.view.up);
    camera.lookAt(frame.view.eye, frame.view.target);
    std::vector<e2e::ScreenRect> standing;
    if (frame.hasHero) {
        standing.push_back(frame.hero);
    }
    for (const Vec3& alien : frame.aliens) {
        e2e::ScreenRect box{1.0f, 1.0f, 0.0f, 0.0f};
        bool inFront = true;
        for (int corner = 0; corner < 8 && inFront; ++corner) {
            const Vec3 p = alien + Vec3(corner & 1 ? kAlienHalfWidth : -kAlienHalfWidth,
                                        corner & 2 ? kAlienHeight : 0.0f,
                                        corner & 4 ? kAlienHalfWidth : -kAlienHalfWidth);
            inFront = vec3Dot(p - frame.view.eye, camera.getForward()) > 0.5f;
            const Vec2 at = camera.project(p);
            box = {std::min(box.x0, at.x), std::min(box.y0, at.y), std::max(box.x1, at.x),
                   std::max(box.y1, at.y)};
        }
        if (inFront) {
            standing.push_back(box);
        }
    }
    const float pad = 4.0f;
    auto behindSomeone = [&](const Vec2& at) {
        for (const e2e::ScreenRect& r : standing) {
            if (at.x * kWidth > r.x0 * kWidth - pad && at.x * kWidth < r.x1 * kWidth + pad &&
                at.y * kHeight > r.y0 * kHeight - pad && at.y * kHeight < r.y1 * kHeight + pad) {
                return true;
            }
        }
        return false;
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
            if (at.x < 0.01f || at.y < 0.01f || at.x > 0.99f || at.y > 0.99f || behindSomeone(at)) {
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

struct Thrower {
    const char* at;  // x, y, z, yaw
    int slot;
};
struct Ground {
    const char* name;
    const char* hero;     // x, y, z of the hero on it
    Thrower throwers[3];  // a few steps away, in the order they come
    // Scenery between the camera and where a stick may land: it hides the
    // ring as it should, so the run takes it away to see the ground's part.
    const char* hidden = nullptr;
};
// The climb rises 0.2273 per unit of z; the knoll's south end rises from
// the meadow to its ridge (x 40, 1 high) over z 12 to 16, in grass patch 4.
const Ground kRoad{
    "the road's climb",
    "0, 22.73, 140",
    {{"-3, 24.09, 146, 180", 1}, {"3, 24.09, 146, 180", 0}, {"0, 24.55, 148, 180", 2}}};
const Ground kKnoll{"the knoll's grassy end",
                    "40, 0.2, 12.8",
                    {{"38, 0.5, 18, 180", 1}, {"42, 0.5, 18, 180", 0}, {"40, 0.5, 19, 180", 2}},
                    "roca_04"};

// The hero stands still on the ground (the boxes that start the road's and
// the abduction's scenes are taken away), the camera settles behind him,
// and three dynamite throwers come at him: between their feints and blows
// one throws within half a minute.
void checkMarkerIsWhole(const Ground& ground, const Rate& rate) {
    SCOPED_TRACE(std::string(ground.name) + " at " + std::to_string(rate.perSecond) +
                 " frames a second");
    TempDir dir;
    std::string throwers;
    for (const Thrower& thrower : ground.throwers) {
        throwers += std::string(
                        "instanciarAlienDinamitero(\"alien_dinamitero\", \"dinamiteros\", "
                        "\"dinamitero\", \"") +
                    thrower.at + "\", 5, " + std::to_string(thrower.slot) + ") ";
    }
    const std::string play = std::string("--start-game --particles off --markers --step ") +
                             rate.step + " --lua '2:quitarTrigger(1, 5, 2, 6) mover_player(" +
                             ground.hero + ", 0)" +
                             (ground.hidden != nullptr
                                  ? std::string(" ocultar_mesh_escenario_inmediato(\"") +
                                        ground.hidden + "\")"
                                  : std::string()) +
                             "' --lua '" + std::to_string(frameAt(rate, 3.0f)) +
                             ":" + throwers + "avisarAGrupo(5)'";
    // The game plays alike drawn or not: a first run without drawing finds
    // when the first marker goes, and the second is drawn while it lives.
    const e2e::DriverRun scout = e2e::runDriver(
        play + " --draw-every 100000 --frames " + std::to_string(frameAt(rate, 36.0f)),
        dir.file("scout-stderr.txt"));
    ASSERT_EQ(scout.exitCode, 0) << scout.err;
    int firstGone = 0;
    for (const auto& [f, frame] : readFrames(scout.out)) {
        if (!frame.markers.empty()) {
            firstGone = f + 1;
        } else if (firstGone > 0) {
            break;
        }
    }
    ASSERT_GT(firstGone, 0) << "no marker was thrown in 36 seconds";
    const e2e::DriverRun run =
        e2e::runDriver(play + " --draw-every 100000 --camera --signs --aliens --frames " +
                           std::to_string(firstGone) + " --marker-shots " + dir.file(""),
                       dir.file("stderr.txt"));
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
    // The thrown stick crossing in front of the ring, or a tuft of the
    // grass, may hide a ray or two.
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
