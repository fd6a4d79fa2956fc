#pragma once

// A floating-point RGBA picture with the few drawing operations the
// generator's art needs. Shapes are drawn from signed distances, so every
// edge is anti-aliased without supersampling.

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace datagen {

using Color = glm::vec4;  // straight (not premultiplied) alpha, 0..1

class CImage {
public:
    CImage() = default;
    CImage(int width, int height, Color fill = Color(0.0f));

    int width() const { return m_width; }
    int height() const { return m_height; }
    Color& at(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    const Color& at(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    // Every pixel from f(u, v) with u, v the pixel centre in 0..1.
    void fillWith(const std::function<Color(float u, float v)>& f);
    // Composites `color` over pixel (x, y) with the given coverage.
    void blend(int x, int y, Color color, float coverage);
    // Composites `color` wherever the signed distance (in pixels, negative
    // inside) is below zero, within the box [x0, x1] x [y0, y1].
    void drawDistance(float x0, float y0, float x1, float y1, Color color,
                      const std::function<float(float x, float y)>& distance);

    void circle(glm::vec2 centre, float radius, Color color);
    void ellipse(glm::vec2 centre, glm::vec2 radii, Color color);
    // A segment with round ends of the given radius.
    void capsule(glm::vec2 a, glm::vec2 b, float radius, Color color);
    void box(glm::vec2 minCorner, glm::vec2 maxCorner, float cornerRadius, Color color);
    void ring(glm::vec2 centre, float radius, float thickness, Color color);
    // Composites another image at (x, y), scaled by an integer factor down.
    void paste(const CImage& other, int x, int y, int shrink = 1);

    // Half the size, each pixel the mean of four (alpha-weighted colour).
    CImage halved() const;
    // 8-bit RGBA, rows top to bottom.
    std::vector<std::uint8_t> toRGBA8() const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Color> m_pixels;
};

}  // namespace datagen
