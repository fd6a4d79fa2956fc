/*
 * Exercises the log sink chain and the collapsing of repeated lines. setLogSink installs a
 * callback and returns the previous one, which each test passes back at the end. CLogCapture takes
 * over as the sink for its scope and hands records back to the sink it replaced once the scope
 * ends. Identical consecutive lines reach the sink once. A "... repeated N times" record on the
 * same channel follows when a different line arrives or when flushLog() is called.
 */
#include "base/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(LogTest, CaptureSeesLevelsAndRestoresThePreviousSink) {
    int outerCalls = 0;
    // The counting sink shows that records return to it only after the capture's scope has ended.
    LogSink previous = setLogSink([&](const LogRecord&) { ++outerCalls; });
    {
        CLogCapture capture;
        LOG_DEBUG("core", "debug %d", 1);
        LOG_WARNING("audio", "sound '%s' not found", "boom");
        EXPECT_EQ(capture.records().size(), 2u);
        EXPECT_TRUE(capture.contains("'boom'", LogLevel::Warning));
        EXPECT_FALSE(capture.contains("debug 1", LogLevel::Warning));
        EXPECT_EQ(capture.records()[1].channel, "audio");
    }
    LOG_ERROR("core", "after");
    // Only the LOG_ERROR after the block is counted; the two lines logged inside the block went to
    // the capture alone.
    EXPECT_EQ(outerCalls, 1);
    setLogSink(std::move(previous));
}

TEST(LogTest, LongMessagesAreNotCut) {
    CLogCapture capture;
    std::string longText(5000, 'x');
    LOG_INFO("core", "%s", longText.c_str());
    ASSERT_EQ(capture.records().size(), 1u);
    // All 5000 characters must arrive, so formatting must not pass through a buffer that cuts the
    // text.
    EXPECT_EQ(capture.records()[0].text.size(), 5000u);
}

namespace {

std::vector<std::string> texts(const CLogCapture& capture) {
    std::vector<std::string> out;
    for (const LogRecord& r : capture.records()) {
        // Joining channel and text lets one vector comparison check both fields of every record,
        // in order.
        out.push_back(r.channel + ": " + r.text);
    }
    return out;
}

}  // namespace

// A loop that logs one line forever must not fill the disk: the repeats are
// counted, and the count is written once something else comes.
TEST(LogTest, RepeatedLinesCollapseIntoOneWithTheirCount) {
    struct Row {
        const char* fault;
        std::function<void()> log;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"a loop writes every repeat",
         [] {
             // The first of the 100000 identical warnings is written and the other 99999 are
             // counted. The count is written when "next" arrives, just before it.
             for (int i = 0; i < 100000; ++i) {
                 LOG_WARNING("render", "grass: no group %d", 7);
             }
             LOG_INFO("core", "next");
         },
         {"render: grass: no group 7", "render: ... repeated 99999 times", "core: next"}},
        {"a different text is lost among repeats",
         [] {
             // In the sequence a, a, b, a, the second "a" becomes "repeated 1 times", written
             // before "b". The last "a" follows "b", so it is written in full.
             LOG_WARNING("lua", "a");
             LOG_WARNING("lua", "a");
             LOG_WARNING("lua", "b");
             LOG_WARNING("lua", "a");
         },
         {"lua: a", "lua: ... repeated 1 times", "lua: b", "lua: a"}},
        {"the same text on another channel or level is taken for a repeat",
         [] {
             // All three lines are written, so a repeat must match the channel and the level as
             // well as the text.
             LOG_WARNING("lua", "x");
             LOG_WARNING("audio", "x");
             LOG_ERROR("audio", "x");
         },
         {"lua: x", "audio: x", "audio: x"}},
        {"the count of the last repeats is lost at a flush",
         [] {
             LOG_ERROR("world", "stuck");
             LOG_ERROR("world", "stuck");
             LOG_ERROR("world", "stuck");
             // flushLog writes the pending count of 2 and ends the run, so the fourth "stuck"
             // starts a new run and is written in full.
             flushLog();
             LOG_ERROR("world", "stuck");
         },
         {"world: stuck", "world: ... repeated 2 times", "world: stuck"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CLogCapture capture;
        row.log();
        // Flushing in each row sends any pending count to this row's capture before the capture is
        // destroyed, and leaves no run open for the next row.
        flushLog();
        EXPECT_EQ(texts(capture), row.expected);
    }
}

TEST(LogTest, RepeatsAreCountedAsWarningsAndReachTheSinkTheyStartedIn) {
    std::vector<std::string> outer;
    LogSink previous = setLogSink([&](const LogRecord& r) { outer.push_back(r.text); });
    resetLogWarningCount();
    for (int i = 0; i < 5; ++i) {
        LOG_WARNING("core", "same");
    }
    // All five warnings are counted, including the four that reached the sink only as a count.
    EXPECT_EQ(getLogWarningCount(), 5) << "a level load's summary counts every warning";
    {
        CLogCapture capture;
        // The capture is a new sink, so this "same" line, although it continues the run, is
        // written to the capture in full.
        LOG_WARNING("core", "same");
        EXPECT_EQ(texts(capture), std::vector<std::string>{"core: same"})
            << "a new sink sees the first line again";
    }
    setLogSink(std::move(previous));
    // The count for the four repeats from before the capture ends up in the outer sink, not in the
    // capture.
    EXPECT_EQ(outer, (std::vector<std::string>{"same", "... repeated 4 times"}));
}
