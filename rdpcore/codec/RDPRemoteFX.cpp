#include "RDPRemoteFX.h"

#include "RDPPrimitives.h"
#include "RDPRegistryKeys.h"
#include "RDPRemoteFXEncoder.h"
#include "RDPSystemInfo.h"
#include "streams/KBitStreamReader.h"
#include "streams/KByteReader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char kRegistryKey[] = "Software\\Velmora\\RemoteFX";

void warn(const char* step, int site, const char* format, ...) __attribute__((format(printf, 3, 4)));
void warn(const char* step, int site, const char* format, ...) {
    std::fprintf(stderr, "Warning %s (%d): ", step, site);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

// --- tiles ---------------------------------------------------------------------------------

void* makeDecodeTile() {
    auto* tile = new (std::nothrow) RFX_TILE();
    if (!tile)
        return nullptr;
    tile->data = static_cast<uint8_t*>(std::calloc(1, RFX_TILE_PIXEL_BYTES));
    if (!tile->data) {
        delete tile;
        return nullptr;
    }
    tile->ownsData = true;
    return tile;
}

void* makeEncodeTile() { return new (std::nothrow) RFX_TILE(); }

void initTile(void* object) {
    auto* tile = static_cast<RFX_TILE*>(object);
    tile->x = tile->y = 0;
    tile->YLen = tile->CbLen = tile->CrLen = 0;
    tile->YData = tile->CbData = tile->CrData = nullptr;
}

void freeTile(void* object) {
    auto* tile = static_cast<RFX_TILE*>(object);
    if (tile->ownsData)
        std::free(tile->data);
    delete tile;
}

// --- RLGR ----------------------------------------------------------------------------------

constexpr int kLSGR = 3;
constexpr int kKPMAX = 80;
constexpr int kUP_GR = 4;
constexpr int kDN_GR = 6;
constexpr int kUQ_GR = 3;
constexpr int kDQ_GR = 3;

// The number of 1 bits before the next 0 bit (which is consumed); the end of the input counts as
// a 0 bit.
uint32_t rlgrLeadingOnes(KBitStreamReader& in) {
    uint32_t count = 0;
    while (true) {
        const int64_t left = in.bitsRemaining();
        if (left == 0) {
            in.dropBits(1);
            return count;
        }
        const uint64_t window = ~in.peekWindow();
        const int32_t available = int32_t(std::min<int64_t>(57, left));
        const int32_t run = window ? __builtin_clzll(window) : 64;
        if (run < available) {
            count += uint32_t(run);
            in.dropBits(run + 1);
            return count;
        }
        count += uint32_t(available);
        in.dropBits(available);
    }
}

// A Golomb-Rice code with parameter krp >> 3, adapting krp.
uint32_t golombRice(KBitStreamReader& in, int& krp) {
    const int kr = krp >> kLSGR;
    uint32_t vk;
    uint32_t low;
    // Mostly the whole code lies in one window: its ones, their closing 0 and the kr bits.
    const uint64_t window = in.peekWindow();
    const int32_t run = ~window ? __builtin_clzll(~window) : 64;
    const int32_t length = run + 1 + kr;
    if (length <= 57 && length <= in.bitsRemaining()) {
        vk = uint32_t(run);
        low = kr ? uint32_t((window << (run + 1)) >> (64 - kr)) : 0;
        in.dropBits(length);
    } else {
        vk = rlgrLeadingOnes(in);
        low = in.takeBits(kr);
    }
    const uint32_t mag = (vk << kr) | low;
    if (vk == 0)
        krp = std::max(0, krp - 2);
    else if (vk > 1)
        krp = int(std::min<uint64_t>(kKPMAX, uint64_t(krp) + vk));
    return mag;
}

inline int16_t unmap(uint32_t code) {
    // The magnitude of an odd code reaches 2^31, past int32_t: it is negated in 64 bits.
    return (code & 1) ? int16_t(-int64_t((uint64_t(code) + 1) >> 1)) : int16_t(code >> 1);
}

// --- wavelet -------------------------------------------------------------------------------

// One level: the block holds HL, LH, HH, LL (w x w each); the result, 2w x 2w, replaces it.
void inverseDwtLevel(int16_t* buffer, int16_t* scratch, int w) {
    const int n2 = 2 * w;
    const int16_t* hl = buffer;
    const int16_t* lh = buffer + w * w;
    const int16_t* hh = buffer + 2 * w * w;
    const int16_t* ll = buffer + 3 * w * w;
    int16_t* lowRows = scratch;
    int16_t* highRows = scratch + w * n2;

    auto horizontal = [w](const int16_t* l, const int16_t* h, int16_t* out) {
        out[0] = int16_t(l[0] - h[0]);
        for (int n = 1; n < w; n++)
            out[2 * n] = int16_t(l[n] - ((h[n - 1] + h[n] + 1) >> 1));
        for (int n = 0; n < w - 1; n++)
            out[2 * n + 1] = int16_t(2 * h[n] + ((out[2 * n] + out[2 * n + 2]) >> 1));
        out[2 * w - 1] = int16_t(2 * h[w - 1] + out[2 * w - 2]);
    };
    for (int row = 0; row < w; row++) {
        horizontal(ll + row * w, hl + row * w, lowRows + row * n2);
        horizontal(lh + row * w, hh + row * w, highRows + row * n2);
    }

    // Vertical, a whole row at a time: the even output rows first, then the odd rows between
    // them.
    auto row = [n2](int16_t* base, int r) { return base + r * n2; };
    for (int n = 0; n < w; n++) {
        const int16_t* l = row(lowRows, n);
        const int16_t* hPrev = row(highRows, n > 0 ? n - 1 : 0);
        const int16_t* h = row(highRows, n);
        int16_t* out = row(buffer, 2 * n);
        for (int x = 0; x < n2; x++)
            out[x] = int16_t(l[x] - ((hPrev[x] + h[x] + 1) >> 1));
    }
    for (int n = 0; n < w; n++) {
        const int16_t* h = row(highRows, n);
        const int16_t* above = row(buffer, 2 * n);
        const int16_t* below = n < w - 1 ? row(buffer, 2 * n + 2) : nullptr;
        int16_t* out = row(buffer, 2 * n + 1);
        if (below) {
            for (int x = 0; x < n2; x++)
                out[x] = int16_t(2 * h[x] + ((above[x] + below[x]) >> 1));
        } else {
            for (int x = 0; x < n2; x++)
                out[x] = int16_t(2 * h[x] + above[x]);
        }
    }
}

// --- tile decoding -------------------------------------------------------------------------

struct Band {
    size_t first;
    size_t count;
    int quantIndex;
};
constexpr Band kBands[] = {{0, 1024, 8},   {1024, 1024, 7}, {2048, 1024, 9}, {3072, 256, 5}, {3328, 256, 4},
                           {3584, 256, 6}, {3840, 64, 2},   {3904, 64, 1},   {3968, 64, 3},  {4032, 64, 0}};

bool decodeComponent(RFX_CONTEXT* context, const uint32_t* quant, const uint8_t* data, uint16_t length,
                     int16_t* buffer) {
    auto* scratch = static_cast<int16_t*>(buffer_pool_take(context->priv->BufferPool, -1));
    if (!scratch)
        return false;
    const int produced = rfx_rlgr_decode(context->rlgrMode, data, length, buffer, RFX_COMPONENT_COEFFICIENTS);
    // A short component decodes as if its missing coefficients were 0, never from what the
    // buffer held before.
    std::fill(buffer + produced, buffer + RFX_COMPONENT_COEFFICIENTS, int16_t(0));
    int16_t* ll3 = buffer + 4032;
    for (int i = 1; i < 64; i++)
        ll3[i] = int16_t(ll3[i] + ll3[i - 1]);
    context->dequantize(buffer, quant);
    context->inverseDwt(buffer, scratch);
    buffer_pool_return(context->priv->BufferPool, scratch);
    return true;
}

bool decodeTile(RFX_CONTEXT* context, RFX_TILE* tile) {
    auto* base = static_cast<uint8_t*>(buffer_pool_take(context->priv->BufferPool, -1));
    if (!base)
        return false;
    int16_t* planes[3] = {reinterpret_cast<int16_t*>(base + RFX_COMPONENT_OFFSET_Y),
                          reinterpret_cast<int16_t*>(base + RFX_COMPONENT_OFFSET_CB),
                          reinterpret_cast<int16_t*>(base + RFX_COMPONENT_OFFSET_CR)};
    const uint32_t* quants = context->quantValues;
    const bool ok =
        decodeComponent(context, quants + size_t(tile->quantIdxY) * 10, tile->YData, tile->YLen, planes[0]) &&
        decodeComponent(context, quants + size_t(tile->quantIdxCb) * 10, tile->CbData, tile->CbLen, planes[1]) &&
        decodeComponent(context, quants + size_t(tile->quantIdxCr) * 10, tile->CrData, tile->CrLen, planes[2]);
    if (ok) {
        const pixel_ops* ops = pixel_ops_get();
        const rdp_size size{RFX_TILE_SIZE, RFX_TILE_SIZE};
        const int step = RFX_TILE_SIZE * 2;
        const int16_t* const src[3] = {planes[0], planes[1], planes[2]};
        ops->ycbcr_to_rgb_planes(src, step, planes, step, &size);
        switch (context->pixelFormat) {
        case 0: {
            const int16_t* const rgb[3] = {planes[0], planes[1], planes[2]};
            ops->rgb_planes_to_bgrx(rgb, step, tile->data, RFX_TILE_STRIDE, &size);
            break;
        }
        case 1: {
            const int16_t* const bgr[3] = {planes[2], planes[1], planes[0]};
            ops->rgb_planes_to_bgrx(bgr, step, tile->data, RFX_TILE_STRIDE, &size);
            break;
        }
        case 2:
        case 3: {
            const int first = context->pixelFormat == 2 ? 2 : 0;
            for (int y = 0; y < RFX_TILE_SIZE; y++) {
                uint8_t* out = tile->data + size_t(y) * RFX_TILE_STRIDE;
                for (int x = 0; x < RFX_TILE_SIZE; x++) {
                    const size_t i = size_t(y) * RFX_TILE_SIZE + x;
                    *out++ = uint8_t(planes[first][i]);
                    *out++ = uint8_t(planes[1][i]);
                    *out++ = uint8_t(planes[2 - first][i]);
                }
            }
            break;
        }
        default:
            break;
        }
    }
    buffer_pool_return(context->priv->BufferPool, base);
    return ok;
}

void tileWorkCallback(PTP_CALLBACK_INSTANCE, void* context, PTP_WORK) {
    auto* param = static_cast<RFX_TILE_WORK_PARAM*>(context);
    if (!decodeTile(param->context, param->tile))
        param->failed.store(true);
}

// --- message parsing -----------------------------------------------------------------------

enum class Expect { FrameBegin, Region, Tileset, FrameEnd };

void releaseTiles(RFX_CONTEXT* context, RFX_MESSAGE* message) {
    if (message->tiles) {
        for (uint16_t i = 0; i < message->numTiles; i++) {
            RFX_TILE* tile = message->tiles[i];
            if (!tile)
                continue;
            if (tile->YCbCrData) {
                buffer_pool_return(context->priv->BufferPool, tile->YCbCrData);
                tile->YCbCrData = nullptr;
            }
            object_pool_return(context->priv->TilePool, tile);
        }
        delete[] message->tiles;
    }
    message->tiles = nullptr;
    message->numTiles = 0;
}

void releaseRects(RFX_MESSAGE* message) {
    if (message->ownsRects)
        delete[] message->rects;
    message->rects = nullptr;
    message->numRects = 0;
}

bool processSync(RFX_CONTEXT* context, KByteReader& in) {
    context->headerBlocks &= ~RFX_HEADER_SYNC;
    if (in.remaining() < 6) {
        warn("rfx_process_message_sync", 1, "RfxSync packet too small\n");
        return false;
    }
    const uint32_t magic = in.u32le();
    if (magic != WF_MAGIC) {
        warn("rfx_process_message_sync", 2, "invalid magic number 0x%X\n", magic);
        return false;
    }
    context->version = in.u16le();
    if (context->version != WF_VERSION_1_0) {
        warn("rfx_process_message_sync", 3, "unknown version number 0x%X\n", context->version);
        return false;
    }
    context->headerBlocks |= RFX_HEADER_SYNC;
    return true;
}

bool processCodecVersions(RFX_CONTEXT* context, KByteReader& in) {
    context->headerBlocks &= ~RFX_HEADER_CODEC_VERSIONS;
    if (in.remaining() < 4) {
        warn("rfx_process_message_codec_versions", 1, "RfxCodecVersion packet too small for reading codec versions\n");
        return false;
    }
    const uint8_t numCodecs = in.u8();
    context->codecId = in.u8();
    context->codecVersion = in.u16le();
    if (numCodecs != 1) {
        warn("rfx_process_message_codec_versions", 2, "numCodecs: %d, expected:1\n", numCodecs);
        return false;
    }
    if (context->codecId != 1) {
        warn("rfx_process_message_codec_versions", 3, "invalid codec id (0x%02X)\n", context->codecId);
        return false;
    }
    if (context->codecVersion != WF_VERSION_1_0) {
        warn("rfx_process_message_codec_versions", 4, "invalid codec version (0x%04X)\n", context->codecVersion);
        return false;
    }
    context->headerBlocks |= RFX_HEADER_CODEC_VERSIONS;
    return true;
}

bool processChannels(RFX_CONTEXT* context, KByteReader& in) {
    context->headerBlocks &= ~RFX_HEADER_CHANNELS;
    if (in.remaining() < 1) {
        warn("rfx_process_message_channels", 1, "RfxMessageChannels packet too small\n");
        return false;
    }
    const uint8_t numChannels = in.u8();
    if (numChannels == 0) {
        warn("rfx_process_message_channels", 2, "numChannels:%d, expected:1\n", numChannels);
        return false;
    }
    if (in.remaining() < uint64_t(numChannels) * 5) {
        warn("rfx_process_message_channels", 3, "RfxMessageChannels packet too small for numChannels=%d\n",
             numChannels);
        return false;
    }
    const uint8_t channelId = in.u8();
    if (channelId != 0) {
        warn("rfx_process_message_channels", 4, "channelId:0x%02X, expected:0x00\n", channelId);
        return false;
    }
    context->width = in.u16le();
    context->height = in.u16le();
    if (!context->width || !context->height) {
        warn("rfx_process_message_channels", 5, "invalid channel with/height: %ux%u\n", context->width,
             context->height);
        return false;
    }
    context->headerBlocks |= RFX_HEADER_CHANNELS;
    return true;
}

bool processContext(RFX_CONTEXT* context, KByteReader& in) {
    context->headerBlocks &= ~RFX_HEADER_CONTEXT;
    if (in.remaining() < 5) {
        warn("rfx_process_message_context", 1, "RfxMessageContext packet too small\n");
        return false;
    }
    in.skip(1);  // ctxId
    in.skip(2);  // tileSize
    context->properties = in.u16le();
    context->flags = context->properties & 0x0007;
    switch ((context->properties >> 9) & 0x0F) {
    case CLW_ENTROPY_RLGR1:
        context->rlgrMode = RLGR1;
        break;
    case CLW_ENTROPY_RLGR3:
        context->rlgrMode = RLGR3;
        break;
    default:
        warn("rfx_process_message_context", 2, "unknown RLGR algorithm.\n");
        return false;
    }
    context->headerBlocks |= RFX_HEADER_CONTEXT;
    return true;
}

bool processRegion(RFX_CONTEXT* context, RFX_MESSAGE* message, KByteReader& in) {
    if (in.remaining() < 3) {
        warn("rfx_process_message_region", 2, "RfxMessageRegion packet too small\n");
        return false;
    }
    in.skip(1);  // regionFlags
    const uint16_t numRects = in.u16le();
    releaseRects(message);
    message->ownsRects = true;
    if (numRects == 0) {
        message->rects = new (std::nothrow) RFX_RECT[1];
        if (!message->rects)
            return false;
        message->rects[0] = {0, 0, context->width, context->height};
        message->numRects = 1;
        return true;
    }
    if (in.remaining() < uint64_t(numRects) * 8) {
        warn("rfx_process_message_region", 3, "RfxMessageRegion packet too small for num_rects=%d\n", numRects);
        return false;
    }
    message->rects = new (std::nothrow) RFX_RECT[numRects];
    if (!message->rects)
        return false;
    message->numRects = numRects;
    for (uint16_t i = 0; i < numRects; i++) {
        RFX_RECT& rect = message->rects[i];
        rect.x = in.u16le();
        rect.y = in.u16le();
        rect.width = in.u16le();
        rect.height = in.u16le();
    }
    if (in.remaining() < 4) {
        warn("rfx_process_message_region", 4, "packet too small (regionType/numTileSets)\n");
        return false;
    }
    const uint16_t regionType = in.u16le();
    const uint16_t numTilesets = in.u16le();
    if (regionType != CBT_REGION) {
        warn("rfx_process_message_region", 5, "invalid region type 0x%04X\n", regionType);
        return true;
    }
    if (numTilesets != 1) {
        warn("rfx_process_message_region", 6, "invalid number of tilesets (%u)\n", numTilesets);
        return false;
    }
    return true;
}

bool processTileset(RFX_CONTEXT* context, RFX_MESSAGE* message, KByteReader& in) {
    RFX_CONTEXT_PRIV* priv = context->priv;
    if (in.remaining() < 14) {
        warn("rfx_process_message_tileset", 2, "RfxMessageTileSet packet too small\n");
        return false;
    }
    if (in.u16le() != CBT_TILESET) {
        warn("rfx_process_message_tileset", 3, "invalid subtype, expected CBT_TILESET.\n");
        return false;
    }
    in.skip(2);  // idx
    in.skip(2);  // properties
    // The tiles of an earlier frame of this message give way to this frame's.
    releaseTiles(context, message);
    const uint8_t numQuant = in.u8();
    if (numQuant == 0) {
        warn("rfx_process_message_tileset", 4, "no quantization value.\n");
        return false;
    }
    in.skip(1);  // tileSize
    const uint16_t numTiles = in.u16le();
    if (numTiles == 0)
        return true;
    in.skip(4);  // tilesDataSize

    auto* quants = static_cast<uint32_t*>(std::realloc(context->quantValues, size_t(numQuant) * 10 * sizeof(uint32_t)));
    if (!quants)
        return false;
    context->quantValues = quants;
    // The count always describes the sets the context holds.
    context->numQuant = numQuant;
    if (in.remaining() < uint64_t(numQuant) * 5) {
        warn("rfx_process_message_tileset", 5, "RfxMessageTileSet packet too small for num_quants=%d\n", numQuant);
        return false;
    }
    for (size_t i = 0; i < size_t(numQuant) * 5; i++) {
        const uint8_t byte = in.u8();
        quants[i * 2] = byte & 0x0F;
        quants[i * 2 + 1] = byte >> 4;
    }
    message->numQuant = numQuant;
    message->quantVals = quants;

    message->tiles = new (std::nothrow) RFX_TILE*[numTiles]();
    if (!message->tiles)
        return false;
    message->numTiles = numTiles;
    const bool threads = priv->UseThreads;
    if (threads) {
        priv->workObjects = new (std::nothrow) PTP_WORK[numTiles]();
        priv->tileWorkParams = new (std::nothrow) RFX_TILE_WORK_PARAM[numTiles]();
        if (!priv->workObjects || !priv->tileWorkParams) {
            delete[] priv->workObjects;
            delete[] priv->tileWorkParams;
            priv->workObjects = nullptr;
            priv->tileWorkParams = nullptr;
            return false;
        }
    }

    bool ok = true;
    uint16_t created = 0;
    for (uint16_t i = 0; i < numTiles; i++) {
        auto* tile = static_cast<RFX_TILE*>(object_pool_take(priv->TilePool));
        if (!tile) {
            warn("rfx_process_message_tileset", 6, "RfxMessageTileSet failed to get tile from object pool\n");
            ok = false;
            break;
        }
        message->tiles[i] = tile;
        if (in.remaining() < 6) {
            warn("rfx_process_message_tileset", 7, "RfxMessageTileSet packet too small to read tile %d/%d\n", i,
                 numTiles);
            ok = false;
            break;
        }
        const uint64_t start = in.position();
        const uint16_t blockType = in.u16le();
        const uint32_t blockLen = in.u32le();
        if (blockLen < 6 || blockLen - 6 > in.remaining()) {
            warn("rfx_process_message_tileset", 8,
                 "RfxMessageTileSet not enough bytes to read tile %d/%d with blocklen=%d\n", i, numTiles, blockLen);
            ok = false;
            break;
        }
        if (blockType != CBT_TILE) {
            warn("rfx_process_message_tileset", 9, "unknown block type 0x%X, expected CBT_TILE (0xCAC3).\n", blockType);
            ok = false;
            break;
        }
        if (blockLen < 19) {
            warn("rfx_process_message_tileset", 10, "tile %d/%d too small for its fields: blocklen=%d\n", i, numTiles,
                 blockLen);
            ok = false;
            break;
        }
        tile->quantIdxY = in.u8();
        tile->quantIdxCb = in.u8();
        tile->quantIdxCr = in.u8();
        tile->xIdx = in.u16le();
        tile->yIdx = in.u16le();
        tile->YLen = in.u16le();
        tile->CbLen = in.u16le();
        tile->CrLen = in.u16le();
        if (uint32_t(tile->YLen) + tile->CbLen + tile->CrLen + 19 > blockLen) {
            warn("rfx_process_message_tileset", 11, "tile %d/%d components (%u, %u, %u) overrun blocklen=%d\n", i,
                 numTiles, tile->YLen, tile->CbLen, tile->CrLen, blockLen);
            ok = false;
            break;
        }
        if (tile->quantIdxY >= numQuant || tile->quantIdxCb >= numQuant || tile->quantIdxCr >= numQuant) {
            warn("rfx_process_message_tileset", 12, "tile %d/%d quantization index (%u, %u, %u) not below %u\n", i,
                 numTiles, tile->quantIdxY, tile->quantIdxCb, tile->quantIdxCr, numQuant);
            ok = false;
            break;
        }
        const uint32_t x = uint32_t(tile->xIdx) * RFX_TILE_SIZE;
        const uint32_t y = uint32_t(tile->yIdx) * RFX_TILE_SIZE;
        // A tile that starts outside the surface names pixels the surface does not have: the
        // message is refused as malformed rather than drawn from or into memory past it.
        if (x >= context->width || y >= context->height) {
            warn("rfx_process_message_tileset", 13, "tile %d/%d at (%u, %u) outside the %ux%u surface\n", i, numTiles,
                 x, y, context->width, context->height);
            ok = false;
            break;
        }
        tile->x = uint16_t(x);
        tile->y = uint16_t(y);
        tile->YData = in.bytes(tile->YLen);
        tile->CbData = in.bytes(tile->CbLen);
        tile->CrData = in.bytes(tile->CrLen);

        if (threads) {
            RFX_TILE_WORK_PARAM& param = priv->tileWorkParams[i];
            param.tile = tile;
            param.context = context;
            param.failed.store(false);
            priv->workObjects[i] = CreateThreadpoolWork(tileWorkCallback, &param, &priv->ThreadPoolEnv);
            if (!priv->workObjects[i]) {
                warn("rfx_process_message_tileset", 14, "CreateThreadpoolWork failed.\n");
                ok = false;
                break;
            }
            created++;
            SubmitThreadpoolWork(priv->workObjects[i]);
        } else if (!decodeTile(context, tile)) {
            ok = false;
            break;
        }
        // The next tile follows this block, whatever its fields used.
        in.skip(start + blockLen - in.position());
    }

    if (threads) {
        for (uint16_t i = 0; i < created; i++) {
            WaitForThreadpoolWorkCallbacks(priv->workObjects[i], false);
            CloseThreadpoolWork(priv->workObjects[i]);
            if (priv->tileWorkParams[i].failed.load())
                ok = false;
        }
        delete[] priv->workObjects;
        delete[] priv->tileWorkParams;
        priv->workObjects = nullptr;
        priv->tileWorkParams = nullptr;
    }
    for (uint16_t i = 0; i < numTiles; i++) {
        RFX_TILE* tile = message->tiles[i];
        if (!tile)
            continue;
        tile->YData = tile->CbData = tile->CrData = nullptr;
        tile->YLen = tile->CbLen = tile->CrLen = 0;
    }
    return ok;
}

bool processMessage(RFX_CONTEXT* context, RFX_MESSAGE* message, const uint8_t* data, uint32_t length) {
    KByteReader in(data, length);
    Expect expect = Expect::FrameBegin;
    while (in.remaining() > 6) {
        const uint64_t start = in.position();
        const uint16_t blockType = in.u16le();
        const uint32_t blockLen = in.u32le();
        if (blockLen == 0) {
            warn("rfx_process_message", 1, "zero blockLen\n");
            return false;
        }
        if (blockLen < 6 || blockLen - 6 > in.remaining()) {
            warn("rfx_process_message", 2, "rfx_process_message: packet too small for blocklen=%d\n", blockLen);
            return false;
        }
        if (blockType > WBT_CONTEXT && context->headerBlocks != RFX_HEADER_ALL) {
            warn("rfx_process_message", 3, "incomplete header blocks processing\n");
            return false;
        }
        // The block's body, which its parser cannot read past.
        KByteReader body(data + start + 6, blockLen - 6);
        if (blockType >= WBT_CONTEXT && blockType <= WBT_EXTENSION) {
            if (body.remaining() < 2)
                return false;
            const uint8_t codecId = body.u8();
            const uint8_t channelId = body.u8();
            if (codecId != 0x01) {
                warn("rfx_process_message", 4, "invalid codecId 0x%02X\n", codecId);
                return false;
            }
            if (blockType == WBT_CONTEXT && channelId != 0xFF) {
                warn("rfx_process_message", 5, "invalid channelId 0x%02X for blockType 0x%04X\n", channelId, blockType);
                return false;
            }
            if (blockType != WBT_CONTEXT && channelId != 0x00) {
                warn("rfx_process_message", 6, "invalid channelId 0x%02X for blockType 0x%04X\n", channelId, blockType);
                return false;
            }
        }
        bool ok = false;
        switch (blockType) {
        case WBT_SYNC:
            ok = processSync(context, body);
            break;
        case WBT_CODEC_VERSIONS:
            ok = processCodecVersions(context, body);
            break;
        case WBT_CHANNELS:
            ok = processChannels(context, body);
            break;
        case WBT_CONTEXT:
            ok = processContext(context, body);
            break;
        case WBT_FRAME_BEGIN:
            if (expect != Expect::FrameBegin) {
                warn("rfx_process_message_frame_begin", 1, "message unexpected\n");
                return false;
            }
            if (body.remaining() < 6) {
                warn("rfx_process_message_frame_begin", 2, "RfxMessageFrameBegin packet too small\n");
                return false;
            }
            expect = Expect::Region;
            ok = true;
            break;
        case WBT_FRAME_END:
            if (expect != Expect::FrameEnd) {
                warn("rfx_process_message_frame_end", 1, "message unexpected\n");
                return false;
            }
            expect = Expect::FrameBegin;
            ok = true;
            break;
        case WBT_REGION:
            if (expect != Expect::Region) {
                warn("rfx_process_message_region", 1, "message unexpected\n");
                return false;
            }
            ok = processRegion(context, message, body);
            expect = Expect::Tileset;
            break;
        case WBT_EXTENSION:
            if (expect != Expect::Tileset) {
                warn("rfx_process_message_tileset", 1, "message unexpected\n");
                return false;
            }
            ok = processTileset(context, message, body);
            expect = Expect::FrameEnd;
            break;
        default:
            warn("rfx_process_message", 7, "unknown blockType 0x%X\n", blockType);
            return false;
        }
        if (!ok)
            return false;
        in.skip(blockLen - 6);
    }
    return true;
}

}  // namespace

// --- steps ---------------------------------------------------------------------------------

int rfx_rlgr_decode(RLGR_MODE mode, const uint8_t* data, uint32_t length, int16_t* buffer, uint32_t count) {
    if (!data || !length || !buffer || !count)
        return 0;
    KBitStreamReader in;
    // Past 2 GB the bits read as 0, as past the end: no component comes near.
    in.init(data, int32_t(std::min<uint32_t>(length, INT32_MAX)));
    int kp = 8;
    int krp = 8;
    int k = kp >> kLSGR;
    uint32_t out = 0;
    auto zeros = [&](uint64_t n) {
        const uint32_t m = uint32_t(std::min<uint64_t>(n, count - out));
        std::fill(buffer + out, buffer + out + m, int16_t(0));
        out += m;
    };
    while (in.bitsRemaining() > 0 && out < count) {
        if (k) {
            while (in.bitsRemaining() > 0 && in.takeBit() == 0) {
                zeros(uint64_t(1) << k);
                kp = std::min(kKPMAX, kp + kUP_GR);
                k = kp >> kLSGR;
            }
            // The run's last k bits and the sign in one take.
            const uint32_t runAndSign = in.takeBits(k + 1);
            zeros(runAndSign >> 1);
            const uint32_t sign = runAndSign & 1;
            const uint32_t mag = golombRice(in, krp);
            if (out < count) {
                const int32_t value = int32_t(uint32_t(mag + 1));
                buffer[out++] = int16_t(sign ? -value : value);
            }
            kp = std::max(0, kp - kDN_GR);
            k = kp >> kLSGR;
        } else if (mode == RLGR1) {
            const uint32_t code = golombRice(in, krp);
            if (code == 0)
                kp = std::min(kKPMAX, kp + kUQ_GR);
            else
                kp = std::max(0, kp - kDQ_GR);
            k = kp >> kLSGR;
            buffer[out++] = unmap(code);
        } else {
            const uint32_t code = golombRice(in, krp);
            const unsigned n = code ? 32 - unsigned(__builtin_clz(code)) : 0;
            const uint32_t first = in.takeBits(int32_t(n));
            const uint32_t second = code - first;
            if (first && second)
                kp = std::max(0, kp - 2 * kDQ_GR);
            else if (!first && !second)
                kp = std::min(kKPMAX, kp + 2 * kUQ_GR);
            k = kp >> kLSGR;
            buffer[out++] = unmap(first);
            if (out < count)
                buffer[out++] = unmap(second);
        }
    }
    return int(out);
}

void rfx_quantization_decode(int16_t* buffer, const uint32_t* quant) {
    const pixel_ops* ops = pixel_ops_get();
    for (const Band& band : kBands) {
        const uint32_t shift = quant[band.quantIndex] - 1;
        if (shift != 0)
            ops->shl_int16(buffer + band.first, shift, buffer + band.first, band.count);
    }
}

void rfx_dwt_2d_decode(int16_t* buffer, int16_t* scratch) {
    inverseDwtLevel(buffer + 3840, scratch, 8);
    inverseDwtLevel(buffer + 3072, scratch, 16);
    inverseDwtLevel(buffer, scratch, 32);
}

// --- context -------------------------------------------------------------------------------

namespace {
// Frees what exists of a context, also one whose creation stopped half-way.
void freeContext(RFX_CONTEXT* context);
}  // namespace

RFX_CONTEXT* rfx_context_new(uint32_t mode) {
    auto* context = new (std::nothrow) RFX_CONTEXT();
    if (!context)
        return nullptr;
    context->priv = new (std::nothrow) RFX_CONTEXT_PRIV();
    if (!context->priv) {
        delete context;
        return nullptr;
    }
    context->mode = mode;
    RFX_CONTEXT_PRIV* priv = context->priv;
    priv->TilePool = object_pool_new(true);
    priv->BufferPool = buffer_pool_new(true, RFX_COMPONENTS_BUFFER_BYTES, 16);
    if (!priv->TilePool || !priv->BufferPool) {
        freeContext(context);
        return nullptr;
    }
    RDPObjectPoolCallbacks* callbacks = object_pool_callbacks(priv->TilePool);
    callbacks->make = mode ? makeEncodeTile : makeDecodeTile;
    callbacks->init = initTile;
    callbacks->free = freeTile;

    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    priv->UseThreads = true;
    priv->MinThreadCount = info.dwNumberOfProcessors;
    priv->MaxThreadCount = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRegistryKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) == ERROR_SUCCESS) {
        auto readDword = [key](const char* name, uint32_t* value) {
            uint32_t type = 0;
            uint32_t size = sizeof(uint32_t);
            uint32_t data = 0;
            if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(&data), &size) ==
                    ERROR_SUCCESS &&
                size == sizeof(uint32_t)) {
                *value = data;
                return true;
            }
            return false;
        };
        uint32_t value = 0;
        if (readDword("UseThreads", &value))
            priv->UseThreads = value != 0;
        readDword("MinThreadCount", &priv->MinThreadCount);
        readDword("MaxThreadCount", &priv->MaxThreadCount);
        RegCloseKey(key);
    }

    if (priv->UseThreads) {
        // The primitive table exists before any worker can ask for it.
        pixel_ops_get();
        priv->ThreadPool = CreateThreadpool();
        if (!priv->ThreadPool) {
            freeContext(context);
            return nullptr;
        }
        InitializeThreadpoolEnvironment(&priv->ThreadPoolEnv);
        SetThreadpoolCallbackPool(&priv->ThreadPoolEnv, priv->ThreadPool);
        if (priv->MinThreadCount && !SetThreadpoolThreadMinimum(priv->ThreadPool, priv->MinThreadCount)) {
            freeContext(context);
            return nullptr;
        }
        if (priv->MaxThreadCount)
            SetThreadpoolThreadMaximum(priv->ThreadPool, priv->MaxThreadCount);
    }

    rfx_context_set_pixel_format(context, 0);
    context->state = RFX_STATE_SEND_HEADERS;
    context->dequantize = rfx_quantization_decode;
    context->quantize = rfx_quantization_encode;
    context->inverseDwt = rfx_dwt_2d_decode;
    context->forwardDwt = rfx_dwt_2d_encode;
    return context;
}

void rfx_context_free(RFX_CONTEXT* context) {
    if (!context)
        return;
    RFX_CONTEXT_PRIV* priv = context->priv;
    if (!priv || !priv->TilePool || !priv->BufferPool) {
        // A context made by rfx_context_new always has them.
        std::fprintf(stderr, "rfx_context_free: context without its private part or pools\n");
        std::abort();
    }
    freeContext(context);
}

namespace {

void freeContext(RFX_CONTEXT* context) {
    RFX_CONTEXT_PRIV* priv = context->priv;
    std::free(context->quantValues);
    object_pool_free(priv->TilePool);
    if (priv->ThreadPool) {
        CloseThreadpool(priv->ThreadPool);
        DestroyThreadpoolEnvironment(&priv->ThreadPoolEnv);
    }
    delete[] priv->workObjects;
    delete[] priv->tileWorkParams;
    buffer_pool_free(priv->BufferPool);
    delete priv;
    delete context;
}

}  // namespace

void rfx_context_set_pixel_format(RFX_CONTEXT* context, int32_t code) {
    if (!context)
        return;
    context->pixelFormat = code;
    switch (code) {
    case 0:
    case 1:
        context->bitsPerPixel = 32;
        break;
    case 2:
    case 3:
        context->bitsPerPixel = 24;
        break;
    case 4:
    case 5:
        context->bitsPerPixel = 16;
        break;
    case 6:
        context->bitsPerPixel = 4;
        break;
    case 7:
        context->bitsPerPixel = 8;
        break;
    default:
        context->bitsPerPixel = 0;
        break;
    }
}

bool rfx_context_reset(RFX_CONTEXT* context, uint32_t width, uint32_t height) {
    if (!context)
        return false;
    context->width = uint16_t(width);
    context->height = uint16_t(height);
    context->state = RFX_STATE_SEND_HEADERS;
    context->frameIdx = 0;
    return true;
}

RFX_MESSAGE* rfx_process_message(RFX_CONTEXT* context, const uint8_t* data, uint32_t length) {
    if (!context || !data || !length)
        return nullptr;
    auto* message = new (std::nothrow) RFX_MESSAGE();
    if (!message)
        return nullptr;
    message->ownsRects = true;
    if (!processMessage(context, message, data, length)) {
        rfx_release_message(context, message);
        return nullptr;
    }
    return message;
}

void rfx_release_message(RFX_CONTEXT* context, RFX_MESSAGE* message) {
    if (!context || !message)
        return;
    releaseRects(message);
    releaseTiles(context, message);
    if (!message->inArray)
        delete message;
}

uint16_t rfx_message_get_tile_count(const RFX_MESSAGE* message) { return message ? message->numTiles : 0; }

RFX_TILE* rfx_message_get_tile(const RFX_MESSAGE* message, int index) {
    if (!message || index < 0 || index >= message->numTiles)
        return nullptr;
    return message->tiles[index];
}

uint16_t rfx_message_get_rect_count(const RFX_MESSAGE* message) { return message ? message->numRects : 0; }

const RFX_RECT* rfx_message_get_rect(const RFX_MESSAGE* message, int index) {
    if (!message || index < 0 || index >= message->numRects)
        return nullptr;
    return &message->rects[index];
}
