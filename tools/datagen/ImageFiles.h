#pragma once

// Encoders for the image files the game reads (DDS, TGA) and the PNG of the
// contact sheet. All return the file's bytes; nothing here touches the disk.

#include "tools/datagen/Image.h"

#include <array>
#include <cstdint>
#include <vector>

namespace datagen {

enum class DdsFormat {
    kDxt1,  // opaque or 1-bit alpha, 8 bytes per 4x4 block
    kDxt5,  // smooth alpha, 16 bytes per 4x4 block
    kBgra,  // uncompressed 32-bit, for data that must stay exact (masks, noise)
};

// A 2D texture with its whole mip chain down to 1x1 when `mips` is set.
std::vector<std::uint8_t> encodeDds(const CImage& image, DdsFormat format, bool mips = true);
// A cube texture, faces in the order +X, -X, +Y, -Y, +Z, -Z, each with mips.
std::vector<std::uint8_t> encodeDdsCube(const std::array<CImage, 6>& faces, DdsFormat format);
// Uncompressed 32-bit TGA, rows stored top to bottom.
std::vector<std::uint8_t> encodeTga(const CImage& image);
std::vector<std::uint8_t> encodePng(const CImage& image);

}  // namespace datagen
