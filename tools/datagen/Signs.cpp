// The signs' pictures (carteles.xml places them): the boss title, the
// victory notice, the tutorial panels and the blocking tutorial screen.
// Text is drawn with the real font; every picture is a panel or a banner
// on clear alpha, so the scene shows around it.

#include "platform/InputBindings.h"
#include "tools/datagen/Font.h"
#include "tools/datagen/Generators.h"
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

// Lines centred one under the other in the image, the block centred too.
// The first line is the heading; the others are smaller, and every line
// shrinks to fit the width.
void centredLines(CImage& image, const CFont& font, const std::vector<std::string>& lines,
                  float size, Color color, float outline) {
    std::vector<float> sizes;
    float block = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        float s = i == 0 ? size : size * 0.7f;
        const float room = image.width() - 40.0f;
        s = std::min(s, s * room / std::max(1.0f, font.measure(lines[i], s)));
        sizes.push_back(s);
        block += s * 1.15f;
    }
    float top = (image.height() - block) * 0.5f;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float x = (image.width() - font.measure(lines[i], sizes[i])) * 0.5f;
        font.draw(image, lines[i], x, top + font.ascent(sizes[i]), sizes[i], color, outline, kInk);
        top += sizes[i] * 1.15f;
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

void generateSigns(COutput& out, const CFont& font) {
    // The images' default mask, under the signs' folder prefix.
    out.write("textures/carteles/hobbelin_mask.dds",
              encodeDds(signRevealMask(), DdsFormat::kBgra));
    save(out, "carteles/boss.dds",
         banner(font, "GIANT ROBOT", rgb(200, 40, 30), rgb(255, 220, 60)));
    save(out, "carteles/you_win.dds", banner(font, "YOU WIN!", rgb(40, 150, 60), Color(1.0f)));

    // How the hero moves, as the game's input table has it.
    const std::string moveLine = input_bindings::moveNames(input_bindings::Device::kKeyboard) +
                                 " or the left stick";
    // The boss's hint: the revolver's keys, and the shot's (the guard's
    // inputs fire while aiming), on both devices.
    const auto keys = [](int action) {
        using input_bindings::Device;
        return input_bindings::joinedNames(Device::kKeyboard, action) + " / " +
               input_bindings::joinedNames(Device::kPad, action);
    };
    const std::string revolverLine = keys(input_bindings::kRevolver) + " to aim, " +
                                     keys(input_bindings::kGuard) + " to fire";
    struct Tutorial {
        const char* file;
        std::vector<std::string> lines;
    } const kTutorials[] = {
        {"tut_mover.dds", {"MOVE", moveLine}},
        {"tut_atacar.dds", {"ATTACK", "press attack again and again for a combo"}},
        {"tut_defensa.dds", {"GUARD", "hold guard to block the aliens' blows"}},
        {"tut_esquivar.dds", {"DASH", "dash to get out of trouble"}},
        {"tut_estampida.dds", {"STAMPEDE", "call the herd to run the aliens down"}},
        {"tut_vacas.dds", {"SAVE THE COWS", "hit the saucers before they take them"}},
        {"tut_puntos_debiles.dds",
         {"WEAK POINTS", "shoot the glowing points with the revolver", revolverLine}},
    };
    for (const Tutorial& t : kTutorials) {
        save(out, std::string("carteles/tutos/") + t.file, panel(font, 512, 128, t.lines, 44.0f));
    }
    // The blocking tutorial screen's picture (CTutorial), larger.
    save(out, "carteles/tutos/tut_revolver.dds",
         panel(font, 512, 256, {"REVOLVER", "hold aim, then fire", "six shots a load"}, 40.0f));
}

}  // namespace datagen
