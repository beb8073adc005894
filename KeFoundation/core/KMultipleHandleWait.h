// Waits until one of several descriptors is ready. Made through the class factory under
// "KMultipleHandleWait"; it only says that something is ready, not what: callers look at their
// handles afterwards.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(KMultipleHandleWait);

class KMultipleHandleWait : public KInherits<KObject, KMultipleHandleWait_statics::typeNameVal> {
public:
    // 0 when a read handle is readable (or at its end, or in error) or a write handle writable;
    // KResultTimeout when nothing became ready in time; KResultFail when the wait failed, a
    // handle is not open or the time-out is negative. Negative handles are ignored. With no
    // handles at all it answers 0 at once.
    virtual KResult wait(const int32_t* readHandles, uint32_t readCount, const int32_t* writeHandles,
                         uint32_t writeCount, int64_t timeoutMicroseconds) = 0;
    // Does nothing: a wait ends when a handle is ready or its time runs out. Callers that must
    // end a wait early include a wait handle of their own and signal it.
    virtual void cancel() {}
};
