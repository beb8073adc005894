// The program as a user meets it when a session's server goes away: `velmora` opened on a server
// under an X server of the test's own with openbox; the server is really stopped, the init dialog
// shows the error with its Reconnect button, the server starts again on the same port, and the
// button is pressed with xdotool, as a user would (the dialog's default button, from the
// keyboard). The session must come back every time, and the program must live on; an xrdp
// stopped gracefully (SIGTERM, as `systemctl stop` does) is such an end too, with the error that
// says the server ended the session. The viewer window closed from outside (the window manager's
// close, and the X window destroyed) ends its session as its own close button does, and the same
// address opened again afterwards gives a new session with a window. A VUNE server that falls
// silent is left at once by the dialog's Cancel or the viewer's close. While the session has the
// keyboard, the window manager's shortcut keys (Alt+Tab, Alt+F4) are the remote computer's, and
// the desktop's again once another window is active.
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/TemporaryDirectory.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/VUNEPeer.h"
#include "../support/WindowFocus.h"
#include "../support/WindowManager.h"
#include "../support/XrdpPeer.h"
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// After the tests' headers: Xlib's macros clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "WindowManagerRequests.h"

namespace {

std::string shell(const std::string& command) {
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

// A plain window titled `title` on the X display `name`, mapped (and, with a window manager,
// managed beside the program's).
struct PlainWindow {
    Display* display = nullptr;
    Window window = 0;
    PlainWindow(const std::string& name, const char* title) : display(XOpenDisplay(name.c_str())) {
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
        XStoreName(display, window, title);
        XMapRaised(display, window);
        XSync(display, False);
    }
    ~PlainWindow() {
        if (display)
            XCloseDisplay(display);
    }
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;
};

// A window of the server's own X display that holds its keyboard focus and records the keys
// pressed in it.
struct ServerKeys : PlainWindow {
    explicit ServerKeys(const std::string& name) : PlainWindow(name, "keys") {
        if (!display)
            return;
        XSelectInput(display, window, KeyPressMask);
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
    }
    bool pressed(KeySym wanted) {
        while (display && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != KeyPress)
                continue;
            seen.push_back(XLookupKeysym(&event.xkey, 0));
            if (seen.back() == wanted)
                return true;
        }
        return false;
    }
    // Every key pressed that `pressed` has read, in order.
    std::vector<KeySym> seen;
};

// One X screen's pixels as 0x00RRGGBB; empty when it cannot be read.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture grabRoot(const std::string& name) {
    Picture picture;
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return picture;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, DefaultRootWindow(display), &attributes)) {
        if (XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(attributes.width),
                                      unsigned(attributes.height), AllPlanes, ZPixmap)) {
            picture.width = attributes.width;
            picture.height = attributes.height;
            picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
            for (int y = 0; y < picture.height; y++)
                for (int x = 0; x < picture.width; x++)
                    picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] =
                        uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}

// Whether the remote picture lies somewhere on the local screen at 100 %: nearly every sampled
// pixel close to its remote one (the session's encoding may be lossy, the pointer covers a few).
bool showsAtActualSize(const Picture& local, const Picture& remote) {
    if (local.pixels.empty() || remote.pixels.empty())
        return false;
    auto close = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 40)
                return false;
        return true;
    };
    std::vector<std::pair<int, int>> samples;
    for (int y = 3; y < remote.height; y += 7)
        for (int x = 2; x < remote.width; x += 5)
            samples.emplace_back(x, y);
    const size_t allowed = samples.size() / 50;
    for (int oy = 0; oy + remote.height <= local.height; oy++)
        for (int ox = 0; ox + remote.width <= local.width; ox++) {
            size_t wrong = 0;
            for (size_t i = 0; i < samples.size() && wrong <= allowed; ++i)
                if (!close(local.at(ox + samples[i].first, oy + samples[i].second),
                           remote.at(samples[i].first, samples[i].second)))
                    ++wrong;
            if (wrong <= allowed)
                return true;
        }
    return false;
}

// The TigerVNC server of this test alone, with a VNC password, started again exactly where it
// listened before (the dead server's connections may still hold the port).
struct OwnServer : OwnVNCPeers {
    OwnServer() : OwnVNCPeers("viewerreconnectprogram") {}
    // The geometry of the remote desktop, "WxH"; the peers' default when empty.
    std::string geometry;
    bool start(int port) {
        if (!geometry.empty())
            setenv("PEERS_GEOMETRY", geometry.c_str(), 1);
        const bool started = startTigerVNCAt("vncauth", std::to_string(peerPortBase() + 7), port);
        unsetenv("PEERS_GEOMETRY");
        return started;
    }
    // Stopped for good: the process is killed and waited for until its port is free.
    bool stop() {
        long pid = 0;
        std::ifstream(runDirectory + "/pids/tigervnc-vncauth.pid") >> pid;
        if (pid <= 0 || ::kill(pid_t(pid), SIGKILL) != 0)
            return false;
        return waitFor([&] { return ::kill(pid_t(pid), 0) != 0; }, 10);
    }
};

// The first frame buffer of a session arrived, as the dispatcher logs it.
const char* const kSessionShown = "fetched framebuffer.";
// A session that failed, as the dispatcher logs it.
const char* const kSessionFailed = "} error ";

class ViewerProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
    }

    // The test's X server, with openbox unless told otherwise; false (with the failure
    // reported) without them.
    bool startScreen(const char* geometry = "1280x1024x24", bool manager = true) {
        std::string why;
        if (!m_xvfb.start(&why, geometry) || (manager && !m_manager.start(m_xvfb.display(), &why))) {
            ADD_FAILURE() << why;
            return false;
        }
        return true;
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

    std::string vncAddress(OwnServer& server) const {
        // The peers' test password, not a secret of anyone's.
        return "vnc://127.0.0.1:" + std::to_string(server.port("TIGERVNC_VNCAUTH_PORT")) +
               "?vncPassword=" + server.value("VNC_PASSWORD");
    }

    // The program, its output in the test's folder. Its settings turn the automatic reconnection
    // off (the defaults turn it on): the sessions come back by the Reconnect the user presses.
    void startProgram(const std::string& address) {
        const std::string settings = m_folder.path("home") + "/.config/Torvane Vantor Quellink";
        ASSERT_EQ(0, std::system(("mkdir -p '" + settings + "'").c_str()));
        KSmartPtr<KMutableDictionary> values = KMutableDictionary::dictionary();
        values->setObjectForKey(KNumber::numberWithBool(false), KSTR("enableAutoreconnect"));
        ASSERT_EQ(KResultOK,
                  KPropertyListWriter::writeToFile(
                      values.get(), KString::stringWithUTF8String((settings + "/appsettings.plist").c_str())));
        m_program = std::make_unique<ProgramRun>(testpaths::velmoraExecutable(),
                                                 std::vector<std::string>{"--klog:stderr=debug", address},
                                                 environment(), m_folder.path("velmora.log"));
    }

    std::string xdotool(const std::string& arguments) const {
        return shell("DISPLAY='" + m_xvfb.display() + "' xdotool " + arguments + " 2>/dev/null");
    }

    // The visible windows titled exactly `title`.
    std::vector<unsigned long> windowsTitled(const std::string& title) const {
        std::vector<unsigned long> windows;
        std::istringstream found(xdotool("search --onlyvisible --name ."));
        for (unsigned long window = 0; found >> window;) {
            std::string name = xdotool("getwindowname " + std::to_string(window));
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            if (name == title)
                windows.push_back(window);
        }
        return windows;
    }

    size_t count(const std::string& text) const { return m_program ? occurrences(m_program->output(), text) : 0; }
    std::string tail() const {
        const std::string text = m_program ? m_program->output() : std::string();
        return text.size() > 6000 ? text.substr(text.size() - 6000) : text;
    }

    // Presses the init dialog's Reconnect: its window activated, the Return key typed into it.
    void pressReconnect(const std::string& title) {
        const std::vector<unsigned long> dialogs = windowsTitled(title);
        ASSERT_FALSE(dialogs.empty()) << "no dialog titled " << title;
        std::string why;
        ASSERT_TRUE(windowfocus::typeInto(m_xvfb.display(), dialogs.front(), "key --clearmodifiers Return", {}, &why))
            << why;
    }

    // Until `sessions` sessions showed their first frame buffer, or the program ended.
    bool waitUntilShown(size_t sessions, bool answer) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(answer ? 90 : 60);
        while (count(kSessionShown) < sessions && m_program->running() && std::chrono::steady_clock::now() < end) {
            if (answer)
                xdotool("key --clearmodifiers Return");
            waitFor([&] { return count(kSessionShown) >= sessions; }, answer ? 2 : 60);
        }
        return count(kSessionShown) >= sessions;
    }

    // `rounds` times: the server stopped, the error seen, the server started again, Reconnect
    // pressed in the dialog titled `title`, the session back with the program alive.
    // With `answer`, the session's questions on the way (a certificate) are answered with the
    // keyboard, as the dialog's default button takes it.
    void reconnectRounds(int rounds, const std::string& title, const std::function<bool()>& stopServer,
                         const std::function<bool()>& startServer, bool answer = false) {
        for (int round = 1; round <= rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const size_t shown = count(kSessionShown);
            const size_t failed = count(kSessionFailed);
            ASSERT_TRUE(stopServer());
            ASSERT_TRUE(waitFor([&] { return count(kSessionFailed) > failed; }, 30)) << tail();
            ASSERT_TRUE(startServer());
            // The dialog with the error (the viewer's window is gone), titled with the entry's name.
            ASSERT_TRUE(waitFor([&] { return !windowsTitled(title).empty(); }, 20)) << tail();
            ASSERT_NO_FATAL_FAILURE(pressReconnect(title));
            ASSERT_TRUE(waitUntilShown(shown + 1, answer)) << tail();
            ASSERT_TRUE(m_program->running()) << "the program ended with " << m_program->wait(0) << "\n" << tail();
        }
        // The last session shows its window.
        EXPECT_TRUE(waitFor([&] { return !windowsTitled(title).empty(); }, 20));
    }

    // The program opened on the tests' VUNE server with `fault`; once the server is silent, `keys`
    // go to the largest of the `windows` titled with the entry's name (the dialog, and the viewer
    // once it waits for video), and the session must end within two seconds, without an error.
    // Without keys the window manager is asked to close that window by its close message: its
    // close key would go to the session while the viewer holds the keyboard.
    void leaveASilentVUNEServer(const char* fault, const char* keys, size_t windows) {
        VUNEPeer peer;
        VUNEPeer::Options options;
        options.fault = fault;
        // A viewer window larger than the dialog.
        options.videoSize = "640x480";
        if (!peer.start(options)) {
            SKIP_OR_FAIL_IN_CI() << peer.failure();
            return;
        }
        // The peer's test password, not a secret of anyone's.
        startProgram("vune://127.0.0.1:" + std::to_string(peer.port()) + "?username=" + options.user +
                     "&password=" + options.password);
        ASSERT_TRUE(peer.waitForLine("silent", 60)) << peer.logText() << tail();
        ASSERT_TRUE(waitFor([&] { return windowsTitled("127.0.0.1").size() == windows; }, 30)) << tail();
        // Longer than any wait of the program's own: the session waits on.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(count("0 connections now active"), 0u) << tail();
        EXPECT_EQ(count(kSessionFailed), 0u) << tail();
        const std::vector<unsigned long> titled = windowsTitled("127.0.0.1");
        ASSERT_EQ(titled.size(), windows) << tail();
        unsigned long chosen = 0;
        long largest = -1;
        for (unsigned long candidate : titled) {
            const std::string geometry = xdotool("getwindowgeometry --shell " + std::to_string(candidate));
            long width = 0;
            long height = 0;
            const size_t w = geometry.find("WIDTH=");
            const size_t h = geometry.find("HEIGHT=");
            if (w != std::string::npos)
                std::sscanf(geometry.c_str() + w, "WIDTH=%ld", &width);
            if (h != std::string::npos)
                std::sscanf(geometry.c_str() + h, "HEIGHT=%ld", &height);
            if (width * height > largest) {
                largest = width * height;
                chosen = candidate;
            }
        }
        std::string why;
        ASSERT_TRUE(windowfocus::focus(m_xvfb.display(), chosen, {}, &why)) << why;
        const auto pressed = std::chrono::steady_clock::now();
        if (*keys)
            EXPECT_TRUE(
                windowfocus::typeInto(m_xvfb.display(), chosen, std::string("key --clearmodifiers ") + keys, {}, &why))
                << why;
        else
            askClose(m_xvfb.display(), chosen);
        EXPECT_TRUE(waitFor([&] { return count("0 connections now active") > 0; }, 2)) << "the session waits on\n"
                                                                                       << tail();
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(3));
        // Ended by what the keys meant: the dialog's Cancel, or the viewer window's close.
        EXPECT_EQ(count(windows == 1 ? "init dialog: cancel." : "viewer window closed."), 1u) << tail();
        EXPECT_TRUE(waitFor([&] { return windowsTitled("127.0.0.1").empty(); }, 10)) << tail();
        EXPECT_EQ(count(kSessionFailed), 0u) << "an error was shown for the user's own leaving\n" << tail();
        EXPECT_TRUE(m_program->running()) << tail();
    }

    TemporaryDirectory m_folder;
    XvfbServer m_xvfb;
    WindowManager m_manager;
    std::unique_ptr<ProgramRun> m_program;
};

}  // namespace

TEST_F(ViewerProgramTest, ReconnectAfterTheVNCServerCameBackBringsTheSessionBackEveryTime) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    OwnServer server;
    if (!server.start(0))
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    if (!startScreen())
        return;
    const int port = server.port("TIGERVNC_VNCAUTH_PORT");
    // The peers' test password, not a secret of anyone's.
    startProgram(vncAddress(server));
    ASSERT_TRUE(waitFor([&] { return count(kSessionShown) == 1 || !m_program->running(); }, 60) && m_program->running())
        << tail();
    reconnectRounds(
        20, "127.0.0.1", [&] { return server.stop(); }, [&] { return server.start(port); });
    EXPECT_TRUE(m_program->running());
}

// The same once against the tests' VUNE server, stopped and started again on its port.
TEST_F(ViewerProgramTest, ReconnectAfterTheVUNEServerCameBackBringsTheSessionBack) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    auto peer = std::make_unique<VUNEPeer>();
    VUNEPeer::Options options;
    options.videoSize = "320x200";
    if (!peer->start(options))
        SKIP_OR_FAIL_IN_CI() << peer->failure();
    if (!startScreen())
        return;
    const int port = peer->port();
    // The peer's test password, not a secret of anyone's.
    startProgram("vune://127.0.0.1:" + std::to_string(port) + "?username=" + options.user +
                 "&password=" + options.password);
    ASSERT_TRUE(waitFor([&] { return count(kSessionShown) == 1 || !m_program->running(); }, 60) && m_program->running())
        << tail();
    options.portFrom = port;
    reconnectRounds(
        1, "127.0.0.1",
        [&] {
            peer->stop();
            return true;
        },
        [&] {
            peer = std::make_unique<VUNEPeer>();
            return peer->start(options) && peer->port() == port;
        });
}

namespace {

// Stops the tests' TLS xrdp: the listener and the processes it forked for connections get
// `signal` (SIGKILL: a server that dies; SIGTERM: a server stopped as `systemctl stop` stops it).
bool stopXrdpTLS(const std::string& run, int signal) {
    long pid = 0;
    std::ifstream(run + "/pids/xrdp-tls.pid") >> pid;
    if (pid <= 0)
        return false;
    std::istringstream children(shell("ps -o pid= --ppid " + std::to_string(pid)));
    ::kill(pid_t(pid), signal);
    for (long child = 0; children >> child;)
        ::kill(pid_t(child), signal);
    return waitFor([&] { return ::kill(pid_t(pid), 0) != 0; }, 10);
}

// Starts the TLS xrdp again on `port`, where it listened before.
bool startXrdpTLSAgain(XrdpPeer& peer, int port) {
    const std::string& run = peer.runDirectory;
    const std::string command =
        "XRDP_LAYERS=tls XRDP_PORT=" + std::to_string(port) + " XRDP_PORT_BASE=" + std::to_string(peerPortBase()) +
        " XRDP_SESMAN_PORT_BASE=" + std::to_string(peerPortBase() + 12) + " timeout 180 " + peersScriptDirectory() +
        "/start-rdp-xrdp.sh '" + run + "' >>'" + run + "/start.log' 2>&1";
    const bool started = runPeerStart(command) == 0;
    peer.readFrom(run);
    return started && peer.PeerVariables::port("XRDP_TLS_PORT") == port;
}

}  // namespace

// The same once against xrdp: its server killed with its connections' processes and started
// again on its port; the certificate question of each connection is answered with the keyboard.
TEST_F(ViewerProgramTest, ReconnectAfterXrdpCameBackBringsTheSessionBack) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    SKIP_WITHOUT_XRDP_PEER();
    XrdpPeer& peer = xrdpPeer();
    const int port = peer.port("XRDP_TLS_PORT");
    ASSERT_GT(port, 0);
    if (!startScreen())
        return;
    // The peer's test account, not a secret of anyone's.
    startProgram("rdp://127.0.0.1:" + std::to_string(port) + "?rdpUsername=" + peer.value("PEER_USER") +
                 "&rdpPassword=" + peer.value("PEER_PASSWORD") + "&rdpDesktopWidth=800&rdpDesktopHeight=600");
    ASSERT_TRUE(waitUntilShown(1, true)) << tail();
    reconnectRounds(
        1, "127.0.0.1", [&] { return stopXrdpTLS(peer.runDirectory, SIGKILL); },
        [&] { return startXrdpTLSAgain(peer, port); }, true);
}

// xrdp stopped gracefully (SIGTERM to it and its connections' processes) ends the session with
// an error that says the server ended it, and the dialog offers Reconnect, which brings the
// session back once xrdp runs again: the user did not ask for the end.
TEST_F(ViewerProgramTest, AGracefullyStoppedXrdpEndsTheSessionWithAnErrorAndReconnect) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    SKIP_WITHOUT_XRDP_PEER();
    XrdpPeer& peer = xrdpPeer();
    const int port = peer.port("XRDP_TLS_PORT");
    ASSERT_GT(port, 0);
    if (!startScreen())
        return;
    // The peer's test account, not a secret of anyone's.
    startProgram("rdp://127.0.0.1:" + std::to_string(port) + "?rdpUsername=" + peer.value("PEER_USER") +
                 "&rdpPassword=" + peer.value("PEER_PASSWORD") + "&rdpDesktopWidth=800&rdpDesktopHeight=600");
    ASSERT_TRUE(waitUntilShown(1, true)) << tail();
    reconnectRounds(
        1, "127.0.0.1", [&] { return stopXrdpTLS(peer.runDirectory, SIGTERM); },
        [&] { return startXrdpTLSAgain(peer, port); }, true);
    EXPECT_EQ(count("showing error: The server ended the session."), 1u) << tail();
    EXPECT_EQ(count("0 connections now active"), 0u) << "the session was dropped as a normal end\n" << tail();
}

// Closing the viewer's window from outside ends the session as its own close does: through the
// window manager (its close message, as its close button, menu or a pager send it), and by
// destroying the X window (`xdotool windowclose`). The program runs with its main window; each
// session is opened by a second start with the address, which hands it to the first, and the same
// address opened again after the close gives a new session with a window. The manager is asked by
// its message, not by its close key: while the session has the keyboard, that key is the remote
// computer's.
TEST_F(ViewerProgramTest, AViewerWindowClosedFromOutsideEndsItsSession) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    OwnServer server;
    if (!server.start(0))
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    if (!startScreen())
        return;
    struct Row {
        const char* how;
        std::function<void(unsigned long)> close;
    };
    const std::vector<Row> rows = {
        {"the window manager's close", [&](unsigned long window) { askClose(m_xvfb.display(), window); }},
        {"the X window destroyed", [&](unsigned long window) { xdotool("windowclose " + std::to_string(window)); }},
    };
    m_program =
        std::make_unique<ProgramRun>(testpaths::velmoraExecutable(), std::vector<std::string>{"--klog:stderr=debug"},
                                     environment(), m_folder.path("velmora.log"));
    ASSERT_TRUE(m_program->waitForOutput("event loop running.", 60)) << tail();
    auto open = [&](size_t sessions) {
        ProgramRun second(testpaths::velmoraExecutable(), {vncAddress(server)}, environment(),
                          m_folder.path("second.log"));
        EXPECT_EQ(second.wait(30), 0) << second.output();
        return waitFor([&] { return count(kSessionShown) == sessions || !m_program->running(); }, 60) &&
               m_program->running() && waitFor([&] { return !windowsTitled("127.0.0.1").empty(); }, 20);
    };
    size_t sessions = 1;
    ASSERT_TRUE(open(sessions)) << tail();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        const std::vector<unsigned long> viewers = windowsTitled("127.0.0.1");
        ASSERT_EQ(viewers.size(), 1u);
        const size_t dropped = count("0 connections now active");
        row.close(viewers.front());
        EXPECT_TRUE(waitFor([&] { return count("0 connections now active") > dropped; }, 20))
            << "the session was not ended\n"
            << tail();
        EXPECT_TRUE(waitFor([&] { return windowsTitled("127.0.0.1").empty(); }, 10));
        ASSERT_TRUE(m_program->running()) << tail();
        // Opened again: a new session, with its window.
        ASSERT_TRUE(open(++sessions)) << tail();
    }
}

// While the session has the keyboard, Alt+Tab and Alt+F4 typed on the local display reach the
// remote computer's focused window, and openbox neither switches to its other window nor closes
// the viewer's. Once the other window is activated (by the window manager's activation, not by
// keys) the grab is gone, and Alt+Tab is openbox's again: it brings the viewer back, and the Tab
// never reached the remote computer. Control held while the viewer is activated goes down there.
TEST_F(ViewerProgramTest, WhileTheSessionHasTheKeyboardAltTabAndAltF4AreTheRemoteComputers) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    OwnServer server;
    if (!server.start(0))
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    if (!startScreen())
        return;
    ServerKeys keys(server.value("TIGERVNC_VNCAUTH_DISPLAY"));
    ASSERT_NE(keys.window, 0u);
    PlainWindow other(m_xvfb.display(), "other window");
    ASSERT_NE(other.window, 0u);
    startProgram(vncAddress(server));
    ASSERT_TRUE(waitFor([&] { return count(kSessionShown) == 1 || !m_program->running(); }, 60) && m_program->running())
        << tail();
    ASSERT_TRUE(waitFor([&] { return !windowsTitled("127.0.0.1").empty(); }, 20)) << tail();
    const std::string viewer = std::to_string(windowsTitled("127.0.0.1").front());
    // The viewer's own log says when its grab begins and ends.
    const auto grabbed = [&] {
        const std::string text = m_program->output();
        const size_t last = text.rfind("keyboard grab of window ");
        return last != std::string::npos && text.substr(last, 64).find(" begun.") != std::string::npos;
    };
    const auto active = [&] {
        std::string window = xdotool("getactivewindow");
        while (!window.empty() && (window.back() == '\n' || window.back() == '\r'))
            window.pop_back();
        return window;
    };
    std::string why;
    ASSERT_TRUE(windowfocus::focus(m_xvfb.display(), std::stoul(viewer), {}, &why)) << why;
    ASSERT_TRUE(waitFor([&] { return active() == viewer && grabbed(); }, 20)) << tail();

    struct Row {
        const char* keys;
        KeySym arrives;
    };
    for (const Row& row : {Row{"alt+Tab", XK_Tab}, Row{"alt+F4", XK_F4}}) {
        SCOPED_TRACE(row.keys);
        xdotool(std::string("key ") + row.keys);
        EXPECT_TRUE(waitFor([&] { return keys.pressed(row.arrives); }, 10)) << "the key did not reach the server\n"
                                                                            << tail();
        EXPECT_EQ(active(), viewer) << "the window manager took the keys";
        EXPECT_EQ(count("viewer window closed."), 0u) << tail();
        ASSERT_TRUE(m_program->running()) << tail();
    }

    ASSERT_TRUE(windowfocus::focus(m_xvfb.display(), other.window, {}, &why)) << why;
    ASSERT_TRUE(waitFor([&] { return active() == std::to_string(other.window) && !grabbed(); }, 20)) << tail();
    const size_t before = keys.seen.size();
    xdotool("key alt+Tab");
    ASSERT_TRUE(waitFor([&] { return active() == viewer && grabbed(); }, 20)) << "openbox did not switch\n" << tail();
    // A key typed now reaches the server after anything the Alt+Tab would have sent.
    xdotool("key q");
    ASSERT_TRUE(waitFor([&] { return keys.pressed(XK_q); }, 10)) << tail();
    EXPECT_EQ(std::count(keys.seen.begin() + long(before), keys.seen.end(), KeySym(XK_Tab)), 0)
        << "the desktop's Alt+Tab reached the server";

    // Control held down while the viewer comes back: the grab's start tells the server it is down.
    ASSERT_TRUE(windowfocus::focus(m_xvfb.display(), other.window, {}, &why)) << why;
    ASSERT_TRUE(waitFor([&] { return active() == std::to_string(other.window) && !grabbed(); }, 20)) << tail();
    xdotool("keydown ctrl");
    EXPECT_TRUE(windowfocus::focus(m_xvfb.display(), std::stoul(viewer), {}, &why)) << why;
    EXPECT_TRUE(waitFor([&] { return keys.pressed(XK_Control_L); }, 10)) << "Control never went down\n" << tail();
    xdotool("keyup ctrl");
}

// A new viewer window has the keyboard: on a display without a window manager a key typed at
// once, with no click first, reaches the remote computer's focused window.
TEST_F(ViewerProgramTest, ANewViewerWindowTakesTheKeyboardWithoutAWindowManager) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    OwnServer server;
    if (!server.start(0))
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    if (!startScreen("1280x1024x24", false))
        return;
    ServerKeys keys(server.value("TIGERVNC_VNCAUTH_DISPLAY"));
    ASSERT_NE(keys.window, 0u);
    startProgram(vncAddress(server));
    ASSERT_TRUE(waitFor([&] { return count(kSessionShown) == 1 || !m_program->running(); }, 60) && m_program->running())
        << tail();
    ASSERT_TRUE(waitFor([&] { return !windowsTitled("127.0.0.1").empty(); }, 20)) << tail();
    // Typed to whichever window has the X server's focus, as the keyboard does.
    bool arrived = false;
    for (int attempt = 0; attempt < 5 && !arrived; ++attempt) {
        xdotool("key q");
        arrived = waitFor([&] { return keys.pressed(XK_q); }, 3);
    }
    EXPECT_TRUE(arrived) << "the key did not reach the server\n" << tail();
}

// A remote desktop larger than the screen: the new window with its window manager's frame lies
// within the screen.
TEST_F(ViewerProgramTest, ANewViewerWindowFitsASmallerScreen) {
    for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/xprop", "/usr/bin/xwininfo"})
        if (access(tool, X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is missing";
    OwnServer server;
    server.geometry = "1000x800";
    if (!server.start(0))
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    const int screenWidth = 1024, screenHeight = 700;
    if (!startScreen("1024x700x24"))
        return;
    startProgram(vncAddress(server));
    ASSERT_TRUE(waitFor([&] { return count(kSessionShown) == 1 || !m_program->running(); }, 60) && m_program->running())
        << tail();
    std::string placed = "no window";
    const bool fits = waitFor(
        [&] {
            const std::vector<unsigned long> viewers = windowsTitled("127.0.0.1");
            if (viewers.empty())
                return false;
            const std::string id = std::to_string(viewers.front());
            // xwininfo's absolute place: xdotool's counts the window manager's frame twice.
            int x = -1, y = -1, width = 0, height = 0;
            std::istringstream info(shell("DISPLAY='" + m_xvfb.display() + "' xwininfo -id " + id + " 2>/dev/null"));
            for (std::string line; std::getline(info, line);) {
                const size_t colon = line.find(':');
                if (colon == std::string::npos)
                    continue;
                const std::string name = line.substr(0, colon);
                const int value = std::atoi(line.c_str() + colon + 1);
                if (name.find("Absolute upper-left X") != std::string::npos)
                    x = value;
                else if (name.find("Absolute upper-left Y") != std::string::npos)
                    y = value;
                else if (name.find("  Width") == 0)
                    width = value;
                else if (name.find("  Height") == 0)
                    height = value;
            }
            // left, right, top, bottom
            int left = 0, right = 0, top = 0, bottom = 0;
            const std::string extents =
                shell("DISPLAY='" + m_xvfb.display() + "' xprop -id " + id + " _NET_FRAME_EXTENTS 2>/dev/null");
            const size_t equals = extents.find('=');
            if (equals == std::string::npos ||
                std::sscanf(extents.c_str() + equals + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom) != 4)
                return false;
            placed = std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(x) + "," +
                     std::to_string(y) + ", frame " + std::to_string(left) + "," + std::to_string(right) + "," +
                     std::to_string(top) + "," + std::to_string(bottom);
            return width > 0 && x - left >= 0 && y - top >= 0 && x + width + right <= screenWidth &&
                   y + height + bottom <= screenHeight;
        },
        20);
    EXPECT_TRUE(fits) << "the window runs off the " << screenWidth << "x" << screenHeight << " screen: " << placed;
}

// An RDP entry that fits its desktop to the window and has no window state stored yet asks xrdp
// for 1024 x 768, and its first viewer window shows that desktop at that width.
TEST_F(ViewerProgramTest, AnAutofitRDPSessionWithoutAStoredWindowStateOpensAt1024By768) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    SKIP_WITHOUT_XRDP_PEER();
    XrdpPeer& peer = xrdpPeer();
    const int port = peer.port("XRDP_TLS_PORT");
    ASSERT_GT(port, 0);
    if (!startScreen())
        return;
    // The peer's test account, not a secret of anyone's.
    startProgram("rdp://127.0.0.1:" + std::to_string(port) + "?rdpUsername=" + peer.value("PEER_USER") +
                 "&rdpPassword=" + peer.value("PEER_PASSWORD"));
    ASSERT_TRUE(waitUntilShown(1, true)) << tail();
    EXPECT_EQ(count("returning size: 1024x768,"), 1u) << tail();
    std::string geometry;
    EXPECT_TRUE(waitFor(
        [&] {
            const std::vector<unsigned long> viewers = windowsTitled("127.0.0.1");
            geometry = viewers.empty() ? std::string()
                                       : xdotool("getwindowgeometry --shell " + std::to_string(viewers.front()));
            return geometry.find("WIDTH=1024\n") != std::string::npos;
        },
        20))
        << geometry << tail();
}

// A file-transfer session shows its file manager and no viewer window beside it.
TEST_F(ViewerProgramTest, AFileTransferSessionOpensNoViewerWindow) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    ASSERT_EQ(mkdir(m_folder.path("served").c_str(), 0700), 0);
    std::ofstream(m_folder.path("served") + "/served.txt") << "from the server";
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.fileRoot = m_folder.path("served");
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    if (!startScreen())
        return;
    // The peer's test password, not a secret of anyone's.
    startProgram("ft://127.0.0.1:" + std::to_string(peer.port()) + "?username=" + options.user +
                 "&password=" + options.password);
    auto programWindows = [&] {
        std::vector<std::string> names;
        std::istringstream found(xdotool("search --onlyvisible --name ."));
        for (unsigned long window = 0; found >> window;) {
            std::string name = xdotool("getwindowname " + std::to_string(window));
            while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
                name.pop_back();
            names.push_back(name);
        }
        return names;
    };
    auto fileManagerShown = [&] {
        for (const std::string& name : programWindows())
            if (name.rfind("File Transfer - ", 0) == 0)
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor(fileManagerShown, 60)) << tail();
    // Time for a window that would come with the session's renderer.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (const std::string& name : programWindows())
        EXPECT_EQ(name.rfind("File Transfer - ", 0), 0u) << "another window beside the file manager: " << name;
}

// A VUNE server that falls silent holds its session for as long as it holds the socket (the
// handshake keeps no timer of its own); what the user does to leave ends the wait at once: the
// connecting dialog's Cancel (Escape) while the server is silent after its hello, and the black
// viewer window's close beside the dialog that says the screen is awaited.
TEST_F(ViewerProgramTest, EscapeInTheConnectingDialogEndsTheWaitForAServerSilentAfterItsHello) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    if (!startScreen())
        return;
    leaveASilentVUNEServer("silent-after-hello", "Escape", 1);
}

TEST_F(ViewerProgramTest, ClosingTheBlackViewerEndsTheWaitForAVideoChannelNeverAnswered) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    if (!startScreen())
        return;
    leaveASilentVUNEServer("no-frames", "", 2);
}

// In full screen the zoom chosen holds: at 100 % (the new window's zoom) the remote desktop,
// smaller than the screen, is shown pixel for pixel, not fitted to the screen.
TEST_F(ViewerProgramTest, InFullScreenTheChosenZoomHolds) {
    if (access("/usr/bin/xdotool", X_OK) != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing (Debian package xdotool)";
    OwnServer server;
    if (!server.start(0))
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    if (!startScreen("1280x1024x24"))
        return;
    startProgram(vncAddress(server));
    ASSERT_TRUE(waitFor([&] { return count(kSessionShown) == 1 || !m_program->running(); }, 60) && m_program->running())
        << tail();
    std::vector<unsigned long> viewers;
    ASSERT_TRUE(waitFor(
        [&] {
            viewers = windowsTitled("127.0.0.1");
            return !viewers.empty();
        },
        20));
    const Picture remote = grabRoot(server.value("TIGERVNC_VNCAUTH_DISPLAY"));
    ASSERT_FALSE(remote.pixels.empty());
    ASSERT_TRUE(waitFor([&] { return showsAtActualSize(grabRoot(m_xvfb.display()), remote); }, 20))
        << "the window does not show the desktop at 100 %";
    askFullScreen(m_xvfb.display(), viewers.front());
    // Full screen: the window covers the screen.
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string state = shell("DISPLAY='" + m_xvfb.display() + "' xprop -id " +
                                            std::to_string(viewers.front()) + " _NET_WM_STATE 2>/dev/null");
            return state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
        },
        10));
    // Time for the view to take the screen's size and lay out again.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(waitFor([&] { return showsAtActualSize(grabRoot(m_xvfb.display()), remote); }, 10))
        << "in full screen the desktop is no longer shown at 100 %";
}
