// The base of every object that owns GPU resources of one context (textures, vertex buffers,
// programs, frame buffers): it belongs to the context's state manager, which tells it when the
// context is lost, restored or shut down.
#pragma once

#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KObject.h"
#include "core/KResult.h"

class KBitmap;
class KData;
class KDictionary;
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
    // Builds the GPU resources again from the data the object keeps (the state manager's reload
    // walk); 0 when there is nothing to do.
    virtual KResult reloadResources() { return 0; }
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
    // The other creators: each makes the state manager's texture (null without one) and then
    // sets the filtering mode, the internal format, the content or the storage, in that order.
    // textureWithSize answers null when the storage was refused; the others answer the texture
    // even when its upload failed.
    static KSmartPtr<KGLTexture> texture(KGLStateManager* manager);
    static KSmartPtr<KGLTexture> textureWithContent(KGLStateManager* manager, KBitmap* bitmap);
    static KSmartPtr<KGLTexture> textureWithContentAndFilteringMode(KGLStateManager* manager, KBitmap* bitmap,
                                                                    int32_t mode);
    static KSmartPtr<KGLTexture> textureWithSize(KGLStateManager* manager, KIntSize size);
    static KSmartPtr<KGLTexture> textureWithInternalFormat(KGLStateManager* manager, int32_t format);
    static KSmartPtr<KGLTexture> textureWithInternalFormatAndFilteringMode(KGLStateManager* manager, int32_t format,
                                                                           int32_t mode);
    static KSmartPtr<KGLTexture> textureWithCubeMapContent(KGLStateManager* manager, KBitmap* const faces[6]);
    // Empty storage of the size; -7 where the back end draws nothing.
    virtual KResult allocateWithSize(KIntSize size) { return KResultNotImplemented; }
    // A new GPU texture from the kept picture or size (the old one died with its context).
    virtual KResult reloadAfterContextLoss() { return 0; }
    // Uploads the bitmap's pixels; sets contentLoaded when it succeeded.
    virtual KResult setPixels(KBitmap* bitmap) = 0;
    // The picture the texture shows; the back end keeps it to rebuild the texture.
    virtual KResult setContent(KBitmap* bitmap) { return setPixels(bitmap); }
    // 1 blends the four closest texels, 0 takes the closest; 0.
    virtual KResult setFilteringMode(int32_t mode) {
        filteringMode = mode;
        return 0;
    }
    // Raw pixels in a texture format (0 RGBA, 2 BGRA, 3 RGB 5-6-5, 4 luminance, 5 luminance and
    // alpha; 1 cannot be uploaded); flipped rows run bottom-up. Upload specifies new storage,
    // replace refills the storage there is, a rectangle replaces only its part. -7 where the back
    // end draws nothing.
    virtual KResult uploadPixels(const void* pixels, KIntSize size, int32_t format, int64_t bytesPerRow, bool flipped) {
        return KResultNotImplemented;
    }
    virtual KResult replacePixels(const void* pixels, KIntSize size, int32_t format, int64_t bytesPerRow,
                                  bool flipped) {
        return KResultNotImplemented;
    }
    virtual KResult updatePixelsInRect(const void* pixels, const KIntRect& rect, int32_t format, int64_t bytesPerRow,
                                       bool flipped) {
        return KResultNotImplemented;
    }
    // Faces in the order negative X, positive X, negative Y, positive Y, positive Z, negative Z.
    virtual KResult setCubeMapContent(KBitmap* const faces[6]) { return KResultNotImplemented; }
    virtual KResult uploadCubeMapPixels(const void* const faces[6], KIntSize size, int32_t format, int64_t bytesPerRow,
                                        bool flipped) {
        return KResultNotImplemented;
    }
    // The texture format (as for uploadPixels) of the pixels it holds.
    virtual KResult setInternalFormat(int32_t format) {
        m_internalFormat = format;
        return 0;
    }
    int32_t internalFormat() const { return m_internalFormat; }
    // Whether the stored rows run bottom-up (readers of the pixels get them in that order).
    virtual bool isFlippedInternally() const { return false; }
    // True once the GPU holds storage for the texture (nothing is drawn with it before).
    virtual bool hasStorage() const { return false; }
    virtual KIntSize size() const { return KIntSize{0, 0}; }
    int32_t filteringMode = 1;
    bool contentLoaded = false;

protected:
    int32_t m_internalFormat = 0;
};

// A compiled shader program; the sources and the OpenGL program belong to the back end. Effects
// reach the program through these operations; the base draws nothing.
class KGLProgram : public KInherits<KGLPlatformObject, KGLProgram_statics::typeNameVal> {
public:
    // The program of the manager's back end (null without a manager or where it makes none),
    // given the manager and initialised from one form of shader code; the program is answered
    // whatever its initialiser answered.
    static KSmartPtr<KGLProgram> programWithVertexAndFragmentSources(KGLStateManager* manager, const char* vertexSource,
                                                                     const char* fragmentSource);
    static KSmartPtr<KGLProgram> programWithVertexAndFragmentData(KGLStateManager* manager, KData* vertexByteCode,
                                                                  KData* fragmentByteCode, KDictionary* defines);
    static KSmartPtr<KGLProgram> programWithSource(KGLStateManager* manager, const char* source);
    static KSmartPtr<KGLProgram> programWithVertexAndFragmentNames(KGLStateManager* manager, const char* vertexName,
                                                                   const char* fragmentName, KDictionary* defines);
    static KSmartPtr<KGLProgram> programWithVertexAndFragmentNamesInLibrary(KGLStateManager* manager, KData* library,
                                                                            const char* vertexName,
                                                                            const char* fragmentName,
                                                                            KDictionary* defines);

    virtual KResult compileAndLink(const char* vertexSource, const char* fragmentSource) {
        return KResultNotImplemented;
    }
    // The initialisers of the forms of shader code; a back end takes the forms it supports, the
    // others answer -7.
    virtual KResult initWithVertexAndFragmentSources(const char* vertexSource, const char* fragmentSource) {
        return compileAndLink(vertexSource, fragmentSource);
    }
    virtual KResult initWithVertexAndFragmentData(KData* vertexByteCode, KData* fragmentByteCode,
                                                  KDictionary* defines) {
        return KResultNotImplemented;
    }
    virtual KResult initWithSource(const char* source) { return KResultNotImplemented; }
    virtual KResult initWithVertexAndFragmentNames(const char* vertexName, const char* fragmentName,
                                                   KDictionary* defines) {
        return KResultNotImplemented;
    }
    virtual KResult initWithVertexAndFragmentNamesInLibrary(KData* library, const char* vertexName,
                                                            const char* fragmentName, KDictionary* defines) {
        return KResultNotImplemented;
    }
    // New code of each form for the same program object; -7 where the back end takes none.
    virtual KResult reload(const char* vertexSource, const char* fragmentSource) { return KResultNotImplemented; }
    virtual KResult reload(KData* vertexByteCode, KData* fragmentByteCode, KDictionary* defines) {
        return KResultNotImplemented;
    }
    virtual KResult reload(const char* source) { return KResultNotImplemented; }
    virtual KResult reload(const char* vertexName, const char* fragmentName, KDictionary* defines) {
        return KResultNotImplemented;
    }
    // A back end whose programs outlive their context drops and rebuilds its GPU object itself.
    virtual KResult unload() { return KResultNotImplemented; }
    virtual KResult restore() { return KResultNotImplemented; }
    virtual bool isLinked() const { return false; }
    virtual KResult use() { return KResultNotImplemented; }
    virtual KResult unuse() { return KResultNotImplemented; }
    // Called after use() by objects that draw: the place for a back end to push state the program
    // needs before a draw. OpenGL has none.
    virtual KResult apply() { return 0; }
    // -1 when the program has no such uniform; the setters ignore -1.
    virtual int32_t uniformLocationOf(const char* name) { return -1; }
    virtual void setUniformMatrix4At(int32_t location, const float* values) {}
    virtual void setUniformMatrix3At(int32_t location, const float* values) {}
    virtual void setUniformVector4At(int32_t location, const float* values) {}
    virtual void setUniformVector2At(int32_t location, const float* values) {}
    virtual void setUniformFloatAt(int32_t location, float value) {}
    virtual KResult setUniformTextureAt(int32_t location, KGLTexture* texture, int32_t unit) {
        return KResultNotImplemented;
    }
};
