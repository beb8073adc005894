// KUDP through a namespace pair whose nftables rules drop 1, 5 and 20 percent of the datagrams
// each way, with a relay that reorders them: every byte of stream data arrives once and in order,
// both ways, and messages arrive whole or not at all.
#include "KUDPNamespacePair.h"
#include "KUDPTestSupport.h"
#include "TestSkips.h"

#include "KUDPClock.h"
#include "core/KData.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kudptest;

class KUDPUnderLoss : public testing::TestWithParam<int> {};

TEST_P(KUDPUnderLoss, EveryStreamByteArrivesOnceAndInOrder) {
    const int loss = GetParam();
    NamespacePair net(loss);
    if (!net.ready) {
        std::cerr << net.skipReason << "\n";
        SKIP_OR_FAIL_IN_CI();
    }
    KSmartPtr<KSocketKUDP> listener;
    ASSERT_TRUE(
        inNamespace(net.b, [&] { listener = KSocketKUDP::socketBoundToEndpoint(endpointOf(net.addressB).get()); }));
    ASSERT_TRUE(listener);
    ASSERT_EQ(listener->listen(1), KResultOK);
    KSmartPtr<KSocketEndpoint> relay = net.startRelay(listener->localAddress().get(), 4);
    ASSERT_TRUE(relay);
    KSmartPtr<KSocketKUDP> client;
    ASSERT_TRUE(inNamespace(net.a, [&] { client = KSocketKUDP::socketWithFamily(KSocketAddressFamilyIPv4); }));
    ASSERT_TRUE(client);
    ASSERT_EQ(client->connect(relay.get()), KResultInProgress);
    ASSERT_EQ(client->pollWriteWithTimeout(20.0), KResultOK);
    KSmartPtr<KSocket> accepted;
    ASSERT_EQ(listener->acceptWithTimeout(&accepted, 20.0), KResultOK);
    KSmartPtr<KSocketKUDP> server = static_cast<KSocketKUDP*>(accepted.get());

    const size_t size = loss >= 20 ? 300000 : loss >= 5 ? 1000000 : 2000000;
    const std::string up = pattern(size, 10 + loss);
    const std::string down = pattern(size / 2, 20 + loss);
    std::string gotUp;
    std::string gotDown;
    std::thread serverSide([&] {
        std::thread writer([&] { EXPECT_TRUE(writeBytes(server.get(), down, 200.0)); });
        gotUp = readBytes(server.get(), up.size(), 200.0);
        writer.join();
    });
    std::thread messages([&] {
        for (int i = 0; i < 50; ++i) {
            const std::string m = pattern(100 + 97 * i, 30 + i);
            client->sendMessage(3, m.data(), m.size(), 0);
            KThread::sleepForTimeInterval(0.01);
        }
    });
    EXPECT_TRUE(writeBytes(client.get(), up, 200.0));
    gotDown = readBytes(client.get(), down.size(), 200.0);
    serverSide.join();
    messages.join();
    EXPECT_TRUE(gotUp == up) << "up: " << gotUp.size() << " of " << up.size() << " bytes";
    EXPECT_TRUE(gotDown == down) << "down: " << gotDown.size() << " of " << down.size() << " bytes";
    // Messages may be given up under loss, never cut or changed.
    int whole = 0;
    uint32_t channel = 0;
    uint32_t flags = 0;
    KSmartPtr<KData> data;
    while (server->receiveMessage(&channel, &flags, &data) == KResultOK) {
        EXPECT_EQ(channel, 3u);
        const size_t length = data->length();
        ASSERT_GE(length, 100u);
        ASSERT_EQ((length - 100) % 97, 0u);
        const int i = static_cast<int>((length - 100) / 97);
        EXPECT_TRUE(std::string(static_cast<const char*>(data->bytes()), length) == pattern(length, 30 + i));
        ++whole;
    }
    EXPECT_GT(whole, 0);
    EXPECT_EQ(client->state(), KSocketKUDP::StateConnected);
    EXPECT_GT(net.reordered(), 0u);
    client->close();
    server->close();
    listener->close();
}

INSTANTIATE_TEST_SUITE_P(Loss, KUDPUnderLoss, testing::Values(1, 5, 20), [](const testing::TestParamInfo<int>& param) {
    return std::to_string(param.param) + "Percent";
});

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
