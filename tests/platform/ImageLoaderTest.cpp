/*
 * Checks loadImageFile end to end by writing image bytes into a TempDir, loading them into an
 * ImageData and comparing the result or the error text. The stb writers build PNG, TGA, BMP and
 * JPEG inputs from the shared kPixels table or from flat grey, while hand-built headers give a
 * top-first TGA, a small DDS and TGA files whose headers claim sizes. A load that works must yield
 * one RGBA8 2D level. A load that fails must leave an empty image and a single error line that
 * opens with the path. Two tests also read the fuzz crash file and the shipped textures under
 * DROVANTA_SOURCE_DIR.
 */
#include "platform/ImageLoader.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// 3x2 pixels, all different, alpha below 255 where the format keeps it.
const std::uint8_t kPixels[2][3][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 64}},
    {{10, 20, 30, 255}, {200, 100, 50, 0}, {1, 2, 3, 255}},
};

// Flattens kPixels row by row, top row first, keeping the first components bytes of each pixel: 3
// gives 18 bytes of RGB and 4 gives 24 bytes of RGBA. The same order feeds the stb writers and is
// the top-down layout the loader must return.
std::vector<std::uint8_t> pixelsWith(int components) {
    std::vector<std::uint8_t> bytes;
    for (const auto& row : kPixels) {
        for (const auto& pixel : row) {
            bytes.insert(bytes.end(), pixel, pixel + components);
        }
    }
    return bytes;
}

// An uncompressed 32-bit TGA whose first stored row is the top one, as the
// origin bit allows; stb writes the bottom row first.
std::string topFirstTga() {
    // The 18-byte header starts zeroed and only the set bytes differ; offsets 12 and 14 hold the
    // little-endian width 3 and height 2 of kPixels.
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = 3;
    file[14] = 2;
    file[16] = 32;
    file[17] = 0x28;
    for (const auto& row : kPixels) {
        for (const auto& p : row) {
            // TGA stores true-colour pixels as blue, green, red, alpha, so each kPixels entry is
            // written with its first and third bytes swapped; the test expects the loader to swap
            // them back.
            file.append({static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]),
                         static_cast<char>(p[3])});
        }
    }
    return file;
}

bool writeTga(const std::string& path, int rle) {
    // stbi_write_tga_with_rle is a global of stb, so the old value is saved and restored around
    // the write; otherwise one file's choice would carry over to every later TGA write in the run.
    const int previous = stbi_write_tga_with_rle;
    stbi_write_tga_with_rle = rle;
    const bool ok = stbi_write_tga(path.c_str(), 3, 2, 4, pixelsWith(4).data()) != 0;
    stbi_write_tga_with_rle = previous;
    return ok;
}

// One stb-written test file: its name in the TempDir, how many components the format keeps, and a
// plain function pointer that writes it to a path and reports success.
struct StbFile {
    const char* name;
    int components;  // what the file keeps; missing alpha reads as 255
    bool (*write)(const std::string& path);
};

const StbFile kStbFiles[] = {
    {"image.png", 4,
     [](const std::string& p) {
         return stbi_write_png(p.c_str(), 3, 2, 4, pixelsWith(4).data(), 3 * 4) != 0;
     }},
    {"rgb.png", 3,
     [](const std::string& p) {
         return stbi_write_png(p.c_str(), 3, 2, 3, pixelsWith(3).data(), 3 * 3) != 0;
     }},
    {"image.tga", 4, [](const std::string& p) { return writeTga(p, 0); }},
    {"rgb.tga", 3,
     [](const std::string& p) {
         return stbi_write_tga(p.c_str(), 3, 2, 3, pixelsWith(3).data()) != 0;
     }},
    {"rle.tga", 4, [](const std::string& p) { return writeTga(p, 1); }},
    {"top_first.tga", 4,
     [](const std::string& p) {
         // The stream is not checked here; a failed write shows up as a failed load in the test.
         std::ofstream(p, std::ios::binary) << topFirstTga();
         return true;
     }},
    {"image.bmp", 3,
     [](const std::string& p) {
         return stbi_write_bmp(p.c_str(), 3, 2, 3, pixelsWith(3).data()) != 0;
     }},
};

TEST(ImageLoaderTest, StbFormatsLoadAsOneTopDownRGBALevel) {
    TempDir dir;
    for (const StbFile& c : kStbFiles) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        // ASSERT returns from the whole test, so once one format cannot be written or loaded the
        // later ones are not tried; SCOPED_TRACE names the one that stopped it.
        ASSERT_TRUE(c.write(path));
        ImageData image;
        std::string error;
        ASSERT_TRUE(loadImageFile(path, image, error)) << error;
        EXPECT_EQ(image.kind, ImageKind::Texture2D);
        EXPECT_EQ(image.format, ImageFormat::RGBA8);
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.mipCount, 1);
        EXPECT_EQ(image.faceCount, 1);
        ASSERT_EQ(image.levels.size(), 1u);
        std::vector<std::uint8_t> expected = pixelsWith(4);
        // For formats without alpha every fourth byte is expected to read 255; for the 3x2 image
        // that is bytes 3, 7, ... 23, replacing the 128, 64 and 0 alphas the file never held.
        if (c.components == 3) {
            for (std::size_t i = 3; i < expected.size(); i += 4) {
                expected[i] = 255;
            }
        }
        EXPECT_EQ(image.level(0, 0).bytes, expected);
    }
}

std::string smallDds() {
    // 2x2 A8R8G8B8 with one level; the header's 31 fields follow the magic.
    std::uint32_t header[31] = {124, 0x1 | 0x2 | 0x4 | 0x1000, 2, 2};
    header[18] = 32;    // pixel format size
    header[19] = 0x41;  // RGB with alpha
    header[21] = 32;
    header[22] = 0x00FF0000;
    header[23] = 0x0000FF00;
    header[24] = 0x000000FF;
    header[25] = 0xFF000000;
    header[26] = 0x1000;
    std::string file = "DDS ";
    // The header is appended as raw memory, so its 32-bit fields land in the host's byte order,
    // which must be little-endian to match DDS.
    file.append(reinterpret_cast<const char*>(header), sizeof header);
    // Sixteen pixel bytes 1 to 16 follow: the four 4-byte pixels of the 2x2 level, the first
    // stored as 1, 2, 3, 4.
    for (char i = 1; i <= 16; ++i) {
        file.push_back(i);
    }
    return file;
}

TEST(ImageLoaderTest, DdsBytesGoToTheDdsReaderWhateverTheName) {
    TempDir dir;
    // The last name carries a TGA extension over DDS bytes, so the reader has to be chosen from
    // the file's magic and not from its name; the upper-case name covers extension case.
    for (const char* name : {"a.dds", "UPPER.DDS", "named_wrongly.tga"}) {
        SCOPED_TRACE(name);
        ImageData image;
        std::string error;
        ASSERT_TRUE(loadImageFile(dir.write(name, smallDds()), image, error)) << error;
        ASSERT_EQ(image.levels.size(), 1u);
        // B, G, R, A on disk; R, G, B, A in memory.
        EXPECT_EQ(image.level(0, 0).bytes[0], 3);
        EXPECT_EQ(image.level(0, 0).bytes[2], 1);
        EXPECT_EQ(image.level(0, 0).bytes[15], 16);
    }
}

// Encodes a PNG of the given size, every byte 200, into memory through stb's callback writer; the
// lambda may be called several times, and each call appends its chunk to the string passed as
// context.
std::string pngOf(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 200);
    std::string bytes;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &bytes, width, height, 4, pixels.data(), width * 4);
    return bytes;
}

// One malformed or absent input and the text its error must contain; fault only labels the case in
// failure output.
struct BadImage {
    const char* fault;
    const char* name;
    std::string (*contents)();  // nullptr: the file does not exist
    const char* mentions;
};

const BadImage kBadImages[] = {
    {"missing file", "missing.png", nullptr, "cannot open"},
    {"empty file", "empty.tga", [] { return std::string(); }, "empty file"},
    {"not an image", "text.png", [] { return std::string("just some text, no pixels"); },
     "not a readable image"},
    {"png cut in half", "half.png",
     [] {
         // Half of a 64x64 PNG keeps a valid signature and header but loses image data, which must
         // be reported as truncated and not as an unreadable file.
         const std::string png = pngOf(64, 64);
         return png.substr(0, png.size() / 2);
     },
     "truncated data"},
    {"png wider than the limit", "wide.png", [] { return pngOf(4097, 1); },
     "exceeds the 4096x4096 limit"},
    {"png taller than the limit", "tall.png", [] { return pngOf(1, 4097); },
     "exceeds the 4096x4096 limit"},
    {"png under a dds name", "fake.dds", [] { return pngOf(2, 2); }, "bad magic"},
    // 20 bytes of run-length TGA claiming 4096 x 4096 pixels: decoding it
    // would cost 64 MB and seconds for nothing.
    {"tiny file claiming a huge image", "huge.tga",
     [] {
         // Type 10 marks run-length true colour. Bytes 13 and 15 are the high bytes of width and
         // height, so 0x10 gives 4096 each, exactly at the limit. The size check alone therefore
         // passes, and the refusal has to come from weighing the claimed pixels against the
         // 20-byte file.
         std::string file(18, '\0');
         file[2] = 10;
         file[13] = 0x10;  // width 4096
         file[15] = 0x10;  // height 4096
         file[16] = 24;
         return file + std::string("\xff\x01", 2);
     },
     "more than a file of 20 bytes can hold"},
    {"dds cut short", "short.dds", [] { return smallDds().substr(0, 140); }, "truncated data"},
};

// A run-length TGA of the largest accepted size, in runs of 128 grey pixels:
// 4 bytes of file per 128 pixels.
std::string largestRunLengthTga() {
    std::string file(18, '\0');
    file[2] = 10;
    // The dimension's high byte goes to offsets 13 and 15 and the low bytes stay zero, which
    // encodes it exactly only while kMaxImageDimension is a multiple of 256, as 4096 is.
    file[13] = static_cast<char>(kMaxImageDimension >> 8);
    file[15] = static_cast<char>(kMaxImageDimension >> 8);
    file[16] = 24;
    // At 4096 a side that is 16,777,216 pixels in 131,072 runs, so about 512 KB of file decodes to
    // 64 MB of RGBA.
    const std::size_t runs = std::size_t(kMaxImageDimension) * kMaxImageDimension / 128;
    for (std::size_t i = 0; i < runs; ++i) {
        file.append("\xff\x80\x80\x80", 4);
    }
    return file;
}

// The limit refuses, from the header alone, what no texture of the game
// comes near: the fuzzer's 2,378-byte run-length TGA claiming 6264 x 6168
// pixels cost 154 MB and 9 s under the sanitizers to decode. Files at the
// limit, and every shipped texture, still load.
TEST(ImageLoaderTest, ImagesPastTheSizeLimitAreRefusedBeforeDecoding) {
    // image and error are reused for every load in this test, so each successful load must
    // overwrite width, height and levels left by the one before.
    ImageData image;
    std::string error;
    const std::string fuzzed =
        std::string(DROVANTA_SOURCE_DIR) + "/tests/fuzz/crashes/fuzz_images/tga-rle-6264x6168.tga";
    EXPECT_FALSE(loadImageFile(fuzzed, image, error));
    // The whole message is compared, so the path prefix, the claimed size and the limit must
    // appear in exactly this form; levels stay empty because nothing is decoded.
    EXPECT_EQ(error, fuzzed + ": size 6264x6168 exceeds the 4096x4096 limit");
    EXPECT_TRUE(image.levels.empty());

    TempDir dir;
    struct AtLimit {
        const char* name;
        std::string (*contents)();
        int width, height;
    } const kAtLimit[] = {
        {"largest.tga", largestRunLengthTga, kMaxImageDimension, kMaxImageDimension},
        {"widest.png", [] { return pngOf(kMaxImageDimension, 1); }, kMaxImageDimension, 1},
    };
    for (const AtLimit& c : kAtLimit) {
        SCOPED_TRACE(c.name);
        // Each case sits exactly at kMaxImageDimension on at least one side, so the limit has to
        // be inclusive for these to load.
        ASSERT_TRUE(loadImageFile(dir.write(c.name, c.contents()), image, error)) << error;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        ASSERT_EQ(image.levels.size(), 1u);
        // A loaded level holds four bytes a pixel: 4096 * 4096 * 4 for the TGA and 4096 * 1 * 4
        // for the PNG.
        EXPECT_EQ(image.levels[0].bytes.size(), std::size_t(c.width) * c.height * 4);
    }

    // The game's largest texture loads, and stays well under the limit.
    int largestSide = 0;
    std::string largest;
    const std::filesystem::path textures = std::string(DROVANTA_SOURCE_DIR) + "/data/textures";
    // Every .dds and .tga under data/textures must load; the extension test is case-sensitive, so
    // upper-case extensions are skipped.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(textures)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".dds" && extension != ".tga")) {
            continue;
        }
        ASSERT_TRUE(loadImageFile(entry.path().string(), image, error)) << error;
        if (std::max(image.width, image.height) > largestSide) {
            largestSide = std::max(image.width, image.height);
            largest = entry.path().string();
        }
    }
    SCOPED_TRACE(largest);
    EXPECT_GE(largestSide, 512);
    // Doubling the largest side and staying within the limit keeps the biggest shipped texture at
    // most 2048 a side; the 512 floor shows the walk really found textures.
    EXPECT_LE(largestSide * 2, kMaxImageDimension);
}

TEST(ImageLoaderTest, UnreadableFileFailsWithItsPathAndReason) {
    TempDir dir;
    for (const BadImage& c : kBadImages) {
        SCOPED_TRACE(c.fault);
        // A null contents builds the path without writing anything, which gives the missing-file
        // case.
        const std::string path = c.contents ? dir.write(c.name, c.contents()) : dir.file(c.name);
        ImageData image;
        // width is preset to 7 so the check below proves a failed load resets the image instead of
        // leaving earlier fields behind.
        image.width = 7;
        std::string error;
        EXPECT_FALSE(loadImageFile(path, image, error));
        // rfind with position 0 is a starts-with test: it returns 0 only if the message opens with
        // the path and a colon.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_TRUE(image.levels.empty());
        EXPECT_EQ(image.width, 0);
    }
}

}  // namespace

namespace {

// Reads a whole file as bytes; a file that cannot be opened gives an empty string, since the
// stream iterator range is empty at once.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs write on a file named image in a fresh TempDir and returns its bytes, or an empty string if
// write reports failure.
std::string writtenBy(bool (*write)(const std::string& path)) {
    TempDir dir;
    const std::string path = dir.file("image");
    return write(path) ? fileBytes(path) : std::string();
}

// width * height * components bytes of 0x80, a flat mid grey that the writers can store in any
// format.
std::string grey(int width, int height, int components) {
    return std::string(static_cast<std::size_t>(width * height * components), '\x80');
}

std::string jpegOf(int width, int height) {
    std::string bytes;
    const std::string pixels = grey(width, height, 3);
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &bytes, width, height, 3, pixels.data(), 90);
    return bytes;
}

std::string bmpOf() {
    return writtenBy([](const std::string& p) {
        const std::string pixels = grey(40, 30, 3);
        return stbi_write_bmp(p.c_str(), 40, 30, 3, pixels.data()) != 0;
    });
}

std::string rawTga() {
    return writtenBy([](const std::string& p) {
        const std::string pixels = grey(64, 32, 4);
        const int previous = stbi_write_tga_with_rle;
        stbi_write_tga_with_rle = 0;
        const bool ok = stbi_write_tga(p.c_str(), 64, 32, 4, pixels.data()) != 0;
        stbi_write_tga_with_rle = previous;
        return ok;
    });
}

// Runs of grey broken by single pixels, so the file holds packets of both kinds.
std::string rleTga() {
    return writtenBy([](const std::string& p) {
        std::string pixels = grey(64, 32, 3);
        // Every 21st byte is replaced, and 21 is a multiple of 3, so it is always the first byte
        // of every seventh pixel; for example i = 21 sets pixel 7's first byte to 21. The grey is
        // thus broken into runs with single odd pixels between them.
        for (std::size_t i = 0; i < pixels.size(); i += 21) {
            pixels[i] = static_cast<char>(i % 251);
        }
        const int previous = stbi_write_tga_with_rle;
        stbi_write_tga_with_rle = 1;
        const bool ok = stbi_write_tga(p.c_str(), 64, 32, 3, pixels.data()) != 0;
        stbi_write_tga_with_rle = previous;
        return ok;
    });
}

// A binary PPM: magic, a comment line, width and height, maxval 255, then the raw RGB bytes.
std::string pnmOf(int width, int height) {
    return "P6\n# grey\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
           grey(width, height, 3);
}

// The smallest GIF: one pixel.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01"
                       "\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
                       "D\x01\x00;",
                       43);

}  // namespace

// An image whose data ends before its header's size was taken, stb filling
// in the pixels it did not find: it is refused in one line, as other broken
// images are, whatever its format; the same files whole still load.
TEST(ImageLoaderTest, AnImageCutBeforeItsHeadersSizeIsRefused) {
    // The shipped texture is read raw, and its exact size is asserted so the fixed cut points
    // below, half at 16393 and one byte short at 32785, keep their meaning.
    const std::string shipped = fileBytes(std::string(DROVANTA_SOURCE_DIR) +
                                          "/data/textures/1366/gui/life/gui_life_countermask.tga");
    ASSERT_EQ(shipped.size(), 32786u);
    const struct {
        const char* fault;
        const char* name;
        std::string whole;
        std::size_t cutTo;
    } kFiles[] = {
        {"the shipped TGA cut in half", "countermask.tga", shipped, 16393},
        {"the shipped TGA cut to its header", "countermask.tga", shipped, 18},
        {"the shipped TGA one byte short", "countermask.tga", shipped, 32785},
        {"a raw TGA cut", "raw.tga", rawTga(), 4000},
        {"a run-length TGA cut", "rle.tga", rleTga(), 0},  // 0: half
        {"a run-length TGA cut to its header", "rle.tga", rleTga(), 18},
        {"a BMP cut", "cut.bmp", bmpOf(), 0},
        {"a PNG cut", "cut.png", pngOf(64, 64), 0},
        {"a PNG without its end", "cut.png", pngOf(64, 64), pngOf(64, 64).size() - 12},
        {"a JPG cut", "cut.jpg", jpegOf(64, 64), 0},
        {"a JPG without its end marker", "cut.jpg", jpegOf(64, 64), jpegOf(64, 64).size() - 2},
        {"a GIF without its trailer", "cut.gif", kGif, 42},
        {"a PPM cut", "cut.ppm", pnmOf(20, 10), 0},
    };
    TempDir dir;
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.fault);
        // Every whole file must be longer than the 18-byte TGA header, so even the cut to 18
        // removes data.
        ASSERT_GT(f.whole.size(), 18u);
        ImageData image;
        std::string error;
        // The whole file is loaded first, so a failure of the cut copy can only come from the cut;
        // the cut bytes are then written under the same name.
        ASSERT_TRUE(loadImageFile(dir.write(f.name, f.whole), image, error)) << error;
        // cutTo 0 means half: a file of N bytes is cut to N / 2.
        const std::size_t cut = f.cutTo == 0 ? f.whole.size() / 2 : f.cutTo;
        const std::string path = dir.write(f.name, f.whole.substr(0, cut));
        EXPECT_FALSE(loadImageFile(path, image, error));
        EXPECT_EQ(error.rfind(path + ": truncated data", 0), 0u) << error;
        // The error must be one line, whatever decoder found the damage.
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(image.levels.empty());
    }
}
