// The VUNE video decoders, and KVS: the VUNE servers' own tile codec (media format 414). A KVS
// frame paints rectangles of 8x8 tiles, each black, white, one colour, a two-colour mask, a
// repeat of its left or upper neighbour, a block of the block cache, or DCT coefficients that
// later frames refine. Coefficients are Huffman coded with JPEG's tools in a bit stream of the
// codec's own; every tile keeps its coefficients between frames.
//
// Everything the server names is checked before it is used: a cache index outside the cache, a
// zero run past the coefficient order, a DC size above 15 and unknown tile types fail the frame
// with -1 (tiles already drawn stay); data that ends before the end command fails it with -10.
// Tiles of a rectangle that lie outside the picture are read and draw nothing; they share one
// scratch state and never store back into the cache. Tile states start zeroed.
#pragma once

#include "connection/RFBFramebuffer.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"
#include "media/KMediaSample.h"
#include "media/KMediaType.h"
#include "media/MMediaDest.h"

#include <cstdint>
#include <mutex>
#include <vector>

K_CLASS_STATICS(VLPDecoder);
K_CLASS_STATICS(VLPKVSDecoder);

enum : int32_t { kVLPMediaFormatKVS = 414 };

class VLPDecoder : public KInheritsImplements1<KObject, MMediaDest, VLPDecoder_statics::typeNameVal> {
public:
    // `layer` answers MVLPFrameBufferLayer; its frame buffer is the one decoded into.
    virtual void setFrameBufferLayer(KObject* layer) = 0;
    // Where a new stream's picture is placed on the desktop (the layer's frame); an empty
    // rectangle places it at its own size. Any thread.
    virtual void setDisplayRect(const KIntRect&) {}
    virtual KSmartPtr<KString> codecName() = 0;
    virtual bool isReconfigurable() { return false; }
};

class VLPKVSDecoder : public KInherits<VLPDecoder, VLPKVSDecoder_statics::typeNameVal> {
public:
    enum : uint32_t { cacheEntries = 50000, maximumSide = 16384 };

    VLPKVSDecoder();
    ~VLPKVSDecoder() override;
    VLPKVSDecoder(const VLPKVSDecoder&) = delete;
    VLPKVSDecoder& operator=(const VLPKVSDecoder&) = delete;

    void setFrameBufferLayer(KObject* layer) override;
    void setDisplayRect(const KIntRect& rect) override;
    KSmartPtr<KString> codecName() override;
    // 0 for format 414, else -1.
    KResult setInputType(KMediaType* type) override;
    // One frame: 0, -10 when the data ends early, -1 for a malformed frame or no frame buffer.
    KResult pushSample(KMediaSample* sample) override;
    // The frame itself, for the fuzz target and the tests; the first call fixes the picture size.
    KResult decodeFrame(const uint8_t* bytes, uint64_t length, int32_t width, int32_t height);

    uint8_t quantFactor() const { return m_quantFactor; }
    uint32_t cacheValidCount() const { return m_validCount; }
    uint32_t cacheNextIndex() const { return m_nextIndex; }
    // The stored coefficients (Y, Cb, Cr) and position count of a tile, for the tests.
    const int16_t* tileCoefficients(int32_t column, int32_t row) const;
    uint8_t tileCoefficientCount(int32_t column, int32_t row) const;

    struct Bits;
    struct Huffman;

private:
    struct TileState {
        uint32_t tileType;
        int16_t coefficients[192];
        uint16_t cacheIndex;
        uint8_t coefficientCount;
    };
    struct CacheEntry {
        int16_t coefficients[192];
        uint8_t coefficientCount;
    };
    KResult decodeRect(Bits& bits, int32_t x, int32_t y, int32_t width, int32_t height, int32_t increment);
    KResult dctTile(Bits& bits, TileState& state, int32_t increment);
    KResult decodeDC(Bits& bits, const Huffman& table, int16_t* block);
    KResult decodeAC(Bits& bits, const Huffman& table, int16_t* block, int32_t first, int32_t last);
    void setQuantFactor(uint8_t q);
    void renderBlock(int64_t px, int64_t py, int64_t columns, int64_t rows);
    void copyNeighbour(int64_t sx, int64_t sy, int64_t px, int64_t py, int64_t columns, int64_t rows);
    TileState* tileAt(int32_t column, int32_t row) const;
    CacheEntry& cacheEntry(uint32_t index);

    KSmartPtr<KObject> m_layer;
    KSmartPtr<RFBFramebuffer> m_frameBuffer;
    std::mutex m_displayRectLock;
    KIntRect m_displayRect{0, 0, 0, 0};
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_tilesAcross = 0;
    int32_t m_tilesDown = 0;
    bool m_initialised = false;
    bool m_conversionSetUp = false;
    uint8_t m_quantFactor = 0;
    int16_t m_lumaQuant[64];
    int16_t m_chromaQuant[64];
    std::vector<Huffman> m_tables;
    int16_t m_block[192];
    uint32_t m_pixels[64];
    std::vector<TileState> m_tiles;
    TileState m_outsideTile{};
    std::vector<CacheEntry> m_cache;
    uint32_t m_nextIndex = 0;
    uint32_t m_validCount = 0;
};
