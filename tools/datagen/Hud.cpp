// The play screens' textures: the life and revolver indicators with their
// animation frames, the checkpoint notice, the game-over screen and the end
// credits, once per display class folder. Every picture is authored on a
// power-of-two canvas (the game's loader would stretch any other size and
// the layouts place sprites by the loaded size). The HUD's pieces of one
// indicator share one canvas and are drawn over each other at one centre.

#include "tools/datagen/Font.h"
#include "tools/datagen/Generators.h"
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

    // --- revolver indicator, 128 x 128: the cylinder and its chambers ---
    // loaded chambers filled; turn rotates the cylinder; kick moves the gun
    // back; flash lights the muzzle.
    CImage gun(int loaded, float turn, float kick, float flash) const {
        CImage image(128, 128);
        const glm::vec2 c(64.0f + kick * 10.0f, 64.0f + kick * 4.0f);
        image.box(c + glm::vec2(-58.0f, -14.0f), c + glm::vec2(-18.0f, -2.0f), 3.0f, kInk);
        image.box(c + glm::vec2(-56.0f, -12.0f), c + glm::vec2(-18.0f, -4.0f), 2.0f, kSteel);
        if (flash > 0.0f) {
            image.circle(c + glm::vec2(-62.0f, -8.0f), 10.0f * flash,
                         Color(1.0f, 0.8f, 0.3f, flash));
        }
        image.capsule(c + glm::vec2(28.0f, 10.0f), c + glm::vec2(40.0f, 44.0f), 9.0f, kInk);
        image.capsule(c + glm::vec2(28.0f, 10.0f), c + glm::vec2(40.0f, 44.0f), 7.0f,
                      Color(0.45f, 0.25f, 0.1f, 1.0f));
        image.circle(c, 34.0f, kInk);
        image.circle(c, 31.0f, kSteel);
        for (int i = 0; i < 6; ++i) {
            const float a = turn + i * 3.14159265f / 3.0f;
            const glm::vec2 p = c + 19.0f * glm::vec2(std::sin(a), -std::cos(a));
            image.circle(p, 8.0f, kInk);
            if (i < loaded) {
                image.circle(p, 6.5f, kGold);
                image.circle(p, 2.5f, Color(0.6f, 0.4f, 0.1f, 1.0f));
            }
        }
        image.circle(c, 5.0f, kInk);
        return image;
    }
    // The count in the corner over the looping and recoiling gun.
    CImage bulletCount(int n) const {
        CImage image(128, 128);
        const std::string label = "x" + std::to_string(n);
        font_.draw(image, label, 84.0f, 124.0f, 28.0f, n > 0 ? kCream : kRed, 2.0f, kInk);
        return image;
    }

    // --- checkpoint: a flag raised in 15 frames, and its label ---
    CImage checkFlag(float raised) const {
        CImage image(128, 128);
        image.capsule(glm::vec2(40.0f, 20.0f), glm::vec2(40.0f, 116.0f), 4.0f, kInk);
        image.capsule(glm::vec2(40.0f, 20.0f), glm::vec2(40.0f, 116.0f), 2.5f, kSteel);
        const float top = 100.0f - 76.0f * raised;
        image.box(glm::vec2(43.0f, top), glm::vec2(100.0f, top + 30.0f), 3.0f, kInk);
        image.box(glm::vec2(45.0f, top + 2.0f), glm::vec2(98.0f, top + 28.0f), 2.0f, kGold);
        image.circle(glm::vec2(71.0f, top + 15.0f), 7.0f, Color(1.0f));
        image.circle(glm::vec2(69.0f, top + 13.0f), 2.5f, kInk);
        image.ellipse(glm::vec2(64.0f, 120.0f), glm::vec2(40.0f, 6.0f),
                      Color(0.0f, 0.0f, 0.0f, 0.4f));
        return image;
    }
    // Reveals the label from its left end as the threshold rises.
    CImage sweepMask(int w, int h) const {
        CImage image(w, h);
        image.fillWith([](float u, float) { return Color(u, u, u, 1.0f); });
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

void hudSet(COutput& out, const CFont& font, const std::string& folder, bool preview) {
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
        // The sixth bullet, then a full turn to close the cylinder.
        art.save(gun + numbered("gui_gun_", 22 + f),
                 art.gun(f < 3 ? 5 : 6, f * 2.0f * sixth / 10.0f, 0.0f, 0.0f));
    }
    for (int f = 0; f < 10; ++f) {
        // Full: the cylinder rocks to and fro.
        art.save(gun + numbered("gui_gun_", 32 + f),
                 art.gun(6, 0.12f * std::sin(f * 2.0f * 3.14159265f / 10.0f), 0.0f, 0.0f));
    }
    for (int f = 0; f < 7; ++f) {
        const float kick = f < 2 ? 1.0f - f * 0.3f : std::max(0.0f, 0.6f - (f - 2) * 0.15f);
        art.save(gun + numbered("gui_gun_", 42 + f),
                 art.gun(0, 0.0f, kick, f < 2 ? 1.0f - f * 0.4f : 0.0f));
    }
    for (int n = 0; n <= 6; ++n) {
        art.save(gun + "gui_gun_" + std::to_string(n) + "bullet.dds", art.bulletCount(n));
    }

    for (int i = 1; i <= 15; ++i) {
        art.save(numbered("carteles/feng_check_", i), art.checkFlag(std::min(1.0f, i / 12.0f)));
    }
    art.save("carteles/checkpoint.dds", art.text(256, 64, "CHECKPOINT", 40.0f, kGold));
    art.save("carteles/checkpoint_mask.dds", art.sweepMask(256, 64), DdsFormat::kBgra);

    const std::string otros = "menu/otros/";
    // The game-over screen centres the two words 0.95 of a canvas apart: each
    // keeps to 0.8 of its canvas, so a word's space stands between them.
    art.save(otros + "game.dds", art.text(256, 128, "GAME", 96.0f, kRed, 0.8f * 256.0f));
    art.save(otros + "over.dds", art.text(256, 128, "OVER", 96.0f, kRed, 0.8f * 256.0f));
    art.save(otros + "feng_dead.dds", art.fallenHero());
    art.save(otros + "continueplaying_txt.dds",
             art.text(512, 64, "P  continue from the checkpoint", 30.0f, kCream));

    const std::string cred = "creditos/";
    const struct {
        const char* file;
        int w, h;
        const char* text;
        float size;
        bool gold;
    } kTexts[] = {
        {"endtitle1_txt1.dds", 512, 64, "DROVANTA", 56.0f, true},
        {"endtitle1_txt2.dds", 512, 64, "the herd strikes back", 36.0f, false},
        {"endtitle1_txt3.dds", 512, 64, "thank you for playing", 36.0f, false},
        {"endtitle2_createdby.dds", 256, 32, "created by", 26.0f, true},
        {"endtitle2_vesk_head.dds", 256, 32, "Vesk", 26.0f, true},
        {"endtitle2_vesk_txt.dds", 256, 32, "code and cows", 20.0f, false},
        {"endtitle2_tamsk_head.dds", 256, 32, "Tamsk", 26.0f, true},
        {"endtitle2_tamsk_txt.dds", 256, 32, "art and saucers", 20.0f, false},
        {"endtitle2_krosi_head.dds", 256, 32, "Krosi", 26.0f, true},
        {"endtitle2_krosi_txt.dds", 256, 32, "levels and scripts", 20.0f, false},
        {"endtitle2_wendl_head.dds", 256, 32, "Wendl", 26.0f, true},
        {"endtitle2_wendl_txt.dds", 256, 32, "animation", 20.0f, false},
        {"endtitle3_musicby.dds", 256, 32, "music by", 26.0f, true},
        {"endtitle3_quillbrook_txt.dds", 256, 32, "the Quillbrook band", 20.0f, false},
        {"endtitle3_thanksto.dds", 256, 32, "thanks to", 26.0f, true},
        {"endtitle3_thanks_vesk.dds", 256, 32, "the Vesk family", 20.0f, false},
        {"endtitle3_thanks_tamsk.dds", 256, 32, "the Tamsk family", 20.0f, false},
        {"endtitle3_thanks_krosi.dds", 256, 32, "the Krosi family", 20.0f, false},
        {"endtitle3_thanks_wendl.dds", 256, 32, "the Wendl family", 20.0f, false},
        {"endtitle4_nocowharmed.dds", 512, 64, "no cow was harmed in the making of this game",
         26.0f, false},
        {"endtitle5_thanks_txt.dds", 512, 64, "THANKS FOR PLAYING", 44.0f, true},
        {"endtitle_exit_txt.dds", 256, 32, "P  exit", 24.0f, false},
    };
    for (const auto& t : kTexts) {
        art.save(cred + t.file, art.text(t.w, t.h, t.text, t.size, t.gold ? kGold : kCream));
    }
    art.save(cred + "endtitle2_photos.dds", art.photo(256, 256, 0.5f));
    art.save(cred + "endtitle3_photo1.dds", art.photo(256, 128, 1.5f));
    art.save(cred + "endtitle3_photo2.dds", art.photo(256, 128, 2.5f));
    art.save(cred + "endtitle5_photo.dds", art.photo(256, 256, 3.5f));
    for (int i = 1; i <= 18; ++i) {
        // The cow's head turns to the camera and winks.
        CImage frame = art.photo(256, 128, 4.0f + i * 0.05f);
        if (i > 14) {
            frame.capsule(glm::vec2(160.0f, 70.0f), glm::vec2(170.0f, 70.0f), 2.0f, kInk);
        }
        art.save(cred + numbered("endtitle4_clementine_", i), frame);
    }
}

}  // namespace

void generateHudTextures(COutput& out, const CFont& font) {
    hudSet(out, font, "1366/", true);
    hudSet(out, font, "1920/", false);
}

}  // namespace datagen
