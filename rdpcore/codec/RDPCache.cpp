/*
 * Holds the lookup tables for brushes, pointers, offscreen surfaces, palettes and nine-grid
 * blocks, and connects the session's drawing orders to them. Handlers bound to the update tables
 * find their cache through the context when an order arrives. Cache orders fill slots, and drawing
 * orders have their cached brush replaced with real data before they are passed on. Pointer
 * updates are stored and shown through the graphics object's callbacks, while offscreen orders
 * also move the renderer between surfaces and the frame buffer. A failed lookup gives null or
 * false and mostly just a log line, so a bad index costs one order and not the session.
 */
#include "RDPCache.h"

#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"

#include "core/KLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

// Only writes a debug line. The caller must still return by itself, after freeing whatever it
// holds.
void cache_drop(const char* module, const void* object, const char* order, const char* reason) {
    logMessage(module, object, kLogDebug, "%s dropped: %s\n", order, reason);
}

// ---- Brush cache

rdpBrushCache::rdpBrushCache(rdpSettings*, rdpContext*) {}

rdpBrushCache::~rdpBrushCache() {
    // Both tables have the same number of slots, so one loop covers them. Slots never filled hold
    // null, which free ignores.
    for (uint32_t i = 0; i < kRDPBrushCacheEntries; ++i) {
        std::free(m_entries[i].data);
        std::free(m_monoEntries[i].data);
    }
}

// `bpp` works both ways: on entry it picks the table, on return it holds the depth the entry was
// stored with. It is overwritten even when the slot turns out empty, so a caller that must keep
// its own value on failure passes a copy. The returned bytes stay the cache's and last until the
// slot is stored again.
const uint8_t* rdpBrushCache::get(uint32_t index, uint32_t* bpp) {
    if (!bpp)
        return nullptr;
    // One-bit brushes have a table of their own, so index 3 at 1 bpp and index 3 at 8 bpp are
    // different brushes. put() makes the same choice, and the two must stay in step.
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

// Takes ownership of `data` on both outcomes: a bad index frees it at once, otherwise the
// destructor or the next store in the slot does. It must therefore come from malloc or calloc, and
// must not be the buffer the slot already holds, since that one is freed first.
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

// Makes a brush ready to draw, changing the record in place; false means that the order must not
// be drawn. The handlers here call it on their own copy of the order, so the decoder's record
// keeps its cached style and index.
bool brush_cache_resolve(rdpBrushCache* cache, rdpBrush* brush) {
    if (brush->style & kRDPBrushStyleCached) {
        // An index outside the cache or an entry never stored is logged by the lookup.
        uint32_t bpp = brush->bpp;
        // The lookup writes to a local depth, so a miss leaves the brush record untouched.
        const uint8_t* data = cache ? cache->get(brush->index, &bpp) : nullptr;
        if (!data)
            return false;
        // The pattern is borrowed from the cache, not copied. It is good for the draw call that
        // follows, but a later CacheBrush order for the same slot frees it.
        brush->data = data;
        brush->bpp = bpp;
        // The cached flag goes away with this assignment, so whoever draws the order sees an
        // ordinary pattern brush and needs no knowledge of the cache.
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
    // A solid or hatched brush needs no pattern data: its order is drawn as it stands.
    return true;
}

void rdpBrushCache::onPatBlt(rdpContext* context, const PATBLT_ORDER* order) {
    // After a plain copy, `data` would still point into the source order's p8x8 array. It is
    // turned to the copy's own array, so that the resolved order does not lean on the original. A
    // pointer to anywhere else is kept as it is.
    PATBLT_ORDER resolved = *order;
    if (order->brush.data == order->brush.p8x8)
        resolved.brush.data = resolved.brush.p8x8;
    if (brush_cache_resolve(this, &resolved.brush))
        PatBlt.call(context, &resolved);
}

// No brush is looked up for this order, so it goes on unchanged, without the copy the other two
// handlers make.
void rdpBrushCache::onPolygonSC(rdpContext* context, const POLYGON_SC_ORDER* order) { PolygonSC.call(context, order); }

void rdpBrushCache::onPolygonCB(rdpContext* context, const POLYGON_CB_ORDER* order) {
    POLYGON_CB_ORDER resolved = *order;
    if (order->brush.data == order->brush.p8x8)
        resolved.brush.data = resolved.brush.p8x8;
    // Same adjustment as for the brush: points held inside the order must be the copy's own, while
    // points held elsewhere stay shared with the original.
    if (order->points == order->pointList)
        resolved.points = resolved.pointList;
    if (brush_cache_resolve(this, &resolved.brush))
        PolygonCB.call(context, &resolved);
}

void rdpBrushCache::onCacheBrush(rdpContext*, const CACHE_BRUSH_ORDER* order) {
    // A brush is 8 by 8 pixels, so the size is 64 times the depth in bits, divided by 8: 8 bytes
    // at 1 bpp, 192 at 24 bpp, 256 at 32 bpp. The product is taken in 64 bits, so that a huge
    // depth cannot wrap round to a small size and pass the checks below.
    const uint64_t size = uint64_t(order->bpp) * 64 / 8;
    if (order->bpp == 0 || size > sizeof order->data || size > kRDPBrushEntryBytes) {
        cache_drop("brushCache", this, "CacheBrush", "a brush depth the cache cannot hold");
        return;
    }
    // Each entry gets the full entry size, zero-filled, whatever its depth. A shallow brush such
    // as the 8 bytes of a 1 bpp one is followed by zeros, not by stray memory.
    auto* data = static_cast<uint8_t*>(std::calloc(1, kRDPBrushEntryBytes));
    if (!data)
        return;
    std::memcpy(data, order->data, size_t(size));
    // The buffer now belongs to the cache, even when the index is refused, so nothing is freed
    // here.
    put(order->index, data, order->bpp);
}

// ---- Pointer cache

rdpPointer::~rdpPointer() { pointer_free_masks(this); }

// Clears the pointers and lengths along with the memory, so it can be called again on the same
// shape, as happens when a reset shape is later destroyed.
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

// Replaces a mask with a private copy of `data`. The length is set only after the copy succeeds,
// so a null mask has length 0, whether the input was empty or the allocation failed. `data` must
// not be the current mask, because that is freed before the copy.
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

}  // namespace

void pointer_set_xor_mask(rdpPointer* pointer, const uint8_t* data, uint32_t length) {
    setMask(&pointer->xorMaskData, &pointer->lengthXorMask, data, length);
}

void pointer_set_and_mask(rdpPointer* pointer, const uint8_t* data, uint32_t length) {
    setMask(&pointer->andMaskData, &pointer->lengthAndMask, data, length);
}

namespace {

MRDPPointerCallbacks* pointerCallbacks(rdpGraphics* graphics) {
    return graphics ? graphics->pointerCallbacks : nullptr;
}

// Null while the context has no cache set, as before caches_init or after caches_free; the pointer
// handlers then drop the update.
rdpPointerCache* pointerCacheOf(rdpContext* context) {
    return context && context->cache ? context->cache->pointer.get() : nullptr;
}

void logInvalidPointerIndex(const void* cache, uint32_t index) {
    logMessage("pointer", cache, kLogDebug, "invalid pointer index:%d\n", int(index));
}

}  // namespace

// This and the two calls below do nothing when there is no graphics object or no callbacks are
// installed, so pointer updates may arrive before the session can show them.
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

// The number of slots comes from the settings at construction and does not follow later changes.
// Without settings there are no slots, and every index is invalid.
rdpPointerCache::rdpPointerCache(rdpSettings* settings, rdpContext*)
    : m_entries(settings ? settings->pointerCacheSize : 0, nullptr) {}

rdpPointerCache::~rdpPointerCache() {
    for (rdpPointer* pointer : m_entries)
        delete pointer;
}

// Null means either a bad index, which is logged, or a slot never filled, which is not. The shape
// stays the cache's, so the caller must not delete it.
rdpPointer* rdpPointerCache::get(uint32_t index) {
    if (index >= m_entries.size()) {
        logInvalidPointerIndex(this, index);
        return nullptr;
    }
    return m_entries[index];
}

// Owns `pointer` from the call on and deletes it when the index is bad. The slot's earlier shape
// is deleted first, so storing the shape a slot already holds would leave a dangling pointer
// there.
bool rdpPointerCache::put(uint32_t index, rdpPointer* pointer) {
    if (index >= m_entries.size()) {
        logInvalidPointerIndex(this, index);
        delete pointer;
        return false;
    }
    delete m_entries[index];
    m_entries[index] = pointer;
    return true;
}

// Takes ownership of `pointer` on every path: it ends up in the cache or is deleted. The caller
// must not touch it afterwards.
void pointer_cache_store_and_show(rdpContext* context, uint32_t cacheIndex, rdpPointer* pointer) {
    rdpPointerCache* cache = pointerCacheOf(context);
    if (!cache) {
        delete pointer;
        return;
    }
    if (cacheIndex >= cache->size()) {
        // The server shows this shape now whatever slot it named: it is shown, and only not kept
        // (the put logs the index and lets the shape go).
        pointer_new_call(context->graphics, pointer);
        // This must come after the show call, since a put with a bad index deletes the shape. In
        // the normal path below the order is free to be the reverse, because the cache keeps the
        // shape alive.
        cache->put(cacheIndex, pointer);
        return;
    }
    cache->put(cacheIndex, pointer);
    pointer_new_call(context->graphics, pointer);
}

namespace {

// The shape of a colour or new pointer update, its masks as the update carried them; the session
// checks them against the shape's size before it shows one.
void storeAndShow(rdpContext* context, const POINTER_COLOR_UPDATE& update, uint32_t xorBpp) {
    // Checked before the shape is built, so no masks are copied for an update that has nowhere to
    // go.
    if (!pointerCacheOf(context))
        return;
    auto* pointer = new rdpPointer;
    pointer->xorBpp = xorBpp;
    pointer->xPos = update.xPos;
    pointer->yPos = update.yPos;
    pointer->width = update.width;
    pointer->height = update.height;
    // The masks are copied, so the update's own buffers may be reused as soon as the handler
    // returns.
    pointer_set_xor_mask(pointer, update.xorMaskData, update.lengthXorMask);
    pointer_set_and_mask(pointer, update.andMaskData, update.lengthAndMask);
    pointer_cache_store_and_show(context, update.cacheIndex, pointer);
}

}  // namespace

// These handlers are assigned, replacing whatever the slots held, and find the cache through the
// context on each call. Position updates are deliberately ignored by an empty handler. System
// pointers bypass the cache and need only the graphics object.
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
            logMessage("pointer", nullptr, kLogDebug, "Unknown system pointer type (0x%08X)\n", system->type);
            break;
        }
    };
    // A colour pointer update has no depth field of its own, so its XOR mask is taken as 24 bits
    // per pixel; a new pointer update carries its depth and passes it on.
    p.PointerColor = [](rdpContext* context, const POINTER_COLOR_UPDATE* color) { storeAndShow(context, *color, 24); };
    p.PointerNew = [](rdpContext* context, const POINTER_NEW_UPDATE* pointer) {
        storeAndShow(context, pointer->colorPtrAttr, pointer->xorBpp);
    };
    p.PointerCached = [](rdpContext* context, const POINTER_CACHED_UPDATE* cached) {
        rdpPointerCache* cache = pointerCacheOf(context);
        if (!cache)
            return;
        // A slot never filled shows nothing; an index outside the cache is logged by the lookup.
        if (rdpPointer* pointer = cache->get(cached->cacheIndex))
            pointer_new_call(context->graphics, pointer);
    };
}

// ---- Offscreen cache

rdpOffscreenCache::rdpOffscreenCache(rdpSettings* settings, rdpContext* context)
    : m_settings(settings), m_context(context), m_entries(kRDPOffscreenCacheEntries, nullptr) {
    // The cache writes its own limits into the settings, overwriting what was there. Index checks
    // use m_maxEntries while the vector has kRDPOffscreenCacheEntries slots, so the first must not
    // exceed the second.
    if (settings) {
        settings->offscreenCacheSize = m_maxSize;
        settings->offscreenCacheEntries = m_maxEntries;
    }
}

rdpOffscreenCache::~rdpOffscreenCache() {
    for (rdpBitmap* bitmap : m_entries)
        delete bitmap;
}

// Null makes onSwitchSurface fall back to the frame buffer, for a bad index and an empty slot
// alike.
rdpBitmap* rdpOffscreenCache::get(uint32_t index) {
    if (index >= m_maxEntries) {
        logMessage("OffscreenBitmapCache", this, kLogDebug,
                   "Bitmap index 0x%04X above max entries, primary surface substituted", index);
        return nullptr;
    }
    rdpBitmap* bitmap = m_entries[index];
    if (!bitmap)
        logMessage("OffscreenBitmapCache", this, kLogDebug,
                   "Non-exsiting bitmap requested by index 0x%04X, primary surface substituted", index);
    return bitmap;
}

// Owns `bitmap` from the call on. The old surface goes through remove(), not a plain delete, so
// that the renderer is moved off it first.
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
    // An empty slot is no error: delete lists may name surfaces already gone, and a create order
    // clears its slot whether or not it was in use.
    rdpBitmap* bitmap = m_entries[index];
    if (!bitmap)
        return;
    // The renderer must not keep drawing into a surface that is going.
    if (bitmap == m_drawing) {
        // Only m_drawing is cleared; m_currentSurface keeps the id the server chose. That is how a
        // surface created again under the same id becomes the drawing target once more.
        bitmap->SetSurface(m_context, true);
        m_drawing = nullptr;
    }
    delete bitmap;
    m_entries[index] = nullptr;
}

// Points the renderer at `bitmap`, or back at the frame buffer when it is null. The way back goes
// through the surface in use, so with neither there is nothing to do. m_drawing changes last
// because that step still needs the old value.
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
    // Depth is rounded up to whole bytes: 15 and 16 bits give 2, 24 gives 3. With no settings, or
    // a depth of 0, 4 bytes are assumed. A 1920 by 1080 surface at 4 bytes takes 8294400 bytes,
    // which is 8100 of the 1024-byte units m_maxSize is compared in.
    const uint32_t bytesPerPixel = m_settings ? (m_settings->colorDepth + 7) / 8 : 4;
    const uint64_t bytes = uint64_t(order->cx) * order->cy * (bytesPerPixel ? bytesPerPixel : 4);
    if (order->id >= m_maxEntries) {
        put(order->id, nullptr);  // its log line
        return;
    }
    if (bytes > uint64_t(m_maxSize) * 1024) {
        cache_drop("OffscreenBitmapCache", this, "CreateOffscreenBitmap", "surface larger than the cache");
        return;
    }
    if (order->deleteList.cIndices && !order->deleteList.indices) {
        cache_drop("OffscreenBitmapCache", this, "CreateOffscreenBitmap", "delete list without its indices");
        return;
    }
    rdpGraphics* graphics = context ? context->graphics : nullptr;
    rdpBitmap* bitmap = graphics && graphics->bitmapNew ? graphics->bitmapNew(context) : nullptr;
    if (!bitmap)
        return;
    bitmap_set_dimensions(bitmap, order->cx, order->cy);
    // The new surface is made completely before the slot is touched, so a failure here leaves the
    // old surface in place and in use.
    if (!bitmap->New(context)) {
        delete bitmap;
        return;
    }
    remove(order->id);
    put(order->id, bitmap);
    // The server may already have switched to this id, either while the slot was empty or with the
    // surface just replaced. For example, a switch to an empty slot 5 draws on the frame buffer,
    // and creating surface 5 then moves drawing onto it without another switch order.
    if (order->id == m_currentSurface)
        selectSurface(context, bitmap);
    // Deletions come after the store. An index outside the cache is logged and skipped by
    // remove(), and the rest of the list is still handled.
    for (uint32_t i = 0; i < order->deleteList.cIndices; ++i)
        remove(order->deleteList.indices[i]);
}

void rdpOffscreenCache::onSwitchSurface(rdpContext* context, const SWITCH_SURFACE_ORDER* order) {
    if (context)
        m_context = context;
    // An id that names no surface (logged by the lookup) draws on the frame buffer.
    rdpBitmap* bitmap = order->bitmapId == kRDPOffscreenPrimarySurface ? nullptr : get(order->bitmapId);
    selectSurface(context, bitmap);
    // The id is kept even when it names no surface, so that a later create order for it can take
    // over the drawing.
    m_currentSurface = order->bitmapId;
}

// ---- Palette cache

rdpPaletteCache::rdpPaletteCache(rdpSettings*, rdpContext*) {}

rdpPaletteCache::~rdpPaletteCache() = default;

// The table of 256 colours stays the cache's and lasts until its slot is stored again.
const uint32_t* rdpPaletteCache::get(uint32_t index) {
    if (index >= kRDPPaletteCacheEntries) {
        logMessage("palette", this, kLogDebug, "invalid color table index: 0x%04X\n", index);
        return nullptr;
    }
    if (!m_entries[index]) {
        logMessage("palette", this, kLogDebug, "invalid color table at index: 0x%04X\n", index);
        return nullptr;
    }
    return m_entries[index].get();
}

// Copies exactly 256 values. The array size in the parameter is not enforced by the language, so
// the caller must really supply that many. The slot is replaced only after the copy is complete.
bool rdpPaletteCache::put(uint32_t index, const uint32_t colors[256]) {
    if (index >= kRDPPaletteCacheEntries) {
        logMessage("palette", this, kLogDebug, "invalid color table index: 0x%04X\n", index);
        return false;
    }
    std::unique_ptr<uint32_t[]> table(new uint32_t[256]);
    std::memcpy(table.get(), colors, 256 * sizeof(uint32_t));
    m_entries[index] = std::move(table);
    return true;
}

void rdpPaletteCache::onCacheColorTable(rdpContext*, const CACHE_COLOR_TABLE_ORDER* order) {
    put(order->cacheIndex, order->colorTable);  // an index outside the cache logs and keeps nothing
}

// ---- Nine-grid cache

rdpNineGridCache::rdpNineGridCache(rdpSettings* settings, rdpContext*) : m_entries(kRDPNineGridCacheEntries) {
    // As with the offscreen cache, the limits are written into the settings, and m_maxEntries must
    // stay within the kRDPNineGridCacheEntries slots allocated.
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

// The block is taken by value and moved into the slot, so a caller that moves its vector in pays
// for no copy. Replacing a block ends the life of the pointer get() returned for it.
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

// Once a member is null, the bound handlers find no cache and ignore their orders, so they may
// stay registered after this call.
void caches_free(rdpCache* cache) {
    cache->nineGrid = nullptr;
    cache->palette = nullptr;
    cache->offscreen = nullptr;
    cache->pointer = nullptr;
    cache->brush = nullptr;
    cache->glyph = nullptr;
    cache->bitmap = nullptr;
}

namespace {

// The handlers find their cache through the context when they run, so that a cache set made
// again (caches_init on a new connection) never leaves a handler with a cache that is gone.
template <class Cache>
Cache* cacheOf(rdpContext* context, KSmartPtr<Cache> rdpCache::*slot) {
    return context && context->cache ? (context->cache->*slot).get() : nullptr;
}

// Wraps a cache method as an order handler. Only the two member pointers are captured, never a
// cache object. The cache is reached by a plain pointer during the call, so a handler must not
// cause the cache set to be freed while it runs.
template <class Cache, class Order>
std::function<void(rdpContext*, const Order*)> bind(KSmartPtr<Cache> rdpCache::*slot,
                                                    void (Cache::*handler)(rdpContext*, const Order*)) {
    return [slot, handler](rdpContext* context, const Order* order) {
        if (Cache* cache = cacheOf(context, slot))
            (cache->*handler)(context, order);
    };
}

}  // namespace

void brush_cache_register_callbacks(rdpContext* context) {
    rdpPrimaryUpdate& p = context->update->primary;
    p.PatBlt.append(bind(&rdpCache::brush, &rdpBrushCache::onPatBlt));
    p.PolygonSC.append(bind(&rdpCache::brush, &rdpBrushCache::onPolygonSC));
    p.PolygonCB.append(bind(&rdpCache::brush, &rdpBrushCache::onPolygonCB));
    context->update->secondary.CacheBrush.append(bind(&rdpCache::brush, &rdpBrushCache::onCacheBrush));
}

void glyph_cache_register_callbacks(rdpContext* context) {
    rdpPrimaryUpdate& p = context->update->primary;
    p.GlyphIndex.append(bind(&rdpCache::glyph, &rdpGlyphCache::onGlyphIndex));
    p.FastIndex.append(bind(&rdpCache::glyph, &rdpGlyphCache::onFastIndex));
    p.FastGlyph.append(bind(&rdpCache::glyph, &rdpGlyphCache::onFastGlyph));
    rdpSecondaryUpdate& s = context->update->secondary;
    s.CacheGlyph.append(bind(&rdpCache::glyph, &rdpGlyphCache::onCacheGlyph));
    s.CacheGlyphV2.append(bind(&rdpCache::glyph, &rdpGlyphCache::onCacheGlyphV2));
}

void bitmap_cache_register_callbacks(rdpContext* context) {
    rdpPrimaryUpdate& p = context->update->primary;
    p.MemBlt.append(bind(&rdpCache::bitmap, &rdpBitmapCache::onMemBlt));
    p.Mem3Blt.append(bind(&rdpCache::bitmap, &rdpBitmapCache::onMem3Blt));
    rdpSecondaryUpdate& s = context->update->secondary;
    s.CacheBitmap.append(bind(&rdpCache::bitmap, &rdpBitmapCache::onCacheBitmap));
    s.CacheBitmapV2.append(bind(&rdpCache::bitmap, &rdpBitmapCache::onCacheBitmapV2));
    s.CacheBitmapV3.append(bind(&rdpCache::bitmap, &rdpBitmapCache::onCacheBitmapV3));
    // This event passes no context, so the handler captures it, unlike those made by bind(). The
    // context must outlive the registration.
    context->update->BitmapUpdate.append([context](const BITMAP_UPDATE* update) {
        if (rdpBitmapCache* cache = cacheOf(context, &rdpCache::bitmap))
            cache->onBitmapUpdate(context, update);
    });
}

void offscreen_cache_register_callbacks(rdpContext* context) {
    rdpAltSecUpdate& a = context->update->altsec;
    a.CreateOffscreenBitmap.append(bind(&rdpCache::offscreen, &rdpOffscreenCache::onCreateOffscreenBitmap));
    a.SwitchSurface.append(bind(&rdpCache::offscreen, &rdpOffscreenCache::onSwitchSurface));
}

// Pointer handlers are not included: they take the update table directly and need their own call
// to pointer_cache_register_callbacks. The context's update table must exist before this runs, as
// it is used without a check.
void caches_register_callbacks(rdpContext* context) {
    brush_cache_register_callbacks(context);
    glyph_cache_register_callbacks(context);
    bitmap_cache_register_callbacks(context);
    offscreen_cache_register_callbacks(context);
    palette_cache_register_callbacks(context);
}

void palette_cache_register_callbacks(rdpContext* context) {
    context->update->secondary.CacheColorTable.append(bind(&rdpCache::palette, &rdpPaletteCache::onCacheColorTable));
}
