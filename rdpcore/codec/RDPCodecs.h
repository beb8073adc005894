// The codec set of a session or of one graphics-pipeline surface: one slot per codec context,
// each made the first time a caller prepares it, reset when the size of what it draws changes and
// freed with the set.
#pragma once

#include "core/KObject.h"

#include <cstdint>

struct rdpContext;
struct RFX_CONTEXT;
struct NSC_CONTEXT;
struct H264_CONTEXT;
struct CLEAR_CONTEXT;
struct PROGRESSIVE_CONTEXT;
struct rdp_planar_context;

// The codecs a preparation or a reset names.
constexpr uint32_t RDP_CODEC_ID_PLANAR = 0x02;
constexpr uint32_t RDP_CODEC_ID_NSCODEC = 0x04;
constexpr uint32_t RDP_CODEC_ID_REMOTEFX = 0x08;
constexpr uint32_t RDP_CODEC_ID_CLEARCODEC = 0x10;
constexpr uint32_t RDP_CODEC_ID_ALPHACODEC = 0x20;  // needs no context
constexpr uint32_t RDP_CODEC_ID_PROGRESSIVE = 0x40;
constexpr uint32_t RDP_CODEC_ID_AVC420 = 0x80;
constexpr uint32_t RDP_CODEC_ID_AVC444 = 0x100;  // the AVC video decoder object
constexpr uint32_t RDP_CODEC_ID_ALL = 0xFFFFFFFF;

// The AVC video decoder object belongs to the session layer above this one, which installs the
// way to make it and to ask it whether it is ready before a set makes one.
struct rdpCodecVideoDecoderOps {
    // A new object, or null.
    KSmartPtr<KObject> (*create)();
    // The decoder's own control call; 0 when it is ready.
    int32_t (*forwardControl)(KObject* decoder, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
};
// Null removes them; a set prepared for the video decoder without them fails.
void codecs_set_video_decoder_ops(const rdpCodecVideoDecoderOps* ops);

struct rdpCodecs {
    rdpContext* context = nullptr;
    RFX_CONTEXT* rfx = nullptr;
    NSC_CONTEXT* nsc = nullptr;
    H264_CONTEXT* h264 = nullptr;
    CLEAR_CONTEXT* clear = nullptr;
    PROGRESSIVE_CONTEXT* progressive = nullptr;
    rdp_planar_context* planar = nullptr;
    KSmartPtr<KObject> videoDecoder;
};

// Empties every slot and stores the owner context.
void codecs_init(rdpCodecs* codecs, rdpContext* context);
// 1 when every context the flags name exists afterwards; 0 when making one or its first reset
// failed (that one is freed again). Only the missing ones are made.
int codecs_prepare(rdpCodecs* codecs, uint32_t flags, uint32_t width, uint32_t height);
// 1 when every named context that exists was reset (to the new size where it has one); with
// AVC420 or AVC444 also the video decoder object must answer that it is ready.
int codecs_reset(rdpCodecs* codecs, uint32_t flags, uint32_t width, uint32_t height);
// Frees every context with its own free operation and releases the video decoder object.
void codecs_free(rdpCodecs* codecs);
