/*
 * Carries out one read at a time on a run loop and hands its result to a completion. A read starts
 * in startReadLocked, which either queues an attempt or has the loop watch the stream; it ends in
 * attempt, sourceEvent or finish, which take the completion out under m_mutex and call it after
 * unlocking. A full read is a chain of such reads, with continueFully as the completion of each
 * piece and the caller's completion kept aside. A new read or stop drops the pending completion
 * without calling it, only releasing its target.
 */
#include "streams/KInputStreamAsyncReader.h"

#include "core/KInputStream.h"
#include "core/KLog.h"
#include "core/KRunLoop.h"
#include "core/MRunLoopSource.h"

#include <utility>

namespace {

const char kModule[] = "KInputStreamAsyncReader";

}  // namespace

KInputStreamAsyncReader::KInputStreamAsyncReader()
    : m_length(0),
      m_buffer(nullptr),
      m_lengthOut(nullptr),
      m_fullyCursor(nullptr),
      m_fullyRemaining(0),
      m_fullyPiece(0) {
    m_sourceHandler = kSelector(this, &KInputStreamAsyncReader::sourceEvent);
    // The target here is the reader itself, so startReadLocked's retainTarget keeps the reader
    // alive while a piece is pending.
    m_continuation = kSelector(this, &KInputStreamAsyncReader::continueFully);
}

KInputStreamAsyncReader::~KInputStreamAsyncReader() {
    KSmartPtr<KAsyncReadCompletion> completion;
    KSmartPtr<KAsyncReadCompletion> fullyCompletion;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // An owner that forgot stop would leave the loop calling the handler of a freed reader.
        // Queued attempts hold the reader, so none can be left when it dies.
        if (m_registeredSource && m_runLoop)
            m_runLoop->removeSource(m_registeredSource->object(), KRunLoopSourceRead);
        m_registeredSource = nullptr;
        // Moved out under the lock and released after it, so that whatever a target's release sets
        // off does not run with m_mutex held.
        completion = std::move(m_completion);
        fullyCompletion = std::move(m_fullyCompletion);
    }
    releaseTarget(completion);
    releaseTarget(fullyCompletion);
}

KSmartPtr<KInputStreamAsyncReader> KInputStreamAsyncReader::init() { return kNew<KInputStreamAsyncReader>(); }

void KInputStreamAsyncReader::performAndRelease(KSmartPtr<KAsyncReadCompletion>& completion, KResult result) {
    if (!completion)
        return;
    // Runs without m_mutex and on a pointer already taken out of the reader, so the completion may
    // start the next read from here. The target is released only afterwards, as it must live
    // through the call.
    completion->perform(result);
    releaseTarget(completion);
}

void KInputStreamAsyncReader::releaseTarget(KSmartPtr<KAsyncReadCompletion>& completion) {
    if (!completion)
        return;
    // Emptying the caller's pointer first makes a second release do nothing, which keeps one
    // releaseTarget to each retainTarget.
    KSmartPtr<KAsyncReadCompletion> held = std::move(completion);
    held->releaseTarget();
}

// The buffer and lengthOut are written later, from the loop, so they must stay valid until the
// completion is called or the read is stopped or replaced.
void KInputStreamAsyncReader::readFromStream(KInputStream* stream, KRunLoop* runLoop, void* buffer, uint64_t length,
                                             uint64_t* lengthOut, KAsyncReadCompletion* completion) {
    KSmartPtr<KAsyncReadCompletion> replaced;
    KSmartPtr<KAsyncReadCompletion> replacedFully;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // A plain read also ends a full read under way, whose completion would otherwise stay
        // retained with no piece left to answer it.
        replacedFully = std::move(m_fullyCompletion);
        m_fullyStream = nullptr;
        replaced = startReadLocked(stream, runLoop, buffer, length, lengthOut, completion);
    }
    releaseTarget(replaced);
    releaseTarget(replacedFully);
}

void KInputStreamAsyncReader::readFullyFromStream(KInputStream* stream, KRunLoop* runLoop, void* buffer,
                                                  uint64_t length, KAsyncReadCompletion* completion) {
    KSmartPtr<KAsyncReadCompletion> replaced;
    KSmartPtr<KAsyncReadCompletion> replacedFully;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        replacedFully = std::move(m_fullyCompletion);
        m_fullyStream = nullptr;
        if (completion && runLoop) {
            m_fullyCompletion = completion;
            // Retained before the replaced completions are released below, so passing the same
            // completion again cannot free its target in between.
            completion->retainTarget();
            m_fullyStream = stream;
            m_fullyCursor = static_cast<uint8_t*>(buffer);
            m_fullyRemaining = length;
            m_fullyPiece = 0;
            replaced = startReadLocked(stream, runLoop, buffer, length, &m_fullyPiece, m_continuation);
        } else {
            // Without a completion or a loop there is nothing to chain: this only ends the earlier
            // read, and the completion, if there is one, is dropped without being retained.
            replaced = startReadLocked(stream, runLoop, buffer, length, nullptr, completion);
        }
    }
    releaseTarget(replaced);
    releaseTarget(replacedFully);
}

// Needs m_mutex held. Returns the completion it displaced, which the caller must release after
// unlocking.
KSmartPtr<KAsyncReadCompletion> KInputStreamAsyncReader::startReadLocked(KInputStream* stream, KRunLoop* runLoop,
                                                                         void* buffer, uint64_t length,
                                                                         uint64_t* lengthOut,
                                                                         KAsyncReadCompletion* completion) {
    // A read still pending goes with everything it registered or queued, on whichever loop.
    unregisterLocked();
    KSmartPtr<KAsyncReadCompletion> replaced = std::move(m_completion);
    m_stream = stream;
    // Stored only after unregisterLocked, which needs the previous loop to remove what was
    // registered there.
    m_runLoop = runLoop;
    m_buffer = buffer;
    m_length = length;
    m_lengthOut = lengthOut;
    if (!completion || !runLoop) {
        if (completion)
            logMessage(kModule, this, kLogWarn, "read without a run loop, dropped");
        m_stream = nullptr;
        return replaced;
    }
    m_completion = completion;
    completion->retainTarget();
    // A stream that has something to say (bytes, its end, a failure) is still answered on the
    // loop's next turn, never inside this call.
    if (stream && length > 0 && stream->waitForData(0) == KResultNoData) {
        // The stream is quiet, so the loop watches it. A failure to register is queued through
        // finish, which keeps the completion from running inside the caller's call.
        const KResult r = registerSourceLocked();
        if (r < 0)
            runLoop->performSelector(kBind(this, &KInputStreamAsyncReader::finish, r), false);
    } else {
        // A null stream and a length of 0 come this way too; readLocked answers them with
        // KResultInvalidArguments and, for a stream with length 0, KResultOK.
        runLoop->performSelector(kBind(this, &KInputStreamAsyncReader::attempt), false);
    }
    return replaced;
}

KResult KInputStreamAsyncReader::registerSourceLocked() {
    KSmartPtr<MRunLoopSource> source = m_stream->runLoopSource();
    // A stream without a descriptor of its own (a buffer, a filter) is asked by the loop on
    // every turn instead.
    if (!source)
        source = static_cast<MRunLoopSourcePoll*>(m_stream.get());
    // Non-null means that the loop watches this source. unregisterLocked and sourceEvent rely on
    // that, so a failed addSource clears it again.
    m_registeredSource = source;
    const KResult r =
        m_runLoop->addSource(source->object(), m_sourceHandler, KRunLoopSourceRead, m_stream->className());
    if (r < 0) {
        logMessage(kModule, this, kLogWarn, "cannot watch %s: %d", m_stream->className(), r);
        m_registeredSource = nullptr;
    }
    return r;
}

void KInputStreamAsyncReader::unregisterLocked() {
    if (!m_runLoop)
        return;
    if (m_registeredSource) {
        m_runLoop->removeSource(m_registeredSource->object(), KRunLoopSourceRead);
        m_registeredSource = nullptr;
    }
    // Takes back queued attempt and finish calls, which would otherwise act on the read that comes
    // next.
    m_runLoop->cancelPerformSelectorsWithTarget(this);
}

// Detaches the read so that a late event or attempt finds no completion and returns. m_runLoop
// stays set because continueFully starts the next piece on it.
KSmartPtr<KAsyncReadCompletion> KInputStreamAsyncReader::endReadLocked() {
    unregisterLocked();
    m_stream = nullptr;
    return std::move(m_completion);
}

// True means the read is over and result holds its answer; false means keep waiting, with the
// source registered. Called with m_mutex held; eventBits is 0 when no event led here.
bool KInputStreamAsyncReader::readLocked(uint32_t eventBits, KResult& result) {
    if (!m_stream) {
        result = KResultInvalidArguments;
        return true;
    }
    uint64_t n = 0;
    if (m_length == 0) {
        // Asked for nothing: some streams would take a read of 0 bytes for their end.
        result = KResultOK;
    } else {
        result = m_stream->read(m_buffer, m_length, &n);
        if (n > m_length)
            n = m_length;
    }
    // Written on every try, so the count is 0 while there is no data, and never above the length
    // asked for.
    if (m_lengthOut)
        *m_lengthOut = n;
    if (result != KResultNoData)
        return true;
    // Readable together with a hang-up, but nothing came: the hang-up is the answer, or the
    // loop would report it again on every turn.
    if (eventBits & KRunLoopEventError) {
        result = KResultFail;
        return true;
    }
    if (eventBits & KRunLoopEventEndOfStream) {
        result = KResultEndOfStream;
        return true;
    }
    // Reached from a queued attempt that found no data: nothing is watched yet. After an event the
    // source is still registered and stays so.
    if (!m_registeredSource) {
        const KResult r = registerSourceLocked();
        if (r < 0) {
            result = r;
            return true;
        }
    }
    return false;
}

void KInputStreamAsyncReader::attempt() {
    KSmartPtr<KAsyncReadCompletion> completion;
    KResult result = KResultOK;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        if (!m_completion || !readLocked(0, result))
            return;
        completion = endReadLocked();
    }
    performAndRelease(completion, result);
}

void KInputStreamAsyncReader::sourceEvent(KObject* source, uint32_t bits) {
    KSmartPtr<KAsyncReadCompletion> completion;
    KResult result = KResultOK;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // An event the loop had picked up just before the read ended or was replaced.
        if (!m_completion || !m_registeredSource || m_registeredSource->object() != source)
            return;
        if (bits & KRunLoopEventRead) {
            // Bytes that arrived together with the peer's close are read before the close is
            // reported; the next read then meets the end.
            if (!readLocked(bits, result))
                return;
        } else if (bits & KRunLoopEventError) {
            result = KResultFail;
        } else if (bits & KRunLoopEventEndOfStream) {
            result = KResultEndOfStream;
        } else {
            // None of the known bits: the read stays pending and the source registered.
            return;
        }
        completion = endReadLocked();
    }
    performAndRelease(completion, result);
}

void KInputStreamAsyncReader::finish(KResult result) {
    KSmartPtr<KAsyncReadCompletion> completion;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // The read may have been stopped or replaced since this call was queued.
        if (!m_completion)
            return;
        completion = endReadLocked();
    }
    performAndRelease(completion, result);
}

// Ends everything pending without calling a completion. The reader can be used again, since the
// next read sets the stream and loop anew.
void KInputStreamAsyncReader::stop() {
    KSmartPtr<KAsyncReadCompletion> completion;
    KSmartPtr<KAsyncReadCompletion> fullyCompletion;
    KSmartPtr<KRunLoop> runLoop;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        unregisterLocked();
        m_stream = nullptr;
        m_fullyStream = nullptr;
        // Taken out only after unregisterLocked has used it.
        runLoop = std::move(m_runLoop);
        completion = std::move(m_completion);
        fullyCompletion = std::move(m_fullyCompletion);
    }
    // The continuation's target is this reader: its release may drop the last reference, so
    // it comes after everything else.
    runLoop = nullptr;
    releaseTarget(fullyCompletion);
    releaseTarget(completion);
}

void KInputStreamAsyncReader::continueFully(KResult result) {
    KSmartPtr<KAsyncReadCompletion> done;
    KSmartPtr<KAsyncReadCompletion> replaced;
    {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // The piece's completion runs unlocked, so stop or a plain read may have ended the full
        // read just before.
        if (!m_fullyCompletion)
            return;
        if (result == KResultOK) {
            // For a length of 100 and a first piece of 60, the cursor moves by 60 and 40 remain,
            // which starts another read; a piece of 40 then leaves 0 and the caller is answered.
            const uint64_t n = m_fullyPiece < m_fullyRemaining ? m_fullyPiece : m_fullyRemaining;
            m_fullyCursor += n;
            m_fullyRemaining -= n;
            // The new piece retains this reader before performAndRelease gives up the hold of the
            // finished one, so the reader lives on between pieces.
            if (m_fullyRemaining > 0)
                replaced = startReadLocked(m_fullyStream, m_runLoop, m_fullyCursor, m_fullyRemaining, &m_fullyPiece,
                                           m_continuation);
        }
        // An end or failure part-way is handed on as it is; the bytes already stored stay in the
        // buffer, but the caller is not told how many.
        if (result != KResultOK || m_fullyRemaining == 0) {
            done = std::move(m_fullyCompletion);
            m_fullyStream = nullptr;
        }
    }
    releaseTarget(replaced);
    performAndRelease(done, result);
}
