// The rich cursor pseudo-encoding (-239): the cursor's pixels in the client's pixel format and
// a visibility mask, decoded into a 32-bit cursor bitmap of the decoder's own; the rectangle's
// position is the hotspot. Nothing is written into the framebuffer.
#pragma once

#include "RFBDecoder.h"
#include "core/KIntPoint.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"

K_CLASS_STATICS(RFBDecoderCursor);

class RFBDecoderCursor : public KInherits<RFBDecoder, RFBDecoderCursor_statics::typeNameVal> {
public:
    // Cursors wider or taller than this are refused: the size comes from the server, and a
    // cursor needs its pixels, its mask and a 32-bit bitmap in memory at once.
    static constexpr int64_t kMaximumCursorSize = 2048;

    explicit RFBDecoderCursor(int32_t bitmapFormat = KBitmapFormatRGBA32);

    KResult decode8(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode16(int64_t x, int64_t y, int64_t width, int64_t height) override;
    KResult decode32(int64_t x, int64_t y, int64_t width, int64_t height) override;

    // The same bitmap after every decode; the next cursor rewrites it.
    KSmartPtr<KBitmap> cursorBitmap() const { return m_bitmap; }
    KIntPoint hotspot() const { return KIntPoint{m_hotspotX, m_hotspotY}; }

protected:
    bool writesFramebuffer() const override { return false; }

private:
    KResult decodeCursor(int64_t x, int64_t y, int64_t width, int64_t height);

    KSmartPtr<KBitmap> m_bitmap;
    KSmartPtr<KBitmapCanvas> m_canvas;
    int64_t m_hotspotX;
    int64_t m_hotspotY;
};
