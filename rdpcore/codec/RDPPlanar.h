// The planar bitmap codec (RDP 6.0 bitmap compression): a format header, an optional alpha plane
// and three colour planes, each raw or run-length coded row by row with the rows after the first
// carried as differences to the row above. Every control byte, raw byte and run is checked
// against the end of its source and of its row; a stream that would read or write outside fails.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t PLANAR_FORMAT_HEADER_CLL_MASK = 0x07;
constexpr uint8_t PLANAR_FORMAT_HEADER_CS = 0x08;
constexpr uint8_t PLANAR_FORMAT_HEADER_RLE = 0x10;
constexpr uint8_t PLANAR_FORMAT_HEADER_NA = 0x20;

struct rdp_planar_context {
    uint32_t maxWidth;
    uint32_t maxHeight;
    uint32_t maxPlaneSize;    // maxWidth * maxHeight
    bool noAlpha;             // encoder: flags 0x20
    bool rle;                 // encoder: flags 0x10
    bool chromaSubsampling;   // flags 0x08 (the encoder does not subsample)
    uint32_t colorLossLevel;  // flags 0x07 (the encoder does not use it)
    uint8_t* planesBuffer;    // four planes of maxPlaneSize
    uint8_t* planes[4];       // alpha, red, green, blue
    uint8_t* deltaPlanesBuffer;
    uint8_t* deltaPlanes[4];
    uint8_t* rlePlanesBuffer;  // 4 * maxPlaneSize
    uint8_t* tempBuffer;       // XRGB32 scratch for destinations that are not 4 bytes per pixel
    size_t tempSize;
};

// Null when an allocation fails or the sizes are not positive.
rdp_planar_context* planar_context_new(uint32_t flags, uint32_t maxWidth, uint32_t maxHeight);
void planar_context_free(rdp_planar_context* context);  // null accepted
int planar_context_reset(rdp_planar_context* context);  // 1, or 0 for null

// Decodes one planar bitmap into the width x height rectangle at xDst, yDst of *dst (rows dstStep
// bytes apart, < 0: width * 4). A null *dst gets a new 16-byte-aligned buffer of width * height
// * 4 bytes (free it with planar_buffer_free). vFlip writes the image upside down. 1 on success,
// -1 on any fault (pixels written before it stay).
int planar_decompress(rdp_planar_context* context, const uint8_t* src, uint32_t srcSize, uint8_t** dst,
                      uint32_t dstFormat, int dstStep, int xDst, int yDst, int width, int height, bool vFlip);
void planar_buffer_free(uint8_t* buffer);

// Encodes width x height pixels of a 32- or 24-bit-per-pixel format (rows srcStep bytes apart).
// Returns dst (its capacity in *dstSize on entry, the encoded size on return) or, for a null dst,
// a new buffer (free with planar_buffer_free) whose size goes to *dstSize. Null for another
// format, a size above the context's maximum, a too small dst, or a failed allocation.
uint8_t* planar_compress(rdp_planar_context* context, const uint8_t* src, uint32_t srcFormat, int width, int height,
                         int srcStep, uint8_t* dst, uint32_t* dstSize);

// Decodes one run-length plane of width x height into the bytes at dst, dst + pixelStride, ...,
// rows rowStep bytes apart (negative for bottom-up). Returns the bytes of src it took, or -1
// when a control byte, its raw bytes or its run lie outside src or outside the row.
int64_t planar_decode_plane_rle(const uint8_t* src, size_t srcSize, uint8_t* dst, int pixelStride, int64_t rowStep,
                                int width, int height);

// Decodes the run-length planes firstPlane ... 3 (alpha, then the colour planes) of width x height
// that follow one another in src into 32-bit pixels at dst, rows rowStep bytes apart (negative for
// bottom-up): plane p's byte at offsets[p] of each pixel; without the alpha plane the pixels' alpha
// bytes stay. Returns the bytes of src the planes took, or -1 (dst untouched) when one of them
// fails as above or a colour plane after the first takes none.
int64_t planar_decode_planes_rle(const uint8_t* src, size_t srcSize, uint8_t* dst, const int offsets[4], int firstPlane,
                                 int64_t rowStep, int width, int height);

// Where planar_decode_planes_rle_part puts a part of a picture: its `columns` x `rows` pixels from
// column `left` of plane row `top` go to dst, rows rowStep bytes apart (negative for bottom-up),
// plane p's byte at offsets[p] of each pixel. With `opaque` every pixel's alpha byte is 0xFF
// whatever the alpha plane holds; otherwise as planar_decode_planes_rle.
struct planar_planes_target {
    uint8_t* dst;
    int64_t rowStep;
    int offsets[4];
    int left;
    int top;
    int columns;
    int rows;
    bool opaque;
};

// As planar_decode_planes_rle, writing only the target's part of the width x height picture;
// with `wholeSource` the planes must take all srcSize bytes. Returns the bytes the planes took,
// or -1 with nothing written (also for a part outside the picture).
int64_t planar_decode_planes_rle_part(const uint8_t* src, size_t srcSize, int firstPlane, int width, int height,
                                      const planar_planes_target& target, bool wholeSource);
