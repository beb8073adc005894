// The session renderer's own effects for OpenGL render managers: the screen layers with the
// sprite's alpha in place of the texture's (9) or with the texture's own alpha (10), the
// stretchable drop shadow (11), the circular icon with a grey rim (12), and the screen layer
// drawn one to one (13: effect 9 in the desktop language on desktop GL, which Mesa's software
// rasteriser copies through its fast path).
#pragma once

#include "scene/KGLShaderCreator.h"

#include <string>

K_CLASS_STATICS(VLGLOpenGLShaderCreator);

enum VLGLEffectType : int32_t {
    VLGLEffectScreenOpaque = 9,
    VLGLEffectScreenAlpha = 10,
    VLGLEffectShadow = 11,
    VLGLEffectCircularIcon = 12,
    VLGLEffectScreenCopy = 13,
};

class VLGLOpenGLShaderCreator
    : public KInheritsImplements1<KObject, KGLShaderCreator, VLGLOpenGLShaderCreator_statics::typeNameVal> {
public:
    int32_t backEndKind() override { return 0; }
    void createShaders(KGLShaderRepo* repository, KGLContext* context) override;
    // The vertex and fragment source of an effect type (9 to 13); false for another type. Named
    // GLSL ES 1.00 for OpenGL ES, unnamed (the desktop language, precision words dropped by the
    // effect's code) otherwise.
    static bool sources(int32_t type, std::string* vertex, std::string* fragment, bool openGLES = true);
    // True where the current context is OpenGL ES, or where no context is current.
    static bool currentContextIsOpenGLES();
};
