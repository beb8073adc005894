// The wheel over the viewer window, as Qt reports a mouse's notches (120 eighths of a degree each)
// and a touchpad's small steps (15, 12 or 40), reaches each server as far as the user turned it:
// a server that counts whole notches (TigerVNC's Xvnc through buttons 4 and 5, a VUNE server
// without fine wheel deltas, the tests' scripted RDP server and xrdp through wheel rotations of
// 120) gets one notch for every 120 the steps add up to, the part of a notch kept for the next
// steps until the wheel turns the other way; a VUNE server that takes fine deltas gets every step
// as it came. An RDP session's scale is asked of the remote desktop instead of zooming the view,
// and it offers no Force Quit keys.
// Before Xlib (through the viewer test support), whose macros break these headers.
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QWheelEvent>

#include "UITestEnvironment.h"
#include "VUNEViewerFixture.h"
#include "ViewerTestSupport.h"

#include "../KeFoundation/PeerRun.h"
#include "../rdp/RDPTestSupport.h"
#include "../support/RDPScriptedServer.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../support/WindowFocus.h"
#include "../support/XrdpPeer.h"
#include "../vnc/VNCPeers.h"

#include "RDPRegistry.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLQtInitDialogController.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RDPSettings.h"
#include "entries/RFBServerSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

struct WheelPeers : VNCPeers {};

void startWheelPeers(WheelPeers& peers) { prepareVNCPeers(peers, "wheelpeers", peerPortBase() + 4, "none", "", ""); }
void stopWheelPeers(WheelPeers& peers) { stopVNCPeers(peers); }

using WheelPeersRun = SharedPeerRun<WheelPeers, startWheelPeers, stopWheelPeers>;
WheelPeers& wheelPeers() { return WheelPeersRun::get(); }
::testing::Environment* const kWheelPeersEnvironment = WheelPeersRun::registerEnvironment();

const int kWheelSessionWait = 60000;

std::string wheelXdotool(const std::string& arguments) {
    return "DISPLAY='" + testDisplay() + "' timeout 20 xdotool " + arguments + " >/dev/null 2>&1";
}

// The frame active and the session area clicked, so that the wheel goes to the session.
void focusWheelSession(VLQtViewerFrame* frame, VLServerConnection* server) {
    std::string why;
    EXPECT_TRUE(windowfocus::focus(testDisplay(), frame->winId(), pumpUntil, &why)) << why;
    EXPECT_TRUE(pumpUntil([&] { return server->hasFocus(); }, 10000)) << "the session never got the focus";
    EXPECT_EQ(
        std::system(
            wheelXdotool("mousemove --window " + std::to_string(frame->session()->winId()) + " 20 20 click 1").c_str()),
        0);
    pumpUntil([] { return false; }, 300);
}

// One wheel event as Qt gives it: the angle delta, x left and y up positive.
struct WheelTurn {
    int x, y;
};

// What the user does, and the notches a server that counts them must get, in order: "up",
// "down", "left", "right" (a diagonal event's vertical notch comes before its horizontal one).
struct WheelRow {
    const char* what;
    std::vector<WheelTurn> turns;
    std::vector<std::string> notches;
};

std::vector<WheelTurn> repeatedTurns(int count, WheelTurn turn) { return std::vector<WheelTurn>(size_t(count), turn); }

std::vector<WheelRow> wheelRows() {
    std::vector<WheelTurn> diagonal = repeatedTurns(8, {15, -15});
    return {
        {"eight touchpad steps of 15 up", repeatedTurns(8, {0, 15}), {"up"}},
        {"ten steps of 12 down", repeatedTurns(10, {0, -12}), {"down"}},
        {"three steps of 40 up", repeatedTurns(3, {0, 40}), {"up"}},
        {"a mouse's notch down", {{0, -120}}, {"down"}},
        {"two notches up in one event", {{0, 240}}, {"up", "up"}},
        {"sixteen steps of 15 down", repeatedTurns(16, {0, -15}), {"down", "down"}},
        // The half notch up is forgotten when the wheel turns down.
        {"half a notch up, then a notch down in two halves", {{0, 60}, {0, -60}, {0, -60}}, {"down"}},
        {"eight steps of 15 to the left", repeatedTurns(8, {15, 0}), {"left"}},
        {"a notch to the right", {{-120, 0}}, {"right"}},
        {"eight steps of 15 down and to the left at once", diagonal, {"down", "left"}},
    };
}

// The wheel events of a row at (20, 20) of the session's window.
void sendTurns(VLQtViewerFrame* frame, const std::vector<WheelTurn>& turns) {
    VLQtViewerWindow* window = frame->session();
    const QPointF at(20, 20);
    for (const WheelTurn& turn : turns) {
        const bool notch = std::abs(turn.x) >= 120 || std::abs(turn.y) >= 120;
        QWheelEvent event(at, QPointF(window->mapToGlobal(at.toPoint())), QPoint(turn.x / 8, turn.y / 8),
                          QPoint(turn.x, turn.y), Qt::NoButton, Qt::NoModifier,
                          notch ? Qt::NoScrollPhase : Qt::ScrollUpdate, false);
        QCoreApplication::sendEvent(window, &event);
    }
}

// Runs every row: `received` gives all the notches the server got so far, in its words; `keep`
// drops the expected notches that the server cannot get (a VNC server's sideways ones).
void checkWheelRows(VLQtViewerFrame* frame, const std::function<std::vector<std::string>()>& received,
                    const std::function<bool(const std::string&)>& keep) {
    for (const WheelRow& row : wheelRows()) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> expected;
        for (const std::string& notch : row.notches)
            if (keep(notch))
                expected.push_back(notch);
        const size_t before = received().size();
        sendTurns(frame, row.turns);
        pumpUntil([&] { return received().size() >= before + expected.size(); }, 10000);
        // Nothing more comes after them.
        pumpUntil([] { return false; }, expected.empty() ? 1500 : 700);
        const std::vector<std::string> all = received();
        EXPECT_EQ(std::vector<std::string>(all.begin() + std::ptrdiff_t(std::min(before, all.size())), all.end()),
                  expected);
    }
}

// The field `name` of a line of key=value fields.
std::string wheelField(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + name.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

// A coarse VUNE server's wheel line as a notch: 10 a notch, left positive.
std::string coarseVUNENotch(const std::string& line) {
    const std::string dx = wheelField(line, "dx"), dy = wheelField(line, "dy");
    if (dx == "0" && dy == "10")
        return "up";
    if (dx == "0" && dy == "-10")
        return "down";
    if (dx == "10" && dy == "0")
        return "left";
    if (dx == "-10" && dy == "0")
        return "right";
    return "dx=" + dx + " dy=" + dy;
}

// An RDP wheel event as a notch: a rotation of 120, vertical or horizontal (where the protocol's
// right is positive).
std::string rdpNotch(const std::string& flags) {
    if (flags == "0x0278")
        return "up";
    if (flags == "0x0388")
        return "down";
    if (flags == "0x0588")
        return "left";
    if (flags == "0x0478")
        return "right";
    return "flags=" + flags;
}

bool everyNotch(const std::string&) { return true; }

// The certificate question of an RDP entry, answered with Accept.
void acceptRDPCertificate(VLConnection* record) {
    VLInitDialogController* controller = record->initDialogController();
    if (!controller || controller->formName() != "rdpCertificate" || !controller->qtDialog())
        return;
    QDialog* dialog = controller->qtDialog()->dialog();
    if (!dialog || !dialog->isVisible())
        return;
    if (QPushButton* accept = dialog->findChild<QPushButton*>(QStringLiteral("initDialogAction")))
        accept->click();
}

// A dispatcher with one RDP connection to the entry, up to its viewer on screen with the first
// picture fetched.
void openRDPViewer(RDPSettings* entry, KSmartPtr<VLConnectionDispatcher>& dispatcher, KSmartPtr<VLConnection>& record,
                   KSmartPtr<VLQtViewer>& viewer) {
    static const bool registered = [] {
        registerRDPClasses();
        return true;
    }();
    (void)registered;
    dispatcher = kNew<VLConnectionDispatcher>();
    record = dispatcher->openConnection(entry, 0);
    ASSERT_TRUE(record);
    ASSERT_TRUE(pumpUntil(
        [&] {
            acceptRDPCertificate(record.get());
            viewer = kQueryClass<VLQtViewer>(record->viewer());
            VLServerConnection* server = record->serverConnection();
            return viewer && !viewer->frames().empty() && viewer->frames().front()->isVisible() && server &&
                   server->state() == kVLServerConnectionFramebufferFetched;
        },
        kWheelSessionWait));
}

// The viewer of a session with the tests' scripted RDP server (the entry's credentials "peer"
// and "secret", a desktop of 640 x 480). At the end it closes the viewer and waits for the
// session's thread to close its socket: that thread holds the connection, and through it the
// viewer's layers, so nothing of the window's GL is let go once the display is gone.
struct ScriptedRDPViewer {
    RDPScriptedServer server;
    KSmartPtr<VLConnectionDispatcher> dispatcher;
    KSmartPtr<VLConnection> record;
    KSmartPtr<VLQtViewer> viewer;

    ~ScriptedRDPViewer() {
        const bool opened = dispatcher;
        closeShownViewer(dispatcher, record, viewer);
        if (!opened)
            return;
        pumpUntil([&] { return !server.lines("closed").empty(); }, 20000);
        pumpUntil([] { return false; }, 1000);
    }
    void open() {
        KSmartPtr<RDPSettings> entry = rdptest::rdpEntry("127.0.0.1", server.port());
        rdptest::setText(entry.get(), "rdp.username", "peer");
        rdptest::setText(entry.get(), "rdp.password", "secret");
        rdptest::setCustomDesktopSize(entry.get(), 640, 480);
        ASSERT_NO_FATAL_FAILURE(openRDPViewer(entry.get(), dispatcher, record, viewer)) << logOf(server);
    }
};

}  // namespace

// ---- VNC: the buttons that reach Xvnc's X display, read on its root window.

TEST(VLQtViewerWheelStepsOnVNC, SmallStepsMakeAButtonClickForEveryWholeNotch) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    if (!wheelPeers().ready)
        SKIP_OR_FAIL_IN_CI() << wheelPeers().skipReason;
    if (wheelPeers().port("TIGERVNC_NONE_PORT") <= 0)
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(wheelPeers().runDirectory);
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    KSmartPtr<VLConnectionDispatcher> dispatcher;
    KSmartPtr<VLConnection> record;
    KSmartPtr<VLQtViewer> viewer;
    KSmartPtr<RFBSettings> entry = vncSessionEntry("wheel", wheelPeers().port("TIGERVNC_NONE_PORT"), true);
    ASSERT_NO_FATAL_FAILURE(openShownViewer(entry.get(), kWheelSessionWait, dispatcher, record, viewer));
    struct Closing {
        KSmartPtr<VLConnectionDispatcher>& dispatcher;
        KSmartPtr<VLConnection>& record;
        KSmartPtr<VLQtViewer>& viewer;
        Display* display = nullptr;
        ~Closing() {
            if (display)
                XCloseDisplay(display);
            closeShownViewer(dispatcher, record, viewer);
        }
    } closing{dispatcher, record, viewer};
    VLServerConnection* server = record->serverConnection();
    ASSERT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionFramebufferFetched; }, kWheelSessionWait));
    const std::string serverDisplay = wheelPeers().value("TIGERVNC_NONE_DISPLAY");
    closing.display = XOpenDisplay(serverDisplay.c_str());
    ASSERT_NE(closing.display, nullptr) << serverDisplay;
    VLQtViewerFrame* frame = viewer->frames().front();
    focusWheelSession(frame, server);
    XSelectInput(closing.display, DefaultRootWindow(closing.display), ButtonPressMask);
    XSync(closing.display, False);
    std::vector<std::string> pressed;
    auto received = [&] {
        while (XPending(closing.display) > 0) {
            XEvent event;
            XNextEvent(closing.display, &event);
            if (event.type == ButtonPress)
                pressed.push_back(event.xbutton.button == 4   ? "up"
                                  : event.xbutton.button == 5 ? "down"
                                                              : "button " + std::to_string(event.xbutton.button));
        }
        return pressed;
    };
    // Xvnc takes no sideways wheel.
    checkWheelRows(frame, received, [](const std::string& notch) { return notch == "up" || notch == "down"; });
}

// ---- VUNE: the wheel messages the tests' server receives.

namespace {
class VLQtViewerWheelStepsOnVUNE : public VUNEViewerFixture {
protected:
    VLQtViewerFrame* openFocused(const char* name) {
        openViewer(name, 0, kWheelSessionWait);
        if (HasFatalFailure() || IsSkipped())
            return nullptr;
        VLQtViewerFrame* frame = m_viewer->frames().front();
        focusWheelSession(frame, server());
        EXPECT_TRUE(pumpUntil([&] { return !m_peer.lines("input-mouse").empty(); }, 20000)) << m_peer.logText();
        return frame;
    }
};
}  // namespace

TEST_F(VLQtViewerWheelStepsOnVUNE, SmallStepsMakeAWheelMessageForEveryWholeNotchWithoutFineDeltas) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    m_options.inputTypes = "12,13";
    VLQtViewerFrame* frame = openFocused("coarse-wheel-steps");
    if (!frame)
        return;
    auto received = [&] {
        std::vector<std::string> notches;
        for (const std::string& line : m_peer.lines("input-wheel"))
            notches.push_back(coarseVUNENotch(line));
        return notches;
    };
    checkWheelRows(frame, received, everyNotch);
}

// A server with fine deltas gets each event as it came (the vertical part first), small or not.
TEST_F(VLQtViewerWheelStepsOnVUNE, EveryStepGoesAsItCameWithFineDeltas) {
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    VLQtViewerFrame* frame = openFocused("fine-wheel-steps");
    if (!frame)
        return;
    for (const WheelRow& row : wheelRows()) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> expected;
        for (const WheelTurn& turn : row.turns) {
            if (turn.y != 0)
                expected.push_back("dx=0 dy=" + std::to_string(turn.y));
            if (turn.x != 0)
                expected.push_back("dx=" + std::to_string(turn.x) + " dy=0");
        }
        const size_t before = m_peer.lines("input-wheel").size();
        sendTurns(frame, row.turns);
        pumpUntil([&] { return m_peer.lines("input-wheel").size() >= before + expected.size(); }, 10000);
        // Nothing more comes after them.
        pumpUntil([] { return false; }, 500);
        std::vector<std::string> got;
        const std::vector<std::string> lines = m_peer.lines("input-wheel");
        for (size_t i = before; i < lines.size(); ++i)
            got.push_back("dx=" + wheelField(lines[i], "dx") + " dy=" + wheelField(lines[i], "dy"));
        EXPECT_EQ(got, expected);
    }
}

// ---- RDP: the wheel events the tests' scripted server reads, and what xrdp's X session sees.

TEST(VLQtViewerWheelStepsOnRDP, SmallStepsMakeARotationOf120ForEveryWholeNotch) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    ScriptedRDPViewer session;
    RDPScriptedServer& server = session.server;
    // The server takes the horizontal wheel.
    if (!server.start(R"([{"step": "accept", "width": 640, "height": 480, "input-flags": "0x13d"},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "wait-for", "prefix": "never", "timeout": 300}, {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    ASSERT_NO_FATAL_FAILURE(session.open());
    VLQtViewerFrame* frame = session.viewer->frames().front();
    VLConnection* record = session.record.get();
    focusWheelSession(frame, record->serverConnection());
    EXPECT_TRUE(record->serverConnection()->connection()->supportsHorizontalScroll());
    auto received = [&] {
        std::vector<std::string> notches;
        for (const std::string& line : server.lines("input mouse")) {
            const std::string flags = RDPScriptedServer::field(line, "flags");
            if ((std::stoul(flags, nullptr, 16) & 0x0600) != 0)
                notches.push_back(rdpNotch(flags));
        }
        return notches;
    };
    checkWheelRows(frame, received, everyNotch);
}

TEST(VLQtViewerActionsOnRDP, AScaleIsAskedOfTheRemoteDesktopAndForceQuitIsNotOffered) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    ScriptedRDPViewer session;
    if (!session.server.start(R"([{"step": "accept", "width": 640, "height": 480},
                                  {"step": "bitmap", "width": 16, "height": 16},
                                  {"step": "wait-for", "prefix": "never", "timeout": 300}, {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << session.server.failure();
    ASSERT_NO_FATAL_FAILURE(session.open());
    VLQtViewer* viewer = session.viewer.get();
    VLConnection* record = session.record.get();
    EXPECT_FALSE(viewer->offersAction("forceQuitSequenceSend"));
    viewer->performAction(KSTR("scaleSet"), KNumber::numberWithInt(150), false);
    // The session takes the scale on its own thread.
    std::string profile;
    EXPECT_TRUE(pumpUntil(
        [&] {
            KSmartPtr<RFBServerSettings> live = record->serverConnection()->currentSettings();
            KSmartPtr<KString> value = live ? live->stringForKey(KSTR("rdp.desktopScaleProfile")) : nullptr;
            profile = value && value->UTF8String() ? value->UTF8String() : "";
            return profile == "rdp.desktopScaleProfile150";
        },
        10000))
        << profile;
    EXPECT_DOUBLE_EQ(viewer->zoomScale(), 1.0) << "the view zoomed instead";
}

// xrdp makes a click of buttons 4 and 5 of every wheel event, whatever its rotation: eight steps of
// 15 over the viewer are one click in the session, as its input log (a press and a release line
// for each click) shows.
TEST(VLQtViewerWheelStepsOnRDP, EightSmallStepsAreOneClickInTheXrdpSession) {
    SKIP_WITHOUT_XRDP_PEER();
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "no window manager on the test display";
    if (std::system("command -v xdotool >/dev/null") != 0)
        SKIP_OR_FAIL_IN_CI() << "xdotool is needed by the test";
    const XrdpPeer& peer = xrdpPeer();
    KSmartPtr<RDPSettings> entry = rdptest::rdpEntry("127.0.0.1", peer.port("XRDP_TLS_PORT"));
    rdptest::setText(entry.get(), "rdp.username", peer.value("PEER_USER").c_str());
    rdptest::setText(entry.get(), "rdp.password", peer.value("PEER_PASSWORD").c_str());
    rdptest::setCustomDesktopSize(entry.get(), 640, 480);
    KSmartPtr<VLConnectionDispatcher> dispatcher;
    KSmartPtr<VLConnection> record;
    KSmartPtr<VLQtViewer> viewer;
    struct Closing {
        KSmartPtr<VLConnectionDispatcher>& dispatcher;
        KSmartPtr<VLConnection>& record;
        KSmartPtr<VLQtViewer>& viewer;
        ~Closing() { closeShownViewer(dispatcher, record, viewer); }
    } closing{dispatcher, record, viewer};
    ASSERT_NO_FATAL_FAILURE(openRDPViewer(entry.get(), dispatcher, record, viewer));
    VLQtViewerFrame* frame = viewer->frames().front();
    focusWheelSession(frame, record->serverConnection());
    // Until xrdp has attached the connection to the X session, the wheel goes nowhere: a notch
    // down until the session sees one.
    const int downAtStart = inputLogCount(peer, "button 5,");
    EXPECT_TRUE(pumpUntil(
        [&] {
            sendTurns(frame, {{0, -120}});
            return pumpUntil([&] { return inputLogCount(peer, "button 5,") > downAtStart; }, 1000);
        },
        kWheelSessionWait))
        << "the session never saw the wheel";
    // The wheel lines still on their way come before the count.
    pumpUntil([] { return false; }, 1500);
    const int before = inputLogCount(peer, "button 4,");
    sendTurns(frame, repeatedTurns(8, {0, 15}));
    EXPECT_TRUE(pumpUntil([&] { return inputLogCount(peer, "button 4,") >= before + 2; }, 10000));
    // Time for more wheel lines than the two: none may come.
    pumpUntil([] { return false; }, 2000);
    EXPECT_EQ(inputLogCount(peer, "button 4,") - before, 2) << "lines of button 4 in the session's input log";
}
