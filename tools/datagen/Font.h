#pragma once

// Text drawn into textures with a real TrueType font (captions now; menus and
// signs later).

#include "tools/datagen/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// The font every picture's text is drawn with (Debian: fonts-dejavu-core).
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class CFont {
public:
    // False when the file cannot be read or is not a font.
    bool load(const std::string& path);

    // Width in pixels of `text` at the given pixel height.
    float measure(const std::string& text, float pixelHeight) const;
    // Draws `text` with its baseline at y, starting at x; an outline of
    // `outline` pixels in `outlineColor` goes under the letters when > 0.
    void draw(CImage& image, const std::string& text, float x, float baseline, float pixelHeight,
              Color color, float outline = 0.0f, Color outlineColor = Color(0, 0, 0, 1)) const;
    // Ascent in pixels at the given pixel height.
    float ascent(float pixelHeight) const;

private:
    std::vector<std::uint8_t> m_data;
    std::vector<std::uint8_t> m_info;  // stbtt_fontinfo, kept opaque to the header
};

}  // namespace datagen
