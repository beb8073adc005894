// The RemoteFX encoder: the parts of an image named by a list of rectangles are cut into 64 x 64
// tiles, each tile coded as the decoder expects (RGB to YCbCr, a three-level forward wavelet,
// quantisation, LL3 differences, RLGR1 or RLGR3) and the result written as a block stream,
// optionally split into messages that each stay under a size limit. It works on a context made
// with a non-zero mode; with the context's thread pool each tile is a work item.
//
// Every message made here owns its rectangles (split messages each own a copy), so releasing
// them in any order with rfx_release_message is safe; split messages live in one array the
// caller frees with rfx_free_messages.
#pragma once

#include "RDPRemoteFX.h"

#include <cstddef>
#include <cstdint>

class wStream;

// The largest coded component a tile carries; a tile whose component would not fit fails the
// message (a cut component would decode to a wrong picture).
constexpr size_t RFX_ENCODED_COMPONENT_MAX = 8192;

// The encoder's steps on one component of 4096 coefficients laid out by sub-band.
void rfx_dwt_2d_encode(int16_t* buffer, int16_t* scratch);
void rfx_quantization_encode(int16_t* buffer, const uint32_t* quant);
// RLGR-codes `count` coefficients into dst (its capacity in bytes): the bytes written, or -1
// when the code does not fit.
int rfx_rlgr_encode(RLGR_MODE mode, const int16_t* data, uint32_t count, uint8_t* dst, uint32_t capacity);

// Encodes the rectangles of the width x height image at data (rows scanline bytes apart, in the
// context's pixel format): the message, or null when the rectangles miss the image or anything
// fails. The caller must give data, rects, numRects > 0 and positive sizes.
RFX_MESSAGE* rfx_encode_message(RFX_CONTEXT* context, const RFX_RECT* rects, size_t numRects, const uint8_t* data,
                                uint32_t width, uint32_t height, uint32_t scanline);
// Spreads a message's tiles over messages whose tile data stays within maxDataSize - 1024 bytes
// (maxDataSize above 1024); the message keeps no tiles. Null when that fails.
RFX_MESSAGE* rfx_split_message(RFX_CONTEXT* context, RFX_MESSAGE* message, size_t* numMessages, size_t maxDataSize);
// Encodes and splits; the unsplit message is released either way.
RFX_MESSAGE* rfx_encode_messages(RFX_CONTEXT* context, const RFX_RECT* rects, size_t numRects, const uint8_t* data,
                                 uint32_t width, uint32_t height, uint32_t scanline, size_t* numMessages,
                                 size_t maxDataSize);
// Releases every message of an array from rfx_split_message or rfx_encode_messages, then the array.
void rfx_free_messages(RFX_CONTEXT* context, RFX_MESSAGE* messages, size_t numMessages);
// Appends the message's block stream (the header blocks first while they are still to be sent).
bool rfx_write_message(RFX_CONTEXT* context, wStream* s, const RFX_MESSAGE* message);
// Encodes one message, writes it and releases it.
bool rfx_compose_message(RFX_CONTEXT* context, wStream* s, const RFX_RECT* rects, size_t numRects, const uint8_t* data,
                         uint32_t width, uint32_t height, uint32_t scanline);
