// When a broken RDP session is made again: the policy as a table, the waits between attempts,
// and the connection's thread driven by a script of connect results with the waits recorded
// instead of slept.
#include "RDPReconnectPolicy.h"
#include "RDPTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

using namespace rdptest;

TEST(RDPReconnectPolicy, Decisions) {
    struct Row {
        const char* name;
        KResult code;
        bool authenticationFailed, cancelled, allowed, cookie;
        int64_t attemptsBefore;
        RDPReconnectPolicy::Decision expected;
    };
    const Row rows[] = {
        {"dropped session with a cookie", KResultRFBConnectError, false, false, true, true, 0,
         RDPReconnectPolicy::decisionReconnect},
        {"no cookie", KResultRFBConnectError, false, false, true, false, 0, RDPReconnectPolicy::decisionFinish},
        {"not allowed", KResultRFBConnectError, false, false, false, true, 0, RDPReconnectPolicy::decisionFinish},
        {"cancelled", KResultRFBConnectError, false, true, true, true, 0, RDPReconnectPolicy::decisionFinishSilently},
        {"authentication failed", KResultCancelled, true, false, true, true, 3,
         RDPReconnectPolicy::decisionFinishSilently},
        {"twentieth attempt failed", KResultRFBConnectError, false, false, true, true, 20,
         RDPReconnectPolicy::decisionFinish},
        {"nineteenth attempt failed", KResultRFBConnectError, false, false, true, true, 19,
         RDPReconnectPolicy::decisionReconnect},
        {"idle limit is final", KResultRFBIdleLimit, false, false, true, true, 0, RDPReconnectPolicy::decisionFinish},
        {"another connection took over", KResultRDPDisconnectedByOtherConnection, false, false, true, true, 0,
         RDPReconnectPolicy::decisionFinish},
        {"normal end", KResultOK, false, false, true, true, 0, RDPReconnectPolicy::decisionFinish},
        {"remote application refused", KResultRDPRemoteAppNotAllowed, false, false, true, true, 0,
         RDPReconnectPolicy::decisionFinish},
        {"remote application missing", KResultRDPRemoteAppFileNotFound, false, false, true, true, 0,
         RDPReconnectPolicy::decisionFinish},
        {"a dropped transport reconnects", KResultRDPTransportFailed, false, false, true, true, 0,
         RDPReconnectPolicy::decisionReconnect},
        {"cancelled result without a cookie", KResultCancelled, false, false, true, false, 0,
         RDPReconnectPolicy::decisionFinishSilently},
    };
    for (const Row& row : rows) {
        RDPReconnectPolicy policy;
        for (int64_t i = 0; i < row.attemptsBefore; i++)
            policy.attemptStarted();
        EXPECT_EQ(policy.decide(row.code, row.authenticationFailed, row.cancelled, row.allowed, row.cookie),
                  row.expected)
            << row.name;
    }
    EXPECT_EQ(RDPReconnectPolicy::sessionCode(KResultRDPLoggedOutByUser), KResultOK);
    EXPECT_EQ(RDPReconnectPolicy::sessionCode(KResultRDPAdminDisconnectOwnSession), KResultOK);
    EXPECT_EQ(RDPReconnectPolicy::sessionCode(KResultRFBConnectError), KResultRFBConnectError);
}

TEST(RDPReconnectPolicy, WaitsDoubleUpToSixteenAndRestartAfterARestoredSession) {
    RDPReconnectPolicy policy;
    std::vector<double> waits;
    for (int i = 0; i < 7; i++) {
        waits.push_back(policy.nextWait());
        policy.attemptStarted();
    }
    EXPECT_EQ(waits, (std::vector<double>{0, 2, 4, 8, 16, 16, 16}));
    policy.sessionRestored();
    EXPECT_EQ(policy.attempts(), 0);
    waits.clear();
    for (int i = 0; i < 6; i++) {
        policy.attemptStarted();
        waits.push_back(policy.nextWait());
    }
    EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16, 16}));
}

namespace {

const uint8_t kCookie[28] = {28,   0,    0,    0,    1,    0,    0,    0,    7,    0,    0,    0,    0xA1, 0xA2,
                             0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0};

struct SessionRun {
    KSmartPtr<ScriptedConnection> connection;
    KSmartPtr<RecordingObserver> observer;
    std::mutex lock;
    std::vector<double> waits;
    std::vector<bool> cookieOffered;
};

// Starts a connection to a port nothing listens on; every attempt runs `script`.
void start(SessionRun& run, int32_t options, bool cookie, const std::function<KResult(rdpInstance*, int)>& script,
           const std::function<void(RDPConnection*)>& duringWait = nullptr) {
    run.connection = kNew<ScriptedConnection>();
    run.observer = kNew<RecordingObserver>();
    ASSERT_EQ(run.connection->initWithInitArgs(initArgs(rdpEntry("127.0.0.1", 1).get(), options)), KResultOK);
    run.observer->observe(run.connection.get());
    SessionRun* r = &run;
    run.connection->script = [r, script](rdpInstance* instance, int attempt) {
        uint32_t first = 0;
        std::memcpy(&first, instance->settings()->autoReconnectCookie, sizeof first);
        {
            std::lock_guard<std::mutex> lock(r->lock);
            r->cookieOffered.push_back(first != 0);
        }
        return script(instance, attempt);
    };
    run.connection->setReconnectWaiter([r, duringWait](RDPConnection* c, double seconds) {
        {
            std::lock_guard<std::mutex> lock(r->lock);
            r->waits.push_back(seconds);
        }
        if (duringWait)
            duringWait(c);
    });
    if (cookie)
        run.connection->setAutoReconnectCookie(KData::dataWithBytes(kCookie, sizeof kCookie).get());
    ASSERT_EQ(run.connection->start(), KResultOK);
}

void finish(SessionRun& run) {
    // Bounded: the script never blocks and the waits are recorded, so the thread ends at once.
    const bool ended = waitUntil(
        [&] {
            return !run.observer->finishedList().empty() || !run.observer->authList().empty() ||
                   run.connection->isCancelled();
        },
        10);
    if (!ended)
        run.connection->cancel();
    EXPECT_TRUE(ended);
    run.connection->joinThread();
}

}  // namespace

TEST(RDPReconnect, FailuresAreRetriedTwentyTimesWithTheDelays) {
    SessionRun run;
    start(run, 0x8, true, [](rdpInstance*, int) { return KResult(KResultRFBConnectError); });
    finish(run);
    EXPECT_EQ(run.connection->attempts.load(), 21);
    EXPECT_EQ(run.observer->finishedList(), (std::vector<int32_t>{KResultRFBConnectError}));
    EXPECT_EQ(run.observer->reconnectStarts.load(), 1);
    ASSERT_EQ(run.waits.size(), 19u);
    const std::vector<double> head(run.waits.begin(), run.waits.begin() + 5);
    EXPECT_EQ(head, (std::vector<double>{2, 4, 8, 16, 16}));
    for (double wait : run.waits)
        EXPECT_LE(wait, 16);
    // Every retry offers the saved cookie to the server; the first attempt too, as it carries one.
    for (size_t i = 1; i < run.cookieOffered.size(); i++)
        EXPECT_TRUE(run.cookieOffered[i]) << i;
}

TEST(RDPReconnect, AuthenticationFailureEndsTheReconnectionAtOnce) {
    SessionRun run;
    start(run, 0x8, true, [](rdpInstance*, int attempt) {
        return attempt == 0 ? KResult(KResultRFBConnectError) : KResult(KResultRFBAuthFailed);
    });
    finish(run);
    EXPECT_EQ(run.connection->attempts.load(), 2);
    EXPECT_EQ(run.observer->authList(), (std::vector<int32_t>{KResultRFBAuthFailed}));
    EXPECT_TRUE(run.observer->finishedList().empty());
    EXPECT_EQ(textOf(kQueryClass<KString>(run.connection->lastError())),
              "Authentication failed. Check the validity of the credentials.");
}

TEST(RDPReconnect, ConnectErrorsAndLogonNotices) {
    const std::pair<int32_t, KResult> connectErrors[] = {
        {kRDPConnectErrorPreConnectFailed, KResultRFBConnectError},
        {kRDPConnectErrorConnectUndefined, KResultRFBConnectError},
        {kRDPConnectErrorPostConnectFailed, KResultRFBConnectError},
        {kRDPConnectErrorDNSError, KResultFail},
        {kRDPConnectErrorConnectFailed, KResultFail},
        {kRDPConnectErrorTLSConnectFailed, KResultRDPTLSConnectError},
        // A refused login is an authentication failure, so that a reconnection stops at it.
        {kRDPConnectErrorAuthenticationFailed, KResultRFBAuthFailed},
        {kRDPConnectErrorInsufficientPrivileges, KResultRDPGatewayConnectFailed},
        {kRDPConnectErrorConnectCancelled, KResultRDPSessionLicensingFailed},
        {0, KResultFail},
    };
    for (const auto& [error, result] : connectErrors)
        EXPECT_EQ(RDPConnection::resultForConnectError(error), result) << error;

    struct Notice {
        int32_t data;
        uint32_t type;
        KResult code;
    };
    const Notice notices[] = {
        {0, 0, KResultRDPLogonBadPassword},
        {0, 1, KResultRDPLogonUpdatePassword},
        {0, 2, KResultRDPLogonFailedOther},
        {0, 3, KResultRDPLogonWarning},
        {0, 7, KResultOK},
        {-7, 0, KResultRDPLogonDisconnectRefused},
        {-6, 0, KResultRDPLogonNoPermission},
        {-5, 0, KResultRDPLogonBumpOptions},
        {-4, 9, KResultRDPLogonReconnectOptions},
        {-3, 0, KResultRDPLogonSessionTerminate},
        {-2, 0, KResultRDPLogonSessionContinue},
        {-8, 0, KResultRDPLogonUnknown},
        {5, 0, KResultRDPLogonUnknown},
    };
    for (const Notice& notice : notices)
        EXPECT_EQ(RDPConnection::logonNoticeCode(notice.data, notice.type), notice.code)
            << notice.data << ":" << notice.type;
}

TEST(RDPReconnect, NoCookieOrNoPermissionMeansNoRetry) {
    struct Row {
        const char* name;
        int32_t options;
        bool cookie;
    };
    const Row rows[] = {{"no cookie", 0x8, false}, {"reconnection not allowed", 0, true}};
    for (const Row& row : rows) {
        SessionRun run;
        start(run, row.options, row.cookie, [](rdpInstance*, int) { return KResult(KResultRFBConnectError); });
        finish(run);
        EXPECT_EQ(run.connection->attempts.load(), 1) << row.name;
        EXPECT_EQ(run.observer->finishedList(), (std::vector<int32_t>{KResultRFBConnectError})) << row.name;
        EXPECT_TRUE(run.waits.empty()) << row.name;
    }
}

TEST(RDPReconnect, LogoutEndsWithCodeZero) {
    SessionRun run;
    start(run, 0x8, true, [](rdpInstance*, int) { return KResult(KResultRDPLoggedOutByUser); });
    finish(run);
    EXPECT_EQ(run.connection->attempts.load(), 1);
    EXPECT_EQ(run.observer->finishedList(), (std::vector<int32_t>{KResultOK}));
}

TEST(RDPReconnect, CancelDuringTheWaitEndsWithoutAReport) {
    SessionRun run;
    start(
        run, 0x8, true, [](rdpInstance*, int) { return KResult(KResultRFBConnectError); },
        [](RDPConnection* c) { c->cancel(); });
    finish(run);
    EXPECT_EQ(run.connection->attempts.load(), 2);
    EXPECT_TRUE(run.observer->finishedList().empty());
    EXPECT_EQ(run.waits.size(), 1u);
}

TEST(RDPReconnect, TheDefaultWaitEndsOnCancelOnly) {
    KSmartPtr<ScriptedConnection> connection = kNew<ScriptedConnection>();
    ASSERT_EQ(connection->initWithInitArgs(initArgs(rdpEntry("127.0.0.1", 1).get(), 0)), KResultOK);
    // Taken before the other thread starts: its two pauses then lie wholly inside the wait.
    const auto begin = std::chrono::steady_clock::now();
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        connection->answerRequest();
        connection->continueWithInit();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        connection->cancel();
    });
    {
        KLocker<KRecursiveMutex> lock(connection->mutex());
        connection->waitForReconnect(10.0);
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    other.join();
    EXPECT_GE(waited, 0.035);
    EXPECT_LT(waited, 5.0);
}
