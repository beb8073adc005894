// A GL context made directly on EGL over an X11 window: an OpenGL ES 2 context (the back end's
// shaders are GLSL ES) with a window surface. Its handles live in a video adapter context that
// hardware decoders may hold too; the EGL display is shared with the other contexts on it and
// stays initialised while any of them uses it.
#pragma once

#include "gl/KGLLinuxContext.h"

#include <EGL/egl.h>
#include <X11/Xlib.h>

#include <memory>
#include <vector>

class KGLX11DamagePresenter;
class KVideoAdapterContextEGL;

K_CLASS_STATICS(KGLOpenGLEGLContext);

class KGLOpenGLEGLContext : public KInherits<KGLLinuxContext, KGLOpenGLEGLContext_statics::typeNameVal> {
public:
    // Guarded by a recursive mutex of this context's own.
    void lock() override { m_contextMutex.lock(); }
    void unlock() override { m_contextMutex.unlock(); }
    // Nothing created: the class factory's instance, which only ends EGL displays at exit.
    KGLOpenGLEGLContext();
    // That instance, made by the class factory on first use; null when the class is not registered.
    static KSmartPtr<KGLOpenGLEGLContext> sharedContext();
    KGLOpenGLEGLContext(Display* nativeDisplay, Window nativeWindow, const KGLDisplayParameters& info);
    ~KGLOpenGLEGLContext() override;
    KGLOpenGLEGLContext(const KGLOpenGLEGLContext&) = delete;
    KGLOpenGLEGLContext& operator=(const KGLOpenGLEGLContext&) = delete;

    void releaseContext() override;
    int32_t swapBuffers() override;
    // The part is read back and put into the window (KGLX11DamagePresenter) where its visual allows.
    int32_t presentRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t presentRects(const KIntRect* rects, size_t count) override;
    bool presentsPartially() override { return isValid() && m_damagePresenter != nullptr; }
    const KGLX11DamagePresenter* damagePresenter() const { return m_damagePresenter.get(); }
    bool makeCurrent() override;
    void doneCurrent() override;
    bool isValid() override;

    // The context's handles (retained), or null once released.
    KSmartPtr<KObject> adapterContext() override;

    EGLDisplay eglDisplay() const;
    EGLContext eglContext() const;
    EGLSurface eglSurface() const;

private:
    KRecursiveMutex m_contextMutex;
    int32_t createContext();

    Display* m_nativeDisplay = nullptr;
    Window m_nativeWindow = 0;
    KSmartPtr<KVideoAdapterContextEGL> m_adapter;
    // Only the class factory's instance has displays to end, at exit.
    std::vector<EGLDisplay> m_displaysToTerminate;
    std::unique_ptr<KGLX11DamagePresenter> m_damagePresenter;
};
