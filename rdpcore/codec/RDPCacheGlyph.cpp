/*
 * Keeps the glyphs and glyph fragments of a session and draws text orders from them. Cache orders
 * pass through storeGlyphs to storeGlyph, which builds a glyph with the graphics table and hands
 * it to put. Text orders are copied into a Text by fillText and walked by drawText, which has
 * glyphStep look up, place and draw one glyph at a time. Fragments come from the text itself: 0xFF
 * saves a run of glyph bytes and 0xFE replays one, in the same order or a later one, so text
 * orders have to be handled in the sequence they arrive.
 */
#include "RDPCache.h"

#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"

#include "core/KLog.h"
#include "streams/KByteReader.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr const char* kModule = "glyphCache";

// Both codes are recognised only where drawText expects a new glyph, so a byte with the same value
// inside a delta is plain data.
constexpr uint8_t kUseFragment = 0xFE;
constexpr uint8_t kAddFragment = 0xFF;

// Bytes of a glyph's bits: rows of whole bytes, the whole padded to four.
uint64_t glyphBitsSize(uint32_t cx, uint32_t cy) { return ((uint64_t(cx + 7) / 8) * cy + 3) & ~uint64_t(3); }

}  // namespace

// The state of one text order while its glyph bytes are walked. Positions are kept in 64 bits:
// deltas of up to 65535 per glyph, over reused fragments, outgrow 32 bits.
struct rdpGlyphCache::Text {
    uint32_t cacheId;
    // Zero means the positions come from the data: deltas between the glyphs, or the glyph widths
    // when kRDPGlyphCharIncEqualBM is set.
    uint32_t ulCharInc;
    uint32_t flAccel;
    uint32_t backColor;
    uint32_t foreColor;
    int64_t x;
    int64_t y;
    int32_t bkX, bkY, bkWidth, bkHeight;
    // The opaque rectangle counts only when width and height are both above zero; otherwise
    // drawText ends with the bk rectangle.
    int32_t opX, opY, opWidth, opHeight;
};

// Without settings each cache gets zero entries, so every lookup stops at the index check and
// entries is never touched.
rdpGlyphCache::rdpGlyphCache(rdpSettings* settings, rdpContext*) {
    for (uint32_t i = 0; i < kRDPGlyphCacheCount; ++i) {
        m_caches[i].number = settings ? settings->glyphCache[i].cacheEntries : 0;
        m_caches[i].maxCellSize = settings ? settings->glyphCache[i].cacheMaximumCellSize : 0;
        // number and entries.size() have to stay equal, because get and put check an index against
        // number alone before they use entries.
        m_caches[i].entries.assign(m_caches[i].number, nullptr);
    }
}

rdpGlyphCache::~rdpGlyphCache() {
    for (Cache& cache : m_caches)
        for (rdpGlyph* glyph : cache.entries)
            delete glyph;
}

// The cache keeps ownership of the glyph returned; a later put to the same slot deletes it, so the
// pointer is for immediate use.
rdpGlyph* rdpGlyphCache::get(uint32_t id, uint32_t index) {
    if (id >= kRDPGlyphCacheCount) {
        logMessage(kModule, this, kLogDebug, "invalid glyph cache id: %d\n", id);
        return nullptr;
    }
    if (index >= m_caches[id].number) {
        logMessage(kModule, this, kLogDebug, "invalid glyph cache index: %d in cache id: %d\n", index, id);
        return nullptr;
    }
    rdpGlyph* glyph = m_caches[id].entries[index];
    if (!glyph)
        logMessage(kModule, this, kLogDebug, "invalid glyph at cache index: %d in cache id: %d\n", index, id);
    return glyph;
}

// Takes the glyph over in every case: it is stored, or deleted when id or index is out of range.
// The caller must not touch it after a false result.
bool rdpGlyphCache::put(uint32_t id, uint32_t index, rdpGlyph* glyph) {
    if (id >= kRDPGlyphCacheCount) {
        logMessage(kModule, this, kLogDebug, "invalid glyph cache id: %d\n", id);
        delete glyph;
        return false;
    }
    if (index >= m_caches[id].number) {
        logMessage(kModule, this, kLogDebug, "invalid glyph cache index: %d in cache id: %d\n", index, id);
        delete glyph;
        return false;
    }
    // The slot owns its glyph, so the previous one goes first; deleting the null of an unfilled
    // slot does nothing.
    delete m_caches[id].entries[index];
    m_caches[id].entries[index] = glyph;
    return true;
}

// The pointer leads into the fragment's own storage and holds until fragmentPut replaces that
// index. Null means absent, which differs from present with size 0.
const uint8_t* rdpGlyphCache::fragmentGet(uint32_t index, uint32_t* size) {
    if (index >= kRDPGlyphFragmentCount || !m_fragments[index].present) {
        logMessage(kModule, this, kLogDebug, "invalid glyph fragment at index:%d\n", index);
        if (size)
            *size = 0;
        return nullptr;
    }
    const rdpGlyphFragment& fragment = m_fragments[index];
    if (size)
        *size = uint32_t(fragment.bytes.size());
    // An empty fragment is present all the same; its bytes are never read.
    static const uint8_t kEmpty = 0;
    return fragment.bytes.empty() ? &kEmpty : fragment.bytes.data();
}

bool rdpGlyphCache::fragmentPut(uint32_t index, const uint8_t* bytes, uint32_t size) {
    if (index >= kRDPGlyphFragmentCount || (size && !bytes))
        return false;
    // Replaces the whole previous fragment. With size 0 a null pointer is allowed and leaves an
    // empty fragment that still counts as present.
    m_fragments[index].bytes.assign(bytes, bytes + size);
    m_fragments[index].present = true;
    return true;
}

void rdpGlyphCache::storeGlyph(rdpContext* context, uint32_t cacheId, const GLYPH_DATA& data) {
    // Checked before anything is built, so the put at the end does not fail for its index. Every
    // later return leaves the slot's old glyph in place.
    if (!validIndex(cacheId, data.cacheIndex)) {
        put(cacheId, data.cacheIndex, nullptr);  // its log line
        return;
    }
    // Bits too short for the glyph's rows leave the cache as it was.
    if (data.cb < glyphBitsSize(data.cx, data.cy) || (data.cb && !data.aj)) {
        // A glyph 9 wide and 3 high takes 2 bytes a row, 6 in all, padded to 8; a record with cb 7
        // ends here, one with cb 8 is kept.
        cache_drop(kModule, this, "glyph", "bits shorter than its rows");
        return;
    }
    rdpGraphics* graphics = context ? context->graphics : nullptr;
    rdpGlyph* glyph = graphics && graphics->glyphNew ? graphics->glyphNew(context) : nullptr;
    if (!glyph)
        return;
    glyph->x = data.x;
    glyph->y = data.y;
    glyph->cx = data.cx;
    glyph->cy = data.cy;
    glyph->cb = data.cb;
    // malloc may return null for size 0, which would look like a failure, so an empty glyph still
    // gets one byte.
    glyph->aj = static_cast<uint8_t*>(std::malloc(data.cb ? data.cb : 1));
    if (!glyph->aj) {
        delete glyph;
        return;
    }
    if (data.cb)
        std::memcpy(glyph->aj, data.aj, data.cb);
    // New runs only once position, size and bits are all set, and a glyph it refuses never reaches
    // the cache.
    if (!glyph->New(context)) {
        delete glyph;
        return;
    }
    put(cacheId, data.cacheIndex, glyph);
}

// Each glyph record is stored on its own: one that cannot be kept is logged and skipped.
void rdpGlyphCache::storeGlyphs(rdpContext* context, uint32_t cacheId, uint32_t count, const GLYPH_DATA* glyphs) {
    // The count is checked before the array is indexed; an order over the limit is dropped whole,
    // not cut to the limit.
    if (count > kRDPMaxCacheGlyphs) {
        cache_drop(kModule, this, "CacheGlyph", "more glyphs than the order holds");
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        storeGlyph(context, cacheId, glyphs[i]);
}

void rdpGlyphCache::onCacheGlyph(rdpContext* context, const CACHE_GLYPH_ORDER* order) {
    storeGlyphs(context, order->cacheId, order->cGlyphs, order->glyphData);
}

void rdpGlyphCache::onCacheGlyphV2(rdpContext* context, const CACHE_GLYPH_V2_ORDER* order) {
    storeGlyphs(context, order->cacheId, order->cGlyphs, order->glyphData);
}

// One glyph of the run at bytes[*position]; *position is left on the last byte the glyph used.
// A glyph that is not in the cache (logged by the lookup) is skipped, its delta still taken.
void rdpGlyphCache::glyphStep(rdpContext* context, Text& text, const uint8_t* bytes, size_t size, size_t* position) {
    size_t p = *position;
    // May be null. The byte is still consumed and the steps below still run, so the following
    // glyphs keep their places in the data.
    rdpGlyph* glyph = get(text.cacheId, bytes[p]);
    const bool vertical = text.flAccel & kRDPGlyphVertical;
    const bool incEqualBM = text.flAccel & kRDPGlyphCharIncEqualBM;
    auto draw = [&] {
        if (!glyph)
            return;
        const int64_t gx = glyph->x + text.x;
        const int64_t gy = glyph->y + text.y;
        // Draw takes 32-bit positions. A glyph outside that range is left out rather than wrapped
        // to the other side, and text.x and text.y keep their 64-bit values.
        if (gx < std::numeric_limits<int32_t>::min() || gx > std::numeric_limits<int32_t>::max() ||
            gy < std::numeric_limits<int32_t>::min() || gy > std::numeric_limits<int32_t>::max())
            return;
        glyph->Draw(context, int32_t(gx), int32_t(gy));
    };
    // Here the data holds glyph indexes only, and each glyph's own width moves the next one.
    if (text.ulCharInc == 0 && incEqualBM) {
        draw();
        if (glyph)
            text.x += glyph->cx;
    } else if (text.ulCharInc == 0) {
        // The delta to this glyph follows its index; a run cut short before it moves nothing.
        if (p + 1 < size) {
            ++p;
            uint32_t delta = bytes[p];
            if (delta >= 0x80) {
                if (p + 2 < size) {
                    // A first byte of 0x80 or more only announces a 16-bit delta. In 05 80 2C 01
                    // glyph 5 moves by 0x012C, 300, and p ends on the 01; in 05 0A it moves by 10.
                    delta = KByteReader(bytes, size).u16leAt(p + 1);
                    p += 2;
                } else {
                    delta = 0;
                    // The rest of the run is used up, so the leftover byte of a cut delta is not
                    // read as a glyph index.
                    p = size - 1;
                }
            }
            if (vertical)
                text.y += delta;
            else
                text.x += delta;
        }
        // Drawn after the move, because the delta belongs to this glyph and not to the next.
        draw();
    } else {
        draw();
        if (glyph && incEqualBM)
            text.x += glyph->cx;
    }
    *position = p;
}

void rdpGlyphCache::drawText(rdpContext* context, Text& text, const uint8_t* data, size_t length) {
    rdpGraphics* graphics = context ? context->graphics : nullptr;
    // The same flag picks the begin and the end call, so the two match. Each break in the loop
    // below still reaches the end call.
    const bool opaque = text.opWidth > 0 && text.opHeight > 0;
    if (opaque)
        graphics_glyph_begin_draw(graphics, text.opX, text.opY, text.opWidth, text.opHeight, text.backColor,
                                  text.foreColor);
    else
        graphics_glyph_begin_draw(graphics, 0, 0, 0, 0, text.backColor, text.foreColor);

    // index counts from the start of the current run. After each fragment code data is moved
    // forward and index returns to 0, which is what lets 0xFF save bytes from the start of data.
    size_t index = 0;
    while (index < length) {
        const uint8_t code = data[index];
        if (code == kUseFragment) {
            if (index + 2 > length)
                break;
            uint32_t size = 0;
            const uint8_t* fragment = fragmentGet(data[index + 1], &size);
            if (fragment) {
                // The byte after the fragment number is a one-byte delta for the whole fragment:
                // FE 02 0A moves the position by 10 and then replays fragment 2.
                if (text.ulCharInc == 0 && !(text.flAccel & kRDPGlyphCharIncEqualBM) && index + 2 < length) {
                    if (text.flAccel & kRDPGlyphVertical)
                        text.y += data[index + 2];
                    else
                        text.x += data[index + 2];
                }
                // glyphStep moves n past the deltas it reads. It treats every index byte as a
                // glyph, so 0xFE in a fragment does not start another fragment.
                for (size_t n = 0; n < size; ++n)
                    glyphStep(context, text, fragment, size, &n);
            }
            // The third byte is passed over even when no delta was taken from it; only a code at
            // the very end of the data is two bytes long.
            index += index + 2 < length ? 3 : 2;
            data += index;
            length -= index;
            index = 0;
        } else if (code == kAddFragment) {
            if (index + 3 > length)
                break;
            // The fragment is made of the run before the 0xFF byte; a size beyond that run names
            // bytes that are not the fragment's, and the rest of the text is not drawn.
            const uint32_t size = data[index + 2];
            if (size > index) {
                cache_drop(kModule, this, "text", "fragment larger than the glyphs before it");
                break;
            }
            // The run has been drawn by now and is only saved. After 05 03 06 04, the code FF 02
            // 04 stores those four bytes as fragment 2.
            fragmentPut(data[index + 1], data, size);
            index += 3;
            data += index;
            length -= index;
            index = 0;
        } else {
            glyphStep(context, text, data, length, &index);
            ++index;
        }
    }

    if (opaque)
        graphics_glyph_end_draw(graphics, text.opX, text.opY, text.opWidth, text.opHeight, text.backColor);
    else
        graphics_glyph_end_draw(graphics, text.bkX, text.bkY, text.bkWidth, text.bkHeight, text.backColor);
}

namespace {

// The defaults of the fast text orders for an opaque rectangle and a start point left out.
template <class Order>
void fastTextDefaults(Order& o) {
    // -32768 marks a rectangle given in short form: opTop then holds flags that say which sides to
    // take from the bk rectangle.
    if (o.opBottom == -32768) {
        // Saved first, since opTop itself may be overwritten below.
        const int32_t flags = o.opTop;
        if (flags & 0x01)
            o.opBottom = o.bkBottom;
        if (flags & 0x02)
            o.opRight = o.bkRight;
        if (flags & 0x04)
            o.opTop = o.bkTop;
        if (flags & 0x08)
            o.opLeft = o.bkLeft;
    }
    // A zero side counts as left out, also after the flags were applied.
    if (o.opLeft == 0)
        o.opLeft = o.bkLeft;
    if (o.opRight == 0)
        o.opRight = o.bkRight;
    if (o.x == -32768)
        o.x = o.bkLeft;
    if (o.y == -32768)
        o.y = o.bkTop;
}

template <class Order>
void fillText(const Order& o, rdpGlyphCache::Text& t) {
    const uint32_t cacheId = o.cacheId, ulCharInc = o.ulCharInc, flAccel = o.flAccel;
    t.cacheId = cacheId;
    t.ulCharInc = ulCharInc;
    t.flAccel = flAccel;
    t.backColor = o.backColor;
    t.foreColor = o.foreColor;
    t.x = o.x;
    t.y = o.y;
    t.bkX = o.bkLeft;
    t.bkY = o.bkTop;
    t.bkWidth = o.bkRight - o.bkLeft;
    t.bkHeight = o.bkBottom - o.bkTop;
    t.opX = o.opLeft;
    t.opY = o.opTop;
    t.opWidth = o.opRight - o.opLeft;
    t.opHeight = o.opBottom - o.opTop;
}

}  // namespace

void rdpGlyphCache::onGlyphIndex(rdpContext* context, const GLYPH_INDEX_ORDER* order) {
    if (order->cbData > kRDPMaxGlyphData) {
        cache_drop(kModule, this, "GlyphIndex", "more glyph bytes than the order holds");
        return;
    }
    // The order's rectangle and start point are used as they came; only the two fast orders get
    // defaults.
    Text text;
    fillText(*order, text);
    drawText(context, text, order->data, order->cbData);
}

void rdpGlyphCache::onFastIndex(rdpContext* context, const FAST_INDEX_ORDER* order) {
    if (order->cbData > kRDPMaxGlyphData) {
        cache_drop(kModule, this, "FastIndex", "more glyph bytes than the order holds");
        return;
    }
    // The defaults are written into a copy, so the caller's order stays unchanged.
    FAST_INDEX_ORDER o = *order;
    fastTextDefaults(o);
    Text text;
    fillText(o, text);
    drawText(context, text, o.data, o.cbData);
}

void rdpGlyphCache::onFastGlyph(rdpContext* context, const FAST_GLYPH_ORDER* order) {
    if (order->cbData > kRDPMaxGlyphData || order->cbData == 0) {
        cache_drop(kModule, this, "FastGlyph", "no glyph byte");
        return;
    }
    FAST_GLYPH_ORDER o = *order;
    fastTextDefaults(o);
    // More than one byte means the glyph's bits came along; a single byte names a glyph that the
    // cache should already hold.
    if (o.cbData > 1) {
        // A glyph that cannot be kept is logged; the text is drawn with what the cache holds.
        GLYPH_DATA glyph = o.glyphData;
        // The index comes from the first data byte and has to be set before storing, so that the
        // drawing below finds this glyph under it.
        glyph.cacheIndex = o.data[0];
        storeGlyph(context, o.cacheId, glyph);
    }
    Text text;
    fillText(o, text);
    // Only the index byte is text. With length 1 glyphStep finds no delta and draws at the start
    // point.
    drawText(context, text, o.data, 1);
}
