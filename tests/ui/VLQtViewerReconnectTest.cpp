// A server that dies in the middle of a session that reconnects by itself: the viewer's window
// dims the remote screen and shows the spinner while the connection tries again, and once the
// server is back on the same port the session returns and the window equals the new server's
// screen. The server is a TigerVNC Xvnc of this test's own (tests/peers), killed with SIGKILL.
#include "UITestEnvironment.h"

#include "../KeFoundation/PeerRun.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../vnc/VNCPeers.h"

#include "VLGLReconnectScreen.h"
#include "VLGLRenderer.h"
#include "VLQtViewer.h"
#include "application/KAppSettings.h"
#include "controls/KGLTextLabel.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"

#include <QEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

// Xlib's macros last.
#include "ViewerScreens.h"

namespace {

const int kSessionWait = 60000;

// The server of this test alone, so that killing it leaves the other tests' servers alone.
struct OwnServer : OwnVNCPeers {
    OwnServer() : OwnVNCPeers("viewerreconnect") {}

    // Started again exactly where it listened before: Xvnc may bind a port that the dead
    // server's connections still hold.
    bool start(int port) { return startTigerVNCAt("none", std::to_string(peerPortBase() + 5), port); }
    long pid() const {
        long pid = 0;
        std::ifstream(runDirectory + "/pids/tigervnc-none.pid") >> pid;
        return pid;
    }
};

// The automatic reconnect is the user's setting; the test turns it on and puts it back.
struct AutoReconnectOn {
    KSmartPtr<KAppSettings> settings = KAppSettings::sharedInstance();
    bool had = settings && settings->hasKey(KSTR("enableAutoreconnect"));
    bool was = settings && settings->boolForKey(KSTR("enableAutoreconnect"));
    AutoReconnectOn() {
        if (settings)
            settings->setBoolForKey(true, KSTR("enableAutoreconnect"));
    }
    ~AutoReconnectOn() {
        if (settings && had)
            settings->setBoolForKey(was, KSTR("enableAutoreconnect"));
        else if (settings)
            settings->removeObjectForKey(KSTR("enableAutoreconnect"));
    }
    AutoReconnectOn(const AutoReconnectOn&) = delete;
    AutoReconnectOn& operator=(const AutoReconnectOn&) = delete;
};

KSmartPtr<RFBServerSettings> losslessEntry(int port) {
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("reconnecting"), KSTR("127.0.0.1"), nullptr);
    settings->setPort(port);
    KSmartPtr<RFBSettings> vnc(kQueryClass<RFBSettings>(settings));
    vnc->setPreferredBpp(KNumber::numberWithInt(32));
    KSmartPtr<KMutableArray> pair = KMutableArray::array();
    pair->addObject(KSTR("ZRLE"));
    pair->addObject(KNumber::numberWithBool(true).get());
    vnc->setPreferredEncodings(KMutableArray::arrayWithObject(pair));
    return settings;
}

// What the reconnect screen does to the last picture: 0.7 of the screen's grey (48) over it.
int dimmed(int channel) { return int(0.3 * channel + 0.7 * 48 + 0.5); }

struct ReconnectProbe {
    std::string failure;  // empty when the window shows the dimmed picture with the spinner
    int brightTop = 0, brightBottom = -1, brightLeft = 0, brightRight = -1;
};

// The window is the last picture dimmed, except for the spinner and its text in the middle,
// which are brighter than any dimmed pixel can be.
ReconnectProbe probeReconnectScreen(const ScreenGrab& shown, const ScreenGrab& picture) {
    ReconnectProbe probe;
    if (shown.empty() || picture.empty() || shown.width < picture.width || shown.height < picture.height) {
        probe.failure = "no grab";
        return probe;
    }
    const int cx = shown.width / 2, cy = shown.height / 2;
    probe.brightTop = shown.height;
    probe.brightLeft = shown.width;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t was = picture.at(x, y);
            const uint32_t dim =
                uint32_t(dimmed(ScreenGrab::channel(was, 16)) << 16 | dimmed(ScreenGrab::channel(was, 8)) << 8 |
                         dimmed(ScreenGrab::channel(was, 0)));
            const uint32_t now = shown.at(x, y);
            const bool centre = std::abs(x - cx) < 100 && std::abs(y - cy) < 60;
            if (samePixel(now, dim, 6))
                continue;
            if (!centre) {
                probe.failure = "not dimmed at " + std::to_string(x) + "," + std::to_string(y) + ": shown " +
                                std::to_string(now) + ", dimmed " + std::to_string(dim);
                return probe;
            }
            if (ScreenGrab::channel(now, 16) > 160 && ScreenGrab::channel(now, 8) > 160 &&
                ScreenGrab::channel(now, 0) > 160) {
                probe.brightTop = std::min(probe.brightTop, y);
                probe.brightBottom = std::max(probe.brightBottom, y);
                probe.brightLeft = std::min(probe.brightLeft, x);
                probe.brightRight = std::max(probe.brightRight, x);
            }
        }
    // The spinner (40 pixels across) above one line of text, the pair in the middle.
    if (probe.brightBottom - probe.brightTop < 34 || probe.brightRight - probe.brightLeft < 30)
        probe.failure = "no spinner: bright pixels in " + std::to_string(probe.brightLeft) + "," +
                        std::to_string(probe.brightTop) + " to " + std::to_string(probe.brightRight) + "," +
                        std::to_string(probe.brightBottom);
    else if (std::abs((probe.brightLeft + probe.brightRight) / 2 - cx) > 12)
        probe.failure = "spinner and text not centred: " + std::to_string(probe.brightLeft) + " to " +
                        std::to_string(probe.brightRight) + " in " + std::to_string(shown.width);
    return probe;
}

}  // namespace

TEST(VLQtViewerReconnect, AServerKilledMidSessionShowsTheReconnectScreenUntilTheSessionIsBack) {
    OwnServer server;
    if (server.runDirectory.empty() || !missingPeerScript("start-vnc-tigervnc.sh").empty())
        SKIP_OR_FAIL_IN_CI() << "no run directory or no peer script";
    if (!server.start(0))
        SKIP_OR_FAIL_IN_CI() << "TigerVNC did not start, see " << peerStartLog(server.runDirectory);
    const int port = server.port("TIGERVNC_NONE_PORT");
    ASSERT_GT(port, 0);
    AutoReconnectOn autoReconnect;

    KSmartPtr<VLConnectionDispatcher> dispatcher = kNew<VLConnectionDispatcher>();
    KSmartPtr<VLConnection> record = dispatcher->openConnection(losslessEntry(port), 0);
    ASSERT_TRUE(record);
    ASSERT_TRUE(pumpUntil([&] { return kQueryClass<VLQtViewer>(record->viewer()) != nullptr; }, kSessionWait));
    KSmartPtr<VLQtViewer> viewer(kQueryClass<VLQtViewer>(record->viewer()));
    ASSERT_TRUE(pumpUntil([&] { return !viewer->windows().empty(); }, kSessionWait));
    const unsigned long window = viewer->windows().front()->winId();
    const std::string firstDisplay = server.value("TIGERVNC_NONE_DISPLAY");
    ASSERT_EQ(waitUntilWindowShows(window, firstDisplay, 0, 20000), "");
    const ScreenGrab lastPicture = grabWindow(firstDisplay, 0);

    // The server dies: the session stays, its window dimmed under the spinner.
    const long pid = server.pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
    ReconnectProbe probe;
    EXPECT_TRUE(pumpUntil(
        [&] {
            probe = probeReconnectScreen(grabWindow(testDisplay(), window), lastPicture);
            return probe.failure.empty();
        },
        15000))
        << probe.failure;
    EXPECT_EQ(dispatcher->connections()->count(), 1u);
    EXPECT_EQ(record->serverConnection()->state(), kVLServerConnectionFramebufferFetched);
    ASSERT_EQ(viewer->windows().size(), 1u);
    // A broken VNC connection tells no reason of its own: the screen says what any says.
    VLGLRenderer* renderer = viewer->windows().front()->renderer();
    ASSERT_TRUE(renderer && renderer->reconnectScreen());
    KSmartPtr<KString> shown = renderer->reconnectScreen()->textLabel()->text();
    EXPECT_STREQ(shown && shown->UTF8String() ? shown->UTF8String() : "", "Reconnecting...");

    // It stays up while the connection keeps trying.
    pumpUntil([] { return false; }, 2500);
    probe = probeReconnectScreen(grabWindow(testDisplay(), window), lastPicture);
    EXPECT_EQ(probe.failure, "");

    // The server comes back on the same port: the session returns, the screen goes, and the
    // window shows the new server's screen.
    ASSERT_TRUE(server.start(port)) << "see " << peerStartLog(server.runDirectory);
    ASSERT_EQ(server.port("TIGERVNC_NONE_PORT"), port);
    EXPECT_EQ(waitUntilWindowShows(window, server.value("TIGERVNC_NONE_DISPLAY"), 0, kSessionWait), "");
    EXPECT_EQ(dispatcher->connections()->count(), 1u);

    viewer->close();
    EXPECT_EQ(dispatcher->connections()->count(), 0u);
    viewer = nullptr;
    record = nullptr;
    dispatcher->terminate();
    dispatcher = nullptr;
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pumpUntil([] { return !KClassFactory::shared()->hasObjects(); }, 20000))
        << "the class factory still holds objects";
}
