// Collects log lines as "module: message" from whichever thread logs them, for tests of code
// that logs off the test thread (run loops, threads, the resolver's workers).
#pragma once

#include "core/KLog.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex gLogMutex;
std::vector<std::string> gLog;

inline void captureLog(int32_t, const char* module, const void*, const char* message) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog.push_back(std::string(module ? module : "") + ": " + message);
}

// Routes the log into gLog while it lives. Reads go through the lock: a worker may still be
// logging while the test looks.
class LogCapture {
public:
    LogCapture() : m_previous(setLogSink(captureLog)) { clear(); }
    ~LogCapture() {
        setLogSink(m_previous);
        clear();
    }
    static void clear() {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLog.clear();
    }
    static std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(gLogMutex);
        return gLog;
    }
    static bool contains(const std::string& line) {
        for (const std::string& logged : lines())
            if (logged == line)
                return true;
        return false;
    }
    // The messages one module logged, without the module's prefix.
    static std::vector<std::string> linesOf(const std::string& module) {
        std::lock_guard<std::mutex> lock(gLogMutex);
        std::vector<std::string> lines;
        for (const std::string& line : gLog)
            if (line.compare(0, module.size() + 2, module + ": ") == 0)
                lines.push_back(line.substr(module.size() + 2));
        return lines;
    }

private:
    KLogSink m_previous;
};

}  // namespace
