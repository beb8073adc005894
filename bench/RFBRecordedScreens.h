// The recorded screens of the VNC benchmarks: full-screen FramebufferUpdates (32 bits per pixel)
// of four screens that stand for what servers send (a static desktop, scrolling text, a photo and
// noise), made once per size by small encoders here that choose sub-encodings the way a server
// does, and the session's side of replaying one: the update's header, each rectangle's header,
// the decoder, the dirty area.
#pragma once

#include "RFBDecoderHextile.h"
#include "RFBDecoderRaw.h"
#include "RFBDecoderTight.h"
#include "RFBDecoderZRLE.h"
#include "RFBDecoderZlib.h"
#include "RFBNetworkSource.h"
#include "VNCRegistry.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"
#include "streams/KByteReader.h"
#include "streams/KDataInputStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

K_CLASS_STATICS(BenchLayer);

class BenchLayer : public KInheritsImplements1<KObject, MVLPFrameBufferLayer, BenchLayer_statics::typeNameVal> {
public:
    explicit BenchLayer(RFBFramebuffer* fb) : m_fb(fb) {}
    KSmartPtr<RFBFramebuffer> frameBuffer() override { return m_fb; }

private:
    KSmartPtr<RFBFramebuffer> m_fb;
};

namespace {

typedef std::vector<uint8_t> Bytes;
typedef std::vector<uint32_t> Pixels;

// The size the screens are made in and replayed at; set with ScreenSize before a recording is asked for.
int64_t kWidth = 1920;
int64_t kHeight = 1080;
inline double screenPixels() { return double(kWidth * kHeight); }
struct ScreenSize {
    ScreenSize(int64_t width, int64_t height) : previousWidth(kWidth), previousHeight(kHeight) {
        kWidth = width;
        kHeight = height;
    }
    ~ScreenSize() {
        kWidth = previousWidth;
        kHeight = previousHeight;
    }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;
    int64_t previousWidth, previousHeight;
};

// ---- The four screens, as 32-bit wire values (red lowest, padding byte 0).

uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return (r & 255) | (g & 255) << 8 | (b & 255) << 16; }

struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
};

void fill(Pixels& p, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t v) {
    for (int64_t j = std::max<int64_t>(y, 0); j < std::min(kHeight, y + h); ++j)
        for (int64_t i = std::max<int64_t>(x, 0); i < std::min(kWidth, x + w); ++i)
            p[size_t(j * kWidth + i)] = v;
}

// A 5 x 8 glyph cell in a 7 x 14 box: a few strokes chosen by the character, with one grey level
// of anti-aliasing at stroke ends.
void glyph(Pixels& p, int64_t x, int64_t y, uint32_t c, uint32_t ink, uint32_t edge) {
    if (c % 7 == 0)
        return;  // a space
    Random r(c);
    for (int64_t j = 0; j < 9; ++j) {
        const uint32_t bits = r.next();
        for (int64_t i = 0; i < 5; ++i) {
            const uint32_t b = (bits >> (2 * i)) & 3;
            if (b == 0 || y + j + 3 < 0 || y + j + 3 >= kHeight || x + i >= kWidth)
                continue;
            p[size_t((y + j + 3) * kWidth + x + i)] = b == 1 ? edge : ink;
        }
    }
}

void textLine(Pixels& p, int64_t x, int64_t y, int64_t width, uint32_t seed, uint32_t ink, uint32_t edge) {
    Random r(seed);
    const int64_t length = width / 7 * int64_t(50 + r.next() % 50) / 100;
    for (int64_t k = 0; k < length; ++k)
        glyph(p, x + 7 * k, y, r.next(), ink, edge);
}

Pixels desktop() {
    Pixels p(size_t(kWidth * kHeight));
    fill(p, 0, 0, kWidth, kHeight, rgb(58, 110, 165));
    fill(p, 0, 0, kWidth, 28, rgb(40, 40, 40));
    for (int64_t k = 0; k < 12; ++k)
        textLine(p, 10 + 80 * k, 7, 70, uint32_t(900 + k), rgb(230, 230, 230), rgb(120, 120, 120));
    fill(p, 0, kHeight - 44, kWidth, 44, rgb(32, 32, 36));
    for (int64_t k = 0; k < 10; ++k)
        fill(p, 60 + 52 * k, kHeight - 38, 32, 32,
             rgb(uint32_t(60 + 19 * k), uint32_t(200 - 13 * k), uint32_t(90 + 15 * k)));
    struct Window {
        int64_t x, y, w, h;
    };
    const Window windows[] = {{120, 90, 900, 640}, {700, 260, 1000, 620}, {1300, 80, 520, 360}};
    uint32_t seed = 1;
    for (const Window& w : windows) {
        fill(p, w.x - 1, w.y - 1, w.w + 2, w.h + 2, rgb(20, 20, 20));
        // A title bar with a slight vertical gradient, as themes draw them.
        for (int64_t j = 0; j < 30; ++j)
            fill(p, w.x, w.y + j, w.w, 1, rgb(uint32_t(70 + j), uint32_t(70 + j), uint32_t(80 + j)));
        textLine(p, w.x + 12, w.y + 8, 300, seed++, rgb(240, 240, 240), rgb(150, 150, 155));
        for (int64_t k = 0; k < 3; ++k)
            fill(p, w.x + w.w - 26 - 22 * k, w.y + 8, 14, 14, k == 0 ? rgb(200, 60, 50) : rgb(150, 150, 150));
        fill(p, w.x, w.y + 30, w.w, w.h - 30, rgb(255, 255, 255));
        fill(p, w.x, w.y + 30, 180, w.h - 30, rgb(236, 238, 242));
        for (int64_t line = 0; w.y + 40 + 16 * (line + 1) < w.y + w.h; ++line) {
            textLine(p, w.x + 8, w.y + 40 + 16 * line, 160, seed++, rgb(60, 60, 70), rgb(160, 160, 170));
            textLine(p, w.x + 196, w.y + 40 + 16 * line, w.w - 210, seed++, rgb(0, 0, 0), rgb(140, 140, 140));
        }
    }
    // Icons on the desktop.
    for (int64_t k = 0; k < 6; ++k) {
        fill(p, 30, 60 + 90 * k, 48, 48, rgb(uint32_t(220 - 30 * k), uint32_t(120 + 20 * k), 60));
        textLine(p, 24, 112 + 90 * k, 60, uint32_t(500 + k), rgb(255, 255, 255), rgb(150, 180, 210));
    }
    return p;
}

// A page of source text one frame after a scroll: the earlier frame moved up by 37 rows, which
// leaves text cut through its lines at the top.
Pixels scrollingText() {
    const int64_t shift = 37;
    Pixels p(size_t(kWidth * kHeight), rgb(255, 255, 255));
    const uint32_t inks[4] = {rgb(0, 0, 0), rgb(0, 0, 160), rgb(0, 120, 0), rgb(150, 0, 90)};
    for (int64_t line = 0; 16 * line < kHeight + shift; ++line) {
        const int64_t y = 16 * line - shift;
        if (y < -16)
            continue;
        Random r{uint64_t(line)};
        const int64_t indent = 28 * int64_t(r.next() % 5);
        int64_t x = 60 + indent;
        // Words in a few colours, as syntax colouring gives them.
        while (x < kWidth - 120) {
            const int64_t word = 7 * int64_t(2 + r.next() % 9);
            const uint32_t ink = inks[r.next() % 4];
            textLine(p, x, y, word, r.next(), ink, rgb(170, 170, 170));
            x += word + 7;
            if (r.next() % 9 == 0)
                break;
        }
        textLine(p, 8, y, 35, uint32_t(line + 7000), rgb(150, 150, 150), rgb(210, 210, 210));
    }
    return p;
}

// Smooth natural-image-like content: low-frequency sinusoids per channel and a little noise.
Pixels photo() {
    Pixels p(size_t(kWidth * kHeight));
    Random r(3);
    for (int64_t y = 0; y < kHeight; ++y)
        for (int64_t x = 0; x < kWidth; ++x) {
            const double fx = double(x) / kWidth, fy = double(y) / kHeight;
            double c[3];
            c[0] = 128 + 60 * std::sin(6.1 * fx + 1.3 * fy) + 35 * std::sin(17.0 * fy - 9.0 * fx) +
                   20 * std::cos(31.0 * fx * fy + 2.0);
            c[1] = 110 + 55 * std::sin(4.3 * fy + 2.2 * fx + 0.7) + 30 * std::cos(13.0 * fx + 11.0 * fy) +
                   18 * std::sin(41.0 * fx - 3.0);
            c[2] = 100 + 70 * std::cos(3.7 * fx - 5.1 * fy) + 25 * std::sin(23.0 * fx + 19.0 * fy);
            uint32_t v = 0;
            for (int k = 0; k < 3; ++k) {
                const int n = int(r.next() % 7) - 3;
                v |= uint32_t(std::min(255.0, std::max(0.0, c[k] + n))) << (8 * k);
            }
            p[size_t(y * kWidth + x)] = v;
        }
    return p;
}

Pixels noise() {
    Pixels p(size_t(kWidth * kHeight));
    Random r(11);
    for (uint32_t& v : p)
        v = r.next() & 0xFFFFFF;
    return p;
}

// ---- Wire helpers.

void u8(Bytes& out, uint32_t v) { out.push_back(uint8_t(v)); }
void u16(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
void u32(Bytes& out, uint32_t v) {
    u16(out, v >> 16);
    u16(out, v & 0xFFFF);
}
void pixel32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void pixel24(Bytes& out, uint32_t v) {
    for (int i = 0; i < 3; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void updateHeader(Bytes& out, uint32_t rectangles) {
    u8(out, 0);
    u8(out, 0);
    u16(out, rectangles);
}
void rectangleHeader(Bytes& out, int64_t x, int64_t y, int64_t w, int64_t h, int32_t encoding) {
    u16(out, uint32_t(x));
    u16(out, uint32_t(y));
    u16(out, uint32_t(w));
    u16(out, uint32_t(h));
    u32(out, uint32_t(encoding));
}

class Deflater {
public:
    explicit Deflater(int level) {
        std::memset(&m_stream, 0, sizeof m_stream);
        deflateInit(&m_stream, level);
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    Bytes compress(const Bytes& in) {
        Bytes out(deflateBound(&m_stream, uLong(in.size())) + 64);
        m_stream.next_in = const_cast<Bytef*>(in.data());
        m_stream.avail_in = uInt(in.size());
        m_stream.next_out = out.data();
        m_stream.avail_out = uInt(out.size());
        deflate(&m_stream, Z_SYNC_FLUSH);
        out.resize(out.size() - m_stream.avail_out);
        return out;
    }

private:
    z_stream m_stream;
};

// A recorded update and what its baseline needs: the pixel bytes (Raw), the compressed chunks
// in stream order with their stream and inflated size (zlib encodings), the JPEG rectangles.
struct Chunk {
    int stream;
    Bytes bytes;
    uint64_t inflated;
};
struct Jpeg {
    Bytes bytes;
    int64_t width, height;
};
struct Recording {
    Bytes wire;
    Bytes pixelBytes;
    std::vector<Chunk> chunks;
    std::vector<Jpeg> jpegs;
};

Recording encodeRaw(const Pixels& p) {
    Recording rec;
    updateHeader(rec.wire, 1);
    rectangleHeader(rec.wire, 0, 0, kWidth, kHeight, 0);
    for (uint32_t v : p)
        pixel32(rec.pixelBytes, v);
    append(rec.wire, rec.pixelBytes);
    return rec;
}

Recording encodeZlib(const Pixels& p) {
    Recording rec;
    Bytes raw;
    for (uint32_t v : p)
        pixel32(raw, v);
    Deflater deflater(6);
    Bytes z = deflater.compress(raw);
    updateHeader(rec.wire, 1);
    rectangleHeader(rec.wire, 0, 0, kWidth, kHeight, 6);
    u32(rec.wire, uint32_t(z.size()));
    append(rec.wire, z);
    rec.chunks.push_back({0, z, raw.size()});
    return rec;
}

// Hextile: solid tiles as a background, two-colour tiles as foreground runs, few-colour tiles as
// coloured runs, the rest raw; whichever is smallest.
Recording encodeHextile(const Pixels& p) {
    Recording rec;
    updateHeader(rec.wire, 1);
    rectangleHeader(rec.wire, 0, 0, kWidth, kHeight, 5);
    bool haveBackground = false, haveForeground = false;
    uint32_t background = 0, foreground = 0;
    for (int64_t ty = 0; ty < kHeight; ty += 16)
        for (int64_t tx = 0; tx < kWidth; tx += 16) {
            const int64_t tw = std::min<int64_t>(16, kWidth - tx), th = std::min<int64_t>(16, kHeight - ty);
            std::map<uint32_t, int> counts;
            for (int64_t y = ty; y < ty + th; ++y)
                for (int64_t x = tx; x < tx + tw; ++x)
                    ++counts[p[size_t(y * kWidth + x)]];
            uint32_t bg = counts.begin()->first;
            for (auto& c : counts)
                if (c.second > counts[bg])
                    bg = c.first;
            struct Run {
                int64_t x, y, w;
                uint32_t v;
            };
            std::vector<Run> runs;
            for (int64_t y = 0; y < th; ++y)
                for (int64_t x = 0; x < tw;) {
                    const uint32_t v = p[size_t((ty + y) * kWidth + tx + x)];
                    int64_t e = x + 1;
                    while (e < tw && p[size_t((ty + y) * kWidth + tx + e)] == v)
                        ++e;
                    if (v != bg)
                        runs.push_back({x, y, e - x, v});
                    x = e;
                }
            const bool mono = counts.size() == 2;
            const uint64_t runBytes = runs.size() * (mono ? 2 : 6);
            const uint64_t rawBytes = uint64_t(4 * tw * th);
            uint8_t sub = 0;
            Bytes body;
            if (counts.size() > 1 && (runs.size() > 255 || runBytes + 10 >= rawBytes)) {
                sub = 1;
                for (int64_t y = ty; y < ty + th; ++y)
                    for (int64_t x = tx; x < tx + tw; ++x)
                        pixel32(body, p[size_t(y * kWidth + x)]);
                haveBackground = haveForeground = false;
            } else {
                if (!haveBackground || background != bg) {
                    sub |= 2;
                    pixel32(body, bg);
                    background = bg;
                    haveBackground = true;
                }
                if (!runs.empty()) {
                    sub |= 8;
                    if (mono) {
                        if (!haveForeground || foreground != runs[0].v) {
                            sub |= 4;
                            pixel32(body, runs[0].v);
                            foreground = runs[0].v;
                            haveForeground = true;
                        }
                    } else {
                        sub |= 16;
                        foreground = runs.back().v;
                        haveForeground = true;
                    }
                    u8(body, uint32_t(runs.size()));
                    for (const Run& r : runs) {
                        if (!mono)
                            pixel32(body, r.v);
                        u8(body, uint32_t(r.x << 4 | r.y));
                        u8(body, uint32_t((r.w - 1) << 4));
                    }
                }
            }
            u8(rec.wire, sub);
            append(rec.wire, body);
        }
    return rec;
}

void runLength(Bytes& out, uint64_t length) {
    for (uint64_t rest = length - 1;; rest -= 255) {
        if (rest < 255) {
            out.push_back(uint8_t(rest));
            break;
        }
        out.push_back(255);
    }
}

// ZRLE: per 64 x 64 tile the smallest of raw, solid, packed palette, plain run-length and
// palette run-length, as a server weighs them. CPIXELs of `cpixelBytes` bytes: 3 for the 32-bit
// screens, 2 for their 16-bit words, in the pixel format's byte order.
void cpixel(Bytes& out, uint32_t v, int cpixelBytes, bool bigEndian) {
    for (int i = 0; i < cpixelBytes; ++i)
        out.push_back(uint8_t(v >> (8 * (bigEndian ? cpixelBytes - 1 - i : i))));
}

void encodeZRLETile(const Pixels& p, int64_t tx, int64_t ty, int64_t tw, int64_t th, Bytes& out, int cpixelBytes = 3,
                    bool bigEndian = false) {
    const uint64_t cp = uint64_t(cpixelBytes);
    std::vector<uint32_t> t;
    for (int64_t y = ty; y < ty + th; ++y)
        for (int64_t x = tx; x < tx + tw; ++x)
            t.push_back(p[size_t(y * kWidth + x)]);
    std::unordered_map<uint32_t, uint32_t> index;
    std::vector<uint32_t> palette;
    uint64_t runs = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (i == 0 || t[i] != t[i - 1])
            ++runs;
        if (palette.size() <= 127 && !index.count(t[i])) {
            index[t[i]] = uint32_t(palette.size());
            palette.push_back(t[i]);
        }
    }
    if (palette.size() == 1) {
        out.push_back(1);
        cpixel(out, palette[0], cpixelBytes, bigEndian);
        return;
    }
    const uint64_t count = t.size();
    const uint64_t rawSize = cp * count;
    const uint64_t plainRLE = (cp + 1) * runs + count / 255 + 1;
    uint64_t best = std::min(rawSize, plainRLE);
    int choice = rawSize <= plainRLE ? 0 : 128;
    if (palette.size() <= 127) {
        const uint64_t n = palette.size();
        const int bits = n <= 2 ? 1 : n <= 4 ? 2 : n <= 16 ? 4 : 8;
        const uint64_t packed = bits < 8 ? cp * n + uint64_t((tw * bits + 7) / 8 * th) : ~0ull;
        const uint64_t paletteRLE = cp * n + 2 * runs;
        if (packed < best)
            best = packed, choice = int(n);
        if (paletteRLE < best)
            best = paletteRLE, choice = int(128 + n);
    }
    out.push_back(uint8_t(choice));
    if (choice == 0) {
        for (uint32_t v : t)
            cpixel(out, v, cpixelBytes, bigEndian);
        return;
    }
    if (choice != 128)
        for (uint32_t v : palette)
            cpixel(out, v, cpixelBytes, bigEndian);
    if (choice < 128) {
        const int bits = palette.size() <= 2 ? 1 : palette.size() <= 4 ? 2 : 4;
        for (int64_t y = 0; y < th; ++y) {
            uint32_t acc = 0;
            int filled = 0;
            for (int64_t x = 0; x < tw; ++x) {
                acc = acc << bits | index[t[size_t(y * tw + x)]];
                filled += bits;
                if (filled == 8) {
                    out.push_back(uint8_t(acc));
                    acc = 0;
                    filled = 0;
                }
            }
            if (filled)
                out.push_back(uint8_t(acc << (8 - filled)));
        }
        return;
    }
    for (size_t i = 0; i < t.size();) {
        size_t e = i + 1;
        while (e < t.size() && t[e] == t[i])
            ++e;
        if (choice == 128) {
            cpixel(out, t[i], cpixelBytes, bigEndian);
            runLength(out, e - i);
        } else if (e - i == 1) {
            out.push_back(uint8_t(index[t[i]]));
        } else {
            out.push_back(uint8_t(128 | index[t[i]]));
            runLength(out, e - i);
        }
        i = e;
    }
}

Recording encodeZRLE(const Pixels& p) {
    Recording rec;
    Bytes tiles;
    for (int64_t ty = 0; ty < kHeight; ty += 64)
        for (int64_t tx = 0; tx < kWidth; tx += 64)
            encodeZRLETile(p, tx, ty, std::min<int64_t>(64, kWidth - tx), std::min<int64_t>(64, kHeight - ty), tiles);
    Deflater deflater(6);
    Bytes z = deflater.compress(tiles);
    updateHeader(rec.wire, 1);
    rectangleHeader(rec.wire, 0, 0, kWidth, kHeight, 16);
    u32(rec.wire, uint32_t(z.size()));
    append(rec.wire, z);
    rec.chunks.push_back({0, z, tiles.size()});
    return rec;
}

// A screen's pixels as RGB565 words, the 16-bit format a session at the default depth asks for.
Pixels to565(const Pixels& p) {
    Pixels words(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const uint32_t v = p[i];
        words[i] = ((v & 0xFF) >> 3) << 11 | ((v >> 8 & 0xFF) >> 2) << 5 | (v >> 16 & 0xFF) >> 3;
    }
    return words;
}

// ZRLE as a live server sends a changed screen: full-width rectangles of at most 65,536 pixels,
// each its own zlib flush on the session's one stream (so one inflate call each), at 32 bits a
// pixel or, with `sixteen`, in RGB565 words; with `bigEndian`, for a client that asked for
// big-endian pixels.
Recording encodeZRLEBands(const Pixels& screen, bool sixteen, bool bigEndian = false) {
    const Pixels p = sixteen ? to565(screen) : screen;
    const int cp = sixteen ? 2 : 3;
    const int64_t band = std::max<int64_t>(1, 65536 / kWidth);
    Recording rec;
    updateHeader(rec.wire, uint32_t((kHeight + band - 1) / band));
    Deflater deflater(6);
    for (int64_t y = 0; y < kHeight; y += band) {
        const int64_t rows = std::min(band, kHeight - y);
        Bytes tiles;
        for (int64_t ty = y; ty < y + rows; ty += 64)
            for (int64_t tx = 0; tx < kWidth; tx += 64)
                encodeZRLETile(p, tx, ty, std::min<int64_t>(64, kWidth - tx), std::min<int64_t>(64, y + rows - ty),
                               tiles, cp, bigEndian);
        Bytes z = deflater.compress(tiles);
        rectangleHeader(rec.wire, 0, y, kWidth, rows, 16);
        u32(rec.wire, uint32_t(z.size()));
        append(rec.wire, z);
        rec.chunks.push_back({0, z, tiles.size()});
    }
    return rec;
}

// ---- Tight: the frame in bands of 32 rows (under the 65536 pixels a server puts in one
// rectangle); solid bands are fills. In the basic recording bands of up to 256 colours go through
// the palette filter (two colours as bits, on stream 1; more as indices, on stream 2) and the rest
// copy-filtered on stream 0; in the JPEG recording every band that is not solid is a JPEG, so
// that its baseline is the decoder's whole work.

const int64_t kTightBand = 32;
const int kJpegQuality = 80;

void compactLength(Bytes& out, uint64_t n) {
    out.push_back(uint8_t((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
    if (n > 0x7F) {
        out.push_back(uint8_t(((n >> 7) & 0x7F) | (n > 0x3FFF ? 0x80 : 0)));
        if (n > 0x3FFF)
            out.push_back(uint8_t(n >> 14));
    }
}

Bytes jpegOf(const Pixels& p, int64_t y0, int64_t rows) {
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outLength = 0;
    jpeg_mem_dest(&c, &out, &outLength);
    c.image_width = JDIMENSION(kWidth);
    c.image_height = JDIMENSION(rows);
    c.input_components = 4;
    c.in_color_space = JCS_EXT_RGBX;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, kJpegQuality, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int64_t y = y0; y < y0 + rows; ++y) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(&p[size_t(y * kWidth)]));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(out, out + outLength);
    free(out);
    return bytes;
}

Recording encodeTight(const Pixels& p, bool jpeg) {
    Recording rec;
    const int64_t bands = (kHeight + kTightBand - 1) / kTightBand;
    updateHeader(rec.wire, uint32_t(bands));
    Deflater copyStream(1), monoStream(1), indexStream(1);
    for (int64_t y = 0; y < kHeight; y += kTightBand) {
        const int64_t rows = std::min(kTightBand, kHeight - y);
        rectangleHeader(rec.wire, 0, y, kWidth, rows, 7);
        std::unordered_map<uint32_t, uint32_t> index;
        std::vector<uint32_t> palette;
        for (int64_t j = y; j < y + rows && palette.size() <= 256; ++j)
            for (int64_t x = 0; x < kWidth && palette.size() <= 256; ++x) {
                const uint32_t v = p[size_t(j * kWidth + x)];
                if (index.emplace(v, uint32_t(palette.size())).second)
                    palette.push_back(v);
            }
        if (palette.size() == 1) {
            u8(rec.wire, 0x80);
            pixel24(rec.wire, palette[0]);
            continue;
        }
        if (jpeg) {
            Bytes j = jpegOf(p, y, rows);
            u8(rec.wire, 0x90);
            compactLength(rec.wire, j.size());
            append(rec.wire, j);
            rec.jpegs.push_back({j, kWidth, rows});
            continue;
        }
        Bytes data;
        int stream;
        if (palette.size() > 256) {
            stream = 0;
            u8(rec.wire, 0x00);
            for (int64_t j = y; j < y + rows; ++j)
                for (int64_t x = 0; x < kWidth; ++x)
                    pixel24(data, p[size_t(j * kWidth + x)]);
        } else {
            stream = palette.size() == 2 ? 1 : 2;
            u8(rec.wire, uint32_t(0x40 | stream << 4));
            u8(rec.wire, 1);
            u8(rec.wire, uint32_t(palette.size() - 1));
            for (uint32_t v : palette)
                pixel24(rec.wire, v);
            for (int64_t j = y; j < y + rows; ++j) {
                if (stream == 2) {
                    for (int64_t x = 0; x < kWidth; ++x)
                        data.push_back(uint8_t(index[p[size_t(j * kWidth + x)]]));
                    continue;
                }
                uint32_t acc = 0;
                for (int64_t x = 0; x < kWidth; ++x) {
                    acc = acc << 1 | index[p[size_t(j * kWidth + x)]];
                    if (x % 8 == 7) {
                        data.push_back(uint8_t(acc));
                        acc = 0;
                    }
                }
                if (kWidth % 8)
                    data.push_back(uint8_t(acc << (8 - kWidth % 8)));
            }
        }
        Deflater& d = stream == 0 ? copyStream : stream == 1 ? monoStream : indexStream;
        Bytes z = d.compress(data);
        compactLength(rec.wire, z.size());
        append(rec.wire, z);
        rec.chunks.push_back({stream, z, data.size()});
    }
    return rec;
}

// ---- The recordings, each made once.

enum Encoding { raw, hextile, zlib, zrle, tight, tightJPEG, zrleBands, zrle16Bands, zrleBandsBE, zrle16BandsBE };
const char* const kContentNames[] = {"desktop", "scroll", "photo", "noise"};

const Pixels& content(int which) {
    static std::map<std::pair<int, int64_t>, Pixels> made;
    const std::pair<int, int64_t> key(which, kWidth * 100000 + kHeight);
    auto it = made.find(key);
    if (it != made.end())
        return it->second;
    Pixels p = which == 0 ? desktop() : which == 1 ? scrollingText() : which == 2 ? photo() : noise();
    return made.emplace(key, std::move(p)).first->second;
}

const Recording& recording(Encoding e, int which) {
    static std::map<std::tuple<int, int, int64_t>, Recording> made;
    const std::tuple<int, int, int64_t> key(int(e), which, kWidth * 100000 + kHeight);
    auto it = made.find(key);
    if (it != made.end())
        return it->second;
    const Pixels& p = content(which);
    Recording r;
    switch (e) {
    case raw:
        r = encodeRaw(p);
        break;
    case hextile:
        r = encodeHextile(p);
        break;
    case zlib:
        r = encodeZlib(p);
        break;
    case zrle:
        r = encodeZRLE(p);
        break;
    case tight:
        r = encodeTight(p, false);
        break;
    case tightJPEG:
        r = encodeTight(p, true);
        break;
    case zrleBands:
    case zrle16Bands:
        r = encodeZRLEBands(p, e == zrle16Bands);
        break;
    case zrleBandsBE:
    case zrle16BandsBE:
        r = encodeZRLEBands(p, e == zrle16BandsBE, true);
        break;
    }
    return made.emplace(key, std::move(r)).first->second;
}

RFBPixelFormat format32() {
    RFBPixelFormat f;
    f.bitsPerPixel = 32;
    f.depth = 24;
    f.trueColour = 1;
    f.redMax = f.greenMax = f.blueMax = 255;
    f.redShift = 0;
    f.greenShift = 8;
    f.blueShift = 16;
    return f;
}

// RGB565, as a session at the default depth of 16 bits a pixel asks for it.
[[maybe_unused]] RFBPixelFormat format16() {
    RFBPixelFormat f;
    f.bitsPerPixel = 16;
    f.depth = 16;
    f.trueColour = 1;
    f.redMax = 31;
    f.greenMax = 63;
    f.blueMax = 31;
    f.redShift = 11;
    f.greenShift = 5;
    f.blueShift = 0;
    return f;
}

[[maybe_unused]] void rateCounters(benchmark::State& state, uint64_t wireBytes) {
    state.counters["MPix/s"] = benchmark::Counter(screenPixels() / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(double(wireBytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// ---- The session's side: the update's header, each rectangle's header, the decoder, the
// dirty area.

KResult replayUpdate(RFBNetworkSource* source, RFBDecoder* decoder, RFBFramebuffer* fb, const RFBPixelFormat& format) {
    uint8_t header[4];
    KResult r = source->readFully(header, 4);
    if (r < 0)
        return r;
    const uint32_t count = KByteReader(header).u16beAt(2);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t h[12];
        if ((r = source->readFully(h, 12)) < 0)
            return r;
        KByteReader in(h);
        const int64_t x = in.u16be(), y = in.u16be(), w = in.u16be(), height = in.u16be();
        if ((r = decoder->decode(format, x, y, w, height)) < 0)
            return r;
        fb->addDirtyRect(KIntRect{x, y, w, height});
    }
    return KResultOK;
}

}  // namespace
