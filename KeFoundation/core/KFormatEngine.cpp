/*
 * Expands a printf-like format and its arguments into a string or a text output. Each public entry
 * point wraps its destination in a sink and hands it to runEngine, which alternates between
 * passing on a literal run and parsing one conversion. The put helpers turn an argument into
 * UTF-16 units and deliver them through the sink, so they need not know the kind of destination.
 * Arguments are taken strictly in format order, so a conversion that reads the wrong argument size
 * disturbs those after it. No state is kept between calls.
 */
#include "core/KFormatEngine.h"

#include "core/KString.h"
#include "core/MTextOutput.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bits gathered afresh for each conversion. The lower-case bit has no format character of its own:
// %x and %p add it just before putInteger, and %X leaves it out to get capitals.
enum : unsigned {
    kFlagZeroPad = 1u << 0,
    kFlagLeftJustify = 1u << 1,
    kFlagPlusSign = 1u << 2,
    kFlagSpaceSign = 1u << 3,
    kFlagLowerCase = 1u << 4,
};

const uint16_t kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
const uint16_t kZeros[16] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
const char kNullText[] = "(null)";

// Destinations. Each delivers literal runs, converted items in one piece, single characters,
// padding, object descriptions and the null text in the way its kind of destination wants.

struct StringSink {
    // Borrowed for one engine run and dereferenced without a check, so it must not be null once
    // the format has something to write.
    KMutableString* string;

    void literal(const uint16_t* units, uint64_t count) { string->appendCharacters(units, count); }
    void literal(const char* bytes, uint64_t count) { string->appendUTF8Bytes(bytes, count); }
    void units(const uint16_t* units, uint64_t count) { string->appendCharacters(units, count); }
    void character(uint16_t unit) { string->appendCharacter(unit); }
    // Appends in slices of at most 16 units from a constant run, so 40 spaces go out as 16, 16 and
    // 8. A unit other than '0' is written as a space.
    void repeat(uint16_t unit, uint64_t count) {
        const uint16_t* run = unit == '0' ? kZeros : kSpaces;
        while (count) {
            uint64_t n = count < 16 ? count : 16;
            string->appendCharacters(run, n);
            count -= n;
        }
    }
    void object(KString* description) { string->appendString(description); }
    void nullObject() { string->appendCString(kNullText, KStringEncodingUTF8); }
};

// The templates below call a sink by member name, without a common base class, so a member they
// start to use on StringSink is needed here too.
struct OutputSink {
    MTextOutput* output;

    void literal(const uint16_t* units, uint64_t count) { output->writeCharacters(units, count); }
    void literal(const char* bytes, uint64_t count) { output->writeUTF8Bytes(bytes, count); }
    void units(const uint16_t* units, uint64_t count) { output->writeCharacters(units, count); }
    void character(uint16_t unit) { output->writeCharacter(unit); }
    void repeat(uint16_t unit, uint64_t count) { output->writeRepeatedCharacter(unit, count); }
    void object(KString* description) { output->writeString(description); }
    void nullObject() { output->writeCString(kNullText, KStringEncodingUTF8); }
};

template <class Unit>
inline uint32_t unitValue(Unit u) {
    // Going through the unsigned type keeps a byte above 0x7F in the range 128 to 255. A signed
    // char would otherwise be extended to a huge 32-bit value.
    return static_cast<uint32_t>(static_cast<typename std::make_unsigned<Unit>::type>(u));
}

// Integers and %p: sign, padding and digits are delivered in one piece. The field is built on
// the stack up to the common widths; a wider field, whose width the caller chose, goes on the
// heap rather than on a stack of unknown room.
template <class Sink>
void putInteger(Sink& sink, uint64_t magnitude, unsigned radix, bool negative, uint64_t width, unsigned flags) {
    const char* digitSet = (flags & kFlagLowerCase) ? "0123456789abcdef" : "0123456789ABCDEF";
    // Room for the longest case, a 64-bit value in binary. Digits are stored from the back because
    // the division yields the lowest one first.
    uint16_t digits[64];
    uint64_t digitCount = 0;
    // The body runs once even for magnitude 0, so zero prints as "0" and not as an empty field.
    do {
        digits[63 - digitCount++] = static_cast<uint16_t>(digitSet[magnitude % radix]);
        magnitude /= radix;
    } while (magnitude);
    const uint16_t* first = digits + 64 - digitCount;

    uint16_t sign = 0;
    if (negative)
        sign = '-';
    else if (flags & kFlagPlusSign)
        sign = '+';
    else if (flags & kFlagSpaceSign)
        sign = ' ';
    const uint64_t signCount = sign ? 1 : 0;

    // Fill is either zeros between sign and digits or spaces before the sign, never both. For -42
    // in width 6 there are 2 digits and 1 sign, so zero padding gives 3 zeros, "-00042", and
    // otherwise 3 spaces give "   -42".
    uint64_t zeros = 0, spaces = 0;
    if (width > digitCount && !(flags & kFlagLeftJustify) && (flags & kFlagZeroPad)) {
        zeros = width > digitCount + signCount ? width - digitCount - signCount : 0;
    } else if (width > digitCount + signCount) {
        spaces = width - digitCount - signCount;
    }

    uint16_t stackBuffer[128];
    const uint64_t total = spaces + signCount + zeros + digitCount;
    uint16_t* buffer = stackBuffer;
    // The total is the larger of the width and the sign plus digits. runEngine limits the width to
    // 0x7fffffff, so the byte count below cannot overflow 64 bits.
    if (total > sizeof(stackBuffer) / sizeof(stackBuffer[0]))
        buffer = static_cast<uint16_t*>(memoryAllocate(total * sizeof(uint16_t)));
    uint16_t* out = buffer;
    for (uint64_t i = 0; i < spaces; ++i)
        *out++ = ' ';
    if (sign)
        *out++ = sign;
    for (uint64_t i = 0; i < zeros; ++i)
        *out++ = '0';
    std::memcpy(out, first, digitCount * sizeof(uint16_t));
    // A single call for the whole field, so a destination gets the sign, fill and digits together.
    sink.units(buffer, total);
    if (buffer != stackBuffer)
        memoryFree(buffer);
}

// Delivers one padded real of at most a few hundred units.
template <class Sink>
void putPaddedReal(Sink& sink, uint16_t sign, const uint16_t* body, uint64_t bodyCount, uint64_t width, bool zeroPad) {
    // putReal cuts the width to kMaxRealWidth before calling, which is what keeps the fill loops
    // inside this buffer. A caller passing a larger width would overrun it.
    uint16_t buffer[KFormatEngine::kMaxRealWidth + 32];
    const uint64_t capacity = sizeof(buffer) / sizeof(buffer[0]);
    const uint64_t signCount = sign ? 1 : 0;
    const uint64_t used = signCount + bodyCount;
    const uint64_t fill = width > used ? width - used : 0;
    uint64_t n = 0;
    if (!zeroPad)
        for (uint64_t i = 0; i < fill; ++i)
            buffer[n++] = ' ';
    if (sign)
        buffer[n++] = sign;
    if (zeroPad)
        for (uint64_t i = 0; i < fill; ++i)
            buffer[n++] = '0';
    // When this fails the body alone exceeds the width, so fill was 0 and the buffer holds at most
    // the sign.
    if (n + bodyCount <= capacity) {
        std::memcpy(buffer + n, body, bodyCount * sizeof(uint16_t));
        sink.units(buffer, n + bodyCount);
    } else {
        // Only the C library's digits of huge values get here; they are delivered whole.
        sink.units(buffer, n);
        sink.units(body, bodyCount);
    }
}

// %f. The common case (finite, precision up to 19, scaled value below 2^64) is exact 64-bit
// digit arithmetic with halves rounded away from zero. Values outside it are formatted by the C
// library into a fixed buffer: its size bounds the digits of the largest double at the largest
// precision accepted here.
template <class Sink>
void putReal(Sink& sink, double value, uint64_t width, int64_t precision, unsigned flags) {
    if (width > KFormatEngine::kMaxRealWidth)
        width = KFormatEngine::kMaxRealWidth;
    if (precision < 0)
        precision = 6;
    if (precision > static_cast<int64_t>(KFormatEngine::kMaxRealWidth))
        precision = KFormatEngine::kMaxRealWidth;

    // The sign is taken before rounding, so -0.04 with precision 1 prints "-0.0". Negative zero
    // and NaN do not compare below 0 and get no minus.
    const bool negative = value < 0;
    const double magnitude = std::fabs(value);
    uint16_t sign = 0;
    if (negative)
        sign = '-';
    else if (flags & kFlagPlusSign)
        sign = '+';
    else if (flags & kFlagSpaceSign)
        sign = ' ';

    // Must come before the scaling, since neither NaN nor infinity has digits to extract. Zero
    // padding is turned off here, so width 6 gives "   inf" and not "000inf".
    if (!std::isfinite(magnitude)) {
        const char* text = std::isnan(magnitude) ? "nan" : "inf";
        uint16_t body[3] = {uint16_t(text[0]), uint16_t(text[1]), uint16_t(text[2])};
        putPaddedReal(sink, sign, body, 3, width, false);
        return;
    }

    static const double kPowersOfTen[20] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                            1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    if (precision <= 19) {
        // Scaling turns the wanted decimals into an integer: 3.14159 with precision 2 becomes 314.
        // std::round takes halves away from zero, so 2.5 with precision 0 prints "3".
        const double scaled = std::round(magnitude * kPowersOfTen[precision]);
        // The bound is 2 to the power 64. Converting a larger double to uint64_t would be
        // undefined, so such values go on to snprintf below.
        if (scaled < 18446744073709551616.0) {
            uint64_t v = static_cast<uint64_t>(scaled);
            // A 64-bit value has at most 20 digits, and the zero fill below also stops at 20 for
            // precision 19, so 24 places are enough. With the point added, the body takes at most
            // 21 of its 26.
            uint16_t digits[24];
            uint64_t count = 0;
            do {
                digits[23 - count++] = static_cast<uint16_t>('0' + v % 10);
                v /= 10;
            } while (v);
            // Guarantees at least one digit before the point. For 0.05 with precision 2 the scaled
            // value is 5, which is filled up to "005" and then split into "0" and "05".
            while (count < static_cast<uint64_t>(precision) + 1)
                digits[23 - count++] = '0';
            const uint16_t* first = digits + 24 - count;
            uint16_t body[26];
            // Everything but the last `precision` digits belongs before the point. For "314" and
            // precision 2 that is one digit, giving "3.14".
            const uint64_t intCount = count - static_cast<uint64_t>(precision);
            std::memcpy(body, first, intCount * sizeof(uint16_t));
            uint64_t n = intCount;
            if (precision > 0) {
                body[n++] = '.';
                std::memcpy(body + n, first + intCount, precision * sizeof(uint16_t));
                n += precision;
            }
            putPaddedReal(sink, sign, body, n, width, flags & kFlagZeroPad);
            return;
        }
    }

    // The largest double has 309 digits before the point; with the point and 256 decimals that
    // makes 566 characters. Raising kMaxRealWidth means checking this size again.
    char text[640];
    int length = std::snprintf(text, sizeof(text), "%.*f", static_cast<int>(precision), magnitude);
    if (length < 0)
        return;
    // snprintf returns the length the full text would have had, not what it stored, so the value
    // must be cut before it serves as a loop bound.
    if (static_cast<size_t>(length) >= sizeof(text))
        length = sizeof(text) - 1;
    uint16_t body[sizeof(text)];
    for (int i = 0; i < length; ++i)
        body[i] = static_cast<unsigned char>(text[i]);
    putPaddedReal(sink, sign, body, static_cast<uint64_t>(length), width, flags & kFlagZeroPad);
}

template <class Sink>
void putPaddedUnits(Sink& sink, const uint16_t* units, uint64_t count, uint64_t width, unsigned flags) {
    // Text as long as the field or longer goes out whole; width never truncates. Zero padding has
    // no effect on text, which is filled with spaces on either side.
    if (count >= width) {
        sink.units(units, count);
        return;
    }
    if (flags & kFlagLeftJustify) {
        sink.units(units, count);
        sink.repeat(' ', width - count);
    } else {
        sink.repeat(' ', width - count);
        sink.units(units, count);
    }
}

// %s: UTF-8 text decoded to UTF-16 in a scratch buffer, on the stack for the usual short text.
template <class Sink>
void putUTF8Text(Sink& sink, const char* text, uint64_t width, unsigned flags) {
    if (!text)
        return;
    const uint64_t length = std::strlen(text);
    uint16_t stackUnits[4096];
    uint16_t* units = stackUnits;
    // One unit per byte is enough: a UTF-8 sequence of one to three bytes becomes one UTF-16 unit
    // and a four-byte one becomes two.
    if (length > 4095)
        units = static_cast<uint16_t*>(memoryAllocate(length * sizeof(uint16_t)));
    uint64_t written = 0;
    // Text that fails to convert prints nothing, not even its padding, though the caller still
    // counts the conversion.
    if (convertUTF8ToUTF16(reinterpret_cast<const uint8_t*>(text), length, units, &written))
        putPaddedUnits(sink, units, written, width, flags);
    if (units != stackUnits)
        memoryFree(units);
}

template <class Sink>
void putUTF16Text(Sink& sink, const uint16_t* text, uint64_t width, unsigned flags) {
    if (!text)
        return;
    uint64_t length = 0;
    while (text[length])
        ++length;
    putPaddedUnits(sink, text, length, width, flags);
}

// The end of the literal run that starts at `i`: the next '%', zero character or the count.
inline uint64_t literalEnd(const char* format, uint64_t i, uint64_t count) {
#if defined(__SSE2__)
    // Sixteen bytes a step, looking for both stops at once.
    const __m128i percent = _mm_set1_epi8('%');
    // Comparing with zero as well as '%' lets one pass find the end of a terminated format whose
    // count reaches further.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        // Loads a full block without regard to a zero character inside it, so all `count` bytes
        // must be readable. The loop condition keeps the load from passing the count.
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(format + i));
        // Bit k of the mask stands for byte k of the block, so the lowest set bit is the nearest
        // stop. With stops at bytes 5 and 9 the mask is 0x220 and the result is i + 5.
        const int stops = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, percent), _mm_cmpeq_epi8(block, zero)));
        if (stops != 0)
            return i + static_cast<uint64_t>(__builtin_ctz(static_cast<unsigned>(stops)));
    }
#endif
    // Finishes the last 15 bytes or fewer, and does the whole scan where SSE2 is not available.
    while (i < count && format[i] != '%' && format[i] != 0)
        ++i;
    return i;
}

inline uint64_t literalEnd(const uint16_t* format, uint64_t i, uint64_t count) {
    while (i < count && format[i] != '%' && format[i] != 0)
        ++i;
    return i;
}

template <class Sink, class Unit>
int32_t runEngine(Sink& sink, const Unit* format, uint64_t count, va_list args) {
    // Leaves before va_copy, so there is no copied list to end on this path.
    if (!format || count == 0)
        return 0;
    // Reads past the count yield 0, the same as a terminator. The parsing below can therefore look
    // ahead freely without its own bounds checks.
    auto at = [format, count](uint64_t i) -> uint32_t { return i < count ? unitValue(format[i]) : 0; };
    auto isDigit = [](uint32_t c) { return c >= '0' && c <= '9'; };

    va_list ap;
    // Arguments are drawn from a copy, so the caller's list stays where it was. Later exits leave
    // the loop by break so that they reach va_end.
    va_copy(ap, args);
    int32_t conversions = 0;
    uint64_t i = 0;
    uint64_t runStart = 0;
    for (;;) {
        i = literalEnd(format, i, count);
        uint32_t c = at(i);
        if (c == 0)
            break;
        // Cutting a UTF-8 format at '%' cannot split a character, because the bytes of a
        // multi-byte sequence are all 0x80 or above.
        if (i > runStart)
            sink.literal(format + runStart, i - runStart);
        ++i;
        runStart = i;

        unsigned flags = 0;
        // Flags may come in any order and repeat. Leading zeros are used up here, so "%08d" yields
        // the zero flag and width 8.
        for (;; ++i) {
            c = at(i);
            if (c == '0')
                flags |= kFlagZeroPad;
            else if (c == '-')
                flags |= kFlagLeftJustify;
            else if (c == '+')
                flags |= kFlagPlusSign;
            else if (c == ' ')
                flags |= kFlagSpaceSign;
            else
                break;
        }

        uint64_t width = 0;
        if (c >= '1' && c <= '9') {
            // Ten digits at most keep the value below 10 to the power 10, far from overflowing 64
            // bits.
            for (int digits = 0; digits < 10 && isDigit(c); ++digits) {
                width = width * 10 + (c - '0');
                c = at(++i);
            }
            if (width > KFormatEngine::kLargestWidth)
                width = KFormatEngine::kMaxWidth;
        }

        // -1 records that no point was written, which putReal turns into its default of 6. It has
        // to differ from 0, the result of a bare point.
        int64_t precision = -1;
        if (c == '.') {
            c = at(++i);
            precision = 0;
            // A point without digits means precision 0, as everywhere else: "%.f" must not
            // swallow its conversion character and shift every later argument.
            for (int digits = 0; digits < 10 && isDigit(c); ++digits) {
                precision = precision * 10 + (c - '0');
                c = at(++i);
            }
        }

        bool wide = false;
        bool utf16Text = false;
        // "h" and "hh" are stepped over and change nothing: the argument is still read as an int.
        // A single "l" matters to %s alone, which then expects UTF-16 text.
        if (c == 'h') {
            c = at(++i);
            if (c == 'h')
                c = at(++i);
        } else if (c == 'l') {
            c = at(++i);
            if (c == 'l') {
                wide = true;
                c = at(++i);
            } else {
                utf16Text = true;
            }
        }

        if (c == 0) {
            // Cut short by the end of the format: the text before it went out, nothing more.
            runStart = i;
            break;
        }
        // Moving the run start past the conversion character keeps it out of the next literal,
        // even when the conversion turns out to be unknown.
        ++i;
        runStart = i;

        switch (c) {
        case '%':
            sink.character('%');
            break;
        case 'd':
        case 'i': {
            int64_t v = wide ? va_arg(ap, long long) : va_arg(ap, int);
            // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose
            // magnitude, 2 to the power 63, has no signed form.
            uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            putInteger(sink, magnitude, 10, v < 0, width, flags);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'b': {
            uint64_t v = wide ? va_arg(ap, unsigned long long) : va_arg(ap, unsigned int);
            unsigned radix = c == 'u' ? 10 : c == 'o' ? 8 : c == 'b' ? 2 : 16;
            if (c == 'x')
                flags |= kFlagLowerCase;
            putInteger(sink, v, radix, false, width, flags);
            break;
        }
        case 'p': {
            uint64_t v = reinterpret_cast<uintptr_t>(va_arg(ap, void*));
            putInteger(sink, v, 16, false, width, flags | kFlagLowerCase);
            break;
        }
        case 'f':
            putReal(sink, va_arg(ap, double), width, precision, flags);
            break;
        case 'c': {
            int v = va_arg(ap, int);
            sink.character(static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(v & 0xFF))));
            break;
        }
        case 'C':
            sink.character(static_cast<uint16_t>(va_arg(ap, int) & 0xFFFF));
            break;
        case 's':
            if (utf16Text)
                putUTF16Text(sink, va_arg(ap, const uint16_t*), width, flags);
            else
                putUTF8Text(sink, va_arg(ap, const char*), width, flags);
            break;
        case 'S':
            putUTF16Text(sink, va_arg(ap, const uint16_t*), width, flags);
            break;
        case 'K':
        case 'O':
        case 'n': {
            KObject* object = va_arg(ap, KObject*);
            // A null object prints the null text, while an object whose description is null prints
            // nothing. Both count as conversions.
            if (!object) {
                sink.nullObject();
            } else if (KSmartPtr<KString> text = object->description()) {
                sink.object(text);
            }
            break;
        }
        // The argument is taken though nothing is printed, so that later conversions stay in step
        // with their arguments.
        case '@':
            (void)va_arg(ap, void*);
            break;
        default:
            // Unknown conversions are skipped without consuming an argument.
            continue;
        }
        // Reached by each known conversion, including "%%"; the `continue` above skips it for
        // unknown ones.
        ++conversions;
    }
    // Sends the text after the last conversion. For a format cut short inside a conversion,
    // runStart equals i and nothing goes out.
    if (i > runStart)
        sink.literal(format + runStart, i - runStart);
    va_end(ap);
    return conversions;
}

// One run of the engine into destination, through the sink kind that writes there.
template <class Sink, class Destination, class Unit>
int32_t formatThrough(Destination* destination, const Unit* format, uint64_t count, va_list args) {
    Sink sink{destination};
    return runEngine(sink, format, count, args);
}

}  // namespace

// The four entry points differ just in sink and format unit. A null format or a count of 0 returns
// 0 without touching the destination.
int32_t KFormatEngine::formatIntoString(KMutableString* destination, const uint16_t* format, uint64_t count,
                                        va_list args) {
    return formatThrough<StringSink>(destination, format, count, args);
}

int32_t KFormatEngine::formatIntoString(KMutableString* destination, const char* format, uint64_t count, va_list args) {
    return formatThrough<StringSink>(destination, format, count, args);
}

int32_t KFormatEngine::formatIntoOutput(MTextOutput* destination, const uint16_t* format, uint64_t count,
                                        va_list args) {
    return formatThrough<OutputSink>(destination, format, count, args);
}

int32_t KFormatEngine::formatIntoOutput(MTextOutput* destination, const char* format, uint64_t count, va_list args) {
    return formatThrough<OutputSink>(destination, format, count, args);
}
