// The interface through which a back end installs its shaders into a render manager's shader
// repository: the class factory lists every implementation, and the render manager asks those
// of its context's back end to install.
#pragma once

#include "core/KObject.h"

class KGLContext;

K_CLASS_STATICS(KGLShaderCreator);
K_CLASS_STATICS(KGLShaderRepo);

// The effects of one context, by effect type; the back end fills it.
class KGLShaderRepo : public KInherits<KObject, KGLShaderRepo_statics::typeNameVal> {};

class KGLShaderCreator : public MObject {
    K_INTERFACE(KGLShaderCreator, MObject)
public:
    virtual int32_t backEndType() = 0;
    virtual void install(KGLShaderRepo* repository, KGLContext* context) = 0;
};
