#pragma once

// Runs the real game through drovanta_driver from the source folder (where
// ./data/ is) and reads what it printed and saved.

#include "base/Math.h"
#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace e2e {

struct DriverRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Called with each line of standard output, newline included, as the driver
// prints it (a test can time the frames this way).
using LineHandler = std::function<void(const std::string& line)>;

// args are passed to the shell as they stand; errFile receives stderr. env,
// "NAME=value ...", is set for the driver alone.
inline DriverRun runDriver(const std::string& args, const std::string& errFile,
                           const LineHandler& onLine = {}, const std::string& env = {}) {
    DriverRun run;
    const std::string command = std::string("cd ") + DROVANTA_SOURCE_DIR + " && " + env +
                                (env.empty() ? "" : " ") + DROVANTA_BINARY_DIR +
                                "/drovanta_driver " + args + " 2>" + errFile;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    std::string line;
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.out += buffer.data();
        line += buffer.data();
        if (line.back() == '\n') {
            if (onLine) {
                onLine(line);
            }
            line.clear();
        }
    }
    if (onLine && !line.empty()) {
        onLine(line);
    }
    run.exitCode = pclose(pipe);
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// For a run whose checks read nothing drawn between the frames it shoots:
// the game's update does not depend on drawing, and the driver draws every
// shot's frame whatever, so the other frames are drawn one in ten. Every
// stretch of play still goes through the renderer, and the run costs a
// fraction of drawing them all.
inline const std::string kDrawOneFrameInTen = " --draw-every 10 ";

// "frame N state S" lines, by frame.
inline std::map<int, int> statesByFrame(const std::string& out) {
    std::map<int, int> states;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        int state = 0;
        if (std::sscanf(line.c_str(), "frame %d state %d", &frame, &state) == 2) {
            states[frame] = state;
        }
    }
    return states;
}

// What --signs prints: "frame N sign NAME ALPHA X0 Y0 X1 Y1" for each image of
// a sign on the screen and "frame N hero-box X0 Y0 X1 Y1" for the hero's box,
// each rectangle as fractions of the screen, top left to bottom right.
struct ScreenRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

struct SignLine {
    std::string name;
    float alpha = 0.0f;
    ScreenRect rect;
};

inline bool readSignLine(const std::string& line, int& frame, SignLine& sign) {
    char name[64] = {};
    ScreenRect& r = sign.rect;
    if (std::sscanf(line.c_str(), "frame %d sign %63s %f %f %f %f %f", &frame, name, &sign.alpha,
                    &r.x0, &r.y0, &r.x1, &r.y1) != 7) {
        return false;
    }
    sign.name = name;
    return true;
}

inline bool readHeroBoxLine(const std::string& line, int& frame, ScreenRect& box) {
    return std::sscanf(line.c_str(), "frame %d hero-box %f %f %f %f", &frame, &box.x0, &box.y0,
                       &box.x1, &box.y1) == 5;
}

// The game camera's eye and target as --camera prints them on the
// "frame N camera EX EY EZ TX TY TZ ..." line of one frame.
struct CameraLine {
    bool found = false;
    float eye[3] = {};
    float target[3] = {};
};

inline CameraLine cameraAt(const std::string& out, int frame) {
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
        CameraLine line;
        int f = 0;
        if (std::sscanf(text.c_str(), "frame %d camera %f %f %f %f %f %f", &f, &line.eye[0],
                        &line.eye[1], &line.eye[2], &line.target[0], &line.target[1],
                        &line.target[2]) == 7 &&
            f == frame) {
            line.found = true;
            return line;
        }
    }
    return CameraLine{};
}

// The vertical angles of the game's views in the driver's 4:3 frame: the
// play views' 45 degrees and the boss fight's 60.
constexpr float kPlayViewAngle = kPi / 4.0f;
constexpr float kBossViewAngle = kPi / 3.0f;

// Where p falls in the view from eye to target with that vertical angle, as
// fractions of the screen from (0, 0) top left to (1, 1) bottom right;
// false when it lies behind the eye or within half a unit of it.
inline bool projectInView(const Vec3& eye, const Vec3& target, float angle, const Vec3& p,
                          Vec2& at) {
    CCamera camera;
    camera.setProjection(angle, 4.0f / 3.0f, 0.1f, 2000.0f);
    camera.lookAt(eye, target);
    if (vec3Dot(p - eye, camera.getForward()) < 0.5f) {
        return false;
    }
    at = camera.project(p);
    return true;
}

// The same through a printed camera line.
inline bool projectInView(const CameraLine& view, float angle, const Vec3& p, Vec2& at) {
    return projectInView(Vec3(view.eye[0], view.eye[1], view.eye[2]),
                         Vec3(view.target[0], view.target[1], view.target[2]), angle, p, at);
}

// With --start-game, puts back at frame 2 the main menu's view over the
// plaza's south side (the meadow's grass and pond, the southern hills)
// through the level's own fixed-camera call.
inline const std::string kMenuView =
    " --lua '2:activateFixedCamera(\"1.5 3.2 7.5\", \"-0.2 0.9 -4\", true, 0)'";

struct Region {
    int x0, y0, x1, y1;
};

// Pixels in the region of the given kind of colour; the part of the region
// outside the image counts nothing.
inline int countPixels(const ImageData& image, Region r, bool (*kind)(int, int, int)) {
    if (image.levels.empty()) {
        return 0;
    }
    int n = 0;
    for (int y = std::max(r.y0, 0); y < std::min(r.y1, image.height); ++y) {
        for (int x = std::max(r.x0, 0); x < std::min(r.x1, image.width); ++x) {
            const std::uint8_t* p =
                &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
            n += kind(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    return n;
}

// The box around the pixels of the given kind, exclusive ends; all zero
// when there are none.
inline Region boundsOf(const ImageData& image, bool (*kind)(int, int, int)) {
    Region box{image.width, image.height, 0, 0};
    const int rows = image.levels.empty() ? 0 : image.height;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p =
                &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
            if (kind(p[0], p[1], p[2])) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                       std::max(box.y1, y + 1)};
            }
        }
    }
    return box.x0 < box.x1 ? box : Region{0, 0, 0, 0};
}

// The main menu's barrel lid, light and faintly blue, as the play camera
// behind the hero at the start sees it when the barrel stands between them;
// the plaza's stones are darker and warmer.
inline bool barrelLid(int r, int g, int b) {
    return r > 175 && g > 175 && b > 185 && b >= r;
}
// Barrel-lid pixels at the bottom left of a play frame, around the MOVE sign
// and left of the revolver's gauge, where that barrel would stand. The
// tutorial panel's board hides whatever stands behind it, and the white of
// its letters is no lid: its part of the band is left out.
inline int barrelLidPixels(const ImageData& image) {
    return countPixels(image, {0, 690, 800, 768}, barrelLid) -
           countPixels(image, {256, 690, 768, 756}, barrelLid);
}

// The driver's frames, unless a run asks for another size with --size.
constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 768;

// The shot, or an empty image (no levels, 0 x 0) with a failure saying why
// when it cannot be read or is not of the size the test measures in: every
// region a test reads lies inside that size.
inline ImageData loadShot(const std::string& file, int width = kFrameWidth,
                          int height = kFrameHeight) {
    ImageData image;
    std::string error;
    if (!loadImageFile(file, image, error)) {
        ADD_FAILURE() << error;
        return ImageData{};
    }
    if (image.width != width || image.height != height || image.levels.empty()) {
        ADD_FAILURE() << file << " is " << image.width << "x" << image.height << ", not the "
                      << width << "x" << height << " frame the test measures in";
        return ImageData{};
    }
    return image;
}

// Distance from p to the segment from a to b, in space.
inline float distanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Lua that drops eight melee aliens in a ring round the point, in `group`,
// and tells them to fight: an idle hero among them dies within half a
// minute, whatever the draws of their blows.
inline std::string killersAround(const Vec3& p, int group) {
    std::string lua;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        const float x = p.x + 2.5f * std::sin(a);
        const float z = p.z + 2.5f * std::cos(a);
        const float yaw = a * 180.0f / kPi + 180.0f;
        char one[200];
        std::snprintf(one, sizeof one,
                      "instanciarAlienMelee(\"alien\", \"aliens\", \"melee\", \"%.2f, %.2f, "
                      "%.2f, %.0f\", %d, %d) ",
                      static_cast<double>(x), static_cast<double>(p.y), static_cast<double>(z),
                      static_cast<double>(yaw), group, i);
        lua += one;
    }
    return lua + "avisarAGrupo(" + std::to_string(group) + ")";
}

}  // namespace e2e
