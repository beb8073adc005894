// The state cache must keep redundant calls away from GL: each case changes GL behind the
// manager's back and checks that a request equal to the cached value leaves that change alone.
#include "GLTestDisplay.h"
#include "PlainFrameBuffer.h"

#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLStateManager.h"
#include "gl/KGLOpenGLTexture.h"

#include "core/KClassFactory.h"

#include <gtest/gtest.h>

// The letters count only as a whole word, in either case and in whichever of the three strings
// they stand. "(ATI)" and "ati-driver" match because punctuation ends the word, while
// "Corporation" and "Compatibility" merely contain the letters and must not match.
TEST(KGLOpenGLStateManager, VendorCheckMatchesTheWordOnly) {
    struct Case {
        const char* vendor;
        const char* renderer;
        const char* version;
        bool ati;
    } cases[] = {{"ATI Technologies Inc.", "", "", true},
                 {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Compatibility Profile) Mesa 22.3.6", false},
                 {"NVIDIA Corporation", "GeForce", "4.6.0 NVIDIA", false},
                 {"X", "Radeon (ATI)", "", true},
                 {"", "", "OpenGL ES 3.2 ati-driver", true},
                 {"Corporation of Compatibility", "", "", false}};
    for (const Case& c : cases)
        EXPECT_EQ(KGLOpenGLStateManager::namesATI(c.vendor, c.renderer, c.version), c.ati)
            << c.vendor << c.renderer << c.version;
}

TEST(KGLOpenGLStateManager, CodesMapToGL) {
    // The position in the array is the code: 2 gives GL_SRC_ALPHA, 3 its complement. Code 6 gives
    // GL_ZERO, just as code 0 does.
    const uint32_t factors[] = {
        GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ZERO};
    for (int code = 0; code < 7; ++code)
        EXPECT_EQ(KGLOpenGLStateManager::blendFactorCode(code), factors[code]) << code;
    EXPECT_EQ(KGLOpenGLStateManager::stencilFuncCode(7), uint32_t(GL_ALWAYS));
    // Comparison codes end at 7, and a code outside the range gives 0 instead of reading past a
    // table. The operation codes treat -1 the same way.
    EXPECT_EQ(KGLOpenGLStateManager::stencilFuncCode(8), 0u);
    EXPECT_EQ(KGLOpenGLStateManager::stencilOpCode(4), uint32_t(GL_INCR_WRAP));
    EXPECT_EQ(KGLOpenGLStateManager::stencilOpCode(-1), 0u);
}

TEST(KGLOpenGLStateManager, ClassFactoryGivesTheOpenGLManagerForOpenGLContexts) {
    KSmartPtr<KGLContext> context = kNew<KGLContext>();
    KSmartPtr<KGLStateManager> manager = KGLStateManager::stateManagerForContext(context);
    // kQueryClass gives null for an object of another class, so this shows which class the base's
    // factory chose for the context.
    EXPECT_NE(kQueryClass<KGLOpenGLStateManager>(manager), nullptr);
    EXPECT_EQ(manager->context(), context.get());
}

// Each test gets a new context and a new manager, so both GL's default state and the cache's
// starting values are known when the body begins.
class KGLOpenGLStateCache : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        m_surface.reset(new GLTestSurface(GLContextKind::GLX, 16, 16));
        ASSERT_EQ(m_surface->failure(), "");
        m_manager = kNew<KGLOpenGLStateManager>();
        m_manager->setContext(m_surface->context());
    }
    // Asks GL and not the manager, so a cached value cannot pass for real state. Use it only for
    // names that yield one number: glGetIntegerv writes as many as the name has, and a viewport
    // would run past this variable.
    static GLint integer(GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }
    // Members are destroyed in reverse order, so the manager goes before the surface whose context
    // it uses.
    std::unique_ptr<GLTestSurface> m_surface;
    KSmartPtr<KGLOpenGLStateManager> m_manager;
};

TEST_F(KGLOpenGLStateCache, RequestsEqualToTheCacheMakeNoCall) {
    m_manager->setViewport(1, 2, 3, 4);
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[2], 3);
    // Changes GL without telling the manager, whose cache still holds 1, 2, 3, 4. If the next
    // request reached GL, the width would go back from 9 to 3.
    glViewport(0, 0, 9, 9);
    m_manager->setViewport(1, 2, 3, 4);
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[2], 9) << "the same viewport again made a call";
    // One differing number, the height, is enough to send the whole rectangle again.
    m_manager->setViewport(1, 2, 3, 5);
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[3], 5);

    // The cache starts with writing off, GL with writing on: off asks nothing of GL.
    m_manager->setDepthWriteEnabled(false);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GLboolean(GL_TRUE));
    // Brings GL into line with the cache, which still says off. The request for on then differs
    // from the cache and has to reach GL.
    glDepthMask(GL_FALSE);
    m_manager->setDepthWriteEnabled(true);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GLboolean(GL_TRUE));

    m_manager->setDepthTestEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // The cache says on while GL is now off. The repeated request must leave it off, and the
    // request for off that follows makes the two agree again.
    glDisable(GL_DEPTH_TEST);
    m_manager->setDepthTestEnabled(true);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    m_manager->setDepthTestEnabled(false);
    m_manager->setCullFaceEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    // GL starts with counter-clockwise front faces, so GL_CW can only come from this call.
    m_manager->setFrontFaceCounterClockwise(false);
    EXPECT_EQ(integer(GL_FRONT_FACE), GL_CW);
    m_manager->setPolygonOffsetEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    m_manager->setStencilTestEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    // Width 1 is the one that every GL implementation must support; a wider line could fail on
    // some drivers for reasons unrelated to the cache.
    m_manager->setLineWidth(1.0f);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
}

TEST_F(KGLOpenGLStateCache, BlendModesAndCustomFactors) {
    // The custom mode must be set first, because factors given in another mode are dropped, as
    // shown further down.
    m_manager->setBlendMode(KGLBlendCustom);
    // The order is source colour, destination colour, source alpha, destination alpha. Codes 2, 3,
    // 1, 3 thus read back as source alpha, its complement, one, and the complement again.
    m_manager->setBlendFactors(2, 3, 1, 3);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_SRC_ALPHA), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_ONE_MINUS_SRC_ALPHA);

    m_manager->setBlendMode(KGLBlendPremultipliedAlpha);
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    // Outside the custom mode these codes change neither GL nor the stored factors: the first
    // stays 2 from the earlier call, and GL keeps the source factor of the premultiplied mode.
    m_manager->setBlendFactors(4, 5, 4, 5);
    int32_t factors[4];
    m_manager->blendFactors(factors);
    EXPECT_EQ(factors[0], 2) << "factors outside mode 4 are not remembered";
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);

    // A mode number without a name here is stored as given and leaves blending on.
    m_manager->setBlendMode(7);
    EXPECT_EQ(m_manager->blendMode(), 7);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    m_manager->setBlendMode(KGLBlendNone);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(KGLOpenGLStateCache, ClearScissorAndLimits) {
    m_manager->setClearColor(1, 0, 0, 1);
    m_manager->clear(KGLClearColor);
    // Green is set but must never show: the next clear names only depth and stencil, and the one
    // after it nothing. The pixel stays red from the first clear.
    m_manager->setClearColor(0, 1, 0, 1);
    m_manager->clear(KGLClearDepth | KGLClearStencil);
    m_manager->clear(0);
    uint32_t pixel = 0;
    m_manager->readPixels(3, 3, 1, 1, &pixel);
    EXPECT_EQ(pixel, rgba(255, 0, 0));

    // Fractions are cut off, not rounded: 10.9 becomes 10, 2.2 becomes 2 and 3.7 becomes 3.
    m_manager->setScissorRect(KRect{10.9, 2.2, 3.7, 4.0});
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 2);
    EXPECT_EQ(box[2], 3);

    EXPECT_EQ(m_manager->maxVertexUniforms(), integer(GL_MAX_VERTEX_UNIFORM_COMPONENTS));
    EXPECT_EQ(m_manager->maxTextureSize(), integer(GL_MAX_TEXTURE_SIZE));
    int32_t w = 0;
    int32_t h = 0;
    m_manager->maxViewportSize(&w, &h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // Whether feature 0 exists depends on the driver, so the test asks only that two queries
    // agree. Feature 1 is refused on this back end.
    const bool derivatives = m_manager->isFeatureSupported(0);
    EXPECT_EQ(m_manager->isFeatureSupported(0), derivatives);
    EXPECT_FALSE(m_manager->isFeatureSupported(1));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Scene code holds the base class: every state and limit operation must reach the OpenGL back
// end through it, and the vertex buffers the manager makes through theirs.
TEST_F(KGLOpenGLStateCache, TheBaseInterfaceReachesTheOpenGLState) {
    // Calls go through a base reference on purpose. An operation that the OpenGL class hid instead
    // of overriding would run the base's version here, and GL's state would not follow.
    KGLStateManager& state = *m_manager;
    EXPECT_TRUE(state.drawsOnGPU());
    state.setCullFaceEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(state.isCullFaceEnabled());
    state.setFrontFaceCounterClockwise(false);
    EXPECT_EQ(integer(GL_FRONT_FACE), GL_CW);
    EXPECT_FALSE(state.isFrontFaceCounterClockwise());
    state.setPolygonOffsetEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    state.setStencilTestEnabled(true);
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    // Code 5 is the equality test, with reference value 3 and all eight mask bits set.
    state.setStencilFunc(5, 3, 0xff);
    EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_EQUAL);
    EXPECT_EQ(integer(GL_STENCIL_REF), 3);
    // The three operations are for stencil failure, depth failure and pass, in that order; codes
    // 0, 1, 2 are keep, zero and replace.
    state.setStencilOp(0, 1, 2);
    EXPECT_EQ(integer(GL_STENCIL_FAIL), GL_KEEP);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_ZERO);
    EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
    state.setStencilMask(0x0f);
    EXPECT_EQ(integer(GL_STENCIL_WRITEMASK), 0x0f);
    state.setClearStencil(7);
    EXPECT_EQ(integer(GL_STENCIL_CLEAR_VALUE), 7);
    EXPECT_EQ(state.maxVertexUniforms(), integer(GL_MAX_VERTEX_UNIFORM_COMPONENTS));
    EXPECT_EQ(state.maxFragmentUniforms(), integer(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS));
    EXPECT_EQ(state.maxTextureSize(), integer(GL_MAX_TEXTURE_SIZE));
    // This limit is a pair of numbers, so it is read into an array and not through the fixture's
    // one-value helper.
    GLint dims[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    int32_t w = 0;
    int32_t h = 0;
    state.maxViewportSize(&w, &h);
    EXPECT_EQ(w, dims[0]);
    EXPECT_EQ(h, dims[1]);
    EXPECT_FALSE(state.isFeatureSupported(1));

    KSmartPtr<KGLVertexBuffer> buffer = state.createVertexBuffer();
    ASSERT_NE(buffer, nullptr);
    // Three vertices of five floats each, three for position and two for the texture coordinate.
    // The count passed along with them is 15 floats, not 3 vertices.
    const float vertices[15] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const uint32_t indices[3] = {0, 1, 2};
    ASSERT_EQ(buffer->createWithLayout(KGLVertexLayout::positionTexCoord(), vertices, 15, indices, 3), 0);
    KGLOpenGLVertexBuffer* gl = kQueryClass<KGLOpenGLVertexBuffer>(buffer);
    ASSERT_NE(gl, nullptr);
    // Both bindings are cleared first, since creating the buffer may have left its names bound and
    // the checks below would then prove nothing.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    buffer->bindVertices();
    EXPECT_EQ(GLuint(integer(GL_ARRAY_BUFFER_BINDING)), gl->vertexBufferName());
    buffer->bindIndices();
    EXPECT_EQ(GLuint(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING)), gl->indexBufferName());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    buffer->bind();
    EXPECT_EQ(GLuint(integer(GL_ARRAY_BUFFER_BINDING)), gl->vertexBufferName());
    EXPECT_EQ(GLuint(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING)), gl->indexBufferName());
    const uint32_t reversed[3] = {2, 1, 0};
    buffer->updateIndices(reversed, 0, 3);
    // Five floats are exactly one vertex, so starting at 0 this replaces the first vertex only.
    const float moved[5] = {0.5f, 0.5f, 0, 0, 0};
    buffer->updateVertices(moved, 0, 5);
    // The counts match those the buffer was created with, which a reload needs in order to
    // succeed.
    EXPECT_EQ(buffer->reload(vertices, 15, indices, 3), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The manager makes a bare texture; the creators attach it, which registers it, and give it its
// filtering mode.
TEST_F(KGLOpenGLStateCache, TexturesAreMadeBareAndAttachedByTheirCreators) {
    // Registrations are compared with this starting count, so the test does not depend on what the
    // manager registers for itself.
    const size_t before = m_manager->registeredObjectCount();
    KSmartPtr<KGLTexture> bare = m_manager->createTexture();
    ASSERT_NE(kQueryClass<KGLOpenGLTexture>(bare), nullptr);
    EXPECT_EQ(bare->stateManager(), nullptr);
    EXPECT_EQ(m_manager->registeredObjectCount(), before);

    KSmartPtr<KGLTexture> made = KGLTexture::textureWithFilteringMode(m_manager, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->stateManager(), m_manager.get());
    EXPECT_EQ(made->filteringMode, 0);
    EXPECT_EQ(m_manager->registeredObjectCount(), before + 1);
    // Setting the mode through the base class must reach the same field that is read through the
    // smart pointer.
    KGLTexture& base = *made;
    EXPECT_EQ(base.setFilteringMode(1), 0);
    EXPECT_EQ(made->filteringMode, 1);
}

// Without a back end the base draws nothing and answers the zero limits.
TEST(KGLOpenGLStateManager, TheBaseAloneHasNoLimitsOrFeatures) {
    KSmartPtr<KGLStateManager> state = kNew<KGLStateManager>();
    EXPECT_FALSE(state->drawsOnGPU());
    EXPECT_FALSE(state->isCullFaceEnabled());
    EXPECT_TRUE(state->isFrontFaceCounterClockwise());
    EXPECT_EQ(state->maxTextureSize(), 0);
    // Starts at -1, so the zeros below show that the base writes both outputs instead of leaving
    // them alone.
    int32_t w = -1;
    int32_t h = -1;
    state->maxViewportSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(state->isFeatureSupported(0));
    EXPECT_EQ(state->createVertexBuffer(), nullptr);
}

TEST_F(KGLOpenGLStateCache, FrameBufferSwitchGoesBackToTheWindowsOwn) {
    KSmartPtr<KGLTexture> made = KGLTexture::textureWithFilteringMode(m_manager, 0);
    KGLOpenGLTexture* texture = kQueryClass<KGLOpenGLTexture>(made);
    ASSERT_NE(texture, nullptr);
    // The texture needs storage before it is attached, since GL counts an attachment without an
    // image as incomplete.
    ASSERT_EQ(texture->allocateWithSize(KIntSize{4, 4}), 0);
    KSmartPtr<KGLFrameBuffer> frameBuffer = KGLFrameBuffer::frameBufferWithOptions(m_manager, false, false);
    KGLOpenGLFrameBuffer* glFrameBuffer = kQueryClass<KGLOpenGLFrameBuffer>(frameBuffer);
    ASSERT_NE(glFrameBuffer, nullptr);
    EXPECT_EQ(m_manager->frameBufferCount(), 1u);
    ASSERT_EQ(frameBuffer->attachTexture(texture), 0);
    // The window's binding is read and not taken to be 0, so the test holds even if the surface
    // draws into a frame buffer of its own.
    const GLint window = integer(GL_FRAMEBUFFER_BINDING);
    EXPECT_EQ(m_manager->setFrameBuffer(frameBuffer), 0);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(glFrameBuffer->frameBufferName()));
    m_manager->clear(KGLClearColor);
    m_manager->unbindFrameBuffer();
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), window);

    // A frame buffer that is not GL's, or whose GL frame buffer is gone with its context, is no
    // draw target: the bind says so instead of drawing elsewhere unnoticed.
    KSmartPtr<KGLFrameBuffer> foreign = kNew<PlainFrameBuffer>();
    EXPECT_EQ(m_manager->setFrameBuffer(foreign), KResultFail);
    m_manager->unbindFrameBuffer();
    // Losing the context resets the name to 0. To GL that name means the default frame buffer, so
    // binding it would send the drawing there; the manager has to fail instead.
    frameBuffer->onLostContext();
    EXPECT_EQ(glFrameBuffer->frameBufferName(), 0u);
    EXPECT_EQ(m_manager->setFrameBuffer(frameBuffer), KResultFail);
    m_manager->unbindFrameBuffer();
    // Dropping this reference brings the count to 0, so the manager counts frame buffers without
    // keeping them alive. The plain pointer glFrameBuffer must not be used from here on.
    frameBuffer = nullptr;
    EXPECT_EQ(m_manager->frameBufferCount(), 0u);
}

// The frame clip confines clears and draws into the window to its rectangle, within the scene's
// own scissor rectangle (and with the scene's scissor test off), leaves frame buffer objects
// unclipped, and once cleared gives back exactly what the scene asked for.
TEST_F(KGLOpenGLStateCache, TheFrameClipConfinesWindowDrawingWithinTheScenesScissor) {
    // Reads from whichever frame buffer is bound, so it shows the window only while no frame
    // buffer object is in use.
    const auto pixelAt = [&](int x, int y) {
        uint32_t pixel = 0;
        m_manager->readPixels(x, y, 1, 1, &pixel);
        return pixel;
    };
    m_manager->setScissorTestEnabled(false);
    m_manager->setClearColor(0, 0, 1, 1);
    m_manager->clear(KGLClearColor);

    // The scene's scissor off: the clip alone.
    m_manager->setFrameClip(2, 3, 4, 5);
    EXPECT_TRUE(m_manager->hasFrameClip());
    m_manager->setClearColor(1, 0, 0, 1);
    m_manager->clear(KGLClearColor);
    // The clip covers x from 2 to 5 and y from 3 to 7, since 2 + 4 and 3 + 5 are the first column
    // and row outside. The first two points are opposite corners inside, the other three lie just
    // beyond an edge and keep the blue.
    EXPECT_EQ(pixelAt(2, 3), rgba(255, 0, 0));
    EXPECT_EQ(pixelAt(5, 7), rgba(255, 0, 0));
    EXPECT_EQ(pixelAt(6, 3), rgba(0, 0, 255));
    EXPECT_EQ(pixelAt(2, 8), rgba(0, 0, 255));
    EXPECT_EQ(pixelAt(1, 3), rgba(0, 0, 255));

    // The scene's scissor on: the common part only.
    m_manager->setScissorTestEnabled(true);
    m_manager->setScissorRect(KRect{4, 0, 16, 16});
    m_manager->setClearColor(0, 1, 0, 1);
    m_manager->clear(KGLClearColor);
    // The scene's rectangle starts at x = 4, so only columns 4 and 5 are common to both. Column 3
    // keeps the red of the clip alone, and column 8, inside the scissor but outside the clip, is
    // still blue.
    EXPECT_EQ(pixelAt(4, 3), rgba(0, 255, 0));
    EXPECT_EQ(pixelAt(3, 3), rgba(255, 0, 0));
    EXPECT_EQ(pixelAt(8, 3), rgba(0, 0, 255));

    // Into a frame buffer object the scene's scissor alone holds; back in the window the clip.
    KSmartPtr<KGLTexture> made = KGLTexture::textureWithFilteringMode(m_manager, 0);
    KGLOpenGLTexture* texture = kQueryClass<KGLOpenGLTexture>(made);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->allocateWithSize(KIntSize{16, 16}), 0);
    KSmartPtr<KGLFrameBuffer> frameBuffer = KGLFrameBuffer::frameBufferWithOptions(m_manager, false, false);
    KGLOpenGLFrameBuffer* glFrameBuffer = kQueryClass<KGLOpenGLFrameBuffer>(frameBuffer);
    ASSERT_NE(glFrameBuffer, nullptr);
    ASSERT_EQ(frameBuffer->attachTexture(texture), 0);
    // With an object bound, GL gets the scene's own rectangle unclipped, so its x of 4 and width
    // of 16 come back as they were set.
    m_manager->bindFrameBufferObject(glFrameBuffer);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 4);
    EXPECT_EQ(box[2], 16);
    m_manager->setScissorTestEnabled(false);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The scene has its scissor test off by now, yet GL's goes on again because the clip needs it.
    // With no scene rectangle in force, the box is the whole clip.
    m_manager->bindDefaultFrameBuffer();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 2);
    EXPECT_EQ(box[1], 3);
    EXPECT_EQ(box[2], 4);
    EXPECT_EQ(box[3], 5);

    // Cleared: what the scene asked for, exactly.
    m_manager->clearFrameClip();
    EXPECT_FALSE(m_manager->hasFrameClip());
    // The last request, made while the object was bound, was for the test to be off, and that is
    // what returns once the clip is gone.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    m_manager->setClearColor(1, 1, 1, 1);
    m_manager->clear(KGLClearColor);
    // Opposite corners of the 16 by 16 window, both outside the former clip, show that the whole
    // window is cleared again.
    EXPECT_EQ(pixelAt(0, 0), rgba(255, 255, 255));
    EXPECT_EQ(pixelAt(15, 15), rgba(255, 255, 255));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
