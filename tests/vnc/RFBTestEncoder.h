// A small RFB encoder of the tests' own, written plainly from the wire layouts, and the fixture
// that feeds its bytes to one decoder: a framebuffer behind a test layer, an input buffer over
// memory, and pixel-by-pixel comparison with the picture that was encoded.
#pragma once

#include "RFBDecoder.h"
#include "RFBNetworkSource.h"
#include "RFBPixelFormat.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"
#include "core/KObject.h"
#include "imaging/KBitmap.h"
#include "streams/KDataInputStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <zlib.h>

K_CLASS_STATICS(RFBTestLayer);

// The frame-buffer layer the decoders find their framebuffer through.
class RFBTestLayer : public KInheritsImplements1<KObject, MVLPFrameBufferLayer, RFBTestLayer_statics::typeNameVal> {
public:
    explicit RFBTestLayer(RFBFramebuffer* framebuffer) : m_framebuffer(framebuffer) {}
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_framebuffer; }

private:
    KSmartPtr<RFBFramebuffer> m_framebuffer;
};

namespace rfbtest {

typedef std::vector<uint8_t> Bytes;

// A client pixel format and the framebuffer format the session pairs with it.
struct Format {
    const char* name;
    RFBPixelFormat pixelFormat;
    int32_t framebufferFormat;

    int bytes() const { return pixelFormat.bitsPerPixel / 8; }
    bool bigEndian() const { return pixelFormat.bigEndian != 0; }
};

// The maxima and shifts must agree with the fixed shifts in wireValue, which looks at bitsPerPixel
// alone. A format with another channel order needs a change there as well as a call here.
inline RFBPixelFormat makePixelFormat(uint8_t bpp, uint8_t depth, bool bigEndian, uint16_t rm, uint16_t gm, uint16_t bm,
                                      uint8_t rs, uint8_t gs, uint8_t bs) {
    RFBPixelFormat f;
    f.bitsPerPixel = bpp;
    f.depth = depth;
    f.bigEndian = bigEndian;
    f.trueColour = 1;
    f.redMax = rm;
    f.greenMax = gm;
    f.blueMax = bm;
    f.redShift = rs;
    f.greenShift = gs;
    f.blueShift = bs;
    return f;
}

inline Format format8() { return {"bgr233", makePixelFormat(8, 8, false, 7, 7, 3, 0, 3, 6), KBitmapFormatRGB565}; }
inline Format format16() {
    return {"rgb565", makePixelFormat(16, 16, false, 31, 63, 31, 11, 5, 0), KBitmapFormatRGB565};
}
inline Format format16BigEndian() {
    return {"rgb565be", makePixelFormat(16, 16, true, 31, 63, 31, 11, 5, 0), KBitmapFormatRGB565};
}
inline Format format32() {
    return {"rgba32", makePixelFormat(32, 24, false, 255, 255, 255, 0, 8, 16), KBitmapFormatRGBA32};
}
// Shares its wire values with format32. The byte order shows in appendPixel and appendCPixel,
// while appendTPixel writes red, green, blue for both.
inline Format format32BigEndian() {
    return {"rgba32be", makePixelFormat(32, 24, true, 255, 255, 255, 0, 8, 16), KBitmapFormatRGBA32};
}
inline std::vector<Format> allFormats() {
    return {format8(), format16(), format16BigEndian(), format32(), format32BigEndian()};
}

// The wire value of a colour in the format.
inline uint32_t wireValue(const Format& f, uint8_t r, uint8_t g, uint8_t b) {
    // Channels lose their low bits here, so tests compare through wire values and not through the
    // colours that made them. For (32, 64, 192) the result is 0xD1 in 8 bits, 4 << 11 | 16 << 5 |
    // 24 = 0x2218 in 16, and 0xC04020 in 32.
    switch (f.pixelFormat.bitsPerPixel) {
    case 8:
        return uint32_t(r >> 5) | uint32_t(g >> 5) << 3 | uint32_t(b >> 6) << 6;
    case 16:
        return uint32_t(r >> 3) << 11 | uint32_t(g >> 2) << 5 | uint32_t(b >> 3);
    default:
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
    }
}

// What the framebuffer word must hold for a wire value (32-bit words compared without alpha).
inline uint32_t expectedWord(const Format& f, uint32_t v) {
    switch (f.pixelFormat.bitsPerPixel) {
    case 8: {
        // BGR233 widened to RGB565 by repeating each channel's bits: full scale stays full scale.
        const uint32_t r = v & 7, g = (v >> 3) & 7, b = v >> 6;
        // Red 5 (binary 101) becomes 20 | 2 = 22 (10110), green 3 becomes 24 | 3 = 27, and blue 2
        // becomes 16 | 4 | 1 = 21. A plain shift would leave red 7 at 28 instead of 31.
        return (r << 2 | r >> 1) << 11 | (g << 3 | g) << 5 | (b << 3 | b << 1 | b >> 1);
    }
    case 16:
        return v;
    default:
        return v & 0xFFFFFF;
    }
}

inline void appendPixel(Bytes& out, const Format& f, uint32_t v) {
    const int n = f.bytes();
    for (int i = 0; i < n; ++i) {
        // 0x1234 in two bytes gives shifts 8, 0 and bytes 12 34 when big-endian, shifts 0, 8 and
        // bytes 34 12 otherwise.
        const int shift = f.bigEndian() ? 8 * (n - 1 - i) : 8 * i;
        out.push_back(uint8_t(v >> shift));
    }
}

// Values above 255 lose their high bits without notice, so callers keep counts and coordinates in
// range.
inline void appendU8(Bytes& out, uint32_t v) { out.push_back(uint8_t(v)); }
// High byte first whatever the pixel format says: bigEndian governs pixels, not counts or
// coordinates.
inline void appendU16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
inline void appendU32(Bytes& out, uint32_t v) {
    appendU16(out, v >> 16);
    appendU16(out, v & 0xFFFF);
}
inline void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A picture as wire values of one format: solid blocks (solid and two-colour tiles), sparse
// specks on a plain ground, and a smooth gradient (many colours).
struct Picture {
    int64_t width = 0;
    int64_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int64_t x, int64_t y) const { return pixels[size_t(y * width + x)]; }
    // Copies without clipping. The tile loops below cut w and h at the right and bottom edges
    // before they call, which keeps at() inside the pixels.
    Picture sub(int64_t x, int64_t y, int64_t w, int64_t h) const {
        Picture p;
        p.width = w;
        p.height = h;
        for (int64_t j = 0; j < h; ++j)
            for (int64_t i = 0; i < w; ++i)
                p.pixels.push_back(at(x + i, y + j));
        return p;
    }
};

inline Picture makePicture(const Format& f, int64_t w, int64_t h, uint32_t seed = 1) {
    static const uint8_t palette[6][3] = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255},
                                          {255, 255, 255}, {32, 64, 192}, {0, 0, 0}};
    Picture p;
    p.width = w;
    p.height = h;
    // The seed alters the speck band alone; blocks and gradient depend on x, y and the size. Equal
    // arguments give equal pictures, so a failure can be repeated.
    uint32_t state = seed * 2654435761u + 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        // The upper half is used because the low bits of such a generator have short periods: bit
        // 0 just alternates.
        return state >> 16;
    };
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            const uint8_t* c;
            uint8_t rgb[3];
            // The bands are integer thirds. With h = 70 the blocks fill rows 0 to 22, the specks
            // 23 to 45 and the gradient the rest; with h = 1 both limits are 0 and the whole
            // picture is gradient.
            if (y < h / 3) {
                c = palette[((x / 20) + (y / 13)) % 4];
            } else if (y < 2 * h / 3) {
                // About one pixel in 17 becomes a red, green or blue speck. A speck uses two draws
                // and a plain pixel one, so another draw here would move the specks that follow.
                c = next() % 17 == 0 ? palette[next() % 3] : palette[4];
            } else {
                // Red runs from 0 at the left edge to 255 at the right, and a width of 1 divides
                // by 1 instead of 0. Green and blue wrap at 256.
                rgb[0] = uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
                rgb[1] = uint8_t(y * 7);
                rgb[2] = uint8_t((x + y) * 3);
                c = rgb;
            }
            p.pixels.push_back(wireValue(f, c[0], c[1], c[2]));
        }
    }
    return p;
}

// ---- Encoders.

inline Bytes encodeRaw(const Format& f, const Picture& p) {
    // There is no header: the decoder knows the length from the rectangle's size and the pixel
    // format.
    Bytes out;
    for (uint32_t v : p.pixels)
        appendPixel(out, f, v);
    return out;
}

// Horizontal runs of one colour that differ from the background, at most maxRun long.
struct Run {
    int64_t x, y, w;
    uint32_t v;
};
// Scans each row from the left and never joins rows, so a run is one pixel high and runs do not
// overlap. A stretch longer than maxRun is cut: 40 equal pixels at a limit of 16 give 16, 16 and
// 8.
inline std::vector<Run> runsOf(const Picture& p, uint32_t background, int64_t maxRun) {
    std::vector<Run> runs;
    for (int64_t y = 0; y < p.height; ++y) {
        int64_t x = 0;
        while (x < p.width) {
            const uint32_t v = p.at(x, y);
            int64_t e = x + 1;
            while (e < p.width && e - x < maxRun && p.at(e, y) == v)
                ++e;
            if (v != background)
                runs.push_back({x, y, e - x, v});
            x = e;
        }
    }
    return runs;
}

// The map iterates in ascending order and the test is strictly greater, so a tie goes to the
// smallest value: 5, 3, 5, 3 gives 3. An empty picture gives 0.
inline uint32_t mostCommon(const Picture& p) {
    std::map<uint32_t, int> counts;
    for (uint32_t v : p.pixels)
        ++counts[v];
    uint32_t best = p.pixels.empty() ? 0 : p.pixels[0];
    int n = 0;
    for (auto& c : counts)
        if (c.second > n)
            best = c.first, n = c.second;
    return best;
}

// RRE (coordinateBytes 2) or CoRRE (1).
inline Bytes encodeRRE(const Format& f, const Picture& p, int coordinateBytes) {
    const uint32_t background = mostCommon(p);
    // The limit keeps the width within the coordinate size. Nothing limits x and y, so with
    // one-byte coordinates the picture may be at most 256 pixels each way.
    std::vector<Run> runs = runsOf(p, background, coordinateBytes == 1 ? 255 : 65535);
    Bytes out;
    appendU32(out, uint32_t(runs.size()));
    appendPixel(out, f, background);
    for (const Run& r : runs) {
        appendPixel(out, f, r.v);
        const uint32_t c[4] = {uint32_t(r.x), uint32_t(r.y), uint32_t(r.w), 1};
        for (uint32_t v : c)
            coordinateBytes == 2 ? appendU16(out, v) : appendU8(out, v);
    }
    return out;
}

// One Hextile tile body (after the sub-encoding byte, which is returned), keeping the
// background and foreground the decoder will hold. Tiles with many colours alternate between raw
// and coloured sub-rectangles, so that every sub-encoding bit is sent.
struct HextileState {
    // The flags are needed because 0 is a real colour, black, and so cannot mean that none has
    // been sent yet.
    bool haveBackground = false;
    uint32_t background = 0;
    bool haveForeground = false;
    uint32_t foreground = 0;
    // Counts on across rectangles when the caller passes the same state. It selects the forced raw
    // tiles and, in encodeZlibHex, how a tile is sent.
    int tileIndex = 0;
};

// Bits of the returned byte: 1 raw, 2 background follows, 4 foreground follows, 8 sub-rectangles
// follow, 16 each has its own colour. The state changes along with the bytes, so tiles must be
// encoded in the order they are decoded.
inline uint8_t encodeHextileTile(const Format& f, const Picture& t, HextileState& s, Bytes& body) {
    std::map<uint32_t, int> colours;
    for (uint32_t v : t.pixels)
        ++colours[v];
    const int index = s.tileIndex++;
    uint8_t sub = 0;
    if (colours.size() == 1) {
        const uint32_t v = t.pixels[0];
        // A solid tile in the background already held needs no body: sub stays 0.
        if (!s.haveBackground || s.background != v) {
            sub |= 2;
            appendPixel(body, f, v);
            s.background = v, s.haveBackground = true;
        }
        return sub;
    }
    const uint32_t bg = mostCommon(t);
    std::vector<Run> runs = runsOf(t, bg, 16);
    // The count must fit one byte. Apart from that, tiles 4, 9, 14 and so on go raw whatever they
    // hold, unless they are solid and have returned above.
    if (runs.size() > 255 || index % 5 == 4) {
        // Raw pixels leave the state as it was: colours held before this tile are taken to be
        // still held after it.
        for (uint32_t v : t.pixels)
            appendPixel(body, f, v);
        // A raw tile with the background bit set too: only the pixels count.
        return uint8_t(1 | (index % 2 ? 2 : 0));
    }
    if (!s.haveBackground || s.background != bg) {
        sub |= 2;
        appendPixel(body, f, bg);
        s.background = bg, s.haveBackground = true;
    }
    if (colours.size() == 2) {
        // Runs leave out the background, so in a two-colour tile they share the one other colour
        // and the first run supplies it.
        const uint32_t fg = runs[0].v;
        sub |= 8;
        if (!s.haveForeground || s.foreground != fg) {
            sub |= 4;
            appendPixel(body, f, fg);
            s.foreground = fg, s.haveForeground = true;
        }
        appendU8(body, uint32_t(runs.size()));
        for (const Run& r : runs) {
            // Four bits per number, sizes stored less one. A run at x 3, y 5, 4 wide becomes 0x35,
            // 0x30; a width of 16 fits as 15, which is why runsOf was given that limit.
            appendU8(body, uint32_t(r.x << 4 | r.y));
            appendU8(body, uint32_t((r.w - 1) << 4 | 0));
        }
        return sub;
    }
    sub |= 8 | 16;
    appendU8(body, uint32_t(runs.size()));
    for (const Run& r : runs) {
        appendPixel(body, f, r.v);
        appendU8(body, uint32_t(r.x << 4 | r.y));
        appendU8(body, uint32_t((r.w - 1) << 4 | 0));
    }
    // The state takes the decoder's foreground to be the last colour sent with a sub-rectangle. A
    // following two-colour tile in that colour goes out without bit 4.
    s.foreground = runs.back().v, s.haveForeground = true;
    return sub;
}

inline Bytes encodeHextile(const Format& f, const Picture& p, HextileState& s) {
    Bytes out;
    for (int64_t ty = 0; ty < p.height; ty += 16)
        for (int64_t tx = 0; tx < p.width; tx += 16) {
            Picture t = p.sub(tx, ty, std::min<int64_t>(16, p.width - tx), std::min<int64_t>(16, p.height - ty));
            // The sub-encoding byte comes first on the wire but is known once the body is built,
            // hence the separate buffer.
            Bytes body;
            appendU8(out, encodeHextileTile(f, t, s, body));
            append(out, body);
        }
    return out;
}

// One deflate stream that goes on across rectangles, flushed at each piece.
class Deflater {
public:
    explicit Deflater(int level = 6) {
        // Null allocator fields tell zlib to use its own. deflateInit reads them, so the memset
        // has to come first.
        std::memset(&m_stream, 0, sizeof m_stream);
        deflateInit(&m_stream, level);
    }
    ~Deflater() { deflateEnd(&m_stream); }
    // A copy would share zlib's internal state, and both destructors would end it.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Z_SYNC_FLUSH brings out what was fed so far and ends on a byte boundary, so a rectangle can
    // be inflated before the next one arrives. The window carries on, so pieces must be inflated
    // in the order of these calls, with none left out.
    Bytes compress(const Bytes& in, int flush = Z_SYNC_FLUSH) {
        // deflate is called once, so the buffer must take the whole result. 1000 input bytes get
        // 1000 + 10 + 1024 = 2034, with room for the header, the flush marker and data that does
        // not shrink.
        Bytes out(in.size() + in.size() / 100 + 1024);
        m_stream.next_in = const_cast<Bytef*>(in.data());
        m_stream.avail_in = uInt(in.size());
        m_stream.next_out = out.data();
        m_stream.avail_out = uInt(out.size());
        deflate(&m_stream, flush);
        out.resize(out.size() - m_stream.avail_out);
        return out;
    }

private:
    z_stream m_stream;
};

// One complete zlib stream of its own.
inline Bytes zlibWhole(const Bytes& in) {
    // length is the capacity going in and the real size coming out, hence the resize. The compress
    // called here is zlib's function, which also ends the stream with its checksum.
    uLongf length = compressBound(uLong(in.size()));
    Bytes out(length);
    compress(out.data(), &length, in.data(), uLong(in.size()));
    out.resize(length);
    return out;
}

// Tiles of many sizes of palette: tile i has 1 + (13 i mod 140) colours, in short runs.
inline Picture makeNoisyPicture(const Format& f, int64_t w, int64_t h, int64_t tile, uint32_t seed = 7) {
    Picture p;
    p.width = w;
    p.height = h;
    p.pixels.assign(size_t(w * h), 0);
    uint32_t state = seed;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    int64_t index = 0;
    for (int64_t ty = 0; ty < h; ty += tile)
        for (int64_t tx = 0; tx < w; tx += tile, ++index) {
            // Tile 0 gets k = 1 and is solid, tile 1 gets 14, tile 10 gets 131 and tile 11 wraps
            // round to 4. It is an upper limit, as narrow formats merge colours and a small tile
            // may not draw them all.
            const uint32_t k = 1 + uint32_t(index * 13 % 140);
            uint32_t v = 0;
            for (int64_t y = ty; y < std::min(h, ty + tile); ++y)
                for (int64_t x = tx; x < std::min(w, tx + tile); ++x) {
                    // An even chance to draw again makes the runs short. The first pixel of a tile
                    // draws in any case, or it would show the initial 0.
                    if (next() % 2 == 0 || (x == tx && y == ty)) {
                        const uint32_t c = next() % k;
                        v = wireValue(f, uint8_t(c * 37 + index), uint8_t(c * 91), uint8_t(c * 53 + 7));
                    }
                    p.pixels[size_t(y * w + x)] = v;
                }
        }
    return p;
}

// 32-bit formats drop the unused byte and keep their byte order: 0x112233 goes out as 11 22 33
// when big-endian and 33 22 11 otherwise. This relies on the colour lying in the low 24 bits.
inline void appendCPixel(Bytes& out, const Format& f, uint32_t v) {
    if (f.pixelFormat.bitsPerPixel != 32)
        return appendPixel(out, f, v);
    if (f.bigEndian()) {
        appendU8(out, v >> 16);
        appendU8(out, v >> 8);
        appendU8(out, v);
    } else {
        appendU8(out, v);
        appendU8(out, v >> 8);
        appendU8(out, v >> 16);
    }
}

// The bytes add up to the length less one, and 255 means that another follows: 1 gives 00, 256
// gives FF 00, 600 gives FF FF 59. The length must be at least 1, since 0 would wrap to a huge
// unsigned number.
inline void appendRunLength(Bytes& out, uint64_t length) {
    uint64_t rest = length - 1;
    while (rest >= 255) {
        out.push_back(255);
        rest -= 255;
    }
    out.push_back(uint8_t(rest));
}

// The uncompressed tiles of a ZRLE rectangle; the tile kinds rotate so that each is sent.
inline Bytes encodeZRLETiles(const Format& f, const Picture& p, int& tileIndex) {
    Bytes out;
    for (int64_t ty = 0; ty < p.height; ty += 64)
        for (int64_t tx = 0; tx < p.width; tx += 64) {
            Picture t = p.sub(tx, ty, std::min<int64_t>(64, p.width - tx), std::min<int64_t>(64, p.height - ty));
            std::vector<uint32_t> palette;
            std::map<uint32_t, uint32_t> indexOf;
            for (uint32_t v : t.pixels)
                if (!indexOf.count(v)) {
                    indexOf[v] = uint32_t(palette.size());
                    palette.push_back(v);
                }
            // 0 asks for raw, 1 for a packed palette, 2 for plain runs, 3 for palette runs. A
            // solid tile ignores the choice. Above 127 colours 1 falls back to raw and 3 to plain
            // runs, as the size has seven bits.
            const int choice = tileIndex++ % 4;
            const size_t n = palette.size();
            if (n == 1) {
                appendU8(out, 1);
                appendCPixel(out, f, palette[0]);
            } else if (choice == 1 && n <= 127) {
                appendU8(out, uint32_t(n));
                for (uint32_t v : palette)
                    appendCPixel(out, f, v);
                // The widths divide 8, so no index straddles two bytes and used reaches exactly 8.
                const int bits = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
                for (int64_t y = 0; y < t.height; ++y) {
                    uint32_t acc = 0;
                    int used = 0;
                    for (int64_t x = 0; x < t.width; ++x) {
                        acc = acc << bits | indexOf[t.at(x, y)];
                        used += bits;
                        if (used == 8) {
                            out.push_back(uint8_t(acc));
                            acc = 0, used = 0;
                        }
                    }
                    // Each row starts on a new byte. Ten pixels of 2 bits fill two bytes and leave
                    // 4 bits, which move to the top of a third.
                    if (used)
                        out.push_back(uint8_t(acc << (8 - used)));
                }
            } else if (choice == 2 || (choice == 3 && n > 127)) {
                appendU8(out, 128);
                // These runs go on over row ends, unlike those of runsOf.
                for (size_t i = 0; i < t.pixels.size();) {
                    size_t e = i + 1;
                    while (e < t.pixels.size() && t.pixels[e] == t.pixels[i])
                        ++e;
                    appendCPixel(out, f, t.pixels[i]);
                    appendRunLength(out, e - i);
                    i = e;
                }
            } else if (choice == 3) {
                appendU8(out, uint32_t(128 + n));
                for (uint32_t v : palette)
                    appendCPixel(out, f, v);
                for (size_t i = 0; i < t.pixels.size();) {
                    size_t e = i + 1;
                    while (e < t.pixels.size() && t.pixels[e] == t.pixels[i])
                        ++e;
                    // Bit 7 tells whether a length follows. Index 3 alone is 03; five in a row are
                    // 83 04.
                    if (e - i == 1) {
                        appendU8(out, indexOf[t.pixels[i]]);
                    } else {
                        appendU8(out, 128 | indexOf[t.pixels[i]]);
                        appendRunLength(out, e - i);
                    }
                    i = e;
                }
            } else {
                appendU8(out, 0);
                for (uint32_t v : t.pixels)
                    appendCPixel(out, f, v);
            }
        }
    return out;
}

// A whole ZRLE rectangle: length and the tiles on the session's deflate stream.
inline Bytes encodeZRLE(const Format& f, const Picture& p, Deflater& deflater, int& tileIndex) {
    // The length counts compressed bytes, so compression comes first. Rectangles must reach the
    // decoder in the order in which they pass through this deflater.
    Bytes z = deflater.compress(encodeZRLETiles(f, p, tileIndex));
    Bytes out;
    appendU32(out, uint32_t(z.size()));
    append(out, z);
    return out;
}

inline Bytes lengthPrefixed(const Bytes& z) {
    Bytes out;
    appendU32(out, uint32_t(z.size()));
    append(out, z);
    return out;
}

// ZlibHex: the Hextile tiles, sent in turn uncompressed, as compressed raw pixels (bit 5) or as
// a compressed tile body (bit 6).
inline Bytes encodeZlibHex(const Format& f, const Picture& p, HextileState& s, Deflater& rawStream,
                           Deflater& hextileStream) {
    Bytes out;
    for (int64_t ty = 0; ty < p.height; ty += 16)
        for (int64_t tx = 0; tx < p.width; tx += 16) {
            Picture t = p.sub(tx, ty, std::min<int64_t>(16, p.width - tx), std::min<int64_t>(16, p.height - ty));
            // Read before encodeHextileTile, which moves tileIndex on.
            const int choice = s.tileIndex % 3;
            Bytes body;
            const uint8_t sub = encodeHextileTile(f, t, s, body);
            if (choice == 0) {
                appendU8(out, sub);
                append(out, body);
            } else if (sub & 1) {
                // The body is dropped and the pixels are encoded again. Byte 32 goes out alone, so
                // a background bit set on the raw tile is not sent.
                Bytes z = rawStream.compress(encodeRaw(f, t));
                appendU8(out, 32);
                appendU16(out, uint32_t(z.size()));
                append(out, z);
            } else {
                // Tile bodies and raw pixels have a deflate stream each, and a tile sent plainly
                // touches neither.
                Bytes z = hextileStream.compress(body);
                appendU8(out, uint32_t(sub | 64));
                appendU16(out, uint32_t(z.size()));
                append(out, z);
            }
        }
    return out;
}

// ---- Tight.

inline int tightPixelSize(const Format& f) {
    const RFBPixelFormat& pf = f.pixelFormat;
    // The answer is in bits: 24 means three bytes on the wire although bitsPerPixel is 32.
    if (pf.depth == 24 && pf.redMax == 255 && pf.greenMax == 255 && pf.blueMax == 255)
        return 24;
    return pf.bitsPerPixel == 8 ? 8 : pf.bitsPerPixel == 16 ? 16 : 32;
}

// Three-byte pixels go out as red, green, blue for both byte orders, because red is the low byte
// of the wire value. appendCPixel follows the byte order instead.
inline void appendTPixel(Bytes& out, const Format& f, uint32_t v) {
    if (tightPixelSize(f) == 24) {
        appendU8(out, v);
        appendU8(out, v >> 8);
        appendU8(out, v >> 16);
    } else {
        appendPixel(out, f, v);
    }
}

// Seven bits, seven bits, then eight, low part first; bit 7 says that another byte follows. 300
// gives AC 02 and 20000 gives A0 9C 01. The largest length that fits is 4194303.
inline void appendCompactLength(Bytes& out, uint64_t n) {
    out.push_back(uint8_t((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
    if (n > 0x7F) {
        out.push_back(uint8_t(((n >> 7) & 0x7F) | (n > 0x3FFF ? 0x80 : 0)));
        if (n > 0x3FFF)
            out.push_back(uint8_t(n >> 14));
    }
}

// The four streams of a Tight session, as the server keeps them.
struct TightStreams {
    Deflater streams[4];
    // Deflater cannot be assigned, so the old one is destroyed and a new one built in its place.
    // The next piece then begins with a zlib header and an empty window.
    void reset(int i) { streams[i].~Deflater(), new (&streams[i]) Deflater(); }
};

inline Bytes encodeTightFill(const Format& f, uint32_t v, uint8_t resetBits = 0) {
    // The reset bits reach just the control byte here. A caller that sets them has to reset its
    // own TightStreams to stay in step.
    Bytes out = {uint8_t(0x80 | resetBits)};
    appendTPixel(out, f, v);
    return out;
}

// Values from 0 up are the ids on the wire. tightNoFilter leaves the id out, and the data is then
// plain pixels, as with tightCopy.
enum TightFilter { tightNoFilter = -1, tightCopy = 0, tightPalette = 1, tightGradient = 2 };

// The filtered data of a basic rectangle, by the filter that the decoder will apply.
inline Bytes tightFilteredData(const Format& f, const Picture& p, TightFilter filter,
                               const std::vector<uint32_t>& palette) {
    Bytes data;
    const int size = tightPixelSize(f);
    if (filter == tightPalette) {
        std::map<uint32_t, uint32_t> indexOf;
        for (size_t i = 0; i < palette.size(); ++i)
            indexOf[palette[i]] = uint32_t(i);
        for (int64_t y = 0; y < p.height; ++y) {
            // Two colours take one bit per pixel, the first in the highest bit, with rows padded:
            // 37 pixels need five bytes, the last holding 5 bits shifted up by 3. Other palettes
            // take a byte per pixel.
            if (palette.size() == 2) {
                uint32_t acc = 0;
                int used = 0;
                for (int64_t x = 0; x < p.width; ++x) {
                    acc = acc << 1 | indexOf[p.at(x, y)];
                    if (++used == 8)
                        data.push_back(uint8_t(acc)), acc = 0, used = 0;
                }
                if (used)
                    data.push_back(uint8_t(acc << (8 - used)));
            } else {
                for (int64_t x = 0; x < p.width; ++x)
                    data.push_back(uint8_t(indexOf[p.at(x, y)]));
            }
        }
        return data;
    }
    // With 8-bit or full 32-bit pixels the gradient case drops through to plain pixels at the end,
    // while encodeTightBasic still sends filter id 2.
    if (filter == tightGradient && (size == 16 || size == 24)) {
        // Channels of the wire value: 8-bit red, green, blue, or the 5-6-5 fields.
        const int shifts[3] = {size == 24 ? 0 : 11, size == 24 ? 8 : 5, size == 24 ? 16 : 0};
        const int maxima[3] = {size == 24 ? 255 : 31, size == 24 ? 255 : 63, size == 24 ? 255 : 31};
        for (int64_t y = 0; y < p.height; ++y)
            for (int64_t x = 0; x < p.width; ++x) {
                uint32_t packed = 0;
                for (int k = 0; k < 3; ++k) {
                    auto ch = [&](int64_t i, int64_t j) -> int {
                        return i < 0 || j < 0 ? 0 : int(p.at(i, j) >> shifts[k]) & maxima[k];
                    };
                    // Neighbours outside the picture count as 0. Left 200, above 180 and corner
                    // 100 predict 280, cut to 255. A pixel of 250 is sent as -5 & 255 = 251, and
                    // 255 + 251 gives 250 again modulo 256.
                    int prediction = ch(x - 1, y) + ch(x, y - 1) - ch(x - 1, y - 1);
                    prediction = prediction < 0 ? 0 : prediction > maxima[k] ? maxima[k] : prediction;
                    const uint32_t diff = uint32_t(ch(x, y) - prediction) & uint32_t(maxima[k]);
                    if (size == 24)
                        data.push_back(uint8_t(diff));
                    else
                        packed |= diff << shifts[k];
                }
                if (size == 16)
                    appendPixel(data, f, packed);
            }
        return data;
    }
    for (uint32_t v : p.pixels)
        appendTPixel(data, f, v);
    return data;
}

// A basic-compression rectangle on `stream`; the filter id is sent unless tightNoFilter.
inline Bytes encodeTightBasic(const Format& f, const Picture& p, TightFilter filter, int stream, TightStreams& streams,
                              uint8_t resetBits = 0) {
    std::vector<uint32_t> palette;
    if (filter == tightPalette) {
        for (uint32_t v : p.pixels)
            if (std::find(palette.begin(), palette.end(), v) == palette.end())
                palette.push_back(v);
    }
    // Stream number in bits 4 and 5, bit 6 when a filter id follows, resets in the low four bits.
    // Gradient on stream 2 starts with 0x60 0x02.
    Bytes out = {uint8_t(stream << 4 | (filter != tightNoFilter ? 0x40 : 0) | resetBits)};
    if (filter != tightNoFilter)
        out.push_back(uint8_t(filter));
    if (filter == tightPalette) {
        // The size is stored less one, so 256 colours fit as 255.
        out.push_back(uint8_t(palette.size() - 1));
        for (uint32_t v : palette)
            appendTPixel(out, f, v);
    }
    // Resets come before compression, so that this rectangle's data already starts the new stream.
    // They happen even when the data is then too short to be compressed.
    for (int k = 0; k < 4; ++k)
        if (resetBits & (1 << k))
            streams.reset(k);
    Bytes data = tightFilteredData(f, p, filter, palette);
    // Short data goes out as it is, with no length, and leaves the stream untouched. The filtered
    // size decides: an 8 by 8 two-colour picture has 64 pixels but 8 bytes.
    if (data.size() < 12) {
        append(out, data);
        return out;
    }
    Bytes z = streams.streams[stream].compress(data);
    appendCompactLength(out, z.size());
    append(out, z);
    return out;
}

// ---- The fixture's pieces.

// A framebuffer of the size, filled with a sentinel so that writes outside a rectangle show.
struct Screen {
    KSmartPtr<RFBFramebuffer> framebuffer;
    KSmartPtr<RFBTestLayer> layer;

    Screen(int32_t format, int64_t w, int64_t h) {
        framebuffer = kNew<RFBFramebuffer>(0);
        framebuffer->setInternalFormat(format);
        framebuffer->setPhysicalSize(w, h);
        framebuffer->fillRectWithPixel(sentinel(), 0, 0, w, h);
        layer = kNew<RFBTestLayer>(framebuffer.get());
        // Read back rather than assumed, since the stored word depends on the framebuffer format.
        // The size must be at least 1 by 1.
        m_sentinelWord = word(0, 0);
    }
    static uint32_t sentinel() { return 0x5A5A5A5A; }
    // Two-byte pixels are joined low byte first. Four-byte ones are copied, which avoids an
    // unaligned read, and follow the host's byte order. The coordinates are not checked.
    uint32_t word(int64_t x, int64_t y) const {
        KBitmap* b = framebuffer->bitmap();
        const uint8_t* row = b->rowPointer(y);
        if (b->bytesPerPixel() == 2)
            return uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    uint32_t sentinelWord() const { return m_sentinelWord; }

private:
    uint32_t m_sentinelWord = 0;
};

// An input buffer over bytes that the test keeps alive.
inline KSmartPtr<RFBNetworkSource> sourceOver(const Bytes& bytes) {
    KSmartPtr<KDataInputStream> stream = KDataInputStream::inputStreamWithBytes(bytes.data(), bytes.size());
    stream->setTimeout(0.1);
    return RFBNetworkSource::sourceWithStream(stream.get());
}

// How far the decoders have read.
inline uint64_t bytesConsumed(RFBNetworkSource* source) {
    // The input buffer reads ahead: what it holds has not been consumed.
    KSmartPtr<KInputStream> stream(source->connectionStream());
    // Position 500 with 120 bytes still held means 380 consumed. A connection stream of another
    // class gives 0.
    KDataInputStream* s = kQueryClass<KDataInputStream>(stream);
    return s ? s->position() - source->heldLength() : 0;
}

// Compares the framebuffer area at (x, y) with the picture; reports the first differences.
inline ::testing::AssertionResult matches(const Screen& screen, const Format& f, const Picture& p, int64_t x,
                                          int64_t y) {
    const bool is32 = f.pixelFormat.bitsPerPixel == 32;
    int failures = 0;
    std::string text;
    for (int64_t j = 0; j < p.height; ++j)
        for (int64_t i = 0; i < p.width; ++i) {
            uint32_t got = screen.word(x + i, y + j);
            if (is32)
                got &= 0xFFFFFF;
            const uint32_t want = expectedWord(f, p.at(i, j));
            // Counting goes on after the fifth difference, so the message has a few samples and
            // the full number. Its coordinates are relative to the picture, not the screen.
            if (got != want && failures++ < 5)
                text += " (" + std::to_string(i) + "," + std::to_string(j) + "): got " + std::to_string(got) +
                        " want " + std::to_string(want);
        }
    if (failures)
        return ::testing::AssertionFailure() << failures << " pixels differ in " << f.name << ":" << text;
    return ::testing::AssertionSuccess();
}

// Is every pixel outside the rectangle still the sentinel?
inline ::testing::AssertionResult untouchedOutside(const Screen& screen, int64_t x, int64_t y, int64_t w, int64_t h) {
    KIntSize size = screen.framebuffer->size();
    for (int64_t j = 0; j < size.height; ++j)
        for (int64_t i = 0; i < size.width; ++i) {
            const bool inside = i >= x && i < x + w && j >= y && j < y + h;
            if (!inside && screen.word(i, j) != screen.sentinelWord())
                return ::testing::AssertionFailure() << "pixel (" << i << "," << j << ") outside was written";
        }
    return ::testing::AssertionSuccess();
}

// An empty rectangle has no inside, so the whole framebuffer is checked.
inline ::testing::AssertionResult untouched(const Screen& screen) { return untouchedOutside(screen, 0, 0, 0, 0); }

}  // namespace rfbtest
