/*
 * Merges many channel streams and a queue of control packets onto one output stream, written by a
 * single thread. Callers append bytes to a stream under that stream's own lock and wake the
 * writer; the thread takes them in chunks, frames them as channel data and writes with its lock
 * released. Control packets go out before the first chunk and again after each one.
 * Acknowledgements passed to processAck are matched with the recorded chunks to give the
 * round-trip time and rate. The writer's mutex is taken before a stream's, never after it. Nothing
 * is sent before startThread, and a failed write or cancel ends the thread for good.
 */
#include "session/VLPMultichannelWriter.h"

#include "session/VLPWire.h"

#include "core/KLog.h"
#include "core/KSelector.h"

#include <chrono>

namespace {
const char kModule[] = "VLPMultichnlWrt";
// Exclusive bound: priority 9 is urgent, while 8 and the default 5 are not.
const int32_t kUrgentAbove = 8;
}  // namespace

// ---- VLPMultichannelDest.

VLPMultichannelDest::VLPMultichannelDest(VLPMultichannelWriter* writer, uint64_t channel)
    : m_writer(writer), m_channel(channel), m_priority(5), m_cancelled(false) {}

KResult VLPMultichannelDest::write(const void* bytes, uint64_t length) {
    return enqueue(&m_queued, bytes, length, true);
}

// Raw bytes go out without a packet header, ahead of channel data in a round, and are accepted
// even after cancel.
KResult VLPMultichannelDest::writeRaw(const void* bytes, uint64_t length) {
    return enqueue(&m_raw, bytes, length, false);
}

// The writer pointer is read and m_wakes raised under one lock, so detachWriter either clears the
// pointer first or sees the pending wake and waits for it.
KResult VLPMultichannelDest::enqueue(std::deque<uint8_t>* into, const void* bytes, uint64_t length,
                                     bool refusedOnceCancelled) {
    VLPMultichannelWriter* writer = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (refusedOnceCancelled && m_cancelled)
            return KResultCancelled;
        const uint8_t* p = static_cast<const uint8_t*>(bytes);
        into->insert(into->end(), p, p + length);
        writer = m_writer;
        m_wakes += writer ? 1 : 0;
    }
    wakeWriter(writer);
    return KResultOK;
}

// The writer is woken without this stream's lock (the writer takes its own lock first, then the
// streams'); detachWriter waits for such a wake before the writer goes.
void VLPMultichannelDest::wakeWriter(VLPMultichannelWriter* writer) {
    if (!writer)
        return;
    writer->wake();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_wakes == 0)
        m_wakesDone.notify_all();
}

// Clearing the pointer first stops new wakes from being counted. The wait then releases m_mutex,
// which wakeWriter needs to lower the count.
void VLPMultichannelDest::detachWriter() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_writer = nullptr;
    m_wakesDone.wait(lock, [this] { return m_wakes == 0; });
}

// Does not wait for pending wakes: the writer calls this holding its own mutex, which those wakes
// need. They stay counted in m_wakes, so a later detachWriter still waits for them. Bytes already
// queued are kept.
void VLPMultichannelDest::cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    m_writer = nullptr;
    m_space.notify_all();
}

void VLPMultichannelDest::setPriority(int32_t priority) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_priority = priority;
}

int32_t VLPMultichannelDest::priority() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_priority;
}

uint64_t VLPMultichannelDest::bufferedLength() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queued.size() + m_raw.size();
}

// Waits at most once, so any notification ends the wait even if too much is still queued. With a
// limit of 100 and 300 bytes queued, a take of 150 leaves 150 and the result is KResultInProgress;
// a caller that needs the space calls again. Raw bytes do not count.
KResult VLPMultichannelDest::waitForSpace(uint64_t limit, int64_t timeoutMicroseconds) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queued.size() > limit)
        m_space.wait_for(lock, std::chrono::microseconds(timeoutMicroseconds));
    return m_queued.size() <= limit ? KResultOK : KResultInProgress;
}

// Moves up to limit bytes from the front of one queue into out, replacing its contents; 0 means
// the queue was empty. Only the framed queue signals waitForSpace, since only its size is tested
// there.
uint64_t VLPMultichannelDest::take(bool raw, uint64_t limit, std::vector<uint8_t>* out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::deque<uint8_t>& ring = raw ? m_raw : m_queued;
    const uint64_t n = ring.size() < limit ? ring.size() : limit;
    out->assign(ring.begin(), ring.begin() + int64_t(n));
    ring.erase(ring.begin(), ring.begin() + int64_t(n));
    if (n > 0 && !raw)
        m_space.notify_all();
    return n;
}

// ---- VLPMultichannelWriter.

VLPMultichannelWriter::VLPMultichannelWriter(KOutputStream* output)
    : m_output(output),
      m_bytesSent(0),
      m_roundTripTime(0),
      m_rate(0),
      m_lastReceived(0),
      m_lastDataTime(0),
      m_lastAckTime(0),
      m_lastAckArrival(0),
      m_wrapBase(0),
      m_tracksInFlight(false),
      m_workPending(false),
      m_cancelled(false) {}

// The writer's mutex must not be held here: detachWriter waits for wakes that have yet to take it,
// and would never return.
VLPMultichannelWriter::~VLPMultichannelWriter() {
    // Its streams may outlive it (a channel module keeps its own): they wake it no more.
    for (const KSmartPtr<VLPMultichannelDest>& stream : m_streams)
        stream->detachWriter();
    logMessage(kModule, this, kLogDebug, "dtor");
}

// Later calls do nothing, even once the thread has ended, because m_thread stays set.
void VLPMultichannelWriter::startThread() {
    Lock lock(m_mutex);
    if (m_thread)
        return;
    m_thread =
        KThread::threadWithSelector(kBind(this, &VLPMultichannelWriter::threadMain), "VLPMultichannelWriter", true);
    if (m_thread)
        m_thread->start();
}

KSmartPtr<KOutputStream> VLPMultichannelWriter::outputStreamForChannel(uint32_t channel) {
    return channelStream(channel);
}

// Finds the channel's stream or creates it, so a channel has one stream for the writer's lifetime.
// A stream created after cancel starts out cancelled and refuses write.
KSmartPtr<VLPMultichannelDest> VLPMultichannelWriter::channelStream(uint64_t channel) {
    Lock lock(m_mutex);
    for (const KSmartPtr<VLPMultichannelDest>& stream : m_streams)
        if (stream->channel() == channel)
            return stream;
    KSmartPtr<VLPMultichannelDest> stream = kNew<VLPMultichannelDest>(this, channel);
    if (m_cancelled)
        stream->cancel();
    m_streams.push_back(stream);
    return stream;
}

KResult VLPMultichannelWriter::sendMessage(uint32_t, const void*, uint64_t, double) { return KResultFail; }

// The time and rate are 0 until acknowledgements have given a sample. The buffered count covers
// the streams' queues, not control packets or a chunk already taken for writing.
NetworkRateInfo VLPMultichannelWriter::networkRateInfo() {
    Lock lock(m_mutex);
    int64_t buffered = 0;
    for (const KSmartPtr<VLPMultichannelDest>& stream : m_streams)
        buffered += int64_t(stream->bufferedLength());
    NetworkRateInfo info;
    info.rttMicroseconds = m_roundTripTime;
    info.bytesPerSecond = int64_t(m_rate);
    info.bufferedBytes = buffered;
    info.timeMicroseconds = monotonicTimeMicroseconds();
    return info;
}

// The bytes must be whole encoded packets: flushControlPackets finds the boundaries by decoding,
// and what it cannot decode at the front holds back everything behind it.
void VLPMultichannelWriter::queueControlPacket(const uint8_t* bytes, uint64_t length) {
    {
        Lock lock(m_mutex);
        m_control.insert(m_control.end(), bytes, bytes + length);
    }
    wake();
}

void VLPMultichannelWriter::wake() {
    Lock lock(m_mutex);
    m_workPending = true;
    m_condition.notify_all();
}

void VLPMultichannelWriter::setTracksInFlight(bool tracks) {
    Lock lock(m_mutex);
    m_tracksInFlight = tracks;
}

void VLPMultichannelWriter::addFailureSubscriber(std::function<void(KResult)> subscriber) {
    Lock lock(m_mutex);
    m_failureSubscribers.push_back(std::move(subscriber));
}

void VLPMultichannelWriter::processAck(uint32_t receivedBytes, uint32_t lastDataTime, uint32_t ackTime) {
    Lock lock(m_mutex);
    const int64_t now = monotonicTimeMicroseconds();
    const uint64_t oldCumulative = m_wrapBase + m_lastReceived;
    // The peer's count is 32 bits wide, so a smaller value means it wrapped. From 4294967000 to
    // 704, the base grows by 4294967296, the cumulative count is 4294968000 and 1000 bytes are
    // newly acknowledged.
    if (receivedBytes < m_lastReceived)
        m_wrapBase += uint64_t(1) << 32;
    const uint64_t cumulative = m_wrapBase + receivedBytes;
    const uint64_t acknowledged = cumulative - oldCumulative;
    // The first acknowledgement only sets the baseline, as a rate needs two data times.
    if (m_lastAckTime != 0 && acknowledged != 0) {
        // The unsigned difference may underflow when the peer's clock wraps; adding 2^32 corrects
        // it. From 4294967196 to 100 the span is 200.
        uint64_t span = uint64_t(lastDataTime) - uint64_t(m_lastDataTime);
        if (lastDataTime < m_lastDataTime)
            span += uint64_t(1) << 32;
        // Two acknowledgements may name the same last-data time (the peer's clock has a coarse
        // tick, or both came from one burst): no interval, no sample.
        if (span > 0) {
            // Bytes per second from a span in microseconds, smoothed with one tenth weight for the
            // new sample. 125000 bytes over 50000 give 2500000; with a previous rate of 1000000
            // the result is 1150000. The first sample is taken whole.
            const double sample = double(acknowledged) / (double(span) / 1e6);
            m_rate = m_rate == 0 ? uint64_t(sample) : uint64_t((sample + 9.0 * double(m_rate)) / 10.0);
        }
    }
    if (acknowledged != 0) {
        if (m_inFlight.empty()) {
            logMessage(kModule, this, kLogDebug, "misflight");
        } else {
            // Entries hold the cumulative count at the end of each chunk, in rising order. With
            // ends 1000, 2000 and 3000, a count of 2000 matches the second entry, gives a
            // round-trip time and drops two. A count of 2500 matches none: the first two are
            // dropped without a sample and 3000 stays.
            size_t i = 0;
            while (i < m_inFlight.size() && m_inFlight[i].cumulative < cumulative)
                i++;
            if (i == m_inFlight.size()) {
                logMessage(kModule, this, kLogDebug, "misflight");
                m_inFlight.clear();
            } else if (m_inFlight[i].cumulative != cumulative) {
                logMessage(kModule, this, kLogDebug, "misflight");
                m_inFlight.erase(m_inFlight.begin(), m_inFlight.begin() + int64_t(i));
            } else {
                // The time the peer held the data before answering is subtracted: 30000 since the
                // send, less 5000 held, gives 25000.
                m_roundTripTime = (now - m_inFlight[i].sendTime) - (int64_t(ackTime) - int64_t(lastDataTime));
                m_inFlight.erase(m_inFlight.begin(), m_inFlight.begin() + int64_t(i) + 1);
            }
        }
    }
    m_lastReceived = receivedBytes;
    m_lastDataTime = lastDataTime;
    m_lastAckTime = ackTime;
    m_lastAckArrival = now;
}

// The flag and the streams change under the lock, so the thread sees both together when it next
// holds it; the notification ends an idle wait.
void VLPMultichannelWriter::cancel() {
    KSmartPtr<KThread> thread;
    {
        Lock lock(m_mutex);
        logMessage(kModule, this, kLogDebug, "cancelling");
        m_cancelled = true;
        for (const KSmartPtr<VLPMultichannelDest>& stream : m_streams)
            stream->cancel();
        thread = m_thread;
        m_condition.notify_all();
    }
    if (thread)
        thread->cancel();
    // A write stalled on a peer that reads no more would keep the thread from its next check.
    if (m_output)
        m_output->cancel();
}

// Call with the writer's lock held; the subscribers run under it, on the writer thread. A failure
// after cancel is not reported.
void VLPMultichannelWriter::notifyFailure(KResult code) {
    if (m_cancelled)
        return;
    std::vector<std::function<void(KResult)>> subscribers = m_failureSubscribers;
    for (auto& subscriber : subscribers)
        subscriber(code);
}

// The lock is held on entry and again on return, but released during the write so that callers can
// queue meanwhile. Members may have changed afterwards, so callers test m_cancelled again and pass
// bytes of their own, not a view into a queue.
KResult VLPMultichannelWriter::writeOutput(Lock& lock, const std::vector<uint8_t>& bytes) {
    KSmartPtr<KOutputStream> output = m_output;
    lock.unlock();
    const KResult r = output ? output->write(bytes.data(), bytes.size()) : KResultFail;
    lock.lock();
    return r;
}

KResult VLPMultichannelWriter::flushControlPackets(Lock& lock) {
    while (!m_cancelled) {
        uint64_t run = 0;
        // Measures the longest run of whole packets that fits in kControlBatch, so a write never
        // ends inside a packet.
        while (run < m_control.size()) {
            VLPPacket packet{};
            if (vlpDecodePacket(m_control.data() + run, m_control.size() - run, &packet) < 0)
                break;
            if (run + packet.consumed > kControlBatch)
                break;
            run += packet.consumed;
        }
        if (run == 0)
            return KResultOK;
        std::vector<uint8_t> batch(m_control.begin(), m_control.begin() + int64_t(run));
        // Removed before the write, because packets may be appended to m_control while the lock is
        // released.
        m_control.erase(m_control.begin(), m_control.begin() + int64_t(run));
        const KResult r = writeOutput(lock, batch);
        if (r < 0) {
            logMessage(kModule, this, kLogDebug, "write fail %d", int(r));
            return r;
        }
    }
    return KResultOK;
}

KResult VLPMultichannelWriter::writeChannelChunk(Lock& lock, VLPMultichannelDest* stream, bool* wrote) {
    *wrote = false;
    std::vector<uint8_t> bytes;
    if (stream->take(false, kChunkLength, &bytes) == 0)
        return KResultOK;
    std::vector<uint8_t> packet;
    packet.reserve(bytes.size() + 12);
    vlpEncodePacket(VLPC_ChannelData, stream->channel(), 0, bytes.data(), bytes.size(), &packet);
    const KResult r = writeOutput(lock, packet);
    if (m_cancelled)
        return KResultCancelled;
    *wrote = true;
    // Counts payload only, without packet headers, and whether or not tracking is on, so offsets
    // stay comparable with the peer's count. Chunks of 1000 and 500 are recorded as 1000 and 1500.
    m_bytesSent += bytes.size();
    if (m_tracksInFlight)
        m_inFlight.push_back({m_bytesSent, monotonicTimeMicroseconds()});
    if (r < 0)
        return r;
    // Control packets queued during the write thus wait for one chunk at most, not for the whole
    // round.
    return flushControlPackets(lock);
}

KResult VLPMultichannelWriter::writeRound(Lock& lock) {
    // Snapshot: streams are only ever appended.
    std::vector<KSmartPtr<VLPMultichannelDest>> streams = m_streams;
    // Iterates over the copy because channelStream may append to m_streams during an unlocked
    // write, which could invalidate iterators.
    for (const KSmartPtr<VLPMultichannelDest>& stream : streams) {
        std::vector<uint8_t> raw;
        while (stream->take(true, kChunkLength, &raw) > 0) {
            logMessage(kModule, this, kLogDebug, "writing pre raw");
            const KResult r = writeOutput(lock, raw);
            if (m_cancelled)
                return KResultCancelled;
            if (r < 0)
                return r;
        }
    }
    KResult r = KResultOK;
    // Urgent streams take turns, one chunk each, until a full pass writes nothing. Then a single
    // chunk goes out from the first stream that has data, in creation order, before the urgent
    // ones are checked again.
    for (;;) {
        bool any = true;
        while (any) {
            any = false;
            for (const KSmartPtr<VLPMultichannelDest>& stream : streams) {
                if (stream->priority() <= kUrgentAbove)
                    continue;
                bool wrote = false;
                r = writeChannelChunk(lock, stream.get(), &wrote);
                if (r < 0)
                    return r;
                any = any || wrote;
            }
        }
        bool wrote = false;
        for (const KSmartPtr<VLPMultichannelDest>& stream : streams) {
            r = writeChannelChunk(lock, stream.get(), &wrote);
            if (r < 0)
                return r;
            if (wrote)
                break;
        }
        if (!wrote)
            return r;
        // Picks up streams created during the writes.
        streams = m_streams;
    }
}

bool VLPMultichannelWriter::anythingQueued() {
    for (const KSmartPtr<VLPMultichannelDest>& stream : m_streams)
        if (stream->bufferedLength() > 0)
            return true;
    return false;
}

void VLPMultichannelWriter::threadMain() {
    Lock lock(m_mutex);
    for (;;) {
        if (m_cancelled || (m_thread && m_thread->isCancelled()))
            return;
        // Cleared before the work, so a wake arriving during an unlocked write sets it again and
        // is seen below instead of being lost.
        m_workPending = false;
        while (!m_cancelled) {
            KResult r = flushControlPackets(lock);
            if (r < 0) {
                logMessage(kModule, this, kLogDebug, "fail write1 %d", int(r));
                notifyFailure(r);
                return;
            }
            r = writeRound(lock);
            if (r < 0) {
                logMessage(kModule, this, kLogDebug, "fail write2 %d", int(r));
                notifyFailure(r);
                return;
            }
            // Also counts raw bytes, which writeRound drains only at its start; those queued later
            // need another round.
            if (!anythingQueued())
                break;
        }
        if (m_cancelled)
            continue;
        if (m_workPending)
            continue;
        m_condition.wait(lock, [this] { return m_workPending || m_cancelled; });
    }
}
