#pragma once

// The hero as he is drawn, read from the driver's --player and --hero-mesh
// lines: his state and place each frame, and the vertices of his skinned
// mesh on the frames the run printed them. A pose is compared in his own
// frame of reference (his place at the origin, his heading along +z), so
// the same pose drawn at two places or headings reads the same.

#include "base/Math.h"
#include "render/Camera.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct HeroFrame {
    int state = -99;
    Vec3 at{0.0f};
    float yaw = 0.0f;
    std::vector<Vec3> mesh;  // world space; empty on frames not printed
};

inline std::map<int, HeroFrame> readHero(const std::string& out) {
    std::map<int, HeroFrame> frames;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        HeroFrame p;
        if (std::sscanf(line.c_str(), "frame %d player %d %f %f %f %f", &f, &p.state, &p.at.x,
                        &p.at.y, &p.at.z, &p.yaw) == 6) {
            HeroFrame& frame = frames[f];
            frame.state = p.state;
            frame.at = p.at;
            frame.yaw = p.yaw;
            continue;
        }
        std::istringstream in(line);
        std::string word, kind;
        if (!(in >> word >> f >> kind) || word != "frame" || kind != "hero-mesh") {
            continue;
        }
        std::vector<Vec3>& mesh = frames[f].mesh;
        for (Vec3 v(0.0f); in >> v.x >> v.y >> v.z;) {
            mesh.push_back(v);
        }
    }
    return frames;
}

// The drawn mesh in the hero's own frame of reference.
inline std::vector<Vec3> heroLocal(const HeroFrame& frame) {
    const float c = std::cos(frame.yaw);
    const float s = std::sin(frame.yaw);
    std::vector<Vec3> local;
    local.reserve(frame.mesh.size());
    for (const Vec3& v : frame.mesh) {
        const Vec3 d = v - frame.at;
        local.emplace_back(d.x * c - d.z * s, d.y, d.x * s + d.z * c);
    }
    return local;
}

// How far the farthest vertex lies between two poses (a large number when
// they are not the same mesh).
inline float poseGap(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    if (a.empty() || a.size() != b.size()) {
        return 1e9f;
    }
    float gap = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        gap = std::max(gap, glm::length(a[i] - b[i]));
    }
    return gap;
}

// Where a pose stands, in the hero's frame: its soles' and its top's height
// above his place, and how far the middle of its footprint is from it.
struct Stance {
    float soles = 0.0f;
    float top = 0.0f;
    float offCentre = 0.0f;
};
inline Stance stanceOf(const std::vector<Vec3>& local) {
    Vec3 low(1e9f);
    Vec3 high(-1e9f);
    for (const Vec3& v : local) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    const Vec3 middle = 0.5f * (low + high);
    return {low.y, high.y, std::hypot(middle.x, middle.z)};
}

// A man on his feet where his place is: soles on the ground under it, a
// standing or crouching height, the footprint round it (neither hanging in
// the air, nor lying at full length, nor drawn somewhere else).
inline bool onHisFeetThere(const Stance& s) {
    return std::fabs(s.soles) < 0.1f && s.top > 1.2f && s.top < 2.1f && s.offCentre < 0.35f;
}

// The box the drawn hero covers on the screen (fractions, top left to
// bottom right) in the view from eye to target with that vertical angle, in
// radians: false when a part of him lies behind the eye, or no mesh.
inline bool screenBox(const HeroFrame& frame, const Vec3& eye, const Vec3& target, float angle,
                      Vec2& low, Vec2& high) {
    if (frame.mesh.empty()) {
        return false;
    }
    CCamera camera;
    camera.setProjection(angle, 4.0f / 3.0f, 0.1f, 2000.0f);
    camera.lookAt(eye, target);
    low = Vec2(1e9f);
    high = Vec2(-1e9f);
    for (const Vec3& v : frame.mesh) {
        if (glm::dot(v - eye, camera.getForward()) < 0.1f) {
            return false;
        }
        const Vec2 at = camera.project(v);
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    return true;
}

}  // namespace e2e
