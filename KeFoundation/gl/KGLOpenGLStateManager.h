// The OpenGL state manager: makes the back end's textures, programs, frame buffers and vertex
// buffers, and keeps a copy of the GL state that drawing switches most (depth, viewport,
// blending, culling, front face, polygon offset, scissor and stencil tests), so that a GL call
// is made only when a value really changes. Used only on the thread with the context current.
#pragma once

#include "scene/KGLStateManager.h"

#include "core/KRect.h"
#include "scene/KMatrix.h"

#include <cstdint>
#include <string>

class KGLOpenGLFrameBuffer;
class KGLOpenGLProgram;
class KGLOpenGLVertexBuffer;

K_CLASS_STATICS(KGLOpenGLStateManager);

enum KGLBlendMode : int32_t {
    KGLBlendNone = 0,
    KGLBlendStraightAlpha = 1,
    KGLBlendPremultipliedAlpha = 2,
    KGLBlendCopy = 3,
    KGLBlendCustom = 4
};

enum KGLClearFlags : int32_t { KGLClearColor = 1, KGLClearDepth = 2, KGLClearStencil = 4 };

class KGLOpenGLStateManager : public KInherits<KGLStateManager, KGLOpenGLStateManager_statics::typeNameVal> {
public:
    KGLOpenGLStateManager();
    ~KGLOpenGLStateManager() override;

    void setContext(KGLContext* context) override;
    int32_t backEndKind() override { return KGLBackEndOpenGL; }
    // -1, and the frame is not drawn, while the context cannot be made current or the driver
    // reports it reset: the loss is logged once and every resource is told; when the context
    // works again, the resources are rebuilt before the frame.
    int32_t beginFrame() override;
    bool contextLost() const { return m_lost; }
    KSmartPtr<KGLFrameBuffer> createFrameBuffer() override;
    KSmartPtr<KGLTexture> createTexture() override;
    KSmartPtr<KGLProgram> createProgram() override;
    KSmartPtr<KGLOpenGLProgram> createOpenGLProgram();
    KSmartPtr<KGLOpenGLVertexBuffer> createOpenGLVertexBuffer();
    // Made on first use and again after a lost context.
    KSmartPtr<KGLVertexBuffer> sharedVertexBufferForKind(int32_t kind) override;
    // A core profile gets its vertex array object bound first.
    KSmartPtr<KGLVertexBuffer> createVertexBuffer() override;

    // Forgets the cached state (the values GL starts with, except the depth mask and the line
    // width, which are sent again whatever they are), the captured window frame buffer and the
    // vendor check; no GL call.
    void resetState() override;
    // The first call after a reset remembers the frame buffer bound until then (a Qt window's
    // may be non-zero), which bindDefaultFrameBuffer goes back to. -1 when the object is not an
    // OpenGL frame buffer or has no GL frame buffer (never made, or lost with its context): GL's
    // frame buffer 0 is then bound, which is not the object's.
    KResult bindFrameBufferObject(KGLFrameBuffer* frameBuffer) override;
    void bindDefaultFrameBuffer() override;
    bool drawsOnGPU() const override { return true; }
    // A core profile draws only with a vertex array object bound: one is made and bound for it.
    void bindVertexArrayIfNeeded();

    void setClearColor(float red, float green, float blue, float alpha) override;
    void clear(int32_t flags) override;
    void setDepthTestEnabled(bool enabled) override;
    void setDepthWriteEnabled(bool enabled) override;
    void setCullFaceEnabled(bool enabled) override;
    void setScissorTestEnabled(bool enabled) override;
    void setStencilTestEnabled(bool enabled) override;
    bool isDepthTestEnabled() const override { return m_depthTest; }
    bool isDepthWriteEnabled() const override { return m_depthWrite; }
    bool isCullFaceEnabled() const override { return m_cullFace; }
    bool isFrontFaceCounterClockwise() const override { return m_frontFaceCounterClockwise; }
    void setFrontFaceCounterClockwise(bool counterClockwise) override;
    void viewport(int32_t out[4]) const override;
    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void readPixels(int32_t x, int32_t y, int32_t width, int32_t height, void* buffer) override;
    // The base's cached width, which a reset forgets with the rest; glLineWidth.
    KResult setLineWidth(float width) override;
    int32_t blendMode() const override { return m_blendMode; }
    void setBlendMode(int32_t mode) override;
    void blendFactors(int32_t out[4]) const override;
    void setBlendFactors(int32_t sourceColor, int32_t destinationColor, int32_t sourceAlpha,
                         int32_t destinationAlpha) override;
    void setScissorRect(const KRect& rect) override;
    // Clips whatever is drawn into the window's frame buffer to the rectangle (window pixels,
    // origin at the bottom left), within the scissor rectangles the scene sets itself, until
    // cleared: a frame that redraws only what changed over a kept back buffer. Drawing into frame
    // buffer objects is not clipped.
    void setFrameClip(int32_t x, int32_t y, int32_t width, int32_t height);
    void clearFrameClip();
    bool hasFrameClip() const { return m_frameClipped; }
    void setStencilFunc(int32_t code, int32_t reference, uint32_t mask) override;
    void setStencilOp(int32_t fail, int32_t depthFail, int32_t pass) override;
    void setStencilMask(uint32_t mask) override;
    void setClearStencil(int32_t value) override;

    int32_t maxVertexUniforms() override;
    int32_t maxFragmentUniforms() override;
    int32_t maxTextureSize() override;
    void maxViewportSize(int32_t* width, int32_t* height) override;
    // Feature 0: fragment-shader derivatives; asked of GL once until the next reset.
    bool isFeatureSupported(int32_t feature) override;

    static KMatrix orthoMatrixForRect(const KRect& rect);
    static KMatrix orthoMatrix(float left, float right, float bottom, float top, float front, float back);
    static KMatrix adjustmentMatrix() { return KMatrix(); }
    using KGLStateManager::adjustmentMatrix;
    using KGLStateManager::orthoMatrix;
    using KGLStateManager::orthoMatrixForRect;

    // Whether any of the vendor, renderer and version texts holds the word "ati" (that vendor's
    // drivers report uniform limits in components of four): "Compatibility" does not count.
    static bool namesATI(const std::string& vendor, const std::string& renderer, const std::string& version);
    static uint32_t blendFactorCode(int32_t code);
    static uint32_t stencilFuncCode(int32_t code);
    static uint32_t stencilOpCode(int32_t code);

private:
    bool isATI();
    void setCapability(uint32_t capability, bool enabled, bool* cached);
    // The scissor test and rectangle the scene asked for, within the frame's clip where it holds.
    void applyScissor();

    int32_t m_defaultFrameBuffer = -1;
    int32_t m_defaultRenderBuffer = -1;
    bool m_depthTest = false;
    bool m_depthWrite = false;
    int32_t m_viewport[4] = {0, 0, 0, 0};
    int32_t m_blendMode = 0;
    int32_t m_blendFactors[4] = {0, 0, 0, 0};
    bool m_cullFace = false;
    bool m_scissorTest = false;
    // What the scene asked for, and the frame's clip.
    bool m_sceneScissorTest = false;
    KRect m_sceneScissor{0, 0, 0, 0};
    bool m_frameClipped = false;
    int32_t m_frameClip[4] = {0, 0, 0, 0};
    bool m_drawsIntoWindow = true;
    bool m_stencilTest = false;
    bool m_frontFaceCounterClockwise = true;
    int8_t m_featureCache[1] = {0};
    bool m_isATIGPU = false;
    bool m_atiCheckDone = false;
    uint32_t m_vertexArray = 0;
    KSmartPtr<KGLOpenGLVertexBuffer> m_sharedQuads[2];
    bool m_lost = false;
};
