// The graphics pipeline's bulk decompressor (RDP 8.0 compression): a message is one segment or a
// multipart list of segments; each segment is raw bytes or a bit stream of literals and matches
// against a 2,500,000-byte history that every message of one channel shares, so a channel keeps
// one context and passes its messages through it in order.
//
// The limits of the format are kept: a segment decompresses to at most 65,536 bytes, a match
// reaches back at most 2,500,000 bytes, every segment lies inside the message, every token, its
// value bits and every raw run lie inside the segment's bits, and a multipart message's segments
// add up to exactly its uncompressed size. A message that breaks one of them fails whole.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t ZGFX_SEGMENTED_SINGLE = 0xE0;
constexpr uint8_t ZGFX_SEGMENTED_MULTIPART = 0xE1;
constexpr uint8_t ZGFX_PACKET_COMPRESSED = 0x20;
constexpr size_t ZGFX_SEGMENT_MAX_OUTPUT = 65536;
constexpr uint32_t ZGFX_HISTORY_SIZE = 2500000;

struct ZGFX_CONTEXT {
    bool compressor;  // stored; only decompression is provided
    uint8_t outputBuffer[ZGFX_SEGMENT_MAX_OUTPUT];
    size_t outputCount;
    uint8_t historyBuffer[ZGFX_HISTORY_SIZE];
    uint32_t historyIndex;
};

// A new context with an empty (zero) history, or null when it cannot be allocated.
ZGFX_CONTEXT* zgfx_context_new(bool compressor);
// Starts the history again at index 0.
void zgfx_context_reset(ZGFX_CONTEXT* context);
void zgfx_context_free(ZGFX_CONTEXT* context);  // null accepted

// Decompresses one message: 1 with *dst a new buffer of *dstSize bytes (free it with
// zgfx_buffer_free), or -1 with *dst null. The history keeps what segments decoded before a
// failure.
int zgfx_decompress(ZGFX_CONTEXT* context, const uint8_t* src, uint32_t srcSize, uint8_t** dst, uint32_t* dstSize);
void zgfx_buffer_free(uint8_t* buffer);
