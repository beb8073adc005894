// Collects what the code under test logs, so a test can assert on the messages.
#pragma once

#include "core/KLog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct LogLine {
    int32_t level;
    std::string module;
    std::string message;
};
// One per test file: each including translation unit gets its own.
std::vector<LogLine> gLog;

inline void captureLog(int32_t level, const char* module, const void*, const char* message) {
    gLog.push_back(LogLine{level, module ? module : "", message ? message : ""});
}

// Routes the log into gLog while it lives and puts the previous sink back afterwards.
class LogCapture {
public:
    LogCapture() : m_previous(setLogSink(captureLog)) { gLog.clear(); }
    ~LogCapture() {
        setLogSink(m_previous);
        gLog.clear();
    }

private:
    KLogSink m_previous;
};

}  // namespace
