// Shared pieces of the RDP session tests: entries, a certificate with a chosen fingerprint, an
// observer that records what the connection reports, and a connection whose connect is a
// script of results.
#pragma once

#include "RDPConnection.h"

#include "KSSLCertificate.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "core/KThread.h"
#include "entries/RDPSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rdptest {

inline KSmartPtr<RDPSettings> rdpEntry(const char* address = "127.0.0.1", int32_t port = 3389) {
    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeRDP"), KString::stringWithUTF8String("Test"),
                                                      KString::stringWithUTF8String(address), nullptr);
    KSmartPtr<RDPSettings> rdp(kQueryClass<RDPSettings>(entry));
    if (rdp)
        rdp->setIntForKey(port, KSTR("rdp.port"));
    return rdp;
}

inline void setText(RFBServerSettings* entry, const char* key, const char* value) {
    entry->setValueForKey(KString::stringWithUTF8String(value), KString::stringWithUTF8String(key));
}

inline MVLRemoteConnectionRDP* rdpOf(VLRemoteConnection* connection) {
    return kQueryClass<MVLRemoteConnectionRDP>(static_cast<MObject*>(static_cast<KObject*>(connection)));
}

inline std::string textOf(KString* text) { return text && text->UTF8String() ? text->UTF8String() : "(null)"; }

K_CLASS_STATICS(TestCertificate);

class TestCertificate : public KInherits<KSSLCertificate, TestCertificate_statics::typeNameVal> {
public:
    explicit TestCertificate(const char* fingerprint) : m_fingerprint(fingerprint) {}
    KSmartPtr<KString> subjectCommonName() override { return KString::stringWithUTF8String("localhost"); }
    KSmartPtr<KString> issuerCommonName() override { return KString::stringWithUTF8String("localhost"); }
    KSmartPtr<KString> fingerprint() override { return KString::stringWithUTF8String(m_fingerprint.c_str()); }
    KSmartPtr<KData> publicKeyData() override { return nullptr; }
    KSmartPtr<KData> certificateData() override { return nullptr; }

private:
    std::string m_fingerprint;
};

K_CLASS_STATICS(RecordingObserver);

// Records every report; `onCertificate` and `onCredentials` answer for the owner.
class RecordingObserver : public KInherits<KObject, RecordingObserver_statics::typeNameVal> {
public:
    void finished(VLRemoteConnection*, int32_t code) {
        std::lock_guard<std::mutex> lock(m_lock);
        finishedCodes.push_back(code);
    }
    void authResult(VLRemoteConnection*, int32_t code) {
        std::lock_guard<std::mutex> lock(m_lock);
        authCodes.push_back(code);
    }
    void reconnecting(VLRemoteConnection*) { reconnectStarts++; }
    // The owner's viewer exists from here on: the session goes on.
    void firstFrame(VLRemoteConnection* connection) {
        firstFrames++;
        if (connection)
            connection->continueWithInit();
    }
    void logonNotice(VLRemoteConnection*, int32_t code) {
        std::lock_guard<std::mutex> lock(m_lock);
        logonCodes.push_back(code);
    }
    void certificate(VLRemoteConnection* connection, KString* host, KSSLCertificate*, bool changed) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            certificateHosts.push_back(textOf(host));
            certificateChanged.push_back(changed);
        }
        if (onCertificate)
            onCertificate(connection);
    }
    void gatewayMessage(VLRemoteConnection*, int32_t, KString*) { gatewayMessages++; }
    void credentials(VLRemoteConnection* connection, KString*, KString*, KString*) {
        credentialRequests++;
        if (onCredentials)
            onCredentials(connection);
    }

    void observe(RDPConnection* connection) {
        connection->errorObservers.addObserver(kSelector(this, &RecordingObserver::finished));
        connection->authObservers.addObserver(kSelector(this, &RecordingObserver::authResult));
        connection->reconnectStartObservers.addObserver(kSelector(this, &RecordingObserver::reconnecting));
        connection->framebufferObservers.addObserver(kSelector(this, &RecordingObserver::firstFrame));
        connection->logonNoticeObservers().addObserver(kSelector(this, &RecordingObserver::logonNotice));
    }
    void observeCertificates(RDPConnection* connection) {
        connection->certificateRequestObservers().addObserver(kSelector(this, &RecordingObserver::certificate));
    }
    void observeCredentials(RDPConnection* connection) {
        connection->credentialsRequestObservers().addObserver(kSelector(this, &RecordingObserver::credentials));
    }

    std::vector<int32_t> finishedList() {
        std::lock_guard<std::mutex> lock(m_lock);
        return finishedCodes;
    }
    std::vector<int32_t> authList() {
        std::lock_guard<std::mutex> lock(m_lock);
        return authCodes;
    }
    std::vector<int32_t> logonList() {
        std::lock_guard<std::mutex> lock(m_lock);
        return logonCodes;
    }

    std::vector<int32_t> finishedCodes;
    std::vector<int32_t> authCodes;
    std::vector<int32_t> logonCodes;
    std::vector<std::string> certificateHosts;
    std::vector<bool> certificateChanged;
    std::atomic<int> reconnectStarts{0};
    std::atomic<int> firstFrames{0};
    std::atomic<int> credentialRequests{0};
    std::atomic<int> gatewayMessages{0};
    std::function<void(VLRemoteConnection*)> onCertificate;
    std::function<void(VLRemoteConnection*)> onCredentials;

private:
    std::mutex m_lock;
};

// A connection whose thread can be waited for, and whose connect runs a script.
class ScriptedConnection : public RDPConnection {
public:
    // Called for every attempt, without the connection mutex, in place of the core's connect.
    std::function<KResult(rdpInstance*, int attempt)> script;
    std::atomic<int> attempts{0};

    void joinThread() {
        KSmartPtr<KThread> thread;
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            thread = m_thread;
        }
        if (thread)
            thread->join();
    }

protected:
    KResult connectInstance(rdpInstance* instance, VLRemoteConnector* connector, double timeoutSeconds) override {
        const int attempt = attempts++;
        if (script)
            return script(instance, attempt);
        return RDPConnection::connectInstance(instance, connector, timeoutSeconds);
    }
};

// Without `withReporter` the connection makes no connection-information reporter.
inline KSmartPtr<VLRemoteConnectionInitArgs> initArgs(RDPSettings* entry, int32_t options, bool withReporter = false) {
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = entry;
    args->flags = withReporter ? options : options | VLRemoteConnectionOptionNoConnectionReporter;
    return args;
}

// Polls until the condition holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Cancels a started session (anything with an `rdp` connection) and waits until its connection
// thread has ended.
template <class Session>
void endSession(Session& session) {
    if (!session.rdp)
        return;
    session.rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 20)) << "the connection thread did not end";
}

// The text of the connection's last error, "(null)" when it has none.
inline std::string errorOf(RDPConnection* rdp) {
    KSmartPtr<KObject> error = rdp->lastError();
    KString* text = error ? kQueryClass<KString>(static_cast<MObject*>(error.get())) : nullptr;
    return textOf(text);
}

// A started connection of a test, what it reports recorded and the server's certificate accepted.
struct ObservedSession {
    KSmartPtr<VLRemoteConnection> connection;
    RDPConnection* rdp = nullptr;
    KSmartPtr<RecordingObserver> observer;
};

// Opens a connection for `entry`, observes it and starts it. Fails fatally when a step does not
// succeed (call it under ASSERT_NO_FATAL_FAILURE).
inline void startObservedSession(ObservedSession* session, RDPSettings* entry) {
    session->connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry, 0));
    ASSERT_TRUE(session->connection);
    session->rdp = kQueryClass<RDPConnection>(session->connection);
    ASSERT_TRUE(session->rdp);
    session->observer = kNew<RecordingObserver>();
    session->observer->observe(session->rdp);
    session->observer->observeCertificates(session->rdp);
    session->observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    ASSERT_EQ(session->rdp->start(), KResultOK);
}

// Asks `entry` for a desktop of `width` x `height`.
inline void setCustomDesktopSize(RDPSettings* entry, int width, int height) {
    setText(entry, "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    entry->setIntForKey(width, KSTR("rdp.desktopWidth"));
    entry->setIntForKey(height, KSTR("rdp.desktopHeight"));
}

// Cancels a started connection and waits for its thread when it goes out of scope, so that the
// connection ends before its observer however the test ends.
struct SessionEnding {
    RDPConnection* rdp;
    ~SessionEnding() {
        rdp->cancel();
        EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20)) << "the connection thread did not end";
    }
};

}  // namespace rdptest
