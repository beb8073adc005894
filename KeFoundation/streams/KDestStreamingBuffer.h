// Decouples a producer from a slow output stream: `write` returns once the bytes are in a ring,
// and a thread of the buffer's own ("KDestStreamingBuffer") writes them to the destination.
// The ring never grows, so a full ring blocks `write`: that is how back-pressure reaches the
// producer. Producers that must not block ask `waitForSpace` first.
//
// A failed destination write stops the buffer for good: the code goes once to every error
// observer and is then answered by every later write, wait and flush.
//
// Lock order: m_bufferMutex, then the stream's own m_mutex (the cancelled flag). Neither is
// held while the destination is written, cancelled or released, nor while an observer runs.
#pragma once

#include "core/KCondition.h"
#include "core/KOutputStream.h"
#include "core/KRecursiveMutex.h"
#include "core/KSelector.h"
#include "core/MOutputStreamFlush.h"
#include "streams/KRingBuffer.h"
#include "streams/MDestStreamBuffer.h"

#include <cstdint>
#include <vector>

class KThread;

// Performed on the writer thread with (the buffer, the destination's error code).
typedef KSelectorMethod<KObject*, KResult> KDestStreamingBufferErrorObserver;

K_CLASS_STATICS(KDestStreamingBuffer);

class KDestStreamingBuffer : public KInheritsImplements2<KOutputStream, MDestStreamBuffer, MOutputStreamFlush,
                                                         KDestStreamingBuffer_statics::typeNameVal> {
public:
    // The ring holds ringBufferCapacityForSize(size) bytes; the writer thread starts at once.
    // A null destination is allowed: bytes queue until setOutputStream gives one.
    KDestStreamingBuffer(KOutputStream* destination, uint64_t size);
    ~KDestStreamingBuffer() override;

    static KSmartPtr<KDestStreamingBuffer> initWithOutputStream(KOutputStream* destination, uint64_t size);

    // Queues every byte, waiting (without a time limit) for room while the ring is full. 0 once
    // all are queued, not once they reached the destination; the stored error when the buffer
    // stopped before or meanwhile. The stream's time-out is not used.
    KResult write(const void* bytes, uint64_t length) override;
    // Stops the buffer and its writer thread, which has ended when this returns; bytes still
    // queued are dropped and the destination is cancelled.
    void cancel() override;

    // MDestStreamBuffer
    uint64_t capacity() override;
    uint64_t freeSpace() override;
    // MOutputStreamFlush: waits until the writer thread has written everything queued. 0 then;
    // the stored error when the buffer stopped first.
    KResult flush() override;

    // Waits at most `timeout` seconds until the ring has room for `length` bytes: 0 when it has,
    // KResultInProgress when it is still too full, the stored error (KResultCancelled after cancel) once stopped.
    KResult waitForSpace(uint64_t length, double timeout);
    // Queued bytes times 100 divided by the capacity.
    uint64_t fillPercentage();
    // The writer thread takes the new destination from its next write. Null detaches: the
    // writer then waits for the next one and the bytes stay queued.
    void setOutputStream(KOutputStream* stream);
    // Observers are kept for the buffer's life; their targets are not retained.
    void addErrorObserver(KDestStreamingBufferErrorObserver* observer);

private:
    void writerLoop();
    bool isStoppedLocked();

    // Guards everything below.
    KRecursiveMutex m_bufferMutex;
    // Bytes were queued, or a destination was attached.
    KSmartPtr<KCondition> m_dataAvailable;
    // 0 until the buffer stops: the destination's error, or KResultCancelled after cancel.
    KResult m_error;
    // The writer drained bytes, or the buffer stopped.
    KSmartPtr<KCondition> m_spaceAvailable;
    KSmartPtr<KOutputStream> m_destination;
    KRingBuffer m_ring;
    KSmartPtr<KThread> m_writerThread;
    std::vector<KSmartPtr<KDestStreamingBufferErrorObserver>> m_errorObservers;
};
