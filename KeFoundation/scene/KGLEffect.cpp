/*
 * Turns shader code and its definitions into a program for the manager's back end and sets that
 * program's uniforms. The code may be text, byte code or entry point names; buildProgram picks the
 * way of making a program that fits both the code and the back end, and build then looks up the
 * locations the setters need. prepareProgram builds at once, while prepareOnFirstUse leaves it to
 * program() or use(); both register the effect with the manager, and dropProgram undoes that. The
 * repository holds one effect per type and derives variants with more definitions, remembered by
 * key.
 */
#include "scene/KGLEffect.h"

#include "scene/KGLPlatformObject.h"
#include "scene/KGLShaderCreator.h"
#include "scene/KGLStateManager.h"

#include "core/KData.h"
#include "core/KDictionary.h"

#include <functional>

namespace {

// Indexed by the KGLUniform values, so the order here must follow theirs. A name in the wrong
// place would send one uniform's values to another.
const char* const kUniformNames[KGLUniformCount] = {
    "u_mvpMatrix",      "u_mvMatrix",        "u_mMatrix",     "u_pMatrix",         "u_nMatrix",
    "u_mnMatrix",       "u_color",           "u_borderColor", "u_borderThickness", "u_colorTransition",
    "u_highlightColor", "u_shiftTransition", "u_shift",       "u_alpha",           "u_pixelSize",
    "u_time",           "u_index",           "u_width",       "u_polygonOffset"};

// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop forever. The searched text must not be empty, since an empty one is found at every
// position.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// std::hash promises equal results only within one run of the program, so these values must not be
// stored or sent elsewhere.
uint64_t hashOfText(const std::string& text) { return uint64_t(std::hash<std::string>()(text)); }

}  // namespace

// --- code

KSmartPtr<KObject> KGLEffectCode::copy() { return KSmartPtr<KObject>(copyWithAdditionalDefinitions({}).get()); }

// A definition with a known name changes the value in place, and a new name goes to the end: A=1,
// B=2 with B=3, C=4 gives A=1, B=3, C=4. When a name occurs twice in the additions, the later
// value wins.
KGLEffectDefinitions KGLEffectStringBasedCode::mergedDefinitions(const KGLEffectDefinitions& more) const {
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
    return merged;
}

std::string KGLEffectStringBasedCode::prependDefinitions(const std::string& text,
                                                         const KGLEffectDefinitions& definitions) {
    if (definitions.empty())
        return text;
    std::string defines;
    for (const auto& definition : definitions)
        defines += "#define " + definition.first + " " + definition.second + "\n";
    // GLSL wants the #version line ahead of everything but comments and blank space, so the
    // defines go directly below it. Text that does not begin with #version gets them at the very
    // top.
    if (text.compare(0, 8, "#version") != 0)
        return defines + text;
    const size_t lineEnd = text.find('\n');
    // A text that is nothing but a #version line without a line break is split at its end, and the
    // break is added below; otherwise the first define would run into the version number.
    const size_t split = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    return text.substr(0, split) + (lineEnd == std::string::npos ? "\n" : "") + defines + text.substr(split);
}

std::string KGLEffectTypedSourceCode::assembleSource(const std::string& text, const KGLEffectDefinitions& definitions) {
    std::string out = prependDefinitions(text, definitions);
    // Version 100 is GLSL ES, where precision qualifiers carry meaning, so they stay. Any other
    // text, including one without a version line, has them taken out.
    if (text.compare(0, 12, "#version 100") == 0)
        return out;
    // A qualifier matches only with a space on both sides: "uniform lowp vec4" becomes "uniform
    // vec4", while one that follows a bracket or a line break stays.
    replaceAll(out, " lowp ", " ");
    replaceAll(out, " highp ", " ");
    replaceAll(out, " mediump ", " ");
    // These match what the passes above leave over: "precision highp int;" has become "precision
    // int;" by now. Run before them, they would miss such statements and leave them without their
    // qualifier.
    replaceAll(out, "precision int;", " ");
    replaceAll(out, "precision float;", " ");
    return out;
}

KSmartPtr<KGLEffectTypedSourceCode>
KGLEffectTypedSourceCode::codeWithAdditionalDefinitions(const KGLEffectDefinitions& more) const {
    return kNew<KGLEffectTypedSourceCode>(vertexSource, fragmentSource, mergedDefinitions(more));
}

KSmartPtr<KGLEffectCode>
KGLEffectTypedSourceCode::copyWithAdditionalDefinitions(const KGLEffectDefinitions& more) const {
    return KSmartPtr<KGLEffectCode>(codeWithAdditionalDefinitions(more).get());
}

KSmartPtr<KGLEffectCode> KGLEffectSourceCode::copyWithAdditionalDefinitions(const KGLEffectDefinitions& more) const {
    return KSmartPtr<KGLEffectCode>(kNew<KGLEffectSourceCode>(source, mergedDefinitions(more)).get());
}

KGLEffectTypedByteCode::KGLEffectTypedByteCode(KData* vertex, KData* fragment, KDictionary* defines)
    : dictionary(defines), vertexByteCode(vertex), fragmentByteCode(fragment) {}

KGLEffectTypedByteCode::~KGLEffectTypedByteCode() = default;

// The definitions are ignored because the preprocessor's work is over once code is compiled. The
// copy is a new object built on the same byte code and dictionary.
KSmartPtr<KGLEffectCode> KGLEffectTypedByteCode::copyWithAdditionalDefinitions(const KGLEffectDefinitions&) const {
    return KSmartPtr<KGLEffectCode>(
        kNew<KGLEffectTypedByteCode>(vertexByteCode.get(), fragmentByteCode.get(), dictionary.get()).get());
}

KGLEffectTypedNames::KGLEffectTypedNames(std::string vertex, std::string fragment, KDictionary* defines)
    : dictionary(defines), vertexName(std::move(vertex)), fragmentName(std::move(fragment)) {}

KGLEffectTypedNames::~KGLEffectTypedNames() = default;

// Entry point names have no text to put definitions into, so the copy equals the original whatever
// is passed.
KSmartPtr<KGLEffectCode> KGLEffectTypedNames::copyWithAdditionalDefinitions(const KGLEffectDefinitions&) const {
    return KSmartPtr<KGLEffectCode>(kNew<KGLEffectTypedNames>(vertexName, fragmentName, dictionary.get()).get());
}

KGLEffectTypedLibraryNames::KGLEffectTypedLibraryNames(std::string vertex, std::string fragment, KDictionary* defines,
                                                       std::vector<uint8_t> bytes)
    : dictionary(defines),
      vertexName(std::move(vertex)),
      fragmentName(std::move(fragment)),
      library(std::move(bytes)) {}

KGLEffectTypedLibraryNames::~KGLEffectTypedLibraryNames() = default;

KSmartPtr<KGLEffectCode> KGLEffectTypedLibraryNames::copyWithAdditionalDefinitions(const KGLEffectDefinitions&) const {
    return KSmartPtr<KGLEffectCode>(
        kNew<KGLEffectTypedLibraryNames>(vertexName, fragmentName, dictionary.get(), library).get());
}

// Definitions are compared in order, so A=1, B=2 and B=2, A=1 count as different code even where
// they would compile alike. The hash also depends on the order.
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
    // An insignificant parameter hashes like none at all, because isEqual can accept a key without
    // a parameter as equal to a key with an insignificant one, and equal keys need equal hashes.
    if (!m_parameter || !m_parameter->isSignificant())
        return uint64_t(int64_t(m_type));
    // For type 2 the part before the parameter's hash is 31 * 715 = 22165.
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

// Builds nothing yet. The code may be null: the effect then exists, but buildProgram gives no
// program for it.
KSmartPtr<KGLEffect> KGLEffect::createWithType(int32_t type, KGLEffectCode* code) {
    KSmartPtr<KGLEffect> effect = kNew<KGLEffect>();
    effect->m_type = type;
    effect->m_code = code;
    effect->forgetLocations();
    return effect;
}

KGLEffectTypedSourceCode* KGLEffect::code() const { return kQueryClass<KGLEffectTypedSourceCode>(m_code.get()); }

// -1 is GL's answer for a uniform the program does not have, and the setters take it as a reason
// to do nothing. Zero would not do, as it is a valid location.
void KGLEffect::forgetLocations() {
    for (int32_t& location : m_locations)
        location = -1;
    for (int32_t& map : m_maps)
        map = -1;
}

// Null means no program: the manager or valid code is absent, makeCompatible refused, the kind of
// code does not suit the back end, or the program's own creation failed. Names given to OpenGL,
// for instance, end in null.
KSmartPtr<KGLProgram> KGLEffect::buildProgram(KGLStateManager* manager) {
    if (!manager || !m_code || !m_code->isValid() || !m_code->makeCompatible(manager))
        return nullptr;
    switch (manager->backEndKind()) {
    case KGLBackEndOpenGL:
        if (KGLEffectTypedSourceCode* typed = kQueryClass<KGLEffectTypedSourceCode>(m_code.get())) {
            const std::string vertex =
                KGLEffectTypedSourceCode::assembleSource(typed->vertexSource, typed->definitions);
            const std::string fragment =
                KGLEffectTypedSourceCode::assembleSource(typed->fragmentSource, typed->definitions);
            return KGLProgram::programWithVertexAndFragmentSources(manager, vertex.c_str(), fragment.c_str());
        }
        return nullptr;
    case KGLBackEndDirect3D9:
    case KGLBackEndDirect3D11:
        // Here one text holds both shader stages, so the definitions are prepended once; the
        // OpenGL case assembles two texts.
        if (KGLEffectSourceCode* single = kQueryClass<KGLEffectSourceCode>(m_code.get())) {
            const std::string text = KGLEffectStringBasedCode::prependDefinitions(single->source, single->definitions);
            return KGLProgram::programWithSource(manager, text.c_str());
        }
        if (KGLEffectTypedByteCode* bytes = kQueryClass<KGLEffectTypedByteCode>(m_code.get()))
            return KGLProgram::programWithVertexAndFragmentData(manager, bytes->vertexByteCode, bytes->fragmentByteCode,
                                                                bytes->dictionary);
        return nullptr;
    case KGLBackEndMetal:
        if (KGLEffectTypedNames* names = kQueryClass<KGLEffectTypedNames>(m_code.get()))
            return KGLProgram::programWithVertexAndFragmentNames(manager, names->vertexName.c_str(),
                                                                 names->fragmentName.c_str(), names->dictionary);
        if (KGLEffectTypedLibraryNames* library = kQueryClass<KGLEffectTypedLibraryNames>(m_code.get())) {
            // The library's bytes are lent to the program for the call, not copied.
            KSmartPtr<KData> bytes = KData::dataWithBytesNoCopy(const_cast<uint8_t*>(library->library.data()),
                                                                library->library.size(), false);
            return KGLProgram::programWithVertexAndFragmentNamesInLibrary(
                manager, bytes, library->vertexName.c_str(), library->fragmentName.c_str(), library->dictionary);
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// The old program is replaced only once a new one exists, so a failed build leaves program and
// locations as they were. Locations belong to one linked program, hence the new lookup after the
// change.
bool KGLEffect::build(KGLStateManager* manager) {
    KSmartPtr<KGLProgram> program = buildProgram(manager);
    if (!program)
        return false;
    m_program = program;
    loadUniformLocations();
    return true;
}

bool KGLEffect::prepareProgram(KGLStateManager* manager) {
    // A program whose link failed counts as none: drawing with it would only raise GL errors, so
    // the caller skips the drawing instead.
    if (m_program)
        return m_program->isLinked();
    if (!build(manager))
        return false;
    // While this flag is set, program() does not build. Clearing it after a successful build lets
    // an effect that lost its context work again.
    m_contextLost = false;
    m_manager = manager;
    manager->registerEffect(this);
    return m_program->isLinked();
}

// Does nothing once the effect has a program or a manager, so a repeated call does not register it
// again, and a later call with another manager does not move it.
void KGLEffect::prepareOnFirstUse(KGLStateManager* manager) {
    if (m_program || m_manager || !manager)
        return;
    // Registered now, so that a lost context reaches this effect as it reaches the built ones.
    m_manager = manager;
    manager->registerEffect(this);
}

// Builds on demand after prepareOnFirstUse. A failed build leaves no program, so the next call
// tries again. After a lost context it returns null until prepareProgram has built anew.
KGLProgram* KGLEffect::program() {
    if (!m_program && m_manager && !m_contextLost)
        build(m_manager);
    return m_program.get();
}

// Everything is set to -1 first, so without a program no location of an earlier one survives.
void KGLEffect::loadUniformLocations() {
    forgetLocations();
    if (!m_program)
        return;
    for (int32_t uniform = 0; uniform < KGLUniformCount; ++uniform)
        m_locations[uniform] = m_program->uniformLocationOf(kUniformNames[uniform]);
    // The four texture units are bound by name, from u_map_0 to u_map_3.
    for (int32_t unit = 0; unit < 4; ++unit)
        m_maps[unit] = m_program->uniformLocationOf(("u_map_" + std::to_string(unit)).c_str());
}

// The manager stays set, so dropProgram can still unregister the effect later. The flag keeps
// program() from building while the context is gone.
void KGLEffect::contextLost() {
    m_program = nullptr;
    forgetLocations();
    m_contextLost = true;
}

void KGLEffect::dropProgram() {
    // Unregistering comes before the pointer is cleared, since it needs the manager. The
    // destructor comes through here too, so the manager is told before the effect goes away.
    if (m_manager)
        m_manager->unregisterEffect(this);
    m_manager = nullptr;
    m_program = nullptr;
    forgetLocations();
}

// Returns 0 on success. Unlike build, it keeps the program object and gives it new code, so others
// holding that program see the change.
KResult KGLEffect::reload() {
    // A program left to its first use is made from the code of that time: nothing to reload.
    if (!m_program && m_manager && m_code && m_code->isValid())
        return 0;
    if (!m_code || !m_code->isValid() || !m_program || !m_program->stateManager())
        return KResultFail;
    KResult result = KResultFail;
    switch (m_program->stateManager()->backEndKind()) {
    case KGLBackEndOpenGL:
        if (KGLEffectTypedSourceCode* typed = code()) {
            const std::string vertex =
                KGLEffectTypedSourceCode::assembleSource(typed->vertexSource, typed->definitions);
            const std::string fragment =
                KGLEffectTypedSourceCode::assembleSource(typed->fragmentSource, typed->definitions);
            result = m_program->reload(vertex.c_str(), fragment.c_str());
        }
        break;
    case KGLBackEndDirect3D9:
    case KGLBackEndDirect3D11:
        if (KGLEffectSourceCode* single = kQueryClass<KGLEffectSourceCode>(m_code.get())) {
            const std::string text = KGLEffectStringBasedCode::prependDefinitions(single->source, single->definitions);
            result = m_program->reload(text.c_str());
        } else if (KGLEffectTypedByteCode* bytes = kQueryClass<KGLEffectTypedByteCode>(m_code.get())) {
            result =
                m_program->reload(bytes->vertexByteCode.get(), bytes->fragmentByteCode.get(), bytes->dictionary.get());
        }
        break;
    case KGLBackEndMetal:
        // A program built from a compiled library keeps it: its entry points are reloaded by
        // their names, as those of the default library are.
        if (KGLEffectTypedNames* names = kQueryClass<KGLEffectTypedNames>(m_code.get()))
            result = m_program->reload(names->vertexName.c_str(), names->fragmentName.c_str(), names->dictionary.get());
        else if (KGLEffectTypedLibraryNames* library = kQueryClass<KGLEffectTypedLibraryNames>(m_code.get()))
            result = m_program->reload(library->vertexName.c_str(), library->fragmentName.c_str(),
                                       library->dictionary.get());
        break;
    default:
        break;
    }
    // Linking again may give uniforms other locations. After a failure the known ones are left as
    // they are.
    if (result == 0)
        loadUniformLocations();
    return result;
}

// On OpenGL and Metal the program's resources go but the object itself stays in m_program, because
// restore finds the manager through it.
KResult KGLEffect::unload() {
    if (!m_program || !m_program->stateManager())
        return KResultFail;
    switch (m_program->stateManager()->backEndKind()) {
    case KGLBackEndOpenGL:
    case KGLBackEndMetal:
        m_program->deleteResources();
        forgetLocations();
        return 0;
    case KGLBackEndDirect3D9:
    case KGLBackEndDirect3D11:
        return m_program->unload();
    default:
        return KResultFail;
    }
}

KResult KGLEffect::restore() {
    if (!m_program || !m_program->stateManager())
        return KResultFail;
    switch (m_program->stateManager()->backEndKind()) {
    case KGLBackEndOpenGL:
    case KGLBackEndMetal:
        // Makes a whole new program from the code, as unload deleted the old one's resources. The
        // Direct3D programs restore themselves and keep their locations.
        return build(m_program->stateManager()) ? KResultOK : KResultFail;
    case KGLBackEndDirect3D9:
    case KGLBackEndDirect3D11:
        return m_program->restore();
    default:
        return KResultFail;
    }
}

void KGLEffect::deleteProgram() {
    if (m_program)
        m_program->deleteResources();
}

// The result has the same type but no program and no manager, and is not registered. It must go
// through prepareProgram or prepareOnFirstUse before it can draw.
KSmartPtr<KGLEffect> KGLEffect::effectWithAdditionalDefines(const KGLEffectDefinitions& definitions) {
    KSmartPtr<KGLEffectCode> copied = m_code ? m_code->copyWithAdditionalDefinitions(definitions) : nullptr;
    return createWithType(m_type, copied);
}

// Goes through program(), so this may be where a postponed build happens. The setters look at
// m_program directly and do not build, so on a postponed effect they return false until use() or
// program() has run.
void KGLEffect::use() {
    if (KGLProgram* made = program())
        made->use();
}

void KGLEffect::unuse() {
    if (m_program)
        m_program->unuse();
}

// False means the value was not set because there is no program or the shader lacks this uniform.
// The uniform must lie between 0 and KGLUniformCount - 1, as it indexes the locations directly.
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
    // Takes the upper left 3 by 3 part of the 4 by 4 matrix: elements 3, 7 and 11 and the last
    // four, 12 to 15, are left out.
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
    // Both results are taken before they are combined. Written as one || expression, a successful
    // first call would skip the second and leave the normal matrix stale.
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

// Takes a location, not a KGLUniform index as the setters above do. A negative location comes back
// unchanged as the error, so a failed lookup of -1 returns -1.
KResult KGLEffect::setFloat(int32_t location, float value) {
    if (location < 0)
        return location;
    if (!m_program)
        return KResultFail;
    m_program->setUniformFloatAt(location, value);
    return 0;
}

// The unit picks both the sampler, u_map_0 to u_map_3, and the texture unit passed on with the
// texture. A unit the shader does not sample gives false.
bool KGLEffect::setTexture(KGLTexture* texture, int32_t unit) {
    if (!m_program || unit < 0 || unit > 3 || m_maps[unit] == -1)
        return false;
    return m_program->setUniformTextureAt(m_maps[unit], texture, unit) == 0;
}

// --- repository

void KGLShaderRepo::addEffect(KGLEffect* effect) {
    // An effect of the same type is replaced. Variants already derived from the old one stay in
    // m_derived and go on being returned for their keys.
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
    // The hash rules out most entries cheaply, and isEqual settles the rest, since different keys
    // may share a hash.
    for (const auto& entry : m_derived)
        if (entry.first->hash() == hash && entry.first->isEqual(key))
            return entry.second;
    // Keys name derived effects only: without a parameter there is nothing to derive, and the
    // type's own effect is reached through effectForType.
    KGLEffectTypedSourceCode* parameter = key->parameter();
    if (!parameter)
        return nullptr;
    // A missing base is not remembered, so the same key can succeed once an effect of its type has
    // been added.
    KSmartPtr<KGLEffect> base = effectForType(key->type());
    if (!base)
        return nullptr;
    // Only the parameter's definitions go into the variant; the shader text comes from the base
    // effect. The parameter's own sources serve just to tell keys apart.
    KSmartPtr<KGLEffect> derived = base->effectWithAdditionalDefines(parameter->definitions);
    // The entry holds the caller's key itself, not a copy. Changing the key or its parameter
    // afterwards would alter its hash and lose the entry.
    m_derived.emplace_back(KSmartPtr<KGLEffectKey>(key), derived);
    return derived;
}
