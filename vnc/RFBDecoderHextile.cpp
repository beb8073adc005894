/*
 * Decodes Hextile rectangles tile by tile while holding the framebuffer's lock. decodeRectangle
 * creates an RFBTileWriter for the output and an RFBTileInput for the bytes, and decodeTile works
 * only through the input, so it can also run on tiles held in memory. When take has to wait for
 * the network, it releases the writer's lock and takes it again afterwards, which refreshes the
 * row pointers. Background and foreground are passed by reference, so a tile can use colours set
 * by an earlier one.
 */
#include "RFBDecoderHextile.h"

#include "RFBNetworkSource.h"
#include "connection/RFBFramebuffer.h"
#include "core/KLog.h"
#include "imaging/KBitmap.h"

#include <algorithm>
#include <cstring>

RFBTileWriter::RFBTileWriter(RFBDecoder* decoder, int64_t x, int64_t y, int64_t width, int64_t height)
    : m_decoder(decoder),
      m_framebuffer(decoder->framebuffer()),
      m_x(x),
      m_y(y),
      m_width(width),
      m_height(height),
      m_bitmap(nullptr),
      m_rows(nullptr),
      m_rowBytes(0),
      m_size{0, 0},
      m_bytesPerPixel(decoder->bytesPerPixel()),
      m_locked(false) {}

RFBTileWriter::~RFBTileWriter() { unlock(); }

bool RFBTileWriter::lock() {
    if (m_locked || !m_framebuffer)
        return m_locked;
    m_framebuffer->lock();
    // Set before the check below, so that the destructor still releases the lock when the
    // rectangle no longer fits.
    m_locked = true;
    if (!m_framebuffer->containsRect(m_x, m_y, m_width, m_height))
        return false;
    // Found again after every wait: the bitmap may have been replaced meanwhile.
    m_bitmap = m_decoder->bitmapTakingWirePixels();
    // Without a bitmap m_rows stays null, which sends fill and put through the decoder's own
    // writes.
    m_rows = m_bitmap ? m_bitmap->rowPointer(0) : nullptr;
    m_rowBytes = m_bitmap ? m_bitmap->bytesPerRow() : 0;
    m_size = m_bitmap ? m_bitmap->size() : KIntSize{0, 0};
    return true;
}

void RFBTileWriter::unlock() {
    if (!m_locked)
        return;
    m_locked = false;
    // The row pointers hold only under the lock, so they are dropped before it is released.
    m_bitmap = nullptr;
    m_rows = nullptr;
    m_framebuffer->unlock();
}

void RFBTileWriter::fill(uint32_t pixel, int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!m_rows) {
        m_decoder->fillPixel(pixel, x, y, width, height);
        return;
    }
    // A sub-rectangle may reach past its tile and its rectangle: what lies outside the
    // framebuffer is not painted.
    width = std::min(x + width, m_size.width) - x;
    height = std::min(y + height, m_size.height) - y;
    // In a bitmap 100 wide, a width of 8 at x 98 was cut to 2, while at x 105 it became -5 and is
    // dropped here.
    if (x < 0 || y < 0 || width <= 0 || height <= 0)
        return;
    uint8_t* row = m_rows + y * m_rowBytes + x * m_bytesPerPixel;
    for (int64_t j = 0; j < height; ++j, row += m_rowBytes) {
        // Any size other than 4 is written as 16-bit units, so direct rows are usable only for
        // two- and four-byte pixels.
        if (m_bytesPerPixel == 4)
            std::fill_n(reinterpret_cast<uint32_t*>(row), width, pixel);
        else
            std::fill_n(reinterpret_cast<uint16_t*>(row), width, uint16_t(pixel));
    }
}

KResult RFBTileWriter::put(const uint8_t* pixels, int64_t x, int64_t y, int64_t width, int64_t height) {
    if (!m_rows)
        return m_decoder->putPixels(pixels, x, y, width, height);
    // Unlike fill, this does not clip: raw tiles are already cut to the rectangle that lock()
    // checked.
    uint8_t* row = m_rows + y * m_rowBytes + x * m_bytesPerPixel;
    const size_t length = size_t(width * m_bytesPerPixel);
    for (int64_t j = 0; j < height; ++j, row += m_rowBytes, pixels += length)
        std::memcpy(row, pixels, length);
    return KResultOK;
}

uint8_t* RFBTileInput::take(uint64_t length, KResult& result) {
    if (bytes) {
        if (length > left) {
            result = KResultFBInvalidMessage;
            return nullptr;
        }
        uint8_t* p = bytes;
        bytes += length;
        left -= length;
        result = KResultOK;
        return p;
    }
    if (!writer)
        return decoder->readIntoScratch(length, result);
    // Bytes that are already buffered need no wait, so the lock is kept.
    if (uint8_t* held = decoder->source()->takeIfHeld(length)) {
        result = KResultOK;
        return held;
    }
    // Nobody waits for the framebuffer while this waits for the network.
    writer->unlock();
    uint8_t* p = decoder->readIntoScratch(length, result);
    // lock() comes first in the test, so the lock is retaken even after a failed read; result then
    // keeps the read's own error.
    if (!writer->lock() && p) {
        result = KResultFBInvalidMessage;
        return nullptr;
    }
    return p;
}

RFBDecoderHextile::RFBDecoderHextile() : m_background(0), m_foreground(0) {
    logMessage("RFBDecoderHextile", this, kLogDebug, "[RFBDecoderHextile] initialized.");
}

KResult RFBDecoderHextile::decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) {
    RFBTileWriter writer(this, x, y, width, height);
    if (!writer.lock())
        return KResultFBInvalidMessage;
    RFBTileInput input = RFBTileInput::fromSource(this);
    input.writer = &writer;
    for (int64_t ty = 0; ty < height; ty += 16) {
        const int64_t th = std::min<int64_t>(16, height - ty);
        for (int64_t tx = 0; tx < width; tx += 16) {
            // Tiles at the right edge are cut: a width of 40 gives tiles of 16, 16 and 8.
            const int64_t tw = std::min<int64_t>(16, width - tx);
            KResult r;
            const uint8_t* subencoding = input.take(1, r);
            if (!subencoding)
                return r;
            r = decodeTile(this, input, *subencoding, x + tx, y + ty, tw, th, m_background, m_foreground);
            if (r < 0)
                return r;
        }
    }
    return KResultOK;
}

KResult RFBDecoderHextile::decodeTile(RFBDecoder* d, RFBTileInput& input, uint8_t subencoding, int64_t x, int64_t y,
                                      int64_t width, int64_t height, uint32_t& background, uint32_t& foreground) {
    const int64_t bpp = d->bytesPerPixel();
    KResult r;
    // A raw tile ignores the other flags and leaves both carried colours unchanged.
    if (subencoding & subencodingRaw) {
        uint8_t* pixels = input.take(uint64_t(width * height * bpp), r);
        if (!pixels)
            return r;
        d->pixelsToLittleEndian(pixels, uint64_t(width * height));
        return input.put(pixels, x, y, width, height);
    }
    if (subencoding & subencodingBackgroundSpecified) {
        const uint8_t* p = input.take(uint64_t(bpp), r);
        if (!p)
            return r;
        background = d->pixelValue(p);
    }
    // Runs for every tile that is not raw; without the background flag it paints the carried-over
    // colour.
    input.fill(background, x, y, width, height);
    if (subencoding & subencodingForegroundSpecified) {
        const uint8_t* p = input.take(uint64_t(bpp), r);
        if (!p)
            return r;
        foreground = d->pixelValue(p);
    }
    if (!(subencoding & subencodingAnySubrects))
        return KResultOK;
    const uint8_t* countByte = input.take(1, r);
    if (!countByte)
        return r;
    const uint64_t count = *countByte;
    const bool coloured = (subencoding & subencodingSubrectsColoured) != 0;
    const uint64_t recordSize = coloured ? uint64_t(bpp) + 2 : 2;
    const uint8_t* records = input.take(count * recordSize, r);
    // With a count of zero, a null pointer is no error, since no record is read.
    if (!records && count)
        return r;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* record = records + i * recordSize;
        if (coloured) {
            // This overwrites the carried foreground, so the last sub-rectangle's colour passes on
            // to later tiles.
            foreground = d->pixelValue(record);
            record += bpp;
        }
        // Each byte packs two 4-bit values, sizes being stored less one. Bytes 0x3A 0x1F give x 3,
        // y 10, width 2 and height 16, which reaches below the tile.
        const int64_t sx = record[0] >> 4, sy = record[0] & 15;
        const int64_t sw = (record[1] >> 4) + 1, sh = (record[1] & 15) + 1;
        input.fill(foreground, x + sx, y + sy, sw, sh);
        // Charges the stated size, before clipping. Sub-rectangles may overlap, so one tile can
        // ask for up to 255 x 256 = 65280 painted pixels.
        r = d->chargeWork(uint64_t(sw * sh));
        if (r < 0)
            return r;
    }
    return KResultOK;
}
