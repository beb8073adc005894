// The one implementation of KString and KMutableString: UTF-16 units in a block with a
// terminating zero unit, and cached C-string conversions.
#pragma once

#include "core/KString.h"

K_CLASS_STATICS(KMutableStringPosix);

class KMutableStringPosix : public KInherits<KMutableString, KMutableStringPosix_statics::typeNameVal> {
public:
    // Empty, capacity 16.
    explicit KMutableStringPosix(bool growable);
    // A copy of the units: capacity count + 1 when immutable, the growth rule's power of two
    // when growable.
    KMutableStringPosix(const uint16_t* units, uint64_t count, bool growable);
    ~KMutableStringPosix() override;
    KMutableStringPosix(const KMutableStringPosix&) = delete;
    KMutableStringPosix& operator=(const KMutableStringPosix&) = delete;

    // Fills an empty string from encoded bytes; false (string unchanged) when they do not convert.
    bool fillWithBytes(const void* bytes, uint64_t count, KStringEncoding encoding);

    bool isGrowable() const { return m_growable; }
    uint64_t capacity() const { return m_capacity; }
    // The format factories build a growable string and then freeze it at the capacity it got.
    void clearGrowable() { m_growable = false; }
    // Room for n units without a further reallocation; the length stays as it is.
    void reserveUnits(uint64_t n);
    // Gives back reserved room beyond the capacity that growing from the empty string to the
    // present length would have made, so that a reservation never shows in the capacity.
    void releaseUnusedReserve();

    // KObject
    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KObject> copy() override;
    KSmartPtr<KObject> mutableCopy() override;

    // KString
    KSmartPtr<KString> stringByAppendingString(KString* other) override;
    KSmartPtr<KString> substringWithRange(uint64_t location, uint64_t length) override;
    uint64_t length() override { return m_length; }
    KResult getIntValue(int32_t* value, int radix) override;
    KResult getLongValue(int64_t* value, int radix) override;
    KResult getLongLongValue(int64_t* value, int radix) override;
    KResult getUnsignedLongLongValue(uint64_t* value, int radix) override;
    KResult getDoubleValue(double* value) override;
    uint16_t characterAtIndex(uint64_t index) override { return m_units[index]; }
    const char* cStringUsingEncoding(KStringEncoding encoding) override;
    const uint16_t* characters() override { return m_units; }
    const char* UTF8String() override { return cStringUsingEncoding(KStringEncodingUTF8); }
    KRange rangeOfStringInRange(KString* target, uint64_t options, uint64_t location, uint64_t length) override;
    bool hasPrefix(KString* other) override;
    bool hasSuffix(KString* other) override;
    KSmartPtr<KData> dataUsingEncoding(KStringEncoding encoding) override;
    KSmartPtr<KString> stringByAddingPercentEscapes(KStringEncoding encoding) override;
    KSmartPtr<KString> stringByRemovingPercentEscapes(KStringEncoding encoding) override;
    KSmartPtr<KString> stringByReplacingOccurrencesOfStringInRange(KString* target, KString* replacement,
                                                                   uint64_t options, uint64_t location,
                                                                   uint64_t length) override;
    KSmartPtr<KString> stringByReplacingCharactersInRange(uint64_t location, uint64_t length, KString* other) override;
    int64_t compareInRange(KString* other, uint64_t options, uint64_t location, uint64_t length) override;

    // KMutableString
    void appendCString(const char* bytes, KStringEncoding encoding) override;
    void appendString(KString* string) override;
    void appendCharacters(const uint16_t* units, uint64_t count) override;
    void appendUTF8Bytes(const char* bytes, uint64_t count) override;
    void appendCharacter(uint16_t unit) override;
    void appendSubstring(KString* string, uint64_t location, uint64_t length) override;
    void makeUppercase() override;
    void makeLowercase() override;
    void trimWhitespace() override;
    void replaceCharactersInRange(uint64_t location, uint64_t length, KString* string) override;
    uint64_t replaceOccurrencesOfStringInRange(KString* target, KString* replacement, uint64_t options,
                                               uint64_t location, uint64_t length) override;
    void deleteCharactersInRange(uint64_t location, uint64_t length) override;
    void insertString(KString* string, uint64_t index) override;

private:
    enum : uint32_t {
        kUTF8CacheValid = 1,
        kASCIICacheValid = 2,
    };

    // Length n by the capacity rule; the caller writes the new units and the zero unit.
    void setLengthByCapacityRule(uint64_t n);
    void replaceCore(uint64_t location, uint64_t rangeLength, const uint16_t* source, uint64_t count);
    void invalidateCaches();
    KSmartPtr<KMutableStringPosix> mutableCopyOfSelf();
    template <class T, bool Signed>
    KResult parseInteger(T* value, int radix);

    uint16_t* m_units;
    uint64_t m_capacity;
    uint64_t m_length;
    // Set for mutable strings: power-of-two capacity.
    bool m_growable;
    // Valid bits of the caches; guarded, with the cache pointers, by the process-wide cache
    // mutex, because one immutable string may be converted on several threads at once.
    uint32_t m_cacheFlags;
    // One cache per conversion mode, so that a UTF-8 pointer handed out stays valid across an
    // ASCII request and an ASCII answer is never a UTF-8 conversion.
    char* m_utf8Cache;
    char* m_asciiCache;
};
