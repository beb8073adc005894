/*
 * Collects bits in one pending byte and appends it to the growing output when its eighth bit
 * arrives. Every write call ends in writeBits, so fields of different widths can follow one
 * another at any bit offset. Nothing here flushes a partial byte; it stays in m_currentByte, with
 * m_bitsUsed counting its filled high bits.
 */
#include "streams/KBitStreamWriter.h"

KBitStreamWriter::KBitStreamWriter() : m_output(KMutableData::mutableData()), m_currentByte(0), m_bitsUsed(0) {}

void KBitStreamWriter::writeBits(int32_t n, uint64_t value) {
    while (n > 0) {
        const int32_t take = n < 8 - m_bitsUsed ? n : 8 - m_bitsUsed;
        n -= take;
        // Shifting a 64-bit value by 64 or more is undefined, so those leading positions are set
        // to zero explicitly.
        const uint64_t shifted = n < 64 ? value >> n : 0;
        const uint32_t chunk = uint32_t(shifted) & ((1u << take) - 1);
        // With 5 bits used, writing the 6 bits 101101 puts 101 in the low end and completes the
        // byte; the other 101 starts the next byte at its top.
        m_currentByte = uint8_t(m_currentByte | chunk << (8 - m_bitsUsed - take));
        m_bitsUsed += take;
        if (m_bitsUsed == 8) {
            m_output->appendByte(m_currentByte);
            m_currentByte = 0;
            m_bitsUsed = 0;
        }
    }
}

KResult KBitStreamWriter::writeBits8(int32_t n, uint8_t value) {
    writeBits(n, value);
    return KResultOK;
}

KResult KBitStreamWriter::writeBits16(int32_t n, uint16_t value) {
    writeBits(n, value);
    return KResultOK;
}

KResult KBitStreamWriter::writeBits32(int32_t n, uint32_t value) {
    writeBits(n, value);
    return KResultOK;
}

KResult KBitStreamWriter::writeBits64(int32_t n, uint64_t value) {
    writeBits(n, value);
    return KResultOK;
}

KResult KBitStreamWriter::writeBytes(const uint8_t* bytes, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i)
        writeBits(8, bytes[i]);
    return KResultOK;
}

KResult KBitStreamWriter::writeZeroBits(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        writeBits(1, 0);
    return KResultOK;
}

KResult KBitStreamWriter::writeOneBits(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        writeBits(1, 1);
    return KResultOK;
}

KResult KBitStreamWriter::writeZeros(int32_t n) {
    if (n <= 8)
        return writeBits8(n, 0);
    if (n <= 16)
        return writeBits16(n, 0);
    if (n <= 32)
        return writeBits32(n, 0);
    return writeBits64(n, 0);
}
