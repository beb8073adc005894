// A small DER reader and writer for the structures of network-level authentication: definite
// lengths only, every length checked against what is left before use.
#pragma once

#include "streams/KByteReader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace rdpder {

using Bytes = std::vector<uint8_t>;

enum : uint8_t {
    kInteger = 0x02,
    kOctetString = 0x04,
    kOid = 0x06,
    kEnumerated = 0x0a,
    kSequence = 0x30,
    kApplication0 = 0x60,
};
inline uint8_t contextTag(unsigned n) { return uint8_t(0xa0 | n); }

// A cursor over borrowed bytes, kept by the byte reader. Each read either takes a whole element
// or leaves the cursor where it was and answers false.
class Reader {
public:
    Reader() = default;
    Reader(const uint8_t* data, size_t length) : m_bytes(data, length) {}

    bool atEnd() const { return m_bytes.remaining() == 0; }
    size_t remaining() const { return size_t(m_bytes.remaining()); }
    // The tag of the next element, or -1 at the end.
    int peekTag() const { return atEnd() ? -1 : m_bytes.u8At(m_bytes.position()); }
    // Takes the next element when it has this tag; its content becomes `content`.
    bool read(uint8_t tag, Reader* content);
    // Takes the next element when it has this tag, raw (tag and length included).
    bool readRaw(uint8_t tag, const uint8_t** start, size_t* length);
    // An optional element: false without moving when the next tag differs.
    bool readOptional(uint8_t tag, Reader* content) { return peekTag() == tag && read(tag, content); }

    // Primitive values inside the content of an element.
    bool integer(uint32_t* value);  // a non-negative INTEGER or ENUMERATED that fits 32 bits
    bool signedInteger(int64_t* value);
    bool octetString(Bytes* value);  // OCTET STRING
    const uint8_t* data() const { return m_bytes.current(); }

private:
    bool header(uint8_t tag, size_t* contentLength, size_t* headerLength) const;

    KByteReader m_bytes{nullptr, 0};
};

// Writers: each returns a whole element.
Bytes element(uint8_t tag, const Bytes& content);
Bytes integer(int64_t value);
Bytes enumerated(uint32_t value);
Bytes octetString(const uint8_t* data, size_t length);
inline Bytes octetString(const Bytes& value) { return octetString(value.data(), value.size()); }
Bytes concat(std::initializer_list<const Bytes*> parts);
// An explicitly tagged element: [n] { inner }.
inline Bytes explicitTag(unsigned n, const Bytes& inner) { return element(contextTag(n), inner); }

}  // namespace rdpder
