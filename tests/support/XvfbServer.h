// An X server of the tests' own: Xvfb (or Xephyr with several monitors, shown in an Xvfb) on a
// display number no other server of the machine has,
// started with a bounded wait and stopped with its owner (and with the test process, should that
// crash). -noreset: a server that resets when its last client leaves would forget every layout set
// by setxkbmap.
//
// The number is not left to Xvfb (-displayfd alone): it takes the first number whose abstract
// socket is free, and a test process in a network namespace of its own (support/netns-run.sh) has
// abstract sockets of its own, so every such process would get display 0, and servers of one
// number compile their keymaps into the same file (a start then fails with "Failed to compile
// keymap", or a layout set by setxkbmap comes from another server). So the number is taken here,
// from 100 up, each under a lock file of the machine's held for the server's life.
#pragma once

#include "ChildStop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False, with the reason, when Xvfb did not take clients within the wait.
    bool start(std::string* why, const char* screen = "1024x768x24") {
        return launch(why, "Xvfb", {"-screen", "0", screen}, std::string());
    }

    // Several monitors on one screen, as Qt sees them on a real multi-head X server: Xephyr
    // (xserver-xephyr) showing on `hostDisplay` (an Xvfb large enough to hold them), one
    // Xinerama head for each geometry ("1280x1024"), side by side from the left in their order.
    // RandR is off, so that clients take the heads from Xinerama.
    bool startXineramaHeads(std::string* why, const std::string& hostDisplay, const std::vector<std::string>& heads) {
        std::vector<std::string> arguments;
        int64_t left = 0;
        for (const std::string& head : heads) {
            arguments.insert(arguments.end(), {"-origin", std::to_string(left) + ",0", "-screen", head});
            left += std::stoll(head.substr(0, head.find('x')));
        }
        arguments.insert(arguments.end(), {"+xinerama", "-extension", "RANDR"});
        return launch(why, "Xephyr", arguments, hostDisplay);
    }

    // The X server `program` (Xvfb or Xephyr) on a display number of its own, with `arguments`
    // after the number; `hostDisplay`, when not empty, is its DISPLAY.
    bool launch(std::string* why, const char* program, const std::vector<std::string>& serverArguments,
                const std::string& hostDisplay) {
        const int displayNumber = takeNumber();
        if (displayNumber < 0) {
            *why = "no free X display number";
            return false;
        }
        const std::string name = ":" + std::to_string(displayNumber);
        // Made before the fork: the child of a threaded process may only make async-signal-safe
        // calls until it execs.
        const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        int ends[2];
        if (devnull < 0 || ::pipe(ends) != 0) {
            *why = "no pipe";
            return false;
        }
        const std::string numberFd = std::to_string(ends[1]);
        std::vector<std::string> arguments = {program, name, "-displayfd", numberFd};
        arguments.insert(arguments.end(), serverArguments.begin(), serverArguments.end());
        arguments.insert(arguments.end(), {"-nolisten", "tcp", "-noreset"});
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** entry = environ; entry && *entry; ++entry)
            if (std::string(*entry).rfind("DISPLAY=", 0) != 0)
                environment.emplace_back(*entry);
        if (!hostDisplay.empty())
            environment.push_back("DISPLAY=" + hostDisplay);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(&entry[0]);
        envp.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(ends[0]);
            // Xvfb reports every display number it finds taken; only its answer matters.
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::execvpe(program, argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(devnull);
        ::close(ends[1]);
        if (m_pid < 0) {
            ::close(ends[0]);
            *why = "could not fork";
            return false;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd fd = {ends[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            char buffer[16];
            const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            number.append(buffer, size_t(n));
        }
        ::close(ends[0]);
        if (number.find('\n') == std::string::npos) {
            *why = std::string(program) + " did not start (is the " +
                   (std::string(program) == "Xvfb" ? "xvfb" : "xserver-xephyr") + " package installed?)";
            stop();
            return false;
        }
        m_display = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    void stop() {
        if (m_pid > 0) {
            stopChild(m_pid);
            m_pid = -1;
        }
        if (m_numberLock >= 0) {
            ::close(m_numberLock);
            m_numberLock = -1;
        }
    }

    // Empty until the server started.
    const std::string& display() const { return m_display; }

private:
    // The first number from 100 whose lock this process takes and that no other X server shows
    // (its lock file or socket in /tmp); -1 when none is left.
    int takeNumber() {
        for (int number = 100; number < 1000; ++number) {
            const std::string n = std::to_string(number);
            struct stat info;
            if (::stat(("/tmp/.X" + n + "-lock").c_str(), &info) == 0 ||
                ::stat(("/tmp/.X11-unix/X" + n).c_str(), &info) == 0)
                continue;
            const int fd = ::open(("/tmp/velmora-xvfb-" + n + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                m_numberLock = fd;
                return number;
            }
            ::close(fd);
        }
        return -1;
    }

    int m_numberLock = -1;
    pid_t m_pid = -1;
    std::string m_display;
};
