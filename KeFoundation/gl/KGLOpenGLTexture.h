// An OpenGL texture: a 2-D texture or cube map filled from bitmaps or raw pixels. Rows are
// uploaded top-down in place (GL_UNPACK_ROW_LENGTH describes a larger bitmap's rows); bottom-up
// rows are repacked first. A dirty rectangle replaces only its part of the texture. The bitmap
// last given to setContent is kept to rebuild the texture after the context was lost.
#pragma once

#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "scene/KGLPlatformObject.h"

#include <cstdint>
#include <vector>

K_CLASS_STATICS(KGLOpenGLTexture);

// The pixel formats of uploads; 1 (15-bit RGB) has no GL format and is refused.
enum KGLTextureFormat : int32_t {
    KGLTextureFormatRGBA = 0,
    KGLTextureFormatRGB555 = 1,
    KGLTextureFormatBGRA = 2,
    KGLTextureFormatRGB565 = 3,
    KGLTextureFormatLuminance = 4,
    KGLTextureFormatLuminanceAlpha = 5
};

class KGLOpenGLTexture : public KInherits<KGLTexture, KGLOpenGLTexture_statics::typeNameVal> {
public:
    KGLOpenGLTexture();
    ~KGLOpenGLTexture() override;

    KResult setPixels(KBitmap* bitmap) override { return setContent(bitmap); }
    // Null: no storage any more (the GL texture stays). Otherwise uploads the whole bitmap.
    KResult setContent(KBitmap* bitmap) override;
    // Empty RGBA storage of the size.
    KResult allocateWithSize(KIntSize size) override;
    // -1 for format 1, a zero size or storage the driver refused (its error is logged).
    KResult uploadPixels(const void* pixels, KIntSize size, int32_t format, int64_t bytesPerRow, bool flipped) override;
    KResult replacePixels(const void* pixels, KIntSize size, int32_t format, int64_t bytesPerRow,
                          bool flipped) override;
    // The pixels are the rectangle's first row in memory (its bottom row when flipped); -120
    // before any upload, -5 for a rectangle outside the texture, -1 for another format.
    KResult updatePixelsInRect(const void* pixels, const KIntRect& rect, int32_t format, int64_t bytesPerRow,
                               bool flipped) override;
    // The rectangle (in the picture's coordinates, top row 0) of a bitmap the texture's size.
    KResult updateFromBitmapInRect(KBitmap* bitmap, const KIntRect& rect);
    // Faces in the order negative X, positive X, negative Y, positive Y, positive Z, negative Z.
    KResult setCubeMapContent(KBitmap* const faces[6]) override;
    KResult uploadCubeMapPixels(const void* const faces[6], KIntSize size, int32_t format, int64_t bytesPerRow,
                                bool flipped) override;
    KResult setFilteringMode(int32_t mode) override;
    bool isFlippedInternally() const override { return true; }
    KResult reloadAfterContextLoss() override;

    // Also enters the texture in the manager's list, so that context loss and reset reach it.
    void setStateManager(KGLStateManager* manager) override;
    void onLostContext() override { deleteResources(); }
    void onResetContext() override;
    void deleteResources() override;

    uint32_t textureName() const { return m_textureName; }
    uint32_t target() const { return m_target; }
    bool hasStorage() const override { return m_hasStorage; }
    KIntSize size() const override { return m_size; }
    // Whether the storage was made from blue-first 8-bit rows (so the driver keeps it blue first,
    // the order of a window's pixels): desktop GL stores red-first pictures that way too.
    bool storedBlueFirst() const { return m_hasStorage && m_blueFirst; }
    // The bytes that this thread's last upload reordered or repacked its rows into, shared by all
    // its textures (freed after whole uploads; at most a strip of about 256 KiB after a part's).
    static size_t scratchSize();

    // Internal format, format and type of a texture format; false for 1 and unknown codes.
    static bool mapFormat(int32_t format, uint32_t* internalFormat, uint32_t* glFormat, uint32_t* type,
                          int32_t* bytesPerPixel);

private:
    void bindCreating();
    void applyFiltering();
    // Sets the unpack state for an upload of the size and answers the pixels to hand to GL.
    const void* prepareUnpack(const void* pixels, int64_t width, int64_t height, int32_t format, int64_t bytesPerRow,
                              bool flipped);
    static void resetUnpack();
    // Whether rows of that width and layout pass through the scratch rows.
    static bool needsScratch(int64_t width, int32_t format, int64_t bytesPerRow, bool flipped);
    // Replaces that part of the bound storage strip by strip through the scratch rows.
    void subImageInStrips(uint32_t target, const void* pixels, const KIntRect& rect, int32_t format,
                          int64_t bytesPerRow, bool flipped, uint32_t glFormat, uint32_t type);
    KResult imageFromPixels(uint32_t target, const void* pixels, KIntSize size, int32_t format, int64_t bytesPerRow,
                            bool flipped);

    KSmartPtr<KBitmap> m_content;
    uint32_t m_target;
    uint32_t m_textureName = 0;
    int32_t m_appliedFilteringMode = 0;
    bool m_allocatedEmpty = false;
    bool m_hasStorage = false;
    bool m_blueFirst = false;
    KIntSize m_size{0, 0};
};
