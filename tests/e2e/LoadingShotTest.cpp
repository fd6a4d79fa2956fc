// The loading screen as the driver captures it during the real load: the
// last frame presented before the menu, through the GL device and the sprite
// pass.

#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool lit(const ImageData& image, int x, int y) {
    const std::uint8_t* p =
        &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return p[0] > 16 || p[1] > 16 || p[2] > 16;
}

// Lit pixels in [x0, x1) x [y0, y1).
int litPixels(const ImageData& image, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += lit(image, x, y) ? 1 : 0;
        }
    }
    return count;
}

TEST(LoadingShotTest, OneFrameRunWritesTheLoadingScreenNotABlankImage) {
    TempDir dir;
    const std::string shot = dir.file("load.png");
    const std::string command =
        std::string("cd ") + DROVANTA_SOURCE_DIR + " && " + DROVANTA_BINARY_DIR +
        "/drovanta_driver --frames 1 --shot-loading " + shot + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ImageData image;
    std::string error;
    ASSERT_TRUE(loadImageFile(shot, image, error)) << error;
    ASSERT_EQ(image.format, ImageFormat::RGBA8);
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 768);

    // 1024 x 768: the 256 x 64 caption from (128, 64), the figure from about
    // (678, 448) and the aliens left of the middle; black elsewhere.
    struct Area {
        const char* what;
        int x0, y0, x1, y1;
        int atLeast;  // lit pixels
        int atMost;
    };
    const Area kAreas[] = {
        {"the caption is missing", 128, 64, 384, 128, 500, 256 * 64},
        {"the figure is missing", 678, 448, 806, 576, 500, 128 * 128},
        {"the top left corner is not black", 0, 0, 64, 32, 0, 0},
        {"the bottom right corner is not black", 960, 736, 1024, 768, 0, 0},
    };
    for (const Area& a : kAreas) {
        SCOPED_TRACE(a.what);
        const int count = litPixels(image, a.x0, a.y0, a.x1, a.y1);
        EXPECT_GE(count, a.atLeast);
        EXPECT_LE(count, a.atMost);
    }
}

}  // namespace
