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
         "<config><screen width=\"800\" height=\"600\" fullscreen=\"yes\"/></config>",
         true,
         {800, 600, true, 0, false, false, 0}},
        {"fullscreen 'no' is false",
         "<c><screen width=\"1366\" height=\"768\" fullscreen=\"no\"/></c>",
         true,
         {1366, 768, false, 2, false, false, 0}},
        {"fullscreen '0' is false; wide from index 3",
         "<c><screen width=\"1400\" height=\"1050\" fullscreen=\"0\"/></c>",
         true,
         {1400, 1050, false, 3, true, false, 0}},
        {"zero width falls back",
         "<c><screen width=\"0\" height=\"768\" fullscreen=\"1\"/></c>",
         true,
         {1024, 768, true, 0, false, false, 0}},
        {"tiny height falls back",
         "<c><screen width=\"1920\" height=\"319\"/></c>",
         true,
         {1024, 768, true, 0, false, false, 0}},
        {"huge width falls back",
         "<c><screen width=\"16385\" height=\"1080\"/></c>",
         true,
         {1024, 768, true, 0, false, false, 0}},
        {"negative size falls back",
         "<c><screen width=\"-1920\" height=\"-1080\"/></c>",
         true,
         {1024, 768, true, 0, false, false, 0}},
        {"overflowing size falls back",
         "<c><screen width=\"99999999999999\" height=\"1080\"/></c>",
         true,
         {1024, 768, true, 0, false, false, 0}},
        {"edge sizes are accepted",
         "<c><screen width=\"320\" height=\"16384\"/></c>",
         true,
         {320, 16384, true, 0, false, false, 0}},
        {"antialias level out of range becomes 0",
         "<c><aaf value=\"9\"/></c>",
         true,
         {640, 480, false, 0, false, false, 0}},
        {"absent screen element keeps the display mode",
         "<c><tutorial value=\"Yes\"/></c>",
         true,
         {640, 480, false, 0, false, true, 0}},
        {"malformed file gives the safe mode, not what was read before the error",
         "<config><screen width=\"1920\" height=\"1080\"/><tutorial value=\"1\"/>",
         false,
         {1024, 768, false, 0, false, false, 0}},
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
    expectConfig(config, {1024, 768, false, 0, false, false, 0});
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
