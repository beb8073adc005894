// Video layers in a real window: decoded pictures made here (YV12, as the software decoder lays
// them out) are drawn by the layer's video sprite and probed in the window; samples that arrive
// before the layer is shown wait in a bounded queue; the alpha layer's frame buffer is consumed
// only when an alpha plane is in use.
#include "RendererTestWindow.h"

#include "gl/KGLOpenGLCalls.h"

#include "VLGLLayerFactory.h"
#include "VLGLRenderer.h"
#include "VLGLVideoLayer.h"
#include "connection/RFBFramebuffer.h"
#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "media/KMediaSample.h"
#include "media/KMediaType.h"
#include "scene/KGLRenderManager.h"
#include "video/KGLVideoSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// A YV12 picture with a row pitch wider than the picture: the top-left quadrant at luma
// `topLeft`, the top-right one at `topRight`, the bottom half at `bottom`, no colour.
KSmartPtr<KMediaSample> picture(uint8_t topLeft, uint8_t topRight, uint8_t bottom) {
    const int pitch = kWidth + 16;
    const int cPitch = pitch / 2;
    std::vector<uint8_t> bytes(size_t(pitch * kHeight + cPitch * kHeight), 128);
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c)
            bytes[size_t(r * pitch + c)] = r >= kHeight / 2 ? bottom : (c < kWidth / 2 ? topLeft : topRight);
    const int uOffset = pitch * kHeight;
    const int vOffset = uOffset + cPitch * kHeight / 2;
    KSmartPtr<KMutableMediaType> type = KMutableMediaType::videoTypeWithFormat(kKMediaTypeYV12);
    type->setIntForKey(kKMediaTypeWidth, kWidth);
    type->setIntForKey(kKMediaTypeHeight, kHeight);
    type->setIntForKey(kKMediaTypeYOffset, 0);
    type->setIntForKey(kKMediaTypeYPitch, pitch);
    type->setIntForKey(kKMediaTypeUOffset, uOffset);
    type->setIntForKey(kKMediaTypeUPitch, cPitch);
    type->setIntForKey(kKMediaTypeVOffset, vOffset);
    type->setIntForKey(kKMediaTypeVPitch, cPitch);
    return KMediaSample::sampleWithBytes(type, bytes.data(), bytes.size(), kKMediaSampleTimestampValid, nullptr, 0);
}

struct Probe {
    int x, y, grey;
};

// Limited-range luma becomes full-range grey: 16 black, 235 white, 126 about 128; the shader's
// float conversion against the integer expectation within 4.
std::string drawUntilGrey(RendererTestWindow& window, const std::vector<Probe>& probes) {
    return drawUntil(window.renderer, window.surface, [&]() -> std::string {
        std::vector<uint32_t> grabbed;
        if (!window.surface.grabWindow(&grabbed))
            return "no grab";
        for (const Probe& p : probes) {
            const uint32_t got = grabbed[size_t(p.y * window.surface.width() + p.x)];
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(int((got >> (8 * channel)) & 0xFF) - p.grey) > 4) {
                    char line[96];
                    std::snprintf(line, sizeof line, "%d,%d: got 0x%08x, wanted grey %d", p.x, p.y, got, p.grey);
                    return line;
                }
            }
        }
        return "";
    });
}

}  // namespace

// Samples pushed before the layer is shown wait, the 20 newest of them, and reach the sprite
// oldest first, so the newest is drawn; later samples go straight to the sprite.
TEST(VLGLVideoLayer, SamplesAreDrawnNewestLastAlsoWhenQueuedBeforeAttachment) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(128, 96);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<VLGLLayerFactory> factory = kNew<VLGLLayerFactory>();
    KSmartPtr<VLPLayer> made = factory->videoLayer();
    KSmartPtr<VLGLVideoLayer> layer(kQueryClass<VLGLVideoLayer>(made));
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(kQueryClass<MVLPVideoLayer>(made), nullptr);
    EXPECT_FALSE(layer->isReady());
    const KIntRect whole{0, 0, kWidth, kHeight};
    // 24 dark pictures, then the one to show.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(layer->pushSample(picture(16, 16, 16), whole), 0);
    EXPECT_EQ(kQueryClass<MVLPVideoLayer>(made)->pushSample(picture(235, 16, 126), whole), 0);
    EXPECT_EQ(kQueryClass<MVLPVideoLayer>(made)->pushSample(KNumber::numberWithInt(3), whole), 0)
        << "what is not a sample is passed over";
    EXPECT_EQ(layer->queuedSampleCount(), 20u);
    EXPECT_TRUE(layer->isReady());

    layer->setFrame(KIntRect{0, 0, kWidth, kHeight});
    window.renderer->setDesktopRect(KIntRect{0, 0, kWidth, kHeight});
    window.renderer->addLayer(layer);
    // Top row first: white top-left quadrant, black top-right, grey bottom half; nothing
    // outside the picture.
    EXPECT_EQ(drawUntilGrey(window, {{5, 5, 255}, {58, 5, 0}, {40, 40, 128}, {5, 30, 128}, {100, 10, 0}}), "");
    ASSERT_NE(layer->videoSprite(), nullptr);
    EXPECT_EQ(layer->queuedSampleCount(), 0u);

    // Attached: the next picture replaces it, and wakes whoever draws at once, as a paint does.
    std::atomic<int> woken{0};
    window.renderer->setContentArrivedHandler([&woken] { ++woken; });
    std::thread decoder([&] { layer->pushSample(picture(16, 235, 235), whole); });
    decoder.join();
    EXPECT_EQ(woken.load(), 1);
    window.renderer->setContentArrivedHandler(nullptr);
    EXPECT_EQ(drawUntilGrey(window, {{5, 5, 0}, {58, 5, 255}, {40, 40, 255}}), "");
    // Filtering is the sprite's own business: nothing changes.
    layer->setFilteringMode(0);
    EXPECT_EQ(drawUntilGrey(window, {{5, 5, 0}, {58, 5, 255}}), "");
}

// Every sample marks the layer for an update (even with the same rectangle), which copies the
// rectangle into the sprite; then the layer is idle again.
TEST(VLGLVideoLayer, EverySampleIsOneUpdateOfTheSpritesRectangle) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(128, 96);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<VLGLVideoLayer> layer = VLGLVideoLayer::layer();
    KSmartPtr<KGLSprite> sprite = layer->spriteWithRenderManager(window.renderer->renderManager());
    ASSERT_NE(sprite, nullptr);
    int32_t flags = 0;
    layer->update(&flags);
    EXPECT_FALSE(layer->needsUpdate());
    for (const KIntRect& rect : {KIntRect{0, 0, 32, 24}, KIntRect{0, 0, 32, 24}, KIntRect{8, 4, 16, 12}}) {
        layer->pushSample(picture(126, 126, 126), rect);
        EXPECT_TRUE(layer->needsUpdate());
        layer->update(&flags);
        EXPECT_FALSE(layer->needsUpdate());
        KSmartPtr<KObject> value = sprite->valueForKey(KGLKeyVideoRect);
        KGLNIntRectValue* shown = value ? kQueryClass<KGLNIntRectValue>(value) : nullptr;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->rect().x, rect.x);
        EXPECT_EQ(shown->rect().width, rect.width);
    }
    EXPECT_EQ(flags, 0) << "video layers leave the layout flags alone";
}

// The alpha frame buffer's dirty rectangle is consumed only when the sprite's alpha plane is on
// and the frame buffer holds a complete picture; otherwise the change keeps the layer busy.
TEST(VLGLVideoAlphaLayer, TheAlphaFrameBufferIsConsumedOnlyWithTheAlphaPlaneOn) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(128, 96);
    ASSERT_EQ(window.surface.failure(), "");
    struct Case {
        const char* name;
        bool alphaPlane;
        bool complete;
        bool consumed;
    };
    const Case cases[] = {
        {"plane on, complete", true, true, true},
        {"plane off", false, true, false},
        {"incomplete", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<RFBFramebuffer> alpha = RFBFramebuffer::framebufferWithFixedFormat(0);
        alpha->setInternalFormat(KBitmapFormatRGBA32);
        alpha->setPhysicalSize(kWidth, kHeight);
        alpha->setComplete(c.complete);
        KSmartPtr<VLPLayer> made = kNew<VLGLLayerFactory>()->videoAlphaLayerWithFramebuffer(alpha);
        KSmartPtr<VLGLVideoAlphaLayer> layer(kQueryClass<VLGLVideoAlphaLayer>(made));
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(kQueryClass<MVLPVideoAlphaLayer>(made), nullptr);
        EXPECT_EQ(kQueryClass<MVLPVideoAlphaLayer>(made)->alphaFrameBuffer().get(), alpha.get());
        EXPECT_EQ(layer->alphaFrameBuffer().get(), alpha.get());
        ASSERT_NE(layer->spriteWithRenderManager(window.renderer->renderManager()), nullptr);
        layer->setAlphaEnabled(c.alphaPlane);
        layer->pushSample(picture(126, 126, 126), KIntRect{0, 0, kWidth, kHeight});
        int32_t flags = 0;
        layer->update(&flags);
        EXPECT_FALSE(layer->needsUpdate());
        // A change inside the shown part makes work; outside it does not.
        alpha->addDirtyRect(KIntRect{4, 4, 8, 8});
        EXPECT_TRUE(layer->needsUpdate());
        layer->update(&flags);
        const KIntRect left = alpha->dirtyRect();
        EXPECT_EQ(left.width == 0, c.consumed);
        EXPECT_EQ(layer->needsUpdate(), !c.consumed);
    }
}

// Over a kept back buffer, a picture that names the parts it changed is drawn only around
// them, and the frame's damage (in the window, y up) covers them within their bounds: there the
// parts show the new picture and the rest the last one, elsewhere nothing is drawn. A picture
// that names nothing is drawn whole, its damage unknown, and so is one at another place.
TEST(VLGLVideoLayer, APictureOfChangedPartsRedrawsOnlyAroundThoseParts) {
    REQUIRE_DISPLAY();
    RendererTestWindow window(128, 96);
    ASSERT_EQ(window.surface.failure(), "");
    KSmartPtr<VLGLVideoLayer> layer = VLGLVideoLayer::layer();
    const KIntRect whole{0, 0, kWidth, kHeight};
    layer->setFrame(whole);
    window.renderer->setDesktopRect(whole);
    window.renderer->addLayer(layer);
    layer->pushSample(picture(235, 16, 126), whole);
    ASSERT_EQ(drawUntilGrey(window, {{5, 5, 255}, {58, 5, 0}, {40, 40, 128}}), "");
    const int width = window.surface.width(), height = window.surface.height();
    // One frame over magenta; the back buffer top row first.
    const auto drawKept = [&](std::vector<KIntRect>* damage, bool* known) {
        window.renderer->setBackBufferKept(true);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        const bool drawn = window.renderer->renderFrame();
        window.renderer->setBackBufferKept(false);
        glFinish();
        *known = drawn && window.renderer->frameDamageRects(damage);
        return readFrameBuffer(width, height);
    };
    // The grey of picture(topLeft, topRight, bottom) at a window pixel, black beside it.
    const auto greyOf = [](int x, int y, int topLeft, int topRight, int bottom) {
        if (x >= kWidth || y >= kHeight)
            return 0;
        const int luma = y >= kHeight / 2 ? bottom : (x < kWidth / 2 ? topLeft : topRight);
        return std::clamp((luma - 16) * 255 / 219, 0, 255);
    };
    const std::vector<KIntRect> parts = {{0, 0, 16, 12}, {40, 30, 8, 6}};
    KSmartPtr<KMediaSample> changed = picture(16, 235, 235);
    changed->setChangedRects(parts);
    layer->pushSample(changed, whole);
    std::vector<KIntRect> damage;
    bool known = false;
    std::vector<uint32_t> back = drawKept(&damage, &known);
    ASSERT_TRUE(known);
    const auto inside = [](const std::vector<KIntRect>& rects, int x, int y) {
        for (const KIntRect& r : rects)
            if (KIntRect::containsPoint(x, y, r))
                return true;
        return false;
    };
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t got = back[size_t(y * width + x)];
            const bool inDamage = inside(damage, x, height - 1 - y);
            std::string fault;
            if (inside(parts, x, y) && !inDamage)
                fault = "a changed part is outside the damage";
            else if (inDamage && !KIntRect::containsPoint(x, y, KIntRect{0, 0, 48, 36}))
                fault = "the damage passes the parts' bounds";
            else if (!inDamage && got != 0xFFFF00FFu)
                fault = "drawn outside the damage";
            else if (inDamage) {
                const int want = inside(parts, x, y) ? greyOf(x, y, 16, 235, 235) : greyOf(x, y, 235, 16, 126);
                for (int channel = 0; channel < 3; ++channel)
                    if (std::abs(int((got >> (8 * channel)) & 0xFF) - want) > 4)
                        fault = "not the picture it belongs to";
            }
            if (!fault.empty() && wrong++ < 3)
                ADD_FAILURE() << x << "," << y << ": " << fault;
        }
    EXPECT_EQ(wrong, 0);
    // Named nothing: all of it, the damage not known.
    layer->pushSample(picture(16, 235, 235), whole);
    back = drawKept(&damage, &known);
    EXPECT_FALSE(known);
    for (const Probe& p : std::vector<Probe>{{58, 5, 255}, {5, 20, 0}, {40, 40, 255}})
        EXPECT_LE(std::abs(int(back[size_t(p.y * width + p.x)] & 0xFF) - p.grey), 4) << p.x << "," << p.y;
    // At the same place its parts stand; at another (another surface's picture) all of it is new.
    for (const KIntRect& place : {whole, KIntRect{8, 8, kWidth, kHeight}}) {
        KSmartPtr<KMediaSample> next = picture(16, 235, 235);
        next->setChangedRects(parts);
        layer->pushSample(next, place);
        EXPECT_EQ(next->changedRectsKnown(), place == whole) << place.x;
    }
}
