// The graphics client context over a real renderer: surfaces, their bounds, fills, copies, the
// cache, and what reaches the frame buffer when.
#include "RDPGFXClientContext.h"

#include "../rdpcore/codec/ClearTestEncoder.h"
#include "../rdpcore/codec/RDPGdiTestSession.h"
#include "RDPGFXPlugin.h"
#include "RDPGFXVideoManager.h"
#include "RDPRailSession.h"
#include "RDPRemoteFX.h"
#include "RDPRemoteFXEncoder.h"
#include "RDPWindowList.h"
#include "wStream.h"

#include "H264TestStreams.h"
#include "TestSkips.h"
#include "connection/MVLPVideoLayer.h"
#include "connection/RFBFramebuffer.h"
#include "connection/VLPLayer.h"
#include "media/KMediaSample.h"
#include "media/KMediaType.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFailed = 1359;

struct GfxFixture {
    GdiSession session{256, 128, 32, GDI_FLAG_32BPP | GDI_FLAG_ALPHA};
    KSmartPtr<RDPGFXPlugin> plugin = kNew<RDPGFXPlugin>();
    KSmartPtr<RDPGFXClientContext> context;
    int endPaints = 0;

    GfxFixture() {
        context = kNew<RDPGFXClientContext>(plugin.get(), session.gdi, nullptr, nullptr);
        plugin->setClientContext(context.get());
        session.update.EndPaint.append([this](rdpContext*) { endPaints++; });
        session.fill(0);
    }
    ~GfxFixture() { plugin->channelClosed(); }
    GfxFixture(const GfxFixture&) = delete;
    GfxFixture& operator=(const GfxFixture&) = delete;

    void reset() {
        const RDPGFXResetGraphicsPDU pdu{256, 128, 0, nullptr};
        ASSERT_EQ(context->ResetGraphics(&pdu), 0u);
    }
    void create(uint16_t id, uint16_t w, uint16_t h, uint8_t format = RDPGFX_PIXEL_FORMAT_XRGB_8888) {
        const RDPGFXCreateSurfacePDU pdu{id, w, h, format};
        ASSERT_EQ(context->CreateSurface(&pdu), 0u);
    }
    void map(uint16_t id, uint32_t x, uint32_t y) {
        const RDPGFXMapSurfaceToOutputPDU pdu{id, x, y};
        ASSERT_EQ(context->MapSurfaceToOutput(&pdu), 0u);
    }
    // A fill with B, G, R, XA bytes.
    uint32_t fill(uint16_t id, RDPGFXRect16 rect, uint32_t bgra) {
        RDPGFXSolidFillPDU pdu{};
        pdu.surfaceId = id;
        std::memcpy(pdu.fillPixel, &bgra, 4);
        pdu.fillRectCount = 1;
        pdu.fillRects = &rect;
        return context->SolidFill(&pdu);
    }
    uint32_t surfacePixel(uint16_t id, uint32_t x, uint32_t y) {
        RDPGFXSurface* s = context->surface(id);
        uint32_t v = 0;
        std::memcpy(&v, &s->data[size_t(y) * s->scanline + size_t(x) * 4], 4);
        return v & 0xFFFFFF;
    }
    uint32_t framePixel(int x, int y) const { return session.pixel(x, y) & 0xFFFFFF; }
};

TEST(RDPGFXClientContext, ScanlineIsWidthPlusWidthModFourPixels) {
    const struct { uint32_t width, scanline; } cases[] = {{5, 24}, {6, 32}, {8, 32}, {1, 8}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RDPGFXClientContext::scanlineOf(c.width), c.scanline) << c.width;
    GfxFixture f;
    f.create(1, 5, 3);
    EXPECT_EQ(f.context->surface(1)->data.size(), 24u * 3);
}

TEST(RDPGFXClientContext, ChangesReachTheFrameBufferOnlyAfterResetAndAtTheEndOfAFrame) {
    GfxFixture f;
    f.create(1, 32, 32);
    f.map(1, 100, 20);
    // Before the first reset the change stays in the surface.
    ASSERT_EQ(f.fill(1, {0, 0, 8, 8}, 0x000000FF), 0u);
    EXPECT_EQ(f.surfacePixel(1, 0, 0), 0xFFu);
    EXPECT_EQ(f.framePixel(100, 20), 0u);
    // The reset empties the invalid region of mapped surfaces: the old change is not output.
    f.reset();
    const RDPGFXEndFramePDU end{1};
    EXPECT_EQ(f.context->EndFrame(&end), 0u);
    EXPECT_EQ(f.framePixel(100, 20), 0u);

    // Outside a frame a change goes out at once, at the surface's origin, and the frame buffer's
    // drawing context records the rectangle for the viewer.
    gdi_invalid_reset(f.session.gdi->primary->hdc);
    ASSERT_EQ(f.fill(1, {0, 0, 2, 2}, 0x0000FF00), 0u);
    ASSERT_EQ(f.session.tracker()->count, 1);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].x, 100);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].y, 20);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].w, 2);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].h, 2);
    EXPECT_EQ(f.framePixel(100, 20), 0xFF00u);
    EXPECT_EQ(f.framePixel(101, 21), 0xFF00u);
    EXPECT_EQ(f.framePixel(102, 20), 0u);
    EXPECT_EQ(f.framePixel(99, 20), 0u);

    // Inside a frame: nothing until its end, then the bounding rectangle of both corners.
    const RDPGFXStartFramePDU start{0, 2};
    ASSERT_EQ(f.context->StartFrame(&start), 0u);
    ASSERT_EQ(f.fill(1, {0, 0, 1, 1}, 0x00FF0000), 0u);
    ASSERT_EQ(f.fill(1, {31, 31, 32, 32}, 0x00FF0000), 0u);
    EXPECT_EQ(f.framePixel(100, 20), 0xFF00u);
    const int paintsBefore = f.endPaints;
    ASSERT_EQ(f.context->EndFrame(&end), 0u);
    EXPECT_EQ(f.endPaints, paintsBefore + 1);
    EXPECT_EQ(f.framePixel(100, 20), 0xFF0000u);
    EXPECT_EQ(f.framePixel(131, 51), 0xFF0000u);
    // Inside the extents the surface's untouched pixels (the first red fill) are copied too.
    EXPECT_EQ(f.framePixel(105, 25), 0xFFu);

    // A fill without rectangles still ends a paint.
    RDPGFXSolidFillPDU none{};
    none.surfaceId = 1;
    const int paints = f.endPaints;
    EXPECT_EQ(f.context->SolidFill(&none), 0u);
    EXPECT_EQ(f.endPaints, paints + 1);
}

TEST(RDPGFXClientContext, OutputIsClippedToTheFrameBuffer) {
    GfxFixture f;
    f.reset();
    f.create(1, 64, 64);
    f.map(1, 240, 120);  // 16 x 8 pixels of it lie on the 256 x 128 frame buffer
    ASSERT_EQ(f.fill(1, {0, 0, 64, 64}, 0x00FFFFFF), 0u);
    EXPECT_EQ(f.framePixel(255, 127), 0xFFFFFFu);
    EXPECT_EQ(f.framePixel(239, 127), 0u);
    f.map(1, 1000, 1000);  // entirely beyond it
    EXPECT_EQ(f.fill(1, {0, 0, 64, 64}, 0x000000FF), 0u);
}

TEST(RDPGFXClientContext, CommandsThatDoNotFitAreRefusedAndChangeNothing) {
    GfxFixture f;
    f.reset();
    f.create(1, 16, 16);
    f.create(2, 8, 8);
    ASSERT_EQ(f.fill(1, {0, 0, 16, 16}, 0x00123456), 0u);
    EXPECT_EQ(f.fill(1, {0, 0, 17, 16}, 0), kFailed);
    EXPECT_EQ(f.fill(1, {0, 0, 16, 17}, 0), kFailed);
    EXPECT_EQ(f.fill(9, {0, 0, 1, 1}, 0), kFailed);

    const RDPGFXPoint16 far{9, 0};
    const RDPGFXPoint16 origin{0, 0};
    RDPGFXSurfaceToSurfacePDU copy{2, 1, {0, 0, 8, 8}, 1, &far};
    EXPECT_EQ(f.context->SurfaceToSurface(&copy), kFailed);  // 9 + 8 > 16
    copy.surfaceIdSrc = 1;
    copy.surfaceIdDest = 2;
    copy.destPts = &far;
    EXPECT_EQ(f.context->SurfaceToSurface(&copy), kFailed);
    copy.destPts = &origin;
    copy.rectSrc = {0, 0, 17, 8};
    EXPECT_EQ(f.context->SurfaceToSurface(&copy), kFailed);
    copy.surfaceIdSrc = 5;
    EXPECT_EQ(f.context->SurfaceToSurface(&copy), kFailed);

    const RDPGFXCacheToSurfacePDU empty{3, 1, 1, &origin};
    EXPECT_EQ(f.context->CacheToSurface(&empty), kFailed);
    const RDPGFXSurfaceToCachePDU store{1, 0, 3, {0, 0, 16, 16}};
    ASSERT_EQ(f.context->SurfaceToCache(&store), 0u);
    const RDPGFXCacheToSurfacePDU tooBig{3, 2, 1, &origin};  // 16 x 16 into 8 x 8
    EXPECT_EQ(f.context->CacheToSurface(&tooBig), kFailed);
    // Outside the cache's slots: nothing kept, nothing leaked.
    const RDPGFXSurfaceToCachePDU outside{1, 0, 0, {0, 0, 4, 4}};
    EXPECT_EQ(f.context->SurfaceToCache(&outside), 0u);

    std::vector<uint8_t> data(15 * 4, 0xAB);
    RDPGFXSurfaceCommand cmd{1, RDPGFX_CODECID_UNCOMPRESSED, 0, 0x20, 0, 0, 4, 4, 4, 4, 15 * 4, data.data(), nullptr};
    EXPECT_EQ(f.context->SurfaceCommand(&cmd), kFailed);  // 16 pixels needed
    cmd.length = 16 * 4;
    data.resize(16 * 4, 0xAB);
    cmd.data = data.data();
    cmd.left = 13;
    cmd.right = 17;
    cmd.width = 4;
    EXPECT_EQ(f.context->SurfaceCommand(&cmd), kFailed);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            ASSERT_EQ(f.surfacePixel(1, x, y), 0x123456u) << x << "," << y;
}

TEST(RDPGFXClientContext, ArgbSurfacesKeepTheFillsAlpha) {
    GfxFixture f;
    f.create(1, 8, 8, RDPGFX_PIXEL_FORMAT_ARGB_8888);
    f.create(2, 8, 8);
    ASSERT_EQ(f.fill(1, {2, 2, 4, 4}, 0x80332211), 0u);
    RDPGFXSurface* s = f.context->surface(1);
    ASSERT_TRUE(s->hasAlpha());
    const size_t row = s->scanline / 4;
    EXPECT_EQ(s->alpha[2 * row + 2], 0x80);
    EXPECT_EQ(s->alpha[3 * row + 3], 0x80);
    EXPECT_EQ(s->alpha[1 * row + 2], 0xFF);
    EXPECT_EQ(f.surfacePixel(1, 2, 2), 0x332211u);
    EXPECT_FALSE(f.context->surface(2)->hasAlpha());
    // A cache round trip carries the alpha.
    const RDPGFXSurfaceToCachePDU store{1, 0, 1, {2, 2, 4, 4}};
    ASSERT_EQ(f.context->SurfaceToCache(&store), 0u);
    const RDPGFXPoint16 to{6, 6};
    const RDPGFXCacheToSurfacePDU back{1, 1, 1, &to};
    ASSERT_EQ(f.context->CacheToSurface(&back), 0u);
    EXPECT_EQ(s->alpha[6 * row + 6], 0x80);
    EXPECT_EQ(f.surfacePixel(1, 7, 7), 0x332211u);
    // Replacing a slot's entry and evicting it free what they drop (the sanitizer's leak check).
    ASSERT_EQ(f.context->SurfaceToCache(&store), 0u);
    const RDPGFXEvictCacheEntryPDU evict{1};
    EXPECT_EQ(f.context->EvictCacheEntry(&evict), 0u);
    EXPECT_EQ(f.context->cacheEntry(1), nullptr);
}

TEST(RDPGFXClientContext, CopyWithinOneSurfaceEqualsACopyThroughATemporaryBuffer) {
    for (const RDPGFXPoint16 to : {RDPGFXPoint16{3, 2}, RDPGFXPoint16{0, 0}, RDPGFXPoint16{1, 5}}) {
        GfxFixture f;
        f.create(1, 16, 16);
        RDPGFXSurface* s = f.context->surface(1);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) {
                const uint32_t v = y << 8 | x;
                std::memcpy(&s->data[size_t(y) * s->scanline + x * 4], &v, 4);
            }
        std::vector<uint32_t> expected(256);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                expected[y * 16 + x] = f.surfacePixel(1, x, y);
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x)
                expected[(to.y + y) * 16 + to.x + x] = (2 + y) << 8 | (1 + x);
        const RDPGFXSurfaceToSurfacePDU copy{1, 1, {1, 2, 9, 10}, 1, &to};
        ASSERT_EQ(f.context->SurfaceToSurface(&copy), 0u);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
                ASSERT_EQ(f.surfacePixel(1, x, y), expected[y * 16 + x]) << x << "," << y << " to " << to.x;
    }
}

TEST(RDPGFXClientContext, RemoteFXTilesAreDrawnClippedToTheMessagesRectangles) {
    // A smooth 64 x 64 picture, one tile; the message's rectangle starts 10 pixels inside it.
    std::vector<uint8_t> picture(64 * 64 * 4, 0xFF);
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            uint8_t* p = &picture[(y * 64 + x) * 4];
            p[0] = uint8_t(40 + x);
            p[1] = uint8_t(60 + y);
            p[2] = uint8_t(200 - x);
        }
    RFX_CONTEXT* encoder = rfx_context_new(1);
    ASSERT_NE(encoder, nullptr);
    rfx_context_reset(encoder, 64, 64);
    const RFX_RECT rect{10, 0, 40, 64};
    auto stream = wStream::initWithCapacity(64);
    ASSERT_TRUE(rfx_compose_message(encoder, stream.get(), &rect, 1, picture.data(), 64, 64, 256));
    rfx_context_free(encoder);
    const std::vector<uint8_t> message = stream->written();

    GfxFixture f;
    f.create(1, 80, 80);
    RDPGFXSurfaceCommand cmd{
        1, RDPGFX_CODECID_CAVIDEO, 0, 0x20, 4, 3, 68, 67, 64, 64, uint32_t(message.size()), message.data(), nullptr};
    ASSERT_EQ(f.context->SurfaceCommand(&cmd), 0u);
    int worst = 0;
    for (uint32_t y = 0; y < 80; ++y)
        for (uint32_t x = 0; x < 80; ++x) {
            const uint32_t shown = f.surfacePixel(1, x, y);
            const bool inside = x >= 14 && x < 54 && y >= 3 && y < 67;
            if (!inside) {
                ASSERT_EQ(shown, 0u) << x << "," << y;
                continue;
            }
            const uint8_t* want = &picture[((y - 3) * 64 + (x - 4)) * 4];
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(shown >> (8 * c) & 0xFF) - int(want[c])));
        }
    EXPECT_LE(worst, 8) << "the largest difference of a channel";
}

}  // namespace

namespace {

// Surfaces mapped onto remote application windows stay out of the desktop's frame buffer: the
// mapping is recorded in the window list, and the window, when it comes, has no picture of its
// own, so the changes wait in the surface.
TEST(RDPGFXClientContext, SurfacesOfRemoteWindowsStayOutOfTheDesktop) {
    GfxFixture f;
    rail_context rail(nullptr, nullptr);
    f.context->setWindowList(rail.list.get());
    f.reset();
    f.create(1, 16, 16);
    f.create(2, 16, 16);
    f.map(2, 40, 0);
    RDPGFXMapSurfaceToWindowPDU pdu{1, 0x100000009ull, 16, 16};
    ASSERT_EQ(f.context->MapSurfaceToWindow(&pdu), 0u);
    KSmartPtr<RDPWindowMapping> mapping;
    EXPECT_FALSE(rail.list->windowForSurface(1, &mapping));
    ASSERT_TRUE(mapping);
    EXPECT_EQ(mapping->windowId, 9u);  // the low 32 bits
    ASSERT_EQ(f.fill(1, {0, 0, 4, 4}, 0x000000FF), 0u);
    ASSERT_EQ(f.fill(2, {0, 0, 4, 4}, 0x0000FF00), 0u);
    EXPECT_EQ(f.surfacePixel(1, 0, 0), 0xFFu);
    EXPECT_EQ(f.framePixel(0, 0), 0u);
    EXPECT_EQ(f.framePixel(40, 0), 0xFF00u);  // the desktop's own surface still goes out

    WINDOW_ORDER_INFO info{9, WINDOW_ORDER_TYPE_WINDOW | WINDOW_ORDER_STATE_NEW, 0};
    WINDOW_STATE_ORDER state{};
    rail.list->windowCreate(info, state);
    EXPECT_TRUE(rail.list->windowForSurface(1, nullptr));
    EXPECT_EQ(f.framePixel(0, 0), 0u);
    // Once the context lets go of the list, the list's observer reaches nothing.
    f.context->setWindowList(nullptr);
    WINDOW_ORDER_INFO other{10, WINDOW_ORDER_TYPE_WINDOW | WINDOW_ORDER_STATE_NEW, 0};
    rail.list->addMapping(2, 10, 16, 16);
    rail.list->windowCreate(other, state);
    EXPECT_EQ(f.framePixel(0, 0), 0u);
}

// With windows of their own pictures (a RemoteApp session with the pipeline), a surface mapped
// to a window before the window exists waits; once the window is made the surface goes into its
// picture, opaque, and later changes follow, never reaching the desktop's frame buffer.
TEST(RDPGFXClientContext, AMappedSurfaceIsDrawnIntoItsWindowsOwnPicture) {
    GfxFixture f;
    KSmartPtr<RDPRailSession> rail = kNew<RDPRailSession>();
    rail->attach(nullptr, nullptr, nullptr, 100, 1024);
    rail->setWindowsOwnPictures(true);
    f.context->setWindowList(rail->context()->list.get());
    f.reset();
    f.create(1, 16, 8);
    RDPGFXMapSurfaceToWindowPDU pdu{1, 9, 16, 8};
    ASSERT_EQ(f.context->MapSurfaceToWindow(&pdu), 0u);
    ASSERT_EQ(f.fill(1, {0, 0, 16, 8}, 0x000000FF), 0u);  // blue, alpha 0 on the wire

    WINDOW_ORDER_INFO info{9, WINDOW_ORDER_TYPE_WINDOW | WINDOW_ORDER_STATE_NEW | WINDOW_ORDER_FIELD_WND_SIZE, 0};
    WINDOW_STATE_ORDER state{};
    state.windowWidth = 40;
    state.windowHeight = 30;
    rail->context()->list->windowCreate(info, state);
    KSmartPtr<RDPWindow> window = rail->context()->list->windowWithId(9);
    ASSERT_TRUE(window && window->localWindow);
    ASSERT_TRUE(window->localWindow->ownsFrameBuffer());
    KSmartPtr<RFBFramebuffer> picture = window->localWindow->frameBuffer();
    ASSERT_TRUE(picture);
    auto pixel = [&](int x, int y) {
        KLocker<KRecursiveMutex> lock(picture->mutex());
        KBitmap* bitmap = picture->bitmap();
        uint32_t v = 0;
        std::memcpy(&v, bitmap->rowPointer(y) + 4 * x, 4);
        return v;
    };
    {
        KLocker<KRecursiveMutex> lock(picture->mutex());
        ASSERT_TRUE(picture->bitmap());
        EXPECT_EQ(picture->bitmap()->format(), KBitmapFormatRGBA32);
        EXPECT_EQ(picture->bitmap()->size().width, 16);
        EXPECT_EQ(picture->bitmap()->size().height, 8);
        const KIntRect dirty = picture->dirtyRect();
        EXPECT_TRUE(dirty.x == 0 && dirty.y == 0 && dirty.width == 16 && dirty.height == 8);
    }
    EXPECT_EQ(pixel(15, 7), 0xFFFF0000u);  // R, G, B, A in memory: opaque blue
    EXPECT_FALSE(window->localWindow->usesAlpha());
    // The paint names what it drew, as a paint into the frame buffer does.
    gdi_invalid_reset(f.session.gdi->primary->hdc);
    ASSERT_EQ(f.fill(1, {4, 2, 8, 6}, 0x0000FF00), 0u);
    ASSERT_EQ(f.session.tracker()->count, 1);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].x, 4);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].y, 2);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].w, 4);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].h, 4);
    EXPECT_EQ(pixel(5, 3), 0xFF00FF00u);
    EXPECT_EQ(pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(f.framePixel(0, 0), 0u);
    f.context->setWindowList(nullptr);
    rail->detach();
}

// A window whose surface has an alpha plane shows it: the window is told so when the surface is
// mapped to it, before anything was drawn, and its picture carries the surface's alpha.
TEST(RDPGFXClientContext, AWindowOfASurfaceWithAlphaUsesIt) {
    GfxFixture f;
    KSmartPtr<RDPRailSession> rail = kNew<RDPRailSession>();
    rail->attach(nullptr, nullptr, nullptr, 100, 1024);
    rail->setWindowsOwnPictures(true);
    f.context->setWindowList(rail->context()->list.get());
    f.reset();
    f.create(1, 8, 8, RDPGFX_PIXEL_FORMAT_ARGB_8888);
    WINDOW_ORDER_INFO info{9, WINDOW_ORDER_TYPE_WINDOW | WINDOW_ORDER_STATE_NEW | WINDOW_ORDER_FIELD_WND_SIZE, 0};
    WINDOW_STATE_ORDER state{};
    state.windowWidth = 8;
    state.windowHeight = 8;
    rail->context()->list->windowCreate(info, state);
    KSmartPtr<RDPWindow> window = rail->context()->list->windowWithId(9);
    ASSERT_TRUE(window && window->localWindow);
    EXPECT_FALSE(window->localWindow->usesAlpha());
    RDPGFXMapSurfaceToWindowPDU pdu{1, 9, 8, 8};
    ASSERT_EQ(f.context->MapSurfaceToWindow(&pdu), 0u);
    EXPECT_TRUE(window->localWindow->usesAlpha());
    ASSERT_EQ(f.fill(1, {0, 0, 8, 8}, 0x80332211), 0u);
    EXPECT_TRUE(window->localWindow->usesAlpha());
    KSmartPtr<RFBFramebuffer> picture = window->localWindow->frameBuffer();
    ASSERT_TRUE(picture);
    {
        KLocker<KRecursiveMutex> lock(picture->mutex());
        ASSERT_TRUE(picture->bitmap());
        EXPECT_EQ(picture->bitmap()->rowPointer(4)[4 * 4 + 3], 0x80);
    }
    f.context->setWindowList(nullptr);
    rail->detach();
}

// AVC444 commands mark the pipeline's video active, even when refused: an unknown surface, no
// metadata or an unknown layout code; the window list, which gives windows made from then on a
// video layer, hears it until the context lets it go. After a decoded picture (openh264 in
// software, the frames left for the video layer) a reset of the graphics still succeeds.
TEST(RDPGFXClientContext, AVC444MarksVideoActiveAndAResetFollowsIt) {
    GfxFixture f;
    rail_context rail(nullptr, nullptr);
    EXPECT_FALSE(rail.list->isVideoActive());
    f.context->setWindowList(rail.list.get());
    f.reset();
    f.create(1, 64, 64);
    f.map(1, 0, 0);
    EXPECT_FALSE(f.context->IsVideoActive());
    EXPECT_FALSE(rail.list->isVideoActive());
    RDPGFXH264Metadata meta;
    meta.streamCount = 1;
    RDPGFXSurfaceCommand cmd{};
    cmd.surfaceId = 7;
    cmd.codecId = RDPGFX_CODECID_AVC444;
    cmd.right = cmd.width = 64;
    cmd.bottom = cmd.height = 64;
    cmd.h264 = &meta;
    EXPECT_EQ(f.context->SurfaceCommand(&cmd), kFailed);
    EXPECT_TRUE(f.context->IsVideoActive());
    EXPECT_TRUE(rail.list->isVideoActive());
    f.context->setWindowList(nullptr);
    EXPECT_FALSE(rail.list->isVideoActive());
    cmd.surfaceId = 1;
    cmd.h264 = nullptr;
    EXPECT_EQ(f.context->SurfaceCommand(&cmd), kFailed);
    cmd.h264 = &meta;
    meta.lc = 3;
    EXPECT_EQ(f.context->SurfaceCommand(&cmd), kFailed);

    h264test::StreamDirectory dir;
    const std::string path = dir.file("avc444.h264");
    if (!h264test::haveFFmpeg() || !h264test::makeStream(path, 64, 64, 1, "baseline", ":keyint=1"))
        SKIP_OR_FAIL_IN_CI() << "ffmpeg with libx264 is needed";
    const std::string stream = h264test::readFile(path);
    meta.lc = 1;
    meta.streams[0].data = reinterpret_cast<const uint8_t*>(stream.data());
    meta.streams[0].length = uint32_t(stream.size());
    meta.streams[0].regionRects = {{0, 0, 64, 64}};
    cmd.codecId = RDPGFX_CODECID_AVC444V2;
    EXPECT_EQ(f.context->SurfaceCommand(&cmd), 0u);
    ASSERT_TRUE(f.context->surface(1)->codecs.videoDecoder);
    const RDPGFXResetGraphicsPDU pdu{256, 128, 0, nullptr};
    EXPECT_EQ(f.context->ResetGraphics(&pdu), 0u);
}

// A stand-in for a surface's AVC video decoder object, made by the codec set: it records what
// it is fed and how it is reset, gives two pictures for each main bitstream and answers a reset
// as it is told.
K_CLASS_STATICS(RecordingAnnexBDecoder);
class RecordingAnnexBDecoder
    : public KInheritsImplements1<KObject, MRDPGFXAnnexBDecoder, RecordingAnnexBDecoder_statics::typeNameVal> {
public:
    static inline int alive = 0;
    RecordingAnnexBDecoder() { ++alive; }
    ~RecordingAnnexBDecoder() override { --alive; }
    RecordingAnnexBDecoder(const RecordingAnnexBDecoder&) = delete;
    RecordingAnnexBDecoder& operator=(const RecordingAnnexBDecoder&) = delete;

    int32_t selectDecoder(bool) override { return 0; }
    int32_t decodeAnnexB(const uint8_t* data, uint32_t length, int32_t, int32_t, bool auxiliary) override {
        fed += std::string(reinterpret_cast<const char*>(data), length) + (auxiliary ? "(aux) " : " ");
        if (!auxiliary)
            pictures += 2;
        return 0;
    }
    KSmartPtr<KMediaSample> nextDecodedSample() override {
        if (pictures == 0)
            return nullptr;
        --pictures;
        const uint8_t bytes[4] = {};
        return KMediaSample::sampleWithBytes(KMediaType::videoTypeWithFormat(kKMediaTypeNV12).get(), bytes,
                                             sizeof bytes, 0, nullptr, 0);
    }
    int32_t forwardControl(int32_t a, int32_t b, int32_t, int32_t, int32_t) override {
        resets.push_back({a, b});
        return resetAnswer;
    }
    void setNextPictureRegion(std::vector<KIntRect> rects) override {
        std::string text;
        for (const KIntRect& r : rects)
            text += "[" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                    std::to_string(r.height) + "]";
        regions.push_back(text);
    }

    std::string fed;
    std::vector<std::string> regions;
    int pictures = 0;
    std::vector<std::pair<int32_t, int32_t>> resets;
    int32_t resetAnswer = 0;
};

// Codec sets make recording decoders while it lives; the session's own ops come back after.
struct RecordingDecoderOps {
    rdpCodecVideoDecoderOps ops{[] { return KSmartPtr<KObject>(kNew<RecordingAnnexBDecoder>()); },
                                RDPGFXVideoManager::codecOps()->forwardControl};
    RecordingDecoderOps() { codecs_set_video_decoder_ops(&ops); }
    ~RecordingDecoderOps() { codecs_set_video_decoder_ops(RDPGFXVideoManager::codecOps()); }
    RecordingDecoderOps(const RecordingDecoderOps&) = delete;
    RecordingDecoderOps& operator=(const RecordingDecoderOps&) = delete;
};

RecordingAnnexBDecoder* recordingDecoder(RDPGFXSurface* s) {
    return s ? kQueryClass<RecordingAnnexBDecoder>(s->codecs.videoDecoder.get()) : nullptr;
}

// Surface 1 of a fixture, 64 x 64 mapped at 0, 0, and an AVC444 command over all of it whose
// bitstreams are the bytes of `streams`, the fixture's and the command's to change.
struct AVC444Stage {
    GfxFixture f;
    std::vector<std::string> bytes;
    RDPGFXH264Metadata meta;
    RDPGFXSurfaceCommand cmd{};
    explicit AVC444Stage(std::vector<std::string> streams) : bytes(std::move(streams)) {
        f.reset();
        f.create(1, 64, 64);
        f.map(1, 0, 0);
        meta.streamCount = uint32_t(bytes.size());
        for (size_t i = 0; i < bytes.size(); ++i) {
            meta.streams[i].data = reinterpret_cast<const uint8_t*>(bytes[i].data());
            meta.streams[i].length = uint32_t(bytes[i].size());
        }
        cmd.surfaceId = 1;
        cmd.codecId = RDPGFX_CODECID_AVC444;
        cmd.right = cmd.width = 64;
        cmd.bottom = cmd.height = 64;
        cmd.h264 = &meta;
    }
};

// AVC444 goes to the video decoder object of the surface's codec set, one object per surface
// for its whole life, fed by the layout code: both bitstreams (the second as auxiliary), the
// first alone, or the first as auxiliary. Deleting the surface lets its object go.
TEST(RDPGFXClientContext, AVC444FeedsTheDecoderOfTheSurfacesCodecSetByItsLayoutCode) {
    RecordingDecoderOps recording;
    AVC444Stage stage({"main", "chroma"});
    GfxFixture& f = stage.f;
    RDPGFXH264Metadata& meta = stage.meta;
    RDPGFXSurfaceCommand& cmd = stage.cmd;
    const struct {
        uint8_t lc;
        const char* fed;
    } cases[] = {{0, "main chroma(aux) "}, {1, "main "}, {2, "main(aux) "}};
    RecordingAnnexBDecoder* decoder = nullptr;
    for (const auto& c : cases) {
        meta.lc = c.lc;
        ASSERT_EQ(f.context->SurfaceCommand(&cmd), 0u) << int(c.lc);
        decoder = recordingDecoder(f.context->surface(1));
        ASSERT_TRUE(decoder);
        EXPECT_EQ(decoder->fed, c.fed) << int(c.lc);
        decoder->fed.clear();
    }
    EXPECT_EQ(RecordingAnnexBDecoder::alive, 1);
    const RDPGFXDeleteSurfacePDU gone{1};
    ASSERT_EQ(f.context->DeleteSurface(&gone), 0u);
    EXPECT_EQ(RecordingAnnexBDecoder::alive, 0);
}

// The main picture's region rectangles, in the surface, reach the decoder before the main
// bitstream in the picture's pixels, cut to the command's destination (those outside it left
// out); a command of the auxiliary picture alone names none.
TEST(RDPGFXClientContext, AVC444HandsTheMainPicturesRegionInThePicturesPixels) {
    RecordingDecoderOps recording;
    AVC444Stage stage({"main"});
    GfxFixture& f = stage.f;
    RDPGFXH264Metadata& meta = stage.meta;
    RDPGFXSurfaceCommand& cmd = stage.cmd;
    meta.streams[0].regionRects = {{0, 0, 20, 20}, {30, 30, 100, 100}, {50, 0, 60, 5}, {16, 8, 16, 40}};
    cmd.left = 16;
    cmd.top = 8;
    cmd.right = 48;
    cmd.bottom = 40;
    cmd.width = 32;
    cmd.height = 32;
    for (uint8_t lc : {0, 1, 2}) {
        meta.lc = lc;
        ASSERT_EQ(f.context->SurfaceCommand(&cmd), 0u) << int(lc);
    }
    RecordingAnnexBDecoder* decoder = recordingDecoder(f.context->surface(1));
    ASSERT_TRUE(decoder);
    const std::string region = "[0,0 4x12][14,22 18x10]";
    EXPECT_EQ(decoder->regions, (std::vector<std::string>{region, region}));
}

// ResetGraphics resets the codec set of every surface mapped to the output at the surface's
// size (its video decoder object asked to follow, a refusal failing the reset), leaves unmapped
// surfaces alone, and resets the session's own codec set at the frame buffer's size.
TEST(RDPGFXClientContext, AResetGraphicsResetsTheCodecSetsOfMappedSurfacesAndOfTheSession) {
    RecordingDecoderOps recording;
    GfxFixture f;
    f.reset();
    f.create(1, 64, 32);
    f.map(1, 0, 0);
    f.create(2, 16, 16);
    RDPGFXH264Metadata meta;
    const std::string bits = "main";
    meta.streamCount = 1;
    meta.lc = 1;
    meta.streams[0].data = reinterpret_cast<const uint8_t*>(bits.data());
    meta.streams[0].length = uint32_t(bits.size());
    RDPGFXSurfaceCommand cmd{};
    cmd.codecId = RDPGFX_CODECID_AVC444;
    cmd.right = cmd.width = 16;
    cmd.bottom = cmd.height = 16;
    cmd.h264 = &meta;
    for (uint16_t id : {1, 2}) {
        cmd.surfaceId = id;
        ASSERT_EQ(f.context->SurfaceCommand(&cmd), 0u);
    }
    RecordingAnnexBDecoder* mapped = recordingDecoder(f.context->surface(1));
    RecordingAnnexBDecoder* unmapped = recordingDecoder(f.context->surface(2));
    ASSERT_TRUE(mapped && unmapped);
    unmapped->resetAnswer = -7;
    // The session's codec set holds a RemoteFX context of another size.
    ASSERT_EQ(codecs_prepare(f.session.gdi->codecs, RDP_CODEC_ID_REMOTEFX, 16, 16), 1);
    ASSERT_EQ(f.session.gdi->codecs->rfx->width, 16);

    const RDPGFXResetGraphicsPDU pdu{256, 128, 0, nullptr};
    EXPECT_EQ(f.context->ResetGraphics(&pdu), 0u);
    ASSERT_EQ(mapped->resets.size(), 1u);
    EXPECT_EQ(mapped->resets[0], std::make_pair(64, 32));
    EXPECT_TRUE(unmapped->resets.empty());
    EXPECT_EQ(f.session.gdi->codecs->rfx->width, 256);
    EXPECT_EQ(f.session.gdi->codecs->rfx->height, 128);

    // A decoder of a mapped surface that cannot follow fails the reset.
    mapped->resetAnswer = -1;
    EXPECT_EQ(f.context->ResetGraphics(&pdu), kFailed);
}

// A video layer that takes pictures until it is told to refuse them.
K_CLASS_STATICS(RefusingVideoLayer);
class RefusingVideoLayer
    : public KInheritsImplements1<VLPLayer, MVLPVideoLayer, RefusingVideoLayer_statics::typeNameVal> {
public:
    KIntRect frame() override { return KIntRect{0, 0, 0, 0}; }
    void setFrame(KIntRect) override {}
    int32_t pushSample(KObject*, KIntRect) override {
        ++pushed;
        return refuse ? -1 : 0;
    }
    int pushed = 0;
    bool refuse = false;
};

// The decoded AVC444 pictures go to the session's video layer in their order; a layer that
// refuses one gets no more of them and fails the command. Delivered pictures mark the surface's
// place on the frame buffer as changed.
TEST(RDPGFXClientContext, AVC444PicturesARefusingVideoLayerDoesNotTakeFailTheCommand) {
    RecordingDecoderOps recording;
    GfxFixture f;
    KSmartPtr<RefusingVideoLayer> layer = kNew<RefusingVideoLayer>();
    f.context->setVideoOutput(nullptr, layer.get());
    f.reset();
    f.create(1, 32, 16);
    f.map(1, 0, 0);
    const std::string bits = "main";
    RDPGFXH264Metadata meta;
    meta.streamCount = 1;
    meta.lc = 1;
    meta.streams[0].data = reinterpret_cast<const uint8_t*>(bits.data());
    meta.streams[0].length = uint32_t(bits.size());
    RDPGFXSurfaceCommand cmd{};
    cmd.surfaceId = 1;
    cmd.codecId = RDPGFX_CODECID_AVC444;
    cmd.right = cmd.width = 32;
    cmd.bottom = cmd.height = 16;
    cmd.h264 = &meta;
    gdi_invalid_reset(f.session.gdi->primary->hdc);
    ASSERT_EQ(f.context->SurfaceCommand(&cmd), 0u);
    EXPECT_EQ(layer->pushed, 2);
    ASSERT_EQ(f.session.tracker()->count, 1);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].w, 32);
    EXPECT_EQ(f.session.tracker()->cinvalid[0].h, 16);

    layer->refuse = true;
    layer->pushed = 0;
    EXPECT_EQ(f.context->SurfaceCommand(&cmd), kFailed);
    EXPECT_EQ(layer->pushed, 1);
}

// ClearCodec's bar storage outlives a reset of the graphics: the server, which numbers the bars
// it has sent, empties it with a flag of its messages only. A bar stored before the reset and one
// after it keep their own places, and a later message that names the first gets it.
TEST(RDPGFXClientContext, ClearCodecBarsStoredBeforeAResetAreStillThereAfterIt) {
    GfxFixture f;
    f.reset();
    f.create(1, 2, 2);
    f.map(1, 0, 0);
    auto column = [](uint32_t rgb) {
        cleartest::Picture p;
        p.width = 1;
        p.height = 2;
        p.px = {rgb, rgb};
        return cleartest::band(p, 0, 0, 0, 1, 0);
    };
    cleartest::Bytes hit;  // the same band, its one column the stored bar 0
    cleartest::putU16(hit, 0);
    cleartest::putU16(hit, 0);
    cleartest::putU16(hit, 0);
    cleartest::putU16(hit, 1);
    cleartest::putColor(hit, 0);
    cleartest::putU16(hit, 0x8000);
    auto draw = [&](uint8_t seq, const cleartest::Bytes& bands) {
        const cleartest::Bytes message = cleartest::message(0, seq, {}, bands, {});
        RDPGFXSurfaceCommand cmd{};
        cmd.surfaceId = 1;
        cmd.codecId = RDPGFX_CODECID_CLEARCODEC;
        cmd.right = cmd.width = 1;
        cmd.bottom = cmd.height = 2;
        cmd.data = message.data();
        cmd.length = uint32_t(message.size());
        return f.context->SurfaceCommand(&cmd);
    };
    ASSERT_EQ(draw(0, column(0xFF0000)), 0u);
    EXPECT_EQ(f.surfacePixel(1, 0, 1), 0xFF0000u);
    f.reset();
    ASSERT_EQ(draw(1, column(0x00FF00)), 0u);
    EXPECT_EQ(f.surfacePixel(1, 0, 1), 0x00FF00u);
    ASSERT_EQ(draw(2, hit), 0u);
    EXPECT_EQ(f.surfacePixel(1, 0, 0), 0xFF0000u);
    EXPECT_EQ(f.surfacePixel(1, 0, 1), 0xFF0000u);
}

}  // namespace
