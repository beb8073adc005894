// The scene object that is drawn with shader programs: an effect (key 10) and a second effect
// (key 11, the one a colour-picking pass draws with), and the picking colours that belong to the
// object. It draws nothing itself; it keeps the effects ready for drawing and hands them to the
// render side for release when it goes.
#pragma once

#include "scene/KGLRenderManager.h"
#include "scene/KGLSceneObject.h"

#include <vector>

class KGLEffect;

K_CLASS_STATICS(KGLShadedObject);

// The effect that draws a flat colour (u_color); picking passes draw with it.
constexpr int32_t kGLSolidColorEffectType = 4;

enum KGLShadedObjectKey : int32_t {
    KGLKeyEffect = 10,
    KGLKeySecondEffect = 11,
};

class KGLShadedObject : public KInherits<KGLSceneObject, KGLShadedObject_statics::typeNameVal> {
public:
    KGLShadedObject();
    ~KGLShadedObject() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // Keep the effect and make its program ready with the render manager's state manager.
    virtual void setEffectNonatomic(KGLEffect* effect);
    virtual void setSecondEffectNonatomic(KGLEffect* effect);

    // Transactional; the Type forms take the render manager's shared effect of the type.
    void setEffect(KGLEffect* effect);
    void setEffectType(int32_t type);
    void setSecondEffect(KGLEffect* effect);
    void setSecondEffectType(int32_t type);
    // As the caller sees them (pending changes first).
    KSmartPtr<KGLEffect> effect();
    KSmartPtr<KGLEffect> secondEffect();
    KGLEffect* effectNonatomic() const { return m_effect.get(); }
    KGLEffect* secondEffectNonatomic() const { return m_secondEffect.get(); }

    // Colour numbers of the picking passes owned by the object; the render manager gets them back
    // when the object goes.
    std::vector<uint32_t>& pickingColors() { return m_pickingColors; }
    // Takes one picking colour from the render manager (unless the object has one) and the solid
    // colour effect as second effect: picking passes then draw the object in its colour.
    void enableColorPicking();

protected:
    // The newest queued value of the key (as T; another class counts as null), else the stored one.
    template <class T>
    KSmartPtr<T> pendingOrStored(int32_t key, T* stored) {
        if (KGLRenderManager* manager = renderManager()) {
            KLocker<KGLRenderManager> lock(*manager);
            KSmartPtr<KObject> pending = manager->pendingObjectForKey(this, key);
            if (pending)
                return KSmartPtr<T>(kQueryClass<T>(pending));
        }
        return KSmartPtr<T>(stored);
    }
    KSmartPtr<KGLEffect> sharedEffectOfType(int32_t type);

private:
    void keepEffect(KSmartPtr<KGLEffect>& slot, KGLEffect* effect);

    KSmartPtr<KGLEffect> m_effect;
    KSmartPtr<KGLEffect> m_secondEffect;
    std::vector<uint32_t> m_pickingColors;
};
