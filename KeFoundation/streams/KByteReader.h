// Reads fixed-size fields of either byte order out of a byte range and never beyond it. A field
// that does not lie wholly inside the range reads as 0 and marks the reader failed, and the
// failure sticks, so that a parser may read a whole record and check once. Reads are either in
// sequence (u8, u16be, u32le...), which advance the position (to the end on a failure), or at an
// offset from the start (u16beAt, u32leAt...), which leave the position alone. The protocols say
// which order a field has, so the call names it: RFB is big-endian, RDP little-endian.
//
// Everything is inline: decoders read their headers through it on every rectangle, and their
// pixels, once a row or a tile is checked, through the unchecked fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class KByteReader {
public:
    KByteReader(const void* bytes, uint64_t length)
        : m_bytes(static_cast<const uint8_t*>(bytes)), m_length(bytes ? length : 0) {}
    template <size_t N>
    explicit KByteReader(const uint8_t (&bytes)[N]) : m_bytes(bytes), m_length(N) {}

    uint8_t u8() { return uint8_t(next<1, true>()); }
    uint16_t u16be() { return uint16_t(next<2, true>()); }
    uint16_t u16le() { return uint16_t(next<2, false>()); }
    // Three-byte fields: RDP's 24-bit colours, least significant byte first.
    uint32_t u24le() { return uint32_t(next<3, false>()); }
    uint32_t u32be() { return uint32_t(next<4, true>()); }
    uint32_t u32le() { return uint32_t(next<4, false>()); }
    uint64_t u64be() { return next<8, true>(); }
    uint64_t u64le() { return next<8, false>(); }
    int8_t s8() { return int8_t(u8()); }
    int16_t s16be() { return int16_t(u16be()); }
    int16_t s16le() { return int16_t(u16le()); }
    int32_t s32be() { return int32_t(u32be()); }
    int32_t s32le() { return int32_t(u32le()); }

    uint8_t u8At(uint64_t offset) const { return uint8_t(at<1, true>(offset)); }
    uint16_t u16beAt(uint64_t offset) const { return uint16_t(at<2, true>(offset)); }
    uint16_t u16leAt(uint64_t offset) const { return uint16_t(at<2, false>(offset)); }
    uint32_t u32beAt(uint64_t offset) const { return uint32_t(at<4, true>(offset)); }
    uint32_t u32leAt(uint64_t offset) const { return uint32_t(at<4, false>(offset)); }
    uint64_t u64beAt(uint64_t offset) const { return at<8, true>(offset); }
    uint64_t u64leAt(uint64_t offset) const { return at<8, false>(offset); }
    int16_t s16beAt(uint64_t offset) const { return int16_t(u16beAt(offset)); }
    int16_t s16leAt(uint64_t offset) const { return int16_t(u16leAt(offset)); }
    int32_t s32beAt(uint64_t offset) const { return int32_t(u32beAt(offset)); }
    int32_t s32leAt(uint64_t offset) const { return int32_t(u32leAt(offset)); }
    // A big-endian unsigned field of 1 to 8 bytes whose width the data gives (an H.264 length
    // prefix, a binary property list's integers and references); another width fails.
    uint64_t ubeAt(uint64_t offset, unsigned width) const {
        if (width < 1 || width > 8 || !has(offset, width)) {
            m_failed = true;
            return 0;
        }
        const uint8_t* p = m_bytes + offset;
        uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i)
            value = value << 8 | p[i];
        return value;
    }
    // A field of Size bytes (1 to 4) in the given order from memory the caller has checked already,
    // once for a whole row or tile (with bytes or bytesAt, or against the end it holds): no check of
    // its own, so that a loop over a rectangle's pixels costs one load (and a swap) a pixel. Three
    // bytes are RFB's packed CPIXEL and RDP's 24-bit colours.
    template <unsigned Size, bool BigEndian>
    static uint32_t uncheckedField(const uint8_t* p) {
        static_assert(Size >= 1 && Size <= 4, "fields of 1 to 4 bytes");
        return uint32_t(load<Size, BigEndian>(p));
    }
    // The same with the width and order a pixel format gives: 2, 3 or 4 bytes, any other width one.
    static uint32_t uncheckedField(const uint8_t* p, unsigned size, bool bigEndian) {
        switch (size) {
        case 2:
            return bigEndian ? uncheckedField<2, true>(p) : uncheckedField<2, false>(p);
        case 3:
            return bigEndian ? uncheckedField<3, true>(p) : uncheckedField<3, false>(p);
        case 4:
            return bigEndian ? uncheckedField<4, true>(p) : uncheckedField<4, false>(p);
        default:
            return p[0];
        }
    }
    // IEEE 754 values as their bit patterns in the given order.
    float f32be() { return asFloat(u32be()); }
    float f32le() { return asFloat(u32le()); }
    float f32beAt(uint64_t offset) const { return asFloat(u32beAt(offset)); }
    float f32leAt(uint64_t offset) const { return asFloat(u32leAt(offset)); }
    double f64beAt(uint64_t offset) const { return asDouble(u64beAt(offset)); }
    double f64leAt(uint64_t offset) const { return asDouble(u64leAt(offset)); }

    // Moves on by `count` bytes; past the end it fails and stops at the end.
    void skip(uint64_t count) {
        if (!has(m_position, count)) {
            fail();
            return;
        }
        m_position += count;
    }
    // The next `count` bytes, in place, and moves on; null (and failed) when they do not fit.
    const uint8_t* bytes(uint64_t count) {
        const uint8_t* range = bytesAt(m_position, count);
        if (!range) {
            fail();
            return nullptr;
        }
        m_position += count;
        return range;
    }
    // Copies the next `count` bytes to `out`; when they do not fit, `out` is zeroed instead.
    bool read(void* out, uint64_t count) {
        const uint8_t* range = bytes(count);
        if (!range) {
            if (count)
                std::memset(out, 0, count);
            return false;
        }
        if (count)
            std::memcpy(out, range, count);
        return true;
    }
    // `count` bytes at `offset`, in place; null (and failed) when they do not fit.
    const uint8_t* bytesAt(uint64_t offset, uint64_t count) const {
        if (!has(offset, count)) {
            m_failed = true;
            return nullptr;
        }
        return m_bytes + offset;
    }

    // False once a read did not fit.
    bool ok() const { return !m_failed; }
    uint64_t position() const { return m_position; }
    uint64_t length() const { return m_length; }
    uint64_t remaining() const { return m_length - m_position; }
    // Where the next read starts, for a nested reader over the bytes ahead.
    const uint8_t* current() const { return m_bytes + m_position; }

private:
    // Written so that offset + size never overflows.
    bool has(uint64_t offset, uint64_t size) const { return offset <= m_length && size <= m_length - offset; }

    void fail() {
        m_failed = true;
        m_position = m_length;
    }

    template <unsigned Size, bool BigEndian>
    uint64_t at(uint64_t offset) const {
        if (!has(offset, Size)) {
            m_failed = true;
            return 0;
        }
        return load<Size, BigEndian>(m_bytes + offset);
    }

    // One load (and a swap) a field, written out rather than left to the optimiser: a loop over
    // the bytes is merged into one load only where the loop is unrolled first, which files built
    // with other optimisation settings (the decoders' vectorising ones) do not do.
    template <unsigned Size, bool BigEndian>
    static uint64_t load(const uint8_t* p) {
        static_assert(Size == 1 || Size == 2 || Size == 3 || Size == 4 || Size == 8, "fields of 1, 2, 3, 4 or 8 bytes");
        if constexpr (Size == 1) {
            return p[0];
        } else if constexpr (Size == 3) {
            return BigEndian ? load<2, true>(p) << 8 | p[2] : load<2, false>(p) | uint64_t(p[2]) << 16;
        } else {
            using Word = std::conditional_t<Size == 2, uint16_t, std::conditional_t<Size == 4, uint32_t, uint64_t>>;
            Word word;
            std::memcpy(&word, p, Size);
            constexpr bool swap = BigEndian == (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
            if constexpr (!swap)
                return word;
            else if constexpr (Size == 2)
                return __builtin_bswap16(word);
            else if constexpr (Size == 4)
                return __builtin_bswap32(word);
            else
                return __builtin_bswap64(word);
        }
    }

    template <unsigned Size, bool BigEndian>
    uint64_t next() {
        if (!has(m_position, Size)) {
            fail();
            return 0;
        }
        const uint64_t value = at<Size, BigEndian>(m_position);
        m_position += Size;
        return value;
    }

    static float asFloat(uint32_t bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    static double asDouble(uint64_t bits) {
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    const uint8_t* m_bytes;
    uint64_t m_length;
    uint64_t m_position = 0;
    mutable bool m_failed = false;
};
