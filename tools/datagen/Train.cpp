// The train of level 0 and the stretch of railway it blows up: the pieces
// (locomotive, coal wagon, the wagon's two wheel sets, the TNT box), the
// rigid paths they run along the railway, and the railway stretch intact and
// broken with its ballast stones, in the game's ".mesh" format.
//
// Each piece is modelled in its own frame: +Z forward along the track, +Y
// up, the origin on the top of the rails under the piece's middle. The
// wheel sets and the TNT box ride the wagon's path, so they are modelled at
// their place on the wagon. The paths' keys are world poses (rail top,
// pitched with the climb); the train runs north from the meadow and stops
// with its wagon over the stretch that breaks.

#include "tools/datagen/Generators.h"
#include "tools/datagen/LevelPlan.h"
#include "tools/datagen/Output.h"
#include "tools/meshio/MeshWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace datagen {
namespace {

constexpr float kTau = 6.28318530718f;
// Sleeper plus rail: where the wheels stand above the ground.
constexpr float kRailTop = 0.29f;

struct TrainVert {
    glm::vec3 p;
    glm::vec3 n;
    glm::vec2 uv;
    glm::vec4 tangent;
};

class CPieceBuild {
public:
    // Corners counter-clockwise seen from the front.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, float uvScale = 1.0f) {
        const glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
        const glm::vec4 t(glm::normalize(b - a), 1.0f);
        const float w = glm::length(b - a) * uvScale, h = glm::length(d - a) * uvScale;
        const auto base = static_cast<std::uint32_t>(verts_.size());
        verts_.push_back({a, n, {0, h}, t});
        verts_.push_back({b, n, {w, h}, t});
        verts_.push_back({c, n, {w, 0}, t});
        verts_.push_back({d, n, {0, 0}, t});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // A box turned by `yaw` about +Y and `roll` about +Z around its centre.
    void box(glm::vec3 centre, glm::vec3 half, float yaw = 0.0f, float roll = 0.0f) {
        const float cy = std::cos(yaw), sy = std::sin(yaw), cr = std::cos(roll),
                    sr = std::sin(roll);
        auto place = [&](float x, float y, float z) {
            const glm::vec3 r(x * cr - y * sr, x * sr + y * cr, z);
            return centre + glm::vec3(r.x * cy + r.z * sy, r.y, -r.x * sy + r.z * cy);
        };
        const glm::vec3 c[8] = {place(-half.x, -half.y, -half.z), place(half.x, -half.y, -half.z),
                                place(half.x, half.y, -half.z),   place(-half.x, half.y, -half.z),
                                place(-half.x, -half.y, half.z),  place(half.x, -half.y, half.z),
                                place(half.x, half.y, half.z),    place(-half.x, half.y, half.z)};
        quad(c[4], c[5], c[6], c[7]);  // +Z
        quad(c[1], c[0], c[3], c[2]);  // -Z
        quad(c[5], c[1], c[2], c[6]);  // +X
        quad(c[0], c[4], c[7], c[3]);  // -X
        quad(c[7], c[6], c[2], c[3]);  // +Y
        quad(c[0], c[1], c[5], c[4]);  // -Y
    }
    // A closed prism of `sides` faces around an axis through `centre`:
    // along +Z (a boiler) when alongZ, else along +X (a wheel or an axle).
    void prism(glm::vec3 centre, float radius, float length, int sides, bool alongZ) {
        auto at = [&](float angle, float s) {
            const float u = std::cos(angle) * radius, v = std::sin(angle) * radius;
            return alongZ ? centre + glm::vec3(u, v, s) : centre + glm::vec3(s, v, u);
        };
        const float h = length * 0.5f;
        for (int i = 0; i < sides; ++i) {
            const float a0 = kTau * i / sides, a1 = kTau * (i + 1) / sides;
            if (alongZ) {
                quad(at(a1, -h), at(a0, -h), at(a0, h), at(a1, h));
            } else {
                quad(at(a0, -h), at(a1, -h), at(a1, h), at(a0, h));
            }
        }
        for (int end = 0; end < 2; ++end) {
            const float s = end == 0 ? -h : h;
            const bool flip = (end == 0) == alongZ;
            for (int i = 1; i + 1 < sides; i += 2) {
                const float a0 = 0.0f, a1 = kTau * i / sides, a2 = kTau * (i + 1) / sides,
                            a3 = kTau * std::min(i + 2, sides) / sides;
                if (flip) {
                    quad(at(a0, s), at(a3, s), at(a2, s), at(a1, s));
                } else {
                    quad(at(a0, s), at(a1, s), at(a2, s), at(a3, s));
                }
            }
        }
    }
    void endRange() {
        const auto first = rangeStart_ / 3;
        const auto count = static_cast<std::uint32_t>(indices_.size()) / 3 - first;
        ranges_.push_back({first, count});
        rangeStart_ = static_cast<std::uint32_t>(indices_.size());
    }

    void save(COutput& out, std::vector<MeshSummary>& meshes, const std::string& name) {
        if (ranges_.empty() || rangeStart_ != indices_.size()) {
            endRange();
        }
        std::vector<CARTOON_VERTEX_CH1> vs;
        float radius = 0.0f;
        for (const TrainVert& v : verts_) {
            vs.push_back({v.p.x,
                          v.p.y,
                          v.p.z,
                          v.n.x,
                          v.n.y,
                          v.n.z,
                          v.uv.x,
                          v.uv.y,
                          {v.tangent.x, v.tangent.y, v.tangent.z, v.tangent.w}});
            radius = std::max(radius, glm::length(v.p));
        }
        std::vector<std::uint16_t> idx(indices_.begin(), indices_.end());
        out.write("meshes/" + name, encodeMesh(makeMeshData(vs, idx, ranges_)));
        meshes.push_back({name, radius});
    }

private:
    std::vector<TrainVert> verts_;
    std::vector<std::uint32_t> indices_;
    std::vector<TSubmeshRange> ranges_;
    std::uint32_t rangeStart_ = 0;
};

// ---- pieces ----------------------------------------------------------------

// Range 1 the body (metal), range 2 the cab and buffer beam (wood).
void locomotive(COutput& out, std::vector<MeshSummary>& meshes) {
    CPieceBuild b;
    b.box({0, 0.9f, 0}, {1.1f, 0.25f, 3.6f});         // frame
    b.prism({0, 1.9f, 0.8f}, 0.85f, 4.4f, 12, true);  // boiler
    b.prism({0, 3.0f, 2.6f}, 0.28f, 1.4f, 8, false);  // dome, across
    b.box({0, 3.2f, 2.6f}, {0.22f, 0.6f, 0.22f});     // chimney
    for (float z : {-2.2f, 0.0f, 2.2f}) {
        for (float x : {-0.85f, 0.85f}) {
            b.prism({x, 0.55f, z}, 0.55f, 0.16f, 12, false);  // wheels
        }
    }
    b.endRange();
    b.box({0, 2.3f, -2.3f}, {1.15f, 1.15f, 1.0f});  // cab
    b.box({0, 3.55f, -2.3f}, {1.3f, 0.1f, 1.2f});   // cab roof
    b.box({0, 0.8f, 3.75f}, {1.3f, 0.2f, 0.12f});   // buffer beam
    b.endRange();
    b.save(out, meshes, "tren/locomotora.mesh");
}

// The coal wagon's body: range 1 the planks, range 2 the coal heap.
void coalWagon(COutput& out, std::vector<MeshSummary>& meshes) {
    CPieceBuild b;
    b.box({0, 0.95f, 0}, {1.1f, 0.15f, 2.8f});       // floor
    b.box({1.05f, 1.55f, 0}, {0.05f, 0.45f, 2.8f});  // sides
    b.box({-1.05f, 1.55f, 0}, {0.05f, 0.45f, 2.8f});
    b.box({0, 1.55f, 2.75f}, {1.0f, 0.45f, 0.05f});  // ends
    b.box({0, 1.55f, -2.75f}, {1.0f, 0.45f, 0.05f});
    b.endRange();
    b.box({0, 1.7f, 0.9f}, {0.95f, 0.35f, 1.7f}, 0.1f, 0.05f);
    b.endRange();
    b.save(out, meshes, "tren/vagon_carbon.mesh");
}

// One axle with its two wheels at z along the wagon.
void wheelSet(COutput& out, std::vector<MeshSummary>& meshes, const std::string& name, float z) {
    CPieceBuild b;
    for (float x : {-0.8f, 0.8f}) {
        b.prism({x, 0.45f, z}, 0.45f, 0.14f, 12, false);
    }
    b.prism({0, 0.45f, z}, 0.08f, 1.5f, 6, false);
    b.save(out, meshes, name);
}

// The box of dynamite at the wagon's rear, on top of the coal.
void tntBox(COutput& out, std::vector<MeshSummary>& meshes) {
    CPieceBuild b;
    b.box({0, 2.2f, -1.3f}, {0.5f, 0.35f, 0.4f});
    b.save(out, meshes, "tren/caja_tnt.mesh");
}

// ---- the breaking stretch of railway -------------------------------------------

float railY(float z) {
    return level0::groundHeight(level0::kRailX, z);
}

// Range 1 sleepers (wood), range 2 rails (metal); broken: sleepers thrown
// askew and the rails bent out of the crater.
void railStretch(COutput& out, std::vector<MeshSummary>& meshes, bool broken) {
    using namespace level0;
    const float centre = 0.5f * (kRailBreakStartZ + kRailBreakEndZ);
    CPieceBuild b;
    int n = 0;
    for (float z = kRailBreakStartZ; z < kRailBreakEndZ; z += 0.8f, ++n) {
        const float y = railY(z);
        if (!broken) {
            b.box({kRailX, y + 0.075f, z}, {1.3f, 0.075f, 0.12f});
        } else if (std::abs(z - centre) > 2.5f) {
            const float kick = std::sin(n * 2.3f) * 0.5f;
            b.box({kRailX + kick, y + 0.075f, z}, {1.3f, 0.075f, 0.12f}, kick * 0.6f, kick * 0.2f);
        }
    }
    b.endRange();
    for (float side : {-1.0f, 1.0f}) {
        const float x = kRailX + side * kRailGauge * 0.5f;
        for (float z = kRailBreakStartZ; z < kRailBreakEndZ; z += 2.0f) {
            const float mid = z + 1.0f;
            const float y = railY(mid) + 0.22f;
            if (!broken) {
                b.box({x, y, mid}, {0.04f, 0.07f, 1.0f});
                continue;
            }
            // Rails near the crater rise and splay outwards.
            const float near = std::max(0.0f, 1.0f - std::abs(mid - centre) / 8.0f);
            b.box({x + side * near * 1.2f, y + near * 0.9f, mid}, {0.04f, 0.07f, 1.0f},
                  side * near * 0.5f, side * near * 0.7f);
        }
    }
    b.endRange();
    b.save(out, meshes, broken ? "nivel_0/vias_reventada.mesh" : "nivel_0/vias.mesh");
}

// Ballast stones along the stretch; thrown wide once it has blown.
void railStones(COutput& out, std::vector<MeshSummary>& meshes, bool broken) {
    using namespace level0;
    CPieceBuild b;
    int n = 0;
    for (float z = kRailBreakStartZ; z < kRailBreakEndZ; z += 1.1f, ++n) {
        for (float side : {-1.0f, 1.0f}) {
            const float spread = broken ? 2.0f + 3.0f * std::abs(std::sin(n * 1.7f + side)) : 1.5f;
            const float x = kRailX + side * spread;
            const float s = 0.12f + 0.06f * std::abs(std::sin(n * 0.9f));
            b.box({x, railY(z) + s, z}, {s, s, s * 1.3f}, n * 0.7f, broken ? n * 0.4f : 0.0f);
        }
    }
    b.save(out, meshes,
           broken ? "nivel_0/piedras_vias_reventadas.mesh" : "nivel_0/piedras_vias.mesh");
}

// ---- paths -------------------------------------------------------------------------

// Rail-top pose at z: on the track's centre line, nose pitched with the climb.
void poseAt(float z, float& y, float& qx, float& qw) {
    const float dz = 0.5f;
    const float slope = (railY(z + dz) - railY(z - dz)) / (2.0f * dz);
    const float pitch = std::atan(slope);
    y = railY(z) + kRailTop;
    // A negative turn about +X lifts +Z.
    qx = -std::sin(pitch * 0.5f);
    qw = std::cos(pitch * 0.5f);
}

// Runs from startZ to stopZ in kRunTime seconds, slowing evenly to a stop.
std::string trainPath(const std::string& name, float startZ, float stopZ) {
    const float runTime = 22.0f, tick = 0.5f;
    const int samples = static_cast<int>(runTime / tick) + 1;
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Generated by drovanta_datagen: the train along the railway. -->\n"
        << "<animacion>\n"
        << "  <Name value=\"" << name << "\"/>\n"
        << "  <Duration value=\"" << runTime << "\"/>\n"
        << "  <NumSamples value=\"" << samples << "\"/>\n"
        << "  <DurationPerTick value=\"" << tick << "\"/>\n";
    for (int i = 0; i < samples; ++i) {
        const float u = 1.0f - static_cast<float>(i) / (samples - 1);
        const float z = startZ + (stopZ - startZ) * (1.0f - u * u);
        float y = 0.0f, qx = 0.0f, qw = 1.0f;
        poseAt(z, y, qx, qw);
        char line[160];
        std::snprintf(line, sizeof line,
                      "  <S frame=\"%d\" value=\"%g %.4f %.4f %.6f 0 0 %.6f\"/>\n", i * 15,
                      static_cast<double>(level0::kRailX), static_cast<double>(y),
                      static_cast<double>(z), static_cast<double>(qx), static_cast<double>(qw));
        xml << line;
    }
    xml << "</animacion>\n";
    return xml.str();
}

}  // namespace

void generateTrain(COutput& out, std::vector<MeshSummary>& meshes) {
    using namespace level0;
    locomotive(out, meshes);
    coalWagon(out, meshes);
    wheelSet(out, meshes, "tren/ruedas_vagon1.mesh", 1.8f);
    wheelSet(out, meshes, "tren/ruedas_vagon2.mesh", -1.8f);
    tntBox(out, meshes);
    railStretch(out, meshes, false);
    railStretch(out, meshes, true);
    railStones(out, meshes, false);
    railStones(out, meshes, true);
    out.writeText("skeletors/nivel_0/tren_locomotora.xml",
                  trainPath("tren_locomotora", kTrainStartZ, kTrainStopZ));
    out.writeText("skeletors/nivel_0/tren_vagon.xml",
                  trainPath("tren_vagon", kTrainStartZ - kWagonGap, kTrainStopZ - kWagonGap));
}

}  // namespace datagen
