// The GPU side of one context: its function table, frame begin and end, the state cache of the
// few calls made here, and the registry of platform objects and frame buffers that context loss,
// restore and shut-down walk. Its recursive mutex guards the lists and comes after the render
// manager's in lock order.
#pragma once

#include "scene/KGLContext.h"

#include "core/KRecursiveMutex.h"
#include "core/KResult.h"

#include <vector>

class KGLEffect;
class KGLFrameBuffer;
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
    virtual int32_t backEndKind() { return m_context ? m_context->parameters.backEndKind : 0; }

    // 0 lets the frame be drawn.
    virtual int32_t beginFrame() { return 0; }
    virtual void endFrame(int32_t flags) {}
    virtual KSmartPtr<KGLFrameBuffer> createFrameBuffer();
    // A texture of the back end with the filtering mode, bound to this state manager; null here.
    virtual KSmartPtr<KGLTexture> createTexture(int32_t filteringMode);
    // A program of the back end, not yet compiled; null here.
    virtual KSmartPtr<KGLProgram> createProgram();
    // The shared buffer of a unit quad (0 to 1 on x and y, two triangles): kind 2 with the texture
    // coordinate v flipped (a picture's top row at the top of the quad), kind 3 with texture
    // coordinates equal to the positions. Null for other kinds and where the back end draws nothing.
    virtual KSmartPtr<KGLVertexBuffer> sharedVertexBufferForKind(int32_t kind);
    // An empty vertex buffer of the back end, bound to this state manager; null here.
    virtual KSmartPtr<KGLVertexBuffer> createPlatformVertexBuffer();

    void registerPlatformObject(KGLPlatformObject* object);
    void unregisterPlatformObject(KGLPlatformObject* object);
    // Effects with a program of this manager: a lost context makes them drop it, and they make a
    // new one when next used.
    void registerEffect(KGLEffect* effect);
    void unregisterEffect(KGLEffect* effect);
    void addFrameBuffer(KGLFrameBuffer* frameBuffer);
    void removeFrameBuffer(KGLFrameBuffer* frameBuffer);
    size_t frameBufferCount();
    void onLostContext();
    void onResetContext();
    void deleteAllResources();

    KResult setLineWidth(float width);
    KResult setPolygonOffsetFillEnabled(bool enabled);

private:
    KRecursiveMutex m_mutex;
    KSmartPtr<KGLContext> m_context;
    // Not retained: each object leaves the lists when it goes away.
    std::vector<KGLPlatformObject*> m_objects;
    std::vector<KGLFrameBuffer*> m_frameBuffers;
    std::vector<KGLEffect*> m_effects;
    float m_lineWidth = 1.0f;
    bool m_polygonOffsetFill = false;
};
