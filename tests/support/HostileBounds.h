// The three bounds every hostile case of the protocol suites is held to: the peak resident memory
// it adds stays below a figure derived from the case (twice the frame buffer it may rightly
// allocate, or a stated constant), the session ends after the bad bytes within a generous time
// that only a hang exceeds, and no thread it started is left behind.
//
//   HostileMeasure measure;                        // before the session starts
//   ... the session meets the bad bytes and ends ...
//   measure.ended();                               // its time stops here
//   ... the session's objects are released ...
//   expectWithinBounds(measure, {memoryMiB, seconds});
//
// The memory is the process's peak resident set (VmHWM, reset through clear_refs when the measure
// starts) over its resident set then; the threads are those of the process. Both are the
// process's: the cases of one binary run one after another, and a case's own helper threads (a
// sender, a fake server) are to end before the check or to be there before the measure starts.
#pragma once

#include "Sanitizers.h"

#include <dirent.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace hostilebounds {

// Under the checkers every byte costs more: the address checker's red zones and its quarantine,
// which keeps freed chunks, the thread checker's shadow of every byte touched and its record of
// every block. A case of many small blocks pays the most for that record: a reply of a hundred
// thousand keys, 32 MiB at its peak alone, takes 260 MiB under the thread checker. A memory bound
// is multiplied by this.
inline double checkerCost() { return VELMORA_TSAN ? 10.0 : VELMORA_ASAN ? 3.0 : 1.0; }

// A frame buffer of `width` x `height` pixels of `bytesPerPixel`, in MiB.
inline double frameBufferMiB(double width, double height, double bytesPerPixel = 4) {
    return width * height * bytesPerPixel / (1024.0 * 1024.0);
}

// What a case may take: twice the frame buffer it may rightly allocate and `constantMiB` for what
// its session holds besides (buffers, tables), under the checkers' cost.
inline double memoryBoundMiB(double frameBuffer, double constantMiB) {
    return (2 * frameBuffer + constantMiB) * checkerCost();
}

inline double residentMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return -1;
}

// The threads the process runs now. The thread checker starts a thread of its own beside a
// program's first one: a first thread made and joined here keeps it out of what a case leaves.
inline int threadCount() {
    static const bool warmed = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmed;
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

struct Bounds {
    double memoryMiB;  // the peak resident memory the case may add
    double seconds;    // from the measure's start to the session's end
};

class HostileMeasure {
public:
    HostileMeasure() : m_threads(threadCount()) {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_resident = residentMiB("VmRSS");
        m_start = std::chrono::steady_clock::now();
    }

    // The session ended (its call returned, its connection finished): the time stops here.
    void ended() {
        if (!m_ended)
            m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        m_ended = true;
    }
    bool hasEnded() const { return m_ended; }
    double seconds() const { return m_seconds; }
    double grownMiB() const { return residentMiB("VmHWM") - m_resident; }
    // The threads more than before the case, given up to `seconds` to end: a released
    // connection's threads exit a moment after its release.
    int threadsLeft(double seconds = 10) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (threadCount() > m_threads && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return threadCount() - m_threads;
    }

private:
    int m_threads;
    double m_resident = 0;
    std::chrono::steady_clock::time_point m_start;
    double m_seconds = 0;
    bool m_ended = false;
};

// The three checks of one case; call it with the case's name in a SCOPED_TRACE or give it here.
inline void expectWithinBounds(const HostileMeasure& measure, const Bounds& bounds, const std::string& name = "") {
    EXPECT_TRUE(measure.hasEnded()) << name << ": the session did not end";
    EXPECT_LT(measure.seconds(), bounds.seconds) << name << ": seconds to end after the bad bytes";
    const double grown = measure.grownMiB();
    EXPECT_LT(grown, bounds.memoryMiB) << name << ": MiB of peak memory taken";
    EXPECT_LE(measure.threadsLeft(), 0) << name << ": threads left behind";
}

}  // namespace hostilebounds
