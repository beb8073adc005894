// Layers paint only in the frame after a change and keep a bitmap of their frame's pixel size.
#include "SceneTestSupport.h"

#include "scene/KGLLayer.h"

#include "imaging/KBitmap.h"
#include "scene/KGLValues.h"

using namespace scenetest;

namespace {

// Has to come before the class, whose base takes typeNameVal as a template argument.
K_CLASS_STATICS(CountingLayer);
class CountingLayer : public KInherits<KGLLayer, CountingLayer_statics::typeNameVal> {
public:
    // Replaces the paint hook with a counter. The canvas is ignored, so only the number of paints
    // and the last rectangle matter.
    void drawRectNonatomic(const KRect& rect, KBitmapCanvas*) override {
        ++paints;
        lastRect = rect;
    }
    int paints = 0;
    KRect lastRect{0, 0, 0, 0};
};

class KGLLayerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        tree = addTree();
        layer = node<CountingLayer>();
        tree->addSubObject(layer);
        layer->setFrame(KRect{0, 0, 20, 10});
        // This first frame already paints once, so every test starts with paints at 1.
        frame();
    }
    KSmartPtr<KGLRenderTree> tree;
    KSmartPtr<CountingLayer> layer;
};

}  // namespace

TEST_F(KGLLayerTest, PaintsOnceAfterEachChange) {
    ASSERT_TRUE(layer->bitmap());
    EXPECT_EQ(layer->bitmap()->size().width, 20);
    EXPECT_EQ(layer->paints, 1);
    frameAfter(0.016);
    // Asks for another frame without marking the layer as changed; drawing the scene again must
    // reuse the existing bitmap.
    manager->setNeedsDisplay(true);
    frameAfter(0.016);
    EXPECT_EQ(layer->paints, 1) << "nothing changed";
    layer->setNeedsRedraw();
    frameAfter(0.016);
    EXPECT_EQ(layer->paints, 2);
    frameAfter(0.016);
    EXPECT_EQ(layer->paints, 2);
}

TEST_F(KGLLayerTest, TheBitmapFollowsScaleAndFrame) {
    layer->setContentScale(2.0f);
    frameAfter(0.016);
    EXPECT_EQ(layer->bitmap()->size().width, 40);
    EXPECT_EQ(layer->paints, 2);
    // The paint rectangle is in pixels like the bitmap: 20 wide at scale 2 gives 40.
    EXPECT_EQ(layer->lastRect.width, 40);

    layer->setFrame(KRect{0, 0, 0, 10});
    frameAfter(0.016);
    EXPECT_FALSE(layer->bitmap()) << "a frame without area keeps no bitmap";
    layer->setFrame(KRect{0, 0, 5, 5});
    frameAfter(0.016);
    ASSERT_TRUE(layer->bitmap());
    // The scale of 2 still applies, so 5 becomes 10 pixels.
    EXPECT_EQ(layer->bitmap()->size().width, 10);
    // Only one more than before the empty frame: losing the area painted nothing, getting it back
    // painted once.
    EXPECT_EQ(layer->paints, 3);
}

TEST_F(KGLLayerTest, ALayerWithoutAreaStillPublishesWhereItIs) {
    layer->setFrame(KRect{0, 0, 0, 10});
    frameAfter(0.016);
    ASSERT_FALSE(layer->bitmap());
    // Moving the tree moves the layer's world matrix, bitmap or not.
    KMatrix moved;
    moved.initWithScaleAndTranslation(1, 1, 1, 30, 40, 0);
    tree->setTransform(moved);
    manager->setNeedsDisplay(true);
    frameAfter(0.016);
    KSmartPtr<KObject> published = layer->valueForKey(KGLKeyWorldTransform);
    KGLTransformValue* world = kQueryClass<KGLTransformValue>(static_cast<MObject*>(published.get()));
    ASSERT_TRUE(world);
    // Elements 12 and 13 hold the x and y translation.
    EXPECT_FLOAT_EQ(world->matrix().m[12], 30.0f);
    EXPECT_FLOAT_EQ(world->matrix().m[13], 40.0f);
}
