/*
 * Carries the outgoing side of one connection. Messages are cut into packets and queued by the
 * caller, stream bytes wait in their streams, and the thread in run writes both as the window
 * allows. Each turn of run handles the connect request, a delayed ack, the retransmit time-out and
 * the keep-alive, and then lets sendWindow send queued packets before it takes new bytes from the
 * streams. Acks may also be written on the caller's thread, so m_mutex guards the shared datagram
 * buffer as well as the queue and the timers. A failure is only noted under the mutex and reported
 * when the thread ends.
 */
#include "KUDPSender.h"

#include "KUDPCC.h"
#include "KUDPClock.h"
#include "KUDPDestStream.h"
#include "KUDPEvent.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KSelector.h"
#include "core/KThread.h"
#include "crypto/KAESCryptorCBC.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kModule = "KUDPSender";
// Requests go out at about 0, 0.5, 1, 1.5, 2 and 2.5 s, and the turn at 3 s fails with
// KResultHostDown.
const int kMaxConnectAttempts = 6;
const double kConnectInterval = 0.5;
// An idle connection whose count is not cleared sends keep-alives at about 30, 60, 90 and 120 s
// and fails at 150 s.
const double kKeepAliveInterval = 30.0;
// The retransmit timer starts at 1 s and doubles up to 8 s; it gives up 63 s after the last
// reset (an ack, or a packet's first transmission), the time a doubling to 32 s takes. The cap
// fits nine retransmissions into that time where doubling alone fits five: at 20 percent loss
// each way a resend and its ack get through with 0.64, and five misses in a row (0.6 percent)
// would end a link that still carries.
const double kFirstRetransmitInterval = 1.0;
const double kLongestRetransmitInterval = 8.0;
// Counted from the reset, time-outs fall at about 1, 3, 7, 15, 23, 31, 39, 47 and 55 s, and the
// one at 63 s gives up.
const double kRetransmitGiveUp = 63.0;
const int kMaxKeepAlives = 4;
const double kAckDelay = 0.05;

}  // namespace

KUDPSender::KUDPSender(KSocket* udpSocket, KSocketEndpoint* peer, uint32_t packetSize, int64_t window, KUDPClock* clock)
    : m_event(kNew<KUDPEvent>()),
      m_ackEvent(kNew<KUDPEvent>()),
      m_udp(udpSocket),
      m_peer(peer),
      m_clock(clock ? clock : KUDPClock::systemClock()),
      m_cc(kNew<KUDPCC>(window, packetSize)),
      m_packetSize(packetSize),
      m_startTime(m_clock->now()),
      m_peerWindow(window) {
    // One record serves every keep-alive. Its sequence can stay 0, because the peer's receive
    // queue recognises the empty data packet before it looks at the sequence, stores nothing and
    // answers with an ack.
    m_keepAlive.type = KUDPPacketData;
    m_keepAlive.sequence = 0;
    m_keepAlive.channel = 0;
    m_keepAlive.length = 0;
}

KUDPSender::~KUDPSender() {
    // Callers may still hold streams got from outputStreamForChannel, so these are cancelled
    // rather than just released.
    for (auto& stream : m_streams)
        stream->cancel();
    for (KUDPPacket* p : m_queue)
        delete p;
    delete m_connectPacket;
}

void KUDPSender::start() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_thread || m_stopped)
        return;
    m_thread = KThread::threadWithSelector(kBind(this, &KUDPSender::run).get(), "KUDPSender", true);
    m_thread->start();
}

// Only the first call cancels the thread and the streams; a later one can still wait for the
// thread. Signals and join come after the lock is released, because run needs the mutex to see
// that it is cancelled.
void KUDPSender::stop(bool wait) {
    KSmartPtr<KThread> thread;
    std::vector<KSmartPtr<KUDPDestStream>> streams;
    bool first = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        thread = m_thread;
        if (!m_stopped) {
            logMessage(kModule, this, kLogDebug, "stopping sender");
            m_stopped = true;
            first = true;
            if (thread)
                thread->cancel();
            streams = m_streams;
        }
    }
    if (first) {
        // run sleeps on m_event and waitUntilDrained on m_ackEvent, so both are signalled.
        m_event->signal();
        m_ackEvent->signal();
        for (auto& stream : streams)
            stream->cancel();
    }
    // A thread already joined is not joined again.
    if (wait && thread && thread.get() != KThread::currentThreadObject())
        thread->join();
    if (first)
        logMessage(kModule, this, kLogDebug, "stopped sender");
}

void KUDPSender::setFailureHandler(std::function<void(KResult)> handler) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_failureHandler = std::move(handler);
}

bool KUDPSender::cancelled() { return m_stopped || (m_thread && m_thread->isCancelled()); }

// Noted here; the handler runs once the thread let go of the sender's mutex, so that the owner
// may take its own lock and stop the sender.
void KUDPSender::fail(KResult code) {
    // The first failure wins, and once the sender is stopped none is noted, so a deliberate stop
    // is not reported as an error.
    if (m_failed || cancelled())
        return;
    m_failed = true;
    m_failCode = code;
    // Wakes waitUntilDrained, which then returns false.
    m_ackEvent->signal();
}

bool KUDPSender::hasFailed() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_failed;
}

void KUDPSender::wake() { m_event->signal(); }

KUDPPacket* KUDPSender::takeRecord() { return m_free.take(); }

void KUDPSender::recycle(KUDPPacket* packet) { m_free.give(packet); }

// Calling it again starts over with the same record and a count of zero. The request is due at
// once, and run repeats it until dropConnectPacket takes the record away.
void KUDPSender::startConnect(uint32_t window) {
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!m_connectPacket)
            m_connectPacket = takeRecord();
        *m_connectPacket = KUDPPacket();
        m_connectPacket->type = KUDPPacketConnectRequest;
        m_connectPacket->window = window;
        m_nextConnectTime = m_clock->now();
        m_connectAttempts = 0;
    }
    m_event->signal();
}

void KUDPSender::dropConnectPacket() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_connectPacket) {
        recycle(m_connectPacket);
        m_connectPacket = nullptr;
    }
}

void KUDPSender::setPeerWindow(int64_t window) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_cc->setPeerWindow(window);
}

uint64_t KUDPSender::bytesTaken() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_bytesTaken;
}

uint64_t KUDPSender::retransmissions() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_retransmissions;
}

uint64_t KUDPSender::packetsSent() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_packetsSent;
}

int64_t KUDPSender::congestionWindow() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_cc->cWindow();
}

uint64_t KUDPSender::queuedPackets() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_queue.size();
}

// Encryption happens at each write from the plain record, so packets queued before the key was set
// go out encrypted if they are written after it. A key too short for a cryptor turns encryption
// off, as null does.
void KUDPSender::setWriteKey(KData* key) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_writeKey = key;
    m_cryptor = key ? kudpCryptorWithKey(key) : nullptr;
    if (!m_cryptor)
        m_writeKey = nullptr;
    // The controller is not told: it counts its windows in unencrypted segments whether or not
    // the packets are encrypted, so a session's windows are the same either way.
}

KSmartPtr<KUDPDestStream> KUDPSender::outputStreamForChannel(uint16_t channel, KUDPEvent* spaceEvent,
                                                             uint64_t bufferSize) {
    // There is one stream to a channel: for a channel already known, `spaceEvent` and `bufferSize`
    // are ignored and the existing stream is returned.
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (auto& stream : m_streams)
        if (stream->channel() == channel)
            return stream;
    auto stream = kNew<KUDPDestStream>(m_event.get(), spaceEvent, channel, bufferSize);
    // No thread will empty a stream made after stop, so it starts out cancelled.
    if (m_stopped)
        stream->cancel();
    m_streams.push_back(stream);
    return stream;
}

NetworkRateInfo KUDPSender::networkRateInfo() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    NetworkRateInfo info;
    if (m_rttEstimated && m_srtt > 0) {
        info.rttMicroseconds = static_cast<int64_t>(m_srtt * 1000000.0);
        // One congestion window per round trip: 65536 bytes at 0.1 s give 655360 bytes per second.
        // Before the first estimate both fields keep their defaults.
        info.bytesPerSecond = static_cast<int64_t>(static_cast<double>(m_cc->cWindow()) / m_srtt);
    }
    for (auto& stream : m_streams)
        info.bufferedBytes += static_cast<int64_t>(stream->bufferedLength());
    info.timeMicroseconds = monotonicTimeMicroseconds();
    return info;
}

// Copies the bytes and returns without waiting for the window. Unencrypted, 3000 bytes become a
// first fragment of 1365, a middle one of 1365 and a last one of 270. A length of 0 queues
// nothing.
KResult KUDPSender::sendMessage(uint16_t channel, const void* bytes, uint64_t length, double /*timeSpan*/) {
    {
        // Held for the whole message, so its fragments get consecutive sequences even though
        // streams and other callers draw on the same counter.
        KLocker<KRecursiveMutex> lock(m_mutex);
        const uint64_t fragment = m_cryptor ? KUDPEncryptedMessageFragment : KUDPMessageFragment;
        const auto* p = static_cast<const uint8_t*>(bytes);
        uint64_t offset = 0;
        while (offset < length) {
            const uint64_t n = std::min<uint64_t>(fragment, length - offset);
            const bool first = offset == 0;
            const bool last = offset + n == length;
            KUDPPacket* packet = takeRecord();
            // The record may have been used before, so each field that the sending code looks at
            // is set anew.
            packet->type = first ? (last ? KUDPPacketMessageSingle : KUDPPacketMessageFirst)
                                 : (last ? KUDPPacketMessageLast : KUDPPacketMessageMiddle);
            packet->channel = channel;
            packet->length = static_cast<uint32_t>(n);
            std::copy(p + offset, p + offset + n, packet->payload);
            packet->sequence = m_nextSequence++;
            packet->transmissionId = 0;
            packet->lossCount = 0;
            packet->acknowledged = false;
            packet->inFlight = false;
            packet->lastSendTime = -1;
            m_queue.push_back(packet);
            offset += n;
        }
    }
    m_event->signal();
    return KResultOK;
}

// ---- The thread.

void KUDPSender::run() {
    m_mutex.lock();
    resetTimers(m_clock->now());
    for (;;) {
        if (cancelled())
            break;
        const double now = m_clock->now();
        if (m_connectPacket && now >= m_nextConnectTime) {
            if (m_connectAttempts >= kMaxConnectAttempts) {
                logMessage(kModule, this, kLogDebug, "max connect attempts, failing");
                fail(KResultHostDown);
                break;
            }
            // Each attempt takes a new id from the transmission counter, so repeated requests can
            // be told apart.
            m_connectPacket->attemptId = m_nextTransmissionId++;
            uint32_t n = 0;
            if (m_connectPacket->packetize(m_datagram, &n) == KResultOK) {
                const KResult r = writeDatagram(m_datagram, n);
                if (r == KResultInProgress)
                    logMessage(kModule, this, kLogDebug, "connect write in progress");
                else if (r < 0)
                    logMessage(kModule, this, kLogDebug, "connect write fail, EPIC");
            }
            // A failed write counts as an attempt as well and is not fatal: the next interval
            // tries again.
            m_connectAttempts++;
            m_nextConnectTime = now + kConnectInterval;
        }
        // The result can be ignored: if the socket cannot take the ack, m_pendingAck stays set and
        // the next turn tries again.
        if (m_pendingAck && m_lastAckTime > 0 && now - m_lastAckTime > kAckDelay)
            sendAckNow(&m_pendingAckRecord, now);
        if (m_rtoDeadline > 0 && now >= m_rtoDeadline) {
            if (now - m_rtoSince >= kRetransmitGiveUp) {
                logMessage(kModule, this, kLogDebug, "fail timer fail, EPIC FAIL");
                fail(KResultTimeout);
                break;
            }
            m_cc->onTimeout();
            // Whatever is still in flight is presumed lost: the oldest goes out again at once and
            // the rest as the window after the time-out lets the send window below resend them,
            // so the stall ends as soon as any of them and its ack get through, not only the
            // oldest.
            KUDPPacket* oldest = nullptr;
            // Only stream data is treated here. The oldest unacknowledged packet keeps its place
            // in flight, and the later ones leave it so that sendWindow can choose them again.
            for (KUDPPacket* p : m_queue) {
                if (p->type != KUDPPacketData || p->acknowledged)
                    continue;
                if (oldest)
                    leaveFlight(p);
                else
                    oldest = p;
            }
            if (oldest) {
                const KResult r = fastRetransmit(oldest, now);
                if (r < 0) {
                    fail(r);
                    break;
                }
            }
            // Message packets are not resent on a time-out: the loop above skips them, and
            // sendWindow passes over those with a counted loss. A shift packet is what lets the
            // receiver move past their sequences.
            dropMessagesFromFlight();
            shiftSequenceIfNeeded(now);
            // m_rtoSince stays as it is, so the give-up time runs on from the last reset however
            // often the interval is doubled.
            m_rto = std::min(m_rto * 2, kLongestRetransmitInterval);
            m_rtoDeadline = now + m_rto;
        }
        if (m_keepAliveDeadline > 0 && now >= m_keepAliveDeadline) {
            if (m_keepAliveCount >= kMaxKeepAlives) {
                logMessage(kModule, this, kLogDebug, "keep alive fail, EPIC FAIL");
                fail(KResultTimeout);
                break;
            }
            m_keepAliveCount++;
            // sendKeepAlive has already noted the failure.
            if (sendKeepAlive(now) < 0)
                break;
            // A postponed write returns KResultOK without moving the deadline. Were it not moved
            // here, the next turns would use up the four keep-alives at once.
            m_keepAliveDeadline = now + kKeepAliveInterval;
        }
        int sent = 0;
        bool fresh = false;
        const KResult r = sendWindow(&sent, &fresh, now);
        if (r < 0) {
            logMessage(kModule, this, kLogDebug, "sendWindow failure %d", static_cast<int>(r));
            fail(r);
            break;
        }
        // Only a packet's first transmission restarts the timer: retransmissions keep the back-off
        // running, or a time-out's resends would restart it and a dead peer would never time out.
        if (fresh)
            resetTimers(now);
        // Taken before the mutex is released, so a signal that comes between the unlock and the
        // wait is not slept through. After a send the loop returns within 1 ms, since the burst
        // limit may have held packets back; otherwise within 0.1 s, which also bounds how late a
        // timer is noticed.
        const uint64_t ticket = m_event->ticket();
        m_mutex.unlock();
        m_event->wait(ticket, sent > 0 ? 0.001 : 0.1);
        m_mutex.lock();
    }
    // Copied under the mutex and called without it, on this thread. A stop that came in between
    // suppresses the report.
    const bool failed = m_failed && !m_stopped;
    const KResult code = m_failCode;
    std::function<void(KResult)> handler = m_failureHandler;
    m_mutex.unlock();
    if (failed && handler)
        handler(code);
}

// Exactly one timer runs afterwards: the retransmit timer while packets are queued, the keep-alive
// timer when there are none. A deadline of -1 means off. The keep-alive count is cleared only when
// the queue is empty.
void KUDPSender::resetTimers(double now) {
    m_keepAliveDeadline = -1;
    if (!m_queue.empty()) {
        m_rto = kFirstRetransmitInterval;
        m_rtoSince = now;
        m_rtoDeadline = now + m_rto;
    } else {
        m_rtoDeadline = -1;
        m_keepAliveCount = 0;
        m_keepAliveDeadline = now + kKeepAliveInterval;
    }
}

int64_t KUDPSender::windowLimit() {
    int64_t peer = m_peerWindow;
    // A closed peer window still lets one full payload out, 1366 bytes or 1357 encrypted, so that
    // an ack can come back with the new window. With a limit of 0 nothing would be sent to ask for
    // it.
    if (peer == 0)
        peer = m_cryptor ? KUDPEncryptedDataPayload : KUDPDataPayload;
    return std::min(m_cc->cWindow(), peer);
}

// The window is tested before each send, so the last packet may overshoot it: with a limit of 3000
// and payloads of 1366, three packets go out and 4098 bytes are in flight. The burst limit covers
// both loops together.
KResult KUDPSender::sendWindow(int* sent, bool* fresh, double now) {
    *sent = 0;
    *fresh = false;
    const int64_t limit = windowLimit();
    if (!m_queue.empty()) {
        // Runs in sequence order over packets that were never written, were postponed or have left
        // flight, so older data goes out before new bytes are taken.
        for (size_t i = 0; i < m_queue.size() && m_bytesInFlight < limit && *sent < m_burstLimit; ++i) {
            KUDPPacket* p = m_queue[i];
            if (p->acknowledged || p->inFlight)
                continue;
            if (KUDPPacket::isMessageType(p->type) && p->lossCount > 0)
                continue;
            // Read before the send, because sendPacket sets lastSendTime.
            const bool first = p->lastSendTime < 0;
            const KResult r = sendPacket(p, now);
            if (r == KResultOK) {
                ++*sent;
                *fresh = *fresh || first;
            } else if (r != KResultInProgress) {
                return r;
            }
        }
    }
    while (*sent < m_burstLimit && m_bytesInFlight < limit) {
        KUDPPacket* p = nextPacketFromStreams(now);
        if (!p)
            return KResultOK;
        const KResult r = sendPacket(p, now);
        if (r == KResultOK) {
            ++*sent;
            *fresh = true;
        } else if (r != KResultInProgress) {
            return r;
        }
    }
    return KResultOK;
}

// The first pass serves only streams with a priority above 8, the second any stream. Each pass
// keeps its own position between calls and starts after the stream served last: with three streams
// and position 0 the order is 1, 2, 0.
KUDPPacket* KUDPSender::nextPacketFromStreams(double /*now*/) {
    if (m_streams.empty())
        return nullptr;
    KUDPPacket* record = takeRecord();
    const size_t n = m_streams.size();
    for (int pass = 0; pass < 2; ++pass) {
        size_t& position = pass == 0 ? m_highPosition : m_position;
        for (size_t k = 0; k < n; ++k) {
            position = (position + 1) % n;
            KUDPDestStream* stream = m_streams[position].get();
            if (pass == 0 && stream->priority() <= 8)
                continue;
            if (fillFromStream(record, stream))
                return record;
        }
    }
    recycle(record);
    return nullptr;
}

bool KUDPSender::fillFromStream(KUDPPacket* packet, KUDPDestStream* stream) {
    // Encrypted, 1357 bytes and the 3 bytes in front of them make 1360, exactly 85 AES blocks of
    // 16, so a full packet needs no padding.
    const uint32_t most = m_cryptor ? KUDPEncryptedDataPayload : KUDPDataPayload;
    const uint64_t n = stream->take(packet->payload, most);
    // An empty stream uses up no sequence number; the receiver would wait for a number that never
    // comes.
    if (n == 0)
        return false;
    m_bytesTaken += n;
    packet->type = KUDPPacketData;
    packet->acknowledged = false;
    packet->inFlight = false;
    packet->lossCount = 0;
    packet->lastSendTime = -1;
    packet->length = static_cast<uint32_t>(n);
    packet->sequence = m_nextSequence++;
    packet->channel = stream->channel();
    packet->transmissionId = 0;
    m_queue.push_back(packet);
    return true;
}

KResult KUDPSender::sendPacket(KUDPPacket* packet, double now) {
    // A resend keeps its sequence but gets a new transmission id, so the id echoed in an ack tells
    // which copy it answers. The counter moves only after a successful write.
    packet->transmissionId = m_nextTransmissionId;
    const KResult r = writePacket(packet);
    if (r == KResultInProgress)
        return r;
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "write packet fail %d", static_cast<int>(r));
        return r;
    }
    packet->lastSendTime = now;
    m_nextTransmissionId++;
    // A packet already in flight must not be counted twice, or the window would stay partly filled
    // after its ack.
    if (!packet->inFlight) {
        packet->inFlight = true;
        m_bytesInFlight += packet->length;
        m_packetsInFlight++;
    }
    return KResultOK;
}

// Writes at once, without a look at the window or the burst limit. A postponed write is reported
// as KResultOK and leaves the packet's flight state and send time as they were.
KResult KUDPSender::fastRetransmit(KUDPPacket* packet, double now) {
    packet->transmissionId = m_nextTransmissionId;
    const KResult r = writePacket(packet);
    if (r == KResultInProgress) {
        logMessage(kModule, this, kLogDebug, "can't send FR now, postponing");
        return KResultOK;
    }
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "send FR failed %d", static_cast<int>(r));
        return r;
    }
    if (!packet->inFlight) {
        packet->inFlight = true;
        m_bytesInFlight += packet->length;
        m_packetsInFlight++;
    }
    packet->lastSendTime = now;
    m_nextTransmissionId++;
    return KResultOK;
}

// Call it with the mutex held: every kind of packet is laid out in the same m_datagram. A resend
// is encrypted again from the plain record.
KResult KUDPSender::writePacket(KUDPPacket* packet) {
    uint32_t n = 0;
    const KResult p =
        m_cryptor ? packet->packetizeEncrypted(m_datagram, &n, m_cryptor.get()) : packet->packetize(m_datagram, &n);
    if (p < 0) {
        logMessage(kModule, this, kLogDebug, "packetize %d error %d", static_cast<int>(packet->type),
                   static_cast<int>(p));
        return p;
    }
    return writeDatagram(m_datagram, n);
}

KResult KUDPSender::writeDatagram(const uint8_t* bytes, uint32_t length) {
    uint64_t sent = 0;
    const KResult r = m_udp->sendTo(bytes, length, &sent, m_peer.get());
    // Both codes mean that nothing was sent and the same datagram may be tried later, so callers
    // need to know only one of them.
    if (r == KResultBufferFull || r == KResultInProgress) {
        logMessage(kModule, this, kLogDebug, "in progress");
        m_inProgress++;
        return KResultInProgress;
    }
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "failed write UDP %d sz %d target %K", static_cast<int>(r),
                   static_cast<int>(length), m_peer.get());
        return r;
    }
    m_packetsSent++;
    return KResultOK;
}

KResult KUDPSender::sendKeepAlive(double now) {
    // A keep-alive takes a transmission id but no sequence, so it leaves no gap for the receiver
    // to wait on.
    m_keepAlive.transmissionId = m_nextTransmissionId;
    const KResult r = writePacket(&m_keepAlive);
    if (r == KResultInProgress) {
        logMessage(kModule, this, kLogDebug, "keep alive can't write, in progress");
        return KResultOK;
    }
    if (r < 0) {
        logMessage(kModule, this, kLogDebug, "keep alive send fail, EPIC FAIL");
        fail(KResultTimeout);
        return r;
    }
    m_nextTransmissionId++;
    m_keepAliveDeadline = now + kKeepAliveInterval;
    return KResultOK;
}

// ---- Acks of the receive side.

KResult KUDPSender::sendAck(const KUDPPacket& ack, bool force, bool keepReceiveTime) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    const double now = m_clock->now();
    // An ack that answers no new packet keeps the time of the last data, so it does not look as if
    // data had just come.
    if (!keepReceiveTime)
        m_lastDataTime = now;
    KUDPPacket* record = &m_pendingAckRecord;
    // A newer ack replaces a pending one, which loses nothing, as each describes the whole state
    // of the receive queue.
    if (record != &ack)
        record->copyFrom(ack);
    record->setReceiveTime(m_lastDataTime < 0 ? 0 : m_lastDataTime - m_startTime);
    // Sent at once when it is the first, when 50 ms have passed, when more than two sequences are
    // new, when new data leaves ranges behind a gap, or when forced. After an ack of 10, an ack of
    // 12 may wait and one of 13 goes out.
    const bool now_ = m_lastAckTime < 0 || now - m_lastAckTime > kAckDelay ||
                      KUDPPacket::steps(m_lastAckedSequence, record->sequence) > 2 ||
                      (record->length > 0 && !keepReceiveTime) || force;
    if (now_) {
        const KResult r = sendAckNow(record, now);
        if (r != KResultInProgress)
            return r;
        logMessage(kModule, this, kLogDebug, "can't send ack now, in progress, pending");
    }
    // run sends it once the delay since the last ack has passed.
    m_pendingAck = true;
    return KResultOK;
}

KResult KUDPSender::sendAckNow(KUDPPacket* ack, double now) {
    // Set at each attempt, so the two times show how long the ack was held: data at 2.000 s and an
    // ack at 2.040 s travel as 2000 and 2040.
    ack->setAckSendTime(now - m_startTime);
    uint32_t n = 0;
    if (ack->packetize(m_datagram, &n) < 0)
        return KResultFail;
    const KResult r = writeDatagram(m_datagram, n);
    if (r == KResultOK) {
        m_pendingAck = false;
        m_lastAckTime = now;
        m_lastAckedSequence = ack->sequence;
    } else if (r == KResultInProgress) {
        logMessage(kModule, this, kLogDebug, "in progress on ack");
    }
    return r;
}

bool KUDPSender::drainedLocked() {
    // Failed or stopped counts as drained, because nothing more will be sent and a waiter would
    // otherwise sit out its whole time.
    if (m_failed || m_stopped)
        return true;
    for (auto& stream : m_streams)
        if (stream->bufferedLength() > 0)
            return false;
    for (KUDPPacket* p : m_queue)
        if (p->type == KUDPPacketData && !p->acknowledged)
            return false;
    return true;
}

// Call it without the sender's mutex: a lock held by the caller would last through the wait and
// keep the thread from sending. Returns true after a stop, false after a failure or when the time
// runs out.
bool KUDPSender::waitUntilDrained(double seconds) {
    // Measured on the system clock even when the sender was given another one, because the wait
    // below takes real time.
    const double end = KUDPClock::systemClock()->now() + seconds;
    for (;;) {
        // Taken before the check, so an event between the check and the wait is not missed.
        const uint64_t ticket = m_ackEvent->ticket();
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (drainedLocked())
                return !m_failed;
        }
        const double left = end - KUDPClock::systemClock()->now();
        if (left <= 0)
            return false;
        m_ackEvent->wait(ticket, std::min(left, 0.05));
    }
}
