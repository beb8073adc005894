// The receive queue: ordering, acks with ranges, partial reads, channels, messages behind gaps,
// shifts that keep stream data, and the cap on what a peer can make it hold.
#include "KUDPRecvQueue.h"

#include "core/KData.h"
#include "core/KMutableData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An id of 0 means "reuse the sequence", so a test passes its own id only when the two must
// differ. The copy has no bounds check: callers keep bytes within the payload array.
KUDPPacket dataPacket(uint16_t sequence, const std::string& bytes, uint16_t channel = 0, uint16_t id = 0) {
    KUDPPacket p;
    p.type = KUDPPacketData;
    p.sequence = sequence;
    p.transmissionId = id ? id : sequence;
    p.channel = channel;
    p.length = static_cast<uint32_t>(bytes.size());
    std::memcpy(p.payload, bytes.data(), bytes.size());
    return p;
}

KUDPPacket messagePacket(uint8_t type, uint16_t sequence, const std::string& bytes, uint16_t channel = 3) {
    KUDPPacket p = dataPacket(sequence, bytes, channel);
    p.type = type;
    return p;
}

// Everything one dataArrived call hands back. The flags start false, so one the queue leaves
// untouched reads as not set.
struct Arrival {
    KUDPPacket ack;
    bool readable = false;
    bool force = false;
    KResult result = KResultOK;
};

// The packet comes in by value, so the pointer the queue receives is valid only during the call.
Arrival arrive(KUDPRecvQueue* queue, KUDPPacket packet) {
    Arrival a;
    a.result = queue->dataArrived(&packet, &a.readable, &a.ack, &a.force);
    return a;
}

// Decodes the ack payload as pairs of big-endian 16-bit sequences, first and last inclusive: bytes
// 0, 4, 0, 5 give {4, 5}. An incomplete group at the end is left out.
std::vector<std::pair<int, int>> ranges(const KUDPPacket& ack) {
    std::vector<std::pair<int, int>> out;
    for (uint32_t i = 0; i + 4 <= ack.length; i += 4)
        out.emplace_back((ack.payload[i] << 8) | ack.payload[i + 1], (ack.payload[i + 2] << 8) | ack.payload[i + 3]);
    return out;
}

// Makes a single readStream call, so the result shows where one read stops. chosen starts false
// each time, which lets the queue pick the channel afresh whatever value the caller's variable
// still holds. The result code is dropped; a read that yields nothing gives an empty string.
std::string readAll(KUDPRecvQueue* queue, uint16_t* channel = nullptr, uint64_t size = 65536) {
    std::vector<char> buffer(size);
    uint64_t n = 0;
    bool chosen = false;
    bool ackBuilt = false;
    KUDPPacket ack;
    queue->readStream(channel, &chosen, buffer.data(), size, &n, &ackBuilt, &ack);
    return std::string(buffer.data(), n);
}

}  // namespace

TEST(KUDPRecvQueue, AcksTheInOrderRunAndTheRangesBeyondGaps) {
    auto queue = kNew<KUDPRecvQueue>(KUDPPacketSize, KUDPDefaultWindow);
    Arrival last;
    // Sequences 3 and 6 are left out, which makes two gaps.
    for (uint16_t s : {1, 2, 4, 5, 7})
        last = arrive(queue.get(), dataPacket(s, "x"));
    EXPECT_EQ(last.ack.type, KUDPPacketAck);
    EXPECT_EQ(last.ack.sequence, 2);
    EXPECT_EQ(last.ack.transmissionId, 7);
    // A lone packet beyond a gap is a range with equal ends.
    EXPECT_EQ(ranges(last.ack), (std::vector<std::pair<int, int>>{{4, 5}, {7, 7}}));
    // Each packet carries one byte, and bytes held beyond a gap shrink the advertised window just
    // as in-order ones do.
    EXPECT_EQ(last.ack.window, KUDPDefaultWindow - 5);
    // Old and duplicate packets are not stored, yet acknowledged.
    const Arrival old = arrive(queue.get(), dataPacket(2, "y", 0, 99));
    EXPECT_EQ(old.ack.transmissionId, 99);
    EXPECT_EQ(queue->bytesHeld(), 5u);
    // The read stops before the missing 3, although 4, 5 and 7 are already held.
    EXPECT_EQ(readAll(queue.get()), "xx");
    arrive(queue.get(), dataPacket(3, "3"));
    arrive(queue.get(), dataPacket(4, "dup"));
    // The first copy of 4 wins: the text is 3, then the original x of 4 and of 5, with nothing of
    // "dup".
    EXPECT_EQ(readAll(queue.get()), "3xx");
    const Arrival fill = arrive(queue.get(), dataPacket(6, "6"));
    // Filling 6 joins it to the waiting 7, so the cumulative sequence moves by two and no range
    // remains.
    EXPECT_EQ(fill.ack.sequence, 7);
    EXPECT_TRUE(ranges(fill.ack).empty());
}

TEST(KUDPRecvQueue, KeepAliveForcesAnAckAndStoresNothing) {
    auto queue = kNew<KUDPRecvQueue>(KUDPPacketSize, KUDPDefaultWindow);
    // Sequence 0 without payload is the keep-alive; the queue still expects 1 afterwards.
    const Arrival a = arrive(queue.get(), dataPacket(0, ""));
    EXPECT_TRUE(a.force);
    EXPECT_FALSE(a.readable);
    EXPECT_EQ(a.ack.sequence, 0);
    EXPECT_EQ(queue->bytesHeld(), 0u);
}

TEST(KUDPRecvQueue, SmallReadsContinueInsideAPacketAndChannelsStaySeparate) {
    auto queue = kNew<KUDPRecvQueue>(KUDPPacketSize, KUDPDefaultWindow);
    arrive(queue.get(), dataPacket(1, "abcdef", 1));
    arrive(queue.get(), dataPacket(2, "XY", 2));
    EXPECT_EQ(readAll(queue.get(), nullptr, 4), "abcd");
    uint16_t channel = 0;
    // The rest of packet 1 must survive the short read. With a channel pointer the read ends where
    // the channel changes, even though "XY" is ready.
    EXPECT_EQ(readAll(queue.get(), &channel), "ef");
    EXPECT_EQ(channel, 1);
    EXPECT_EQ(readAll(queue.get(), &channel), "XY");
    EXPECT_EQ(channel, 2);
    // Without a channel the bytes of every channel join.
    arrive(queue.get(), dataPacket(3, "1", 1));
    arrive(queue.get(), dataPacket(4, "2", 2));
    EXPECT_EQ(readAll(queue.get()), "12");
}

TEST(KUDPRecvQueue, MessagesBecomeReadableWholeEvenBehindAGap) {
    auto queue = kNew<KUDPRecvQueue>(KUDPPacketSize, KUDPDefaultWindow);
    // Sequences 1 and 2 never arrive, so the whole message sits beyond a gap.
    arrive(queue.get(), messagePacket(KUDPPacketMessageFirst, 3, "he"));
    EXPECT_FALSE(queue->hasReadable());
    arrive(queue.get(), messagePacket(KUDPPacketMessageMiddle, 4, "ll"));
    const Arrival last = arrive(queue.get(), messagePacket(KUDPPacketMessageLast, 5, "o"));
    EXPECT_TRUE(last.readable);
    uint16_t channel = 0;
    // Starts at a value other than 0 so that the check below proves readMessage wrote it.
    uint32_t flags = 9;
    KSmartPtr<KData> data;
    ASSERT_EQ(queue->readMessage(&channel, &flags, &data), KResultOK);
    EXPECT_EQ(std::string(static_cast<const char*>(data->bytes()), data->length()), "hello");
    EXPECT_EQ(channel, 3);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(queue->readMessage(&channel, &flags, &data), KResultNoData);
}

TEST(KUDPRecvQueue, MessagesShareOneBufferThatKeepsItsMemory) {
    auto queue = kNew<KUDPRecvQueue>(KUDPPacketSize, KUDPDefaultWindow);
    const std::string part(1300, 'm');
    arrive(queue.get(), messagePacket(KUDPPacketMessageFirst, 1, part));
    arrive(queue.get(), messagePacket(KUDPPacketMessageMiddle, 2, part));
    arrive(queue.get(), messagePacket(KUDPPacketMessageLast, 3, part));
    arrive(queue.get(), messagePacket(KUDPPacketMessageSingle, 4, "x"));
    uint16_t channel = 0;
    uint32_t flags = 0;
    KSmartPtr<KData> first;
    ASSERT_EQ(queue->readMessage(&channel, &flags, &first), KResultOK);
    ASSERT_EQ(first->length(), 3 * part.size());
    KMutableData* buffer = kQueryClass<KMutableData>(first.get());
    ASSERT_NE(buffer, nullptr);
    const uint64_t capacity = buffer->capacity();
    KSmartPtr<KData> second;
    ASSERT_EQ(queue->readMessage(&channel, &flags, &second), KResultOK);
    // Both reads return the same object, so a later message replaces the bytes seen through an
    // earlier pointer. Copy what must outlast the next read.
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(std::string(static_cast<const char*>(second->bytes()), second->length()), "x");
    // Going from 3900 bytes to 1 must not release memory.
    EXPECT_GE(buffer->capacity(), capacity);
    EXPECT_GE(buffer->capacity(), 3 * part.size());
}

TEST(KUDPRecvQueue, ShiftGivesUpMessagesAndGapsButKeepsStreamData) {
    auto queue = kNew<KUDPRecvQueue>(KUDPPacketSize, KUDPDefaultWindow);
    // Expected 1; 2 is stream data that arrived, 1 and 4 are fragments that never will.
    arrive(queue.get(), dataPacket(2, "kept"));
    arrive(queue.get(), messagePacket(KUDPPacketMessageMiddle, 3, "frag"));
    arrive(queue.get(), dataPacket(6, "after"));
    KUDPPacket shift;
    shift.type = KUDPPacketShiftSequence;
    // The shift gives up everything through 4, so the queue expects 5 next.
    shift.sequence = 4;
    shift.transmissionId = 50;
    bool readable = false;
    KUDPPacket ack;
    ASSERT_EQ(queue->shiftArrived(&shift, &readable, &ack), KResultOK);
    EXPECT_TRUE(readable);
    EXPECT_EQ(ack.sequence, 4);
    // "frag" is gone with its message, while "after" at 6 still waits for 5.
    EXPECT_EQ(readAll(queue.get()), "kept");
    arrive(queue.get(), dataPacket(5, "five"));
    EXPECT_EQ(readAll(queue.get()), "fiveafter");
    // A shift to before the expected sequence changes nothing.
    shift.sequence = 2;
    ASSERT_EQ(queue->shiftArrived(&shift, &readable, &ack), KResultOK);
    // 5 and 6 have arrived since, and the late shift must not move the sequence back.
    EXPECT_EQ(ack.sequence, 6);
}

TEST(KUDPRecvQueue, RefusesAPeerThatIgnoresTheWindow) {
    auto queue = kNew<KUDPRecvQueue>(KUDPPacketSize, 16384);
    const std::string chunk(1366, 'z');
    KResult result = KResultOK;
    uint16_t s = 1;
    uint64_t stored = 0;
    // Nothing is read, so even in-order data piles up. The limit of 2000 ends the loop if the
    // queue never refuses.
    for (; s < 2000 && result == KResultOK; ++s) {
        result = arrive(queue.get(), dataPacket(s, chunk)).result;
        stored = queue->bytesHeld();
    }
    EXPECT_EQ(result, KResultOverflow);
    EXPECT_LE(stored, 16384 + KUDPRecvQueue::kByteMargin + chunk.size());
    // Out-of-order packets of no bytes count against the packet cap.
    auto empty = kNew<KUDPRecvQueue>(KUDPPacketSize, KUDPDefaultWindow);
    result = KResultOK;
    // Starting at 2 leaves 1 missing, so no packet ever comes into order. With no payload the byte
    // limit cannot be what refuses them, and the sequences stay below 65536 without wrapping.
    for (uint32_t k = 0; k < 6000 && result == KResultOK; ++k)
        result = arrive(empty.get(), messagePacket(KUDPPacketMessageMiddle, static_cast<uint16_t>(2 + k), "")).result;
    EXPECT_EQ(result, KResultOverflow);
}
