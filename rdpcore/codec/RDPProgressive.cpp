/*
 * Decodes RemoteFX Progressive block streams into 64 x 64 tiles of 32-bit pixels that stay with
 * their surface. A surface has to be created before progressive_decompress can name it; that call
 * walks the blocks and hands a region to parseRegion, which parses all its tile blocks before it
 * decodes any. A first pass stores a tile's coefficients and signs, upgrade passes add finer bits
 * to them, and both run the inverse wavelet in a work buffer before converting to pixels.
 * Coefficients, signs and bit positions therefore carry over from call to call. The result is the
 * context's tile list, not the dst argument.
 */
#include "RDPProgressive.h"

#include "RDPBitStream.h"
#include "RDPColor.h"
#include "RDPPrimitives.h"
#include "RDPRemoteFX.h"
#include "core/KResult.h"
#include "streams/KByteReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A run of coefficients in a component's 4096 that share one quantiser. The sizes follow from
// uneven splits into low and high halves, 33 + 31, 17 + 16 and 9 + 8: HL1 is 31 x 33 = 1023 values
// and LL3 is 9 x 9 = 81.
struct Band {
    size_t first;
    size_t count;
    int quant;  // index in PROGRESSIVE_QUANT
};
// HL1, LH1, HH1, HL2, LH2, HH2, HL3, LH3, HH3, LL3 with the reduce-extrapolate sizes.
constexpr Band kBands[] = {{0, 1023, 7},   {1023, 1023, 8}, {2046, 961, 9}, {3007, 272, 4}, {3279, 272, 5},
                           {3551, 256, 6}, {3807, 72, 1},   {3879, 72, 2},  {3951, 64, 3},  {4015, 81, 0}};
// Where LL3 starts. This band is handled apart from the rest: firstPass undoes its delta coding,
// and upgradePass refines it from the raw stream without looking at signs.
constexpr size_t kLL3 = 4015;
// Byte offsets of the three planes in a component buffer. A plane takes 4096 x 2 = 8192 bytes, so
// the first ends at 8208 and leaves 32 bytes before the next; the offsets are multiples of 16 and
// keep the buffer's alignment.
constexpr size_t kComponentOffsets[3] = {16, 8240, 16464};

// Adaptive zero-run state. It carries over between the bands of one component and starts afresh
// for the next component.
struct SrlState {
    // Run parameter in eighths: kp / 8 is the bit count k, so the start value gives k = 1 and the
    // cap of 80 gives k = 10.
    int kp = 8;
    // Zeros still to be returned before the stream is read again.
    uint32_t nz = 0;
    // Set while a non-zero value is known to follow the pending zeros, so the call after them goes
    // straight to the sign bit.
    bool unary = false;
};

// The upgrade streams are read most significant bit first; bits past the end read as 0, which
// the length checks at the end of a component catch.
int srlValue(wBitStream* r, SrlState& s, int numBits) {
    if (s.nz > 0) {
        --s.nz;
        return 0;
    }
    const int k = s.kp / 8;
    if (!s.unary) {
        // A 0 bit stands for a full run of 2^k zeros: this one and the 2^k - 1 left in nz. At k =
        // 3 that is 8 zeros for one bit, and kp grows so that later runs get longer.
        if (bitstream_read(r, 1) == 0) {
            s.kp = std::min(s.kp + 4, 80);
            s.nz = (1u << k) - 1;
            return 0;
        }
        s.unary = true;
        // After a 1 bit, k bits count the zeros ahead of the value. With k = 2 and the bits 10,
        // this call and the next return 0 and the third reads the sign. At k = 0 there is no count
        // and the value follows at once.
        if (k > 0) {
            s.nz = bitstream_read(r, uint32_t(k));
            if (s.nz > 0) {
                --s.nz;
                return 0;
            }
        }
    }
    s.unary = false;
    const uint32_t sign = bitstream_read(r, 1);
    // A non-zero value shortens the runs expected next.
    s.kp = std::max(s.kp - 6, 0);
    if (numBits == 1)
        return sign ? -1 : 1;
    // The magnitude is unary: 0 bits count up from 1 until a 1 bit. The largest value has no
    // closing bit, so with numBits = 2 the codes 1, 01 and 00 mean 1, 2 and 3. The bound also ends
    // the loop once the stream has run out and gives only zeros.
    int magnitude = 1;
    const int max = (1 << numBits) - 1;
    while (magnitude < max) {
        if (bitstream_read(r, 1))
            break;
        ++magnitude;
    }
    return sign ? -magnitude : magnitude;
}

// One dimension of the reduce-extrapolate inverse: nL low and nH high values into nL + nH.
void idwt1d(const int16_t* l, const int16_t* h, int16_t* out, int nL, int nH, int lStep, int hStep, int outStep) {
    // The steps let the same code run along rows (step 1) and down columns (step n).
    auto L = [&](int i) { return int(l[i * lStep]); };
    auto H = [&](int i) { return int(h[i * hStep]); };
    auto O = [&](int i, int v) { out[i * outStep] = int16_t(v); };
    // An even sample is its low value less the mean of the high values beside it; an odd one is
    // twice its high value plus the mean of its even neighbours. At the left edge the single high
    // value counts for both sides. Low 10, 12 with high 4, 2 gives x0 = 6 and x2 = 12 - 3 = 9, so
    // the output starts 6, 8 + 7 = 15.
    int x0 = int16_t(L(0) - H(0));
    for (int j = 0; j < nH - 1; ++j) {
        const int x2 = int16_t(L(j + 1) - (H(j) + H(j + 1)) / 2);
        O(2 * j, x0);
        O(2 * j + 1, 2 * H(j) + (x0 + x2) / 2);
        x0 = x2;
    }
    const int hl = H(nH - 1);
    // The 33 + 31 split leaves two low values after the last high one. The missing high value
    // counts as 0, hence hl / 2, and the final sample is the mean of x2 and the last low value.
    if (nL == nH + 2) {
        const int x2 = int16_t(L(nH) - hl / 2);
        O(2 * nH - 2, x0);
        O(2 * nH - 1, 2 * hl + (x0 + x2) / 2);
        O(2 * nH, x2);
        O(2 * nH + 1, (x2 + L(nH + 1)) / 2);
    } else if (nL == nH + 1) {
        // The 17 + 16 and 9 + 8 splits leave one low value over. The last high value is mirrored
        // past the edge, so (hl + hl) / 2 comes off, which is hl.
        const int x2 = int16_t(L(nH) - hl);
        O(2 * nH - 2, x0);
        O(2 * nH - 1, 2 * hl + (x0 + x2) / 2);
        O(2 * nH, x2);
    } else {
        O(2 * nH - 2, x0);
        O(2 * nH - 1, x0 + 2 * hl);
    }
}

// Rebuilds an n x n square from its four bands, stored one after the other from block on. The
// square overwrites them from the same start and fills exactly their n * n values. The scratch
// needs n * n values too, 4096 at the largest level.
void idwtLevel(int16_t* block, int16_t* scratch, int nL, int nH) {
    const int n = nL + nH;
    const int16_t* hl = block;         // nH columns x nL rows
    const int16_t* lh = hl + nH * nL;  // nL columns x nH rows
    const int16_t* hh = lh + nL * nH;  // nH x nH
    const int16_t* ll = hh + nH * nH;  // nL x nL
    int16_t* low = scratch;            // nL rows of n
    int16_t* high = scratch + nL * n;  // nH rows of n
    // The rows go to scratch first because the column pass below writes over the bands in block.
    for (int r = 0; r < nL; ++r)
        idwt1d(ll + r * nL, hl + r * nH, low + r * n, nL, nH, 1, 1, 1);
    for (int r = 0; r < nH; ++r)
        idwt1d(lh + r * nL, hh + r * nH, high + r * n, nL, nH, 1, 1, 1);
    for (int c = 0; c < n; ++c)
        idwt1d(low + c, high + c, block + c, nL, nH, n, n, n);
}

int16_t* component(uint8_t* base, int c) { return reinterpret_cast<int16_t*>(base + kComponentOffsets[c]); }

const PROGRESSIVE_QUANT& progQuantOf(const PROGRESSIVE_PROG_QUANT& q, int c) {
    return c == 0 ? q.yQuantValues : c == 1 ? q.cbQuantValues : q.crQuantValues;
}

// Converts the three finished planes in work to the tile's pixels. The strides are in bytes: 64
// coefficients of 2 bytes make 128, and 64 pixels of 4 bytes make 256.
void toPixels(PROGRESSIVE_CONTEXT* ctx, PROGRESSIVE_TILE* tile, uint8_t* work) {
    const int16_t* const planes[3] = {component(work, 0), component(work, 1), component(work, 2)};
    const rdp_size size{64, 64};
    const pixel_ops* ops = pixel_ops_get();
    if (ctx->rgbOrder)
        ops->ycbcr_to_rgbx(planes, 128, tile->data, 256, &size);
    else
        ops->ycbcr_to_bgrx(planes, 128, tile->data, 256, &size);
}

// The quantisation and progressive sets of a tile block; false when an index is out of range.
bool tileSets(PROGRESSIVE_CONTEXT* ctx, const PROGRESSIVE_TILE* t, const PROGRESSIVE_QUANT* q[3],
              const PROGRESSIVE_PROG_QUANT** prog) {
    if (t->quantIdxY >= ctx->numQuant || t->quantIdxCb >= ctx->numQuant || t->quantIdxCr >= ctx->numQuant)
        return false;
    // Quality 0xFF, which parseTiles also gives to simple tiles, selects the cleared set from
    // progressive_context_new, so nothing is added to the base quantisers. Other values index the
    // region's own sets.
    if (t->quality == 0xFF) {
        *prog = &ctx->quantProgValFull;
    } else {
        if (t->quality >= ctx->numProgQuant)
            return false;
        *prog = &ctx->quantProgVals[t->quality];
    }
    q[0] = &ctx->quantVals[t->quantIdxY];
    q[1] = &ctx->quantVals[t->quantIdxCb];
    q[2] = &ctx->quantVals[t->quantIdxCr];
    return true;
}

// Allocates just the buffers a tile still lacks, so a repeated first pass reuses them. On failure,
// those already obtained stay on the tile until freeSurface releases them. The pixel buffer is 64
// x 64 x 4 = 16384 bytes.
bool allocateTile(PROGRESSIVE_TILE* t) {
    if (!t->data)
        t->data = static_cast<uint8_t*>(std::aligned_alloc(16, 16384));
    if (!t->current)
        t->current = static_cast<uint8_t*>(std::aligned_alloc(16, RFX_COMPONENTS_BUFFER_BYTES));
    if (!t->sign)
        t->sign = static_cast<uint8_t*>(std::aligned_alloc(16, RFX_COMPONENTS_BUFFER_BYTES));
    if (!t->data || !t->current || !t->sign)
        return false;
    return true;
}

// The two pool buffers a pass decodes in: the components' coefficients and the wavelet's scratch
// rows, given back to the pool however the pass ends.
struct PassBuffers {
    explicit PassBuffers(RDPBufferPool* from)
        : pool(from),
          work(static_cast<uint8_t*>(buffer_pool_take(from, -1))),
          scratch(static_cast<int16_t*>(buffer_pool_take(from, -1))) {}
    ~PassBuffers() {
        buffer_pool_return(pool, work);
        buffer_pool_return(pool, scratch);
    }
    // A copy would give the same two buffers back to the pool twice.
    PassBuffers(const PassBuffers&) = delete;
    PassBuffers& operator=(const PassBuffers&) = delete;

    RDPBufferPool* pool;
    uint8_t* work;
    int16_t* scratch;
};

// Decodes a simple or first tile: entropy decoding, LL3 deltas, scaling, the optional sum with the
// previous coefficients, then wavelet and pixels. It returns 1 or KResultFail.
int firstPass(PROGRESSIVE_CONTEXT* ctx, PROGRESSIVE_TILE* t) {
    t->pass = 1;
    const PROGRESSIVE_QUANT* q[3];
    const PROGRESSIVE_PROG_QUANT* prog = nullptr;
    if (!tileSets(ctx, t, q, &prog))
        return KResultFail;
    // This has to be read before allocateTile fills the pointer. New buffers hold arbitrary bytes,
    // and clearing them lets a difference tile with no predecessor add to zeros.
    const bool fresh = !t->current;
    if (!allocateTile(t))
        return KResultFail;
    if (fresh) {
        std::memset(t->current, 0, RFX_COMPONENTS_BUFFER_BYTES);
        std::memset(t->sign, 0, RFX_COMPONENTS_BUFFER_BYTES);
    }
    PassBuffers buffers(ctx->bufferPool);
    if (!buffers.work || !buffers.scratch)
        return KResultFail;
    uint8_t* work = buffers.work;
    int16_t* scratch = buffers.scratch;
    PROGRESSIVE_QUANT* bitPos[3] = {&t->yBitPos, &t->cbBitPos, &t->crBitPos};
    PROGRESSIVE_QUANT* keepQ[3] = {&t->yQuant, &t->cbQuant, &t->crQuant};
    PROGRESSIVE_QUANT* keepP[3] = {&t->yProgQuant, &t->cbProgQuant, &t->crProgQuant};
    const uint8_t* parts[3] = {t->yData, t->cbData, t->crData};
    const uint16_t lens[3] = {t->yLen, t->cbLen, t->crLen};
    const pixel_ops* ops = pixel_ops_get();
    for (int c = 0; c < 3; ++c) {
        *keepQ[c] = *q[c];
        *keepP[c] = progQuantOf(*prog, c);
        for (int i = 0; i < 10; ++i)
            bitPos[c]->v[i] = uint8_t(q[c]->v[i] + keepP[c]->v[i]);
        int16_t* coeffs = component(work, c);
        // Coefficients the entropy decoder leaves unwritten then count as zero.
        std::memset(coeffs, 0, 4096 * sizeof(int16_t));
        rfx_rlgr_decode(RLGR1, parts[c], lens[c], coeffs, 4096);
        // The signs are taken before scaling and before any difference is added: an upgrade picks
        // its stream by what this pass decoded, not by the summed value.
        std::memcpy(component(t->sign, c), coeffs, 4096 * sizeof(int16_t));
        // LL3 is sent as differences from the previous value, so a running sum restores it: 5, 2,
        // -1 becomes 5, 7, 6.
        for (size_t i = kLL3 + 1; i < 4096; ++i)
            coeffs[i] = int16_t(coeffs[i] + coeffs[i - 1]);
        for (const Band& b : kBands) {
            // The bit position is the base quantiser plus the progressive one, and values are
            // scaled by 2^(position - 1). With 6 + 3 = 9 the shift is 8, and a decoded 1 becomes
            // 256, leaving the bits below for upgrades.
            const int shift = bitPos[c]->v[b.quant] - 1;
            if (shift > 0)
                ops->shl_int16(coeffs + b.first, uint32_t(shift), coeffs + b.first, b.count);
        }
        if (t->flags & RFX_TILE_DIFFERENCE)
            ops->add_int16_saturate(coeffs, component(t->current, c), coeffs, 4096);
        // The coefficients are kept before the wavelet, which overwrites coeffs in place; upgrades
        // and later difference tiles build on them.
        std::memcpy(component(t->current, c), coeffs, 4096 * sizeof(int16_t));
        progressive_dwt_2d_decode(coeffs, scratch);
    }
    toPixels(ctx, t, work);
    return 1;
}

int upgradePass(PROGRESSIVE_CONTEXT* ctx, PROGRESSIVE_TILE* t) {
    // An upgrade refines a tile's first pass: without one there is nothing to add to.
    if (t->pass == 0 || !t->current || !t->sign || !t->data)
        return KResultFail;
    t->pass += 1;
    const PROGRESSIVE_QUANT* q[3];
    const PROGRESSIVE_PROG_QUANT* prog = nullptr;
    if (!tileSets(ctx, t, q, &prog))
        return KResultFail;
    PROGRESSIVE_QUANT* bitPos[3] = {&t->yBitPos, &t->cbBitPos, &t->crBitPos};
    PROGRESSIVE_QUANT newPos[3];
    int numBits[3][10];
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 10; ++i) {
            newPos[c].v[i] = uint8_t(q[c]->v[i] + progQuantOf(*prog, c).v[i]);
            // An upgrade only adds bit planes.
            if (newPos[c].v[i] > bitPos[c]->v[i])
                return KResultFail;
            // The bits this upgrade adds per coefficient. Going from position 9 to 6 gives 3 bits
            // with a shift of 5, so a coefficient of 256 can gain up to 7 x 32 = 224.
            numBits[c][i] = bitPos[c]->v[i] - newPos[c].v[i];
        }
    // The tile takes the new positions and sets of all three components before any is decoded,
    // so an upgrade that fails part-way still leaves the tile at the quality the server sent.
    PROGRESSIVE_QUANT* keepQ[3] = {&t->yQuant, &t->cbQuant, &t->crQuant};
    PROGRESSIVE_QUANT* keepP[3] = {&t->yProgQuant, &t->cbProgQuant, &t->crProgQuant};
    for (int c = 0; c < 3; ++c) {
        *bitPos[c] = newPos[c];
        *keepQ[c] = *q[c];
        *keepP[c] = progQuantOf(*prog, c);
    }
    PassBuffers buffers(ctx->bufferPool);
    if (!buffers.work || !buffers.scratch)
        return KResultFail;
    uint8_t* work = buffers.work;
    int16_t* scratch = buffers.scratch;
    const uint8_t* srl[3] = {t->ySrlData, t->cbSrlData, t->crSrlData};
    const uint16_t srlLen[3] = {t->ySrlLen, t->cbSrlLen, t->crSrlLen};
    const uint8_t* raw[3] = {t->yRawData, t->cbRawData, t->crRawData};
    const uint16_t rawLen[3] = {t->yRawLen, t->cbRawLen, t->crRawLen};
    int rc = 1;
    for (int c = 0; c < 3 && rc == 1; ++c) {
        // Each component has two streams: srl codes coefficients that are still zero, and raw
        // holds plain bits for those already non-zero and for LL3.
        wBitStream srlBits;
        bitstream_attach(&srlBits, srl[c], srlLen[c]);
        wBitStream rawBits;
        bitstream_attach(&rawBits, raw[c], rawLen[c]);
        SrlState state;
        int16_t* current = component(t->current, c);
        int16_t* sign = component(t->sign, c);
        for (const Band& b : kBands) {
            const int bits = numBits[c][b.quant];
            const int shift = newPos[c].v[b.quant] - 1;
            // A band whose position did not move has no bits in either stream, so nothing may be
            // read for it.
            if (bits == 0)
                continue;
            for (size_t i = b.first; i < b.first + b.count; ++i) {
                int add = 0;
                // LL3 refinements are added as they are, even to a negative value. In the other
                // bands the bits are a magnitude and move the coefficient away from zero.
                if (b.first == kLL3) {
                    add = int(bitstream_read(&rawBits, uint32_t(bits)));
                } else if (sign[i] > 0) {
                    add = int(bitstream_read(&rawBits, uint32_t(bits)));
                } else if (sign[i] < 0) {
                    add = -int(bitstream_read(&rawBits, uint32_t(bits)));
                } else {
                    add = srlValue(&srlBits, state, bits);
                    // Once a coefficient turns non-zero its sign is remembered, and later upgrades
                    // read it from the raw stream. If add is 0 it stays with the srl stream.
                    sign[i] = int16_t(add);
                }
                current[i] = int16_t(current[i] + add * (1 << std::max(shift, 0)));
            }
        }
        // Both streams are padded to a whole byte: at bit 13 the skip is 3, at bit 16 it is 0. The
        // srl stream may hold one more byte, which is skipped as well. After that both must end
        // exactly at their stated lengths.
        bitstream_shift(&srlBits, (8 - srlBits.position() % 8) % 8);
        bitstream_shift(&rawBits, (8 - rawBits.position() % 8) % 8);
        if (bitstream_get_remaining_length(&srlBits) == 8)
            bitstream_shift(&srlBits, 8);
        if (srlBits.position() != srlLen[c] * 8u || rawBits.position() != rawLen[c] * 8u) {
            rc = KResultFail;
            break;
        }
        int16_t* coeffs = component(work, c);
        // The wavelet works on a copy, so that current keeps the coefficients for the next
        // upgrade.
        std::memcpy(coeffs, current, 4096 * sizeof(int16_t));
        progressive_dwt_2d_decode(coeffs, scratch);
    }
    // On failure the tile's pixels keep the picture of the last pass that succeeded.
    if (rc == 1)
        toPixels(ctx, t, work);
    return rc;
}

// Returns null for an id that has no surface; the callers rely on this.
PROGRESSIVE_SURFACE* surfaceById(PROGRESSIVE_CONTEXT* context, uint16_t surfaceId) {
    return static_cast<PROGRESSIVE_SURFACE*>(
        hash_table_get_item_value(context->surfaces, progressiveSurfaceKey(surfaceId)));
}

// Frees the surface with its tiles' buffers. The caller takes it out of the table first, unless it
// was never added or the table is about to go as well.
void freeSurface(PROGRESSIVE_SURFACE* s) {
    if (!s)
        return;
    for (uint32_t i = 0; i < s->gridSize; ++i) {
        std::free(s->tiles[i].data);
        std::free(s->tiles[i].current);
        std::free(s->tiles[i].sign);
    }
    delete[] s->tiles;
    delete s;
}

// Sizes a region's array to its count; false when there is no memory for it, which the region
// reports with its own code rather than letting the failure escape the decoder.
template <class T>
bool grow(std::vector<T>& array, size_t count) {
    try {
        array.resize(count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Unpacks ten 4-bit values from five bytes, low half first: 0x96 gives 6, then 9. The resulting
// index is the one kBands uses.
void readQuant(KByteReader& r, PROGRESSIVE_QUANT* q) {
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = r.u8();
        q->v[2 * i] = b & 0x0F;
        q->v[2 * i + 1] = b >> 4;
    }
}

int parseTiles(PROGRESSIVE_CONTEXT* ctx, PROGRESSIVE_SURFACE* s, KByteReader r,
               std::vector<PROGRESSIVE_TILE*>& parsed) {
    // Records the tile blocks without decoding them. The reader is a copy, so parseRegion moves
    // its own past the data. The stored stream pointers refer to the input buffer and may be used
    // only while that call lasts.
    while (r.remaining() >= 6) {
        const size_t start = r.position();
        const uint16_t type = r.u16le();
        const uint32_t len = r.u32le();
        // The 6 header bytes are already read but count in len, so they are added back.
        if (len > r.remaining() + 6)
            return kProgressiveBlockTooLong;
        const bool upgrade = type == PROGRESSIVE_WBT_TILE_UPGRADE;
        const bool first = type == PROGRESSIVE_WBT_TILE_FIRST;
        if (type != PROGRESSIVE_WBT_TILE_SIMPLE && !first && !upgrade)
            return kProgressiveUnknownBlock;
        // A length below the fixed part (even below the block's own header) is the tile block's
        // fault, reported before anything of it is read.
        const uint32_t fixed = upgrade ? 26 : first ? 23 : 22;
        if (len < fixed)
            return upgrade ? kProgressiveUpgradeTileTooShort
                   : first ? kProgressiveFirstTileTooShort
                           : kProgressiveSimpleTileTooShort;
        // The reader spans the whole block, header included, and then skips the header, so its end
        // is the block's end.
        KByteReader b(r.current() - 6, len);
        b.skip(6);
        r.skip(len - 6);
        const uint8_t qY = b.u8(), qCb = b.u8(), qCr = b.u8();
        const uint16_t xIdx = b.u16le(), yIdx = b.u16le();
        // Both indices inside the grid: a wrapped product could name a tile elsewhere.
        if (xIdx >= s->gridWidth || yIdx >= s->gridHeight)
            return KResultFail;
        PROGRESSIVE_TILE& t = s->tiles[size_t(yIdx) * s->gridWidth + xIdx];
        t.blockType = type;
        t.blockLen = len;
        t.quantIdxY = qY, t.quantIdxCb = qCb, t.quantIdxCr = qCr;
        t.xIdx = xIdx, t.yIdx = yIdx;
        t.x = xIdx * 64u, t.y = yIdx * 64u, t.width = 64, t.height = 64;
        if (upgrade) {
            t.flags = 0;
            t.quality = b.u8();
            uint16_t* lens[6] = {&t.ySrlLen, &t.yRawLen, &t.cbSrlLen, &t.cbRawLen, &t.crSrlLen, &t.crRawLen};
            const uint8_t** datas[6] = {&t.ySrlData,  &t.yRawData,  &t.cbSrlData,
                                        &t.cbRawData, &t.crSrlData, &t.crRawData};
            for (auto* l : lens)
                *l = b.u16le();
            // The six streams lie back to back in the order of their lengths. The error codes
            // descend with the stream: the y srl stream reports the base code and the cr raw
            // stream the base less 5.
            for (int i = 0; i < 6; ++i) {
                if (*lens[i] > b.remaining())
                    return kProgressiveUpgradeStreamTooLong - i;
                *datas[i] = b.current();
                b.skip(*lens[i]);
            }
        } else {
            t.flags = b.u8() & RFX_TILE_DIFFERENCE;
            t.quality = first ? b.u8() : 0xFF;
            uint16_t* lens[4] = {&t.yLen, &t.cbLen, &t.crLen, &t.tailLen};
            const uint8_t** datas[4] = {&t.yData, &t.cbData, &t.crData, &t.tailData};
            for (auto* l : lens)
                *l = b.u16le();
            // The tail is measured and stepped over like the three components so that the block
            // length comes out exact; firstPass does not read it.
            for (int i = 0; i < 4; ++i) {
                if (*lens[i] > b.remaining())
                    return (first ? kProgressiveFirstTileDataTooLong : kProgressiveSimpleTileDataTooLong) - i;
                *datas[i] = b.current();
                b.skip(*lens[i]);
            }
        }
        if (b.remaining() != 0)
            return kProgressiveBlockLengthMismatch;
        parsed.push_back(&t);
        (void)start;
    }
    if (r.remaining() != 0)
        return kProgressiveTrailingBytes;
    (void)ctx;
    return 1;
}

// Reads a region's tables, parses its tile blocks and decodes them in stream order. The context's
// tile list is replaced only on success; after a failure it still holds the previous region's
// tiles.
int parseRegion(PROGRESSIVE_CONTEXT* ctx, PROGRESSIVE_SURFACE* s, KByteReader& b, uint32_t blockLen) {
    PROGRESSIVE_REGION& region = ctx->region;
    region.blockType = PROGRESSIVE_WBT_REGION;
    region.blockLen = blockLen;
    // The 6 header bytes plus the 12 bytes of fixed fields read next.
    if (blockLen < 18)
        return kProgressiveRegionTooShort;
    const uint8_t tileSize = b.u8();
    const uint16_t numRects = b.u16le();
    const uint8_t numQuant = b.u8();
    const uint8_t numProgQuant = b.u8();
    region.tileSize = tileSize;
    region.flags = b.u8();
    region.numTiles = b.u16le();
    const uint32_t tileDataSize = b.u32le();
    region.tileDataSize = tileDataSize;
    if (tileSize != 64)
        return kProgressiveRegionTileSize;
    if (numRects == 0)
        return kProgressiveRegionWithoutRects;
    if (numQuant > 7)
        return kProgressiveRegionTooManyQuants;
    if (size_t(numRects) * 8 > b.remaining())
        return kProgressiveRegionRects;
    if (!grow(ctx->rects, numRects))
        return kProgressiveRegionRectsNoMemory;
    for (PROGRESSIVE_RECT& rect : ctx->rects)
        rect.x = b.u16le(), rect.y = b.u16le(), rect.width = b.u16le(), rect.height = b.u16le();
    ctx->numRects = numRects;
    if (size_t(numQuant) * 5 > b.remaining())
        return kProgressiveRegionQuantsIncomplete;
    if (!grow(ctx->quantVals, numQuant))
        return kProgressiveRegionQuantsNoMemory;
    for (auto& q : ctx->quantVals) {
        readQuant(b, &q);
        // The lower bound of 6 keeps the shifts in both passes at 5 or more, since a progressive
        // value can only add to the position.
        for (uint8_t v : q.v)
            if (v < 6 || v > 15)
                return KResultFail;
    }
    ctx->numQuant = numQuant;
    if (size_t(numProgQuant) * 16 > b.remaining())
        return kProgressiveRegionProgQuantsIncomplete;
    if (!grow(ctx->quantProgVals, numProgQuant))
        return kProgressiveRegionProgQuantsNoMemory;
    for (auto& p : ctx->quantProgVals) {
        p.quality = b.u8();
        readQuant(b, &p.yQuantValues);
        readQuant(b, &p.cbQuantValues);
        readQuant(b, &p.crQuantValues);
    }
    ctx->numProgQuant = numProgQuant;
    if (tileDataSize > b.remaining())
        return kProgressiveRegionTilesTooLong;
    std::vector<PROGRESSIVE_TILE*> parsed;
    try {
        // Reserving the whole grid here means that filling the tile list at the end cannot run out
        // of memory.
        ctx->tiles.reserve(s->gridSize);
        parsed.reserve(s->gridSize);
    } catch (const std::bad_alloc&) {
        return KResultFail;
    }
    // Bounding box of the rectangles in tile units, the far edges rounded up. For x = 10 and width
    // 100, xMin is 0 and xMax is (110 + 63) >> 6 = 2.
    uint32_t xMin = s->gridWidth, yMin = s->gridHeight, xMax = 0, yMax = 0;
    for (const PROGRESSIVE_RECT& rect : ctx->rects) {
        xMin = std::min<uint32_t>(xMin, rect.x >> 6);
        yMin = std::min<uint32_t>(yMin, rect.y >> 6);
        xMax = std::max<uint32_t>(xMax, (uint32_t(rect.x) + rect.width + 63) >> 6);
        yMax = std::max<uint32_t>(yMax, (uint32_t(rect.y) + rect.height + 63) >> 6);
    }
    int rc = parseTiles(ctx, s, KByteReader(b.current(), tileDataSize), parsed);
    b.skip(tileDataSize);
    if (rc != 1)
        return rc;
    for (PROGRESSIVE_TILE* t : parsed) {
        // An upgrade may follow its first pass within the same region, so the stream order has to
        // be kept.
        rc = t->blockType == PROGRESSIVE_WBT_TILE_UPGRADE ? upgradePass(ctx, t) : firstPass(ctx, t);
        if (rc != 1)
            return KResultFail;
    }
    ctx->tiles.clear();
    // Lists the tiles with pixels inside the box, up to and including xMax and yMax. This takes in
    // tiles decoded by earlier regions, not just those parsed now.
    for (uint32_t i = 0; i < s->gridSize; ++i) {
        PROGRESSIVE_TILE* t = &s->tiles[i];
        if (t->data && t->xIdx >= xMin && t->xIdx <= xMax && t->yIdx >= yMin && t->yIdx <= yMax)
            ctx->tiles.push_back(t);
    }
    ctx->numTiles = static_cast<uint16_t>(ctx->tiles.size());
    region.numTiles = ctx->numTiles;
    return 1;
}

}  // namespace

// Turns 4096 banded coefficients into 64 rows of 64, in place. The smallest level has to run
// first: its 17 x 17 result at 3807 is the low band of the next level, whose 33 x 33 result at
// 3007 is the low band of the last.
void progressive_dwt_2d_decode(int16_t* buffer, int16_t* scratch) {
    idwtLevel(buffer + 3807, scratch, 9, 8);
    idwtLevel(buffer + 3007, scratch, 17, 16);
    idwtLevel(buffer, scratch, 33, 31);
}

PROGRESSIVE_CONTEXT* progressive_context_new(bool compressor) {
    auto* c = new (std::nothrow) PROGRESSIVE_CONTEXT();
    if (!c)
        return nullptr;
    c->compressor = compressor;
    c->bufferPool = buffer_pool_new(true, RFX_COMPONENTS_BUFFER_BYTES, 16);
    c->surfaces = hash_table_new(true);
    if (!c->bufferPool || !c->surfaces) {
        buffer_pool_free(c->bufferPool);
        hash_table_free(c->surfaces);
        delete c;
        return nullptr;
    }
    c->rects.reserve(64);
    c->tiles.reserve(64);
    c->quantVals.reserve(8);
    c->quantProgVals.reserve(8);
    // The cleared set that tileSets hands out for quality 0xFF.
    c->quantProgValFull = {};
    c->quantProgValFull.quality = 100;
    return c;
}

// Nothing is cleared: surfaces and their tiles survive a reset.
bool progressive_context_reset(PROGRESSIVE_CONTEXT* context) { return context != nullptr; }

void progressive_context_free(PROGRESSIVE_CONTEXT* context) {
    if (!context)
        return;
    // The surfaces are freed before the table because they can be reached only through it. The key
    // array is a separate allocation released here.
    void** keys = nullptr;
    const size_t count = hash_table_get_keys(context->surfaces, &keys);
    for (size_t i = 0; i < count; ++i)
        freeSurface(static_cast<PROGRESSIVE_SURFACE*>(hash_table_get_item_value(context->surfaces, keys[i])));
    std::free(keys);
    hash_table_free(context->surfaces);
    buffer_pool_free(context->bufferPool);
    delete context;
}

int progressive_create_surface_context(PROGRESSIVE_CONTEXT* context, uint16_t surfaceId, uint32_t width,
                                       uint32_t height) {
    if (!context)
        return KResultFail;
    // An id already in use counts as success and keeps its surface, with the old size and tiles.
    if (surfaceById(context, surfaceId))
        return 1;
    auto* s = new (std::nothrow) PROGRESSIVE_SURFACE();
    if (!s)
        return KResultFail;
    s->id = surfaceId;
    s->width = width;
    s->height = height;
    // One tile more than the whole tiles that fit: a width of 100 gives 1 + 1 = 2 columns, and an
    // exact 128 gives 3.
    s->gridWidth = (width & ~63u) / 64 + 1;
    s->gridHeight = (height & ~63u) / 64 + 1;
    s->gridSize = s->gridWidth * s->gridHeight;
    // The parentheses zero the tiles, so their buffer pointers start null and their pass at 0,
    // which makes upgradePass refuse a tile that had no first pass.
    s->tiles = new (std::nothrow) PROGRESSIVE_TILE[s->gridSize]();
    if (!s->tiles) {
        delete s;
        return KResultFail;
    }
    if (!hash_table_add(context->surfaces, progressiveSurfaceKey(surfaceId), s)) {
        freeSurface(s);
        return KResultFail;
    }
    return 1;
}

// Deleting an unknown id, or with a null context, also returns 1.
int progressive_delete_surface_context(PROGRESSIVE_CONTEXT* context, uint16_t surfaceId) {
    if (!context)
        return 1;
    PROGRESSIVE_SURFACE* s = surfaceById(context, surfaceId);
    if (s) {
        hash_table_remove(context->surfaces, progressiveSurfaceKey(surfaceId));
        // The last region's tile list may point into this surface.
        context->tiles.clear();
        context->numTiles = 0;
        freeSurface(s);
    }
    return 1;
}

// Returns 1 once the whole stream is consumed, otherwise the code of the first fault; regions
// decoded before the fault keep their effect. Blocks are accepted in any order. An empty stream
// succeeds if the surface exists.
int progressive_decompress(PROGRESSIVE_CONTEXT* context, const uint8_t* src, uint32_t srcSize, uint8_t* /*dst*/,
                           uint32_t dstFormat, uint32_t /*dstStride*/, uint32_t /*left*/, uint32_t /*top*/,
                           uint32_t /*width*/, uint32_t /*height*/, uint16_t surfaceId) {
    if (!context || (!src && srcSize > 0))
        return kProgressiveNoSurface;
    context->rgbOrder = format_type(dstFormat) == FORMAT_TYPE_ABGR;
    PROGRESSIVE_SURFACE* s = surfaceById(context, surfaceId);
    if (!s)
        return kProgressiveNoSurface;
    KByteReader r(src, srcSize);
    while (r.remaining() >= 6) {
        const uint16_t type = r.u16le();
        const uint32_t len = r.u32le();
        if (len >= 6 && len - 6 > r.remaining())
            return kProgressiveBlockTooLong;
        // A length below the block's own six header bytes is the length fault of its type (the
        // checks below all fail it before anything is read); the block then has no body.
        const uint32_t body = len >= 6 ? len - 6 : 0;
        KByteReader b(r.current(), body);
        r.skip(body);
        switch (type) {
        case PROGRESSIVE_WBT_SYNC:
            if (len != 12)
                return kProgressiveSyncLength;
            if (b.u32le() != 0xCACCACCA)
                return kProgressiveSyncMagic;
            if (b.u16le() != 0x0100)
                return kProgressiveSyncVersion;
            break;
        case PROGRESSIVE_WBT_FRAME_BEGIN:
            // Lengths 6 to 11 have their own code; those below 6 or above 12 are reported as a
            // mismatch.
            if (len >= 6 && len < 12)
                return kProgressiveFrameBeginTooShort;
            if (len != 12)
                return kProgressiveBlockLengthMismatch;
            b.skip(6);
            break;
        case PROGRESSIVE_WBT_FRAME_END:
            if (len != 6)
                return kProgressiveFrameEndLength;
            break;
        case PROGRESSIVE_WBT_CONTEXT:
            if (len != 10)
                return kProgressiveContextLength;
            b.u8();
            if (b.u16le() != 64)
                return kProgressiveContextTileSize;
            b.u8();
            break;
        case PROGRESSIVE_WBT_REGION: {
            const int rc = parseRegion(context, s, b, len);
            if (rc != 1)
                return rc;
            break;
        }
        default:
            return kProgressiveUnknownBlock;
        }
        // Catches bytes a region leaves after its tile data; parseRegion works on this same
        // reader.
        if (b.remaining() != 0)
            return kProgressiveBlockLengthMismatch;
    }
    // One to five bytes left over are too few for another block header.
    return r.remaining() == 0 ? 1 : kProgressiveTrailingBytes;
}
