// A shown viewer over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py) on
// 127.0.0.1: the server's pointer shape is the pointer over the session, a resized window makes
// the server's desktop that size, the lock and unlock actions lock and unlock its screen, and a
// server that takes no input from the session is only observed, and the active viewer's keyboard
// grab leaves the keys the session's profile keeps local to the desktop; and the program itself, whose
// window resized from outside resizes the server's desktop.
#include "ProgramRun.h"
#include "UITestEnvironment.h"
#include "VUNEViewerFixture.h"
#include "ViewerTestSupport.h"

#include "../support/WindowFocus.h"

#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "VLRemoteConnectionVLP.h"
#include "core/KString.h"
#include "keyboard/VLKeyboardManagerLinux.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const int kSessionWait = 60000;

class VUNEViewerScreen : public VUNEViewerFixture {
protected:
    void open(const char* events) {
        m_options.videoSize = "160x100";
        m_options.videoEvents = events;
        ASSERT_NO_FATAL_FAILURE(openViewer("screen", 1, kSessionWait));
    }
    // The session over a server that refuses its input or takes it: the notice and the pointer.
    // The connection's own pointer event, sent after the viewer's, marks where the viewer's would
    // have arrived.
    void expectObserving(bool denied) {
        m_options.inputDenied = denied;
        ASSERT_NO_FATAL_FAILURE(open(""));
        if (IsSkipped())
            return;
        VLQtViewerFrame* frame = m_viewer->frames().front();
        // Learnt once the server sent its input capabilities, which may come after the picture.
        ASSERT_TRUE(pumpUntil([&] { return m_connection->isInputReady(); }, kSessionWait)) << m_peer.logText();
        ASSERT_TRUE(pumpUntil([&] { return frame->showsObservingNotice() == denied; }, 5000)) << m_peer.logText();
        EXPECT_EQ(m_viewer->isObservingOnly(), denied);
        m_viewer->focusChanged(true);
        m_viewer->sendPointer(57, 21);
        m_connection->sendPointerEvent(0, 93, 22, true);
        ASSERT_TRUE(pumpUntil([&] { return m_peer.logText().find("input-mouse x=93") != std::string::npos; }, 10000))
            << m_peer.logText();
        EXPECT_EQ(m_peer.logText().find("input-mouse x=57") != std::string::npos, !denied) << m_peer.logText();
    }
    // The size of the last screen-size request the server logged, or 0 x 0.
    std::pair<int, int> lastScreenSize() {
        const std::vector<std::string> lines = m_peer.lines("video-screen-size");
        int width = 0, height = 0;
        if (!lines.empty())
            std::sscanf(lines.back().c_str(), "video-screen-size width=%d height=%d", &width, &height);
        return {width, height};
    }
};

// A server whose input capabilities refuse this session's input is only watched: the viewer's
// windows say so, and the pointer the viewer would send stays here. A server that takes input
// gets the pointer, and no notice shows.
TEST_F(VUNEViewerScreen, TheViewerSaysItOnlyObservesAServerThatRefusesItsInput) {
    ASSERT_NO_FATAL_FAILURE(expectObserving(true));
}

TEST_F(VUNEViewerScreen, AServerThatTakesInputGetsThePointerAndNoObservingNotice) {
    ASSERT_NO_FATAL_FAILURE(expectObserving(false));
}

// A VUNE session with a Windows computer uses the "winVUNE" profile, which keeps the right-hand
// Alt, Control and Super keys on this computer: the active viewer's grab takes the left-hand
// ones and Menu only, and leaves the desktop all of them once another window is active.
TEST_F(VUNEViewerScreen, TheWindowsProfilesGrabLeavesTheRightHandModifiersToTheDesktop) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is missing";
    m_options.os = "windows";
    ASSERT_NO_FATAL_FAILURE(open(""));
    if (IsSkipped())
        return;
    KSmartPtr<VLKeyboardManager> shared = VLKeyboardManager::sharedInstance();
    KSmartPtr<VLKeyboardManagerLinux> manager(kQueryClass<VLKeyboardManagerLinux>(shared.get()));
    ASSERT_TRUE(manager);
    std::string why;
    VLQtViewerFrame* frame = m_viewer->frames().front();
    ASSERT_TRUE(windowfocus::focus(testDisplay(), frame->winId(), pumpUntil, &why)) << why;
    ASSERT_TRUE(pumpUntil([&] { return m_viewer->keyGrabWindow() == uint64_t(frame->winId()); }, 10000));
    EXPECT_STREQ(KString::UTF8String(server()->keyboardProfileName()), "winVUNE");
    EXPECT_EQ(manager->grabbedKeys(), (std::vector<uint32_t>{0xFFE9, 0xFFE3, 0xFF67, 0xFFEB}));
    QWidget other;
    other.setWindowTitle(QStringLiteral("another window"));
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(windowfocus::focus(testDisplay(), other.winId(), pumpUntil, &why)) << why;
    EXPECT_TRUE(pumpUntil([&] { return m_viewer->keyGrabWindow() == 0 && !manager->hasGrabbedKeys(); }, 10000));
}

TEST_F(VUNEViewerScreen, TheServersPointerShapeIsThePointerOverTheSession) {
    ASSERT_NO_FATAL_FAILURE(open("cursor"));
    if (IsSkipped())
        return;
    VLQtViewerWindow* session = m_viewer->frames().front()->session();
    // The peer's shape: a frame of (250, 40, 20) around a square of (20, 60, 240), its last
    // column clear, the hot spot at (2, 3).
    EXPECT_TRUE(pumpUntil(
        [&] {
            const QCursor cursor = session->cursor();
            if (cursor.shape() != Qt::BitmapCursor || cursor.hotSpot() != QPoint(2, 3))
                return false;
            const QImage image = cursor.pixmap().toImage();
            return image.width() == 16 && image.height() == 16 && image.pixel(0, 0) == qRgb(250, 40, 20) &&
                   image.pixel(8, 8) == qRgb(20, 60, 240) && qAlpha(image.pixel(15, 8)) == 0;
        },
        20000))
        << m_peer.logText();
}

TEST_F(VUNEViewerScreen, AResizedWindowMakesTheServersDesktopItsSize) {
    ASSERT_NO_FATAL_FAILURE(open("resizeable"));
    if (IsSkipped())
        return;
    VLQtViewerFrame* frame = m_viewer->frames().front();
    VLQtViewerWindow* session = frame->session();
    const auto sessionSize = [&] {
        const double ratio = session->devicePixelRatio();
        return std::make_pair(int(std::lround(session->width() * ratio)), int(std::lround(session->height() * ratio)));
    };
    // Once the server says it is resizeable, the window's size is asked for.
    ASSERT_TRUE(pumpUntil([&] { return lastScreenSize() == sessionSize(); }, 20000))
        << lastScreenSize().first << "x" << lastScreenSize().second << " asked, the session area is "
        << sessionSize().first << "x" << sessionSize().second << "\n"
        << m_peer.logText();
    const std::pair<int, int> before = sessionSize();
    frame->resize(frame->width() + 96, frame->height() + 64);
    ASSERT_TRUE(pumpUntil([&] { return sessionSize() != before && lastScreenSize() == sessionSize(); }, 20000))
        << lastScreenSize().first << "x" << lastScreenSize().second << " asked, the session area is "
        << sessionSize().first << "x" << sessionSize().second << "\n"
        << m_peer.logText();
    const std::pair<int, int> wanted = sessionSize();
    // The server's new screen is streamed and shown at that size.
    const std::string start =
        "video-start display=1 width=" + std::to_string(wanted.first) + " height=" + std::to_string(wanted.second);
    EXPECT_TRUE(pumpUntil([&] { return !m_peer.lines(start).empty(); }, 20000)) << m_peer.logText();
    EXPECT_TRUE(pumpUntil(
        [&] {
            return session->renderer()->desktopRect().width == wanted.first &&
                   session->renderer()->desktopRect().height == wanted.second;
        },
        30000))
        << session->renderer()->desktopRect().width << "x" << session->renderer()->desktopRect().height;
}

TEST_F(VUNEViewerScreen, TheLockAndUnlockActionsLockAndUnlockTheServersScreen) {
    ASSERT_NO_FATAL_FAILURE(open("lock"));
    if (IsSkipped())
        return;
    ASSERT_TRUE(pumpUntil([&] { return m_viewer->offersAction("screenLock"); }, 20000)) << m_peer.logText();
    m_viewer->performAction(KSTR("screenLock").get(), nullptr, false);
    EXPECT_TRUE(pumpUntil([&] { return !m_peer.lines("video-lock locked=1").empty(); }, 20000)) << m_peer.logText();
    EXPECT_TRUE(pumpUntil([&] { return m_connection->isScreenLocked(); }, 20000));
    m_viewer->performAction(KSTR("screenUnlock").get(), nullptr, false);
    EXPECT_TRUE(pumpUntil([&] { return !m_peer.lines("video-lock locked=0").empty(); }, 20000)) << m_peer.logText();
    EXPECT_TRUE(pumpUntil([&] { return !m_connection->isScreenLocked(); }, 20000));
}

// A view zoomed out asks the server for its main display's picture at that scale: the viewer
// names the display by the view's layers, which carry the server's display identifier.
TEST_F(VUNEViewerScreen, AViewZoomedOutAsksTheServerForTheMainDisplayAtThatScale) {
    ASSERT_NO_FATAL_FAILURE(open(""));
    if (IsSkipped())
        return;
    ASSERT_TRUE(
        pumpUntil([&] { return !m_peer.lines("video-start display=1 width=160 height=100").empty(); }, kSessionWait))
        << m_peer.logText();
    // The renderer's zoom report, as a zoom to half the picture's size gives it.
    m_viewer->viewScaleChanged(m_viewer->frames().front()->session()->renderer(), 0.5);
    // The main display's video starts again, smaller.
    EXPECT_TRUE(pumpUntil(
        [&] {
            for (const std::string& line : m_peer.lines("video-start display=1 ")) {
                int width = 0, height = 0;
                if (std::sscanf(line.c_str(), "video-start display=1 width=%d height=%d", &width, &height) == 2 &&
                    width < 160 && height < 100)
                    return true;
            }
            return false;
        },
        20000))
        << m_peer.logText();
}

// The size of the last screen-size request in a server's log, or 0 x 0.
std::pair<int, int> lastScreenSizeOf(const VUNEPeer& peer) {
    const std::vector<std::string> lines = peer.lines("video-screen-size");
    int width = 0, height = 0;
    if (!lines.empty())
        std::sscanf(lines.back().c_str(), "video-screen-size width=%d height=%d", &width, &height);
    return {width, height};
}

// The program's visible windows titled with the server's address.
std::vector<unsigned long> programWindows() {
    std::vector<unsigned long> windows;
    std::istringstream found(shellOutput("DISPLAY='" + testDisplay() +
                                         "' xdotool search --onlyvisible --name '^127\\.0\\.0\\.1' 2>/dev/null"));
    for (unsigned long window = 0; found >> window;) {
        const std::string pid = shellOutput("DISPLAY='" + testDisplay() + "' xdotool getwindowpid " +
                                            std::to_string(window) + " 2>/dev/null");
        if (std::atol(pid.c_str()) != long(::getpid()))
            windows.push_back(window);
    }
    return windows;
}

// The program's window made larger from outside (as the window manager does for the user): the
// server is asked for a desktop of the window's new size and streams its screen at it.
TEST(VUNEProgramScreen, AWindowResizedFromOutsideResizesTheServersDesktop) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    VUNEPeer peer;
    VUNEPeer::Options options;
    options.videoSize = "160x100";
    options.videoEvents = "resizeable";
    if (!peer.start(options))
        SKIP_OR_FAIL_IN_CI() << peer.failure();
    ProgramRun program;
    // The peer's test password, not a secret of anyone's.
    ASSERT_TRUE(program.start("vune://127.0.0.1:" + std::to_string(peer.port()) + "?username=" + options.user +
                              "&password=" + options.password));
    ASSERT_TRUE(pumpUntil([&] { return lastScreenSizeOf(peer).first > 0; }, 60000))
        << peer.logText() << readWhole(program.folder + "/program.log");
    const std::pair<int, int> first = lastScreenSizeOf(peer);
    std::vector<unsigned long> windows;
    ASSERT_TRUE(pumpUntil([&] { return !(windows = programWindows()).empty(); }, 20000));
    const int width = first.first + 200, height = first.second + 150;
    ASSERT_EQ(std::system(("DISPLAY='" + testDisplay() + "' xdotool windowsize " + std::to_string(windows.front()) +
                           " " + std::to_string(width) + " " + std::to_string(height))
                              .c_str()),
              0);
    // The session area takes the width the window gained and the height less the window's bars.
    ASSERT_TRUE(pumpUntil(
        [&] {
            const std::pair<int, int> asked = lastScreenSizeOf(peer);
            return asked.first > first.first + 100 && asked.first <= width && asked.second > first.second + 50 &&
                   asked.second <= height;
        },
        30000))
        << "the window is " << width << "x" << height << "\n"
        << peer.logText() << readWhole(program.folder + "/program.log");
    const std::pair<int, int> asked = lastScreenSizeOf(peer);
    EXPECT_TRUE(pumpUntil(
        [&] {
            return !peer.lines("video-start display=1 width=" + std::to_string(asked.first) +
                               " height=" + std::to_string(asked.second))
                        .empty();
        },
        30000))
        << peer.logText();
}

}  // namespace
