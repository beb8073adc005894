#include "RDPDer.h"

#include "streams/KByteReader.h"

namespace rdpder {

bool Reader::header(uint8_t tag, size_t* contentLength, size_t* headerLength) const {
    const uint64_t at = m_bytes.position();
    const uint64_t left = m_bytes.remaining();
    if (left < 2 || m_bytes.u8At(at) != tag)
        return false;
    uint64_t length = m_bytes.u8At(at + 1);
    uint64_t used = 2;
    if (length & 0x80) {
        const unsigned count = unsigned(length & 0x7f);
        // Indefinite lengths and lengths past 32 bits are refused.
        if (count == 0 || count > 4 || left - 2 < count)
            return false;
        length = m_bytes.ubeAt(at + 2, count);
        used += count;
    }
    if (left - used < length)
        return false;
    *contentLength = size_t(length);
    *headerLength = size_t(used);
    return true;
}

bool Reader::read(uint8_t tag, Reader* content) {
    size_t length = 0;
    size_t used = 0;
    if (!header(tag, &length, &used))
        return false;
    m_bytes.skip(used);
    *content = Reader(m_bytes.bytes(length), length);
    return true;
}

bool Reader::readRaw(uint8_t tag, const uint8_t** start, size_t* length) {
    const uint8_t* from = m_bytes.current();
    const uint64_t position = m_bytes.position();
    Reader content;
    if (!read(tag, &content))
        return false;
    *start = from;
    *length = size_t(m_bytes.position() - position);
    return true;
}

bool Reader::signedInteger(int64_t* value) {
    Reader content;
    if (!read(kInteger, &content) && !read(kEnumerated, &content))
        return false;
    const uint64_t length = content.m_bytes.length();
    if (length == 0 || length > 8)
        return false;
    // Two's complement in as many bytes as the content has, widened with its sign.
    uint64_t v = content.m_bytes.ubeAt(0, unsigned(length));
    if ((content.m_bytes.u8At(0) & 0x80) && length < 8)
        v |= ~uint64_t(0) << (8 * length);
    *value = int64_t(v);
    return true;
}

bool Reader::integer(uint32_t* value) {
    const KByteReader saved = m_bytes;
    int64_t v = 0;
    if (!signedInteger(&v))
        return false;
    if (v < 0 || v > int64_t(0xffffffff)) {
        // An NTSTATUS code may come as a negative 32-bit number.
        if (v < 0 && v >= -int64_t(0x80000000)) {
            *value = uint32_t(v);
            return true;
        }
        m_bytes = saved;
        return false;
    }
    *value = uint32_t(v);
    return true;
}

bool Reader::octetString(Bytes* value) {
    Reader content;
    if (!read(kOctetString, &content))
        return false;
    const uint8_t* bytes = content.m_bytes.current();
    value->assign(bytes, bytes + content.m_bytes.length());
    return true;
}

Bytes element(uint8_t tag, const Bytes& content) {
    Bytes out;
    out.reserve(content.size() + 6);
    out.push_back(tag);
    size_t length = content.size();
    if (length < 0x80) {
        out.push_back(uint8_t(length));
    } else {
        uint8_t digits[4];
        int count = 0;
        for (size_t v = length; v != 0 && count < 4; v >>= 8)
            digits[count++] = uint8_t(v);
        out.push_back(uint8_t(0x80 | count));
        for (int i = count - 1; i >= 0; i--)
            out.push_back(digits[i]);
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

namespace {
Bytes integerContent(int64_t value) {
    Bytes content;
    uint64_t v = uint64_t(value);
    for (int i = 7; i >= 0; i--)
        content.push_back(uint8_t(v >> (8 * i)));
    // Minimal two's complement: drop leading bytes that only repeat the sign.
    size_t start = 0;
    while (start < 7 && ((content[start] == 0 && !(content[start + 1] & 0x80)) ||
                         (content[start] == 0xff && (content[start + 1] & 0x80))))
        start++;
    return Bytes(content.begin() + long(start), content.end());
}
}  // namespace

Bytes integer(int64_t value) { return element(kInteger, integerContent(value)); }
Bytes enumerated(uint32_t value) { return element(kEnumerated, integerContent(int64_t(value))); }
Bytes octetString(const uint8_t* data, size_t length) { return element(kOctetString, Bytes(data, data + length)); }

Bytes concat(std::initializer_list<const Bytes*> parts) {
    Bytes out;
    for (const Bytes* part : parts)
        out.insert(out.end(), part->begin(), part->end());
    return out;
}

}  // namespace rdpder
