/*
 * Each picture is loaded once, decoded to RGBA if block-compressed and scaled to 0..1 floats. The
 * layers are then blended in order, alpha over what lies beneath, into one picture. Four-connected
 * patches of brass-coloured pixels are flood-filled, and each patch of at least 30 pixels counts
 * as one bullet. The cache is static, so a picture that failed to load stays failed for the rest
 * of the run.
 */
#include "tools/driver/HudChambers.h"

#include "platform/DDSReader.h"
#include "platform/ImageLoader.h"

#include <cstdint>
#include <map>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<float> rgba;  // 0..1, rows top to bottom
};

// Each file is decoded once per run.
const Picture* picture(const std::string& path) {
    // A failed load leaves an entry of width 0, so later calls for that path return null without
    // reading the file again.
    static std::map<std::string, Picture> cache;
    const auto known = cache.find(path);
    if (known != cache.end()) {
        return known->second.width > 0 ? &known->second : nullptr;
    }
    // The entry is made before decoding, so that every failure below is remembered under this
    // path.
    Picture& out = cache[path];
    ImageData image;
    std::string error;
    if (!loadImageFile(path, image, error) || image.levels.empty()) {
        return nullptr;
    }
    const ImageLevel& level = image.levels.front();
    std::vector<std::uint8_t> bytes;
    if (isBlockCompressed(image.format)) {
        if (!decodeDXTToRGBA(image.format, level.width, level.height, level.bytes.data(),
                             level.bytes.size(), bytes)) {
            return nullptr;
        }
    } else {
        bytes = level.bytes;
    }
    // Anything but four bytes for each pixel of the first level is refused.
    if (bytes.size() != static_cast<std::size_t>(level.width) * level.height * 4) {
        return nullptr;
    }
    out.rgba.reserve(bytes.size());
    for (std::uint8_t b : bytes) {
        out.rgba.push_back(b / 255.0f);
    }
    out.width = level.width;
    out.height = level.height;
    return &out;
}

// The bullets' brass: opaque, warm and saturated (the label's cream and the
// muzzle flash are paler, the grip darker).
bool brass(const float* p) {
    return p[3] > 0.9f && p[0] > 0.85f && p[1] > 0.6f && p[1] < 0.9f && p[2] < 0.4f;
}

}  // namespace

int countDrawnChambers(const std::vector<std::string>& files, const std::string& folder) {
    Picture drawn;
    for (const std::string& file : files) {
        const Picture* layer = picture(folder + file);
        if (layer == nullptr) {
            return -1;
        }
        // The first layer fixes the size. The blend starts fully transparent black, so the first
        // layer's colour is weighted by its own alpha.
        if (drawn.width == 0) {
            drawn.width = layer->width;
            drawn.height = layer->height;
            drawn.rgba.assign(layer->rgba.size(), 0.0f);
        } else if (layer->width != drawn.width || layer->height != drawn.height) {
            return -1;
        }
        for (std::size_t i = 0; i < drawn.rgba.size(); i += 4) {
            const float a = layer->rgba[i + 3];
            for (int c = 0; c < 3; ++c) {
                // Alpha over: red 1 at alpha 0.25 over a drawn red of 0.4 gives 1*0.25 + 0.4*0.75
                // = 0.55.
                drawn.rgba[i + c] = layer->rgba[i + c] * a + drawn.rgba[i + c] * (1.0f - a);
            }
            // Coverage builds up the same way, and brass() needs it above 0.9.
            drawn.rgba[i + 3] = a + drawn.rgba[i + 3] * (1.0f - a);
        }
    }
    // Connected patches of brass, each large enough to be a bullet's end.
    const int w = drawn.width;
    const int h = drawn.height;
    std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
    const auto isBrass = [&](int x, int y) {
        return brass(&drawn.rgba[(static_cast<std::size_t>(y) * w + x) * 4]);
    };
    int bullets = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[static_cast<std::size_t>(y) * w + x] != 0 || !isBrass(x, y)) {
                continue;
            }
            int area = 0;
            // The flood fill keeps an explicit stack instead of recursing, and marks each pixel
            // when it is pushed, so no pixel is pushed twice.
            stack.assign(1, {x, y});
            seen[static_cast<std::size_t>(y) * w + x] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++area;
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next) {
                    if (n[0] >= 0 && n[1] >= 0 && n[0] < w && n[1] < h &&
                        seen[static_cast<std::size_t>(n[1]) * w + n[0]] == 0 &&
                        isBrass(n[0], n[1])) {
                        seen[static_cast<std::size_t>(n[1]) * w + n[0]] = 1;
                        stack.push_back({n[0], n[1]});
                    }
                }
            }
            // A patch under 30 pixels adds nothing, while a 5 by 6 patch of exactly 30 counts as
            // one bullet.
            bullets += area >= 30 ? 1 : 0;
        }
    }
    return bullets;
}
