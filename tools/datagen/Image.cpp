/*
 * Implements a floating-point RGBA canvas in which every shape (circle, ellipse, capsule, box,
 * ring) supplies a signed-distance lambda in pixel units to drawDistance. drawDistance samples
 * that lambda at pixel centres over a padded bounding box, turns the distance into coverage, and
 * hands each pixel to blend, which composites with straight alpha. paste and halved downsample by
 * averaging alpha-weighted colour, so transparent pixels add no colour. toRGBA8 clamps and
 * quantises the pixels for the file encoders.
 */
#include "tools/datagen/Image.h"

#include <algorithm>
#include <cmath>

namespace datagen {

// Pixels are stored row-major, and the product width*height is formed in size_t because width is
// cast before the multiply.
CImage::CImage(int width, int height, Color fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill) {}

void CImage::fillWith(const std::function<Color(float u, float v)>& f) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Samples at pixel centres. On a 4-pixel-wide image, x = 0 gives u = 0.125 and x = 3
            // gives u = 0.875, so u never reaches 0 or 1.
            at(x, y) = f((x + 0.5f) / m_width, (y + 0.5f) / m_height);
        }
    }
}

void CImage::blend(int x, int y, Color color, float coverage) {
    // Writes outside the canvas are dropped, so shapes may overhang it. Zero or negative coverage
    // does nothing.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0f) {
        return;
    }
    Color& dst = at(x, y);
    // Coverage above 1 is capped, so the effective alpha never exceeds the colour's own.
    const float a = color.a * std::min(coverage, 1.0f);
    // Straight-alpha over. A source a = 0.5 over dst.a = 1 gives outA = 1; over a transparent
    // pixel it gives outA = 0.5.
    const float outA = a + dst.a * (1.0f - a);
    // When source and destination are both fully transparent there is nothing to divide by, and
    // dst stays as it was.
    if (outA <= 0.0f) {
        return;
    }
    // Each layer's colour is weighted by its contribution, then divided by outA to get back to
    // straight alpha. Over a transparent pixel the result is exactly color's rgb.
    const glm::vec3 rgb = (glm::vec3(color) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
    dst = Color(rgb, outA);
}

void CImage::drawDistance(float x0, float y0, float x1, float y1, Color color,
                          const std::function<float(float x, float y)>& distance) {
    // The box grows one pixel on every side and is clamped to the canvas. Pixels whose centre lies
    // up to half a pixel outside the shape still get partial coverage.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(m_width - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(m_height - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            const float d = distance(x + 0.5f, y + 0.5f);
            // d <= -0.5 is fully covered, d = 0 (centre on the edge) gives 0.5, and d >= 0.5 gives
            // nothing: a one-pixel ramp across the edge.
            blend(x, y, color, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
    }
}

void CImage::circle(glm::vec2 c, float r, Color color) {
    drawDistance(c.x - r, c.y - r, c.x + r, c.y + r, color,
                 [=](float x, float y) { return glm::length(glm::vec2(x, y) - c) - r; });
}

void CImage::ellipse(glm::vec2 c, glm::vec2 radii, Color color) {
    drawDistance(c.x - radii.x, c.y - radii.y, c.x + radii.x, c.y + radii.y, color,
                 [=](float x, float y) {
                     // Scaled-circle distance: exact enough for art this size.
                     const glm::vec2 p = (glm::vec2(x, y) - c) / radii;
                     const float k = glm::length(p);
                     // This equals the true distance only for equal radii. With radii (20, 10), a
                     // point 2 px outside along x gets k = 1.1 and d = 1, so the long-axis edge
                     // comes out softer.
                     return (k - 1.0f) * std::min(radii.x, radii.y);
                 });
}

void CImage::capsule(glm::vec2 a, glm::vec2 b, float r, Color color) {
    const glm::vec2 lo = glm::min(a, b) - r;
    const glm::vec2 hi = glm::max(a, b) + r;
    drawDistance(lo.x, lo.y, hi.x, hi.y, color, [=](float x, float y) {
        const glm::vec2 p(x, y);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // t projects p onto ab and is clamped to the segment's ends. If a == b, len2 is 0 and t =
        // 0, so the capsule becomes a circle at a.
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (a + ab * t)) - r;
    });
}

void CImage::box(glm::vec2 lo, glm::vec2 hi, float cr, Color color) {
    const glm::vec2 c = (lo + hi) * 0.5f;
    // The half-extent is shrunk by the corner radius and cr is subtracted again in the distance,
    // so the rounded box still spans lo..hi.
    const glm::vec2 half = (hi - lo) * 0.5f - cr;
    drawDistance(lo.x, lo.y, hi.x, hi.y, color, [=](float x, float y) {
        const glm::vec2 q = glm::abs(glm::vec2(x, y) - c) - half;
        // Outside, the distance is the length of q's positive part; inside, it is the larger
        // (least negative) component.
        return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - cr;
    });
}

void CImage::ring(glm::vec2 c, float r, float thickness, Color color) {
    const float outer = r + thickness * 0.5f;
    drawDistance(c.x - outer, c.y - outer, c.x + outer, c.y + outer, color, [=](float x, float y) {
        // The band covers radii from r - thickness/2 to r + thickness/2.
        return std::abs(glm::length(glm::vec2(x, y) - c) - r) - thickness * 0.5f;
    });
}

void CImage::paste(const CImage& other, int px, int py, int shrink) {
    // Integer division drops source rows and columns that do not fill a whole shrink-by-shrink
    // block. shrink must be at least 1.
    const int w = other.width() / shrink;
    const int h = other.height() / shrink;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color sum(0.0f);
            for (int sy = 0; sy < shrink; ++sy) {
                for (int sx = 0; sx < shrink; ++sx) {
                    const Color& s = other.at(x * shrink + sx, y * shrink + sy);
                    // Summed premultiplied, so transparent samples contribute no colour.
                    sum += Color(glm::vec3(s) * s.a, s.a);
                }
            }
            sum /= static_cast<float>(shrink * shrink);
            if (sum.a > 0.0f) {
                // Un-premultiplied and blended with the mean alpha as coverage. With shrink 2, two
                // opaque red and two transparent samples give red at coverage 0.5.
                blend(px + x, py + y, Color(glm::vec3(sum) / sum.a, 1.0f), sum.a);
            }
        }
    }
}

CImage CImage::halved() const {
    // Sides never drop below 1. An odd side loses its last source row or column; width 5 gives 2
    // pixels from columns 0 to 3.
    const int w = std::max(1, m_width / 2);
    const int h = std::max(1, m_height / 2);
    CImage out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            glm::vec3 rgb(0.0f);
            float alpha = 0.0f;
            glm::vec3 plain(0.0f);
            int n = 0;
            for (int sy = 0; sy < 2; ++sy) {
                for (int sx = 0; sx < 2; ++sx) {
                    // When a side is 1, the clamp reuses its single row or column for both
                    // samples.
                    const int ix = std::min(m_width - 1, x * 2 + sx);
                    const int iy = std::min(m_height - 1, y * 2 + sy);
                    const Color& s = at(ix, iy);
                    // Colour is alpha-weighted while alpha is the plain mean. One opaque white
                    // sample and three transparent ones give white at alpha 0.25.
                    rgb += glm::vec3(s) * s.a;
                    plain += glm::vec3(s);
                    alpha += s.a;
                    ++n;
                }
            }
            // Fully transparent blocks keep their colour so that filtering
            // near cut-out edges does not bleed black.
            out.at(x, y) =
                alpha > 0.0f ? Color(rgb / alpha, alpha / n) : Color(plain / float(n), 0.0f);
        }
    }
    return out;
}

std::vector<std::uint8_t> CImage::toRGBA8() const {
    std::vector<std::uint8_t> out(m_pixels.size() * 4);
    for (size_t i = 0; i < m_pixels.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            // Values are clamped to 0..1, then rounded to nearest; 0.5 becomes lround(127.5) =
            // 128. Output keeps storage order: RGBA, rows top to bottom.
            const float v = std::clamp(m_pixels[i][c], 0.0f, 1.0f);
            out[i * 4 + c] = static_cast<std::uint8_t>(std::lround(v * 255.0f));
        }
    }
    return out;
}

}  // namespace datagen
