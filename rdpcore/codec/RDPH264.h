// The graphics pipeline's H.264 path (AVC420 and AVC444) over OpenH264: a context decodes a
// surface command's stream into YUV planes and converts the command's rectangles into a 32-bit
// surface with the pixel primitives. AVC444 decodes a 4:2:0 main picture and an auxiliary
// picture with the rest of the chroma, both through the one decoder, combines them into
// full-resolution 4:4:4 planes the context keeps, and converts those. The context's encoder
// side makes AVC420 streams.
//
// Rectangles are exclusive (right and bottom one past the last pixel) and must lie inside the
// context's size and the destination; the first one that does not fails the call.
#pragma once

#include "RDPRegion16.h"

#include <cstddef>
#include <cstdint>

struct H264_CONTEXT;

struct H264_BACKEND {
    const char* name;
    bool (*init)(H264_CONTEXT* context);
    void (*uninit)(H264_CONTEXT* context);
    // 1 a picture is in the plane set, 0 no picture yet, negative an error.
    int (*decompress)(H264_CONTEXT* context, const uint8_t* data, uint32_t size, uint32_t plane);
    int (*compress)(H264_CONTEXT* context, const uint8_t** data, uint32_t* size, uint32_t plane);
};

struct H264_CONTEXT {
    bool compressor;
    uint32_t width;
    uint32_t height;
    uint32_t rateControlMode;  // encoder: 0 bit rate, 1 fixed QP
    uint32_t bitRate;
    float frameRate;
    uint32_t qp;
    uint32_t threadCount;
    uint32_t yuvStrides[2][3];  // set 0 main, set 1 auxiliary: Y, U, V
    uint8_t* yuvPlanes[2][3];   // the back end's, valid until its next call
    uint32_t yuvWidths[2];      // the decoded picture's size in each set
    uint32_t yuvHeights[2];
    uint32_t yuv444Sizes[3];
    uint32_t yuv444Strides[3];
    uint8_t* yuv444Planes[3];
    uint32_t backendCount;
    void* backendData;
    const H264_BACKEND* backend;
};

constexpr int H264_ERROR_ARGUMENT = -1001;
constexpr int H264_ERROR_CONVERSION = -1002;

// Null when the back end cannot start.
H264_CONTEXT* h264_context_new(bool compressor);
bool h264_context_reset(H264_CONTEXT* context, uint32_t width, uint32_t height);
void h264_context_free(H264_CONTEXT* context);  // null accepted

// The decoder's faults besides KResultFail.
enum RDPH264Result : int {
    kH264NoDecoder = -2001,      // the back end has no decoder
    kH264DecodeFailed = -2002,   // the decoder refused the data
    kH264DecodeErrors = -2003,   // a picture came out, with errors
    kH264NotI420 = -2004,        // the picture is not 4:2:0
    kH264MissingPlanes = -2005,  // the picture lacks a plane
};

// Decodes `data` and converts the rectangles into dst (rows dstStep bytes apart, B, G, R, X).
// 1, also when the data gave no picture yet (nothing is drawn then), or a negative code.
int avc420_decompress(H264_CONTEXT* context, const uint8_t* data, uint32_t size, uint8_t* dst, uint32_t dstFormat,
                      uint32_t dstStep, uint32_t dstWidth, uint32_t dstHeight, const RECTANGLE_16* rects,
                      uint32_t numRects);
// op is the stream's LC value: 0 both pictures, 1 the main picture only, 2 the auxiliary only
// (then `rects` are its rectangles). 1 or a negative code (-1 for another op).
int avc444_decompress(H264_CONTEXT* context, uint8_t op, const RECTANGLE_16* rects, uint32_t numRects,
                      const uint8_t* data, uint32_t size, const RECTANGLE_16* auxRects, uint32_t numAuxRects,
                      const uint8_t* auxData, uint32_t auxSize, uint8_t* dst, uint32_t dstFormat, uint32_t dstStep,
                      uint32_t dstWidth, uint32_t dstHeight);
// Encodes one B, G, R, X picture of width x height: the back end's result with *data (owned by
// the encoder, valid until the next call) and *size, or -1.
int avc420_compress(H264_CONTEXT* context, const uint8_t* src, uint32_t srcFormat, uint32_t srcStep, uint32_t width,
                    uint32_t height, const uint8_t** data, uint32_t* size);
