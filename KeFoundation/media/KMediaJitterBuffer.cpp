#include "media/KMediaJitterBuffer.h"

KMediaJitterBuffer::KMediaJitterBuffer(double depth) : m_depth(depth), m_samples(KMutableArray::array()) {}

KResult KMediaJitterBuffer::addSample(KMediaSample* sample) {
    if (!sample)
        return KResultOK;
    KLocker<KRecursiveMutex> lock(m_mutex);
    const double t = sample->timestamp();
    const uint64_t n = m_samples->count();
    for (uint64_t i = 0; i < n; i++) {
        KMediaSample* queued = kQueryClass<KMediaSample>(m_samples->objectPointerAtIndex(i));
        if (queued && queued->timestamp() > t) {
            m_samples->insertObjectAtIndex(sample, i);
            return KResultOK;
        }
    }
    m_samples->addObject(sample);
    return KResultOK;
}

KSmartPtr<KMediaSample> KMediaJitterBuffer::takeFirstSample() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_samples->count() == 0)
        return nullptr;
    KSmartPtr<KMediaSample> first = m_samples->objectOfClassAtIndex<KMediaSample>(0);
    m_samples->removeObjectAtIndex(0);
    return first;
}

uint64_t KMediaJitterBuffer::count() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_samples->count();
}
