// The ticked slider: the tick strip's place and the marks drawn into it, and which changes
// redraw them.
#include "controls/KGLTickedSlider.h"

#include "imaging/KBitmap.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every pixel is the same opaque grey, since only the image's size matters here: the slider takes
// its geometry from it.
KSmartPtr<KBitmap> image(int64_t width, int64_t height) {
    std::vector<uint32_t> pixels(size_t(width * height), 0xff808080u);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

// A slider of 200 x 30 with a 150 x 10 track image and a 20 x 30 knob; the numbers expected in the
// tests follow from these sizes. With transactions off, a property set through the plain setters
// can be read back at once. The render manager is given before any property, because the plain
// setters drop their value without one. The frame comes last, so the layout it causes already sees
// both images.
struct TickedScene {
    KSmartPtr<KGLRenderManager> manager = KGLRenderManager::create(nullptr);
    KSmartPtr<KGLTickedSlider> slider = kNew<KGLTickedSlider>();
    TickedScene() {
        manager->setTransactionsEnabled(false);
        slider->setDefaultsFromRenderManager(manager);
        slider->setTextureNonatomic(image(150, 10));
        slider->knob()->setNormalImageNonatomic(image(20, 30), false);
        slider->setFrameNonatomic(KRect{0, 0, 200, 30});
    }
    // Runs before the members are released, so the slider still exists while the manager shuts
    // down.
    ~TickedScene() { manager->shutdown(); }
    // Paints the strip when it is marked; the columns with ink in its middle row. A one-pixel line
    // at a whole x lies across the pixel boundary there: columns x - 1 and x.
    std::vector<int64_t> tickColumns() {
        KMatrix identity;
        KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
            identity, identity, identity, KRect{0, 0, 200, 30}, KRect{0, 0, 200, 30}, 0, 1, false, false, 0, 0);
        // Painting also clears the redraw mark, so some tests call this only to start from a clean
        // mark.
        slider->tickLayer()->prepare(info);
        std::vector<int64_t> columns;
        KBitmap* bitmap = slider->tickLayer()->bitmap();
        // No bitmap and a bitmap without ink both give an empty list.
        if (!bitmap)
            return columns;
        const uint8_t* row = bitmap->pixels() + (bitmap->size().height / 2) * bitmap->bytesPerRow();
        // Byte 3 of an RGBA32 pixel is its alpha. Any value above zero counts, so the partly
        // covered columns on both sides of a line are found.
        for (int64_t x = 0; x < bitmap->size().width; ++x)
            if (row[x * 4 + 3] != 0)
                columns.push_back(x);
        return columns;
    }
};

}  // namespace

TEST(KGLTickedSlider, TheStripLiesAtTheBottomAndTheTicksUnderTheKnobCentres) {
    TickedScene scene;
    KGLTickedSlider* slider = scene.slider;
    ASSERT_NE(slider->tickLayer(), nullptr);
    EXPECT_EQ(slider->subObjectsNonatomic()->objectPointerAtIndex(0), slider->tickLayer()) << "under the knob";
    const KRect strip = slider->tickLayer()->frameNonatomic();
    EXPECT_EQ(strip.x, 0);
    // The frame's height less the tick length, 30 - 10, with a bottom offset of 0.
    EXPECT_EQ(strip.y, 20);
    EXPECT_EQ(strip.width, 200);
    EXPECT_EQ(strip.height, 10);
    // The knob is 20 wide, so its centre travels from 10 to 200 - 10 = 190; two ticks mark these
    // ends.
    EXPECT_EQ(scene.tickColumns(), (std::vector<int64_t>{9, 10, 189, 190}));
    slider->setTickCountNonatomic(5);
    // Must be checked before tickColumns(), which paints and so clears the mark.
    EXPECT_TRUE(slider->tickLayer()->needsRedrawNonatomic());
    // Five ticks divide the 180 between the ends into four steps of 45: 10, 55, 100, 145 and 190.
    EXPECT_EQ(scene.tickColumns(), (std::vector<int64_t>{9, 10, 54, 55, 99, 100, 144, 145, 189, 190}));
}

TEST(KGLTickedSlider, OnlyTickChangesRedrawAndTheOffsetMovesTheStrip) {
    TickedScene scene;
    KGLTickedSlider* slider = scene.slider;
    scene.tickColumns();
    ASSERT_FALSE(slider->tickLayer()->needsRedrawNonatomic());
    slider->setTickBottomOffset(4);
    // A positive offset lifts the strip: 30 - 10 - 4 = 16.
    EXPECT_EQ(slider->tickLayer()->frameNonatomic().y, 16);
    EXPECT_FALSE(slider->tickLayer()->needsRedrawNonatomic()) << "a move alone does not redraw";
    slider->setTickColor(slider->tickColorNonatomic());
    EXPECT_FALSE(slider->tickLayer()->needsRedrawNonatomic()) << "the same colour object";
    slider->setTickColor(KColor::blackColor());
    EXPECT_TRUE(slider->tickLayer()->needsRedrawNonatomic()) << "an equal but distinct colour";
    // Clears the mark left by the colour, which would otherwise hide what the count does.
    scene.tickColumns();
    slider->setTickCountNonatomic(2);
    EXPECT_FALSE(slider->tickLayer()->needsRedrawNonatomic()) << "the same count";
    // A new length takes effect at the next layout.
    slider->setTickLength(0);
    EXPECT_EQ(slider->tickLayer()->frameNonatomic().height, 10);
    // The rectangle is the one already set, yet setting it lays the slider out again.
    slider->setFrameNonatomic(KRect{0, 0, 200, 30});
    EXPECT_EQ(slider->tickLayer()->frameNonatomic().height, 0);
    EXPECT_TRUE(scene.tickColumns().empty()) << "no visible ticks";
    // Properties given before the render manager are accepted and dropped.
    KSmartPtr<KGLTickedSlider> fresh = kNew<KGLTickedSlider>();
    fresh->setTickLength(3);
    EXPECT_EQ(fresh->tickLengthNonatomic(), 10);
}

// A missing value clears a positive tick measure and leaves any other as it is.
TEST(KGLTickedSlider, AMissingValueClearsOnlyAPositiveMeasure) {
    TickedScene scene;
    KGLTickedSlider* slider = scene.slider;
    slider->setTickBottomOffset(-3);
    // A negative offset pushes the strip down, 20 + 3 = 23, so it reaches past the frame's lower
    // edge at 30.
    ASSERT_EQ(slider->tickLayer()->frameNonatomic().y, 23);
    slider->setValueForKey(nullptr, KGLKeyTickBottomOffset);
    EXPECT_EQ(slider->tickBottomOffsetNonatomic(), -3);
    EXPECT_EQ(slider->tickLayer()->frameNonatomic().y, 23);
    slider->setTickBottomOffset(4);
    slider->setValueForKey(nullptr, KGLKeyTickBottomOffset);
    EXPECT_EQ(slider->tickBottomOffsetNonatomic(), 0);
    EXPECT_EQ(slider->tickLayer()->frameNonatomic().y, 20);

    slider->setTickLineWidth(-1);
    slider->setValueForKey(nullptr, KGLKeyTickLineWidth);
    EXPECT_EQ(slider->tickLineWidthNonatomic(), -1);
    // A positive width and a fresh paint give a clean mark, so the redraw seen below comes from
    // the length alone.
    slider->setTickLineWidth(1);
    scene.tickColumns();
    ASSERT_FALSE(slider->tickLayer()->needsRedrawNonatomic());
    // The length is still its default of 10, a positive measure, so the missing value sets it to
    // 0.
    slider->setValueForKey(nullptr, KGLKeyTickLength);
    EXPECT_EQ(slider->tickLengthNonatomic(), 0);
    EXPECT_TRUE(slider->tickLayer()->needsRedrawNonatomic());
}
