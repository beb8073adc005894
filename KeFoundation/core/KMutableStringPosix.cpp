/*
 * Stores a string as one heap block of UTF-16 units followed by a zero unit, and implements
 * conversion, search, number parsing, percent-coding and editing on it. The same class serves
 * fixed and growable strings; m_growable only decides whether capacities are rounded up to powers
 * of two. Range edits meet in replaceCore, which drops the cached conversions, resizes, moves the
 * tail and ends the text again. The UTF-8 and ASCII caches belong to the string and are filled on
 * demand under one mutex shared by all strings. The methods that return a changed string work on a
 * new object and leave this one alone.
 */
#include "core/KMutableStringPosix.h"

#include "core/KData.h"
#include "core/KDebug.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <mutex>

namespace {

// Guards the valid bits and cache pointers of every string. Held only around the test and
// the conversion, never while calling out.
std::mutex& cacheMutex() {
    // Initialisation of a local static is thread-safe, so threads that get here first together
    // still share one mutex.
    static std::mutex* mutex = new std::mutex;  // never destroyed: strings die in static destructors
    return *mutex;
}

// Counted in units with the terminator, so a new string takes 15 units before it has to
// reallocate.
constexpr uint64_t kEmptyCapacity = 16;
// No string can get near this; refusing it keeps the unit and byte arithmetic from wrapping.
constexpr uint64_t kMaxUnits = 1ULL << 60;

// The argument includes the terminator. Doubling starts at 8, so 8 stays 8 and 9 gives 16.
uint64_t growthCapacity(uint64_t needed) {
    uint64_t capacity = 8;
    while (capacity < needed)
        capacity <<= 1;
    return capacity;
}

// Widens the leading ASCII bytes into units, stopping at the first byte that is not ASCII; the
// count widened.
uint64_t widenASCII(const uint8_t* bytes, uint64_t count, uint16_t* units) {
    uint64_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // The mask collects the top bit of each of the 16 bytes, and one set bit means a byte that
        // is not ASCII. The block is then left to the loop below, which finds the exact position.
        if (_mm_movemask_epi8(block) != 0)
            break;
        // Interleaving with zero bytes puts each ASCII byte in the low half of a little-endian
        // unit: 0x41 becomes 0x0041. The low eight bytes fill the first eight units and the high
        // eight the next.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + i + 8), _mm_unpackhi_epi8(block, zero));
    }
#endif
    for (; i < count && bytes[i] < 0x80; ++i)
        units[i] = bytes[i];
    return i;
}

// Capacity is in units, terminator included. Below the limit the byte count is at most 2^61, so
// the multiplication cannot wrap.
uint16_t* allocateUnits(uint64_t capacity) {
    if (capacity > kMaxUnits)
        std::abort();  // out of memory: not a state the program can continue from
    return static_cast<uint16_t*>(memoryAllocate(capacity * sizeof(uint16_t)));
}

// The mapping follows the C locale and sees one unit at a time, so halves of a surrogate pair are
// not folded as one character. A result that does not fit in 16 bits is dropped in favour of the
// original unit, which keeps the text the same length.
inline uint16_t lowered(uint16_t u) {
    wint_t r = std::towlower(u);
    return r <= 0xFFFF ? static_cast<uint16_t>(r) : u;
}

inline uint16_t raised(uint16_t u) {
    wint_t r = std::towupper(u);
    return r <= 0xFFFF ? static_cast<uint16_t>(r) : u;
}

// a[0..n) against b[0..m): first difference, else the difference of what is left.
int64_t compareUnits(const uint16_t* a, uint64_t n, const uint16_t* b, uint64_t m, uint64_t options) {
    bool fold = (options & KStringCaseInsensitiveSearch) != 0;
    uint64_t common = n < m ? n : m;
    for (uint64_t i = 0; i < common; i++) {
        uint16_t x = a[i];
        uint16_t y = b[i];
        if (fold) {
            x = lowered(x);
            y = lowered(y);
        }
        // The order is that of the unit values, after folding if asked for: 'a' against 'c' gives
        // -2.
        if (x != y)
            return static_cast<int64_t>(x) - static_cast<int64_t>(y);
    }
    // At most one of the two remainders is not zero, so the sign tells which string is longer:
    // "abc" against "a" gives 2, and equal strings give 0.
    return static_cast<int64_t>(n - common) - static_cast<int64_t>(m - common);
}

// Both pointers must have n units behind them. The exact case compares raw memory; only folding
// needs the walk unit by unit.
bool unitsEqual(const uint16_t* a, const uint16_t* b, uint64_t n, uint64_t options) {
    if (!(options & KStringCaseInsensitiveSearch))
        return std::memcmp(a, b, n * sizeof(uint16_t)) == 0;
    return compareUnits(a, n, b, n, options) == 0;
}

// Decides which units stringByAddingPercentEscapes copies unchanged. '+' and '%' are not in the
// list because the decoder gives them a meaning of their own, so a literal '+' has to be escaped.
inline bool isUnreserved(uint16_t u) {
    if (isAlphanumericCharacter(u))
        return true;
    switch (u) {
    case '!':
    case '\'':
    case '(':
    case ')':
    case '*':
    case ',':
    case '-':
    case '.':
    case '_':
    case '|':
    case '~':
        return true;
    default:
        return false;
    }
}

// Space and the range from tab to carriage return, as isspace has it in the "C" locale.
// getDoubleValue skips these, while parseInteger uses isWhitespaceCharacter.
inline bool isCSpace(uint16_t u) { return u == ' ' || (u >= 0x09 && u <= 0x0D); }

void appendEscape(KMutableStringPosix* out, uint8_t byte) {
    uint16_t escape[3];
    escape[0] = '%';
    // The two digits land behind the percent sign, so byte 0x25 gives the three units of "%25".
    hexDigitsForByte(byte, escape + 1, true);
    out->appendCharacters(escape, 3);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Storage

KMutableStringPosix::KMutableStringPosix(bool growable)
    : m_units(allocateUnits(kEmptyCapacity)),
      m_capacity(kEmptyCapacity),
      m_length(0),
      m_growable(growable),
      m_cacheFlags(0),
      m_utf8Cache(nullptr),
      m_asciiCache(nullptr) {
    // Even an empty string has a block and a terminator. Code elsewhere relies on it: m_units is
    // not tested for null, and m_capacity - 1 cannot wrap.
    m_units[0] = 0;
}

KMutableStringPosix::KMutableStringPosix(const uint16_t* units, uint64_t count, bool growable)
    : m_units(nullptr),
      m_capacity(growable ? growthCapacity(count + 1) : count + 1),
      m_length(count),
      m_growable(growable),
      m_cacheFlags(0),
      m_utf8Cache(nullptr),
      m_asciiCache(nullptr) {
    // Allocation waits for the body, where m_capacity is set whatever order the members are
    // declared in.
    m_units = allocateUnits(m_capacity);
    if (count)
        std::memcpy(m_units, units, count * sizeof(uint16_t));
    m_units[count] = 0;
}

KMutableStringPosix::~KMutableStringPosix() {
    memoryFree(m_units);
    memoryFreeIfNotNull(m_utf8Cache);
    memoryFreeIfNotNull(m_asciiCache);
}

// Makes room for n units plus the terminator without touching the text or its length. A request at
// or above the limit is ignored here, whereas setLengthByCapacityRule aborts on it.
void KMutableStringPosix::reserveUnits(uint64_t n) {
    if (n >= kMaxUnits || m_capacity - 1 >= n)
        return;
    const uint64_t capacity = m_growable ? growthCapacity(n + 1) : n + 1;
    m_units = static_cast<uint16_t*>(memoryReallocate(m_units, capacity * sizeof(uint16_t)));
    m_capacity = capacity;
}

// Shortening an edit in replaceCore keeps the capacity, and this gives the surplus back. The
// target is what the growth rule would choose for the present length, but at least 16: a growable
// string of 20 units with capacity 128 goes down to 32.
void KMutableStringPosix::releaseUnusedReserve() {
    uint64_t grown = m_growable ? growthCapacity(m_length + 1) : m_length + 1;
    if (grown < kEmptyCapacity)
        grown = kEmptyCapacity;
    if (grown >= m_capacity)
        return;
    m_units = static_cast<uint16_t*>(memoryReallocate(m_units, grown * sizeof(uint16_t)));
    m_capacity = grown;
}

// Grows the block if needed, never shrinks it, and sets the length. The units gained are
// uninitialised and no terminator is written, so the caller must fill them and store the zero at
// m_units[m_length]. The block may move, so m_units has to be read again afterwards.
void KMutableStringPosix::setLengthByCapacityRule(uint64_t n) {
    if (n >= kMaxUnits)
        std::abort();
    if (m_capacity - 1 < n) {
        uint64_t capacity = m_growable ? growthCapacity(n + 1) : n + 1;
        m_units = static_cast<uint16_t*>(memoryReallocate(m_units, capacity * sizeof(uint16_t)));
        m_capacity = capacity;
    }
    m_length = n;
}

void KMutableStringPosix::invalidateCaches() {
    // Only the owning thread mutates a string, so the bits can be tested before locking; the
    // lock orders the clear against conversions made on other threads before the hand-over.
    if (m_cacheFlags == 0)
        return;
    std::lock_guard<std::mutex> lock(cacheMutex());
    // Only the bits are cleared. The old buffers stay allocated until the next conversion to that
    // encoding or the destructor frees them.
    m_cacheFlags = 0;
}

// Replaces rangeLength units at location by count units from source. The range must lie inside the
// string, since the tail length is found by subtraction. Source may be null only when count is 0,
// which makes the call a deletion.
void KMutableStringPosix::replaceCore(uint64_t location, uint64_t rangeLength, const uint16_t* source, uint64_t count) {
    invalidateCaches();
    // The source may be our own units, which the move below or a reallocation would change
    // under it: take them as they were before the call.
    uint16_t* scratch = nullptr;
    if (count && source >= m_units && source < m_units + m_capacity) {
        scratch = static_cast<uint16_t*>(memoryAllocate(count * sizeof(uint16_t)));
        std::memcpy(scratch, source, count * sizeof(uint16_t));
        source = scratch;
    }
    uint64_t oldLength = m_length;
    uint64_t tail = oldLength - location - rangeLength;
    // A shorter replacement is written first, then the tail closes the gap. Replacing 3 units at 1
    // in "abcde" by "x" writes index 1, moves 'e' from 4 to 2 and leaves length 3.
    if (count < rangeLength) {
        if (count)
            std::memcpy(m_units + location, source, count * sizeof(uint16_t));
        std::memmove(m_units + location + count, m_units + location + rangeLength, tail * sizeof(uint16_t));
        m_length = oldLength - (rangeLength - count);
    } else {
        if (count != rangeLength) {
            // Room has to exist before the tail moves up, and the tail has to move before the
            // source is written, or its first units would be overwritten. With equal lengths the
            // tail is already in place.
            setLengthByCapacityRule(oldLength + (count - rangeLength));
            std::memmove(m_units + location + count, m_units + location + rangeLength, tail * sizeof(uint16_t));
        }
        if (count)
            std::memcpy(m_units + location, source, count * sizeof(uint16_t));
    }
    // One store ends the text for every branch above; the capacity rule always leaves a unit for
    // it.
    m_units[m_length] = 0;
    memoryFreeIfNotNull(scratch);
}

// Decodes into the buffer from unit 0 and does not drop the caches, so it is meant for a string
// just constructed, as mutableStringWithBytes uses it. Zero bytes succeed and leave the string as
// it is.
bool KMutableStringPosix::fillWithBytes(const void* bytes, uint64_t count, KStringEncoding encoding) {
    if (count == 0)
        return true;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    switch (encoding) {
    // ASCII shares the UTF-8 decoder, so bytes from 0x80 up are judged as UTF-8 in both cases. A
    // failed decode leaves an empty, terminated string rather than the part already written.
    case KStringEncodingUTF8:
    case KStringEncodingASCII: {
        // No sequence decodes to more units than it has bytes.
        setLengthByCapacityRule(count);
        uint64_t written = 0;
        if (!convertUTF8ToUTF16(p, count, m_units, &written)) {
            m_length = 0;
            m_units[0] = 0;
            return false;
        }
        m_length = written;
        break;
    }
    case KStringEncodingUTF16:
    case KStringEncodingUTF16LE:
        // An odd last byte is dropped: 5 bytes give 2 units. The bytes are copied in machine
        // order, which is little-endian order on a little-endian machine, and memcpy puts no
        // alignment demand on the source.
        setLengthByCapacityRule(count / 2);
        std::memcpy(m_units, p, (count / 2) * sizeof(uint16_t));
        break;
    case KStringEncodingUTF16BE:
        setLengthByCapacityRule(count / 2);
        // The first byte of each pair is the high one, so the bytes 0x01 0x41 become the unit
        // 0x0141 on any machine.
        for (uint64_t i = 0; i < count / 2; i++)
            m_units[i] = static_cast<uint16_t>((p[2 * i] << 8) | p[2 * i + 1]);
        break;
    case KStringEncodingUTF32LE:
        // Each value keeps its low 16 bits; nothing here splits them into surrogate pairs.
        setLengthByCapacityRule(count / 4);
        for (uint64_t i = 0; i < count / 4; i++)
            m_units[i] = static_cast<uint16_t>(p[4 * i] | (p[4 * i + 1] << 8));
        break;
    default:
        return false;
    }
    m_units[m_length] = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Base operations

bool KMutableStringPosix::isEqual(KObject* other) {
    if (!other)
        return false;
    // Growable and fixed strings compare equal when their units match. An object that is not of
    // this class is unequal, and so is text that differs only in case.
    KMutableStringPosix* string = kQueryClass<KMutableStringPosix>(other);
    if (!string)
        return false;
    return string->m_length == m_length && std::memcmp(string->m_units, m_units, m_length * sizeof(uint16_t)) == 0;
}

// Computed from the units alone, so strings that isEqual accepts have the same hash. The
// arithmetic wraps modulo 2^64; "a" gives 5381 * 33 + 97 = 177670. An edit changes the result,
// since nothing is stored.
uint64_t KMutableStringPosix::hash() {
    uint64_t h = 5381;
    for (uint64_t i = 0; i < m_length; i++)
        h = h * 33 + m_units[i];
    return h;
}

// The copy has its own block of exactly m_length + 1 units, so later edits of this string do not
// reach it.
KSmartPtr<KObject> KMutableStringPosix::copy() { return kNew<KMutableStringPosix>(m_units, m_length, false); }

KSmartPtr<KObject> KMutableStringPosix::mutableCopy() { return mutableCopyOfSelf(); }

KSmartPtr<KMutableStringPosix> KMutableStringPosix::mutableCopyOfSelf() {
    return kNew<KMutableStringPosix>(m_units, m_length, true);
}

// ---------------------------------------------------------------------------------------------
// Conversion

const char* KMutableStringPosix::cStringUsingEncoding(KStringEncoding encoding) {
    // This is the live buffer and not a copy: later edits show through it, and one that
    // reallocates leaves the pointer dangling.
    if (encoding == KStringEncodingUTF16LE)
        return reinterpret_cast<const char*>(m_units);
    bool utf8 = encoding == KStringEncodingUTF8;
    uint32_t validBit = utf8 ? kUTF8CacheValid : kASCIICacheValid;
    // A reference to the member itself, so that the free and the allocation below update the
    // string and not a local copy.
    char*& cache = utf8 ? m_utf8Cache : m_asciiCache;

    // The lock stays held through the conversion, so two threads asking for the same text convert
    // it once. The pointer returned belongs to the string and must not be freed by the caller.
    std::lock_guard<std::mutex> lock(cacheMutex());
    if (cache && (m_cacheFlags & validBit))
        return cache;
    memoryFreeIfNotNull(cache);
    // Six bytes are allowed for each unit, with six more that leave room for the terminator: 3
    // units reserve 24 bytes.
    cache = static_cast<char*>(memoryAllocate(m_length * 6 + 6));
    uint64_t consumed = 0;
    uint64_t written = 0;
    if (!convertUTF16ToUTF8(m_units, m_length, utf8, reinterpret_cast<uint8_t*>(cache), &consumed, &written)) {
        // A failure leaves no buffer and no valid bit, so a later call converts again instead of
        // returning partial text.
        memoryFree(cache);
        cache = nullptr;
        m_cacheFlags &= ~validBit;
        return nullptr;
    }
    cache[written] = 0;
    m_cacheFlags |= validBit;
    return cache;
}

KSmartPtr<KData> KMutableStringPosix::dataUsingEncoding(KStringEncoding encoding) {
    switch (encoding) {
    case KStringEncodingUTF8:
    case KStringEncodingASCII: {
        KSmartPtr<KMutableData> data = KMutableData::mutableData();
        // An empty data has no block yet, so returning here keeps a null output pointer away from
        // the converter.
        if (m_length == 0)
            return data;
        // Sized for the worst case and cut to the real size after conversion. For 100 ASCII units
        // this asks for 600 bytes and gets a capacity of 1024; the cut to 100 rounds to 128, below
        // half, so the surplus is returned. No terminator is counted in the result.
        data->setLength(m_length * 6);
        uint64_t consumed = 0;
        uint64_t written = 0;
        if (!convertUTF16ToUTF8(m_units, m_length, encoding == KStringEncodingUTF8,
                                static_cast<uint8_t*>(data->mutableBytes()), &consumed, &written))
            return nullptr;
        data->setLength(written);
        return data;
    }
    case KStringEncodingUTF16BE: {
        KSmartPtr<KMutableData> data = KMutableData::mutableData();
        if (m_length == 0)
            return data;
        data->setLength(m_length * 2);
        uint8_t* out = static_cast<uint8_t*>(data->mutableBytes());
        for (uint64_t i = 0; i < m_length; i++) {
            // High byte first, by shifting, so the result does not depend on the byte order of the
            // machine.
            out[2 * i] = static_cast<uint8_t>(m_units[i] >> 8);
            out[2 * i + 1] = static_cast<uint8_t>(m_units[i]);
        }
        return data;
    }
    case KStringEncodingUTF16LE:
        return KData::dataWithBytes(m_units, m_length * 2);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Substrings, search and comparison

KSmartPtr<KString> KMutableStringPosix::stringByAppendingString(KString* other) {
    // The result is a growable copy, and a null argument leaves it equal to this string.
    KSmartPtr<KMutableStringPosix> result = mutableCopyOfSelf();
    result->appendString(other);
    return result;
}

// The range is not clipped and must lie inside the string. The result is a fixed string with its
// own units.
KSmartPtr<KString> KMutableStringPosix::substringWithRange(uint64_t location, uint64_t length) {
    return kNew<KMutableStringPosix>(m_units + location, length, false);
}

KRange KMutableStringPosix::rangeOfStringInRange(KString* target, uint64_t options, uint64_t location,
                                                 uint64_t length) {
    uint64_t targetLength = target->length();
    // Tested first because the subtraction for the last start position would wrap if the target
    // were longer than the range.
    if (targetLength > length)
        return KRange::notFound();
    // An empty target counts as found, with length 0, at the end from which the search starts.
    if (targetLength == 0)
        return KMakeRange((options & KStringBackwardsSearch) ? location + length : location, 0);
    const uint16_t* needle = target->characters();
    uint64_t last = location + length - targetLength;
    if (options & KStringBackwardsSearch) {
        // The comparison happens before the decrement, so the loop visits last down to location
        // and stops correctly at 0, where an unsigned index could not go below. With location 0
        // and last 2 it tries 2, 1, 0.
        for (uint64_t i = last + 1; i-- > location;)
            if (unitsEqual(m_units + i, needle, targetLength, options))
                return KMakeRange(i, targetLength);
    } else {
        for (uint64_t i = location; i <= last; i++)
            if (unitsEqual(m_units + i, needle, targetLength, options))
                return KMakeRange(i, targetLength);
    }
    return KRange::notFound();
}

bool KMutableStringPosix::hasPrefix(KString* other) {
    if (!other)
        return false;
    uint64_t n = other->length();
    // An empty prefix is refused, unlike the empty target in rangeOfStringInRange. The length test
    // also keeps the comparison inside both strings.
    if (n == 0 || n > m_length)
        return false;
    return unitsEqual(m_units, other->characters(), n, 0);
}

bool KMutableStringPosix::hasSuffix(KString* other) {
    if (!other)
        return false;
    uint64_t n = other->length();
    if (n == 0 || n > m_length)
        return false;
    // The comparison starts n units before the end: for "file.txt" and ".txt" that is 8 - 4 = 4.
    return unitsEqual(m_units + m_length - n, other->characters(), n, 0);
}

int64_t KMutableStringPosix::compareInRange(KString* other, uint64_t options, uint64_t location, uint64_t length) {
    // The range is clipped to the text, and a location past the end leaves nothing to compare. For
    // 5 units, location 3 and length 10 give end 5 and n = 2. The other string must not be null.
    uint64_t end = location + length < m_length ? location + length : m_length;
    uint64_t n = end > location ? end - location : 0;
    return compareUnits(m_units + location, n, other->characters(), other->length(), options);
}

KSmartPtr<KString> KMutableStringPosix::stringByReplacingOccurrencesOfStringInRange(KString* target,
                                                                                    KString* replacement,
                                                                                    uint64_t options, uint64_t location,
                                                                                    uint64_t length) {
    // Both replacing methods edit a private copy, so this string and its caches stay untouched.
    KSmartPtr<KMutableStringPosix> result = mutableCopyOfSelf();
    result->replaceOccurrencesOfStringInRange(target, replacement, options, location, length);
    return result;
}

KSmartPtr<KString> KMutableStringPosix::stringByReplacingCharactersInRange(uint64_t location, uint64_t length,
                                                                           KString* other) {
    KSmartPtr<KMutableStringPosix> result = mutableCopyOfSelf();
    result->replaceCharactersInRange(location, length, other);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Numbers

template <class T, bool Signed>
KResult KMutableStringPosix::parseInteger(T* value, int radix) {
    // No text is a number in a radix below 2 or above 36; a failure like any other text that
    // does not parse, and nothing stored.
    if (radix < 2 || radix > 36)
        return KResultFail;
    // Read from the end: the digits' places are known without a first pass.
    uint64_t i = m_length;
    while (i > 0 && isWhitespaceCharacter(m_units[i - 1]))
        i--;
    if (i == 0)
        return KResultFail;
    uint64_t result = 0;
    uint64_t place = 1;
    uint64_t digits = 0;
    while (i > 0 && isDigitInRadix(m_units[i - 1], radix)) {
        // The last digit has place 1 and each step left multiplies the place by the radix: "42" in
        // radix 10 adds 2 * 1, then 4 * 10.
        result += static_cast<uint64_t>(digitValueOfCharacter(m_units[i - 1])) * place;
        place *= static_cast<uint64_t>(radix);
        digits++;
        i--;
    }
    // A sign or other text without a digit before the trailing whitespace is no number.
    if (digits == 0)
        return KResultFail;
    if (i > 0) {
        uint16_t u = m_units[i - 1];
        // One sign is taken, directly before the digits. The unsigned form does not take '-',
        // which then fails the whitespace test below. Negation in unsigned arithmetic is well
        // defined, and the cast turns the result for "-5" into -5.
        if (u == '+' || (Signed && u == '-')) {
            if (u == '-')
                result = 0 - result;
            i--;
        }
        // Only whitespace may come before the number, so "12 34" fails: 34 is read, the space is
        // skipped and the 2 stops it.
        while (i > 0) {
            if (!isWhitespaceCharacter(m_units[i - 1]))
                return KResultFail;
            i--;
        }
    }
    *value = static_cast<T>(result);
    return KResultOK;
}

KResult KMutableStringPosix::getLongLongValue(int64_t* value, int radix) {
    return parseInteger<int64_t, true>(value, radix);
}

KResult KMutableStringPosix::getUnsignedLongLongValue(uint64_t* value, int radix) {
    return parseInteger<uint64_t, false>(value, radix);
}

KResult KMutableStringPosix::getLongValue(int64_t* value, int radix) { return getLongLongValue(value, radix); }

KResult KMutableStringPosix::getIntValue(int32_t* value, int radix) {
    int64_t wide = 0;
    KResult r = getLongLongValue(&wide, radix);
    // Negative results are failures and are passed on as they are. The value is stored only after
    // the range check, so "3000000000" gives KResultOverflow and leaves the caller's variable
    // alone.
    if (r < 0)
        return r;
    if (wide < INT32_MIN || wide > INT32_MAX)
        return KResultOverflow;
    *value = static_cast<int32_t>(wide);
    return KResultOK;
}

KResult KMutableStringPosix::getDoubleValue(double* value) {
    // The number is read straight from the units: they are what the UTF-8 text would hold
    // for every character a number can contain, and no buffer sized by the input is needed.
    // Text that could not be encoded (a lone surrogate) still fails as it always has.
    for (uint64_t i = 0; i < m_length; i++) {
        uint16_t u = m_units[i];
        // A high surrogate followed by a low one is a proper pair, and both are stepped over; any
        // other surrogate makes the whole text fail, even one behind the number.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < m_length && m_units[i + 1] >= 0xDC00 && m_units[i + 1] <= 0xDFFF)
            i++;
        else if (u >= 0xD800 && u <= 0xDFFF)
            return KResultFail;
    }
    // Entry k holds 10 to the power 2^k, so the nine entries can build every exponent up to 511
    // from its bits.
    static const double kPowersOf10[] = {10., 100., 1.0e4, 1.0e8, 1.0e16, 1.0e32, 1.0e64, 1.0e128, 1.0e256};
    const uint16_t* p = m_units;
    const uint16_t* end = m_units + m_length;
    while (p < end && isCSpace(*p))
        p++;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        p++;
    }
    // The first pass only measures: it finds where the digits end and where the point is, so the
    // second can read them knowing their scale. For "-12.5e3" it counts 4 units with the point at
    // 2, which leaves 3 digits and a fraction exponent of 2 - 3 = -1.
    const uint16_t* mantissaStart = p;
    int64_t decimalPoint = -1;
    int64_t mantissaSize = 0;
    for (; p < end; p++, mantissaSize++) {
        if (!isDigitCharacter(*p)) {
            if (*p != '.' || decimalPoint >= 0)
                break;
            decimalPoint = mantissaSize;
        }
    }
    const uint16_t* exponentStart = p;
    p = mantissaStart;
    if (decimalPoint < 0)
        decimalPoint = mantissaSize;
    else
        mantissaSize -= 1;  // the point is not a digit
    if (mantissaSize == 0)
        return KResultFail;
    int64_t fractionExponent;
    // Only the first 18 digits, leading zeros included, enter the value; the rest count through
    // the exponent. An integer of 20 digits keeps 18 and gets a fraction exponent of 20 - 18 = 2.
    if (mantissaSize > 18) {
        fractionExponent = decimalPoint - 18;
        mantissaSize = 18;
    } else {
        fractionExponent = decimalPoint - mantissaSize;
    }
    // The digits are gathered in two integers of at most nine digits each, which hold them exactly
    // before they are joined as a double. Any digits beyond the last nine go into high.
    int64_t high = 0;
    for (; mantissaSize > 9; mantissaSize--) {
        // The point was taken out of mantissaSize but still stands among the units, so it has to
        // be stepped over here and in the loop below.
        if (*p == '.')
            p++;
        high = 10 * high + (*p++ - '0');
    }
    int64_t low = 0;
    for (; mantissaSize > 0; mantissaSize--) {
        if (*p == '.')
            p++;
        low = 10 * low + (*p++ - '0');
    }
    double fraction = 1.0e9 * static_cast<double>(high) + static_cast<double>(low);

    p = exponentStart;
    int64_t exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const uint16_t* q = p + 1;
        bool exponentNegative = false;
        if (q < end && (*q == '+' || *q == '-')) {
            exponentNegative = *q == '-';
            q++;
        }
        // Without a digit after it the 'e' is no exponent, so "5e+" reads as 5. Text behind the
        // number is ignored too: "3.5abc" gives 3.5.
        if (q < end && isDigitCharacter(*q)) {
            // Digits beyond what the bound can accept only need to stay beyond it.
            while (q < end && isDigitCharacter(*q)) {
                if (exponent < 100000)
                    exponent = exponent * 10 + (*q - '0');
                q++;
            }
            if (exponentNegative)
                exponent = -exponent;
        }
    }
    // The written exponent and the shift of the point are added. For "-12.5e3" that is 3 - 1 = 2,
    // and 125 * 100 with the sign gives -12500.
    exponent += fractionExponent;
    bool exponentNegative = exponent < 0;
    uint64_t magnitude = static_cast<uint64_t>(exponentNegative ? -exponent : exponent);
    // 511 needs nine bits, one for each table entry, so this bound also keeps the index below
    // inside the table.
    if (magnitude > 511)
        return KResultFail;
    double scale = 1.0;
    // Each set bit picks one power: an exponent of 5 is binary 101, so the scale is 10 * 1.0e4.
    for (int bit = 0; magnitude != 0; magnitude >>= 1, bit++)
        if (magnitude & 1)
            scale *= kPowersOf10[bit];
    // Negative exponents divide by a positive power, because 10 or 100 is exact as a double while
    // 0.1 or 0.01 is not.
    fraction = exponentNegative ? fraction / scale : fraction * scale;
    *value = negative ? -fraction : fraction;
    return KResultOK;
}

// ---------------------------------------------------------------------------------------------
// Percent-coding

KSmartPtr<KString> KMutableStringPosix::stringByAddingPercentEscapes(KStringEncoding encoding) {
    // For an encoding that is not handled, the caller gets an unescaped copy and not null.
    if (encoding != KStringEncodingUTF8 && encoding != KStringEncodingASCII) {
        if (debugVerbose())
            debugPrint("unsupported encoding %d", static_cast<int>(encoding));
        return mutableCopyOfSelf();
    }
    KSmartPtr<KMutableStringPosix> out = kNew<KMutableStringPosix>(true);
    for (uint64_t i = 0; i < m_length; i++) {
        uint16_t u = m_units[i];
        if (isUnreserved(u)) {
            out->appendCharacter(u);
        } else if (u == ' ') {
            // A space becomes '+', which stringByRemovingPercentEscapes turns back into a space.
            out->appendCharacter('+');
        } else if (u < 0x80 || (encoding == KStringEncodingASCII && u <= 0xFF)) {
            // Under the ASCII encoding, units from 0x80 to 0xFF become one escape holding the
            // unit's value. The unit 0xE9 gives "%E9" here, but "%C3%A9" through UTF-8 below.
            appendEscape(out, static_cast<uint8_t>(u));
        } else if (encoding == KStringEncodingUTF8) {
            // A high surrogate is passed together with the unit after it, so that the converter
            // sees the pair as one character. Two units at six bytes each fit the 12-byte buffer.
            uint64_t count = (u >= 0xD800 && u <= 0xDBFF && i + 1 < m_length) ? 2 : 1;
            uint8_t bytes[12];
            uint64_t consumed = 0;
            uint64_t written = 0;
            if (!convertUTF16ToUTF8(m_units + i, count, true, bytes, &consumed, &written)) {
                if (debugVerbose())
                    debugPrint("invalid UTF16 sequence");
                // From a sequence that does not convert onwards, the remaining units are copied
                // without escaping and the loop ends.
                out->appendCharacters(m_units + i, m_length - i);
                break;
            }
            for (uint64_t k = 0; k < written; k++)
                appendEscape(out, bytes[k]);
            // The loop adds one itself, so a pair with two units consumed advances by one more
            // here.
            i += consumed - 1;
        } else {
            // Two digits cannot hold a unit above 0xFF; it stays as it is.
            out->appendCharacter(u);
        }
    }
    return out;
}

KSmartPtr<KString> KMutableStringPosix::stringByRemovingPercentEscapes(KStringEncoding encoding) {
    KSmartPtr<KMutableStringPosix> out = kNew<KMutableStringPosix>(true);
    for (uint64_t i = 0; i < m_length; i++) {
        uint16_t u = m_units[i];
        if (u == '+') {
            out->appendCharacter(' ');
            continue;
        }
        if (u != '%') {
            out->appendCharacter(u);
            continue;
        }
        // The encoding matters only once a '%' turns up; text without escapes is decoded whatever
        // the encoding.
        if (encoding != KStringEncodingUTF8 && encoding != KStringEncodingASCII) {
            if (debugVerbose())
                debugPrint("Unsupported string encoding %d", static_cast<int>(encoding));
            return nullptr;
        }
        // Two hex digits must follow. With "%41" the last index is 2 and passes, while "%4" at the
        // end returns null.
        if (i + 2 >= m_length || !isHexDigitCharacter(m_units[i + 1]) || !isHexDigitCharacter(m_units[i + 2]))
            return nullptr;
        uint8_t lead = static_cast<uint8_t>(hexByteFromCharacters(m_units[i + 1], m_units[i + 2]));
        if (encoding == KStringEncodingASCII) {
            // Bytes above 0x7F come back as the Latin-1 units that the encoding side escaped.
            out->appendCharacter(lead);
            i += 2;
            continue;
        }
        // The first byte tells how many bytes the character has, and each takes three units of
        // text. The negative case is tested first, so it does not reach the unsigned cast.
        int n = utf8SequenceLength(lead);
        if (n < 0 || static_cast<uint64_t>(3 * n) > m_length - i)
            return nullptr;
        uint8_t bytes[6];
        bytes[0] = lead;
        for (int k = 1; k < n; k++) {
            // Escape k begins 3 * k units after the first one; for "%C3%A9" the second starts at
            // offset 3. Every byte of a character has to be escaped, or the whole call returns
            // null.
            const uint16_t* escape = m_units + i + 3 * k;
            if (escape[0] != '%' || !isHexDigitCharacter(escape[1]) || !isHexDigitCharacter(escape[2]))
                return nullptr;
            bytes[k] = static_cast<uint8_t>(hexByteFromCharacters(escape[1], escape[2]));
        }
        uint16_t units[6];
        uint64_t written = 0;
        if (!convertUTF8ToUTF16(bytes, static_cast<uint64_t>(n), units, &written))
            return nullptr;
        out->appendCharacters(units, written);
        // The loop adds the last step: a two-byte character moves i by 5 here and 6 in all.
        i += static_cast<uint64_t>(3 * n) - 1;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Mutation

void KMutableStringPosix::appendCString(const char* bytes, KStringEncoding encoding) {
    if (!bytes)
        return;
    // UTF-16 text must end with a zero unit and be aligned for uint16_t, since it is read in
    // place. Every other encoding is taken as UTF-8.
    if (encoding == KStringEncodingUTF16) {
        const uint16_t* units = reinterpret_cast<const uint16_t*>(bytes);
        uint64_t count = 0;
        while (units[count])
            count++;
        appendCharacters(units, count);
        return;
    }
    appendUTF8Bytes(bytes, std::strlen(bytes));
}

void KMutableStringPosix::appendString(KString* string) {
    if (!string)
        return;
    // Appending a string to itself works, because replaceCore copies a source that lies in its own
    // buffer.
    appendCharacters(string->characters(), string->length());
}

void KMutableStringPosix::appendCharacters(const uint16_t* units, uint64_t count) {
    if (count == 0)
        return;
    replaceCore(m_length, 0, units, count);
}

void KMutableStringPosix::appendCharacter(uint16_t unit) {
    invalidateCaches();
    uint64_t oldLength = m_length;
    // Grows by one unit without the general path of replaceCore. A growable string doubles its
    // capacity, so repeated appends seldom reallocate; a fixed one gets just the size it needs.
    setLengthByCapacityRule(oldLength + 1);
    m_units[oldLength] = unit;
    m_units[oldLength + 1] = 0;
}

void KMutableStringPosix::appendUTF8Bytes(const char* bytes, uint64_t count) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes);
    // Plain ASCII, the bulk of log lines and formats, is widened in the same pass that finds
    // it is ASCII; anything else is counted and converted.
    if (count == 0)
        return;
    invalidateCaches();
    const uint64_t oldLength = m_length;
    // Remembered because the first growth below may be larger than the text needs, and the final
    // size is worked out from this one.
    const uint64_t oldCapacity = m_capacity;
    setLengthByCapacityRule(oldLength + count);
    if (widenASCII(p, count, m_units + oldLength) == count) {
        m_units[m_length] = 0;
        return;
    }
    // The widening may have overwritten the old terminator and some units behind it, so the old
    // length and its zero are put back before anything else can fail.
    m_length = oldLength;
    m_units[m_length] = 0;
    // Room was made for one unit per byte; text that is not ASCII needs fewer units, and the
    // string must end up sized as if it had grown for those alone (or not at all, on failure).
    uint64_t units = 0;
    bool counted = countUTF16UnitsOfUTF8(p, count, &units);
    uint64_t needed = counted ? oldLength + units : oldLength;
    // With capacity 16 and 9 units, appending 12 bytes that make 6 units first grows to 32. Only
    // 15 units are needed and 16 holds them with the terminator, so the block goes back to 16.
    uint64_t capacity =
        oldCapacity - 1 >= needed ? oldCapacity : (m_growable ? growthCapacity(needed + 1) : needed + 1);
    if (capacity != m_capacity) {
        m_units = static_cast<uint16_t*>(memoryReallocate(m_units, capacity * sizeof(uint16_t)));
        m_capacity = capacity;
    }
    // Text that cannot be counted adds nothing, and the string is as it was before the call.
    if (!counted)
        return;
    // The capacity already covers this length, so the call only sets it.
    setLengthByCapacityRule(oldLength + units);
    uint64_t written = 0;
    if (convertUTF8ToUTF16(p, count, m_units + oldLength, &written))
        m_length = oldLength + written;
    else
        m_length = oldLength;
    m_units[m_length] = 0;
}

void KMutableStringPosix::appendSubstring(KString* string, uint64_t location, uint64_t length) {
    if (!string)
        return;
    // The range refers to the other string and is not checked against its length, so the caller
    // must keep it inside.
    appendCharacters(string->characters() + location, length);
}

void KMutableStringPosix::makeUppercase() {
    invalidateCaches();
    // One unit replaces one unit, so the length and terminator stay valid, and a letter whose
    // uppercase form takes two letters is not expanded.
    for (uint64_t i = 0; i < m_length; i++)
        m_units[i] = raised(m_units[i]);
}

void KMutableStringPosix::makeLowercase() {
    invalidateCaches();
    for (uint64_t i = 0; i < m_length; i++)
        m_units[i] = lowered(m_units[i]);
}

void KMutableStringPosix::trimWhitespace() {
    uint64_t leading = 0;
    while (leading < m_length && isWhitespaceCharacter(m_units[leading]))
        leading++;
    if (leading)
        replaceCore(0, leading, nullptr, 0);
    // Read after the front has been cut, because that edit changed m_length and moved the units.
    // If nothing is trimmed, replaceCore is not called and the caches stay valid.
    uint64_t end = m_length;
    while (end > 0 && isWhitespaceCharacter(m_units[end - 1]))
        end--;
    if (end < m_length)
        replaceCore(end, m_length - end, nullptr, 0);
}

// A null string deletes the range. The range itself must lie inside the text, as replaceCore
// requires.
void KMutableStringPosix::replaceCharactersInRange(uint64_t location, uint64_t length, KString* string) {
    if (string)
        replaceCore(location, length, string->characters(), string->length());
    else
        replaceCore(location, length, nullptr, 0);
}

uint64_t KMutableStringPosix::replaceOccurrencesOfStringInRange(KString* target, KString* replacement, uint64_t options,
                                                                uint64_t location, uint64_t length) {
    uint64_t count = 0;
    uint64_t targetLength = target->length();
    uint64_t replacementLength = replacement ? replacement->length() : 0;
    // An empty target matches everywhere without consuming anything: nothing to replace.
    if (targetLength == 0)
        return 0;
    while (length > 0) {
        KRange found = rangeOfStringInRange(target, options, location, length);
        if (found.isNotFound())
            break;
        replaceCharactersInRange(found.location, targetLength, replacement);
        count++;
        // A backwards search replaces just the last match, so the count is then 1.
        if (options & KStringBackwardsSearch)
            break;
        uint64_t end = location + length;
        // The search goes on behind the replacement, so replacing "a" by "aa" comes to an end.
        // With "ab" to "x" in "abab", the first match at 0 leaves "xab", length 4 - 2 - 0 = 2 and
        // location 1; the second leaves length 0, and the count is 2.
        length = end - targetLength - found.location;
        location = found.location + replacementLength;
    }
    return count;
}

void KMutableStringPosix::deleteCharactersInRange(uint64_t location, uint64_t length) {
    replaceCore(location, length, nullptr, 0);
}

void KMutableStringPosix::insertString(KString* string, uint64_t index) {
    if (!string)
        return;
    // An index equal to the length appends, and a greater one is outside what replaceCore accepts.
    replaceCore(index, 0, string->characters(), string->length());
}
