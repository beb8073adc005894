// The process's peak resident memory and its threads, for tests that bound what a hostile peer
// can make the client take and check that it leaves no thread behind.
#pragma once

#include <dirent.h>

#include <fstream>
#include <string>
#include <thread>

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

// The threads the process runs now. The thread checker starts a thread of its own beside a
// program's first one: a first thread made and joined here keeps it out of what a case leaves
// behind.
inline int processThreadCount() {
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
