// What the session tests put around an RFBConnection: a renderer of the tests' own that records
// what the connection tells it, a recorder of the observer events, and a harness that runs the
// security negotiation alone over the fixture server.
#pragma once

#include "RFBFixtureServer.h"

#include "RFBConnection.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KSelector.h"
#include "entries/RFBSettings.h"
#include "entries/VLCommonCredential.h"
#include "streams/KDestStreamingBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

K_CLASS_STATICS(SessionTestRenderer);

// Every method takes m_lock, so a test can read calls() and layerCount() while the connection
// drives the renderer from another thread.
class SessionTestRenderer
    : public KInheritsImplements1<KObject, MVLPRenderer, SessionTestRenderer_statics::typeNameVal> {
public:
    KIntRect desktopRect() override {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_desktop;
    }
    void addLayer(VLPLayer* layer) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_layers.push_back(KSmartPtr<VLPLayer>(layer));
        m_calls.push_back("add");
    }
    void removeLayer(VLPLayer*) override {
        std::lock_guard<std::mutex> lock(m_lock);
        // The argument is not looked at: one removal empties the list, so layerCount() is 0
        // afterwards however many layers were added.
        m_layers.clear();
        m_calls.push_back("remove");
    }
    // Takes any size as it is asked for and records only width and height, so a rect of 800 by 600
    // at any origin gives "desktop 800x600".
    KIntRect setDesktopRect(KIntRect rect) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_desktop = rect;
        m_calls.push_back("desktop " + std::to_string(rect.width) + "x" + std::to_string(rect.height));
        return rect;
    }
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    uint64_t layerCount() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_layers.size();
    }

private:
    std::mutex m_lock;
    KIntRect m_desktop{0, 0, 0, 0};
    std::vector<KSmartPtr<VLPLayer>> m_layers;
    std::vector<std::string> m_calls;
};

K_CLASS_STATICS(SessionEventRecorder);

// Every event as a line; waitFor blocks (bounded) until a line with the prefix arrived.
class SessionEventRecorder : public KInherits<KObject, SessionEventRecorder_statics::typeNameVal> {
public:
    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines.push_back(line);
        m_changed.notify_all();
    }
    // Counts from the start of the recording, so a line that came before the call satisfies it at
    // once; to wait for a second one, pass occurrences 2. The match is on the prefix alone: "error
    // -1" is also met by "error -1001". Returns false when the time runs out.
    bool waitFor(const std::string& prefix, double seconds, uint64_t occurrences = 1) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(int64_t(seconds * 1000)),
                                  [&] { return countLocked(prefix) >= occurrences; });
    }
    uint64_t count(const std::string& prefix) {
        std::lock_guard<std::mutex> lock(m_lock);
        return countLocked(prefix);
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lines;
    }

    // Observer methods.
    void onError(VLRemoteConnection*, int32_t code) { add("error " + std::to_string(code)); }
    void onInit(VLRemoteConnection* connection, int32_t code) {
        add("init " + std::to_string(code));
        // Only a successful init is continued. A test that clears continueOnInit must call
        // continueWithInit itself.
        if (code == 0 && continueOnInit)
            connection->continueWithInit();
    }
    void onEstablished(VLRemoteConnection* connection) {
        add("established");
        if (continueOnEstablished)
            connection->continueWithInit();
    }
    void onReconnecting(VLRemoteConnection*) { add("reconnecting"); }
    void onReconnected(VLRemoteConnection*) { add("reconnected"); }
    void onProgress(VLRemoteConnection*, int32_t percent) { add("progress " + std::to_string(percent)); }
    void onSize(VLRemoteConnection*, int64_t width, int64_t height) {
        add("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    void onCursor(VLRemoteConnection*, int64_t x, int64_t y) {
        add("cursor " + std::to_string(x) + "," + std::to_string(y));
    }
    void onCursorShape(VLRemoteConnection*, KBitmap* image, int64_t hotspotX, int64_t hotspotY, double) {
        const KIntSize size = image ? image->size() : KIntSize();
        add("shape " + std::to_string(size.width) + "x" + std::to_string(size.height) + " at " +
            std::to_string(hotspotX) + "," + std::to_string(hotspotY));
    }
    void onSettings(VLRemoteConnection*) { add("settings"); }
    void onAuthRequest(VLRemoteConnection* connection, KArray* offered) {
        // The line goes in before the answer runs, and add has let go of m_lock by then, so
        // authAnswer may use the recorder. A null array is recorded as 0 offers.
        add("authrequest " + std::to_string(offered ? offered->count() : 0));
        if (authAnswer)
            authAnswer(kQueryClass<RFBConnection>(static_cast<KObject*>(connection)), offered);
    }
    void onCertificate(VLRemoteConnection* connection, KSSLCertificate*, KString*) {
        add("certificate");
        // The decision is given inside the callback itself, and acceptCertificate starts as false,
        // so a test that only watches certificates refuses them.
        if (MVLCertificateAcceptance* acceptance =
                kQueryClass<MVLCertificateAcceptance>(static_cast<KObject*>(connection)))
            acceptance->setCertificateDecision(acceptCertificate);
    }

    // Attaches the recorder to the lists the session tests watch.
    void observe(RFBConnection* connection) {
        connection->errorObservers.addObserver(kSelector(this, &SessionEventRecorder::onError).get());
        connection->authObservers.addObserver(kSelector(this, &SessionEventRecorder::onInit).get());
        connection->framebufferObservers.addObserver(kSelector(this, &SessionEventRecorder::onEstablished).get());
        connection->reconnectStartObservers.addObserver(kSelector(this, &SessionEventRecorder::onReconnecting).get());
        connection->reconnectEndObservers.addObserver(kSelector(this, &SessionEventRecorder::onReconnected).get());
        connection->progressObservers.addObserver(kSelector(this, &SessionEventRecorder::onProgress).get());
        connection->sizeObservers.addObserver(kSelector(this, &SessionEventRecorder::onSize).get());
        connection->cursorPositionObservers.addObserver(kSelector(this, &SessionEventRecorder::onCursor).get());
        connection->cursorImageObservers.addObserver(kSelector(this, &SessionEventRecorder::onCursorShape).get());
        connection->settingsObservers.addObserver(kSelector(this, &SessionEventRecorder::onSettings).get());
        // These two lists get an observer only if the test asked for it by now: authAnswer or
        // watchCertificates set after observe() has no effect on who is called.
        if (authAnswer)
            connection->authRequestObservers().addObserver(kSelector(this, &SessionEventRecorder::onAuthRequest).get());
        if (watchCertificates)
            connection->certificateObservers().addObserver(kSelector(this, &SessionEventRecorder::onCertificate).get());
    }

    // Atomic, so a test may flip these two while events arrive. The plain members below them have
    // to be set before the session starts.
    std::atomic<bool> continueOnInit{true};
    std::atomic<bool> continueOnEstablished{true};
    bool watchCertificates = false;
    bool acceptCertificate = false;
    std::function<void(RFBConnection*, KArray*)> authAnswer;

private:
    // The caller holds m_lock. A std::mutex cannot be locked twice by one thread, so waitFor's
    // predicate, which runs with the lock held, uses this and not count().
    uint64_t countLocked(const std::string& prefix) {
        uint64_t n = 0;
        for (const std::string& line : m_lines)
            if (line.compare(0, prefix.size(), prefix) == 0)
                n++;
        return n;
    }
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

// Starts `connection` on `settings`, drawing for `renderer` with its events in `recorder`: no idle
// limit and no connection reporter, besides `options`. The first failing step's result.
inline KResult startTestSession(RFBConnection* connection, SessionTestRenderer* renderer,
                                SessionEventRecorder* recorder, RFBSettings* settings, int32_t options = 0) {
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = settings;
    // The caller's options are added to the reporter flag and cannot clear it.
    args->flags = options | VLRemoteConnectionOptionNoConnectionReporter;
    args->viewerAutoCloseTimeout = -1;
    const KResult r = connection->initWithInitArgs(args);
    // After a failed init neither renderer nor recorder is attached, so the failure shows in the
    // result and not as a recorded line.
    if (r != KResultOK)
        return r;
    // Renderer and observers go on between init and start, so that whatever start() sets off
    // already finds them in place.
    connection->setRenderer(renderer);
    recorder->observe(connection);
    return connection->start();
}

K_CLASS_STATICS(NegotiatingConnection);

// Runs negotiateSecurity alone over given streams, as initSession would.
class NegotiatingConnection : public RFBConnection {
public:
    // Moves the reconnect state by its own transitions instead of setting a flag. attemptFailed()
    // is skipped while already reconnecting, so repeating the call with true does not count
    // further failures.
    void setReconnectingForTest(bool reconnecting) {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (reconnecting && !m_reconnect.isReconnecting())
            m_reconnect.attemptFailed();
        else if (!reconnecting)
            m_reconnect.recovered();
    }
    // Runs on the caller's thread and returns when the negotiation is over, so somebody else has
    // to play the server. It fills in the members negotiateSecurity works with, then takes the
    // client and the buffer down again.
    KResult negotiateOver(RFBSettings* settings, VLCommonCredential* credential, KInputStream* input,
                          KOutputStream* output) {
        // The mutex is recursive, so code called from here may lock it again on this thread.
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_settings = settings;
        m_rfbSettings = settings;
        m_commonCredential = credential;
        m_inputStream = input;
        m_outputStream = output;
        m_streamingBuffer = KDestStreamingBuffer::initWithOutputStream(output, 32768);
        m_client = kNew<RFBClient>(3, 0, nullptr, nullptr, settings);
        // The client writes through the streaming buffer and not to output directly, which is why
        // the flush further down is needed.
        m_client->setStreams(input, m_streamingBuffer.get());
        m_dest = m_client->dest();
        const KResult result = negotiateSecurity();
        // Done after a failure too, so that the last bytes written reach the server before the
        // buffer is cancelled.
        m_streamingBuffer->flush();
        // What the session would give the user's error, read while the client is still there.
        errorAtEnd = lastError();
        // The client goes first because it was given a plain pointer to the buffer, which is
        // cancelled and released after it.
        m_client = nullptr;
        m_dest = nullptr;
        m_streamingBuffer->cancel();
        m_streamingBuffer = nullptr;
        return result;
    }
    KSmartPtr<KObject> errorAtEnd;
};

inline KSmartPtr<RFBSettings> vncEntry(const char* address, int64_t port) {
    KSmartPtr<RFBSettings> settings = kNew<RFBSettings>();
    settings->values()->setObjectForKey(KSTR("connectionTypeVNC"), KSTR("connectionType"));
    settings->setAddress(KString::stringWithUTF8String(address));
    settings->setPort(port);
    return settings;
}

// One negotiation on a thread of its own; the test plays the server meanwhile.
struct NegotiationHarness {
    rfbfixture::Server server;
    KSmartPtr<RFBSettings> settings = vncEntry("127.0.0.1", 5900);
    KSmartPtr<NegotiatingConnection> connection = kNew<NegotiatingConnection>();
    KSmartPtr<SessionEventRecorder> recorder = kNew<SessionEventRecorder>();
    // Stays null with the default constructor, so the negotiation then starts without any
    // credential.
    KSmartPtr<VLCommonCredential> credential;
    // Set it before start(). When it is empty no observer for authentication requests is attached,
    // and asked stays 0.
    std::function<void(RFBConnection*, KArray*)> askAnswer;
    // Filled by finish() from the recorded "init" lines, in the order they came.
    std::vector<int32_t> authCodes;
    int asked = 0;
    std::thread thread;
    // Holds 1 until the thread stores the negotiation's result; read it after finish().
    KResult result = 1;

    NegotiationHarness() = default;
    NegotiationHarness(const char* user, const char* password) {
        credential = kNew<VLCommonCredential>(nullptr);
        credential->values()->setObjectForKey(KString::stringWithUTF8String(user), KSTR("username"));
        credential->values()->setObjectForKey(KString::stringWithUTF8String(password), KSTR("password"));
    }
    ~NegotiationHarness() {
        // A test that leaves early through a failed ASSERT gets here with the thread still
        // running, and destroying a joinable std::thread ends the process. Closing the server and
        // cancelling come before the join, since the negotiation may be waiting for bytes that
        // nobody will send now. After finish() there is nothing to do.
        if (thread.joinable()) {
            server.close();
            connection->cancel();
            thread.join();
        }
    }

    void start() {
        // Must come before observe(), which looks at authAnswer to decide whether to attach the
        // request observer.
        if (askAnswer)
            recorder->authAnswer = [this](RFBConnection* c, KArray* offered) {
                asked++;
                askAnswer(c, offered);
            };
        recorder->observe(connection.get());
        // The thread works on the harness through this, so the harness has to stay in place until
        // the join.
        thread = std::thread([this] {
            result = connection->negotiateOver(settings, credential, server.input.get(), server.output.get());
        });
    }
    KResult finish() {
        // Blocks until the negotiation ends, so the server's part must be played or the server
        // closed first. Call it once: joining a second time throws.
        thread.join();
        for (const std::string& line : recorder->lines())
            if (line.compare(0, 5, "init ") == 0)
                authCodes.push_back(std::stoi(line.substr(5)));
        return result;
    }
};
