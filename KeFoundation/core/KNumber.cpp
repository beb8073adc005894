/*
 * Stores one scalar in a union beside a type tag and reads it back in another kind by switching on
 * that tag. The integer factories pick a storage kind by value and pass small results to a
 * process-wide cache of shared objects, while the floating factories allocate on each call.
 * Numbers are written only while being built, so readers take no lock; only filling and emptying
 * the cache do. Conversion, comparison and hashing share the same readings, and equality and hash
 * must stay in step.
 */
#include "core/KNumber.h"

#include "core/KRecursiveMutex.h"
#include "core/KString.h"

#include <atomic>
#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// The number cache: slot 0 the false number, 1 the true number, 2 to 11 the int32 numbers 0 to 9.
// Each slot holds one reference.

struct KNumberCache {
    static constexpr int kSlotCount = 12;
    static constexpr int kFalseSlot = 0;
    static constexpr int kTrueSlot = 1;
    static constexpr int kFirstDigitSlot = 2;

    KRecursiveMutex mutex;
    // Set after all slots are written, so a reader that sees it sees every number.
    std::atomic<bool> filled{false};
    // Null until filled and again after emptying; the filled flag tells readers whether the
    // pointers may be used.
    KNumber* slots[kSlotCount] = {};

    ~KNumberCache() { empty(); }

    void fill() {
        KLocker<KRecursiveMutex> lock(mutex);
        // Checked again under the lock, because two threads may both have seen the flag unset
        // before either got here. The second one must not overwrite the slots and lose their
        // references. Relaxed order is enough, since the mutex already orders the two.
        if (filled.load(std::memory_order_relaxed))
            return;
        for (int i = 0; i < kSlotCount; i++) {
            KNumber* number;
            if (i < kFirstDigitSlot) {
                number = new KNumber(KNumberTypeBool);
                number->m_value.boolValue = i == kTrueSlot ? 1 : 0;
            } else {
                number = new KNumber(KNumberTypeInt32);
                // Slot 2 holds 0 and slot 11 holds 9; slot 5, for example, holds 5 - 2 = 3.
                number->m_value.int32Value = i - kFirstDigitSlot;
            }
            number->retain();
            slots[i] = number;
        }
        filled.store(true, std::memory_order_release);
    }

    void empty() {
        KLocker<KRecursiveMutex> lock(mutex);
        filled.store(false, std::memory_order_release);
        // Iterates by reference so that the slot itself is cleared. The destructor runs this again
        // after an explicit emptying, and the nulls keep it from releasing a reference twice.
        for (KNumber*& slot : slots) {
            if (slot)
                slot->release();
            slot = nullptr;
        }
    }
};

namespace {

// A function-local static, so that static initialisers of other units may use numbers.
KNumberCache& numberCache() {
    static KNumberCache cache;
    return cache;
}

constexpr double kTwo63 = 9223372036854775808.0;
constexpr double kTwo64 = 18446744073709551616.0;

// Casting a double that is out of the target's range is undefined in C++, so NaN and both ends are
// handled before the cast. The lower test is against -2147483649.0 because -2147483648.5 still
// truncates to a valid INT32_MIN.
int32_t truncateToInt32(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0)
        return INT32_MAX;
    if (value <= -2147483649.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

uint64_t truncateToUInt64(double value) {
    // UINT64_MAX has no exact double, so the upper test uses 2^64, the first value that no longer
    // fits. NaN fails both comparisons and becomes 0 in the signed reading.
    if (value >= kTwo63)
        return value >= kTwo64 ? UINT64_MAX : static_cast<uint64_t>(value);
    // Below 2^63 the value goes through the signed reading, so -1.0 becomes all ones as the
    // integer kinds do.
    return static_cast<uint64_t>(kTruncateToInt64(value));
}

uint64_t doubleBits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

int64_t kTruncateToInt64(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= kTwo63)
        return INT64_MAX;
    // The two tests differ on purpose: 2^63 is one past INT64_MAX and must saturate, while -2^63
    // is exactly INT64_MIN and can be cast.
    if (value < -kTwo63)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

// ---------------------------------------------------------------------------------------------
// Creation

KSmartPtr<KNumber> KNumber::sharedNumber(int index) {
    KNumberCache& cache = numberCache();
    if (!cache.filled.load(std::memory_order_acquire))
        cache.fill();
    // The index is not checked; callers pass 0 to 11. The acquire load above pairs with the
    // release store in fill, which makes the slot contents visible here.
    return KSmartPtr<KNumber>(cache.slots[index]);
}

KSmartPtr<KNumber> KNumber::newInt32(int32_t value) {
    // For example, 7 gives slot 2 + 7 = 9. Every integer factory ends here for values that fit
    // int32, so equal small integers are the same object while the cache stays filled.
    if (value >= 0 && value <= 9)
        return sharedNumber(KNumberCache::kFirstDigitSlot + value);
    KSmartPtr<KNumber> number(new KNumber(KNumberTypeInt32));
    number->m_value.int32Value = value;
    return number;
}

// Drops only the cache's own references; a number still held elsewhere lives on.
void KNumber::emptySharedNumbers() { numberCache().empty(); }

KSmartPtr<KNumber> KNumber::numberWithBool(bool value) {
    return sharedNumber(value ? KNumberCache::kTrueSlot : KNumberCache::kFalseSlot);
}

KSmartPtr<KNumber> KNumber::trueNumber() { return sharedNumber(KNumberCache::kTrueSlot); }

KSmartPtr<KNumber> KNumber::falseNumber() { return sharedNumber(KNumberCache::kFalseSlot); }

KSmartPtr<KNumber> KNumber::numberWithInt(int32_t value) { return newInt32(value); }

KSmartPtr<KNumber> KNumber::numberWithUnsignedChar(uint8_t value) { return newInt32(value); }

KSmartPtr<KNumber> KNumber::numberWithUnsignedInt(uint32_t value) {
    if (value < 2147483648u)
        return newInt32(static_cast<int32_t>(value));
    // Keeps uint32 for everything from 2147483648 up, including 4294967295, which the 64-bit
    // factory stores as uint64. The two still compare equal and hash alike.
    KSmartPtr<KNumber> number(new KNumber(KNumberTypeUInt32));
    number->m_value.uint32Value = value;
    return number;
}

KSmartPtr<KNumber> KNumber::numberWithLongLong(int64_t value) {
    if (value >= INT32_MIN && value <= INT32_MAX)
        return newInt32(static_cast<int32_t>(value));
    KSmartPtr<KNumber> number(new KNumber(KNumberTypeInt64));
    number->m_value.int64Value = value;
    return number;
}

// A long is 32 or 64 bits wide depending on the platform; widening it covers both.
KSmartPtr<KNumber> KNumber::numberWithLong(long value) { return numberWithLongLong(value); }

KSmartPtr<KNumber> KNumber::numberWithUnsignedLongLong(uint64_t value) {
    if (value < 2147483648u)
        return newInt32(static_cast<int32_t>(value));
    // 4294967295 itself is stored as uint64: readers of stored numbers rely on that boundary.
    if (value < 4294967295u) {
        KSmartPtr<KNumber> number(new KNumber(KNumberTypeUInt32));
        number->m_value.uint32Value = static_cast<uint32_t>(value);
        return number;
    }
    KSmartPtr<KNumber> number(new KNumber(KNumberTypeUInt64));
    number->m_value.uint64Value = value;
    return number;
}

KSmartPtr<KNumber> KNumber::numberWithFloat(float value) {
    KSmartPtr<KNumber> number(new KNumber(KNumberTypeFloat));
    number->m_value.floatValue = value;
    return number;
}

KSmartPtr<KNumber> KNumber::numberWithDouble(double value) {
    KSmartPtr<KNumber> number(new KNumber(KNumberTypeDouble));
    number->m_value.doubleValue = value;
    return number;
}

// ---------------------------------------------------------------------------------------------
// Reading

bool KNumber::boolValue() const {
    switch (m_type) {
    case KNumberTypeBool:
        return m_value.boolValue != 0;
    case KNumberTypeInt32:
        return m_value.int32Value != 0;
    case KNumberTypeInt64:
        return m_value.int64Value != 0;
    case KNumberTypeFloat:
        // NaN differs from zero and so reads as true; -0.0 reads as false.
        return m_value.floatValue != 0.0f;
    case KNumberTypeDouble:
        return m_value.doubleValue != 0.0;
    case KNumberTypeUInt32:
        return m_value.uint32Value != 0;
    case KNumberTypeUInt64:
        return m_value.uint64Value != 0;
    }
    return false;
}

// Every integer kind converts by static_cast (modulo the target's width); the floating kinds go
// through fromReal, which saturates or casts as the target wants.
template <typename T, typename FromReal>
T KNumber::convertedValue(FromReal fromReal) const {
    // Integer and floating sources differ when the target is too narrow: read as int32, an int64
    // of 5000000000 wraps to 705032704, while a double of 5000000000.0 saturates to 2147483647.
    switch (m_type) {
    case KNumberTypeBool:
        return m_value.boolValue ? T(1) : T(0);
    case KNumberTypeInt32:
        return static_cast<T>(m_value.int32Value);
    case KNumberTypeInt64:
        return static_cast<T>(m_value.int64Value);
    case KNumberTypeFloat:
        return fromReal(static_cast<double>(m_value.floatValue));
    case KNumberTypeDouble:
        return fromReal(m_value.doubleValue);
    case KNumberTypeUInt32:
        return static_cast<T>(m_value.uint32Value);
    case KNumberTypeUInt64:
        return static_cast<T>(m_value.uint64Value);
    }
    return T(0);
}

int32_t KNumber::intValue() const { return convertedValue<int32_t>(truncateToInt32); }

uint32_t KNumber::unsignedIntValue() const {
    return convertedValue<uint32_t>([](double value) { return static_cast<uint32_t>(kTruncateToInt64(value)); });
}

int64_t KNumber::longLongValue() const { return convertedValue<int64_t>(kTruncateToInt64); }

uint64_t KNumber::unsignedLongLongValue() const { return convertedValue<uint64_t>(truncateToUInt64); }

float KNumber::floatValue() const {
    return convertedValue<float>([](double value) { return static_cast<float>(value); });
}

double KNumber::doubleValue() const {
    return convertedValue<double>([](double value) { return value; });
}

KSmartPtr<KString> KNumber::stringValue() {
    switch (m_type) {
    case KNumberTypeBool:
        return m_value.boolValue ? KSTR("true") : KSTR("false");
    case KNumberTypeInt32:
        return KString::stringWithUTF8Format("%d", m_value.int32Value);
    case KNumberTypeInt64:
        // The casts match the argument types the format expects, since int64_t is plain long on
        // some platforms.
        return KString::stringWithUTF8Format("%lld", static_cast<long long>(m_value.int64Value));
    case KNumberTypeFloat:
        return KString::stringWithUTF8Format("%f", static_cast<double>(m_value.floatValue));
    case KNumberTypeDouble:
        return KString::stringWithUTF8Format("%f", m_value.doubleValue);
    case KNumberTypeUInt32:
        return KString::stringWithUTF8Format("%u", m_value.uint32Value);
    case KNumberTypeUInt64:
        return KString::stringWithUTF8Format("%llu", static_cast<unsigned long long>(m_value.uint64Value));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Comparison

bool KNumber::isIntegerType() const {
    // Bool is left out, which is what keeps true from equalling the integer 1.
    return m_type == KNumberTypeInt32 || m_type == KNumberTypeInt64 || m_type == KNumberTypeUInt32 ||
           m_type == KNumberTypeUInt64;
}

bool KNumber::fitsUnsignedInt() const {
    // Decided by the stored kind first: an int64 or uint64 number answers false whatever its
    // value.
    return (m_type == KNumberTypeInt32 && m_value.int32Value >= 0) || m_type == KNumberTypeUInt32;
}

int32_t KNumber::compare(KNumber* other) const {
    // One floating operand is enough to compare both as doubles, so integers beyond 2^53 may be
    // rounded: 9007199254740993 against 9007199254740992.0 gives 0. A bool takes part as 0 or 1,
    // so true compares as 0 with the integer 1 although isEqual tells them apart. The argument
    // must not be null.
    if (isFloatType() || other->isFloatType()) {
        double a = doubleValue();
        double b = other->doubleValue();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    int64_t a = longLongValue();
    int64_t b = other->longLongValue();
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool KNumber::isEqual(KObject* other) {
    if (!other)
        return false;
    // Also makes a NaN number equal to itself, which the comparison by value below would deny.
    if (other == this)
        return true;
    KNumber* number = kQueryClass<KNumber>(other);
    if (!number)
        return false;
    if (m_type == KNumberTypeBool && number->m_type == KNumberTypeBool)
        return m_value.boolValue == number->m_value.boolValue;
    if (isIntegerType() && number->isIntegerType())
        return longLongValue() == number->longLongValue();
    // A float is widened, not rounded to match: 0.5f equals 0.5, but 0.1f does not equal 0.1.
    if (isFloatType() && number->isFloatType())
        return doubleValue() == number->doubleValue();
    return false;
}

uint64_t KNumber::hash() {
    // Hashed by what isEqual compares, so that numbers that are equal across kinds land in the
    // same dictionary bucket: integers by their 64-bit reading, reals by their double value.
    if (m_type == KNumberTypeBool)
        return m_value.boolValue;
    if (isIntegerType())
        return static_cast<uint64_t>(longLongValue());
    double value = doubleValue();
    if (value == 0.0)
        value = 0.0;  // -0.0 equals 0.0
    // Whole-number reals have all-zero low bits; collections pick buckets by the low bits, so the
    // bits are mixed first or 1.0, 2.0, 3.0 ... would all share one chain.
    uint64_t bits = doubleBits(value);
    // Multiplication carries bits only upwards, so the shifts are needed to bring the high bits
    // down. Any change here must remain a function of the double value alone, or a float and a
    // double that are equal would hash apart.
    bits ^= bits >> 33;
    bits *= 0xff51afd7ed558ccdULL;
    bits ^= bits >> 33;
    bits *= 0xc4ceb9fe1a85ec53ULL;
    bits ^= bits >> 33;
    return bits;
}

KSmartPtr<KString> KNumber::description() { return stringValue(); }

KSmartPtr<KObject> KNumber::copy() {
    KSmartPtr<KNumber> number(new KNumber(m_type));
    // Copies the whole union, so the kind need not be examined.
    number->m_value = m_value;
    return number;
}

KSmartPtr<KObject> KNumber::mutableCopy() { return copy(); }
