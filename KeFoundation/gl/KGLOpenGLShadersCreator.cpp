/*
 * Registers an effect with its vertex and fragment source in the repository for each built-in
 * type; a null repository is left alone, and a type without sources is skipped while the others
 * still go in.
 */
#include "gl/KGLOpenGLShadersCreator.h"

#include "gl/KGLOpenGLProgram.h"

#include "scene/KGLEffect.h"

void KGLOpenGLShadersCreator::createShaders(KGLShaderRepo* repository, KGLContext*) {
    if (!repository)
        return;
    for (int32_t type = 2; type <= 7; ++type) {
        std::string vertex;
        std::string fragment;
        if (!kglOpenGLEffectSources(type, &vertex, &fragment))
            continue;
        KSmartPtr<KGLEffectTypedSourceCode> code = kNew<KGLEffectTypedSourceCode>(vertex, fragment);
        repository->addEffect(KGLEffect::createWithType(type, code));
    }
}
