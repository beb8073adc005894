/*
 * Sends bytes to a connected socket in two ways. write sends on the caller's thread and waits for
 * writability whenever the socket takes nothing. writeAsync appends to m_pendingData and registers
 * with a run loop, whose calls to socketWritable drain the queue, then end the registration and
 * perform the completion. m_socketMutex guards the queue and the registration, m_mutex the byte
 * counter, the time-out and the cancelled flag; where both are held, m_socketMutex is taken first.
 */
#include "net/KSocketOutputStream.h"

#include "core/KMutableData.h"
#include "core/KRunLoop.h"
#include "core/KString.h"
#include "net/KSocket.h"

KSocketOutputStream::KSocketOutputStream(KSocket* socket) : m_socket(socket), m_registration(0) {}

// A registration holds the stream, so none is left here. The socket is released, not closed.
KSocketOutputStream::~KSocketOutputStream() {
    if (m_completion)
        m_completion->releaseTarget();
}

KSmartPtr<KSocketOutputStream> KSocketOutputStream::outputStreamWithSocket(KSocket* socket) {
    return kNew<KSocketOutputStream>(socket);
}

KSmartPtr<KString> KSocketOutputStream::description() {
    KLocker<KRecursiveMutex> lock(m_socketMutex);
    return m_socket ? m_socket->description() : KSTR("<KSocketOutputStream>");
}

KResult KSocketOutputStream::write(const void* bytes, uint64_t length) {
    KLocker<KRecursiveMutex> lock(m_socketMutex);
    if (!m_socket)
        return KResultFail;
    const uint8_t* cursor = static_cast<const uint8_t*>(bytes);
    uint64_t remaining = length;
    // With 10 bytes and a first send of 4, the cursor moves on by 4 and 6 remain for the next
    // pass. A length of 0 skips the loop and succeeds.
    while (remaining > 0) {
        uint64_t sent = 0;
        const KResult result = m_socket->sendTo(cursor, remaining, &sent, nullptr);
        if (result >= 0) {
            // A larger count would wrap the unsigned remainder: 6 - 8 becomes a huge number and
            // the loop would read past the buffer.
            if (sent > remaining)
                sent = remaining;
            {
                KLocker<KRecursiveMutex> counters(m_mutex);
                m_bytesWritten += sent;
            }
            cursor += sent;
            remaining -= sent;
            continue;
        }
        if (result != KResultInProgress) {
            // A socket closed by cancel answers KResultCancelled or KResultNotReady; either way the write was
            // cancelled.
            KLocker<KRecursiveMutex> counters(m_mutex);
            return m_cancelled ? KResultCancelled : result;
        }
        double timeout;
        {
            KLocker<KRecursiveMutex> counters(m_mutex);
            timeout = m_timeout;
        }
        // Released for the wait, since cancel needs this mutex in cancelWriteAsync before it can
        // close the socket; held, it would keep cancel out until the wait ended. m_socket is
        // const, so it can be used without the lock.
        m_socketMutex.unlock();
        const KResult wait = m_socket->pollWriteWithTimeout(timeout);
        m_socketMutex.lock();
        {
            KLocker<KRecursiveMutex> counters(m_mutex);
            if (m_cancelled)
                return KResultCancelled;
        }
        if (wait == KResultInProgress)
            return KResultTimeout;
        if (wait < 0)
            return wait;
    }
    return KResultOK;
}

void KSocketOutputStream::cancel() {
    {
        KLocker<KRecursiveMutex> counters(m_mutex);
        if (m_cancelled)
            return;
    }
    KOutputStream::cancel();
    // The closed socket will never report writability again, so a pending asynchronous write
    // would keep its registration, and the stream, for ever.
    cancelWriteAsync();
    if (m_socket)
        m_socket->close();
}

KSmartPtr<KSocket> KSocketOutputStream::socket() {
    KLocker<KRecursiveMutex> lock(m_socketMutex);
    return m_socket;
}

KResult KSocketOutputStream::writeAsync(KRunLoop* runLoop, const void* bytes, uint64_t length,
                                        KAsyncWriteCompletion* completion) {
    KSmartPtr<KAsyncWriteCompletion> replaced;
    uint64_t registration = 0;
    {
        KLocker<KRecursiveMutex> lock(m_socketMutex);
        if (!m_socket)
            return KResultFail;
        // Only a first registration needs a run loop. While one is stored the argument is ignored,
        // and the bytes join the queue which that loop already drains.
        if (!m_runLoop && !runLoop)
            return KResultInvalidArguments;
        if (!m_pendingData)
            m_pendingData = KMutableData::mutableData();
        if (length)
            m_pendingData->appendBytes(bytes, length);
        // One completion is kept at a time: the newest replaces the earlier one, even when it is
        // null, and the earlier one is released without being performed.
        replaced = m_completion;
        m_completion = completion;
        if (completion)
            completion->retainTarget();
        // Stored before addSource is called, because the loop may report writability from another
        // thread at once and socketWritable returns early when m_runLoop is null.
        if (!m_runLoop) {
            m_runLoop = runLoop;
            m_self = this;
            registration = ++m_registration;
        }
    }
    if (replaced)
        replaced->releaseTarget();
    if (!registration)
        return KResultOK;

    const KResult added = runLoop->addSource(m_socket.get(), kSelector(this, &KSocketOutputStream::socketWritable),
                                             KRunLoopSourceWrite, "KSocketOutputStream");
    bool removeAgain = false;
    KSmartPtr<KAsyncWriteCompletion> dropped;
    KSmartPtr<KSocketOutputStream> self;
    {
        KLocker<KRecursiveMutex> lock(m_socketMutex);
        // If a cancel and another writeAsync came in between, the counter has moved on, say from 1
        // to 2, and the state belongs to that later call, so this one leaves it alone.
        if (m_registration == registration) {
            if (kFailed(added) && m_runLoop) {
                // Nothing would ever send the bytes: undo the registration and say so now. The
                // bytes stay queued for the next writeAsync.
                m_runLoop = nullptr;
                // The completion is not performed on this path; the caller learns of the failure
                // from the return value.
                dropped = m_completion;
                m_completion = nullptr;
                self = std::move(m_self);
            } else if (!m_runLoop) {
                // Cancelled (or already finished) while the registration was being made.
                removeAgain = true;
            }
        }
    }
    if (removeAgain)
        runLoop->removeSource(m_socket.get(), KRunLoopSourceWrite);
    if (dropped)
        dropped->releaseTarget();
    return kFailed(added) ? added : KResultOK;
}

void KSocketOutputStream::socketWritable(KObject*, uint32_t events) {
    KSmartPtr<KSocketOutputStream> hold(this);
    KSmartPtr<KRunLoop> runLoop;
    KSmartPtr<KAsyncWriteCompletion> completion;
    KSmartPtr<KSocketOutputStream> self;
    KResult result = KResultOK;
    {
        KLocker<KRecursiveMutex> lock(m_socketMutex);
        if (!m_runLoop)
            return;  // cancelled after the loop picked the event up
        // End of stream and error are looked at before the queue, so either one ends the write
        // without another send, even if the socket is also writable.
        if (events & KRunLoopEventEndOfStream) {
            result = KResultEndOfStream;
        } else if (events & KRunLoopEventError) {
            result = KResultFail;
        } else if (m_pendingData && m_pendingData->length() > 0) {
            uint64_t sent = 0;
            result = m_socket->sendTo(m_pendingData->bytes(), m_pendingData->length(), &sent, nullptr);
            // The socket took nothing; the registration stays for the next writable event.
            if (result == KResultInProgress)
                return;
            if (result == KResultOK) {
                if (sent > m_pendingData->length())
                    sent = m_pendingData->length();
                {
                    KLocker<KRecursiveMutex> counters(m_mutex);
                    m_bytesWritten += sent;
                }
                // With 10 bytes queued and 4 sent, the first 4 are removed and the handler returns
                // with 6 left, still registered. An empty queue falls through to the completion.
                m_pendingData->removeBytesInRange(0, sent);
                if (m_pendingData->length() > 0)
                    return;
            }
        }
        // Moving the fields out under the lock makes this the end of the registration: a cancel
        // arriving now finds nothing to remove or release. A writeAsync made from the completion
        // can register afresh, as the old source is removed before the completion is performed.
        runLoop = std::move(m_runLoop);
        completion = std::move(m_completion);
        self = std::move(m_self);
    }
    runLoop->removeSource(m_socket.get(), KRunLoopSourceWrite);
    if (completion) {
        completion->perform(this, result);
        completion->releaseTarget();
    }
}

// Takes the same three fields as socketWritable, so whichever comes first does the removal and the
// release. With nothing registered it does nothing more. The local self may be the last reference,
// and it goes only after the mutex is unlocked.
void KSocketOutputStream::cancelWriteAsync() {
    KSmartPtr<KRunLoop> runLoop;
    KSmartPtr<KAsyncWriteCompletion> completion;
    KSmartPtr<KSocketOutputStream> self;
    {
        KLocker<KRecursiveMutex> lock(m_socketMutex);
        runLoop = std::move(m_runLoop);
        completion = std::move(m_completion);
        self = std::move(m_self);
    }
    if (runLoop)
        runLoop->removeSource(m_socket.get(), KRunLoopSourceWrite);
    if (completion)
        completion->releaseTarget();
}
