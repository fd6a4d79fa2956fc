/*
 * Checks CConfig, which turns a settings text or file into the ScreenMode it was built on, plus a
 * resolution index, a wide-layout flag, a tutorial flag and an antialiasing level, and writes them
 * back. Each case builds a fresh ScreenMode and CConfig. It feeds text through loadText, or a file
 * through load and loadOrCreate, and compares the outcome through expectConfig. CLogCapture
 * collects what is logged, and getIssues gives each problem with its file and line. Written sizes
 * are fitted to the resolution table read through resolutionSize. A save stores values for the
 * next start that only a later load makes current. File cases work inside a TempDir.
 */
#include "base/Config.h"
#include "base/Log.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Values expectConfig compares, in the order the rows' brace lists fill them; reordering the
// fields would shift every row's numbers onto other fields.
struct Expected {
    int width;
    int height;
    bool fullscreen;
    // Index into the resolution table; from the rows, 1024 x 768 is 0, 1280 x 720 is 1, 1366 x 768
    // is 2, 1400 x 1050 is 3, 1920 x 1080 is 5 and 1920 x 1200 is 6.
    int resolution;
    // Wide layout, which the rows and the round trip expect from index 3 up and not below it.
    bool wide;
    bool tutorial;
    // Antialiasing level; levels 0 to 4 round-trip, and 9 read from a text becomes 0.
    int antialias;
};

// Uses EXPECT rather than ASSERT so one call reports every field that differs, not only the first.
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

// Each row is text for loadText, whether it should parse, and the settings that follow. The screen
// starts at 1366 x 768 windowed, so rows without a screen element show that mode kept at index 2,
// and rows without a tutorial element show the tutorial on. A screen element without a fullscreen
// attribute gives fullscreen, while a tutorial element without a value gives false.
TEST(ConfigTest, LoadTable) {
    struct Row {
        const char* fault;
        const char* xml;
        bool parsed;
        Expected expected;
    };
    // Worked fit: 1280 x 719 holds no table size both ways, as 1280 x 720 is one pixel taller and
    // 1024 x 768 is taller still, so the smallest, 1024 x 768, is used. 1921 x 1080 holds 1920 x
    // 1080, the largest of its shape, so it gets index 5.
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
        {"a size not in the table gives the table's nearest",
         "<config><screen width=\"1100\" height=\"800\" fullscreen=\"yes\"/></config>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a size smaller than the screens are laid out for falls back",
         "<config><screen width=\"800\" height=\"600\" fullscreen=\"yes\"/></config>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a width one short of the smallest falls back",
         "<c><screen width=\"1023\" height=\"768\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a height one short of a size opened a window taller than it",
         "<c><screen width=\"1280\" height=\"719\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a width one past the largest gives the largest of its shape",
         "<c><screen width=\"1921\" height=\"1080\"/></c>",
         true,
         {1920, 1080, true, 5, true, true, 0}},
        {"a height one past the largest gives the largest",
         "<c><screen width=\"1920\" height=\"1201\"/></c>",
         true,
         {1920, 1200, true, 6, true, true, 0}},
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
        {"a height nothing fits in gives the smallest",
         "<c><screen width=\"1920\" height=\"319\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"huge width gives the widest shape's largest",
         "<c><screen width=\"16385\" height=\"1080\"/></c>",
         true,
         {1920, 1080, true, 5, true, true, 0}},
        {"negative size falls back",
         "<c><screen width=\"-1920\" height=\"-1080\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a width beyond an int is no width: the shipped size",
         "<c><screen width=\"99999999999999\" height=\"1080\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"a size between two of the table's is no longer taken",
         "<c><screen width=\"1024\" height=\"720\"/></c>",
         true,
         {1024, 768, true, 0, false, true, 0}},
        {"the largest size laid out for is accepted",
         "<c><screen width=\"1920\" height=\"1200\"/></c>",
         true,
         {1920, 1200, true, 6, true, true, 0}},
        {"antialias level out of range becomes 0",
         "<c><aaf value=\"9\"/></c>",
         true,
         {1366, 768, false, 2, false, true, 0}},
        {"a file without a tutorial element keeps the shipped tutorial on",
         "<c><screen width=\"1280\" height=\"720\" fullscreen=\"false\"/><aaf value=\"1\"/></c>",
         true,
         {1280, 720, false, 1, false, true, 1}},
        {"absent screen element keeps the display mode",
         "<c><tutorial value=\"Yes\"/></c>",
         true,
         {1366, 768, false, 2, false, true, 0}},
        {"malformed file gives the safe mode with the tutorial on, not what was read",
         "<config><screen width=\"1920\" height=\"1080\"/><tutorial value=\"0\"/>",
         false,
         {1024, 768, false, 0, false, true, 0}},
    };
    // Screen, config and log capture are made anew for each row so no row sees another's mode,
    // issues or records; SCOPED_TRACE names the row in any failure.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        ScreenMode screen{1366, 768, false};
        // The rows go through loadText, so no file at this path is needed.
        CConfig config(&screen, "unused.xml");
        CLogCapture log;
        // A malformed text returns false, and the values are then the safe ones, not those parsed
        // before the break.
        EXPECT_EQ(config.loadText(r.xml), r.parsed);
        expectConfig(config, r.expected);
    }
}

// load, unlike loadOrCreate, records a missing file as an issue and creates nothing. The screen
// starts fullscreen at 0 x 0, yet the result is windowed 1024 x 768 with the tutorial on.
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
    // Each index gets its own mix: fullscreen on even indices, antialiasing index % 5 so it stays
    // within 0 to 4, and tutorial on multiples of 3; index 4, for example, saves fullscreen, level
    // 4 and tutorial off.
    for (int index = 0; index < CConfig::kModeCount; ++index) {
        SCOPED_TRACE(index);
        // save takes the fullscreen flag from this screen, since none of its arguments carries it.
        ScreenMode screen{1024, 768, index % 2 == 0};
        // Every pass writes the same path, so each save replaces the previous pass's file.
        CConfig config(&screen, dir.file("config.xml"));
        ASSERT_TRUE(config.save(index, index % 5, index % 3 == 0));
        // save leaves the record alone.
        EXPECT_EQ(config.getResolutionIndex(), 0);
        // Only the load brings the saved values into the getters.
        ASSERT_TRUE(config.load());
        int width = 0;
        int height = 0;
        // The expected size comes from the same table save writes from, so each index must read
        // back to itself.
        ASSERT_TRUE(resolutionSize(index, width, height));
        expectConfig(config,
                     {width, height, index % 2 == 0, index, index > 2, index % 3 == 0, index % 5});
    }
}

// Pins the exact bytes save writes: one element per line, the size from table index 5 and
// fullscreen from the screen.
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
    // saveDefaults writes the shipped size with the tutorial on and no antialiasing; the reload
    // expects fullscreen on, as this screen is.
    ASSERT_TRUE(config.saveDefaults());
    ASSERT_TRUE(config.load());
    expectConfig(config, {1024, 768, true, 0, false, true, 0});

    // A folder that is not there: reported, nothing half-written.
    CConfig nowhere(&screen, dir.file("missing/config.xml"));
    // Catches what the expected failing save logs.
    CLogCapture log;
    EXPECT_FALSE(nowhere.save(1, 0, false));
}

// resolutionSize rejects indices outside the table and leaves its outputs as they were, shown by 7
// and 9 surviving. multisampleType maps levels 0 to 4 to 0, 2, 4, 8 and 16 samples, and anything
// else to 0.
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
    // setResolution returns the table index and sets the layout and texture folder with it. The
    // wide 1920 x 1200 picks the 1920 folder, while the portrait 1200 x 1920 gives index 0, not
    // wide, and the 1366 folder.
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
    // A missing file under loadOrCreate is no failure. It returns true, writes exactly the shipped
    // text and logs nothing about the absence, even though the screen started fullscreen at 0 x 0.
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
    // The file now exists, so the second call reads the player's choice, 1280 x 720 at index 1,
    // and leaves the bytes unchanged.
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
    // Counts records at Warning or above, which must be exactly one; records at every level are
    // checked for the path and the line.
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
         "<screen> 'fullscreen': expected true or false, found 'maybe'; false used",
         {1280, 720, false, 1, false, true, 0}},
        {"a width that is no number", "<screen width='wide' height='720' fullscreen='true'/>",
         "<screen> 'width': expected a whole number, found 'wide'; 1024 x 768 used",
         {1024, 768, true, 0, false, true, 0}},
        // It ran at 1400 x 1050, a size of its own, saying "the shipped value".
        {"a width that is no number beside a tall height",
         "<screen width='wide' height='1200'/>",
         "<screen> 'width': expected a whole number, found 'wide'; 1024 x 768 used",
         {1024, 768, true, 0, false, true, 0}},
        {"a height with a unit", "<screen width='1280' height='720px'/>",
         "<screen> 'height': expected a whole number, found '720px'; 1024 x 768 used",
         {1024, 768, true, 0, false, true, 0}},
        {"a tutorial flag that is neither", "<tutorial value='sometimes'/>",
         "<tutorial> 'value': expected true or false, found 'sometimes'; true used",
         {1366, 768, false, 2, false, true, 0}},
        {"an antialiasing level in words", "<aaf value='two'/>",
         "<aaf> 'value': expected a whole number, found 'two'; 0 used",
         {1366, 768, false, 2, false, true, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        ScreenMode screen{1366, 768, false};
        CConfig config(&screen, "unused.xml");
        CLogCapture log;
        // Unreadable values are replaced rather than fatal, so loadText still returns true.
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
    // keepInMemory sets mode, tutorial and antialiasing directly, so loadOrCreate yields 1280 x
    // 720 rather than the file's 1024 x 768. After that, save and load go through memory, so the
    // reload shows index 5, tutorial off and level 2, and the file keeps the shipped bytes.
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
    // Even with no file present, loadOrCreate in memory creates none.
    fresh.keepInMemory(ScreenMode{}, true, 0);
    EXPECT_TRUE(fresh.loadOrCreate());
    EXPECT_FALSE(std::filesystem::exists(empty.file("config.xml")));
}

// A failed save says where and why, for the options page to show.
TEST(ConfigTest, FailedSaveKeepsItsReason) {
    // getSaveError holds the path and the system's reason, here "No such file or directory" for
    // the absent folder; a save that succeeds leaves it empty.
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
    // Counting every log record that names the size shows it is said in exactly one record.
    int said = 0;
    for (const LogRecord& record : log.records()) {
        said += record.text.find("800 x 600") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(said, 1);
}

// The screens are laid out for the sizes of the resolution table alone: a
// size written in the file that the table lacks gets, of the table's sizes
// that fit inside it both ways, the nearest in shape (the largest of that
// shape), and the smallest where none fits; said once with the file and the
// line, and a size of the table is taken as it stands. The window never
// opens larger than the size written, and the running mode is always one of
// the table's, so the options page shows it.
TEST(ConfigTest, WrittenSizesGetTheLargestOfTheNearestShapeThatFitsInThem) {
    // Worked fit: 1360 x 768 is narrower than 1366 x 768, so only 1024 x 768 and 1280 x 720 fit,
    // and 1280 x 720 is closer in shape. 2560 x 1440 holds every size, and the largest of its 16:9
    // shape is 1920 x 1080.
    const struct {
        const char* fault;
        int width, height;  // written
        // What the screen must end at, and what the resolution index must map back to.
        int usedWidth, usedHeight;
    } kSizes[] = {
        {"a large 16:9 screen took a 4:3 size", 2560, 1440, 1920, 1080},
        {"a 4K screen took another shape", 3840, 2160, 1920, 1080},
        {"a large 16:10 screen took another shape", 2560, 1600, 1920, 1200},
        {"16:10 took a size taller than the screen", 1680, 1050, 1366, 768},
        {"a 16:9 size between two did not take the larger of 16:9", 1600, 900, 1366, 768},
        {"a 1360-wide panel took 1366 x 768, wider than it", 1360, 768, 1280, 720},
        {"a very wide size took one taller than it", 1920, 720, 1280, 720},
        {"5:4 took 1400 x 1050, taller than the screen", 1280, 1024, 1024, 768},
        {"a tall size took one wider than it", 1024, 1200, 1024, 768},
        {"a large 4:3 screen did not get the largest 4:3", 2048, 1536, 1600, 1200},
        {"a wide screen of 4:3 height took 16:10", 1920, 1440, 1600, 1200},
        {"a size a little past 16:10 did not take it", 1921, 1201, 1920, 1200},
        {"a netbook's size nothing fits in did not get the smallest", 1024, 600, 1024, 768},
        {"a small 4:3 size did not get 1024 x 768", 800, 600, 1024, 768},
        {"a portrait size did not get the smallest", 768, 1024, 1024, 768},
        {"a size that is no size did not get the smallest", 0, 0, 1024, 768},
    };
    for (const auto& size : kSizes) {
        SCOPED_TRACE(size.fault);
        ScreenMode screen;
        CConfig config(&screen, "unused.xml");
        CLogCapture log;
        const std::string written =
            std::to_string(size.width) + " x " + std::to_string(size.height);
        EXPECT_TRUE(config.loadText("<config>\n<screen width='" + std::to_string(size.width) +
                                        "' height='" + std::to_string(size.height) + "'/>\n</config>",
                                    "player.xml"));
        EXPECT_EQ(screen.width, size.usedWidth);
        EXPECT_EQ(screen.height, size.usedHeight);
        int width = 0;
        int height = 0;
        // The index must name the same size as the screen, or the options page would show a size
        // other than the running one.
        ASSERT_TRUE(resolutionSize(config.getResolutionIndex(), width, height));
        EXPECT_EQ(width, size.usedWidth) << "the options page shows another size";
        EXPECT_EQ(height, size.usedHeight) << "the options page shows another size";
        ASSERT_EQ(config.getIssues().size(), 1u);
        EXPECT_EQ(config.getIssues()[0].file, "player.xml");
        EXPECT_EQ(config.getIssues()[0].line, 2);
        const std::string used =
            "using " + std::to_string(size.usedWidth) + " x " + std::to_string(size.usedHeight);
        EXPECT_NE(config.getIssues()[0].text.find(written), std::string::npos)
            << config.getIssues()[0].text;
        EXPECT_NE(config.getIssues()[0].text.find(used), std::string::npos)
            << config.getIssues()[0].text;
        int said = 0;
        for (const LogRecord& record : log.records()) {
            said += record.text.find(written) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(said, 1);
    }
    // The reverse: each table size is taken as written, at its own index, with no issue.
    for (int index = 0; index < CConfig::kModeCount; ++index) {
        int width = 0;
        int height = 0;
        ASSERT_TRUE(resolutionSize(index, width, height));
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ScreenMode screen;
        CConfig config(&screen, "unused.xml");
        EXPECT_TRUE(config.loadText("<c><screen width='" + std::to_string(width) + "' height='" +
                                    std::to_string(height) + "'/></c>"));
        EXPECT_EQ(config.getResolutionIndex(), index);
        EXPECT_TRUE(config.getIssues().empty()) << "a size of the table was reported";
    }
}

// A folder where the player's file should be (a mistaken copy, a tool that
// made one) is said as such, once, with what the game runs with; nothing is
// written over it.
TEST(ConfigTest, AFolderWhereTheFileShouldBeIsSaidAsSuch) {
    TempDir dir;
    const std::string path = dir.file("config.xml");
    // A directory takes the file's place, so loadOrCreate can neither read it nor write over it.
    std::filesystem::create_directory(path);
    ScreenMode screen{1920, 1080, true};
    CConfig config(&screen, path);
    CLogCapture log;
    EXPECT_FALSE(config.loadOrCreate());
    expectConfig(config, {1024, 768, false, 0, false, true, 0});
    // Exactly one record with its full text, and the folder is still there afterwards.
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text,
              "XML File " + path +
                  " is a folder, not a file; using the shipped settings (1024 x 768 windowed, "
                  "tutorial signs on, no antialiasing)");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// A save records what the next start will make of the file, apart from the
// mode the game runs with; a load makes the two one again.
TEST(ConfigTest, ASavedDisplayModeWaitsForTheNextStart) {
    // save sets the values read through getNextResolutionIndex and getNextAntialias, while the
    // running ones stay as loaded.
    TempDir dir;
    ScreenMode screen{1024, 768, false};
    CConfig config(&screen, dir.file("config.xml"));
    // A save and a load first make running and next values agree at index 0.
    ASSERT_TRUE(config.save(0, 0, true));
    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.getNextResolutionIndex(), 0);

    ASSERT_TRUE(config.save(1, 2, false));
    EXPECT_EQ(config.getResolutionIndex(), 0) << "the game runs as it started";
    EXPECT_EQ(config.getAntialias(), 0);
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(config.getNextResolutionIndex(), 1);
    EXPECT_EQ(config.getNextAntialias(), 2);

    // A size outside the table is what the next start's fit makes of it.
    ASSERT_TRUE(config.saveWithSize(2560, 1440, 0, true));
    EXPECT_EQ(config.getNextResolutionIndex(), 5);

    // Nothing written, nothing waiting: the last save that was written holds.
    CConfig unwritable(&screen, dir.file("missing/config.xml"));
    CLogCapture log;
    ASSERT_TRUE(unwritable.save(0, 0, true) == false);
    EXPECT_EQ(unwritable.getNextResolutionIndex(), unwritable.getResolutionIndex());

    // Loading the last written file, from saveWithSize, makes running and next both index 5 with
    // antialiasing 0.
    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.getResolutionIndex(), 5);
    EXPECT_EQ(config.getNextResolutionIndex(), 5);
    EXPECT_EQ(config.getNextAntialias(), 0);
}
