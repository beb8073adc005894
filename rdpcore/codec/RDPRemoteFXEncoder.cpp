/*
 * Compresses a pixel image into 64 by 64 tiles and writes them as a stream of typed blocks.
 * rfx_encode_message merges the caller's rectangles into a region, walks the tiles it touches and
 * runs encodeTile on them, inline or on a thread pool: pixels to planes, colour conversion,
 * wavelet, quantization, entropy coding. The message can then be divided by rfx_split_message and
 * is serialised by rfx_write_message. The context links these steps through its pools,
 * quantization table, frame counter, coding mode and header state. Messages borrow the context's
 * table, so it has to outlive them.
 */
#include "RDPRemoteFXEncoder.h"

#include "RDPPrimitives.h"
#include "RDPRegion16.h"
#include "wStream.h"

#include "streams/KBitSpanWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Not tied to NDEBUG as assert is, so a broken precondition stops the process in release builds
// too.
[[noreturn]] void programmingError(const char* function, const char* condition) {
    std::fprintf(stderr, "%s: assertion failed: %s\n", function, condition);
    std::abort();
}

// Ordered LL3, LH3, HL3, HH3, LH2, HL2, HH2, LH1, HL1, HH1, the order in which
// rfx_quantization_encode looks values up and rfx_write_message packs them.
constexpr uint32_t kDefaultQuant[10] = {6, 6, 6, 6, 7, 7, 8, 8, 8, 9};

// --- component coding ----------------------------------------------------------------------

// One level of the forward wavelet over a 2w x 2w block, the inverse of the decoder's level:
// vertical into the scratch buffer (w low rows, then w high rows), then horizontal back into
// the block as HL, LH, HH and LL.
void forwardLevel(int16_t* buffer, int16_t* scratch, int w) {
    // Both buffers need room for n2 * n2 samples: 4096 when w is 32.
    const int n2 = 2 * w;
    // One line of 2w samples, `stride` apart, into w low and w high values.
    auto line = [w](const int16_t* x, int stride, int16_t* l, int lStride, int16_t* h, int hStride) {
        for (int n = 0; n < w; ++n) {
            const int even = x[2 * n * stride];
            // The last even sample has no right neighbour, so it is used twice, as if the line
            // were mirrored at its end.
            const int next = n < w - 1 ? x[(2 * n + 2) * stride] : x[(2 * n) * stride];
            h[n * hStride] = static_cast<int16_t>((x[(2 * n + 1) * stride] - ((even + next) >> 1)) >> 1);
        }
        // A separate pass, because a low value needs the high values on both sides of it. With x
        // starting 10, 20, 14, h[0] is (20 - 12) >> 1 = 4 and l[0] is 10 + 4 = 14.
        for (int n = 0; n < w; ++n) {
            // The rounding the decoder's step takes away (l[0] has none there either).
            const int hn = h[n * hStride];
            const int update = n > 0 ? (h[(n - 1) * hStride] + hn + 1) >> 1 : hn;
            l[n * lStride] = static_cast<int16_t>(x[2 * n * stride] + update);
        }
    };
    int16_t* low = scratch;
    // The low half takes w rows of n2 samples, so the high half starts right behind it.
    int16_t* high = scratch + w * n2;
    for (int col = 0; col < n2; ++col)
        line(buffer + col, n2, low + col, n2, high + col, n2);
    // The block can be overwritten now because its samples live on in scratch. LL goes last, at 3
    // * w * w, which is where rfx_dwt_2d_encode starts the next level.
    int16_t* hl = buffer;
    int16_t* lh = buffer + w * w;
    int16_t* hh = buffer + 2 * w * w;
    int16_t* ll = buffer + 3 * w * w;
    for (int row = 0; row < w; ++row) {
        line(low + row * n2, 1, ll + row * w, 1, hl + row * w, 1);
        line(high + row * n2, 1, lh + row * w, 1, hh + row * w, 1);
    }
}

// Writes value >> kr as that many ones and a closing zero, then the low kr bits. krp is kr in
// eighths and adapts from call to call, so the caller keeps one krp for the whole component. With
// krp 8 and value 5, kr is 1 and vk is 2: the bits are 1, 1, 0 and then 1, and krp becomes 10.
void golombRice(KBitSpanWriter& out, int& krp, uint32_t value) {
    const int kr = krp >> 3;
    const uint32_t vk = value >> kr;
    out.ones(vk);
    out.bit(0);
    if (kr)
        out.put(value & ((1u << kr) - 1), kr);
    // A quotient of exactly 1 means the parameter fits, so krp stays as it is. The decoder has to
    // adapt in the same way, so these constants cannot be changed on one side alone.
    if (vk == 0)
        krp = std::max(0, krp - 2);
    else if (vk > 1)
        krp = std::min(80, krp + static_cast<int>(vk));
}

// Interleaves the signs so that small magnitudes get small codes: 0, -1, 1, -2 become 0, 1, 2, 3.
uint32_t mapSigned(int v) { return v < 0 ? static_cast<uint32_t>(-2 * v - 1) : static_cast<uint32_t>(2 * v); }

// --- tiles -----------------------------------------------------------------------------------

struct PixelReader {
    int32_t format;
    // Three bytes per entry in the order R, G, B. It is read for formats 6 and 7 only; format 7
    // can index up to entry 255, so it needs 768 bytes.
    const uint8_t* palette;
    // R, G and B of pixel x of a row.
    bool read(const uint8_t* row, uint32_t x, int16_t* r, int16_t* g, int16_t* b) const {
        switch (format) {
        case 0:
            *b = row[4 * x], *g = row[4 * x + 1], *r = row[4 * x + 2];
            return true;
        case 1:
            *r = row[4 * x], *g = row[4 * x + 1], *b = row[4 * x + 2];
            return true;
        case 2:
            *b = row[3 * x], *g = row[3 * x + 1], *r = row[3 * x + 2];
            return true;
        case 3:
            *r = row[3 * x], *g = row[3 * x + 1], *b = row[3 * x + 2];
            return true;
        case 4:
        case 5: {
            const uint32_t v = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
            const uint32_t lo = v & 0x1F, hi = (v >> 11) & 0x1F;
            // Repeats the top three bits at the bottom so that the full range is reached: 31
            // becomes 255 rather than 248, and 16 becomes 132.
            const auto widen = [](uint32_t c) { return static_cast<int16_t>((c << 3) | (c >> 2)); };
            *g = static_cast<int16_t>(((v >> 5) & 0x3F) << 2);
            *r = widen(format == 4 ? lo : hi);
            *b = widen(format == 4 ? hi : lo);
            return true;
        }
        case 6: {
            // Eight pixels share four bytes, one byte per bit of the index, with the leftmost
            // pixel in the top bit. Pixel 10 is read from the second group, at byte 4, by a shift
            // of 5.
            const uint8_t* group = row + (x / 8) * 4;
            uint32_t index = 0;
            for (int bit = 0; bit < 4; ++bit)
                index |= ((group[bit] >> (7 - x % 8)) & 1u) << bit;
            return paletteEntry(index, r, g, b);
        }
        case 7:
            return paletteEntry(row[x], r, g, b);
        default:
            return false;
        }
    }
    bool paletteEntry(uint32_t index, int16_t* r, int16_t* g, int16_t* b) const {
        if (!palette)
            return false;
        *r = palette[3 * index], *g = palette[3 * index + 1], *b = palette[3 * index + 2];
        return true;
    }
};

// A set is ten consecutive values, so index 2 starts at value 20. The index is not checked against
// numQuant here.
const uint32_t* quantSet(const RFX_CONTEXT* context, uint8_t index) { return context->quantValues + 10 * index; }

// Turns one plane into its coded bytes, overwriting the coefficients on the way. The order is
// fixed: the wavelet makes the bands, quantization shrinks them, and the LL3 differences are taken
// from quantized values.
bool encodeComponent(RFX_CONTEXT* context, const uint32_t* quant, int16_t* coefficients, uint8_t* dst,
                     uint16_t* length) {
    // With UseThreads, several workers take from this pool at the same time, so it has to cope
    // with concurrent use.
    auto* scratch = static_cast<int16_t*>(buffer_pool_take(context->priv->BufferPool, -1));
    if (!scratch)
        return false;
    context->forwardDwt(coefficients, scratch);
    buffer_pool_return(context->priv->BufferPool, scratch);
    context->quantize(coefficients, quant);
    int16_t* ll3 = coefficients + 4032;
    // Runs backwards so that the left neighbour is still its full value when it is subtracted. 50,
    // 52, 51 becomes 50, 2, -1; the first value is kept as the start of the chain.
    for (int i = 63; i > 0; --i)
        ll3[i] = static_cast<int16_t>(ll3[i] - ll3[i - 1]);
    const int n = rfx_rlgr_encode(context->rlgrMode, coefficients, RFX_COMPONENT_COEFFICIENTS, dst,
                                  static_cast<uint32_t>(RFX_ENCODED_COMPONENT_MAX));
    if (n < 0)
        return false;
    *length = static_cast<uint16_t>(n);
    return true;
}

// May run on a pool thread. It writes to its own tile and to buffers it takes itself, and reads
// the context's format, palette, mode and quantization values, which must not change while tiles
// are being encoded.
bool encodeTile(RFX_CONTEXT* context, RFX_TILE* tile) {
    // One buffer holds the three planes back to back, so it must have room for three times
    // RFX_COMPONENT_COEFFICIENTS samples.
    auto* planes = static_cast<int16_t*>(buffer_pool_take(context->priv->BufferPool, -1));
    if (!planes)
        return false;
    int16_t* r = planes;
    int16_t* g = planes + RFX_COMPONENT_COEFFICIENTS;
    int16_t* b = planes + 2 * RFX_COMPONENT_COEFFICIENTS;
    const PixelReader reader{context->pixelFormat, context->palette};
    bool readable = true;
    for (uint32_t y = 0; y < tile->height && readable; ++y) {
        const uint8_t* row = tile->data + size_t(y) * tile->scanline;
        for (uint32_t x = 0; x < tile->width; ++x) {
            // Planes have a fixed stride of RFX_TILE_SIZE even for a narrower tile, because the
            // wavelet works on full 64 by 64 blocks.
            const size_t i = size_t(y) * RFX_TILE_SIZE + x;
            if (!reader.read(row, x, &r[i], &g[i], &b[i])) {
                readable = false;
                break;
            }
        }
    }
    // A tile cut by the image's edge repeats its last column and row.
    for (int16_t* p : {r, g, b}) {
        // Needs a width and height of at least 1, which rfx_encode_message ensures by clipping the
        // region to the image. Repeating the edge avoids a hard step that would cost large
        // coefficients.
        for (uint32_t y = 0; y < tile->height; ++y)
            for (uint32_t x = tile->width; x < uint32_t(RFX_TILE_SIZE); ++x)
                p[y * RFX_TILE_SIZE + x] = p[y * RFX_TILE_SIZE + tile->width - 1];
        // Comes after the columns, so the row being copied is already filled to its full width.
        for (uint32_t y = tile->height; y < uint32_t(RFX_TILE_SIZE); ++y)
            std::memcpy(p + y * RFX_TILE_SIZE, p + (tile->height - 1) * RFX_TILE_SIZE, RFX_TILE_SIZE * 2);
    }
    const rdp_size size{RFX_TILE_SIZE, RFX_TILE_SIZE};
    const int16_t* const src[3] = {r, g, b};
    int16_t* const dst[3] = {r, g, b};
    // Converts in place: afterwards r holds Y, g holds Cb and b holds Cr, which is how they are
    // passed on below.
    pixel_ops_get()->rgb_to_ycbcr_planes(src, RFX_TILE_SIZE * 2, dst, RFX_TILE_SIZE * 2, &size);
    uint8_t* out = tile->YCbCrData;
    // The first component to fail skips the rest, yet the planes still go back to the pool.
    const bool ok =
        encodeComponent(context, quantSet(context, tile->quantIdxY), r, out + RFX_COMPONENT_OFFSET_Y, &tile->YLen) &&
        encodeComponent(context, quantSet(context, tile->quantIdxCb), g, out + RFX_COMPONENT_OFFSET_CB, &tile->CbLen) &&
        encodeComponent(context, quantSet(context, tile->quantIdxCr), b, out + RFX_COMPONENT_OFFSET_CR, &tile->CrLen);
    buffer_pool_return(context->priv->BufferPool, planes);
    return ok;
}

struct EncodeWork {
    RFX_TILE* tile;
    RFX_CONTEXT* context;
    // A thread pool callback has no return value, so failure is left here. It is read after the
    // work has been waited for, which is why it needs no lock.
    bool failed;
};

void encodeWorkCallback(PTP_CALLBACK_INSTANCE, void* param, PTP_WORK) {
    auto* work = static_cast<EncodeWork*>(param);
    if (!encodeTile(work->context, work->tile))
        work->failed = true;
}

void updateProperties(RFX_CONTEXT* context) {
    // Equals the word that rfx_write_message puts in its context block, shifted left by one with
    // bit 0 set: 0x2028 << 1 | 1 is 0x4051, and 0x0200 << 1 is 0x0400. The two expressions have to
    // change together.
    context->properties = uint16_t(0x4051 | (context->flags << 1) | (context->rlgrMode == RLGR1 ? 0x0400 : 0x1000));
}

bool installDefaultQuant(RFX_CONTEXT* context) {
    // An existing table is kept. Otherwise the indices are reset to 0 below, since the default
    // table has just one set.
    if (context->numQuant > 0 && context->quantValues)
        return true;
    auto* values = static_cast<uint32_t*>(std::malloc(sizeof(kDefaultQuant)));
    if (!values)
        return false;
    std::memcpy(values, kDefaultQuant, sizeof(kDefaultQuant));
    std::free(context->quantValues);
    context->quantValues = values;
    context->numQuant = 1;
    context->quantIdxY = context->quantIdxCb = context->quantIdxCr = 0;
    return true;
}

// The fixed 19 bytes are the 6 byte block header, three quantization indices, two 16-bit tile
// positions and three 16-bit lengths. Valid only once the tile has been encoded.
uint32_t tileSize(const RFX_TILE* tile) { return 19u + tile->YLen + tile->CbLen + tile->CrLen; }

RFX_RECT* copyRects(const RFX_RECT* rects, uint16_t count) {
    // An empty list still gets an array, so a null result can only mean that memory ran out.
    auto* out = new (std::nothrow) RFX_RECT[count ? count : 1];
    if (out && count)
        std::memcpy(out, rects, sizeof(RFX_RECT) * count);
    return out;
}

// The length counts the whole block, including the six bytes written here.
void writeBlockHeader(wStream* s, uint16_t type, uint32_t length) {
    s->writeU16(type);
    s->writeU32(length);
}

}  // namespace

// Each level works on the LL quarter the one before left at the end of its block: 3072 is 3 * 32 *
// 32, and 3840 adds 3 * 16 * 16. The scratch buffer is reused and needs 4096 samples, as the first
// level does.
void rfx_dwt_2d_encode(int16_t* buffer, int16_t* scratch) {
    forwardLevel(buffer, scratch, 32);
    forwardLevel(buffer + 3072, scratch, 16);
    forwardLevel(buffer + 3840, scratch, 8);
}

void rfx_quantization_encode(int16_t* buffer, const uint32_t* quant) {
    struct Band {
        int first, count, q;
    };
    // HL1, LH1, HH1, HL2, LH2, HH2, HL3, LH3, HH3, LL3 and their values in `quant`.
    static const Band bands[] = {{0, 1024, 8},   {1024, 1024, 7}, {2048, 1024, 9}, {3072, 256, 5}, {3328, 256, 4},
                                 {3584, 256, 6}, {3840, 64, 2},   {3904, 64, 1},   {3968, 64, 3},  {4032, 64, 0}};
    // The picture's fixed point has five fraction bits: the shift by the value minus one is a
    // shift by value - 6 here, then five more for every band.
    for (const Band& band : bands) {
        const int q = static_cast<int>(quant[band.q]);
        // A value of 6 means no shift here, and the rounding term below would need a negative
        // shift count.
        if (q <= 6)
            continue;
        // Adds half a step before shifting, so the result is rounded to nearest. With q = 9, 800
        // becomes 804 >> 3 = 100, and the final step makes that 116 >> 5 = 3.
        for (int i = band.first; i < band.first + band.count; ++i)
            buffer[i] = static_cast<int16_t>((buffer[i] + (1 << (q - 7))) >> (q - 6));
    }
    for (size_t i = 0; i < RFX_COMPONENT_COEFFICIENTS; ++i)
        buffer[i] = static_cast<int16_t>((buffer[i] + 16) >> 5);
}

int rfx_rlgr_encode(RLGR_MODE mode, const int16_t* data, uint32_t count, uint8_t* dst, uint32_t capacity) {
    KBitSpanWriter out(dst, capacity);
    // Both parameters are in eighths of a bit, so they start at 1 bit and can drift slowly between
    // coefficients. While k is above 0 the coder counts runs of zeros; at 0 it codes values
    // directly.
    int kp = 8, krp = 8;
    int k = kp >> 3;
    uint32_t i = 0;
    while (i < count && !out.full()) {
        if (k) {
            uint32_t zeros = 0;
            while (i < count && data[i] == 0) {
                ++zeros;
                ++i;
            }
            // One 0 bit stands for a full run of 1 << k zeros, and k grows as runs continue. From
            // kp 8, five zeros give a 0 bit for two, another for two more, and leave 1 to be
            // written in two bits, since kp is then 16.
            while (zeros >= (1u << k)) {
                out.bit(0);
                zeros -= 1u << k;
                kp = std::min(80, kp + 4);
                k = kp >> 3;
            }
            out.bit(1);
            out.put(zeros, k);
            // A run that reaches the end still has its terminating value; the decoder drops it,
            // having all its coefficients already.
            const int v = i < count ? data[i++] : 1;
            out.bit(v < 0 ? 1 : 0);
            // The value that ends a run is known not to be zero, so its magnitude is sent less
            // one.
            golombRice(out, krp, static_cast<uint32_t>(std::abs(v) - 1));
            kp = std::max(0, kp - 6);
            k = kp >> 3;
        } else if (mode == RLGR1) {
            // In this mode a single value is coded at a time; zeros push kp up, back towards run
            // coding.
            const uint32_t code = mapSigned(data[i++]);
            golombRice(out, krp, code);
            kp = code == 0 ? std::min(80, kp + 3) : std::max(0, kp - 3);
            k = kp >> 3;
        } else {
            const uint32_t first = mapSigned(data[i++]);
            // Values go in pairs here, and an odd one at the end is paired with 0.
            const uint32_t second = i < count ? mapSigned(data[i++]) : 0;
            const uint32_t sum = first + second;
            golombRice(out, krp, sum);
            // The first value is at most the sum, so the bit length of the sum is enough for it,
            // and the decoder gets the second by subtraction. For 3 and 2 the sum is 5, and 3 is
            // written in three bits. Zero is kept away from __builtin_clz, whose result is
            // undefined for it.
            const int n = sum ? 32 - __builtin_clz(sum) : 0;
            out.put(first, n);
            // When just one of the pair is zero, kp stays as it is.
            if (first && second)
                kp = std::max(0, kp - 6);
            else if (!first && !second)
                kp = std::min(80, kp + 6);
            k = kp >> 3;
        }
    }
    const uint64_t written = out.finish();
    // A cut-off code would decode to a different tile: one that does not fit fails instead.
    return out.full() ? -1 : int(written);
}

RFX_MESSAGE* rfx_encode_message(RFX_CONTEXT* context, const RFX_RECT* rects, size_t numRects, const uint8_t* data,
                                uint32_t width, uint32_t height, uint32_t scanline) {
    constexpr const char* fn = "RFX_MESSAGE* rfx_encode_message(RFX_CONTEXT*, const RFX_RECT*, size_t, const BYTE*, "
                               "UINT32, UINT32, UINT32)";
    if (!context || !context->priv)
        programmingError(fn, "context && context->priv");
    if (!data || !rects || numRects == 0 || width == 0 || height == 0 || scanline == 0)
        programmingError(fn, "data && rects && numRects > 0 && width > 0 && height > 0 && scanline > 0");
    // Rectangles and tile positions are 16-bit, so a larger image could not be addressed.
    if (width > 0xFFFF || height > 0xFFFF)
        return nullptr;
    RFX_CONTEXT_PRIV* priv = context->priv;
    // Fills in the plain versions only where the context has no routine installed.
    if (!context->forwardDwt)
        context->forwardDwt = rfx_dwt_2d_encode;
    if (!context->quantize)
        context->quantize = rfx_quantization_encode;
    auto* message = new (std::nothrow) RFX_MESSAGE();
    if (!message)
        return nullptr;
    // The message owns its rectangles: whoever releases it, alone or after a split, frees them
    // with it and nothing is left behind.
    message->ownsRects = true;
    if (context->state == RFX_STATE_SEND_HEADERS)
        updateProperties(context);
    message->frameIdx = context->frameIdx++;
    if (!installDefaultQuant(context)) {
        delete message;
        return nullptr;
    }
    message->numQuant = context->numQuant;
    message->quantVals = context->quantValues;

    REGION16 region;
    REGION16 made;
    region16_init(&region);
    region16_init(&made);
    std::vector<PTP_WORK> works;
    std::vector<EncodeWork> params;
    bool ok = true;
    for (size_t i = 0; i < numRects && ok; ++i) {
        const RECTANGLE_16 r{rects[i].x, rects[i].y,
                             uint16_t(std::min<uint32_t>(0xFFFF, uint32_t(rects[i].x) + rects[i].width)),
                             uint16_t(std::min<uint32_t>(0xFFFF, uint32_t(rects[i].y) + rects[i].height))};
        ok = region16_union_rect(&region, &region, &r);
    }
    const RECTANGLE_16 image{0, 0, uint16_t(width), uint16_t(height)};
    ok = ok && region16_intersect_rect(&region, &region, &image);
    if (ok && region16_is_empty(&region))
        ok = false;  // nothing of the image to send
    uint64_t n = 0;
    const RECTANGLE_16* regionRects = ok ? region16_rects(&region, &n) : nullptr;
    if (ok && n > 0xFFFF)
        ok = false;
    if (ok) {
        const RECTANGLE_16* e = region16_extents(&region);
        const uint32_t maxTilesX = (e->right - 1) / 64u - e->left / 64u + 1;
        const uint32_t maxTilesY = (e->bottom - 1) / 64u - e->top / 64u + 1;
        const size_t maxTiles = size_t(maxTilesX) * maxTilesY;
        message->tiles = new (std::nothrow) RFX_TILE*[maxTiles]();
        message->rects = new (std::nothrow) RFX_RECT[n];
        ok = message->tiles && message->rects;
        if (ok) {
            message->numRects = static_cast<uint16_t>(n);
            for (uint64_t i = 0; i < n; ++i) {
                const RECTANGLE_16& r = regionRects[i];
                message->rects[i] = {r.left, r.top, uint16_t(r.right - r.left), uint16_t(r.bottom - r.top)};
            }
            if (priv->UseThreads) {
                works.assign(maxTiles, nullptr);
                params.resize(maxTiles);
            }
        }
        for (uint64_t i = 0; i < n && ok; ++i) {
            const RECTANGLE_16& r = regionRects[i];
            for (uint32_t yIdx = r.top / 64u; yIdx <= (r.bottom - 1u) / 64u && ok; ++yIdx) {
                for (uint32_t xIdx = r.left / 64u; xIdx <= (r.right - 1u) / 64u && ok; ++xIdx) {
                    const uint32_t x = xIdx * 64, y = yIdx * 64;
                    const uint32_t w = std::min<uint32_t>(64, width - x);
                    const uint32_t h = std::min<uint32_t>(64, height - y);
                    const RECTANGLE_16 tileRect{uint16_t(x), uint16_t(y), uint16_t(x + w), uint16_t(y + h)};
                    if (region16_intersects_rect(&made, &tileRect))
                        continue;
                    if (message->numTiles >= maxTiles) {
                        ok = false;
                        break;
                    }
                    auto* tile = static_cast<RFX_TILE*>(object_pool_take(priv->TilePool));
                    if (!tile) {
                        ok = false;
                        break;
                    }
                    tile->xIdx = uint16_t(xIdx);
                    tile->yIdx = uint16_t(yIdx);
                    tile->x = uint16_t(x);
                    tile->y = uint16_t(y);
                    tile->width = w;
                    tile->height = h;
                    tile->scanline = scanline;
                    if (tile->ownsData) {
                        std::free(tile->data);
                        tile->ownsData = false;
                    }
                    tile->data =
                        const_cast<uint8_t*>(data) + size_t(y) * scanline + size_t(x) * context->bitsPerPixel / 8;
                    tile->quantIdxY = context->quantIdxY;
                    tile->quantIdxCb = context->quantIdxCb;
                    tile->quantIdxCr = context->quantIdxCr;
                    tile->YLen = tile->CbLen = tile->CrLen = 0;
                    tile->YCbCrData = static_cast<uint8_t*>(buffer_pool_take(priv->BufferPool, -1));
                    message->tiles[message->numTiles++] = tile;
                    if (!tile->YCbCrData) {
                        ok = false;
                        break;
                    }
                    tile->YData = tile->YCbCrData + RFX_COMPONENT_OFFSET_Y;
                    tile->CbData = tile->YCbCrData + RFX_COMPONENT_OFFSET_CB;
                    tile->CrData = tile->YCbCrData + RFX_COMPONENT_OFFSET_CR;
                    if (priv->UseThreads) {
                        const size_t t = message->numTiles - 1u;
                        params[t] = {tile, context, false};
                        works[t] = CreateThreadpoolWork(encodeWorkCallback, &params[t], &priv->ThreadPoolEnv);
                        if (!works[t]) {
                            ok = false;
                            break;
                        }
                        SubmitThreadpoolWork(works[t]);
                    } else if (!encodeTile(context, tile)) {
                        ok = false;
                        break;
                    }
                    ok = region16_union_rect(&made, &made, &tileRect);
                }
            }
        }
    }
    // Every submitted tile is waited for, whatever happened, before its message can go.
    for (size_t t = 0; t < works.size(); ++t) {
        if (!works[t])
            continue;
        WaitForThreadpoolWorkCallbacks(works[t], false);
        CloseThreadpoolWork(works[t]);
        if (params[t].failed)
            ok = false;
    }
    region16_uninit(&region);
    region16_uninit(&made);
    if (ok && message->numTiles == 0)
        ok = false;
    if (!ok) {
        rfx_release_message(context, message);
        return nullptr;
    }
    message->tilesDataSize = 0;
    for (uint16_t t = 0; t < message->numTiles; ++t)
        message->tilesDataSize += tileSize(message->tiles[t]);
    return message;
}

RFX_MESSAGE* rfx_split_message(RFX_CONTEXT* context, RFX_MESSAGE* message, size_t* numMessages, size_t maxDataSize) {
    if (!context || !message || !numMessages || maxDataSize <= 1024)
        return nullptr;
    const size_t limit = maxDataSize - 1024;
    const size_t capacity = 4 * ((message->tilesDataSize + limit) / limit);
    auto* messages = new (std::nothrow) RFX_MESSAGE[capacity]();
    if (!messages)
        return nullptr;
    for (size_t m = 0; m < capacity; ++m)
        messages[m].inArray = true;
    std::vector<size_t> totals(capacity, 0);
    size_t i = 0;
    bool ok = true;
    for (uint16_t t = 0; t < message->numTiles && ok; ++t) {
        const size_t s = tileSize(message->tiles[t]);
        // A tile larger than the limit goes alone into the current message rather than
        // leaving an empty message (and a gap in the frame indices) before it.
        if (messages[i].numTiles > 0 && totals[i] + s > limit)
            ++i;
        if (i >= capacity) {
            ok = false;
            break;
        }
        RFX_MESSAGE& m = messages[i];
        if (m.numTiles == 0) {
            m.frameIdx = message->frameIdx + static_cast<uint32_t>(i);
            m.numQuant = message->numQuant;
            m.quantVals = message->quantVals;
            m.numRects = message->numRects;
            // A copy of its own: the unsplit message goes, with its rectangles, right after.
            m.rects = copyRects(message->rects, message->numRects);
            m.ownsRects = true;
            m.tiles = new (std::nothrow) RFX_TILE*[message->numTiles]();
            if (!m.rects || !m.tiles) {
                ok = false;
                break;
            }
        }
        m.tiles[m.numTiles++] = message->tiles[t];
        message->tiles[t] = nullptr;
        m.tilesDataSize += static_cast<uint32_t>(s);
        totals[i] += s;
    }
    const size_t used = message->numTiles ? i + 1 : 0;
    if (!ok) {
        // The tiles moved so far go back to their pools with the partial messages.
        rfx_free_messages(context, messages, capacity);
        message->numTiles = 0;
        return nullptr;
    }
    message->numTiles = 0;
    context->frameIdx += static_cast<uint32_t>(used ? used - 1 : 0);
    *numMessages = used;
    return messages;
}

RFX_MESSAGE* rfx_encode_messages(RFX_CONTEXT* context, const RFX_RECT* rects, size_t numRects, const uint8_t* data,
                                 uint32_t width, uint32_t height, uint32_t scanline, size_t* numMessages,
                                 size_t maxDataSize) {
    RFX_MESSAGE* message = rfx_encode_message(context, rects, numRects, data, width, height, scanline);
    if (!message)
        return nullptr;
    RFX_MESSAGE* messages = rfx_split_message(context, message, numMessages, maxDataSize);
    rfx_release_message(context, message);
    return messages;
}

void rfx_free_messages(RFX_CONTEXT* context, RFX_MESSAGE* messages, size_t numMessages) {
    if (!messages)
        return;
    for (size_t i = 0; i < numMessages; ++i)
        rfx_release_message(context, &messages[i]);
    delete[] messages;
}

bool rfx_write_message(RFX_CONTEXT* context, wStream* s, const RFX_MESSAGE* message) {
    if (!context || !s || !message)
        return false;
    const size_t headerBytes = context->state == RFX_STATE_SEND_HEADERS ? 12 + 13 + 10 + 12 : 0;
    const size_t regionBytes = 15 + 8 * size_t(message->numRects);
    const size_t tilesetBytes = 22 + 5 * size_t(message->numQuant) + message->tilesDataSize;
    if (!s->ensureRemainingCapacity(headerBytes + 14 + regionBytes + tilesetBytes + 8))
        return false;
    if (context->state == RFX_STATE_SEND_HEADERS) {
        updateProperties(context);
        writeBlockHeader(s, WBT_SYNC, 12);
        s->writeU32(WF_MAGIC);
        s->writeU16(WF_VERSION_1_0);
        writeBlockHeader(s, WBT_CONTEXT, 13);
        s->writeU8(1);     // codecId
        s->writeU8(0xFF);  // channelId
        s->writeU8(0);     // ctxId
        s->writeU16(RFX_TILE_SIZE);
        s->writeU16(uint16_t(0x2028 | context->flags | (context->rlgrMode == RLGR1 ? 0x0200 : 0x0800)));
        writeBlockHeader(s, WBT_CODEC_VERSIONS, 10);
        s->writeU8(1);  // numCodecs
        s->writeU8(1);  // codecId
        s->writeU16(WF_VERSION_1_0);
        writeBlockHeader(s, WBT_CHANNELS, 12);
        s->writeU8(1);  // numChannels
        s->writeU8(0);  // channelId
        s->writeU16(context->width);
        s->writeU16(context->height);
        context->state = RFX_STATE_SEND_FRAME_DATA;
    }
    writeBlockHeader(s, WBT_FRAME_BEGIN, 14);
    s->writeU8(1);
    s->writeU8(0);
    s->writeU32(message->frameIdx);
    s->writeU16(1);  // numRegions

    writeBlockHeader(s, WBT_REGION, static_cast<uint32_t>(regionBytes));
    s->writeU8(1);
    s->writeU8(0);
    s->writeU8(1);  // regionFlags
    s->writeU16(message->numRects);
    for (uint16_t i = 0; i < message->numRects; ++i) {
        // The rectangles are written where they are: a region of several rectangles at
        // different places must keep them apart.
        s->writeU16(message->rects[i].x);
        s->writeU16(message->rects[i].y);
        s->writeU16(message->rects[i].width);
        s->writeU16(message->rects[i].height);
    }
    s->writeU16(CBT_REGION);
    s->writeU16(1);  // numTilesets

    writeBlockHeader(s, WBT_EXTENSION, static_cast<uint32_t>(tilesetBytes));
    s->writeU8(1);
    s->writeU8(0);
    s->writeU16(CBT_TILESET);
    s->writeU16(0);  // idx
    s->writeU16(context->properties);
    s->writeU8(message->numQuant);
    s->writeU8(RFX_TILE_SIZE);
    s->writeU16(message->numTiles);
    s->writeU32(message->tilesDataSize);
    for (uint16_t q = 0; q < message->numQuant; ++q) {
        const uint32_t* v = message->quantVals + 10 * q;
        for (int i = 0; i < 5; ++i)
            s->writeU8(uint8_t((v[2 * i + 1] << 4) + v[2 * i]));
    }
    for (uint16_t t = 0; t < message->numTiles; ++t) {
        const RFX_TILE* tile = message->tiles[t];
        writeBlockHeader(s, CBT_TILE, tileSize(tile));
        s->writeU8(tile->quantIdxY);
        s->writeU8(tile->quantIdxCb);
        s->writeU8(tile->quantIdxCr);
        s->writeU16(tile->xIdx);
        s->writeU16(tile->yIdx);
        s->writeU16(tile->YLen);
        s->writeU16(tile->CbLen);
        s->writeU16(tile->CrLen);
        s->write(tile->YData, tile->YLen);
        s->write(tile->CbData, tile->CbLen);
        s->write(tile->CrData, tile->CrLen);
    }
    writeBlockHeader(s, WBT_FRAME_END, 8);
    s->writeU8(1);
    s->writeU8(0);
    return s->ok();
}

bool rfx_compose_message(RFX_CONTEXT* context, wStream* s, const RFX_RECT* rects, size_t numRects, const uint8_t* data,
                         uint32_t width, uint32_t height, uint32_t scanline) {
    RFX_MESSAGE* message = rfx_encode_message(context, rects, numRects, data, width, height, scanline);
    if (!message)
        return false;
    const bool ok = rfx_write_message(context, s, message);
    rfx_release_message(context, message);
    return ok;
}
