// The NSCodec decoder: a bitmap sent as four byte planes (luma Y, orange chroma Co, green chroma
// Cg, alpha), each raw or run-length coded, with colour loss (chroma shifted right by the sender)
// and optional 2 x 2 chroma subsampling. The output is a 32-bit image, bytes blue, green, red,
// alpha per pixel, rows top-down, width * 4 bytes per row.
//
// A message is checked whole: its header must be present, its planes must lie inside its data
// and every run must stay inside its plane; a message that breaks any of these fails and the
// bitmap data is then undefined.
//
// The context also holds the encoder: an image in the context's pixel format, its rows read
// bottom-up, to one message (nsc_encode_message), or cut into messages of at most 256 x 128
// pixels whose buffers come from the context's pool (nsc_split_messages).
#pragma once

#include "RDPBufferPool.h"

#include <cstddef>
#include <cstdint>

class wStream;

constexpr int NSC_MESSAGE_HEADER_SIZE = 20;

// Results of nsc_decode_message besides 1 (success).
constexpr int NSC_ERROR_INVALID_DATA = -1;
constexpr int NSC_ERROR_NO_MEMORY = -2;

struct NSC_CONTEXT;
using nsc_decode_fn = void (*)(NSC_CONTEXT* context);
// Source image (rows scanline bytes apart) -> the encoder's full Y, Co, Cg and alpha planes.
using nsc_encode_fn = void (*)(NSC_CONTEXT* context, const uint8_t* data, uint32_t scanline);

// The encoder's part: the message pool (synchronised, 16-byte aligned) and five plane buffers
// (Y, Co, Cg, alpha and the run-length scratch), each PlaneBuffersLength bytes.
struct NSC_CONTEXT_PRIV {
    RDPBufferPool* BufferPool;
    uint8_t* PlaneBuffers[5];
    uint64_t PlaneBuffersLength;
};

// The largest message nsc_split_messages makes.
constexpr uint32_t NSC_MESSAGE_MAX_WIDTH = 256;
constexpr uint32_t NSC_MESSAGE_MAX_HEIGHT = 128;

// One message of a split image: its place in the (top-down) picture and the encoded NSCodec
// message, in a buffer of the context's pool.
struct NSC_MESSAGE {
    uint32_t x;
    uint32_t y;
    uint32_t width;
    uint32_t height;
    uint8_t* data;  // from the pool; nsc_release_message returns it
    size_t length;
};

struct NSC_CONTEXT {
    uint32_t OrgByteCount[4];  // full byte count of each plane for the current message
    uint16_t bpp;
    uint16_t width;
    uint16_t height;
    uint8_t* BitmapData;  // the decoded image
    uint64_t BitmapDataLength;
    int32_t pixel_format;   // the source layout of an image to encode
    const uint8_t* Planes;  // where the current message's planes start
    uint32_t PlaneByteCount[4];
    uint32_t ColorLossLevel;          // 3 at creation
    uint32_t ChromaSubsamplingLevel;  // 1 at creation
    uint8_t palette[256 * 3];         // red, green, blue entries for 4- and 8-bit sources
    nsc_decode_fn decode;             // planes -> BitmapData
    nsc_encode_fn encode;             // source image -> the encoder's planes
    NSC_CONTEXT_PRIV* priv;
    uint8_t* PlaneBuffers[4];     // the decoded Y, Co, Cg and alpha planes
    uint64_t PlaneBuffersLength;  // bytes of each
    int16_t* ChromaRow;           // one row of widened Co and Cg values, 2 * width entries
    uint32_t ChromaRowWidth;
};

NSC_CONTEXT* nsc_context_new();
void nsc_context_free(NSC_CONTEXT* context);
// Stores the size; 1, or 0 for a null context.
int nsc_context_reset(NSC_CONTEXT* context, uint32_t width, uint32_t height);
// 0 B, G, R, A; 1 R, G, B, A; 2 B, G, R; 3 R, G, B; 4 and 5 16-bit 5-6-5 (blue, then red in the
// high bits); 6 4-bit palette planes; 7 8-bit palette indices. Sets the bits per pixel too (0 for
// another code).
void nsc_set_pixel_format(NSC_CONTEXT* context, int32_t pixelFormat);
// Decodes one message into BitmapData (width * height * 4 bytes): 1 on success,
// NSC_ERROR_INVALID_DATA or NSC_ERROR_NO_MEMORY.
int nsc_decode_message(NSC_CONTEXT* context, uint16_t bpp, uint16_t width, uint16_t height, const uint8_t* data,
                       uint32_t length);

// Encodes the width x height image at data (rows scanline bytes apart, last row first, in the
// context's pixel format) with the context's colour loss and subsampling levels and appends the
// message to s, growing it. False for a bad size or level, or when memory or s runs out.
bool nsc_encode_message(NSC_CONTEXT* context, wStream* s, const uint8_t* data, uint32_t width, uint32_t height,
                        uint32_t scanline);
#if defined(__SSE2__)
// The vector version of the encode operation, for context->encode (a new context has the plain
// one): the same planes, except that Co and Cg are saturated to -128..127 and each 2 x 2 chroma
// block is the average of its four values rounded, rather than their sum >> 2.
void nsc_encode_sse2(NSC_CONTEXT* context, const uint8_t* data, uint32_t scanline);
#endif
// Cuts the image into messages of at most 256 x 128 pixels, each encoded into a buffer from the
// context's pool: an array of *numMessages messages (free it with std::free after releasing each
// message), or null when anything fails.
NSC_MESSAGE* nsc_split_messages(NSC_CONTEXT* context, const uint8_t* data, uint32_t width, uint32_t height,
                                uint32_t scanline, size_t* numMessages);
// Returns the message's buffer to the pool.
void nsc_release_message(NSC_CONTEXT* context, NSC_MESSAGE* message);
