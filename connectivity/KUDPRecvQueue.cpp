/*
 * Holds the packets from m_expected on in one deque, sorted by sequence and without duplicates; a
 * missing packet is simply absent. Arrivals are decrypted, copied in by insert and answered with
 * an ack worked out from the deque. Readers mark records delivered wherever they stand, and
 * advance then drops the delivered run at the front and moves m_expected past it. m_bytesHeld
 * counts the stored bytes not yet consumed, so it must fall whenever a record is marked delivered
 * or partly read: the window and the overflow check depend on it. The private helpers run under
 * the lock of the public call.
 */
#include "KUDPRecvQueue.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "crypto/KAESCryptorCBC.h"
#include "streams/KByteWriter.h"

#include <algorithm>
#include <cstring>

namespace {

const char* const kModule = "KUDPRecvQueue";

// Both hold across the wrap: for 65535 and 0 the difference 65535 lies outside ±32766, so the
// distance becomes 0 − 65535, which is negative, and 65535 is before 0.
bool before(uint16_t a, uint16_t b) { return KUDPPacket::sequenceDistance(a, b) < 0; }
bool after(uint16_t a, uint16_t b) { return KUDPPacket::sequenceDistance(a, b) > 0; }

}  // namespace

KUDPRecvQueue::KUDPRecvQueue(uint32_t packetSize, uint64_t byteLimit)
    : m_packetSize(packetSize), m_byteLimit(byteLimit), m_message(KMutableData::mutableData()) {
    // One buffer serves every message: it keeps its memory between them.
    m_message->growthFlags |= KDataGrowthPowerOfTwo | KDataGrowthNeverShrink;
}

KUDPRecvQueue::~KUDPRecvQueue() {
    for (KUDPPacket* p : m_queue)
        delete p;
}

KUDPPacket* KUDPRecvQueue::takeRecord() { return m_free.take(); }

void KUDPRecvQueue::recycle(KUDPPacket* packet) { m_free.give(packet); }

uint64_t KUDPRecvQueue::freeSpace() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The bytes held may pass the limit by up to the margin before the peer is refused, and the
    // unsigned subtraction would then wrap to a huge window.
    return m_bytesHeld >= m_byteLimit ? 0 : m_byteLimit - m_bytesHeld;
}

uint64_t KUDPRecvQueue::bytesHeld() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_bytesHeld;
}

// Delivered records that wait behind a gap still count as packets but no longer as bytes. Small
// packets meet the count first: 4097 records of 100 bytes hold only 409700 bytes.
bool KUDPRecvQueue::overCap() const { return m_bytesHeld > m_byteLimit + kByteMargin || m_queue.size() > kPacketCap; }

// A key too short for a cryptor leaves the same state as a null key: later payloads are stored as
// they arrive. Decryption happens once, before insert, so a change of key does not touch records
// already queued.
void KUDPRecvQueue::setReadKey(KData* key) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cryptor = key ? kudpCryptorWithKey(key) : nullptr;
    m_readKey = m_cryptor ? key : nullptr;
}

// Returns false for a packet that needs no storing. One before m_expected was consumed or given
// up; a duplicate of a consumed message that waits behind a gap is caught because its delivered
// record is still queued.
bool KUDPRecvQueue::insert(KUDPPacket* packet) {
    if (before(packet->sequence, m_expected))
        return false;
    // Most packets arrive in order: look at the tail first.
    auto position = m_queue.end();
    // A packet not before the tail goes to the end. Otherwise the scan finds the first later
    // record: with 6 and 9 queued, 8 goes in front of 9. An empty queue takes the else branch too
    // and keeps end().
    if (!m_queue.empty() && !after(m_queue.back()->sequence, packet->sequence)) {
        if (m_queue.back()->sequence == packet->sequence)
            return false;
    } else {
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if ((*it)->sequence == packet->sequence)
                return false;
            if (after((*it)->sequence, packet->sequence)) {
                position = it;
                break;
            }
        }
    }
    KUDPPacket* copy = takeRecord();
    copy->copyFrom(*packet);
    copy->delivered = false;
    m_queue.insert(position, copy);
    m_bytesHeld += copy->length;
    return true;
}

// Fills `ack` whatever becomes of the packet, so a duplicate, a keep-alive or a packet that fails
// to decrypt is answered as well, and an overflow still leaves a filled ack. Decryption works in
// place and changes the caller's record.
KResult KUDPRecvQueue::dataArrived(KUDPPacket* packet, bool* readable, KUDPPacket* ack, bool* forceAck) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    *readable = false;
    *forceAck = false;
    // Only an empty data packet is a keep-alive. It is sent in the clear even on an encrypted
    // socket, so it is recognised before decryption.
    if (packet->length == 0 && packet->type == KUDPPacketData) {
        *forceAck = true;
    } else if (m_cryptor && packet->decrypt(m_cryptor.get()) < 0) {
        logMessage(kModule, this, kLogDebug, "packet %d failed to decrypt", static_cast<int>(packet->sequence));
    } else if (m_cryptor && packet->length == 0) {
        *forceAck = true;
    } else if (insert(packet)) {
        *readable = hasReadable();
    }
    // Kept for readStream, whose acks answer no packet of their own and repeat this id.
    m_lastTransmissionId = packet->transmissionId;
    buildAck(ack, m_lastTransmissionId);
    if (overCap()) {
        logMessage(kModule, this, kLogDebug, "receive queue over its limit (%llu bytes, %d packets), failing",
                   static_cast<unsigned long long>(m_bytesHeld), static_cast<int>(m_queue.size()));
        return KResultOverflow;
    }
    return KResultOK;
}

// With m_expected 5 and 5, 6, 8, 9, 12 queued, the cumulative sequence is 6 and the ranges are (8,
// 9) and (12, 12), 8 bytes in all. With nothing in order it is m_expected − 1. Delivered records
// count as received.
void KUDPRecvQueue::buildAck(KUDPPacket* ack, uint16_t transmissionId) {
    size_t n = 0;
    uint16_t next = m_expected;
    while (n < m_queue.size() && m_queue[n]->sequence == next) {
        ++n;
        ++next;
    }
    ack->type = KUDPPacketAck;
    ack->sequence = static_cast<uint16_t>(next - 1);
    ack->transmissionId = transmissionId;
    ack->window = static_cast<uint32_t>(
        std::min<uint64_t>(m_bytesHeld >= m_byteLimit ? 0 : m_byteLimit - m_bytesHeld, UINT32_MAX));
    ack->length = 0;
    // Counts 16-bit values, two to a range. When the list is full the later ranges are left out,
    // so those nearest the cumulative sequence are reported first.
    const uint32_t most = (m_packetSize - 17) / 2;
    KByteWriter ranges(ack->payload, sizeof(ack->payload));
    uint32_t written = 0;
    size_t i = n;
    while (i < m_queue.size() && written < most) {
        const uint16_t first = m_queue[i]->sequence;
        uint16_t last = first;
        while (i + 1 < m_queue.size() && m_queue[i + 1]->sequence == static_cast<uint16_t>(last + 1)) {
            ++i;
            last = m_queue[i]->sequence;
        }
        ranges.u16be(first);
        ranges.u16be(last);
        written += 2;
        ++i;
    }
    ack->length = written * 2;
}

KResult KUDPRecvQueue::shiftArrived(KUDPPacket* packet, bool* readable, KUDPPacket* ack) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The target itself is given up too. With m_expected 5, target 8, stream data at 5 and a lone
    // first fragment at 7, the data stays, 6 and 8 become gaps and 7 is marked delivered; the ack
    // then says 8 while m_expected waits at 5 for the reader. A target before m_expected changes
    // nothing but is still acknowledged.
    const uint16_t target = packet->sequence;
    logMessage(kModule, this, kLogDebug, "got shiftSeqNum %u", static_cast<unsigned>(target));
    if (!after(m_expected, target)) {
        // Message fragments up to the target are given up (unless their message is whole), and so are sequences that
        // never arrived: they stand in the queue as delivered gaps. Stream data already stored stays and is read in its
        // order.
        if (KUDPPacket::steps(m_expected, target) >= kPacketCap) {
            // The loop below makes a record for each missing sequence, so the distance is bounded
            // before anything changes. This return leaves `readable` and `ack` unwritten.
            logMessage(kModule, this, kLogDebug, "shift by %d beyond the queue, failing",
                       static_cast<int>(KUDPPacket::steps(m_expected, target)));
            return KResultOverflow;
        }
        // A message that is stored whole was acknowledged to the sender: it stays to be read.
        std::vector<bool> whole(m_queue.size(), false);
        // Only the first fragment has to lie at or before the target: the search for the last one
        // runs on beyond it, and a message found whole is kept entire.
        for (size_t k = 0; k < m_queue.size() && !after(m_queue[k]->sequence, target); ++k) {
            KUDPPacket* p = m_queue[k];
            if (p->type == KUDPPacketMessageSingle) {
                whole[k] = true;
            } else if (p->type == KUDPPacketMessageFirst) {
                uint16_t next = static_cast<uint16_t>(p->sequence + 1);
                for (size_t j = k + 1; j < m_queue.size() && m_queue[j]->sequence == next; ++j, ++next) {
                    if (m_queue[j]->channel != p->channel || m_queue[j]->type == KUDPPacketMessageMiddle)
                        continue;
                    if (m_queue[j]->type == KUDPPacketMessageLast)
                        for (size_t m = k; m <= j; ++m)
                            whole[m] = whole[m] || m_queue[m]->channel == p->channel;
                    break;
                }
            }
        }
        size_t i = 0;
        // `whole` was filled before any gap went in. i follows the growing queue, while `original`
        // counts only the records that were there then.
        size_t original = 0;
        // The end is tested after the body, so the target is included and the walk passes from
        // 65535 to 0, where a test with <= would fail.
        for (uint16_t s = m_expected;; ++s) {
            if (i < m_queue.size() && m_queue[i]->sequence == s) {
                KUDPPacket* p = m_queue[i];
                const bool keep = original < whole.size() && whole[original];
                ++original;
                if (KUDPPacket::isMessageType(p->type) && !p->delivered && !keep) {
                    p->delivered = true;
                    m_bytesHeld -= p->length;
                }
            } else {
                KUDPPacket* gap = takeRecord();
                *gap = KUDPPacket();
                // A delivered message record of length 0 is skipped by both readers and adds
                // nothing to m_bytesHeld, yet lets buildAck and advance pass its sequence.
                gap->type = KUDPPacketMessageSingle;
                gap->sequence = s;
                gap->delivered = true;
                m_queue.insert(m_queue.begin() + static_cast<std::ptrdiff_t>(i), gap);
            }
            ++i;
            if (s == target)
                break;
        }
        advance();
    }
    *readable = hasReadable();
    m_lastTransmissionId = packet->transmissionId;
    buildAck(ack, m_lastTransmissionId);
    return overCap() ? KResultOverflow : KResultOK;
}

// Stream data is readable only when nothing before it is missing; undelivered messages in between
// do not hold it back. A complete message is readable even behind a gap.
bool KUDPRecvQueue::hasReadable() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    uint16_t next = m_expected;
    for (KUDPPacket* p : m_queue) {
        if (p->sequence != next)
            break;
        if (p->type == KUDPPacketData && !p->delivered)
            return true;
        ++next;
    }
    size_t start = 0;
    size_t end = 0;
    return findCompleteMessage(&start, &end);
}

bool KUDPRecvQueue::isCompleteMessageAt(size_t first, size_t* last) {
    const KUDPPacket* p = m_queue[first];
    uint16_t next = static_cast<uint16_t>(p->sequence + 1);
    for (size_t j = first + 1; j < m_queue.size(); ++j, ++next) {
        const KUDPPacket* q = m_queue[j];
        // A missing sequence might be a fragment of this very message, so it cannot be called
        // complete yet.
        if (q->sequence != next)
            return false;
        // Stream data of the same channel is not part of the message and does not break it:
        // were it to, a message sent across it would never become readable.
        if (q->channel != p->channel || !KUDPPacket::isMessageType(q->type))
            continue;
        if (q->type == KUDPPacketMessageLast) {
            *last = j;
            return true;
        }
        if (q->type != KUDPPacketMessageMiddle)
            return false;
    }
    return false;
}

bool KUDPRecvQueue::findCompleteMessage(size_t* start, size_t* end) {
    for (size_t i = 0; i < m_queue.size(); ++i) {
        KUDPPacket* p = m_queue[i];
        if (p->delivered)
            continue;
        if (p->type == KUDPPacketMessageSingle) {
            *start = *end = i;
            return true;
        }
        if (p->type == KUDPPacketMessageFirst && isCompleteMessageAt(i, end)) {
            *start = i;
            return true;
        }
    }
    return false;
}

KResult KUDPRecvQueue::readMessage(uint16_t* channel, uint32_t* flags, KSmartPtr<KData>* data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    size_t start = 0;
    size_t end = 0;
    if (!findCompleteMessage(&start, &end))
        return KResultNoData;
    // The caller receives m_message itself, so the bytes of one message last only until the next
    // call.
    m_message->setLength(0);
    const uint16_t ch = m_queue[start]->channel;
    *channel = ch;
    *flags = 0;
    // The range may also hold stream data and packets of other channels; they are skipped and stay
    // undelivered.
    for (size_t i = start; i <= end; ++i) {
        KUDPPacket* p = m_queue[i];
        if (p->channel != ch || !KUDPPacket::isMessageType(p->type))
            continue;
        p->delivered = true;
        m_bytesHeld -= p->length;
        m_message->appendBytes(p->payload, p->length);
    }
    *data = m_message;
    advance();
    return KResultOK;
}

void KUDPRecvQueue::readStream(uint16_t* channel, bool* channelChosen, void* buffer, uint64_t size, uint64_t* count,
                               bool* ackBuilt, KUDPPacket* ack) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    *count = 0;
    *ackBuilt = false;
    if (size == 0 || m_queue.empty())
        return;
    auto* out = static_cast<uint8_t*>(buffer);
    uint64_t left = size;
    bool passed = false;
    uint16_t next = m_expected;
    for (KUDPPacket* p : m_queue) {
        if (p->sequence != next)
            break;
        ++next;
        if (p->delivered || p->type != KUDPPacketData) {
            passed = true;
            continue;
        }
        if (channel) {
            if (!*channelChosen) {
                *channel = p->channel;
                *channelChosen = true;
            } else if (p->channel != *channel) {
                break;
            }
        }
        // The rest moves to the front of the record, which keeps its sequence and stays
        // undelivered: a read of 100 bytes from a packet of 1357 leaves 1257 for the next call.
        if (left < p->length) {
            std::memcpy(out, p->payload, left);
            std::memmove(p->payload, p->payload + left, p->length - left);
            p->length -= static_cast<uint32_t>(left);
            m_bytesHeld -= left;
            *count += left;
            left = 0;
            break;
        }
        std::memcpy(out, p->payload, p->length);
        out += p->length;
        left -= p->length;
        *count += p->length;
        m_bytesHeld -= p->length;
        p->delivered = true;
        passed = true;
        if (left == 0)
            break;
    }
    // The ack tells the sender of the space the read has freed. A read that takes only part of the
    // first packet passes no record and builds none.
    if (passed) {
        buildAck(ack, m_lastTransmissionId);
        advance();
        *ackBuilt = true;
    }
}

// Stops at the first missing or undelivered sequence, so m_expected never moves past a packet
// still to arrive or to be read.
void KUDPRecvQueue::advance() {
    while (!m_queue.empty() && m_queue.front()->delivered && m_queue.front()->sequence == m_expected) {
        recycle(m_queue.front());
        m_queue.pop_front();
        ++m_expected;
    }
}
