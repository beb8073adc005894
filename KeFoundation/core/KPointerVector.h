// The slot storage under arrays and under the bucket lists of the hash tables. It is a plain
// structure: it never retains or releases what its slots point to; the owning class does.
#pragma once

#include <cstdint>

struct KPointerVector {
    enum : uint8_t {
        // Capacity is a power of two of at least 8 and shrinks only below half of it.
        kPowerOfTwoPolicy = 1 << 0,
        // With the power-of-two policy: keep the storage however far the count drops.
        kNeverShrink = 1 << 1,
    };

    void** data = nullptr;
    uint64_t capacity = 0;
    uint64_t count = 0;
    uint8_t flags = 0;

    KPointerVector() = default;
    explicit KPointerVector(uint8_t initialFlags) : flags(initialFlags) {}
    ~KPointerVector();
    KPointerVector(const KPointerVector&) = delete;
    KPointerVector& operator=(const KPointerVector&) = delete;

    // Sets the count and adjusts the storage to the policy. Slots between the old and the new
    // count are left as they are; the caller fills them.
    void resize(uint64_t newCount);
};
