// The readiness wait under every run loop: descriptor-backed sources watched for readability
// and writability, one blocking wait that says which are ready, and a wake-up that ends a
// blocked wait from any other thread. Made through the class factory under "KSocketPoll".
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/MRunLoopSource.h"
#include "core/MRunLoopSourceNative.h"

#include <cstdint>

// One ready source of a wait: the pointer given to addSource and KRunLoopEvent bits (read,
// write, error or hang-up, end of stream).
struct KSocketPollItem {
    MRunLoopSourceNative* source;
    uint32_t events;
};

K_CLASS_STATICS(KSocketPoll);

class KSocketPoll : public KInherits<KObject, KSocketPoll_statics::typeNameVal> {
public:
    // Most items one wait reports; callers pass room for this many.
    static constexpr uint32_t kMaximumItems = 64;

    // A new poll from the class factory, or null.
    static KSmartPtr<KSocketPoll> socketPoll();

    virtual bool acceptsSource(KObject* object) = 0;
    // kinds: KRunLoopEventRead and / or KRunLoopEventWrite. The source's descriptor is watched
    // until removeSource; the pointer is borrowed and comes back in the wait's items.
    virtual KResult addSource(MRunLoopSourceNative* source, uint32_t kinds) = 0;
    virtual KResult updateSource(MRunLoopSourceNative* source, uint32_t kinds) = 0;
    virtual KResult removeSource(MRunLoopSourceNative* source) = 0;
    // Waits up to the time-out (microseconds; negative: without limit) and fills at most
    // min(maximum, kMaximumItems) items. 0 with at least one item; KResultNoData when nothing
    // was ready, the wait was woken or interrupted; another code when the wait failed.
    virtual KResult wait(KSocketPollItem* items, uint32_t maximum, uint32_t* count, int64_t timeoutMicroseconds) = 0;
    virtual bool supportsBlockingWait() { return false; }
    // Ends a wait in progress, or the next one, from any thread.
    virtual void wakeUp() {}
    // Three operations no caller uses, in their places with their fixed answers.
    virtual int32_t reservedOperation1() { return 0; }
    virtual KResult reservedOperation2() { return KResultNotImplemented; }
    virtual KResult reservedOperation3() { return KResultNotImplemented; }
};
