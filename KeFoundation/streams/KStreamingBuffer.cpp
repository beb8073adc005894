#include "streams/KStreamingBuffer.h"

#include "core/KDate.h"
#include "core/KLog.h"
#include "core/KThread.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

namespace {

const char kModule[] = "KStreamingBuffer";
const uint64_t kPieceSize = 8192;
const double kPollInterval = 0.01;
const double kStatusInterval = 1.0;

}  // namespace

KStreamingBuffer::KStreamingBuffer(KInputStream* source, int32_t size)
    : m_dataAvailable(kNew<KCondition>()),
      m_source(source),
      m_lastStatusTime(0),
      m_bytesSinceStatus(0),
      m_readTimeSinceStatus(0) {
    // A size that is not positive would be widened to a length no ring can have, leaving a
    // thread that finds the ring full for ever.
    m_ring.setCapacity(size > 0 ? static_cast<uint64_t>(size) : 0);
    if (!m_source) {
        // Nothing to read: a stopped stream rather than readers waiting for a thread that never
        // delivers.
        KInputStream::cancel();
        return;
    }
    // Started last, so that the thread finds the buffer complete. It holds no reference: the
    // destructor's cancel joins it before anything is freed.
    m_readerThread = KThread::threadWithSelector(kBind(this, &KStreamingBuffer::readerLoop), "KStreamingBuffer", false);
    if (m_readerThread)
        m_readerThread->start();
}

KStreamingBuffer::~KStreamingBuffer() { cancel(); }

KSmartPtr<KStreamingBuffer> KStreamingBuffer::initWithInputStream(KInputStream* source, int32_t size) {
    return kNew<KStreamingBuffer>(source, size);
}

void KStreamingBuffer::readerLoop() {
    uint8_t piece[kPieceSize];
    for (;;) {
        if (isCancelled())
            return;
        m_streamMutex.lock();
        const KResult ready = m_source->waitForData(0);
        if (ready != KResultOK) {
            m_streamMutex.unlock();
            m_dataAvailable->broadcast();
            KThread::sleepForTimeInterval(kPollInterval);
            continue;
        }
        m_streamMutex.unlock();

        const double start = KDate::timeIntervalSinceReferenceDate();
        uint64_t count = 0;
        const KResult r = m_source->read(piece, kPieceSize, &count);
        const double spent = KDate::timeIntervalSinceReferenceDate() - start;

        m_streamMutex.lock();
        if (r != KResultOK && r != KResultNoData) {
            KInputStream::cancel();
            m_dataAvailable->broadcast();
            m_streamMutex.unlock();
            return;
        }
        if (r == KResultNoData || count > kPieceSize)
            count = r == KResultNoData ? 0 : kPieceSize;
        m_bytesSinceStatus += static_cast<int64_t>(count);
        m_readTimeSinceStatus += spent;

        uint64_t copied = 0;
        while (copied < count && !isCancelled()) {
            const uint64_t room = m_ring.contiguousWritableLength();
            const uint64_t k = count - copied < room ? count - copied : room;
            if (k > 0) {
                std::memcpy(m_ring.writePointer(), piece + copied, k);
                m_ring.advanceWrite(k);
                copied += k;
            }
            m_streamMutex.unlock();
            m_dataAvailable->broadcast();
            // A full ring is retried at once; yielding lets the readers that make room get the
            // lock between two tries.
            if (k == 0)
                std::this_thread::yield();
            m_streamMutex.lock();
        }
        m_streamMutex.unlock();
    }
}

KResult KStreamingBuffer::waitForData(double) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    if (isCancelled())
        return KResultCancelled;
    if (m_ring.length() == 0) {
        // The thread broadcasts at least once per polling cycle while it runs, and it runs
        // until the stream is cancelled, so this wait is short.
        m_dataAvailable->waitWithTimeout(m_streamMutex.native(), -1);
        if (isCancelled())
            return KResultCancelled;
    }
    return m_ring.length() > 0 ? KResultOK : KResultNoData;
}

uint64_t KStreamingBuffer::readBuffered(void* buffer, uint64_t capacity) {
    const uint64_t n = m_ring.read(buffer, capacity);
    const double now = KDate::timeIntervalSinceReferenceDate();
    if (now - m_lastStatusTime > kStatusInterval) {
        // Reads of a full ring take almost no time: the rate can pass what an int holds.
        const double kilobytesPerSecond =
            m_readTimeSinceStatus == 0 ? 0 : static_cast<double>(m_bytesSinceStatus) / m_readTimeSinceStatus / 1024;
        const auto shown = static_cast<int32_t>(std::clamp(kilobytesPerSecond, 0.0, double(INT32_MAX)));
        logMessage(kModule, nullptr, kLogDebug, "Buffer status diff %d, %d Kb/sec",
                   static_cast<int32_t>(m_ring.length()), shown);
        m_readTimeSinceStatus = 0;
        m_bytesSinceStatus = 0;
        m_lastStatusTime = now;
    }
    return n;
}

KResult KStreamingBuffer::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    const uint64_t n = readBuffered(buffer, capacity);
    if (length)
        *length = n;
    return n > 0 ? KResultOK : KResultNoData;
}

void KStreamingBuffer::cancel() {
    KInputStream::cancel();
    KSmartPtr<KThread> thread;
    {
        KLocker<KRecursiveMutex> lock(m_streamMutex);
        if (m_source)
            m_source->cancel();
        m_dataAvailable->broadcast();
        thread = std::move(m_readerThread);
    }
    if (thread) {
        thread->join();
        thread = nullptr;
    }
}

KResult KStreamingBuffer::seek(uint64_t offset) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    KSmartPtr<MStreamSeeking> seeking(kQueryClass<MStreamSeeking>(m_source));
    return seeking ? seeking->seek(offset) : KResultFail;
}

uint64_t KStreamingBuffer::position() {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    KSmartPtr<MStreamSeeking> seeking(kQueryClass<MStreamSeeking>(m_source));
    return seeking ? seeking->position() : static_cast<uint64_t>(-1);
}

uint64_t KStreamingBuffer::seekToEnd() {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    KSmartPtr<MStreamSeeking> seeking(kQueryClass<MStreamSeeking>(m_source));
    return seeking ? seeking->seekToEnd() : static_cast<uint64_t>(-1);
}

double KStreamingBuffer::freeSpacePercent() {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    const uint64_t capacity = m_ring.capacity();
    return capacity ? static_cast<double>(m_ring.freeSpace()) / static_cast<double>(capacity) * 100.0 : 0.0;
}
