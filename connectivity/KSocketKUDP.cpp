/*
 * Gives a UDP socket the behaviour of a connected stream socket by joining a sender, a receiver
 * and a receive queue behind one state machine. Packets from the receiver enter the arrival
 * methods, which change the state or feed the queue under the socket's lock, signal the read or
 * write event for blocked threads, and then wake run loops. Outgoing bytes pass through a stream
 * of the sender, while control packets go straight to the UDP socket. A socket leaves the idle
 * state once, to connect or to listen; a listener creates sockets that start out connected and
 * share its UDP socket, clock and receiver.
 */
#include "KSocketKUDP.h"

#include "KUDPClock.h"
#include "KUDPDestStream.h"
#include "KUDPEvent.h"
#include "KUDPPacket.h"
#include "KUDPReceiver.h"
#include "KUDPRecvQueue.h"
#include "KUDPSender.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KRunLoop.h"
#include "net/KSocketEndpoint.h"

namespace {

const char* const kModule = "KSocketKUDP";
const uint64_t kStreamBuffer = 131072;
const int32_t kUDPSendBuffer = 65536;

}  // namespace

KSmartPtr<KSocketKUDP> KSocketKUDP::socketWithFamily(int32_t family) {
    KSmartPtr<KSocket> udp = KSocket::udpSocket(family, false);
    // A socket object without a descriptor counts as a failure too, so the caller gets null rather
    // than a KUDP socket that cannot send.
    if (!udp || udp->descriptor() < 0)
        return nullptr;
    return kNew<KSocketKUDP>(udp.get(), nullptr);
}

KSmartPtr<KSocketKUDP> KSocketKUDP::socketOverUDPSocket(KSocket* udpSocket) {
    if (!udpSocket)
        return nullptr;
    return kNew<KSocketKUDP>(udpSocket, nullptr);
}

KSmartPtr<KSocketKUDP> KSocketKUDP::socketBoundToEndpoint(KSocketEndpoint* endpoint) {
    KSmartPtr<KSocket> udp = KSocket::udpSocketBoundToEndpoint(endpoint, false);
    if (!udp)
        return nullptr;
    return kNew<KSocketKUDP>(udp.get(), nullptr);
}

// Sender, receiver and peer stay null until connect or listen, so methods that may run earlier
// test for them. A null clock selects the system clock.
KSocketKUDP::KSocketKUDP(KSocket* udpSocket, KUDPClock* clock)
    : m_udp(udpSocket),
      m_clock(clock ? clock : KUDPClock::systemClock()),
      m_readEvent(kNew<KUDPEvent>()),
      m_writeEvent(kNew<KUDPEvent>()),
      m_state(StateIdle),
      m_destroyed(false),
      m_error(KResultOK),
      m_lastBytesWritten(0) {
    resetReceiveSide();
}

// The listener's end of a new connection. It has no connecting phase: the peer's request already
// carried its window, so the sender starts here at once.
KSocketKUDP::KSocketKUDP(KSocketKUDP* listener, KSocketEndpoint* peer, uint32_t window)
    : m_udp(listener->m_udp),
      m_clock(listener->m_clock),
      m_readEvent(kNew<KUDPEvent>()),
      m_writeEvent(kNew<KUDPEvent>()),
      m_state(StateConnected),
      m_destroyed(false),
      m_error(KResultOK),
      m_receiver(listener->m_receiver),
      m_peer(peer),
      m_lastBytesWritten(0) {
    resetReceiveSide();
    m_state = StateConnected;
    startSender(window);
}

// Releasing the last reference to a connected socket can block, since close waits for written data
// to drain.
KSocketKUDP::~KSocketKUDP() { close(); }

void KSocketKUDP::resetReceiveSide() {
    m_error = KResultOK;
    m_destroyed = false;
    // The queue exists from construction on, which lets enableReadEncryption and connect use it
    // without a null test.
    m_queue = kNew<KUDPRecvQueue>(KUDPPacketSize, KUDPDefaultWindow);
    if (m_udp)
        m_udp->setSendBufferSize(kUDPSendBuffer);
}

// m_peer must be set before this runs: connect assigns it just before the call, the accepting
// constructor in its initialiser list. The failure handler and the write key are installed before
// start, so the running sender never works without them.
void KSocketKUDP::startSender(uint32_t window) {
    m_sender = kNew<KUDPSender>(m_udp.get(), m_peer.get(), KUDPPacketSize, window, m_clock.get());
    // The handler holds a bare pointer to this socket, so the sender's thread must not outlive it.
    // The destructor ensures this through close, whose stop waits for that thread.
    m_sender->setFailureHandler([this](KResult code) { senderFailed(code); });
    if (m_writeKey)
        m_sender->setWriteKey(m_writeKey.get());
    // Channel 0 is the stream that sendTo writes to. Its event is the one pollWriteWithTimeout
    // waits on.
    m_stream = m_sender->outputStreamForChannel(0, m_writeEvent.get(), kStreamBuffer);
    m_sender->start();
}

// The sender receives the clock when it is created, so a change matters only for a later connect
// and for sockets accepted afterwards. pollWriteWithTimeout measures with the system clock in
// either case.
void KSocketKUDP::setClock(KUDPClock* clock) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_clock = clock ? clock : KUDPClock::systemClock();
}

void KSocketKUDP::enableReadEncryption(KData* key) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "enabling read encryption");
    m_readKey = key;
    m_queue->setReadKey(key);
}

void KSocketKUDP::enableWriteEncryption(KData* key) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "enabling write encryption");
    // The key is kept so that it can be set before connect: startSender applies it to a sender
    // created later, and one that already exists gets it here.
    m_writeKey = key;
    if (m_sender)
        m_sender->setWriteKey(key);
}

int32_t KSocketKUDP::state() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_state;
}

KResult KSocketKUDP::errorCode() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_error;
}

uint64_t KSocketKUDP::receiveQueueBytes() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_queue->bytesHeld();
}

// ---- Connecting and listening.

KResult KSocketKUDP::bind(KSocketEndpoint* /*endpoint*/) { return KResultNotImplemented; }

// Works once per socket, because nothing returns the state to idle. The result is
// KResultInProgress even when all goes well; an accept, a reject or a failure signals the write
// event, and pollConnectWithTimeout then reports the outcome.
KResult KSocketKUDP::connect(KSocketEndpoint* endpoint) {
    KSmartPtr<KUDPReceiver> receiver;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_state != StateIdle || m_destroyed || !endpoint)
            return KResultFail;
        m_state = StateConnecting;
        // A private copy keeps the peer fixed if the caller later changes its endpoint.
        KSmartPtr<KObject> copy = endpoint->copy();
        m_peer = static_cast<KSocketEndpoint*>(copy.get());
        startSender(KUDPDefaultWindow);
        m_receiver = kNew<KUDPReceiver>(m_udp.get(), KUDPPacketSize);
        receiver = m_receiver;
    }
    // The socket is registered before the receiver starts and before the connect request goes out,
    // so the peer's answer finds its target. This runs without the socket's lock because the
    // receiver's thread takes the receiver's lock first and this one second; the opposite order
    // here could deadlock.
    receiver->addTarget(this, m_peer.get());
    receiver->start();
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The free space of the still empty queue goes out as the window, the amount the peer may send
    // at first.
    if (m_sender)
        m_sender->startConnect(static_cast<uint32_t>(m_queue->freeSpace()));
    return KResultInProgress;
}

KResult KSocketKUDP::listen(int32_t /*backlog*/) {
    KSmartPtr<KUDPReceiver> receiver;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_state != StateIdle || m_destroyed)
            return KResultFail;
        m_state = StateListening;
        m_receiver = kNew<KUDPReceiver>(m_udp.get(), KUDPPacketSize);
        receiver = m_receiver;
        m_acceptList.clear();
    }
    // As in connect, registration precedes the start and happens outside the socket's lock. A
    // connect request that arrives at once therefore finds its listener.
    receiver->setListener(this);
    receiver->start();
    return KResultOK;
}

// Never waits, and an empty list gives KResultFail, not KResultNoData. Callers wait with
// pollReadWithTimeout first; connections come out in order of arrival.
KResult KSocketKUDP::accept(KSmartPtr<KSocket>* socket) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_state != StateListening || m_acceptList.empty())
        return KResultFail;
    *socket = m_acceptList.front();
    m_acceptList.erase(m_acceptList.begin());
    return KResultOK;
}

// Best effort: no result is reported and nothing is repeated, so callers must not depend on the
// packet arriving. It needs no sender, which lets a listener answer peers that have no connection
// yet.
void KSocketKUDP::sendControl(uint8_t type, KSocketEndpoint* to, uint32_t window) {
    KUDPPacket packet;
    packet.type = type;
    packet.window = window;
    uint8_t bytes[32];
    uint32_t n = 0;
    if (packet.packetize(bytes, &n) < 0)
        return;
    uint64_t sent = 0;
    m_udp->sendTo(bytes, n, &sent, to);
}

// The events release threads blocked in a poll; this call reaches run loops. Callers make it after
// their locked block, as a woken loop asks pollStatus, which needs the same lock.
void KSocketKUDP::wakeObservers() { KRunLoop::wakeLoopsWatching(this); }

// ---- Packets from the receiver.

void KSocketKUDP::controlPacketArrived(KUDPPacket* packet, KSocketEndpoint* source) {
    bool wake = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        switch (packet->type) {
        case KUDPPacketConnectRequest:
            if (m_state == StateListening && !m_destroyed) {
                logMessage(kModule, this, kLogDebug, "conn request %d from %K", static_cast<int>(packet->attemptId),
                           source);
                // The request's window becomes the new sender's limit. The list holds a reference
                // until accept hands the socket over or close drops it.
                auto accepted = kNew<KSocketKUDP>(this, source, packet->window);
                m_acceptList.push_back(accepted);
                // The window promised here is the KUDPDefaultWindow with which resetReceiveSide
                // built the new socket's queue. The two must change together, or the peer could
                // send more than the queue takes.
                sendControl(KUDPPacketConnectAccept, source, KUDPDefaultWindow);
                m_receiver->addTarget(accepted.get(), source);
                // A listener counts as readable while its accept list is not empty, hence the read
                // event.
                m_readEvent->signal();
                wake = true;
            } else if (m_state == StateConnected) {
                logMessage(kModule, this, kLogDebug, "conn request onto connected %d from %K",
                           static_cast<int>(packet->attemptId), source);
                // Only the accept: the peer repeats its request because our accept was lost,
                // and a reject sent after it would end that peer's connect whenever the accept
                // is lost once more.
                sendControl(KUDPPacketConnectAccept, source, KUDPDefaultWindow);
            } else {
                // Reached while connecting, closed or failed. The reject gives the peer an answer
                // at once.
                logMessage(kModule, this, kLogDebug, "connect request in wrong %d state", static_cast<int>(m_state));
                sendControl(KUDPPacketConnectReject, source, 0);
            }
            break;
        case KUDPPacketConnectAccept:
            if (m_state == StateConnecting) {
                // The peer's real window replaces the default given to startSender in connect, and
                // it does so before the connected state lets writers in. Dropping the connect
                // packet ends its repetition. The write event is signalled because waiting for a
                // connect is a write poll; a repeated accept finds the state already connected and
                // is only logged.
                m_sender->setPeerWindow(packet->window);
                m_sender->dropConnectPacket();
                m_state = StateConnected;
                m_writeEvent->signal();
                wake = true;
            } else {
                logMessage(kModule, this, kLogDebug, "wrong state %d for connAccepted", static_cast<int>(m_state));
            }
            break;
        case KUDPPacketConnectReject:
            // Only a pending connect can be refused, so a late or repeated reject leaves an
            // established connection alone.
            if (m_state == StateConnecting) {
                m_state = StateFailed;
                m_error = KResultConnectionRefused;
                m_writeEvent->signal();
                m_readEvent->signal();
                wake = true;
            }
            break;
        case KUDPPacketDisconnect:
            if (m_state == StateListening) {
                logMessage(kModule, this, kLogDebug, "wrong state %d for disconnect", static_cast<int>(m_state));
            } else {
                logMessage(kModule, this, kLogDebug, "got disconnect packet");
                // A failed socket stays failed, so reads and polls go on answering the stored
                // error instead of an ordinary end of stream.
                if (m_state != StateFailed)
                    m_state = StateClosed;
                m_readEvent->signal();
                m_writeEvent->signal();
                wake = true;
            }
            break;
        default:
            break;
        }
    }
    if (wake)
        wakeObservers();
}

void KSocketKUDP::dataPacketArrived(KUDPPacket* packet) {
    bool readable = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Data outside the connected state is dropped without an ack and never reaches the queue.
        if (m_state != StateConnected) {
            logMessage(kModule, this, kLogDebug, "wrong state %d for data receive", static_cast<int>(m_state));
            return;
        }
        KUDPPacket ack;
        bool force = false;
        // The queue stores the packet, says whether there is something to read and prepares the
        // ack. queueAnsweredLocked then acts on all three answers.
        const KResult r = m_queue->dataArrived(packet, &readable, &ack, &force);
        readable = queueAnsweredLocked(r, readable, ack, force);
    }
    if (readable)
        wakeObservers();
}

void KSocketKUDP::ackArrived(KUDPPacket* packet) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_state == StateConnected && m_sender)
        m_sender->onAck(*packet);
}

void KSocketKUDP::shiftArrived(KUDPPacket* packet) {
    bool readable = false;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_state != StateConnected)
            return;
        KUDPPacket ack;
        // Takes the same path as data, except that the ack is never forced.
        const KResult r = m_queue->shiftArrived(packet, &readable, &ack);
        readable = queueAnsweredLocked(r, readable, ack, false);
    }
    if (readable)
        wakeObservers();
}

// Call with the lock held and in the connected state, which guarantees a sender, since both ways
// into that state pass through startSender. The result says whether run loops need waking; a
// failure answers true, because watchers must learn of it as well.
bool KSocketKUDP::queueAnsweredLocked(KResult r, bool readable, const KUDPPacket& ack, bool force) {
    if (r < 0) {
        // A peer that ignores the window: the connection ends rather than memory growing.
        sendControl(KUDPPacketDisconnect, m_peer.get(), 0);
        failLocked(r);
        return true;
    }
    if (readable)
        m_readEvent->signal();
    m_sender->sendAck(ack, force, false);
    return readable;
}

void KSocketKUDP::failLocked(KResult code) {
    m_state = StateFailed;
    // A time-out from any part is reported under the connect time-out code, whatever state the
    // socket was in.
    m_error = code == KResultTimeout ? KResultRFBConnectTimeout : code;
    // Not waiting for the sender's thread: this socket's lock is held, which that thread takes to
    // report a failure of its own at the same moment. The close waits for it.
    if (m_sender)
        m_sender->stop(false);
    // Both events are signalled, since readers, writers and threads waiting for a connect must all
    // stop waiting.
    m_readEvent->signal();
    m_writeEvent->signal();
}

void KSocketKUDP::senderFailed(KResult code) { partFailed("sender", code); }

void KSocketKUDP::receiverFailed(KResult code) { partFailed("receiver", code); }

void KSocketKUDP::partFailed(const char* part, KResult code) {
    logMessage(kModule, this, kLogDebug, "%s failed %d", part, static_cast<int>(code));
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Once close has begun the state stays closed, so a failure reported during the teardown
        // cannot turn it into failed.
        if (!m_destroyed)
            failLocked(code);
    }
    wakeObservers();
}

// ---- Reading and writing.

KResult KSocketKUDP::readMessage(uint32_t* channel, void* buffer, uint64_t size, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    *length = 0;
    if (m_state == StateFailed)
        return m_error;
    // Data that arrived before the peer's disconnect is still read out; then the end.
    if (m_state != StateConnected && m_state != StateClosed)
        return KResultFail;
    uint16_t ch = 0;
    bool chosen = false;
    bool ackBuilt = false;
    KUDPPacket ack;
    // The channel is requested only if the caller wants it, and is copied out only after bytes
    // were read. On KResultNoData the caller's variable keeps its old value.
    m_queue->readStream(channel ? &ch : nullptr, &chosen, buffer, size, length, &ackBuilt, &ack);
    // Nothing read means "not yet" on a live connection, but the end once the peer has
    // disconnected, as no more data can follow.
    if (*length == 0)
        return m_state == StateClosed ? KResultEndOfStream : KResultNoData;
    if (channel)
        *channel = ch;
    m_bytesRead += *length;
    // The ack tells the peer of the room the read made; an ack that cannot leave now goes later.
    if (ackBuilt && m_state == StateConnected && m_sender)
        m_sender->sendAck(ack, false, true);
    return KResultOK;
}

KResult KSocketKUDP::receiveFrom(void* buffer, uint64_t capacity, uint64_t* length,
                                 KSmartPtr<KSocketEndpoint>* /*endpoint*/) {
    // The endpoint argument is left untouched: a connection has one peer, which peerAddress
    // returns.
    return readMessage(nullptr, buffer, capacity, length);
}

KResult KSocketKUDP::receiveMessage(uint32_t* channel, uint32_t* flags, KSmartPtr<KData>* data) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    uint16_t ch = 0;
    // No state is tested, so whole messages already in the queue can still be taken after a
    // disconnect or a failure.
    const KResult r = m_queue->readMessage(&ch, flags, data);
    if (r == KResultOK)
        *channel = ch;
    return r;
}

KResult KSocketKUDP::sendTo(const void* bytes, uint64_t length, uint64_t* sent, KSocketEndpoint* /*endpoint*/) {
    KSmartPtr<KUDPDestStream> stream;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (sent)
            *sent = 0;
        if (m_state == StateFailed)
            return m_error;
        if (m_state != StateConnected || !m_stream)
            return KResultFail;
        // A full stream is reported at once rather than waited for; callers then use
        // pollWriteWithTimeout. On success the whole length was taken, so sent is either 0 or
        // length.
        if (m_stream->hasSpace() != KResultOK)
            return KResultInProgress;
        stream = m_stream;
    }
    // The write runs without the lock, on a reference of its own. If it has to wait for room,
    // ackArrived can still take the lock, and a close on another thread cannot free the stream
    // during the call.
    const KResult r = stream->write(bytes, length);
    if (r < 0)
        return r;
    if (sent)
        *sent = length;
    return KResultOK;
}

KResult KSocketKUDP::read(void*, uint64_t, uint64_t*, KSmartPtr<KSocketEndpoint>*) { return KResultNotImplemented; }

KResult KSocketKUDP::write(const void*, uint64_t, uint64_t*, KSocketEndpoint*) { return KResultNotImplemented; }

KSmartPtr<KOutputStream> KSocketKUDP::outputStreamForChannel(uint32_t channel) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Channels are 16 bits wide. Without the range test the cast would turn 65536 into 0 and mix
    // the data into the stream that sendTo uses.
    if (!m_sender || channel > 0xFFFF)
        return nullptr;
    return m_sender->outputStreamForChannel(static_cast<uint16_t>(channel), m_writeEvent.get(), kStreamBuffer);
}

KResult KSocketKUDP::sendMessage(uint32_t channel, const void* bytes, uint64_t length, double timeSpan) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The sender object outlives a failure, so the state is tested first and the caller gets the
    // stored error.
    if (m_state == StateFailed)
        return m_error;
    if (!m_sender || channel > 0xFFFF)
        return KResultFail;
    return m_sender->sendMessage(static_cast<uint16_t>(channel), bytes, length, timeSpan);
}

NetworkRateInfo KSocketKUDP::networkRateInfo() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (!m_sender)
        return NetworkRateInfo();
    return m_sender->networkRateInfo();
}

uint64_t KSocketKUDP::bytesWritten() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_sender)
        m_lastBytesWritten = m_sender->bytesTaken();
    return m_lastBytesWritten;
}

// ---- Polls.

// Data that arrived before the peer's disconnect stays readable in the closed state: it is read
// out first, and only then is the end reported.
bool KSocketKUDP::readableLocked() {
    // For a listener, "readable" means that accept has a connection to hand out.
    if (m_state == StateListening)
        return !m_acceptList.empty();
    if (m_state == StateConnected || m_state == StateClosed)
        return m_queue->hasReadable();
    return false;
}

KResult KSocketKUDP::pollReadWithTimeout(double timeout) {
    // The ticket is taken before the state is examined. A signal that falls between the check and
    // the wait is then noticed by the wait instead of being lost.
    const uint64_t ticket = m_readEvent->ticket();
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // Tested first because close also sets the closed state: a local close must answer
        // KResultCancelled, not the end of stream that a peer's disconnect gives.
        if (m_destroyed)
            return KResultCancelled;
        if (readableLocked())
            return KResultOK;
        if (m_state == StateClosed)
            return KResultEndOfStream;
        if (m_state == StateIdle || m_state == StateConnecting) {
            logMessage(kModule, this, kLogDebug, "pollReadWithTimeout: state %d, failing", static_cast<int>(m_state));
            return KResultFail;
        }
        if (m_state == StateFailed) {
            logMessage(kModule, this, kLogDebug, "pollReadWithTimeout: state %d, failing", static_cast<int>(m_state));
            return m_error;
        }
        // Only 0 asks without waiting: a negative time-out waits without limit, as on every socket.
        if (timeout == 0)
            return KResultNoData;
    }
    // There is one wait and no loop. A wake-up whose data another reader has already taken returns
    // KResultNoData before the time-out has passed, so callers must be ready to poll again.
    m_readEvent->wait(ticket, timeout);
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_destroyed)
        return KResultCancelled;
    if (m_state == StateFailed) {
        logMessage(kModule, this, kLogDebug, "pollReadWithTimeout: error state, failing");
        return m_error;
    }
    if (readableLocked())
        return KResultOK;
    if (m_state == StateClosed)
        return KResultEndOfStream;
    return KResultNoData;
}

KResult KSocketKUDP::pollWriteWithTimeout(double timeout) {
    // The deadline is fixed once, so wake-ups that bring no room do not lengthen the wait. Called
    // at 10.0 with a time-out of 3, it ends at 13.0; a fruitless signal at 11.0 leaves 2 seconds.
    const double end = KUDPClock::systemClock()->now() + timeout;
    for (;;) {
        const uint64_t ticket = m_writeEvent->ticket();
        {
            KLocker<KRecursiveMutex> lock(m_mutex);
            if (m_destroyed)
                return KResultCancelled;
            if (m_state == StateConnected && m_stream && m_stream->hasSpace() == KResultOK)
                return KResultOK;
            if (m_state == StateClosed)
                return KResultEndOfStream;
            // A failed socket answers its own error, as a wait that saw the failure does: a
            // caller that polls after the failure must learn why (-104 refused, -1501 time-out).
            if (m_state == StateFailed)
                return m_error;
            // The connecting state is absent on purpose from these refusals: it falls through to
            // the wait, which is what makes this method usable as the connect poll.
            if (m_state == StateIdle || m_state == StateListening) {
                logMessage(kModule, this, kLogDebug, "pollWriteWithTimeout: state %d, failing",
                           static_cast<int>(m_state));
                return KResultFail;
            }
        }
        // A negative time-out waits without limit, as on every socket (and as the read poll does).
        const double left = timeout < 0 ? 1.0 : end - KUDPClock::systemClock()->now();
        // With a time-out of 0 the first round ends here, after one look at the state. With a
        // negative one left is 1.0 in each round, so the loop looks again at least once a second
        // and never gives up.
        if (left <= 0)
            return KResultInProgress;
        m_writeEvent->wait(ticket, left);
    }
}

// A socket becomes writable only once connected, and an accept, a reject and a failure all signal
// the write event, so the write poll answers for the connect too.
KResult KSocketKUDP::pollConnectWithTimeout(double timeout) { return pollWriteWithTimeout(timeout); }

KResult KSocketKUDP::pollReadWriteWithTimeout(bool*, bool*, double) { return KResultFail; }

uint32_t KSocketKUDP::pollStatus(uint32_t events) {
    // One direction's poll answer as event bits; `idle` is its answer for "not yet".
    auto bitsOf = [this](KResult r, uint32_t ready, KResult idle, const char* direction) -> uint32_t {
        if (r == KResultOK)
            return ready;
        if (r == KResultEndOfStream)
            return KRunLoopEventEndOfStream;
        if (r == idle)
            return 0;
        logMessage(kModule, this, kLogDebug, "KSocketKUDP::pollEvents %s error %d", direction, static_cast<int>(r));
        return KRunLoopEventError;
    };
    // Both polls get a time-out of 0, so a run loop is never held up here. Example: a connected
    // socket with an empty queue and room to write, asked for both events, gets KResultNoData and
    // KResultOK, which give 0 and the write bit.
    uint32_t bits = 0;
    // While connecting, the read poll answers KResultFail, which becomes the error bit. Watch only
    // for writing until the connect has ended.
    if (events & KRunLoopEventRead)
        bits |= bitsOf(pollReadWithTimeout(0), KRunLoopEventRead, KResultNoData, "read");
    if (events & KRunLoopEventWrite)
        bits |= bitsOf(pollWriteWithTimeout(0), KRunLoopEventWrite, KResultInProgress, "write");
    return bits;
}

KRunLoopWakeList& KSocketKUDP::wakeList() { return m_wakeList; }

KSmartPtr<KSocketEndpoint> KSocketKUDP::localAddress() { return m_udp ? m_udp->localAddress() : nullptr; }

KSmartPtr<KSocketEndpoint> KSocketKUDP::peerAddress() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_peer;
}

// Accepted sockets return the listener's descriptor, as they share its UDP socket.
int32_t KSocketKUDP::descriptor() { return m_udp ? m_udp->descriptor() : -1; }

// ---- Closing.

void KSocketKUDP::close() {
    KSmartPtr<KUDPSender> sender;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (m_destroyed)
            return;
        // Only a connected socket can still get its data acknowledged. The wait below runs without
        // the lock because ackArrived needs it to pass on the acks that empty the sender.
        sender = m_state == StateConnected ? m_sender : nullptr;
    }
    // What was written goes out before the disconnect: wait, bounded, for the peer's acks.
    if (sender)
        sender->waitUntilDrained(kCloseLinger);
    KSmartPtr<KUDPReceiver> receiver;
    int32_t oldState = StateIdle;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // The lock was free during the drain, so another thread may have closed the socket
        // meanwhile. Whoever sets m_destroyed first does the teardown alone.
        if (m_destroyed)
            return;
        logMessage(kModule, this, kLogDebug, "%p destroy begin", static_cast<void*>(this));
        m_destroyed = true;
        m_readEvent->signal();
        m_writeEvent->signal();
        sender = m_sender;
        receiver = m_receiver;
        // The old state is kept because the next line overwrites it, and it decides how to leave
        // the receiver, whether to send a disconnect and who closes the UDP socket.
        oldState = m_state;
        m_state = StateClosed;
        if (sender)
            m_lastBytesWritten = sender->bytesTaken();
    }
    // Leaving the receiver comes before the sender is stopped, so that packets are no longer
    // routed to a socket being taken apart.
    if (receiver) {
        if (oldState == StateListening)
            receiver->setListener(nullptr);
        else
            receiver->removeTarget(this);
    }
    if (sender) {
        // Unlike the stop in failLocked, this one waits for the sender's thread. It must run
        // without the socket's lock, which that thread may need to finish reporting a failure.
        sender->stop();
        // A datagram is with the kernel once sendTo returns, so the UDP socket may close right
        // after it: nothing needs to keep the socket open for the disconnect to leave.
        if (oldState == StateConnected)
            sendControl(KUDPPacketDisconnect, m_peer.get(), 0);
    }
    // Sockets accepted but never taken close as they go, each taking the receiver's lock: not
    // under this socket's lock, which the receiver's thread takes under its own.
    std::vector<KSmartPtr<KSocketKUDP>> accepted;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        accepted.swap(m_acceptList);
    }
    // The accepted sockets go before the receiver is asked to shut down: they are targets of the
    // same receiver and would still count as its users.
    accepted.clear();
    // The receiver may serve other sockets, so closing a listener leaves the connections already
    // handed out working. A socket that was still idle never had a receiver and closes the UDP
    // socket itself.
    if (receiver)
        receiver->shutDownIfUnused();
    else if (m_udp && oldState == StateIdle)
        m_udp->close();
    logMessage(kModule, this, kLogDebug, "%p destroy finish", static_cast<void*>(this));
}
