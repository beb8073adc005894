// A locked queue that keeps samples in timestamp order, so that samples arriving out of order
// leave it in presentation order.
#pragma once

#include "core/KArray.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"
#include "media/KMediaSample.h"

K_CLASS_STATICS(KMediaJitterBuffer);

class KMediaJitterBuffer : public KInherits<KObject, KMediaJitterBuffer_statics::typeNameVal> {
public:
    explicit KMediaJitterBuffer(double depth);

    // Before the first queued sample of a later time; equal times keep their arrival order and
    // a sample without a time goes before every timed one. Always 0.
    virtual KResult addSample(KMediaSample* sample);
    virtual KSmartPtr<KMediaSample> takeFirstSample();

    double depth() const { return m_depth; }
    uint64_t count();

private:
    KRecursiveMutex m_mutex;
    double m_depth;
    KSmartPtr<KMutableArray> m_samples;
};
