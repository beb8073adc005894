// The base of every object that owns GPU resources of one context (textures, vertex buffers,
// programs, frame buffers): it belongs to the context's state manager, which tells it when the
// context is lost, restored or shut down.
#pragma once

#include "core/KIntSize.h"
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
    // The state manager's texture of its back end with the filtering mode; null without a manager
    // or where the back end draws nothing.
    static KSmartPtr<KGLTexture> textureWithFilteringMode(KGLStateManager* manager, int32_t mode);
    // The same with empty storage of the size (a frame buffer's colour texture); null when the
    // storage was refused.
    static KSmartPtr<KGLTexture> textureWithSizeAndFilteringMode(KGLStateManager* manager, KIntSize size, int32_t mode);
    // Empty storage of the size; -7 where the back end draws nothing.
    virtual KResult allocateWithSize(KIntSize size) { return -7; }
    // Uploads the bitmap's pixels; sets contentLoaded when it succeeded.
    virtual KResult setPixels(KBitmap* bitmap) = 0;
    // The picture the texture shows; the back end keeps it to rebuild the texture.
    virtual KResult setContent(KBitmap* bitmap) { return setPixels(bitmap); }
    // 1 blends the four closest texels, 0 takes the closest.
    virtual void setFilteringMode(int32_t mode) { filteringMode = mode; }
    // True once the GPU holds storage for the texture (nothing is drawn with it before).
    virtual bool hasGPUStorage() const { return false; }
    virtual KIntSize sizeInPixels() const { return KIntSize{0, 0}; }
    int32_t filteringMode = 0;
    bool contentLoaded = false;
};

// A compiled shader program; the sources and the OpenGL program belong to the back end. Effects
// reach the program through these operations; the base draws nothing.
class KGLProgram : public KInherits<KGLPlatformObject, KGLProgram_statics::typeNameVal> {
public:
    virtual KResult compileAndLink(const char* vertexSource, const char* fragmentSource) { return -7; }
    virtual bool isLinked() const { return false; }
    virtual KResult use() { return -7; }
    virtual KResult unuse() { return -7; }
    // -1 when the program has no such uniform; the setters ignore -1.
    virtual int32_t uniformLocationOf(const char* name) { return -1; }
    virtual void setUniformMatrix4At(int32_t location, const float* values) {}
    virtual void setUniformVector4At(int32_t location, const float* values) {}
    virtual void setUniformVector2At(int32_t location, const float* values) {}
    virtual void setUniformFloatAt(int32_t location, float value) {}
    virtual KResult setUniformTextureAt(int32_t location, KGLTexture* texture, int32_t unit) { return -7; }
    // Programs from a compiled library are not supported by the OpenGL back end.
    virtual KResult initWithVertexAndFragmentNamesInLibrary(KObject* library, const char* vertexName,
                                                            const char* fragmentName, KObject* defines) {
        return -7;
    }
};
