// A mesh kept on the CPU: a float vertex array described by a vertex layout, a 32-bit index
// array and the bounding box of the positions. The GPU copy (a vertex buffer of the back end) is
// made when a scene object first takes the model; the state manager then takes the model through
// context loss, reset, reloads and shut-down. Models are shared by reference between objects and
// the render manager's vertex repository.
//
// Model files: the native compact format (magic "K3D"), an ASCII PLY subset and a 3D Studio
// chunk subset. Files come from outside, so every count and length is checked against the bytes
// there are before anything is allocated or read; a truncated or inconsistent file, or one whose
// indices point past its vertices, gives no model.
#pragma once

#include "scene/KGLBBox.h"
#include "scene/KGLVertexBuffer.h"
#include "scene/MGLPolyModel.h"

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>
#include <vector>

class KData;
class KMutableData;
class KGLStateManager;

K_CLASS_STATICS(KGLModel);

// The primitive of a draw call; any other value draws points.
enum KGLPrimitiveType : int32_t {
    KGLPrimitivePoints = 0,
    KGLPrimitiveLines = 1,
    KGLPrimitiveLineStrip = 2,
    KGLPrimitiveLineLoop = 3,
    KGLPrimitiveTriangles = 4,
    KGLPrimitiveTriangleFan = 5,
    KGLPrimitiveTriangleStrip = 6
};

class KGLModel : public KInheritsImplements1<KObject, MGLPolyModel, KGLModel_statics::typeNameVal> {
public:
    // The size of a layout in a model file.
    static constexpr size_t kLayoutBytes = 64;
    // Floats per vertex, attribute sets and gap beyond which a layout is not believed.
    static constexpr int32_t kMaxStride = 1024;

    // No buffer, no data, an empty box and the default layout of kind 1.
    KGLModel();
    ~KGLModel() override;

    static KSmartPtr<KGLModel> modelWithLayout(const KGLVertexLayout& layout);
    // Takes the arrays over.
    static KSmartPtr<KGLModel> modelWithVerticesAndIndices(std::vector<float>&& vertices,
                                                           std::vector<uint32_t>&& indices, bool computeBox,
                                                           const KGLVertexLayout& layout);
    // Copies of the arrays; a count of 0 leaves that array empty.
    static KSmartPtr<KGLModel> modelWithData(const float* vertices, uint32_t vertexFloatCount, const uint32_t* indices,
                                             uint32_t indexCount, bool computeBox, const KGLVertexLayout& layout);

    // With computeBox set (and a stride above 2 and positions present) the box is made from the
    // positions; otherwise it is cleared.
    void setVertices(std::vector<float>&& vertices, bool computeBox);
    void setVerticesCopy(const float* vertices, uint32_t count, bool computeBox);
    void setIndices(std::vector<uint32_t>&& indices) { m_indices = std::move(indices); }
    void setIndicesCopy(const uint32_t* indices, uint32_t count);

    // A model derived for a parameter object; this one ignores it and copies its own data.
    virtual KSmartPtr<KGLModel> modelForParameters(KObject* parameters);
    KSmartPtr<KGLModel> modelWithParameter(KObject* parameter) { return modelForParameters(parameter); }

    // Geometry of the wide-line shaders, which extrude each vertex sideways: every emitted
    // vertex is a whole source point whose fourth float becomes the side (+1 or -1), and it
    // sees its neighbours as further attribute sets. The points have at least four floats
    // (the layout's stride); null when they do not, or when an index is past the points.
    // Pairs of points (or of indices) are segments: five copies and two triangles each.
    static KSmartPtr<KGLModel> lineSegmentsModel(const float* points, uint32_t floatCount, const uint32_t* indices,
                                                 uint32_t indexCount, const KGLVertexLayout& layout);
    // One line through all points, drawn as a triangle strip; closed, it joins at point 0.
    static KSmartPtr<KGLModel> polylineModel(const float* points, uint32_t floatCount, const uint32_t* indices,
                                             uint32_t indexCount, bool closed, const KGLVertexLayout& layout);

    // --- GPU side (on the thread that owns the context)
    // Makes and loads the buffer on first use and registers the model with the manager; 0 when
    // a buffer exists, -1 when none could be made (without a manager nothing is made; the next
    // call tries again).
    KResult createVertexBuffer(KGLStateManager* manager) override;
    void releaseVertexBufferResources();
    // -1 without a buffer; else the buffer's reload of the kept data.
    KResult reloadVertexBuffer();
    KResult onLostContext();
    KResult onResetContext();
    KGLVertexBuffer* vertexBuffer() const { return m_vertexBuffer.get(); }

    // --- data
    uint64_t vertexFloatCount() override { return m_vertices.size(); }
    uint64_t indexCount() override { return m_indices.size(); }
    // What a poly object asks of its model.
    KGLBBox modelBoundingBox() override { return m_box; }
    KGLVertexBuffer* modelVertexBuffer() override { return m_vertexBuffer.get(); }
    KGLVertexLayout modelLayout() override { return m_layout; }
    const std::vector<float>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    // The owner may change the floats in place and upload them again.
    std::vector<float>& mutableVertices() { return m_vertices; }
    const KGLBBox& boundingBox() const { return m_box; }
    const KGLVertexLayout& layout() const { return m_layout; }
    // Vertices, float count / stride; 0 for a stride of 0.
    uint32_t vertexCount() const;
    // Whether every draw of the indices stays inside the vertex array: a believable layout
    // (attribute sizes 0 to 4, one to three sets) and, for the largest index, its last attribute
    // read within the floats.
    bool isConsistent() const;

    // --- model files
    // Null for null or empty data and for files that are truncated or inconsistent. The native
    // reader for "K3D", the PLY reader for "ply\n", the 3D Studio reader otherwise.
    static KSmartPtr<KGLModel> modelWithFileData(KData* data);
    static KSmartPtr<KGLModel> modelWithNativeData(KData* data);
    static KSmartPtr<KGLModel> modelWithPLYData(KData* data);
    static KSmartPtr<KGLModel> modelWith3DSData(KData* data);
    // The model in the native format.
    static KSmartPtr<KMutableData> nativeData(KGLModel* model);
    // The layout as a file holds it: 64 bytes, little-endian.
    static void layoutToBytes(const KGLVertexLayout& layout, uint8_t out[kLayoutBytes]);
    static KGLVertexLayout layoutFromBytes(const uint8_t in[kLayoutBytes]);

protected:
    void computeBoundingBox();
    // A new buffer of manager's loaded with the model's vertices and indices; null when none is made.
    KSmartPtr<KGLVertexBuffer> loadedVertexBuffer(KGLStateManager* manager);

    KSmartPtr<KGLVertexBuffer> m_vertexBuffer;
    std::vector<float> m_vertices;
    std::vector<uint32_t> m_indices;
    KGLBBox m_box;
    KGLVertexLayout m_layout;
};
