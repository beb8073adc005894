#include "core/KValue.h"

#include "core/KString.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kPointerEncoding = "^v";
constexpr uint64_t kHashedWords = 16;

uint64_t readLittleEndian(const uint8_t* bytes, uint64_t count) {
    uint64_t value = 0;
    for (uint64_t i = 0; i < count; i++)
        value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

// The format engine's %d takes 32 bits, so 64-bit fields print as their low half.
int32_t low32(uint64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
int32_t low32(int64_t value) { return low32(static_cast<uint64_t>(value)); }

}  // namespace

KValue::KValue(const void* bytes, uint64_t length, const char* encoding)
    : m_bytes(nullptr), m_length(length), m_encoding(nullptr), m_encodingLength(std::strlen(encoding) + 1) {
    if (length) {
        m_bytes = static_cast<uint8_t*>(memoryAllocate(length));
        std::memcpy(m_bytes, bytes, length);
    }
    m_encoding = static_cast<char*>(memoryAllocate(m_encodingLength));
    std::memcpy(m_encoding, encoding, m_encodingLength);
}

KValue::~KValue() {
    memoryFreeIfNotNull(m_bytes);
    memoryFreeIfNotNull(m_encoding);
}

KSmartPtr<KValue> KValue::valueWithBytes(const void* bytes, uint64_t length, const char* encoding) {
    if (!encoding || (!bytes && length))
        return nullptr;
    return KSmartPtr<KValue>(new KValue(bytes, length, encoding));
}

KSmartPtr<KValue> KValue::valueWithPointer(const void* pointer) {
    return valueWithBytes(&pointer, sizeof pointer, kPointerEncoding);
}

KSmartPtr<KValue> KValue::valueWithRange(uint64_t location, uint64_t length) {
    KRange range{location, length};
    return valueWithBytes(&range, sizeof range, KRange::typeEncoding());
}

KSmartPtr<KValue> KValue::valueWithPoint(double x, double y) {
    KPoint point{x, y};
    return valueWithBytes(&point, sizeof point, KPoint::typeEncoding());
}

KSmartPtr<KValue> KValue::valueWithSize(double width, double height) {
    KSize size{width, height};
    return valueWithBytes(&size, sizeof size, KSize::typeEncoding());
}

KSmartPtr<KValue> KValue::valueWithRect(const KRect& rect) {
    return valueWithBytes(&rect, sizeof rect, KRect::typeEncoding());
}

KSmartPtr<KValue> KValue::valueWithIntPoint(int64_t x, int64_t y) {
    KIntPoint point{x, y};
    return valueWithBytes(&point, sizeof point, KIntPoint::typeEncoding());
}

KSmartPtr<KValue> KValue::valueWithIntSize(int64_t width, int64_t height) {
    KIntSize size{width, height};
    return valueWithBytes(&size, sizeof size, KIntSize::typeEncoding());
}

KSmartPtr<KValue> KValue::valueWithIntRect(const KIntRect& rect) {
    return valueWithBytes(&rect, sizeof rect, KIntRect::typeEncoding());
}

template <class T>
T KValue::read() const {
    T value;
    std::memset(&value, 0, sizeof value);
    if (m_bytes)
        std::memcpy(&value, m_bytes, std::min<uint64_t>(m_length, sizeof value));
    return value;
}

void* KValue::pointerValue() const { return read<void*>(); }
KRange KValue::rangeValue() const { return read<KRange>(); }
KPoint KValue::pointValue() const { return read<KPoint>(); }
KSize KValue::sizeValue() const { return read<KSize>(); }
KRect KValue::rectValue() const { return read<KRect>(); }
KIntPoint KValue::intPointValue() const { return read<KIntPoint>(); }
KIntSize KValue::intSizeValue() const { return read<KIntSize>(); }
KIntRect KValue::intRectValue() const { return read<KIntRect>(); }

void KValue::getValue(void* destination) const {
    if (destination && m_length)
        std::memcpy(destination, m_bytes, m_length);
}

bool KValue::isEqual(KObject* other) {
    KValue* value = kQueryClass<KValue>(other);
    if (!value)
        return false;
    if (value == this)
        return true;
    return m_length == value->m_length && m_encodingLength == value->m_encodingLength &&
           (m_length == 0 || std::memcmp(m_bytes, value->m_bytes, m_length) == 0) &&
           std::memcmp(m_encoding, value->m_encoding, m_encodingLength) == 0;
}

uint64_t KValue::hash() {
    uint64_t n = m_length;
    if (n == 0)
        return 0;
    if (n < 8)
        return readLittleEndian(m_bytes, n);
    uint64_t words = std::min(n / 8, kHashedWords);
    uint64_t result = 0;
    for (uint64_t i = 0; i < words; i++)
        result ^= readLittleEndian(m_bytes + 8 * i, 8);
    return result ^ n;
}

KSmartPtr<KString> KValue::description() {
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendUTF8("<KValue: ");
    auto is = [this](const char* encoding) { return std::strcmp(m_encoding, encoding) == 0; };
    if (is(KRange::typeEncoding())) {
        KRange r = rangeValue();
        text->appendUTF8Format("KRange %d.%d", low32(r.location), low32(r.length));
    } else if (is(KPoint::typeEncoding())) {
        KPoint p = pointValue();
        text->appendUTF8Format("KPoint %f.%f", p.x, p.y);
    } else if (is(KSize::typeEncoding())) {
        KSize s = sizeValue();
        text->appendUTF8Format("KSize %f.%f", s.width, s.height);
    } else if (is(KRect::typeEncoding())) {
        KRect r = rectValue();
        text->appendUTF8Format("KRect %f.%f %f.%f", r.x, r.y, r.width, r.height);
    } else if (is(KIntPoint::typeEncoding())) {
        KIntPoint p = intPointValue();
        text->appendUTF8Format("KIntPoint %d.%d", low32(p.x), low32(p.y));
    } else if (is(KIntSize::typeEncoding())) {
        KIntSize s = intSizeValue();
        text->appendUTF8Format("KIntSize %d.%d", low32(s.width), low32(s.height));
    } else if (is(KIntRect::typeEncoding())) {
        KIntRect r = intRectValue();
        text->appendUTF8Format("KIntRect %d.%d %d.%d", low32(r.x), low32(r.y), low32(r.width), low32(r.height));
    } else if (is(kPointerEncoding)) {
        text->appendUTF8Format("ptr 0x%08llx",
                               static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointerValue())));
    } else {
        text->appendUTF8Format("type %s size %d", m_encoding, low32(m_length));
    }
    text->appendUTF8(">");
    return text;
}

KSmartPtr<KObject> KValue::copy() { return KSmartPtr<KObject>(new KValue(m_bytes, m_length, m_encoding)); }
