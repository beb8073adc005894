// The session controller over a scripted server of the tests' own on 127.0.0.1: interfaces,
// start to first frame, the reconnect policy and cancellation, and the choices of the session
// start (encodings, depth, the x11vnc desktop).
#include "JoinableConnection.h"
#include "RFBConnectionTestRenderer.h"

#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace rfbfixture;

namespace {

// Accepts connections on a loopback port and runs the script on each, one after another.
class ScriptedListener {
public:
    // The port stays zero in the address, so the system picks a free one and getsockname reads it
    // back; test runs side by side cannot collide. Listening starts before the port is known to a
    // caller, so a client that connects before the thread first polls waits in the backlog and is
    // not refused.
    explicit ScriptedListener(std::function<void(int)> script) : m_script(std::move(script)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listener, 4), 0);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // The thread is joined before the listener is closed, because serve() still polls that
    // descriptor. A script in progress is not interrupted: the join lasts until it returns. Tests
    // declare the server before the session, so the session goes first and its closed socket ends
    // a script that is draining.
    ~ScriptedListener() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    int accepted() const { return m_accepted; }

private:
    void serve() {
        while (!m_stop) {
            pollfd entry = {m_listener, POLLIN, 0};
            // The 20 ms limit lets the loop look at m_stop again; a plain blocking accept would
            // leave the destructor waiting for a client that never comes.
            if (::poll(&entry, 1, 20) != 1)
                continue;
            const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                continue;
            // Counted before the script runs, so a test that has seen any effect of a script
            // already finds its connection in accepted().
            m_accepted++;
            // The script runs on the listener's thread and the peer is closed when it returns, so
            // returning is how a script drops the connection. A second client is not accepted
            // until then.
            m_script(peer);
            ::close(peer);
        }
    }

    std::function<void(int)> m_script;
    int m_listener = -1;
    int m_port = 0;
    // Atomic because the test's thread writes it while serve() reads it; m_accepted goes the other
    // way.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

// A partial send counts as failure. MSG_NOSIGNAL turns a write to a client that has gone into an
// error; without it SIGPIPE would end the whole test process.
bool sendAll(int fd, const std::string& data) {
    return ::send(fd, data.data(), data.size(), MSG_NOSIGNAL) == ssize_t(data.size());
}

// Returns fewer than `length` bytes if the time runs out, the peer closes or the read fails, so
// the size of the result is the only sign of it.
std::string receiveFor(int fd, size_t length, double seconds = 30) {
    std::string out;
    const double deadline = loopback::now() + seconds;
    char chunk[4096];
    while (out.size() < length && loopback::now() < deadline) {
        pollfd entry = {fd, POLLIN, 0};
        if (::poll(&entry, 1, 20) != 1)
            continue;
        // Capped at what is still missing, so bytes of the next message stay in the socket for the
        // next call.
        const ssize_t n = ::recv(fd, chunk, std::min(sizeof chunk, length - out.size()), 0);
        if (n <= 0)
            break;
        out.append(chunk, size_t(n));
    }
    return out;
}

// Throws away whatever arrives for the whole time, even when the client is silent, and so doubles
// as a delay. It returns early only when a read yields 0 (closed) or an error.
void drain(int fd, double seconds) {
    char chunk[4096];
    const double deadline = loopback::now() + seconds;
    while (loopback::now() < deadline) {
        pollfd entry = {fd, POLLIN, 0};
        if (::poll(&entry, 1, 20) == 1 && ::recv(fd, chunk, sizeof chunk, 0) <= 0)
            return;
    }
}

// A 3.8 server without security that shows a 4 x 4 picture in one Raw update, then keeps the
// connection for `hold` seconds.
void fullSession(int fd, double hold) {
    // The handshake in the order of RFB 3.8: version text, the client's 12-byte version, a list of
    // one security type (1, None), the client's one-byte choice, then the 32-bit result 0. Version
    // 3.8 sends that result even for None.
    sendAll(fd, versionText(3, 8));
    receiveFor(fd, 12);
    sendAll(fd, u8(1) + u8(1));
    receiveFor(fd, 1);
    sendAll(fd, u32(0));
    receiveFor(fd, 1);  // ClientInit
    sendAll(fd, serverInit(4, 4, "fixture"));
    // The client's messages are not parsed: the picture goes out after this pause whatever was
    // asked.
    drain(fd, 0.3);  // SetEncodings, SetPixelFormat, the first update request
    std::string pixels;
    for (int i = 0; i < 16; ++i)
        pixels += u8(0x10) + u8(0x20) + u8(0x30) + u8(0);
    // Message type 0, a padding byte, one rectangle, encoding 0 (Raw), then 4 x 4 x 4 = 64 bytes
    // of pixels. Raw data has no length of its own, so this fits only a client working at 32 bits
    // per pixel, which ControllerSession::open sets.
    sendAll(fd, u8(0) + u8(0) + u16(1) + rectHead(0, 0, 4, 4, 0) + pixels);
    drain(fd, hold);
}

using ControllerTestConnection = JoinableConnection;

struct ControllerSession {
    KSmartPtr<ControllerTestConnection> connection = kNew<ControllerTestConnection>();
    KSmartPtr<SessionTestRenderer> renderer = kNew<SessionTestRenderer>();
    KSmartPtr<SessionEventRecorder> recorder = kNew<SessionEventRecorder>();

    // A failed ASSERT leaves only this function; the test that called it goes on.
    void open(int port, int32_t options) {
        KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", port);
        settings->setPreferredBpp(KNumber::numberWithInt(32));
        ASSERT_EQ(startTestSession(connection.get(), renderer.get(), recorder.get(), settings.get(), options),
                  KResultOK);
    }
    // Joined before the members are destroyed, so the session's thread is finished with the
    // renderer and recorder. Some tests have cancelled and joined already, so both calls must bear
    // repeating.
    ~ControllerSession() {
        connection->cancel();
        connection->joinThread();
    }
};

const int32_t kReconnect = 0x8;

}  // namespace

// Nothing here starts the connection, so no server is needed and the state stays idle.
TEST(RFBConnectionController, IsTheClassFactorysVNCConnection) {
    KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", 5900);
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = settings;
    args->flags = VLRemoteConnectionOptionNoConnectionReporter;
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(args);
    ASSERT_TRUE(connection);
    EXPECT_STREQ(connection->className(), "RFBConnection");
    RFBConnection* rfb = kQueryClass<RFBConnection>(connection);
    ASSERT_TRUE(rfb);
    // Every interface leads back to the one object: the application reaches the session
    // through these alone.
    const std::vector<std::pair<const char*, MObject*>> interfaces = {
        {"MVLRemoteConnectionRFB", kQueryClass<MVLRemoteConnectionRFB>(connection)},
        {"MVLAppleGestures", kQueryClass<MVLAppleGestures>(connection)},
        {"MVLAppleRFBFeatures", kQueryClass<MVLAppleRFBFeatures>(connection)},
        {"MVLClipboardOperations", kQueryClass<MVLClipboardOperations>(connection)},
        {"MRFBClientDelegate", kQueryClass<MRFBClientDelegate>(connection)},
        {"MVLScreenLocking", kQueryClass<MVLScreenLocking>(connection)},
        {"MVLCertificateAcceptance", kQueryClass<MVLCertificateAcceptance>(connection)},
    };
    for (const auto& [name, answer] : interfaces) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(answer);
        // Interface pointers into one object may differ in address, so each is compared through
        // object().
        EXPECT_EQ(answer->object(), static_cast<KObject*>(rfb));
    }
    // The lists behind the interfaces are the connection's own.
    EXPECT_EQ(&kQueryClass<MVLScreenLocking>(connection)->screenLockObservers(), &rfb->screenLockObservers());
    EXPECT_EQ(&kQueryClass<MVLClipboardOperations>(connection)->clipboardReceivedObservers(),
              &rfb->clipboardReceivedObservers());
    EXPECT_EQ(rfb->state(), RFBConnection::stateIdle);
    EXPECT_FALSE(rfb->connectionInfo());
    EXPECT_FALSE(rfb->isCancelled());
    rfb->cancel();
    EXPECT_TRUE(rfb->isCancelled());
    // An RDP entry is not a VNC connection's.
    EXPECT_FALSE(rfb->supportsSettings(kNew<RFBServerSettings>().get()));
}

TEST(RFBConnectionController, StartsAndShowsTheFirstFrame) {
    ScriptedListener server([](int fd) { fullSession(fd, 5); });
    ControllerSession session;
    session.open(server.port(), 0);
    ASSERT_TRUE(session.recorder->waitFor("established", 10)) << testing::PrintToString(session.recorder->lines());
    // The go-ahead came before the first frame; the layer went to the renderer once.
    const std::vector<std::string> lines = session.recorder->lines();
    EXPECT_EQ(lines.front(), "init 0");
    EXPECT_EQ(session.renderer->layerCount(), 1u);
    EXPECT_EQ(session.renderer->desktopRect().width, 4);
    KSmartPtr<RFBFramebuffer> framebuffer = session.connection->framebuffer();
    ASSERT_TRUE(framebuffer);
    // The single rectangle covers all of the 4 x 4 desktop, so one update completes the frame
    // buffer.
    EXPECT_TRUE(framebuffer->isComplete());
    KSmartPtr<KDictionary> info = session.connection->connectionInfo();
    ASSERT_TRUE(info);
    EXPECT_TRUE(KString::stringsEqual(info->stringForKey(KSTR("kRemoteConnectionEncryption")), KSTR("None")));
    EXPECT_EQ(info->numberForKey(KSTR("kRemoteConnectionPhysHeight"))->longLongValue(), 4);
    EXPECT_TRUE(info->numberForKey(KSTR("kRemoteConnectionTotalBytesIn")));
    // Paused, the connection has nothing to tell; resumed, it has again.
    session.connection->pause();
    EXPECT_FALSE(session.connection->connectionInfo());
    session.connection->resume();
    EXPECT_EQ(session.connection->state(), RFBConnection::stateRunning);
    session.connection->cancel();
    // The final state and the renderer's last call are read after the join, when the session's
    // thread can no longer change them.
    session.connection->joinThread();
    EXPECT_EQ(session.connection->state(), RFBConnection::stateStopped);
    EXPECT_EQ(session.renderer->calls().back(), "remove");
    // A cancelled session reports no error.
    EXPECT_EQ(session.recorder->count("error"), 0u);
}

TEST(RFBConnectionController, ASessionWithoutAFirstFrameDoesNotReconnect) {
    // The script returns right after the version text, so the connection closes in mid-handshake.
    ScriptedListener server([](int fd) { sendAll(fd, versionText(3, 8)); });
    ControllerSession session;
    session.open(server.port(), kReconnect);
    ASSERT_TRUE(session.recorder->waitFor("error", 10));
    // With the thread ended no further attempt can follow, which makes the counts below final.
    session.connection->joinThread();
    EXPECT_EQ(session.recorder->count("reconnecting"), 0u);
    EXPECT_EQ(server.accepted(), 1);
    EXPECT_EQ(session.connection->state(), RFBConnection::stateStopped);
}

TEST(RFBConnectionController, WithoutAutomaticReconnectABrokenSessionEnds) {
    // The server hangs up 0.2 seconds after the picture, so the break comes after the first frame;
    // with options 0 it must end in an error.
    ScriptedListener server([](int fd) { fullSession(fd, 0.2); });
    ControllerSession session;
    session.open(server.port(), 0);
    ASSERT_TRUE(session.recorder->waitFor("established", 10));
    ASSERT_TRUE(session.recorder->waitFor("error", 10));
    EXPECT_EQ(session.recorder->count("reconnecting"), 0u);
    session.connection->joinThread();
    EXPECT_EQ(session.connection->state(), RFBConnection::stateStopped);
}

TEST(RFBConnectionController, CancelDuringTheReconnectWaitEndsAtOnce) {
    ScriptedListener server([](int fd) { fullSession(fd, 0.2); });
    ControllerSession session;
    session.open(server.port(), kReconnect);
    ASSERT_TRUE(session.recorder->waitFor("reconnecting", 10)) << testing::PrintToString(session.recorder->lines());
    const double start = loopback::now();
    session.connection->cancel();
    session.connection->joinThread();
    // The wait before the next attempt has to give way to cancel(): the thread must be gone within
    // a second, and the listener must have seen only the first connection.
    EXPECT_LT(loopback::now() - start, 1.0);
    EXPECT_EQ(server.accepted(), 1);
    EXPECT_EQ(session.recorder->count("error"), 0u);
}

TEST(RFBConnectionController, TheEncodingListHasADecoderForEveryEntry) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> preferred;
        bool cursorPosition;
        bool clipboard;
        // Order counts. In the second case Hextile gives 5 and ZRLE 16, then 1 (CopyRect), -224
        // and -223 follow, as they do with no preferences at all. The third case turns both flags
        // on, which adds -232 and 0xC0A1E5CE; the latter is above the int32_t maximum, hence the
        // cast to a negative value.
        std::vector<int32_t> expected;
    } cases[] = {
        {"empty preference list", {}, false, false, {1, -224, -223}},
        {"Ultra and disabled entries are left out",
         {{"Ultra", true}, {"Hextile", true}, {"RRE", false}, {"ZRLE", true}},
         false,
         false,
         {5, 16, 1, -224, -223}},
        {"unknown names are left out, CopyRect once",
         {{"Bogus", true}, {"RRE", true}},
         true,
         true,
         {2, 1, -232, -224, -223, int32_t(0xC0A1E5CE)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", 5900);
        KSmartPtr<KMutableArray> preferred = KMutableArray::array();
        for (const auto& entry : c.preferred) {
            // Each preference is a two-element array: the encoding's name, then whether it is
            // enabled.
            KSmartPtr<KMutableArray> pair = KMutableArray::array();
            pair->addObject(KString::stringWithUTF8String(entry.first));
            pair->addObject(KNumber::numberWithBool(entry.second));
            preferred->addObject(pair);
        }
        ASSERT_EQ(settings->setPreferredEncodings(preferred), KResultOK);
        settings->setWantsCursorPosition(c.cursorPosition);
        settings->setWantsCursorBitmap(false);
        KSmartPtr<KMutableArray> list = RFBConnection::encodingsForSettings(settings, c.clipboard);
        std::vector<int32_t> got;
        for (uint64_t i = 0; i < list->count(); ++i)
            got.push_back(kQueryClass<KNumber>(list->objectPointerAtIndex(i))->intValue());
        EXPECT_EQ(got, c.expected);
    }
    // The check agrees with the lists above: 1 is in every one of them, 9 in none.
    EXPECT_FALSE(RFBConnection::isEncodingDecodable(9));
    EXPECT_TRUE(RFBConnection::isEncodingDecodable(1));
}

TEST(RFBConnectionController, DepthAndTheX11vncDesktop) {
    KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", 5900);
    settings->setPreferredBpp(KNumber::numberWithInt(32));
    EXPECT_EQ(RFBConnection::serverBppForSettings(settings), 32);
    EXPECT_EQ(RFBConnection::framebufferBppForSettings(settings), 32);
    settings->setPreferredBpp(KNumber::numberWithInt(8));
    // The depth asked of the server and that of the frame buffer part ways here: 8 bits on the
    // wire are kept in 32, while 16 stays 16.
    EXPECT_EQ(RFBConnection::serverBppForSettings(settings), 8);
    EXPECT_EQ(RFBConnection::framebufferBppForSettings(settings), 32) << "8-bit colours stay exact";
    settings->setPreferredBpp(KNumber::numberWithInt(16));
    EXPECT_EQ(RFBConnection::framebufferBppForSettings(settings), 16);

    struct Case {
        int64_t width, height, expectedHeight;
    } cases[] = {{1024, 3072, 768}, {1000, 2400, 750}, {1920, 1080, 1080}, {1680, 4000, 1050}};
    for (const Case& c : cases) {
        const KIntRect rect = RFBConnection::x11vncDesktopRect(c.width, c.height);
        EXPECT_EQ(rect.width, c.width);
        EXPECT_EQ(rect.height, c.expectedHeight) << c.width << "x" << c.height;
    }
}
