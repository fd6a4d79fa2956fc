#pragma once

#include "base/Log.h"

// Fuzz inputs are malformed by design: their complaints would only slow the
// run down. Each target calls this at the top of every input; the first call
// silences the log for the rest of the process.
inline void quietLog() {
    static const bool quiet = [] {
        setLogMinLevel(LogLevel::Error);
        setLogSink([](const LogRecord&) {});
        return true;
    }();
    (void)quiet;
}
