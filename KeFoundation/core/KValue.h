// A boxed plain structure (range, point, size, rectangle) or raw pointer, with the
// type-encoding string that names what its bytes are, so that it can live in collections.
#pragma once

#include "core/KIntPoint.h"
#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KObject.h"
#include "core/KPoint.h"
#include "core/KRange.h"
#include "core/KRect.h"
#include "core/KSize.h"

#include <cstdint>

K_CLASS_STATICS(KValue);

class KValue : public KInherits<KObject, KValue_statics::typeNameVal> {
public:
    ~KValue() override;
    KValue(const KValue&) = delete;
    KValue& operator=(const KValue&) = delete;

    // Null when bytes are missing for a non-zero length or the encoding is null.
    static KSmartPtr<KValue> valueWithBytes(const void* bytes, uint64_t length, const char* encoding);
    static KSmartPtr<KValue> valueWithPointer(const void* pointer);
    static KSmartPtr<KValue> valueWithRange(uint64_t location, uint64_t length);
    static KSmartPtr<KValue> valueWithPoint(double x, double y);
    static KSmartPtr<KValue> valueWithSize(double width, double height);
    static KSmartPtr<KValue> valueWithRect(const KRect& rect);
    static KSmartPtr<KValue> valueWithIntPoint(int64_t x, int64_t y);
    static KSmartPtr<KValue> valueWithIntSize(int64_t width, int64_t height);
    static KSmartPtr<KValue> valueWithIntRect(const KIntRect& rect);

    // The stored bytes read as the structure, whatever the encoding says; bytes that the value
    // does not have read as zero.
    void* pointerValue() const;
    KRange rangeValue() const;
    KPoint pointValue() const;
    KSize sizeValue() const;
    KRect rectValue() const;
    KIntPoint intPointValue() const;
    KIntSize intSizeValue() const;
    KIntRect intRectValue() const;

    const char* typeEncoding() const { return m_encoding; }
    uint64_t valueLength() const { return m_length; }
    // Copies all stored bytes (valueLength of them) to the destination.
    void getValue(void* destination) const;

    bool isEqual(KObject* other) override;
    uint64_t hash() override;
    KSmartPtr<KString> description() override;
    KSmartPtr<KObject> copy() override;

private:
    KValue(const void* bytes, uint64_t length, const char* encoding);

    template <class T>
    T read() const;

    uint8_t* m_bytes;
    uint64_t m_length;
    // Including its terminating zero byte.
    char* m_encoding;
    uint64_t m_encodingLength;
};
