/*
 * Keeps a heap block, its capacity and a length, and lets growthFlags decide how the capacity
 * follows the length. Changes of length go through setLength, which may move the block, so
 * pointers taken earlier have to be fetched again. Appending, removing and setData with another
 * object reduce to replaceBytesInRange, which orders its copies around that possible move.
 */
#include "core/KMutableData.h"

#include <cstring>

namespace {

constexpr uint64_t kSmallestPowerOfTwoCapacity = 8;
// Doubling this value would shift its only bit out and leave 0, so the rounding loop in setLength
// could never end for a greater length.
constexpr uint64_t kLargestPowerOfTwo = 0x8000000000000000ULL;

// Whether [bytes, bytes + count) overlaps [buffer, buffer + capacity).
bool overlaps(const void* bytes, uint64_t count, const void* buffer, uint64_t capacity) {
    if (!bytes || !buffer || !count || !capacity)
        return false;
    uintptr_t a = reinterpret_cast<uintptr_t>(bytes);
    uintptr_t b = reinterpret_cast<uintptr_t>(buffer);
    // Both ranges are half open: with a buffer at 100 of capacity 8, bytes at 108 only touch it
    // and give false.
    return a < b + capacity && b < a + count;
}

}  // namespace

KMutableData::KMutableData() : m_bytes(nullptr), m_capacity(0), m_length(0), growthFlags(KDataGrowthPowerOfTwo) {}

KMutableData::~KMutableData() {
    if (m_bytes)
        memoryFree(m_bytes);
}

KSmartPtr<KMutableData> KMutableData::mutableData() { return kNew<KMutableData>(); }

KSmartPtr<KMutableData> KMutableData::mutableDataWithBytes(const void* bytes, uint64_t length) {
    KSmartPtr<KMutableData> data = kNew<KMutableData>();
    data->initWithBytes(bytes, length);
    return data;
}

KSmartPtr<KMutableData> KMutableData::dataWithCapacity(uint64_t count) {
    KSmartPtr<KMutableData> data = kNew<KMutableData>();
    // The exact size lasts only until setLength picks another: capacity 100 stays for length 50,
    // while length 10 rounds to 16, which is below half, and shrinks the block to 16.
    if (count) {
        data->m_bytes = memoryAllocate(count);
        data->m_capacity = count;
    }
    return data;
}

KSmartPtr<KMutableData> KMutableData::dataWithLength(uint64_t count) {
    KSmartPtr<KMutableData> data = kNew<KMutableData>();
    data->setLength(count);
    memoryZero(data->m_bytes, count);
    return data;
}

// The source must lie outside this object's own buffer, because setLength may move that buffer
// before the copy.
void KMutableData::initWithBytes(const void* bytes, uint64_t length) {
    // Like a constant data, a null source holds nothing rather than uninitialised bytes.
    if (!bytes)
        length = 0;
    setLength(length);
    if (length)
        std::memcpy(m_bytes, bytes, length);
}

void KMutableData::setLength(uint64_t length) {
    if (growthFlags & KDataGrowthPowerOfTwo) {
        uint64_t n = kSmallestPowerOfTwoCapacity;
        if (length > kLargestPowerOfTwo)
            n = length;  // no power of two above it fits in 64 bits
        else
            while (n < length)
                n <<= 1;
        // Strictly below half keeps small changes from reallocating: at capacity 64, a rounded
        // size of 32 keeps the block and 16 shrinks it.
        bool shrink = n < m_capacity / 2 && !(growthFlags & KDataGrowthNeverShrink);
        if (shrink || length > m_capacity) {
            m_bytes = memoryReallocate(m_bytes, n);
            m_capacity = n;
        }
    } else if (length == 0) {
        memoryFreeIfNotNull(m_bytes);
        m_bytes = nullptr;
        m_capacity = 0;
    } else {
        m_bytes = memoryReallocate(m_bytes, length);
        m_capacity = length;
    }
    m_length = length;
}

void KMutableData::appendBytes(const void* bytes, uint64_t count) {
    if (count)
        replaceBytesInRange(m_length, 0, bytes, count);
}

void KMutableData::appendByte(uint8_t byte) { appendBytes(&byte, 1); }

void KMutableData::appendData(KData* other) {
    if (other)
        appendBytes(other->bytes(), other->length());
}

void KMutableData::replaceBytesInRange(uint64_t location, uint64_t rangeLength, const void* source,
                                       uint64_t sourceLength) {
    uint64_t oldLength = m_length;
    // Once the range fits, the subtractions for kept and tail cannot wrap.
    if (!KRange{location, rangeLength}.fitsIn(oldLength))
        return;
    uint64_t kept = oldLength - rangeLength;
    if (sourceLength > UINT64_MAX - kept)
        return;
    // A source inside our own buffer (appending the data to itself) would move or be freed by
    // the resize below; work from a copy of it.
    void* sourceCopy = nullptr;
    if (source && sourceLength && overlaps(source, sourceLength, m_bytes, m_capacity)) {
        sourceCopy = memoryAllocate(sourceLength);
        std::memcpy(sourceCopy, source, sourceLength);
        source = sourceCopy;
    }

    uint64_t tail = oldLength - location - rangeLength;
    uint8_t* bytes = static_cast<uint8_t*>(m_bytes);
    // When shrinking, the tail moves before setLength, which may cut the block; when growing,
    // setLength comes first to make room. With 10 bytes, replacing 3 at offset 2 by 5 gives length
    // 12 and moves the 5 tail bytes from offset 5 to 7.
    if (sourceLength < rangeLength) {
        if (source && sourceLength)
            std::memcpy(bytes + location, source, sourceLength);
        if (tail)
            std::memmove(bytes + location + sourceLength, bytes + location + rangeLength, tail);
        setLength(kept + sourceLength);
    } else if (sourceLength == rangeLength) {
        if (source && sourceLength)
            std::memcpy(bytes + location, source, sourceLength);
    } else {
        setLength(kept + sourceLength);
        bytes = static_cast<uint8_t*>(m_bytes);
        if (tail)
            std::memmove(bytes + location + sourceLength, bytes + location + rangeLength, tail);
        if (source)
            std::memcpy(bytes + location, source, sourceLength);
    }
    memoryFreeIfNotNull(sourceCopy);
}

void KMutableData::removeBytesInRange(uint64_t location, uint64_t length) {
    if (length)
        replaceBytesInRange(location, length, nullptr, 0);
}

void KMutableData::setData(KData* other) {
    if (other == this)
        return;
    if (!other) {
        setLength(0);
        return;
    }
    replaceBytesInRange(0, m_length, other->bytes(), other->length());
}
