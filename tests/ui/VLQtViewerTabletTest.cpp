// A viewer over a VUNE session with the tests' own VUNE server (tests/peers/vune-peer.py) on
// 127.0.0.1, handed Qt's pen events as the platform hands them to its session window: presses,
// moves and releases arrive at the server as pen points and proximity changes as proximity
// messages, at the remote desktop's position of the pen (following the window's zoom), with the
// pressure, tilt, rotation, buttons and kind of pointer the pen had. A watched session sends
// nothing and leaves the pen to Qt, which makes mouse events of it.
#include "UITestEnvironment.h"
#include "ViewerTestSupport.h"

#include "../support/TestSkips.h"
#include "../support/VUNEPeer.h"
#include "../support/VUNETestEntry.h"

#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "VLRemoteConnectionVLP.h"
#include "connection/MVLTabletEvents.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/VLPSettings.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTabletEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kSessionWait = 60000;

// One pen event as the platform gives it.
struct Pen {
    QEvent::Type type;
    QPointF at;
    QPointF global;
    QTabletEvent::PointerType pointer;
    double pressure;
    int tiltX, tiltY;
    double rotation;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
};

class ViewerTablet : public ::testing::Test {
protected:
    void SetUp() override {
        m_options.videoSize = "320x200";
        if (!m_peer.start(m_options)) {
            SKIP_OR_FAIL_IN_CI() << m_peer.failure();
            return;
        }
        KSmartPtr<VLPSettings> entry = vunePasswordEntry("pen", m_peer, m_options);
        ASSERT_TRUE(entry);
        ASSERT_NO_FATAL_FAILURE(openShownViewer(entry.get(), kSessionWait, m_dispatcher, m_record, m_viewer));
        ASSERT_TRUE(pumpUntil([&] { return server()->state() == kVLServerConnectionFramebufferFetched; }, kSessionWait))
            << m_peer.logText();
        auto* connection = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(server()->connection()));
        ASSERT_TRUE(connection);
        ASSERT_TRUE(pumpUntil([&] { return connection->supportsTabletPoint(); }, kSessionWait)) << m_peer.logText();
        // The connection offers pen input through its interface.
        EXPECT_EQ(kQueryClass<MVLTabletEvents>(static_cast<KObject*>(connection)),
                  static_cast<MVLTabletEvents*>(connection));
        ASSERT_TRUE(pumpUntil([&] { return renderer()->desktopRect().width == 320; }, kSessionWait));
    }

    void TearDown() override { closeShownViewer(m_dispatcher, m_record, m_viewer); }

    VLServerConnection* server() const { return m_record->serverConnection(); }
    VLQtViewerWindow* session() const { return m_viewer->frames().front()->session(); }
    VLGLRenderer* renderer() const { return session()->renderer(); }

    // Sends the event to the session window as Qt would; whether the window took it.
    bool send(const Pen& pen) {
        QTabletEvent event(pen.type, pen.at, pen.global, QTabletEvent::Stylus, pen.pointer, pen.pressure, pen.tiltX,
                           pen.tiltY, 0, pen.rotation, 0, Qt::NoModifier, 1, pen.button, pen.buttons);
        event.setAccepted(false);
        QCoreApplication::sendEvent(session(), &event);
        return event.isAccepted();
    }

    // Where the window's point lies on the remote desktop, as the renderer maps its view, and
    // where the window shows a remote point.
    KIntPoint remoteOf(QPointF at) { return renderer()->viewPointToRemote(KPoint{at.x(), at.y()}); }
    QPointF viewOf(QPointF remote) {
        const KPoint view = renderer()->remoteToViewPoint(KPoint{remote.x(), remote.y()});
        return QPointF(view.x, view.y);
    }

    std::vector<std::string> penLines() { return m_peer.lines("input-pen-"); }

    bool waitForPenLines(size_t count) {
        return pumpUntil([&] { return penLines().size() >= count; }, 20000);
    }

    VUNEPeer m_peer;
    VUNEPeer::Options m_options;
    KSmartPtr<VLConnectionDispatcher> m_dispatcher;
    KSmartPtr<VLConnection> m_record;
    KSmartPtr<VLQtViewer> m_viewer;
};

TEST_F(ViewerTablet, PenEventsOfTheWindowArriveAtTheServerAsPenMessages) {
    if (IsSkipped())
        return;
    struct Row {
        Pen pen;
        std::string line;  // after the position
    };
    // Tilt in degrees / 60 (for a proximity in single precision), rotation in degrees / 360, the
    // screen position rounded with halves away from zero; the barrel button (middle or right, as
    // Qt reports it) is the second button.
    const std::vector<Row> rows = {
        {{QEvent::TabletEnterProximity,
          {30, 40},
          {130.5, 140.4},
          QTabletEvent::Pen,
          0,
          30,
          -15,
          0,
          Qt::NoButton,
          Qt::NoButton},
         "proximity entering=1 mask=153 kind=1 @ global=131,140 tilt=0.5,-0.25"},
        {{QEvent::TabletPress,
          {50, 60},
          {150.5, 160.5},
          QTabletEvent::Pen,
          0.5,
          30,
          -15,
          90,
          Qt::LeftButton,
          Qt::LeftButton},
         "point @ mask=189 kind=1 down=1 buttons=1 pressure=0.5 tag=16 tilt=0.5,-0.25 rotation=0.25 global=151,161 "
         "timed=1"},
        {{QEvent::TabletMove,
          {71, 33},
          {-3.5, 10.49},
          QTabletEvent::Pen,
          0.75,
          -6,
          12,
          180,
          Qt::NoButton,
          Qt::LeftButton | Qt::MiddleButton},
         "point @ mask=189 kind=1 down=1 buttons=3 pressure=0.75 tag=16 tilt=-0.1,0.2 rotation=0.5 global=-4,10 "
         "timed=1"},
        {{QEvent::TabletMove, {90, 20}, {190, 120}, QTabletEvent::Eraser, 0.25, 0, 0, 0, Qt::NoButton, Qt::RightButton},
         "point @ mask=189 kind=2 down=0 buttons=2 pressure=0.25 tag=16 tilt=0,0 rotation=0 global=190,120 timed=1"},
        {{QEvent::TabletRelease, {90, 20}, {190, 120}, QTabletEvent::Pen, 0, 0, 0, 0, Qt::LeftButton, Qt::NoButton},
         "point @ mask=189 kind=1 down=0 buttons=0 pressure=0 tag=16 tilt=0,0 rotation=0 global=190,120 timed=1"},
        {{QEvent::TabletLeaveProximity,
          {91, 21},
          {191, 121},
          QTabletEvent::Eraser,
          0,
          -6,
          12,
          0,
          Qt::NoButton,
          Qt::NoButton},
         "proximity entering=0 mask=153 kind=2 @ global=191,121 tilt=-0.10000000149,0.20000000298"},
    };
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        // The row's point is a remote point: the pen is put where the window shows it.
        Pen pen = row.pen;
        pen.at = viewOf(row.pen.at);
        const KIntPoint remote = remoteOf(pen.at);
        EXPECT_EQ(remote.x, int64_t(row.pen.at.x()));
        EXPECT_EQ(remote.y, int64_t(row.pen.at.y()));
        const std::string at = "x=" + std::to_string(remote.x) + " y=" + std::to_string(remote.y);
        std::string line = "input-pen-" + row.line;
        line.replace(line.find('@'), 1, at);
        expected.push_back(line);
        SCOPED_TRACE(line);
        EXPECT_TRUE(send(pen));
        EXPECT_TRUE(waitForPenLines(expected.size())) << m_peer.logText();
    }
    EXPECT_EQ(penLines(), expected) << m_peer.logText();
    // Pen events were not also sent as a mouse.
    EXPECT_TRUE(m_peer.lines("input-mouse").empty()) << m_peer.logText();
}

// At twice the size, the pen's steps over the window are half as long on the remote desktop.
TEST_F(ViewerTablet, PenPositionsFollowTheWindowsZoom) {
    if (IsSkipped())
        return;
    const auto step = [&](int percent, int* dx, int* dy) {
        m_viewer->performAction(KSTR("scaleSet"), KNumber::numberWithInt(percent), false);
        const double zoom = percent / 100.0;
        ASSERT_TRUE(pumpUntil([&] { return std::abs(renderer()->zoomScale() - zoom) < 0.01; }, 10000))
            << renderer()->zoomScale();
        // The window settles at its new size before the pen's places are taken.
        pumpUntil([] { return false; }, 500);
        const size_t before = penLines().size();
        const Pen first{QEvent::TabletMove, viewOf({100, 80}), {0, 0}, QTabletEvent::Pen, 0.5, 0, 0, 0,
                        Qt::NoButton,       Qt::NoButton};
        Pen second = first;
        second.at = first.at + QPointF(60, 40);
        ASSERT_TRUE(send(first));
        ASSERT_TRUE(send(second));
        ASSERT_TRUE(waitForPenLines(before + 2)) << m_peer.logText();
        const std::vector<std::string> lines = penLines();
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(2, std::sscanf(lines[before].c_str(), "input-pen-point x=%d y=%d", &x1, &y1)) << lines[before];
        ASSERT_EQ(2, std::sscanf(lines[before + 1].c_str(), "input-pen-point x=%d y=%d", &x2, &y2))
            << lines[before + 1];
        *dx = x2 - x1;
        *dy = y2 - y1;
    };
    int dx = 0, dy = 0;
    ASSERT_NO_FATAL_FAILURE(step(100, &dx, &dy));
    EXPECT_EQ(dx, 60);
    EXPECT_EQ(dy, 40);
    ASSERT_NO_FATAL_FAILURE(step(200, &dx, &dy));
    EXPECT_EQ(dx, 30);
    EXPECT_EQ(dy, 20);
}

// While the session is only watched, the pen goes nowhere and Qt may make a mouse of it.
TEST_F(ViewerTablet, AWatchedSessionSendsNoPenAndLeavesTheEventToQt) {
    if (IsSkipped())
        return;
    server()->setObserveMode(true);
    ASSERT_TRUE(pumpUntil([&] { return server()->observeMode(); }, 10000));
    const Pen press{QEvent::TabletPress, {50, 60},      {150, 160}, QTabletEvent::Pen, 0.5, 0, 0, 0,
                    Qt::LeftButton,      Qt::LeftButton};
    EXPECT_FALSE(send(press));
    Pen enter = press;
    enter.type = QEvent::TabletEnterProximity;
    send(enter);
    server()->setObserveMode(false);
    ASSERT_TRUE(pumpUntil([&] { return !server()->observeMode(); }, 10000));
    Pen release = press;
    release.type = QEvent::TabletRelease;
    release.buttons = Qt::NoButton;
    EXPECT_TRUE(send(release));
    ASSERT_TRUE(waitForPenLines(1)) << m_peer.logText();
    const std::vector<std::string> lines = penLines();
    ASSERT_EQ(lines.size(), 1u) << m_peer.logText();
    EXPECT_EQ(lines[0].rfind("input-pen-point", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" down=0 buttons=0 "), std::string::npos) << lines[0];
}

}  // namespace

namespace {

// Qt tells the application, not a window, when the pen comes into range or leaves it: the
// window under the pointer sends it, at the pointer's place; with the pointer elsewhere no
// window does. The pointer is moved on the X server (which the window also sends on as mouse
// moves) and the test waits until the server reports it where it was put before the pen event
// goes out.
TEST_F(ViewerTablet, ProximityToldToTheApplicationGoesOutFromTheWindowUnderThePointer) {
    if (IsSkipped())
        return;
    VLQtViewerWindow* window = session();
    ASSERT_TRUE(pumpUntil([&] { return window->isExposed(); }, 10000));
    // The view is laid out once the remote desktop lies in the window.
    ASSERT_TRUE(pumpUntil(
        [&] {
            const QPointF view = viewOf({30, 40});
            return QRectF(0, 0, window->width(), window->height()).contains(view);
        },
        10000));
    // Puts the pointer at the window's point; true once the X server has it there.
    auto pointAt = [&](QPoint at) {
        return pumpUntil(
            [&] {
                const QPoint global = window->mapToGlobal(at);
                if (QCursor::pos() == global)
                    return true;
                QCursor::setPos(global);
                return false;
            },
            10000);
    };
    auto tellApplication = [&](QEvent::Type type, QTabletEvent::PointerType pointer, int tiltX) {
        const QPointF global = QCursor::pos();
        QTabletEvent event(type, QPointF(), global, QTabletEvent::Stylus, pointer, 0, tiltX, 0, 0, 0, 0, Qt::NoModifier,
                           1, Qt::NoButton, Qt::NoButton);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    };
    struct Row {
        QEvent::Type type;
        QTabletEvent::PointerType pointer;
        int tiltX;
        QPoint at;         // in the window
        std::string line;  // after the position
    };
    const std::vector<Row> rows = {
        {QEvent::TabletEnterProximity, QTabletEvent::Pen, 30, {60, 50}, "entering=1 mask=153 kind=1"},
        {QEvent::TabletLeaveProximity, QTabletEvent::Eraser, 0, {101, 77}, "entering=0 mask=153 kind=2"},
    };
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        ASSERT_TRUE(pointAt(row.at)) << "the pointer did not reach the window";
        // The view settles after the pointer came in: the point lies on the remote desktop.
        KIntPoint remote{-1, -1};
        EXPECT_TRUE(pumpUntil(
            [&] {
                const KIntPoint now = remoteOf(QPointF(row.at));
                const bool settled =
                    now.x == remote.x && now.y == remote.y && now.x >= 0 && now.x < 320 && now.y >= 0 && now.y < 200;
                remote = now;
                return settled;
            },
            10000))
            << remote.x << "," << remote.y;
        const QPoint global = window->mapToGlobal(row.at);
        expected.push_back("input-pen-proximity " + row.line + " x=" + std::to_string(remote.x) +
                           " y=" + std::to_string(remote.y) + " global=" + std::to_string(global.x()) + "," +
                           std::to_string(global.y()) + (row.tiltX ? " tilt=0.5,0" : " tilt=0,0"));
        SCOPED_TRACE(expected.back());
        tellApplication(row.type, row.pointer, row.tiltX);
        EXPECT_TRUE(waitForPenLines(expected.size())) << m_peer.logText();
    }
    EXPECT_EQ(penLines(), expected) << m_peer.logText();
    // With the pointer off the window, the window sends nothing; a pen point after it marks the
    // end of what went out.
    const QPoint off(window->width() + 40, window->height() + 40);
    if (pointAt(off) && !QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).contains(QCursor::pos())) {
        tellApplication(QEvent::TabletEnterProximity, QTabletEvent::Pen, 0);
        const Pen release{QEvent::TabletRelease, viewOf({10, 10}), {0, 0}, QTabletEvent::Pen, 0, 0, 0, 0,
                          Qt::LeftButton,        Qt::NoButton};
        EXPECT_TRUE(send(release));
        ASSERT_TRUE(waitForPenLines(expected.size() + 1)) << m_peer.logText();
        const std::vector<std::string> lines = penLines();
        ASSERT_EQ(lines.size(), expected.size() + 1) << m_peer.logText();
        EXPECT_EQ(lines.back().rfind("input-pen-point", 0), 0u) << lines.back();
    }
}

}  // namespace
