// The OpenGL back end's shader creator: fills a render manager's shader repository with the
// built-in effects (types 2 to 7). The programs are compiled when an effect is first drawn with.
#pragma once

#include "scene/KGLShaderCreator.h"

K_CLASS_STATICS(KGLOpenGLShadersCreator);

class KGLOpenGLShadersCreator
    : public KInheritsImplements1<KObject, KGLShaderCreator, KGLOpenGLShadersCreator_statics::typeNameVal> {
public:
    int32_t backEndKind() override { return 0; }
    void createShaders(KGLShaderRepo* repository, KGLContext* context) override;
};
