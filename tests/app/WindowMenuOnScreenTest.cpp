// The main window's Window menu as a user meets it, with the program on screen (an X server of the
// test's own with openbox, the mouse and keys through xdotool): two sessions opened on real servers
// on 127.0.0.1 (x11vnc and TigerVNC's Xvnc) are both listed, choosing an entry brings its viewer
// window to the front, and a viewer closed from its title bar or ended by its server leaves the
// menu. What the menu holds is read from the program's debug log, which names every listed window
// each time the menu opens, and from what choosing its last entries does.
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowFocus.h"
#include "../support/WindowManager.h"
#include "../support/XvfbServer.h"
#include "../vnc/VNCPeers.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KPropertyListWriter.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// After the tests' headers: Xlib's macros clash with their names.
#include <X11/Xlib.h>

namespace {

// The servers of this test alone: one of them is stopped during the test.
struct MenuPeers : VNCPeers {
    MenuPeers() { startVNCSessionPeers(*this, "windowmenu", "none", "nopw"); }
    ~MenuPeers() { stopVNCPeers(*this); }
    MenuPeers(const MenuPeers&) = delete;
    MenuPeers& operator=(const MenuPeers&) = delete;
    // x11vnc killed, as a server that dies, and waited for.
    bool stopX11VNC() {
        long pid = 0;
        std::ifstream(runDirectory + "/pids/x11vnc-nopw.pid") >> pid;
        if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0)
            return false;
        for (int i = 0; i < 200 && ::kill(pid_t(pid), 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ::kill(pid_t(pid), 0) != 0;
    }
};

std::string shellOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// What the main window logs for each listed window when the Window menu opens, and for its
// entries and "Bring all to front" when chosen.
const char* const kListedWindow = "} title.";
const char* const kViewerChosen = "bring viewer window to front.";
const char* const kAllChosen = "bring all windows to front.";
// A session's first frame buffer arrived, as the dispatcher logs it.
const char* const kSessionShown = "fetched framebuffer.";

class WindowMenuOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> entries = {"PATH=/usr/bin:/bin",
                                            "HOME=" + m_folder.path("home"),
                                            "XDG_RUNTIME_DIR=" + m_folder.path("run"),
                                            "XDG_CONFIG_HOME=" + m_folder.path("home") + "/.config",
                                            "XDG_DATA_HOME=" + m_folder.path("home") + "/.local/share",
                                            "LANG=C",
                                            "DISPLAY=" + m_xvfb.display()};
        for (const std::string& entry : childSanitizerEnvironment())
            entries.push_back(entry);
        if (const char* value = getenv("LIBGL_ALWAYS_SOFTWARE"))
            entries.push_back(std::string("LIBGL_ALWAYS_SOFTWARE=") + value);
        return entries;
    }

    // The settings turn the automatic reconnection off: a session whose server ended closes its
    // viewer and shows the error.
    void writeSettings() {
        const std::string settings = m_folder.path("home") + "/.config/Torvane Vantor Quellink";
        ASSERT_EQ(0, std::system(("mkdir -p '" + settings + "'").c_str()));
        KSmartPtr<KMutableDictionary> values = KMutableDictionary::dictionary();
        values->setObjectForKey(KNumber::numberWithBool(false), KSTR("enableAutoreconnect"));
        ASSERT_EQ(KResultOK,
                  KPropertyListWriter::writeToFile(
                      values.get(), KString::stringWithUTF8String((settings + "/appsettings.plist").c_str())));
    }

    std::string xdotool(const std::string& arguments) const {
        std::string out = shellOutput("DISPLAY='" + m_xvfb.display() + "' xdotool " + arguments + " 2>/dev/null");
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
    // The visible windows whose name matches `pattern` (a regular expression).
    std::vector<std::string> windowsNamed(const std::string& pattern) const {
        std::vector<std::string> windows;
        std::istringstream found(xdotool("search --onlyvisible --name '" + pattern + "'"));
        for (std::string window; found >> window;)
            windows.push_back(window);
        return windows;
    }
    bool shown(const std::string& window) const {
        const std::vector<std::string> windows = windowsNamed(".");
        return std::find(windows.begin(), windows.end(), window) != windows.end();
    }
    std::string activeWindow() const { return xdotool("getactivewindow"); }
    // The screen as a file, for looking at a failure; its path.
    std::string keepScreen(const std::string& what) const {
        const std::string path = "/tmp/velmora-windowmenu-" + std::to_string(getpid()) + "-" + what + ".png";
        shellOutput("DISPLAY=" + m_xvfb.display() + " import -window root '" + path + "' >/dev/null 2>&1");
        return path;
    }
    // What the window manager sends when the user closes a window from its title bar.
    void closeFromTitleBar(const std::string& id) const {
        Display* display = XOpenDisplay(m_xvfb.display().c_str());
        if (!display)
            return;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = Window(std::stoul(id));
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
        XSync(display, False);
        XCloseDisplay(display);
    }
    void pause(int milliseconds = 300) const { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

    // One more start of the program hands the address over to the running one, which opens a
    // viewer window for it once the session shows its screen; that window, or "" when none came.
    std::string openSession(int port) {
        const std::vector<std::string> before = windowsNamed(kViewerTitle);
        const size_t sessions = count(kSessionShown);
        ProgramRun handOver(testpaths::velmoraExecutable(), {"vnc://127.0.0.1:" + std::to_string(port)}, environment(),
                            m_folder.path("handover-" + std::to_string(port) + ".log"));
        EXPECT_EQ(handOver.wait(30), 0) << handOver.output();
        if (!waitFor([&] { return count(kSessionShown) > sessions; }, 60))
            return std::string();
        // The connection dialog, titled as the viewer, has gone; the new viewer has the keyboard.
        std::string window;
        const bool opened = waitFor(
            [&] {
                window = activeWindow();
                return !window.empty() && window != m_mainWindow &&
                       std::find(before.begin(), before.end(), window) == before.end() &&
                       xdotool("getwindowname " + window) == "127.0.0.1" && shown(window);
            },
            20);
        return opened ? window : std::string();
    }

    // Opens the Window menu as a user does: the main window to the front, a click on File, then
    // the Right key to Edit, View, Actions and Window. The windows it listed; -1 when the menu did
    // not say within the wait. `expected` listed windows are waited for.
    int openWindowMenu(size_t expected) {
        const size_t before = count(kListedWindow);
        std::string why;
        EXPECT_TRUE(windowfocus::focus(m_xvfb.display(), std::stoul(m_mainWindow), {}, &why)) << why;
        pause();
        xdotool("mousemove --window " + m_mainWindow + " 20 11 click 1");
        pause(500);
        for (int i = 0; i < 4; ++i) {
            xdotool("key Right");
            pause(200);
        }
        waitFor([&] { return count(kListedWindow) >= before + expected; }, 10);
        pause(500);
        const int listed = int(count(kListedWindow) - before);
        if (listed != int(expected))
            ADD_FAILURE() << "the menu listed " << listed << " windows, see "
                          << keepScreen("menu" + std::to_string(++m_menus));
        return listed;
    }
    // Chooses the entry `fromEnd` places above the menu's end (1: the last) with the keys.
    void choose(int fromEnd) {
        for (int i = 0; i < fromEnd; ++i) {
            xdotool("key Up");
            pause(150);
        }
        xdotool("key Return");
        pause(500);
    }

    size_t count(const std::string& text) const { return m_program ? occurrences(m_program->output(), text) : 0; }
    std::string tail() const {
        const std::string text = m_program ? m_program->output() : std::string();
        return text.size() > 8000 ? text.substr(text.size() - 8000) : text;
    }

    static constexpr const char* kViewerTitle = "^127\\.0\\.0\\.1$";
    TemporaryDirectory m_folder;
    XvfbServer m_xvfb;
    WindowManager m_manager;
    std::unique_ptr<ProgramRun> m_program;
    std::string m_mainWindow;
    int m_menus = 0;
};

}  // namespace

TEST_F(WindowMenuOnScreenTest, ListsTheOpenSessionsBringsTheChosenOneForwardAndForgetsClosedOnes) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    MenuPeers peers;
    if (!peers.ready)
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    std::string why;
    ASSERT_TRUE(m_xvfb.start(&why, "1280x1024x24")) << why;
    ASSERT_TRUE(m_manager.start(m_xvfb.display(), &why)) << why;
    ASSERT_NO_FATAL_FAILURE(writeSettings());
    m_program =
        std::make_unique<ProgramRun>(testpaths::velmoraExecutable(), std::vector<std::string>{"--klog:stderr=debug"},
                                     environment(), m_folder.path("velmora.log"));
    ASSERT_TRUE(waitFor([&] { return !windowsNamed("Computer list$").empty(); }, 60)) << tail();
    m_mainWindow = windowsNamed("Computer list$").front();

    // Two sessions, each in its window.
    const std::string first = openSession(peers.port("X11VNC_NOPW_PORT"));
    ASSERT_FALSE(first.empty()) << tail();
    const std::string second = openSession(peers.port("TIGERVNC_NONE_PORT"));
    ASSERT_FALSE(second.empty()) << tail();

    // Both are listed, in the order they opened; choosing one brings its window to the front.
    const size_t chosen = count(kViewerChosen);
    EXPECT_EQ(openWindowMenu(2), 2) << tail();
    choose(1);
    EXPECT_TRUE(waitFor([&] { return activeWindow() == second; }, 10))
        << "the active window is " << activeWindow() << ", not the second viewer " << second;
    EXPECT_EQ(openWindowMenu(2), 2) << tail();
    choose(2);
    EXPECT_TRUE(waitFor([&] { return activeWindow() == first; }, 10))
        << "the active window is " << activeWindow() << ", not the first viewer " << first;
    EXPECT_GT(count(kViewerChosen), chosen) << tail();

    // Closed from its title bar, the second viewer leaves the menu; the first one's entry still
    // brings it forward.
    closeFromTitleBar(second);
    ASSERT_TRUE(waitFor([&] { return !shown(second); }, 20)) << tail();
    EXPECT_EQ(openWindowMenu(1), 1) << tail();
    choose(1);
    EXPECT_TRUE(waitFor([&] { return activeWindow() == first; }, 10)) << activeWindow();
    const size_t chosenAtEnd = count(kViewerChosen);

    // Its server ends: the first viewer's window closes and leaves the menu, whose last item is
    // "Bring all to front" again.
    ASSERT_TRUE(peers.stopX11VNC());
    ASSERT_TRUE(waitFor([&] { return !shown(first); }, 30)) << tail();
    EXPECT_EQ(openWindowMenu(0), 0) << tail();
    const size_t all = count(kAllChosen);
    choose(1);
    EXPECT_TRUE(waitFor([&] { return count(kAllChosen) > all; }, 10)) << tail();
    EXPECT_EQ(count(kViewerChosen), chosenAtEnd) << tail();
    EXPECT_TRUE(m_program->running()) << tail();
}

// Started with an address, the program shows the session before any main window exists; the
// main window made later lists it all the same.
TEST_F(WindowMenuOnScreenTest, ASessionOpenedBeforeTheMainWindowIsListedInIt) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    MenuPeers peers;
    if (!peers.ready)
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    std::string why;
    ASSERT_TRUE(m_xvfb.start(&why, "1280x1024x24")) << why;
    ASSERT_TRUE(m_manager.start(m_xvfb.display(), &why)) << why;
    ASSERT_NO_FATAL_FAILURE(writeSettings());
    const std::string address = "vnc://127.0.0.1:" + std::to_string(peers.port("TIGERVNC_NONE_PORT"));
    m_program = std::make_unique<ProgramRun>(testpaths::velmoraExecutable(),
                                             std::vector<std::string>{"--klog:stderr=debug", address}, environment(),
                                             m_folder.path("velmora.log"));
    ASSERT_TRUE(waitFor([&] { return count(kSessionShown) > 0 && !windowsNamed(kViewerTitle).empty(); }, 60)) << tail();
    ASSERT_TRUE(windowsNamed("Computer list$").empty()) << "the main window was there from the start";

    // One more start without an address brings the main window up.
    ProgramRun handOver(testpaths::velmoraExecutable(), {}, environment(), m_folder.path("handover.log"));
    EXPECT_EQ(handOver.wait(30), 0) << handOver.output();
    ASSERT_TRUE(waitFor([&] { return !windowsNamed("Computer list$").empty(); }, 30)) << tail();
    m_mainWindow = windowsNamed("Computer list$").front();
    EXPECT_EQ(openWindowMenu(1), 1) << tail();
    choose(1);
    const std::string viewer = windowsNamed(kViewerTitle).front();
    EXPECT_TRUE(waitFor([&] { return activeWindow() == viewer; }, 10)) << activeWindow();
    EXPECT_TRUE(m_program->running()) << tail();
}
