// A small writer of RDP 8.0 compressed segments for the tests, the benchmark and the fuzz seeds:
// the caller chooses every literal, match and raw run, so a stream holds exactly the tokens a
// test wants. It finds no matches by itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zgfxtest {

using Bytes = std::vector<uint8_t>;

class SegmentWriter {
public:
    // A literal: the short code where the byte has one, else 0 and the eight bits.
    void literal(uint8_t byte) {
        for (const auto& s : kShort) {
            if (s.value == byte) {
                bits(s.code, s.length);
                return;
            }
        }
        bits(0, 1);
        bits(byte, 8);
    }
    void literals(const Bytes& bytes) {
        for (uint8_t b : bytes)
            literal(b);
    }
    // A match of `length` (3 or more) bytes `distance` (1 or more) bytes back.
    void match(uint32_t distance, uint32_t length) {
        distanceCode(distance);
        if (length == 3) {
            bits(0, 1);
            return;
        }
        uint32_t k = 1;
        while ((uint32_t(1) << (k + 2)) <= length)
            ++k;
        for (uint32_t i = 0; i < k; ++i)
            bits(1, 1);
        bits(0, 1);
        bits(length - (uint32_t(1) << (k + 1)), k + 1);
    }
    // Bytes copied unchanged from the next byte boundary.
    void raw(const Bytes& bytes) {
        distanceCode(0);
        bits(static_cast<uint32_t>(bytes.size()), 15);
        while (bitCount_ % 8 != 0)
            bits(0, 1);
        for (uint8_t b : bytes)
            bits(b, 8);
    }
    // Any bits, most significant first.
    void bits(uint64_t value, uint32_t count) {
        for (uint32_t i = count; i-- > 0;) {
            if (bitCount_ % 8 == 0)
                data_.push_back(0);
            if ((value >> i) & 1)
                data_.back() |= uint8_t(0x80 >> (bitCount_ % 8));
            ++bitCount_;
        }
    }
    // The compressed segment: header, the bytes, the count of unused bits.
    Bytes segment() const {
        Bytes out = {0x24};
        out.insert(out.end(), data_.begin(), data_.end());
        out.push_back(uint8_t((8 - bitCount_ % 8) % 8));
        return out;
    }

private:
    struct Short {
        uint32_t code;
        uint32_t length;
        uint8_t value;
    };
    static constexpr Short kShort[] = {
        {0b11000, 5, 0x00},    {0b11001, 5, 0x01},    {0b110100, 6, 0x02},   {0b110101, 6, 0x03},
        {0b110110, 6, 0xFF},   {0b1101110, 7, 0x04},  {0b1101111, 7, 0x05},  {0b1110000, 7, 0x06},
        {0b1110001, 7, 0x07},  {0b1110010, 7, 0x08},  {0b1110011, 7, 0x09},  {0b1110100, 7, 0x0A},
        {0b1110101, 7, 0x0B},  {0b1110110, 7, 0x3A},  {0b1110111, 7, 0x3B},  {0b1111000, 7, 0x3C},
        {0b1111001, 7, 0x3D},  {0b1111010, 7, 0x3E},  {0b1111011, 7, 0x3F},  {0b1111100, 7, 0x40},
        {0b1111101, 7, 0x80},  {0b11111100, 8, 0x0C}, {0b11111101, 8, 0x38}, {0b11111110, 8, 0x39},
        {0b11111111, 8, 0x66},
    };
    struct Distance {
        uint32_t code;
        uint32_t length;
        uint32_t valueBits;
        uint32_t base;
    };
    static constexpr Distance kDistance[] = {
        {0b10001, 5, 5, 0},
        {0b10010, 5, 7, 32},
        {0b10011, 5, 9, 160},
        {0b10100, 5, 10, 672},
        {0b10101, 5, 12, 1696},
        {0b101100, 6, 14, 5792},
        {0b101101, 6, 15, 22176},
        {0b1011100, 7, 18, 54944},
        {0b1011101, 7, 20, 317088},
        {0b10111100, 8, 20, 1365664},
        {0b10111101, 8, 21, 2414240},
        {0b101111100, 9, 22, 4511392},
        {0b101111101, 9, 23, 8705696},
        {0b101111110, 9, 24, 17094304},
    };

    void distanceCode(uint32_t distance) {
        for (const auto& d : kDistance) {
            if (distance >= d.base && uint64_t(distance) < uint64_t(d.base) + (uint64_t(1) << d.valueBits)) {
                bits(d.code, d.length);
                bits(distance - d.base, d.valueBits);
                return;
            }
        }
    }

    Bytes data_;
    uint64_t bitCount_ = 0;
};

// A single-segment message around one segment.
inline Bytes single(const Bytes& segment) {
    Bytes out = {0xE0};
    out.insert(out.end(), segment.begin(), segment.end());
    return out;
}

// A raw (uncompressed) segment.
inline Bytes rawSegment(const Bytes& bytes) {
    Bytes out = {0x04};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// A multipart message; `uncompressedSize` as given.
inline Bytes multipart(const std::vector<Bytes>& segments, uint32_t uncompressedSize) {
    Bytes out = {0xE1, uint8_t(segments.size()), uint8_t(segments.size() >> 8)};
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uncompressedSize >> (8 * i)));
    for (const Bytes& s : segments) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(s.size() >> (8 * i)));
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

}  // namespace zgfxtest
