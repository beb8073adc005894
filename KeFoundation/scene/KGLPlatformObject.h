// The base of every object that owns GPU resources of one context (textures, vertex buffers,
// programs, frame buffers): it belongs to the context's state manager, which tells it when the
// context is lost, restored or shut down.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

class KBitmap;
class KGLStateManager;

K_CLASS_STATICS(KGLPlatformObject);
K_CLASS_STATICS(KGLTexture);
K_CLASS_STATICS(KGLProgram);

class KGLPlatformObject : public KInherits<KObject, KGLPlatformObject_statics::typeNameVal> {
public:
    KGLPlatformObject();
    ~KGLPlatformObject() override;
    virtual void setStateManager(KGLStateManager* manager);
    virtual void onLostContext() = 0;
    virtual void onResetContext() = 0;
    virtual void deleteResources() = 0;
    KGLStateManager* stateManager() const;

private:
    KSmartPtr<KObject> m_stateManager;
};

// A texture of the back end; the back end supplies its storage and upload.
class KGLTexture : public KInherits<KGLPlatformObject, KGLTexture_statics::typeNameVal> {
public:
    // Uploads the bitmap's pixels; sets contentLoaded when it succeeded.
    virtual KResult setPixels(KBitmap* bitmap) = 0;
    int32_t filteringMode = 0;
    bool contentLoaded = false;
};

// A compiled shader program; the sources and the OpenGL program belong to the back end.
class KGLProgram : public KInherits<KGLPlatformObject, KGLProgram_statics::typeNameVal> {
public:
    // Programs from a compiled library are not supported by the OpenGL back end.
    virtual KResult initWithVertexAndFragmentNamesInLibrary(KObject* library, const char* vertexName,
                                                            const char* fragmentName, KObject* defines) {
        return -7;
    }
};
