// The program's viewer window on screen over RDP: `velmora rdp://127.0.0.1:PORT?...` runs under an
// X server of its own with openbox, the certificate question answered with the keyboard, and the
// screen of that X server is grabbed beside what the server shows.
// - Against xrdp: keys typed into the viewer go over RDP into a text field of a program in the
//   remote session (xedit), and after each typed character the viewer shows the remote screen
//   again, pixel for pixel (within the depth's steps at 16 bits), within a second. The program
//   opened with an RDP connection file at 24, 15 or 8 bits (depths the entry form and the URL
//   do not offer) shows the session at that depth. A tilted wheel's turns over the viewer reach
//   the session as its buttons 6 and 7.
// - Against the tests' scripted server: a server-side resize (Deactivate All, then a Demand Active
//   with another desktop size) leaves the viewer showing the new desktop's picture at its size;
//   a tilted wheel's turns go as horizontal wheel events only when the server announces them.
#include "../KeFoundation/TemporaryDirectory.h"
#include "../app/ProgramRun.h"
#include "PidFile.h"
#include "RDPScriptedServer.h"
#include "Sanitizers.h"
#include "TestPaths.h"
#include "TestSkips.h"
#include "WindowManager.h"
#include "XrdpPeer.h"
#include "XrdpScreen.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace xrdpscreen;

namespace {

int run(const std::string& command) { return std::system(command.c_str()); }

std::string failurePath(const std::string& what) {
    return "/tmp/velmora-viewer-" + std::to_string(getpid()) + "-" + what + ".ppm";
}

// How many lines of the file at `path` hold `text` (0 when there is no such file).
size_t countLinesHolding(const std::string& path, const std::string& text) {
    std::ifstream file(path);
    size_t count = 0;
    for (std::string line; std::getline(file, line);)
        if (line.find(text) != std::string::npos)
            count++;
    return count;
}

// Until the file at `path` holds more than `before` lines with `text` (true), `seconds` at most.
bool waitForMoreLines(const std::string& path, const std::string& text, size_t before, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (countLinesHolding(path, text) <= before) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A picture of one colour above row (height + 1) / 2 and another from there on, as the scripted
// server's bitmap step draws it.
Picture twoColours(int width, int height, uint32_t top, uint32_t bottom) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(size_t(width) * size_t(height), top);
    for (size_t i = size_t(width) * size_t((height + 1) / 2); i < picture.pixels.size(); i++)
        picture.pixels[i] = bottom;
    return picture;
}

class RDPViewerOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.valid());
        ASSERT_EQ(mkdir(m_folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(m_folder.path("run").c_str(), 0700), 0);
        m_grabBase = m_folder.path("grab");
    }

    // The tools of these tests and the program; false (the test then returns) when one is missing.
    bool haveTools(const std::vector<const char*>& tools) {
        for (const char* tool : tools)
            if (access(tool, X_OK) != 0) {
                failOrSkip(std::string(tool) + " is missing");
                return false;
            }
        if (access(testpaths::velmoraExecutable(), X_OK) != 0) {
            failOrSkip(std::string("the program is not built: ") + testpaths::velmoraExecutable());
            return false;
        }
        return true;
    }
    void failOrSkip(const std::string& why) {
        if (testsRunInCI())
            ADD_FAILURE() << why;
        else
            GTEST_SKIP() << why;
    }

    // The program's X server with openbox, the local pointer in its far corner, away from the
    // viewer (the remote pointer's image is drawn where it is).
    bool startScreen(std::string* why) {
        if (!m_xvfb.start(why, "1024x768x24") || !m_manager.start(m_xvfb.display(), why))
            return false;
        run("DISPLAY=" + m_xvfb.display() + " xdotool mousemove 1023 767 >/dev/null 2>&1");
        return true;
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

    std::unique_ptr<ProgramRun> startProgram(const std::string& url) {
        return std::make_unique<ProgramRun>(testpaths::velmoraExecutable(),
                                            std::vector<std::string>{"--klog:stderr=debug", url}, environment(),
                                            m_folder.path("velmora.log"));
    }

    // The Return key on the program's display: the certificate question's default button.
    void pressReturn() { run("DISPLAY=" + m_xvfb.display() + " xdotool key Return >/dev/null 2>&1"); }

    bool grabLocal(Picture* picture) {
        std::string why;
        return grabDisplay(m_xvfb.display(), std::string(), m_grabBase + "-local", picture, &why);
    }

    // Whether the screen shows `expected` whole at 100 %, the pixels just right of it and just
    // below it not of it: the viewer shows the desktop at its size, neither cut nor scaled, and a
    // picture of uniform rows is found at its own place, not anywhere along a wider one. Its
    // place in `x`, `y`; the grab in `local`.
    bool showsAtItsSize(const Picture& expected, Picture* local, int* x, int* y) {
        if (!grabLocal(local) || differingPixelsInside(*local, expected, 0, x, y) != 0)
            return false;
        const int right = *x + expected.width;
        const int below = *y + expected.height;
        return (right >= local->width || local->at(right, *y) != expected.at(0, 0)) &&
               (below >= local->height || local->at(*x, below) != expected.at(0, expected.height - 1));
    }

    bool grabSessionDisplay(const std::string& display, Picture* picture, std::string* why) {
        return grabDisplay(display, m_authority, m_grabBase + "-remote", picture, why);
    }

    // The xrdp peer's account: its X authority, for the session's display; false when there is
    // no such account.
    bool findAccount(const XrdpPeer& peer) {
        const struct passwd* account = getpwnam(peer.value("PEER_USER").c_str());
        if (!account)
            return false;
        m_authority = std::string(account->pw_dir) + "/.Xauthority";
        return true;
    }

    // Until the viewer shows the screen of the xrdp session (90 s at most), the Return key
    // pressed every two seconds for the certificate question unless `answerCertificate` is false:
    // the session's display found in xrdp's session log, both screens grabbed and compared within
    // `tolerance` a channel. The count of differing pixels (-1: the remote picture is nowhere on
    // the screen); the last grabs in `local` and `remote`, written to files when they differ.
    int64_t showsRemoteScreen(ProgramRun* program, int width, int tolerance, std::string* display, Picture* local,
                              Picture* remote, std::string* why, bool answerCertificate = true) {
        int64_t differing = -1;
        int x = 0, y = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        for (int round = 0; std::chrono::steady_clock::now() < deadline && program->running(); round++) {
            if (answerCertificate && round % 4 == 0)
                pressReturn();
            if (display->empty())
                *display = sessionDisplay(xrdpPeer());
            if (!display->empty() && grabSessionDisplay(*display, remote, why) && remote->width == width &&
                grabLocal(local)) {
                differing = differingPixelsInside(*local, *remote, tolerance, &x, &y);
                if (differing == 0)
                    return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        writePPM(*local, failurePath("viewer"));
        writePPM(*remote, failurePath("remote"));
        return differing;
    }

    TemporaryDirectory m_folder;
    std::string m_grabBase;
    std::string m_authority;
    XvfbServer m_xvfb;
    WindowManager m_manager;
};

class RDPViewerXrdpTyping : public RDPViewerOnScreen, public ::testing::WithParamInterface<int> {};
class RDPViewerXrdpFileDepth : public RDPViewerOnScreen, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(RDPViewerXrdpTyping, TextTypedIntoTheViewerShowsOnTheRemoteScreenAndInTheViewer) {
    const int depth = GetParam();
    const int tolerance = depth == 16 ? 7 : 0;
    SKIP_WITHOUT_XRDP_PEER();
    if (!haveTools({"/usr/bin/xwd", "/usr/bin/xdotool", "/usr/bin/xedit"}))
        return;
    const XrdpPeer& peer = xrdpPeer();
    const std::string user = peer.value("PEER_USER");
    ASSERT_TRUE(findAccount(peer)) << "no account " << user;
    std::string why;
    ASSERT_TRUE(startScreen(&why)) << why;

    const int width = 640;
    const int height = 480;
    std::unique_ptr<ProgramRun> program =
        startProgram("rdp://127.0.0.1:" + std::to_string(peer.port("XRDP_TLS_PORT")) + "?rdpUsername=" + user +
                     "&rdpPassword=" + peer.value("PEER_PASSWORD") + "&rdpDesktopWidth=" + std::to_string(width) +
                     "&rdpDesktopHeight=" + std::to_string(height) + "&bpp=" + std::to_string(depth));

    std::string remoteDisplay;
    Picture local, remote;
    const int64_t differing = showsRemoteScreen(program.get(), width, tolerance, &remoteDisplay, &local, &remote, &why);
    ASSERT_FALSE(remoteDisplay.empty()) << "xrdp opened no session\n" << program->output().substr(0, 20000);
    ASSERT_EQ(differing, 0) << "the viewer does not show the remote screen (-1: nowhere); " << why;
    auto grabRemote = [&](Picture* picture) { return grabSessionDisplay(remoteDisplay, picture, &why); };

    const std::string remoteEnv = "DISPLAY=" + remoteDisplay + " XAUTHORITY='" + m_authority + "'";
#if VELMORA_TSAN
    // The thread checker slows every access several times over: there the test checks the
    // drawing's locking, and the second is the plain build's.
    const double limit = 10.0;
#else
    const double limit = 1.0;
#endif
    // Until the remote screen differs from `before` (bounded), then until the viewer shows it,
    // both screens grabbed afresh each round: the seconds from the change to the match, or -1.
    auto follow = [&](const Picture& before, const std::string& what) -> double {
        const auto asked = std::chrono::steady_clock::now();
        while (grabRemote(&remote) && remote.pixels == before.pixels) {
            if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(10))
                return -2;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const auto changed = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - changed < std::chrono::seconds(5)) {
            int fx = 0, fy = 0;
            if (grabRemote(&remote) && grabLocal(&local) &&
                differingPixelsInside(local, remote, tolerance, &fx, &fy) == 0)
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - changed).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        writePPM(local, failurePath(what));
        writePPM(remote, failurePath(what + "-remote"));
        return -1;
    };

    // A program that shows typed text, its file name field holding the keyboard focus (the
    // session has no window manager: the focus is set on its window).
    const std::string editorPid = m_folder.path("xedit.pid");
    Picture before = remote;
    ASSERT_EQ(
        run(remoteEnv + " sh -c \"xedit -geometry 420x160+60+60 >/dev/null 2>&1 & echo \\$! >'" + editorPid + "'\""),
        0);
    pidfile::record(editorPid);
    struct Ending {
        std::string pidFile;
        ~Ending() { pidfile::stop(pidFile); }
    } ending{editorPid};
    const double shown = follow(before, "editor");
    ASSERT_GE(shown, 0) << "the viewer did not show the editor's window (-2: the remote screen did not change)";
    const std::string window =
        firstLineOf(remoteEnv + " timeout 10 xdotool search --sync --onlyvisible --class Xedit | head -n 1");
    ASSERT_FALSE(window.empty()) << "no editor window";
    ASSERT_EQ(run(remoteEnv + " timeout 10 xdotool windowfocus --sync " + window), 0);

    // Each character is typed on the program's display, where the viewer has the keyboard, and
    // goes to the session as RDP keyboard input.
    for (const char* key : {"v", "e", "l", "m", "o", "r", "a", "space", "T", "y", "p", "e", "s"}) {
        before = remote;
        ASSERT_EQ(run("DISPLAY=" + m_xvfb.display() + " xdotool key " + key + " >/dev/null 2>&1"), 0);
        const double followed = follow(before, std::string("key-") + key);
        EXPECT_GE(followed, 0) << "after the key " << key
                               << (followed == -2 ? ": the remote screen did not change"
                                                  : ": the viewer did not follow the remote screen");
        if (followed < 0)
            break;
        std::printf("the viewer followed the typed key %s in %.3f s at %d bits\n", key, followed, depth);
        EXPECT_LE(followed, limit) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RDPViewerXrdpTyping, ::testing::Values(32, 16),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "Bits";
                         });

// An RDP connection file's colour depth ("session bpp"), which the entry form and the URL do
// not offer, is the entry's and the session's: the program opened with such a file logs in
// through xrdp's login screen (a file holds no password) and its viewer shows the session at
// that depth, exactly at 24 bits, within a step of the 5-bit channels at 15 and within the
// server's palette (channels of at least six levels) at 8.
TEST_P(RDPViewerXrdpFileDepth, TheViewerShowsTheSessionAtTheFilesDepth) {
    const int depth = GetParam();
    const int tolerance = depth == 24 ? 0 : depth == 15 ? 8 : 52;
    SKIP_WITHOUT_XRDP_PEER();
    if (!haveTools({"/usr/bin/xwd", "/usr/bin/xdotool"}))
        return;
    const XrdpPeer& peer = xrdpPeer();
    const std::string user = peer.value("PEER_USER");
    ASSERT_TRUE(findAccount(peer)) << "no account " << user;
    std::string why;
    ASSERT_TRUE(startScreen(&why)) << why;
    const int width = 640;
    const std::string file = m_folder.path("Depth" + std::to_string(depth) + ".rdp");
    std::ofstream(file) << "full address:s:127.0.0.1:" << peer.port("XRDP_TLS_PORT") << "\nusername:s:" << user
                        << "\nsession bpp:i:" << depth << "\ndesktopwidth:i:" << width << "\ndesktopheight:i:480\n";
    ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug", file}, environment(),
                       m_folder.path("velmora.log"));

    // The certificate question answered with Return. A file holds no password and xrdp's
    // security layer asks for none before the session: xrdp shows its login screen, the user's
    // name filled in from the file and the password field focused, and the password is typed into
    // it through the viewer, as a user would.
    // Return goes again every two seconds until the answer is logged; the bound only ends a hang.
    bool accepted = false;
    const auto acceptedBy = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!accepted && program.running() && std::chrono::steady_clock::now() < acceptedBy) {
        pressReturn();
        accepted = program.waitForOutput("init dialog: RDP Auth: certificate accepted.", 2);
    }
    ASSERT_TRUE(accepted) << "the certificate question was not answered\n" << program.output().substr(0, 20000);
    // The password is typed once the viewer has the keyboard: keys typed before reach the
    // certificate question or no window at all, and a password cut short fails the login, after
    // which xrdp shows its error and takes no other try on that connection.
    ASSERT_TRUE(program.waitForOutput("viewer activated.", 60)) << "the viewer did not get the keyboard\n"
                                                                << program.output().substr(0, 20000);
    const std::string xrdpLog = peer.runDirectory + "/logs/xrdp-tls.log";
    const size_t tries = countLinesHolding(xrdpLog, "connecting to sesman");
    const size_t logins = countLinesHolding(xrdpLog, "login successful for user");
    const size_t refusals = countLinesHolding(xrdpLog, "login failed for user");
    const std::string keys = "DISPLAY=" + m_xvfb.display() + " xdotool key --repeat 24 BackSpace type --delay 20 '" +
                             peer.value("PEER_PASSWORD") + "' >/dev/null 2>&1 && DISPLAY=" + m_xvfb.display() +
                             " xdotool key Return >/dev/null 2>&1";
    // xrdp asks sesman as soon as the login screen takes the Return key: a try it did not see is
    // typed again, the BackSpace keys emptying the password field first.
    bool tried = false;
    const auto triedBy = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!tried && program.running() && std::chrono::steady_clock::now() < triedBy) {
        ASSERT_EQ(run(keys), 0);
        tried = waitForMoreLines(xrdpLog, "connecting to sesman", tries, 20);
    }
    ASSERT_TRUE(tried) << "xrdp's login screen took no login\n"
                       << fileText(xrdpLog) << program.output().substr(0, 20000);
    // sesman answers when it has checked the password and started the session's X server.
    const auto answerDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (countLinesHolding(xrdpLog, "login successful for user") == logins &&
           countLinesHolding(xrdpLog, "login failed for user") == refusals &&
           std::chrono::steady_clock::now() < answerDeadline && program.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(countLinesHolding(xrdpLog, "login failed for user"), refusals)
        << "xrdp refused the password typed into its login screen\n"
        << fileText(xrdpLog) << program.output().substr(0, 20000);
    std::string remoteDisplay;
    Picture local, remote;
    const int64_t differing =
        showsRemoteScreen(&program, width, tolerance, &remoteDisplay, &local, &remote, &why, false);
    ASSERT_FALSE(remoteDisplay.empty()) << "xrdp opened no session\n" << program.output().substr(0, 20000);
    EXPECT_EQ(differing, 0) << "the viewer does not show the remote screen at " << depth << " bits (-1: nowhere); "
                            << why;
    // Below 24 bits the depth shows: the remote picture's colours are not all kept exactly.
    int x = 0, y = 0;
    if (differing == 0 && depth < 24) {
        EXPECT_NE(differingPixelsInside(local, remote, 0, &x, &y), 0)
            << "the session ran at more than " << depth << " bits";
    }
    EXPECT_TRUE(program.running());
}

INSTANTIATE_TEST_SUITE_P(Depths, RDPViewerXrdpFileDepth, ::testing::Values(24, 15, 8),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "Bits";
                         });

TEST_F(RDPViewerOnScreen, AServerResizeShowsTheNewDesktopAtItsSize) {
    if (!haveTools({"/usr/bin/xwd", "/usr/bin/xdotool"}))
        return;
    // The first desktop red over blue; the F2 key typed into the viewer makes the server
    // reactivate the session at another size and draw it green over yellow.
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 640, "height": 480},
                          {"step": "bitmap", "width": 640, "height": 480, "color": "#ff0000",
                           "bottom-color": "#0000ff"},
                          {"step": "wait-for", "prefix": "input key sc=0x3c down=1", "count": 1, "timeout": 120},
                          {"step": "reactivate", "width": 800, "height": 560},
                          {"step": "bitmap", "width": 800, "height": 560, "color": "#00c000",
                           "bottom-color": "#ffff00"},
                          {"step": "wait", "seconds": 60}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    std::string why;
    ASSERT_TRUE(startScreen(&why)) << why;
    std::unique_ptr<ProgramRun> program =
        startProgram("rdp://127.0.0.1:" + std::to_string(server.port()) +
                     "?rdpUsername=tester&rdpPassword=secret&rdpDesktopWidth=640&rdpDesktopHeight=480&bpp=32");

    Picture local;
    const Picture first = twoColours(640, 480, 0xFF0000, 0x0000FF);
    int x = 0, y = 0;
    bool shown = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int round = 0; !shown && std::chrono::steady_clock::now() < deadline && program->running(); round++) {
        if (round % 4 == 0 && server.lines("active").empty())
            pressReturn();
        shown = showsAtItsSize(first, &local, &x, &y);
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    if (!shown)
        writePPM(local, failurePath("resize-first"));
    ASSERT_TRUE(shown) << "the first desktop is not on the screen at 640x480\n" << logOf(server);

    ASSERT_EQ(run("DISPLAY=" + m_xvfb.display() + " xdotool key F2 >/dev/null 2>&1"), 0);
    ASSERT_TRUE(server.waitForLines("active", 2, 60)) << "the session was not reactivated\n" << logOf(server);
    const Picture second = twoColours(800, 560, 0x00C000, 0xFFFF00);
    shown = false;
    const auto resized = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!shown && std::chrono::steady_clock::now() < resized) {
        shown = showsAtItsSize(second, &local, &x, &y);
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!shown)
        writePPM(local, failurePath("resize-second"));
    EXPECT_TRUE(shown) << "the resized desktop is not on the screen at 800x560\n"
                       << logOf(server) << program->output().substr(0, 40000);
    EXPECT_TRUE(program->running()) << program->output().substr(0, 20000);
}

// A tilted wheel's turns over the viewer (X buttons 6 and 7 on the program's display) reach the
// xrdp session as its buttons 6 and 7, as the session's own xev log shows; the vertical wheel
// still arrives as buttons 4 and 5 beside them.
TEST_F(RDPViewerOnScreen, TheSidewaysWheelOverTheViewerReachesTheXrdpSession) {
    SKIP_WITHOUT_XRDP_PEER();
    if (!haveTools({"/usr/bin/xwd", "/usr/bin/xdotool"}))
        return;
    const XrdpPeer& peer = xrdpPeer();
    const std::string user = peer.value("PEER_USER");
    ASSERT_TRUE(findAccount(peer)) << "no account " << user;
    std::string why;
    ASSERT_TRUE(startScreen(&why)) << why;
    const int width = 640;
    std::unique_ptr<ProgramRun> program =
        startProgram("rdp://127.0.0.1:" + std::to_string(peer.port("XRDP_TLS_PORT")) + "?rdpUsername=" + user +
                     "&rdpPassword=" + peer.value("PEER_PASSWORD") + "&rdpDesktopWidth=" + std::to_string(width) +
                     "&rdpDesktopHeight=480&bpp=32");
    std::string remoteDisplay;
    Picture local, remote;
    ASSERT_EQ(showsRemoteScreen(program.get(), width, 0, &remoteDisplay, &local, &remote, &why), 0)
        << "the viewer does not show the remote screen; " << why << "\n"
        << program->output().substr(0, 20000);
    int x = 0, y = 0;
    ASSERT_TRUE(grabLocal(&local));
    ASSERT_EQ(differingPixelsInside(local, remote, 0, &x, &y), 0);

    // Each round turns the wheel once each way over the middle of the viewer, until the session
    // has logged both sideways buttons (xrdp may still be attaching the connection to it).
    const std::string move =
        "DISPLAY=" + m_xvfb.display() + " xdotool mousemove " + std::to_string(x + 320) + " " + std::to_string(y + 240);
    const std::string click = "DISPLAY=" + m_xvfb.display() + " xdotool click 6 click 7 click 4 >/dev/null 2>&1";
    ASSERT_EQ(run(move + " >/dev/null 2>&1"), 0);
    const int leftBefore = inputLogCount(peer, "button 6,");
    const int rightBefore = inputLogCount(peer, "button 7,");
    const int upBefore = inputLogCount(peer, "button 4,");
    auto seen = [&] {
        return inputLogCount(peer, "button 6,") > leftBefore && inputLogCount(peer, "button 7,") > rightBefore &&
               inputLogCount(peer, "button 4,") > upBefore;
    };
    // A round a second; the bound only ends a hang.
    const auto seenBy = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!seen() && std::chrono::steady_clock::now() < seenBy) {
        ASSERT_EQ(run(click), 0);
        const auto next = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (!seen() && std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool haveLog = false;
    inputLogCount(peer, "", &haveLog);
    EXPECT_TRUE(haveLog) << "the session keeps no input log";
    EXPECT_TRUE(seen()) << "buttons 6, 7, 4 logged: " << inputLogCount(peer, "button 6,") - leftBefore << ", "
                        << inputLogCount(peer, "button 7,") - rightBefore << ", "
                        << inputLogCount(peer, "button 4,") - upBefore << "\n"
                        << program->output().substr(0, 20000);
    EXPECT_TRUE(program->running());
}

// Over the tests' scripted server the same turns arrive as PTRFLAGS_HWHEEL mouse events at the
// pointer's place on the remote desktop, left as a negative rotation (0x0588, a notch of -120)
// and right as a positive one (0x0478); a server whose input capabilities leave the horizontal wheel out gets
// the vertical turn alone.
TEST_F(RDPViewerOnScreen, TheSidewaysWheelGoesAsHorizontalWheelEventsOnlyWhereTheServerTakesThem) {
    if (!haveTools({"/usr/bin/xwd", "/usr/bin/xdotool"}))
        return;
    std::string why;
    ASSERT_TRUE(startScreen(&why)) << why;
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "not announced");
        RDPScriptedServer server;
        const std::string scenario =
            std::string(R"([{"step": "accept", "width": 640, "height": 480, "input-flags": ")") +
            (announced ? "0x13d" : "0x3d") + R"("},
                          {"step": "bitmap", "width": 640, "height": 480, "color": "#ff0000",
                           "bottom-color": "#0000ff"},
                          {"step": "wait-for", "prefix": "input mouse x=0 y=0 flags=0x0278", "timeout": 120},
                          {"step": "wait", "seconds": 2}, {"step": "close"}])";
        if (!server.start(scenario)) {
            SKIP_OR_FAIL_IN_CI() << server.failure();
            return;
        }
        std::unique_ptr<ProgramRun> program =
            startProgram("rdp://127.0.0.1:" + std::to_string(server.port()) +
                         "?rdpUsername=tester&rdpPassword=secret&rdpDesktopWidth=640&rdpDesktopHeight=480&bpp=32");
        const Picture expected = twoColours(640, 480, 0xFF0000, 0x0000FF);
        // The desktop at its size, at the same place in two grabs in a row: a new viewer window
        // can show the desktop at one place and then move to another, and the pointer goes where
        // the window has settled.
        Picture local;
        int x = 0, y = 0, lastX = -1, lastY = -1;
        bool shown = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int round = 0; !shown && std::chrono::steady_clock::now() < deadline && program->running(); round++) {
            if (round % 4 == 0 && server.lines("active").empty())
                pressReturn();
            const bool atItsSize = showsAtItsSize(expected, &local, &x, &y);
            shown = atItsSize && x == lastX && y == lastY;
            lastX = atItsSize ? x : -1;
            lastY = atItsSize ? y : -1;
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(atItsSize ? 200 : 500));
        }
        if (!shown)
            writePPM(local, failurePath("sideways"));
        ASSERT_TRUE(shown) << "the desktop is not on the screen at its size\n" << logOf(server);
        // The pointer at (100, 50) of the remote desktop, then left, right and up. It goes there
        // from elsewhere: the round before left it on that very spot, where a move to it alone
        // would move nothing.
        ASSERT_EQ(run("DISPLAY=" + m_xvfb.display() + " xdotool mousemove " + std::to_string(x + 60) + " " +
                      std::to_string(y + 30) + " sleep 0.2 mousemove " + std::to_string(x + 100) + " " +
                      std::to_string(y + 50) + " >/dev/null 2>&1"),
                  0);
        ASSERT_TRUE(server.waitForLine("input mouse x=100 y=50", 20)) << logOf(server);
        const size_t before = server.lines("input mouse").size();
        ASSERT_EQ(run("DISPLAY=" + m_xvfb.display() + " xdotool click 6 click 7 click 4 >/dev/null 2>&1"), 0);
        ASSERT_TRUE(server.waitForLine("input mouse x=0 y=0 flags=0x0278", 20)) << logOf(server);
        std::vector<std::string> wheel;
        const std::vector<std::string> mice = server.lines("input mouse");
        for (size_t i = before; i < mice.size(); ++i)
            if (RDPScriptedServer::field(mice[i], "flags") != "0x0800")  // moves
                wheel.push_back(RDPScriptedServer::field(mice[i], "flags") + " " +
                                RDPScriptedServer::field(mice[i], "x") + " " + RDPScriptedServer::field(mice[i], "y"));
        const std::vector<std::string> expectedWheel =
            announced ? std::vector<std::string>{"0x0588 100 50", "0x0478 100 50", "0x0278 0 0"}
                      : std::vector<std::string>{"0x0278 0 0"};
        EXPECT_EQ(wheel, expectedWheel) << logOf(server);
        program.reset();
    }
}
