// The cloud gateway connector against the tests' own cloud service and relay on 127.0.0.1: the
// "clientconnect" request it sends, the cloud's failures as the connector reports them, replies
// that give no ticket, and tickets that set up a path to an agent of the test's own (over the relay
// tunnel without a key, directly over TCP with one). Cancelling before the answer reports nothing.
#include "../KeModules/CloudTestLoop.h"
#include "../KeModules/FakeCloudService.h"
#include "../connectivity/HyperAgentPeer.h"
#include "../connectivity/HyperRelayPeer.h"
#include "TestSkips.h"

#include "relay/VLConnectorGSImpl.h"

#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using fakecloud::plistReply;

namespace {

K_CLASS_STATICS(GSRecorder);
class GSRecorder : public KInherits<KObject, GSRecorder_statics::typeNameVal> {
public:
    void connected(VLConnectorGS*, KInputStream* in, KOutputStream* out) {
        std::lock_guard<std::mutex> lock(mutex);
        input = in;
        output = out;
        successes++;
    }
    void failed(VLConnectorGS*, int32_t code) {
        std::lock_guard<std::mutex> lock(mutex);
        failures.push_back(code);
    }
    std::vector<int32_t> failureCodes() {
        std::lock_guard<std::mutex> lock(mutex);
        return failures;
    }

    std::mutex mutex;
    std::atomic<int> successes{0};
    std::vector<int32_t> failures;
    KSmartPtr<KInputStream> input;
    KSmartPtr<KOutputStream> output;
};

KSmartPtr<KMutableDictionary> replyWith(KObject* tunnels, KObject* token, KObject* key = nullptr) {
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(0), KSTR("status"));
    if (tunnels)
        reply->setObjectForKey(tunnels, KSTR("tunnels"));
    if (token)
        reply->setObjectForKey(token, KSTR("token"));
    if (key)
        reply->setObjectForKey(key, KSTR("cryptkey"));
    return reply;
}

KSmartPtr<KMutableDictionary> statusReply(int status) {
    KSmartPtr<KMutableDictionary> reply = KMutableDictionary::dictionary();
    reply->setObjectForKey(KNumber::numberWithInt(status), KSTR("status"));
    return reply;
}

struct GSTest : ::testing::Test {
    void SetUp() override {
        ASSERT_GT(service.port(), 0);
        ASSERT_EQ(cloud->setupWithURL(
                      KURL::URLWithString(KString::stringWithStdString(service.baseURL(), KStringEncodingUTF8)),
                      KSTR("com.test.app"), KSTR("Velmora"), KSTR("1.2"), 0, nullptr, KSTR("dev-1"), KSTR("sw-1")),
                  KResultOK);
        connector->setCloudConnection(cloud);
        connector->connectedHandlers.push_back(kSelector(recorder.get(), &GSRecorder::connected).get());
        connector->failedHandlers.push_back(kSelector(recorder.get(), &GSRecorder::failed).get());
    }
    void TearDown() override {
        connector->removeAllHandlers();
        connector->cancel();
        main.pump(0.05);
        cloud->disconnect();
    }
    void connect(const char* uid = "agent-machine", bool tcp = true, bool udp = false) {
        connector->connect(KString::stringWithUTF8String(uid), KSTR("https://ignored.test/"), KSTR("connect-token"),
                           false, tcp, udp);
    }
    bool waitForOutcome(double seconds) {
        return main.pumpUntil([&] { return recorder->successes > 0 || !recorder->failureCodes().empty(); }, seconds);
    }

    cloudtest::MainThread main;
    fakecloud::Service service;
    KSmartPtr<VLGSConnection> cloud = kNew<VLGSConnection>();
    KSmartPtr<VLConnectorGSImpl> connector = kNew<VLConnectorGSImpl>();
    KSmartPtr<GSRecorder> recorder = kNew<GSRecorder>();
};

}  // namespace

TEST(VLConnectorGSRegistration, TheClassFactoryMakesTheConnectorForItsInterface) {
    KSmartPtr<KObject> object = KClassFactory::shared()->createInstance(true, VLConnectorGS_statics::typeNameVal, 0);
    EXPECT_TRUE(kQueryClass<VLConnectorGS>(object));
    EXPECT_TRUE(kQueryClass<VLConnectorGSImpl>(object));
}

TEST_F(GSTest, TheRequestNamesTheTrimmedMachineTheCipherAndTheTransport) {
    service.setReply("/api/clientconnect", plistReply(statusReply(-10002)));
    connect("  \tagent-42 \n");
    ASSERT_TRUE(waitForOutcome(10));
    const std::vector<fakecloud::Request> requests = service.requestsTo("/api/clientconnect");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    KSmartPtr<KDictionary> params = requests[0].params();
    ASSERT_TRUE(params);
    EXPECT_STREQ(KString::UTF8String(params->stringForKey(KSTR("machineuid")).get()), "agent-42");
    EXPECT_STREQ(KString::UTF8String(params->stringForKey(KSTR("crypt")).get()), "aes128_cbc");
    KSmartPtr<KDictionary> info = params->objectOfClassForKey<KDictionary>(KSTR("info"));
    ASSERT_TRUE(info);
    EXPECT_STREQ(KString::UTF8String(info->stringForKey(KSTR("transport")).get()), "hyper");
    EXPECT_FALSE(params->objectForKey(KSTR("token"))) << "the connect token is kept, not sent";
}

TEST_F(GSTest, TheCloudsFailuresAreReportedAsTheUserShouldSeeThem) {
    struct Case {
        int status;
        int32_t reported;
    } cases[] = {
        {-10007, KResultGSAgentTooOld},
        {-1500, KResultGSResolveFailed},
        {-10002, KResultGSTargetOffline},
        {-10001, KResultGSWrongMachine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        KSmartPtr<VLConnectorGSImpl> one = kNew<VLConnectorGSImpl>();
        KSmartPtr<GSRecorder> seen = kNew<GSRecorder>();
        one->setCloudConnection(cloud);
        one->connectedHandlers.push_back(kSelector(seen.get(), &GSRecorder::connected).get());
        one->failedHandlers.push_back(kSelector(seen.get(), &GSRecorder::failed).get());
        service.setReply("/api/clientconnect", plistReply(statusReply(c.status)));
        one->connect(KSTR("agent"), nullptr, nullptr, false, true, true);
        ASSERT_TRUE(main.pumpUntil([&] { return !seen->failureCodes().empty(); }, 10));
        main.pump(0.05);
        EXPECT_EQ(seen->failureCodes(), std::vector<int32_t>{c.reported});
        EXPECT_EQ(seen->successes, 0);
        EXPECT_FALSE(one->hyperConnection());
        one->cancel();
    }
}

K_CLASS_STATICS(OrderRecorder);
// Writes its name into a log that several recorders share.
class OrderRecorder : public KInherits<KObject, OrderRecorder_statics::typeNameVal> {
public:
    OrderRecorder(std::string name, std::mutex* mutex, std::vector<std::string>* log)
        : m_name(std::move(name)), m_mutex(mutex), m_log(log) {}
    void failed(VLConnectorGS*, int32_t code) {
        std::lock_guard<std::mutex> lock(*m_mutex);
        m_log->push_back(m_name + " " + std::to_string(code));
    }

private:
    std::string m_name;
    std::mutex* m_mutex;
    std::vector<std::string>* m_log;
};

TEST_F(GSTest, HandlersAppendedToTheListsRunInOrderUntilTheListsAreEmptied) {
    std::mutex mutex;
    std::vector<std::string> log;
    auto logged = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    };
    KSmartPtr<VLConnectorGSImpl> one = kNew<VLConnectorGSImpl>();
    one->setCloudConnection(cloud);
    KSmartPtr<OrderRecorder> first = kNew<OrderRecorder>("first", &mutex, &log);
    KSmartPtr<OrderRecorder> second = kNew<OrderRecorder>("second", &mutex, &log);
    one->failedHandlers.push_back(kSelector(first.get(), &OrderRecorder::failed).get());
    one->failedHandlers.push_back(kSelector(second.get(), &OrderRecorder::failed).get());
    one->connectedHandlers.push_back(kSelector(recorder.get(), &GSRecorder::connected).get());
    EXPECT_EQ(2u, one->failedHandlers.size());
    EXPECT_EQ(1u, one->connectedHandlers.size());
    service.setReply("/api/clientconnect", plistReply(statusReply(-10002)));
    one->connect(KSTR("agent"), nullptr, nullptr, false, true, true);
    const std::string code = std::to_string(KResultGSTargetOffline);
    ASSERT_TRUE(main.pumpUntil([&] { return logged().size() >= 2; }, 10));
    EXPECT_EQ((std::vector<std::string>{"first " + code, "second " + code}), logged());

    // Emptied, the lists reach nobody: only a handler appended afterwards hears the next failure.
    one->removeAllHandlers();
    EXPECT_EQ(0u, one->failedHandlers.size());
    EXPECT_EQ(0u, one->connectedHandlers.size());
    KSmartPtr<OrderRecorder> later = kNew<OrderRecorder>("later", &mutex, &log);
    one->failedHandlers.push_back(kSelector(later.get(), &OrderRecorder::failed).get());
    one->connect(KSTR("agent"), nullptr, nullptr, false, true, true);
    ASSERT_TRUE(main.pumpUntil([&] { return logged().size() >= 3; }, 10));
    EXPECT_EQ((std::vector<std::string>{"first " + code, "second " + code, "later " + code}), logged());
    EXPECT_EQ(0, recorder->successes);
    one->cancel();
}

TEST_F(GSTest, ARepliesWithoutATicketFailWithNoTunnels) {
    KSmartPtr<KArray> relays = hypertest::relayList({"tcp://127.0.0.1:1"});
    struct Case {
        const char* name;
        KSmartPtr<KObject> tunnels;
        KSmartPtr<KObject> token;
    } cases[] = {
        {"no tunnels", nullptr, KSTR("t")},
        {"no token", relays.get(), nullptr},
        {"a number for the token", relays.get(), KNumber::numberWithInt(7).get()},
        {"a dictionary for the tunnels", KDictionary::dictionaryWithObjectForKey(KSTR("x"), KSTR("y")).get(),
         KSTR("t")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<VLConnectorGSImpl> one = kNew<VLConnectorGSImpl>();
        KSmartPtr<GSRecorder> seen = kNew<GSRecorder>();
        one->setCloudConnection(cloud);
        one->failedHandlers.push_back(kSelector(seen.get(), &GSRecorder::failed).get());
        service.setReply("/api/clientconnect", plistReply(replyWith(c.tunnels, c.token)));
        one->connect(KSTR("agent"), nullptr, nullptr, false, true, true);
        ASSERT_TRUE(main.pumpUntil([&] { return !seen->failureCodes().empty(); }, 10));
        EXPECT_EQ(seen->failureCodes(), std::vector<int32_t>{KResultGSNoTunnels});
        EXPECT_FALSE(one->hyperConnection()) << "no path set-up starts without a ticket";
        one->cancel();
    }
}

TEST_F(GSTest, ATicketWithoutAUsableRelayIsAFailureNotAWait) {
    KSmartPtr<KArray> relays = hypertest::relayList({"gopher://127.0.0.1:1"});
    service.setReply("/api/clientconnect", plistReply(replyWith(relays, KSTR("token"))));
    connect();
    ASSERT_TRUE(waitForOutcome(10));
    const std::vector<int32_t> codes = recorder->failureCodes();
    ASSERT_EQ(codes.size(), 1u);
    // No relay could be tried: the user reads that no tunnel could be connected.
    EXPECT_EQ(codes[0], KResultGSNoTunnelsConnectable);
    EXPECT_EQ(recorder->successes, 0);
}

TEST_F(GSTest, CancelBeforeTheAnswerReportsNothing) {
    fakecloud::Reply slow = plistReply(statusReply(-10002));
    slow.delayMs = 600;
    service.setReply("/api/clientconnect", slow);
    connect();
    ASSERT_TRUE(main.pumpUntil([&] { return service.requestCount() > 0; }, 10));
    connector->cancel();
    main.pump(1.5);
    EXPECT_TRUE(recorder->failureCodes().empty());
    EXPECT_EQ(recorder->successes, 0);
    // A connector cancelled before it asked asks nothing.
    KSmartPtr<VLConnectorGSImpl> early = kNew<VLConnectorGSImpl>();
    early->setCloudConnection(cloud);
    early->cancel();
    const size_t before = service.requestCount();
    early->connect(KSTR("agent"), nullptr, nullptr, false, true, true);
    main.pump(0.3);
    EXPECT_EQ(service.requestCount(), before);
}

// A ticket sets up a path to an agent of the test's own through the relay on loopback: without a
// key no hello can be checked, so it is the relay tunnel; with one the agent's listener is reached
// directly. Bytes cross the path both ways, and the path's kind is what the connection reports.
TEST_F(GSTest, ATicketSetsUpThePathToTheAgent) {
    struct Case {
        bool withKey;
        int32_t transportKind;
        const char* mode;
    } cases[] = {
        {false, 3, "tunnel"},
        {true, 1, "tcp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PythonPeer relay;
        if (!hypertest::startRelay(relay)) {
            SKIP_OR_FAIL_IN_CI() << "the relay did not start";
        }
        const std::string tcp = "tcp://127.0.0.1:" + std::to_string(relay.port());
        KSmartPtr<KMutableArray> relays = hypertest::relayList({tcp.c_str()});
        KSmartPtr<KData> key = c.withKey ? KData::dataWithBytes("0123456789abcdef", 16) : nullptr;
        VLHyperSettings agentSettings;
        agentSettings.udpEnabled = false;
        const std::string token = std::string("ticket-") + c.mode;
        hypertest::HyperSide agent("", relays, "agent-machine", nullptr, agentSettings, key, token.c_str());
        ASSERT_EQ(agent.start(), KResultOK);

        KSmartPtr<VLConnectorGSImpl> one = kNew<VLConnectorGSImpl>();
        KSmartPtr<GSRecorder> seen = kNew<GSRecorder>();
        one->setCloudConnection(cloud);
        one->connectedHandlers.push_back(kSelector(seen.get(), &GSRecorder::connected).get());
        one->failedHandlers.push_back(kSelector(seen.get(), &GSRecorder::failed).get());
        service.setReply("/api/clientconnect",
                         plistReply(replyWith(relays, KString::stringWithUTF8String(token.c_str()), key)));
        one->connect(KSTR(" agent-machine "), nullptr, nullptr, false, true, false);
        ASSERT_TRUE(main.pumpUntil([&] { return seen->successes > 0 || !seen->failureCodes().empty(); }, 30));
        ASSERT_EQ(seen->successes, 1) << "failure " << (seen->failureCodes().empty() ? 0 : seen->failureCodes()[0]);
        ASSERT_TRUE(agent.waitEstablished(10));

        KSmartPtr<KObject> path = one->hyperConnection();
        MVLHyperConnection* kind = kQueryClass<MVLHyperConnection>(path);
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->transportKind(), c.transportKind);
        VLHyperConnection* hyper = kQueryClass<VLHyperConnection>(path);
        ASSERT_TRUE(hyper);
        EXPECT_EQ(hyper->cryptKey() != nullptr, c.withKey);
        KSmartPtr<KDictionary> info = one->tunnelInfoDictionary();
        ASSERT_TRUE(info);
        EXPECT_STREQ(KString::UTF8String(info->stringForKey(KSTR("mode")).get()), c.mode);

        agent.echo();
        const std::string sent = "bytes over the cloud path";
        ASSERT_EQ(seen->output->write(sent.data(), sent.size()), KResultOK);
        std::string received(sent.size(), '\0');
        seen->input->setTimeout(10.0);
        uint64_t count = 0;
        ASSERT_EQ(seen->input->readFully(&received[0], received.size(), &count), KResultOK);
        EXPECT_EQ(received, sent);
        one->removeAllHandlers();
        one->cancel();
    }
}
