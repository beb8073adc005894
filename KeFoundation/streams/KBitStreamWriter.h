// Packs bit fields most significant bit first into a growing byte array: the mirror of
// KBitStreamReader.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(KBitStreamWriter);

class KBitStreamWriter : public KInherits<KObject, KBitStreamWriter_statics::typeNameVal> {
public:
    KBitStreamWriter();

    // Append the low n bits of the value, most significant first. Bits asked for above the
    // value's width are zeros; n of 0 or less appends nothing. Always 0.
    KResult writeBits8(int32_t n, uint8_t value);
    KResult writeBits16(int32_t n, uint16_t value);
    KResult writeBits32(int32_t n, uint32_t value);
    KResult writeBits64(int32_t n, uint64_t value);
    KResult writeBytes(const uint8_t* bytes, uint64_t count);
    KResult writeZeroBits(int32_t count);
    KResult writeOneBits(int32_t count);
    KResult writeZeros(int32_t n);

    // The completed bytes; the bits of an unfinished byte are not in it yet.
    KSmartPtr<KData> output() const { return KSmartPtr<KData>(m_output.get()); }
    uint8_t currentByte() const { return m_currentByte; }
    int32_t bitsUsed() const { return m_bitsUsed; }

private:
    void writeBits(int32_t n, uint64_t value);

    KSmartPtr<KMutableData> m_output;
    uint8_t m_currentByte;
    int32_t m_bitsUsed;
};
