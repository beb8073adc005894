/*
 * Holds mesh arrays, builds the widened geometry for lines, and keeps a GPU buffer in step with
 * the arrays. Factories set the layout first and the data after it, because the bounding box is
 * read through the layout. createVertexBuffer makes the buffer once and registers the model with
 * the state manager, which the buffer itself remembers; the destructor and the context handlers
 * get the manager back from there. The arrays stay in memory after the upload, and reloads and
 * context resets are fed from them.
 */
#include "scene/KGLModel.h"

#include "scene/KGLContext.h"
#include "scene/KGLStateManager.h"

#include <algorithm>

KGLModel::KGLModel() { m_layout.initDefault(); }

KGLModel::~KGLModel() {
    // The manager is reachable through the buffer alone, so the model unregisters before letting
    // the buffer go.
    if (m_vertexBuffer) {
        if (KGLStateManager* manager = m_vertexBuffer->stateManager())
            manager->unregisterModel(this);
        m_vertexBuffer = nullptr;
    }
}

KSmartPtr<KGLModel> KGLModel::modelWithLayout(const KGLVertexLayout& layout) {
    KSmartPtr<KGLModel> model = kNew<KGLModel>();
    model->m_layout = layout;
    return model;
}

KSmartPtr<KGLModel> KGLModel::modelWithVerticesAndIndices(std::vector<float>&& vertices,
                                                          std::vector<uint32_t>&& indices, bool computeBox,
                                                          const KGLVertexLayout& layout) {
    KSmartPtr<KGLModel> model = modelWithLayout(layout);
    model->setVertices(std::move(vertices), computeBox);
    model->setIndices(std::move(indices));
    return model;
}

KSmartPtr<KGLModel> KGLModel::modelWithData(const float* vertices, uint32_t vertexFloatCount, const uint32_t* indices,
                                            uint32_t indexCount, bool computeBox, const KGLVertexLayout& layout) {
    KSmartPtr<KGLModel> model = modelWithLayout(layout);
    model->setVerticesCopy(vertices, vertexFloatCount, computeBox);
    model->setIndicesCopy(indices, indexCount);
    return model;
}

void KGLModel::setVertices(std::vector<float>&& vertices, bool computeBox) {
    m_vertices = std::move(vertices);
    // The stride test also protects computeBoundingBox, whose loop would not advance with a stride
    // of 0. In the other case the box is cleared, so that it does not describe the previous
    // vertices.
    if (computeBox && m_layout.stride > 2 && m_layout.components[0] > 0)
        computeBoundingBox();
    else
        m_box.clear();
}

void KGLModel::setVerticesCopy(const float* vertices, uint32_t count, bool computeBox) {
    // Empty input leaves the present vertices and box as they are; it does not clear them.
    if (count == 0 || !vertices)
        return;
    setVertices(std::vector<float>(vertices, vertices + count), computeBox);
}

void KGLModel::setIndicesCopy(const uint32_t* indices, uint32_t count) {
    if (count == 0 || !indices)
        return;
    setIndices(std::vector<uint32_t>(indices, indices + count));
}

void KGLModel::computeBoundingBox() {
    m_box.clear();
    const size_t stride = size_t(m_layout.stride);
    // Positions are the first attribute. With two components the third axis stays 0, and a fourth
    // component is ignored.
    const int32_t axes = std::min(m_layout.components[0], 3);
    double low[3] = {0, 0, 0};
    double high[3] = {0, 0, 0};
    bool first = true;
    // A vertex whose position runs past the array is not counted.
    for (size_t at = 0; at + size_t(axes) <= m_vertices.size(); at += stride) {
        for (int32_t axis = 0; axis < axes; ++axis) {
            const double value = m_vertices[at + size_t(axis)];
            if (first || value < low[axis])
                low[axis] = value;
            if (first || value > high[axis])
                high[axis] = value;
        }
        first = false;
    }
    if (first)
        return;
    // The box takes an origin and sizes: the points (1, 2, 3) and (4, 0, 3) give origin (1, 0, 3)
    // and sizes 3, 2 and 0.
    m_box.initWithCoordinates(low[0], low[1], low[2], high[0] - low[0], high[1] - low[1], high[2] - low[2]);
}

uint32_t KGLModel::vertexCount() const {
    return m_layout.stride > 0 ? uint32_t(m_vertices.size() / size_t(m_layout.stride)) : 0;
}

bool KGLModel::isConsistent() const {
    const KGLVertexLayout& layout = m_layout;
    if (layout.stride < 0 || layout.stride > kMaxStride || layout.groupCount < 1 || layout.groupCount > 3 ||
        layout.groupSkip < 0 || layout.groupSkip > kMaxStride)
        return false;
    int64_t perSet = 0;
    for (int32_t size : layout.components) {
        if (size < 0 || size > 4)
            return false;
        perSet += size;
    }
    // Without indices just the layout is judged, not the number of vertices.
    if (m_indices.empty())
        return true;
    if (layout.stride == 0)
        return false;
    // The floats that binding the last index reads, through every attribute set.
    const int64_t extent = perSet * layout.groupCount + int64_t(layout.groupSkip) * (layout.groupCount - 1);
    // Checking the largest index covers the smaller ones. With stride 8, 8 floats per set, two
    // sets and no gap, extent is 16; index 3 then needs 3 * 8 + 16 = 40 floats, which is five
    // vertices. The sums are 64-bit so that large indices cannot wrap.
    const uint32_t largest = *std::max_element(m_indices.begin(), m_indices.end());
    return int64_t(largest) * layout.stride + extent <= int64_t(m_vertices.size());
}

KSmartPtr<KGLModel> KGLModel::modelForParameters(KObject*) {
    // The copy starts without a vertex buffer, and its box is computed anew if this model has one.
    return modelWithData(m_vertices.data(), uint32_t(m_vertices.size()), m_indices.data(), uint32_t(m_indices.size()),
                         !m_box.isEmpty(), m_layout);
}

namespace {

// The point'th whole point of the source (through the index array when there is one), or null
// when it lies past the points.
const float* sourcePoint(const float* points, uint32_t floatCount, const uint32_t* indices, uint32_t indexCount,
                         uint32_t stride, uint32_t point) {
    // 64 bits wide, so that adding 1 to the index 4294967295 does not wrap to 0 and pass the check
    // below.
    uint64_t at = point;
    if (indices) {
        if (point >= indexCount)
            return nullptr;
        at = indices[point];
    }
    if ((at + 1) * stride > floatCount)
        return nullptr;
    return points + at * stride;
}

void appendCopy(std::vector<float>& out, const float* point, uint32_t stride, float side) {
    const size_t at = out.size();
    out.insert(out.end(), point, point + stride);
    // The write goes to the fourth float of the copy, which is why both line builders refuse a
    // stride below 4.
    out[at + 3] = side;
}

}  // namespace

KSmartPtr<KGLModel> KGLModel::lineSegmentsModel(const float* points, uint32_t floatCount, const uint32_t* indices,
                                                uint32_t indexCount, const KGLVertexLayout& layout) {
    if (!points || layout.stride < 4 || layout.stride > kMaxStride)
        return nullptr;
    const uint32_t stride = uint32_t(layout.stride);
    // A last point without a partner makes no segment.
    const uint32_t count = (indices ? indexCount : floatCount / stride) & ~1u;
    std::vector<float> vertices;
    std::vector<uint32_t> triangles;
    vertices.reserve(size_t(count / 2) * 5 * stride);
    triangles.reserve(size_t(count) * 3);
    for (uint32_t segment = 0; segment < count / 2; ++segment) {
        const float* p = sourcePoint(points, floatCount, indices, indexCount, stride, segment * 2);
        const float* q = sourcePoint(points, floatCount, indices, indexCount, stride, segment * 2 + 1);
        if (!p || !q)
            return nullptr;
        // The five copies are p+, q+, p-, q-, p+. With attributes that fill the stride and no gap,
        // the second set of a vertex is the vertex after it, so p sees q and q sees p. The fifth
        // copy is there as the neighbour of the fourth; no triangle uses it.
        appendCopy(vertices, p, stride, 1);
        appendCopy(vertices, q, stride, 1);
        appendCopy(vertices, p, stride, -1);
        appendCopy(vertices, q, stride, -1);
        appendCopy(vertices, p, stride, 1);
        const uint32_t o = segment * 5;
        triangles.insert(triangles.end(), {o, o + 2, o + 1, o + 2, o + 3, o + 1});
    }
    // The layout describes two sets per vertex while the stride stays that of one point, so
    // neighbouring vertices overlap in the array instead of being stored twice.
    KGLVertexLayout wide = layout;
    wide.groupCount = 2;
    return modelWithVerticesAndIndices(std::move(vertices), std::move(triangles), false, wide);
}

KSmartPtr<KGLModel> KGLModel::polylineModel(const float* points, uint32_t floatCount, const uint32_t* indices,
                                            uint32_t indexCount, bool closed, const KGLVertexLayout& layout) {
    if (!points || layout.stride < 4 || layout.stride > kMaxStride)
        return nullptr;
    const uint32_t stride = uint32_t(layout.stride);
    const uint32_t count = indices ? indexCount : floatCount / stride;
    if (count == 0)
        return nullptr;
    // Three open points give the order 0 0 0 0 1 1 2 2 2 2. Vertex i reads the copies i, i + 2 and
    // i + 4 as its three sets, so the middle set runs 0 0 1 1 2 2, with the points before and
    // after on either side. The ends repeat themselves as their missing neighbours.
    const uint32_t lastCopies = closed ? 6 : 4;
    // Which source point each copy takes: the first 4 times, the middle ones twice, the last
    // lastCopies times (a single point 4 times).
    std::vector<uint32_t> order;
    if (count == 1) {
        order.assign(4, 0);
    } else {
        order.assign(4, 0);
        for (uint32_t point = 1; point + 1 < count; ++point)
            order.insert(order.end(), {point, point});
        order.insert(order.end(), lastCopies, count - 1);
        if (closed) {
            // Closing three points turns the order into 2 2 0 0 1 1 2 2 0 0 1 1: the middle set
            // now runs 0 0 1 1 2 2 0 0, back to the start, and point 0 has the last point before
            // it and point 1 after it.
            order[0] = order[1] = count - 1;
            const size_t tail = order.size() - 6;
            order[tail + 2] = order[tail + 3] = 0;
            order[tail + 4] = order[tail + 5] = 1;
        }
    }
    std::vector<float> vertices;
    vertices.reserve(order.size() * stride);
    // The side alternates over the whole order, so the two copies of a point in a pair lie on
    // opposite sides of the line.
    float side = 1;
    for (uint32_t point : order) {
        const float* source = sourcePoint(points, floatCount, indices, indexCount, stride, point);
        if (!source)
            return nullptr;
        appendCopy(vertices, source, stride, side);
        side = -side;
    }
    // The last four copies serve as neighbours only, since an index i reads up to copy i + 4. A
    // single point has four copies and so gets no indices.
    std::vector<uint32_t> strip(order.size() - 4);
    for (uint32_t i = 0; i < strip.size(); ++i)
        strip[i] = i;
    KGLVertexLayout wide = layout;
    wide.groupCount = 3;
    // A gap of one stride makes each set start two vertices after the one before, when the
    // attributes fill the stride; that skips the twin copy with the other side.
    wide.groupSkip = layout.stride;
    return modelWithVerticesAndIndices(std::move(vertices), std::move(strip), false, wide);
}

KSmartPtr<KGLVertexBuffer> KGLModel::loadedVertexBuffer(KGLStateManager* manager) {
    KSmartPtr<KGLVertexBuffer> buffer = manager->createVertexBuffer();
    if (!buffer)
        return nullptr;
    buffer->setStateManager(manager);
    buffer->createWithLayout(m_layout, m_vertices.empty() ? nullptr : m_vertices.data(), uint32_t(m_vertices.size()),
                             m_indices.empty() ? nullptr : m_indices.data(), uint32_t(m_indices.size()));
    return buffer;
}

KResult KGLModel::createVertexBuffer(KGLStateManager* manager) {
    // An existing buffer is kept whichever manager is passed, so the model is registered once.
    if (m_vertexBuffer)
        return 0;
    if (!manager)
        return KResultFail;
    KSmartPtr<KGLVertexBuffer> buffer = loadedVertexBuffer(manager);
    if (!buffer)
        return KResultFail;
    // Stored and registered after loading succeeded; a failure leaves the member null, and the
    // next call can try again.
    m_vertexBuffer = buffer;
    manager->registerModel(this);
    return 0;
}

void KGLModel::releaseVertexBufferResources() {
    // The buffer object stays, so createVertexBuffer would still answer 0 and not refill it.
    if (m_vertexBuffer)
        m_vertexBuffer->deleteResources();
}

KResult KGLModel::reloadVertexBuffer() {
    if (!m_vertexBuffer)
        return KResultFail;
    // This is the step that makes changes through mutableVertices reach the GPU. It does not
    // recompute the bounding box.
    return m_vertexBuffer->reload(m_vertices.empty() ? nullptr : m_vertices.data(), uint32_t(m_vertices.size()),
                                  m_indices.empty() ? nullptr : m_indices.data(), uint32_t(m_indices.size()));
}

KResult KGLModel::onLostContext() {
    KGLStateManager* manager = m_vertexBuffer ? m_vertexBuffer->stateManager() : nullptr;
    if (!manager)
        return KResultFail;
    switch (manager->backEndKind()) {
    case KGLBackEndOpenGL:
    case KGLBackEndMetal:
        // Just the GPU resources go. The buffer object must stay, because onResetContext finds the
        // manager through it.
        m_vertexBuffer->deleteResources();
        return 0;
    case KGLBackEndDirect3D9:
    case KGLBackEndDirect3D11:
        // Those back ends keep their buffers through a loss; none is built here.
        m_vertexBuffer->onLostContext();
        return KResultNotImplemented;
    default:
        return KResultFail;
    }
}

KResult KGLModel::onResetContext() {
    KGLStateManager* manager = m_vertexBuffer ? m_vertexBuffer->stateManager() : nullptr;
    if (!manager)
        return KResultFail;
    switch (manager->backEndKind()) {
    case KGLBackEndOpenGL:
    case KGLBackEndMetal: {
        // A new buffer from the kept data; the model stays registered.
        KSmartPtr<KGLVertexBuffer> buffer = loadedVertexBuffer(manager);
        // On failure the old buffer object remains, and with it the way to the manager for another
        // reset.
        if (!buffer)
            return KResultFail;
        m_vertexBuffer = buffer;
        return 0;
    }
    case KGLBackEndDirect3D9:
    case KGLBackEndDirect3D11:
        // The buffer is told of the reset, yet the answer is still not implemented, as in
        // onLostContext.
        m_vertexBuffer->onResetContext();
        return KResultNotImplemented;
    default:
        return KResultFail;
    }
}
