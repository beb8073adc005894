// Models: bounding boxes, derived models and their keys, the wide-line geometry, the vertex
// repository's shared models, and the GPU side through a state manager whose buffers record what
// they were given.
#include "scene/KGLModel.h"
#include "scene/KGLModelKey.h"
#include "scene/KGLSphereModel.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLVertexRepo.h"

#include "core/KNumber.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks KGLModel and its helpers without a GPU. The first tests look at plain data: boxes, index
// bounds, keys, wide-line vertices and the repository's shared models. The later ones give a model
// to a recording state manager, whose recording buffers note the counts they were loaded with and
// how often they were deleted. A model makes its buffer through the manager and is registered
// there, and the manager's walks then reach the buffer through the model. The made list and the
// buffers' hold on the manager keep each other alive, so those tests end by clearing the list.
KGLVertexLayout positionLayout(int32_t stride, int32_t positions) {
    KGLVertexLayout layout;
    layout.initDefault();
    layout.stride = stride;
    layout.components[0] = positions;
    return layout;
}

// This line has to come before the class, whose base names RecordingVertexBuffer_statics.
K_CLASS_STATICS(RecordingVertexBuffer);
// Stands in for a GPU buffer. It keeps the counts of the last load and compares them on reload,
// but copies no vertex data beyond the first float.
class RecordingVertexBuffer : public KInherits<KGLVertexBuffer, RecordingVertexBuffer_statics::typeNameVal> {
public:
    KResult createWithLayout(const KGLVertexLayout& layout, const float* vertices, uint32_t vertexFloatCount,
                             const uint32_t*, uint32_t indexCount) override {
        m_layout = layout;
        loadedFloats = vertexFloatCount;
        loadedIndices = indexCount;
        // -1 marks a load without vertices, so the pointer is not read when it is null.
        firstFloat = vertices ? vertices[0] : -1;
        ++loads;
        return 0;
    }
    KResult reload(const float*, uint32_t vertexFloatCount, const uint32_t*, uint32_t indexCount) override {
        // A reload succeeds only with the counts of the last load, as for a buffer of fixed size.
        // The data pointers are ignored, so changed values with equal counts pass.
        return vertexFloatCount == loadedFloats && indexCount == loadedIndices ? 0 : -1;
    }
    void onLostContext() override {}
    void onResetContext() override {}
    // Counts the calls and leaves the loaded counts alone, so a reload after a delete still
    // answers by them.
    void deleteResources() override { ++deletes; }
    int loads = 0;
    int deletes = 0;
    uint32_t loadedFloats = 0;
    uint32_t loadedIndices = 0;
    float firstFloat = 0;
};

K_CLASS_STATICS(RecordingStateManager);
// Hands out recording buffers and lets a test choose the back end and make creation fail.
class RecordingStateManager : public KInherits<KGLStateManager, RecordingStateManager_statics::typeNameVal> {
public:
    KSmartPtr<KGLVertexBuffer> createVertexBuffer() override {
        // A refused buffer is not added to made, so the size of that list is the number of buffers
        // really handed out.
        if (refuse)
            return nullptr;
        KSmartPtr<RecordingVertexBuffer> buffer = kNew<RecordingVertexBuffer>();
        // This extra reference keeps a buffer alive after its model has replaced or dropped it, so
        // tests can still read its counters.
        made.push_back(buffer);
        return KSmartPtr<KGLVertexBuffer>(buffer.get());
    }
    int32_t backEndKind() override { return kind; }
    std::vector<KSmartPtr<RecordingVertexBuffer>> made;
    // OpenGL is the kind under which the walks delete and remake buffers; tests change it to reach
    // the other answers.
    int32_t kind = KGLBackEndOpenGL;
    bool refuse = false;
};

K_CLASS_STATICS(BareBuffer);
// Overrides the context hooks and the delete, and leaves loading and reloading to the base class
// so that their default answers can be tested.
class BareBuffer : public KInherits<KGLVertexBuffer, BareBuffer_statics::typeNameVal> {
public:
    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override {}
};

}  // namespace

TEST(KGLModelTest, BoundingBoxComesFromThePositions) {
    const float three[9] = {0, 0, 0, 2, -1, 4, 1, 3, 1};
    // The points are (0, 0, 0), (2, -1, 4) and (1, 3, 1), so x spans 0 to 2, y -1 to 3 and z 0 to
    // 4. No indices are given; the box comes from the vertices alone.
    KSmartPtr<KGLModel> model = KGLModel::modelWithData(three, 9, nullptr, 0, true, positionLayout(3, 3));
    const KGLBBox& box = model->boundingBox();
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, -1);
    EXPECT_EQ(box.z, 0);
    EXPECT_EQ(box.width, 2);
    EXPECT_EQ(box.height, 4);
    EXPECT_EQ(box.depth, 4);
    EXPECT_EQ(model->vertexCount(), 3u);

    // Two floats a vertex (x, y) clear the box even when asked for one; so does the flag clear.
    const float flat[4] = {1, 2, 3, 4};
    EXPECT_TRUE(KGLModel::modelWithData(flat, 4, nullptr, 0, true, positionLayout(2, 2))->boundingBox().isEmpty());
    EXPECT_TRUE(KGLModel::modelWithData(three, 9, nullptr, 0, false, positionLayout(3, 3))->boundingBox().isEmpty());

    // Only the first two axes of a 2-float position in a wider vertex.
    const float wide[8] = {1, 5, 9, 9, -1, 7, 9, 9};
    // The box is copied by value because the model is a temporary that is gone after this
    // statement. x runs from -1 to 1 and y from 5 to 7; the 9s are not position floats.
    const KGLBBox planar = KGLModel::modelWithData(wide, 8, nullptr, 0, true, positionLayout(4, 2))->boundingBox();
    EXPECT_EQ(planar.x, -1);
    EXPECT_EQ(planar.width, 2);
    EXPECT_EQ(planar.height, 2);
    EXPECT_EQ(planar.depth, 0);
}

TEST(KGLModelTest, ConsistencyBoundsEveryIndexAndAttributeSet) {
    const float six[6] = {0, 0, 0, 1, 1, 1};
    // sets and gap become the layout's groupCount and groupSkip. With a second set, vertex 1 would
    // read floats 6 to 8 of an array that ends at 5, while vertex 0 reads 3 to 5 and fits.
    struct Case {
        const char* name;
        int32_t stride;
        int32_t position;
        int32_t sets;
        int32_t gap;
        uint32_t largestIndex;
        bool consistent;
    } cases[] = {
        {"last vertex", 3, 3, 1, 0, 1, true},
        {"index past the vertices", 3, 3, 1, 0, 2, false},
        {"attribute wider than four floats", 6, 5, 1, 0, 0, false},
        {"second set of the last vertex runs past", 3, 3, 2, 0, 1, false},
        {"second set of the first vertex fits", 3, 3, 2, 0, 0, true},
        {"four sets", 3, 3, 4, 0, 0, false},
        {"negative stride", -3, 3, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        KGLVertexLayout layout = positionLayout(c.stride, c.position);
        layout.groupCount = c.sets;
        layout.groupSkip = c.gap;
        const uint32_t indices[2] = {0, c.largestIndex};
        // The model is made even from bad values; it is isConsistent that judges them, not the
        // factory.
        KSmartPtr<KGLModel> model = KGLModel::modelWithData(six, 6, indices, 2, false, layout);
        EXPECT_EQ(model->isConsistent(), c.consistent) << c.name;
    }
}

TEST(KGLModelTest, KeysCompareKindAndParameters) {
    KSmartPtr<KGLModelKey> plain = KGLModelKey::keyWithKind(2, nullptr);
    // Without parameters the hash is the kind itself.
    EXPECT_EQ(plain->hash(), 2u);
    // a and b hold separately requested numbers, so the key comparison has to go by value.
    KSmartPtr<KGLModelKey> a = KGLModelKey::keyWithKind(2, KNumber::numberWithInt(12));
    KSmartPtr<KGLModelKey> b = KGLModelKey::keyWithKind(2, KNumber::numberWithInt(12));
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_EQ(a->hash(), b->hash());
    // With parameters the hash is (2 + 713) * 31 = 22165 plus the hash of the parameters, so equal
    // parameters give equal hashes, as a lookup by key needs.
    EXPECT_EQ(a->hash(), (2u + 713u) * 31u + KNumber::numberWithInt(12)->hash());
    // Checked in both directions, since the null parameters are once on the argument's side and
    // once on the receiver's.
    EXPECT_FALSE(a->isEqual(plain));
    EXPECT_FALSE(plain->isEqual(a));
    EXPECT_TRUE(plain->isEqual(KGLModelKey::keyWithKind(2, nullptr)));
    EXPECT_FALSE(a->isEqual(KGLModelKey::keyWithKind(3, KNumber::numberWithInt(12))));
    EXPECT_FALSE(a->isEqual(KNumber::numberWithInt(12)));
    EXPECT_FALSE(a->isEqual(nullptr));
}

TEST(KGLModelTest, WideLineGeometry) {
    KGLVertexLayout layout = positionLayout(4, 4);
    // Four points; the fourth float of each becomes the side flag.
    const float points[16] = {0, 0, 0, 7, 1, 0, 0, 7, 2, 0, 0, 7, 3, 0, 0, 7};

    // Without indices the points are taken in pairs, 0 with 1 and 2 with 3, which gives two
    // separate segments.
    KSmartPtr<KGLModel> segments = KGLModel::lineSegmentsModel(points, 16, nullptr, 0, layout);
    ASSERT_TRUE(segments);
    // Five vertices a segment, though the triangles use four of them. The layout reads a second
    // set of floats further on, and the fifth vertex gives the last corner something to read:
    // index 8 still has vertex 9 behind it.
    EXPECT_EQ(segments->vertexCount(), 10u);
    EXPECT_EQ(segments->indexCount(), 12u);
    EXPECT_EQ(segments->layout().groupCount, 2);
    const std::vector<float> sides = {1, 1, -1, -1, 1, 1, 1, -1, -1, 1};
    // A vertex and the one after it hold opposite ends of the segment: 0, 1, 0, 1, 0. The fifth
    // repeats the start so that the fourth, at 1, also finds its other end.
    const std::vector<float> xs = {0, 1, 0, 1, 0, 2, 3, 2, 3, 2};
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(segments->vertices()[i * 4 + 3], sides[i]) << i;
        EXPECT_EQ(segments->vertices()[i * 4], xs[i]) << i;
    }
    // The second segment's indices are the first's plus 5, the number of vertices a segment takes.
    EXPECT_EQ(segments->indices(), (std::vector<uint32_t>{0, 2, 1, 2, 3, 1, 5, 7, 6, 7, 8, 6}));
    EXPECT_TRUE(segments->isConsistent());

    // 12 floats pass on just the first three of the four points.
    KSmartPtr<KGLModel> open = KGLModel::polylineModel(points, 12, nullptr, 0, false, layout);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->vertexCount(), 10u);
    EXPECT_EQ(open->indexCount(), 6u);
    EXPECT_EQ(open->layout().groupCount, 3);
    // A stride of 4 and a skip of 4 put the sets 8 floats, or two vertices, apart: one step along
    // the line, since a point takes two vertices.
    EXPECT_EQ(open->layout().groupSkip, 4);
    // Point order 0 0 0 0 1 1 2 2 2 2, sides alternating from +1.
    const std::vector<float> openXs = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(open->vertices()[i * 4], openXs[i]) << i;
        EXPECT_EQ(open->vertices()[i * 4 + 3], i % 2 ? -1.0f : 1.0f) << i;
    }
    // Index 5 reads vertices 5, 7 and 9, which are points 1, 2 and 2. The end point is repeated as
    // its own next, as the first is as its own previous, and vertex 9 is the last there is.
    EXPECT_EQ(open->indices().back(), 5u);
    // The strip's previous, current and next copies stay inside the vertices.
    EXPECT_TRUE(open->isConsistent());

    KSmartPtr<KGLModel> closed = KGLModel::polylineModel(points, 12, nullptr, 0, true, layout);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->vertexCount(), 12u);
    // Four pairs for three points, as the strip comes back to the first one.
    EXPECT_EQ(closed->indexCount(), 8u);
    // The last point goes in front as the previous of point 0, and points 0 and 1 are repeated at
    // the end. The pair at 6 and 7 thus reads 2, then 0, then 1, and index 7 reaches vertex 11,
    // the last.
    const std::vector<float> closedXs = {2, 2, 0, 0, 1, 1, 2, 2, 0, 0, 1, 1};
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(closed->vertices()[i * 4], closedXs[i]) << i;
    EXPECT_TRUE(closed->isConsistent());

    // Through an index array; an index past the points gives nothing.
    const uint32_t reversed[3] = {2, 1, 0};
    KSmartPtr<KGLModel> indexed = KGLModel::polylineModel(points, 12, reversed, 3, false, layout);
    ASSERT_TRUE(indexed);
    // The first vertex is now point 2, because the index array sets the order.
    EXPECT_EQ(indexed->vertices()[0], 2);
    // There are points 0 to 3, so 4 is the first index past them.
    const uint32_t past[2] = {0, 4};
    EXPECT_FALSE(KGLModel::lineSegmentsModel(points, 16, past, 2, layout));
    // Points of fewer than four floats have no place for the side.
    EXPECT_FALSE(KGLModel::lineSegmentsModel(points, 16, nullptr, 0, positionLayout(3, 3)));
}

TEST(KGLModelTest, RepositoryHoldsTheSharedModelsByKind) {
    KSmartPtr<KGLVertexRepo> repository = kNew<KGLVertexRepo>();
    KSmartPtr<KGLModel> topDown = repository->modelForKind(2);
    KSmartPtr<KGLModel> samePlace = repository->modelForKind(3);
    ASSERT_TRUE(topDown && samePlace);
    // The vertex at (0, 0): texture coordinate (0, 1) top-down, (0, 0) otherwise.
    EXPECT_EQ(std::vector<float>(topDown->vertices().begin(), topDown->vertices().begin() + 5),
              (std::vector<float>{0, 0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(samePlace->vertices().begin(), samePlace->vertices().begin() + 5),
              (std::vector<float>{0, 0, 0, 0, 0}));
    // Two triangles over four corners, sharing the diagonal from 0 to 2.
    EXPECT_EQ(topDown->indices(), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));

    KSmartPtr<KGLModel> cube = repository->modelForKind(4);
    ASSERT_TRUE(cube);
    // Four vertices for each of six faces instead of eight shared corners, so index / 4 tells the
    // face.
    EXPECT_EQ(cube->vertexCount(), 24u);
    EXPECT_EQ(cube->indexCount(), 36u);  // two triangles a face
    EXPECT_EQ(cube->boundingBox().width, 1);
    EXPECT_EQ(cube->boundingBox().depth, 1);
    // Each triangle's corners lie on its face: the face normal's axis has one value.
    for (uint32_t t = 0; t < 12; ++t) {
        // For example, indices 8 to 11 all give face 2; a triangle that mixed faces would give
        // different quotients.
        const uint32_t face = cube->indices()[t * 3] / 4;
        for (uint32_t corner = 0; corner < 3; ++corner)
            EXPECT_EQ(cube->indices()[t * 3 + corner] / 4, face) << t;
    }
    EXPECT_TRUE(kQueryClass<KGLSphereModel>(repository->modelForKind(5)));
    // Kinds with no model give null rather than a fallback.
    for (int32_t unknown : {0, 1, 6})
        EXPECT_FALSE(repository->modelForKind(unknown)) << unknown;

    // A model of an existing kind replaces the built-in one.
    const float one[5] = {9, 9, 9, 0, 0};
    KGLVertexLayout layout = positionLayout(5, 3);
    // The kind in the layout is what the repository files the model under.
    layout.kind = 2;
    KSmartPtr<KGLModel> mine = KGLModel::modelWithData(one, 5, nullptr, 0, true, layout);
    repository->addModel(mine);
    // The pointers are compared, so the repository must hand out the added object itself and not a
    // copy.
    EXPECT_EQ(repository->modelForKind(2).get(), mine.get());

    // Derived models are made once per key; a key without parameters finds nothing new.
    KSmartPtr<KGLModel> twelve = repository->modelForKey(KGLModelKey::keyWithKind(5, KNumber::numberWithInt(12)));
    ASSERT_TRUE(kQueryClass<KGLSphereModel>(twelve));
    // For the parameter 12 this is 130 + 24 = 154 vertices.
    EXPECT_EQ(twelve->vertexCount(), 10u * 13u + 24u);
    // The key here is a new object equal to the first, so the stored model has to be found by the
    // key's value.
    EXPECT_EQ(repository->modelForKey(KGLModelKey::keyWithKind(5, KNumber::numberWithInt(12))).get(), twelve.get());
    EXPECT_FALSE(repository->modelForKey(KGLModelKey::keyWithKind(5, nullptr)));
    // Kind 7 has no base model to derive from, so parameters do not help.
    EXPECT_FALSE(repository->modelForKey(KGLModelKey::keyWithKind(7, KNumber::numberWithInt(1))));
    // The base model derives a copy of itself.
    KSmartPtr<KGLModel> copy = repository->modelForKey(KGLModelKey::keyWithKind(2, KString::stringWithUTF8String("x")));
    ASSERT_TRUE(copy);
    // The derived model is a separate object with equal vertices, made from the model that
    // replaced kind 2 above.
    EXPECT_NE(copy.get(), mine.get());
    EXPECT_EQ(copy->vertices(), mine->vertices());
    repository->removeAllModels();
    // The built-in models go too and are not made again on demand.
    EXPECT_FALSE(repository->modelForKind(4));
}

TEST(KGLModelTest, BufferIsMadeOnceAndFollowsTheContext) {
    KSmartPtr<RecordingStateManager> manager = kNew<RecordingStateManager>();
    const float three[9] = {5, 0, 0, 2, -1, 4, 1, 3, 1};
    const uint32_t triangle[3] = {0, 1, 2};
    KSmartPtr<KGLModel> model = KGLModel::modelWithData(three, 9, triangle, 3, true, positionLayout(3, 3));

    // Without a state manager there is nowhere to get a buffer. The three calls after it fail
    // because the model has no buffer yet.
    EXPECT_EQ(model->createVertexBuffer(nullptr), KResultFail);
    EXPECT_EQ(model->reloadVertexBuffer(), KResultFail);
    EXPECT_EQ(model->onLostContext(), KResultFail);
    EXPECT_EQ(model->onResetContext(), KResultFail);
    manager->refuse = true;
    EXPECT_EQ(model->createVertexBuffer(manager), KResultFail);
    // A model whose buffer could not be made must not be registered, or the manager's walks would
    // reach a model without one.
    EXPECT_EQ(manager->modelCount(), 0u);
    manager->refuse = false;

    ASSERT_EQ(model->createVertexBuffer(manager), 0);
    // The second call succeeds without doing anything: one buffer is made and it is loaded once.
    ASSERT_EQ(model->createVertexBuffer(manager), 0);
    ASSERT_EQ(manager->made.size(), 1u);
    // A raw pointer is enough, because made holds the buffer even after the model has moved on to
    // another.
    RecordingVertexBuffer* first = manager->made[0];
    EXPECT_EQ(first->loads, 1);
    EXPECT_EQ(first->loadedFloats, 9u);
    EXPECT_EQ(first->loadedIndices, 3u);
    // 5 is the first float of the vertices, which shows that the data itself was passed on and not
    // just its count.
    EXPECT_EQ(first->firstFloat, 5);
    EXPECT_EQ(first->stateManager(), manager.get());
    EXPECT_EQ(manager->modelCount(), 1u);
    EXPECT_EQ(manager->reloadModels(), 0);

    // The state manager's walks: loss frees the GPU copy, reset makes a new buffer from the data.
    manager->onLostContext();
    EXPECT_EQ(first->deletes, 1);
    manager->onResetContext();
    // The new buffer is loaded from the arrays the model has kept, so those must outlive the
    // upload. The model is still registered once.
    ASSERT_EQ(manager->made.size(), 2u);
    EXPECT_EQ(model->vertexBuffer(), manager->made[1].get());
    EXPECT_EQ(manager->made[1]->loadedFloats, 9u);
    EXPECT_EQ(manager->modelCount(), 1u);
    manager->deleteAllResources();
    EXPECT_EQ(manager->made[1]->deletes, 1);

    // Changed counts cannot be reloaded into the buffer that was made for others.
    model->setVerticesCopy(three, 6, true);
    // The model now has 6 floats and its buffer was loaded with 9. The buffer's own -1 comes back
    // unchanged, here and through the manager.
    EXPECT_EQ(model->reloadVertexBuffer(), -1);
    EXPECT_EQ(manager->reloadModels(), -1);

    // Back ends that keep their buffers answer through the buffer's hooks (none is built).
    manager->kind = KGLBackEndDirect3D11;
    EXPECT_EQ(model->onLostContext(), KResultNotImplemented);
    // A kind that is none of the known back ends fails outright, unlike a known one that is not
    // implemented.
    manager->kind = 9;
    EXPECT_EQ(model->onResetContext(), KResultFail);

    model = nullptr;
    // Releasing the last reference to the model takes it off the manager's list, so later walks
    // cannot reach a dead model.
    EXPECT_EQ(manager->modelCount(), 0u);
    // The recorded buffers hold the manager.
    manager->made.clear();
}

TEST(KGLModelTest, BaseVertexBufferHasNoReload) {
    KSmartPtr<BareBuffer> buffer = kNew<BareBuffer>();
    // The base answers before looking at its arguments, so null pointers and zero counts do here.
    EXPECT_EQ(buffer->reload(nullptr, 0, nullptr, 0), KResultNotImplemented);
    EXPECT_EQ(buffer->createWithLayout(KGLVertexLayout(), nullptr, 0, nullptr, 0), KResultNotImplemented);
}

// The manager's whole-context walks reach the models' buffers, which are not registered themselves.
TEST(KGLModelTest, ReloadAndReleaseWalksReachTheModelsBuffers) {
    KSmartPtr<RecordingStateManager> manager = kNew<RecordingStateManager>();
    const float three[9] = {5, 0, 0, 2, -1, 4, 1, 3, 1};
    const uint32_t triangle[3] = {0, 1, 2};
    KSmartPtr<KGLModel> model = KGLModel::modelWithData(three, 9, triangle, 3, true, positionLayout(3, 3));
    ASSERT_EQ(model->createVertexBuffer(manager), 0);
    // The buffer is owned by made and by the model, so this pointer stays good until the list is
    // cleared at the end.
    RecordingVertexBuffer* buffer = manager->made[0];

    manager->releaseAllObjects();
    EXPECT_EQ(buffer->deletes, 1) << "releasing every GPU object includes the models' buffers";

    // The mask leaves out bit 2, the one for buffers, so this succeeds whatever state the models
    // are in.
    EXPECT_EQ(manager->reloadObjects(1 | 4), 0);
    model->setVerticesCopy(three, 6, true);
    EXPECT_EQ(manager->reloadObjects(1 | 4), 0) << "without the buffer bit no model is asked";
    EXPECT_EQ(manager->reloadObjects(2), -1) << "the buffer bit reloads the models; their failure is the answer";
    // Back to nine floats, the count the buffer was loaded with, so the reload with all three bits
    // set can succeed.
    model->setVerticesCopy(three, 9, true);
    EXPECT_EQ(manager->reloadObjects(7), 0);

    // The model goes first, while the manager it is registered with is still there.
    model = nullptr;
    manager->made.clear();
}
