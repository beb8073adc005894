#include "scene/KGLEffect.h"

#include "scene/KGLPlatformObject.h"
#include "scene/KGLShaderCreator.h"
#include "scene/KGLStateManager.h"

KGLEffect::~KGLEffect() { dropProgram(); }

KSmartPtr<KGLEffect> KGLEffect::createWithType(int32_t type, KGLEffectTypedSourceCode* code) {
    KSmartPtr<KGLEffect> effect = kNew<KGLEffect>();
    effect->m_type = type;
    effect->m_code = code;
    return effect;
}

bool KGLEffect::prepareProgram(KGLStateManager* manager) {
    if (m_program)
        return m_program->isLinked();
    if (!manager || !m_code)
        return false;
    m_program = manager->createProgram();
    if (!m_program)
        return false;
    m_program->setStateManager(manager);
    m_manager = manager;
    manager->registerEffect(this);
    m_program->compileAndLink(m_code->vertexSource.c_str(), m_code->fragmentSource.c_str());
    m_mvpMatrix = m_program->uniformLocationOf("u_mvpMatrix");
    m_alpha = m_program->uniformLocationOf("u_alpha");
    m_pixelSize = m_program->uniformLocationOf("u_pixelSize");
    m_color = m_program->uniformLocationOf("u_color");
    for (int32_t unit = 0; unit < 4; ++unit)
        m_maps[unit] = m_program->uniformLocationOf(("u_map_" + std::to_string(unit)).c_str());
    return m_program->isLinked();
}

void KGLEffect::dropProgram() {
    if (m_manager)
        m_manager->unregisterEffect(this);
    m_manager = nullptr;
    m_program = nullptr;
}

void KGLEffect::use() {
    if (m_program)
        m_program->use();
}

void KGLEffect::unuse() {
    if (m_program)
        m_program->unuse();
}

void KGLEffect::setMVPMatrix(const KMatrix& matrix) {
    if (m_program && m_mvpMatrix != -1)
        m_program->setUniformMatrix4At(m_mvpMatrix, matrix.m);
}

void KGLEffect::setAlpha(float alpha) {
    if (m_program && m_alpha != -1)
        m_program->setUniformFloatAt(m_alpha, alpha);
}

void KGLEffect::setPixelSize(float width, float height) {
    const float values[2] = {width, height};
    if (m_program && m_pixelSize != -1)
        m_program->setUniformVector2At(m_pixelSize, values);
}

void KGLEffect::setColor(float red, float green, float blue, float alpha) {
    const float values[4] = {red, green, blue, alpha};
    if (m_program && m_color != -1)
        m_program->setUniformVector4At(m_color, values);
}

void KGLEffect::setTexture(KGLTexture* texture, int32_t unit) {
    if (m_program && unit >= 0 && unit < 4 && m_maps[unit] != -1)
        m_program->setUniformTextureAt(m_maps[unit], texture, unit);
}

bool KGLEffect::setModelViewMatrixAndNormalMatrix(const KMatrix& matrix) {
    if (!m_program)
        return false;
    const int32_t modelView = m_program->uniformLocationOf("u_mvMatrix");
    const int32_t normal = m_program->uniformLocationOf("u_nMatrix");
    if (modelView != -1)
        m_program->setUniformMatrix4At(modelView, matrix.m);
    if (normal != -1) {
        KMatrix normalMatrix;
        normalMatrix.initWithNormalMatrix(matrix);
        m_program->setUniformMatrix4At(normal, normalMatrix.m);
    }
    return modelView != -1 || normal != -1;
}

void KGLShaderRepo::addEffect(KGLEffect* effect) {
    if (effect)
        m_effects[effect->type()] = effect;
}

KSmartPtr<KGLEffect> KGLShaderRepo::effectForType(int32_t type) const {
    auto found = m_effects.find(type);
    return found == m_effects.end() ? nullptr : found->second;
}
