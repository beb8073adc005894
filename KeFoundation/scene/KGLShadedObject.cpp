/*
 * Stores two effects under keys 10 and 11 and connects them to the render manager. The
 * transactional setters queue an effect under its key; setValueForKey routes such a key to the
 * Nonatomic setters, which both end in keepEffect, where the effect is stored and prepared. The
 * getters look at queued values before the stored fields. Shared effects and picking colours come
 * from the render manager, so those paths need one to be set first.
 */
#include "scene/KGLShadedObject.h"

#include "scene/KGLEffect.h"
#include "scene/KGLShaderCreator.h"

KGLShadedObject::KGLShadedObject() = default;

KGLShadedObject::~KGLShadedObject() {
    // GPU objects go on the render side, after the changes queued before.
    if (KGLRenderManager* manager = renderManager()) {
        manager->releaseOnRenderSide(m_effect);
        manager->releaseOnRenderSide(m_secondEffect);
        if (!m_pickingColors.empty())
            manager->releaseColorIDs(m_pickingColors);
    }
}

bool KGLShadedObject::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyEffect:
        // A value of another class arrives as null and so clears the slot.
        setEffectNonatomic(kQueryClass<KGLEffect>(static_cast<MObject*>(value)));
        return true;
    case KGLKeySecondEffect:
        setSecondEffectNonatomic(kQueryClass<KGLEffect>(static_cast<MObject*>(value)));
        return true;
    default:
        return KGLSceneObject::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLShadedObject::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyEffect:
        return KSmartPtr<KObject>(m_effect.get());
    case KGLKeySecondEffect:
        return KSmartPtr<KObject>(m_secondEffect.get());
    default:
        return KGLSceneObject::valueForKey(key);
    }
}

void KGLShadedObject::keepEffect(KSmartPtr<KGLEffect>& slot, KGLEffect* effect) {
    // Store before preparing, so that the slot already refers to the effect during the call.
    // Without a manager the effect is still kept, but gets a null state manager.
    slot = effect;
    if (effect) {
        KGLRenderManager* manager = renderManager();
        effect->prepareOnFirstUse(manager ? manager->stateManager() : nullptr);
    }
}

void KGLShadedObject::setEffectNonatomic(KGLEffect* effect) { keepEffect(m_effect, effect); }

void KGLShadedObject::setSecondEffectNonatomic(KGLEffect* effect) { keepEffect(m_secondEffect, effect); }

void KGLShadedObject::setEffect(KGLEffect* effect) { setTransactional(effect, KGLKeyEffect); }

void KGLShadedObject::setSecondEffect(KGLEffect* effect) { setTransactional(effect, KGLKeySecondEffect); }

KSmartPtr<KGLEffect> KGLShadedObject::sharedEffectOfType(int32_t type) {
    KGLRenderManager* manager = renderManager();
    KGLShaderRepo* repository = manager ? manager->shaderRepository() : nullptr;
    return repository ? repository->effectForType(type) : nullptr;
}

void KGLShadedObject::setEffectType(int32_t type) {
    KSmartPtr<KGLEffect> shared = sharedEffectOfType(type);
    // Without a manager the current effect stays; with one, a type the repository lacks queues
    // null in its place.
    if (renderManager())
        setEffect(shared);
}

void KGLShadedObject::setSecondEffectType(int32_t type) {
    KSmartPtr<KGLEffect> shared = sharedEffectOfType(type);
    if (renderManager())
        setSecondEffect(shared);
}

KSmartPtr<KGLEffect> KGLShadedObject::effect() { return pendingOrStored<KGLEffect>(KGLKeyEffect, m_effect); }

KSmartPtr<KGLEffect> KGLShadedObject::secondEffect() {
    return pendingOrStored<KGLEffect>(KGLKeySecondEffect, m_secondEffect);
}

void KGLShadedObject::enableColorPicking() {
    KGLRenderManager* manager = renderManager();
    if (!manager)
        return;
    if (m_pickingColors.empty()) {
        std::vector<uint32_t> colors;
        manager->allocateColorIDs(1, this, colors);
        // Number 0 counts as no colour: nothing is stored, the second effect stays as it was, and
        // a later call asks again.
        if (colors.empty() || colors[0] == 0)
            return;
        m_pickingColors = colors;
    }
    // Also reached when a colour is already held, so a repeated call restores the solid colour
    // effect without taking a second number.
    setSecondEffectType(kGLSolidColorEffectType);
}
