#include "RFBDecoderHextile.h"

#include "core/KLog.h"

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
    return decoder->readIntoScratch(length, result);
}

RFBDecoderHextile::RFBDecoderHextile() : m_background(0), m_foreground(0) {
    logMessage("RFBDecoderHextile", this, 3, "[RFBDecoderHextile] initialized.");
}

KResult RFBDecoderHextile::decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) {
    RFBTileInput input = RFBTileInput::fromSource(this);
    return forEachTile(this, x, y, width, height,
                       [&](uint8_t subencoding, int64_t tx, int64_t ty, int64_t tw, int64_t th) {
                           return decodeTile(this, input, subencoding, tx, ty, tw, th, m_background, m_foreground);
                       });
}

KResult RFBDecoderHextile::decodeTile(RFBDecoder* d, RFBTileInput& input, uint8_t subencoding, int64_t x, int64_t y,
                                      int64_t width, int64_t height, uint32_t& background, uint32_t& foreground) {
    const int64_t bpp = d->bytesPerPixel();
    KResult r;
    if (subencoding & subencodingRaw) {
        uint8_t* pixels = input.take(uint64_t(width * height * bpp), r);
        if (!pixels)
            return r;
        d->pixelsToLittleEndian(pixels, uint64_t(width * height));
        return d->putPixels(pixels, x, y, width, height);
    }
    if (subencoding & subencodingBackgroundSpecified) {
        const uint8_t* p = input.take(uint64_t(bpp), r);
        if (!p)
            return r;
        background = d->pixelValue(p);
    }
    d->fillPixel(background, x, y, width, height);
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
    if (!records && count)
        return r;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* record = records + i * recordSize;
        if (coloured) {
            foreground = d->pixelValue(record);
            record += bpp;
        }
        const int64_t sx = record[0] >> 4, sy = record[0] & 15;
        const int64_t sw = (record[1] >> 4) + 1, sh = (record[1] & 15) + 1;
        if (sx + sw > width || sy + sh > height)
            return KResultFBInvalidMessage;
        d->fillPixel(foreground, x + sx, y + sy, sw, sh);
    }
    return KResultOK;
}
