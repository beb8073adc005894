// Multiplexes a VUNE session's channels over one output stream once the session has switched to
// transport packets. Every channel has its own non-blocking stream (VLPMultichannelDest); the
// writer's thread "VLPMultichannelWriter" cuts their bytes into type-0 packets of at most 65536
// payload bytes: raw bytes first, then channels above priority 8 until they are empty, then
// the earliest-created channel with bytes, one chunk at a time. Control packets (acknowledgements)
// go out after every chunk, so bulk data never holds them back. The peer's acknowledgements give
// the smoothed send rate.
//
// Locks: the writer's mutex may be held while taking a channel stream's, never the reverse; both
// are released for every write to the output.
#pragma once

#include "MMultichannelDest.h"
#include "MNetworkRateInfo.h"
#include "MOutputStreamBufferInfo.h"
#include "MStreamPriority.h"

#include "core/KOutputStream.h"
#include "core/KThread.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class VLPMultichannelWriter;

K_CLASS_STATICS(VLPMultichannelDest);

class VLPMultichannelDest : public KInheritsImplementsN<KOutputStream, VLPMultichannelDest_statics::typeNameVal,
                                                        MOutputStreamBufferInfo, MStreamPriority> {
public:
    VLPMultichannelDest(VLPMultichannelWriter* writer, uint64_t channel);

    // Never blocks; KResultCancelled once cancelled.
    KResult write(const void* bytes, uint64_t length) override;
    void cancel() override;
    KResult writeRaw(const void* bytes, uint64_t length);
    void setPriority(int32_t priority) override;
    int32_t priority() override;
    uint64_t bufferedLength() override;
    // 0 once at most `limit` bytes are queued, KResultInProgress when the wait ended before.
    KResult waitForSpace(uint64_t limit, int64_t timeoutMicroseconds) override;
    uint64_t channel() const { return m_channel; }

private:
    friend class VLPMultichannelWriter;
    // Up to `limit` queued (or raw) bytes, taken from the front.
    uint64_t take(bool raw, uint64_t limit, std::vector<uint8_t>* out);
    // Appends to a queue and wakes the writer; `refusedOnceCancelled` for the stream's own bytes,
    // which a cancelled stream takes no more of.
    KResult enqueue(std::deque<uint8_t>* into, const void* bytes, uint64_t length, bool refusedOnceCancelled);
    void wakeWriter(VLPMultichannelWriter* writer);
    // The writer goes: no write wakes it from now on, and none still does when this returns.
    void detachWriter();

    std::mutex m_mutex;
    std::condition_variable m_space;
    std::deque<uint8_t> m_queued;
    std::deque<uint8_t> m_raw;
    VLPMultichannelWriter* m_writer;
    // Writes that are waking the writer now.
    int m_wakes = 0;
    std::condition_variable m_wakesDone;
    const uint64_t m_channel;
    int32_t m_priority;
    bool m_cancelled;
};

K_CLASS_STATICS(VLPMultichannelWriter);

class VLPMultichannelWriter : public KInheritsImplementsN<KObject, VLPMultichannelWriter_statics::typeNameVal,
                                                          MMultichannelDest, MNetworkRateInfo> {
public:
    static constexpr uint64_t kChunkLength = 65536;
    static constexpr uint64_t kControlBatch = 8192;

    explicit VLPMultichannelWriter(KOutputStream* output);
    ~VLPMultichannelWriter() override;

    void startThread();
    KSmartPtr<VLPMultichannelDest> channelStream(uint64_t channel);
    KSmartPtr<KOutputStream> outputStreamForChannel(uint32_t channel) override;
    // Not supported on a plain stream: KResultFail.
    KResult sendMessage(uint32_t channel, const void* bytes, uint64_t length, double timeSpan) override;
    NetworkRateInfo networkRateInfo() override;
    void queueControlPacket(const uint8_t* bytes, uint64_t length);
    void processAck(uint32_t receivedBytes, uint32_t lastDataTime, uint32_t ackTime);
    void setTracksInFlight(bool tracks);
    void cancel();
    void addFailureSubscriber(std::function<void(KResult)> subscriber);
    void wake();

    // The thread's body, open for tests that drive one pass at a time.
    void threadMain();

private:
    typedef std::unique_lock<std::mutex> Lock;
    KResult flushControlPackets(Lock& lock);
    KResult writeChannelChunk(Lock& lock, VLPMultichannelDest* stream, bool* wrote);
    KResult writeRound(Lock& lock);
    KResult writeOutput(Lock& lock, const std::vector<uint8_t>& bytes);
    bool anythingQueued();
    void notifyFailure(KResult code);

    std::mutex m_mutex;
    std::condition_variable m_condition;
    KSmartPtr<KOutputStream> m_output;
    KSmartPtr<KThread> m_thread;
    std::vector<KSmartPtr<VLPMultichannelDest>> m_streams;
    std::vector<uint8_t> m_control;
    struct InFlight {
        uint64_t cumulative;
        int64_t sendTime;
    };
    std::vector<InFlight> m_inFlight;
    uint64_t m_bytesSent;
    int64_t m_roundTripTime;
    uint64_t m_rate;
    uint32_t m_lastReceived;
    uint32_t m_lastDataTime;
    uint32_t m_lastAckTime;
    int64_t m_lastAckArrival;
    uint64_t m_wrapBase;
    bool m_tracksInFlight;
    bool m_workPending;
    bool m_cancelled;
    std::vector<std::function<void(KResult)>> m_failureSubscribers;
};
