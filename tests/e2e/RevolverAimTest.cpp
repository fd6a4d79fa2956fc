// The revolver in the running game: with a full cylinder and an alien in
// front, the revolver action swings the camera into the aim and the
// crosshair shows over the alien, as the driver captures the frame.

#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The aiming crosshair's pale yellow (the ring and its ticks): redder than
// the sunlit grass, bluer than the barrels' painted bands, less blue than
// the sandy road that the play camera shows up the middle before the aim.
bool crosshairYellow(const ImageData& image, int x, int y) {
    const std::uint8_t* p =
        &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return p[0] > 200 && p[1] > 170 && p[0] >= p[1] && p[0] - p[1] < 60 && p[2] > 50 && p[2] < 105;
}

// Crosshair pixels in the middle of the screen, where the aim centres its target.
int middleCrosshairPixels(const ImageData& image) {
    int n = 0;
    for (int y = image.height / 3; y < image.height * 9 / 16; ++y) {
        for (int x = image.width * 2 / 5; x < image.width * 3 / 5; ++x) {
            n += crosshairYellow(image, x, y) ? 1 : 0;
        }
    }
    return n;
}

TEST(RevolverAimTest, CrosshairShowsOverTheAlienOnceTheAimOpens) {
    TempDir dir;
    const std::string before = dir.file("before.png");
    const std::string aim = dir.file("aim.png");
    // 30 frames a second; the revolver is drawn at frame 10, the camera
    // swing and the aim entry take a little more than 1.5 s.
    const std::string command =
        std::string("cd ") + DROVANTA_SOURCE_DIR + " && " + DROVANTA_BINARY_DIR +
        "/drovanta_driver --frames 85 --step 0.0333333 --start-game "
        "--player --bullets 6 --alien 0,0,-10,0 --press 10:8 --shot 9:" +
        before + " --shot 85:" + aim + e2e::kDrawOneFrameInTen + " 2>/dev/null";
    std::map<int, int> states;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        int frame = 0;
        int state = 0;
        if (std::sscanf(line, "frame %d player %d", &frame, &state) == 2) {
            states[frame] = state;
        }
    }
    ASSERT_EQ(pclose(pipe), 0) << "the driver failed";
    EXPECT_EQ(states[11], 7) << "the revolver starts with six bullets";
    EXPECT_EQ(states[85], 8) << "the aim is open";

    ImageData first;
    ImageData second;
    std::string error;
    ASSERT_TRUE(loadImageFile(before, first, error)) << error;
    ASSERT_TRUE(loadImageFile(aim, second, error)) << error;
    ASSERT_EQ(second.width, 1024);
    ASSERT_EQ(second.height, 768);
    const int without = middleCrosshairPixels(first);
    const int with = middleCrosshairPixels(second);
    EXPECT_GT(with, 150) << "no crosshair in the middle of the aim";
    EXPECT_GT(with, 4 * without + 50) << "the middle was as yellow before the aim";
}

}  // namespace
