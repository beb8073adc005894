// A drawing effect: a shader program of the back end, made from the effect's code on first use,
// with the locations of its common uniforms looked up once. Effects are shared through the render
// manager's shader repository, one per effect type.
#pragma once

#include "scene/KMatrix.h"

#include "core/KObject.h"

#include <string>

class KGLProgram;
class KGLStateManager;
class KGLTexture;

K_CLASS_STATICS(KGLEffect);
K_CLASS_STATICS(KGLEffectTypedSourceCode);

// The code of an effect: a vertex and a fragment source.
class KGLEffectTypedSourceCode : public KInherits<KObject, KGLEffectTypedSourceCode_statics::typeNameVal> {
public:
    KGLEffectTypedSourceCode(std::string vertex, std::string fragment)
        : vertexSource(std::move(vertex)), fragmentSource(std::move(fragment)) {}
    const std::string vertexSource;
    const std::string fragmentSource;
};

class KGLEffect : public KInherits<KObject, KGLEffect_statics::typeNameVal> {
public:
    ~KGLEffect() override;
    static KSmartPtr<KGLEffect> createWithType(int32_t type, KGLEffectTypedSourceCode* code);
    int32_t type() const { return m_type; }
    KGLEffectTypedSourceCode* code() const { return m_code.get(); }

    // Makes and compiles the program through the manager on first use; true when it linked.
    bool prepareProgram(KGLStateManager* manager);
    KGLProgram* program() const { return m_program.get(); }
    // Forgets the program (the context that held it is gone) and leaves the manager's list; the
    // next prepare makes a new one.
    void dropProgram();
    void use();
    void unuse();

    // Each sets its uniform when the program has it ("u_mvpMatrix", "u_alpha", "u_pixelSize",
    // "u_color", "u_map_%d").
    void setMVPMatrix(const KMatrix& matrix);
    void setAlpha(float alpha);
    void setPixelSize(float width, float height);
    void setColor(float red, float green, float blue, float alpha);
    void setTexture(KGLTexture* texture, int32_t unit);
    // "u_mvMatrix" gets the matrix and "u_nMatrix" its normal matrix (the inverse transpose of
    // the upper 3x3); true when the program has either.
    bool setModelViewMatrixAndNormalMatrix(const KMatrix& matrix);

private:
    int32_t m_type = 0;
    KSmartPtr<KGLEffectTypedSourceCode> m_code;
    KSmartPtr<KGLProgram> m_program;
    KSmartPtr<KGLStateManager> m_manager;
    int32_t m_mvpMatrix = -1;
    int32_t m_alpha = -1;
    int32_t m_pixelSize = -1;
    int32_t m_color = -1;
    int32_t m_maps[4] = {-1, -1, -1, -1};
};
