// The adapter's Qt headers before Xlib's: its macros (None, Bool, Status) break them.
#include "gl/KVideoAdapterContext.h"

#include "gl/KGLOpenGLEGLContext.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLX11DamagePresenter.h"

#include "core/KClassFactory.h"
#include "core/KDebug.h"

#include <X11/Xlib-xcb.h>

KGLOpenGLEGLContext::KGLOpenGLEGLContext() = default;

KSmartPtr<KGLOpenGLEGLContext> KGLOpenGLEGLContext::sharedContext() {
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    KSmartPtr<KObject> shared =
        factory ? factory->sharedInstance(true, KGLOpenGLEGLContext_statics::typeNameVal) : KSmartPtr<KObject>();
    return KSmartPtr<KGLOpenGLEGLContext>(kQueryClass<KGLOpenGLEGLContext>(shared));
}

KGLOpenGLEGLContext::KGLOpenGLEGLContext(Display* nativeDisplay, Window nativeWindow, const KGLDisplayParameters& info)
    : m_nativeDisplay(nativeDisplay), m_nativeWindow(nativeWindow) {
    startOpenGL(
        info, [this] { return createContext(); }, "egl");
}

// The handles go first, so that no display is terminated while this context still holds its own.
// In a destructor the virtual call resolves to this class's releaseContext.
KGLOpenGLEGLContext::~KGLOpenGLEGLContext() {
    releaseContext();
    for (EGLDisplay display : m_displaysToTerminate)
        eglTerminate(display);
}

// EGL_NO_DISPLAY covers two cases: no adapter at all, and an adapter that never got its display
// object because createContext stopped at eglGetDisplay.
EGLDisplay KGLOpenGLEGLContext::eglDisplay() const {
    return m_adapter && m_adapter->display ? m_adapter->display->display() : EGL_NO_DISPLAY;
}

EGLContext KGLOpenGLEGLContext::eglContext() const { return m_adapter ? m_adapter->context : EGL_NO_CONTEXT; }

EGLSurface KGLOpenGLEGLContext::eglSurface() const { return m_adapter ? m_adapter->surface : EGL_NO_SURFACE; }

KSmartPtr<KObject> KGLOpenGLEGLContext::adapterContext() { return KSmartPtr<KObject>(m_adapter.get()); }

// Works from display to config, API, context and surface, each step needing the one before. A
// failure returns at once and leaves what was made in m_adapter; releaseContext lets it go, here
// at the next attempt or in the destructor.
int32_t KGLOpenGLEGLContext::createContext() {
    releaseContext();
    if (!m_nativeDisplay || !m_nativeWindow)
        return KResultFail;
    // eglGetError describes the thread's most recent EGL call, so a step that fails must report
    // before another EGL call is made. The code fills the %d of the message.
    auto fail = [](const char* message) {
        if (debugVerbose())
            debugPrint(message, int(eglGetError()));
        return KResultFail;
    };
    m_adapter = kNew<KVideoAdapterContextEGL>();
    EGLDisplay display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(m_nativeDisplay));
    if (display == EGL_NO_DISPLAY)
        return fail("Invalid egl native display. %d");
    // One object per display: every context on it holds it, the last one terminates it.
    m_adapter->display = KVideoAdapterContextEGLDisplay::contextForDisplay(display);
    if (!m_adapter->display->initialize())
        return fail("Cannot initialize EGL context. %d");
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
    // eglChooseConfig also succeeds when no config matches, so the count has to be tested as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return fail("Can not choose display config. %d");
    // eglCreateContext makes a context for the API bound on this thread, so the binding must come
    // first.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return fail("Cannot bind x11 EGL context. %d");
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    m_adapter->context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (m_adapter->context == EGL_NO_CONTEXT)
        return fail("Can not create egl context. %d");
    // There is no surface yet, so this succeeds only where the driver supports contexts without
    // one. The window surface made next is not bound by this call; makeCurrent binds the two
    // together.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_adapter->context))
        return fail("Can not make current. %d");
    m_adapter->surface =
        eglCreateWindowSurface(display, config, static_cast<EGLNativeWindowType>(m_nativeWindow), nullptr);
    if (m_adapter->surface == EGL_NO_SURFACE)
        return fail("Can not create egl surface. %d");
    m_hasFramebufferTexture2D = eglGetProcAddress("glFramebufferTexture2D") != nullptr;
    m_hasCreateShader = eglGetProcAddress("glCreateShader") != nullptr;
    // Mesa's EGL swaps through the display's own X connection: the puts go the same way.
    m_damagePresenter =
        std::make_unique<KGLX11DamagePresenter>(XGetXCBConnection(m_nativeDisplay), uint32_t(m_nativeWindow));
    // With no presenter, presentsPartially answers false and presentRects swaps the whole surface.
    if (!m_damagePresenter->usable())
        m_damagePresenter.reset();
    return 0;
}

// Can be called repeatedly: with no adapter left the getters return the EGL_NO_ values and nothing
// is unbound.
void KGLOpenGLEGLContext::releaseContext() {
    // Only this context is let go: another one current on the thread stays current.
    if (eglContext() != EGL_NO_CONTEXT && eglGetCurrentContext() == eglContext())
        doneCurrent();
    m_damagePresenter.reset();
    // The adapter destroys the surface and the context when its last holder lets it go, and the
    // display object terminates the display when no context uses it any more.
    m_adapter = nullptr;
    m_hasFramebufferTexture2D = false;
    m_hasCreateShader = false;
}

// The handles are tested besides m_createResult because releaseContext drops them without touching
// that result.
bool KGLOpenGLEGLContext::isValid() {
    return eglDisplay() != EGL_NO_DISPLAY && eglContext() != EGL_NO_CONTEXT && eglSurface() != EGL_NO_SURFACE &&
           m_nativeWindow && m_createResult == 0;
}

bool KGLOpenGLEGLContext::makeCurrent() {
    if (!isValid())
        return false;
    if (eglMakeCurrent(eglDisplay(), eglSurface(), eglSurface(), eglContext()))
        return true;
    if (debugVerbose())
        debugPrint("(render) Can not make current. %d", int(eglGetError()));
    return false;
}

// Releases whichever context is current on the thread, not just this one, which is why
// releaseContext compares the contexts before calling it.
void KGLOpenGLEGLContext::doneCurrent() {
    if (eglDisplay() != EGL_NO_DISPLAY)
        eglMakeCurrent(eglDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

int32_t KGLOpenGLEGLContext::swapBuffers() {
    if (!isValid())
        return KResultFail;
    glFlush();
    // A surface whose window went away fails here: the frame was not shown.
    if (!eglSwapBuffers(eglDisplay(), eglSurface())) {
        if (debugVerbose())
            debugPrint("(render) Can not swap buffers. %d", int(eglGetError()));
        return KResultFail;
    }
    return 0;
}

int32_t KGLOpenGLEGLContext::presentRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const KIntRect part{x, y, width, height};
    return presentRects(&part, 1);
}

// Falls back to a full swap whenever the parts cannot be shown on their own. The parts are read
// back through GL, which reads from the current context, so another context being current also
// means a swap.
int32_t KGLOpenGLEGLContext::presentRects(const KIntRect* rects, size_t count) {
    if (!isValid() || !m_damagePresenter || eglGetCurrentContext() != eglContext())
        return swapBuffers();
    EGLint surfaceWidth = 0, surfaceHeight = 0;
    // Evaluated left to right up to the first failure, so presentParts runs only with a width and
    // height that were really read. The size is asked for on each call because a window surface
    // can change with its window.
    if (!eglQuerySurface(eglDisplay(), eglSurface(), EGL_WIDTH, &surfaceWidth) ||
        !eglQuerySurface(eglDisplay(), eglSurface(), EGL_HEIGHT, &surfaceHeight) ||
        !m_damagePresenter->presentParts(rects, count, surfaceWidth, surfaceHeight))
        return swapBuffers();
    return 0;
}
