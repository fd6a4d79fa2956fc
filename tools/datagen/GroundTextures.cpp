// The terrain's two tiled layers, grass and the road's stony earth, with
// their relief. One tile covers 8 m of ground in 512 texels and repeats
// across the whole level, so it holds only what reads up close (blades,
// stones, grit) and nothing large: a patch a metre wide would repeat every
// 8 m and quilt the far fields. The ground's large changes of tone come from
// the terrain's lightmap, which spans the level without repeating.
//
// Everything scattered (blades, stones) wraps round the tile's edges, and
// every noise repeats with the tile, so the ground shows no seam.

#include "tools/datagen/Generators.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Noise.h"
#include "tools/datagen/Output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {
namespace {

constexpr float kTau = 6.28318530718f;
constexpr int kTile = 512;

Color rgb(int r, int g, int b) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

Color mix(Color a, Color b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

void save(COutput& out, const std::string& name, const CImage& image, DdsFormat format) {
    out.write("textures/" + name, encodeDds(image, format));
    out.addPreview(name, image);
}

// A tangent-space normal map (x along u, y along v, z out of the surface,
// each stored as 0.5 + 0.5 * n) at half the tile's size, from a height per
// texel of the tile that wraps: the relief needs less detail than the
// colour, and a smaller map keeps the ground quick to draw.
CImage normalMap(const std::vector<float>& height, float strength) {
    constexpr int kHalf = kTile / 2;
    std::vector<float> half(static_cast<std::size_t>(kHalf) * kHalf);
    for (int y = 0; y < kHalf; ++y) {
        for (int x = 0; x < kHalf; ++x) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += height[static_cast<std::size_t>(2 * y + k / 2) * kTile + 2 * x + k % 2];
            }
            half[static_cast<std::size_t>(y) * kHalf + x] = sum * 0.25f;
        }
    }
    auto h = [&half](int x, int y) {
        x = (x % kHalf + kHalf) % kHalf;
        y = (y % kHalf + kHalf) % kHalf;
        return half[static_cast<std::size_t>(y) * kHalf + x];
    };
    CImage image(kHalf, kHalf);
    for (int y = 0; y < kHalf; ++y) {
        for (int x = 0; x < kHalf; ++x) {
            const float du = (h(x + 1, y) - h(x - 1, y)) * strength;
            const float dv = (h(x, y + 1) - h(x, y - 1)) * strength;
            const glm::vec3 n = glm::normalize(glm::vec3(-du, -dv, 1.0f));
            image.at(x, y) = Color(0.5f + 0.5f * n.x, 0.5f + 0.5f * n.y, 0.5f + 0.5f * n.z, 1.0f);
        }
    }
    return image;
}

// ---- Stones -----------------------------------------------------------------

// A stone lying in the earth, seen from above: a rounded, slightly lumpy
// outline at any angle, domed in the middle.
struct Stone {
    glm::vec2 centre;  // texels
    float radius;      // texels, along its long side
    float squash;      // the short side is radius / squash
    glm::vec2 along;   // unit direction of the long side
    float lumps[4];    // outline: cos and sin of two lumps' phases
    float tone;        // 0 dark to 1 pale
    float hue;         // -1 cooler to 1 warmer
};

// One stone or none per cell of a grid `cells` wide across the tile, each
// off the cell's middle, so they lie scattered but never in heaps.
class CStoneBed {
public:
    CStoneBed(int cells, float chance, float minRadius, float maxRadius, std::uint32_t seed)
        : m_cells(cells), m_cell(static_cast<float>(kTile) / static_cast<float>(cells)) {
        CRandom rnd(seed);
        m_stones.resize(static_cast<std::size_t>(cells) * cells);
        m_present.resize(m_stones.size());
        for (std::size_t i = 0; i < m_stones.size(); ++i) {
            Stone& s = m_stones[i];
            const int cx = static_cast<int>(i) % cells, cy = static_cast<int>(i) / cells;
            m_present[i] = rnd.unit() < chance;
            // One draw per statement: the order of a call's arguments is the
            // compiler's, and the bytes must not depend on it.
            const float offX = rnd.range(0.25f, 0.75f);
            const float offY = rnd.range(0.25f, 0.75f);
            s.centre = (glm::vec2(static_cast<float>(cx), static_cast<float>(cy)) +
                        glm::vec2(offX, offY)) *
                       m_cell;
            s.radius = rnd.range(minRadius, maxRadius);
            s.squash = rnd.range(1.0f, 1.7f);
            const float angle = rnd.range(0.0f, kTau * 0.5f);
            s.along = glm::vec2(std::cos(angle), std::sin(angle));
            for (int k = 0; k < 2; ++k) {
                const float phase = rnd.range(0.0f, kTau);
                s.lumps[2 * k] = std::cos(phase);
                s.lumps[2 * k + 1] = std::sin(phase);
            }
            s.tone = rnd.unit();
            s.hue = rnd.range(-1.0f, 1.0f);
        }
    }

    struct Hit {
        const Stone* stone = nullptr;  // the highest stone here, if any
        float cover = 0.0f;            // 0 to 1 across its edge's texel
        float height = 0.0f;           // 0 at its edge, 1 on top
        float nearEdge = 0.0f;         // 1 at a stone's foot, 0 a third of its size away
    };

    // What lies at the texel centre (x, y).
    Hit at(float x, float y) const {
        Hit hit;
        const int cx = static_cast<int>(std::floor(x / m_cell));
        const int cy = static_cast<int>(std::floor(y / m_cell));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int ix = ((cx + dx) % m_cells + m_cells) % m_cells;
                const int iy = ((cy + dy) % m_cells + m_cells) % m_cells;
                const std::size_t i = static_cast<std::size_t>(iy) * m_cells + ix;
                if (!m_present[i]) {
                    continue;
                }
                const Stone& s = m_stones[i];
                // The stone's centre as seen from this cell, across the
                // tile's wrap when the cell lies over the edge.
                glm::vec2 d(x, y);
                d -= s.centre +
                     glm::vec2(static_cast<float>(cx + dx - ix), static_cast<float>(cy + dy - iy)) *
                         m_cell;
                const glm::vec2 local(glm::dot(d, s.along),
                                      (s.along.x * d.y - s.along.y * d.x) * s.squash);
                const float rho = glm::length(local);
                float c = 1.0f, sn = 0.0f;
                if (rho > 1e-4f) {
                    c = local.x / rho;
                    sn = local.y / rho;
                }
                // Two gentle lumps round the outline: sin(2a + p) and
                // sin(3a + q), from the angle's cosine and sine.
                const float sin2 = 2.0f * sn * c, cos2 = c * c - sn * sn;
                const float sin3 = 3.0f * sn - 4.0f * sn * sn * sn;
                const float cos3 = 4.0f * c * c * c - 3.0f * c;
                const float outline =
                    s.radius * (1.0f + 0.1f * (sin2 * s.lumps[0] + cos2 * s.lumps[1]) +
                                0.06f * (sin3 * s.lumps[2] + cos3 * s.lumps[3]));
                const float t = rho / outline;
                if (t < 1.35f) {
                    hit.nearEdge =
                        std::max(hit.nearEdge, std::clamp((1.35f - t) / 0.35f, 0.0f, 1.0f));
                }
                const float cover = std::clamp(outline - rho + 0.5f, 0.0f, 1.0f);
                const float height = std::max(0.0f, 1.0f - t * t);
                if (cover > 0.0f && (hit.stone == nullptr || height > hit.height)) {
                    hit.stone = &s;
                    hit.cover = cover;
                    hit.height = height;
                }
            }
        }
        return hit;
    }

private:
    int m_cells;
    float m_cell;
    std::vector<Stone> m_stones;
    std::vector<bool> m_present;
};

// The road: damp dark earth to dry dust in small patches, fine grit, stones
// of two sizes and the gravel between them.
void earth(COutput& out) {
    const CStoneBed stones(22, 0.4f, 5.0f, 10.0f, 51);
    const CStoneBed gravel(64, 0.55f, 1.6f, 3.2f, 52);
    CImage colour(kTile, kTile);
    std::vector<float> height(static_cast<std::size_t>(kTile) * kTile);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const float u = (x + 0.5f) / kTile, v = (y + 0.5f) / kTile;
            const float damp = fractalNoise(u * 16, v * 16, 16, 4, 53);
            const float grit = fractalNoise(u * 128, v * 128, 128, 2, 54);
            const float tone = std::clamp((damp - 0.5f) * 1.1f + 0.5f, 0.0f, 1.0f);
            Color c = mix(rgb(98, 72, 48), rgb(156, 122, 86), tone);
            c = mix(c, rgb(72, 56, 42), (1.0f - grit) * 0.3f);
            float h = damp * 0.25f + grit * 0.1f;
            for (const CStoneBed* bed : {&gravel, &stones}) {
                const CStoneBed::Hit hit = bed->at(x + 0.5f, y + 0.5f);
                const bool big = bed == &stones;
                // The earth darkens at a stone's foot, where it sits in it.
                c = mix(c, c * Color(0.72f, 0.72f, 0.72f, 1.0f),
                        hit.nearEdge * (big ? 0.6f : 0.3f));
                if (hit.stone == nullptr) {
                    continue;
                }
                const Stone& s = *hit.stone;
                // Stones grey, the gravel between them the earth's pale brown.
                Color stone = big ? mix(rgb(116, 110, 102), rgb(180, 172, 158), s.tone)
                                  : mix(rgb(128, 106, 80), rgb(176, 150, 116), s.tone);
                stone *= Color(1.0f + 0.04f * s.hue, 1.0f, 1.0f - 0.04f * s.hue, 1.0f);
                // Rounded: a little darker towards its edge, and dark in the
                // crevice round it, where it sits in the earth or on another.
                stone = mix(stone * Color(0.8f, 0.8f, 0.8f, 1.0f), stone, 0.4f + 0.6f * hit.height);
                if (big) {
                    stone = mix(stone, rgb(62, 54, 46), (0.3f - hit.height) / 0.3f);
                }
                c = mix(c, stone, hit.cover);
                const float top = (big ? 0.55f : 0.3f) + (big ? 0.45f : 0.2f) * hit.height;
                h = glm::mix(h, std::max(h, top), hit.cover);
            }
            colour.at(x, y) = c;
            height[static_cast<std::size_t>(y) * kTile + x] = h;
        }
    }
    save(out, "nivel_0/terreno_tierra.dds", colour, DdsFormat::kDxt1);
    save(out, "nivel_0/terreno_tierra_n.dds", normalMap(height, 3.0f), DdsFormat::kBgra);
    save(out, "nivel_0/terreno_tierra_s.dds", CImage(8, 8, rgb(40, 38, 34)), DdsFormat::kBgra);
}

// ---- Grass --------------------------------------------------------------------

// A blade lying every which way, as grass seen from above: a tapering
// stroke, each layer of blades over the one before, the last the lightest.
void drawBlade(CImage& colour, CImage& height, glm::vec2 root, glm::vec2 tip, float width, Color c,
               float top) {
    const glm::vec2 mid = glm::mix(root, tip, 0.5f);
    const glm::vec2 lo = glm::min(root, tip) - width, hi = glm::max(root, tip) + width;
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            const glm::vec2 shift(static_cast<float>(ox * kTile), static_cast<float>(oy * kTile));
            if (hi.x + shift.x < 0.0f || lo.x + shift.x > kTile || hi.y + shift.y < 0.0f ||
                lo.y + shift.y > kTile) {
                continue;
            }
            colour.capsule(root + shift, mid + shift, width, c);
            colour.capsule(mid + shift, tip + shift, width * 0.55f, c);
            const Color h(top, top, top, 1.0f);
            height.capsule(root + shift, mid + shift, width, h);
            height.capsule(mid + shift, tip + shift, width * 0.55f, h);
        }
    }
}

void grass(COutput& out) {
    // The undergrowth between the blades: dark, in small tufts.
    CImage colour(kTile, kTile);
    colour.fillWith([](float u, float v) {
        const float n = fractalNoise(u * 32, v * 32, 32, 3, 41);
        return mix(rgb(36, 64, 22), rgb(62, 96, 32), n);
    });
    CImage height(kTile, kTile, Color(0.0f, 0.0f, 0.0f, 1.0f));
    CRandom rnd(42);
    constexpr int kLayers = 3;
    constexpr int kBladesPerLayer = kTile * kTile / 14;
    for (int layer = 0; layer < kLayers; ++layer) {
        const float lift = static_cast<float>(layer) / (kLayers - 1);
        for (int i = 0; i < kBladesPerLayer; ++i) {
            const float rootX = rnd.range(0.0f, kTile);
            const float rootY = rnd.range(0.0f, kTile);
            const glm::vec2 root(rootX, rootY);
            const float angle = rnd.range(0.0f, kTau);
            const float length = rnd.range(6.0f, 13.0f);
            const float width = rnd.range(1.2f, 1.8f);
            const float shade =
                std::clamp(0.15f + 0.35f * lift + rnd.range(-0.2f, 0.35f), 0.0f, 1.0f);
            Color c = mix(rgb(48, 92, 28), rgb(146, 186, 78), shade);
            // Now and then a drier one.
            if (rnd.unit() < 0.04f) {
                c = mix(rgb(132, 150, 72), rgb(170, 170, 96), rnd.unit());
            }
            const glm::vec2 tip = root + length * glm::vec2(std::cos(angle), std::sin(angle));
            drawBlade(colour, height, root, tip, width, c, 0.35f + 0.3f * lift + 0.15f * shade);
        }
    }
    std::vector<float> heights(static_cast<std::size_t>(kTile) * kTile);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            heights[static_cast<std::size_t>(y) * kTile + x] = height.at(x, y).r;
        }
    }
    save(out, "nivel_0/terreno_hierba.dds", colour, DdsFormat::kDxt1);
    save(out, "nivel_0/terreno_hierba_n.dds", normalMap(heights, 1.5f), DdsFormat::kBgra);
}

}  // namespace

void generateGroundTextures(COutput& out) {
    grass(out);
    earth(out);
}

}  // namespace datagen
