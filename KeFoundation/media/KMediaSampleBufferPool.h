// A pool that recycles sample buffers, so that steady audio and video streams allocate nothing
// per sample: a pooled buffer's last release puts it back on the pool's free list.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "media/KMediaSampleBuffer.h"

#include <vector>

K_CLASS_STATICS(KMediaSampleBufferPool);
K_CLASS_STATICS(KMediaSampleBufferPooled);

class KMediaSampleBufferPool;

class KMediaSampleBufferPooled : public KInherits<KMediaSampleBuffer, KMediaSampleBufferPooled_statics::typeNameVal> {
public:
    KMediaSampleBufferPooled();

    void deleteThis() override;

private:
    friend class KMediaSampleBufferPool;
    KSmartPtr<KMediaSampleBufferPool> m_pool;
};

class KMediaSampleBufferPool : public KInherits<KObject, KMediaSampleBufferPool_statics::typeNameVal> {
public:
    KMediaSampleBufferPool();
    ~KMediaSampleBufferPool() override;

    // A buffer owned by the caller, length 0; a recycled one keeps its capacity.
    KSmartPtr<KMediaSampleBuffer> dequeueBuffer();
    // Only the pooled buffer's deleteThis calls this.
    void recycleBuffer(KMediaSampleBufferPooled* buffer);

    uint64_t freeCount();

private:
    KRecursiveMutex m_mutex;
    // Buffers on the list have a count of 0 and belong to the pool.
    std::vector<KMediaSampleBufferPooled*> m_free;
};
