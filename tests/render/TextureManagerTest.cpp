#include "base/Log.h"
#include "platform/DDSReader.h"
#include "platform/GLRenderDevice.h"
#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "platform/RecordingRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/Shader.h"
#include "render/SpriteRenderer.h"
#include "render/TextureManager.h"
#include "render/XMLMaterials.h"
#include "tests/TempDir.h"
#include "tests/render/GLFixture.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kCube = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/sky/cielo_dia.dds";

class TextureManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device_.create(DeviceDesc{}));
        textures_.setDevice(&device_);
        textures_.setFolder(dir_.file(""));
        writeTga("a.tga", 4, 2);
        writeTga("b.tga", 2, 2);
        std::filesystem::create_directories(dir_.file("1366"));
        writeTga("1366/hud.tga", 8, 8);
        std::filesystem::copy_file(kCube, dir_.file("sky.dds"));
    }
    void TearDown() override { textures_.releaseAll(); }

    void writeTga(const std::string& name, int w, int h) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4, 200);
        ASSERT_NE(stbi_write_tga(dir_.file(name).c_str(), w, h, 4, pixels.data()), 0);
    }

    TempDir dir_;
    CRecordingRenderDevice device_;
    CTextureManager textures_;
};

TEST_F(TextureManagerTest, SecondRequestReturnsTheCachedTextureWithAFullMipChain) {
    const TTexture* first = textures_.getTexture("a.tga");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textures_.getTexture("a.tga"), first);
    EXPECT_EQ(textures_.requestTexture("a.tga", false), first);
    EXPECT_EQ(textures_.getLoadCount(), 1);
    EXPECT_EQ(device_.count("createTexture"), 1);
    // A one-level file gets 4x2, 2x1 and 1x1.
    EXPECT_EQ(first->width, 4);
    EXPECT_EQ(first->height, 2);
    EXPECT_EQ(first->mipLevels, 3);
    EXPECT_EQ(device_.count("uploadTexture"), 3);
    // Subfolders are part of the key.
    const TTexture* hud = textures_.getTexture("1366/hud.tga");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->width, 8);
}

TEST_F(TextureManagerTest, MissingFileIsCachedAsNullAndLoggedOnce) {
    CLogCapture log;
    EXPECT_EQ(textures_.getTexture("no_such.dds"), nullptr);
    EXPECT_EQ(textures_.getTexture("no_such.dds"), nullptr);
    EXPECT_EQ(textures_.getLoadCount(), 1);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("no_such.dds", LogLevel::Warning));
    EXPECT_EQ(device_.count("createTexture"), 0);
}

TEST_F(TextureManagerTest, UnreadableFileIsCachedAsNullAndLoggedOnce) {
    dir_.write("broken.tga", "not an image at all");
    CLogCapture log;
    EXPECT_EQ(textures_.getTexture("broken.tga"), nullptr);
    EXPECT_EQ(textures_.getTexture("broken.tga"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("broken.tga", LogLevel::Warning));
}

TEST_F(TextureManagerTest, CubeTexturesLoadAllSixFacesAndKeepTheirOwnCache) {
    const TTexture* cube = textures_.getCubeTexture("sky.dds");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->kind, TextureKind::Cube);
    EXPECT_EQ(textures_.getCubeTexture("sky.dds"), cube);
    EXPECT_EQ(device_.count("uploadTexture"), 6 * cube->mipLevels);

    // The same name through the 2D loader is another entry, and a cube file
    // is no 2D texture; a 2D file is no cube.
    CLogCapture log;
    EXPECT_EQ(textures_.getTexture("sky.dds"), nullptr);
    EXPECT_EQ(textures_.getCubeTexture("a.tga"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
}

TEST_F(TextureManagerTest, LevelListPreloadsEachFileOnceAndRefreshesAfterEveryEntry) {
    dir_.write("textures.xml",
               "<materials>\n<tex file='a.tga'/>\n<tex file='a.tga'/>\n<cube file='sky.dds'/>\n"
               "<tex file='gone.tga'/>\n<other file='b.tga'/>\n</materials>\n");
    int refreshes = 0;
    CLogCapture log;
    textures_.loadLevelTextures(dir_.file(""), [&] { ++refreshes; });
    EXPECT_EQ(refreshes, 4);  // three 2D entries and one cube
    EXPECT_EQ(textures_.getLoadCount(), 3);
    EXPECT_NE(textures_.getTexture("a.tga"), nullptr);
    EXPECT_NE(textures_.getCubeTexture("sky.dds"), nullptr);
    EXPECT_EQ(textures_.getLoadCount(), 3);  // all were cached
}

TEST_F(TextureManagerTest, MissingLevelListPreloadsNothing) {
    int refreshes = 0;
    CLogCapture log;
    textures_.loadLevelTextures(dir_.file("no_level/"), [&] { ++refreshes; });
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(textures_.getLoadCount(), 0);
    EXPECT_TRUE(log.contains("textures.xml", LogLevel::Warning));
}

TEST_F(TextureManagerTest, LevelTexturesAreReleasedAndLoadAgainOnTheirNextRequest) {
    const TTexture* cube = textures_.getCubeTexture("sky.dds");
    ASSERT_NE(cube, nullptr);
    // Queued twice: released at the first, no entry at the second.
    const TTexture* menu = textures_.requestTexture("a.tga", true);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(textures_.requestTexture("a.tga", true), menu);
    ASSERT_NE(textures_.getTexture("b.tga"), nullptr);
    textures_.releaseLevelTextures();
    EXPECT_EQ(device_.count("destroyTexture"), 1);
    // A screen that kept the pointer reads a record that names no texture.
    EXPECT_FALSE(menu->handle.valid());

    device_.clearCalls();
    ASSERT_NE(textures_.getTexture("a.tga"), nullptr);
    EXPECT_EQ(device_.count("createTexture"), 1);
    textures_.getTexture("b.tga");
    EXPECT_EQ(textures_.getCubeTexture("sky.dds"), cube);  // cubes are never released this way
    EXPECT_EQ(device_.count("createTexture"), 1);

    textures_.releaseAll();
    EXPECT_EQ(device_.liveResources(), 0u);
}

TEST(TextureManagerFolder, DisplayClassFolderFollowsTheResolutionIndex) {
    const struct {
        int index;
        const char* folder;
    } kRows[] = {{0, "1366/"}, {2, "1366/"}, {3, "1920/"}, {6, "1920/"}};
    CTextureManager textures;
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.index);
        textures.setResolutionFolder(row.index);
        EXPECT_EQ(textures.getResolutionFolder(), row.folder);
    }
}

TEST(XMLMaterialsTest, ListsTexturesAndCubesInDocumentOrder) {
    XMLMaterials list;
    ASSERT_EQ(list.parseText("<m><tex file='x.dds'/><cube file='c.dds'/><tex/>"
                             "<lm file='ignored.dds'/><tex file='y.tga'/></m>"),
              1);
    EXPECT_EQ(list.textures, (std::vector<std::string>{"x.dds", "", "y.tga"}));
    EXPECT_EQ(list.cubeTextures, (std::vector<std::string>{"c.dds"}));
}

TEST(TextureSizeTest, SizeIsAFractionOfTheScreen) {
    TTexture texture;
    texture.width = 256;
    texture.height = 128;
    const TTextureSize size = getTextureSize(&texture, 1024, 768);
    EXPECT_FLOAT_EQ(size.w, 0.25f);
    EXPECT_FLOAT_EQ(size.h, 128.0f / 768.0f);
    EXPECT_EQ(size.width, 256);
    EXPECT_EQ(getTextureSize(nullptr, 1024, 768).width, 0);
}

// A DDS of one DXT1 level whose blocks are all one colour (RGB565).
std::string solidDxt1(int width, int height, std::uint16_t colour) {
    std::uint32_t header[31] = {124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000,
                                static_cast<std::uint32_t>(height),
                                static_cast<std::uint32_t>(width)};
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    header[4] = static_cast<std::uint32_t>(blocks * 8);
    header[18] = 32;
    header[19] = 0x4;         // FourCC
    header[20] = 0x31545844;  // "DXT1"
    header[26] = 0x1000;
    std::string file = "DDS ";
    file.append(reinterpret_cast<const char*>(header), sizeof header);
    for (int b = 0; b < blocks; ++b) {
        const char block[8] = {static_cast<char>(colour & 0xFF),
                               static_cast<char>(colour >> 8),
                               static_cast<char>(colour & 0xFF),
                               static_cast<char>(colour >> 8),
                               0,
                               0,
                               0,
                               0};
        file.append(block, sizeof block);
    }
    return file;
}

TEST_F(TextureManagerTest, ADeviceThatPrefersPlainTexelsGetsCompressedFilesDecodedLevelByLevel) {
    device_.setPrefersDecodedTextures(true);
    dir_.write("even_dxt1.dds", solidDxt1(8, 4, 0xF800));
    struct Row {
        const char* fault;
        const char* file;
        bool cube;
    };
    const Row kRows[] = {
        {"a compressed file reaches the device compressed", "even_dxt1.dds", false},
        {"a compressed cube keeps a face compressed", "sky.dds", true},
        {"a plain file loses its format or its levels", "a.tga", false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        ImageData file;
        std::string error;
        ASSERT_TRUE(loadImageFile(dir_.file(row.file), file, error)) << error;
        device_.clearCalls();
        const TTexture* texture =
            row.cube ? textures_.getCubeTexture(row.file) : textures_.getTexture(row.file);
        // The recording device refuses uploads whose size does not fit the
        // format, so every level of every face went up decoded.
        ASSERT_NE(texture, nullptr);
        TextureDesc desc;
        ASSERT_TRUE(device_.getTextureDesc(texture->handle, desc));
        EXPECT_EQ(desc.format, PixelFormat::RGBA8);
        // The levels the file has, no more: a decoded file is not mipmapped
        // anew, so it samples as it did compressed.
        const int levels = isBlockCompressed(file.format) ? file.mipCount : texture->mipLevels;
        EXPECT_EQ(texture->mipLevels, levels);
        EXPECT_EQ(device_.count("uploadTexture"), levels * (row.cube ? 6 : 1));
    }
}

// The renderer leaves out the reads of a map that reads one colour
// everywhere; a texture called plain that is not would lose its picture.
TEST_F(TextureManagerTest, OnlyATextureOfOneColourOnEveryLevelIsPlain) {
    std::vector<std::uint8_t> odd(16 * 4, 200);
    odd[5 * 4 + 1] = 199;
    ASSERT_NE(stbi_write_tga(dir_.file("odd.tga").c_str(), 4, 4, 4, odd.data()), 0);
    const std::string stock = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/";
    for (const char* name : {"tile_fake_s.dds", "tile_fake_lm.tga", "tile_fake_n.tga",
                             "nivel_0/terreno_tierra_s.dds"}) {
        std::filesystem::copy_file(stock + name, dir_.file(std::filesystem::path(name).filename()));
    }
    dir_.write("dxt1.dds", solidDxt1(8, 8, 0x0000));
    struct Row {
        const char* file;
        bool plain;
        std::uint8_t r, g, b;
    };
    const Row kRows[] = {
        {"a.tga", true, 200, 200, 200},
        {"odd.tga", false, 0, 0, 0},
        // The stand-ins of a material's missing maps.
        {"tile_fake_s.dds", true, 0, 0, 0},
        {"tile_fake_lm.tga", true, 255, 255, 255},
        {"tile_fake_n.tga", true, 128, 128, 255},
        // The ground's earth layer shines one colour.
        {"terreno_tierra_s.dds", true, 40, 38, 34},
        // Compressed levels are not looked into.
        {"dxt1.dds", false, 0, 0, 0},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.file);
        const TTexture* texture = textures_.getTexture(row.file);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->plain, row.plain);
        if (row.plain) {
            EXPECT_EQ(texture->plainRgba[0], row.r);
            EXPECT_EQ(texture->plainRgba[1], row.g);
            EXPECT_EQ(texture->plainRgba[2], row.b);
        }
    }
}

TEST_F(TextureManagerTest, SidesRoundUpToPowersOfTwoAndSizesAreTheStretchedOnes) {
    writeTga("odd.tga", 3, 5);
    writeTga("wide.tga", 300, 1);
    dir_.write("odd_dxt1.dds", solidDxt1(12, 6, 0xF800));
    dir_.write("even_dxt1.dds", solidDxt1(8, 4, 0xF800));
    struct Row {
        const char* fault;
        const char* file;
        int width, height, mipLevels;
        PixelFormat format;
    };
    const Row kRows[] = {
        {"odd sides are kept", "odd.tga", 4, 8, 4, PixelFormat::RGBA8},
        {"a long side is cut instead of rounded up", "wide.tga", 512, 1, 10, PixelFormat::RGBA8},
        {"a compressed file is not stretched", "odd_dxt1.dds", 16, 8, 5, PixelFormat::RGBA8},
        {"a power-of-two file is stretched or decoded", "even_dxt1.dds", 8, 4, 1,
         PixelFormat::DXT1},
        {"a power-of-two file changes size", "a.tga", 4, 2, 3, PixelFormat::RGBA8},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        const TTexture* texture = textures_.getTexture(row.file);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, row.width);
        EXPECT_EQ(texture->height, row.height);
        EXPECT_EQ(texture->mipLevels, row.mipLevels);
        TextureDesc desc;
        ASSERT_TRUE(device_.getTextureDesc(texture->handle, desc));
        EXPECT_EQ(desc.width, row.width);
        EXPECT_EQ(desc.height, row.height);
        EXPECT_EQ(desc.format, row.format);
        // Sprites and layouts see the stretched size.
        EXPECT_EQ(getTextureSize(texture, 1024, 768).width, row.width);
    }
}

TEST(TextureStretchTest, StretchedPixelsKeepTheImage) {
    // 3x1: red, green, blue, stretched to 4x1; the ends keep their colours
    // and the inner pixels blend their neighbours.
    ImageData image;
    image.width = 3;
    image.height = 1;
    image.mipCount = 1;
    image.faceCount = 1;
    ImageLevel level;
    level.width = 3;
    level.height = 1;
    level.bytes = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    image.levels.push_back(level);
    std::string why;
    ASSERT_TRUE(stretchToPowerOfTwo(image, why)) << why;
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.levels.size(), 1u);
    const std::vector<std::uint8_t>& px = image.levels[0].bytes;
    ASSERT_EQ(px.size(), 16u);
    EXPECT_EQ(std::vector<std::uint8_t>(px.begin(), px.begin() + 4),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<std::uint8_t>(px.begin() + 12, px.end()),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));
    // Pixel 1 samples source x 0.625: 3/8 red, 5/8 green.
    EXPECT_EQ(px[4], 96);
    EXPECT_EQ(px[5], 159);

    // A compressed level that is too short is refused, not read past.
    ImageData broken;
    broken.format = ImageFormat::DXT1;
    broken.width = 6;
    broken.height = 4;
    broken.mipCount = 1;
    broken.faceCount = 1;
    ImageLevel shortLevel;
    shortLevel.width = 6;
    shortLevel.height = 4;
    shortLevel.bytes.assign(8, 0);  // two blocks are needed
    broken.levels.push_back(shortLevel);
    EXPECT_FALSE(stretchToPowerOfTwo(broken, why));
}

// A DDS header for a 2D texture of one level; `format` fills the pixel
// format's flags, FourCC, bit count and masks (8 fields from offset 72).
std::string ddsHeader(int width, int height, const std::uint32_t format[8]) {
    std::uint32_t header[31] = {124, 0x1 | 0x2 | 0x4 | 0x1000, static_cast<std::uint32_t>(height),
                                static_cast<std::uint32_t>(width)};
    header[18] = 32;
    for (int i = 0; i < 7; ++i) {
        header[19 + i] = format[i + 1];
    }
    header[26] = 0x1000;
    std::string file = "DDS ";
    file.append(reinterpret_cast<const char*>(header), sizeof header);
    return file;
}

// Drawn for real: a DXT1 file (uploaded compressed and decoded by the GPU,
// or decoded at load for a device that prefers plain texels) and a 32-bit
// ARGB file show exactly the pixels our own decoder reads from them, the
// right way up.
TEST(TextureManagerGLTest, DdsFilesShowTheirDecodedPixels) {
    constexpr int kWidth = 8;
    constexpr int kHeight = 4;
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(kWidth, kHeight));
    CGLRenderDevice& device = gl.device();
    const std::string data = std::string(DROVANTA_SOURCE_DIR) + "/data/";
    CShader effect("render_cartoon", data + "shaders/");
    ASSERT_TRUE(effect.load(device, data + "nivel_0/"));
    TempDir dir;
    CTextureManager textures;
    textures.setDevice(&device);
    textures.setFolder(dir.file(""));
    CSpriteRenderer sprites;
    ASSERT_TRUE(sprites.init(device, &effect, textures, kWidth, kHeight));

    // Two DXT1 blocks: red to blue in four-colour mode, each row of texels
    // running through the four palette entries in another order; then green
    // to white in three-colour mode with its fourth entry transparent.
    const std::uint32_t dxt1[8] = {0, 0x4, 0x31545844, 0, 0, 0, 0, 0};
    std::string dxt = ddsHeader(kWidth, kHeight, dxt1);
    const std::uint8_t blocks[16] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x4E, 0x1B, 0xB1,
                                     0xE0, 0x07, 0xFF, 0xFF, 0xE4, 0x4E, 0x1B, 0xB1};
    dxt.append(reinterpret_cast<const char*>(blocks), sizeof blocks);
    dir.write("block.dds", dxt);
    // 8 x 4 ARGB, every pixel its own colour, all opaque.
    const std::uint32_t argb[8] = {0, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    std::string plain = ddsHeader(kWidth, kHeight, argb);
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(i * 8),
                                      static_cast<std::uint8_t>(255 - i * 8),
                                      static_cast<std::uint8_t>(i * 5 + 3), 255};
        plain.append(reinterpret_cast<const char*>(bgra), 4);
    }
    dir.write("argb.dds", plain);

    for (const bool decoded : {false, true})
    for (const char* name : {"block.dds", "argb.dds"}) {
        SCOPED_TRACE(std::string(name) + (decoded ? " decoded at load" : " uploaded as it is"));
        device.setPrefersDecodedTextures(decoded);
        textures.releaseAll();
        ImageData image;
        std::string error;
        ASSERT_TRUE(loadImageFile(dir.file(name), image, error)) << error;
        std::vector<std::uint8_t> expected = image.levels[0].bytes;
        if (isBlockCompressed(image.format)) {
            ASSERT_TRUE(decodeDXTToRGBA(image.format, kWidth, kHeight, image.levels[0].bytes.data(),
                                        image.levels[0].bytes.size(), expected));
        }
        const TTexture* texture = textures.getTexture(name);
        ASSERT_NE(texture, nullptr);
        device.setTextureSampling(texture->handle, TextureFilter::Point, TextureAddress::Clamp);
        const std::uint8_t white[4] = {255, 255, 255, 255};
        sprites.beginRecording();
        sprites.addSprite(texture, nullptr, white, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, false);
        sprites.endRecording();
        ASSERT_TRUE(device.beginScene());
        device.clear(kClearTarget, 0xFF000000, 1.0f, 0);
        sprites.draw();
        effect.endTechnique();
        device.endScene();
        sprites.reset();
        std::vector<std::uint8_t> shown;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, shown, w, h));
        ASSERT_EQ(shown.size(), expected.size());
        const int tolerance = isBlockCompressed(image.format) ? 1 : 0;
        int transparent = 0;
        for (std::size_t i = 0; i < shown.size(); i += 4) {
            SCOPED_TRACE(i / 4);
            // Transparent texels leave the black clear colour.
            const bool clear = expected[i + 3] == 0;
            transparent += clear ? 1 : 0;
            for (std::size_t c = 0; c < 3; ++c) {
                // Decoders may round the interpolated palette entries either
                // way; uncompressed pixels are exact.
                EXPECT_NEAR(shown[i + c], clear ? 0 : expected[i + c], tolerance);
            }
        }
        EXPECT_EQ(transparent, std::string(name) == "block.dds" ? 4 : 0);
    }
    sprites.release();
    textures.releaseAll();
    effect.releaseParams();
    device.release();
}

}  // namespace
