#include "VLQtViewer.h"

#include "VLGLRenderer.h"
#include "VLGLRendererHolder.h"
#include "VLQtRemoteAppWindows.h"
#include "VLQtViewerCursor.h"
#include "VLQtViewerFrame.h"
#include "VLQtViewerKeyboard.h"
#include "VLQtViewerOverlays.h"
#include "VLQtViewerReconnect.h"
#include "VLQtViewerScaleBar.h"
#include "connection/MVLViewResize.h"
#include "connection/MVLWindowOperations.h"
#include "connection/VLRemoteConnection.h"
#include "connection/VLRemoteConnectionInfo.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"
#include "shell/VLMainWindowController.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageEncoder.h"
#include "scene/KGLEvent.h"
#include "system/KLocalize.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace {

const char* const kModule = "Viewer";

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
    if (m_cursorWatcher)
        m_cursorWatcher->stop();
    m_cursorWatcher = VLQtViewerCursor::watch(remote, this);
    m_remotePointerVisible = true;
    m_lastSentPointer = KIntPoint{-1, -1};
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
    applyCursor(window);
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

bool isFullyTransparent(const QImage& image) {
    if (!image.hasAlphaChannel())
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

}  // namespace

void VLQtViewer::initCursor(KBitmap* bitmap, int64_t, int64_t, int64_t hotspotX, int64_t hotspotY, double scale) {
    QImage image = cursorImageOf(bitmap);
    logMessage(kModule, this, kLogDebug, "remote pointer: %s (format %d).", image.isNull() ? "none" : "shown",
               bitmap ? bitmap->format() : -1);
    if (image.isNull()) {
        m_remoteCursor.reset();
        m_remoteCursorEmpty = false;
        applyCursor();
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
    m_remoteCursorEmpty = isFullyTransparent(image);
    m_remoteCursor = std::make_unique<QCursor>(QPixmap::fromImage(image), x, y);
    applyCursor();
}

bool VLQtViewer::cursorFlag(KString* key) {
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    KSmartPtr<RFBServerSettings> live = remote ? remote->settings() : nullptr;
    if (!live && m_serverConnection)
        live = m_serverConnection->settings();
    return live && live->boolForKey(key);
}

void VLQtViewer::applyCursor() {
    for (VLQtViewerWindow* window : windows())
        applyCursor(window);
}

void VLQtViewer::applyCursor(VLQtViewerWindow* window) {
    // Hidden: the remote picture's own pointer only. Always shown: a plain arrow where the server
    // hides its pointer or gives it no visible pixel.
    const bool hidden = !m_remotePointerVisible || m_remoteCursorEmpty;
    if (cursorFlag(KSTR("hideLocalCursor")))
        window->setCursor(Qt::BlankCursor);
    else if (cursorFlag(KSTR("alwaysShowCursor")) && (hidden || !m_remoteCursor))
        window->setCursor(Qt::ArrowCursor);
    else if (!m_remotePointerVisible)
        window->setCursor(Qt::BlankCursor);
    else if (m_remoteCursor)
        window->setCursor(*m_remoteCursor);
    else
        window->unsetCursor();
}

void VLQtViewer::remotePointerShown(bool visible) {
    m_remotePointerVisible = visible;
    applyCursor();
}

void VLQtViewer::remotePointerMoved(int64_t x, int64_t y) {
    // Our own move coming back, or a session the user only watches through another window.
    if (m_closing || (x == m_lastSentPointer.x && y == m_lastSentPointer.y))
        return;
    // The local pointer is the remote one: it goes where the server put it, but only while the
    // user works in the session's window and the pointer is over it; elsewhere it stays the
    // user's.
    const QPoint global = QCursor::pos();
    for (VLQtViewerWindow* window : windows()) {
        VLGLRenderer* renderer = window->renderer();
        if (!renderer || !window->isActive() ||
            !QRect(QPoint(), window->size()).contains(window->mapFromGlobal(global)))
            continue;
        const KIntRect desktop = renderer->desktopRect();
        if (desktop.width > 0 &&
            (x < desktop.x || y < desktop.y || x >= desktop.x + desktop.width || y >= desktop.y + desktop.height))
            continue;
        const KPoint view = renderer->viewPointFromRemotePoint(KIntPoint{x, y});
        const QPoint local(int(std::lround(view.x)), int(std::lround(view.y)));
        if (!QRect(QPoint(), window->size()).contains(local))
            continue;
        // The motion the warp makes is sent back as this same position.
        m_lastSentPointer = KIntPoint{x, y};
        logMessage(kModule, this, kLogDebug, "the server moved the pointer to %lld,%lld.", (long long)x, (long long)y);
        QCursor::setPos(window->mapToGlobal(local));
        return;
    }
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
            applyZoomToFrame(frame, true);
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
    if (m_cursorWatcher)
        m_cursorWatcher->stop();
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
