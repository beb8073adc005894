#include "scene/KGLEffect.h"

#include "scene/KGLPlatformObject.h"
#include "scene/KGLShaderCreator.h"
#include "scene/KGLStateManager.h"

#include <functional>

namespace {

const char* const kUniformNames[KGLUniformCount] = {
    "u_mvpMatrix",      "u_mvMatrix",        "u_mMatrix",     "u_pMatrix",         "u_nMatrix",
    "u_mnMatrix",       "u_color",           "u_borderColor", "u_borderThickness", "u_colorTransition",
    "u_highlightColor", "u_shiftTransition", "u_shift",       "u_alpha",           "u_pixelSize",
    "u_time",           "u_index",           "u_width",       "u_polygonOffset"};

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

uint64_t hashOfText(const std::string& text) { return uint64_t(std::hash<std::string>()(text)); }

}  // namespace

// --- code

std::string KGLEffectTypedSourceCode::assembleSource(const std::string& text, const KGLEffectDefinitions& definitions) {
    std::string defines;
    for (const auto& definition : definitions)
        defines += "#define " + definition.first + " " + definition.second + "\n";
    std::string out;
    if (text.compare(0, 8, "#version") == 0) {
        const size_t lineEnd = text.find('\n');
        const size_t split = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        out = text.substr(0, split) + (lineEnd == std::string::npos ? "\n" : "") + defines + text.substr(split);
    } else {
        out = defines + text;
    }
    if (text.compare(0, 12, "#version 100") == 0)
        return out;
    replaceAll(out, " lowp ", " ");
    replaceAll(out, " highp ", " ");
    replaceAll(out, " mediump ", " ");
    replaceAll(out, "precision int;", " ");
    replaceAll(out, "precision float;", " ");
    return out;
}

KSmartPtr<KGLEffectTypedSourceCode>
KGLEffectTypedSourceCode::codeWithAdditionalDefinitions(const KGLEffectDefinitions& more) const {
    KGLEffectDefinitions merged = definitions;
    for (const auto& definition : more) {
        bool replaced = false;
        for (auto& old : merged) {
            if (old.first == definition.first) {
                old.second = definition.second;
                replaced = true;
            }
        }
        if (!replaced)
            merged.push_back(definition);
    }
    return kNew<KGLEffectTypedSourceCode>(vertexSource, fragmentSource, merged);
}

bool KGLEffectTypedSourceCode::isEqual(KObject* other) {
    KGLEffectTypedSourceCode* code = kQueryClass<KGLEffectTypedSourceCode>(static_cast<MObject*>(other));
    return code && code->vertexSource == vertexSource && code->fragmentSource == fragmentSource &&
           code->definitions == definitions;
}

uint64_t KGLEffectTypedSourceCode::hash() {
    uint64_t value = hashOfText(vertexSource) * 31 + hashOfText(fragmentSource);
    for (const auto& definition : definitions)
        value = value * 31 + hashOfText(definition.first + "=" + definition.second);
    return value;
}

// --- keys

KSmartPtr<KGLEffectKey> KGLEffectKey::keyWithTypeAndCode(int32_t type, KGLEffectTypedSourceCode* parameter) {
    KSmartPtr<KGLEffectKey> key = kNew<KGLEffectKey>();
    key->m_type = type;
    key->m_parameter = parameter;
    return key;
}

uint64_t KGLEffectKey::hash() {
    if (!m_parameter || !m_parameter->isSignificant())
        return uint64_t(int64_t(m_type));
    return uint64_t(31 * (713 + int64_t(m_type))) + m_parameter->hash();
}

bool KGLEffectKey::isEqual(KObject* other) {
    KGLEffectKey* key = kQueryClass<KGLEffectKey>(static_cast<MObject*>(other));
    if (!key)
        return false;
    if (key->m_parameter) {
        if (key->m_type != m_type)
            return false;
        if (m_parameter)
            return key->m_parameter->isEqual(m_parameter);
        return !key->m_parameter->isSignificant();
    }
    return !m_parameter && key->m_type == m_type;
}

// --- effects

KGLEffect::~KGLEffect() { dropProgram(); }

const char* KGLEffect::uniformName(int32_t uniform) {
    return uniform >= 0 && uniform < KGLUniformCount ? kUniformNames[uniform] : nullptr;
}

KSmartPtr<KGLEffect> KGLEffect::createWithType(int32_t type, KGLEffectTypedSourceCode* code) {
    KSmartPtr<KGLEffect> effect = kNew<KGLEffect>();
    effect->m_type = type;
    effect->m_code = code;
    effect->forgetLocations();
    return effect;
}

void KGLEffect::forgetLocations() {
    for (int32_t& location : m_locations)
        location = -1;
    for (int32_t& map : m_maps)
        map = -1;
}

bool KGLEffect::build(KGLStateManager* manager) {
    if (!manager || !m_code || !m_code->isValid())
        return false;
    KSmartPtr<KGLProgram> program = manager->createProgram();
    if (!program)
        return false;
    program->setStateManager(manager);
    m_program = program;
    const std::string vertex = KGLEffectTypedSourceCode::assembleSource(m_code->vertexSource, m_code->definitions);
    const std::string fragment = KGLEffectTypedSourceCode::assembleSource(m_code->fragmentSource, m_code->definitions);
    m_program->compileAndLink(vertex.c_str(), fragment.c_str());
    loadUniformLocations();
    return true;
}

bool KGLEffect::prepareProgram(KGLStateManager* manager) {
    if (m_program)
        return m_program->isLinked();
    if (!build(manager))
        return false;
    m_manager = manager;
    manager->registerEffect(this);
    return m_program->isLinked();
}

void KGLEffect::prepareOnFirstUse(KGLStateManager* manager) {
    if (m_program || m_manager || !manager)
        return;
    // Registered now, so that a lost context forgets the kept manager as it forgets programs.
    m_manager = manager;
    manager->registerEffect(this);
}

KGLProgram* KGLEffect::program() {
    if (!m_program && m_manager)
        build(m_manager);
    return m_program.get();
}

void KGLEffect::loadUniformLocations() {
    forgetLocations();
    if (!m_program)
        return;
    for (int32_t uniform = 0; uniform < KGLUniformCount; ++uniform)
        m_locations[uniform] = m_program->uniformLocationOf(kUniformNames[uniform]);
    for (int32_t unit = 0; unit < 4; ++unit)
        m_maps[unit] = m_program->uniformLocationOf(("u_map_" + std::to_string(unit)).c_str());
}

void KGLEffect::dropProgram() {
    if (m_manager)
        m_manager->unregisterEffect(this);
    m_manager = nullptr;
    m_program = nullptr;
    forgetLocations();
}

KResult KGLEffect::reload() {
    // A program left to its first use is made from the code of that time: nothing to reload.
    if (!m_program && m_manager && m_code && m_code->isValid())
        return 0;
    if (!m_code || !m_code->isValid() || !m_program || !m_program->stateManager())
        return KResultFail;
    const std::string vertex = KGLEffectTypedSourceCode::assembleSource(m_code->vertexSource, m_code->definitions);
    const std::string fragment = KGLEffectTypedSourceCode::assembleSource(m_code->fragmentSource, m_code->definitions);
    const KResult result = m_program->reload(vertex.c_str(), fragment.c_str());
    if (result == 0)
        loadUniformLocations();
    return result;
}

KResult KGLEffect::unload() {
    if (!m_program || !m_program->stateManager())
        return KResultFail;
    m_program->deleteResources();
    forgetLocations();
    return 0;
}

KResult KGLEffect::restore() {
    if (!m_program || !m_program->stateManager())
        return KResultFail;
    return build(m_program->stateManager()) ? KResultOK : KResultFail;
}

void KGLEffect::deleteProgram() {
    if (m_program)
        m_program->deleteResources();
}

KSmartPtr<KGLEffect> KGLEffect::effectWithAdditionalDefines(const KGLEffectDefinitions& definitions) {
    KSmartPtr<KGLEffectTypedSourceCode> code = m_code ? m_code->codeWithAdditionalDefinitions(definitions) : nullptr;
    return createWithType(m_type, code);
}

void KGLEffect::use() {
    if (KGLProgram* made = program())
        made->use();
}

void KGLEffect::unuse() {
    if (m_program)
        m_program->unuse();
}

bool KGLEffect::setMatrix4(int32_t uniform, const KMatrix& matrix) {
    if (!m_program || m_locations[uniform] == -1)
        return false;
    m_program->setUniformMatrix4At(m_locations[uniform], matrix.m);
    return true;
}

bool KGLEffect::setMatrix3(int32_t uniform, const KMatrix& matrix) {
    if (!m_program || m_locations[uniform] == -1)
        return false;
    const float* m = matrix.m;
    const float values[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    m_program->setUniformMatrix3At(m_locations[uniform], values);
    return true;
}

bool KGLEffect::setVector4(int32_t uniform, const float values[4]) {
    if (!m_program || m_locations[uniform] == -1)
        return false;
    m_program->setUniformVector4At(m_locations[uniform], values);
    return true;
}

bool KGLEffect::setFloatUniform(int32_t uniform, float value) {
    if (!m_program || m_locations[uniform] == -1)
        return false;
    m_program->setUniformFloatAt(m_locations[uniform], value);
    return true;
}

bool KGLEffect::setModelViewMatrixAndNormalMatrix(const KMatrix& matrix) {
    KMatrix normal;
    normal.initWithNormalMatrix(matrix);
    const bool first = setModelViewMatrix(matrix);
    const bool second = setNormalMatrix(normal);
    return first || second;
}

bool KGLEffect::setModelMatrixAndNormalMatrix(const KMatrix& matrix) {
    KMatrix normal;
    normal.initWithNormalMatrix(matrix);
    const bool first = setModelMatrix(matrix);
    const bool second = setModelNormalMatrix(normal);
    return first || second;
}

bool KGLEffect::setColor(float red, float green, float blue, float alpha) {
    const float values[4] = {red, green, blue, alpha};
    return setVector4(KGLUniformColor, values);
}

bool KGLEffect::setBorderColor(float red, float green, float blue, float alpha) {
    const float values[4] = {red, green, blue, alpha};
    return setVector4(KGLUniformBorderColor, values);
}

bool KGLEffect::setHighlightColor(float red, float green, float blue, float alpha) {
    const float values[4] = {red, green, blue, alpha};
    return setVector4(KGLUniformHighlightColor, values);
}

bool KGLEffect::setPixelSize(float width, float height) {
    if (!m_program || m_locations[KGLUniformPixelSize] == -1)
        return false;
    const float values[2] = {width, height};
    m_program->setUniformVector2At(m_locations[KGLUniformPixelSize], values);
    return true;
}

bool KGLEffect::setTexture(KGLTexture* texture, int32_t unit) {
    if (!m_program || unit < 0 || unit > 3 || m_maps[unit] == -1)
        return false;
    return m_program->setUniformTextureAt(m_maps[unit], texture, unit) == 0;
}

// --- repository

void KGLShaderRepo::addEffect(KGLEffect* effect) {
    if (effect)
        m_effects[effect->type()] = effect;
}

KSmartPtr<KGLEffect> KGLShaderRepo::effectForType(int32_t type) const {
    auto found = m_effects.find(type);
    return found == m_effects.end() ? nullptr : found->second;
}

KSmartPtr<KGLEffect> KGLShaderRepo::effectForKey(KGLEffectKey* key) {
    if (!key)
        return nullptr;
    const uint64_t hash = key->hash();
    for (const auto& entry : m_derived)
        if (entry.first->hash() == hash && entry.first->isEqual(key))
            return entry.second;
    // A key without a parameter names the type's own effect.
    KGLEffectTypedSourceCode* parameter = key->parameter();
    if (!parameter)
        return effectForType(key->type());
    KSmartPtr<KGLEffect> base = effectForType(key->type());
    if (!base)
        return nullptr;
    KSmartPtr<KGLEffect> derived = base->effectWithAdditionalDefines(parameter->definitions);
    m_derived.emplace_back(KSmartPtr<KGLEffectKey>(key), derived);
    return derived;
}
