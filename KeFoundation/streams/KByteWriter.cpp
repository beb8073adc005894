/*
 * Floats go out through the integer fields as bit patterns, and byte runs and zeros take their
 * room from a reservation that grants the whole count or fails the writer.
 */
#include "streams/KByteWriter.h"

#include <cstring>

namespace {

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

void KByteWriter::f32be(float value) { u32be(bitsOf(value)); }
void KByteWriter::f32le(float value) { u32le(bitsOf(value)); }
void KByteWriter::f64be(double value) { u64be(bitsOf(value)); }
void KByteWriter::f64le(double value) { u64le(bitsOf(value)); }

void KByteWriter::bytes(const void* bytes, uint64_t count) {
    if (count == 0)
        return;
    // Tested after the zero count, so null with no bytes is accepted and does not fail the writer.
    if (!bytes) {
        m_failed = true;
        return;
    }
    if (uint8_t* p = reserve(count))
        std::memcpy(p, bytes, count);
}

void KByteWriter::zeros(uint64_t count) {
    if (count == 0)
        return;
    if (uint8_t* p = reserve(count))
        std::memset(p, 0, count);
}

std::vector<uint8_t> KByteWriter::takeBytes() {
    std::vector<uint8_t> taken;
    taken.swap(m_owned);
    return taken;
}

uint8_t* KByteWriter::reserveOutOfLine(uint64_t count) {
    if (m_failed)
        return nullptr;
    if (m_isFixed) {
        // The size never passes the capacity, so the subtraction cannot wrap: with 6 of 8 bytes
        // used, a count of 4 exceeds 2 and fails, leaving the size at 6.
        if (count > m_capacity - m_size) {
            m_failed = true;
            return nullptr;
        }
        uint8_t* p = m_fixed + m_size;
        m_size += count;
        return p;
    }
    std::vector<uint8_t>& grown = buffer();
    const uint64_t used = grown.size();
    if (count > grown.max_size() - used) {
        m_failed = true;
        return nullptr;
    }
    // Growing may move the storage, so the returned pointer is taken afterwards.
    grown.resize(size_t(used + count));
    return grown.data() + used;
}
