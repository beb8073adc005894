/*
 * Picks a drawable video sprite from the class factory and moves its properties between callers
 * and the render side as keyed, boxed objects. A setter boxes its value and passes it to
 * setTransactional; setValueForKey later unboxes it into the member, or hands it to the subclass
 * for a program type or a picture. Getters go the other way, through currentValue, which looks at
 * the manager's queue before valueForKey. A new property read this way therefore needs its key in
 * both switches, with the same boxed class on each side.
 */
#include "video/KGLVideoSprite.h"

#include "core/KClassFactory.h"
#include "core/KNumber.h"
#include "scene/KGLRenderManager.h"

// Each candidate has to be created before it can be asked about the context; one that is refused
// is released as the loop moves on, without ever receiving the manager's defaults.
KSmartPtr<KGLVideoSprite> KGLVideoSprite::videoSpriteForSample(KGLRenderManager* manager, KGLContext* context) {
    KClassFactory* factory = KClassFactory::shared();
    const int32_t count = factory->implementationCount(true, KGLVideoSprite_statics::typeNameVal);
    for (int32_t i = 0; i < count; i++) {
        KSmartPtr<KObject> made = factory->createInstance(true, KGLVideoSprite_statics::typeNameVal, i);
        KSmartPtr<KGLVideoSprite> sprite(kQueryClass<KGLVideoSprite>(made));
        if (sprite && sprite->canDrawWithContext(context)) {
            sprite->setDefaultsFromRenderManager(manager);
            return sprite;
        }
    }
    return nullptr;
}

void KGLVideoSprite::setSample(KGLVideoSprite* sprite, KMediaSample* sample) {
    if (!sprite)
        return;
    // The scene object's transactional setter takes the manager's lock, drops the change while
    // the manager shuts down, queues it while it renders and applies it at once otherwise.
    sprite->setTransactional(sample, KGLKeyVideoSample);
}

namespace {

// The newest queued value of the key when it is of the property's class; otherwise what the
// sprite itself holds.
template <class T>
KSmartPtr<T> currentValue(KGLVideoSprite* sprite, int32_t key) {
    // A sprite without a manager has no queue to look in, so its stored value answers.
    if (KGLRenderManager* manager = sprite->renderManager()) {
        KSmartPtr<KObject> pending = manager->pendingObjectForKey(sprite, key);
        if (T* typed = kQueryClass<T>(pending))
            return KSmartPtr<T>(typed);
    }
    KSmartPtr<KObject> stored = sprite->valueForKey(key);
    return KSmartPtr<T>(kQueryClass<T>(stored));
}

}  // namespace

void KGLVideoSprite::setIntProperty(int32_t value) {
    setTransactional(KNumber::numberWithInt(value), KGLKeyVideoIntProperty);
}

// After setIntProperty(5) is queued during a render, this returns 5 while intPropertyNonatomic()
// still returns the old member.
int32_t KGLVideoSprite::intProperty() {
    KSmartPtr<KNumber> number = currentValue<KNumber>(this, KGLKeyVideoIntProperty);
    return number ? number->intValue() : 0;
}

void KGLVideoSprite::setRectProperty(const KIntRect& rect) {
    setTransactional(KGLNIntRectValue::valueWith(rect), KGLKeyVideoRect);
}

KIntRect KGLVideoSprite::rectProperty() {
    KSmartPtr<KGLNIntRectValue> rect = currentValue<KGLNIntRectValue>(this, KGLKeyVideoRect);
    return rect ? rect->rect() : KIntRect{0, 0, 0, 0};
}

void KGLVideoSprite::setAlphaPlaneEnabled(bool enabled) {
    setTransactional(KNumber::numberWithBool(enabled), KGLKeyVideoAlphaPlaneEnabled);
}

bool KGLVideoSprite::alphaPlaneEnabled() {
    KSmartPtr<KNumber> number = currentValue<KNumber>(this, KGLKeyVideoAlphaPlaneEnabled);
    return number && number->boolValue();
}

// For the int, rect and alpha keys, a null or wrongly typed value resets the member to 0, an empty
// rect or false. The key still counts as handled.
bool KGLVideoSprite::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyVideoIntProperty: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        m_intProperty = number ? number->intValue() : 0;
        return true;
    }
    // Unlike the int property, a value that is no number leaves the current program type in place.
    case KGLKeyVideoProgramType:
        if (KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value)))
            setProgramType(number->intValue());
        return true;
    case KGLKeyVideoRect: {
        KGLNIntRectValue* rect = kQueryClass<KGLNIntRectValue>(static_cast<MObject*>(value));
        m_rectProperty = rect ? rect->rect() : KIntRect{0, 0, 0, 0};
        return true;
    }
    case KGLKeyVideoAlphaPlaneEnabled: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        m_alphaPlaneEnabled = number ? number->boolValue() : false;
        return true;
    }
    // A null or foreign object is ignored, so it cannot be used to clear the picture.
    case KGLKeyVideoSample:
        if (KMediaSample* sample = kQueryClass<KMediaSample>(static_cast<MObject*>(value)))
            setSampleNonatomic(sample);
        return true;
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLVideoSprite::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyVideoIntProperty:
        return KNumber::numberWithInt(m_intProperty);
    case KGLKeyVideoRect:
        return KGLNIntRectValue::valueWith(m_rectProperty);
    case KGLKeyVideoAlphaPlaneEnabled:
        return m_alphaPlaneEnabled ? KNumber::trueNumber() : KNumber::falseNumber();
    // The program type and sample keys also end here, as this class holds no member for either.
    default:
        return KGLSprite::valueForKey(key);
    }
}
