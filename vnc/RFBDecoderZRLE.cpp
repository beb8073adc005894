// Tiles are drawn pixel by pixel from runs and packed indices; like the canvas's own loops these
// only vectorise with the full cost model.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif
#include "RFBDecoderZRLE.h"

#include "streams/KByteReader.h"

#include "connection/RFBFramebuffer.h"
#include "core/KLog.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapPixels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const char kModule[] = "RFBDecoderZRLE";
// What a payload may inflate to past its tiles besides the rectangle's own size, dropped.
const uint64_t kDrainAllowance = 65536;

const int64_t kTileSize = 64;
// Inflated tiles held at once: well inside a core's cache, and many tiles long.
const uint64_t kWindowSize = 128 * 1024;

uint32_t widen565(uint32_t v) {
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return (r << 3 | r >> 2) | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2) << 16 | 0xFF000000u;
}

uint32_t widen555(uint32_t v) {
    const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return r << 3 | g << 3 << 8 | b << 3 << 16 | 0xFF000000u;
}

// As a word of the frame buffer's 32-bit layout (blue first in a BGRA32 one), the bits repeated
// as the canvas widens BGR233 rather than shifted, so that white stays white.
uint32_t widenBGR233(uint32_t v, bool blueFirst) { return kpixel::rgb332To32(uint8_t(v), blueFirst); }

// A run of one pixel, 16 bytes a store (four 32-bit or eight 16-bit pixels): two stores at a
// time, then one, and a last store that ends on the run's last pixel, overlapping pixels already
// written with the same value, in place of a pixel-by-pixel tail.
template <class Pixel>
void fillPixels(Pixel* d, Pixel v, int64_t n) {
#if defined(__SSE2__)
    constexpr int64_t perStore = 16 / int64_t(sizeof(Pixel));
    if (n < perStore) {
        for (int64_t i = 0; i < n; ++i)
            d[i] = v;
        return;
    }
    const __m128i all = sizeof(Pixel) == 4 ? _mm_set1_epi32(int32_t(v)) : _mm_set1_epi16(int16_t(v));
    int64_t i = 0;
    for (; i + 2 * perStore <= n; i += 2 * perStore) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), all);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + perStore), all);
    }
    if (i + perStore <= n) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), all);
        i += perStore;
    }
    if (i < n)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - perStore), all);
#else
    for (int64_t i = 0; i < n; ++i)
        d[i] = v;
#endif
}

// One row of a packed-palette tile: indices of Bits bits, most significant first, rows padded
// to whole bytes.
template <int Bits, class Pixel>
void unpackRow(Pixel* d, const uint8_t* s, int64_t w, const Pixel* palette) {
    constexpr int perByte = 8 / Bits;
    constexpr uint32_t mask = (1u << Bits) - 1;
    int64_t i = 0;
    for (; i + perByte <= w; i += perByte) {
        const uint32_t byte = *s++;
        for (int k = 0; k < perByte; ++k)
            d[i + k] = palette[(byte >> (8 - Bits * (k + 1))) & mask];
    }
    if (i < w) {
        const uint32_t byte = *s;
        for (int k = 0; i < w; ++k, ++i)
            d[i] = palette[(byte >> (8 - Bits * (k + 1))) & mask];
    }
}

// The pixels of every nibble of 1- or 2-bit indices, made once a tile: a byte of indices is then
// two copies rather than four or eight lookups.
template <int Bits, class Pixel>
struct NibbleTable {
    static constexpr int perNibble = 4 / Bits;
    Pixel pixels[16][perNibble];

    explicit NibbleTable(const Pixel* palette) {
        constexpr uint32_t mask = (1u << Bits) - 1;
        for (uint32_t n = 0; n < 16; ++n)
            for (int k = 0; k < perNibble; ++k)
                pixels[n][k] = palette[(n >> (4 - Bits * (k + 1))) & mask];
    }

    void row(Pixel* d, const uint8_t* s, int64_t w, const Pixel* palette) const {
        constexpr int perByte = 2 * perNibble;
        int64_t i = 0;
        for (; i + perByte <= w; i += perByte, ++s) {
            std::memcpy(d + i, pixels[*s >> 4], sizeof pixels[0]);
            std::memcpy(d + i + perNibble, pixels[*s & 15], sizeof pixels[0]);
        }
        if (i < w)
            unpackRow<Bits>(d + i, s, w - i, palette);
    }
};

// One row of 4-bit indices, high nibble first.
template <class Pixel>
void unpackRow4(Pixel* d, const uint8_t* s, int64_t w, const Pixel* palette) {
    int64_t i = 0;
    for (; i + 2 <= w; i += 2, ++s) {
        d[i] = palette[*s >> 4];
        d[i + 1] = palette[*s & 15];
    }
    if (i < w)
        d[i] = palette[*s >> 4];
}

// A tile's rows in a top-down bitmap of Pixel-sized pixels: the first row and the distance
// between rows, looked up once a tile rather than once a row.
template <class Pixel>
struct TileRows {
    uint8_t* first;
    int64_t stride;

    TileRows(KBitmap* bitmap, int64_t x, int64_t y)
        : first(bitmap->rowPointer(y) + int64_t(sizeof(Pixel)) * x), stride(bitmap->bytesPerRow()) {}
    Pixel* operator()(int64_t j) const { return reinterpret_cast<Pixel*>(first + j * stride); }
};

// Runs laid down through a tile row after row; a run never passes the tile's last pixel.
template <class Pixel>
class TileWriter {
public:
    TileWriter(const TileRows<Pixel>& rows, int64_t w, int64_t h)
        : m_rows(rows), m_w(w), m_h(h), m_column(0), m_row(0), m_pixels(rows(0)) {}

    void run(Pixel v, int64_t n) {
        // Most runs of text and edges are a few pixels inside one row. Where the row has room,
        // eight pixels are stored whatever the run's length: the runs after it write over the
        // rest, and the store stays inside the tile.
        const int64_t room = m_w - m_column;
        if (room >= 8) {
            const Pixel eight[8] = {v, v, v, v, v, v, v, v};
            std::memcpy(m_pixels + m_column, eight, sizeof eight);
            if (n <= 8 && n < room) {
                m_column += n;
                return;
            }
        } else if (n < room) {
            for (int64_t i = 0; i < n; ++i)
                m_pixels[m_column + i] = v;
            m_column += n;
            return;
        }
        while (n > 0) {
            const int64_t k = std::min(n, m_w - m_column);
            fillPixels(m_pixels + m_column, v, k);
            m_column += k;
            n -= k;
            if (m_column == m_w)
                nextRow();
        }
    }

private:
    void nextRow() {
        m_column = 0;
        if (++m_row < m_h)
            m_pixels = m_rows(m_row);
    }

    TileRows<Pixel> m_rows;
    int64_t m_w, m_h;
    int64_t m_column, m_row;
    Pixel* m_pixels;
};

// A 3-byte little-endian true-colour pixel as RGBA32, opaque.
uint32_t rgba24(const uint8_t* p) { return KByteReader::uncheckedField<3, false>(p) | 0xFF000000u; }

// A little-endian 16-bit CPIXEL: the frame buffer's own word.
uint32_t word16(const uint8_t* p) { return KByteReader::uncheckedField<2, false>(p); }

// One run of a run-length tile: its pixel (read by `readPixel` from `pixelBytes` bytes in the
// plain form, else looked up in the palette by an index whose top bit says a length follows) and
// its length. KResultFBInvalidMessage when the tile's data ends first.
template <class ReadPixel>
KResult readRun(const uint8_t*& p, const uint8_t* end, bool plain, int64_t pixelBytes, const uint32_t* palette,
                ReadPixel readPixel, uint32_t& pixel, uint64_t& length) {
    bool run = true;
    if (plain) {
        if (uint64_t(end - p) < uint64_t(pixelBytes))
            return KResultFBInvalidMessage;
        pixel = readPixel(p);
        p += pixelBytes;
    } else {
        if (p >= end)
            return KResultFBInvalidMessage;
        const uint8_t b = *p++;
        pixel = palette[b & 127];
        run = (b & 128) != 0;
    }
    length = 1;
    while (run) {
        if (p >= end)
            return KResultFBInvalidMessage;
        const uint8_t b = *p++;
        length += b;
        run = b == 255;
    }
    return KResultOK;
}

}  // namespace

RFBDecoderZRLE::RFBDecoderZRLE()
    : m_zlib(kNew<RFBZlibStream>()), m_cpixelBytes(1), m_framebuffer555(false), m_framebufferBGRA(false) {
    std::memset(m_palette, 0, sizeof m_palette);
}

uint32_t RFBDecoderZRLE::readCPixel(const uint8_t* p) const {
    switch (m_cpixelBytes) {
    case 3:
        // The three bytes that carry the colour, in the format's byte order.
        if (pixelFormat().bigEndian)
            return KByteReader::uncheckedField<3, true>(p) | 0xFF000000u;
        return rgba24(p);
    case 2: {
        const uint32_t v = pixelValue(p);
        return m_framebuffer555 ? widen555(v) : widen565(v);
    }
    default:
        return widenBGR233(p[0], m_framebufferBGRA);
    }
}

KResult RFBDecoderZRLE::decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) {
    const RFBPixelFormat& format = pixelFormat();
    m_cpixelBytes = format.bitsPerPixel == 32 ? 3 : format.bitsPerPixel == 16 ? 2 : 1;
    m_framebuffer555 = framebuffer()->internalFormat() == KBitmapFormatRGB555;
    m_framebuffer16 = m_framebuffer555 || framebuffer()->internalFormat() == KBitmapFormatRGB565;
    m_framebufferBGRA = framebuffer()->internalFormat() == KBitmapFormatBGRA32;

    uint8_t header[4];
    KResult r = readFully(header, 4);
    if (r < 0)
        return r;
    const uint64_t length = KByteReader(header).u32be();
    uint8_t* data = inputScratch(std::max<uint64_t>(length, 16384));
    if (!data)
        return KResultFBInvalidMessage;
    r = readFully(data, length);
    if (r < 0)
        return r;
    // The tiles are inflated a window at a time and drawn while the window is still in the
    // cache; a tile cut off at the window's end is drawn again once the window has been refilled.
    Window window;
    window.in = data;
    window.inLeft = length;
    window.capacity = std::min<uint64_t>(uint64_t(4 * width * height) + 4096, kWindowSize);
    window.bytes = outputScratch(window.capacity);
    if (!window.bytes)
        return KResultFBInvalidMessage;
    if ((r = inflateMore(window)) < 0)
        return r;

    uint32_t tilePixels[kTileSize * kTileSize];
    RFBFramebuffer* fb = framebuffer();
    // Everything below comes from memory: the framebuffer stays locked for the whole rectangle.
    // The layer draws the framebuffer under this mutex, so it also keeps half-written tiles off
    // the screen, for the palette and run tiles as for the raw and solid ones.
    KLocker<RFBFramebuffer> locker(*fb);
    // Rows that take the wire's pixels are written in place: 3-byte CPIXELs widened into a 32-bit
    // bitmap, 16-bit words as they are into a 16-bit one.
    KBitmap* bitmap = m_cpixelBytes == 3 ? bitmapTakingWirePixels() : nullptr;
    KBitmap* words = m_cpixelBytes == 2 && m_framebuffer16 ? bitmapTakingWirePixels() : nullptr;
    for (int64_t ty = 0; ty < height; ty += kTileSize) {
        if (cancelled())
            return KResultCancelled;
        const int64_t th = std::min(kTileSize, height - ty);
        for (int64_t tx = 0; tx < width; tx += kTileSize) {
            const int64_t tw = std::min(kTileSize, width - tx);
            for (;;) {
                const uint8_t* p = window.bytes + window.used;
                const uint8_t* end = window.bytes + window.have;
                r = bitmap  ? decodeTileInto<uint32_t>(bitmap, p, end, x + tx, y + ty, tw, th)
                    : words ? decodeTileInto<uint16_t>(words, p, end, x + tx, y + ty, tw, th)
                            : decodeTile(p, end, x + tx, y + ty, tw, th, tilePixels);
                if (r >= 0) {
                    window.used = uint64_t(p - window.bytes);
                    break;
                }
                // Short of bytes: malformed only once the stream has given all it holds.
                if (r != KResultFBInvalidMessage || window.ended)
                    return r;
                if ((r = inflateMore(window)) < 0)
                    return r;
            }
        }
    }
    // The rest of the payload is inflated too (an empty rectangle's included): the stream goes on
    // into the next rectangle and must stay in step. What it gives past the tiles is dropped up
    // to the rectangle's own size again; past that the rectangle fails at once, however much
    // more the stream would inflate to.
    const uint64_t allowance = uint64_t(4 * width * height) + kDrainAllowance;
    uint64_t drained = window.have - window.used;
    while (!window.ended) {
        if (drained > allowance)
            return tooMuchData(width, height);
        window.used = window.have;
        if ((r = inflateMore(window)) < 0)
            return r;
        drained += window.have;
    }
    if (drained > allowance)
        return tooMuchData(width, height);
    return KResultOK;
}

KResult RFBDecoderZRLE::tooMuchData(int64_t width, int64_t height) {
    logMessage(kModule, this, kLogInfo, "ZRLE data goes on past its %lld x %lld rectangle.", (long long)width,
               (long long)height);
    return KResultFBInvalidMessage;
}

KResult RFBDecoderZRLE::inflateMore(Window& w) {
    if (w.used > 0) {
        std::memmove(w.bytes, w.bytes + w.used, size_t(w.have - w.used));
        w.have -= w.used;
        w.used = 0;
    }
    // A tile larger than the window (a run-length encoder can spend more than 4 bytes a pixel)
    // grows it, up to the payload bound, rather than cut the stream off.
    if (w.have == w.capacity) {
        uint8_t* grown = outputScratch(2 * w.capacity);
        if (!grown)
            return KResultFBInvalidMessage;
        w.bytes = grown;
        w.capacity *= 2;
    }
    for (;;) {
        uint8_t* out = w.bytes + w.have;
        uint64_t space = w.capacity - w.have;
        const KResult r = m_zlib->inflatePart(w.in, w.inLeft, out, space);
        w.have = w.capacity - space;
        if (r == KResultEndOfStream) {
            w.ended = true;
            return KResultOK;
        }
        if (r < 0 && r != KResultZlibBufError)
            return KResultZlibError;
        // All given when the input is used up and zlib had room to give what it held; stuck when
        // it could give nothing although there was room.
        if (space > 0 && (w.inLeft == 0 || r == KResultZlibBufError)) {
            w.ended = true;
            return KResultOK;
        }
        if (space == 0)
            return KResultOK;
    }
}

KResult RFBDecoderZRLE::decodeTile(const uint8_t*& p, const uint8_t* end, int64_t x, int64_t y, int64_t w, int64_t h,
                                   uint32_t* pixels) {
    RFBFramebuffer* fb = framebuffer();
    const int64_t cp = m_cpixelBytes;
    const int64_t count = w * h;
    if (p >= end)
        return KResultFBInvalidMessage;
    const uint8_t subencoding = *p++;
    auto need = [&p, end](uint64_t n) { return uint64_t(end - p) >= n; };

    if (subencoding == 0) {
        const uint64_t n = uint64_t(count * cp);
        if (!need(n))
            return KResultFBInvalidMessage;
        KLocker<RFBFramebuffer> locker(*fb);
        KResult r;
        if (cp == 3 && !pixelFormat().bigEndian) {
            r = fb->putPixels24(p, x, y, w, h);
        } else if (cp == 3) {
            for (int64_t i = 0; i < count; ++i)
                pixels[i] = KByteReader::uncheckedField<3, true>(p + 3 * i) | 0xFF000000u;
            r = fb->putPixels32(pixels, x, y, w, h);
        } else if (cp == 2 && pixelFormat().bigEndian) {
            uint16_t words[kTileSize * kTileSize];
            for (int64_t i = 0; i < count; ++i)
                words[i] = uint16_t(KByteReader::uncheckedField<2, true>(p + 2 * i));
            r = fb->putPixels16(words, x, y, w, h);
        } else if (cp == 2) {
            r = fb->putPixels16(p, x, y, w, h);
        } else {
            r = fb->putPixels8(p, x, y, w, h);
        }
        p += n;
        return r < 0 ? KResultFBInvalidMessage : KResultOK;
    }
    if (subencoding == 1) {
        if (!need(uint64_t(cp)))
            return KResultFBInvalidMessage;
        KLocker<RFBFramebuffer> locker(*fb);
        if (cp == 3)
            fb->fillRectWithPixel(readCPixel(p), x, y, w, h);
        else if (cp == 2)
            fb->fillRect16(uint16_t(pixelValue(p)), x, y, w, h);
        else
            fb->fillRect8(p[0], x, y, w, h);
        p += cp;
        return KResultOK;
    }

    if (cp == 2 && m_framebuffer16)
        return decodeWordTile(p, end, subencoding, x, y, w, h);

    int64_t paletteSize = 0;
    if (readPalette(p, end, subencoding, cp, paletteSize) < 0)
        return KResultFBInvalidMessage;

    if (subencoding < 128) {
        const int bits = paletteSize <= 2 ? 1 : paletteSize <= 4 ? 2 : paletteSize <= 16 ? 4 : 8;
        const int64_t rowBytes = (w * bits + 7) / 8;
        if (!need(uint64_t(rowBytes * h)))
            return KResultFBInvalidMessage;
        const uint32_t mask = (1u << bits) - 1;
        for (int64_t j = 0; j < h; ++j) {
            const uint8_t* row = p + j * rowBytes;
            for (int64_t i = 0; i < w; ++i) {
                const int64_t bit = i * bits;
                const uint32_t index = (row[bit >> 3] >> (8 - bits - (bit & 7))) & mask;
                pixels[j * w + i] = m_palette[index & 127];
            }
        }
        p += rowBytes * h;
    } else {
        int64_t filled = 0;
        auto cpixel = [this](const uint8_t* q) { return readCPixel(q); };
        while (filled < count) {
            uint32_t pixel;
            uint64_t length;
            const KResult r = readRun(p, end, subencoding == 128, cp, m_palette, cpixel, pixel, length);
            if (r < 0)
                return r;
            // Runs are cut at the end of the tile.
            const int64_t n = int64_t(std::min<uint64_t>(length, uint64_t(count - filled)));
            std::fill(pixels + filled, pixels + filled + n, pixel);
            filled += n;
        }
    }
    return fb->putPixels32(pixels, x, y, w, h) < 0 ? KResultFBInvalidMessage : KResultOK;
}

KResult RFBDecoderZRLE::decodeWordTile(const uint8_t*& p, const uint8_t* end, uint8_t subencoding, int64_t x, int64_t y,
                                       int64_t w, int64_t h) {
    const int64_t count = w * h;
    int64_t paletteSize = 0;
    if (readPalette(p, end, subencoding, 2, paletteSize, true) < 0)
        return KResultFBInvalidMessage;
    uint16_t words[kTileSize * kTileSize];
    if (subencoding < 128) {
        const int bits = paletteSize <= 2 ? 1 : paletteSize <= 4 ? 2 : paletteSize <= 16 ? 4 : 8;
        const int64_t rowBytes = (w * bits + 7) / 8;
        if (uint64_t(end - p) < uint64_t(rowBytes * h))
            return KResultFBInvalidMessage;
        const uint32_t mask = (1u << bits) - 1;
        for (int64_t j = 0; j < h; ++j) {
            const uint8_t* row = p + j * rowBytes;
            uint16_t* out = words + j * w;
            for (int64_t i = 0; i < w; ++i) {
                const int64_t bit = i * bits;
                const uint32_t index = (row[bit >> 3] >> (8 - bits - (bit & 7))) & mask;
                out[i] = uint16_t(m_palette[index & 127]);
            }
        }
        p += rowBytes * h;
    } else {
        int64_t filled = 0;
        auto word = [this](const uint8_t* q) { return pixelValue(q); };
        while (filled < count) {
            uint32_t pixel;
            uint64_t length;
            const KResult r = readRun(p, end, subencoding == 128, 2, m_palette, word, pixel, length);
            if (r < 0)
                return r;
            // Runs are cut at the end of the tile.
            const int64_t n = int64_t(std::min<uint64_t>(length, uint64_t(count - filled)));
            std::fill(words + filled, words + filled + n, uint16_t(pixel));
            filled += n;
        }
    }
    return framebuffer()->putPixels16(words, x, y, w, h) < 0 ? KResultFBInvalidMessage : KResultOK;
}

// The palette of a packed-palette or palette run-length tile into m_palette; a plain run-length
// tile (128) has none and leaves the size at 0.
KResult RFBDecoderZRLE::readPalette(const uint8_t*& p, const uint8_t* end, uint8_t subencoding, int64_t cp,
                                    int64_t& paletteSize, bool words) {
    paletteSize = 0;
    if (subencoding == 128)
        return KResultOK;
    paletteSize = subencoding < 128 ? subencoding : subencoding - 128;
    if (uint64_t(end - p) < uint64_t(paletteSize * cp))
        return KResultFBInvalidMessage;
    for (int64_t i = 0; i < paletteSize; ++i, p += cp)
        m_palette[i] = words ? pixelValue(p) : readCPixel(p);
    return KResultOK;
}

template <class Pixel>
KResult RFBDecoderZRLE::decodeTileInto(KBitmap* bitmap, const uint8_t*& p, const uint8_t* end, int64_t x, int64_t y,
                                       int64_t w, int64_t h) {
    constexpr bool wide = sizeof(Pixel) == 4;
    // Bytes of a CPIXEL, and one read as the bitmap's pixel.
    constexpr int64_t cp = wide ? 3 : 2;
    const auto readPixel = [](const uint8_t* q) {
        if constexpr (sizeof(Pixel) == 4)
            return rgba24(q);
        else
            return word16(q);
    };
    const int64_t count = w * h;
    if (p >= end)
        return KResultFBInvalidMessage;
    const uint8_t subencoding = *p++;
    auto need = [&p, end](uint64_t n) { return uint64_t(end - p) >= n; };
    const TileRows<Pixel> row(bitmap, x, y);

    if (subencoding == 0) {
        if (!need(uint64_t(cp * count)))
            return KResultFBInvalidMessage;
        for (int64_t j = 0; j < h; ++j) {
            if constexpr (wide)
                widen24Row(row(j), p + cp * w * j, w);
            else
                std::memcpy(row(j), p + cp * w * j, size_t(cp * w));
        }
        p += cp * count;
        return KResultOK;
    }
    if (subencoding == 1) {
        if (!need(uint64_t(cp)))
            return KResultFBInvalidMessage;
        const Pixel v = Pixel(readPixel(p));
        p += cp;
        for (int64_t j = 0; j < h; ++j)
            fillPixels(row(j), v, w);
        return KResultOK;
    }

    int64_t paletteSize = 0;
    if (readPalette(p, end, subencoding, cp, paletteSize, !wide) < 0)
        return KResultFBInvalidMessage;
    // The palette in the bitmap's pixels: the 32-bit one is m_palette itself, the 16-bit one its
    // words, all 128 entries, since an index past the tile's palette reads what m_palette holds.
    Pixel narrowPalette[wide ? 1 : 128];
    const Pixel* palette;
    if constexpr (wide) {
        palette = m_palette;
    } else {
        for (int64_t i = 0; i < 128; ++i)
            narrowPalette[i] = Pixel(m_palette[i]);
        palette = narrowPalette;
    }

    if (subencoding < 128) {
        const int bits = paletteSize <= 2 ? 1 : paletteSize <= 4 ? 2 : paletteSize <= 16 ? 4 : 8;
        const int64_t rowBytes = (w * bits + 7) / 8;
        if (!need(uint64_t(rowBytes * h)))
            return KResultFBInvalidMessage;
        switch (bits) {
        case 1: {
            const NibbleTable<1, Pixel> table(palette);
            for (int64_t j = 0; j < h; ++j)
                table.row(row(j), p + j * rowBytes, w, palette);
            break;
        }
        case 2: {
            const NibbleTable<2, Pixel> table(palette);
            for (int64_t j = 0; j < h; ++j)
                table.row(row(j), p + j * rowBytes, w, palette);
            break;
        }
        case 4:
            for (int64_t j = 0; j < h; ++j)
                unpackRow4(row(j), p + j * rowBytes, w, palette);
            break;
        default:
            for (int64_t j = 0; j < h; ++j) {
                const uint8_t* indices = p + j * rowBytes;
                Pixel* d = row(j);
                for (int64_t i = 0; i < w; ++i)
                    d[i] = palette[indices[i] & 127];
            }
            break;
        }
        p += rowBytes * h;
        return KResultOK;
    }

    TileWriter<Pixel> writer(row, w, h);
    int64_t filled = 0;
    // The runs are read through a local cursor: the caller's, written through for every run,
    // would be stored again after each run, since the pixel stores may alias it.
    const uint8_t* q = p;
    if (subencoding > 128) {
        // Palette runs, the bulk of text and window edges: while two bytes are left an index and
        // a one-byte length are read unchecked; longer lengths and the last bytes are checked.
        // A single pixel and a run take one path, without a branch on which it is: text
        // alternates between the two too irregularly to predict.
        while (filled < count && end - q >= 2) {
            const uint8_t b = q[0];
            const uint8_t next = q[1];
            const Pixel pixel = palette[b & 127];
            const uint64_t isRun = b >> 7;
            q += 1 + isRun;
            uint64_t length = 1 + (uint64_t(next) & (0 - isRun));
            if (length == 256) {
                for (;;) {
                    if (q >= end) {
                        p = q;
                        return KResultFBInvalidMessage;
                    }
                    const uint8_t more = *q++;
                    length += more;
                    if (more != 255)
                        break;
                }
            }
            // Runs are cut at the end of the tile.
            const int64_t n = int64_t(std::min<uint64_t>(length, uint64_t(count - filled)));
            writer.run(pixel, n);
            filled += n;
        }
    }
    while (filled < count) {
        uint32_t pixel;
        uint64_t length;
        const KResult r = readRun(q, end, subencoding == 128, cp, m_palette, readPixel, pixel, length);
        if (r < 0) {
            p = q;
            return r;
        }
        const int64_t n = int64_t(std::min<uint64_t>(length, uint64_t(count - filled)));
        writer.run(Pixel(pixel), n);
        filled += n;
    }
    p = q;
    return KResultOK;
}
