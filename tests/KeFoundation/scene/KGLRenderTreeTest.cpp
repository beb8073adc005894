// Render trees without a GPU: their keys and defaults, the projection that follows the frame,
// frustum culling, and what the prepare walk visits and reports.
#include "SceneTestSupport.h"

#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderTree.h"
#include "scene/KGLSprite.h"
#include "scene/KGLValues.h"

#include "core/KNumber.h"
#include "imaging/KColor.h"

#include <cmath>

using namespace scenetest;

namespace {

// Drives render trees through their setters, direct queries and prepare passes, and checks the
// state each step leaves behind. Tests that need a walk take a tree from the fixture, give it a
// frame with a Nonatomic setter that acts at once, add nodes and call frame(), which applies the
// pending additions and prepares the tree. The flag preparedThisFrame on a test node then shows
// whether the walk reached it. AnimatingNode provides the signal that travels the other way, from
// a deep child up to the result of prepareTree.
K_CLASS_STATICS(AnimatingNode);
// Asks for another frame whenever it is prepared.
class AnimatingNode : public KInherits<TestNode, AnimatingNode_statics::typeNameVal> {
public:
    KMatrix prepare(KGLPrepareInfo* info) override {
        // The request goes out through the shared info object, since the return value is only the
        // matrix. The base prepare must still run, because the test also expects preparedThisFrame
        // on this node.
        info->needsAnotherFrame = true;
        return TestNode::prepare(info);
    }
};

KGLBBox boxOf(double x, double y, double w, double h) {
    KGLBBox box;
    box.initWithCoordinates(x, y, 0, w, h, 0);
    return box;
}

class KGLRenderTreeTest : public SceneFixture {};

}  // namespace

TEST_F(KGLRenderTreeTest, DefaultsAndKeysWithTheirNullValues) {
    // Made without the fixture's addTree, so the values read here are the constructor's own and no
    // frame or pass has touched them.
    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    const float* clear = tree->clearColorNonatomic();
    EXPECT_FLOAT_EQ(clear[0], 0.2f);
    EXPECT_FLOAT_EQ(clear[2], 0.5f);
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    EXPECT_EQ(tree->clearFlagsNonatomic(), 3);
    EXPECT_FALSE(tree->usesDepthBuffer());
    EXPECT_FALSE(tree->useColorPickingNonatomic());
    EXPECT_TRUE(tree->frameBufferNeedsUpdate());
    for (const char* name :
         {KGLSprite_statics::typeNameVal, KGLTexturedObject_statics::typeNameVal, KGLShadedObject_statics::typeNameVal})
        EXPECT_NE(tree->queryClass(name), nullptr) << name;

    // The clear colour is kept premultiplied and read back so.
    tree->setValueForKey(KColor::colorWithFloats(1.0f, 0.5f, 0.0f, 0.5f), KGLKeyClearColor);
    float back[4];
    kQueryClass<KColor>(tree->valueForKey(KGLKeyClearColor))->components(back);
    // Alpha 0.5 scales red 1.0 to 0.5 and green 0.5 to 0.25. The tolerance is one step of an 8-bit
    // channel, enough for a colour that is rounded to bytes on the way.
    EXPECT_NEAR(back[0], 0.5f, 1.0f / 255);
    EXPECT_NEAR(back[1], 0.25f, 1.0f / 255);
    EXPECT_NEAR(back[3], 0.5f, 1.0f / 255);

    struct Case {
        int32_t key;
        bool answers;
    } keys[] = {{21, true}, {22, true}, {23, true}, {24, true}, {25, true}, {26, true}, {27, true}};
    for (const Case& c : keys)
        EXPECT_EQ(tree->setValueForKey(nullptr, c.key), c.answers) << c.key;
    // Null is accepted by each key from 21 to 27 but does not bring back the defaults: the flags
    // go from 3 to 0 and the clear colour's alpha from 1 to 0, while the render scale becomes 1
    // and the projection the identity.
    EXPECT_EQ(tree->clearFlagsNonatomic(), 0) << "null clears nothing";
    EXPECT_EQ(tree->clearColorNonatomic()[3], 0.0f);
    EXPECT_FALSE(tree->clipsToFrameNonatomic());
    EXPECT_EQ(kQueryClass<KNumber>(tree->valueForKey(KGLKeyRenderScale))->floatValue(), 1.0f);
    EXPECT_TRUE(
        KMatrix::isEqual(kQueryClass<KGLTransformValue>(tree->valueForKey(KGLKeyProjection))->matrix(), KMatrix()));
    // A capture request on a tree that does not pick does nothing.
    EXPECT_TRUE(tree->setValueForKey(nullptr, KGLKeyColorPickingCapture));
}

TEST_F(KGLRenderTreeTest, TheProjectionFollowsTheFrameUnlessTheTreeManagesItsOwn) {
    KSmartPtr<KGLRenderTree> tree = addTree();
    tree->setProjectionRect(KRect{0, 0, 10, 10});
    KMatrix ten = tree->projectionMatrix();
    // An orthographic scale is 2 divided by the extent, so a width of 10 gives 0.2. The getter
    // already answers with it before frame() has applied the change.
    EXPECT_FLOAT_EQ(ten.m[0], 0.2f) << "the pending projection answers";
    frame();
    tree->setFrameNonatomic(KRect{0, 0, 200, 100});
    // 2 / 200 gives 0.01 across and 2 / 100 gives 0.02 down. The rectangle of 10 x 10 set earlier
    // has no say any more.
    EXPECT_FLOAT_EQ(tree->projection.m[0], 0.01f) << "the frame replaced it";
    EXPECT_FLOAT_EQ(tree->projection.m[5], 0.02f);

    tree->setAutomaticProjectionNonatomic(false);
    // The six floats are the bounds of an orthographic box in pairs: 0 to 4 across gives 2 / 4 =
    // 0.5 in m[0], and 0 to 2 gives 2 / 2 = 1.0 in m[5]. With the automatic projection off, the
    // later change to a 50 x 50 frame must leave both alone.
    tree->setValueForKey(KGLFloatArrayValue::valueWith({0, 4, 0, 2, -1, 1}), KGLKeyProjection);
    tree->setFrameNonatomic(KRect{0, 0, 50, 50});
    EXPECT_FLOAT_EQ(tree->projection.m[0], 0.5f) << "kept";
    EXPECT_FLOAT_EQ(tree->genericProjection.m[5], 1.0f);
    tree->setValueForKey(KNumber::numberWithInt(1), KGLKeyProjection);
    EXPECT_TRUE(KMatrix::isEqual(tree->projection, KMatrix())) << "a value of another class counts as none";
    EXPECT_FLOAT_EQ(tree->frameInPixels().width, 50.0f);
}

TEST_F(KGLRenderTreeTest, RenderScaleAndBufferOptionsMarkTheFrameBuffer) {
    KSmartPtr<KGLRenderTree> tree = kNew<KGLRenderTree>();
    tree->ensureFrameBuffer();
    EXPECT_FALSE(tree->frameBufferNeedsUpdate());
    tree->setRenderScaleNonatomic(1.0f);
    EXPECT_FALSE(tree->frameBufferNeedsUpdate()) << "the same scale";
    // NaN compares unequal even to itself, so a check for an unchanged scale can never hold it
    // back.
    tree->setRenderScaleNonatomic(std::nanf(""));
    EXPECT_TRUE(tree->frameBufferNeedsUpdate()) << "NaN always counts as new";
    tree->ensureFrameBuffer();
    tree->setContentScaleNonatomic(2);
    EXPECT_FALSE(tree->frameBufferNeedsUpdate()) << "the content scale alone does not";
    tree->setFrameNonatomic(KRect{0, 0, 5, 5});
    EXPECT_TRUE(tree->frameBufferNeedsUpdate());
}

TEST_F(KGLRenderTreeTest, CullingSkipsBoxesOutsideOnePlaneButNeverEmptyOnes) {
    KSmartPtr<KGLRenderTree> tree = addTree();
    tree->setFrameNonatomic(KRect{0, 0, 100, 100});
    EXPECT_TRUE(tree->boxIntersectsFrustum(boxOf(500, 500, 1, 1))) << "culling off";
    tree->setCullingEnabledNonatomic(true);
    // The planes are refreshed by hand because the queries below run before any pass, and they
    // must match the frame set above.
    tree->updateFrustumPlanes();
    struct Case {
        KGLBBox box;
        bool inside;
    } cases[] = {
        {boxOf(10, 10, 5, 5), true},   {boxOf(-20, 10, 10, 5), false}, {boxOf(-20, 10, 30, 5), true},
        {boxOf(150, 10, 5, 5), false}, {boxOf(10, 101, 5, 5), false},  {KGLBBox(), true},
    };
    // The frame spans 0 to 100 on both axes. A box from -20 to -10 lies wholly left of it, while
    // the same start with width 30 reaches 10 and counts as inside. A box starting at 101 misses
    // by one unit, and an empty box is kept because it says nothing about where its object is.
    for (const Case& c : cases)
        EXPECT_EQ(tree->boxIntersectsFrustum(c.box), c.inside) << c.box.x << "," << c.box.y;

    // A cullable object wholly outside is not prepared; one that is not cullable is.
    KSmartPtr<TestNode> outside = node<TestNode>();
    outside->setBoundingBoxNonatomic(boxOf(300, 300, 5, 5));
    KSmartPtr<TestNode> kept = node<TestNode>();
    kept->setBoundingBoxNonatomic(boxOf(300, 300, 5, 5));
    kept->cullable = false;
    tree->addSubObject(outside);
    tree->addSubObject(kept);
    frame();
    EXPECT_FALSE(outside->preparedThisFrame);
    EXPECT_TRUE(kept->preparedThisFrame);
}

TEST_F(KGLRenderTreeTest, HiddenObjectsAreSkippedAndADeepRequestForAnotherFrameArrives) {
    KSmartPtr<KGLRenderTree> tree = addTree();
    tree->setFrameNonatomic(KRect{0, 0, 100, 100});
    KSmartPtr<TestNode> hidden = node<TestNode>();
    KSmartPtr<TestNode> middle = node<TestNode>();
    KSmartPtr<TestNode> inner = node<TestNode>();
    KSmartPtr<AnimatingNode> deep = node<AnimatingNode>();
    tree->addSubObject(hidden);
    tree->addSubObject(middle);
    middle->addSubObject(inner);
    inner->addSubObject(deep);
    hidden->setVisible(false);
    frame();
    EXPECT_FALSE(hidden->preparedThisFrame);
    EXPECT_TRUE(deep->preparedThisFrame);
    // The flag is raised three levels below the tree, so it has to pass through inner and middle,
    // which ask for nothing themselves.
    EXPECT_TRUE(tree->prepareTree(0));

    // A sprite's frame origin moves its children's origin.
    KSmartPtr<KGLSprite> holder = node<KGLSprite>();
    // The size is zero on purpose: only the position 7, 9 matters for the child's origin.
    holder->setFrameNonatomic(KRect{7, 9, 0, 0});
    KSmartPtr<KGLSprite> child = node<KGLSprite>();
    tree->addSubObject(holder);
    holder->addSubObject(child);
    frame();
    EXPECT_EQ(child->treeOriginNonatomic().x, 7);
    EXPECT_EQ(child->treeOriginNonatomic().y, 9);
}

TEST_F(KGLRenderTreeTest, AnObjectThatSortsByDistanceHasItsChildrenPaintedBackToFront) {
    KSmartPtr<KGLRenderTree> tree = addTree();
    tree->setFrameNonatomic(KRect{0, 0, 100, 100});
    KSmartPtr<TestNode> group = node<TestNode>();
    KSmartPtr<TestNode> near = node<TestNode>();
    KSmartPtr<TestNode> far = node<TestNode>();
    KSmartPtr<TestNode> middle = node<TestNode>();
    near->setBoundingBoxNonatomic(boxOf(1, 1, 1, 1));
    far->setBoundingBoxNonatomic(boxOf(30, 40, 1, 1));
    middle->setBoundingBoxNonatomic(boxOf(10, 10, 1, 1));
    tree->addSubObject(group);
    // Added as near, far, middle, so neither this order nor its reverse matches the expected far,
    // middle, near; only a real sort can produce it. The box corners lie about 1.4, 50 and 14
    // units from the scene's origin.
    group->addSubObject(near);
    group->addSubObject(far);
    group->addSubObject(middle);
    frame();
    EXPECT_EQ(group->subObjectsNonatomic()->objectPointerAtIndex(0), near.get()) << "off by default";

    group->sortsSubObjectsByDistance = true;
    // The pass reorders the stored list of children itself, so the new order shows in
    // subObjectsNonatomic and not just in what is painted.
    tree->prepareTree(0);
    KMutableArray* order = group->subObjectsNonatomic();
    ASSERT_EQ(order->count(), 3u);
    EXPECT_EQ(order->objectPointerAtIndex(0), far.get());
    EXPECT_EQ(order->objectPointerAtIndex(1), middle.get());
    EXPECT_EQ(order->objectPointerAtIndex(2), near.get());
}
