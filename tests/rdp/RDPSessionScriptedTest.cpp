// Sessions against the tests' scripted RDP server, for what xrdp cannot be made to do: an
// auto-reconnect cookie and a dropped TCP connection, the error of a connection dropped in the
// active session, a logon the server refuses while the session reconnects, a logon error, and a
// server that shows another certificate than the one accepted before; the server's heartbeats,
// logged and nothing else; how the server ends a session (an ultimatum alone, its error info) and
// the code that gives the owner; a pause that stops reading the server until the session resumes.
#include "LogRecorder.h"
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"

#include "../KeFoundation/PeerRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rdptest;

namespace {

#define START_OR_SKIP(server, scenario)                                                                                \
    if (!(server).start(scenario))                                                                                     \
    SKIP_OR_FAIL_IN_CI() << (server).failure()

struct Session {
    KSmartPtr<VLRemoteConnection> connection;
    RDPConnection* rdp = nullptr;
    KSmartPtr<RecordingObserver> observer;
    bool acceptCertificate = true;
};

KSmartPtr<RDPSettings> entryFor(int port) {
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", port);
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    entry->setIntForKey(800, KSTR("rdp.desktopWidth"));
    entry->setIntForKey(600, KSTR("rdp.desktopHeight"));
    return entry;
}

void startSession(Session& session, RFBServerSettings* entry, int32_t options) {
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = entry;
    args->flags = options | VLRemoteConnectionOptionNoConnectionReporter;
    session.connection = VLRemoteConnection::connectionWithInitArgs(args);
    ASSERT_TRUE(session.connection);
    session.rdp = kQueryClass<RDPConnection>(session.connection);
    ASSERT_TRUE(session.rdp);
    session.observer = kNew<RecordingObserver>();
    session.observer->observe(session.rdp);
    session.observer->observeCertificates(session.rdp);
    Session* s = &session;
    session.observer->onCertificate = [s](VLRemoteConnection* c) {
        rdpOf(c)->setCertificateAccepted(s->acceptCertificate);
    };
    ASSERT_EQ(session.rdp->start(), KResultOK);
}

const int32_t kReconnect = 0x8;

}  // namespace

TEST(RDPSessionScripted, ADroppedSessionComesBackWithItsCookie) {
    RDPScriptedServer server;
    START_OR_SKIP(server, R"([{"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "arc-cookie", "logon-id": 7}, {"step": "wait", "seconds": 1},
                              {"step": "drop"},
                              {"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "wait-for", "prefix": "input key", "count": 2, "timeout": 20},
                              {"step": "wait", "seconds": 1}, {"step": "drop"}])");
    Session session;
    startSession(session, entryFor(server.port()).get(), kReconnect);
    ASSERT_TRUE(session.rdp);

    ASSERT_TRUE(server.waitForLines("active", 2, 30)) << logOf(server);
    ASSERT_TRUE(
        waitUntil([&] { return session.rdp->reconnectAttempts() == 0 && session.observer->firstFrames >= 2; }, 20))
        << logOf(server);
    std::vector<std::string> infos = server.lines("client-info");
    ASSERT_EQ(infos.size(), 2u) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(infos[0], "arc"), "none");
    EXPECT_EQ(RDPScriptedServer::field(infos[1], "arc"), "valid") << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(infos[1], "arc-logon-id"), "7");
    EXPECT_EQ(session.observer->reconnectStarts.load(), 1);
    // The certificate was asked about once: the second connection showed the accepted one.
    EXPECT_EQ(session.observer->certificateChanged.size(), 1u);
    EXPECT_TRUE(session.observer->finishedList().empty());

    // The reconnected session takes input again.
    EXPECT_EQ(session.rdp->sendKeyEvent(0x61, true, 0, 0), KResultOK);
    EXPECT_EQ(session.rdp->sendKeyEvent(0x61, false, 0, 0), KResultOK);
    ASSERT_TRUE(server.waitForLines("input key", 2, 10)) << logOf(server);
    const std::vector<std::string> keys = server.lines("input key");
    EXPECT_EQ(RDPScriptedServer::field(keys[0], "sc"), "0x1e");
    EXPECT_EQ(RDPScriptedServer::field(keys[0], "down"), "1");
    EXPECT_EQ(RDPScriptedServer::field(keys[1], "down"), "0");
    endSession(session);
}

TEST(RDPSessionScripted, ARefusedLogonEndsTheReconnectionAtOnce) {
    RDPScriptedServer server;
    START_OR_SKIP(server, R"([{"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "arc-cookie", "logon-id": 7}, {"step": "wait", "seconds": 1},
                              {"step": "drop"},
                              {"step": "accept"},
                              {"step": "logon-error", "type": 0, "data": "LOGON_FAILED_BAD_PASSWORD"},
                              {"step": "wait", "seconds": 1}, {"step": "drop"},
                              {"step": "accept"}, {"step": "drop"}])");
    Session session;
    startSession(session, entryFor(server.port()).get(), kReconnect);
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 40)) << logOf(server);
    EXPECT_EQ(server.lines("connect").size(), 2u) << logOf(server);
    EXPECT_EQ(session.observer->logonList(), (std::vector<int32_t>{KResultRDPLogonBadPassword}));
    // Reported as a failed authentication, not as the end of the connection.
    std::vector<int32_t> auth = session.observer->authList();
    ASSERT_FALSE(auth.empty());
    EXPECT_EQ(auth.back(), KResultRFBAuthFailed);
    EXPECT_TRUE(session.observer->finishedList().empty());
    EXPECT_EQ(textOf(kQueryClass<KString>(session.rdp->lastError())),
              "Authentication failed. Check the validity of the credentials.");
    endSession(session);
}

// A server that drops the connection of an active session ends it with the connection's own
// error, which the owner reads as the session's last error, not with a code and no words.
TEST(RDPSessionScripted, AConnectionDroppedInTheActiveSessionEndsWithItsError) {
    RDPScriptedServer server;
    START_OR_SKIP(server, R"([{"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "wait", "seconds": 1}, {"step": "drop"}])");
    Session session;
    startSession(session, entryFor(server.port()).get(), 0);
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 30)) << logOf(server);
    EXPECT_GT(session.rdp->paintCount(), 0) << logOf(server);
    const std::vector<int32_t> finished = session.observer->finishedList();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_LT(finished[0], 0);
    const std::string error = errorOf(session.rdp);
    EXPECT_NE(error, "(null)");
    EXPECT_NE(error.find("server"), std::string::npos) << error;
    endSession(session);
}

// How the server ends an active session decides the code the owner gets: the remote user's own
// logoff or disconnect (error info 0xC, 0xB) is a normal end; a reason with a sentence of its own
// gives that sentence's code; a disconnect ultimatum with no reason (what xrdp sends when it is
// stopped) is the server's ending of the session, never a normal end.
TEST(RDPSessionScripted, HowTheServerEndsTheSessionDecidesTheOwnersCode) {
    const struct {
        const char* name;
        const char* steps;  // what the server sends once the session is active
        KResult code;
    } rows[] = {
        {"an ultimatum alone", R"({"step": "close"})", KResultRDPServerDisconnected},
        {"the remote user's logoff", R"({"step": "error-info", "code": "0xc"}, {"step": "close"})", KResultOK},
        {"the remote user's own disconnect", R"({"step": "error-info", "code": "0xb"}, {"step": "close"})", KResultOK},
        {"the server's idle limit", R"({"step": "error-info", "code": "0x3"}, {"step": "close"})", -3003},
        {"an administrator's logoff", R"({"step": "error-info", "code": "0x2"}, {"step": "close"})", -3002},
        {"another connection", R"({"step": "error-info", "code": "0x5"}, {"step": "close"})",
         KResultRDPDisconnectedByOtherConnection},
        {"a reason without a sentence", R"({"step": "error-info", "code": "0x1c"}, {"step": "close"})",
         KResultRDPServerError},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RDPScriptedServer server;
        const std::string script = std::string(R"([{"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                                                   {"step": "wait", "seconds": 1}, )") +
                                   row.steps + "]";
        START_OR_SKIP(server, script.c_str());
        Session session;
        startSession(session, entryFor(server.port()).get(), 0);
        ASSERT_TRUE(session.rdp);
        ASSERT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 30)) << logOf(server);
        EXPECT_GT(session.rdp->paintCount(), 0) << logOf(server);
        EXPECT_EQ(session.observer->finishedList(), (std::vector<int32_t>{row.code})) << logOf(server);
        if (row.code == KResultRDPServerDisconnected) {
            EXPECT_EQ(errorOf(session.rdp), "The server ended the session.");
        }
        endSession(session);
    }
}

TEST(RDPSessionScripted, ALogonErrorReachesTheOwnerWithItsSentence) {
    RDPScriptedServer server;
    START_OR_SKIP(server, R"([{"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "logon-error", "type": 0, "data": "LOGON_FAILED_BAD_PASSWORD"},
                              {"step": "wait", "seconds": 1}, {"step": "close"}])");
    Session session;
    startSession(session, entryFor(server.port()).get(), 0);
    ASSERT_TRUE(session.rdp);
    ASSERT_TRUE(waitUntil([&] { return session.rdp->isFinished(); }, 30)) << logOf(server);
    ASSERT_EQ(session.observer->logonList(), (std::vector<int32_t>{KResultRDPLogonBadPassword}));
    EXPECT_STREQ(resultDescription(session.observer->logonList()[0]),
                 "RDP: the server refused the user name or password");
    endSession(session);
}

// Each heartbeat is logged with its period and counts; the session goes on untouched.
TEST(RDPSessionScripted, HeartbeatsAreLoggedAndTheSessionGoesOn) {
    RDPScriptedServer server;
    START_OR_SKIP(server, R"([{"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "heartbeat", "period": 5, "count1": 3, "count2": 6},
                              {"step": "heartbeat", "period": 255, "count1": 0, "count2": 200},
                              {"step": "wait-for", "prefix": "input mouse", "count": 1, "timeout": 20},
                              {"step": "close"}])");
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    Session session;
    startSession(session, entryFor(server.port()).get(), 0);
    ASSERT_TRUE(session.rdp);
    auto logged = [&](const char* line) { return log->text().find(line) != std::string::npos; };
    ASSERT_TRUE(waitUntil([&] { return logged("got hb 255 0 200") || session.rdp->isFinished(); }, 30))
        << logOf(server);
    EXPECT_TRUE(logged("got hb 5 3 6")) << log->text();
    EXPECT_TRUE(logged("got hb 255 0 200")) << log->text();
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning);
    EXPECT_TRUE(session.observer->finishedList().empty());
    // The session still takes input after them.
    EXPECT_EQ(session.rdp->sendPointerEvent(0, 10, 10, false), KResultOK);
    EXPECT_TRUE(waitUntil([&] { return logOf(server).find("input mouse") != std::string::npos; }, 20)) << logOf(server);
    endSession(session);
    // Outputs cannot be taken out again: the next test gets a fresh shared logger.
    KLogger::release();
}

// Pause asks the loop to stop and the loop settles paused; while paused nothing from the server
// is read (a bitmap sent meanwhile is not painted); resume runs again and the bitmap is painted.
// Pause only acts on a running session, resume only on a paused one.
TEST(RDPSessionScripted, APausedSessionReadsNothingUntilItResumes) {
    RDPScriptedServer server;
    START_OR_SKIP(server, R"([{"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "wait", "seconds": 3},
                              {"step": "bitmap", "width": 16, "height": 16, "color": "#00ff00"},
                              {"step": "wait-for", "prefix": "input mouse", "count": 1, "timeout": 30},
                              {"step": "close"}])");
    Session session;
    startSession(session, entryFor(server.port()).get(), 0);
    ASSERT_TRUE(session.rdp);
    RDPConnection* rdp = session.rdp;
    // Before the session runs, resume changes nothing.
    ASSERT_TRUE(waitUntil([&] { return rdp->paintCount() > 0 || rdp->isFinished(); }, 30)) << logOf(server);
    ASSERT_EQ(rdp->state(), RDPConnection::stateRunning);
    rdp->resume();
    EXPECT_EQ(rdp->state(), RDPConnection::stateRunning);

    rdp->pause();
    const int32_t requested = rdp->state();
    EXPECT_TRUE(requested == RDPConnection::statePauseRequested || requested == RDPConnection::statePaused)
        << requested;
    ASSERT_TRUE(waitUntil([&] { return rdp->state() == RDPConnection::statePaused; }, 5)) << rdp->state();
    const int64_t paints = rdp->paintCount();
    // A second pause leaves it paused.
    rdp->pause();
    EXPECT_EQ(rdp->state(), RDPConnection::statePaused);
    // The server sends its second bitmap meanwhile: nothing is painted while paused.
    auto bitmapsSent = [&] {
        const std::string text = logOf(server);
        size_t count = 0;
        for (size_t at = text.find("sent bitmap"); at != std::string::npos; at = text.find("sent bitmap", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(waitUntil([&] { return bitmapsSent() >= 2; }, 15)) << logOf(server);
    waitUntil([&] { return rdp->paintCount() > paints; }, 2);
    EXPECT_EQ(rdp->paintCount(), paints);
    EXPECT_EQ(rdp->state(), RDPConnection::statePaused);
    EXPECT_TRUE(session.observer->finishedList().empty());

    rdp->resume();
    EXPECT_EQ(rdp->state(), RDPConnection::stateRunning);
    EXPECT_TRUE(waitUntil([&] { return rdp->paintCount() > paints; }, 10)) << "the bitmap sent while paused";
    EXPECT_EQ(rdp->sendPointerEvent(0, 10, 10, false), KResultOK);
    EXPECT_TRUE(waitUntil([&] { return logOf(server).find("input mouse") != std::string::npos; }, 20)) << logOf(server);
    endSession(session);
    // A cancelled session neither pauses nor resumes.
    rdp->pause();
    EXPECT_EQ(rdp->state(), RDPConnection::stateCancelled);
    rdp->resume();
    EXPECT_EQ(rdp->state(), RDPConnection::stateCancelled);
}

TEST(RDPSessionScripted, AChangedCertificateIsAskedAboutAndARejectionEndsTheConnection) {
    RDPScriptedServer server;
    START_OR_SKIP(server, R"([{"step": "accept", "certificate": "first"}, {"step": "bitmap", "width": 16, "height": 16},
                              {"step": "wait", "seconds": 2}, {"step": "close"},
                              {"step": "accept", "certificate": "second"}, {"step": "wait", "seconds": 2},
                              {"step": "drop"}])");
    KSmartPtr<RFBServerSettings> saved;
    {
        Session first;
        startSession(first, entryFor(server.port()).get(), 0);
        ASSERT_TRUE(first.rdp);
        ASSERT_TRUE(waitUntil([&] { return first.rdp->paintCount() > 0; }, 30)) << logOf(server);
        ASSERT_EQ(first.observer->certificateChanged.size(), 1u);
        EXPECT_FALSE(first.observer->certificateChanged[0]);
        // The entry as its owner saves it, with the accepted certificate.
        saved = first.rdp->settings();
        endSession(first);
    }
    ASSERT_TRUE(saved && saved->dictionaryForKey(KSTR("rdp.certStore")));

    Session second;
    second.acceptCertificate = false;
    startSession(second, saved.get(), 0);
    ASSERT_TRUE(second.rdp);
    ASSERT_TRUE(waitUntil([&] { return second.rdp->isFinished(); }, 30)) << logOf(server);
    ASSERT_EQ(second.observer->certificateChanged.size(), 1u);
    EXPECT_TRUE(second.observer->certificateChanged[0]);
    const std::string change = textOf(second.rdp->certificateChange().get());
    EXPECT_NE(change.find("127.0.0.1:" + std::to_string(server.port())), std::string::npos) << change;
    EXPECT_EQ(second.rdp->paintCount(), 0);
    EXPECT_EQ(second.observer->finishedList().size(), 1u);
    EXPECT_EQ(server.lines("active").size(), 1u) << logOf(server);
    endSession(second);
}
