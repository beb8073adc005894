#include "gl/KGLOpenGLQtContext.h"

#include "gl/KGLOpenGLCalls.h"
#include "gl/KGLX11DamagePresenter.h"
#include "gl/KVideoAdapterContext.h"

#include "core/KDebug.h"
#include "core/KString.h"

#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWindow>
#include <QX11Info>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Xlib's macros last.
#include <EGL/egl.h>
#include <GL/glx.h>

namespace {

using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);

// glXCopySubBufferMESA where the current context is a GLX one whose display offers it.
CopySubBuffer currentCopySubBuffer() {
    Display* display = glXGetCurrentDisplay();
    if (!display || !glXGetCurrentContext() || !glXGetCurrentDrawable())
        return nullptr;
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!extensions || !KGLLinuxContext::listHasWord(extensions, "GLX_MESA_copy_sub_buffer"))
        return nullptr;
    return reinterpret_cast<CopySubBuffer>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
}

}  // namespace

KGLOpenGLQtContext::KGLOpenGLQtContext(QWindow* window, int64_t nativeHandle, const KGLDisplayParameters& info)
    : m_window(window), m_nativeHandle(nativeHandle) {
    startOpenGL(
        info, [this] { return createContext(); }, "qt");
}

KGLOpenGLQtContext::~KGLOpenGLQtContext() { releaseContext(); }

std::string KGLOpenGLQtContext::describeFormat(int major, int minor, bool openGL, bool openGLES, bool coreProfile,
                                               int red, int green, int blue, int alpha, int depth) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "QTEGL-Surface format: major: %d, minor: %d, type: %s%s, profile: %s, format: r%d-g%d-b%d-a%d-d%d",
                  major, minor, openGL ? "OpenGL " : "", openGLES ? "OpenGLES " : "",
                  coreProfile ? "CoreProfie" : "CompatibilityProfile", red, green, blue, alpha, depth);
    return line;
}

int32_t KGLOpenGLQtContext::createContext() {
    releaseContext();
    if (!m_window)
        return KResultFail;
    if (m_window->surfaceType() != QSurface::OpenGLSurface)
        m_window->setSurfaceType(QSurface::OpenGLSurface);
    m_qtContext = std::make_shared<QOpenGLContext>();
    const QSurfaceFormat format = m_window->format();
    const int renderable = int(format.renderableType());
    const std::string line =
        describeFormat(format.majorVersion(), format.minorVersion(), (renderable & QSurfaceFormat::OpenGL) != 0,
                       (renderable & QSurfaceFormat::OpenGLES) != 0, format.profile() == QSurfaceFormat::CoreProfile,
                       format.redBufferSize(), format.greenBufferSize(), format.blueBufferSize(),
                       format.alphaBufferSize(), format.depthBufferSize());
    debugPrintTimestamped(KString::stringWithUTF8String("%s"), line.c_str());
    if (format.majorVersion() <= 1)
        return KResultFail;
    m_qtContext->setFormat(format);
    if (!m_qtContext->create()) {
        if (debugVerbose())
            debugPrint("Can not create Qt context.");
        return KResultFail;
    }
    if (!m_qtContext->makeCurrent(m_window)) {
        if (debugVerbose())
            debugPrint("Can not make current Qt context with window.");
        return KResultFail;
    }
    // The adapter does not own the QOpenGLContext: it stays this object's, so that it goes on the
    // thread that made it whichever thread drops a decoder's adapter. Its EGL display is Qt's
    // platform display, which lives as long as the application.
    KSmartPtr<KVideoAdapterContextQTEGL> adapter =
        kNew<KVideoAdapterContextQTEGL>(QSharedPointer<QOpenGLContext>(m_qtContext.get(), [](QOpenGLContext*) {}));
    lock();
    m_adapter = adapter;
    unlock();
    m_hasFramebufferTexture2D = m_qtContext->getProcAddress("glFramebufferTexture2D") != nullptr;
    m_hasCreateShader = m_qtContext->getProcAddress("glCreateShader") != nullptr;
    m_bindFramebuffer =
        reinterpret_cast<void (*)(unsigned, unsigned)>(m_qtContext->getProcAddress("glBindFramebuffer"));
    // A window drawn through the default frame buffer object only: Qt's own object would not be
    // what the window shows.
    if (m_qtContext->defaultFramebufferObject() == 0)
        m_copySubBuffer = currentCopySubBuffer();
    if (!m_copySubBuffer && m_qtContext->defaultFramebufferObject() == 0)
        makeDamagePresenter();
    return m_bindFramebuffer ? KResultOK : KResultFail;
}

// Only for a window drawn by an EGL context on Qt's X connection (the one EGL swaps through, so
// that swaps and puts reach the server in order).
void KGLOpenGLQtContext::makeDamagePresenter() {
    m_damagePresenter.reset();
    if (!m_window || eglGetCurrentContext() == EGL_NO_CONTEXT || !QX11Info::isPlatformX11() || !QX11Info::connection())
        return;
    Display* display = QX11Info::display();
    const char* displayName = display ? DisplayString(display) : nullptr;
    m_damagePresenter = std::make_unique<KGLX11DamagePresenter>(QX11Info::connection(), uint32_t(m_window->winId()),
                                                                true, displayName ? displayName : "");
    m_presenterWindow = m_window->winId();
    if (!m_damagePresenter->usable())
        m_damagePresenter.reset();
}

void KGLOpenGLQtContext::releaseContext() {
    doneCurrent();
    m_damagePresenter.reset();
    m_windowMover.reset();
    lock();
    m_adapter = nullptr;
    unlock();
    m_qtContext.reset();
    m_bindFramebuffer = nullptr;
    m_copySubBuffer = nullptr;
    m_hasFramebufferTexture2D = false;
    m_hasCreateShader = false;
}

// Asked for on decoding threads while the render thread may release the context: under the lock.
KSmartPtr<KObject> KGLOpenGLQtContext::adapterContext() {
    lock();
    KSmartPtr<KVideoAdapterContextQTEGL> adapter = m_adapter;
    unlock();
    if (!adapter || (!adapter->eglDisplay && !adapter->glxContext))
        return nullptr;
    return adapter.get();
}

bool KGLOpenGLQtContext::isValid() { return m_qtContext && m_qtContext->isValid() && m_window; }

bool KGLOpenGLQtContext::makeCurrent() {
    if (!isValid() || !m_qtContext->makeCurrent(m_window))
        return false;
    if (m_bindFramebuffer)
        m_bindFramebuffer(GL_FRAMEBUFFER, m_qtContext->defaultFramebufferObject());
    return true;
}

void KGLOpenGLQtContext::doneCurrent() {
    // The context of this object, or the shared one when there is one: the thread ends with no
    // context current either way.
    if (QOpenGLContext* shared = QOpenGLContext::globalShareContext())
        shared->doneCurrent();
    else if (m_qtContext && QOpenGLContext::currentContext() == m_qtContext.get())
        m_qtContext->doneCurrent();
}

int32_t KGLOpenGLQtContext::swapBuffers() {
    if (!m_qtContext || !m_window)
        return KResultFail;
    if (m_window->isExposed()) {
        glFlush();
        m_qtContext->swapBuffers(m_window);
    }
    return 0;
}

int32_t KGLOpenGLQtContext::presentRects(const KIntRect* rects, size_t count) {
    if (m_damagePresenter)
        return presentDamage(rects, count);
    if (!m_copySubBuffer)
        return KGLLinuxContext::presentRects(rects, count);
    for (size_t i = 0; i < count; ++i) {
        const int32_t result =
            presentRect(int32_t(rects[i].x), int32_t(rects[i].y), int32_t(rects[i].width), int32_t(rects[i].height));
        if (result != 0 || !m_copySubBuffer)
            return result;
    }
    return 0;
}

int32_t KGLOpenGLQtContext::presentRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (m_damagePresenter) {
        const KIntRect part{x, y, width, height};
        return presentDamage(&part, 1);
    }
    if (!m_copySubBuffer || !m_qtContext || !m_window || QOpenGLContext::currentContext() != m_qtContext.get())
        return swapBuffers();
    if (!m_window->isExposed())
        return 0;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable)
        return swapBuffers();
    // Mesa copies nothing of a part that reaches past the drawable: it is cut to the window first.
    const qreal ratio = m_window->devicePixelRatio();
    const int64_t left = std::max<int64_t>(x, 0), bottom = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + width, int64_t(std::lround(m_window->width() * ratio)));
    const int64_t top = std::min<int64_t>(int64_t(y) + height, int64_t(std::lround(m_window->height() * ratio)));
    if (right <= left || top <= bottom)
        return 0;
    // The copy flushes the context first; the X request leaves at once.
    m_copySubBuffer(display, drawable, int(left), int(bottom), int(right - left), int(top - bottom));
    XFlush(display);
    return 0;
}

int32_t KGLOpenGLQtContext::presentMovesAndRects(const KGLDamageMove* moves, size_t moveCount, const KIntRect* rects,
                                                 size_t count) {
    if (moveCount == 0)
        return presentRects(rects, count);
    if (!movesWindowPixels())
        return KResultFail;
    if (m_damagePresenter)
        return presentDamage(rects, count, moves, moveCount);
    // GLX: the moves, then the parts copied from the back buffer.
    if (!m_window->isExposed())
        return 0;
    const qreal ratio = m_window->devicePixelRatio();
    if (Display* display = glXGetCurrentDisplay())
        XSync(display, False);
    if (!m_windowMover->moveWindowPixels(moves, moveCount, int32_t(std::lround(m_window->width() * ratio)),
                                         int32_t(std::lround(m_window->height() * ratio))))
        return KResultFail;
    for (size_t i = 0; i < count; ++i) {
        const int32_t result =
            presentRect(int32_t(rects[i].x), int32_t(rects[i].y), int32_t(rects[i].width), int32_t(rects[i].height));
        if (result != 0)
            return result;
    }
    return 0;
}

bool KGLOpenGLQtContext::movesWindowPixels() {
    if (!isValid())
        return false;
    if (m_damagePresenter)
        return m_damagePresenter->movesPixels() && m_window->winId() == m_presenterWindow;
    if (!m_copySubBuffer || !QX11Info::isPlatformX11() || !QX11Info::connection())
        return false;
    // A window made again gets a mover of its own.
    if (!m_windowMover || m_moverWindow != m_window->winId()) {
        Display* display = QX11Info::display();
        const char* displayName = display ? DisplayString(display) : nullptr;
        m_windowMover = std::make_unique<KGLX11DamagePresenter>(QX11Info::connection(), uint32_t(m_window->winId()),
                                                                false, displayName ? displayName : "");
        m_moverWindow = m_window->winId();
    }
    return m_windowMover->usable() && m_windowMover->movesPixels();
}

int32_t KGLOpenGLQtContext::presentDamage(const KIntRect* rects, size_t count, const KGLDamageMove* moves,
                                          size_t moveCount) {
    if (!m_qtContext || !m_window || QOpenGLContext::currentContext() != m_qtContext.get())
        return moveCount > 0 ? int32_t(KResultFail) : swapBuffers();
    if (!m_window->isExposed())
        return 0;
    // A window made again (a new native window under the same QWindow) gets a presenter of its own.
    if (m_window->winId() != m_presenterWindow) {
        makeDamagePresenter();
        if (!m_damagePresenter || moveCount > 0)
            return moveCount > 0 ? int32_t(KResultFail) : swapBuffers();
    }
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint surfaceWidth = 0, surfaceHeight = 0;
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE ||
        !eglQuerySurface(display, surface, EGL_WIDTH, &surfaceWidth) ||
        !eglQuerySurface(display, surface, EGL_HEIGHT, &surfaceHeight))
        return moveCount > 0 ? int32_t(KResultFail) : swapBuffers();
    // Moves need the window as the last frame left it: a failed one presents nothing.
    if (moveCount > 0)
        return m_damagePresenter->presentMovesAndParts(moves, moveCount, rects, count, surfaceWidth, surfaceHeight)
                   ? 0
                   : int32_t(KResultFail);
    if (!m_damagePresenter->presentParts(rects, count, surfaceWidth, surfaceHeight))
        return swapBuffers();
    return 0;
}
