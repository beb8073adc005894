/*
 * Pulls received bytes from a stream one step at a time and turns them into calls on listeners,
 * subscribers and channel handlers. Each readOnce takes one of two routes: a single frame read
 * straight from the stream, or bytes added to a pending buffer and parsed as packets, where
 * channel 0 feeds a second buffer of message frames. A socket that reads channels itself skips the
 * pending buffer. Recordings pass through the same parser, slowed by a playback clock made of a
 * base timestamp, a base time and a speed. Buffers are worked through on the reading thread, while
 * other threads change the state under the mutex and wake it through the condition variable.
 * Private methods that take a Lock expect it held and return with it held.
 */
#include "session/VLPTransportSrc.h"

#include "session/VLPTransportDest.h"

#include "core/KLog.h"
#include "core/KThread.h"
#include "net/KSocket.h"
#include "serialization/KPropertyList.h"
#include "streams/KByteReader.h"
#include "streams/MStreamSeeking.h"
#include "streams/MStreamSocketInfo.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

// Recording times are read from files: sums of them stop at the ends of the range.
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    // Addition overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed: INT64_MAX - 5 plus 10 gives INT64_MAX.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}
const char kModule[] = "VLPTransportSrc";
const uint64_t kReadChunk = 8192;

// Both codes mean that nothing arrived in time. The read steps turn them into success, so an idle
// connection doesn't look like a failed one.
bool isWaitEnd(KResult r) { return r == KResultNoData || r == KResultTimeout; }

// Whether a read ends once its lock is back: the transport stopped meanwhile, or `r`, what its
// stream answered, was no data (the read succeeds) or an error. `*answer` is the read's answer.
bool readEnds(bool stopped, KResult r, KResult* answer) {
    // The order matters: a cancel also breaks the stream's read, so the stop must win over
    // whatever error that read returned. The wait codes are tested before the sign, so they can't
    // be reported as errors.
    if (stopped)
        *answer = KResultCancelled;
    else if (isWaitEnd(r))
        *answer = KResultOK;
    else if (r < 0)
        *answer = r;
    else
        return false;
    return true;
}
}  // namespace

// The source starts in the running state with fixed-size frame headers and no stream, so readOnce
// fails until setInputStream or openPlayback supplies one. The speed starts at 1/1 because the
// clock divides by the denominator.
VLPTransportSrc::VLPTransportSrc(VLPTransportDest* destination)
    : m_varintFraming(false),
      m_transportPackets(false),
      m_destination(destination),
      m_nextChannel(1),
      m_acking(false),
      m_ackInterval(0),
      m_receivedBytes(0),
      m_lastDataTime(0),
      m_lastAckTime(0),
      m_state(stateRunning),
      m_playback(false),
      m_recordingEnded(false),
      m_clockStarted(false),
      m_baseTimestamp(0),
      m_baseTime(0),
      m_speedNumerator(1),
      m_speedDenominator(1),
      m_frozen(false),
      m_frozenValue(0) {}

VLPTransportSrc::~VLPTransportSrc() { logMessage(kModule, this, kLogDebug, "dtor"); }

// Only the stream and the channel reader are exchanged: bytes already buffered, the framing mode
// and the state stay as they are, and the former stream is not cancelled. A null input leaves both
// empty.
void VLPTransportSrc::setInputStream(KInputStream* input) {
    Lock lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "replacing transport streams");
    m_input = input;
    // Cleared first, so that a stream without a socket, or a socket without channel reading, falls
    // back to the packet parser instead of using the former socket's reader.
    m_multichannelSource = nullptr;
    MStreamSocketInfo* info = input ? kQueryClass<MStreamSocketInfo>(static_cast<KObject*>(input)) : nullptr;
    if (KSmartPtr<KSocket> socket = info ? info->socket() : nullptr)
        m_multichannelSource = kQueryClass<MMultichannelSource>(static_cast<KObject*>(socket.get()));
}

KSmartPtr<KInputStream> VLPTransportSrc::inputStream() {
    Lock lock(m_mutex);
    return m_input;
}

void VLPTransportSrc::enableVarintFraming() {
    Lock lock(m_mutex);
    m_varintFraming = true;
}

void VLPTransportSrc::enableTransportPackets() {
    Lock lock(m_mutex);
    m_transportPackets = true;
}

bool VLPTransportSrc::usesVarintFraming() {
    Lock lock(m_mutex);
    return m_varintFraming;
}

// Arms a check for one frame, which only the direct frame read consults. The failure code must be
// negative: the sign is what marks the check as armed, so KResultOK here means no check.
void VLPTransportSrc::checkNextFrame(std::vector<uint32_t> types, KResult failure) {
    Lock lock(m_mutex);
    m_checkedTypes = std::move(types);
    m_checkFailure = failure;
}

// Replaces a fault by the check's code, once: the check is disarmed in the process, so a second
// pass over the returned code leaves it alone. Without an armed check, or for a result that is no
// fault, the value comes back unchanged.
KResult VLPTransportSrc::checkedFault(KResult fault) {
    if (m_checkFailure >= 0 || fault >= 0)
        return fault;
    const KResult failure = m_checkFailure;
    m_checkFailure = KResultOK;
    m_checkedTypes.clear();
    return failure;
}

// Uses up the check whichever way it goes, so the frame after this one is free to have any type.
KResult VLPTransportSrc::checkFrameType(uint32_t type) {
    if (m_checkFailure >= 0)
        return KResultOK;
    const bool allowed = std::find(m_checkedTypes.begin(), m_checkedTypes.end(), type) != m_checkedTypes.end();
    // Kept in a local because the member is reset before the code is returned.
    const KResult failure = m_checkFailure;
    m_checkFailure = KResultOK;
    m_checkedTypes.clear();
    if (allowed)
        return KResultOK;
    logMessage(kModule, this, kLogDebug, "frame of type %u where it cannot be, failing", unsigned(type));
    return failure;
}

void VLPTransportSrc::addMessageListener(MessageListener listener) {
    Lock lock(m_mutex);
    m_listeners.push_back(std::move(listener));
}

void VLPTransportSrc::addSubscriber(uint8_t type, Subscriber subscriber) {
    Lock lock(m_mutex);
    m_subscribers.emplace_back(type, std::move(subscriber));
}

// Numbers are not checked for duplicates: with two entries for one channel, the one added first
// gets the data, and removeHandler takes out just that one.
void VLPTransportSrc::addHandler(uint64_t channel, KObject* owner, MVLPTransportCallback* handler, KData* name) {
    Lock lock(m_mutex);
    logMessage(kModule, this, kLogDebug, "add handler for channel %d", int(channel));
    KSmartPtr<VLPTransportChannelInfo> info = kNew<VLPTransportChannelInfo>();
    info->channel = channel;
    info->owner = owner;
    info->handler = handler;
    info->name = name;
    m_handlers.push_back(info);
}

void VLPTransportSrc::removeHandler(uint64_t channel) {
    Lock lock(m_mutex);
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        if ((*it)->channel == channel) {
            m_handlers.erase(it);
            return;
        }
    }
}

// The counted pointer keeps the entry usable after a removeHandler or cancel on another thread;
// null means that the channel has no handler.
KSmartPtr<VLPTransportChannelInfo> VLPTransportSrc::channelInfoForChannel(uint64_t channel) {
    Lock lock(m_mutex);
    for (const KSmartPtr<VLPTransportChannelInfo>& info : m_handlers)
        if (info->channel == channel)
            return info;
    return nullptr;
}

// Counting starts at 1 because channel 0 is taken by the message frames.
uint64_t VLPTransportSrc::takeNextChannel() {
    Lock lock(m_mutex);
    return m_nextChannel++;
}

void VLPTransportSrc::pause() {
    Lock lock(m_mutex);
    if (m_state != stateRunning) {
        logMessage(kModule, this, kLogDebug, "transport in %d state, not pausing", int(m_state));
        return;
    }
    logMessage(kModule, this, kLogDebug, "pausing");
    m_state = statePaused;
    // The clock's value is fixed at the moment of the pause, while the state and the clock change
    // under one lock, so playbackTime stands still from here on.
    if (!m_frozen) {
        m_frozenValue = playbackTimeLocked();
        m_frozen = true;
    }
}

void VLPTransportSrc::resume() {
    Lock lock(m_mutex);
    // The end record also leaves the state at paused, so the state alone would let a finished
    // recording start again. A cancelled source is refused as well: no method leads out of that
    // state.
    if (m_state != statePaused || m_recordingEnded) {
        logMessage(kModule, this, kLogDebug, "transport in %d state, not resuming", int(m_state));
        return;
    }
    logMessage(kModule, this, kLogDebug, "resuming");
    m_state = stateRunning;
    // The clock goes on from the frozen value with the present as its new base, so the length of
    // the pause isn't counted. Frozen at 42 s and resumed a minute later, it reads 42 s and not
    // 102 s.
    if (m_frozen) {
        m_frozen = false;
        m_baseTimestamp = m_frozenValue;
        m_baseTime = monotonicTimeMicroseconds();
    }
    m_condition.notify_all();
}

bool VLPTransportSrc::isPaused() {
    Lock lock(m_mutex);
    return m_state == statePaused;
}

bool VLPTransportSrc::isStopped() {
    Lock lock(m_mutex);
    return stopped();
}

bool VLPTransportSrc::recordingEnded() {
    Lock lock(m_mutex);
    return m_recordingEnded;
}

void VLPTransportSrc::cancel() {
    // Holds a reference to the stream past the locked block, so that its cancel runs without the
    // mutex and can break a read that the reading thread is blocked in.
    KSmartPtr<KInputStream> input;
    {
        Lock lock(m_mutex);
        // Makes a repeated cancel do nothing, so the stream is cancelled from here once.
        if (m_state == stateCancelled)
            return;
        logMessage(kModule, this, kLogDebug, "cancelling");
        input = m_input;
        m_state = stateCancelled;
        m_handlers.clear();
        // Listeners hold their targets (the handshake client holds this source): letting go of
        // them here ends that cycle.
        m_listeners.clear();
        m_subscribers.clear();
        m_condition.notify_all();
    }
    if (input)
        input->cancel();
}

// Changes no state: a woken wait tests its own condition again and may go back to sleep.
void VLPTransportSrc::signal() {
    Lock lock(m_mutex);
    m_condition.notify_all();
}

uint64_t VLPTransportSrc::receivedBytes() {
    Lock lock(m_mutex);
    return m_receivedBytes;
}

KResult VLPTransportSrc::readOnce(double timeout) {
    Lock lock(m_mutex);
    if (stopped())
        return KResultCancelled;
    // The mode is looked at once per step, so a switch to transport packets made by a listener
    // takes effect with the next readOnce.
    KResult r = m_transportPackets ? readTransportPackets(lock, timeout) : readMessageFrame(lock, timeout);
    // A cancel during the step often shows up as a stream error; the second test reports it as
    // KResultCancelled instead.
    if (stopped())
        return KResultCancelled;
    return r;
}

// Reads one whole frame: header, then body, then delivery. Blocking calls run unlocked on a local
// reference to the stream, so setInputStream can replace the member meanwhile. The lock is taken
// back for each touch of m_header or the check.
KResult VLPTransportSrc::readMessageFrame(Lock& lock, double timeout) {
    KSmartPtr<KInputStream> input = m_input;
    if (!input)
        return KResultFail;
    const bool varint = m_varintFraming;
    // Exactly the frame's bytes are taken from the stream: the stream under it changes to the
    // decrypting one right after the encryption reply, and to transport packets after the start.
    lock.unlock();
    input->setTimeout(timeout);
    KResult r = KResultOK;
    uint64_t bodyLength = 0;
    // The type varint read ahead of the body, when a check needs the type first.
    std::vector<uint8_t> typeBytes;
    if (varint) {
        for (;;) {
            lock.lock();
            // The header is decoded anew after each added byte, because its length isn't known
            // beforehand and a larger read could take bytes that belong to the next stream.
            // m_header is a member so that a step that times out between two bytes can go on in
            // the next call.
            VLPReader reader(m_header.data(), m_header.size());
            int64_t total = 0;
            const KResult decoded = reader.readVarint(&total);
            const uint64_t have = m_header.size();
            lock.unlock();
            if (decoded == KResultOK) {
                if (total < 0) {
                    logMessage(kModule, this, kLogDebug, "frame of negative length %lld, failing", (long long)total);
                    r = KResultVLPNegativeLength;
                } else if (total < 1) {
                    logMessage(kModule, this, kLogDebug, "bad varint");
                    r = KResultFail;
                } else if (uint64_t(total) > kVLPMaximumFrameLength) {
                    logMessage(kModule, this, kLogDebug, "frame of %lld bytes above the limit", (long long)total);
                    r = KResultVLPFrameTooLarge;
                }
                // On a refused length this value is meaningless, and a negative one wraps to a
                // huge number, but r is negative then and the body is neither allocated nor read.
                bodyLength = uint64_t(total);
                break;
            }
            // Ten bytes that still don't decode are refused, which bounds the header however long
            // the peer keeps it going.
            if (decoded == KResultFail || have >= 10) {
                logMessage(kModule, this, kLogDebug, "bad varint");
                r = KResultFail;
                break;
            }
            r = input->waitForData(timeout);
            if (isWaitEnd(r)) {
                lock.lock();
                return KResultOK;
            }
            if (r < 0)
                break;
            uint8_t byte = 0;
            uint64_t n = 0;
            r = input->read(&byte, 1, &n);
            if (r < 0)
                break;
            // A read may succeed with no byte; the loop then waits again instead of storing a byte
            // that never came.
            if (n == 1) {
                lock.lock();
                m_header.push_back(byte);
                lock.unlock();
            }
        }
        lock.lock();
        const bool checking = m_checkFailure < 0;
        lock.unlock();
        // A checked frame's type is read before its body: a peer that sends bytes of another
        // kind is found out without waiting for a body that may never come.
        while (r >= 0 && checking) {
            VLPReader reader(typeBytes.data(), typeBytes.size());
            int64_t type = 0;
            const KResult decoded = reader.readVarint(&type);
            if (decoded == KResultOK) {
                lock.lock();
                r = type < 0 || type > int64_t(UINT32_MAX) ? checkedFault(KResultFail) : checkFrameType(uint32_t(type));
                lock.unlock();
                break;
            }
            // Tested after the decode, so a type that fills the body to its last byte still
            // passes. A type that runs past the body is a fault, which also keeps typeBytes from
            // growing larger than the body it is copied into.
            if (decoded == KResultFail || typeBytes.size() >= bodyLength) {
                r = KResultFail;
                break;
            }
            uint8_t byte = 0;
            r = input->readFully(&byte, 1, nullptr);
            if (r >= 0)
                typeBytes.push_back(byte);
        }
    } else {
        r = input->waitForData(timeout);
        if (isWaitEnd(r)) {
            lock.lock();
            return KResultOK;
        }
        if (r >= 0) {
            // Only a wait before the first byte ends the step quietly: header bytes once read
            // cannot be given back, so a time-out inside the header is the read's error.
            uint8_t header[4];
            r = input->readFully(header, 4, nullptr);
            if (r >= 0) {
                lock.lock();
                m_header.assign(header, header + 4);
                // The fixed header holds two little-endian 16-bit fields, type and then body
                // length. The bytes 05 00 10 00 mean type 5 with a body of 16 bytes. The length
                // can't exceed 65535, so no limit is tested on this branch.
                const KByteReader fields(header);
                r = checkFrameType(fields.u16leAt(0));
                lock.unlock();
                bodyLength = fields.u16leAt(2);
            }
        }
    }
    std::vector<uint8_t> body;
    if (r >= 0) {
        body.resize(bodyLength);
        // Type bytes read ahead count towards the frame's length. With a body of 300 bytes and 2
        // of them already taken, they go to the front and 298 more are read; asking for 300 would
        // eat into the next frame.
        std::copy(typeBytes.begin(), typeBytes.end(), body.begin());
        if (bodyLength > typeBytes.size())
            r = input->readFully(body.data() + typeBytes.size(), bodyLength - typeBytes.size(), nullptr);
    }
    lock.lock();
    if (stopped())
        return KResultCancelled;
    if (r < 0) {
        // A failed frame leaves no header behind, or the next call would decode these bytes again
        // as the start of another frame.
        m_header.clear();
        // A checked frame that does not even frame is bytes of another kind as well.
        return r == KResultFail || r == KResultVLPNegativeLength || r == KResultVLPFrameTooLarge ? checkedFault(r) : r;
    }
    uint32_t type = 0;
    const uint8_t* start = body.data();
    uint64_t length = body.size();
    if (varint) {
        // In varint framing the type is the first part of the body, so the listeners get what
        // follows it. It is decoded here even if the check has already done so, since unchecked
        // frames come this way too.
        VLPReader inner(body.data(), body.size());
        int64_t value = 0;
        if (inner.readVarint(&value) < 0 || value < 0 || value > int64_t(UINT32_MAX)) {
            m_header.clear();
            return KResultInsufficientData;
        }
        type = uint32_t(value);
        start = inner.current();
        length = inner.remaining();
    } else {
        type = KByteReader(m_header.data(), m_header.size()).u16leAt(0);
    }
    // Emptied before the listeners run, so the next frame starts with a fresh header.
    m_header.clear();
    return deliverMessage(lock, type, start, length);
}

KResult VLPTransportSrc::deliverMessage(Lock& lock, uint32_t type, const uint8_t* body, uint64_t length) {
    // The copy lets a listener add others, or a cancel clear the list, while the loop runs
    // unlocked. A listener added during delivery gets its first call with the next message.
    std::vector<MessageListener> listeners = m_listeners;
    lock.unlock();
    for (MessageListener& listener : listeners)
        listener(type, body, length);
    lock.lock();
    return KResultOK;
}

// Gives the seconds until the next acknowledgement: 0 when it is due, -1 when none are to be sent.
// An interval of zero or less counts as none, even with m_acking set.
double VLPTransportSrc::timeUntilNextAck() {
    if (!m_acking || m_ackInterval <= 0)
        return -1;
    const int64_t left = m_lastAckTime + m_ackInterval - monotonicTimeMicroseconds();
    return left <= 0 ? 0 : double(left) / 1e6;
}

void VLPTransportSrc::sendAckIfDue() {
    if (!m_acking || m_ackInterval <= 0 || !m_destination)
        return;
    const int64_t now = monotonicTimeMicroseconds();
    if (now - m_lastAckTime <= m_ackInterval)
        return;
    m_destination->sendAck(now, m_receivedBytes, m_lastDataTime);
    // Moved only after an ack was sent. It starts at 0, so the first ack is due as soon as the
    // clock's own value is above the interval, not one interval after the request.
    m_lastAckTime = now;
}

KResult VLPTransportSrc::readTransportPackets(Lock& lock, double timeout) {
    KSmartPtr<KInputStream> input = m_input;
    if (!input)
        return KResultFail;
    if (m_multichannelSource)
        return readSocketChannels(lock, timeout);
    const double ack = timeUntilNextAck();
    // The wait is cut short so that an ack goes out on time on a quiet connection: with a timeout
    // of 1 s and an ack due in 0.25 s, it lasts 0.25 s.
    if (ack >= 0 && ack < timeout)
        timeout = ack;
    lock.unlock();
    KResult r = input->waitForData(timeout);
    lock.lock();
    if (stopped())
        return KResultCancelled;
    // Comes before the test for an ended wait, since a wait that brought no data is just when the
    // shortened timeout needs its ack sent.
    sendAckIfDue();
    if (isWaitEnd(r))
        return KResultOK;
    if (r < 0)
        return r;
    uint8_t buffer[kReadChunk];
    uint64_t n = 0;
    lock.unlock();
    r = input->read(buffer, sizeof buffer, &n);
    lock.lock();
    if (KResult answer = KResultOK; readEnds(stopped(), r, &answer))
        return answer;
    if (n == 0)
        return KResultOK;
    r = appendAndParse(lock, buffer, n);
    // A packet cut off at the end of the read is normal here: its bytes stay in m_pending and the
    // next step completes it.
    return (r == KResultInsufficientData || r == KResultIncomplete) ? KResultOK : r;
}

KResult VLPTransportSrc::readSocketChannels(Lock& lock, double timeout) {
    // The socket hands each channel's bytes in order; they act as channel-data packets.
    KSmartPtr<KInputStream> input = m_input;
    // The local reference keeps the reader alive through the unlocked read, even if setInputStream
    // drops the member.
    KSmartPtr<MMultichannelSource> source = m_multichannelSource;
    lock.unlock();
    KResult r = input->waitForData(timeout);
    lock.lock();
    if (KResult answer = KResultOK; readEnds(stopped(), r, &answer))
        return answer;
    uint8_t buffer[kReadChunk];
    uint32_t channel = 0;
    uint64_t n = 0;
    lock.unlock();
    r = source->readMessage(&channel, buffer, sizeof buffer, &n);
    lock.lock();
    if (KResult answer = KResultOK; readEnds(stopped(), r, &answer))
        return answer;
    VLPPacket packet{};
    packet.type = VLPC_ChannelData;
    packet.channel = channel;
    // The payload points into the stack buffer. That holds because handlers are called before this
    // method returns; one that wants the bytes later has to copy them.
    packet.payload = buffer;
    packet.length = n;
    // A fault in the message frames of channel 0 ends the session here too: the buffered bytes
    // after it cannot be framed again.
    r = handleTransportPacket(lock, packet);
    return stopped() ? KResultCancelled : r;
}

KResult VLPTransportSrc::dispatchTransportPackets(const uint8_t* bytes, uint64_t length) {
    Lock lock(m_mutex);
    return appendAndParse(lock, bytes, length);
}

KResult VLPTransportSrc::appendAndParse(Lock& lock, const uint8_t* bytes, uint64_t length) {
    // Checked before anything is added, so unfinished packets can't grow the buffer past one
    // largest frame and a small margin. Refused bytes are not stored.
    if (m_pending.size() + length > kVLPMaximumFrameLength + 64) {
        logMessage(kModule, this, kLogDebug, "pending packets above the limit, ending");
        return KResultVLPFrameTooLarge;
    }
    m_pending.insert(m_pending.end(), bytes, bytes + length);
    return parsePending(lock);
}

// Handles as many whole packets as the buffer holds and removes them in one go at the end. The
// offset moves past a packet only after it was handled, so one that fails or is incomplete remains
// at the front of the buffer.
KResult VLPTransportSrc::parsePending(Lock& lock) {
    uint64_t offset = 0;
    KResult r = KResultOK;
    // What follows a recording's end record is its trailer, not packets.
    while (offset < m_pending.size() && !stopped() && !m_recordingEnded) {
        VLPPacket packet{};
        r = vlpDecodePacket(m_pending.data() + offset, m_pending.size() - offset, &packet);
        if (r < 0) {
            if (r == KResultVLPFrameTooLarge)
                logMessage(kModule, this, kLogDebug, "packet above the limit, ending");
            break;
        }
        // The packet is copied out: handlers run unlocked and the buffer may grow meanwhile.
        std::vector<uint8_t> copy(packet.payload, packet.payload + packet.length);
        packet.payload = copy.data();
        const uint64_t consumed = packet.consumed;
        // Only a recording is paced: a live peer's timestamps must not hold the reading thread.
        if (packet.type >= 128 && m_playback) {
            // Pacing comes before handling, so a record takes effect when the playback clock
            // reaches its timestamp.
            r = pace(lock, packet.timestamp);
            if (r < 0)
                break;
        }
        r = handleTransportPacket(lock, packet);
        // A whole packet whose payload is too short for its type never completes: waiting for
        // more bytes would stop the stream for good, so it is dropped and the next one read.
        if (r == KResultInsufficientData || r == KResultIncomplete) {
            logMessage(kModule, this, kLogDebug, "short payload of vlpc packet type %d, skipping", int(packet.type));
            r = KResultOK;
        }
        if (r < 0)
            break;
        offset += consumed;
        // A paused session takes nothing more from what it has already read: a session that
        // waits for its viewer stays at the picture it has shown until it is resumed.
        waitWhilePaused(lock);
    }
    if (stopped())
        return KResultCancelled;
    m_pending.erase(m_pending.begin(), m_pending.begin() + int64_t(std::min<uint64_t>(offset, m_pending.size())));
    return r;
}

KResult VLPTransportSrc::handleTransportPacket(Lock& lock, const VLPPacket& packet) {
    const uint8_t type = packet.type;
    if (type == VLPC_ChannelData || type == VLPC_RecordedChannelData) {
        m_receivedBytes += packet.length;
        m_lastDataTime = monotonicTimeMicroseconds();
        if (packet.channel == 0) {
            // Frames may be spread over several packets, so channel 0 is gathered as a byte
            // stream. The limit leaves room for one largest frame with its header.
            if (m_messageBytes.size() + packet.length > kVLPMaximumFrameLength + 16) {
                logMessage(kModule, this, kLogDebug, "message stream above the limit, ending");
                return KResultVLPFrameTooLarge;
            }
            m_messageBytes.insert(m_messageBytes.end(), packet.payload, packet.payload + packet.length);
            const KResult r = dispatchMessageFrames(lock);
            // An unfinished last frame is no error: its bytes wait in m_messageBytes for the next
            // packet on this channel.
            return r == KResultInsufficientData ? KResultOK : r;
        }
        KSmartPtr<VLPTransportChannelInfo> info;
        for (const KSmartPtr<VLPTransportChannelInfo>& candidate : m_handlers) {
            if (candidate->channel == packet.channel) {
                info = candidate;
                break;
            }
        }
        if (!info) {
            logMessage(kModule, this, kLogDebug, "ignoring channel data on unknown channel %d", int(packet.channel));
            return KResultOK;
        }
        if (info->handler) {
            lock.unlock();
            info->handler->channelDataReceived(packet.channel, packet.payload, packet.length);
            // The info may hold the last reference to a handler closed meanwhile, whose end takes
            // the handler's own lock: let go of it before the transport's lock is taken again.
            info = nullptr;
            lock.lock();
        }
        return KResultOK;
    }
    // The result is only kept here, and the cases decide what it means: an ack goes by its own
    // length test, while most cases that read fields turn a negative result into their return
    // value.
    KResult r = vlpCheckControlPayload(type, packet.payload, packet.length);
    VLPReader reader(packet.payload, packet.length);
    switch (type) {
    case VLPC_AckRequest: {
        int64_t interval = 0;
        if (r < 0 || reader.readVarint(&interval) < 0) {
            logMessage(kModule, this, kLogDebug, "bad ack request");
            return r < 0 ? r : KResultInsufficientData;
        }
        // The value -1 switches acknowledgements off. Other values are stored as microseconds, so
        // 500000 asks for one every 500 ms.
        if (interval == -1) {
            logMessage(kModule, this, kLogDebug, "ack request - no acking");
            m_acking = false;
        } else {
            logMessage(kModule, this, kLogDebug, "ack request - every %d ms", int(interval / 1000));
            m_acking = true;
            m_ackInterval = interval;
        }
        return KResultOK;
    }
    case VLPC_Ack:
        // Exactly 12 bytes are passed on even from a longer payload; a shorter one is dropped
        // without an error.
        if (packet.length >= 12 && m_destination)
            m_destination->processAck(packet.payload, 12);
        return KResultOK;
    case VLPC_ProxyRateInfo: {
        int64_t rtt = 0, rate = 0, buffered = 0;
        if (r < 0)
            return r;
        // These results are not tested because the payload check above has already refused a
        // malformed packet.
        reader.readVarint(&rtt);
        reader.readVarint(&rate);
        reader.readVarint(&buffered);
        if (m_destination)
            m_destination->setProxyRateInfo(rtt, rate, buffered);
        return KResultOK;
    }
    case VLPC_QueryCurtainModeStatus:
        logMessage(kModule, this, kLogDebug, "query curtain mode status");
        return KResultOK;
    case VLPC_PeerInfo: {
        KSmartPtr<KObject> list = KPropertyList::propertyListWithBytes(packet.payload, packet.length);
        logMessage(kModule, this, kLogDebug, kQueryClass<KDictionary>(list.get()) ? "Got peer info" : "Bad peer info");
        return KResultOK;
    }
    case VLPC_RecordedChannelOpen:
    case VLPC_RecordedChannelClose: {
        if (r < 0) {
            logMessage(kModule, this, kLogDebug,
                       type == VLPC_RecordedChannelOpen ? "failed to parse VLPC_RecordedChannelOpen"
                                                        : "failed to parse VLPC_RecordedChannelClose");
            return r;
        }
        int64_t channel = 0;
        reader.readVarint(&channel);
        // The name stays null with length 0 for a close record. For an open record it points into
        // the packet's payload, so a subscriber must copy what it wants to keep.
        const uint8_t* name = nullptr;
        uint64_t nameLength = 0;
        if (type == VLPC_RecordedChannelOpen)
            reader.readCounted(&name, &nameLength);
        notifySubscribers(lock, type, uint64_t(channel), name, nameLength);
        return KResultOK;
    }
    case VLPC_ReconnectMarker:
    case VLPC_RecordingEnd:
        if (type == VLPC_RecordingEnd) {
            // Set before the subscribers run, so one that asks recordingEnded gets true. The state
            // changes only from running, which keeps a cancel made meanwhile from being undone.
            m_recordingEnded = true;
            if (m_state == stateRunning) {
                logMessage(kModule, this, kLogDebug, "pausing");
                m_state = statePaused;
            }
        }
        notifySubscribers(lock, type, 0, nullptr, 0);
        return KResultOK;
    default:
        if (type > VLPC_ValuePair && type < VLPC_RecordedChannelData) {
            logMessage(kModule, this, kLogDebug, "unknown vlpc packet type %d, ignoring", int(type));
            return KResultOK;
        }
        if (type > VLPC_RecordingEnd) {
            logMessage(kModule, this, kLogDebug, "unknown vlpc packet type %d, ignoring", int(type));
            return KResultOK;
        }
        // Types 3 to 13 have no subscribers in this program: checked and dropped.
        return r;
    }
}

void VLPTransportSrc::notifySubscribers(Lock& lock, uint8_t type, uint64_t channel, const uint8_t* data,
                                        uint64_t length) {
    // Unlocked, as the listeners: a subscriber starts or stops the modules of recorded channels,
    // which register and remove their handlers here.
    std::vector<Subscriber> subscribers;
    // Picks out copies of the matching entries under the lock, so subscribers may be added or
    // cleared while these run.
    for (auto& entry : m_subscribers)
        if (entry.first == type)
            subscribers.push_back(entry.second);
    lock.unlock();
    for (Subscriber& subscriber : subscribers)
        subscriber(type, channel, data, length);
    lock.lock();
}

KResult VLPTransportSrc::dispatchMessageFrames(Lock& lock) {
    uint64_t offset = 0;
    KResult r = KResultOK;
    while (offset < m_messageBytes.size() && !stopped()) {
        VLPFrame frame{};
        // The framing mode is read anew for each frame, so a listener that enables varint framing
        // changes how the very next frame in the same buffer is decoded.
        r = vlpDecodeFrame(m_varintFraming, m_messageBytes.data() + offset, m_messageBytes.size() - offset, &frame);
        if (r < 0)
            break;
        std::vector<uint8_t> body(frame.body, frame.body + frame.length);
        // Moved on before delivery: once the listeners are called the frame is used up, and a
        // cancel during the call doesn't leave it in the buffer.
        offset += frame.consumed;
        deliverMessage(lock, frame.type, body.data(), body.size());
        waitWhilePaused(lock);
    }
    m_messageBytes.erase(m_messageBytes.begin(),
                         m_messageBytes.begin() + int64_t(std::min<uint64_t>(offset, m_messageBytes.size())));
    return r;
}

// Returns at once unless paused. Resume and cancel both end the wait by changing the state, and
// the 10 ms limit makes the loop look again even without a wake-up.
void VLPTransportSrc::waitWhilePaused(Lock& lock) {
    // After the end record nothing resumes the source: the read step returns to its owner.
    while (m_state == statePaused && !m_recordingEnded)
        m_condition.wait_for(lock, std::chrono::milliseconds(10));
}

// ---- Playback.

int64_t VLPTransportSrc::playbackTimeLocked() {
    if (m_frozen)
        return m_frozenValue;
    // Multiplying before dividing keeps the fraction of the speed: 3 s of real time at 1/2 add 1.5
    // s to the base timestamp, whereas dividing first would add nothing.
    const int64_t now = monotonicTimeMicroseconds();
    // The base timestamp comes from the file: the sum stops at the ends of the range.
    return saturatingAdd((now - m_baseTime) * m_speedNumerator / m_speedDenominator, m_baseTimestamp);
}

int64_t VLPTransportSrc::playbackTime() {
    Lock lock(m_mutex);
    return playbackTimeLocked();
}

void VLPTransportSrc::setPlaybackSpeed(int64_t numerator, int64_t denominator) {
    // The playback clock divides by the speed: a zero or negative one would stop or reverse it.
    if (numerator <= 0 || denominator <= 0)
        return;
    Lock lock(m_mutex);
    const int64_t now = monotonicTimeMicroseconds();
    // The time run so far is booked at the old speed before the new one applies, or the position
    // would jump. From a base of 10 s, 4 s at 1/1 move the base to 14 s; one second later at 2/1
    // the clock reads 16 s.
    m_baseTimestamp = saturatingAdd(m_baseTimestamp, (now - m_baseTime) * m_speedNumerator / m_speedDenominator);
    m_baseTime = now;
    m_speedNumerator = numerator;
    m_speedDenominator = denominator;
}

// Holds the reading thread until the clock reaches the timestamp. A pause ends the loop too: the
// record is then handled, and the wait for the viewer happens afterwards in waitWhilePaused.
KResult VLPTransportSrc::pace(Lock& lock, int64_t timestamp) {
    if (!m_clockStarted) {
        m_clockStarted = true;
        // The first record sets the clock to its own timestamp, so a recording whose times begin
        // at 5 s starts at once instead of after 5 s.
        m_baseTimestamp = timestamp;
        m_baseTime = monotonicTimeMicroseconds();
        logMessage(kModule, this, kLogDebug, "play reset ts %f clock %f", double(timestamp) / 1e6,
                   double(playbackTimeLocked()) / 1e6);
    }
    while (m_state == stateRunning) {
        // Subtraction is written as adding the negated value, and INT64_MIN has no positive
        // counterpart, so the clock is first raised to -INT64_MAX.
        const int64_t d = saturatingAdd(timestamp, -std::max(playbackTimeLocked(), -INT64_MAX));
        if (d <= 0)
            break;
        // Converts recording time to real time: 3 s ahead at speed 2/1 is a wait of 1.5 s. It is
        // taken in slices of at most 0.1 s, because setPlaybackSpeed wakes nobody and a new speed
        // is noticed at the next slice. The added microsecond keeps a tiny remainder from becoming
        // a wait of zero.
        double seconds = double(d) / 1e6 / (double(m_speedNumerator) / double(m_speedDenominator));
        seconds = std::min(seconds, 0.1);
        m_condition.wait_for(lock, std::chrono::microseconds(int64_t(seconds * 1e6) + 1));
    }
    if (stopped())
        return KResultCancelled;
    // When the clock is over 0.1 s ahead of the record, it is set back to the record. With the
    // clock at 9.3 s and a record of 9.0 s it continues from 9.0 s, so a slow read delays the rest
    // instead of making it rush past to catch up.
    if (saturatingAdd(playbackTimeLocked(), -std::max(timestamp, -INT64_MAX)) > 100000) {
        m_baseTimestamp = timestamp;
        m_baseTime = monotonicTimeMicroseconds();
    }
    return KResultOK;
}

KResult VLPTransportSrc::openPlayback(KInputStream* input, int32_t version[3], KSmartPtr<KDictionary>* info) {
    Lock lock(m_mutex);
    // Starts as a failure, so an early break needs no code of its own. Every failure, a bad
    // trailer included, leaves as KResultVLPBadPlaybackFile, with the source's stream and mode
    // untouched.
    KResult r = KResultFail;
    uint8_t header[15];
    KSmartPtr<KDictionary> playback;
    MStreamSeeking* seeking = input ? kQueryClass<MStreamSeeking>(static_cast<KObject*>(input)) : nullptr;
    do {
        if (!input || input->readFully(header, sizeof header, nullptr) < 0)
            break;
        if (vlpParseVersionString(header, sizeof header, &version[0], &version[1], &version[2]) < 0)
            break;
        if (!seeking)
            break;
        // The place right after the header, where the packets begin. It is remembered because
        // reading the trailer moves the stream to the end of the file.
        const uint64_t position = seeking->position();
        const uint64_t fileLength = seeking->seekToEnd();
        // Tested as signed, so a negative error value fails as well, and before the subtractions
        // of 4 below, which would wrap for a shorter file.
        if (int64_t(fileLength) < 4)
            break;
        uint8_t tail[4];
        if (seeking->seek(fileLength - 4) < 0 || input->readFully(tail, 4, nullptr) < 0)
            break;
        const uint64_t trailer = KByteReader(tail).u32leAt(0);
        // The last four bytes give the trailer's length, which must fit in front of them. In a
        // file of 1000 bytes up to 996 passes, and a trailer of 200 starts at 796. The test comes
        // before the allocation, so a false length can't ask for more memory than the file's size.
        if (trailer >= fileLength - 3) {
            logMessage(kModule, this, kLogDebug, "bad header");
            break;
        }
        std::vector<uint8_t> bytes(trailer);
        if (seeking->seek(fileLength - 4 - trailer) < 0 ||
            (trailer > 0 && input->readFully(bytes.data(), trailer, nullptr) < 0))
            break;
        VLPReader reader(bytes.data(), bytes.size());
        int64_t format = 0;
        if (reader.readVarint(&format) < 0 || format != 2) {
            r = KResultVLPBadTrailer;
            break;
        }
        KSmartPtr<KObject> list = KPropertyList::propertyListWithBytes(reader.current(), reader.remaining());
        playback = kQueryClass<KDictionary>(list.get());
        if (!playback)
            break;
        // Returns to the first packet. If this seek fails the file is refused, although its
        // trailer was read.
        r = seeking->seek(position);
    } while (false);
    if (r < 0 || !playback) {
        logMessage(kModule, this, kLogDebug, "bad playback info");
        return KResultVLPBadPlaybackFile;
    }
    *info = playback;
    m_playback = true;
    // As setInputStream does (its lock is this one, already held); a file is no socket that
    // carries channels.
    logMessage(kModule, this, kLogDebug, "replacing transport streams");
    m_input = input;
    m_multichannelSource = nullptr;
    m_transportPackets = true;
    return r;
}
