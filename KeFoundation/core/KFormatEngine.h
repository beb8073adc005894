// The framework's printf-like format engine. It is not the C library's: %K (also %O and %n)
// prints an object's description, %S prints UTF-16 text, %b binary, %@ swallows its argument,
// %p prints bare hexadecimal and only "ll" widens an integer argument to 64 bits.
//
// One definition serves four instances: the format is UTF-16 units or UTF-8 bytes, the
// destination a KMutableString or an MTextOutput. Every entry point scans at most `count`
// format characters (stopping earlier at a zero character) and returns the number of
// conversions performed. Objects for %K are passed as KObject pointers, not as KSmartPtr.
#pragma once

#include <cstdarg>
#include <cstdint>

class KMutableString;
class MTextOutput;

class KFormatEngine {
public:
    static int32_t formatIntoString(KMutableString* destination, const uint16_t* format, uint64_t count, va_list args);
    static int32_t formatIntoString(KMutableString* destination, const char* format, uint64_t count, va_list args);
    static int32_t formatIntoOutput(MTextOutput* destination, const uint16_t* format, uint64_t count, va_list args);
    static int32_t formatIntoOutput(MTextOutput* destination, const char* format, uint64_t count, va_list args);

    // Widths are honoured as written while they fit a signed 32-bit integer; a ten-digit width
    // beyond that is no field size at all, and is cut to this.
    static constexpr uint64_t kMaxWidth = 4096;
    static constexpr uint64_t kLargestWidth = 0x7fffffff;
    // Reals are formatted in a buffer of this many units; wider fields are cut to it.
    static constexpr uint64_t kMaxRealWidth = 256;

    KFormatEngine() = delete;
};
