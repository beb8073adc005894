// The native handles of one OpenGL context of the scene graph, carried to a hardware video
// decoder so that its pictures land where the renderer can bind them without a copy. The EGL
// and GLX forms own what they carry and destroy it when released.
#pragma once

#include "core/KObject.h"

#include <QSharedPointer>

#include <cstdint>

class QOpenGLContext;
typedef void* EGLDisplay;  // NOLINT(modernize-use-using)
typedef void* EGLContext;  // NOLINT(modernize-use-using)
typedef void* EGLSurface;  // NOLINT(modernize-use-using)
struct _XDisplay;
struct __GLXcontextRec;

K_CLASS_STATICS(KVideoAdapterContext);
K_CLASS_STATICS(KVideoAdapterContextEGLDisplay);
K_CLASS_STATICS(KVideoAdapterContextEGL);
K_CLASS_STATICS(KVideoAdapterContextGLX);
K_CLASS_STATICS(KVideoAdapterContextQTEGL);

class KVideoAdapterContext : public KInherits<KObject, KVideoAdapterContext_statics::typeNameVal> {};

// One per live EGLDisplay: EGL contexts on the same display share it, and the display, once
// initialised through it, is terminated when the last of them lets it go. The live ones form a
// process-wide list, used on the thread that owns the OpenGL contexts only.
class KVideoAdapterContextEGLDisplay : public KInherits<KObject, KVideoAdapterContextEGLDisplay_statics::typeNameVal> {
public:
    explicit KVideoAdapterContextEGLDisplay(EGLDisplay display);
    ~KVideoAdapterContextEGLDisplay() override;
    void* queryClass(const char* name) override;

    static KSmartPtr<KVideoAdapterContextEGLDisplay> contextForDisplay(EGLDisplay display);
    // The list from its head, for tests and diagnostics.
    static KVideoAdapterContextEGLDisplay* listHead();

    EGLDisplay display() const { return m_display; }
    // eglInitialize, once for all the holders; true when the display is initialised.
    bool initialize();
    bool isInitialized() const { return m_initialized; }
    KVideoAdapterContextEGLDisplay* next() const { return m_next; }
    KVideoAdapterContextEGLDisplay* previous() const { return m_previous; }

private:
    KVideoAdapterContextEGLDisplay* m_next = nullptr;
    KVideoAdapterContextEGLDisplay* m_previous = nullptr;
    EGLDisplay m_display;
    bool m_initialized = false;
};

// An EGL context and its surface, destroyed with this object; the display is the shared one.
class KVideoAdapterContextEGL : public KInherits<KVideoAdapterContext, KVideoAdapterContextEGL_statics::typeNameVal> {
public:
    KVideoAdapterContextEGL() = default;
    ~KVideoAdapterContextEGL() override;

    EGLContext context = nullptr;
    KSmartPtr<KVideoAdapterContextEGLDisplay> display;
    EGLSurface surface = nullptr;
};

class KVideoAdapterContextGLX : public KInherits<KVideoAdapterContext, KVideoAdapterContextGLX_statics::typeNameVal> {
public:
    KVideoAdapterContextGLX() = default;
    ~KVideoAdapterContextGLX() override;

    unsigned long window = 0;  // NOLINT(google-runtime-int): GLXWindow
    __GLXcontextRec* context = nullptr;
    _XDisplay* display = nullptr;
    bool ownsDisplay = true;
};

class KVideoAdapterContextQTEGL
    : public KInherits<KVideoAdapterContext, KVideoAdapterContextQTEGL_statics::typeNameVal> {
public:
    // Made by the Qt context right after its QOpenGLContext was made current.
    explicit KVideoAdapterContextQTEGL(const QSharedPointer<QOpenGLContext>& context);
    ~KVideoAdapterContextQTEGL() override = default;

    QOpenGLContext* qtContext() const { return m_qtContext.data(); }
    EGLContext eglContext = nullptr;
    EGLDisplay eglDisplay = nullptr;
    __GLXcontextRec* glxContext = nullptr;
    _XDisplay* glxDisplay = nullptr;
    unsigned long glxWindow = 0;  // NOLINT(google-runtime-int)
    int32_t glxVisualId = 0;

private:
    QSharedPointer<QOpenGLContext> m_qtContext;
};
