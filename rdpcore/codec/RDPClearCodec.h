// ClearCodec, the graphics pipeline's lossless codec for text and user interface pictures, and
// the alpha codec that writes a surface's alpha values.
//
// A ClearCodec message is a glyph hit (pixels cached by an earlier message) or up to three layers
// drawn over each other into the command's rectangle: residual runs of colours, bands of
// vertical bars (each bar new, built from a cached short bar, or a cached bar), and subcodec
// rectangles (uncompressed, NSCodec, or palette runs). The context keeps the bar caches and the
// glyph cache from message to message.
//
// Everything a message names is checked before it is used: every layer, band, bar, subcodec and
// run must lie inside the message, and every band and subcodec inside the command's rectangle
// (xDst, yDst, width, height); the caller has checked that rectangle against the surface. Pixels
// drawn before a failure stay.
#pragma once

#include "RDPNSCodec.h"

#include <cstddef>
#include <cstdint>

constexpr uint8_t CLEARCODEC_FLAG_GLYPH_INDEX = 0x01;
constexpr uint8_t CLEARCODEC_FLAG_GLYPH_HIT = 0x02;
constexpr uint8_t CLEARCODEC_FLAG_CACHE_RESET = 0x04;

constexpr uint32_t CLEARCODEC_GLYPH_CACHE_SIZE = 4000;
constexpr uint32_t CLEARCODEC_VBAR_STORAGE_SIZE = 32768;
constexpr uint32_t CLEARCODEC_SHORT_VBAR_STORAGE_SIZE = 16384;
constexpr uint32_t CLEARCODEC_GLYPH_MAX_PIXELS = 1024 * 1024;
constexpr uint32_t CLEARCODEC_VBAR_MAX_HEIGHT = 52;

constexpr uint8_t CLEARCODEC_SUBCODEC_UNCOMPRESSED = 0;
constexpr uint8_t CLEARCODEC_SUBCODEC_NSCODEC = 1;
constexpr uint8_t CLEARCODEC_SUBCODEC_RLEX = 2;

constexpr uint16_t ALPHA_CODEC_SIGNATURE = 0x414C;  // "LA"

// A cached glyph, bar or short bar: its pixels grow with reallocation and never shrink.
struct CLEAR_VBAR_ENTRY {
    uint32_t size;   // capacity in pixels
    uint32_t count;  // pixels held
    uint32_t* pixels;
};
using CLEAR_GLYPH_ENTRY = CLEAR_VBAR_ENTRY;

struct CLEAR_CONTEXT {
    int32_t Compressor;  // stored; only decoding is provided
    NSC_CONTEXT* nsc;
    uint32_t seqNumber;  // the number expected next; 0 accepts any
    uint8_t* TempBuffer;
    size_t TempSize;
    CLEAR_GLYPH_ENTRY GlyphCache[CLEARCODEC_GLYPH_CACHE_SIZE];
    uint32_t VBarStorageCursor;
    CLEAR_VBAR_ENTRY VBarStorage[CLEARCODEC_VBAR_STORAGE_SIZE];
    uint32_t ShortVBarStorageCursor;
    CLEAR_VBAR_ENTRY ShortVBarStorage[CLEARCODEC_SHORT_VBAR_STORAGE_SIZE];
};

// Null when an allocation fails.
CLEAR_CONTEXT* clear_context_new(int32_t compressor);
// Sequence number and bar cursors back to 0 (the caches keep their contents): 1, or 0 for null.
int clear_context_reset(CLEAR_CONTEXT* context);
void clear_context_free(CLEAR_CONTEXT* context);  // null accepted

// The faults clear_decompress reports, each its own code.
enum RDPClearResult : int {
    kClearNoDestination = -1001,                  // no destination pointer
    kClearNullDestination = -1002,                // a null destination or a format that is not 32-bit
    kClearTooShort = -1003,                       // fewer than 2 bytes
    kClearTooLarge = -1004,                       // width or height above 65535
    kClearSequenceMismatch = -1005,               // sequence number mismatch
    kClearGlyphHitWithoutIndex = -1006,           // glyph hit without glyph index
    kClearGlyphTooLarge = -1007,                  // glyph rectangle above 1048576 pixels
    kClearGlyphIndexMissing = -1008,              // glyph index missing
    kClearGlyphIndexOutOfRange = -1009,           // glyph index 4000 or more
    kClearGlyphHitOnEmptyEntry = -1010,           // glyph hit on an empty entry
    kClearGlyphEntryTooSmall = -1011,             // glyph entry smaller than the rectangle
    kClearCompositionHeaderMissing = -1012,       // composition header missing
    kClearResidualTooLong = -1013,                // residual byte count too large
    kClearResidualBufferFailed = -1014,           // temp buffer growth failed (residual)
    kClearResidualRunIncomplete = -1015,          // residual run incomplete
    kClearResidualRunLengthIncomplete = -1016,    // residual run length extension incomplete (16 bits)
    kClearResidualRunLength32Incomplete = -1017,  // residual run length extension incomplete (32 bits)
    kClearResidualRunsOverflow = -1018,           // residual runs exceed the rectangle
    kClearResidualRunsShort = -1019,              // residual runs do not fill the rectangle
    kClearBandsTooLong = -1020,                   // bands byte count too large
    kClearBandHeaderIncomplete = -1021,           // band header incomplete
    kClearBandXEndBelowXStart = -1022,            // xEnd below xStart
    kClearBandYEndBelowYStart = -1023,            // yEnd below yStart
    kClearVBarHeaderIncomplete = -1024,           // V-bar header incomplete
    kClearVBarTooTall = -1025,                    // V-bar height above 52
    kClearBandOutsideRectangle = -1026,           // a band outside the rectangle
    kClearShortVBarHitWithoutYOn = -1027,         // short V-bar cache hit without yOn
    kClearShortVBarYOffBelowYOn = -1029,          // yOff below yOn
    kClearShortVBarTooTall = -1030,               // short V-bar above 52 pixels
    kClearShortVBarPixelsIncomplete = -1031,      // short V-bar pixels incomplete
    kClearShortVBarCursorOutOfRange = -1032,      // short V-bar cursor out of range
    kClearShortVBarEntryWithoutPixels = -1033,    // short V-bar entry has capacity but no pixels
    kClearVBarCursorOutOfRange = -1036,           // V-bar cursor out of range
    kClearVBarEntryWithoutPixels = -1037,         // V-bar entry has capacity but no pixels
    kClearVBarHeightMismatch = -1038,             // V-bar pixel count differs from the band height
    kClearSubcodecsTooLong = -1039,               // subcodec byte count too large
    kClearSubcodecHeaderIncomplete = -1040,       // subcodec header incomplete
    kClearSubcodecDataIncomplete = -1041,         // subcodec data incomplete
    kClearSubcodecTooWide = -1042,                // subcodec wider than the message
    kClearSubcodecTooTall = -1043,                // subcodec taller than the message
    kClearSubcodecBufferFailed = -1044,           // temp buffer growth failed (subcodec)
    kClearUncompressedSizeMismatch = -1045,       // uncompressed subcodec of the wrong size
    kClearNSCodecFailed = -1046,                  // NSCodec subcodec failed
    kClearRlexPaletteTooLarge = -1047,            // RLEX palette above 127 colours
    kClearRlexSegmentIncomplete = -1048,          // RLEX segment incomplete
    kClearRlexRunLengthIncomplete = -1049,        // RLEX run length extension incomplete (16 bits)
    kClearRlexRunLength32Incomplete = -1050,      // RLEX run length extension incomplete (32 bits)
    kClearRlexStartOutsidePalette = -1051,        // RLEX start index outside the palette
    kClearRlexStopOutsidePalette = -1052,         // RLEX stop index outside the palette
    kClearRlexRunOverflow = -1053,                // RLEX run exceeds the rectangle
    kClearRlexSegmentOverflow = -1054,            // RLEX segment exceeds the rectangle
    kClearRlexSegmentsShort = -1055,              // RLEX segments do not fill the rectangle
    kClearUnknownSubcodec = -1056,                // subcodec id other than 0, 1 and 2
    kClearGlyphEntryWithoutPixels = -1057,        // glyph entry has capacity but no pixels
    kClearBytesLeftOver = -1058,                  // bytes left over (or missing) after the last layer
};

// Decodes one message into the width x height rectangle at xDst, yDst of *dst (rows dstStep
// bytes apart, a 32-bit format; its type says whether red or blue is in the high bits). 1, or
// the negative code of the first fault:
//   -1001 no destination pointer; -1002 a null destination or a format that is not 32-bit;
//   -1003 fewer than 2 bytes; -1004 width or height above 65535; -1005 sequence number mismatch;
//   -1006..-1011 glyph flags, index and cache entry; -1012 composition header missing;
//   -1013..-1019 residual layer; -1020..-1038 bands layer (-1026 a band outside the rectangle);
//   -1039..-1056 subcodec layer; -1057 glyph entry; -1058 bytes left over; -1 a cache entry
//   could not grow.
int clear_decompress(CLEAR_CONTEXT* context, const uint8_t* src, uint32_t srcSize, uint8_t** dst, uint32_t dstFormat,
                     uint32_t dstStep, uint32_t xDst, uint32_t yDst, uint32_t width, uint32_t height);
// No encoder exists: 1, and nothing is written.
int clear_compress(CLEAR_CONTEXT* context, const uint8_t* src, uint32_t srcSize, uint8_t** dst, uint32_t* dstSize);

// Writes one alpha codec block into the rectangle at left, top of a surface's alpha plane (one
// byte per pixel, dstStep / 4 bytes a row, dstStep being the surface's 32-bit scanline). 1, or -1
// for a format that is not 32-bit, a wrong signature, raw data of the wrong size, a run cut short
// or runs that pass the rectangle's last pixel.
int alpha_decompress(const uint8_t* src, uint32_t srcSize, uint8_t* alphaPlane, uint32_t left, uint32_t top,
                     uint32_t width, uint32_t height, uint32_t dstStep, uint32_t dstFormat);
