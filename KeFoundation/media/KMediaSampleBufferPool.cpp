/*
 * Hands out sample buffers and takes them back when their last reference goes. A buffer in use
 * holds a reference to its pool, so the pool outlives it; an idle one holds none, so the two never
 * keep each other alive.
 */
#include "media/KMediaSampleBufferPool.h"

KMediaSampleBufferPooled::KMediaSampleBufferPooled() {
    m_growthFlags = kKMediaSampleBufferPowerOfTwo | kKMediaSampleBufferNeverShrink;
}

void KMediaSampleBufferPooled::deleteThis() {
    m_length = 0;
    // The local reference is needed because recycleBuffer clears m_pool while the call through it
    // still runs.
    KSmartPtr<KMediaSampleBufferPool> pool = m_pool;
    if (!pool) {
        KMediaSampleBuffer::deleteThis();
        return;
    }
    pool->recycleBuffer(this);
}

KMediaSampleBufferPool::KMediaSampleBufferPool() = default;

KMediaSampleBufferPool::~KMediaSampleBufferPool() {
    for (KMediaSampleBufferPooled* buffer : m_free)
        delete buffer;
}

KSmartPtr<KMediaSampleBuffer> KMediaSampleBufferPool::dequeueBuffer() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    KSmartPtr<KMediaSampleBufferPooled> buffer;
    if (!m_free.empty()) {
        buffer = m_free.back();
        m_free.pop_back();
    } else {
        buffer = kNew<KMediaSampleBufferPooled>();
    }
    buffer->m_pool = this;
    return buffer;
}

void KMediaSampleBufferPool::recycleBuffer(KMediaSampleBufferPooled* buffer) {
    // Declared before the lock, so the mutex is released before this reference can destroy the
    // pool that holds it.
    KSmartPtr<KMediaSampleBufferPool> self(this);
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_free.push_back(buffer);
    // The free list does not keep the pool alive; this call's own reference does until it ends.
    buffer->m_pool = nullptr;
}

uint64_t KMediaSampleBufferPool::freeCount() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_free.size();
}
