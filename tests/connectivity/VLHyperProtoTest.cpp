// The rendezvous stream against the tests' own relay service (tests/peers/rendezvous-relay.py):
// every entry attempted at once, "clientinfo" per stream with that stream's own local endpoint,
// the choice of the main stream, messages passed between a client and an agent, and the
// failures the owner hears of.
#include "VLHyperProto.h"
#include "../KeFoundation/LoopbackPair.h"
#include "../KeFoundation/PythonPeer.h"
#include "HyperRelayPeer.h"
#include "TestPaths.h"
#include "VLHyperMessage.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "net/KHostEndpoint.h"
#include "net/KIOLoop.h"
#include "net/KIOPlistStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hypertest::HyperOwner;
using hypertest::relayList;
using hypertest::sideInfo;
using hypertest::startRelay;
using loopback::runUntil;

namespace {

std::string text(KObject* object) {
    if (!object)
        return "(null)";
    KSmartPtr<KString> d = object->description();
    return d ? d->UTF8String() : "";
}

class VLHyperProtoTest : public ::testing::Test {
protected:
    // The relay's next line, while the loop runs the attempts.
    bool relayLine(PythonPeer& relay, std::string* line) {
        return runUntil(loop, [&] { return relay.readLine(line, 0.01); });
    }

    KSmartPtr<KIOLoop> loop = KIOLoop::ioLoop();
};

}  // namespace

TEST_F(VLHyperProtoTest, ClientAndAgentMeetAndPassMessagesOnTheirMainStreams) {
    PythonPeer relay;
    ASSERT_TRUE(startRelay(relay)) << relay.firstLine();
    const std::string url = "tcp://127.0.0.1:" + std::to_string(relay.port());
    KSmartPtr<HyperOwner> client = kNew<HyperOwner>(loop, relayList({url.c_str()}), sideInfo(true, "tok1"));
    KSmartPtr<HyperOwner> agent = kNew<HyperOwner>(loop, relayList({url.c_str()}), sideInfo(false, "tok1"));
    ASSERT_EQ(client->proto->connect(true, true, true), KResultOK);
    ASSERT_EQ(agent->proto->connect(true, false, false), KResultOK);

    // Each side introduces itself with the local endpoint of its own stream.
    std::string line;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(relayLine(relay, &line));
        EXPECT_EQ(line.rfind("clientinfo ", 0), 0u) << line;
        EXPECT_NE(line.find("\"internal_ip\": \"127.0.0.1\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"internal_port\": "), std::string::npos) << line;
        EXPECT_NE(line.find("\"type\": \"request\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"hyperversion\": \"1.1\""), std::string::npos) << line;
    }
    ASSERT_TRUE(runUntil(loop, [&] { return !client->received.empty() && !agent->received.empty(); }));
    for (HyperOwner* side : {client.get(), agent.get()}) {
        ASSERT_EQ(text(side->received[0]->name()), "peerinfo");
        KSmartPtr<VLHyperPeerInfo> peer = VLHyperPeerInfo::peerInfoWithMessage(side->received[0]);
        ASSERT_TRUE(peer);
        EXPECT_EQ(peer->versionMajor(), 1);
        EXPECT_TRUE(peer->cryptMethods());
        EXPECT_TRUE(VLHyperPeerInfo::externalEndpointOfMessage(side->received[0]));
        EXPECT_TRUE(side->sent.empty()) << "the clientinfo write reports to nobody";
        KSmartPtr<KDictionary> description = side->proto->selectMainStream(side->streams[0]);
        ASSERT_TRUE(description);
        EXPECT_EQ(text(description->objectForKey(KSTR("url"))), url);
        EXPECT_EQ(description->objectForKey(KSTR("proxy_url")), nullptr);
        EXPECT_EQ(side->proto->selectMainStream(side->streams[0]), nullptr) << "only the first choice counts";
        EXPECT_EQ(side->proto->readNextMessage(nullptr), KResultOK);
    }

    KSmartPtr<KMutableDictionary> fields = KMutableDictionary::dictionary();
    fields->setObjectForKey(KMutableArray::arrayWithObject(KSTR("udp://192.0.2.1:4000")), KSTR("candidates"));
    fields->setObjectForKey(KNumber::numberWithInt(1), KSTR("nat"));
    KSmartPtr<VLHyperMessage> candidates = VLHyperMessage::requestWithName(KSTR("candidates"), fields);
    ASSERT_EQ(client->proto->sendMessage(candidates, nullptr), KResultOK);
    ASSERT_TRUE(runUntil(loop, [&] { return agent->received.size() == 2 && client->sent.size() == 1; }));
    EXPECT_EQ(client->sent[0], candidates.get()) << "the sent handlers name the message";
    EXPECT_TRUE(agent->received[1]->isRequest());
    EXPECT_EQ(agent->received[1]->parameters()->intForKey(KSTR("nat")), 1);

    ASSERT_EQ(agent->proto->sendMessage(VLHyperMessage::responseWithName(KSTR("starttunnel"), nullptr), nullptr),
              KResultOK);
    ASSERT_TRUE(runUntil(loop, [&] { return client->received.size() == 2; }));
    EXPECT_FALSE(client->received[1]->isRequest());
    EXPECT_EQ(text(client->received[1]->name()), "starttunnel");
    EXPECT_TRUE(client->failures.empty());
    EXPECT_TRUE(agent->failures.empty());

    // The other side going away fails the main stream with the stream's own code.
    client->proto->readNextMessage(nullptr);
    agent->proto->close();
    agent = nullptr;
    ASSERT_TRUE(runUntil(loop, [&] { return !client->failures.empty(); }));
    EXPECT_LT(client->failures[0], 0);
}

TEST_F(VLHyperProtoTest, EveryEntryIsTriedAndTheMainStreamDropsTheOthers) {
    PythonPeer relay;
    ASSERT_TRUE(startRelay(relay, {"--fault", "silent"})) << relay.firstLine();
    const std::string url = "tcp://127.0.0.1:" + std::to_string(relay.port());
    const std::string closed = "tcp://127.0.0.1:" + std::to_string(hypertest::closedPort());
    KSmartPtr<HyperOwner> client = kNew<HyperOwner>(
        loop, relayList({url.c_str(), "udp://127.0.0.1:3478", closed.c_str(), url.c_str()}), sideInfo(true, "t"));
    ASSERT_EQ(client->proto->connect(true, true, true), KResultOK);
    std::string first, second, line;
    ASSERT_TRUE(relayLine(relay, &first));
    ASSERT_TRUE(relayLine(relay, &second));
    EXPECT_NE(first, second) << "each stream tells its own local port";
    ASSERT_TRUE(runUntil(loop, [&] { return client->proto->candidateCount() == 2; }));
    KSmartPtr<KIOPlistStream> chosen = client->proto->candidateStream(1);
    ASSERT_TRUE(client->proto->selectMainStream(chosen));
    EXPECT_EQ(client->proto->candidateCount(), 1u);
    ASSERT_TRUE(relayLine(relay, &line));
    EXPECT_EQ(line, "close client") << "the stream not chosen is closed";
    EXPECT_EQ(client->proto->mainStream(), chosen.get());
    loop->runForTimeInterval(0.2);
    EXPECT_TRUE(client->failures.empty()) << "the refused entry fails nothing while streams remain";
}

TEST_F(VLHyperProtoTest, EntriesWithoutAUsableSchemeStartNothing) {
    KSmartPtr<HyperOwner> client = kNew<HyperOwner>(
        loop, relayList({"udp://127.0.0.1:3478", "http://127.0.0.1:80/", "wss://127.0.0.1:443/tunnel", "udp://h:9"}),
        sideInfo(true, "t"));
    EXPECT_EQ(client->proto->connect(true, true, false), KResultFail) << "wss is off and ws does not match it";
    KSmartPtr<KMutableArray> udp = client->proto->udpEndpoints();
    ASSERT_EQ(udp->count(), 2u);
    KSmartPtr<KHostEndpoint> e = udp->objectOfClassAtIndex<KHostEndpoint>(1);
    EXPECT_EQ(text(e->host()), "h");
    EXPECT_EQ(e->port(), 9);
    loop->runForTimeInterval(0.1);
    EXPECT_TRUE(client->failures.empty());
}

TEST_F(VLHyperProtoTest, FailuresReachTheOwnerWithTheirCodes) {
    struct Case {
        const char* fault;
        bool refused;
        int32_t code;
    } cases[] = {
        {"notdict", false, KResultFail},
        // A body that is no property list is a read error: before a main stream is chosen it
        // drops that stream, and with it the last one.
        {"garbage", false, KResultGSNoTunnelsConnectable},
        {"close", false, KResultGSNoTunnelsConnectable},
        {"", true, KResultGSNoTunnelsConnectable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused ? "refused" : c.fault);
        PythonPeer relay;
        std::string url;
        if (c.refused) {
            url = "tcp://127.0.0.1:" + std::to_string(hypertest::closedPort());
        } else {
            ASSERT_TRUE(startRelay(relay, {"--fault", c.fault})) << relay.firstLine();
            url = "tcp://127.0.0.1:" + std::to_string(relay.port());
        }
        KSmartPtr<HyperOwner> client = kNew<HyperOwner>(loop, relayList({url.c_str()}), sideInfo(true, "t"));
        ASSERT_EQ(client->proto->connect(true, false, false), KResultOK);
        ASSERT_TRUE(runUntil(loop, [&] { return !client->failures.empty(); }));
        EXPECT_EQ(client->failures[0], c.code);
        EXPECT_TRUE(client->received.empty());
        client->proto->close();
        loop->runForTimeInterval(0.1);
        EXPECT_EQ(client->failures.size(), 1u) << "nothing is reported after close";
    }
}
