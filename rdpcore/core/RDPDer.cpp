#include "RDPDer.h"

#include "streams/KByteReader.h"

namespace rdpder {

bool Reader::header(uint8_t tag, size_t* contentLength, size_t* headerLength) const {
    size_t left = m_length - m_position;
    if (left < 2 || m_data[m_position] != tag)
        return false;
    const uint8_t* at = m_data + m_position + 1;
    size_t length = at[0];
    size_t used = 2;
    if (length & 0x80) {
        size_t count = length & 0x7f;
        // Indefinite lengths and lengths past 32 bits are refused.
        if (count == 0 || count > 4 || left - 2 < count)
            return false;
        length = size_t(KByteReader(at + 1, count).ubeAt(0, unsigned(count)));
        used += count;
    }
    if (left - used < length)
        return false;
    *contentLength = length;
    *headerLength = used;
    return true;
}

bool Reader::read(uint8_t tag, Reader* content) {
    size_t length = 0;
    size_t used = 0;
    if (!header(tag, &length, &used))
        return false;
    *content = Reader(m_data + m_position + used, length);
    m_position += used + length;
    return true;
}

bool Reader::readRaw(uint8_t tag, const uint8_t** start, size_t* length) {
    const size_t from = m_position;
    Reader content;
    if (!read(tag, &content))
        return false;
    *start = m_data + from;
    *length = m_position - from;
    return true;
}

bool Reader::signedInteger(int64_t* value) {
    Reader content;
    if (!read(kInteger, &content) && !read(kEnumerated, &content))
        return false;
    size_t length = content.m_length;
    if (length == 0 || length > 8)
        return false;
    // Two's complement in as many bytes as the content has, widened with its sign.
    uint64_t v = KByteReader(content.m_data, length).ubeAt(0, unsigned(length));
    if ((content.m_data[0] & 0x80) && length < 8)
        v |= ~uint64_t(0) << (8 * length);
    *value = int64_t(v);
    return true;
}

bool Reader::integer(uint32_t* value) {
    size_t saved = m_position;
    int64_t v = 0;
    if (!signedInteger(&v))
        return false;
    if (v < 0 || v > int64_t(0xffffffff)) {
        // An NTSTATUS code may come as a negative 32-bit number.
        if (v < 0 && v >= -int64_t(0x80000000)) {
            *value = uint32_t(v);
            return true;
        }
        m_position = saved;
        return false;
    }
    *value = uint32_t(v);
    return true;
}

bool Reader::octetString(Bytes* value) {
    Reader content;
    if (!read(kOctetString, &content))
        return false;
    value->assign(content.m_data, content.m_data + content.m_length);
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
