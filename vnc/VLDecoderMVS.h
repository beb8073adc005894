// Apple's MVS tile codec: the codec packets that encoding 1011 carries, painted into the
// session's framebuffer in 8x8 tiles. A paint packet (type 0) gives every tile of its rectangle
// a kind (white, copy of the previous tile or of the tile above, black-and-white bitmap, one or
// two colours, DCT-coded, or taken from the coefficient cache); a refinement packet (type 1)
// sharpens the DCT tiles of the last paint packet and fills the coefficient cache; a
// quantisation packet (type 2) replaces the two quantisation tables. DCT tiles are dequantised,
// inverse-transformed and converted from YCbCr as JPEG and JFIF define it.
//
// Every bit read is checked against the packet: a packet whose codes run past its end, or
// whose tile-data offset lies outside it, fails with KResultFBInvalidMessage (-1001), as do the
// malformed codes. Tiles already put stay.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "imaging/KBlockDCT.h"

#include <cstdint>
#include <vector>

class RFBFramebuffer;

K_CLASS_STATICS(VLDecoderMVS);

class VLDecoderMVS : public KInherits<KObject, VLDecoderMVS_statics::typeNameVal> {
public:
    enum : uint32_t {
        coefficientCacheEntries = 65000,
        coefficientCacheEntrySize = 99,
        quantizationPacketLength = 129,
    };

    VLDecoderMVS();
    ~VLDecoderMVS() override;
    VLDecoderMVS(const VLDecoderMVS&) = delete;
    VLDecoderMVS& operator=(const VLDecoderMVS&) = delete;

    // `layer` answers MVLPFrameBufferLayer. 0, -1 (no framebuffer of a known format) or -1001.
    KResult decodePacket(const uint8_t* packet, uint64_t length, KObject* layer, int64_t x, int64_t y, int64_t width,
                         int64_t height);
    // 0: a bad cache index leaves the tile as the tile buffer holds it; otherwise it fails the
    // packet.
    void setMode(uint8_t mode) { m_mode = mode; }

    // ---- Block reconstruction, also for the tests.
    // Natural order: byte 8v + u holds the value for frequency (u, v).
    void setQuantizationTables(const uint8_t luma[64], const uint8_t chroma[64]);
    // Y from 0 to 255, Cb and Cr from 0 to 252; red lowest when `rgba`, blue lowest otherwise.
    uint32_t colorFromYCbCr(int32_t y, int32_t cb, int32_t cr, bool rgba) const;
    // The natural index that zigzag position p names (80 entries, the last 16 naming (7, 7)).
    static const uint8_t* zigzag();
    // The three coefficient blocks (levels, natural order) into the tile buffer.
    void reconstructBlocks(bool rgba);
    int32_t* block(int component) { return m_blocks[component]; }
    const uint32_t* tileBuffer() const { return m_tile; }

    uint32_t paintCount() const { return m_paintCounter; }
    struct BitReader;
    struct PacketState;
    int32_t cacheInsertions() const { return m_cacheInserted; }

private:
    struct TileRecord {
        uint8_t quality;
        int8_t luma[64];
        uint8_t cbCount;
        int8_t cbDC;
        uint8_t crCount;
        int8_t crDC;
        int32_t generation;
        int32_t reference;
        int16_t sourceX;
        int16_t sourceY;
    };
    KResult paintPacket(const uint8_t* packet, uint64_t length, RFBFramebuffer* fb, int64_t x, int64_t y, int64_t width,
                        int64_t height, bool rgba);
    KResult refinementPacket(const uint8_t* packet, uint64_t length, RFBFramebuffer* fb, int64_t x, int64_t y,
                             int64_t width, int64_t height, bool rgba);
    KResult quantizationPacket(const uint8_t* packet, uint64_t length);
    KResult dctTile(BitReader& bits, PacketState& state, TileRecord& record, bool rgba);
    KResult refineTile(BitReader& bits, const TileRecord& record, int64_t tileIndex, uint32_t crCount, uint32_t cbCount,
                       bool rgba);
    KResult cacheTile(uint32_t index, bool rgba);
    KResult signedValue(BitReader& bits, int32_t* value);
    void decodeChromaAC(BitReader& bits, int32_t* block, uint32_t count);
    void clearBlocks();
    void setUpTileCache(int64_t width, int64_t height);

    uint16_t m_quant[2][64];
    int32_t m_crToRed[256];
    int32_t m_cbToBlue[256];
    int32_t m_crToGreen[256];
    int32_t m_cbToGreen[256];
    // The luminance AC table of JPEG's Annex K, decoding the chroma AC coefficients.
    kdct::HuffmanCodes m_lumaAC;
    uint8_t m_huffmanValues[256];

    std::vector<TileRecord> m_tileCache;
    int64_t m_tileCacheWidth;
    int64_t m_tileCacheHeight;
    std::vector<int8_t> m_coefficientCache;
    int32_t m_cacheNext;
    int32_t m_cacheInserted;
    int32_t m_cacheLast;
    uint32_t m_paintCounter;
    int32_t m_blocks[3][64];
    uint32_t m_tile[64];
    uint8_t m_mode;
};
