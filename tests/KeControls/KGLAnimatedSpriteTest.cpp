// The animated sprite: frames picked by the time since the start, the end of the frames stopping
// and hiding it, stopping by hand, frames that are not bitmaps skipped, the quad centred on the
// anchor; drawn and read back with a clock the test moves.
#include "ControlDrawSupport.h"

#include "controls/KGLAnimatedSprite.h"

#include "core/KNumber.h"
#include "scene/KGLClock.h"
#include "scene/KGLValues.h"

using namespace controltest;

namespace {

// Lives in a function because the clock is installed as a plain function pointer and has no
// fixture to read the time from.
double& now() {
    static double value = 500;
    return value;
}
double testClock() { return now(); }

// Every index from 0 to 9 gives its own colour and none is black, so a pixel tells which frame was
// drawn or that none was: frame 3 is (70, 190, 21), frame 9 is (190, 70, 63).
uint32_t frameColor(int i) { return rgba(uint8_t(20 * i + 10), uint8_t(250 - 20 * i), uint8_t(i * 7)); }

class KGLAnimatedSpriteDraw : public ControlDrawFixture {
protected:
    void SetUp() override {
        ControlDrawFixture::SetUp();
        // The time is static and outlives a test, so each one has to start again from 500.
        now() = 500;
        kglSetClock(&testClock);
    }
    void TearDown() override {
        ControlDrawFixture::TearDown();
        // Taken out again so that the test clock does not reach tests of other fixtures.
        kglSetClock(nullptr);
    }
    // All 16 texels are alike, so filtering cannot change the colour that is read back.
    KSmartPtr<KBitmap> solid(uint32_t color) {
        std::vector<uint32_t> pixels(16, color);
        return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 4, 4, 16, false, pixels.data(), true);
    }
    // Ten frames of ten colours, 16 x 16 points about the anchor (20, 24).
    KSmartPtr<KGLAnimatedSprite> tenFrames(bool withOthers = false) {
        KSmartPtr<KMutableArray> frames = KMutableArray::array();
        for (int i = 0; i < 10; ++i) {
            frames->addObject(solid(frameColor(i)));
            // With the numbers mixed in, bitmap i lies at array index 2 * i, which makes texture
            // index and array index differ from the second bitmap on.
            if (withOthers)
                frames->addObject(KNumber::numberWithInt(i));
        }
        KSmartPtr<KGLAnimatedSprite> sprite = kNew<KGLAnimatedSprite>();
        sprite->setDefaultsFromRenderManager(manager);
        sprite->setFrames(frames);
        sprite->setFrame(KRect{0, 0, 16, 16});
        sprite->setAnchor(KPoint{20, 24});
        tree->addSubObject(sprite);
        return sprite;
    }
    // The anchor (20, 24) from the bottom left is pixel (20, 23) from the top left.
    uint32_t centre() { return at(draw(), 20, 23); }
};

}  // namespace

TEST_F(KGLAnimatedSpriteDraw, PlaysOnceAtItsRateThenHides) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLAnimatedSprite> sprite = tenFrames();
    EXPECT_EQ(centre(), frameColor(0)) << "stopped and visible: the first frame";
    sprite->setPlaying(true);
    EXPECT_EQ(centre(), frameColor(0));
    // The expected frames fit a rate of 30 per second: 0.2001 * 30 = 6.003, frame 6. The extra
    // 0.0001 keeps rounding near 500 from landing just short of the boundary.
    now() += 0.2001;
    EXPECT_EQ(centre(), frameColor(6));
    EXPECT_EQ(sprite->currentFrameNonatomic(), 6);
    // 0.3301 s in all gives 9.903, still frame 9; the next 0.01 s gives 10.203, past the ten
    // frames.
    now() += 0.13;
    EXPECT_EQ(centre(), frameColor(9)) << "the last frame keeps its whole period";
    now() += 0.01;
    EXPECT_EQ(centre(), rgba(0, 0, 0)) << "run out: hidden";
    EXPECT_FALSE(sprite->isPlayingNonatomic());
    EXPECT_EQ(sprite->currentFrameNonatomic(), 0);
    EXPECT_FALSE(sprite->isEffectivelyVisibleNonatomic());
}

TEST_F(KGLAnimatedSpriteDraw, StoppingShowsTheFirstFrameAndStaysVisible) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLAnimatedSprite> sprite = tenFrames();
    sprite->setPlaying(true);
    draw();
    now() += 0.1001;
    EXPECT_EQ(centre(), frameColor(3));
    sprite->setPlaying(false);
    // Had it gone on playing, 0.2002 s would show frame 6; the first frame proves that time no
    // longer counts.
    now() += 0.1001;
    EXPECT_EQ(centre(), frameColor(0));
    EXPECT_TRUE(sprite->isEffectivelyVisibleNonatomic());
}

TEST_F(KGLAnimatedSpriteDraw, OnlyBitmapsBecomeFramesAndTheClockGoingBackStops) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLAnimatedSprite> sprite = tenFrames(true);
    draw();
    EXPECT_EQ(sprite->frameTextureCount(), 10u);
    sprite->setPlaying(true);
    draw();
    now() += 0.1001;
    // Array index 3 holds a number, while the fourth bitmap lies at index 6.
    EXPECT_EQ(centre(), frameColor(3)) << "texture index, not array index";
    // Puts the clock at 499.1001, before the start at 500. The sprite ends as if it had run out:
    // hidden and no longer playing.
    now() -= 1.0;
    EXPECT_EQ(centre(), rgba(0, 0, 0));
    EXPECT_FALSE(sprite->isPlayingNonatomic());
}

TEST_F(KGLAnimatedSpriteDraw, QuadIsCentredOnTheAnchorWhateverTheFrameOrigin) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLAnimatedSprite> sprite = tenFrames();
    // Only the size should count: if the origin did too, the quad would cover columns 33 to 48
    // instead of lying about the anchor.
    sprite->setFrame(KRect{33, 5, 16, 16});
    std::vector<uint32_t> pixels = draw();
    // From (12, 16) to (28, 32) from the bottom left: columns 12..27, rows 16..31 from the top.
    EXPECT_EQ(at(pixels, 12, 16), frameColor(0));
    EXPECT_EQ(at(pixels, 27, 31), frameColor(0));
    // These four probes lie one pixel outside the left, right, top and bottom edges, so a quad
    // shifted or enlarged by a pixel fails.
    EXPECT_EQ(at(pixels, 11, 20), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 28, 20), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 20, 15), rgba(0, 0, 0));
    EXPECT_EQ(at(pixels, 20, 32), rgba(0, 0, 0));
}

TEST_F(KGLAnimatedSpriteDraw, NoFramesPerSecondStaysOnTheFirstFrameAndBadIndexesDrawNothing) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLAnimatedSprite> sprite = tenFrames();
    sprite->setFramesPerSecond(0);
    sprite->setPlaying(true);
    draw();
    // Far beyond the length of ten frames at the default rate, yet with a rate of 0 the end is
    // never reached and the sprite stays playing.
    now() += 100;
    EXPECT_EQ(centre(), frameColor(0));
    EXPECT_TRUE(sprite->isPlayingNonatomic());

    // Frames without a single bitmap: nothing to draw, and nothing read past the textures.
    KSmartPtr<KMutableArray> none = KMutableArray::arrayWithObject(KNumber::numberWithInt(1));
    sprite->setFrames(none);
    sprite->setPlaying(false);
    EXPECT_EQ(centre(), rgba(0, 0, 0));
    EXPECT_EQ(sprite->currentFrameTexture(), nullptr);
    // An empty array is a separate case from one without bitmaps: both keys are still accepted,
    // and even while playing there is no texture.
    EXPECT_TRUE(sprite->setValueForKey(KMutableArray::array(), KGLKeyAnimationFrames));
    EXPECT_TRUE(sprite->setValueForKey(KNumber::numberWithBool(true), KGLKeyAnimationPlaying)) << "empty frames";
    EXPECT_EQ(sprite->currentFrameTexture(), nullptr);
}

TEST_F(KGLAnimatedSpriteDraw, FilteringReachesTheFramesAlreadyMade) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLAnimatedSprite> sprite = kNew<KGLAnimatedSprite>();
    sprite->setDefaultsFromRenderManager(manager);
    sprite->setFrames(KMutableArray::arrayWithObject(redBlueTexels()));
    sprite->setFrame(KRect{0, 0, 32, 16});
    sprite->setAnchor(KPoint{16, 16});
    tree->addSubObject(sprite);
    // The quad spans rows 8..23 from the bottom: row 31 from the top lies inside.
    EXPECT_NE(at(draw(), 15, 31), rgba(255, 0, 0)) << "smooth by default: the two texels blend";
    // The draw above has already made the texture, so the new mode has to reach an existing one.
    sprite->setFilteringModeNonatomic(0);
    std::vector<uint32_t> pixels = draw();
    // Each texel covers 16 of the 32 columns: the centre of column 15 maps to 15.5 / 32 * 2 =
    // 0.97, in the red texel, that of column 16 to 1.03, in the blue one.
    EXPECT_EQ(at(pixels, 15, 31), rgba(255, 0, 0));
    EXPECT_EQ(at(pixels, 16, 31), rgba(0, 0, 255));
}

TEST_F(KGLAnimatedSpriteDraw, StartingWithoutFramesKeepsTheSpritesImage) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLAnimatedSprite> sprite = kNew<KGLAnimatedSprite>();
    sprite->setDefaultsFromRenderManager(manager);
    KSmartPtr<KBitmap> image = solid(frameColor(2));
    sprite->setTextureNonatomic(image);
    for (bool playing : {true, false}) {
        EXPECT_TRUE(sprite->setValueForKey(KNumber::numberWithBool(playing), KGLKeyAnimationPlaying));
        // Compared by pointer: the sprite must still hold the very same bitmap, after starting as
        // well as after stopping.
        EXPECT_EQ(sprite->textureNonatomic(), image.get()) << "no frames: nothing handed over, playing " << playing;
    }
    // With frames the first one replaces it, and a first element that is no bitmap clears it.
    KSmartPtr<KBitmap> first = solid(frameColor(4));
    sprite->setValueForKey(KMutableArray::arrayWithObject(first), KGLKeyAnimationFrames);
    // Nothing is drawn in this test, so the image is handed over by the playing key itself and not
    // by a later frame.
    sprite->setValueForKey(KNumber::numberWithBool(true), KGLKeyAnimationPlaying);
    EXPECT_EQ(sprite->textureNonatomic(), first.get());
    sprite->setValueForKey(KMutableArray::arrayWithObject(KNumber::numberWithInt(1)), KGLKeyAnimationFrames);
    // Stopping hands over the first element as well, and here that replaces the earlier bitmap
    // with null.
    sprite->setValueForKey(KNumber::numberWithBool(false), KGLKeyAnimationPlaying);
    EXPECT_EQ(sprite->textureNonatomic(), nullptr);
}

TEST_F(KGLAnimatedSpriteDraw, WithoutItsQuadNeitherPlaysOnNorDraws) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLAnimatedSprite> sprite = tenFrames();
    sprite->setPlaying(true);
    draw();
    // Kind 0 takes the quad away while the animation is running.
    sprite->setVertexBufferKind(0);
    now() += 0.2001;
    EXPECT_EQ(centre(), rgba(0, 0, 0)) << "no quad: nothing drawn";
    EXPECT_EQ(sprite->currentFrameNonatomic(), 0) << "no quad: the frame does not move on";
    // The time is now 10.2001 s past the start, long after the last frame, but without a quad the
    // sprite does not act on it.
    now() += 10;
    draw();
    EXPECT_TRUE(sprite->isPlayingNonatomic()) << "no quad: the end of the frames is not reached";
    EXPECT_TRUE(sprite->isEffectivelyVisibleNonatomic());
    // The start time was kept while the quad was gone, so the first frame drawn with it finds the
    // animation over.
    sprite->setVertexBufferKind(2);
    EXPECT_EQ(centre(), rgba(0, 0, 0)) << "the quad back: the frames have run out";
    EXPECT_FALSE(sprite->isPlayingNonatomic());
}
