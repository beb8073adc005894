/*
 * Decodes a cursor of any depth through decodeCursor, which asks the decoder for the pixel size
 * instead of being told. It reads the pixels and the mask into one scratch buffer, converts the
 * pixels into the cursor bitmap, and then lets the mask decide each pixel's alpha. The old cursor
 * and hotspot stay in place until both reads have succeeded.
 */
#include "RFBDecoderCursor.h"

#include "connection/RFBFramebuffer.h"

RFBDecoderCursor::RFBDecoderCursor(int32_t bitmapFormat)
    : m_bitmap(KBitmap::bitmapWithFormat(bitmapFormat)),
      m_canvas(KBitmapCanvas::canvasWithBitmap(m_bitmap)),
      m_hotspotX(0),
      m_hotspotY(0) {}

KResult RFBDecoderCursor::decode8(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeCursor(x, y, width, height);
}

KResult RFBDecoderCursor::decode16(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeCursor(x, y, width, height);
}

KResult RFBDecoderCursor::decode32(int64_t x, int64_t y, int64_t width, int64_t height) {
    return decodeCursor(x, y, width, height);
}

KResult RFBDecoderCursor::decodeCursor(int64_t x, int64_t y, int64_t width, int64_t height) {
    if (width > kMaximumCursorSize || height > kMaximumCursorSize)
        return KResultFBInvalidMessage;
    const int64_t bpp = bytesPerPixel();
    const uint64_t count = uint64_t(width * height);
    // Mask rows are padded to whole bytes: a width of 17 takes 3 bytes a row.
    const uint64_t maskBytes = uint64_t((width + 7) / 8 * height);
    uint8_t* pixels = inputScratch(count * uint64_t(bpp) + maskBytes);
    if (!pixels)
        return KResultFBInvalidMessage;
    KResult r = readFully(pixels, count * uint64_t(bpp));
    if (r < 0)
        return r;
    uint8_t* mask = pixels + count * uint64_t(bpp);
    if ((r = readFully(mask, maskBytes)) < 0)
        return r;
    m_hotspotX = x;
    m_hotspotY = y;
    m_bitmap->resize(width, height);
    if (count == 0)
        return KResultOK;
    // The resize result is not looked at, so missing pixels are caught here. The mask loop writes
    // four bytes a pixel and needs a bitmap of that layout.
    if (!m_bitmap->pixels() || m_bitmap->bytesPerPixel() != 4)
        return KResultFBInvalidMessage;
    pixelsToLittleEndian(pixels, count);
    if (bpp == 1) {
        r = m_canvas->putPixels8bpp(pixels, width, height, width, false, 0, 0);
    } else if (bpp == 2) {
        // Two-byte pixels can be 565 or 555, and only the framebuffer's format tells which;
        // without a framebuffer they are read as 555.
        RFBFramebuffer* fb = framebuffer();
        if (fb && fb->internalFormat() == KBitmapFormatRGB565)
            r = m_canvas->putPixelsRGB565(pixels, width, height, 2 * width, false, 0, 0);
        else
            r = m_canvas->putPixelsRGB555(pixels, width, height, 2 * width, false, 0, 0);
    } else {
        r = m_canvas->putPixels32bpp(pixels, width, height, 4 * width, false, 0, 0);
    }
    if (r < 0)
        return KResultFBInvalidMessage;
    const int64_t maskRow = (width + 7) / 8;
    for (int64_t j = 0; j < height; ++j) {
        uint8_t* row = m_bitmap->rowPointer(j);
        for (int64_t i = 0; i < width; ++i) {
            // The leftmost pixel is the highest bit: for i = 10 this tests bit 5 of the row's
            // second byte.
            if ((mask[j * maskRow + (i >> 3)] >> (7 - (i & 7))) & 1)
                row[4 * i + 3] = 0xFF;
            else
                row[4 * i] = row[4 * i + 1] = row[4 * i + 2] = row[4 * i + 3] = 0;
        }
    }
    return KResultOK;
}
