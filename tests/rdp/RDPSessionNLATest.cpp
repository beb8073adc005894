// Whole sessions with network-level authentication, against the tests' own CredSSP front before
// a real xrdp: the right password reaches the active session and its paints for each CredSSP
// version, with and without the early user authorization result; a wrong password ends with
// the authentication failure and no second attempt; a front that answers the public-key binding
// for another key is refused before the credentials leave the client; and the password is in
// no log line of the program, nowhere on the test's standard output or error, and in no system
// call of the process.
#include "CredSSPFront.h"
#include "LogRecorder.h"
#include "RDPTestSupport.h"
#include "RecordingInfoReporter.h"
#include "SyscallTrace.h"
#include "XrdpPeer.h"

#include "core/KLogger.h"

#include <gtest/gtest.h>

#include <string>

using namespace rdptest;

namespace {

struct Session {
    KSmartPtr<VLRemoteConnection> connection;
    RDPConnection* rdp = nullptr;
    KSmartPtr<RecordingObserver> observer;
};

// Connection flag: automatic reconnection allowed.
constexpr int32_t kReconnectAllowed = 0x8;

Session startSession(int port, const std::string& user, const std::string& password, int32_t options = 0,
                     bool withReporter = false) {
    Session session;
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", port);
    setText(entry.get(), "rdp.username", user.c_str());
    setText(entry.get(), "rdp.password", password.c_str());
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    entry->setIntForKey(800, KSTR("rdp.desktopWidth"));
    entry->setIntForKey(600, KSTR("rdp.desktopHeight"));
    session.connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), options, withReporter));
    if (!session.connection)
        return session;
    session.rdp = kQueryClass<RDPConnection>(session.connection);
    session.observer = kNew<RecordingObserver>();
    session.observer->observe(session.rdp);
    session.observer->observeCertificates(session.rdp);
    session.observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    EXPECT_EQ(session.rdp->start(), KResultOK);
    return session;
}

bool startFront(CredSSPFront& front, CredSSPFront::Options options) {
    options.targetPort = xrdpPeer().port("XRDP_TLS_PORT");
    return front.start(options);
}

struct VersionCase {
    int version;
    bool hybridEx;
};

class RDPSessionNLAVersions : public ::testing::TestWithParam<VersionCase> {};

}  // namespace

TEST_P(RDPSessionNLAVersions, TheRightPasswordReachesTheActiveSession) {
    SKIP_WITHOUT_XRDP_PEER();
    CredSSPFront front;
    CredSSPFront::Options options;
    options.credsspVersion = GetParam().version;
    options.hybridEx = GetParam().hybridEx;
    if (!startFront(front, options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    Session session = startSession(front.port(), options.user, options.password);
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return !session.observer->authList().empty() || session.rdp->isFinished(); }, 40))
        << front.logText();
    EXPECT_EQ(session.observer->authList(), (std::vector<int32_t>{KResultOK})) << errorOf(session.rdp) << "\n"
                                                                               << front.logText();
    EXPECT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0; }, 20)) << "no paint arrived";
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning);

    const std::string selected = GetParam().hybridEx ? "selected protocol=0x8" : "selected protocol=0x2";
    EXPECT_EQ(front.lines(selected).size(), 1u) << front.logText();
    EXPECT_EQ(front.lines("ntlm-negotiate client-version=6 version=" + std::to_string(GetParam().version)).size(), 1u)
        << front.logText();
    EXPECT_EQ(front.lines("ntlm-authenticate user=" + options.user + " result=ok").size(), 1u);
    EXPECT_EQ(front.lines("mic=ok").size(), 1u);
    EXPECT_EQ(front.lines("channel-bindings=ok").size(), 1u) << front.logText();
    EXPECT_EQ(front.lines("binding=ok").size(), 1u);
    EXPECT_EQ(front.lines("credentials user=" + options.user + " match=yes").size(), 1u) << front.logText();
    EXPECT_EQ(front.lines("authorization result=success").size(), GetParam().hybridEx ? 1u : 0u);
    EXPECT_EQ(front.lines("target tls=").size(), 1u);
    endSession(session);
}

INSTANTIATE_TEST_SUITE_P(CredSSP, RDPSessionNLAVersions,
                         ::testing::Values(VersionCase{6, false}, VersionCase{3, false}, VersionCase{2, false},
                                           VersionCase{6, true}),
                         [](const ::testing::TestParamInfo<VersionCase>& param) {
                             return "Version" + std::to_string(param.param.version) +
                                    (param.param.hybridEx ? "HybridEx" : "");
                         });

// Version 2 has no error code: the front closes the connection; from version 3 on it sends
// STATUS_LOGON_FAILURE. Either way the owner hears of an authentication failure once.
TEST(RDPSessionNLA, AWrongPasswordEndsWithTheAuthenticationFailureAndNoRetry) {
    SKIP_WITHOUT_XRDP_PEER();
    LogRecorder& log = programLog();
    for (int version : {2, 6}) {
        SCOPED_TRACE("CredSSP version " + std::to_string(version));
        CredSSPFront front;
        CredSSPFront::Options options;
        options.credsspVersion = version;
        if (!startFront(front, options))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        // Even with automatic reconnection allowed, a refused logon is not tried again.
        Session session = startSession(front.port(), options.user, "not-the-password", kReconnectAllowed);
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return !session.observer->authList().empty(); }, 30)) << front.logText();
        EXPECT_EQ(session.observer->authList(), (std::vector<int32_t>{KResultRFBAuthFailed}));
        EXPECT_EQ(errorOf(session.rdp), "Authentication failed. Check the validity of the credentials.");
        EXPECT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 10));
        EXPECT_EQ(session.observer->reconnectStarts.load(), 0);
        EXPECT_EQ(front.lines("ntlm-authenticate user=" + options.user + " result=wrong-password").size(), 1u);
        // No second attempt, and nothing of the session reached the server.
        EXPECT_EQ(front.lines("connect").size(), 1u) << front.logText();
        EXPECT_TRUE(front.lines("credentials").empty());
        EXPECT_TRUE(front.lines("target").empty());
        EXPECT_NE(log.text().find("the server refused the logon"), std::string::npos) << log.text();
        endSession(session);
    }
}

TEST(RDPSessionNLA, AChangedPublicKeyIsRefusedBeforeTheCredentialsAreSent) {
    SKIP_WITHOUT_XRDP_PEER();
    for (int version : {6, 3}) {
        SCOPED_TRACE("CredSSP version " + std::to_string(version));
        CredSSPFront front;
        CredSSPFront::Options options;
        options.credsspVersion = version;
        options.swapKey = true;
        if (!startFront(front, options))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        Session session = startSession(front.port(), options.user, options.password);
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 30)) << front.logText();
        EXPECT_TRUE(session.observer->authList().empty());
        EXPECT_NE(errorOf(session.rdp).find("public-key binding does not match"), std::string::npos)
            << errorOf(session.rdp);
        // The front's own check of the client's binding passed; the client stopped at the answer.
        EXPECT_EQ(front.lines("binding=ok").size(), 1u) << front.logText();
        endSession(session);
        session = Session();
        // Once the client has let go of the connection, the front sees it closed without credentials.
        EXPECT_TRUE(waitUntil([&] { return !front.lines("credentials").empty(); }, 10)) << front.logText();
        EXPECT_EQ(front.lines("credentials none").size(), 1u) << front.logText();
        EXPECT_TRUE(front.lines("target").empty());
    }
}

TEST(RDPSessionNLA, ThePasswordIsInNoLogAndNoOutput) {
    SKIP_WITHOUT_XRDP_PEER();
    CredSSPFront::Options options;
    options.password = "Unmistakable-Pw-4711";
    LogRecorder& programLog = ::programLog();
    const size_t logStart = programLog.text().size();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    bool started = false;
    std::string frontLog;
    std::string failure;
    {
        CredSSPFront front;
        started = startFront(front, options);
        failure = front.failure();
        if (started) {
            // One session that authenticates and one whose password is wrong by one letter.
            Session good = startSession(front.port(), options.user, options.password);
            waitUntil([&] { return good.rdp && good.rdp->paintCount() > 0; }, 30);
            endSession(good);
            Session bad = startSession(front.port(), options.user, options.password + "x");
            waitUntil([&] { return bad.rdp && !bad.observer->authList().empty(); }, 30);
            endSession(bad);
            frontLog = front.logText() + front.diagnostics();
        }
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (!started)
        SKIP_OR_FAIL_IN_CI() << failure;
    const std::string log = programLog.text().substr(logStart);
    EXPECT_NE(log.find("RDP"), std::string::npos) << "the program logged nothing";
    EXPECT_NE(frontLog.find("credentials user=" + options.user + " match=yes"), std::string::npos) << frontLog;
    for (const std::string& where : {log, out, err, frontLog})
        EXPECT_EQ(where.find("Unmistakable-Pw"), std::string::npos) << where;
}

// What the process hands the kernel holds the password nowhere in the clear: strace records
// every write and send of the test's threads while one session authenticates and one fails.
TEST(RDPSessionNLA, ThePasswordIsInNoSystemCallOfTheProcess) {
    SKIP_WITHOUT_XRDP_PEER();
    CredSSPFront::Options options;
    options.password = "Unmistakable-Pw-2093";
    CredSSPFront front;
    if (!startFront(front, options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    SyscallTrace trace;
    if (!trace.start())
        SKIP_OR_FAIL_IN_CI() << trace.failure();
    Session good = startSession(front.port(), options.user, options.password);
    EXPECT_TRUE(waitUntil([&] { return good.rdp && good.rdp->paintCount() > 0; }, 40)) << front.logText();
    endSession(good);
    Session bad = startSession(front.port(), options.user, options.password + "x");
    waitUntil([&] { return bad.rdp && !bad.observer->authList().empty(); }, 30);
    endSession(bad);
    const std::string recorded = trace.stop();
    EXPECT_NE(front.logText().find("credentials user=" + options.user + " match=yes"), std::string::npos)
        << front.logText();
    // The sessions' bytes are in the trace (their connection request goes before TLS), the
    // password in none of them.
    EXPECT_TRUE(SyscallTrace::holds(recorded, "Cookie: mstshash=")) << recorded.size();
    EXPECT_FALSE(SyscallTrace::holds(recorded, "Unmistakable-Pw")) << "the password left the process in the clear";
}

// With network-level authentication turned off the front refuses the negotiation: the owner
// reads the sentence for the server's failure code, and the code itself is in the log.
TEST(RDPSessionNLA, AServerThatRequiresItRefusesAClientWithItTurnedOff) {
    SKIP_WITHOUT_XRDP_PEER();
    LogRecorder& log = programLog();
    CredSSPFront front;
    CredSSPFront::Options options;
    if (!startFront(front, options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", front.port());
    setText(entry.get(), "rdp.username", options.user.c_str());
    setText(entry.get(), "rdp.password", options.password.c_str());
    entry->setBoolForKey(false, KSTR("rdp.enableNLA"));
    KSmartPtr<VLRemoteConnection> connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(connection);
    RDPConnection* rdp = kQueryClass<RDPConnection>(connection);
    KSmartPtr<RecordingObserver> observer = kNew<RecordingObserver>();
    observer->observe(rdp);
    ASSERT_EQ(rdp->start(), KResultOK);
    ASSERT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 30)) << front.logText();
    EXPECT_TRUE(observer->authList().empty());
    EXPECT_EQ(errorOf(rdp), "The server requires network level authentication (CredSSP).");
    EXPECT_NE(log.text().find("refused the security negotiation (failure code 5)"), std::string::npos) << log.text();
    EXPECT_EQ(front.lines("selected failure=HYBRID_REQUIRED_BY_SERVER").size(), 1u) << front.logText();
    rdp->cancel();
}

// The tokens of the TS Requests may carry the NTLM messages alone: a front that takes only those
// drops the connection at the first SPNEGO token, and the client connects again with the bare
// messages, which log on; a front that takes SPNEGO is never asked the bare way.
TEST(RDPSessionNLA, AServerThatTakesOnlyBareNtlmMessagesIsLoggedOnTo) {
    SKIP_WITHOUT_XRDP_PEER();
    struct Case {
        const char* negoTokens;
        size_t spnego, bare;
    };
    for (const Case& c : {Case{"ntlm", 1, 1}, Case{"spnego", 1, 0}}) {
        SCOPED_TRACE(c.negoTokens);
        CredSSPFront front;
        CredSSPFront::Options options;
        options.negoTokens = c.negoTokens;
        if (!startFront(front, options))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        Session session = startSession(front.port(), options.user, options.password);
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return !session.observer->authList().empty() || session.rdp->isFinished(); }, 40))
            << front.logText();
        EXPECT_EQ(session.observer->authList(), (std::vector<int32_t>{KResultOK})) << errorOf(session.rdp) << "\n"
                                                                                   << front.logText();
        EXPECT_TRUE(waitUntil([&] { return session.rdp->paintCount() > 0; }, 20)) << "no paint arrived";
        EXPECT_EQ(front.lines("nego-tokens form=spnego").size(), c.spnego) << front.logText();
        EXPECT_EQ(front.lines("nego-tokens form=ntlm").size(), c.bare) << front.logText();
        EXPECT_EQ(front.lines("mic=ok").size(), 1u) << front.logText();
        EXPECT_EQ(front.lines("credentials user=" + options.user + " match=yes").size(), 1u) << front.logText();
        // The certificate was accepted once, for both connections.
        EXPECT_EQ(session.observer->certificateChanged.size(), 1u);
        endSession(session);
    }
}

// The early user authorization result of an extended hybrid connection can refuse a user whose
// credentials are right: that too is an authentication failure, and the session goes no further.
TEST(RDPSessionNLA, AnAccessDeniedAuthorizationResultIsAnAuthenticationFailure) {
    SKIP_WITHOUT_XRDP_PEER();
    LogRecorder& log = programLog();
    CredSSPFront front;
    CredSSPFront::Options options;
    options.hybridEx = true;
    options.denyAuthorization = true;
    if (!startFront(front, options))
        SKIP_OR_FAIL_IN_CI() << front.failure();
    Session session = startSession(front.port(), options.user, options.password);
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return !session.observer->authList().empty(); }, 30)) << front.logText();
    EXPECT_EQ(session.observer->authList(), (std::vector<int32_t>{KResultRFBAuthFailed}));
    // The front logs its answer after sending it: the client may have read it first.
    waitUntil([&] { return !front.lines("authorization result=access-denied").empty(); }, 5);
    EXPECT_EQ(front.lines("authorization result=access-denied").size(), 1u) << front.logText();
    EXPECT_TRUE(front.lines("target").empty());
    EXPECT_NE(log.text().find("denied this user access"), std::string::npos) << log.text();
    endSession(session);
}

// With a connection-information reporter registered, the log-on tells it its outcome: the
// right password an event without a name, a tick for each pass of the session loop and the
// session's end; a wrong one "LOGIN_FAILED".
TEST(RDPSessionNLA, TheConnectionInformationReporterHearsTheLogOnAndItsOutcome) {
    SKIP_WITHOUT_XRDP_PEER();
    registerRecordingReporter();
    struct Case {
        const char* name;
        bool rightPassword;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"right password", true, {"event -", "end"}},
        {"wrong password", false, {"event LOGIN_FAILED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reporterLog().clear();
        CredSSPFront front;
        CredSSPFront::Options options;
        if (!startFront(front, options))
            SKIP_OR_FAIL_IN_CI() << front.failure();
        Session session =
            startSession(front.port(), options.user, c.rightPassword ? options.password : "not-the-password", 0, true);
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return !session.observer->authList().empty(); }, 40)) << front.logText();
        if (c.rightPassword) {
            EXPECT_TRUE(reporterLog().waitFor("tick", 20));
        } else {
            EXPECT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 10));
        }
        endSession(session);
        EXPECT_EQ(reporterLog().withoutTicks(), c.expected);
    }
}
