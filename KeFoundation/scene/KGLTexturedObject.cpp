/*
 * Keeps an object's bitmap, its GPU texture and its filtering mode in step. The public setters
 * pass a value with its key to setTransactional, while setValueForKey turns a key into the
 * matching Nonatomic setter, and only those setters write the fields. The plain getters prefer a
 * pending value to the stored one. The size methods convert the bitmap's pixels to points and
 * never look at the GPU texture.
 */
#include "scene/KGLTexturedObject.h"

#include "scene/KGLPlatformObject.h"
#include "scene/KGLStateManager.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"

#include <cmath>

KGLTexturedObject::KGLTexturedObject() = default;

// The texture reference goes to the render manager, for release on the render side; without a
// manager it is dropped with the member.
KGLTexturedObject::~KGLTexturedObject() {
    if (KGLRenderManager* manager = renderManager())
        manager->releaseOnRenderSide(m_glTexture);
}

bool KGLTexturedObject::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyTexture:
        // An object that is not a bitmap becomes null in the query, and so clears both picture and
        // texture.
        setTextureNonatomic(kQueryClass<KBitmap>(static_cast<MObject*>(value)));
        return true;
    case KGLKeyGLTexture:
        setGLTextureNonatomic(kQueryClass<KGLTexture>(static_cast<MObject*>(value)));
        return true;
    case KGLKeyFilteringMode: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        // A null or non-number value gives mode 0, not the initial mode 1.
        setFilteringModeNonatomic(number ? number->intValue() : 0);
        return true;
    }
    default:
        return KGLPolyObject::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLTexturedObject::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyTexture:
        return KSmartPtr<KObject>(m_bitmap.get());
    case KGLKeyGLTexture:
        return nullptr;
    case KGLKeyFilteringMode:
        return KNumber::numberWithInt(m_filteringMode);
    default:
        return KGLPolyObject::valueForKey(key);
    }
}

void KGLTexturedObject::setTextureNonatomic(KBitmap* bitmap) {
    if (!bitmap) {
        m_bitmap = nullptr;
        m_glTexture = nullptr;
        return;
    }
    m_bitmap = bitmap;
    // An existing texture is reused with new content, even one that came through key 14.
    // m_filteringMode matters here only when a texture is made.
    if (!m_glTexture) {
        KGLRenderManager* manager = renderManager();
        m_glTexture =
            KGLTexture::textureWithFilteringMode(manager ? manager->stateManager() : nullptr, m_filteringMode);
    }
    if (m_glTexture)
        m_glTexture->setContent(bitmap);
}

void KGLTexturedObject::setGLTextureNonatomic(KGLTexture* texture) { m_glTexture = texture; }

void KGLTexturedObject::setFilteringModeNonatomic(int32_t mode) {
    // Kept even without a texture, because setTextureNonatomic creates the next one with it.
    m_filteringMode = mode;
    if (m_glTexture)
        m_glTexture->setFilteringMode(mode);
}

void KGLTexturedObject::setTexture(KBitmap* bitmap) { setTransactional(bitmap, KGLKeyTexture); }

void KGLTexturedObject::setGLTexture(KGLTexture* texture) { setTransactional(texture, KGLKeyGLTexture); }

void KGLTexturedObject::setFilteringMode(int32_t mode) {
    setTransactional(KNumber::numberWithInt(mode), KGLKeyFilteringMode);
}

KSmartPtr<KBitmap> KGLTexturedObject::texture() { return pendingOrStored<KBitmap>(KGLKeyTexture, m_bitmap); }

KSmartPtr<KGLTexture> KGLTexturedObject::glTexture() {
    return pendingOrStored<KGLTexture>(KGLKeyGLTexture, m_glTexture);
}

int32_t KGLTexturedObject::filteringMode() {
    if (KGLRenderManager* manager = renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, KGLKeyFilteringMode);
        // A pending change wins even if it holds no number, which then reads as 0 as in
        // setValueForKey.
        if (pending) {
            KNumber* number = kQueryClass<KNumber>(pending);
            return number ? number->intValue() : 0;
        }
    }
    return m_filteringMode;
}

KIntSize KGLTexturedObject::pointsOf(KBitmap* bitmap, float guiScale, float contentScale) {
    if (!bitmap)
        return KIntSize{0, 0};
    const KIntSize pixels = bitmap->size();
    // A scale not set yet counts as 1.
    const float r = contentScale > 0 ? guiScale / contentScale : guiScale;
    // For example, 101 pixels at GUI scale 1 and content scale 2 give 50.5, which rounds to 51
    // points.
    return KIntSize{int64_t(std::roundf(float(pixels.width) * r)), int64_t(std::roundf(float(pixels.height) * r))};
}

KIntSize KGLTexturedObject::textureSize() {
    KSmartPtr<KBitmap> bitmap = texture();
    return pointsOf(bitmap, guiScale(), contentScale());
}

KIntSize KGLTexturedObject::textureSizeNonatomic() {
    return pointsOf(m_bitmap, guiScaleNonatomic(), contentScaleNonatomic());
}
