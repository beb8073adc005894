// A byte ring: the byte queue of the destination streaming buffer, the TLS and HTTP layers, KUDP
// and the VUNE transport. It grows in powers of two and offers its storage in place, so that a
// producer can read a socket straight into it and a consumer parse straight out of it.
// It has no lock: the object that owns it guards it.
#pragma once

#include "core/KResult.h"

#include <cstdint>

struct KRingBuffer {
    KRingBuffer() { init(); }
    ~KRingBuffer() { destroy(); }
    KRingBuffer(const KRingBuffer&) = delete;
    KRingBuffer& operator=(const KRingBuffer&) = delete;

    // Empty and unallocated.
    void init();
    // Frees the storage and leaves the ring as `init` does; safe to call twice.
    void destroy();
    // Storage of exactly `size` bytes (a power of two is not required here), empty.
    void initWithCapacity(uint64_t size);
    bool isAllocated() const { return m_storage != nullptr; }
    // Empties the ring and keeps the storage.
    void clear();

    // Re-allocates to ringBufferCapacityForSize(size) and moves the contents to its start,
    // oldest first. KResultInvalidArguments (logged, nothing changed) when that would not hold what is stored;
    // KResultOverflow when no power of two of 64 bits is large enough.
    KResult setCapacity(uint64_t size);

    uint64_t capacity() const { return m_capacity; }
    uint64_t length() const { return m_used; }
    uint64_t freeSpace() const { return m_capacity - m_used; }
    // Bytes readable at readPointer (writable at writePointer) without wrapping.
    uint64_t contiguousReadableLength() const;
    uint64_t contiguousWritableLength() const;
    uint8_t* readPointer() const { return m_storage + m_readPosition; }
    uint8_t* writePointer() const { return m_storage + m_writePosition; }

    // Each answers the bytes it actually moved: a count beyond `length` (for advanceWrite beyond
    // `freeSpace`) is cut there rather than running the positions off the stored bytes.
    uint64_t skip(uint64_t n);
    uint64_t advanceWrite(uint64_t n);
    uint64_t read(void* destination, uint64_t n);
    // Appends the bytes, growing first when they do not fit. KResultOverflow when the total would not fit
    // 64 bits, KResultInvalidArguments for null bytes; nothing is written then.
    KResult write(const void* source, uint64_t n);

private:
    uint64_t m_capacity;
    uint8_t* m_storage;  // owned
    uint64_t m_readPosition;
    uint64_t m_writePosition;
    uint64_t m_used;
};

// The smallest power of two that is at least 8 and at least `size`; 0 when `size` is above
// 2^63, where no such 64-bit number exists.
uint64_t ringBufferCapacityForSize(uint64_t size);
