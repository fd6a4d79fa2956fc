#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A decoded image file as the render device uploads it: plain bytes, no SDL
// or GL. Rows run top-down, as in DDS files and as stb_image returns them.

enum class ImageFormat {
    RGBA8,  // bytes R, G, B, A; every uncompressed file is read into this
    BGRA8,  // bytes B, G, R, A; never produced by the readers (captures use it)
    DXT1,   // 8 bytes per 4x4 block
    DXT3,   // 16 bytes per 4x4 block, explicit 4-bit alpha
    DXT5,   // 16 bytes per 4x4 block, interpolated alpha
};

enum class ImageKind { Texture2D, Cube };

// Textures wider or taller than this are refused from their header, before
// anything is allocated or decoded: the game's own are at most 1024 on a
// side and its render targets the screen's size, so a larger one is a broken
// file, and a few kilobytes of run-length data could otherwise claim hundreds
// of megabytes of pixels. It also keeps every size computation of a valid
// file far from overflow.
constexpr int kMaxImageDimension = 4096;

// Bytes of one level of the given size: 4 per pixel, or 8 or 16 per 4x4
// block with partial blocks rounded up.
std::size_t imageLevelSize(ImageFormat format, int width, int height);
bool isBlockCompressed(ImageFormat format);
// The number of levels of a full chain down to 1x1 (each level halves both
// sides, rounding down, never below 1).
int fullMipCount(int width, int height);

struct ImageLevel {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // imageLevelSize(format, width, height) bytes
};

struct ImageData {
    ImageKind kind = ImageKind::Texture2D;
    ImageFormat format = ImageFormat::RGBA8;
    int width = 0;  // of mip 0
    int height = 0;
    int mipCount = 0;
    int faceCount = 0;  // 1, or 6 for a cube in the order +X, -X, +Y, -Y, +Z, -Z
    // faceCount * mipCount levels, face by face, each face from mip 0 down.
    std::vector<ImageLevel> levels;

    const ImageLevel& level(int face, int mip) const {
        return levels[static_cast<std::size_t>(face * mipCount + mip)];
    }
};

// The whole file into bytes; false with a text naming the path when it cannot
// be read.
bool readImageFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                        std::string& error);

// Runs a reader that fills `out` or says why it could not, turning an
// allocation failure into an error. On failure `out` is emptied and `error`
// is "<name>: <why>".
bool guardedImageRead(const std::string& name, ImageData& out, std::string& error,
                      const std::function<bool(std::string& why)>& read);
