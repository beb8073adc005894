// Lays out fixed-size fields of either byte order, the counterpart of KByteReader. A writer
// appends to a buffer of its own that grows as needed, or to the caller's byte vector (a message
// the caller passes around), or writes into a fixed range of the caller's (a stack buffer for a
// message of known size, a packet buffer): there a field that does
// not wholly fit is not written at all and marks the writer failed. The failure sticks and nothing
// is appended after it, so that a message may be laid out whole and checked once, and what was
// written is always a prefix of it. Fields at an offset (u16beAt...)
// overwrite bytes already written, for a length that is known only once the body is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class KByteWriter {
public:
    // Appends to a buffer of its own.
    KByteWriter() = default;
    // Appends to `appendTo`, whose bytes already there count as written: size(), data() and the
    // offsets of u16leAt... are the whole vector's. The vector must outlive the writer.
    explicit KByteWriter(std::vector<uint8_t>& appendTo) : m_target(&appendTo) {}
    // Writes into `capacity` bytes at `bytes`, from their start.
    KByteWriter(void* bytes, uint64_t capacity)
        : m_fixed(static_cast<uint8_t*>(bytes)), m_capacity(bytes ? capacity : 0), m_isFixed(true) {}
    template <size_t N>
    explicit KByteWriter(uint8_t (&bytes)[N]) : KByteWriter(bytes, N) {}
    KByteWriter(const KByteWriter&) = delete;
    KByteWriter& operator=(const KByteWriter&) = delete;
    KByteWriter(KByteWriter&&) = default;
    KByteWriter& operator=(KByteWriter&&) = default;

    void u8(uint8_t value) { put<1, true>(value); }
    void u16be(uint16_t value) { put<2, true>(value); }
    void u16le(uint16_t value) { put<2, false>(value); }
    void u32be(uint32_t value) { put<4, true>(value); }
    void u32le(uint32_t value) { put<4, false>(value); }
    void u64be(uint64_t value) { put<8, true>(value); }
    void u64le(uint64_t value) { put<8, false>(value); }
    // IEEE 754 values as their bit patterns in the given order.
    void f32be(float value);
    void f32le(float value);
    void f64be(double value);
    void f64le(double value);
    void bytes(const void* bytes, uint64_t count);
    void zeros(uint64_t count);

    // Overwrite bytes already written; a field that is not wholly inside them fails.
    void u8At(uint64_t offset, uint8_t value) { putAt<1, true>(offset, value); }
    void u16beAt(uint64_t offset, uint16_t value) { putAt<2, true>(offset, value); }
    void u16leAt(uint64_t offset, uint16_t value) { putAt<2, false>(offset, value); }
    void u32beAt(uint64_t offset, uint32_t value) { putAt<4, true>(offset, value); }
    void u32leAt(uint64_t offset, uint32_t value) { putAt<4, false>(offset, value); }

    // False once a field did not fit.
    bool ok() const { return !m_failed; }
    // The bytes written so far.
    const uint8_t* data() const { return m_isFixed ? m_fixed : buffer().data(); }
    uint64_t size() const { return m_isFixed ? m_size : buffer().size(); }
    // The written bytes of a writer of its own buffer (empty for a fixed one or one appending to
    // the caller's vector), which is left empty.
    std::vector<uint8_t> takeBytes();

private:
    // Room for `count` more bytes at the end, or null (and failed). Offsets are checked without
    // overflow. A fixed range's room is found inline: pixel loops write through it field by field.
    uint8_t* reserve(uint64_t count) {
        if (m_isFixed && !m_failed && count <= m_capacity - m_size) {
            uint8_t* p = m_fixed + m_size;
            m_size += count;
            return p;
        }
        return reserveOutOfLine(count);
    }
    uint8_t* reserveOutOfLine(uint64_t count);

    template <unsigned Size, bool BigEndian>
    static void store(uint8_t* p, uint64_t value) {
        for (unsigned i = 0; i < Size; ++i)
            p[i] = uint8_t(value >> (8 * (BigEndian ? Size - 1 - i : i)));
    }

    template <unsigned Size, bool BigEndian>
    void put(uint64_t value) {
        if (uint8_t* p = reserve(Size))
            store<Size, BigEndian>(p, value);
    }

    template <unsigned Size, bool BigEndian>
    void putAt(uint64_t offset, uint64_t value) {
        const uint64_t written = size();
        if (offset > written || Size > written - offset) {
            m_failed = true;
            return;
        }
        store<Size, BigEndian>((m_isFixed ? m_fixed : buffer().data()) + offset, value);
    }

    std::vector<uint8_t>& buffer() { return m_target ? *m_target : m_owned; }
    const std::vector<uint8_t>& buffer() const { return m_target ? *m_target : m_owned; }

    std::vector<uint8_t> m_owned;
    std::vector<uint8_t>* m_target = nullptr;
    uint8_t* m_fixed = nullptr;
    uint64_t m_capacity = 0;
    uint64_t m_size = 0;
    bool m_isFixed = false;
    bool m_failed = false;
};
