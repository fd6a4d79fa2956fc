/*
 * Parses a DDS file held in memory into ImageData, and decodes DXT blocks into RGBA8 rows. parse
 * checks the header fields in a fixed order: magic, header and pixel-format sizes, dimensions,
 * volume and cube flags, then mip count. readPixelFormat then picks a block format, or builds one
 * Channel extractor per colour in a SourceLayout. A first walk over faces and mips proves every
 * level lies inside the buffer. Only then is ImageData filled: block levels are copied byte for
 * byte and mask pixels go through convertToRGBA. decodeDXTToRGBA walks 4x4 blocks with
 * decodeColour and one of the two alpha decoders, clipping edge blocks to the image.
 */
#include "platform/DDSReader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace {

// A DDS file is the magic "DDS ", a 124-byte header of little-endian 32-bit
// fields (holding a 32-byte pixel format block) and then the pixel data:
// face by face, each face's mip chain from the largest level down.
constexpr std::uint32_t kMagic = 0x20534444;  // "DDS " read little-endian
constexpr std::uint32_t kHeaderBytes = 124;
constexpr std::uint32_t kPixelFormatBytes = 32;
// Pixel data starts right after the magic and the header: 4 + 124 = 128 bytes from the start of
// the file.
constexpr std::size_t kDataOffset = 4 + kHeaderBytes;

// Field offsets from the start of the file.
constexpr std::size_t kOffHeaderSize = 4;
constexpr std::size_t kOffFlags = 8;
constexpr std::size_t kOffHeight = 12;
constexpr std::size_t kOffWidth = 16;
constexpr std::size_t kOffDepth = 24;
constexpr std::size_t kOffMipCount = 28;
constexpr std::size_t kOffPfSize = 76;
constexpr std::size_t kOffPfFlags = 80;
constexpr std::size_t kOffFourCC = 84;
constexpr std::size_t kOffBitCount = 88;
constexpr std::size_t kOffMasks = 92;  // red, green, blue, alpha
constexpr std::size_t kOffCaps = 108;
constexpr std::size_t kOffCaps2 = 112;

constexpr std::uint32_t kFlagMipCount = 0x20000;
constexpr std::uint32_t kFlagDepth = 0x800000;
constexpr std::uint32_t kPfAlphaPixels = 0x1;
constexpr std::uint32_t kPfFourCC = 0x4;
constexpr std::uint32_t kPfRGB = 0x40;
constexpr std::uint32_t kCapsMipmap = 0x400000;
constexpr std::uint32_t kCaps2Cube = 0x200;
constexpr std::uint32_t kCaps2FirstFace = 0x400;  // +X; the other five follow bit by bit
constexpr std::uint32_t kCaps2Volume = 0x200000;

// Indexed by face number 0..5, the same order as the caps2 face bits and as the faces in the data;
// used only in error texts.
const char* const kFaceNames[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

// Packs the first character into the lowest byte, so the result equals read32 of the same four
// bytes in the file. The literal's fifth char is its terminator and is not used.
constexpr std::uint32_t fourCC(const char (&code)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(code[3])) << 24;
}

// Assembles the value byte by byte, so it reads little-endian on any host and needs no alignment;
// the caller must make sure four bytes are there.
std::uint32_t read32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The format attribute lets the compiler check each call's arguments against its format string.
std::string printText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed 256-byte buffer. vsnprintf cuts longer text and still ends it with a
// terminator, so a message over 255 characters is shortened, not overrun.
std::string printText(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Quotes the code as text only when all four bytes are printable ASCII (0x20..0x7E). Any other
// byte, including those above 0x7F that read as negative chars, falls back to the decimal number,
// so control bytes never land in a message.
std::string describeFourCC(std::uint32_t code) {
    char text[5];
    for (int i = 0; i < 4; ++i) {
        text[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
        if (text[i] < 0x20 || text[i] > 0x7E) {
            return printText("code %u", code);
        }
    }
    text[4] = '\0';
    return std::string("'") + text + "'";
}

// One channel of an uncompressed pixel: its bits are (pixel & mask) >> shift,
// scaled from 0..maxValue to 0..255. A channel without a mask reads as
// `missing`.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maxValue = 0;
    std::uint8_t missing = 0;

    std::uint8_t extract(std::uint32_t pixel) const {
        if (mask == 0) {
            return missing;
        }
        // The 64-bit intermediate keeps value * 255 from overflowing for a wide mask. Adding
        // maxValue / 2 rounds to nearest: a 5-bit field (maxValue 31) holding 16 gives (4080 + 15)
        // / 31 = 132. maxValue is at least 1 whenever mask is non-zero, so the division is
        // defined.
        const std::uint64_t value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((value * 255 + maxValue / 2) / maxValue);
    }
};

// What readPixelFormat learns from the header: either a block format with bytesPerPixel 0, whose
// levels are copied unchanged, or RGBA8 with the four channel extractors used to convert each
// pixel.
struct SourceLayout {
    ImageFormat format = ImageFormat::RGBA8;  // what the levels are stored as in memory
    int bytesPerPixel = 0;                    // 0 for block formats
    Channel channels[4];                      // R, G, B, A of uncompressed pixels
};

// Turns a mask into a shift and a maximum. The mask must lie inside the pixel's bits and be a
// single run of ones. After the trailing zeros are shifted out, bits & (bits + 1) is zero only for
// such a run. Example: 0x07E0 shifts by 5 to 0x3F, and 0x3F & 0x40 = 0, giving shift 5 and
// maxValue 63. 0x0500 shifts to 0x5, and 0x5 & 0x6 = 0x4, so it is refused.
bool describeChannel(std::uint32_t mask, std::uint32_t bitCount, std::uint8_t missing,
                     Channel& channel, std::string& why) {
    channel = Channel{};
    channel.missing = missing;
    if (mask == 0) {
        return true;
    }
    // The bitCount < 32 guard avoids shifting a 32-bit value by 32; a 32-bit pixel takes any mask.
    if (bitCount < 32 && (mask >> bitCount) != 0) {
        why = printText("channel mask 0x%08X lies outside the %u-bit pixel", mask, bitCount);
        return false;
    }
    int shift = 0;
    // Ends because mask is non-zero here.
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const std::uint32_t bits = mask >> shift;
    if ((bits & (bits + 1)) != 0) {
        why = printText("channel mask 0x%08X has gaps", mask);
        return false;
    }
    channel.mask = mask;
    channel.shift = shift;
    channel.maxValue = bits;
    return true;
}

// A FourCC flag decides alone and wins over any RGB flag; only DXT1, DXT3 and DXT5 pass. Otherwise
// the RGB flag must be set, and the 16-, 24- or 32-bit masks are checked and turned into channel
// extractors.
bool readPixelFormat(const std::uint8_t* data, SourceLayout& layout, std::string& why) {
    const std::uint32_t flags = read32(data + kOffPfFlags);
    if (flags & kPfFourCC) {
        const std::uint32_t code = read32(data + kOffFourCC);
        if (code == fourCC("DXT1")) {
            layout.format = ImageFormat::DXT1;
        } else if (code == fourCC("DXT3")) {
            layout.format = ImageFormat::DXT3;
        } else if (code == fourCC("DXT5")) {
            layout.format = ImageFormat::DXT5;
        } else if (code == fourCC("DX10")) {
            why = "the extended DX10 header is not supported";
            return false;
        } else {
            why = "unsupported compressed format " + describeFourCC(code);
            return false;
        }
        return true;
    }
    if ((flags & kPfRGB) == 0) {
        why = printText(
            "pixel format flags 0x%X name no supported layout (only DXT1/3/5 and RGB masks)",
            flags);
        return false;
    }
    const std::uint32_t bitCount = read32(data + kOffBitCount);
    if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
        why = printText("unsupported bit count %u for an RGB pixel", bitCount);
        return false;
    }
    std::uint32_t masks[4];
    for (int i = 0; i < 4; ++i) {
        masks[i] = read32(data + kOffMasks + 4 * i);
    }
    // Without the alpha flag the alpha mask is padding (X8R8G8B8 and kin).
    if ((flags & kPfAlphaPixels) == 0) {
        masks[3] = 0;
    }
    if ((masks[0] | masks[1] | masks[2]) == 0) {
        why = "the pixel format has no colour masks";
        return false;
    }
    // Each pair of masks is checked for shared bits before channel i is described. A zero mask
    // overlaps nothing, so a missing channel passes and reads as 0 for colour or 255 (opaque) for
    // alpha.
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            if (masks[i] & masks[j]) {
                why = printText("channel masks 0x%08X and 0x%08X overlap", masks[i], masks[j]);
                return false;
            }
        }
        if (!describeChannel(masks[i], bitCount, i == 3 ? 255 : 0, layout.channels[i], why)) {
            return false;
        }
    }
    layout.format = ImageFormat::RGBA8;
    // bitCount is 16, 24 or 32 here, so this is 2, 3 or 4 bytes.
    layout.bytesPerPixel = static_cast<int>(bitCount / 8);
    return true;
}

// Bytes a level takes in the file. Block formats use imageLevelSize; mask formats use width *
// height * bytesPerPixel, computed in size_t so the product cannot overflow int.
std::size_t sourceLevelSize(const SourceLayout& layout, int width, int height) {
    if (layout.bytesPerPixel == 0) {
        return imageLevelSize(layout.format, width, height);
    }
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
           static_cast<std::size_t>(layout.bytesPerPixel);
}

// Reads each pixel as a little-endian value of exactly bytesPerPixel bytes, so a 24-bit pixel
// never reads a fourth byte. Writes R, G, B, A per pixel; rgba must hold pixels * 4 bytes.
void convertToRGBA(const SourceLayout& layout, const std::uint8_t* source, std::size_t pixels,
                   std::uint8_t* rgba) {
    const std::size_t step = static_cast<std::size_t>(layout.bytesPerPixel);
    for (std::size_t i = 0; i < pixels; ++i, source += step, rgba += 4) {
        std::uint32_t pixel = 0;
        for (std::size_t b = 0; b < step; ++b) {
            pixel |= static_cast<std::uint32_t>(source[b]) << (8 * b);
        }
        for (int c = 0; c < 4; ++c) {
            rgba[c] = layout.channels[c].extract(pixel);
        }
    }
}

// Halves per level but never goes below 1: a side of 16 at mip 5 gives 16 >> 5 = 0, which is
// raised to 1.
int mipSide(int side, int mip) {
    return std::max(1, side >> mip);
}

// Writes nothing to out until every header check and the whole buffer walk have passed, so any
// failure returns with only why set.
bool parse(const std::uint8_t* data, std::size_t size, ImageData& out, std::string& why) {
    // A buffer too short for the header still reports bad magic when its first four bytes are
    // present and wrong, since that says more than the truncation.
    if (size < kDataOffset) {
        why = printText("truncated header: %zu bytes, a DDS header needs %zu", size, kDataOffset);
        if (size >= 4 && read32(data) != kMagic) {
            why = "bad magic: not a DDS file";
        }
        return false;
    }
    if (read32(data) != kMagic) {
        why = "bad magic: not a DDS file";
        return false;
    }
    const std::uint32_t headerSize = read32(data + kOffHeaderSize);
    if (headerSize != kHeaderBytes) {
        why = printText("header size is %u, expected %u", headerSize, kHeaderBytes);
        return false;
    }
    const std::uint32_t pixelFormatSize = read32(data + kOffPfSize);
    if (pixelFormatSize != kPixelFormatBytes) {
        why = printText("pixel format size is %u, expected %u", pixelFormatSize, kPixelFormatBytes);
        return false;
    }
    const std::uint32_t flags = read32(data + kOffFlags);
    const std::uint32_t caps2 = read32(data + kOffCaps2);
    const std::uint32_t width = read32(data + kOffWidth);
    const std::uint32_t height = read32(data + kOffHeight);
    // Width and height are unsigned here; the limit check comes before the int casts further down.
    if (width == 0 || height == 0) {
        why = printText("zero size %ux%u", width, height);
        return false;
    }
    if (width > kMaxImageDimension || height > kMaxImageDimension) {
        why = printText("size %ux%u exceeds the %dx%d limit", width, height, kMaxImageDimension,
                        kMaxImageDimension);
        return false;
    }
    // The depth field only counts when the depth flag marks it as set, so a stale depth in a 2D
    // file is ignored.
    if ((caps2 & kCaps2Volume) || ((flags & kFlagDepth) && read32(data + kOffDepth) > 1)) {
        why = "volume textures are not supported";
        return false;
    }
    // A cube map must set all six face bits and have square faces. Every missing face is listed,
    // for example "cube map lacks faces -Y, +Z".
    const bool cube = (caps2 & kCaps2Cube) != 0;
    if (cube) {
        std::string missing;
        for (int face = 0; face < 6; ++face) {
            if ((caps2 & (kCaps2FirstFace << face)) == 0) {
                missing += missing.empty() ? "" : ", ";
                missing += kFaceNames[face];
            }
        }
        if (!missing.empty()) {
            why = "cube map lacks faces " + missing;
            return false;
        }
        if (width != height) {
            why = printText("cube faces are not square: %ux%u", width, height);
            return false;
        }
    }
    // Both sides have passed the limit check against the int kMaxImageDimension, so they fit in
    // int.
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    int mipCount = 1;
    // Writers disagree on which of the two marks they set; either one makes
    // the count meaningful, and 0 there still means one level.
    if ((flags & kFlagMipCount) || (read32(data + kOffCaps) & kCapsMipmap)) {
        const std::uint32_t claimed = read32(data + kOffMipCount);
        // A count above fullMipCount for this size is refused rather than clamped, since the
        // levels it claims could not match the data.
        const int limit = fullMipCount(w, h);
        if (claimed > static_cast<std::uint32_t>(limit)) {
            why = printText("mip count %u exceeds the %d levels of a %dx%d image", claimed, limit,
                            w, h);
            return false;
        }
        // A claimed count of 0 is read as one level.
        mipCount = std::max<int>(1, static_cast<int>(claimed));
    }
    SourceLayout layout;
    if (!readPixelFormat(data, layout, why)) {
        return false;
    }

    const int faceCount = cube ? 6 : 1;
    // Every level must lie inside the buffer before anything is allocated.
    std::size_t offset = kDataOffset;
    for (int face = 0; face < faceCount; ++face) {
        for (int mip = 0; mip < mipCount; ++mip) {
            const int mw = mipSide(w, mip);
            const int mh = mipSide(h, mip);
            const std::size_t need = sourceLevelSize(layout, mw, mh);
            // Compares need with the bytes left instead of offset + need with size, so a huge need
            // cannot wrap around. offset never passes size, because each step adds only a need
            // that fitted.
            if (need > size - offset) {
                why = printText(
                    "truncated data: %s%smip %d (%dx%d) needs %zu bytes at offset "
                    "%zu, the file has %zu",
                    cube ? kFaceNames[face] : "", cube ? " " : "", mip, mw, mh, need, offset, size);
                return false;
            }
            offset += need;
        }
    }

    out.kind = cube ? ImageKind::Cube : ImageKind::Texture2D;
    out.format = layout.format;
    out.width = w;
    out.height = h;
    out.mipCount = mipCount;
    out.faceCount = faceCount;
    // Levels are stored face-major at face * mipCount + mip: face 2, mip 1 of a cube with 3 mips
    // is at index 7.
    out.levels.resize(static_cast<std::size_t>(faceCount * mipCount));
    const std::uint8_t* source = data + kDataOffset;
    for (int face = 0; face < faceCount; ++face) {
        for (int mip = 0; mip < mipCount; ++mip) {
            ImageLevel& level = out.levels[static_cast<std::size_t>(face * mipCount + mip)];
            level.width = mipSide(w, mip);
            level.height = mipSide(h, mip);
            const std::size_t sourceSize = sourceLevelSize(layout, level.width, level.height);
            // Block levels keep the file's bytes; mask levels are widened to 4 bytes per pixel.
            if (layout.bytesPerPixel == 0) {
                level.bytes.assign(source, source + sourceSize);
            } else {
                level.bytes.resize(imageLevelSize(ImageFormat::RGBA8, level.width, level.height));
                convertToRGBA(
                    layout, source,
                    static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height),
                    level.bytes.data());
            }
            // Advances by the level's size in the file, not its converted size, following the same
            // walk as the check above.
            source += sourceSize;
        }
    }
    return true;
}

struct Rgba {
    std::uint8_t c[4];
};

// Unpacks a 5:6:5 colour and widens each field to 8 bits by repeating its top bits in the low
// ones, so the ends map exactly: r = 31 gives 248 | 7 = 255, and 0 stays 0. Alpha is always 255.
Rgba expand565(std::uint32_t v) {
    const std::uint32_t r = (v >> 11) & 31;
    const std::uint32_t g = (v >> 5) & 63;
    const std::uint32_t b = v & 31;
    return {{static_cast<std::uint8_t>(r << 3 | r >> 2), static_cast<std::uint8_t>(g << 2 | g >> 4),
             static_cast<std::uint8_t>(b << 3 | b >> 2), 255}};
}

// Weighted average per channel, truncated: weights 2 and 1 on 255 and 0 give 510 / 3 = 170. Both
// endpoints carry alpha 255, so alpha stays 255.
Rgba mix(const Rgba& a, const Rgba& b, int weightA, int weightB) {
    Rgba m;
    for (int i = 0; i < 4; ++i) {
        m.c[i] =
            static_cast<std::uint8_t>((weightA * a.c[i] + weightB * b.c[i]) / (weightA + weightB));
    }
    return m;
}

// The 8-byte colour half of a block. Only DXT1 has the three-colour mode
// (first endpoint not above the second) with its transparent fourth entry;
// DXT3 and DXT5 always interpolate four colours.
void decodeColour(const std::uint8_t* block, bool threeColourMode, Rgba pixels[16]) {
    const std::uint32_t e0 = block[0] | block[1] << 8;
    const std::uint32_t e1 = block[2] | block[3] << 8;
    Rgba palette[4] = {expand565(e0), expand565(e1), {}, {}};
    // The endpoints are compared as 16-bit integers. In DXT1 with e0 <= e1, entry 2 is the
    // midpoint and entry 3 is transparent black; every other block gets two entries at one and two
    // thirds.
    if (!threeColourMode || e0 > e1) {
        palette[2] = mix(palette[0], palette[1], 2, 1);
        palette[3] = mix(palette[0], palette[1], 1, 2);
    } else {
        palette[2] = mix(palette[0], palette[1], 1, 1);
        palette[3] = {{0, 0, 0, 0}};
    }
    // Sixteen 2-bit indices, pixel 0 in the lowest bits, row by row.
    const std::uint32_t indices = read32(block + 4);
    for (int i = 0; i < 16; ++i) {
        pixels[i] = palette[(indices >> (2 * i)) & 3];
    }
}

void decodeExplicitAlpha(const std::uint8_t* block, Rgba pixels[16]) {
    for (int i = 0; i < 16; ++i) {
        const int nibble = (block[i / 2] >> (4 * (i % 2))) & 0xF;
        pixels[i].c[3] = static_cast<std::uint8_t>(nibble * 17);
    }
}

// Two 8-bit endpoints are followed by sixteen 3-bit indices in the next 6 bytes (48 bits). With a0
// > a1 there are six interpolated steps: a0 = 255, a1 = 0 gives 6 * 255 / 7 = 218 for k = 2.
// Otherwise four steps are followed by fixed 0 and 255.
void decodeInterpolatedAlpha(const std::uint8_t* block, Rgba pixels[16]) {
    const int a0 = block[0];
    const int a1 = block[1];
    int palette[8] = {a0, a1};
    if (a0 > a1) {
        for (int k = 2; k < 8; ++k) {
            palette[k] = ((8 - k) * a0 + (k - 1) * a1) / 7;
        }
    } else {
        for (int k = 2; k < 6; ++k) {
            palette[k] = ((6 - k) * a0 + (k - 1) * a1) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // Gathered into one 64-bit value so that an index straddling a byte boundary is read with a
    // single shift.
    std::uint64_t indices = 0;
    for (int i = 0; i < 6; ++i) {
        indices |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        pixels[i].c[3] = static_cast<std::uint8_t>(palette[(indices >> (3 * i)) & 7]);
    }
}

}  // namespace

// The parse runs inside guardedImageRead, which receives name, out and error.
bool readDDS(const std::uint8_t* data, std::size_t size, const std::string& name, ImageData& out,
             std::string& error) {
    return guardedImageRead(name, out, error, [&](std::string& why) {
        // Null data is parsed with size 0, so parse stops at the truncated-header check without
        // reading through the pointer.
        return parse(data, data != nullptr ? size : 0, out, why);
    });
}

// Refuses non-block formats, sides outside 1..kMaxImageDimension and a buffer shorter than
// imageLevelSize, clearing rgba in each case. Blocks are read a row of blocks at a time.
bool decodeDXTToRGBA(ImageFormat format, int width, int height, const std::uint8_t* blocks,
                     std::size_t size, std::vector<std::uint8_t>& rgba) {
    if (!isBlockCompressed(format) || width <= 0 || height <= 0 || width > kMaxImageDimension ||
        height > kMaxImageDimension || size < imageLevelSize(format, width, height)) {
        rgba.clear();
        return false;
    }
    // Decoded aside so `blocks` may point into `rgba` itself.
    std::vector<std::uint8_t> decoded(imageLevelSize(ImageFormat::RGBA8, width, height));
    // DXT3 and DXT5 blocks carry 8 bytes of alpha ahead of the same 8-byte colour half that DXT1
    // has alone.
    const std::size_t blockBytes = format == ImageFormat::DXT1 ? 8 : 16;
    // Partial blocks count: a 5-wide image has (5 + 3) / 4 = 2 blocks across.
    const int blocksAcross = (width + 3) / 4;
    const int blocksDown = (height + 3) / 4;
    const std::uint8_t* block = blocks;
    for (int by = 0; by < blocksDown; ++by) {
        for (int bx = 0; bx < blocksAcross; ++bx, block += blockBytes) {
            Rgba pixels[16];
            if (format == ImageFormat::DXT1) {
                decodeColour(block, true, pixels);
            } else {
                decodeColour(block + 8, false, pixels);
                if (format == ImageFormat::DXT3) {
                    decodeExplicitAlpha(block, pixels);
                } else {
                    decodeInterpolatedAlpha(block, pixels);
                }
            }
            // Blocks on the right and bottom edges may reach past the image.
            for (int y = 0; y < 4 && by * 4 + y < height; ++y) {
                for (int x = 0; x < 4 && bx * 4 + x < width; ++x) {
                    // Byte offset of pixel (bx * 4 + x, by * 4 + y) in top-down rows of width * 4
                    // bytes, computed in size_t.
                    const std::size_t at = (static_cast<std::size_t>(by * 4 + y) * width +
                                            static_cast<std::size_t>(bx * 4 + x)) *
                                           4;
                    std::copy(pixels[y * 4 + x].c, pixels[y * 4 + x].c + 4, decoded.begin() + at);
                }
            }
        }
    }
    // rgba is replaced only after the whole level has decoded.
    rgba = std::move(decoded);
    return true;
}
