// A small RemoteFX encoder for the tests, the benchmark and the fuzz seeds: B, G, R, X pixels
// through the forward colour transform, the three-level wavelet, quantisation, LL3 differential
// coding and RLGR1 or RLGR3, written as a complete message (header blocks, then one frame with
// a region and a tileset). Plain and slow: it exists to give the decoder known input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rfxtest {

using Bytes = std::vector<uint8_t>;
using Quant = std::array<uint8_t, 10>;  // LL3, LH3, HL3, HH3, LH2, HL2, HH2, LH1, HL1, HH1

struct Rect {
    uint16_t x, y, width, height;
};

struct Options {
    bool rlgr3 = false;
    std::vector<Quant> quants = {Quant{6, 6, 6, 6, 7, 7, 8, 8, 8, 9}};
    uint8_t quantIdxY = 0, quantIdxCb = 0, quantIdxCr = 0;
    bool headers = true;       // the four header blocks first
    bool frame = true;         // then one frame
    std::vector<Rect> rects;   // empty: the whole picture
};

void putU16(Bytes& out, uint16_t v);
void putU32(Bytes& out, uint32_t v);
// A block: type, length (6 + body), body.
Bytes block(uint16_t type, const Bytes& body);
// A block with the codec channel header (codecId 1, channelId) before the body.
Bytes channelBlock(uint16_t type, uint8_t channelId, const Bytes& body);

// Sync, codec versions, channels (one channel of width x height) and context blocks.
Bytes headerBlocks(uint16_t width, uint16_t height, bool rlgr3);

// The steps, each on one 64 x 64 component of 4096 values.
void forwardDwt(int16_t* buffer);
void quantize(int16_t* buffer, const Quant& quant);
Bytes rlgrEncode(const int16_t* data, size_t count, bool rlgr3);
// RGB planes (0..255) of a 64 x 64 tile to its entropy-coded Y, Cb and Cr.
std::array<Bytes, 3> encodeTileComponents(const int16_t* r, const int16_t* g, const int16_t* b, const Quant& qY,
                                          const Quant& qCb, const Quant& qCr, bool rlgr3);
// A CBT_TILE block.
Bytes tileBlock(uint8_t qY, uint8_t qCb, uint8_t qCr, uint16_t xIdx, uint16_t yIdx, const std::array<Bytes, 3>& c);

// The whole message for a picture of B, G, R, X pixels (`stride` bytes a row).
Bytes encode(const uint8_t* bgrx, int width, int height, int stride, const Options& options = {});

// The peak signal-to-noise ratio of the colour channels of two B, G, R, X images of the same
// size (infinite when they are equal).
double psnr(const uint8_t* a, const uint8_t* b, int width, int height, int strideA, int strideB);

}  // namespace rfxtest
