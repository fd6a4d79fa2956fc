// The developer's timed screenshots in a real run of the game: the switch
// is off unless the driver turns it on, and then the composed frames land
// as BMP files in the data folder's screenshot folder, which the run makes.

#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A working folder whose data/ holds links to the repository's data
// entries, so the game reads the shipped data and the folder it makes
// lands here, not in the repository.
void linkData(const TempDir& dir) {
    const fs::path data = dir.file("data");
    fs::create_directory(data);
    for (const fs::directory_entry& entry :
         fs::directory_iterator(std::string(DROVANTA_SOURCE_DIR) + "/data")) {
        if (entry.path().filename() != "screenshoots") {
            fs::create_symlink(entry.path(), data / entry.path().filename());
        }
    }
}

int runDriverIn(const TempDir& dir, const std::string& args) {
    const std::string command = "cd " + dir.file("") + " && " + DROVANTA_BINARY_DIR +
                                "/drovanta_driver " + args + " > " + dir.file("out.txt") + " 2> " +
                                dir.file("err.txt");
    return std::system(command.c_str());
}

// Distinct colours in the image, counted up to the limit.
int coloursUpTo(const ImageData& image, std::size_t limit) {
    std::set<std::uint32_t> colours;
    const std::vector<std::uint8_t>& bytes = image.levels[0].bytes;
    for (std::size_t i = 0; i + 3 < bytes.size() && colours.size() < limit; i += 4) {
        colours.insert(
            static_cast<std::uint32_t>(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]));
    }
    return static_cast<int>(colours.size());
}

}  // namespace

TEST(TimedScreenshotTest, SwitchFromTheDriverWritesTheComposedFramesEveryFewSeconds) {
    TempDir dir;
    linkData(dir);
    const fs::path folder = dir.file("data/screenshoots");

    // The shipped game takes none.
    ASSERT_EQ(runDriverIn(dir, "--frames 3 --step 2"), 0) << TempDir::read(dir.file("err.txt"));
    EXPECT_FALSE(fs::exists(folder)) << "a screenshot without the switch";

    // 24 s of menu after the load: the first save on the first frame, the
    // next ones 5 to 15 s apart.
    const std::string frame = dir.file("frame.png");
    ASSERT_EQ(runDriverIn(dir, "--frames 13 --step 2 --timed-screenshots --shot 13:" + frame), 0)
        << TempDir::read(dir.file("err.txt"));
    ASSERT_TRUE(fs::is_directory(folder)) << "the missing folder was not made";
    ImageData shown;
    std::string error;
    ASSERT_TRUE(loadImageFile(frame, shown, error)) << error;

    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 2u) << "the countdown did not start again after a save";
    EXPECT_LE(names.size(), 5u) << "saved more often than every 5 s";
    for (std::size_t n = 0; n < names.size(); ++n) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "screen%.3zu.bmp", n);
        SCOPED_TRACE(expected);
        EXPECT_EQ(names[n], expected);
        ImageData shot;
        ASSERT_TRUE(loadImageFile((folder / names[n]).string(), shot, error)) << error;
        EXPECT_EQ(shot.width, shown.width);
        EXPECT_EQ(shot.height, shown.height);
        EXPECT_GE(coloursUpTo(shot, 1000), 1000) << "a blank or flat screenshot";
    }
    EXPECT_EQ(TempDir::read(dir.file("err.txt")).find("not saved"), std::string::npos);
}
