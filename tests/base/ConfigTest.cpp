#include "base/Config.h"
#include "base/Log.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct Expected {
    int width;
    int height;
    bool fullscreen;
    int resolution;
    bool wide;
    bool tutorial;
    int antialias;
};

void expectConfig(const CConfig& config, const Expected& e) {
    EXPECT_EQ(config.getScreen().width, e.width);
    EXPECT_EQ(config.getScreen().height, e.height);
    EXPECT_EQ(config.getScreen().fullscreen, e.fullscreen);
    EXPECT_EQ(config.getResolutionIndex(), e.resolution);
    EXPECT_EQ(config.isWideLayout(), e.wide);
    EXPECT_EQ(config.getTutorial(), e.tutorial);
    EXPECT_EQ(config.getAntialias(), e.antialias);
}

}  // namespace

TEST(ConfigTest, LoadTable) {
    struct Row {
        const char* fault;
        const char* xml;
        bool parsed;
        Expected expected;
    };
    const Row rows[] = {
        {"full file",
         "<config><screen width=\"1920\" height=\"1080\" fullscreen=\"false\"/>"
         "<tutorial value=\"true\"/><aaf value=\"3\"/></config>",
         true,
         {1920, 1080, false, 5, true, true, 3}},
        {"elements without attributes take the attribute defaults",
         "<config><screen/><tutorial/><aaf/></config>",
         true,
         {1024, 768, true, 0, false, false, 0}},
        {"a size not in the table is used as read, with index 0",
         "<config><screen width=\"1100\" height=\"800\" fullscreen=\"yes\"/></config>",
         true,
         {1100, 800, true, 0, false, true, 0}},
        {"a size smaller than the screens are laid out for falls back",
         "<config><screen width=\"800\" height=\"600\" fullscreen=\"yes\"/></config>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a width one short of the smallest falls back",
         "<c><screen width=\"1023\" height=\"768\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a height one short of the smallest falls back",
         "<c><screen width=\"1280\" height=\"719\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a width one past the largest falls back",
         "<c><screen width=\"1921\" height=\"1080\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a height one past the largest falls back",
         "<c><screen width=\"1920\" height=\"1201\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"fullscreen 'no' is false",
         "<c><screen width=\"1366\" height=\"768\" fullscreen=\"no\"/></c>",
         true,
         {1366, 768, false, 2, false, true, 0}},
        {"fullscreen '0' is false; wide from index 3",
         "<c><screen width=\"1400\" height=\"1050\" fullscreen=\"0\"/></c>",
         true,
         {1400, 1050, false, 3, true, true, 0}},
        {"zero width falls back",
         "<c><screen width=\"0\" height=\"768\" fullscreen=\"1\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"tiny height falls back",
         "<c><screen width=\"1920\" height=\"319\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"huge width falls back",
         "<c><screen width=\"16385\" height=\"1080\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"negative size falls back",
         "<c><screen width=\"-1920\" height=\"-1080\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"overflowing size falls back",
         "<c><screen width=\"99999999999999\" height=\"1080\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"the smallest size laid out for is accepted",
         "<c><screen width=\"1024\" height=\"720\"/></c>",
         true,
         {1024, 720, true, 0, false, true, 0}},
        {"the largest size laid out for is accepted",
         "<c><screen width=\"1920\" height=\"1200\"/></c>",
         true,
         {1920, 1200, true, 6, true, true, 0}},
        {"antialias level out of range becomes 0",
         "<c><aaf value=\"9\"/></c>",
         true,
         {640, 480, false, 0, false, true, 0}},
        {"a file without a tutorial element keeps the shipped tutorial on",
         "<c><screen width=\"1280\" height=\"720\" fullscreen=\"false\"/><aaf value=\"1\"/></c>",
         true,
         {1280, 720, false, 1, false, true, 1}},
        {"absent screen element keeps the display mode",
         "<c><tutorial value=\"Yes\"/></c>",
         true,
         {640, 480, false, 0, false, true, 0}},
        {"malformed file gives the safe mode with the tutorial on, not what was read",
         "<config><screen width=\"1920\" height=\"1080\"/><tutorial value=\"0\"/>",
         false,
         {1024, 768, false, 0, false, true, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        ScreenMode screen{640, 480, false};
        CConfig config(&screen, "unused.xml");
        CLogCapture log;
        EXPECT_EQ(config.loadText(r.xml), r.parsed);
        expectConfig(config, r.expected);
    }
}

TEST(ConfigTest, MissingFileGivesWindowedDefaultsAndWritesNothing) {
    TempDir dir;
    std::string path = dir.file("config.xml");
    ScreenMode screen{0, 0, true};
    CConfig config(&screen, path);
    CLogCapture log;
    EXPECT_FALSE(config.load());
    expectConfig(config, {1024, 768, false, 0, false, true, 0});
    ASSERT_FALSE(config.getIssues().empty());
    EXPECT_NE(config.getIssues()[0].text.find("not found"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ConfigTest, EveryResolutionRoundTripsThroughTheFile) {
    TempDir dir;
    for (int index = 0; index < CConfig::kModeCount; ++index) {
        SCOPED_TRACE(index);
        ScreenMode screen{1024, 768, index % 2 == 0};
        CConfig config(&screen, dir.file("config.xml"));
        ASSERT_TRUE(config.save(index, index % 5, index % 3 == 0));
        // save leaves the record alone.
        EXPECT_EQ(config.getResolutionIndex(), 0);
        ASSERT_TRUE(config.load());
        int width = 0;
        int height = 0;
        ASSERT_TRUE(resolutionSize(index, width, height));
        expectConfig(config,
                     {width, height, index % 2 == 0, index, index > 2, index % 3 == 0, index % 5});
    }
}

TEST(ConfigTest, SavedFileAndSaveDefaults) {
    TempDir dir;
    std::string path = dir.file("config.xml");
    ScreenMode screen{1920, 1080, true};
    CConfig config(&screen, path);
    ASSERT_TRUE(config.save(5, 2, true));
    EXPECT_EQ(TempDir::read(path),
              "<config>\n<screen width=\"1920\" height=\"1080\" fullscreen=\"true\"/>\n"
              "<tutorial value=\"true\"/>\n<aaf value=\"2\"/>\n</config>\n");
    ASSERT_TRUE(config.load());
    ASSERT_TRUE(config.getTutorial());
    ASSERT_TRUE(config.saveDefaults());
    ASSERT_TRUE(config.load());
    expectConfig(config, {1024, 768, true, 0, false, true, 0});

    // A folder that is not there: reported, nothing half-written.
    CConfig nowhere(&screen, dir.file("missing/config.xml"));
    CLogCapture log;
    EXPECT_FALSE(nowhere.save(1, 0, false));
}

TEST(ConfigTest, TablesAndLookups) {
    int width = 7;
    int height = 9;
    EXPECT_FALSE(resolutionSize(7, width, height));
    EXPECT_FALSE(resolutionSize(-1, width, height));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);
    const int samples[] = {0, 2, 4, 8, 16};
    for (int level = 0; level <= 4; ++level) {
        EXPECT_EQ(multisampleType(level), samples[level]);
    }
    EXPECT_EQ(multisampleType(5), 0);
    EXPECT_EQ(multisampleType(-1), 0);

    ScreenMode screen;
    CConfig config(&screen, "unused.xml");
    EXPECT_EQ(config.setResolution(1920, 1200), 6);
    EXPECT_TRUE(config.isWideLayout());
    EXPECT_STREQ(config.getTextureFolder(), "1920/");
    EXPECT_EQ(config.setResolution(1200, 1920), 0);
    EXPECT_FALSE(config.isWideLayout());
    EXPECT_STREQ(config.getTextureFolder(), "1366/");
}

TEST(ConfigTest, RejectedValuesAreReportedWithTheirLine) {
    ScreenMode screen;
    CConfig config(&screen, "unused.xml");
    CLogCapture log;
    EXPECT_TRUE(
        config.loadText("<config>\n<screen width=\"20000\" height=\"768\"/>\n\n"
                        "<aaf value=\"-1\"/>\n</config>",
                        "my_config.xml"));
    ASSERT_EQ(config.getIssues().size(), 2u);
    EXPECT_EQ(config.getIssues()[0].file, "my_config.xml");
    EXPECT_EQ(config.getIssues()[0].line, 2);
    EXPECT_NE(config.getIssues()[0].text.find("20000"), std::string::npos);
    EXPECT_EQ(config.getIssues()[1].line, 4);
    EXPECT_NE(config.getIssues()[1].text.find("aaf"), std::string::npos);
}

namespace {

// What a fresh player's file holds: the shipped settings.
const char* kShippedFile =
    "<config>\n<screen width=\"1024\" height=\"768\" fullscreen=\"false\"/>\n"
    "<tutorial value=\"true\"/>\n<aaf value=\"0\"/>\n</config>\n";

}  // namespace

// A player without the file plays with the shipped settings (tutorial signs
// on) and finds them written for the options page to change; a file that is
// there is read as it stands, never replaced.
TEST(ConfigTest, StartUpWritesTheShippedSettingsOnlyWhenTheFileIsMissing) {
    TempDir dir;
    const std::string path = dir.file("config.xml");
    ScreenMode screen{0, 0, true};
    CConfig config(&screen, path);
    CLogCapture log;
    EXPECT_TRUE(config.loadOrCreate());
    expectConfig(config, {1024, 768, false, 0, false, true, 0});
    EXPECT_EQ(TempDir::read(path), kShippedFile);
    EXPECT_FALSE(log.contains("not found")) << "a missing file is no problem of the player's";

    const std::string chosen =
        "<config><screen width=\"1280\" height=\"720\" fullscreen=\"true\"/>"
        "<tutorial value=\"false\"/><aaf value=\"2\"/></config>";
    dir.write("config.xml", chosen);
    EXPECT_TRUE(config.loadOrCreate());
    expectConfig(config, {1280, 720, true, 1, false, false, 2});
    EXPECT_EQ(TempDir::read(path), chosen);
}

// A file that does not parse gives the safe mode (the first resolution,
// windowed, no antialiasing) with the tutorial on, stays as the player left
// it, and each problem is logged once with the file and its line.
TEST(ConfigTest, BrokenFileGivesTheSafeModeWithTheTutorialAndIsKept) {
    TempDir dir;
    const std::string broken =
        "<config>\n<screen width=\"1920\" height=\"1080\" fullscreen=\"true\"/>\n"
        "<tutorial value=\"false\">\n<aaf value=\"3\"/>\n</config>\n";
    const std::string path = dir.write("config.xml", broken);
    ScreenMode screen{0, 0, true};
    CConfig config(&screen, path);
    CLogCapture log;
    EXPECT_FALSE(config.loadOrCreate());
    expectConfig(config, {1024, 768, false, 0, false, true, 0});
    EXPECT_EQ(TempDir::read(path), broken);
    ASSERT_EQ(config.getIssues().size(), 1u);
    EXPECT_EQ(config.getIssues()[0].line, 5);
    int reports = 0;
    for (const LogRecord& r : log.records()) {
        reports += r.level >= LogLevel::Warning ? 1 : 0;
        EXPECT_NE(r.text.find(path), std::string::npos) << r.text;
        EXPECT_NE(r.text.find("line 5"), std::string::npos) << r.text;
    }
    EXPECT_EQ(reports, 1);
}

// A value the reader cannot take is named with its element, attribute and
// line, and the shipped value stands in for it.
TEST(ConfigTest, UnreadableValuesAreNamed) {
    struct Row {
        const char* fault;
        const char* element;
        const char* mentions;
        Expected expected;
    };
    const Row rows[] = {
        {"a truth value that is neither", "<screen width='1280' height='720' fullscreen='maybe'/>",
         "fullscreen': expected true or false, found 'maybe'", {1280, 720, false, 1, false, true, 0}},
        {"a width that is no number", "<screen width='wide' height='720' fullscreen='true'/>",
         "width': expected a whole number, found 'wide'", {1024, 720, true, 0, false, true, 0}},
        {"a height with a unit", "<screen width='1280' height='720px'/>",
         "height': expected a whole number, found '720px'", {1280, 768, true, 0, false, true, 0}},
        {"a tutorial flag that is neither", "<tutorial value='sometimes'/>",
         "tutorial 'value': expected true or false, found 'sometimes'",
         {640, 480, false, 0, false, true, 0}},
        {"an antialiasing level in words", "<aaf value='two'/>",
         "aaf 'value': expected a whole number, found 'two'", {640, 480, false, 0, false, true, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        ScreenMode screen{640, 480, false};
        CConfig config(&screen, "unused.xml");
        CLogCapture log;
        EXPECT_TRUE(config.loadText(std::string("<config>\n\n") + r.element + "\n</config>",
                                    "player.xml"));
        expectConfig(config, r.expected);
        ASSERT_EQ(config.getIssues().size(), 1u);
        EXPECT_EQ(config.getIssues()[0].file, "player.xml");
        EXPECT_EQ(config.getIssues()[0].line, 3);
        EXPECT_NE(config.getIssues()[0].text.find(r.mentions), std::string::npos)
            << config.getIssues()[0].text;
    }
}

// Settings kept in memory (the test driver's) read and write no file, so a
// player's file can neither steer nor be changed by them.
TEST(ConfigTest, SettingsInMemoryNeverTouchTheFile) {
    TempDir dir;
    const std::string path = dir.write("config.xml", kShippedFile);
    ScreenMode screen;
    CConfig config(&screen, path);
    config.keepInMemory(ScreenMode{1280, 720, false}, true, 0);
    EXPECT_TRUE(config.loadOrCreate());
    expectConfig(config, {1280, 720, false, 1, false, true, 0});
    EXPECT_TRUE(config.save(5, 2, false));
    EXPECT_TRUE(config.load());
    expectConfig(config, {1920, 1080, false, 5, true, false, 2});
    EXPECT_EQ(TempDir::read(path), kShippedFile);

    TempDir empty;
    CConfig fresh(&screen, empty.file("config.xml"));
    fresh.keepInMemory(ScreenMode{}, true, 0);
    EXPECT_TRUE(fresh.loadOrCreate());
    EXPECT_FALSE(std::filesystem::exists(empty.file("config.xml")));
}

// A failed save says where and why, for the options page to show.
TEST(ConfigTest, FailedSaveKeepsItsReason) {
    TempDir dir;
    ScreenMode screen;
    CConfig config(&screen, dir.file("missing/config.xml"));
    CLogCapture log;
    EXPECT_FALSE(config.save(1, 0, true));
    EXPECT_NE(config.getSaveError().find(dir.file("missing/config.xml")), std::string::npos);
    EXPECT_NE(config.getSaveError().find("No such file or directory"), std::string::npos)
        << config.getSaveError();
    CConfig fine(&screen, dir.file("config.xml"));
    EXPECT_TRUE(fine.save(1, 0, true));
    EXPECT_EQ(fine.getSaveError(), "");
}

// A size the screens are not laid out for is said once, with the file, the
// line, the size found and the size used instead.
TEST(ConfigTest, SizeTheScreensAreNotLaidOutForIsReportedOnceWithTheSizeUsed) {
    ScreenMode screen{640, 480, false};
    CConfig config(&screen, "unused.xml");
    CLogCapture log;
    EXPECT_TRUE(config.loadText(
        "<config>\n<tutorial value='true'/>\n<screen width='800' height='600'/>\n</config>",
        "config.xml"));
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(screen.height, 768);
    ASSERT_EQ(config.getIssues().size(), 1u);
    const LoadIssue& issue = config.getIssues()[0];
    EXPECT_EQ(issue.file, "config.xml");
    EXPECT_EQ(issue.line, 3);
    EXPECT_NE(issue.text.find("800 x 600"), std::string::npos) << issue.text;
    EXPECT_NE(issue.text.find("using 1024 x 768"), std::string::npos) << issue.text;
    int said = 0;
    for (const LogRecord& record : log.records()) {
        said += record.text.find("800 x 600") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(said, 1);
}
