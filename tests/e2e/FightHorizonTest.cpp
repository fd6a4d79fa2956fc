// The world has no edge in the boss fight's views: the driver's autopilot
// plays from the main menu to the end credits at twenty frames a second,
// every frame in play with the robot there is drawn and shot, and on each
// the test finds the horizon (the line the eye's level plane projects to,
// through the camera the frame was drawn with) and reads the band of pixels
// just under it. Below the eye's level there is only ground, so the band
// shows the ground, the hills or what stands on them: a pixel of the sky box
// there (its colour along that pixel's ray), or of the frame's clear
// colour, is the void past the world's edge; the robot's own pixels, which
// a blast's glow may pale to the sky's colours, are left out. Long: left out of the
// sanitized run (tests/e2e/CMakeLists.txt runs it on its own).

#include "base/Math.h"
#include "render/Camera.h"
#include "tests/Dxt1.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// A ball of the robot's body: its blocks and volumes as --boss prints them,
// a block sampled along its length.
struct Ball {
    Vec3 centre{0.0f};
    float radius = 0.0f;
};

struct View {
    bool hasCamera = false;
    Vec3 eye{0.0f};
    Vec3 target{0.0f};
    bool hasLens = false;
    float fovDegrees = 0.0f;
    float nearPlane = 0.0f;
    Vec3 up{0.0f, 1.0f, 0.0f};
    std::vector<Ball> robot;
};

// The robot's drawn shape reaches a little past the blocks and volumes that
// stand for it.
constexpr float kRobotMargin = 0.8f;

// Reads a --camera line into its frame's view; false when it names no frame.
bool readLine(const std::string& line, std::map<int, View>& views, int& frame) {
    char kind[32] = {};
    if (std::sscanf(line.c_str(), "frame %d %31s", &frame, kind) != 2) {
        return false;
    }
    View& v = views[frame];
    const std::string k = kind;
    const char* rest = line.c_str() + line.find(k) + k.size();
    if (k == "camera") {
        v.hasCamera = std::sscanf(rest, "%f %f %f %f %f %f", &v.eye.x, &v.eye.y, &v.eye.z,
                                  &v.target.x, &v.target.y, &v.target.z) == 6;
    } else if (k == "camera-lens") {
        v.hasLens = std::sscanf(rest, "%f %f %f %f %f", &v.fovDegrees, &v.nearPlane, &v.up.x,
                                &v.up.y, &v.up.z) == 5;
    } else if (k == "boss-body") {
        Vec3 a(0.0f), b(0.0f);
        float r = 0.0f;
        if (std::sscanf(rest, "%f %f %f %f %f %f %f", &a.x, &a.y, &a.z, &b.x, &b.y, &b.z, &r) ==
            7) {
            const int steps = 1 + static_cast<int>(vec3Length(b - a) / 0.25f);
            for (int i = 0; i <= steps; ++i) {
                v.robot.push_back({a + (b - a) * (static_cast<float>(i) / steps), r});
            }
        }
    } else if (k == "boss-volume") {
        // A box by the ball round it: enough to leave the robot's pixels out.
        Ball ball;
        Vec3 size(0.0f);
        if (std::sscanf(rest, " box %f %f %f %f %f %f", &ball.centre.x, &ball.centre.y,
                        &ball.centre.z, &size.x, &size.y, &size.z) == 6) {
            ball.radius = vec3Length(size) * 0.5f;
            v.robot.push_back(ball);
        } else if (std::sscanf(rest, " sphere %f %f %f %f", &ball.centre.x, &ball.centre.y,
                               &ball.centre.z, &ball.radius) == 4) {
            v.robot.push_back(ball);
        }
    }
    return true;
}

// The band under the horizon that the test reads: from a few pixels below
// the line (the post effects' blur may carry the sky that far down) to some
// thirty below.
constexpr int kBandTop = 6;
constexpr int kBandBottom = 30;

// The game draws its sky box, a unit cube, this far above the eye.
constexpr float kSkyLift = 0.13f;

// The shipped sky as the game draws it: the cube texture's six faces,
// decoded, sampled by the direction from the lifted cube's middle.
class SkyBox {
public:
    bool load(const std::string& file, std::string& error) {
        ImageData image;
        if (!loadImageFile(file, image, error)) {
            return false;
        }
        if (image.kind != ImageKind::Cube || image.format != ImageFormat::DXT1 ||
            image.faceCount != 6) {
            error = file + " is not the DXT1 cube the generator writes";
            return false;
        }
        size_ = image.width;
        for (int f = 0; f < 6; ++f) {
            faces_[f] = decodeDxt1(image.level(f, 0));
        }
        return true;
    }

    // The colour the sky box shows along the ray from the eye.
    std::array<int, 3> along(const Vec3& ray) const {
        // Where the ray leaves the cube round eye + lift: the largest t with
        // every coordinate of t * ray - lift within 1.
        const Vec3 d = vec3Normalize(ray);
        float lo = 0.0f, hi = 4.0f;
        for (int i = 0; i < 40; ++i) {
            const float t = (lo + hi) * 0.5f;
            const Vec3 q = d * t - Vec3(0.0f, kSkyLift, 0.0f);
            const float m = std::max({std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
            (m < 1.0f ? lo : hi) = t;
        }
        const Vec3 q = d * lo - Vec3(0.0f, kSkyLift, 0.0f);
        // Direct3D's face order and orientation, as the generator fills them.
        static const float kAxes[6][3][3] = {
            {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
            {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
        };
        const float ax = std::fabs(q.x), ay = std::fabs(q.y), az = std::fabs(q.z);
        const int face = ax >= ay && ax >= az ? (q.x > 0 ? 0 : 1)
                         : ay >= az           ? (q.y > 0 ? 2 : 3)
                                              : (q.z > 0 ? 4 : 5);
        const float major = std::max({ax, ay, az});
        const Vec3 p = q / major;
        auto dot = [&p](const float* a) { return p.x * a[0] + p.y * a[1] + p.z * a[2]; };
        const float s = dot(kAxes[face][1]), t = dot(kAxes[face][2]);
        const int x = std::clamp(static_cast<int>((s + 1.0f) * 0.5f * size_), 0, size_ - 1);
        const int y = std::clamp(static_cast<int>((t + 1.0f) * 0.5f * size_), 0, size_ - 1);
        const std::uint8_t* texel = &faces_[face][(static_cast<std::size_t>(y) * size_ + x) * 3];
        return {texel[0], texel[1], texel[2]};
    }

private:
    int size_ = 0;
    std::array<std::vector<std::uint8_t>, 6> faces_;
};

// The sky drawn there: the pixel's colour that of the sky box along its ray,
// as the glow lifts it (it adds some light, and the blue of a bright sky
// clips at its top). Nothing under the horizon matches it: the grass and
// earth, hazed or not, are greener or redder, the robot's greys darker or
// warmer.
bool showsTheSky(const std::uint8_t* p, const std::array<int, 3>& sky) {
    const int r = p[0], g = p[1], b = p[2];
    return r >= sky[0] - 12 && r <= sky[0] + 30 && g >= sky[1] - 12 && g <= sky[1] + 30 &&
           b >= sky[2] - 12 && std::abs((g - r) - (sky[1] - sky[0])) <= 12 &&
           b - r >= sky[2] - sky[0] - 15;
}

// The frame's clear colour, black, where nothing at all was drawn.
bool clearColour(const std::uint8_t* p) {
    return p[0] <= 2 && p[1] <= 2 && p[2] <= 2;
}

// The HUD's life gauge (top left) and revolver (bottom right) are drawn
// over the view and are not part of it.
bool underTheHud(int x, int y) {
    return (x < 150 && y < 100) || (x > 820 && y > 590);
}

// The void is a band: sky across a stretch of the frame's width. A
// standing stone or a spark that a blast's glow pales to the sky's colours
// is a few pixels wide.
constexpr int kVoidRun = 64;

struct Band {
    int pixels = 0;      // band pixels inside the frame, off the robot
    int empty = 0;       // of them, sky or clear colour
    int longestRun = 0;  // pixels across: the widest stretch of columns mostly empty
};

// Whether the ray from the eye (a unit vector) passes through the robot:
// the robot stands on the ground, and under a blast's glow its pale greys
// may take the sky's colours.
bool onTheRobot(const View& view, const Vec3& ray) {
    for (const Ball& b : view.robot) {
        const Vec3 to = b.centre - view.eye;
        const float along = vec3Dot(to, ray);
        if (along > 0.0f && vec3Length(to - ray * along) < b.radius + kRobotMargin) {
            return true;
        }
    }
    return false;
}

// The band under the horizon of the view the frame was drawn with, or an
// empty band when the eye's level lies outside the frame (a view down at the
// ground) or the view looks straight up or down.
Band measureBand(const ImageData& image, const View& view, const SkyBox& sky) {
    Band band;
    if (image.levels.empty()) {
        return band;
    }
    const float aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
    CCamera camera;
    camera.setProjection(view.fovDegrees * kPi / 180.0f, aspect, view.nearPlane, 2000.0f);
    camera.setUp(view.up);
    camera.lookAt(view.eye, view.target);
    const Vec3 forward = camera.getForward();
    if (std::hypot(forward.x, forward.z) < 0.05f) {
        return band;
    }
    // Two points at the eye's height, either side of the view's heading:
    // every point of the eye's level plane projects onto one line.
    const float heading = std::atan2(forward.z, forward.x);
    Vec2 ends[2];
    for (int side = 0; side < 2; ++side) {
        const float a = heading + (side == 0 ? -0.3f : 0.3f);
        ends[side] = camera.project(view.eye + Vec3(std::cos(a), 0.0f, std::sin(a)) * 1000.0f);
    }
    if (std::fabs(ends[1].x - ends[0].x) < 1e-4f) {
        return band;
    }
    const float slope = (ends[1].y - ends[0].y) / (ends[1].x - ends[0].x);
    // The ray through a point of the frame (fractions, top left origin).
    const Vec3 right = vec3Normalize(vec3Cross(forward, view.up));
    const Vec3 up = vec3Cross(right, forward);
    const float tanHalf = std::tan(view.fovDegrees * kPi / 360.0f);
    auto rayThrough = [&](float u, float v) {
        return forward + right * ((u * 2.0f - 1.0f) * tanHalf * aspect) +
               up * ((1.0f - v * 2.0f) * tanHalf);
    };
    const std::vector<std::uint8_t>& bytes = image.levels[0].bytes;
    int run = 0;
    for (int x = 0; x < image.width; x += 2) {
        int pixels = 0;
        int empty = 0;
        const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(image.width);
        const float horizon =
            (ends[0].y + slope * (u - ends[0].x)) * static_cast<float>(image.height);
        for (int y = static_cast<int>(std::ceil(horizon)) + kBandTop;
             y <= static_cast<int>(horizon) + kBandBottom; ++y) {
            if (y < 0 || y >= image.height || underTheHud(x, y)) {
                continue;
            }
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(image.height);
            const Vec3 ray = vec3Normalize(rayThrough(u, v));
            if (onTheRobot(view, ray)) {
                continue;
            }
            const std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
            ++pixels;
            empty += showsTheSky(p, sky.along(ray)) || clearColour(p) ? 1 : 0;
        }
        band.pixels += pixels;
        band.empty += empty;
        run = pixels > 0 && empty * 2 >= pixels ? run + 2 : 0;
        band.longestRun = std::max(band.longestRun, run);
    }
    return band;
}

TEST(FightHorizonTest, DISABLED_TheGroundMeetsHillsOrSkyOnEveryFrameOfTheFight) {
    SkyBox sky;
    std::string error;
    ASSERT_TRUE(
        sky.load(std::string(DROVANTA_SOURCE_DIR) + "/data/textures/sky/cielo_dia.dds", error))
        << error;
    TempDir dir;
    const std::string folder = dir.file("shots");
    std::filesystem::create_directories(folder);
    std::map<int, View> views;
    int current = -1;
    int shots = 0;
    int withBand = 0;
    int failing = 0;
    std::string failures;
    int widest = 0;
    int widestFrame = -1;
    auto measure = [&](int f) {
        const std::string shot = folder + "/f" + std::to_string(f) + ".bmp";
        if (f <= 0 || !std::filesystem::exists(shot)) {
            return;
        }
        ++shots;
        const View& view = views[f];
        EXPECT_TRUE(view.hasCamera && view.hasLens) << "frame " << f << " has no camera";
        const Band band = measureBand(e2e::loadShot(shot), view, sky);
        std::filesystem::remove(shot);
        if (band.pixels == 0) {
            return;
        }
        ++withBand;
        const float share = static_cast<float>(band.empty) / static_cast<float>(band.pixels);
        if (band.longestRun > widest) {
            widest = band.longestRun;
            widestFrame = f;
        }
        if (band.longestRun >= kVoidRun && ++failing <= 12) {
            char text[64];
            std::snprintf(text, sizeof text, " %d (%d px wide, %.0f%%)", f, band.longestRun,
                          static_cast<double>(share) * 100.0);
            failures += text;
        }
    };
    const e2e::DriverRun run = e2e::runDriver(
        "--autopilot --frames 40000 --step 0.05 --camera --boss --boss-shots " + folder,
        dir.file("stderr.txt"), [&](const std::string& line) {
            int f = 0;
            if (readLine(line, views, f) && f != current) {
                measure(current);
                current = f;
            }
        });
    measure(current);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_NE(run.out.find("autopilot section credits"), std::string::npos)
        << "the autopilot did not win";
    EXPECT_EQ(failing, 0) << "the void shows under the horizon on " << failing << " of " << withBand
                          << " frames:" << failures;
    std::printf("fight frames shot %d, with the horizon in view %d, widest void %d px (frame %d)\n",
                shots, withBand, widest, widestFrame);
    // The whole fight was looked at, the horizon in view on most of it.
    EXPECT_GE(shots, 60 * 20);
    EXPECT_GE(withBand * 2, shots);
}

}  // namespace
