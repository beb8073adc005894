/*
 * Blocks on the UDP socket without the mutex, then takes it and drains the waiting datagrams,
 * parsing each into one reused record for the socket whose address matches, or for the listener
 * when none does. The mutex guards the targets, the listener and the shutdown flag. It stays held
 * through the calls into the sockets, so a target removed from another thread is not in the middle
 * of a call once removeTarget returns. A user leaves with removeTarget or setListener(nullptr)
 * first and calls shutDownIfUnused afterwards.
 */
#include "KUDPReceiver.h"

#include "KSocketKUDP.h"

#include "core/KLog.h"
#include "core/KSelector.h"
#include "core/KThread.h"
#include "net/KSocket.h"
#include "net/KSocketEndpoint.h"

#include <algorithm>

namespace {

const char* const kModule = "KUDPReceiver";

}  // namespace

// Every datagram is read into a buffer of KUDPReceiveBufferSize, whatever the packet size.
KUDPReceiver::KUDPReceiver(KSocket* udpSocket, uint32_t /*packetSize*/) : m_udp(udpSocket) {}

KUDPReceiver::~KUDPReceiver() {
    if (m_udp)
        m_udp->close();
}

void KUDPReceiver::start() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_thread || m_shutDown)
        return;
    m_thread = KThread::threadWithSelector(kBind(this, &KUDPReceiver::run).get(), "KUDPReceiver", false);
    m_thread->start();
}

void KUDPReceiver::setListener(KSocketKUDP* socket) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_listener = socket;
}

// The two vectors are parallel: the endpoint at index i is the address of the target at index i,
// so both must grow and shrink together.
void KUDPReceiver::addTarget(KSocketKUDP* socket, KSocketEndpoint* endpoint) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_targets.push_back(socket);
    m_endpoints.emplace_back(endpoint);
}

void KUDPReceiver::removeTarget(KSocketKUDP* socket) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    for (size_t i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i] == socket) {
            m_targets.erase(m_targets.begin() + static_cast<std::ptrdiff_t>(i));
            m_endpoints.erase(m_endpoints.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

uint64_t KUDPReceiver::datagramsReceived() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_datagrams;
}

// The join waits until the lock is released, because run takes the mutex again after its poll and
// could not finish while this call held it.
void KUDPReceiver::shutDownIfUnused() {
    KSmartPtr<KThread> thread;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_shutDown || m_listener || !m_targets.empty())
            return;
        m_shutDown = true;
        thread = m_thread;
        if (thread)
            thread->cancel();
    }
    // Closing ends the thread's poll at once.
    m_udp->close();
    // On the receiver thread itself, inside a call into a socket, a join would wait for ever; run
    // ends by itself once it sees m_shutDown.
    if (thread && thread.get() != KThread::currentThreadObject())
        thread->join();
}

void KUDPReceiver::failTargets(KResult code) {
    // A copy, because the mutex is recursive: a socket that answers by calling removeTarget on
    // this thread would otherwise shift m_targets under the loop.
    std::vector<KSocketKUDP*> targets = m_targets;
    // The listener hears it too: with the thread gone it would wait for connections for ever.
    if (m_listener)
        targets.push_back(m_listener);
    for (KSocketKUDP* socket : targets)
        socket->receiverFailed(code);
}

void KUDPReceiver::run() {
    KSmartPtr<KSocketEndpoint> source;
    m_mutex.lock();
    for (;;) {
        if (m_shutDown || (m_thread && m_thread->isCancelled()))
            break;
        m_mutex.unlock();
        const KResult polled = m_udp->pollReadWithTimeout(60.0);
        m_mutex.lock();
        // Looked at before the poll's result, so that the close in shutDownIfUnused is not
        // reported to the sockets as a failure.
        if (m_shutDown)
            break;
        if (polled < 0 && polled != KResultNoData) {
            logMessage(kModule, this, kLogDebug, "KUDPReceiver error %d", static_cast<int>(polled));
            failTargets(polled);
            break;
        }
        bool failed = false;
        for (;;) {
            uint64_t length = 0;
            const KResult r = m_udp->receiveFrom(m_buffer, sizeof(m_buffer), &length, &source);
            // A reset ends only this drain and the loop polls again, so it does not fail every
            // socket that shares the UDP socket.
            if (r == KResultNoData || r == KResultConnectionReset)
                break;
            if (r < 0) {
                logMessage(kModule, this, kLogDebug, "KUDPReceiver error %d", static_cast<int>(r));
                failTargets(r);
                failed = true;
                break;
            }
            m_datagrams++;
            if (m_packet.depacketize(m_buffer, static_cast<uint32_t>(length), KUDPPayloadCapacity) < 0) {
                logMessage(kModule, this, kLogDebug, "depacketize failed, ignoring packet");
                continue;
            }
            dispatch(&m_packet, source.get());
        }
        if (failed)
            break;
    }
    m_mutex.unlock();
}

// The record is m_packet, which the next datagram overwrites, so a socket must copy what it keeps
// before it returns.
void KUDPReceiver::dispatch(KUDPPacket* packet, KSocketEndpoint* source) {
    KSocketKUDP* target = nullptr;
    for (size_t i = 0; i < m_targets.size(); ++i) {
        if (m_endpoints[i]->isEqual(source)) {
            target = m_targets[i];
            break;
        }
    }
    if (!target)
        target = m_listener;
    if (!target) {
        logMessage(kModule, this, kLogDebug, "no target for packet of type %d from %K, ignoring",
                   static_cast<int>(packet->type), source);
        return;
    }
    // Sockets leave the targets under the receiver's mutex before they go, so the target lives
    // through the call.
    switch (packet->type) {
    case KUDPPacketConnectRequest:
    case KUDPPacketConnectAccept:
    case KUDPPacketConnectReject:
    case KUDPPacketDisconnect: {
        // run hands the same `source` to the next receiveFrom, so a socket that keeps the address
        // gets an object of its own.
        KSmartPtr<KObject> copy = source->copy();
        target->controlPacketArrived(packet, static_cast<KSocketEndpoint*>(copy.get()));
        break;
    }
    case KUDPPacketAck:
        target->ackArrived(packet);
        break;
    case KUDPPacketShiftSequence:
        target->shiftArrived(packet);
        break;
    case KUDPPacketData:
    case KUDPPacketMessageFirst:
    case KUDPPacketMessageMiddle:
    case KUDPPacketMessageLast:
    case KUDPPacketMessageSingle:
        target->dataPacketArrived(packet);
        break;
    default:
        logMessage(kModule, this, kLogDebug, "unknown packet of type %d, ignoring", static_cast<int>(packet->type));
        break;
    }
}
