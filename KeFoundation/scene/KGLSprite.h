// The flat, rectangular scene object: its frame (key 16, also its bounding box) and alpha
// (key 17). Drawing, textures and hit masks come with the GL back end.
#pragma once

#include "scene/KGLSceneObject.h"

#include "core/KRect.h"

K_CLASS_STATICS(KGLSprite);

enum KGLSpriteKey : int32_t { KGLKeyFrame = 16, KGLKeyAlpha = 17 };

class KGLSprite : public KInherits<KGLSceneObject, KGLSprite_statics::typeNameVal> {
public:
    KGLSprite();
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;

    // Transactional, and as the caller sees it (pending changes first).
    void setFrame(const KRect& frame);
    KRect frame();
    virtual void setFrameNonatomic(const KRect& frame);
    const KRect& frameNonatomic() const { return m_frame; }
    void setAlpha(float alpha);
    float alpha();
    float alphaNonatomic() const { return m_alpha; }

private:
    KRect m_frame{0, 0, 0, 0};
    float m_alpha = 1.0f;
};
