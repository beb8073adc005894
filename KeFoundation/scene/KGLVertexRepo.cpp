/*
 * Stores shared models in two tables: one by the kind in a model's layout, the other by key for
 * models derived with parameters. The constructor fills the first; modelForKey fills the second on
 * demand from the first. The static builders produce the vertex and index data of the quads and
 * the cube.
 */
#include "scene/KGLVertexRepo.h"

#include "scene/KGLModelKey.h"
#include "scene/KGLSphereModel.h"

KGLVertexRepo::KGLVertexRepo() : m_derived(KMutableDictionary::dictionary()) {
    addModel(unitQuadModel(true));
    addModel(unitQuadModel(false));
    addModel(unitCubeModel());
    addModel(KGLSphereModel::sphereWithSegments(KGLSphereModel::kDefaultSegments));
}

// A null model is ignored. Replacing a kind leaves m_derived alone, so models already derived from
// the earlier one are still returned for their keys.
void KGLVertexRepo::addModel(KGLModel* model) {
    if (model)
        m_kinds[model->layout().kind] = model;
}

KSmartPtr<KGLModel> KGLVertexRepo::modelForKind(int32_t kind) const {
    auto found = m_kinds.find(kind);
    return found == m_kinds.end() ? nullptr : found->second;
}

KSmartPtr<KGLModel> KGLVertexRepo::modelForKey(KGLModelKey* key) {
    if (!key)
        return nullptr;
    if (KGLModel* stored = kQueryClass<KGLModel>(m_derived->objectForKey(key)))
        return KSmartPtr<KGLModel>(stored);
    if (!key->parameters())
        return nullptr;
    KSmartPtr<KGLModel> base = modelForKind(key->kind());
    if (!base)
        return nullptr;
    KSmartPtr<KGLModel> derived = base->modelForParameters(key->parameters());
    // Only a successful result is stored; after a null, the next call asks the base model again.
    if (derived)
        m_derived->setObjectForKey(derived, key);
    return derived;
}

// The built-in models go too, so modelForKind returns null for their kinds until they are added
// again.
void KGLVertexRepo::removeAllModels() {
    m_kinds.clear();
    m_derived->removeAllObjects();
}

KSmartPtr<KGLModel> KGLVertexRepo::unitQuadModel(bool textureRowsTopDown) {
    // x, y, z, u, v of the corners bottom left, bottom right, top right, top left.
    const float topDown[20] = {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0};
    // Here u, v repeat x, y, whereas topDown uses v = 1 - y: its bottom left corner has v 1.
    const float samePlace[20] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 1};
    // Two counter-clockwise triangles that share the diagonal from bottom left to top right.
    const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
    KGLVertexLayout layout;
    // Must come before the other assignments, since init resets the whole layout.
    layout.init(textureRowsTopDown ? 2 : 3);
    layout.stride = 5;
    layout.components[0] = 3;
    layout.components[2] = 2;
    return KGLModel::modelWithData(textureRowsTopDown ? topDown : samePlace, 20, indices, 6, true, layout);
}

KSmartPtr<KGLModel> KGLVertexRepo::unitCubeModel() {
    // Per face its normal and its four corners.
    struct Face {
        float normal[3];
        float corners[4][3];
    };
    const Face faces[6] = {
        {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
        {{1, 0, 0}, {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}},
        {{0, 0, -1}, {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        {{-1, 0, 0}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
        {{0, -1, 0}, {{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}}},
        {{0, 1, 0}, {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}}},
    };
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    // Corners are not shared between faces, because each face needs its own normal: 24 vertices of
    // 6 floats and 36 indices.
    for (uint32_t f = 0; f < 6; ++f) {
        for (const float* corner : faces[f].corners)
            vertices.insert(vertices.end(), {corner[0], corner[1], corner[2], faces[f].normal[0], faces[f].normal[1],
                                             faces[f].normal[2]});
        // First vertex of this face. For f = 2 it is 8, and the triangles are 8, 9, 11 and 11, 9,
        // 10.
        const uint32_t o = 4 * f;
        indices.insert(indices.end(), {o, o + 1, o + 3, o + 3, o + 1, o + 2});
    }
    KGLVertexLayout layout;
    layout.init(4);
    layout.stride = 6;
    layout.components[0] = 3;
    layout.components[1] = 3;
    return KGLModel::modelWithVerticesAndIndices(std::move(vertices), std::move(indices), true, layout);
}
