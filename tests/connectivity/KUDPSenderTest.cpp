// The sender's reaction to acks on a hand-made send queue: retiring, loss and fast
// retransmission, recovery, bad range lists, and shifts that never pass stream data the
// receiver still misses.
#include "KUDPSender.h"
#include "KUDPCC.h"
#include "KUDPTestSupport.h"

#include "../KeFoundation/TestThreadLogCapture.h"

#include "core/KData.h"
#include "net/KSocketPosix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace kudptest;

class KUDPSenderTestAccess {
public:
    static void queue(KUDPSender* s, uint8_t type, uint16_t sequence, uint16_t id, int64_t lossCount = 0) {
        auto* p = new KUDPPacket();
        p->type = type;
        p->sequence = sequence;
        p->transmissionId = id;
        p->length = 100;
        p->lossCount = lossCount;
        p->inFlight = lossCount == 0;
        p->lastSendTime = s->m_clock->now();
        if (p->inFlight) {
            s->m_bytesInFlight += p->length;
            s->m_packetsInFlight++;
        }
        s->m_queue.push_back(p);
        s->m_nextSequence = static_cast<uint16_t>(sequence + 1);
    }
    static void setNextTransmissionId(KUDPSender* s, uint16_t id) { s->m_nextTransmissionId = id; }
    static std::vector<uint16_t> sequences(KUDPSender* s) {
        std::vector<uint16_t> out;
        for (KUDPPacket* p : s->m_queue)
            out.push_back(p->sequence);
        return out;
    }
    static KUDPPacket* find(KUDPSender* s, uint16_t sequence) {
        for (KUDPPacket* p : s->m_queue)
            if (p->sequence == sequence)
                return p;
        return nullptr;
    }
    static int recoveryState(KUDPSender* s) { return s->m_recoveryState; }
    static uint16_t recoveryPoint(KUDPSender* s) { return s->m_recoveryPoint; }
    static int64_t bytesInFlight(KUDPSender* s) { return s->m_bytesInFlight; }
    static void growWindow(KUDPSender* s, int64_t bytes) { s->m_cc->onAck(bytes, s->m_cc->cWindow(), 0, 0); }
    static void shiftIfNeeded(KUDPSender* s) { s->shiftSequenceIfNeeded(s->m_clock->now()); }
};

namespace {

using Access = KUDPSenderTestAccess;

KUDPPacket ackOf(uint16_t cumulative, uint16_t echoed, std::vector<std::pair<uint16_t, uint16_t>> ranges,
                 uint32_t extraBytes = 0) {
    KUDPPacket ack;
    ack.type = KUDPPacketAck;
    ack.sequence = cumulative;
    ack.transmissionId = echoed;
    ack.window = KUDPDefaultWindow;
    uint32_t n = 0;
    for (auto [first, last] : ranges) {
        ack.payload[n++] = static_cast<uint8_t>(first >> 8);
        ack.payload[n++] = static_cast<uint8_t>(first);
        ack.payload[n++] = static_cast<uint8_t>(last >> 8);
        ack.payload[n++] = static_cast<uint8_t>(last);
    }
    ack.length = n + extraBytes;
    return ack;
}

struct Fixture {
    RawPeer peer;
    KSmartPtr<KSocket> udp = KSocket::udpSocketBoundToEndpoint(loopback(0).get(), false);
    KSmartPtr<KUDPManualClock> clock = kNew<KUDPManualClock>(100.0);
    KSmartPtr<KUDPSender> sender;
    Fixture() {
        sender = kNew<KUDPSender>(udp.get(), peer.address().get(), KUDPPacketSize, KUDPDefaultWindow, clock.get());
    }
    // Datagrams the sender wrote.
    std::vector<KUDPPacket> written() { return peer.drain(0.1); }
};

// A UDP socket whose next sends fail with the given code, as a full send buffer does; loopback
// never fills one.
K_CLASS_STATICS(CloggedUDPSocket);
class CloggedUDPSocket : public KInherits<KSocketPosix, CloggedUDPSocket_statics::typeNameVal> {
public:
    using KInherits<KSocketPosix, CloggedUDPSocket_statics::typeNameVal>::KInherits;
    static KSmartPtr<CloggedUDPSocket> make() {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        return kNew<CloggedUDPSocket>(fd, IPPROTO_UDP);
    }
    KResult sendTo(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* endpoint) override {
        if (clogged > 0) {
            clogged--;
            return code;
        }
        return KSocketPosix::sendTo(bytes, length, sent, endpoint);
    }
    int clogged = 0;
    KResult code = KResultInProgress;
};

}  // namespace

// A datagram the socket cannot take now is no failure: it is logged as in progress, and the ack
// waits as the pending one until the socket takes it.
TEST(KUDPSender, AnAckTheSocketCannotTakeIsLoggedInProgressAndKeptPending) {
    for (KResult code : {KResultInProgress, KResultBufferFull}) {
        SCOPED_TRACE(code);
        RawPeer peer;
        KSmartPtr<CloggedUDPSocket> udp = CloggedUDPSocket::make();
        KSmartPtr<KUDPManualClock> clock = kNew<KUDPManualClock>(100.0);
        auto sender = kNew<KUDPSender>(udp.get(), peer.address().get(), KUDPPacketSize, KUDPDefaultWindow, clock.get());
        LogCapture log;
        udp->code = code;
        udp->clogged = 1;
        KUDPPacket ack = ackOf(5, 1, {});
        EXPECT_EQ(sender->sendAck(ack, true, false), KResultOK);
        EXPECT_EQ(log.linesOf("KUDPSender"), (std::vector<std::string>{"in progress", "in progress on ack",
                                                                       "can't send ack now, in progress, pending"}));
        EXPECT_TRUE(peer.drain(0.1).empty());
        ack = ackOf(6, 2, {});
        EXPECT_EQ(sender->sendAck(ack, true, false), KResultOK);
        std::vector<KUDPPacket> written = peer.drain(0.1);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].sequence, 6);
    }
}

TEST(KUDPSender, AckRetiresAcknowledgesAndRetransmitsTheGapOnce) {
    Fixture f;
    for (uint16_t s = 10; s <= 19; ++s)
        Access::queue(f.sender.get(), KUDPPacketData, s, static_cast<uint16_t>(90 + s));
    Access::setNextTransmissionId(f.sender.get(), 110);
    Access::growWindow(f.sender.get(), 40000);
    const int64_t window = f.sender->congestionWindow();
    f.sender->onAck(ackOf(12, 107, {{14, 17}}));
    EXPECT_EQ(Access::sequences(f.sender.get()), (std::vector<uint16_t>{13, 14, 15, 16, 17, 18, 19}));
    for (uint16_t s = 14; s <= 17; ++s)
        EXPECT_TRUE(Access::find(f.sender.get(), s)->acknowledged) << s;
    EXPECT_FALSE(Access::find(f.sender.get(), 18)->acknowledged);
    std::vector<KUDPPacket> resent = f.written();
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(resent[0].sequence, 13);
    EXPECT_EQ(resent[0].transmissionId, 110);
    EXPECT_EQ(Access::recoveryState(f.sender.get()), 1);
    EXPECT_EQ(Access::recoveryPoint(f.sender.get()), 13);
    EXPECT_EQ(f.sender->congestionWindow(), window / 2);
    EXPECT_EQ(f.sender->retransmissions(), 1u);
    // The same ack again changes nothing: 13 went out later than the transmission it answers.
    f.sender->onAck(ackOf(12, 107, {{14, 17}}));
    EXPECT_TRUE(f.written().empty());
    EXPECT_EQ(f.sender->retransmissions(), 1u);
    EXPECT_EQ(f.sender->congestionWindow(), window / 2);
    EXPECT_EQ(Access::recoveryState(f.sender.get()), 1);
    // The cumulative ack past the recovery point ends recovery.
    f.sender->onAck(ackOf(19, 111, {}));
    EXPECT_TRUE(Access::sequences(f.sender.get()).empty());
    EXPECT_EQ(Access::recoveryState(f.sender.get()), 0);
    EXPECT_EQ(Access::bytesInFlight(f.sender.get()), 0);
}

TEST(KUDPSender, AnEncryptedSenderKeepsTheWindowsOfUnencryptedSegments) {
    Fixture f;
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    f.sender->setWriteKey(KData::dataWithBytes(key, sizeof key));
    for (uint16_t s = 10; s <= 19; ++s)
        Access::queue(f.sender.get(), KUDPPacketData, s, static_cast<uint16_t>(90 + s));
    Access::setNextTransmissionId(f.sender.get(), 110);
    // A loss at the first window halves it to below the floor of four segments: the floor is
    // that of unencrypted segments (4 x 1366), not of the encrypted payload (4 x 1357).
    f.sender->onAck(ackOf(12, 107, {{14, 17}}));
    EXPECT_EQ(Access::recoveryState(f.sender.get()), 1);
    EXPECT_EQ(f.sender->congestionWindow(), 4 * int64_t(KUDPDataPayload));
}

TEST(KUDPSender, SkipsBrokenAndStaleAcks) {
    Fixture f;
    for (uint16_t s = 1; s <= 4; ++s)
        Access::queue(f.sender.get(), KUDPPacketData, s, s);
    Access::setNextTransmissionId(f.sender.get(), 5);
    struct Row {
        const char* name;
        KUDPPacket ack;
    };
    const Row rows[] = {
        {"three 16-bit values", ackOf(0, 4, {{2, 3}}, 2)},
        {"range beyond the queue", ackOf(0, 4, {{9, 10}})},
        {"range running past the queue's end", ackOf(0, 4, {{3, 8}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        f.sender->onAck(row.ack);
        EXPECT_EQ(Access::sequences(f.sender.get()).size(), 4u);
        EXPECT_EQ(f.sender->retransmissions(), 0u);
    }
    // A spare last byte is ignored.
    f.sender->onAck(ackOf(1, 4, {{3, 4}}, 1));
    EXPECT_EQ(Access::sequences(f.sender.get()), (std::vector<uint16_t>{2, 3, 4}));
    EXPECT_TRUE(Access::find(f.sender.get(), 3)->acknowledged);
    // An ack older than the last one is dropped whole.
    f.sender->onAck(ackOf(4, 2, {}));
    EXPECT_EQ(Access::sequences(f.sender.get()).size(), 3u);
}

TEST(KUDPSender, ShiftPassesAbandonedMessagesButNeverMissingStreamData) {
    Fixture f;
    // 1 stream data not yet acknowledged, 2-4 a message whose middle fragment was lost.
    Access::queue(f.sender.get(), KUDPPacketData, 1, 1);
    Access::queue(f.sender.get(), KUDPPacketMessageFirst, 2, 2);
    Access::queue(f.sender.get(), KUDPPacketMessageMiddle, 3, 3, 1);
    Access::queue(f.sender.get(), KUDPPacketMessageLast, 4, 4);
    Access::queue(f.sender.get(), KUDPPacketData, 5, 5);
    Access::setNextTransmissionId(f.sender.get(), 6);
    Access::shiftIfNeeded(f.sender.get());
    EXPECT_EQ(countOf(f.written(), KUDPPacketShiftSequence), 0) << "a shift would give up stream byte packet 1";
    // Once the receiver has 1 (and 5, beyond the gap), the shift gives up the whole message.
    f.sender->onAck(ackOf(1, 5, {{5, 5}}));
    std::vector<KUDPPacket> sent = f.written();
    ASSERT_GE(countOf(sent, KUDPPacketShiftSequence), 1);
    for (const KUDPPacket& p : sent) {
        if (p.type == KUDPPacketShiftSequence) {
            EXPECT_EQ(p.sequence, 4);
        }
    }
}
