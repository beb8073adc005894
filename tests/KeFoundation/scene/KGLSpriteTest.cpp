// Sprites: their keys, the geometry the prepare pass publishes, hit tests against the frame and
// an alpha mask, and the point mappings between view and frame coordinates.
#include "SceneTestSupport.h"

#include "scene/KGLPlatformObject.h"
#include "scene/KGLSprite.h"
#include "scene/KGLValues.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"

#include <vector>

using namespace scenetest;

namespace {

// Exercises sprites built by a shared fixture, some detached and some hung into its render tree.
// Setters ending in Nonatomic change the render side's value at once, while the plain ones queue a
// value that a later frame() commits, so many tests compare both views of one sprite. World
// geometry is read after a frame, since the prepare pass publishes it. The animation tests step
// time by hand with frameAfter and check alpha at known fractions of a one-second run.
K_CLASS_STATICS(SizedTexture);
// A texture of a size that has no GPU storage.
class SizedTexture : public KInherits<KGLTexture, SizedTexture_statics::typeNameVal> {
public:
    explicit SizedTexture(KIntSize pixels) : m_pixels(pixels) {}
    // Accepts any bitmap without looking at it, so the reported size stays the one given to the
    // constructor.
    KResult setPixels(KBitmap*) override { return 0; }
    KIntSize size() const override { return m_pixels; }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}

private:
    KIntSize m_pixels;
};

// Gives each test a fresh render tree. Sprites do not join it by themselves: a test that needs a
// commit or published geometry adds its sprite to the tree first.
class KGLSpriteTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        tree = addTree();
    }
    // The frame is set on the render side directly, so hit tests can use it without running a
    // frame first. The sprite is returned without a parent.
    KSmartPtr<KGLSprite> spriteAt(KRect frame) {
        KSmartPtr<KGLSprite> sprite = node<KGLSprite>();
        sprite->setFrameNonatomic(frame);
        return sprite;
    }
    KSmartPtr<KGLRenderTree> tree;
};

// Each pixel 0xff000000 has its top byte set, which is the fourth byte in little-endian memory and
// so the alpha of RGBA32. Rows are packed, width * 4 bytes apart.
KSmartPtr<KBitmap> opaqueMask(int64_t width, int64_t height) {
    std::vector<uint32_t> pixels(size_t(width * height), 0xff000000u);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

// Alpha is byte 3 of a four-byte pixel, so column 20 is changed at byte 83 of its row. The row is
// the bitmap's own, not a distance from the sprite's bottom edge, and neither index is checked
// here.
void setMaskAlpha(KBitmap* mask, int64_t column, int64_t row, uint8_t alpha) {
    mask->rowPointer(row)[column * 4 + 3] = alpha;
}

}  // namespace

TEST_F(KGLSpriteTest, NewSpriteKeysAndMaskFormats) {
    KSmartPtr<KGLSprite> sprite = kNew<KGLSprite>();
    EXPECT_EQ(sprite->alphaNonatomic(), 1.0f);
    EXPECT_EQ(sprite->frameNonatomic().width, 0);
    // The smart pointer has to stay in scope, because the typed pointer queried from it below
    // holds no reference of its own.
    const KSmartPtr<KObject> worldValue = sprite->valueForKey(KGLKeyWorldTransform);
    KGLTransformValue* world = kQueryClass<KGLTransformValue>(worldValue);
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(KMatrix::isEqual(world->matrix(), KMatrix()));
    const KSmartPtr<KObject> originValue = sprite->valueForKey(KGLKeyTreeOrigin);
    KGLNPointValue* origin = kQueryClass<KGLNPointValue>(originValue);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->point().x, 0);
    EXPECT_EQ(origin->point().y, 0);
    EXPECT_EQ(sprite->valueForKey(KGLKeyHitMask), nullptr);

    // Only masks with an alpha channel are kept.
    const uint16_t rgb565[4] = {};
    // The setter still answers true here: the key is known, even though the RGB565 bitmap is then
    // dropped for want of an alpha channel.
    EXPECT_TRUE(sprite->setValueForKey(KBitmap::bitmapWithPixels(KBitmapFormatRGB565, 2, 2, 4, false, rgb565, true),
                                       KGLKeyHitMask));
    EXPECT_EQ(sprite->valueForKey(KGLKeyHitMask), nullptr);
    KSmartPtr<KBitmap> bgra = opaqueMask(2, 2);
    // BGRA32 differs from RGBA32 in the order of red and blue only, so alpha stays in byte 3 and
    // the mask must be kept.
    bgra->setFormat(KBitmapFormatBGRA32);
    sprite->setValueForKey(bgra, KGLKeyHitMask);
    EXPECT_EQ(sprite->valueForKey(KGLKeyHitMask).get(), static_cast<KObject*>(bgra.get()));
    sprite->setValueForKey(nullptr, KGLKeyHitMask);
    EXPECT_EQ(sprite->valueForKey(KGLKeyHitMask), nullptr);
}

// The frame is closed on its sides: {10, 20, 50, 25} reaches from x 10 to 60 and from y 20 to 45,
// so (60, 45) hits and x 60.5 misses. Y grows upwards, which is why 19.5 counts as below. A frame
// of zero size contains just its origin, unless the sprite has a child; then any point hits.
TEST_F(KGLSpriteTest, HitsInsideTheFrameWithItsEdges) {
    struct Case {
        const char* name;
        KRect frame;
        float alpha;
        bool withChild;
        KPoint point;
        bool hit;
    };
    const Case cases[] = {
        {"inside", {10, 20, 50, 25}, 1, false, {30, 30}, true},
        {"left edge", {10, 20, 50, 25}, 1, false, {10, 30}, true},
        {"right edge", {10, 20, 50, 25}, 1, false, {60, 45}, true},
        {"right of it", {10, 20, 50, 25}, 1, false, {60.5, 30}, false},
        {"below it", {10, 20, 50, 25}, 1, false, {30, 19.5}, false},
        {"transparent", {10, 20, 50, 25}, 0, false, {30, 30}, false},
        {"zero size with a child, anywhere", {10, 20, 0, 0}, 1, true, {500, -3}, true},
        {"zero size alone, its origin", {10, 20, 0, 0}, 1, false, {10, 20}, true},
        {"zero size alone, elsewhere", {10, 20, 0, 0}, 1, false, {11, 20}, false},
    };
    for (const Case& c : cases) {
        KSmartPtr<KGLSprite> sprite = spriteAt(c.frame);
        sprite->setAlphaNonatomic(c.alpha);
        if (c.withChild)
            sprite->addSubObjectNonatomic(node<KGLSprite>());
        // Nothing is queued on this sprite, so the caller's view and the render side must give the
        // same answer.
        EXPECT_EQ(sprite->containsPoint(c.point), c.hit) << c.name;
        EXPECT_EQ(sprite->containsPointNonatomic(c.point), c.hit) << c.name << " (render side)";
    }
}

TEST_F(KGLSpriteTest, HoverEventsWithoutALocationHitWithoutATest) {
    KSmartPtr<KGLSprite> sprite = spriteAt(KRect{10, 20, 50, 25});
    KSmartPtr<KGLHiLevelEvent> outside = kNew<KGLHiLevelEvent>();
    outside->location = KPoint{500, 500};
    EXPECT_FALSE(sprite->hitWithHoverEvent(outside));
    // The location stays at (500, 500), far outside the frame, so the flag alone turns the miss
    // into a hit.
    outside->isRemoteButton = true;
    EXPECT_TRUE(sprite->hitWithHoverEvent(outside)) << "any event that carries no location";
    EXPECT_TRUE(sprite->hitWithHoverEvent(KGLTVControlButtonEvent::eventWithButton(3)));
}

TEST_F(KGLSpriteTest, TransparentSpriteIsHitWhileItsAlphaAnimates) {
    KSmartPtr<KGLSprite> sprite = spriteAt(KRect{0, 0, 10, 10});
    tree->addSubObject(sprite);
    sprite->setAlpha(0);
    frame();
    EXPECT_FALSE(sprite->containsPoint(KPoint{5, 5}));
    // No frame runs after this call, so alpha is still 0 on the render side. The caller's view
    // hits because an alpha animation is pending, not because alpha has already risen.
    manager->addAnimatedPropertyTransaction(sprite, KNumber::numberWithFloat(0), KNumber::numberWithFloat(1),
                                            KGLKeyAlpha, false, 1.0f, 0.0f, false);
    EXPECT_TRUE(sprite->containsPoint(KPoint{5, 5}));
    EXPECT_FALSE(sprite->containsPointNonatomic(KPoint{5, 5})) << "the render side sees alpha 0";
}

TEST_F(KGLSpriteTest, MaskRefinesThePointsOnIt) {
    // 100 x 50 pixels on a 50 x 25 frame at content scale 2: local (10, 5) is column 20, bitmap
    // row 50 - 10 = 40 (the mask is addressed from the bottom).
    KSmartPtr<KGLSprite> sprite = spriteAt(KRect{100, 200, 50, 25});
    // Points become mask pixels through these scales: (110, 205) is (10, 5) from the frame's
    // origin, which at 2 pixels a point is (20, 10).
    sprite->setContentScaleNonatomic(2);
    sprite->setGUIScaleNonatomic(1);
    KSmartPtr<KBitmap> mask = opaqueMask(100, 50);
    setMaskAlpha(mask, 20, 40, 0);
    sprite->setValueForKey(mask, KGLKeyHitMask);
    EXPECT_FALSE(sprite->containsPointNonatomic(KPoint{110, 205}));
    EXPECT_FALSE(sprite->containsPoint(KPoint{110, 205}));
    // Half a point to the right is local x 10.5, hence column 21. That pixel is still opaque,
    // which shows that just the one cleared pixel makes a hole.
    EXPECT_TRUE(sprite->containsPointNonatomic(KPoint{110.5, 205}));
    // Local y 0 falls on bitmap row 50, below the mask: a hit.
    setMaskAlpha(mask, 20, 49, 0);
    // Rows run from 0 to 49, so row 50 has no pixel to read. The cleared pixel in row 49 shows
    // that the lookup is not clamped to the nearest row.
    EXPECT_TRUE(sprite->containsPointNonatomic(KPoint{110, 200}));
    // A transparent mask row away from the point does not matter; the frame still bounds it.
    EXPECT_FALSE(sprite->containsPointNonatomic(KPoint{99, 205}));
}

TEST_F(KGLSpriteTest, PreparePublishesTheGeometryThatHitTestsAndMappingsUse) {
    KSmartPtr<KGLSprite> sprite = spriteAt(KRect{10, 20, 30, 40});
    KMatrix moved;
    moved.initWithTranslation(100, 50, 0);
    sprite->setTransformNonatomic(moved);
    tree->addSubObject(sprite);
    // The world transform and the mappings below depend on what this frame's prepare pass
    // publishes, so it must follow both the transform and the insertion into the tree.
    frame();
    const KSmartPtr<KObject> worldValue = sprite->valueForKey(KGLKeyWorldTransform);
    KGLTransformValue* world = kQueryClass<KGLTransformValue>(worldValue);
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(KMatrix::isEqual(world->matrix(), moved));
    // The translation carries the frame to x 110 to 140 and y 70 to 110. (115, 75) lies in it,
    // while (15, 25) lies only in the frame before the move.
    EXPECT_TRUE(sprite->containsPoint(KPoint{115, 75}));
    EXPECT_FALSE(sprite->containsPoint(KPoint{15, 25})) << "the untransformed frame";

    // Frame points count from the frame's own origin: 10 + 100 gives 110 and 20 + 50 gives 70. The
    // mapping back must undo exactly this.
    const KPoint view = sprite->viewPointFromFramePoint(KPoint{0, 0});
    EXPECT_EQ(view.x, 110);
    EXPECT_EQ(view.y, 70);
    const KPoint back = sprite->framePointFromViewPoint(KPoint{110, 70});
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
    // The frame's top-left corner in texture pixels at content scale 2.
    sprite->setContentScaleNonatomic(2);
    // The top edge in the view is 70 + 40 = 110. Local y is measured down from there, unlike frame
    // points, which start at the bottom.
    const KPoint local = sprite->localPointFromEvent(KPoint{110, 110});
    EXPECT_EQ(local.x, 0);
    EXPECT_EQ(local.y, 0);
    const KRect transformed = sprite->transformedFrame();
    EXPECT_EQ(transformed.x, 110);
    EXPECT_EQ(transformed.y, 70);
    EXPECT_EQ(transformed.width, 30);
    EXPECT_EQ(transformed.height, 40);
    // The caller's view: a frame queued but not yet applied already counts.
    sprite->setFrame(KRect{0, 0, 5, 6});
    // The queued origin (0, 0) is combined with the translation already published, giving (100,
    // 50) with the new size.
    const KRect pending = sprite->transformedFrameTransactionAware();
    EXPECT_EQ(pending.x, 100);
    EXPECT_EQ(pending.y, 50);
    EXPECT_EQ(pending.width, 5);
    EXPECT_EQ(pending.height, 6);
    EXPECT_EQ(sprite->transformedFrame().width, 30) << "the render side's stays until the commit";
}

TEST_F(KGLSpriteTest, AlphaForTheSubtreeAndAlphaAnimations) {
    KSmartPtr<KGLSprite> parent = spriteAt(KRect{0, 0, 10, 10});
    KSmartPtr<KGLSprite> child = spriteAt(KRect{0, 0, 5, 5});
    parent->addSubObject(child);
    tree->addSubObject(parent);
    frame();
    parent->setAlphaValue(0.25f);
    // The queued alpha reaches parent and child alike in this frame, which sets the child's 0.25
    // that the later steps rely on.
    frameAfter(0.016);
    EXPECT_FLOAT_EQ(parent->alphaNonatomic(), 0.25f);
    EXPECT_FLOAT_EQ(child->alphaNonatomic(), 0.25f);

    // From the alpha as the caller sees it, linearly, on this sprite only.
    parent->setAlphaAnimated(0.75f, 1.0f, 0);
    EXPECT_TRUE(parent->isAnimatingKey(KGLKeyAlpha));
    // The short frame gets the animation going before time is measured. Whether or not its 0.016 s
    // count, the next step lands at 0.50 or 0.508 on the way from 0.25 to 0.75, both within the
    // tolerance of 0.02.
    frameAfter(0.016);
    frameAfter(0.5);
    EXPECT_NEAR(parent->alphaNonatomic(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(child->alphaNonatomic(), 0.25f);
    frameAfter(0.6);
    EXPECT_FLOAT_EQ(parent->alphaNonatomic(), 0.75f);

    parent->setAlphaAnimatedFrom(0.0f, 1.0f, 1.0f, 0);
    frameAfter(0.016);
    frameAfter(0.25);
    EXPECT_NEAR(parent->alphaNonatomic(), 0.25f, 0.02f);
    // Runs the parent to its end value of 1, the start for the subtree animation below.
    frameAfter(1.0);

    // The subtree animation starts every descendant from this sprite's alpha.
    parent->animateAlpha(0.0f, 1.0f, 0);
    frameAfter(0.016);
    frameAfter(0.5);
    EXPECT_NEAR(parent->alphaNonatomic(), 0.5f, 0.02f);
    // The child stood at 0.25 before. Starting from there it would be near 0.125 by now, so 0.5
    // proves that it started from the parent's 1.
    EXPECT_NEAR(child->alphaNonatomic(), 0.5f, 0.02f);
    frameAfter(0.6);
    EXPECT_FLOAT_EQ(child->alphaNonatomic(), 0.0f);
}

TEST_F(KGLSpriteTest, FrameSizeChangesAskForANewContentSize) {
    KSmartPtr<KGLSprite> sprite = spriteAt(KRect{0, 0, 10, 10});
    sprite->setGLTextureNonatomic(kNew<SizedTexture>(KIntSize{64, 64}));
    sprite->maximumHeight = 30;
    sprite->setFrameNonatomic(KRect{0, 0, 0, 0});
    // Both frame sides are empty, so the 64 x 64 texture supplies them, and maximumHeight then
    // cuts the height to 30.
    KGLLayoutState size = sprite->contentSize();
    EXPECT_EQ(size.width, 64) << "an empty side takes the texture's";
    EXPECT_EQ(size.height, 30);
    ASSERT_TRUE(sprite->isContentSizeValid());
    sprite->updateFrameValue(KRect{5, 6, 0, 0});
    EXPECT_TRUE(sprite->isContentSizeValid()) << "moving keeps it";
    // Only the width differs from the frame before, and one changed side is enough to make the
    // cached content size invalid.
    sprite->updateFrameValue(KRect{5, 6, 12, 0});
    EXPECT_FALSE(sprite->isContentSizeValid());
    EXPECT_EQ(sprite->textureSizeInPixels().width, 64);
}

TEST_F(KGLSpriteTest, APicturesContentSizeIsItsSizeInPoints) {
    std::vector<uint8_t> pixels(128 * 64 * 4, 255);
    KSmartPtr<KBitmap> picture =
        KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 128, 64, 128 * 4, false, pixels.data(), true);
    struct Case {
        float gui, content;
        double width, height;
    };
    // A side in points is pixels * GUI scale / content scale: 128 * 1 / 2 = 64, 128 * 2 / 2 = 128
    // and 128 * 1 / 1 = 128.
    for (const Case& c : {Case{1, 2, 64, 32}, Case{2, 2, 128, 64}, Case{1, 1, 128, 64}}) {
        KSmartPtr<KGLSprite> sprite = spriteAt(KRect{0, 0, 0, 0});
        sprite->setGUIScaleNonatomic(c.gui);
        sprite->setContentScaleNonatomic(c.content);
        sprite->setTextureNonatomic(picture);
        const KGLLayoutState size = sprite->contentSize();
        EXPECT_EQ(size.width, c.width) << "GUI scale " << c.gui << ", content scale " << c.content;
        EXPECT_EQ(size.height, c.height) << "GUI scale " << c.gui << ", content scale " << c.content;
    }
}

TEST_F(KGLSpriteTest, AnimationsEndForTheWholeSubtreeAtOnceOrAtTheNextStep) {
    KSmartPtr<KGLSprite> parent = spriteAt(KRect{0, 0, 10, 10});
    KSmartPtr<KGLSprite> child = spriteAt(KRect{0, 0, 5, 5});
    parent->addSubObject(child);
    tree->addSubObject(parent);
    frame();
    // Leaves both sprites about halfway between the given start and 1, with their animations still
    // running: from 0.2 they stand near 0.6, from 0.4 near 0.7. Each way of ending them can thus
    // be told apart by the alpha it leaves.
    auto animateBoth = [&](float from) {
        parent->setAlphaAnimatedFrom(from, 1.0f, 1.0f, 0);
        child->setAlphaAnimatedFrom(from, 1.0f, 1.0f, 0);
        frameAfter(0.016);
        frameAfter(0.5);
    };

    // At once: each stays where the last frame put it, and no later frame moves it.
    animateBoth(0.0f);
    const float parentNow = parent->alphaNonatomic();
    EXPECT_NEAR(parentNow, 0.5f, 0.02f);
    // Called on the parent alone. No frame runs before the checks, so the child's animation must
    // have ended within this call.
    parent->stopAnimationForKeyImmediatelyRecursively(KGLKeyAlpha);
    EXPECT_FALSE(child->isAnimatingKey(KGLKeyAlpha));
    EXPECT_FALSE(parent->isAnimatingKey(KGLKeyAlpha));
    frameAfter(0.3);
    EXPECT_EQ(parent->alphaNonatomic(), parentNow);

    // At once, back to the start value.
    animateBoth(0.2f);
    // Takes both from about 0.6 back to 0.2 without a frame in between.
    parent->revertAnimationForKeyImmediatelyRecursively(KGLKeyAlpha);
    EXPECT_FLOAT_EQ(parent->alphaNonatomic(), 0.2f);
    EXPECT_FLOAT_EQ(child->alphaNonatomic(), 0.2f);

    // At the next step, at the end value, for every key.
    animateBoth(0.0f);
    parent->cancelAllAnimationsDeferredRecursively();
    EXPECT_LT(child->alphaNonatomic(), 1.0f) << "nothing happens before the next step";
    frameAfter(0.016);
    EXPECT_FLOAT_EQ(parent->alphaNonatomic(), 1.0f);
    EXPECT_FLOAT_EQ(child->alphaNonatomic(), 1.0f);

    animateBoth(0.4f);
    parent->revertAllAnimationsDeferredRecursively();
    frameAfter(0.016);
    // The start value 0.4 differs from both the halfway 0.7 and the end value 1, so neither a stop
    // nor a cancel could pass for a revert.
    EXPECT_FLOAT_EQ(child->alphaNonatomic(), 0.4f);
}
