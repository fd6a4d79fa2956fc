// The play screens' textures: the life and revolver indicators with their
// animation frames, the checkpoint notice, the game-over screen and the end
// credits, once per display class folder. Every picture is authored on a
// power-of-two canvas (the game's loader would stretch any other size and
// the layouts place sprites by the loaded size). The HUD's pieces of one
// indicator share one canvas and are drawn over each other at one centre.

#include "tools/datagen/CreditsRoll.h"
#include "tools/datagen/Font.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/HelpTexts.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace datagen {
namespace {

const Color kInk(0.08f, 0.05f, 0.1f, 1.0f);
const Color kCream(1.0f, 0.93f, 0.7f, 1.0f);
const Color kGold(1.0f, 0.78f, 0.2f, 1.0f);
const Color kRed(0.85f, 0.12f, 0.1f, 1.0f);
const Color kGuard(0.3f, 0.65f, 1.0f, 1.0f);
const Color kPanel(0.1f, 0.12f, 0.2f, 0.85f);
const Color kSteel(0.72f, 0.74f, 0.8f, 1.0f);

std::string numbered(const char* stem, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%03d.dds", stem, n);
    return name;
}

class CHudArt {
public:
    CHudArt(COutput& out, const CFont& font, std::string folder, bool preview)
        : out_(out), font_(font), folder_(std::move(folder)), preview_(preview) {}

    void save(const std::string& name, const CImage& image, DdsFormat format = DdsFormat::kDxt5) {
        const std::string path = folder_ + name;
        out_.write("textures/" + path, encodeDds(image, format, false));
        if (preview_) {
            out_.addPreview(path, image);
        }
    }
    void saveTga(const std::string& name, const CImage& image) {
        out_.write("textures/" + folder_ + name, encodeTga(image));
    }

    // Text centred on a power-of-two canvas, shrunk to fit its width (or
    // the narrower room given).
    CImage text(int w, int h, const std::string& line, float size, Color colour,
                float room = 0.0f) const {
        CImage image(w, h);
        const float fit = room > 0.0f ? room : w - 8.0f;
        const float s = std::min(size, size * fit / std::max(1.0f, font_.measure(line, size)));
        const float x = (w - font_.measure(line, s)) * 0.5f;
        const float baseline = h * 0.5f + font_.ascent(s) * 0.5f;
        font_.draw(image, line, x, baseline, s, colour, std::max(2.0f, 0.07f * s), kInk);
        return image;
    }

    // A prompt on a dark plate at the canvas's right end, `margin` pixels in:
    // the game-over screen puts the canvas's right edge on the screen's, so
    // the plate keeps off it. The letters shrink to fit if they must.
    CImage promptAtRight(int w, int h, const std::string& line, float size, float margin) const {
        CImage image(w, h);
        const float room = w - 2.0f * margin - size;
        const float s = std::min(size, size * room / std::max(1.0f, font_.measure(line, size)));
        const float pad = 0.5f * s;
        const float plateW = font_.measure(line, s) + 2.0f * pad;
        const float plateH = 1.5f * s;
        const glm::vec2 lo(w - margin - plateW, 0.5f * (h - plateH));
        const glm::vec2 hi(w - margin, lo.y + plateH);
        image.box(lo, hi, 0.3f * plateH, Color(0.1f, 0.12f, 0.2f, 0.92f));
        const float baseline = lo.y + 0.5f * plateH + 0.5f * font_.ascent(s) - 0.08f * s;
        font_.draw(image, line, lo.x + pad, baseline, s, kCream, std::max(2.0f, 0.07f * s), kInk);
        return image;
    }

    // --- life indicator, 128 x 64: a heart, the bar, the guard meter below ---
    static constexpr float kBarX0 = 40.0f, kBarX1 = 122.0f, kBarY0 = 18.0f, kBarY1 = 32.0f;

    CImage lifeBackground() const {
        CImage image(128, 64);
        image.box(glm::vec2(2.0f, 8.0f), glm::vec2(126.0f, 42.0f), 8.0f, kPanel);
        image.circle(glm::vec2(18.0f, 25.0f), 14.0f, kInk);
        image.circle(glm::vec2(13.0f, 21.0f), 6.0f, kRed);
        image.circle(glm::vec2(23.0f, 21.0f), 6.0f, kRed);
        image.capsule(glm::vec2(18.0f, 31.0f), glm::vec2(12.0f, 24.0f), 3.0f, kRed);
        image.capsule(glm::vec2(18.0f, 31.0f), glm::vec2(24.0f, 24.0f), 3.0f, kRed);
        return image;
    }
    CImage lifeCounter() const {
        CImage image(128, 64);
        image.fillWith([](float u, float v) {
            const float x = u * 128.0f, y = v * 64.0f;
            if (x < kBarX0 || x > kBarX1 || y < kBarY0 || y > kBarY1) {
                return Color(0.0f);
            }
            const float shade =
                0.75f + 0.25f * std::sin((y - kBarY0) / (kBarY1 - kBarY0) * 3.14159f);
            return Color(0.2f * shade, 0.85f * shade, 0.25f * shade, 1.0f);
        });
        return image;
    }
    // The bar's mask: its value grows from 0 at the bar's left end to 1 at
    // its right end, so a threshold t shows the left share t of the bar.
    CImage lifeCounterMask() const {
        CImage image(128, 64);
        image.fillWith([](float u, float) {
            const float x = u * 128.0f;
            const float t = std::clamp((x - kBarX0) / (kBarX1 - kBarX0), 0.0f, 1.0f);
            return Color(t, t, t, 1.0f);
        });
        return image;
    }
    // The bar's frame; glow colours it (hit and guard-hit flashes), open
    // (0..1) draws the guard meter's case under the bar.
    CImage lifeGauge(Color edge, float glow, float open) const {
        CImage image(128, 64);
        if (glow > 0.0f) {
            image.box(glm::vec2(kBarX0 - 6.0f, kBarY0 - 6.0f),
                      glm::vec2(kBarX1 + 5.0f, kBarY1 + 6.0f), 7.0f,
                      Color(edge.r, edge.g, edge.b, 0.6f * glow));
        }
        if (open > 0.0f) {
            const float right = kBarX0 + (kBarX1 - kBarX0) * open;
            image.box(glm::vec2(kBarX0 - 2.0f, kBarY1 + 4.0f),
                      glm::vec2(right + 2.0f, kBarY1 + 18.0f), 4.0f, kInk);
        }
        // The frame is a ring of four thin boxes round the bar.
        const Color line = glow > 0.0f ? edge : kGold;
        image.box(glm::vec2(kBarX0 - 3.0f, kBarY0 - 3.0f), glm::vec2(kBarX1 + 2.0f, kBarY0 - 1.0f),
                  1.0f, line);
        image.box(glm::vec2(kBarX0 - 3.0f, kBarY1 + 1.0f), glm::vec2(kBarX1 + 2.0f, kBarY1 + 3.0f),
                  1.0f, line);
        image.box(glm::vec2(kBarX0 - 3.0f, kBarY0 - 3.0f), glm::vec2(kBarX0 - 1.0f, kBarY1 + 3.0f),
                  1.0f, line);
        image.box(glm::vec2(kBarX1, kBarY0 - 3.0f), glm::vec2(kBarX1 + 2.0f, kBarY1 + 3.0f), 1.0f,
                  line);
        return image;
    }
    CImage lifeBlocks(int count) const {
        CImage image(128, 64);
        const float w = (kBarX1 - kBarX0) / 4.0f;
        for (int i = 0; i < count; ++i) {
            const float x0 = kBarX0 + i * w + 2.0f;
            image.box(glm::vec2(x0, kBarY1 + 6.0f), glm::vec2(x0 + w - 4.0f, kBarY1 + 16.0f), 2.0f,
                      kGuard);
        }
        return image;
    }

    // One line on a canvas of the given size with its baseline on the given
    // row: centred, or from `left` pixels in when that is not negative.
    CImage line(int w, int h, const std::string& text, float size, Color colour, float baseline,
                float left = -1.0f) const {
        CImage image(w, h);
        const float s = std::min(size, size * (w - 8.0f) / std::max(1.0f, font_.measure(text, size)));
        const float x = left >= 0.0f ? left : (w - font_.measure(text, s)) * 0.5f;
        font_.draw(image, text, x, baseline, s, colour, std::max(2.0f, 0.07f * s), kInk);
        return image;
    }

    // A picture of w x h at (x, y) on a clear canvas: the credits place
    // their canvases by shares of the screen and of other pictures' sizes,
    // and the clear part keeps the picture off the lines beside it.
    static CImage onCanvas(const CImage& picture, int canvasW, int canvasH, int x, int y) {
        CImage image(canvasW, canvasH);
        image.paste(picture, x, y);
        return image;
    }

    // The cow of the fourth credits page, frame 1 to 18, standing in the
    // meadow of its photo, well inside the frame: over the first ten frames
    // it turns its head from the side to the camera, then it winks (its
    // left eye shuts over frames 12 to 16) and looks on with both eyes open,
    // as the last frame stays. Only the eyes are drawn in ink.
    CImage clementine(int w, int h, int frame) const {
        CImage image = meadow(w, h);
        const float u = w / 256.0f;
        const float v = h / 128.0f;
        const Color white(1.0f);
        const Color spot(0.36f, 0.24f, 0.16f, 1.0f);
        const Color rim(0.38f, 0.38f, 0.44f, 1.0f);
        const Color pink(0.95f, 0.66f, 0.7f, 1.0f);
        const Color horn(0.9f, 0.84f, 0.66f, 1.0f);
        // Legs, then the body over them, with its spots.
        for (const float x : {86.0f, 100.0f, 132.0f, 146.0f}) {
            image.capsule(glm::vec2(x * u, 86.0f * v), glm::vec2(x * u, 108.0f * v), 4.5f * u, rim);
            image.capsule(glm::vec2(x * u, 86.0f * v), glm::vec2(x * u, 107.0f * v), 3.2f * u, white);
        }
        image.ellipse(glm::vec2(116.0f * u, 80.0f * v), glm::vec2(42.0f * u, 17.0f * v), rim);
        image.ellipse(glm::vec2(116.0f * u, 80.0f * v), glm::vec2(40.5f * u, 15.5f * v), white);
        image.ellipse(glm::vec2(100.0f * u, 76.0f * v), glm::vec2(11.0f * u, 7.0f * v), spot);
        image.ellipse(glm::vec2(130.0f * u, 84.0f * v), glm::vec2(9.0f * u, 6.0f * v), spot);
        image.capsule(glm::vec2(75.0f * u, 74.0f * v), glm::vec2(68.0f * u, 92.0f * v), 1.6f * u, rim);
        // The head turns: 0 in profile, looking right; 1 to the camera.
        const float turn = std::clamp((frame - 1) / 9.0f, 0.0f, 1.0f);
        const glm::vec2 head((158.0f + 6.0f * (1.0f - turn)) * u, 62.0f * v);
        for (const float side : {-1.0f, 1.0f}) {
            const float spread = side * (6.0f + 10.0f * turn);
            image.capsule(head + glm::vec2(spread * u, -16.0f * v),
                          head + glm::vec2((spread + side * 4.0f) * u, -24.0f * v), 2.2f * u, horn);
            image.ellipse(head + glm::vec2((spread + side * 9.0f) * u, -10.0f * v),
                          glm::vec2(6.0f * u, 3.5f * v), rim);
        }
        image.ellipse(head, glm::vec2((14.0f + 3.0f * turn) * u, 19.0f * v), rim);
        image.ellipse(head, glm::vec2((12.5f + 3.0f * turn) * u, 17.5f * v), white);
        const glm::vec2 muzzle = head + glm::vec2(8.0f * (1.0f - turn) * u, 10.0f * v);
        image.ellipse(muzzle, glm::vec2((9.0f + 2.0f * turn) * u, 7.0f * v), pink);
        for (const float side : {-1.0f, 1.0f}) {
            image.circle(muzzle + glm::vec2(side * 3.5f * u, 1.0f * v), 1.5f * u,
                         Color(0.6f, 0.3f, 0.35f, 1.0f));
        }
        // The eyes: in profile the near one only; the left eye (on the
        // picture's right) shuts for the wink, half shut on its way.
        const float radius = 4.2f * v;
        const float lid = frame >= 13 && frame <= 15 ? 1.0f : (frame == 12 || frame == 16 ? 0.5f : 0.0f);
        for (const float side : {-1.0f, 1.0f}) {
            // The far eye comes round once it stands clear of the near one.
            if (turn < 0.75f && side < 0.0f) {
                continue;
            }
            const glm::vec2 eye = head + glm::vec2((side * 7.0f * turn + 5.0f * (1.0f - turn)) * u,
                                                   -4.0f * v);
            const float shut = side > 0.0f ? lid : 0.0f;
            if (shut >= 1.0f) {
                image.capsule(eye - glm::vec2(radius, 0.0f), eye + glm::vec2(radius, 0.0f),
                              0.3f * radius, kInk);
            } else {
                image.ellipse(eye, glm::vec2(radius, radius * (1.0f - 0.55f * shut)), kInk);
                image.circle(eye + glm::vec2(0.35f * radius, -0.35f * radius), 0.3f * radius,
                             white);
            }
        }
        return image;
    }

    // A photo's frame with its sky and meadow and the saucer, nothing else.
    CImage meadow(int w, int h) const {
        CImage image(w, h);
        const glm::vec2 size(static_cast<float>(w), static_cast<float>(h));
        image.box(glm::vec2(1.0f), size - 1.0f, 6.0f, Color(0.95f, 0.92f, 0.85f, 1.0f));
        image.box(glm::vec2(8.0f), size - 8.0f, 3.0f, Color(0.45f, 0.7f, 0.95f, 1.0f));
        image.box(glm::vec2(8.0f, h * 0.65f), size - 8.0f, 3.0f, Color(0.35f, 0.65f, 0.3f, 1.0f));
        const glm::vec2 ufo(w * 0.75f, h * 0.22f);
        image.ellipse(ufo, glm::vec2(w * 0.1f, h * 0.04f), kSteel);
        image.ellipse(ufo + glm::vec2(0.0f, -h * 0.035f), glm::vec2(w * 0.035f, h * 0.04f),
                      Color(0.6f, 0.9f, 1.0f, 0.9f));
        return image;
    }

    // --- revolver indicator, 128 x 128: the cylinder and its chambers ---
    // The gun turns about the cylinder's centre: tilt raises the muzzle
    // (the recoil), turn rotates the cylinder, loaded chambers are filled,
    // flash lights the muzzle and glint runs a shine along the barrel
    // (0 to 1, none below 0).
    static constexpr float kCylinderX = 64.0f, kCylinderY = 64.0f, kChamberRadius = 19.0f;

    CImage gun(int loaded, float turn, float tilt, float flash, float glint = -1.0f) const {
        CImage image(128, 128);
        const glm::vec2 c(kCylinderX, kCylinderY);
        const float ct = std::cos(tilt), st = std::sin(tilt);
        const auto turned = [&](glm::vec2 p) {
            return c + glm::vec2(p.x * ct - p.y * st, p.x * st + p.y * ct);
        };
        const glm::vec2 breech = turned(glm::vec2(-18.0f, -8.0f));
        const glm::vec2 muzzle = turned(glm::vec2(-54.0f, -8.0f));
        image.capsule(breech, muzzle, 7.0f, kInk);
        image.capsule(breech, muzzle, 5.0f, kSteel);
        if (glint >= 0.0f) {
            const glm::vec2 at = breech + (muzzle - breech) * glint;
            image.capsule(at + glm::vec2(-3.0f, -2.0f), at + glm::vec2(3.0f, -2.0f), 1.5f,
                          Color(1.0f));
        }
        if (flash > 0.0f) {
            image.circle(turned(glm::vec2(-62.0f, -8.0f)), 10.0f * flash,
                         Color(1.0f, 0.96f, 0.8f, flash));
        }
        const glm::vec2 grip0 = turned(glm::vec2(28.0f, 10.0f));
        const glm::vec2 grip1 = turned(glm::vec2(40.0f, 44.0f));
        image.capsule(grip0, grip1, 9.0f, kInk);
        image.capsule(grip0, grip1, 7.0f, Color(0.45f, 0.25f, 0.1f, 1.0f));
        image.circle(c, 34.0f, kInk);
        image.circle(c, 31.0f, kSteel);
        chambers(image, loaded, turn);
        image.circle(c, 5.0f, kInk);
        return image;
    }
    // The six chambers about the cylinder's centre, the first `loaded` with
    // a bullet in them.
    static void chambers(CImage& image, int loaded, float turn) {
        for (int i = 0; i < 6; ++i) {
            const float a = turn + i * 3.14159265f / 3.0f;
            const glm::vec2 p = glm::vec2(kCylinderX, kCylinderY) +
                                kChamberRadius * glm::vec2(std::sin(a), -std::cos(a));
            image.circle(p, 8.0f, kInk);
            if (i < loaded) {
                image.circle(p, 6.5f, kGold);
                image.circle(p, 2.5f, Color(0.6f, 0.4f, 0.1f, 1.0f));
            }
        }
    }
    // Drawn over the looping and recoiling gun, whose chambers are empty:
    // the bullets in the cylinder at rest, and the count in the corner.
    CImage bulletCount(int n) const {
        CImage image(128, 128);
        chambers(image, n, 0.0f);
        const std::string label = "x" + std::to_string(n);
        font_.draw(image, label, 84.0f, 124.0f, 28.0f, n > 0 ? kCream : kRed, 2.0f, kInk);
        return image;
    }

    // --- checkpoint: a flag raised in 15 frames, and its label ---
    // The notice draws the flag's frame from the screen's left edge and the
    // label, twice as wide, from that same edge: the flag keeps to the
    // frame's left half (to 68 pixels, its shadow included) and the label's
    // letters start right of it.
    static constexpr float kLabelLeft = 78.0f;

    CImage checkFlag(float raised) const {
        CImage image(128, 128);
        image.capsule(glm::vec2(14.0f, 20.0f), glm::vec2(14.0f, 116.0f), 4.0f, kInk);
        image.capsule(glm::vec2(14.0f, 20.0f), glm::vec2(14.0f, 116.0f), 2.5f, kSteel);
        const float top = 100.0f - 76.0f * raised;
        image.box(glm::vec2(17.0f, top), glm::vec2(66.0f, top + 28.0f), 3.0f, kInk);
        image.box(glm::vec2(19.0f, top + 2.0f), glm::vec2(64.0f, top + 26.0f), 2.0f, kGold);
        image.circle(glm::vec2(41.0f, top + 14.0f), 7.0f, Color(1.0f));
        image.circle(glm::vec2(39.0f, top + 12.0f), 2.5f, kInk);
        image.ellipse(glm::vec2(40.0f, 120.0f), glm::vec2(28.0f, 6.0f),
                      Color(0.0f, 0.0f, 0.0f, 0.4f));
        return image;
    }
    CImage checkLabel(const std::string& line) const {
        CImage image(256, 64);
        const float room = 256.0f - kLabelLeft - 4.0f;
        const float size = 40.0f;
        const float s = std::min(size, size * room / std::max(1.0f, font_.measure(line, size)));
        const float baseline = 32.0f + font_.ascent(s) * 0.5f;
        font_.draw(image, line, kLabelLeft + 2.0f, baseline, s, kGold, std::max(2.0f, 0.07f * s),
                   kInk);
        return image;
    }
    // Reveals the label from its first letter as the threshold rises.
    CImage sweepMask(int w, int h, float from) const {
        CImage image(w, h);
        image.fillWith([&](float u, float) {
            const float t = std::clamp((u * w - from) / (w - from), 0.0f, 1.0f);
            return Color(t, t, t, 1.0f);
        });
        return image;
    }

    // --- game over: a hero lying flat ---
    // In the hero's own colours: the green poncho, the leather trousers, the
    // dark brown hat and boots, crosses for eyes.
    CImage fallenHero() const {
        const Color poncho(0.25f, 0.45f, 0.3f, 1.0f);
        const Color trousers(0.42f, 0.28f, 0.18f, 1.0f);
        const Color hatAndBoots(0.3f, 0.2f, 0.12f, 1.0f);
        const Color skin(0.9f, 0.72f, 0.55f, 1.0f);
        CImage image(256, 128);
        image.ellipse(glm::vec2(128.0f, 104.0f), glm::vec2(110.0f, 12.0f),
                      Color(0.0f, 0.0f, 0.0f, 0.45f));
        // Legs first, under the poncho's hem, each ending in a boot.
        const glm::vec2 hip(150.0f, 92.0f);
        const glm::vec2 feet[2] = {glm::vec2(212.0f, 84.0f), glm::vec2(216.0f, 100.0f)};
        for (const glm::vec2& foot : feet) {
            image.capsule(hip, foot, 8.5f, kInk);
            image.capsule(hip, foot, 6.0f, trousers);
            image.capsule(foot + glm::vec2(-4.0f, 0.0f), foot + glm::vec2(8.0f, -6.0f), 7.5f, kInk);
            image.capsule(foot + glm::vec2(-4.0f, 0.0f), foot + glm::vec2(8.0f, -6.0f), 5.0f,
                          hatAndBoots);
        }
        image.capsule(glm::vec2(70.0f, 92.0f), glm::vec2(165.0f, 92.0f), 17.0f, kInk);
        image.capsule(glm::vec2(70.0f, 92.0f), glm::vec2(165.0f, 92.0f), 14.0f, poncho);
        image.circle(glm::vec2(50.0f, 84.0f), 20.0f, kInk);
        image.circle(glm::vec2(50.0f, 84.0f), 17.0f, skin);
        for (float dx : {-6.0f, 6.0f}) {
            const glm::vec2 e(50.0f + dx, 80.0f);
            image.capsule(e + glm::vec2(-3.0f, -3.0f), e + glm::vec2(3.0f, 3.0f), 1.2f, kInk);
            image.capsule(e + glm::vec2(-3.0f, 3.0f), e + glm::vec2(3.0f, -3.0f), 1.2f, kInk);
        }
        // The hat knocked off his head: a wide brim and its crown.
        image.ellipse(glm::vec2(34.0f, 58.0f), glm::vec2(28.0f, 8.0f), kInk);
        image.ellipse(glm::vec2(34.0f, 58.0f), glm::vec2(25.0f, 5.5f), hatAndBoots);
        image.ellipse(glm::vec2(34.0f, 50.0f), glm::vec2(13.0f, 9.0f), kInk);
        image.ellipse(glm::vec2(34.0f, 50.0f), glm::vec2(10.5f, 7.0f), hatAndBoots);
        return image;
    }

    // A framed picture: a cow in a meadow under a saucer.
    CImage photo(int w, int h, float seed) const {
        CImage image(w, h);
        const glm::vec2 size(static_cast<float>(w), static_cast<float>(h));
        image.box(glm::vec2(1.0f), size - 1.0f, 6.0f, Color(0.95f, 0.92f, 0.85f, 1.0f));
        image.box(glm::vec2(8.0f), size - 8.0f, 3.0f, Color(0.45f, 0.7f, 0.95f, 1.0f));
        image.box(glm::vec2(8.0f, h * 0.65f), size - 8.0f, 3.0f, Color(0.35f, 0.65f, 0.3f, 1.0f));
        const glm::vec2 cow(w * (0.35f + 0.2f * std::sin(seed)), h * 0.66f);
        image.ellipse(cow, glm::vec2(w * 0.16f, h * 0.1f), Color(1.0f));
        image.circle(cow + glm::vec2(w * 0.05f, -h * 0.02f), h * 0.04f, kInk);
        image.circle(cow + glm::vec2(w * 0.17f, -h * 0.06f), h * 0.06f, Color(1.0f));
        const glm::vec2 ufo(w * 0.7f, h * 0.25f);
        image.ellipse(ufo, glm::vec2(w * 0.14f, h * 0.05f), kSteel);
        image.ellipse(ufo + glm::vec2(0.0f, -h * 0.04f), glm::vec2(w * 0.05f, h * 0.05f),
                      Color(0.6f, 0.9f, 1.0f, 0.9f));
        return image;
    }

private:
    COutput& out_;
    const CFont& font_;
    std::string folder_;
    bool preview_;
};

// A column of the credits' lines. The game stacks each picture under the
// one above by a share of that one's height and places the column by the
// first one's size, so each canvas is as tall as the spacing it gives needs,
// and its line stands on the baseline the column's even leading puts there.
struct CreditsLine {
    std::string file;
    std::string text;
    float size;
    bool gold;
    int height;  // of the canvas
    float step;  // the share of that height the layout steps on by
    float lead;  // from this line's baseline to the next one's
};

void creditsColumn(CHudArt& art, const std::string& folder, int width,
                   float firstBaseline, float left, const std::vector<CreditsLine>& column) {
    float top = 0.0f;
    float baseline = firstBaseline;
    for (const CreditsLine& l : column) {
        art.save(folder + l.file, art.line(width, l.height, l.text, l.size,
                                              l.gold ? kGold : kCream, baseline - top, left));
        top += l.step * static_cast<float>(l.height);
        baseline += l.lead;
    }
}

// The end credits' pictures. The high class's screens are 1.4 times the
// low class's in height, and so are its letters and photos.
void endCredits(CHudArt& art, const std::string& cred, bool high) {
    const CreditsRoll& roll = creditsRoll();
    const int titleW = high ? 1024 : 512;
    const int titleH = high ? 128 : 64;
    const float k = high ? 1.4f : 1.0f;
    art.save(cred + "endtitle1_txt1.dds", art.text(titleW, titleH, "DROVANTA", 56.0f * k, kGold));
    art.save(cred + "endtitle1_txt2.dds",
             art.text(titleW, titleH, "the herd strikes back", 36.0f * k, kCream));
    art.save(cred + "endtitle1_txt3.dds",
             art.text(titleW, titleH, "thank you for playing", 36.0f * k, kCream));

    // The makers: a column left of the screen's centre with a photo right
    // of it. The low class steps every line by its canvas's height; the high
    // class steps the last two makers' lines by shorter shares, so there
    // each name's canvas is taller than the line under it and every maker's
    // pair keeps the same leading as the first two.
    std::vector<CreditsLine> makers;
    if (high) {
        makers.push_back({"endtitle2_createdby.dds", "created by", 36.0f, true, 64, 1.0f, 64.0f});
        const float steps[4][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}, {0.6f, 0.85f}, {0.6f, 1.0f}};
        const int heights[4][2] = {{64, 32}, {64, 32}, {64, 64}, {64, 64}};
        for (std::size_t i = 0; i < roll.makers.size() && i < 4; ++i) {
            const CreditedPerson& p = roll.makers[i];
            makers.push_back({"endtitle2_" + p.file + "_head.dds", p.name, 36.0f, true,
                              heights[i][0], steps[i][0], 34.0f});
            makers.push_back({"endtitle2_" + p.file + "_txt.dds", p.work, 26.0f, false,
                              heights[i][1], steps[i][1], 61.0f});
        }
        creditsColumn(art, cred, 512, 54.0f, -1.0f, makers);
    } else {
        makers.push_back({"endtitle2_createdby.dds", "created by", 26.0f, true, 32, 1.0f, 32.0f});
        for (const CreditedPerson& p : roll.makers) {
            makers.push_back(
                {"endtitle2_" + p.file + "_head.dds", p.name, 26.0f, true, 32, 1.0f, 32.0f});
            makers.push_back(
                {"endtitle2_" + p.file + "_txt.dds", p.work, 20.0f, false, 32, 1.0f, 32.0f});
        }
        creditsColumn(art, cred, 256, 25.0f, -1.0f, makers);
    }
    // Its left edge 0.01 (high class 0.3) of its width left of the centre:
    // the high class's picture keeps to the canvas's middle, right of the
    // column's lines.
    if (high) {
        art.save(cred + "endtitle2_photos.dds",
                 CHudArt::onCanvas(art.photo(358, 358, 0.5f), 512, 512, 77, 77));
    } else {
        art.save(cred + "endtitle2_photos.dds", art.photo(256, 256, 0.5f));
    }

    // Music and thanks: a column that ends with the makers' families, the
    // first photo right of the screen's centre beside the column, the second
    // under the column's last line.
    std::vector<CreditsLine> thanks;
    if (high) {
        // Lines from the column's left, clear of the photo that starts 0.2
        // of its width left of the centre.
        thanks = {{"endtitle3_musicby.dds", "music by", 36.0f, true, 64, 1.0f, 34.0f},
                  {"endtitle3_quillbrook_txt.dds", roll.band, 26.0f, false, 64, 1.5f, 126.0f},
                  {"endtitle3_thanksto.dds", "thanks to", 36.0f, true, 64, 1.0f, 34.0f}};
        for (const CreditedPerson& p : roll.makers) {
            thanks.push_back({"endtitle3_thanks_" + p.file + ".dds", familyThanks(p), 24.0f,
                              false, 32, 1.0f, 32.0f});
        }
        creditsColumn(art, cred, 512, 54.0f, 12.0f, thanks);
        // The first photo at the right end of its canvas, whose left edge
        // comes 0.2 of its width left of the centre; the second hangs from
        // just above the last family's line, so its picture starts below it.
        art.save(cred + "endtitle3_photo1.dds",
                 CHudArt::onCanvas(art.photo(358, 179, 1.5f), 512, 256, 146, 38));
        art.save(cred + "endtitle3_photo2.dds",
                 CHudArt::onCanvas(art.photo(358, 179, 2.5f), 512, 256, 0, 48));
    } else {
        thanks = {{"endtitle3_musicby.dds", "music by", 26.0f, true, 32, 1.0f, 32.0f},
                  {"endtitle3_quillbrook_txt.dds", roll.band, 20.0f, false, 32, 1.5f, 48.0f},
                  {"endtitle3_thanksto.dds", "thanks to", 26.0f, true, 32, 1.0f, 32.0f}};
        for (const CreditedPerson& p : roll.makers) {
            thanks.push_back({"endtitle3_thanks_" + p.file + ".dds", familyThanks(p), 20.0f,
                              false, 32, 1.0f, 32.0f});
        }
        creditsColumn(art, cred, 256, 25.0f, -1.0f, thanks);
        // The first photo starts at the centre, clear on its left where the
        // column's widest line ends; the second hangs from the middle of the
        // last family's line, so its picture starts below it.
        art.save(cred + "endtitle3_photo1.dds",
                 CHudArt::onCanvas(art.photo(224, 112, 1.5f), 256, 128, 28, 8));
        art.save(cred + "endtitle3_photo2.dds",
                 CHudArt::onCanvas(art.photo(208, 100, 2.5f), 256, 128, 0, 26));
    }

    // The line stands below the screen's middle by a share of its canvas's
    // height (0.4, high class 0.9) and the cow above by half (high class
    // all) of that height: the canvas is tall and its line low (the
    // high class's cow keeps to the top of its frames), so the two stay apart.
    const std::string noCow = "no cow was harmed in the making of this game";
    if (high) {
        art.save(cred + "endtitle4_nocowharmed.dds", art.text(1024, 64, noCow, 36.0f, kCream));
        for (int i = 1; i <= 18; ++i) {
            art.save(cred + numbered("endtitle4_clementine_", i),
                     CHudArt::onCanvas(art.clementine(358, 179, i), 512, 256, 77, 0));
        }
    } else {
        art.save(cred + "endtitle4_nocowharmed.dds",
                 art.line(512, 128, noCow, 26.0f, kCream, 90.0f));
        for (int i = 1; i <= 18; ++i) {
            art.save(cred + numbered("endtitle4_clementine_", i), art.clementine(256, 128, i));
        }
    }

    art.save(cred + "endtitle5_thanks_txt.dds",
             art.text(titleW, 64, "THANKS FOR PLAYING", 44.0f * k, kGold));
    if (high) {
        art.save(cred + "endtitle5_photo.dds",
                 CHudArt::onCanvas(art.photo(358, 358, 3.5f), 512, 512, 77, 77));
    } else {
        art.save(cred + "endtitle5_photo.dds", art.photo(256, 256, 3.5f));
    }
}

void hudSet(COutput& out, const CFont& font, const std::string& folder, bool preview, bool high,
            const HelpTexts& texts) {
    CHudArt art(out, font, folder, preview);

    const std::string life = "gui/life/";
    art.save(life + "gui_life_background.dds", art.lifeBackground());
    art.save(life + "gui_life_counter.dds", art.lifeCounter());
    art.saveTga(life + "gui_life_countermask.tga", art.lifeCounterMask());
    art.save(life + numbered("gui_life_", 1), art.lifeGauge(kGold, 0.0f, 0.0f));
    for (int i = 2; i <= 14; ++i) {
        // The hit flash: bright at once, fading over its thirteen frames.
        art.save(life + numbered("gui_life_", i),
                 art.lifeGauge(kRed, 1.0f - (i - 2) / 13.0f, 0.0f));
    }
    for (int i = 15; i <= 18; ++i) {
        art.save(life + numbered("gui_life_", i), art.lifeGauge(kGold, 0.0f, (i - 14) / 4.0f));
    }
    for (int i = 19; i <= 22; ++i) {
        art.save(life + numbered("gui_life_", i),
                 art.lifeGauge(kGuard, 1.0f - (i - 19) / 4.0f, 1.0f));
    }
    for (int n = 0; n <= 4; ++n) {
        art.save(life + "gui_life_" + std::to_string(n) + "block.dds", art.lifeBlocks(n));
    }

    const std::string gun = "gui/gun/";
    const float sixth = 3.14159265f / 3.0f;
    art.save(gun + numbered("gui_gun_", 1), art.gun(0, 0.0f, 0.0f, 0.0f));
    // Loading bullet n: the cylinder turns one chamber while the bullet slides in.
    for (int n = 1; n <= 5; ++n) {
        for (int f = 0; f < 4; ++f) {
            art.save(gun + numbered("gui_gun_", 2 + (n - 1) * 4 + f),
                     art.gun(f < 3 ? n - 1 : n, -sixth * (1.0f - (f + 1) / 4.0f), 0.0f, 0.0f));
        }
    }
    for (int f = 0; f < 10; ++f) {
        // The sixth bullet, then a third of a turn to close the cylinder,
        // ending where a full cylinder looks as at rest.
        art.save(gun + numbered("gui_gun_", 22 + f),
                 art.gun(f < 3 ? 5 : 6, f * 2.0f * sixth / 9.0f, 0.0f, 0.0f));
    }
    // The loop and the recoil show the cylinder at rest with its chambers
    // empty: the overlay drawn over them holds the bullets of the count it
    // shows. Full, a shine runs along the barrel.
    for (int f = 0; f < 10; ++f) {
        art.save(gun + numbered("gui_gun_", 32 + f), art.gun(0, 0.0f, 0.0f, 0.0f, f / 9.0f));
    }
    for (int f = 0; f < 7; ++f) {
        // The muzzle jumps up about the cylinder and settles.
        const float kick = f < 2 ? 1.0f - f * 0.3f : std::max(0.0f, 0.6f - (f - 2) * 0.15f);
        art.save(gun + numbered("gui_gun_", 42 + f),
                 art.gun(0, 0.0f, 0.35f * kick, f < 2 ? 1.0f - f * 0.4f : 0.0f));
    }
    for (int n = 0; n <= 6; ++n) {
        art.save(gun + "gui_gun_" + std::to_string(n) + "bullet.dds", art.bulletCount(n));
    }

    for (int i = 1; i <= 15; ++i) {
        art.save(numbered("carteles/feng_check_", i), art.checkFlag(std::min(1.0f, i / 12.0f)));
    }
    art.save("carteles/checkpoint.dds", art.checkLabel("CHECKPOINT"));
    art.save("carteles/checkpoint_mask.dds", art.sweepMask(256, 64, CHudArt::kLabelLeft),
             DdsFormat::kBgra);

    const std::string otros = "menu/otros/";
    // The game-over screen centres the two words 0.95 of a canvas apart: each
    // keeps to 0.8 of its canvas, so a word's space stands between them.
    art.save(otros + "game.dds", art.text(256, 128, "GAME", 96.0f, kRed, 0.8f * 256.0f));
    art.save(otros + "over.dds", art.text(256, 128, "OVER", 96.0f, kRed, 0.8f * 256.0f));
    art.save(otros + "feng_dead.dds", art.fallenHero());
    // The layout centres the prompt half its canvas's width left of the
    // screen's right edge: on its plate, it ends a margin short of that edge.
    // The high class's is larger, for its larger screens.
    const float k = high ? 1.4f : 1.0f;
    art.save(otros + "continueplaying_txt.dds",
             art.promptAtRight(high ? 1024 : 512, high ? 128 : 64, texts.gameOver, 26.0f * k,
                               18.0f * k));

    const std::string cred = "creditos/";
    endCredits(art, cred, high);
    art.save(cred + "endtitle_exit_txt.dds", art.text(256, 32, texts.creditsExit, 24.0f, kCream));
}

}  // namespace

void generateHudTextures(COutput& out, const CFont& font, const HelpTexts& texts) {
    hudSet(out, font, "1366/", true, false, texts);
    hudSet(out, font, "1920/", false, true, texts);
}

}  // namespace datagen
