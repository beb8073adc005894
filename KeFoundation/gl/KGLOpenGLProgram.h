// The GPU program behind an effect on OpenGL: compiles and links a vertex and a fragment source
// (GLSL ES 1.00), keeps the locations of the vertex attributes by name and wraps the uniform
// calls. A source that fails to compile or link leaves the program unusable: the driver's log is
// printed and `isLinked` answers false.
#pragma once

#include "scene/KGLPlatformObject.h"

#include <cstdint>
#include <string>

class KGLOpenGLTexture;

K_CLASS_STATICS(KGLOpenGLProgram);

struct KGLUniformHandle {
    int32_t location = -1;
    int64_t reserved64 = 0;
    int32_t reserved32 = 0;
};

// The vertex attributes, in the order of a vertex layout's component counts.
enum KGLVertexAttribute : int32_t {
    KGLAttributeVertex = 0,
    KGLAttributeNormal,
    KGLAttributeTexCoord,
    KGLAttributeGlobalCoord,
    KGLAttributeGlobalTexCoord,
    KGLAttributeDiffuse,
    KGLAttributeSpecular,
    KGLAttributeAmbient,
    KGLAttributeBorderDiffuse,
    KGLAttributeBorderSpecular,
    KGLAttributeBorderAmbient,
    KGLAttributeCount
};

class KGLOpenGLProgram : public KInherits<KGLProgram, KGLOpenGLProgram_statics::typeNameVal> {
public:
    KGLOpenGLProgram();
    ~KGLOpenGLProgram() override;

    // Always 0: failures show as a log line per failing stage and as isLinked() false.
    KResult compileAndLink(const char* vertexSource, const char* fragmentSource) override;
    // Only the two-source form compiles here; the byte-code, single-source and name forms are
    // taken and do nothing (GL builds programs from GLSL text alone).
    KResult initWithVertexAndFragmentData(KData* vertexByteCode, KData* fragmentByteCode,
                                          KDictionary* defines) override {
        return 0;
    }
    KResult initWithSource(const char* source) override { return 0; }
    KResult initWithVertexAndFragmentNames(const char* vertexName, const char* fragmentName,
                                           KDictionary* defines) override {
        return 0;
    }
    using KGLProgram::reload;
    KResult reload(const char* vertexSource, const char* fragmentSource) override {
        return compileAndLink(vertexSource, fragmentSource);
    }
    bool isLinked() const override { return m_linked; }
    uint32_t programName() const { return m_programName; }
    // The driver's messages of the last compile and link, empty when both succeeded.
    const std::string& lastLog() const { return m_lastLog; }

    KResult use() override;
    KResult unuse() override;
    int32_t uniformLocationOf(const char* name) override { return uniformLocation(name).location; }
    void setUniformMatrix4At(int32_t location, const float* values) override;
    void setUniformMatrix3At(int32_t location, const float* values) override;
    void setUniformVector4At(int32_t location, const float* values) override;
    void setUniformVector2At(int32_t location, const float* values) override;
    void setUniformFloatAt(int32_t location, float value) override;
    KResult setUniformTextureAt(int32_t location, KGLTexture* texture, int32_t unit) override;
    KGLUniformHandle uniformLocation(const char* name);
    KResult setUniformMatrix4(KGLUniformHandle handle, const float* values);
    KResult setUniformMatrix3(KGLUniformHandle handle, const float* values);
    KResult setUniformVector4(KGLUniformHandle handle, const float* values);
    KResult setUniformVector4Array(KGLUniformHandle handle, const float* values, int32_t count);
    KResult setUniformVector2(KGLUniformHandle handle, const float* values);
    KResult setUniformVector2Array(KGLUniformHandle handle, const float* values, int32_t count);
    KResult setUniformInt(KGLUniformHandle handle, int32_t value);
    KResult setUniformFloat(KGLUniformHandle handle, float value);
    KResult setUniformFloatArray(KGLUniformHandle handle, const float* values, int32_t count);
    // -5 for an absent uniform or a unit above 3, without touching GL.
    KResult setUniformTexture(KGLUniformHandle handle, KGLOpenGLTexture* texture, int32_t unit);

    // Points the attribute's location of the index (0 to 2) at the bound array buffer: 1 when
    // the program has the attribute, 0 when not.
    int32_t bindVertexAttribute(int32_t attribute, int32_t index, int32_t components, int32_t strideFloats,
                                uintptr_t offsetBytes);
    int32_t attributeLocation(int32_t attribute, int32_t index) const;
    uint32_t maxAttributeLocation() const { return m_maxAttributeLocation; }

    void onLostContext() override {}
    void onResetContext() override {}
    void deleteResources() override;

    static const char* attributeName(int32_t attribute);

private:
    uint32_t compileShader(uint32_t kind, const char* source);
    void queryAttributeLocations();

    uint32_t m_programName = 0;
    uint32_t m_maxAttributeLocation = 0;
    int32_t m_attributeLocations[KGLAttributeCount][3];
    bool m_linked = false;
    std::string m_lastLog;
};

// The sources of the back end's built-in effects, by effect type 2 to 7 (textured straight and
// premultiplied alpha, solid colour, vertex colour, line segments, line strip); false for any
// other type. Each starts with its "#version 100" line.
bool kglOpenGLEffectSources(int32_t effectType, std::string* vertexSource, std::string* fragmentSource);
