// A window manager (openbox) on a test display of the tests' own: started after the display,
// with a configuration folder of its own so that the user's settings play no part, waited for
// until it announces itself on the root window (bounded), and stopped with its owner (and with
// the test process, should that crash). Window tests need it for what only a manager does: frames
// around top-level windows, activation, full screen.
#pragma once

#include "ChildStop.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager() { stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // False, with the reason, when openbox is missing or did not take the display in time.
    bool start(const std::string& display, std::string* why) {
        if (::access("/usr/bin/openbox", X_OK) != 0) {
            *why = "openbox is missing (Debian package openbox)";
            return false;
        }
        char folder[] = "/tmp/velmora-openbox-XXXXXX";
        if (!::mkdtemp(folder)) {
            *why = "no configuration folder";
            return false;
        }
        m_folder = folder;
        // Everything the child needs is made before the fork: the child of a threaded process may
        // only make async-signal-safe calls until it execs.
        const std::string displayVariable = "DISPLAY=" + display;
        const std::string configVariable = std::string("XDG_CONFIG_HOME=") + folder;
        const std::string homeVariable = std::string("HOME=") + folder;
        const char* const path = ::getenv("PATH");
        const std::string pathVariable = std::string("PATH=") + (path ? path : "/usr/bin:/bin");
        char* const environment[] = {const_cast<char*>(displayVariable.c_str()),
                                     const_cast<char*>(configVariable.c_str()), const_cast<char*>(homeVariable.c_str()),
                                     const_cast<char*>(pathVariable.c_str()), nullptr};
        // Its notes about menus it does not find are no news for the tests.
        const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (devnull >= 0) {
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            ::execle("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr), environment);
            ::_exit(127);
        }
        if (devnull >= 0)
            ::close(devnull);
        if (m_pid < 0) {
            *why = "could not fork";
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (announced(display))
                return true;
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                *why = "openbox ended at once";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        *why = "openbox did not take the display within 20 s";
        stop();
        return false;
    }

    void stop() {
        if (m_pid > 0) {
            stopChild(m_pid);
            m_pid = -1;
        }
        if (!m_folder.empty()) {
            std::system(("rm -rf '" + m_folder + "'").c_str());
            m_folder.clear();
        }
    }

    bool running() const { return m_pid > 0; }

private:
    // A manager that follows the window-manager hints names its check window on the root (read
    // with xprop: Xlib's macros would meet gtest's names in the tests that include this).
    static bool announced(const std::string& display) {
        const std::string command =
            "DISPLAY='" + display +
            "' timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'";
        return std::system(command.c_str()) == 0;
    }

    pid_t m_pid = -1;
    std::string m_folder;
};
