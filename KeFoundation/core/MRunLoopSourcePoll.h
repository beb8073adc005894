// A run-loop source that is asked rather than watched: input streams whose readiness is not a
// descriptor's (buffers, filters, TLS). A loop that registers one parks a wake selector in the
// source's wake list; whoever makes data appear performs those selectors so that a loop blocked
// in its poll looks again.
#pragma once

#include "core/KPointerVector.h"
#include "core/KRecursiveMutex.h"
#include "core/MRunLoopSource.h"

#include <cstdint>

// The wake selectors of one poll source. Items are retained; the list has its own lock because
// loops add and remove their selectors from their threads while producers walk it from theirs.
class KRunLoopWakeList {
public:
    KRunLoopWakeList() = default;
    ~KRunLoopWakeList();
    KRunLoopWakeList(const KRunLoopWakeList&) = delete;
    KRunLoopWakeList& operator=(const KRunLoopWakeList&) = delete;

    // KPointerVector's growth flags; 0 (exact sizing) at construction.
    void setFlags(uint8_t flags);
    void add(KObject* selector);
    // Drops and releases every item for which `matches` answers true; answers how many went.
    uint64_t removeMatching(bool (*matches)(KObject* item, void* context), void* context);
    uint64_t count();
    KSmartPtr<KObject> itemAtIndex(uint64_t index);
    // Calls `visit` for every item on a retained snapshot, outside the lock, so that a visit may
    // add or remove items (a loop stopping itself) without deadlock or a dangling item.
    void forEach(void (*visit)(KObject* item, void* context), void* context);

private:
    KPointerVector m_items;  // KObject pointers, each holding one reference
    KRecursiveMutex m_mutex;
};

K_CLASS_STATICS(MRunLoopSourcePoll);

class MRunLoopSourcePoll : public MRunLoopSource {
    K_INTERFACE(MRunLoopSourcePoll, MRunLoopSource)
public:
    // events: KRunLoopEventRead and / or KRunLoopEventWrite. Answers event bits, 0 for nothing yet.
    virtual uint32_t pollStatus(uint32_t events) = 0;
    virtual KRunLoopWakeList& wakeList() = 0;
};
