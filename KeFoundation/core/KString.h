// Text: immutable KString and mutable KMutableString, both sequences of UTF-16 code units.
// KMutableStringPosix (KMutableStringPosix.h) is the one implementation behind both; whether a
// string may change is decided by the factory that made it.
#pragma once

#include "core/KObject.h"
#include "core/KRange.h"
#include "core/KResult.h"
#include "core/KStringCharacters.h"
#include "core/KStringEncoding.h"

#include <cstdarg>
#include <cstdint>
#include <string>

class KData;
class KMutableArray;
class KMutableString;

// Options of comparison and search; other bits are ignored.
enum : uint64_t {
    KStringCaseInsensitiveSearch = 1,  // units compared after towlower
    KStringBackwardsSearch = 4,        // the last occurrence is found
};

K_CLASS_STATICS(KString);
K_CLASS_STATICS(KMutableString);

// The shared immutable string of a literal; the literal's address is the key.
#define KSTR(literal) KString::constantString(literal)

class KString : public KInherits<KObject, KString_statics::typeNameVal> {
public:
    // ---- Factories. Each returns a new string with one reference (constantString: the shared
    // one), or null where the input does not convert.

    // `literal` must have static storage: its address identifies the string for the process.
    static KSmartPtr<KString> constantString(const char* literal);
    static KSmartPtr<KString> stringWithUTF8String(const char* utf8);
    // The bytes before the first zero byte.
    static KSmartPtr<KString> stringWithCString(const char* bytes, KStringEncoding encoding);
    static KSmartPtr<KString> stringWithStdString(const std::string& bytes, KStringEncoding encoding);
    static KSmartPtr<KString> stringWithBytes(const void* bytes, uint64_t count, KStringEncoding encoding);
    static KSmartPtr<KString> stringWithData(KData* data, KStringEncoding encoding);
    // The units before the zero unit.
    static KSmartPtr<KString> stringWithUTF16String(const uint16_t* units);
    // Null when the file cannot be read or its bytes do not convert.
    static KSmartPtr<KString> stringWithContentsOfFile(KString* path, KStringEncoding encoding);
    // Format engine entry points (defined with the engine, KStringFormat.cpp). Objects for %K
    // are passed as KObject pointers.
    static KSmartPtr<KString> stringWithFormat(KString* format, ...);
    static KSmartPtr<KString> stringWithFormatArguments(KString* format, va_list args);
    static KSmartPtr<KString> stringWithUTF8Format(const char* format, ...);
    static KSmartPtr<KString> stringWithUTF8FormatArguments(const char* format, va_list args);

    // ---- Non-virtual helpers.

    // cStringUsingEncoding(UTF-8) of a string pointer; null for null.
    static const char* UTF8String(KString* string);
    // Both null: true; one null: false; else first->isEqual(second).
    static bool stringsEqual(KString* first, KString* second);
    // Both null: 0; first null: -1; second null: 1; else first->compareWithOptions.
    static int64_t compareStrings(KString* first, KString* second, uint64_t options);
    KRange rangeOfString(KString* target);
    KSmartPtr<KString> substringFromIndex(uint64_t index);
    KSmartPtr<KString> substringToIndex(uint64_t index);

    // ---- Virtual operations.

    // The bytes of cStringUsingEncoding; empty when the text does not convert.
    virtual std::string stdString(KStringEncoding encoding);
    virtual KSmartPtr<KString> stringByAppendingString(KString* other) = 0;
    virtual KSmartPtr<KString> stringByAppendingFormat(KString* format, ...);
    virtual KSmartPtr<KString> stringByAppendingFormatArguments(KString* format, va_list args);
    // The range must lie inside the string.
    virtual KSmartPtr<KString> substringWithRange(uint64_t location, uint64_t length) = 0;
    virtual uint64_t length() = 0;

    // Radix 10; 0 when the text is not a number.
    virtual int32_t intValue();
    virtual int64_t longValue();
    virtual int64_t longLongValue();
    virtual uint64_t unsignedLongLongValue();
    virtual double doubleValue();
    // 0 and the value, or a failure and the output untouched. getIntValue gives KResultOverflow
    // for values outside int32.
    virtual KResult getIntValue(int32_t* value, int radix) = 0;
    virtual KResult getLongValue(int64_t* value, int radix) = 0;
    virtual KResult getLongLongValue(int64_t* value, int radix) = 0;
    virtual KResult getUnsignedLongLongValue(uint64_t* value, int radix) = 0;
    virtual KResult getDoubleValue(double* value) = 0;

    // The index must be below length().
    virtual uint16_t characterAtIndex(uint64_t index) = 0;
    // NUL-terminated bytes owned by the string, or null when the text does not convert. They
    // stay valid until the string dies or a later call for the same encoding, made after the
    // string changed, replaces them.
    virtual const char* cStringUsingEncoding(KStringEncoding encoding) = 0;
    // Borrowed, followed by a zero unit; valid until the string changes or dies.
    virtual const uint16_t* characters() = 0;
    virtual const char* UTF8String() = 0;

    virtual KRange rangeOfStringWithOptions(KString* target, uint64_t options);
    // The range must lie inside the string. Not found: location KNotFound, length 0.
    virtual KRange rangeOfStringInRange(KString* target, uint64_t options, uint64_t location, uint64_t length) = 0;
    virtual bool hasPrefix(KString* other) = 0;
    virtual bool hasSuffix(KString* other) = 0;
    virtual KSmartPtr<KString> lowercaseString();
    virtual KSmartPtr<KString> uppercaseString();
    // UTF-8, ASCII, UTF-16BE and UTF-16LE; null for other numbers or text that does not convert.
    virtual KSmartPtr<KData> dataUsingEncoding(KStringEncoding encoding) = 0;
    virtual KSmartPtr<KString> stringByTrimmingWhitespace();
    // The separator must not be empty.
    virtual KSmartPtr<KMutableArray> componentsSeparatedByString(KString* separator);
    // KStringEncodingUTF8 or KStringEncodingASCII; never null.
    virtual KSmartPtr<KString> stringByAddingPercentEscapes(KStringEncoding encoding) = 0;
    // Null when the text does not decode.
    virtual KSmartPtr<KString> stringByRemovingPercentEscapes(KStringEncoding encoding) = 0;
    virtual KSmartPtr<KString> stringByReplacingOccurrencesOfString(KString* target, KString* replacement);
    virtual KSmartPtr<KString> stringByReplacingOccurrencesOfStringInRange(KString* target, KString* replacement,
                                                                           uint64_t options, uint64_t location,
                                                                           uint64_t length) = 0;
    virtual KSmartPtr<KString> stringByReplacingCharactersInRange(uint64_t location, uint64_t length,
                                                                  KString* other) = 0;
    // Only the sign is meaningful.
    virtual int64_t compare(KString* other);
    virtual int64_t compareWithOptions(KString* other, uint64_t options);
    virtual int64_t compareInRange(KString* other, uint64_t options, uint64_t location, uint64_t length) = 0;
    // strcmp of cStringUsingEncoding with the bytes; the receiver must convert.
    virtual int64_t compareCString(const char* bytes, KStringEncoding encoding);

    // Paths: '/' is the separator; results are built on the normalised path ("//" folded, a
    // trailing '/' dropped).
    virtual KSmartPtr<KString> stringByAppendingPathComponent(KString* component);
    virtual KSmartPtr<KMutableArray> pathComponents();
    virtual KSmartPtr<KString> stringByDeletingLastPathComponent();
    virtual KSmartPtr<KString> stringByDeletingPathExtension();
    virtual KSmartPtr<KString> lastPathComponent();
    virtual KSmartPtr<KString> pathExtension();
    virtual KSmartPtr<KString> stringByStandardizingPath();
    virtual KSmartPtr<KString> pathWithSeparator(KString* separator);

    // Reserved slots with no behaviour of their own: each answers the receiver itself.
    virtual KSmartPtr<KString> reservedOperation1();
    virtual KSmartPtr<KString> reservedOperation2();
    virtual KSmartPtr<KString> reservedOperation3();
    virtual KSmartPtr<KString> reservedOperation4();

    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> mutableCopy() override;

protected:
    KString() = default;
};

class KMutableString : public KInherits<KString, KMutableString_statics::typeNameVal> {
public:
    // ---- Factories: new mutable strings, or null where the input does not convert.
    static KSmartPtr<KMutableString> mutableString();
    static KSmartPtr<KMutableString> mutableStringWithString(KString* string);
    static KSmartPtr<KMutableString> mutableStringWithCString(const char* bytes, KStringEncoding encoding);
    static KSmartPtr<KMutableString> mutableStringWithBytes(const void* bytes, uint64_t count,
                                                            KStringEncoding encoding);
    static KSmartPtr<KMutableString> mutableStringWithData(KData* data, KStringEncoding encoding);
    // Defined with the format engine.
    static KSmartPtr<KMutableString> mutableStringWithFormat(KString* format, ...);
    static KSmartPtr<KMutableString> mutableStringWithFormatArguments(KString* format, va_list args);

    // ---- Mutating operations. Ranges and indexes must lie inside the string.

    // With KStringEncodingUTF16 the argument is NUL-terminated UTF-16 units; with any other
    // encoding the bytes are taken as UTF-8.
    virtual void appendCString(const char* bytes, KStringEncoding encoding) = 0;
    virtual void appendUTF8(const char* utf8);
    // Defined with the format engine; they return the number of conversions performed.
    virtual int32_t appendFormat(KString* format, ...);
    virtual int32_t appendUTF8Format(const char* format, ...);
    virtual int32_t appendFormatArguments(KString* format, va_list args);
    virtual int32_t appendUTF8FormatArguments(const char* format, va_list args);
    // Null appends nothing.
    virtual void appendString(KString* string) = 0;
    virtual void appendCharacters(const uint16_t* units, uint64_t count) = 0;
    // Bytes that are not UTF-8 leave the string unchanged.
    virtual void appendUTF8Bytes(const char* bytes, uint64_t count) = 0;
    virtual void appendCharacter(uint16_t unit) = 0;
    virtual void appendSubstring(KString* string, uint64_t location, uint64_t length) = 0;
    virtual void makeUppercase() = 0;
    virtual void makeLowercase() = 0;
    virtual void trimWhitespace() = 0;
    // The source may be the receiver itself.
    virtual void replaceCharactersInRange(uint64_t location, uint64_t length, KString* string) = 0;
    // The number of replacements; replaced text is never searched again.
    virtual uint64_t replaceOccurrencesOfStringInRange(KString* target, KString* replacement, uint64_t options,
                                                       uint64_t location, uint64_t length) = 0;
    virtual uint64_t replaceOccurrencesOfString(KString* target, KString* replacement, uint64_t options);
    virtual void setString(KString* string);
    virtual void deleteCharactersInRange(uint64_t location, uint64_t length) = 0;
    virtual void removeAllCharacters();
    virtual void insertString(KString* string, uint64_t index) = 0;
    // Appends '/' unless the receiver already ends with one, then the component.
    virtual void appendPathComponent(KString* component);
    virtual void deleteLastPathComponent();

protected:
    KMutableString() = default;
};
