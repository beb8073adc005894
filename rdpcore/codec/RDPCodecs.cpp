/*
 * Keeps a set of codec contexts that are made on demand, reset together and freed together.
 * Preparation goes through one template, so a slot is either empty or holds a context whose first
 * reset succeeded. The flags choose the codecs in both preparation and reset, and a failure in one
 * does not stop the others from being tried. The video decoder differs: it comes from a
 * process-wide operations table that has to be installed before a set is prepared for it.
 */
#include "RDPCodecs.h"

#include "RDPClearCodec.h"
#include "RDPH264.h"
#include "RDPNSCodec.h"
#include "RDPPlanar.h"
#include "RDPProgressive.h"
#include "RDPRemoteFX.h"

#include <atomic>

namespace {

// Atomic so that installing the table and reading it from another thread do not race; each user
// loads it once and works with that copy.
std::atomic<const rdpCodecVideoDecoderOps*> g_videoDecoderOps{nullptr};

// The planar context decodes tiles of any size but is made for this one.
constexpr uint32_t kPlanarSide = 64;

// Makes the context of a slot unless it exists; a context whose first reset fails is freed again.
template <typename Context, typename Make, typename Reset, typename Free>
bool prepare(Context*& slot, Make make, Reset reset, Free release) {
    // An existing context is kept as it is, so a new width and height reach it only through
    // codecs_reset.
    if (slot)
        return true;
    Context* made = make();
    if (!made)
        return false;
    if (!reset(made)) {
        release(made);
        return false;
    }
    // The slot is filled last, so a failed attempt leaves it null and a later preparation tries
    // again.
    slot = made;
    return true;
}

}  // namespace

// Only the pointer is stored, so the table must outlive each use of it.
void codecs_set_video_decoder_ops(const rdpCodecVideoDecoderOps* ops) { g_videoDecoderOps.store(ops); }

// The blank set overwrites the raw pointers without freeing what they refer to, so a set that
// holds contexts must go through codecs_free first.
void codecs_init(rdpCodecs* codecs, rdpContext* context) {
    if (!codecs)
        return;
    *codecs = rdpCodecs();
    codecs->context = context;
}

// The &= does not short-circuit: if planar fails, the remaining named codecs are still made, and
// the result is 0 although their slots are filled.
int codecs_prepare(rdpCodecs* codecs, uint32_t flags, uint32_t width, uint32_t height) {
    if (!codecs)
        return 0;
    bool ok = true;
    if (flags & RDP_CODEC_ID_PLANAR)
        ok &= prepare(
            codecs->planar, [] { return planar_context_new(0, kPlanarSide, kPlanarSide); },
            [](rdp_planar_context* c) { return planar_context_reset(c) == 1; }, planar_context_free);
    if (flags & RDP_CODEC_ID_NSCODEC)
        ok &= prepare(
            codecs->nsc, nsc_context_new,
            [width, height](NSC_CONTEXT* c) { return nsc_context_reset(c, width, height) == 1; }, nsc_context_free);
    if (flags & RDP_CODEC_ID_REMOTEFX)
        ok &= prepare(
            codecs->rfx, [] { return rfx_context_new(0); },
            [width, height](RFX_CONTEXT* c) { return rfx_context_reset(c, width, height); }, rfx_context_free);
    if (flags & RDP_CODEC_ID_CLEARCODEC)
        ok &= prepare(
            codecs->clear, [] { return clear_context_new(0); },
            [](CLEAR_CONTEXT* c) { return clear_context_reset(c) == 1; }, clear_context_free);
    if (flags & RDP_CODEC_ID_PROGRESSIVE)
        ok &= prepare(
            codecs->progressive, [] { return progressive_context_new(false); }, progressive_context_reset,
            progressive_context_free);
    if (flags & RDP_CODEC_ID_AVC420)
        ok &= prepare(
            codecs->h264, [] { return h264_context_new(false); },
            [width, height](H264_CONTEXT* c) { return h264_context_reset(c, width, height); }, h264_context_free);
    // The decoder has no first reset here; existing is enough, and its readiness is asked for in
    // codecs_reset.
    if ((flags & RDP_CODEC_ID_AVC444) && !codecs->videoDecoder) {
        const rdpCodecVideoDecoderOps* ops = g_videoDecoderOps.load();
        if (ops && ops->create)
            codecs->videoDecoder = ops->create();
        ok &= bool(codecs->videoDecoder);
    }
    return ok ? 1 : 0;
}

int codecs_reset(rdpCodecs* codecs, uint32_t flags, uint32_t width, uint32_t height) {
    if (!codecs)
        return 0;
    bool ok = true;
    if ((flags & RDP_CODEC_ID_PLANAR) && codecs->planar)
        ok &= planar_context_reset(codecs->planar) == 1;
    if ((flags & RDP_CODEC_ID_NSCODEC) && codecs->nsc)
        ok &= nsc_context_reset(codecs->nsc, width, height) == 1;
    if ((flags & RDP_CODEC_ID_REMOTEFX) && codecs->rfx)
        ok &= rfx_context_reset(codecs->rfx, width, height);
    if ((flags & RDP_CODEC_ID_CLEARCODEC) && codecs->clear)
        ok &= clear_context_reset(codecs->clear) == 1;
    if ((flags & RDP_CODEC_ID_PROGRESSIVE) && codecs->progressive)
        ok &= progressive_context_reset(codecs->progressive);
    // Either AVC flag resets both objects, whichever exist, although each is prepared by its own
    // flag.
    if (flags & (RDP_CODEC_ID_AVC420 | RDP_CODEC_ID_AVC444)) {
        if (codecs->h264)
            ok &= h264_context_reset(codecs->h264, width, height);
        if (codecs->videoDecoder) {
            const rdpCodecVideoDecoderOps* ops = g_videoDecoderOps.load();
            // Once a decoder exists, a removed table or a missing control call makes the reset
            // fail, as does an answer other than 0.
            ok &= ops && ops->forwardControl &&
                  ops->forwardControl(codecs->videoDecoder.get(), int32_t(width), int32_t(height), 0, 0, 0) == 0;
        }
    }
    return ok ? 1 : 0;
}

void codecs_free(rdpCodecs* codecs) {
    if (!codecs)
        return;
    rfx_context_free(codecs->rfx);
    nsc_context_free(codecs->nsc);
    h264_context_free(codecs->h264);
    clear_context_free(codecs->clear);
    progressive_context_free(codecs->progressive);
    planar_context_free(codecs->planar);
    // Preparation tests the slots, so nulling them lets the same set be prepared again without
    // reaching freed memory.
    codecs->rfx = nullptr;
    codecs->nsc = nullptr;
    codecs->h264 = nullptr;
    codecs->clear = nullptr;
    codecs->progressive = nullptr;
    codecs->planar = nullptr;
    codecs->videoDecoder = nullptr;
}
