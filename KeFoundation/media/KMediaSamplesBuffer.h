// A locked first-in first-out queue of samples that also tells how much playing time it holds.
#pragma once

#include "core/KArray.h"
#include "core/KRecursiveMutex.h"
#include "media/KMediaSample.h"

K_CLASS_STATICS(KMediaSamplesBuffer);

class KMediaSamplesBuffer : public KInherits<KObject, KMediaSamplesBuffer_statics::typeNameVal> {
public:
    KMediaSamplesBuffer();

    void addSample(KMediaSample* sample);
    KSmartPtr<KMediaSample> takeFirstSample();
    uint64_t count();
    void removeAllSamples();
    // From the first sample's timestamp to the end of the last one; a PCM sample's own length
    // counts by its bytes, any other PCM sample as 20 ms.
    double bufferedDuration();

private:
    KRecursiveMutex m_mutex;
    KSmartPtr<KMutableArray> m_samples;
};
