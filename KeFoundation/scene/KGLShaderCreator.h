// The interface through which a back end installs its shaders into a render manager's shader
// repository: the class factory lists every implementation, and the render manager asks those
// of its context's back end to install.
#pragma once

#include "scene/KGLEffect.h"

#include "core/KObject.h"

#include <map>
#include <utility>
#include <vector>

class KGLContext;

K_CLASS_STATICS(KGLShaderCreator);
K_CLASS_STATICS(KGLShaderRepo);

// The effects of one context, by effect type; the back end fills it.
class KGLShaderRepo : public KInherits<KObject, KGLShaderRepo_statics::typeNameVal> {
public:
    // Replaces an effect of the same type.
    void addEffect(KGLEffect* effect);
    // Null for a type that no creator built.
    KSmartPtr<KGLEffect> effectForType(int32_t type) const;
    // The effect of an equal key; for a new key with a parameter, the type's effect with the
    // parameter's definitions added, made once and kept under the key. A key without a parameter,
    // or whose type has no effect, answers null (the type's own effect is effectForType's).
    virtual KSmartPtr<KGLEffect> effectForKey(KGLEffectKey* key);
    void removeAllEffects() {
        m_effects.clear();
        m_derived.clear();
    }
    size_t effectCount() const { return m_effects.size() + m_derived.size(); }

private:
    std::map<int32_t, KSmartPtr<KGLEffect>> m_effects;
    std::vector<std::pair<KSmartPtr<KGLEffectKey>, KSmartPtr<KGLEffect>>> m_derived;
};

class KGLShaderCreator : public MObject {
    K_INTERFACE(KGLShaderCreator, MObject)
public:
    virtual void createShaders(KGLShaderRepo* repository, KGLContext* context) = 0;
    virtual int32_t backEndKind() = 0;
};
