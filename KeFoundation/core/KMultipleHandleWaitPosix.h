// The multiple-handle wait on poll(2): any descriptor number works, unlike select's fixed-size
// sets.
#pragma once

#include "core/KMultipleHandleWait.h"

#include <cstdint>
#include <poll.h>

K_CLASS_STATICS(KMultipleHandleWaitPosix);

class KMultipleHandleWaitPosix : public KInherits<KMultipleHandleWait, KMultipleHandleWaitPosix_statics::typeNameVal> {
public:
    KResult wait(const int32_t* readHandles, uint32_t readCount, const int32_t* writeHandles, uint32_t writeCount,
                 int64_t timeoutMicroseconds) override;
};

// poll(2) until something happens or the time runs out on the monotonic clock; a signal that
// interrupts the wait does not end it. A negative time waits without limit. poll's result.
int pollDescriptors(struct pollfd* descriptors, uint64_t count, int64_t timeoutNanoseconds);
