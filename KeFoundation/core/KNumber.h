// A boxed scalar: a truth value, a signed or unsigned 32- or 64-bit integer, a float or a double.
// Immutable; converts on demand to every other kind. The truth values and the int32 numbers 0 to
// 9 are shared objects that are never allocated again once the cache exists.
#pragma once

#include "core/KObject.h"

#include <cstdint>

K_CLASS_STATICS(KNumber);

// The type tags; their values are stored in property lists and keyed archives.
enum KNumberType : int32_t {
    KNumberTypeBool = 0,
    KNumberTypeInt32 = 1,
    KNumberTypeInt64 = 2,
    KNumberTypeFloat = 3,
    KNumberTypeDouble = 4,
    KNumberTypeUInt32 = 5,
    KNumberTypeUInt64 = 6,
};

class KNumber : public KInherits<KObject, KNumber_statics::typeNameVal> {
public:
    static KSmartPtr<KNumber> numberWithBool(bool value);
    static KSmartPtr<KNumber> trueNumber();
    static KSmartPtr<KNumber> falseNumber();
    static KSmartPtr<KNumber> numberWithInt(int32_t value);
    static KSmartPtr<KNumber> numberWithUnsignedChar(uint8_t value);
    static KSmartPtr<KNumber> numberWithUnsignedInt(uint32_t value);
    // The narrowest signed kind that holds the value: int32 when it fits, else int64.
    static KSmartPtr<KNumber> numberWithLongLong(int64_t value);
    static KSmartPtr<KNumber> numberWithLong(long value);
    static KSmartPtr<KNumber> numberWithUnsignedLongLong(uint64_t value);
    static KSmartPtr<KNumber> numberWithFloat(float value);
    static KSmartPtr<KNumber> numberWithDouble(double value);

    // Releases the shared numbers; the class factory calls it when it is released for the last
    // time. A later use fills the cache again.
    static void emptySharedNumbers();

    KNumberType type() const { return m_type; }
    // Floating-point values outside an integer kind's range give its nearest end; a value that
    // is not a number gives 0.
    bool boolValue() const;
    int32_t intValue() const;
    uint32_t unsignedIntValue() const;
    int64_t longLongValue() const;
    long longValue() const { return static_cast<long>(longLongValue()); }
    uint64_t unsignedLongLongValue() const;
    float floatValue() const;
    double doubleValue() const;
    KSmartPtr<KString> stringValue();

    // -1, 0 or 1. Across floating-point kinds by double value (NaN compares as 0), otherwise as
    // signed 64-bit integers.
    int32_t compare(KNumber* other) const;

    bool isIntegerType() const;
    bool isFloatType() const { return m_type == KNumberTypeFloat || m_type == KNumberTypeDouble; }
    bool isInt32Type() const { return m_type == KNumberTypeInt32; }
    bool fitsUnsignedInt() const;

    // Integer kinds are equal by value whatever their width and signedness, floating-point kinds
    // by double value; a bool equals only a bool, and 1 is not 1.0.
    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KString> description() override;
    // Always a new number, never a shared one.
    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> mutableCopy() override;

private:
    union Value {
        uint8_t boolValue;
        int32_t int32Value;
        int64_t int64Value;
        float floatValue;
        double doubleValue;
        uint32_t uint32Value;
        uint64_t uint64Value;
    };

    explicit KNumber(KNumberType type) : m_type(type) { m_value.uint64Value = 0; }
    template <typename T, typename FromReal>
    T convertedValue(FromReal fromReal) const;
    static KSmartPtr<KNumber> sharedNumber(int index);
    static KSmartPtr<KNumber> newInt32(int32_t value);

    friend struct KNumberCache;

    Value m_value;
    KNumberType m_type;
};

// Toward zero; a value beyond the range gives its nearest end and one that is not a number 0.
int64_t kTruncateToInt64(double value);
