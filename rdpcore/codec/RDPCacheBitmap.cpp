/*
 * Decodes the bitmaps that cache orders deliver into per-cell slots, supplies them as sources to
 * the blit orders, and paints bitmap updates directly. The three cache-order handlers differ only
 * in how they fill the arguments of one store routine, which checks the slot, decodes, creates the
 * surface and then replaces the old entry. Blit handlers look up the source, put it in a copy of
 * the order and call the cache's own handler list with that copy. Bitmap updates bypass the cells
 * and reuse one scratch bitmap, whose surface must be freed before the next is created.
 */
#include "RDPCache.h"

#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"

#include "core/KLog.h"

namespace {

constexpr const char* kModule = "bitmapCache";

// Cell info entries carry the persistent flag in their top bit.
constexpr uint32_t kCellEntriesMask = 0x7FFFFFFF;

// Gives null without a context, graphics or a bitmapNew hook; both callers then stop without
// touching what is stored.
rdpBitmap* newBitmap(rdpContext* context) {
    rdpGraphics* graphics = context ? context->graphics : nullptr;
    return graphics && graphics->bitmapNew ? graphics->bitmapNew(context) : nullptr;
}

// Decodes into the bitmap. Data that does not decode still leaves a bitmap of the order's size,
// which is stored and drawn (the decoder logs the failure and clears the image): false only when
// the bitmap has no image of that size at all.
bool decode(rdpContext* context, rdpBitmap* bitmap, const uint8_t* data, uint32_t width, uint32_t height, uint32_t bpp,
            uint32_t length, bool compressed, uint32_t codecId) {
    if (bitmap->Decompress(context, data, width, height, bpp, length, compressed, codecId))
        return true;
    // Reached only when decoding failed. A 64 x 64 order passes if the bitmap is 64 x 64; a zero
    // width or height does not.
    return width && height && bitmap->width == width && bitmap->height == height;
}

}  // namespace

rdpBitmapCache::rdpBitmapCache(rdpSettings* settings, rdpContext* context) : m_settings(settings), m_context(context) {
    // Without settings there are no cells, so every cell id is rejected.
    uint32_t cells = settings ? settings->bitmapCacheV2NumCells : 0;
    if (cells > kRDPBitmapCacheMaxCells)
        cells = kRDPBitmapCacheMaxCells;
    m_cells.resize(cells);
    for (uint32_t i = 0; i < cells; ++i) {
        // The mask drops the flag before the value is used as a size: 0x80000258 becomes 600
        // entries, giving slots 0 to 600.
        m_cells[i].number = settings->bitmapCacheV2CellInfo[i] & kCellEntriesMask;
        m_cells[i].entries.assign(size_t(m_cells[i].number) + 1, nullptr);
    }
}

rdpBitmapCache::~rdpBitmapCache() {
    // Each bitmap may sit in one slot only, or it would be deleted twice here.
    for (Cell& cell : m_cells)
        for (rdpBitmap* bitmap : cell.entries)
            delete bitmap;
    delete m_scratch;
}

uint32_t rdpBitmapCache::cellEntries(uint32_t cell) const { return cell < m_cells.size() ? m_cells[cell].number : 0; }

bool rdpBitmapCache::validIndex(uint32_t cell, uint32_t index) const {
    if (cell >= m_cells.size())
        return false;
    return index == kRDPBitmapCacheWaitingListIndex || index <= m_cells[cell].number;
}

// The returned address points into the cell's vector and stays usable because no vector is resized
// after construction.
rdpBitmap** rdpBitmapCache::slot(uint32_t cell, uint32_t index, const char* verb) {
    if (cell >= m_cells.size()) {
        logMessage(kModule, this, kLogDebug, "%s invalid bitmap cell id: %d\n", verb, cell);
        return nullptr;
    }
    Cell& c = m_cells[cell];
    if (index == kRDPBitmapCacheWaitingListIndex)
        index = c.number;
    // An index equal to the count is accepted and reaches the waiting-list slot: with 600 entries,
    // 600 and 0x7FFF both give slot 600, while 601 is refused.
    if (index > c.number) {
        logMessage(kModule, this, kLogDebug, "%s invalid bitmap index %d in cell id: %d\n", verb, index, cell);
        return nullptr;
    }
    return &c.entries[index];
}

rdpBitmap* rdpBitmapCache::get(uint32_t cell, uint32_t index) {
    rdpBitmap** entry = slot(cell, index, "get");
    return entry ? *entry : nullptr;
}

bool rdpBitmapCache::put(uint32_t cell, uint32_t index, rdpBitmap* bitmap) {
    rdpBitmap** entry = slot(cell, index, "put");
    if (!entry) {
        delete bitmap;
        return false;
    }
    *entry = bitmap;
    return true;
}

// Id 0xFF cannot collide with a real cell, as there are at most five. The result still belongs to
// the cache it came from.
rdpBitmap* rdpBitmapCache::source(rdpContext* context, uint32_t cacheId, uint32_t cacheIndex) {
    if (cacheId == kRDPBitmapCacheOffscreenId) {
        rdpOffscreenCache* offscreen = context && context->cache ? context->cache->offscreen.get() : nullptr;
        return offscreen ? offscreen->get(cacheIndex) : nullptr;
    }
    return get(cacheId, cacheIndex);
}

void rdpBitmapCache::onMemBlt(rdpContext* context, const MEMBLT_ORDER* order) {
    rdpBitmap* bitmap = source(context, order->cacheId, order->cacheIndex);
    if (!bitmap)
        return;
    // The order is const, so the bitmap goes into a local copy; handlers must not keep its address
    // after the call.
    MEMBLT_ORDER resolved = *order;
    resolved.bitmap = bitmap;
    MemBlt.call(context, &resolved);
}

void rdpBitmapCache::onMem3Blt(rdpContext* context, const MEM3BLT_ORDER* order) {
    rdpBitmap* bitmap = source(context, order->cacheId, order->cacheIndex);
    if (!bitmap)
        return;
    MEM3BLT_ORDER resolved = *order;
    // A brush whose data points at its own p8x8 array would, after the plain copy, still point
    // into the caller's order. It is redirected to the copy's array so that later changes stay
    // within the copy.
    if (order->brush.data == order->brush.p8x8)
        resolved.brush.data = resolved.brush.p8x8;
    // A cached brush that is not there leaves nothing to draw the pattern with: the order is
    // dropped rather than drawn with a brush without data.
    rdpBrushCache* brushes = context && context->cache ? context->cache->brush.get() : nullptr;
    if (!brush_cache_resolve(brushes, &resolved.brush))
        return;
    resolved.bitmap = bitmap;
    Mem3Blt.call(context, &resolved);
}

void rdpBitmapCache::store(rdpContext* context, uint32_t cacheId, uint32_t cacheIndex, const uint8_t* data,
                           uint32_t width, uint32_t height, uint32_t bpp, uint32_t length, bool compressed,
                           uint32_t codecId) {
    // Checking the slot first avoids decoding a bitmap that has nowhere to go.
    if (!validIndex(cacheId, cacheIndex)) {
        put(cacheId, cacheIndex, nullptr);  // its log line
        return;
    }
    rdpBitmap* bitmap = newBitmap(context);
    if (!bitmap)
        return;
    bitmap_set_dimensions(bitmap, width, height);
    if (!decode(context, bitmap, data, width, height, bpp, length, compressed, codecId) || !bitmap->New(context)) {
        delete bitmap;
        cache_drop(kModule, this, "CacheBitmap", "no bitmap of that size and depth");
        return;
    }
    // The old bitmap is deleted only once its replacement is complete, so a failed order leaves
    // the entry intact. put overwrites without deleting, and between these two lines the slot
    // holds a dead pointer, so keep them together.
    delete get(cacheId, cacheIndex);
    put(cacheId, cacheIndex, bitmap);
}

void rdpBitmapCache::onCacheBitmap(rdpContext* context, const CACHE_BITMAP_ORDER* order) {
    store(context, order->cacheId, order->cacheIndex, order->bitmapDataStream, order->bitmapWidth, order->bitmapHeight,
          order->bitmapBpp, order->bitmapLength, order->compressed != 0, 0);
}

void rdpBitmapCache::onCacheBitmapV2(rdpContext* context, const CACHE_BITMAP_V2_ORDER* order) {
    uint32_t bpp = order->bitmapBpp;
    // A depth of 0 means the session's: with colorDepth 16 the data is decoded as 16 bits per
    // pixel.
    if (bpp == 0 && m_settings)
        bpp = m_settings->colorDepth;
    store(context, order->cacheId, order->cacheIndex, order->bitmapDataStream, order->bitmapWidth, order->bitmapHeight,
          bpp, order->bitmapLength, order->compressed != 0, 0);
}

void rdpBitmapCache::onCacheBitmapV3(rdpContext* context, const CACHE_BITMAP_V3_ORDER* order) {
    const BITMAP_DATA_EX& data = order->bitmapData;
    uint32_t bpp = data.bpp;
    if (bpp == 0 && m_settings)
        bpp = m_settings->colorDepth;
    // V3 data is always passed as compressed, with the order's own codec id; the other two cache
    // orders pass codec 0.
    store(context, order->cacheId, order->cacheIndex, data.data, data.width, data.height, bpp, data.length, true,
          data.codecID);
}

void rdpBitmapCache::onBitmapUpdate(rdpContext* context, const BITMAP_UPDATE* update) {
    if (!update || (update->number && !update->rectangles))
        return;
    for (uint32_t i = 0; i < update->number; ++i) {
        // Destination edges are inclusive: left 0 and right 63 need a width of at least 64. The
        // 64-bit arithmetic keeps the added 1 from wrapping to 0.
        const BITMAP_DATA& rect = update->rectangles[i];
        // The rectangle is painted from the decoded bitmap; one larger than the bitmap would read
        // past it.
        if (rect.destRight < rect.destLeft || rect.destBottom < rect.destTop ||
            uint64_t(rect.destRight) - rect.destLeft + 1 > rect.width ||
            uint64_t(rect.destBottom) - rect.destTop + 1 > rect.height) {
            cache_drop(kModule, this, "BitmapUpdate rectangle", "larger than its bitmap");
            continue;
        }
        if (!m_scratch) {
            m_scratch = newBitmap(context);
            // Ends the whole update, whereas a bad rectangle is merely skipped.
            if (!m_scratch)
                return;
            m_scratch->ephemeral = true;
        }
        rdpBitmap* bitmap = m_scratch;
        bitmap->bpp = rect.bitsPerPixel;
        bitmap->compressed = rect.compressed != 0;
        bitmap_set_rectangle(bitmap, uint16_t(rect.destLeft), uint16_t(rect.destTop), uint16_t(rect.destRight),
                             uint16_t(rect.destBottom));
        bitmap_set_dimensions(bitmap, rect.width, rect.height);
        if (!decode(context, bitmap, rect.bitmapDataStream, rect.width, rect.height, rect.bitsPerPixel,
                    rect.bitmapLength, rect.compressed != 0, 0)) {
            cache_drop(kModule, this, "BitmapUpdate rectangle", "no bitmap of that size and depth");
            continue;
        }
        // Frees the surface of the last rectangle that got one. The flag survives rectangles
        // skipped earlier in the loop, so that surface is still released here, and after a failed
        // New there is nothing to free.
        if (m_scratchHasSurface)
            bitmap->Free(context);
        m_scratchHasSurface = bitmap->New(context);
        if (!m_scratchHasSurface) {
            cache_drop(kModule, this, "BitmapUpdate rectangle", "no surface for its bitmap");
            continue;
        }
        bitmap->Paint(context);
    }
}
