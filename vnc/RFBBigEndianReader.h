// Reads the protocol's big-endian fields out of a byte range and never beyond it: a field that
// does not lie wholly inside the range reads as 0 and marks the reader failed, so that a parser
// may read a whole record and check once. Reads are either in sequence (u8, u16, u32, u64) or at
// an offset from the start (u16At, u32At...), which leave the sequence position alone.
#pragma once

#include <cstddef>
#include <cstdint>

class RFBBigEndianReader {
public:
    RFBBigEndianReader(const void* bytes, uint64_t length)
        : m_bytes(static_cast<const uint8_t*>(bytes)), m_length(bytes ? length : 0) {}
    template <size_t N>
    explicit RFBBigEndianReader(const uint8_t (&bytes)[N]) : m_bytes(bytes), m_length(N) {}

    uint8_t u8() { return uint8_t(next(1)); }
    uint16_t u16() { return uint16_t(next(2)); }
    uint32_t u32() { return uint32_t(next(4)); }
    uint64_t u64() { return next(8); }
    void skip(uint64_t count) {
        if (!has(m_position, count)) {
            m_failed = true;
            m_position = m_length;
            return;
        }
        m_position += count;
    }

    uint8_t u8At(uint64_t offset) const { return uint8_t(at(offset, 1)); }
    uint16_t u16At(uint64_t offset) const { return uint16_t(at(offset, 2)); }
    uint32_t u32At(uint64_t offset) const { return uint32_t(at(offset, 4)); }
    uint64_t u64At(uint64_t offset) const { return at(offset, 8); }

    // False once a read did not fit.
    bool ok() const { return !m_failed; }
    uint64_t position() const { return m_position; }
    uint64_t remaining() const { return m_length - m_position; }

private:
    bool has(uint64_t offset, uint64_t size) const { return offset <= m_length && size <= m_length - offset; }

    uint64_t at(uint64_t offset, uint64_t size) const {
        if (!has(offset, size)) {
            m_failed = true;
            return 0;
        }
        uint64_t value = 0;
        for (uint64_t i = 0; i < size; ++i)
            value = value << 8 | m_bytes[offset + i];
        return value;
    }

    uint64_t next(uint64_t size) {
        const uint64_t value = at(m_position, size);
        m_position = m_failed ? m_length : m_position + size;
        return value;
    }

    const uint8_t* m_bytes;
    uint64_t m_length;
    uint64_t m_position = 0;
    mutable bool m_failed = false;
};
