// The poly object that shows a picture: the bitmap (key 13) is loaded into a GPU texture of the
// back end (key 14) made with the object's filtering mode (key 15). Sprites, render trees and
// controls are textured objects.
#pragma once

#include "scene/KGLPolyObject.h"

#include "core/KIntSize.h"

class KBitmap;
class KGLTexture;

K_CLASS_STATICS(KGLTexturedObject);

enum KGLTexturedObjectKey : int32_t {
    KGLKeyTexture = 13,
    KGLKeyGLTexture = 14,
    KGLKeyFilteringMode = 15,
};

class KGLTexturedObject : public KInherits<KGLPolyObject, KGLTexturedObject_statics::typeNameVal> {
public:
    KGLTexturedObject();
    ~KGLTexturedObject() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    // Key 14 is not answered (null).
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // A bitmap is kept and uploaded into the GL texture (made on first use); null removes both.
    virtual void setTextureNonatomic(KBitmap* bitmap);
    virtual void setFilteringModeNonatomic(int32_t mode);
    // The bitmap stays as it is.
    virtual void setGLTextureNonatomic(KGLTexture* texture);

    // Transactional, and as the caller sees them (pending changes first).
    void setTexture(KBitmap* bitmap);
    void setGLTexture(KGLTexture* texture);
    void setFilteringMode(int32_t mode);
    KSmartPtr<KBitmap> texture();
    KSmartPtr<KGLTexture> glTexture();
    int32_t filteringMode();
    KBitmap* textureNonatomic() const { return m_bitmap.get(); }
    KGLTexture* glTextureNonatomic() const { return m_glTexture.get(); }
    int32_t filteringModeNonatomic() const { return m_filteringMode; }

    // The bitmap's size in points (GUI scale / content scale, rounded half away from zero).
    KIntSize textureSize();
    KIntSize textureSizeNonatomic();

private:
    static KIntSize pointsOf(KBitmap* bitmap, float guiScale, float contentScale);

    KSmartPtr<KGLTexture> m_glTexture;
    KSmartPtr<KBitmap> m_bitmap;
    int32_t m_filteringMode = 1;
};
