#include "gl/KGLOpenGLEGLContext.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLX11DamagePresenter.h"

#include "core/KDebug.h"

#include <X11/Xlib-xcb.h>

namespace {

bool verbose() { return debugLevel() > 2; }

}  // namespace

KGLOpenGLEGLContext::KGLOpenGLEGLContext() = default;

KGLOpenGLEGLContext::KGLOpenGLEGLContext(Display* nativeDisplay, Window nativeWindow, const KGLDisplayParameters& info)
    : m_nativeDisplay(nativeDisplay), m_nativeWindow(nativeWindow) {
    parameters = info;
    parameters.backEndKind = KGLBackEndOpenGL;
    m_createResult = createContext();
    if (m_createResult != 0) {
        releaseContext();
        if (verbose())
            debugPrint("Cannot initialize egl opengl context.");
    }
}

KGLOpenGLEGLContext::~KGLOpenGLEGLContext() {
    releaseContext();
    for (EGLDisplay display : m_displaysToTerminate)
        eglTerminate(display);
}

int32_t KGLOpenGLEGLContext::createContext() {
    releaseContext();
    if (!m_nativeDisplay || !m_nativeWindow)
        return KResultFail;
    auto fail = [](const char* message) {
        if (verbose())
            debugPrint(message, int(eglGetError()));
        return KResultFail;
    };
    m_display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(m_nativeDisplay));
    if (m_display == EGL_NO_DISPLAY)
        return fail("Invalid egl native display. %d");
    if (!eglInitialize(m_display, nullptr, nullptr))
        return fail("Cannot initialize EGL context. %d");
    // Initialised once per display handle: terminated with the context that did it.
    m_displaysToTerminate.push_back(m_display);
    // Version 2 of OpenGL ES: the shaders are GLSL ES 1.00, which an ES 1 context cannot run.
    const EGLint configAttributes[] = {EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_SURFACE_TYPE,
                                       EGL_WINDOW_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(m_display, configAttributes, &config, 1, &count) || count < 1)
        return fail("Can not choose display config. %d");
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return fail("Cannot bind x11 EGL context. %d");
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttributes);
    if (m_context == EGL_NO_CONTEXT)
        return fail("Can not create egl context. %d");
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
        return fail("Can not make current. %d");
    m_surface = eglCreateWindowSurface(m_display, config, static_cast<EGLNativeWindowType>(m_nativeWindow), nullptr);
    if (m_surface == EGL_NO_SURFACE)
        return fail("Can not create egl surface. %d");
    m_hasFramebufferTexture2D = eglGetProcAddress("glFramebufferTexture2D") != nullptr;
    m_hasCreateShader = eglGetProcAddress("glCreateShader") != nullptr;
    // Mesa's EGL swaps through the display's own X connection: the puts go the same way.
    m_damagePresenter =
        std::make_unique<KGLX11DamagePresenter>(XGetXCBConnection(m_nativeDisplay), uint32_t(m_nativeWindow));
    if (!m_damagePresenter->usable())
        m_damagePresenter.reset();
    return 0;
}

void KGLOpenGLEGLContext::releaseContext() {
    doneCurrent();
    m_damagePresenter.reset();
    if (m_display != EGL_NO_DISPLAY) {
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
    }
    m_surface = EGL_NO_SURFACE;
    m_context = EGL_NO_CONTEXT;
    m_display = EGL_NO_DISPLAY;
    m_hasFramebufferTexture2D = false;
    m_hasCreateShader = false;
}

bool KGLOpenGLEGLContext::isValid() {
    return m_display != EGL_NO_DISPLAY && m_context != EGL_NO_CONTEXT && m_surface != EGL_NO_SURFACE &&
           m_nativeWindow && m_createResult == 0;
}

bool KGLOpenGLEGLContext::makeCurrent() {
    if (!isValid())
        return false;
    if (eglMakeCurrent(m_display, m_surface, m_surface, m_context))
        return true;
    if (verbose())
        debugPrint("(render) Can not make current. %d", int(eglGetError()));
    return false;
}

void KGLOpenGLEGLContext::doneCurrent() {
    if (m_display != EGL_NO_DISPLAY)
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

int32_t KGLOpenGLEGLContext::swapBuffers() {
    if (!isValid())
        return KResultFail;
    glFlush();
    // A surface whose window went away fails here: the frame was not shown.
    if (!eglSwapBuffers(m_display, m_surface)) {
        if (verbose())
            debugPrint("(render) Can not swap buffers. %d", int(eglGetError()));
        return KResultFail;
    }
    return 0;
}

int32_t KGLOpenGLEGLContext::presentRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const KIntRect part{x, y, width, height};
    return presentRects(&part, 1);
}

int32_t KGLOpenGLEGLContext::presentRects(const KIntRect* rects, size_t count) {
    if (!isValid() || !m_damagePresenter || eglGetCurrentContext() != m_context)
        return swapBuffers();
    EGLint surfaceWidth = 0, surfaceHeight = 0;
    if (!eglQuerySurface(m_display, m_surface, EGL_WIDTH, &surfaceWidth) ||
        !eglQuerySurface(m_display, m_surface, EGL_HEIGHT, &surfaceHeight) ||
        !m_damagePresenter->presentParts(rects, count, surfaceWidth, surfaceHeight))
        return swapBuffers();
    return 0;
}
