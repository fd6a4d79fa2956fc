#pragma once

// The robot as it is drawn, read from the driver's --boss-mesh lines: its
// skinned vertices each frame and its triangles. Every part of the robot is
// a closed, convex block carried whole by one bone, so the drawn body is the
// union of the convex solids the mesh's connected pieces enclose.

#include "base/Math.h"
#include "characters/Personaje.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct BossMeshRun {
    std::vector<std::array<int, 3>> triangles;
    std::map<int, std::vector<Vec3>> vertices;  // by frame
};

inline BossMeshRun readBossMesh(const std::string& out) {
    BossMeshRun run;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::string word, kind;
        int frame = 0;
        if (!(in >> word >> frame >> kind) || word != "frame") {
            continue;
        }
        if (kind == "boss-mesh") {
            std::vector<Vec3>& v = run.vertices[frame];
            Vec3 p(0.0f);
            while (in >> p.x >> p.y >> p.z) {
                v.push_back(p);
            }
        } else if (kind == "boss-mesh-triangles") {
            std::array<int, 3> t{};
            while (in >> t[0] >> t[1] >> t[2]) {
                run.triangles.push_back(t);
            }
        }
    }
    return run;
}

// One frame's drawn body: its pieces as convex solids (the planes of their
// faces, normals outward) and its triangles for distances.
class DrawnBody {
public:
    DrawnBody(const std::vector<Vec3>& vertices, const std::vector<std::array<int, 3>>& triangles)
        : vertices_(vertices) {
        std::vector<int> root(vertices.size());
        std::iota(root.begin(), root.end(), 0);
        auto find = [&root](int i) {
            while (root[static_cast<std::size_t>(i)] != i) {
                i = root[static_cast<std::size_t>(i)] =
                    root[static_cast<std::size_t>(root[static_cast<std::size_t>(i)])];
            }
            return i;
        };
        for (const auto& t : triangles) {
            if (!valid(t)) {
                continue;
            }
            root[static_cast<std::size_t>(find(t[1]))] = find(t[0]);
            root[static_cast<std::size_t>(find(t[2]))] = find(t[0]);
        }
        std::map<int, std::size_t> pieceOf;
        for (const auto& t : triangles) {
            if (!valid(t)) {
                continue;
            }
            const Vec3& a = at(t[0]);
            const Vec3& b = at(t[1]);
            const Vec3& c = at(t[2]);
            const Vec3 n = glm::cross(b - a, c - a);
            const float area = glm::length(n);
            if (area < 1e-6f) {
                continue;  // a pole's empty triangle
            }
            const auto [it, added] = pieceOf.emplace(find(t[0]), pieces_.size());
            if (added) {
                pieces_.emplace_back();
            }
            Piece& piece = pieces_[it->second];
            for (int i : t) {
                piece.vertexIds.push_back(i);
            }
            piece.planes.push_back({n / area, glm::dot(n / area, a)});
            piece.faces.push_back({a, b, c});
            for (const Vec3& p : {a, b, c}) {
                piece.low = glm::min(piece.low, p);
                piece.high = glm::max(piece.high, p);
            }
        }
    }

    std::size_t pieceCount() const { return pieces_.size(); }

    // Inside the drawn body, deeper than `margin` (a negative margin takes in
    // the points within that distance outside it).
    bool inside(const Vec3& p, float margin = 0.0f) const {
        for (const Piece& piece : pieces_) {
            if (glm::any(glm::lessThan(p + margin, piece.low)) ||
                glm::any(glm::greaterThan(p - margin, piece.high))) {
                continue;
            }
            bool in = true;
            for (const Plane& plane : piece.planes) {
                if (glm::dot(plane.normal, p) - plane.offset > -margin) {
                    in = false;
                    break;
                }
            }
            if (in) {
                return true;
            }
        }
        return false;
    }

    // How far the point lies from the drawn body, 0 inside it.
    float distance(const Vec3& p) const {
        float best = 1e9f;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            best = std::min(best, pieceDistance(i, p));
        }
        return best;
    }
    // The same from one piece.
    float pieceDistance(std::size_t piece, const Vec3& p) const {
        const Piece& solid = pieces_[piece];
        if (std::all_of(solid.planes.begin(), solid.planes.end(), [&p](const Plane& plane) {
                return glm::dot(plane.normal, p) <= plane.offset;
            })) {
            return 0.0f;
        }
        float best = 1e9f;
        for (const auto& f : solid.faces) {
            best = std::min(best, distanceToTriangle(p, f[0], f[1], f[2]));
        }
        return best;
    }
    // The pieces from the one that reaches lowest up.
    std::vector<std::size_t> piecesFromTheLowest() const {
        std::vector<std::size_t> order(pieces_.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            return pieces_[a].low.y < pieces_[b].low.y;
        });
        return order;
    }
    float pieceLowest(std::size_t piece) const { return pieces_[piece].low.y; }
    Vec3 pieceCentre(std::size_t piece) const {
        return 0.5f * (pieces_[piece].low + pieces_[piece].high);
    }
    Vec3 pieceLow(std::size_t piece) const { return pieces_[piece].low; }
    Vec3 pieceHigh(std::size_t piece) const { return pieces_[piece].high; }
    // The indices of the piece's vertices (some more than once): the same on
    // every frame of a run, so a piece read on one frame is found on another.
    const std::vector<int>& pieceVertices(std::size_t piece) const {
        return pieces_[piece].vertexIds;
    }

    // Whether the segment from a to b passes through the drawn body, or
    // through one piece of it, deeper than `margin`.
    bool segmentMeets(const Vec3& a, const Vec3& b, float margin = 0.0f) const {
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (pieceSegmentMeets(i, a, b, margin)) {
                return true;
            }
        }
        return false;
    }
    bool pieceSegmentMeets(std::size_t i, const Vec3& a, const Vec3& b, float margin = 0.0f) const {
        const Piece& piece = pieces_[i];
        const float reach = std::fabs(margin);
        if (glm::any(glm::lessThan(glm::max(a, b) + reach, piece.low)) ||
            glm::any(glm::greaterThan(glm::min(a, b) - reach, piece.high))) {
            return false;
        }
        const Vec3 d = b - a;
        float from = 0.0f;
        float to = 1.0f;
        for (const Plane& plane : piece.planes) {
            // normal . (a + d s) <= offset - margin along the segment.
            const float rest = plane.offset - margin - glm::dot(plane.normal, a);
            const float along = glm::dot(plane.normal, d);
            if (std::fabs(along) < 1e-9f) {
                if (rest < 0.0f) {
                    return false;
                }
            } else if (along > 0.0f) {
                to = std::min(to, rest / along);
            } else {
                from = std::max(from, rest / along);
            }
        }
        return from <= to;
    }

    // The stretch of the vertical line through (x, z) inside the body and
    // between the two heights: false when the line stays out of it there.
    bool columnMeets(float x, float z, float low, float high) const {
        for (const Piece& piece : pieces_) {
            if (x < piece.low.x || x > piece.high.x || z < piece.low.z || z > piece.high.z ||
                high < piece.low.y || low > piece.high.y) {
                continue;
            }
            float from = low;
            float to = high;
            for (const Plane& plane : piece.planes) {
                // normal . (x, y, z) <= offset along the line.
                const float rest = plane.offset - plane.normal.x * x - plane.normal.z * z;
                if (std::fabs(plane.normal.y) < 1e-6f) {
                    if (rest < 0.0f) {
                        from = to + 1.0f;
                        break;
                    }
                } else if (plane.normal.y > 0.0f) {
                    to = std::min(to, rest / plane.normal.y);
                } else {
                    from = std::max(from, rest / plane.normal.y);
                }
            }
            if (from <= to) {
                return true;
            }
        }
        return false;
    }

    Vec3 low() const {
        Vec3 l(1e9f);
        for (const Piece& piece : pieces_) {
            l = glm::min(l, piece.low);
        }
        return l;
    }
    Vec3 high() const {
        Vec3 h(-1e9f);
        for (const Piece& piece : pieces_) {
            h = glm::max(h, piece.high);
        }
        return h;
    }

    static float distanceToTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
        // The closest point by the triangle's regions (Ericson, Real-Time
        // Collision Detection, 5.1.5).
        const Vec3 ab = b - a, ac = c - a, ap = p - a;
        const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
        if (d1 <= 0.0f && d2 <= 0.0f) {
            return glm::length(p - a);
        }
        const Vec3 bp = p - b;
        const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
        if (d3 >= 0.0f && d4 <= d3) {
            return glm::length(p - b);
        }
        const float vc = d1 * d4 - d3 * d2;
        if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) {
            return glm::length(p - (a + ab * (d1 / (d1 - d3))));
        }
        const Vec3 cp = p - c;
        const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
        if (d6 >= 0.0f && d5 <= d6) {
            return glm::length(p - c);
        }
        const float vb = d5 * d2 - d1 * d6;
        if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) {
            return glm::length(p - (a + ac * (d2 / (d2 - d6))));
        }
        const float va = d3 * d6 - d5 * d4;
        if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
            return glm::length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
        }
        const float denom = 1.0f / (va + vb + vc);
        return glm::length(p - (a + ab * (vb * denom) + ac * (vc * denom)));
    }

private:
    struct Plane {
        Vec3 normal;
        float offset;
    };
    struct Piece {
        std::vector<Plane> planes;
        std::vector<int> vertexIds;
        std::vector<std::array<Vec3, 3>> faces;
        Vec3 low{1e9f};
        Vec3 high{-1e9f};
    };
    bool valid(const std::array<int, 3>& t) const {
        for (int i : t) {
            if (i < 0 || static_cast<std::size_t>(i) >= vertices_.size()) {
                return false;
            }
        }
        return true;
    }
    const Vec3& at(int i) const { return vertices_[static_cast<std::size_t>(i)]; }

    std::vector<Vec3> vertices_;
    std::vector<Piece> pieces_;
};

// The robot's fastest movement: the punch's swing over its leap carries its
// knuckles some 290 units a second. No part of the drawn robot moves faster
// between two frames.
constexpr float kBossFastest = 320.0f;
// A change of clip moves the drawn robot no more than the frame before moved
// it, but for the start a new clip may give a body at rest (a walk blending
// in from a stand): this many units a second.
constexpr float kBossClipStart = 25.0f;

// The robot as drawn on that frame of the run (none, and a failure, when it
// was not printed then).
inline DrawnBody drawnAt(const BossMeshRun& run, int frame) {
    const auto v = run.vertices.find(frame);
    EXPECT_NE(v, run.vertices.end()) << "no robot drawn on frame " << frame;
    return DrawnBody(v != run.vertices.end() ? v->second : std::vector<Vec3>(), run.triangles);
}

// Into each frame drawn after a drawn one: how far the farthest moved vertex
// of the drawn robot moved.
inline std::map<int, float> movesOf(const BossMeshRun& run) {
    std::map<int, float> moved;
    for (const auto& [number, vertices] : run.vertices) {
        const auto before = run.vertices.find(number - 1);
        if (before != run.vertices.end() && before->second.size() == vertices.size()) {
            float most = 0.0f;
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                most = std::max(most, glm::length(vertices[i] - before->second[i]));
            }
            moved[number] = most;
        }
    }
    return moved;
}

// The drawn robot's movement judged over a run, from the moves and the
// robot's state on each frame (a change of state is a change of its clip,
// or its clip going on). Frames whose state before is below `fromState` are
// left out (the robot being placed before its fight).
struct BossMotionFaults {
    int tooFast = 0;
    std::string tooFastFrames;
    int jumps = 0;
    std::string jumpFrames;
    int changes = 0;
};
inline BossMotionFaults judgeBossMotion(const std::map<int, float>& moved,
                                        const std::map<int, int>& states, float dt,
                                        int fromState = 0) {
    BossMotionFaults faults;
    auto note = [](std::string& list, int& count, int frame, float value) {
        if (++count <= 8) {
            char text[48];
            std::snprintf(text, sizeof text, " %d (%.2f)", frame, static_cast<double>(value));
            list += text;
        }
    };
    for (const auto& [number, move] : moved) {
        const auto before = states.find(number - 1);
        const auto now = states.find(number);
        if (before == states.end() || now == states.end() || before->second < fromState) {
            continue;
        }
        if (move > kBossFastest * dt) {
            note(faults.tooFastFrames, faults.tooFast, number, move);
        }
        const auto movedBefore = moved.find(number - 1);
        if (now->second == before->second || movedBefore == moved.end()) {
            continue;
        }
        ++faults.changes;
        if (move > movedBefore->second + kBossClipStart * dt) {
            note(faults.jumpFrames, faults.jumps, number, move);
        }
    }
    return faults;
}

// How far the farthest moved vertex moved from one frame to the next, over
// all vertices or over the listed ones.
inline float largestMove(const std::vector<Vec3>& before, const std::vector<Vec3>& after) {
    float most = 0.0f;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        most = std::max(most, glm::length(after[i] - before[i]));
    }
    return most;
}
inline float largestMove(const std::vector<Vec3>& before, const std::vector<Vec3>& after,
                         const std::vector<int>& ids) {
    float most = 0.0f;
    for (int i : ids) {
        const auto k = static_cast<std::size_t>(i);
        if (k < before.size() && k < after.size()) {
            most = std::max(most, glm::length(after[k] - before[k]));
        }
    }
    return most;
}

// A character's body where the collision world holds it (the hero's and
// every alien's alike): a capsule of the character base's radius round its
// upright axis, which runs from that far above its soles to that far below
// its top.
struct CharacterAxis {
    Vec3 low;
    Vec3 high;
};
inline CharacterAxis axisAt(const Vec3& feet) {
    const Vec3 low = feet + Vec3(0.0f, IPersonaje::kBodyRadius, 0.0f);
    return {low, low + Vec3(0.0f, IPersonaje::kBodyLength, 0.0f)};
}

// The character standing there has its axis in the drawn body.
inline bool axisInside(const DrawnBody& body, const Vec3& feet) {
    const CharacterAxis axis = axisAt(feet);
    return body.columnMeets(feet.x, feet.z, axis.low.y, axis.high.y);
}

// How far the body of the character standing there keeps from the drawn
// robot, or from one piece of it (negative: it overlaps it that deep).
inline float bodyGap(const DrawnBody& body, const Vec3& feet, int piece = -1) {
    const CharacterAxis axis = axisAt(feet);
    float nearest = 1e9f;
    for (float y = axis.low.y; y <= axis.high.y + 1e-3f; y += 0.25f) {
        const Vec3 p(feet.x, y, feet.z);
        nearest =
            std::min(nearest, piece < 0 ? body.distance(p)
                                        : body.pieceDistance(static_cast<std::size_t>(piece), p));
    }
    return nearest - IPersonaje::kBodyRadius;
}

}  // namespace e2e
