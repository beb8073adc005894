// The server connection reaches a protocol connection through the connection base and the
// optional interfaces the connection answers to queryClass: the VNC handshake questions, the
// certificate question and the clipboard are bound through them, and a connection that answers
// none of them gets only the base's bindings.
#include "AppTestEnvironment.h"
#include "DispatcherTestSupport.h"

#include "KSSLCertificate.h"
#include "connection/MVLAppleRFBFeatures.h"
#include "connection/MVLCertificateAcceptance.h"
#include "connection/MVLRemoteConnectionMSRDP.h"
#include "connection/MVLRemoteConnectionRFB.h"
#include "connection/VLRemoteConnectionInfo.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLRFBRequestAdapter.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBProtocol.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

bool hasAddress(RFBServerSettings* settings, const char* address) {
    KSmartPtr<KString> given = settings ? settings->address() : nullptr;
    return given && KString::stringsEqual(given, KString::stringWithUTF8String(address));
}

std::string text(KString* value) { return value && value->UTF8String() ? value->UTF8String() : "-"; }

// The user's answers, as the init dialog gives them: through the replies of the requests the
// VNC adapter makes for the server connection.
void answerVNCCredentials(VLServerConnection* server) {
    VLRFBRequestAdapter::securityTypeRequest(server, nullptr)
        ->reply()
        ->answer(VLSessionAnswer::credentials(RFBSecurityVncAuth, KSTR("ann"), KSTR("secret"), true));
}

void answerSessionChoice(VLServerConnection* server, bool ownSession) {
    VLSessionAnswer answer;
    answer.ownSession = ownSession;
    VLRFBRequestAdapter::sessionChoiceRequest(server, nullptr, nullptr, false, false)->reply()->answer(answer);
}

void answerCertificate(VLServerConnection* server, bool accept) {
    KSmartPtr<VLSessionRequest> request = VLRFBRequestAdapter::certificateRequest(server, nullptr, nullptr);
    VLSessionAnswer answer;
    answer.accepted = true;
    if (accept)
        request->reply()->answer(answer);
    else
        request->reply()->cancel();
}

K_CLASS_STATICS(HandshakeConnection);

// A protocol connection with the VNC handshake's and the certificate's interfaces (and the
// fake's clipboard), for entries at "handshake.invalid". It records the answers it is given.
class HandshakeConnection
    : public KInheritsImplementsN<FakeConnection, HandshakeConnection_statics::typeNameVal, MVLRemoteConnectionRFB,
                                  MVLCertificateAcceptance, MVLAppleRFBFeatures> {
public:
    bool supportsSettings(RFBServerSettings* settings) override { return hasAddress(settings, "handshake.invalid"); }

    void setCredentials(int32_t securityType, KString* username, KString*, bool save) override {
        answers.push_back("credentials " + std::to_string(securityType) + " " + text(username) + " " +
                          std::to_string(int(save)));
    }
    void selectSession(bool virtualSession) override {
        answers.push_back("session " + std::to_string(int(virtualSession)));
    }
    void setCertificateDecision(bool accept) override {
        answers.push_back("certificate " + std::to_string(int(accept)));
    }

    VLSecurityTypeObserverList& authRequestObservers() override { return m_authRequests; }
    VLSessionSelectObserverList& sessionSelectObservers() override { return m_sessionSelects; }
    VLSessionEventObserverList& sessionSelectFailedObservers() override { return m_sessionFailures; }
    VLSessionEventObserverList& waitingForAcceptanceObservers() override { return m_waiting; }
    VLCertificateObserverList& certificateObservers() override { return m_certificates; }
    VLAppleDragObserverList& dragEventObservers() override { return m_drags; }
    VLAppleEventObserverList& localUserClosedObservers() override { return m_localUserClosed; }
    VLAppleFlagObserverList& displaySleepObservers() override { return m_displaySleep; }
    VLAppleUserInfoObserverList& userInfoObservers() override { return m_userInfo; }
    KResult startDragFromServer() override { return 0; }
    KResult dropOnServer() override { return 0; }
    KResult sendEmptyDrop() override { return 0; }
    KResult retrieveFilesFromServer(const std::vector<std::string>&, const std::string&) override { return 0; }
    KResult dropFilesOnServer(KArray*) override { return 0; }
    void removeAllObservers() override {
        FakeConnection::removeAllObservers();
        m_authRequests.removeAllObservers();
        m_sessionSelects.removeAllObservers();
        m_sessionFailures.removeAllObservers();
        m_waiting.removeAllObservers();
        m_certificates.removeAllObservers();
        m_userInfo.removeAllObservers();
    }

    // Each fires its list on a thread of the connection's own, as the protocol thread would.
    void fireSecurityTypes(const std::vector<int32_t>& types) {
        onOwnThread([this, types](FakeConnection*) {
            KSmartPtr<KMutableArray> offered = KMutableArray::array();
            for (int32_t type : types)
                offered->addObject(KNumber::numberWithInt(type));
            m_authRequests.perform(this, static_cast<KArray*>(offered.get()));
        });
    }
    void fireSessionSelect(const char* consoleUser, bool consoleInUse, bool vncAuth) {
        onOwnThread([this, consoleUser, consoleInUse, vncAuth](FakeConnection*) {
            m_sessionSelects.perform(this, KString::stringWithUTF8String(consoleUser).get(), consoleInUse, vncAuth);
        });
    }
    void fireSessionSelectFailed() {
        onOwnThread([this](FakeConnection*) { m_sessionFailures.perform(this); });
    }
    void fireWaitingForAcceptance() {
        onOwnThread([this](FakeConnection*) { m_waiting.perform(this); });
    }
    void fireUserInfo(const char* name) {
        onOwnThread([this, name](FakeConnection*) {
            m_userInfo.perform(this, KString::stringWithUTF8String(name).get(), static_cast<KBitmap*>(nullptr));
        });
    }
    void fireCertificate(const char* reason) {
        onOwnThread([this, reason](FakeConnection*) {
            m_certificates.perform(this, static_cast<KSSLCertificate*>(nullptr),
                                   KString::stringWithUTF8String(reason).get());
        });
    }

    std::vector<std::string> answers;

private:
    VLSecurityTypeObserverList m_authRequests{m_mutex};
    VLSessionSelectObserverList m_sessionSelects{m_mutex};
    VLSessionEventObserverList m_sessionFailures{m_mutex};
    VLSessionEventObserverList m_waiting{m_mutex};
    VLCertificateObserverList m_certificates{m_mutex};
    VLAppleDragObserverList m_drags{m_mutex};
    VLAppleEventObserverList m_localUserClosed{m_mutex};
    VLAppleFlagObserverList m_displaySleep{m_mutex};
    VLAppleUserInfoObserverList m_userInfo{m_mutex};
};

K_CLASS_STATICS(BareConnection);

// A protocol connection that answers none of the optional interfaces, for entries at
// "bare.invalid".
class BareConnection : public KInherits<FakeConnection, BareConnection_statics::typeNameVal> {
public:
    bool supportsSettings(RFBServerSettings* settings) override { return hasAddress(settings, "bare.invalid"); }
    void* queryClass(const char* name) override {
        if (name == MVLClipboardOperations_statics::typeNameVal || name == MVLRecordingControl_statics::typeNameVal ||
            name == MVLPlaybackControl_statics::typeNameVal)
            return nullptr;
        return KInherits::queryClass(name);
    }
};

K_CLASS_STATICS(DialogConnection);

// A protocol connection that shows dialogs of its own, for entries at "dialogs.invalid".
class DialogConnection
    : public KInheritsImplementsN<FakeConnection, DialogConnection_statics::typeNameVal, MVLRemoteConnectionMSRDP> {
public:
    bool supportsSettings(RFBServerSettings* settings) override { return hasAddress(settings, "dialogs.invalid"); }
    VLDialogVisibilityObserverList& dialogVisibilityObservers() override { return m_dialogs; }
    void removeAllObservers() override {
        FakeConnection::removeAllObservers();
        m_dialogs.removeAllObservers();
    }
    void fireDialog(bool visible) {
        onOwnThread([this, visible](FakeConnection*) { m_dialogs.perform(this, visible); });
    }

private:
    VLDialogVisibilityObserverList m_dialogs{m_mutex};
};

K_CLASS_STATICS(RecordingInitDelegate);

// Records the questions that reach the owner of the server connection.
class RecordingInitDelegate : public KInheritsImplementsN<KObject, RecordingInitDelegate_statics::typeNameVal,
                                                          MVLServerConnectionInitDelegate> {
public:
    void requestSecurityType(VLServerConnection*, KArray* types) override {
        std::string line = "securityTypes";
        for (uint64_t i = 0; types && i < types->count(); ++i)
            if (KNumber* type = kQueryClass<KNumber>(types->objectPointerAtIndex(i)))
                line += " " + std::to_string(type->intValue());
        heard.push_back(line);
    }
    void requestSSHKeyPassphrase(VLServerConnection*) override { heard.push_back("sshPassphrase"); }
    void requestSSHPassword(VLServerConnection*) override { heard.push_back("sshPassword"); }
    void requestAMTPassword(VLServerConnection*) override { heard.push_back("amtPassword"); }
    void requestSessionSelect(VLServerConnection*, KString* consoleUser, bool wouldAsk, bool wouldLogin) override {
        heard.push_back("sessionSelect " + text(consoleUser) + " " + std::to_string(int(wouldAsk)) + " " +
                        std::to_string(int(wouldLogin)));
    }
    void requestRDPAuth(VLServerConnection*, KString*, KString*, KString*) override { heard.push_back("rdpAuth"); }
    void requestRDPCertificateAcceptance(VLServerConnection*, KString*, KObject*, bool, int32_t) override {
        heard.push_back("rdpCertificate");
    }
    void requestRDPGatewayAuth(VLServerConnection*, KString*, KString*, KString*) override {
        heard.push_back("rdpGatewayAuth");
    }
    void requestVLPAuth(VLServerConnection*, KArray*) override { heard.push_back("vlpAuth"); }
    void requestVLPSessionSelect(VLServerConnection*, KArray*) override { heard.push_back("vlpSessionSelect"); }
    void authenticationFailed(VLServerConnection*, int32_t code, KString*) override {
        heard.push_back("authenticationFailed " + std::to_string(code));
    }
    void sessionSelectFailed(VLServerConnection*) override { heard.push_back("sessionSelectFailed"); }
    void msrdpDialogVisibilityChanged(VLServerConnection*, bool visible) override {
        heard.push_back("msrdpDialog " + std::to_string(int(visible)));
    }
    void requestCertificateAcceptance(VLServerConnection*, KObject*, KString* reason) override {
        heard.push_back("certificate " + text(reason));
    }

    std::vector<std::string> heard;
};

void registerSeamConnectionsOnce() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    KClassFactory::shared()->registerCreatorForInterface(HandshakeConnection_statics::typeNameVal,
                                                         VLRemoteConnection_statics::typeNameVal,
                                                         kCreateObject<HandshakeConnection>, 0);
    KClassFactory::shared()->registerCreatorForInterface(
        BareConnection_statics::typeNameVal, VLRemoteConnection_statics::typeNameVal, kCreateObject<BareConnection>, 0);
    KClassFactory::shared()->registerCreatorForInterface(DialogConnection_statics::typeNameVal,
                                                         VLRemoteConnection_statics::typeNameVal,
                                                         kCreateObject<DialogConnection>, 0);
}

class ServerConnectionBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerSeamConnectionsOnce();
        m_delegate = kNew<RecordingInitDelegate>();
    }
    void TearDown() override {
        if (m_server)
            m_server->drop();
        m_server = nullptr;
        m_delegate = nullptr;
        // The posted events hold the server connection until they ran.
        EXPECT_TRUE(pumpUntil([] { return FakeConnection::liveCount() == 0; }, 20000))
            << FakeConnection::liveCount() << " fake connections left";
        EXPECT_TRUE(pumpUntil([] { return !KClassFactory::shared()->hasObjects(); }, 20000))
            << "the class factory still holds objects";
    }

    // A server connection for an entry at the address, established.
    VLServerConnection* establish(const char* address) {
        KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
            KSTR("connectionTypeVNC"), KSTR("Seam"), KString::stringWithUTF8String(address), nullptr);
        m_server = kNew<VLServerConnection>(nullptr, m_delegate.get(), settings.get());
        m_server->establish(false, false, false);
        return m_server;
    }
    bool heard(const std::string& line) {
        return pumpUntil([&] {
            for (const std::string& entry : m_delegate->heard)
                if (entry == line)
                    return true;
            return false;
        });
    }

    KSmartPtr<RecordingInitDelegate> m_delegate;
    KSmartPtr<VLServerConnection> m_server;
};

}  // namespace

TEST_F(ServerConnectionBindingTest, TheHandshakeAndCertificateQuestionsArriveThroughTheConnectionsInterfaces) {
    VLServerConnection* server = establish("handshake.invalid");
    KSmartPtr<HandshakeConnection> connection =
        kQueryClass<HandshakeConnection>(static_cast<KObject*>(server->connection()));
    ASSERT_NE(connection, nullptr);
    // One binding for each list the server connection follows; the clipboard's once, through
    // its interface.
    EXPECT_EQ(connection->authRequestObservers().count(), 1u);
    EXPECT_EQ(connection->sessionSelectObservers().count(), 1u);
    EXPECT_EQ(connection->sessionSelectFailedObservers().count(), 1u);
    EXPECT_EQ(connection->waitingForAcceptanceObservers().count(), 1u);
    EXPECT_EQ(connection->certificateObservers().count(), 1u);
    EXPECT_EQ(connection->clipboardRequestObservers().count(), 1u);
    EXPECT_EQ(connection->clipboardReceivedObservers().count(), 1u);

    struct Row {
        const char* name;
        std::function<void()> fire;
        std::string heard;
        int32_t state;
    };
    const Row rows[] = {
        {"security types",
         [&] {
             connection->fireSecurityTypes({RFBSecurityVncAuth, RFBSecurityAppleDH});
         },
         "securityTypes 2 30", kVLServerConnectionRequestingSecurityType},
        {"session select", [&] { connection->fireSessionSelect("Bob", true, false); }, "sessionSelect Bob 1 0",
         kVLServerConnectionRequestingSessionSelect},
        {"session select failed", [&] { connection->fireSessionSelectFailed(); }, "sessionSelectFailed",
         kVLServerConnectionSessionSelectFailed},
        {"certificate", [&] { connection->fireCertificate("expired"); }, "certificate expired",
         kVLServerConnectionSessionSelectFailed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.fire();
        EXPECT_TRUE(heard(row.heard));
        EXPECT_EQ(server->state(), row.state);
    }
    // The server asking its user to accept the chosen session moves the connection on from
    // the session question.
    connection->fireWaitingForAcceptance();
    EXPECT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionSessionSelectConfirmed; }));
    // A Mac's logged-in user becomes the connection information's subtitle.
    EXPECT_EQ(connection->userInfoObservers().count(), 1u);
    connection->fireUserInfo("Ann Apple");
    EXPECT_TRUE(pumpUntil([&] {
        VLRemoteConnectionInfo* info = kQueryClass<VLRemoteConnectionInfo>(server->connectionInfo());
        return info && text(info->subtitle()) == "Ann Apple";
    }));
    // The offered types are kept with the entry for the security type dialog.
    RFBSettings* vnc = kQueryClass<RFBSettings>(server->settings());
    ASSERT_NE(vnc, nullptr);
    KSmartPtr<KArray> supported = vnc->supportedSecurityTypes();
    EXPECT_EQ(supported ? supported->count() : 0u, 2u);

    answerVNCCredentials(server);
    answerSessionChoice(server, true);
    answerCertificate(server, false);
    EXPECT_EQ(connection->answers, (std::vector<std::string>{"credentials 2 ann 1", "session 1", "certificate 0"}));

    // Dropped, the connection's lists lose their bindings and answers no longer reach it.
    server->drop();
    EXPECT_EQ(connection->authRequestObservers().count(), 0u);
    EXPECT_EQ(connection->certificateObservers().count(), 0u);
    answerVNCCredentials(server);
    answerCertificate(server, true);
    EXPECT_EQ(connection->answers.size(), 3u);
}

// A question of one protocol connection is answered to that one only: once the server
// connection made a new one (a reconnect), the old question's reply reaches nobody.
TEST_F(ServerConnectionBindingTest, AnAnswerGoesOnlyToTheConnectionThatAsked) {
    VLServerConnection* server = establish("handshake.invalid");
    KSmartPtr<HandshakeConnection> first =
        kQueryClass<HandshakeConnection>(static_cast<KObject*>(server->connection()));
    ASSERT_NE(first, nullptr);
    KSmartPtr<VLSessionRequest> asked = VLRFBRequestAdapter::securityTypeRequest(server, nullptr);
    server->drop();
    server->establish(false, false, false);
    KSmartPtr<HandshakeConnection> second =
        kQueryClass<HandshakeConnection>(static_cast<KObject*>(server->connection()));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first.get(), second.get());
    asked->reply()->answer(VLSessionAnswer::credentials(RFBSecurityVncAuth, KSTR("ann"), KSTR("secret"), true));
    EXPECT_TRUE(first->answers.empty());
    EXPECT_TRUE(second->answers.empty()) << "the new connection never asked";
    // Its own question is answered.
    answerVNCCredentials(server);
    EXPECT_EQ(second->answers, (std::vector<std::string>{"credentials 2 ann 1"}));
    first = nullptr;
    second = nullptr;
}

TEST_F(ServerConnectionBindingTest, AConnectionWithoutTheOptionalInterfacesGetsOnlyTheBaseBindings) {
    VLServerConnection* server = establish("bare.invalid");
    KSmartPtr<BareConnection> connection = kQueryClass<BareConnection>(static_cast<KObject*>(server->connection()));
    ASSERT_NE(connection, nullptr);
    // The clipboard lists exist in the object, but the connection does not offer them.
    EXPECT_EQ(connection->clipboardRequestObservers().count(), 0u);
    EXPECT_EQ(connection->clipboardReceivedObservers().count(), 0u);

    // The answers have nowhere to go and change nothing.
    answerVNCCredentials(server);
    answerSessionChoice(server, false);
    answerCertificate(server, true);
    server->getClipboard();
    server->sendClipboard();

    // The base's lists are bound all the same.
    connection->fireAuth(0);
    EXPECT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionAuthenticated; }));
    EXPECT_TRUE(connection->called("continueWithInit"));
    connection->fireError(KResultFail);
    EXPECT_TRUE(pumpUntil([&] { return server->state() == kVLServerConnectionFailed; }));
    EXPECT_TRUE(m_delegate->heard.empty());
}

TEST_F(ServerConnectionBindingTest, TheConnectionsOwnDialogsMoveTheInitDialogAsideWithoutChangingTheState) {
    VLServerConnection* server = establish("dialogs.invalid");
    KSmartPtr<DialogConnection> connection = kQueryClass<DialogConnection>(static_cast<KObject*>(server->connection()));
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->dialogVisibilityObservers().count(), 1u);
    const int32_t state = server->state();
    connection->fireDialog(true);
    EXPECT_TRUE(heard("msrdpDialog 1"));
    connection->fireDialog(false);
    EXPECT_TRUE(heard("msrdpDialog 0"));
    EXPECT_EQ(server->state(), state);
    // Dropped, the connection's list loses its binding.
    server->drop();
    EXPECT_EQ(connection->dialogVisibilityObservers().count(), 0u);
    connection = nullptr;
}
