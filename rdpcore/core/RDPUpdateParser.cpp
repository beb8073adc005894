#include "RDPUpdateParser.h"

#include "RDPBulk.h"
#include "RDPWindowOrders.h"

#include "rdpInstance.h"
#include "rdpOrders.h"
#include "rdpSettings.h"
#include "rdpUpdate.h"

#include "core/KLog.h"
#include "streams/KByteReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// Control flags of a drawing order.
enum : uint8_t {
    kOrderStandard = 0x01,
    kOrderSecondary = 0x02,
    kOrderBounds = 0x04,
    kOrderTypeChange = 0x08,
    kOrderDeltaCoordinates = 0x10,
    kOrderZeroBoundsDeltas = 0x20,
};

// Primary order types.
enum : uint8_t {
    kPrimaryDstBlt = 0x00,
    kPrimaryPatBlt = 0x01,
    kPrimaryScrBlt = 0x02,
    kPrimaryDrawNineGrid = 0x07,
    kPrimaryMultiDrawNineGrid = 0x08,
    kPrimaryLineTo = 0x09,
    kPrimaryOpaqueRect = 0x0A,
    kPrimarySaveBitmap = 0x0B,
    kPrimaryMemBlt = 0x0D,
    kPrimaryMem3Blt = 0x0E,
    kPrimaryMultiDstBlt = 0x0F,
    kPrimaryMultiPatBlt = 0x10,
    kPrimaryMultiScrBlt = 0x11,
    kPrimaryMultiOpaqueRect = 0x12,
    kPrimaryFastIndex = 0x13,
    kPrimaryPolygonSC = 0x14,
    kPrimaryPolygonCB = 0x15,
    kPrimaryPolyline = 0x16,
    kPrimaryFastGlyph = 0x18,
    kPrimaryEllipseSC = 0x19,
    kPrimaryEllipseCB = 0x1A,
    kPrimaryGlyphIndex = 0x1B,
};

// The number of fields of each primary order type; 0 for a type that does not exist.
constexpr uint8_t kPrimaryFieldCount[32] = {
    5, 12, 7, 0, 0, 0, 0, 5, 7, 10, 7, 6, 0, 9, 16, 7, 14, 9, 9, 15, 7, 13, 7, 0, 15, 7, 13, 22, 0, 0, 0, 0,
};

// Secondary order types.
enum : uint8_t {
    kSecondaryCacheBitmap = 0x00,
    kSecondaryCacheColorTable = 0x01,
    kSecondaryCacheBitmapCompressed = 0x02,
    kSecondaryCacheGlyph = 0x03,
    kSecondaryCacheBitmapV2 = 0x04,
    kSecondaryCacheBitmapV2Compressed = 0x05,
    kSecondaryCacheBrush = 0x07,
    kSecondaryCacheBitmapV3 = 0x08,
};

// Alternate secondary order types.
enum : uint8_t {
    kAltSecSwitchSurface = 0x00,
    kAltSecCreateOffscreenBitmap = 0x01,
    kAltSecStreamBitmapFirst = 0x02,
    kAltSecStreamBitmapNext = 0x03,
    kAltSecCreateNineGridBitmap = 0x04,
    kAltSecGdiPlusFirst = 0x05,
    kAltSecGdiPlusNext = 0x06,
    kAltSecGdiPlusEnd = 0x07,
    kAltSecGdiPlusCacheFirst = 0x08,
    kAltSecGdiPlusCacheNext = 0x09,
    kAltSecGdiPlusCacheEnd = 0x0A,
    kAltSecWindow = 0x0B,
    kAltSecCompDesk = 0x0C,
    kAltSecFrameMarker = 0x0D,
};

// Fast-path update codes, fragmentation and compression.
enum : uint8_t {
    kFastPathOrders = 0x0,
    kFastPathBitmap = 0x1,
    kFastPathPalette = 0x2,
    kFastPathSynchronize = 0x3,
    kFastPathSurfaceCommands = 0x4,
    kFastPathPointerNull = 0x5,
    kFastPathPointerDefault = 0x6,
    kFastPathPointerPosition = 0x8,
    kFastPathPointerColor = 0x9,
    kFastPathPointerCached = 0xA,
    kFastPathPointerNew = 0xB,
    kFastPathPointerLarge = 0xC,

    kFragmentSingle = 0x0,
    kFragmentLast = 0x1,
    kFragmentFirst = 0x2,
    kFragmentNext = 0x3,

    kFastPathCompressionUsed = 0x2,
    kPacketCompressed = 0x20,
};

// Slow-path update and pointer message types.
enum : uint16_t {
    kUpdateOrders = 0x0000,
    kUpdateBitmap = 0x0001,
    kUpdatePalette = 0x0002,
    kUpdateSynchronize = 0x0003,

    kPointerSystem = 0x0001,
    kPointerPosition = 0x0003,
    kPointerColor = 0x0006,
    kPointerCached = 0x0007,
    kPointerNew = 0x0008,
    kPointerLarge = 0x0009,
};

constexpr uint16_t kBitmapCompression = 0x0001;
constexpr uint16_t kNoBitmapCompressionHeader = 0x0400;
constexpr uint32_t kCacheGlyphUnicodePresent = 0x0010;
constexpr uint32_t kCacheBitmapV2HeightSameAsWidth = 0x01;
constexpr uint32_t kCacheBitmapV2PersistentKey = 0x02;
constexpr uint32_t kCacheBitmapV2NoCompressionHeader = 0x08;
constexpr uint8_t kBitmapDataExHeaderPresent = 0x01;
constexpr uint32_t kStreamBitmapV2 = 0x04;
constexpr size_t kMinBitmapDataSize = 18;
constexpr size_t kMinSurfaceCommandSize = 6;

constexpr int32_t kMalformed = RDPUpdateParser::kMalformedUpdate;

// Bits per pixel of a colour format code: one-bit, 8, 16, 24 and 32 bits; 0 for another code.
uint32_t brushFormatBpp(uint32_t format) {
    constexpr uint8_t kBpp[] = {0, 1, 0, 8, 16, 24, 32};
    return format < sizeof kBpp ? kBpp[format] : 0;
}

// Bits per pixel of a revision 2 and 3 cache bitmap's depth code, which has no one-bit code.
uint32_t cacheBitmapBpp(uint32_t code) { return code == 1 ? 0 : brushFormatBpp(code); }

// Consecutive little-endian fields of one width, into each of `values` in turn.
template <class... Values>
void readU16les(KByteReader& r, Values&... values) {
    ((values = r.u16le()), ...);
}
template <class... Values>
void readU32les(KByteReader& r, Values&... values) {
    ((values = r.u32le()), ...);
}

uint32_t readColor(KByteReader& r) {
    const uint32_t red = r.u8();
    const uint32_t green = r.u8();
    const uint32_t blue = r.u8();
    return red | (green << 8) | (blue << 16);
}

// The one- or two-byte value of a delta-encoded rectangle or point list.
// The first byte's flags tell how many big-endian bytes the value takes; it is read at the
// position before the value is read as a whole.
uint8_t leadingByte(const KByteReader& r) { return r.u8At(r.position()); }

int32_t readDeltaValue(KByteReader& r) {
    if (leadingByte(r) & 0x80) {
        int32_t value = int32_t(r.u16be() & 0x7FFF);
        if (value & 0x4000)
            value -= 0x8000;
        return value;
    }
    int32_t value = int32_t(r.u8() & 0x7F);
    if (value & 0x40)
        value -= 0x80;
    return value;
}

uint32_t readTwoByteUnsigned(KByteReader& r) {
    if (leadingByte(r) & 0x80)
        return r.u16be() & 0x7FFF;
    return r.u8();
}

int32_t readTwoByteSigned(KByteReader& r) {
    const uint8_t first = leadingByte(r);
    const int32_t value = (first & 0x80) ? int32_t(r.u16be() & 0x3FFF) : int32_t(r.u8() & 0x3F);
    return (first & 0x40) ? -value : value;
}

uint32_t readFourByteUnsigned(KByteReader& r) {
    const unsigned width = (leadingByte(r) >> 6) + 1;
    const uint64_t value = r.ubeAt(r.position(), width) & ((uint64_t(1) << (8 * width - 2)) - 1);
    r.skip(width);
    return uint32_t(value);
}

// A glyph's bits after its header: rows padded to whole bytes, the whole to a multiple of four.
bool readGlyphBits(KByteReader& r, GLYPH_DATA& g) {
    const uint64_t size = ((uint64_t(g.cx + 7) / 8) * g.cy + 3) & ~uint64_t(3);
    if (!r.ok() || size > r.remaining())
        return false;
    g.cb = uint32_t(size);
    g.aj = r.bytes(size);
    return true;
}

// The glyphs of a cache glyph order, each its header (which `readHeader` reads) and its bits,
// then, when `unicode` says they are there and they fit, the characters they stand for.
template <class Order, class ReadHeader>
bool readGlyphs(KByteReader& r, Order& o, bool unicode, ReadHeader readHeader) {
    o.unicodeCharacters = nullptr;
    for (uint32_t i = 0; i < o.cGlyphs; ++i) {
        readHeader(o.glyphData[i]);
        if (!readGlyphBits(r, o.glyphData[i]))
            return false;
    }
    if (unicode && r.remaining() >= uint64_t(o.cGlyphs) * 2)
        o.unicodeCharacters = r.bytes(uint64_t(o.cGlyphs) * 2);
    return r.ok();
}

// The primary orders' field tables and what reads them; the names are this file's own.
namespace primaryorders {

// The kinds of a primary order's plain fields.
enum FieldKind { kCoord, kU8, kU16, kS16, kU32, kColor };

// Reads the fields of one primary order: which fields are present, and coordinates either
// absolute or relative to the previous value.
class FieldReader {
public:
    FieldReader(KByteReader& reader, uint32_t fieldFlags, bool delta)
        : r(reader), m_flags(fieldFlags), m_delta(delta) {}
    bool has(unsigned field) const { return (m_flags >> (field - 1)) & 1; }
    // One field of the given kind into `value`, when the order carries it.
    template <FieldKind Kind, class Value>
    void read(unsigned field, Value& value) {
        if (!has(field))
            return;
        if constexpr (Kind == kCoord) {
            // Coordinates are 16-bit on the wire; deltas wrap as they would there.
            value = m_delta ? int16_t(uint16_t(value + int8_t(r.u8()))) : int16_t(r.u16le());
        } else if constexpr (Kind == kU8) {
            value = r.u8();
        } else if constexpr (Kind == kU16) {
            value = r.u16le();
        } else if constexpr (Kind == kS16) {
            value = int16_t(r.u16le());
        } else if constexpr (Kind == kU32) {
            value = r.u32le();
        } else {
            value = readColor(r);
        }
    }

    KByteReader& r;

private:
    uint32_t m_flags;
    bool m_delta;
};

// An order's field table is a list of entries in field order. Each entry covers kFields
// consecutive fields and reads them, from field First on, into the order's record; it returns
// false where what it read cannot be the order's. Everything is resolved while compiling: the
// parse of an order is straight code.

// Consecutive fields of one kind, one for each member named.
template <FieldKind Kind, auto... Members>
struct Run {
    static constexpr unsigned kFields = sizeof...(Members);
    template <unsigned First, class Order>
    static bool read(FieldReader& f, Order& o) {
        unsigned field = First;
        (f.read<Kind>(field++, o.*Members), ...);
        return true;
    }
};

// A list of entries, itself an entry: the orders that extend another one extend its table.
template <class... Entries>
struct Fields {
    static constexpr unsigned kFields = (0 + ... + Entries::kFields);
    template <unsigned First, class Order>
    static bool read(FieldReader& f, Order& o) {
        return readFrom<First, Entries...>(f, o);
    }

private:
    template <unsigned First, class Entry, class... Rest, class Order>
    static bool readFrom(FieldReader& f, Order& o) {
        if constexpr (sizeof...(Rest) == 0)
            return Entry::template read<First>(f, o);
        else
            return Entry::template read<First>(f, o) && readFrom<First + Entry::kFields, Rest...>(f, o);
    }
};

// The five brush fields: origin x and y, style, hatch and the seven more rows.
struct BrushFields {
    static constexpr unsigned kFields = 5;
    template <unsigned First, class Order>
    static bool read(FieldReader& f, Order& o) {
        rdpBrush& brush = o.brush;
        f.read<kU8>(First, brush.x);
        f.read<kU8>(First + 1, brush.y);
        f.read<kU8>(First + 2, brush.style);
        if (f.has(First + 3)) {
            brush.hatch = f.r.u8();
            // The wire gives the pattern from its bottom row; the record keeps it from the top.
            brush.p8x8[7] = uint8_t(brush.hatch);
        }
        if (f.has(First + 4)) {
            const uint8_t* extra = f.r.bytes(7);
            if (extra) {
                for (int i = 0; i < 7; ++i)
                    brush.p8x8[6 - i] = extra[i];
                brush.data = brush.p8x8;
            }
        }
        if (brush.style & kRDPBrushStyleCached) {
            brush.index = brush.hatch;
            brush.bpp = brushFormatBpp(brush.style & 0x0F);
        }
        return true;
    }
};

// One 16-bit field of two bytes: the first into `Low`, the second into `High`.
template <auto Low, auto High>
struct BytePair {
    static constexpr unsigned kFields = 1;
    template <unsigned First, class Order>
    static bool read(FieldReader& f, Order& o) {
        if (f.has(First)) {
            const uint16_t value = f.r.u16le();
            o.*Low = value & 0xFF;
            o.*High = value >> 8;
        }
        return true;
    }
};

// The opaque rectangles' colour, one byte per field: red (or the palette index), green, blue.
struct OpaqueColor {
    static constexpr unsigned kFields = 3;
    template <unsigned First, class Order>
    static bool read(FieldReader& f, Order& o) {
        for (unsigned i = 0; i < 3; ++i) {
            if (f.has(First + i))
                o.color = (o.color & ~(0xFFu << (8 * i))) | (uint32_t(f.r.u8()) << (8 * i));
        }
        return true;
    }
};

// A delta-encoded list of `count` entries of `Values` values each: a header of `Values` bits an
// entry, each set for a value that is not on the wire (it is 0), then the values that are, one or
// two bytes each. `entry` takes each entry's values in turn.
template <unsigned Values, class Entry>
bool decodeDeltaList(const uint8_t* bytes, size_t length, uint32_t count, Entry entry) {
    KByteReader r(bytes, length);
    const uint8_t* zeroBits = r.bytes((uint64_t(count) * Values + 7) / 8);
    if (!zeroBits)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t bit = i * Values;
        const uint8_t flags = uint8_t(zeroBits[bit / 8] << (bit % 8));
        int32_t values[Values];
        for (unsigned v = 0; v < Values; ++v)
            values[v] = (flags & (0x80 >> v)) ? 0 : readDeltaValue(r);
        entry(i, values);
    }
    return r.ok();
}

// The count of a delta list, then the list: a Multi order's rectangles (a 16-bit length, then
// the rectangles, each relative to the one before, into entries 1..count) or the points of
// Polyline and the polygons (an 8-bit length, then the offsets).
template <auto Count, bool Points>
struct DeltaList {
    static constexpr unsigned kFields = 2;
    template <unsigned First, class Order>
    static bool read(FieldReader& f, Order& o) {
        if constexpr (Points)
            o.points = o.pointList;
        f.read<kU8>(First, o.*Count);
        if (!f.has(First + 1))
            return true;
        o.cbData = Points ? f.r.u8() : f.r.u16le();
        const uint8_t* bytes = f.r.bytes(o.cbData);
        const uint32_t count = o.*Count;
        if (!bytes)
            return false;
        if constexpr (Points) {
            return count <= kRDPMaxDeltaPoints &&
                   decodeDeltaList<2>(bytes, o.cbData, count, [&o](uint32_t i, const int32_t* values) {
                       o.pointList[i].x = values[0];
                       o.pointList[i].y = values[1];
                   });
        } else {
            DELTA_RECT rect = {0, 0, 0, 0};
            return count <= kRDPMaxDeltaRects &&
                   decodeDeltaList<4>(bytes, o.cbData, count, [&o, &rect](uint32_t i, const int32_t* values) {
                       rect.left += values[0];
                       rect.top += values[1];
                       rect.width += values[2];
                       rect.height += values[3];
                       o.rectangles[i + 1] = rect;
                   });
        }
    }
};
template <auto Count>
using DeltaRects = DeltaList<Count, false>;
template <auto Count>
using DeltaPoints = DeltaList<Count, true>;

// The glyph bytes of a text order: an 8-bit length, then the bytes.
struct GlyphBytes {
    static constexpr unsigned kFields = 1;
    template <unsigned First, class Order>
    static bool read(FieldReader& f, Order& o) {
        if (!f.has(First))
            return true;
        o.cbData = f.r.u8();
        return f.r.read(o.data, o.cbData);
    }
};

// Fast glyph's glyph bytes: the cache index, then, when more follows, the glyph itself.
struct FastGlyphBytes {
    static constexpr unsigned kFields = 1;
    template <unsigned First>
    static bool read(FieldReader& f, FAST_GLYPH_ORDER& g) {
        if (!f.has(First))
            return true;
        if (!GlyphBytes::read<First>(f, g))
            return false;
        g.glyphData = GLYPH_DATA{};
        g.glyphData.cacheIndex = g.data[0];
        if (g.cbData > 1) {
            KByteReader glyphReader(g.data + 1, g.cbData - 1);
            g.glyphData.x = glyphReader.s16le();
            g.glyphData.y = glyphReader.s16le();
            readU16les(glyphReader, g.glyphData.cx, g.glyphData.cy);
            return readGlyphBits(glyphReader, g.glyphData);
        }
        return true;
    }
};

// The field groups several orders share.
template <class O>
using Destination = Run<kCoord, &O::nLeftRect, &O::nTopRect, &O::nWidth, &O::nHeight>;
template <class O>
using Source = Run<kCoord, &O::nXSrc, &O::nYSrc>;
template <class O>
using Start = Run<kCoord, &O::xStart, &O::yStart>;
// Background and foreground colours, then the brush.
template <class O>
using Pattern = Fields<Run<kColor, &O::backColor, &O::foreColor>, BrushFields>;
// The bitmap cache's id in the low byte and the colour table's index in the high one.
template <class O>
using CacheIdAndColorIndex = BytePair<&O::cacheId, &O::colorIndex>;
// Fast index and fast glyph: cache, character increment and acceleration flags, colours, the
// background and opaque rectangles and the origin.
template <class O>
using FastText =
    Fields<Run<kU8, &O::cacheId>, BytePair<&O::ulCharInc, &O::flAccel>, Run<kColor, &O::backColor, &O::foreColor>,
           Run<kCoord, &O::bkLeft, &O::bkTop, &O::bkRight, &O::bkBottom, &O::opLeft, &O::opTop, &O::opRight,
               &O::opBottom, &O::x, &O::y>>;

// The field tables of the primary orders.
template <class O>
using DstBltFields = Fields<Destination<O>, Run<kU8, &O::bRop>>;
template <class O>
using PatBltFields = Fields<DstBltFields<O>, Pattern<O>>;
template <class O>
using ScrBltFields = Fields<DstBltFields<O>, Source<O>>;
template <class O>
using OpaqueRectFields = Fields<Destination<O>, OpaqueColor>;
template <class O>
using DrawNineGridFields =
    Fields<Run<kCoord, &O::srcLeft, &O::srcTop, &O::srcRight, &O::srcBottom>, Run<kU16, &O::bitmapId>>;
template <class O>
using MultiDstBltFields = Fields<DstBltFields<O>, DeltaRects<&O::numRectangles>>;
template <class O>
using MultiPatBltFields = Fields<PatBltFields<O>, DeltaRects<&O::numRectangles>>;
template <class O>
using MultiScrBltFields = Fields<ScrBltFields<O>, DeltaRects<&O::numRectangles>>;
template <class O>
using MultiOpaqueRectFields = Fields<OpaqueRectFields<O>, DeltaRects<&O::numRectangles>>;
template <class O>
using MultiDrawNineGridFields = Fields<DrawNineGridFields<O>, DeltaRects<&O::nDeltaEntries>>;
template <class O>
using LineToFields =
    Fields<Run<kU16, &O::backMode>, Run<kCoord, &O::nXStart, &O::nYStart, &O::nXEnd, &O::nYEnd>,
           Run<kColor, &O::backColor>, Run<kU8, &O::bRop2, &O::penStyle, &O::penWidth>, Run<kColor, &O::penColor>>;
template <class O>
using SaveBitmapFields =
    Fields<Run<kU32, &O::savedBitmapPosition>,
           Run<kCoord, &O::nLeftRect, &O::nTopRect, &O::nRightRect, &O::nBottomRect>, Run<kU8, &O::operation>>;
template <class O>
using MemBltFields =
    Fields<CacheIdAndColorIndex<O>, Destination<O>, Run<kU8, &O::bRop>, Source<O>, Run<kU16, &O::cacheIndex>>;
template <class O>
using Mem3BltFields = Fields<CacheIdAndColorIndex<O>, Destination<O>, Run<kU8, &O::bRop>, Source<O>, Pattern<O>,
                             Run<kU16, &O::cacheIndex>>;
template <class O>
using FastIndexFields = Fields<FastText<O>, GlyphBytes>;
template <class O>
using FastGlyphFields = Fields<FastText<O>, FastGlyphBytes>;
template <class O>
using PolygonSCFields =
    Fields<Start<O>, Run<kU8, &O::bRop2, &O::fillMode>, Run<kColor, &O::brushColor>, DeltaPoints<&O::numPoints>>;
template <class O>
using PolygonCBFields = Fields<Start<O>, Run<kU8, &O::bRop2, &O::fillMode>, Pattern<O>, DeltaPoints<&O::numPoints>>;
template <class O>
using PolylineFields = Fields<Start<O>, Run<kU8, &O::bRop2>, Run<kU16, &O::brushCacheEntry>, Run<kColor, &O::penColor>,
                              DeltaPoints<&O::numDeltaEntries>>;
template <class O>
using EllipseEdges = Run<kCoord, &O::leftRect, &O::topRect, &O::rightRect, &O::bottomRect>;
template <class O>
using EllipseSCFields = Fields<EllipseEdges<O>, Run<kU8, &O::bRop2, &O::fillMode>, Run<kColor, &O::color>>;
template <class O>
using EllipseCBFields = Fields<EllipseEdges<O>, Run<kU8, &O::bRop2, &O::fillMode>, Pattern<O>>;
template <class O>
using GlyphIndexFields = Fields<
    Run<kU8, &O::cacheId, &O::flAccel, &O::ulCharInc, &O::fOpRedundant>, Run<kColor, &O::backColor, &O::foreColor>,
    Run<kS16, &O::bkLeft, &O::bkTop, &O::bkRight, &O::bkBottom, &O::opLeft, &O::opTop, &O::opRight, &O::opBottom>,
    BrushFields, Run<kS16, &O::x, &O::y>, GlyphBytes>;

// Reads an order of type `Type` through its table, which covers every field the type has.
template <uint8_t Type, template <class> class Table, class Order>
bool readPrimaryFields(FieldReader& f, Order& o) {
    static_assert(Table<Order>::kFields == kPrimaryFieldCount[Type], "the table covers the order's fields");
    return Table<Order>::template read<1>(f, o);
}

}  // namespace primaryorders

// The bits of a bitmap update's rectangle or a cache bitmap: when compressed, the compression
// header unless the order says it is left out, then the bytes.
template <class Bitmap>
bool readBitmapBits(KByteReader& r, Bitmap& o, bool headerPresent) {
    if (o.compressed && headerPresent) {
        if (o.bitmapLength < 8)
            return false;
        readU16les(r, o.cbCompFirstRowSize, o.cbCompMainBodySize, o.cbScanWidth, o.cbUncompressedSize);
        o.bitmapLength -= 8;
    }
    o.bitmapDataStream = r.bytes(o.bitmapLength);
    return r.ok();
}

bool readBitmapDataEx(KByteReader& r, BITMAP_DATA_EX& data) {
    data.bpp = r.u8();
    data.flags = r.u8();
    r.u8();
    data.codecID = r.u8();
    data.width = r.u16le();
    data.height = r.u16le();
    data.length = r.u32le();
    if (data.flags & kBitmapDataExHeaderPresent)
        r.skip(24);
    data.data = r.bytes(data.length);
    return r.ok() && data.data;
}

void readColorPointer(KByteReader& r, POINTER_COLOR_UPDATE& pointer) {
    readU16les(r, pointer.cacheIndex, pointer.xPos, pointer.yPos, pointer.width, pointer.height, pointer.lengthAndMask,
               pointer.lengthXorMask);
    pointer.xorMaskData = r.bytes(pointer.lengthXorMask);
    pointer.andMaskData = r.bytes(pointer.lengthAndMask);
}

}  // namespace

class RDPUpdateParser::Impl {
public:
    Impl(rdpContext* context, rdp_mppc_dec* bulk) : m_context(context), m_bulk(bulk) {}

    int32_t fastPath(const uint8_t* data, size_t length);
    int32_t slowPathUpdate(const uint8_t* data, size_t length);
    int32_t slowPathPointer(const uint8_t* data, size_t length);
    // A handler that found its update malformed makes the update malformed.
    int32_t checked(int32_t result) const { return result == 0 && handlerFailed() ? kMalformed : result; }

private:
    bool handlerFailed() const { return m_context && m_context->updateError < 0; }
    rdpUpdate* update() const { return m_context ? m_context->update : nullptr; }
    size_t fragmentLimit() const {
        return m_context && m_context->settings ? m_context->settings->multifragMaxRequestSize : 0x0003FFFF;
    }
    template <class List, class Record>
    void call(const List& list, const Record* record) {
        list.call(m_context, record);
    }
    template <class Record>
    void call(const std::function<void(rdpContext*, const Record*)>& handler, const Record* record) {
        if (handler)
            handler(m_context, record);
    }
    // Hands a record read from `r` to the handlers that `group` and `handlers` name, when it was
    // read whole; one cut short makes the update malformed.
    template <class Group, class Handlers, class Record>
    int32_t deliver(const KByteReader& r, Group rdpUpdate::*group, Handlers Group::*handlers, const Record& record) {
        if (!r.ok())
            return kMalformed;
        if (rdpUpdate* u = update())
            call(u->*group.*handlers, &record);
        return 0;
    }
    template <class Handlers, class Record>
    int32_t deliverPointer(const KByteReader& r, Handlers rdpPointerUpdate::*handlers, const Record& record) {
        return deliver(r, &rdpUpdate::pointer, handlers, record);
    }
    template <class Handlers, class Record>
    int32_t deliverSecondary(const KByteReader& r, Handlers rdpSecondaryUpdate::*handlers, const Record& record) {
        return deliver(r, &rdpUpdate::secondary, handlers, record);
    }
    template <class Handlers, class Record>
    int32_t deliverAltSec(const KByteReader& r, Handlers rdpAltSecUpdate::*handlers, const Record& record) {
        return deliver(r, &rdpUpdate::altsec, handlers, record);
    }
    void beginPaint() {
        if (rdpUpdate* u = update())
            u->BeginPaint.call(m_context);
    }
    void endPaint() {
        if (rdpUpdate* u = update())
            u->EndPaint.call(m_context);
    }
    // Hands a whole update to its handlers between the begin and the end of a paint.
    template <class Handlers, class Record>
    int32_t paint(Handlers rdpUpdate::*handlers, const Record& record) {
        beginPaint();
        if (rdpUpdate* u = update())
            (u->*handlers).call(&record);
        endPaint();
        return 0;
    }

    int32_t fastPathUpdate(uint8_t code, const uint8_t* data, size_t length);
    int32_t orders(KByteReader& r, uint32_t count);
    int32_t order(KByteReader& r);
    int32_t primary(KByteReader& r, uint8_t flags);
    bool primaryFields(primaryorders::FieldReader& f, uint8_t type);
    void deliverPrimary(uint8_t type);
    int32_t secondary(KByteReader& r);
    int32_t secondaryBody(KByteReader& b, uint8_t type, uint32_t extraFlags);
    int32_t altsec(KByteReader& r, uint8_t flags);
    int32_t bitmap(KByteReader& r);
    int32_t palette(KByteReader& r);
    int32_t surfaceCommands(KByteReader& r);
    int32_t pointer(uint16_t type, KByteReader& r);
    bool decompress(uint8_t flags, const uint8_t* data, size_t length, const uint8_t** out, size_t* outLength);

    rdpContext* m_context;
    rdp_mppc_dec* m_bulk;

    // Primary order state: the last order type (PatBlt at the start), the last bounds and the
    // last order of each type.
    uint8_t m_orderType = kPrimaryPatBlt;
    rdpBounds m_bounds = {0, 0, 0, 0};
    DSTBLT_ORDER m_dstBlt = {};
    PATBLT_ORDER m_patBlt = {};
    SCRBLT_ORDER m_scrBlt = {};
    OPAQUE_RECT_ORDER m_opaqueRect = {};
    DRAW_NINE_GRID_ORDER m_drawNineGrid = {};
    MULTI_DSTBLT_ORDER m_multiDstBlt = {};
    MULTI_PATBLT_ORDER m_multiPatBlt = {};
    MULTI_SCRBLT_ORDER m_multiScrBlt = {};
    MULTI_OPAQUE_RECT_ORDER m_multiOpaqueRect = {};
    MULTI_DRAW_NINE_GRID_ORDER m_multiDrawNineGrid = {};
    LINE_TO_ORDER m_lineTo = {};
    POLYLINE_ORDER m_polyline = {};
    MEMBLT_ORDER m_memBlt = {};
    MEM3BLT_ORDER m_mem3Blt = {};
    SAVE_BITMAP_ORDER m_saveBitmap = {};
    GLYPH_INDEX_ORDER m_glyphIndex = {};
    FAST_INDEX_ORDER m_fastIndex = {};
    FAST_GLYPH_ORDER m_fastGlyph = {};
    POLYGON_SC_ORDER m_polygonSC = {};
    POLYGON_CB_ORDER m_polygonCB = {};
    ELLIPSE_SC_ORDER m_ellipseSC = {};
    ELLIPSE_CB_ORDER m_ellipseCB = {};

    // Secondary and update records, reused.
    CACHE_GLYPH_ORDER m_cacheGlyph = {};
    CACHE_GLYPH_V2_ORDER m_cacheGlyphV2 = {};
    CACHE_COLOR_TABLE_ORDER m_cacheColorTable = {};
    CACHE_BRUSH_ORDER m_cacheBrush = {};
    PALETTE_UPDATE m_palette = {};
    std::vector<BITMAP_DATA> m_bitmapRects;
    std::vector<uint16_t> m_deleteList;

    // A fast-path update in fragments: the code of its first fragment and the bytes so far.
    bool m_reassembling = false;
    uint8_t m_fragmentCode = 0;
    std::vector<uint8_t> m_fragments;
};

// ---- Fast path.

int32_t RDPUpdateParser::Impl::fastPath(const uint8_t* data, size_t length) {
    KByteReader r(data, length);
    while (r.remaining() > 0) {
        const uint8_t header = r.u8();
        const uint8_t code = header & 0x0F;
        const uint8_t fragmentation = (header >> 4) & 0x03;
        const uint8_t compression = (header >> 6) & 0x03;
        const uint8_t compressionFlags = (compression & kFastPathCompressionUsed) ? r.u8() : 0;
        const uint16_t size = r.u16le();
        const uint8_t* payload = r.bytes(size);
        if (!r.ok() || !payload)
            return kMalformed;
        const uint8_t* bytes = payload;
        size_t count = size;
        if (compressionFlags & kPacketCompressed) {
            // Compressed data when no compression was offered breaks the protocol.
            if (!m_bulk || !m_bulk->history_buf)
                return kMalformed;
            if (!decompress(compressionFlags, payload, size, &bytes, &count)) {
                // The update is dropped and the session goes on; a fragmented update it belonged
                // to can no longer be completed.
                logMessage("RDPCore", nullptr, kLogDebug, "decompress_rdp() failed\n");
                if (fragmentation != kFragmentSingle) {
                    m_reassembling = false;
                    m_fragments.clear();
                }
                continue;
            }
        }

        int32_t result = 0;
        const size_t limit = fragmentLimit();
        switch (fragmentation) {
        case kFragmentSingle:
            if (m_reassembling)
                result = kMalformed;
            else
                result = fastPathUpdate(code, bytes, count);
            break;
        case kFragmentFirst:
            if (m_reassembling || count > limit) {
                result = kMalformed;
                break;
            }
            m_reassembling = true;
            m_fragmentCode = code;
            m_fragments.assign(bytes, bytes + count);
            break;
        default:  // next or last
            if (!m_reassembling || code != m_fragmentCode || m_fragments.size() > limit ||
                count > limit - m_fragments.size()) {
                result = kMalformed;
                break;
            }
            m_fragments.insert(m_fragments.end(), bytes, bytes + count);
            if (fragmentation == kFragmentLast) {
                m_reassembling = false;
                std::vector<uint8_t> whole;
                whole.swap(m_fragments);
                result = fastPathUpdate(code, whole.data(), whole.size());
            }
            break;
        }
        if (result < 0) {
            m_reassembling = false;
            m_fragments.clear();
            return result;
        }
    }
    return 0;
}

bool RDPUpdateParser::Impl::decompress(uint8_t flags, const uint8_t* data, size_t length, const uint8_t** out,
                                       size_t* outLength) {
    if (!m_bulk || !m_bulk->history_buf || length > size_t(INT32_MAX))
        return false;
    uint32_t offset = 0;
    uint32_t produced = 0;
    if (decompress_rdp(m_bulk, data, int(length), flags, &offset, &produced) != 1)
        return false;
    if (uint64_t(offset) + produced > RDP_BULK_HISTORY_SIZE)
        return false;
    *out = m_bulk->history_buf + offset;
    *outLength = produced;
    return true;
}

int32_t RDPUpdateParser::Impl::fastPathUpdate(uint8_t code, const uint8_t* data, size_t length) {
    KByteReader r(data, length);
    switch (code) {
    case kFastPathOrders: {
        const uint16_t count = r.u16le();
        if (!r.ok())
            return kMalformed;
        return orders(r, count);
    }
    case kFastPathBitmap:
        r.u16le();  // the update type again
        return bitmap(r);
    case kFastPathPalette:
        r.u16le();
        return palette(r);
    case kFastPathSynchronize:
        return 0;
    case kFastPathSurfaceCommands:
        return surfaceCommands(r);
    case kFastPathPointerNull:
    case kFastPathPointerDefault: {
        POINTER_SYSTEM_UPDATE system = {code == kFastPathPointerNull ? kRDPSystemPointerNull
                                                                     : kRDPSystemPointerDefault};
        return deliverPointer(r, &rdpPointerUpdate::PointerSystem, system);
    }
    case kFastPathPointerPosition:
        return pointer(kPointerPosition, r);
    case kFastPathPointerColor:
        return pointer(kPointerColor, r);
    case kFastPathPointerCached:
        return pointer(kPointerCached, r);
    case kFastPathPointerNew:
        return pointer(kPointerNew, r);
    case kFastPathPointerLarge:
        return pointer(kPointerLarge, r);
    default:
        return 0;  // an update the program does not use; its size delimits it
    }
}

// ---- Slow path.

int32_t RDPUpdateParser::Impl::slowPathUpdate(const uint8_t* data, size_t length) {
    KByteReader r(data, length);
    const uint16_t type = r.u16le();
    if (!r.ok())
        return kMalformed;
    switch (type) {
    case kUpdateOrders: {
        r.u16le();
        const uint16_t count = r.u16le();
        r.u16le();
        if (!r.ok())
            return kMalformed;
        return orders(r, count);
    }
    case kUpdateBitmap:
        return bitmap(r);
    case kUpdatePalette:
        return palette(r);
    case kUpdateSynchronize:
        return 0;
    default:
        return 0;
    }
}

int32_t RDPUpdateParser::Impl::slowPathPointer(const uint8_t* data, size_t length) {
    KByteReader r(data, length);
    const uint16_t type = r.u16le();
    r.u16le();
    if (!r.ok())
        return kMalformed;
    return pointer(type, r);
}

// ---- Pointer updates.

int32_t RDPUpdateParser::Impl::pointer(uint16_t type, KByteReader& r) {
    switch (type) {
    case kPointerSystem:
        return deliverPointer(r, &rdpPointerUpdate::PointerSystem, POINTER_SYSTEM_UPDATE{r.u32le()});
    case kPointerPosition: {
        POINTER_POSITION_UPDATE position = {};
        readU16les(r, position.xPos, position.yPos);
        return deliverPointer(r, &rdpPointerUpdate::PointerPosition, position);
    }
    case kPointerColor: {
        POINTER_COLOR_UPDATE color = {};
        readColorPointer(r, color);
        return deliverPointer(r, &rdpPointerUpdate::PointerColor, color);
    }
    case kPointerNew: {
        POINTER_NEW_UPDATE pointerNew = {};
        pointerNew.xorBpp = r.u16le();
        readColorPointer(r, pointerNew.colorPtrAttr);
        return deliverPointer(r, &rdpPointerUpdate::PointerNew, pointerNew);
    }
    case kPointerCached:
        return deliverPointer(r, &rdpPointerUpdate::PointerCached, POINTER_CACHED_UPDATE{r.u16le()});
    case kPointerLarge: {
        POINTER_LARGE_UPDATE large = {};
        readU16les(r, large.xorBpp, large.cacheIndex, large.hotSpotX, large.hotSpotY, large.width, large.height);
        readU32les(r, large.lengthAndMask, large.lengthXorMask);
        large.xorMaskData = r.bytes(large.lengthXorMask);
        large.andMaskData = r.bytes(large.lengthAndMask);
        return deliverPointer(r, &rdpPointerUpdate::PointerLarge, large);
    }
    default:
        return kMalformed;
    }
}

// ---- Bitmap, palette and surface command updates.

int32_t RDPUpdateParser::Impl::bitmap(KByteReader& r) {
    const uint32_t count = r.u16le();
    if (!r.ok() || uint64_t(count) * kMinBitmapDataSize > r.remaining())
        return kMalformed;
    m_bitmapRects.assign(count, BITMAP_DATA{});
    for (BITMAP_DATA& rect : m_bitmapRects) {
        readU16les(r, rect.destLeft, rect.destTop, rect.destRight, rect.destBottom, rect.width, rect.height,
                   rect.bitsPerPixel, rect.flags, rect.bitmapLength);
        rect.compressed = (rect.flags & kBitmapCompression) ? 1 : 0;
        if (!readBitmapBits(r, rect, !(rect.flags & kNoBitmapCompressionHeader)))
            return kMalformed;
    }
    BITMAP_UPDATE bitmapUpdate = {count, m_bitmapRects.data()};
    return paint(&rdpUpdate::BitmapUpdate, bitmapUpdate);
}

int32_t RDPUpdateParser::Impl::palette(KByteReader& r) {
    r.u16le();
    const uint32_t count = r.u32le();
    if (!r.ok() || count > 256 || uint64_t(count) * 3 > r.remaining())
        return kMalformed;
    std::memset(&m_palette, 0, sizeof m_palette);
    m_palette.number = count;
    for (uint32_t i = 0; i < count; ++i) {
        m_palette.entries[i].red = r.u8();
        m_palette.entries[i].green = r.u8();
        m_palette.entries[i].blue = r.u8();
    }
    return paint(&rdpUpdate::Palette, m_palette);
}

int32_t RDPUpdateParser::Impl::surfaceCommands(KByteReader& r) {
    beginPaint();
    int32_t result = 0;
    while (r.remaining() > 0) {
        if (r.remaining() < kMinSurfaceCommandSize) {
            result = kMalformed;
            break;
        }
        const uint16_t type = r.u16le();
        if (type == kRDPSurfaceCommandSetSurfaceBits || type == kRDPSurfaceCommandStreamSurfaceBits) {
            SURFACE_BITS_COMMAND command = {};
            command.cmdType = type;
            readU16les(r, command.destLeft, command.destTop, command.destRight, command.destBottom);
            BITMAP_DATA_EX data = {};
            if (!readBitmapDataEx(r, data)) {
                result = kMalformed;
                break;
            }
            command.bpp = data.bpp;
            command.codecID = data.codecID;
            command.width = data.width;
            command.height = data.height;
            command.bitmapDataLength = data.length;
            command.bitmapData = data.data;
            command.flags = data.flags;
            if (rdpUpdate* u = update())
                call(u->SurfaceBits, &command);
        } else if (type == kRDPSurfaceCommandFrameMarker) {
            SURFACE_FRAME_MARKER marker = {};
            marker.frameAction = r.u16le();
            marker.frameId = r.u32le();
            if (!r.ok()) {
                result = kMalformed;
                break;
            }
            if (rdpUpdate* u = update())
                call(u->SurfaceFrameMarker, &marker);
        } else {
            result = kMalformed;  // a command of unknown length
            break;
        }
    }
    endPaint();
    return result;
}

// ---- Drawing orders.

int32_t RDPUpdateParser::Impl::orders(KByteReader& r, uint32_t count) {
    beginPaint();
    int32_t result = 0;
    for (uint32_t i = 0; i < count && result == 0; ++i)
        result = checked(order(r));
    endPaint();
    return result;
}

int32_t RDPUpdateParser::Impl::order(KByteReader& r) {
    const uint8_t flags = r.u8();
    if (!r.ok())
        return kMalformed;
    if (!(flags & kOrderStandard)) {
        if ((flags & 0x03) != kOrderSecondary)
            return kMalformed;
        return altsec(r, flags);
    }
    if (flags & kOrderSecondary)
        return secondary(r);
    return primary(r, flags);
}

int32_t RDPUpdateParser::Impl::primary(KByteReader& r, uint8_t flags) {
    if (flags & kOrderTypeChange)
        m_orderType = r.u8();
    const uint8_t type = m_orderType;
    if (type >= 32 || kPrimaryFieldCount[type] == 0)
        return kMalformed;  // unknown types carry no length to skip them by
    int fieldBytes = (kPrimaryFieldCount[type] + 8) / 8 - (flags >> 6);
    // Up to three bytes of a little-endian field whose high bytes the order's flags may leave out.
    uint8_t presentFields[4] = {};
    if (fieldBytes > 0)
        r.read(presentFields, uint64_t(fieldBytes));
    const uint32_t fieldFlags = KByteReader(presentFields).u32leAt(0);

    const bool bounded = flags & kOrderBounds;
    if (bounded && !(flags & kOrderZeroBoundsDeltas)) {
        const uint8_t boundsFlags = r.u8();
        int32_t* const edges[4] = {&m_bounds.left, &m_bounds.top, &m_bounds.right, &m_bounds.bottom};
        for (int i = 0; i < 4; ++i) {
            if (boundsFlags & (0x01 << i))
                *edges[i] = int16_t(r.u16le());
            else if (boundsFlags & (0x10 << i))
                *edges[i] = int16_t(uint16_t(*edges[i] + int8_t(r.u8())));
        }
    }
    if (!r.ok())
        return kMalformed;

    primaryorders::FieldReader f(r, fieldFlags, flags & kOrderDeltaCoordinates);
    if (!primaryFields(f, type) || !r.ok())
        return kMalformed;

    rdpUpdate* u = update();
    if (u && bounded)
        u->SetBounds.call(m_context, &m_bounds);
    deliverPrimary(type);
    if (u && bounded)
        u->SetBounds.call(m_context, nullptr);
    return 0;
}

bool RDPUpdateParser::Impl::primaryFields(primaryorders::FieldReader& f, uint8_t type) {
    using namespace primaryorders;
    switch (type) {
    case kPrimaryDstBlt:
        return readPrimaryFields<kPrimaryDstBlt, DstBltFields>(f, m_dstBlt);
    case kPrimaryPatBlt:
        return readPrimaryFields<kPrimaryPatBlt, PatBltFields>(f, m_patBlt);
    case kPrimaryScrBlt:
        return readPrimaryFields<kPrimaryScrBlt, ScrBltFields>(f, m_scrBlt);
    case kPrimaryDrawNineGrid:
        return readPrimaryFields<kPrimaryDrawNineGrid, DrawNineGridFields>(f, m_drawNineGrid);
    case kPrimaryMultiDrawNineGrid:
        return readPrimaryFields<kPrimaryMultiDrawNineGrid, MultiDrawNineGridFields>(f, m_multiDrawNineGrid);
    case kPrimaryLineTo:
        return readPrimaryFields<kPrimaryLineTo, LineToFields>(f, m_lineTo);
    case kPrimaryOpaqueRect:
        return readPrimaryFields<kPrimaryOpaqueRect, OpaqueRectFields>(f, m_opaqueRect);
    case kPrimarySaveBitmap:
        return readPrimaryFields<kPrimarySaveBitmap, SaveBitmapFields>(f, m_saveBitmap);
    case kPrimaryMemBlt:
        return readPrimaryFields<kPrimaryMemBlt, MemBltFields>(f, m_memBlt);
    case kPrimaryMem3Blt:
        return readPrimaryFields<kPrimaryMem3Blt, Mem3BltFields>(f, m_mem3Blt);
    case kPrimaryMultiDstBlt:
        return readPrimaryFields<kPrimaryMultiDstBlt, MultiDstBltFields>(f, m_multiDstBlt);
    case kPrimaryMultiPatBlt:
        return readPrimaryFields<kPrimaryMultiPatBlt, MultiPatBltFields>(f, m_multiPatBlt);
    case kPrimaryMultiScrBlt:
        return readPrimaryFields<kPrimaryMultiScrBlt, MultiScrBltFields>(f, m_multiScrBlt);
    case kPrimaryMultiOpaqueRect:
        return readPrimaryFields<kPrimaryMultiOpaqueRect, MultiOpaqueRectFields>(f, m_multiOpaqueRect);
    case kPrimaryFastIndex:
        return readPrimaryFields<kPrimaryFastIndex, FastIndexFields>(f, m_fastIndex);
    case kPrimaryPolygonSC:
        return readPrimaryFields<kPrimaryPolygonSC, PolygonSCFields>(f, m_polygonSC);
    case kPrimaryPolygonCB:
        return readPrimaryFields<kPrimaryPolygonCB, PolygonCBFields>(f, m_polygonCB);
    case kPrimaryPolyline:
        return readPrimaryFields<kPrimaryPolyline, PolylineFields>(f, m_polyline);
    case kPrimaryFastGlyph:
        return readPrimaryFields<kPrimaryFastGlyph, FastGlyphFields>(f, m_fastGlyph);
    case kPrimaryEllipseSC:
        return readPrimaryFields<kPrimaryEllipseSC, EllipseSCFields>(f, m_ellipseSC);
    case kPrimaryEllipseCB:
        return readPrimaryFields<kPrimaryEllipseCB, EllipseCBFields>(f, m_ellipseCB);
    case kPrimaryGlyphIndex:
        return readPrimaryFields<kPrimaryGlyphIndex, GlyphIndexFields>(f, m_glyphIndex);
    default:
        return false;
    }
}

void RDPUpdateParser::Impl::deliverPrimary(uint8_t type) {
    rdpUpdate* u = update();
    if (!u)
        return;
    rdpPrimaryUpdate& p = u->primary;
    switch (type) {
    case kPrimaryDstBlt:
        return call(p.DstBlt, &m_dstBlt);
    case kPrimaryPatBlt:
        return call(p.PatBlt, &m_patBlt);
    case kPrimaryScrBlt:
        return call(p.ScrBlt, &m_scrBlt);
    case kPrimaryDrawNineGrid:
        return call(p.DrawNineGrid, &m_drawNineGrid);
    case kPrimaryMultiDrawNineGrid:
        return call(p.MultiDrawNineGrid, &m_multiDrawNineGrid);
    case kPrimaryLineTo:
        return call(p.LineTo, &m_lineTo);
    case kPrimaryOpaqueRect:
        return call(p.OpaqueRect, &m_opaqueRect);
    case kPrimarySaveBitmap:
        return call(p.SaveBitmap, &m_saveBitmap);
    case kPrimaryMemBlt:
        return call(p.MemBlt, &m_memBlt);
    case kPrimaryMem3Blt:
        return call(p.Mem3Blt, &m_mem3Blt);
    case kPrimaryMultiDstBlt:
        return call(p.MultiDstBlt, &m_multiDstBlt);
    case kPrimaryMultiPatBlt:
        return call(p.MultiPatBlt, &m_multiPatBlt);
    case kPrimaryMultiScrBlt:
        return call(p.MultiScrBlt, &m_multiScrBlt);
    case kPrimaryMultiOpaqueRect:
        return call(p.MultiOpaqueRect, &m_multiOpaqueRect);
    case kPrimaryFastIndex:
        return call(p.FastIndex, &m_fastIndex);
    case kPrimaryPolygonSC:
        return call(p.PolygonSC, &m_polygonSC);
    case kPrimaryPolygonCB:
        return call(p.PolygonCB, &m_polygonCB);
    case kPrimaryPolyline:
        return call(p.Polyline, &m_polyline);
    case kPrimaryFastGlyph:
        return call(p.FastGlyph, &m_fastGlyph);
    case kPrimaryEllipseSC:
        return call(p.EllipseSC, &m_ellipseSC);
    case kPrimaryEllipseCB:
        return call(p.EllipseCB, &m_ellipseCB);
    case kPrimaryGlyphIndex:
        return call(p.GlyphIndex, &m_glyphIndex);
    default:
        return;
    }
}

int32_t RDPUpdateParser::Impl::secondary(KByteReader& r) {
    const int32_t orderLength = r.s16le();
    const uint32_t extraFlags = r.u16le();
    const uint8_t type = r.u8();
    // The length counts the whole order less 13; the six header bytes are read.
    const int64_t bodyLength = int64_t(orderLength) + 13 - 6;
    if (!r.ok() || bodyLength < 0)
        return kMalformed;
    const uint8_t* body = r.bytes(uint64_t(bodyLength));
    if (!body)
        return kMalformed;
    KByteReader b(body, uint64_t(bodyLength));
    return secondaryBody(b, type, extraFlags);
}

int32_t RDPUpdateParser::Impl::secondaryBody(KByteReader& b, uint8_t type, uint32_t extraFlags) {
    switch (type) {
    case kSecondaryCacheBitmap:
    case kSecondaryCacheBitmapCompressed: {
        CACHE_BITMAP_ORDER o = {};
        o.cacheId = b.u8();
        b.u8();
        o.bitmapWidth = b.u8();
        o.bitmapHeight = b.u8();
        o.bitmapBpp = b.u8();
        readU16les(b, o.bitmapLength, o.cacheIndex);
        o.compressed = type == kSecondaryCacheBitmapCompressed;
        if (!readBitmapBits(b, o, !(extraFlags & kNoBitmapCompressionHeader)))
            return kMalformed;
        return deliverSecondary(b, &rdpSecondaryUpdate::CacheBitmap, o);
    }
    case kSecondaryCacheBitmapV2:
    case kSecondaryCacheBitmapV2Compressed: {
        CACHE_BITMAP_V2_ORDER o = {};
        o.cacheId = extraFlags & 0x0007;
        o.bitmapBpp = cacheBitmapBpp((extraFlags >> 3) & 0x0F);
        o.flags = extraFlags >> 7;
        if (o.flags & kCacheBitmapV2PersistentKey)
            readU32les(b, o.key1, o.key2);
        o.bitmapWidth = readTwoByteUnsigned(b);
        o.bitmapHeight = (o.flags & kCacheBitmapV2HeightSameAsWidth) ? o.bitmapWidth : readTwoByteUnsigned(b);
        o.bitmapLength = readFourByteUnsigned(b);
        o.cacheIndex = readTwoByteUnsigned(b);
        o.compressed = type == kSecondaryCacheBitmapV2Compressed;
        if (!readBitmapBits(b, o, !(o.flags & kCacheBitmapV2NoCompressionHeader)))
            return kMalformed;
        return deliverSecondary(b, &rdpSecondaryUpdate::CacheBitmapV2, o);
    }
    case kSecondaryCacheBitmapV3: {
        CACHE_BITMAP_V3_ORDER o = {};
        o.cacheId = extraFlags & 0x0003;
        o.bpp = cacheBitmapBpp((extraFlags >> 3) & 0x0F);
        o.flags = extraFlags >> 7;
        o.cacheIndex = b.u16le();
        readU32les(b, o.key1, o.key2);
        if (!readBitmapDataEx(b, o.bitmapData))
            return kMalformed;
        return deliverSecondary(b, &rdpSecondaryUpdate::CacheBitmapV3, o);
    }
    case kSecondaryCacheColorTable: {
        CACHE_COLOR_TABLE_ORDER& o = m_cacheColorTable;
        std::memset(&o, 0, sizeof o);
        o.cacheIndex = b.u8();
        o.numberColors = b.u16le();
        if (!b.ok() || o.numberColors > 256 || uint64_t(o.numberColors) * 4 > b.remaining())
            return kMalformed;
        for (uint32_t i = 0; i < o.numberColors; ++i)
            o.colorTable[i] = b.u32le() & 0x00FFFFFF;
        return deliverSecondary(b, &rdpSecondaryUpdate::CacheColorTable, o);
    }
    case kSecondaryCacheGlyph: {
        const bool v2 = m_context && m_context->settings && m_context->settings->glyphCacheV2;
        if (!v2) {
            CACHE_GLYPH_ORDER& o = m_cacheGlyph;
            o.cacheId = b.u8();
            o.cGlyphs = b.u8();
            const bool read = readGlyphs(b, o, extraFlags & kCacheGlyphUnicodePresent, [&b](GLYPH_DATA& g) {
                g.cacheIndex = b.u16le();
                g.x = b.s16le();
                g.y = b.s16le();
                readU16les(b, g.cx, g.cy);
            });
            return read ? deliverSecondary(b, &rdpSecondaryUpdate::CacheGlyph, o) : kMalformed;
        }
        CACHE_GLYPH_V2_ORDER& o = m_cacheGlyphV2;
        o.cacheId = extraFlags & 0x0F;
        o.flags = (extraFlags >> 4) & 0x0F;
        o.cGlyphs = extraFlags >> 8;
        const bool read = readGlyphs(b, o, o.flags & 0x01, [&b](GLYPH_DATA& g) {
            g.cacheIndex = b.u8();
            g.x = readTwoByteSigned(b);
            g.y = readTwoByteSigned(b);
            g.cx = readTwoByteUnsigned(b);
            g.cy = readTwoByteUnsigned(b);
        });
        return read ? deliverSecondary(b, &rdpSecondaryUpdate::CacheGlyphV2, o) : kMalformed;
    }
    case kSecondaryCacheBrush: {
        CACHE_BRUSH_ORDER& o = m_cacheBrush;
        std::memset(&o, 0, sizeof o);
        o.index = b.u8();
        o.bpp = brushFormatBpp(b.u8());
        o.cx = b.u8();
        o.cy = b.u8();
        o.style = b.u8();
        const uint32_t size = b.u8();
        const uint8_t* data = b.bytes(size);
        if (!b.ok() || !data || o.bpp == 0)
            return kMalformed;
        o.length = o.bpp * 8;
        if (o.bpp == 1) {
            if (size < 8)
                return kMalformed;
            // Rows come from the bottom; the record keeps them from the top.
            for (int row = 0; row < 8; ++row)
                o.data[7 - row] = data[row];
        } else {
            const uint32_t pixelBytes = o.bpp / 8;
            const uint32_t rowBytes = pixelBytes * 8;
            if (size == 16 + 4 * pixelBytes) {
                // Four colours: two-bit indices, eight rows of two bytes, then the colour table.
                const uint8_t* colors = data + 16;
                for (uint32_t row = 0; row < 8; ++row) {
                    for (uint32_t x = 0; x < 8; ++x) {
                        const uint32_t index = (data[row * 2 + x / 4] >> (6 - 2 * (x % 4))) & 0x03;
                        std::memcpy(o.data + (7 - row) * rowBytes + x * pixelBytes, colors + index * pixelBytes,
                                    pixelBytes);
                    }
                }
            } else if (size >= rowBytes * 8) {
                for (uint32_t row = 0; row < 8; ++row)
                    std::memcpy(o.data + (7 - row) * rowBytes, data + row * rowBytes, rowBytes);
            } else {
                return kMalformed;
            }
        }
        return deliverSecondary(b, &rdpSecondaryUpdate::CacheBrush, o);
    }
    default:
        return 0;  // an order the program does not use, skipped by its length
    }
}

int32_t RDPUpdateParser::Impl::altsec(KByteReader& r, uint8_t flags) {
    const uint8_t type = flags >> 2;
    switch (type) {
    case kAltSecSwitchSurface:
        return deliverAltSec(r, &rdpAltSecUpdate::SwitchSurface, SWITCH_SURFACE_ORDER{r.u16le()});
    case kAltSecCreateOffscreenBitmap: {
        CREATE_OFFSCREEN_BITMAP_ORDER o = {};
        const uint16_t idFlags = r.u16le();
        o.id = idFlags & 0x7FFF;
        readU16les(r, o.cx, o.cy);
        m_deleteList.clear();
        if (idFlags & 0x8000) {
            const uint32_t count = r.u16le();
            if (!r.ok() || uint64_t(count) * 2 > r.remaining())
                return kMalformed;
            m_deleteList.resize(count);
            for (uint16_t& index : m_deleteList)
                index = r.u16le();
        }
        o.deleteList.cIndices = uint32_t(m_deleteList.size());
        o.deleteList.indices = m_deleteList.data();
        return deliverAltSec(r, &rdpAltSecUpdate::CreateOffscreenBitmap, o);
    }
    case kAltSecStreamBitmapFirst: {
        STREAM_BITMAP_FIRST_ORDER o = {};
        o.bitmapFlags = r.u8();
        o.bitmapBpp = r.u8();
        readU16les(r, o.bitmapType, o.bitmapWidth, o.bitmapHeight);
        o.bitmapSize = (o.bitmapFlags & kStreamBitmapV2) ? r.u32le() : r.u16le();
        o.bitmapBlockSize = r.u16le();
        o.bitmapBlock = r.bytes(o.bitmapBlockSize);
        return deliverAltSec(r, &rdpAltSecUpdate::StreamBitmapFirst, o);
    }
    case kAltSecStreamBitmapNext: {
        STREAM_BITMAP_NEXT_ORDER o = {};
        o.bitmapFlags = r.u8();
        readU16les(r, o.bitmapType, o.bitmapBlockSize);
        o.bitmapBlock = r.bytes(o.bitmapBlockSize);
        return deliverAltSec(r, &rdpAltSecUpdate::StreamBitmapNext, o);
    }
    case kAltSecCreateNineGridBitmap: {
        CREATE_NINE_GRID_BITMAP_ORDER o = {};
        NINE_GRID_BITMAP_INFO& info = o.nineGridInfo;
        o.bitmapBpp = r.u8();
        readU16les(r, o.bitmapId, o.cx, o.cy);
        info.flFlags = r.u32le();
        readU16les(r, info.ulLeftWidth, info.ulRightWidth, info.ulTopHeight, info.ulBottomHeight);
        info.crTransparent = r.u32le();
        return deliverAltSec(r, &rdpAltSecUpdate::CreateNineGridBitmap, o);
    }
    case kAltSecGdiPlusFirst:
    case kAltSecGdiPlusEnd: {
        DRAW_GDIPLUS_FIRST_ORDER o = {};
        r.u8();
        o.cbSize = r.u16le();
        readU32les(r, o.cbTotalSize, o.cbTotalEmfSize);
        o.emfRecords = r.bytes(o.cbSize);
        if (type == kAltSecGdiPlusFirst)
            return deliverAltSec(r, &rdpAltSecUpdate::DrawGdiPlusFirst, o);
        const DRAW_GDIPLUS_END_ORDER end = {o.cbSize, o.cbTotalSize, o.cbTotalEmfSize, o.emfRecords};
        return deliverAltSec(r, &rdpAltSecUpdate::DrawGdiPlusEnd, end);
    }
    case kAltSecGdiPlusNext: {
        DRAW_GDIPLUS_NEXT_ORDER o = {};
        r.u8();
        o.cbSize = r.u16le();
        o.emfRecords = r.bytes(o.cbSize);
        return deliverAltSec(r, &rdpAltSecUpdate::DrawGdiPlusNext, o);
    }
    case kAltSecGdiPlusCacheFirst:
    case kAltSecGdiPlusCacheEnd:
    case kAltSecGdiPlusCacheNext: {
        // The three share their first fields; only the first and the last give the total size.
        DRAW_GDIPLUS_CACHE_FIRST_ORDER o = {};
        o.flags = r.u8();
        readU16les(r, o.cacheType, o.cacheIndex, o.cbSize);
        if (type != kAltSecGdiPlusCacheNext)
            o.cbTotalSize = r.u32le();
        o.emfRecords = r.bytes(o.cbSize);
        if (type == kAltSecGdiPlusCacheFirst)
            return deliverAltSec(r, &rdpAltSecUpdate::DrawGdiPlusCacheFirst, o);
        if (type == kAltSecGdiPlusCacheNext) {
            const DRAW_GDIPLUS_CACHE_NEXT_ORDER next = {o.flags, o.cacheType, o.cacheIndex, o.cbSize, o.emfRecords};
            return deliverAltSec(r, &rdpAltSecUpdate::DrawGdiPlusCacheNext, next);
        }
        const DRAW_GDIPLUS_CACHE_END_ORDER end = {o.flags,  o.cacheType,   o.cacheIndex,
                                                  o.cbSize, o.cbTotalSize, o.emfRecords};
        return deliverAltSec(r, &rdpAltSecUpdate::DrawGdiPlusCacheEnd, end);
    }
    case kAltSecWindow: {
        const uint8_t* rest = r.bytesAt(r.position(), r.remaining());
        size_t consumed = 0;
        if (!rest || rdp_window_order_parse(m_context, update(), rest, size_t(r.remaining()), &consumed) != 0)
            return kMalformed;
        r.skip(consumed);
        return r.ok() ? 0 : kMalformed;
    }
    case kAltSecCompDesk: {
        r.u8();
        const uint16_t size = r.u16le();
        r.skip(size);
        return r.ok() ? 0 : kMalformed;
    }
    case kAltSecFrameMarker:
        return deliverAltSec(r, &rdpAltSecUpdate::FrameMarker, FRAME_MARKER_ORDER{r.u32le()});
    default:
        return kMalformed;  // no length to skip it by
    }
}

// ---- The parser.

RDPUpdateParser::RDPUpdateParser(rdpContext* context, rdp_mppc_dec* bulk)
    : m_impl(std::make_unique<Impl>(context, bulk)) {}

RDPUpdateParser::~RDPUpdateParser() = default;

int32_t RDPUpdateParser::processFastPathUpdates(const uint8_t* data, size_t length) {
    return m_impl->checked(m_impl->fastPath(data, length));
}

int32_t RDPUpdateParser::processSlowPathUpdate(const uint8_t* data, size_t length) {
    return m_impl->checked(m_impl->slowPathUpdate(data, length));
}

int32_t RDPUpdateParser::processSlowPathPointer(const uint8_t* data, size_t length) {
    return m_impl->checked(m_impl->slowPathPointer(data, length));
}
