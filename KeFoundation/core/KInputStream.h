// The abstract byte input stream. The model is blocking with time-outs: `read` never waits,
// `waitForData` waits at most its time-out, and `readFully` combines them until the stream's own
// time-out has run out. Code on a run loop polls the stream instead (`pollStatus`) or registers
// its `runLoopSource`.
#pragma once

#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KStream.h"
#include "core/MRunLoopSourcePoll.h"

#include <cstdint>

class KMutableData;
class KString;

K_CLASS_STATICS(KInputStream);

class KInputStream : public KInheritsImplements1<KStream, MRunLoopSourcePoll, KInputStream_statics::typeNameVal> {
public:
    KInputStream();
    ~KInputStream() override;

    // MRunLoopSourcePoll. Only reading can be polled; any other interest answers an error.
    uint32_t pollStatus(uint32_t events) override;
    KRunLoopWakeList& wakeList() override { return m_wakeList; }

    virtual void setTimeout(double seconds);
    double timeout();
    // waitForData with the stored time-out.
    virtual KResult waitForDataWithTimeout();
    // 0 when a byte can be read now, KResultEndOfStream at the end, KResultNoData when the time-out passed without data
    // (a time-out of 0 only asks), KResultCancelled when cancelled, another negative code on failure.
    virtual KResult waitForData(double timeout) = 0;
    // Never waits. Copies at most `capacity` bytes and stores their number in `length`: 0 with
    // at least one byte, KResultNoData when nothing is there yet, KResultEndOfStream at the end, or an error.
    virtual KResult read(void* buffer, uint64_t capacity, uint64_t* length) = 0;
    // Reads exactly `length` bytes unless the stream ends (KResultEndOfStream), its time-out passes since the
    // call began (KResultTimeout), it is cancelled (KResultCancelled, `count` untouched) or `read` fails (its code).
    // `count` (may be null) receives the bytes placed in the buffer in every case but cancellation.
    virtual KResult readFully(void* buffer, uint64_t length, uint64_t* count);
    // readFully into memory that other threads read under `guard`: each `read` holds it, no wait
    // does, so they are never kept waiting on the peer.
    KResult readFullyHolding(void* buffer, uint64_t length, KRecursiveMutex& guard, uint64_t* count = nullptr);
    // One-way: a cancelled stream stays cancelled. Subclasses call this first, then end their own
    // waits.
    void cancel() override;
    // Everything up to the end of the stream; null on any failure, a time-out included.
    virtual KSmartPtr<KMutableData> readAllData();
    // The native source (descriptor) behind the stream, or null when it can only be polled.
    virtual KSmartPtr<MRunLoopSource> runLoopSource();

    bool isCancelled();
    uint64_t bytesRead();

    // A KFileInputStream on the file (defined with that class): null, or -1 leaving `stream`
    // untouched, when the file cannot be opened.
    static KSmartPtr<KInputStream> inputStreamWithFileAtPath(KString* path);
    static KResult openInputStreamWithFileAtPath(KString* path, KSmartPtr<KInputStream>& stream);

protected:
    KRunLoopWakeList m_wakeList;
    // Guards the fields below; subclasses may guard their own state with it. Never held across
    // waitForData or read, so that cancel can come in from another thread during a wait.
    KRecursiveMutex m_mutex;
    bool m_cancelled;
    double m_timeout;
    // Kept by the subclasses that count (socket streams), under m_mutex.
    uint64_t m_bytesRead;

private:
    KResult readFullyWith(void* buffer, uint64_t length, uint64_t* count, KRecursiveMutex* guard);
};
