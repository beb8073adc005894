// scripts/run.sh without arguments, as a newcomer runs it: it starts a VNC server of its own on
// 127.0.0.1 showing a known picture and opens the program's viewer on it (on this test's X
// display); the viewer's window shows that picture, and when the script is stopped the program
// and the server end and the script's private folder is gone. Built program only: the script is
// told not to install or build.
#include "TestPaths.h"
#include "UITestEnvironment.h"

#include "../support/TestSkips.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Xlib's macros last.
#include "ViewerScreens.h"

extern char** environ;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The picture file the script showed: a binary PPM (P6, 255), 0x00RRGGBB.
ScreenGrab readPicture(const std::string& path) {
    ScreenGrab picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0)
        return ScreenGrab();
    std::vector<unsigned char> bytes(size_t(picture.width) * size_t(picture.height) * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in)
        return ScreenGrab();
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = uint32_t(bytes[i * 3]) << 16 | uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    return picture;
}

std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

// The visible windows of the test display titled with the server's address that belong to
// another process than the tests.
std::vector<unsigned long> programWindows() {
    std::vector<unsigned long> windows;
    std::istringstream found(
        shell("DISPLAY='" + testDisplay() + "' xdotool search --onlyvisible --name '^127\\.0\\.0\\.1' 2>/dev/null"));
    for (unsigned long window = 0; found >> window;) {
        const std::string pid =
            shell("DISPLAY='" + testDisplay() + "' xdotool getwindowpid " + std::to_string(window) + " 2>/dev/null");
        if (std::atol(pid.c_str()) != long(::getpid()))
            windows.push_back(window);
    }
    return windows;
}

// The last `height` rows of a grab (all of it when it is no taller).
ScreenGrab bottomOf(const ScreenGrab& grab, int height) {
    if (grab.height <= height)
        return grab;
    ScreenGrab part;
    part.width = grab.width;
    part.height = height;
    part.pixels.assign(grab.pixels.end() - std::ptrdiff_t(size_t(height) * size_t(grab.width)), grab.pixels.end());
    return part;
}

// What the window manager sends when the user closes a window from its title bar.
bool sendDeleteRequest(const std::string& displayName, unsigned long window) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0;
}

struct ScriptRun {
    pid_t pid = -1;
    std::string folder;
    std::string log;

    bool start() {
        char pattern[] = "/tmp/velmora-runscript-XXXXXX";
        if (!::mkdtemp(pattern))
            return false;
        folder = pattern;
        log = folder + "/run.log";
        const std::string home = folder + "/home", runtime = folder + "/runtime";
        if (::mkdir(home.c_str(), 0700) != 0 || ::mkdir(runtime.c_str(), 0700) != 0)
            return false;
        // The program runs as a first instance of its own, in a home of its own.
        std::vector<std::string> variables = {"DISPLAY=" + testDisplay(),
                                              "HOME=" + home,
                                              "XDG_RUNTIME_DIR=" + runtime,
                                              "XDG_CONFIG_HOME=" + home + "/.config",
                                              "XDG_DATA_HOME=" + home + "/.local/share",
                                              "VELMORA_RUN_NO_BUILD=1",
                                              std::string("VELMORA_BUILD_DIR=") + QT_TESTCASE_BUILDDIR};
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            if (name != "DISPLAY" && name != "HOME" && name.rfind("XDG_", 0) != 0 &&
                name.rfind("VELMORA_RUN", 0) != 0 && name != "VELMORA_BUILD_DIR")
                variables.push_back(text);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(&variable[0]);
        envp.push_back(nullptr);
        std::string script = std::string(testpaths::sourceDirectory()) + "/../scripts/run.sh";
        // The script gets a TERM when the test process ends, also when that is killed before its
        // stop: its trap then stops the program and the server it started.
        std::string setpriv = "/usr/bin/setpriv", pdeathsig = "--pdeathsig", term = "TERM", bash = "bash";
        std::vector<char*> argv = {&setpriv[0], &pdeathsig[0], &term[0], &bash[0], &script[0], nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const int spawned = posix_spawn(&pid, setpriv.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0;
    }

    // True once the script has ended (reaped here).
    bool waitForEnd(int milliseconds) {
        if (pid <= 0)
            return true;
        return pumpUntil(
            [&] {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    pid = -1;
                    return true;
                }
                return false;
            },
            milliseconds);
    }

    ~ScriptRun() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            if (!waitForEnd(15000)) {
                ::kill(pid, SIGKILL);
                waitForEnd(5000);
            }
        }
        if (!folder.empty())
            shell("rm -rf '" + folder + "'");
    }
};

}  // namespace

TEST(RunScript, WithoutArgumentsItShowsItsOwnServersPictureAndStopsTheServerWithTheProgram) {
    for (const char* tool : {"Xvnc", "xdotool", "xauth", "display"})
        if (std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is needed by the script or the test";
    ScriptRun script;
    ASSERT_TRUE(script.start());

    // The script says where its server listens and which picture it shows.
    const std::regex announced(
        R"(run\.sh: local VNC server on vnc://127\.0\.0\.1:([0-9]+) \(X display :([0-9]+), pid ([0-9]+)\), showing (\S+))");
    std::smatch match;
    std::string text;
    ASSERT_TRUE(pumpUntil(
        [&] {
            text = readFile(script.log);
            return std::regex_search(text, match, announced);
        },
        60000))
        << text;
    const int serverPid = std::atoi(match[3].str().c_str());
    const std::string picturePath = match[4].str();
    const std::string privateFolder = picturePath.substr(0, picturePath.rfind('/'));
    ASSERT_GT(serverPid, 0);
    // Loopback only: every address the server listens on is 127.0.0.1 or ::1.
    std::istringstream listeners(
        shell("ss -Hltnp 2>/dev/null | grep 'pid=" + std::to_string(serverPid) + ",' | awk '{print $4}'"));
    int addresses = 0;
    for (std::string local; listeners >> local; ++addresses)
        EXPECT_TRUE(local.rfind("127.0.0.1:", 0) == 0 || local.rfind("[::1]:", 0) == 0) << local;
    EXPECT_GT(addresses, 0);
    const ScreenGrab picture = readPicture(picturePath);
    ASSERT_FALSE(picture.empty()) << picturePath;

    // The program's viewer window shows the picture (the URL's default encodings may be lossy:
    // close, not exact).
    std::string difference = "no window";
    EXPECT_TRUE(pumpUntil(
        [&] {
            for (unsigned long window : programWindows()) {
                // The session area is the window's bottom part, below the viewer's toolbar.
                difference = compareScreens(bottomOf(grabWindow(testDisplay(), window), picture.height), picture, 24);
                if (difference.empty())
                    return true;
            }
            return false;
        },
        60000))
        << difference << "\n"
        << readFile(script.log);

    // Stopping the script ends the program and the server, and leaves nothing behind.
    ASSERT_EQ(::kill(script.pid, SIGTERM), 0);
    EXPECT_TRUE(script.waitForEnd(30000)) << readFile(script.log);
    EXPECT_NE(readFile(script.log).find("run.sh: local VNC server stopped"), std::string::npos);
    EXPECT_TRUE(pumpUntil([&] { return ::kill(pid_t(serverPid), 0) != 0 && errno == ESRCH; }, 10000));
    EXPECT_NE(::access(privateFolder.c_str(), F_OK), 0) << privateFolder;
    EXPECT_TRUE(pumpUntil([] { return programWindows().empty(); }, 10000));
}

// As a user ends it: the window closed from its title bar (the window manager's delete request)
// ends the session, then the program, as it has no tray icon; the script ends with it and stops
// its server. The window's class is the program's name.
TEST(RunScript, ClosingTheViewersWindowEndsTheProgramAndTheScript) {
    for (const char* tool : {"Xvnc", "xdotool", "xauth", "xprop"})
        if (std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) != 0)
            SKIP_OR_FAIL_IN_CI() << tool << " is needed by the script or the test";
    ScriptRun script;
    ASSERT_TRUE(script.start());
    const std::regex announced(
        R"(run\.sh: local VNC server on vnc://127\.0\.0\.1:[0-9]+ \(X display :[0-9]+, pid ([0-9]+)\))");
    std::smatch match;
    std::string text;
    ASSERT_TRUE(pumpUntil(
        [&] {
            text = readFile(script.log);
            return std::regex_search(text, match, announced);
        },
        60000))
        << text;
    const int serverPid = std::atoi(match[1].str().c_str());
    std::vector<unsigned long> windows;
    ASSERT_TRUE(pumpUntil(
        [&] {
            windows = programWindows();
            return !windows.empty();
        },
        60000))
        << readFile(script.log);
    // Give the session a moment to draw, as a user would look at it before closing it; the
    // window to close is the one shown then.
    pumpUntil([] { return false; }, 3000);
    windows = programWindows();
    ASSERT_FALSE(windows.empty());

    const std::string wmClass =
        shell("DISPLAY='" + testDisplay() + "' xprop -id " + std::to_string(windows.front()) + " WM_CLASS");
    EXPECT_NE(wmClass.find("= \"velmora\", \""), std::string::npos) << wmClass;
    EXPECT_EQ(wmClass.find("nocrashhandler"), std::string::npos) << wmClass;

    ASSERT_TRUE(sendDeleteRequest(testDisplay(), windows.front()));
    EXPECT_TRUE(script.waitForEnd(30000)) << "the program kept running with no window\n" << readFile(script.log);
    EXPECT_NE(readFile(script.log).find("run.sh: local VNC server stopped"), std::string::npos);
    EXPECT_TRUE(pumpUntil([&] { return ::kill(pid_t(serverPid), 0) != 0 && errno == ESRCH; }, 10000));
}
