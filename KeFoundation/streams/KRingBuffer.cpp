/*
 * Keeps a queue of bytes in one block whose end continues at its start. write and read copy in
 * contiguous pieces and leave the position changes to advanceWrite and skip, which also serve
 * callers that fill or parse the storage in place. The two positions are equal both when the ring
 * is empty and when it is full, so only m_used tells these states apart. A write that does not fit
 * goes through setCapacity, which straightens the contents out in a new block.
 */
#include "streams/KRingBuffer.h"

#include "core/KLog.h"
#include "core/KObject.h"

#include <cstring>

namespace {

const uint64_t kSmallestCapacity = 8;
const uint64_t kLargestCapacity = uint64_t(1) << 63;

uint64_t smaller(uint64_t a, uint64_t b) { return a < b ? a : b; }

}  // namespace

uint64_t ringBufferCapacityForSize(uint64_t size) {
    // Beyond 2^63 the doubling would shift the only set bit out, and a capacity of 0 would keep
    // the loop running for ever. Size 0 gives 8, size 9 gives 16.
    if (size > kLargestCapacity)
        return 0;
    uint64_t capacity = kSmallestCapacity;
    while (capacity < size)
        capacity <<= 1;
    return capacity;
}

// Overwrites the storage pointer without freeing it, as the constructor needs for fields not yet
// set; a ring in use must go through destroy.
void KRingBuffer::init() {
    m_capacity = 0;
    m_storage = nullptr;
    m_readPosition = 0;
    m_writePosition = 0;
    m_used = 0;
}

void KRingBuffer::destroy() {
    memoryFreeIfNotNull(m_storage);
    init();
}

void KRingBuffer::initWithCapacity(uint64_t size) {
    destroy();
    m_storage = static_cast<uint8_t*>(memoryAllocate(size));
    m_capacity = size;
}

void KRingBuffer::clear() {
    m_readPosition = 0;
    m_writePosition = 0;
    m_used = 0;
}

KResult KRingBuffer::setCapacity(uint64_t size) {
    const uint64_t capacity = ringBufferCapacityForSize(size);
    if (capacity == 0)
        return KResultOverflow;
    if (!m_storage) {
        m_storage = static_cast<uint8_t*>(memoryAllocate(capacity));
        m_capacity = capacity;
        clear();
        return KResultOK;
    }
    if (capacity < m_used) {
        logMessage("KRingBuffer", this, kLogDebug, "trying to resize lower, ignoring");
        return KResultInvalidArguments;
    }
    uint8_t* storage = static_cast<uint8_t*>(memoryAllocate(capacity));
    const uint64_t used = m_used;
    // Taken before the fields change, since it describes the old layout. With capacity 8, read
    // position 6 and 5 bytes used it is 2: bytes 6 and 7 are copied first, then 3 from the old
    // start.
    const uint64_t first = contiguousReadableLength();
    std::memcpy(storage, readPointer(), first);
    std::memcpy(storage + first, m_storage, used - first);
    // Pointers obtained earlier from readPointer or writePointer are invalid from here on.
    memoryFree(m_storage);
    m_storage = storage;
    m_capacity = capacity;
    m_readPosition = 0;
    m_used = used;
    // A ring re-allocated to exactly its contents is full; its write position is its start, or
    // the first bytes written after a read would find no contiguous room and be dropped.
    m_writePosition = used == capacity ? 0 : used;
    return KResultOK;
}

uint64_t KRingBuffer::contiguousReadableLength() const {
    return smaller(m_capacity, m_readPosition + m_used) - m_readPosition;
}

// The free run ends at the end of the storage or at the oldest unread byte. Capacity 8, write
// position 2 and 4 bytes used give min(8, 6) - 2 = 4; a full ring gives 0.
uint64_t KRingBuffer::contiguousWritableLength() const {
    return smaller(m_capacity, m_writePosition + m_capacity - m_used) - m_writePosition;
}

uint64_t KRingBuffer::skip(uint64_t n) {
    n = smaller(n, m_used);
    uint64_t remaining = n;
    while (remaining) {
        const uint64_t piece = smaller(contiguousReadableLength(), remaining);
        m_readPosition += piece;
        if (m_readPosition == m_capacity)
            m_readPosition = 0;
        m_used -= piece;
        remaining -= piece;
    }
    return n;
}

uint64_t KRingBuffer::advanceWrite(uint64_t n) {
    n = smaller(n, freeSpace());
    uint64_t remaining = n;
    while (remaining) {
        const uint64_t piece = smaller(contiguousWritableLength(), remaining);
        m_writePosition += piece;
        if (m_writePosition == m_capacity)
            m_writePosition = 0;
        m_used += piece;
        remaining -= piece;
    }
    return n;
}

uint64_t KRingBuffer::read(void* destination, uint64_t n) {
    n = smaller(n, m_used);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t remaining = n;
    while (remaining) {
        const uint64_t piece = smaller(contiguousReadableLength(), remaining);
        std::memcpy(out, readPointer(), piece);
        out += piece;
        skip(piece);
        remaining -= piece;
    }
    return n;
}

KResult KRingBuffer::write(const void* source, uint64_t n) {
    if (n == 0)
        return KResultOK;
    if (!source)
        return KResultInvalidArguments;
    if (freeSpace() < n) {
        if (n > UINT64_MAX - m_used)
            return KResultOverflow;
        // This frees the old storage when it succeeds, so `source` must not point into this ring.
        // With 6 of 8 bytes used, n = 5 asks for 11 and gets 16.
        KResult r = setCapacity(n + m_used);
        if (r < 0)
            return r;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t remaining = n;
    while (remaining) {
        const uint64_t piece = smaller(contiguousWritableLength(), remaining);
        std::memcpy(writePointer(), in, piece);
        in += piece;
        advanceWrite(piece);
        remaining -= piece;
    }
    return KResultOK;
}
