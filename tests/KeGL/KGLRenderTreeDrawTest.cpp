// Render trees over each kind of context: a tree clipped to its frame, a tree drawn through its own
// frame buffer, and colour picking of overlapping, transparent and hidden sprites.
#include "GLTestDisplay.h"

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLStateManager.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "scene/KGLEvent.h"
#include "scene/KGLFrameBuffer.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLSprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The rectangles, the ring of ignored pixels and the probe points below are laid out by hand for
// this window size, so a change here means working them out again.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

K_CLASS_STATICS(PickedSprite);
// A sprite that notes the high-level events it gets.
class PickedSprite : public KInherits<KGLSprite, PickedSprite_statics::typeNameVal> {
public:
    explicit PickedSprite(std::string spriteName) : name(std::move(spriteName)) {}
    // Any high-level event counts, whatever its kind, and each delivery adds an entry, so a sprite
    // notified twice shows up as two names.
    void handleHiLevelEvent(KGLHiLevelEvent* event) override { picked.push_back(name); }
    std::string name;
    // One list shared by all the sprites, in order of delivery. It has to be emptied before each
    // probe, or an earlier hit would be read as the new result.
    static std::vector<std::string> picked;
};
std::vector<std::string> PickedSprite::picked;

K_CLASS_STATICS(CaptureObserver);
class CaptureObserver : public KInherits<KObject, CaptureObserver_statics::typeNameVal> {
public:
    // The picture goes into a smart pointer because the test reads it after the frame that
    // delivered it has ended.
    void captured(KGLRenderTree* tree, KGLColorPickingCache* picture) { cache = picture; }
    KSmartPtr<KGLColorPickingCache> cache;
};

// A single texel stretched over any frame gives one flat colour, which lets the tests compare
// pixels exactly. Returns null when the texture can't be made or filled, so callers assert on the
// result.
KSmartPtr<KGLTexture> solidTexture(KGLStateManager* manager, uint32_t color) {
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 1, 1, 4, false, &color, true);
    KSmartPtr<KGLTexture> texture = KGLTexture::textureWithFilteringMode(manager, 0);
    if (!texture || texture->setPixels(bitmap) != 0)
        return nullptr;
    return texture;
}

// A picture in scene coordinates (y up), compared with a read-back (top row first).
struct Scene {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kWidth * kHeight), rgba(0, 0, 0));
    void fill(int x, int y, int w, int h, uint32_t color) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (i >= 0 && i < kWidth && j >= 0 && j < kHeight)
                    pixels[size_t((kHeight - 1 - j) * kWidth + i)] = color;
    }
};

class KGLRenderTreeDraw : public ::testing::TestWithParam<GLContextKind> {
protected:
    // Only the surface is made here. The manager waits for makeManager(), which a test calls once
    // it has checked that the surface has no failure.
    void SetUp() override {
        PickedSprite::picked.clear();
        surface = std::make_unique<GLTestSurface>(GetParam(), kWidth, kHeight);
    }
    void makeManager() {
        manager = KGLRenderManager::create(surface->context());
        state = kQueryClass<KGLOpenGLStateManager>(manager->stateManager());
    }
    // A test that ends before makeManager() leaves the manager null. Shutdown runs here while the
    // surface and its context still exist, since the fixture's members are destroyed after
    // TearDown().
    void TearDown() override {
        if (manager)
            manager->shutdown();
    }
    KSmartPtr<KGLRenderTree> tree(const KRect& frame) {
        KSmartPtr<KGLRenderTree> made = kNew<KGLRenderTree>();
        made->setDefaultsFromRenderManager(manager);
        made->setFrameNonatomic(frame);
        manager->addRenderTree(made);
        return made;
    }
    // The frame is in the parent's space, and extra arguments go to the sprite's constructor.
    // Siblings stack in the order they are added, a later one on top, which the picking test
    // relies on.
    template <class T = KGLSprite, class... A>
    KSmartPtr<T> sprite(KGLSceneObject* parent, KGLTexture* texture, KRect frame, A... args) {
        KSmartPtr<T> made = kNew<T>(args...);
        made->setDefaultsFromRenderManager(manager);
        made->setGLTexture(texture);
        made->setFrame(frame);
        parent->addSubObject(made);
        return made;
    }
    // Draws one whole frame. Without setNeedsDisplay(true) an unchanged scene may draw nothing and
    // renderFrame() would not return 1. The function returns void because ASSERT_EQ needs that.
    void frame() {
        manager->layoutAndCommit();
        state->setViewport(0, 0, kWidth, kHeight);
        state->setBlendMode(KGLBlendPremultipliedAlpha);
        manager->setNeedsDisplay(true);
        ASSERT_EQ(manager->renderFrame(), 1);
    }

    // Declared before the manager so that it is destroyed after it: the manager was created from
    // this surface's context.
    std::unique_ptr<GLTestSurface> surface;
    KSmartPtr<KGLRenderManager> manager;
    KGLOpenGLStateManager* state = nullptr;
};

}  // namespace

TEST_P(KGLRenderTreeDraw, ClippedAndOwnFrameBufferTreesLandExactly) {
    REQUIRE_DISPLAY();
    ASSERT_EQ(surface->failure(), "");
    makeManager();
    ASSERT_NE(state, nullptr);
    KSmartPtr<KGLTexture> red = solidTexture(state, rgba(255, 0, 0));
    KSmartPtr<KGLTexture> blue = solidTexture(state, rgba(0, 0, 255));
    KSmartPtr<KGLTexture> green = solidTexture(state, rgba(0, 255, 0));
    ASSERT_TRUE(red && blue && green);
    Scene wanted;

    // The window's tree clears to black.
    KSmartPtr<KGLRenderTree> window = tree(KRect{0, 0, kWidth, kHeight});
    // This tree is added first and has to draw first, as its opaque clear would wipe out whatever
    // the other trees had already put in the window.
    window->setClearColor(KColor::colorWithFloats(0, 0, 0, 1));
    sprite(window, red, KRect{2, 2, 20, 10});
    wanted.fill(2, 2, 20, 10, rgba(255, 0, 0));

    // A tree over part of the window in the window's coordinates, clipped to its frame: the sprite
    // larger than the frame fills exactly the frame; nothing is cleared.
    KSmartPtr<KGLRenderTree> clipped = tree(KRect{30, 20, 20, 12});
    clipped->setAutomaticProjectionNonatomic(false);
    clipped->setProjectionRect(KRect{0, 0, kWidth, kHeight});
    clipped->setClearFlags(0);
    clipped->setClipsToFrame(true);
    // Counted from the tree's frame origin (30, 20), the sprite covers x 24 to 64 and y 14 to 54
    // of the window. That overlaps the frame, 30 to 50 by 20 to 32, on every side, so only the
    // clipping can give the expected edges.
    sprite(clipped, blue, KRect{-6, -6, 40, 40});
    wanted.fill(30, 20, 20, 12, rgba(0, 0, 255));

    // A tree drawn into its own frame buffer, cleared transparent, then composited over the rest.
    KSmartPtr<KGLRenderTree> offscreen = tree(KRect{0, 0, kWidth, kHeight});
    offscreen->setOwnFrameBuffer(true);
    // The frame covers the whole window, so an opaque clear colour would hide the red and blue
    // rectangles when the buffer is composited.
    offscreen->setClearColor(KColor::colorWithFloats(0, 0, 0, 0));
    offscreen->setFilteringMode(0);
    sprite(offscreen, green, KRect{4, 30, 12, 8});
    wanted.fill(4, 30, 12, 8, rgba(0, 255, 0));

    // A tree inside another draws into its own frame buffer and lands as a sprite of its frame;
    // its children are placed from its frame's origin.
    KSmartPtr<KGLRenderTree> nested = kNew<KGLRenderTree>();
    nested->setDefaultsFromRenderManager(manager);
    // Built without the tree() helper, because this tree belongs to the window tree and is not
    // registered with the manager. It never asks for its own frame buffer; being nested is enough,
    // as the texture check below shows.
    nested->setFrameNonatomic(KRect{40, 4, 16, 10});
    nested->setClearColor(KColor::colorWithFloats(0, 0, 0, 0));
    nested->setFilteringMode(0);
    window->addSubObject(nested);
    sprite(nested, blue, KRect{2, 2, 6, 4});
    sprite(nested, red, KRect{12, -3, 10, 5});
    // The blue child at (2, 2) moves by the frame origin (40, 4) to (42, 6).
    wanted.fill(42, 6, 6, 4, rgba(0, 0, 255));
    // The red child spans x 12 to 22 and y -3 to 2, but the buffer is 16 by 10. What is left is x
    // 12 to 16 and y 0 to 2, a 4 by 2 piece at (52, 4).
    wanted.fill(52, 4, 4, 2, rgba(255, 0, 0));

    frame();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ASSERT_NE(offscreen->frameBufferNonatomic(), nullptr);
    ASSERT_NE(nested->glTextureNonatomic(), nullptr);
    EXPECT_EQ(nested->glTextureNonatomic()->size().width, 16);
    ASSERT_NE(offscreen->glTextureNonatomic(), nullptr);
    EXPECT_EQ(offscreen->glTextureNonatomic()->size().width, kWidth);
    EXPECT_FALSE(offscreen->frameBufferNeedsUpdate());
    EXPECT_EQ(firstDifference(readFrameBuffer(kWidth, kHeight), wanted.pixels, kWidth, 0xff000000u), "")
        << contextKindName(GetParam());

    // The window as the X server holds it. A multisampled window resolves its samples when it is
    // presented, and Mesa lets the clipped rectangle's samples reach the ring of pixels around it
    // there: that ring is left out.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    std::vector<uint32_t> grabWanted = wanted.pixels;
    std::vector<bool> ignored(grabWanted.size(), false);
    // The clipped frame holds columns 30 to 49 and rows 20 to 31, so the ring is columns 29 and 50
    // and rows 19 and 32.
    if (samples > 0)
        for (int y = 19; y <= 32; ++y)
            for (int x = 29; x <= 50; ++x)
                if (y == 19 || y == 32 || x == 29 || x == 50)
                    ignored[size_t((kHeight - 1 - y) * kWidth + x)] = true;
    // Swapped only after the read-back above, because the back buffer's contents are not defined
    // after a swap.
    ASSERT_EQ(surface->context()->swapBuffers(), 0);
    glFinish();
    // Starts non-empty so that the loop runs, and so that a window that could never be grabbed is
    // reported as a failure.
    std::string grabbed = "no grab";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!grabbed.empty() && std::chrono::steady_clock::now() < deadline) {
        std::vector<uint32_t> pixels;
        if (surface->grabWindow(&pixels)) {
            for (size_t i = 0; i < pixels.size(); ++i)
                if (ignored[i])
                    pixels[i] = grabWanted[i];
            grabbed = firstDifference(pixels, grabWanted, kWidth, 0xff000000u);
        }
        if (!grabbed.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(grabbed, "") << "X grab, " << contextKindName(GetParam());

    // Another frame with nothing changed keeps the frame buffer's texture.
    KGLTexture* before = offscreen->glTextureNonatomic();
    // frame() forces a redraw, so the equal pointer means the texture was reused and not merely
    // that nothing was drawn.
    frame();
    EXPECT_EQ(offscreen->glTextureNonatomic(), before);
    EXPECT_EQ(firstDifference(readFrameBuffer(kWidth, kHeight), wanted.pixels, kWidth, 0xff000000u), "");
}

TEST_P(KGLRenderTreeDraw, ColourPickingFindsTheObjectUnderAPoint) {
    REQUIRE_DISPLAY();
    ASSERT_EQ(surface->failure(), "");
    makeManager();
    ASSERT_NE(state, nullptr);
    KSmartPtr<KGLTexture> red = solidTexture(state, rgba(255, 0, 0));
    ASSERT_TRUE(red);

    KSmartPtr<KGLRenderTree> window = tree(KRect{0, 0, kWidth, kHeight});
    window->setUseColorPicking(true);
    // All the sprites share the red texture, so the visible colour can't tell them apart; only the
    // picking colours can.
    KSmartPtr<PickedSprite> bottom = sprite<PickedSprite>(window, red, KRect{0, 0, 40, 40}, "bottom");
    KSmartPtr<PickedSprite> top = sprite<PickedSprite>(window, red, KRect{20, 20, 30, 20}, "top");
    KSmartPtr<PickedSprite> clear = sprite<PickedSprite>(window, red, KRect{0, 0, 10, 10}, "transparent");
    clear->setAlpha(0);
    KSmartPtr<PickedSprite> hidden = sprite<PickedSprite>(window, red, KRect{10, 0, 10, 10}, "hidden");
    hidden->setVisible(false);
    // Drawn but not pickable: no second effect.
    sprite<PickedSprite>(window, red, KRect{0, 30, 10, 10}, "unpickable");
    manager->layoutAndCommit();
    // The sprite named "unpickable" is left out, so (5, 35) must fall through to "bottom". The
    // transparent and hidden ones are enabled, yet (3, 3) and (13, 3) must still reach "bottom".
    for (PickedSprite* s : {bottom.get(), top.get(), clear.get(), hidden.get()})
        s->enableColorPicking();
    frame();

    // A point and the sprite expected there, or an empty name where there is none. (30, 30) lies
    // in both large sprites and goes to the upper one. (39.7, 0.2) must count as pixel (39, 0):
    // rounded to column 40 it would miss "bottom".
    struct Case {
        KPoint where;
        const char* wanted;
    } cases[] = {
        {{30, 30}, "top"},   {{5, 25}, "bottom"}, {{25, 10}, "bottom"}, {{3, 3}, "bottom"},      {{13, 3}, "bottom"},
        {{5, 35}, "bottom"}, {{55, 45}, ""},      {{45, 38}, "top"},    {{39.7, 0.2}, "bottom"},
    };
    for (const Case& c : cases) {
        PickedSprite::picked.clear();
        KSmartPtr<KGLHoverEvent> event = KGLHoverEvent::eventWithState(KGLEventBegan, c.where);
        event->usesColorPicking = true;
        manager->dispatchEvent(event);
        // The names are read only after a full frame has followed the dispatch.
        frame();
        const std::string got = PickedSprite::picked.empty() ? "" : PickedSprite::picked[0];
        EXPECT_EQ(got, c.wanted) << c.where.x << "," << c.where.y << " " << contextKindName(GetParam());
        // The sprites underneath must not be told as well, and the hit one must be told just once.
        EXPECT_LE(PickedSprite::picked.size(), 1u);
        if (std::string(c.wanted).empty()) {
            EXPECT_EQ(event->pickingColor, 0xFFFFFFu) << "the white background";
        }
    }

    // A capture hands the whole picking picture (rows bottom-up) to the observers.
    KSmartPtr<CaptureObserver> observer = kNew<CaptureObserver>();
    window->addPickingObserver(kNew<KSpecificSelectorMethod<CaptureObserver, KGLRenderTree*, KGLColorPickingCache*>>(
        observer.get(), &CaptureObserver::captured));
    // The request alone delivers nothing here; the observer's picture is checked after the next
    // frame.
    window->requestColorPickingCapture();
    frame();
    ASSERT_NE(observer->cache, nullptr);
    EXPECT_EQ(observer->cache->width(), kWidth);
    EXPECT_EQ(observer->cache->height(), kHeight);
    ASSERT_EQ(observer->cache->length(), size_t(kWidth * kHeight * 4));
    uint32_t color = 0;
    // Rows run bottom-up, so scene coordinates index the picture without turning y over: (30 * 64
    // + 30) * 4 is byte 7800, inside "top".
    EXPECT_EQ(manager->objectForPickedColor(observer->cache->pixels() + (30 * kWidth + 30) * 4, &color), top.get());
    EXPECT_EQ(color, top->pickingColors()[0]);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(EachKind, KGLRenderTreeDraw, kEveryContextKind, contextKindTestName);

// The tree is never added to the manager and no frame is drawn; ensureFrameBuffer() is called
// directly. The surface is only 8 by 8, so the texture sizes checked can't come from the window.
TEST(KGLRenderTreeFrameBuffer, TextureSizeFollowsFrameAndScalesAndOptionsDropTheBuffer) {
    REQUIRE_DISPLAY();
    GLTestSurface surface(GLContextKind::EGL, 8, 8);
    ASSERT_EQ(surface.failure(), "");
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(surface.context());
    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    tree->setDefaultsFromRenderManager(manager);
    tree->setContentScaleNonatomic(2);
    tree->setRenderScaleNonatomic(0.5f);
    // Width 100 * 2 * 0.5 gives 100 and height 50 * 2 * 0.5 gives 50: both scales multiply the
    // frame size.
    tree->setFrameNonatomic(KRect{0, 0, 100, 50});
    EXPECT_EQ(tree->ensureFrameBuffer(), 0);
    ASSERT_NE(tree->glTextureNonatomic(), nullptr);
    EXPECT_EQ(tree->glTextureNonatomic()->size().width, 100);
    EXPECT_EQ(tree->glTextureNonatomic()->size().height, 50);
    ASSERT_NE(tree->effectNonatomic(), nullptr) << "the textured effect for compositing";

    tree->setContentScaleNonatomic(1);
    tree->setRenderScaleNonatomic(1);
    // Fractions are cut off, not rounded: 100.9 by 50.9 still needs 100 by 50, so the existing
    // buffer can stay.
    tree->setFrameNonatomic(KRect{0, 0, 100.9, 50.9});
    KGLFrameBuffer* frameBuffer = tree->frameBufferNonatomic();
    EXPECT_EQ(tree->ensureFrameBuffer(), 0);
    EXPECT_EQ(tree->frameBufferNonatomic(), frameBuffer) << "the frame buffer survives";
    EXPECT_EQ(tree->glTextureNonatomic()->size().width, 100);
    EXPECT_EQ(tree->glTextureNonatomic()->size().height, 50);

    tree->setUsesDepthBufferNonatomic(false);
    EXPECT_EQ(tree->frameBufferNonatomic(), frameBuffer) << "the same option keeps it";
    // A changed option drops the buffer at once, and the next ensureFrameBuffer() builds another.
    // The new pointer is only checked for null, since an allocator may hand out the old address
    // again.
    tree->setUsesDepthBufferNonatomic(true);
    EXPECT_EQ(tree->frameBufferNonatomic(), nullptr);
    EXPECT_EQ(tree->ensureFrameBuffer(), 0);
    EXPECT_NE(tree->frameBufferNonatomic(), nullptr);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // There is no fixture here to do this, and it has to happen before the local surface goes
    // away.
    manager->shutdown();
}
