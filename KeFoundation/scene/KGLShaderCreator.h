// The interface through which a back end installs its shaders into a render manager's shader
// repository: the class factory lists every implementation, and the render manager asks those
// of its context's back end to install.
#pragma once

#include "scene/KGLEffect.h"

#include "core/KObject.h"

#include <map>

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
    void removeAllEffects() { m_effects.clear(); }
    size_t effectCount() const { return m_effects.size(); }

private:
    std::map<int32_t, KSmartPtr<KGLEffect>> m_effects;
};

class KGLShaderCreator : public MObject {
    K_INTERFACE(KGLShaderCreator, MObject)
public:
    virtual int32_t backEndType() = 0;
    virtual void install(KGLShaderRepo* repository, KGLContext* context) = 0;
};
