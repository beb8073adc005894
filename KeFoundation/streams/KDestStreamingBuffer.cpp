#include "streams/KDestStreamingBuffer.h"

#include "core/KThread.h"

#include <utility>

KDestStreamingBuffer::KDestStreamingBuffer(KOutputStream* destination, uint64_t size)
    : m_dataAvailable(kNew<KCondition>()),
      m_error(KResultOK),
      m_spaceAvailable(kNew<KCondition>()),
      m_destination(destination) {
    const KResult r = m_ring.setCapacity(size);
    if (r < 0) {
        // No ring could hold that: every write would wait for room that never comes.
        m_error = r;
        KOutputStream::cancel();
        return;
    }
    // Started last, so that the thread finds the buffer complete. It holds no reference: the
    // destructor joins it before anything is freed.
    m_writerThread =
        KThread::threadWithSelector(kBind(this, &KDestStreamingBuffer::writerLoop), "KDestStreamingBuffer", false);
    if (m_writerThread)
        m_writerThread->start();
}

KDestStreamingBuffer::~KDestStreamingBuffer() { cancel(); }

KSmartPtr<KDestStreamingBuffer> KDestStreamingBuffer::initWithOutputStream(KOutputStream* destination, uint64_t size) {
    return kNew<KDestStreamingBuffer>(destination, size);
}

KResult KDestStreamingBuffer::write(const void* bytes, uint64_t length) {
    KLocker<KRecursiveMutex> lock(m_bufferMutex);
    if (length == 0)
        return m_error;
    if (!bytes)
        return KResultInvalidArguments;
    const uint8_t* cursor = static_cast<const uint8_t*>(bytes);
    while (length) {
        if (m_error < 0)
            return m_error;
        const uint64_t free = m_ring.freeSpace();
        const uint64_t n = length < free ? length : free;
        if (n == 0) {
            m_spaceAvailable->waitWithTimeout(m_bufferMutex.native(), -1);
            continue;
        }
        // Never more than the free space: the ring must not grow, the writer thread reads its
        // storage in place without the lock.
        m_ring.write(cursor, n);
        m_dataAvailable->broadcast();
        cursor += n;
        length -= n;
    }
    return m_error < 0 ? m_error : KResultOK;
}

KResult KDestStreamingBuffer::waitForSpace(uint64_t length, double timeout) {
    KLocker<KRecursiveMutex> lock(m_bufferMutex);
    if (m_error < 0)
        return m_error;
    if (m_ring.freeSpace() >= length)
        return KResultOK;
    if (timeout > 0) {
        // The writer wakes us after every piece it drains, which may still leave too little room:
        // the wait goes on until the deadline rather than ending at the first wake-up. The
        // deadline is on the monotonic clock: a wall-clock step would cut the wait short or make
        // it last as long as the step.
        const int64_t deadline = monotonicTimeMicroseconds() + static_cast<int64_t>(timeout * 1e6);
        while (m_error >= 0 && m_ring.freeSpace() < length) {
            const int64_t remaining = deadline - monotonicTimeMicroseconds();
            if (remaining <= 0)
                break;
            m_spaceAvailable->waitWithTimeout(m_bufferMutex.native(), static_cast<double>(remaining) / 1e6);
        }
    }
    if (m_error < 0)
        return m_error;
    return m_ring.freeSpace() < length ? KResultInProgress : KResultOK;
}

KResult KDestStreamingBuffer::flush() {
    KLocker<KRecursiveMutex> lock(m_bufferMutex);
    while (m_error >= 0 && m_ring.length() > 0)
        m_spaceAvailable->waitWithTimeout(m_bufferMutex.native(), -1);
    // Bytes that were still queued when the buffer stopped never reached the destination.
    return m_error < 0 ? m_error : KResultOK;
}

void KDestStreamingBuffer::cancel() {
    KSmartPtr<KOutputStream> destination;
    KSmartPtr<KThread> thread;
    {
        KLocker<KRecursiveMutex> lock(m_bufferMutex);
        if (m_error >= 0) {
            KOutputStream::cancel();
            m_error = KResultCancelled;
            destination = m_destination;
        }
        m_dataAvailable->broadcast();
        m_spaceAvailable->broadcast();
        // Also after a failed write, which ended the thread but did not join it.
        thread = std::move(m_writerThread);
    }
    // Cancelling the destination ends a write that hangs in it; done without the lock, since a
    // destination may take its own lock and wait for that write.
    if (destination)
        destination->cancel();
    if (thread) {
        thread->cancel();
        thread->join();
    }
}

uint64_t KDestStreamingBuffer::capacity() {
    KLocker<KRecursiveMutex> lock(m_bufferMutex);
    return m_ring.capacity();
}

uint64_t KDestStreamingBuffer::freeSpace() {
    KLocker<KRecursiveMutex> lock(m_bufferMutex);
    return m_ring.freeSpace();
}

uint64_t KDestStreamingBuffer::fillPercentage() {
    KLocker<KRecursiveMutex> lock(m_bufferMutex);
    const uint64_t capacity = m_ring.capacity();
    return capacity ? m_ring.length() * 100 / capacity : 0;
}

void KDestStreamingBuffer::setOutputStream(KOutputStream* stream) {
    KSmartPtr<KOutputStream> previous;
    {
        KLocker<KRecursiveMutex> lock(m_bufferMutex);
        previous = std::move(m_destination);
        m_destination = stream;
        m_dataAvailable->broadcast();
    }
}

void KDestStreamingBuffer::addErrorObserver(KDestStreamingBufferErrorObserver* observer) {
    if (!observer)
        return;
    KLocker<KRecursiveMutex> lock(m_bufferMutex);
    m_errorObservers.push_back(KSmartPtr<KDestStreamingBufferErrorObserver>(observer));
}

void KDestStreamingBuffer::writerLoop() {
    m_bufferMutex.lock();
    for (;;) {
        if (m_error < 0)
            break;
        const uint64_t length = m_ring.contiguousReadableLength();
        // Without a destination the bytes wait for the next one rather than going nowhere.
        if (length == 0 || !m_destination) {
            m_dataAvailable->waitWithTimeout(m_bufferMutex.native(), -1);
            continue;
        }
        KSmartPtr<KOutputStream> destination = m_destination;
        const uint8_t* bytes = m_ring.readPointer();
        m_bufferMutex.unlock();
        const KResult r = destination->write(bytes, length);
        // A destination replaced during the write may go here; not under the lock.
        destination = nullptr;
        m_bufferMutex.lock();
        if (m_error < 0) {
            // Cancelled meanwhile: a write that the cancel cut short is no failure to report.
            break;
        }
        if (r >= 0) {
            m_ring.skip(length);
            m_spaceAvailable->broadcast();
            continue;
        }
        m_error = r;
        KOutputStream::cancel();
        const std::vector<KSmartPtr<KDestStreamingBufferErrorObserver>> observers = m_errorObservers;
        m_spaceAvailable->broadcast();
        m_bufferMutex.unlock();
        // An observer may drop its owner's reference to the buffer; this one keeps the buffer
        // for the other observers, and whatever its release destroys is not touched after it.
        KSmartPtr<KDestStreamingBuffer> self(this);
        for (const KSmartPtr<KDestStreamingBufferErrorObserver>& observer : observers) {
            observer->retainTarget();
            observer->perform(static_cast<KObject*>(self.get()), r);
            observer->releaseTarget();
        }
        return;
    }
    m_bufferMutex.unlock();
}
