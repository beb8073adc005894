/*
 * Compiles and links a vertex and a fragment shader into a GL program, sets its attributes and
 * uniforms, and supplies the GLSL sources of the built-in effects. compileAndLink replaces an
 * earlier program and fills the table of attribute locations, which bindVertexAttribute reads when
 * vertex data is attached. use has to come before the uniform setters, because GL writes uniforms
 * to the program in use and not to the one this object names. Compile and link failures show in
 * m_linked and m_lastLog, not in a result code. GL work here goes to the context current on the
 * thread, which must be one that knows the program.
 */
#include "gl/KGLOpenGLProgram.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLTexture.h"

#include "core/KDebug.h"
#include "core/KString.h"

#include <cstdio>
#include <vector>

namespace {

// Indexed by attribute number, so the order is part of the interface: 0 is a_vertex, 2 is
// a_texCoord. A missing name would leave a null entry, from which queryAttributeLocations could
// not build its string.
const char* const kAttributeNames[KGLAttributeCount] = {
    "a_vertex",   "a_normal",  "a_texCoord",      "a_globalCoord",    "a_globalTexCoord", "a_diffuse",
    "a_specular", "a_ambient", "a_borderDiffuse", "a_borderSpecular", "a_borderAmbient"};

// The text travels as the argument of %s, so a percent sign in a driver's log is not read as a
// conversion.
void printLog(const std::string& text) { debugPrintTimestamped(KString::stringWithUTF8String("%s"), text.c_str()); }

}  // namespace

// -1 is GL's own answer for an absent attribute. A 0 here would pass for a real location before
// anything is linked.
KGLOpenGLProgram::KGLOpenGLProgram() {
    for (auto& locations : m_attributeLocations)
        for (int32_t& location : locations)
            location = -1;
}

KGLOpenGLProgram::~KGLOpenGLProgram() { deleteResources(); }

const char* KGLOpenGLProgram::attributeName(int32_t attribute) {
    return attribute >= 0 && attribute < KGLAttributeCount ? kAttributeNames[attribute] : nullptr;
}

// Returns the shader's name even when compiling failed, and the caller attaches and deletes it
// either way. Failure only lowers m_linked, so the caller has to raise it beforehand.
uint32_t KGLOpenGLProgram::compileShader(uint32_t kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        m_linked = false;
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The line names the stage that failed, and a driver that gives no log still leaves a
        // line, so a broken effect never fails silently.
        std::string text = kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ";
        // GL counts the closing null in the length, so 1 means an empty log.
        if (length > 1) {
            std::vector<char> log(size_t(length), '\0');
            glGetShaderInfoLog(shader, length, nullptr, log.data());
            text += log.data();
        } else {
            text += "did not compile";
        }
        // Appended, so the log of a failed vertex stage survives a failure of the fragment stage
        // or of the link.
        m_lastLog += text;
        printLog(text);
    }
    return shader;
}

// The result is 0 whether or not the program linked. A program that failed keeps its name until
// the next call or deleteResources deletes it.
KResult KGLOpenGLProgram::compileAndLink(const char* vertexSource, const char* fragmentSource) {
    deleteResources();
    m_lastLog.clear();
    // Starts true and is only lowered by the steps below, so one failed stage is enough to mark
    // the program unlinked.
    m_linked = true;
    m_programName = glCreateProgram();
    // A null source is replaced by an empty string because glShaderSource reads through the
    // pointer it is given.
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexSource ? vertexSource : "");
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource ? fragmentSource : "");
    glAttachShader(m_programName, vertex);
    glAttachShader(m_programName, fragment);
    glLinkProgram(m_programName);
    GLint status = GL_FALSE;
    glGetProgramiv(m_programName, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        m_linked = false;
        GLint length = 0;
        glGetProgramiv(m_programName, GL_INFO_LOG_LENGTH, &length);
        if (length > 1) {
            std::vector<char> log(size_t(length), '\0');
            glGetProgramInfoLog(m_programName, length, nullptr, log.data());
            // Named by its stage, as the shaders' lines are.
            std::string text = std::string("program: ") + log.data();
            m_lastLog += text;
            printLog(text);
        }
    }
    glValidateProgram(m_programName);
    queryAttributeLocations();
    // The linked program keeps its own executable and needs the shaders no longer. Without the
    // detach, a deleted shader would live on until the program itself is deleted.
    glDetachShader(m_programName, vertex);
    glDetachShader(m_programName, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return 0;
}

void KGLOpenGLProgram::queryAttributeLocations() {
    for (int32_t a = 0; a < KGLAttributeCount; ++a) {
        // An unlinked program has no attributes; asking GL would only raise GL_INVALID_OPERATION.
        if (!m_linked) {
            for (int32_t& location : m_attributeLocations[a])
                location = -1;
            continue;
        }
        // Each attribute has three slots. For a_vertex in the line strip shader the plain name is
        // absent, so slot 0 takes a_vertex_0, and slots 1 and 2 take a_vertex_1 and a_vertex_2. In
        // the textured shader slot 0 takes a_vertex and the others get -1. GL also answers -1 for
        // an attribute the shader declares but does not use.
        const std::string name = kAttributeNames[a];
        m_attributeLocations[a][0] = glGetAttribLocation(m_programName, name.c_str());
        if (m_attributeLocations[a][0] == -1)
            m_attributeLocations[a][0] = glGetAttribLocation(m_programName, (name + "_0").c_str());
        for (int i = 1; i < 3; ++i)
            m_attributeLocations[a][i] = glGetAttribLocation(m_programName, (name + "_" + std::to_string(i)).c_str());
    }
}

int32_t KGLOpenGLProgram::attributeLocation(int32_t attribute, int32_t index) const {
    if (attribute < 0 || attribute >= KGLAttributeCount || index < 0 || index > 2)
        return -1;
    return m_attributeLocations[attribute][index];
}

// Returns 1 when the attribute was attached and 0 when the program has none at that slot, so a
// vertex layout may carry more than the shader reads. Mind the units: the stride counts floats,
// the offset bytes. A stride of 5 becomes 20 bytes.
int32_t KGLOpenGLProgram::bindVertexAttribute(int32_t attribute, int32_t index, int32_t components,
                                              int32_t strideFloats, uintptr_t offsetBytes) {
    const int32_t location = attributeLocation(attribute, index);
    if (location < 0)
        return 0;
    // The highest location seen tells unuse how far it must go when it turns the arrays off.
    if (uint32_t(location) > m_maxAttributeLocation)
        m_maxAttributeLocation = uint32_t(location);
    glEnableVertexAttribArray(GLuint(location));
    // GL ties the attribute to the buffer bound to GL_ARRAY_BUFFER at this moment, so the vertex
    // buffer must be bound before this call.
    glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, strideFloats * 4,
                          kglBufferOffset(offsetBytes));
    return 1;
}

KResult KGLOpenGLProgram::use() {
    glUseProgram(m_programName);
    return 0;
}

// Enabled arrays are not part of the program and would stay on for the next one. With locations 0
// and 2 attached, 0, 1 and 2 are disabled; turning off one that was never on does nothing.
KResult KGLOpenGLProgram::unuse() {
    for (uint32_t location = 0; location <= m_maxAttributeLocation; ++location)
        glDisableVertexAttribArray(location);
    glUseProgram(0);
    return 0;
}

// A location is valid for one link only and has to be looked up again after compileAndLink.
// Without a linked program or a name, GL is not asked and the handle keeps its default location.
KGLUniformHandle KGLOpenGLProgram::uniformLocation(const char* name) {
    KGLUniformHandle handle;
    if (m_programName && m_linked && name)
        handle.location = glGetUniformLocation(m_programName, name);
    return handle;
}

// Reads 16 floats, column by column; GL_FALSE means no transposing, the only choice OpenGL ES 2
// accepts. As with the other glUniform calls, GL silently ignores a location of -1, so a uniform
// the shader lacks does no harm.
KResult KGLOpenGLProgram::setUniformMatrix4(KGLUniformHandle handle, const float* values) {
    glUniformMatrix4fv(handle.location, 1, GL_FALSE, values);
    return 0;
}

KResult KGLOpenGLProgram::setUniformMatrix3(KGLUniformHandle handle, const float* values) {
    glUniformMatrix3fv(handle.location, 1, GL_FALSE, values);
    return 0;
}

KResult KGLOpenGLProgram::setUniformVector4(KGLUniformHandle handle, const float* values) {
    glUniform4fv(handle.location, 1, values);
    return 0;
}

// The count is in vectors, not floats: 3 reads 12 floats.
KResult KGLOpenGLProgram::setUniformVector4Array(KGLUniformHandle handle, const float* values, int32_t count) {
    glUniform4fv(handle.location, count, values);
    return 0;
}

KResult KGLOpenGLProgram::setUniformVector2(KGLUniformHandle handle, const float* values) {
    glUniform2fv(handle.location, 1, values);
    return 0;
}

// Counted in pairs: 3 reads 6 floats.
KResult KGLOpenGLProgram::setUniformVector2Array(KGLUniformHandle handle, const float* values, int32_t count) {
    glUniform2fv(handle.location, count, values);
    return 0;
}

KResult KGLOpenGLProgram::setUniformInt(KGLUniformHandle handle, int32_t value) {
    glUniform1i(handle.location, value);
    return 0;
}

KResult KGLOpenGLProgram::setUniformFloat(KGLUniformHandle handle, float value) {
    glUniform1f(handle.location, value);
    return 0;
}

KResult KGLOpenGLProgram::setUniformFloatArray(KGLUniformHandle handle, const float* values, int32_t count) {
    glUniform1fv(handle.location, count, values);
    return 0;
}

// Unlike the plain setters it refuses a location of -1, before any texture unit is touched. Units
// 0 to 3 are accepted. The unit stays active afterwards, so a later glBindTexture changes the
// binding of that unit.
KResult KGLOpenGLProgram::setUniformTexture(KGLUniformHandle handle, KGLOpenGLTexture* texture, int32_t unit) {
    if (handle.location == -1 || unit < 0 || unit > 3 || !texture)
        return KResultInvalidArguments;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(texture->target(), texture->textureName());
    // A sampler takes the unit's number, such as 2, and neither GL_TEXTURE2 nor the texture's
    // name.
    glUniform1i(handle.location, unit);
    return 0;
}

// The At setters serve callers that hold a bare location; they work as the handle versions do but
// return nothing.
void KGLOpenGLProgram::setUniformMatrix4At(int32_t location, const float* values) {
    glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

void KGLOpenGLProgram::setUniformMatrix3At(int32_t location, const float* values) {
    glUniformMatrix3fv(location, 1, GL_FALSE, values);
}

void KGLOpenGLProgram::setUniformVector4At(int32_t location, const float* values) { glUniform4fv(location, 1, values); }

void KGLOpenGLProgram::setUniformVector2At(int32_t location, const float* values) { glUniform2fv(location, 1, values); }

void KGLOpenGLProgram::setUniformFloatAt(int32_t location, float value) { glUniform1f(location, value); }

// When the query gives null, setUniformTexture answers KResultInvalidArguments.
KResult KGLOpenGLProgram::setUniformTextureAt(int32_t location, KGLTexture* texture, int32_t unit) {
    KGLUniformHandle handle;
    handle.location = location;
    return setUniformTexture(handle, kQueryClass<KGLOpenGLTexture>(texture), unit);
}

// Zeroing the name makes a second call harmless, and clearing m_linked stops uniformLocation from
// asking GL. GL itself puts off deleting a program that is still in use until it is no longer
// current.
void KGLOpenGLProgram::deleteResources() {
    if (m_programName != 0)
        glDeleteProgram(m_programName);
    m_programName = 0;
    m_linked = false;
}

namespace {

// GLSL ES 1.00, which both OpenGL ES 2 and desktop OpenGL (compatibility or core) compile when
// the version is named.
const char kVersion[] = "#version 100\n";

const char kTexturedVertex[] =
    "precision highp float;precision lowp int;uniform mat4 u_mvpMatrix;attribute highp vec3 a_vertex;attribute "
    "highp vec2 a_texCoord;varying vec2 v_texCoord;void main(void){   v_texCoord = a_texCoord;   gl_Position = "
    "u_mvpMatrix * vec4(a_vertex, 1.0);}";
// For textures with straight alpha: only alpha is scaled and the blending has to apply it to the
// colour. A texel (1, 0, 0, 1) with u_alpha 0.5 gives (1, 0, 0, 0.5).
const char kStraightTextureFragment[] =
    "precision mediump float;precision lowp int;uniform sampler2D u_map_0;uniform float u_alpha;varying vec2 "
    "v_texCoord;void main(void){   vec4 color = texture2D(u_map_0, v_texCoord);   color.a *= u_alpha;   "
    "gl_FragColor = color;}";
// Premultiplied colour must shrink together with its alpha, so all four channels are scaled: (1,
// 0, 0, 1) with u_alpha 0.5 gives (0.5, 0, 0, 0.5).
const char kPremultipliedTextureFragment[] =
    "precision mediump float;precision lowp int;uniform sampler2D u_map_0;uniform float u_alpha;varying vec2 "
    "v_texCoord;void main(void){   vec4 color = texture2D(u_map_0, v_texCoord);   color *= u_alpha;   gl_FragColor "
    "= color;}";
const char kPositionVertex[] =
    "precision highp float;precision lowp int;uniform mat4 u_mvpMatrix;attribute highp vec3 a_vertex;void "
    "main(void){   gl_Position = u_mvpMatrix * vec4(a_vertex, 1.0);}";
const char kSolidFragment[] =
    "precision mediump float;precision lowp int;uniform lowp vec4 u_color;void main(void){   gl_FragColor = "
    "u_color;}";
const char kVertexColorVertex[] =
    "precision highp float;precision lowp int;uniform mat4 u_mvpMatrix;attribute highp vec3 a_vertex;attribute "
    "lowp vec4 a_diffuse;varying lowp vec4 v_color;void main(void){   v_color = a_diffuse;   gl_Position = "
    "u_mvpMatrix * vec4(a_vertex, 1.0);}";
const char kColorFragmentMedium[] =
    "precision mediump float;precision lowp int;varying lowp vec4 v_color;void main(void){   gl_FragColor = "
    "v_color;}";
// Differs from the medium variant only in the default float precision; v_color names its own,
// lowp, in both.
const char kColorFragmentHigh[] =
    "precision highp float;precision lowp int;varying lowp vec4 v_color;void main(void){   gl_FragColor = "
    "v_color;}";
// Widens a line by moving each vertex sideways in whole pixels. The sign of a_vertex_0.w picks the
// side: u_width.s and .t are width and colour factor for positive offsets, .p and .q for the
// others. Multiplying by both offsets keeps the normal steady when the far end swaps the points.
// From (100, 100) to (200, 100) with offsets 1 and 1 and width 2, the vertex lands at (100, 102);
// from the other end with offsets 1 and -1, at (200, 102).
const char kLineSegmentVertex[] =
    "precision highp float;precision lowp int;uniform mat4 u_mvpMatrix;uniform vec2 u_pixelSize;uniform vec4 "
    "u_width;uniform vec4 u_polygonOffset;attribute highp vec4 a_vertex_0;attribute highp vec4 a_diffuse_0;attribute "
    "highp vec4 a_vertex_1;varying lowp vec4 v_color;const vec2 ONE = vec2(1.0, 1.0);const vec2 HALF = vec2(0.5, "
    "0.5);vec4 emitColor(vec4 color, float offset){    return color * (offset > 0.0 ? u_width.t : u_width.q);}vec4 "
    "projectToScreen(vec3 vector){    vec4 result = u_mvpMatrix * vec4(vector, 1.0);    result.xy /= result.w;    "
    "result.xy = floor(u_pixelSize * 0.5 * (result.xy + ONE) + HALF);    return result;}vec4 "
    "emitSeparatedVertex(vec3 first, vec3 second, float offset1, float offset2){    vec4 firstPos = "
    "projectToScreen(first);    vec4 secondPos = projectToScreen(second);    vec4 v = (secondPos - firstPos) * "
    "offset1 * offset2;    vec2 n = normalize(vec2(-v.y, v.x));    float distance = offset1 * mix(u_width.p, "
    "u_width.s, float(offset1 > 0.0));    firstPos.xy = n * distance + firstPos.xy;    firstPos.xy = (firstPos.xy / "
    "u_pixelSize) * 2.0 - ONE;    firstPos.xy *= firstPos.w;    firstPos += u_polygonOffset;    return "
    "firstPos;}void main(void){    v_color = emitColor(a_diffuse_0, a_vertex_0.w);    gl_Position = "
    "emitSeparatedVertex(a_vertex_0.xyz, a_vertex_1.xyz, a_vertex_0.w, a_vertex_1.w);}";
// Joins segments with a mitre along the averaged normals. With normals (0, 1) and (-1, 0) the
// vertex moves 1.41 widths, exactly to the corner. Below a dot product of -0.5 the second normal
// is flipped, which keeps the move within two widths on sharp turns. A strip's end can repeat its
// point as prev or next: safeNormalize then yields zero instead of dividing by zero, and the other
// normal decides alone.
const char kLineStripVertex[] =
    "precision highp float;precision lowp int;uniform mat4 u_mvpMatrix;uniform vec2 u_pixelSize;uniform vec4 "
    "u_width;uniform vec4 u_polygonOffset;attribute highp vec4 a_vertex_0;attribute highp vec4 a_vertex_1;attribute "
    "highp vec4 a_diffuse_1;attribute highp vec4 a_vertex_2;varying lowp vec4 v_color;const vec2 ONE = vec2(1.0, "
    "1.0);const vec2 HALF = vec2(0.5, 0.5);vec4 emitColor(vec4 color, float offset){    return color * (offset > 0.0 "
    "? u_width.t : u_width.q);}vec4 projectToScreen(vec3 vector){    vec4 result = u_mvpMatrix * vec4(vector, "
    "1.0);    result.xy /= result.w;    result.xy = floor(u_pixelSize * 0.5 * (result.xy + ONE) + HALF);    return "
    "result;}vec2 safeNormalize(vec2 vector){    float l = length(vector);    return vector / mix(1.0, l, float(l > "
    "0.0));}vec4 emitStripVertex(vec3 prev, vec3 cur, vec3 next, float offset){    const vec2 zero = vec2(0.0, "
    "0.0);    vec4 prevPos = projectToScreen(prev);    vec4 curPos = projectToScreen(cur);    vec4 nextPos = "
    "projectToScreen(next);    vec4 v1 = curPos - prevPos;    vec4 v2 = nextPos - curPos;    vec2 n1 = "
    "safeNormalize(vec2(-v1.y, v1.x));    vec2 n2 = safeNormalize(vec2(-v2.y, v2.x));    vec2 n = mix(n1, n2, "
    "float(n1 == zero));    vec2 d = normalize(n1 + mix(n2, -n2, float(dot(n1, n2) < -0.5)));    float distance = "
    "offset * mix(u_width.p, u_width.s, float(offset > 0.0)) / dot(d, n);    curPos.xy = d * distance + curPos.xy;  "
    "  curPos.xy = (curPos.xy / u_pixelSize) * 2.0 - ONE;    curPos.xy *= curPos.w;    curPos += u_polygonOffset;    "
    "return curPos;}void main(void){    v_color = emitColor(a_diffuse_1, a_vertex_1.w);    gl_Position = "
    "emitStripVertex(a_vertex_0.xyz, a_vertex_1.xyz, a_vertex_2.xyz, a_vertex_1.w);}";

}  // namespace

// Both output pointers must be valid for a known type; for an unknown one the result is false and
// the strings stay untouched. The version line is put in front because GLSL wants it before any
// other code.
bool kglOpenGLEffectSources(int32_t effectType, std::string* vertexSource, std::string* fragmentSource) {
    const char* vertex = nullptr;
    const char* fragment = nullptr;
    switch (effectType) {
    case 2:
        vertex = kTexturedVertex;
        fragment = kStraightTextureFragment;
        break;
    case 3:
        vertex = kTexturedVertex;
        fragment = kPremultipliedTextureFragment;
        break;
    case 4:
        vertex = kPositionVertex;
        fragment = kSolidFragment;
        break;
    case 5:
        vertex = kVertexColorVertex;
        fragment = kColorFragmentMedium;
        break;
    // Types 6 and 7 build the line's width in the vertex shader, so besides the matrix they need
    // u_pixelSize, u_width and u_polygonOffset set, and the neighbouring points supplied through
    // the numbered attributes.
    case 6:
        vertex = kLineSegmentVertex;
        fragment = kColorFragmentHigh;
        break;
    case 7:
        vertex = kLineStripVertex;
        fragment = kColorFragmentHigh;
        break;
    default:
        return false;
    }
    *vertexSource = std::string(kVersion) + vertex;
    *fragmentSource = std::string(kVersion) + fragment;
    return true;
}
