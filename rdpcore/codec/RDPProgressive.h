// The RemoteFX progressive codec of the graphics pipeline: a surface's 64 x 64 tiles arrive at a
// coarse quality first (a simple or first tile) and may be refined later by upgrade passes that
// add bit planes. The context keeps, per surface, every tile's coefficients, the signs seen so
// far, its bit positions and its decoded pixels; each call decodes one message into those tiles
// and leaves the last region's rectangles and the list of updated tiles for the caller, which
// copies each tile clipped to the rectangles.
//
// Everything is checked before use: every block lies inside its data, every tile index inside the
// surface's grid, every quantisation index and quality inside the region's sets, every rectangle
// inside its block (the caller clips them to the surface). An upgrade for a tile that had no first pass, or one that
// would take bit planes away, is refused.
#pragma once

#include "RDPBufferPool.h"
#include "RDPHashTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint16_t PROGRESSIVE_WBT_SYNC = 0xCCC0;
constexpr uint16_t PROGRESSIVE_WBT_FRAME_BEGIN = 0xCCC1;
constexpr uint16_t PROGRESSIVE_WBT_FRAME_END = 0xCCC2;
constexpr uint16_t PROGRESSIVE_WBT_CONTEXT = 0xCCC3;
constexpr uint16_t PROGRESSIVE_WBT_REGION = 0xCCC4;
constexpr uint16_t PROGRESSIVE_WBT_TILE_SIMPLE = 0xCCC5;
constexpr uint16_t PROGRESSIVE_WBT_TILE_FIRST = 0xCCC6;
constexpr uint16_t PROGRESSIVE_WBT_TILE_UPGRADE = 0xCCC7;
constexpr uint8_t RFX_TILE_DIFFERENCE = 0x01;

// Ten values in the order LL3, HL3, LH3, HH3, HL2, LH2, HH2, HL1, LH1, HH1.
struct PROGRESSIVE_QUANT {
    uint8_t v[10];
};

struct PROGRESSIVE_PROG_QUANT {
    uint8_t quality;
    PROGRESSIVE_QUANT yQuantValues;
    PROGRESSIVE_QUANT cbQuantValues;
    PROGRESSIVE_QUANT crQuantValues;
};

struct PROGRESSIVE_TILE {
    uint16_t blockType;
    uint32_t blockLen;
    uint8_t quantIdxY, quantIdxCb, quantIdxCr;
    uint16_t xIdx, yIdx;
    uint8_t flags;
    uint8_t quality;
    // first and simple tiles
    uint16_t yLen, cbLen, crLen, tailLen;
    const uint8_t *yData, *cbData, *crData, *tailData;
    // upgrades
    uint16_t ySrlLen, yRawLen, cbSrlLen, cbRawLen, crSrlLen, crRawLen;
    const uint8_t *ySrlData, *yRawData, *cbSrlData, *cbRawData, *crSrlData, *crRawData;
    uint32_t x, y, width, height;
    uint8_t* data;     // 64 x 64 pixels, stride 256
    uint8_t* current;  // the accumulated coefficients of Y, Cb, Cr at byte offsets 16, 8240, 16464
    uint8_t* sign;     // the signs seen so far, same layout
    uint32_t pass;     // 0 before the first pass
    PROGRESSIVE_QUANT yBitPos, cbBitPos, crBitPos;
    PROGRESSIVE_QUANT yQuant, cbQuant, crQuant;
    PROGRESSIVE_QUANT yProgQuant, cbProgQuant, crProgQuant;
};

struct PROGRESSIVE_SURFACE {
    uint16_t id;
    uint32_t width, height;
    uint32_t gridWidth, gridHeight, gridSize;
    PROGRESSIVE_TILE* tiles;  // gridSize records
};

struct PROGRESSIVE_RECT {
    uint16_t x, y, width, height;
};

// The fixed fields of the last region block, as read (numTiles becomes the count of updated
// tiles once the region is decoded).
struct PROGRESSIVE_REGION {
    uint16_t blockType;
    uint32_t blockLen;
    uint8_t tileSize;
    uint8_t flags;
    uint16_t numTiles;
    uint32_t tileDataSize;
};

struct PROGRESSIVE_CONTEXT {
    bool compressor;
    bool rgbOrder;
    RDPBufferPool* bufferPool;
    // The last region decoded.
    PROGRESSIVE_REGION region;
    uint16_t numRects;
    std::vector<PROGRESSIVE_RECT> rects;
    uint8_t numQuant;
    std::vector<PROGRESSIVE_QUANT> quantVals;
    uint8_t numProgQuant;
    std::vector<PROGRESSIVE_PROG_QUANT> quantProgVals;
    uint16_t numTiles;  // updated tiles
    std::vector<PROGRESSIVE_TILE*> tiles;
    PROGRESSIVE_PROG_QUANT quantProgValFull;
    // PROGRESSIVE_SURFACE by surface id + 1 (progressiveSurfaceKey), synchronised.
    RDPHashTable* surfaces;
};

// The faults of a message progressive_decompress reports, each its own code.
enum RDPProgressiveResult : int {
    kProgressiveNoSurface = -1001,                   // no context, or no surface context for the surface id
    kProgressiveBlockTooLong = -1003,                // a block longer than the bytes left
    kProgressiveSyncLength = -1004,                  // a sync block not of 12 bytes
    kProgressiveSyncMagic = -1005,                   // a sync block with the wrong magic
    kProgressiveSyncVersion = -1006,                 // a sync block with the wrong version
    kProgressiveFrameBeginTooShort = -1007,          // a frame begin block below 12 bytes
    kProgressiveFrameEndLength = -1008,              // a frame end block not of 6 bytes
    kProgressiveContextLength = -1009,               // a context block not of 10 bytes
    kProgressiveContextTileSize = -1010,             // a context block whose tile size is not 64
    kProgressiveRegionTooShort = -1011,              // a region block below 18 bytes
    kProgressiveRegionTileSize = -1012,              // a region whose tile size is not 64
    kProgressiveRegionWithoutRects = -1013,          // a region without rectangles
    kProgressiveRegionTooManyQuants = -1014,         // a region with more than 7 quantisation sets
    kProgressiveRegionRects = -1015,                 // rectangles cut short
    kProgressiveRegionRectsNoMemory = -1016,         // no memory for the rectangles
    kProgressiveRegionQuantsIncomplete = -1017,      // quantisation sets cut short
    kProgressiveRegionQuantsNoMemory = -1018,        // no memory for the quantisation sets
    kProgressiveRegionProgQuantsIncomplete = -1019,  // progressive quantisation sets cut short
    kProgressiveRegionProgQuantsNoMemory = -1020,    // no memory for the progressive quantisation sets
    kProgressiveRegionTilesTooLong = -1021,          // tile data longer than the region
    kProgressiveSimpleTileTooShort = -1022,          // a simple tile block below its fixed part
    kProgressiveSimpleTileDataTooLong =
        -1023,  // a simple tile's component longer than the block (-1023 to -1026: Y, Cb, Cr, tail)
    kProgressiveFirstTileTooShort = -1027,  // a first tile block below its fixed part
    kProgressiveFirstTileDataTooLong =
        -1028,  // a first tile's component longer than the block (-1028 to -1031: Y, Cb, Cr, tail)
    kProgressiveUpgradeTileTooShort = -1032,   // an upgrade tile block below its fixed part
    kProgressiveUpgradeStreamTooLong = -1033,  // an upgrade stream longer than the block (-1033 to -1038: Y SRL, Y raw,
                                               // Cb SRL, Cb raw, Cr SRL, Cr raw)
    kProgressiveUnknownBlock = -1039,          // a block of a type not expected there
    kProgressiveBlockLengthMismatch = -1040,   // a block whose length is not what its content used
    kProgressiveTrailingBytes = -1041,         // bytes after the last block
};

// The surface table's key of a surface: its id + 1, so that no key is null; a number the table
// compares, never an address.
inline void* progressiveSurfaceKey(uint16_t surfaceId) {
    return reinterpret_cast<void*>(uintptr_t(surfaceId) + 1);  // NOLINT(performance-no-int-to-ptr)
}

PROGRESSIVE_CONTEXT* progressive_context_new(bool compressor);
bool progressive_context_reset(PROGRESSIVE_CONTEXT* context);
void progressive_context_free(PROGRESSIVE_CONTEXT* context);  // null accepted
// 1 when the surface's context exists (it keeps its size) or was made, -1 when it could not be.
int progressive_create_surface_context(PROGRESSIVE_CONTEXT* context, uint16_t surfaceId, uint32_t width,
                                       uint32_t height);
int progressive_delete_surface_context(PROGRESSIVE_CONTEXT* context, uint16_t surfaceId);
// Decodes one message for a surface: 1, or a negative code (-1001 no surface; -1003 to -1041 a
// block; -1 an index, quality, quantisation value, allocation or upgrade fault). Nothing is
// written to dst; the caller draws context->tiles clipped to context->rects.
int progressive_decompress(PROGRESSIVE_CONTEXT* context, const uint8_t* src, uint32_t srcSize, uint8_t* dst,
                           uint32_t dstFormat, uint32_t dstStride, uint32_t left, uint32_t top, uint32_t width,
                           uint32_t height, uint16_t surfaceId);

// The inverse wavelet of one component (4096 coefficients laid out by band), in place.
void progressive_dwt_2d_decode(int16_t* buffer, int16_t* scratch);
