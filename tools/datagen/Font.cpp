/*
 * Loads a TrueType font with stb_truetype and measures or draws single lines of text into a
 * CImage. load keeps the file's bytes in m_data and builds the parsed font record inside the
 * m_info byte buffer. The other methods read that record, so load must succeed before any of them
 * is called. measure and draw walk the string one byte per codepoint and add each glyph's advance
 * plus the kerning to the next one. draw first collects the coverage of the whole line, then
 * blends an optional grown outline and finally the fill colour over it.
 */
#include "tools/datagen/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace datagen {
namespace {

// m_info holds the bytes of an stbtt_fontinfo, so this cast is only meaningful after load has
// filled it.
const stbtt_fontinfo* info(const std::vector<std::uint8_t>& bytes) {
    return reinterpret_cast<const stbtt_fontinfo*>(bytes.data());
}

}  // namespace

bool CFont::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // stbtt_InitFont keeps a pointer into these bytes, so m_data must not be reassigned or resized
    // after this line.
    m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    m_info.assign(sizeof(stbtt_fontinfo), 0);
    auto* fi = reinterpret_cast<stbtt_fontinfo*>(m_info.data());
    // Returns false for an empty file as well as for data that stb_truetype cannot parse as a
    // font.
    return !m_data.empty() && stbtt_InitFont(fi, m_data.data(), 0) != 0;
}

float CFont::ascent(float pixelHeight) const {
    const float scale = stbtt_ScaleForPixelHeight(info(m_info), pixelHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info(m_info), &asc, &desc, &gap);
    // The font's ascender in font units, scaled to pixels for this height; descent and line gap
    // are read but not used.
    return asc * scale;
}

float CFont::measure(const std::string& text, float pixelHeight) const {
    const stbtt_fontinfo* fi = info(m_info);
    const float scale = stbtt_ScaleForPixelHeight(fi, pixelHeight);
    float x = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        // Each byte is looked up as its own codepoint, so multi-byte UTF-8 text is measured one
        // byte at a time.
        stbtt_GetCodepointHMetrics(fi, static_cast<unsigned char>(text[i]), &advance, &bearing);
        x += advance * scale;
        if (i + 1 < text.size()) {
            x += scale * stbtt_GetCodepointKernAdvance(fi, static_cast<unsigned char>(text[i]),
                                                       static_cast<unsigned char>(text[i + 1]));
        }
    }
    // The total of advances and kerning; a last glyph that reaches past its advance is not counted
    // in this width.
    return x;
}

void CFont::draw(CImage& image, const std::string& text, float x, float baseline, float pixelHeight,
                 Color color, float outline, Color outlineColor) const {
    const stbtt_fontinfo* fi = info(m_info);
    const float scale = stbtt_ScaleForPixelHeight(fi, pixelHeight);
    // Coverage of the whole line first, so the outline can be grown from it.
    std::vector<float> cover(static_cast<size_t>(image.width()) * image.height(), 0.0f);
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<unsigned char>(text[i]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(fi, cp, &advance, &bearing);
        // The fractional pen position: at pen 12.4 the glyph is rasterised shifted 0.4 pixels and
        // placed at column 12.
        const float shiftX = pen - std::floor(pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(fi, cp, scale, scale, shiftX, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // Glyphs with an empty box, such as a space, draw nothing but still move the pen.
        if (w > 0 && h > 0) {
            std::vector<unsigned char> glyph(static_cast<size_t>(w) * h);
            stbtt_MakeCodepointBitmapSubpixel(fi, glyph.data(), w, h, w, scale, scale, shiftX, 0.0f,
                                              cp);
            const int ox = static_cast<int>(std::floor(pen)) + x0;
            const int oy = static_cast<int>(std::lround(baseline)) + y0;
            for (int gy = 0; gy < h; ++gy) {
                for (int gx = 0; gx < w; ++gx) {
                    const int px = ox + gx, py = oy + gy;
                    if (px >= 0 && py >= 0 && px < image.width() && py < image.height()) {
                        float& c = cover[static_cast<size_t>(py) * image.width() + px];
                        // Where glyphs overlap, their coverage adds up, capped at full.
                        c = std::min(1.0f, c + glyph[static_cast<size_t>(gy) * w + gx] / 255.0f);
                    }
                }
            }
        }
        pen += advance * scale;
        if (i + 1 < text.size()) {
            pen += scale *
                   stbtt_GetCodepointKernAdvance(fi, cp, static_cast<unsigned char>(text[i + 1]));
        }
    }
    const int w = image.width(), h = image.height();
    if (outline > 0.0f) {
        // The search radius rounds up, so an outline of 1.5 checks pixels up to 2 away.
        const int r = static_cast<int>(std::ceil(outline));
        for (int y = 0; y < h; ++y) {
            for (int x2 = 0; x2 < w; ++x2) {
                float grown = 0.0f;
                for (int dy = -r; dy <= r; ++dy) {
                    for (int dx = -r; dx <= r; ++dx) {
                        const int sx = x2 + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                            continue;
                        }
                        // With outline 1.5, offsets at distance 0 and 1 give full strength, a
                        // diagonal at about 1.41 gives 0.59, and distance 2 gives nothing.
                        const float fall = std::clamp(
                            outline + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
                        grown = std::max(grown, cover[static_cast<size_t>(sy) * w + sx] * fall);
                    }
                }
                // Every pixel of the image is visited and blended, even where the outline is
                // empty, so its cost grows with the whole image.
                image.blend(x2, y, outlineColor, grown);
            }
        }
    }
    // The fill goes on after the outline, so the outline only shows around the letters.
    for (int y = 0; y < h; ++y) {
        for (int x2 = 0; x2 < w; ++x2) {
            image.blend(x2, y, color, cover[static_cast<size_t>(y) * w + x2]);
        }
    }
}

}  // namespace datagen
