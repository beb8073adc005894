// The vertex layout and display parameter records, the vertex buffer made through a state
// manager, and the unit-sphere mesh.
#include "controls/KGLSphereMesh.h"

#include "scene/KGLContext.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLVertexBuffer.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KGLVertexLayout, InitialisersClearEverythingButKindAndOneGroup) {
    KGLVertexLayout layout;
    layout.stride = 9;
    layout.components[4] = 2;
    layout.verticesChangeOften = true;
    layout.groupSkip = 3;
    layout.initDefault();
    EXPECT_EQ(layout.kind, 1);
    EXPECT_EQ(layout.groupCount, 1);
    EXPECT_EQ(layout.stride, 0);
    EXPECT_EQ(layout.groupSkip, 0);
    EXPECT_FALSE(layout.verticesChangeOften);
    for (int32_t count : layout.components)
        EXPECT_EQ(count, 0);
    layout.init(4);
    EXPECT_EQ(layout.kind, 4);

    // The tile mesh: position 2, texture coordinate 2, global texture coordinate 2.
    layout.initDefault();
    layout.stride = 6;
    layout.components[0] = 2;
    layout.components[2] = 2;
    layout.components[4] = 2;
    EXPECT_EQ(layout.offsetOfAttribute(2), 2);
    EXPECT_EQ(layout.offsetOfAttribute(4), 4);
}

TEST(KGLDisplayParameters, ResetGivesOpenGLModeOneAndUnitScales) {
    KGLDisplayParameters parameters;
    const bool flags[4] = {true, false, true, true};
    parameters.init(2, 3, 1, 1, 7, 2.0f, 1.5f, 3.0f, flags);
    EXPECT_EQ(parameters.backEndKind, 2);
    EXPECT_EQ(parameters.majorVersion, 3);
    EXPECT_EQ(parameters.displayMode, 7);
    EXPECT_EQ(parameters.guiScale, 1.5f);
    EXPECT_TRUE(parameters.flags[3]);
    parameters.reset();
    EXPECT_EQ(parameters.backEndKind, KGLBackEndOpenGL);
    EXPECT_EQ(parameters.majorVersion, 0);
    EXPECT_EQ(parameters.minorVersion, 0);
    EXPECT_EQ(parameters.reserved, 0);
    EXPECT_EQ(parameters.displayMode, 1);
    EXPECT_EQ(parameters.contentScale, 1.0f);
    EXPECT_EQ(parameters.guiScale, 1.0f);
    EXPECT_EQ(parameters.thirdScale, 1.0f);
    for (bool flag : parameters.flags)
        EXPECT_FALSE(flag);
}

TEST(KGLVertexBuffer, NoBufferWithoutAStateManagerOrABackEnd) {
    KGLVertexLayout layout;
    layout.initDefault();
    const float vertices[4] = {};
    EXPECT_EQ(KGLVertexBuffer::vertexBufferWithData(nullptr, &layout, vertices, 4, nullptr, 0), nullptr);
    KSmartPtr<KGLStateManager> base = kNew<KGLStateManager>();
    EXPECT_EQ(KGLVertexBuffer::vertexBufferWithData(base, &layout, vertices, 4, nullptr, 0), nullptr);
    EXPECT_EQ(KGLVertexBuffer::vertexBufferWithData(base, nullptr, vertices, 4, nullptr, 0), nullptr);
}

TEST(KGLSphereMesh, RingsPolesSeamAndIndicesOfAUnitSphere) {
    struct Case {
        int32_t slices, stacks;
    };
    for (const Case& c : {Case{8, 5}, Case{32, 32}, Case{3, 3}}) {
        KGLSphereMesh mesh = KGLSphereMesh::meshWithSlicesAndStacks(c.slices, c.stacks);
        const uint64_t n = uint64_t(c.slices), m = uint64_t(c.stacks);
        ASSERT_EQ(mesh.vertexCount(), (m - 2) * (n + 1) + 2 * n) << c.slices << "x" << c.stacks;
        ASSERT_EQ(mesh.indices.size(), (6 * m - 12) * n);
        EXPECT_EQ(mesh.layout.kind, 5);
        EXPECT_EQ(mesh.layout.stride, 8);
        EXPECT_EQ(mesh.layout.components[0], 3);
        EXPECT_EQ(mesh.layout.components[1], 3);
        EXPECT_EQ(mesh.layout.components[2], 2);
        for (uint32_t index : mesh.indices)
            ASSERT_LT(index, mesh.vertexCount());
        for (uint64_t v = 0; v < mesh.vertexCount(); ++v) {
            const float* p = &mesh.vertices[v * 8];
            EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 1e-5);
            EXPECT_EQ(p[0], p[3]);
            EXPECT_EQ(p[2], p[5]);
        }
        // The seam vertex of the first ring has u = 1; the poles have v = 1 and 0.
        EXPECT_EQ(mesh.vertices[n * 8 + 6], 1.0f);
        const uint64_t top = (m - 2) * (n + 1);
        EXPECT_EQ(mesh.vertices[top * 8 + 1], 1.0f);
        EXPECT_EQ(mesh.vertices[top * 8 + 7], 1.0f);
        EXPECT_EQ(mesh.vertices[(top + n) * 8 + 1], -1.0f);
        EXPECT_EQ(mesh.vertices[(top + n) * 8 + 7], 0.0f);
    }
    EXPECT_EQ(KGLSphereMesh::meshWithSlicesAndStacks(8, 2).vertexCount(), 0u);
    EXPECT_EQ(KGLSphereMesh::meshWithSegments(6).vertexCount(), 4u * 7u + 12u);
}
