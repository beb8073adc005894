// The SSH tunnel stage against a real OpenSSH server on 127.0.0.1: host-key check, the choice
// of authentication and the waits for the user's answers, the channel, and stop at every
// blocking step.
#include "connection/VLConnectorSSHImpl.h"

#include "KKeychainMemory.h"
#include "KSSHSession.h"
#include "application/KAppSettingsGeneric.h"
#include "connection/VLSSHKnownHosts.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KInputStream.h"
#include "core/KOutputStream.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"

#include "VLConnectorTestPeers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

const char kPasswordAuth[] = "ssh.tunnelAuthType.passwordOrInteractive";
const char kPublicKeyAuth[] = "ssh.tunnelAuthType.publickey";

KSmartPtr<KString> str(const std::string& text) { return KString::stringWithUTF8String(text.c_str()); }
std::string text(KString* string) { return string ? string->UTF8String() : std::string("(null)"); }

KSmartPtr<KSocket> connectLoopback(int port) {
    KSmartPtr<KSocket> socket = KSocket::tcpSocket(KSocketAddressFamilyIPv4);
    KSmartPtr<KSocketEndpoint> endpoint = KSocketEndpoint::endpointWithString(KSTR("127.0.0.1"), port);
    if (!socket || socket->connectWithTimeout(endpoint, 5) != KResultOK)
        return nullptr;
    return socket;
}

// The entry behind the tunnel: a VNC computer at 127.0.0.1:port as the SSH server sees it.
KSmartPtr<RFBServerSettings> entryAt(KKeychain* keychain, int port) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("target"), KSTR("127.0.0.1"), keychain);
    entry->setPort(port);
    return entry;
}

KSmartPtr<SSHServerSettings> tunnelServer(KKeychain* keychain, int port, const char* authType) {
    KSmartPtr<SSHServerSettings> server = kNew<SSHServerSettings>(keychain);
    server->setTunnelHost(KSTR("127.0.0.1"));
    server->setTunnelPort(KNumber::numberWithInt(port));
    server->setTunnelUsername(str(sshPeer().value("SSH_USER")));
    server->setTunnelAuthType(str(authType));
    return server;
}

// Known host keys in a store of the test's own; new keys are taken unless `acceptNew` is off.
KSmartPtr<VLSSHKnownHosts> knownHosts(bool acceptNew, KSmartPtr<KAppSettings>* storeOut = nullptr) {
    KSmartPtr<KAppSettings> store = kNew<KAppSettingsGeneric>();
    KAppSettings::setBoolForKey(store, acceptNew, KSTR(VLSSHKnownHosts::kAcceptNewHostKeysKey));
    if (storeOut)
        *storeOut = store;
    return kNew<VLSSHKnownHosts>(store);
}

// Counts the requests of a connector and answers them with a fixed text (null: no answer, the
// test answers itself).
K_CLASS_STATICS(RequestAnswerer);
class RequestAnswerer : public KInherits<KObject, RequestAnswerer_statics::typeNameVal> {
public:
    RequestAnswerer(const char* answer, bool remember) : m_answer(answer), m_remember(remember) {}
    void passwordRequested(VLConnectorSSH* connector) {
        ++passwordRequests;
        if (m_answer)
            connector->setPassword(KString::stringWithUTF8String(m_answer), m_remember);
    }
    void passphraseRequested(VLConnectorSSH* connector) {
        ++passphraseRequests;
        if (m_answer)
            connector->setPassphrase(KString::stringWithUTF8String(m_answer), m_remember);
    }
    void connecting(VLConnectorSSH*) { ++connectingCalls; }
    void hostKeyRequested(VLConnectorSSH* connector) {
        ++hostKeyRequests;
        fingerprint = text(connector->pendingHostKeyFingerprint());
        endpoint = text(connector->pendingHostKeyEndpoint());
        connector->setHostKeyAccepted(acceptHostKey);
    }
    void observe(VLConnectorSSH* connector) {
        connector->addPasswordRequestObserver(kSelector(this, &RequestAnswerer::passwordRequested).get());
        connector->addPassphraseRequestObserver(kSelector(this, &RequestAnswerer::passphraseRequested).get());
        connector->addConnectingObserver(kSelector(this, &RequestAnswerer::connecting).get());
    }
    std::atomic<int> passwordRequests{0};
    std::atomic<int> passphraseRequests{0};
    std::atomic<int> connectingCalls{0};
    int hostKeyRequests = 0;
    bool acceptHostKey = true;
    std::string fingerprint, endpoint;

private:
    const char* m_answer;
    const bool m_remember;
};

struct Stage {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    KSmartPtr<VLConnectorSSHImpl> connector = kNew<VLConnectorSSHImpl>();
    KSmartPtr<RFBServerSettings> entry;
    KSmartPtr<SSHServerSettings> server;

    Stage(int sshPort, const char* authType, int targetPort) {
        entry = entryAt(keychain, targetPort);
        server = tunnelServer(keychain, sshPort, authType);
        connector->setKnownHosts(knownHosts(true));
    }
    KResult connect(int sshPort, bool reconnecting = false) {
        KSmartPtr<KSocket> socket = connectLoopback(sshPort);
        if (!socket)
            return KResultFail;
        return connector->connect(entry, server, socket, true, reconnecting);
    }
};

// Writes `data` from a thread of its own while the caller reads the same number of bytes back.
std::string echoThrough(KInputStream* input, KOutputStream* output, const std::string& data) {
    input->setTimeout(30);
    output->setTimeout(30);
    std::atomic<KResult> written{KResultFail};
    std::thread writer([&] {
        KResult result = KResultOK;
        for (size_t offset = 0; offset < data.size() && result == KResultOK; offset += 16384)
            result = output->write(data.data() + offset, std::min<size_t>(16384, data.size() - offset));
        written = result;
    });
    std::string echoed(data.size(), '\0');
    uint64_t count = 0;
    const KResult read = input->readFully(&echoed[0], echoed.size(), &count);
    writer.join();
    EXPECT_EQ(written.load(), KResultOK);
    EXPECT_EQ(read, KResultOK);
    echoed.resize(count);
    return echoed;
}

}  // namespace

TEST(VLConnectorSSHTest, IsTheClassFactorysImplementationOfTheInterface) {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, VLConnectorSSH_statics::typeNameVal, 0);
    ASSERT_TRUE(object);
    EXPECT_TRUE(kQueryClass<VLConnectorSSH>(object));
    EXPECT_TRUE(kQueryClass<VLConnectorSSHImpl>(object));
}

TEST(VLConnectorSSHTest, AuthenticatesWithTheMethodTheEntryAsksFor) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();
    const std::string password = peer.value("SSH_PASSWORD");
    const std::string passphrase = peer.value("SSH_KEY_PASSPHRASE");
    struct Case {
        const char* name;
        int port;  // 0: the full server
        const char* authType;
        std::string keyFile;       // empty: no key data
        std::string storedSecret;  // password or pass phrase in the entry; empty: none
        const char* answer;        // the user's answer to a request; null: none asked for
        KResult expected;
        int passwordRequests;
        int passphraseRequests;
    };
    const int kbdint = restrictedSSHDPort(SSHMethods::KeyboardInteractiveOnly);
    const int pubkeyOnly = restrictedSSHDPort(SSHMethods::PublicKeyOnly);
    const int passwordOnly = restrictedSSHDPort(SSHMethods::PasswordOnly);
    ASSERT_TRUE(kbdint && pubkeyOnly && passwordOnly) << "restricted sshds did not start";
    const Case cases[] = {
        {"stored password", 0, kPasswordAuth, "", password, nullptr, KResultOK, 0, 0},
        {"password asked for", 0, kPasswordAuth, "", "", password.c_str(), KResultOK, 1, 0},
        {"wrong stored password is not asked again", 0, kPasswordAuth, "", "wrong", "unused", KResultSSHAuthentication,
         0, 0},
        {"keyboard-interactive with the stored password", kbdint, kPasswordAuth, "", password, nullptr, KResultOK, 0,
         0},
        {"keyboard-interactive asks for the password", kbdint, kPasswordAuth, "", "", password.c_str(), KResultOK, 1,
         0},
        {"key without pass phrase", 0, kPublicKeyAuth, peer.value("SSH_KEY"), "", "unused", KResultOK, 0, 0},
        {"key with the stored pass phrase", 0, kPublicKeyAuth, peer.value("SSH_KEY_PASS"), passphrase, "unused",
         KResultOK, 0, 0},
        {"key whose pass phrase is asked for", 0, kPublicKeyAuth, peer.value("SSH_KEY_PASS"), "", passphrase.c_str(),
         KResultOK, 0, 1},
        {"wrong pass phrase typed", 0, kPublicKeyAuth, peer.value("SSH_KEY_PASS"), "", "wrong",
         KResultSSHAuthentication, 0, 1},
        {"public key without key data", 0, kPublicKeyAuth, "", "", "unused", KResultSSHPrivateKeyNotSet, 0, 0},
        {"public key, server offers only passwords", passwordOnly, kPublicKeyAuth, peer.value("SSH_KEY"), "", "unused",
         KResultSSHUnsupportedAuthentication, 0, 0},
        {"password, server offers only public keys", pubkeyOnly, kPasswordAuth, "", password, "unused",
         KResultSSHUnsupportedAuthentication, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int port = c.port ? c.port : peer.port;
        Stage stage(port, c.authType, peer.echoPort);
        if (!c.keyFile.empty())
            stage.server->setTunnelPrivateKeyContent(KData::dataWithContentsOfFile(str(c.keyFile)));
        if (!c.storedSecret.empty()) {
            if (std::strcmp(c.authType, kPublicKeyAuth) == 0)
                stage.server->setTunnelPublicKeyPassphrase(str(c.storedSecret));
            else
                stage.server->setTunnelPassword(str(c.storedSecret));
        }
        KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(c.answer, false);
        answerer->observe(stage.connector);
        EXPECT_EQ(stage.connect(port), c.expected);
        EXPECT_EQ(answerer->passwordRequests.load(), c.passwordRequests);
        EXPECT_EQ(answerer->passphraseRequests.load(), c.passphraseRequests);
        EXPECT_EQ(answerer->connectingCalls.load(), 1);
        // A typed answer is not remembered unless the user asked for it.
        if (c.storedSecret.empty()) {
            EXPECT_FALSE(stage.server->tunnelPassword());
            EXPECT_FALSE(stage.server->tunnelPublicKeyPassphrase());
        }
    }
}

TEST(VLConnectorSSHTest, AnAnswerTheUserAsksToRememberIsStoredInTheTunnelServer) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();
    const std::string password = peer.value("SSH_PASSWORD");
    const std::string passphrase = peer.value("SSH_KEY_PASSPHRASE");
    Stage stage(peer.port, kPasswordAuth, peer.echoPort);
    KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(password.c_str(), true);
    answerer->observe(stage.connector);
    ASSERT_EQ(stage.connect(peer.port), KResultOK);
    EXPECT_EQ(text(stage.server->tunnelPassword()), peer.value("SSH_PASSWORD"));

    Stage keyStage(peer.port, kPublicKeyAuth, peer.echoPort);
    keyStage.server->setTunnelPrivateKeyContent(KData::dataWithContentsOfFile(str(peer.value("SSH_KEY_PASS"))));
    KSmartPtr<RequestAnswerer> keyAnswerer = kNew<RequestAnswerer>(passphrase.c_str(), true);
    keyAnswerer->observe(keyStage.connector);
    ASSERT_EQ(keyStage.connect(peer.port), KResultOK);
    EXPECT_EQ(text(keyStage.server->tunnelPublicKeyPassphrase()), peer.value("SSH_KEY_PASSPHRASE"));
}

TEST(VLConnectorSSHTest, AReconnectTellsNoConnectingObserver) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();
    Stage stage(peer.port, kPasswordAuth, peer.echoPort);
    stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
    KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(nullptr, false);
    answerer->observe(stage.connector);
    ASSERT_EQ(stage.connect(peer.port, true), KResultOK);
    EXPECT_EQ(answerer->connectingCalls.load(), 0);
}

TEST(VLConnectorSSHTest, SecretsNeverReachTheLog) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();
    const std::string password = peer.value("SSH_PASSWORD");
    ThreadSafeLogCapture log;
    {
        Stage stage(peer.port, kPasswordAuth, peer.echoPort);
        KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(password.c_str(), false);
        answerer->observe(stage.connector);
        ASSERT_EQ(stage.connect(peer.port), KResultOK);
        Stage keyStage(peer.port, kPublicKeyAuth, peer.echoPort);
        keyStage.server->setTunnelPrivateKeyContent(KData::dataWithContentsOfFile(str(peer.value("SSH_KEY_PASS"))));
        keyStage.server->setTunnelPublicKeyPassphrase(str(peer.value("SSH_KEY_PASSPHRASE")));
        ASSERT_EQ(keyStage.connect(peer.port), KResultOK);
    }
    EXPECT_TRUE(log.containsText("SSH host fingerprint ["));
    EXPECT_FALSE(log.containsText(peer.value("SSH_PASSWORD")));
    EXPECT_FALSE(log.containsText(peer.value("SSH_KEY_PASSPHRASE")));
}

TEST(VLConnectorSSHTest, ChannelCarriesAMebibyteToAnEchoServerIntact) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();
    Stage stage(peer.port, kPasswordAuth, peer.echoPort);
    stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
    ASSERT_EQ(stage.connect(peer.port), KResultOK);
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    ASSERT_EQ(stage.connector->openChannel(&input, &output), KResultOK);
    ASSERT_TRUE(input && output);
    std::string data(1 << 20, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char((i * 2654435761u) >> 13);
    EXPECT_TRUE(echoThrough(input, output, data) == data);
}

TEST(VLConnectorSSHTest, ChannelCarriesAVNCServersBanner) {
    SKIP_WITHOUT_SSH_PEER();
    const VNCPeer& vnc = vncPeer();
    if (!vnc.ready)
        SKIP_OR_FAIL_IN_CI() << vnc.skipReason;
    const SSHPeer& peer = sshPeer();
    Stage stage(peer.port, kPasswordAuth, vnc.port);
    stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
    ASSERT_EQ(stage.connect(peer.port), KResultOK);
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
    ASSERT_EQ(stage.connector->openChannel(&input, &output), KResultOK);
    input->setTimeout(10);
    char banner[12] = {};
    uint64_t count = 0;
    ASSERT_EQ(input->readFully(banner, sizeof banner, &count), KResultOK);
    EXPECT_EQ(std::string(banner, sizeof banner), "RFB 003.008\n");
}

TEST(VLConnectorSSHTest, LocalTunnelForwardsToTheEntry) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();
    Stage stage(peer.port, kPasswordAuth, peer.echoPort);
    stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
    ASSERT_EQ(stage.connect(peer.port), KResultOK);
    KSmartPtr<KSocketEndpoint> local;
    ASSERT_EQ(stage.connector->startLocalTunnel(&local), KResultOK);
    ASSERT_TRUE(local);
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(local->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct timeval limit = {10, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ASSERT_EQ(::write(s, "ping\n", 5), 5);
    char reply[5] = {};
    size_t total = 0;
    while (total < sizeof reply) {
        const ssize_t n = ::read(s, reply + total, sizeof reply - total);
        if (n <= 0)
            break;
        total += size_t(n);
    }
    ::close(s);
    EXPECT_EQ(std::string(reply, total), "ping\n");
    stage.connector->stop();
}

TEST(VLConnectorSSHTest, HostKeysAreCheckedBeforeAnyCredentialIsSent) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();
    const std::string keys =
        run("for f in '" + peer.sshDirectory() + "'/hostkey_*.pub; do ssh-keygen -l -E sha256 -f \"$f\"; done");

    // Seen for the first time, nobody asked: the default setting refuses, naming the key.
    {
        Stage stage(peer.port, kPasswordAuth, peer.echoPort);
        stage.connector->setKnownHosts(knownHosts(false));
        stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
        KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(nullptr, false);
        answerer->observe(stage.connector);
        EXPECT_EQ(stage.connect(peer.port), KResultSSHNegotiation);
        const std::string fingerprint = text(stage.connector->refusedHostKeyFingerprint());
        EXPECT_EQ(fingerprint.rfind("SHA256:", 0), 0u) << fingerprint;
        EXPECT_NE(keys.find(fingerprint), std::string::npos) << keys;
        EXPECT_NE(text(stage.connector->hostKeyErrorText()).find(fingerprint), std::string::npos);
        EXPECT_NE(text(stage.connector->hostKeyErrorText()).find("127.0.0.1:" + std::to_string(peer.port)),
                  std::string::npos);
    }

    // The owner decides: accepted once, the key is remembered and then simply matches.
    KSmartPtr<KAppSettings> store;
    KSmartPtr<VLSSHKnownHosts> known = knownHosts(false, &store);
    std::string accepted;
    {
        Stage stage(peer.port, kPasswordAuth, peer.echoPort);
        stage.connector->setKnownHosts(known);
        stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
        KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(nullptr, false);
        stage.connector->addHostKeyRequestObserver(kSelector(answerer.get(), &RequestAnswerer::hostKeyRequested).get());
        EXPECT_EQ(stage.connect(peer.port), KResultOK);
        EXPECT_EQ(answerer->hostKeyRequests, 1);
        EXPECT_EQ(answerer->endpoint, "127.0.0.1:" + std::to_string(peer.port));
        accepted = answerer->fingerprint;
        EXPECT_EQ(known->verify(KSTR("127.0.0.1"), peer.port, str(accepted)), VLSSHKnownHosts::Matches);
    }
    {
        Stage stage(peer.port, kPasswordAuth, peer.echoPort);
        stage.connector->setKnownHosts(known);
        stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
        KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(nullptr, false);
        answerer->acceptHostKey = false;
        stage.connector->addHostKeyRequestObserver(kSelector(answerer.get(), &RequestAnswerer::hostKeyRequested).get());
        EXPECT_EQ(stage.connect(peer.port), KResultOK);
        EXPECT_EQ(answerer->hostKeyRequests, 0);
    }
    // The owner refuses a new key.
    {
        Stage stage(peer.port, kPasswordAuth, peer.echoPort);
        stage.connector->setKnownHosts(knownHosts(false));
        stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
        KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(nullptr, false);
        answerer->acceptHostKey = false;
        stage.connector->addHostKeyRequestObserver(kSelector(answerer.get(), &RequestAnswerer::hostKeyRequested).get());
        EXPECT_EQ(stage.connect(peer.port), KResultSSHNegotiation);
        EXPECT_EQ(answerer->hostKeyRequests, 1);
    }
    // A changed key is refused even where new keys would be taken, and nobody is asked.
    {
        Stage stage(peer.port, kPasswordAuth, peer.echoPort);
        KSmartPtr<VLSSHKnownHosts> changed = knownHosts(true);
        changed->remember(KSTR("127.0.0.1"), peer.port, KSTR("SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
        stage.connector->setKnownHosts(changed);
        stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
        KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(nullptr, false);
        stage.connector->addHostKeyRequestObserver(kSelector(answerer.get(), &RequestAnswerer::hostKeyRequested).get());
        EXPECT_EQ(stage.connect(peer.port), KResultSSHNegotiation);
        EXPECT_EQ(answerer->hostKeyRequests, 0);
        EXPECT_EQ(text(stage.connector->refusedHostKeyFingerprint()), accepted);
        EXPECT_NE(text(stage.connector->hostKeyErrorText()).find("changed"), std::string::npos);
        // The stored key stays what the user accepted.
        EXPECT_EQ(changed->verify(KSTR("127.0.0.1"), peer.port, str(accepted)), VLSSHKnownHosts::Changed);
    }
}

TEST(VLConnectorSSHTest, KnownHostsAreKeptPerHostAndPort) {
    KSmartPtr<VLSSHKnownHosts> known = knownHosts(false);
    known->remember(KSTR("Jump.LAN"), 22, KSTR("SHA256:one"));
    EXPECT_EQ(known->verify(KSTR("jump.lan"), 22, KSTR("SHA256:one")), VLSSHKnownHosts::Matches);
    EXPECT_EQ(known->verify(KSTR("jump.lan"), 22, KSTR("SHA256:two")), VLSSHKnownHosts::Changed);
    EXPECT_EQ(known->verify(KSTR("jump.lan"), 2222, KSTR("SHA256:one")), VLSSHKnownHosts::Unknown);
    EXPECT_EQ(known->verify(KSTR("other.lan"), 22, KSTR("SHA256:one")), VLSSHKnownHosts::Unknown);
    known->forget(KSTR("jump.lan"), 22);
    EXPECT_EQ(known->verify(KSTR("jump.lan"), 22, KSTR("SHA256:one")), VLSSHKnownHosts::Unknown);
    EXPECT_FALSE(known->acceptsNewKeys());
}

// A first connection has nobody to ask: a new key is taken unless the setting says no.
TEST(VLConnectorSSHTest, NewHostKeysAreTakenUnlessTheSettingRefusesThem) {
    KSmartPtr<KAppSettings> store = kNew<KAppSettingsGeneric>();
    EXPECT_TRUE(kNew<VLSSHKnownHosts>(store)->acceptsNewKeys()) << "no setting";
    KAppSettings::setBoolForKey(store, false, KSTR(VLSSHKnownHosts::kAcceptNewHostKeysKey));
    EXPECT_FALSE(kNew<VLSSHKnownHosts>(store)->acceptsNewKeys());
    KAppSettings::setBoolForKey(store, true, KSTR(VLSSHKnownHosts::kAcceptNewHostKeysKey));
    EXPECT_TRUE(kNew<VLSSHKnownHosts>(store)->acceptsNewKeys());
}

TEST(VLConnectorSSHTest, StopEndsEveryBlockingStepAtOnce) {
    SKIP_WITHOUT_SSH_PEER();
    const SSHPeer& peer = sshPeer();

    // Handshake with a server that never speaks.
    {
        SilentListener silent;
        ASSERT_GT(silent.port, 0);
        Stage stage(silent.port, kPasswordAuth, peer.echoPort);
        KSmartPtr<KSocket> socket = connectLoopback(silent.port);
        ASSERT_TRUE(socket);
        std::atomic<double> stoppedAt{0};
        const auto start = std::chrono::steady_clock::now();
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stoppedAt = secondsSince(start);
            stage.connector->stop();
        });
        EXPECT_EQ(stage.connector->connect(stage.entry, stage.server, socket, true, false), KResultCancelled);
        const double took = secondsSince(start) - stoppedAt;
        stopper.join();
        std::cout << "[ time ] stop during the SSH handshake ended it after " << took * 1000 << " ms\n";
        EXPECT_LT(took, 2.0);
    }

    // The wait for the user's password.
    {
        Stage stage(peer.port, kPasswordAuth, peer.echoPort);
        KSmartPtr<RequestAnswerer> answerer = kNew<RequestAnswerer>(nullptr, false);
        answerer->observe(stage.connector);
        std::atomic<double> stoppedAt{0};
        const auto start = std::chrono::steady_clock::now();
        std::thread stopper([&] {
            while (answerer->passwordRequests.load() == 0 && secondsSince(start) < 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            stoppedAt = secondsSince(start);
            stage.connector->stop();
        });
        EXPECT_EQ(stage.connect(peer.port), KResultCancelled);
        const double took = secondsSince(start) - stoppedAt;
        stopper.join();
        EXPECT_EQ(answerer->passwordRequests.load(), 1);
        std::cout << "[ time ] stop during the password wait ended it after " << took * 1000 << " ms\n";
        EXPECT_LT(took, 2.0);
    }

    // Polling for a channel to a target that does not answer the SSH server's connect.
    {
        UnansweredListener unanswered;
        if (!unanswered.ready)
            GTEST_SKIP() << "could not fill a listener's accept queue";
        Stage stage(peer.port, kPasswordAuth, unanswered.port);
        stage.server->setTunnelPassword(str(peer.value("SSH_PASSWORD")));
        ASSERT_EQ(stage.connect(peer.port), KResultOK);
        std::atomic<double> stoppedAt{0};
        const auto start = std::chrono::steady_clock::now();
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            stoppedAt = secondsSince(start);
            stage.connector->stop();
        });
        KSmartPtr<KInputStream> input;
        KSmartPtr<KOutputStream> output;
        EXPECT_EQ(stage.connector->openChannel(&input, &output), KResultCancelled);
        const double took = secondsSince(start) - stoppedAt;
        stopper.join();
        std::cout << "[ time ] stop during the channel polling ended it after " << took * 1000 << " ms\n";
        EXPECT_LT(took, 2.0);
        EXPECT_FALSE(input);
    }
}
