// Text encoding numbers and the UTF-8 / UTF-16 / UTF-32 conversion routines under KString,
// the format engine, percent-coding and the text readers and writers.
#pragma once

#include <cstdint>

typedef uint32_t KStringEncoding;

enum : KStringEncoding {
    KStringEncodingASCII = 1,
    KStringEncodingUTF8 = 4,
    KStringEncodingUTF16 = 10,  // machine order, little-endian on the target
    KStringEncodingUTF16BE = 0x90000100,
    KStringEncodingUTF16LE = 0x94000100,
    KStringEncodingUTF32 = 0x8c000100,
    KStringEncodingUTF32BE = 0x98000100,
    KStringEncodingUTF32LE = 0x9c000100,
};

// Number of UTF-16 units the UTF-8 bytes decode to. False (with a report on the debug output)
// for bytes that are not UTF-8; the count is then untouched.
bool countUTF16UnitsOfUTF8(const uint8_t* bytes, uint64_t count, uint64_t* unitCount);

// Decodes UTF-8 into UTF-16. `units` needs room for `count` units: no sequence yields more units
// than it has bytes. Overlong forms, encoded surrogates and values above U+10FFFF fail. On
// failure the decoding stops, units already written stay in the buffer but are not counted,
// and the report goes to the debug output.
bool convertUTF8ToUTF16(const uint8_t* bytes, uint64_t count, uint16_t* units, uint64_t* unitsWritten);

// Decodes UTF-8 into 32-bit values, one per sequence (the stream reader wants whole code
// points). `values` needs room for `count` values.
bool convertUTF8ToUTF32(const uint8_t* bytes, uint64_t count, uint32_t* values, uint64_t* valuesWritten);

// Length of the sequence that `lead` starts (1 to 6), or -1 for a byte that cannot lead one.
int utf8SequenceLength(uint8_t lead);

// Encodes UTF-16 units as UTF-8 (`utf8` true) or as 7-bit ASCII (`utf8` false, any unit above
// 0x7F fails). `bytes` needs room for 6 bytes per unit; lone surrogates fail. The counts always
// report what was converted before the unit that failed.
bool convertUTF16ToUTF8(const uint16_t* units, uint64_t count, bool utf8, uint8_t* bytes, uint64_t* unitsConsumed,
                        uint64_t* bytesWritten);
