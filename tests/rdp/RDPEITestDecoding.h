// A reader of the multitouch input extension's integers and touch events, written from
// MS-RDPEI 2.2.2 apart from the client's writers, for the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rdpeitest {

using Bytes = std::vector<uint8_t>;

// The readers as MS-RDPEI 2.2.2 lays the types out, written apart from the writers: the size
// field in the first byte's top bits, then the value most significant byte first.
struct Reader {
    const Bytes& b;
    size_t at = 0;
    uint8_t next() { return b.at(at++); }
    uint32_t u16() { return uint32_t(next()) | uint32_t(next()) << 8; }
    uint32_t u32() { return u16() | u16() << 16; }
};

inline int64_t read2U(Reader& r) {
    const uint8_t first = r.next();
    int64_t v = first & 0x7F;
    if (first & 0x80)
        v = v << 8 | r.next();
    return v;
}
inline int64_t read2S(Reader& r) {
    const uint8_t first = r.next();
    int64_t v = first & 0x3F;
    if (first & 0x80)
        v = v << 8 | r.next();
    return (first & 0x40) ? -v : v;
}
inline int64_t read4U(Reader& r) {
    const uint8_t first = r.next();
    int64_t v = first & 0x3F;
    for (int i = 0; i < (first >> 6); ++i)
        v = v << 8 | r.next();
    return v;
}
inline int64_t read4S(Reader& r) {
    const uint8_t first = r.next();
    int64_t v = first & 0x1F;
    for (int i = 0; i < (first >> 6); ++i)
        v = v << 8 | r.next();
    return (first & 0x20) ? -v : v;
}
inline int64_t read8U(Reader& r) {
    const uint8_t first = r.next();
    int64_t v = first & 0x1F;
    for (int i = 0; i < (first >> 5); ++i)
        v = v << 8 | r.next();
    return v;
}

// One contact of a TOUCH_EVENT.
struct Contact {
    int64_t id, fieldsPresent, x, y, flags;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

struct TouchEvent {
    uint32_t eventId = 0, pduLength = 0;
    int64_t encodeTime = 0, frameCount = 0, contactCount = 0, frameOffset = 0;
    std::vector<Contact> contacts;
};

// One TOUCH_EVENT PDU with one frame, as MS-RDPEI 2.2.3.3 lays it out.
inline TouchEvent readTouchEvent(const Bytes& b) {
    Reader r{b};
    TouchEvent e;
    e.eventId = r.u16();
    e.pduLength = r.u32();
    e.encodeTime = read4U(r);
    e.frameCount = read2U(r);
    e.contactCount = read2U(r);
    e.frameOffset = read8U(r);
    for (int64_t i = 0; i < e.contactCount; ++i) {
        Contact c{};
        c.id = r.next();
        c.fieldsPresent = read2U(r);
        c.x = read4S(r);
        c.y = read4S(r);
        c.flags = read4U(r);
        if (c.fieldsPresent & 1) {
            c.left = read2S(r);
            c.top = read2S(r);
            c.right = read2S(r);
            c.bottom = read2S(r);
        }
        if (c.fieldsPresent & 2)
            read4U(r);
        if (c.fieldsPresent & 4)
            read4U(r);
        e.contacts.push_back(c);
    }
    return e;
}

}  // namespace rdpeitest
