// Passes its source's bytes through unchanged and keeps a copy of every byte it delivered, for
// a second reader (KDoublerInputStream) to take: two consumers see the same bytes in the same
// order, the second never ahead of the first.
//
// Nothing limits the copy: when the second reader falls behind, it grows by every byte the
// first one takes. Cancelling sets the cancelled flag only; the source is not cancelled.
#pragma once

#include "core/KInputStream.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>

class KMutableData;

K_CLASS_STATICS(KSourceStreamDoubler);

class KSourceStreamDoubler : public KInherits<KInputStream, KSourceStreamDoubler_statics::typeNameVal> {
public:
    // The source must not be null.
    explicit KSourceStreamDoubler(KInputStream* source);
    ~KSourceStreamDoubler() override;

    static KSmartPtr<KSourceStreamDoubler> initWithInputStream(KInputStream* source);

    // The source's wait, its answer unchanged. The lock is held meanwhile, so the second
    // reader waits for it too (at most for this wait's time-out).
    KResult waitForData(double timeout) override;
    // The source's read; what it delivered is appended to the copy. A failed or ended read
    // leaves the copy and `length` untouched.
    KResult read(void* buffer, uint64_t capacity, uint64_t* length) override;

    // 0 when the copy holds at least one byte, -1 when it is empty.
    KResult copiedBytesAvailable();
    // Moves up to `capacity` bytes from the front of the copy: 0 with their count, KResultNoData (count
    // 0) when the copy is empty.
    KResult takeCopiedBytes(void* buffer, uint64_t capacity, uint64_t* length);

private:
    // Guards everything below; held during every call on the source.
    KRecursiveMutex m_streamMutex;
    KSmartPtr<KMutableData> m_copyBuffer;
    KSmartPtr<KInputStream> m_source;
};
