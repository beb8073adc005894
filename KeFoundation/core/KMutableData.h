// A growable byte buffer with the framework's capacity policy.
#pragma once

#include "core/KData.h"

K_CLASS_STATICS(KMutableData);

// Bits of KMutableData::growthFlags.
enum : uint8_t {
    // Capacity is the smallest power of two not below the length, at least 8.
    KDataGrowthPowerOfTwo = 1,
    // With power-of-two growth: never give memory back when the length drops.
    KDataGrowthNeverShrink = 2,
};

class KMutableData : public KInherits<KData, KMutableData_statics::typeNameVal> {
public:
    KMutableData();
    ~KMutableData() override;
    KMutableData(const KMutableData&) = delete;
    KMutableData& operator=(const KMutableData&) = delete;

    static KSmartPtr<KMutableData> mutableData();
    static KSmartPtr<KMutableData> mutableDataWithBytes(const void* bytes, uint64_t length);
    // Exactly `count` bytes allocated, length 0.
    static KSmartPtr<KMutableData> dataWithCapacity(uint64_t count);
    // `count` zero bytes.
    static KSmartPtr<KMutableData> dataWithLength(uint64_t count);

    void initWithBytes(const void* bytes, uint64_t length);

    const void* bytes() const override { return m_bytes; }
    uint64_t length() const override { return m_length; }
    // Null while nothing is allocated; invalid after any change of length.
    void* mutableBytes() { return m_bytes; }
    uint64_t capacity() const { return m_capacity; }

    // Bytes beyond the old length are not cleared.
    void setLength(uint64_t length);
    // A null source only grows the length.
    void appendBytes(const void* bytes, uint64_t count);
    void appendByte(uint8_t byte);
    void appendData(KData* other);
    // Ranges that do not lie inside the data change nothing.
    void replaceBytesInRange(uint64_t location, uint64_t rangeLength, const void* source, uint64_t sourceLength);
    void removeBytesInRange(uint64_t location, uint64_t length);
    // Null empties the data.
    void setData(KData* other);

private:
    void* m_bytes;
    uint64_t m_capacity;
    uint64_t m_length;

public:
    // Set right after construction by owners that want another policy (packet buffers OR in
    // KDataGrowthNeverShrink; exact sizing clears it to 0).
    uint8_t growthFlags;
};
