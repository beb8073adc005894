// Whole VUNE connections against the tests' own VUNE server over TCP on 127.0.0.1: a stored
// password, a wrong one that is asked for again (and kept only when the user says so), a common
// credential's access code, the choice among several remote sessions, re-authentication with
// the session token of an earlier session, and a server that misbehaves. The states reach the
// base's observers, and no secret is in the program's log.
#include "LogRecorder.h"
#include "TestSkips.h"
#include "VUNEPeer.h"

#include "../KeFoundation/media/AudioSignal.h"
#include "../KeFoundation/media/PulseServer.h"

#include "VLPClientAsync.h"
#include "VLPInputClient.h"
#include "VLRemoteConnectionVLP.h"

#include "connection/MVLFileManagerConnection.h"
#include "connection/VLClipboard.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "connection/VLRemoteConnector.h"
#include "core/KDictionary.h"
#include "core/KLogger.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "entries/VLCommonCredential.h"
#include "entries/VLPSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

LogRecorder& programLog() {
    static KSmartPtr<LogRecorder> log = [] {
        KSmartPtr<LogRecorder> recorder = kNew<LogRecorder>();
        KLogger::sharedLogger()->addOutput(recorder);
        return recorder;
    }();
    return *log;
}

bool waitUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

KSmartPtr<VLPSettings> vuneEntry(int port) {
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVLP"), KString::stringWithUTF8String("Test"),
                                                      KString::stringWithUTF8String("127.0.0.1"), nullptr);
    KSmartPtr<VLPSettings> vlp(kQueryClass<VLPSettings>(entry));
    if (vlp) {
        vlp->setPort(port);
        vlp->setValueForKey(KSTR("vlp.protocol.tcp"), KSTR("vlp.protocol"));
        vlp->setBoolForKey(false, KSTR("vlp.enableSound"));
    }
    return vlp;
}

void setText(RFBServerSettings* entry, const char* key, const char* value) {
    entry->setValueForKey(value ? KString::stringWithUTF8String(value) : nullptr, KString::stringWithUTF8String(key));
}

std::string textOf(KString* text) { return text && text->UTF8String() ? text->UTF8String() : ""; }

K_CLASS_STATICS(ConnectionRecorder);

// Records what a connection reports and answers its questions as the owner would.
class ConnectionRecorder : public KInherits<KObject, ConnectionRecorder_statics::typeNameVal> {
public:
    void error(VLRemoteConnection*, int32_t code) { add(errors, code); }
    void auth(VLRemoteConnection* connection, int32_t code) {
        add(authCodes, code);
        if (code == 0 && continueOnAuth)
            connection->continueWithInit();
    }
    void progress(VLRemoteConnection*, int32_t state) { add(states, state); }
    void files(VLRemoteConnection*) { ++filesReady; }
    void reconnectStarted(VLRemoteConnection*) { ++reconnectStarts; }
    void reconnectEnded(VLRemoteConnection*) { ++reconnectEnds; }
    void authTypes(VLRemoteConnection* connection, KArray* types) {
        std::vector<int32_t> list;
        for (uint64_t i = 0; i < types->count(); i++)
            list.push_back(kQueryClass<KNumber>(types->objectAtIndex(i).get())->intValue());
        {
            std::lock_guard<std::mutex> lock(m_lock);
            offered.push_back(list);
        }
        if (onAuthTypes)
            onAuthTypes(kQueryClass<MVLRemoteConnectionVLP>(static_cast<KObject*>(connection)));
    }
    void sessions(VLRemoteConnection* connection, KArray* list) {
        std::vector<std::string> ids;
        for (uint64_t i = 0; i < list->count(); i++) {
            KDictionary* session = kQueryClass<KDictionary>(list->objectAtIndex(i).get());
            ids.push_back(session ? textOf(session->stringForKey(KSTR("sessionID")).get()) : "");
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            sessionLists.push_back(ids);
        }
        if (onSessions)
            onSessions(kQueryClass<MVLRemoteConnectionVLP>(static_cast<KObject*>(connection)));
    }

    // The clipboard's events, as "request TYPES", "sent CODE", "promises TYPES", "receiving",
    // "received CODE TYPES"; the last clipboards offered and received.
    static std::string typesOf(KObject* object) {
        VLClipboard* clipboard = object ? kQueryClass<VLClipboard>(object) : nullptr;
        KSmartPtr<KArray> types = clipboard ? clipboard->types() : nullptr;
        std::string text;
        for (uint64_t i = 0; types && i < types->count(); ++i)
            text += (i ? "," : "") + textOf(kQueryClass<KString>(types->objectPointerAtIndex(i)));
        return text;
    }
    void clipboardEvent(const std::string& event, KObject* clipboard = nullptr,
                        KSmartPtr<VLClipboard>* keep = nullptr) {
        std::lock_guard<std::mutex> lock(m_lock);
        clipboardEvents.push_back(event);
        if (keep)
            *keep = clipboard ? kQueryClass<VLClipboard>(clipboard) : nullptr;
    }
    void cbRequest(VLRemoteConnection*, KObject* wanted) { clipboardEvent("request " + typesOf(wanted)); }
    void cbSent(VLRemoteConnection*, KObject*, int32_t code) { clipboardEvent("sent " + std::to_string(code)); }
    void cbPromises(VLRemoteConnection*, KObject* clipboard) {
        clipboardEvent("promises " + typesOf(clipboard), clipboard, &offeredClipboard);
    }
    void cbReceiving(VLRemoteConnection*) { clipboardEvent("receiving"); }
    void cbReceived(VLRemoteConnection*, KObject* received, int32_t code) {
        clipboardEvent("received " + std::to_string(code) + " " + typesOf(received), received, &receivedClipboard);
    }
    bool hasClipboardEvent(const std::string& event) {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::find(clipboardEvents.begin(), clipboardEvents.end(), event) != clipboardEvents.end();
    }
    std::string clipboardLog() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::string text;
        for (const std::string& event : clipboardEvents)
            text += event + "\n";
        return text;
    }
    void observeClipboard(VLRemoteConnectionVLP* connection) {
        connection->clipboardRequestObservers().addObserver(kSelector(this, &ConnectionRecorder::cbRequest));
        connection->clipboardSentResultObservers().addObserver(kSelector(this, &ConnectionRecorder::cbSent));
        connection->clipboardPromiseObservers().addObserver(kSelector(this, &ConnectionRecorder::cbPromises));
        connection->clipboardReceivingObservers().addObserver(kSelector(this, &ConnectionRecorder::cbReceiving));
        connection->clipboardReceivedObservers().addObserver(kSelector(this, &ConnectionRecorder::cbReceived));
    }
    std::vector<std::string> clipboardEvents;
    KSmartPtr<VLClipboard> offeredClipboard;
    KSmartPtr<VLClipboard> receivedClipboard;

    void observe(VLRemoteConnectionVLP* connection) {
        connection->errorObservers.addObserver(kSelector(this, &ConnectionRecorder::error));
        connection->authObservers.addObserver(kSelector(this, &ConnectionRecorder::auth));
        connection->progressObservers.addObserver(kSelector(this, &ConnectionRecorder::progress));
        connection->reconnectStartObservers.addObserver(kSelector(this, &ConnectionRecorder::reconnectStarted));
        connection->reconnectEndObservers.addObserver(kSelector(this, &ConnectionRecorder::reconnectEnded));
        connection->authTypeRequestObservers().addObserver(kSelector(this, &ConnectionRecorder::authTypes));
        connection->sessionSelectRequestObservers().addObserver(kSelector(this, &ConnectionRecorder::sessions));
    }
    template <class T>
    std::vector<T> get(std::vector<T>& list) {
        std::lock_guard<std::mutex> lock(m_lock);
        return list;
    }

    std::atomic<int> filesReady{0};
    std::atomic<int> reconnectStarts{0};
    std::atomic<int> reconnectEnds{0};
    std::vector<int32_t> errors;
    std::vector<int32_t> authCodes;
    std::vector<int32_t> states;
    std::vector<std::vector<int32_t>> offered;
    std::vector<std::vector<std::string>> sessionLists;
    bool continueOnAuth = true;
    std::function<void(MVLRemoteConnectionVLP*)> onAuthTypes;
    std::function<void(MVLRemoteConnectionVLP*)> onSessions;
    std::mutex m_lock;

private:
    void add(std::vector<int32_t>& list, int32_t value) {
        std::lock_guard<std::mutex> lock(m_lock);
        list.push_back(value);
    }
};

struct Session {
    KSmartPtr<VLRemoteConnectionVLP> connection;
    KSmartPtr<ConnectionRecorder> recorder = kNew<ConnectionRecorder>();
};

void startSession(Session& session, VLPSettings* entry, VLCommonCredential* credential = nullptr, int32_t options = 0,
                  double idleLimit = 0) {
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = entry;
    args->commonCredential = credential;
    args->options = options;
    args->idleLimit = idleLimit;
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(args.get());
    ASSERT_TRUE(connection) << "no connection takes a VUNE entry";
    session.connection = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection.get()));
    ASSERT_TRUE(session.connection);
    session.recorder->observe(session.connection.get());
    session.recorder->observeClipboard(session.connection.get());
    ASSERT_EQ(session.connection->start(), KResultOK);
}

void endSession(Session& session) {
    if (!session.connection)
        return;
    session.connection->cancel();
    EXPECT_TRUE(waitUntil([&] { return session.connection->isFinished(); }, 20)) << "the VLP thread did not end";
}

struct VUNEPeerTest : ::testing::Test {
    VUNEPeer peer;
    VUNEPeer::Options options;
    void startPeer() {
        programLog();
        if (!peer.start(options))
            SKIP_OR_FAIL_IN_CI() << peer.failure();
    }
    void expectNoSecretLogged() {
        const std::string log = programLog().text();
        EXPECT_EQ(log.find(options.password), std::string::npos) << "the password is in the program's log";
        EXPECT_EQ(log.find(options.accessCode), std::string::npos) << "the access code is in the program's log";
        const std::string peerLog = peer.logText();
        EXPECT_EQ(peerLog.find(options.password), std::string::npos);
    }
};

TEST_F(VUNEPeerTest, AStoredPasswordAuthenticatesAndTheStatesReachTheObservers) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    Session session;
    startSession(session, entry.get());
    EXPECT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20))
        << peer.logText();
    EXPECT_EQ(session.recorder->get(session.recorder->authCodes), (std::vector<int32_t>{0}));
    const std::vector<int32_t> states = session.recorder->get(session.recorder->states);
    // The peer's first frame moves the session on from waiting for it.
    EXPECT_EQ(states, (std::vector<int32_t>{2, 7, 8, 9}));
    EXPECT_TRUE(peer.waitForLine("credentials type=6 user=vunetester result=ok", 10)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("start", 10));
    // The server's ping after the start is answered inside transport packets, and acknowledgements flow.
    EXPECT_TRUE(peer.waitForLine("pong", 10)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("ack bytes=", 10)) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
    expectNoSecretLogged();
}

TEST_F(VUNEPeerTest, AWrongPasswordIsAskedForAgainAndKeptOnlyWhenAsked) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    for (bool remember : {false, true}) {
        SCOPED_TRACE(remember ? "remember" : "do not remember");
        KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
        entry->setIntForKey(6, KSTR("vlp.authType"));
        setText(entry.get(), "vlp.username", options.user.c_str());
        setText(entry.get(), "vlp.password", "not-the-password");
        Session session;
        const std::string user = options.user;
        const std::string password = options.password;
        session.recorder->onAuthTypes = [&, remember](MVLRemoteConnectionVLP* vlp) {
            KSmartPtr<VLPClientAuthCredentials> answer =
                kNew<VLPClientAuthCredentials>(6, KString::stringWithUTF8String(user.c_str()),
                                               KString::stringWithUTF8String(password.c_str()), nullptr, remember);
            vlp->setAuthCredentials(answer.get());
        };
        startSession(session, entry.get());
        EXPECT_TRUE(waitUntil([&] { return session.recorder->get(session.recorder->authCodes).size() >= 2; }, 30))
            << peer.logText();
        EXPECT_EQ(session.recorder->get(session.recorder->authCodes), (std::vector<int32_t>{KResultRFBAuthFailed, 0}));
        const auto offered = session.recorder->get(session.recorder->offered);
        ASSERT_EQ(offered.size(), 1u) << "the user is asked once, after the stored password failed";
        EXPECT_EQ(offered[0], (std::vector<int32_t>{6, 5}));  // never the session token type
        // What the owner stores back into the entry when the connection reports its settings.
        KSmartPtr<RFBServerSettings> kept = session.connection->settings();
        endSession(session);
        ASSERT_TRUE(kept);
        KSmartPtr<KString> stored = kept->stringForKey(KSTR("vlp.password"));
        if (remember)
            EXPECT_EQ(textOf(stored.get()), options.password);
        else
            EXPECT_FALSE(stored) << "the password was stored although the user did not ask";
    }
    expectNoSecretLogged();
}

TEST_F(VUNEPeerTest, ACommonCredentialsAccessCodeAuthenticates) {
    options.authTypes = "5";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    KSmartPtr<VLCommonCredential> credential = kNew<VLCommonCredential>(nullptr);
    credential->setValueForKey(KSTR("Shared"), KSTR("name"));
    credential->setValueForKey(KString::stringWithUTF8String(options.accessCode.c_str()), KSTR("password"));
    Session session;
    startSession(session, entry.get(), credential.get());
    EXPECT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->authCodes).empty(); }, 20));
    EXPECT_EQ(session.recorder->get(session.recorder->authCodes), (std::vector<int32_t>{0}));
    EXPECT_TRUE(peer.waitForLine("credentials type=5 user= result=ok", 10)) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->offered).empty()) << "the user was asked";
    endSession(session);
    expectNoSecretLogged();
}

TEST_F(VUNEPeerTest, TheUserChoosesOneOfSeveralRemoteSessions) {
    options.sessions = "console,rdp-2,rdp-3";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    Session session;
    session.recorder->onSessions = [](MVLRemoteConnectionVLP* vlp) { vlp->selectSession(KSTR("rdp-2")); };
    startSession(session, entry.get());
    EXPECT_TRUE(peer.waitForLine("session-select id=rdp-2", 20)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("start", 10));
    EXPECT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->authCodes).empty(); }, 10));
    const auto lists = session.recorder->get(session.recorder->sessionLists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<std::string>{"console", "rdp-2", "rdp-3"}));
    endSession(session);
}

// The handshake client alone over the connector's TCP streams, driven as the connection drives it.
struct DirectClient {
    KSmartPtr<VLRemoteConnector> connector;
    KSmartPtr<VLPClientAsyncImpl> client = kNew<VLPClientAsyncImpl>();
    KSmartPtr<VLPTransportDest> destination = kNew<VLPTransportDest>();
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(destination.get());
    std::atomic<bool> started{false};
    std::atomic<int> authFailures{0};
    std::atomic<int> errors{0};

    bool open(VLPSettings* entry, VLPClientAuthCredentials* credentials) {
        connector = VLRemoteConnector::connectorWithSettings(entry, nullptr, nullptr, 0);
        if (!connector || connector->connectStreams(nullptr) < 0)
            return false;
        client->setStreams(connector->inputStream().get(), connector->outputStream().get(), nullptr);
        KSmartPtr<VLPClientAuthCredentials> answer(credentials);
        VLPClientAsyncImpl* c = client.get();
        client->onAuthTypes = [c, answer](KArray*) { c->setCredentials(answer.get()); };
        client->onStarted = [this] { started = true; };
        client->onAuthFailed = [this](int32_t, KString*) { authFailures++; };
        client->onError = [this](KResult) { errors++; };
        client->start(101, nullptr, source.get(), destination.get());
        return true;
    }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
        while (!done() && std::chrono::steady_clock::now() < deadline)
            if (source->readOnce(0.2) < 0)
                break;
        return done();
    }
    ~DirectClient() {
        source->cancel();
        destination->cancel();
        client->cancel();
        if (connector)
            connector->cancel();
    }
};

TEST_F(VUNEPeerTest, TheSessionTokenOfOneSessionAuthenticatesTheNext) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    KSmartPtr<KData> token;
    {
        DirectClient first;
        KSmartPtr<VLPClientAuthCredentials> password =
            kNew<VLPClientAuthCredentials>(6, KString::stringWithUTF8String(options.user.c_str()),
                                           KString::stringWithUTF8String(options.password.c_str()), nullptr, false);
        ASSERT_TRUE(first.open(entry.get(), password.get()));
        ASSERT_TRUE(first.runUntil([&] { return first.started.load(); }, 20)) << peer.logText();
        token = first.client->authData();
        ASSERT_TRUE(token);
        EXPECT_EQ(token->length(), 64u);
    }
    for (bool valid : {true, false}) {
        SCOPED_TRACE(valid ? "the server's token" : "a made-up token");
        std::vector<uint8_t> bytes(static_cast<const uint8_t*>(token->bytes()),
                                   static_cast<const uint8_t*>(token->bytes()) + token->length());
        if (!valid)
            bytes[0] ^= 0xFF;
        KSmartPtr<KData> offered = KData::dataWithBytes(bytes.data(), bytes.size());
        DirectClient next;
        KSmartPtr<VLPClientAuthCredentials> byToken =
            kNew<VLPClientAuthCredentials>(9, nullptr, nullptr, offered.get(), false);
        ASSERT_TRUE(next.open(entry.get(), byToken.get()));
        EXPECT_TRUE(next.runUntil([&] { return next.started.load() || next.authFailures > 0; }, 20));
        EXPECT_EQ(next.started.load(), valid) << peer.logText();
        EXPECT_EQ(next.authFailures.load(), valid ? 0 : 1);
    }
    EXPECT_EQ(peer.lines("token result=ok").size(), 1u);
    EXPECT_EQ(peer.lines("token result=wrong").size(), 1u);
}

TEST_F(VUNEPeerTest, AMisbehavingServerEndsTheConnectionWithAnError) {
    struct Case {
        const char* fault;
        KResult expected;  // 0: any error
    } cases[] = {
        {"garbage", 0},
        {"truncated", 0},
        {"huge-frame", KResultVLPFrameTooLarge},
        {"bad-group", KResultVLPBadDHParameters},
        {"no-key", KResultVLPNoSessionKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        VUNEPeer faulty;
        VUNEPeer::Options faultOptions = options;
        faultOptions.fault = c.fault;
        if (!faulty.start(faultOptions)) {
            SKIP_OR_FAIL_IN_CI() << faulty.failure();
            return;
        }
        KSmartPtr<VLPSettings> entry = vuneEntry(faulty.port());
        entry->setIntForKey(6, KSTR("vlp.authType"));
        setText(entry.get(), "vlp.username", options.user.c_str());
        setText(entry.get(), "vlp.password", options.password.c_str());
        Session session;
        startSession(session, entry.get());
        EXPECT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 20))
            << faulty.logText();
        const std::vector<int32_t> errors = session.recorder->get(session.recorder->errors);
        ASSERT_EQ(errors.size(), 1u);
        if (c.expected != 0)
            EXPECT_EQ(errors[0], c.expected);
        else
            EXPECT_LT(errors[0], 0);
        EXPECT_TRUE(session.recorder->get(session.recorder->authCodes).empty());
        // No credentials ever reach a server whose group does not protect them.
        EXPECT_TRUE(faulty.lines("credentials").empty());
        endSession(session);
    }
}

TEST_F(VUNEPeerTest, AStalledServerDoesNotHoldTheConnectionPastCancel) {
    options.fault = "stall";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    Session session;
    startSession(session, entry.get());
    EXPECT_TRUE(peer.waitForLine("hello version=001.004.000", 10)) << peer.logText();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(session.connection->state(), VLRemoteConnectionVLP::stateConnecting);
    const auto before = std::chrono::steady_clock::now();
    endSession(session);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

}  // namespace

namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

TEST_F(VUNEPeerTest, TheMainDisplaysKVSVideoIsShownAsThePeerPaintsIt) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText() << [&] {
        const std::vector<uint8_t> err = readBytes(peer.runDirectory() + "/peer.err");
        return std::string(err.begin(), err.end()) + programLog().text();
    }();
    EXPECT_TRUE(peer.waitForLine("video-hello version=3", 10)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("video-client-info codecs=1", 10)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("video-start display=1 width=68 height=44", 10)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("video-ack timestamp=1.5", 10)) << peer.logText();
    // The first frame waits for the viewer, which then lets the session play.
    EXPECT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
    session.connection->continueWithInit();
    EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());

    // Every tile the peer paints without the DCT is exact; DCT tiles are close.
    const std::vector<uint8_t> expected = readBytes(peer.runDirectory() + "/video-expected.rgb");
    ASSERT_EQ(68u * 44u * 3u, expected.size());
    std::vector<bool> dct(9 * 6, false);
    {
        const std::vector<uint8_t> list = readBytes(peer.runDirectory() + "/video-dct.txt");
        const std::string text(list.begin(), list.end());
        size_t at = 0;
        int column, row, used;
        while (std::sscanf(text.c_str() + at, "%d %d%n", &column, &row, &used) == 2) {
            dct[size_t(row * 9 + column)] = true;
            at += size_t(used);
        }
    }
    KSmartPtr<RFBFramebuffer> fb = session.connection->mainFrameBuffer();
    std::unique_lock<KRecursiveMutex> lock(fb->mutex());
    ASSERT_EQ(68, fb->size().width);
    ASSERT_EQ(44, fb->size().height);
    int exactWrong = 0, exactCount = 0, dctCount = 0;
    double dctError = 0;
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 68; ++x) {
            const uint8_t* got = fb->bitmap()->rowPointer(y) + 4 * x;
            const uint8_t* want = expected.data() + 3 * (y * 68 + x);
            if (dct[size_t((y / 8) * 9 + x / 8)]) {
                for (int c = 0; c < 3; ++c)
                    dctError += double(got[c] - want[c]) * double(got[c] - want[c]);
                dctCount += 3;
            } else {
                ++exactCount;
                if (std::memcmp(got, want, 3) != 0)
                    ++exactWrong;
            }
        }
    EXPECT_EQ(0, exactWrong) << "of " << exactCount << " exact pixels";
    ASSERT_GT(dctCount, 0);
    const double psnr = 10 * std::log10(255.0 * 255.0 / std::max(dctError / dctCount, 1e-9));
    EXPECT_GT(psnr, 30.0);
    lock.unlock();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
}

// An entry that does not choose TCP connects over KUDP: the handshake, the switch to the
// packets' own encryption, the channels and the first frame all travel in KUDP packets.
TEST_F(VUNEPeerTest, AnEntryThatChoosesUDPConnectsOverKUDPAndShowsTheScreen) {
    options.kudp = true;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_GT(peer.kudpPort(), 0) << peer.diagnostics();
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.kudpPort());
    entry->setValueForKey(KSTR("vlp.protocol.udp"), KSTR("vlp.protocol"));
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30))
        << peer.logText() << peer.diagnostics() << programLog().text();
    EXPECT_TRUE(peer.waitForLine("kudp", 1)) << "the session did not come through KUDP: " << peer.logText();
    EXPECT_TRUE(peer.waitForLine("credentials type=6 user=vunetester result=ok", 10)) << peer.logText();
    // Message 40 and everything after it only read when both sides switched to the packets' cipher.
    EXPECT_TRUE(peer.waitForLine("client-info platform=linux", 10)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("pong", 10)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("video-start display=1 width=68 height=44", 10)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("video-ack timestamp=1.5", 10)) << peer.logText();
    EXPECT_EQ(session.recorder->get(session.recorder->authCodes), (std::vector<int32_t>{0}));
    // KUDP carries the channels itself: no transport packet writer, and the socket's rate.
    KSmartPtr<VLPClientAsyncImpl> client = session.connection->client();
    ASSERT_TRUE(client);
    KSmartPtr<VLPTransportDest> destination = client->transportDestination();
    ASSERT_TRUE(destination);
    EXPECT_TRUE(destination->multichannelDest());
    EXPECT_FALSE(destination->writer());
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
    expectNoSecretLogged();
}

// What the viewer types and points arrives at the server as input messages, once the server has
// sent its input capabilities; before that nothing is sent.
TEST_F(VUNEPeerTest, KeysTextPointerAndWheelArriveAtTheServerAsInputMessages) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    Session session;
    // Before a session shows its first frame, input goes nowhere.
    EXPECT_EQ(kNew<VLRemoteConnectionVLP>()->sendKeyEvent(0x61, true, 0, 0), KResultOK);
    startSession(session, entry.get());
    ASSERT_TRUE(
        waitUntil([&] { return session.connection->framesShown() >= 1 && session.connection->isInputReady(); }, 30))
        << peer.logText();
    EXPECT_TRUE(peer.waitForLine("input-caps", 5)) << peer.logText();
    EXPECT_TRUE(session.connection->canInjectInput());
    KSmartPtr<VLPInputClient> input = session.connection->inputClient();
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->supportsTabletPoint());
    EXPECT_TRUE(input->supportsMessage14());
    EXPECT_EQ(input->serverCaps(), (std::vector<std::string>{"lock-screen", "task-manager"}));

    VLRemoteConnectionVLP* c = session.connection.get();
    struct Row {
        std::function<KResult()> send;
        const char* line;
    };
    const std::vector<Row> rows = {
        {[&] { return c->sendKeyEvent(0x61, true, 0, 0); }, "input-key keysym=0x61 down=1"},
        {[&] { return c->sendKeyEvent(0x61, false, 0, 0); }, "input-key keysym=0x61 down=0"},
        {[&] { return c->sendXKeysym(0xffe1, nullptr, true, 0); }, "input-key keysym=0xffe1 down=1"},
        // A release of a keysym that was never pressed is not sent: the next line is the text's.
        {[&] { return c->sendXKeysym(0xffe3, nullptr, false, 0); }, nullptr},
        {[&] { return c->sendXKeysym(0xffe1, nullptr, false, 0); }, "input-key keysym=0xffe1 down=0"},
        {[&] { return c->sendString(KString::stringWithUTF8String("h\xc3\xa9!"), 0, 0); }, "input-text text=68c3a921"},
        {[&] { return c->sendPointerEvent(1, 10, 20, false); }, "input-mouse x=10 y=20 buttons=1 move=0 dx=10 dy=20"},
        {[&] { return c->sendPointerEvent(0, 15, 18, true); }, "input-mouse x=15 y=18 buttons=0 move=1 dx=5 dy=-2"},
        // Clamped into the 68x44 desktop.
        {[&] { return c->sendPointerEvent(4, 500, -7, false); }, "input-mouse x=67 y=0 buttons=4 move=0 dx=52 dy=-18"},
        {[&] { return c->sendScrollEvent(30, 31, true, 1.5f, -2.0f); }, "input-wheel x=30 y=31 dx=1.5 dy=-2 flag=1"},
        {[&] { return input->sendSetDisplay(1); }, "input-display id=1"},
        {[&] { return c->sendShortcut(KSTR("lock-screen"), nullptr); }, "input-shortcut name=lock-screen"},
        {[&] {
             VLPTabletPoint point;
             point.x = 12;
             point.y = 13;
             point.primaryDown = true;
             point.buttonMask = 1;
             point.pressure = 0.5;
             return input->sendTabletPoint(point);
         },
         "input-pen-point x=12 y=13 mask=189 kind=1 down=1 buttons=1 pressure=0.5"},
        {[&] {
             VLPTabletProximity proximity;
             proximity.entering = true;
             proximity.pointerKind = 2;
             return input->sendTabletProximity(proximity);
         },
         "input-pen-proximity entering=1 mask=153 kind=2"},
    };
    size_t sent = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line ? row.line : "(nothing)");
        EXPECT_EQ(row.send(), KResultOK);
        if (!row.line)
            continue;
        EXPECT_TRUE(peer.waitForLine(row.line, 10)) << peer.logText();
        ++sent;
    }
    // Nothing else went out: one line per message, in order.
    std::vector<std::string> inputs;
    for (const std::string& line : peer.lines("input-"))
        if (line != "input-caps")
            inputs.push_back(line);
    EXPECT_EQ(inputs.size(), sent);
    if (inputs.size() > 3) {
        EXPECT_EQ(inputs[3], "input-key keysym=0xffe1 down=0");
    }
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
    // After the session every send is refused.
    EXPECT_EQ(input->sendKeyEvent(0x62, true, 0), KResultNotReady);
}

// A server that streams raw YUV is refused: the session ends with an error whose text the viewer
// shows, instead of a blank screen.
TEST_F(VUNEPeerTest, ARawYUVStreamEndsTheSessionWithAnErrorToShow) {
    options.videoFormat = "300";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 30))
        << peer.logText();
    EXPECT_TRUE(peer.waitForLine("video-media format=300", 10)) << peer.logText();
    EXPECT_EQ(session.recorder->get(session.recorder->errors), (std::vector<int32_t>{KResultNotImplemented}));
    KSmartPtr<KObject> error = session.connection->lastError();
    KString* text = error ? kQueryClass<KString>(static_cast<MObject*>(error.get())) : nullptr;
    EXPECT_EQ("The remote computer sent uncompressed video, which this viewer cannot show.", textOf(text));
    EXPECT_EQ(0u, session.connection->framesShown());
    endSession(session);
}

}  // namespace

TEST_F(VUNEPeerTest, AFileTransferSessionOpensTheFileChannelAndMakesAFileManager) {
    char pattern[] = "/tmp/vlpfiles-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    options.fileRoot = root;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = entry.get();
    args->options = VLRemoteConnectionOptionFileTransferOnly;
    Session session;
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(args.get());
    session.connection = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection.get()));
    ASSERT_TRUE(session.connection);
    session.recorder->observe(session.connection.get());
    session.connection->fileClientObservers.addObserver(kSelector(session.recorder.get(), &ConnectionRecorder::files));
    ASSERT_EQ(session.connection->start(), KResultOK);
    ASSERT_TRUE(waitUntil([&] { return session.recorder->filesReady > 0; }, 20)) << peer.logText();
    EXPECT_TRUE(session.connection->fileClient());
    EXPECT_NE(peer.logText().find("name=FILE"), std::string::npos) << peer.logText();
    EXPECT_EQ(peer.logText().find("name=VIDEO"), std::string::npos);
    auto* files = kQueryClass<MVLFileManagerConnection>(static_cast<KObject*>(session.connection.get()));
    ASSERT_TRUE(files);
    KSmartPtr<MVLFXController> manager = files->makeFileManager(nullptr);
    ASSERT_TRUE(manager);
    manager->cleanup();
    endSession(session);
    EXPECT_EQ(session.connection->fileClient(), nullptr) << "the file client goes with the session";
    EXPECT_EQ(files->makeFileManager(nullptr), nullptr);
    ::rmdir(root.c_str());
}

namespace {

std::string fileText(const std::string& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void writeWhole(const std::string& path, const std::string& bytes) {
    {
        std::FILE* f = std::fopen((path + ".tmp").c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ASSERT_EQ(0, std::rename((path + ".tmp").c_str(), path.c_str()));
}

}  // namespace

// The clipboard both ways, as the dispatcher drives it: the client's text sent whole and
// answered with the server's status, the client's promises fetched by the server (text and an
// image), and the server's offer fetched by the client; the server's capabilities reach the
// entry; a clipboard that came from the channel does not go back.
TEST_F(VUNEPeerTest, ClipboardTextAndAnImageTravelBothWays) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    entry->setClipboardAutoSyncEnabled(true);
    Session session;
    startSession(session, entry.get(), nullptr, VLRemoteConnectionOptionClipboardAllowed);
    ConnectionRecorder& recorder = *session.recorder;
    VLRemoteConnectionVLP* connection = session.connection.get();
    ASSERT_TRUE(peer.waitForLine("clipboard-client-caps autoSync=1 fileContract=0", 30)) << peer.logText();
    // The connection's own copy of the entry takes the server's capabilities.
    ASSERT_TRUE(waitUntil([&] { return connection->settings()->clipboardCanSendPromises(); }, 20))
        << "the server's capabilities";
    EXPECT_TRUE(connection->settings()->isClipboardAutoSyncAvailable());
    EXPECT_FALSE(connection->settings()->clipboardCanUserSend()) << "automatic sync on: no manual sending";

    // The client's text, whole.
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e from the client \xE2\x9C\x93";
    KSmartPtr<VLClipboard> sent = connection->newSessionClipboard();
    ASSERT_NE(nullptr, sent);
    sent->setString(KString::stringWithUTF8String(text.c_str()));
    ASSERT_TRUE(waitUntil([&] { return connection->sendClipboardContents(sent.get()) == 0; }, 20));
    ASSERT_TRUE(peer.waitForLine("clipboard-data n=0 types=public.utf8-plain-text", 20)) << peer.logText();
    EXPECT_EQ(text, fileText(peer.runDirectory() + "/clipboard-got-1.public.utf8-plain-text"));
    EXPECT_TRUE(waitUntil([&] { return recorder.hasClipboardEvent("sent 0"); }, 20)) << recorder.clipboardLog();
    EXPECT_EQ(0, connection->sendClipboardContents(sent.get())) << "the same clipboard goes once";

    // Promises of text and an image: the server asks, the owner answers with the data.
    const std::string png("\x89PNG\r\n\x1a\n fake image bytes", 26);
    KSmartPtr<VLClipboard> promised = connection->newSessionClipboard();
    promised->setDataForType(VLClipboard::typeUTF8Text(), nullptr);
    promised->setDataForType(VLClipboard::typePNG(), nullptr);
    EXPECT_EQ(0, connection->sendClipboardTypes(promised.get()));
    ASSERT_TRUE(waitUntil([&] { return recorder.hasClipboardEvent("request public.utf8-plain-text,public.png"); }, 20))
        << recorder.clipboardLog() << peer.logText();
    KSmartPtr<VLClipboard> answer = connection->newSessionClipboard();
    answer->setString(KSTR("promised text"));
    answer->setPNGData(KData::dataWithBytes(png.data(), png.size()));
    EXPECT_EQ(0, connection->sendClipboardContents(answer.get()));
    ASSERT_TRUE(peer.waitForLine("clipboard-data n=1 types=public.utf8-plain-text,public.png lengths=13,26", 20))
        << peer.logText();
    EXPECT_EQ(png, fileText(peer.runDirectory() + "/clipboard-got-2.public.png"));

    // The server's offer, fetched.
    const std::string serverText = "from the server \xC2\xA9";
    writeWhole(peer.runDirectory() + "/clipboard-offer.png", png);
    writeWhole(peer.runDirectory() + "/clipboard-offer", serverText);
    ASSERT_TRUE(waitUntil([&] { return recorder.hasClipboardEvent("promises public.utf8-plain-text,public.png"); }, 20))
        << recorder.clipboardLog() << peer.logText();
    KSmartPtr<VLClipboard> offered;
    {
        std::lock_guard<std::mutex> lock(recorder.m_lock);
        offered = recorder.offeredClipboard;
    }
    ASSERT_NE(nullptr, offered);
    EXPECT_TRUE(offered->hasNoData());
    EXPECT_EQ(0, connection->requestClipboardContents(offered.get()));
    ASSERT_TRUE(
        waitUntil([&] { return recorder.hasClipboardEvent("received 0 public.utf8-plain-text,public.png"); }, 20))
        << recorder.clipboardLog() << peer.logText();
    EXPECT_TRUE(recorder.hasClipboardEvent("receiving"));
    KSmartPtr<VLClipboard> received;
    {
        std::lock_guard<std::mutex> lock(recorder.m_lock);
        received = recorder.receivedClipboard;
    }
    ASSERT_NE(nullptr, received);
    EXPECT_EQ(serverText, textOf(received->string().get()));
    KSmartPtr<KData> image = received->pngData();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(png, std::string(static_cast<const char*>(image->bytes()), image->length()));
    // Placed on the local clipboard and offered again, it does not travel back.
    EXPECT_EQ(0, connection->sendClipboardContents(received.get()));
    EXPECT_TRUE(recorder.get(recorder.errors).empty());
    endSession(session);
    EXPECT_FALSE(peer.logText().find("clipboard-data n=2") != std::string::npos) << peer.logText();
}

// Without the clipboard allowed the channel is not opened and every operation is refused.
TEST_F(VUNEPeerTest, AClipboardThatIsNotAllowedOpensNoChannel) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
    EXPECT_TRUE(waitUntil([&] { return peer.logText().find("name=INPUT") != std::string::npos; }, 10))
        << peer.logText();
    EXPECT_EQ(nullptr, session.connection->newSessionClipboard());
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setString(KSTR("nothing"));
    EXPECT_EQ(KResultFail, session.connection->sendClipboardContents(clipboard.get()));
    EXPECT_EQ(KResultFail, session.connection->requestClipboardContents(nullptr));
    EXPECT_EQ(std::string::npos, peer.logText().find("name=CLIPBOARD")) << peer.logText();
    endSession(session);
}

// The peer's tone plays on the local output (a private PulseAudio null sink, recorded from its
// monitor), as PCM and as Opus: its frequency and level, what played heard for as long as it
// lasts, the training answered with its length and every sample acknowledged.
TEST_F(VUNEPeerTest, TheServersSoundPlaysAsPCMAndAsOpus) {
    REQUIRE_PULSE_SERVER(pulse);
    ASSERT_EQ(pulse->command("pactl set-sink-volume vsink 100%"), 0);
    for (const char* codec : {"pcm", "opus"}) {
        SCOPED_TRACE(codec);
        VUNEPeer soundPeer;
        VUNEPeer::Options soundOptions = options;
        soundOptions.soundCodec = codec;
        if (!soundPeer.start(soundOptions)) {
            SKIP_OR_FAIL_IN_CI() << soundPeer.failure();
        }
        const std::string recording = pulse->path(std::string("vune-sound-") + codec + ".raw");
        MonitorRecorder recorder(*pulse, recording);
        ASSERT_TRUE(recorder.started());
        KSmartPtr<VLPSettings> entry = vuneEntry(soundPeer.port());
        entry->setIntForKey(6, KSTR("vlp.authType"));
        setText(entry.get(), "vlp.username", soundOptions.user.c_str());
        setText(entry.get(), "vlp.password", soundOptions.password.c_str());
        entry->setBoolForKey(true, KSTR("vlp.enableSound"));
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(soundPeer.waitForLine("sound-client-formats formats=1000,1106", 30)) << soundPeer.logText();
        EXPECT_TRUE(soundPeer.waitForLine("sound-training-ack id=7 length=512", 10)) << soundPeer.logText();
        std::string done;
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::string text = soundPeer.logText();
                const size_t at = text.find("sound-done n=");
                if (at == std::string::npos)
                    return false;
                done = text.substr(at, text.find('\n', at) - at);
                return true;
            },
            30))
            << soundPeer.logText();
        const int samples = std::atoi(done.c_str() + std::strlen("sound-done n="));
        ASSERT_GT(samples, 90) << done;
        // What the output still holds plays out; every sample was acknowledged.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EXPECT_TRUE(soundPeer.waitForLine("sound-ack n=" + std::to_string(samples), 10)) << soundPeer.logText();
        recorder.stop();
        KSmartPtr<VLPSoundClient> sound = session.connection->soundClient();
        ASSERT_NE(nullptr, sound);
        if (std::string(codec) == "opus") {
            EXPECT_NE(nullptr, sound->decoderName());
        }
        EXPECT_GE(sound->jitter(), 0.02);
        const uint64_t played = sound->samplesPlayed(), dropped = sound->samplesDropped();
        EXPECT_EQ(uint64_t(samples), played + dropped);
        endSession(session);

        std::vector<double> left = channel(samplesOf<int16_t>(readFile(recording)), 2, 0);
        ASSERT_GT(left.size(), size_t(48000)) << "recorded " << left.size() << " frames";
        double best = 0;
        size_t bestAt = 0;
        const size_t window = 48000 / 5;
        for (size_t at = 0; at + window <= left.size(); at += window / 2) {
            const double a = toneAmplitude(left, 440, 48000, at, at + window);
            if (a > best) {
                best = a;
                bestAt = at;
            }
        }
        const double frequency = dominantFrequency(left, 48000, 200, 800, 10, bestAt, bestAt + window);
        EXPECT_NEAR(frequency, 440, 3);
        EXPECT_NEAR(20 * std::log10(best / 12000), 0.0, 1.5);
        const size_t slice = 48000 / 20;
        size_t loud = 0;
        for (size_t at = 0; at + slice <= left.size(); at += slice)
            loud += rms(left, at, at + slice) > 12000 / std::sqrt(2.0) / 2;
        // Played or dropped as late: every sample is one or the other. How many are late depends
        // on how fast this machine's PulseAudio takes what the output holds (through its ALSA
        // plugin the fill level moves in steps past the 150 ms beyond which samples are late), so
        // the test asks that a part plays and that what played is heard: the loud part of the
        // recording is about as long as the played samples of the two-second tone.
        const double framesPerSample = 2.0 * 48000 / samples;
        EXPECT_GE(played * 4, uint64_t(samples)) << played << " played, " << dropped << " dropped";
        EXPECT_GE(double(loud * slice), 0.6 * double(played) * framesPerSample)
            << played << " played, " << dropped << " dropped";
        EXPECT_LE(loud * slice, size_t(48000 * 24 / 10));
        std::printf("VUNE sound (%s): %.1f Hz at %.2f dB, %zu loud windows of 50 ms, %d of %d samples dropped\n", codec,
                    frequency, 20 * std::log10(best / 12000), loud, int(dropped), samples);
    }
}

// Without input the idle limit (two seconds here) ends a shown session with its error.
TEST_F(VUNEPeerTest, TheIdleLimitEndsASessionWithoutInput) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", options.password.c_str());
    Session session;
    startSession(session, entry.get(), nullptr, 0, 2);
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
    session.connection->continueWithInit();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 20));
    EXPECT_EQ((std::vector<int32_t>{KResultRFBIdleLimit}), session.recorder->get(session.recorder->errors));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_TRUE(waitUntil([&] { return session.connection->isFinished(); }, 20));
    endSession(session);
}

// ---- Failures and reconnection: the peer drops the connection of a shown session on request.

struct VUNEReconnectTest : VUNEPeerTest {
    Session session;

    // A session with the stored password that shows its first frame and plays.
    void startShownSession(int32_t connectionOptions) {
        options.fault = fault;
        startPeer();
        if (HasFatalFailure() || IsSkipped())
            return;
        KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
        entry->setIntForKey(6, KSTR("vlp.authType"));
        setText(entry.get(), "vlp.username", options.user.c_str());
        setText(entry.get(), "vlp.password", options.password.c_str());
        startSession(session, entry.get(), nullptr, connectionOptions);
        ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
        ASSERT_TRUE(
            waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
        session.connection->continueWithInit();
        ASSERT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
    }
    void dropConnection() {
        std::FILE* trigger = std::fopen((peer.runDirectory() + "/drop").c_str(), "w");
        ASSERT_TRUE(trigger);
        std::fclose(trigger);
        ASSERT_TRUE(peer.waitForLine("drop", 10)) << peer.logText();
    }
    size_t peerLines(const std::string& prefix) { return peer.lines(prefix).size(); }
    void TearDown() override { endSession(session); }
    std::string fault = "drop";
};

// The session comes back on a new connection by its session token: nobody is asked anything,
// the viewer sees the reconnection start and end, and the picture is shown again.
TEST_F(VUNEReconnectTest, ADroppedSessionReconnectsWithItsTokenAndShowsThePictureAgain) {
    startShownSession(VLRemoteConnectionOptionAutoReconnect);
    if (HasFatalFailure() || IsSkipped())
        return;
    // The shown session reports its traffic, transport, round-trip time and main display.
    KSmartPtr<KDictionary> info = session.connection->connectionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ("Direct TCP", textOf(info->stringForKey(KSTR("kRemoteConnectionTransport")).get()));
    KSmartPtr<KNumber> bytesIn = info->numberForKey(KSTR("kRemoteConnectionTotalBytesIn"));
    ASSERT_TRUE(bytesIn);
    EXPECT_GT(bytesIn->longLongValue(), 1000);
    EXPECT_TRUE(info->numberForKey(KSTR("kRemoteConnectionTotalBytesOut")));
    KSmartPtr<KNumber> rtt = info->numberForKey(KSTR("kRemoteConnectionVLPRTT"));
    ASSERT_TRUE(rtt);
    EXPECT_EQ(12345, rtt->longLongValue());
    KDictionary* display =
        kQueryClass<KDictionary>(info->objectForKey(KSTR("kRemoteConnectionVLPVideoDisplay0")).get());
    ASSERT_TRUE(display);
    EXPECT_EQ(68, display->numberForKey(KSTR("kRemoteConnectionPhysWidth"))->longLongValue());
    EXPECT_EQ(44, display->numberForKey(KSTR("kRemoteConnectionPhysHeight"))->longLongValue());

    const uint64_t before = session.connection->framesShown();
    const auto dropped = std::chrono::steady_clock::now();
    dropConnection();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectStarts.load() == 1; }, 10)) << programLog().text();
    EXPECT_TRUE(session.connection->isReconnecting());
    // Nothing is reported while the session is away.
    EXPECT_FALSE(session.connection->connectionInfo());
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 30))
        << peer.logText() << programLog().text();
    // A full reconnection waits before it connects again.
    EXPECT_GE(std::chrono::steady_clock::now() - dropped, std::chrono::milliseconds(1900));
    EXPECT_FALSE(session.connection->isReconnecting());
    EXPECT_EQ(0, session.connection->reconnectCount());
    EXPECT_GT(session.connection->framesShown(), before);
    EXPECT_TRUE(session.connection->mainFrameBuffer()->isComplete());
    EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
    EXPECT_EQ(2u, peerLines("connect"));
    EXPECT_EQ(1u, peerLines("token result=ok")) << peer.logText();
    EXPECT_EQ(2u, peerLines("video-start display=1")) << peer.logText();
    // The viewer was asked nothing, and authentication was reported once, for the first session.
    EXPECT_TRUE(session.recorder->get(session.recorder->offered).empty());
    EXPECT_EQ((std::vector<int32_t>{0}), session.recorder->get(session.recorder->authCodes));
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    // The states went back to connecting and on to the first frame again.
    const std::vector<int32_t> states = session.recorder->get(session.recorder->states);
    EXPECT_NE(std::find(states.begin(), states.end(), int32_t(VLRemoteConnectionVLP::stateConnecting)), states.end());

    // A second drop is reconnected as well, with the newer token.
    dropConnection();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 2; }, 30)) << peer.logText();
    EXPECT_EQ(2u, peerLines("token result=ok"));
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    expectNoSecretLogged();
}

// Failures that must not reconnect end the session with their error: a session whose entry does
// not reconnect, and a reconnection whose token the server refuses (the user is not asked).
TEST_F(VUNEReconnectTest, ADropWithoutReconnectionEndsTheSession) {
    startShownSession(0);
    if (HasFatalFailure() || IsSkipped())
        return;
    dropConnection();
    ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 20));
    const std::vector<int32_t> errors = session.recorder->get(session.recorder->errors);
    ASSERT_EQ(1u, errors.size());
    EXPECT_LT(errors[0], 0);
    EXPECT_EQ(0, session.recorder->reconnectStarts.load());
    EXPECT_TRUE(waitUntil([&] { return session.connection->isFinished(); }, 20));
    EXPECT_EQ(1u, peerLines("connect"));
}

TEST_F(VUNEReconnectTest, ARefusedTokenEndsTheReconnectionWithTheAuthenticationError) {
    fault = "drop,reject-tokens";
    startShownSession(VLRemoteConnectionOptionAutoReconnect);
    if (HasFatalFailure() || IsSkipped())
        return;
    dropConnection();
    ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 30))
        << peer.logText();
    EXPECT_EQ((std::vector<int32_t>{KResultRFBAuthFailed}), session.recorder->get(session.recorder->errors));
    EXPECT_EQ(1, session.recorder->reconnectStarts.load());
    EXPECT_EQ(0, session.recorder->reconnectEnds.load());
    EXPECT_EQ(1u, peerLines("token result=wrong")) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->offered).empty());
    EXPECT_EQ((std::vector<int32_t>{0}), session.recorder->get(session.recorder->authCodes));
    EXPECT_TRUE(waitUntil([&] { return session.connection->isFinished(); }, 20));
}

// A session that never showed a picture is not reconnected, even when its entry reconnects.
TEST_F(VUNEReconnectTest, AFailureBeforeTheFirstPictureEndsTheSessionAtOnce) {
    options.fault = "garbage";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    startSession(session, entry.get(), nullptr, VLRemoteConnectionOptionAutoReconnect);
    ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 20));
    EXPECT_LT(session.recorder->get(session.recorder->errors)[0], 0);
    EXPECT_EQ(0, session.recorder->reconnectStarts.load());
    EXPECT_TRUE(waitUntil([&] { return session.connection->isFinished(); }, 20));
    EXPECT_EQ(1u, peerLines("connect"));
}
