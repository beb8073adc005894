// The caches of one RDP session: the copies of bitmaps, glyphs, brushes, colour tables, pointer
// shapes, nine-grid blocks and offscreen surfaces that the server keeps on the client and names by
// cache and index in later orders. Each cache checks every index it is given; an index outside the
// cache logs its line and gives nothing.
//
// The cache-side handlers store what the secondary orders and pointer updates deliver, and sit in
// front of the renderer's drawing handlers: they resolve the cached bitmap, brush or glyphs an
// order names and pass the order on through the cache's own handler lists. A reference to an
// entry outside the cache or never stored, or an order whose data cannot be used, is logged and
// its order dropped (a glyph of a text order is skipped); the session goes on. A bitmap whose
// data does not decode is still stored and drawn, black.
//
// Everything here runs on the session's connection thread; nothing takes a lock.
#pragma once

#include "RDPCachePointer.h"

#include "rdpOrders.h"
#include "rdpUpdate.h"

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct rdpContext;
struct rdpSettings;
struct rdpBitmap;
struct rdpGlyph;

// Index 0x7FFF of a bitmap cache cell names its extra last slot (the waiting list).
constexpr uint32_t kRDPBitmapCacheWaitingListIndex = 0x7FFF;
// A MemBlt from this cache id takes its source from the offscreen cache.
constexpr uint32_t kRDPBitmapCacheOffscreenId = 0xFF;
// The bitmap cache capability set describes at most five cells; more in the settings are ignored.
constexpr uint32_t kRDPBitmapCacheMaxCells = 5;
constexpr uint32_t kRDPGlyphCacheCount = 10;
constexpr uint32_t kRDPGlyphFragmentCount = 256;
constexpr uint32_t kRDPBrushCacheEntries = 64;
// Room for the largest brush (8 x 8 pixels of 32 bits); smaller brushes are padded with zeros so
// that a reader that takes the session's depth stays inside the entry.
constexpr uint32_t kRDPBrushEntryBytes = 256;
constexpr uint32_t kRDPOffscreenCacheSize = 7680;  // kilobytes, advertised
constexpr uint32_t kRDPOffscreenCacheEntries = 2000;
// The surface id of the frame buffer.
constexpr uint32_t kRDPOffscreenPrimarySurface = 0xFFFF;
constexpr uint32_t kRDPPaletteCacheEntries = 6;
constexpr uint32_t kRDPNineGridCacheSize = 2560;
constexpr uint32_t kRDPNineGridCacheEntries = 256;

// Glyph order flags (flAccel).
constexpr uint32_t kRDPGlyphVertical = 0x04;        // SO_VERTICAL
constexpr uint32_t kRDPGlyphCharIncEqualBM = 0x20;  // SO_CHAR_INC_EQUAL_BM_BASE

// Logs an order that is dropped and why (under the cache's module tag, at debug level).
void cache_drop(const char* module, const void* object, const char* order, const char* reason);

// ---- Bitmap cache

K_CLASS_STATICS(rdpBitmapCache);

class rdpBitmapCache : public KInherits<KObject, rdpBitmapCache_statics::typeNameVal> {
public:
    // Cells and their entry counts from the settings (bitmap cache v2 cells), each with one extra
    // slot for the waiting-list index.
    rdpBitmapCache(rdpSettings* settings, rdpContext* context);
    ~rdpBitmapCache() override;
    rdpBitmapCache(const rdpBitmapCache&) = delete;
    rdpBitmapCache& operator=(const rdpBitmapCache&) = delete;

    uint32_t cellCount() const { return uint32_t(m_cells.size()); }
    // The entry count of a cell (its slots are one more), 0 for a cell outside the cache.
    uint32_t cellEntries(uint32_t cell) const;
    // True when (cell, index) names a slot; 0x7FFF names the cell's last slot.
    bool validIndex(uint32_t cell, uint32_t index) const;
    // The bitmap at the slot (null when empty), null with a log line for a slot outside the cache.
    rdpBitmap* get(uint32_t cell, uint32_t index);
    // Stores the bitmap (the cache owns it from then on; the caller has deleted the previous one).
    // False with a log line for a slot outside the cache; the bitmap is then deleted.
    bool put(uint32_t cell, uint32_t index, rdpBitmap* bitmap);

    // Handlers of the core's lists.
    void onMemBlt(rdpContext* context, const MEMBLT_ORDER* order);
    void onMem3Blt(rdpContext* context, const MEM3BLT_ORDER* order);
    void onCacheBitmap(rdpContext* context, const CACHE_BITMAP_ORDER* order);
    void onCacheBitmapV2(rdpContext* context, const CACHE_BITMAP_V2_ORDER* order);
    void onCacheBitmapV3(rdpContext* context, const CACHE_BITMAP_V3_ORDER* order);
    // The bitmap update list passes no context: the cache's own (given to caches_init) serves.
    void onBitmapUpdate(const BITMAP_UPDATE* update) { onBitmapUpdate(m_context, update); }
    void onBitmapUpdate(rdpContext* context, const BITMAP_UPDATE* update);

    // The renderer's MemBlt and Mem3Blt handlers, called with the order's source resolved.
    rdpHandlerList<rdpContext*, const MEMBLT_ORDER*> MemBlt;
    rdpHandlerList<rdpContext*, const MEM3BLT_ORDER*> Mem3Blt;

private:
    struct Cell {
        uint32_t number = 0;
        std::vector<rdpBitmap*> entries;  // number + 1 slots
    };
    // The slot of an entry (the waiting-list index names the cell's last one), or null after
    // logging the bad cell or index for `verb`.
    rdpBitmap** slot(uint32_t cell, uint32_t index, const char* verb);
    // The source of a MemBlt or Mem3Blt; null (and the update failed for a bad index) when none.
    rdpBitmap* source(rdpContext* context, uint32_t cacheId, uint32_t cacheIndex);
    void store(rdpContext* context, uint32_t cacheId, uint32_t cacheIndex, const uint8_t* data, uint32_t width,
               uint32_t height, uint32_t bpp, uint32_t length, bool compressed, uint32_t codecId);

    rdpSettings* m_settings;
    rdpContext* m_context;
    std::vector<Cell> m_cells;
    rdpBitmap* m_scratch = nullptr;  // the bitmap-update rectangle, owned
    bool m_scratchHasSurface = false;
};

// ---- Glyph cache

struct rdpGlyphFragment {
    std::vector<uint8_t> bytes;
    bool present = false;
};

K_CLASS_STATICS(rdpGlyphCache);

class rdpGlyphCache : public KInherits<KObject, rdpGlyphCache_statics::typeNameVal> {
public:
    rdpGlyphCache(rdpSettings* settings, rdpContext* context);
    ~rdpGlyphCache() override;
    rdpGlyphCache(const rdpGlyphCache&) = delete;
    rdpGlyphCache& operator=(const rdpGlyphCache&) = delete;

    uint32_t cacheEntries(uint32_t id) const { return id < kRDPGlyphCacheCount ? m_caches[id].number : 0; }
    uint32_t cacheMaximumCellSize(uint32_t id) const { return id < kRDPGlyphCacheCount ? m_caches[id].maxCellSize : 0; }
    bool validIndex(uint32_t id, uint32_t index) const {
        return id < kRDPGlyphCacheCount && index < m_caches[id].number;
    }
    // Null with a log line outside the cache or for an empty slot.
    rdpGlyph* get(uint32_t id, uint32_t index);
    // Deletes the previous glyph and stores this one. False with a log line outside the cache;
    // the glyph is then deleted.
    bool put(uint32_t id, uint32_t index, rdpGlyph* glyph);

    // Null (with a log line for an absent one) when there is no fragment; `size` gets its length.
    const uint8_t* fragmentGet(uint32_t index, uint32_t* size);
    bool fragmentPut(uint32_t index, const uint8_t* bytes, uint32_t size);

    void onGlyphIndex(rdpContext* context, const GLYPH_INDEX_ORDER* order);
    void onFastIndex(rdpContext* context, const FAST_INDEX_ORDER* order);
    void onFastGlyph(rdpContext* context, const FAST_GLYPH_ORDER* order);
    void onCacheGlyph(rdpContext* context, const CACHE_GLYPH_ORDER* order);
    void onCacheGlyphV2(rdpContext* context, const CACHE_GLYPH_V2_ORDER* order);

    // The state of one text order while its glyph bytes are walked.
    struct Text;

private:
    struct Cache {
        uint32_t number = 0;
        uint32_t maxCellSize = 0;
        std::vector<rdpGlyph*> entries;
    };
    void storeGlyphs(rdpContext* context, uint32_t cacheId, uint32_t count, const GLYPH_DATA* glyphs);
    void storeGlyph(rdpContext* context, uint32_t cacheId, const GLYPH_DATA& data);
    void drawText(rdpContext* context, Text& text, const uint8_t* data, size_t length);
    void glyphStep(rdpContext* context, Text& text, const uint8_t* bytes, size_t size, size_t* position);

    Cache m_caches[kRDPGlyphCacheCount];
    rdpGlyphFragment m_fragments[kRDPGlyphFragmentCount];
};

// ---- Brush cache

struct rdpBrushEntry {
    uint32_t bpp = 0;
    uint8_t* data = nullptr;  // kRDPBrushEntryBytes bytes, owned (malloc)
};

K_CLASS_STATICS(rdpBrushCache);

class rdpBrushCache : public KInherits<KObject, rdpBrushCache_statics::typeNameVal> {
public:
    rdpBrushCache(rdpSettings* settings, rdpContext* context);
    ~rdpBrushCache() override;
    rdpBrushCache(const rdpBrushCache&) = delete;
    rdpBrushCache& operator=(const rdpBrushCache&) = delete;

    // bpp 1 selects the monochrome table, any other the colour table. The entry's data (null,
    // with a line on standard error, outside the table or for an empty entry); *bpp becomes the
    // entry's depth.
    const uint8_t* get(uint32_t index, uint32_t* bpp);
    // Takes `data` (malloc'ed, kRDPBrushEntryBytes bytes). False outside the table (data freed).
    bool put(uint32_t index, uint8_t* data, uint32_t bpp);

    void onPatBlt(rdpContext* context, const PATBLT_ORDER* order);
    void onPolygonSC(rdpContext* context, const POLYGON_SC_ORDER* order);
    void onPolygonCB(rdpContext* context, const POLYGON_CB_ORDER* order);
    void onCacheBrush(rdpContext* context, const CACHE_BRUSH_ORDER* order);

    rdpHandlerList<rdpContext*, const PATBLT_ORDER*> PatBlt;
    rdpHandlerList<rdpContext*, const POLYGON_SC_ORDER*> PolygonSC;
    rdpHandlerList<rdpContext*, const POLYGON_CB_ORDER*> PolygonCB;

private:
    rdpBrushEntry m_entries[kRDPBrushCacheEntries];
    rdpBrushEntry m_monoEntries[kRDPBrushCacheEntries];
};

// Resolves the brush of an order for the renderer: a cached brush becomes a pattern with the
// cache's data and depth; the order's own 8 x 8 pattern is one bit deep. False when the order must
// be dropped (a cached brush outside the cache or not there, a pattern without data).
bool brush_cache_resolve(rdpBrushCache* cache, rdpBrush* brush);

// ---- Offscreen cache

K_CLASS_STATICS(rdpOffscreenCache);

class rdpOffscreenCache : public KInherits<KObject, rdpOffscreenCache_statics::typeNameVal> {
public:
    // Writes its advertised size and entry count into the settings.
    rdpOffscreenCache(rdpSettings* settings, rdpContext* context);
    ~rdpOffscreenCache() override;
    rdpOffscreenCache(const rdpOffscreenCache&) = delete;
    rdpOffscreenCache& operator=(const rdpOffscreenCache&) = delete;

    uint32_t maxSize() const { return m_maxSize; }
    uint32_t maxEntries() const { return m_maxEntries; }
    uint32_t currentSurface() const { return m_currentSurface; }
    // Null, with a log line, outside the cache or for an empty slot.
    rdpBitmap* get(uint32_t index);
    // Deletes what the slot held and stores the bitmap. False outside the cache (bitmap deleted).
    bool put(uint32_t index, rdpBitmap* bitmap);
    // Deletes the slot's bitmap; when it is the drawing surface, the frame buffer is selected first.
    void remove(uint32_t index);

    void onCreateOffscreenBitmap(rdpContext* context, const CREATE_OFFSCREEN_BITMAP_ORDER* order);
    void onSwitchSurface(rdpContext* context, const SWITCH_SURFACE_ORDER* order);

private:
    void selectSurface(rdpContext* context, rdpBitmap* bitmap);

    rdpSettings* m_settings;
    rdpContext* m_context;
    uint32_t m_maxSize = kRDPOffscreenCacheSize;
    uint32_t m_maxEntries = kRDPOffscreenCacheEntries;
    uint32_t m_currentSurface = kRDPOffscreenPrimarySurface;
    std::vector<rdpBitmap*> m_entries;
    rdpBitmap* m_drawing = nullptr;  // the bitmap this cache made the drawing surface
};

// ---- Palette cache

K_CLASS_STATICS(rdpPaletteCache);

class rdpPaletteCache : public KInherits<KObject, rdpPaletteCache_statics::typeNameVal> {
public:
    rdpPaletteCache(rdpSettings* settings, rdpContext* context);
    ~rdpPaletteCache() override;

    // The 256 colours at the index; null with a log line outside the cache or for an empty slot.
    const uint32_t* get(uint32_t index);
    bool put(uint32_t index, const uint32_t colors[256]);

    void onCacheColorTable(rdpContext* context, const CACHE_COLOR_TABLE_ORDER* order);

private:
    std::unique_ptr<uint32_t[]> m_entries[kRDPPaletteCacheEntries];
};

// ---- Nine-grid cache: filled and read by nothing; it exists for its advertised dimensions.

K_CLASS_STATICS(rdpNineGridCache);

class rdpNineGridCache : public KInherits<KObject, rdpNineGridCache_statics::typeNameVal> {
public:
    // Writes its advertised size and entry count into the settings.
    rdpNineGridCache(rdpSettings* settings, rdpContext* context);
    ~rdpNineGridCache() override;

    uint32_t maxSize() const { return m_maxSize; }
    uint32_t maxEntries() const { return m_maxEntries; }
    // Null, with a line on standard error, outside the cache or for an empty slot.
    const std::vector<uint8_t>* get(uint32_t index);
    bool put(uint32_t index, std::vector<uint8_t> block);

private:
    uint32_t m_maxSize = kRDPNineGridCacheSize;
    uint32_t m_maxEntries = kRDPNineGridCacheEntries;
    std::vector<std::unique_ptr<std::vector<uint8_t>>> m_entries;
};

// ---- The cache set

struct rdpCache {
    KSmartPtr<rdpBitmapCache> bitmap;
    KSmartPtr<rdpGlyphCache> glyph;
    KSmartPtr<rdpBrushCache> brush;
    KSmartPtr<rdpPointerCache> pointer;
    KSmartPtr<rdpOffscreenCache> offscreen;
    KSmartPtr<rdpPaletteCache> palette;
    KSmartPtr<rdpNineGridCache> nineGrid;
};

// Creates the seven caches (glyph, brush, pointer, bitmap, offscreen, palette, nine-grid) over the
// settings, releasing any previous ones. `context` is the session the handlers serve (the bitmap
// update handler reaches it through its cache); it may be given later by caches_init again.
void caches_init(rdpCache* cache, rdpSettings* settings, rdpContext* context);
// Releases nine-grid, palette, offscreen, pointer, brush, glyph and bitmap cache.
void caches_free(rdpCache* cache);

// Append the caches' handlers to the core's lists of the context's update table (the renderer
// binds its own drawing handlers into the caches' lists). The context's cache set must exist.
void brush_cache_register_callbacks(rdpContext* context);
void glyph_cache_register_callbacks(rdpContext* context);
void bitmap_cache_register_callbacks(rdpContext* context);
void offscreen_cache_register_callbacks(rdpContext* context);
void palette_cache_register_callbacks(rdpContext* context);
// All five, for a cache set without a renderer in front of its lists.
void caches_register_callbacks(rdpContext* context);
