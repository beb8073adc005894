// The row helpers run for every pixel of a screen update; like the canvas's loops they only
// vectorise with the full cost model.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif
#include "RFBDecoder.h"

#include "RFBNetworkSource.h"
#include "connection/MVLPFrameBufferLayer.h"
#include "connection/RFBFramebuffer.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/MBitmapReadOnly.h"
#include "streams/KByteReader.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

RFBDecoder::RFBDecoder() : m_bytesPerPixel(1), m_swapPixels(false), m_work(0) {}

RFBDecoder::~RFBDecoder() = default;

// The base supports no depth by itself. A subclass overrides the operations it has, and the others
// go on refusing, which decode passes to its caller.
KResult RFBDecoder::decode8(int64_t, int64_t, int64_t, int64_t) { return KResultFBUnsupportedDepth; }

KResult RFBDecoder::decode16(int64_t, int64_t, int64_t, int64_t) { return KResultFBUnsupportedDepth; }

KResult RFBDecoder::decode32(int64_t, int64_t, int64_t, int64_t) { return KResultFBUnsupportedDepth; }

KResult RFBDecoder::setSourceAndLayer(RFBNetworkSource* source, KObject* layer) {
    m_source = source;
    // Cleared first, so a null layer or one without the interface leaves no framebuffer from an
    // earlier session behind. A decoder that writes pixels then refuses its rectangles in decode.
    m_framebuffer = nullptr;
    if (MVLPFrameBufferLayer* fbLayer = layer ? kQueryClass<MVLPFrameBufferLayer>(layer) : nullptr) {
        m_framebuffer = fbLayer->frameBuffer();
    }
    m_layer = layer;
    return KResultOK;
}

void RFBDecoder::beginCall(const RFBPixelFormat& format) {
    m_format = format;
    switch (format.bitsPerPixel) {
    case 16:
        m_bytesPerPixel = 2;
        break;
    case 32:
        m_bytesPerPixel = 4;
        break;
    default:
        m_bytesPerPixel = 1;
        break;
    }
    // Byte order has no meaning for one-byte values, so a big-endian 8-bit format still counts as
    // unswapped.
    m_swapPixels = format.bigEndian && m_bytesPerPixel > 1;
}

// The order is fixed: depth check, beginCall, bounds check, payload. The helpers rely on the state
// that beginCall sets, and nothing is consumed from the input for a refused rectangle.
KResult RFBDecoder::decode(const RFBPixelFormat& format, int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!acceptsBitsPerPixel(format.bitsPerPixel))
        return KResultFBUnsupportedDepth;
    beginCall(format);
    // The decoders write exactly the rectangle given: one outside the framebuffer would write
    // past its rows, so the server's rectangle is refused as malformed.
    if (writesFramebuffer() && !rectangleInFramebuffer(x, y, width, height))
        return KResultFBInvalidMessage;
    const KResult r = decodeRectangle(x, y, width, height);
    if (r < 0 || !writesFramebuffer())
        return r;
    // Every rectangle's own pixels: a run of small fill rectangles is work too.
    const KResult work = chargeWork(uint64_t(width) * uint64_t(height));
    // A cancelled or overdue session overrides a successful decode, although its pixels are
    // already written. m_work carries over between rectangles: 255 tiles of 64 by 64 stay below
    // the limit of 1048576 pixels, and the 256th reaches it and triggers the check.
    return work < 0 ? work : r;
}

KResult RFBDecoder::decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) {
    switch (m_format.bitsPerPixel) {
    case 8:
        return decode8(x, y, width, height);
    case 16:
        return decode16(x, y, width, height);
    case 32:
        return decode32(x, y, width, height);
    default:
        return KResultFBUnsupportedDepth;
    }
}

KResult RFBDecoder::readFully(void* buffer, uint64_t length) {
    if (!m_source)
        return KResultFail;
    return m_source->readFully(buffer, length);
}

// A zero length is raised to one byte, so null means refusal and not an empty payload. The area is
// shared by all calls and may grow, so a pointer from an earlier call should not be kept across
// this one.
uint8_t* RFBDecoder::inputScratch(uint64_t length) {
    if (!m_source || length > kMaximumPayloadLength || m_source->growNetworkBuffer(length < 1 ? 1 : length) != 0)
        return nullptr;
    return m_source->networkBuffer();
}

// A separate area from the input one, so compressed bytes and their inflated form can be held at
// the same time.
uint8_t* RFBDecoder::outputScratch(uint64_t length) {
    if (!m_source || length > kMaximumPayloadLength || m_source->growZlibBuffer(length < 1 ? 1 : length) != 0)
        return nullptr;
    return m_source->zlibBuffer();
}

bool RFBDecoder::cancelled() const { return m_source && m_source->isCancelled(); }

// Cancellation is tested before the time-out, so a session that is both reports KResultCancelled.
// Without a source there is nothing to ask and work goes on.
KResult RFBDecoder::checkWork() const {
    if (!m_source)
        return KResultOK;
    if (m_source->isCancelled())
        return KResultCancelled;
    return m_source->workOverdue() ? KResultTimeout : KResultOK;
}

bool RFBDecoder::rectangleInFramebuffer(int64_t x, int64_t y, int64_t width, int64_t height) {
    return m_framebuffer && m_framebuffer->containsRect(x, y, width, height);
}

// The bytes 12 34 (hex) read as 0x3412 in a little-endian format and as 0x1234 in a big-endian
// one.
uint32_t RFBDecoder::pixelValue(const uint8_t* p) const {
    return KByteReader::uncheckedField(p, unsigned(m_bytesPerPixel), m_swapPixels);
}

// Reverses each value where it lies: the four bytes 11 22 33 44 become 44 33 22 11. Running it
// twice on the same data would undo the swap.
void RFBDecoder::pixelsToLittleEndian(uint8_t* p, uint64_t count) const {
    if (!m_swapPixels)
        return;
    if (m_bytesPerPixel == 2) {
        for (uint64_t i = 0; i < count; ++i, p += 2) {
            uint8_t t = p[0];
            p[0] = p[1];
            p[1] = t;
        }
    } else if (m_bytesPerPixel == 4) {
        for (uint64_t i = 0; i < count; ++i, p += 4) {
            uint8_t t0 = p[0], t1 = p[1];
            p[0] = p[3];
            p[1] = p[2];
            p[2] = t1;
            p[3] = t0;
        }
    }
}

KResult RFBDecoder::putPixels(const void* pixels, int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!m_framebuffer)
        return KResultFail;
    // An empty rectangle succeeds without looking at the pixels, so the pointer may then be
    // anything.
    if (width == 0 || height == 0)
        return KResultOK;
    KResult r;
    switch (m_bytesPerPixel) {
    case 2:
        r = m_framebuffer->putPixels16(pixels, x, y, width, height);
        break;
    case 4:
        r = m_framebuffer->putPixels32(pixels, x, y, width, height);
        break;
    default:
        r = m_framebuffer->putPixels8(pixels, x, y, width, height);
        break;
    }
    // The framebuffer's own error is replaced, because here a refused write means that the
    // server's rectangle did not fit.
    return r < 0 ? KResultFBInvalidMessage : KResultOK;
}

// Reports no failure, so the caller must have checked the rectangle. Only the low 8 or 16 bits of
// the value are used at the smaller depths.
void RFBDecoder::fillPixel(uint32_t pixel, int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!m_framebuffer)
        return;
    switch (m_bytesPerPixel) {
    case 2:
        m_framebuffer->fillRect16(uint16_t(pixel), x, y, width, height);
        break;
    case 4:
        m_framebuffer->fillRectWithPixel(pixel, x, y, width, height);
        break;
    default:
        m_framebuffer->fillRect8(uint8_t(pixel), x, y, width, height);
        break;
    }
}

KBitmap* RFBDecoder::writableBitmap() {
    KBitmap* bitmap = m_framebuffer ? m_framebuffer->bitmap() : nullptr;
    if (!bitmap)
        return nullptr;
    const int32_t format = bitmap->format();
    const int64_t bytes = format == KBitmapFormatRGBA32 || format == KBitmapFormatBGRA32   ? 4
                          : format == KBitmapFormatRGB555 || format == KBitmapFormatRGB565 ? 2
                                                                                           : 0;
    // Each condition guards direct row writes: an unknown layout, rows stored bottom-up, a pixel
    // size that disagrees with the format, missing memory or a read-only bitmap all send the
    // caller to the slower path.
    if (bytes == 0 || bitmap->flipped() || bitmap->bytesPerPixel() != bytes || !bitmap->rowPointer(0) ||
        kQueryClass<MBitmapReadOnly>(static_cast<MObject*>(bitmap)))
        return nullptr;
    return bitmap;
}

// Wire and bitmap must agree in pixel size as well: 16-bit pixels for a 32-bit bitmap give null
// and have to go through putPixels for conversion.
KBitmap* RFBDecoder::bitmapTakingWirePixels() {
    if (m_bytesPerPixel == 1 || m_swapPixels)
        return nullptr;
    KBitmap* bitmap = writableBitmap();
    return bitmap && bitmap->bytesPerPixel() == m_bytesPerPixel ? bitmap : nullptr;
}

namespace {

// The bytes 10 20 30 (hex) become 0xFF302010. With four pixels in 12 bytes, a 4-byte load for the
// last one would touch bytes 9 to 12, one too far, hence the 3-byte read after the loop.
void widen24Scalar(uint32_t* d, const uint8_t* s, int64_t n) {
    // One 4-byte load a pixel, but for the last, whose fourth byte may lie past the data.
    for (int64_t i = 0; i + 1 < n; ++i)
        d[i] = (KByteReader::uncheckedField<4, false>(s + 3 * i) & 0xFFFFFFu) | 0xFF000000u;
    if (n > 0)
        d[n - 1] = KByteReader::uncheckedField<3, false>(s + 3 * (n - 1)) | 0xFF000000u;
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step with one byte shuffle; a 16-byte load must not pass the data's end, so the
// last few pixels take the scalar loop.
__attribute__((target("ssse3"))) void widen24Shuffle(uint32_t* d, const uint8_t* s, int64_t n) {
    // An index of -1 makes the shuffle write a zero byte, which leaves the top byte of each word
    // free for the alpha mask.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    int64_t i = 0;
    // Four pixels use 12 bytes but the load takes 16, so six pixels (18 bytes) must remain; five
    // would be only 15. For n = 10 the steps start at 0 and 4, and the last two pixels go to the
    // scalar loop.
    for (; n - i >= 6; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_shuffle_epi8(v, spread), alpha));
    }
    widen24Scalar(d + i, s + 3 * i, n - i);
}

// Determined once at start-up. The init call comes first because this initialiser may run before
// the runtime has set up its processor data.
const bool kHaveShuffle = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
#endif

}  // namespace

void RFBDecoder::widen24Row(uint32_t* d, const uint8_t* s, int64_t n) {
#if defined(__x86_64__) || defined(__i386__)
    // Both paths give the same words, so the choice affects speed alone.
    if (kHaveShuffle)
        return widen24Shuffle(d, s, n);
#endif
    widen24Scalar(d, s, n);
}

// The palette must hold two entries, for bit 0 and bit 1. A byte of 0xA0 gives entries 1, 0, 1 and
// then five times 0.
void RFBDecoder::paletteBitsRow(uint32_t* d, const uint8_t* bits, int64_t n, const uint32_t* palette) {
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint32_t byte = *bits++;
        for (int k = 0; k < 8; ++k)
            d[i + k] = palette[(byte >> (7 - k)) & 1];
    }
    // The last, partly used byte: for n = 10 its top two bits fill pixels 8 and 9. When n is a
    // multiple of 8 the loop body does not run, so no byte past the row is read.
    for (int k = 0; i < n; ++i, ++k)
        d[i] = palette[(*bits >> (7 - k)) & 1];
}
