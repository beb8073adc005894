// The scene object's own bookkeeping (defaults, keys, boxes, content size, recognizer order,
// children ranges), the pass records, level-of-detail choice and the GPU-side objects over a
// recording GL table.
#include "SceneTestSupport.h"

#include "scene/KGLFrameBuffer.h"
#include "scene/KGLGestureRecognizer.h"
#include "scene/KGLLODObject.h"
#include "scene/KGLModel.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLValues.h"

#include "core/KNumber.h"

using namespace scenetest;

namespace {

K_CLASS_STATICS(PriorityRecognizer);
class PriorityRecognizer : public KInherits<KGLGestureRecognizer, PriorityRecognizer_statics::typeNameVal> {
public:
    // The id has no part in sorting; the priority alone is what the object under test can ask for.
    PriorityRecognizer(int32_t p, int32_t i) : value(p), id(i) {}
    int32_t priority() override { return value; }
    int32_t value, id;
};

// A back end with its own line state: scene code holds the base class and must reach it.
K_CLASS_STATICS(LineWidthRecorder);
class LineWidthRecorder : public KInherits<KGLStateManager, LineWidthRecorder_statics::typeNameVal> {
public:
    using KInherits::KInherits;
    // Stores the width and leaves the base alone, so neither its cache nor its GL table takes
    // part. A repeated width therefore appears twice in the list.
    KResult setLineWidth(float width) override {
        widths.push_back(width);
        return 0;
    }
    std::vector<float> widths;
};

K_CLASS_STATICS(FakeFrameBuffer);
class FakeFrameBuffer : public KInherits<KGLFrameBuffer, FakeFrameBuffer_statics::typeNameVal> {
public:
    void onLostContext() override { ++lost; }
    void onResetContext() override {}
    void deleteResources() override { ++deleted; }
    KResult createWithOptions(bool, bool) override { return 0; }
    KResult attachColorTexture(KGLTexture*) override { return 0; }
    // The result is a field so that a test can make the detach fail after a first texture was
    // attached normally.
    KResult detachColorTexture(KGLTexture*) override { return detachResult; }
    KResult detachResult = 0;
    int lost = 0, deleted = 0;
};

K_CLASS_STATICS(FakeTexture);
class FakeTexture : public KInherits<KGLTexture, FakeTexture_statics::typeNameVal> {
public:
    KResult setPixels(KBitmap*) override { return 0; }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}
};

class KGLSceneObjectTest : public SceneFixture {};

}  // namespace

TEST_F(KGLSceneObjectTest, ANewObjectsDefaultsAndKeys) {
    KSmartPtr<KGLSceneObject> o = kNew<KGLSceneObject>();
    EXPECT_TRUE(o->isEffectivelyVisibleNonatomic());
    EXPECT_TRUE(o->userInteractionsEnabled());
    EXPECT_TRUE(o->cullable);
    EXPECT_EQ(o->tag, -1);
    EXPECT_EQ(o->contentScaleNonatomic(), 1.0f);
    EXPECT_EQ(o->subObjectsNonatomic()->count(), 0u);
    KGLLayoutState s = o->contentSize();
    EXPECT_EQ(s.width, 0);
    EXPECT_FALSE(s.fillsWidth);
    // Keys 0 and 10 are refused with false, even though the value itself is a proper number. A
    // caller can tell an unknown key from an accepted null, which returns true below.
    EXPECT_FALSE(o->setValueForKey(KNumber::numberWithInt(1), 0));
    EXPECT_FALSE(o->setValueForKey(KNumber::numberWithInt(1), 10));
    EXPECT_TRUE(o->setValueForKey(nullptr, KGLKeyVisible));
    EXPECT_FALSE(o->isEffectivelyVisibleNonatomic()) << "null gives false";
    // The key for the children's storage cannot be read back as a value; it yields nothing, while
    // the transform key wraps its matrix in a value object.
    EXPECT_FALSE(o->valueForKey(KGLKeySubObjectStorage));
    EXPECT_TRUE(kQueryClass<KGLTransformValue>(o->valueForKey(KGLKeyTransform)));
}

TEST_F(KGLSceneObjectTest, BoxesFollowChildrenAndTransform) {
    KSmartPtr<KGLSceneObject> parent = kNew<KGLSceneObject>(), child = kNew<KGLSceneObject>(),
                              empty = kNew<KGLSceneObject>();
    KGLBBox box;
    box.initWithCoordinates(0, 0, 0, 10, 10, 0);
    child->setBoundingBoxNonatomic(box);
    parent->addSubObjectNonatomic(child);
    parent->addSubObjectNonatomic(empty);
    // The child's 10 x 10 box is merged into the parent's when it is added. The second child has
    // an empty box and must not stretch or reset the result.
    EXPECT_EQ(parent->boundingBox().width, 10);
    parent->removeSubObjectNonatomic(child);
    // The parent's box only grows here: removal does not recompute it from the remaining children.
    // The content size checks below depend on this width of 10 still being there.
    EXPECT_EQ(parent->boundingBox().width, 10) << "removing does not shrink";
    EXPECT_TRUE(empty->worldBoundingBox().isEmpty());

    // The limit is a plain field, so writing it does not drop the cached content size; the
    // explicit invalidation is needed before the new limit shows. A limit of 5 cuts the width of
    // 10, and 0 means no limit.
    parent->maximumWidth = 5;
    parent->invalidateContentSize();
    EXPECT_EQ(parent->contentSize().width, 5);
    parent->maximumWidth = 0;
    parent->invalidateContentSize();
    EXPECT_EQ(parent->contentSize().width, 10);

    KGLBBox union1;
    union1.initWithCoordinates(0, 0, 0, 1, 1, 1);
    KGLBBox other;
    other.initWithCoordinates(-1, 2, 0, 1, 1, 1);
    // The boxes span -1 to 1 across once joined, and 0 to 1 with 2 to 3 upwards, so the height is
    // 3 with the gap between them included.
    union1.unionWith(other);
    EXPECT_EQ(union1.x, -1);
    EXPECT_EQ(union1.height, 3);
}

TEST_F(KGLSceneObjectTest, AddingInvalidatesTheContentSizeRemovingDoesNot) {
    KSmartPtr<TestNode> parent = node(), child = node();
    // Asking for the size also computes and stores it, which is what makes it valid for the check
    // that follows.
    parent->contentSize();
    EXPECT_TRUE(parent->isContentSizeValid());
    parent->addSubObject(child);
    EXPECT_FALSE(parent->isContentSizeValid());
    // Applies the pending addition first, so that the child is really there to be removed. The
    // size is then computed again, since the addition had made it invalid.
    frame();
    parent->contentSize();
    parent->removeSubObject(child);
    EXPECT_TRUE(parent->isContentSizeValid());
}

TEST_F(KGLSceneObjectTest, RecognizersSortByDescendingPriorityStably) {
    KSmartPtr<KGLSceneObject> o = kNew<KGLSceneObject>();
    KSmartPtr<PriorityRecognizer> a = kNew<PriorityRecognizer>(0, 1), b = kNew<PriorityRecognizer>(5, 2),
                                  c = kNew<PriorityRecognizer>(0, 3);
    o->addGestureRecognizer(a);
    o->addGestureRecognizer(b);
    o->addGestureRecognizer(c);
    KMutableArray* list = o->gestureRecognizers();
    // The priorities are 0, 5 and 0, so b moves to the front, and a stays ahead of c because it
    // was added first.
    EXPECT_EQ(list->objectPointerAtIndex(0), static_cast<KObject*>(b.get()));
    EXPECT_EQ(list->objectPointerAtIndex(1), static_cast<KObject*>(a.get()));
    EXPECT_EQ(list->objectPointerAtIndex(2), static_cast<KObject*>(c.get()));
    EXPECT_EQ(a->view(), o.get());
    o->removeGestureRecognizer(a);
    EXPECT_EQ(a->view(), nullptr);
    // The list fetched before the removal shows the new count, so it is the object's own live
    // array and not a snapshot.
    EXPECT_EQ(list->count(), 2u);
}

TEST_F(KGLSceneObjectTest, DetachingARangeClearsThoseParentsOnly) {
    KSmartPtr<KGLSceneObject> parent = kNew<KGLSceneObject>();
    // The vector holds its own references, so detached children can still be asked for their
    // parent after the parent's list has let them go.
    std::vector<KSmartPtr<KGLSceneObject>> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(kNew<KGLSceneObject>());
        parent->addSubObjectNonatomic(kids.back());
    }
    // The range is a start and a length: indexes 2 and 3 go, and the child at index 4 moves down
    // to 2 with its parent pointer intact.
    parent->detachSubObjectsInRange(KRange{2, 2});
    EXPECT_EQ(parent->subObjectsNonatomic()->count(), 3u);
    EXPECT_EQ(kids[2]->parentNonatomic(), nullptr);
    EXPECT_EQ(kids[3]->parentNonatomic(), nullptr);
    EXPECT_EQ(kids[4]->parentNonatomic(), parent.get());
}

TEST_F(KGLSceneObjectTest, ScaleChangesReachEveryTreeAtTheNextCommit) {
    KSmartPtr<KGLRenderTree> tree = addTree();
    KSmartPtr<TestNode> n = node();
    tree->addSubObject(n);
    frame();
    // The context receives the new scale straight away, but the node's current value stays 1 until
    // the commit. Its plain getter already answers with the 2 to come.
    manager->setContentScale(2.0f);
    EXPECT_EQ(manager->contentScale(), 2.0f);
    EXPECT_EQ(context->contextInfo.contentScale, 2.0f);
    EXPECT_EQ(n->contentScaleNonatomic(), 1.0f);
    EXPECT_EQ(n->contentScale(), 2.0f);
    frame();
    EXPECT_EQ(n->contentScaleNonatomic(), 2.0f);
}

// Without a notifier renderer the manager's scales are those of its context, also when the
// context's owner changes them.
TEST_F(KGLSceneObjectTest, ScalesWithoutANotifierAreTheContexts) {
    ASSERT_EQ(manager->notifierRenderer(), nullptr);
    // Written straight into the context, past the manager's setters, so a manager that kept its
    // own copies would answer with old values.
    context->contextInfo.contentScale = 2.0f;
    context->contextInfo.guiScale = 1.5f;
    context->contextInfo.thirdScale = 3.0f;
    EXPECT_EQ(manager->contentScale(), 2.0f);
    EXPECT_EQ(manager->guiScale(), 1.5f);
    EXPECT_EQ(manager->thirdScale(), 3.0f);
    manager->setGUIScale(1.25f);
    EXPECT_EQ(context->contextInfo.guiScale, 1.25f);
    EXPECT_EQ(manager->guiScale(), 1.25f);
}

TEST(KGLPrepareInfoTest, CopiesAreIndependent) {
    KMatrix parent;
    parent.initWithTranslation(1, 2, 3);
    KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
        parent, KMatrix(), KMatrix(), KRect{0, 0, 10, 10}, KRect{0, 0, 10, 10}, 0.5f, 1.0f, false, false, 4, 5);
    info->spare = KNumber::numberWithInt(1);
    KSmartPtr<KGLPrepareInfo> copy = kQueryClass<KGLPrepareInfo>(info->copy());
    ASSERT_TRUE(copy);
    // Matrices are copied by value, so resetting the copy's matrix leaves the translation of 1 in
    // the original's m[12]. The spare object, in contrast, is shared: both records point at the
    // same one.
    copy->parentMatrix.init();
    copy->originX = 9;
    EXPECT_EQ(info->parentMatrix.m[12], 1.0f);
    EXPECT_EQ(info->originX, 4);
    EXPECT_EQ(copy->spare.get(), info->spare.get());
    EXPECT_FALSE(copy->needsAnotherFrame);
    KSmartPtr<KGLRenderInfo> pass =
        KGLRenderInfo::renderInfoWithViewport(true, KRect{0, 0, 10, 10}, KRect{1, 2, 3, 4}, KMatrix(), 2.0f);
    pass->spare = KNumber::numberWithInt(1);
    KSmartPtr<KGLRenderInfo> render = kQueryClass<KGLRenderInfo>(pass->copy());
    ASSERT_TRUE(render);
    // A render record's copy drops the spare object, unlike a prepare record's copy, but keeps the
    // picking flag, the frame and the scale.
    EXPECT_FALSE(render->spare);
    EXPECT_TRUE(render->picking);
    EXPECT_EQ(render->frame.y, 2);
    EXPECT_EQ(render->renderScale, 2.0f);
}

TEST(KGLLODObjectTest, TheChosenLevelStaysWithinTheList) {
    const std::vector<float> falling = {400, 200, 100};
    struct Row {
        float size;
        uint64_t expected;
    } rows[] = {{500, 0}, {150, 2}, {50, 2}, {300, 0}};
    // A size of 300 is under the first threshold and still gives level 0, while 150, under both
    // 400 and 200, gives 2. With all thresholds above it, 50 also ends at 2, the last index.
    for (const Row& row : rows)
        EXPECT_EQ(KGLLODObject::levelIndexForSize(falling, row.size), row.expected) << row.size;
    // Where the next level would be one past the end, the choice is the last level.
    EXPECT_EQ(KGLLODObject::levelIndexForSize({400, 200}, 150), 1u);
    EXPECT_EQ(KGLLODObject::levelIndexForSize({400}, 1), 0u);
    // The index is unsigned, so an empty list must give 0 and not one less than its count. The
    // caller still has to check that there is a level to take.
    EXPECT_EQ(KGLLODObject::levelIndexForSize({}, 1), 0u);

    // The thresholds are the levels' own: 400, 200 and 100 in their models' layouts.
    KSmartPtr<KGLLODObject> lod = kNew<KGLLODObject>();
    KGLBBox box;
    // Sides of 30 and 40 have a diagonal of 50. The orthographic range of 100 over a viewport of
    // 100 maps one unit to one pixel, so the projected size is 50 too.
    box.initWithCoordinates(0, 0, 0, 30, 40, 0);
    lod->setBoundingBoxNonatomic(box);
    KSmartPtr<KMutableArray> levels = KMutableArray::array();
    for (float threshold : falling) {
        KGLVertexLayout layout;
        layout.initDefault();
        layout.lodThreshold = threshold;
        levels->addObject(KGLModel::modelWithLayout(layout));
    }
    lod->setLevels(levels);
    EXPECT_EQ(lod->levelsNonatomic(), levels.get());
    EXPECT_EQ(lod->modelNonatomic(), levels->objectPointerAtIndex(0)) << "the first level until a pass chooses";
    KMatrix ortho;
    ortho.initWithOrtho(0, 100, 0, 100, -1, 1);
    KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
        KMatrix(), ortho, KMatrix(), KRect{0, 0, 100, 100}, KRect{0, 0, 100, 100}, 0, 1, false, false, 0, 0);
    EXPECT_NEAR(lod->projectedSize(ortho, KMatrix(), KSize{100, 100}), 50.0f, 1e-3);
    // A projected size of 50 shows the least detailed level, as the object's own model.
    lod->prepare(info);
    // 50 is below 400, 200 and 100, so the pass picks index 2 and replaces the first level as the
    // object's model.
    EXPECT_EQ(lod->modelNonatomic(), levels->objectPointerAtIndex(2));
    EXPECT_EQ(lod->vertexBufferKind(), 1);
}

TEST_F(KGLSceneObjectTest, TheStateManagerCachesLineWidthAndPolygonOffset) {
    KGLStateManager* state = manager->stateManager();
    ASSERT_TRUE(state);
    state->setLineWidth(1.0f);  // the first width after the manager's reset is sent
    state->setLineWidth(1.0f);  // the cached width: no call
    state->setLineWidth(2.0f);
    state->setLineWidth(2.0f);
    state->setPolygonOffsetFillEnabled(true);
    state->setPolygonOffsetFillEnabled(true);
    state->setPolygonOffsetFillEnabled(false);
    // Seven requests lead to six calls: the repeated widths and the repeated enable send nothing,
    // but each real switch of the polygon offset makes two calls, the capability and then the
    // factors, which go to 1 when on and back to 0 when off.
    std::vector<std::string> expected = {"lineWidth 1.000000",
                                         "lineWidth 2.000000",
                                         "enable " + std::to_string(kGLPolygonOffsetFill),
                                         "polygonOffset 1.000000 1.000000",
                                         "disable " + std::to_string(kGLPolygonOffsetFill),
                                         "polygonOffset 0.000000 0.000000"};
    EXPECT_EQ(GLRecord::calls(), expected);
}

TEST_F(KGLSceneObjectTest, ABackEndsOwnLineWidthIsReachedThroughTheBase) {
    KSmartPtr<LineWidthRecorder> recorder = kNew<LineWidthRecorder>(context.get());
    // Calling through a reference to the base proves that the method is dispatched virtually;
    // calls on the recorder's own type would reach the override either way.
    KGLStateManager& state = *recorder;
    GLRecord::calls().clear();
    state.setLineWidth(2.0f);
    state.setLineWidth(2.0f);
    EXPECT_EQ(recorder->widths, (std::vector<float>{2.0f, 2.0f})) << "the back end decides what to cache";
    EXPECT_TRUE(GLRecord::calls().empty()) << "the base's table is not used";
}

TEST_F(KGLSceneObjectTest, AResetStateSendsTheLineWidthAndPolygonOffsetAgain) {
    // A context made anew starts at width 1 without polygon offset, whatever the old one had: a
    // line model drawn at 3 with an offset must send both again after the reset.
    KGLStateManager* state = manager->stateManager();
    ASSERT_TRUE(state);
    state->setLineWidth(3.0f);
    state->setPolygonOffsetFillEnabled(true);
    GLRecord::calls().clear();
    // The cache must forget the old context's values, or the same width of 3 would be taken for
    // already set and never reach the new one. The two states differ afterwards: polygon offset is
    // assumed to be off, so disabling it is skipped, while the next width is sent.
    state->resetState();
    EXPECT_TRUE(GLRecord::calls().empty()) << "a reset makes no call";
    state->setPolygonOffsetFillEnabled(false);  // what the new context has: nothing to send
    state->setLineWidth(3.0f);
    state->setPolygonOffsetFillEnabled(true);
    std::vector<std::string> expected = {"lineWidth 3.000000", "enable " + std::to_string(kGLPolygonOffsetFill),
                                         "polygonOffset 1.000000 1.000000"};
    EXPECT_EQ(GLRecord::calls(), expected);
}

TEST_F(KGLSceneObjectTest, FrameBuffersAttachAndAreReachedByContextLoss) {
    // A state manager of its own, apart from the fixture's, so the count of frame buffers starts
    // from nothing.
    KSmartPtr<KGLStateManager> state = kNew<KGLStateManager>(context.get());
    EXPECT_FALSE(KGLFrameBuffer::frameBufferWithOptions(state, true, false)) << "no back end";
    KSmartPtr<FakeFrameBuffer> fb = kNew<FakeFrameBuffer>();
    // Setting the state manager is what registers the frame buffer, and the later calls for
    // context loss reach it through that registration.
    fb->setStateManager(state);
    EXPECT_EQ(state->frameBufferCount(), 1u);
    EXPECT_EQ(fb->attachTexture(nullptr), 0);
    KSmartPtr<FakeTexture> t1 = kNew<FakeTexture>(), t2 = kNew<FakeTexture>();
    EXPECT_EQ(fb->attachTexture(t1), 0);
    fb->detachResult = -5;
    // The old texture has to be detached before the new one goes on. When that fails, the error is
    // handed to the caller unchanged and t2 is not taken.
    EXPECT_EQ(fb->attachTexture(t2), -5);
    EXPECT_EQ(fb->colorTexture(), t1.get()) << "a failed detach keeps the old texture";
    state->onLostContext();
    state->deleteAllResources();
    EXPECT_EQ(fb->lost, 1);
    EXPECT_EQ(fb->deleted, 1);
    // Dropping the last reference destroys the buffer and takes it off the list, so the state
    // manager's registration does not keep it alive.
    fb = nullptr;
    EXPECT_EQ(state->frameBufferCount(), 0u);

    struct Program : KGLProgram {
        void onLostContext() override {}
        void onResetContext() override {}
        void deleteResources() override {}
    };
    Program p;
    // With null passed for both object arguments, initialisation must return an error code before
    // it makes use of the names.
    EXPECT_EQ(p.initWithVertexAndFragmentNamesInLibrary(nullptr, "v", "f", nullptr), -7);
}
