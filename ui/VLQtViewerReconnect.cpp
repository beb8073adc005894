#include "VLQtViewerReconnect.h"

#include "VLGLRenderer.h"
#include "VLGLRendererHolder.h"
#include "connection/MVLAppleRFBFeatures.h"
#include "connection/VLRemoteConnection.h"
#include "widgets/VLTheme.h"

#include "core/KArray.h"
#include "core/KLog.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "imagingqt/KBitmapQt.h"
#include "system/KLocalize.h"

#include <QImage>

// Outside any namespace, as Qt's resource macro requires.
static void initialiseViewerResources() { Q_INIT_RESOURCE(viewer); }

namespace {

const char* const kModule = "ViewerReconnect";

KSmartPtr<KBitmap> viewerImage(const char* name) {
    const QImage image(imagePathNamed(QString::fromUtf8(name), QStringLiteral(":/images/viewer"), false));
    if (image.isNull())
        return nullptr;
    return KSmartPtr<KBitmap>(kNew<KBitmapQt>(image).get());
}

template <class Method>
KSmartPtr<KSpecificSelectorThreadMethod<VLQtViewerReconnect, VLRemoteConnection*>>
onMainThread(VLQtViewerReconnect* target, Method method) {
    return kNew<KSpecificSelectorThreadMethod<VLQtViewerReconnect, VLRemoteConnection*>>(target, method, nullptr);
}

}  // namespace

VLQtViewerReconnect::VLQtViewerReconnect(VLRemoteConnection* connection, VLGLRendererHolder* holder)
    : m_connection(connection), m_holder(holder) {
    initialiseViewerResources();
    m_spinnerImage = viewerImage("spinner");
    m_sleepImage = viewerImage("notifier_display_sleep");
    if (!m_spinnerImage || !m_sleepImage)
        logMessage(kModule, this, kLogWarn, "the reconnect screen's pictures are missing.");
}

VLQtViewerReconnect::~VLQtViewerReconnect() = default;

KSmartPtr<VLQtViewerReconnect> VLQtViewerReconnect::watch(VLRemoteConnection* connection, VLGLRendererHolder* holder) {
    if (!connection || !holder)
        return nullptr;
    KSmartPtr<VLQtViewerReconnect> watcher = kNew<VLQtViewerReconnect>(connection, holder);
    // The lists hold the selectors, not this object: the viewer keeps it for as long as it has the
    // session, and the session's end (cancel) empties the lists.
    connection->reconnectStartObservers.addObserver(onMainThread(watcher, &VLQtViewerReconnect::reconnectStarted));
    connection->reconnectEndObservers.addObserver(onMainThread(watcher, &VLQtViewerReconnect::reconnectEnded));
    if (MVLAppleRFBFeatures* apple = kQueryClass<MVLAppleRFBFeatures>(static_cast<KObject*>(connection)))
        apple->displaySleepObservers().addObserver(
            kNew<KSpecificSelectorThreadMethod<VLQtViewerReconnect, VLRemoteConnection*, bool>>(
                watcher, &VLQtViewerReconnect::displaySleepChanged, nullptr));
    return watcher;
}

void VLQtViewerReconnect::stop() {
    if ((m_reconnecting || m_displaySleeping) && m_holder) {
        m_reconnecting = false;
        m_displaySleeping = false;
        showOnEveryRenderer();
    }
    m_reconnecting = false;
    m_displaySleeping = false;
    m_holder = nullptr;
    m_connection = nullptr;
}

void VLQtViewerReconnect::reconnectStarted(VLRemoteConnection* connection) {
    if (!m_holder || connection != m_connection)
        return;
    logMessage(kModule, this, kLogInfo, "reconnect started: showing the reconnect screen.");
    m_reconnecting = true;
    // Told on the main thread: a reconnection quick enough to have finished meanwhile has let go
    // of its message, and the screen says what any reconnection says.
    m_message = connection->reconnectMessage();
    showOnEveryRenderer();
}

void VLQtViewerReconnect::reconnectEnded(VLRemoteConnection* connection) {
    if (!m_holder || connection != m_connection || !m_reconnecting)
        return;
    logMessage(kModule, this, kLogInfo, "reconnect finished: hiding the reconnect screen.");
    m_reconnecting = false;
    m_message = nullptr;
    showOnEveryRenderer();
}

void VLQtViewerReconnect::displaySleepChanged(VLRemoteConnection* connection, bool sleeping) {
    if (!m_holder || connection != m_connection || sleeping == m_displaySleeping)
        return;
    logMessage(kModule, this, kLogInfo, "remote display %s.", sleeping ? "asleep" : "awake");
    m_displaySleeping = sleeping;
    showOnEveryRenderer();
}

void VLQtViewerReconnect::showOnEveryRenderer() {
    KSmartPtr<KArray> renderers = m_holder ? m_holder->renderers() : nullptr;
    for (uint64_t i = 0; renderers && i < renderers->count(); ++i)
        show(kQueryClass<VLGLRenderer>(renderers->objectPointerAtIndex(i)));
}

void VLQtViewerReconnect::show(VLGLRenderer* renderer) {
    if (!renderer)
        return;
    if (!m_reconnecting && !m_displaySleeping) {
        renderer->showReconnectScreen(nullptr, false);
        return;
    }
    // The overlays exist once the renderer has its GL context, so the pictures go in each time.
    renderer->setReconnectSpinnerImage(m_spinnerImage);
    renderer->setReconnectImage(m_sleepImage);
    // A reconnection under way shows its spinner and text, also over a sleeping display.
    if (!m_reconnecting) {
        renderer->showReconnectScreen(KSTR(""), false);
        return;
    }
    KSmartPtr<KString> text = m_message ? m_message : klocalize("Reconnecting...", "[qt] Viewer - reconnect screen");
    renderer->showReconnectScreen(text, true);
}
