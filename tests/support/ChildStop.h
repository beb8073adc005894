// Ends a child process the tests started: SIGTERM, then SIGKILL when it has not ended within the
// grace time. An X server that takes the SIGTERM just before it goes to sleep can sleep on for
// ever (seen with Xvfb), and the test would then hang in its clean-up.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

inline void stopChild(int pid, double graceSeconds = 5.0) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(graceSeconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        const int done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || done < 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

// Called in a forked child before its exec: the child is killed when the test process that forked
// it (`parent`, its pid taken before the fork) ends, also when that process is killed or crashes
// before its own stop. Only system calls, as a child of a threaded process may make.
inline void endWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127);
}
