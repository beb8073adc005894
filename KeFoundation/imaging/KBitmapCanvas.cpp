// The software pixel paths of the canvas: clipping, fills, row and bit transfers, read-backs
// and copies inside the bitmap. These run for every pixel of every screen update: the format is
// looked at once per call, rows are addressed once per row, and same-layout rows are block
// copies.
// The per-pixel loops only vectorise with the full cost model; -O2's cheap model leaves them
// scalar at a third of the speed.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

#include "imaging/KBitmapCanvas.h"

#include "imaging/KBitmapGeneric.h"
#include "imaging/KBitmapPixels.h"
#include "imaging/KColor.h"
#include "imaging/MBitmapReadOnly.h"

#include <algorithm>
#include <cstring>

using namespace kpixel;

// The gate in front of the raw row access below: it accepts a rectangle only if it lies wholly
// inside the bitmap and the bitmap's own figures describe a buffer large enough for it. Nothing is
// clipped here.
bool kpixel::areaInside(KBitmap* bitmap, int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!bitmap || width < 0 || height < 0)
        return false;
    KIntSize size = bitmap->size();
    // Subtracting from the size instead of adding to x keeps huge values from overflowing. In a
    // bitmap 100 wide, x = 90 with width 20 fails because 20 > 10.
    if (x < 0 || y < 0 || x > size.width || y > size.height || width > size.width - x || height > size.height - y)
        return false;
    // An empty area passes before the storage is looked at, so a bitmap without pixels accepts a
    // transfer of nothing.
    if (width == 0 || height == 0)
        return true;
    // The loops take their pixel size from the format, so a bitmap that reports a different size
    // would be addressed wrongly.
    int64_t bpp = bitmap->bytesPerPixel();
    if (bpp != KBitmap::bytesPerPixelOfFormat(bitmap->format()) || !bitmap->rowPointer(0))
        return false;
    // The products are formed in 128 bits, so a huge size or row distance cannot wrap round and
    // pass.
    __int128 rowBytes = __int128(size.width) * bpp;
    int64_t bytesPerRow = bitmap->bytesPerRow();
    if (bytesPerRow < rowBytes)
        return false;
    // The last row needs only its pixels, not a full row distance: 10 x 3 pixels of 4 bytes at a
    // distance of 64 need 2 * 64 + 40 = 168 bytes. A negative length skips this test.
    int64_t length = bitmap->bufferLength();
    if (length >= 0 && __int128(size.height - 1) * bytesPerRow + rowBytes > length)
        return false;
    return true;
}

namespace {

// A caller's buffer of height rows of rowBytes bytes each, step bytes apart.
bool bufferRows(const void* buffer, int64_t height, int64_t step, int64_t rowBytes) {
    // An empty transfer needs no buffer, and a single row never uses its step. From two rows on, a
    // step shorter than a row is refused, which also rules out negative steps: rows of 40 bytes
    // pass with 40 and fail with 36.
    if (height == 0 || rowBytes == 0)
        return true;
    return buffer && (height == 1 || step >= rowBytes);
}

// The software paths of a bitmap that may not be written in place: a copy of its whole buffer
// is drawn into and then handed back.
class ReadOnlyCopy {
public:
    // The object becomes active only if the bitmap offers MBitmapReadOnly; for others the caller
    // writes through rowPointer as usual.
    explicit ReadOnlyCopy(KBitmap* bitmap) : m_target(kQueryClass<MBitmapReadOnly>(static_cast<MObject*>(bitmap))) {
        if (!m_target)
            return;
        int64_t length = bitmap->bufferLength();
        const uint8_t* pixels = bitmap->pixels();
        // Without a known length or pixels there is nothing to copy, so the object stays inactive
        // and the destructor hands nothing back.
        if (length < 0 || !pixels) {
            m_target = nullptr;
            return;
        }
        m_copy = static_cast<uint8_t*>(memoryAllocate(size_t(length)));
        std::memcpy(m_copy, pixels, size_t(length));
        m_bytesPerRow = bitmap->bytesPerRow();
        m_size = bitmap->size();
    }
    // What was drawn reaches the bitmap only here, at the end of the caller's scope. The buffer is
    // freed straight after the call, so its address is valid for the target only while
    // replacePixels runs.
    ~ReadOnlyCopy() {
        if (m_copy) {
            m_target->replacePixels(m_copy, m_size.width, m_size.height, m_bytesPerRow);
            memoryFree(m_copy);
        }
    }
    // A second object with the same buffer would hand it back and free it twice.
    ReadOnlyCopy(const ReadOnlyCopy&) = delete;
    ReadOnlyCopy& operator=(const ReadOnlyCopy&) = delete;

    bool active() const { return m_copy != nullptr; }
    uint8_t* row(int64_t row) { return m_copy + row * m_bytesPerRow; }

private:
    MBitmapReadOnly* m_target;
    uint8_t* m_copy = nullptr;
    int64_t m_bytesPerRow = 0;
    KIntSize m_size{0, 0};
};

// Row i of the source goes to row y + i, or y + height - 1 - i when flipped.
template <class Rows, class Convert>
void eachRow(Rows rows, const uint8_t* source, int64_t width, int64_t height, int64_t step, bool flipped, int64_t x,
             int64_t bpp, int64_t y, Convert convert) {
    // The callers have checked the area and the buffer; nothing is tested here. With y = 5, height
    // = 3 and flipped, source rows 0, 1 and 2 land in rows 7, 6 and 5.
    for (int64_t i = 0; i < height; ++i) {
        uint8_t* d = rows(flipped ? y + height - 1 - i : y + i) + x * bpp;
        convert(d, source + i * step, width);
    }
}

// n counts pixels, not bytes. memcpy forbids overlap, so the source buffer must not be part of the
// bitmap being written; moves within one bitmap go through copyRect, which uses memmove.
template <class Pixel>
void copyRow(uint8_t* d, const uint8_t* s, int64_t n) {
    std::memcpy(d, s, size_t(n) * sizeof(Pixel));
}
// Words of a 32-bit layout become bitmap pixels, one at a time.
template <class Pixel, Pixel (*Convert)(uint32_t)>
void wordRow(uint8_t* d, const uint8_t* s, int64_t n) {
    // Source and destination advance at different rates: for a 16-bit bitmap, pixel 3 is read at
    // byte 12 and written at byte 6.
    constexpr int64_t bpp = sizeof(Pixel);
    for (int64_t j = 0; j < n; ++j)
        storePixel(d + bpp * j, Convert(load32(s + 4 * j)));
}
// Serves both directions: puts widen a caller's 16-bit rows into a 32-bit bitmap, and read-backs
// widen a 16-bit bitmap's rows into the caller's words. Bgra is a template argument, so the loop
// has no layout variable to carry.
template <uint32_t (*Widen)(uint16_t, bool), bool Bgra>
void widenRow(uint8_t* d, const uint8_t* s, int64_t n) {
    for (int64_t j = 0; j < n; ++j)
        store32(d + 4 * j, Widen(load16(s + 2 * j), Bgra));
}
// A row whose pixel j is pixelAt(source row, j).
template <class Pixel, class PixelAt>
auto pixelRow(PixelAt pixelAt) {
    // Returns a function of the shape eachRow expects. pixelAt is captured by value because the
    // returned function is used after this call has ended.
    return [pixelAt](uint8_t* d, const uint8_t* s, int64_t n) {
        constexpr int64_t bpp = sizeof(Pixel);
        for (int64_t j = 0; j < n; ++j)
            storePixel<Pixel>(d + bpp * j, pixelAt(s, j));
    };
}

// The numbering of the two-colour and masked transfers: pixel (j, i) is bit i x width + j,
// least significant first, of the mask advanced by i x step.
inline bool maskBit(const uint8_t* mask, int64_t step, int64_t width, int64_t i, int64_t j) {
    // With width 10 and step 1, pixel j = 3 of row 2 has k = 23, so it is bit 7 of byte 2 + 2 = 4.
    // With step 0 the rows follow each other without padding: row 1 begins at bit 2 of byte 1.
    int64_t k = i * width + j;
    return (mask[i * step + k / 8] >> (k % 8)) & 1;
}

// Bit j of a row of a monochrome mask, most significant first.
inline bool rowBit(const uint8_t* bits, int64_t j) { return (bits[j >> 3] >> (7 - (j & 7))) & 1; }

}  // namespace

// ---- Construction.

KBitmapCanvas::KBitmapCanvas(KBitmap* bitmap) { setBitmap(bitmap); }

KSmartPtr<KBitmapCanvas> KBitmapCanvas::canvas() { return kNew<KBitmapCanvas>(); }

KSmartPtr<KBitmapCanvas> KBitmapCanvas::canvasWithBitmap(KBitmap* bitmap) { return kNew<KBitmapCanvas>(bitmap); }

// The drawing interface belongs to the bitmap, so the two members must change together; replacing
// m_bitmap alone would leave m_drawing pointing at the old object.
void KBitmapCanvas::setBitmap(KBitmap* bitmap) {
    m_bitmap = bitmap;
    m_drawing = kQueryClass<MBitmapDrawing>(static_cast<MObject*>(bitmap));
}

// False also when no bitmap is set, which is why methods that test this first can use m_bitmap
// afterwards without a null test.
bool KBitmapCanvas::isInsideBitmap(int64_t x, int64_t y, int64_t width, int64_t height) {
    return areaInside(m_bitmap, x, y, width, height);
}

// ---- Clipping and fills.

// The rectangle becomes its intersection with the bitmap. Moving a rectangle that sticks out
// onto the edge with its size kept, or shrinking one wholly outside to the last column or row,
// would paint pixels the caller never asked for; what lies outside is dropped instead.
bool KBitmapCanvas::clipRect(KIntRect& rect) {
    // Without a bitmap the size is 0 x 0, so every rectangle is clipped away.
    KIntSize size = m_bitmap ? m_bitmap->size() : KIntSize{0, 0};
    // 128 bits: a rectangle from a server may hold any 64-bit values.
    __int128 left = std::max<__int128>(rect.x, 0);
    __int128 top = std::max<__int128>(rect.y, 0);
    // A rectangle at x = -5 with width 20 in a bitmap 100 wide has left 0 and right 15, so 15
    // columns remain.
    __int128 right = std::min<__int128>(__int128(rect.x) + rect.width, size.width);
    __int128 bottom = std::min<__int128>(__int128(rect.y) + rect.height, size.height);
    // Negative sizes count as empty. The rectangle is zeroed as well, so its old values cannot be
    // used by mistake.
    if (rect.width <= 0 || rect.height <= 0 || left >= right || top >= bottom) {
        rect = KIntRect{0, 0, 0, 0};
        return false;
    }
    // Both corners now lie within the bitmap's size, so the narrowing back to 64 bits loses
    // nothing.
    rect = KIntRect{int64_t(left), int64_t(top), int64_t(right - left), int64_t(bottom - top)};
    return true;
}

// Pixel must have the size of the bitmap's pixels and already be in its layout; the callers choose
// it by format.
template <class Pixel>
void KBitmapCanvas::fill(Pixel pixel, KIntRect rect) {
    // After clipping the position is known to fit, so the second test matters for the storage:
    // pixel size, row distance and buffer length.
    if (!clipRect(rect) || !isInsideBitmap(rect.x, rect.y, rect.width, rect.height))
        return;
    constexpr int64_t bpp = sizeof(Pixel);
    uint8_t* first = m_bitmap->rowPointer(rect.y) + rect.x * bpp;
    // Only the first row is written pixel by pixel; the rows below are block copies of it.
    for (int64_t j = 0; j < rect.width; ++j)
        storePixel(first + bpp * j, pixel);
    for (int64_t i = 1; i < rect.height; ++i)
        std::memcpy(m_bitmap->rowPointer(rect.y + i) + rect.x * bpp, first, size_t(rect.width * bpp));
}

// Takes the colour in the RGBA layout and turns it into the bitmap's own layout once, before any
// pixel is written. Opaque red, 0xff0000ff, becomes 0xffff0000 for BGRA32, 0x7c00 for RGB555 and
// 0xf800 for RGB565.
void KBitmapCanvas::fillRect(uint32_t color, KIntRect rect) {
    if (!m_bitmap)
        return;
    switch (m_bitmap->format()) {
    case KBitmapFormatBGRA32:
        fill(swapRedBlue(color), rect);
        break;
    case KBitmapFormatRGB555:
        fill(colorTo555(color), rect);
        break;
    case KBitmapFormatRGB565:
        fill(colorTo565(color), rect);
        break;
    case KBitmapFormatRGBA32: {
        // The copy lives until the end of this case, and its destructor then hands the drawn
        // buffer back.
        ReadOnlyCopy copy(m_bitmap);
        if (!copy.active()) {
            fill(color, rect);
            break;
        }
        // fill() clips for itself, but this path bypasses it and must do the same before
        // addressing rows of the copy.
        if (!clipRect(rect) || !isInsideBitmap(rect.x, rect.y, rect.width, rect.height))
            break;
        for (int64_t i = 0; i < rect.height; ++i) {
            uint8_t* d = copy.row(rect.y + i) + rect.x * 4;
            for (int64_t j = 0; j < rect.width; ++j)
                store32(d + 4 * j, color);
        }
        break;
    }
    default:
        // A format without a 16-bit layout (a bitmap whose format is not set yet holds 4 bytes a
        // pixel) is left alone: 16-bit words would cover only part of each row.
        break;
    }
}

// Differs from fillRect only for a BGRA32 bitmap, where the word is stored as given, without
// exchanging red and blue.
void KBitmapCanvas::fillRectWithPixel(uint32_t pixel, KIntRect rect) {
    if (m_bitmap && m_bitmap->format() == KBitmapFormatBGRA32)
        fill(pixel, rect);
    else
        fillRect(pixel, rect);
}

// On a BGRA32 bitmap fillRect swaps a second time, which restores the word: 0xffff0000 becomes
// 0xff0000ff and then 0xffff0000 again. Other formats get the RGBA colour they expect.
void KBitmapCanvas::fillRectBGRA(uint32_t pixel, KIntRect rect) { fillRect(swapRedBlue(pixel), rect); }

// 16-bit bitmaps get their value straight from the 8-bit pixel. For the rest it is widened to the
// RGBA layout (the false), because fillRect makes the exchange for BGRA32 itself.
void KBitmapCanvas::fillRectWithPixel8(uint8_t pixel, KIntRect rect) {
    if (!m_bitmap)
        return;
    int32_t format = m_bitmap->format();
    if (format == KBitmapFormatRGB555)
        fill(rgb332To555(pixel), rect);
    else if (format == KBitmapFormatRGB565)
        fill(rgb332To565(pixel), rect);
    else
        fillRect(rgb332To32(pixel, false), rect);
}

// A 16-bit value written into a 32-bit bitmap would cover half of each pixel: there it is
// widened to the bitmap's own layout.
void KBitmapCanvas::fillRect16(uint16_t pixel, uint32_t widened, KIntRect rect) {
    if (!m_bitmap)
        return;
    int32_t format = m_bitmap->format();
    // pixel goes into a 16-bit bitmap as it is; widened is used for 32-bit bitmaps only and must
    // be in the RGBA layout that fillRect takes. An unset format matches neither branch and is
    // left alone.
    if (is16(format))
        fill(pixel, rect);
    else if (is32(format))
        fillRect(widened, rect);
}

void KBitmapCanvas::fillRectRGB565(uint16_t pixel, KIntRect rect) { fillRect16(pixel, rgb565To32(pixel, false), rect); }

void KBitmapCanvas::fillRectRGB555(uint16_t pixel, KIntRect rect) { fillRect16(pixel, rgb555To32(pixel, false), rect); }

void KBitmapCanvas::clearWithColor(KColor* color) {
    if (!m_bitmap || !color)
        return;
    // fillRect does not lock, so the bracket is placed here, round both the size query and the
    // fill.
    m_bitmap->lock();
    KIntSize size = m_bitmap->size();
    fillRect(color->value(), KIntRect{0, 0, size.width, size.height});
    m_bitmap->unlock();
}

// ---- Row transfers.

namespace {

// Words in the RGBA layout, or the BGRA one when Bgra.
template <bool Bgra>
KResult putWords(KBitmap* b, const uint8_t* s, int64_t width, int64_t height, int64_t step, bool flipped, int64_t x,
                 int64_t y) {
    // The callers have already checked the area and the source rows. The format picks one row
    // function for the whole transfer, so the pixel loops contain no format test.
    int32_t format = b->format();
    if (!Bgra && format == KBitmapFormatRGBA32) {
        ReadOnlyCopy copy(b);
        // The rows go into the copy, and returning from this block hands it back to the bitmap. An
        // inactive copy falls through to the ordinary path.
        if (copy.active()) {
            eachRow([&copy](int64_t r) { return copy.row(r); }, s, width, height, step, flipped, x, 4, y,
                    copyRow<uint32_t>);
            return KResultOK;
        }
    }
    auto rows = [b](int64_t r) { return b->rowPointer(r); };
    switch (format) {
    case KBitmapFormatRGBA32:
    case KBitmapFormatBGRA32:
        // Equal layouts allow a block copy of each row; otherwise red and blue change places in
        // every word.
        if ((format == KBitmapFormatBGRA32) == Bgra)
            eachRow(rows, s, width, height, step, flipped, x, 4, y, copyRow<uint32_t>);
        else
            eachRow(rows, s, width, height, step, flipped, x, 4, y, wordRow<uint32_t, swapRedBlue>);
        return KResultOK;
    case KBitmapFormatRGB555:
        eachRow(rows, s, width, height, step, flipped, x, 2, y, wordRow < uint16_t, Bgra ? bgraTo555 : colorTo555 >);
        return KResultOK;
    case KBitmapFormatRGB565:
        eachRow(rows, s, width, height, step, flipped, x, 2, y, wordRow < uint16_t, Bgra ? bgraTo565 : colorTo565 >);
        return KResultOK;
    // A bitmap whose format is not set yet ends here with nothing written.
    default:
        return KResultNotImplemented;
    }
}

// 16-bit values, widened into 32-bit bitmaps by Widen.
template <uint32_t (*Widen)(uint16_t, bool)>
KResult putShorts(KBitmap* b, const uint8_t* s, int64_t width, int64_t height, int64_t step, bool flipped, int64_t x,
                  int64_t y) {
    auto rows = [b](int64_t r) { return b->rowPointer(r); };
    switch (b->format()) {
    // 16-bit bitmaps take the values unchanged, so Widen plays no part for them.
    case KBitmapFormatRGB555:
    case KBitmapFormatRGB565:
        eachRow(rows, s, width, height, step, flipped, x, 2, y, copyRow<uint16_t>);
        return KResultOK;
    case KBitmapFormatRGBA32:
        eachRow(rows, s, width, height, step, flipped, x, 4, y, widenRow<Widen, false>);
        return KResultOK;
    case KBitmapFormatBGRA32:
        eachRow(rows, s, width, height, step, flipped, x, 4, y, widenRow<Widen, true>);
        return KResultOK;
    default:
        return KResultNotImplemented;
    }
}

// The encodings read pixel by pixel: at gives pixel j of a source buffer, to32 / to555 / to565
// its value in each bitmap layout.
struct Rgb332Pixels {
    static uint8_t at(const uint8_t* p, int64_t j) { return p[j]; }
    static uint32_t to32(uint8_t v, bool bgra) { return rgb332To32(v, bgra); }
    static uint16_t to555(uint8_t v) { return rgb332To555(v); }
    static uint16_t to565(uint8_t v) { return rgb332To565(v); }
};

// 4-bit grey, high nibble first.
struct GreyPixels {
    // Two pixels share a byte: pixel 4 is the high nibble of byte 2 and pixel 5 its low nibble.
    static uint32_t at(const uint8_t* p, int64_t j) {
        uint8_t byte = p[j / 2];
        return (j & 1) ? byte & 0xfu : byte >> 4;
    }
    // Grey has equal red, green and blue, so the layout flag makes no difference and is ignored.
    static uint32_t to32(uint32_t n, bool) { return greyTo32(n); }
    static uint16_t to555(uint32_t n) { return greyTo555(n); }
    static uint16_t to565(uint32_t n) { return greyTo565(n); }
};

// Colour values; 32-bit bitmaps take them unchanged whatever their layout.
struct ColorPixels {
    static uint32_t at(const uint8_t* p, int64_t j) { return load32(p + 4 * j); }
    static uint32_t to32(uint32_t v, bool) { return v; }
    static uint16_t to555(uint32_t v) { return colorTo555(v); }
    static uint16_t to565(uint32_t v) { return colorTo565(v); }
};

// Encoding supplies static functions only, so at() and the conversion can be inlined into the row
// loop. Rows always go top to bottom, as flipped is passed as false. The callers have checked the
// area and the buffer.
template <class Encoding>
KResult putEachPixel(KBitmap* b, const uint8_t* s, int64_t width, int64_t height, int64_t step, int64_t x, int64_t y) {
    auto rows = [b](int64_t r) { return b->rowPointer(r); };
    int32_t format = b->format();
    if (is32(format)) {
        // The layout is settled once and captured, so the pixel function needs no access to the
        // bitmap.
        bool bgra = format == KBitmapFormatBGRA32;
        eachRow(rows, s, width, height, step, false, x, 4, y, pixelRow<uint32_t>([bgra](const uint8_t* p, int64_t j) {
                    return Encoding::to32(Encoding::at(p, j), bgra);
                }));
    } else if (format == KBitmapFormatRGB555) {
        eachRow(rows, s, width, height, step, false, x, 2, y,
                pixelRow<uint16_t>([](const uint8_t* p, int64_t j) { return Encoding::to555(Encoding::at(p, j)); }));
    } else if (format == KBitmapFormatRGB565) {
        eachRow(rows, s, width, height, step, false, x, 2, y,
                pixelRow<uint16_t>([](const uint8_t* p, int64_t j) { return Encoding::to565(Encoding::at(p, j)); }));
    } else {
        return KResultNotImplemented;
    }
    return KResultOK;
}

}  // namespace

// Uses the caller's x, y, width, height and source by name and returns from the calling method on
// failure. It must stand before the first use of m_bitmap, since it also rejects a missing bitmap.
// The area is tested first, which bounds width by the bitmap before it is multiplied by the pixel
// size.
#define K_CHECK_TRANSFER(sourceBytesPerPixel, step)                                                                    \
    do {                                                                                                               \
        if (!isInsideBitmap(x, y, width, height) || !bufferRows(source, height, step, width * (sourceBytesPerPixel)))  \
            return KResultInvalidArguments;                                                                            \
    } while (0)

KResult KBitmapCanvas::putPixelsRGBA(const void* source, int64_t width, int64_t height, int64_t bytesPerRow,
                                     bool flipped, int64_t x, int64_t y) {
    // The row distance is rounded down to whole 4-byte words before it is checked: 43 becomes 40,
    // so several rows of 10 pixels pass and rows of 11, needing 44, do not.
    int64_t step = bytesPerRow & ~int64_t(3);
    K_CHECK_TRANSFER(4, step);
    return putWords<false>(m_bitmap, static_cast<const uint8_t*>(source), width, height, step, flipped, x, y);
}

KResult KBitmapCanvas::putPixelsBGRA(const void* source, int64_t width, int64_t height, int64_t bytesPerRow,
                                     bool flipped, int64_t x, int64_t y) {
    int64_t step = bytesPerRow & ~int64_t(3);
    K_CHECK_TRANSFER(4, step);
    return putWords<true>(m_bitmap, static_cast<const uint8_t*>(source), width, height, step, flipped, x, y);
}

// The unnamed flag is ignored and rows go in top to bottom. A 32-bit bitmap takes the words as
// they are in either layout, while a 16-bit one needs a defined layout and reads them as RGBA.
KResult KBitmapCanvas::putPixels32bpp(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool,
                                      int64_t x, int64_t y) {
    int64_t step = bytesPerRow & ~int64_t(3);
    K_CHECK_TRANSFER(4, step);
    int32_t format = m_bitmap->format();
    // The original row distance is passed on, since putPixelsRGBA rounds and checks it again
    // itself.
    if (is16(format))
        return putPixelsRGBA(source, width, height, bytesPerRow, false, x, y);
    if (!is32(format))
        return KResultNotImplemented;
    KBitmap* b = m_bitmap;
    eachRow([b](int64_t r) { return b->rowPointer(r); }, static_cast<const uint8_t*>(source), width, height, step,
            false, x, 4, y, copyRow<uint32_t>);
    return KResultOK;
}

KResult KBitmapCanvas::putPixels24bpp(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool,
                                      int64_t x, int64_t y) {
    // Three-byte pixels have no word size to round to, so the row distance is used exactly as
    // given.
    K_CHECK_TRANSFER(3, bytesPerRow);
    if (!is32(m_bitmap->format()))
        return KResultNotImplemented;
    KBitmap* b = m_bitmap;
    eachRow([b](int64_t r) { return b->rowPointer(r); }, static_cast<const uint8_t*>(source), width, height,
            bytesPerRow, false, x, 4, y,
            [](uint8_t* d, const uint8_t* s, int64_t n) {
                // The three bytes keep their order in memory and an opaque alpha is added: 0x10,
                // 0x20, 0x30 become the word 0xff302010.
                for (int64_t j = 0; j < n; ++j)
                    store32(d + 4 * j, uint32_t(s[3 * j]) | uint32_t(s[3 * j + 1]) << 8 | uint32_t(s[3 * j + 2]) << 16 |
                                           0xff000000u);
            });
    return KResultOK;
}

KResult KBitmapCanvas::putPixels8bpp(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool,
                                     int64_t x, int64_t y) {
    K_CHECK_TRANSFER(1, bytesPerRow);
    return putEachPixel<Rgb332Pixels>(m_bitmap, static_cast<const uint8_t*>(source), width, height, bytesPerRow, x, y);
}

KResult KBitmapCanvas::putPixels4bpp(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool,
                                     int64_t x, int64_t y) {
    // Two pixels share a byte, so the row size is rounded up: 5 pixels need 3 bytes. The macro
    // multiplies by whole bytes per pixel and cannot express this.
    if (!isInsideBitmap(x, y, width, height) || !bufferRows(source, height, bytesPerRow, (width + 1) / 2))
        return KResultInvalidArguments;
    return putEachPixel<GreyPixels>(m_bitmap, static_cast<const uint8_t*>(source), width, height, bytesPerRow, x, y);
}

KResult KBitmapCanvas::putPixelsRGB565(const void* source, int64_t width, int64_t height, int64_t bytesPerRow,
                                       bool flipped, int64_t x, int64_t y) {
    // Rounds down to whole 16-bit values: a row distance of 21 is used as 20.
    int64_t step = bytesPerRow & ~int64_t(1);
    K_CHECK_TRANSFER(2, step);
    return putShorts<rgb565To32>(m_bitmap, static_cast<const uint8_t*>(source), width, height, step, flipped, x, y);
}

KResult KBitmapCanvas::putPixelsRGB555(const void* source, int64_t width, int64_t height, int64_t bytesPerRow,
                                       bool flipped, int64_t x, int64_t y) {
    int64_t step = bytesPerRow & ~int64_t(1);
    K_CHECK_TRANSFER(2, step);
    return putShorts<rgb555To32>(m_bitmap, static_cast<const uint8_t*>(source), width, height, step, flipped, x, y);
}

#undef K_CHECK_TRANSFER

// ---- Bit transfers.

namespace {

// Both colours must already be in the bitmap's layout. Each mask row starts on a byte of its own,
// bytesPerRow after the one before.
template <class Pixel>
void monochromeRows(KBitmap* b, const uint8_t* mask, int64_t width, int64_t height, int64_t bytesPerRow,
                    Pixel foreground, Pixel background, bool opaque, int64_t x, int64_t y) {
    constexpr int64_t bpp = sizeof(Pixel);
    for (int64_t i = 0; i < height; ++i) {
        uint8_t* d = b->rowPointer(y + i) + x * bpp;
        const uint8_t* bits = mask + i * bytesPerRow;
        for (int64_t j = 0; j < width; ++j) {
            if (rowBit(bits, j))
                storePixel(d + bpp * j, foreground);
            else if (opaque)
                storePixel(d + bpp * j, background);
        }
    }
}

template <class Pixel>
KResult putTwoColorBits(KBitmap* b, const void* mask, Pixel setColor, Pixel clearColor, int64_t width, int64_t height,
                        int64_t maskStep, int64_t x, int64_t y) {
    // A maskStep of 0 is valid, because the bit numbering itself moves on by width with each row.
    // The size of the mask cannot be checked here, so the caller must supply enough: 10 x 3 pixels
    // take 4 bytes with step 0 and 8 with step 2.
    if (!areaInside(b, x, y, width, height) || maskStep < 0 || (width > 0 && height > 0 && !mask))
        return KResultInvalidArguments;
    constexpr int64_t bpp = sizeof(Pixel);
    // The colour's size must match the bitmap's pixels. The colours are then stored as given, with
    // no conversion between layouts.
    if (bpp == 4 ? !is32(b->format()) : !is16(b->format()))
        return KResultNotImplemented;
    const uint8_t* m = static_cast<const uint8_t*>(mask);
    for (int64_t i = 0; i < height; ++i) {
        uint8_t* d = b->rowPointer(y + i) + x * bpp;
        for (int64_t j = 0; j < width; ++j)
            storePixel(d + bpp * j, maskBit(m, maskStep, width, i, j) ? setColor : clearColor);
    }
    return KResultOK;
}

template <class Encoding>
KResult putMaskedPixels(KBitmap* b, const void* mask, const void* pixels, int64_t width, int64_t height,
                        int64_t maskStep, int64_t x, int64_t y, int64_t* consumed) {
    // Cleared before any check, so a refused call reports 0 pixels taken.
    if (consumed)
        *consumed = 0;
    if (!areaInside(b, x, y, width, height) || maskStep < 0 || (width > 0 && height > 0 && (!mask || !pixels)))
        return KResultInvalidArguments;
    // Other formats are turned away before the loop, which lets its last branch assume a 32-bit
    // pixel.
    int32_t format = b->format();
    if (!is32(format) && !is16(format))
        return KResultNotImplemented;
    const uint8_t* m = static_cast<const uint8_t*>(mask);
    const uint8_t* s = static_cast<const uint8_t*>(pixels);
    int64_t used = 0;
    bool bgra = format == KBitmapFormatBGRA32;
    for (int64_t i = 0; i < height; ++i) {
        uint8_t* row = b->rowPointer(y + i);
        for (int64_t j = 0; j < width; ++j) {
            if (!maskBit(m, maskStep, width, i, j))
                continue;
            // The source holds pixels for set bits only, packed across row ends. For mask bits 1,
            // 0, 1 the first and third places get source pixels 0 and 1, and used ends at 2.
            // Stepping it for clear bits too would shift all later pixels.
            auto v = Encoding::at(s, used++);
            if (format == KBitmapFormatRGB565)
                store16(row + (x + j) * 2, Encoding::to565(v));
            else if (format == KBitmapFormatRGB555)
                store16(row + (x + j) * 2, Encoding::to555(v));
            else
                store32(row + (x + j) * 4, Encoding::to32(v, bgra));
        }
    }
    if (consumed)
        *consumed = used;
    return KResultOK;
}

}  // namespace

KResult KBitmapCanvas::putMonochromeBits(const void* mask, int64_t width, int64_t height, int64_t bytesPerRow,
                                         uint32_t foreground, int64_t x, int64_t y, uint32_t background, bool opaque) {
    // Mask rows are padded to whole bytes, so 10 pixels need 2 bytes a row.
    if (!isInsideBitmap(x, y, width, height) || !bufferRows(mask, height, bytesPerRow, (width + 7) / 8))
        return KResultInvalidArguments;
    int32_t format = m_bitmap->format();
    const uint8_t* m = static_cast<const uint8_t*>(mask);
    if (is32(format)) {
        // The colours arrive in the RGBA layout and are converted once here, not at each pixel.
        if (format == KBitmapFormatBGRA32)
            foreground = swapRedBlue(foreground), background = swapRedBlue(background);
        monochromeRows(m_bitmap, m, width, height, bytesPerRow, foreground, background, opaque, x, y);
    } else if (is16(format)) {
        bool is555 = format == KBitmapFormatRGB555;
        monochromeRows(m_bitmap, m, width, height, bytesPerRow, is555 ? colorTo555(foreground) : colorTo565(foreground),
                       is555 ? colorTo555(background) : colorTo565(background), opaque, x, y);
    } else {
        return KResultNotImplemented;
    }
    return KResultOK;
}

// The 32-bit colour type selects the 4-byte instance of the template, which refuses 16-bit bitmaps
// with KResultNotImplemented.
KResult KBitmapCanvas::putTwoColorBits32(const void* mask, uint32_t setColor, uint32_t clearColor, int64_t width,
                                         int64_t height, int64_t maskStep, int64_t x, int64_t y) {
    return putTwoColorBits(m_bitmap, mask, setColor, clearColor, width, height, maskStep, x, y);
}

// The 16-bit colour type selects the 2-byte instance, which accepts RGB555 and RGB565 bitmaps
// alike and refuses 32-bit ones.
KResult KBitmapCanvas::putTwoColorBits16(const void* mask, uint16_t setColor, uint16_t clearColor, int64_t width,
                                         int64_t height, int64_t maskStep, int64_t x, int64_t y) {
    return putTwoColorBits(m_bitmap, mask, setColor, clearColor, width, height, maskStep, x, y);
}

// consumed counts source pixels, which here is also the number of bytes to skip to reach the data
// that follows.
KResult KBitmapCanvas::putMaskedPixels8bpp(const void* mask, const void* pixels, int64_t width, int64_t height,
                                           int64_t maskStep, int64_t x, int64_t y, int64_t* consumed) {
    return putMaskedPixels<Rgb332Pixels>(m_bitmap, mask, pixels, width, height, maskStep, x, y, consumed);
}

// consumed counts pixels, not bytes: a caller moves its source on by four times the value.
KResult KBitmapCanvas::putMaskedPixels32bpp(const void* mask, const void* pixels, int64_t width, int64_t height,
                                            int64_t maskStep, int64_t x, int64_t y, int64_t* consumed) {
    return putMaskedPixels<ColorPixels>(m_bitmap, mask, pixels, width, height, maskStep, x, y, consumed);
}

// ---- Read-back.

namespace {

// The counterpart of eachRow, with the bitmap as the source and rows always taken top to bottom.
// bpp is the bitmap's pixel size; the size written to the destination is fixed by convert.
template <class Convert>
void readRows(KBitmap* bitmap, KIntRect rect, int64_t bpp, uint8_t* destination, int64_t step, Convert convert) {
    for (int64_t i = 0; i < rect.height; ++i)
        convert(destination + i * step, bitmap->rowPointer(rect.y + i) + rect.x * bpp, rect.width);
}

// Into words of the RGBA layout, or the BGRA one when Bgra.
template <bool Bgra>
KResult readWords(KBitmap* b, KIntRect rect, void* destination, int64_t bytesPerRow) {
    int64_t step = bytesPerRow & ~int64_t(3);
    // The destination is checked with the rounded step that the rows are then written with.
    if (!areaInside(b, rect.x, rect.y, rect.width, rect.height) ||
        !bufferRows(destination, rect.height, step, rect.width * 4))
        return KResultInvalidArguments;
    uint8_t* d = static_cast<uint8_t*>(destination);
    switch (b->format()) {
    case KBitmapFormatRGB565:
        readRows(b, rect, 2, d, step, widenRow<rgb565To32, Bgra>);
        return KResultOK;
    case KBitmapFormatRGB555:
        readRows(b, rect, 2, d, step, widenRow<rgb555To32, Bgra>);
        return KResultOK;
    case KBitmapFormatRGBA32:
    case KBitmapFormatBGRA32:
        readRows(b, rect, 4, d, step, copyRow<uint32_t>);
        return KResultOK;
    default:
        return KResultNotImplemented;
    }
}

// Into 16-bit values: narrowed from either 32-bit layout, copied from a bitmap of format Same.
template <int32_t Same, uint16_t (*FromRGBA)(uint32_t), uint16_t (*FromBGRA)(uint32_t)>
KResult readShorts(KBitmap* b, KIntRect rect, void* destination, int64_t bytesPerRow) {
    // Comes before the format is read because it also rejects a null bitmap.
    if (!areaInside(b, rect.x, rect.y, rect.width, rect.height))
        return KResultInvalidArguments;
    int32_t format = b->format();
    // From a 32-bit bitmap the callers pass the row distance of a 32-bit buffer.
    int64_t step = is32(format) ? bytesPerRow / 4 * 2 : bytesPerRow & ~int64_t(1);
    // The check uses the step actually written with: from a 32-bit bitmap a row distance of 40
    // gives 20 bytes, just enough for 10 values.
    if (!bufferRows(destination, rect.height, step, rect.width * 2))
        return KResultInvalidArguments;
    uint8_t* d = static_cast<uint8_t*>(destination);
    switch (format) {
    case KBitmapFormatRGBA32:
        readRows(b, rect, 4, d, step, wordRow<uint16_t, FromRGBA>);
        return KResultOK;
    case KBitmapFormatBGRA32:
        readRows(b, rect, 4, d, step, wordRow<uint16_t, FromBGRA>);
        return KResultOK;
    // Only the bitmap's own 16-bit layout can be copied. A bitmap in the other 16-bit layout
    // reaches the default and is refused.
    case Same:
        readRows(b, rect, 2, d, step, copyRow<uint16_t>);
        return KResultOK;
    default:
        return KResultNotImplemented;
    }
}

}  // namespace

KResult KBitmapCanvas::readPixelsRGBA(KIntRect rect, void* destination, int64_t bytesPerRow) {
    return readWords<false>(m_bitmap, rect, destination, bytesPerRow);
}

KResult KBitmapCanvas::readPixelsBGRA(KIntRect rect, void* destination, int64_t bytesPerRow) {
    return readWords<true>(m_bitmap, rect, destination, bytesPerRow);
}

// The template arguments name the one 16-bit format that is copied directly and the narrowing
// function for each 32-bit layout.
KResult KBitmapCanvas::readPixelsRGB565(KIntRect rect, void* destination, int64_t bytesPerRow) {
    return readShorts<KBitmapFormatRGB565, colorTo565, bgraTo565>(m_bitmap, rect, destination, bytesPerRow);
}

KResult KBitmapCanvas::readPixelsRGB555(KIntRect rect, void* destination, int64_t bytesPerRow) {
    return readShorts<KBitmapFormatRGB555, colorTo555, bgraTo555>(m_bitmap, rect, destination, bytesPerRow);
}

// Returns an independent memory bitmap in the same format, so the rows are copied as bytes without
// conversion. A rectangle that is not wholly inside gives null and is not clipped.
KSmartPtr<KBitmap> KBitmapCanvas::bitmapWithRect(KIntRect rect) {
    if (!isInsideBitmap(rect.x, rect.y, rect.width, rect.height))
        return nullptr;
    KSmartPtr<KBitmap> result = KBitmap::bitmapWithFormat(m_bitmap->format());
    // The new bitmap has no pixels until it is resized; when that fails, the caller gets null.
    if (result->resize(rect.width, rect.height) != KResultOK)
        return nullptr;
    int64_t bpp = m_bitmap->bytesPerPixel();
    // Each side is addressed through its own rowPointer, since the two row distances may differ.
    for (int64_t i = 0; i < rect.height; ++i)
        std::memcpy(result->rowPointer(i), m_bitmap->rowPointer(rect.y + i) + rect.x * bpp, size_t(rect.width * bpp));
    return result;
}

// ---- Copies inside the bitmap.

KResult KBitmapCanvas::copyRect(int64_t destinationX, int64_t destinationY, KIntRect source) {
    // Source and destination must both lie wholly inside. Clipping one of them would change which
    // pixels correspond.
    if (!isInsideBitmap(source.x, source.y, source.width, source.height) ||
        !isInsideBitmap(destinationX, destinationY, source.width, source.height))
        return KResultInvalidArguments;
    int64_t bpp = m_bitmap->bytesPerPixel();
    size_t rowBytes = size_t(source.width * bpp);
    // Whole rows that lie one after the other in memory (a scroll of the whole width): one move
    // of the block.
    const int64_t stride = m_bitmap->bytesPerRow();
    // The block move needs rows without padding that follow each other upwards in memory.
    // Comparing the addresses of rows 0 and 1 tests the second condition, and a height above 1
    // makes sure that row 1 exists.
    if (source.x == 0 && destinationX == 0 && int64_t(rowBytes) == stride && source.height > 1 &&
        m_bitmap->rowPointer(1) == m_bitmap->rowPointer(0) + stride) {
        // memmove copes with overlap in either direction, so no row order has to be chosen here.
        std::memmove(m_bitmap->rowPointer(destinationY), m_bitmap->rowPointer(source.y),
                     rowBytes * size_t(source.height));
        return KResultOK;
    }
    // Rows are moved away from the side they overlap on; within a row memmove handles it.
    if (destinationY > source.y) {
        // Moving rows 0 to 4 down by 2 must start with row 4: row 2 is then copied to row 4 before
        // row 0 overwrites it.
        for (int64_t i = source.height - 1; i >= 0; --i)
            std::memmove(m_bitmap->rowPointer(destinationY + i) + destinationX * bpp,
                         m_bitmap->rowPointer(source.y + i) + source.x * bpp, rowBytes);
    } else {
        // Moving up or sideways runs top to bottom, so a row is read before a later copy
        // overwrites it.
        for (int64_t i = 0; i < source.height; ++i)
            std::memmove(m_bitmap->rowPointer(destinationY + i) + destinationX * bpp,
                         m_bitmap->rowPointer(source.y + i) + source.x * bpp, rowBytes);
    }
    return KResultOK;
}

KResult KBitmapCanvas::copyBlock8x8(int64_t sourceX, int64_t sourceY, int64_t destinationX, int64_t destinationY) {
    // Both blocks must fit completely: in a bitmap 100 wide, x = 92 is the last column accepted.
    if (!isInsideBitmap(sourceX, sourceY, 8, 8) || !isInsideBitmap(destinationX, destinationY, 8, 8))
        return KResultInvalidArguments;
    int64_t bpp = m_bitmap->bytesPerPixel();
    for (int64_t i = 0; i < 8; ++i)
        std::memmove(m_bitmap->rowPointer(destinationY + i) + destinationX * bpp,
                     m_bitmap->rowPointer(sourceY + i) + sourceX * bpp, size_t(8 * bpp));
    return KResultOK;
}

// The mask covers the area from the top left corner; pixels beyond width and height keep their
// alpha.
KResult KBitmapCanvas::setAlphaFromMask(const void* mask, int64_t bytesPerRow, int64_t width, int64_t height) {
    if (!isInsideBitmap(0, 0, width, height) || !bufferRows(mask, height, bytesPerRow, (width + 7) / 8))
        return KResultInvalidArguments;
    // The 16-bit formats have no alpha byte to set.
    if (!is32(m_bitmap->format()))
        return KResultNotImplemented;
    const uint8_t* m = static_cast<const uint8_t*>(mask);
    for (int64_t i = 0; i < height; ++i) {
        uint8_t* d = m_bitmap->rowPointer(i);
        const uint8_t* bits = m + i * bytesPerRow;
        // Alpha is byte 3 in both 32-bit layouts, so one loop serves both. The three colour bytes
        // stay as they are, and the alpha becomes either 0 or 255.
        for (int64_t j = 0; j < width; ++j)
            d[4 * j + 3] = rowBit(bits, j) ? 0xff : 0;
    }
    return KResultOK;
}
