// The peer-to-peer datagrams and the NAT punch on loopback: the wire form with and without a
// cipher, who counts as the peer, how two sides meet and learn each other, and what the punch
// sends and leaves behind.
#include "HyperTestSupport.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KRandomStream.h"
#include "serialization/KPropertyListWriter.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

using namespace hypertest;

namespace {

KSmartPtr<KAESCryptorECB> testCryptor() {
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    return KAESCryptorECB::cryptorWithKey(key, 128);
}

KSmartPtr<KSocket> loopbackUDP() { return KSocket::udpSocketBoundToEndpoint(endpointOf("127.0.0.1", 0).get(), false); }

}  // namespace

TEST(VLHyperP2PTest, EncryptedDatagramsPadToWholeBlocksAndDecodeBack) {
    KSmartPtr<KAESCryptorECB> cryptor = testCryptor();
    KSmartPtr<KRandomStream> random = KRandomStream::defaultStream();
    ASSERT_TRUE(cryptor && random);
    for (size_t uidLength = 1; uidLength < 40; ++uidLength) {
        SCOPED_TRACE(uidLength);
        KSmartPtr<KString> uid = KString::stringWithUTF8String(std::string(uidLength, 'm').c_str());
        KSmartPtr<KData> plain = VLHyperP2P::encodeDatagram(uid, KSTR("tok"), true, nullptr, 16, nullptr);
        KSmartPtr<KData> sealed = VLHyperP2P::encodeDatagram(uid, KSTR("tok"), true, cryptor, 16, random);
        ASSERT_TRUE(plain && sealed);
        // The length word, the list and 1 to 16 random bytes.
        EXPECT_EQ(sealed->length(), (4 + plain->length() + 1 + 15) / 16 * 16);
        KSmartPtr<KDictionary> opened = VLHyperP2P::decodeDatagram(sealed->bytes(), sealed->length(), cryptor, 16);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(VLHyperP2P::isFromPeer(opened, KSTR("tok"), uid));
        EXPECT_TRUE(opened->boolForKey(KSTR("is_ack")));
    }
    KSmartPtr<KData> sealed = VLHyperP2P::encodeDatagram(KSTR("m"), KSTR("t"), false, cryptor, 16, random);
    // Cut, unaligned, or a length word past the block: dropped.
    EXPECT_FALSE(VLHyperP2P::decodeDatagram(sealed->bytes(), sealed->length() - 1, cryptor, 16));
    uint8_t forged[16] = {0xff, 0xff, 0, 0};
    cryptor->encryptBytes(forged, 16, nullptr);
    EXPECT_FALSE(VLHyperP2P::decodeDatagram(forged, 16, cryptor, 16));
    EXPECT_FALSE(VLHyperP2P::decodeDatagram("not a list", 10, nullptr, 16));
}

TEST(VLHyperP2PTest, OnlyThePeersMachineWithTheTokenCounts) {
    struct Case {
        const char* name;
        const char* machine;
        const char* token;  // null: absent
        const char* ours;   // the connection's token; null: none
        bool peer;
    } cases[] = {
        {"right machine and token", "agent", "t1", "t1", true},
        {"no token", "agent", nullptr, "t1", false},
        {"wrong token", "agent", "t2", "t1", false},
        {"wrong machine", "other", "t1", "t1", false},
        {"a connection without a token accepts none", "agent", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KString> token = c.token ? KString::stringWithUTF8String(c.token) : nullptr;
        KSmartPtr<KData> datagram =
            VLHyperP2P::encodeDatagram(KString::stringWithUTF8String(c.machine), token, false, nullptr, 16, nullptr);
        KSmartPtr<KDictionary> decoded = VLHyperP2P::decodeDatagram(datagram->bytes(), datagram->length(), nullptr, 16);
        ASSERT_TRUE(decoded);
        KSmartPtr<KString> ours = c.ours ? KString::stringWithUTF8String(c.ours) : nullptr;
        EXPECT_EQ(VLHyperP2P::isFromPeer(decoded, ours, KSTR("agent")), c.peer);
    }
}

TEST(VLHyperP2PTest, TwoSidesMeetAndASideWithoutTargetsLearnsThem) {
    for (bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "clear");
        LoopThread thread;
        KSmartPtr<KSocket> clientSocket = loopbackUDP();
        KSmartPtr<KSocket> agentSocket = loopbackUDP();
        KSmartPtr<HyperRecorder> clientSeen = kNew<HyperRecorder>();
        KSmartPtr<HyperRecorder> agentSeen = kNew<HyperRecorder>();
        KSmartPtr<VLHyperP2P> client;
        KSmartPtr<VLHyperP2P> agent;
        KSmartPtr<KAESCryptorECB> cryptor = encrypted ? testCryptor() : nullptr;
        thread.call([&] {
            client = kNew<VLHyperP2P>(thread.loop(), KSTR("tok"), clientSocket, KSTR("c"), KSTR("a"), cryptor, 16);
            agent = kNew<VLHyperP2P>(thread.loop(), KSTR("tok"), agentSocket, KSTR("a"), KSTR("c"), cryptor, 16);
            clientSeen->watch(client);
            agentSeen->watch(agent);
            client->startPartyWait();
            agent->startPartyWait();
            // The client had no candidates of the agent; the agent has the client's.
            client->startConnectAttempts(nullptr);
            agent->startConnectAttempts(KArray::arrayWithObject(clientSocket->localAddress()));
        });
        ASSERT_TRUE(waitFor([&] { return clientSeen->acks > 0 && agentSeen->acks > 0; }, 30.0));
        EXPECT_TRUE(clientSeen->ackedEndpoint->isEqual(agentSocket->localAddress().get()));
        EXPECT_TRUE(agentSeen->ackedEndpoint->isEqual(clientSocket->localAddress().get()));
        uint64_t learned = 0;
        thread.call([&] {
            learned = client->targetCount();
            client->stop();
            client->stop();
            agent->stop();
        });
        EXPECT_EQ(learned, 1u);
        EXPECT_EQ(clientSeen->p2pFailures.load(), 0);
    }
}

TEST(VLHyperP2PTest, AttemptsWithoutAnAnswerFailAfterFiveSeconds) {
    LoopThread thread;
    KSmartPtr<KSocket> socket = loopbackUDP();
    KSmartPtr<KSocket> silent = loopbackUDP();
    KSmartPtr<HyperRecorder> seen = kNew<HyperRecorder>();
    KSmartPtr<VLHyperP2P> p2p;
    const auto start = std::chrono::steady_clock::now();
    thread.call([&] {
        p2p = kNew<VLHyperP2P>(thread.loop(), KSTR("tok"), socket, KSTR("c"), KSTR("a"), nullptr, 16);
        seen->watch(p2p);
        p2p->startPartyWait();
        p2p->startConnectAttempts(KArray::arrayWithObject(silent->localAddress()));
    });
    ASSERT_TRUE(waitFor([&] { return seen->p2pFailures > 0; }, 8.0));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(took, 4.5);
    EXPECT_EQ(seen->acks.load(), 0);
    // Every 20 ms a datagram went to the silent target.
    int received = 0;
    uint8_t buffer[2048];
    uint64_t n = 0;
    KSmartPtr<KSocketEndpoint> from;
    while (silent->pollReadWithTimeout(0) == KResultOK && silent->receiveFrom(buffer, sizeof buffer, &n, &from) == 0)
        received++;
    EXPECT_GT(received, 150);
    EXPECT_TRUE(p2p->isStopped());
}

TEST(VLHyperP2PTest, ThePunchSendsOneByteWithItsTTLToEveryPortAndPutsTheTTLBack) {
    LoopThread thread;
    KSmartPtr<KSocket> socket = loopbackUDP();
    KSmartPtr<KSocket> target = loopbackUDP();
    const int64_t port = target->localAddress()->port();
    int on = 1;
    ASSERT_EQ(::setsockopt(target->descriptor(), IPPROTO_IP, IP_RECVTTL, &on, sizeof on), 0);
    long long before = 0;
    ASSERT_EQ(socket->ttl(&before), KResultOK);
    const uint64_t start = uint64_t(port) - 20;
    KSmartPtr<VLHyperNATPunch> punch;
    thread.call([&] {
        punch = kNew<VLHyperNATPunch>(thread.loop(), KSocketAddress::loopbackIPv4Address().get(), start, 40, socket, 5);
        punch->start();
    });
    ASSERT_TRUE(waitFor([&] { return punch->isFinished(); }, 30.0));
    EXPECT_EQ(punch->nextPort(), start + 40);
    EXPECT_EQ(punch->sentCount(), 40u);
    long long after = 0;
    ASSERT_EQ(socket->ttl(&after), KResultOK);
    EXPECT_EQ(after, before);

    // The target port got "1" with TTL 5.
    ASSERT_EQ(target->pollReadWithTimeout(1.0), KResultOK);
    char byte = 0;
    char control[64];
    iovec io = {&byte, 1};
    msghdr message = {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ASSERT_EQ(::recvmsg(target->descriptor(), &message, 0), 1);
    EXPECT_EQ(byte, '1');
    int ttl = -1;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_TTL)
            std::memcpy(&ttl, CMSG_DATA(header), sizeof ttl);
    }
    EXPECT_EQ(ttl, 5);
    EXPECT_NE(target->pollReadWithTimeout(0.05), KResultOK);  // one datagram per port
}

TEST(VLHyperP2PTest, ThePunchEndsAtTheFirstFailedSendAndStillRestoresTheTTL) {
    LoopThread thread;
    KSmartPtr<KSocket> socket = loopbackUDP();
    long long before = 0;
    ASSERT_EQ(socket->ttl(&before), KResultOK);
    KSmartPtr<VLHyperNATPunch> punch;
    // An IPv6 destination on an IPv4 socket: the very first send fails.
    thread.call([&] {
        punch =
            kNew<VLHyperNATPunch>(thread.loop(), KSocketAddress::loopbackIPv6Address().get(), 1000, 64535, socket, 5);
        punch->start();
    });
    ASSERT_TRUE(punch->isFinished());
    EXPECT_EQ(punch->sentCount(), 0u);
    EXPECT_EQ(punch->nextPort(), 1001u);
    long long after = 0;
    ASSERT_EQ(socket->ttl(&after), KResultOK);
    EXPECT_EQ(after, before);
}
