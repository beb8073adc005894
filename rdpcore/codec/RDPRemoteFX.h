// The RemoteFX decoder: a context parses a RemoteFX message (the block stream of a surface-bits
// command, of a bitmap whose codec is RemoteFX, or of a graphics-pipeline command) and decodes
// every tile of its tileset into a 64 x 64 image (row stride 256 bytes, in the context's pixel
// format). The caller draws each tile clipped to the message's rectangles and hands the message
// back with rfx_release_message.
//
// A tile is decoded in the steps the codec defines: RLGR1 or RLGR3 entropy decoding of each of
// its Y, Cb and Cr components into 4096 coefficients laid out by sub-band, differential decoding
// of the LL3 band, dequantisation, a three-level inverse wavelet, and the YCbCr to RGB
// conversion of the pixel primitives. By default the tiles of a message are decoded on a thread
// pool of the context's own, one work item per tile; the registry key
// "Software\Velmora\RemoteFX" (local machine) turns it off ("UseThreads" 0) and sizes it
// ("MinThreadCount", "MaxThreadCount").
//
// A message is checked whole: every block must lie inside the input, every tile block inside
// its tileset, a tile's component data inside its tile block, its quantisation indexes below
// the tileset's count and its position inside the surface (the channel's width and height);
// any bad value ends the message and rfx_process_message gives null.
#pragma once

#include "RDPBufferPool.h"
#include "RDPObjectPool.h"
#include "RDPThreadPool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr uint16_t WBT_SYNC = 0xCCC0;
constexpr uint16_t WBT_CODEC_VERSIONS = 0xCCC1;
constexpr uint16_t WBT_CHANNELS = 0xCCC2;
constexpr uint16_t WBT_CONTEXT = 0xCCC3;
constexpr uint16_t WBT_FRAME_BEGIN = 0xCCC4;
constexpr uint16_t WBT_FRAME_END = 0xCCC5;
constexpr uint16_t WBT_REGION = 0xCCC6;
constexpr uint16_t WBT_EXTENSION = 0xCCC7;
constexpr uint16_t CBT_REGION = 0xCAC1;
constexpr uint16_t CBT_TILESET = 0xCAC2;
constexpr uint16_t CBT_TILE = 0xCAC3;

constexpr uint32_t WF_MAGIC = 0xCACCACCA;
constexpr uint16_t WF_VERSION_1_0 = 0x0100;

// Entropy algorithms of the context block's properties (bits 9-12).
constexpr uint16_t CLW_ENTROPY_RLGR1 = 0x01;
constexpr uint16_t CLW_ENTROPY_RLGR3 = 0x04;

// The header blocks seen, in RFX_CONTEXT::headerBlocks.
constexpr uint32_t RFX_HEADER_SYNC = 1;
constexpr uint32_t RFX_HEADER_CONTEXT = 2;
constexpr uint32_t RFX_HEADER_CODEC_VERSIONS = 4;
constexpr uint32_t RFX_HEADER_CHANNELS = 8;
constexpr uint32_t RFX_HEADER_ALL = 15;

// RFX_CONTEXT::state.
constexpr uint32_t RFX_STATE_SEND_HEADERS = 2;
constexpr uint32_t RFX_STATE_SEND_FRAME_DATA = 3;

constexpr int RFX_TILE_SIZE = 64;
constexpr int RFX_TILE_STRIDE = RFX_TILE_SIZE * 4;
constexpr size_t RFX_TILE_PIXEL_BYTES = size_t(RFX_TILE_SIZE) * RFX_TILE_STRIDE;
constexpr size_t RFX_COMPONENT_COEFFICIENTS = 4096;
// A pool buffer: the three components of one tile at these byte offsets.
constexpr size_t RFX_COMPONENTS_BUFFER_BYTES = 24672;
constexpr size_t RFX_COMPONENT_OFFSET_Y = 16;
constexpr size_t RFX_COMPONENT_OFFSET_CB = 8240;
constexpr size_t RFX_COMPONENT_OFFSET_CR = 16464;

enum RLGR_MODE : uint32_t { RLGR1 = 0, RLGR3 = 1 };

struct RFX_RECT {
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
};

struct RFX_TILE {
    uint16_t x;  // pixel position of the top-left corner: xIdx * 64, yIdx * 64
    uint16_t y;
    uint32_t width;  // encoder: size of the tile's part of the source image
    uint32_t height;
    uint8_t* data;      // decoding: the tile's own 64 x 64 x 4-byte image
    uint32_t scanline;  // encoder: row stride of data
    bool ownsData;
    uint8_t quantIdxY;
    uint8_t quantIdxCb;
    uint8_t quantIdxCr;
    uint16_t xIdx;
    uint16_t yIdx;
    uint16_t YLen;
    uint16_t CbLen;
    uint16_t CrLen;
    const uint8_t* YData;  // the entropy-coded components, inside the message while it is parsed
    const uint8_t* CbData;
    const uint8_t* CrData;
    uint8_t* YCbCrData;  // encoder: the pool buffer of the encoded components
};

struct RFX_MESSAGE {
    uint32_t frameIdx;
    uint16_t numRects;
    RFX_RECT* rects;
    bool ownsRects;
    uint16_t numTiles;
    RFX_TILE** tiles;
    uint16_t numQuant;
    const uint32_t* quantVals;  // the context's sets, 10 values each
    uint32_t tilesDataSize;
    bool inArray;
};

struct RFX_CONTEXT;

// One tile's work item argument.
struct RFX_TILE_WORK_PARAM {
    RFX_TILE* tile;
    RFX_CONTEXT* context;
    std::atomic<bool> failed;
};

// The private part: pools, the thread settings read at creation, the thread pool and the work
// arrays of the message being parsed.
struct RFX_CONTEXT_PRIV {
    RDPObjectPool* TilePool;
    RDPBufferPool* BufferPool;
    bool UseThreads;
    uint32_t MinThreadCount;
    uint32_t MaxThreadCount;
    PTP_POOL ThreadPool;
    TP_CALLBACK_ENVIRON ThreadPoolEnv;
    PTP_WORK* workObjects;
    RFX_TILE_WORK_PARAM* tileWorkParams;
};

// `quant` holds the ten values of one set in the order LL3, LH3, HL3, HH3, LH2, HL2, HH2, LH1,
// HL1, HH1; buffers hold 4096 coefficients, scratch buffers at least as many.
using rfx_quantization_fn = void (*)(int16_t* buffer, const uint32_t* quant);
using rfx_dwt_fn = void (*)(int16_t* buffer, int16_t* scratch);

struct RFX_CONTEXT {
    uint32_t state;
    uint32_t mode;  // 0 decoding, otherwise encoding
    uint16_t flags;
    uint16_t properties;
    uint16_t width;
    uint16_t height;
    RLGR_MODE rlgrMode;
    uint32_t version;
    uint32_t codecId;
    uint32_t codecVersion;
    int32_t pixelFormat;
    uint32_t bitsPerPixel;
    uint8_t palette[256 * 3];
    uint32_t frameIdx;
    uint8_t numQuant;
    uint32_t* quantValues;  // numQuant sets of 10 values
    uint8_t quantIdxY;
    uint8_t quantIdxCb;
    uint8_t quantIdxCr;
    uint32_t headerBlocks;
    rfx_quantization_fn dequantize;
    rfx_quantization_fn quantize;  // encoder side
    rfx_dwt_fn inverseDwt;
    rfx_dwt_fn forwardDwt;  // encoder side
    RFX_CONTEXT_PRIV* priv;
};

// A new context (mode 0 for decoding), or null when anything fails.
RFX_CONTEXT* rfx_context_new(uint32_t mode);
// Null is ignored.
void rfx_context_free(RFX_CONTEXT* context);
// 0 B, G, R, 255; 1 R, G, B, 255; 2 B, G, R; 3 R, G, B; 4 and 5 16-bit, 6 4-bit and 7 8-bit
// (tiles are not written); other codes 0 bits per pixel.
void rfx_context_set_pixel_format(RFX_CONTEXT* context, int32_t code);
// Stores the surface size; false for a null context.
bool rfx_context_reset(RFX_CONTEXT* context, uint32_t width, uint32_t height);
// Parses and decodes one message: the message, or null on any failure (warnings go to the
// standard error stream).
RFX_MESSAGE* rfx_process_message(RFX_CONTEXT* context, const uint8_t* data, uint32_t length);
// Returns the message's tiles to the context's pool and frees it; null is ignored.
void rfx_release_message(RFX_CONTEXT* context, RFX_MESSAGE* message);

uint16_t rfx_message_get_tile_count(const RFX_MESSAGE* message);
// Null when `index` is out of range.
RFX_TILE* rfx_message_get_tile(const RFX_MESSAGE* message, int index);
uint16_t rfx_message_get_rect_count(const RFX_MESSAGE* message);
const RFX_RECT* rfx_message_get_rect(const RFX_MESSAGE* message, int index);

// The steps, shared with an encoder. RLGR decoding gives the number of coefficients produced
// (at most `count`); the rest of `buffer` is left as it was.
int rfx_rlgr_decode(RLGR_MODE mode, const uint8_t* data, uint32_t length, int16_t* buffer, uint32_t count);
// Shifts every band left by its quantisation value minus one.
void rfx_quantization_decode(int16_t* buffer, const uint32_t* quant);
// The three-level inverse wavelet of one component, in place.
void rfx_dwt_2d_decode(int16_t* buffer, int16_t* scratch);
