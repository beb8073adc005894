#include "RDPCache.h"

#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"

#include "core/KLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void cache_fail(rdpContext* context) {
    if (context && context->updateError == 0)
        context->updateError = KResultRDPProtocolError;
}

// ---- Brush cache

rdpBrushCache::rdpBrushCache(rdpSettings* settings, rdpContext* context) : m_settings(settings), m_context(context) {}

rdpBrushCache::~rdpBrushCache() {
    for (uint32_t i = 0; i < kRDPBrushCacheEntries; ++i) {
        std::free(m_entries[i].data);
        std::free(m_monoEntries[i].data);
    }
}

const uint8_t* rdpBrushCache::get(uint32_t index, uint32_t* bpp) {
    if (!bpp)
        return nullptr;
    rdpBrushEntry* table = *bpp == 1 ? m_monoEntries : m_entries;
    if (index >= kRDPBrushCacheEntries) {
        std::fprintf(stderr, "invalid brush (%u bpp) index: 0x%04X\n", *bpp, index);
        return nullptr;
    }
    const rdpBrushEntry& entry = table[index];
    *bpp = entry.bpp;
    if (!entry.data) {
        std::fprintf(stderr, "invalid brush (%u bpp) at index: 0x%04X\n", *bpp, index);
        return nullptr;
    }
    return entry.data;
}

bool rdpBrushCache::put(uint32_t index, uint8_t* data, uint32_t bpp) {
    rdpBrushEntry* table = bpp == 1 ? m_monoEntries : m_entries;
    if (index >= kRDPBrushCacheEntries) {
        std::fprintf(stderr, "invalid brush (%u bpp) index: 0x%04X\n", bpp, index);
        std::free(data);
        return false;
    }
    std::free(table[index].data);
    table[index].bpp = bpp;
    table[index].data = data;
    return true;
}

bool brush_cache_resolve(rdpContext* context, rdpBrushCache* cache, rdpBrush* brush) {
    if (brush->style & kRDPBrushStyleCached) {
        if (brush->index >= kRDPBrushCacheEntries) {
            cache_fail(context);
            return false;
        }
        uint32_t bpp = brush->bpp;
        const uint8_t* data = cache ? cache->get(brush->index, &bpp) : nullptr;
        if (!data)
            return false;
        brush->data = data;
        brush->bpp = bpp;
        brush->style = kRDPBrushStylePattern;
        return true;
    }
    if ((brush->style & 0xFF) == kRDPBrushStylePattern) {
        if (!brush->data)
            return false;
        // The order's own pattern is one bit deep, whatever depth an earlier cached brush of the
        // same order type left in the record.
        brush->bpp = 1;
    }
    return true;
}

void rdpBrushCache::onPatBlt(rdpContext* context, const PATBLT_ORDER* order) {
    PATBLT_ORDER resolved = *order;
    if (order->brush.data == order->brush.p8x8)
        resolved.brush.data = resolved.brush.p8x8;
    if (brush_cache_resolve(context, this, &resolved.brush))
        PatBlt.call(context, &resolved);
}

void rdpBrushCache::onPolygonSC(rdpContext* context, const POLYGON_SC_ORDER* order) { PolygonSC.call(context, order); }

void rdpBrushCache::onPolygonCB(rdpContext* context, const POLYGON_CB_ORDER* order) {
    POLYGON_CB_ORDER resolved = *order;
    if (order->brush.data == order->brush.p8x8)
        resolved.brush.data = resolved.brush.p8x8;
    if (order->points == order->pointList)
        resolved.points = resolved.pointList;
    if (brush_cache_resolve(context, this, &resolved.brush))
        PolygonCB.call(context, &resolved);
}

void rdpBrushCache::onCacheBrush(rdpContext* context, const CACHE_BRUSH_ORDER* order) {
    const uint64_t size = uint64_t(order->bpp) * 64 / 8;
    if (order->index >= kRDPBrushCacheEntries || order->bpp == 0 || size > sizeof order->data ||
        size > kRDPBrushEntryBytes) {
        cache_fail(context);
        return;
    }
    auto* data = static_cast<uint8_t*>(std::calloc(1, kRDPBrushEntryBytes));
    if (!data)
        return;
    std::memcpy(data, order->data, size_t(size));
    put(order->index, data, order->bpp);
}

// ---- Pointer cache

rdpPointer::~rdpPointer() { pointer_free_masks(this); }

void pointer_free_masks(rdpPointer* pointer) {
    std::free(pointer->xorMaskData);
    std::free(pointer->andMaskData);
    pointer->xorMaskData = nullptr;
    pointer->andMaskData = nullptr;
    pointer->lengthXorMask = 0;
    pointer->lengthAndMask = 0;
}

void pointer_reset(rdpPointer* pointer) {
    pointer_free_masks(pointer);
    pointer->xPos = pointer->yPos = 0;
    pointer->width = pointer->height = 0;
    pointer->xorBpp = 0;
}

namespace {

void setMask(uint8_t** mask, uint32_t* maskLength, const uint8_t* data, uint32_t length) {
    std::free(*mask);
    *mask = nullptr;
    *maskLength = 0;
    if (!data || length == 0)
        return;
    *mask = static_cast<uint8_t*>(std::malloc(length));
    if (!*mask)
        return;
    std::memcpy(*mask, data, length);
    *maskLength = length;
}

MRDPPointerCallbacks* pointerCallbacks(rdpGraphics* graphics) {
    return graphics ? graphics->pointerCallbacks : nullptr;
}

}  // namespace

void pointer_set_xor_mask(rdpPointer* pointer, const uint8_t* data, uint32_t length) {
    setMask(&pointer->xorMaskData, &pointer->lengthXorMask, data, length);
}

void pointer_set_and_mask(rdpPointer* pointer, const uint8_t* data, uint32_t length) {
    setMask(&pointer->andMaskData, &pointer->lengthAndMask, data, length);
}

void pointer_new_call(rdpGraphics* graphics, rdpPointer* pointer) {
    if (MRDPPointerCallbacks* callbacks = pointerCallbacks(graphics))
        callbacks->pointerSet(pointer);
}

void pointer_set_null_call(rdpGraphics* graphics) {
    if (MRDPPointerCallbacks* callbacks = pointerCallbacks(graphics))
        callbacks->pointerSetNull();
}

void pointer_set_default_call(rdpGraphics* graphics) {
    if (MRDPPointerCallbacks* callbacks = pointerCallbacks(graphics))
        callbacks->pointerSetDefault();
}

rdpPointerCache::rdpPointerCache(rdpSettings* settings, rdpContext* context)
    : m_settings(settings), m_context(context), m_entries(settings ? settings->pointerCacheSize : 0, nullptr) {}

rdpPointerCache::~rdpPointerCache() {
    for (rdpPointer* pointer : m_entries)
        delete pointer;
}

rdpPointer* rdpPointerCache::get(uint32_t index) {
    if (index >= m_entries.size()) {
        logMessage("pointer", this, 3, "invalid pointer index:%d\n", index);
        return nullptr;
    }
    return m_entries[index];
}

bool rdpPointerCache::put(uint32_t index, rdpPointer* pointer) {
    if (index >= m_entries.size()) {
        logMessage("pointer", this, 3, "invalid pointer index:%d\n", index);
        delete pointer;
        return false;
    }
    if (rdpPointer* previous = m_entries[index]) {
        // The session may still show the shape it was given; it lets go of it before it goes.
        if (MRDPPointerCallbacks* callbacks = pointerCallbacks(m_context ? m_context->graphics : nullptr))
            callbacks->pointerFree(previous);
        delete previous;
    }
    m_entries[index] = pointer;
    return true;
}

namespace {

rdpPointerCache* pointerCacheOf(rdpContext* context) {
    return context && context->cache ? context->cache->pointer.get() : nullptr;
}

void storeAndShow(rdpContext* context, const POINTER_COLOR_UPDATE& update, uint32_t xorBpp) {
    rdpPointerCache* cache = pointerCacheOf(context);
    if (!cache)
        return;
    if (update.cacheIndex >= cache->size() || (update.lengthXorMask && !update.xorMaskData) ||
        (update.lengthAndMask && !update.andMaskData)) {
        cache_fail(context);
        return;
    }
    auto* pointer = new rdpPointer;
    pointer->xorBpp = xorBpp;
    pointer->xPos = update.xPos;
    pointer->yPos = update.yPos;
    pointer->width = update.width;
    pointer->height = update.height;
    pointer_set_xor_mask(pointer, update.xorMaskData, update.lengthXorMask);
    pointer_set_and_mask(pointer, update.andMaskData, update.lengthAndMask);
    if (cache->put(update.cacheIndex, pointer))
        pointer_new_call(context->graphics, pointer);
}

}  // namespace

void pointer_cache_register_callbacks(rdpUpdate* update) {
    if (!update)
        return;
    rdpPointerUpdate& p = update->pointer;
    p.PointerPosition = [](rdpContext*, const POINTER_POSITION_UPDATE*) {};
    p.PointerSystem = [](rdpContext* context, const POINTER_SYSTEM_UPDATE* system) {
        rdpGraphics* graphics = context ? context->graphics : nullptr;
        switch (system->type) {
        case kRDPSystemPointerNull:
            pointer_set_null_call(graphics);
            break;
        case kRDPSystemPointerDefault:
            pointer_set_default_call(graphics);
            break;
        default:
            logMessage("pointer", nullptr, 3, "Unknown system pointer type (0x%08X)\n", system->type);
            break;
        }
    };
    p.PointerColor = [](rdpContext* context, const POINTER_COLOR_UPDATE* color) { storeAndShow(context, *color, 24); };
    p.PointerNew = [](rdpContext* context, const POINTER_NEW_UPDATE* pointer) {
        storeAndShow(context, pointer->colorPtrAttr, pointer->xorBpp);
    };
    p.PointerCached = [](rdpContext* context, const POINTER_CACHED_UPDATE* cached) {
        rdpPointerCache* cache = pointerCacheOf(context);
        if (!cache)
            return;
        if (cached->cacheIndex >= cache->size()) {
            cache->get(cached->cacheIndex);
            cache_fail(context);
            return;
        }
        if (rdpPointer* pointer = cache->get(cached->cacheIndex))
            pointer_new_call(context->graphics, pointer);
    };
}

// ---- Offscreen cache

rdpOffscreenCache::rdpOffscreenCache(rdpSettings* settings, rdpContext* context)
    : m_settings(settings), m_context(context), m_entries(kRDPOffscreenCacheEntries, nullptr) {
    if (settings) {
        settings->offscreenCacheSize = m_maxSize;
        settings->offscreenCacheEntries = m_maxEntries;
    }
}

rdpOffscreenCache::~rdpOffscreenCache() {
    for (rdpBitmap* bitmap : m_entries)
        delete bitmap;
}

rdpBitmap* rdpOffscreenCache::get(uint32_t index) {
    if (index >= m_maxEntries) {
        logMessage("OffscreenBitmapCache", this, 3,
                   "Bitmap index 0x%04X above max entries, primary surface substituted", index);
        return nullptr;
    }
    rdpBitmap* bitmap = m_entries[index];
    if (!bitmap)
        logMessage("OffscreenBitmapCache", this, 3,
                   "Non-exsiting bitmap requested by index 0x%04X, primary surface substituted", index);
    return bitmap;
}

bool rdpOffscreenCache::put(uint32_t index, rdpBitmap* bitmap) {
    if (index >= m_maxEntries) {
        std::fprintf(stderr, "invalid offscreen bitmap index: 0x%04X\n", index);
        delete bitmap;
        return false;
    }
    remove(index);
    m_entries[index] = bitmap;
    return true;
}

void rdpOffscreenCache::remove(uint32_t index) {
    if (index >= m_maxEntries) {
        std::fprintf(stderr, "invalid offscreen bitmap index (delete): 0x%04X\n", index);
        return;
    }
    rdpBitmap* bitmap = m_entries[index];
    if (!bitmap)
        return;
    // The renderer must not keep drawing into a surface that is going.
    if (bitmap == m_drawing) {
        bitmap->SetSurface(m_context, true);
        m_drawing = nullptr;
    }
    delete bitmap;
    m_entries[index] = nullptr;
}

void rdpOffscreenCache::selectSurface(rdpContext* context, rdpBitmap* bitmap) {
    if (bitmap)
        bitmap->SetSurface(context, false);
    else if (m_drawing)
        m_drawing->SetSurface(context, true);
    m_drawing = bitmap;
}

void rdpOffscreenCache::onCreateOffscreenBitmap(rdpContext* context, const CREATE_OFFSCREEN_BITMAP_ORDER* order) {
    if (context)
        m_context = context;
    const uint32_t bytesPerPixel = m_settings ? (m_settings->colorDepth + 7) / 8 : 4;
    const uint64_t bytes = uint64_t(order->cx) * order->cy * (bytesPerPixel ? bytesPerPixel : 4);
    if (order->id >= m_maxEntries || bytes > uint64_t(m_maxSize) * 1024 ||
        (order->deleteList.cIndices && !order->deleteList.indices)) {
        cache_fail(context);
        return;
    }
    for (uint32_t i = 0; i < order->deleteList.cIndices; ++i) {
        if (order->deleteList.indices[i] >= m_maxEntries) {
            cache_fail(context);
            return;
        }
    }
    rdpGraphics* graphics = context ? context->graphics : nullptr;
    rdpBitmap* bitmap = graphics && graphics->bitmapNew ? graphics->bitmapNew(context) : nullptr;
    if (!bitmap)
        return;
    bitmap_set_dimensions(bitmap, order->cx, order->cy);
    if (!bitmap->New(context)) {
        delete bitmap;
        return;
    }
    remove(order->id);
    put(order->id, bitmap);
    if (order->id == m_currentSurface)
        selectSurface(context, bitmap);
    for (uint32_t i = 0; i < order->deleteList.cIndices; ++i)
        remove(order->deleteList.indices[i]);
}

void rdpOffscreenCache::onSwitchSurface(rdpContext* context, const SWITCH_SURFACE_ORDER* order) {
    if (context)
        m_context = context;
    if (order->bitmapId != kRDPOffscreenPrimarySurface && order->bitmapId >= m_maxEntries) {
        cache_fail(context);
        return;
    }
    rdpBitmap* bitmap = order->bitmapId == kRDPOffscreenPrimarySurface ? nullptr : get(order->bitmapId);
    selectSurface(context, bitmap);
    m_currentSurface = order->bitmapId;
}

// ---- Palette cache

rdpPaletteCache::rdpPaletteCache(rdpSettings* settings, rdpContext* context)
    : m_settings(settings), m_context(context) {}

rdpPaletteCache::~rdpPaletteCache() = default;

const uint32_t* rdpPaletteCache::get(uint32_t index) {
    if (index >= kRDPPaletteCacheEntries) {
        logMessage("palette", this, 3, "invalid color table index: 0x%04X\n", index);
        return nullptr;
    }
    if (!m_entries[index]) {
        logMessage("palette", this, 3, "invalid color table at index: 0x%04X\n", index);
        return nullptr;
    }
    return m_entries[index].get();
}

bool rdpPaletteCache::put(uint32_t index, const uint32_t colors[256]) {
    if (index >= kRDPPaletteCacheEntries) {
        logMessage("palette", this, 3, "invalid color table index: 0x%04X\n", index);
        return false;
    }
    std::unique_ptr<uint32_t[]> table(new uint32_t[256]);
    std::memcpy(table.get(), colors, 256 * sizeof(uint32_t));
    m_entries[index] = std::move(table);
    return true;
}

void rdpPaletteCache::onCacheColorTable(rdpContext* context, const CACHE_COLOR_TABLE_ORDER* order) {
    if (order->cacheIndex >= kRDPPaletteCacheEntries) {
        cache_fail(context);
        return;
    }
    put(order->cacheIndex, order->colorTable);
}

// ---- Nine-grid cache

rdpNineGridCache::rdpNineGridCache(rdpSettings* settings, rdpContext* context)
    : m_settings(settings), m_context(context), m_entries(kRDPNineGridCacheEntries) {
    if (settings) {
        settings->drawNineGridCacheSize = m_maxSize;
        settings->drawNineGridCacheEntries = m_maxEntries;
    }
}

rdpNineGridCache::~rdpNineGridCache() = default;

const std::vector<uint8_t>* rdpNineGridCache::get(uint32_t index) {
    if (index >= m_maxEntries) {
        std::fprintf(stderr, "invalid NineGrid index: 0x%04X\n", index);
        return nullptr;
    }
    if (!m_entries[index]) {
        std::fprintf(stderr, "invalid NineGrid at index: 0x%04X\n", index);
        return nullptr;
    }
    return m_entries[index].get();
}

bool rdpNineGridCache::put(uint32_t index, std::vector<uint8_t> block) {
    if (index >= m_maxEntries) {
        std::fprintf(stderr, "invalid NineGrid index: 0x%04X\n", index);
        return false;
    }
    m_entries[index] = std::make_unique<std::vector<uint8_t>>(std::move(block));
    return true;
}

// ---- The cache set

void caches_init(rdpCache* cache, rdpSettings* settings, rdpContext* context) {
    cache->glyph = kNew<rdpGlyphCache>(settings, context);
    cache->brush = kNew<rdpBrushCache>(settings, context);
    cache->pointer = kNew<rdpPointerCache>(settings, context);
    cache->bitmap = kNew<rdpBitmapCache>(settings, context);
    cache->offscreen = kNew<rdpOffscreenCache>(settings, context);
    cache->palette = kNew<rdpPaletteCache>(settings, context);
    cache->nineGrid = kNew<rdpNineGridCache>(settings, context);
}

void caches_free(rdpCache* cache) {
    cache->nineGrid = nullptr;
    cache->palette = nullptr;
    cache->offscreen = nullptr;
    cache->pointer = nullptr;
    cache->brush = nullptr;
    cache->glyph = nullptr;
    cache->bitmap = nullptr;
}

void brush_cache_register_callbacks(rdpContext* context) {
    rdpBrushCache* cache = context->cache->brush.get();
    rdpPrimaryUpdate& p = context->update->primary;
    p.PatBlt.append([cache](rdpContext* c, const PATBLT_ORDER* o) { cache->onPatBlt(c, o); });
    p.PolygonSC.append([cache](rdpContext* c, const POLYGON_SC_ORDER* o) { cache->onPolygonSC(c, o); });
    p.PolygonCB.append([cache](rdpContext* c, const POLYGON_CB_ORDER* o) { cache->onPolygonCB(c, o); });
    context->update->secondary.CacheBrush.append(
        [cache](rdpContext* c, const CACHE_BRUSH_ORDER* o) { cache->onCacheBrush(c, o); });
}

void glyph_cache_register_callbacks(rdpContext* context) {
    rdpGlyphCache* cache = context->cache->glyph.get();
    rdpPrimaryUpdate& p = context->update->primary;
    p.GlyphIndex.append([cache](rdpContext* c, const GLYPH_INDEX_ORDER* o) { cache->onGlyphIndex(c, o); });
    p.FastIndex.append([cache](rdpContext* c, const FAST_INDEX_ORDER* o) { cache->onFastIndex(c, o); });
    p.FastGlyph.append([cache](rdpContext* c, const FAST_GLYPH_ORDER* o) { cache->onFastGlyph(c, o); });
    rdpSecondaryUpdate& s = context->update->secondary;
    s.CacheGlyph.append([cache](rdpContext* c, const CACHE_GLYPH_ORDER* o) { cache->onCacheGlyph(c, o); });
    s.CacheGlyphV2.append([cache](rdpContext* c, const CACHE_GLYPH_V2_ORDER* o) { cache->onCacheGlyphV2(c, o); });
}

void bitmap_cache_register_callbacks(rdpContext* context) {
    rdpBitmapCache* cache = context->cache->bitmap.get();
    rdpPrimaryUpdate& p = context->update->primary;
    p.MemBlt.append([cache](rdpContext* c, const MEMBLT_ORDER* o) { cache->onMemBlt(c, o); });
    p.Mem3Blt.append([cache](rdpContext* c, const MEM3BLT_ORDER* o) { cache->onMem3Blt(c, o); });
    rdpSecondaryUpdate& s = context->update->secondary;
    s.CacheBitmap.append([cache](rdpContext* c, const CACHE_BITMAP_ORDER* o) { cache->onCacheBitmap(c, o); });
    s.CacheBitmapV2.append([cache](rdpContext* c, const CACHE_BITMAP_V2_ORDER* o) { cache->onCacheBitmapV2(c, o); });
    s.CacheBitmapV3.append([cache](rdpContext* c, const CACHE_BITMAP_V3_ORDER* o) { cache->onCacheBitmapV3(c, o); });
    context->update->BitmapUpdate.append([cache](const BITMAP_UPDATE* u) { cache->onBitmapUpdate(u); });
}

void offscreen_cache_register_callbacks(rdpContext* context) {
    rdpOffscreenCache* cache = context->cache->offscreen.get();
    rdpAltSecUpdate& a = context->update->altsec;
    a.CreateOffscreenBitmap.append(
        [cache](rdpContext* c, const CREATE_OFFSCREEN_BITMAP_ORDER* o) { cache->onCreateOffscreenBitmap(c, o); });
    a.SwitchSurface.append([cache](rdpContext* c, const SWITCH_SURFACE_ORDER* o) { cache->onSwitchSurface(c, o); });
}

void palette_cache_register_callbacks(rdpContext* context) {
    rdpPaletteCache* cache = context->cache->palette.get();
    context->update->secondary.CacheColorTable.append(
        [cache](rdpContext* c, const CACHE_COLOR_TABLE_ORDER* o) { cache->onCacheColorTable(c, o); });
}
