#include "streams/KSourceStreamBuffer.h"

KSourceStreamBuffer::KSourceStreamBuffer(KInputStream* source, uint64_t size) : m_source(source), m_threshold(1) {
    m_ring.setCapacity(size);
}

KSourceStreamBuffer::~KSourceStreamBuffer() = default;

KSmartPtr<KSourceStreamBuffer> KSourceStreamBuffer::initWithInputStream(KInputStream* source, uint64_t size) {
    return kNew<KSourceStreamBuffer>(source, size);
}

void KSourceStreamBuffer::setThreshold(uint64_t threshold) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    if (threshold < 1)
        threshold = 1;
    if (threshold > m_ring.capacity())
        threshold = m_ring.capacity();
    m_threshold = threshold;
}

uint64_t KSourceStreamBuffer::threshold() {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    return m_threshold;
}

uint64_t KSourceStreamBuffer::capacity() {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    return m_ring.capacity();
}

KResult KSourceStreamBuffer::fill() {
    if (!m_source)
        return KResultFail;
    while (m_ring.freeSpace() > 0 && m_ring.length() < m_threshold) {
        uint64_t n = 0;
        const uint64_t room = m_ring.contiguousWritableLength();
        const KResult r = m_source->read(m_ring.writePointer(), room, &n);
        if (r == KResultNoData)
            return KResultOK;
        if (r != KResultOK)
            return r;
        m_ring.advanceWrite(n < room ? n : room);
        if (n == 0)
            return KResultOK;  // a source that claims success with nothing must not spin us
    }
    return KResultOK;
}

KResult KSourceStreamBuffer::read(void* buffer, uint64_t capacity, uint64_t* length) {
    KLocker<KRecursiveMutex> lock(m_streamMutex);
    const KResult r = fill();
    // What was buffered before the source ended or failed is still the reader's: it goes out
    // first, below the threshold too, and the next read meets the end.
    if (r < 0 && m_ring.length() == 0)
        return r;
    if (r == KResultOK && m_ring.length() < m_threshold)
        return KResultNoData;
    const uint64_t n = m_ring.read(buffer, capacity);
    if (length)
        *length = n;
    return KResultOK;
}

KResult KSourceStreamBuffer::waitForData(double timeout) {
    KSmartPtr<KInputStream> source;
    {
        KLocker<KRecursiveMutex> lock(m_streamMutex);
        const KResult r = fill();
        if (r < 0)
            return m_ring.length() > 0 ? KResultOK : r;
        if (m_ring.length() >= m_threshold)
            return KResultOK;
        source = m_source;
    }
    // Without the lock, so that cancel and other callers are not held up by the wait.
    const KResult r = source->waitForData(timeout);
    if (isCancelled())
        return KResultCancelled;
    return r;
}
