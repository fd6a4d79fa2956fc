/*
 * Serialises a CImage into DDS, TGA or PNG bytes in memory. For DDS, putHeader writes the 128-byte
 * header. putChain then emits each mip level by halving the previous one, and putLevel encodes
 * each level either as swizzled BGRA bytes or as stb_dxt blocks. A cube file has one header
 * followed by each face's full chain, with sizes taken from the first face. TGA and PNG take a
 * single level from toRGBA8.
 */
#include "tools/datagen/ImageFiles.h"

#include <stb_dxt.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace datagen {
namespace {

// Bit values of the DDS header, pixel-format and caps fields.
constexpr std::uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8,
                        kFlagPixelFormat = 0x1000, kFlagMipCount = 0x20000,
                        kFlagLinearSize = 0x80000;
constexpr std::uint32_t kPfAlphaPixels = 0x1, kPfFourCC = 0x4, kPfRgb = 0x40;
constexpr std::uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipmap = 0x400000;
constexpr std::uint32_t kCaps2Cubemap = 0x200, kCaps2AllFaces = 0xFC00;

// Little-endian: 0x12345678 is pushed as 78 56 34 12.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// Packs the characters low byte first, so put32 writes them into the file in reading order.
std::uint32_t fourCC(const char* s) {
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

// Counts levels down to 1x1, halving each side with a floor of 1 exactly as CImage::halved does.
// For 256x64 it returns 9.
int mipCount(int w, int h) {
    int n = 1;
    while (w > 1 || h > 1) {
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ++n;
    }
    return n;
}

std::uint32_t levelSize(int w, int h, DdsFormat format) {
    if (format == DdsFormat::kBgra) {
        return static_cast<std::uint32_t>(w * h * 4);
    }
    // Sizes in 4x4 blocks, rounded up. A 5x3 DXT5 level is 2x1 blocks, or 32 bytes.
    const int blocks = std::max(1, (w + 3) / 4) * std::max(1, (h + 3) / 4);
    return static_cast<std::uint32_t>(blocks * (format == DdsFormat::kDxt1 ? 8 : 16));
}

void putHeader(std::vector<std::uint8_t>& out, int w, int h, int mips, DdsFormat format,
               bool cube) {
    const bool compressed = format != DdsFormat::kBgra;
    put32(out, fourCC("DDS "));
    put32(out, 124);
    // Compressed files give the top level's byte size; uncompressed ones give the row pitch, w*4.
    put32(out, kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat |
                   (mips > 1 ? kFlagMipCount : 0) | (compressed ? kFlagLinearSize : kFlagPitch));
    put32(out, static_cast<std::uint32_t>(h));
    put32(out, static_cast<std::uint32_t>(w));
    put32(out, compressed ? levelSize(w, h, format) : static_cast<std::uint32_t>(w * 4));
    put32(out, 0);  // depth
    put32(out, static_cast<std::uint32_t>(mips));
    // Eleven reserved words bring the header to the pixel-format block.
    for (int i = 0; i < 11; ++i) {
        put32(out, 0);
    }
    // Pixel format.
    put32(out, 32);
    if (compressed) {
        put32(out, kPfFourCC);
        put32(out, fourCC(format == DdsFormat::kDxt1 ? "DXT1" : "DXT5"));
        for (int i = 0; i < 5; ++i) {
            put32(out, 0);
        }
    } else {
        put32(out, kPfRgb | kPfAlphaPixels);
        put32(out, 0);
        put32(out, 32);
        // These masks place B, G, R and A in byte order in a little-endian word, matching
        // putLevel's swizzle.
        put32(out, 0x00FF0000);
        put32(out, 0x0000FF00);
        put32(out, 0x000000FF);
        put32(out, 0xFF000000);
    }
    put32(out, kCapsTexture | (mips > 1 || cube ? kCapsComplex : 0) | (mips > 1 ? kCapsMipmap : 0));
    // A cube declares all six faces, so encodeDdsCube must write six chains.
    put32(out, cube ? kCaps2Cubemap | kCaps2AllFaces : 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
}

void putLevel(std::vector<std::uint8_t>& out, const CImage& image, DdsFormat format) {
    const std::vector<std::uint8_t> rgba = image.toRGBA8();
    const int w = image.width();
    const int h = image.height();
    if (format == DdsFormat::kBgra) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            // RGBA becomes BGRA, as the masks in the header declare.
            out.push_back(rgba[i + 2]);
            out.push_back(rgba[i + 1]);
            out.push_back(rgba[i + 0]);
            out.push_back(rgba[i + 3]);
        }
        return;
    }
    const bool alpha = format == DdsFormat::kDxt5;
    unsigned char block[64];
    unsigned char packed[16];
    for (int by = 0; by < std::max(1, (h + 3) / 4); ++by) {
        for (int bx = 0; bx < std::max(1, (w + 3) / 4); ++bx) {
            // Levels smaller than a block repeat their edge pixels.
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // Edge pixels are repeated when a level is smaller than a block: a 2x2 level
                    // fills all 16 samples from its four pixels.
                    const int sx = std::min(w - 1, bx * 4 + x);
                    const int sy = std::min(h - 1, by * 4 + y);
                    std::memcpy(block + (y * 4 + x) * 4,
                                &rgba[(static_cast<size_t>(sy) * w + sx) * 4], 4);
                }
            }
            // Alpha mode 1 yields a 16-byte DXT5 block and 0 an 8-byte DXT1 block, which is why
            // only that many bytes are appended.
            stb_compress_dxt_block(packed, block, alpha ? 1 : 0, STB_DXT_HIGHQUAL);
            out.insert(out.end(), packed, packed + (alpha ? 16 : 8));
        }
    }
}

void putChain(std::vector<std::uint8_t>& out, const CImage& image, DdsFormat format, int mips) {
    // Works on a copy. The halving is skipped after the last level, so the last level written is
    // the last one computed.
    CImage level = image;
    for (int m = 0; m < mips; ++m) {
        putLevel(out, level, format);
        if (m + 1 < mips) {
            level = level.halved();
        }
    }
}

}  // namespace

std::vector<std::uint8_t> encodeDds(const CImage& image, DdsFormat format, bool mips) {
    const int levels = mips ? mipCount(image.width(), image.height()) : 1;
    std::vector<std::uint8_t> out;
    putHeader(out, image.width(), image.height(), levels, format, false);
    putChain(out, image, format, levels);
    return out;
}

std::vector<std::uint8_t> encodeDdsCube(const std::array<CImage, 6>& faces, DdsFormat format) {
    // Every face must match face 0's size, since the header and the level count come from face 0.
    const int levels = mipCount(faces[0].width(), faces[0].height());
    std::vector<std::uint8_t> out;
    putHeader(out, faces[0].width(), faces[0].height(), levels, format, true);
    // Faces are written in array order, each with its complete mip chain.
    for (const CImage& face : faces) {
        putChain(out, face, format, levels);
    }
    return out;
}

std::vector<std::uint8_t> encodeTga(const CImage& image) {
    std::vector<std::uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    // Width and height are stored as 16-bit little-endian values.
    out[12] = static_cast<std::uint8_t>(image.width() & 0xFF);
    out[13] = static_cast<std::uint8_t>(image.width() >> 8);
    out[14] = static_cast<std::uint8_t>(image.height() & 0xFF);
    out[15] = static_cast<std::uint8_t>(image.height() >> 8);
    out[16] = 32;
    // Descriptor bits: the low four hold the alpha depth of 8, and bit 5 marks the first row as
    // the top.
    out[17] = 0x28;  // 8 alpha bits, first row at the top
    const std::vector<std::uint8_t> rgba = image.toRGBA8();
    for (size_t i = 0; i < rgba.size(); i += 4) {
        out.push_back(rgba[i + 2]);
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i + 0]);
        out.push_back(rgba[i + 3]);
    }
    return out;
}

std::vector<std::uint8_t> encodePng(const CImage& image) {
    std::vector<std::uint8_t> out;
    const std::vector<std::uint8_t> rgba = image.toRGBA8();
    // The capture-free lambda converts to the function pointer stb expects. context is &out, and
    // each chunk is appended; the row stride is width*4.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes->insert(bytes->end(), p, p + size);
        },
        &out, image.width(), image.height(), 4, rgba.data(), image.width() * 4);
    return out;
}

}  // namespace datagen
