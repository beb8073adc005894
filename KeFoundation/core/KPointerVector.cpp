#include "core/KPointerVector.h"

#include "core/KObject.h"

#include <cstdlib>

namespace {

// A count whose byte size does not fit the address space cannot be allocated; treat it like
// any other allocation failure instead of letting the size wrap into a small block.
void** reallocateSlots(void** data, uint64_t slots) {
    if (slots > SIZE_MAX / sizeof(void*))
        std::abort();
    return static_cast<void**>(memoryReallocate(data, static_cast<size_t>(slots) * sizeof(void*)));
}

}  // namespace

KPointerVector::~KPointerVector() { memoryFreeIfNotNull(data); }

void KPointerVector::resize(uint64_t newCount) {
    if (flags & kPowerOfTwoPolicy) {
        uint64_t target = 8;
        while (target < newCount) {
            if (target > (UINT64_MAX >> 1))
                std::abort();
            target *= 2;
        }
        bool shrink = target < capacity / 2 && !(flags & kNeverShrink);
        if (shrink || newCount > capacity) {
            data = reallocateSlots(data, target);
            capacity = target;
        }
    } else if (newCount == 0) {
        memoryFreeIfNotNull(data);
        data = nullptr;
        capacity = 0;
    } else {
        data = reallocateSlots(data, newCount);
        capacity = newCount;
    }
    count = newCount;
}
