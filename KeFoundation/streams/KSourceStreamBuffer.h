// Reads its source ahead into a ring, in pieces as large as the ring allows, and hands bytes
// out only once a threshold number of them is buffered: a reader that asks for small pieces
// causes few large reads of the source, and a reader can be held back until enough has come.
//
// Cancelling sets the cancelled flag only: the source is not cancelled, and a wait on it in
// progress is not cut short (it answers KResultCancelled when it returns).
#pragma once

#include "core/KInputStream.h"
#include "core/KRecursiveMutex.h"
#include "streams/KRingBuffer.h"

#include <cstdint>

K_CLASS_STATICS(KSourceStreamBuffer);

class KSourceStreamBuffer : public KInherits<KInputStream, KSourceStreamBuffer_statics::typeNameVal> {
public:
    // The source must not be null. The ring holds ringBufferCapacityForSize(size) bytes and
    // never grows; the threshold is 1.
    KSourceStreamBuffer(KInputStream* source, uint64_t size);
    ~KSourceStreamBuffer() override;

    static KSmartPtr<KSourceStreamBuffer> initWithInputStream(KInputStream* source, uint64_t size);

    // Kept between 1 and the ring's capacity: a larger threshold could never be met, and 0
    // would let a read answer success with no byte.
    void setThreshold(uint64_t threshold);
    uint64_t threshold();
    uint64_t capacity();

    // 0 once the threshold is buffered; otherwise the source's wait, without the stream's lock.
    // That 0 says the source has bytes, not that the threshold is met.
    KResult waitForData(double timeout) override;
    // KResultNoData while fewer than the threshold are buffered. The source's end and errors come
    // through as they are, once the bytes buffered before them have been handed out.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;

private:
    // Under m_streamMutex: reads the source while fewer than the threshold are buffered. 0, or
    // the source's end or error.
    KResult fill();

    // Guards everything below; held while the source is read (which never waits), not while
    // it is waited on.
    KRecursiveMutex m_streamMutex;
    KSmartPtr<KInputStream> m_source;
    KRingBuffer m_ring;
    uint64_t m_threshold;
};
