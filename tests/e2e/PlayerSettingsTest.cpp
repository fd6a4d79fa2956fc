// The player's config.xml belongs to the player: the game writes the shipped
// settings into it when it is missing and reports each problem of a broken
// one once; the test driver never reads or writes it. Each test runs the
// real programs in a folder of its own whose data/ is the shipped data (by
// links) with the player's file as the test puts it there.

#include "platform/Image.h"
#include "platform/ImageLoader.h"
#include "tests/TempDir.h"
#include "tests/e2e/DriverRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* kShippedFile =
    "<config>\n<screen width=\"1024\" height=\"768\" fullscreen=\"false\"/>\n"
    "<tutorial value=\"true\"/>\n<aaf value=\"0\"/>\n</config>\n";

// A game folder: data/ links every shipped entry but the player's file.
class PlayerFolder {
public:
    PlayerFolder() {
        const fs::path data = fs::path(DROVANTA_SOURCE_DIR) / "data";
        fs::create_directories(root() / "data" / "xml");
        for (const fs::directory_entry& e : fs::directory_iterator(data)) {
            if (e.path().filename() != "xml") {
                fs::create_directory_symlink(e.path(), root() / "data" / e.path().filename());
            }
        }
        for (const fs::directory_entry& e : fs::directory_iterator(data / "xml")) {
            if (e.path().filename() != "config.xml") {
                fs::create_symlink(e.path(), root() / "data" / "xml" / e.path().filename());
            }
        }
    }
    fs::path root() const { return fs::path(dir_.file("game")); }
    std::string configPath() const { return (root() / "data" / "xml" / "config.xml").string(); }
    void writeConfig(const std::string& text) const {
        std::ofstream(configPath(), std::ios::binary) << text;
    }
    std::string file(const std::string& name) const { return dir_.file(name); }

    // Runs the program from the folder; both output streams together.
    std::string run(const std::string& program, const std::string& args, const std::string& env,
                    int& exitCode) const {
        const std::string command = "cd " + root().string() + " && " + env + " " +
                                    DROVANTA_BINARY_DIR + "/" + program + " " + args + " 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            exitCode = -1;
            return out;
        }
        std::array<char, 4096> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            out += buffer.data();
        }
        exitCode = pclose(pipe);
        return out;
    }

private:
    TempDir dir_;
};

// Without a video system the game stops right after reading its settings.
const char* kNoVideo = "SDL_VIDEODRIVER=no_such_driver";

int linesContaining(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        n += line.find(part) != std::string::npos ? 1 : 0;
    }
    return n;
}

}  // namespace

// A player's own choice (1280 x 720, full screen, no tutorial) steers neither
// the driver's frames nor its settings, and the driver leaves the file alone;
// --size picks the driver's frame size.
TEST(PlayerSettingsTest, TheDriverKeepsToItsOwnSettings) {
    PlayerFolder folder;
    const std::string players =
        "<config>\n<screen width=\"1280\" height=\"720\" fullscreen=\"true\"/>\n"
        "<tutorial value=\"false\"/>\n<aaf value=\"2\"/>\n</config>\n";
    folder.writeConfig(players);
    struct Row {
        const char* fault;
        const char* size;
        int width;
        int height;
    };
    const Row rows[] = {
        {"the player's size reached the driver", "", 1024, 768},
        {"--size was not taken", "--size 1280x720", 1280, 720},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        const std::string shot = folder.file("shot.png");
        int exitCode = -1;
        const std::string out = folder.run(
            "drovanta_driver", std::string("--frames 2 --shot 2:") + shot + " " + r.size, "",
            exitCode);
        ASSERT_EQ(exitCode, 0) << out;
        ImageData image;
        std::string error;
        ASSERT_TRUE(loadImageFile(shot, image, error)) << error;
        EXPECT_EQ(image.width, r.width);
        EXPECT_EQ(image.height, r.height);
        EXPECT_EQ(TempDir::read(folder.configPath()), players) << "the driver wrote the file";
    }
}

// A fresh player has no file: the game starts with the shipped settings and
// writes them for the options page to change.
TEST(PlayerSettingsTest, TheGameWritesTheShippedSettingsWhenTheFileIsMissing) {
    PlayerFolder folder;
    int exitCode = -1;
    const std::string out = folder.run("drovanta", "", kNoVideo, exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(out.find("cannot start the video system"), std::string::npos) << out;
    EXPECT_EQ(TempDir::read(folder.configPath()), kShippedFile) << out;
    EXPECT_EQ(linesContaining(out, "config.xml"), 1) << "one line says the file was written\n"
                                                     << out;
}

// Each problem of a player's file is said once, with the file and the line,
// naming the value it could not read; the file stays as the player left it.
TEST(PlayerSettingsTest, TheGameReportsEachProblemOfTheFileOnce) {
    PlayerFolder folder;
    const std::string players =
        "<config>\n<screen width=\"1280\" height=\"720\" fullscreen=\"maybe\"/>\n"
        "<tutorial value=\"true\"/>\n<aaf value=\"9\"/>\n</config>\n";
    folder.writeConfig(players);
    int exitCode = -1;
    const std::string out = folder.run("drovanta", "", kNoVideo, exitCode);
    EXPECT_NE(exitCode, 0);
    EXPECT_EQ(linesContaining(out, "config.xml:2:"), 1) << out;
    EXPECT_EQ(linesContaining(out, "'maybe'"), 1) << out;
    EXPECT_EQ(linesContaining(out, "config.xml:4:"), 1) << out;
    EXPECT_EQ(linesContaining(out, "config.xml"), 2) << out;
    EXPECT_EQ(TempDir::read(folder.configPath()), players);

    // A file that does not parse: one line for it, and still not replaced.
    const std::string broken = "<config>\n<screen width=\"1280\"\n</config>\n";
    folder.writeConfig(broken);
    const std::string again = folder.run("drovanta", "", kNoVideo, exitCode);
    EXPECT_EQ(linesContaining(again, "config.xml"), 1) << again;
    EXPECT_EQ(linesContaining(again, "line 3"), 1) << again;
    EXPECT_EQ(TempDir::read(folder.configPath()), broken);
}

// A size the screens are not laid out for (written in the file by hand) is
// said once, with the file, the line and the size the game runs at instead:
// the table's nearest in shape and area; the file stays as the player left it.
TEST(PlayerSettingsTest, TheGameSaysWhichSizeItUsesForOneItCannotLayOut) {
    PlayerFolder folder;
    const struct {
        const char* written;
        const char* used;
    } kSizes[] = {{"800 x 600", "using 1024 x 768"}, {"2560 x 1440", "using 1920 x 1080"}};
    for (const auto& size : kSizes) {
        SCOPED_TRACE(size.written);
        const std::string text = size.written;
        const std::string width = text.substr(0, text.find(' '));
        const std::string height = text.substr(text.rfind(' ') + 1);
        const std::string players =
            "<config>\n<screen width=\"" + width + "\" height=\"" + height +
            "\" fullscreen=\"false\"/>\n<tutorial value=\"true\"/>\n<aaf value=\"0\"/>\n</config>\n";
        folder.writeConfig(players);
        int exitCode = -1;
        const std::string out = folder.run("drovanta", "", kNoVideo, exitCode);
        EXPECT_NE(exitCode, 0);
        EXPECT_EQ(linesContaining(out, "config.xml:2:"), 1) << out;
        EXPECT_EQ(linesContaining(out, size.written), 1) << out;
        EXPECT_EQ(linesContaining(out, size.used), 1) << out;
        EXPECT_EQ(TempDir::read(folder.configPath()), players);
    }
}

// A value the game cannot take and a folder where the file should be are
// each one line naming the file and what the game runs with instead (the
// width that was no number ran at 1400 x 1050 saying "the shipped value",
// and the folder was expat's "no element found"); nothing is written over
// either.
TEST(PlayerSettingsTest, TheGameSaysWhatItUsesForSettingsItCannotRead) {
    PlayerFolder folder;
    const struct {
        const char* fault;
        const char* file;  // nullptr: a folder stands where the file should be
        const char* said;
    } kRows[] = {
        {"a width that is no number",
         "<config>\n<screen width=\"wide\" height=\"1200\" fullscreen=\"false\"/>\n</config>\n",
         "config.xml:2: <screen> 'width': expected a whole number, found 'wide'; 1024 x 768 used"},
        {"a folder", nullptr,
         "config.xml is a folder, not a file; using the shipped settings (1024 x 768 windowed, "
         "tutorial signs on, no antialiasing)"},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.fault);
        fs::remove_all(folder.configPath());
        if (row.file != nullptr) {
            folder.writeConfig(row.file);
        } else {
            fs::create_directory(folder.configPath());
        }
        int exitCode = -1;
        const std::string out = folder.run("drovanta", "", kNoVideo, exitCode);
        EXPECT_NE(exitCode, 0);
        EXPECT_EQ(linesContaining(out, "config.xml"), 1) << out;
        EXPECT_EQ(linesContaining(out, row.said), 1) << out;
        if (row.file != nullptr) {
            EXPECT_EQ(TempDir::read(folder.configPath()), row.file);
        } else {
            EXPECT_TRUE(fs::is_directory(folder.configPath()));
        }
    }
}

// With --settings the driver reads its settings from the file given, as the
// game reads the player's: its frames take the file's size (one the screens
// are not laid out for gives the table's nearest), and the player's file is
// untouched.
TEST(PlayerSettingsTest, TheDriverReadsTheSettingsFileItIsGiven) {
    PlayerFolder folder;
    folder.writeConfig(kShippedFile);
    struct Row {
        const char* fault;
        int fileWidth;
        int fileHeight;
        int width;
        int height;
    };
    const Row rows[] = {
        {"the file's size was not taken", 1280, 720, 1280, 720},
        {"a size the screens are not laid out for was taken", 800, 600, 1024, 768},
        {"a large screen's size did not get the table's nearest", 2560, 1440, 1920, 1080},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        const std::string settings = folder.file("settings.xml");
        std::ofstream(settings, std::ios::binary)
            << "<config>\n<screen width=\"" << r.fileWidth << "\" height=\"" << r.fileHeight
            << "\" fullscreen=\"false\"/>\n</config>\n";
        const std::string shot = folder.file("shot.png");
        int exitCode = -1;
        const std::string out = folder.run(
            "drovanta_driver", "--frames 2 --shot 2:" + shot + " --settings " + settings, "",
            exitCode);
        ASSERT_EQ(exitCode, 0) << out;
        ImageData image;
        std::string error;
        ASSERT_TRUE(loadImageFile(shot, image, error)) << error;
        EXPECT_EQ(image.width, r.width);
        EXPECT_EQ(image.height, r.height);
        EXPECT_EQ(TempDir::read(folder.configPath()), kShippedFile);
    }
}

namespace {

// The options page's line that says why the settings were not saved: warm
// yellow letters under the page's confirm hint, where nothing else is drawn.
bool failureYellow(int r, int g, int b) {
    return r > 220 && g > 170 && g < 230 && b < 120;
}

}  // namespace

// A player whose settings cannot be written (the file's folder is a file,
// which holds for every user, root too) opens the options, switches the
// tutorial off and leaves: the page says why nothing was saved and stays
// this once; leaving again brings him to the main menu, a new game starts
// from it, and the tutorial stays off for the run (the blocking tutorial
// screen the level opens does not show). At 20 frames a second: the fades
// count frames, so every step of it comes as soon as it does at 60.
TEST(PlayerSettingsTest, AFailedSaveIsSaidOnceAndNeverKeepsThePlayerOnTheOptionsPage) {
    TempDir dir;
    std::ofstream(dir.file("blocker")) << "a file, not a folder\n";
    const std::string settings = dir.file("blocker") + "/config.xml";
    const std::string before = dir.file("before.png");
    const std::string failed = dir.file("failed.png");
    // Options is the fourth entry; its first row is the tutorial.
    const e2e::DriverRun run = e2e::runDriver(
        "--frames 370 --step 0.05 --state --settings " + settings +
            " --press 60:13 --press 70:13 --press 80:13 --press 90:16 --press 135:13"
            " --shot 144:" +
            before + " --press 145:17 --shot 160:" + failed +
            " --press 165:17 --press 200:12 --press 210:12 --press 220:12 --press 230:16"
            " --lua \"355:activar_tutorial_bloqueante('revolver')\"" +
            e2e::kDrawOneFrameInTen,
        dir.file("stderr"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;

    const e2e::Region reason{240, 655, 720, 716};
    const ImageData b = e2e::loadShot(before);
    const ImageData f = e2e::loadShot(failed);
    EXPECT_LT(e2e::countPixels(b, reason, failureYellow), 50) << "a reason before any save";
    EXPECT_GT(e2e::countPixels(f, reason, failureYellow), 600) << "the reason is not shown";

    const std::map<int, int> states = e2e::statesByFrame(run.out);
    int firstPlay = 0;
    for (const auto& [frame, state] : states) {
        if (state == 2 && firstPlay == 0) {
            firstPlay = frame;
        }
    }
    ASSERT_GT(firstPlay, 0) << "no new game started: the player never got off the options page";
    EXPECT_LT(firstPlay, 350);
    for (int frame = firstPlay; frame <= 370; ++frame) {
        EXPECT_EQ(states.count(frame) != 0 ? states.at(frame) : -1, 2)
            << "frame " << frame << ": the tutorial choice did not hold for the run";
    }
}

namespace {

struct SettingsRate {
    const char* name;
    const char* step;
    int perSecond;
    // The frame of this rate at the moment frame `f` of a run at twenty
    // frames a second comes: every wait is as long in seconds and longer in
    // frames (the menus' fades count frames).
    int frame(int f) const { return f * perSecond / 20; }
};

class SettingsPageRateTest : public testing::TestWithParam<SettingsRate> {};

// The resolution value on the options page: its label, between its arrows.
const e2e::Region kResolutionValue{760, 383, 880, 408};

// Mean difference of two shots' pixels in a region, 0 to 255.
double regionDifference(const ImageData& a, const ImageData& b, const e2e::Region& r) {
    double sum = 0.0;
    int count = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(static_cast<int>(a.levels[0].bytes[at + c]) -
                                static_cast<int>(b.levels[0].bytes[at + c]));
            }
            count += 3;
        }
    }
    return count == 0 ? 0.0 : sum / count;
}

}  // namespace

// A player picks 1280 x 720 on the options page and declines the restart:
// the size is saved for the next start. A later visit that only switches
// the tutorial off rewrote 1024 x 768 into the file without a word, the
// page showing the size the game runs at. Through the real main menu and
// options page, with the settings file the game writes: the second visit
// shows 1280 x 720, and leaving it keeps it in the file with the tutorial
// choice, while the game runs on at 1024 x 768.
TEST_P(SettingsPageRateTest, ASizeSavedForTheNextStartSurvivesALaterVisit) {
    const SettingsRate& rate = GetParam();
    TempDir dir;
    const std::string settings = dir.file("config.xml");
    std::ofstream(settings, std::ios::binary) << kShippedFile;
    const std::string before = dir.file("before.png");
    const std::string chosen = dir.file("chosen.png");
    const std::string again = dir.file("again.png");
    const std::string end = dir.file("end.png");
    auto at = [&](int frame) { return std::to_string(rate.frame(frame)); };
    // Options is the main menu's fourth entry; the page opens on its first
    // row, the tutorial. The restart notice preselects yes: right, then
    // RETURN answers no. The main menu comes back with options selected.
    const e2e::DriverRun run = e2e::runDriver(
        "--frames " + at(350) + " --step " + rate.step + " --draw-every 1000 --state --settings " +
            settings +
            " --press " + at(60) + ":13 --press " + at(70) + ":13 --press " + at(80) +
            ":13 --press " + at(90) + ":16 --shot " + at(134) + ":" + before + " --press " +
            at(135) + ":15 --press " + at(145) + ":13 --shot " + at(152) + ":" + chosen +
            " --press " + at(155) + ":17 --press " + at(200) + ":13 --press " + at(210) +
            ":16 --press " + at(280) + ":16 --shot " + at(334) + ":" + again + " --press " +
            at(335) + ":13 --press " + at(345) + ":17 --shot " + at(350) + ":" + end,
        dir.file("stderr"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(TempDir::read(settings),
              "<config>\n<screen width=\"1280\" height=\"720\" fullscreen=\"false\"/>\n"
              "<tutorial value=\"false\"/>\n<aaf value=\"0\"/>\n</config>\n")
        << "the choice of size was lost, or the tutorial's not saved";
    const std::map<int, int> states = e2e::statesByFrame(run.out);
    ASSERT_EQ(states.size(), static_cast<std::size_t>(rate.frame(350)));
    for (const auto& [frame, state] : states) {
        ASSERT_EQ(state, 1) << "frame " << frame << ": the restart was taken or play began";
    }
    const ImageData b = e2e::loadShot(before);
    const ImageData c = e2e::loadShot(chosen);
    const ImageData a = e2e::loadShot(again);
    const ImageData e = e2e::loadShot(end);
    for (const ImageData* shot : {&b, &c, &a, &e}) {
        ASSERT_EQ(shot->width, 1024) << "the game left the size it runs at";
        ASSERT_EQ(shot->height, 768);
    }
    EXPECT_GT(regionDifference(b, c, kResolutionValue), 8.0) << "no new size was picked";
    EXPECT_LT(regionDifference(c, a, kResolutionValue), 2.0)
        << "the second visit does not show the size saved for the next start";
}

// Drawn only where shot, each rate is a few seconds.
INSTANTIATE_TEST_SUITE_P(Rates, SettingsPageRateTest,
                         testing::Values(SettingsRate{"TwentyFramesASecond", "0.05", 20},
                                         SettingsRate{"ThirtyFramesASecond", "0.0333333", 30},
                                         SettingsRate{"SixtyFramesASecond", "0.0166667", 60}),
                         [](const testing::TestParamInfo<SettingsRate>& row) {
                             return std::string(row.param.name);
                         });
