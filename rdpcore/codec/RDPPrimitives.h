// The table of pixel primitives the codecs do their per-pixel arithmetic through: copies and
// fills, 16-bit arithmetic on coefficient buffers, and the YCbCr, YCoCg and YUV conversions.
// Every operation is a pure function of its arguments and returns 0. Strides are in bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct rdp_size {
    uint32_t width;
    uint32_t height;
};

struct pixel_ops {
    int (*copy)(const void* src, void* dst, size_t length);
    int (*copy_bytes)(const void* src, void* dst, size_t length);
    int (*copy_pixels32)(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, uint32_t width, uint32_t height);
    int (*set_bytes)(uint8_t value, uint8_t* dst, size_t length);
    int (*set_int32)(int32_t value, int32_t* dst, size_t count);
    int (*set_uint32)(uint32_t value, uint32_t* dst, size_t count);
    int (*zero)(void* dst, size_t length);
    int (*add_int16_saturate)(const int16_t* a, const int16_t* b, int16_t* dst, size_t count);
    int (*and_uint32)(const uint32_t* src, uint32_t constant, uint32_t* dst, size_t count);
    int (*or_uint32)(const uint32_t* src, uint32_t constant, uint32_t* dst, size_t count);
    int (*shl_int16)(const int16_t* src, uint32_t shift, int16_t* dst, size_t count);
    int (*shl_uint16)(const uint16_t* src, uint32_t shift, uint16_t* dst, size_t count);
    int (*shr_int16)(const int16_t* src, uint32_t shift, int16_t* dst, size_t count);
    int (*shr_uint16)(const uint16_t* src, uint32_t shift, uint16_t* dst, size_t count);
    int (*shift_int16)(const int16_t* src, int shift, int16_t* dst, size_t count);
    int (*shift_uint16)(const uint16_t* src, int shift, uint16_t* dst, size_t count);
    int (*alpha_compose)(const uint8_t* src1, int src1Step, const uint8_t* src2, int src2Step, uint8_t* dst,
                         int dstStep, uint32_t width, uint32_t height);
    int (*sign_int16)(const int16_t* src, int16_t* dst, size_t count);
    int (*ycbcr_to_bgrx)(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep, const rdp_size* size);
    int (*ycbcr_to_rgbx)(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep, const rdp_size* size);
    int (*ycbcr_to_rgb_planes)(const int16_t* const src[3], int srcStep, int16_t* const dst[3], int dstStep,
                               const rdp_size* size);
    int (*rgb_to_ycbcr_planes)(const int16_t* const src[3], int srcStep, int16_t* const dst[3], int dstStep,
                               const rdp_size* size);
    int (*rgb_planes_to_bgrx)(const int16_t* const src[3], int srcStep, uint8_t* dst, int dstStep,
                              const rdp_size* size);
    // Source pixels Cg, Co, Y, A; destination B, G, R, A (R, G, B, A with rgbOrder).
    int (*ycocg_to_rgb)(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, uint32_t width, uint32_t height,
                        uint8_t shift, bool withAlpha, bool rgbOrder);
    int (*yuv420_to_bgrx)(const uint8_t* const src[3], const uint32_t srcStep[3], uint8_t* dst, uint32_t dstStep,
                          const rdp_size* size);
    int (*bgrx_to_yuv420)(const uint8_t* src, uint32_t srcStep, uint8_t* const dst[3], const uint32_t dstStep[3],
                          const rdp_size* size);
    int (*bgrx_to_yuv444)(const uint8_t* src, uint32_t srcStep, uint8_t* const dst[3], const uint32_t dstStep[3],
                          const rdp_size* size);
    // Either view may be null (or lack a plane).
    int (*yuv420_combine_to_yuv444)(const uint8_t* const mainSrc[3], const uint32_t mainStep[3],
                                    const uint8_t* const auxSrc[3], const uint32_t auxStep[3], uint8_t* const dst[3],
                                    const uint32_t dstStep[3], const rdp_size* size);
    int (*yuv444_split_to_yuv420)(const uint8_t* const src[3], const uint32_t srcStep[3], uint8_t* const mainDst[3],
                                  const uint32_t mainStep[3], uint8_t* const auxDst[3], const uint32_t auxStep[3],
                                  const rdp_size* size);
    int (*yuv444_to_bgrx)(const uint8_t* const src[3], const uint32_t srcStep[3], uint8_t* dst, uint32_t dstStep,
                          const rdp_size* size);
    uint32_t* cpuFlags;  // two words: x86 features, ARM features
};

// The process-wide table, built on the first call (the build is guarded; any thread may call).
const pixel_ops* pixel_ops_get();
void pixel_ops_init();
void pixel_ops_release();
uint32_t pixel_ops_cpu_flags();
// The names of the set processor flags, one blank apart, zero-terminated within size bytes.
void pixel_ops_cpu_flags_text(char* buffer, size_t size);
// The plain C form of yuv420_to_bgrx (the table's may use vector instructions); for tests and
// benchmarks.
int pixel_ops_yuv420_to_bgrx_generic(const uint8_t* const src[3], const uint32_t srcStep[3], uint8_t* dst,
                                     uint32_t dstStep, const rdp_size* size);
