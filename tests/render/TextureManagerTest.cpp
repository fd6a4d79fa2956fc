#include "core/Log.h"
#include "platform/RecordingRenderDevice.h"
#include "render/TextureManager.h"
#include "render/XMLMaterials.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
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

}  // namespace
