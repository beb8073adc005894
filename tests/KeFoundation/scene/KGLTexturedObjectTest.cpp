// Shaded, poly and textured objects without a GPU: their keys, the model's geometry as the caller
// sees it, and the GPU resources handed to the render side when an object goes.
#include "SceneTestSupport.h"

#include "scene/KGLEffect.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLSprite.h"
#include "scene/KGLTexturedObject.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"

#include <vector>

using namespace scenetest;

namespace {

// Checks the keys, model geometry and resource hand-over of drawable objects with fakes that
// create nothing on a GPU. A value set by a plain setter is visible to the caller at once and
// reaches the object itself in the next frame(). When an object is destroyed, its resources pass
// to the manager's tables and are let go in a later frame, which the tests follow through table
// counts and retain counts.
K_CLASS_STATICS(FakeModel);
// A model of a given size and box; counts the vertex buffers asked for.
class FakeModel : public KInheritsImplements1<KObject, MGLPolyModel, FakeModel_statics::typeNameVal> {
public:
    // The counts are raw floats and indices; vertices and triangles are derived from them by the
    // object under test. The kind 7 is fixed so that a test can recognise it when the object
    // reports it.
    FakeModel(uint64_t floats, uint64_t indices, int32_t stride, KGLBBox box) : m_floats(floats), m_indices(indices) {
        m_layout.stride = stride;
        m_layout.kind = 7;
        m_box = box;
    }
    KGLBBox modelBoundingBox() override { return m_box; }
    // Reports success without making a buffer, so the count shows how often the object asked,
    // while modelVertexBuffer stays null.
    KResult createVertexBuffer(KGLStateManager*) override {
        ++buffersAsked;
        return 0;
    }
    KGLVertexBuffer* modelVertexBuffer() override { return nullptr; }
    uint64_t vertexFloatCount() override { return m_floats; }
    uint64_t indexCount() override { return m_indices; }
    KGLVertexLayout modelLayout() override { return m_layout; }
    int buffersAsked = 0;

private:
    uint64_t m_floats;
    uint64_t m_indices;
    KGLVertexLayout m_layout;
    KGLBBox m_box;
};

K_CLASS_STATICS(PlainTexture);
// Overrides just the calls shown here, so filtering, storage and upload behave as in the texture
// base class, which the last test examines.
class PlainTexture : public KInherits<KGLTexture, PlainTexture_statics::typeNameVal> {
public:
    KResult setPixels(KBitmap*) override { return 0; }
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}
};

// The box is flat, with z and depth 0, yet must not count as empty when it has a width and height.
KGLBBox boxOf(double x, double y, double w, double h) {
    KGLBBox box;
    box.initWithCoordinates(x, y, 0, w, h, 0);
    return box;
}

KSmartPtr<KBitmap> blankBitmap(int64_t width, int64_t height) {
    std::vector<uint32_t> pixels(size_t(width * height), 0);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

class KGLTexturedObjectTest : public SceneFixture {};

}  // namespace

TEST_F(KGLTexturedObjectTest, NewObjectHoldsNothingAndAnswersItsClassNames) {
    KSmartPtr<KGLTexturedObject> object = kNew<KGLTexturedObject>();
    EXPECT_EQ(object->effectNonatomic(), nullptr);
    EXPECT_EQ(object->secondEffectNonatomic(), nullptr);
    EXPECT_EQ(object->modelNonatomic(), nullptr);
    EXPECT_EQ(object->textureNonatomic(), nullptr);
    EXPECT_EQ(object->glTextureNonatomic(), nullptr);
    EXPECT_EQ(object->filteringModeNonatomic(), 1);
    EXPECT_EQ(object->textureSize().width, 0);
    EXPECT_EQ(object->textureSize().height, 0);
    EXPECT_EQ(object->vertexCount(), 0u);
    EXPECT_TRUE(object->boundingBox().isEmpty());

    // A sprite must answer to the name of each class it derives from, since typed queries go by
    // these names.
    KSmartPtr<KGLSprite> sprite = kNew<KGLSprite>();
    for (const char* name : {KGLTexturedObject_statics::typeNameVal, KGLPolyObject_statics::typeNameVal,
                             KGLShadedObject_statics::typeNameVal, KGLSceneObject_statics::typeNameVal})
        EXPECT_NE(sprite->queryClass(name), nullptr) << name;
}

TEST_F(KGLTexturedObjectTest, KeysPassDownTheChain) {
    KSmartPtr<KGLSprite> sprite = node<KGLSprite>();
    KSmartPtr<KGLTexture> texture = kNew<PlainTexture>();
    EXPECT_TRUE(sprite->setValueForKey(texture, KGLKeyGLTexture));
    EXPECT_EQ(sprite->glTextureNonatomic(), texture.get());
    EXPECT_EQ(sprite->valueForKey(KGLKeyGLTexture), nullptr) << "the GL texture is not answered";
    EXPECT_TRUE(sprite->setValueForKey(KNumber::numberWithInt(0), KGLKeyFilteringMode));
    KSmartPtr<KObject> mode = sprite->valueForKey(KGLKeyFilteringMode);
    ASSERT_NE(kQueryClass<KNumber>(mode), nullptr);
    EXPECT_EQ(kQueryClass<KNumber>(mode)->intValue(), 0);
    EXPECT_EQ(texture->filteringMode, 0) << "applied to the GL texture";
    // Null is not a reset: the mode stays 0 instead of returning to the initial 1.
    sprite->setValueForKey(nullptr, KGLKeyFilteringMode);
    EXPECT_EQ(sprite->filteringModeNonatomic(), 0);

    // Transactional: the caller sees the queued value, the object the committed one.
    sprite->setFilteringMode(1);
    EXPECT_EQ(sprite->filteringMode(), 1);
    EXPECT_EQ(sprite->filteringModeNonatomic(), 0);
    KSmartPtr<KGLEffect> effect = KGLEffect::createWithType(3, nullptr);
    sprite->setSecondEffect(effect);
    EXPECT_EQ(sprite->secondEffect().get(), effect.get());
    // The caller already gets the new effect back, but the object itself holds none until the
    // frame below commits it.
    EXPECT_EQ(sprite->secondEffectNonatomic(), nullptr);
    frame();
    EXPECT_EQ(sprite->filteringModeNonatomic(), 1);
    EXPECT_EQ(sprite->secondEffectNonatomic(), effect.get());
    EXPECT_EQ(sprite->valueForKey(KGLKeySecondEffect).get(), static_cast<KObject*>(effect.get()));

    // A picture is removed together with its GL texture.
    sprite->setTextureNonatomic(nullptr);
    EXPECT_EQ(sprite->glTextureNonatomic(), nullptr);
}

// Points are pixels * GUI scale / content scale, rounded. 200 / 3 = 66.7 gives 67 and 100 / 3 =
// 33.3 gives 33. The halves decide the rule: 1.5 gives 2 and 2.5 gives 3, where rounding to even
// would give 2 for both.
TEST_F(KGLTexturedObjectTest, TextureSizeInPointsRoundsHalvesAway) {
    struct Case {
        int64_t width, height;
        float gui, content;
        int64_t points[2];
    } cases[] = {
        {200, 100, 1, 2, {100, 50}},
        {200, 100, 1, 3, {67, 33}},
        {3, 5, 1, 2, {2, 3}},
        {10, 10, 2, 1, {20, 20}},
    };
    for (const Case& c : cases) {
        KSmartPtr<KGLTexturedObject> object = kNew<KGLTexturedObject>();
        object->setGUIScaleNonatomic(c.gui);
        object->setContentScaleNonatomic(c.content);
        object->setTextureNonatomic(blankBitmap(c.width, c.height));
        EXPECT_EQ(object->textureSize().width, c.points[0]) << c.width << " at " << c.content;
        EXPECT_EQ(object->textureSize().height, c.points[1]) << c.height << " at " << c.content;
        EXPECT_EQ(object->textureSizeNonatomic().width, c.points[0]);
    }
}

TEST_F(KGLTexturedObjectTest, ModelGeometryAsTheCallerSeesIt) {
    KSmartPtr<KGLPolyObject> object = node<KGLTexturedObject>();
    KSmartPtr<FakeModel> model = kNew<FakeModel>(20, 6, 5, boxOf(1, 2, 3, 4));
    object->setVertexBuffer(model);
    // Before the commit the pending model answers.
    EXPECT_EQ(object->boundingBox().width, 3);
    // 20 floats at a stride of 5 make 4 vertices, and 6 indices make 2 triangles.
    EXPECT_EQ(object->vertexCount(), 4u);
    EXPECT_EQ(object->triangleCount(), 2u);
    EXPECT_EQ(object->vertexBufferKind(), 7);
    EXPECT_EQ(object->modelNonatomic(), nullptr);
    frame();
    EXPECT_EQ(object->modelNonatomic(), static_cast<KObject*>(model.get()));
    EXPECT_EQ(object->valueForKey(KGLKeyModel).get(), static_cast<KObject*>(model.get()));
    // The commit asks the model for its vertex buffer exactly once; the queries made before it did
    // not trigger a request.
    EXPECT_EQ(model->buffersAsked, 1);

    // A model with an empty box keeps the object's box; a value that is no model clears both.
    object->setVertexBufferNonatomic(kNew<FakeModel>(0, 0, 0, KGLBBox()));
    // With a stride of 0 the count must come out as 0 and not divide by it.
    EXPECT_EQ(object->vertexCount(), 0u) << "no stride, no vertices";
    object->setVertexBufferNonatomic(KNumber::numberWithInt(3));
    EXPECT_EQ(object->modelNonatomic(), nullptr);
    EXPECT_TRUE(object->boundingBox().isEmpty());
}

TEST_F(KGLTexturedObjectTest, GoingAwayHandsResourcesToTheRenderSideInOrder) {
    KSmartPtr<KGLTexture> texture = kNew<PlainTexture>();
    KSmartPtr<FakeModel> model = kNew<FakeModel>(20, 6, 5, boxOf(0, 0, 1, 1));
    KSmartPtr<KGLEffect> first = KGLEffect::createWithType(3, nullptr);
    KSmartPtr<KGLEffect> second = KGLEffect::createWithType(4, nullptr);
    std::vector<uint32_t> colors;
    {
        KSmartPtr<KGLTexturedObject> object = node<KGLTexturedObject>();
        object->setGLTextureNonatomic(texture);
        object->setVertexBufferNonatomic(model);
        object->setEffectNonatomic(first);
        object->setSecondEffectNonatomic(second);
        manager->allocateColorIDs(2, object, colors);
        // The object has to hold its colours itself, as its destruction is what gives them back to
        // the manager.
        object->pickingColors() = colors;
        frame();
        // The picked colour is read as raw bytes, the way a pixel would arrive, and leads to the
        // object while it is alive.
        EXPECT_EQ(manager->objectForPickedColor(reinterpret_cast<const uint8_t*>(&colors[0]), nullptr), object.get());
    }
    size_t requested = 0, main = 0, working = 0;
    manager->tableCounts(&requested, &main, &working);
    // Texture, model and two effects make four entries, and the pair of colours adds one more as a
    // single run, which gives 5.
    EXPECT_EQ(main, 5u) << "one release entry each, and one for the run of colours leaving the table";
    // The resources live until the render side drops the entries.
    EXPECT_GT(texture->retainCount(), 1);
    // The object is gone here, so a count above 1 means that the waiting entries hold references
    // beside the test's own.
    EXPECT_GT(model->retainCount(), 1);
    frame();
    uint32_t found = 0;
    // The colour read is still reported through found even though it no longer leads to an object.
    EXPECT_EQ(manager->objectForPickedColor(reinterpret_cast<const uint8_t*>(&colors[0]), &found), nullptr)
        << "the colours went back";
    EXPECT_EQ(found, colors[0]);
    // A count of 1 leaves the test's own pointer as the sole holder, so no entry has kept a
    // reference.
    EXPECT_EQ(texture->retainCount(), 1);
    EXPECT_EQ(model->retainCount(), 1);
    EXPECT_EQ(first->retainCount(), 1);
    EXPECT_EQ(second->retainCount(), 1);
}

TEST_F(KGLTexturedObjectTest, TheTextureBaseBlendsByDefaultAndUploadsNothing) {
    KSmartPtr<KGLTexture> texture = kNew<PlainTexture>();
    EXPECT_EQ(texture->filteringMode, 1);
    EXPECT_FALSE(texture->isFlippedInternally());
    EXPECT_FALSE(texture->hasStorage());
    const uint32_t pixel = 0;
    // The base class has no storage to write to, so upload, partial update and allocation all give
    // the same error instead of silently succeeding.
    EXPECT_EQ(texture->uploadPixels(&pixel, KIntSize{1, 1}, 0, 4, false), -7);
    EXPECT_EQ(texture->updatePixelsInRect(&pixel, KIntRect{0, 0, 1, 1}, 0, 4, false), -7);
    EXPECT_EQ(texture->allocateWithSize(KIntSize{1, 1}), -7);
    // Without a manager the factories give null rather than a texture that belongs to none.
    EXPECT_EQ(KGLTexture::textureWithFilteringMode(nullptr, 0), nullptr);
    EXPECT_EQ(KGLTexture::textureWithSizeAndFilteringMode(nullptr, KIntSize{2, 2}, 0), nullptr);
    texture->setFilteringMode(0);
    EXPECT_EQ(texture->filteringMode, 0);
}
