// The process's peak resident memory, for tests that bound what a hostile peer can make the
// client take.
#pragma once

#include <fstream>
#include <string>

// The peak resident set since the last reset, in MiB, from /proc. Reset writes "5" to
// clear_refs, so a test measures its own peak and not that of the tests before it in the
// same process.
inline void resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

inline double peakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}
