// Whole sessions through an RD Gateway: the tests' own gateway (HTTP transport over TLS, Basic
// or NTLM) before a real xrdp. With the right gateway credentials the session reaches its first
// paint, whichever scheme and OUT-channel body the gateway uses, and ends with the gateway's
// close; asked-for gateway credentials come from their own request; wrong ones end with the
// gateway's own error and no session; the gateway's certificate goes through the certificate
// request like a server's, and refusing it sends no credentials; a local server bypasses the
// gateway when the entry says so; and no gateway secret is in any log, output or system call of
// the process. A gateway that
// runs only RPC over HTTP is reached through it, with the same credentials, errors and
// certificate check, its calls authenticated, sealed and signed with NTLM of their own, and its
// OUT and IN channels recycled as their lifetimes run out.
#include "LogRecorder.h"
#include "RDGatewayFront.h"
#include "RDPGatewayHTTP.h"
#include "RDPGatewayPDU.h"
#include "RDPGatewayRPCPDU.h"
#include "RDPTestSupport.h"
#include "SyscallTrace.h"
#include "XrdpPeer.h"

#include "KSSLCertificate.h"
#include "core/KLogger.h"
#include "entries/RDGServerSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

using namespace rdptest;

namespace {

K_CLASS_STATICS(GatewayCertificates);

// Records the common name of every certificate the owner is asked about and answers for it.
class GatewayCertificates : public KInherits<KObject, GatewayCertificates_statics::typeNameVal> {
public:
    void certificate(VLRemoteConnection* connection, KString*, KSSLCertificate* certificate, bool) {
        KSmartPtr<KString> name = certificate ? certificate->subjectCommonName() : nullptr;
        const std::string common = textOf(name.get());
        {
            std::lock_guard<std::mutex> lock(m_lock);
            names.push_back(common);
        }
        if (refuseGateway && common == "gateway.velmora.test") {
            // Refusing is cancelling the connection while the dialog is open.
            m_canceller = std::thread([connection] { connection->cancel(); });
            return;
        }
        rdpOf(connection)->setCertificateAccepted(true);
    }
    void gatewayCredentials(VLRemoteConnection* connection, KString*, KString*, KString*) {
        gatewayRequests++;
        if (answer)
            answer(rdpOf(connection));
    }
    std::vector<std::string> list() {
        std::lock_guard<std::mutex> lock(m_lock);
        return names;
    }
    ~GatewayCertificates() override {
        if (m_canceller.joinable())
            m_canceller.join();
    }

    bool refuseGateway = false;
    std::atomic<int> gatewayRequests{0};
    std::function<void(MVLRemoteConnectionRDP*)> answer;

private:
    std::mutex m_lock;
    std::vector<std::string> names;
    std::thread m_canceller;
};

K_CLASS_STATICS(GatewayMessages);

// Records the gateway's messages for the user and answers its consent message.
class GatewayMessages : public KInherits<KObject, GatewayMessages_statics::typeNameVal> {
public:
    void message(VLRemoteConnection* connection, int32_t kind, KString* text) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_messages.emplace_back(kind, textOf(text));
        }
        if (kind == MRDPOps::gatewayConsentMessage)
            dynamic_cast<RDPConnection*>(connection)->answerGatewayConsent(agree);
    }
    std::vector<std::pair<int32_t, std::string>> list() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }
    bool agree = true;

private:
    std::mutex m_lock;
    std::vector<std::pair<int32_t, std::string>> m_messages;
};

struct GatewaySession {
    KSmartPtr<VLRemoteConnection> connection;
    RDPConnection* rdp = nullptr;
    KSmartPtr<RecordingObserver> observer;
    KSmartPtr<GatewayCertificates> certificates;
    KSmartPtr<GatewayMessages> messages;
};

struct GatewayEntry {
    int gatewayPort = 0;
    std::string user;
    std::string password;
    bool bypassLocal = false;
    bool refuseGatewayCertificate = false;
    std::function<void(MVLRemoteConnectionRDP*)> answerGatewayRequest;
    bool agreeToTerms = true;
};

GatewayEntry gatewayEntry(int port, const std::string& user, const std::string& password) {
    GatewayEntry entry;
    entry.gatewayPort = port;
    entry.user = user;
    entry.password = password;
    return entry;
}

GatewaySession startThroughGateway(const GatewayEntry& gateway, const char* server = "127.0.0.1",
                                   const char* portKey = "XRDP_TLS_PORT") {
    GatewaySession session;
    KSmartPtr<RDPSettings> entry = rdpEntry(server, xrdpPeer().port(portKey));
    setText(entry.get(), "rdp.username", xrdpPeer().value("PEER_USER").c_str());
    setText(entry.get(), "rdp.password", xrdpPeer().value("PEER_PASSWORD").c_str());
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    entry->setIntForKey(800, KSTR("rdp.desktopWidth"));
    entry->setIntForKey(600, KSTR("rdp.desktopHeight"));
    KSmartPtr<RDGServerSettings> settings = kNew<RDGServerSettings>(nullptr);
    settings->setValueForKey(KSTR("127.0.0.1"), KSTR("rdp.tsgHost"));
    settings->setIntForKey(gateway.gatewayPort, KSTR("rdp.tsgPort"));
    settings->setBoolForKey(gateway.bypassLocal, KSTR("rdp.tsgBypassLocal"));
    settings->setBoolForKey(false, KSTR("rdp.tsgUseSameCredentials"));
    if (!gateway.user.empty())
        settings->setValueForKey(KString::stringWithUTF8String(gateway.user.c_str()), KSTR("rdp.tsgUsername"));
    if (!gateway.password.empty())
        settings->setValueForKey(KString::stringWithUTF8String(gateway.password.c_str()), KSTR("rdp.tsgPassword"));
    KSmartPtr<VLRemoteConnectionInitArgs> args = initArgs(entry.get(), 0);
    args->rdGateway = settings;
    session.connection = VLRemoteConnection::connectionWithInitArgs(args);
    if (!session.connection)
        return session;
    session.rdp = kQueryClass<RDPConnection>(session.connection);
    session.observer = kNew<RecordingObserver>();
    session.observer->observe(session.rdp);
    session.certificates = kNew<GatewayCertificates>();
    session.certificates->refuseGateway = gateway.refuseGatewayCertificate;
    session.certificates->answer = gateway.answerGatewayRequest;
    session.rdp->certificateRequestObservers().addObserver(
        kSelector(session.certificates.get(), &GatewayCertificates::certificate));
    session.rdp->gatewayCredentialsRequestObservers().addObserver(
        kSelector(session.certificates.get(), &GatewayCertificates::gatewayCredentials));
    session.messages = kNew<GatewayMessages>();
    session.messages->agree = gateway.agreeToTerms;
    session.rdp->gatewayMessageObservers().addObserver(kSelector(session.messages.get(), &GatewayMessages::message));
    EXPECT_EQ(session.rdp->start(), KResultOK);
    return session;
}

struct SchemeCase {
    const char* auth;
    bool outChunked;
    const char* portKey;  // the xrdp behind the gateway: TLS, or standard RDP security
};

std::string schemeCaseName(const ::testing::TestParamInfo<SchemeCase>& param) {
    return std::string(param.param.auth) + (param.param.outChunked ? "Chunked" : "Seed") +
           (std::string(param.param.portKey) == "XRDP_TLS_PORT" ? "" : "StandardSecurity");
}

class RDPSessionGatewaySchemes : public ::testing::TestWithParam<SchemeCase> {};

}  // namespace

TEST_P(RDPSessionGatewaySchemes, TheSessionOpensThroughTheGatewayAndClosesItsChannel) {
    SKIP_WITHOUT_XRDP_PEER();
    LogRecorder& log = programLog();
    RDGatewayFront front;
    RDGatewayFront::Options options;
    options.auth = GetParam().auth;
    options.outChunked = GetParam().outChunked;
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password),
                                                 "127.0.0.1", GetParam().portKey);
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0 || session.rdp->isFinished(); }, 40))
        << errorOf(session.rdp) << "\n"
        << front.logText() << front.diagnostics() << "\n"
        << log.text();
    EXPECT_GT(session.rdp->paintCount(), 0) << errorOf(session.rdp) << "\n" << front.logText();
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning);
    KSmartPtr<KDictionary> info = session.rdp->connectionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(textOf(info->objectOfClassForKey<KString>(KSTR("kRemoteConnectionRDPTransportLayer")).get()), "RDG HTTP");
    // The gateway's TLS carries the session, also when the server behind it speaks standard
    // RDP security.
    EXPECT_EQ(textOf(info->objectOfClassForKey<KString>(KSTR("kRemoteConnectionEncryption")).get()), "TLS");

    const std::string scheme = options.auth == std::string("basic") ? "basic" : "ntlm";
    // Both channels authenticate.
    EXPECT_EQ(front.lines("auth scheme=" + scheme + " user=" + options.user + " result=ok").size(), 2u)
        << front.logText();
    if (scheme == "ntlm") {
        EXPECT_EQ(front.lines("mic=ok").size(), 2u) << front.logText();
        EXPECT_EQ(front.lines("channel-bindings=ok").size(), 2u) << front.logText();
    }
    EXPECT_EQ(front.lines("handshake version=1.0").size(), 1u) << front.logText();
    EXPECT_EQ(front.lines("tunnel caps=0x1e").size(), 1u) << front.logText();
    EXPECT_EQ(front.lines("tunnel-auth client-name=present").size(), 1u) << front.logText();
    EXPECT_EQ(front
                  .lines("channel host=127.0.0.1 port=" + std::to_string(xrdpPeer().port(GetParam().portKey)) +
                         " protocol=3 resources=1")
                  .size(),
              1u)
        << front.logText();
    // The gateway's certificate is asked about once for both channels, before xrdp's.
    const std::vector<std::string> names = session.certificates->list();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "gateway.velmora.test");
    EXPECT_EQ(std::count(names.begin(), names.end(), "gateway.velmora.test"), 1);

    // Ending the session closes the gateway's channel, and nothing follows the close.
    endSession(session);
    EXPECT_TRUE(front.waitForLine("close", 20)) << front.logText();
    EXPECT_TRUE(front.waitForLine("in-end", 20)) << front.logText();
    EXPECT_TRUE(front.lines("error").empty()) << front.logText();
}

INSTANTIATE_TEST_SUITE_P(Gateway, RDPSessionGatewaySchemes,
                         ::testing::Values(SchemeCase{"basic", false, "XRDP_TLS_PORT"},
                                           SchemeCase{"ntlm", true, "XRDP_TLS_PORT"},
                                           SchemeCase{"both", false, "XRDP_TLS_PORT"},
                                           SchemeCase{"basic", true, "XRDP_RDP_HIGH_PORT"}),
                         schemeCaseName);

struct RPCCase {
    const char* auth;
    int inWindow;  // the IN channel's window the gateway gives
};

class RDPSessionGatewayRPC : public ::testing::TestWithParam<RPCCase> {};

// A gateway without the HTTP transport: the session goes through RPC over HTTP, each step of
// which the gateway checks, with flow control both ways, and its end closes the channel and
// the tunnel.
TEST_P(RDPSessionGatewayRPC, TheSessionOpensThroughRPCOverHTTPAndClosesTheTunnel) {
    SKIP_WITHOUT_XRDP_PEER();
    LogRecorder& log = programLog();
    RDGatewayFront front;
    RDGatewayFront::Options options;
    options.auth = GetParam().auth;
    options.transport = "rpc";
    options.inWindow = GetParam().inWindow;
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password));
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0 || session.rdp->isFinished(); }, 40))
        << errorOf(session.rdp) << "\n"
        << front.logText() << front.diagnostics() << "\n"
        << log.text();
    EXPECT_GT(session.rdp->paintCount(), 0) << errorOf(session.rdp) << "\n" << front.logText() << log.text();
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning);
    KSmartPtr<KDictionary> info = session.rdp->connectionInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(textOf(info->objectOfClassForKey<KString>(KSTR("kRemoteConnectionRDPTransportLayer")).get()), "RDG RPC");

    const std::string scheme = options.auth;
    EXPECT_EQ(front.lines("request method=RDG_OUT_DATA no-http-transport").size(), 1u) << front.logText();
    EXPECT_EQ(front.lines("auth scheme=" + scheme + " user=" + options.user + " result=ok").size(), 2u)
        << front.logText();
    if (scheme == "ntlm") {
        EXPECT_EQ(front.lines("channel-bindings=ok").size(), 2u) << front.logText();
    }
    for (const std::string& line :
         {std::string("conn-a1 version=1 window=65536"), std::string("conn-b1 version=1 keepalive=300000"),
          std::string("bind interface=tsg version=1.3 syntax=ndr"),
          std::string("tsg create-tunnel packet=0x5643 version=1.1 caps=0xa"),
          std::string("tsg authorize machine-name=present tunnel=ok"), std::string("tsg message-call proc=1"),
          "channel host=127.0.0.1 port=" + std::to_string(xrdpPeer().port("XRDP_TLS_PORT")) + " protocol=3 resources=1",
          std::string("tsg receive-pipe channel=ok")}) {
        EXPECT_EQ(front.lines(line).size(), 1u) << line << "\n" << front.logText();
    }
    EXPECT_TRUE(front.lines("tsg send-bad").empty()) << front.logText();
    // Inside RPC the bind authenticated with NTLM at the privacy level, without the TLS
    // channel's bindings, and every call went sealed and signed.
    EXPECT_EQ(front.lines("rpc-auth bind type=10 level=6").size(), 1u) << front.logText();
    EXPECT_EQ(front.lines("rpc-auth scheme=ntlm user=" + options.user + " result=ok").size(), 1u) << front.logText();
    EXPECT_TRUE(front.lines("rpc-auth call=").empty()) << front.logText();
    EXPECT_TRUE(front.lines("rpc-auth auth3=").empty()) << front.logText();
    // The first screen is more than half our window: we acknowledged what came.
    EXPECT_TRUE(front.waitForLine("flow-ack from=client", 20)) << front.logText();
    const std::vector<std::string> names = session.certificates->list();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "gateway.velmora.test");
    EXPECT_EQ(std::count(names.begin(), names.end(), "gateway.velmora.test"), 1);

    endSession(session);
    EXPECT_TRUE(front.waitForLine("close-tunnel", 20)) << front.logText();
    // The gateway answers the tunnel's close before its relay ends and counts the sealed calls.
    EXPECT_TRUE(front.waitForLine("relay-end", 20)) << front.logText();
    EXPECT_EQ(front.lines("tsg message-call proc=2").size(), 1u) << front.logText();
    const std::vector<std::string> closes = front.lines("close");
    EXPECT_EQ(std::count(closes.begin(), closes.end(), "close"), 1) << front.logText();
    EXPECT_EQ(front.lines("relay-end why=close").size(), 1u) << front.logText();
    // The set-up's six calls, the sends and the three closing ones, all unsealed by the gateway.
    const std::vector<std::string> sealed = front.lines("rpc-auth sealed-calls=");
    ASSERT_EQ(sealed.size(), 1u) << front.logText();
    EXPECT_GT(std::stoi(sealed.front().substr(std::string("rpc-auth sealed-calls=").size())), 9) << front.logText();
}

INSTANTIATE_TEST_SUITE_P(Gateway, RDPSessionGatewayRPC,
                         ::testing::Values(RPCCase{"ntlm", 65536}, RPCCase{"basic", 8192}),
                         [](const ::testing::TestParamInfo<RPCCase>& param) {
                             return std::string(param.param.auth) + "Window" + std::to_string(param.param.inWindow);
                         });

TEST(RDPSessionGateway, WrongGatewayCredentialsUnderRPCOverHTTPEndWithTheGatewaysOwnError) {
    SKIP_WITHOUT_XRDP_PEER();
    for (const char* auth : {"basic", "ntlm"}) {
        RDGatewayFront front;
        RDGatewayFront::Options options;
        options.auth = auth;
        options.transport = "rpc";
        if (!front.start(options))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password + "x"));
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return !session.observer->finishedList().empty(); }, 40)) << front.logText();
        EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{KResultRDPGatewayConnectFailed})) << auth;
        EXPECT_EQ(errorOf(session.rdp), "The RD gateway did not accept the gateway credentials.") << auth;
        EXPECT_TRUE(session.observer->authList().empty()) << auth;
        EXPECT_EQ(
            front.lines("auth scheme=" + std::string(auth) + " user=" + options.user + " result=wrong-password").size(),
            1u)
            << front.logText();
        EXPECT_TRUE(front.lines("conn-a1").empty()) << front.logText();
        EXPECT_TRUE(front.lines("channel").empty()) << front.logText();
        endSession(session);
    }
}

// The HTTP channels let the user in, but the calls' own NTLM does not: the gateway refuses the
// first call as access denied, which is the gateway's error for wrong credentials.
TEST(RDPSessionGateway, UnderRPCOverHTTPCredentialsTheCallsAuthenticationRefusesEndWithTheGatewaysOwnError) {
    SKIP_WITHOUT_XRDP_PEER();
    RDGatewayFront front;
    RDGatewayFront::Options options;
    options.auth = "ntlm";
    options.transport = "rpc";
    options.rpcPassword = options.password + "-other";
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password));
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return !session.observer->finishedList().empty(); }, 40)) << front.logText();
    EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{KResultRDPGatewayConnectFailed}));
    EXPECT_EQ(errorOf(session.rdp), "The RD gateway did not accept the gateway credentials.");
    EXPECT_EQ(front.lines("auth scheme=ntlm user=" + options.user + " result=ok").size(), 2u) << front.logText();
    EXPECT_EQ(front.lines("rpc-auth bind type=10 level=6").size(), 1u) << front.logText();
    EXPECT_EQ(front.lines("rpc-auth scheme=ntlm user=" + options.user + " result=wrong-password").size(), 1u)
        << front.logText();
    EXPECT_EQ(front.lines("rpc-auth call=refused").size(), 1u) << front.logText();
    EXPECT_TRUE(front.lines("tsg create-tunnel").empty()) << front.logText();
    EXPECT_TRUE(front.lines("channel host=").empty()) << front.logText();
    endSession(session);
}

TEST(RDPSessionGateway, UnderRPCOverHTTPTheGatewaysCertificateIsCheckedAndItsRefusalsAreItsOwnErrors) {
    SKIP_WITHOUT_XRDP_PEER();
    RDGatewayFront::Options options;
    options.transport = "rpc";
    {
        // Refused: nothing is asked of the gateway.
        RDGatewayFront front;
        if (!front.start(options))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        GatewayEntry entry = gatewayEntry(front.port(), options.user, options.password);
        entry.refuseGatewayCertificate = true;
        GatewaySession session = startThroughGateway(entry);
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 30)) << front.logText();
        EXPECT_EQ(session.certificates->list(), (std::vector<std::string>{"gateway.velmora.test"}));
        EXPECT_EQ(session.rdp->paintCount(), 0);
        EXPECT_TRUE(front.lines("request").empty()) << front.logText();
    }
    {
        // A server the gateway cannot reach: the channel's refusal with the gateway's code.
        RDGatewayFront front;
        if (!front.start(options))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        GatewaySession session =
            startThroughGateway(gatewayEntry(front.port(), options.user, options.password), "192.0.2.7");
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return !session.observer->finishedList().empty(); }, 40)) << front.logText();
        EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{KResultRDPGatewayConnectFailed}));
        EXPECT_EQ(errorOf(session.rdp), "The RD gateway could not reach 192.0.2.7 (error 0x000059DD).");
        EXPECT_EQ(front.lines("channel-refused").size(), 1u) << front.logText();
        endSession(session);
    }
    {
        // The gateway's policy refuses the tunnel: its code, and no channel is asked for.
        RDGatewayFront front;
        RDGatewayFront::Options refusing = options;
        refusing.refuseAuthorization = true;
        if (!front.start(refusing))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password));
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return !session.observer->finishedList().empty(); }, 40)) << front.logText();
        EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{KResultRDPGatewayConnectFailed}));
        EXPECT_EQ(errorOf(session.rdp), "The RD gateway does not allow this connection (error 0x800759DB).");
        EXPECT_EQ(front.lines("tsg authorize-refused").size(), 1u) << front.logText();
        EXPECT_TRUE(front.lines("channel host").empty()) << front.logText();
        endSession(session);
    }
}

TEST(RDPSessionGateway, MissingGatewayCredentialsAreAskedForThroughTheirOwnRequest) {
    SKIP_WITHOUT_XRDP_PEER();
    RDGatewayFront front;
    RDGatewayFront::Options options;
    options.auth = "basic";
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    GatewayEntry entry = gatewayEntry(front.port(), "", "");
    entry.answerGatewayRequest = [&options](MVLRemoteConnectionRDP* rdp) {
        rdp->setGatewayCredentials(KString::stringWithUTF8String(options.user.c_str()),
                                   KString::stringWithUTF8String(options.password.c_str()), nullptr);
    };
    GatewaySession session = startThroughGateway(entry);
    ASSERT_TRUE(session.rdp);
    EXPECT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0 || session.rdp->isFinished(); }, 40));
    EXPECT_GT(session.rdp->paintCount(), 0) << errorOf(session.rdp) << "\n" << front.logText();
    EXPECT_EQ(session.certificates->gatewayRequests, 1);
    EXPECT_EQ(front.lines("auth scheme=basic user=" + options.user + " result=ok").size(), 2u) << front.logText();
    endSession(session);
}

TEST(RDPSessionGateway, WrongGatewayCredentialsEndWithTheGatewaysOwnError) {
    SKIP_WITHOUT_XRDP_PEER();
    for (const char* auth : {"basic", "ntlm"}) {
        RDGatewayFront front;
        RDGatewayFront::Options options;
        options.auth = auth;
        if (!front.start(options))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password + "x"));
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return !session.observer->finishedList().empty(); }, 40)) << front.logText();
        EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{KResultRDPGatewayConnectFailed})) << auth;
        EXPECT_EQ(errorOf(session.rdp), "The RD gateway did not accept the gateway credentials.") << auth;
        // Not the server's logon failure: the server was never reached.
        EXPECT_TRUE(session.observer->authList().empty()) << auth;
        EXPECT_EQ(
            front.lines("auth scheme=" + std::string(auth) + " user=" + options.user + " result=wrong-password").size(),
            1u)
            << front.logText();
        EXPECT_TRUE(front.lines("channel").empty()) << front.logText();
        endSession(session);
    }
}

// The gateway's refusal to reach the server is its own error too, with the gateway's code.
TEST(RDPSessionGateway, AServerTheGatewayCannotReachEndsWithTheGatewaysError) {
    SKIP_WITHOUT_XRDP_PEER();
    RDGatewayFront front;
    RDGatewayFront::Options options;
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    GatewaySession session =
        startThroughGateway(gatewayEntry(front.port(), options.user, options.password), "192.0.2.7");
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return !session.observer->finishedList().empty(); }, 40)) << front.logText();
    EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{KResultRDPGatewayConnectFailed}));
    EXPECT_EQ(errorOf(session.rdp), "The RD gateway could not reach 192.0.2.7 (error 0x000059DD).");
    EXPECT_EQ(front.lines("channel-refused").size(), 1u) << front.logText();
    endSession(session);
}

TEST(RDPSessionGateway, RefusingTheGatewaysCertificateSendsNoCredentials) {
    SKIP_WITHOUT_XRDP_PEER();
    RDGatewayFront front;
    RDGatewayFront::Options options;
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    GatewayEntry entry = gatewayEntry(front.port(), options.user, options.password);
    entry.refuseGatewayCertificate = true;
    GatewaySession session = startThroughGateway(entry);
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 30)) << front.logText();
    EXPECT_EQ(session.certificates->list(), (std::vector<std::string>{"gateway.velmora.test"}));
    EXPECT_EQ(session.rdp->paintCount(), 0);
    EXPECT_TRUE(front.lines("request").empty()) << front.logText();
    EXPECT_TRUE(front.lines("auth").empty()) << front.logText();
}

TEST(RDPSessionGateway, ALocalServerBypassesTheGatewayWhenTheEntrySaysSo) {
    SKIP_WITHOUT_XRDP_PEER();
    RDGatewayFront front;
    RDGatewayFront::Options options;
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    GatewayEntry entry = gatewayEntry(front.port(), options.user, options.password);
    entry.bypassLocal = true;
    GatewaySession session = startThroughGateway(entry);
    ASSERT_TRUE(session.rdp);
    EXPECT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0 || session.rdp->isFinished(); }, 40));
    EXPECT_GT(session.rdp->paintCount(), 0) << errorOf(session.rdp);
    EXPECT_TRUE(front.lines("connect").empty()) << front.logText();
    endSession(session);
}

TEST(RDPSessionGateway, TheGatewaySecretsAreInNoLogAndNoOutput) {
    SKIP_WITHOUT_XRDP_PEER();
    RDGatewayFront::Options options;
    options.password = "Unmistakable-Gw-0815";
    LogRecorder& programLog = ::programLog();
    const size_t logStart = programLog.text().size();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    bool started = false;
    std::string frontLog;
    std::string failure;
    const std::string basicPair = options.user + ":" + options.password;
    const std::string basicToken =
        rdg::base64(reinterpret_cast<const uint8_t*>(basicPair.data()), basicPair.size()).substr(0, 16);
    const std::pair<const char*, const char*> cases[] = {
        {"basic", "http"}, {"ntlm", "http"}, {"basic", "rpc"}, {"ntlm", "rpc"}};
    for (const auto& [auth, transport] : cases) {
        RDGatewayFront front;
        options.auth = auth;
        options.transport = transport;
        started = front.start(options);
        failure = front.failure();
        if (!started)
            break;
        GatewaySession good = startThroughGateway(gatewayEntry(front.port(), options.user, options.password));
        waitUntil([&] { return good.rdp && good.rdp->paintCount() > 0; }, 30);
        endSession(good);
        GatewaySession bad = startThroughGateway(gatewayEntry(front.port(), options.user, options.password + "x"));
        waitUntil([&] { return bad.rdp && !bad.observer->finishedList().empty(); }, 30);
        endSession(bad);
        frontLog += front.logText() + front.diagnostics();
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (!started)
        SKIP_OR_FAIL_IN_CI() << failure;
    const std::string log = programLog.text().substr(logStart);
    EXPECT_NE(log.find("RD gateway"), std::string::npos) << "the program logged nothing of the gateway";
    EXPECT_NE(frontLog.find("result=ok"), std::string::npos) << frontLog;
    for (const std::string& where : {log, out, err, frontLog}) {
        EXPECT_EQ(where.find("Unmistakable-Gw"), std::string::npos) << where;
        EXPECT_EQ(where.find(basicToken), std::string::npos) << where;
    }
}

// What the process hands the kernel holds the gateway's password nowhere in the clear, neither
// as itself nor as the Basic scheme's token: strace records every write and send of the test's
// threads while sessions authenticate (Basic over the HTTP transport, NTLM under RPC over HTTP,
// whose calls authenticate again) and fail.
TEST(RDPSessionGateway, TheGatewaysPasswordIsInNoSystemCallOfTheProcess) {
    SKIP_WITHOUT_XRDP_PEER();
    RDGatewayFront::Options options;
    options.password = "Unmistakable-Gw-3172";
    const std::string basicPair = options.user + ":" + options.password;
    const std::string basicToken =
        rdg::base64(reinterpret_cast<const uint8_t*>(basicPair.data()), basicPair.size()).substr(0, 16);
    // The fronts start first: their set-up writes the password to their files.
    RDGatewayFront basic;
    RDGatewayFront rpc;
    options.auth = "basic";
    if (!basic.start(options))
        SKIP_OR_FAIL_IN_CI() << basic.failure();
    options.auth = "ntlm";
    options.transport = "rpc";
    if (!rpc.start(options))
        SKIP_OR_FAIL_IN_CI() << rpc.failure();
    SyscallTrace trace;
    if (!trace.start())
        SKIP_OR_FAIL_IN_CI() << trace.failure();
    for (RDGatewayFront* front : {&basic, &rpc}) {
        GatewaySession good = startThroughGateway(gatewayEntry(front->port(), options.user, options.password));
        EXPECT_TRUE(waitUntil([&] { return good.rdp && good.rdp->paintCount() > 0; }, 40)) << front->logText();
        endSession(good);
        GatewaySession bad = startThroughGateway(gatewayEntry(front->port(), options.user, options.password + "x"));
        waitUntil([&] { return bad.rdp && !bad.observer->finishedList().empty(); }, 30);
        endSession(bad);
    }
    const std::string recorded = trace.stop();
    EXPECT_EQ(basic.lines("auth scheme=basic user=" + options.user + " result=ok").size(), 2u) << basic.logText();
    EXPECT_EQ(rpc.lines("rpc-auth scheme=ntlm user=" + options.user + " result=ok").size(), 1u) << rpc.logText();
    // The gateway's requests are in the trace as ciphertext only, the password in none of them.
    EXPECT_GT(recorded.size(), 20000u);
    EXPECT_FALSE(SyscallTrace::holds(recorded, "RPC_IN_DATA")) << "a request left the process in the clear";
    EXPECT_FALSE(SyscallTrace::holds(recorded, "Unmistakable-Gw")) << "the password left the process in the clear";
    EXPECT_FALSE(SyscallTrace::holds(recorded, basicToken)) << "the Basic token left the process in the clear";
}

// The gateway's consent message reaches the owner before the session's data, over either
// transport: agreed, the session opens and the gateway's service message reaches the owner
// too; refused, the connection ends with its own error (over the HTTP transport before any
// channel).
TEST(RDPSessionGateway, TheGatewaysTermsAndServiceMessagesReachTheOwner) {
    SKIP_WITHOUT_XRDP_PEER();
    for (const char* transport : {"http", "rpc"})
        for (const bool agree : {true, false}) {
            const std::string what = std::string(transport) + (agree ? ", agreed" : ", refused");
            RDGatewayFront front;
            RDGatewayFront::Options options;
            options.transport = transport;
            options.consent = "Use of this gateway is logged. \u00c4gree?";
            options.serviceMessage = "Maintenance at 18:00.";
            if (!front.start(options))
                SKIP_OR_FAIL_IN_CI() << front.failure();
            GatewayEntry entry = gatewayEntry(front.port(), options.user, options.password);
            entry.agreeToTerms = agree;
            GatewaySession session = startThroughGateway(entry);
            ASSERT_TRUE(session.rdp) << what;
            const bool rpc = transport == std::string("rpc");
            if (agree) {
                ASSERT_TRUE(
                    waitUntil([&] { return session.messages->list().size() >= 2 || session.rdp->isFinished(); }, 40))
                    << what << "\n"
                    << errorOf(session.rdp) << "\n"
                    << front.logText();
                EXPECT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0; }, 20))
                    << what << ": " << errorOf(session.rdp);
            } else {
                ASSERT_TRUE(waitUntil([&] { return !session.observer->finishedList().empty(); }, 40))
                    << what << "\n"
                    << front.logText();
                EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{KResultRDPGatewayConnectFailed}))
                    << what;
                EXPECT_EQ(errorOf(session.rdp), "The RD gateway's terms of use were not accepted.") << what;
                EXPECT_EQ(session.rdp->paintCount(), 0) << what;
                if (!rpc) {
                    EXPECT_TRUE(front.lines("channel host=").empty()) << front.logText();
                }
            }
            const auto messages = session.messages->list();
            ASSERT_GE(messages.size(), 1u) << what;
            EXPECT_EQ(messages[0].first, MRDPOps::gatewayConsentMessage) << what;
            EXPECT_EQ(messages[0].second, "Use of this gateway is logged. \u00c4gree?") << what;
            if (agree) {
                ASSERT_EQ(messages.size(), 2u) << what;
                EXPECT_EQ(messages[1].first, MRDPOps::gatewayServiceMessage) << what;
                EXPECT_EQ(messages[1].second, "Maintenance at 18:00.") << what;
            } else {
                EXPECT_EQ(messages.size(), 1u) << what;
            }
            // The front logs the consent once it has sent it, which may be just after the client
            // has read it.
            const char* sent = rpc ? "tsg message sent type=1" : "consent sent";
            EXPECT_TRUE(front.waitForLine(sent, 10)) << front.logText();
            EXPECT_EQ(front.lines(sent).size(), 1u) << front.logText();
            endSession(session);
        }
}

// The gateway asks for the tunnel's reauthentication during the session, over either
// transport: the client makes a tunnel for it over channels of its own (under RPC over HTTP a
// virtual connection of its own, its calls authenticated too), authenticated again, naming the
// session's tunnel, and the session goes on.
TEST(RDPSessionGateway, TheGatewaysReauthenticationIsAnsweredAndTheSessionGoesOn) {
    SKIP_WITHOUT_XRDP_PEER();
    for (const std::string transport : {"http", "rpc"}) {
        RDGatewayFront front;
        RDGatewayFront::Options options;
        options.auth = "ntlm";
        options.reauth = true;
        options.transport = transport;
        if (!front.start(options))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password));
        ASSERT_TRUE(session.rdp) << transport;
        ASSERT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0 || session.rdp->isFinished(); }, 40))
            << transport << "\n"
            << errorOf(session.rdp) << "\n"
            << front.logText();
        EXPECT_TRUE(front.waitForLine("reauth-done", 30)) << transport << "\n" << front.logText();
        EXPECT_EQ(front.lines("tunnel reauth context=ok").size(), 1u) << front.logText();
        // Four channels, each authenticated; one channel to the server.
        EXPECT_EQ(front.lines("auth scheme=ntlm user=" + options.user + " result=ok").size(), 4u) << front.logText();
        EXPECT_EQ(front.lines("channel host=").size(), 1u) << front.logText();
        if (transport == "rpc") {
            // Both virtual connections' calls went sealed under their own NTLM.
            EXPECT_EQ(front.lines("rpc-auth scheme=ntlm user=" + options.user + " result=ok").size(), 2u)
                << front.logText();
            EXPECT_EQ(front.lines("tsg create-tunnel packet=0x5250").size(), 1u) << front.logText();
        }
        // The gateway's certificate was asked about once.
        const std::vector<std::string> names = session.certificates->list();
        EXPECT_EQ(std::count(names.begin(), names.end(), "gateway.velmora.test"), 1) << transport;
        // Clicks after the reauthentication reach the session's X server through the tunnel, as
        // its input log shows, at a spot of each transport's own (a screen that stays as it is
        // need send no paint, so no paint is waited for). A click goes again each second until
        // one is logged: the session's log starts with the session, which may be just now (the
        // bound only ends a hang).
        const int x = transport == "rpc" ? 37 : 41, y = transport == "rpc" ? 23 : 29;
        const std::string spot = "root:(" + std::to_string(x) + "," + std::to_string(y) + ")";
        const int clicksBefore = inputLogCount(xrdpPeer(), spot);
        const auto logged = [&] { return inputLogCount(xrdpPeer(), spot) >= clicksBefore + 2; };
        bool clicked = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (!clicked && !session.rdp->isFinished() && std::chrono::steady_clock::now() < deadline) {
            if (session.rdp->sendPointerEvent(1, x, y, false) >= 0)
                session.rdp->sendPointerEvent(0, x, y, false);
            clicked = waitUntil(logged, 1);
        }
        bool haveLog = false;
        inputLogCount(xrdpPeer(), "", &haveLog);
        EXPECT_TRUE(haveLog) << "the session keeps no input log";
        EXPECT_TRUE(clicked) << transport << ": the click at " << spot << " did not reach the session\n"
                             << front.logText();
        EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning) << transport << ": " << errorOf(session.rdp);
        endSession(session);
        if (transport == "rpc")
            EXPECT_TRUE(waitUntil([&] { return front.lines("close-tunnel").size() >= 2; }, 20)) << front.logText();
        else
            EXPECT_TRUE(front.waitForLine("close", 20)) << front.logText();
    }
}

// Under RPC over HTTP a gateway with a short OUT channel lifetime recycles the channel several
// times while the session's screen comes: each successor names the channel it follows, the
// predecessor is read to its end first, and no channel carries more than its lifetime. The
// server's TLS runs through it all, so a byte lost or out of order would end the session.
TEST(RDPSessionGateway, UnderRPCOverHTTPTheOutChannelIsRecycledWithoutLosingAByte) {
    SKIP_WITHOUT_XRDP_PEER();
    RDGatewayFront front;
    RDGatewayFront::Options options;
    options.auth = "ntlm";
    options.transport = "rpc";
    options.outLifetime = 24576;
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password));
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0 || session.rdp->isFinished(); }, 40))
        << errorOf(session.rdp) << "\n"
        << front.logText();
    EXPECT_TRUE(waitUntil([&] { return front.lines("out-recycled").size() >= 3 || session.rdp->isFinished(); }, 30))
        << front.logText();
    const size_t recycled = front.lines("out-recycled").size();
    EXPECT_GE(recycled, 3u) << front.logText();
    // Each was asked for once and followed its predecessor; every channel was authenticated.
    EXPECT_GE(front.lines("out-successor predecessor=ok window=65536").size(), recycled) << front.logText();
    EXPECT_TRUE(front.lines("out-successor predecessor=bad").empty()) << front.logText();
    EXPECT_TRUE(front.lines("error").empty()) << front.logText();
    EXPECT_GE(front.lines("auth scheme=ntlm user=" + options.user + " result=ok").size(), 2u + recycled)
        << front.logText();
    // The gateway's certificate was asked about once.
    const std::vector<std::string> names = session.certificates->list();
    EXPECT_EQ(std::count(names.begin(), names.end(), "gateway.velmora.test"), 1);
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning) << errorOf(session.rdp);
    endSession(session);
    EXPECT_TRUE(front.waitForLine("relay-end", 20)) << front.logText();
    // The end may come while a successor opens; no channel ever ran past its lifetime.
    EXPECT_TRUE(front.lines("error what=out-").empty()) << front.logText();
}

// Under RPC over HTTP an IN channel ends with its lifetime, its content length: before that the
// client opens a successor naming the channel it follows, the gateway answers (as a new inbound
// proxy with its own window, or the same one, by turns), the predecessor's last PDU names the
// successor, and the successor carries on. With a short lifetime the session's own bytes recycle
// the channel several times; the server's TLS runs through them, so a byte lost, repeated or out
// of order would end the session, and no IN channel carries more than its lifetime.
TEST(RDPSessionGateway, UnderRPCOverHTTPTheInChannelIsRecycledWithoutLosingAByte) {
    SKIP_WITHOUT_XRDP_PEER();
    struct Lifetime {
        Lifetime() { RDPGatewayHTTP::setInChannelLifetime(12288); }
        ~Lifetime() { RDPGatewayHTTP::setInChannelLifetime(rpch::kChannelLifetime); }
    } lifetime;
    RDGatewayFront front;
    RDGatewayFront::Options options;
    options.auth = "ntlm";
    options.transport = "rpc";
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password));
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0 || session.rdp->isFinished(); }, 40))
        << errorOf(session.rdp) << "\n"
        << front.logText();
    // The pointer's moves are our bytes for the server.
    int step = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            for (int i = 0; i < 20; ++i, ++step)
                session.rdp->sendPointerEvent(0, 100 + step % 400, 100 + step % 300, true);
            return front.lines("in-recycled").size() >= 3 || session.rdp->isFinished();
        },
        30))
        << front.logText();
    const size_t recycled = front.lines("in-recycled").size();
    EXPECT_GE(recycled, 3u) << front.logText();
    // Every IN channel's content length is the lifetime set.
    for (const std::string& line : front.lines("in-recycled"))
        EXPECT_NE(line.find(" lifetime=12288"), std::string::npos) << line;
    // Each successor followed its predecessor and was authenticated like it.
    EXPECT_GE(front.lines("in-successor predecessor=ok").size(), recycled) << front.logText();
    EXPECT_TRUE(front.lines("in-successor predecessor=bad").empty()) << front.logText();
    EXPECT_GE(front.lines("auth scheme=ntlm user=" + options.user + " result=ok").size(), 2u + recycled)
        << front.logText();
    EXPECT_TRUE(front.lines("error").empty()) << front.logText();
    EXPECT_TRUE(front.lines("tsg send-bad").empty()) << front.logText();
    // The session still answers: a paint follows a click.
    const int64_t paints = session.rdp->paintCount();
    EXPECT_EQ(session.rdp->sendPointerEvent(1, 200, 200, false), KResultOK);
    EXPECT_EQ(session.rdp->sendPointerEvent(0, 200, 200, false), KResultOK);
    waitUntil([&] { return session.rdp->paintCount() > paints; }, 3);
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning) << errorOf(session.rdp);
    // The gateway's certificate was asked about once.
    const std::vector<std::string> names = session.certificates->list();
    EXPECT_EQ(std::count(names.begin(), names.end(), "gateway.velmora.test"), 1);
    endSession(session);
    // The close goes through the channels of the last recycle, even when it comes while one of
    // our writes is under way.
    EXPECT_TRUE(front.waitForLine("close-tunnel", 20)) << front.logText();
    EXPECT_TRUE(front.waitForLine("relay-end why=close", 20)) << front.logText();
    EXPECT_EQ(front.lines("relay-end why=close").size(), 1u) << front.logText();
    EXPECT_TRUE(front.lines("error what=in-").empty()) << front.logText();
}

// A session that ends while its bytes for the server are on their way still closes its channel
// at the gateway: the close waits for the write under way rather than leave the gateway without
// it, and the IN channel ends without a reset that would take the close with it while the
// gateway is still reading what came before (its Basic authentication reads nothing on that
// channel, so the gateway's TLS session tickets lie unread there). The pointer's moves keep the
// connection thread writing, with a window they do not fill, when the owner ends the session, a
// few sessions a transport, each of which must reach the gateway's close.
struct CloseCase {
    const char* transport;
    const char* closeLine;  // the gateway's log line of the session's close
};

class RDPSessionGatewayClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(RDPSessionGatewayClose, ASessionEndedWhileItWritesClosesAtTheGateway) {
    SKIP_WITHOUT_XRDP_PEER();
    LogRecorder& log = programLog();
    RDGatewayFront front;
    RDGatewayFront::Options options;
    options.auth = "basic";
    options.transport = GetParam().transport;
    options.inWindow = 1 << 20;
    if (!front.start(options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    const std::string closeLine = GetParam().closeLine;
    constexpr size_t kSessions = 4;
    for (size_t round = 1; round <= kSessions; ++round) {
        GatewaySession session = startThroughGateway(gatewayEntry(front.port(), options.user, options.password));
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0 || session.rdp->isFinished(); }, 40))
            << errorOf(session.rdp) << "\n"
            << front.logText();
        ASSERT_EQ(session.rdp->state(), RDPConnection::stateRunning) << errorOf(session.rdp);
        std::atomic<bool> stop{false};
        std::thread mover([&] {
            for (int step = 0; !stop; ++step) {
                if (session.rdp->sendPointerEvent(0, 100 + step % 400, 100 + step % 300, true) != KResultOK)
                    break;
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + 70 * round));
        endSession(session);
        stop = true;
        mover.join();
        auto closes = [&] {
            const std::vector<std::string> lines = front.lines(closeLine);
            return size_t(std::count(lines.begin(), lines.end(), closeLine));
        };
        EXPECT_TRUE(waitUntil([&] { return closes() >= round; }, 10))
            << "session " << round << " ended without its close\n"
            << front.logText() << log.text();
        if (closeLine == "close") {
            EXPECT_TRUE(waitUntil([&] { return front.lines("in-end").size() >= round; }, 10)) << front.logText();
        }
        if (closes() < round)
            break;
    }
    EXPECT_TRUE(front.lines("error").empty()) << front.logText();
}

INSTANTIATE_TEST_SUITE_P(Gateway, RDPSessionGatewayClose,
                         ::testing::Values(CloseCase{"rpc", "close-tunnel"}, CloseCase{"http", "close"}),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                             return std::string(param.param.transport);
                         });
