/*
 * Wraps the EGL and GLX handles a video decoder needs and releases them in an order the libraries
 * accept. Display objects link themselves into a process-wide list when made and unlink when
 * destroyed, so a lookup by handle finds the live one and EGL contexts on one display share it.
 * The list holds plain pointers and keeps nothing alive; the smart pointers of the holders do. The
 * Qt form only borrows handles from a QOpenGLContext, which it keeps referenced.
 */
#include "gl/KVideoAdapterContext.h"

// Qt before Xlib: Xlib's macros (None, Bool, Status) break Qt's headers.
#include <QOpenGLContext>
#include <QVariant>
#include <QX11Info>
#include <QtPlatformHeaders/QEGLNativeContext>
#include <QtPlatformHeaders/QGLXNativeContext>

#include "core/KLog.h"

#include <EGL/egl.h>
#include <GL/glx.h>

namespace {

KVideoAdapterContextEGLDisplay* gDisplayList = nullptr;

}  // namespace

KVideoAdapterContextEGLDisplay::KVideoAdapterContextEGLDisplay(EGLDisplay display) : m_display(display) {
    m_next = gDisplayList;
    if (m_next)
        m_next->m_previous = this;
    gDisplayList = this;
}

KVideoAdapterContextEGLDisplay::~KVideoAdapterContextEGLDisplay() {
    // Terminates only what initialize() brought up through this object; a display initialised
    // elsewhere is left running.
    if (m_initialized)
        eglTerminate(m_display);
    logMessage("EglDisplayAdapter", nullptr, kLogDebug, "Egl display destruction: %d",
               int32_t(reinterpret_cast<intptr_t>(m_display)));
    if (m_previous)
        m_previous->m_next = m_next;
    if (m_next)
        m_next->m_previous = m_previous;
    // Only the head has no previous node to relink, so the list start moves on here.
    if (gDisplayList == this)
        gDisplayList = m_next;
    if (!gDisplayList)
        logMessage("EglDisplayAdapter", nullptr, kLogDebug, "Egl display list is empty.");
}

void* KVideoAdapterContextEGLDisplay::queryClass(const char* name) {
    // This compares addresses, not text: an equal string stored elsewhere goes on to the base.
    if (name == KVideoAdapterContext_statics::typeNameVal)
        return this;
    return KInherits::queryClass(name);
}

KSmartPtr<KVideoAdapterContextEGLDisplay> KVideoAdapterContextEGLDisplay::contextForDisplay(EGLDisplay display) {
    for (KVideoAdapterContextEGLDisplay* node = gDisplayList; node; node = node->m_next)
        if (node->m_display == display)
            return node;
    // The constructor links the new object in, so the next lookup of this handle finds it.
    return kNew<KVideoAdapterContextEGLDisplay>(display);
}

KVideoAdapterContextEGLDisplay* KVideoAdapterContextEGLDisplay::listHead() { return gDisplayList; }

bool KVideoAdapterContextEGLDisplay::initialize() {
    // A failed eglInitialize leaves the flag false, so a later call tries again.
    if (!m_initialized && m_display)
        m_initialized = eglInitialize(m_display, nullptr, nullptr) == EGL_TRUE;
    return m_initialized;
}

KVideoAdapterContextEGL::~KVideoAdapterContextEGL() {
    // Surface and context go while the display is still held, because releasing it may terminate
    // it.
    if (display) {
        EGLDisplay handle = display->display();
        if (surface)
            eglDestroySurface(handle, surface);
        if (context)
            eglDestroyContext(handle, context);
    }
    // Other contexts may still use the display: it ends with its last holder.
    display = nullptr;
}

KVideoAdapterContextGLX::~KVideoAdapterContextGLX() {
    // Window and context need the open connection, so XCloseDisplay comes last.
    if (window)
        glXDestroyWindow(display, window);
    if (context)
        glXDestroyContext(display, context);
    if (ownsDisplay && display)
        XCloseDisplay(display);
}

KVideoAdapterContextQTEGL::KVideoAdapterContextQTEGL(const QSharedPointer<QOpenGLContext>& context)
    : m_qtContext(context) {
    // A null context gives an invalid variant, which matches neither form and ends in the log
    // branch with all handles null.
    const QVariant handle = context ? context->nativeHandle() : QVariant();
    if (handle.canConvert<QEGLNativeContext>()) {
        const QEGLNativeContext native = handle.value<QEGLNativeContext>();
        eglContext = native.context();
        eglDisplay = native.display();
    } else if (handle.canConvert<QGLXNativeContext>()) {
        const QGLXNativeContext native = handle.value<QGLXNativeContext>();
        glxContext = native.context();
        glxDisplay = native.display();
        glxWindow = native.window();
        glxVisualId = int32_t(native.visualId());
        // Without a display of its own the context is paired with Qt's X11 connection, and the
        // window and visual are cleared.
        if (!glxDisplay) {
            glxDisplay = QX11Info::display();
            glxWindow = 0;
            glxVisualId = 0;
        }
    } else {
        logMessage("KVideoACQTEGL", nullptr, kLogDebug, "Invalid EGL native context. cur: %s",
                   handle.typeName() ? handle.typeName() : "");
    }
}
