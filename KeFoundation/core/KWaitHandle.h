// A flag that one thread raises and others wait for, backed by a descriptor so that a run loop
// or a multiple-handle wait can watch it with everything else: the read end is readable while
// the handle is signalled.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/MRunLoopSourceNative.h"

#include <cstdint>

K_CLASS_STATICS(KWaitHandle);

class KWaitHandle : public KInheritsImplements1<KObject, MRunLoopSourceNative, KWaitHandle_statics::typeNameVal> {
public:
    // An open handle, or null when the system cannot give it its descriptors.
    static KSmartPtr<KWaitHandle> waitHandle();

    // Clears the signalled state; nothing when not signalled.
    virtual void reset() = 0;
    // 0 once signalled (the handle stays signalled until reset), KResultTimeout when the time
    // passed first, KResultFail when the descriptor reports something other than readability
    // or the handle is not open. A negative time waits without limit.
    virtual KResult waitWithTimeout(double seconds) = 0;
    // Signals; signalling a signalled handle changes nothing.
    virtual void signal() = 0;
    virtual KResult open() = 0;
    // The descriptor that is readable while signalled; -1 when not open.
    virtual int32_t readHandle() = 0;
};
