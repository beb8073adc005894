/*
 * Exercises the bitmap, glyph, brush, palette, offscreen, nine-grid and pointer caches through
 * fake drawing objects that write what is done to them into g_events, while a log sink collects
 * the caches' complaints in g_lines. CacheFixture wires a session context, binds the caches'
 * handlers into the update tables and hangs recorders on the caches' own outgoing tables. A test
 * then sends an order through an update table and compares the recorded text, or the recorded
 * order copies, with what it expects. Both global lists must be cleared before the step under
 * test, because expectations compare whole lists or their first and last entries.
 */
#include "RDPCache.h"

#include "RDPUpdateParser.h"
#include "rdpGraphics.h"
#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"

#include "core/KLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// What the fakes did, in order.
std::vector<std::string> g_events;
// Log lines as "level module message", in the order they were logged. A message's own line break
// is kept, so an exact comparison has to include the "\n" wherever the cache writes one.
std::vector<std::string> g_lines;

// Installed by SetUp as the log sink. The unnamed third argument is dropped, so a level 3 message
// from module bitmapCache becomes "3 bitmapCache ..." and can be compared as plain text.
void keepLine(int32_t level, const char* module, const void*, const char* message) {
    g_lines.push_back(std::to_string(level) + " " + module + " " + message);
}

// Counts on through the whole test process and is not reset by SetUp, so ids depend on which tests
// ran before. Expectations therefore build their text from an id that was read back, or from this
// counter straight after the call, and not from fixed numbers.
int g_nextBitmap = 0;

// Stands in for the renderer's bitmap. Each operation adds one line with the object's id to
// g_events, so a test can check both the order of the calls and which of two bitmaps they went to.
struct FakeBitmap : rdpBitmap {
    // The increment comes first, so ids start at 1 and 0 stays free to mean "no bitmap" in
    // cacheBitmap() and offscreenId().
    int id = ++g_nextBitmap;
    bool failDecompress = false;
    // Destruction is logged as "delete" and Free() as "free", which lets a test tell a bitmap that
    // is emptied for reuse from one that is gone.
    ~FakeBitmap() override { g_events.push_back("delete " + std::to_string(id)); }
    bool New(rdpContext*) override {
        // The size logged here is what Decompress() or the cache put into the object beforehand,
        // so a "new" line also shows that the size was set before the build.
        g_events.push_back("new " + std::to_string(id) + " " + std::to_string(width) + "x" + std::to_string(height));
        return true;
    }
    void Free(rdpContext*) override { g_events.push_back("free " + std::to_string(id)); }
    bool Paint(rdpContext*) override {
        g_events.push_back("paint " + std::to_string(id) + " " + std::to_string(left) + "," + std::to_string(top) +
                           "," + std::to_string(right) + "," + std::to_string(bottom));
        return true;
    }
    // Takes over the size and depth even when failDecompress makes it return false. A "new" line
    // that follows a failed decode therefore still shows the size the order gave, as in "new 7
    // 1x1".
    bool Decompress(rdpContext*, const uint8_t* bytes, uint32_t w, uint32_t h, uint32_t bitsPerPixel, uint32_t n,
                    bool isCompressed, uint32_t codecId) override {
        g_events.push_back("decompress " + std::to_string(id) + " " + std::to_string(w) + "x" + std::to_string(h) +
                           " bpp " + std::to_string(bitsPerPixel) + " len " + std::to_string(n) +
                           (isCompressed ? " compressed" : " raw") + " codec " + std::to_string(codecId) +
                           (bytes ? "" : " nodata"));
        width = w;
        height = h;
        bpp = bitsPerPixel;
        return !failDecompress;
    }
    bool SetSurface(rdpContext*, bool primary) override {
        // Going back to the frame buffer is logged without an id, since it does not matter which
        // object carried the call. Selecting an offscreen surface names the bitmap, so that an old
        // and a recreated one can be told apart.
        g_events.push_back(primary ? "surface primary" : "surface " + std::to_string(id));
        return true;
    }
};

// Logs the glyph it was asked to draw by the first byte of its bits, printed in decimal: a glyph
// cached with mark 0xA1 shows up as "draw 161". A glyph without bits gives -1, which no byte can
// produce.
struct FakeGlyph : rdpGlyph {
    bool New(rdpContext*) override { return true; }
    bool Draw(rdpContext*, int32_t atX, int32_t atY) override {
        g_events.push_back("draw " + std::to_string(aj ? aj[0] : -1) + " at " + std::to_string(atX) + "," +
                           std::to_string(atY));
        return true;
    }
};

// Has to stand before the class, because the base class list already uses
// FakePointerCallbacks_statics::typeNameVal.
K_CLASS_STATICS(FakePointerCallbacks);

// Records the pointer operations. The depth in the text is what distinguishes two shapes of the
// same size, such as the 24-bit and the 32-bit pointer that follow each other in one cache slot.
class FakePointerCallbacks
    : public KInheritsImplements1<KObject, MRDPPointerCallbacks, FakePointerCallbacks_statics::typeNameVal> {
public:
    void pointerNew(rdpPointer*) override { g_events.push_back("pointerNew"); }
    void pointerFree(rdpPointer* pointer) override {
        g_events.push_back("pointerFree " + std::to_string(pointer->xorBpp));
    }
    void pointerSet(rdpPointer* pointer) override {
        g_events.push_back("pointerSet " + std::to_string(pointer->xorBpp) + " " + std::to_string(pointer->width) +
                           "x" + std::to_string(pointer->height));
    }
    void pointerSetNull() override { g_events.push_back("pointerSetNull"); }
    void pointerSetDefault() override { g_events.push_back("pointerSetDefault"); }
};

// A session context with settings, update tables, graphics table and cache set, and the caches'
// handlers bound.
class CacheFixture : public ::testing::Test {
protected:
    // The order matters. The context and the graphics table are filled first, caches_init() then
    // creates the cache objects, and only after that can the recorders be appended, since their
    // tables are members of those objects.
    void SetUp() override {
        g_events.clear();
        g_lines.clear();
        // The former sink is kept for TearDown, so that log lines of other tests in the same
        // process don't end up in g_lines.
        m_previousSink = setLogSink(keepLine);
        context.settings = &settings;
        context.update = &update;
        context.graphics = &graphics;
        context.cache = &cache;
        graphics.context = &context;
        // A test may replace this factory after SetUp to get bitmaps whose decoding fails. The
        // objects are handed over to the caches, whose deletions then show up as "delete" lines.
        graphics.bitmapNew = [](rdpContext*) -> rdpBitmap* { return new FakeBitmap; };
        graphics.glyphNew = [](rdpContext*) -> rdpGlyph* { return new FakeGlyph; };
        // Begin and end of a text are logged with their rectangle as x, y, width and height. The
        // colours follow in decimal, which is why the tests use small numbers for them.
        graphics.glyphBeginDraw = [](rdpContext*, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t text,
                                     uint32_t fill) {
            g_events.push_back("begin " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                               std::to_string(h) + " text " + std::to_string(text) + " fill " + std::to_string(fill));
        };
        graphics.glyphEndDraw = [](rdpContext*, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t text) {
            g_events.push_back("end " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                               std::to_string(h) + " text " + std::to_string(text));
        };
        graphics.pointerCallbacks = pointers.get();
        // The recorders appended below belong to this set of caches. A test that calls
        // caches_init() again gets new cache objects on which nothing is recorded any more in
        // memBlts, patBlts and the like.
        caches_init(&cache, &settings, &context);
        caches_register_callbacks(&context);
        // The pointer handlers are bound by a call of their own that takes just the update tables.
        // They get the context with each call instead.
        pointer_cache_register_callbacks(&update);
        // Runs after the cache's handler has resolved the source. The record is copied, but the
        // bitmap in it is still the cache's own object, so its id may be read only while that slot
        // keeps it.
        cache.bitmap->MemBlt.append([this](rdpContext*, const MEMBLT_ORDER* o) { memBlts.push_back(*o); });
        cache.bitmap->Mem3Blt.append([this](rdpContext*, const MEM3BLT_ORDER* o) { mem3Blts.push_back(*o); });
        cache.brush->PatBlt.append([this](rdpContext*, const PATBLT_ORDER* o) {
            patBlts.push_back(*o);
            // The byte is widened to int, so that -1 for "no data" can't be confused with a
            // pattern byte of 0xFF.
            patBltFirstBytes.push_back(o->brush.data ? o->brush.data[0] : -1);
        });
        cache.brush->PolygonSC.append([this](rdpContext*, const POLYGON_SC_ORDER*) { ++polygonSCs; });
        cache.brush->PolygonCB.append(
            [this](rdpContext*, const POLYGON_CB_ORDER* o) { polygonCBs.push_back(o->brush); });
    }
    // The caches are freed while the context and the sink are still in place, because freeing them
    // runs the fakes' destructors and may log. A test that frees the caches itself creates them
    // again before it ends, so a live set arrives here.
    void TearDown() override {
        caches_free(&cache);
        setLogSink(m_previousSink);
    }
    // Looks for a part of a line. It suits tests in which other lines may be logged too; where the
    // exact number of lines matters, g_lines is compared directly.
    bool linesContain(const std::string& text) const {
        for (const std::string& line : g_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // A bitmap cached at (cell, index) through the CacheBitmapV2 handler; its fake's id.
    int cacheBitmap(uint32_t cell, uint32_t index) {
        static const uint8_t pixels[4] = {1, 2, 3, 4};
        CACHE_BITMAP_V2_ORDER o = {};
        o.cacheId = cell;
        o.cacheIndex = index;
        o.bitmapWidth = 1;
        o.bitmapHeight = 1;
        o.bitmapBpp = 32;
        o.bitmapLength = 4;
        o.bitmapDataStream = pixels;
        // Sent through the update table and not with put(), so the decoding, the build and the
        // storing all run as they do for an order of the server.
        update.secondary.CacheBitmapV2.call(&context, &o);
        // This lookup logs as well when the cell or index is outside the cache. A refused order
        // therefore leaves the line of put() first and that of get() second, and tests look at
        // g_lines.front() for the former.
        rdpBitmap* b = cache.bitmap->get(cell, index);
        return b ? static_cast<FakeBitmap*>(b)->id : 0;
    }
    // Sends an order for a surface of 8 x 4, which is the "8x4" in the expected "new" lines. The
    // list is taken by value and the order points into it, so it stays alive until the handler
    // returns.
    void createOffscreen(uint32_t id, std::vector<uint16_t> deleteList = {}) {
        CREATE_OFFSCREEN_BITMAP_ORDER o = {};
        o.id = id;
        o.cx = 8;
        o.cy = 4;
        o.deleteList.cIndices = uint32_t(deleteList.size());
        o.deleteList.indices = deleteList.data();
        update.altsec.CreateOffscreenBitmap.call(&context, &o);
    }
    // Id 0xFFFF selects the frame buffer; other ids name a slot of the offscreen cache, whether or
    // not it is filled.
    void switchSurface(uint32_t id) {
        SWITCH_SURFACE_ORDER o = {id};
        update.altsec.SwitchSurface.call(&context, &o);
    }
    // Gives 0 for an empty slot. The lookup itself logs when the index is outside the cache, so
    // call it after g_lines has been checked or when the index is known to be inside.
    int offscreenId(uint32_t index) {
        rdpBitmap* b = cache.offscreen->get(index);
        return b ? static_cast<FakeBitmap*>(b)->id : 0;
    }
    // Caches a glyph one row high with the given x offset and width. The mark becomes its first
    // byte of bits and returns in the "draw" lines.
    void cacheGlyph(uint32_t cacheId, uint32_t index, uint8_t mark, int32_t x, uint32_t cx) {
        // This array ends with the function while the glyph is drawn later, so the tests hold only
        // if the cache copies the bits.
        uint8_t bits[4] = {mark, 0, 0, 0};
        CACHE_GLYPH_ORDER o = {};
        o.cacheId = cacheId;
        o.cGlyphs = 1;
        o.glyphData[0] = {index, x, 0, cx, 1, 4, bits};
        update.secondary.CacheGlyph.call(&context, &o);
    }

    rdpSettings settings;
    rdpUpdate update;
    rdpGraphics graphics;
    rdpCache cache;
    rdpContext context;
    KSmartPtr<FakePointerCallbacks> pointers = kNew<FakePointerCallbacks>();
    // What the caches passed on, one entry for each order that was not dropped. An unchanged size
    // is how the tests see that an order was refused.
    std::vector<MEMBLT_ORDER> memBlts;
    std::vector<MEM3BLT_ORDER> mem3Blts;
    std::vector<PATBLT_ORDER> patBlts;
    std::vector<int> patBltFirstBytes;  // the brush data lives only while the handler runs
    std::vector<rdpBrush> polygonCBs;
    int polygonSCs = 0;

private:
    // Private to the fixture, because only SetUp and TearDown may exchange the sink; they have to
    // do it in pairs.
    KLogSink m_previousSink = nullptr;
};

// ---- Dimensions

TEST(RDPCacheDimensions, EachCacheTakesItsDimensionsFromTheSettings) {
    // cellInfo holds an entry count in its low 31 bits and a flag in the top one. 0x80000010 thus
    // means 16 entries with the flag set, and the expected value is formed with the mask
    // 0x7FFFFFFF. A cell count of 9 is cut to the five cells the settings have room for.
    struct Row {
        const char* name;
        uint32_t numCells;
        std::vector<uint32_t> cellInfo;
        uint32_t expectCells;
    } rows[] = {
        {"the defaults", 5, {600, 600, 2048, 4096, 2048}, 5},
        {"three cells", 3, {10, 20, 30, 0, 0}, 3},
        {"persistent flag is not a count", 1, {0x80000010, 0, 0, 0, 0}, 1},
        {"more cells than the record holds", 9, {1, 2, 3, 4, 5}, 5},
        {"no cells", 0, {600, 600, 2048, 4096, 2048}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rdpSettings settings;
        settings.bitmapCacheV2NumCells = row.numCells;
        for (size_t i = 0; i < 5; ++i)
            settings.bitmapCacheV2CellInfo[i] = row.cellInfo[i];
        rdpCache cache;
        // No context is needed here, as the test sends no orders and only reads the dimensions.
        caches_init(&cache, &settings, nullptr);
        ASSERT_EQ(cache.bitmap->cellCount(), row.expectCells);
        for (uint32_t i = 0; i < row.expectCells; ++i)
            EXPECT_EQ(cache.bitmap->cellEntries(i), row.cellInfo[i] & 0x7FFFFFFF) << i;
        // Asking for the cell just behind the last one answers 0 entries. In the row with no cells
        // that is cell 0 itself.
        EXPECT_EQ(cache.bitmap->cellEntries(row.expectCells), 0u);
        caches_free(&cache);
        // Freed caches leave null pointers behind, and the handlers rely on this to notice that
        // there is no cache set.
        EXPECT_EQ(cache.bitmap, nullptr);
        EXPECT_EQ(cache.nineGrid, nullptr);
    }
}

// Only glyph caches 3 and 9 are changed; cache 0 shows that the others keep the defaults of the
// settings.
TEST(RDPCacheDimensions, GlyphPointerOffscreenAndNineGridDimensions) {
    rdpSettings settings;
    settings.glyphCache[3] = {17, 64};
    settings.glyphCache[9] = {64, 2048};
    settings.pointerCacheSize = 25;
    // The four values are set to 0 first, so the numbers found in them after caches_init() must
    // have been written by it and are not defaults of the settings.
    settings.offscreenCacheSize = 0;
    settings.offscreenCacheEntries = 0;
    settings.drawNineGridCacheSize = 0;
    settings.drawNineGridCacheEntries = 0;
    rdpCache cache;
    caches_init(&cache, &settings, nullptr);
    EXPECT_EQ(cache.glyph->cacheEntries(0), 254u);
    EXPECT_EQ(cache.glyph->cacheMaximumCellSize(0), 4u);
    EXPECT_EQ(cache.glyph->cacheEntries(3), 17u);
    EXPECT_EQ(cache.glyph->cacheMaximumCellSize(3), 64u);
    EXPECT_EQ(cache.glyph->cacheEntries(9), 64u);
    EXPECT_EQ(cache.glyph->cacheMaximumCellSize(9), 2048u);
    // There are ten glyph caches, 0 to 9, so id 10 is the first one outside and reports no
    // entries.
    EXPECT_EQ(cache.glyph->cacheEntries(10), 0u);
    EXPECT_EQ(cache.pointer->size(), 25u);
    // The offscreen and nine-grid caches advertise themselves through the settings.
    EXPECT_EQ(settings.offscreenCacheSize, 7680u);
    EXPECT_EQ(settings.offscreenCacheEntries, 2000u);
    EXPECT_EQ(settings.drawNineGridCacheSize, 2560u);
    EXPECT_EQ(settings.drawNineGridCacheEntries, 256u);
    // A fresh offscreen cache has the frame buffer as its current surface.
    EXPECT_EQ(cache.offscreen->currentSurface(), 0xFFFFu);
    EXPECT_STREQ(cache.bitmap->className(), "rdpBitmapCache");
    EXPECT_STREQ(cache.glyph->className(), "rdpGlyphCache");
    EXPECT_STREQ(cache.brush->className(), "rdpBrushCache");
    EXPECT_STREQ(cache.pointer->className(), "rdpPointerCache");
    EXPECT_STREQ(cache.offscreen->className(), "rdpOffscreenCache");
    EXPECT_STREQ(cache.palette->className(), "rdpPaletteCache");
    EXPECT_STREQ(cache.nineGrid->className(), "rdpNineGridCache");
    caches_free(&cache);
}

// ---- Index checks at the boundaries

TEST_F(CacheFixture, BitmapSlotsAtTheBoundaries) {
    // With the default settings cell 0 has 600 entries and cell 4 has 2048. Each cell has one slot
    // more than its entries, so 600 is still valid in cell 0 and 601 is the first index refused. A
    // row without a line is a valid slot that is still empty.
    struct Row {
        uint32_t cell;
        uint32_t index;
        bool valid;
        const char* line;
    } rows[] = {
        {0, 0, true, nullptr},
        {0, 599, true, nullptr},
        {0, 600, true, nullptr},  // the extra slot
        {0, 0x7FFF, true, nullptr},
        {0, 601, false, "get invalid bitmap index 601 in cell id: 0\n"},
        {4, 2048, true, nullptr},
        {4, 2049, false, "get invalid bitmap index 2049 in cell id: 4\n"},
        {5, 0, false, "get invalid bitmap cell id: 5\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.cell) + "/" + std::to_string(row.index));
        g_lines.clear();
        EXPECT_EQ(cache.bitmap->validIndex(row.cell, row.index), row.valid);
        // Null is the answer both for an empty slot and for one outside; only the log tells them
        // apart. Here an empty slot is silent, unlike in the glyph, palette and brush caches.
        EXPECT_EQ(cache.bitmap->get(row.cell, row.index), nullptr);
        if (row.line) {
            ASSERT_EQ(g_lines.size(), 1u);
            EXPECT_EQ(g_lines[0], std::string("3 bitmapCache ") + row.line);
        } else {
            EXPECT_TRUE(g_lines.empty());
        }
    }
    // Index 0x7FFF and the entry count name the same slot.
    auto* bitmap = new FakeBitmap;
    // Stored under 0x7FFF and found under 600 in cell 1, which has 600 entries as well.
    EXPECT_TRUE(cache.bitmap->put(1, 0x7FFF, bitmap));
    EXPECT_EQ(cache.bitmap->get(1, 600), bitmap);
    EXPECT_EQ(cache.bitmap->get(1, 0x7FFF), bitmap);
    g_lines.clear();
    // One put fails on its cell and the other on its index. The cell is looked at first, since an
    // index can be judged only against the size of its cell.
    EXPECT_FALSE(cache.bitmap->put(5, 0, new FakeBitmap));
    EXPECT_FALSE(cache.bitmap->put(1, 601, new FakeBitmap));
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], "3 bitmapCache put invalid bitmap cell id: 5\n");
    EXPECT_EQ(g_lines[1], "3 bitmapCache put invalid bitmap index 601 in cell id: 1\n");
}

// Cache 0 has 254 entries, so 253 is the last slot. There is no extra slot here as there is in the
// bitmap cache.
TEST_F(CacheFixture, GlyphSlotsAtTheBoundaries) {
    EXPECT_TRUE(cache.glyph->put(0, 0, new FakeGlyph));
    EXPECT_TRUE(cache.glyph->put(0, 253, new FakeGlyph));
    EXPECT_NE(cache.glyph->get(0, 0), nullptr);
    EXPECT_NE(cache.glyph->get(0, 253), nullptr);
    g_lines.clear();
    EXPECT_EQ(cache.glyph->get(0, 254), nullptr);
    EXPECT_EQ(cache.glyph->get(10, 0), nullptr);
    // A slot inside cache 1 that was never filled. This is logged too, with "invalid glyph at
    // cache index" where an index outside gives "invalid glyph cache index".
    EXPECT_EQ(cache.glyph->get(1, 5), nullptr);
    EXPECT_FALSE(cache.glyph->put(0, 254, new FakeGlyph));
    EXPECT_FALSE(cache.glyph->put(10, 0, new FakeGlyph));
    const std::vector<std::string> expected = {
        "3 glyphCache invalid glyph cache index: 254 in cache id: 0\n",
        "3 glyphCache invalid glyph cache id: 10\n",
        "3 glyphCache invalid glyph at cache index: 5 in cache id: 1\n",
        "3 glyphCache invalid glyph cache index: 254 in cache id: 0\n",
        "3 glyphCache invalid glyph cache id: 10\n",
    };
    EXPECT_EQ(g_lines, expected);
    // Fragments: 0 and 255 are slots, an absent one logs.
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_TRUE(cache.glyph->fragmentPut(0, bytes, 3));
    EXPECT_TRUE(cache.glyph->fragmentPut(255, bytes, 1));
    // Fragments have 256 slots, so 256 is the first index refused.
    EXPECT_FALSE(cache.glyph->fragmentPut(256, bytes, 1));
    uint32_t size = 0;
    // The length comes back through the second argument. It differs between the two fragments, 3
    // and 1, so a mix-up of the slots would show.
    ASSERT_NE(cache.glyph->fragmentGet(0, &size), nullptr);
    EXPECT_EQ(size, 3u);
    ASSERT_NE(cache.glyph->fragmentGet(255, &size), nullptr);
    EXPECT_EQ(size, 1u);
    g_lines.clear();
    EXPECT_EQ(cache.glyph->fragmentGet(7, &size), nullptr);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "3 glyphCache invalid glyph fragment at index:7\n");
}

TEST_F(CacheFixture, BrushTablesAtTheBoundaries) {
    // Allocates a whole cache entry and fills just the first 8 bytes, the size of a one-bit 8 x 8
    // pattern. The rest stays 0.
    auto brush = [](uint8_t fill) {
        auto* data = static_cast<uint8_t*>(std::calloc(1, kRDPBrushEntryBytes));
        std::memset(data, fill, 8);
        return data;
    };
    // The depth chooses the table: 1 goes to the monochrome brushes, anything else to the colour
    // ones. Both tables have 64 slots, 0 to 63.
    EXPECT_TRUE(cache.brush->put(0, brush(0x11), 1));
    EXPECT_TRUE(cache.brush->put(63, brush(0x22), 8));
    // The brush cache writes its complaints to the standard error stream and not to the log, so
    // g_lines would stay empty here.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cache.brush->put(64, brush(0x33), 16));
    uint32_t bpp = 1;
    EXPECT_EQ(cache.brush->get(64, &bpp), nullptr);
    // bpp goes in as the depth wanted and comes out as the depth found, so it must be set again
    // before each lookup.
    bpp = 8;
    EXPECT_EQ(cache.brush->get(0, &bpp), nullptr);  // the colour table has nothing at 0
    const std::string err = testing::internal::GetCapturedStderr();
    // The last line says 0 bpp although 8 was asked for. A change that prints the requested depth
    // there would alter this text.
    EXPECT_EQ(err, "invalid brush (16 bpp) index: 0x0040\n"
                   "invalid brush (1 bpp) index: 0x0040\n"
                   "invalid brush (0 bpp) at index: 0x0000\n");
    bpp = 1;
    const uint8_t* mono = cache.brush->get(0, &bpp);
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono[0], 0x11);
    EXPECT_EQ(bpp, 1u);
    bpp = 32;  // any depth but 1 asks the colour table
    const uint8_t* colour = cache.brush->get(63, &bpp);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour[7], 0x22);
    // 32 was asked for and 8 is what the brush in slot 63 was stored with. Callers have to go on
    // with the depth they get back.
    EXPECT_EQ(bpp, 8u);
}

TEST_F(CacheFixture, PaletteAndNineGridAtTheBoundaries) {
    CACHE_COLOR_TABLE_ORDER o = {};
    // Each entry differs from the others, with entry 0 as 0 and entry 255 as 0xFFFFFF, so the two
    // ends of the table check that all 256 entries were taken.
    for (uint32_t i = 0; i < 256; ++i)
        o.colorTable[i] = i * 0x010101;
    o.cacheIndex = 5;
    update.secondary.CacheColorTable.call(&context, &o);
    EXPECT_EQ(context.updateError, 0);
    const uint32_t* table = cache.palette->get(5);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[255], 0xFFFFFFu);
    o.colorTable[255] = 7;  // the cache keeps its own copy
    EXPECT_EQ(table[255], 0xFFFFFFu);
    g_lines.clear();
    // Slot 0 exists but is empty, which gives the wording "at index"; 6 is the first index outside
    // the slots 0 to 5 and gives "table index".
    EXPECT_EQ(cache.palette->get(0), nullptr);
    EXPECT_EQ(cache.palette->get(6), nullptr);
    EXPECT_FALSE(cache.palette->put(6, o.colorTable));
    const std::vector<std::string> expected = {
        "3 palette invalid color table at index: 0x0000\n",
        "3 palette invalid color table index: 0x0006\n",
        "3 palette invalid color table index: 0x0006\n",
    };
    EXPECT_EQ(g_lines, expected);

    EXPECT_TRUE(cache.nineGrid->put(0, {1}));
    EXPECT_TRUE(cache.nineGrid->put(255, {2, 3}));
    // Like the brush cache, the nine-grid cache complains on the standard error stream. Its 256
    // slots end at 255, and an empty slot is again told from an outside one by "at index".
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cache.nineGrid->put(256, {4}));
    EXPECT_EQ(cache.nineGrid->get(256), nullptr);
    EXPECT_EQ(cache.nineGrid->get(1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "invalid NineGrid index: 0x0100\n"
                                                      "invalid NineGrid index: 0x0100\n"
                                                      "invalid NineGrid at index: 0x0001\n");
    ASSERT_NE(cache.nineGrid->get(255), nullptr);
    EXPECT_EQ(cache.nineGrid->get(255)->size(), 2u);
}

// ---- Bitmap cache handlers

TEST_F(CacheFixture, CachedBitmapsAreDecodedBuiltAndReplaced) {
    // The data is decoded before New() runs, because New() builds the bitmap from the size and
    // pixels that decoding leaves in it.
    const int first = cacheBitmap(2, 7);
    ASSERT_NE(first, 0);
    const std::vector<std::string> built = {
        "decompress " + std::to_string(first) + " 1x1 bpp 32 len 4 raw codec 0",
        "new " + std::to_string(first) + " 1x1",
    };
    EXPECT_EQ(g_events, built);
    g_events.clear();
    const int second = cacheBitmap(2, 7);
    EXPECT_NE(second, first);
    // The replacement is complete before the old bitmap is deleted, so the slot does not hold a
    // freed bitmap in between.
    const std::vector<std::string> replaced = {
        "decompress " + std::to_string(second) + " 1x1 bpp 32 len 4 raw codec 0",
        "new " + std::to_string(second) + " 1x1",
        "delete " + std::to_string(first),
    };
    EXPECT_EQ(g_events, replaced);

    // A v2 depth of 0 is the session's; v3 is always decoded with its codec.
    settings.colorDepth = 16;
    g_events.clear();
    CACHE_BITMAP_V2_ORDER v2 = {};
    v2.cacheId = 0;
    // With 600 entries in cell 0 this is slot 600, where the bitmap is looked up further down.
    v2.cacheIndex = 0x7FFF;
    v2.bitmapWidth = 2;
    v2.bitmapHeight = 2;
    const uint8_t data[8] = {};
    v2.bitmapLength = 8;
    v2.bitmapDataStream = data;
    v2.compressed = 1;
    update.secondary.CacheBitmapV2.call(&context, &v2);
    ASSERT_FALSE(g_events.empty());
    // The text is searched without its beginning, since the id in front of it is not known to the
    // test.
    EXPECT_NE(g_events[0].find("2x2 bpp 16 len 8 compressed codec 0"), std::string::npos) << g_events[0];
    EXPECT_NE(cache.bitmap->get(0, 600), nullptr);
    g_events.clear();
    CACHE_BITMAP_V3_ORDER v3 = {};
    v3.cacheId = 1;
    v3.cacheIndex = 3;
    // Nothing in this record holds a 16 or asks for compression. The expected "bpp 16" shows that
    // the session's depth is used here too, and "compressed codec 1" that the codec decides how
    // the data is read.
    v3.bitmapData = {0, 0, 1, 4, 4, 8, data};
    update.secondary.CacheBitmapV3.call(&context, &v3);
    ASSERT_FALSE(g_events.empty());
    EXPECT_NE(g_events[0].find("4x4 bpp 16 len 8 compressed codec 1"), std::string::npos) << g_events[0];
    EXPECT_EQ(context.updateError, 0);
}

TEST_F(CacheFixture, ABitmapOrderOutsideTheCacheIsDroppedAndOneThatDoesNotDecodeIsStillStored) {
    struct Row {
        const char* name;
        uint32_t cell;
        uint32_t index;
        const char* line;
    } rows[] = {
        {"cell outside", 5, 0, "3 bitmapCache put invalid bitmap cell id: 5\n"},
        {"index outside", 0, 601, "3 bitmapCache put invalid bitmap index 601 in cell id: 0\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_events.clear();
        g_lines.clear();
        EXPECT_EQ(cacheBitmap(row.cell, row.index), 0);
        ASSERT_FALSE(g_lines.empty());
        // Only the first line is compared, because the lookup in cacheBitmap() adds a second one
        // for the same bad place.
        EXPECT_EQ(g_lines.front(), row.line);
        // Whatever was done to the bitmap before it was refused, it must not have been built.
        for (const std::string& e : g_events)
            EXPECT_EQ(e.find("new "), std::string::npos) << e;
    }
    // Data that does not decode still gives a bitmap of the order's size, built and kept.
    graphics.bitmapNew = [](rdpContext*) -> rdpBitmap* {
        auto* b = new FakeBitmap;
        b->failDecompress = true;
        return b;
    };
    g_events.clear();
    const int undecoded = cacheBitmap(0, 1);
    ASSERT_NE(undecoded, 0);
    // The last event is the build, so a failed decode neither stops the order nor has the bitmap
    // deleted.
    EXPECT_EQ(g_events.back(), "new " + std::to_string(undecoded) + " 1x1");
    EXPECT_EQ(context.updateError, 0);
}

TEST_F(CacheFixture, MemBltIsPassedOnWithItsCachedOrOffscreenSource) {
    const int id = cacheBitmap(1, 9);
    createOffscreen(12);
    const int offscreen = offscreenId(12);
    MEMBLT_ORDER o = {};
    o.cacheId = 1;
    o.cacheIndex = 9;
    o.nWidth = 3;
    update.primary.MemBlt.call(&context, &o);
    // Cache id 0xFF means that the source is a surface of the offscreen cache and that the index
    // is its id.
    o.cacheId = 0xFF;
    o.cacheIndex = 12;
    update.primary.MemBlt.call(&context, &o);
    ASSERT_EQ(memBlts.size(), 2u);
    EXPECT_EQ(static_cast<FakeBitmap*>(memBlts[0].bitmap)->id, id);
    EXPECT_EQ(memBlts[0].nWidth, 3);
    EXPECT_EQ(static_cast<FakeBitmap*>(memBlts[1].bitmap)->id, offscreen);
    // The handler fills in the bitmap in a copy of the order. Writing it into the caller's record
    // would leave a pointer there that can outlive the cached bitmap.
    EXPECT_EQ(o.bitmap, nullptr);  // the core's record is left as it was

    // An empty slot drops the order (slots outside the cache: BadReferencesAreLoggedAndTheirOrdersDropped).
    o.cacheId = 1;
    o.cacheIndex = 10;
    update.primary.MemBlt.call(&context, &o);
    o.cacheId = 0xFF;
    o.cacheIndex = 13;
    update.primary.MemBlt.call(&context, &o);
    EXPECT_EQ(memBlts.size(), 2u);
    EXPECT_EQ(context.updateError, 0);
}

TEST_F(CacheFixture, Mem3BltResolvesItsCachedBrushAndDropsAMissingOne) {
    const int id = cacheBitmap(0, 1);
    CACHE_BRUSH_ORDER brush = {};
    brush.index = 4;
    brush.bpp = 8;
    // 8 x 8 pixels of one byte each are 64 bytes, numbered so that the last one, 63, proves the
    // whole brush was stored.
    for (int i = 0; i < 64; ++i)
        brush.data[i] = uint8_t(i);
    update.secondary.CacheBrush.call(&context, &brush);

    MEM3BLT_ORDER o = {};
    o.cacheId = 0;
    o.cacheIndex = 1;
    o.brush.style = kRDPBrushStyleCached | 0x03;
    o.brush.index = 4;
    o.brush.bpp = 8;
    update.primary.Mem3Blt.call(&context, &o);
    ASSERT_EQ(mem3Blts.size(), 1u);
    EXPECT_EQ(static_cast<FakeBitmap*>(mem3Blts[0].bitmap)->id, id);
    // The cached flag and the low style bits are gone: to the renderer a cached brush looks like a
    // pattern with its data attached.
    EXPECT_EQ(mem3Blts[0].brush.style, kRDPBrushStylePattern);
    EXPECT_EQ(mem3Blts[0].brush.bpp, 8u);
    ASSERT_NE(mem3Blts[0].brush.data, nullptr);
    EXPECT_EQ(mem3Blts[0].brush.data[63], 63);
    EXPECT_EQ(mem3Blts[0].brush.data[64], 0);  // padded up to the largest brush
    EXPECT_EQ(o.brush.style, kRDPBrushStyleCached | 0x03u);

    // A cached brush that was never sent: the order is dropped, not drawn without brush data.
    testing::internal::CaptureStderr();
    // The source bitmap is still valid, so the missing brush alone must be enough to drop the
    // order.
    o.brush.index = 5;
    update.primary.Mem3Blt.call(&context, &o);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(mem3Blts.size(), 1u);
    EXPECT_EQ(context.updateError, 0);
    // A solid brush needs no data.
    o.brush.style = kRDPBrushStyleSolid;
    update.primary.Mem3Blt.call(&context, &o);
    EXPECT_EQ(mem3Blts.size(), 2u);
}

TEST_F(CacheFixture, BitmapUpdatesPaintEveryRectangleThroughOneScratchBitmap) {
    const uint8_t data[64] = {};
    BITMAP_DATA rects[2] = {};
    // The destination includes its right and bottom edge: 10 to 13 and 20 to 21 are 4 x 2 pixels,
    // just the size of the bitmap, and at 4 bytes a pixel they make the length of 32.
    rects[0] = {10, 20, 13, 21, 4, 2, 32, 0, 32, 0, 0, 0, 0, 0, data};
    rects[1] = {0, 0, 0, 0, 1, 1, 16, 0, 2, 1, 0, 0, 0, 0, data};
    BITMAP_UPDATE bitmaps = {2, rects};
    update.BitmapUpdate.call(&bitmaps);
    // The newest id after the update. Both rectangles are expected under it, so the update may
    // create one bitmap and no second one.
    const std::string s = std::to_string(g_nextBitmap);
    // For the second rectangle "free" comes before "new", as the bitmap still holds what was built
    // for the first. It is not deleted in between, since the same object goes on.
    const std::vector<std::string> expected = {
        "decompress " + s + " 4x2 bpp 32 len 32 raw codec 0",
        "new " + s + " 4x2",
        "paint " + s + " 10,20,13,21",
        "decompress " + s + " 1x1 bpp 16 len 2 compressed codec 0",
        "free " + s,
        "new " + s + " 1x1",
        "paint " + s + " 0,0,0,0",
    };
    EXPECT_EQ(g_events, expected);
    // A rectangle larger than its bitmap would be painted from outside it: it is dropped and the
    // next one painted.
    g_events.clear();
    g_lines.clear();
    // 10 to 14 is five pixels wide against a bitmap of four.
    rects[0].destRight = 14;
    update.BitmapUpdate.call(&bitmaps);
    EXPECT_EQ(g_lines,
              std::vector<std::string>{"3 bitmapCache BitmapUpdate rectangle dropped: larger than its bitmap\n"});
    ASSERT_FALSE(g_events.empty());
    // The dropped rectangle is not even decoded, and the id is still the one of the first update:
    // the scratch bitmap is kept from update to update.
    EXPECT_EQ(g_events.front(), "decompress " + s + " 1x1 bpp 16 len 2 compressed codec 0");
    EXPECT_EQ(g_events.back(), "paint " + s + " 0,0,0,0");
}

TEST_F(CacheFixture, ABitmapUpdateThatDoesNotDecodeIsPaintedAllTheSame) {
    graphics.bitmapNew = [](rdpContext*) -> rdpBitmap* {
        auto* b = new FakeBitmap;
        b->failDecompress = true;
        return b;
    };
    const uint8_t data[32] = {};
    BITMAP_DATA rect = {10, 20, 13, 21, 4, 2, 32, 0, 32, 1, 0, 0, 0, 0, data};
    BITMAP_UPDATE bitmaps = {1, &rect};
    update.BitmapUpdate.call(&bitmaps);
    const std::string s = std::to_string(g_nextBitmap);
    // The failed decode is followed by the same build and paint as a good one. The rectangle is
    // painted with whatever the bitmap holds by then, and updateError stays 0.
    const std::vector<std::string> expected = {
        "decompress " + s + " 4x2 bpp 32 len 32 compressed codec 0",
        "new " + s + " 4x2",
        "paint " + s + " 10,20,13,21",
    };
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(context.updateError, 0);
}

// ---- Brush cache handlers

TEST_F(CacheFixture, PatBltAndPolygonCBGetTheirBrushResolved) {
    CACHE_BRUSH_ORDER brush = {};
    brush.index = 2;
    brush.bpp = 1;
    brush.data[0] = 0xAA;
    update.secondary.CacheBrush.call(&context, &brush);

    PATBLT_ORDER o = {};
    o.brush.style = kRDPBrushStyleCached | 0x01;
    o.brush.index = 2;
    o.brush.bpp = 1;
    update.primary.PatBlt.call(&context, &o);
    ASSERT_EQ(patBlts.size(), 1u);
    // Same conversion as for Mem3Blt. The first data byte is checked through patBltFirstBytes,
    // because the copied record's data pointer must not be followed after the handler is done.
    EXPECT_EQ(patBlts[0].brush.style, kRDPBrushStylePattern);
    EXPECT_EQ(patBlts[0].brush.bpp, 1u);
    EXPECT_EQ(patBltFirstBytes[0], 0xAA);

    // The order's own pattern is one bit deep, whatever an earlier cached brush left in bpp.
    o.brush.style = kRDPBrushStylePattern;
    // A depth of 32 is put there on purpose. If it reached the renderer, the 8 pattern bytes would
    // be read as 32-bit pixels, far past their end.
    o.brush.bpp = 32;
    o.brush.p8x8[0] = 0x55;
    o.brush.data = o.brush.p8x8;
    update.primary.PatBlt.call(&context, &o);
    ASSERT_EQ(patBlts.size(), 2u);
    EXPECT_EQ(patBlts[1].brush.bpp, 1u);
    EXPECT_EQ(patBltFirstBytes[1], 0x55);

    // Solid and hatched brushes pass without data; a pattern without any does not.
    PATBLT_ORDER plain = {};
    plain.brush.style = kRDPBrushStyleSolid;
    update.primary.PatBlt.call(&context, &plain);
    plain.brush.style = kRDPBrushStyleHatched;
    update.primary.PatBlt.call(&context, &plain);
    plain.brush.style = kRDPBrushStylePattern;
    update.primary.PatBlt.call(&context, &plain);
    EXPECT_EQ(patBlts.size(), 4u);

    // A cached brush that is absent is not drawn.
    testing::internal::CaptureStderr();
    // The record still has a depth of 32, so this asks the colour table, where nothing was stored.
    o.brush.style = kRDPBrushStyleCached;
    o.brush.index = 3;
    update.primary.PatBlt.call(&context, &o);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(patBlts.size(), 4u);
    EXPECT_EQ(context.updateError, 0);

    // Uses the one-bit brush cached at the start under index 2, so PolygonCB has to find it by the
    // same rule as PatBlt.
    POLYGON_CB_ORDER cb = {};
    cb.brush.style = kRDPBrushStyleCached;
    cb.brush.index = 2;
    cb.brush.bpp = 1;
    update.primary.PolygonCB.call(&context, &cb);
    ASSERT_EQ(polygonCBs.size(), 1u);
    EXPECT_EQ(polygonCBs[0].style, kRDPBrushStylePattern);
    POLYGON_SC_ORDER sc = {};
    update.primary.PolygonSC.call(&context, &sc);
    EXPECT_EQ(polygonSCs, 1);
}

// ---- Offscreen cache handlers

TEST_F(CacheFixture, SwitchingToAnUnknownSurfaceDrawsOnTheFrameBufferUntilItIsCreated) {
    switchSurface(5);
    EXPECT_TRUE(linesContain("Non-exsiting bitmap requested by index 0x0005, primary surface substituted"));
    // The id is remembered although the frame buffer is drawn on. That is why createOffscreen(5)
    // further down selects the new surface by itself, without another switch order.
    EXPECT_EQ(cache.offscreen->currentSurface(), 5u);
    EXPECT_EQ(context.updateError, 0);
    g_events.clear();
    createOffscreen(5);
    const int id = offscreenId(5);
    ASSERT_NE(id, 0);
    const std::vector<std::string> expected = {"new " + std::to_string(id) + " 8x4", "surface " + std::to_string(id)};
    EXPECT_EQ(g_events, expected);
    g_events.clear();
    switchSurface(0xFFFF);
    EXPECT_EQ(g_events, std::vector<std::string>{"surface primary"});
    EXPECT_EQ(cache.offscreen->currentSurface(), 0xFFFFu);
    // An id beyond the cache is logged, draws on the frame buffer and still becomes the current id.
    switchSurface(5);
    g_events.clear();
    g_lines.clear();
    // The cache has 2000 entries, 0 to 1999, so 2000 (0x07D0) is the first id outside.
    switchSurface(2000);
    EXPECT_EQ(g_events, std::vector<std::string>{"surface primary"});
    EXPECT_TRUE(linesContain("Bitmap index 0x07D0 above max entries, primary surface substituted"));
    EXPECT_EQ(cache.offscreen->currentSurface(), 2000u);
    EXPECT_EQ(context.updateError, 0);
}

TEST_F(CacheFixture, RecreatingTheDrawingSurfaceSelectsTheFrameBufferBeforeTheOldOneGoes) {
    createOffscreen(3);
    const int old = offscreenId(3);
    switchSurface(3);
    g_events.clear();
    createOffscreen(3);
    const int fresh = offscreenId(3);
    // The new surface is built first, then drawing moves to the frame buffer, and only then is the
    // old bitmap deleted. Deleting it earlier would leave the renderer drawing on freed memory. As
    // 3 is still the current id, the new surface is selected at the end.
    const std::vector<std::string> expected = {
        "new " + std::to_string(fresh) + " 8x4",
        "surface primary",
        "delete " + std::to_string(old),
        "surface " + std::to_string(fresh),
    };
    EXPECT_EQ(g_events, expected);

    // Deleting the drawing surface through another order's delete list does the same.
    g_events.clear();
    createOffscreen(4, {3});
    // Surface 4 is built but not selected, because the current id is 3. After the deletion drawing
    // stays on the frame buffer.
    const std::vector<std::string> deleted = {
        "new " + std::to_string(offscreenId(4)) + " 8x4",
        "surface primary",
        "delete " + std::to_string(fresh),
    };
    EXPECT_EQ(g_events, deleted);
    EXPECT_EQ(cache.offscreen->get(3), nullptr);
}

TEST_F(CacheFixture, ADeleteListWithTheOrdersOwnIdLeavesTheSlotEmpty) {
    // The new surface is stored before the list is worked off, so the order deletes what it has
    // just created.
    createOffscreen(9, {9});
    EXPECT_EQ(cache.offscreen->get(9), nullptr);
    EXPECT_EQ(context.updateError, 0);
    // In the second row the bad index 2000 is reported once and the rest of the order is carried
    // out; slot 9 is empty already and adds no message. In the third row 4096 x 4096 are
    // 16,777,216 pixels, at even one byte each more than the 7680 kilobytes the cache advertises.
    struct Row {
        const char* name;
        uint32_t id;
        uint32_t cx;
        uint32_t cy;
        std::vector<uint16_t> deleteList;
        const char* message;  // on the standard error stream, else in the log
        bool created;
    } rows[] = {
        {"id outside", 2000, 8, 8, {}, "invalid offscreen bitmap index: 0x07D0\n", false},
        {"delete index outside", 1, 8, 8, {2000, 9}, "invalid offscreen bitmap index (delete): 0x07D0\n", true},
        {"larger than the whole cache", 2, 4096, 4096, {}, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_lines.clear();
        CREATE_OFFSCREEN_BITMAP_ORDER o = {
            row.id, row.cx, row.cy, {uint32_t(row.deleteList.size()), row.deleteList.data()}};
        testing::internal::CaptureStderr();
        update.altsec.CreateOffscreenBitmap.call(&context, &o);
        const std::string err = testing::internal::GetCapturedStderr();
        if (row.message) {
            EXPECT_EQ(err, row.message);
        } else {
            EXPECT_TRUE(linesContain("CreateOffscreenBitmap dropped")) << err;
        }
        // Id 2000 has no slot that could be looked into, so the check is made for the other rows
        // only.
        if (row.id < 2000) {
            EXPECT_EQ(offscreenId(row.id) != 0, row.created);
        }
        EXPECT_EQ(context.updateError, 0);
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cache.offscreen->put(2000, new FakeBitmap));
    cache.offscreen->remove(2000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "invalid offscreen bitmap index: 0x07D0\n"
                                                      "invalid offscreen bitmap index (delete): 0x07D0\n");
    g_lines.clear();
    // Lookups complain in the log, while put() and remove() use the standard error stream. This
    // log line has no line break at its end.
    EXPECT_EQ(cache.offscreen->get(2000), nullptr);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0], "3 OffscreenBitmapCache Bitmap index 0x07D0 above max entries, primary surface substituted");
}

// ---- Glyph cache handlers

TEST_F(CacheFixture, AddedFragmentsAreDrawnAgainWhenUsed) {
    // Widths of 5, 6 and 7 make every step of the text position different, so a wrong or skipped
    // glyph shows in the coordinates.
    cacheGlyph(2, 1, 0xA1, 0, 5);
    cacheGlyph(2, 2, 0xA2, 0, 6);
    cacheGlyph(2, 3, 0xA3, 0, 7);
    GLYPH_INDEX_ORDER o = {};
    o.cacheId = 2;
    // With this flag the text moves on by the width of each glyph, and the data holds plain
    // indexes with no deltas between them.
    o.flAccel = kRDPGlyphCharIncEqualBM;
    o.backColor = 9;
    o.foreColor = 8;
    o.bkLeft = 100;
    o.bkTop = 50;
    o.bkRight = 200;
    o.bkBottom = 60;
    o.x = 100;
    o.y = 50;
    // Three glyphs, then 0xFF stores the last 3 bytes as fragment 5, and 0xFE draws fragment 5
    // again. The text runs 100, 105, 111 and, after the third glyph's width of 7, goes on at 118,
    // 123 and 129.
    const uint8_t data[] = {1, 2, 3, 0xFF, 5, 3, 0xFE, 5};
    o.cbData = sizeof data;
    std::memcpy(o.data, data, sizeof data);
    g_events.clear();
    update.primary.GlyphIndex.call(&context, &o);
    // The text is drawn in the order's back colour, 9, and the box filled with its fore colour, 8.
    // The opaque rectangle is empty here, so the end line falls back to the background one: 100 to
    // 200 and 50 to 60 give 100 x 10.
    const std::vector<std::string> expected = {
        "begin 0,0,0,0 text 9 fill 8", "draw 161 at 100,50", "draw 162 at 105,50", "draw 163 at 111,50",
        "draw 161 at 118,50",          "draw 162 at 123,50", "draw 163 at 129,50", "end 100,50,100,10 text 9",
    };
    EXPECT_EQ(g_events, expected);
    uint32_t size = 0;
    const uint8_t* fragment = cache.glyph->fragmentGet(5, &size);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::vector<uint8_t>(fragment, fragment + 3), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(context.updateError, 0);
}

TEST_F(CacheFixture, GlyphDeltasMoveTheTextPosition) {
    // The glyph has an x offset of 2, which is added to where it is drawn but does not move the
    // text position.
    cacheGlyph(0, 1, 0xB1, 2, 5);
    GLYPH_INDEX_ORDER o = {};
    o.cacheId = 0;
    o.x = 10;
    o.y = 20;
    o.opLeft = 1;
    o.opTop = 2;
    o.opRight = 11;
    o.opBottom = 12;
    // Index, one-byte delta; index, two-byte delta 0x0100; index with its delta cut off.
    const uint8_t data[] = {1, 4, 1, 0x80, 0x00, 0x01, 1};
    o.cbData = sizeof data;
    std::memcpy(o.data, data, sizeof data);
    g_events.clear();
    update.primary.GlyphIndex.call(&context, &o);
    // From x = 10 the delta 4 leads to 14, drawn at 16. The delta 0x0100 is 256 and leads to 270,
    // drawn at 272. The last index has no delta left and stays at 270, which gives 272 again
    // instead of a read past the data.
    const std::vector<std::string> expected = {
        "begin 1,2,10,10 text 0 fill 0", "draw 177 at 16,20", "draw 177 at 272,20", "draw 177 at 272,20",
        "end 1,2,10,10 text 0",
    };
    EXPECT_EQ(g_events, expected);
    // Now the deltas move y: 20 + 4 is 24, while x stays at 10 plus the glyph's offset of 2. Entry
    // 0 of the events is the "begin" line, so the first glyph is entry 1.
    o.flAccel = kRDPGlyphVertical;
    g_events.clear();
    update.primary.GlyphIndex.call(&context, &o);
    EXPECT_EQ(g_events[1], "draw 177 at 12,24");
    EXPECT_EQ(context.updateError, 0);
}

TEST_F(CacheFixture, FastIndexTakesItsLeftOutOpaqueRectangleFromTheBackground) {
    cacheGlyph(1, 0, 0xC0, 0, 3);
    FAST_INDEX_ORDER o = {};
    o.cacheId = 1;
    o.flAccel = kRDPGlyphCharIncEqualBM;
    o.bkLeft = 5;
    o.bkTop = 6;
    o.bkRight = 25;
    o.bkBottom = 16;
    o.opTop = 0x0F;
    // The value -32768 marks a coordinate that was left out. With it in opBottom, the opaque
    // rectangle is taken from the background one, and the same value in x and y starts the text at
    // bkLeft and bkTop.
    o.opBottom = -32768;
    o.x = -32768;
    o.y = -32768;
    o.cbData = 1;
    o.data[0] = 0;
    g_events.clear();
    update.primary.FastIndex.call(&context, &o);
    // 5 to 25 and 6 to 16 give the 20 x 10 of both rectangle lines, and the glyph is drawn at 5,6.
    const std::vector<std::string> expected = {"begin 5,6,20,10 text 0 fill 0", "draw 192 at 5,6",
                                               "end 5,6,20,10 text 0"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(CacheFixture, FastGlyphStoresItsGlyphAndDrawsIt) {
    uint8_t bits[4] = {0xD7, 0, 0, 0};
    FAST_GLYPH_ORDER o = {};
    o.cacheId = 3;
    o.flAccel = kRDPGlyphCharIncEqualBM;
    o.x = 40;
    o.y = 30;
    o.cbData = 10;
    // The first data byte is the slot the glyph is stored in. The index in the glyph record below
    // is 0 and does not count, as the lookup at (3, 17) shows.
    o.data[0] = 17;
    o.glyphData = {0, -1, -2, 8, 1, 4, bits};
    g_events.clear();
    update.primary.FastGlyph.call(&context, &o);
    ASSERT_EQ(g_events.size(), 3u);
    // The glyph's offsets are negative: 40 - 1 is 39 and 30 - 2 is 28.
    EXPECT_EQ(g_events[1], "draw 215 at 39,28");
    EXPECT_NE(cache.glyph->get(3, 17), nullptr);
    EXPECT_EQ(context.updateError, 0);
}

// A skipped glyph does not move the text.
TEST_F(CacheFixture, TextWithBadGlyphReferencesDrawsTheRestAndSkipsThem) {
    cacheGlyph(0, 1, 0xE1, 0, 1);
    cacheGlyph(9, 1, 0xE1, 0, 1);  // the last cache has 64 entries
    // Where a bad index is followed by glyph 1, that glyph is expected at 0,0, the place the bad
    // one would have had. In the last row one index byte stands before a fragment of 3, so the
    // rest of the text is dropped, including the good index at its end.
    struct Row {
        const char* name;
        uint32_t cacheId;
        std::vector<uint8_t> data;
        const char* line;
        std::vector<std::string> draws;
    } rows[] = {
        {"cache id outside", 10, {1}, "invalid glyph cache id: 10\n", {}},
        {"glyph index outside", 9, {100, 1}, "invalid glyph cache index: 100 in cache id: 9\n", {"draw 225 at 0,0"}},
        {"glyph never cached", 0, {2, 1}, "invalid glyph at cache index: 2 in cache id: 0\n", {"draw 225 at 0,0"}},
        {"fragment larger than its run",
         0,
         {1, 0xFF, 4, 3, 1},
         "text dropped: fragment larger than the glyphs before it\n",
         {"draw 225 at 0,0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_events.clear();
        g_lines.clear();
        GLYPH_INDEX_ORDER o = {};
        o.cacheId = row.cacheId;
        o.flAccel = kRDPGlyphCharIncEqualBM;
        o.cbData = uint32_t(row.data.size());
        std::memcpy(o.data, row.data.data(), row.data.size());
        update.primary.GlyphIndex.call(&context, &o);
        EXPECT_TRUE(linesContain(row.line));
        std::vector<std::string> draws;
        // rfind with position 0 compares the beginning of the line only, so this keeps the glyphs
        // and leaves out the begin and end lines.
        for (const std::string& e : g_events)
            if (e.rfind("draw ", 0) == 0)
                draws.push_back(e);
        EXPECT_EQ(draws, row.draws);
        // The text still gets its background and its end.
        ASSERT_GE(g_events.size(), 2u);
        EXPECT_EQ(g_events.front().rfind("begin ", 0), 0u);
        EXPECT_EQ(g_events.back().rfind("end ", 0), 0u);
        EXPECT_EQ(context.updateError, 0);
    }
    uint32_t size = 0;
    // The fragment that was too large must not have been stored, not even the part of it that was
    // there.
    EXPECT_EQ(cache.glyph->fragmentGet(4, &size), nullptr);
}

// One order that names what is not in its cache, each in the way the server sends it: the cache's
// line is logged, nothing is drawn or kept, and the next order is served.
TEST_F(CacheFixture, BadReferencesAreLoggedAndTheirOrdersDropped) {
    // The two good entries are what the follow-up order and the last checks depend on; no row may
    // remove or overwrite them.
    cacheBitmap(0, 1);
    cacheGlyph(0, 1, 0xE1, 0, 1);
    struct Row {
        const char* name;
        // A row sends its order through a function, because the orders are of different types and
        // go to different tables. The calls run later inside the loop, while the fixture is still
        // alive.
        std::function<void()> send;
        const char* message;  // in the log or on the standard error stream
    } rows[] = {
        {"MemBlt from a cell outside the cache",
         [&] {
             MEMBLT_ORDER o = {};
             o.cacheId = 5;
             update.primary.MemBlt.call(&context, &o);
         },
         "get invalid bitmap cell id: 5\n"},
        {"MemBlt from an index outside its cell",
         [&] {
             MEMBLT_ORDER o = {};
             o.cacheId = 3;
             o.cacheIndex = 4097;
             update.primary.MemBlt.call(&context, &o);
         },
         "get invalid bitmap index 4097 in cell id: 3\n"},
        {"MemBlt from an offscreen surface outside the cache",
         [&] {
             MEMBLT_ORDER o = {};
             o.cacheId = 0xFF;
             o.cacheIndex = 2000;
             update.primary.MemBlt.call(&context, &o);
         },
         "Bitmap index 0x07D0 above max entries, primary surface substituted"},
        {"Mem3Blt from a cell outside the cache",
         [&] {
             MEM3BLT_ORDER o = {};
             o.cacheId = 7;
             update.primary.Mem3Blt.call(&context, &o);
         },
         "get invalid bitmap cell id: 7\n"},
        {"PatBlt with a cached brush outside the cache",
         [&] {
             PATBLT_ORDER o = {};
             o.brush.style = kRDPBrushStyleCached;
             o.brush.index = 64;
             o.brush.bpp = 1;
             update.primary.PatBlt.call(&context, &o);
         },
         "invalid brush (1 bpp) index: 0x0040\n"},
        {"PolygonCB with a cached brush outside the cache",
         [&] {
             POLYGON_CB_ORDER o = {};
             o.brush.style = kRDPBrushStyleCached;
             o.brush.index = 70;
             o.brush.bpp = 8;
             update.primary.PolygonCB.call(&context, &o);
         },
         "invalid brush (8 bpp) index: 0x0046\n"},
        {"CacheBrush outside the cache",
         [&] {
             CACHE_BRUSH_ORDER o = {};
             o.index = 64;
             o.bpp = 8;
             update.secondary.CacheBrush.call(&context, &o);
         },
         "invalid brush (8 bpp) index: 0x0040\n"},
        {"CacheColorTable outside the cache",
         [&] {
             CACHE_COLOR_TABLE_ORDER o = {};
             o.cacheIndex = 6;
             update.secondary.CacheColorTable.call(&context, &o);
         },
         "invalid color table index: 0x0006\n"},
        {"CacheGlyph outside its cache", [&] { cacheGlyph(0, 254, 0xE2, 0, 1); },
         "invalid glyph cache index: 254 in cache id: 0\n"},
        {"CacheGlyph into a cache id outside the caches", [&] { cacheGlyph(10, 0, 0xE2, 0, 1); },
         "invalid glyph cache id: 10\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_events.clear();
        g_lines.clear();
        // Adding up the recorders gives one number that must not change, whichever kind of order
        // the row sends.
        const size_t drawn = memBlts.size() + mem3Blts.size() + patBlts.size() + polygonCBs.size();
        testing::internal::CaptureStderr();
        row.send();
        const std::string err = testing::internal::GetCapturedStderr();
        // Some caches log and others write to the standard error stream, so the message may arrive
        // in either place.
        EXPECT_TRUE(linesContain(row.message) || err.find(row.message) != std::string::npos) << err;
        EXPECT_EQ(memBlts.size() + mem3Blts.size() + patBlts.size() + polygonCBs.size(), drawn);
        for (const std::string& e : g_events)
            EXPECT_EQ(e.rfind("new ", 0), std::string::npos) << e;
        EXPECT_EQ(context.updateError, 0);

        // The session goes on: the next order that names what is there is drawn.
        const size_t before = memBlts.size();
        // Zero-initialised, so it names cell 0, and index 1 is the bitmap cached at the start. One
        // more recorded MemBlt shows that the bad order left the handlers working.
        MEMBLT_ORDER next = {};
        next.cacheIndex = 1;
        update.primary.MemBlt.call(&context, &next);
        EXPECT_EQ(memBlts.size(), before + 1);
    }
    EXPECT_EQ(cache.glyph->get(0, 1)->aj[0], 0xE1);  // no put outside a cache touched its neighbours
    EXPECT_EQ(cache.palette->get(5), nullptr);
}

// ---- Pointer cache

TEST_F(CacheFixture, PointerUpdatesFillTheCacheAndShowTheShape) {
    const uint8_t xorMask[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const uint8_t andMask[4] = {0xF0, 0, 0, 0};
    // A colour pointer carries no depth of its own and is kept as 24 bits: 2 x 2 pixels of 3 bytes
    // are the 12 bytes of the XOR mask. The AND mask has 4 bytes, one bit for each pixel with
    // every row filled up to 2 bytes.
    POINTER_COLOR_UPDATE color = {3, 1, 2, 2, 2, 4, 12, xorMask, andMask};
    update.pointer.PointerColor(&context, &color);
    rdpPointer* pointer = cache.pointer->get(3);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->xorBpp, 24u);
    EXPECT_EQ(pointer->xPos, 1u);
    EXPECT_EQ(pointer->yPos, 2u);
    ASSERT_EQ(pointer->lengthXorMask, 12u);
    EXPECT_EQ(std::memcmp(pointer->xorMaskData, xorMask, 12), 0);
    // The cache holds its own copy of the mask, since the update's data is not there any more when
    // the pointer is shown again later.
    EXPECT_NE(pointer->xorMaskData, xorMask);
    ASSERT_EQ(pointer->lengthAndMask, 4u);
    EXPECT_EQ(pointer->andMaskData[0], 0xF0);

    // A new pointer takes the place of the colour one; a cached pointer update shows it again.
    POINTER_NEW_UPDATE newPointer = {32, color};
    newPointer.colorPtrAttr.cacheIndex = 3;
    update.pointer.PointerNew(&context, &newPointer);
    EXPECT_EQ(cache.pointer->get(3)->xorBpp, 32u);
    POINTER_CACHED_UPDATE cached = {3};
    update.pointer.PointerCached(&context, &cached);
    // An empty slot is silent for a cached pointer update: there is no event and, as the last
    // check says, no log line either.
    cached.cacheIndex = 4;  // never filled: nothing is shown
    update.pointer.PointerCached(&context, &cached);
    // Complete list of events: the colour shape, the new shape, and the new shape again from the
    // cache. Replacing the shape in slot 3 calls neither pointerNew nor pointerFree.
    const std::vector<std::string> expected = {"pointerSet 24 2x2", "pointerSet 32 2x2", "pointerSet 32 2x2"};
    EXPECT_EQ(g_events, expected);
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(CacheFixture, PointerIndexesOutsideTheCache) {
    const uint8_t xorMask[12] = {};
    const uint8_t andMask[4] = {};
    // A colour pointer for slot 20 of 20 is still the shape the server shows; it is not kept.
    POINTER_COLOR_UPDATE color = {20, 0, 0, 2, 2, 4, 12, xorMask, andMask};
    update.pointer.PointerColor(&context, &color);
    EXPECT_EQ(cache.pointer->get(20), nullptr);
    // A cached pointer outside the cache shows nothing.
    POINTER_CACHED_UPDATE cached = {20};
    update.pointer.PointerCached(&context, &cached);
    EXPECT_EQ(g_events, (std::vector<std::string>{"pointerSet 24 2x2"}));
    EXPECT_EQ(context.updateError, 0);
    // The same line three times: from storing the colour pointer, from the get() in this test and
    // from the cached pointer update.
    const std::vector<std::string> lines = {"3 pointer invalid pointer index:20\n",
                                            "3 pointer invalid pointer index:20\n",
                                            "3 pointer invalid pointer index:20\n"};
    EXPECT_EQ(g_lines, lines);
}

TEST_F(CacheFixture, SystemPointers) {
    // Type 0 hides the pointer and 0x7F00 brings back the default one. Any change to the wording
    // for other types has to keep the value as eight hex digits.
    POINTER_SYSTEM_UPDATE system = {0};
    update.pointer.PointerSystem(&context, &system);
    system.type = 0x7F00;
    update.pointer.PointerSystem(&context, &system);
    system.type = 0x7F02;
    update.pointer.PointerSystem(&context, &system);
    // A position update is accepted but expected to leave no trace in the events or the log.
    POINTER_POSITION_UPDATE position = {5, 6};
    update.pointer.PointerPosition(&context, &position);
    EXPECT_EQ(g_events, (std::vector<std::string>{"pointerSetNull", "pointerSetDefault"}));
    EXPECT_EQ(g_lines, (std::vector<std::string>{"3 pointer Unknown system pointer type (0x00007F02)\n"}));
}

TEST_F(CacheFixture, PointerCacheWithoutASessionToShowIt) {
    // Without pointer operations in the graphics table the shapes are still kept.
    graphics.pointerCallbacks = nullptr;
    const uint8_t xorMask[12] = {};
    // There is no AND mask here, so its length must be 0 along with the null pointer.
    POINTER_COLOR_UPDATE color = {1, 0, 0, 2, 2, 0, 12, xorMask, nullptr};
    update.pointer.PointerColor(&context, &color);
    POINTER_CACHED_UPDATE cached = {1};
    update.pointer.PointerCached(&context, &cached);
    POINTER_SYSTEM_UPDATE system = {0};
    update.pointer.PointerSystem(&context, &system);
    ASSERT_NE(cache.pointer->get(1), nullptr);
    EXPECT_EQ(cache.pointer->get(1)->lengthAndMask, 0u);
    EXPECT_TRUE(g_events.empty());
    // Without a cache set nothing happens.
    caches_free(&cache);
    // The handlers are still bound while context.cache is empty, so they have to check for the
    // missing pointer cache before using it.
    update.pointer.PointerColor(&context, &color);
    update.pointer.PointerCached(&context, &cached);
    // Gives TearDown a live set to free, and the empty slot 1 shows that nothing was carried over
    // from the old one.
    caches_init(&cache, &settings, &context);
    EXPECT_EQ(cache.pointer->get(1), nullptr);
}

TEST_F(CacheFixture, HandlersServeTheCacheSetThatIsThereWhenTheyRun) {
    // A cache set made again (a new connection) takes the place of the old one in the handlers.
    caches_init(&cache, &settings, &context);
    CACHE_COLOR_TABLE_ORDER o = {};
    o.cacheIndex = 1;
    o.colorTable[0] = 0x123456;
    // The handlers are not bound again after the new caches_init(). The table arrives in the new
    // palette cache because they look the cache up through the context at each call.
    update.secondary.CacheColorTable.call(&context, &o);
    ASSERT_NE(cache.palette->get(1), nullptr);
    EXPECT_EQ(cache.palette->get(1)[0], 0x123456u);
    caches_free(&cache);
    update.secondary.CacheColorTable.call(&context, &o);  // no cache set: nothing happens
    caches_init(&cache, &settings, &context);
}

// ---- The update parser goes on past a bad cache reference

TEST_F(CacheFixture, TheParserRunsTheOrdersAfterABadCacheReference) {
    // An orders update with two colour tables: index 6 (outside the cache), then index 5.
    const uint8_t pdu[] = {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
                           0x00, 0x01, 0x06, 0x01, 0x00, 0x11, 0x22, 0x33, 0x00, 0x03, 0x00, 0x00,
                           0x00, 0x00, 0x01, 0x05, 0x01, 0x00, 0x44, 0x55, 0x66, 0x00};
    RDPUpdateParser parser(&context, nullptr);
    // A refused cache reference does not count as an error of the update: the result is 0, whereas
    // the shortened update further down gives kMalformedUpdate.
    EXPECT_EQ(parser.processSlowPathUpdate(pdu, sizeof pdu), 0);
    EXPECT_TRUE(linesContain("invalid color table index: 0x0006"));
    EXPECT_EQ(cache.palette->get(6), nullptr);
    ASSERT_NE(cache.palette->get(5), nullptr);
    // The content of the second table matters as much as its presence. It comes out right only if
    // the parser read the refused first order to its very end.
    EXPECT_EQ(cache.palette->get(5)[0], 0x665544u);

    // An order that runs past the end of its update still makes the update unreadable.
    EXPECT_EQ(parser.processSlowPathUpdate(pdu, sizeof pdu - 4), RDPUpdateParser::kMalformedUpdate);

    // Two MemBlts (standard order, type change, all nine fields, 8 x 8 SRCCOPY): from cell 5,
    // which the cache does not have, then from cell 1 index 9.
    const int id = cacheBitmap(1, 9);
    const uint8_t memBltPdu[] = {0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // orders update, two orders
                                 0x09, 0x0D, 0xFF, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08,
                                 0x00, 0x08, 0x00, 0xCC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
                                 0x09, 0x0D, 0xFF, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08,
                                 0x00, 0x08, 0x00, 0xCC, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00};
    // Lines from the colour tables are still in the list and are cleared, so that the next check
    // sees what the MemBlt update logged.
    g_lines.clear();
    EXPECT_EQ(parser.processSlowPathUpdate(memBltPdu, sizeof memBltPdu), 0);
    EXPECT_TRUE(linesContain("get invalid bitmap cell id: 5"));
    // One order recorded out of two sent, and its bitmap is the cached one, so the order from cell
    // 5 was dropped without stopping the one behind it.
    ASSERT_EQ(memBlts.size(), 1u);
    EXPECT_EQ(static_cast<FakeBitmap*>(memBlts[0].bitmap)->id, id);
    EXPECT_EQ(memBlts[0].nWidth, 8);
}

}  // namespace
