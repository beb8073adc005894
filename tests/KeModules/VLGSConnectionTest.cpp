// The cloud request message and the cloud connection against the tests' own cloud service on
// 127.0.0.1: request building, reply decoding and the result paths, registration and login
// states, token refresh and bearer tokens, reconnects on the tests' clock, permissions, ping,
// logout and the connectivity check.
#include "cloud/VLGSConnection.h"
#include "../support/HostileBounds.h"
#include "CloudTestLoop.h"
#include "FakeCloudService.h"
#include "KHTTPCookieManager.h"
#include "KNetworkReachability.h"
#include "OpenSSLPeer.h"
#include "cloud/VLGSConnectionManager.h"
#include "cloud/VLGSConnectivityCheck.h"
#include "cloud/VLGSMessage.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using fakecloud::plistReply;
using fakecloud::registerReplyDictionary;

namespace {

std::string utf8(KString* text) { return text ? text->UTF8String() : "<null>"; }

KSmartPtr<KURL> url(const std::string& text) {
    return KURL::URLWithString(KString::stringWithStdString(text, KStringEncodingUTF8));
}

// Every log line of a test, from any thread.
struct LogCapture {
    LogCapture() { m_previous = setLogSink(&LogCapture::sink); }
    ~LogCapture() { setLogSink(m_previous); }
    static std::string text() {
        std::lock_guard<std::mutex> lock(mutex());
        return buffer();
    }
    static void clear() {
        std::lock_guard<std::mutex> lock(mutex());
        buffer().clear();
    }

private:
    static void sink(int32_t, const char* module, const void*, const char* message) {
        std::lock_guard<std::mutex> lock(mutex());
        buffer() += std::string(module ? module : "") + ": " + (message ? message : "") + "\n";
    }
    static std::mutex& mutex() {
        static std::mutex shared;
        return shared;
    }
    static std::string& buffer() {
        static std::string shared;
        return shared;
    }
    KLogSink m_previous;
};

K_CLASS_STATICS(StateRecorder);
class StateRecorder : public KInherits<KObject, StateRecorder_statics::typeNameVal> {
public:
    void changed(VLGSConnection* connection) { states.emplace_back(connection->connState(), connection->loginState()); }
    void refreshed() { ++refreshes; }
    void replied(VLGSMessage*, KDictionary* reply) {
        ++replies;
        lastReply = reply;
    }
    void failed(VLGSMessage*, KResult code) { failures.push_back(code); }
    void timedOut(VLGSMessage*) { ++timeouts; }
    void checked(int32_t state) { checks.push_back(state); }

    std::vector<std::pair<int32_t, int32_t>> states;
    int refreshes = 0;
    int replies = 0;
    int timeouts = 0;
    KSmartPtr<KDictionary> lastReply;
    std::vector<KResult> failures;
    std::vector<int32_t> checks;
};

class CloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        KHTTPCookieManager::sharedManager()->removeAllCookies();
        LogCapture::clear();
        ASSERT_GT(service.port(), 0);
        connection->addStateObserver(kSelector(recorder.get(), &StateRecorder::changed));
        connection->addTokenRefreshObserver(kSelector(recorder.get(), &StateRecorder::refreshed));
    }
    void TearDown() override {
        connection->disconnect();
        connection->removeStateObserversWithTarget(recorder);
        KHTTPCookieManager::sharedManager()->removeAllCookies();
    }
    KResult setUpConnection(const std::string& base, const char* softwareUID = "sw-1") {
        return connection->setupWithURL(url(base), KSTR("com.test.app"), KSTR("Velmora"), KSTR("1.2"), 0, nullptr,
                                        KSTR("dev-1"), KString::stringWithUTF8String(softwareUID));
    }
    bool waitForState(int32_t connState, double seconds = 10) {
        return main.pumpUntil([&] { return connection->connState() == connState; }, seconds);
    }
    bool connect() {
        if (setUpConnection(service.baseURL()) != 0)
            return false;
        connection->connectIfNeeded();
        return waitForState(VLGSConnectionStateConnected);
    }

    LogCapture log;
    cloudtest::MainThread main;
    fakecloud::Service service;
    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
    KSmartPtr<StateRecorder> recorder = kNew<StateRecorder>();
};

KSmartPtr<KMutableDictionary> dictionary(std::initializer_list<std::pair<const char*, KSmartPtr<KObject>>> entries) {
    KSmartPtr<KMutableDictionary> result = KMutableDictionary::dictionary();
    for (const auto& entry : entries)
        result->setObjectForKey(entry.second, KSTR(entry.first));
    return result;
}

KSmartPtr<KObject> number(int value) { return KNumber::numberWithInt(value); }
KSmartPtr<KObject> text(const char* value) { return KString::stringWithUTF8String(value); }

// ---- The message.

TEST(VLGSMessageTest, RequestPathIsTheBasePathFollowedDirectlyByTheMethod) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"https://cloud.test/api/", "/api/ping"},
        {"https://cloud.test/api", "/apiping"},
        {"https://cloud.test", "/ping"},
        {"https://cloud.test:8443/", "/ping"},
    };
    for (const auto& c : cases) {
        KSmartPtr<KURL> request = VLGSMessage::requestURL(url(c.first), KSTR("ping"));
        ASSERT_TRUE(request) << c.first;
        EXPECT_EQ(utf8(request->path()), c.second) << c.first;
        EXPECT_EQ(utf8(request->host()), "cloud.test");
    }
    EXPECT_EQ(VLGSMessage::requestURL(url("https://cloud.test:8443/x/"), KSTR("ping"))->port()->intValue(), 8443);
}

TEST(VLGSMessageTest, DecodesTheReplyByItsExactMimeType) {
    const std::string plist = fakecloud::plist(dictionary({{"status", number(0)}}));
    const std::string json = "{\"status\": 0}";
    struct Case {
        const char* contentType;
        std::string body;
        bool dictionary;
    };
    const std::vector<Case> cases = {
        {"application/json; charset=utf-8", json, true},
        {"Application/JSON", json, false},
        {"application/x-plist", plist, true},
        {"application/plist", plist, true},
        {nullptr, plist, true},
        {"text/plain", plist, true},
        {"text/html", "<html>502</html>", false},
        {"application/json", "{broken", false},
        {"application/x-plist", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType ? c.contentType : "(none)");
        KSmartPtr<KMutableData> body = KMutableData::mutableDataWithBytes(c.body.data(), c.body.size());
        KSmartPtr<KObject> reply =
            VLGSMessage::decodeReply(c.contentType ? KString::stringWithUTF8String(c.contentType) : nullptr, body);
        EXPECT_EQ(kQueryClass<KDictionary>(reply.get()) != nullptr, c.dictionary);
    }
}

TEST_F(CloudTest, AMessagePostsItsParametersWithItsHeadersAndKeepsSecretsOutOfTheLog) {
    ASSERT_EQ(setUpConnection(service.baseURL()), 0);
    service.setReply("/api/machinelist", plistReply(dictionary({{"status", number(0)}})));
    KSmartPtr<VLGSMessage> message = connection->createMessage(
        KSTR("machinelist"),
        dictionary({{"session_id", text("sess-secret-1")}, {"ticket", text("tick-secret")}, {"group", text("all")}}),
        false);
    message->replyObservers.push_back(kSelector(recorder.get(), &StateRecorder::replied));
    message->send();
    ASSERT_TRUE(main.pumpUntil([&] { return recorder->replies == 1; }));
    message->send();
    ASSERT_TRUE(main.pumpUntil([&] { return recorder->replies == 2; }));
    EXPECT_TRUE(message->sent());
    const std::vector<fakecloud::Request> requests = service.requestsTo("/api/machinelist");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].field("Content-Type"), "application/x-plist");
    EXPECT_EQ(requests[0].field("User-Agent"), "Velmora 1.2");
    EXPECT_EQ(requests[0].field("Authorization"), "");
    KSmartPtr<KDictionary> params = requests[0].params();
    ASSERT_TRUE(params);
    EXPECT_EQ(utf8(params->stringForKey(KSTR("session_id"))), "sess-secret-1");
    const std::string token = requests[0].field("X-Corr-Token");
    EXPECT_EQ(token.size(), 8u);
    EXPECT_EQ(token.find_first_not_of("0123456789ABCDEF"), std::string::npos) << token;
    EXPECT_NE(token, requests[1].field("X-Corr-Token"));

    const std::string logged = LogCapture::text();
    EXPECT_NE(logged.find("<redacted>"), std::string::npos);
    EXPECT_EQ(logged.find("sess-secret-1"), std::string::npos);
    EXPECT_EQ(logged.find("tick-secret"), std::string::npos);
}

TEST_F(CloudTest, EachReplyTakesItsPathWhenTheMessageHasFailureObservers) {
    ASSERT_TRUE(connect());
    struct Case {
        const char* name;
        fakecloud::Reply reply;
        int replies;
        std::vector<KResult> failures;
    };
    fakecloud::Reply html;
    html.fields = {{"Content-Type", "text/html"}};
    html.body = "<html>bad gateway</html>";
    fakecloud::Reply empty200;
    const std::vector<Case> cases = {
        {"status 0", plistReply(dictionary({{"status", number(0)}})), 1, {}},
        {"no status", plistReply(dictionary({{"x", number(1)}})), 0, {KResultCloudServerError}},
        {"401 with status 0", plistReply(dictionary({{"status", number(0)}}), 401), 1, {}},
        {"json status 7", fakecloud::jsonReply("{\"status\": 7}"), 0, {7}},
        {"html", html, 0, {KResultCloudServerError}},
        {"empty 200", empty200, 0, {KResultCloudServerError}},
        {"not a dictionary", fakecloud::jsonReply("[0]"), 0, {KResultCloudServerError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.setReply("/api/call", c.reply);
        KSmartPtr<StateRecorder> seen = kNew<StateRecorder>();
        KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
        message->replyObservers.push_back(kSelector(seen.get(), &StateRecorder::replied));
        message->failureObservers.push_back(kSelector(seen.get(), &StateRecorder::failed));
        message->send();
        ASSERT_TRUE(main.pumpUntil([&] { return seen->replies + seen->failures.size() > 0; }));
        EXPECT_EQ(seen->replies, c.replies);
        EXPECT_EQ(seen->failures, c.failures);
        // Failure observers keep the connection as it is.
        EXPECT_EQ(connection->connState(), VLGSConnectionStateConnected);
    }
    EXPECT_TRUE(service.requestsTo("/api/call")[0].body.empty());
    EXPECT_EQ(service.requestsTo("/api/call")[0].field("Content-Type"), "");
}

// Replies a hostile service could send: each ends its message with a reply or a failure, within
// the three bounds of a hostile case. A large body is rightly held several times over while it
// travels, and the service here runs in this process: the service's copies of it, the client's
// bytes, its text in UTF-16 and its objects. The stated bound is twelve times the largest body.
TEST_F(CloudTest, HostileRepliesEndTheirMessageWithinTheirBounds) {
    ASSERT_TRUE(connect());
    struct Case {
        const char* name;
        fakecloud::Reply reply;
        bool replied;
    };
    fakecloud::Reply shortBody = fakecloud::jsonReply("{\"status\": 0}");
    shortBody.fields.emplace_back("Content-Length", "1000000");
    fakecloud::Reply garbage;
    garbage.fields = {{"Content-Type", "application/x-plist"}};
    garbage.body = "bplist00" + std::string(4096, '\xff');
    const size_t large = 4u << 20;
    const std::vector<Case> cases = {
        {"a body shorter than its length", shortBody, false},
        {"a property list of garbage", garbage, false},
        {"JSON nested a hundred thousand deep", fakecloud::jsonReply(std::string(100000, '[')), false},
        {"an object of a hundred thousand keys", fakecloud::jsonReply([] {
             std::string json = "{\"status\": 0";
             for (int i = 0; i < 100000; ++i)
                 json += ",\"k" + std::to_string(i) + "\": " + std::to_string(i);
             return json + "}";
         }()),
         true},
        {"a text of 4 MiB", fakecloud::jsonReply("{\"status\": 0, \"x\": \"" + std::string(large, 'a') + "\"}"), true},
    };
    // The first message's threads (the loader's, the pool's) are there before the cases.
    service.setReply("/api/call", plistReply(dictionary({{"status", number(0)}})));
    {
        KSmartPtr<StateRecorder> seen = kNew<StateRecorder>();
        KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
        message->replyObservers.push_back(kSelector(seen.get(), &StateRecorder::replied));
        message->send();
        ASSERT_TRUE(main.pumpUntil([&] { return seen->replies > 0; }));
    }
    const hostilebounds::Bounds bounds = {hostilebounds::memoryBoundMiB(0, 12 * double(large) / (1 << 20)), 30};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.setReply("/api/call", c.reply);
        hostilebounds::HostileMeasure measure;
        {
            KSmartPtr<StateRecorder> seen = kNew<StateRecorder>();
            KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
            message->replyObservers.push_back(kSelector(seen.get(), &StateRecorder::replied));
            message->failureObservers.push_back(kSelector(seen.get(), &StateRecorder::failed));
            message->send();
            EXPECT_TRUE(main.pumpUntil([&] { return seen->replies + seen->failures.size() > 0; }, bounds.seconds));
            measure.ended();
            EXPECT_EQ(seen->replies, c.replied ? 1 : 0);
            EXPECT_EQ(seen->failures.size(), c.replied ? 0u : 1u);
            EXPECT_EQ(connection->connState(), VLGSConnectionStateConnected);
        }
        hostilebounds::expectWithinBounds(measure, bounds);
    }
}

TEST_F(CloudTest, ReplyBodiesReachTheLogOnlyAsTheirLength) {
    ASSERT_TRUE(connect());
    fakecloud::Reply html;
    html.fields = {{"Content-Type", "text/html"}};
    html.body = "<html>token=html-secret-7</html>";
    const fakecloud::Reply cases[] = {
        plistReply(dictionary({{"status", number(9)}, {"access_token", text("plist-secret-7")}})),
        plistReply(dictionary({{"access_token", text("nostatus-secret-7")}})),
        fakecloud::jsonReply("[\"json-secret-7\"]"),
        fakecloud::jsonReply("{broken json-secret-8"),
        html,
    };
    for (const fakecloud::Reply& reply : cases) {
        LogCapture::clear();
        service.setReply("/api/call", reply);
        KSmartPtr<StateRecorder> seen = kNew<StateRecorder>();
        KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
        message->failureObservers.push_back(kSelector(seen.get(), &StateRecorder::failed));
        message->send();
        ASSERT_TRUE(main.pumpUntil([&] { return !seen->failures.empty(); })) << reply.body;
        const std::string logged = LogCapture::text();
        EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
        EXPECT_NE(logged.find("reply body of "), std::string::npos) << logged;
    }
}

// What the log says of a reply the message cannot use: an empty body is as much a missing reply
// object as one that does not decode, and neither is a dictionary. Each of those lines and the
// bad-message report show the response head, cookies hidden.
TEST_F(CloudTest, AnUnusableReplyIsLoggedForWhatItLacks) {
    ASSERT_TRUE(connect());
    struct Case {
        const char* name;
        fakecloud::Reply reply;
        std::vector<const char*> logged;
        std::vector<const char*> notLogged;
    };
    const auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    fakecloud::Reply html;
    html.fields = {{"Content-Type", "text/html"}};
    html.body = "<html>bad gateway</html>";
    const std::vector<Case> cases = {
        {"empty 200", fakecloud::Reply(), {"no data!", "no obj!", "no dict!"}, {}},
        {"html", html, {"text/html mime type", "no obj!", "no dict!"}, {"no data!"}},
        {"not a dictionary", fakecloud::jsonReply("[0]"), {"no dict!"}, {"no data!", "no obj!"}},
        {"no status", plistReply(dictionary({{"x", number(1)}})), {}, {"no data!", "no obj!", "no dict!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture::clear();
        service.setReply("/api/call", c.reply);
        KSmartPtr<StateRecorder> seen = kNew<StateRecorder>();
        KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
        message->failureObservers.push_back(kSelector(seen.get(), &StateRecorder::failed));
        message->send();
        ASSERT_TRUE(main.pumpUntil([&] { return !seen->failures.empty(); }));
        EXPECT_EQ(seen->failures, std::vector<KResult>{KResultCloudServerError});
        const std::string logged = LogCapture::text();
        for (const char* line : c.logged)
            EXPECT_NE(logged.find(std::string("VLGSMessage: ") + line), std::string::npos) << line << "\n" << logged;
        for (const char* line : c.notLogged)
            EXPECT_EQ(logged.find(std::string("VLGSMessage: ") + line), std::string::npos) << line << "\n" << logged;
        EXPECT_NE(logged.find("VLGSMessage: response: <KHTTPResponse 200"), std::string::npos) << logged;
        EXPECT_EQ(count(logged, "VLGSMessage: <KHTTPResponse 200"), c.logged.size() - (c.name == std::string("html")))
            << logged;
    }
}

TEST_F(CloudTest, AnUnusableReplyWithoutFailureObserversMakesAServerErrorReconnect) {
    ASSERT_TRUE(connect());
    connection->setRandomNumberSource([] { return 125L; });
    service.setReply("/api/call", plistReply(dictionary({{"x", number(1)}})));
    KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
    message->send();
    ASSERT_TRUE(waitForState(VLGSConnectionStateServerError));
    EXPECT_EQ(connection->loginState(), VLGSLoginStateNoLogin);
    ASSERT_FALSE(main.delays().empty());
    // 30 + 125 mod 60 = 35 seconds, then doubled for the next one.
    EXPECT_DOUBLE_EQ(main.delays().back(), 35.0);
    EXPECT_DOUBLE_EQ(connection->reconnectDelay(), 70.0);
    EXPECT_FALSE(connection->hubInfo());
    main.advance(35);
    ASSERT_TRUE(waitForState(VLGSConnectionStateConnected));
    EXPECT_DOUBLE_EQ(connection->reconnectDelay(), 5.0);
}

TEST_F(CloudTest, AReconnectPlannedBeforeADisconnectDoesNotStartTheConnectionAgain) {
    ASSERT_TRUE(connect());
    connection->setRandomNumberSource([] { return 0L; });
    service.setReply("/api/call", plistReply(dictionary({{"x", number(1)}})));
    KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
    message->send();
    ASSERT_TRUE(waitForState(VLGSConnectionStateServerError));
    ASSERT_FALSE(main.delays().empty());
    connection->disconnect();
    const size_t registers = service.requestsTo("/api/register").size();
    // The planned call runs here, at once: a start would leave the state Connecting.
    main.advance(main.delays().back());
    EXPECT_EQ(main.pendingCount(), 0u);
    EXPECT_EQ(connection->connState(), VLGSConnectionStateNoConnection);
    EXPECT_EQ(service.requestsTo("/api/register").size(), registers);
    // A start of the owner's connects as before.
    connection->connectIfNeeded();
    EXPECT_TRUE(waitForState(VLGSConnectionStateConnected));
}

TEST_F(CloudTest, AnUnauthorizedMessageWaitsAndIsSentAgainOnceConnected) {
    ASSERT_TRUE(connect());
    fakecloud::Reply unauthorized;
    unauthorized.status = 401;
    service.setReply("/api/call", plistReply(dictionary({{"status", number(0)}})));
    service.queueReply("/api/call", unauthorized);
    KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
    message->replyObservers.push_back(kSelector(recorder.get(), &StateRecorder::replied));
    message->send();
    ASSERT_TRUE(waitForState(VLGSConnectionStateNoConnection));
    EXPECT_TRUE(message->isWaitingForReconnect());
    EXPECT_EQ(message->result(), KResultHTTPUnauthorized);
    EXPECT_EQ(recorder->replies, 0);
    // The restart waits out the reconnect delay, not doubled.
    ASSERT_FALSE(main.delays().empty());
    EXPECT_DOUBLE_EQ(main.delays().back(), 5.0);
    EXPECT_DOUBLE_EQ(connection->reconnectDelay(), 5.0);
    main.advance(5);
    ASSERT_TRUE(main.pumpUntil([&] { return recorder->replies == 1; }));
    EXPECT_FALSE(message->isWaitingForReconnect());
    EXPECT_EQ(service.requestsTo("/api/call").size(), 2u);
}

TEST_F(CloudTest, ALongPollTimeOutIsExpectedAndAnOrdinaryOneDropsTheConnection) {
    ASSERT_TRUE(connect());
    fakecloud::Reply slow = plistReply(dictionary({{"status", number(0)}}));
    slow.delayMs = 800;
    service.setReply("/api/machinelistupdate", slow);
    KSmartPtr<VLGSMessage> poll = connection->createMessage(KSTR("machinelistupdate"), nullptr, true);
    poll->setTimeout(0.2);
    poll->timeoutObservers.push_back(kSelector(recorder.get(), &StateRecorder::timedOut));
    poll->send();
    ASSERT_TRUE(main.pumpUntil([&] { return recorder->timeouts == 1; }));
    EXPECT_EQ(connection->connState(), VLGSConnectionStateConnected);
    EXPECT_TRUE(main.delays().empty());

    KSmartPtr<VLGSMessage> ordinary = connection->createMessage(KSTR("machinelistupdate"), nullptr, false);
    ordinary->setTimeout(0.2);
    ordinary->send();
    ASSERT_TRUE(waitForState(VLGSConnectionStateNoConnection));
    ASSERT_EQ(main.delays().size(), 1u);
    EXPECT_DOUBLE_EQ(main.delays()[0], 5.0);
    // A plain disconnect keeps the delay.
    EXPECT_DOUBLE_EQ(connection->reconnectDelay(), 5.0);
}

TEST_F(CloudTest, SessionExpiredRestartsAtOnceAndTheMessageGoesAgain) {
    ASSERT_TRUE(connect());
    service.setReply("/api/call", plistReply(dictionary({{"status", number(0)}})));
    service.queueReply("/api/call", plistReply(dictionary({{"status", number(KResultGSSessionExpired)}})));
    KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
    message->replyObservers.push_back(kSelector(recorder.get(), &StateRecorder::replied));
    message->send();
    ASSERT_TRUE(main.pumpUntil([&] { return recorder->replies == 1; }));
    EXPECT_EQ(service.requestsTo("/api/register").size(), 2u);
    EXPECT_TRUE(main.delays().empty());
}

TEST_F(CloudTest, UpgradeRequiredIsFinalUntilDisconnectedAndFailsWaitingMessages) {
    ASSERT_TRUE(connect());
    fakecloud::Reply unauthorized;
    unauthorized.status = 401;
    service.setReply("/api/call", unauthorized);
    KSmartPtr<VLGSMessage> waiting = connection->createMessage(KSTR("call"), nullptr, false);
    waiting->failureObservers.push_back(kSelector(recorder.get(), &StateRecorder::failed));
    waiting->send();
    ASSERT_TRUE(main.pumpUntil([&] { return waiting->isWaitingForReconnect(); }));

    service.setReply("/api/register", plistReply(dictionary({{"status", number(KResultGSUpgradeRequired)}})));
    main.advance(5);
    ASSERT_TRUE(waitForState(VLGSConnectionStateUpgradeRequired));
    EXPECT_EQ(recorder->failures, std::vector<KResult>{KResultGSUpgradeRequired});
    EXPECT_EQ(connection->connectIfNeeded(), VLGSConnectionStateUpgradeRequired);
    connection->disconnect();
    EXPECT_EQ(connection->connState(), VLGSConnectionStateNoConnection);
}

// ---- The connection.

TEST_F(CloudTest, SetupRefusesWhatIsNotHTTPAndEmptyDeviceIdentifiers) {
    const std::vector<std::pair<const char*, const char*>> refused = {
        {"HTTPS://cloud.test/", "sw"}, {"ftp://cloud.test/", "sw"}, {"https://cloud.test/", ""}};
    for (const auto& c : refused) {
        LogCapture::clear();
        EXPECT_EQ(setUpConnection(c.first, c.second), KResultFail) << c.first;
        const std::string logged = LogCapture::text();
        EXPECT_TRUE(logged.find("bad GS url.") != std::string::npos ||
                    logged.find("bad devuid [dev-1] or devuidsw [].") != std::string::npos)
            << logged;
    }
    EXPECT_FALSE(connection->url());
    // Without a setup a start sends nothing.
    connection->connectIfNeeded();
    main.pump(0.1);
    EXPECT_EQ(service.requestCount(), 0u);
    EXPECT_EQ(setUpConnection("http://cloud.test/api/"), 0);
    EXPECT_EQ(utf8(connection->url()->absoluteString()), "http://cloud.test/api/");
}

TEST_F(CloudTest, RegisterSendsTheDeviceAndReadsTheSessionComputerAndUser) {
    KSmartPtr<KMutableDictionary> reply = registerReplyDictionary(1);
    reply->setObjectForKey(dictionary({{"email", text("ann@example.test")}, {"name", text("Ann")}}), KSTR("user_info"));
    reply->setObjectForKey(dictionary({{"auth", text("https://cloud.test/signin")}}), KSTR("token_info"));
    reply->setObjectForKey(dictionary({{"is_active", KNumber::trueNumber()}}), KSTR("hub_info"));
    reply->setObjectForKey(KNumber::numberWithLongLong(90), KSTR("conninfo_timeout"));
    reply->setObjectForKey(KNumber::trueNumber(), KSTR("multiview"));
    fakecloud::Reply answer = plistReply(reply);
    answer.fields.emplace_back("Set-Cookie", "sessionid=cookie-session-0123456789abcdef; Path=/");
    service.setReply("/api/register", answer);
    ASSERT_EQ(setUpConnection(service.baseURL(), "dev-1"), 0);
    EXPECT_EQ(connection->connectIfNeeded(), VLGSConnectionStateConnecting);
    EXPECT_EQ(connection->loginState(), VLGSLoginStateNoLogin);
    ASSERT_TRUE(waitForState(VLGSConnectionStateConnected));
    EXPECT_EQ(connection->loginState(), VLGSLoginStateLoggedIn);

    const std::vector<fakecloud::Request> requests = service.requestsTo("/api/register");
    ASSERT_EQ(requests.size(), 1u);
    KSmartPtr<KDictionary> params = requests[0].params();
    ASSERT_TRUE(params);
    EXPECT_TRUE(params->stringForKey(KSTR("machinename")));
    EXPECT_EQ(utf8(params->stringForKey(KSTR("deviceuid"))), "dev-1");
    // The software identifier equals the device's: not sent on its own, but in the device info.
    EXPECT_FALSE(params->objectForKey(KSTR("deviceuidsw")));
    KSmartPtr<KDictionary> info = params->dictionaryForKey(KSTR("deviceinfodict"));
    ASSERT_TRUE(info);
    EXPECT_EQ(utf8(info->stringForKey(KSTR("deviceuidsw"))), "dev-1");
    EXPECT_EQ(utf8(params->stringForKey(KSTR("product_id"))), "com.test.app");
    EXPECT_EQ(utf8(params->stringForKey(KSTR("product_version"))), "1.2");
    EXPECT_FALSE(params->objectForKey(KSTR("login")));
    EXPECT_FALSE(params->objectForKey(KSTR("access_token")));

    // The cookie's session wins over the one in the reply.
    EXPECT_EQ(utf8(connection->sessionId()), "cookie-session-0123456789abcdef");
    EXPECT_EQ(utf8(connection->computerId()), "machine-42");
    EXPECT_EQ(utf8(connection->machineName()), "Test Box");
    EXPECT_EQ(utf8(connection->userAgent()), "Velmora 1.2 machine-42");
    EXPECT_EQ(utf8(connection->userEmail()), "ann@example.test");
    EXPECT_EQ(utf8(connection->userName()), "Ann");
    EXPECT_EQ(utf8(connection->authURL()), "https://cloud.test/signin");
    EXPECT_TRUE(connection->hubInfo());
    EXPECT_TRUE(connection->hasConnInfoTimeout());
    EXPECT_DOUBLE_EQ(connection->connInfoTimeout(), 90.0);
    EXPECT_TRUE(connection->multiview());
    EXPECT_EQ(recorder->states, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 3}}));
    // Not even a part of the session goes to the log.
    EXPECT_EQ(LogCapture::text().find("cookie-sess"), std::string::npos);
}

// A restart without a reconnect in between (new tokens) must not keep what the earlier reply
// said and the new one leaves out.
TEST_F(CloudTest, ARegisterReplyForgetsWhatTheEarlierOneSaidAndThisOneLeavesOut) {
    KSmartPtr<KMutableDictionary> full = registerReplyDictionary(1);
    full->setObjectForKey(KNumber::numberWithLongLong(90), KSTR("conninfo_timeout"));
    full->setObjectForKey(dictionary({{"is_active", KNumber::trueNumber()}}), KSTR("hub_info"));
    full->setObjectForKey(dictionary({{"email", text("ann@example.test")}}), KSTR("user_info"));
    service.setReply("/api/register", plistReply(full));
    ASSERT_TRUE(connect());
    ASSERT_TRUE(connection->hasConnInfoTimeout());
    ASSERT_TRUE(connection->hubInfo());

    KSmartPtr<KMutableDictionary> bare = registerReplyDictionary(1);
    // Values of the wrong class count as absent.
    bare->setObjectForKey(text("90"), KSTR("conninfo_timeout"));
    bare->setObjectForKey(text("hub"), KSTR("hub_info"));
    service.setReply("/api/register", plistReply(bare));
    const size_t registers = service.requestsTo("/api/register").size();
    connection->setTokens(KSTR("tok"), nullptr);
    ASSERT_TRUE(main.pumpUntil([&] {
        return service.requestsTo("/api/register").size() == registers + 1 &&
               connection->connState() == VLGSConnectionStateConnected;
    }));
    EXPECT_FALSE(connection->hasConnInfoTimeout());
    EXPECT_DOUBLE_EQ(connection->connInfoTimeout(), -1.0);
    EXPECT_FALSE(connection->hubInfo());
    EXPECT_FALSE(connection->userInfo());
}

TEST_F(CloudTest, TheLoginStatusOfTheRegisterReplyDecidesTheLoginState) {
    struct Case {
        int loginStatus;  // 2: absent
        int32_t loginState;
    };
    const std::vector<Case> cases = {{2, VLGSLoginStateLoggedIn},
                                     {1, VLGSLoginStateLoggedIn},
                                     {-1, VLGSLoginStateNoLogin},
                                     {-2, VLGSLoginStateHalfLogin},
                                     {7, VLGSLoginStateNoLogin}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loginStatus);
        service.setReply("/api/register", plistReply(registerReplyDictionary(c.loginStatus)));
        connection->disconnect();
        ASSERT_EQ(setUpConnection(service.baseURL()), 0);
        connection->setCredentials(KSTR("ann"), KSTR("0cc175b9c0f1b6a831c399e269772661"));
        connection->connectIfNeeded();
        EXPECT_EQ(connection->loginState(), VLGSLoginStateLoggingIn);
        ASSERT_TRUE(waitForState(VLGSConnectionStateConnected));
        EXPECT_EQ(connection->loginState(), c.loginState);
        KSmartPtr<KDictionary> params = service.requestsTo("/api/register").back().params();
        EXPECT_EQ(utf8(params->stringForKey(KSTR("login"))), "ann");
        EXPECT_EQ(utf8(params->stringForKey(KSTR("password"))), "0cc175b9c0f1b6a831c399e269772661");
    }
    // A missing session is a server error.
    service.setReply("/api/register", plistReply(registerReplyDictionary(1, nullptr)));
    connection->disconnect();
    connection->connectIfNeeded();
    ASSERT_TRUE(waitForState(VLGSConnectionStateServerError));
    EXPECT_EQ(LogCapture::text().find("0cc175b9c0f1b6a831c399e269772661"), std::string::npos);
}

TEST_F(CloudTest, PermissionsAreAllowedUntilAListSaysOtherwise) {
    EXPECT_TRUE(connection->canChat());
    EXPECT_TRUE(connection->canEditGroups());
    KSmartPtr<KMutableDictionary> reply = registerReplyDictionary(1);
    KSmartPtr<KMutableArray> permissions = KMutableArray::array();
    permissions->addObject(KSTR("reports"));
    permissions->addObject(KSTR("edit_machines"));
    reply->setObjectForKey(permissions, KSTR("user_permissions"));
    service.setReply("/api/register", plistReply(reply));
    ASSERT_TRUE(connect());
    EXPECT_TRUE(connection->canViewReports());
    EXPECT_TRUE(connection->canEditMachines());
    EXPECT_FALSE(connection->canChat());
    EXPECT_FALSE(connection->canEditGroups());
    EXPECT_FALSE(connection->canRemoteControl());
    EXPECT_FALSE(connection->canUseSystemActions());
}

opensslpeer::PKI& pki() {
    static opensslpeer::PKI shared;
    return shared;
}

TEST_F(CloudTest, TLSFailuresReconnectAfterGrowingDelaysAndAReplyResetsThem) {
    ASSERT_TRUE(pki().ready);
    fakecloud::Service untrusted(pki().path("server.pem"), pki().path("server.key"));
    ASSERT_EQ(setUpConnection(untrusted.baseURL()), 0);
    connection->connectIfNeeded();
    for (double expected : {5.0, 10.0, 20.0}) {
        ASSERT_TRUE(waitForState(VLGSConnectionStateSSLError));
        ASSERT_FALSE(main.delays().empty());
        EXPECT_DOUBLE_EQ(main.delays().back(), expected);
        EXPECT_TRUE(connection->isWaitingForReconnect());
        main.advance(expected);
        EXPECT_EQ(connection->connState(), VLGSConnectionStateConnecting);
    }
    ASSERT_TRUE(waitForState(VLGSConnectionStateSSLError));
    EXPECT_DOUBLE_EQ(connection->reconnectDelay(), 80.0);
    // The service is reachable again (here: the plain one); the reply sets the delay back.
    ASSERT_EQ(setUpConnection(service.baseURL()), 0);
    main.advance(40);
    ASSERT_TRUE(waitForState(VLGSConnectionStateConnected));
    EXPECT_DOUBLE_EQ(connection->reconnectDelay(), 5.0);
}

TEST_F(CloudTest, AnExpiredAccessTokenIsRefreshedOnceAndTheNewOneLogsIn) {
    KSmartPtr<KMutableDictionary> expired = registerReplyDictionary(-1);
    expired->setObjectForKey(dictionary({{"token", text(service.baseURL("/token").c_str())}}), KSTR("token_info"));
    service.setReply("/api/register", plistReply(registerReplyDictionary(1)));
    service.queueReply("/api/register", plistReply(expired));
    service.setReply(
        "/token",
        fakecloud::jsonReply("{\"status\":0,\"access_token\":\"tokA2secret\",\"refresh_token\":\"tokR2secret\"}"));
    ASSERT_EQ(setUpConnection(service.baseURL()), 0);
    connection->setTokens(KSTR("tokA1secret"), KSTR("tokR1secret"));
    EXPECT_TRUE(service.requests().empty());
    connection->connectIfNeeded();
    ASSERT_TRUE(main.pumpUntil([&] { return recorder->refreshes == 1; }));
    ASSERT_TRUE(main.pumpUntil([&] { return connection->loginState() == VLGSLoginStateLoggedIn; }));
    EXPECT_EQ(utf8(connection->accessToken()), "tokA2secret");
    EXPECT_EQ(utf8(connection->refreshToken()), "tokR2secret");
    EXPECT_FALSE(connection->expiredAccessToken());

    const std::vector<fakecloud::Request> refresh = service.requestsTo("/token");
    ASSERT_EQ(refresh.size(), 1u);
    EXPECT_EQ(refresh[0].method, "GET");
    for (const char* part : {"client_id=com.test.app", "access_token=tokA1secret", "refresh_token=tokR1secret",
                             "grant_type=refresh_token"})
        EXPECT_NE(refresh[0].query.find(part), std::string::npos) << refresh[0].query;
    const std::vector<fakecloud::Request> registers = service.requestsTo("/api/register");
    ASSERT_EQ(registers.size(), 2u);
    EXPECT_EQ(utf8(registers[0].params()->stringForKey(KSTR("access_token"))), "tokA1secret");
    EXPECT_EQ(utf8(registers[1].params()->stringForKey(KSTR("access_token"))), "tokA2secret");
    // The state stayed Connecting/LoggingIn while the refresh ran.
    EXPECT_EQ(recorder->states, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 3}}));
    const std::string logged = LogCapture::text();
    for (const char* secret : {"tokA1secret", "tokR1secret", "tokA2secret", "tokR2secret"})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

TEST_F(CloudTest, ARefusedRefreshEndsInWrongLoginAndABrokenOneReconnects) {
    KSmartPtr<KMutableDictionary> expired = registerReplyDictionary(-1);
    expired->setObjectForKey(dictionary({{"token", text(service.baseURL("/token").c_str())}}), KSTR("token_info"));
    service.setReply("/api/register", plistReply(expired));
    service.setReply("/token", fakecloud::jsonReply("{\"status\":3}"));
    ASSERT_EQ(setUpConnection(service.baseURL()), 0);
    connection->setTokens(KSTR("a"), KSTR("r"));
    connection->connectIfNeeded();
    ASSERT_TRUE(main.pumpUntil([&] { return connection->loginState() == VLGSLoginStateWrongLogin; }));
    EXPECT_EQ(connection->connState(), VLGSConnectionStateConnected);

    service.setReply("/token", fakecloud::jsonReply("not json"));
    connection->setTokens(KSTR("a"), KSTR("r"));
    connection->connectIfNeeded();
    ASSERT_TRUE(waitForState(VLGSConnectionStateNoConnection));
    EXPECT_FALSE(main.delays().empty());
}

TEST_F(CloudTest, CredentialsAndTokensRestartOnlyAStartedConnection) {
    ASSERT_EQ(setUpConnection(service.baseURL()), 0);
    connection->setCredentials(KSTR("ann"), KSTR("md5-one"));
    connection->setTokens(nullptr, nullptr);
    main.pump(0.05);
    EXPECT_EQ(service.requestCount(), 0u);
    ASSERT_TRUE(connect());
    const size_t registers = service.requestsTo("/api/register").size();
    connection->setCredentials(KSTR("bob"), KSTR(""));
    EXPECT_EQ(utf8(connection->login()), "bob");
    EXPECT_EQ(utf8(connection->passwordMD5()), "md5-one");
    main.pump(0.1);
    EXPECT_EQ(service.requestsTo("/api/register").size(), registers);
    connection->setTokens(KSTR("tok"), nullptr);
    ASSERT_TRUE(main.pumpUntil([&] { return service.requestsTo("/api/register").size() == registers + 1; }));
}

TEST_F(CloudTest, ACloudAccessIdentityObtainsABearerTokenBeforeRegistering) {
    service.setReply("/x/api/2/idp/token/", fakecloud::jsonReply("{\"access_token\":\"sec+&tok\"}"));
    service.setReply("/x/bc/idp/token", fakecloud::jsonReply("{\"access_token\":\"bearer-1\"}"));
    ASSERT_EQ(setUpConnection(service.baseURL()), 0);
    connection->setCloudAccess(url(service.baseURL("/x")), KSTR("client"), KSTR("secret"));
    connection->connectIfNeeded();
    ASSERT_TRUE(waitForState(VLGSConnectionStateConnected));
    const std::vector<fakecloud::Request> first = service.requestsTo("/x/api/2/idp/token/");
    const std::vector<fakecloud::Request> second = service.requestsTo("/x/bc/idp/token");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].field("Authorization"), "Basic Y2xpZW50OnNlY3JldA==");
    EXPECT_EQ(first[0].field("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(first[0].body, "grant_type=client_credentials");
    EXPECT_EQ(second[0].field("Authorization"), "");
    EXPECT_EQ(second[0].body, "assertion=sec+&tok&grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Ajwt-bearer");
    EXPECT_EQ(service.requestsTo("/api/register")[0].field("Authorization"), "bearer bearer-1");
    EXPECT_EQ(LogCapture::text().find("bearer-1"), std::string::npos);

    // A failed exchange is reason 4: no connection, and the delay grows.
    connection->disconnect();
    service.setReply("/x/bc/idp/token", fakecloud::jsonReply("{}", 500));
    connection->connectIfNeeded();
    ASSERT_TRUE(waitForState(VLGSConnectionStateNoConnection));
    EXPECT_DOUBLE_EQ(connection->reconnectDelay(), 10.0);
}

TEST_F(CloudTest, LogoutSendsLogoutAndStartsAgainAnonymously) {
    ASSERT_EQ(setUpConnection(service.baseURL()), 0);
    connection->setCredentials(KSTR("ann"), KSTR("md5"));
    connection->connectIfNeeded();
    ASSERT_TRUE(main.pumpUntil([&] { return connection->loginState() == VLGSLoginStateLoggedIn; }));
    service.setReply("/api/register", plistReply(registerReplyDictionary(-1)));
    connection->logout();
    EXPECT_EQ(connection->loginState(), VLGSLoginStateLoggingOut);
    EXPECT_FALSE(connection->passwordMD5());
    ASSERT_TRUE(main.pumpUntil([&] { return service.requestsTo("/api/register").size() == 2; }));
    ASSERT_TRUE(waitForState(VLGSConnectionStateConnected));
    EXPECT_EQ(connection->loginState(), VLGSLoginStateNoLogin);
    EXPECT_EQ(service.requestsTo("/api/logout").size(), 1u);
    EXPECT_FALSE(service.requestsTo("/api/register")[1].params()->objectForKey(KSTR("login")));

    // Not connected, the login state waits at LoggingOut until the next start.
    connection->disconnect();
    connection->logout();
    EXPECT_EQ(connection->loginState(), VLGSLoginStateLoggingOut);
    main.pump(0.05);
    EXPECT_EQ(service.requestsTo("/api/logout").size(), 1u);
}

TEST_F(CloudTest, APingReplySchedulesTheNextAndAFailedOneIsAServerError) {
    ASSERT_TRUE(connect());
    service.setReply("/api/ping", plistReply(dictionary({{"status", number(0)}, {"session_id", text("S2")}})));
    connection->ping();
    ASSERT_TRUE(main.pumpUntil([&] { return utf8(connection->sessionId()) == "S2"; }));
    ASSERT_FALSE(main.delays().empty());
    EXPECT_DOUBLE_EQ(main.delays().back(), 60.0);
    service.setReply("/api/ping", plistReply(dictionary({{"status", number(9)}})));
    main.advance(60);
    ASSERT_TRUE(waitForState(VLGSConnectionStateServerError));
    EXPECT_EQ(service.requestsTo("/api/ping").size(), 2u);
    // No reconnect comes of it.
    EXPECT_EQ(main.delays().size(), 1u);
}

TEST_F(CloudTest, ReachabilityReportsFromAnotherThreadReconnectOnceOnTheMainThread) {
    ASSERT_TRUE(connect());
    KNetworkReachability* reachability = connection->reachability();
    ASSERT_TRUE(reachability);
    ASSERT_FALSE(reachability->observers.empty());
    connection->setRandomNumberSource([] { return 0L; });
    service.setReply("/api/call", plistReply(dictionary({{"x", number(1)}})));
    KSmartPtr<VLGSMessage> message = connection->createMessage(KSTR("call"), nullptr, false);
    message->send();
    ASSERT_TRUE(waitForState(VLGSConnectionStateServerError));
    ASSERT_TRUE(connection->isWaitingForReconnect());
    const size_t registers = service.requestsTo("/api/register").size();
    // The watcher reports twice, on a thread of its own.
    std::thread watcher([reachability] {
        for (int report = 0; report < 2; ++report)
            for (const KSmartPtr<KSelector>& observer : reachability->observers)
                observer->perform();
    });
    watcher.join();
    // Nothing of the connection ran on the watcher's thread.
    EXPECT_EQ(connection->connState(), VLGSConnectionStateServerError);
    EXPECT_TRUE(connection->isWaitingForReconnect());
    ASSERT_TRUE(waitForState(VLGSConnectionStateConnected));
    EXPECT_NE(log.text().find("Reachability changed (now reachable)."), std::string::npos);
    main.pump(0.2);
    EXPECT_EQ(service.requestsTo("/api/register").size(), registers + 1);
}

TEST_F(CloudTest, TheSharedConnectionIsOneObject) {
    KSmartPtr<VLGSConnection> shared = VLGSConnection::sharedConnection();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared.get(), VLGSConnection::sharedConnection().get());
    EXPECT_STREQ(VLGSConnection::connStateName(VLGSConnectionStateProxyError), "ProxyError");
    EXPECT_STREQ(VLGSConnection::loginStateName(VLGSLoginStateLoggingOut), "LoggingOut");
    EXPECT_STREQ(VLGSConnection::loginStateName(VLGSLoginStateHalfLogin), "");
}

TEST_F(CloudTest, TheConnectivityCheckReportsTheFirstOutcome) {
    ASSERT_TRUE(pki().ready);
    fakecloud::Service untrusted(pki().path("server.pem"), pki().path("server.key"));
    struct Case {
        std::string base;
        int32_t expected;
    };
    for (const Case& c : {Case{service.baseURL(), VLGSConnectionStateConnected},
                          Case{untrusted.baseURL(), VLGSConnectionStateSSLError}}) {
        SCOPED_TRACE(c.base);
        KSmartPtr<VLGSConnectivityCheck> check = kNew<VLGSConnectivityCheck>();
        KSmartPtr<StateRecorder> seen = kNew<StateRecorder>();
        check->resultObservers.push_back(kSelector(seen.get(), &StateRecorder::checked));
        check->configure(url(c.base), KSTR("com.test.app"), KSTR("Velmora"), KSTR("1.2"), 0, nullptr, KSTR("d"),
                         KSTR("s"));
        check->start();
        ASSERT_TRUE(main.pumpUntil([&] { return !seen->checks.empty(); }));
        main.pump(0.05);
        EXPECT_EQ(seen->checks, std::vector<int32_t>{c.expected});
        EXPECT_EQ(check->connection()->connState(), VLGSConnectionStateNoConnection);
    }
}

TEST(VLGSConnectionManagerTest, SharesOneConnectionPerTokenAndDropsUnheldOnesAfterFiveMinutes) {
    cloudtest::MainThread main;
    int64_t now = 1000000000;
    KSmartPtr<VLGSConnectionManager> manager = kNew<VLGSConnectionManager>();
    manager->setClock([&now] { return now; });
    bool created = false;
    KSmartPtr<VLGSConnection> first = manager->connectionForToken(KSTR("token-a"), &created);
    EXPECT_TRUE(created);
    KSmartPtr<VLGSConnection> again = manager->connectionForToken(KSTR("token-a"), &created);
    EXPECT_FALSE(created);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(manager->useCountForToken(KSTR("token-a")), 1);
    manager->connectionForToken(KSTR("token-b"), &created);
    EXPECT_TRUE(created);
    EXPECT_NE(first.get(), manager->connectionForToken(KSTR("token-c"), &created).get());

    // Held entries stay whatever their age; unheld ones go once older than 300 seconds.
    now += 300000000;
    manager->sweep();
    EXPECT_EQ(manager->entryCount(), 3u);
    now += 1;
    manager->sweep();
    EXPECT_EQ(manager->entryCount(), 1u);
    manager->releaseConnectionForToken(KSTR("token-a"));
    EXPECT_EQ(manager->useCountForToken(KSTR("token-a")), 0);
    // The sweep runs on its 60-second timer.
    main.advance(60);
    EXPECT_EQ(manager->entryCount(), 0u);
    LogCapture log;
    manager->releaseConnectionForToken(KSTR("secret-token"));
    EXPECT_NE(LogCapture::text().find("entry not found for token"), std::string::npos);
    EXPECT_EQ(LogCapture::text().find("secret-token"), std::string::npos);
    EXPECT_TRUE(VLGSConnectionManager::shared());
}

}  // namespace
