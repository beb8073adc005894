#include "scene/KGLSprite.h"

#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include "core/KNumber.h"

KGLSprite::KGLSprite() { setBoundingBoxFollowsSubObjects(false); }

bool KGLSprite::setValueForKey(KObject* value, int32_t key) {
    if (key == KGLKeyFrame) {
        KGLRectValue* rect = kQueryClass<KGLRectValue>(static_cast<MObject*>(value));
        setFrameNonatomic(rect ? rect->rect() : KRect{0, 0, 0, 0});
        return true;
    }
    if (key == KGLKeyAlpha) {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        m_alpha = number ? number->floatValue() : 0.0f;
        return true;
    }
    return KGLSceneObject::setValueForKey(value, key);
}

KSmartPtr<KObject> KGLSprite::valueForKey(int32_t key) {
    if (key == KGLKeyFrame)
        return KGLRectValue::valueWith(m_frame);
    if (key == KGLKeyAlpha)
        return KNumber::numberWithFloat(m_alpha);
    return KGLSceneObject::valueForKey(key);
}

void KGLSprite::setFrameNonatomic(const KRect& frame) {
    bool resized = frame.width != m_frame.width || frame.height != m_frame.height;
    m_frame = frame;
    KGLBBox box;
    box.initWithCoordinates(frame.x, frame.y, 0, frame.width, frame.height, 0);
    setBoundingBoxNonatomic(box);
    if (resized)
        invalidateContentSize();
}

void KGLSprite::setFrame(const KRect& frame) { setTransactional(KGLRectValue::valueWith(frame), KGLKeyFrame); }

KRect KGLSprite::frame() {
    if (KGLRenderManager* manager = renderManager()) {
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, KGLKeyFrame);
        if (KGLRectValue* rect = kQueryClass<KGLRectValue>(pending))
            return rect->rect();
    }
    return m_frame;
}

void KGLSprite::setAlpha(float alpha) { setTransactional(KNumber::numberWithFloat(alpha), KGLKeyAlpha); }

float KGLSprite::alpha() { return floatForKey(KGLKeyAlpha); }
