// Every texture of the generated data: the loading screen's frames and
// caption, the engine's default and helper textures, the sky, level 0's
// terrain mask (its layers: GroundTextures.cpp), props, grass and the test
// character's skin.

#include "tools/datagen/Font.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/LevelPlan.h"
#include "tools/datagen/Noise.h"
#include "tools/datagen/Output.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace datagen {
namespace {

constexpr float kTau = 6.28318530718f;
const Color kInk(0.08f, 0.06f, 0.1f, 1.0f);

Color rgb(int r, int g, int b, float a = 1.0f) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a);
}

Color mix(Color a, Color b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// 0 below lo, 1 above hi, a smooth S between.
float smoothRamp(float x, float lo, float hi) {
    const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void saveDds(COutput& out, const std::string& name, const CImage& image, DdsFormat format) {
    out.write("textures/" + name, encodeDds(image, format));
    out.addPreview(name, image);
}

void saveTga(COutput& out, const std::string& name, const CImage& image) {
    out.write("textures/" + name, encodeTga(image));
    out.addPreview(name, image);
}

std::string numbered(const std::string& stem, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return stem + buf + ".dds";
}

// ---- Loading screen -------------------------------------------------------

// A limb drawn twice: dark outline, then colour, so overlapping parts stay readable.
struct Stroke {
    glm::vec2 a, b;
    float radius;
    Color color;
};

void drawStrokes(CImage& image, const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
        image.capsule(s.a, s.b, s.radius + 2.5f, kInk);
    }
    for (const Stroke& s : strokes) {
        image.capsule(s.a, s.b, s.radius, s.color);
    }
}

// The hero running to the right; `phase` runs once round the stride.
CImage heroFrame(float phase) {
    CImage img(128, 128);
    const float bob = -std::abs(std::sin(phase)) * 4.0f;
    const glm::vec2 hip(60.0f, 74.0f + bob);
    const glm::vec2 neck(68.0f, 40.0f + bob);
    const Color skin = rgb(240, 196, 150), shirt = rgb(200, 40, 40), trousers = rgb(40, 60, 140),
                boots = rgb(70, 40, 25), hair = rgb(40, 25, 20);
    auto leg = [&](float p, float shade) {
        const float swing = std::sin(p) * 0.7f;
        const float bend = std::max(0.0f, -std::cos(p)) * 1.1f;
        const glm::vec2 knee = hip + 22.0f * glm::vec2(std::sin(swing), std::cos(swing));
        const float lower = swing - bend;
        const glm::vec2 foot = knee + 22.0f * glm::vec2(std::sin(lower), std::cos(lower));
        const Color t = mix(trousers, kInk, shade), b = mix(boots, kInk, shade);
        return std::vector<Stroke>{{hip, knee, 6.5f, t},
                                   {knee, foot, 5.5f, t},
                                   {foot, foot + glm::vec2(7.0f, 0.0f), 4.0f, b}};
    };
    auto arm = [&](float p, float shade) {
        const float swing = -std::sin(p) * 0.8f;
        const glm::vec2 shoulder = neck + glm::vec2(0.0f, 4.0f);
        const glm::vec2 elbow = shoulder + 16.0f * glm::vec2(std::sin(swing), std::cos(swing));
        const float lower = swing - 1.2f;
        const glm::vec2 hand = elbow + 14.0f * glm::vec2(std::sin(lower), std::cos(lower));
        return std::vector<Stroke>{{shoulder, elbow, 4.5f, mix(shirt, kInk, shade)},
                                   {elbow, hand, 4.0f, mix(skin, kInk, shade)}};
    };
    // The scarf trails behind, under everything, and flutters with the stride.
    const glm::vec2 tail = neck + glm::vec2(-26.0f, -4.0f + 5.0f * std::sin(phase * 2.0f));
    drawStrokes(img, {{neck + glm::vec2(0.0f, 2.0f), tail, 3.0f, rgb(250, 210, 40)}});
    std::vector<Stroke> back = leg(phase + kTau / 2, 0.35f);
    const std::vector<Stroke> backArm = arm(phase, 0.35f);
    back.insert(back.end(), backArm.begin(), backArm.end());
    drawStrokes(img, back);
    drawStrokes(img, {{hip, neck, 10.0f, shirt}});
    drawStrokes(img, leg(phase, 0.0f));
    drawStrokes(img, arm(phase + kTau / 2, 0.0f));
    const glm::vec2 head = neck + glm::vec2(4.0f, -13.0f);
    img.circle(head, 13.0f, kInk);
    img.circle(head, 10.5f, skin);
    img.ellipse(head + glm::vec2(-3.0f, -5.0f), glm::vec2(10.0f, 6.0f), hair);
    img.circle(head + glm::vec2(5.0f, 0.0f), 1.8f, kInk);
    return img;
}

// Three kinds of alien, each with a looping wobble.
CImage alienFrame(char kind, float phase) {
    CImage img(128, 128);
    const float bob = std::sin(phase) * 4.0f;
    if (kind == 'a') {
        // A green blob on short legs with two big eyes.
        const Color body = rgb(90, 200, 80);
        const float squash = 1.0f + 0.08f * std::sin(phase * 2.0f);
        const glm::vec2 c(64.0f, 70.0f + bob);
        drawStrokes(img, {{c + glm::vec2(-14, 20), glm::vec2(48, 112), 5.0f, body},
                          {c + glm::vec2(14, 20), glm::vec2(80, 112), 5.0f, body}});
        img.ellipse(c, glm::vec2(34.0f * squash, 30.0f / squash) + 2.5f, kInk);
        img.ellipse(c, glm::vec2(34.0f * squash, 30.0f / squash), body);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec2 eye = c + glm::vec2(13.0f * side, -8.0f);
            img.circle(eye, 10.0f, kInk);
            img.circle(eye, 8.0f, Color(1.0f));
            img.circle(eye + glm::vec2(2.0f * std::sin(phase), 1.0f), 4.0f, kInk);
        }
        img.capsule(c + glm::vec2(-8, 14), c + glm::vec2(8, 14), 2.0f, kInk);
    } else if (kind == 'b') {
        // A purple cyclops with waving antennae.
        const Color body = rgb(150, 80, 200);
        const glm::vec2 c(64.0f, 72.0f + bob);
        const float wave = std::sin(phase) * 10.0f;
        drawStrokes(img, {{c + glm::vec2(-10, -26), c + glm::vec2(-22 + wave, -52), 2.5f, body},
                          {c + glm::vec2(10, -26), c + glm::vec2(22 + wave, -52), 2.5f, body}});
        img.circle(c + glm::vec2(-22 + wave, -52), 6.0f, rgb(250, 230, 60));
        img.circle(c + glm::vec2(22 + wave, -52), 6.0f, rgb(250, 230, 60));
        img.box(c + glm::vec2(-30, -28) - 2.5f, c + glm::vec2(30, 36) + 2.5f, 22.0f, kInk);
        img.box(c + glm::vec2(-30, -28), c + glm::vec2(30, 36), 20.0f, body);
        img.circle(c + glm::vec2(0, -4), 14.0f, kInk);
        img.circle(c + glm::vec2(0, -4), 12.0f, Color(1.0f));
        img.circle(c + glm::vec2(3.0f * std::cos(phase), -4), 6.0f, rgb(200, 30, 30));
    } else {
        // A tall grey alien whose tentacles sway.
        const Color body = rgb(170, 175, 185);
        const glm::vec2 c(64.0f, 50.0f + bob * 0.5f);
        std::vector<Stroke> tentacles;
        for (int i = 0; i < 4; ++i) {
            const float x = -18.0f + 12.0f * i;
            const float sway = std::sin(phase + i * 1.3f) * 8.0f;
            tentacles.push_back({c + glm::vec2(x, 30), c + glm::vec2(x + sway, 70), 4.0f, body});
            tentacles.push_back({c + glm::vec2(x + sway, 70),
                                 c + glm::vec2(x - sway, 74.0f + 2.0f * float(i % 3)), 3.0f, body});
        }
        drawStrokes(img, tentacles);
        img.ellipse(c + glm::vec2(0, 10), glm::vec2(26, 30) + 2.5f, kInk);
        img.ellipse(c + glm::vec2(0, 10), glm::vec2(26, 30), body);
        img.ellipse(c + glm::vec2(0, -16), glm::vec2(30, 24) + 2.5f, kInk);
        img.ellipse(c + glm::vec2(0, -16), glm::vec2(30, 24), body);
        for (float side : {-1.0f, 1.0f}) {
            img.ellipse(c + glm::vec2(12.0f * side, -14), glm::vec2(8, 11), kInk);
        }
    }
    return img;
}

void loadingScreen(COutput& out, const CFont& font) {
    for (int n = 1; n <= 7; ++n) {
        saveDds(out, "loading/" + numbered("load_feng_", n), heroFrame(kTau * (n - 1) / 7.0f),
                DdsFormat::kDxt5);
    }
    for (char kind : {'a', 'b', 'c'}) {
        for (int n = 1; n <= 6; ++n) {
            const std::string stem = std::string("load_alien_") + kind + "_";
            saveDds(out, "loading/" + numbered(stem, n), alienFrame(kind, kTau * (n - 1) / 6.0f),
                    DdsFormat::kDxt5);
        }
    }
    CImage caption(256, 64);
    const std::string text = "loading";
    const float size = 44.0f;
    const float x = (caption.width() - font.measure(text, size)) * 0.5f;
    font.draw(caption, text, x, 46.0f, size, Color(1.0f), 3.0f, kInk);
    saveDds(out, "loading/load_txt.dds", caption, DdsFormat::kDxt5);
}

// ---- Engine defaults and helpers -------------------------------------------

CImage flat(int size, Color c) {
    return CImage(size, size, c);
}

void engineTextures(COutput& out) {
    // Defaults that a scene material falls back on: a flat normal, no
    // specular, no dirt (white, multiplied in), full light.
    saveTga(out, "tile_fake_n.tga", flat(8, rgb(128, 128, 255)));
    saveDds(out, "tile_fake_s.dds", flat(8, rgb(0, 0, 0)), DdsFormat::kBgra);
    saveTga(out, "tile_fake_su.tga", flat(8, rgb(255, 255, 255)));
    saveTga(out, "tile_fake_lm.tga", flat(8, rgb(255, 255, 255)));
    // The sprites' default mask shows the whole sprite at any threshold.
    saveTga(out, "tile_fake_mask.tga", flat(8, rgb(0, 0, 0)));
    saveDds(out, "hobbelin_mask.dds", signRevealMask(), DdsFormat::kBgra);

    // Film grain with a few vertical scratches for the scratched-film effect.
    CImage noise(256, 256);
    CRandom rnd(7);
    std::array<float, 6> scratchX{};
    for (float& s : scratchX) {
        s = rnd.range(0.0f, 256.0f);
    }
    noise.fillWith([&](float u, float v) {
        float g = 0.35f + 0.3f * hash2(int(u * 256), int(v * 256), 11) +
                  0.35f * fractalNoise(u * 16, v * 16, 16, 3, 12);
        for (float s : scratchX) {
            const float d = std::abs(u * 256.0f - s - 3.0f * std::sin(v * 9.0f + s));
            g = std::max(g, 1.0f - std::clamp(d - 0.3f, 0.0f, 1.0f) *
                                       (0.6f + 0.4f * hash2(0, int(v * 32), int(s))));
        }
        return Color(g, g, g, 1.0f);
    });
    saveDds(out, "sc_noise.dds", noise, DdsFormat::kBgra);

    // Screen warp offsets: two smooth tiling noise fields in red and green,
    // centred on 0.5 (no offset).
    CImage warp(128, 128);
    warp.fillWith([](float u, float v) {
        return Color(fractalNoise(u * 4, v * 4, 4, 3, 21), fractalNoise(u * 4, v * 4, 4, 3, 22),
                     0.5f, 1.0f);
    });
    saveTga(out, "warp_d.tga", warp);

    // Shadow strength over the light's depth map: full inside, fading to
    // none at the map's border so shadows never end in a hard edge.
    CImage fade(64, 64);
    fade.fillWith([](float u, float v) {
        const float edge = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        const float f = std::clamp(edge / 0.15f, 0.0f, 1.0f);
        return Color(f, f, f, 1.0f);
    });
    saveDds(out, "fade_shadow.dds", fade, DdsFormat::kBgra);

    // Ground target marker frames: rings that tighten.
    for (int n = 2; n <= 3; ++n) {
        CImage target(128, 128);
        const float r = n == 2 ? 44.0f : 34.0f;
        target.ring(glm::vec2(64.0f), r, 8.0f, rgb(255, 60, 30, 0.9f));
        target.ring(glm::vec2(64.0f), r * 0.45f, 6.0f, rgb(255, 200, 40, 0.9f));
        target.circle(glm::vec2(64.0f), 5.0f, rgb(255, 60, 30, 0.9f));
        saveDds(out, "indicador_suelo/" + numbered("diana_", n), target, DdsFormat::kDxt5);
    }
}

// ---- Sky --------------------------------------------------------------------

Color skyColor(glm::vec3 d) {
    d = glm::normalize(d);
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, 0.55f, 0.75f));
    const float h = d.y;
    // The game draws the sky a little above the eye, so the band just
    // under the texture's horizon shows above the distant mountains: it
    // stays the horizon's haze, and only far below (out of every view)
    // darkens.
    Color c = h > 0.0f ? mix(rgb(190, 215, 235), rgb(60, 120, 200), std::pow(h, 0.6f))
                       : mix(rgb(190, 215, 235), rgb(150, 170, 185), smoothRamp(-h, 0.25f, 0.6f));
    const float s = std::max(0.0f, glm::dot(d, sun));
    c += Color(1.0f, 0.9f, 0.7f, 0.0f) * (std::pow(s, 400.0f) * 2.0f + std::pow(s, 12.0f) * 0.25f);
    if (h > 0.02f) {
        // Clouds on a plane above: project the direction onto it.
        const glm::vec2 p = glm::vec2(d.x, d.z) / h * 0.6f;
        const float cloud =
            std::clamp(fractalNoise(p.x + 50.0f, p.y + 50.0f, 64, 4, 31) * 2.2f - 1.1f, 0.0f, 1.0f);
        c = mix(c, rgb(250, 250, 250), cloud * std::min(1.0f, h * 5.0f) * 0.85f);
    }
    c.a = 1.0f;
    return c;
}

void sky(COutput& out) {
    constexpr int kSize = 128;
    std::array<CImage, 6> faces;
    for (int f = 0; f < 6; ++f) {
        faces[f] = CImage(kSize, kSize);
        faces[f].fillWith([f](float u, float v) {
            const float s = u * 2.0f - 1.0f, t = v * 2.0f - 1.0f;
            // Direct3D's cube face orientation.
            static const glm::vec3 kDirs[6][3] = {
                {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
            };
            return skyColor(kDirs[f][0] + s * kDirs[f][1] + t * kDirs[f][2]);
        });
    }
    out.write("textures/sky/cielo_dia.dds", encodeDdsCube(faces, DdsFormat::kDxt1));
    // The preview is the usual cross: -X +Z +X -Z across the middle.
    CImage cross(kSize * 4, kSize * 3, Color(0.0f));
    const int at[6][2] = {{2, 1}, {0, 1}, {1, 0}, {1, 2}, {1, 1}, {3, 1}};
    for (int f = 0; f < 6; ++f) {
        cross.paste(faces[f], at[f][0] * kSize, at[f][1] * kSize);
    }
    out.addPreview("sky/cielo_dia.dds", cross);
}

// ---- Level 0 surfaces -------------------------------------------------------

CImage tiled(int size, const std::function<Color(float u, float v)>& f) {
    CImage img(size, size);
    img.fillWith(f);
    return img;
}

// A tangent-space normal map (x along u, y along v, z out of the surface,
// each stored as 0.5 + 0.5 * n) from a tiling height field in 0..1.
CImage normalMap(int size, float strength, const std::function<float(float u, float v)>& height) {
    CImage img(size, size);
    const float e = 1.0f / static_cast<float>(size);
    img.fillWith([&](float u, float v) {
        auto h = [&](float x, float y) {
            return height(x - std::floor(x), y - std::floor(y));
        };
        const float du = (h(u + e, v) - h(u - e, v)) * strength;
        const float dv = (h(u, v + e) - h(u, v - e)) * strength;
        const glm::vec3 n = glm::normalize(glm::vec3(-du, -dv, 1.0f));
        return Color(0.5f + 0.5f * n.x, 0.5f + 0.5f * n.y, 0.5f + 0.5f * n.z, 1.0f);
    });
    return img;
}

void saveNormalMap(COutput& out, const std::string& name, int size, float strength,
                   const std::function<float(float u, float v)>& height) {
    saveDds(out, name, normalMap(size, strength, height), DdsFormat::kBgra);
}

// The fields below feed both a surface's colour and its relief, so the
// bumps always sit where the colour shows them.

// The paving's stones: eight rows, every other one shifted half a stone.
struct PavingStone {
    float row;
    float column;  // along the shifted row, so the stone is floor(column)
    float joint;   // distance to the nearest joint, in stones
};

PavingStone pavingStone(float u, float v) {
    const float row = std::floor(v * 8.0f);
    const float su = u * 8.0f + (int(row) % 2) * 0.5f;
    const float fu = su - std::floor(su), fv = v * 8.0f - row;
    return {row, su, std::min(std::min(fu, 1.0f - fu), std::min(fv, 1.0f - fv))};
}

float pavingWear(float u, float v) {
    return fractalNoise(u * 16, v * 16, 16, 2, 72);
}

// Flat stones, sunken joints.
float pavingHeight(float u, float v) {
    return std::clamp(pavingStone(u, v).joint * 30.0f, 0.0f, 1.0f) * 0.8f + pavingWear(u, v) * 0.2f;
}

float rockNoise(float u, float v) {
    return fractalNoise(u * 4, v * 4, 4, 5, 81);
}

float woodGrain(float u, float v) {
    return fractalNoise(u * 2, v * 32, 2, 3, 91);
}

bool woodPlankGap(float v) {
    return std::abs(std::sin(v * kTau * 2.0f)) < 0.05f;
}

// Blades standing on the bottom edge of a 128 x 128 card on clear ground,
// each from a random foot, height and lean, coloured between two tones.
struct BladeCard {
    std::uint64_t seed;
    int count;
    float minX, maxX;
    float minHeight, maxHeight;
    float maxLean;
    Color dark, light;
};

// `drawBlade` may draw more from the card's random sequence; the next blade
// then starts where it left off.
CImage bladeCard(const BladeCard& card,
                 const std::function<void(CImage& image, CRandom& rnd, glm::vec2 base,
                                          glm::vec2 tip, Color color)>& drawBlade) {
    CImage image(128, 128);
    CRandom rnd(card.seed);
    for (int i = 0; i < card.count; ++i) {
        const float x = rnd.range(card.minX, card.maxX);
        const float h = rnd.range(card.minHeight, card.maxHeight);
        const float lean = rnd.range(-card.maxLean, card.maxLean);
        const Color c = mix(card.dark, card.light, rnd.unit());
        const glm::vec2 base(x, 127.0f), tip(x + lean, 127.0f - h);
        drawBlade(image, rnd, base, tip, c);
    }
    return image;
}

void levelTextures(COutput& out) {
    // The blend mask spans the whole terrain: red is the second layer
    // (dirt) over the first (grass). Row 0 is the terrain's north edge.
    using namespace level0;
    CImage mask(128, 200);
    mask.fillWith([](float u, float v) {
        // The outermost texels cover the mountains beyond the border along
        // their whole height: grass.
        if (u < 1.0f / 128.0f || u > 1.0f - 1.0f / 128.0f || v < 1.0f / 200.0f ||
            v > 1.0f - 1.0f / 200.0f) {
            return Color(0.0f, 0.0f, 0.0f, 1.0f);
        }
        const float x = kMinX + u * (kMaxX - kMinX);
        const float z = kMaxZ - v * (kMaxZ - kMinZ);
        const float w = std::clamp(
            roadWeight(x, z) + (fractalNoise(u * 16, v * 16, 16, 3, 61) - 0.5f) * 0.3f, 0.0f, 1.0f);
        return Color(w, 0.0f, 0.0f, 1.0f);
    });
    saveDds(out, "nivel_0/terreno_mask.dds", mask, DdsFormat::kBgra);

    const CImage paving = tiled(256, [](float u, float v) {
        const PavingStone stone = pavingStone(u, v);
        const float tone = hash2(int(std::floor(stone.column)) % 8, int(stone.row), 71);
        Color c = mix(rgb(150, 140, 130), rgb(190, 180, 165), tone);
        c = mix(c, rgb(90, 85, 80), 1.0f - std::clamp(stone.joint * 30.0f, 0.0f, 1.0f));
        return mix(c, rgb(120, 115, 105), pavingWear(u, v) * 0.3f);
    });
    saveDds(out, "nivel_0/plaza.dds", paving, DdsFormat::kDxt1);
    // The plaza lies open to the sun like the terrain round it: the same
    // light level as the terrain's lightmap on flat ground, so the pale
    // paving does not burn out under the sun and the glow.
    saveDds(out, "nivel_0/plaza_lm.dds", flat(8, rgb(135, 135, 135)), DdsFormat::kBgra);

    const CImage rock = tiled(256, [](float u, float v) {
        const float n = rockNoise(u, v);
        const float strata = 0.5f + 0.5f * std::sin(v * kTau * 6.0f + n * 6.0f);
        return mix(rgb(110, 100, 90), rgb(170, 160, 145), n * 0.7f + strata * 0.3f);
    });
    saveDds(out, "nivel_0/roca.dds", rock, DdsFormat::kDxt1);

    const CImage wood = tiled(128, [](float u, float v) {
        const float grain = woodGrain(u, v);
        const float plank = woodPlankGap(v) ? 0.5f : 1.0f;
        return mix(rgb(90, 60, 35), rgb(160, 115, 70), grain) * Color(plank, plank, plank, 1.0f);
    });
    saveDds(out, "nivel_0/madera.dds", wood, DdsFormat::kDxt1);

    const CImage metal = tiled(64, [](float u, float v) {
        const float n = fractalNoise(u * 4, v * 4, 4, 3, 95);
        return mix(rgb(90, 90, 95), rgb(150, 150, 160), n);
    });
    saveDds(out, "nivel_0/metal.dds", metal, DdsFormat::kDxt1);

    // The maps the scenery's materials add to their colour: relief (normal
    // maps), shine (specular) and grime (dirt, multiplied in).
    saveNormalMap(out, "nivel_0/plaza_n.dds", 256, 6.0f, pavingHeight);
    saveDds(out, "nivel_0/plaza_s.dds", tiled(64, [](float u, float v) {
                return mix(rgb(20, 20, 22), rgb(70, 70, 75), fractalNoise(u * 4, v * 4, 4, 2, 73));
            }), DdsFormat::kBgra);
    saveNormalMap(out, "nivel_0/roca_n.dds", 256, 10.0f, rockNoise);
    saveNormalMap(out, "nivel_0/madera_n.dds", 128, 4.0f, [](float u, float v) {
        const float plank = woodPlankGap(v) ? 0.0f : 1.0f;
        return plank * (0.7f + 0.3f * woodGrain(u, v));
    });
    saveDds(out, "nivel_0/metal_s.dds", tiled(64, [](float u, float v) {
                return mix(rgb(110, 110, 115), rgb(200, 200, 210), fractalNoise(u * 4, v * 4, 4, 3, 96));
            }), DdsFormat::kBgra);
    saveDds(out, "nivel_0/suciedad.dds", tiled(128, [](float u, float v) {
                const float n = fractalNoise(u * 4, v * 4, 4, 4, 97);
                const float grime = std::clamp((n - 0.45f) * 2.5f, 0.0f, 1.0f);
                return mix(rgb(255, 255, 255), rgb(175, 160, 135), grime);
            }), DdsFormat::kDxt1);

    // The meadow's pond: dark water that the effect scrolls two ways, and
    // the reeds round its bank, cards with clear gaps between the stems.
    saveDds(out, "nivel_0/agua.dds", tiled(128, [](float u, float v) {
                const float n = fractalNoise(u * 4, v * 4, 4, 4, 131);
                const float glint = std::pow(valueNoise(u * 32, v * 32, 32, 132), 6.0f);
                return mix(mix(rgb(25, 60, 90), rgb(60, 110, 140), n), rgb(200, 230, 240), glint);
            }), DdsFormat::kDxt1);
    const BladeCard kReeds = {
        133, 22, 8.0f, 120.0f, 60.0f, 122.0f, 10.0f, rgb(70, 95, 40), rgb(140, 150, 70)};
    const CImage reeds =
        bladeCard(kReeds, [](CImage& image, CRandom& rnd, glm::vec2 base, glm::vec2 tip, Color c) {
            image.capsule(base, tip, 1.6f, c);
            if (rnd.unit() < 0.4f) {
                // A cattail's brown head near the top.
                image.capsule(glm::mix(base, tip, 0.78f), glm::mix(base, tip, 0.9f), 3.2f,
                              rgb(95, 60, 35));
            }
        });
    saveDds(out, "nivel_0/juncos.dds", reeds, DdsFormat::kDxt5);

    // Grass patch card: a tuft of tapering blades.
    const BladeCard kTuft = {
        101, 26, 10.0f, 118.0f, 50.0f, 118.0f, 18.0f, rgb(50, 110, 30), rgb(150, 200, 70)};
    const CImage tuft =
        bladeCard(kTuft, [](CImage& image, CRandom&, glm::vec2 base, glm::vec2 tip, Color c) {
            for (int s = 0; s < 8; ++s) {
                const float t0 = s / 8.0f, t1 = (s + 1) / 8.0f;
                image.capsule(glm::mix(base, tip, t0), glm::mix(base, tip, t1),
                              3.0f * (1.0f - t0) + 0.6f, c);
            }
        });
    saveDds(out, "nivel_0/hierbajo.dds", tuft, DdsFormat::kDxt5);
}

void propTextures(COutput& out) {
    const CImage barrel = tiled(128, [](float u, float v) {
        const float band = std::abs(v - 0.2f) < 0.04f || std::abs(v - 0.8f) < 0.04f ? 1.0f : 0.0f;
        const Color paint =
            mix(rgb(170, 40, 30), rgb(210, 70, 40), fractalNoise(u * 4, v * 4, 4, 3, 111));
        const Color c = mix(paint, rgb(60, 60, 65), band);
        // A hazard stripe around the middle.
        const bool stripe =
            std::abs(v - 0.5f) < 0.08f && std::fmod(u * 16.0f + v * 8.0f, 2.0f) < 1.0f;
        return stripe ? rgb(240, 200, 40) : c;
    });
    saveDds(out, "props/barril.dds", barrel, DdsFormat::kDxt1);

    const CImage crate = tiled(128, [](float u, float v) {
        const float grain = fractalNoise(u * 2, v * 16, 2, 3, 121);
        Color c = mix(rgb(140, 100, 55), rgb(190, 150, 90), grain);
        const float border = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
        const float diag = std::min(std::abs(u - v), std::abs(u + v - 1.0f));
        if (border < 0.1f || diag < 0.06f) {
            c = mix(rgb(100, 70, 40), rgb(130, 95, 55), grain);
        }
        return c;
    });
    saveDds(out, "props/caja.dds", crate, DdsFormat::kDxt1);

    // The tractor beam, drawn unlit and doubled: pale cyan bright enough to
    // glow, fading towards its top (v = 0) and streaked along its length.
    const CImage beam = tiled(64, [](float u, float v) {
        const float streak = 0.85f + 0.15f * std::sin(u * kTau * 6.0f);
        const float fade = 0.55f + 0.45f * v;
        return rgb(120, 215, 230) * Color(streak * fade, streak * fade, streak * fade, 1.0f);
    });
    saveDds(out, "props/rayo.dds", beam, DdsFormat::kDxt1);

    // Dynamite: red paper with a pale label band and a dark fuse end.
    const CImage dynamite = tiled(64, [](float u, float v) {
        const Color paper =
            mix(rgb(175, 30, 25), rgb(215, 55, 40), fractalNoise(u * 3, v * 6, 3, 3, 131));
        if (v < 0.08f) {
            return rgb(50, 40, 30);
        }
        return std::abs(v - 0.5f) < 0.1f ? rgb(235, 220, 180) : paper;
    });
    saveDds(out, "props/tnt.dds", dynamite, DdsFormat::kDxt1);

    // The boss's laser: a hot red core, brighter along its length.
    const CImage laser = tiled(32, [](float u, float v) {
        const float pulse = 0.8f + 0.2f * std::sin(v * kTau * 8.0f);
        const float core = 1.0f - std::abs(u - 0.5f);
        return rgb(255, 60, 40) * Color(pulse * core + 0.2f, pulse * core * 0.6f + 0.1f,
                                        pulse * core * 0.5f + 0.1f, 1.0f);
    });
    saveDds(out, "props/laser.dds", laser, DdsFormat::kDxt1);

    // The boss's weak points: a lens in a steel bezel. The lens maps flat
    // across the middle, out to 0.36 of the width; the bezel takes the
    // steel round it (the mesh reads a corner texel). The alpha is the share that glows through
    // the laser's technique: most of the lens, brightest at its heart, in a
    // magenta that nothing else on the robot (grey, red, yellow, black and
    // white) or in the arena has; the rest of the lens and the bezel are
    // shaded by the light like the robot's own plates.
    const CImage weakPoint = tiled(64, [](float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) / 0.36f;  // 1 at the lens's edge
        if (r > 1.0f) {
            // Brushed steel a little lighter than the robot's dark plates,
            // with a darker seam where it meets the lens.
            const float seam = smoothRamp(r, 1.0f, 1.12f);
            const Color steel = mix(rgb(40, 42, 48), rgb(92, 96, 104), seam);
            return Color(steel.r, steel.g, steel.b, 0.0f);
        }
        const float heart = 1.0f - smoothRamp(r, 0.0f, 0.95f);
        const Color lens = mix(rgb(112, 18, 104), rgb(150, 28, 140), heart);
        return Color(lens.r, lens.g, lens.b, 0.55f + 0.25f * heart);
    });
    saveDds(out, "props/bolica.dds", weakPoint, DdsFormat::kDxt5);
    // Its shine: the lens's glass takes a highlight; the steel, flat and
    // turned to the view, none (it would flash white whole).
    const CImage weakPointShine = tiled(64, [](float u, float v) {
        const float r = std::hypot(u - 0.5f, v - 0.5f) / 0.36f;
        return r > 1.0f ? rgb(0, 0, 0) : rgb(200, 190, 200);
    });
    saveDds(out, "props/bolica_s.dds", weakPointShine, DdsFormat::kDxt1);
}

}  // namespace

CImage characterSkinImage() {
    // Cells of the test character's skin: each body part maps into one cell
    // of a 4 x 4 grid (0 trousers, 1 shirt, 2 skin, 3 hair and boots, 6 belt).
    const Color cells[16] = {
        rgb(60, 70, 150), rgb(200, 50, 45),  rgb(235, 190, 150), rgb(70, 45, 30),
        rgb(40, 40, 40),  rgb(240, 210, 60), rgb(120, 120, 130), rgb(255, 255, 255),
        rgb(60, 70, 150), rgb(200, 50, 45),  rgb(235, 190, 150), rgb(70, 45, 30),
        rgb(40, 40, 40),  rgb(240, 210, 60), rgb(120, 120, 130), rgb(255, 255, 255)};
    return tiled(128, [&](float u, float v) {
        const int cell = std::min(15, int(v * 4) * 4 + int(u * 4));
        const float shade = 0.85f + 0.15f * fractalNoise(u * 16, v * 16, 16, 2, 131);
        return cells[cell] * Color(shade, shade, shade, 1.0f);
    });
}

// A puff of smoke or fire: round lobes grown together like a cauliflower,
// the shape in alpha. Red shades it, each lobe a ball lit from above on the
// left and the creases between them dark, so the puff reads as a body and
// not a disc. Green is how long each texel holds out while the puff burns
// out (the particle shader thins the lowest first): every lobe keeps its
// middle longest and noise tears holes early, so a fading puff falls apart
// into shrinking lumps. Blue is how far a texel lies from the puff's hot
// heart: 0 in its middle, 1 at its rim and beyond (a plain white shape is
// all rim).
namespace {
CImage billowImage() {
    struct Lobe {
        float x, y, r;
    };
    // A big middle, smaller lobes bulging out round it, unevenly.
    const Lobe lobes[] = {{0.50f, 0.54f, 0.17f}, {0.31f, 0.55f, 0.11f}, {0.37f, 0.38f, 0.12f},
                          {0.53f, 0.31f, 0.11f}, {0.68f, 0.40f, 0.10f}, {0.70f, 0.57f, 0.12f},
                          {0.60f, 0.71f, 0.10f}, {0.43f, 0.71f, 0.09f}, {0.29f, 0.41f, 0.07f},
                          {0.62f, 0.24f, 0.07f}, {0.78f, 0.48f, 0.06f}, {0.46f, 0.45f, 0.12f}};
    constexpr float kBlend = 0.05f;  // how far lobes melt into each other
    struct Height {
        float melted = 0.0f;   // the lobes' heights, smoothly merged
        float top = 0.0f;      // the highest single lobe's
        float topShare = 0.0f; // that lobe's height over its radius
    };
    auto heightAt = [&](float u, float v) {
        Height h;
        for (const Lobe& lobe : lobes) {
            const float dx = u - lobe.x;
            const float dy = v - lobe.y;
            const float q = 1.0f - (dx * dx + dy * dy) / (lobe.r * lobe.r);
            if (q <= 0.0f) {
                continue;
            }
            const float hi = lobe.r * std::sqrt(q);
            const float k = std::max(kBlend - std::abs(h.melted - hi), 0.0f) / kBlend;
            h.melted = std::max(h.melted, hi) + k * k * kBlend * 0.25f;
            if (hi > h.top) {
                h.top = hi;
                h.topShare = hi / lobe.r;
            }
        }
        h.melted += 0.02f * (fractalNoise(u * 12, v * 12, 12, 3, 155) - 0.5f);
        return h;
    };
    const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, -0.6f, 0.65f));  // v runs down
    CImage billow(128, 128);
    billow.fillWith([&](float u, float v) {
        const Height h = heightAt(u, v);
        const float e = 1.0f / 128.0f;
        const glm::vec3 normal = glm::normalize(
            glm::vec3((heightAt(u - e, v).melted - heightAt(u + e, v).melted) / (2.0f * e),
                      (heightAt(u, v - e).melted - heightAt(u, v + e).melted) / (2.0f * e), 1.0f));
        const float tear = fractalNoise(u * 8, v * 8, 8, 4, 153);
        // Clear well inside the quad, whatever the lobes and the tearing do.
        const float inside = 1.0f - smoothRamp(std::hypot(u - 0.5f, v - 0.5f), 0.38f, 0.47f);
        const float alpha =
            smoothRamp(h.melted - 0.015f + 0.05f * (tear - 0.5f), 0.0f, 0.04f) * inside;
        const float lit = std::max(0.0f, glm::dot(normal, light));
        const float crease = smoothRamp(h.melted - h.top, 0.0f, kBlend * 0.25f);
        const float shade = std::clamp((0.45f + 0.55f * lit) * (1.0f - 0.3f * crease), 0.0f, 1.0f);
        const float holds = std::clamp(0.1f + 0.75f * h.topShare + 0.7f * (tear - 0.5f), 0.0f, 1.0f);
        const float core = std::pow(std::max(0.0f, 1.0f - std::hypot(u - 0.5f, v - 0.52f) / 0.3f), 1.5f) *
                           (0.6f + 0.4f * h.topShare);
        return Color(shade, holds, 1.0f - core, alpha);
    });
    return billow;
}
}  // namespace

// Billboard particles: white shapes on clear alpha, tinted by each core's
// colours. Soft edges so overlapping particles never show their quads.
void particleTextures(COutput& out) {
    auto soft = [](float u, float v, float power) {
        const float d = std::min(1.0f, 2.0f * std::hypot(u - 0.5f, v - 0.5f));
        return std::pow(1.0f - d, power);
    };
    saveDds(out, "particulas/humo.dds", billowImage(), DdsFormat::kBgra);

    CImage dust(64, 64);
    dust.fillWith([&](float u, float v) {
        const float grain = 0.5f + 0.5f * hash2(int(u * 64), int(v * 64), 152);
        return Color(1.0f, 1.0f, 1.0f, soft(u, v, 2.0f) * grain);
    });
    saveDds(out, "particulas/polvo.dds", dust, DdsFormat::kBgra);

    // A hot core with four thin rays.
    CImage spark(32, 32);
    spark.fillWith([&](float u, float v) {
        const float x = std::abs(u - 0.5f) * 2.0f;
        const float y = std::abs(v - 0.5f) * 2.0f;
        const float rays = std::max(std::max(0.0f, 1.0f - x) * std::max(0.0f, 1.0f - y * 12.0f),
                                    std::max(0.0f, 1.0f - y) * std::max(0.0f, 1.0f - x * 12.0f));
        return Color(1.0f, 1.0f, 1.0f, std::clamp(soft(u, v, 3.0f) + rays, 0.0f, 1.0f));
    });
    saveDds(out, "particulas/chispa.dds", spark, DdsFormat::kBgra);
}

void generateTextures(COutput& out, const CFont& font) {
    loadingScreen(out, font);
    engineTextures(out);
    sky(out);
    levelTextures(out);
    generateGroundTextures(out);
    propTextures(out);
    particleTextures(out);
    saveDds(out, "personajes/maniqui.dds", characterSkinImage(), DdsFormat::kDxt1);
}

}  // namespace datagen
