#include "VLQtViewerWindow.h"

#include "VLGLLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLRenderer.h"
#include "VLGLScrollRenderer.h"
#include "VLQtViewer.h"
#include "VLQtViewerScaleBar.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KLog.h"
#include "gl/KGLOpenGLQtContext.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"

#include <QCoreApplication>
#include <QCursor>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTabletEvent>
#include <QTimer>
#include <QWheelEvent>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace {

const char* const kModule = "Viewer";

// The renderer's button numbers: 1 left, 2 middle, 3 right, 4 back, 5 forward; any further
// button of the mouse counts as the middle one.
int32_t rendererButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::NoButton:
        return -1;
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 3;
    case Qt::BackButton:
        return 4;
    case Qt::ForwardButton:
        return 5;
    default:
        return 2;
    }
}

KPoint viewPoint(const QPointF& point) { return KPoint{point.x(), point.y()}; }

// The pen's place on the local screen, rounded to the closest integer with halves away from zero
// (a screen left of or above the primary one has negative coordinates: -3.5 gives -4).
int32_t screenCoordinate(double value) { return int32_t(std::round(value)); }

uint16_t penKind(const QTabletEvent& event) { return event.pointerType() == QTabletEvent::Eraser ? 2 : 1; }

// A pen move, press or release as the scene's tablet record: the position in window
// coordinates (the renderer turns it into the remote desktop's), tilt in degrees / 60, rotation
// in degrees / 360. The barrel buttons, whichever Qt reports, are the second button.
KGLTabletPointRecord tabletPointRecord(const QTabletEvent& event) {
    KGLTabletPointRecord record;
    record.time = KDate::timeIntervalSinceReferenceDate();
    record.x = event.posF().x();
    record.y = event.posF().y();
    record.deviceID = 16;
    record.vendorID = 189;
    record.pointerKind = penKind(event);
    const Qt::MouseButtons buttons = event.buttons();
    record.tipDown = (buttons & Qt::LeftButton) ? 1 : 0;
    record.buttons =
        uint16_t(((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & (Qt::MiddleButton | Qt::RightButton)) ? 2 : 0));
    record.tiltX = event.xTilt() / 60.0;
    record.tiltY = event.yTilt() / 60.0;
    record.pressure = event.pressure();
    record.rotation = event.rotation() / 360.0;
    record.globalX = screenCoordinate(event.globalPosF().x());
    record.globalY = screenCoordinate(event.globalPosF().y());
    return record;
}

KGLTabletProximityRecord tabletProximityRecord(const QTabletEvent& event) {
    KGLTabletProximityRecord record;
    record.entering = event.type() == QEvent::TabletEnterProximity ? 1 : 0;
    record.deviceID = 153;
    record.pointerKind = penKind(event);
    record.x = event.posF().x();
    record.y = event.posF().y();
    record.globalX = screenCoordinate(event.globalPosF().x());
    record.globalY = screenCoordinate(event.globalPosF().y());
    // The proximity's tilt is worked out in single precision.
    record.tiltX = double(float(event.xTilt()) / 60.0f);
    record.tiltY = double(float(event.yTilt()) / 60.0f);
    return record;
}

}  // namespace

namespace {

// The window's tick while anything moves (a frame drawn, input, the window changed), and once
// kTicksBeforeIdle ticks in a row drew nothing: what is announced (new content, the viewer's
// overlays) is drawn at once, what is not within an idle tick.
const int kFrameTickMilliseconds = 16;
const int kIdleTickMilliseconds = 100;
const int kTicksBeforeIdle = 30;
// The pause after a server's update that ends the picture it belongs to, and the longest a frame
// waits for the rest of a picture.
const std::chrono::milliseconds kContentSettle{1};
const std::chrono::milliseconds kContentSettleLimit{12};

// A burst of drawing (the first picture, a resize, a moving picture) leaves freed rows and
// buffers in the allocator's heaps, where they would stay: once the view rests, their pages are
// given back to the system.
void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

// Brings a frame to a window from the protocol's thread as soon as new content has arrived: at
// most one draw is queued at a time, and none once the window has let go of its renderer.
class VLQtViewerFrameWake {
public:
    explicit VLQtViewerFrameWake(VLQtViewerWindow* window) : m_window(window) {}

    // Any thread.
    void post() {
        std::lock_guard<std::mutex> locker(m_mutex);
        if (!m_window)
            return;
        ++m_posts;
        m_lastPost = std::chrono::steady_clock::now().time_since_epoch().count();
        if (m_queued.exchange(true))
            return;
        VLQtViewerWindow* window = m_window;
        // Queued to the window: Qt drops the call if the window is gone before it runs.
        QMetaObject::invokeMethod(
            window,
            [this, window] {
                m_queued = false;
                window->contentArrived();
            },
            Qt::QueuedConnection);
    }

    // Main thread, before the window goes.
    void detach() {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_window = nullptr;
    }

    // How often content arrived while the window was attached, and when it last did.
    uint64_t posts() const { return m_posts; }
    std::chrono::steady_clock::time_point lastPost() const {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_lastPost.load()));
    }

private:
    std::mutex m_mutex;
    VLQtViewerWindow* m_window;
    std::atomic<bool> m_queued{false};
    std::atomic<uint64_t> m_posts{0};
    std::atomic<std::chrono::steady_clock::rep> m_lastPost{0};
};

VLQtViewerWindow::VLQtViewerWindow(VLQtViewer* viewer, VLGLRenderer* renderer, KIntSize size)
    : m_viewer(viewer), m_renderer(renderer) {
    setSurfaceType(QSurface::OpenGLSurface);
    resize(int(size.width), int(size.height));
    m_timer = new QTimer(this);
    m_timer->setInterval(kFrameTickMilliseconds);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    m_settleTimer = new QTimer(this);
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_settleTimer, &QTimer::timeout, this, [this] { contentArrived(); });
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    // A context the driver loses (a GPU reset, purged video memory) says so where the platform
    // can tell: its next makeCurrent fails and it is no longer valid.
    QSurfaceFormat wanted = requestedFormat();
    wanted.setOption(QSurfaceFormat::ResetNotification);
    setFormat(wanted);
}

bool VLQtViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() &&
        (event->type() == QEvent::TabletEnterProximity || event->type() == QEvent::TabletLeaveProximity) &&
        isVisible() && QRect(mapToGlobal(QPoint(0, 0)), size()).contains(QCursor::pos())) {
        // The application's event carries no position: the pen is where the pointer is.
        const QPointF at = mapFromGlobal(QCursor::pos());
        tabletProximity(static_cast<QTabletEvent*>(event), &at);
    }
    return QWindow::eventFilter(watched, event);
}

VLQtViewerWindow::~VLQtViewerWindow() {
    releaseRenderer();
    m_context = nullptr;
}

void VLQtViewerWindow::setUpContext() {
    if (m_context || !isExposed() || m_rendererReleased)
        return;
    KGLDisplayParameters info;
    m_context = kNew<KGLOpenGLQtContext>(this, int64_t(winId()), info);
    if (!m_context->isValid()) {
        logMessage(kModule, this, kLogWarn, "no GL context for the viewer window.");
        m_context = nullptr;
        return;
    }
    // The scene graph reads the window's parameters (its scales among them) from the context.
    m_context->setContextInfo(info);
    m_context->makeCurrent();
    m_renderer->setupWithContext(m_context);
    // A view larger than the desktop (full screen, a maximised window) may still show it at a
    // fixed zoom below the fit: the least zoom is one remote pixel per view pixel, not the fit.
    if (VLGLScrollRenderer* tree = m_renderer->scrollRenderer())
        tree->setMinZoomCappedAtOne(true);
    applyBackgroundColor();
    setFixedZoom(m_fixedZoom);
    applyGeometry();
    m_wake = std::make_shared<VLQtViewerFrameWake>(this);
    m_renderer->setContentArrivedHandler([wake = m_wake] { wake->post(); });
    m_timer->start();
    if (m_viewer)
        m_viewer->windowReady(this);
}

void VLQtViewerWindow::applyGeometry() {
    if (!m_context)
        return;
    const auto ratio = float(devicePixelRatio());
    m_renderer->setViewGeometry(ratio, ratio, ratio, KRect{0, 0, double(width()), double(height())});
}

void VLQtViewerWindow::setFixedZoom(double scale) {
    // A new scale moves every pixel of the view: it is drawn and presented whole.
    presentWholeAfterChange();
    m_fixedZoom = scale > 0 ? scale : 0;
    m_fixedZoomTries = 0;
    if (VLGLScrollRenderer* tree = m_renderer->scrollRenderer())
        tree->setEdgeScrollEnabled(m_fixedZoom > 0);
}

// After a frame, whose layout may have refitted the zoom.
void VLQtViewerWindow::keepFixedZoom() {
    if (m_fixedZoom <= 0 || m_renderer->scaleMode() != VLGLScaleModeZoom || m_fixedZoomTries >= 3)
        return;
    if (std::abs(m_renderer->effectiveScale().x - m_fixedZoom) < 1e-4)
        return;
    ++m_fixedZoomTries;
    m_renderer->setZoomScale(m_fixedZoom);
}

void VLQtViewerWindow::presentWholeAfterChange() {
    stayAwake();
    m_presentWhole = true;
    m_presentWholeUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
}

bool VLQtViewerWindow::framePending() {
    if (m_framePending)
        return true;
    KGLRenderManager* manager = m_renderer->renderManager();
    if (!manager || manager->needsDisplay() || manager->rendersContinuously())
        return true;
    // A change queued or committed and not yet applied, or an animation running.
    size_t requested = 0, committed = 0, running = 0;
    manager->tableCounts(&requested, &committed, &running);
    if (requested > 0 || committed > 0 || running > 0)
        return true;
    VLGLLayerHolder* holder = m_renderer->layerHolder();
    KSmartPtr<KArray> layers = holder ? holder->valueForKey11() : nullptr;
    for (uint64_t i = 0; layers && i < layers->count(); ++i)
        if (VLGLLayer* layer = kQueryClass<VLGLLayer>(layers->objectPointerAtIndex(i)))
            if (layer->needsUpdate())
                return true;
    return false;
}

void VLQtViewerWindow::frameWanted() {
    m_framePending = true;
    if (m_timer->isActive() && m_timer->interval() != kFrameTickMilliseconds)
        m_timer->start(kFrameTickMilliseconds);
}

void VLQtViewerWindow::contentArrived() {
    // A server sends one picture as several updates in quick succession (a copy, then the tiles it
    // uncovered): while they still come, the frame waits, so that one frame shows them all. It
    // waits no longer than kContentSettleLimit after the first; the last update always brings its
    // own frame once the updates pause.
    const auto now = std::chrono::steady_clock::now();
    if (m_wake && !m_rendererReleased) {
        if (m_settleStart == std::chrono::steady_clock::time_point())
            m_settleStart = now;
        const auto quietUntil = m_wake->lastPost() + kContentSettle;
        if (now < quietUntil && now < m_settleStart + kContentSettleLimit) {
            const auto wait = std::min(quietUntil, m_settleStart + kContentSettleLimit) - now;
            m_settleTimer->start(std::max(1, int(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count())));
            return;
        }
    }
    m_settleTimer->stop();
    m_settleStart = std::chrono::steady_clock::time_point();
    drawFrame();
}

uint64_t VLQtViewerWindow::contentArrivals() const { return m_wake ? m_wake->posts() : 0; }

bool VLQtViewerWindow::ticksIdle() const { return m_timer->isActive() && m_timer->interval() == kIdleTickMilliseconds; }

void VLQtViewerWindow::stayAwake() {
    m_idleTicks = 0;
    frameWanted();
}

void VLQtViewerWindow::tick() {
    // For a moment after the window changed its buffers may still follow the change: every tick
    // draws and presents the whole view, so that no part of it is left as the change found it.
    const bool settling = std::chrono::steady_clock::now() < m_presentWholeUntil;
    KGLRenderManager* manager = m_renderer->renderManager();
    if (settling && manager && !m_rendererReleased)
        manager->setNeedsDisplay(true);
    // A picture still coming in is drawn once it is all there.
    if (m_settleTimer->isActive())
        return;
    if (settling || framePending()) {
        if (drawFrame())
            return;
    } else if (m_viewer && m_context && !m_rendererReleased) {
        // Nothing to draw: only what the viewer follows between frames.
        m_viewer->followViewSize(this);
    }
    if (++m_idleTicks >= kTicksBeforeIdle && m_timer->interval() != kIdleTickMilliseconds) {
        m_timer->setInterval(kIdleTickMilliseconds);
        returnFreedMemory();
    }
}

bool VLQtViewerWindow::drawFrame() {
    if (!m_context || m_rendererReleased || m_contextGivenUp || !isExposed())
        return false;
    if (!makeFrameContextCurrent())
        return false;
    // Whatever this frame leaves for the next (a refitted zoom, an animation) asks again.
    m_framePending = false;
    const bool whole = m_presentWhole || std::chrono::steady_clock::now() < m_presentWholeUntil;
    m_renderer->setBackBufferKept(m_backBufferKept && !whole);
    m_renderer->setWindowMovesEnabled(!whole && m_context->movesWindowPixels());
    ++m_framesAsked;
    const bool drawn = m_renderer->renderFrame();
    keepFixedZoom();
    // The desktop's size arrives with the first picture and changes when the server's screen
    // does: the viewer sizes the window to it.
    const KIntRect desktop = m_renderer->desktopRect();
    if (desktop.width != m_desktop.width || desktop.height != m_desktop.height) {
        m_desktop = desktop;
        if (m_viewer && desktop.width > 0 && desktop.height > 0)
            m_viewer->desktopChanged(this);
    }
    if (m_viewer)
        m_viewer->followViewSize(this);
    if (!drawn)
        return false;
    // The frame drawn may have started what the next one shows: the next tick looks.
    stayAwake();
    std::vector<KIntRect> damage;
    if (!whole && m_context->presentsPartially() && m_renderer->frameDamageRects(&damage)) {
        ++m_partialPresents;
        const std::vector<KGLDamageMove>& moves = m_renderer->frameMoves();
        if (m_context->presentMovesAndRects(moves.data(), moves.size(), damage.data(), damage.size()) < 0) {
            // The window lost what the moves needed (a hidden part): the next frame is drawn and
            // presented whole, also when nothing changes any more, since this one reached the
            // window only in part.
            m_presentWhole = true;
            m_backBufferKept = false;
            if (KGLRenderManager* manager = m_renderer->renderManager())
                manager->setNeedsDisplay(true);
            frameWanted();
            return true;
        }
        for (const KGLDamageMove& move : moves)
            m_pixelsMoved += uint64_t(kglDamageArea(move.source));
        m_pixelsPresented += uint64_t(kglDamageTotalArea(damage));
        m_backBufferKept = true;
        return true;
    }
    m_presentWhole = false;
    m_backBufferKept = false;
    m_context->swapBuffers();
    return true;
}

bool VLQtViewerWindow::makeCurrent() {
    return m_context && !m_rendererReleased && !m_contextGivenUp && m_context->makeCurrent();
}

void VLQtViewerWindow::reportContextLostAtNextFrame() {
    m_contextLossReported = true;
    frameWanted();
}

bool VLQtViewerWindow::makeFrameContextCurrent() {
    const bool reported = m_contextLossReported;
    m_contextLossReported = false;
    if (!reported && m_context->makeCurrent())
        return true;
    // Not lost: the window cannot be drawn now (hidden, its surface going).
    if (!reported && m_context->isValid())
        return false;
    logMessage(kModule, this, kLogWarn, "GL context lost: making it anew.");
    QOpenGLContext* context = m_context->qtContext();
    if (!context || !context->create() || !m_context->makeCurrent()) {
        logMessage(kModule, this, kLogWarn, "the lost GL context could not be made anew.");
        giveUpContext();
        return false;
    }
    ++m_contextRecreations;
    // The new context holds none of the renderer's textures, buffers and programs.
    const KResult result = m_renderer->reloadAssets();
    if (result != 0) {
        logMessage(kModule, this, kLogWarn, "assets reload failed with result [%d].", int(result));
        giveUpContext();
        return false;
    }
    m_renderer->restoreAfterContextReset();
    // Nothing of the last frame is in the new context's buffers.
    m_backBufferKept = false;
    presentWholeAfterChange();
    return true;
}

void VLQtViewerWindow::giveUpContext() {
    m_contextGivenUp = true;
    m_timer->stop();
    m_settleTimer->stop();
}

void VLQtViewerWindow::releaseRenderer() {
    if (m_rendererReleased)
        return;
    m_rendererReleased = true;
    m_viewer = nullptr;
    if (m_timer)
        m_timer->stop();
    if (m_settleTimer)
        m_settleTimer->stop();
    m_renderer->setContentArrivedHandler(nullptr);
    if (m_wake)
        m_wake->detach();
    if (m_context && m_context->makeCurrent())
        m_renderer->cleanup();
}

void VLQtViewerWindow::exposeEvent(QExposeEvent*) {
    presentWholeAfterChange();
    setUpContext();
    drawFrame();
}

void VLQtViewerWindow::applyBackgroundColor() {
    if (!m_context || m_rendererReleased)
        return;
    // Around the desktop the preferences' background: gray, or black when chosen.
    const float shade = KAppSettings::boolForKey(KAppSettings::defaultSettings().get(), KSTR("viewer.blackBackground"))
                            ? 0.0f
                            : 128.0f / 255.0f;
    const float background[4] = {shade, shade, shade, 1.0f};
    m_renderer->setBackgroundColor(background);
    presentWholeAfterChange();
    frameWanted();
}

void VLQtViewerWindow::resizeEvent(QResizeEvent*) {
    // The renderer learns the new size before the frame drawn for it: drawn at the old size, the
    // grown window would show the desktop placed for the old one until the next frame.
    m_fixedZoomTries = 0;
    applyGeometry();
    presentWholeAfterChange();
}

void VLQtViewerWindow::mouseMoveEvent(QMouseEvent* event) {
    stayAwake();
    if (m_rendererReleased)
        return;
    const KPoint point = viewPoint(event->localPos());
    if (VLQtViewerScaleBar* bar = m_viewer->scaleBar())
        bar->pointerMoved(m_renderer, point.x, point.y, height());
    m_viewer->pointerMovedInWindow(this, event->localPos().y());
    m_renderer->pointerMoved(point);
}

void VLQtViewerWindow::mousePressEvent(QMouseEvent* event) {
    stayAwake();
    const int32_t button = rendererButton(event->button());
    if (button > 0 && !m_rendererReleased)
        m_renderer->pointerButton(viewPoint(event->localPos()), button, true, true);
}

void VLQtViewerWindow::mouseReleaseEvent(QMouseEvent* event) {
    stayAwake();
    const int32_t button = rendererButton(event->button());
    if (button > 0 && !m_rendererReleased)
        m_renderer->pointerButton(viewPoint(event->localPos()), button, false, true);
}

// Qt delivers the second press before this; the scene also hears of the double click as a
// double tap of one finger.
void VLQtViewerWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    stayAwake();
    if (event->button() != Qt::LeftButton || m_rendererReleased)
        return;
    const KPoint point = viewPoint(event->localPos());
    m_renderer->processEvent(
        KGLTapEvent::eventWithLocation(1, 2, m_renderer->convertPointFromView(point.x, point.y)).get());
}

// The pen is sent as a pen while the session takes pen input; otherwise the event is left to Qt,
// which turns it into mouse events.
void VLQtViewerWindow::tabletEvent(QTabletEvent* event) {
    stayAwake();
    if (m_rendererReleased || !m_viewer->tabletEventsTaken()) {
        event->ignore();
        return;
    }
    KSmartPtr<KGLTabletPointEvent> pen = KGLTabletPointEvent::eventWithTabletEvent(tabletPointRecord(*event));
    // The scene takes its events at scene points.
    pen->setLocation(m_renderer->convertPointFromView(pen->record.x, pen->record.y));
    m_renderer->processEvent(pen.get());
    event->accept();
}

void VLQtViewerWindow::tabletProximity(QTabletEvent* event, const QPointF* at) {
    stayAwake();
    if (m_rendererReleased || !m_viewer->tabletEventsTaken())
        return;
    KSmartPtr<KGLTabletProximityEvent> pen =
        KGLTabletProximityEvent::eventWithTabletEvent(tabletProximityRecord(*event));
    if (at) {
        pen->record.x = at->x();
        pen->record.y = at->y();
        const QPoint global = mapToGlobal(at->toPoint());
        pen->record.globalX = global.x();
        pen->record.globalY = global.y();
    }
    pen->setLocation(m_renderer->convertPointFromView(pen->record.x, pen->record.y));
    m_renderer->processEvent(pen.get());
    event->accept();
}

void VLQtViewerWindow::wheelEvent(QWheelEvent* event) {
    stayAwake();
    // One notch is 120 eighths of a degree; the renderer counts notches. A tilted wheel or a
    // touchpad's sideways motion is the x part, left positive; one event may carry both.
    if (m_rendererReleased)
        return;
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        m_renderer->verticalWheel(viewPoint(event->position()), notches);
    const double across = event->angleDelta().x() / 120.0;
    if (across != 0)
        m_renderer->horizontalWheel(viewPoint(event->position()), across);
}

// On X the native virtual key of a key event is its keysym. A window whose session is gone
// keeps no viewer to send to.
void VLQtViewerWindow::keyPressEvent(QKeyEvent* event) {
    stayAwake();
    if (m_viewer && !m_rendererReleased)
        m_viewer->keyEvent(event, true);
}

void VLQtViewerWindow::keyReleaseEvent(QKeyEvent* event) {
    stayAwake();
    if (m_viewer && !m_rendererReleased)
        m_viewer->keyEvent(event, false);
}

bool VLQtViewerWindow::event(QEvent* event) {
    if (event->type() == QEvent::TabletEnterProximity || event->type() == QEvent::TabletLeaveProximity) {
        tabletProximity(static_cast<QTabletEvent*>(event));
        return true;
    }
    // The scene hears where the pointer came in, and that it left, so that nothing stays lit
    // under a pointer that is elsewhere.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::Leave) && !m_rendererReleased) {
        if (event->type() == QEvent::Enter) {
            const QPointF at = mapFromGlobal(QCursor::pos());
            m_renderer->processEvent(
                KGLMouseOverWindowEvent::enterEventWithLocation(m_renderer->convertPointFromView(at.x(), at.y()))
                    .get());
        } else {
            m_renderer->processEvent(KGLMouseOverWindowEvent::exitEventWithLocation(KPoint{-1, -1}).get());
        }
    }
    if (event->type() == QEvent::Close) {
        // The viewer decides: it closes every window of the session and ends the connection.
        event->ignore();
        if (m_viewer && !m_rendererReleased)
            m_viewer->windowClosedByUser();
        return true;
    }
    return QWindow::event(event);
}
