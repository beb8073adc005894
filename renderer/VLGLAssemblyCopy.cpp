#include "VLGLAssemblyCopy.h"

#include "gl/KGLOpenGLCalls.h"
#include "scene/KGLStateManager.h"

#include <EGL/egl.h>

#include <cstring>

namespace {

// The corners arrive in clip space: the vertex program passes them on.
const char kVertexProgram[] = "!!ARBvp1.0\n"
                              "MOV result.position, vertex.position;\n"
                              "MOV result.texcoord[0], vertex.texcoord[0];\n"
                              "END\n";

// Texture unit 0's environment while the tiles are drawn: the colour replaced by the texture's,
// the alpha by the environment's constant.
struct EnvironmentValue {
    GLenum name;
    GLint value;
};
const EnvironmentValue kEnvironment[] = {
    {GL_TEXTURE_ENV_MODE, GL_COMBINE}, {GL_COMBINE_RGB, GL_REPLACE},   {GL_SRC0_RGB, GL_TEXTURE},
    {GL_OPERAND0_RGB, GL_SRC_COLOR},   {GL_COMBINE_ALPHA, GL_REPLACE}, {GL_SRC0_ALPHA, GL_CONSTANT},
    {GL_OPERAND0_ALPHA, GL_SRC_ALPHA},
};
static_assert(sizeof kEnvironment / sizeof kEnvironment[0] == VLGLAssemblyCopy::kEnvironmentCount,
              "one saved value for each environment value set");

struct AssemblyCalls {
    PFNGLGENPROGRAMSARBPROC genPrograms = nullptr;
    PFNGLDELETEPROGRAMSARBPROC deletePrograms = nullptr;
    PFNGLBINDPROGRAMARBPROC bindProgram = nullptr;
    PFNGLPROGRAMSTRINGARBPROC programString = nullptr;
    bool loaded() const { return genPrograms && deletePrograms && bindProgram && programString; }
};

// The dispatching library exports no extension entry points; its stubs reach the current
// context whichever of EGL, GLX or Qt made it.
const AssemblyCalls& assemblyCalls() {
    static const AssemblyCalls calls = [] {
        AssemblyCalls c;
        c.genPrograms = reinterpret_cast<PFNGLGENPROGRAMSARBPROC>(eglGetProcAddress("glGenProgramsARB"));
        c.deletePrograms = reinterpret_cast<PFNGLDELETEPROGRAMSARBPROC>(eglGetProcAddress("glDeleteProgramsARB"));
        c.bindProgram = reinterpret_cast<PFNGLBINDPROGRAMARBPROC>(eglGetProcAddress("glBindProgramARB"));
        c.programString = reinterpret_cast<PFNGLPROGRAMSTRINGARBPROC>(eglGetProcAddress("glProgramStringARB"));
        return c;
    }();
    return calls;
}

bool hasExtension(const char* extensions, const char* name) {
    const size_t length = std::strlen(name);
    for (const char* at = extensions; (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// Fixed-function state and assembly programs exist only in a desktop context of the
// compatibility profile.
bool contextTakesAssemblyPrograms() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES", 9) == 0)
        return false;
    GLint profile = 0;
    if (version[0] >= '3' && version[0] <= '9') {
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        while (glGetError() != GL_NO_ERROR) {}
    }
    if ((profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0)
        return false;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && hasExtension(extensions, "GL_ARB_vertex_program") && assemblyCalls().loaded();
}

}  // namespace

VLGLAssemblyCopy::~VLGLAssemblyCopy() {
    if (KGLStateManager* manager = stateManager())
        manager->unregisterPlatformObject(this);
    deleteResources();
}

void VLGLAssemblyCopy::setStateManager(KGLStateManager* manager) {
    if (KGLStateManager* old = stateManager())
        old->unregisterPlatformObject(this);
    KGLPlatformObject::setStateManager(manager);
    if (manager)
        manager->registerPlatformObject(this);
}

void VLGLAssemblyCopy::onLostContext() {
    m_vertexProgram = 0;
    m_usable = -1;
}

void VLGLAssemblyCopy::deleteResources() {
    const AssemblyCalls& calls = assemblyCalls();
    if (calls.loaded()) {
        if (m_vertexProgram != 0)
            calls.deletePrograms(1, &m_vertexProgram);
    }
    m_vertexProgram = 0;
    m_usable = -1;
}

bool VLGLAssemblyCopy::makePrograms() {
    if (!contextTakesAssemblyPrograms())
        return false;
    const AssemblyCalls& calls = assemblyCalls();
    while (glGetError() != GL_NO_ERROR) {}
    calls.genPrograms(1, &m_vertexProgram);
    if (m_vertexProgram == 0)
        return false;
    calls.bindProgram(GL_VERTEX_PROGRAM_ARB, m_vertexProgram);
    calls.programString(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, GLsizei(std::strlen(kVertexProgram)),
                        kVertexProgram);
    GLint errorAt = 0;
    glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
    return glGetError() == GL_NO_ERROR && errorAt == -1;
}

bool VLGLAssemblyCopy::begin() {
    if (m_usable < 0) {
        const bool made = makePrograms();
        if (!made)
            deleteResources();
        m_usable = made ? 1 : 0;
    }
    if (m_usable == 0)
        return false;
    const AssemblyCalls& calls = assemblyCalls();
    glGetIntegerv(GL_CURRENT_PROGRAM, &m_previousProgram);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_previousUnit);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    calls.bindProgram(GL_VERTEX_PROGRAM_ARB, m_vertexProgram);
    glEnable(GL_VERTEX_PROGRAM_ARB);
    // The fragments through the texture environment: the tile's colour as it stands and the
    // environment's constant alpha of 1, whatever the tile's alpha bytes hold.
    m_texturingWasEnabled = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    for (size_t i = 0; i < kEnvironmentCount; ++i)
        glGetTexEnviv(GL_TEXTURE_ENV, kEnvironment[i].name, &m_previousEnvironment[i]);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_previousEnvironmentColor);
    glEnable(GL_TEXTURE_2D);
    for (const EnvironmentValue& value : kEnvironment)
        glTexEnvi(GL_TEXTURE_ENV, value.name, value.value);
    const float opaque[4] = {0, 0, 0, 1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, opaque);
    // The corners come from the program's own memory through the fixed vertex arrays, not
    // immediate mode: Mesa would keep a vertex store of half a mebibyte for that alone. Generic
    // attribute 0 stands for the position wherever it is enabled, and a bound buffer would turn
    // the pointers into offsets.
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_previousArrayBuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_previousVertexArray);
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &m_previousClientUnit);
    if (m_previousVertexArray != 0)
        glBindVertexArray(0);
    GLint attributeZero = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attributeZero);
    m_attributeZeroWasEnabled = attributeZero != 0;
    if (m_attributeZeroWasEnabled)
        glDisableVertexAttribArray(0);
    m_vertexArrayWasEnabled = glIsEnabled(GL_VERTEX_ARRAY) == GL_TRUE;
    glClientActiveTexture(GL_TEXTURE0);
    m_texCoordArrayWasEnabled = glIsEnabled(GL_TEXTURE_COORD_ARRAY) == GL_TRUE;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), &m_corners[0][0]);
    glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), &m_corners[0][2]);
    return true;
}

void VLGLAssemblyCopy::drawTile(uint32_t textureName, float left, float bottom, float right, float top) {
    glBindTexture(GL_TEXTURE_2D, textureName);
    // The two triangles of the tile meshes, with the same diagonal: corner, then texture
    // coordinates.
    const float corners[6][4] = {{left, bottom, 0, 1}, {right, bottom, 1, 1}, {right, top, 1, 0},
                                 {right, top, 1, 0},   {left, top, 0, 0},     {left, bottom, 0, 1}};
    std::memcpy(m_corners, corners, sizeof m_corners);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

void VLGLAssemblyCopy::releaseDrawRecord() {
    glFinish();
    std::memset(m_corners, 0, sizeof m_corners);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void VLGLAssemblyCopy::end() {
    if (!m_texCoordArrayWasEnabled)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GLenum(m_previousClientUnit));
    if (!m_vertexArrayWasEnabled)
        glDisableClientState(GL_VERTEX_ARRAY);
    if (m_attributeZeroWasEnabled)
        glEnableVertexAttribArray(0);
    if (m_previousVertexArray != 0)
        glBindVertexArray(GLuint(m_previousVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(m_previousArrayBuffer));
    for (size_t i = 0; i < kEnvironmentCount; ++i)
        glTexEnvi(GL_TEXTURE_ENV, kEnvironment[i].name, m_previousEnvironment[i]);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_previousEnvironmentColor);
    if (!m_texturingWasEnabled)
        glDisable(GL_TEXTURE_2D);
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glUseProgram(GLuint(m_previousProgram));
    glActiveTexture(GLenum(m_previousUnit));
}
