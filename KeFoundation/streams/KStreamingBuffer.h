// Decouples a reader from a slow or bursty source: a thread of the buffer's own
// ("KStreamingBuffer") polls the source, reads it in pieces of up to 8192 bytes and queues them
// in a ring, while readers take them from the ring without touching the source. The ring never
// grows, so a full ring holds the thread back.
//
// A failed source read (its end included) stops the thread and cancels the stream: readers
// still get what is buffered, then KResultNoData from read and KResultCancelled from waitForData. The source's end
// or an error reported by its wait does not stop the thread; it keeps polling until cancel.
//
// Lock order: m_streamMutex, then the stream's own m_mutex (the cancelled flag).
#pragma once

#include "core/KCondition.h"
#include "core/KInputStream.h"
#include "core/KRecursiveMutex.h"
#include "streams/KRingBuffer.h"
#include "streams/MStreamSeeking.h"

#include <cstdint>

class KThread;

K_CLASS_STATICS(KStreamingBuffer);

class KStreamingBuffer
    : public KInheritsImplements1<KInputStream, MStreamSeeking, KStreamingBuffer_statics::typeNameVal> {
public:
    // The ring holds ringBufferCapacityForSize(size) bytes (8 for a size that is not positive);
    // the reader thread starts at once. Without a source the stream starts cancelled.
    KStreamingBuffer(KInputStream* source, int32_t size);
    ~KStreamingBuffer() override;

    static KSmartPtr<KStreamingBuffer> initWithInputStream(KInputStream* source, int32_t size);

    // 0 when the ring holds bytes, KResultNoData after about one polling cycle without, KResultCancelled once
    // cancelled (even with bytes left). The time-out is not used.
    KResult waitForData(double timeout) override;
    // Never waits: 0 with what the ring held (up to `capacity`), KResultNoData when it was empty.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;
    // Cancels the source and returns once the reader thread has ended.
    void cancel() override;

    // Forwarded to the source: -1 (as an unsigned number for the last two) when it cannot seek.
    // The ring is left alone, so bytes buffered before a seek still come first, and the
    // position runs ahead of what readers have received by what is still buffered.
    KResult seek(uint64_t offset) override;
    uint64_t position() override;
    uint64_t seekToEnd() override;

    double freeSpacePercent();

private:
    void readerLoop();
    // Under m_streamMutex: the read below, and the status line.
    uint64_t readBuffered(void* buffer, uint64_t capacity);

    // Guards everything below.
    KRecursiveMutex m_streamMutex;
    // Broadcast after every piece queued, whenever the source has nothing, when the thread
    // stops and on cancel.
    KSmartPtr<KCondition> m_dataAvailable;
    KSmartPtr<KInputStream> m_source;
    KRingBuffer m_ring;
    // Null once cancel has taken it.
    KSmartPtr<KThread> m_readerThread;
    double m_lastStatusTime;
    int64_t m_bytesSinceStatus;
    double m_readTimeSinceStatus;
};
