// KUDP through a namespace pair whose nftables rules drop 1, 5 and 20 percent of the datagrams
// each way, with a relay that reorders them: every byte of stream data arrives once and in order,
// both ways, and messages arrive whole or not at all; the same through loss that starts only
// once the connection is up; keep-alives and a stalled peer on an injected clock.
#include "KUDPNamespacePair.h"
#include "KUDPTestSupport.h"
#include "TestSkips.h"

#include "KUDPClock.h"
#include "core/KData.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kudptest;

namespace {

// A listener in the second namespace, a client in the first connected to it through the
// reordering relay, and the accepted socket.
struct RelayedConnection {
    KSmartPtr<KSocketKUDP> listener;
    KSmartPtr<KSocketKUDP> client;
    KSmartPtr<KSocketKUDP> server;

    void connect(NamespacePair& net) {
        ASSERT_TRUE(
            inNamespace(net.b, [&] { listener = KSocketKUDP::socketBoundToEndpoint(endpointOf(net.addressB).get()); }));
        ASSERT_TRUE(listener);
        ASSERT_EQ(listener->listen(1), KResultOK);
        KSmartPtr<KSocketEndpoint> relay = net.startRelay(listener->localAddress().get(), 4);
        ASSERT_TRUE(relay);
        ASSERT_TRUE(inNamespace(net.a, [&] { client = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4); }));
        ASSERT_TRUE(client);
        ASSERT_EQ(client->connect(relay.get()), KResultInProgress);
        ASSERT_EQ(client->pollWriteWithTimeout(20.0), KResultOK);
        KSmartPtr<KSocket> accepted;
        ASSERT_EQ(listener->acceptWithTimeout(&accepted, 20.0), KResultOK);
        server = static_cast<KSocketKUDP*>(accepted.get());
    }
    ~RelayedConnection() {
        for (KSocketKUDP* socket : {client.get(), server.get(), listener.get()})
            if (socket)
                socket->close();
    }
};

// `up` bytes from the client and half as many back, both at once, with 50 messages from the
// client beside them: every stream byte arrives once and in order, messages whole or not at all.
void exchange(RelayedConnection& c, size_t up, uint32_t seed, double seconds) {
    const std::string upBytes = pattern(up, 10 + seed);
    const std::string downBytes = pattern(up / 2, 20 + seed);
    std::string gotUp;
    std::string gotDown;
    std::thread serverSide([&] {
        std::thread writer([&] { EXPECT_TRUE(writeBytes(c.server.get(), downBytes, seconds)); });
        gotUp = readBytes(c.server.get(), upBytes.size(), seconds);
        writer.join();
    });
    std::thread messages([&] {
        for (int i = 0; i < 50; ++i) {
            const std::string m = pattern(100 + 97 * i, 30 + i);
            c.client->sendMessage(3, m.data(), m.size(), 0);
            KThread::sleepForTimeInterval(0.01);
        }
    });
    EXPECT_TRUE(writeBytes(c.client.get(), upBytes, seconds));
    gotDown = readBytes(c.client.get(), downBytes.size(), seconds);
    serverSide.join();
    messages.join();
    EXPECT_TRUE(gotUp == upBytes) << "up: " << gotUp.size() << " of " << upBytes.size() << " bytes";
    EXPECT_TRUE(gotDown == downBytes) << "down: " << gotDown.size() << " of " << downBytes.size() << " bytes";
    // Messages may be given up under loss, never cut or changed.
    int whole = 0;
    uint32_t channel = 0;
    uint32_t flags = 0;
    KSmartPtr<KData> data;
    while (c.server->receiveMessage(&channel, &flags, &data) == KResultOK) {
        EXPECT_EQ(channel, 3u);
        const size_t length = data->length();
        ASSERT_GE(length, 100u);
        ASSERT_EQ((length - 100) % 97, 0u);
        const int i = static_cast<int>((length - 100) / 97);
        EXPECT_TRUE(std::string(static_cast<const char*>(data->bytes()), length) == pattern(length, 30 + i));
        ++whole;
    }
    EXPECT_GT(whole, 0);
    EXPECT_EQ(c.client->state(), KSocketKUDP::StateConnected) << "error " << c.client->errorCode();
    EXPECT_EQ(c.server->state(), KSocketKUDP::StateConnected) << "error " << c.server->errorCode();
}

}  // namespace

class KUDPUnderLoss : public testing::TestWithParam<int> {};

TEST_P(KUDPUnderLoss, EveryStreamByteArrivesOnceAndInOrder) {
    const int loss = GetParam();
    NamespacePair net(loss);
    if (!net.ready) {
        std::cerr << net.skipReason << "\n";
        SKIP_OR_FAIL_IN_CI();
    }
    RelayedConnection c;
    ASSERT_NO_FATAL_FAILURE(c.connect(net));
    const size_t size = loss >= 20 ? 300000 : loss >= 5 ? 1000000 : 2000000;
    exchange(c, size, static_cast<uint32_t>(loss), 200.0);
    EXPECT_GT(net.reordered(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Loss, KUDPUnderLoss, testing::Values(1, 5, 20), [](const testing::TestParamInfo<int>& param) {
    return std::to_string(param.param) + "Percent";
});

// The loss starts once the connection is up, so the handshake's retries play no part: 2 MB one
// way and 1 MB the other come through 10 percent loss each way by retransmission alone
// (hundreds of datagrams lost, a handful of stalls that only the retransmit timer ends), and the
// connection stays up.
TEST(KUDPAcrossNamespaces, AStreamComesThroughLossThatStartsAfterTheHandshake) {
    NamespacePair net(0);
    if (!net.ready) {
        std::cerr << net.skipReason << "\n";
        SKIP_OR_FAIL_IN_CI();
    }
    RelayedConnection c;
    ASSERT_NO_FATAL_FAILURE(c.connect(net));
    ASSERT_TRUE(net.startDropping(10));
    exchange(c, 2000000, 40, 250.0);
    EXPECT_GT(net.reordered(), 0u);
}

// Across the pair on an injected clock: keep-alives hold a link that stays idle for ten minutes,
// and once the far side stops taking anything in, the sender gives up 63 s after its last ack.
TEST(KUDPAcrossNamespaces, KeepAlivesHoldAnIdleLinkAndAStalledPeerTimesOut) {
    NamespacePair net(0);
    if (!net.ready) {
        std::cerr << net.skipReason << "\n";
        SKIP_OR_FAIL_IN_CI();
    }
    auto clock = kNew<KUDPManualClock>(0.0);
    KSmartPtr<KSocketKUDP> listener;
    KSmartPtr<KSocketKUDP> client;
    ASSERT_TRUE(
        inNamespace(net.b, [&] { listener = KSocketKUDP::socketBoundToEndpoint(endpointOf(net.addressB).get()); }));
    ASSERT_TRUE(inNamespace(net.a, [&] { client = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4); }));
    ASSERT_TRUE(listener && client);
    listener->setClock(clock.get());
    client->setClock(clock.get());
    ASSERT_EQ(listener->listen(1), KResultOK);
    ASSERT_EQ(client->connect(listener->localAddress().get()), KResultInProgress);
    ASSERT_EQ(client->pollWriteWithTimeout(10.0), KResultOK);
    KSmartPtr<KSocket> accepted;
    ASSERT_EQ(listener->acceptWithTimeout(&accepted, 10.0), KResultOK);
    auto* server = static_cast<KSocketKUDP*>(accepted.get());
    for (double t = 10; t <= 600; t += 10) {
        clock->set(t);
        KThread::sleepForTimeInterval(0.12);
    }
    EXPECT_EQ(client->state(), KSocketKUDP::StateConnected);
    EXPECT_EQ(server->state(), KSocketKUDP::StateConnected);

    ASSERT_TRUE(net.stallSecond());
    uint64_t sent = 0;
    ASSERT_EQ(client->sendTo("lost", 4, &sent, nullptr), KResultOK);
    KThread::sleepForTimeInterval(0.2);
    for (double t = 601; t < 662.9; t += 2) {
        clock->set(t);
        KThread::sleepForTimeInterval(0.12);
    }
    EXPECT_EQ(client->state(), KSocketKUDP::StateConnected);
    clock->set(664);
    EXPECT_TRUE(waitFor([&] { return client->state() == KSocketKUDP::StateFailed; }));
    EXPECT_EQ(client->errorCode(), KResultRFBConnectTimeout);
}
