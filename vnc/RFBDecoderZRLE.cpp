#include "RFBDecoderZRLE.h"

#include "KBitmap.h"
#include "RFBFramebuffer.h"

#include <algorithm>
#include <cstring>

namespace {

const int64_t kTileSize = 64;

uint32_t widen565(uint32_t v) {
    const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return (r << 3 | r >> 2) | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2) << 16 | 0xFF000000u;
}

uint32_t widen555(uint32_t v) {
    const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return r << 3 | g << 3 << 8 | b << 3 << 16 | 0xFF000000u;
}

uint32_t widenBGR233(uint32_t v) {
    return (v & 7) << 5 | ((v >> 3) & 7) << 5 << 8 | ((v >> 6) & 3) << 6 << 16 | 0xFF000000u;
}

} // namespace

RFBDecoderZRLE::RFBDecoderZRLE() : m_zlib(kNew<KZLibHelper>()), m_cpixelBytes(1), m_framebuffer555(false) {
    std::memset(m_palette, 0, sizeof m_palette);
}

uint32_t RFBDecoderZRLE::readCPixel(const uint8_t* p) const {
    switch (m_cpixelBytes) {
    case 3:
        // The three bytes that carry the colour, in the format's byte order.
        if (pixelFormat().bigEndian)
            return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] | 0xFF000000u;
        return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
    case 2: {
        const uint32_t v = pixelValue(p);
        return m_framebuffer555 ? widen555(v) : widen565(v);
    }
    default:
        return widenBGR233(p[0]);
    }
}

KResult RFBDecoderZRLE::decode(const RFBPixelFormat& format, int64_t x, int64_t y, int64_t width, int64_t height) {
    beginCall(format);
    if (!rectangleInFramebuffer(x, y, width, height))
        return KResultFBInvalidMessage;
    m_cpixelBytes = format.bitsPerPixel == 32 ? 3 : format.bitsPerPixel == 16 ? 2 : 1;
    m_framebuffer555 = framebuffer()->internalFormat() == KBitmapFormatRGB555;

    uint8_t header[4];
    KResult r = readFully(header, 4);
    if (r < 0)
        return r;
    const uint64_t length = uint64_t(header[0]) << 24 | uint64_t(header[1]) << 16 | uint64_t(header[2]) << 8 | header[3];
    uint8_t* data = inputScratch(std::max<uint64_t>(length, 16384));
    if (!data)
        return KResultFBInvalidMessage;
    r = readFully(data, length);
    if (r < 0)
        return r;
    // Even an empty rectangle's bytes go through the stream, which must stay in step.
    uint8_t* tiles = nullptr;
    uint64_t tilesLength = 0;
    r = inflateRectangle(data, length, uint64_t(4 * width * height), tiles, tilesLength);
    if (r < 0)
        return r;

    uint32_t tilePixels[kTileSize * kTileSize];
    const uint8_t* p = tiles;
    const uint8_t* end = tiles + tilesLength;
    for (int64_t ty = 0; ty < height; ty += kTileSize) {
        const int64_t th = std::min(kTileSize, height - ty);
        for (int64_t tx = 0; tx < width; tx += kTileSize) {
            const int64_t tw = std::min(kTileSize, width - tx);
            r = decodeTile(p, end, x + tx, y + ty, tw, th, tilePixels);
            if (r < 0)
                return r;
        }
    }
    return KResultOK;
}

KResult RFBDecoderZRLE::inflateRectangle(const uint8_t* data, uint64_t dataLength, uint64_t expected, uint8_t*& output,
                                         uint64_t& length) {
    // The usual worst case is 4 bytes a pixel, but a run-length encoder can spend a little more;
    // the area grows (up to the payload bound) rather than cut the stream off mid-rectangle.
    uint64_t capacity = expected + 4096;
    output = outputScratch(capacity);
    if (!output)
        return KResultFBInvalidMessage;
    length = 0;
    const uint8_t* in = data;
    uint64_t inLeft = dataLength;
    for (;;) {
        if (length == capacity) {
            capacity *= 2;
            output = outputScratch(capacity);
            if (!output)
                return KResultFBInvalidMessage;
        }
        uint8_t* out = output + length;
        uint64_t space = capacity - length;
        const KResult r = m_zlib->decompressBufferPart(&in, &inLeft, &out, &space, true, KCompressionFormatZlib);
        length = capacity - space;
        if (r == KResultEndOfStream)
            break;
        if (r < 0 && r != KResultZlibBufError)
            return KResultZlibError;
        // Done when the input is used up and zlib had room to give all it held; stuck when it
        // could give nothing although there was room.
        if (space > 0 && (inLeft == 0 || r == KResultZlibBufError))
            break;
    }
    return KResultOK;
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
                pixels[i] = readCPixel(p + 3 * i);
            r = fb->putPixels32(pixels, x, y, w, h);
        } else if (cp == 2 && pixelFormat().bigEndian) {
            uint16_t words[kTileSize * kTileSize];
            for (int64_t i = 0; i < count; ++i)
                words[i] = uint16_t(pixelValue(p + 2 * i));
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

    int64_t paletteSize = 0;
    if (subencoding != 128) {
        paletteSize = subencoding < 128 ? subencoding : subencoding - 128;
        if (!need(uint64_t(paletteSize * cp)))
            return KResultFBInvalidMessage;
        for (int64_t i = 0; i < paletteSize; ++i, p += cp)
            m_palette[i] = readCPixel(p);
    }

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
        while (filled < count) {
            uint32_t pixel;
            bool run;
            if (subencoding == 128) {
                if (!need(uint64_t(cp)))
                    return KResultFBInvalidMessage;
                pixel = readCPixel(p);
                p += cp;
                run = true;
            } else {
                if (!need(1))
                    return KResultFBInvalidMessage;
                const uint8_t b = *p++;
                pixel = m_palette[b & 127];
                run = (b & 128) != 0;
            }
            uint64_t length = 1;
            if (run) {
                for (;;) {
                    if (!need(1))
                        return KResultFBInvalidMessage;
                    const uint8_t b = *p++;
                    length += b;
                    if (b != 255)
                        break;
                }
            }
            // Runs are cut at the end of the tile.
            const int64_t n = int64_t(std::min<uint64_t>(length, uint64_t(count - filled)));
            std::fill(pixels + filled, pixels + filled + n, pixel);
            filled += n;
        }
    }
    return fb->putPixels32(pixels, x, y, w, h) < 0 ? KResultFBInvalidMessage : KResultOK;
}
