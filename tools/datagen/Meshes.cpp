// Level 0's static meshes, a few props and the grass patches, in the game's
// ".mesh" format, and the bounding-sphere table computed from them.
//
// Conventions of every generated mesh: indexed triangle lists; front faces
// are counter-clockwise seen from outside (right-handed, +Y up); scenery and
// props use CARTOON_VERTEX_CH1 with the tangent (x, y, z, handedness) in the
// four-component set; the terrain uses CARTOON_VERTEX_CH123 with uv0 the
// tiling layer coordinates, uv1 and uv2 the whole-terrain coordinates (blend
// mask, lightmap) and the tangent in the set; grass uses GRASS_VERTEX with
// the blade's root position in the three-component set, so the effect can
// sway each blade by its height above the root.

#include "tools/datagen/Generators.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/LevelPlan.h"
#include "tools/datagen/Noise.h"
#include "tools/datagen/Output.h"
#include "tools/datagen/Raster.h"
#include "tools/meshio/MeshWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <vector>

namespace datagen {
namespace {

constexpr float kTau = 6.28318530718f;

struct Vert {
    glm::vec3 p;
    glm::vec3 n;
    glm::vec2 uv;
};

// Geometry under construction, with one sub-mesh range per material.
class CMeshBuild {
public:
    std::uint32_t add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        m_verts.push_back({p, glm::normalize(n), uv});
        return static_cast<std::uint32_t>(m_verts.size() - 1);
    }
    // (a, b, c) counter-clockwise seen from the side the face is seen from.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m_indices.insert(m_indices.end(), {a, b, c});
    }
    // A triangle of three new vertices, numbered in the order given. (Not
    // tri(add(..), add(..), add(..)): a call's arguments run in an order each
    // compiler chooses, and the vertices' numbering with it.)
    void addTri(const Vert& a, const Vert& b, const Vert& c) {
        const std::uint32_t ia = add(a.p, a.n, a.uv);
        const std::uint32_t ib = add(b.p, b.n, b.uv);
        const std::uint32_t ic = add(c.p, c.n, c.uv);
        tri(ia, ib, ic);
    }
    // Corners in counter-clockwise order seen from the front.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvScale) {
        const glm::vec3 n = glm::normalize(glm::cross(b - a, d - a));
        const float w = glm::length(b - a) * uvScale.x, h = glm::length(d - a) * uvScale.y;
        const std::uint32_t ia = add(a, n, {0, h}), ib = add(b, n, {w, h});
        const std::uint32_t ic = add(c, n, {w, 0}), id = add(d, n, {0, 0});
        tri(ia, ib, ic);
        tri(ia, ic, id);
    }
    // An axis-aligned box without its bottom face when `open` is set.
    void box(glm::vec3 lo, glm::vec3 hi, float uvScale, bool open = false) {
        const glm::vec2 s(uvScale);
        const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                                {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                                {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        quad(c[4], c[5], c[6], c[7], s);  // +Z
        quad(c[1], c[0], c[3], c[2], s);  // -Z
        quad(c[5], c[1], c[2], c[6], s);  // +X
        quad(c[0], c[4], c[7], c[3], s);  // -X
        quad(c[7], c[6], c[2], c[3], s);  // +Y
        if (!open) {
            quad(c[0], c[1], c[5], c[4], s);  // -Y
        }
    }
    // A vertical cylinder standing on `base`; `bulge` widens its middle.
    void cylinder(glm::vec3 base, float radius, float height, int sides, float bulge, bool caps) {
        const int rings = 5;
        const std::uint32_t first = static_cast<std::uint32_t>(m_verts.size());
        for (int r = 0; r <= rings; ++r) {
            const float t = static_cast<float>(r) / rings;
            const float rad = radius * (1.0f + bulge * std::sin(t * kTau * 0.5f));
            const float slope = -radius * bulge * std::cos(t * kTau * 0.5f) * kTau * 0.5f / height;
            for (int s = 0; s <= sides; ++s) {
                const float a = kTau * s / sides;
                const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
                add(base + dir * rad + glm::vec3(0, t * height, 0), dir + glm::vec3(0, slope, 0),
                    {static_cast<float>(s) / sides, 1.0f - t});
            }
        }
        const std::uint32_t stride = sides + 1;
        for (int r = 0; r < rings; ++r) {
            for (int s = 0; s < sides; ++s) {
                const std::uint32_t a = first + r * stride + s, b = a + 1, d = a + stride,
                                    c = d + 1;
                tri(a, b, c);
                tri(a, c, d);
            }
        }
        if (caps) {
            for (int end = 0; end < 2; ++end) {
                const float y = end == 0 ? 0.0f : height;
                const glm::vec3 n(0, end == 0 ? -1.0f : 1.0f, 0);
                const std::uint32_t centre = add(base + glm::vec3(0, y, 0), n, {0.5f, 0.5f});
                const std::uint32_t ring = static_cast<std::uint32_t>(m_verts.size());
                for (int s = 0; s < sides; ++s) {
                    const float a = kTau * s / sides;
                    add(base + glm::vec3(std::sin(a) * radius, y, std::cos(a) * radius), n,
                        {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
                }
                for (int s = 0; s < sides; ++s) {
                    const std::uint32_t a = ring + s, b = ring + (s + 1) % sides;
                    if (end == 0) {
                        tri(centre, b, a);
                    } else {
                        tri(centre, a, b);
                    }
                }
            }
        }
    }
    // Closes the range of everything added since the last call.
    void endRange() {
        const std::uint32_t first = m_rangeStart / 3;
        const std::uint32_t count = static_cast<std::uint32_t>(m_indices.size()) / 3 - first;
        m_ranges.push_back({first, count});
        m_rangeStart = static_cast<std::uint32_t>(m_indices.size());
    }

    std::vector<Vert>& verts() { return m_verts; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    const std::vector<TSubmeshRange>& ranges() const { return m_ranges; }

private:
    std::vector<Vert> m_verts;
    std::vector<std::uint32_t> m_indices;
    std::vector<TSubmeshRange> m_ranges;
    std::uint32_t m_rangeStart = 0;
};

// Per-vertex tangents from the triangles' uv directions; the handedness says
// whether the bitangent is n x t or its opposite.
std::vector<glm::vec4> tangents(const std::vector<Vert>& v, const std::vector<std::uint32_t>& idx) {
    std::vector<glm::vec3> tan(v.size(), glm::vec3(0.0f)), bit(v.size(), glm::vec3(0.0f));
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vert &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
        const glm::vec3 e1 = b.p - a.p, e2 = c.p - a.p;
        const float s1 = b.uv.x - a.uv.x, s2 = c.uv.x - a.uv.x;
        const float t1 = b.uv.y - a.uv.y, t2 = c.uv.y - a.uv.y;
        const float det = s1 * t2 - s2 * t1;
        if (std::abs(det) < 1e-12f) {
            continue;
        }
        const glm::vec3 sdir = (t2 * e1 - t1 * e2) / det;
        const glm::vec3 tdir = (s1 * e2 - s2 * e1) / det;
        for (int k = 0; k < 3; ++k) {
            tan[idx[t + k]] += sdir;
            bit[idx[t + k]] += tdir;
        }
    }
    std::vector<glm::vec4> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        glm::vec3 t = tan[i] - v[i].n * glm::dot(v[i].n, tan[i]);
        if (glm::length(t) < 1e-8f) {
            // No uv direction here: any vector across the normal will do.
            t = glm::cross(v[i].n,
                           std::abs(v[i].n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0));
        }
        t = glm::normalize(t);
        const float w = glm::dot(glm::cross(v[i].n, tan[i]), bit[i]) < 0.0f ? -1.0f : 1.0f;
        out[i] = glm::vec4(t, w);
    }
    return out;
}

std::vector<std::uint16_t> narrow(const std::vector<std::uint32_t>& indices) {
    std::vector<std::uint16_t> out;
    out.reserve(indices.size());
    for (std::uint32_t i : indices) {
        out.push_back(static_cast<std::uint16_t>(i));
    }
    return out;
}

float radiusOf(const std::vector<Vert>& verts) {
    float r = 0.0f;
    for (const Vert& v : verts) {
        r = std::max(r, glm::length(v.p));
    }
    return r;
}

// Writes the build as CARTOON_VERTEX_CH1 and records its bounding radius.
void saveScenery(COutput& out, std::vector<MeshSummary>& meshes, const std::string& name,
                 CMeshBuild& build) {
    if (build.ranges().empty()) {
        build.endRange();
    }
    if (build.verts().size() > 65536) {
        std::fprintf(stderr, "datagen: %s has more vertices than 16-bit indices reach\n",
                     name.c_str());
        return;
    }
    const std::vector<glm::vec4> tan = tangents(build.verts(), build.indices());
    std::vector<CARTOON_VERTEX_CH1> vs;
    for (size_t i = 0; i < build.verts().size(); ++i) {
        const Vert& v = build.verts()[i];
        vs.push_back({v.p.x,
                      v.p.y,
                      v.p.z,
                      v.n.x,
                      v.n.y,
                      v.n.z,
                      v.uv.x,
                      v.uv.y,
                      {tan[i].x, tan[i].y, tan[i].z, tan[i].w}});
    }
    out.write("meshes/" + name,
              encodeMesh(makeMeshData(vs, narrow(build.indices()), build.ranges())));
    const float radius = radiusOf(build.verts());
    meshes.push_back({name, radius});
    if (radius < 10.0f) {
        // Small pieces get a picture on the contact sheet, one shade per range.
        RasterMesh view;
        const Color shades[3] = {
            {0.75f, 0.6f, 0.45f, 1}, {0.6f, 0.62f, 0.68f, 1}, {0.5f, 0.7f, 0.45f, 1}};
        for (size_t r = 0; r < build.ranges().size(); ++r) {
            const TSubmeshRange& range = build.ranges()[r];
            for (std::uint32_t t = range.firstTriangle;
                 t < range.firstTriangle + range.triangleCount; ++t) {
                for (int k = 0; k < 3; ++k) {
                    const Vert& v = build.verts()[build.indices()[t * 3 + k]];
                    view.positions.push_back(v.p);
                    view.normals.push_back(v.n);
                    view.colors.push_back(shades[r % 3]);
                    view.indices.push_back(static_cast<std::uint32_t>(view.indices.size()));
                }
            }
        }
        CImage preview(128, 128, Color(0.22f, 0.24f, 0.28f, 1.0f));
        const glm::vec3 centre(0.0f, radius * 0.5f, 0.0f);
        rasterise(preview, view, centre + glm::vec3(-1.0f, 0.8f, 1.2f) * radius * 3.0f, centre,
                  50.0f / radius);
        out.addPreview(name, preview);
    }
}

// ---- Level 0 ----------------------------------------------------------------

float terrainHeight(float x, float z) {
    using namespace level0;
    // Bumps only on the hills: where characters walk, the ground is exactly
    // the floor boxes and ramps that the ground collision uses.
    const float ground = groundHeight(x, z);
    const float hill = std::clamp(hillRise(x, z) / 4.0f, 0.0f, 1.0f);
    const float bumps =
        (fractalNoise(x / 24.0f + 40.0f, z / 24.0f + 40.0f, 64, 3, 201) - 0.5f) * 6.0f;
    return ground + bumps * hill;
}

// The slope over a cell of the drawn grid either way: a finer one caught the
// bumps' small ripples between the grid's vertices, and the shading,
// blended across the drawn triangles, cut the steep faces into dark teeth.
glm::vec3 terrainNormal(float x, float z) {
    const float e = level0::kCell * 0.5f;
    const float dx = terrainHeight(x + e, z) - terrainHeight(x - e, z);
    const float dz = terrainHeight(x, z + e) - terrainHeight(x, z - e);
    return glm::normalize(glm::vec3(-dx, 2.0f * e, -dz));
}

// The terrain's baked light over its whole-terrain uv (u east, v south): the
// sun of the level's render settings on the slopes, darker in hollows. It
// stays well below white, because the effect lights the terrain again on top
// of it; a white lightmap leaves the ground glaring.
void terrainLightmap(COutput& out) {
    using namespace level0;
    const glm::vec3 sun = glm::normalize(glm::vec3(25.0f, 50.0f, 20.0f));
    CImage lightmap(128, 200);
    lightmap.fillWith([&](float u, float v) {
        const float x = kMinX + u * (kMaxX - kMinX);
        const float z = kMaxZ - v * (kMaxZ - kMinZ);
        // The outermost texels light the mountains beyond the border, which
        // read them along their whole height: flat ground's light, so they
        // show no streak of the border's bumps.
        const bool edge = u < 1.0f / 128.0f || u > 1.0f - 1.0f / 128.0f || v < 1.0f / 200.0f ||
                          v > 1.0f - 1.0f / 200.0f;
        const glm::vec3 normal = edge ? glm::vec3(0.0f, 1.0f, 0.0f) : terrainNormal(x, z);
        const float direct = std::max(glm::dot(normal, sun), 0.0f);
        const float h = terrainHeight(x, z);
        float around = 0.0f;
        for (const glm::vec2& d :
             {glm::vec2(8, 0), glm::vec2(-8, 0), glm::vec2(0, 8), glm::vec2(0, -8)}) {
            around += terrainHeight(x + d.x, z + d.y);
        }
        const float hollow = edge ? 0.0f : std::clamp((around / 4.0f - h) * 0.25f, 0.0f, 1.0f);
        // The ground's large changes, which its tiled layers leave out so
        // they do not repeat: broad lighter and darker stretches, and fields
        // drying to straw. None on the outermost texels.
        const float patches =
            edge ? 0.5f : fractalNoise(x / 48.0f + 5.0f, z / 48.0f + 5.0f, 64, 3, 231);
        const float dryness = fractalNoise(x / 90.0f + 9.0f, z / 90.0f + 9.0f, 64, 3, 232);
        const float dry = edge ? 0.0f : std::clamp((dryness - 0.45f) * 3.0f, 0.0f, 1.0f);
        const float light = std::clamp(
            (0.6f + 0.15f * direct - 0.15f * hollow) * (0.9f + 0.2f * patches), 0.5f, 0.78f);
        // A touch warmer in the sun, cooler in the shade; dry fields yellower.
        return Color(light * (1.03f + 0.02f * dry), light, light * (0.95f - 0.12f * dry), 1.0f);
    });
    out.write("textures/nivel_0/terreno_lm.dds", encodeDds(lightmap, DdsFormat::kBgra));
    out.addPreview("nivel_0/terreno_lm.dds", lightmap);
}

// The mountains round the valley, appended to the terrain's grid (nx
// columns, nz rows): rings of vertices from the grid's border outwards,
// ring by ring further out, the border's corners rounded off, over a plain
// up to the crest kRangeReach beyond the border. Ring 0 is the border
// itself, so the grid and the mountains share their edge and no gap opens
// between them; from the third ring on, only every fourth vertex along the
// straight sides is kept, as the far ground needs no more. A mountain
// vertex takes the whole-terrain uv of its border vertex, half a texel in
// from the edge, so the mask and lightmap (which repeat) read the border.
void terrainRange(int nx, int nz, std::vector<Vert>& verts, std::vector<std::uint32_t>& idx) {
    using namespace level0;
    // The border, counter-clockwise seen from above, each vertex with the
    // way out of the rectangle; a corner once per step of its quarter turn.
    struct Edge {
        std::uint32_t vertex;
        glm::vec2 out;
        bool corner;
    };
    std::vector<Edge> border;
    auto corner = [&](std::uint32_t vertex, float fromAngle) {
        constexpr int kSteps = 8;
        for (int k = 0; k <= kSteps; ++k) {
            const float a = fromAngle + kTau * 0.25f * static_cast<float>(k) / kSteps;
            border.push_back({vertex, {std::cos(a), std::sin(a)}, true});
        }
    };
    // Directions are (x, z): south is -z.
    corner(0, kTau * 0.5f);
    for (int i = 1; i + 1 < nx; ++i) {
        border.push_back({static_cast<std::uint32_t>(i), {0.0f, -1.0f}, false});
    }
    corner(static_cast<std::uint32_t>(nx - 1), kTau * 0.75f);
    for (int j = 1; j + 1 < nz; ++j) {
        border.push_back({static_cast<std::uint32_t>(j * nx + nx - 1), {1.0f, 0.0f}, false});
    }
    corner(static_cast<std::uint32_t>(nz * nx - 1), 0.0f);
    for (int i = nx - 2; i >= 1; --i) {
        border.push_back({static_cast<std::uint32_t>((nz - 1) * nx + i), {0.0f, 1.0f}, false});
    }
    corner(static_cast<std::uint32_t>((nz - 1) * nx), kTau * 0.25f);
    for (int j = nz - 2; j >= 1; --j) {
        border.push_back({static_cast<std::uint32_t>(j * nx), {-1.0f, 0.0f}, false});
    }
    const int loop = static_cast<int>(border.size());
    // Each ring: the border entries it keeps (in order round the loop) and
    // their vertices. Share of the way to the crest: close rings near the
    // border, where the ground is seen from nearby, wider ones further out.
    const float kRings[] = {0.03f, 0.08f, 0.15f, 0.25f, 0.38f, 0.53f, 0.68f, 0.82f, 0.93f, 1.0f};
    struct Ring {
        std::vector<int> entries;
        std::vector<std::uint32_t> vertices;
    };
    std::vector<Ring> rings(1);
    for (int e = 0; e < loop; ++e) {
        rings[0].entries.push_back(e);
        rings[0].vertices.push_back(border[static_cast<std::size_t>(e)].vertex);
    }
    const std::uint32_t firstRing = static_cast<std::uint32_t>(verts.size());
    for (std::size_t r = 0; r < std::size(kRings); ++r) {
        const float t = kRings[r];
        Ring ring;
        for (int e = 0; e < loop; ++e) {
            const Edge& edge = border[static_cast<std::size_t>(e)];
            if (r >= 1 && !edge.corner && e % 4 != 0) {
                continue;
            }
            const Vert& from = verts[edge.vertex];
            const glm::vec2 at = glm::vec2(from.p.x, from.p.z) + edge.out * (kRangeReach * t);
            // Peaks along the crest: noise round the valley's middle.
            const float around = std::atan2(at.y - kRangeCentreZ, at.x) / kTau + 0.5f;
            const float peaks = fractalNoise(around * 16.0f, 3.5f, 16, 4, 221);
            const float top = kRangeMinHeight + (kRangeMaxHeight - kRangeMinHeight) *
                                                    std::clamp((peaks - 0.3f) * 2.5f, 0.0f, 1.0f);
            const float bumps =
                (fractalNoise(at.x / 96.0f + 20.0f, at.y / 96.0f + 20.0f, 64, 3, 222) - 0.5f) *
                70.0f * std::sin(t * kTau * 0.5f);
            const float y = from.p.y + (top - from.p.y) * t * t + bumps;
            const glm::vec2 uv = glm::clamp(from.uv, glm::vec2(0.5f / 128.0f, 0.5f / 200.0f),
                                            glm::vec2(1.0f - 0.5f / 128.0f, 1.0f - 0.5f / 200.0f));
            ring.entries.push_back(e);
            ring.vertices.push_back(static_cast<std::uint32_t>(verts.size()));
            verts.push_back({{at.x, y, at.y}, {0.0f, 1.0f, 0.0f}, uv});
        }
        rings.push_back(std::move(ring));
    }
    std::vector<glm::vec3> normals(verts.size(), glm::vec3(0.0f));
    auto triangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (a == b || b == c || a == c) {
            return;  // at a corner the border is one vertex
        }
        const glm::vec3 n = glm::cross(verts[b].p - verts[a].p, verts[c].p - verts[a].p);
        // Front faces look up: the loop's direction decides the order.
        if (n.y >= 0.0f) {
            idx.insert(idx.end(), {a, b, c});
        } else {
            idx.insert(idx.end(), {a, c, b});
        }
        const glm::vec3 up = n.y >= 0.0f ? n : -n;
        for (const std::uint32_t k : {a, b, c}) {
            normals[k] += up;
        }
    };
    // Two rings joined by one strip round the loop: step along whichever
    // ring's next entry comes first.
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        const Ring& in = rings[r];
        const Ring& out = rings[r + 1];
        const std::size_t n = in.entries.size(), m = out.entries.size();
        auto next = [loop](const Ring& ring, std::size_t i) {
            return i + 1 < ring.entries.size() ? ring.entries[i + 1] : loop;
        };
        std::size_t i = 0, j = 0;
        while (i < n || j < m) {
            const bool stepIn = j == m || (i < n && next(in, i) <= next(out, j));
            if (stepIn) {
                triangle(in.vertices[i], in.vertices[(i + 1) % n], out.vertices[j % m]);
                ++i;
            } else {
                triangle(in.vertices[i % n], out.vertices[(j + 1) % m], out.vertices[j]);
                ++j;
            }
        }
    }
    // The border keeps the grid's normals; the rings take their faces'.
    for (std::uint32_t k = firstRing; k < verts.size(); ++k) {
        verts[k].n = glm::normalize(normals[k]);
    }
}

// The ground's triangles with those wholly under the plaza's paving (all
// three corners inside the paved polygon's inscribed circle and below its
// floor) moved to the end; `under` counts them.
std::vector<std::uint32_t> groundUnderPlazaLast(const std::vector<Vert>& verts,
                                                const std::vector<std::uint32_t>& idx,
                                                std::uint32_t& under) {
    using namespace level0;
    const float inside = kPlazaRadius * std::cos(kTau / (2.0f * kPlazaSides));
    const auto paved = [&](std::uint32_t k) {
        const glm::vec3& p = verts[k].p;
        return std::sqrt(p.x * p.x + p.z * p.z) < inside && p.y < kPlazaFloorY;
    };
    std::vector<std::uint32_t> open;
    std::vector<std::uint32_t> hidden;
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        std::vector<std::uint32_t>& side =
            paved(idx[t]) && paved(idx[t + 1]) && paved(idx[t + 2]) ? hidden : open;
        side.insert(side.end(), {idx[t], idx[t + 1], idx[t + 2]});
    }
    under = std::uint32_t(hidden.size() / 3);
    open.insert(open.end(), hidden.begin(), hidden.end());
    return open;
}

void terrain(COutput& out, std::vector<MeshSummary>& meshes) {
    using namespace level0;
    terrainLightmap(out);
    // Grid lines every kCell, with two exceptions. The climb ends between
    // two lines; the row nearest it moves onto it, so the drawn slope ends
    // where the ground ramp does. Across the knoll the columns are half a
    // metre apart: where its ends fall to the meadow a cell bends between
    // its two triangles, and the ground's ramps along z can follow narrow
    // cells to within a centimetre or two, not wide ones.
    std::vector<float> columns;
    for (float x = kMinX; x <= kMaxX + 0.01f; x += kCell) {
        columns.push_back(x);
        if (x >= kKnollRidgeX - kKnollHalfWidth && x < kKnollRidgeX + kKnollHalfWidth) {
            for (float step = kKnollColumn; step < kCell - 0.01f; step += kKnollColumn) {
                columns.push_back(x + step);
            }
        }
    }
    std::vector<float> rows;
    for (float z = kMinZ; z <= kMaxZ + 0.01f; z += kCell) {
        rows.push_back(std::abs(z - kClimbEndZ) < kCell * 0.5f ? kClimbEndZ : z);
    }
    const int nx = static_cast<int>(columns.size());
    const int nz = static_cast<int>(rows.size());
    std::vector<Vert> verts;
    std::vector<std::uint32_t> idx;
    for (const float z : rows) {
        for (const float x : columns) {
            // Whole-terrain uv: u east, v south (row 0 of the mask is north).
            verts.push_back({{x, terrainHeight(x, z), z},
                             terrainNormal(x, z),
                             {(x - kMinX) / (kMaxX - kMinX), (kMaxZ - z) / (kMaxZ - kMinZ)}});
        }
    }
    for (int j = 0; j + 1 < nz; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
            const std::uint32_t a = j * nx + i, b = a + 1, d = a + nx, c = d + 1;
            idx.insert(idx.end(), {a, d, c, a, c, b});
        }
    }
    const std::size_t gridVertices = verts.size();
    const std::vector<std::uint32_t> gridIndices = idx;
    terrainRange(nx, nz, verts, idx);
    // The tangent follows the tiling uv: +X for u, the layer repeats every 8 m.
    std::vector<Vert> tiling = verts;
    for (Vert& v : tiling) {
        v.uv = glm::vec2(v.p.x, -v.p.z) / 8.0f;
    }
    const std::vector<glm::vec4> tan = tangents(tiling, idx);
    std::vector<CARTOON_VERTEX_CH123> vs;
    for (size_t k = 0; k < verts.size(); ++k) {
        const Vert& v = verts[k];
        vs.push_back({v.p.x,
                      v.p.y,
                      v.p.z,
                      v.n.x,
                      v.n.y,
                      v.n.z,
                      tiling[k].uv.x,
                      tiling[k].uv.y,
                      v.uv.x,
                      v.uv.y,
                      v.uv.x,
                      v.uv.y,
                      {tan[k].x, tan[k].y, tan[k].z, tan[k].w}});
    }
    // Range 2 is the ground under the plaza's paving, which the paving hides
    // from every view above the ground; the level gives it no material, so
    // it is not drawn there (antialiased, the rasteriser would shade it at
    // every pixel of the paving before the depth test hid it). A view of the
    // terrain alone draws both. The triangles move once the tangents are
    // made, so every vertex keeps its tangent.
    std::uint32_t under = 0;
    idx = groundUnderPlazaLast(verts, idx, under);
    const std::uint32_t open = std::uint32_t(idx.size() / 3) - under;
    out.write("meshes/nivel_0/terreno.mesh",
              encodeMesh(makeMeshData(vs, narrow(idx), {{0, open}, {open, under}})));
    meshes.push_back({"nivel_0/terreno.mesh", radiusOf(verts)});

    // A bird's-eye preview of the plan: grass green, paths brown, the arena
    // floor and the plaza paler, seen from the south-east.
    RasterMesh view;
    for (std::size_t k = 0; k < gridVertices; ++k) {
        const Vert& v = verts[k];
        view.positions.push_back(v.p);
        view.normals.push_back(v.n);
        const float w = roadWeight(v.p.x, v.p.z);
        const Color ground = glm::mix(Color(0.3f, 0.55f, 0.2f, 1), Color(0.6f, 0.45f, 0.3f, 1), w);
        view.colors.push_back(std::abs(v.p.y - kArenaFloorY) < 0.01f && w > 0.5f
                                  ? Color(0.8f, 0.75f, 0.6f, 1)
                                  : ground);
    }
    view.indices = gridIndices;
    CImage preview(384, 384, Color(0.55f, 0.7f, 0.9f, 1.0f));
    rasterise(preview, view, glm::vec3(300.0f, 420.0f, -160.0f), glm::vec3(0.0f, 0.0f, 130.0f),
              0.62f);
    out.addPreview("level 0 terrain", preview);
}

void plaza(COutput& out, std::vector<MeshSummary>& meshes) {
    using namespace level0;
    CMeshBuild b;
    // Range 1: the paved disc.
    const int sides = kPlazaSides;
    const std::uint32_t centre = b.add({0, kPlazaFloorY, 0}, {0, 1, 0}, {0, 0});
    for (int s = 0; s <= sides; ++s) {
        const float a = kTau * s / sides;
        const glm::vec3 p(std::sin(a) * kPlazaRadius, kPlazaFloorY, std::cos(a) * kPlazaRadius);
        b.add(p, {0, 1, 0}, glm::vec2(p.x, -p.z) / 4.0f);
    }
    for (int s = 0; s < sides; ++s) {
        b.tri(centre, centre + 1 + s, centre + 2 + s);
    }
    b.endRange();
    // Range 2: a low stone curb around it, open towards the road (north).
    for (int s = 0; s < sides; ++s) {
        const float a0 = kTau * s / sides, a1 = kTau * (s + 1) / sides;
        if (std::cos((a0 + a1) * 0.5f) > 0.93f) {
            continue;
        }
        const glm::vec3 o0(std::sin(a0) * (kPlazaRadius + 0.3f), 0,
                           std::cos(a0) * (kPlazaRadius + 0.3f));
        const glm::vec3 o1(std::sin(a1) * (kPlazaRadius + 0.3f), 0,
                           std::cos(a1) * (kPlazaRadius + 0.3f));
        const glm::vec3 i0 = o0 * (kPlazaRadius / (kPlazaRadius + 0.3f));
        const glm::vec3 i1 = o1 * (kPlazaRadius / (kPlazaRadius + 0.3f));
        const glm::vec3 up(0, 0.35f, 0);
        b.quad(o0, o1, o1 + up, o0 + up, glm::vec2(0.5f));            // outer wall
        b.quad(i1, i0, i0 + up, i1 + up, glm::vec2(0.5f));            // inner wall
        b.quad(o0 + up, o1 + up, i1 + up, i0 + up, glm::vec2(0.5f));  // top
    }
    b.endRange();
    saveScenery(out, meshes, "nivel_0/plaza.mesh", b);
}

// Rails and sleepers along the railway, following the ground; one range
// each (1 sleepers, 2 rails) so they take different materials.
void railway(COutput& out, std::vector<MeshSummary>& meshes) {
    using namespace level0;
    CMeshBuild b;
    const float step = 0.8f;
    // The stretch the train's explosion breaks is a mesh of its own.
    auto inBreak = [](float z) { return z >= kRailBreakStartZ && z < kRailBreakEndZ; };
    for (float z = kRailStartZ; z < kRailEndZ; z += step) {
        if (inBreak(z)) {
            continue;
        }
        const float y = groundHeight(kRailX, z);
        b.box({kRailX - 1.3f, y, z - 0.12f}, {kRailX + 1.3f, y + 0.15f, z + 0.12f}, 1.0f, true);
    }
    b.endRange();
    const float seg = 4.0f;
    for (float z = kRailStartZ; z < kRailEndZ; z += seg) {
        if (inBreak(z)) {
            continue;
        }
        const float z1 = std::min(kRailEndZ, z + seg);
        const float y0 = groundHeight(kRailX, z) + 0.15f, y1 = groundHeight(kRailX, z1) + 0.15f;
        for (float side : {-1.0f, 1.0f}) {
            const float x = kRailX + side * kRailGauge * 0.5f;
            const float w = 0.04f, h = 0.14f;
            const glm::vec3 a(x - w, y0, z), bb(x + w, y0, z), c(x + w, y1, z1), d(x - w, y1, z1);
            const glm::vec3 up(0, h, 0);
            b.quad(bb + up, a + up, d + up, c + up, glm::vec2(0.25f));  // top
            b.quad(c, bb, bb + up, c + up, glm::vec2(0.25f));           // east side
            b.quad(a, d, d + up, a + up, glm::vec2(0.25f));             // west side
        }
    }
    b.endRange();
    saveScenery(out, meshes, "nivel_0/via.mesh", b);
}

// A fence segment 4 m long along +X from the origin: two posts, two rails.
void fence(COutput& out, std::vector<MeshSummary>& meshes) {
    CMeshBuild b;
    for (float x : {0.0f, 4.0f}) {
        b.box({x - 0.08f, 0.0f, -0.08f}, {x + 0.08f, 1.2f, 0.08f}, 1.0f, true);
    }
    for (float y : {0.45f, 0.95f}) {
        b.box({0.0f, y, -0.04f}, {4.0f, y + 0.12f, 0.04f}, 1.0f);
    }
    saveScenery(out, meshes, "nivel_0/valla.mesh", b);
}

// Standing stones that ring the boss arena, one stone at the origin; the
// scene places copies along the plateau's edge.
void arenaStone(COutput& out, std::vector<MeshSummary>& meshes) {
    CMeshBuild b;
    b.cylinder({0, -0.5f, 0}, 1.2f, 7.5f, 7, -0.25f, true);
    saveScenery(out, meshes, "nivel_0/menhir.mesh", b);
}

// The meadow's pond: range 1 the water surface (a disc with a wavering
// bank, a hand above the ground), drawn as water; its reeds are a mesh of
// their own, crossed cards round the bank drawn as transparent scenery.
void pond(COutput& out, std::vector<MeshSummary>& meshes) {
    using namespace level0;
    auto bank = [](float a) {
        return kPondRadius * (0.85f + 0.15f * std::sin(a * 3.0f + 0.7f) * std::cos(a * 2.0f));
    };
    {
        CMeshBuild b;
        const int sides = 40;
        const std::uint32_t centre = b.add({0, 0.06f, 0}, {0, 1, 0}, {0, 0});
        for (int s = 0; s <= sides; ++s) {
            const float a = kTau * s / sides;
            const glm::vec3 p(std::sin(a) * bank(a), 0.06f, std::cos(a) * bank(a));
            b.add(p, {0, 1, 0}, glm::vec2(p.x, -p.z) / 4.0f);
        }
        for (int s = 0; s < sides; ++s) {
            b.tri(centre, centre + 1 + s, centre + 2 + s);
        }
        saveScenery(out, meshes, "nivel_0/estanque.mesh", b);
    }
    {
        CMeshBuild b;
        CRandom rnd(141);
        for (int clump = 0; clump < 14; ++clump) {
            // Clumps along the bank, leaving the side towards the plaza open.
            const float a = kTau * (0.2f + 0.6f * clump / 13.0f) + rnd.range(-0.1f, 0.1f);
            const float r = bank(a) + rnd.range(-0.3f, 0.4f);
            const glm::vec3 root(std::sin(a) * r, 0.0f, std::cos(a) * r);
            const float size = rnd.range(1.1f, 1.7f);
            const float turn = rnd.range(0.0f, kTau);
            for (int card = 0; card < 2; ++card) {
                const float c = turn + card * kTau / 4;
                const glm::vec3 half(std::cos(c) * size * 0.5f, 0.0f, std::sin(c) * size * 0.5f);
                const glm::vec3 up(0, size, 0);
                // Both faces, so the card shows from either side.
                b.quad(root - half, root + half, root + half + up, root - half + up,
                       glm::vec2(1.0f / size));
                b.quad(root + half, root - half, root - half + up, root + half + up,
                       glm::vec2(1.0f / size));
            }
        }
        saveScenery(out, meshes, "nivel_0/juncos.mesh", b);
    }
}

// ---- Props ------------------------------------------------------------------

// A torn piece of the barrel's wall (props/barril.mesh: 0.38 round, bulging by
// 0.08 at mid height, 1 tall), from the angle `from` round `arc` radians and
// between the heights `low` and `high` (shares of the barrel's), its top and
// bottom edges ragged. A closed thin shell centred on the origin, so it
// tumbles about its middle; the outside takes the barrel's own texture
// coordinates, the inside and the edges one texel of the barrel's dark band.
void barrelShard(COutput& out, std::vector<MeshSummary>& meshes, const std::string& name,
                 float from, float arc, float low, float high, unsigned seed) {
    constexpr float kRadius = 0.38f, kBulge = 0.08f, kWall = 0.025f;
    constexpr int kColumns = 7;
    CRandom rnd(seed);
    struct Column {
        float angle, low, high;
    };
    std::vector<Column> columns;
    for (int c = 0; c <= kColumns; ++c) {
        const float t = static_cast<float>(c) / kColumns;
        // Torn: every other corner of the edges bites in or juts out.
        const float jag = (c % 2 == 0 ? 1.0f : -1.0f) * rnd.range(0.02f, 0.07f);
        columns.push_back({from + arc * t, low + (c == 0 || c == kColumns ? 0.03f : jag),
                           high - (c == 0 || c == kColumns ? 0.03f : -jag)});
    }
    auto radiusAt = [&](float h) { return kRadius * (1.0f + kBulge * std::sin(h * kTau * 0.5f)); };
    auto point = [&](float angle, float h, float inset) {
        const glm::vec3 dir(std::sin(angle), 0.0f, std::cos(angle));
        return dir * (radiusAt(h) - inset) + glm::vec3(0.0f, h, 0.0f);
    };
    // The middle of the shard, taken away so it turns about itself.
    glm::vec3 middle(0.0f);
    for (const Column& c : columns) {
        middle += point(c.angle, 0.5f * (c.low + c.high), 0.5f * kWall);
    }
    middle /= static_cast<float>(columns.size());
    const glm::vec2 bare(0.5f, 0.2f);  // the band's dark metal
    CMeshBuild b;
    auto vert = [&](const glm::vec3& p, const glm::vec3& n, glm::vec2 uv) {
        return Vert{p - middle, n, uv};
    };
    // A bare face, counter-clockwise seen from outside, lit flat.
    auto flat = [&](const glm::vec3& p, const glm::vec3& q, const glm::vec3& r) {
        const glm::vec3 n = glm::normalize(glm::cross(q - p, r - p));
        b.addTri(vert(p, n, bare), vert(q, n, bare), vert(r, n, bare));
    };
    for (int c = 0; c < kColumns; ++c) {
        const Column& l = columns[static_cast<std::size_t>(c)];
        const Column& r = columns[static_cast<std::size_t>(c) + 1];
        const glm::vec3 nl(std::sin(l.angle), 0.0f, std::cos(l.angle));
        const glm::vec3 nr(std::sin(r.angle), 0.0f, std::cos(r.angle));
        auto uv = [](float angle, float h) { return glm::vec2(angle / kTau, 1.0f - h); };
        // Outside, counter-clockwise seen from outside (the angle runs to
        // the right from there).
        const glm::vec3 ol0 = point(l.angle, l.low, 0.0f), ol1 = point(l.angle, l.high, 0.0f);
        const glm::vec3 or0 = point(r.angle, r.low, 0.0f), or1 = point(r.angle, r.high, 0.0f);
        b.addTri(vert(ol0, nl, uv(l.angle, l.low)), vert(or0, nr, uv(r.angle, r.low)),
                 vert(or1, nr, uv(r.angle, r.high)));
        b.addTri(vert(ol0, nl, uv(l.angle, l.low)), vert(or1, nr, uv(r.angle, r.high)),
                 vert(ol1, nl, uv(l.angle, l.high)));
        // Inside, facing in.
        const glm::vec3 il0 = point(l.angle, l.low, kWall), il1 = point(l.angle, l.high, kWall);
        const glm::vec3 ir0 = point(r.angle, r.low, kWall), ir1 = point(r.angle, r.high, kWall);
        b.addTri(vert(il0, -nl, bare), vert(ir1, -nr, bare), vert(ir0, -nr, bare));
        b.addTri(vert(il0, -nl, bare), vert(il1, -nl, bare), vert(ir1, -nr, bare));
        // The torn edges along the top and the bottom.
        flat(ol1, or1, ir1);
        flat(ol1, ir1, il1);
        flat(ol0, il0, ir0);
        flat(ol0, ir0, or0);
    }
    // The two side edges, where the wall split along the staves.
    for (int side = 0; side < 2; ++side) {
        const Column& c = columns[side == 0 ? 0 : kColumns];
        const glm::vec3 o0 = point(c.angle, c.low, 0.0f), o1 = point(c.angle, c.high, 0.0f);
        const glm::vec3 i0 = point(c.angle, c.low, kWall), i1 = point(c.angle, c.high, kWall);
        if (side == 0) {
            flat(o0, o1, i1);
            flat(o0, i1, i0);
        } else {
            flat(o0, i1, o1);
            flat(o0, i0, i1);
        }
    }
    saveScenery(out, meshes, name, b);
}

void props(COutput& out, std::vector<MeshSummary>& meshes) {
    {
        CMeshBuild b;
        b.cylinder({0, 0, 0}, 0.38f, 1.0f, 16, 0.08f, true);
        saveScenery(out, meshes, "props/barril.mesh", b);
    }
    {
        CMeshBuild b;
        b.box({-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, 1.0f);
        saveScenery(out, meshes, "props/caja.mesh", b);
    }
    {
        // The menu's placard: a board 2 x 0.5 m standing on its bottom edge,
        // its name on the front (+Z, the whole texture) and the texture's
        // dark rim wrapped round the back and sides.
        CMeshBuild b;
        const float w = 1.0f, h = 0.5f, d = 0.03f;
        const glm::vec3 n(0, 0, 1);
        const std::uint32_t i0 = b.add({-w, 0, d}, n, {0, 1}), i1 = b.add({w, 0, d}, n, {1, 1});
        const std::uint32_t i2 = b.add({w, h, d}, n, {1, 0}), i3 = b.add({-w, h, d}, n, {0, 0});
        b.tri(i0, i1, i2);
        b.tri(i0, i2, i3);
        const std::size_t rimFirst = b.verts().size();
        b.box({-w, 0.0f, -d}, {w, h, d - 0.001f}, 1.0f);
        for (std::size_t v = rimFirst; v < b.verts().size(); ++v) {
            b.verts()[v].uv = {0.005f, 0.02f};
        }
        saveScenery(out, meshes, "props/placa_menu.mesh", b);
    }
    {
        // A lumpy rock: a sphere pushed in and out by noise, flattened base.
        CMeshBuild b;
        const int rings = 8, sides = 12;
        auto point = [](float lat, float lon) {
            const glm::vec3 d(std::cos(lat) * std::sin(lon), std::sin(lat),
                              std::cos(lat) * std::cos(lon));
            // Noise over the direction, not the angles, so the seam and the
            // poles close up.
            const float n =
                valueNoise(d.x * 1.8f + d.y * 0.9f + 5.0f, d.z * 1.8f - d.y * 0.7f + 5.0f, 64, 301);
            glm::vec3 p = d * (1.0f + 0.35f * (n - 0.5f)) * glm::vec3(1.0f, 0.7f, 0.85f);
            // A squashed underside, so the rock sits on the ground.
            p.y = p.y < 0.0f ? p.y * 0.2f : p.y;
            return p + glm::vec3(0, 0.12f, 0);
        };
        for (int r = 0; r < rings; ++r) {
            for (int s = 0; s < sides; ++s) {
                const float la0 = -kTau / 4 + kTau / 2 * r / rings,
                            la1 = -kTau / 4 + kTau / 2 * (r + 1) / rings;
                const float lo0 = kTau * s / sides, lo1 = kTau * (s + 1) / sides;
                const glm::vec3 a = point(la0, lo0), bb = point(la0, lo1), c = point(la1, lo1),
                                d = point(la1, lo0);
                // Faceted on purpose: one normal per face.
                const glm::vec3 n1 = glm::cross(bb - a, c - a), n2 = glm::cross(c - a, d - a);
                const glm::vec2 ua(lo0, la0), ub(lo1, la0), uc(lo1, la1), ud(lo0, la1);
                if (glm::length(n1) > 1e-6f) {
                    b.addTri({a, n1, ua}, {bb, n1, ub}, {c, n1, uc});
                }
                if (glm::length(n2) > 1e-6f) {
                    b.addTri({a, n2, ua}, {c, n2, uc}, {d, n2, ud});
                }
            }
        }
        saveScenery(out, meshes, "props/roca.mesh", b);
    }
    {
        // A saucer's tractor beam: an open column, its base on the origin.
        CMeshBuild b;
        b.cylinder({0, 0, 0}, 0.55f, 14.0f, 16, 0.0f, false);
        saveScenery(out, meshes, "props/rayo.mesh", b);
    }
    {
        // A stick of dynamite held upright in a hand: a short paper tube
        // centred on the origin (the grip), with a thin fuse out of its top.
        CMeshBuild b;
        b.cylinder({0, -0.16f, 0}, 0.045f, 0.32f, 10, 0.0f, true);
        b.cylinder({0, 0.16f, 0}, 0.008f, 0.09f, 5, 0.0f, true);
        saveScenery(out, meshes, "props/tnt.mesh", b);
    }
    {
        // The hero's sword, carried on his bone "espada": the grip centred on
        // the origin, the guard just ahead of it and the blade along +z.
        CMeshBuild b;
        b.box({-0.022f, -0.022f, -0.08f}, {0.022f, 0.022f, 0.08f}, 1.0f);
        b.box({-0.09f, -0.02f, 0.07f}, {0.09f, 0.02f, 0.11f}, 1.0f);
        b.box({-0.03f, -0.008f, 0.11f}, {0.03f, 0.008f, 0.95f}, 1.0f);
        saveScenery(out, meshes, "props/espada.mesh", b);
    }
    {
        // The boss's laser beam: a thin square rod from the origin straight
        // ahead (+z), as long as the beam's 90-unit hit box.
        CMeshBuild b;
        b.box({-0.25f, -0.25f, 0.0f}, {0.25f, 0.25f, 90.0f}, 1.0f);
        saveScenery(out, meshes, "props/laser.mesh", b);
    }
    {
        // The boss's missile: a stubby tube with a narrower nose, centred on
        // the origin.
        CMeshBuild b;
        b.cylinder({0, -0.45f, 0}, 0.16f, 0.7f, 12, 0.0f, true);
        b.cylinder({0, 0.25f, 0}, 0.09f, 0.2f, 12, 0.0f, true);
        saveScenery(out, meshes, "props/misil.mesh", b);
    }
    {
        // A gun alien's shot: a small glowing slug centred on the origin.
        CMeshBuild b;
        b.box({-0.06f, -0.06f, -0.15f}, {0.06f, 0.06f, 0.15f}, 1.0f);
        saveScenery(out, meshes, "props/proyectil.mesh", b);
    }
    {
        // A weak point of the boss: a round glowing lens in a steel bezel,
        // set into the front of the robot's shin just under the knee. It
        // rides the calf bone (the origin is the knee, the calf runs down
        // -y, the robot looks along +z) and the block it sits on is 0.8
        // either side of the bone at the knee, widening to 1.0 at the ankle:
        // the part's back lies inside that face, the bezel's front a hand
        // proud of it, so the part reads as the leg's own and shows only
        // from ahead.
        // The texture maps across the face (see the weak point's texture).
        CMeshBuild b;
        // Under the knee, all of it on the calf's block (the thigh turns
        // about the knee away from it) and within the 3-unit hit box round
        // the knee that the player aims at.
        const float centreY = -0.78f;
        const float back = 0.78f;       // inside the shin's face
        const float front = 0.93f;      // the bezel's face
        const float bezelOut = 0.64f, bezelIn = 0.52f, bevel = 0.05f;
        const float lensRise = 0.19f;   // the dome's top over the bezel's face
        // The lens maps flat across the texture's middle, its rim just
        // inside the texture's lens (0.36 of the width from the middle);
        // the bezel takes one texel of its steel.
        const float uvReach = 0.85f;    // the texture's half width, in units
        const int sides = 40, lensRings = 6;
        auto at = [&](float r, float a, float z) {
            return glm::vec3(r * std::cos(a), centreY + r * std::sin(a), z);
        };
        auto uvOf = [&](const glm::vec3& p) {
            return glm::vec2(0.5f + p.x / (2.0f * uvReach), 0.5f - (p.y - centreY) / (2.0f * uvReach));
        };
        auto vert = [&](const glm::vec3& p, const glm::vec3& n) {
            return Vert{p, n, glm::vec2(0.04f, 0.04f)};
        };
        // The lens: a shallow spherical cap filling the bezel's opening.
        const float capRadius = (bezelIn * bezelIn + lensRise * lensRise) / (2.0f * lensRise);
        const glm::vec3 capCentre(0.0f, centreY, front + lensRise - capRadius);
        auto lens = [&](int ring, float a) {
            const float t = static_cast<float>(ring) / lensRings;
            const float r = bezelIn * t;
            const glm::vec3 onFace = at(r, a, 0.0f);
            const float z = capCentre.z + std::sqrt(capRadius * capRadius - r * r);
            const glm::vec3 p(onFace.x, onFace.y, z);
            return Vert{p, glm::normalize(p - capCentre), uvOf(p)};
        };
        for (int k = 0; k < sides; ++k) {
            const float a0 = kTau * k / sides, a1 = kTau * (k + 1) / sides;
            for (int ring = 0; ring < lensRings; ++ring) {
                const Vert p00 = lens(ring, a0), p01 = lens(ring, a1);
                const Vert p10 = lens(ring + 1, a0), p11 = lens(ring + 1, a1);
                // The first ring's inner corners are both the top.
                b.addTri(p00, p10, p11);
                if (ring > 0) {
                    b.addTri(p00, p11, p01);
                }
            }
            // The bezel: its inner lip, its face, the bevel out and down to
            // the shin, each a band round the lens.
            const glm::vec3 in0 = at(bezelIn, a0, front), in1 = at(bezelIn, a1, front);
            const glm::vec3 out0 = at(bezelOut, a0, front), out1 = at(bezelOut, a1, front);
            const glm::vec3 foot0 = at(bezelOut + bevel, a0, back);
            const glm::vec3 foot1 = at(bezelOut + bevel, a1, back);
            const glm::vec3 ahead(0.0f, 0.0f, 1.0f);
            b.addTri(vert(in0, ahead), vert(out0, ahead), vert(out1, ahead));
            b.addTri(vert(in0, ahead), vert(out1, ahead), vert(in1, ahead));
            auto slant = [&](float a) {
                const glm::vec3 outward(std::cos(a), std::sin(a), 0.0f);
                return glm::normalize(outward * (front - back) + ahead * bevel);
            };
            b.addTri(vert(out0, slant(a0)), vert(foot0, slant(a0)), vert(foot1, slant(a1)));
            b.addTri(vert(out0, slant(a0)), vert(foot1, slant(a1)), vert(out1, slant(a1)));
            // The back, inside the shin, closes the part.
            const glm::vec3 middle(0.0f, centreY, back), behind(0.0f, 0.0f, -1.0f);
            b.addTri(vert(middle, behind), vert(foot1, behind), vert(foot0, behind));
        }
        saveScenery(out, meshes, "props/bolica.mesh", b);
    }
    // Pieces of a burst barrel, thrown tumbling by explosions: torn shards
    // of its bulging wall, painted outside as the barrel is (its texture),
    // the bare dark metal of its bands inside and along the torn edges.
    barrelShard(out, meshes, "props/escombro.mesh", 0.0f, 0.95f, 0.12f, 0.78f, 301);
    barrelShard(out, meshes, "props/escombro_chapa.mesh", 2.2f, 0.6f, 0.4f, 0.72f, 302);
    {
        // The board an alien carries as a shield on its left forearm,
        // centred on the origin, its face along z.
        CMeshBuild b;
        b.box({-0.2f, -0.26f, -0.025f}, {0.2f, 0.26f, 0.025f}, 1.0f);
        saveScenery(out, meshes, "props/escudo.mesh", b);
    }
}

// ---- Grass --------------------------------------------------------------------

// Five patches in the meadow, in world coordinates (grass has no transform):
// crossed cards standing on the terrain. The fifth, smaller one lies just
// south of the plaza, where the menu's view of the plaza sees it.
void grass(COutput& out, std::vector<MeshSummary>& meshes) {
    using namespace level0;
    struct Patch {
        glm::vec2 centre;
        glm::vec2 halfSize;
        int tufts;
    };
    const Patch patches[5] = {{{-35, -20}, {12, 10}, 220},
                              {{35, -25}, {12, 10}, 220},
                              {{-30, 25}, {12, 10}, 220},
                              {{32, 20}, {12, 10}, 220},
                              {{-6, -20}, {8, 5}, 160}};
    for (int p = 0; p < 5; ++p) {
        CRandom rnd(401 + p);
        std::vector<GRASS_VERTEX> vs;
        std::vector<std::uint16_t> idx;
        std::vector<Vert> bounds;
        const Patch& patch = patches[p];
        for (int t = 0; t < patch.tufts; ++t) {
            const float x = patch.centre.x + rnd.range(-patch.halfSize.x, patch.halfSize.x);
            const float z = patch.centre.y + rnd.range(-patch.halfSize.y, patch.halfSize.y);
            const float y = terrainHeight(x, z);
            const float size = rnd.range(0.5f, 0.9f);
            const float turn = rnd.range(0.0f, kTau);
            for (int card = 0; card < 2; ++card) {
                const float a = turn + card * kTau / 4;
                const glm::vec3 half(std::cos(a) * size * 0.6f, 0.0f, std::sin(a) * size * 0.6f);
                const glm::vec3 root(x, y, z);
                const glm::vec3 n =
                    glm::normalize(glm::vec3(-half.z, 0.0f, half.x)) * 0.3f + glm::vec3(0, 1, 0);
                const glm::vec3 nn = glm::normalize(n);
                const glm::vec3 corners[4] = {root - half, root + half,
                                              root + half + glm::vec3(0, size, 0),
                                              root - half + glm::vec3(0, size, 0)};
                const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                const std::uint16_t first = static_cast<std::uint16_t>(vs.size());
                for (int k = 0; k < 4; ++k) {
                    vs.push_back({corners[k].x,
                                  corners[k].y,
                                  corners[k].z,
                                  nn.x,
                                  nn.y,
                                  nn.z,
                                  uvs[k].x,
                                  uvs[k].y,
                                  {root.x, root.y, root.z}});
                    bounds.push_back({corners[k], nn, uvs[k]});
                }
                // Cards are seen from both sides: both windings.
                idx.insert(idx.end(), {first, std::uint16_t(first + 1), std::uint16_t(first + 2),
                                       first, std::uint16_t(first + 2), std::uint16_t(first + 3),
                                       first, std::uint16_t(first + 2), std::uint16_t(first + 1),
                                       first, std::uint16_t(first + 3), std::uint16_t(first + 2)});
            }
        }
        const std::string name = "nivel_0/hierba_0" + std::to_string(p + 1) + ".mesh";
        out.write("meshes/" + name, encodeMesh(makeMeshData(vs, idx)));
        meshes.push_back({name, radiusOf(bounds)});
    }
}

}  // namespace

void generateMeshes(COutput& out, std::vector<MeshSummary>& meshes) {
    terrain(out, meshes);
    plaza(out, meshes);
    railway(out, meshes);
    fence(out, meshes);
    arenaStone(out, meshes);
    pond(out, meshes);
    props(out, meshes);
    grass(out, meshes);
}

void writeBoundingSpheres(COutput& out, const std::vector<MeshSummary>& meshes) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Generated by drovanta_datagen from the meshes it writes: do not edit. -->\n"
        << "<bounding_spheres>\n";
    for (const MeshSummary& m : meshes) {
        char radius[32];
        std::snprintf(radius, sizeof radius, "%.3f", m.radius);
        xml << "  <bs mesh=\"" << m.name << "\" radius=\"" << radius << "\"/>\n";
    }
    xml << "</bounding_spheres>\n";
    out.writeText("xml/bounding_spheres.xml", xml.str());
}

}  // namespace datagen
