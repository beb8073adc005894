// The session renderer's own effects for OpenGL render managers: the screen layers with the
// sprite's alpha in place of the texture's (9) or with the texture's own alpha (10), the
// stretchable drop shadow (11) and the circular icon with a grey rim (12).
#pragma once

#include "scene/KGLShaderCreator.h"

#include <string>

K_CLASS_STATICS(VLGLOpenGLShaderCreator);

enum VLGLEffectType : int32_t {
    VLGLEffectScreenOpaque = 9,
    VLGLEffectScreenAlpha = 10,
    VLGLEffectShadow = 11,
    VLGLEffectCircularIcon = 12,
};

class VLGLOpenGLShaderCreator
    : public KInheritsImplements1<KObject, KGLShaderCreator, VLGLOpenGLShaderCreator_statics::typeNameVal> {
public:
    int32_t backEndType() override { return 0; }
    void install(KGLShaderRepo* repository, KGLContext* context) override;
    // The vertex and fragment source of an effect type (9 to 12); false for another type.
    static bool sources(int32_t type, std::string* vertex, std::string* fragment);
};
