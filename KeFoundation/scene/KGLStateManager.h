// The GPU side of one context: its function table, frame begin and end, the state cache of the
// few calls made here, and the registry of platform objects and frame buffers that context loss,
// restore and shut-down walk. Its recursive mutex guards the lists and comes after the render
// manager's in lock order.
#pragma once

#include "scene/KGLContext.h"

#include "scene/KMatrix.h"

#include "core/KRect.h"
#include "core/KRecursiveMutex.h"
#include "core/KResult.h"

#include <vector>

class KGLEffect;
class KGLFrameBuffer;
class KGLModel;
class KGLPlatformObject;
class KGLProgram;
class KGLTexture;
class KGLVertexBuffer;

K_CLASS_STATICS(KGLStateManager);

class KGLStateManager : public KInherits<KObject, KGLStateManager_statics::typeNameVal> {
public:
    explicit KGLStateManager(KGLContext* context = nullptr);
    ~KGLStateManager() override;

    // The class factory's state manager for the context's back end ("KGLOpenGLStateManager" for
    // OpenGL); a context whose back end is not built gets this base, which draws nothing itself.
    static KSmartPtr<KGLStateManager> stateManagerForContext(KGLContext* context);
    virtual void setContext(KGLContext* context);
    KGLContext* context() const { return m_context.get(); }
    const KGLFunctions* functions() const;
    virtual int32_t backEndKind() { return m_context ? m_context->contextInfo.backEndKind : 0; }

    // 0 lets the frame be drawn.
    virtual int32_t beginFrame() { return 0; }
    virtual int32_t beginFrameWithOption(int32_t option) { return beginFrame(); }
    // Option 0 after a frame, 1 after an off-screen pass.
    virtual void endFrame(int32_t flags) {}

    // --- draw target. The bound frame buffer is retained until another one is bound or
    // unbindFrameBuffer returns to the window's. The bind answers whether the frame buffer is
    // now the draw target; setFrameBuffer hands its result on.
    virtual KResult bindFrameBufferObject(KGLFrameBuffer* frameBuffer) { return 0; }
    virtual void bindDefaultFrameBuffer() {}
    // Null behaves as unbindFrameBuffer; the bound one again makes no call.
    KResult setFrameBuffer(KGLFrameBuffer* frameBuffer);
    KResult unbindFrameBuffer();
    KSmartPtr<KGLFrameBuffer> currentFrameBuffer();
    // Forgets the bound frame buffer and the cached line width and polygon offset (the next
    // request of each is sent); back ends also forget their own cached state.
    virtual void resetState();
    // Whether this manager's drawing reaches a GPU: true for a back end, false for this base,
    // which draws nothing.
    virtual bool drawsOnGPU() const { return false; }

    // --- render state; the base keeps nothing and draws nothing.
    virtual void setClearColor(float red, float green, float blue, float alpha) {}
    // Flags: 1 colour, 2 depth, 4 stencil; 0 clears nothing.
    virtual void clear(int32_t flags) {}
    virtual bool isDepthTestEnabled() const { return false; }
    virtual void setDepthTestEnabled(bool enabled) {}
    virtual bool isDepthWriteEnabled() const { return false; }
    virtual void setDepthWriteEnabled(bool enabled) {}
    virtual void viewport(int32_t out[4]) const;
    virtual void setViewport(int32_t x, int32_t y, int32_t width, int32_t height) {}
    // RGBA, 8 bits a channel, rows bottom-up.
    virtual void readPixels(int32_t x, int32_t y, int32_t width, int32_t height, void* buffer) {}
    virtual int32_t blendMode() const { return 0; }
    // 0 off, 1 alpha, 2 premultiplied alpha, 3 copy, 4 custom factors.
    virtual void setBlendMode(int32_t mode) {}
    virtual void blendFactors(int32_t out[4]) const;
    virtual void setBlendFactors(int32_t sourceColor, int32_t destinationColor, int32_t sourceAlpha,
                                 int32_t destinationAlpha) {}
    // Saves the blend mode (and the custom factors of mode 4); pop restores the last saved one.
    void pushBlendState();
    void popBlendState();
    virtual bool isCullFaceEnabled() const { return false; }
    virtual void setCullFaceEnabled(bool enabled) {}
    virtual bool isFrontFaceCounterClockwise() const { return true; }
    virtual void setFrontFaceCounterClockwise(bool counterClockwise) {}
    // The back end's limits; 0 where it draws nothing.
    virtual int32_t maxVertexUniforms() { return 0; }
    virtual int32_t maxFragmentUniforms() { return 0; }
    virtual int32_t maxTextureSize() { return 0; }
    virtual void maxViewportSize(int32_t* width, int32_t* height) {
        *width = 0;
        *height = 0;
    }
    // Feature 0: fragment-shader derivatives.
    virtual bool isFeatureSupported(int32_t feature) { return false; }
    // Polygon offset fill with factor and units 1, or off with 0; cached as setPolygonOffsetFillEnabled.
    virtual void setPolygonOffsetEnabled(bool enabled) { setPolygonOffsetFillEnabled(enabled); }
    virtual void setScissorTestEnabled(bool enabled) {}
    virtual void setScissorRect(const KRect& rect) {}
    virtual void setStencilTestEnabled(bool enabled) {}
    // Comparison codes 0 to 7: never, less, less or equal, greater, greater or equal, equal, not
    // equal, always.
    virtual void setStencilFunc(int32_t code, int32_t reference, uint32_t mask) {}
    // Operation codes 0 to 7: keep, zero, replace, increment, increment with wrap, decrement,
    // decrement with wrap, invert.
    virtual void setStencilOp(int32_t fail, int32_t depthFail, int32_t pass) {}
    virtual void setStencilMask(uint32_t mask) {}
    virtual void setClearStencil(int32_t value) {}
    // Orthographic projection of a rectangle or of six planes, and what trees combine with their
    // projection to suit the back end.
    virtual void orthoMatrixForRect(KMatrix& out, const KRect& rect);
    virtual void orthoMatrix(KMatrix& out, float left, float right, float bottom, float top, float front, float back);
    virtual void adjustmentMatrix(KMatrix& out) { out = KMatrix(); }
    virtual KSmartPtr<KGLFrameBuffer> createFrameBuffer();
    // A new texture of the back end, not yet attached to this state manager (the KGLTexture
    // creators attach it and set its filtering mode); null here.
    virtual KSmartPtr<KGLTexture> createTexture();
    // A program of the back end, not yet compiled; null here.
    virtual KSmartPtr<KGLProgram> createProgram();
    // The shared buffer of a unit quad (0 to 1 on x and y, two triangles): kind 2 with the texture
    // coordinate v flipped (a picture's top row at the top of the quad), kind 3 with texture
    // coordinates equal to the positions. Null for other kinds and where the back end draws nothing.
    virtual KSmartPtr<KGLVertexBuffer> sharedVertexBufferForKind(int32_t kind);
    // A vertex buffer of the back end for a model, bound to this state manager and not yet
    // loaded; null here.
    virtual KSmartPtr<KGLVertexBuffer> createVertexBuffer();

    // Platform objects whose GPU resources the context walks reach: textures (registerTexture)
    // and the other objects of the back end and the application that keep such resources.
    // Every list holds an object once however often it registers: it unregisters once when it
    // goes, and a second entry would be left pointing at it for the next walk.
    void registerPlatformObject(KGLPlatformObject* object);
    void unregisterPlatformObject(KGLPlatformObject* object);
    void registerTexture(KGLTexture* texture);
    void unregisterTexture(KGLTexture* texture);
    // Effects with a program of this manager: a lost context makes them drop it, and they make a
    // new one when next used.
    void registerEffect(KGLEffect* effect);
    void unregisterEffect(KGLEffect* effect);
    // Models with a vertex buffer of this manager: the context walks reach them like effects.
    void registerModel(KGLModel* model);
    void unregisterModel(KGLModel* model);
    size_t modelCount();
    // Uploads every model's data again; stops at the first failure and answers it.
    KResult reloadModels();
    void registerFrameBuffer(KGLFrameBuffer* frameBuffer);
    void unregisterFrameBuffer(KGLFrameBuffer* frameBuffer);
    size_t frameBufferCount();
    void onLostContext();
    void onResetContext();
    void deleteAllResources();
    // The walks over every registered resource. Loss and reset tell each object (effects forget
    // their programs on loss and make new ones when drawn after the reset); release frees every GPU object and forgets
    // the cached state, the objects staying registered; reload with bit 1 rebuilds textures, bit 2 the other platform
    // objects (models), bit 4 the effects' programs, and answers the first failure.
    void lostContextForAllObjects() { onLostContext(); }
    void resetContextForAllObjects() { onResetContext(); }
    void releaseAllObjects();
    KResult reloadObjects(int32_t flags);
    size_t registeredObjectCount();
    size_t registeredEffectCount();

    // Deferred releases: objects queued in the open batch are kept until the batch, once closed,
    // is dropped as the oldest (a frame later, when the GPU is done with them).
    void queueObjectForRelease(KObject* object);
    void closeReleaseBatch();
    void dropOldestReleaseBatch();
    size_t releaseBatchCount();

    // Cached: a value equal to the last one sent makes no call. A back end with its own line
    // state overrides the width.
    virtual KResult setLineWidth(float width);
    KResult setPolygonOffsetFillEnabled(bool enabled);

private:
    KRecursiveMutex m_mutex;
    KSmartPtr<KGLContext> m_context;
    KSmartPtr<KGLFrameBuffer> m_boundFrameBuffer;
    struct BlendState {
        int32_t mode;
        int32_t factors[4];
    };
    std::vector<BlendState> m_blendStack;
    std::vector<KSmartPtr<KObject>> m_pendingReleases;
    std::vector<std::vector<KSmartPtr<KObject>>> m_releaseBatches;
    // Not retained: each object leaves the lists when it goes away.
    std::vector<KGLPlatformObject*> m_objects;
    std::vector<KGLFrameBuffer*> m_frameBuffers;
    std::vector<KGLEffect*> m_effects;
    std::vector<KGLModel*> m_models;
    float m_lineWidth = 1.0f;
    bool m_polygonOffsetFill = false;
};
