// The NSCodec decoder: a bitmap sent as four byte planes (luma Y, orange chroma Co, green chroma
// Cg, alpha), each raw or run-length coded, with colour loss (chroma shifted right by the sender)
// and optional 2 x 2 chroma subsampling. The output is a 32-bit image, bytes blue, green, red,
// alpha per pixel, rows top-down, width * 4 bytes per row.
//
// A message is checked whole: its header must be present, its planes must lie inside its data
// and every run must stay inside its plane; a message that breaks any of these fails and the
// bitmap data is then undefined.
//
// Only the decoding side is here: the client never sends NSCodec, so the context carries no
// encoder, encoder palette or message buffer pool.
#pragma once

#include <cstdint>

constexpr int NSC_MESSAGE_HEADER_SIZE = 20;

// Results of nsc_decode_message besides 1 (success).
constexpr int NSC_ERROR_INVALID_DATA = -1;
constexpr int NSC_ERROR_NO_MEMORY = -2;

struct NSC_CONTEXT;
using nsc_decode_fn = void (*)(NSC_CONTEXT* context);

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
    nsc_decode_fn decode;             // planes -> BitmapData
    uint8_t* PlaneBuffers[4];         // the decoded Y, Co, Cg and alpha planes
    uint64_t PlaneBuffersLength;      // bytes of each
    int16_t* ChromaRow;               // one row of widened Co and Cg values, 2 * width entries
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
