/*
 * Tests the DDS reader and the DXT block decoder. Each file is built in memory from a hand-filled
 * header plus patterned or labelled payload bytes. readExact then copies it into a heap block of
 * exactly the file's size before calling readDDS, so the tests check both the error text and that
 * nothing is read past the end. A table of malformed files checks that each one is refused, that
 * its message starts with the file name, and that the output image is reset. The last group
 * hand-packs DXT blocks or encodes them with stb_dxt and checks the pixels that decodeDXTToRGBA
 * returns.
 */
#include "platform/DDSReader.h"

#include <gtest/gtest.h>
#include <stb_dxt.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The DDS header as stored, filled by hand in each test (little-endian host).
struct DdsPixelFormat {
    // The defaults are the values a valid file holds. The rejection cases change one field at a
    // time; for example, a size of 24 must be reported as "pixel format size is 24".
    std::uint32_t size = 32;
    std::uint32_t flags = 0;
    std::uint32_t fourCC = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t masks[4] = {};  // red, green, blue, alpha
};
// ddsFile copies this struct byte for byte after the 4-byte magic. Its field order and all-uint32
// layout therefore have to match the file, and the static_assert below checks there is no padding.
struct DdsHeader {
    std::uint32_t size = 124;
    std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t pitchOrLinearSize = 0;
    std::uint32_t depth = 0;
    // dxtHeader raises kMipCountFlag only when this count is above 1. The "no mip count flag" case
    // shows that a single level is still read without the flag.
    std::uint32_t mipCount = 0;
    std::uint32_t reserved1[11] = {};
    DdsPixelFormat pixelFormat;
    std::uint32_t caps = 0x1000;
    // Holds the cube and face bits (kCubeAllFaces) and the volume bit that the rejection table
    // sets.
    std::uint32_t caps2 = 0;
    std::uint32_t caps3 = 0;
    std::uint32_t caps4 = 0;
    std::uint32_t reserved2 = 0;
};
static_assert(sizeof(DdsHeader) == 124, "the header is 124 bytes on disk");

constexpr std::uint32_t kMipCountFlag = 0x20000;
constexpr std::uint32_t kFourCCFlag = 0x4;
constexpr std::uint32_t kRGBFlag = 0x40;
constexpr std::uint32_t kAlphaPixelsFlag = 0x1;
// 0x200 marks a cube and the remaining bits name the faces. Clearing 0x2000 alone gives the error
// "lacks faces -Y".
constexpr std::uint32_t kCubeAllFaces = 0x200 | 0xFC00;

// Copies the first four chars in memory order, so on a little-endian host "DXT1" gives the same
// word the file stores. The text must hold at least 4 bytes.
std::uint32_t code(const char* text) {
    std::uint32_t value = 0;
    std::memcpy(&value, text, 4);
    return value;
}

DdsHeader dxtHeader(const char* fourCC, int width, int height, int mips) {
    DdsHeader h;
    h.width = static_cast<std::uint32_t>(width);
    h.height = static_cast<std::uint32_t>(height);
    h.mipCount = static_cast<std::uint32_t>(mips);
    // A single-level header keeps the flag clear, which exercises the reader's path for files
    // without it.
    if (mips > 1) {
        h.flags |= kMipCountFlag;
    }
    h.pixelFormat.flags = kFourCCFlag;
    h.pixelFormat.fourCC = code(fourCC);
    return h;
}

// A8R8G8B8: bytes B, G, R, A.
DdsHeader bgraHeader(int width, int height, int mips) {
    // Reuses dxtHeader for the size, mip count and flag setup, then replaces its compressed pixel
    // format with a fresh one.
    DdsHeader h = dxtHeader("\0\0\0\0", width, height, mips);
    h.pixelFormat = DdsPixelFormat{};
    h.pixelFormat.flags = kRGBFlag | kAlphaPixelsFlag;
    h.pixelFormat.bitCount = 32;
    // Read against a little-endian 32-bit word, these masks take blue from byte 0, green from byte
    // 1, red from byte 2 and alpha from byte 3.
    const std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    std::copy(masks, masks + 4, h.pixelFormat.masks);
    return h;
}

// The result is always 4 + 124 + data.size() bytes. No padding or alignment is added between the
// parts.
std::vector<std::uint8_t> ddsFile(const DdsHeader& header, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> file = {'D', 'D', 'S', ' '};
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&header);
    file.insert(file.end(), raw, raw + sizeof header);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Byte i is (i*7 + seed*31 + 1) mod 256; seed 1 gives 32, 39, 46 and so on. Using a different seed
// per level means a level cut at the wrong offset compares unequal.
std::vector<std::uint8_t> pattern(std::size_t count, int seed) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed) * 31 + 1);
    }
    return bytes;
}

// Hands the reader a heap block of exactly the file's size, so reading one
// byte past it trips AddressSanitizer.
bool readExact(const std::vector<std::uint8_t>& file, std::size_t size, ImageData& out,
               std::string& error) {
    // At least one byte is allocated so the block exists even for a zero-length cut. The reader is
    // given nullptr in that case instead.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[std::max<std::size_t>(size, 1)]);
    // size must not exceed file.size(); the truncation test only passes prefixes.
    std::copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size), exact.get());
    // Every error message is expected to begin with this name followed by ": ".
    return readDDS(size == 0 ? nullptr : exact.get(), size, "bad.dds", out, error);
}
bool readExact(const std::vector<std::uint8_t>& file, ImageData& out, std::string& error) {
    return readExact(file, file.size(), out, error);
}

// 16x16 DXT1 with its five levels: 128 + 32 + 8 + 8 + 8 bytes.
constexpr std::size_t kChain16x16Dxt1 = 184;
std::vector<std::uint8_t> goodDxt1() {
    return ddsFile(dxtHeader("DXT1", 16, 16, 5), pattern(kChain16x16Dxt1, 1));
}

// Starts from the valid 16x16 DXT1 header and lets a captureless lambda change one field. The
// payload length is chosen separately, so only the edited field can be at fault.
std::vector<std::uint8_t> withHeader(void (*edit)(DdsHeader&), std::size_t dataBytes) {
    DdsHeader h = dxtHeader("DXT1", 16, 16, 5);
    edit(h);
    return ddsFile(h, pattern(dataBytes, 1));
}

// 16 bytes covers a 2x2 level at up to 32 bits per pixel. Only the bit count or the masks can then
// cause a rejection.
std::vector<std::uint8_t> rgbWith(std::uint32_t bitCount, std::array<std::uint32_t, 4> masks) {
    DdsHeader h = bgraHeader(2, 2, 1);
    h.pixelFormat.bitCount = bitCount;
    std::copy(masks.begin(), masks.end(), h.pixelFormat.masks);
    return ddsFile(h, pattern(16, 1));
}

// Gives one 8-byte block per face. For the 8x4 "not square" case the six faces would need 96 bytes
// but get 48, so that case also requires the squareness check to be reported before the size
// check.
std::vector<std::uint8_t> dxt1Cube(int faces, std::uint32_t caps2, int width, int height) {
    DdsHeader h = dxtHeader("DXT1", width, height, 1);
    h.caps2 = caps2;
    return ddsFile(h, pattern(static_cast<std::size_t>(faces) * 8, 1));
}

// fault labels the trace, make builds the file, and mentions is a substring the error must
// contain.
struct BadFile {
    const char* fault;
    std::vector<std::uint8_t> (*make)();
    const char* mentions;
};

// Offsets in the expected messages count the magic and header. The short chain, for example, holds
// 168 data bytes, so mip 3 begins at 4 + 124 + 128 + 32 + 8 = 296. A 16x16 image has log2(16) + 1
// = 5 levels, so a mip count of 6 is refused.
const BadFile kBadFiles[] = {
    {"empty file", [] { return std::vector<std::uint8_t>{}; }, "truncated header"},
    {"header cut short",
     [] {
         std::vector<std::uint8_t> f = goodDxt1();
         // 60 bytes is less than the 128 that the magic and header take, so the error must say
         // "truncated header".
         f.resize(60);
         return f;
     },
     "truncated header"},
    {"bad magic",
     [] {
         std::vector<std::uint8_t> f = goodDxt1();
         // Changes only the first magic byte; the header and data stay valid.
         f[0] = 'X';
         return f;
     },
     "bad magic"},
    {"header size not 124",
     [] { return withHeader([](DdsHeader& h) { h.size = 100; }, kChain16x16Dxt1); },
     "header size is 100"},
    {"pixel format size not 32",
     [] { return withHeader([](DdsHeader& h) { h.pixelFormat.size = 24; }, kChain16x16Dxt1); },
     "pixel format size is 24"},
    {"zero width", [] { return withHeader([](DdsHeader& h) { h.width = 0; }, kChain16x16Dxt1); },
     "zero size"},
    {"zero height", [] { return withHeader([](DdsHeader& h) { h.height = 0; }, kChain16x16Dxt1); },
     "zero size"},
    {"side over the limit",
     [] { return withHeader([](DdsHeader& h) { h.width = 4097; }, kChain16x16Dxt1); },
     "exceeds the 4096x4096 limit"},
    {"negative side read as unsigned",
     [] { return withHeader([](DdsHeader& h) { h.height = 0xFFFFFFF0u; }, kChain16x16Dxt1); },
     "exceeds"},
    {"largest image with a few bytes",
     [] { return ddsFile(bgraHeader(4096, 4096, 1), pattern(64, 1)); },
     "truncated data: mip 0 (4096x4096) needs 67108864 bytes"},
    {"largest cube with a few bytes",
     [] {
         // 13 levels is the full chain of a 4096-wide image. The message names +X mip 0, the first
         // level in file order.
         DdsHeader h = dxtHeader("DXT5", 4096, 4096, 13);
         // The header asks for all six faces, but only 64 data bytes follow.
         h.caps2 = kCubeAllFaces;
         return ddsFile(h, pattern(64, 1));
     },
     "truncated data: +X mip 0"},
    {"mip chain longer than the data",
     [] { return ddsFile(dxtHeader("DXT1", 16, 16, 5), pattern(128 + 32 + 8, 1)); },
     "truncated data: mip 3 (2x2) needs 8 bytes at offset 296"},
    {"last level one byte short",
     [] { return ddsFile(dxtHeader("DXT1", 16, 16, 5), pattern(kChain16x16Dxt1 - 1, 1)); },
     "truncated data: mip 4 (1x1)"},
    {"more mips than the size allows",
     [] { return withHeader([](DdsHeader& h) { h.mipCount = 6; }, kChain16x16Dxt1 + 8); },
     "mip count 6 exceeds the 5 levels of a 16x16 image"},
    {"cube without its -Y face", [] { return dxt1Cube(6, kCubeAllFaces & ~0x2000u, 4, 4); },
     "cube map lacks faces -Y"},
    {"cube flag with no faces", [] { return dxt1Cube(6, 0x200, 4, 4); },
     "lacks faces +X, -X, +Y, -Y, +Z, -Z"},
    {"cube with five faces of data", [] { return dxt1Cube(5, kCubeAllFaces, 4, 4); },
     "truncated data: -Z mip 0"},
    {"cube faces not square", [] { return dxt1Cube(6, kCubeAllFaces, 8, 4); }, "not square"},
    {"volume texture",
     [] { return withHeader([](DdsHeader& h) { h.caps2 = 0x200000; }, kChain16x16Dxt1); },
     "volume"},
    {"unknown compressed format",
     [] {
         // The four-character code is expected to appear quoted in the message.
         return withHeader([](DdsHeader& h) { h.pixelFormat.fourCC = code("ATI2"); },
                           kChain16x16Dxt1);
     },
     "unsupported compressed format 'ATI2'"},
    {"numeric format code",
     [] { return withHeader([](DdsHeader& h) { h.pixelFormat.fourCC = 113; }, kChain16x16Dxt1); },
     "code 113"},
    {"extended header",
     [] {
         // An extended-header code must be named in the error, not read as a plain format.
         return withHeader([](DdsHeader& h) { h.pixelFormat.fourCC = code("DX10"); },
                           kChain16x16Dxt1);
     },
     "DX10"},
    {"luminance only",
     [] {
         // Replacing the flags leaves neither kFourCCFlag nor kRGBFlag set, so no layout applies.
         return withHeader([](DdsHeader& h) { h.pixelFormat.flags = 0x20000; }, kChain16x16Dxt1);
     },
     "no supported layout"},
    {"8-bit RGB",
     [] {
         // These masks fit inside 8 bits, so only the bit count itself can be the reason for
         // rejection.
         return rgbWith(8, {0xE0, 0x1C, 0x03, 0});
     },
     "bit count 8"},
    {"overlapping masks",
     [] {
         // The green mask 0xFFFF00 shares bits 16 to 23 with the red mask.
         return rgbWith(32, {0xFF0000, 0xFFFF00, 0xFF, 0});
     },
     "overlap"},
    {"mask outside the pixel",
     [] {
         // The alpha mask sits in bits 24 to 31, above the top bit of a 24-bit pixel.
         return rgbWith(24, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
     },
     "outside the 24-bit pixel"},
    {"mask with gaps",
     [] {
         // The red mask's two runs of ones have zero bits between them. The other masks do not
         // overlap it.
         return rgbWith(32, {0xF0F000, 0xF000000, 0xF, 0});
     },
     "has gaps"},
    {"no colour masks",
     [] {
         // Only an alpha mask is given, so there is no colour channel to decode.
         return rgbWith(32, {0, 0, 0, 0xFF000000});
     },
     "no colour masks"},
};

// Beyond the message, this checks that a failed read leaves the image reset: no levels and width
// 0.
TEST(DDSReaderTest, MalformedFileIsRejectedWithItsReason) {
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(c.fault);
        ImageData image;
        // A nonzero width set in advance shows that the reader clears the output, not merely
        // leaves it alone.
        image.width = 99;
        std::string error;
        EXPECT_FALSE(readExact(c.make(), image, error));
        // rfind with position 0 only matches at the start, so this tests that the message starts
        // with the file name.
        EXPECT_EQ(error.rfind("bad.dds: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_TRUE(image.levels.empty());
        EXPECT_EQ(image.width, 0);
    }
}

// Lists one file's expected decode result. levels gives each mip's width, height and byte count.
struct GoodChain {
    const char* name;
    const char* fourCC;
    ImageFormat format;
    int width, height, mips;
    std::vector<std::array<int, 3>> levels;  // width, height, bytes
};

// Byte counts use ceil(w/4) * ceil(h/4) blocks at 8 bytes (DXT1) or 16 bytes (DXT3, DXT5). For
// example, 10x6 is 3x2 blocks = 48 bytes, then 5x3 is 2x1 = 16, then 2x1 is one block = 8. A chain
// shorter than the full set of levels is accepted.
TEST(DDSReaderTest, CompressedLevelsAreCutAtTheirBlockSizes) {
    const GoodChain cases[] = {
        {"DXT1 full chain",
         "DXT1",
         ImageFormat::DXT1,
         16,
         8,
         5,
         {{16, 8, 64}, {8, 4, 16}, {4, 2, 8}, {2, 1, 8}, {1, 1, 8}}},
        {"DXT3 full chain",
         "DXT3",
         ImageFormat::DXT3,
         16,
         8,
         5,
         {{16, 8, 128}, {8, 4, 32}, {4, 2, 16}, {2, 1, 16}, {1, 1, 16}}},
        {"DXT5 full chain",
         "DXT5",
         ImageFormat::DXT5,
         16,
         8,
         5,
         {{16, 8, 128}, {8, 4, 32}, {4, 2, 16}, {2, 1, 16}, {1, 1, 16}}},
        {"sides not multiples of 4",
         "DXT1",
         ImageFormat::DXT1,
         10,
         6,
         3,
         {{10, 6, 48}, {5, 3, 16}, {2, 1, 8}}},
        {"no mip count flag", "DXT5", ImageFormat::DXT5, 12, 12, 1, {{12, 12, 144}}},
    };
    for (const GoodChain& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> data;
        // Each level is seeded with its own index, so a shifted cut shows up as a byte mismatch.
        for (std::size_t m = 0; m < c.levels.size(); ++m) {
            const std::vector<std::uint8_t> level =
                pattern(static_cast<std::size_t>(c.levels[m][2]), static_cast<int>(m));
            data.insert(data.end(), level.begin(), level.end());
        }
        ImageData image;
        std::string error;
        ASSERT_TRUE(
            readExact(ddsFile(dxtHeader(c.fourCC, c.width, c.height, c.mips), data), image, error))
            << error;
        EXPECT_EQ(image.kind, ImageKind::Texture2D);
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.faceCount, 1);
        // ASSERT, not EXPECT, because the loop below calls image.level for every expected mip.
        ASSERT_EQ(image.mipCount, c.mips);
        for (int m = 0; m < c.mips; ++m) {
            SCOPED_TRACE(m);
            // Face 0 is the only face of a plain 2D texture.
            const ImageLevel& level = image.level(0, m);
            EXPECT_EQ(level.width, c.levels[static_cast<std::size_t>(m)][0]);
            EXPECT_EQ(level.height, c.levels[static_cast<std::size_t>(m)][1]);
            EXPECT_EQ(
                level.bytes,
                pattern(static_cast<std::size_t>(c.levels[static_cast<std::size_t>(m)][2]), m));
        }
    }
}

// pixels are the raw stored values. rgba holds the RGBA bytes expected for each of the three
// pixels.
struct MaskedFormat {
    const char* name;
    std::uint32_t bitCount;
    std::uint32_t pixelFlags;
    std::array<std::uint32_t, 4> masks;
    std::array<std::uint32_t, 3> pixels;  // stored little-endian in bitCount / 8 bytes
    std::array<std::array<int, 4>, 3> rgba;
};

// Each masked field must be scaled up to 0..255, not just shifted. In R5G6B5 0x8410, red is 16 of
// 31, which becomes 132, and green is 32 of 63, which becomes 130. In A4R4G4B4, alpha 8 becomes
// 136. Without kAlphaPixelsFlag, alpha is 255 whatever the top byte holds.
TEST(DDSReaderTest, MaskedPixelsBecomeRGBA) {
    const MaskedFormat cases[] = {
        {"A8R8G8B8",
         32,
         kRGBFlag | kAlphaPixelsFlag,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         {0x40302010, 0xFF0000FF, 0x00FFFFFF},
         {{{0x30, 0x20, 0x10, 0x40}, {0, 0, 255, 255}, {255, 255, 255, 0}}}},
        {"X8R8G8B8 ignores the padding byte",
         32,
         kRGBFlag,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         {0x40302010, 0x00000000, 0x12345678},
         {{{0x30, 0x20, 0x10, 255}, {0, 0, 0, 255}, {0x34, 0x56, 0x78, 255}}}},
        {"A8B8G8R8",
         32,
         kRGBFlag | kAlphaPixelsFlag,
         {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
         {0x40302010, 0x80FF0000, 0x000000FF},
         {{{0x10, 0x20, 0x30, 0x40}, {0, 0, 255, 128}, {255, 0, 0, 0}}}},
        {"R8G8B8",
         24,
         kRGBFlag,
         {0xFF0000, 0xFF00, 0xFF, 0},
         {0x302010, 0xFF0000, 0x0000FF},
         {{{0x30, 0x20, 0x10, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}}}},
        {"R5G6B5",
         16,
         kRGBFlag,
         {0xF800, 0x07E0, 0x001F, 0},
         {0xF81F, 0x07E0, 0x8410},
         {{{255, 0, 255, 255}, {0, 255, 0, 255}, {132, 130, 132, 255}}}},
        {"A1R5G5B5",
         16,
         kRGBFlag | kAlphaPixelsFlag,
         {0x7C00, 0x03E0, 0x001F, 0x8000},
         {0xFC00, 0x001F, 0x83E0},
         {{{255, 0, 0, 255}, {0, 0, 255, 0}, {0, 255, 0, 255}}}},
        {"A4R4G4B4",
         16,
         kRGBFlag | kAlphaPixelsFlag,
         {0x0F00, 0x00F0, 0x000F, 0xF000},
         {0xF0F0, 0x8F00, 0x000F},
         {{{0, 255, 0, 255}, {255, 0, 0, 136}, {0, 0, 255, 0}}}},
    };
    for (const MaskedFormat& c : cases) {
        SCOPED_TRACE(c.name);
        // A single 3x1 level, so the output must be 3 pixels of 4 bytes each.
        DdsHeader h = bgraHeader(3, 1, 1);
        h.pixelFormat.flags = c.pixelFlags;
        h.pixelFormat.bitCount = c.bitCount;
        std::copy(c.masks.begin(), c.masks.end(), h.pixelFormat.masks);
        std::vector<std::uint8_t> data;
        for (std::uint32_t pixel : c.pixels) {
            // Writes bitCount/8 bytes per pixel, low byte first. A 24-bit value such as 0x302010
            // is stored as 10 20 30.
            for (std::uint32_t b = 0; b < c.bitCount / 8; ++b) {
                data.push_back(static_cast<std::uint8_t>(pixel >> (8 * b)));
            }
        }
        ImageData image;
        std::string error;
        ASSERT_TRUE(readExact(ddsFile(h, data), image, error)) << error;
        // Every masked layout is expected to come out as RGBA8.
        EXPECT_EQ(image.format, ImageFormat::RGBA8);
        const std::vector<std::uint8_t>& bytes = image.level(0, 0).bytes;
        ASSERT_EQ(bytes.size(), 12u);
        for (std::size_t p = 0; p < 3; ++p) {
            for (std::size_t ch = 0; ch < 4; ++ch) {
                EXPECT_EQ(bytes[p * 4 + ch], c.rgba[p][ch]) << "pixel " << p << " channel " << ch;
            }
        }
    }
}

// Each pixel of each level and face is BGRA (level, row, column, face) so a
// misplaced row, level or face shows.
std::vector<std::uint8_t> labelledBgra(int faces, int width, int height, int mips) {
    std::vector<std::uint8_t> data;
    for (int f = 0; f < faces; ++f) {
        for (int m = 0; m < mips; ++m) {
            // Level sides halve with floor and never drop below 1. With 6x3 and three mips this
            // gives 6x3, 3x1, 1x1.
            for (int y = 0; y < std::max(1, height >> m); ++y) {
                for (int x = 0; x < std::max(1, width >> m); ++x) {
                    // These bytes are in B, G, R, A order. After conversion the pixel should read
                    // R = x, G = y, B = level, A = face. The values stay within a byte only while
                    // the images are small.
                    data.insert(data.end(),
                                {static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(y),
                                 static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(f)});
                }
            }
        }
    }
    return data;
}

void expectLabelled(const ImageData& image, int face, int mip) {
    const ImageLevel& level = image.level(face, mip);
    // Guards the indexing below: each level must be exactly width * height * 4 bytes.
    ASSERT_EQ(level.bytes.size(), static_cast<std::size_t>(level.width * level.height * 4));
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            const std::uint8_t* p =
                &level.bytes[static_cast<std::size_t>((y * level.width + x) * 4)];
            // Checks the labels written by labelledBgra after the BGRA-to-RGBA swap.
            EXPECT_EQ(p[0], x);
            EXPECT_EQ(p[1], y);
            EXPECT_EQ(p[2], mip);
            EXPECT_EQ(p[3], face);
        }
    }
}

// Row y of each level must hold the pixels labelled y, so rows are not flipped or shifted between
// levels.
TEST(DDSReaderTest, UncompressedMipsKeepTheirRowsTopDown) {
    ImageData image;
    std::string error;
    ASSERT_TRUE(readExact(ddsFile(bgraHeader(6, 3, 3), labelledBgra(1, 6, 3, 3)), image, error))
        << error;
    ASSERT_EQ(image.mipCount, 3);
    const int sides[3][2] = {{6, 3}, {3, 1}, {1, 1}};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(image.level(0, m).width, sides[m][0]);
        EXPECT_EQ(image.level(0, m).height, sides[m][1]);
        expectLabelled(image, 0, m);
    }
}

// The data is laid out face by face, each with its full chain. level(f, m) must return face f's
// mip m in that same order.
TEST(DDSReaderTest, CubeFacesComeInFileOrderWithTheirMips) {
    DdsHeader h = bgraHeader(4, 4, 3);
    h.caps2 = kCubeAllFaces;
    ImageData image;
    std::string error;
    // Each face carries its own index in the alpha byte, so a swapped face fails expectLabelled.
    ASSERT_TRUE(readExact(ddsFile(h, labelledBgra(6, 4, 4, 3)), image, error)) << error;
    EXPECT_EQ(image.kind, ImageKind::Cube);
    ASSERT_EQ(image.faceCount, 6);
    ASSERT_EQ(image.mipCount, 3);
    for (int f = 0; f < 6; ++f) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(testing::Message() << "face " << f << " mip " << m);
            EXPECT_EQ(image.level(f, m).width, 4 >> m);
            expectLabelled(image, f, m);
        }
    }
}

// The cube file is 6 faces times (64 + 16 + 16 + 16) bytes, the DXT5 chain of an 8x8 image. Every
// shorter prefix, including an empty one, must fail.
TEST(DDSReaderTest, EveryTruncationOfAGoodFileIsRejected) {
    DdsHeader cube = dxtHeader("DXT5", 8, 8, 4);
    cube.caps2 = kCubeAllFaces;
    const std::vector<std::uint8_t> files[] = {
        goodDxt1(),
        ddsFile(cube, pattern(6 * (64 + 16 + 16 + 16), 2)),
        ddsFile(bgraHeader(5, 3, 3), labelledBgra(1, 5, 3, 3)),
    };
    for (const std::vector<std::uint8_t>& file : files) {
        ImageData image;
        std::string error;
        // The full file must read first, so that failures below come only from the cuts.
        ASSERT_TRUE(readExact(file, image, error)) << error;
        for (std::size_t size = 0; size < file.size(); ++size) {
            // readExact's exact-size buffer means any read past a cut also shows up under
            // AddressSanitizer. The loop breaks after the first wrongly accepted size to keep the
            // report short.
            if (readExact(file, size, image, error)) {
                ADD_FAILURE() << "a file cut to " << size << " of " << file.size()
                              << " bytes was read";
                break;
            }
        }
    }
}

// ---- Software decoding of DXT blocks ----

std::array<std::uint8_t, 8> colourHalf(std::uint16_t e0, std::uint16_t e1, std::uint32_t indices) {
    // Builds a DXT colour half: two little-endian 5:6:5 endpoints, then 32 bits of 2-bit indices
    // with pixel 0 in the lowest bits.
    return {static_cast<std::uint8_t>(e0),
            static_cast<std::uint8_t>(e0 >> 8),
            static_cast<std::uint8_t>(e1),
            static_cast<std::uint8_t>(e1 >> 8),
            static_cast<std::uint8_t>(indices),
            static_cast<std::uint8_t>(indices >> 8),
            static_cast<std::uint8_t>(indices >> 16),
            static_cast<std::uint8_t>(indices >> 24)};
}

// A decode failure is recorded without stopping the test, and whatever the output vector holds is
// returned.
std::vector<std::uint8_t> decodeBlock(ImageFormat format, const std::vector<std::uint8_t>& block,
                                      int width = 4, int height = 4) {
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(decodeDXTToRGBA(format, width, height, block.data(), block.size(), rgba));
    return rgba;
}

// index counts pixels in row-major order. Each pixel is 4 RGBA bytes.
std::array<int, 4> pixelAt(const std::vector<std::uint8_t>& rgba, int index) {
    const std::size_t at = static_cast<std::size_t>(index) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

struct HandBlock {
    const char* mode;
    ImageFormat format;
    std::vector<std::uint8_t> block;
    std::vector<std::pair<int, std::array<int, 4>>> pixels;  // pixel index, RGBA
};

// The alpha half comes first, as in DXT3 and DXT5 blocks. DXT1 cases pass an empty alpha half.
std::vector<std::uint8_t> join(std::vector<std::uint8_t> alpha,
                               std::array<std::uint8_t, 8> colour) {
    alpha.insert(alpha.end(), colour.begin(), colour.end());
    return alpha;
}

// red (0xF800) is larger than blue (0x001F) as a 16-bit value, which selects four colours. Index 2
// is then (2*255 + 0)/3 = 170 red and 85 blue. Putting blue first in DXT1 selects the midpoint 127
// and transparent black. DXT3 keeps four colours in either order. DXT5 alpha with 200 before 60
// uses eight levels: index 2 is (6*200 + 60)/7 = 180 and index 7 is 80. With 60 before 200 it uses
// six levels plus 0 and 255: index 2 is 88 and index 5 is 172.
TEST(DDSReaderTest, EachBlockModeDecodesToItsPalette) {
    const std::uint16_t red = 0xF800;
    const std::uint16_t blue = 0x001F;
    // Indices 0, 1, 2, 3 for pixels 0..3, then 0 for the rest.
    const std::uint32_t firstFour = 0 | 1 << 2 | 2 << 4 | 3 << 6;
    // Every nibble is 15, which gives alpha 255 for all pixels in the DXT3 colour case.
    const std::vector<std::uint8_t> opaqueAlpha(8, 0xFF);
    const HandBlock cases[] = {
        {"DXT1 four colours when the first endpoint is larger",
         ImageFormat::DXT1,
         join({}, colourHalf(red, blue, firstFour)),
         {{0, {255, 0, 0, 255}},
          {1, {0, 0, 255, 255}},
          {2, {170, 0, 85, 255}},
          {3, {85, 0, 170, 255}},
          {15, {255, 0, 0, 255}}}},
        {"DXT1 three colours and transparent black otherwise",
         ImageFormat::DXT1,
         join({}, colourHalf(blue, red, firstFour)),
         {{0, {0, 0, 255, 255}},
          {1, {255, 0, 0, 255}},
          {2, {127, 0, 127, 255}},
          {3, {0, 0, 0, 0}}}},
        {"DXT3 always has four colours",
         ImageFormat::DXT3,
         join(opaqueAlpha, colourHalf(blue, red, firstFour)),
         {{2, {85, 0, 170, 255}}, {3, {170, 0, 85, 255}}}},
        {"DXT3 alpha nibbles, low nibble first",
         ImageFormat::DXT3,
         join({0xF1, 0x80, 0, 0, 0, 0, 0, 0x3F}, colourHalf(red, blue, 0)),
         {{0, {255, 0, 0, 17}},
          {1, {255, 0, 0, 255}},
          {2, {255, 0, 0, 0}},
          {3, {255, 0, 0, 136}},
          {14, {255, 0, 0, 255}},
          {15, {255, 0, 0, 51}}}},
        {"DXT5 eight alpha levels",
         ImageFormat::DXT5,
         // pixels 0..3 take alpha indices 0, 1, 2, 7
         join({200, 60, 0 | 1 << 3 | 2 << 6, 7 << 1, 0, 0, 0, 0}, colourHalf(red, blue, 0)),
         {{0, {255, 0, 0, 200}},
          {1, {255, 0, 0, 60}},
          {2, {255, 0, 0, 180}},
          {3, {255, 0, 0, 80}}}},
        {"DXT5 six alpha levels with 0 and 255",
         ImageFormat::DXT5,
         // pixels 0..3 take alpha indices 2, 5, 6, 7
         join({60, 200, 2 | 5 << 3 | (6 & 3) << 6, (6 >> 2) | 7 << 1, 0, 0, 0, 0},
              colourHalf(red, blue, 0)),
         {{0, {255, 0, 0, 88}},
          {1, {255, 0, 0, 172}},
          {2, {255, 0, 0, 0}},
          {3, {255, 0, 0, 255}},
          {4, {255, 0, 0, 60}}}},
        {"DXT5 last alpha index in the top bits",
         ImageFormat::DXT5,
         join({200, 60, 0, 0, 0, 0, 0, 0xE0}, colourHalf(red, blue, 0)),
         {{14, {255, 0, 0, 200}}, {15, {255, 0, 0, 80}}}},
    };
    for (const HandBlock& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::vector<std::uint8_t> rgba = decodeBlock(c.format, c.block);
        // 16 pixels times 4 bytes.
        ASSERT_EQ(rgba.size(), 64u);
        for (const auto& [index, expected] : c.pixels) {
            EXPECT_EQ(pixelAt(rgba, index), expected) << "pixel " << index;
        }
    }
}

// STB_DXT_HIGHQUAL is used, and stb encodes alpha only when the format is DXT5. For DXT3, stb's
// 8-byte colour block is placed after hand-packed nibbles. Each nibble is alpha/17, truncated,
// stored two pixels to a byte with even pixels in the low nibble.
std::vector<std::uint8_t> compressBlock(ImageFormat format, const std::uint8_t rgba[64]) {
    std::uint8_t packed[16];
    stb_compress_dxt_block(packed, rgba, format == ImageFormat::DXT5 ? 1 : 0, STB_DXT_HIGHQUAL);
    if (format == ImageFormat::DXT3) {
        // stb has no DXT3 encoder: explicit alpha in front of its colour block.
        std::vector<std::uint8_t> block(8, 0);
        for (int i = 0; i < 16; ++i) {
            block[static_cast<std::size_t>(i / 2)] |=
                static_cast<std::uint8_t>((rgba[i * 4 + 3] / 17) << (4 * (i % 2)));
        }
        block.insert(block.end(), packed, packed + 8);
        return block;
    }
    // DXT1 keeps only stb's 8-byte colour block; DXT5 keeps the whole 16 bytes.
    return std::vector<std::uint8_t>(packed, packed + (format == ImageFormat::DXT1 ? 8 : 16));
}

// 132, 130, 132 is the exact expansion of 5:6:5 values 16, 32, 16. Alphas 0, 17, 68, 136 and 255
// are multiples of 17, which 4-bit DXT3 nibbles hold exactly. DXT1 blocks carry no alpha, so
// opaque output is expected.
TEST(DDSReaderTest, SolidBlocksSurviveTheEncoderExactly) {
    // Colours that 5:6:5 holds exactly; alphas that 4 bits hold exactly.
    const std::array<int, 4> colours[] = {
        {255, 0, 0, 255}, {0, 255, 0, 0},      {0, 0, 255, 136},  {255, 255, 255, 17},
        {0, 0, 0, 255},   {132, 130, 132, 68}, {16, 32, 66, 255},
    };
    for (ImageFormat format : {ImageFormat::DXT1, ImageFormat::DXT3, ImageFormat::DXT5}) {
        for (const std::array<int, 4>& colour : colours) {
            SCOPED_TRACE(testing::Message()
                         << "format " << static_cast<int>(format) << " colour " << colour[0] << ","
                         << colour[1] << "," << colour[2] << "," << colour[3]);
            std::uint8_t source[64];
            for (int i = 0; i < 64; ++i) {
                source[i] = static_cast<std::uint8_t>(colour[static_cast<std::size_t>(i % 4)]);
            }
            const std::vector<std::uint8_t> rgba =
                decodeBlock(format, compressBlock(format, source));
            std::array<int, 4> expected = colour;
            if (format == ImageFormat::DXT1) {
                expected[3] = 255;
            }
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(pixelAt(rgba, i), expected) << "pixel " << i;
            }
        }
    }
}

TEST(DDSReaderTest, GradientSurvivesTheEncoderRoughly) {
    const int side = 8;
    std::vector<std::uint8_t> image(side * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &image[static_cast<std::size_t>((y * side + x) * 4)];
            // Colours on one line through RGB space, as DXT endpoints can
            // hold them; alpha varies on its own.
            const int t = (x + y) * 255 / (2 * side - 2);
            p[0] = static_cast<std::uint8_t>(t);
            p[1] = static_cast<std::uint8_t>(64 + t / 2);
            p[2] = static_cast<std::uint8_t>(255 - t);
            p[3] = static_cast<std::uint8_t>(y * 32 + x * 4);
        }
    }
    for (ImageFormat format : {ImageFormat::DXT1, ImageFormat::DXT3, ImageFormat::DXT5}) {
        SCOPED_TRACE(static_cast<int>(format));
        std::vector<std::uint8_t> blocks;
        // Blocks are appended left to right, then top to bottom. That is the order the decoder
        // reads an 8x8 level's four blocks.
        for (int by = 0; by < side / 4; ++by) {
            for (int bx = 0; bx < side / 4; ++bx) {
                std::uint8_t source[64];
                for (int y = 0; y < 4; ++y) {
                    // Each 16-byte copy is one 4-pixel row of the block.
                    std::memcpy(
                        source + y * 16,
                        &image[static_cast<std::size_t>(((by * 4 + y) * side + bx * 4) * 4)], 16);
                }
                const std::vector<std::uint8_t> block = compressBlock(format, source);
                blocks.insert(blocks.end(), block.begin(), block.end());
            }
        }
        const std::vector<std::uint8_t> rgba = decodeBlock(format, blocks, side, side);
        ASSERT_EQ(rgba.size(), image.size());
        int worst = 0;
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            const bool alpha = i % 4 == 3;
            // Under DXT1, alpha is compared with 255, since its blocks hold no alpha.
            const int expected = alpha && format == ImageFormat::DXT1 ? 255 : image[i];
            worst = std::max(worst, std::abs(rgba[i] - expected));
        }
        // Allows up to 24 steps of error per channel.
        EXPECT_LE(worst, 24);
    }
}

// A width of 5 needs two blocks across and a height of 3 needs one down. Output must be clipped to
// 5x3 = 60 bytes, with pixel 3 the last red column and pixel 4 the first green column.
TEST(DDSReaderTest, PartialEdgeBlocksAreClippedToTheImage) {
    // 5x3: two blocks across, one down; left red, right green.
    std::vector<std::uint8_t> blocks = join({}, colourHalf(0xF800, 0xF800, 0));
    const std::array<std::uint8_t, 8> green = colourHalf(0x07E0, 0x07E0, 0);
    blocks.insert(blocks.end(), green.begin(), green.end());
    const std::vector<std::uint8_t> rgba = decodeBlock(ImageFormat::DXT1, blocks, 5, 3);
    ASSERT_EQ(rgba.size(), 5u * 3u * 4u);
    EXPECT_EQ(pixelAt(rgba, 3), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, 4), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, 2 * 5 + 4), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, 2 * 5 + 0), (std::array<int, 4>{255, 0, 0, 255}));

    // A level decoded over its own storage, as a contact sheet does.
    std::vector<std::uint8_t> inPlace = blocks;
    // The input and output are the same vector here, and the 60-byte result is larger than the
    // 16-byte input. The result must still match the separate-buffer decode above.
    ASSERT_TRUE(decodeDXTToRGBA(ImageFormat::DXT1, 5, 3, inPlace.data(), inPlace.size(), inPlace));
    EXPECT_EQ(inPlace, rgba);

    std::vector<std::uint8_t> out;
    // One byte short of the two blocks must be refused.
    EXPECT_FALSE(decodeDXTToRGBA(ImageFormat::DXT1, 5, 3, blocks.data(), blocks.size() - 1, out));
    // A format that is not DXT must be refused even when the sizes fit.
    EXPECT_FALSE(decodeDXTToRGBA(ImageFormat::RGBA8, 4, 4, blocks.data(), blocks.size(), out));
}

}  // namespace
