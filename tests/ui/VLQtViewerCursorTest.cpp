// The local pointer over a VNC session with TigerVNC's Xvnc: where the server reports its pointer
// moved the local pointer follows while the user works over the session, and stays where the user
// left it otherwise; "hideLocalCursor" gives the session area a
// blank pointer and "alwaysShowCursor" an arrow where the server's pointer has no visible pixel,
// both from the entry's stored value and at once when toggled during the session.
// Before Xlib (through the viewer test support), whose macros break these headers.
#include <QCoreApplication>
#include <QCursor>

#include "UITestEnvironment.h"
#include "ViewerTestSupport.h"

#include "../KeFoundation/PeerRun.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowFocus.h"
#include "../vnc/VNCPeers.h"

#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "connection/VLRemoteConnection.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"
#include "imaging/KBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct CursorPeers : VNCPeers {};

void startCursorPeers(CursorPeers& peers) { prepareVNCPeers(peers, "cursorpeers", peerPortBase() + 6, "none", "", ""); }
void stopCursorPeers(CursorPeers& peers) { stopVNCPeers(peers); }

using CursorPeersRun = SharedPeerRun<CursorPeers, startCursorPeers, stopCursorPeers>;
CursorPeers& cursorPeers() { return CursorPeersRun::get(); }
::testing::Environment* const kCursorPeersEnvironment = CursorPeersRun::registerEnvironment();

const int kCursorSessionWait = 60000;

int xdotoolOn(const std::string& display, const std::string& arguments) {
    return std::system(("DISPLAY='" + display + "' timeout 20 xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

// A session with the server's pointer over its root window, in a frame that has the focus.
class VLQtViewerCursorOnVNC : public ::testing::Test {
protected:
    void SetUp() override {
        if (!hasWindowManager())
            SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
        if (!cursorPeers().ready)
            SKIP_OR_FAIL_IN_CI() << cursorPeers().skipReason;
        if (cursorPeers().port("TIGERVNC_NONE_PORT") <= 0)
            SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(cursorPeers().runDirectory);
        if (std::system("command -v xdotool >/dev/null") != 0)
            SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
        m_entry = vncSessionEntry("cursor", cursorPeers().port("TIGERVNC_NONE_PORT"), true);
    }
    void TearDown() override { closeShownViewer(m_dispatcher, m_record, m_viewer); }
    void open() {
        ASSERT_NO_FATAL_FAILURE(openShownViewer(m_entry.get(), kCursorSessionWait, m_dispatcher, m_record, m_viewer));
        m_server = m_record->serverConnection();
        ASSERT_TRUE(
            pumpUntil([&] { return m_server->state() == kVLServerConnectionFramebufferFetched; }, kCursorSessionWait));
        m_frame = m_viewer->frames().front();
        std::string why;
        ASSERT_TRUE(windowfocus::focus(testDisplay(), m_frame->winId(), pumpUntil, &why)) << why;
    }
    VLQtViewerWindow* window() { return m_frame->session(); }
    int pointerShape() { return int(window()->cursor().shape()); }
    bool waitForShape(int wanted) {
        return pumpUntil([&] { return pointerShape() == wanted; }, 20000);
    }

    KSmartPtr<RFBSettings> m_entry;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
    VLServerConnection* m_server = nullptr;
    VLQtViewerFrame* m_frame = nullptr;
};

}  // namespace

TEST_F(VLQtViewerCursorOnVNC, TheLocalPointerGoesWhereTheServerMovesItOnlyWhileOverTheSession) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The viewer moves the pointer only for the window the user works in: Qt learns that the
    // window holds the focus a moment after the X server gave it.
    ASSERT_TRUE(pumpUntil([&] { return window()->isActive(); }, 20000)) << "the session's window never became active";
    VLGLRenderer* renderer = window()->renderer();
    ASSERT_EQ(xdotoolOn(testDisplay(), "mousemove --window " + std::to_string(window()->winId()) + " 30 30"), 0);
    ASSERT_TRUE(pumpUntil([&] { return window()->mapFromGlobal(QCursor::pos()) == QPoint(30, 30); }, 10000));
    struct Row {
        int x, y;
    };
    for (const Row& row : {Row{200, 150}, Row{77, 301}, Row{12, 9}}) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        m_viewer->remotePointerMoved(row.x, row.y);
        const KPoint view = renderer->viewPointFromRemotePoint(KIntPoint{row.x, row.y});
        const QPoint wanted(int(std::lround(view.x)), int(std::lround(view.y)));
        EXPECT_TRUE(pumpUntil([&] { return window()->mapFromGlobal(QCursor::pos()) == wanted; }, 10000))
            << "the local pointer is at " << window()->mapFromGlobal(QCursor::pos()).x() << ","
            << window()->mapFromGlobal(QCursor::pos()).y() << ", the server's at "
            << m_server->connection()->cursorPosition().x << "," << m_server->connection()->cursorPosition().y;
    }
    // Out of the session, the server's moves leave the user's pointer alone.
    const QPoint outside = m_frame->frameGeometry().bottomRight() + QPoint(40, 40);
    ASSERT_EQ(xdotoolOn(testDisplay(), "mousemove " + std::to_string(outside.x()) + " " + std::to_string(outside.y())),
              0);
    ASSERT_TRUE(pumpUntil([&] { return QCursor::pos() == outside; }, 10000));
    m_viewer->remotePointerMoved(100, 100);
    pumpUntil([] { return false; }, 1500);
    EXPECT_EQ(QCursor::pos(), outside);
}

TEST_F(VLQtViewerCursorOnVNC, HideLocalCursorBlanksTheSessionsPointerFromTheEntryAndAtOnceWhenToggled) {
    m_entry->setHideLocalCursor(true);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(waitForShape(Qt::BlankCursor)) << "shape " << pointerShape();
    m_server->setHideLocalCursor();
    EXPECT_TRUE(pumpUntil([&] { return pointerShape() != Qt::BlankCursor; }, 20000));
    m_server->setHideLocalCursor();
    EXPECT_TRUE(waitForShape(Qt::BlankCursor)) << "shape " << pointerShape();
}

TEST_F(VLQtViewerCursorOnVNC, AlwaysShowCursorShowsAnArrowWhereTheServersPointerHasNoPixel) {
    ASSERT_NO_FATAL_FAILURE(open());
    // A shape with no visible pixel, as a program that hides the pointer gives it.
    std::vector<uint8_t> clear(16 * 16 * 4, 0);
    KSmartPtr<KBitmap> blank = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 16, 16, 64, false, clear.data(), true);
    ASSERT_TRUE(blank);
    m_viewer->initCursor(blank, 16, 16, 0, 0, 1.0);
    ASSERT_TRUE(waitForShape(Qt::BitmapCursor)) << "shape " << pointerShape();
    m_server->setAlwaysShowCursor();
    EXPECT_TRUE(waitForShape(Qt::ArrowCursor)) << "shape " << pointerShape();
    m_server->setAlwaysShowCursor();
    EXPECT_TRUE(waitForShape(Qt::BitmapCursor)) << "shape " << pointerShape();
    // The server hides its pointer.
    m_viewer->remotePointerShown(false);
    EXPECT_TRUE(waitForShape(Qt::BlankCursor)) << "shape " << pointerShape();
    m_server->setAlwaysShowCursor();
    EXPECT_TRUE(waitForShape(Qt::ArrowCursor)) << "shape " << pointerShape();
}

TEST_F(VLQtViewerCursorOnVNC, AlwaysShowCursorStoredInTheEntryHoldsFromTheStart) {
    m_entry->setAlwaysShowCursor(true);
    ASSERT_NO_FATAL_FAILURE(open());
    m_viewer->remotePointerShown(false);
    EXPECT_TRUE(waitForShape(Qt::ArrowCursor)) << "shape " << pointerShape();
}
