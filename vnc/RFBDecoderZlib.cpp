#include "RFBDecoderZlib.h"

#include "streams/KByteReader.h"

#include "RFBNetworkSource.h"
#include "connection/RFBFramebuffer.h"
#include "core/KLog.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapPixels.h"

#include <cstring>

namespace {

const char kModule[] = "RFBDecoderZlib";
// What a packet may inflate to past its rows besides the rectangle's own size, dropped.
const uint64_t kDrainAllowance = 65536;

bool is16Bit(int32_t format) { return format == KBitmapFormatRGB555 || format == KBitmapFormatRGB565; }

uint32_t widen(uint32_t r, uint32_t g, uint32_t b, bool bgra) {
    return bgra ? (b | g << 8 | r << 16 | 0xFF000000u) : (r | g << 8 | b << 16 | 0xFF000000u);
}

// A wire value of `bytes` bytes (little-endian, the client's formats) in the framebuffer's
// layout: 8-bit values as BGR233, 16-bit ones as the framebuffer's 16-bit variant, 24- and
// 32-bit ones as 32-bit words, narrowed from RGBA32 for 16-bit framebuffers.
uint32_t toFramebufferLayout(uint32_t v, int64_t bytes, int32_t format) {
    const bool bgra = format == KBitmapFormatBGRA32;
    if (bytes == 1) {
        if (format == KBitmapFormatRGB565)
            return kpixel::rgb332To565(uint8_t(v));
        if (format == KBitmapFormatRGB555)
            return kpixel::rgb332To555(uint8_t(v));
        return kpixel::rgb332To32(uint8_t(v), bgra);
    }
    if (bytes == 2) {
        if (is16Bit(format))
            return v & 0xFFFF;
        const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        return widen(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2, bgra);
    }
    const uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    if (format == KBitmapFormatRGB565)
        return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    if (format == KBitmapFormatRGB555)
        return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    return v;
}

void storePixel(KBitmap* bitmap, int64_t x, int64_t y, uint32_t v) {
    uint8_t* row = bitmap->rowPointer(y);
    if (bitmap->bytesPerPixel() == 2) {
        row[2 * x] = uint8_t(v);
        row[2 * x + 1] = uint8_t(v >> 8);
    } else {
        std::memcpy(row + 4 * x, &v, 4);
    }
}

}  // namespace

RFBDecoderZlib::RFBDecoderZlib()
    : m_mode(modeStandard), m_zlib(kNew<RFBZlibStream>()), m_wholeZlib(kNew<KZLibHelper>()) {}

KResult RFBDecoderZlib::decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) {
    switch (m_mode) {
    case modeStandard:
        return RFBDecoder::decodeRectangle(x, y, width, height);
    case modeSolMonoZip:
        return decodeSolMonoZip(pixelFormat().bitsPerPixel, x, y, width, height);
    case modeMono:
    case modeGray4:
    case modeRGB555:
        if (m_mode == modeMono)
            return decodeMono(x, y, width, height);
        if (m_mode == modeGray4)
            return decodeGray4(x, y, width, height);
        return decodeRGB555Rows(x, y, width, height);
    default:
        return KResultFail;
    }
}

KResult RFBDecoderZlib::decode8(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeRows(x, y, width, height);
}

KResult RFBDecoderZlib::decode16(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeRows(x, y, width, height);
}

KResult RFBDecoderZlib::decode32(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeRows(x, y, width, height);
}

KResult RFBDecoderZlib::readPacket(uint8_t*& data, uint64_t& length) {
    uint8_t header[4];
    KResult r = readFully(header, 4);
    if (r < 0)
        return r;
    length = KByteReader(header).u32be();
    data = readIntoScratch(length, r);
    return r;
}

KResult RFBDecoderZlib::inflatePacket(uint64_t size, uint8_t*& out) {
    out = nullptr;
    uint8_t* data;
    uint64_t length;
    const KResult r = readPacket(data, length);
    if (r < 0)
        return r;
    if (size == 0)
        return KResultOK;
    out = outputScratch(size);
    if (!out)
        return KResultFBInvalidMessage;
    return m_zlib->inflateExactly(data, length, out, size) < 0 ? KResultZlibError : KResultOK;
}

KResult RFBDecoderZlib::inflateRow(const uint8_t*& in, uint64_t& inLeft, uint8_t* row, uint64_t length) {
    uint64_t space = length;
    while (space > 0) {
        const KResult r = m_zlib->inflatePart(in, inLeft, row, space);
        if (r == KResultZlibError)
            return r;
        if (r == KResultZlibBufError || r == KResultEndOfStream)
            break;
    }
    // Rows that the packet does not fill would be left as they were while the update passed
    // for complete.
    return space == 0 ? KResultOK : KResultFBInvalidMessage;
}

KResult RFBDecoderZlib::decodeRows(int64_t x, int64_t y, int64_t width, int64_t height) {
    uint8_t* data;
    uint64_t length;
    KResult r = readPacket(data, length);
    if (r < 0)
        return r;
    const int64_t bpp = bytesPerPixel();
    const uint64_t rowBytes = uint64_t(width * bpp);
    uint8_t* scratch = outputScratch(rowBytes);
    if (!scratch)
        return KResultFBInvalidMessage;
    RFBFramebuffer* fb = framebuffer();
    const uint8_t* in = data;
    uint64_t inLeft = length;
    {
        // The frame-buffer layer uploads with the framebuffer's mutex held, so holding it keeps
        // half-written rows from being shown. The layer's own lock is not taken: the layer takes
        // it inside that mutex, and taking it first here would deadlock against an upload.
        KLocker<RFBFramebuffer> locker(*fb);
        KBitmap* bitmap = fb->bitmap();
        // Rows whose wire layout is the bitmap's own inflate straight into it.
        const bool direct = bpp > 1 && bitmap->bytesPerPixel() == bpp && !pixelFormat().bigEndian && !bitmap->flipped();
        for (int64_t row = 0; row < height && width > 0; ++row) {
            if ((row & 63) == 63 && cancelled())
                return KResultCancelled;
            uint8_t* target = direct ? bitmap->rowPointer(y + row) + x * bpp : scratch;
            r = inflateRow(in, inLeft, target, rowBytes);
            if (r < 0)
                return r;
            if (!direct) {
                pixelsToLittleEndian(scratch, uint64_t(width));
                r = putPixels(scratch, x, y + row, width, 1);
                if (r < 0)
                    return r;
            }
        }
    }
    // A packet may carry more compressed data than the rows take; inflating the rest keeps the
    // stream in step for the next rectangle. What it gives is dropped, up to the rectangle's own
    // size again: past that the rectangle fails at once, however much more the stream holds.
    // The drain is logged once a rectangle, not once an inflate pass, which would flood the log.
    if (inLeft > 0)
        logMessage(kModule, this, kLogDebug, bpp == 1 ? "KOSTYL 8 ACTIVE" : "KOSTYL 16 ACTIVE");
    const uint64_t allowance = rowBytes * uint64_t(height) + kDrainAllowance;
    uint64_t drained = 0;
    while (inLeft > 0) {
        uint8_t extra[2048];
        uint8_t* out = extra;
        uint64_t space = sizeof extra;
        r = m_zlib->inflatePart(in, inLeft, out, space);
        // A drain that stops early is a failure of the zlib data and is reported as one: handed
        // on, the stream's own end-of-stream code would read as the end of the connection.
        if (r != KResultOK)
            return KResultZlibError;
        drained += sizeof extra - space;
        if (drained > allowance) {
            logMessage(kModule, this, kLogInfo, "zlib packet inflates past its %lld x %lld rectangle.",
                       (long long)width, (long long)height);
            return KResultFBInvalidMessage;
        }
    }
    return KResultOK;
}

KResult RFBDecoderZlib::decodeRGB555Rows(int64_t x, int64_t y, int64_t width, int64_t height) {
    uint8_t* data;
    uint64_t length;
    KResult r = readPacket(data, length);
    if (r < 0)
        return r;
    const uint64_t rowBytes = uint64_t(2 * width);
    uint8_t* row = outputScratch(rowBytes);
    if (!row)
        return KResultFBInvalidMessage;
    RFBFramebuffer* fb = framebuffer();
    KLocker<RFBFramebuffer> locker(*fb);
    const uint8_t* in = data;
    uint64_t inLeft = length;
    for (int64_t j = 0; j < height && width > 0; ++j) {
        r = inflateRow(in, inLeft, row, rowBytes);
        if (r < 0)
            return r;
        // Big-endian 0RRRRRGG GGGBBBBB into 5-6-5 with the green shifted up one bit.
        KByteReader words(row, rowBytes);
        for (int64_t i = 0; i < width; ++i) {
            const uint32_t v = words.u16be();
            const uint32_t w = ((v >> 10) & 31) << 11 | ((v >> 5) & 31) << 6 | (v & 31);
            row[2 * i] = uint8_t(w);
            row[2 * i + 1] = uint8_t(w >> 8);
        }
        if (fb->putPixelsRGB565(row, width, 1, int64_t(rowBytes), false, x, y + j) < 0)
            return KResultFBInvalidMessage;
    }
    return KResultOK;
}

KResult RFBDecoderZlib::decodeMono(int64_t x, int64_t y, int64_t width, int64_t height) {
    uint8_t* bits;
    const KResult r = inflatePacket(uint64_t((width + 7) / 8 * height), bits);
    if (r < 0 || !bits)
        return r;
    return framebuffer()->putMonochromeBits(bits, x, y, width, height) < 0 ? KResultFBInvalidMessage : KResultOK;
}

KResult RFBDecoderZlib::decodeGray4(int64_t x, int64_t y, int64_t width, int64_t height) {
    uint8_t* levels;
    const KResult r = inflatePacket(uint64_t((width + 1) / 2 * height), levels);
    if (r < 0 || !levels)
        return r;
    return framebuffer()->putGray4Bits(levels, x, y, width, height) < 0 ? KResultFBInvalidMessage : KResultOK;
}

KResult RFBDecoderZlib::decodeSolMonoZip(int64_t bitsPerPixel, int64_t x, int64_t y, int64_t width, int64_t) {
    const int64_t pixelBytes = bitsPerPixel / 8;
    if (bitsPerPixel % 8 != 0 || pixelBytes < 1 || pixelBytes > 4)
        return KResultFBUnsupportedDepth;
    uint8_t* data;
    uint64_t length;
    KResult r = readPacket(data, length);
    if (r < 0)
        return r;
    const uint64_t size = uint64_t(y) + 65536 * uint64_t(width);
    uint8_t* out = outputScratch(size + 500);
    if (!out)
        return KResultFBInvalidMessage;
    uint64_t outLength = size + 500;
    if (length > UINT32_MAX)
        return KResultFBInvalidMessage;
    r = m_wholeZlib->uncompressBuffer(data, uint32_t(length), out, &outLength);
    if (r == KResultZlibBufError) {
        logMessage(kModule, this, kLogDebug, "ultra sol mono zip kostyl active");
        return KResultOK;
    }
    if (r < 0)
        return r;
    return decodeSolMonoSubrectangles(pixelBytes, x, out, out + outLength);
}

KResult RFBDecoderZlib::decodeSolMonoSubrectangles(int64_t P, int64_t count, const uint8_t* p, const uint8_t* end) {
    RFBFramebuffer* fb = framebuffer();
    if (!fb)
        return KResultFail;
    auto need = [&p, end](uint64_t n) { return uint64_t(end - p) >= n; };
    // A colour of P bytes, little-endian (the client's formats), from bytes `need` has checked.
    auto value = [P](const uint8_t* q) { return KByteReader::uncheckedField(q, unsigned(P), false); };
    for (int64_t i = 0; i < count; ++i) {
        if (!need(12))
            return KResultFBInvalidMessage;
        KByteReader head(p, 12);
        const int64_t sx = head.u16be(), sy = head.u16be(), sw = head.u16be(), sh = head.u16be();
        const uint32_t type = head.u32be();
        p += 12;
        const uint64_t pixels = uint64_t(sw * sh);
        const uint64_t maskBytes = (pixels + 7) & ~uint64_t(7);
        const bool known = type == solidSubrectangle || type == twoColourSubrectangle || type == maskedSubrectangle ||
                           type == rawSubrectangle;
        if (known && !rectangleInFramebuffer(sx, sy, sw, sh))
            return KResultFBInvalidMessage;
        KLocker<RFBFramebuffer> locker(*fb);
        KBitmap* bitmap = fb->bitmap();
        const int32_t format = bitmap->format();
        switch (type) {
        case solidSubrectangle: {
            if (!need(uint64_t(P)))
                return KResultFBInvalidMessage;
            const uint32_t v = value(p);
            if (P == 1)
                fb->fillRect8(uint8_t(v), sx, sy, sw, sh);
            else if (P == 2 && format == KBitmapFormatRGB565)
                fb->fillRectRGB565(uint16_t(v), KIntRect{sx, sy, sw, sh});
            else if (P == 2)
                fb->fillRectRGB555(uint16_t(v), KIntRect{sx, sy, sw, sh});
            else
                fb->fillRectWithPixel(v, sx, sy, sw, sh);
            p += P;
            break;
        }
        case twoColourSubrectangle: {
            if (!need(maskBytes + uint64_t(2 * P)))
                return KResultFBInvalidMessage;
            const uint8_t* mask = p;
            const uint32_t background = toFramebufferLayout(value(p + maskBytes), P, format);
            const uint32_t foreground = toFramebufferLayout(value(p + maskBytes + P), P, format);
            for (uint64_t n = 0; n < pixels; ++n)
                storePixel(bitmap, sx + int64_t(n) % sw, sy + int64_t(n) / sw,
                           (mask[n >> 3] >> (n & 7)) & 1 ? foreground : background);
            p += maskBytes + uint64_t(2 * P);
            break;
        }
        case maskedSubrectangle: {
            if (!need(maskBytes))
                return KResultFBInvalidMessage;
            const uint8_t* mask = p;
            uint64_t set = 0;
            for (uint64_t n = 0; n < pixels; ++n)
                set += (mask[n >> 3] >> (n & 7)) & 1;
            if (!need(maskBytes + set * uint64_t(P)))
                return KResultFBInvalidMessage;
            const uint8_t* values = p + maskBytes;
            for (uint64_t n = 0; n < pixels; ++n)
                if ((mask[n >> 3] >> (n & 7)) & 1) {
                    storePixel(bitmap, sx + int64_t(n) % sw, sy + int64_t(n) / sw,
                               toFramebufferLayout(value(values), P, format));
                    values += P;
                }
            p += maskBytes + set * uint64_t(P);
            break;
        }
        case rawSubrectangle: {
            if (!need(pixels * uint64_t(P)))
                return KResultFBInvalidMessage;
            KResult r;
            // 24-bit pixels go in as the three bytes they are: read as 32-bit words they would
            // take a byte of the next pixel each and run past the sub-rectangle's data.
            if (P == 1)
                r = fb->putPixels8(p, sx, sy, sw, sh);
            else if (P == 2)
                r = fb->putPixels16(p, sx, sy, sw, sh);
            else if (P == 3)
                r = fb->putPixels24(p, sx, sy, sw, sh);
            else
                r = fb->putPixels32(p, sx, sy, sw, sh);
            if (r < 0)
                return KResultFBInvalidMessage;
            p += pixels * uint64_t(P);
            break;
        }
        default:
            break;
        }
    }
    return KResultOK;
}
