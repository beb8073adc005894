#include "connection/VLRemoteConnection.h"

#include "KARPQuery.h"
#include "connection/MVLConnectionInfoReporter.h"
#include "connection/MVLHyperConnection.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KInputStream.h"
#include "core/KLog.h"
#include "net/KSocket.h"
#include "net/KSocketInputStream.h"
#include "streams/MSubstreamInfo.h"

#include <cmath>

namespace {

const char kModule[] = "VLRemoteConn";

}  // namespace

VLRemoteConnection::VLRemoteConnection()
    : errorObservers(m_mutex),
      authObservers(m_mutex),
      progressObservers(m_mutex),
      framebufferObservers(m_mutex),
      sizeObservers(m_mutex),
      cursorPositionObservers(m_mutex),
      cursorImageObservers(m_mutex),
      cursorVisibilityObservers(m_mutex),
      settingsObservers(m_mutex),
      bellObservers(m_mutex),
      reconnectStartObservers(m_mutex),
      reconnectEndObservers(m_mutex),
      fileClientObservers(m_mutex),
      m_pressedModifierNames(KMutableArray::array()),
      m_pressedModifierKeysyms(KMutableArray::array()),
      m_keymap(VLKeymap::currentKeymap()),
      m_options(0),
      m_pointerPosition{-1, -1},
      m_cursorHotspot{0, 0},
      m_cursorScale(1.0),
      m_bitmapFormat32(0),
      m_bitmapFormat16(3),
      m_capsLockActive(false),
      m_sessionStartTime(0),
      m_lastActivity(monotonicTimeMicroseconds()),
      m_idleTimeout(0),
      m_paused(false) {}

VLRemoteConnection::~VLRemoteConnection() = default;

KSmartPtr<VLRemoteConnection> VLRemoteConnection::connectionWithInitArgs(VLRemoteConnectionInitArgs* args) {
    if (!args)
        return nullptr;
    KSmartPtr<KClassFactory> factory = KClassFactory::shared();
    int32_t count = factory->implementationCount(true, VLRemoteConnection_statics::typeNameVal);
    for (int32_t i = 0; i < count; i++) {
        KSmartPtr<KObject> object = factory->createInstance(true, VLRemoteConnection_statics::typeNameVal, i);
        KSmartPtr<VLRemoteConnection> connection = kQueryClass<VLRemoteConnection>(object);
        if (connection && connection->supportsSettings(args->settings)) {
            connection->initWithInitArgs(args);
            return connection;
        }
    }
    return nullptr;
}

KSmartPtr<KSocket> VLRemoteConnection::socketOfInputStream(KInputStream* stream) {
    KSmartPtr<KStream> current = stream;
    while (current) {
        if (KSocketInputStream* socketStream = kQueryClass<KSocketInputStream>(current))
            return socketStream->socket();
        MSubstreamInfo* wrapper = kQueryClass<MSubstreamInfo>(current);
        if (!wrapper)
            return nullptr;
        KSmartPtr<KStream> inner = wrapper->substream();
        // A stream that reports itself would keep the walk going for ever.
        if (inner == current)
            return nullptr;
        current = inner;
    }
    return nullptr;
}

KResult VLRemoteConnection::initWithInitArgs(VLRemoteConnectionInitArgs* args) {
    if (!args)
        return KResultInvalidArguments;
    m_options = int32_t(args->flags);
    m_settings = args->settings ? kQueryClass<RFBServerSettings>(args->settings->copy()) : nullptr;
    m_commonCredential = args->commonCredential;
    m_sshTunnelServer = args->sshServer;
    m_gatewaySettings = args->rdGateway;
    m_hosts = args->hosts;
    m_connector = VLRemoteConnector::connectorWithSettings(m_settings, m_sshTunnelServer, m_hosts, m_options);

    if (!(m_options & VLRemoteConnectionOptionNoConnectionReporter) && m_settings) {
        KSmartPtr<KString> type = m_settings->values()->stringForKey(KSTR("connectionType"));
        if (!KString::stringsEqual(type, KSTR("connectionTypeVLP")))
            m_connectionInfoReporter = KClassFactory::shared()->createInstance(false, "VLConnInfoGS", 0);
    }

    // Whole seconds, as the limit is given in minutes; a value beyond any session's length
    // (or not a number) means no limit rather than an undefined conversion.
    double seconds = std::trunc(args->viewerAutoCloseTimeout);
    if (std::isfinite(seconds) && std::fabs(seconds) < 9.0e12)
        m_idleTimeout = static_cast<int64_t>(seconds) * 1000000;
    else
        m_idleTimeout = -1;
    return KResultOK;
}

bool VLRemoteConnection::usesWindowsKeymap() { return true; }

void VLRemoteConnection::reportConnectionEvent(int32_t code, const char* event, KString* detail) {
    MVLConnectionInfoReporter* reporter = kQueryClass<MVLConnectionInfoReporter>(m_connectionInfoReporter.get());
    if (!reporter)
        return;
    KSmartPtr<KDictionary> gatewayInfo = m_connector ? m_connector->gatewayInfo() : nullptr;
    KSmartPtr<KString> name = event ? KString::stringWithUTF8String(event) : nullptr;
    reporter->reportEvent(m_settings.get(), code, gatewayInfo.get(), name.get(), detail);
}

void VLRemoteConnection::reportConnectionTick() {
    if (MVLConnectionInfoReporter* reporter = kQueryClass<MVLConnectionInfoReporter>(m_connectionInfoReporter.get()))
        reporter->periodicCall();
}

void VLRemoteConnection::reportConnectionEnd() {
    if (MVLConnectionInfoReporter* reporter = kQueryClass<MVLConnectionInfoReporter>(m_connectionInfoReporter.get()))
        reporter->sessionFinished();
}

void VLRemoteConnection::removeAllObservers() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    errorObservers.removeAllObservers();
    authObservers.removeAllObservers();
    progressObservers.removeAllObservers();
    framebufferObservers.removeAllObservers();
    sizeObservers.removeAllObservers();
    cursorPositionObservers.removeAllObservers();
    cursorImageObservers.removeAllObservers();
    cursorVisibilityObservers.removeAllObservers();
    settingsObservers.removeAllObservers();
    bellObservers.removeAllObservers();
    reconnectStartObservers.removeAllObservers();
    reconnectEndObservers.removeAllObservers();
}

void VLRemoteConnection::setRenderer(MVLPRenderer* renderer) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    m_renderer = renderer;
}

KSmartPtr<MVLPRenderer> VLRemoteConnection::renderer() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_renderer;
}

bool VLRemoteConnection::isObserveModeForced() { return false; }

KSmartPtr<KString> VLRemoteConnection::reconnectMessage() { return nullptr; }

KSmartPtr<VLRemoteConnector> VLRemoteConnection::connector() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_connector;
}

KResult VLRemoteConnection::movePointer(uint8_t buttons, int64_t x, int64_t y) {
    return sendPointerEvent(buttons, x, y, true);
}

KResult VLRemoteConnection::dockBounce(int32_t edge) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    // The viewer offers the action only while a renderer is attached; without one there is no
    // desktop whose edges the pointer could reach, so it is an error and no pointer moves.
    if (!m_renderer)
        return KResultFail;
    KIntRect desktop = m_renderer->desktopRect();
    int64_t w = desktop.width;
    int64_t h = desktop.height;
    switch (edge) {
    case 0:
        logMessage(kModule, this, kLogDebug, "dock bounce top");
        return movePointer(0, w / 2, 0);
    case 1:
        logMessage(kModule, this, kLogDebug, "dock bounce left");
        return movePointer(0, 0, h / 2);
    case 3: {
        logMessage(kModule, this, kLogDebug, "dock bounce bottom");
        const int64_t rows[] = {h - 1, h - 2, h - 1};
        for (int64_t row : rows) {
            KResult result = movePointer(0, w / 2, row);
            if (result < 0)
                return result;
        }
        return KResultOK;
    }
    default:
        logMessage(kModule, this, kLogDebug, "dock bounce right");
        return movePointer(0, w - 1, h / 2);
    }
}

KResult VLRemoteConnection::setServerScale(int32_t, double) { return KResultFail; }

KResult VLRemoteConnection::reservedOperation() { return KResultFail; }

KSmartPtr<KBitmap> VLRemoteConnection::cursorImage() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_cursorImage;
}

KIntPoint VLRemoteConnection::cursorPosition() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_pointerPosition;
}

int64_t VLRemoteConnection::sessionStartTime() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_sessionStartTime;
}

KIntPoint VLRemoteConnection::cursorHotspot() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_cursorHotspot;
}

bool VLRemoteConnection::isFileTransferInProgress() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return false;
}

KSmartPtr<KDictionary> VLRemoteConnection::connectionInfo() { return nullptr; }

bool VLRemoteConnection::isClipboardAllowed() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return (m_options & VLRemoteConnectionOptionClipboardAllowed) != 0;
}

bool VLRemoteConnection::isDragAndDropAllowed() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return (m_options & VLRemoteConnectionOptionDragAndDropAllowed) != 0;
}

bool VLRemoteConnection::isFileTransferAllowed() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return (m_options & VLRemoteConnectionOptionFileTransferAllowed) != 0;
}

bool VLRemoteConnection::isClipboardAutoSyncEnabled() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return (m_options & VLRemoteConnectionOptionClipboardAutoSyncOff) == 0;
}

bool VLRemoteConnection::isSleepNotificationEnabled() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return (m_options & VLRemoteConnectionOptionSleepNotificationOff) == 0;
}

double VLRemoteConnection::cursorScale() {
    KLocker<KRecursiveMutex> lock(m_mutex);
    return m_cursorScale;
}

void VLRemoteConnection::setBitmapFormats(int32_t format32, int32_t format16) {
    m_bitmapFormat32 = format32;
    m_bitmapFormat16 = format16;
}

KSmartPtr<KString> VLRemoteConnection::transportName() {
    if (!m_connector)
        return nullptr;
    KSmartPtr<KObject> cloudConnection = m_connector->cloudConnection();
    MVLHyperConnection* path = kQueryClass<MVLHyperConnection>(cloudConnection);
    if (!path)
        return nullptr;
    switch (path->transportKind()) {
    case 1:
        return KSTR("TCP");
    case 2:
        return KSTR("UDP");
    case 3:
        return KSTR("Relay");
    default:
        return nullptr;
    }
}

void VLRemoteConnection::updateMacAddress(KSocketAddress* address) {
    if (!address)
        return;
    KSmartPtr<KARPQuery> query = KARPQuery::create();
    if (!query)
        return;
    KSmartPtr<KData> mac;
    if (query->macAddressForAddress(address, &mac) != KResultOK || !mac)
        return;
    KLocker<KRecursiveMutex> lock(m_mutex);
    if (m_settings)
        m_settings->setMacAddress(mac);
}

KResult waitConditionWithTimeout(KCondition* condition, pthread_mutex_t* mutex, double seconds) {
    if (!condition || !mutex)
        return KResultFail;
    if (seconds < 0) {
        KResult result = condition->waitWithTimeout(mutex, -1.0);
        return result == KResultOK ? KResultOK : KResultFail;
    }
    // Whole milliseconds, as the waits of the protocol threads are counted.
    double milliseconds = std::floor(seconds * 1000.0);
    KResult result = condition->waitWithTimeout(mutex, milliseconds / 1000.0);
    if (result == KResultOK || result == KResultTimeout)
        return result;
    return KResultFail;
}

KResult waitConditionWithTimeout(KCondition* condition, KRecursiveMutex& mutex, double seconds) {
    return waitConditionWithTimeout(condition, mutex.native(), seconds);
}
