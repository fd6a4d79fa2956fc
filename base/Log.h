#pragma once

#include <functional>
#include <string>
#include <vector>

// The game's one logging facility. Every message has a level and a channel
// tag ("core", "render", "world", "lua", "audio", ...). The sink is
// replaceable so tests can capture what a loader or a manager reported.
// Nothing should log every frame unless a debug switch is on.

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string channel;
    std::string text;
};

using LogSink = std::function<void(const LogRecord&)>;

// A record identical to the one before it (level, channel and text) is not
// passed on but counted; the count reaches the sink as one record "...
// repeated N times" (same level and channel) when a different record comes,
// at flushLog, when the sink is replaced, and at exit. So no loop fills the
// disk through the log. Warnings are counted all the same.
void flushLog();

// Replaces the sink; returns the previous one. An empty sink restores the
// default (stderr).
LogSink setLogSink(LogSink sink);
// Messages below this level are dropped before they reach the sink.
void setLogMinLevel(LogLevel level);
LogLevel getLogMinLevel();

// Warnings and errors logged since start (or the last reset); a level load
// uses the difference for its one-line summary.
int getLogWarningCount();
void resetLogWarningCount();

void logMessage(LogLevel level, const char* channel, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#define LOG_DEBUG(channel, ...) logMessage(LogLevel::Debug, channel, __VA_ARGS__)
#define LOG_INFO(channel, ...) logMessage(LogLevel::Info, channel, __VA_ARGS__)
#define LOG_WARNING(channel, ...) logMessage(LogLevel::Warning, channel, __VA_ARGS__)
#define LOG_ERROR(channel, ...) logMessage(LogLevel::Error, channel, __VA_ARGS__)

// Collects every message logged during its lifetime (at all levels) and
// restores the previous sink and level when it goes. For tests.
class CLogCapture {
public:
    CLogCapture();
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    const std::vector<LogRecord>& records() const { return records_; }
    // True when some record of at least this level contains the text.
    bool contains(const std::string& text, LogLevel atLeast = LogLevel::Debug) const;
    int count(LogLevel level) const;
    void clear() { records_.clear(); }

private:
    std::vector<LogRecord> records_;
    LogSink previousSink_;
    LogLevel previousLevel_;
};
