// The sender's reaction to an ack: retiring acknowledged packets, the round-trip time, loss
// detection and recovery, and moving the receiver past abandoned messages.
#include "KUDPSender.h"

#include "KUDPCC.h"
#include "KUDPClock.h"
#include "KUDPEvent.h"

#include "core/KLog.h"
#include "streams/KByteReader.h"

#include <cmath>

namespace {

const char* const kModule = "KUDPSender";

// Order is the sign of the sequence distance, not a plain comparison, because 16-bit sequence
// numbers and transmission ids wrap.
bool before(uint16_t a, uint16_t b) { return KUDPPacket::sequenceDistance(a, b) < 0; }
bool after(uint16_t a, uint16_t b) { return KUDPPacket::sequenceDistance(a, b) > 0; }

}  // namespace

// Works under m_mutex in a fixed order: cumulative part, ranges and gaps, round-trip time,
// congestion controller, sequence shift, timers. Each step reads state the earlier ones left, such
// as the shortened queue and m_bytesInFlight.
void KUDPSender::onAck(const KUDPPacket& ack) {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // An ack echoing an older transmission id than the last one applied was overtaken; using
        // it would bring back an outdated peer window. An equal id still passes.
        if (before(ack.transmissionId, m_lastEchoed)) {
            logMessage(kModule, this, kLogDebug, "dropping unordered loss %d, cum ts %d",
                       static_cast<int>(ack.transmissionId), static_cast<int>(m_lastEchoed));
            return;
        }
        const double now = m_clock->now();
        m_peerWindow = ack.window;
        // The time the peer held the ack back, taken from the ack's own two times. Subtracting it
        // leaves the network's share: sent at 1.000, now 1.120, held 0.030 gives a sample of 0.090
        // s.
        const double hold = ack.ackSendTime() - ack.receiveTime();
        // Must precede detectLosses, which turns sequences into queue indexes counted from the new
        // front.
        const int64_t acked = applyCumulativeAck(ack.sequence, ack.transmissionId, now, hold);
        int64_t rangeBytes = 0;
        double sample = 0;
        int64_t lost = 0;
        bool lossSeen = false;
        uint16_t highestLost = 0;
        // On a malformed range list the cumulative part stays applied, but the controller, the
        // timers and both events are left alone.
        if (detectLosses(ack, now, hold, &rangeBytes, &sample, &lost, &lossSeen, &highestLost) < 0) {
            logMessage(kModule, this, kLogDebug, "bad ack packet, skipping");
            return;
        }
        updateRtt(sample);
        bool controller = true;
        if (m_recoveryState == 1) {
            // While the cumulative ack is short of the recovery point, the controller hears of
            // neither acks nor losses, so one burst of losses counts once. With a recovery point
            // of 20, an ack of 18 is withheld; an ack of 20 ends recovery and is itself passed on.
            if (after(m_recoveryPoint, ack.sequence)) {
                controller = false;
            } else {
                m_recoveryState = 0;
                m_cc->resetAccumulator();
            }
        }
        if (controller) {
            if (lossSeen) {
                // Only a loss of up to 4 packets opens a recovery period; after a larger one the
                // next ack reaches the controller as well.
                if (lost <= 4) {
                    m_recoveryState = 1;
                    m_recoveryPoint = highestLost;
                }
                m_cc->onLoss(lost);
            } else {
                m_cc->onAck(acked + rangeBytes, m_bytesInFlight, m_srtt, now);
            }
        }
        if (lossSeen)
            shiftSequenceIfNeeded(now);
        resetTimers(now);
    }
    // Signalled once the lock's scope has ended, so a woken thread does not run straight into
    // m_mutex.
    m_event->signal();
    m_ackEvent->signal();
}

void KUDPSender::updateRtt(double sample) {
    // Zero means that no sample was taken; the negated test also turns away negative values and
    // NaN.
    if (!(sample > 0))
        return;
    if (!m_rttEstimated) {
        m_srtt = sample;
        m_rttVar = sample / 2;
        m_rttEstimated = true;
        return;
    }
    // The variance comes first because it needs the old mean. After a first sample of 0.100 (mean
    // 0.100, variance 0.050), a sample of 0.180 gives variance 0.0575 and mean 0.110.
    m_rttVar = 0.75 * m_rttVar + 0.25 * std::fabs(m_srtt - sample);
    m_srtt = 0.875 * m_srtt + 0.125 * sample;
}

// Retires packets from the front up to and including `cumulative`, and returns the bytes that were
// still in flight among them. It relies on the queue being in sequence order.
int64_t KUDPSender::applyCumulativeAck(uint16_t cumulative, uint16_t echoed, double now, double hold) {
    m_lastCumulative = cumulative;
    m_lastEchoed = echoed;
    int64_t acked = 0;
    while (!m_queue.empty() && !after(m_queue.front()->sequence, cumulative)) {
        KUDPPacket* p = m_queue.front();
        if (p->type == KUDPPacketData) {
            if (!p->acknowledged && p->inFlight)
                acked += p->length;
        } else if (p->acknowledged || p->lossCount == 0) {
            // Bytes count once: a fragment acknowledged by an earlier range has left the flight
            // and was counted then.
            acked += p->inFlight ? p->length : 0;
        }
        // Comes after the counting above, since it clears inFlight, and before recycle gives the
        // record away.
        leaveFlight(p);
        // Only the packet whose current transmission id is echoed can be timed; for another one it
        // is unclear which sending the ack answers.
        if (p->transmissionId == echoed && p->lastSendTime >= 0)
            updateRtt(now - p->lastSendTime - hold);
        m_queue.pop_front();
        recycle(p);
    }
    return acked;
}

// The payload is a list of big-endian 16-bit pairs, first and last sequence inclusive. Packets are
// marked but stay queued until the cumulative ack reaches them, so that an index remains an offset
// from the front's sequence. A failure part-way keeps the marks already made.
KResult KUDPSender::applyAckRanges(const KUDPPacket& ack, double now, double hold, int64_t* bytes, double* rttSample,
                                   bool* highestSet, uint16_t* highest) {
    const uint32_t values = ack.length / 2;
    if (values % 2 != 0) {
        logMessage(kModule, this, kLogDebug, "uneven indexes, broken packet, failing");
        return KResultFail;
    }
    const KByteReader pairs(ack.payload, ack.length);
    for (uint32_t r = 0; r < values / 2; ++r) {
        const uint16_t first = pairs.u16beAt(r * 4);
        const uint16_t last = pairs.u16beAt(r * 4 + 2);
        const uint32_t span = KUDPPacket::steps(first, last);
        if (m_queue.empty()) {
            logMessage(kModule, this, kLogDebug, "queue empty, failing");
            return KResultFail;
        }
        // With sequence 11 at the front, the range 14 to 16 gives index 3 and span 2, so entries
        // 3, 4 and 5 are marked.
        const uint32_t index = KUDPPacket::steps(m_queue.front()->sequence, first);
        if (index >= m_queue.size()) {
            logMessage(kModule, this, kLogDebug, "bad ack packet index, failing");
            return KResultFail;
        }
        for (uint32_t i = index; i <= index + span; ++i) {
            if (i >= m_queue.size()) {
                logMessage(kModule, this, kLogDebug, "bad ack packet index, failing");
                return KResultFail;
            }
            KUDPPacket* p = m_queue[i];
            // Successive acks may repeat a range; skipping marked packets keeps their bytes from
            // being counted twice.
            if (p->acknowledged)
                continue;
            p->acknowledged = true;
            // Only bytes still in flight feed the controller: a packet declared lost has already
            // been taken out of the window.
            if (p->inFlight)
                *bytes += p->length;
            leaveFlight(p);
            if (!*highestSet || after(p->sequence, *highest)) {
                *highestSet = true;
                *highest = p->sequence;
                if (p->transmissionId == ack.transmissionId && p->lastSendTime >= 0)
                    *rttSample = now - p->lastSendTime - hold;
            }
        }
    }
    return KResultOK;
}

// Finds losses in two passes: the gaps between acknowledged ranges, then whatever is still in
// flight although a later transmission was echoed. `lost` counts only packets lost for the first
// time, while `lossSeen` is set by a repeated loss too.
KResult KUDPSender::detectLosses(const KUDPPacket& ack, double now, double hold, int64_t* bytes, double* rttSample,
                                 int64_t* lost, bool* lossSeen, uint16_t* highestLost) {
    bool highestSet = false;
    uint16_t highest = 0;
    // The ranges are applied first, so that packets they acknowledge have left the flight before
    // the second pass looks for losses.
    if (applyAckRanges(ack, now, hold, bytes, rttSample, &highestSet, &highest) < 0)
        return KResultFail;
    bool retransmitted = false;
    bool highestLostSet = false;
    const uint32_t ranges = ack.length / 4;
    // Each gap runs from just after the previous range to just before the next. Cumulative 10 with
    // ranges 13-14 and 17-17 gives the gaps 11-12 and 15-16.
    uint16_t gapStart = static_cast<uint16_t>(ack.sequence + 1);
    const KByteReader pairs(ack.payload, ack.length);
    for (uint32_t r = 0; r < ranges; ++r) {
        const uint16_t first = pairs.u16beAt(r * 4);
        const uint16_t last = pairs.u16beAt(r * 4 + 2);
        const uint16_t gapEnd = static_cast<uint16_t>(first - 1);
        if (!highestLostSet || after(gapEnd, *highestLost)) {
            *highestLost = gapEnd;
            highestLostSet = true;
        }
        if (m_queue.empty()) {
            logMessage(kModule, this, kLogDebug, "queue empty on loss, failing");
            return KResultFail;
        }
        if (!before(gapStart, m_queue.front()->sequence)) {
            const uint32_t index = KUDPPacket::steps(m_queue.front()->sequence, gapStart);
            const uint32_t length = static_cast<uint32_t>(KUDPPacket::steps(gapStart, gapEnd)) + 1;
            if (index >= m_queue.size()) {
                logMessage(kModule, this, kLogDebug, "bad loss packet index, dropping");
                return KResultFail;
            }
            for (uint32_t i = index; i < index + length; ++i) {
                if (i >= m_queue.size()) {
                    logMessage(kModule, this, kLogDebug, "bad loss packet index, dropping");
                    return KResultFail;
                }
                KUDPPacket* p = m_queue[i];
                *lossSeen = true;
                // A packet sent again since the echoed transmission may still be on its way, so it
                // is not declared lost a second time.
                if (before(p->transmissionId, ack.transmissionId)) {
                    if (p->lossCount == 0)
                        ++*lost;
                    packetLost(p, &retransmitted, now);
                }
            }
        }
        gapStart = static_cast<uint16_t>(last + 1);
    }
    // Catches packets behind the last range, and acks without ranges. With 40 echoed, an in-flight
    // packet with id 38 is lost, while 40 or 41 is left alone.
    for (KUDPPacket* p : m_queue) {
        if (!p->inFlight || !before(p->transmissionId, ack.transmissionId))
            continue;
        if (!highestLostSet || after(p->sequence, *highestLost)) {
            *highestLost = p->sequence;
            highestLostSet = true;
        }
        *lossSeen = true;
        if (p->lossCount == 0)
            ++*lost;
        packetLost(p, &retransmitted, now);
    }
    return KResultOK;
}

void KUDPSender::packetLost(KUDPPacket* packet, bool* retransmitted, double now) {
    packet->lossCount++;
    m_retransmissions++;
    // At most one data packet per ack is resent at once, with `retransmitted` carrying that across
    // both passes. The others stay queued but leave the flight, which frees their share of the
    // window; a message is never resent here.
    if (!*retransmitted && packet->type == KUDPPacketData) {
        fastRetransmit(packet, now);
        *retransmitted = true;
    } else {
        leaveFlight(packet);
    }
}

void KUDPSender::leaveFlight(KUDPPacket* packet) {
    // Makes a second call harmless, so the byte and packet totals drop once per packet. Callers
    // that count bytes must read inFlight beforehand.
    if (!packet->inFlight)
        return;
    packet->inFlight = false;
    m_bytesInFlight -= packet->length;
    m_packetsInFlight--;
}

void KUDPSender::dropMessagesFromFlight() {
    for (KUDPPacket* p : m_queue) {
        if (KUDPPacket::isMessageType(p->type) && p->inFlight) {
            // A loss count above zero is what lets shiftSequenceIfNeeded pass over the message.
            p->lossCount++;
            leaveFlight(p);
        }
    }
}

// With cumulative 10, a lost message in 11 to 13 and missing data at 14, the target becomes 13.
// Were 13 missing data instead, the target would fall back to 10 and nothing would be sent.
void KUDPSender::shiftSequenceIfNeeded(double now) {
    uint16_t target = m_lastCumulative;
    uint16_t beforeMessage = target;
    bool skipping = false;
    for (KUDPPacket* p : m_queue) {
        // A shift makes the receiver give up every sequence up to its target: it may pass
        // abandoned message fragments and data the receiver already holds, never data it misses,
        // and never only part of a message.
        if (p->type == KUDPPacketData && !p->acknowledged) {
            if (skipping)
                target = beforeMessage;
            break;
        }
        if (skipping) {
            // Marks the remaining fragments as abandoned with the first, even those not lost
            // themselves, so a later call passes over them too.
            p->lossCount++;
            if (p->type == KUDPPacketMessageLast) {
                skipping = false;
                target = p->sequence;
            }
        } else if (KUDPPacket::isMessageType(p->type) && p->lossCount > 0) {
            beforeMessage = target;
            target = p->sequence;
            if (p->type == KUDPPacketMessageFirst || p->type == KUDPPacketMessageMiddle)
                skipping = true;
        }
    }
    if (after(target, m_lastCumulative)) {
        logMessage(kModule, this, kLogDebug, "sending shiftseq %d", static_cast<int>(target));
        sendShiftSequence(target, now);
    }
}

// The record is local and never queued, so no ack retires it and no timer repeats it; a later ack
// with losses sends a new shift if one is still needed. It uses the shared m_datagram, so m_mutex
// must be held.
void KUDPSender::sendShiftSequence(uint16_t sequence, double /*now*/) {
    KUDPPacket shift;
    shift.type = KUDPPacketShiftSequence;
    shift.sequence = sequence;
    shift.transmissionId = m_nextTransmissionId;
    uint32_t n = 0;
    if (shift.packetize(m_datagram, &n) < 0)
        return;
    // The id is used up only by a successful write; after a failure the next packet takes it.
    if (writeDatagram(m_datagram, n) == KResultOK)
        m_nextTransmissionId++;
}
