// An X server of the tests' own: Xvfb on a display number it picks itself (-displayfd), started
// with a bounded wait and stopped with the process that started it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class XvfbServer {
public:
    // Empty display when Xvfb could not be started within the wait.
    XvfbServer() {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // The server ends with the tests, also when they crash.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(ends[0]);
            // Xvfb reports every display number it finds taken; only its answer matters.
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0)
                dup2(quiet, 2);
            const std::string fd = std::to_string(ends[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        if (m_pid < 0) {
            close(ends[0]);
            return;
        }
        std::string number;
        pollfd wait = {ends[0], POLLIN, 0};
        for (int waited = 0; waited < 100; ++waited) {
            if (poll(&wait, 1, 100) <= 0)
                continue;
            char c;
            const ssize_t n = read(ends[0], &c, 1);
            if (n <= 0)
                break;
            if (c == '\n')
                break;
            number += c;
        }
        close(ends[0]);
        if (!number.empty())
            m_display = ":" + number;
    }
    ~XvfbServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};
