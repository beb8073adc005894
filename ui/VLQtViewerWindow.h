// The window that shows one remote display of a session: its surface is drawn by the display's
// session renderer with the window's own GL context, at the frame rate while anything moves and
// at an idle rate otherwise, and the window's pointer, pen, wheel and keys go to the renderer and
// the viewer.
#pragma once

#include "core/KIntRect.h"
#include "core/KIntSize.h"
#include "core/KObject.h"

#include <QWindow>

#include <chrono>
#include <cstdint>
#include <memory>

class KGLOpenGLQtContext;
class QPointF;
class QTabletEvent;
class QTimer;
class VLGLRenderer;
class VLQtViewer;
class VLQtViewerFrameWake;

// One viewer window: its surface is drawn by one session renderer at one remote pixel per view
// pixel unless zoomed to fit.
class VLQtViewerWindow : public QWindow {
public:
    VLQtViewerWindow(VLQtViewer* viewer, VLGLRenderer* renderer, KIntSize size);
    ~VLQtViewerWindow() override;

    VLGLRenderer* renderer() const { return m_renderer; }
    // Draws a frame when the renderer has one; true when one was presented. A frame in which
    // only the screen's content changed presents only what changed.
    bool drawFrame();
    // New content from the session (on the main thread): drawn once the updates of the picture it
    // belongs to have stopped coming.
    void contentArrived();
    // Frames presented in part since the window was made (for tests and the benchmark).
    uint64_t partialPresents() const { return m_partialPresents; }
    // Of those, the window pixels moved within the window and the pixels presented from the
    // back buffer (for tests and the benchmark).
    uint64_t pixelsMoved() const { return m_pixelsMoved; }
    uint64_t pixelsPresented() const { return m_pixelsPresented; }
    // Frames asked of the renderer since the window was made, and whether the window ticks at
    // its idle rate now (for tests and the benchmark).
    uint64_t framesAsked() const { return m_framesAsked; }
    bool ticksIdle() const;
    // How often the renderer announced new content from the session (a server's update) since
    // the window showed it (for tests).
    uint64_t contentArrivals() const;
    // Makes the window's GL context the current one; false without one.
    bool makeCurrent();
    // The window's context reports itself lost at the next frame, as Qt reports one the driver
    // lost (for tests): the window makes it anew and the renderer loads its assets into it again.
    void reportContextLostAtNextFrame();
    // How often a lost context was made anew, and whether the window gave its context up (the
    // context could not be made anew, or the renderer's assets not be loaded into it): it then
    // draws no more frames (for tests).
    uint64_t contextRecreations() const { return m_contextRecreations; }
    bool contextGivenUp() const { return m_contextGivenUp; }
    // Releases the renderer's GL objects while the context still exists.
    void releaseRenderer();
    // A fixed zoom (view pixels per remote pixel; 0: none) that the window keeps: the renderer
    // refits its zoom when its mode or the view changes, and the window puts the zoom back. While
    // it is set, the pointer resting at an edge scrolls the desktop when it is larger than the view.
    void setFixedZoom(double scale);
    // Something may have changed in the renderer's scene (an overlay): the next tick comes at the
    // frame rate, not at the idle rate, and looks.
    void frameWanted();
    // The background around the desktop in the colour the preferences give.
    void applyBackgroundColor();

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpContext();
    // Makes the context current for a frame. A context Qt reports lost (makeCurrent fails and the
    // context is no longer valid) is made anew in place, the renderer loads its textures, buffers
    // and programs into it again and then resets its GL state; when either fails the window gives
    // the context up.
    bool makeFrameContextCurrent();
    void giveUpContext();
    // The pen entering or leaving the tablet's range: Qt tells the application, whose filter
    // hands it to the window the pointer is over, at the pointer's place (at).
    void tabletProximity(QTabletEvent* event, const QPointF* at = nullptr);
    void applyGeometry();
    void keepFixedZoom();
    // The timer's tick: a frame only when one may have something to draw.
    void tick();
    // Whether the renderer's scene or the window has a change not drawn yet: a frame asked for,
    // a change queued, committed or animating, a layer with new content, or the window exposed,
    // resized, zoomed or handed input since the last frame.
    bool framePending();
    // As frameWanted, and the window keeps ticking at the frame rate for a while.
    void stayAwake();

    VLQtViewer* m_viewer;
    KSmartPtr<VLGLRenderer> m_renderer;
    KSmartPtr<KGLOpenGLQtContext> m_context;
    // Ticks for what changes on the renderer's own side (overlays, animations, layouts); new
    // remote content wakes the window at once instead, through the wake.
    // An idle tick costs a few flag reads: the scene is neither laid out nor drawn. After a
    // while of idle ticks the timer slows down, until something asks for a frame again.
    QTimer* m_timer = nullptr;
    bool m_framePending = true;
    int m_idleTicks = 0;
    std::shared_ptr<VLQtViewerFrameWake> m_wake;
    bool m_rendererReleased = false;
    bool m_contextLossReported = false;
    bool m_contextGivenUp = false;
    uint64_t m_contextRecreations = 0;
    KIntRect m_desktop{0, 0, 0, 0};
    double m_fixedZoom = 0;
    // How often the zoom was put back since it was set or the view changed: a scale the renderer
    // refuses is not asked for in every frame.
    int m_fixedZoomTries = 0;
    // The window's pixels may not be what was last presented (first frame, exposed, resized,
    // zoomed): the next frame is presented whole, and so is every frame for a quarter of a second
    // after the change, while the window's buffers may still follow the new size.
    void presentWholeAfterChange();
    bool m_presentWhole = true;
    std::chrono::steady_clock::time_point m_presentWholeUntil;
    // The back buffer holds the last frame: it was presented in part, not swapped.
    bool m_backBufferKept = false;
    uint64_t m_partialPresents = 0;
    uint64_t m_pixelsMoved = 0;
    uint64_t m_pixelsPresented = 0;
    uint64_t m_framesAsked = 0;
    // Runs while a picture's updates still come in (see contentArrived), from the first of them.
    QTimer* m_settleTimer = nullptr;
    std::chrono::steady_clock::time_point m_settleStart;
};
