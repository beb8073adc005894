// Hextile rectangles (encoding 5): 16 x 16 tiles, each raw or a background with optional solid
// sub-rectangles. The background and foreground carry over from tile to tile and from rectangle
// to rectangle for the decoder's life. The tile routine is shared with ZlibHex, which also feeds
// it tiles inflated into memory.
#pragma once

#include "RFBDecoder.h"
#include "core/KIntSize.h"

#include <algorithm>

class KBitmap;
class RFBFramebuffer;

K_CLASS_STATICS(RFBDecoderHextile);

// Where a Hextile rectangle's pixels go while it is decoded: the framebuffer's lock is taken once
// for the rectangle and let go of only while the input has to wait for the network; fills and
// raw tiles go straight into the bitmap's rows when its pixels are the wire's (the tiles lie
// inside the rectangle, which was checked against the framebuffer), through the framebuffer's
// writes otherwise.
class RFBTileWriter {
public:
    // For the rectangle (x, y, width, height), already checked against the framebuffer.
    RFBTileWriter(RFBDecoder* decoder, int64_t x, int64_t y, int64_t width, int64_t height);
    ~RFBTileWriter();
    RFBTileWriter(const RFBTileWriter&) = delete;
    RFBTileWriter& operator=(const RFBTileWriter&) = delete;

    // Takes the lock and finds the bitmap to write into; false when the framebuffer no longer
    // holds the rectangle (it was resized while the lock was let go of).
    bool lock();
    void unlock();
    void fill(uint32_t pixel, int64_t x, int64_t y, int64_t width, int64_t height);
    KResult put(const uint8_t* pixels, int64_t x, int64_t y, int64_t width, int64_t height);

private:
    RFBDecoder* m_decoder;
    RFBFramebuffer* m_framebuffer;
    int64_t m_x, m_y, m_width, m_height;
    KBitmap* m_bitmap;
    uint8_t* m_rows;
    int64_t m_rowBytes;
    KIntSize m_size;
    int64_t m_bytesPerPixel;
    bool m_locked;
};

// Where a tile's bytes come from: the input buffer, or bytes in memory (an inflated ZlibHex
// tile), which are never read past their end.
struct RFBTileInput {
    RFBDecoder* decoder;
    uint8_t* bytes;
    uint64_t left;
    // Set while a whole rectangle is decoded under one lock: it is let go of around waits.
    RFBTileWriter* writer;

    static RFBTileInput fromSource(RFBDecoder* decoder) { return RFBTileInput{decoder, nullptr, 0, nullptr}; }
    static RFBTileInput fromMemory(RFBDecoder* decoder, uint8_t* bytes, uint64_t length) {
        return RFBTileInput{decoder, bytes, length, nullptr};
    }
    // The next `length` bytes: read into the input scratch area (or taken from what the input
    // buffer holds already), or taken from memory. Null with `result` set (the read's result, or
    // KResultFBInvalidMessage past the end of the memory).
    uint8_t* take(uint64_t length, KResult& result);
    void fill(uint32_t pixel, int64_t x, int64_t y, int64_t width, int64_t height) {
        if (writer)
            writer->fill(pixel, x, y, width, height);
        else
            decoder->fillPixel(pixel, x, y, width, height);
    }
    KResult put(const uint8_t* pixels, int64_t x, int64_t y, int64_t width, int64_t height) {
        return writer ? writer->put(pixels, x, y, width, height) : decoder->putPixels(pixels, x, y, width, height);
    }
};

class RFBDecoderHextile : public KInherits<RFBDecoder, RFBDecoderHextile_statics::typeNameVal> {
public:
    enum : uint8_t {
        subencodingRaw = 1,
        subencodingBackgroundSpecified = 2,
        subencodingForegroundSpecified = 4,
        subencodingAnySubrects = 8,
        subencodingSubrectsColoured = 16,
    };

    RFBDecoderHextile();

protected:
    KResult decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) override;
    bool acceptsBitsPerPixel(int64_t) const override { return true; }

public:
    // The rectangle's tiles row by row: reads each tile's sub-encoding byte and hands it on as
    // `tile(subencoding, x, y, width, height)`; stops at the first negative answer.
    template <typename Tile>
    static KResult forEachTile(RFBDecoder* decoder, int64_t x, int64_t y, int64_t width, int64_t height, Tile&& tile) {
        for (int64_t ty = 0; ty < height; ty += 16) {
            const int64_t th = std::min<int64_t>(16, height - ty);
            for (int64_t tx = 0; tx < width; tx += 16) {
                const int64_t tw = std::min<int64_t>(16, width - tx);
                uint8_t subencoding;
                KResult r = decoder->readFully(&subencoding, 1);
                if (r < 0)
                    return r;
                r = tile(subencoding, x + tx, y + ty, tw, th);
                if (r < 0)
                    return r;
            }
        }
        return KResultOK;
    }
    // One tile at (x, y) of the given size, after its sub-encoding byte.
    static KResult decodeTile(RFBDecoder* decoder, RFBTileInput& input, uint8_t subencoding, int64_t x, int64_t y,
                              int64_t width, int64_t height, uint32_t& background, uint32_t& foreground);

private:
    uint32_t m_background;
    uint32_t m_foreground;
};
