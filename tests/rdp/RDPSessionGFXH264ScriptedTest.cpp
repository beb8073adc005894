// AVC420 frames against the tests' scripted server (tests/peers/rdp_gfx_peer.py): every frame's
// picture covers its command's destination rectangle, and only the metablock's region rectangles
// of it are shown. Large and small regions, pictures at the surface's corner and away from it,
// several regions in one frame and regions that reach past the destination, in the baseline
// and (the last two frames) the main profile: the surface ends showing each change where it was
// made and nothing of a frame outside its regions. Pictures recorded from FreeRDP's shadow server
// (the main pictures of its AVC444v2, tests/data/h264) sent as AVC420 show the server's screens.
#include "PictureFile.h"
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "TestPaths.h"
#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace rdptest;

namespace {

// The peer's phased picture (rdp_gfx_peer.py, phase_pixel) at the surface's x, y as 0xRRGGBB.
uint32_t phasePixel(int x, int y, int phase) {
    const uint32_t r = uint32_t(10 + x + 35 * phase);
    const uint32_t g = uint32_t(20 + 2 * y);
    const uint32_t b = uint32_t(230 - (x + y) / 2 - 30 * phase);
    return r << 16 | g << 8 | b;
}

struct Area {
    int left, top, right, bottom;
    bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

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

// The PSNR in dB of the frame buffer's pixels of `area` (surface coordinates, the surface shown
// at originX, originY) against `expected`, leaving out what `skip` holds; -1 when a pixel cannot
// be read or none is compared.
template <typename Expected, typename Skip>
double areaPSNR(RFBFramebuffer* frameBuffer, int originX, int originY, const Area& area, Expected expected, Skip skip) {
    double squared = 0;
    int64_t count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (skip(x, y))
                continue;
            uint32_t shown = 0;
            if (!frameBufferPixel(frameBuffer, originX + x, originY + y, &shown))
                return -1;
            const uint32_t want = expected(x, y);
            for (int c = 0; c < 3; ++c) {
                const double d = double(shown >> (8 * c) & 0xFF) - double(want >> (8 * c) & 0xFF);
                squared += d * d;
            }
            ++count;
        }
    if (count == 0)
        return -1;
    const double mse = squared / (3.0 * double(count));
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

TEST(RDPSessionGFXH264Scripted, EveryRegionOfEveryAVC420FrameIsShownWhereItWasMade) {
    constexpr int kX = 100, kY = 50, kWidth = 128, kHeight = 96;
    // What each frame changes, and with which picture (the frames' steps below).
    struct Change {
        const char* what;
        Area area;
        int phase;
    };
    const Change changes[] = {
        {"a large region of a whole-surface picture", {8, 8, 120, 40}, 1},
        {"a small picture away from the corner", {40, 56, 72, 72}, 2},
        {"the first of two small regions", {84, 50, 92, 58}, 3},
        {"the second of two small regions", {100, 70, 126, 94}, 3},
        {"a region cut to its picture", {0, 48, 16, 64}, 1},
        {"a region on odd rows and columns", {3, 67, 13, 77}, 1},
    };
    const std::string script = R"([{"step": "accept", "width": 1024, "height": 768},
        {"step": "bitmap", "width": 16, "height": 16},
        {"step": "dvc-caps", "version": 3},
        {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
        {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
        {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
        {"step": "gfx-caps-confirm", "id": 7, "version": 656640},
        {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
        {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 128, "height": 96, "x": 100, "y": 50},
        {"step": "gfx-avc420", "id": 7, "surface": 1, "frame": 1, "rect": [0, 0, 128, 96], "phase": 0},
        {"step": "gfx-avc420", "id": 7, "surface": 1, "frame": 2, "rect": [0, 0, 128, 96], "phase": 1,
         "regions": [[8, 8, 120, 40]]},
        {"step": "gfx-avc420", "id": 7, "surface": 1, "frame": 3, "rect": [40, 56, 72, 72], "phase": 2},
        {"step": "gfx-avc420", "id": 7, "surface": 1, "frame": 4, "rect": [80, 48, 128, 96], "phase": 3,
         "profile": "main", "regions": [[84, 50, 92, 58], [100, 70, 126, 94]]},
        {"step": "gfx-avc420", "id": 7, "surface": 1, "frame": 5, "rect": [0, 48, 32, 96], "phase": 1,
         "profile": "main", "regions": [[0, 40, 16, 64], [3, 67, 13, 77]]},
        {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 5, "timeout": 30},
        {"step": "wait-for", "prefix": "never", "timeout": 60},
        {"step": "close"}])";
    RDPScriptedServer server;
    if (!server.start(script))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 5, 60)) << logOf(server);
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);

    auto phaseAt = [&](int x, int y) {
        int phase = 0;
        for (const Change& change : changes)
            if (change.area.holds(x, y))
                phase = change.phase;
        return phase;
    };
    auto expected = [&](int x, int y) { return phasePixel(x, y, phaseAt(x, y)); };
    auto nothing = [](int, int) { return false; };
    const Area surface{0, 0, kWidth, kHeight};
    // The whole surface first (the frames have all been acknowledged, the drawing may lag).
    double whole = -1;
    waitUntil(
        [&] {
            whole = areaPSNR(frameBuffer.get(), kX, kY, surface, expected, nothing);
            return whole >= 40;
        },
        10);
    EXPECT_GE(whole, 40) << "the surface as a whole";
    for (const Change& change : changes)
        EXPECT_GE(areaPSNR(frameBuffer.get(), kX, kY, change.area, expected, nothing), 40) << change.what;
    // What no region named keeps the first picture, the parts of later pictures outside their
    // regions among it.
    auto changed = [&](int x, int y) { return phaseAt(x, y) != 0; };
    EXPECT_GE(areaPSNR(frameBuffer.get(), kX, kY, surface, expected, changed), 40) << "outside every region";
    const Area aboveTheCut{0, 40, 16, 48};
    EXPECT_GE(areaPSNR(frameBuffer.get(), kX, kY, aboveTheCut, expected, nothing), 40)
        << "a region's part outside its picture";
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}

// Two pictures FreeRDP's shadow server sent of its screen (a colour chart with ramps; its own
// pattern with a gradient), each the first main picture of a session, recorded with the screen it
// showed: sent as AVC420 to a surface of the screen's size, the first whole, the second only in
// the gradient's quarter, the surface shows the chart with the pattern's quarter in it, 95 % of
// the pixels within 8 levels of the servers' screens.
TEST(RDPSessionGFXH264Scripted, AShadowServersPicturesSentAsAVC420ShowItsScreens) {
    constexpr int kWidth = 800, kHeight = 600;
    const std::string data = std::string(testpaths::dataDirectory()) + "/h264/";
    const std::vector<uint32_t> chart = pictureFile(data + "shadow-chart.png", kWidth, kHeight);
    const std::vector<uint32_t> pattern = pictureFile(data + "shadow-pattern.png", kWidth, kHeight);
    if (chart.empty() || pattern.empty())
        SKIP_OR_FAIL_IN_CI() << "ImageMagick's convert is needed";
    const Area quarter{0, 300, 400, 600};
    const std::string script = R"([{"step": "accept", "width": 1024, "height": 768},
        {"step": "bitmap", "width": 16, "height": 16},
        {"step": "dvc-caps", "version": 3},
        {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
        {"step": "dvc-create", "id": 7, "name": "Microsoft::Windows::RDS::Graphics"},
        {"step": "wait-for", "prefix": "gfx-caps-advertise", "timeout": 20},
        {"step": "gfx-caps-confirm", "id": 7, "version": 656640},
        {"step": "gfx-reset", "id": 7, "width": 1024, "height": 768},
        {"step": "gfx-create-surface", "id": 7, "surface": 1, "width": 800, "height": 600},
        {"step": "gfx-avc420", "id": 7, "surface": 1, "frame": 1, "rect": [0, 0, 800, 600],
         "files": [")" + data + R"(shadow-chart.h264"]},
        {"step": "gfx-avc420", "id": 7, "surface": 1, "frame": 2, "rect": [0, 0, 800, 600],
         "files": [")" + data + R"(shadow-pattern.h264"], "regions": [[0, 300, 400, 600]]},
        {"step": "wait-for", "prefix": "gfx-frame-ack", "count": 2, "timeout": 30},
        {"step": "wait-for", "prefix": "never", "timeout": 60},
        {"step": "close"}])";
    RDPScriptedServer server;
    if (!server.start(script))
        SKIP_OR_FAIL_IN_CI() << server.failure();

    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", server.port());
    setText(entry.get(), "rdp.username", "peer");
    setText(entry.get(), "rdp.password", "secret");
    entry->setBoolForKey(true, KSTR("rdp.enableEGFX"));
    ObservedSession session;
    ASSERT_NO_FATAL_FAILURE(startObservedSession(&session, entry.get()));
    RDPConnection* rdp = session.rdp;
    ASSERT_TRUE(server.waitForLines("gfx-frame-ack", 2, 60)) << logOf(server);
    EXPECT_TRUE(server.lines("gfx-error").empty()) << logOf(server);
    KSmartPtr<RFBFramebuffer> frameBuffer = rdp->frameBuffer();
    ASSERT_TRUE(frameBuffer);

    // The share of `area`'s pixels within 8 levels of the screens'.
    auto share = [&](const Area& area) {
        int64_t close = 0, all = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                uint32_t shown = 0;
                if (!frameBufferPixel(frameBuffer.get(), x, y, &shown))
                    return -1.0;
                const uint32_t want = (quarter.holds(x, y) ? pattern : chart)[size_t(y) * kWidth + x];
                bool within = true;
                for (int c = 0; c < 3; ++c)
                    within = within && std::abs(int(shown >> (8 * c) & 0xFF) - int(want >> (8 * c) & 0xFF)) <= 8;
                close += within ? 1 : 0;
                ++all;
            }
        return double(close) / double(all);
    };
    double whole = -1;
    // The frames have all been acknowledged; the drawing may lag.
    waitUntil(
        [&] {
            whole = share(Area{0, 0, kWidth, kHeight});
            return whole >= 0.95;
        },
        10);
    std::printf("%.1f %% of the pixels within 8 levels, %.1f %% of the second picture's region\n", whole * 100,
                share(quarter) * 100);
    EXPECT_GE(whole, 0.95) << "the surface as a whole";
    EXPECT_GE(share(quarter), 0.95) << "the second picture's region";
    EXPECT_GE(share(Area{400, 300, 800, 600}), 0.95) << "the first picture beside the second's region";
    rdp->cancel();
    EXPECT_TRUE(waitUntil([&] { return rdp->isFinished(); }, 20));
}
