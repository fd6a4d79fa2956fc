// The signs' pictures (carteles.xml places them): the boss title, the
// victory notice, the tutorial panels and the blocking tutorial screen.
// Text is drawn with the real font; every picture is a panel or a banner
// on clear alpha, so the scene shows around it.

#include "tools/datagen/Font.h"
#include "tools/datagen/Generators.h"
#include "tools/datagen/HelpTexts.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/Output.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace datagen {
namespace {

Color rgb(int r, int g, int b, float a = 1.0f) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a);
}

const Color kInk = rgb(20, 15, 25);

void save(COutput& out, const std::string& name, const CImage& image) {
    out.write("textures/" + name, encodeDds(image, DdsFormat::kDxt5));
    out.addPreview(name, image);
}

const Color kKeys = rgb(255, 215, 90);

// One line of a sign: plain text, or a row "keys  does" whose two parts
// stand in two columns, the keys right-aligned to the divide and in gold.
struct SignLine {
    std::string text;
    std::string keys;
    std::string does;
    bool row() const { return !keys.empty(); }
};

SignLine splitLine(const std::string& line) {
    const std::size_t gap = line.find("  ");
    if (gap == std::string::npos) {
        return {line, "", ""};
    }
    return {line, line.substr(0, gap), line.substr(gap + 2)};
}

// Lines one under the other in the image, the block centred. The first line
// is the heading; the others are smaller and share one size, the largest at
// which the widest fits (the rows as one table, their columns meeting at a
// divide), and the whole block shrinks to fit the height. Spare height
// spreads the lines a little.
void centredLines(CImage& image, const CFont& font, const std::vector<std::string>& lines,
                  float size, Color color, float outline) {
    const float room = image.width() - 40.0f;
    std::vector<SignLine> parts;
    for (size_t i = 0; i < lines.size(); ++i) {
        parts.push_back(i == 0 ? SignLine{lines[i], "", ""} : splitLine(lines[i]));
    }
    // The widths at size 1: a plain line, and the table's two columns.
    float keysWidth = 0.0f;
    float doesWidth = 0.0f;
    float widest = 0.0f;
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].row()) {
            keysWidth = std::max(keysWidth, font.measure(parts[i].keys, 100.0f) / 100.0f);
            doesWidth = std::max(doesWidth, font.measure(parts[i].does, 100.0f) / 100.0f);
        } else {
            widest = std::max(widest, font.measure(parts[i].text, 100.0f) / 100.0f);
        }
    }
    constexpr float kDivide = 0.7f;  // the gap between the columns, in letter sizes
    if (keysWidth > 0.0f) {
        widest = std::max(widest, keysWidth + kDivide + doesWidth);
    }
    const float body = std::min(size * 0.7f, room / std::max(0.01f, widest));
    const float heading =
        std::min(size, size * room / std::max(1.0f, font.measure(lines[0], size)));
    std::vector<float> sizes;
    float letters = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        sizes.push_back(i == 0 ? heading : body);
        letters += sizes.back();
    }
    const float roomHigh = image.height() - 20.0f;
    float spacing = 1.15f;
    if (letters * spacing > roomHigh) {
        for (float& s : sizes) {
            s *= roomHigh / (letters * spacing);
        }
        letters = roomHigh / spacing;
    } else {
        spacing = std::min(1.5f, roomHigh * 0.8f / letters);
        spacing = std::max(spacing, 1.15f);
    }
    const float block = letters * spacing;
    float top = (image.height() - block) * 0.5f;
    for (size_t i = 0; i < parts.size(); ++i) {
        const float s = sizes[i];
        const float baseline = top + font.ascent(s);
        if (parts[i].row()) {
            const float left = (image.width() - (keysWidth + kDivide + doesWidth) * s) * 0.5f;
            const float divide = left + keysWidth * s;
            font.draw(image, parts[i].keys, divide - font.measure(parts[i].keys, s), baseline, s,
                      kKeys, outline, kInk);
            font.draw(image, parts[i].does, divide + kDivide * s, baseline, s, color, outline,
                      kInk);
        } else {
            const float x = (image.width() - font.measure(parts[i].text, s)) * 0.5f;
            font.draw(image, parts[i].text, x, baseline, s, color, outline, kInk);
        }
        top += s * spacing;
    }
}

// A big title on a slanted banner.
CImage banner(const CFont& font, const std::string& text, Color fill, Color letters) {
    CImage img(512, 128);
    img.drawDistance(0, 0, 511, 127, kInk, [](float x, float y) {
        // A parallelogram: slanted left and right edges.
        const float slant = (y - 64.0f) * 0.35f;
        return std::max(std::abs(x - 256.0f + slant) - 226.0f, std::abs(y - 64.0f) - 54.0f);
    });
    img.drawDistance(0, 0, 511, 127, fill, [](float x, float y) {
        const float slant = (y - 64.0f) * 0.35f;
        return std::max(std::abs(x - 256.0f + slant) - 218.0f, std::abs(y - 64.0f) - 46.0f);
    });
    centredLines(img, font, {text}, 68.0f, letters, 4.0f);
    return img;
}

// A rounded, dark, half-clear panel with a light border and the text.
CImage panel(const CFont& font, int width, int height, const std::vector<std::string>& lines,
             float size) {
    CImage img(width, height);
    const glm::vec2 lo(4.0f), hi(width - 5.0f, height - 5.0f);
    img.box(lo, hi, 18.0f, rgb(240, 200, 60, 0.95f));
    img.box(lo + 4.0f, hi - 4.0f, 14.0f, rgb(25, 30, 45, 0.85f));
    centredLines(img, font, lines, size, Color(1.0f), 2.5f);
    return img;
}

}  // namespace

CImage signRevealMask() {
    CImage mask(64, 64);
    mask.fillWith([](float u, float v) {
        const float d = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
        return Color(std::min(d / 0.70710678f, 1.0f));
    });
    return mask;
}

void generateSigns(COutput& out, const CFont& font, const HelpTexts& texts) {
    // The images' default mask, under the signs' folder prefix.
    out.write("textures/carteles/hobbelin_mask.dds",
              encodeDds(signRevealMask(), DdsFormat::kBgra));
    save(out, "carteles/boss.dds",
         banner(font, "GIANT ROBOT", rgb(200, 40, 30), rgb(255, 220, 60)));
    save(out, "carteles/you_win.dds", banner(font, "YOU WIN!", rgb(40, 150, 60), Color(1.0f)));

    for (const SignText& sign : texts.signs) {
        save(out, "carteles/tutos/" + sign.file, panel(font, 512, 128, sign.lines, 44.0f));
    }
    // The blocking tutorial screen's picture (CTutorial), larger: the world
    // stands still behind it while the player reads.
    save(out, "carteles/tutos/" + texts.blocking.file,
         panel(font, 512, 512, texts.blocking.lines, 56.0f));
}

}  // namespace datagen
