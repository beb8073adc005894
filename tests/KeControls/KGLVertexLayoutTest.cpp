// The vertex layout and display parameter records, the vertex buffer made through a state
// manager, and the unit-sphere mesh.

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
