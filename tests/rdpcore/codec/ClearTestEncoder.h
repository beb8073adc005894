// Builders of ClearCodec messages for the tests, the benchmark and the fuzz seeds, from known
// pictures of 0x00RRGGBB pixels: residual runs, bands of new bars, subcodec rectangles
// (uncompressed and palette runs), put together with the header the caller chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace cleartest {

using Bytes = std::vector<uint8_t>;

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> px;  // 0x00RRGGBB, rows top-down
    uint32_t at(uint32_t x, uint32_t y) const { return px[size_t(y) * width + x]; }
};

inline void putU16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void putU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
inline void putColor(Bytes& out, uint32_t rgb) {
    out.push_back(uint8_t(rgb));
    out.push_back(uint8_t(rgb >> 8));
    out.push_back(uint8_t(rgb >> 16));
}
inline void putRunLength(Bytes& out, uint32_t n) {
    if (n < 0xFF) {
        out.push_back(uint8_t(n));
    } else if (n < 0xFFFF) {
        out.push_back(0xFF);
        putU16(out, n);
    } else {
        out.push_back(0xFF);
        putU16(out, 0xFFFF);
        putU32(out, n);
    }
}

// The whole picture as colour runs.
inline Bytes residual(const Picture& p) {
    Bytes out;
    size_t i = 0;
    while (i < p.px.size()) {
        size_t run = 1;
        while (i + run < p.px.size() && p.px[i + run] == p.px[i])
            ++run;
        putColor(out, p.px[i]);
        putRunLength(out, static_cast<uint32_t>(run));
        i += run;
    }
    return out;
}

// One band over columns xStart..xEnd and rows yStart..yEnd (at most 52): each column a new short
// bar holding the pixels between the first and the last that differ from the background.
inline Bytes band(const Picture& p, uint32_t xStart, uint32_t xEnd, uint32_t yStart, uint32_t yEnd,
                  uint32_t background) {
    Bytes out;
    putU16(out, xStart);
    putU16(out, xEnd);
    putU16(out, yStart);
    putU16(out, yEnd);
    putColor(out, background);
    for (uint32_t x = xStart; x <= xEnd; ++x) {
        uint32_t yOn = 0, yOff = 0;
        bool any = false;
        for (uint32_t y = yStart; y <= yEnd; ++y) {
            if (p.at(x, y) != background) {
                if (!any)
                    yOn = y - yStart;
                yOff = y - yStart + 1;
                any = true;
            }
        }
        putU16(out, (yOff << 8) | yOn);
        for (uint32_t y = yOn; y < yOff; ++y)
            putColor(out, p.at(x, yStart + y));
    }
    return out;
}

struct Subcodec {
    uint32_t x, y, width, height;
    uint8_t id;
    Bytes data;
};

inline Bytes uncompressed(const Picture& p, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
    Bytes out;
    for (uint32_t y = y0; y < y0 + h; ++y)
        for (uint32_t x = x0; x < x0 + w; ++x)
            putColor(out, p.at(x, y));
    return out;
}

// Palette runs of the area: every pixel a run of its colour (run length factor 0 with no suffix,
// or the run before it). The area must hold at most 127 colours.
inline Bytes rlex(const Picture& p, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
    std::map<uint32_t, uint32_t> index;
    std::vector<uint32_t> pixels;
    for (uint32_t y = y0; y < y0 + h; ++y)
        for (uint32_t x = x0; x < x0 + w; ++x) {
            pixels.push_back(p.at(x, y));
            index.emplace(p.at(x, y), 0);
        }
    Bytes out;
    out.push_back(uint8_t(index.size()));
    uint32_t n = 0;
    for (auto& e : index) {
        e.second = n++;
        putColor(out, e.first);
    }
    uint32_t numBits = 1;
    while ((1u << numBits) < index.size())
        ++numBits;
    size_t i = 0;
    while (i < pixels.size()) {
        size_t run = 1;
        while (i + run < pixels.size() && pixels[i + run] == pixels[i])
            ++run;
        // A segment writes `factor` pixels of its start colour, then its suffix: here the
        // suffix is that colour once more.
        out.push_back(uint8_t(index[pixels[i]]));
        putRunLength(out, static_cast<uint32_t>(run - 1));
        i += run;
    }
    return out;
}

inline Bytes subcodecs(const std::vector<Subcodec>& list) {
    Bytes out;
    for (const Subcodec& s : list) {
        putU16(out, s.x);
        putU16(out, s.y);
        putU16(out, s.width);
        putU16(out, s.height);
        putU32(out, static_cast<uint32_t>(s.data.size()));
        out.push_back(s.id);
        out.insert(out.end(), s.data.begin(), s.data.end());
    }
    return out;
}

// flags and seqNumber, the glyph index when flags ask for it, then the three layers (absent for
// a glyph hit).
inline Bytes message(uint8_t flags, uint8_t seq, const Bytes& residualLayer, const Bytes& bandsLayer,
                     const Bytes& subcodecLayer, uint16_t glyphIndex = 0) {
    Bytes out = {flags, seq};
    if (flags & 0x01)
        putU16(out, glyphIndex);
    if (flags & 0x02)
        return out;
    putU32(out, static_cast<uint32_t>(residualLayer.size()));
    putU32(out, static_cast<uint32_t>(bandsLayer.size()));
    putU32(out, static_cast<uint32_t>(subcodecLayer.size()));
    out.insert(out.end(), residualLayer.begin(), residualLayer.end());
    out.insert(out.end(), bandsLayer.begin(), bandsLayer.end());
    out.insert(out.end(), subcodecLayer.begin(), subcodecLayer.end());
    return out;
}

}  // namespace cleartest
