// The text encoding of plain cut text: Latin-1 both ways for the common servers, as the protocol
// defines it, UTF-8 for Apple servers and inside the extended clipboard. Against the fixture
// server byte for byte, and against real servers whose own X clipboard is read and set with xclip.
#include "JoinableConnection.h"
#include "RFBConnectionTestRenderer.h"
#include "RFBFixtureServer.h"
#include "VNCPeers.h"

#include "RFBClipboard.h"
#include "RFBConnection.h"
#include "RFBNetworkDest.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KNumber.h"
#include "entries/RFBSettings.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

using namespace rfbfixture;

namespace {

class CutTextConnection : public JoinableConnection {
public:
    void attach(RFBSettings* settings, RFBClient* client) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_settings = settings;
        m_client = client;
        m_dest = client->dest();
        m_options = 1;
        m_state = stateRunning;
    }
    void enableUltra(uint32_t caps) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_clipboardExchange.enableExtended(caps);
    }
    bool ultraEnabled() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_clipboardExchange.isExtendedEnabled();
    }
    KResult sendQueued() {
        KLocker<KRecursiveMutex> lock(m_mutex);
        KSmartPtr<KObject> queued = m_pendingClipboard;
        return sendClipboard(queued.get());
    }
    // Makes a running session one that the extended clipboard never reached: the server is told
    // again which encodings the client takes, this time without the extended clipboard, so that
    // both sides fall back to plain cut text.
    KResult dropExtendedClipboard() {
        KSmartPtr<RFBClient> client;
        KSmartPtr<KMutableArray> encodings = KMutableArray::array();
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            m_clipboardExchange.disableExtended();
            client = m_client;
            KSmartPtr<KMutableArray> all = encodingsForSettings(rfbSettings().get(), true);
            for (uint64_t i = 0; i < all->count(); ++i) {
                KNumber* number = kQueryClass<KNumber>(all->objectPointerAtIndex(i));
                if (number && number->intValue() != int32_t(0xC0A1E5CE))
                    encodings->addObject(number);
            }
        }
        return client ? client->sendSetEncodingsMessage(encodings.get(), false) : KResultNotConnected;
    }
};

K_CLASS_STATICS(CutTextObserver);

class CutTextObserver : public KInherits<KObject, CutTextObserver_statics::typeNameVal> {
public:
    std::vector<std::string> texts;
    void received(VLRemoteConnection*, KObject* object, int32_t) {
        RFBClipboard* clipboard = object ? kQueryClass<RFBClipboard>(static_cast<MObject*>(object)) : nullptr;
        KSmartPtr<KString> text = clipboard ? clipboard->string() : nullptr;
        texts.push_back(text && text->UTF8String() ? text->UTF8String() : "(none)");
    }
};

KSmartPtr<RFBSettings> entryOfType(const char* serverType) {
    KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", 5900);
    settings->setServerType(KString::stringWithUTF8String(serverType).get());
    settings->setClipboardAutoSyncEnabled(true);
    return settings;
}

struct FixtureSession {
    // The engine reads the kind of server from the same entry as the connection.
    KSmartPtr<RFBSettings> settings;
    Session session;
    KSmartPtr<CutTextConnection> connection = kNew<CutTextConnection>();
    KSmartPtr<CutTextObserver> observer = kNew<CutTextObserver>();

    explicit FixtureSession(const char* serverType)
        : settings(entryOfType(serverType)), session(static_cast<KObject*>(settings.get())) {
        connection->attach(settings.get(), session.client.get());
        session.client->setDelegate(static_cast<MRFBClientDelegate*>(connection.get()));
        connection->clipboardReceivedObservers().addObserver(kSelector(observer.get(), &CutTextObserver::received));
    }
    ~FixtureSession() {
        session.client->setDelegate(nullptr);
        connection->cancel();
    }

    // What goes on the wire for a clipboard holding the text.
    std::string sent(const char* text) {
        KSmartPtr<RFBClipboard> clipboard(kQueryClass<RFBClipboard>(connection->newClipboard()));
        clipboard->setString(KString::stringWithUTF8String(text).get());
        connection->sendClipboardData(clipboard.get());
        connection->sendQueued();
        return session.server.receiveAvailable();
    }
    // The texts a ServerCutText with the bytes hands on; a Bell behind it shows the stream in step.
    std::vector<std::string> received(const std::string& bytes) {
        observer->texts.clear();
        session.server.send(u8(3) + zeros(3) + u32(uint32_t(bytes.size())) + bytes + u8(2));
        EXPECT_EQ(session.client->processServerMessage(nullptr, nullptr), KResultOK);
        EXPECT_EQ(session.client->processServerMessage(nullptr, nullptr), KResultOK);
        return observer->texts;
    }
};

std::string clientCutText(const std::string& bytes) { return u8(6) + zeros(3) + u32(uint32_t(bytes.size())) + bytes; }

// Inflates a zlib stream that may end with a sync flush instead of the stream's end.
std::string zlibInflate(const std::string& packed) {
    z_stream z = {};
    if (inflateInit(&z) != Z_OK)
        return "(not zlib)";
    std::string out(65536, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_SYNC_FLUSH);
    const bool whole = (r == Z_OK || r == Z_STREAM_END) && z.avail_in == 0;
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return whole ? out : "(not zlib)";
}

std::string zlibCompress(const std::string& plain) {
    uLongf length = compressBound(uLong(plain.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(plain.data()),
              uLong(plain.size()), 6);
    out.resize(length);
    return out;
}

TEST(RFBCutTextEncoding, PlainClientCutTextIsLatin1) {
    struct Row {
        const char* what;
        const char* text;  // UTF-8
        std::string wire;
    } rows[] = {
        {"accent", "caf\xc3\xa9", clientCutText("caf\xe9")},
        {"diaeresis inside", "na\xc3\xafve", clientCutText("na\xefve")},
        {"outside Latin-1", "\xe2\x82\xacuro", clientCutText("?uro")},
        {"the last Latin-1 character and the first after it", "\xc3\xbf\xc4\x80", clientCutText("\xff?")},
        {"beyond the basic plane: one character, one mark", "a\xf0\x9f\x98\x80z", clientCutText("a?z")},
        {"pure ASCII", "plain text\r\n", clientCutText("plain text\r\n")},
        {"empty: nothing goes", "", ""},
    };
    for (const Row& row : rows) {
        FixtureSession f("generic");
        EXPECT_EQ(hex(f.sent(row.text)), hex(row.wire)) << row.what;
    }
}

TEST(RFBCutTextEncoding, PlainServerCutTextIsLatin1) {
    struct Row {
        const char* what;
        std::string wire;
        std::vector<std::string> texts;  // UTF-8
    } rows[] = {
        {"accent", "caf\xe9", {"caf\xc3\xa9"}},
        {"diaeresis inside", "na\xefve", {"na\xc3\xafve"}},
        {"high bytes all kept", "\x80\xa0\xff", {"\xc2\x80\xc2\xa0\xc3\xbf"}},
        {"UTF-8 bytes are Latin-1 characters too", "caf\xc3\xa9", {"caf\xc3\x83\xc2\xa9"}},
        {"pure ASCII", "plain", {"plain"}},
    };
    for (const Row& row : rows) {
        FixtureSession f("generic");
        EXPECT_EQ(f.received(row.wire), row.texts) << row.what;
    }
    // The kind of server decides, not the version alone: a 4.x server is no exception.
    FixtureSession later("realvnc");
    EXPECT_EQ(later.received("caf\xe9"), std::vector<std::string>{"caf\xc3\xa9"});
}

TEST(RFBCutTextEncoding, AppleServersAndTheExtendedClipboardKeepUTF8) {
    {
        FixtureSession f("apple");
        EXPECT_EQ(f.received("caf\xc3\xa9"), std::vector<std::string>{"caf\xc3\xa9"});
        EXPECT_EQ(f.received("caf\xe9"), std::vector<std::string>{});
        // An Apple server gets its pasteboard messages, never plain cut text.
        EXPECT_NE(hex(f.sent("caf\xc3\xa9").substr(0, 1)), hex(u8(6)));
    }
    {
        FixtureSession f("generic");
        f.connection->enableUltra(0x01000001);
        std::string wire = f.sent("caf\xc3\xa9");
        // Announced first (12 bytes), then provided.
        ASSERT_GT(wire.size(), 24u);
        wire = wire.substr(12);
        EXPECT_EQ(be32(wire, 8), 0x10000001u);
        EXPECT_EQ(hex(zlibInflate(wire.substr(12))), hex(u32(6) + "caf\xc3\xa9" + std::string(1, '\0')));

        const std::string content = zlibCompress(u32(7) + "na\xc3\xafve" + std::string(1, '\0'));
        f.session.server.send(u8(3) + zeros(3) + s32(-int32_t(4 + content.size())) + u32(0x10000001) + content);
        EXPECT_EQ(f.session.client->processServerMessage(nullptr, nullptr), KResultOK);
        EXPECT_EQ(f.observer->texts, std::vector<std::string>{"na\xc3\xafve"});
    }
}

// ---- Real servers.

bool haveTool(const char* name) { return run(std::string("command -v ") + name + " 2>/dev/null").size() > 0; }

std::string pollClipboard(const std::string& display, const std::string& expected, double seconds = 10) {
    std::string last;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        last = run("DISPLAY=" + display + " timeout 5 xclip -o -selection clipboard 2>/dev/null");
        if (last == expected)
            return last;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return last;
}

class ClipboardRecorder : public SessionEventRecorder {
public:
    void onClipboard(VLRemoteConnection*, KObject* object, int32_t) {
        RFBClipboard* clipboard = object ? kQueryClass<RFBClipboard>(static_cast<MObject*>(object)) : nullptr;
        KSmartPtr<KString> text = clipboard ? clipboard->string() : nullptr;
        add("clipboard " + std::string(text && text->UTF8String() ? text->UTF8String() : "(none)"));
    }
};

struct PeerSession {
    KSmartPtr<CutTextConnection> connection = kNew<CutTextConnection>();
    KSmartPtr<SessionTestRenderer> renderer = kNew<SessionTestRenderer>();
    KSmartPtr<ClipboardRecorder> recorder = kNew<ClipboardRecorder>();

    bool open(int port) {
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
    bool waitForExtendedClipboard(double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
        while (!connection->ultraEnabled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return connection->ultraEnabled();
    }
    ~PeerSession() {
        connection->cancel();
        connection->joinThread();
    }
};

// "café" copied on either side arrives as "café" on the other over plain cut text. Xvnc offers
// the extended clipboard to every client that asks, so the session is made to drop it.
TEST(RFBCutTextEncoding, PlainCutTextWithXvnc) {
    SKIP_WITHOUT_VNC_PEERS();
    if (!haveTool("xclip"))
        SKIP_OR_FAIL_IN_CI() << "xclip is needed to look at the server's clipboard";
    const int port = vncPeers().port("TIGERVNC_NONE_PORT");
    const std::string display = vncPeers().value("TIGERVNC_NONE_DISPLAY");
    if (port <= 0 || display.empty())
        SKIP_OR_FAIL_IN_CI() << "no Xvnc without security is running";
    PeerSession session;
    ASSERT_TRUE(session.open(port)) << testing::PrintToString(session.recorder->lines());
    ASSERT_TRUE(session.waitForExtendedClipboard(10));
    ASSERT_EQ(session.connection->dropExtendedClipboard(), KResultOK);

    const std::string toServer = "caf\xc3\xa9 to the server";
    KSmartPtr<RFBClipboard> clipboard(kQueryClass<RFBClipboard>(session.connection->newClipboard()));
    ASSERT_TRUE(clipboard);
    clipboard->setString(KString::stringWithUTF8String(toServer.c_str()).get());
    session.connection->sendClipboardData(clipboard.get());
    EXPECT_EQ(hex(pollClipboard(display, toServer)), hex(toServer));

    // xclip serves the selection from the background until it is replaced or its time is up.
    const std::string fromServer = "caf\xc3\xa9 from the server";
    run("printf '%s' '" + fromServer + "' | DISPLAY=" + display +
        " timeout 20 xclip -quiet -selection clipboard -i >/dev/null 2>&1 &");
    EXPECT_TRUE(session.recorder->waitFor("clipboard " + fromServer, 15))
        << testing::PrintToString(session.recorder->lines());
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Text sent through the extended clipboard: Xvnc puts it on its display's clipboard, twice in one
// session. x11vnc (libvncserver) drops a client whose content ends the zlib stream ("zlib
// inflation error" in its log); it must keep the session through both. Debian's x11vnc 0.9.16
// passes extended-clipboard text on to nothing (nor, on these Xvfb displays, plain cut text to
// the selections), so its display's clipboard is not read.
TEST(RFBCutTextEncoding, ExtendedClipboardReachesXvncAndX11vnc) {
    SKIP_WITHOUT_VNC_PEERS();
    if (!haveTool("xclip"))
        SKIP_OR_FAIL_IN_CI() << "xclip is needed to look at the server's clipboard";
    struct Row {
        const char* name;
        const char* portKey;
        const char* displayKey;
        // The server's log, for a server whose clipboard is not read.
        const char* log;
    };
    const Row rows[] = {
        {"Xvnc", "TIGERVNC_NONE_PORT", "TIGERVNC_NONE_DISPLAY", nullptr},
        {"x11vnc", "X11VNC_NOPW_PORT", "X11VNC_DISPLAY", "x11vnc-nopw.log"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int port = vncPeers().port(row.portKey);
        const std::string display = vncPeers().value(row.displayKey);
        if (port <= 0 || display.empty())
            SKIP_OR_FAIL_IN_CI() << row.name << " is not running, see " << peerStartLog(vncPeers().runDirectory);
        const std::string logPath = row.log ? vncPeers().runDirectory + "/logs/" + row.log : std::string();
        const size_t logBefore = logPath.empty() ? 0 : fileText(logPath).size();
        PeerSession session;
        ASSERT_TRUE(session.open(port)) << testing::PrintToString(session.recorder->lines());
        ASSERT_TRUE(session.waitForExtendedClipboard(10));
        for (const char* sent : {"caf\xc3\xa9 over the extended clipboard", "and a second one"}) {
            const std::string toServer = std::string(sent) + " to " + row.name;
            KSmartPtr<RFBClipboard> clipboard(kQueryClass<RFBClipboard>(session.connection->newClipboard()));
            ASSERT_TRUE(clipboard);
            clipboard->setString(KString::stringWithUTF8String(toServer.c_str()).get());
            session.connection->sendClipboardData(clipboard.get());
            if (logPath.empty())
                EXPECT_EQ(hex(pollClipboard(display, toServer)), hex(toServer));
            else
                std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        if (!logPath.empty()) {
            // A dropped session also ends in an error event, checked below.
            const std::string logged = fileText(logPath).substr(logBefore);
            EXPECT_NE(logged.find("Enabling ExtendedClipboard"), std::string::npos) << logged;
            EXPECT_EQ(logged.find("inflation error"), std::string::npos) << logged;
        }
        const std::vector<std::string> lines = session.recorder->lines();
        for (const std::string& line : lines)
            EXPECT_NE(line.rfind("error", 0), 0u) << testing::PrintToString(lines);
    }
}

}  // namespace
