// A GL context on Qt's QOpenGLContext drawing into a QWindow: the context the program's views
// use. Qt may give the window a frame buffer object of its own; making the context current binds
// that one.
#pragma once

#include "gl/KGLLinuxContext.h"

#include <memory>

class KGLX11DamagePresenter;
class KVideoAdapterContextQTEGL;

class QOpenGLContext;
class QWindow;

K_CLASS_STATICS(KGLOpenGLQtContext);

class KGLOpenGLQtContext : public KInherits<KGLLinuxContext, KGLOpenGLQtContext_statics::typeNameVal> {
public:
    // Guarded by a recursive mutex of this context's own.
    void lock() override { m_contextMutex.lock(); }
    void unlock() override { m_contextMutex.unlock(); }
    KGLOpenGLQtContext(QWindow* window, int64_t nativeHandle, const KGLDisplayParameters& info);
    ~KGLOpenGLQtContext() override;
    KGLOpenGLQtContext(const KGLOpenGLQtContext&) = delete;
    KGLOpenGLQtContext& operator=(const KGLOpenGLQtContext&) = delete;

    void releaseContext() override;
    int32_t swapBuffers() override;
    // On GLX with GLX_MESA_copy_sub_buffer the part is copied to the window; on EGL over X11 it is
    // read back and put into the window (KGLX11DamagePresenter).
    int32_t presentRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t presentRects(const KIntRect* rects, size_t count) override;
    // X copies within the window (KGLX11DamagePresenter), where parts are presented alone.
    int32_t presentMovesAndRects(const KGLDamageMove* moves, size_t moveCount, const KIntRect* rects,
                                 size_t count) override;
    bool movesWindowPixels() override;
    bool presentsPartially() override { return isValid() && (m_copySubBuffer != nullptr || m_damagePresenter); }
    // The presenter of an EGL window, for tests and benchmarks; null elsewhere.
    const KGLX11DamagePresenter* damagePresenter() const { return m_damagePresenter.get(); }
    bool makeCurrent() override;
    void doneCurrent() override;
    bool isValid() override;
    // Made right after the QOpenGLContext was: its EGL display and context where Qt draws through
    // EGL (or its GLX handles); null when Qt gave neither, and after releaseContext.
    KSmartPtr<KObject> adapterContext() override;
    QOpenGLContext* qtContext() const { return m_qtContext.get(); }
    int64_t nativeHandle() const { return m_nativeHandle; }

    // "QTEGL-Surface format: ..." for the window's surface format.
    static std::string describeFormat(int major, int minor, bool openGL, bool openGLES, bool coreProfile, int red,
                                      int green, int blue, int alpha, int depth);

private:
    KRecursiveMutex m_contextMutex;
    int32_t createContext();
    void makeDamagePresenter();
    int32_t presentDamage(const KIntRect* rects, size_t count, const KGLDamageMove* moves = nullptr,
                          size_t moveCount = 0);

    QWindow* m_window;
    int64_t m_nativeHandle;
    std::shared_ptr<QOpenGLContext> m_qtContext;
    KSmartPtr<KVideoAdapterContextQTEGL> m_adapter;
    void (*m_bindFramebuffer)(unsigned target, unsigned name) = nullptr;
    // glXCopySubBufferMESA (display, drawable, x, y, width, height), when the GLX of the window's
    // context offers it.
    void (*m_copySubBuffer)(void* display, unsigned long drawable, int x, int y, int width, int height) = nullptr;
    // Where the window's context is an EGL one on X11 (Qt's xcb_egl), which swaps whole only.
    std::unique_ptr<KGLX11DamagePresenter> m_damagePresenter;
    // Where GLX copies parts of the back buffer: moves of the window's pixels alone.
    std::unique_ptr<KGLX11DamagePresenter> m_windowMover;
    unsigned long long m_moverWindow = 0;
    unsigned long long m_presenterWindow = 0;
};
