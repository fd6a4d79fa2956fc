/*
 * Passes each log call through the level filter, printf formatting and repeat suppression to a
 * replaceable sink, or to stderr when none is set. The sink and the repeat state are
 * function-local statics, created on first use. flushLog emits the pending repeat count and runs
 * before each new record, on a sink change and at exit. CLogCapture swaps in a recording sink and
 * the Debug level, restoring both when destroyed.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

LogLevel gMinLevel = LogLevel::Info;
int gWarningCount = 0;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void defaultSink(const LogRecord& record) {
    std::fprintf(stderr, "[%s] %s: %s\n", record.channel.c_str(), levelName(record.level),
                 record.text.c_str());
}

// The last record delivered and how many identical ones followed it unsaid.
struct RepeatState {
    bool hasLast = false;
    LogRecord last;
    long long repeats = 0;
};

RepeatState& repeatState() {
    static RepeatState state;
    return state;
}

void deliver(const LogRecord& record) {
    if (currentSink()) {
        currentSink()(record);
    } else {
        defaultSink(record);
    }
}

void flushAtExit() {
    flushLog();
}

}  // namespace

void flushLog() {
    RepeatState& state = repeatState();
    // Clearing hasLast first means the next record is always delivered, even if it equals the last
    // one.
    state.hasLast = false;
    if (state.repeats > 0) {
        LogRecord summary;
        summary.level = state.last.level;
        summary.channel = state.last.channel;
        // Example: three identical records deliver the first, count 2, then send "... repeated 2
        // times" with the first record's level and channel.
        summary.text = "... repeated " + std::to_string(state.repeats) + " times";
        state.repeats = 0;
        deliver(summary);
    }
}

LogSink setLogSink(LogSink sink) {
    // The repeats counted so far belong to the sink that saw their first line.
    flushLog();
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void setLogMinLevel(LogLevel level) {
    gMinLevel = level;
}
LogLevel getLogMinLevel() {
    return gMinLevel;
}

int getLogWarningCount() {
    return gWarningCount;
}
void resetLogWarningCount() {
    gWarningCount = 0;
}

void logMessage(LogLevel level, const char* channel, const char* format, ...) {
    // Warnings are counted before the level filter, so they count even when dropped or repeated.
    if (level >= LogLevel::Warning) {
        ++gWarningCount;
    }
    if (level < gMinLevel) {
        return;
    }
    LogRecord record;
    record.level = level;
    record.channel = channel ? channel : "";

    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // A first pass over a copied va_list measures the text; vsnprintf consumes its list, so the
    // second pass needs the original. An empty result or a formatting error leaves the text empty.
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed > 0) {
        // One extra byte for vsnprintf's terminator, trimmed off afterwards.
        record.text.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(&record.text[0], record.text.size(), format, args);
        record.text.resize(static_cast<size_t>(needed));
    }
    va_end(args);

    // Both statics exist before the handler is registered, so they outlive it.
    static const bool flushesAtExit = (currentSink(), repeatState(), std::atexit(flushAtExit) == 0);
    (void)flushesAtExit;
    RepeatState& state = repeatState();
    if (state.hasLast && record.level == state.last.level &&
        record.channel == state.last.channel && record.text == state.last.text) {
        ++state.repeats;
        return;
    }
    flushLog();
    state.last = record;
    state.hasLast = true;
    deliver(record);
}

CLogCapture::CLogCapture() : previousLevel_(getLogMinLevel()) {
    // The lambda captures this, so records go into this object until the destructor restores the
    // previous sink.
    previousSink_ = setLogSink([this](const LogRecord& r) { records_.push_back(r); });
    setLogMinLevel(LogLevel::Debug);
}

CLogCapture::~CLogCapture() {
    // setLogSink flushes first, so a pending repeat count still reaches this capture.
    setLogSink(std::move(previousSink_));
    setLogMinLevel(previousLevel_);
}

bool CLogCapture::contains(const std::string& text, LogLevel atLeast) const {
    for (const LogRecord& r : records_) {
        if (r.level >= atLeast && r.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int CLogCapture::count(LogLevel level) const {
    int n = 0;
    for (const LogRecord& r : records_) {
        if (r.level == level) {
            ++n;
        }
    }
    return n;
}
