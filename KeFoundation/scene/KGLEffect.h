// A drawing effect: a shader program of the back end, made from the effect's code on first use,
// with the locations of its named uniforms looked up once. Effects are shared through the render
// manager's shader repository, one per effect type, and derived effects (the same code with more
// definitions) once per key.
#pragma once

#include "scene/KMatrix.h"

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class KData;
class KDictionary;
class KGLProgram;
class KGLStateManager;
class KGLTexture;

K_CLASS_STATICS(KGLEffect);
K_CLASS_STATICS(KGLEffectCode);
K_CLASS_STATICS(KGLEffectStringBasedCode);
K_CLASS_STATICS(KGLEffectTypedSourceCode);
K_CLASS_STATICS(KGLEffectSourceCode);
K_CLASS_STATICS(KGLEffectTypedByteCode);
K_CLASS_STATICS(KGLEffectTypedNames);
K_CLASS_STATICS(KGLEffectTypedLibraryNames);
K_CLASS_STATICS(KGLEffectKey);

// "#define name value" lines put in front of both sources, in order.
typedef std::vector<std::pair<std::string, std::string>> KGLEffectDefinitions;

// The code of an effect in one of the forms a back end builds programs from: a vertex and a
// fragment source (OpenGL), one source for all stages or byte code (kinds 1 and 2), or the
// entry points' names, alone or in a compiled library (kind 3).
class KGLEffectCode : public KInherits<KObject, KGLEffectCode_statics::typeNameVal> {
public:
    virtual bool isValid() const = 0;
    // Asked before a program is built; false builds none.
    virtual bool makeCompatible(KGLStateManager* manager) { return true; }
    // The same code, for a derived effect; forms with definitions add them (a given name replaces
    // an old one), the others are copied unchanged.
    virtual KSmartPtr<KGLEffectCode> copyWithAdditionalDefinitions(const KGLEffectDefinitions& more) const = 0;
    // A duplicate of the code, for a duplicated effect.
    KSmartPtr<KObject> copy() override;
};

// Code in text form, with the definitions put in front of it.
class KGLEffectStringBasedCode : public KInherits<KGLEffectCode, KGLEffectStringBasedCode_statics::typeNameVal> {
public:
    explicit KGLEffectStringBasedCode(KGLEffectDefinitions defines) : definitions(std::move(defines)) {}
    // The definitions merged with more, in order; a given name replaces an old one in place.
    KGLEffectDefinitions mergedDefinitions(const KGLEffectDefinitions& more) const;
    // The text with the definitions after a leading "#version" line (a version line must come
    // first) or in front.
    static std::string prependDefinitions(const std::string& text, const KGLEffectDefinitions& definitions);

    const KGLEffectDefinitions definitions;
};

// A vertex and a fragment source and their definitions: the form of every effect here.
class KGLEffectTypedSourceCode
    : public KInherits<KGLEffectStringBasedCode, KGLEffectTypedSourceCode_statics::typeNameVal> {
public:
    KGLEffectTypedSourceCode(std::string vertex, std::string fragment, KGLEffectDefinitions defines = {})
        : KInherits(std::move(defines)), vertexSource(std::move(vertex)), fragmentSource(std::move(fragment)) {}
    bool isValid() const override { return !vertexSource.empty() && !fragmentSource.empty(); }
    // Definitions that change something: a key's parameter counts only when it has some.
    bool isSignificant() const { return !definitions.empty(); }
    // The same sources with the definitions merged in (a given name replaces an old one).
    KSmartPtr<KGLEffectTypedSourceCode> codeWithAdditionalDefinitions(const KGLEffectDefinitions& more) const;
    KSmartPtr<KGLEffectCode> copyWithAdditionalDefinitions(const KGLEffectDefinitions& more) const override;
    bool isEqual(KObject* other) override;
    uint64_t hash() override;

    // The text handed to the compiler: the definitions put in front, then, unless the text is
    // GLSL ES ("#version 100", whose fragment stage needs its precision statements), without
    // precision qualifiers: " lowp ", " highp ", " mediump " become one space, then
    // "precision int;" and "precision float;" go.
    static std::string assembleSource(const std::string& text, const KGLEffectDefinitions& definitions);

    const std::string vertexSource;
    const std::string fragmentSource;
};

// One source for every stage, with its definitions.
class KGLEffectSourceCode : public KInherits<KGLEffectStringBasedCode, KGLEffectSourceCode_statics::typeNameVal> {
public:
    explicit KGLEffectSourceCode(std::string text, KGLEffectDefinitions defines = {})
        : KInherits(std::move(defines)), source(std::move(text)) {}
    bool isValid() const override { return !source.empty(); }
    KSmartPtr<KGLEffectCode> copyWithAdditionalDefinitions(const KGLEffectDefinitions& more) const override;

    const std::string source;
};

// Compiled vertex and fragment stages and the back end's dictionary of defines.
class KGLEffectTypedByteCode : public KInherits<KGLEffectCode, KGLEffectTypedByteCode_statics::typeNameVal> {
public:
    KGLEffectTypedByteCode(KData* vertex, KData* fragment, KDictionary* defines);
    ~KGLEffectTypedByteCode() override;
    bool isValid() const override { return vertexByteCode && fragmentByteCode; }
    KSmartPtr<KGLEffectCode> copyWithAdditionalDefinitions(const KGLEffectDefinitions& more) const override;

    const KSmartPtr<KDictionary> dictionary;
    const KSmartPtr<KData> vertexByteCode;
    const KSmartPtr<KData> fragmentByteCode;
};

// The names of the vertex and fragment entry points the back end holds.
class KGLEffectTypedNames : public KInherits<KGLEffectCode, KGLEffectTypedNames_statics::typeNameVal> {
public:
    KGLEffectTypedNames(std::string vertex, std::string fragment, KDictionary* defines);
    ~KGLEffectTypedNames() override;
    bool isValid() const override { return !vertexName.empty() && !fragmentName.empty(); }
    KSmartPtr<KGLEffectCode> copyWithAdditionalDefinitions(const KGLEffectDefinitions& more) const override;

    const KSmartPtr<KDictionary> dictionary;
    const std::string vertexName;
    const std::string fragmentName;
};

// The entry points' names in a compiled library, whose bytes the code keeps.
class KGLEffectTypedLibraryNames : public KInherits<KGLEffectCode, KGLEffectTypedLibraryNames_statics::typeNameVal> {
public:
    KGLEffectTypedLibraryNames(std::string vertex, std::string fragment, KDictionary* defines,
                               std::vector<uint8_t> bytes);
    ~KGLEffectTypedLibraryNames() override;
    bool isValid() const override { return !vertexName.empty() && !fragmentName.empty() && !library.empty(); }
    KSmartPtr<KGLEffectCode> copyWithAdditionalDefinitions(const KGLEffectDefinitions& more) const override;

    const KSmartPtr<KDictionary> dictionary;
    const std::string vertexName;
    const std::string fragmentName;
    const std::vector<uint8_t> library;
};

// The repository's key of a derived effect: the type of the base effect and the parameter (an
// effect code whose definitions are added). Without a significant parameter it stands for the
// type's own effect.
class KGLEffectKey : public KInherits<KObject, KGLEffectKey_statics::typeNameVal> {
public:
    static KSmartPtr<KGLEffectKey> keyWithTypeAndCode(int32_t type, KGLEffectTypedSourceCode* parameter);
    int32_t type() const { return m_type; }
    KGLEffectTypedSourceCode* parameter() const { return m_parameter.get(); }
    bool isEqual(KObject* other) override;
    uint64_t hash() override;

private:
    int32_t m_type = 0;
    KSmartPtr<KGLEffectTypedSourceCode> m_parameter;
};

// The uniforms an effect knows, in the order their locations are kept.
enum KGLEffectUniform : int32_t {
    KGLUniformMVPMatrix,
    KGLUniformModelViewMatrix,
    KGLUniformModelMatrix,
    KGLUniformProjectionMatrix,
    KGLUniformNormalMatrix,
    KGLUniformModelNormalMatrix,
    KGLUniformColor,
    KGLUniformBorderColor,
    KGLUniformBorderThickness,
    KGLUniformColorTransition,
    KGLUniformHighlightColor,
    KGLUniformShiftTransition,
    KGLUniformShift,
    KGLUniformAlpha,
    KGLUniformPixelSize,
    KGLUniformTime,
    KGLUniformIndex,
    KGLUniformWidth,
    KGLUniformPolygonOffset,
    KGLUniformCount
};

class KGLEffect : public KInherits<KObject, KGLEffect_statics::typeNameVal> {
public:
    ~KGLEffect() override;
    static KSmartPtr<KGLEffect> createWithType(int32_t type, KGLEffectCode* code);
    static KSmartPtr<KGLEffect> effectWithType(int32_t type) { return createWithType(type, nullptr); }
    static const char* uniformName(int32_t uniform);
    int32_t type() const { return m_type; }
    void setType(int32_t type) { m_type = type; }
    // The code in whatever form, and its two-source form (null when it has another).
    KGLEffectCode* effectCode() const { return m_code.get(); }
    KGLEffectTypedSourceCode* code() const;

    // Makes and compiles the program through the manager on first use; true when it linked.
    bool prepareProgram(KGLStateManager* manager);
    bool loadIfNeeded(KGLStateManager* manager) { return prepareProgram(manager); }
    // Keeps the manager and leaves the compile to the first call of program(), which comes when
    // something draws with the effect: an effect set on an object that never draws costs no
    // compile (on a software rasteriser each program costs megabytes of compiler state and code).
    void prepareOnFirstUse(KGLStateManager* manager);
    // The program, made now through the kept manager when its compile was left to first use.
    KGLProgram* program();
    // The program if it has been made, without making it.
    KGLProgram* builtProgram() const { return m_program.get(); }
    // Forgets the program (the context that held it is gone) and leaves the manager's list; the
    // next prepare makes a new one.
    void dropProgram();
    // The context is lost: forgets the program, staying on the manager's list; program() makes
    // none until contextReset (nothing compiles for a dead context), a prepare makes one at once.
    void contextLost();
    // The context is back: the next program() makes the program again.
    void contextReset() { m_contextLost = false; }
    void loadUniformLocations();
    // The state manager's walks, by the form its back end takes (its kind): compile the (changed)
    // code again into the same program, delete the GPU program keeping the object, build it
    // again; -1 without valid code of the form, program or manager.
    KResult reload();
    KResult unload();
    KResult restore();
    void deleteProgram();
    // A new effect of the type, without a program, whose code has the definitions added.
    KSmartPtr<KGLEffect> effectWithAdditionalDefines(const KGLEffectDefinitions& definitions);

    void use();
    void unuse();

    // Each sets its uniform and answers true when the program has it, else does nothing.
    bool setMVPMatrix(const KMatrix& matrix) { return setMatrix4(KGLUniformMVPMatrix, matrix); }
    bool setModelViewMatrix(const KMatrix& matrix) { return setMatrix4(KGLUniformModelViewMatrix, matrix); }
    bool setModelMatrix(const KMatrix& matrix) { return setMatrix4(KGLUniformModelMatrix, matrix); }
    bool setProjectionMatrix(const KMatrix& matrix) { return setMatrix4(KGLUniformProjectionMatrix, matrix); }
    bool setNormalMatrix(const KMatrix& matrix) { return setMatrix3(KGLUniformNormalMatrix, matrix); }
    bool setModelNormalMatrix(const KMatrix& matrix) { return setMatrix3(KGLUniformModelNormalMatrix, matrix); }
    // The matrix and its normal matrix (inverse transpose of the upper 3 x 3).
    bool setModelViewMatrixAndNormalMatrix(const KMatrix& matrix);
    bool setModelMatrixAndNormalMatrix(const KMatrix& matrix);
    bool setColor(float red, float green, float blue, float alpha);
    bool setBorderColor(float red, float green, float blue, float alpha);
    bool setHighlightColor(float red, float green, float blue, float alpha);
    bool setShift(const float values[4]) { return setVector4(KGLUniformShift, values); }
    bool setWidth(const float values[4]) { return setVector4(KGLUniformWidth, values); }
    bool setPolygonOffset(const float values[4]) { return setVector4(KGLUniformPolygonOffset, values); }
    bool setBorderThickness(float value) { return setFloatUniform(KGLUniformBorderThickness, value); }
    bool setColorTransition(float value) { return setFloatUniform(KGLUniformColorTransition, value); }
    bool setShiftTransition(float value) { return setFloatUniform(KGLUniformShiftTransition, value); }
    bool setAlpha(float alpha) { return setFloatUniform(KGLUniformAlpha, alpha); }
    bool setTime(float value) { return setFloatUniform(KGLUniformTime, value); }
    bool setIndex(float value) { return setFloatUniform(KGLUniformIndex, value); }
    bool setPixelSize(float width, float height);
    // Units 0 to 3 ("u_map_%d").
    bool setTexture(KGLTexture* texture, int32_t unit);
    // A float uniform by a location held elsewhere: a negative location is answered as it is and
    // sets nothing; -1 without a program.
    KResult setFloat(int32_t location, float value);
    int32_t uniformLocation(int32_t uniform) const { return m_locations[uniform]; }

private:
    bool build(KGLStateManager* manager);
    // A new program from the code in the form the manager's back end takes; null when the code
    // has no such form or refuses the manager.
    KSmartPtr<KGLProgram> buildProgram(KGLStateManager* manager);
    bool setMatrix4(int32_t uniform, const KMatrix& matrix);
    bool setMatrix3(int32_t uniform, const KMatrix& matrix);
    bool setVector4(int32_t uniform, const float values[4]);
    bool setFloatUniform(int32_t uniform, float value);
    void forgetLocations();

    int32_t m_type = 0;
    KSmartPtr<KGLEffectCode> m_code;
    KSmartPtr<KGLProgram> m_program;
    KSmartPtr<KGLStateManager> m_manager;
    bool m_contextLost = false;
    int32_t m_locations[KGLUniformCount];
    int32_t m_maps[4] = {-1, -1, -1, -1};
};
