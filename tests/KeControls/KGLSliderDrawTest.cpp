// The slider drawn through OpenGL: left of the knob the track shows its image's filled (left)
// half, right of it the empty (right) half, and the knob lies over the track at its position.
#include "ControlDrawSupport.h"

#include "controls/KGLSlider.h"

#include "imaging/KBitmap.h"

#include <gtest/gtest.h>

using controltest::ControlDrawFixture;

namespace {

KSmartPtr<KBitmap> pixelsOf(int64_t width, int64_t height, uint32_t left, uint32_t right) {
    std::vector<uint32_t> pixels(size_t(width * height));
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x)
            pixels[size_t(y * width + x)] = x < width / 2 ? left : right;
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

}  // namespace

TEST_F(ControlDrawFixture, SliderTrackShowsFilledLeftOfTheKnobAndEmptyRightOfIt) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLSlider> slider = kNew<KGLSlider>();
    slider->setDefaultsFromRenderManager(manager);
    // Track: red filled half, blue empty half, 20 x 4; knob 8 x 8 green.
    slider->setTextureNonatomic(pixelsOf(20, 4, 0xff0000ffu, 0xffff0000u));
    slider->knob()->setNormalImageNonatomic(pixelsOf(8, 8, 0xff00ff00u, 0xff00ff00u), false);
    slider->setFrameNonatomic(KRect{0, 0, kWidth, 8});
    slider->setPositionNonatomic(0.5f);
    tree->addSubObject(slider);
    std::vector<uint32_t> pixels = draw();
    pixels = draw();
    // The track starts half a knob in (4) and is centred on the knob: rows 2 to 5 from the bottom.
    const int trackRow = kHeight - 1 - 3;
    EXPECT_EQ(at(pixels, 4 + 18, trackRow), rgba(255, 0, 0)) << "filled, left of the knob";
    EXPECT_EQ(at(pixels, 4 + 38, trackRow), rgba(0, 0, 255)) << "empty, right of it";
    EXPECT_EQ(at(pixels, 32, kHeight - 1 - 1), rgba(0, 255, 0)) << "the knob at 0.5 x (64 - 8)";
    EXPECT_EQ(at(pixels, 22, kHeight - 1 - 7), rgba(0, 0, 0)) << "above the track, beside the knob";

    // At position 0.25 the filled part ends further left.
    slider->setPositionNonatomic(0.25f);
    pixels = draw();
    EXPECT_EQ(at(pixels, 4 + 20, trackRow), rgba(0, 0, 255));
    EXPECT_EQ(at(pixels, 4 + 9, trackRow), rgba(255, 0, 0)) << "just left of the knob at 14";
}
