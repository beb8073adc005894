// A session with the graphics pipeline against the tests' scripted server (its pipeline side is
// tests/peers/rdp_gfx_peer.py): the client advertises its capabilities when the channel opens,
// takes the server's reset, surface, solid fill and frames, and acknowledges every frame.
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

using namespace rdptest;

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

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;

    ASSERT_TRUE(server.waitForLine("gfx-caps-advertise", 30)) << logOf(server);
    const std::string caps = server.lines("gfx-caps-advertise")[0];
    EXPECT_EQ(RDPScriptedServer::field(caps, "id"), "7");
    EXPECT_EQ(RDPScriptedServer::field(caps, "versions"), "0x80004,0x80105");
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 4, 30)) << logOf(server);
    const std::vector<std::string> acks = server.lines("gfx-frame-ack");
    for (size_t i = 0; i < acks.size(); ++i) {
        EXPECT_EQ(RDPScriptedServer::field(acks[i], "frame"), std::to_string(i + 1));
        EXPECT_EQ(RDPScriptedServer::field(acks[i], "total"), std::to_string(i + 1));
        EXPECT_EQ(RDPScriptedServer::field(acks[i], "queue"), "0");
    }
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    EXPECT_TRUE(server.lines("dvc-error").empty()) << logOf(server);
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}

namespace {

// The peer's known picture (rdp_gfx_peer.py, pattern_pixel) as B, G, R.
uint32_t patternPixel(int x, int y) {
    const uint32_t r = uint32_t(x * 7) & 0xFF;
    const uint32_t g = uint32_t(y * 13) & 0xFF;
    const uint32_t b = uint32_t((x + y) * 3) & 0xFF;
    return r << 16 | g << 8 | b;
}

// Pixel x, y of the frame buffer as 0xRRGGBB; false when it cannot be read.
bool frameBufferPixel(RFBFramebuffer* frameBuffer, int x, int y, uint32_t* rgb) {
    KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
    KBitmap* bitmap = frameBuffer->bitmap();
    if (!bitmap || !bitmap->pixels() || x >= bitmap->size().width || y >= bitmap->size().height)
        return false;
    const uint8_t* p = bitmap->rowPointer(y) + 4 * x;
    const bool bgra = bitmap->format() == KBitmapFormatBGRA32;
    *rgb = uint32_t(bgra ? p[2] : p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(bgra ? p[0] : p[2]);
    return true;
}

}  // namespace

// Solid fills, a surface-to-surface copy from an unmapped surface, a cache round trip and a
// planar picture end up in the session's frame buffer at the surface's output origin.
TEST(RDPSessionGFXScripted, SurfacesAreDrawnIntoTheFrameBuffer) {
    RDPScriptedServer server;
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

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 7, 30)) << logOf(server);

    // What surface 1 holds after the script.
    std::vector<uint32_t> expected(128 * 64, 0xFF0000);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            expected[size_t(8 + y) * 128 + 8 + x] = patternPixel(x, y);
    for (int y = 0; y < 16; ++y)
        for (int x = 64; x < 96; ++x) {
            expected[size_t(y) * 128 + x] = 0x00FF00;
            expected[size_t(40 + y) * 128 + x] = 0x00FF00;
            expected[size_t(40 + y) * 128 + x + 32] = 0x00FF00;
        }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            expected[size_t(44 + y) * 128 + 40 + x] = patternPixel(x, y);

    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);
    std::string first;
    int differing = -1;
    waitUntil(
        [&] {
            differing = 0;
            first.clear();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 128; ++x) {
                    uint32_t shown = 0;
                    if (!frameBufferPixel(frameBuffer.get(), 100 + x, 50 + y, &shown)) {
                        differing = -1;
                        return false;
                    }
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
        KLocker<KRecursiveMutex> lock(frameBuffer->mutex());
        const KIntRect dirty = frameBuffer->dirtyRect();
        EXPECT_TRUE(dirty.x <= 100 && dirty.y <= 50 && dirty.x + dirty.width >= 228 && dirty.y + dirty.height >= 114)
            << dirty.x << "," << dirty.y << " " << dirty.width << "x" << dirty.height;
    }
    // Outside the surface the session's own bitmap update stays.
    uint32_t outside = 0;
    ASSERT_TRUE(frameBufferPixel(frameBuffer.get(), 99, 50, &outside));
    EXPECT_NE(outside, 0xFF0000u);
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}
