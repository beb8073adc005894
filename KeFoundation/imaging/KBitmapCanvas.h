// The drawing context over one bitmap: clipping, fills, transfers of the raw pixel rows that
// remote-screen protocols deliver, read-backs, copies inside the bitmap, drawing and scaling
// other bitmaps, and the forwarding of vector drawing to a platform bitmap.
//
// The software paths work on the bitmap's rows through rowPointer, so they need directly
// writable memory: a memory bitmap, or a platform bitmap between lock() and unlock(). The canvas
// has no lock; its users hold theirs.
//
// Pixel encodings besides the bitmap formats: a colour value is a KColor word (red in bits 0-7);
// a BGRA word has red in bits 16-23; a 3-3-2 byte has red in bits 0-2, green 3-5, blue 6-7;
// 4-bit grey packs two pixels per byte, high nibble first.
//
// Rectangles of transfers, read-backs and copies are checked against the bitmap before any
// pixel moves: a rectangle that does not lie wholly inside the bitmap, or a source row distance
// shorter than a row of source pixels, is refused with KResultInvalidArguments and nothing is
// written. Fills clip instead.
//
// Only the four bitmap formats are drawn into: a bitmap whose format is not set yet holds 4 bytes
// a pixel, which the 16-bit paths would cover only half of, so the transfers refuse it with
// KResultNotImplemented and write nothing.
#pragma once

#include "core/KIntRect.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "imaging/KBitmap.h"
#include "imaging/MBitmapDrawing.h"

#include <cstdint>

class KAttributedString;
class KColor;

K_CLASS_STATICS(KBitmapCanvas);

class KBitmapCanvas : public KInherits<KObject, KBitmapCanvas_statics::typeNameVal> {
public:
    KBitmapCanvas() = default;
    explicit KBitmapCanvas(KBitmap* bitmap);
    ~KBitmapCanvas() override = default;

    // ---- Construction.

    // A canvas without a bitmap; set one before drawing.
    static KSmartPtr<KBitmapCanvas> canvas();
    static KSmartPtr<KBitmapCanvas> canvasWithBitmap(KBitmap* bitmap);
    // Retains the bitmap and looks its drawing interface up again.
    void setBitmap(KBitmap* bitmap);
    KBitmap* bitmap() const { return m_bitmap; }
    MBitmapDrawing* drawing() const { return m_drawing; }

    // The part of the rectangle inside the bitmap; false (and a rectangle of zero size) when
    // nothing of it is. A rectangle partly outside is cut, not moved onto the edge with its size
    // kept, and one wholly outside fills nothing: the fills write only pixels their caller named.
    bool clipRect(KIntRect& rect);

    // ---- Fills (clipped).

    void fillRect(uint32_t color, KIntRect rect);
    // 32-bit bitmaps get the value unchanged; others take it as a colour value.
    void fillRectWithPixel(uint32_t pixel, KIntRect rect);
    void fillRectBGRA(uint32_t pixel, KIntRect rect);
    void fillRectWithPixel8(uint8_t pixel, KIntRect rect);
    // 16-bit bitmaps get the value unchanged, 32-bit ones the widened colour.
    void fillRectRGB565(uint16_t pixel, KIntRect rect);
    void fillRectRGB555(uint16_t pixel, KIntRect rect);
    // Locks the bitmap around filling all of it.
    void clearWithColor(KColor* color);

    // ---- Row transfers: height rows of width pixels to (x, y); source row i goes to row y + i,
    // or y + height - 1 - i when flipped (where the operation takes a flipped flag).

    KResult putPixelsRGBA(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool flipped,
                          int64_t x, int64_t y);
    KResult putPixelsBGRA(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool flipped,
                          int64_t x, int64_t y);
    // Words already in the bitmap's 32-bit layout.
    KResult putPixels32bpp(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool unused,
                           int64_t x, int64_t y);
    // Bytes b0 b1 b2 become the word b0 | b1 << 8 | b2 << 16 | alpha 255; 32-bit bitmaps only.
    KResult putPixels24bpp(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool unused,
                           int64_t x, int64_t y);
    KResult putPixels8bpp(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool unused,
                          int64_t x, int64_t y);
    KResult putPixels4bpp(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool unused,
                          int64_t x, int64_t y);
    // Little-endian 16-bit values; widened with bit replication into 32-bit bitmaps.
    KResult putPixelsRGB565(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool flipped,
                            int64_t x, int64_t y);
    // Widened by shifting only.
    KResult putPixelsRGB555(const void* source, int64_t width, int64_t height, int64_t bytesPerRow, bool flipped,
                            int64_t x, int64_t y);

    // ---- Bit transfers.

    // Most significant bit first, each mask row bytesPerRow apart; clear bits write the
    // background only when opaque.
    KResult putMonochromeBits(const void* mask, int64_t width, int64_t height, int64_t bytesPerRow, uint32_t foreground,
                              int64_t x, int64_t y, uint32_t background, bool opaque);
    // The pixels of the rectangle are numbered on through the rows, least significant bit
    // first; row i reads relative to the mask advanced by i x maskStep (0 for one continuous
    // mask). The colours are already in the bitmap's layout.
    KResult putTwoColorBits32(const void* mask, uint32_t setColor, uint32_t clearColor, int64_t width, int64_t height,
                              int64_t maskStep, int64_t x, int64_t y);
    KResult putTwoColorBits16(const void* mask, uint16_t setColor, uint16_t clearColor, int64_t width, int64_t height,
                              int64_t maskStep, int64_t x, int64_t y);
    // One source pixel per set bit, in the same bit order; the count of pixels taken goes to
    // consumed when given.
    KResult putMaskedPixels8bpp(const void* mask, const void* pixels, int64_t width, int64_t height, int64_t maskStep,
                                int64_t x, int64_t y, int64_t* consumed);
    KResult putMaskedPixels32bpp(const void* mask, const void* pixels, int64_t width, int64_t height, int64_t maskStep,
                                 int64_t x, int64_t y, int64_t* consumed);

    // ---- Read-back into the caller's buffer with its own row distance. 16-bit bitmaps are
    // widened (RGB565 with bit replication, RGB555 without); the 32-bit read-backs copy the rows
    // of a 32-bit bitmap as they are, and the 16-bit ones copy the rows of an RGB565 bitmap.

    KResult readPixelsRGBA(KIntRect rect, void* destination, int64_t bytesPerRow);
    KResult readPixelsBGRA(KIntRect rect, void* destination, int64_t bytesPerRow);
    KResult readPixelsRGB565(KIntRect rect, void* destination, int64_t bytesPerRow);
    KResult readPixelsRGB555(KIntRect rect, void* destination, int64_t bytesPerRow);
    // A memory bitmap of the canvas bitmap's format holding a copy of the rectangle; null when
    // the rectangle is not inside the bitmap or the copy cannot be allocated.
    KSmartPtr<KBitmap> bitmapWithRect(KIntRect rect);

    // ---- Copies inside the bitmap.

    // Overlapping areas come out as if copied through a temporary buffer.
    KResult copyRect(int64_t destinationX, int64_t destinationY, KIntRect source);
    KResult copyBlock8x8(int64_t sourceX, int64_t sourceY, int64_t destinationX, int64_t destinationY);
    // From the top row down, alpha 0xff under set bits and 0 under clear ones, most significant
    // bit first; 32-bit bitmaps only.
    KResult setAlphaFromMask(const void* mask, int64_t bytesPerRow, int64_t width, int64_t height);

    // ---- Drawing bitmaps. The parts that fall outside either bitmap are not drawn.

    // Converts to the canvas bitmap's format; a flipped source is drawn upside down.
    KResult drawBitmapAtPoint(KBitmap* source, int64_t x, int64_t y);
    // Equal sizes: as drawBitmapAtPoint. Different sizes: bilinear scaling between bitmaps of
    // one format (KResultNotImplemented between formats).
    KResult drawBitmapInRect(KBitmap* source, KIntRect sourceRect, KIntRect destinationRect);
    // Fills the whole canvas bitmap: the part left of and above the region (fractions of the
    // source size) is copied, the region repeated, the rest copied.
    void drawBitmapStretched(KBitmap* source, KRect region);
    // Blends every byte of each pixel by the pixel's last byte.
    KResult drawBitmapBlended(KBitmap* source, int64_t x, int64_t y, bool premultiplied);

    // ---- Vector drawing, forwarded to the bitmap's drawing interface; nothing without one.

    void setFillColor(KColor* color);
    void setStrokeColor(KColor* color);
    void setTextColor(KColor* color);
    void setAntialiasing(bool enabled);
    void setLineWidth(double width);
    void setLineDash(const double* lengths, int64_t count);
    void strokeCircle(double x, double y, double radius);
    void fillCircle(double x, double y, double radius);
    void drawCircle(double x, double y, double radius);
    void drawLine(double x1, double y1, double x2, double y2);
    void strokeArc(bool flag, double x, double y, double radius, double startAngle, double spanAngle);
    void strokeRect(KRect rect);
    // The interface's fillRect, apart from the software fillRect above.
    void fillRectWithFillColor(KRect rect);
    void drawRect(KRect rect);
    void fillRoundedRect(KRect rect, double radius);
    void strokeRoundedRect(KRect rect, double radius);
    void drawTextInRect(KString* text, KFont* font, int32_t alignment, int32_t lineBreak, KRect rect);
    void drawTextAtPoint(KString* text, KFont* font, double x, double y);
    // Run by run from (x, y) on the baseline: runs with an "NSFont" (a KFont) are drawn in
    // their "CTForegroundColor" over their "CTBackgroundColor" (KColors); others are skipped.
    void drawAttributedString(KAttributedString* text, double x, double y);
    // Zero without a drawing interface.
    KSize textSizeInBox(KString* text, KFont* font, int32_t option, double maxWidth, double maxHeight);
    // In a box of 1000000 x 1000000.
    KSize textSize(KString* text, KFont* font);
    KRect textBounds(KString* text, KFont* font);
    void characterAdvances(KString* text, KFont* font, KCharacterAdvances* result);

    virtual void pathMoveTo(double x, double y);
    virtual void pathLineTo(double x, double y);
    virtual void pathAddCircle(double x, double y, double radius);
    virtual void pathAddRect(KRect rect);
    virtual void pathAddRoundedRect(KRect rect, double radius);
    virtual void pathAddArc(bool flag, double x, double y, double radius, double startAngle, double endAngle);
    virtual void pathClose();
    virtual void fillPath();
    virtual void fillPathWithLinearGradient(KPoint startPoint, KPoint endPoint, KArray* colors,
                                            const double* locations);
    virtual void strokePath();
    virtual void clearPath();
    virtual void characterHint(uint16_t character);

private:
    // Does the area lie inside the canvas bitmap, whose memory is large enough for its size?
    bool isInsideBitmap(int64_t x, int64_t y, int64_t width, int64_t height);
    // Pixel is the bitmap's own pixel type: uint32_t or uint16_t.
    template <class Pixel>
    void fill(Pixel pixel, KIntRect rect);
    // 16-bit bitmaps take pixel unchanged, 32-bit ones the colour value it widens to.
    void fillRect16(uint16_t pixel, uint32_t widened, KIntRect rect);
    // The visible part of a source area drawn at (x, y), converted by the source's format.
    KResult drawPixels(KBitmap* source, KIntRect sourceRect, int64_t x, int64_t y);
    KResult drawScaled(KBitmap* source, KIntRect sourceRect, KIntRect destinationRect);

    KSmartPtr<KBitmap> m_bitmap;
    KSmartPtr<MBitmapDrawing> m_drawing;
};
