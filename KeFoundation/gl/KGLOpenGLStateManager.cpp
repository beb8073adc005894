/*
 * Drives GL for the renderer and keeps a copy of much of the state it sets, so that repeated
 * settings cost no GL call; state changed elsewhere goes unnoticed until resetState. A frame
 * starts with beginFrame, which makes the context current, detects its loss and, once it works
 * again, clears the copies before onResetContext. The bound frame buffer, the scene's scissor and
 * the frame clip depend on one another: applyScissor merges them into the single scissor rectangle
 * GL has. The limit queries and the factories for this back end's objects stand beside this, and
 * the queries need a current context.
 */
#include "gl/KGLOpenGLStateManager.h"

#include "gl/KGLLinuxContext.h"
#include "gl/KGLOpenGLBuffers.h"
#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLOpenGLProgram.h"
#include "gl/KGLOpenGLTexture.h"

#include "core/KDebug.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// A null text, which glGetString gives when it fails, becomes an empty string and so matches no
// word.
std::string lowerString(const GLubyte* text) {
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A whole word: letters and digits around it do not continue it.
bool hasWord(const std::string& text, const char* word) {
    const size_t length = std::strlen(word);
    // The search goes on one character after a rejected hit, so a later whole word is still found:
    // in "corporation ati" the first hit fails on the letter before it and the second one passes.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool starts = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const bool ends = at + length >= text.size() || !std::isalnum(static_cast<unsigned char>(text[at + length]));
        if (starts && ends)
            return true;
    }
    return false;
}

}  // namespace

KGLOpenGLStateManager::KGLOpenGLStateManager() { resetState(); }

KGLOpenGLStateManager::~KGLOpenGLStateManager() = default;

// The cached values and the vertex array name describe the previous context and mean nothing in
// the new one.
void KGLOpenGLStateManager::setContext(KGLContext* context) {
    KGLStateManager::setContext(context);
    resetState();
}

// Returns KResultFail on each frame whose context cannot be used. m_lost limits the message and
// onLostContext to the first such frame and marks that recovery work is due on the first good one.
int32_t KGLOpenGLStateManager::beginFrame() {
    KGLLinuxContext* platform = kQueryClass<KGLLinuxContext>(context());
    // A context that is not a KGLLinuxContext is taken to be current already.
    bool usable = !platform || platform->makeCurrent();
    GLenum reset = GL_NO_ERROR;
    if (usable) {
        // Asked only once makeCurrent has succeeded, because the reset status is that of the
        // current context.
        reset = glGetGraphicsResetStatus();
        usable = reset == GL_NO_ERROR;
    }
    if (!usable) {
        if (!m_lost) {
            m_lost = true;
            if (reset != GL_NO_ERROR)
                debugPrint("The GL context was reset by the driver (0x%x); nothing is drawn until it works again.",
                           unsigned(reset));
            else
                debugPrint("The GL context cannot be made current; nothing is drawn until it works again.");
            onLostContext();
        }
        return KResultFail;
    }
    if (m_lost) {
        m_lost = false;
        // The shared quads' buffers died with the context; they are made again when used.
        for (KSmartPtr<KGLOpenGLVertexBuffer>& quad : m_sharedQuads)
            quad = nullptr;
        // Has to run before onResetContext: with stale copies, a setter called while resources are
        // rebuilt could take the new context for already set up and skip its GL call.
        resetState();
        onResetContext();
    }
    return 0;
}

KSmartPtr<KGLFrameBuffer> KGLOpenGLStateManager::createFrameBuffer() {
    return KSmartPtr<KGLFrameBuffer>(kNew<KGLOpenGLFrameBuffer>().get());
}

KSmartPtr<KGLTexture> KGLOpenGLStateManager::createTexture() {
    return KSmartPtr<KGLTexture>(kNew<KGLOpenGLTexture>().get());
}

KSmartPtr<KGLProgram> KGLOpenGLStateManager::createProgram() {
    return KSmartPtr<KGLProgram>(kNew<KGLOpenGLProgram>().get());
}

KSmartPtr<KGLOpenGLProgram> KGLOpenGLStateManager::createOpenGLProgram() { return kNew<KGLOpenGLProgram>(); }

KSmartPtr<KGLOpenGLVertexBuffer> KGLOpenGLStateManager::createOpenGLVertexBuffer() {
    return kNew<KGLOpenGLVertexBuffer>();
}

KSmartPtr<KGLVertexBuffer> KGLOpenGLStateManager::createVertexBuffer() {
    // A core profile has no usable default vertex array, so one must be bound before a vertex
    // buffer points attributes at its data.
    bindVertexArrayIfNeeded();
    KSmartPtr<KGLOpenGLVertexBuffer> buffer = createOpenGLVertexBuffer();
    buffer->setStateManager(this);
    return KSmartPtr<KGLVertexBuffer>(buffer.get());
}

// Makes the unit quad of kind 2 or 3 on first use and hands out the same buffer afterwards; any
// other kind gives null. The slot is filled only on success, so a failed creation is tried again
// on the next call.
KSmartPtr<KGLVertexBuffer> KGLOpenGLStateManager::sharedVertexBufferForKind(int32_t kind) {
    if (kind != 2 && kind != 3)
        return nullptr;
    KSmartPtr<KGLOpenGLVertexBuffer>& quad = m_sharedQuads[kind - 2];
    if (!quad) {
        // Corners bottom left, bottom right, top left, top right: position x, y, z, then u, v.
        const float flippedV[20] = {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0};
        // Five floats for each of four corners make the 20 values. The bottom left corner has v =
        // 1 in the array above and v = 0 here, where u and v equal x and y.
        const float sameAsPosition[20] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1};
        // Both triangles run counter-clockwise, (0,0) (1,0) (0,1) and then (0,1) (1,0) (1,1), so
        // face culling treats the two halves alike.
        const uint32_t triangles[6] = {0, 1, 2, 2, 1, 3};
        KSmartPtr<KGLOpenGLVertexBuffer> made = createOpenGLVertexBuffer();
        bindVertexArrayIfNeeded();
        if (made->createWithLayout(KGLVertexLayout::positionTexCoord(), kind == 2 ? flippedV : sameAsPosition, 20,
                                   triangles, 6) != 0)
            return nullptr;
        quad = made;
    }
    return KSmartPtr<KGLVertexBuffer>(quad.get());
}

void KGLOpenGLStateManager::resetState() {
    KGLStateManager::resetState();
    // Minus one means not read yet, since 0 is itself a valid binding; the next
    // bindFrameBufferObject reads the bindings again.
    m_defaultFrameBuffer = -1;
    m_defaultRenderBuffer = -1;
    m_depthTest = false;
    m_depthWrite = false;
    for (int32_t& v : m_viewport)
        v = 0;
    m_blendMode = 0;
    for (int32_t& f : m_blendFactors)
        f = 0;
    m_cullFace = false;
    m_scissorTest = false;
    m_sceneScissorTest = false;
    m_drawsIntoWindow = true;
    m_stencilTest = false;
    m_frontFaceCounterClockwise = true;
    m_featureCache[0] = 0;
    m_isATIGPU = false;
    m_atiCheckDone = false;
    // Zero makes bindVertexArrayIfNeeded examine the context again and, in a core profile, make a
    // new array.
    m_vertexArray = 0;
}

KResult KGLOpenGLStateManager::bindFrameBufferObject(KGLFrameBuffer* object) {
    KGLOpenGLFrameBuffer* frameBuffer = kQueryClass<KGLOpenGLFrameBuffer>(object);
    // Must be read before the bind below replaces it. Whatever is bound at the first call counts
    // as the window's frame buffer, which need not be 0: if Qt bound its own object 3,
    // bindDefaultFrameBuffer later returns to 3.
    if (m_defaultFrameBuffer == -1) {
        GLint frame = 0;
        GLint render = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &render);
        m_defaultFrameBuffer = frame;
        m_defaultRenderBuffer = render;
    }
    const GLuint name = frameBuffer ? frameBuffer->frameBufferName() : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    // The frame clip holds for the window only, so each change of target while a clip is set has
    // to work out the scissor anew.
    m_drawsIntoWindow = !frameBuffer;
    if (m_frameClipped)
        applyScissor();
    // A frame buffer whose GL object was never made binds GL's own: that is no success.
    return name != 0 ? KResultOK : KResultFail;
}

// Returns to the bindings saved by bindFrameBufferObject, or to 0 when none has been saved yet.
void KGLOpenGLStateManager::bindDefaultFrameBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_defaultFrameBuffer < 0 ? 0 : m_defaultFrameBuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(m_defaultRenderBuffer < 0 ? 0 : m_defaultRenderBuffer));
    m_drawsIntoWindow = true;
    if (m_frameClipped)
        applyScissor();
}

void KGLOpenGLStateManager::bindVertexArrayIfNeeded() {
    if (m_vertexArray != 0)
        return;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // The ES test comes first because such a string starts with 'O', which would pass the digit
    // test. "2.1" stops here, while "3.3" and "4.6" go on to the profile query.
    if (!version || std::strncmp(version, "OpenGL ES", 9) == 0 || version[0] < '3')
        return;
    // Stays 0 if the context does not know the query, as before OpenGL 3.2, and then counts as no
    // core profile.
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    if ((mask & GL_CONTEXT_CORE_PROFILE_BIT) == 0)
        return;
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
}

void KGLOpenGLStateManager::setClearColor(float red, float green, float blue, float alpha) {
    glClearColor(red, green, blue, alpha);
}

// The flags can be combined, and with none set GL is not called. glClear obeys the scissor, so a
// frame clip also limits what is cleared in the window.
void KGLOpenGLStateManager::clear(int32_t flags) {
    GLbitfield mask = 0;
    if (flags & KGLClearColor)
        mask |= GL_COLOR_BUFFER_BIT;
    if (flags & KGLClearDepth)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & KGLClearStencil)
        mask |= GL_STENCIL_BUFFER_BIT;
    if (mask)
        glClear(mask);
}

// The cached flag must belong to the same capability and be changed only together with GL;
// otherwise a needed glEnable or glDisable is skipped.
void KGLOpenGLStateManager::setCapability(uint32_t capability, bool enabled, bool* cached) {
    if (*cached == enabled)
        return;
    *cached = enabled;
    if (enabled)
        glEnable(capability);
    else
        glDisable(capability);
}

void KGLOpenGLStateManager::setDepthTestEnabled(bool enabled) { setCapability(GL_DEPTH_TEST, enabled, &m_depthTest); }

void KGLOpenGLStateManager::setCullFaceEnabled(bool enabled) { setCapability(GL_CULL_FACE, enabled, &m_cullFace); }

void KGLOpenGLStateManager::setScissorTestEnabled(bool enabled) {
    // Keeps what the scene asked for apart from m_scissorTest, which holds what GL was told: a
    // frame clip can keep the test on although the scene turned it off.
    m_sceneScissorTest = enabled;
    if (m_frameClipped)
        applyScissor();
    else
        setCapability(GL_SCISSOR_TEST, enabled, &m_scissorTest);
}

// Limits drawing into the window to this rectangle until clearFrameClip. A negative width or
// height becomes 0, which lets nothing through.
void KGLOpenGLStateManager::setFrameClip(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_frameClipped = true;
    m_frameClip[0] = x;
    m_frameClip[1] = y;
    m_frameClip[2] = std::max(width, 0);
    m_frameClip[3] = std::max(height, 0);
    applyScissor();
}

void KGLOpenGLStateManager::clearFrameClip() {
    if (!m_frameClipped)
        return;
    m_frameClipped = false;
    // Hands the scissor back to the scene, with both the test and the rectangle it last set,
    // including changes made while the clip was on.
    setCapability(GL_SCISSOR_TEST, m_sceneScissorTest, &m_scissorTest);
    glScissor(GLint(m_sceneScissor.x), GLint(m_sceneScissor.y), GLsizei(m_sceneScissor.width),
              GLsizei(m_sceneScissor.height));
}

void KGLOpenGLStateManager::applyScissor() {
    // While an offscreen frame buffer is bound the clip is ignored and the scene's own scissor
    // applies alone.
    const bool clip = m_frameClipped && m_drawsIntoWindow;
    setCapability(GL_SCISSOR_TEST, m_sceneScissorTest || clip, &m_scissorTest);
    if (!clip) {
        glScissor(GLint(m_sceneScissor.x), GLint(m_sceneScissor.y), GLsizei(m_sceneScissor.width),
                  GLsizei(m_sceneScissor.height));
        return;
    }
    // Edges are kept as doubles, so that adding a position and a large size cannot overflow an
    // int.
    double left = m_frameClip[0], bottom = m_frameClip[1], right = double(m_frameClip[0]) + m_frameClip[2],
           top = double(m_frameClip[1]) + m_frameClip[3];
    // Intersects clip and scene scissor. A clip at (10, 10) of 100 by 50 has the edges 10, 10,
    // 110, 60; with a scene scissor at (50, 0) of 100 by 40 they become 50, 10, 110, 40, so GL
    // gets (50, 10) of 60 by 30.
    if (m_sceneScissorTest) {
        left = std::max(left, m_sceneScissor.x);
        bottom = std::max(bottom, m_sceneScissor.y);
        right = std::min(right, m_sceneScissor.x + m_sceneScissor.width);
        top = std::min(top, m_sceneScissor.y + m_sceneScissor.height);
    }
    // Rectangles that do not meet would give a negative size, which GL rejects while keeping the
    // old scissor; 0 draws nothing instead.
    glScissor(GLint(left), GLint(bottom), GLsizei(std::max(right - left, 0.0)), GLsizei(std::max(top - bottom, 0.0)));
}

void KGLOpenGLStateManager::setStencilTestEnabled(bool enabled) {
    setCapability(GL_STENCIL_TEST, enabled, &m_stencilTest);
}

// Depth writing is a mask and not a glEnable capability, so it cannot go through setCapability.
void KGLOpenGLStateManager::setDepthWriteEnabled(bool enabled) {
    if (m_depthWrite == enabled)
        return;
    m_depthWrite = enabled;
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

void KGLOpenGLStateManager::setFrontFaceCounterClockwise(bool counterClockwise) {
    if (m_frontFaceCounterClockwise == counterClockwise)
        return;
    m_frontFaceCounterClockwise = counterClockwise;
    glFrontFace(counterClockwise ? GL_CCW : GL_CW);
}

void KGLOpenGLStateManager::viewport(int32_t out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = m_viewport[i];
}

void KGLOpenGLStateManager::setViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (m_viewport[0] == x && m_viewport[1] == y && m_viewport[2] == width && m_viewport[3] == height)
        return;
    m_viewport[0] = x;
    m_viewport[1] = y;
    m_viewport[2] = width;
    m_viewport[3] = height;
    glViewport(x, y, width, height);
}

// Reads from the bound frame buffer, bottom row first. A pixel takes four bytes, so the alignment
// of 4 adds no padding and, with GL's other pack settings at their defaults, the buffer needs
// width * height * 4 bytes.
void KGLOpenGLStateManager::readPixels(int32_t x, int32_t y, int32_t width, int32_t height, void* buffer) {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
}

// No GL call is made here; the width goes to the base class only.
KResult KGLOpenGLStateManager::setLineWidth(float width) { return KGLStateManager::setLineWidth(width); }

void KGLOpenGLStateManager::setBlendMode(int32_t mode) {
    if (m_blendMode == mode)
        return;
    m_blendMode = mode;
    switch (mode) {
    case KGLBlendNone:
        glDisable(GL_BLEND);
        break;
    case KGLBlendStraightAlpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case KGLBlendPremultipliedAlpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case KGLBlendCopy:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        break;
    // Only turns blending on. The function of the previous mode stays in force until
    // setBlendFactors is called, so the factors have to follow each switch to this mode.
    case KGLBlendCustom:
        glEnable(GL_BLEND);
        break;
    // An unknown mode is remembered but leaves GL's blending as it was.
    default:
        break;
    }
}

void KGLOpenGLStateManager::blendFactors(int32_t out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = m_blendFactors[i];
}

// Code 0 and any code outside 1 to 5 mean GL_ZERO.
uint32_t KGLOpenGLStateManager::blendFactorCode(int32_t code) {
    switch (code) {
    case 1:
        return GL_ONE;
    case 2:
        return GL_SRC_ALPHA;
    case 3:
        return GL_ONE_MINUS_SRC_ALPHA;
    case 4:
        return GL_DST_ALPHA;
    case 5:
        return GL_ONE_MINUS_DST_ALPHA;
    default:
        return GL_ZERO;
    }
}

void KGLOpenGLStateManager::setBlendFactors(int32_t sourceColor, int32_t destinationColor, int32_t sourceAlpha,
                                            int32_t destinationAlpha) {
    // Outside the custom mode the factors are dropped, not kept for later, so setBlendMode must
    // come first.
    if (m_blendMode != KGLBlendCustom)
        return;
    m_blendFactors[0] = sourceColor;
    m_blendFactors[1] = destinationColor;
    m_blendFactors[2] = sourceAlpha;
    m_blendFactors[3] = destinationAlpha;
    glBlendFuncSeparate(blendFactorCode(sourceColor), blendFactorCode(destinationColor), blendFactorCode(sourceAlpha),
                        blendFactorCode(destinationAlpha));
}

void KGLOpenGLStateManager::setScissorRect(const KRect& rect) {
    // Remembered even while a frame clip is on, because applyScissor and clearFrameClip read it
    // back.
    m_sceneScissor = rect;
    if (m_frameClipped)
        applyScissor();
    else
        glScissor(GLint(rect.x), GLint(rect.y), GLsizei(rect.width), GLsizei(rect.height));
}

// The order is this table's own and not GL's numbering: code 2 is GL_LEQUAL. A code outside 0 to 7
// gives 0, which is no GL comparison, so glStencilFunc raises an error and keeps the former one.
uint32_t KGLOpenGLStateManager::stencilFuncCode(int32_t code) {
    static const uint32_t codes[] = {GL_NEVER,  GL_LESS,  GL_LEQUAL,   GL_GREATER,
                                     GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS};
    return code >= 0 && code < 8 ? codes[code] : 0;
}

// A code outside 0 to 7 gives 0, which has the same value as GL_ZERO.
uint32_t KGLOpenGLStateManager::stencilOpCode(int32_t code) {
    static const uint32_t codes[] = {GL_KEEP,      GL_ZERO, GL_REPLACE,   GL_INCR,
                                     GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT};
    return code >= 0 && code < 8 ? codes[code] : 0;
}

void KGLOpenGLStateManager::setStencilFunc(int32_t code, int32_t reference, uint32_t mask) {
    glStencilFunc(stencilFuncCode(code), reference, mask);
}

void KGLOpenGLStateManager::setStencilOp(int32_t fail, int32_t depthFail, int32_t pass) {
    glStencilOp(stencilOpCode(fail), stencilOpCode(depthFail), stencilOpCode(pass));
}

// Covers writes to the stencil buffer only; the mask passed to setStencilFunc applies to the
// comparison.
void KGLOpenGLStateManager::setStencilMask(uint32_t mask) { glStencilMask(mask); }

void KGLOpenGLStateManager::setClearStencil(int32_t value) { glClearStencil(value); }

// The word, not the three letters anywhere: "NVIDIA Corporation" or a "Compatibility Profile"
// version would otherwise count as ATI and have their uniform limits quartered.
bool KGLOpenGLStateManager::namesATI(const std::string& vendor, const std::string& renderer,
                                     const std::string& version) {
    for (const std::string* text : {&vendor, &renderer, &version}) {
        std::string lower = *text;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (hasWord(lower, "ati"))
            return true;
    }
    return false;
}

// The strings are read once and the answer is kept until resetState, so the first call needs a
// current context.
bool KGLOpenGLStateManager::isATI() {
    if (!m_atiCheckDone) {
        m_isATIGPU = namesATI(lowerString(glGetString(GL_VENDOR)), lowerString(glGetString(GL_RENDERER)),
                              lowerString(glGetString(GL_VERSION)));
        m_atiCheckDone = true;
    }
    return m_isATIGPU;
}

// Counts single components, not vectors. A driver reporting 4096 gives 4096, or 1024 where isATI
// holds. A failed query leaves 0.
int32_t KGLOpenGLStateManager::maxVertexUniforms() {
    GLint value = 0;
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &value);
    return isATI() ? value / 4 : value;
}

int32_t KGLOpenGLStateManager::maxFragmentUniforms() {
    GLint value = 0;
    glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, &value);
    return isATI() ? value / 4 : value;
}

int32_t KGLOpenGLStateManager::maxTextureSize() {
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    return value;
}

void KGLOpenGLStateManager::maxViewportSize(int32_t* width, int32_t* height) {
    GLint values[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, values);
    *width = values[0];
    *height = values[1];
}

bool KGLOpenGLStateManager::isFeatureSupported(int32_t feature) {
    if (feature != 0)
        return false;
    // The cache has three states: 0 not asked, 1 supported, -1 unsupported. A context that does
    // not know the hint leaves it at 0, whereas a real hint value is never 0.
    if (m_featureCache[0] == 0) {
        GLint hint = 0;
        glGetIntegerv(GL_FRAGMENT_SHADER_DERIVATIVE_HINT, &hint);
        m_featureCache[0] = hint != 0 ? 1 : -1;
    }
    return m_featureCache[0] == 1;
}

// The rectangle's edges become the view's bounds: one at (10, 20) of 100 by 50 gives left 10,
// right 110, bottom 20 and top 70, with a depth range of -1 to 1.
KMatrix KGLOpenGLStateManager::orthoMatrixForRect(const KRect& rect) {
    return orthoMatrix(float(rect.x), float(rect.x + rect.width), float(rect.y), float(rect.y + rect.height), -1.0f,
                       1.0f);
}

KMatrix KGLOpenGLStateManager::orthoMatrix(float left, float right, float bottom, float top, float front, float back) {
    KMatrix matrix;
    matrix.initWithOrtho(left, right, bottom, top, front, back);
    return matrix;
}
