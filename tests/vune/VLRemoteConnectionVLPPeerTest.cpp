// Whole VUNE connections against the tests' own VUNE server over TCP on 127.0.0.1: a stored
// password, a wrong one that is asked for again (and kept only when the user says so), a common
// credential's access code, the choice among several remote sessions, re-authentication with
// the session token of an earlier session, a server that misbehaves or sends hostile bytes, and
// one that falls silent until the session is cancelled. The states reach the
// base's observers, and no secret is in the program's log.
#include "../vnc/PeakMemory.h"
#include "LogRecorder.h"
#include "Sanitizers.h"
#include "TestSkips.h"
#include "VUNEPeer.h"
#include "VUNETestEntry.h"

#include "../KeFoundation/media/AudioSignal.h"
#include "../KeFoundation/media/PulseServer.h"

#include "VLRemoteConnectionVLP.h"
#include "clipboard/VLPClipboardClient.h"
#include "connection/MVLFileDownloadUI.h"
#include "connection/MVLTabletEvents.h"
#include "core/KRunLoop.h"
#include "core/KThread.h"
#include "input/VLPInputClient.h"
#include "session/VLPClientAsync.h"
#include "session/VLPRecording.h"

#include "connection/MVLFileManagerConnection.h"
#include "connection/MVLPRenderer.h"
#include "connection/MVLPlaybackControl.h"
#include "connection/MVLRecordingControl.h"
#include "connection/VLClipboard.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "connection/VLRemoteConnector.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KLogger.h"
#include "core/KNumber.h"
#include "core/KOutputStream.h"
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
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names in the input client's list of server shortcuts.
std::vector<std::string> shortcutNames(KArray* names) {
    std::vector<std::string> out;
    for (uint64_t i = 0; names && i < names->count(); ++i) {
        KSmartPtr<KString> name = names->stringAtIndex(i);
        out.emplace_back(name && name->UTF8String() ? name->UTF8String() : "");
    }
    return out;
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

KSmartPtr<VLPSettings> vuneEntry(int port) { return vuneTestEntry("Test", port); }

void setText(RFBServerSettings* entry, const char* key, const char* value) {
    entry->setValueForKey(value ? KString::stringWithUTF8String(value) : nullptr, KString::stringWithUTF8String(key));
}

std::string textOf(KString* text) { return text && text->UTF8String() ? text->UTF8String() : ""; }

K_CLASS_STATICS(ConnectionRecorder);

// Records what a connection reports and answers its questions as the owner would.
class ConnectionRecorder : public KInherits<KObject, ConnectionRecorder_statics::typeNameVal> {
public:
    void error(VLRemoteConnection*, int32_t code) {
        errorOnMainThread = KThread::isMainThread();
        add(errors, code);
    }
    void auth(VLRemoteConnection* connection, int32_t code) {
        add(authCodes, code);
        if (code == 0 && continueOnAuth)
            connection->continueWithInit();
    }
    // The first picture holds the session until its owner has made the viewer; with
    // continueOnFrame the recorder lets it go on at once, as the dispatcher does.
    void frame(VLRemoteConnection* connection) {
        ++framesFetched;
        if (continueOnFrame)
            connection->continueWithInit();
    }
    void progress(VLRemoteConnection*, int32_t state) { add(states, state); }
    void files(VLRemoteConnection*) { ++filesReady; }
    // Each reconnection's message as the observers see it when they are told ("" for none).
    void reconnectStarted(VLRemoteConnection* connection) {
        VLRemoteConnectionVLP* vune = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection));
        std::function<void(VLRemoteConnectionVLP*)> hook;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            reconnectMessages.push_back(vune ? textOf(vune->reconnectMessage().get()) : "?");
            hook = onReconnectStart;
        }
        if (hook && vune)
            hook(vune);
        ++reconnectStarts;
    }
    void reconnectEnded(VLRemoteConnection*) { ++reconnectEnds; }
    void recordingState(VLRemoteConnection*, bool recording) { add(recordingStates, recording ? 1 : 0); }
    // The owner answers from its own thread, as the dispatcher does on the main one.
    void desktopSizeWanted(VLRemoteConnection*) { ++desktopSizeRequests; }
    void settingsChanged(VLRemoteConnection*) { ++settingsChanges; }
    void playbackEnded(VLRemoteConnection*) { ++playbackEnds; }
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
        connection->framebufferObservers.addObserver(kSelector(this, &ConnectionRecorder::frame));
        connection->reconnectStartObservers.addObserver(kSelector(this, &ConnectionRecorder::reconnectStarted));
        connection->reconnectEndObservers.addObserver(kSelector(this, &ConnectionRecorder::reconnectEnded));
        connection->recordingStateObservers().addObserver(kSelector(this, &ConnectionRecorder::recordingState));
        connection->settingsObservers.addObserver(kSelector(this, &ConnectionRecorder::settingsChanged));
        connection->playbackEndedObservers()->addObserver(kSelector(this, &ConnectionRecorder::playbackEnded));
        connection->authTypeRequestObservers().addObserver(kSelector(this, &ConnectionRecorder::authTypes));
        connection->sessionSelectRequestObservers().addObserver(kSelector(this, &ConnectionRecorder::sessions));
        connection->autofitSizeRequestObservers().addObserver(kSelector(this, &ConnectionRecorder::desktopSizeWanted));
    }
    template <class T>
    std::vector<T> get(std::vector<T>& list) {
        std::lock_guard<std::mutex> lock(m_lock);
        return list;
    }

    std::atomic<int> filesReady{0};
    std::atomic<bool> errorOnMainThread{false};
    // Pictures that held the session for its owner (the first one, then each reconnection's).
    std::atomic<int> framesFetched{0};
    std::atomic<int> reconnectStarts{0};
    std::atomic<int> reconnectEnds{0};
    std::atomic<int> settingsChanges{0};
    std::atomic<int> playbackEnds{0};
    std::atomic<int> desktopSizeRequests{0};
    std::vector<int32_t> errors;
    std::vector<int32_t> authCodes;
    std::vector<int32_t> states;
    // 1 when the session starts to be written into a recording, 0 when the recording is finished.
    std::vector<int32_t> recordingStates;
    std::vector<std::vector<int32_t>> offered;
    std::vector<std::vector<std::string>> sessionLists;
    std::vector<std::string> reconnectMessages;
    bool continueOnAuth = true;
    std::atomic<bool> continueOnFrame{false};
    std::function<void(MVLRemoteConnectionVLP*)> onAuthTypes;
    std::function<void(MVLRemoteConnectionVLP*)> onSessions;
    // Runs on the connection's thread as the reconnection starts, while the session is away;
    // set from the test's thread under the lock.
    void setOnReconnectStart(std::function<void(VLRemoteConnectionVLP*)> hook) {
        std::lock_guard<std::mutex> lock(m_lock);
        onReconnectStart = std::move(hook);
    }
    std::function<void(VLRemoteConnectionVLP*)> onReconnectStart;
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
    args->flags = options;
    args->viewerAutoCloseTimeout = idleLimit;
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
    // An entry for the peer (or another one started with these options) that logs on with the
    // peer's user and password (authentication 6).
    KSmartPtr<VLPSettings> passwordEntry() { return passwordEntry(peer); }
    // A session with sound on, with the password of the peer's options, that goes on past its
    // first frame.
    void startSoundSession(Session& session, const VUNEPeer& server) {
        KSmartPtr<VLPSettings> entry = passwordEntry(server);
        entry->setBoolForKey(true, KSTR("vlp.enableSound"));
        session.recorder->continueOnFrame = true;
        startSession(session, entry.get());
    }
    KSmartPtr<VLPSettings> passwordEntry(const VUNEPeer& server) {
        KSmartPtr<VLPSettings> entry = vuneEntry(server.port());
        entry->setIntForKey(6, KSTR("vlp.authType"));
        setText(entry.get(), "vlp.username", options.user.c_str());
        setText(entry.get(), "vlp.password", options.password.c_str());
        return entry;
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
    KSmartPtr<VLPSettings> entry = passwordEntry();
    Session session;
    startSession(session, entry.get());
    EXPECT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20))
        << peer.logText();
    EXPECT_EQ(session.recorder->get(session.recorder->authCodes), (std::vector<int32_t>{0}));
    const std::vector<int32_t> states = session.recorder->get(session.recorder->states);
    // The channels start (the display information, input and clipboard), the authentication is
    // reported, and the peer's first frame moves the session on from waiting for it.
    EXPECT_EQ(states, (std::vector<int32_t>{2, 5, 7, 8, 9}));
    EXPECT_TRUE(peer.waitForLine("credentials type=6 user=vunetester result=ok", 10)) << peer.logText();
    // The log names the types the server offered, after the line that says it asks.
    const std::string log = programLog().text();
    const std::string asking = "client requesting auth type:";
    const size_t asked = log.find(asking);
    ASSERT_NE(asked, std::string::npos) << log;
    const size_t chosen = log.find("auth by 6", asked);
    ASSERT_NE(chosen, std::string::npos) << log.substr(asked);
    const std::string offeredTypes = log.substr(asked + asking.size(), chosen - asked - asking.size());
    for (const char* type : {"6", "5", "9"})
        EXPECT_NE(offeredTypes.find(type), std::string::npos) << offeredTypes;
    EXPECT_TRUE(peer.waitForLine("start", 10));
    // The server's ping after the start is answered inside transport packets, and acknowledgements flow.
    EXPECT_TRUE(peer.waitForLine("pong", 10)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("ack bytes=", 10)) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
    expectNoSecretLogged();
}

TEST_F(VUNEPeerTest, TheServerIsToldAtTheStartWhetherTheSessionOnlyWatches) {
    // A new server for each session: its log holds that session's messages only.
    for (const bool observe : {false, true}) {
        SCOPED_TRACE(observe ? "observing" : "controlling");
        startPeer();
        if (HasFatalFailure() || IsSkipped())
            return;
        KSmartPtr<VLPSettings> entry = passwordEntry();
        Session session;
        startSession(session, entry.get(), nullptr, observe ? VLRemoteConnectionOptionObserve : 0);
        std::string line;
        EXPECT_TRUE(peer.waitForLine("message type=64", 20, &line)) << peer.logText();
        EXPECT_EQ(line, observe ? "message type=64 observe=1" : "message type=64 observe=0");
        endSession(session);
        peer.stop();
    }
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

TEST_F(VUNEPeerTest, TheServersWordsForARefusalAreTheConnectionsLastError) {
    options.fault = "refuse-with-text";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = vuneEntry(peer.port());
    entry->setIntForKey(6, KSTR("vlp.authType"));
    setText(entry.get(), "vlp.username", options.user.c_str());
    setText(entry.get(), "vlp.password", "not-the-password");
    Session session;
    startSession(session, entry.get());
    EXPECT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->authCodes).empty(); }, 20))
        << peer.logText();
    // An account restriction.
    EXPECT_EQ(session.recorder->get(session.recorder->authCodes), (std::vector<int32_t>{KResultVLPAccountRestricted}));
    KSmartPtr<KObject> error = session.connection->lastError();
    ASSERT_TRUE(error);
    EXPECT_EQ(textOf(error->description().get()), "Logon is not permitted at this time of day");
    endSession(session);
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
    KSmartPtr<VLPSettings> entry = passwordEntry();
    Session session;
    session.recorder->onSessions = [](MVLRemoteConnectionVLP* vlp) { vlp->selectSession(KSTR("rdp-2")); };
    startSession(session, entry.get());
    EXPECT_TRUE(peer.waitForLine("session-select id=rdp-2", 20)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("start", 10));
    EXPECT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->authCodes).empty(); }, 10));
    const auto lists = session.recorder->get(session.recorder->sessionLists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0], (std::vector<std::string>{"console", "rdp-2", "rdp-3"}));
    // The log shows which sessions the server offered, right after it says how many.
    const std::string log = programLog().text();
    const size_t asking = log.rfind("asking for one of 3 sessions");
    ASSERT_NE(asking, std::string::npos);
    EXPECT_NE(log.find("rdp-3", asking), std::string::npos) << log.substr(asking);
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

// A server that goes silent holds the connection for as long as it holds the socket (the
// handshake keeps no timer of its own), in the state of what the session waits for, until the
// user cancels; the cancel ends it at once. Silent after its hello, the server leaves the
// session connecting with the handshake waiting for the authentication types; with a video
// channel that never answers, the started session waits for the display information; with one
// that tells its displays and sends no picture, the session waits for its first frame.
TEST_F(VUNEPeerTest, ASilentServerWaitsInTheStateOfWhatItAwaitsUntilCancelled) {
    struct Case {
        const char* fault;
        int32_t state;
        int32_t handshake;
    } cases[] = {
        {"silent-after-hello", VLRemoteConnectionVLP::stateConnecting, VLPClientAsyncImpl::stateWaitAuthTypes},
        {"silent-video", VLRemoteConnectionVLP::stateClientStarted, VLPClientAsyncImpl::stateStarted},
        {"no-frames", VLRemoteConnectionVLP::stateWaitFirstFrame, VLPClientAsyncImpl::stateStarted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        VUNEPeer silent;
        VUNEPeer::Options silentOptions = options;
        silentOptions.fault = c.fault;
        if (!silent.start(silentOptions)) {
            SKIP_OR_FAIL_IN_CI() << silent.failure();
            return;
        }
        KSmartPtr<VLPSettings> entry = vuneEntry(silent.port());
        entry->setIntForKey(6, KSTR("vlp.authType"));
        setText(entry.get(), "vlp.username", options.user.c_str());
        setText(entry.get(), "vlp.password", options.password.c_str());
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(silent.waitForLine("silent", 20)) << silent.logText();
        // Longer than any wait of the transport's own: nothing moves on, nothing fails.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_EQ(session.connection->state(), c.state);
        KSmartPtr<VLPClientAsyncImpl> client = session.connection->client();
        ASSERT_TRUE(client);
        EXPECT_EQ(client->state(), c.handshake);
        EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
        EXPECT_EQ(0u, session.connection->framesShown());
        const auto before = std::chrono::steady_clock::now();
        endSession(session);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
        EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    }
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

// Also when the first frame ends with rectangles whose tiles lie outside the picture: the part
// inside is drawn, the rest is read and left, and the session plays on without an error.
TEST_F(VUNEPeerTest, TheMainDisplaysKVSVideoIsShownAsThePeerPaintsIt) {
    for (const char* fault : {"", "kvs-outside"}) {
        SCOPED_TRACE(fault);
        VUNEPeer painter;
        VUNEPeer::Options painterOptions = options;
        painterOptions.fault = fault;
        programLog();
        if (!painter.start(painterOptions)) {
            SKIP_OR_FAIL_IN_CI() << painter.failure();
            return;
        }
        KSmartPtr<VLPSettings> entry = passwordEntry(painter);
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << painter.logText() << [&] {
            const std::vector<uint8_t> err = readBytes(painter.runDirectory() + "/painter.err");
            return std::string(err.begin(), err.end()) + programLog().text();
        }();
        EXPECT_TRUE(painter.waitForLine("video-hello version=3", 10)) << painter.logText();
        EXPECT_TRUE(painter.waitForLine("video-client-info codecs=1", 10)) << painter.logText();
        EXPECT_TRUE(painter.waitForLine("video-start display=1 width=68 height=44", 10)) << painter.logText();
        EXPECT_TRUE(painter.waitForLine("video-ack timestamp=1.5", 10)) << painter.logText();
        // The first frame waits for the viewer, which then lets the session play.
        EXPECT_TRUE(
            waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
        session.connection->continueWithInit();
        EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
        EXPECT_NE(programLog().text().find("di in clientstarted"), std::string::npos);
        EXPECT_NE(programLog().text().find("Reconfiguring displays\n"), std::string::npos);
        EXPECT_NE(programLog().text().find("continueWithInit in validate"), std::string::npos);

        // Every tile the peer paints without the DCT is exact; DCT tiles are close.
        const std::vector<uint8_t> expected = readBytes(painter.runDirectory() + "/video-expected.rgb");
        ASSERT_EQ(68u * 44u * 3u, expected.size());
        std::vector<bool> dct(9 * 6, false);
        {
            const std::vector<uint8_t> list = readBytes(painter.runDirectory() + "/video-dct.txt");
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
        EXPECT_EQ(0, session.recorder->reconnectStarts.load());
        endSession(session);
    }
}

// The first picture holds the session until its owner has made the viewer: a later picture the
// server sends meanwhile is neither shown nor acknowledged, and continueWithInit lets the
// session go on to it.
TEST_F(VUNEPeerTest, TheFirstPictureHoldsTheSessionUntilItsOwnerGoesOn) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 30))
        << peer.logText();
    EXPECT_EQ(1u, session.connection->framesShown());
    const std::string trigger = peer.runDirectory() + "/video-next";
    { std::ofstream(trigger) << "next"; }
    // The peer takes the trigger away as it sends the second picture.
    ASSERT_TRUE(waitUntil([&] { return access(trigger.c_str(), F_OK) != 0; }, 20)) << peer.logText();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(1u, session.connection->framesShown());
    EXPECT_TRUE(peer.lines("video-ack timestamp=2.5").empty()) << peer.logText();
    EXPECT_EQ(VLRemoteConnectionVLP::stateValidating, session.connection->state());
    session.connection->continueWithInit();
    EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
    EXPECT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 2; }, 20)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("video-ack timestamp=2.5", 10)) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
}

// The main display's video figures in the connection information follow the last frame: the
// first frame carries no sender figures (delays 0, no quality, rate, encoder or input), the
// second the peer's (microseconds shown as whole milliseconds); the client's own delays, decoder,
// rate and size are there for both.
// A server that makes its desktop at the viewer's size: the connection asks its owner for the size
// as its channels have started and holds the authentication and the video until the answer, then
// asks the server for a desktop of that size (or of the display's own size when the owner has none)
// and plays.
TEST_F(VUNEPeerTest, AServerThatTakesTheViewersSizeIsAskedForTheAnsweredSize) {
    struct Case {
        int64_t width, height;
        const char* start;
    };
    for (const Case& row : {Case{200, 120, "video-start display=1 width=200 height=120"},
                            Case{0, 0, "video-start display=1 width=68 height=44"}}) {
        SCOPED_TRACE(row.start);
        VUNEPeer custom;
        options.videoCustom = "200x120";
        if (!custom.start(options))
            SKIP_OR_FAIL_IN_CI() << custom.failure();
        if (HasFatalFailure() || IsSkipped())
            return;
        KSmartPtr<VLPSettings> entry = vuneEntry(custom.port());
        entry->setIntForKey(6, KSTR("vlp.authType"));
        setText(entry.get(), "vlp.username", options.user.c_str());
        setText(entry.get(), "vlp.password", options.password.c_str());
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(waitUntil([&] { return session.recorder->desktopSizeRequests.load() == 1; }, 30))
            << custom.logText() << programLog().text();
        EXPECT_EQ(VLRemoteConnectionVLP::stateWaitDesktopSize, session.connection->state());
        // Nothing is streamed, and the owner hears of no authentication, before the answer.
        EXPECT_TRUE(custom.lines("video-start ").empty()) << custom.logText();
        EXPECT_TRUE(session.recorder->get(session.recorder->authCodes).empty());
        session.connection->setDesktopSize(row.width, row.height, 1.0, 1.0);
        EXPECT_TRUE(custom.waitForLine(row.start, 10)) << custom.logText();
        EXPECT_EQ(custom.lines("video-start ").size(), 1u) << custom.logText();
        ASSERT_TRUE(
            waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 30))
            << custom.logText() << programLog().text();
        session.connection->continueWithInit();
        EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
        // A late or second answer changes nothing.
        session.connection->setDesktopSize(300, 200, 1.0, 1.0);
        EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
        EXPECT_EQ(session.recorder->desktopSizeRequests.load(), 1);
        EXPECT_EQ(session.recorder->get(session.recorder->authCodes), (std::vector<int32_t>{0}));
        const std::vector<int32_t> states = session.recorder->get(session.recorder->states);
        EXPECT_EQ(states, (std::vector<int32_t>{2, 5, 6, 7, 8, 9, 12}));
        endSession(session);
    }
}

TEST_F(VUNEPeerTest, TheConnectionInformationShowsTheVideoFiguresOfTheLastFrame) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 30))
        << peer.logText();
    session.connection->continueWithInit();
    const auto videoFigures = [&] {
        KSmartPtr<KDictionary> info = session.connection->connectionInfo();
        return KSmartPtr<KDictionary>(
            info ? kQueryClass<KDictionary>(info->objectForKey(KSTR("kRemoteConnectionVLPVideoDisplay0")).get())
                 : nullptr);
    };
    struct Figure {
        const char* key;
        std::string first, second;  // as text; empty: the key is absent
    };
    const Figure figures[] = {
        {"kRemoteConnectionVLPVideoCaptureDelay", "0", "4"},
        {"kRemoteConnectionVLPVideoEncodingDelay", "0", "7"},
        {"kRemoteConnectionVLPVideoQuality", "", "0.75"},
        {"kRemoteConnectionVLPVideoRate", "", "30"},
        {"kRemoteConnectionVLPVideoEncoderName", "", "peer-kvs"},
        {"kRemoteConnectionVLPVideoEncoderFrameDelay", "0", "2"},
        {"kRemoteConnectionVLPVideoInName", "", "peer-screen"},
        {"kRemoteConnectionVLPVideoEncoderDebugInfo", "", ""},
        {"kRemoteConnectionPhysWidth", "68", "68"},
        {"kRemoteConnectionPhysHeight", "44", "44"},
    };
    const auto text = [](KObject* value) -> std::string {
        if (KString* string = kQueryClass<KString>(value))
            return textOf(string);
        if (KNumber* number = kQueryClass<KNumber>(value)) {
            std::ostringstream out;
            out << number->doubleValue();
            return out.str();
        }
        return value ? "?" : "";
    };
    for (int frame = 1; frame <= 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame == 2) {
            const uint64_t before = session.connection->framesShown();
            { std::ofstream(peer.runDirectory() + "/video-next") << "next"; }
            ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() > before; }, 20)) << peer.logText();
            // The figures are taken once the frame has been processed, after it was shown.
            waitUntil(
                [&] {
                    KSmartPtr<KDictionary> display = videoFigures();
                    return display && display->objectForKey(KSTR("kRemoteConnectionVLPVideoEncoderName"));
                },
                10);
        }
        KSmartPtr<KDictionary> display = videoFigures();
        ASSERT_TRUE(display);
        for (const Figure& figure : figures)
            EXPECT_EQ(frame == 1 ? figure.first : figure.second, text(display->objectForKey(KSTR(figure.key)).get()))
                << figure.key;
        for (const char* key : {"kRemoteConnectionVLPVideoBufferDelay", "kRemoteConnectionVLPVideoDecodingDelay"}) {
            KSmartPtr<KNumber> delay = display->numberForKey(KSTR(key));
            ASSERT_TRUE(delay) << key;
            EXPECT_GE(delay->longLongValue(), 0) << key;
            EXPECT_LT(delay->longLongValue(), 20000) << key;
        }
        EXPECT_TRUE(display->stringForKey(KSTR("kRemoteConnectionVLPVideoDecoderName")));
        EXPECT_TRUE(display->numberForKey(KSTR("kRemoteConnectionVLPVideoFPS")));
    }
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
}

// Display information that no frame buffer can show ends the session with its own code, before
// any video is asked for: a screen without a size, and screens past what can be allocated.
TEST_F(VUNEPeerTest, DisplayInformationWithoutASizeOrTooLargeEndsTheSessionWithItsCode) {
    struct Case {
        const char* size;
        int displays;
        KResult expected;
    } cases[] = {
        {"0x44", 1, KResultVLPBadDisplayInfo},
        {"68x0", 1, KResultVLPBadDisplayInfo},
        {"1073741824x1073741824", 1, KResultVLPDisplayTooLarge},
        {"20000x100", 1, KResultVLPDisplayTooLarge},
        {"16384x16385", 2, KResultVLPDisplayTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        VUNEPeer hostile;
        VUNEPeer::Options hostileOptions = options;
        hostileOptions.videoSize = c.size;
        hostileOptions.videoDisplays = c.displays;
        if (!hostile.start(hostileOptions)) {
            SKIP_OR_FAIL_IN_CI() << hostile.failure();
            return;
        }
        KSmartPtr<VLPSettings> entry = passwordEntry(hostile);
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 20))
            << hostile.logText();
        EXPECT_EQ(session.recorder->get(session.recorder->errors), std::vector<int32_t>{c.expected});
        EXPECT_TRUE(hostile.lines("video-start").empty()) << hostile.logText();
        EXPECT_EQ(0u, session.connection->framesShown());
        endSession(session);
    }
}

// A hostile server's bytes end the session with a code that says what came: bytes of another
// kind where the hello belongs, bytes that do not decipher where the encrypted stream begins, a
// packet of negative length, and a picture larger than a frame buffer can be. None of them
// leaves the user with a bare failure, and none is shown.
TEST_F(VUNEPeerTest, AHostileServersBytesEndTheSessionWithACodeOfTheirOwn) {
    struct Case {
        const char* name;
        const char* fault;
        const char* picture;
        KResult expected;
    } cases[] = {
        {"random bytes for the hello", "garbage", "", KResultVLPNotVUNEServer},
        {"random bytes for the cipher", "garbage-encrypted", "", KResultVLPUndecipherable},
        {"a packet of negative length", "negative-length", "", KResultVLPNegativeLength},
        {"a picture of 100000x100000", "", "100000x100000", KResultVLPPictureTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VUNEPeer hostile;
        VUNEPeer::Options hostileOptions = options;
        hostileOptions.fault = c.fault;
        hostileOptions.videoPicture = c.picture;
        if (!hostile.start(hostileOptions)) {
            SKIP_OR_FAIL_IN_CI() << hostile.failure();
            return;
        }
        KSmartPtr<VLPSettings> entry = passwordEntry(hostile);
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 20))
            << hostile.logText();
        EXPECT_EQ(session.recorder->get(session.recorder->errors), std::vector<int32_t>{c.expected});
        EXPECT_EQ(0u, session.connection->framesShown());
        endSession(session);
    }
}

// A desktop of two displays: the entry gets the display list the viewer offers (all displays in
// one view, one window each, then both displays with their modes and sizes) and each display's
// current mode; an active display the desktop lacks becomes "all displays", which shows the main
// display; choosing the other display while the session plays starts its video and tells the
// input channel.
// Every hostile case of a VUNE server in one table, each with three bounds besides what the
// session does: the client's peak memory stays below the case's figure (none of them may
// legitimately allocate more than the 68 x 44 picture's frame buffer and the session's buffers:
// a stated 64 MiB, four times that under a sanitizer, whose allocator keeps freed memory), the
// session ends after the bad bytes, or Cancel ends a silent one, within a bound only a hang
// exceeds, and no thread of the session is left behind. The cases cover the handshake's bytes
// and sizes, a server falling silent at each step of the handshake, display sizes at and past
// the limits, pointer shapes past theirs, KVS rectangles whose tiles lie outside the picture or
// that declare the largest size, and a server that repeats one fault after every first picture
// (the session reconnects each time; Cancel ends it).
TEST_F(VUNEPeerTest, EveryHostileCaseStaysWithinItsMemoryTimeAndThreads) {
    enum Ends {
        kError,         // the session ends with `expected` (0: any error), without a picture
        kBroken,        // a message that does not decode ends the session with `expected`, after its
                        // first picture or before it
        kClipboardOff,  // a clipboard message that does not decode turns the clipboard off; the
                        // session plays on
        kSilent,        // the server falls silent ("silent"); the session waits without an error
        kPlays,         // the session shows its picture, reads past the fault (`line`) and plays on
        kRepeats,       // the fault follows every first picture: the session reconnects again and again
    };
    struct Case {
        const char* name;
        const char* fault;
        const char* videoSize;
        int displays;
        const char* picture;
        Ends ends;
        KResult expected;
        const char* line;
    } cases[] = {
        {"random bytes for the hello", "garbage", "", 1, "", kError, KResultVLPNotVUNEServer, ""},
        {"half a hello", "truncated", "", 1, "", kError, 0, ""},
        {"a frame of 1 GiB", "huge-frame", "", 1, "", kError, KResultVLPFrameTooLarge, ""},
        {"a 512-bit group", "bad-group", "", 1, "", kError, KResultVLPBadDHParameters, ""},
        {"a result without a key", "no-key", "", 1, "", kError, KResultVLPNoSessionKey, ""},
        {"random bytes for the cipher", "garbage-encrypted", "", 1, "", kError, KResultVLPUndecipherable, ""},
        {"a packet of negative length", "negative-length", "", 1, "", kError, KResultVLPNegativeLength, ""},
        {"a picture of 100000x100000", "", "", 1, "100000x100000", kError, KResultVLPPictureTooLarge, ""},
        {"a display without a width", "", "0x44", 1, "", kError, KResultVLPBadDisplayInfo, ""},
        {"a display without a height", "", "68x0", 1, "", kError, KResultVLPBadDisplayInfo, ""},
        {"a display of 2^30 x 2^30", "", "1073741824x1073741824", 1, "", kError, KResultVLPDisplayTooLarge, ""},
        {"a display past the widest", "", "20000x100", 1, "", kError, KResultVLPDisplayTooLarge, ""},
        {"two displays past the tallest", "", "16384x16385", 2, "", kError, KResultVLPDisplayTooLarge, ""},
        {"no hello at all", "stall", "", 1, "", kSilent, 0, ""},
        {"silent after the hello", "silent-after-hello", "", 1, "", kSilent, 0, ""},
        {"silent after the authentication types", "silent-after-auth-types", "", 1, "", kSilent, 0, ""},
        {"silent after the authentication", "silent-after-auth", "", 1, "", kSilent, 0, ""},
        {"silent after the encryption", "silent-after-encryption", "", 1, "", kSilent, 0, ""},
        {"silent after the server information", "silent-after-server-info", "", 1, "", kSilent, 0, ""},
        {"silent after the start", "silent-after-start", "", 1, "", kSilent, 0, ""},
        {"a video channel that never answers", "silent-video", "", 1, "", kSilent, 0, ""},
        {"rectangles outside the picture", "kvs-outside", "", 1, "", kPlays, 0, "video-ack timestamp=1.5"},
        {"a rectangle of the largest size", "kvs-huge-rect", "", 1, "", kPlays, 0, "video-ack timestamp=4.5"},
        {"a pointer shape past 1024", "cursor-too-large", "", 1, "", kBroken, KResultInvalidArguments, "video-fault"},
        {"a pointer shape short of its pixels", "cursor-short", "", 1, "", kBroken, KResultInvalidArguments,
         "video-fault"},
        {"a clipboard offer of 2^40 bytes", "clipboard-huge-field", "", 1, "", kClipboardOff, 0, "clipboard-fault"},
        {"a bad frame after every first picture", "repeat-bad-frame", "", 1, "", kRepeats, 0, ""},
    };
    const double memoryBound = 64.0 * (VELMORA_ASAN || VELMORA_TSAN ? 4 : 1);
    const double hangSeconds = 20;
    // A first session starts the services every session shares, so that they do not count as
    // left behind by the first case.
    {
        startPeer();
        if (HasFatalFailure() || IsSkipped())
            return;
        KSmartPtr<VLPSettings> entry = passwordEntry();
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
        endSession(session);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VUNEPeer hostile;
        VUNEPeer::Options hostileOptions = options;
        hostileOptions.fault = c.fault;
        hostileOptions.videoSize = c.videoSize;
        hostileOptions.videoDisplays = c.displays;
        hostileOptions.videoPicture = c.picture;
        if (!hostile.start(hostileOptions)) {
            SKIP_OR_FAIL_IN_CI() << hostile.failure();
            return;
        }
        const int threadsBefore = processThreadCount();
        resetPeakMemory();
        const double memoryBefore = peakMemoryMiB();
        {
            KSmartPtr<VLPSettings> entry = passwordEntry(hostile);
            Session session;
            // The clipboard's channel is opened only where the session allows it.
            entry->setClipboardAutoSyncEnabled(true);
            // Where the test does not look at the first picture's state, the owner goes on at once.
            session.recorder->continueOnFrame = c.ends == kError || c.ends == kBroken || c.ends == kSilent;
            startSession(session, entry.get(), nullptr,
                         VLRemoteConnectionOptionClipboardAllowed |
                             (c.ends == kRepeats ? VLRemoteConnectionOptionAutoReconnect : 0));
            if (c.ends == kRepeats)
                session.connection->setReconnectPause(0.2);
            const auto errors = [&] { return session.recorder->get(session.recorder->errors); };
            switch (c.ends) {
            case kError:
                ASSERT_TRUE(waitUntil([&] { return !errors().empty(); }, hangSeconds)) << hostile.logText();
                if (c.expected != 0)
                    EXPECT_EQ(errors(), std::vector<int32_t>{c.expected});
                else
                    EXPECT_LT(errors().at(0), 0);
                EXPECT_EQ(0u, session.connection->framesShown());
                break;
            case kBroken:
                ASSERT_TRUE(waitUntil([&] { return !errors().empty(); }, hangSeconds)) << hostile.logText();
                EXPECT_EQ(errors(), std::vector<int32_t>{c.expected});
                EXPECT_TRUE(hostile.waitForLine(c.line, hangSeconds)) << hostile.logText();
                break;
            case kClipboardOff:
                ASSERT_TRUE(waitUntil(
                    [&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, hangSeconds))
                    << hostile.logText();
                session.connection->continueWithInit();
                EXPECT_TRUE(hostile.waitForLine(c.line, hangSeconds)) << hostile.logText();
                EXPECT_TRUE(waitUntil(
                    [&] { return programLog().text().find("clipboard failed, disabling it.\n") != std::string::npos; },
                    hangSeconds));
                EXPECT_TRUE(errors().empty());
                EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
                break;
            case kSilent:
                ASSERT_TRUE(
                    hostile.waitForLine(std::string(c.fault) == "stall" ? "hello version" : "silent", hangSeconds))
                    << hostile.logText();
                EXPECT_TRUE(errors().empty());
                EXPECT_EQ(0u, session.connection->framesShown());
                break;
            case kPlays:
                ASSERT_TRUE(waitUntil(
                    [&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, hangSeconds))
                    << hostile.logText();
                session.connection->continueWithInit();
                EXPECT_TRUE(hostile.waitForLine(c.line, hangSeconds)) << hostile.logText();
                EXPECT_TRUE(errors().empty()) << errors().at(0);
                EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
                break;
            case kRepeats: {
                // The fault follows the first picture at once, so the first picture's state may
                // already have given way to the reconnection's when it is looked at: the states
                // the session reported are what it passed through.
                const auto validated = [&] {
                    const std::vector<int32_t> states = session.recorder->get(session.recorder->states);
                    return std::find(states.begin(), states.end(), VLRemoteConnectionVLP::stateValidating) !=
                           states.end();
                };
                ASSERT_TRUE(waitUntil(validated, hangSeconds)) << hostile.logText();
                // Each reconnection's first picture holds the session too; the owner lets it go
                // on at once.
                session.recorder->continueOnFrame = true;
                session.connection->continueWithInit();
                // Each first picture is shown again, and each is followed by the fault once more.
                EXPECT_TRUE(waitUntil([&] { return session.recorder->reconnectStarts.load() >= 3; }, 3 * hangSeconds))
                    << hostile.logText();
                EXPECT_GE(hostile.lines("video-fault bad-frame").size(), 3u);
                EXPECT_GE(session.connection->framesShown(), 1u);
                break;
            }
            }
            const auto cancelled = std::chrono::steady_clock::now();
            endSession(session);
            EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(5)) << "Cancel hung";
        }
        EXPECT_LT(peakMemoryMiB() - memoryBefore, memoryBound) << "MiB at the peak";
        EXPECT_TRUE(waitUntil([&] { return processThreadCount() <= threadsBefore; }, hangSeconds))
            << processThreadCount() - threadsBefore << " threads left behind";
    }
}

TEST_F(VUNEPeerTest, TwoRemoteDisplaysGiveTheirDisplayModesAndEitherCanBeShown) {
    options.videoSize = "64x40";
    options.videoDisplays = 2;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    entry->setActiveDisplayID(7);
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
    EXPECT_TRUE(peer.waitForLine("video-start display=1 width=64 height=40", 10)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
    session.connection->continueWithInit();

    KSmartPtr<VLPSettings> shown(kQueryClass<VLPSettings>(session.connection->settings()));
    ASSERT_TRUE(shown);
    EXPECT_EQ(0xFFFFFFFFu, shown->activeDisplayID()) << "display 7 is not on the desktop";
    KSmartPtr<KArray> list = shown->displayList();
    ASSERT_TRUE(list);
    ASSERT_EQ(4u, list->count());
    struct Expected {
        int id, width, height, modes;
    };
    const Expected expected[] = {{-1, 128, 40, -1}, {-2, 128, 40, -1}, {1, 64, 40, 2}, {2, 64, 40, 2}};
    for (uint64_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("display list entry " + std::to_string(i));
        KDictionary* display = kQueryClass<KDictionary>(list->objectPointerAtIndex(i));
        ASSERT_TRUE(display);
        KSmartPtr<KNumber> id = display->numberForKey(KSTR("displayId"));
        ASSERT_TRUE(id);
        EXPECT_EQ(expected[i].id, id->intValue());
        EXPECT_EQ(expected[i].width, display->intForKey(KSTR("width")));
        EXPECT_EQ(expected[i].height, display->intForKey(KSTR("height")));
        KSmartPtr<KArray> modes(kQueryClass<KArray>(display->objectForKey(KSTR("modes"))));
        EXPECT_EQ(expected[i].modes, modes ? int(modes->count()) : -1);
    }
    ASSERT_TRUE(shown->displayModeID(0) && shown->displayModeID(1));
    EXPECT_EQ(1u, shown->displayModeID(0)->unsignedIntValue());
    EXPECT_EQ(2u, shown->displayModeID(1)->unsignedIntValue());

    ASSERT_TRUE(waitUntil([&] { return session.connection->isInputReady(); }, 20)) << peer.logText();
    // All displays shown: display 2 has a channel of its own; the choice of display 2 alone
    // closes it and starts the main channel's video for display 2.
    ASSERT_TRUE(peer.waitForLine("video-start display=2 width=64 height=40", 10)) << peer.logText();
    const uint64_t framesBefore = session.connection->framesShown();
    shown->setActiveDisplayID(2);
    session.connection->applyLiveSettings(shown.get());
    EXPECT_TRUE(waitUntil([&] { return peer.lines("video-start display=2 ").size() == 2; }, 10)) << peer.logText();
    EXPECT_TRUE(waitUntil([&] { return session.connection->furtherDisplayIDs().empty(); }, 10));
    EXPECT_TRUE(peer.waitForLine("input-display id=2", 10)) << peer.logText();
    EXPECT_TRUE(waitUntil([&] { return session.connection->framesShown() > framesBefore; }, 20));
    KSmartPtr<VLPSettings> after(kQueryClass<VLPSettings>(session.connection->settings()));
    ASSERT_TRUE(after);
    EXPECT_EQ(2u, after->activeDisplayID());
    // The same settings again change nothing: no further start.
    session.connection->applyLiveSettings(after.get());
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
    const std::string log = peer.logText();
    size_t starts = 0;
    for (size_t at = log.find("video-start "); at != std::string::npos; at = log.find("video-start ", at + 1))
        ++starts;
    EXPECT_EQ(3u, starts) << log;
}

// A display's mode chosen while the session plays is asked of the server on the main video
// channel, for that display, once.
TEST_F(VUNEPeerTest, ADisplayModeChosenDuringTheSessionIsAskedOfTheServer) {
    options.videoSize = "64x40";
    options.videoDisplays = 2;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    entry->setActiveDisplayID(1);
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
    session.connection->continueWithInit();
    KSmartPtr<VLPSettings> shown(kQueryClass<VLPSettings>(session.connection->settings()));
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->displayModeID(1));
    EXPECT_EQ(2u, shown->displayModeID(1)->unsignedIntValue());
    shown->setDisplayModeID(1, 1);
    session.connection->applyLiveSettings(shown.get());
    std::string line;
    ASSERT_TRUE(peer.waitForLine("video-display-mode ", 10, &line)) << peer.logText();
    const std::vector<std::string> starts = peer.lines("video-start display=1 ");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(line, "video-display-mode display=2 mode=1" + starts[0].substr(starts[0].find(" channel=")));
    KSmartPtr<VLPSettings> after(kQueryClass<VLPSettings>(session.connection->settings()));
    ASSERT_TRUE(after && after->displayModeID(1));
    EXPECT_EQ(1u, after->displayModeID(1)->unsignedIntValue());
    // The same choice again asks nothing, and the video did not start again.
    session.connection->applyLiveSettings(after.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->isInputReady(); }, 20));
    endSession(session);
    EXPECT_EQ(peer.lines("video-display-mode ").size(), 1u) << peer.logText();
    EXPECT_EQ(peer.lines("video-start ").size(), 1u) << peer.logText();
}

// The peer's log lines with the prefix, after the first `skip` lines of the log.
std::vector<std::string> linesAfter(const VUNEPeer& peer, size_t skip, const std::string& prefix) {
    const std::vector<std::string> all = peer.lines();
    std::vector<std::string> found;
    for (size_t i = skip; i < all.size(); ++i)
        if (all[i].compare(0, prefix.size(), prefix) == 0)
            found.push_back(all[i]);
    return found;
}

// The peer's channel of each video-start line of a display.
std::vector<int> startChannels(const VUNEPeer& peer, size_t skip, int display) {
    std::vector<int> channels;
    for (const std::string& line : linesAfter(peer, skip, "video-start display=" + std::to_string(display) + " ")) {
        const size_t at = line.find(" channel=");
        channels.push_back(at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 9));
    }
    return channels;
}

// Shown all at once, in one view or in one window each, every display but the main one gets a
// video channel of its own (the client information says it serves an additional display), its
// display's video starts there, and its frames are decoded into its own frame buffer.
// The connection keeps one remote display record for the main display, made once, and one for
// each further display it opens: each with its id, its frame buffer, its own video module and
// its progress to the first frame.
TEST_F(VUNEPeerTest, EachRemoteDisplayHasItsOwnRecord) {
    options.videoSize = "64x40";
    options.videoDisplays = 2;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    entry->setActiveDisplayID(0xFFFFFFFFu);
    Session session;
    startSession(session, entry.get());
    KSmartPtr<VLRemoteDisplay> main = session.connection->mainDisplay();
    ASSERT_TRUE(main);
    EXPECT_STREQ(main->className(), "VLRemoteDisplay");
    EXPECT_TRUE(main->isMain);
    EXPECT_EQ(main->frameBuffer.get(), session.connection->mainFrameBuffer().get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
    session.connection->continueWithInit();
    ASSERT_TRUE(waitUntil([&] { return session.connection->furtherFramesShown() >= 1; }, 20)) << peer.logText();
    std::vector<KSmartPtr<VLRemoteDisplay>> further = session.connection->furtherRemoteDisplays();
    ASSERT_EQ(further.size(), 1u);
    {
        KLocker<KRecursiveMutex> lock(session.connection->mutex());
        EXPECT_EQ(session.connection->mainDisplay().get(), main.get());
        EXPECT_EQ(main->displayID, 1);
        EXPECT_TRUE(main->videoModule);
        EXPECT_TRUE(main->infoReceived);
        EXPECT_TRUE(main->videoStarted);
        EXPECT_TRUE(main->firstFrameShown);
        const VLRemoteDisplay& other = *further[0];
        EXPECT_FALSE(other.isMain);
        EXPECT_EQ(other.displayID, 2);
        EXPECT_TRUE(other.videoModule);
        EXPECT_NE(other.videoModule.get(), main->videoModule.get());
        EXPECT_EQ(other.frameBuffer.get(), session.connection->furtherDisplayFrameBuffer(2).get());
        EXPECT_TRUE(other.infoReceived);
        EXPECT_TRUE(other.videoStarted);
        EXPECT_TRUE(other.firstFrameShown);
    }
    endSession(session);
}

TEST_F(VUNEPeerTest, AllDisplaysShownOpenAVideoChannelForEachFurtherDisplay) {
    options.videoSize = "64x40";
    options.videoDisplays = 2;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    for (const uint32_t active : {0xFFFFFFFFu, 0xFFFFFFFEu}) {
        SCOPED_TRACE("active display " + std::to_string(int32_t(active)));
        const size_t skip = peer.lines().size();
        KSmartPtr<VLPSettings> entry = passwordEntry();
        entry->setActiveDisplayID(active);
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
        ASSERT_TRUE(
            waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
        session.connection->continueWithInit();
        ASSERT_TRUE(
            waitUntil([&] { return !linesAfter(peer, skip, "video-start display=2 width=64 height=40").empty(); }, 20))
            << peer.logText();
        ASSERT_TRUE(waitUntil([&] { return session.connection->furtherFramesShown() >= 1; }, 20)) << peer.logText();
        EXPECT_EQ(session.connection->furtherDisplayIDs(), std::vector<uint32_t>{2});
        const std::vector<int> main = startChannels(peer, skip, 1), further = startChannels(peer, skip, 2);
        ASSERT_EQ(main.size(), 1u) << peer.logText();
        ASSERT_EQ(further.size(), 1u) << peer.logText();
        EXPECT_NE(main[0], further[0]);
        // Only the further display's channel says it serves an additional display.
        const std::vector<std::string> infos = linesAfter(peer, skip, "video-client-info ");
        ASSERT_EQ(infos.size(), 2u) << peer.logText();
        for (const std::string& info : infos) {
            const bool additional = info.find(" channel=" + std::to_string(further[0])) != std::string::npos;
            EXPECT_EQ(additional, info.find(" options=4 ") != std::string::npos) << info;
        }
        // The peer paints the same picture on each channel: both frame buffers show it.
        KSmartPtr<RFBFramebuffer> mainBuffer = session.connection->mainFrameBuffer();
        KSmartPtr<RFBFramebuffer> furtherBuffer = session.connection->furtherDisplayFrameBuffer(2);
        ASSERT_TRUE(furtherBuffer);
        EXPECT_FALSE(session.connection->furtherDisplayFrameBuffer(1));
        {
            std::unique_lock<KRecursiveMutex> mainLock(mainBuffer->mutex());
            std::unique_lock<KRecursiveMutex> furtherLock(furtherBuffer->mutex());
            ASSERT_EQ(64, furtherBuffer->size().width);
            ASSERT_EQ(40, furtherBuffer->size().height);
            int differ = 0, lit = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 64; ++x) {
                    const uint8_t* a = mainBuffer->bitmap()->rowPointer(y) + 4 * x;
                    const uint8_t* b = furtherBuffer->bitmap()->rowPointer(y) + 4 * x;
                    differ += std::memcmp(a, b, 3) != 0;
                    lit += (b[0] | b[1] | b[2]) != 0;
                }
            EXPECT_EQ(differ, 0);
            EXPECT_GT(lit, 64 * 40 / 4);
        }
        // The statistics hold the further display's video beside the main one's, and no third.
        KSmartPtr<KDictionary> statistics = session.connection->connectionInfo();
        ASSERT_TRUE(statistics);
        for (const char* key : {"kRemoteConnectionVLPVideoDisplay0", "kRemoteConnectionVLPVideoDisplay1"}) {
            KDictionary* display =
                kQueryClass<KDictionary>(statistics->objectForKey(KString::stringWithUTF8String(key)).get());
            ASSERT_TRUE(display) << key;
            EXPECT_EQ(64, display->numberForKey(KSTR("kRemoteConnectionPhysWidth"))->longLongValue()) << key;
            EXPECT_EQ(40, display->numberForKey(KSTR("kRemoteConnectionPhysHeight"))->longLongValue()) << key;
            EXPECT_TRUE(display->numberForKey(KSTR("kRemoteConnectionVLPVideoFPS"))) << key;
        }
        EXPECT_FALSE(statistics->objectForKey(KSTR("kRemoteConnectionVLPVideoDisplay2")));
        // The pointer reaches the further display to the right of the main one, and stops at
        // the whole desktop's edge.
        ASSERT_TRUE(waitUntil([&] { return session.connection->isInputReady(); }, 20)) << peer.logText();
        EXPECT_EQ(KResultOK, session.connection->sendPointerEvent(0, 100, 10, false));
        EXPECT_TRUE(waitUntil([&] { return !linesAfter(peer, skip, "input-mouse x=100 y=10 ").empty(); }, 10))
            << peer.logText();
        EXPECT_EQ(KResultOK, session.connection->sendPointerEvent(0, 400, 90, false));
        EXPECT_TRUE(waitUntil([&] { return !linesAfter(peer, skip, "input-mouse x=127 y=39 ").empty(); }, 10))
            << peer.logText();
        EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
        endSession(session);
        EXPECT_TRUE(session.connection->furtherDisplayIDs().empty());
    }
}

// The size each display's video is asked for at a scale: shrunk when the view shows the
// display's pixels smaller than 1.2 times its logical width allows, the main display's width
// even, a further display's both sides cut.
TEST(VUNEScalingTest, AScaleThatShrinksTheViewAsksForSmallerVideo) {
    struct Case {
        int64_t width, height, logicalWidth;
        double scale;
        bool main;
        int32_t wantWidth, wantHeight;
    } cases[] = {
        {3840, 2160, 1920, 0.5, true, 1152, 648},    // factor 0.3
        {3840, 2160, 1920, 0.5, false, 1152, 648},   // the same, cut
        {64, 40, 64, 0.5, true, 38, 23},             // 38.4 -> 39, even 38; 40 * 38 / 64
        {64, 40, 64, 0.5, false, 38, 24},            // 38.4, 24.0
        {64, 40, 64, 1.0, true, 64, 40},             // factor 1.2: as it is
        {2880, 1800, 1440, 1.0, false, 1728, 1080},  // factor 0.6
        {2880, 1800, 1440, 1.0, true, 1728, 1080},
        {1000, 600, 1000, 0.8, true, 960, 576},  // the float factor 0.96 gives 959, then 960
        {1000, 600, 1000, 0.8, false, 959, 575},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.scale) +
                     (c.main ? " main" : " further"));
        const KIntSize size =
            VLRemoteConnectionVLP::scaledVideoSize(c.width, c.height, c.logicalWidth, c.scale, c.main);
        EXPECT_EQ(c.wantWidth, size.width);
        EXPECT_EQ(c.wantHeight, size.height);
    }
}

// With scaling on, a display's scale asked for while the session plays starts the video again
// at the smaller size, the further display's on its own channel; a step down of less than 0.2 is
// ignored, and with scaling off a scale changes no video.
TEST_F(VUNEPeerTest, AServerScaleStreamsEachDisplayAtItsScaledSize) {
    options.videoSize = "64x40";
    options.videoDisplays = 2;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    for (const bool scaling : {true, false}) {
        SCOPED_TRACE(scaling ? "scaling on" : "scaling off");
        const size_t skip = peer.lines().size();
        KSmartPtr<VLPSettings> entry = passwordEntry();
        entry->setActiveDisplayID(0xFFFFFFFFu);
        entry->setBoolForKey(scaling, KSTR("vlp.enableScaling"));
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
        ASSERT_TRUE(
            waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
        session.connection->continueWithInit();
        ASSERT_TRUE(waitUntil([&] { return session.connection->furtherFramesShown() >= 1; }, 20)) << peer.logText();
        ASSERT_EQ(linesAfter(peer, skip, "video-start display=2 width=64 height=40").size(), 1u) << peer.logText();
        ASSERT_EQ(linesAfter(peer, skip, "video-start display=1 width=64 height=40").size(), 1u) << peer.logText();

        EXPECT_EQ(KResultOK, session.connection->setServerScale(2, 0.5));
        if (scaling) {
            EXPECT_TRUE(waitUntil(
                [&] { return !linesAfter(peer, skip, "video-start display=2 width=38 height=24").empty(); }, 20))
                << peer.logText();
            ASSERT_TRUE(waitUntil([&] { return linesAfter(peer, skip, "video-start display=1 ").size() == 2; }, 20))
                << peer.logText();
            EXPECT_EQ(linesAfter(peer, skip, "video-start display=1 width=64 height=40").size(), 2u)
                << "the main display's scale did not change";
            // The main display's own scale: an even width.
            EXPECT_EQ(KResultOK, session.connection->setServerScale(1, 0.5));
            EXPECT_TRUE(waitUntil(
                [&] { return !linesAfter(peer, skip, "video-start display=1 width=38 height=23").empty(); }, 20))
                << peer.logText();
        }
        // Each change started both displays' video again.
        const size_t starts = scaling ? 6 : 2;
        EXPECT_TRUE(waitUntil([&] { return linesAfter(peer, skip, "video-start ").size() == starts; }, 20))
            << peer.logText();
        // 0.5 to 0.35 is a small step down; the same scale again changes nothing.
        EXPECT_EQ(KResultOK, session.connection->setServerScale(1, 0.35));
        EXPECT_EQ(KResultOK, session.connection->setServerScale(2, 0.5));
        // A step that would start the video, as a marker that the ones before it started none.
        EXPECT_EQ(KResultOK, session.connection->setServerScale(2, 0.25));
        if (scaling) {
            EXPECT_TRUE(waitUntil(
                [&] { return !linesAfter(peer, skip, "video-start display=2 width=19 height=12").empty(); }, 20))
                << peer.logText();
        }
        EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
        // The video starts go out before setServerScale returns: once the peer has seen the
        // connection end, it has logged them all.
        endSession(session);
        EXPECT_TRUE(waitUntil(
            [&] { return !linesAfter(peer, skip, "eof").empty() || !linesAfter(peer, skip, "error what=").empty(); },
            20))
            << peer.logText();
        EXPECT_EQ(linesAfter(peer, skip, "video-start ").size(), starts + (scaling ? 2 : 0)) << peer.logText();
    }
}

// A server that makes its desktop at the viewer's size is asked for every display's video as it
// is, whatever scale the view shows a display at: a further display as the main one.
TEST_F(VUNEPeerTest, AServerThatTakesTheViewersSizeStreamsEveryDisplayUnscaled) {
    options.videoSize = "64x40";
    options.videoDisplays = 2;
    options.videoCustom = "64x40";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    entry->setActiveDisplayID(0xFFFFFFFFu);
    entry->setBoolForKey(true, KSTR("vlp.enableScaling"));
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
    session.connection->continueWithInit();
    ASSERT_TRUE(waitUntil([&] { return session.connection->furtherFramesShown() >= 1; }, 20)) << peer.logText();
    EXPECT_EQ(KResultOK, session.connection->setServerScale(2, 0.5));
    EXPECT_EQ(KResultOK, session.connection->setServerScale(1, 0.5));
    // Each scale started both displays' video again, each at its display's own size.
    EXPECT_TRUE(waitUntil([&] { return linesAfter(peer, 0, "video-start ").size() == 6; }, 20)) << peer.logText();
    EXPECT_EQ(linesAfter(peer, 0, "video-start display=2 width=64 height=40").size(), 3u) << peer.logText();
    EXPECT_EQ(linesAfter(peer, 0, "video-start display=1 width=64 height=40").size(), 3u) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
}

// A server that streams the size it is asked for, on a desktop of two pixels to the point with
// scaling on: the picture arrives at the smaller size, pixel for pixel in the frame buffer, and
// the frame buffer's scale is the stream's width over the desktop's width in points (at most 1).
TEST_F(VUNEPeerTest, AScaledDownStreamGivesTheFrameBufferItsScale) {
    options.videoSize = "64x40";
    options.videoHiDPI = true;
    options.videoHonourSize = true;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    entry->setBoolForKey(true, KSTR("vlp.enableScaling"));
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 30))
        << peer.logText();
    session.connection->continueWithInit();
    KSmartPtr<RFBFramebuffer> fb = session.connection->mainFrameBuffer();
    // The exact (non-DCT) pixels of the peer's last picture that the frame buffer lacks; -1 while
    // the sizes differ.
    auto wrongPixels = [&](int width, int height) {
        const std::vector<uint8_t> expected = readBytes(peer.runDirectory() + "/video-expected.rgb");
        const std::vector<uint8_t> list = readBytes(peer.runDirectory() + "/video-dct.txt");
        if (expected.size() != size_t(width * height * 3))
            return -1;
        const int columns = (width + 7) / 8;
        std::vector<bool> dct(size_t(columns * ((height + 7) / 8)), false);
        const std::string text(list.begin(), list.end());
        size_t at = 0;
        int column, row, used;
        while (std::sscanf(text.c_str() + at, "%d %d%n", &column, &row, &used) == 2) {
            dct[size_t(row * columns + column)] = true;
            at += size_t(used);
        }
        std::unique_lock<KRecursiveMutex> lock(fb->mutex());
        if (fb->size().width != width || fb->size().height != height)
            return -1;
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!dct[size_t((y / 8) * columns + x / 8)] &&
                    std::memcmp(fb->bitmap()->rowPointer(y) + 4 * x, expected.data() + 3 * (y * width + x), 3) != 0)
                    ++wrong;
        return wrong;
    };
    // 1.2 pixels to the point: 38 x 23 for a desktop 32 points wide, wider than the desktop.
    EXPECT_TRUE(peer.waitForLine("video-start display=1 width=38 height=23", 10)) << peer.logText();
    EXPECT_TRUE(waitUntil([&] { return wrongPixels(38, 23) == 0; }, 20)) << wrongPixels(38, 23);
    EXPECT_DOUBLE_EQ(1.0, fb->scale());
    // The server's scale of one half: 20 x 12, shown on a desktop 32 points wide.
    const size_t skip = peer.lines().size();
    EXPECT_EQ(KResultOK, session.connection->setServerScale(1, 0.5));
    EXPECT_TRUE(
        waitUntil([&] { return !linesAfter(peer, skip, "video-start display=1 width=20 height=12").empty(); }, 20))
        << peer.logText();
    EXPECT_TRUE(waitUntil([&] { return wrongPixels(20, 12) == 0; }, 20)) << wrongPixels(20, 12);
    EXPECT_TRUE(waitUntil([&] { return fb->scale() == 20.0 / 32.0; }, 20)) << fb->scale();
    // The statistics tell the size of the picture as shown, the layer's, not the frame buffer's.
    const auto shownSize = [&] {
        KSmartPtr<KDictionary> info = session.connection->connectionInfo();
        KDictionary* display =
            info ? kQueryClass<KDictionary>(info->objectForKey(KSTR("kRemoteConnectionVLPVideoDisplay0")).get())
                 : nullptr;
        KNumber* width = display ? display->numberForKey(KSTR("kRemoteConnectionPhysWidth")).get() : nullptr;
        KNumber* height = display ? display->numberForKey(KSTR("kRemoteConnectionPhysHeight")).get() : nullptr;
        return width && height ? std::to_string(width->longLongValue()) + "x" + std::to_string(height->longLongValue())
                               : std::string("none");
    };
    EXPECT_TRUE(waitUntil([&] { return shownSize() == "32x20"; }, 20)) << shownSize();
    // Back at the full scale the stream is wider than the desktop again.
    EXPECT_EQ(KResultOK, session.connection->setServerScale(1, 1.0));
    EXPECT_TRUE(waitUntil([&] { return wrongPixels(38, 23) == 0 && fb->scale() == 1.0; }, 20)) << fb->scale();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
}

// The settings a user changes while the session plays, one after the other on a desktop of two
// pixels to the point: each does at the server what it stands for (the keyboard mode decides
// whether keys go as keysyms or as text, quality and scaling start the video again in the new
// quality and size, clipboard sync is told to the clipboard channel, sound opens and closes its
// channel), the cursor flags are only kept, and each but sound tells the settings' observers.
TEST_F(VUNEPeerTest, EachLiveSettingDoesWhatItStandsForAtTheServer) {
    options.videoSize = "64x40";
    options.videoHiDPI = true;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    entry->setBoolForKey(true, KSTR("vlp.enableScaling"));
    Session session;
    startSession(session, entry.get(), nullptr, VLRemoteConnectionOptionClipboardAllowed);
    VLRemoteConnectionVLP* c = session.connection.get();
    ASSERT_TRUE(waitUntil([&] { return c->framesShown() >= 1; }, 30)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return c->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
    c->continueWithInit();
    ASSERT_TRUE(waitUntil([&] { return c->isInputReady() && c->clipboardModule(); }, 20)) << peer.logText();
    // 64 pixels over 32 points: scaled to 1.2 pixels to the point, 38 (even) of 64 in width.
    const std::vector<std::string> starts = peer.lines("video-start ");
    ASSERT_EQ(starts.size(), 1u) << peer.logText();
    EXPECT_EQ(starts[0].rfind("video-start display=1 width=38 height=23 ", 0), 0u) << starts[0];
    ASSERT_TRUE(peer.waitForLine("clipboard-client-caps autoSync=1", 10)) << peer.logText();
    // The display the session types into went out as the input channel started; the server logs
    // it when it reads it, which on a busy machine can be after the first row has begun.
    ASSERT_TRUE(peer.waitForLine("input-display id=1", 10)) << peer.logText();
    // The server's capabilities arrive after the client's: sync on, nothing is sent by hand.
    ASSERT_TRUE(waitUntil(
        [&] {
            KSmartPtr<RFBServerSettings> now = c->settings();
            return now->isClipboardAutoSyncAvailable() && !now->boolForKey(KSTR("clipboard.canUserSend"));
        },
        10));

    auto typeKey = [&](uint16_t keysym, const char* text) {
        KSmartPtr<KString> typed = KString::stringWithUTF8String(text);
        EXPECT_EQ(c->sendXKeysym(keysym, typed.get(), true, 0), KResultOK);
        EXPECT_EQ(c->sendXKeysym(keysym, typed.get(), false, 0), KResultOK);
    };
    // The server answers the client's new clipboard capabilities with its own, which tell the
    // settings' observers once more; a later row waits for that.
    int toldBefore = 0;
    std::function<void()> answeredCaps = [&] {
        EXPECT_TRUE(waitUntil([&] { return session.recorder->settingsChanges.load() >= toldBefore + 2; }, 10));
    };
    auto setFlag = [](const char* key, bool on) {
        return [key, on](VLPSettings* s) { s->setBoolForKey(on, KString::stringWithUTF8String(key)); };
    };
    auto flag = [](const char* key, bool on) {
        return [key, on](RFBServerSettings* s) { EXPECT_EQ(s->boolForKey(KString::stringWithUTF8String(key)), on); };
    };
    struct Row {
        const char* what;
        std::function<void(VLPSettings*)> change;
        std::function<void()> then;      // input or clipboard use after the change
        std::vector<std::string> lines;  // the peer's new lines, in order, each a prefix
        bool restarts;                   // the video starts again
        bool told;                       // the settings' observers are told
        std::function<void(RFBServerSettings*)> check;
    };
    const std::vector<Row> rows = {
        {"keysym keyboard mode",
         [](VLPSettings* s) { setText(s, "vlp.keyboardMode", "vlp.keyboardModeKeysyms"); },
         [&] {
             typeKey(0x61, "a");
             EXPECT_EQ(c->sendString(KSTR("Hi"), 0, 0), KResultOK);
         },
         {"input-key keysym=0x61 down=1", "input-key keysym=0x61 down=0", "input-key keysym=0xffe1 down=1",
          "input-key keysym=0x48 down=1", "input-key keysym=0x48 down=0", "input-key keysym=0xffe1 down=0",
          "input-key keysym=0x69 down=1", "input-key keysym=0x69 down=0"},
         false,
         true,
         nullptr},
        {"unicode keyboard mode",
         [](VLPSettings* s) { setText(s, "vlp.keyboardMode", "vlp.keyboardModeUnicode"); },
         [&] {
             typeKey(0x62, "b");
             EXPECT_EQ(c->sendString(KSTR("Hi"), 0, 0), KResultOK);
         },
         {"input-text text=62", "input-text text=4869"},
         false,
         true,
         nullptr},
        {"sharp quality",
         [](VLPSettings* s) { setText(s, "vlp.qualityLevel", "apple.qualityLevel.sharp"); },
         nullptr,
         {"video-start display=1 width=38 height=23", "video-quality level=2"},
         true,
         true,
         nullptr},
        {"scaling off",
         setFlag("vlp.enableScaling", false),
         nullptr,
         {"video-start display=1 width=64 height=40", "video-quality level=2"},
         true,
         true,
         flag("vlp.enableScaling", false)},
        {"scaling on",
         setFlag("vlp.enableScaling", true),
         nullptr,
         {"video-start display=1 width=38 height=23", "video-quality level=2"},
         true,
         true,
         flag("vlp.enableScaling", true)},
        {"local cursor hidden",
         [](VLPSettings* s) { s->setHideLocalCursor(true); },
         nullptr,
         {},
         false,
         true,
         [](RFBServerSettings* s) { EXPECT_TRUE(s->hideLocalCursor()); }},
        {"cursor always shown",
         [](VLPSettings* s) { s->setAlwaysShowCursor(true); },
         nullptr,
         {},
         false,
         true,
         [](RFBServerSettings* s) { EXPECT_TRUE(s->alwaysShowCursor()); }},
        {"clipboard sync off",
         [](VLPSettings* s) { s->setClipboardAutoSyncEnabled(false); },
         // Promises go out only while the clipboard syncs by itself: the call still succeeds.
         [&] {
             EXPECT_EQ(c->sendClipboardPromises(c->newClipboard().get()), KResultOK);
             answeredCaps();
         },
         {"clipboard-client-caps autoSync=0"},
         false,
         true,
         [](RFBServerSettings* s) {
             EXPECT_FALSE(s->isClipboardAutoSyncEnabled());
             EXPECT_TRUE(s->boolForKey(KSTR("clipboard.canUserSend")));
             EXPECT_TRUE(s->boolForKey(KSTR("clipboard.canUserRequest")));
         }},
        {"clipboard sync on",
         [](VLPSettings* s) { s->setClipboardAutoSyncEnabled(true); },
         answeredCaps,
         {"clipboard-client-caps autoSync=1"},
         false,
         true,
         [](RFBServerSettings* s) {
             EXPECT_TRUE(s->isClipboardAutoSyncEnabled());
             EXPECT_FALSE(s->boolForKey(KSTR("clipboard.canUserSend")));
             EXPECT_FALSE(s->boolForKey(KSTR("clipboard.canUserRequest")));
         }},
        {"sound on",
         setFlag("vlp.enableSound", true),
         nullptr,
         {"channel-open ", "sound-hello"},
         false,
         false,
         flag("vlp.enableSound", true)},
        {"sound off",
         setFlag("vlp.enableSound", false),
         nullptr,
         {"channel-close "},
         false,
         false,
         flag("vlp.enableSound", false)},
        {"the same settings again", [](VLPSettings*) {}, nullptr, {}, false, false, nullptr},
    };
    // The peer's lines that settings can cause, after the first `skip` lines of its log.
    auto watchedLines = [&](size_t skip) {
        std::vector<std::string> seen;
        for (const std::string& line : linesAfter(peer, skip, ""))
            for (const char* prefix : {"input-", "video-start ", "video-quality ", "clipboard-client-caps ",
                                       "channel-open ", "channel-close ", "sound-hello"})
                if (line.compare(0, std::strlen(prefix), prefix) == 0)
                    seen.push_back(line);
        return seen;
    };
    std::string soundChannel;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t skip = peer.lines().size();
        const int told = toldBefore = session.recorder->settingsChanges.load();
        KSmartPtr<VLPSettings> changed(kQueryClass<VLPSettings>(c->settings()));
        ASSERT_TRUE(changed);
        row.change(changed.get());
        c->applyLiveSettings(changed.get());
        if (row.then)
            row.then();
        // Anything more than the row expects shows here or in the next row's lines, and in the
        // totals once the session has ended.
        waitUntil([&] { return watchedLines(skip).size() >= row.lines.size(); }, 10);
        const std::vector<std::string> seen = watchedLines(skip);
        ASSERT_EQ(seen.size(), row.lines.size()) << peer.logText();
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i].compare(0, row.lines[i].size(), row.lines[i]), 0) << seen[i];
        if (std::string(row.what) == "sound on") {
            EXPECT_NE(seen[0].find(" name=SOUND"), std::string::npos) << seen[0];
            soundChannel = seen[0].substr(0, seen[0].find(" name="));
        }
        if (std::string(row.what) == "sound off") {
            EXPECT_EQ("channel-open" + seen[0].substr(std::strlen("channel-close")), soundChannel);
        }
        EXPECT_EQ(linesAfter(peer, skip, "video-start ").size(), row.restarts ? 1u : 0u);
        EXPECT_EQ(session.recorder->settingsChanges.load() > told, row.told);
        if (row.check)
            row.check(c->settings().get());
    }
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
    EXPECT_EQ(peer.lines("video-start ").size(), 4u) << peer.logText();
    EXPECT_EQ(peer.lines("clipboard-client-caps ").size(), 3u) << peer.logText();
    EXPECT_EQ(peer.lines("sound-hello").size(), 1u) << peer.logText();
    EXPECT_EQ(peer.lines("input-text ").size(), 2u) << peer.logText();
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
    // The information card names the packets' cipher as it is.
    KSmartPtr<KDictionary> info = session.connection->connectionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ("Direct UDP", textOf(info->stringForKey(KSTR("kRemoteConnectionTransport")).get()));
    EXPECT_EQ("AES-128-CBC per packet, fixed IV, no MAC",
              textOf(info->stringForKey(KSTR("kRemoteConnectionEncryption")).get()));
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
    expectNoSecretLogged();
}

// A server that takes no input from this session says so by feature 0 in its information or by
// the permission in its input capabilities; either way the input counts as limited and the
// viewer learns that it cannot inject input. Before the session nothing is limited.
TEST_F(VUNEPeerTest, FeatureZeroOrARefusedInputPermissionLimitsTheInput) {
    KSmartPtr<VLRemoteConnectionVLP> unstarted = kNew<VLRemoteConnectionVLP>();
    EXPECT_FALSE(unstarted->isInputLimited());
    EXPECT_TRUE(unstarted->canInjectInput());
    EXPECT_TRUE(unstarted->inputServerCapsFlag());
    struct Row {
        const char* what;
        const char* features;
        bool denied;
        bool limited;
    };
    const Row rows[] = {
        {"input allowed", "", false, false},
        {"feature 0 among the server's features", "0,1", false, true},
        {"the input capabilities refuse input", "", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        VUNEPeer server;
        VUNEPeer::Options rowOptions = options;
        rowOptions.serverFeatures = row.features;
        rowOptions.inputDenied = row.denied;
        programLog();
        if (!server.start(rowOptions)) {
            SKIP_OR_FAIL_IN_CI() << server.failure();
            return;
        }
        Session session;
        startSession(session, passwordEntry(server).get());
        ASSERT_TRUE(
            waitUntil([&] { return session.connection->framesShown() >= 1 && session.connection->isInputReady(); }, 30))
            << server.logText();
        EXPECT_EQ(session.connection->isInputLimited(), row.limited);
        EXPECT_EQ(session.connection->canInjectInput(), !row.limited);
        EXPECT_EQ(session.connection->inputServerCapsFlag(), !row.denied);
        endSession(session);
    }
}

// A server that refuses the input channel leaves a session that plays without input: the failed
// module is let go, so nothing is sent on the refused channel, the keys typed are dropped without
// an error, and the input does not count as limited.
TEST_F(VUNEPeerTest, ARefusedInputChannelIsLetGoAndTheSessionPlaysWithoutInput) {
    options.fault = "refuse-input";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    Session session;
    startSession(session, passwordEntry().get());
    ASSERT_TRUE(
        waitUntil([&] { return session.connection->framesShown() >= 1 && session.connection->isInputReady(); }, 30))
        << peer.logText();
    EXPECT_FALSE(session.connection->inputClient());
    EXPECT_FALSE(session.connection->isInputLimited());
    EXPECT_EQ(KResultOK, session.connection->sendKeyEvent(0x61, true, 0, 0));
    EXPECT_EQ(KResultOK, session.connection->sendKeyEvent(0x61, false, 0, 0));
    const std::string log = programLog().text();
    // The line as it stands, one of its own.
    EXPECT_NE(("\n" + log).find("\ninput failed, continuing\n"), std::string::npos) << log;
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
}

// The viewer asks whether the server takes fine wheel deltas; until the session's first frame is
// validated the answer is no, even with the input channel's capabilities already in.
TEST_F(VUNEPeerTest, FineWheelDeltasAreTakenOnlyOnceTheFirstFrameIsValidated) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    Session session;
    session.recorder->continueOnAuth = false;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil(
        [&] {
            KSmartPtr<VLPInputClient> input = session.connection->inputClient();
            return session.connection->state() == VLRemoteConnectionVLP::stateWaitAuth && input &&
                   input->supportsMessage14();
        },
        30))
        << peer.logText();
    EXPECT_FALSE(session.connection->takesFineWheelDeltas());
    session.connection->continueWithInit();
    ASSERT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 30))
        << peer.logText();
    EXPECT_TRUE(session.connection->takesFineWheelDeltas());
    endSession(session);
}

// What the viewer types and points arrives at the server as input messages, once the server has
// sent its input capabilities; before that nothing is sent.
TEST_F(VUNEPeerTest, KeysTextPointerAndWheelArriveAtTheServerAsInputMessages) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    Session session;
    // Before a session shows its first frame, input goes nowhere; pen input says so.
    EXPECT_EQ(kNew<VLRemoteConnectionVLP>()->sendKeyEvent(0x61, true, 0, 0), KResultOK);
    EXPECT_EQ(kNew<VLRemoteConnectionVLP>()->sendTabletPoint(VLPTabletPoint()), -1);
    EXPECT_EQ(kNew<VLRemoteConnectionVLP>()->sendTabletProximity(VLPTabletProximity()), -1);
    EXPECT_FALSE(kNew<VLRemoteConnectionVLP>()->supportsTabletPoint());
    startSession(session, entry.get());
    ASSERT_TRUE(
        waitUntil([&] { return session.connection->framesShown() >= 1 && session.connection->isInputReady(); }, 30))
        << peer.logText();
    EXPECT_TRUE(peer.waitForLine("input-caps", 5)) << peer.logText();
    EXPECT_TRUE(session.connection->canInjectInput());
    KSmartPtr<VLPInputClient> input = session.connection->inputClient();
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->supportsTabletPoint());
    EXPECT_TRUE(session.connection->supportsTabletPoint());
    EXPECT_TRUE(input->supportsMessage14());
    EXPECT_EQ(shortcutNames(input->serverCaps()), (std::vector<std::string>{"lock-screen", "task-manager"}));

    VLRemoteConnectionVLP* c = session.connection.get();
    // The viewer reaches the pen operations through the connection's interface.
    MVLTabletEvents* tablet = kQueryClass<MVLTabletEvents>(static_cast<KObject*>(c));
    ASSERT_EQ(tablet, static_cast<MVLTabletEvents*>(c));
    EXPECT_TRUE(tablet->supportsTabletPoint());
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
        // The first motion is measured from the position of no pointer yet, (-1, -1).
        {[&] { return c->sendPointerEvent(1, 10, 20, false); }, "input-mouse x=10 y=20 buttons=1 move=0 dx=11 dy=21"},
        {[&] { return c->sendPointerEvent(0, 15, 18, true); }, "input-mouse x=15 y=18 buttons=0 move=1 dx=5 dy=-2"},
        // Clamped into the 68x44 desktop.
        {[&] { return c->sendPointerEvent(4, 500, -7, false); }, "input-mouse x=67 y=0 buttons=4 move=0 dx=52 dy=-18"},
        // The server takes fine wheel deltas: the window system's own, twelve times the viewer's.
        {[&] { return c->sendScrollEvent(30, 31, true, 1.5f, -2.0f); }, "input-wheel x=30 y=31 dx=18 dy=-24 flag=1"},
        // The wheel moved the pointer: the next motion is measured from where it turned.
        {[&] { return c->sendPointerEvent(0, 40, 41, true); }, "input-mouse x=40 y=41 buttons=0 move=1 dx=10 dy=10"},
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
        // The connection's own pen operations, as the viewer uses them.
        {[&] {
             VLPTabletPoint point;
             point.x = 40;
             point.y = 41;
             point.pointerKind = 2;
             point.pressure = 0.25;
             return c->sendTabletPoint(point);
         },
         "input-pen-point x=40 y=41 mask=189 kind=2 down=0 buttons=0 pressure=0.25"},
        {[&] { return c->sendTabletProximity(VLPTabletProximity()); },
         "input-pen-proximity entering=0 mask=153 kind=1"},
        {[&] {
             VLTabletPoint point;
             point.x = 7;
             point.y = 8;
             point.tiltX = 0.5;
             point.tiltY = -0.25;
             point.rotation = 0.75;
             point.globalX = -3;
             point.globalY = 900;
             return tablet->sendTabletPoint(point);
         },
         "input-pen-point x=7 y=8 mask=189 kind=1 down=0 buttons=0 pressure=0 tag=16 tilt=0.5,-0.25 rotation=0.75 "
         "global=-3,900 timed=0"},
        {[&] {
             VLTabletProximity proximity;
             proximity.entering = true;
             proximity.x = 5;
             proximity.y = 6;
             proximity.globalX = 105;
             proximity.globalY = 106;
             proximity.tiltX = 0.5;
             return tablet->sendTabletProximity(proximity);
         },
         "input-pen-proximity entering=1 mask=153 kind=1 x=5 y=6 global=105,106 tilt=0.5,0"},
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
    // Nothing else went out: one line per message, in order, after the display the main video
    // shows, which the channel is told once it has started.
    std::vector<std::string> inputs;
    for (const std::string& line : peer.lines("input-"))
        if (line != "input-caps")
            inputs.push_back(line);
    EXPECT_EQ(inputs.size(), sent + 1);
    if (inputs.size() > 4) {
        EXPECT_EQ(inputs[0], "input-display id=1");
        EXPECT_EQ(inputs[4], "input-key keysym=0xffe1 down=0");
    }
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
    // After the session every send is refused.
    EXPECT_EQ(input->sendKeyEvent(0x62, true, 0), KResultNotReady);
}

// A key the viewer types, as the session hands it over: in the smart keyboard mode its text
// (sendString), which the Unicode keyboard mode sends as a text message and the keysym mode as the
// keys that type it, a capital with Shift around it; in the raw modes its keysym without text
// (sendXKeysym), a key message in either mode. Every printable ASCII character.
TEST_F(VUNEPeerTest, AKeysTextGoesAsTextInTheUnicodeModeAndItsKeysymAlwaysAsAKey) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    auto keyLine = [](uint32_t keysym, bool down) {
        char line[64];
        std::snprintf(line, sizeof line, "input-key keysym=0x%x down=%d", keysym, down ? 1 : 0);
        return std::string(line);
    };
    auto textLine = [](char c) {
        char line[64];
        std::snprintf(line, sizeof line, "input-text text=%02x", unsigned(uint8_t(c)));
        return std::string(line);
    };
    std::vector<std::string> asText, asKeys;
    for (uint32_t c = 0x20; c < 0x7F; ++c) {
        asText.push_back(textLine(char(c)));
        asKeys.push_back(keyLine(c, true));
        asKeys.push_back(keyLine(c, false));
    }
    const std::vector<std::string> typedKeys = {
        keyLine('a', true),    keyLine('a', false), keyLine('1', true),  keyLine('1', false),
        keyLine(0xffe1, true), keyLine('A', true),  keyLine('A', false), keyLine(0xffe1, false),
        keyLine(0xffe1, true), keyLine('!', true),  keyLine('!', false), keyLine(0xffe1, false),
        keyLine(' ', true),    keyLine(' ', false),
    };
    struct Row {
        const char* mode;
        const char* typed;  // what the smart mode types, one key's text at a time
        std::vector<std::string> smart;
    } rows[] = {
        {"vlp.keyboardModeUnicode", nullptr, asText},
        {"vlp.keyboardModeKeysyms", "a1A! ", typedKeys},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        KSmartPtr<VLPSettings> entry = passwordEntry();
        setText(entry.get(), "vlp.keyboardMode", row.mode);
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(
            waitUntil([&] { return session.connection->framesShown() >= 1 && session.connection->isInputReady(); }, 30))
            << peer.logText();
        ASSERT_TRUE(peer.waitForLine("input-caps", 10)) << peer.logText();
        VLRemoteConnection* c = session.connection.get();
        std::string typed;
        if (row.typed) {
            typed = row.typed;
        } else {
            for (uint32_t character = 0x20; character < 0x7F; ++character)
                typed += char(character);
        }
        auto sentSince = [&](size_t skip, const std::string& marker) {
            EXPECT_TRUE(waitUntil([&] { return !linesAfter(peer, skip, marker).empty(); }, 10)) << peer.logText();
            std::vector<std::string> got;
            for (const std::string& line : linesAfter(peer, skip, "input-"))
                if (line.rfind("input-key ", 0) == 0 || line.rfind("input-text ", 0) == 0)
                    got.push_back(line);
            return got;
        };
        size_t skip = peer.lines().size();
        for (char character : typed) {
            const char text[2] = {character, 0};
            EXPECT_EQ(c->sendString(KString::stringWithUTF8String(text).get(), 0, 0), KResultOK) << text;
        }
        // The pointer marks the end of what went out.
        EXPECT_EQ(c->sendPointerEvent(0, 3, 4, false), KResultOK);
        EXPECT_EQ(sentSince(skip, "input-mouse x=3 y=4 "), row.smart) << "typed as text";
        skip = peer.lines().size();
        for (uint32_t keysym = 0x20; keysym < 0x7F; ++keysym) {
            EXPECT_EQ(c->sendXKeysym(uint16_t(keysym), nullptr, true, 0), KResultOK) << keysym;
            EXPECT_EQ(c->sendXKeysym(uint16_t(keysym), nullptr, false, 0), KResultOK) << keysym;
        }
        EXPECT_EQ(c->sendPointerEvent(0, 5, 6, false), KResultOK);
        EXPECT_EQ(sentSince(skip, "input-mouse x=5 y=6 "), asKeys) << "sent as keysyms";
        EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
        endSession(session);
    }
}

// The wheel's deltas as the server's capabilities want them: a server that announces fine wheel
// deltas gets the window system's (120 a notch, a touchpad's fraction of it as it comes), any other
// a twelfth of them (10 a notch), as the viewer gives them.
TEST_F(VUNEPeerTest, WheelDeltasAreFineOnlyForAServerThatTakesThem) {
    struct Case {
        const char* types;
        bool fine;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"",
         true,
         {"input-wheel x=5 y=6 dx=0 dy=120 flag=0", "input-wheel x=5 y=6 dx=0 dy=-120 flag=0",
          "input-wheel x=7 y=8 dx=-6 dy=3 flag=1"}},
        {"12,13",
         false,
         {"input-wheel x=5 y=6 dx=0 dy=10 flag=0", "input-wheel x=5 y=6 dx=0 dy=-10 flag=0",
          "input-wheel x=7 y=8 dx=-0.5 dy=0.25 flag=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fine ? "fine wheel deltas announced" : "no fine wheel deltas");
        peer.stop();
        options.inputTypes = c.types;
        startPeer();
        if (HasFatalFailure() || IsSkipped())
            return;
        KSmartPtr<VLPSettings> entry = passwordEntry();
        Session session;
        startSession(session, entry.get());
        ASSERT_TRUE(
            waitUntil([&] { return session.connection->framesShown() >= 1 && session.connection->isInputReady(); }, 30))
            << peer.logText();
        KSmartPtr<VLPInputClient> input = session.connection->inputClient();
        ASSERT_TRUE(input);
        EXPECT_EQ(input->supportsMessage14(), c.fine);
        // Two notches of a mouse wheel, then a touchpad's small continuous motion.
        EXPECT_EQ(session.connection->sendScrollEvent(5, 6, false, 0.0f, 10.0f), KResultOK);
        EXPECT_EQ(session.connection->sendScrollEvent(5, 6, false, 0.0f, -10.0f), KResultOK);
        EXPECT_EQ(session.connection->sendScrollEvent(7, 8, true, -0.5f, 0.25f), KResultOK);
        ASSERT_TRUE(waitUntil([&] { return peer.lines("input-wheel").size() >= c.lines.size(); }, 10))
            << peer.logText();
        EXPECT_EQ(peer.lines("input-wheel"), c.lines);
        endSession(session);
    }
}

// A server that sends its input capabilities again without shortcut names keeps its shortcuts:
// the connection still has the server perform one, while the types follow the later message.
TEST_F(VUNEPeerTest, ALaterInputCapabilityMessageKeepsTheServersShortcuts) {
    peer.stop();
    options.inputTypesLater = "12";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(
        waitUntil([&] { return session.connection->framesShown() >= 1 && session.connection->isInputReady(); }, 30))
        << peer.logText();
    ASSERT_TRUE(peer.waitForLine("input-caps-again", 10)) << peer.logText();
    KSmartPtr<VLPInputClient> input = session.connection->inputClient();
    ASSERT_TRUE(input);
    ASSERT_TRUE(waitUntil([&] { return !input->supportsMessage14(); }, 10)) << "the later message did not arrive";
    EXPECT_TRUE(input->supportsTabletPoint());
    EXPECT_EQ(shortcutNames(input->serverCaps()), (std::vector<std::string>{"lock-screen", "task-manager"}));
    EXPECT_EQ(session.connection->sendShortcut(KSTR("lock-screen"), nullptr), KResultOK);
    EXPECT_TRUE(peer.waitForLine("input-shortcut name=lock-screen", 10)) << peer.logText();
    endSession(session);
}

// Text typed as keys (keysym keyboard mode) to a Mac: with a modifier held the keys are the plain
// ones, without shift, whether or not the modifiers apply to the text (a held Ctrl and "C" is
// Ctrl+c); without one the text keeps its capitals, typed with shift.
TEST_F(VUNEPeerTest, TextTypedAsKeysToAMacDropsShiftWhileAModifierIsHeld) {
    options.os = "macOS";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    setText(entry.get(), "vlp.keyboardMode", "vlp.keyboardModeKeysyms");
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(
        waitUntil([&] { return session.connection->framesShown() >= 1 && session.connection->isInputReady(); }, 30))
        << peer.logText();
    ASSERT_TRUE(peer.waitForLine("input-caps", 10)) << peer.logText();
    VLRemoteConnectionVLP* c = session.connection.get();
    struct Row {
        const char* what;
        const char* text;
        bool ctrlHeld;
        int32_t modifiersApply;
        std::vector<std::string> lines;  // the peer's new input lines, in order
    };
    const std::vector<Row> rows = {
        {"no modifier",
         "Hi",
         false,
         0,
         {"input-key keysym=0xffe1 down=1", "input-key keysym=0x48 down=1", "input-key keysym=0x48 down=0",
          "input-key keysym=0xffe1 down=0", "input-key keysym=0x69 down=1", "input-key keysym=0x69 down=0"}},
        {"no modifier, modifiers apply",
         "Hi",
         false,
         1,
         {"input-key keysym=0xffe1 down=1", "input-key keysym=0x48 down=1", "input-key keysym=0x48 down=0",
          "input-key keysym=0xffe1 down=0", "input-key keysym=0x69 down=1", "input-key keysym=0x69 down=0"}},
        {"Ctrl held, modifiers apply", "C", true, 1, {"input-key keysym=0x63 down=1", "input-key keysym=0x63 down=0"}},
        {"Ctrl held", "C", true, 0, {"input-key keysym=0x63 down=1", "input-key keysym=0x63 down=0"}},
    };
    KSmartPtr<KArray> ctrl = KArray::arrayWithObject(KSTR("modifier_ctrl"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t skip = peer.lines().size();
        std::vector<std::string> expected = row.lines;
        if (row.ctrlHeld) {
            ASSERT_EQ(c->setPressedKeyModifiers(ctrl.get()), KResultOK);
            expected.insert(expected.begin(), "input-key keysym=0xffe3 down=1");
        }
        EXPECT_EQ(c->sendString(KSTR(row.text), 0, row.modifiersApply), KResultOK);
        if (row.ctrlHeld) {
            EXPECT_EQ(c->setPressedKeyModifiers(nullptr), KResultOK);
            expected.push_back("input-key keysym=0xffe3 down=0");
        }
        // The last line marks the end of what went out.
        EXPECT_TRUE(waitUntil([&] { return !linesAfter(peer, skip, expected.back()).empty(); }, 10)) << peer.logText();
        std::vector<std::string> got;
        for (const std::string& line : linesAfter(peer, skip, "input-key "))
            got.push_back(line);
        EXPECT_EQ(got, expected);
    }
    // A shortcut the server's input channel does not know goes out as a Mac's keys: Cmd+C.
    EXPECT_FALSE(c->usesWindowsKeymap());
    const size_t skip = peer.lines().size();
    EXPECT_EQ(c->sendShortcut(KSTR("copy"), nullptr), KResultOK);
    const std::vector<std::string> copy = {"input-key keysym=0xffe9 down=1", "input-key keysym=0x63 down=1",
                                           "input-key keysym=0x63 down=0", "input-key keysym=0xffe9 down=0"};
    EXPECT_TRUE(waitUntil([&] { return !linesAfter(peer, skip, copy.back()).empty(); }, 10)) << peer.logText();
    EXPECT_EQ(linesAfter(peer, skip, "input-key "), copy);
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
    endSession(session);
}

// A server that streams raw YUV is refused: the session ends with an error whose text the viewer
// shows, instead of a blank screen.
// A stream that no decoder takes ends the session with a text to show: uncompressed video with
// -7, a format no decoder knows with -10120. The latter is final: a session that has shown a
// picture when the server switches to such a stream ends with it instead of reconnecting.
TEST_F(VUNEPeerTest, ARawYUVStreamEndsTheSessionWithAnErrorToShow) {
    struct Case {
        const char* format;
        const char* fault;
        KResult code;
        const char* text;
    } cases[] = {
        {"300", "", KResultNotImplemented,
         "The remote computer sent uncompressed video, which this viewer cannot show."},
        {"999", "", KResultVLPNoVideoDecoder,
         "The remote computer sent video in a format this viewer cannot show (999)."},
        {"", "unknown-format-later", KResultVLPNoVideoDecoder,
         "The remote computer sent video in a format this viewer cannot show (999)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + c.fault);
        VUNEPeer server;
        VUNEPeer::Options serverOptions = options;
        serverOptions.videoFormat = c.format;
        serverOptions.fault = c.fault;
        if (!server.start(serverOptions)) {
            SKIP_OR_FAIL_IN_CI() << server.failure();
            return;
        }
        KSmartPtr<VLPSettings> entry = passwordEntry(server);
        Session session;
        startSession(session, entry.get(), nullptr, VLRemoteConnectionOptionAutoReconnect);
        const bool later = *c.fault != 0;
        if (later) {
            ASSERT_TRUE(
                waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 30))
                << server.logText();
            session.connection->continueWithInit();
            ASSERT_GE(session.connection->framesShown(), 1u);
            std::ofstream(server.runDirectory() + "/video-next").flush();
        }
        ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 30))
            << server.logText();
        EXPECT_TRUE(server.waitForLine(std::string("video-media format=") + (later ? "999" : c.format), 10))
            << server.logText();
        EXPECT_EQ(session.recorder->get(session.recorder->errors), (std::vector<int32_t>{c.code}));
        KSmartPtr<KObject> error = session.connection->lastError();
        KString* text = error ? kQueryClass<KString>(static_cast<MObject*>(error.get())) : nullptr;
        EXPECT_EQ(c.text, textOf(text));
        EXPECT_EQ(later ? 1u : 0u, session.connection->framesShown());
        EXPECT_EQ(0, session.recorder->reconnectStarts.load());
        EXPECT_EQ(1u, server.lines("connect").size());
        endSession(session);
    }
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
    KSmartPtr<VLPSettings> entry = passwordEntry();
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = entry.get();
    args->flags = VLRemoteConnectionOptionFileTransferOnly;
    Session session;
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(args.get());
    session.connection = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection.get()));
    ASSERT_TRUE(session.connection);
    session.recorder->observe(session.connection.get());
    session.connection->fileClientObservers.addObserver(kSelector(session.recorder.get(), &ConnectionRecorder::files));
    ASSERT_EQ(session.connection->start(), KResultOK);
    ASSERT_TRUE(waitUntil([&] { return session.recorder->filesReady > 0; }, 20)) << peer.logText();
    EXPECT_TRUE(session.connection->fileClient());
    // Ready for files, the session plays and reports on its connection.
    EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
    EXPECT_TRUE(session.connection->connectionInfo());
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

// A file-transfer session whose file channel the server refuses ends with the channel's code and
// text, instead of waiting for a file manager that never comes.
TEST_F(VUNEPeerTest, AFileTransferSessionWhoseFileChannelIsRefusedEndsWithItsError) {
    options.fault = "refuse-file";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = entry.get();
    args->flags = VLRemoteConnectionOptionFileTransferOnly;
    Session session;
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(args.get());
    session.connection = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection.get()));
    ASSERT_TRUE(session.connection);
    session.recorder->observe(session.connection.get());
    session.connection->fileClientObservers.addObserver(kSelector(session.recorder.get(), &ConnectionRecorder::files));
    ASSERT_EQ(session.connection->start(), KResultOK);
    ASSERT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 20))
        << peer.logText();
    EXPECT_EQ(session.recorder->get(session.recorder->errors), (std::vector<int32_t>{-5}));
    KSmartPtr<KObject> error = session.connection->lastError();
    EXPECT_EQ("open channel fail", textOf(error ? kQueryClass<KString>(static_cast<MObject*>(error.get())) : nullptr));
    EXPECT_EQ(0, session.recorder->filesReady.load());
    EXPECT_FALSE(session.connection->fileClient());
    const std::string log = programLog().text();
    EXPECT_NE(log.find("completely failing with error -5"), std::string::npos) << log;
    endSession(session);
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
    KSmartPtr<VLPSettings> entry = passwordEntry();
    entry->setClipboardAutoSyncEnabled(true);
    Session session;
    session.recorder->continueOnFrame = true;
    startSession(session, entry.get(), nullptr, VLRemoteConnectionOptionClipboardAllowed);
    ConnectionRecorder& recorder = *session.recorder;
    VLRemoteConnectionVLP* connection = session.connection.get();
    ASSERT_TRUE(peer.waitForLine("clipboard-client-caps autoSync=1 fileContract=1", 30)) << peer.logText();
    // The connection's own copy of the entry takes the server's capabilities.
    ASSERT_TRUE(waitUntil([&] { return connection->settings()->clipboardCanSendPromises(); }, 20))
        << "the server's capabilities";
    EXPECT_TRUE(connection->settings()->isClipboardAutoSyncAvailable());
    EXPECT_FALSE(connection->settings()->clipboardCanUserSend()) << "automatic sync on: no manual sending";

    // The client's text, whole.
    const std::string text = "Gr\xC3\xBC\xC3\x9F"
                             "e from the client \xE2\x9C\x93";
    KSmartPtr<VLClipboard> sent = connection->newClipboard();
    ASSERT_NE(nullptr, sent);
    sent->setString(KString::stringWithUTF8String(text.c_str()));
    ASSERT_TRUE(waitUntil([&] { return connection->sendClipboardData(sent.get()) == 0; }, 20));
    ASSERT_TRUE(peer.waitForLine("clipboard-data n=0 types=public.utf8-plain-text", 20)) << peer.logText();
    EXPECT_EQ(text, fileText(peer.runDirectory() + "/clipboard-got-1.public.utf8-plain-text"));
    EXPECT_TRUE(waitUntil([&] { return recorder.hasClipboardEvent("sent 0"); }, 20)) << recorder.clipboardLog();
    EXPECT_EQ(0, connection->sendClipboardData(sent.get())) << "the same clipboard goes once";

    // Promises of text and an image: the server asks, the owner answers with the data.
    const std::string png("\x89PNG\r\n\x1a\n fake image bytes", 26);
    KSmartPtr<VLClipboard> promised = connection->newClipboard();
    promised->setDataForType(VLClipboard::typeUTF8Text(), nullptr);
    promised->setDataForType(VLClipboard::typePNG(), nullptr);
    const size_t promisesLogged = programLog().text().size();
    EXPECT_EQ(0, connection->sendClipboardPromises(promised.get()));
    // The log names what was promised: the message's lines in their order, though another thread's
    // line may come between them.
    {
        const std::string log = programLog().text();
        const size_t marker = log.find("clipboard: sending promises:\n", promisesLogged);
        const size_t name = marker == std::string::npos ? marker : log.find("\nVLClipboard\n", marker);
        EXPECT_NE(std::string::npos, name == std::string::npos ? name : log.find("\ntypes: ", name))
            << log.substr(promisesLogged);
    }
    ASSERT_TRUE(waitUntil([&] { return recorder.hasClipboardEvent("request public.utf8-plain-text,public.png"); }, 20))
        << recorder.clipboardLog() << peer.logText();
    KSmartPtr<VLClipboard> answer = connection->newClipboard();
    answer->setString(KSTR("promised text"));
    answer->setPNGData(KData::dataWithBytes(png.data(), png.size()));
    EXPECT_EQ(0, connection->sendClipboardData(answer.get()));
    // The answer carries the text in its three forms beside the image.
    ASSERT_TRUE(peer.waitForLine("clipboard-data n=1 types=public.utf8-plain-text,public.utf16-external-plain-text,"
                                 "public.utf16-plain-text,public.png lengths=13,26,26,26",
                                 20))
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
    EXPECT_EQ(0, connection->requestClipboardData(offered.get()));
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
    EXPECT_EQ(0, connection->sendClipboardData(received.get()));
    EXPECT_TRUE(recorder.get(recorder.errors).empty());
    endSession(session);
    EXPECT_FALSE(peer.logText().find("clipboard-data n=2") != std::string::npos) << peer.logText();
}

// Without the clipboard allowed the channel is not opened and every operation is refused.
TEST_F(VUNEPeerTest, AClipboardThatIsNotAllowedOpensNoChannel) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    Session session;
    startSession(session, entry.get());
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
    EXPECT_TRUE(waitUntil([&] { return peer.logText().find("name=INPUT") != std::string::npos; }, 10))
        << peer.logText();
    EXPECT_EQ(nullptr, session.connection->newClipboard());
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setString(KSTR("nothing"));
    EXPECT_EQ(KResultFail, session.connection->sendClipboardData(clipboard.get()));
    EXPECT_EQ(KResultFail, session.connection->requestClipboardData(nullptr));
    EXPECT_EQ(std::string::npos, peer.logText().find("name=CLIPBOARD")) << peer.logText();
    endSession(session);
}

// The sound channel is asked for once the screen's channels have started: after the main
// display's information has come and the input channel is up.
TEST_F(VUNEPeerTest, TheSoundChannelOpensOnceTheScreensChannelsHaveStarted) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    const size_t from = programLog().text().size();
    Session session;
    startSoundSession(session, peer);
    ASSERT_TRUE(waitUntil([&] { return session.connection->soundClient() != nullptr; }, 30)) << peer.logText();
    const std::string log = programLog().text().substr(from);
    const size_t info = log.find("Got display info phys");
    const size_t input = log.find("Starting input");
    const size_t sound = log.find("Starting sound");
    ASSERT_NE(std::string::npos, sound);
    ASSERT_NE(std::string::npos, info);
    ASSERT_NE(std::string::npos, input);
    EXPECT_LT(info, sound);
    EXPECT_LT(input, sound);
    EXPECT_TRUE(waitUntil([&] { return peer.logText().find("name=SOUND") != std::string::npos; }, 10))
        << peer.logText();
    endSession(session);
}

// At the end of a session the channels stop in their order: input, the main display's video,
// each further display's video, sound, then the clipboard.
TEST_F(VUNEPeerTest, TheChannelsStopInputFirstThenTheVideosThenSoundThenTheClipboard) {
    options.videoSize = "64x40";
    options.videoDisplays = 2;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    Session session;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    entry->setBoolForKey(true, KSTR("vlp.enableSound"));
    entry->setActiveDisplayID(0xFFFFFFFFu);
    session.recorder->continueOnFrame = true;
    startSession(session, entry.get(), nullptr, VLRemoteConnectionOptionClipboardAllowed);
    ASSERT_TRUE(waitUntil([&] { return session.connection->soundClient() != nullptr; }, 30)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return session.connection->furtherFramesShown() >= 1; }, 30)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return programLog().text().find("clipboard started") != std::string::npos; }, 20));
    const size_t from = programLog().text().size();
    endSession(session);
    const std::string log = programLog().text().substr(from);
    size_t last = 0;
    for (const char* line :
         {"stopping input client", "stopping main display client", "stopping additional display client",
          "stopping sound client", "stopping clipboard client"}) {
        const size_t at = log.find(line);
        ASSERT_NE(std::string::npos, at) << line << "\n" << log;
        EXPECT_LT(last, at) << line << " comes too early:\n" << log;
        last = at;
    }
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
        Session session;
        startSoundSession(session, soundPeer);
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
        // Played or dropped as late: every sample is one or the other. The stream's output has
        // just been opened and its first samples are not late, so the tone plays whole, and what
        // played is heard: the loud part of the recording is about as long as the played samples.
        const double framesPerSample = 2.0 * 48000 / samples;
        EXPECT_LE(dropped, 2u) << played << " played, " << dropped << " dropped";
        EXPECT_GE(double(loud * slice), 0.6 * double(played) * framesPerSample)
            << played << " played, " << dropped << " dropped";
        EXPECT_LE(loud * slice, size_t(48000 * 24 / 10));
        std::printf("VUNE sound (%s): %.1f Hz at %.2f dB, %zu loud windows of 50 ms, %d of %d samples dropped\n", codec,
                    frequency, 20 * std::log10(best / 12000), loud, int(dropped), samples);
    }
}

// Three seconds without a sample pause the output after two; the tone that follows plays again
// once enough of it is buffered, and both tones are heard with the silence between them.
TEST_F(VUNEPeerTest, TheServersSoundPlaysAgainAfterASilence) {
    REQUIRE_PULSE_SERVER(pulse);
    ASSERT_EQ(pulse->command("pactl set-sink-volume vsink 100%"), 0);
    programLog();
    VUNEPeer soundPeer;
    VUNEPeer::Options soundOptions = options;
    soundOptions.soundGap = 3;
    if (!soundPeer.start(soundOptions)) {
        SKIP_OR_FAIL_IN_CI() << soundPeer.failure();
    }
    const std::string recording = pulse->path("vune-sound-gap.raw");
    MonitorRecorder recorder(*pulse, recording);
    ASSERT_TRUE(recorder.started());
    Session session;
    startSoundSession(session, soundPeer);
    ASSERT_TRUE(soundPeer.waitForLine("sound-gap n=", 30)) << soundPeer.logText();
    const auto logHas = [](const char* line) { return programLog().text().find(line) != std::string::npos; };
    ASSERT_TRUE(waitUntil([&] { return logHas("silence for 2 sec, pausing"); }, 10)) << programLog().text();
    // The first tone, written to an output that has just been opened, plays whole.
    const int firstTone =
        std::atoi(soundPeer.logText().c_str() + soundPeer.logText().find("sound-gap n=") + std::strlen("sound-gap n="));
    KSmartPtr<VLPSoundClient> firstSound = session.connection->soundClient();
    ASSERT_NE(nullptr, firstSound);
    const uint64_t firstPlayed = firstSound->samplesPlayed(), firstDropped = firstSound->samplesDropped();
    EXPECT_EQ(uint64_t(firstTone), firstPlayed + firstDropped);
    EXPECT_LE(firstDropped, 2u) << firstPlayed << " played, " << firstDropped << " dropped";
    ASSERT_TRUE(soundPeer.waitForLine("sound-done n=", 30)) << soundPeer.logText();
    const std::string log = programLog().text();
    EXPECT_NE(log.find("has enough samples", log.find("silence for 2 sec, pausing")), std::string::npos) << log;
    const std::string text = soundPeer.logText();
    const int samples = std::atoi(text.c_str() + text.find("sound-done n=") + std::strlen("sound-done n="));
    ASSERT_GT(samples, 180) << text;
    EXPECT_TRUE(soundPeer.waitForLine("sound-ack n=" + std::to_string(samples), 10)) << soundPeer.logText();
    // What the output still holds plays out before the recording ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    recorder.stop();
    KSmartPtr<VLPSoundClient> sound = session.connection->soundClient();
    ASSERT_NE(nullptr, sound);
    const uint64_t played = sound->samplesPlayed(), dropped = sound->samplesDropped();
    EXPECT_EQ(uint64_t(samples), played + dropped);
    endSession(session);

    // The recording in 50 ms slices, loud or quiet: a loud stretch, a quiet one of about the
    // gap, and a loud one again.
    std::vector<double> left = channel(samplesOf<int16_t>(readFile(recording)), 2, 0);
    const size_t slice = 48000 / 20;
    std::vector<bool> loud;
    for (size_t at = 0; at + slice <= left.size(); at += slice)
        loud.push_back(rms(left, at, at + slice) > 12000 / std::sqrt(2.0) / 2);
    struct Run {
        bool loud;
        size_t slices;
    };
    std::vector<Run> runs;
    for (bool l : loud) {
        if (runs.empty() || runs.back().loud != l)
            runs.push_back({l, 0});
        runs.back().slices++;
    }
    // Short flickers (a sample dropped as late, a quiet slice at a tone's edge) are not runs.
    std::vector<Run> merged;
    for (const Run& run : runs) {
        if (!merged.empty() && (merged.back().loud == run.loud || run.slices < 4))
            merged.back().slices += run.slices;
        else
            merged.push_back(run);
    }
    std::string shape;
    for (const Run& run : merged)
        shape += (run.loud ? "loud " : "quiet ") + std::to_string(run.slices) + " ";
    size_t tones = 0;
    size_t longestSilenceBetween = 0;
    for (size_t i = 0; i < merged.size(); ++i) {
        if (merged[i].loud && merged[i].slices >= 4)
            ++tones;
        if (!merged[i].loud && tones == 1)
            longestSilenceBetween = std::max(longestSilenceBetween, merged[i].slices);
    }
    std::printf("VUNE sound after a silence: %s(slices of 50 ms), %d of %d samples dropped\n", shape.c_str(),
                int(dropped), samples);
    EXPECT_EQ(tones, 2u) << shape;
    // Three seconds without samples, less what the output still held and the refill.
    EXPECT_GE(longestSilenceBetween, size_t(40)) << shape;
    EXPECT_LE(longestSilenceBetween, size_t(80)) << shape;
}

// Without input the idle limit (two seconds here) ends a shown session with its error.
// The idle limit is looked at every 3 seconds on the main thread, which this test's thread is: it
// turns the main run loop while it waits.
bool pumpMainUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        KRunLoop::mainRunLoop()->runForTimeInterval(0.02);
    }
    return done();
}

// A shown session with an idle limit of 2 seconds, waiting for its error on the main thread.
struct VUNEIdleTest : VUNEPeerTest {
    Session session;
    void startPlayingSession() {
        startPeer();
        if (HasFatalFailure() || IsSkipped())
            return;
        KSmartPtr<VLPSettings> entry = passwordEntry();
        startSession(session, entry.get(), nullptr, 0, 2);
        ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
        session.connection->continueWithInit();
    }
    bool failsWithin(double seconds) {
        return pumpMainUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, seconds);
    }
    void TearDown() override { endSession(session); }
};

TEST_F(VUNEIdleTest, TheIdleLimitEndsASessionWithoutInput) {
    startPlayingSession();
    if (HasFatalFailure() || IsSkipped())
        return;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(failsWithin(20));
    EXPECT_EQ((std::vector<int32_t>{KResultRFBIdleLimit}), session.recorder->get(session.recorder->errors));
    EXPECT_TRUE(session.recorder->errorOnMainThread.load()) << "the idle check ran off the main thread";
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    // The session ends with it: cancelled, its thread gone.
    EXPECT_TRUE(session.connection->isStopped());
    EXPECT_TRUE(waitUntil([&] { return session.connection->isFinished(); }, 20));
}

// A paused session (its viewer hidden) has no idle limit; once it resumes, the limit counts from
// the resumption.
TEST_F(VUNEIdleTest, APausedSessionDoesNotReachItsIdleLimit) {
    startPlayingSession();
    if (HasFatalFailure() || IsSkipped())
        return;
    session.connection->pause();
    // Three checks with the limit long passed.
    EXPECT_FALSE(failsWithin(9.5));
    EXPECT_FALSE(session.connection->isStopped());
    session.connection->resume();
    const auto resumed = std::chrono::steady_clock::now();
    ASSERT_TRUE(failsWithin(20));
    EXPECT_EQ((std::vector<int32_t>{KResultRFBIdleLimit}), session.recorder->get(session.recorder->errors));
    EXPECT_GE(std::chrono::steady_clock::now() - resumed, std::chrono::milliseconds(1900));
}

// Files that are still travelling keep a file-transfer session from its idle limit; once they are
// done, the limit ends it. The peer's file service reads a pipe that nobody writes to, so the
// job stays open until the test writes.
TEST_F(VUNEPeerTest, AFileTransferStillRunningIsNoIdleSession) {
    char pattern[] = "/tmp/vlpidle-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string pipe = root + "/pipe";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    options.fileRoot = root;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    Session session;
    startSession(session, entry.get(), nullptr, VLRemoteConnectionOptionFileTransferOnly, 2);
    session.connection->fileClientObservers.addObserver(kSelector(session.recorder.get(), &ConnectionRecorder::files));
    ASSERT_TRUE(waitUntil([&] { return session.connection->fileClient(); }, 20)) << peer.logText();
    KSmartPtr<VLPFileClient> files = session.connection->fileClient();
    KSmartPtr<MVLPFileJobOpen> open = files->open(KSTR("/pipe"), MVLPFileAsync::AccessRead, 1);
    ASSERT_TRUE(open);
    open->start();
    ASSERT_TRUE(waitUntil([&] { return files->hasActiveJobs(); }, 10));
    // Three times the limit with the job open, and the session is still there.
    EXPECT_FALSE(pumpMainUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 6.5))
        << "a running transfer hit the idle limit";
    // The pipe gets a writer and ends; the job ends with it, and then the limit applies.
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_GE(writer, 0);
    if (writer >= 0)
        ::close(writer);
    EXPECT_TRUE(pumpMainUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 30));
    EXPECT_EQ((std::vector<int32_t>{KResultRFBIdleLimit}), session.recorder->get(session.recorder->errors));
    endSession(session);
    ::unlink(pipe.c_str());
    ::rmdir(root.c_str());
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
        KSmartPtr<VLPSettings> entry = passwordEntry();
        startSession(session, entry.get(), nullptr, connectionOptions);
        ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 1; }, 30)) << peer.logText();
        ASSERT_TRUE(
            waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 20));
        session.connection->continueWithInit();
        ASSERT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
        // A reconnection's first picture holds the session as well; its owner lets it go on at
        // once, as the dispatcher does.
        session.recorder->continueOnFrame = continueAfterReconnect;
    }
    void dropConnection() {
        std::FILE* trigger = std::fopen((peer.runDirectory() + "/drop").c_str(), "w");
        ASSERT_TRUE(trigger);
        std::fclose(trigger);
        ASSERT_TRUE(peer.waitForLine("drop", 10)) << peer.logText();
    }
    // The first drop, and the session reconnecting for it.
    void dropUntilReconnecting() {
        dropConnection();
        ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectStarts.load() == 1; }, 10))
            << programLog().text();
        ASSERT_TRUE(session.connection->isReconnecting());
    }
    // A shown session that may reconnect, dropped once and reconnecting; false when the test
    // cannot go on.
    bool startReconnectingSession() {
        startShownSession(VLRemoteConnectionOptionAutoReconnect);
        if (HasFatalFailure() || IsSkipped())
            return false;
        dropUntilReconnecting();
        return !HasFatalFailure();
    }
    size_t peerLines(const std::string& prefix) { return peer.lines(prefix).size(); }
    void TearDown() override { endSession(session); }
    std::string fault = "drop";
    bool continueAfterReconnect = true;
};

// The reconnection's first picture holds the session as the session's first one did: nothing
// more is read and the picture stays until the owner, told a second time, goes on; the session
// then plays on with the pictures the server paints, without being authenticated again.
TEST_F(VUNEReconnectTest, AReconnectionsFirstPictureHoldsTheSessionUntilItsOwnerGoesOn) {
    options.videoFills = true;
    continueAfterReconnect = false;
    if (!startReconnectingSession())
        return;
    ASSERT_TRUE(waitUntil([&] { return session.recorder->framesFetched.load() == 2; }, 30))
        << peer.logText() << programLog().text();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 10));
    EXPECT_EQ(VLRemoteConnectionVLP::stateValidating, session.connection->state());
    EXPECT_FALSE(session.connection->isReconnecting());
    const uint64_t held = session.connection->framesShown();
    ASSERT_TRUE(peer.fill(0x3366cc));
    // The painted picture is not read while the session is held.
    EXPECT_FALSE(waitUntil([&] { return session.connection->framesShown() > held; }, 1.5));
    session.connection->continueWithInit();
    EXPECT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
    EXPECT_TRUE(waitUntil([&] { return session.connection->framesShown() > held; }, 20)) << peer.logText();
    EXPECT_EQ((std::vector<int32_t>{0}), session.recorder->get(session.recorder->authCodes));
    EXPECT_EQ(2, session.recorder->framesFetched.load());
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
}

// The session comes back on a new connection by its session token: nobody is asked anything,
// the viewer sees the reconnection start and end, and the picture is shown again.
TEST_F(VUNEReconnectTest, ADroppedSessionReconnectsWithItsTokenAndShowsThePictureAgain) {
    // The session's start time is taken when its first session starts and kept through reconnections.
    EXPECT_EQ(0, kNew<VLRemoteConnectionVLP>()->sessionStartTime());
    const int64_t beforeStart = monotonicTimeMicroseconds();
    startShownSession(VLRemoteConnectionOptionAutoReconnect);
    if (HasFatalFailure() || IsSkipped())
        return;
    const int64_t started = session.connection->sessionStartTime();
    EXPECT_GE(started, beforeStart);
    EXPECT_LE(started, monotonicTimeMicroseconds());
    // The shown session reports its traffic, transport, cipher, round-trip time and main display.
    KSmartPtr<KDictionary> info = session.connection->connectionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ("Direct TCP", textOf(info->stringForKey(KSTR("kRemoteConnectionTransport")).get()));
    EXPECT_EQ("AES-128-CBC, one chain from a zero IV",
              textOf(info->stringForKey(KSTR("kRemoteConnectionEncryption")).get()));
    KSmartPtr<KNumber> bytesIn = info->numberForKey(KSTR("kRemoteConnectionTotalBytesIn"));
    ASSERT_TRUE(bytesIn);
    EXPECT_GT(bytesIn->longLongValue(), 1000);
    EXPECT_TRUE(info->numberForKey(KSTR("kRemoteConnectionTotalBytesOut")));
    KSmartPtr<KNumber> rtt = info->numberForKey(KSTR("kRemoteConnectionVLPRTT"));
    ASSERT_TRUE(rtt);
    EXPECT_EQ(12, rtt->longLongValue()) << "the peer reports 12345 microseconds";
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
    // A broken connection is mended without a message of its own.
    EXPECT_EQ((std::vector<std::string>{""}), session.recorder->get(session.recorder->reconnectMessages));
    // Nothing is reported while the session is away.
    EXPECT_FALSE(session.connection->connectionInfo());
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 30))
        << peer.logText() << programLog().text();
    // A full reconnection waits before it connects again.
    EXPECT_GE(std::chrono::steady_clock::now() - dropped, std::chrono::milliseconds(1900));
    EXPECT_FALSE(session.connection->isReconnecting());
    EXPECT_EQ(0, session.connection->reconnectCount());
    // Its first picture held the session until the owner went on.
    EXPECT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::statePlaying; }, 10));
    EXPECT_EQ(2, session.recorder->framesFetched.load());
    EXPECT_TRUE(waitUntil([&] { return session.connection->framesShown() > before; }, 10));
    EXPECT_TRUE(session.connection->mainFrameBuffer()->isComplete());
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
    EXPECT_EQ(started, session.connection->sessionStartTime());
    expectNoSecretLogged();
}

// A server that makes its desktop at the viewer's size is asked for it again by the session that
// reconnects, and the new session's video starts at the new answer.
TEST_F(VUNEReconnectTest, AReconnectedSessionAsksTheOwnerForTheDesktopSizeAgain) {
    options.fault = fault;
    options.videoCustom = "200x120";
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    startSession(session, entry.get(), nullptr, VLRemoteConnectionOptionAutoReconnect);
    ASSERT_TRUE(waitUntil([&] { return session.recorder->desktopSizeRequests.load() == 1; }, 30))
        << peer.logText() << programLog().text();
    session.connection->setDesktopSize(200, 120, 1.0, 1.0);
    ASSERT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::stateValidating; }, 30))
        << peer.logText() << programLog().text();
    session.connection->continueWithInit();
    ASSERT_EQ(VLRemoteConnectionVLP::statePlaying, session.connection->state());
    EXPECT_EQ(1u, peerLines("video-start display=1 width=200 height=120")) << peer.logText();

    dropConnection();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->desktopSizeRequests.load() == 2; }, 30))
        << peer.logText() << programLog().text();
    EXPECT_EQ(VLRemoteConnectionVLP::stateWaitDesktopSize, session.connection->state());
    EXPECT_EQ(1u, peerLines("video-start ")) << peer.logText();
    session.connection->setDesktopSize(160, 100, 1.0, 1.0);
    EXPECT_TRUE(waitUntil([&] { return peerLines("video-start display=1 width=160 height=100") == 1; }, 20))
        << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 30))
        << peer.logText() << programLog().text();
    EXPECT_EQ(2u, peerLines("video-start ")) << peer.logText();
    EXPECT_EQ(2, session.recorder->desktopSizeRequests.load());
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
}

// A resizeable server's new session is asked for the view's size once the session has
// reconnected: the size asked for before the drop, or the one asked for while it was away.
TEST_F(VUNEReconnectTest, AReconnectedSessionAsksTheServerForTheLastViewSizeAskedFor) {
    options.videoEvents = "resizeable";
    startShownSession(VLRemoteConnectionOptionAutoReconnect);
    if (HasFatalFailure() || IsSkipped())
        return;
    VLRemoteConnectionVLP* vune = session.connection.get();
    ASSERT_TRUE(waitUntil([&] { return vune->isViewResizeSupported(); }, 20)) << peer.logText();
    vune->setViewSize(160, 100);
    ASSERT_TRUE(peer.waitForLine("video-screen-size width=160 height=100", 10)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return peerLines("video-start display=1 width=160 height=100") == 1; }, 20))
        << peer.logText();

    // Nothing asked for meanwhile: the size before the drop.
    dropConnection();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 30))
        << peer.logText() << programLog().text();
    EXPECT_TRUE(waitUntil([&] { return peerLines("video-screen-size width=160 height=100") == 2; }, 10))
        << peer.logText();
    EXPECT_TRUE(waitUntil([&] { return peerLines("video-start display=1 width=160 height=100") == 2; }, 20))
        << peer.logText();

    // A size asked for while the session is away: that one, and the old one no more.
    session.recorder->setOnReconnectStart([](VLRemoteConnectionVLP* connection) { connection->setViewSize(200, 120); });
    dropConnection();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 2; }, 30))
        << peer.logText() << programLog().text();
    EXPECT_TRUE(waitUntil([&] { return peerLines("video-screen-size width=200 height=120") == 1; }, 10))
        << peer.logText();
    EXPECT_TRUE(waitUntil([&] { return peerLines("video-start display=1 width=200 height=120") == 1; }, 20))
        << peer.logText();
    EXPECT_EQ(2u, peerLines("video-screen-size width=160 height=100")) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
}

// A display's scale asked for while the session reconnects waits for the reconnection's end:
// the new connection's video starts at the old size, then again at the scaled one.
TEST_F(VUNEReconnectTest, AScaleAskedForDuringAReconnectionIsAppliedWhenItEnds) {
    if (!startReconnectingSession())
        return;
    EXPECT_EQ(KResultOK, session.connection->setServerScale(1, 0.5));
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 30)) << peer.logText();
    // 68 x 44 at 0.6: 40.8, then 41 rounded down to an even 40; 44 * 40 / 68.
    EXPECT_TRUE(waitUntil([&] { return peerLines("video-start display=1 width=40 height=25") == 1; }, 20))
        << peer.logText();
    EXPECT_EQ(2u, peerLines("video-start display=1 width=68 height=44")) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
}

// Settings changed while the session reconnects wait for it: nothing of them is applied while
// it is away, and once it is back the newest set applies (the video starts again in its
// quality), never the one it replaced.
TEST_F(VUNEReconnectTest, LiveSettingsDuringAReconnectionApplyTheNewestOnceTheSessionIsBack) {
    if (!startReconnectingSession())
        return;
    VLRemoteConnectionVLP* c = session.connection.get();
    const int told = session.recorder->settingsChanges.load();
    KSmartPtr<VLPSettings> first(kQueryClass<VLPSettings>(c->settings()));
    KSmartPtr<VLPSettings> second(kQueryClass<VLPSettings>(c->settings()));
    ASSERT_TRUE(first && second);
    setText(first.get(), "vlp.qualityLevel", "vlp.qualityLevel.smooth");
    first->setHideLocalCursor(true);
    setText(second.get(), "vlp.qualityLevel", "apple.qualityLevel.sharp");
    second->setAlwaysShowCursor(true);
    c->applyLiveSettings(first.get());
    c->applyLiveSettings(second.get());
    KSmartPtr<RFBServerSettings> away = c->settings();
    EXPECT_FALSE(away->hideLocalCursor());
    EXPECT_FALSE(away->alwaysShowCursor());
    EXPECT_EQ(session.recorder->settingsChanges.load(), told);
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 30)) << peer.logText();
    // The reconnection's own start is in the entry's quality (balanced); then the newest set's.
    ASSERT_TRUE(waitUntil([&] { return peerLines("video-quality ") >= 3; }, 10)) << peer.logText();
    const std::vector<std::string> qualities = peer.lines("video-quality ");
    ASSERT_EQ(qualities.size(), 3u) << peer.logText();
    EXPECT_EQ(qualities[0].compare(0, 23, "video-quality level=1 c"), 0) << qualities[0];
    EXPECT_EQ(qualities[1].compare(0, 23, "video-quality level=1 c"), 0) << qualities[1];
    EXPECT_EQ(qualities[2].compare(0, 23, "video-quality level=2 c"), 0) << qualities[2];
    ASSERT_TRUE(waitUntil([&] { return c->settings()->alwaysShowCursor(); }, 10));
    KSmartPtr<RFBServerSettings> back = c->settings();
    EXPECT_FALSE(back->hideLocalCursor()) << "the replaced set was applied";
    EXPECT_NE(programLog().text().find("we have pending settings, applying\n"), std::string::npos);
    EXPECT_GT(session.recorder->settingsChanges.load(), told);
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
}

// A scale and settings both asked for while the session reconnects: the scale is taken first and
// the settings start the video again once, at the scaled size and in their quality.
TEST_F(VUNEReconnectTest, AScaleAndSettingsHeldBackRestartTheVideoOnceForBoth) {
    const size_t earlier = programLog().text().size();
    if (!startReconnectingSession())
        return;
    VLRemoteConnectionVLP* c = session.connection.get();
    KSmartPtr<VLPSettings> fresh(kQueryClass<VLPSettings>(c->settings()));
    ASSERT_TRUE(fresh);
    setText(fresh.get(), "vlp.qualityLevel", "apple.qualityLevel.sharp");
    EXPECT_EQ(KResultOK, c->setServerScale(1, 0.5));
    c->applyLiveSettings(fresh.get());
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 30)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return peerLines("video-start display=1 width=40 height=25") >= 1; }, 20))
        << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return peerLines("video-quality level=2 ") >= 1; }, 10)) << peer.logText();
    // The frames after the reconnection's first one are read by the session's thread once it has
    // done all it does for the reconnection's end, so by then every start it made is in the log.
    const auto laterFrame = [earlier] {
        const std::string text = programLog().text().substr(earlier);
        const size_t end = text.rfind("did finish reconnect cb\n");
        return end != std::string::npos && text.find("didReceiveNewFrame for main display", end) != std::string::npos;
    };
    ASSERT_TRUE(waitUntil(laterFrame, 20)) << peer.logText();
    const std::string log = programLog().text().substr(earlier);
    size_t scaledStarts = 0;
    for (size_t at = log.find("resulting physical 40:25 for main display\n"); at != std::string::npos;
         at = log.find("resulting physical 40:25 for main display\n", at + 1))
        ++scaledStarts;
    EXPECT_EQ(1u, scaledStarts) << log;
    // The first session's start, the reconnection's, then one for the scale and the settings.
    const std::vector<std::string> qualities = peer.lines("video-quality ");
    ASSERT_EQ(qualities.size(), 3u) << peer.logText();
    EXPECT_EQ(qualities[2].compare(0, 22, "video-quality level=2 "), 0) << qualities[2];
    EXPECT_EQ(1u, peerLines("video-start display=1 width=40 height=25")) << peer.logText();
    EXPECT_EQ(2u, peerLines("video-start display=1 width=68 height=44")) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
}

// The server's report that the remote session changed reconnects at once on the same connection
// (the peer can close channels, so the channels are opened again) and shows its message.
TEST_F(VUNEReconnectTest, AChangedRemoteSessionReopensItsChannelsWithItsMessage) {
    startShownSession(VLRemoteConnectionOptionAutoReconnect);
    if (HasFatalFailure() || IsSkipped())
        return;
    const uint64_t before = session.connection->framesShown();
    std::FILE* trigger = std::fopen((peer.runDirectory() + "/session-change").c_str(), "w");
    ASSERT_TRUE(trigger);
    std::fclose(trigger);
    ASSERT_TRUE(peer.waitForLine("session-change", 10)) << peer.logText();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectStarts.load() == 1; }, 10)) << programLog().text();
    EXPECT_EQ((std::vector<std::string>{"Changing session..."}),
              session.recorder->get(session.recorder->reconnectMessages));
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 30))
        << peer.logText() << programLog().text();
    EXPECT_TRUE(waitUntil([&] { return session.connection->framesShown() > before; }, 10));
    EXPECT_TRUE(waitUntil([&] { return session.connection->state() == VLRemoteConnectionVLP::statePlaying; }, 10));
    EXPECT_EQ(1u, peerLines("connect")) << peer.logText();
    EXPECT_EQ(2u, peerLines("video-start display=1")) << peer.logText();
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
}

// The clipboard's manual sending and asking are the new session's server's to allow: a server that
// never tells its capabilities after a reconnection does not inherit the last one's.
TEST_F(VUNEReconnectTest, AReconnectedClipboardAllowsOnlyWhatItsNewServerTells) {
    startShownSession(VLRemoteConnectionOptionAutoReconnect | VLRemoteConnectionOptionClipboardAllowed);
    if (HasFatalFailure() || IsSkipped())
        return;
    VLRemoteConnectionVLP* c = session.connection.get();
    ASSERT_TRUE(waitUntil([&] { return c->settings()->clipboardCanSendPromises(); }, 20)) << peer.logText();
    std::FILE* trigger = std::fopen((peer.runDirectory() + "/clipboard-silent").c_str(), "w");
    ASSERT_TRUE(trigger);
    std::fclose(trigger);
    dropUntilReconnecting();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == 1; }, 30))
        << peer.logText() << programLog().text();
    ASSERT_TRUE(peer.waitForLine("clipboard-silent", 10)) << peer.logText();
    // Automatic sync switched on and off again: manual sending is what the server allows.
    for (const bool sync : {true, false}) {
        KSmartPtr<VLPSettings> changed(kQueryClass<VLPSettings>(c->settings()));
        ASSERT_TRUE(changed);
        changed->setClipboardAutoSyncEnabled(sync);
        c->applyLiveSettings(changed.get());
        ASSERT_TRUE(waitUntil([&] { return c->settings()->isClipboardAutoSyncEnabled() == sync; }, 10));
    }
    EXPECT_FALSE(c->settings()->clipboardCanUserSend());
    EXPECT_FALSE(c->settings()->boolForKey(KSTR("clipboard.canUserRequest")));
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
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

// A server gone for good: the session is tried again exactly as many times as it may be, each
// attempt reported to the reconnection observers and each after its pause, and the refused
// connection after the last one ends it with one error. The pause is shortened for the test.
TEST_F(VUNEReconnectTest, AServerGoneForGoodIsTriedTwentyTimesThenTheSessionEnds) {
    startShownSession(VLRemoteConnectionOptionAutoReconnect);
    if (HasFatalFailure() || IsSkipped())
        return;
    EXPECT_EQ(VLRemoteConnectionVLP::kReconnectPause, session.connection->reconnectPause());
    const double pause = 0.05;
    session.connection->setReconnectPause(pause);
    EXPECT_EQ(pause, session.connection->reconnectPause());
    const auto stopped = std::chrono::steady_clock::now();
    peer.stop();
    ASSERT_TRUE(waitUntil([&] { return session.connection->isFinished(); }, 60)) << programLog().text();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    EXPECT_EQ((std::vector<int32_t>{KResultConnectionRefused}), session.recorder->get(session.recorder->errors));
    EXPECT_EQ(VLRemoteConnectionVLP::kMaximumReconnects, session.recorder->reconnectStarts.load());
    EXPECT_EQ(VLRemoteConnectionVLP::kMaximumReconnects, session.connection->reconnectCount());
    EXPECT_EQ(0, session.recorder->reconnectEnds.load());
    // Every attempt waited its pause first, and a refused connection costs nothing more.
    EXPECT_GE(took, VLRemoteConnectionVLP::kMaximumReconnects * pause * 0.95);
    // The one connection the session had, and no other afterwards.
    EXPECT_EQ(1u, peerLines("connect"));
}

K_CLASS_STATICS(ReconnectRenderer);

namespace {

// A viewer's renderer that only counts the layers taken out of it.
class ReconnectRenderer : public KInheritsImplements1<KObject, MVLPRenderer, ReconnectRenderer_statics::typeNameVal> {
public:
    KIntRect desktopRect() override { return KIntRect{0, 0, 0, 0}; }
    void removeLayer(VLPLayer*) override { ++removed; }
    std::atomic<int> removed{0};
};

size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

}  // namespace

// The video goes on from its first picture once the viewer exists, and while the session
// reconnects the viewer keeps the displays' last layers, once per reconnection however often it
// is tried, until the new session's first picture takes their place.
TEST_F(VUNEReconnectTest, TheLastPictureStaysThroughAReconnectionUntilTheNewFirstFrame) {
    options.videoFills = true;
    startShownSession(VLRemoteConnectionOptionAutoReconnect);
    if (HasFatalFailure() || IsSkipped())
        return;
    ASSERT_TRUE(peer.fill(0x3366cc));
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() >= 2; }, 20))
        << peer.logText() << programLog().text();
    KSmartPtr<ReconnectRenderer> renderer = kNew<ReconnectRenderer>();
    session.connection->setRenderer(renderer.get());
    // The program's log is the whole run's: this session's part begins here.
    const size_t from = programLog().text().size();
    EXPECT_EQ(0u, occurrences(programLog().text().substr(from), "saving layers"));
    for (int round = 1; round <= 2; ++round) {
        dropConnection();
        ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds.load() == round; }, 30))
            << peer.logText() << programLog().text();
        const std::string log = programLog().text().substr(from);
        EXPECT_EQ(size_t(round), occurrences(log, "saving layers")) << log;
        EXPECT_EQ(size_t(round), occurrences(log, "dropping saved layers")) << log;
        EXPECT_LT(log.rfind("saving layers"), log.rfind("dropping saved layers"));
    }
    EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
}

// ---- Recording and playback: a session recorded into a file from the moment the user asks
// (its channels reopen for it), played back through a connection of its own.

namespace {

std::vector<uint8_t> pictureOf(RFBFramebuffer* fb) {
    std::unique_lock<KRecursiveMutex> lock(fb->mutex());
    std::vector<uint8_t> pixels;
    if (!fb->bitmap())
        return pixels;
    const KIntSize size = fb->size();
    for (int64_t y = 0; y < size.height; ++y) {
        const uint8_t* row = fb->bitmap()->rowPointer(y);
        for (int64_t x = 0; x < size.width; ++x)
            pixels.insert(pixels.end(), row + 4 * x, row + 4 * x + 3);
    }
    return pixels;
}

std::vector<uint8_t> pictureOf(VLRemoteConnectionVLP* connection) {
    return pictureOf(connection->mainFrameBuffer().get());
}

void startPlayback(Session& session, VLPSettings* entry, const std::string& path) {
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = entry;
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(args.get());
    ASSERT_TRUE(connection);
    session.connection = kQueryClass<VLRemoteConnectionVLP>(static_cast<KObject*>(connection.get()));
    ASSERT_TRUE(session.connection);
    MVLPlaybackControl* playback = kQueryClass<MVLPlaybackControl>(static_cast<KObject*>(connection.get()));
    ASSERT_TRUE(playback) << "the VUNE connection plays recordings";
    session.recorder->observe(session.connection.get());
    KSmartPtr<KInputStream> input;
    ASSERT_EQ(KResultOK,
              KInputStream::openInputStreamWithFileAtPath(KString::stringWithUTF8String(path.c_str()), input));
    ASSERT_EQ(KResultOK, playback->restartPlayback(input.get()));
    EXPECT_TRUE(playback->isPlayback());
    ASSERT_EQ(session.connection->start(), KResultOK);
}

}  // namespace

TEST_F(VUNEPeerTest, ARecordedSessionPlaysBackFrameForFrame) {
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    const std::string path = peer.runDirectory() + "/session.vrec";
    std::vector<uint8_t> first, second;
    {
        Session live;
        live.recorder->continueOnFrame = true;
        startSession(live, entry.get());
        ASSERT_TRUE(waitUntil([&] { return live.connection->framesShown() >= 1; }, 30)) << peer.logText();
        MVLRecordingControl* control = kQueryClass<MVLRecordingControl>(static_cast<KObject*>(live.connection.get()));
        ASSERT_TRUE(control) << "the VUNE connection records";
        EXPECT_EQ(-1,
                  kQueryClass<MVLPlaybackControl>(static_cast<KObject*>(live.connection.get()))->setPlaybackSpeed(2, 1))
            << "a live session has no playback speed";
        KSmartPtr<KOutputStream> output;
        ASSERT_EQ(KResultOK,
                  KOutputStream::openOutputStreamToFileAtPath(KString::stringWithUTF8String(path.c_str()), output));
        ASSERT_EQ(KResultOK, control->startRecording(output.get()));
        // The running session's channels reopen, so that the file begins with their openings.
        ASSERT_TRUE(waitUntil([&] { return live.recorder->reconnectEnds >= 1; }, 30)) << peer.logText();
        EXPECT_TRUE(peer.waitForLine("channel-close channel=", 10)) << peer.logText();
        EXPECT_EQ((std::vector<std::string>{"Starting recording..."}),
                  live.recorder->get(live.recorder->reconnectMessages));
        EXPECT_FALSE(live.connection->reconnectMessage()) << "the message outlived its reconnection";
        EXPECT_TRUE(live.connection->isRecording());
        // Where the user moves the pointer goes into the file as well.
        EXPECT_EQ(KResultOK, live.connection->sendPointerEvent(0, 30, 20, false));
        first = pictureOf(live.connection.get());
        const uint64_t shown = live.connection->framesShown();
        // The picture changes a while later.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        { std::ofstream(peer.runDirectory() + "/video-next") << "next"; }
        ASSERT_TRUE(waitUntil([&] { return live.connection->framesShown() > shown; }, 30)) << peer.logText();
        second = pictureOf(live.connection.get());
        ASSERT_EQ(68u * 44u * 3u, first.size());
        ASSERT_EQ(first.size(), second.size());
        ASSERT_NE(first, second) << "the peer's second frame did not change the picture";
        EXPECT_EQ((std::vector<int32_t>{1}), live.recorder->get(live.recorder->recordingStates));
        control->finishRecording();
        EXPECT_FALSE(live.connection->isRecording());
        EXPECT_EQ((std::vector<int32_t>{1, 0}), live.recorder->get(live.recorder->recordingStates));
        EXPECT_TRUE(live.recorder->get(live.recorder->errors).empty());
        endSession(live);
    }

    Session played;
    played.recorder->continueOnFrame = true;
    startPlayback(played, entry.get(), path);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return played.connection->framesShown() >= 1; }, 30)) << programLog().text();
    const auto firstShown = std::chrono::steady_clock::now();
    EXPECT_EQ(first, pictureOf(played.connection.get())) << "the first played frame differs from the recorded one";
    EXPECT_GT(played.connection->playbackDuration(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return played.connection->framesShown() >= 2; }, 30)) << programLog().text();
    // Played at the recorded pace: the change came about 1.5 s after the first picture.
    EXPECT_GE(std::chrono::steady_clock::now() - firstShown, std::chrono::milliseconds(1000));
    EXPECT_EQ(second, pictureOf(played.connection.get())) << "the second played frame differs from the recorded one";
    ASSERT_TRUE(waitUntil([&] { return played.recorder->playbackEnds >= 1; }, 30)) << programLog().text();
    EXPECT_FALSE(played.connection->isPlaying()) << "the end of the recording pauses playback";
    EXPECT_DOUBLE_EQ(1.0, played.connection->volume());
    played.connection->setVolume(0.25);
    EXPECT_DOUBLE_EQ(0.25, played.connection->volume());
    const KIntPoint pointer = played.connection->cursorPosition();
    EXPECT_EQ(30, pointer.x) << "the recorded pointer did not move in playback";
    EXPECT_EQ(20, pointer.y);
    EXPECT_EQ(KResultOK, played.connection->setPlaybackSpeed(2, 1));
    EXPECT_EQ(0, played.recorder->reconnectStarts.load()) << "the recording began after its reconnection";

    // Played again from its start, after the reconnection pause. Paused there, its clock stands
    // and the end does not come until playback resumes.
    KSmartPtr<KInputStream> again;
    ASSERT_EQ(KResultOK,
              KInputStream::openInputStreamWithFileAtPath(KString::stringWithUTF8String(path.c_str()), again));
    const uint64_t shownBefore = played.connection->framesShown();
    ASSERT_EQ(KResultOK, played.connection->restartPlayback(again.get()));
    ASSERT_TRUE(waitUntil([&] { return played.connection->framesShown() > shownBefore; }, 30)) << programLog().text();
    EXPECT_EQ(first, pictureOf(played.connection.get()));
    EXPECT_GE(played.recorder->reconnectStarts.load(), 1);
    const std::vector<std::string> messages = played.recorder->get(played.recorder->reconnectMessages);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ("Restarting playback...", messages[0]);
    played.connection->pausePlayback();
    EXPECT_FALSE(played.connection->isPlaying());
    const double pausedAt = played.connection->playbackPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(pausedAt, played.connection->playbackPosition()) << "the clock of a paused playback ran";
    EXPECT_EQ(1, played.recorder->playbackEnds.load()) << "a paused playback reached its end";
    played.connection->resumePlayback();
    EXPECT_TRUE(waitUntil([&] { return played.recorder->playbackEnds >= 2; }, 30));
    EXPECT_GE(played.connection->framesShown(), shownBefore + 2);
    EXPECT_EQ(second, pictureOf(played.connection.get()));
    EXPECT_TRUE(played.recorder->get(played.recorder->errors).empty());
    endSession(played);
}

// A session recorded while all its displays are shown plays every display back: the further
// display's recorded channel gets a video module of its own, the recorded start of its video
// names the display, and its frame buffer shows the recorded picture.
TEST_F(VUNEPeerTest, ARecordedSessionOfTwoDisplaysPlaysBothBack) {
    options.videoSize = "64x40";
    options.videoDisplays = 2;
    startPeer();
    if (HasFatalFailure() || IsSkipped())
        return;
    KSmartPtr<VLPSettings> entry = passwordEntry();
    entry->setActiveDisplayID(0xFFFFFFFFu);
    const std::string path = peer.runDirectory() + "/displays.vrec";
    std::vector<uint8_t> recordedMain, recordedFurther;
    {
        Session live;
        startSession(live, entry.get());
        ASSERT_TRUE(waitUntil([&] { return live.connection->framesShown() >= 1; }, 30)) << peer.logText();
        live.connection->continueWithInit();
        // The recording's reconnection holds the session at its first picture as well.
        live.recorder->continueOnFrame = true;
        MVLRecordingControl* control = kQueryClass<MVLRecordingControl>(static_cast<KObject*>(live.connection.get()));
        ASSERT_TRUE(control);
        KSmartPtr<KOutputStream> output;
        ASSERT_EQ(KResultOK,
                  KOutputStream::openOutputStreamToFileAtPath(KString::stringWithUTF8String(path.c_str()), output));
        const size_t skip = peer.lines().size();
        ASSERT_EQ(KResultOK, control->startRecording(output.get()));
        ASSERT_TRUE(waitUntil([&] { return live.recorder->reconnectEnds >= 1; }, 30)) << peer.logText();
        // The further display's channel opens again after the reconnection, into the recording.
        ASSERT_TRUE(
            waitUntil([&] { return !linesAfter(peer, skip, "video-start display=2 width=64 height=40").empty(); }, 20))
            << peer.logText();
        // The reopened further display's first frame was decoded (its frame buffer is new).
        ASSERT_TRUE(waitUntil(
            [&] {
                KSmartPtr<RFBFramebuffer> further = live.connection->furtherDisplayFrameBuffer(2);
                return further && further->isComplete();
            },
            20))
            << peer.logText();
        recordedMain = pictureOf(live.connection.get());
        recordedFurther = pictureOf(live.connection->furtherDisplayFrameBuffer(2).get());
        control->finishRecording();
        EXPECT_TRUE(live.recorder->get(live.recorder->errors).empty());
        endSession(live);
    }
    ASSERT_EQ(64u * 40u * 3u, recordedFurther.size());
    ASSERT_EQ(recordedMain, recordedFurther) << "the peer paints one picture on both displays";

    Session played;
    startPlayback(played, entry.get(), path);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return played.connection->framesShown() >= 1; }, 30)) << programLog().text();
    played.connection->continueWithInit();
    ASSERT_TRUE(waitUntil([&] { return played.connection->furtherFramesShown() >= 1; }, 30)) << programLog().text();
    ASSERT_TRUE(waitUntil([&] { return played.connection->furtherDisplayIDs() == std::vector<uint32_t>{2}; }, 20));
    KSmartPtr<RFBFramebuffer> further = played.connection->furtherDisplayFrameBuffer(2);
    ASSERT_TRUE(further);
    EXPECT_EQ(recordedFurther, pictureOf(further.get())) << "the played further display differs from the recorded";
    EXPECT_EQ(recordedMain, pictureOf(played.connection.get()));
    ASSERT_TRUE(waitUntil([&] { return played.recorder->playbackEnds >= 1; }, 30)) << programLog().text();
    EXPECT_TRUE(played.recorder->get(played.recorder->errors).empty());
    endSession(played);
    EXPECT_TRUE(played.connection->furtherDisplayIDs().empty());
}

// Files that are not recordings end their playback with the corrupted-file error; a recording
// without a picture plays to its end and shows nothing. Nothing crashes.
TEST(VUNEPlaybackTest, BrokenAndEmptyRecordingsEndWithTheirError) {
    programLog();
    const std::string directory = "/tmp/velmora-vune-playback-" + std::to_string(::getpid());
    ASSERT_EQ(0, ::mkdir(directory.c_str(), 0700));
    std::vector<uint8_t> empty;
    {
        const std::string path = directory + "/empty.vrec";
        KSmartPtr<KOutputStream> out =
            KOutputStream::outputStreamToFileAtPath(KString::stringWithUTF8String(path.c_str()));
        ASSERT_TRUE(out);
        KSmartPtr<VLPRecording> recording = kNew<VLPRecording>(out.get());
        recording->writeHeader(1, 4, 0);
        ASSERT_EQ(KResultOK, recording->finish(nullptr));
        out = nullptr;
        std::ifstream in(path, std::ios::binary);
        empty.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_GT(empty.size(), 19u);
    }
    std::vector<uint8_t> badTrailer = empty;
    badTrailer[empty.size() - 4 - (empty[empty.size() - 4] | empty[empty.size() - 3] << 8)] = 6;  // zv 3
    std::vector<uint8_t> badVersion = empty;
    badVersion[0] = 'X';
    const std::vector<uint8_t> truncated(empty.begin(), empty.end() - 3);
    const std::vector<uint8_t> nothing;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t error;  // 0: plays to its end without a picture
    };
    const Case cases[] = {
        {"an empty file", nothing, KResultVLPBadPlaybackFile},
        {"a truncated trailer", truncated, KResultVLPBadPlaybackFile},
        {"another trailer format", badTrailer, KResultVLPBadPlaybackFile},
        {"a wrong header", badVersion, KResultVLPBadPlaybackFile},
        {"a recording without records", empty, 0},
    };
    KSmartPtr<VLPSettings> entry = vuneEntry(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = directory + "/case.vrec";
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), int64_t(c.bytes.size()));
        }
        Session session;
        startPlayback(session, entry.get(), path);
        if (HasFatalFailure())
            return;
        if (c.error != 0) {
            EXPECT_TRUE(waitUntil([&] { return !session.recorder->get(session.recorder->errors).empty(); }, 20));
            EXPECT_EQ((std::vector<int32_t>{c.error}), session.recorder->get(session.recorder->errors));
            EXPECT_EQ(0, session.recorder->playbackEnds.load());
        } else {
            EXPECT_TRUE(waitUntil([&] { return session.recorder->playbackEnds >= 1; }, 20));
            EXPECT_TRUE(session.recorder->get(session.recorder->errors).empty());
        }
        EXPECT_EQ(0u, session.connection->framesShown());
        endSession(session);
        ::unlink(path.c_str());
    }
    ::rmdir(directory.c_str());
}

// A session recorded across a dropped connection: the file marks the reconnection and leaves its
// pause out, and played back the reconnection shows and the pictures come as they came.
TEST_F(VUNEReconnectTest, ARecordingAcrossADropPlaysTheReconnectionBack) {
    startShownSession(VLRemoteConnectionOptionAutoReconnect);
    if (HasFatalFailure() || IsSkipped())
        return;
    const std::string path = peer.runDirectory() + "/dropped.vrec";
    KSmartPtr<KOutputStream> output;
    ASSERT_EQ(KResultOK,
              KOutputStream::openOutputStreamToFileAtPath(KString::stringWithUTF8String(path.c_str()), output));
    ASSERT_EQ(KResultOK, session.connection->startRecording(output.get()));
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds >= 1; }, 30)) << peer.logText();
    const std::vector<uint8_t> first = pictureOf(session.connection.get());
    dropConnection();
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds >= 2; }, 30)) << peer.logText();
    EXPECT_EQ((std::vector<std::string>{"Starting recording...", ""}),
              session.recorder->get(session.recorder->reconnectMessages));
    const uint64_t shown = session.connection->framesShown();
    { std::ofstream(peer.runDirectory() + "/video-next") << "next"; }
    ASSERT_TRUE(waitUntil([&] { return session.connection->framesShown() > shown; }, 30)) << peer.logText();
    const std::vector<uint8_t> second = pictureOf(session.connection.get());
    ASSERT_NE(first, second);
    session.connection->finishRecording();
    const double recordedFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    endSession(session);

    const size_t livePart = programLog().text().size();
    Session played;
    played.recorder->continueOnFrame = true;
    startPlayback(played, vuneEntry(peer.port()).get(), path);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return played.recorder->playbackEnds >= 1; }, 30)) << programLog().text();
    // The end is told when the file has been read; its last pictures may still be on their way
    // to the screen, and a slow machine may draw two of them as one.
    EXPECT_TRUE(waitUntil(
        [&] { return played.recorder->reconnectEnds >= 1 && pictureOf(played.connection.get()) == second; }, 20));
    // The reconnection's two seconds are not in the file.
    EXPECT_LT(played.connection->playbackDuration(), recordedFor - 1.5);
    EXPECT_GT(played.connection->playbackDuration(), 0.0);
    EXPECT_EQ(1, played.recorder->reconnectStarts.load()) << "the marker of the drop";
    EXPECT_EQ((std::vector<std::string>{""}), played.recorder->get(played.recorder->reconnectMessages));
    EXPECT_EQ(1, played.recorder->reconnectEnds.load());
    // The marker is a fast reconnection: the stream goes on, no new playback opens.
    const std::string log = programLog().text().substr(livePart);
    EXPECT_NE(log.find("Reconnect marker in playback file\n"), std::string::npos);
    EXPECT_NE(log.find("reconnect forced 0\n"), std::string::npos);
    EXPECT_NE(log.find("continuing playback stream\n"), std::string::npos);
    EXPECT_EQ(log.find("reconnecting after "), std::string::npos);
    EXPECT_GE(played.connection->framesShown(), 2u) << "the picture before and after the drop";
    EXPECT_EQ(second, pictureOf(played.connection.get()));
    EXPECT_TRUE(played.recorder->get(played.recorder->errors).empty());
    endSession(played);
}

// A session that ends with its error is cancelled with it: its recording is finished at once,
// without its owner's cancel or finishRecording, and plays back to its end.
TEST_F(VUNEReconnectTest, ASessionEndedByItsErrorFinishesItsRecordingAtOnce) {
    startShownSession(0);
    if (HasFatalFailure() || IsSkipped())
        return;
    const std::string path = peer.runDirectory() + "/ended.vrec";
    KSmartPtr<KOutputStream> output;
    ASSERT_EQ(KResultOK,
              KOutputStream::openOutputStreamToFileAtPath(KString::stringWithUTF8String(path.c_str()), output));
    ASSERT_EQ(KResultOK, session.connection->startRecording(output.get()));
    ASSERT_TRUE(waitUntil([&] { return session.recorder->reconnectEnds >= 1; }, 30)) << peer.logText();
    dropConnection();
    ASSERT_TRUE(waitUntil([&] { return session.connection->isFinished(); }, 20)) << programLog().text();
    EXPECT_EQ(1u, session.recorder->get(session.recorder->errors).size());
    EXPECT_TRUE(session.connection->isStopped());
    EXPECT_FALSE(session.connection->isRecording());
    output = nullptr;

    Session played;
    played.recorder->continueOnFrame = true;
    startPlayback(played, vuneEntry(peer.port()).get(), path);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(waitUntil([&] { return played.recorder->playbackEnds >= 1; }, 30)) << programLog().text();
    EXPECT_GT(played.connection->playbackDuration(), 0.0);
    EXPECT_TRUE(played.recorder->get(played.recorder->errors).empty());
    endSession(played);
}

// ---- Files through the clipboard, as contracts served and fetched block by block.

namespace {

std::string randomBytes(size_t length, uint32_t seed) {
    std::string bytes(length, '\0');
    uint32_t state = seed;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

K_CLASS_STATICS(FolderDownloadUI);
// Saves every download into the folder the test names; remembers the error box.
class FolderDownloadUI
    : public KInheritsImplements1<KObject, MVLFileDownloadUI, FolderDownloadUI_statics::typeNameVal> {
public:
    KSmartPtr<KString> chooseDestination(KString*, KString*) override {
        std::lock_guard<std::mutex> lock(m_lock);
        ++asked;
        return KString::stringWithUTF8String(destination.c_str());
    }
    KSmartPtr<MVLFileDownloadProgress> progressWindow(int64_t, int64_t) override { return nullptr; }
    void showDownloadError(KString*, KString*, KString*) override {
        std::lock_guard<std::mutex> lock(m_lock);
        ++errors;
    }
    void expect(const std::string& folder) {
        std::lock_guard<std::mutex> lock(m_lock);
        destination = folder;
        asked = errors = 0;
    }
    int errorCount() {
        std::lock_guard<std::mutex> lock(m_lock);
        return errors;
    }

private:
    std::mutex m_lock;
    std::string destination;
    int asked = 0;
    int errors = 0;
};

// Runs the main loop (the download's dialog and windows are posted there) until `done`.
bool runMainUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        KRunLoop::mainRunLoop()->runForTimeInterval(0.02);
    }
    return true;
}

// A session whose clipboard takes files, with the alerts its module asks for recorded.
struct ContractSession {
    Session session;
    KSmartPtr<VLPClipboardClient> module;
    KSmartPtr<FolderDownloadUI> ui = kNew<FolderDownloadUI>();
    std::mutex lock;
    std::vector<int32_t> alerts;

    bool sawAlert(int32_t alert) {
        std::lock_guard<std::mutex> held(lock);
        return std::find(alerts.begin(), alerts.end(), alert) != alerts.end();
    }
    void forgetAlerts() {
        std::lock_guard<std::mutex> held(lock);
        alerts.clear();
    }
};

std::string joined(const std::string& folder, const std::string& name) { return folder + "/" + name; }

}  // namespace

struct VUNEClipboardFilesTest : VUNEPeerTest {
    std::string root;
    ContractSession cs;

    void SetUp() override {
        std::string pattern = "/tmp/velmora-cbfiles-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(&pattern[0]));
        root = pattern;
        startPeer();
        if (HasFatalFailure() || IsSkipped())
            return;
        KSmartPtr<VLPSettings> entry = passwordEntry();
        entry->setClipboardAutoSyncEnabled(true);
        cs.session.recorder->continueOnFrame = true;
        startSession(cs.session, entry.get(), nullptr, VLRemoteConnectionOptionClipboardAllowed);
        ASSERT_TRUE(peer.waitForLine("clipboard-client-caps autoSync=1 fileContract=1", 30)) << peer.logText();
        VLRemoteConnectionVLP* connection = cs.session.connection.get();
        ASSERT_TRUE(waitUntil([&] { return connection->settings()->clipboardCanSendPromises(); }, 20));
        cs.module = connection->clipboardModule();
        ASSERT_TRUE(cs.module);
        cs.module->alertRequested.push_back(
            [this](VLPClipboardClient*, int32_t alert, KString*, KString*, bool, double) {
                std::lock_guard<std::mutex> held(cs.lock);
                cs.alerts.push_back(alert);
            });
        cs.module->setDownloadUI(cs.ui.get());
    }
    void TearDown() override {
        endSession(cs.session);
        cs.module = nullptr;
        std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
    void write(const std::string& path, const std::string& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The peer proposes its files (the JSON its clipboard channel reads); the user accepts.
    void acceptServerOffer(const std::string& offer) {
        cs.forgetAlerts();
        writeWhole(peer.runDirectory() + "/clipboard-files-offer.json", offer);
        ASSERT_TRUE(waitUntil([&] { return cs.sawAlert(VLPClipboardClient::AlertRemoteFilesCopied); }, 20))
            << peer.logText();
        EXPECT_EQ(VLPClipboardClient::FileAskReceive, cs.module->fileContractState());
        cs.module->alertFinished(0);
        ASSERT_TRUE(waitUntil([&] { return cs.sawAlert(VLPClipboardClient::AlertRemoteFilesReady); }, 20))
            << peer.logText();
    }
    bool noPartIn(const std::string& folder) {
        std::string command = "find '" + folder + "' -name '.vlpart-*' | grep -q .";
        return std::system(command.c_str()) != 0;
    }
};

// Files copied here travel to the server as a contract it reads block by block, and files copied
// there arrive in the chosen folder in blocks of at most 1 MiB, one request at a time; every file
// equal byte for byte, the contracts closed, nothing left half written.
TEST_F(VUNEClipboardFilesTest, FilesCopiedOnEitherSideArriveWholeOnTheOther) {
    if (HasFatalFailure() || IsSkipped())
        return;
    // Local files: one crossing a block boundary, a folder with a non-ASCII name and an empty file.
    const std::string local = joined(root, "local");
    ASSERT_EQ(0, ::mkdir(local.c_str(), 0700));
    ASSERT_EQ(0, ::mkdir(joined(local, "sub").c_str(), 0700));
    const std::string a = randomBytes(1536 * 1024 + 7, 1);
    const std::string u = "Gr\xC3\xBC\xC3\x9F"
                          "e";
    write(joined(local, "a.bin"), a);
    write(joined(local, "sub/\xC3\xBC.txt"), u);
    write(joined(local, "sub/empty"), "");
    KSmartPtr<VLClipboard> copied = cs.session.connection->newClipboard();
    auto proposal = KMutableArray::array();
    proposal->addObject(KString::stringWithUTF8String(joined(local, "a.bin").c_str()));
    auto folder = KMutableDictionary::dictionary();
    folder->setObjectForKey(KString::stringWithUTF8String(joined(local, "sub").c_str()), KSTR("path"));
    folder->setBoolForKey(true, KSTR("is_dir"));
    proposal->addObject(folder);
    ASSERT_EQ(0, copied->setFileContractProposal(proposal));
    ASSERT_EQ(0, cs.session.connection->sendClipboardPromises(copied.get()));
    ASSERT_TRUE(waitUntil([&] { return cs.sawAlert(VLPClipboardClient::AlertLocalFilesCopied); }, 10));
    EXPECT_EQ(nullptr, strstr(peer.logText().c_str(), "clipboard-promises")) << "nothing goes before the user says so";
    cs.module->alertFinished(0);
    ASSERT_TRUE(peer.waitForLine("clipboard-contract-got id=0 files=3 bytes=" + std::to_string(a.size() + u.size()) +
                                     " unknown=1 outside=3",
                                 60))
        << peer.logText();
    EXPECT_TRUE(peer.waitForLine("clipboard-promises n=1 types=com.kestal.file-contract contract=0", 1));
    const std::string got = peer.runDirectory() + "/clipboard-files-got";
    EXPECT_EQ(a, fileText(joined(got, "a.bin")));
    EXPECT_EQ(u, fileText(joined(got, "sub/\xC3\xBC.txt")));
    EXPECT_TRUE(pathExists(joined(got, "sub/empty")));
    EXPECT_TRUE(cs.sawAlert(VLPClipboardClient::AlertIndexing));
    EXPECT_TRUE(cs.sawAlert(VLPClipboardClient::AlertFilesSent));
    EXPECT_TRUE(waitUntil([&] { return cs.module->sendContractCount() == 0; }, 10)) << "the server closed it";
    // The next copy is the next contract, though the first is gone.
    KSmartPtr<VLClipboard> again = cs.session.connection->newClipboard();
    auto one = KMutableArray::array();
    one->addObject(KString::stringWithUTF8String(joined(local, "sub/\xC3\xBC.txt").c_str()));
    ASSERT_EQ(0, again->setFileContractProposal(one));
    cs.forgetAlerts();
    ASSERT_EQ(0, cs.session.connection->sendClipboardPromises(again.get()));
    ASSERT_TRUE(waitUntil([&] { return cs.sawAlert(VLPClipboardClient::AlertLocalFilesCopied); }, 10));
    cs.module->alertFinished(0);
    ASSERT_TRUE(peer.waitForLine("clipboard-contract-got id=1 files=1 bytes=" + std::to_string(u.size()), 60))
        << peer.logText();

    // The server's files: one of 2.5 MiB and a folder.
    const std::string remote = joined(root, "remote");
    ASSERT_EQ(0, ::mkdir(remote.c_str(), 0700));
    ASSERT_EQ(0, ::mkdir(joined(remote, "notes").c_str(), 0700));
    const std::string big = randomBytes(2560 * 1024, 2);
    write(joined(remote, "big.bin"), big);
    write(joined(remote, "notes/x.txt"), "x marks the spot");
    const std::string downloads = joined(root, "downloads");
    cs.ui->expect(downloads);
    acceptServerOffer("{\"root\": \"" + remote + "\", \"items\": [\"big.bin\", \"notes\"]}");
    ASSERT_TRUE(peer.waitForLine("clipboard-accept", 1));
    ASSERT_TRUE(
        runMainUntil([&] { return peer.logText().find("clipboard-contract-close id=5") != std::string::npos; }, 60))
        << peer.logText();
    EXPECT_EQ(big, fileText(joined(downloads, "big.bin")));
    EXPECT_EQ("x marks the spot", fileText(joined(downloads, "notes/x.txt")));
    EXPECT_TRUE(noPartIn(downloads));
    EXPECT_EQ(0, cs.ui->errorCount());
    const std::string log = peer.logText();
    for (const char* line :
         {"clipboard-block file=0 offset=0 length=1048576", "clipboard-block file=0 offset=1048576 length=1048576",
          "clipboard-block file=0 offset=2097152 length=524288"})
        EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << log;
    EXPECT_EQ(0u, cs.module->receiveContractCount());
    EXPECT_TRUE(cs.session.recorder->get(cs.session.recorder->errors).empty());
}

// A server that names items outside the chosen folder, leads a file through a link, fails a block
// or sends more than was asked: nothing lands outside the folder, nothing half written stays, the
// files before the fault are whole, the user is told, and the session goes on.
TEST_F(VUNEClipboardFilesTest, AHostileOrBrokenServerCannotWriteOutsideOrLeaveHalfFiles) {
    if (HasFatalFailure() || IsSkipped())
        return;
    const std::string remote = joined(root, "remote");
    const std::string outside = joined(root, "outside");
    ASSERT_EQ(0, ::mkdir(remote.c_str(), 0700));
    ASSERT_EQ(0, ::mkdir(outside.c_str(), 0700));
    write(joined(remote, "ok.txt"), "fine");
    write(joined(root, "escape.txt"), "evil");  // what "/../escape.txt" names on the server
    const std::string big = randomBytes(1536 * 1024, 3);
    write(joined(remote, "big.bin"), big);
    struct Case {
        const char* name;
        std::string offer;
        bool closeSent;  // a failed block ends the contract without telling the server again
    };
    const std::string head = "{\"root\": \"" + remote + "\", ";
    const std::vector<Case> cases = {
        {"parent name", head + "\"items\": [\"ok.txt\"], \"extra\": [{\"path\": \"/../escape.txt\", \"size\": 4}]}",
         true},
        {"through a link",
         head + "\"items\": [\"ok.txt\"], \"extra\": [{\"path\": \"/hop\", \"is_sym\": true, \"dest\": \"" + outside +
             "\"}, {\"path\": \"/hop/escape.txt\", \"size\": 4}]}",
         true},
        {"failed block",
         head + "\"items\": [\"ok.txt\", \"big.bin\"], \"broken\": {\"index\": 1, \"mode\": \"status\"}}", false},
        {"oversized block",
         head + "\"items\": [\"ok.txt\", \"big.bin\"], \"broken\": {\"index\": 1, \"mode\": \"oversize\"}}", true},
    };
    // An offer left unanswered lapses, and one dismissed while the server indexes is withdrawn:
    // neither downloads anything, and a late press of the button does nothing.
    cs.forgetAlerts();
    writeWhole(peer.runDirectory() + "/clipboard-files-offer.json", head + "\"items\": [\"ok.txt\"]}");
    ASSERT_TRUE(waitUntil([&] { return cs.sawAlert(VLPClipboardClient::AlertRemoteFilesCopied); }, 20));
    cs.module->alertFinished(KResultTimeout);
    EXPECT_EQ(VLPClipboardClient::FileIdle, cs.module->fileContractState());
    cs.module->alertFinished(0);
    EXPECT_EQ(VLPClipboardClient::FileIdle, cs.module->fileContractState()) << "the lapsed offer stays lapsed";
    cs.forgetAlerts();
    writeWhole(peer.runDirectory() + "/clipboard-files-offer.json", head + "\"items\": [\"ok.txt\"], \"hold\": true}");
    ASSERT_TRUE(waitUntil([&] { return cs.sawAlert(VLPClipboardClient::AlertRemoteFilesCopied); }, 20));
    const size_t logFrom = programLog().text().size();
    cs.module->alertFinished(0);
    EXPECT_EQ(VLPClipboardClient::FileRemoteIndexing, cs.module->fileContractState());
    cs.module->alertFinished(KResultCancelled);
    EXPECT_TRUE(cs.sawAlert(VLPClipboardClient::AlertRemoteIndexingCancelled));
    // The accept and the cancel of the server's proposal log the number of the last transaction.
    const std::string answered = programLog().text().substr(logFrom);
    EXPECT_TRUE(std::regex_search(answered, std::regex(R"(sending: \[\d+\] Receive processin for FC indexing\.)")))
        << answered;
    EXPECT_TRUE(std::regex_search(answered, std::regex(R"(sending: \[\d+\] Receive cancel for FC indexing\.)")))
        << answered;
    EXPECT_TRUE(peer.waitForLine("clipboard-cancel", 20)) << peer.logText();
    EXPECT_EQ(1u, peer.lines("clipboard-accept").size());
    EXPECT_EQ(0u, cs.module->receiveContractCount());

    int closes = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string downloads = joined(root, "downloads-" + std::to_string(i));
        cs.ui->expect(downloads);
        acceptServerOffer(cases[i].offer);
        ASSERT_TRUE(runMainUntil([&] { return cs.ui->errorCount() > 0; }, 30)) << peer.logText();
        if (cases[i].closeSent) {
            ++closes;
            EXPECT_TRUE(runMainUntil(
                [&] {
                    const std::string log = peer.logText();
                    size_t n = 0;
                    for (size_t at = log.find("clipboard-contract-close id=5"); at != std::string::npos;
                         at = log.find("clipboard-contract-close id=5", at + 1))
                        ++n;
                    return n == size_t(closes);
                },
                10))
                << peer.logText();
        }
        runMainUntil([] { return false; }, 0.2);
        EXPECT_EQ("fine", fileText(joined(downloads, "ok.txt")));
        EXPECT_FALSE(pathExists(joined(downloads, "big.bin")));
        EXPECT_TRUE(noPartIn(downloads));
        EXPECT_EQ("evil", fileText(joined(root, "escape.txt")));
        EXPECT_FALSE(pathExists(joined(outside, "escape.txt")));
        EXPECT_EQ(0u, cs.module->receiveContractCount());
    }
    EXPECT_TRUE(cs.session.recorder->get(cs.session.recorder->errors).empty()) << "the session goes on";
}
