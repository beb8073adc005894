// The SSH session, channels and streams against a real OpenSSH server on 127.0.0.1.
#include "KSSHSession.h"
#include "KSSHChannel.h"
#include "KSSHInputStream.h"
#include "KSSHOutputStream.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KString.h"
#include "crypto/KBase64.h"
#include "crypto/KSHA.h"
#include "net/KServerSocket.h"
#include "net/KSocket.h"
#include "net/KSocketAddress.h"
#include "net/KSocketEndpoint.h"

#include "SSHPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }

KSmartPtr<KSocket> connectLoopback(int port) {
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    KSmartPtr<KSocketEndpoint> endpoint = KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), port);
    if (!socket || socket->connectWithTimeout(endpoint, 5) != KResultOK)
        return nullptr;
    return socket;
}

// A session over a fresh connection, its handshake done.
KSmartPtr<KSSHSession> handshakenSession(int port) {
    KSmartPtr<KSocket> socket = connectLoopback(port);
    KSmartPtr<KSSHSession> session = socket ? KSSHSession::sessionWithSocket(socket) : nullptr;
    if (!session)
        return nullptr;
    session->setTimeout(20);
    return session->handshake() == KResultOK ? session : nullptr;
}

KSmartPtr<KData> fileData(const std::string& path) { return KData::dataWithContentsOfFile(str(path)); }

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Answers keyboard-interactive prompts with a fixed text and records what was asked.
K_CLASS_STATICS(PromptAnswerer);
class PromptAnswerer : public KInherits<KObject, PromptAnswerer_statics::typeNameVal> {
public:
    explicit PromptAnswerer(const char* answer) : m_answer(answer) {}
    void respond(KArray* prompts, KSmartPtr<KArray>* answers) {
        ++rounds;
        for (uint64_t i = 0; i < prompts->count(); ++i)
            asked.push_back(kQueryClass<KString>(prompts->objectPointerAtIndex(i))->UTF8String());
        if (m_answer)
            *answers = KArray::arrayWithObject(KString::stringWithUTF8String(m_answer));
    }
    int rounds = 0;
    std::vector<std::string> asked;

private:
    const char* m_answer;
};

}  // namespace

TEST(KSSHSessionTest, HandshakeExposesTheHostKeyThatKnownHostsHolds) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = handshakenSession(sshPeer().port);
    ASSERT_TRUE(session);

    KSmartPtr<KString> type = session->hostKeyType();
    ASSERT_TRUE(type);
    const std::string algorithm = type->UTF8String();
    const std::map<std::string, std::string> files = {{"ssh-ed25519", "hostkey_ed25519.pub"},
                                                      {"ecdsa-sha2-nistp256", "hostkey_ecdsa.pub"},
                                                      {"ssh-rsa", "hostkey_rsa.pub"}};
    ASSERT_TRUE(files.count(algorithm)) << algorithm;
    const std::string pub = sshPeer().sshDirectory() + "/" + files.at(algorithm);

    // The blob is what the public key file (and so known_hosts) carries, base64-encoded.
    const std::string line = run("cut -d' ' -f2 '" + pub + "'");
    KSmartPtr<KData> key = session->hostKey();
    ASSERT_TRUE(key);
    EXPECT_EQ(std::string(base64EncodeData(key)->UTF8String()) + "\n", line);

    // SHA-256 in ssh-keygen's own form, so users can compare what they see.
    const std::string keygen = run("ssh-keygen -l -E sha256 -f '" + pub + "' | cut -d' ' -f2");
    EXPECT_EQ(std::string(session->hostKeySHA256Fingerprint()->UTF8String()) + "\n", keygen);

    // The SHA-1 fingerprint as hexadecimal text.
    KSmartPtr<KData> sha1 = sha1OfData(key);
    ASSERT_TRUE(sha1);
    EXPECT_STREQ(session->hostKeyFingerprint()->UTF8String(), sha1->hexString()->lowercaseString()->UTF8String());
}

TEST(KSSHSessionTest, NothingAboutTheHostKeyBeforeTheHandshake) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSocket> socket = connectLoopback(sshPeer().port);
    ASSERT_TRUE(socket);
    KSmartPtr<KSSHSession> session = KSSHSession::sessionWithSocket(socket);
    ASSERT_TRUE(session);
    EXPECT_FALSE(session->hostKey());
    EXPECT_FALSE(session->hostKeyFingerprint());
    EXPECT_FALSE(session->hostKeySHA256Fingerprint());
    EXPECT_FALSE(KSSHSession::sessionWithSocket(nullptr));
}

TEST(KSSHSessionTest, AuthMethodsSplitsTheServersList) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = handshakenSession(sshPeer().port);
    ASSERT_TRUE(session);
    KSmartPtr<KArray> methods = session->authMethods(str(sshPeer().value("PEER_USER")));
    ASSERT_TRUE(methods);
    EXPECT_STREQ(methods->componentsJoinedByString(KSTR("|"))->UTF8String(), "publickey|password|keyboard-interactive");
    EXPECT_FALSE(session->isAuthenticated());
}

namespace {

struct AuthCase {
    const char* name;
    const char* method;   // "password", "keyboard-interactive", "publickey"
    const char* secret;   // password, answer or pass phrase; null for none
    const char* keyFile;  // for publickey, in the run's ssh directory
    bool rsaServer;       // the sshd that accepts SHA-1 RSA signatures
    KResult expected;
};

const AuthCase kAuthCases[] = {
    {"password", "password", "peerpass1", nullptr, false, KResultOK},
    {"wrong password", "password", "not-the-password", nullptr, false, KResultSSHAuthentication},
    {"keyboard-interactive", "keyboard-interactive", "peerpass1", nullptr, false, KResultOK},
    {"keyboard-interactive, wrong answer", "keyboard-interactive", "nope", nullptr, false, KResultSSHAuthentication},
    {"keyboard-interactive, no answer", "keyboard-interactive", nullptr, nullptr, false, KResultSSHAuthentication},
    {"ed25519 without pass phrase", "publickey", nullptr, "id_ed25519", false, KResultOK},
    {"ed25519 with pass phrase", "publickey", "keypass1", "id_ed25519_pass", false, KResultOK},
    {"ed25519, wrong pass phrase", "publickey", "wrong", "id_ed25519_pass", false, KResultSSHAuthentication},
    {"ed25519, pass phrase missing", "publickey", nullptr, "id_ed25519_pass", false, KResultSSHAuthentication},
    {"key the server does not know", "publickey", nullptr, "hostkey_ed25519", false, KResultSSHAuthentication},
    {"RSA", "publickey", nullptr, "id_rsa", true, KResultOK},
    // OpenSSH 8.8 and later refuse ssh-rsa (SHA-1) signatures, the only ones libssh2 1.10 makes.
    {"RSA, server refusing SHA-1 signatures", "publickey", nullptr, "id_rsa", false, KResultSSHAuthentication},
};

}  // namespace

TEST(KSSHSessionTest, AuthenticationMethods) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();
    KSmartPtr<KString> user = str(peer.value("PEER_USER"));
    for (const AuthCase& c : kAuthCases) {
        SCOPED_TRACE(c.name);
        if (c.rsaServer && !peer.rsaPort) {
            ADD_FAILURE() << "the second sshd did not start";
            continue;
        }
        KSmartPtr<KSSHSession> session = handshakenSession(c.rsaServer ? peer.rsaPort : peer.port);
        ASSERT_TRUE(session);
        KSmartPtr<KString> secret = c.secret ? str(c.secret) : nullptr;
        KResult result;
        const std::string method = c.method;
        if (method == "password") {
            result = session->authenticateWithPassword(user, secret);
        } else if (method == "keyboard-interactive") {
            KSmartPtr<PromptAnswerer> answerer = kNew<PromptAnswerer>(c.secret);
            result =
                session->authenticateKeyboardInteractive(user, kSelector(answerer.get(), &PromptAnswerer::respond));
            ASSERT_GE(answerer->rounds, 1);
            ASSERT_EQ(answerer->asked.size(), 1u);
            EXPECT_NE(answerer->asked[0].find("assword"), std::string::npos) << answerer->asked[0];
        } else {
            KSmartPtr<KData> key = fileData(peer.sshDirectory() + "/" + c.keyFile);
            ASSERT_TRUE(key);
            result = session->authenticateWithPublicKey(user, nullptr, key, secret);
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(session->isAuthenticated(), c.expected == KResultOK);
    }
}

TEST(KSSHSessionTest, BadArgumentsAreRefusedWithoutAskingTheServer) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = handshakenSession(sshPeer().port);
    ASSERT_TRUE(session);
    KSmartPtr<KString> user = str(sshPeer().value("PEER_USER"));
    EXPECT_EQ(session->authenticateWithPassword(nullptr, KSTR("x")), KResultInvalidArguments);
    EXPECT_EQ(session->authenticateWithPassword(user, nullptr), KResultInvalidArguments);
    EXPECT_EQ(session->authenticateWithPublicKey(user, nullptr, nullptr, nullptr), KResultInvalidArguments);
    KSmartPtr<KSSHChannel> channel;
    EXPECT_EQ(session->openDirectTCPIPChannel(KSTR("127.0.0.1"), 70000, &channel), KResultInvalidArguments);
    // Once refused, the key that the server knows still works on the same session.
    EXPECT_EQ(session->authenticateWithPublicKey(user, nullptr, fileData(sshPeer().value("SSH_KEY")), nullptr),
              KResultOK);
}

namespace {

KSmartPtr<KSSHSession> authenticatedSession() {
    KSmartPtr<KSSHSession> session = handshakenSession(sshPeer().port);
    if (!session || session->authenticateWithPublicKey(str(sshPeer().value("PEER_USER")), nullptr,
                                                       fileData(sshPeer().value("SSH_KEY")), nullptr) != KResultOK)
        return nullptr;
    return session;
}

}  // namespace

TEST(KSSHSessionTest, ChannelStreamsCarryBytesBothWays) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = authenticatedSession();
    ASSERT_TRUE(session);
    KSmartPtr<KSSHChannel> channel;
    ASSERT_EQ(session->openDirectTCPIPChannel(KSTR("127.0.0.1"), sshPeer().echoPort, &channel), KResultOK);
    ASSERT_TRUE(channel);
    KSmartPtr<KSSHInputStream> input = KSSHInputStream::streamWithChannel(channel);
    KSmartPtr<KSSHOutputStream> output = KSSHOutputStream::streamWithChannel(channel);
    ASSERT_TRUE(input && output);

    // Nothing has been sent yet: a wait of 0 only asks.
    EXPECT_EQ(input->waitForData(0), KResultNoData);
    const std::string text = "through the tunnel and back";
    ASSERT_EQ(output->write(text.data(), text.size()), KResultOK);
    EXPECT_EQ(input->waitForData(10), KResultOK);
    std::string echoed(text.size(), '\0');
    uint64_t count = 0;
    input->setTimeout(10);
    ASSERT_EQ(input->readFully(&echoed[0], echoed.size(), &count), KResultOK);
    EXPECT_EQ(echoed, text);
    EXPECT_EQ(input->bytesRead(), text.size());
    EXPECT_EQ(output->bytesWritten(), text.size());

    // The far end closes after our EOF: the stream ends.
    ASSERT_EQ(channel->sendEOF(), KResultOK);
    EXPECT_EQ(input->waitForData(10), KResultEndOfStream);
}

TEST(KSSHSessionTest, NonBlockingOpenAnswersInProgressUntilTheChannelIsThere) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = authenticatedSession();
    ASSERT_TRUE(session);
    session->setBlocking(false);
    KSmartPtr<KSSHChannel> channel;
    KResult result = KResultInProgress;
    int inProgress = 0;
    const auto start = std::chrono::steady_clock::now();
    while (result == KResultInProgress && secondsSince(start) < 10) {
        result = session->openDirectTCPIPChannel(KSTR("127.0.0.1"), sshPeer().echoPort, &channel);
        if (result == KResultInProgress) {
            ++inProgress;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(result, KResultOK);
    EXPECT_GE(inProgress, 1) << "the open needs a round trip to the server";
    EXPECT_TRUE(channel);
}

TEST(KSSHSessionTest, ChannelToAClosedPortFails) {
    SKIP_WITHOUT_SSH_PEER();
    KSmartPtr<KSSHSession> session = authenticatedSession();
    ASSERT_TRUE(session);
    KSmartPtr<KSSHChannel> channel;
    ClosedLoopbackPort closed;
    ASSERT_GT(closed.port(), 0);
    EXPECT_EQ(session->openDirectTCPIPChannel(KSTR("127.0.0.1"), closed.port(), &channel), KResultSSHFailed);
    EXPECT_FALSE(channel);
    // The server's PermitOpen refuses other targets the same way.
    EXPECT_EQ(session->openDirectTCPIPChannel(KSTR("192.0.2.1"), 22, &channel), KResultSSHFailed);
}

namespace {

// A listener that accepts connections into its backlog and never says a word.
struct SilentServer {
    SilentServer() {
        listener = KSocket::tcpSocketBoundToEndpoint(KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), 0), true);
        if (KServerSocket* server = kQueryClass<KServerSocket>(listener))
            if (server->listen(4) == KResultOK)
                port = int(listener->localAddress()->port());
    }
    KSmartPtr<KSocket> listener;
    int port = 0;
};

}  // namespace

TEST(KSSHSessionTest, CancelFromAnotherThreadEndsABlockingHandshake) {
    SilentServer server;
    ASSERT_GT(server.port, 0);
    KSmartPtr<KSocket> socket = connectLoopback(server.port);
    ASSERT_TRUE(socket);
    KSmartPtr<KSSHSession> session = KSSHSession::sessionWithSocket(socket);
    ASSERT_TRUE(session);
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        session->cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(session->handshake(), KResultCancelled);
    EXPECT_LT(secondsSince(start), 10.0) << "the cancel, not a time-out, ended the handshake";
    canceller.join();
    // Final: later calls answer cancelled at once.
    EXPECT_EQ(session->handshake(), KResultCancelled);
}

TEST(KSSHSessionTest, TimeoutEndsAHandshakeWithASilentServer) {
    SilentServer server;
    ASSERT_GT(server.port, 0);
    KSmartPtr<KSocket> socket = connectLoopback(server.port);
    ASSERT_TRUE(socket);
    KSmartPtr<KSSHSession> session = KSSHSession::sessionWithSocket(socket);
    ASSERT_TRUE(session);
    session->setTimeout(0.3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(session->handshake(), KResultTimeout);
    EXPECT_LT(secondsSince(start), 10.0);
}

TEST(KSSHSessionTest, CancellingEndsAWaitForChannelData) {
    SKIP_WITHOUT_SSH_PEER();
    // Cancelling the stream, then the whole session: both end a long wait within a moment.
    for (bool wholeSession : {false, true}) {
        SCOPED_TRACE(wholeSession ? "session" : "stream");
        KSmartPtr<KSSHSession> session = authenticatedSession();
        ASSERT_TRUE(session);
        KSmartPtr<KSSHChannel> channel;
        ASSERT_EQ(session->openDirectTCPIPChannel(KSTR("127.0.0.1"), sshPeer().echoPort, &channel), KResultOK);
        KSmartPtr<KSSHInputStream> input = KSSHInputStream::streamWithChannel(channel);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (wholeSession)
                session->cancel();
            else
                input->cancel();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(input->waitForData(30), KResultCancelled);
        EXPECT_LT(secondsSince(start), 15.0) << "the cancel, not the 30 s time-out, ended the wait";
        canceller.join();
    }
}
