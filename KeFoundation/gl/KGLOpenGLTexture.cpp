#include "gl/KGLOpenGLTexture.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLPixelOrder.h"

#include "core/KDebug.h"
#include "imaging/KBitmap.h"
#include "scene/KGLStateManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_LUMINANCE
#define GL_LUMINANCE 0x1909
#define GL_LUMINANCE_ALPHA 0x190A
#endif

namespace {

bool contextIsES() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

// Desktop GL and OpenGL ES 3 have GL_UNPACK_ROW_LENGTH; ES 2 only with an extension.
bool rowLengthSupported() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version)
        return false;
    if (std::strncmp(version, "OpenGL ES", 9) != 0)
        return true;
    if (version[9] == ' ' && version[10] >= '3')
        return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_EXT_unpack_subimage");
}

void clearErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
}

// Desktop GL keeps 8-bit RGBA pictures in blue-first storage, the order of a window's pixels
// with Mesa (and most drivers): a copy of the texture to the window is then a plain copy of rows
// for Mesa's software rasteriser, where red-first storage has every pixel shaded. Sampling and
// reading give the same colours either way.
bool storesBlueFirst(int32_t format) { return format == KGLTextureFormatRGBA && !contextIsES(); }

// The largest of 4, 2 and 1 that divides the row distance.
int alignmentForStride(int64_t stride) { return stride % 4 == 0 ? 4 : stride % 2 == 0 ? 2 : 1; }

// Rows that must be reordered or repacked pass through the scratch rows at most this many bytes
// at a time: a whole picture's upload then keeps no second copy of the picture beside the
// bitmap and the texture.
const int64_t kScratchBytes = 256 * 1024;

// The scratch rows, one set for all of a thread's textures: a picture drawn as many tiles keeps
// one strip of rows, not a copy of every tile.
thread_local std::vector<uint8_t> tScratch;

}  // namespace

KGLOpenGLTexture::KGLOpenGLTexture() : m_target(GL_TEXTURE_2D) {}

KGLOpenGLTexture::~KGLOpenGLTexture() {
    if (KGLStateManager* manager = stateManager())
        manager->unregisterTexture(this);
    deleteResources();
}

void KGLOpenGLTexture::setStateManager(KGLStateManager* manager) {
    if (KGLStateManager* old = stateManager())
        old->unregisterTexture(this);
    KGLPlatformObject::setStateManager(manager);
    if (manager)
        manager->registerTexture(this);
}

bool KGLOpenGLTexture::mapFormat(int32_t format, uint32_t* internalFormat, uint32_t* glFormat, uint32_t* type,
                                 int32_t* bytesPerPixel) {
    switch (format) {
    case KGLTextureFormatRGBA:
        *internalFormat = GL_RGBA;
        *glFormat = GL_RGBA;
        *type = GL_UNSIGNED_BYTE;
        *bytesPerPixel = 4;
        return true;
    case KGLTextureFormatBGRA:
        // OpenGL ES takes BGRA only as its own internal format.
        *internalFormat = contextIsES() ? GL_BGRA_EXT : GL_RGBA;
        *glFormat = GL_BGRA_EXT;
        *type = GL_UNSIGNED_BYTE;
        *bytesPerPixel = 4;
        return true;
    case KGLTextureFormatRGB565:
        *internalFormat = GL_RGB;
        *glFormat = GL_RGB;
        *type = GL_UNSIGNED_SHORT_5_6_5;
        *bytesPerPixel = 2;
        return true;
    case KGLTextureFormatLuminance:
        *internalFormat = GL_LUMINANCE;
        *glFormat = GL_LUMINANCE;
        *type = GL_UNSIGNED_BYTE;
        *bytesPerPixel = 1;
        return true;
    case KGLTextureFormatLuminanceAlpha:
        *internalFormat = GL_LUMINANCE_ALPHA;
        *glFormat = GL_LUMINANCE_ALPHA;
        *type = GL_UNSIGNED_BYTE;
        *bytesPerPixel = 2;
        return true;
    default:
        return false;
    }
}

namespace {

// A texture format as OpenGL names it; known is false (and a pixel one byte) for a format
// without an OpenGL form.
struct TextureFormat {
    uint32_t internalFormat = 0;
    uint32_t glFormat = 0;
    uint32_t type = 0;
    int32_t bytesPerPixel = 1;
    bool known = false;
};

TextureFormat textureFormat(int32_t format) {
    TextureFormat texture;
    texture.known = KGLOpenGLTexture::mapFormat(format, &texture.internalFormat, &texture.glFormat, &texture.type,
                                                &texture.bytesPerPixel);
    return texture;
}

}  // namespace

void KGLOpenGLTexture::bindCreating() {
    const bool created = m_textureName == 0;
    if (created)
        glGenTextures(1, &m_textureName);
    glBindTexture(m_target, m_textureName);
    if (created || filteringMode != m_appliedFilteringMode)
        applyFiltering();
}

void KGLOpenGLTexture::applyFiltering() {
    if (filteringMode == 0 || filteringMode == 1) {
        const GLint filter = filteringMode == 0 ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(m_target, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(m_target, GL_TEXTURE_MAG_FILTER, filter);
    }
    glTexParameteri(m_target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(m_target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_appliedFilteringMode = filteringMode;
}

const void* KGLOpenGLTexture::prepareUnpack(const void* pixels, int64_t width, int64_t height, int32_t format,
                                            int64_t bytesPerRow, bool flipped) {
    const int32_t bpp = textureFormat(format).bytesPerPixel;
    const bool rowLength = rowLengthSupported();
    const int64_t tight = width * bpp;
    if (storesBlueFirst(format)) {
        // Reordered into the scratch rows, top row first; the rows stay for the next part.
        tScratch.resize(size_t(tight * height));
        const uint8_t* source = static_cast<const uint8_t*>(pixels);
        for (int64_t i = 0; i < height; ++i) {
            const uint8_t* row = flipped ? source + (height - 1 - i) * bytesPerRow : source + i * bytesPerRow;
            kglSwapRedAndBlue(tScratch.data() + i * tight, row, width);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (rowLength)
            glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(width));
        return tScratch.data();
    }
    if (!needsScratch(width, format, bytesPerRow, flipped)) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, bpp);
        if (rowLength)
            glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(bytesPerRow / bpp));
        return pixels;
    }
    // Repacked rows, top row first; 16-bit rows of an odd width get one pixel more, so that
    // every row starts on a 4-byte boundary.
    const int64_t extra = bpp == 2 && (width & 1) ? 1 : 0;
    const int64_t stride = (width + extra) * bpp;
    tScratch.assign(size_t(stride * height), 0);
    const uint8_t* source = static_cast<const uint8_t*>(pixels);
    for (int64_t i = 0; i < height; ++i) {
        const uint8_t* row = flipped ? source + (height - 1 - i) * bytesPerRow : source + i * bytesPerRow;
        std::memcpy(tScratch.data() + i * stride, row, size_t(tight));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignmentForStride(stride));
    if (rowLength)
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(width + extra));
    return tScratch.data();
}

bool KGLOpenGLTexture::needsScratch(int64_t width, int32_t format, int64_t bytesPerRow, bool flipped) {
    const int32_t bpp = textureFormat(format).bytesPerPixel;
    if (storesBlueFirst(format))
        return true;
    // Top-down rows go to GL in place when GL can step over the bitmap's row distance.
    const int64_t tight = width * bpp;
    return flipped || bytesPerRow < tight || bytesPerRow % bpp != 0 ||
           (!rowLengthSupported() && bytesPerRow != ((tight + bpp - 1) / bpp) * bpp);
}

void KGLOpenGLTexture::subImageInStrips(uint32_t target, const void* pixels, const KIntRect& rect, int32_t format,
                                        int64_t bytesPerRow, bool flipped, uint32_t glFormat, uint32_t type) {
    const int32_t bpp = textureFormat(format).bytesPerPixel;
    const int64_t strip = std::max<int64_t>(1, kScratchBytes / std::max<int64_t>(1, (rect.width + 1) * bpp));
    const uint8_t* source = static_cast<const uint8_t*>(pixels);
    for (int64_t top = 0; top < rect.height; top += strip) {
        const int64_t rows = std::min(strip, rect.height - top);
        // A bottom-up block holds its bottom row first: the strip's bottom row is found there.
        const uint8_t* first = flipped ? source + (rect.height - top - rows) * bytesPerRow : source + top * bytesPerRow;
        const void* data = prepareUnpack(first, rect.width, rows, format, bytesPerRow, flipped);
        glTexSubImage2D(target, 0, GLint(rect.x), GLint(rect.y + top), GLsizei(rect.width), GLsizei(rows), glFormat,
                        type, data);
    }
}

size_t KGLOpenGLTexture::scratchSize() { return tScratch.size(); }

void KGLOpenGLTexture::resetUnpack() {
    if (rowLengthSupported())
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

KResult KGLOpenGLTexture::imageFromPixels(uint32_t target, const void* pixels, KIntSize size, int32_t format,
                                          int64_t bytesPerRow, bool flipped) {
    const TextureFormat texture = textureFormat(format);
    uint32_t glFormat = texture.glFormat;
    // Rows that need the scratch rows go in strips into storage made empty first.
    const bool strips = pixels && needsScratch(size.width, format, bytesPerRow, flipped);
    const void* data =
        pixels && !strips ? prepareUnpack(pixels, size.width, size.height, format, bytesPerRow, flipped) : nullptr;
    const bool blueFirst = storesBlueFirst(format);
    if (blueFirst)
        glFormat = GL_BGRA_EXT;
    clearErrors();
    glTexImage2D(target, 0, GLint(texture.internalFormat), GLsizei(size.width), GLsizei(size.height), 0, glFormat,
                 texture.type, data);
    GLenum error = glGetError();
    if (strips && error == GL_NO_ERROR) {
        subImageInStrips(target, pixels, KIntRect{0, 0, size.width, size.height}, format, bytesPerRow, flipped,
                         glFormat, texture.type);
        error = glGetError();
    }
    m_blueFirst = error == GL_NO_ERROR && (blueFirst || format == KGLTextureFormatBGRA);
    if (pixels)
        resetUnpack();
    if (error != GL_NO_ERROR) {
        debugPrint("Texture storage of %dx%d was refused: %s", int(size.width), int(size.height), kglErrorName(error));
        return KResultFail;
    }
    return 0;
}

KResult KGLOpenGLTexture::setContent(KBitmap* bitmap) {
    m_content = bitmap;
    if (!bitmap) {
        m_hasStorage = false;
        return 0;
    }
    bitmap->lock();
    const KIntSize size = bitmap->size();
    const KResult result =
        uploadPixels(bitmap->pixels(), size, bitmap->format(), bitmap->bytesPerRow(), bitmap->flipped());
    bitmap->unlock();
    return result;
}

KResult KGLOpenGLTexture::allocateWithSize(KIntSize size) {
    // A texture of no size would claim storage it does not have.
    if (size.width <= 0 || size.height <= 0)
        return KResultInvalidArguments;
    m_hasStorage = true;
    m_allocatedEmpty = true;
    m_size = size;
    m_internalFormat = 0;
    m_target = GL_TEXTURE_2D;
    bindCreating();
    const KResult result = imageFromPixels(GL_TEXTURE_2D, nullptr, size, KGLTextureFormatRGBA, 0, false);
    if (result != 0)
        m_hasStorage = false;
    return result;
}

KResult KGLOpenGLTexture::uploadPixels(const void* pixels, KIntSize size, int32_t format, int64_t bytesPerRow,
                                       bool flipped) {
    const TextureFormat texture = textureFormat(format);
    if (!texture.known || size.width <= 0 || size.height <= 0 || !pixels)
        return KResultFail;
    m_target = GL_TEXTURE_2D;
    bindCreating();
    m_internalFormat = format;
    const KResult result = imageFromPixels(GL_TEXTURE_2D, pixels, size, format, bytesPerRow, flipped);
    tScratch = std::vector<uint8_t>();
    if (result != 0) {
        m_hasStorage = false;
        return result;
    }
    m_allocatedEmpty = false;
    m_hasStorage = true;
    m_size = size;
    return 0;
}

KResult KGLOpenGLTexture::replacePixels(const void* pixels, KIntSize size, int32_t format, int64_t bytesPerRow,
                                        bool flipped) {
    if (m_textureName == 0)
        return uploadPixels(pixels, size, format, bytesPerRow, flipped);
    const TextureFormat texture = textureFormat(format);
    if (!texture.known || size.width <= 0 || size.height <= 0 || !pixels)
        return KResultFail;
    glBindTexture(m_target, m_textureName);
    m_internalFormat = format;
    const KResult result = imageFromPixels(m_target, pixels, size, format, bytesPerRow, flipped);
    if (result == 0)
        m_size = size;
    return result;
}

KResult KGLOpenGLTexture::updatePixelsInRect(const void* pixels, const KIntRect& rect, int32_t format,
                                             int64_t bytesPerRow, bool flipped) {
    // A texture emptied by setContent(null) keeps its GL name but has nothing to update either.
    if (m_textureName == 0 || !m_hasStorage)
        return KResultNotReady;
    if (rect.x < 0 || rect.width <= 0 || rect.x + rect.width > m_size.width || rect.y < 0 || rect.height <= 0 ||
        rect.y + rect.height > m_size.height || !pixels)
        return KResultInvalidArguments;
    // Only the format the storage was last made in (RGBA for storage made empty).
    const TextureFormat texture = textureFormat(format);
    if (format != m_internalFormat || !texture.known)
        return KResultFail;
    uint32_t glFormat = texture.glFormat;
    glBindTexture(GL_TEXTURE_2D, m_textureName);
    if (storesBlueFirst(format))
        glFormat = GL_BGRA_EXT;
    // Replaces only this part of the existing storage.
    if (needsScratch(rect.width, format, bytesPerRow, flipped)) {
        subImageInStrips(GL_TEXTURE_2D, pixels, rect, format, bytesPerRow, flipped, glFormat, texture.type);
    } else {
        const void* data = prepareUnpack(pixels, rect.width, rect.height, format, bytesPerRow, flipped);
        glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(rect.x), GLint(rect.y), GLsizei(rect.width), GLsizei(rect.height),
                        glFormat, texture.type, data);
    }
    resetUnpack();
    return 0;
}

KResult KGLOpenGLTexture::updateFromBitmapInRect(KBitmap* bitmap, const KIntRect& rect) {
    if (!bitmap)
        return KResultInvalidArguments;
    bitmap->lock();
    const KIntSize size = bitmap->size();
    KResult result = KResultInvalidArguments;
    if (rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 && rect.x + rect.width <= size.width &&
        rect.y + rect.height <= size.height) {
        const int64_t bpp = bitmap->bytesPerPixel();
        // A bottom-up bitmap holds the rectangle's bottom row first.
        const int64_t firstRow = bitmap->flipped() ? size.height - rect.y - rect.height : rect.y;
        const uint8_t* pixels = bitmap->rowPointer(firstRow) + rect.x * bpp;
        result = updatePixelsInRect(pixels, rect, bitmap->format(), bitmap->bytesPerRow(), bitmap->flipped());
    }
    bitmap->unlock();
    return result;
}

KResult KGLOpenGLTexture::setCubeMapContent(KBitmap* const faces[6]) {
    for (int i = 0; i < 6; ++i) {
        if (!faces[i]) {
            m_hasStorage = false;
            return KResultFail;
        }
    }
    for (int i = 0; i < 6; ++i)
        faces[i]->lock();
    const void* pixels[6];
    for (int i = 0; i < 6; ++i)
        pixels[i] = faces[i]->pixels();
    const KResult result =
        uploadCubeMapPixels(pixels, faces[0]->size(), faces[0]->format(), faces[0]->bytesPerRow(), faces[0]->flipped());
    for (int i = 0; i < 6; ++i)
        faces[i]->unlock();
    return result;
}

KResult KGLOpenGLTexture::uploadCubeMapPixels(const void* const faces[6], KIntSize size, int32_t format,
                                              int64_t bytesPerRow, bool flipped) {
    const TextureFormat texture = textureFormat(format);
    if (!texture.known || size.width <= 0 || size.height <= 0)
        return KResultFail;
    // A name once bound as a 2D texture cannot be bound as a cube map: a new one is made.
    if (m_target != GL_TEXTURE_CUBE_MAP && m_textureName != 0)
        deleteResources();
    m_target = GL_TEXTURE_CUBE_MAP;
    bindCreating();
    m_internalFormat = format;
    // Argument order: -X, +X, -Y, +Y, +Z, -Z.
    const struct {
        GLenum face;
        int argument;
    } order[6] = {{GL_TEXTURE_CUBE_MAP_NEGATIVE_X, 0}, {GL_TEXTURE_CUBE_MAP_POSITIVE_X, 1},
                  {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 2}, {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 3},
                  {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 5}, {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 4}};
    KResult result = 0;
    for (const auto& face : order) {
        if (!faces[face.argument])
            continue;
        const KResult one = imageFromPixels(face.face, faces[face.argument], size, format, bytesPerRow, flipped);
        if (one != 0)
            result = one;
    }
    tScratch = std::vector<uint8_t>();
    m_hasStorage = result == 0;
    m_size = size;
    return result;
}

KResult KGLOpenGLTexture::setFilteringMode(int32_t mode) {
    filteringMode = mode;
    if (m_hasStorage && m_textureName != 0 && mode != m_appliedFilteringMode) {
        glBindTexture(m_target, m_textureName);
        applyFiltering();
    }
    return 0;
}

void KGLOpenGLTexture::onResetContext() {
    if (m_content)
        setContent(m_content);
    else if (m_hasStorage)
        allocateWithSize(m_size);
}

KResult KGLOpenGLTexture::reloadAfterContextLoss() {
    // The old name died with the context.
    m_textureName = 0;
    if (m_content)
        return setContent(m_content);
    if (m_allocatedEmpty)
        return allocateWithSize(m_size);
    return 0;
}

void KGLOpenGLTexture::deleteResources() {
    if (m_textureName != 0)
        glDeleteTextures(1, &m_textureName);
    m_textureName = 0;
}
