// The menu state's frame as the player sees it, through the real game, the
// GL device and the renderer's whole pass sequence, captured by the driver:
// the renderer's test view, and the level's own scenery.

#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const ImageData& image, int x, int y) {
    const std::uint8_t* p =
        &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return Rgb{p[0], p[1], p[2]};
}

TEST(MenuFrameTest, ShowsTheSkyAndTheLitCharacter) {
    TempDir dir;
    const std::string shot = dir.file("menu.png");
    const std::string early = dir.file("early.png");
    // The end of the load fades the picture in from black ("quitar_tinte",
    // 0.15 s): frame 2 is 1/60 s into it, frame 15 well past it.
    const std::string command = std::string("cd ") + DROVANTA_SOURCE_DIR + " && " +
                                DROVANTA_BINARY_DIR +
                                "/drovanta_driver --test-view --frames 15 --shot 2:" + early +
                                " --shot 15:" + shot + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ImageData image;
    std::string error;
    ASSERT_TRUE(loadImageFile(shot, image, error)) << error;
    ASSERT_EQ(image.format, ImageFormat::RGBA8);
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 768);

    // The top of the view is sky: bluish.
    long red = 0, blue = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < image.width; x += 4) {
            red += pixel(image, x, y).r;
            blue += pixel(image, x, y).b;
        }
    }
    EXPECT_GT(blue, red + red / 10) << "no sky at the top";

    // The middle holds the character: lit red pixels of its shirt, a colour
    // neither the sky nor its ground has.
    int coloured = 0;
    long brightness = 0;
    int count = 0;
    for (int y = 150; y < 450; ++y) {
        for (int x = 400; x < 624; ++x) {
            const Rgb c = pixel(image, x, y);
            coloured += c.r > 140 && c.r > c.g + 60 && c.r > c.b + 60 ? 1 : 0;
            brightness += c.r + c.g + c.b;
            ++count;
        }
    }
    EXPECT_GT(coloured, 200) << "no character in the middle";
    EXPECT_GT(brightness / (3 * count), 40) << "the middle is dark";

    ImageData fading;
    ASSERT_TRUE(loadImageFile(early, fading, error)) << error;
    long earlyBrightness = 0;
    for (int y = 150; y < 450; ++y) {
        for (int x = 400; x < 624; ++x) {
            const Rgb c = pixel(fading, x, y);
            earlyBrightness += c.r + c.g + c.b;
        }
    }
    EXPECT_LT(earlyBrightness * 3, brightness) << "the menu does not fade in from black";
}

// Share of the pixels of rows [top, bottom) that pass the test.
template <class Test>
double share(const ImageData& image, int top, int bottom, Test test) {
    long hits = 0;
    long count = 0;
    for (int y = top; y < bottom; y += 2) {
        for (int x = 0; x < image.width; x += 2) {
            hits += test(pixel(image, x, y)) ? 1 : 0;
            ++count;
        }
    }
    return count > 0 ? double(hits) / double(count) : 0.0;
}

// Without the test view the menu stands in the level: the loaded scene's
// objects are what the frame shows.
TEST(MenuFrameTest, ShowsTheLevelsScenery) {
    TempDir dir;
    const std::string shot = dir.file("level.png");
    const std::string command =
        std::string("cd ") + DROVANTA_SOURCE_DIR + " && " + DROVANTA_BINARY_DIR +
        "/drovanta_driver --frames 15 --shot 15:" + shot + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ImageData image;
    std::string error;
    ASSERT_TRUE(loadImageFile(shot, image, error)) << error;
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 768);
    const int half = image.height / 2;

    // The near half is the plaza's paving: warm grey stone, neither green,
    // blue, black nor burnt out to white.
    const double paving = share(image, half, image.height, [](const Rgb& c) {
        return c.r > 60 && c.r < 220 && c.b <= c.r && c.g <= c.r + 5 && c.r - c.g < 25 &&
               c.g + 10 >= c.b;
    });
    EXPECT_GT(paving, 0.5) << "no plaza in the lower half";

    // Beyond it the meadow: the terrain's grass layer, a saturated green the
    // test view's flat ground does not have.
    const double meadow =
        share(image, 0, half, [](const Rgb& c) { return c.g > c.r + 30 && c.g > c.b + 60; });
    EXPECT_GT(meadow, 0.3) << "no terrain beyond the plaza";
}

}  // namespace
