// A private X server for the widget tests: Xvfb on a display number of its own choosing
// (-displayfd), started with a bounded wait and stopped when the test binary ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class XvfbServer {
public:
    XvfbServer() {
        int ends[2];
        if (::pipe(ends) != 0) {
            failure = "no pipe";
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::string fd = std::to_string(ends[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x800x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        if (m_pid < 0) {
            ::close(ends[0]);
            failure = "could not fork";
            return;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        struct pollfd wait = {ends[0], POLLIN, 0};
        while (::poll(&wait, 1, 15000) > 0) {
            char c;
            if (::read(ends[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(ends[0]);
        if (number.empty()) {
            failure = "Xvfb did not start (is xvfb installed?)";
            stop();
            return;
        }
        display = ":" + number;
    }
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    void stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    std::string display;
    std::string failure;

private:
    pid_t m_pid = -1;
};

// Set by the test main: empty when the display is up.
extern std::string gDisplayFailure;

#define REQUIRE_DISPLAY()                                                                                              \
    do {                                                                                                               \
        if (!gDisplayFailure.empty()) {                                                                                \
            if (std::getenv("CI"))                                                                                     \
                FAIL() << gDisplayFailure;                                                                             \
            GTEST_SKIP() << gDisplayFailure;                                                                           \
        }                                                                                                              \
    } while (0)
