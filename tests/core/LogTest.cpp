/*
 * Tests the log sinks: a CLogCapture records every level and afterwards restores the sink that was
 * set before it.
 */
#include "core/Log.h"

#include <gtest/gtest.h>

TEST(LogTest, CaptureSeesLevelsAndRestoresThePreviousSink) {
    int outerCalls = 0;
    LogSink previous = setLogSink([&](const LogRecord&) { ++outerCalls; });
    {
        CLogCapture capture;
        LOG_DEBUG("core", "debug %d", 1);
        LOG_WARNING("audio", "sound '%s' not found", "boom");
        EXPECT_EQ(capture.records().size(), 2u);
        // contains matches both text and level, so the Debug record "debug 1" fails a Warning
        // query.
        EXPECT_TRUE(capture.contains("'boom'", LogLevel::Warning));
        EXPECT_FALSE(capture.contains("debug 1", LogLevel::Warning));
        EXPECT_EQ(capture.records()[1].channel, "audio");
    }
    LOG_ERROR("core", "after");
    // The count of 1 shows only the error logged after the capture ended reached the outer sink.
    EXPECT_EQ(outerCalls, 1);
    setLogSink(std::move(previous));
}

TEST(LogTest, LongMessagesAreNotCut) {
    CLogCapture capture;
    std::string longText(5000, 'x');
    // The text is passed through %s, so formatting must keep all 5000 characters.
    LOG_INFO("core", "%s", longText.c_str());
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].text.size(), 5000u);
}
