// The KUDP socket over loopback: streams and messages both ways, the connection's states, the
// connect, retransmit and keep-alive time-outs on an injected clock, stalls through a relay that
// drops what a script picks, and close delivering what was written before the disconnect.
#include "KSocketKUDP.h"
#include "KUDPClock.h"
#include "KUDPSocketFactory.h"
#include "KUDPTestSupport.h"

#include "MOutputStreamBufferInfo.h"
#include "MStreamPriority.h"
#include "core/KData.h"
#include "core/KOutputStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace kudptest;

namespace {

// Moves the clock and gives the sender's thread (which wakes at least every 100 ms) a pass.
void stepTo(KUDPManualClock* clock, double t) {
    clock->set(t);
    KThread::sleepForTimeInterval(0.15);
}

}  // namespace

TEST(KSocketKUDP, CarriesStreamsChannelsAndMessagesBothWays) {
    Pair pair = connectedPair();
    ASSERT_TRUE(pair.server);
    EXPECT_EQ(pair.client->state(), KSocketKUDP::StateConnected);
    const std::string up = pattern(3 << 20, 1);
    const std::string down = pattern(1 << 20, 2);
    std::string gotUp;
    std::string gotDown;
    std::thread reader([&] { gotUp = readBytes(pair.server.get(), up.size()); });
    std::thread writer([&] { EXPECT_TRUE(writeBytes(pair.server.get(), down)); });
    EXPECT_TRUE(writeBytes(pair.client.get(), up));
    gotDown = readBytes(pair.client.get(), down.size());
    reader.join();
    writer.join();
    EXPECT_TRUE(gotUp == up) << "got " << gotUp.size() << " of " << up.size();
    EXPECT_TRUE(gotDown == down) << "got " << gotDown.size() << " of " << down.size();

    // A channel of its own, with priority and buffer information, and whole messages.
    KSmartPtr<KOutputStream> channel = pair.client->outputStreamForChannel(5);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel.get(), pair.client->outputStreamForChannel(5).get());
    auto* priority = kQueryClass<MStreamPriority>(static_cast<KObject*>(channel.get()));
    auto* info = kQueryClass<MOutputStreamBufferInfo>(static_cast<KObject*>(channel.get()));
    ASSERT_TRUE(priority && info);
    priority->setPriority(9);
    EXPECT_EQ(priority->priority(), 9);
    ASSERT_EQ(channel->write("five", 4), KResultOK);
    EXPECT_EQ(info->waitForSpace(0, 2000000), KResultOK);
    const std::string message = pattern(4000, 3);  // three fragments
    ASSERT_EQ(pair.client->sendMessage(7, message.data(), message.size(), 0), KResultOK);
    ASSERT_EQ(pair.client->sendMessage(8, "one", 3, 0), KResultOK);

    uint32_t ch = 0;
    char buffer[16];
    uint64_t n = 0;
    ASSERT_TRUE(waitFor([&] { return pair.server->readMessage(&ch, buffer, sizeof(buffer), &n) == KResultOK; }));
    EXPECT_EQ(ch, 5u);
    EXPECT_EQ(std::string(buffer, n), "five");
    std::vector<std::pair<uint32_t, std::string>> messages;
    ASSERT_TRUE(waitFor([&] {
        uint32_t flags = 0;
        KSmartPtr<KData> data;
        if (pair.server->receiveMessage(&ch, &flags, &data) == KResultOK)
            messages.emplace_back(ch, std::string(static_cast<const char*>(data->bytes()), data->length()));
        return messages.size() == 2;
    }));
    EXPECT_EQ(messages[0], std::make_pair(7u, message));
    EXPECT_EQ(messages[1], std::make_pair(8u, std::string("one")));
    const NetworkRateInfo rate = pair.client->networkRateInfo();
    EXPECT_GT(rate.rttMicroseconds, 0);
    EXPECT_GT(rate.bytesPerSecond, 0);
    EXPECT_GT(rate.timeMicroseconds, 0);
    EXPECT_EQ(pair.client->bytesWritten(), up.size() + 4);
}

TEST(KSocketKUDP, EncryptedBothWays) {
    Pair pair = connectedPair();
    ASSERT_TRUE(pair.server);
    const uint8_t a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const uint8_t b[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    KSmartPtr<KData> ka = KData::dataWithBytes(a, 16);
    KSmartPtr<KData> kb = KData::dataWithBytes(b, 16);
    pair.client->enableWriteEncryption(ka.get());
    pair.server->enableReadEncryption(ka.get());
    pair.server->enableWriteEncryption(kb.get());
    pair.client->enableReadEncryption(kb.get());
    const std::string up = pattern(300000, 4);
    EXPECT_TRUE(writeBytes(pair.client.get(), up));
    EXPECT_TRUE(readBytes(pair.server.get(), up.size()) == up);
    ASSERT_EQ(pair.server->sendMessage(2, up.data(), 5000, 0), KResultOK);
    uint32_t ch = 0;
    uint32_t flags = 0;
    KSmartPtr<KData> data;
    ASSERT_TRUE(waitFor([&] { return pair.client->receiveMessage(&ch, &flags, &data) == KResultOK; }));
    EXPECT_EQ(std::string(static_cast<const char*>(data->bytes()), data->length()), up.substr(0, 5000));
}

TEST(KSocketKUDP, StatesRefuseWhatTheyCannotDo) {
    RawPeer peer;
    auto socket = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
    uint64_t n = 0;
    char buffer[4];
    EXPECT_EQ(socket->bind(peer.address().get()), KResultNotImplemented);
    EXPECT_EQ(socket->sendTo("x", 1, &n, nullptr), KResultFail);
    EXPECT_FALSE(socket->outputStreamForChannel(1));
    EXPECT_EQ(socket->connect(peer.address().get()), KResultInProgress);
    EXPECT_EQ(socket->connect(peer.address().get()), KResultFail);
    EXPECT_EQ(socket->pollReadWithTimeout(1.0), KResultFail);
    EXPECT_EQ(socket->pollWriteWithTimeout(0.05), KResultInProgress);
    // The peer refuses: the connect fails at once with a refusal.
    KUDPPacket request;
    ASSERT_TRUE(peer.receive(&request, 5.0));
    EXPECT_EQ(request.type, KUDPPacketConnectRequest);
    EXPECT_EQ(request.window, KUDPDefaultWindow);
    KUDPPacket reject;
    reject.type = KUDPPacketConnectReject;
    peer.send(reject);
    EXPECT_EQ(socket->pollWriteWithTimeout(5.0), KResultConnectionRefused);
    EXPECT_EQ(socket->receiveFrom(buffer, sizeof(buffer), &n, nullptr), KResultConnectionRefused);
    socket->close();
    socket->close();
    EXPECT_EQ(socket->pollReadWithTimeout(0), KResultCancelled);
}

// A peer whose first accept was lost asks again: the socket it already made answers with an
// accept alone, so that losing that accept too cannot turn into a refusal.
TEST(KSocketKUDP, ARepeatedConnectRequestIsAcceptedAgainAndNeverRefused) {
    auto listener = KSocketKUDP::socketBoundToEndpoint(loopback(0).get());
    ASSERT_TRUE(listener);
    ASSERT_EQ(listener->listen(1), KResultOK);
    RawPeer peer;
    peer.last = listener->localAddress();
    KUDPPacket request;
    request.type = KUDPPacketConnectRequest;
    request.window = KUDPDefaultWindow;
    peer.send(request);
    KUDPPacket answer;
    ASSERT_TRUE(peer.receive(&answer, 5.0));
    EXPECT_EQ(answer.type, KUDPPacketConnectAccept);
    KSmartPtr<KSocket> accepted;
    ASSERT_EQ(listener->acceptWithTimeout(&accepted, 5.0), KResultOK);
    for (int i = 0; i < 2; ++i) {
        request.attemptId = static_cast<uint16_t>(i + 1);
        peer.send(request);
        std::vector<KUDPPacket> got = peer.drain(0.3);
        EXPECT_EQ(countOf(got, KUDPPacketConnectAccept), 1);
        EXPECT_EQ(countOf(got, KUDPPacketConnectReject), 0);
    }
    accepted->close();
    listener->close();
}

TEST(KSocketKUDP, ConnectGivesUpAfterSixRequestsOnTheInjectedClock) {
    RawPeer peer;
    auto clock = kNew<KUDPManualClock>();
    auto socket = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
    socket->setClock(clock.get());
    ASSERT_EQ(socket->connect(peer.address().get()), KResultInProgress);
    int requests = 0;
    for (double t = 1000.0; t <= 1003.01; t += 0.5) {
        stepTo(clock.get(), t);
        requests += countOf(peer.drain(0.05), KUDPPacketConnectRequest);
    }
    EXPECT_EQ(requests, 6);
    EXPECT_TRUE(waitFor([&] { return socket->state() == KSocketKUDP::StateFailed; }));
    EXPECT_EQ(socket->errorCode(), KResultHostDown);
}

// The peer never answers again, whether one packet or a whole first window (four packets) is
// outstanding: each expiry sends every outstanding packet anew, and those retransmissions do not
// restart the timer, so it doubles up to 8 s and gives up 63 s after the last packet went out.
TEST(KSocketKUDP, StalledPeerTimesOutAfterSixtyThreeSecondsOfSilence) {
    for (size_t packets : {1, 4}) {
        SCOPED_TRACE(packets);
        RawPeer peer;
        auto clock = kNew<KUDPManualClock>(0.0);
        auto socket = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
        socket->setClock(clock.get());
        ASSERT_EQ(socket->connect(peer.address().get()), KResultInProgress);
        ASSERT_TRUE(peer.acceptConnect());
        ASSERT_EQ(socket->pollWriteWithTimeout(5.0), KResultOK);
        const std::string data = packets == 1 ? std::string("hello") : pattern(packets * KUDPDataPayload, 4);
        uint64_t sent = 0;
        ASSERT_EQ(socket->sendTo(data.data(), data.size(), &sent, nullptr), KResultOK);
        std::vector<KUDPPacket> first;
        KUDPPacket packet;
        while (first.size() < packets && peer.receive(&packet, 5.0))
            first.push_back(packet);
        ASSERT_EQ(first.size(), packets);
        ASSERT_EQ(countOf(first, KUDPPacketData), static_cast<int>(packets));
        // The oldest packet goes out anew at each expiry, the rest of the window with it: at 1, 3,
        // 7, 15, 23 ... 55 s (each a little later, as the test looks 10 ms after the deadline).
        double deadline = 0;
        for (double interval : {1, 2, 4, 8, 8, 8, 8, 8, 8}) {
            deadline += interval;
            SCOPED_TRACE(deadline);
            stepTo(clock.get(), deadline - 0.05);
            EXPECT_EQ(countOf(peer.drain(0.05), KUDPPacketData), 0);
            deadline += 0.01;
            stepTo(clock.get(), deadline);
            std::vector<KUDPPacket> resent = peer.drain(0.1);
            ASSERT_EQ(countOf(resent, KUDPPacketData), static_cast<int>(packets));
            for (size_t i = 0; i < packets; ++i) {
                EXPECT_EQ(resent[i].sequence, first[i].sequence);
                EXPECT_NE(resent[i].transmissionId, first[i].transmissionId);
            }
        }
        // 63 s after the last reset the next expiry gives up.
        deadline += 8;
        ASSERT_GT(deadline, 63.0);
        stepTo(clock.get(), deadline - 0.05);
        EXPECT_EQ(socket->state(), KSocketKUDP::StateConnected);
        stepTo(clock.get(), deadline + 0.01);
        EXPECT_TRUE(waitFor([&] { return socket->state() == KSocketKUDP::StateFailed; }));
        EXPECT_EQ(socket->errorCode(), KResultRFBConnectTimeout);
        char buffer[8];
        uint64_t n = 0;
        EXPECT_EQ(socket->receiveFrom(buffer, sizeof(buffer), &n, nullptr), KResultRFBConnectTimeout);
    }
}

// Losses in a row that a link at 20 percent loss each way meets now and then, through a relay
// that drops them (on the injected clock). The first window's four packets are lost, and then
// the oldest of them each time it goes out until its seventh transmission: the rest of the
// window goes out again at the first time-out, its acks end the back-off, and the oldest comes
// through at last. A lone packet is lost eight times in a row: it comes through at the expiry
// 47 s after the stall began. In both the link lives on, where resending the oldest alone, or
// only five times before the give-up at 63 s, ended it.
TEST(KSocketKUDP, AStallEndsWhenAnyPacketOfTheWindowGetsThrough) {
    struct Row {
        const char* name;
        size_t packets;
        int oldestLosses;
    };
    const Row rows[] = {
        {"a full window, its oldest packet lost six times", 4, 6},
        {"a lone packet lost eight times", 1, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto clock = kNew<KUDPManualClock>(0.0);
        auto listener = KSocketKUDP::socketBoundToEndpoint(loopback(0).get());
        ASSERT_TRUE(listener);
        listener->setClock(clock.get());
        ASSERT_EQ(listener->listen(1), KResultOK);
        int oldestSends = 0;
        std::vector<uint16_t> seen;
        ScriptedRelay relay(listener->localAddress().get(), [&](const KUDPPacket& p, bool fromClient) {
            if (!fromClient || p.type != KUDPPacketData || p.length == 0)
                return false;
            if (p.sequence == 1)
                return ++oldestSends <= row.oldestLosses;
            if (std::find(seen.begin(), seen.end(), p.sequence) != seen.end())
                return false;
            seen.push_back(p.sequence);
            return true;
        });
        ASSERT_TRUE(relay.address());
        auto client = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
        client->setClock(clock.get());
        ASSERT_EQ(client->connect(relay.address().get()), KResultInProgress);
        ASSERT_EQ(client->pollWriteWithTimeout(5.0), KResultOK);
        KSmartPtr<KSocket> accepted;
        ASSERT_EQ(listener->acceptWithTimeout(&accepted, 5.0), KResultOK);
        auto* server = static_cast<KSocketKUDP*>(accepted.get());

        const std::string data = pattern(row.packets * KUDPDataPayload, 5);
        uint64_t sent = 0;
        ASSERT_EQ(client->sendTo(data.data(), data.size(), &sent, nullptr), KResultOK);
        ASSERT_EQ(sent, data.size());
        std::string got;
        for (double t = 1; t <= 64 && got.size() < data.size(); t += 1) {
            stepTo(clock.get(), t);
            got += readBytes(server, data.size() - got.size(), 0.01);
        }
        EXPECT_TRUE(got == data) << "got " << got.size() << " of " << data.size();
        EXPECT_EQ(client->state(), KSocketKUDP::StateConnected) << "error " << client->errorCode();
        {
            auto guard = relay.lock();
            EXPECT_EQ(oldestSends, row.oldestLosses + 1);
            EXPECT_EQ(seen.size(), row.packets - 1);
        }
        client->close();
        server->close();
        listener->close();
    }
}

TEST(KSocketKUDP, IdleLinkSendsKeepAlivesAndFailsAfterFiveUnansweredExpiries) {
    RawPeer peer;
    auto clock = kNew<KUDPManualClock>(0.0);
    auto socket = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
    socket->setClock(clock.get());
    ASSERT_EQ(socket->connect(peer.address().get()), KResultInProgress);
    ASSERT_TRUE(peer.acceptConnect());
    ASSERT_EQ(socket->pollWriteWithTimeout(5.0), KResultOK);
    KThread::sleepForTimeInterval(0.15);  // the pass that follows the accept restarts the timers
    peer.drain(0.05);
    uint16_t lastId = 0;
    for (double at : {30.0, 60.0, 90.0, 120.0}) {
        SCOPED_TRACE(at);
        stepTo(clock.get(), at + 0.05 * (at / 30));
        std::vector<KUDPPacket> got = peer.drain(0.05);
        ASSERT_EQ(countOf(got, KUDPPacketData), 1);
        EXPECT_EQ(got[0].length, 0u);
        EXPECT_EQ(got[0].sequence, 0);
        lastId = got[0].transmissionId;
    }
    // One ack restarts the count: four more keep-alives before the failure.
    KUDPPacket ack;
    ack.type = KUDPPacketAck;
    ack.transmissionId = lastId;  // the ack of the last keep-alive
    ack.window = KUDPDefaultWindow;
    peer.send(ack);
    KThread::sleepForTimeInterval(0.1);
    for (double at : {150.0, 180.0, 210.0, 240.0})
        stepTo(clock.get(), at + 0.05 * (at / 30));
    EXPECT_EQ(socket->state(), KSocketKUDP::StateConnected);
    stepTo(clock.get(), 271.0);
    EXPECT_TRUE(waitFor([&] { return socket->state() == KSocketKUDP::StateFailed; }));
    EXPECT_EQ(socket->errorCode(), KResultRFBConnectTimeout);
}

TEST(KSocketKUDP, KeepAlivesHoldAnIdleLinkBetweenTwoSockets) {
    auto clock = kNew<KUDPManualClock>(0.0);
    Pair pair = connectedPair(clock.get());
    ASSERT_TRUE(pair.server);
    for (double t = 10; t <= 600; t += 10)
        stepTo(clock.get(), t);
    EXPECT_EQ(pair.client->state(), KSocketKUDP::StateConnected);
    EXPECT_EQ(pair.server->state(), KSocketKUDP::StateConnected);
    uint64_t sent = 0;
    ASSERT_EQ(pair.client->sendTo("still", 5, &sent, nullptr), KResultOK);
    EXPECT_EQ(readBytes(pair.server.get(), 5, 5.0), "still");
}

TEST(KSocketKUDP, CloseDeliversWhatWasWrittenBeforeTheDisconnect) {
    Pair pair = connectedPair();
    ASSERT_TRUE(pair.server);
    const std::string bytes = pattern(600000, 5);
    ASSERT_TRUE(writeBytes(pair.client.get(), bytes));
    pair.client->close();  // at once: most of it is still buffered
    KResult last = KResultOK;
    const std::string got = readBytes(pair.server.get(), bytes.size() + 1, 10.0, &last);
    EXPECT_TRUE(got == bytes) << "got " << got.size() << " of " << bytes.size();
    EXPECT_EQ(last, KResultEndOfStream);
    EXPECT_EQ(pair.server->pollReadWithTimeout(0), KResultEndOfStream);
}

TEST(KSocketKUDP, FactoryMakesIdleSocketsAndListenersServeSeveralPeers) {
    auto factory = kNew<KUDPSocketFactory>();
    KSmartPtr<KSocket> made = factory->createSocket(KSocketAddressFamilyIPv4);
    ASSERT_TRUE(kQueryClass<KSocketKUDP>(static_cast<KObject*>(made.get())));
    EXPECT_EQ(static_cast<KSocketKUDP*>(made.get())->state(), KSocketKUDP::StateIdle);
    Pair first = connectedPair();
    ASSERT_TRUE(first.server);
    auto second = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4);
    ASSERT_EQ(second->connect(first.listener->localAddress().get()), KResultInProgress);
    ASSERT_EQ(second->pollWriteWithTimeout(5.0), KResultOK);
    KSmartPtr<KSocket> accepted;
    ASSERT_EQ(first.listener->acceptWithTimeout(&accepted, 5.0), KResultOK);
    auto* secondServer = static_cast<KSocketKUDP*>(accepted.get());
    uint64_t sent = 0;
    ASSERT_EQ(first.client->sendTo("one", 3, &sent, nullptr), KResultOK);
    ASSERT_EQ(second->sendTo("two", 3, &sent, nullptr), KResultOK);
    EXPECT_EQ(readBytes(first.server.get(), 3, 5.0), "one");
    EXPECT_EQ(readBytes(secondServer, 3, 5.0), "two");
}
