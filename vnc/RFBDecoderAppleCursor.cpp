/*
 * Turns Apple cursor rectangles into a bitmap and a hotspot kept by the decoder. decodeRectangle
 * reads a big-endian id and takes one of three paths: ids below 1000 go to showPredefined, an
 * all-zero rectangle looks its id up in the cache, and anything else is read, inflated, stored by
 * cacheCursor and drawn by showPixels. Both show methods resize the one shared bitmap first and
 * then paint through the canvas made for it. The arrow, built-in cursor 0, stands in for an
 * unknown built-in id or a zero data length.
 */
#include "RFBDecoderAppleCursor.h"

#include "streams/KByteReader.h"

#include "core/KData.h"
#include "core/KDebug.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include <cstring>
#include <vector>
#include <zlib.h>

namespace {

const char kModule[] = "RFBDecoderAppleCursor";

// The classic arrow: X outline, . fill, anything else transparent.
const char* const kArrow[] = {
    "X",          "XX",          "X.X",     "X..X",     "X...X",    "X....X",    "X.....X",   "X......X", "X.......X",
    "X........X", "X.....XXXXX", "X..X..X", "X.X X..X", "XX  X..X", "X    X..X", "     X..X", "      XX",
};

// Alpha sits in the top byte, which on a little-endian machine is the fourth in memory, where
// decodeRectangle puts it too.
const uint32_t kBlack = 0xFF000000u;
const uint32_t kWhite = 0xFFFFFFFFu;
const uint32_t kLight = 0xFFE0E0E0u;

struct Predefined {
    int32_t width, height, hotspotX, hotspotY;
    std::vector<uint32_t> pixels;  // RGBA32, row by row
};

// Drops points outside the cursor. The 17-row arrow drawn at (1, 1) in a 16 x 16 cursor relies on
// this: its last two rows fall on y 16 and 17.
void put(Predefined& c, int32_t x, int32_t y, uint32_t v) {
    if (x >= 0 && y >= 0 && x < c.width && y < c.height)
        c.pixels[size_t(y * c.width + x)] = v;
}

// The arrow's tip is the first character of the first row, so callers pass the hotspot as the
// origin.
void drawArrow(Predefined& c, int32_t ox, int32_t oy, uint32_t fill) {
    for (int32_t j = 0; j < int32_t(sizeof kArrow / sizeof kArrow[0]); ++j)
        for (int32_t i = 0; kArrow[j][i]; ++i) {
            if (kArrow[j][i] == 'X')
                put(c, ox + i, oy + j, kBlack);
            else if (kArrow[j][i] == '.')
                put(c, ox + i, oy + j, fill);
        }
}

Predefined make(int32_t w, int32_t h, int32_t hx, int32_t hy) {
    Predefined c{w, h, hx, hy, std::vector<uint32_t>(size_t(w * h), 0)};
    return c;
}

// A cursor's position in the vector is its id, so the order of the push_back calls matters. Ids
// are checked against kPredefinedCount and not against the vector's size, so the two must agree.
const std::vector<Predefined>& predefinedCursors() {
    static const std::vector<Predefined> cursors = [] {
        std::vector<Predefined> all;
        Predefined arrow = make(24, 24, 4, 4);
        drawArrow(arrow, 4, 4, kWhite);
        all.push_back(arrow);

        Predefined beam = make(16, 16, 4, 5);
        for (int32_t y = 1; y < 13; ++y)
            put(beam, 4, y, kBlack);
        // The bars at y 0 and 13 skip x 4, so the stem, which runs from y 1 to 12, forks at both
        // ends.
        for (int32_t x = 2; x < 7; ++x)
            if (x != 4)
                put(beam, x, 0, kBlack), put(beam, x, 13, kBlack);
        all.push_back(beam);

        // Nothing is drawn here, and zeroed pixels are transparent, so id 2 is an invisible
        // cursor.
        all.push_back(make(16, 16, 4, 5));

        Predefined badge = make(16, 16, 1, 1);
        drawArrow(badge, 1, 1, kWhite);
        // A 5 x 5 box with a black border, painted after the arrow because the two overlap around
        // (10, 10).
        for (int32_t y = 10; y < 15; ++y)
            for (int32_t x = 10; x < 15; ++x)
                put(badge, x, y, x == 10 || x == 14 || y == 10 || y == 14 ? kBlack : kWhite);
        all.push_back(badge);

        Predefined plus = make(16, 16, 1, 1);
        drawArrow(plus, 1, 1, kWhite);
        // In this 7 x 7 box the white cross runs from 10 to 14 through the centre at 12, which
        // leaves a one-pixel green edge.
        for (int32_t y = 9; y < 16; ++y)
            for (int32_t x = 9; x < 16; ++x)
                put(plus, x, y, (x == 12 && y > 9 && y < 15) || (y == 12 && x > 9 && x < 15) ? kWhite : 0xFF208020u);
        all.push_back(plus);

        Predefined light = make(16, 16, 1, 1);
        drawArrow(light, 1, 1, kLight);
        all.push_back(light);
        return all;
    }();
    return cursors;
}

}  // namespace

RFBDecoderAppleCursor::RFBDecoderAppleCursor(int32_t bitmapFormat)
    : m_format(bitmapFormat),
      m_bitmap(KBitmap::bitmapWithFormat(bitmapFormat)),
      m_canvas(KBitmapCanvas::canvasWithBitmap(m_bitmap)),
      m_hotspotX(0),
      m_hotspotY(0),
      m_cachedBytes(0) {}

// An entry with the same id is removed first, so ids stay unique and m_cachedBytes stays the sum
// of the stored pixel sizes.
void RFBDecoderAppleCursor::cacheCursor(CachedCursor cursor) {
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->id == cursor.id) {
            m_cachedBytes -= it->pixels.size();
            m_cache.erase(it);
            break;
        }
    }
    const uint64_t size = cursor.pixels.size();
    // The largest cursor takes 2048 x 2048 x 4 = 16777216 bytes, half of kMaximumCachedBytes, so
    // two of them fit exactly and a third pushes out the older one.
    while (!m_cache.empty() &&
           (m_cache.size() >= kMaximumCachedCursors || m_cachedBytes + size > kMaximumCachedBytes)) {
        m_cachedBytes -= m_cache.back().pixels.size();
        m_cache.pop_back();
    }
    m_cachedBytes += size;
    m_cache.push_front(std::move(cursor));
}

// Paints into a new bitmap through its own canvas, so the cursor being shown and its hotspot stay
// as they are. The result is null when the bitmap cannot be sized.
KSmartPtr<KBitmap> RFBDecoderAppleCursor::predefinedCursorBitmap(int32_t id, KIntPoint* hotspot) {
    const Predefined& c = predefinedCursors()[size_t(id >= 0 && id < kPredefinedCount ? id : 0)];
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(m_format);
    if (bitmap->resize(c.width, c.height) < 0)
        return nullptr;
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    canvas->putPixelsRGBA(c.pixels.data(), c.width, c.height, 4 * c.width, false, 0, 0);
    if (hotspot)
        *hotspot = KIntPoint{c.hotspotX, c.hotspotY};
    return bitmap;
}

KResult RFBDecoderAppleCursor::showPredefined(uint32_t id) {
    if (id >= uint32_t(kPredefinedCount)) {
        logMessage(kModule, this, kLogInfo, "unknown predefined cursor, using arrow cursor.");
        id = 0;
    }
    logMessage(kModule, this, kLogDebug, "using predefined %d.", int32_t(id));
    const Predefined& c = predefinedCursors()[id];
    m_hotspotX = c.hotspotX;
    m_hotspotY = c.hotspotY;
    if (m_bitmap->resize(c.width, c.height) < 0)
        return KResultFail;
    return m_canvas->putPixelsRGBA(c.pixels.data(), c.width, c.height, 4 * c.width, false, 0, 0) < 0 ? KResultFail
                                                                                                     : KResultOK;
}

KResult RFBDecoderAppleCursor::showPixels(const uint8_t* rgba, int64_t width, int64_t height) {
    if (m_bitmap->resize(width, height) < 0)
        return KResultFail;
    if (width == 0 || height == 0)
        return KResultOK;
    return m_canvas->putPixels32bpp(rgba, width, height, 4 * width, false, 0, 0) < 0 ? KResultFail : KResultOK;
}

KResult RFBDecoderAppleCursor::inflateCursor(const uint8_t* data, uint64_t dataLength, uint8_t* output,
                                             uint64_t length) {
    z_stream stream;
    // Null allocator fields make zlib use its default allocation functions.
    std::memset(&stream, 0, sizeof stream);
    int z = inflateInit_(&stream, "1.2.8", int(sizeof(z_stream)));
    if (z != Z_OK) {
        debugPrint("inflateInit error: %d.", z);
        return KResultFail;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(dataLength);
    stream.next_out = output;
    stream.avail_out = uInt(length);
    z = inflate(&stream, Z_SYNC_FLUSH);
    const bool filled = stream.avail_out == 0;
    // Runs before either result is looked at, so zlib's state is freed on failure too.
    inflateEnd(&stream);
    if (z != Z_OK) {
        debugPrint("inflate error: %d.", z);
        return KResultFail;
    }
    // A cursor that inflates short would show whatever the buffer held before.
    return filled ? KResultOK : KResultFail;
}

KResult RFBDecoderAppleCursor::decodeRectangle(int64_t x, int64_t y, int64_t width, int64_t height) {
    uint8_t header[4];
    KResult r = readFully(header, 4);
    if (r < 0)
        return r;
    const uint32_t id = KByteReader(header).u32be();
    // For these ids nothing is read after the id, not even a length.
    if (id < kFirstCachedId)
        return showPredefined(id);

    const bool zeroHeader = x == 0 && y == 0 && width == 0 && height == 0;
    if (zeroHeader) {
        // Cached cursors are whole typed records: an entry that lacks a field cannot occur.
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            if (it->id != id)
                continue;
            logMessage(kModule, this, kLogDebug, "using cached cursor data.");
            // splice relinks the list node without copying its pixels, and so marks the entry as
            // the most recently used.
            m_cache.splice(m_cache.begin(), m_cache, it);
            const CachedCursor& cursor = m_cache.front();
            m_hotspotX = cursor.hotspotX;
            m_hotspotY = cursor.hotspotY;
            return showPixels(cursor.pixels.data(), cursor.width, cursor.height);
        }
        // A miss does not return here: the length and the compressed bytes are still read below,
        // so that they are not left in the input.
        logMessage(kModule, this, kLogInfo,
                   "uncached cursor with id %d, received compressed cursor data is empty, so flushing compressed "
                   "cursor data and using arrow cursor.",
                   int32_t(id));
    }
    if (width > kMaximumCursorSize || height > kMaximumCursorSize)
        return KResultFBInvalidMessage;

    if ((r = readFully(header, 4)) < 0)
        return r;
    const uint64_t length = KByteReader(header).u32be();
    if (length == 0)
        return showPredefined(0);
    if (length > UINT32_MAX)
        return KResultFBInvalidMessage;
    uint8_t* data = readIntoScratch(length, r);
    if (!data)
        return r;
    const uint64_t count = uint64_t(width * height);
    uint8_t* pixels = outputScratch(5 * count);
    if (!pixels)
        return KResultFBInvalidMessage;
    if ((r = inflateCursor(data, length, pixels, 5 * count)) < 0)
        return r;
    if (zeroHeader)
        return showPredefined(0);
    // The inflated data holds 4 * count bytes of pixels, then one alpha byte for each pixel. In a
    // 2 x 2 cursor, pixel 1 gets its alpha from byte 17 into byte 7. Reads start past the last
    // byte written, so this works in place.
    for (uint64_t i = 0; i < count; ++i)
        pixels[4 * i + 3] = pixels[4 * count + i];
    m_hotspotX = x;
    m_hotspotY = y;
    logMessage(kModule, this, kLogDebug, "caching cursor data with id %d.", int32_t(id));
    // The copy leaves out the alpha plane, already merged in, and stays cached even if showPixels
    // fails.
    cacheCursor(CachedCursor{id, width, height, x, y, std::vector<uint8_t>(pixels, pixels + 4 * count)});
    return showPixels(pixels, width, height);
}
