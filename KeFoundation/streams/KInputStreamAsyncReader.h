// Reads a blocking input stream from code that lives on a run loop, without blocking the loop's
// thread: the reader waits for the stream's run-loop source to become readable, reads on the
// loop's thread and performs a completion there with the result.
//
// One read at a time; the owner starts the next one from inside the completion. The owner keeps
// the reader alive while a read may be pending and calls stop before dropping it.
//
// Lock order: m_mutex, then the run loop's and the stream's own locks. The completion is
// performed with no lock held.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>

class KInputStream;
class KRunLoop;
class MRunLoopSource;

// Performed on the run loop's thread with 0 when bytes were read (their number went to the
// count given with the read), KResultEndOfStream at the end of the stream, the error of the stream's read,
// or KResultFail (KResultEndOfStream) when the run loop reported an error or hang-up (the peer's close) on the source
// and the stream had nothing to read. Bytes that came with a close are read first: the close
// then reaches the next read.
typedef KSelectorMethod<KResult> KAsyncReadCompletion;

K_CLASS_STATICS(KInputStreamAsyncReader);

class KInputStreamAsyncReader : public KInherits<KObject, KInputStreamAsyncReader_statics::typeNameVal> {
public:
    KInputStreamAsyncReader();
    ~KInputStreamAsyncReader() override;

    static KSmartPtr<KInputStreamAsyncReader> init();

    // Starts one read of at most `length` bytes into `buffer` (which must stay valid until the
    // completion or stop); `lengthOut` (may be null) receives the count. Replaces a read that is
    // still pending, whose completion is then never performed. Returns at once: the completion
    // always comes later, on the run loop's thread. The completion's target is kept alive until
    // it has been performed or dropped.
    void readFromStream(KInputStream* stream, KRunLoop* runLoop, void* buffer, uint64_t length, uint64_t* lengthOut,
                        KAsyncReadCompletion* completion);
    // Reads until all `length` bytes are in the buffer; the completion comes once, with 0 when
    // they are, or with the first failure (bytes read until then stay in the buffer).
    void readFullyFromStream(KInputStream* stream, KRunLoop* runLoop, void* buffer, uint64_t length,
                             KAsyncReadCompletion* completion);
    // Abandons the pending read: nothing stays registered or queued with the run loop for this
    // reader, and the stream and completion are released without performing it.
    void stop();

private:
    // Under m_mutex. Answers the completion of the read it replaced (target still retained).
    KSmartPtr<KAsyncReadCompletion> startReadLocked(KInputStream* stream, KRunLoop* runLoop, void* buffer,
                                                    uint64_t length, uint64_t* lengthOut,
                                                    KAsyncReadCompletion* completion);
    // Posted to the run loop when the stream had something to say at once.
    void attempt();
    void sourceEvent(KObject* source, uint32_t bits);
    // Posted when the source could not be registered: completes with `result`.
    void finish(KResult result);
    // Under m_mutex: one read of the stream. True when the read is over, with its result.
    bool readLocked(uint32_t eventBits, KResult& result);
    KResult registerSourceLocked();
    void unregisterLocked();
    // Under m_mutex: ends the pending read and hands out its completion (target retained).
    KSmartPtr<KAsyncReadCompletion> endReadLocked();
    static void performAndRelease(KSmartPtr<KAsyncReadCompletion>& completion, KResult result);
    static void releaseTarget(KSmartPtr<KAsyncReadCompletion>& completion);
    void continueFully(KResult result);

    // Guards everything below; also held around the stream's read.
    KRecursiveMutex m_mutex;
    KSmartPtr<KInputStream> m_stream;
    // Its target is retained while it is stored here.
    KSmartPtr<KAsyncReadCompletion> m_completion;
    uint64_t m_length;
    KSmartPtr<MRunLoopSource> m_registeredSource;
    void* m_buffer;
    uint64_t* m_lengthOut;
    // Kept after a read ends, so that what was registered or queued there can be taken back.
    KSmartPtr<KRunLoop> m_runLoop;
    // The registration's handler; one for the reader's life, so that registering the same
    // source again finds the same entry.
    KSmartPtr<KSelectorMethod<KObject*, uint32_t>> m_sourceHandler;
    // The whole-buffer read: its own completion (target retained), where the next piece goes,
    // what is left, and the count of the piece being read.
    KSmartPtr<KAsyncReadCompletion> m_fullyCompletion;
    KSmartPtr<KAsyncReadCompletion> m_continuation;
    KSmartPtr<KInputStream> m_fullyStream;
    uint8_t* m_fullyCursor;
    uint64_t m_fullyRemaining;
    uint64_t m_fullyPiece;
};
