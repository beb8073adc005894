// The program on screen, driven as a user drives it (an X server of its own with openbox, the
// mouse and keys through xdotool, real servers on 127.0.0.1): File > New connection > VNC... with
// the computer's address in the Host field and its port in the Port field, as the README says,
// saves an entry that connects to TigerVNC's Xvnc and shows its picture; an entry on a port
// nothing listens on shows "Connection refused"; an SSH tunnel added under Preferences > SSH
// tunnels and chosen on the entry's SSH tunnel page carries the session through the test's sshd
// (its log has the login) and the picture shows again.
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"

#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeModules/SSHPeer.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowManager.h"
#include "../support/XvfbServer.h"
#include "../vnc/VNCPeers.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// After Qt and the tests' headers: Xlib's macros clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct ScreenPeers : VNCPeers {};
void startScreenPeers(ScreenPeers& peers) { startVNCSessionPeers(peers, "mainwindowpeers", "none"); }
void stopScreenPeers(ScreenPeers& peers) { stopVNCPeers(peers); }
using ScreenPeersRun = SharedPeerRun<ScreenPeers, startScreenPeers, stopScreenPeers>;
ScreenPeers& screenPeers() { return ScreenPeersRun::get(); }
::testing::Environment* const kScreenPeersEnvironment = ScreenPeersRun::registerEnvironment();

// Where the program keeps its data below the home folder.
const char kDataFolder[] = "/.config/Torvane Vantor Quellink";

int shell(const std::string& command) { return std::system(command.c_str()); }

// Whether the root window of `display` holds `picture` somewhere: a new entry asks for the
// server's default encodings, which may be lossy, so each channel may be off by a little and a
// few pixels (edges of the checkerboard) by more.
bool screenShows(Display* display, const PeerPicture& picture) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, root, &attributes))
        return false;
    XImage* image =
        XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    auto near = [](uint32_t shown, const uint8_t* expected, int step) {
        return std::abs(int(shown >> 16 & 0xFF) - expected[0]) <= step &&
               std::abs(int(shown >> 8 & 0xFF) - expected[1]) <= step &&
               std::abs(int(shown & 0xFF) - expected[2]) <= step;
    };
    auto expected = [&](int64_t x, int64_t y) { return &picture.rgb[size_t((y * picture.width + x) * 3)]; };
    auto shown = [&](int64_t x, int64_t y) { return uint32_t(XGetPixel(image, int(x), int(y))) & 0xFFFFFF; };
    bool found = false;
    for (int64_t oy = 0; !found && oy + picture.height <= attributes.height; oy++) {
        for (int64_t ox = 0; !found && ox + picture.width <= attributes.width; ox++) {
            // The colour bars of the picture's upper third are plain: there every sample is near.
            bool candidate = true;
            for (int i = 0; candidate && i < 64; i++) {
                const int64_t x = (i * 97) % picture.width, y = (i * 61) % (picture.height / 3);
                candidate = near(shown(ox + x, oy + y), expected(x, y), 8);
            }
            if (!candidate)
                continue;
            int64_t close = 0;
            for (int64_t y = 0; y < picture.height; y++)
                for (int64_t x = 0; x < picture.width; x++)
                    close += near(shown(ox + x, oy + y), expected(x, y), 48) ? 1 : 0;
            found = close * 100 >= picture.width * picture.height * 98;
        }
    }
    XDestroyImage(image);
    return found;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

size_t countOf(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class MainWindowConnectionsOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
    }
    void TearDown() override {
        if (m_local)
            XCloseDisplay(m_local);
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + m_folder.path("home"),
                                            "XDG_RUNTIME_DIR=" + m_folder.path("run"), "LANG=C",
                                            "DISPLAY=" + m_xvfb.display()};
        for (const char* name :
             {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LIBGL_ALWAYS_SOFTWARE"})
            if (const char* value = getenv(name))
                entries.push_back(std::string(name) + "=" + value);
        return entries;
    }

    std::string xdotool(const std::string& arguments) const {
        return firstLineOf("DISPLAY=" + m_xvfb.display() + " xdotool " + arguments + " 2>/dev/null");
    }
    // The window whose name matches `pattern` (a regular expression), waited for; "" when none comes.
    std::string window(const std::string& pattern, double seconds = 20) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            const std::string id = xdotool("search --onlyvisible --name '" + pattern + "'");
            if (!id.empty())
                return id;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return std::string();
    }
    // A click at a place of a window (its own coordinates), then a pause for the program.
    void click(const std::string& id, int x, int y, int count = 1) const {
        xdotool("mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) + " click --repeat " +
                std::to_string(count) + " --delay 80 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    // The screen as a file, for looking at a failure; its path.
    std::string keepScreen(const char* what) const {
        const std::string path = "/tmp/velmora-mainwindow-" + std::to_string(getpid()) + "-" + what + ".png";
        shell("DISPLAY=" + m_xvfb.display() + " import -window root '" + path + "' >/dev/null 2>&1");
        return path;
    }
    // What the window manager sends when the user closes a window from its title bar.
    void closeWindow(const std::string& id) const {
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
    void type(const std::string& text) const {
        xdotool("key ctrl+a");
        xdotool("type --delay 20 '" + text + "'");
    }

    // File > New connection > VNC..., the fields filled as the README says, and Save.
    void newVNCConnection(const std::string& mainWindow, const std::string& name, const std::string& host,
                          int port) const {
        // A menu the program has not mapped yet takes no click: on a busy machine the path is
        // walked again, its menus closed first, until the form is up.
        std::string form;
        for (int attempt = 0; attempt < 6 && form.empty(); ++attempt) {
            if (attempt > 0)
                xdotool("key --window " + mainWindow + " Escape Escape Escape");
            click(mainWindow, 20, 11);
            click(mainWindow, 86, 35);
            click(mainWindow, 300, 34);
            form = window("^New connection$", 10);
        }
        ASSERT_FALSE(form.empty()) << "no form";
        click(form, 492, 72);
        type(name);
        click(form, 492, 192);
        type(host);
        click(form, 492, 221);
        type(std::to_string(port));
        click(form, 461, 473);
        ASSERT_TRUE(waitUntil([&] { return xdotool("search --onlyvisible --name '^New connection$'").empty(); }, 10))
            << "the form did not close";
    }
    template <typename Check>
    static bool waitUntil(Check check, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!check()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return true;
    }

    TemporaryDirectory m_folder;
    XvfbServer m_xvfb;
    WindowManager m_manager;
    Display* m_local = nullptr;
};

}  // namespace

TEST_F(MainWindowConnectionsOnScreenTest, ANewConnectionFromTheREADMEAClosedPortAndAStoredTunnelServer) {
    if (!screenPeers().ready)
        SKIP_OR_FAIL_IN_CI() << screenPeers().skipReason;
    if (!sshPeer().ready)
        SKIP_OR_FAIL_IN_CI() << sshPeer().skipReason;
    for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/python3"})
        if (access(tool, X_OK) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is missing";
    PeerPicture picture;
    ASSERT_TRUE(picture.load(screenPeers().value("TIGERVNC_PATTERN")));
    std::string why;
    ASSERT_TRUE(m_xvfb.start(&why, "1280x1024x24")) << why;
    ASSERT_TRUE(m_manager.start(m_xvfb.display(), &why)) << why;
    m_local = XOpenDisplay(m_xvfb.display().c_str());
    ASSERT_NE(m_local, nullptr);
    // The test's sshd has a host key of its own: the settings take new host keys on first sight.
    const std::string data = m_folder.path("home") + kDataFolder;
    ASSERT_EQ(shell("mkdir -p '" + data +
                    "' && python3 -c \"import plistlib; plistlib.dump({'ssh.acceptNewHostKeys': "
                    "True}, open('" +
                    data + "/appsettings.plist', 'wb'), fmt=plistlib.FMT_BINARY)\""),
              0);

    ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment(),
                       m_folder.path("velmora.log"));
    const std::string mainWindow = window("Computer list$", 60);
    ASSERT_FALSE(mainWindow.empty()) << program.output().substr(0, 20000);

    // The README's way: the address alone in Host, the port in Port.
    const int vncPort = screenPeers().port("TIGERVNC_NONE_PORT");
    newVNCConnection(mainWindow, "Loopback VNC", "127.0.0.1", vncPort);
    // Saved, the entry is the only row: a double click connects.
    click(mainWindow, 327, 43, 2);
    EXPECT_TRUE(waitUntil([&] { return screenShows(m_local, picture); }, 60))
        << "the server's picture is not shown, see " << keepScreen("direct");
    // The viewer's window is called after the computer, as the list calls it.
    std::string viewer = window("^Loopback VNC$", 5);
    ASSERT_FALSE(viewer.empty());
    closeWindow(viewer);
    ASSERT_TRUE(waitUntil([&] { return xdotool("search --onlyvisible --name '^Loopback VNC$'").empty(); }, 10));

    // A port nothing listens on: the dialog says so in words.
    const int closedPort = [] {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return int(ntohs(address.sin_port));
    }();
    newVNCConnection(mainWindow, "A closed port", "127.0.0.1", closedPort);
    // Sorted by name, the new entry is the first row.
    click(mainWindow, 327, 43, 2);
    EXPECT_TRUE(program.waitForOutput("showing error: Connection refused", 30)) << program.output().substr(0, 20000);
    const std::string failed = window("^A closed port$", 10);
    ASSERT_FALSE(failed.empty());
    closeWindow(failed);
    ASSERT_TRUE(waitUntil([&] { return xdotool("search --onlyvisible --name '^A closed port$'").empty(); }, 10));
    EXPECT_EQ(program.output().find("address resolve error"), std::string::npos);

    // Preferences > SSH tunnels > Add: the test's sshd with its user and password.
    click(mainWindow, 58, 11);
    click(mainWindow, 114, 88);
    const std::string preferences = window("preferences$");
    ASSERT_FALSE(preferences.empty());
    click(preferences, 542, 25);
    click(preferences, 71, 432);
    click(preferences, 615, 97);
    type("127.0.0.1");
    click(preferences, 615, 132);
    type(std::to_string(sshPeer().port));
    click(preferences, 615, 249);
    type(sshPeer().value("SSH_USER"));
    click(preferences, 615, 284);
    type(sshPeer().value("SSH_PASSWORD"));
    click(preferences, 557, 476);
    ASSERT_TRUE(waitUntil([&] { return xdotool("search --onlyvisible --name 'preferences$'").empty(); }, 10));

    // The VNC entry (the second row) takes the tunnel on its SSH tunnel page.
    click(mainWindow, 327, 143);
    // Edit with its shortcut: the action pane's place moves with the window's width.
    xdotool("key ctrl+e");
    const std::string editor = window("^Edit connection$");
    ASSERT_FALSE(editor.empty()) << keepScreen("editor");
    click(editor, 61, 75);
    click(editor, 492, 31);
    click(editor, 436, 62);
    click(editor, 461, 473);
    ASSERT_TRUE(waitUntil([&] { return xdotool("search --onlyvisible --name '^Edit connection$'").empty(); }, 10));

    const std::string sshdLog = sshPeer().runDirectory + "/logs/sshd.log";
    const size_t logins = countOf(fileText(sshdLog), "Accepted password for");
    // Selected with a click (the first after the editor closed only brings the list back), then
    // connected with Enter.
    click(mainWindow, 327, 43);
    click(mainWindow, 327, 143);
    xdotool("key Return");
    EXPECT_TRUE(waitUntil([&] { return countOf(fileText(sshdLog), "Accepted password for") > logins; }, 30))
        << "sshd saw no login\n"
        << program.output().substr(0, 20000);
    EXPECT_TRUE(waitUntil([&] { return screenShows(m_local, picture); }, 60))
        << "the server's picture is not shown through the tunnel, see " << keepScreen("tunnel");
}
