// What the X11 keyboard tests share: an Xvfb server of their own, a test tool run as a child
// that is spoken to line by line, xdotool and setxkbmap against that server, and libxkbcommon
// itself as the oracle of which keysyms a key gives.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../KeFoundation/TestProcess.h"
#include "ChildStop.h"
#include "TestPaths.h"
#include "XvfbServer.h"

namespace x11test {

inline bool isCI() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Stops a child: politely, then for sure, never waiting without bound.
inline void stopChild(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The tests' own Xvfb, with commands run against it.
class XvfbServer : public ::XvfbServer {
public:
    // A command run against this server; its standard output, or "<failed>".
    std::string run(const std::string& command) const { return ::run("DISPLAY=" + display() + " " + command); }
};

// A child with its standard input and output on pipes, read line by line with a time limit.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() {
        if (m_in >= 0)
            ::close(m_in);
        if (m_out >= 0)
            ::close(m_out);
        stopChild(m_pid);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const std::vector<std::string>& arguments, const std::string& display) {
        // Everything the child needs is made before the fork: between fork and exec a child of a
        // threaded process may only make async-signal-safe calls (an allocation there can wait
        // forever on a lock another thread held at the fork, as it does under the thread checker).
        std::vector<std::string> environment = {"DISPLAY=" + display,
                                                // The same locale wherever the tests run; the
                                                // keyboard must type its text in any.
                                                "LC_ALL=C"};
        for (char** variable = environ; *variable; ++variable)
            if (std::strncmp(*variable, "DISPLAY=", 8) != 0 && std::strncmp(*variable, "LC_ALL=", 7) != 0)
                environment.push_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(&variable[0]);
        envp.push_back(nullptr);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        int toChild[2], fromChild[2];
        if (devnull < 0 || ::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return false;
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            endWithParent(parent);
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            ::dup2(devnull, 2);
            for (int fd = 3; fd < 256; ++fd)
                ::close(fd);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(devnull);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
        return m_pid > 0;
    }

    void send(const std::string& line) {
        const std::string text = line + "\n";
        ssize_t ignored = ::write(m_in, text.data(), text.size());
        (void)ignored;
    }

    // Lines up to and including the first that starts with the prefix; false when the time
    // ran out or the child ended first. The lines read stay in lines().
    bool waitFor(const std::string& prefix, int milliseconds = 15000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            size_t end;
            while ((end = m_buffer.find('\n')) != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                m_lines.push_back(line);
                if (line.rfind(prefix, 0) == 0)
                    return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd = {m_out, POLLIN, 0};
            if (::poll(&fd, 1, int(left.count())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_buffer.append(buffer, size_t(n));
        }
    }
    // The lines read so far, and forgets them.
    std::vector<std::string> takeLines() {
        std::vector<std::string> lines;
        lines.swap(m_lines);
        return lines;
    }
    bool isRunning() { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
    std::vector<std::string> m_lines;
};

inline std::string probePath() {
    const char* path = std::getenv("VELMORA_KEYBOARDPROBE");
    return path ? path : testpaths::keyboardprobeExecutable();
}

inline std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> picked;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            picked.push_back(line);
    return picked;
}

}  // namespace x11test
