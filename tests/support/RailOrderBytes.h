// Window information orders as a RemoteApp server sends them, built field by field for the
// tests of the window order parser and of the RemoteApp window model. Each builder gives the
// whole order: the control byte 0x2E (alternate secondary, type 0x0B), OrderSize and the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace railorder {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void putUTF16(Bytes& b, const std::string& ascii) {
    put16(b, uint32_t(ascii.size() * 2));
    for (char c : ascii)
        put16(b, uint8_t(c));
}

// The order around its fields: control byte, OrderSize, FieldsPresentFlags, then `body`.
inline Bytes order(uint32_t fieldFlags, const Bytes& body) {
    Bytes b = {0x2E};
    put16(b, uint32_t(1 + 2 + 4 + body.size()));
    put32(b, fieldFlags);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

struct Window {
    uint32_t id = 1;
    uint32_t extraFlags = 0;  // further FieldsPresentFlags (state new, ...)
    bool hasStyle = false;
    uint32_t style = 0, exStyle = 0;
    bool hasShow = false;
    uint8_t show = 5;
    bool hasTitle = false;
    std::string title;
    bool hasOffset = false;
    int32_t x = 0, y = 0;
    bool hasSize = false;
    uint32_t width = 0, height = 0;
    bool hasRects = false;
    std::vector<uint16_t> rects;  // four values each
};

inline Bytes window(const Window& w) {
    uint32_t flags = 0x01000000 | w.extraFlags;
    Bytes body;
    put32(body, w.id);
    if (w.hasStyle) {
        flags |= 0x08;
        put32(body, w.style);
        put32(body, w.exStyle);
    }
    if (w.hasShow) {
        flags |= 0x10;
        body.push_back(w.show);
    }
    if (w.hasTitle) {
        flags |= 0x04;
        putUTF16(body, w.title);
    }
    if (w.hasOffset) {
        flags |= 0x800;
        put32(body, uint32_t(w.x));
        put32(body, uint32_t(w.y));
    }
    if (w.hasSize) {
        flags |= 0x400;
        put32(body, w.width);
        put32(body, w.height);
    }
    if (w.hasRects) {
        flags |= 0x100;
        put16(body, uint32_t(w.rects.size() / 4));
        for (uint16_t v : w.rects)
            put16(body, v);
    }
    return order(flags, body);
}

// An icon of 32 bits: `width` x `height` pixels of `bgra` (rows bottom up, as they go), no mask.
inline Bytes iconInfo(uint16_t cacheEntry, uint8_t cacheId, uint16_t width, uint16_t height,
                      const std::vector<uint32_t>& bgra) {
    Bytes b;
    put16(b, cacheEntry);
    b.push_back(cacheId);
    b.push_back(32);
    put16(b, width);
    put16(b, height);
    put16(b, 0);  // no mask
    put16(b, uint32_t(bgra.size() * 4));
    for (uint32_t p : bgra)
        put32(b, p);
    return b;
}

inline Bytes windowIcon(uint32_t id, bool big, const Bytes& icon) {
    Bytes body;
    put32(body, id);
    body.insert(body.end(), icon.begin(), icon.end());
    return order(0x01000000 | 0x40000000 | (big ? 0x2000u : 0u), body);
}

inline Bytes windowCachedIcon(uint32_t id, bool big, uint16_t cacheEntry, uint8_t cacheId) {
    Bytes body;
    put32(body, id);
    put16(body, cacheEntry);
    body.push_back(cacheId);
    return order(0x01000000 | 0x80000000 | (big ? 0x2000u : 0u), body);
}

inline Bytes windowDelete(uint32_t id) {
    Bytes body;
    put32(body, id);
    return order(0x01000000 | 0x20000000, body);
}

// A new notify icon with a tip and a new icon, or (icon empty) a cached icon.
inline Bytes notifyIcon(uint32_t windowId, uint32_t notifyId, bool isNew, const std::string& tip, const Bytes& icon,
                        uint16_t cachedEntry = 0, uint8_t cachedId = 0) {
    Bytes body;
    put32(body, windowId);
    put32(body, notifyId);
    uint32_t flags = 0x02000000 | (isNew ? 0x10000000u : 0u) | 0x01;
    putUTF16(body, tip);
    if (!icon.empty()) {
        flags |= 0x40000000;
        body.insert(body.end(), icon.begin(), icon.end());
    } else {
        flags |= 0x80000000;
        put16(body, cachedEntry);
        body.push_back(cachedId);
    }
    return order(flags, body);
}

inline Bytes notifyDelete(uint32_t windowId, uint32_t notifyId) {
    Bytes body;
    put32(body, windowId);
    put32(body, notifyId);
    return order(0x02000000 | 0x20000000, body);
}

inline Bytes desktop(uint32_t active, const std::vector<uint32_t>& ids) {
    Bytes body;
    put32(body, active);
    body.push_back(uint8_t(ids.size()));
    for (uint32_t id : ids)
        put32(body, id);
    return order(0x04000000 | 0x20 | 0x10, body);
}

inline Bytes nonMonitoredDesktop() { return order(0x04000000 | 0x01, {}); }

}  // namespace railorder
