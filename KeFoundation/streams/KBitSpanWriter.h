// Packs bit fields most significant bit first, as KBitStreamWriter does, but into a buffer of
// fixed capacity that the caller owns: the form encoders want, which know the largest output
// they accept. A write that does not fit marks the writer full instead of going past the
// buffer; what was written before it stays. Inline, for the encoders' inner loops.
#pragma once

#include <cstdint>

class KBitSpanWriter {
public:
    KBitSpanWriter(uint8_t* bytes, uint64_t capacity) : m_bytes(bytes), m_capacity(bytes ? capacity : 0) {}

    // The low `n` bits of `value` (n from 0 to 32), the highest of them first.
    void put(uint32_t value, int n) {
        m_pending = (m_pending << n) | (uint64_t(value) & ((uint64_t(1) << n) - 1));
        m_pendingBits += n;
        while (m_pendingBits >= 8) {
            m_pendingBits -= 8;
            emit(uint8_t(m_pending >> m_pendingBits));
        }
    }
    void bit(uint32_t value) { put(value & 1, 1); }
    // `n` one bits, stopping once the writer is full.
    void ones(uint64_t n) {
        for (; n >= 32 && !m_full; n -= 32)
            put(0xFFFFFFFFu, 32);
        if (!m_full)
            put(0xFFFFFFFFu, int(n));
    }
    // Writes out a partly filled last byte, its unused low bits zero; the bytes written.
    uint64_t finish() {
        if (m_pendingBits > 0) {
            emit(uint8_t(m_pending << (8 - m_pendingBits)));
            m_pendingBits = 0;
        }
        return m_size;
    }

    bool full() const { return m_full; }
    // The whole bytes written so far.
    uint64_t size() const { return m_size; }

private:
    void emit(uint8_t byte) {
        if (m_size >= m_capacity) {
            m_full = true;
            return;
        }
        m_bytes[m_size++] = byte;
    }

    uint8_t* m_bytes;
    uint64_t m_capacity;
    uint64_t m_size = 0;
    uint64_t m_pending = 0;
    int m_pendingBits = 0;
    bool m_full = false;
};
