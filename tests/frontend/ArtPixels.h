#pragma once

// The generated art as a player sees it: a texture file's pixels, and where
// its opaque part lands on the screen when a sprite is drawn with it.

#include "platform/DDSReader.h"
#include "platform/ImageLoader.h"
#include "render/TextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace art_pixels {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // rows top to bottom

    const std::uint8_t* at(int x, int y) const {
        return &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// The image file at `path` as 8-bit RGBA, its top level.
inline Rgba loadPath(const std::string& path) {
    Rgba out;
    ImageData image;
    std::string error;
    if (!loadImageFile(path, image, error)) {
        ADD_FAILURE() << error;
        return out;
    }
    const ImageLevel& level = image.levels.front();
    out.width = level.width;
    out.height = level.height;
    if (isBlockCompressed(image.format)) {
        EXPECT_TRUE(decodeDXTToRGBA(image.format, level.width, level.height, level.bytes.data(),
                                    level.bytes.size(), out.bytes));
    } else {
        out.bytes = level.bytes;
    }
    return out;
}

// The file under data/textures/ as 8-bit RGBA, its top level.
inline Rgba load(const std::string& file) {
    return loadPath(std::string(DROVANTA_SOURCE_DIR) + "/data/textures/" + file);
}

// On the screen, in pixels (or in shares of its sides, as a test keeps it).
struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool empty() const { return right <= left || bottom <= top; }
    bool inside(const Rect& outer) const {
        constexpr float kSlack = 1e-4f;
        return left >= outer.left - kSlack && top >= outer.top - kSlack &&
               right <= outer.right + kSlack && bottom <= outer.bottom + kSlack;
    }
    // Closer than the gaps across and down.
    bool near(const Rect& o, float gapX, float gapY) const {
        return left < o.right + gapX && o.left < right + gapX && top < o.bottom + gapY &&
               o.top < bottom + gapY;
    }
    bool near(const Rect& o, float gap) const { return near(o, gap, gap); }
    Rect united(const Rect& o) const {
        if (empty()) {
            return o;
        }
        if (o.empty()) {
            return *this;
        }
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
};

inline std::string describe(const Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "[%.0f,%.0f - %.0f,%.0f]", r.left, r.top, r.right, r.bottom);
    return text;
}

// Where the texture's opaque pixels (alpha above the threshold) land when the
// sprite is drawn at (x, y), screen shares, on a screen of width x height.
inline Rect shownRect(const std::string& file, const TTexture* texture, float x, float y,
                      bool centred, int width, int height, int alphaAbove = 16) {
    const Rgba image = load(file);
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int py = 0; py < image.height; ++py) {
        for (int px = 0; px < image.width; ++px) {
            if (image.at(px, py)[3] > alphaAbove) {
                x0 = std::min(x0, px);
                y0 = std::min(y0, py);
                x1 = std::max(x1, px);
                y1 = std::max(y1, py);
            }
        }
    }
    if (x1 < 0 || texture == nullptr) {
        return {};
    }
    const TTextureSize size = getTextureSize(texture, width, height);
    const float w = size.w * width;
    const float h = size.h * height;
    const float left = x * width - (centred ? 0.5f * w : 0.0f);
    const float top = y * height - (centred ? 0.5f * h : 0.0f);
    const float sx = w / image.width;
    const float sy = h / image.height;
    return {left + x0 * sx, top + y0 * sy, left + (x1 + 1) * sx, top + (y1 + 1) * sy};
}

}  // namespace art_pixels
