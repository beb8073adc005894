/*
 * Checks how a codec set makes, resizes and frees its decoder contexts on demand. codecs_prepare
 * creates what the flags name and keeps what exists, codecs_reset passes on a new size, and
 * codecs_free clears the set. The video decoder object comes from a globally registered table of
 * functions, so the tests install their own table, whose decoder counts and records the calls it
 * gets.
 */
#include "RDPCodecs.h"

#include "RDPGdi.h"
#include "RDPGdiTestSession.h"
#include "RDPH264.h"
#include "RDPNSCodec.h"
#include "RDPRemoteFX.h"

#include <gtest/gtest.h>

namespace {

// Has to precede the class, whose base is given TestVideoDecoder_statics::typeNameVal as an
// argument.
K_CLASS_STATICS(TestVideoDecoder);

// Notes the size it was last asked for and replies with answer, which a test can change: 0 lets a
// reset succeed and -7 makes it fail.
class TestVideoDecoder : public KInherits<KObject, TestVideoDecoder_statics::typeNameVal> {
public:
    int32_t answer = 0;
    int32_t calls = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Shared by the whole file, so a test sets it to 0 before counting.
int g_made = 0;

KSmartPtr<KObject> makeDecoder() {
    ++g_made;
    return KSmartPtr<KObject>(new TestVideoDecoder());
}

KSmartPtr<KObject> makeNothing() { return nullptr; }

int32_t control(KObject* decoder, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
    // The cast is valid because makeDecoder is the only maker here that returns an object.
    auto* d = static_cast<TestVideoDecoder*>(decoder);
    ++d->calls;
    d->width = a;
    d->height = b;
    return d->answer;
}

const rdpCodecVideoDecoderOps kOps{makeDecoder, control};
const rdpCodecVideoDecoderOps kFailingOps{makeNothing, control};

// The destructor registers null, not the table that was there before, so guards must follow one
// another rather than nest.
struct OpsGuard {
    explicit OpsGuard(const rdpCodecVideoDecoderOps* ops) { codecs_set_video_decoder_ops(ops); }
    ~OpsGuard() { codecs_set_video_decoder_ops(nullptr); }
};

}  // namespace

TEST(RDPCodecsTest, PrepareMakesOnlyTheNamedContextsOnce) {
    rdpCodecs c;
    codecs_init(&c, nullptr);
    EXPECT_EQ(c.rfx, nullptr);
    EXPECT_EQ(c.planar, nullptr);

    // The alpha codec needs nothing.
    EXPECT_EQ(codecs_prepare(&c, RDP_CODEC_ID_ALPHACODEC, 320, 200), 1);
    EXPECT_EQ(c.rfx, nullptr);
    EXPECT_EQ(c.nsc, nullptr);

    ASSERT_EQ(codecs_prepare(&c, RDP_CODEC_ID_REMOTEFX | RDP_CODEC_ID_NSCODEC, 320, 200), 1);
    ASSERT_NE(c.rfx, nullptr);
    ASSERT_NE(c.nsc, nullptr);
    EXPECT_EQ(c.rfx->width, 320);
    EXPECT_EQ(c.nsc->width, 320);
    EXPECT_EQ(c.planar, nullptr);
    EXPECT_EQ(c.clear, nullptr);

    // A context that exists is kept as it is.
    RFX_CONTEXT* rfx = c.rfx;
    ASSERT_EQ(codecs_prepare(&c,
                             RDP_CODEC_ID_REMOTEFX | RDP_CODEC_ID_PLANAR | RDP_CODEC_ID_CLEARCODEC |
                                 RDP_CODEC_ID_PROGRESSIVE | RDP_CODEC_ID_AVC420,
                             640, 480),
              1);
    EXPECT_EQ(c.rfx, rfx);
    // The second call asked for 640, but only contexts made by that call, such as h264, get the
    // new size.
    EXPECT_EQ(c.rfx->width, 320);
    EXPECT_NE(c.planar, nullptr);
    EXPECT_NE(c.clear, nullptr);
    EXPECT_NE(c.progressive, nullptr);
    ASSERT_NE(c.h264, nullptr);
    EXPECT_EQ(c.h264->width, 640u);

    codecs_free(&c);
    EXPECT_EQ(c.rfx, nullptr);
    EXPECT_EQ(c.nsc, nullptr);
    EXPECT_EQ(c.h264, nullptr);
    EXPECT_EQ(c.clear, nullptr);
    EXPECT_EQ(c.progressive, nullptr);
    EXPECT_EQ(c.planar, nullptr);
}

TEST(RDPCodecsTest, ResetGivesTheContextsTheNewSizeAndAsksTheVideoDecoder) {
    rdpCodecs c;
    codecs_init(&c, nullptr);
    {
        // Without a way to make the video decoder object, preparing for it fails.
        EXPECT_EQ(codecs_prepare(&c, RDP_CODEC_ID_AVC444, 64, 64), 0);
        // The inner block ends this guard before the next one registers kOps. In one shared scope
        // its destructor would run later than that.
        OpsGuard failing(&kFailingOps);
        EXPECT_EQ(codecs_prepare(&c, RDP_CODEC_ID_AVC444, 64, 64), 0);
        EXPECT_FALSE(c.videoDecoder);
    }
    OpsGuard guard(&kOps);
    g_made = 0;
    ASSERT_EQ(codecs_prepare(&c, RDP_CODEC_ID_REMOTEFX | RDP_CODEC_ID_AVC420 | RDP_CODEC_ID_AVC444, 64, 64), 1);
    ASSERT_EQ(codecs_prepare(&c, RDP_CODEC_ID_AVC444, 64, 64), 1);
    EXPECT_EQ(g_made, 1);
    auto* decoder = static_cast<TestVideoDecoder*>(c.videoDecoder.get());
    ASSERT_NE(decoder, nullptr);

    // Codecs outside the flags keep their size; the decoder is asked only for the H.264 ones.
    EXPECT_EQ(codecs_reset(&c, RDP_CODEC_ID_REMOTEFX, 800, 600), 1);
    EXPECT_EQ(c.rfx->width, 800);
    EXPECT_EQ(c.h264->width, 64u);
    EXPECT_EQ(decoder->calls, 0);

    // Contexts that were never made, such as nsc and planar, do not fail the reset. The one call
    // counted below covers both H.264 flags.
    EXPECT_EQ(codecs_reset(&c, RDP_CODEC_ID_ALL, 1024, 768), 1);
    EXPECT_EQ(c.rfx->width, 1024);
    EXPECT_EQ(c.h264->width, 1024u);
    EXPECT_EQ(c.h264->height, 768u);
    EXPECT_EQ(decoder->calls, 1);
    EXPECT_EQ(decoder->width, 1024);
    EXPECT_EQ(decoder->height, 768);

    // A decoder that is not ready fails the reset.
    decoder->answer = -7;
    EXPECT_EQ(codecs_reset(&c, RDP_CODEC_ID_AVC420, 1024, 768), 0);
    // The decoder still answers -7, but this codec does not ask it.
    EXPECT_EQ(codecs_reset(&c, RDP_CODEC_ID_NSCODEC, 1024, 768), 1);
    codecs_free(&c);
    EXPECT_FALSE(c.videoDecoder);
}

TEST(RDPCodecsTest, TheRendererHoldsAnEmptyCodecSetOfItsContext) {
    // The renderer brings its own codec set, with contexts still made only on request.
    GdiSession s(64, 48, 32, 0x21);
    ASSERT_NE(s.gdi, nullptr);
    ASSERT_NE(s.gdi->codecs, nullptr);
    EXPECT_EQ(s.gdi->codecs->context, &s.context);
    EXPECT_EQ(s.gdi->codecs->rfx, nullptr);
    EXPECT_EQ(codecs_prepare(s.gdi->codecs, RDP_CODEC_ID_CLEARCODEC, 64, 48), 1);
    EXPECT_NE(s.gdi->codecs->clear, nullptr);
    // Freed with the renderer (the address checker sees a leak otherwise).
}
