#include "VLQtViewer.h"

#include "MVLServerConnectionDelegate.h"
#include "RFBServerSettings.h"
#include "VLGLRenderer.h"
#include "VLGLRendererHolder.h"
#include "VLQtViewerReconnect.h"
#include "VLRemoteConnection.h"
#include "VLServerConnection.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "gl/KGLOpenGLQtContext.h"
#include "imaging/KBitmap.h"
#include "imaging/KImageEncoder.h"

#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

const char* const kModule = "Viewer";

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
constexpr double kReferenceDateOffset = 978307200.0;

int32_t rfbButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 0;
    case Qt::MiddleButton:
        return 1;
    case Qt::RightButton:
        return 2;
    default:
        return -1;
    }
}

KPoint viewPoint(const QPointF& point) { return KPoint{point.x(), point.y()}; }

std::string keyText(KString* key) { return key ? KString::UTF8String(key) : std::string(); }

}  // namespace

// ---- The window.

VLQtViewerWindow::VLQtViewerWindow(VLQtViewer* viewer, VLGLRenderer* renderer, KIntSize size)
    : m_viewer(viewer), m_renderer(renderer) {
    setSurfaceType(QSurface::OpenGLSurface);
    resize(int(size.width), int(size.height));
    m_timer = new QTimer(this);
    m_timer->setInterval(16);
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { drawFrame(); });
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
        logMessage(kModule, this, 1, "no GL context for the viewer window.");
        m_context = nullptr;
        return;
    }
    m_context->makeCurrent();
    m_renderer->setupWithContext(m_context);
    applyGeometry();
    m_timer->start();
}

void VLQtViewerWindow::applyGeometry() {
    if (!m_context)
        return;
    const auto ratio = float(devicePixelRatio());
    m_renderer->setViewGeometry(ratio, ratio, ratio, KRect{0, 0, double(width()), double(height())});
}

bool VLQtViewerWindow::drawFrame() {
    if (!m_context || m_rendererReleased || !isExposed())
        return false;
    if (!m_context->makeCurrent())
        return false;
    if (!m_renderer->renderFrame())
        return false;
    m_context->swapBuffers();
    return true;
}

void VLQtViewerWindow::releaseRenderer() {
    if (m_rendererReleased)
        return;
    m_rendererReleased = true;
    if (m_timer)
        m_timer->stop();
    if (m_context && m_context->makeCurrent())
        m_renderer->cleanup();
}

void VLQtViewerWindow::exposeEvent(QExposeEvent*) {
    setUpContext();
    drawFrame();
}

void VLQtViewerWindow::resizeEvent(QResizeEvent*) { applyGeometry(); }

void VLQtViewerWindow::mouseMoveEvent(QMouseEvent* event) { m_renderer->pointerMoved(viewPoint(event->localPos())); }

void VLQtViewerWindow::mousePressEvent(QMouseEvent* event) {
    const int32_t button = rfbButton(event->button());
    if (button >= 0)
        m_renderer->pointerButton(viewPoint(event->localPos()), button, true, true);
}

void VLQtViewerWindow::mouseReleaseEvent(QMouseEvent* event) {
    const int32_t button = rfbButton(event->button());
    if (button >= 0)
        m_renderer->pointerButton(viewPoint(event->localPos()), button, false, true);
}

void VLQtViewerWindow::wheelEvent(QWheelEvent* event) {
    // One notch is 120 eighths of a degree; the renderer counts notches.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        m_renderer->verticalWheel(viewPoint(event->position()), notches);
}

// On X the native virtual key of a key event is its keysym.
void VLQtViewerWindow::keyPressEvent(QKeyEvent* event) { m_viewer->sendKey(event->nativeVirtualKey(), true); }

void VLQtViewerWindow::keyReleaseEvent(QKeyEvent* event) { m_viewer->sendKey(event->nativeVirtualKey(), false); }

void VLQtViewerWindow::focusInEvent(QFocusEvent*) { m_viewer->focusChanged(true); }

void VLQtViewerWindow::focusOutEvent(QFocusEvent*) { m_viewer->focusChanged(false); }

bool VLQtViewerWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close) {
        // The viewer decides: it closes every window of the session and ends the connection.
        event->ignore();
        m_viewer->windowClosedByUser();
        return true;
    }
    return QWindow::event(event);
}

// ---- The viewer.

VLQtViewer::VLQtViewer() = default;

VLQtViewer::~VLQtViewer() { releaseSession(); }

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

void VLQtViewer::setServerConnection(VLServerConnection* connection) {
    m_serverConnection = connection;
    m_serverConnectionObject = connection;
    m_connectionType = connection && connection->settings() ? connection->settings()->protocolName() : nullptr;
    VLRemoteConnection* remote = connection ? connection->connection() : nullptr;
    KSmartPtr<MVLPRenderer> renderer = remote ? remote->renderer() : nullptr;
    m_holder = KSmartPtr<VLGLRendererHolder>(kQueryClass<VLGLRendererHolder>(renderer));
    if (!m_holder) {
        logMessage(kModule, this, 1, "the session has no renderer to show.");
        return;
    }
    KSmartPtr<VLGLRendererHolder::RendererHandler> handler = kSelector(this, &VLQtViewer::rendererAdded);
    m_rendererAddedHandler = handler;
    m_holder->rendererAddedHandlers.push_back(handler);
    if (m_reconnect)
        m_reconnect->stop();
    m_reconnect = VLQtViewerReconnect::watch(remote, m_holder);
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
    for (const auto& window : m_windows)
        if (window->renderer() == renderer)
            return;
    renderer->setScaleMode(VLGLScaleModeActualSize);
    // The session takes the pointer: the renderer starts out only watching.
    renderer->setObserveMode(false);
    renderer->pointerMovedHandlers.push_back(kSelector(this, &VLQtViewer::sendPointer));
    renderer->pointerButtonHandlers.push_back(kSelector(this, &VLQtViewer::sendButton));
    renderer->verticalWheelHandlers.push_back(kSelector(this, &VLQtViewer::sendWheel));
    const KIntRect desktop = renderer->desktopRect();
    const KIntSize size = desktop.width > 0 && desktop.height > 0
                              ? KIntSize{desktop.width, desktop.height}
                              : storedContentSize(m_serverConnection ? m_serverConnection->settings() : nullptr);
    auto window = std::make_unique<VLQtViewerWindow>(this, renderer, size);
    KSmartPtr<KString> title = windowTitle();
    window->setTitle(QString::fromUtf8(title ? KString::UTF8String(title) : "Velmora"));
    window->show();
    m_windows.push_back(std::move(window));
}

std::vector<VLQtViewerWindow*> VLQtViewer::windows() const {
    std::vector<VLQtViewerWindow*> out;
    for (const auto& window : m_windows)
        out.push_back(window.get());
    return out;
}

KSmartPtr<KString> VLQtViewer::windowTitle() {
    RFBServerSettings* settings = m_serverConnection ? m_serverConnection->settings() : nullptr;
    return settings ? settings->displayAddress() : nullptr;
}

void VLQtViewer::performAction(KString* key, KObject* argument, bool) {
    const std::string action = keyText(key);
    logMessage(kModule, this, 3, "action [%s].", action.c_str());
    VLServerConnection* connection = m_serverConnection;
    if (action == "zoomFit" || action == "zoomActual") {
        for (const auto& window : m_windows)
            window->renderer()->setScaleMode(action == "zoomFit" ? VLGLScaleModeZoomFit : VLGLScaleModeActualSize);
        return;
    }
    if (!connection)
        return;
    if (action == "recordingStart")
        connection->startRecording();
    else if (action == "recordingStop")
        connection->stopRecording();
    else if (action == "screenshot")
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
}

KSmartPtr<KData> VLQtViewer::screenshotData(int32_t width, int32_t height) {
    KSmartPtr<KBitmap> bitmap = m_windows.empty() ? nullptr : m_windows.front()->renderer()->screenshot(width, height);
    KSmartPtr<KMutableData> data = bitmap ? kNew<KMutableData>() : nullptr;
    if (!data || KImageEncoder::encodeBitmapInFormat(bitmap, data, KImageFormatPNG) != 0) {
        logMessage(kModule, this, 1, "failed to capture screenshot with size [%dx%d].", width, height);
        return nullptr;
    }
    return KSmartPtr<KData>(data.get());
}

void VLQtViewer::initializeViewOnly(bool viewOnly) { m_viewOnly = viewOnly; }

void VLQtViewer::closeWindows() {
    for (const auto& window : m_windows) {
        window->releaseRenderer();
        window->hide();
    }
    m_windows.clear();
}

void VLQtViewer::closeViewer(bool) { closeWindows(); }

void VLQtViewer::close() {
    if (m_closing)
        return;
    logMessage(kModule, this, 2, "closing viewer.");
    m_closing = true;
    KSmartPtr<VLQtViewer> keep(this);
    closeWindows();
    KSmartPtr<KObject> connectionObject = m_serverConnectionObject;
    VLServerConnection* connection = m_serverConnection;
    releaseSession();
    if (connection && connection->delegate())
        connection->delegate()->connectionViewerClosed(connection, nullptr);
}

void VLQtViewer::windowClosedByUser() { close(); }

void VLQtViewer::releaseSession() {
    if (m_holder && m_rendererAddedHandler) {
        auto& handlers = m_holder->rendererAddedHandlers;
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [this](const KSmartPtr<VLGLRendererHolder::RendererHandler>& handler) {
                                          return handler.get() == m_rendererAddedHandler.get();
                                      }),
                       handlers.end());
    }
    m_rendererAddedHandler = nullptr;
    if (m_reconnect)
        m_reconnect->stop();
    m_holder = nullptr;
    m_serverConnection = nullptr;
    m_serverConnectionObject = nullptr;
}

void VLQtViewer::bringToFront() {
    for (const auto& window : m_windows) {
        if (window->windowState() == Qt::WindowMinimized)
            window->showNormal();
        else
            window->show();
        window->raise();
        window->requestActivate();
    }
}

uint64_t VLQtViewer::windowHandle() { return m_windows.empty() ? 0 : uint64_t(m_windows.front()->winId()); }

void VLQtViewer::focusChanged(bool focused) {
    if (m_serverConnection)
        m_serverConnection->setFocused(focused);
}

double VLQtViewer::recordingTime() {
    if (!m_serverConnection)
        return 0;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() -
                       kReferenceDateOffset;
    return now - m_serverConnection->recordingStartTime();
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

void VLQtViewer::sendPointer(int64_t x, int64_t y) {
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (remote && !m_viewOnly)
        remote->sendPointerEvent(m_buttonMask, x, y, true);
}

void VLQtViewer::sendButton(int64_t x, int64_t y, int32_t button, bool pressed, bool) {
    const auto bit = uint8_t(1u << button);
    m_buttonMask = pressed ? uint8_t(m_buttonMask | bit) : uint8_t(m_buttonMask & ~bit);
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (remote && !m_viewOnly)
        remote->sendPointerEvent(m_buttonMask, x, y, false);
}

void VLQtViewer::sendWheel(int64_t x, int64_t y, double delta) {
    VLRemoteConnection* remote = m_serverConnection ? m_serverConnection->connection() : nullptr;
    if (!remote || m_viewOnly || delta == 0)
        return;
    // Buttons 4 and 5 are one notch up and down.
    const uint8_t wheel = delta > 0 ? 8 : 16;
    for (int notch = 0; notch < std::max(1, int(std::abs(delta))); ++notch) {
        remote->sendPointerEvent(uint8_t(m_buttonMask | wheel), x, y, false);
        remote->sendPointerEvent(m_buttonMask, x, y, false);
    }
}

void VLQtViewer::sendKey(uint32_t keysym, bool pressed) {
    if (m_serverConnection && keysym != 0 && keysym <= 0xFFFF)
        m_serverConnection->sendXKeysym(uint16_t(keysym), pressed);
}
