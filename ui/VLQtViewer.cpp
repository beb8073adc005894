#include "VLQtViewer.h"

#include "VLGLLayer.h"
#include "VLGLLayerHolder.h"
#include "VLGLRenderer.h"
#include "VLGLRendererHolder.h"
#include "VLGLScrollRenderer.h"
#include "VLQtRemoteAppWindows.h"
#include "VLQtViewerFrame.h"
#include "VLQtViewerKeyboard.h"
#include "VLQtViewerOverlays.h"
#include "VLQtViewerReconnect.h"
#include "VLQtViewerScaleBar.h"
#include "VLWheelNotches.h"
#include "connection/MVLRecordingControl.h"
#include "connection/MVLRemoteConnectionRDP.h"
#include "connection/MVLScreenLocking.h"
#include "connection/MVLTabletEvents.h"
#include "connection/MVLViewResize.h"
#include "connection/MVLWindowOperations.h"
#include "connection/VLPLayer.h"
#include "connection/VLRemoteConnection.h"
#include "connection/VLRemoteConnectionInfo.h"
#include "dispatcher/MVLServerConnectionDelegate.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"
#include "keyboard/VLKeyMapper.h"
#include "shell/VLMainWindowController.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KDate.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KRecursiveMutex.h"
#include "gl/KGLOpenGLQtContext.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageEncoder.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "system/KLocalize.h"

#include <QClipboard>
#include <QCursor>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTabletEvent>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

const char* const kModule = "Viewer";

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
constexpr double kReferenceDateOffset = 978307200.0;

// The renderer's button numbers: 1 left, 2 middle, 3 right.
int32_t rendererButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return -1;
    }
}

KPoint viewPoint(const QPointF& point) { return KPoint{point.x(), point.y()}; }

// A Mac's screen sharing: a VNC entry whose server type is Apple's.
bool isAppleServer(RFBServerSettings* entry) {
    KSmartPtr<KString> connectionType = entry->values()->stringForKey(KSTR("connectionType"));
    KSmartPtr<KString> serverType = entry->stringForKey(KSTR("serverType"));
    return connectionType && KString::stringsEqual(connectionType, KSTR("connectionTypeVNC")) && serverType &&
           KString::stringsEqual(serverType, KSTR("apple"));
}

// The pen's place on the local screen, rounded half away from zero.
int32_t screenCoordinate(double value) { return int32_t(std::lround(value)); }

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
    record.tiltX = double(float(event.xTilt()) / 60.0f);
    record.tiltY = double(float(event.yTilt()) / 60.0f);
    return record;
}

std::string keyText(KString* key) { return key ? KString::UTF8String(key) : std::string(); }

// Takes every selector aimed at the target out of a handler list.
template <typename Handler>
void removeWithTarget(std::vector<KSmartPtr<Handler>>& handlers, const KObject* target) {
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [target](const KSmartPtr<Handler>& handler) { return handler->target() == target; }),
                   handlers.end());
}

// A renderer's zoom reports with the renderer they come from; aimed at the viewer, so that the
// viewer's handlers are found by their target.
class ZoomReport final : public KSelectorMethod<double> {
public:
    ZoomReport(VLQtViewer* viewer, VLGLRenderer* renderer)
        : KSelectorMethod<double>(kdetail::selectorTarget(viewer)), m_viewer(viewer), m_renderer(renderer) {}
    void perform(double scale) override { m_viewer->viewScaleChanged(m_renderer, scale); }
    KSmartPtr<KSelector> bind(double scale) override {
        return kBind(m_viewer, &VLQtViewer::viewScaleChanged, m_renderer, scale);
    }

private:
    VLQtViewer* const m_viewer;
    // The renderer owns the list this report is in.
    VLGLRenderer* const m_renderer;
};

}  // namespace

// ---- The window.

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
    KSmartPtr<KArray> layers = holder ? holder->layers() : nullptr;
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
    if (!m_context || m_rendererReleased || !isExposed())
        return false;
    if (!m_context->makeCurrent())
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
            // The window lost what the moves needed (a hidden part): the next frame is drawn whole.
            m_presentWhole = true;
            m_backBufferKept = false;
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

bool VLQtViewerWindow::makeCurrent() { return m_context && !m_rendererReleased && m_context->makeCurrent(); }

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
    if (event->type() == QEvent::Close) {
        // The viewer decides: it closes every window of the session and ends the connection.
        event->ignore();
        if (m_viewer && !m_rendererReleased)
            m_viewer->windowClosedByUser();
        return true;
    }
    return QWindow::event(event);
}

// ---- The viewer.

VLQtViewer::VLQtViewer() = default;

VLQtViewer::~VLQtViewer() {
    leaveWindowMenu();
    if (m_keyboard)
        m_keyboard->detach();
    releaseSession();
}

KIntSize VLQtViewer::storedContentSize(RFBServerSettings* settings) {
    const KIntSize fallback{1024, 768};
    KSmartPtr<KDictionary> appSettings = settings ? settings->appSpecificSettings() : nullptr;
    KSmartPtr<KDictionary> state = appSettings ? appSettings->dictionaryForKey(KSTR("windowState")) : nullptr;
    if (!state)
        return fallback;
    KSmartPtr<KNumber> width = state->numberForKey(KSTR("contentWidth"));
    KSmartPtr<KNumber> height = state->numberForKey(KSTR("contentHeight"));
    if (!width || !height || width->longLongValue() <= 0 || height->longLongValue() <= 0)
        return fallback;
    return KIntSize{std::max<int64_t>(width->longLongValue(), 420), std::max<int64_t>(height->longLongValue(), 300)};
}

QScreen* VLQtViewer::screenForRemoteDisplay(const KIntRect& desktop) {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary || desktop.width <= 0 || desktop.height <= 0)
        return nullptr;
    const QPoint origin = primary->virtualGeometry().topLeft();
    const QRect wanted(int(desktop.x) + origin.x(), int(desktop.y) + origin.y(), int(desktop.width),
                       int(desktop.height));
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry() == wanted)
            return screen;
    return nullptr;
}

void VLQtViewer::setServerConnection(VLServerConnection* connection) {
    m_serverConnection = connection;
    m_serverConnectionObject = connection;
    m_connectionType = connection && connection->settings() ? connection->settings()->protocolName() : nullptr;
    VLRemoteConnection* remote = connection ? connection->connection() : nullptr;
    KSmartPtr<MVLPRenderer> renderer = remote ? remote->renderer() : nullptr;
    // A session before this one no longer tells the viewer of its renderers.
    if (m_holder && m_rendererAddedHandler)
        m_holder->removeRendererAddedHandler(m_rendererAddedHandler);
    m_rendererAddedHandler = nullptr;
    m_holder = KSmartPtr<VLGLRendererHolder>(kQueryClass<VLGLRendererHolder>(renderer));
    if (!m_holder) {
        logMessage(kModule, this, kLogWarn, "the session has no renderer to show.");
        return;
    }
    // Through the holder's calls, which take its lock: its connection thread reads the handlers
    // whenever it makes a renderer. The holder calls the handler on the main thread only while it
    // is added, so a viewer that released its session hears of no renderer afterwards.
    m_rendererAddedHandler = kSelector(this, &VLQtViewer::rendererAdded);
    m_holder->addRendererAddedHandler(m_rendererAddedHandler);
    if (m_reconnect)
        m_reconnect->stop();
    m_reconnect = VLQtViewerReconnect::watch(remote, m_holder);
    if (m_overlays)
        m_overlays->stop();
    m_overlays = kNew<VLQtViewerOverlays>(this);
    m_overlays->watch(remote);
    if (m_scaleBar)
        m_scaleBar->stop();
    m_scaleBar = kNew<VLQtViewerScaleBar>(this);
    // The server connection's figures count from the session's start and know its remote user;
    // a viewer of a session without them counts from its own start.
    m_connectionInfo = kQueryClass<VLRemoteConnectionInfo>(connection->connectionInfo());
    if (!m_connectionInfo && remote) {
        m_connectionInfo = kNew<VLRemoteConnectionInfo>(remote);
        m_connectionInfo->touch();
    }
    if (!m_statusTimer) {
        m_statusTimer = std::make_unique<QTimer>();
        m_statusTimer->setInterval(1000);
        QObject::connect(m_statusTimer.get(), &QTimer::timeout, [this] { updateStatus(); });
    }
    m_statusTimer->start();
    // A RemoteApp entry: the remote application's windows are the session's windows.
    RFBServerSettings* settings = connection->settings();
    MVLWindowOperations* operations =
        remote ? kQueryClass<MVLWindowOperations>(static_cast<KObject*>(remote)) : nullptr;
    m_remoteApp.reset();
    if (operations && settings && settings->boolForKey(KSTR("rdp.remoteAppMode")))
        m_remoteApp = std::make_unique<VLQtRemoteAppWindows>(operations);
    // The renderers made before the viewer: one window each.
    if (m_holder->prepare() != 0)
        return;
    KSmartPtr<KArray> renderers = m_holder->renderers();
    for (uint64_t i = 0; renderers && i < renderers->count(); ++i)
        openWindowForRenderer(kQueryClass<VLGLRenderer>(renderers->objectPointerAtIndex(i)));
}

// The holder's handlers take the renderer by value.
void VLQtViewer::rendererAdded(
    KSmartPtr<MVLPWindowedRenderer> renderer) {  // NOLINT(performance-unnecessary-value-param)
    if (m_closing)
        return;
    openWindowForRenderer(kQueryClass<VLGLRenderer>(renderer));
}

void VLQtViewer::openWindowForRenderer(VLGLRenderer* renderer) {
    if (!renderer || m_closing)
        return;
    // A file-transfer session shows its file manager, not the remote screen.
    if (m_serverConnection && (m_serverConnection->options() & VLRemoteConnectionOptionFileTransferOnly))
        return;
    for (VLQtViewerFrame* frame : m_frames)
        if (frame->session()->renderer() == renderer)
            return;
    renderer->setScaleMode(VLGLScaleModeActualSize);
    // The session takes the pointer: the renderer starts out only watching.
    renderer->setObserveMode(false);
    renderer->pointerMovedHandlers.push_back(kSelector(this, &VLQtViewer::sendPointer));
    renderer->pointerButtonHandlers.push_back(kSelector(this, &VLQtViewer::sendButton));
    renderer->verticalWheelHandlers.push_back(kSelector(this, &VLQtViewer::sendWheel));
    renderer->horizontalWheelHandlers.push_back(kSelector(this, &VLQtViewer::sendHorizontalWheel));
    renderer->tabletPointHandlers.push_back(kSelector(this, &VLQtViewer::sendTabletPoint));
    renderer->tabletProximityHandlers.push_back(kSelector(this, &VLQtViewer::sendTabletProximity));
    renderer->zoomChangedHandlers.push_back(kNew<ZoomReport>(this, renderer));
    const KIntRect desktop = renderer->desktopRect();
    const KIntSize size = desktop.width > 0 && desktop.height > 0
                              ? KIntSize{desktop.width, desktop.height}
                              : storedContentSize(m_serverConnection ? m_serverConnection->settings() : nullptr);
    auto* window = new VLQtViewerWindow(this, renderer, size);
    auto* frame = new VLQtViewerFrame(this, window);
    const QString title = sessionTitle();
    frame->setWindowTitle(title.isEmpty() ? QStringLiteral("Velmora") : title);
    m_frames.push_back(frame);
    frame->setContentSize(QSize(int(size.width), int(size.height)));
    if (m_remoteCursor)
        window->setCursor(*m_remoteCursor);
    frame->refreshActions();
    // An RDP session over every local monitor shows each remote display full screen on the
    // monitor it stands for, the whole monitor its picture (the window's toolbar hidden; the
    // session's own toolbar stays).
    RFBServerSettings* entry = m_serverConnection ? m_serverConnection->settings() : nullptr;
    const bool overMonitors = entry && entry->boolForKey(KSTR("rdp.useMultimon"));
    QScreen* monitor = overMonitors && m_holder && !m_holder->isMerged() ? screenForRemoteDisplay(desktop) : nullptr;
    // The desktop of a RemoteApp session stays hidden: its windows show what the user works with.
    if (!m_remoteApp && monitor) {
        frame->putToolbarOverPicture();
        frame->move(monitor->geometry().topLeft());
        frame->winId();
        if (QWindow* handle = frame->windowHandle())
            handle->setScreen(monitor);
        frame->setFullScreenMode(true);
    } else if (!m_remoteApp) {
        frame->show();
    }
    applyZoom(m_zoomScale);
    // The new window is the one the user works with: typed keys go to the session at once, also
    // on a display without a window manager.
    if (!m_remoteApp)
        frame->takeKeyboardFocus();
}

namespace {

// The remote pointer's picture as a Qt image; a null image for formats a pointer never has.
QImage cursorImageOf(KBitmap* bitmap) {
    if (!bitmap)
        return QImage();
    const KIntSize size = bitmap->size();
    QImage::Format format = QImage::Format_Invalid;
    if (bitmap->format() == KBitmapFormatRGBA32)
        format = QImage::Format_RGBA8888;
    else if (bitmap->format() == KBitmapFormatBGRA32)
        format = QImage::Format_ARGB32;
    if (format == QImage::Format_Invalid || size.width <= 0 || size.height <= 0 || size.width > 1024 ||
        size.height > 1024 || !bitmap->pixels())
        return QImage();
    return QImage(bitmap->pixels(), int(size.width), int(size.height), int(bitmap->bytesPerRow()), format).copy();
}

}  // namespace

void VLQtViewer::initCursor(KBitmap* bitmap, int64_t, int64_t, int64_t hotspotX, int64_t hotspotY, double scale) {
    QImage image = cursorImageOf(bitmap);
    logMessage(kModule, this, kLogDebug, "remote pointer: %s (format %d).", image.isNull() ? "none" : "shown",
               bitmap ? bitmap->format() : -1);
    if (image.isNull()) {
        m_remoteCursor.reset();
        for (VLQtViewerWindow* window : windows())
            window->unsetCursor();
        return;
    }
    if (scale > 0 && std::fabs(scale - 1.0) > 0.01) {
        image = image.scaled(std::max(1, int(std::lround(image.width() * scale))),
                             std::max(1, int(std::lround(image.height() * scale))), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
        hotspotX = std::lround(double(hotspotX) * scale);
        hotspotY = std::lround(double(hotspotY) * scale);
    }
    const int x = int(std::clamp<int64_t>(hotspotX, 0, image.width() - 1));
    const int y = int(std::clamp<int64_t>(hotspotY, 0, image.height() - 1));
    m_remoteCursor = std::make_unique<QCursor>(QPixmap::fromImage(image), x, y);
    for (VLQtViewerWindow* window : windows())
        window->setCursor(*m_remoteCursor);
}

std::vector<VLQtViewerWindow*> VLQtViewer::windows() const {
    std::vector<VLQtViewerWindow*> out;
    for (VLQtViewerFrame* frame : m_frames)
        out.push_back(frame->session());
    return out;
}

std::vector<VLQtViewerFrame*> VLQtViewer::frames() const { return m_frames; }

void VLQtViewer::pointerMovedInWindow(VLQtViewerWindow* window, double y) {
    for (VLQtViewerFrame* frame : m_frames)
        if (frame->session() == window)
            frame->pointerMovedOverPicture(y);
}

void VLQtViewer::monitorWindowLeftFullScreen(VLQtViewerFrame* left) {
    // The session's monitors leave full screen together: one monitor's window in a normal frame
    // beside others that still cover their monitors would hide the rest of the desktop.
    for (VLQtViewerFrame* frame : m_frames)
        if (frame != left && frame->isToolbarOverPicture())
            frame->setFullScreenMode(false);
}

void VLQtViewer::desktopChanged(VLQtViewerWindow* window) {
    for (VLQtViewerFrame* frame : m_frames)
        if (frame->session() == window)
            applyZoomToFrame(frame);
}

void VLQtViewer::followViewSize(VLQtViewerWindow* window) {
    // One size for the session: the first frame's window gives it.
    if (!window || m_remoteApp || m_frames.empty() || m_frames.front()->session() != window)
        return;
    const double ratio = window->devicePixelRatio();
    const int64_t width = std::lround(window->width() * ratio), height = std::lround(window->height() * ratio);
    if (width <= 0 || height <= 0 || (width == m_viewWidth && height == m_viewHeight))
        return;
    // A session that cannot take a size yet is asked again half a second later, not every frame.
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextViewSizeQuestion)
        return;
    VLRemoteConnection* connection = m_serverConnection ? m_serverConnection->connection() : nullptr;
    MVLViewResize* resize = kQueryClass<MVLViewResize>(static_cast<KObject*>(connection));
    if (!resize || !resize->isViewResizeSupported()) {
        m_nextViewSizeQuestion = now + std::chrono::milliseconds(500);
        return;
    }
    logMessage(kModule, this, kLogDebug, "view size %dx%d.", int(width), int(height));
    m_viewWidth = width;
    m_viewHeight = height;
    resize->setViewSize(width, height);
}

// The entry's name, as the computer list shows it; the address only for a computer without one
// (a session opened from a URL).
QString VLQtViewer::sessionTitle() const {
    RFBServerSettings* settings = m_serverConnection ? m_serverConnection->settings() : nullptr;
    KSmartPtr<KString> name = settings ? settings->name() : nullptr;
    if (name && name->length() > 0)
        return QString::fromUtf8(KString::UTF8String(name));
    KSmartPtr<KString> address = settings ? settings->displayAddress() : nullptr;
    return address ? QString::fromUtf8(KString::UTF8String(address)) : QString();
}

QString VLQtViewer::windowTitle() {
    QString title;
    if (!m_frames.empty())
        title = m_frames.front()->windowTitle();
    else if (!m_closing && m_serverConnection &&
             !(m_serverConnection->options() & VLRemoteConnectionOptionFileTransferOnly))
        title = sessionTitle();
    // The menu lists a window by a title it was given: the viewer may be listed from now on.
    if (!title.isEmpty())
        m_mayBeListed = true;
    return title;
}

void VLQtViewer::leaveWindowMenu() {
    if (!m_mayBeListed)
        return;
    m_mayBeListed = false;
    if (KSmartPtr<VLMainWindowController> main = VLMainWindowController::sharedController())
        main->viewerWindowClosed(this);
}

void VLQtViewer::performAction(KString* key, KObject* argument, bool) {
    const std::string action = keyText(key);
    logMessage(kModule, this, kLogDebug, "action [%s].", action.c_str());
    if (action == "zoomFit") {
        applyZoom(0);
        return;
    }
    if (action == "zoomActual") {
        applyZoom(1.0);
        return;
    }
    VLServerConnection* connection = m_serverConnection;
    if (!connection)
        return;
    if (action == "scaleSet")
        scaleAction(argument);
    else if (action == "keyboardModeSet")
        setKeyboardMode(argument);
    else if (action == "recordingStart") {
        // Only a connection that records can take one; the others would end in an error after
        // the user chose a file.
        if (!offersAction("recordingStart"))
            return;
        connection->startRecording();
        updateStatus();
    } else if (action == "recordingStop") {
        connection->stopRecording();
        updateStatus();
    } else if (action == "screenshot")
        connection->takeScreenshot();
    else if (action == "speedDown")
        connection->slowerPlaybackSpeed();
    else if (action == "speedUp")
        connection->fasterPlaybackSpeed();
    else if (action == "clipboardSend")
        connection->sendClipboard();
    else if (action == "clipboardGet")
        connection->getClipboard();
    else if (action == "observeMode" || action == "controlMode")
        connection->setObserveMode(action == "observeMode");
    else if (action == "clipboardAutosyncEnable" || action == "clipboardAutosyncDisable")
        connection->setClipboardAutoSyncEnabled(action == "clipboardAutosyncEnable");
    else if (action == "serverOSSet")
        connection->setServerOS(kQueryClass<KString>(argument));
    else if (action == "cadSequenceSend")
        sendNamedShortcut("ctrlaltdel");
    else if (action == "forceQuitSequenceSend")
        sendNamedShortcut("force_quit");
    else if (action == "screenLock" || action == "screenUnlock")
        setScreenLocked(action == "screenLock");
    else if (action == "connectionInfoShow")
        showConnectionInfo();
    else if (action == "connectionInfoHide")
        hideConnectionInfo();
    refreshConnectionActions();
}

// An RDP session asks the remote desktop for the scale; any other session zooms its windows.
void VLQtViewer::scaleAction(KObject* argument) {
    KNumber* number = kQueryClass<KNumber>(argument);
    const int32_t percent = number ? number->intValue() : -1;
    if (percent != 0 && percent != 100 && percent != 125 && percent != 150 && percent != 175 && percent != 200) {
        logMessage(kModule, this, kLogWarn, "no scale of %d%%.", percent);
        return;
    }
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (kQueryClass<MVLRemoteConnectionRDP>(static_cast<KObject*>(remote))) {
        const std::string profile =
            percent == 0 ? "rdp.desktopScaleProfileAuto" : "rdp.desktopScaleProfile" + std::to_string(percent);
        m_serverConnection->setRDPScale(KString::stringWithUTF8String(profile.c_str()));
        return;
    }
    applyZoom(percent / 100.0);
}

void VLQtViewer::applyZoom(double scale) {
    m_zoomScale = scale;
    for (VLQtViewerFrame* frame : m_frames)
        applyZoomToFrame(frame);
}

void VLQtViewer::applyZoomToFrame(VLQtViewerFrame* frame) {
    const double scale = m_zoomScale;
    VLGLRenderer* renderer = frame->session()->renderer();
    if (scale <= 0) {
        renderer->setScaleMode(VLGLScaleModeZoomFit);
        renderer->setZoomScale(0);
        frame->session()->setFixedZoom(0);
    } else if (scale == 1.0) {
        // One remote pixel per view pixel from the top-left corner, whatever the window's size;
        // a desktop larger than the window scrolls with the pointer at its edges.
        renderer->setScaleMode(VLGLScaleModeZoom);
        renderer->setZoomScale(1.0);
        frame->session()->setFixedZoom(1.0);
    } else {
        // The desktop at that scale from its top-left corner, never fitted into the window.
        renderer->setScaleMode(VLGLScaleModeZoom);
        renderer->setZoomScale(scale);
        frame->session()->setFixedZoom(scale);
    }
    const KIntRect desktop = renderer->desktopRect();
    if (scale > 0 && desktop.width > 0 && desktop.height > 0)
        frame->setContentSize(
            QSize(int(std::lround(double(desktop.width) * scale)), int(std::lround(double(desktop.height) * scale))));
    frame->refreshActions();
    if (m_scaleBar)
        m_scaleBar->zoomChanged(scale);
}

void VLQtViewer::sendNamedShortcut(const char* name) {
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (!remote || m_viewOnly || m_serverConnection->observeMode() || m_serverConnection->observeModeForced() ||
        m_serverConnection->state() != kVLServerConnectionFramebufferFetched)
        return;
    KSmartPtr<KString> layout =
        m_serverConnection->settings() ? m_serverConnection->settings()->serverKeyboardLayout() : nullptr;
    if (remote->sendShortcut(KString::stringWithUTF8String(name), layout) < 0)
        logMessage(kModule, this, kLogWarn, "failed to send the shortcut [%s].", name);
}

void VLQtViewer::setScreenLocked(bool locked) {
    MVLScreenLocking* locking =
        m_serverConnection ? kQueryClass<MVLScreenLocking>(static_cast<KObject*>(m_serverConnection->connection()))
                           : nullptr;
    if (!locking || m_viewOnly || !locking->isScreenLockingSupported())
        return;
    if (locking->setScreenLocked(locked, nullptr) < 0)
        logMessage(kModule, this, kLogWarn, "failed to %s the screen.", locked ? "lock" : "unlock");
}

// Stored in the connection's keyboard profile and saved at once; the saved profiles come back to
// the connection through the settings-changed notification.
void VLQtViewer::setKeyboardMode(KObject* argument) {
    KNumber* number = kQueryClass<KNumber>(argument);
    const int32_t mode = number ? number->intValue() : -1;
    KString* profile = m_serverConnection ? m_serverConnection->keyboardProfileName() : nullptr;
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    if (mode < kVLKeyboardModeSmart || mode > kVLKeyboardModeRawAllShortcuts || !profile || !mapper) {
        logMessage(kModule, this, kLogWarn, "keyboard mode %d not set.", mode);
        return;
    }
    mapper->setModeForProfile(profile, mode, true);
}

bool VLQtViewer::offersAction(const char* key) {
    const std::string name = key;
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (name == "screenLock" || name == "screenUnlock") {
        MVLScreenLocking* locking = kQueryClass<MVLScreenLocking>(static_cast<KObject*>(remote));
        return locking && locking->isScreenLockingSupported();
    }
    if (name == "recordingStart" || name == "recordingStop")
        return kQueryClass<MVLRecordingControl>(static_cast<KObject*>(remote)) != nullptr &&
               !m_serverConnection->isPlayback();
    if (name == "forceQuitSequenceSend") {
        // Force Quit is a Mac key sequence; Ctrl+Alt+Del a Windows one.
        RFBServerSettings* entry = m_serverConnection ? m_serverConnection->settings() : nullptr;
        return entry && isAppleServer(entry);
    }
    return remote != nullptr;
}

bool VLQtViewer::clipboardAutoSyncEnabled() {
    KSmartPtr<RFBServerSettings> live = m_serverConnection ? m_serverConnection->currentSettings() : nullptr;
    return live && live->isClipboardAutoSyncEnabled();
}

KSmartPtr<KBitmap> VLQtViewer::picture(int32_t width, int32_t height) {
    if (m_frames.empty()) {
        const KIntSize kept = m_lastPicture ? m_lastPicture->size() : KIntSize{0, 0};
        if (kept.width <= 0 || kept.height <= 0)
            return nullptr;
        if (width <= 0 && height <= 0)
            return m_lastPicture;
        // Fitted as the renderer fits a picture it reads.
        const double scale = std::min(width > 0 ? double(width) / double(kept.width) : 1e9,
                                      height > 0 ? double(height) / double(kept.height) : 1e9);
        const QSize fitted(std::max(1, int(double(kept.width) * scale)), std::max(1, int(double(kept.height) * scale)));
        const QImage scaled = QImage(m_lastPicture->pixels(), int(kept.width), int(kept.height),
                                     int(m_lastPicture->bytesPerRow()), QImage::Format_RGBA8888)
                                  .scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGBA8888);
        return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, scaled.width(), scaled.height(), scaled.bytesPerLine(),
                                         false, scaled.constBits(), true);
    }
    // The picture is read back from the window's own frame: its context must be the current one,
    // or another window's pixels (or none) would be read.
    VLQtViewerWindow* window = m_frames.front()->session();
    return window->makeCurrent() ? window->renderer()->screenshot(width, height) : nullptr;
}

KSmartPtr<KData> VLQtViewer::screenshotData(int32_t width, int32_t height) {
    KSmartPtr<KBitmap> bitmap = picture(width, height);
    KSmartPtr<KMutableData> data = bitmap ? kNew<KMutableData>() : nullptr;
    if (!data || KImageEncoder::encodeBitmapInFormat(bitmap, data, KImageFormatPNG) != 0) {
        logMessage(kModule, this, kLogWarn, "failed to capture screenshot with size [%dx%d].", width, height);
        return nullptr;
    }
    return KSmartPtr<KData>(data.get());
}

void VLQtViewer::initializeViewOnly(bool viewOnly) {
    m_viewOnly = viewOnly;
    refreshConnectionActions();
}

KSmartPtr<KDictionary> VLQtViewer::windowState() {
    if (m_frames.empty())
        return nullptr;
    const QSize size = m_frames.front()->normalContentSize();
    KSmartPtr<KMutableDictionary> state = KMutableDictionary::dictionary();
    state->setObjectForKey(KNumber::numberWithInt(size.width()), KSTR("contentWidth"));
    state->setObjectForKey(KNumber::numberWithInt(size.height()), KSTR("contentHeight"));
    return KSmartPtr<KDictionary>(state.get());
}

void VLQtViewer::closeWindows() {
    // Whichever way the session ends (the user, Disconnect, the server, a failure), the Window
    // menu keeps no entry for windows that are gone.
    leaveWindowMenu();
    // The last picture first: the dispatcher asks for the thumbnail once the windows are gone.
    if (!m_frames.empty()) {
        const KIntRect desktop = m_frames.front()->session()->renderer()->desktopRect();
        if (KSmartPtr<KBitmap> last = picture(int32_t(desktop.width), int32_t(desktop.height)))
            m_lastPicture = last;
    }
    // The desktop has its keys back before the windows go.
    if (m_keyboard)
        m_keyboard->grabKeysFor(0);
    for (VLQtViewerFrame* frame : m_frames) {
        frame->session()->releaseRenderer();
        frame->detach();
        frame->hide();
        // Not at once: the call may come from one of the frame's own event handlers.
        frame->deleteLater();
    }
    m_frames.clear();
}

void VLQtViewer::closeViewer(bool) { closeWindows(); }

void VLQtViewer::close() {
    if (m_closing)
        return;
    logMessage(kModule, this, kLogInfo, "closing viewer.");
    m_closing = true;
    KSmartPtr<VLQtViewer> keep(this);
    KSmartPtr<KDictionary> state = windowState();
    closeWindows();
    KSmartPtr<KObject> connectionObject = m_serverConnectionObject;
    VLServerConnection* connection = m_serverConnection;
    releaseSession();
    if (connection)
        connection->viewerWindowClosed(state);
}

void VLQtViewer::windowClosedByUser() {
    // The preferences may ask for the user's word first; a second close while asked is one.
    if (m_askingToClose)
        return;
    if (KAppSettings::boolForKey(KAppSettings::defaultSettings().get(), KSTR("shouldConfirmViewerClose"))) {
        const QString name = sessionTitle();
        m_askingToClose = true;
        // On the heap: a session that ends while it asks takes its frame, and the box with it.
        QPointer<QMessageBox> box = new QMessageBox(
            QMessageBox::Question, klocalizeQString("Close viewer", "[Qt] Viewer - close alert"),
            klocalizeQString("Do you want to close the connection to %1?", "[Qt] Viewer - close alert").arg(name),
            QMessageBox::Yes | QMessageBox::No, m_frames.empty() ? nullptr : m_frames.front());
        box->setDefaultButton(QMessageBox::No);
        const int answer = box->exec();
        const bool confirmed = box && answer == QMessageBox::Yes;
        delete box.data();
        m_askingToClose = false;
        if (!confirmed)
            return;
    }
    close();
}

void VLQtViewer::releaseSession() {
    if (m_holder && m_rendererAddedHandler)
        m_holder->removeRendererAddedHandler(m_rendererAddedHandler);
    m_rendererAddedHandler = nullptr;
    if (m_reconnect)
        m_reconnect->stop();
    if (m_overlays)
        m_overlays->stop();
    if (m_scaleBar)
        m_scaleBar->stop();
    m_connectionInfoShown = false;
    m_suspended = false;
    m_remoteApp.reset();
    KSmartPtr<KArray> renderers = m_holder ? m_holder->renderers() : nullptr;
    for (uint64_t i = 0; renderers && i < renderers->count(); ++i)
        if (VLGLRenderer* renderer = kQueryClass<VLGLRenderer>(renderers->objectPointerAtIndex(i))) {
            removeWithTarget(renderer->pointerMovedHandlers, this);
            removeWithTarget(renderer->pointerButtonHandlers, this);
            removeWithTarget(renderer->verticalWheelHandlers, this);
            removeWithTarget(renderer->horizontalWheelHandlers, this);
            removeWithTarget(renderer->tabletPointHandlers, this);
            removeWithTarget(renderer->tabletProximityHandlers, this);
            removeWithTarget(renderer->zoomChangedHandlers, this);
        }
    if (m_statusTimer)
        m_statusTimer->stop();
    for (VLQtViewerFrame* frame : m_frames)
        VLQtViewerOverlays::showRecordingIndicator(frame->session()->renderer(), nullptr);
    m_holder = nullptr;
    m_serverConnection = nullptr;
    m_serverConnectionObject = nullptr;
    updateKeyGrab();
}

void VLQtViewer::bringToFront() {
    if (m_remoteApp) {
        m_remoteApp->raiseWindows();
        return;
    }
    for (VLQtViewerFrame* frame : m_frames) {
        if (frame->isMinimized())
            frame->showNormal();
        else
            frame->show();
        frame->raise();
        frame->activateWindow();
    }
}

uint64_t VLQtViewer::windowHandle() { return m_frames.empty() ? 0 : uint64_t(m_frames.front()->winId()); }

// "When minimized: Suspend connection": the connection rests while every window of the session
// is minimised, and goes on, with a whole new picture, when one comes back.
void VLQtViewer::windowStateChanged() {
    VLRemoteConnection* connection = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (!connection || m_closing)
        return;
    const bool hidden = !m_frames.empty() && std::all_of(m_frames.begin(), m_frames.end(),
                                                         [](VLQtViewerFrame* frame) { return frame->isMinimized(); });
    if (hidden && !m_suspended && m_serverConnection->state() == kVLServerConnectionFramebufferFetched &&
        KAppSettings::boolForKey(KAppSettings::defaultSettings().get(), KSTR("pauseViewerOnHide"))) {
        logMessage(kModule, this, kLogDebug, "minimised: suspending the connection.");
        m_suspended = true;
        connection->pause();
    } else if (!hidden && m_suspended) {
        logMessage(kModule, this, kLogDebug, "restored: resuming the connection.");
        m_suspended = false;
        connection->resume();
    }
}

// The dispatcher decides which session has the keyboard: it answers with focusChanged.
void VLQtViewer::windowActivated(bool active) {
    VLServerConnection* connection = m_serverConnection;
    if (!connection || !connection->delegate() || m_closing) {
        updateKeyGrab();
        return;
    }
    if (active) {
        connection->viewerActivated();
    } else {
        // No release of a key held now comes to this window any more.
        if (connection->hasFocus() && m_keyboard)
            m_keyboard->releaseHeldKeys();
        connection->viewerDeactivated();
    }
    updateKeyGrab();
}

void VLQtViewer::focusChanged(bool focused) {
    // The keys the grab holds down go up while the session still takes them.
    if (!focused && m_keyboard)
        m_keyboard->grabKeysFor(0);
    if (m_serverConnection)
        m_serverConnection->setFocused(focused);
    updateKeyGrab();
}

bool VLQtViewer::isObservingOnly() {
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    return remote && !m_closing && !remote->canInjectInput();
}

uint64_t VLQtViewer::keyGrabWindow() const { return m_keyboard ? m_keyboard->grabWindow() : 0; }

void VLQtViewer::updateKeyGrab() {
    uint64_t window = 0;
    VLServerConnection* connection = m_serverConnection;
    // The grab is the X server's: elsewhere the window manager keeps its keys.
    if (connection && !m_closing && connection->hasFocus() && !m_viewOnly && !connection->observeMode() &&
        !connection->observeModeForced() && !connection->isPlayback() && !isObservingOnly() &&
        QGuiApplication::platformName() == QLatin1String("xcb"))
        for (VLQtViewerFrame* frame : m_frames)
            if (frame->isActiveWindow())
                window = uint64_t(frame->winId());
    if (!window && !m_keyboard)
        return;
    if (!m_keyboard)
        m_keyboard = kNew<VLQtViewerKeyboard>(this);
    m_keyboard->grabKeysFor(window);
}

double VLQtViewer::recordingTime() {
    if (!m_serverConnection)
        return 0;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
                       kReferenceDateOffset;
    return now - m_serverConnection->recordingStartTime();
}

KSmartPtr<KString> VLQtViewer::recordingText() {
    if (!m_serverConnection || m_serverConnection->isPlayback() || m_serverConnection->recordingStartTime() <= 0)
        return nullptr;
    const int64_t seconds = std::max<int64_t>(0, int64_t(recordingTime()));
    char time[32];
    if (seconds < 3600)
        std::snprintf(time, sizeof time, "%02d:%02d", int(seconds / 60), int(seconds % 60));
    else
        std::snprintf(time, sizeof time, "%d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60),
                      int(seconds % 60));
    KSmartPtr<KString> elapsed = KString::stringWithUTF8String(time);
    return KString::stringWithFormat(klocalize("REC: %K", "[qt] Viewer - recording indicator; recorded time"),
                                     static_cast<KObject*>(elapsed.get()));
}

void VLQtViewer::updateStatus() {
    if (m_closing || !m_serverConnection)
        return;
    KSmartPtr<KString> text = recordingText();
    for (VLQtViewerFrame* frame : m_frames)
        VLQtViewerOverlays::showRecordingIndicator(frame->session()->renderer(), text);
    if (m_connectionInfoShown)
        showConnectionInfo();
    for (VLQtViewerFrame* frame : m_frames)
        frame->session()->frameWanted();
}

void VLQtViewer::addFailureObserver(KSelectorMethod<KString*>* observer) {
    if (observer)
        m_failureObservers.push_back(KSmartPtr<KSelectorMethod<KString*>>(observer));
}

void VLQtViewer::removeFailureObserversWithTarget(const KObject* target) {
    m_failureObservers.erase(std::remove_if(m_failureObservers.begin(), m_failureObservers.end(),
                                            [target](const KSmartPtr<KSelectorMethod<KString*>>& observer) {
                                                return observer->target() == target;
                                            }),
                             m_failureObservers.end());
}

// Pointer input passes only while the session is live and in control (neither view-only nor
// observed).
VLRemoteConnection* VLQtViewer::controlledConnection() {
    VLServerConnection* connection = m_serverConnection;
    if (!connection || m_viewOnly || connection->observeMode() || connection->observeModeForced() ||
        connection->state() != kVLServerConnectionFramebufferFetched || isObservingOnly())
        return nullptr;
    return connection->connection();
}

void VLQtViewer::sendPointer(int64_t x, int64_t y) {
    if (!controlledConnection())
        return;
    if ((m_buttonMask & 1) && !m_dragStarted) {
        m_dragStarted = true;
        m_serverConnection->rendererDragStarted();
    }
    m_serverConnection->sendPointerEvent(m_buttonMask, x, y, true, false);
}

// Button n (1 left, 2 middle, 3 right) is bit n - 1 of the RFB button mask; the wheel has the bits
// above them.
void VLQtViewer::sendButton(int64_t x, int64_t y, int32_t button, bool pressed, bool) {
    if (button < 1 || button > 3)
        return;
    const auto bit = uint8_t(1u << (button - 1));
    m_buttonMask = pressed ? uint8_t(m_buttonMask | bit) : uint8_t(m_buttonMask & ~bit);
    if (!(m_buttonMask & 1))
        m_dragStarted = false;
    if (!controlledConnection())
        return;
    // A click into the session while it does not have the keyboard asks for it first.
    if (pressed && !m_serverConnection->hasFocus())
        m_serverConnection->rendererRequestsFocus(x, y);
    m_serverConnection->sendPointerEvent(m_buttonMask, x, y, false, false);
}

void VLQtViewer::viewScaleChanged(VLGLRenderer* renderer, double scale) {
    if (!m_serverConnection || m_closing)
        return;
    int32_t display = 0;
    KSmartPtr<KArray> layers = renderer ? renderer->layers() : nullptr;
    for (uint64_t i = 0; layers && i < layers->count(); ++i)
        if (VLPLayer* layer = kQueryClass<VLPLayer>(layers->objectPointerAtIndex(i))) {
            KLocker<KRecursiveMutex> lock(layer->lockObject());
            display = layer->displayID();
            break;
        }
    logMessage(kModule, this, kLogDebug, "CALLBACK: view scale changed to %f for display %d.", scale, int(display));
    // A server sends at most its whole picture: a zoom in asks for that, not for a new stream.
    // The report comes while the renderer holds its lock, which comes after the connection's:
    // the connection hears of it once the renderer has let go.
    KSmartPtr<VLQtViewer> self(this);
    const double wanted = std::min(scale, 1.0);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, display, wanted] {
            if (self->m_serverConnection && !self->m_closing)
                self->m_serverConnection->rendererScaleChanged(display, wanted);
        },
        Qt::QueuedConnection);
}

void VLQtViewer::sendWheel(int64_t x, int64_t y, double delta) { sendWheelTurn(x, y, delta, false); }

// The sideways wheel goes the vertical one's way, in the first delta, and only to a connection
// that takes it: an RDP server without the horizontal wheel, or a VNC server other than an
// Apple one, would otherwise get empty wheel events.
void VLQtViewer::sendHorizontalWheel(int64_t x, int64_t y, double delta) { sendWheelTurn(x, y, delta, true); }

void VLQtViewer::sendWheelTurn(int64_t x, int64_t y, double delta, bool sideways) {
    VLRemoteConnection* remote = controlledConnection();
    if (!remote || delta == 0 || (sideways && !remote->supportsHorizontalScroll()))
        return;
    auto send = [&](float amount) {
        m_serverConnection->sendScrollEvent(x, y, false, sideways ? amount : 0.0f, sideways ? 0.0f : amount);
    };
    // The connection takes a tenth of a notch's 120 eighths of a degree as its unit. A server
    // that takes fine deltas gets the motion as it came, in one event.
    if (m_serverConnection->supportsPixelScrolling()) {
        send(float(delta * 10.0));
        return;
    }
    // Every other server makes a notch of each wheel event (buttons 4 and 5, a coarse wheel
    // message, and at xrdp an RDP wheel rotation of any size): each whole notch goes as an event
    // of its own, a notch's 120 as an RDP rotation, and a touchpad's small steps add up until
    // they make one.
    int64_t* remainder = &m_wheelRemainder[sideways ? 1 : 0];
    const int64_t notches = vlWheelNotches(remainder, std::llround(delta * 120.0));
    const float step = notches > 0 ? 10.0f : -10.0f;
    for (int64_t notch = 0; notch < std::abs(notches); ++notch)
        send(step);
}

// Pen input passes the server connection's gate, as every other input does.
bool VLQtViewer::tabletEventsTaken() { return controlledConnection() && m_serverConnection->tabletEventsSupported(); }

// The renderer has put the remote desktop's position into the event's record.
void VLQtViewer::sendTabletPoint(KGLTabletPointEvent* event) {
    if (!controlledConnection() || !event)
        return;
    const KGLTabletPointRecord& record = event->record;
    VLTabletPoint point;
    point.timestamp = record.time;
    point.x = record.x;
    point.y = record.y;
    point.pointTag = uint64_t(record.deviceID);
    point.presentMask = uint32_t(record.vendorID);
    point.pointerKind = record.pointerKind;
    point.primaryDown = record.tipDown != 0;
    point.buttonMask = record.buttons;
    point.tiltX = record.tiltX;
    point.tiltY = record.tiltY;
    point.pressure = record.pressure;
    point.rotation = record.rotation;
    point.globalX = record.globalX;
    point.globalY = record.globalY;
    if (!m_serverConnection->sendTabletPointEvent(point))
        logMessage(kModule, this, kLogInfo, "tablet point not sent.");
}

void VLQtViewer::sendTabletProximity(KGLTabletProximityEvent* event) {
    if (!controlledConnection() || !event)
        return;
    const KGLTabletProximityRecord& record = event->record;
    VLTabletProximity proximity;
    proximity.timestamp = record.time;
    proximity.entering = record.entering != 0;
    proximity.presentMask = uint32_t(record.deviceID);
    proximity.pointerKind = record.pointerKind;
    proximity.x = record.x;
    proximity.y = record.y;
    proximity.globalX = record.globalX;
    proximity.globalY = record.globalY;
    proximity.tiltX = record.tiltX;
    proximity.tiltY = record.tiltY;
    if (!m_serverConnection->sendTabletProximityEvent(proximity))
        logMessage(kModule, this, kLogInfo, "tablet proximity not sent.");
}

void VLQtViewer::keyEvent(QKeyEvent* event, bool pressed) {
    // The grab has handed this key to the keyboard already.
    if (m_keyboard && m_keyboard->tookByGrab(event, pressed))
        return;
    // A key pressed while the preferences keep keys local stays local, and so does its release.
    const quint32 code = event->nativeScanCode();
    if (pressed && !keysGoToSession()) {
        if (std::find(m_keysKeptLocal.begin(), m_keysKeptLocal.end(), code) == m_keysKeptLocal.end())
            m_keysKeptLocal.push_back(code);
        return;
    }
    const auto kept = std::find(m_keysKeptLocal.begin(), m_keysKeptLocal.end(), code);
    if (kept != m_keysKeptLocal.end()) {
        m_keysKeptLocal.erase(kept);
        if (!pressed)
            return;
    }
    if (!m_keyboard)
        m_keyboard = kNew<VLQtViewerKeyboard>(this);
    m_keyboard->keyEvent(event, pressed);
}

bool VLQtViewer::keysGoToSession() const {
    return !KAppSettings::boolForKey(KAppSettings::defaultSettings().get(), KSTR("isViewerAutofocusEnabled")) ||
           pointerOverWindow();
}

bool VLQtViewer::pointerOverWindow() const {
    const QPoint pointer = QCursor::pos();
    return std::any_of(m_frames.begin(), m_frames.end(), [&](VLQtViewerFrame* frame) {
        return frame->isVisible() && frame->frameGeometry().contains(pointer);
    });
}

void VLQtViewer::sendKey(uint32_t keysym, bool pressed) {
    if (!m_serverConnection || keysym == 0 || keysym > 0xFFFF || isObservingOnly())
        return;
    const auto taken = std::find(m_shortcutKeys.begin(), m_shortcutKeys.end(), keysym);
    if (!pressed && taken != m_shortcutKeys.end()) {
        m_shortcutKeys.erase(taken);
        return;
    }
    if (pressed && m_serverConnection->handleShortcutKey(uint16_t(keysym))) {
        if (taken == m_shortcutKeys.end())
            m_shortcutKeys.push_back(keysym);
        return;
    }
    m_serverConnection->sendXKeysym(uint16_t(keysym), pressed);
}

// ---- Notices.

void VLQtViewer::notice(const char* text) {
    const QString shown = klocalizeQString(text, "[qt] Viewer - notice");
    for (VLQtViewerFrame* frame : m_frames)
        frame->showNotice(shown);
}

// The clipboard's progress, unless the preferences' "Clipboard transfer" indicator is off. Its
// failures are shown either way.
void VLQtViewer::clipboardNotice(const char* text) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    KSmartPtr<KString> key = KSTR("isClipboardNotifierEnabled");
    if (settings && settings->hasKey(key.get()) && !settings->boolForKey(key.get()))
        return;
    notice(text);
}

void VLQtViewer::connectionClipboardSending() { clipboardNotice("Sending clipboard..."); }

void VLQtViewer::connectionClipboardSendingError(int32_t code) {
    logMessage(kModule, this, kLogWarn, "clipboard not sent: %d.", code);
    notice("The clipboard could not be sent.");
}

void VLQtViewer::connectionClipboardSent() { clipboardNotice("Clipboard sent."); }

void VLQtViewer::connectionClipboardRequested() { clipboardNotice("Asking for the remote clipboard..."); }

void VLQtViewer::connectionClipboardReceiving() { clipboardNotice("Receiving clipboard..."); }

void VLQtViewer::connectionClipboardReceivingError(int32_t code) {
    logMessage(kModule, this, kLogWarn, "clipboard not received: %d.", code);
    notice("The remote clipboard could not be received.");
}

void VLQtViewer::connectionClipboardReceived() { clipboardNotice("Clipboard received."); }

// Through each window's overlays; the toolbar's label only where a window has none yet.
// The flag is false for the Mac profiles, whose mappings are the everyday copy and paste keys:
// a notice at every copy would only get in the way.
void VLQtViewer::shortcutNotice(KDictionary*, bool flag) {
    if (!flag)
        return;
    const char* const text = "Shortcut sent to the remote computer.";
    KSmartPtr<KString> shown = klocalize(text, "[qt] Viewer - notice");
    for (VLQtViewerFrame* frame : m_frames)
        if (!m_overlays || !m_overlays->showShortcutNotice(frame->session()->renderer(), shown))
            frame->showNotice(klocalizeQString(text, "[qt] Viewer - notice"));
}

void VLQtViewer::screenLockChanged(bool locked) {
    logMessage(kModule, this, kLogDebug, "remote screen %s.", locked ? "locked" : "unlocked");
    const char* const text = locked ? "The remote screen is locked." : "The remote screen is unlocked.";
    for (VLQtViewerFrame* frame : m_frames)
        if (!m_overlays || !m_overlays->showLockNotice(frame->session()->renderer(), locked))
            frame->showNotice(klocalizeQString(text, "[qt] Viewer - notice"));
}

void VLQtViewer::windowReady(VLQtViewerWindow* window) {
    if (!m_overlays || m_closing)
        return;
    m_overlays->setUpRenderer(window->renderer());
    if (m_scaleBar)
        m_scaleBar->setUpRenderer(window->renderer(), m_zoomScale);
    if (m_connectionInfoShown)
        showConnectionInfo();
}

// ---- The connection card.

KSmartPtr<KString> VLQtViewer::connectionInfoText() {
    if (!m_connectionInfo)
        return nullptr;
    std::string text;
    for (const KSmartPtr<KString>& line :
         {m_connectionInfo->title(), m_connectionInfo->subtitle(), m_connectionInfo->infoLines()}) {
        if (!line || line->length() == 0)
            continue;
        if (!text.empty())
            text += '\n';
        text += KString::UTF8String(line);
    }
    return KString::stringWithUTF8String(text.c_str());
}

void VLQtViewer::showConnectionInfo() {
    if (!m_connectionInfo || !m_overlays)
        return;
    m_connectionInfoShown = true;
    KSmartPtr<KBitmap> icon = m_connectionInfo->userImage();
    KSmartPtr<KString> title = m_connectionInfo->title();
    KSmartPtr<KString> subtitle = m_connectionInfo->subtitle();
    KSmartPtr<KString> detail = m_connectionInfo->infoLines();
    // A window without overlays yet shows the card once they exist (windowReady).
    for (VLQtViewerFrame* frame : m_frames) {
        m_overlays->showConnectionCard(frame->session()->renderer(), icon, title, subtitle, detail);
        frame->session()->frameWanted();
    }
}

void VLQtViewer::hideConnectionInfo() {
    m_connectionInfoShown = false;
    for (VLQtViewerFrame* frame : m_frames) {
        VLQtViewerOverlays::hideConnectionCard(frame->session()->renderer());
        frame->session()->frameWanted();
    }
}

void VLQtViewer::refreshConnectionInfo() {
    if (m_connectionInfoShown)
        showConnectionInfo();
}

void VLQtViewer::copyConnectionInfo() {
    KSmartPtr<KString> text = connectionInfoText();
    if (!text)
        return;
    logMessage(kModule, this, kLogDebug, "copying the connection information.");
    QGuiApplication::clipboard()->setText(QString::fromUtf8(KString::UTF8String(text)), QClipboard::Clipboard);
}

void VLQtViewer::refreshConnectionActions() {
    for (VLQtViewerFrame* frame : m_frames)
        frame->refreshActions();
    // The session may have gone to observing, or learnt that its server takes no input.
    updateKeyGrab();
}

void VLQtViewer::appSettingsChanged() {
    refreshConnectionActions();
    // The open windows take the background chosen in the preferences at once.
    for (VLQtViewerFrame* frame : m_frames)
        if (VLQtViewerWindow* session = frame->session())
            session->applyBackgroundColor();
}
