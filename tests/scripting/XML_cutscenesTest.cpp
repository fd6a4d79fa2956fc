/*
 * Exercises the cutscene reader and the cutscene player's loader. The reader's parseText fills a
 * list indexed by cutscene ID and leaves null slots for IDs that are never named. It records
 * problems as issues with file and line and still returns true for well-formed XML. The player's
 * load and loadText wrap the reader and write issues to the log at warning level. They return
 * false on a missing or malformed file and keep the cutscenes read before the fault.
 */
#include "scripting/XML_cutscenes.h"

#include "base/Log.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/Logic.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(XML_cutscenesTest, CutscenesGoToTheirSlotsWithTheirEventsInFileOrder) {
    XML_cutscenes reader;
    // The ID 9 cutscene stands outside any cutscenes element and is lost when that element opens;
    // ID 1 sets only its ID, so it shows every default.
    ASSERT_TRUE(reader.parseText("<x><cutscene ID='9'/>\n"
                                 "<cutscenes>\n"
                                 "<cutscene ID='3' duration='4.5' ending_function='fin'"
                                 " puede_interrumpirse='no'>\n"
                                 "<evento function='b' timestamp='2'/>\n"
                                 "<evento function='a' timestamp='1'/>\n"
                                 "<evento/>\n"
                                 "</cutscene>\n"
                                 "<cutscene ID='1'/>\n"
                                 "</cutscenes></x>",
                                 "c.xml"));
    EXPECT_TRUE(reader.getIssues().empty());
    ASSERT_EQ(reader.cutscenes.size(), 4u) << "\"cutscenes\" drops slot 9; ID 3 needs four slots";
    // Slots 0 and 2 were never named, so they stay null rather than holding default cutscenes.
    EXPECT_EQ(reader.cutscenes[0], nullptr);
    EXPECT_EQ(reader.cutscenes[2], nullptr);
    ASSERT_NE(reader.cutscenes[1], nullptr);
    const TCutscene& defaults = *reader.cutscenes[1];
    EXPECT_EQ(defaults.duration, 0.0f);
    EXPECT_TRUE(defaults.interruptible);
    EXPECT_EQ(defaults.endingFunction, "");
    EXPECT_TRUE(defaults.events.empty());
    ASSERT_NE(reader.cutscenes[3], nullptr);
    const TCutscene& c = *reader.cutscenes[3];
    EXPECT_EQ(c.duration, 4.5f);
    // puede_interrumpirse='no' turns interruptible off; cutscene 1 leaves it out and stays
    // interruptible.
    EXPECT_FALSE(c.interruptible);
    EXPECT_EQ(c.endingFunction, "fin");
    ASSERT_EQ(c.events.size(), 3u);
    EXPECT_EQ(c.events[0].function, "b");
    EXPECT_EQ(c.events[0].timestamp, 2.0f);
    // Events keep file order even though b's timestamp 2 is later than a's 1; the bare evento
    // still becomes an event with an empty function and time 0.
    EXPECT_EQ(c.events[1].function, "a") << "not sorted by time";
    EXPECT_EQ(c.events[2].function, "");
    EXPECT_EQ(c.events[2].timestamp, 0.0f);
}

TEST(XML_cutscenesTest, SecondCutsceneOfOneIdReplacesTheFirstEventsIncluded) {
    XML_cutscenes reader;
    ASSERT_TRUE(reader.parseText("<cutscenes>\n"
                                 "<cutscene ID='0' duration='1'><evento function='a'/></cutscene>\n"
                                 "<cutscene ID='0' duration='2'><evento function='b'/></cutscene>\n"
                                 "</cutscenes>",
                                 "c.xml"));
    ASSERT_EQ(reader.cutscenes.size(), 1u);
    EXPECT_EQ(reader.cutscenes[0]->duration, 2.0f);
    ASSERT_EQ(reader.cutscenes[0]->events.size(), 1u);
    EXPECT_EQ(reader.cutscenes[0]->events[0].function, "b");
    // The replacement is reported: one issue, at the line of the second ID 0, says it replaces the
    // first.
    ASSERT_EQ(reader.getIssues().size(), 1u);
    EXPECT_EQ(reader.getIssues()[0].line, 3);
    EXPECT_NE(reader.getIssues()[0].text.find("replaces"), std::string::npos);
}

// One refused cutscene: its XML, the line the first issue must name, and a piece of that issue's
// text.
struct BadCutscene {
    const char* fault;
    const char* xml;
    int line;
    const char* mentions;
    int slots;  // list size afterwards
};

// Each file also holds a good cutscene 0 first: a refused cutscene's events
// must not join it.
const BadCutscene kBadCutscenes[] = {
    {"ID missing", "<cutscene duration='1'>\n<evento function='x'/></cutscene>", 2,
     "'ID': missing", 1},
    {"ID a word (atoi would make it cutscene 0)",
     "<cutscene ID='uno'>\n<evento function='x'/></cutscene>", 2,
     "'ID': expected an integer, found 'uno'", 1},
    {"ID with a fraction", "\n<cutscene ID='1.5'><evento function='x'/></cutscene>", 3,
     "'ID': expected an integer", 1},
    {"ID negative", "<cutscene ID='-1'><evento function='x'/></cutscene>", 2,
     "-1 is outside 0 to 255", 1},
    {"ID huge (the list would grow to it)",
     "<cutscene ID='2000000000'><evento function='x'/></cutscene>", 2, "outside 0 to 255", 1},
    {"event before any cutscene of a new list",
     "</cutscenes><cutscenes>\n<evento function='x'/><cutscene ID='0'/>", 3,
     "<evento>: no cutscene", 1},
    {"duration not a number (would never end)",
     "<cutscene ID='1' duration='nan'>\n</cutscene>", 2,
     "'duration': expected a number of seconds, found 'nan'", 2},
    {"duration a word", "<cutscene ID='1' duration='tres'>\n</cutscene>", 2, "found 'tres'", 2},
    {"duration negative", "<cutscene ID='1' duration='-3'>\n</cutscene>", 2,
     "'duration': negative", 2},
    {"timestamp infinite", "<cutscene ID='1'>\n<evento function='x' timestamp='inf'/></cutscene>",
     3, "<evento> 'timestamp'", 2},
};

TEST(XML_cutscenesTest, BadCutsceneIsReportedWithItsLine) {
    for (const BadCutscene& c : kBadCutscenes) {
        SCOPED_TRACE(c.fault);
        const std::string xml =
            std::string("<x><cutscenes><cutscene ID='0' duration='1'/>\n") + c.xml +
            "</cutscenes></x>";
        XML_cutscenes reader;
        // Each fault becomes an issue, not a parse failure, so parseText must still return true.
        EXPECT_TRUE(reader.parseText(xml, "c.xml")) << reader.getError();
        ASSERT_FALSE(reader.getIssues().empty());
        EXPECT_EQ(reader.getIssues()[0].file, "c.xml");
        EXPECT_EQ(reader.getIssues()[0].line, c.line);
        EXPECT_NE(reader.getIssues()[0].text.find(c.mentions), std::string::npos)
            << reader.getIssues()[0].text;
        // In the duration and timestamp rows the bad cutscene has ID 1, so the list reaches two
        // slots; the other rows leave only slot 0.
        EXPECT_EQ(reader.cutscenes.size(), static_cast<size_t>(c.slots));
        ASSERT_NE(reader.cutscenes[0], nullptr);
        EXPECT_TRUE(reader.cutscenes[0]->events.empty()) << "the good cutscene got another's event";
        // Every kept cutscene must have a non-negative duration and finite event times, so a
        // refused value never reaches the list.
        for (const auto& cutscene : reader.cutscenes) {
            if (cutscene != nullptr) {
                EXPECT_GE(cutscene->duration, 0.0f);
                for (const TCutsceneEvent& e : cutscene->events) {
                    EXPECT_TRUE(std::isfinite(e.timestamp));
                }
            }
        }
    }
}

// The player's loader: problems reach the log with file and line, a file
// that is missing or malformed says so, and what was read is kept.
TEST(XML_cutscenesTest, PlayerLoaderReportsMissingAndMalformedFiles) {
    CCutscenePlayer player;
    {
        CLogCapture log;
        std::vector<LoadIssue> issues;
        // With no host the loader looks under ./data/xml/, and the issue names that full path.
        EXPECT_FALSE(player.load(nullptr, "no_such_cutscenes.xml", &issues));
        ASSERT_EQ(issues.size(), 1u);
        EXPECT_NE(issues[0].text.find("./data/xml/no_such_cutscenes.xml"), std::string::npos);
        int lines = 0;
        for (const LogRecord& record : log.records()) {
            // Counts log records at warning level or above that mention the file; the bool adds 0
            // or 1.
            lines += record.level >= LogLevel::Warning &&
                     record.text.find("no_such_cutscenes.xml") != std::string::npos;
        }
        EXPECT_EQ(lines, 1) << "one line for the missing file";
        EXPECT_TRUE(player.getCutscenes().empty());
    }
    {
        CLogCapture log;
        std::vector<LoadIssue> issues;
        EXPECT_FALSE(player.loadText(nullptr,
                                     "<cutscenes>\n<cutscene ID='1'/>\n<cutscene ID='x'/>\n"
                                     "<evento",
                                     "roto.xml", &issues));
        ASSERT_GE(issues.size(), 2u);
        EXPECT_EQ(issues[0].line, 3);
        EXPECT_TRUE(log.contains("roto.xml:3: <cutscene> 'ID'", LogLevel::Warning));
        // Cutscene 1, read before the bad ID and the parse error, stays in slot 1.
        ASSERT_EQ(player.getCutscenes().size(), 2u) << "what came before the error is kept";
        EXPECT_NE(player.getCutscenes()[1], nullptr);
    }
    TempDir dir;
    std::filesystem::create_directories(dir.file("xml"));
    dir.write("xml/c.xml", "<cutscenes><cutscene ID='2'/></cutscenes>");
    CLogic logic;
    // With a host, the file name is looked up in the xml directory of its data folder, here the
    // temporary dir; ID 2 gives three slots.
    logic.setDataFolder(dir.file(""));
    EXPECT_TRUE(player.load(&logic, "c.xml"));
    EXPECT_EQ(player.getCutscenes().size(), 3u) << "read from the host's data folder";
}

}  // namespace
