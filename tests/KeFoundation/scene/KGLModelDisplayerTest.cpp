// The model displayer's keys (primitive type, line width, polygon offset) with their defaults,
// and poly objects taking the vertex repository's models by kind and by key.
#include "SceneTestSupport.h"

#include "scene/KGLModelDisplayer.h"
#include "scene/KGLModelKey.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLSphereModel.h"
#include "scene/KGLVertexRepo.h"

#include "core/KNumber.h"
#include "core/KString.h"

using namespace scenetest;

namespace {

class KGLModelDisplayerTest : public SceneFixture {};

}  // namespace

TEST_F(KGLModelDisplayerTest, KeysTakeNumbersAndFallBackToTheirDefaults) {
    KSmartPtr<KGLModelDisplayer> displayer = node<KGLModelDisplayer>();
    EXPECT_EQ(displayer->primitiveType(), KGLPrimitiveTriangles);
    EXPECT_EQ(displayer->lineWidth(), 0.0f);
    EXPECT_FALSE(displayer->usesPolygonOffset());
    // The class chain answers by its names' addresses.
    for (const char* name : {KGLModelDisplayer_statics::typeNameVal, KGLTexturedObject_statics::typeNameVal,
                             KGLPolyObject_statics::typeNameVal, KGLShadedObject_statics::typeNameVal,
                             KGLSceneObject_statics::typeNameVal, KGLObject_statics::typeNameVal})
        EXPECT_NE(displayer->queryClass(name), nullptr) << name;

    // Queued values answer before the commit, stored ones after.
    displayer->setPrimitiveType(KGLPrimitiveLineStrip);
    displayer->setLineWidth(2.5f);
    displayer->setUsesPolygonOffset(true);
    EXPECT_EQ(displayer->primitiveType(), KGLPrimitiveLineStrip);
    EXPECT_EQ(displayer->primitiveTypeNonatomic(), KGLPrimitiveTriangles);
    frame();
    EXPECT_EQ(displayer->primitiveTypeNonatomic(), KGLPrimitiveLineStrip);
    EXPECT_EQ(displayer->lineWidthNonatomic(), 2.5f);
    EXPECT_TRUE(displayer->usesPolygonOffsetNonatomic());
    EXPECT_EQ(displayer->lineWidth(), 2.5f);

    // Whatever type the setter takes, the value comes back by key as a KNumber, here an integer
    // for the primitive type and below a float for the line width.
    KSmartPtr<KNumber> type = kQueryClass<KNumber>(displayer->valueForKey(KGLKeyPrimitiveType));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->intValue(), KGLPrimitiveLineStrip);
    KSmartPtr<KNumber> width = kQueryClass<KNumber>(displayer->valueForKey(KGLKeyLineWidth));
    ASSERT_TRUE(width);
    EXPECT_EQ(width->floatValue(), 2.5f);

    // Null, or a value that is no number, restores each default.
    for (KSmartPtr<KObject> value : {KSmartPtr<KObject>(), KSmartPtr<KObject>(KString::stringWithUTF8String("7"))}) {
        // All three are moved away from their defaults and committed first; otherwise the checks
        // below would also pass if setValueForKey did nothing.
        displayer->setPrimitiveType(KGLPrimitivePoints);
        displayer->setLineWidth(4);
        displayer->setUsesPolygonOffset(true);
        frame();
        // The result says that the key is known, not that the value was usable, so it is true for
        // null and for a string too. The change applies at once, without a frame in between.
        EXPECT_TRUE(displayer->setValueForKey(value, KGLKeyPrimitiveType));
        EXPECT_TRUE(displayer->setValueForKey(value, KGLKeyLineWidth));
        EXPECT_TRUE(displayer->setValueForKey(value, KGLKeyPolygonOffset));
        EXPECT_EQ(displayer->primitiveTypeNonatomic(), KGLPrimitiveTriangles);
        EXPECT_EQ(displayer->lineWidthNonatomic(), 0.0f);
        EXPECT_FALSE(displayer->usesPolygonOffsetNonatomic());
    }
    // Other keys go down the chain.
    EXPECT_TRUE(displayer->setValueForKey(KNumber::numberWithInt(0), KGLKeyFilteringMode));
    EXPECT_EQ(displayer->filteringModeNonatomic(), 0);
}

TEST_F(KGLModelDisplayerTest, RenderWithoutModelOrEffectTouchesNoState) {
    KSmartPtr<KGLModelDisplayer> displayer = node<KGLModelDisplayer>();
    displayer->setUsesPolygonOffset(true);
    displayer->setPrimitiveType(KGLPrimitiveLines);
    displayer->setLineWidth(3);
    frame();
    // Drops the calls recorded during setup and the frame above, so that only the two renders
    // below can leave a trace.
    GLRecord::calls().clear();
    KSmartPtr<KGLRenderInfo> info =
        KGLRenderInfo::renderInfoWithViewport(false, KRect{0, 0, 10, 10}, KRect{0, 0, 10, 10}, KMatrix(), 1);
    displayer->render(info);
    // The first render had no model; this one has the cube but still no effect. In both cases
    // render has to leave before it applies the polygon offset or the line width set above.
    displayer->setVertexBufferNonatomic(manager->vertexRepository()->modelForKind(4));
    displayer->render(info);
    EXPECT_TRUE(GLRecord::calls().empty());
}

TEST_F(KGLModelDisplayerTest, PolyObjectsTakeRepositoryModelsByKindAndKey) {
    KGLVertexRepo* repository = manager->vertexRepository();
    ASSERT_NE(repository, nullptr);
    KSmartPtr<KGLModelDisplayer> displayer = node<KGLModelDisplayer>();
    displayer->setVertexBufferKind(KGLSphereModel::kKind);
    // The box of the queued model answers before the commit.
    EXPECT_EQ(displayer->boundingBox().height, 2);
    EXPECT_EQ(displayer->vertexBufferKind(), KGLSphereModel::kKind);
    frame();
    // Compares pointers: the repository hands out one shared model for a kind, so the displayer
    // must hold that very object and not an equal copy.
    EXPECT_EQ(displayer->modelNonatomic(), static_cast<KObject*>(repository->modelForKind(5).get()));
    // With n = 32 the count is (n - 2) * (n + 1) + 2 * n = 990 + 64 = 1054, and the triangles are
    // n * (n - 2) * 2 = 1920.
    EXPECT_EQ(displayer->vertexCount(), 30u * 33u + 64u);
    EXPECT_EQ(displayer->triangleCount(), 32u * 30u * 2u);

    displayer->setVertexBufferForModelKey(KGLModelKey::keyWithKind(5, KNumber::numberWithInt(8)));
    frame();
    // The number in the key takes the place of n: for 8 the same formula gives 6 * 9 + 16 = 70.
    EXPECT_EQ(displayer->vertexCount(), 6u * 9u + 16u);
    // A second key object with equal content finds the same model, so the repository matches keys
    // by value and not by identity.
    KSmartPtr<KGLModel> derived = repository->modelForKey(KGLModelKey::keyWithKind(5, KNumber::numberWithInt(8)));
    EXPECT_EQ(displayer->modelNonatomic(), static_cast<KObject*>(derived.get()));

    // The cube by kind; the quads stay the state manager's shared buffers.
    displayer->setVertexBufferKind(4);
    frame();
    // Six faces with four vertices of their own, 24 in all, and two triangles for each face.
    EXPECT_EQ(displayer->vertexCount(), 24u);
    EXPECT_EQ(displayer->triangleCount(), 12u);

    // A kind nobody registered leaves no model behind, and so does a shared quad.
    displayer->setVertexBufferKind(77);
    EXPECT_EQ(displayer->vertexCount(), 0u) << "the queued empty value answers before the commit";
    frame();
    EXPECT_EQ(displayer->modelNonatomic(), nullptr);
    EXPECT_TRUE(displayer->boundingBox().isEmpty());
    // The cube is put back first, so that the null below shows the quad removing a model and is
    // not left over from kind 77.
    displayer->setVertexBufferKind(4);
    frame();
    displayer->setVertexBufferKind(2);
    frame();
    EXPECT_EQ(displayer->modelNonatomic(), nullptr);
    // The kind reads 0 and not the 2 just set, since no model is held.
    EXPECT_EQ(displayer->vertexBufferKind(), 0);
}
