/*
 * Decodes ClearCodec messages and run-length coded alpha planes into a caller's destination of
 * four bytes a pixel. clear_decompress checks the header, then either copies a cached glyph or
 * paints up to three layers in a fixed order, residual, bands and subcodecs, each over the one
 * before. The context carries the sequence number, the bar and glyph caches and one temporary
 * buffer from message to message, so messages have to be decoded in sequence on the same context.
 * The decoders return 1 for success and another code for a failure, and pixels written before a
 * failure stay written.
 */
#include "RDPClearCodec.h"
#include "RDPColor.h"
#include "core/KResult.h"
#include "streams/KByteReader.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kInitialTempSize = 1024 * 1024;

// What reading a run length factor gives besides 1.
enum RunLengthStatus : int {
    // Zero doubles as "no byte at all". The residual and RLEX decoders check for at least one byte
    // beforehand, so they test only for the two negative results.
    kRunLengthMissing = 0,
    kRunLength16Missing = -1,
    kRunLength32Missing = -2,
};

// A run length factor: one byte, 0xFF announcing 16 bits, 0xFFFF announcing 32. 1, or where it
// is cut short.
int readRunLength(KByteReader& r, uint32_t* length) {
    if (r.remaining() < 1)
        return kRunLengthMissing;
    uint32_t v = r.u8();
    if (v == 0xFF) {
        if (r.remaining() < 2)
            return kRunLength16Missing;
        // The wider value replaces the shorter one and is not added to it: FF 2C 01 is 300, not
        // 555.
        v = r.u16le();
        if (v == 0xFFFF) {
            if (r.remaining() < 4)
                return kRunLength32Missing;
            v = r.u32le();
        }
    }
    *length = v;
    return 1;
}

// Where and how pixels are written. Coordinates given to row are relative to the rectangle, so the
// decoders never see its place in the destination.
struct Target {
    uint8_t* base;  // the rectangle's top-left pixel
    uint32_t step;
    bool redHigh;  // red << 16 (format type 1) or blue << 16
    uint32_t* row(uint32_t y) const { return reinterpret_cast<uint32_t*>(base + size_t(y) * step); }
    // The top byte is left 0. Blue 1, green 2, red 3 give 0x030201 with redHigh and 0x010203
    // without.
    uint32_t color(uint8_t b, uint8_t g, uint8_t r) const {
        return redHigh ? (uint32_t(r) << 16 | uint32_t(g) << 8 | b) : (uint32_t(b) << 16 | uint32_t(g) << 8 | r);
    }
};

// The buffer only grows and is shared by the residual and RLEX decoders, so its content counts
// only until the next use. When realloc fails, the old buffer and TempSize still match.
bool growTemp(CLEAR_CONTEXT* c, size_t bytes) {
    if (c->TempSize >= bytes)
        return true;
    auto* grown = static_cast<uint8_t*>(std::realloc(c->TempBuffer, bytes));
    if (!grown)
        return false;
    c->TempBuffer = grown;
    c->TempSize = bytes;
    return true;
}

// 1, KResultFail when growing failed, or `noPixels` when the entry has room but no pixels.
int growEntry(CLEAR_VBAR_ENTRY* e, uint32_t count, int noPixels) {
    // size is the room and count the pixels in use. An entry reused for a shorter bar keeps its
    // room, which saves a realloc when a taller one comes.
    if (count > e->size) {
        auto* grown = static_cast<uint32_t*>(std::realloc(e->pixels, size_t(count) * sizeof(uint32_t)));
        if (!grown)
            return KResultFail;
        e->pixels = grown;
        e->size = count;
    }
    if (e->size > 0 && !e->pixels)
        return noPixels;
    e->count = count;
    return 1;
}

// The temporary buffer is packed, with rows width pixels apart, while the destination's rows are
// step bytes apart; hence one copy per row.
void copyTempToRect(const CLEAR_CONTEXT* c, const Target& t, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const auto* src = reinterpret_cast<const uint32_t*>(c->TempBuffer);
    for (uint32_t j = 0; j < height; ++j)
        std::memcpy(t.row(y + j) + x, src + size_t(j) * width, size_t(width) * 4);
}

// Fills the whole rectangle from colour runs. They are gathered in the temporary buffer because a
// run may cross row ends, and the rectangle is written only once the runs add up exactly.
int decodeResidual(CLEAR_CONTEXT* c, KByteReader r, const Target& t, uint32_t width, uint32_t height) {
    const uint64_t total = uint64_t(width) * height;
    if (!growTemp(c, size_t(total) * 4))
        return kClearResidualBufferFailed;
    auto* out = reinterpret_cast<uint32_t*>(c->TempBuffer);
    uint64_t n = 0;
    while (r.remaining() > 0) {
        if (r.remaining() < 4)
            return kClearResidualRunIncomplete;
        const uint8_t b = r.u8();
        const uint8_t g = r.u8();
        const uint8_t red = r.u8();
        uint32_t run = 0;
        const int rc = readRunLength(r, &run);
        if (rc == kRunLength16Missing)
            return kClearResidualRunLengthIncomplete;
        if (rc == kRunLength32Missing)
            return kClearResidualRunLength32Incomplete;
        // Checked before writing, in 64 bits, so a run near the 32-bit limit cannot wrap past the
        // test.
        if (n + run > total)
            return kClearResidualRunsOverflow;
        const uint32_t color = t.color(b, g, red);
        for (uint32_t i = 0; i < run; ++i)
            out[n + i] = color;
        n += run;
    }
    if (n != total)
        return kClearResidualRunsShort;
    copyTempToRect(c, t, 0, 0, width, height);
    return 1;
}

// Paints bands column by column. Each column is a full bar from VBarStorage, or is put together
// from a short bar plus background and then stored there for later columns and messages.
int decodeBands(CLEAR_CONTEXT* c, KByteReader r, const Target& t, uint32_t width, uint32_t height) {
    while (r.remaining() > 0) {
        if (r.remaining() < 11)
            return kClearBandHeaderIncomplete;
        const uint16_t xStart = r.u16le();
        const uint16_t xEnd = r.u16le();
        const uint16_t yStart = r.u16le();
        const uint16_t yEnd = r.u16le();
        const uint8_t bb = r.u8();
        const uint8_t bg = r.u8();
        const uint8_t br = r.u8();
        const uint32_t background = t.color(bb, bg, br);
        if (xEnd < xStart)
            return kClearBandXEndBelowXStart;
        if (yEnd < yStart)
            return kClearBandYEndBelowYStart;
        // Both ends are inclusive: yStart 10 and yEnd 25 make bars of 16 pixels. For the same
        // reason xEnd equal to width is already outside.
        const uint32_t vBarHeight = uint32_t(yEnd) - yStart + 1;
        if (vBarHeight > CLEARCODEC_VBAR_MAX_HEIGHT)
            return kClearVBarTooTall;
        if (xEnd >= width || yEnd >= height)
            return kClearBandOutsideRectangle;
        for (uint32_t i = 0; i <= uint32_t(xEnd) - xStart; ++i) {
            if (r.remaining() < 2)
                return kClearVBarHeaderIncomplete;
            const uint16_t header = r.u16le();
            const CLEAR_VBAR_ENTRY* bar = nullptr;
            // Top bit set: the other 15 bits name a finished bar, and neither cursor moves. After
            // a cache reset the first bar put together lands in slot 0, so header 0x8000 fetches
            // it.
            if (header & 0x8000) {
                bar = &c->VBarStorage[header & 0x7FFF];
            } else {
                const CLEAR_VBAR_ENTRY* shortBar = nullptr;
                uint32_t yOn = 0;
                if (header & 0x4000) {
                    if (r.remaining() < 1)
                        return kClearShortVBarHitWithoutYOn;
                    yOn = r.u8();
                    // The low 14 bits name a stored short bar. Only its pixels are reused; yOn
                    // comes from the extra byte, so the same short bar can sit at another height.
                    shortBar = &c->ShortVBarStorage[header & 0x3FFF];
                } else {
                    // A new short bar: 0x0A04 gives yOn 4 and yOff 10, so 6 pixels, 18 bytes,
                    // follow. Equal values give an empty short bar and a column of pure
                    // background.
                    yOn = header & 0xFF;
                    const uint32_t yOff = (header >> 8) & 0x3F;
                    if (yOff < yOn)
                        return kClearShortVBarYOffBelowYOn;
                    const uint32_t count = yOff - yOn;
                    if (count > CLEARCODEC_VBAR_MAX_HEIGHT)
                        return kClearShortVBarTooTall;
                    if (r.remaining() < size_t(count) * 3)
                        return kClearShortVBarPixelsIncomplete;
                    if (c->ShortVBarStorageCursor >= CLEARCODEC_SHORT_VBAR_STORAGE_SIZE)
                        return kClearShortVBarCursorOutOfRange;
                    // The slot at the cursor is the oldest once the storage has wrapped, and its
                    // bar is overwritten. The cursor's order has to match the sender's, since
                    // later headers name slots by number.
                    CLEAR_VBAR_ENTRY* e = &c->ShortVBarStorage[c->ShortVBarStorageCursor];
                    const int rc = growEntry(e, count, kClearShortVBarEntryWithoutPixels);
                    if (rc != 1)
                        return rc;
                    for (uint32_t k = 0; k < count; ++k) {
                        const uint8_t b = r.u8();
                        const uint8_t g = r.u8();
                        const uint8_t red = r.u8();
                        e->pixels[k] = t.color(b, g, red);
                    }
                    shortBar = e;
                    // Moves for each new short bar, an empty one included, but not when a stored
                    // one is reused.
                    c->ShortVBarStorageCursor = (c->ShortVBarStorageCursor + 1) % CLEARCODEC_SHORT_VBAR_STORAGE_SIZE;
                }
                if (c->VBarStorageCursor >= CLEARCODEC_VBAR_STORAGE_SIZE)
                    return kClearVBarCursorOutOfRange;
                // Reached for new and for reused short bars alike: either way the full column
                // becomes a new entry of its own.
                CLEAR_VBAR_ENTRY* e = &c->VBarStorage[c->VBarStorageCursor];
                const int rc = growEntry(e, vBarHeight, kClearVBarEntryWithoutPixels);
                if (rc != 1)
                    return rc;
                // Background above, short bar, background below. With height 16, yOn 4 and 6
                // pixels, rows 0 to 3 and 10 to 15 are background. Each loop also stops at
                // vBarHeight, so a short bar reaching lower is cut off.
                uint32_t y = 0;
                for (; y < yOn && y < vBarHeight; ++y)
                    e->pixels[y] = background;
                for (uint32_t k = 0; k < shortBar->count && y < vBarHeight; ++k, ++y)
                    e->pixels[y] = shortBar->pixels[k];
                for (; y < vBarHeight; ++y)
                    e->pixels[y] = background;
                bar = e;
                c->VBarStorageCursor = (c->VBarStorageCursor + 1) % CLEARCODEC_VBAR_STORAGE_SIZE;
            }
            // Only a reused bar can fail here, since a new one was just given this height. It also
            // turns away a slot never filled, whose count is 0 while vBarHeight is at least 1.
            if (bar->count != vBarHeight)
                return kClearVBarHeightMismatch;
            const uint32_t x = xStart + i;
            for (uint32_t y = 0; y < vBarHeight; ++y)
                t.row(yStart + y)[x] = bar->pixels[y];
        }
    }
    return 1;
}

// Writes width * height packed pixels to the temporary buffer, which the caller must have grown to
// that size. Each segment is a run of one palette colour followed by a walk up the palette.
int decodeRlex(CLEAR_CONTEXT* c, KByteReader r, const Target& t, uint32_t width, uint32_t height) {
    if (r.remaining() < 1)
        return kClearRlexSegmentIncomplete;
    const uint32_t paletteCount = r.u8();
    if (paletteCount > 127)
        return kClearRlexPaletteTooLarge;
    if (r.remaining() < size_t(paletteCount) * 3)
        return kClearRlexSegmentIncomplete;
    uint32_t palette[127];
    for (uint32_t i = 0; i < paletteCount; ++i) {
        const uint8_t b = r.u8();
        const uint8_t g = r.u8();
        const uint8_t red = r.u8();
        palette[i] = t.color(b, g, red);
    }
    // The bits needed for a palette index, at least 1: 2 colours take 1 bit, 5 take 3, 127 take 7.
    // What is left of the packed byte is the suffix length.
    uint32_t numBits = 1;
    while ((uint32_t(1) << numBits) < paletteCount)
        ++numBits;
    const uint64_t total = uint64_t(width) * height;
    auto* out = reinterpret_cast<uint32_t*>(c->TempBuffer);
    uint64_t n = 0;
    while (r.remaining() > 0) {
        if (r.remaining() < 2)
            return kClearRlexSegmentIncomplete;
        const uint8_t packed = r.u8();
        // With 5 colours 0x14 splits into stop index 4 and suffix length 2, so the start index is
        // 2. A run of 3 then gives colour 2 three times, followed by colours 2, 3 and 4.
        const uint32_t stopIndex = packed & ((1u << numBits) - 1);
        const uint32_t suffixLength = packed >> numBits;
        uint32_t run = 0;
        const int rc = readRunLength(r, &run);
        if (rc == kRunLength16Missing)
            return kClearRlexRunLengthIncomplete;
        if (rc == kRunLength32Missing)
            return kClearRlexRunLength32Incomplete;
        // The first test has to come first: the unsigned subtraction would wrap when the suffix is
        // longer than the stop index. An empty palette fails here for every segment.
        if (stopIndex < suffixLength || stopIndex - suffixLength >= paletteCount)
            return kClearRlexStartOutsidePalette;
        if (stopIndex >= paletteCount)
            return kClearRlexStopOutsidePalette;
        const uint32_t startIndex = stopIndex - suffixLength;
        if (n + run > total)
            return kClearRlexRunOverflow;
        for (uint32_t i = 0; i < run; ++i)
            out[n + i] = palette[startIndex];
        n += run;
        // The suffix holds one pixel more than its length, because the start colour is written
        // again as its first pixel.
        if (n + suffixLength + 1 > total)
            return kClearRlexSegmentOverflow;
        for (uint32_t i = 0; i <= suffixLength; ++i)
            out[n + i] = palette[startIndex + i];
        n += suffixLength + 1;
    }
    if (n != total)
        return kClearRlexSegmentsShort;
    return 1;
}

// Each record has its own place, size and codec within the rectangle. Records are painted in the
// order they come, so a later one covers an earlier one.
int decodeSubcodecs(CLEAR_CONTEXT* c, KByteReader r, const Target& t, uint32_t width, uint32_t height) {
    while (r.remaining() > 0) {
        if (r.remaining() < 13)
            return kClearSubcodecHeaderIncomplete;
        const uint16_t xStart = r.u16le();
        const uint16_t yStart = r.u16le();
        const uint16_t w = r.u16le();
        const uint16_t h = r.u16le();
        const uint32_t byteCount = r.u32le();
        const uint8_t id = r.u8();
        if (r.remaining() < byteCount)
            return kClearSubcodecDataIncomplete;
        // The codec gets a reader of its own limited to byteCount, and r moves on by the whole
        // record, so the next header is found however much the codec reads.
        KByteReader data(r.current(), byteCount);
        r.skip(byteCount);
        // Widened to 32 bits before adding, so two 16-bit values cannot wrap and slip under width.
        if (uint32_t(xStart) + w > width)
            return kClearSubcodecTooWide;
        if (uint32_t(yStart) + h > height)
            return kClearSubcodecTooTall;
        // decodeRlex relies on this room and does not check it again; the other two codecs do not
        // use the temporary buffer.
        if (!growTemp(c, size_t(w) * h * 4))
            return kClearSubcodecBufferFailed;
        if (id == CLEARCODEC_SUBCODEC_UNCOMPRESSED) {
            // An exact match lets the loops below read three bytes a pixel without checking what
            // remains.
            if (byteCount != uint64_t(w) * h * 3)
                return kClearUncompressedSizeMismatch;
            for (uint32_t y = 0; y < h; ++y) {
                uint32_t* row = t.row(yStart + y) + xStart;
                for (uint32_t x = 0; x < w; ++x) {
                    const uint8_t b = data.u8();
                    const uint8_t g = data.u8();
                    const uint8_t red = data.u8();
                    row[x] = t.color(b, g, red);
                }
            }
        } else if (id == CLEARCODEC_SUBCODEC_NSCODEC) {
            if (nsc_decode_message(c->nsc, 32, w, h, data.current(), byteCount) != 1)
                return kClearNSCodecFailed;
            const uint8_t* px = c->nsc->BitmapData;
            for (uint32_t y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<uint8_t*>(t.row(yStart + y) + xStart);
                const uint8_t* s = px + size_t(y) * w * 4;
                if (t.redHigh) {
                    std::memcpy(row, s, size_t(w) * 4);
                } else {
                    // BitmapData fits a redHigh destination as it is; for the other order the
                    // first and third byte trade places.
                    for (uint32_t x = 0; x < w; ++x) {
                        row[4 * x] = s[4 * x + 2];
                        row[4 * x + 1] = s[4 * x + 1];
                        row[4 * x + 2] = s[4 * x];
                        row[4 * x + 3] = 0xFF;
                    }
                }
            }
        } else if (id == CLEARCODEC_SUBCODEC_RLEX) {
            const int rc = decodeRlex(c, data, t, w, h);
            if (rc != 1)
                return rc;
            // Copied only after the whole record decoded, so a broken one leaves its part of the
            // rectangle as it was.
            copyTempToRect(c, t, xStart, yStart, w, h);
        } else {
            return kClearUnknownSubcodec;
        }
    }
    return 1;
}

}  // namespace

CLEAR_CONTEXT* clear_context_new(int32_t compressor) {
    // Zeroed memory matters: the entries start with null pixels and size 0, which realloc, the
    // glyph hit test and clear_context_free all depend on.
    auto* c = static_cast<CLEAR_CONTEXT*>(std::calloc(1, sizeof(CLEAR_CONTEXT)));
    if (!c)
        return nullptr;
    c->Compressor = compressor;
    c->nsc = nsc_context_new();
    c->TempBuffer = static_cast<uint8_t*>(std::malloc(kInitialTempSize));
    if (!c->nsc || !c->TempBuffer) {
        clear_context_free(c);
        return nullptr;
    }
    nsc_set_pixel_format(c->nsc, 3);
    c->TempSize = kInitialTempSize;
    clear_context_reset(c);
    return c;
}

// Restarts the sequence and both cursors. Stored bars and glyphs keep their pixels and stay
// readable until they are overwritten.
int clear_context_reset(CLEAR_CONTEXT* context) {
    if (!context)
        return 0;
    context->seqNumber = 0;
    context->VBarStorageCursor = 0;
    context->ShortVBarStorageCursor = 0;
    return 1;
}

// Also used on a context that clear_context_new could only half build; free ignores the null
// pointers of entries never filled.
void clear_context_free(CLEAR_CONTEXT* context) {
    if (!context)
        return;
    nsc_context_free(context->nsc);
    std::free(context->TempBuffer);
    for (auto& e : context->GlyphCache)
        std::free(e.pixels);
    for (auto& e : context->VBarStorage)
        std::free(e.pixels);
    for (auto& e : context->ShortVBarStorage)
        std::free(e.pixels);
    std::free(context);
}

int clear_compress(CLEAR_CONTEXT* /*context*/, const uint8_t* /*src*/, uint32_t /*srcSize*/, uint8_t** /*dst*/,
                   uint32_t* /*dstSize*/) {
    return 1;
}

// Decodes one message into the rectangle at xDst, yDst of *dst. The data is checked against width
// and height only, so the caller has to make sure that the rectangle itself lies within the
// destination.
int clear_decompress(CLEAR_CONTEXT* context, const uint8_t* src, uint32_t srcSize, uint8_t** dst, uint32_t dstFormat,
                     uint32_t dstStep, uint32_t xDst, uint32_t yDst, uint32_t width, uint32_t height) {
    if (!dst)
        return kClearNoDestination;
    if (!*dst || !context || format_bytes(dstFormat) != 4)
        return kClearNullDestination;
    if (!src || srcSize < 2)
        return kClearTooShort;
    // Band and subcodec coordinates are 16 bits wide. The limit also keeps the pixel count below
    // 2^32, at most 65535 * 65535.
    if (width > 0xFFFF || height > 0xFFFF)
        return kClearTooLarge;
    KByteReader r(src, srcSize);
    const uint8_t glyphFlags = r.u8();
    const uint8_t seqNumber = r.u8();
    // An expected number of 0 takes whatever arrives, which is how a new or reset context picks up
    // the sender's count.
    if (context->seqNumber != 0 && context->seqNumber != seqNumber)
        return kClearSequenceMismatch;
    // Advanced before the body is decoded, so a message that fails later still counts. 255 is
    // followed by 0.
    context->seqNumber = (seqNumber + 1) % 256;
    // Only the cursors go back to 0; stored entries are kept, and the glyph cache is not affected.
    if (glyphFlags & CLEARCODEC_FLAG_CACHE_RESET) {
        context->VBarStorageCursor = 0;
        context->ShortVBarStorageCursor = 0;
    }
    const bool glyphIndexed = (glyphFlags & CLEARCODEC_FLAG_GLYPH_INDEX) != 0;
    if ((glyphFlags & CLEARCODEC_FLAG_GLYPH_HIT) && !glyphIndexed)
        return kClearGlyphHitWithoutIndex;
    const Target t{*dst + size_t(yDst) * dstStep + size_t(xDst) * 4, dstStep,
                   format_type(dstFormat) == FORMAT_TYPE_ARGB};
    const uint64_t pixels = uint64_t(width) * height;
    uint32_t glyphIndex = 0;
    if (glyphIndexed) {
        if (pixels > CLEARCODEC_GLYPH_MAX_PIXELS)
            return kClearGlyphTooLarge;
        if (r.remaining() < 2)
            return kClearGlyphIndexMissing;
        glyphIndex = r.u16le();
        if (glyphIndex >= CLEARCODEC_GLYPH_CACHE_SIZE)
            return kClearGlyphIndexOutOfRange;
        if (glyphFlags & CLEARCODEC_FLAG_GLYPH_HIT) {
            const CLEAR_GLYPH_ENTRY& g = context->GlyphCache[glyphIndex];
            if (!g.pixels)
                return kClearGlyphHitOnEmptyEntry;
            // The entry keeps a pixel count but no width and height. Its pixels are laid out in
            // rows of the present width, so the sender has to repeat the glyph's size.
            if (g.count < pixels)
                return kClearGlyphEntryTooSmall;
            for (uint32_t y = 0; y < height; ++y)
                std::memcpy(t.row(y), g.pixels + size_t(y) * width, size_t(width) * 4);
            // A hit is the whole message: no composition header is read and no layer is painted.
            return 1;
        }
    }
    if (r.remaining() < 12)
        return kClearCompositionHeaderMissing;
    const uint32_t residualByteCount = r.u32le();
    const uint32_t bandsByteCount = r.u32le();
    const uint32_t subcodecByteCount = r.u32le();
    // A layer with a byte count of 0 is skipped. Without a residual, pixels that no band or
    // subcodec covers keep what the destination held.
    if (residualByteCount > 0) {
        if (residualByteCount > r.remaining())
            return kClearResidualTooLong;
        const int rc = decodeResidual(context, KByteReader(r.current(), residualByteCount), t, width, height);
        if (rc != 1)
            return rc;
        // The decoder worked on a copy of the reader, so r itself still has to step over the
        // layer.
        r.skip(residualByteCount);
    }
    if (bandsByteCount > 0) {
        if (bandsByteCount > r.remaining())
            return kClearBandsTooLong;
        const int rc = decodeBands(context, KByteReader(r.current(), bandsByteCount), t, width, height);
        if (rc != 1)
            return rc;
        r.skip(bandsByteCount);
    }
    if (subcodecByteCount > 0) {
        if (subcodecByteCount > r.remaining())
            return kClearSubcodecsTooLong;
        const int rc = decodeSubcodecs(context, KByteReader(r.current(), subcodecByteCount), t, width, height);
        if (rc != 1)
            return rc;
        r.skip(subcodecByteCount);
    }
    if (glyphIndexed) {
        // Stored last and read back from the destination, so the entry holds the result of all
        // three layers, already in the destination's colour order.
        CLEAR_GLYPH_ENTRY* g = &context->GlyphCache[glyphIndex];
        const int rc = growEntry(g, static_cast<uint32_t>(pixels), kClearGlyphEntryWithoutPixels);
        if (rc != 1)
            return rc;
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(g->pixels + size_t(y) * width, t.row(y), size_t(width) * 4);
    }
    if (r.remaining() != 0)
        return kClearBytesLeftOver;
    return 1;
}

// Writes one alpha byte per pixel into a separate plane, either from raw rows or from runs. left
// and top count in plane bytes.
int alpha_decompress(const uint8_t* src, uint32_t srcSize, uint8_t* alphaPlane, uint32_t left, uint32_t top,
                     uint32_t width, uint32_t height, uint32_t dstStep, uint32_t dstFormat) {
    if (!src || !alphaPlane || format_bytes(dstFormat) != 4 || srcSize < 4)
        return KResultFail;
    KByteReader r(src, srcSize);
    if (r.u16le() != ALPHA_CODEC_SIGNATURE)
        return KResultFail;
    const uint16_t compressed = r.u16le();
    // dstStep is the step of the four-byte colour rows; the plane holds a quarter of that per row.
    const size_t planeStep = dstStep / 4;
    uint8_t* origin = alphaPlane + size_t(top) * planeStep + left;
    if (compressed == 0) {
        // The four header bytes plus one byte a pixel, exactly, so the row copies below need no
        // check of their own.
        if (uint64_t(srcSize) != 4 + uint64_t(width) * height)
            return KResultFail;
        for (uint32_t y = 0; y < height; ++y) {
            std::memcpy(origin + size_t(y) * planeStep, r.current(), width);
            r.skip(width);
        }
        return 1;
    }
    const uint64_t total = uint64_t(width) * height;
    uint64_t n = 0;
    while (r.remaining() > 0) {
        const uint8_t alpha = r.u8();
        uint32_t run = 0;
        // This also covers width 0: total is then 0, each run above 0 is refused, and the division
        // below is never reached.
        if (readRunLength(r, &run) != 1 || n + run > total)
            return KResultFail;
        while (run > 0) {
            const uint32_t x = static_cast<uint32_t>(n % width);
            const uint32_t y = static_cast<uint32_t>(n / width);
            // A run is cut at row ends because the plane's rows may be further apart than width.
            // With width 10, n 8 and a run of 5, 2 bytes end row 0 and 3 begin row 1.
            const uint32_t span = run < width - x ? run : width - x;
            std::memset(origin + size_t(y) * planeStep + x, alpha, span);
            run -= span;
            n += span;
        }
    }
    return 1;
}
