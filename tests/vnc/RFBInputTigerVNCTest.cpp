// Input and clipboard of a whole session against a real TigerVNC Xvnc on 127.0.0.1: what the
// connection sends is looked at on the server's own display with xdotool, xset and xclip.
#include "JoinableConnection.h"
#include "RFBConnectionTestRenderer.h"
#include "VNCPeers.h"

#include "RFBClipboard.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using InputPeerConnection = JoinableConnection;

class ClipboardRecorder : public SessionEventRecorder {
public:
    void onClipboard(VLRemoteConnection*, KObject* object, int32_t) {
        RFBClipboard* clipboard = object ? kQueryClass<RFBClipboard>(static_cast<MObject*>(object)) : nullptr;
        KSmartPtr<KString> text = clipboard ? clipboard->string() : nullptr;
        add("clipboard " + std::string(text && text->UTF8String() ? text->UTF8String() : "(none)"));
    }
};

bool haveTool(const char* name) { return run(std::string("command -v ") + name + " 2>/dev/null").size() > 0; }

// Asks the server's display until the command prints what is expected, for a bounded time.
std::string pollDisplay(const std::string& display, const std::string& command, const std::string& expected,
                        double seconds = 10) {
    std::string last;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        last = run("DISPLAY=" + display + " timeout 5 " + command + " 2>/dev/null");
        if (last.find(expected) != std::string::npos)
            return last;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return last;
}

struct InputPeerSession {
    KSmartPtr<InputPeerConnection> connection = kNew<InputPeerConnection>();
    KSmartPtr<SessionTestRenderer> renderer = kNew<SessionTestRenderer>();
    KSmartPtr<ClipboardRecorder> recorder = kNew<ClipboardRecorder>();
    std::string display;

    bool open() {
        const int port = vncPeers().port("TIGERVNC_NONE_PORT");
        display = vncPeers().value("TIGERVNC_NONE_DISPLAY");
        if (port <= 0 || display.empty())
            return false;
        KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", port);
        settings->setPreferredBpp(KNumber::numberWithInt(32));
        settings->setSecurityType(1);
        settings->setClipboardAutoSyncEnabled(true);
        connection->clipboardReceivedObservers().addObserver(
            kSelector(recorder.get(), &ClipboardRecorder::onClipboard));
        return startTestSession(connection.get(), renderer.get(), recorder.get(), settings.get(),
                                VLRemoteConnectionOptionClipboardAllowed) == KResultOK &&
               recorder->waitFor("established", 20);
    }
    ~InputPeerSession() {
        connection->cancel();
        connection->joinThread();
    }
};

TEST(RFBInputTigerVNC, PointerAndKeysReachTheServer) {
    SKIP_WITHOUT_VNC_PEERS();
    if (!haveTool("xdotool") || !haveTool("xset"))
        SKIP_OR_FAIL_IN_CI() << "xdotool and xset are needed to look at the server's display";
    InputPeerSession session;
    ASSERT_TRUE(session.open()) << testing::PrintToString(session.recorder->lines());

    ASSERT_EQ(session.connection->sendPointerEvent(0, 123, 234, false), KResultOK);
    EXPECT_NE(pollDisplay(session.display, "xdotool getmouselocation", "x:123 y:234").find("x:123 y:234"),
              std::string::npos);
    // Outside the desktop the pointer stops at its edge.
    ASSERT_EQ(session.connection->sendPointerEvent(0, 5000, -40, false), KResultOK);
    EXPECT_NE(pollDisplay(session.display, "xdotool getmouselocation", "x:799 y:0").find("x:799 y:0"),
              std::string::npos);

    // Caps Lock through the keyboard state: a press and a release switch the server's lock on,
    // the next pair off again.
    const bool wasOn = run("DISPLAY=" + session.display + " xset q").find("Caps Lock:   on") != std::string::npos;
    const std::string wanted = wasOn ? "Caps Lock:   off" : "Caps Lock:   on";
    ASSERT_EQ(session.connection->changeCapsLockState(true, !wasOn, false), KResultOK);
    ASSERT_EQ(session.connection->changeCapsLockState(false, !wasOn, false), KResultOK);
    EXPECT_NE(pollDisplay(session.display, "xset q", wanted).find(wanted), std::string::npos);
    ASSERT_EQ(session.connection->sendKeyEvent(0xFFE5, true, 0, 0), KResultOK);
    ASSERT_EQ(session.connection->sendKeyEvent(0xFFE5, false, 0, 0), KResultOK);
    const std::string back = wasOn ? "Caps Lock:   on" : "Caps Lock:   off";
    EXPECT_NE(pollDisplay(session.display, "xset q", back).find(back), std::string::npos);
}

TEST(RFBInputTigerVNC, ClipboardTravelsBothWays) {
    SKIP_WITHOUT_VNC_PEERS();
    if (!haveTool("xclip"))
        SKIP_OR_FAIL_IN_CI() << "xclip is needed to look at the server's clipboard";
    InputPeerSession session;
    ASSERT_TRUE(session.open()) << testing::PrintToString(session.recorder->lines());

    const std::string toServer = "velmora to the server 1";
    KSmartPtr<RFBClipboard> clipboard(kQueryClass<RFBClipboard>(session.connection->newClipboard()));
    ASSERT_TRUE(clipboard);
    clipboard->setString(KString::stringWithUTF8String(toServer.c_str()).get());
    session.connection->sendClipboardData(clipboard.get());
    EXPECT_EQ(pollDisplay(session.display, "xclip -o -selection clipboard", toServer), toServer);

    // xclip serves the selection from the background until it is replaced or its time is up.
    const std::string fromServer = "from the server 2";
    run("printf '%s' '" + fromServer + "' | DISPLAY=" + session.display +
        " timeout 20 xclip -quiet -selection clipboard -i >/dev/null 2>&1 &");
    EXPECT_TRUE(session.recorder->waitFor("clipboard " + fromServer, 15))
        << testing::PrintToString(session.recorder->lines());
}

}  // namespace
