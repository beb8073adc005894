// Which sanitizer a test program is built with, alike under GCC (which says so with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__) and clang (which says so through __has_feature):
// VELMORA_ASAN and VELMORA_TSAN are 1 or 0.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif
#ifndef VELMORA_ASAN
#define VELMORA_ASAN 0
#endif

#if defined(__SANITIZE_THREAD__)
#define VELMORA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_TSAN 1
#endif
#endif
#ifndef VELMORA_TSAN
#define VELMORA_TSAN 0
#endif

#include <dirent.h>

#include <chrono>
#include <thread>

namespace testsupport {

// The number of threads of this process, from /proc/self/task; 0 when it cannot be read.
inline int threadCount() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int count = 0;
    while (dirent* entry = readdir(tasks))
        if (entry->d_name[0] != '.')
            ++count;
    closedir(tasks);
    return count;
}

// Waits until the process's threads stop coming and going: the same count over `quiet` seconds,
// for at most `limit` seconds. The leak checker's tracer reads every thread's stack and
// thread-local block while it has them stopped, and a thread that is just ending (a session's
// worker finishing after the last test) can crash it; taken once the threads have settled, the
// check sees only threads that stay.
inline void waitForThreadsToSettle(double quiet = 0.2, double limit = 3.0) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));
    int last = threadCount();
    Clock::time_point since = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int now = threadCount();
        if (now != last) {
            last = now;
            since = Clock::now();
        } else if (Clock::now() - since >= std::chrono::duration<double>(quiet)) {
            return;
        }
    }
}

}  // namespace testsupport
