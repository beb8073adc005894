// A session with the graphics pipeline against the tests' scripted server (its pipeline side is
// tests/peers/rdp_gfx_peer.py): the client advertises its capabilities when the channel opens,
// takes the server's reset, surface, solid fill and frames, and acknowledges every frame; its
// surfaces reach the frame buffer, every codec's picture among them, and AVC444 pictures the
// session's video layer.
#include "../rdpcore/codec/ClearTestEncoder.h"
#include "../rdpcore/codec/ProgressiveTestEncoder.h"
#include "GFXTestLayers.h"
#include "RDPRemoteFX.h"
#include "RDPRemoteFXEncoder.h"
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestSkips.h"
#include "wStream.h"

#include "connection/MVLPFrameBufferLayer.h"
#include "connection/MVLPLayerFactory.h"
#include "connection/MVLPRenderer.h"
#include "connection/MVLPVideoLayer.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "gl/KGLLinuxContext.h"
#include "gl/KVideoAdapterContext.h"
#include "media/KMediaSample.h"
#include "media/KMediaTransform.h"
#include "media/KMediaType.h"
#include "media/MHardwareCodecParams.h"
#include "media/MVideoAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>

using namespace rdptest;
using namespace gfxtest;

namespace {

// A session with the scripted server's user that asks for the graphics pipeline, as every test
// here opens one. Fails fatally when it does not start (call it under ASSERT_NO_FATAL_FAILURE).
void startPipelineSession(ObservedSession* session, RDPScriptedServer& server) {
    // The port goes into the entry, so the server has to be started before this is called. The
    // credentials are fixed test values that every session here shares.
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    // In this void helper the macro returns only from the helper. The caller therefore needs its
    // own ASSERT_NO_FATAL_FAILURE, or it would go on with a session whose rdp may not be set.
    ASSERT_NO_FATAL_FAILURE(startObservedSession(session, entry.get()));
}

}  // namespace

// Four frames are expected: the solid fill is frame 1, and gfx-frames adds three from number 2, so
// 2, 3 and 4. The confirmed version 524292 is 0x80004, the first of the versions the client
// advertises.
TEST(RDPSessionGFXScripted, CapabilitiesSurfaceSolidFillAndFramesAreAcknowledged) {
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 524292},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 64, "height": 64},
                          {"step": "gfx-solid-fill", "id": 7, "surface": 1, "frame": 1,
                           "rect": [0, 0, 32, 32], "pixel": "0000ff00"},
                          {"step": "gfx-frames", "id": 7, "first": 2, "count": 3},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 4, "timeout": 20},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startPipelineSession(&session, server));
    RDPConnection* rdp = session.rdp;

    // Waiting first also guards the index below: lines() of a prefix that has not been logged is
    // empty, and [0] on it would be undefined.
    ASSERT_TRUE(server.waitForLine("gfx-caps-advertise", 30)) << logOf(server);
    const std::string caps = server.lines("gfx-caps-advertise")[0];
    EXPECT_EQ(RDPScriptedServer::field(caps, "id"), "7");
    // The whole list is compared as one string, so the set of versions and their order both count.
    // A client that advertises another version needs this line changed with it.
    EXPECT_EQ(RDPScriptedServer::field(caps, "versions"), "0x80004,0x80105,0xa0002,0xa0200,0xa0301");
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 4, 30)) << logOf(server);
    const std::vector<std::string> acks = server.lines("gfx-frame-ack");
    // The acknowledgements are checked by position, so they must come in frame order and the
    // running total must grow by one each time. The entry at i = 2 must read frame 3, total 3. A
    // frame acknowledged twice or out of turn breaks the sequence.
    for (size_t i = 0; i < acks.size(); ++i) {
        EXPECT_EQ(RDPScriptedServer::field(acks[i], "frame"), std::to_string(i + 1));
        EXPECT_EQ(RDPScriptedServer::field(acks[i], "total"), std::to_string(i + 1));
        EXPECT_EQ(RDPScriptedServer::field(acks[i], "queue"), "0");
    }
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    EXPECT_TRUE(server.lines("dvc-error").empty()) << logOf(server);
    // The session ends asynchronously after cancel(), so the end is polled for and a session that
    // hangs while closing fails the test.
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}

namespace {

// The peer's known picture (rdp_gfx_peer.py, pattern_pixel) as B, G, R.
uint32_t patternPixel(int x, int y) {
    // Both sides compute the picture on their own, so this formula has to stay equal to the
    // peer's. Each channel wraps at 256 and red lands in the high byte: x = 40, y = 10 gives r =
    // 280 & 255 = 24, g = 130, b = 150, packed as 0x188296.
    const uint32_t r = uint32_t(x * 7) & 0xFF;
    const uint32_t g = uint32_t(y * 13) & 0xFF;
    const uint32_t b = uint32_t((x + y) * 3) & 0xFF;
    return r << 16 | g << 8 | b;
}

// Pixel x, y of the frame buffer as 0xRRGGBB; false when it cannot be read.
bool frameBufferPixel(RFBFramebuffer* frameBuffer, int x, int y, uint32_t* rgb) {
    // The session draws and may replace the bitmap while a test reads it, so the bitmap, its size
    // and its pixels are looked at under one lock. The lock is taken per pixel: a scan of a whole
    // picture is not one snapshot, which is why the callers poll until the picture is right.
    KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
    KBitmap* bitmap = frameBuffer->bitmap();
    // A bitmap that does not exist yet or is still smaller than the asked position gives false,
    // which the polling callers treat as not ready. Only the upper bounds are tested, so x and y
    // must not be negative.
    if (!bitmap || !bitmap->pixels() || x >= bitmap->size().width || y >= bitmap->size().height)
        return false;
    // Four bytes per pixel are assumed for each format. Any format other than BGRA32 is read with
    // red in the first byte and blue in the third.
    const uint8_t* p = bitmap->rowPointer(y) + 4 * x;
    const bool bgra = bitmap->format() == KBitmapFormatBGRA32;
    *rgb = uint32_t(bgra ? p[2] : p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(bgra ? p[0] : p[2]);
    return true;
}

}  // namespace

// Solid fills, a surface-to-surface copy from an unmapped surface, a cache round trip and a
// planar picture end up in the session's frame buffer at the surface's output origin.
TEST(RDPSessionGFXScripted, SurfacesAreDrawnIntoTheFrameBuffer) {
    // Surface 2 is created with "map": false, so its planar picture can be seen only through the
    // copy into surface 1. Frame 1 fills all of surface 1, so the later frames have to be applied
    // after it for their parts to survive.
    RDPScriptedServer server;
    // The wait for the prefix "never" keeps the server connected while the test looks at the frame
    // buffer. Without it the close step would follow the last acknowledgement at once and the
    // session could end during the comparison.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 524292},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 128, "height": 64,
                           "x": 100, "y": 50},
                          {"step": "gfx-create-surface", "id": 7, "surface": 2, "width": 64, "height": 64,
                           "map": false},
                          {"step": "gfx-solid-fill", "id": 7, "surface": 1, "frame": 1,
                           "rect": [0, 0, 128, 64], "pixel": "0000ff00"},
                          {"step": "gfx-planar", "id": 7, "surface": 2, "frame": 2, "rect": [0, 0, 32, 32]},
                          {"step": "gfx-surface-to-surface", "id": 7, "frame": 3, "src": 2, "dst": 1,
                           "rect": [0, 0, 32, 32], "points": [[8, 8]]},
                          {"step": "gfx-solid-fill", "id": 7, "surface": 1, "frame": 4,
                           "rect": [64, 0, 96, 16], "pixel": "00ff0000"},
                          {"step": "gfx-surface-to-cache", "id": 7, "frame": 5, "surface": 1, "slot": 5,
                           "rect": [64, 0, 96, 16]},
                          {"step": "gfx-cache-to-surface", "id": 7, "frame": 6, "surface": 1, "slot": 5,
                           "points": [[64, 40], [96, 40]]},
                          {"step": "gfx-planar", "id": 7, "surface": 1, "frame": 7, "rect": [40, 44, 56, 60]},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 7, "timeout": 20},
                          {"step": "wait-for", "prefix": "never", "timeout": 60},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startPipelineSession(&session, server));
    RDPConnection* rdp = session.rdp;
    // An acknowledgement does not prove that the frame is already drawn, so the pixels are polled
    // for further down.
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 7, 30)) << logOf(server);

    // What surface 1 holds after the script.
    std::vector<uint32_t> expected(128 * 64, 0xFF0000);
    // The copy put surface 2's picture at 8, 8, so it covers columns and rows 8 to 39. Its first
    // pixel has index 8 * 128 + 8 = 1032. The background is red because the fill's bytes
    // "0000ff00" are in the order B, G, R, X.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            expected[size_t(8 + y) * 128 + 8 + x] = patternPixel(x, y);
    // The green block and its two copies from the cache slot. The pixel x = 64, y = 0 appears at
    // index 64, again at 40 * 128 + 64 = 5184 for the point 64, 40, and at 5216 for the point 96,
    // 40.
    for (int y = 0; y < 16; ++y)
        for (int x = 64; x < 96; ++x) {
            expected[size_t(y) * 128 + x] = 0x00FF00;
            expected[size_t(40 + y) * 128 + x] = 0x00FF00;
            expected[size_t(40 + y) * 128 + x + 32] = 0x00FF00;
        }
    // The second planar picture starts its pattern at the corner of its own rectangle, so x and y
    // count from 0 here too. It covers columns 40 to 55 and rows 44 to 59, clear of the copy,
    // which ends at row 39, and of the green blocks, which start at column 64.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            expected[size_t(44 + y) * 128 + 40 + x] = patternPixel(x, y);

    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);
    std::string first;
    // Stays or becomes -1 when the frame buffer could not be read. A failure then shows -1 with an
    // empty message, while a wrong picture shows a count and its first wrong pixel.
    int differing = -1;
    // The result is not looked at here: the last pass leaves its findings in differing and first,
    // and the expectation below reports them.
    waitUntil(
        [&] {
            // Both results are reset for each pass, so after a timeout they describe the last look
            // at the frame buffer and not a sum over all passes.
            differing = 0;
            first.clear();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 128; ++x) {
                    uint32_t shown = 0;
                    if (!frameBufferPixel(frameBuffer.get(), 100 + x, 50 + y, &shown)) {
                        differing = -1;
                        return false;
                    }
                    // The count goes up only when the pixels differ, as && skips the increment
                    // otherwise. The postfix form makes the inner part run for the first
                    // difference alone, so the message names the topmost, leftmost wrong pixel.
                    if (shown != expected[size_t(y) * 128 + x] && differing++ == 0) {
                        char text[96];
                        std::snprintf(text, sizeof text, "first at %d,%d: %06X, not %06X", x, y, unsigned(shown),
                                      unsigned(expected[size_t(y) * 128 + x]));
                        first = text;
                    }
                }
            return differing == 0;
        },
        20);
    EXPECT_EQ(differing, 0) << first;
    // The viewer was told what changed.
    {
        // The dirty rectangle is changed by the session's drawing, so it is copied under the frame
        // buffer's lock.
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        const KIntRect dirty = frameBuffer->dirtyRect();
        // The rectangle only has to contain the surface, which spans 100 to 100 + 128 = 228 across
        // and 50 to 50 + 64 = 114 down. A larger one passes, since other updates may have been
        // joined to it.
        EXPECT_TRUE(dirty.x <= 100 && dirty.y <= 50 && dirty.x + dirty.width >= 228 && dirty.y + dirty.height >= 114)
            << dirty.x << "," << dirty.y << " " << dirty.width << "x" << dirty.height;
    }
    // Outside the surface the session's own bitmap update stays.
    uint32_t outside = 0;
    // This is the pixel directly left of the surface's first column. It would be red if the fill
    // had run over the surface's edge or had been drawn one column off.
    ASSERT_TRUE(frameBufferPixel(frameBuffer.get(), 99, 50, &outside));
    EXPECT_NE(outside, 0xFF0000u);
    // The connection information names the codec of the last picture.
    KSmartPtr<KDictionary> info = rdp->connectionInfo();
    ASSERT_TRUE(info);
    // Frame 7, the last of the script, is a planar picture, so that codec's name must be the one
    // left.
    EXPECT_EQ(textOf(info->objectOfClassForKey<KString>(KSTR("kRemoteConnectionRDPEGFXCodec")).get()), "planar");
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}

// ---- AVC444: decoded as video and handed to the session's video layer.

namespace {

// The peer's AVC picture (rdp_gfx_peer.py, avc_pixel).
void avcPixel(int x, int y, int rgb[3]) {
    // The ramps are gentle so that lossy coding and halved chroma keep them close. Up to 64 x 64
    // nothing wraps: the largest values are 63 * 3 + 20 = 209, 63 * 3 + 40 = 229 and 126 + 60 =
    // 186. Red would wrap at x = 79 and green at y = 72, and such a hard edge would spoil the
    // comparison.
    rgb[0] = (x * 3 + 20) & 0xFF;
    rgb[1] = (y * 3 + 40) & 0xFF;
    rgb[2] = ((x + y) + 60) & 0xFF;
}

// The PSNR in dB of a decoded 4:2:0 picture (NV12 or YV12, read through its layout attributes)
// against the peer's picture, converted with the full-range BT.709 matrix the encoder used (the
// pipeline's colours);
// -1 when the picture is not w x h or its planes run past the buffer.
double psnrAgainstPeer(KMediaSample* sample, int w, int h) {
    // The size must be the exact one asked for. The -1 lies below any threshold the tests use, so
    // a missing type or a wrong size fails the caller's check without a case of its own.
    KMediaType* t = sample->type();
    if (!t || t->intForKey(kKMediaTypeWidth) != w || t->intForKey(kKMediaTypeHeight) != h)
        return -1;
    const uint8_t* b = static_cast<const uint8_t*>(sample->buffer()->bytes());
    // Signed 64-bit values keep the bounds arithmetic below free of overflow and of mixing signed
    // with unsigned operands.
    const int64_t length = int64_t(sample->buffer()->length());
    const int64_t yOffset = t->intForKey(kKMediaTypeYOffset);
    const int64_t yPitch = t->intForKey(kKMediaTypeYPitch);
    const bool nv12 = t->format() == kKMediaTypeNV12;
    const int64_t uOffset = nv12 ? t->intForKey(kKMediaTypeUVOffset) : t->intForKey(kKMediaTypeUOffset);
    // NV12 interleaves the chroma as U, V, U, V, so V starts one byte after U and both advance by
    // two bytes. In YV12 the planes are separate, with a step of one, and the U plane's pitch is
    // used for V as well.
    const int64_t vOffset = nv12 ? uOffset + 1 : t->intForKey(kKMediaTypeVOffset);
    const int64_t cPitch = nv12 ? t->intForKey(kKMediaTypeUVPitch) : t->intForKey(kKMediaTypeUPitch);
    const int64_t cStep = nv12 ? 2 : 1;
    // The last row needs only its own pixels, not a full pitch. With 64 x 64 NV12 packed at pitch
    // 64, Y ends at 63 * 64 + 64 = 4096, the chroma at 4096 + 31 * 64 + 64 = 6144, and the last V
    // byte is at 4097 + 1984 + 62 = 6143, so 6144 bytes are just enough. The width and height have
    // to be even, as the check counts h / 2 rows and w / 2 columns of chroma.
    if (yOffset + (h - 1) * yPitch + w > length || uOffset + (h / 2 - 1) * cPitch + cStep * (w / 2) > length ||
        vOffset + (h / 2 - 1) * cPitch + cStep * (w / 2 - 1) >= length)
        return -1;
    double squared = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Full range means that Y is used as it is, with no offset of 16 taken off. One chroma
            // sample serves a block of 2 x 2 pixels, hence the halved x and y.
            const double Y = b[yOffset + y * yPitch + x];
            const double U = b[uOffset + (y / 2) * cPitch + cStep * (x / 2)] - 128.0;
            const double V = b[vOffset + (y / 2) * cPitch + cStep * (x / 2)] - 128.0;
            const double shown[3] = {Y + 1.5748 * V, Y - 0.4681 * V - 0.1873 * U, Y + 1.8556 * U};
            int expected[3];
            avcPixel(x, y, expected);
            for (int c = 0; c < 3; ++c) {
                // The matrix can lead slightly outside 0 to 255 for saturated colours. A viewer
                // would see the clamped value, so the clamped one is compared.
                const double d = std::clamp(shown[c], 0.0, 255.0) - expected[c];
                squared += d * d;
            }
        }
    const double mse = squared / (3.0 * w * h);
    // Equal pictures would divide by zero, so they get 99. The tests ask for 40 dB, which is a
    // mean squared error of 65025 / 10000 = 6.5, or about 2.5 levels per channel.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

// AVC444 and AVC444v2 frames with both layout codes that carry a main picture: each decoded main
// picture reaches the session's video layer (put into the renderer in place of the frame
// buffer's) at the surface's size, close to the peer's picture; an auxiliary-only frame shows
// nothing and is still acknowledged.
TEST(RDPSessionGFXScripted, AVC444PicturesReachTheVideoLayer) {
    registerTestLayers();
    RDPScriptedServer server;
    // The step with two frames takes numbers 1 and 2, so the next starts at 3 and the
    // auxiliary-only one is 4. That makes four acknowledgements but three main pictures.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 656640},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 64, "height": 64},
                          {"step": "gfx-avc444", "id": 7, "surface": 1, "frame": 1, "rect": [0, 0, 64, 64],
                           "lc": 0, "frames": 2},
                          {"step": "gfx-avc444", "id": 7, "surface": 1, "frame": 3, "rect": [0, 0, 64, 64],
                           "lc": 1, "v2": true, "frames": 1},
                          {"step": "gfx-avc444", "id": 7, "surface": 1, "frame": 4, "rect": [0, 0, 64, 64],
                           "lc": 2, "frames": 1},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 4, "timeout": 30},
                          {"step": "wait-for", "prefix": "never", "timeout": 60},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startPipelineSession(&session, server));
    RDPConnection* rdp = session.rdp;
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 4, 40)) << logOf(server);
    const std::vector<std::string> acks = server.lines("gfx-frame-ack");
    // The fourth entry belongs to the auxiliary-only frame, which must be acknowledged although it
    // gives no picture to show.
    EXPECT_EQ(RDPScriptedServer::field(acks[3], "frame"), "4");
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);

    GFXTestVideoLayer* layer = videoLayer().get();
    // The decoder may hold a picture back by one unit; three main pictures were sent.
    EXPECT_TRUE(waitUntil(
        [&] {
            // Pictures arrive from the session while the test waits. The lock is taken anew in
            // each pass and let go in between, so that the layer can add to its list.
            std::lock_guard<std::mutex> lock(layer->mutex);
            return layer->samples.size() >= 2;
        },
        10));
    // Held for the checks below, so no picture is added between the size check and the loop. Entry
    // i of frames is the rectangle of entry i of samples.
    std::lock_guard<std::mutex> lock(layer->mutex);
    ASSERT_GE(layer->samples.size(), 2u);
    // A fourth picture would mean that the auxiliary-only frame had been shown.
    EXPECT_LE(layer->samples.size(), 3u);
    for (size_t i = 0; i < layer->samples.size(); ++i) {
        const KIntRect f = layer->frames[i];
        EXPECT_TRUE(f.x == 0 && f.y == 0 && f.width == 64 && f.height == 64) << i;
        // Fatal, because the next line dereferences the sample.
        ASSERT_TRUE(layer->samples[i]) << i;
        EXPECT_GE(psnrAgainstPeer(layer->samples[i].get(), 64, 64), 40.0) << "picture " << i;
    }
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}

namespace {

// While a test turns it on: a ready hardware decoder, listed before the program's, that draws for
// the renderer's GL context (it takes an adapter context with an EGL display), takes every
// picture and gives none back, as a driver whose pictures never reach the renderer.
std::atomic<bool> g_blankHardwareOn{false};
// Atomic because the decoder counts where the session decodes, while the test resets and reads the
// number from its own thread.
std::atomic<int> g_blankHardwarePictures{0};

// These come before the classes because each class names its own statics type as a template
// argument of its base, so that type has to exist already.
K_CLASS_STATICS(BlankHardwareDecoder);
K_CLASS_STATICS(PipelineAdapterContext);
K_CLASS_STATICS(PipelineRenderer);

// Each picture is accepted with success and pullSample() gives nothing, so the client gets no
// error and can notice the fault only by the pictures that do not come. The class stays registered
// for the rest of the process. The switch is therefore what keeps it out of other tests: while it
// is off, the decoder reports itself unavailable and refuses an output type.
class BlankHardwareDecoder : public KInheritsImplements2<KVideoDecoder, MHardwareCodecParams, MVideoAdapter,
                                                         BlankHardwareDecoder_statics::typeNameVal> {
public:
    KSmartPtr<KString> name() override { return KSTR("blank hardware"); }
    bool isHardwareAccelerated() override { return g_blankHardwareOn; }
    KResult setHardwareAccelerated(bool) override { return KResultOK; }
    KResult getHardwareCodecInfo() override { return KResultOK; }
    bool isHardwareAvailable() override { return g_blankHardwareOn; }
    // A context of another class makes the query return null and is refused, as is one without an
    // EGL display. The context is only inspected here, not kept.
    KResult setVideoAdapterContext(KObject* context) override {
        auto* qt = context ? kQueryClass<KVideoAdapterContextQTEGL>(static_cast<MObject*>(context)) : nullptr;
        return qt && qt->eglDisplay ? KResultOK : KResultFail;
    }
    KResult setInputType(KMediaType*) override { return KResultOK; }
    KResult pushSample(KMediaSample*) override {
        ++g_blankHardwarePictures;
        return KResultOK;
    }
    // Null means no picture yet, which a real decoder may also answer for a while. The client
    // therefore has to count before it gives up.
    KSmartPtr<KMediaSample> pullSample() override { return nullptr; }
    KSmartPtr<KArray> supportedOutputTypes() override { return nullptr; }
    KSmartPtr<KMediaType> outputType() override { return KMediaType::videoTypeWithFormat(kKMediaTypeNV12); }
    KResult setOutputType(KMediaType*) override { return g_blankHardwareOn ? KResultOK : KResultFail; }
};

// The renderer of the session: its GL context gives an adapter context with an EGL display.
class PipelineAdapterContext : public KInherits<KGLLinuxContext, PipelineAdapterContext_statics::typeNameVal> {
public:
    // The adapter gets an empty QOpenGLContext pointer, so no GL context is created and the test
    // needs no display.
    PipelineAdapterContext() : m_adapter(kNew<KVideoAdapterContextQTEGL>(QSharedPointer<QOpenGLContext>())) {
        // Only a non-null pointer is wanted: the decoder above tests it and does not use it. It
        // points into this object, so the adapter's display is valid only as long as this context
        // lives.
        m_adapter->eglDisplay = &m_display;
    }
    KSmartPtr<KObject> adapterContext() override { return m_adapter.get(); }

private:
    int m_display = 0;
    KSmartPtr<KVideoAdapterContextQTEGL> m_adapter;
};

// It exists to offer the session a GL context, through which the decoder gets its adapter. The
// desktop rectangle is empty, as nothing is laid out or painted.
class PipelineRenderer : public KInheritsImplements1<KObject, MVLPRenderer, PipelineRenderer_statics::typeNameVal> {
public:
    KResult prepare() override { return KResultOK; }
    KSmartPtr<KGLContext> context() override { return m_context.get(); }
    KIntRect desktopRect() override { return KIntRect{0, 0, 0, 0}; }

private:
    KSmartPtr<PipelineAdapterContext> m_context = kNew<PipelineAdapterContext>();
};

}  // namespace

// A hardware decoder that takes the AVC444 pictures and shows none is given up after eight: the
// client asks the server to refresh the surface's area, and the software decoder shows the
// fresh stream the server sends for it (from its key frame) in the video layer, close to the
// peer's picture.
TEST(RDPSessionGFXScripted, AHardwareDecoderThatShowsNoAVC444PictureGivesWayToSoftware) {
    registerTestLayers();
    // The factory is shared by the whole process, so the decoder is registered once even when the
    // test runs repeatedly. A second registration would list it twice.
    static bool registered = false;
    if (!registered) {
        KClassFactory::shared()->registerCreatorForInterface(BlankHardwareDecoder_statics::typeNameVal,
                                                             KVideoDecoder_statics::typeNameVal,
                                                             kCreateObject<BlankHardwareDecoder>, -2);
        registered = true;
    }
    // The destructor turns the switch off on each way out, a failed assertion included. It is
    // declared before the server and the session and is destroyed after them, so the decoder does
    // not change its answers while the session still runs.
    struct On {
        On() { g_blankHardwareOn = true; }
        ~On() { g_blankHardwareOn = false; }
    } on;
    g_blankHardwarePictures = 0;
    {
        // The video layer is shared between tests. Pictures left by an earlier one would satisfy
        // the wait for a first picture below, so both lists are emptied together.
        std::lock_guard<std::mutex> lock(videoLayer()->mutex);
        videoLayer()->samples.clear();
        videoLayer()->frames.clear();
    }
    RDPScriptedServer server;
    // Frames 1 to 10 go out first, and the server then holds back until the client asks for a
    // refresh. Frames 11 and 12 thus start a fresh stream after the hardware decoder was given up.
    // All twelve must be acknowledged, also those whose pictures were swallowed.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 656640},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 64, "height": 64},
                          {"step": "gfx-avc444", "id": 7, "surface": 1, "frame": 1, "rect": [0, 0, 64, 64],
                           "lc": 1, "frames": 10},
                          {"step": "wait-for", "prefix": "refresh-rect", "timeout": 30},
                          {"step": "gfx-avc444", "id": 7, "surface": 1, "frame": 11, "rect": [0, 0, 64, 64],
                           "lc": 1, "frames": 2},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 12, "timeout": 30},
                          {"step": "wait-for", "prefix": "never", "timeout": 60},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    // The session is put together by hand instead of through startPipelineSession, because the
    // renderer has to be set between creating the connection and starting it.
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    ObservedSession session;
    session.connection = VLRemoteConnection::connectionWithInitArgs(initArgs(entry.get(), 0));
    ASSERT_TRUE(session.connection);
    session.rdp = kQueryClass<RDPConnection>(session.connection);
    ASSERT_TRUE(session.rdp);
    session.observer = kNew<RecordingObserver>();
    // The observer is attached before start() so that it misses no early event.
    session.observer->observe(session.rdp);
    session.observer->observeCertificates(session.rdp);
    // The certificate question is answered with yes from the callback, as there is no user in a
    // test to do it.
    session.observer->onCertificate = [](VLRemoteConnection* c) { rdpOf(c)->setCertificateAccepted(true); };
    session.rdp->setRenderer(kNew<PipelineRenderer>().get());
    ASSERT_EQ(session.rdp->start(), KResultOK);
    RDPConnection* rdp = session.rdp;
    // The body has no cancel() of its own. This object is declared after the session and so is
    // destroyed before it, while rdp is still valid.
    SessionEnding ending{rdp};

    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 12, 60)) << logOf(server);
    // Exactly one request: the client must not ask again for each later picture.
    EXPECT_EQ(server.lines("refresh-rect").size(), 1u) << logOf(server);
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    // Ten pictures were sent before the refresh, but the hardware decoder saw only eight. The
    // remaining ones and the fresh stream passed it by, although its switch is still on and it
    // still calls itself available.
    EXPECT_EQ(g_blankHardwarePictures, 8);
    GFXTestVideoLayer* layer = videoLayer().get();
    // One picture is enough here: two were sent after the refresh and the software decoder may
    // hold one back.
    EXPECT_TRUE(waitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(layer->mutex);
            return !layer->samples.empty();
        },
        10));
    // Declared after the object that ends the session, so the lock is released before that one is
    // destroyed.
    std::lock_guard<std::mutex> lock(layer->mutex);
    ASSERT_FALSE(layer->samples.empty());
    // The blank decoder gives no pictures at all, so whatever is in the list came from the
    // software decoder. The comparison shows that it started cleanly from the fresh stream.
    for (size_t i = 0; i < layer->samples.size(); ++i) {
        ASSERT_TRUE(layer->samples[i]) << i;
        EXPECT_GE(psnrAgainstPeer(layer->samples[i].get(), 64, 64), 40.0) << "picture " << i;
    }
}

// AVC444 frames whose destination is only part of their surface: the picture (the size of that
// rectangle) reaches the video layer at the rectangle's place on the desktop, the surface's
// output origin added, at its own size, never stretched over the whole surface.
TEST(RDPSessionGFXScripted, AVC444PicturesOfPartOfTheSurfaceLandInTheirRectangle) {
    registerTestLayers();
    // The origin is in desktop coordinates and the rectangle in the surface's, with right and
    // bottom exclusive. The expected place is their sum, and the expected size is right - left by
    // bottom - top.
    struct Case {
        const char* name;
        int surfaceWidth, surfaceHeight;
        int originX, originY;          // where the surface is mapped on the desktop
        int left, top, right, bottom;  // the command's destination in the surface
        bool v2;
    };
    const Case cases[] = {
        // Pictures of at most 64 x 64: the peer's ramps wrap beyond that.
        {"the whole surface", 64, 64, 0, 0, 0, 0, 64, 64, false},
        {"a rectangle inside the surface", 128, 96, 0, 0, 32, 16, 96, 80, false},
        {"a rectangle of a surface mapped away from the corner", 128, 96, 200, 100, 64, 32, 128, 96, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Emptied for each case, since the rectangles of the case before would otherwise be
            // checked against this one's numbers.
            std::lock_guard<std::mutex> lock(videoLayer()->mutex);
            videoLayer()->samples.clear();
            videoLayer()->frames.clear();
        }
        char script[2048];
        // The values fill the placeholders in the order surface size, origin, rectangle, v2.
        // snprintf cuts what does not fit, and a cut script would no longer be valid JSON, so the
        // buffer has to grow with the text. A literal percent sign in the script would have to be
        // doubled.
        std::snprintf(script, sizeof script, R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 656640},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": %d, "height": %d,
                           "x": %d, "y": %d},
                          {"step": "gfx-avc444", "id": 7, "surface": 1, "frame": 1, "rect": [%d, %d, %d, %d],
                           "lc": 1, "v2": %s, "frames": 3},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 3, "timeout": 30},
                          {"step": "wait-for", "prefix": "never", "timeout": 60},
                          {"step": "close"}])",
                      c.surfaceWidth, c.surfaceHeight, c.originX, c.originY, c.left, c.top, c.right, c.bottom,
                      c.v2 ? "true" : "false");
        RDPScriptedServer server;
        if (!server.start(script))
            SKIP_OR_FAIL_IN_CI() << server.failure();
        ObservedSession session;
        ASSERT_NO_FATAL_FAILURE(startPipelineSession(&session, server));
        RDPConnection* rdp = session.rdp;
        ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 3, 40)) << logOf(server);
        EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
        GFXTestVideoLayer* layer = videoLayer().get();
        // The size of the command's rectangle, not of the surface: 64 x 64 in the last case, whose
        // surface is 128 x 96.
        const int width = c.right - c.left, height = c.bottom - c.top;
        // The decoder may hold a picture back by one unit.
        EXPECT_TRUE(waitUntil(
            [&] {
                std::lock_guard<std::mutex> lock(layer->mutex);
                return layer->samples.size() >= 2;
            },
            10));
        {
            // The scope ends before the session is cancelled, so a picture delivered while it
            // closes does not have to wait for this lock.
            std::lock_guard<std::mutex> lock(layer->mutex);
            ASSERT_GE(layer->samples.size(), 2u);
            for (size_t i = 0; i < layer->samples.size(); ++i) {
                const KIntRect f = layer->frames[i];
                // In the last case the surface is mapped at 200, 100 and the rectangle starts at
                // 64, 32, so the picture must lie at 264, 132. Leaving out the origin would give
                // 64, 32, and leaving out the rectangle 200, 100.
                EXPECT_EQ(f.x, c.originX + c.left) << i;
                EXPECT_EQ(f.y, c.originY + c.top) << i;
                EXPECT_EQ(f.width, width) << i;
                EXPECT_EQ(f.height, height) << i;
                ASSERT_TRUE(layer->samples[i]) << i;
                EXPECT_GE(psnrAgainstPeer(layer->samples[i].get(), width, height), 40.0) << "picture " << i;
            }
        }
        // Each case finishes its session before the next one empties the lists, so that no late
        // picture of this one lands among the next one's.
        rdp->cancel();
        EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
    }
}

// ---- The codecs the client decodes into surfaces, each fed by the peer.

namespace {

// Two lowercase digits per byte, high half first, so 0x0A becomes "0a". An empty vector gives an
// empty string.
std::string hexOf(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// A smooth picture, as B, G, R, X bytes, that the lossy codecs keep close.
std::vector<uint8_t> smoothPicture(int w, int h) {
    // Starting from 0xFF leaves the fourth byte of each pixel at that value, as the loop writes
    // only the first three.
    std::vector<uint8_t> px(size_t(w) * h * 4, 0xFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            // At 64 x 64 blue runs from 40 to 103, green from 60 to 123 and red from 200 down to
            // 137. Nothing wraps, so there is no hard edge. A picture wider than 201 or higher
            // than 196 pixels would get one.
            p[0] = uint8_t(40 + x);
            p[1] = uint8_t(60 + y);
            p[2] = uint8_t(200 - x);
        }
    return px;
}

// The PSNR in dB of the frame buffer's w x h at x0, y0 against `expected` (0xRRGGBB of x, y);
// -1 while the frame buffer cannot be read there.
template <class Expected>
double frameBufferPSNR(RFBFramebuffer* frameBuffer, int x0, int y0, int w, int h, Expected expected) {
    double squared = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t shown = 0;
            // One unreadable pixel gives up the whole comparison, so a part of the picture cannot
            // pass for all of it.
            if (!frameBufferPixel(frameBuffer, x0 + x, y0 + y, &shown))
                return -1;
            // The expected picture counts from its own corner, so x0 and y0 are added only on the
            // frame buffer's side.
            const uint32_t want = expected(x, y);
            for (int c = 0; c < 3; ++c) {
                // The shift binds tighter than the mask, so c = 0 takes blue, 1 green and 2 red,
                // the same from both values.
                const double d = double(shown >> (8 * c) & 0xFF) - double(want >> (8 * c) & 0xFF);
                squared += d * d;
            }
        }
    const double mse = squared / (3.0 * w * h);
    // The 99 can serve as the mark of an exact picture. At 64 x 64 a single channel off by one
    // level gives an error of 1 / 12288 and so about 89 dB, which is already below it.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

// Uncompressed pixels and ClearCodec residual runs arrive exactly; RemoteFX (our encoder), a
// progressive region (simple tiles) and AVC420 (ffmpeg's libx264, full-range BT.709 as the
// pipeline's AVC420 colours are; a picture the size of its surface) arrive close, each where its
// command put it.
TEST(RDPSessionGFXScripted, EveryCodecsPictureReachesTheFrameBuffer) {
    // A progressive tile is 64 x 64, so with this side one tile at 0, 0 makes up the whole region.
    constexpr int kSide = 64;
    std::vector<uint8_t> raw(size_t(kSide) * kSide * 4, 0xFF);
    cleartest::Picture clear;
    clear.width = clear.height = kSide;
    // The same pattern is stored twice: as B, G, R, X bytes for the uncompressed command and as
    // packed 0xRRGGBB values, row by row, for the ClearCodec encoder.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t rgb = patternPixel(x, y);
            uint8_t* p = &raw[(size_t(y) * kSide + x) * 4];
            p[0] = uint8_t(rgb);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb >> 16);
            clear.px.push_back(rgb);
        }
    const std::vector<uint8_t> smooth = smoothPicture(kSide, kSide);
    RFX_CONTEXT* encoder = rfx_context_new(1);
    ASSERT_NE(encoder, nullptr);
    // The encoder needs the picture's size before it can compose a message.
    rfx_context_reset(encoder, kSide, kSide);
    const RFX_RECT rfxRect{0, 0, kSide, kSide};
    auto rfxStream = wStream::initWithCapacity(64);
    // One rectangle covers the whole picture. The last argument is the length of a row in bytes,
    // four for each pixel.
    ASSERT_TRUE(rfx_compose_message(encoder, rfxStream.get(), &rfxRect, 1, smooth.data(), kSide, kSide, kSide * 4));
    // The context is a plain pointer and has to be freed by hand. The composed message is in the
    // stream, which does not depend on it any more.
    rfx_context_free(encoder);
    const progtest::Quant quant = {6, 6, 6, 6, 7, 7, 8, 8, 8, 9};
    progtest::Region region;
    // The rectangle lives in the region itself, which is why the gfx-wire2 step in the script has
    // no "rect" of its own.
    region.rects = {{0, 0, kSide, kSide}};
    region.quants = {quant};
    // The tile is encoded with the same quantisation values that the region announces. The decoder
    // scales by the announced ones, so two different sets would give a wrong picture.
    region.tiles = progtest::firstTile(0, 0, 0xFF, progtest::encodeTile(smooth.data(), kSide * 4, quant));

    // The script is a string put together from pieces, each raw literal ending inside an open JSON
    // string that the hex text then fills. The uncompressed picture alone takes 64 * 64 * 4 * 2 =
    // 32768 characters. Codecs 0, 8 and 3 share surface 1, side by side, while AVC420 and the
    // progressive region each get a surface of their own.
    const std::string script =
        R"([{"step": "accept", "width": 1024, "height": 768},
            {"step": "bitmap", "width": 16, "height": 16},
            {"step": "dvc-caps", "version": 3},
            {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
            {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
            {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
            {"step": "gfx-caps-confirm", "id": 7, "version": 656640},
            {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
            {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 192, "height": 64, "x": 100, "y": 50},
            {"step": "gfx-create-surface", "id": 7, "surface": 2, "width": 64, "height": 64, "x": 400, "y": 50},
            {"step": "gfx-create-surface", "id": 7, "surface": 3, "width": 64, "height": 64, "x": 500, "y": 50},
            {"step": "gfx-wire", "id": 7, "surface": 1, "frame": 1, "codec": 0, "rect": [0, 0, 64, 64], "hex": ")" +
        hexOf(raw) + R"("},
            {"step": "gfx-wire", "id": 7, "surface": 1, "frame": 2, "codec": 8, "rect": [64, 0, 128, 64], "hex": ")" +
        hexOf(cleartest::message(0, 0, cleartest::residual(clear), {}, {})) + R"("},
            {"step": "gfx-wire", "id": 7, "surface": 1, "frame": 3, "codec": 3, "rect": [128, 0, 192, 64], "hex": ")" +
        hexOf(rfxStream->written()) + R"("},
            {"step": "gfx-avc420", "id": 7, "surface": 3, "frame": 4, "rect": [0, 0, 64, 64]},
            {"step": "gfx-wire2", "id": 7, "surface": 2, "frame": 5, "codec": 9, "context": 1, "hex": ")" +
        hexOf(progtest::regionBlock(region)) + R"("},
            {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 5, "timeout": 30},
            {"step": "wait-for", "prefix": "never", "timeout": 60},
            {"step": "close"}])";
    RDPScriptedServer server;
    if (!server.start(script))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startPipelineSession(&session, server));
    RDPConnection* rdp = session.rdp;
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 5, 40)) << logOf(server);
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);

    // Turns the B, G, R, X bytes into the 0xRRGGBB form that the frame buffer is read in. It
    // refers to the smooth picture, which has to live until the last comparison.
    auto smoothRGB = [&](int x, int y) {
        const uint8_t* p = &smooth[(size_t(y) * kSide + x) * 4];
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    };
    auto avcRGB = [](int x, int y) {
        int rgb[3];
        avcPixel(x, y, rgb);
        return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]);
    };
    struct Part {
        const char* codec;
        int x;
        int y;
        // A std::function because the table mixes a plain function with lambdas, one of which
        // captures.
        std::function<uint32_t(int, int)> expected;
        double atLeast;  // dB; 99 is exact
    };
    // Places on the desktop: surface 1 starts at 100, so its three pictures are at 100, 164 and
    // 228. The lossless codecs must match exactly, and the lossy ones within 40 dB.
    const Part parts[] = {
        {"uncompressed", 100, 50, patternPixel, 99}, {"ClearCodec", 164, 50, patternPixel, 99},
        {"RemoteFX", 228, 50, smoothRGB, 40},        {"AVC420", 500, 50, avcRGB, 40},
        {"progressive", 400, 50, smoothRGB, 40},
    };
    for (const Part& part : parts) {
        // Each part is polled by itself and keeps its last value, so a failure names the codec and
        // shows how close its picture came.
        double psnr = -1;
        waitUntil(
            [&] {
                psnr = frameBufferPSNR(frameBuffer.get(), part.x, part.y, kSide, kSide, part.expected);
                return psnr >= part.atLeast;
            },
            10);
        EXPECT_GE(psnr, part.atLeast) << part.codec;
    }
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}

// A second reset with another size and two monitors: the session's frame buffer takes the new
// size, surfaces made after it are drawn there, and every frame is acknowledged in order.
TEST(RDPSessionGFXScripted, AResetWithOtherMonitorsResizesTheDesktop) {
    RDPScriptedServer server;
    // The server waits for frame 1's acknowledgement before the second reset, so the first surface
    // is handled at the old size. Surface 2 starts at x = 1200, outside the first desktop's 1024
    // columns, and can be seen only when the resize took effect. Its fill "ff000000" is blue in
    // the order B, G, R, X.
    if (!server.start(R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 524292},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 64, "height": 64},
                          {"step": "gfx-solid-fill", "id": 7, "surface": 1, "frame": 1,
                           "rect": [0, 0, 64, 64], "pixel": "0000ff00"},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 1, "timeout": 20},
                          {"step": "gfx-reset", "id": 7, "width": 1280, "height": 600,
                           "monitors": [[0, 0, 640, 600, 1], [640, 0, 1280, 600, 0]]},
                          {"step": "gfx-create-surface", "id": 7, "surface": 2, "width": 64, "height": 64,
                           "x": 1200, "y": 500},
                          {"step": "gfx-solid-fill", "id": 7, "surface": 2, "frame": 2,
                           "rect": [0, 0, 64, 64], "pixel": "ff000000"},
                          {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 2, "timeout": 20},
                          {"step": "wait-for", "prefix": "never", "timeout": 60},
                          {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startPipelineSession(&session, server));
    RDPConnection* rdp = session.rdp;
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 2, 40)) << logOf(server);
    const std::vector<std::string> acks = server.lines("gfx-frame-ack");
    EXPECT_EQ(RDPScriptedServer::field(acks[1], "frame"), "2");
    // The running total goes on across the second reset: it is 2 here and does not start again at
    // 1.
    EXPECT_EQ(RDPScriptedServer::field(acks[1], "total"), "2");
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);

    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);
    uint32_t corner = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            KIntSize size{0, 0};
            {
                // The bitmap is asked for anew in each pass, as the resize may replace it, and it
                // may be null in between. The size then stays 0 x 0 and the pass fails.
                KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
                if (frameBuffer->bitmap())
                    size = frameBuffer->bitmap()->size();
            }
            // The pixel is read only once the size is right. The position is the last one of
            // surface 2, 1200 + 63 = 1263 and 500 + 63 = 563, so the fill must have reached its
            // far corner.
            return size.width == 1280 && size.height == 600 &&
                   frameBufferPixel(frameBuffer.get(), 1263, 563, &corner) && corner == 0x0000FFu;
        },
        20))
        << std::hex << corner;
    uint32_t blue = 0;
    // With the far corner drawn the near one is read without polling, which shows that the fill
    // starts at the surface's origin.
    ASSERT_TRUE(frameBufferPixel(frameBuffer.get(), 1200, 500, &blue));
    EXPECT_EQ(blue, 0x0000FFu);
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}

namespace {

// The process's peak resident memory, in kilobytes.
long peakResidentKilobytes() {
    // On Linux ru_maxrss is in kilobytes and is the highest value so far, which does not fall when
    // memory is freed. A difference of two calls thus catches even a short allocation in between,
    // provided that it rose above the earlier peak.
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// A surface past what a frame buffer can hold ends the session with its own code before anything
// is allocated for it: one too wide, and the largest the PDU can announce (16 GiB of pixels).
TEST(RDPSessionGFXScripted, ASurfaceTooLargeToShowEndsTheSessionWithItsCode) {
    // The first case is too large in one direction only and would need just 20000 * 100 * 4 =
    // 8000000 bytes, so it tests the limit on a side. The second has the largest value of a 16-bit
    // field on both sides, and 65535 * 65535 * 4 bytes are almost 16 GiB.
    struct Case {
        int width;
        int height;
    } cases[] = {{20000, 100}, {65535, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        RDPScriptedServer server;
        // After announcing the surface the server stays idle for 30 seconds, longer than the 20
        // the test allows the session to finish. An end within that time is therefore the client's
        // own and not the result of the server's close.
        const std::string script = R"([{"step": "accept", "width": 1024, "height": 768},
                          {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 3},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
                          {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
                          {"step": "gfx-caps-confirm", "id": 7, "version": 524292},
                          {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
                          {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": )" +
                                   std::to_string(c.width) + R"(, "height": )" + std::to_string(c.height) +
                                   R"(},
                          {"step": "wait", "seconds": 30},
                          {"step": "close"}])";
        if (!server.start(script)) {
            SKIP_OR_FAIL_IN_CI() << server.failure();
            return;
        }
        // Taken before the session exists, so the memory that an ordinary session needs is part of
        // the growth measured below.
        const long peakBefore = peakResidentKilobytes();
        ObservedSession session;
        ASSERT_NO_FATAL_FAILURE(startPipelineSession(&session, server));
        RDPConnection* rdp = session.rdp;
        // Should the session fail to end by itself, the assertion below returns early, and this
        // object, declared after the session, is destroyed while rdp is still valid.
        SessionEnding ending{rdp};
        // No cancel() comes before this: the session has to end because of the surface alone.
        ASSERT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20)) << logOf(server);
        const std::vector<int32_t> codes = session.observer->finishedList();
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(codes.empty());
        // The last reported code counts, so the specific one must not be followed by a general
        // one.
        EXPECT_EQ(codes.back(), KResultRDPSurfaceTooLarge);
        // Nothing near the surface's size was ever held: the peak grew by less than 256 MiB.
        EXPECT_LT(peakResidentKilobytes() - peakBefore, 256L * 1024L);
    }
}
