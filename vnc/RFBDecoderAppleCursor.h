// Apple's cursor pseudo-encoding (1104): a cursor id that names one of six built-in cursors
// (0-999), a cursor sent compressed (1000 and up, cached under its id), or a cached one (an
// all-zero rectangle). The rectangle's position is the hotspot; nothing is written into the
// framebuffer.
#pragma once

#include "RFBDecoder.h"
#include "core/KIntPoint.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"

#include <list>
#include <vector>

K_CLASS_STATICS(RFBDecoderAppleCursor);

class RFBDecoderAppleCursor : public KInherits<RFBDecoder, RFBDecoderAppleCursor_statics::typeNameVal> {
public:
    // Cursors wider or taller than this are refused: the size comes from the server and asks for
    // an inflate buffer of five bytes a pixel, a cached copy and the bitmap.
    static constexpr int64_t kMaximumCursorSize = 2048;
    static constexpr uint32_t kFirstCachedId = 1000;
    static constexpr int32_t kPredefinedCount = 6;
    // The cache of sent cursors holds at most this many, and this many bytes of pixels, so that a
    // server sending ever new ids cannot grow it without end; the least recently used go first.
    static constexpr size_t kMaximumCachedCursors = 64;
    static constexpr uint64_t kMaximumCachedBytes = 32ull * 1024 * 1024;

    explicit RFBDecoderAppleCursor(int32_t bitmapFormat = KBitmapFormatRGBA32);

protected:
    // The rectangle is the cursor's size and hotspot, and the pixels come in the decoder's own
    // format whatever the session's depth.
    KResult decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) override;
    bool acceptsBitsPerPixel(int64_t) const override { return true; }
    bool writesFramebuffer() const override { return false; }

public:
    KSmartPtr<KBitmap> cursorBitmap() const { return m_bitmap; }
    KIntPoint hotspot() const { return KIntPoint{m_hotspotX, m_hotspotY}; }
    // A new bitmap holding built-in cursor `id` (0-5; others give the arrow) and its hotspot.
    KSmartPtr<KBitmap> predefinedCursorBitmap(int32_t id, KIntPoint* hotspot);
    size_t cachedCursorCount() const { return m_cache.size(); }
    uint64_t cachedCursorBytes() const { return m_cachedBytes; }

private:
    KResult showPredefined(uint32_t id);
    // One inflate call of a fresh stream into `output` of exactly `length` bytes.
    KResult inflateCursor(const uint8_t* data, uint64_t dataLength, uint8_t* output, uint64_t length);
    KResult showPixels(const uint8_t* rgba, int64_t width, int64_t height);

    int32_t m_format;
    KSmartPtr<KBitmap> m_bitmap;
    KSmartPtr<KBitmapCanvas> m_canvas;
    int64_t m_hotspotX;
    int64_t m_hotspotY;
    struct CachedCursor {
        uint32_t id;
        int64_t width, height, hotspotX, hotspotY;
        std::vector<uint8_t> pixels;  // RGBA32, row by row
    };
    void cacheCursor(CachedCursor cursor);
    // Most recently used first.
    std::list<CachedCursor> m_cache;
    uint64_t m_cachedBytes;
};
