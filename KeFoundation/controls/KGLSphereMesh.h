// The mesh of a unit sphere at the origin: rings of vertices between the poles, each ring with a
// repeated seam vertex for the texture, and a fan of vertices at each pole. The sphere model
// draws it.
#pragma once

#include "scene/KGLVertexBuffer.h"

#include <cstdint>
#include <vector>

struct KGLSphereMesh {
    // Position, normal (equal to the position) and texture coordinate: 8 floats per vertex.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    KGLVertexLayout layout;

    // `slices` segments around and `stacks` rings from pole to pole; empty for fewer than 3
    // stacks or 1 slice.
    static KGLSphereMesh meshWithSlicesAndStacks(int32_t slices, int32_t stacks);
    static KGLSphereMesh meshWithSegments(int32_t segments) { return meshWithSlicesAndStacks(segments, segments); }
    uint64_t vertexCount() const { return vertices.size() / 8; }
};
