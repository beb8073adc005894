#include "dispatcher/VLServerConnection.h"

#include "KSSLCertificate.h"
#include "application/KAppSettings.h"
#include "connection/MVLAppleGestures.h"
#include "connection/MVLAppleRFBFeatures.h"
#include "connection/MVLCertificateAcceptance.h"
#include "connection/MVLClipboardOperations.h"
#include "connection/MVLDesktopSize.h"
#include "connection/MVLFileManagerConnection.h"
#include "connection/MVLRecordingControl.h"
#include "connection/MVLRemoteConnectionMSRDP.h"
#include "connection/MVLRemoteConnectionRDP.h"
#include "connection/MVLRemoteConnectionRFB.h"
#include "connection/MVLRemoteConnectionVLP.h"
#include "connection/MVLScreenLocking.h"
#include "connection/MVLTabletEvents.h"
#include "connection/VLClipboard.h"
#include "connection/VLConnectorSSH.h"
#include "connection/VLDisplayInfo.h"
#include "connection/VLRemoteConnection.h"
#include "connection/VLRemoteConnectionInfo.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "connection/VLRemoteConnector.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "entries/RDGServerSettings.h"
#include "entries/RDPSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "imaging/KBitmap.h"
#include "keyboard/VLKeyMapper.h"
#include "keyboard/VLShortcutMapping.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "shell/VLClipboardItems.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLViewerWithActions.h"
#include "system/KLocalize.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

#include <algorithm>
#include <chrono>

namespace {

const char* kModule = "ServerConnection";

struct PlaybackSpeed {
    const char* name;
    int32_t numerator;
    int32_t denominator;
};

const PlaybackSpeed kPlaybackSpeeds[] = {
    {"1/4x", 1, 4}, {"1/2x", 1, 2}, {"1x", 1, 1},   {"2x", 2, 1},   {"3x", 3, 1},
    {"4x", 4, 1},   {"8x", 8, 1},   {"16x", 16, 1}, {"32x", 32, 1}, {"64x", 64, 1},
};

bool appBool(const char* key) {
    KSmartPtr<KAppSettings> settings = KAppSettings::sharedInstance();
    return settings && settings->boolForKey(KSTR(key));
}

// A preference that the defaults give true: missing, it is true.
bool appBoolDefaultingToTrue(const char* key) {
    KSmartPtr<KAppSettings> settings = KAppSettings::sharedInstance();
    return !settings || !settings->hasKey(KSTR(key)) || settings->boolForKey(KSTR(key));
}

int64_t appInt64(const char* key) {
    KSmartPtr<KAppSettings> settings = KAppSettings::sharedInstance();
    return settings ? settings->int64ForKey(KSTR(key)) : 0;
}

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

VLClipboard* asClipboard(KObject* object) {
    return object ? kQueryClass<VLClipboard>(static_cast<MObject*>(object)) : nullptr;
}

// Type names come from the remote side: only their count and cut, escaped names are logged.
std::string clipboardTypesForLog(VLClipboard* clipboard) {
    KSmartPtr<KArray> types = clipboard ? clipboard->types() : nullptr;
    if (!types || types->count() == 0)
        return "(all types)";
    std::string text;
    for (uint64_t i = 0; i < types->count() && i < 8; ++i) {
        KString* type = kQueryClass<KString>(types->objectPointerAtIndex(i));
        text += (i ? ", " : "") + logSafeText(type, 64);
    }
    return text;
}

const char* utf8OrNull(KString* text) { return text ? KString::UTF8String(text) : "NULL"; }

// A user name or domain in a log line: never its text, only whether there is one. A password is
// always shown as "<REDACTED>", so that not even its absence is told.
const char* redacted(KString* value) { return value ? "<REDACTED>" : "(null)"; }

// Thread selectors: performed on the protocol thread, they post a bound copy to the main thread.
template <class... Args, class Method>
KSmartPtr<KSpecificSelectorThreadMethod<VLServerConnection, Args...>> mainThreadHandler(VLServerConnection* target,
                                                                                        Method method) {
    return kNew<KSpecificSelectorThreadMethod<VLServerConnection, Args...>>(target, method, nullptr);
}

}  // namespace

VLServerConnection::VLServerConnection(MVLServerConnectionDelegate* delegate,
                                       MVLServerConnectionInitDelegate* initDelegate, RFBServerSettings* settings)
    : m_delegate(delegate),
      m_delegateObject(delegate ? delegate->object() : nullptr),
      m_initDelegate(initDelegate),
      m_initDelegateObject(initDelegate ? initDelegate->object() : nullptr),
      m_settings(settings) {
    KSmartPtr<KString> name = settings ? settings->name() : nullptr;
    logMessage(kModule, this, kLogDebug, "constructor, settings {%p} (%s).", static_cast<void*>(settings),
               utf8OrNull(name));
    m_playbackSpeeds = KMutableArray::array();
    for (const PlaybackSpeed& speed : kPlaybackSpeeds) {
        KSmartPtr<KMutableDictionary> entry = KMutableDictionary::dictionary();
        entry->setObjectForKey(KSTR(speed.name), KSTR("name"));
        entry->setObjectForKey(KNumber::numberWithInt(speed.numerator), KSTR("numer"));
        entry->setObjectForKey(KNumber::numberWithInt(speed.denominator), KSTR("denom"));
        m_playbackSpeeds->addObject(entry);
    }
    KSmartPtr<KNotificationCenter> center = KNotificationCenter::defaultCenter();
    center->addObserver(kSelector(this, &VLServerConnection::onAppSettingsChanged), KSTR("VLAppSettingsChanged"),
                        nullptr);
    center->addObserver(kSelector(this, &VLServerConnection::onLocalPasteboardModified),
                        KSTR("VLLocalPasteboardModified"), nullptr);
}

VLServerConnection::~VLServerConnection() {
    logMessage(kModule, this, kLogDebug, "destructor.");
    KNotificationCenter::defaultCenter()->removeObserver(this, nullptr, nullptr);
    drop();
    detachViewer();
}

int32_t VLServerConnection::optionsFor(bool observe, bool ftOnly) {
    int32_t options = 0;
    if (ftOnly) {
        options |= VLRemoteConnectionOptionFileTransferOnly;
    } else {
        options |= VLRemoteConnectionOptionClipboardAllowed | VLRemoteConnectionOptionDragAndDropAllowed |
                   VLRemoteConnectionOptionFileTransferAllowed;
        if (KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance()) {
            if (!policy->clipboardAutoSyncEnabled()) {
                logMessage(kModule, nullptr, kLogDebug, "clipboard autosync disabled.");
                options |= VLRemoteConnectionOptionClipboardAutoSyncOff;
            }
            if (policy->forceAppleVirtualSession()) {
                logMessage(kModule, nullptr, kLogDebug, "apple virtual session forced.");
                options |= VLRemoteConnectionOptionAppleVirtualSession;
            }
            if (!policy->sleepNotificationEnabled()) {
                logMessage(kModule, nullptr, kLogDebug, "sleep notification disabled.");
                options |= VLRemoteConnectionOptionSleepNotificationOff;
            }
        }
        if (!appBool("assistMode"))
            options |= VLRemoteConnectionOptionAppleSetMode2;
        if (appBool("enableAutoreconnect"))
            options |= VLRemoteConnectionOptionAutoReconnect;
        if (!appBool("enableHEVC"))
            options |= VLRemoteConnectionOptionHEVCOff;
        if (appBool("disableHWDecoders"))
            options |= VLRemoteConnectionOptionHardwareDecodersOff;
        if (observe)
            options |= VLRemoteConnectionOptionObserve;
    }
    // A policy that keeps the product off the cloud keeps the connection information home too.
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    if (!appBool("uploadConnInfo") || (policy && !policy->cloudEnabled()))
        options |= VLRemoteConnectionOptionNoConnectionReporter;
    if (!appBool("isP2PUDPEnabled"))
        options |= VLRemoteConnectionOptionP2PUDPOff;
    if (!appBool("isP2PLocalTCPEnabled"))
        options |= VLRemoteConnectionOptionP2PLocalTCPOff;
    return options;
}

KSmartPtr<VLRemoteConnectionInitArgs> VLServerConnection::makeInitArgs() {
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = m_settings;
    m_clipboardSyncForcedOff = false;
    // "Automatically synchronize clipboard" off: the session starts without automatic sync,
    // whatever the entry says; the viewer's toolbar can still turn it on for the session. The
    // connection works on a copy, so the stored entry keeps its own choice.
    if (m_settings && !appBoolDefaultingToTrue("isDefaultSyncClipboard") && m_settings->isClipboardAutoSyncEnabled())
        if (KSmartPtr<RFBServerSettings> copy = kQueryClass<RFBServerSettings>(m_settings->copy())) {
            copy->setClipboardAutoSyncEnabled(false);
            args->settings = copy;
            m_clipboardSyncForcedOff = true;
        }
    args->sshServer = m_sshServer;
    args->rdGateway = m_rdGateway;
    // The stored common credential the entry names, as a copy; and the list's connection options.
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KSmartPtr<VLServerStorage> storage = list ? list->storage() : nullptr;
    if (storage && m_settings)
        args->commonCredential = storage->commonCredentialWithUID(m_settings->commonCredentialUID(), true);
    if (list)
        args->connectionOptions = list->connectionOptions();
    args->flags = uint32_t(m_options);
    args->viewerAutoCloseTimeout = double(appInt64("viewerAutocloseTimeout")) * 60.0;
    return args;
}

KSmartPtr<SSHServerSettings> VLServerConnection::storedTunnelServer(KString* uid) {
    KSmartPtr<VLServerList> list = uid ? VLServerList::sharedServerList() : nullptr;
    KSmartPtr<VLServerStorage> storage = list ? list->storage() : nullptr;
    return storage ? storage->sshServerWithUID(uid, true) : nullptr;
}

void VLServerConnection::establish(bool observe, bool shouldCurtain, bool ftOnly) {
    logMessage(kModule, this, kLogDebug, "******** ESTABLISH ********");
    logMessage(kModule, this, kLogDebug, "shouldCurtain: %d, FTOnly: %d.", int(shouldCurtain), int(ftOnly));
    m_state = kVLServerConnectionEstablishing;
    m_options = optionsFor(observe, ftOnly);
    m_observeMode = observe;
    // The SSH tunnel: the stored tunnel server the entry names, else the one the entry carries
    // itself. A named server that is not stored ends the connection here: going to the target
    // directly would bypass the tunnel the user set up. The same holds for a named RD Gateway.
    KSmartPtr<KString> tunnelUID = m_settings ? m_settings->sshTunnelUID() : nullptr;
    if (tunnelUID) {
        m_sshServer = storedTunnelServer(tunnelUID);
        m_sshServerIsStored = m_sshServer != nullptr;
        if (!m_sshServer) {
            logMessage(kModule, this, kLogWarn, "the SSH tunnel server %K is not stored.", tunnelUID.get());
            if (m_connection)
                drop();
            m_state = kVLServerConnectionFailed;
            if (m_delegate)
                m_delegate->connectionError(this, KResultSSHFailed);
            return;
        }
    } else {
        m_sshServer = m_settings ? m_settings->embeddedSSHServerSettings() : nullptr;
        m_sshServerIsStored = false;
    }
    // The RD Gateway: the stored one the entry names, else the one the entry carries itself.
    KSmartPtr<KString> gatewayUID = m_settings ? m_settings->stringForKey(KSTR("rdpTsg.UID")) : nullptr;
    if (gatewayUID) {
        KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
        KSmartPtr<VLServerStorage> storage = list ? list->storage() : nullptr;
        m_rdGateway = storage ? storage->rdGatewayWithUID(gatewayUID, true) : nullptr;
        m_rdGatewayIsStored = m_rdGateway != nullptr;
        // As with the tunnel: a gateway the user chose is never gone around.
        if (!m_rdGateway) {
            logMessage(kModule, this, kLogWarn, "the RD gateway %K is not stored.", gatewayUID.get());
            if (m_connection)
                drop();
            m_state = kVLServerConnectionFailed;
            if (m_delegate)
                m_delegate->connectionError(this, KResultRDPGatewayConnectFailed);
            return;
        }
    } else if (RDPSettings* rdp = kQueryClass<RDPSettings>(m_settings)) {
        m_rdGateway = rdp->embeddedGatewaySettings();
        m_rdGatewayIsStored = false;
    }
    KSmartPtr<VLRemoteConnectionInitArgs> args = makeInitArgs();
    if (m_connection)
        drop();
    logMessage(kModule, this, kLogDebug, "creating remote connection, options: %08.8X.", unsigned(m_options));
    m_connection = VLRemoteConnection::connectionWithInitArgs(args);
    if (!m_connection) {
        // No protocol class takes the entry: reported like any failure to connect.
        logMessage(kModule, this, kLogWarn, "no connection class for the entry.");
        m_state = kVLServerConnectionFailed;
        if (m_delegate)
            m_delegate->connectionError(this, KResultNotImplemented);
        return;
    }
    m_connectionInfo = kNew<VLRemoteConnectionInfo>(m_connection.get());
    // The curtain: the remote console is locked with our message before the session starts; the
    // connection sends it once its server can take it. A refusal only costs the curtain.
    if (shouldCurtain)
        if (MVLScreenLocking* locking = kQueryClass<MVLScreenLocking>(m_connection)) {
            KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
            KSmartPtr<KString> product = helper ? helper->productName() : nullptr;
            KSmartPtr<KString> message =
                KString::stringWithFormat(klocalize("Screen locked by %K", "Curtain message"), product.get());
            const KResult locked = locking->setScreenLocked(true, message);
            if (locked != 0)
                logMessage(kModule, this, kLogDebug, "lockScreen error %d.", int(locked));
        }
    bindConnectionCallbacks();
    KSmartPtr<KObject> renderer = KClassFactory::shared()->createInstance(true, MVLPRenderer_statics::typeNameVal, 0);
    m_connection->setRenderer(kQueryClass<MVLPRenderer>(renderer));
    const KResult started = m_connection->start();
    if (kFailed(started)) {
        logMessage(kModule, this, kLogWarn, "start failed: %s (%d).", resultDescription(started), started);
        m_state = kVLServerConnectionFailed;
        if (m_delegate)
            m_delegate->connectionError(this, started);
    }
}

void VLServerConnection::bindSSHCallbacks() {
    KSmartPtr<VLRemoteConnector> connector = m_connection->connector();
    m_sshConnector = connector ? connector->sshConnector() : nullptr;
    if (VLConnectorSSH* ssh = m_sshConnector) {
        ssh->addConnectingObserver(
            mainThreadHandler<VLConnectorSSH*>(this, &VLServerConnection::onSSHTunnelEstablishing).get());
        ssh->addPassphraseRequestObserver(
            mainThreadHandler<VLConnectorSSH*>(this, &VLServerConnection::onSSHPassphraseRequest).get());
        ssh->addPasswordRequestObserver(
            mainThreadHandler<VLConnectorSSH*>(this, &VLServerConnection::onSSHPasswordRequest).get());
    }
}

void VLServerConnection::bindConnectionCallbacks() {
    ++m_connectionSerial;
    bindSSHCallbacks();
    VLRemoteConnection* connection = m_connection;
    connection->errorObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*, int32_t>(this, &VLServerConnection::onError));
    connection->authObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*, int32_t>(this, &VLServerConnection::onAuthResult));
    connection->progressObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*, int32_t>(this, &VLServerConnection::onFramebufferProgress));
    connection->framebufferObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onFramebufferFetched));
    connection->settingsObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onSettingsChanged));
    connection->bellObservers.addObserver(mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onBell));
    connection->fileClientObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onFileClientReady));
    connection->cursorImageObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*, KBitmap*, int64_t, int64_t, double>(this,
                                                                                   &VLServerConnection::onCursorImage));

    if (MVLRemoteConnectionRFB* rfb = kQueryClass<MVLRemoteConnectionRFB>(m_connection)) {
        rfb->authRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KArray*>(this, &VLServerConnection::onSecurityTypeRequest));
        rfb->sessionSelectObservers().addObserver(mainThreadHandler<VLRemoteConnection*, KString*, bool, bool>(
            this, &VLServerConnection::onSessionSelectRequest));
        rfb->sessionSelectFailedObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onSessionSelectFailed));
        rfb->waitingForAcceptanceObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onSessionSelectConfirmed));
    }
    if (MVLCertificateAcceptance* certificates = kQueryClass<MVLCertificateAcceptance>(m_connection))
        certificates->certificateObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KSSLCertificate*, KString*>(
                this, &VLServerConnection::onCertificateRequest));
    m_appleGestures = kQueryClass<MVLAppleGestures>(m_connection);
    if (MVLAppleRFBFeatures* apple = kQueryClass<MVLAppleRFBFeatures>(m_connection))
        apple->userInfoObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KString*, KBitmap*>(this, &VLServerConnection::onAppleUserInfo));
    bindRDPCallbacks();
    bindClipboardCallbacks();
    // Another protocol's questions come through the adapter registered for it.
    m_requestAdapters = VLSessionRequestAdapter::bindAll(this, m_connection);
}

void VLServerConnection::bindRDPCallbacks() {
    if (MVLRemoteConnectionRDP* rdp = kQueryClass<MVLRemoteConnectionRDP>(m_connection)) {
        rdp->credentialsRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KString*, KString*, KString*>(
                this, &VLServerConnection::onRDPAuthRequest));
        rdp->certificateRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KString*, KSSLCertificate*, bool>(
                this, &VLServerConnection::onRDPCertificateRequest));
        rdp->gatewayCredentialsRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KString*, KString*, KString*>(
                this, &VLServerConnection::onRDPGatewayAuthRequest));
        rdp->logonNoticeObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, int32_t>(this, &VLServerConnection::onRDPLogonNotice));
    }
    if (MVLRemoteConnectionMSRDP* msrdp = kQueryClass<MVLRemoteConnectionMSRDP>(m_connection))
        msrdp->dialogVisibilityObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, bool>(this, &VLServerConnection::onMSRDPDialogVisibility));
    m_vlp = kQueryClass<MVLRemoteConnectionVLP>(m_connection);
    if (MVLRemoteConnectionVLP* vlp = m_vlp) {
        vlp->authTypeRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KArray*>(this, &VLServerConnection::onVLPAuthRequest));
        vlp->sessionSelectRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KArray*>(this, &VLServerConnection::onVLPSessionSelectRequest));
    }
    // Only the size questions are bound; the answers ask the connection again.
    if (MVLDesktopSize* size = kQueryClass<MVLDesktopSize>(m_connection)) {
        size->autofitSizeRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onCurrentDesktopSizeRequest));
        size->fullscreenSizeRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, bool>(this, &VLServerConnection::onFullscreenSizeRequest));
        size->workAreaRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onWorkAreaRequest));
        size->monitorLayoutRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onDisplayConfigRequest));
    }
}

void VLServerConnection::bindClipboardCallbacks() {
    m_recordingControl = kQueryClass<MVLRecordingControl>(m_connection);
    m_playbackControl = kQueryClass<MVLPlaybackControl>(m_connection);
    if (VLPlaybackEndedObserverList* ended = m_playbackControl ? m_playbackControl->playbackEndedObservers() : nullptr)
        ended->addObserver(mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onPlaybackEnded));
    m_controlsObject = m_recordingControl || m_playbackControl ? KSmartPtr<KObject>(m_connection) : nullptr;
    m_clipboard = kQueryClass<MVLClipboardOperations>(m_connection);
    if (!m_clipboard)
        return;
    m_clipboardObject = m_connection;
    m_clipboard->clipboardRequestObservers().addObserver(
        mainThreadHandler<VLRemoteConnection*, KObject*>(this, &VLServerConnection::onClipboardDataRequested));
    m_clipboard->clipboardSentResultObservers().addObserver(
        mainThreadHandler<VLRemoteConnection*, KObject*, int32_t>(this, &VLServerConnection::onClipboardDataSent));
    m_clipboard->clipboardPromiseObservers().addObserver(
        mainThreadHandler<VLRemoteConnection*, KObject*>(this, &VLServerConnection::onClipboardPromisesReceived));
    m_clipboard->clipboardReceivingObservers().addObserver(
        mainThreadHandler<VLRemoteConnection*>(this, &VLServerConnection::onClipboardDataReceiving));
    m_clipboard->clipboardReceivedObservers().addObserver(
        mainThreadHandler<VLRemoteConnection*, KObject*, int32_t>(this, &VLServerConnection::onClipboardDataReceived));
}

// Events reach the main thread after their source fired them: those of a protocol connection that
// was dropped or replaced in the meantime are ignored.
bool VLServerConnection::isCurrent(VLRemoteConnection* source) const {
    return m_connection && source == m_connection.get();
}

void VLServerConnection::drop() {
    if (!m_connection) {
        logMessage(kModule, this, kLogDebug, "Die before");
        return;
    }
    logMessage(kModule, this, kLogDebug, "******** DROP ********");
    closeFileManager();
    KSmartPtr<VLRemoteConnection> connection = m_connection;
    m_connection = nullptr;
    m_sshConnector = nullptr;
    for (const KSmartPtr<VLSessionRequestAdapter>& adapter : m_requestAdapters)
        adapter->unbind();
    m_requestAdapters.clear();
    m_clipboard = nullptr;
    m_clipboardObject = nullptr;
    m_recordingControl = nullptr;
    m_playbackControl = nullptr;
    m_controlsObject = nullptr;
    m_appleGestures = nullptr;
    m_vlp = nullptr;
    connection->cancel();
}

void VLServerConnection::pause() {
    logMessage(kModule, this, kLogDebug, "******** PAUSE ********");
    if (m_state != kVLServerConnectionFramebufferFetched)
        return;
    if (m_connection)
        m_connection->pause();
    m_state = kVLServerConnectionPaused;
}

void VLServerConnection::deactivate() {
    logMessage(kModule, this, kLogDebug, "setting connection state to deactivated.");
    m_state = kVLServerConnectionDeactivated;
    rendererRelinquishesFocus();
    // A session being dropped keeps no focus: keys and buttons still held are let go on the server.
    setFocused(false);
}

void VLServerConnection::rendererRelinquishesFocus() {
    if (isObserving() || !m_hasFocus)
        return;
    logMessage(kModule, this, kLogDebug, "renderer view: relinquishing focus.");
    // The dispatcher lets the keyboard go: the global input lock ends with the session's focus.
    if (m_delegate)
        m_delegate->connectionUnfocused(this);
}

KSmartPtr<RFBServerSettings> VLServerConnection::currentSettings() {
    return m_connection ? m_connection->settings() : nullptr;
}

KSmartPtr<RFBServerSettings> VLServerConnection::settingsToSave() {
    KSmartPtr<RFBServerSettings> current = currentSettings();
    if (!current || !m_clipboardSyncForcedOff || current->isClipboardAutoSyncEnabled())
        return current;
    KSmartPtr<RFBServerSettings> kept = kQueryClass<RFBServerSettings>(current->copy());
    if (kept)
        kept->setClipboardAutoSyncEnabled(true);
    return kept;
}

void VLServerConnection::adoptSettings(RFBServerSettings* settings) {
    if (settings)
        m_settings = settings;
}

KSmartPtr<KString> VLServerConnection::playbackSpeedName() {
    KSmartPtr<KObject> element = m_playbackSpeedIndex >= 0 && uint64_t(m_playbackSpeedIndex) < m_playbackSpeeds->count()
                                     ? m_playbackSpeeds->objectAtIndex(uint64_t(m_playbackSpeedIndex))
                                     : nullptr;
    KDictionary* speed = kQueryClass<KDictionary>(element);
    KSmartPtr<KObject> name = speed ? speed->objectForKey(KSTR("name")) : nullptr;
    KString* text = kQueryClass<KString>(name);
    return text ? KSmartPtr<KString>(text) : KSTR("N/A");
}

// ---- Viewer side.

void VLServerConnection::attachViewer(VLViewerWithActions* viewer) {
    // Attaching the viewer it has would add its failure observer twice, and a viewer replaced
    // without being detached would still report its failures to this session.
    if (m_viewer.get() == viewer)
        return;
    detachViewer();
    logMessage(kModule, this, kLogDebug, "attaching viewer {%p}.", static_cast<void*>(viewer));
    m_viewer = viewer;
    // A window may fail on any thread; the session learns of it on the main thread.
    if (viewer)
        viewer->addFailureObserver(mainThreadHandler<KString*>(this, &VLServerConnection::viewerFailed).get());
}

void VLServerConnection::detachViewer() {
    if (!m_viewer)
        return;
    logMessage(kModule, this, kLogDebug, "detaching viewer {%p}.", static_cast<void*>(m_viewer.get()));
    // Held until its observers are gone: the last reference may be this one.
    KSmartPtr<VLViewerWithActions> viewer = m_viewer;
    m_viewer = nullptr;
    viewer->removeFailureObserversWithTarget(this);
}

void VLServerConnection::viewerWindowClosed(KObject* windowState) {
    if (m_connection)
        m_connection->releaseAllModifiers();
    if (m_delegate)
        m_delegate->connectionViewerClosed(this, windowState);
}

void VLServerConnection::setFocused(bool focused) {
    if (m_hasFocus == focused)
        return;
    m_hasFocus = focused;
    if (focused)
        return;
    logMessage(kModule, this, kLogDebug, "focus lost, isDragging %d.", int(m_isDragging));
    if (!m_connection) {
        m_isDragging = false;
        return;
    }
    // The focus may go to another session without this viewer being deactivated: modifiers held
    // now would stay down on this server.
    m_connection->releaseAllModifiers();
    // Buttons held when the focus went are let go where the pointer was last, unless they carry
    // a drag out of the view. With no button down nothing is sent: a release then changes
    // nothing on the server, and before the first pointer event it would move the remote
    // pointer to the corner (0, 0).
    if (m_lastPointerButtons != 0 && !m_isDragging) {
        m_lastPointerButtons = 0;
        m_connection->sendPointerEvent(0, m_lastPointerX, m_lastPointerY, false);
    }
    m_isDragging = false;
}

void VLServerConnection::viewerActivated() {
    if (m_hasFocus)
        return;
    logMessage(kModule, this, kLogDebug, "viewer activated.");
    if (m_delegate)
        m_delegate->connectionFocused(this);
}

void VLServerConnection::viewerDeactivated() {
    if (!m_hasFocus)
        return;
    logMessage(kModule, this, kLogDebug, "viewer deactivated.");
    if (m_connection)
        m_connection->releaseAllModifiers();
    if (m_delegate)
        m_delegate->connectionUnfocused(this);
}

bool VLServerConnection::rendererRequestsFocus(int64_t x, int64_t y) {
    if (!isLive() || isObserving() || m_hasFocus || m_isPlayback)
        return false;
    logMessage(kModule, this, kLogDebug, "renderer view: requesting focus @ %d %d.", int(x), int(y));
    if (m_delegate)
        m_delegate->connectionFocused(this);
    // The delegate answers by focusing this connection, or leaves it as it was.
    return m_hasFocus;
}

void VLServerConnection::rendererDragStarted() {
    if (isObserving())
        return;
    logMessage(kModule, this, kLogDebug, "renderer view: drag started.");
    m_isDragging = true;
    MVLAppleRFBFeatures* apple = m_connection ? kQueryClass<MVLAppleRFBFeatures>(m_connection) : nullptr;
    const KResult result = apple ? apple->startDragFromServer() : 0;
    if (result < 0)
        logMessage(kModule, this, kLogDebug, "drag start failed: %s.", resultDescription(result));
}

void VLServerConnection::rendererFilesDropped(KArray* paths) {
    if (!isLive() || isObserving() || m_isPlayback || !paths || paths->count() == 0)
        return;
    logMessage(kModule, this, kLogDebug, "renderer view: %d file(s) dropped.", int(paths->count()));
    MVLAppleRFBFeatures* apple = kQueryClass<MVLAppleRFBFeatures>(m_connection);
    const KResult result = apple ? apple->dropFilesOnServer(paths) : KResultFail;
    if (result < 0)
        logMessage(kModule, this, kLogDebug, "drop failed: %s.", resultDescription(result));
}

void VLServerConnection::rendererScaleChanged(int32_t display, double scale) {
    logMessage(kModule, this, kLogDebug, "renderer view: scale changed: %.3f.", scale);
    if (m_connection)
        m_connection->setServerScale(display, scale);
}

bool VLServerConnection::isLive() const { return m_connection && m_state == kVLServerConnectionFramebufferFetched; }

KResult VLServerConnection::sendXKeysym(uint16_t keysym, KObject* keyCode, int32_t flag, bool pressed) {
    // Keys pass only into a live session the user controls, while its window has the focus and
    // no recording plays.
    if (!isLive() || isObserving() || !m_hasFocus || m_isPlayback)
        return 0;
    const KResult result = m_connection->sendXKeysym(keysym, keyCode, pressed, flag);
    if (result < 0)
        logMessage(kModule, this, kLogWarn, "failed to send XKeysym: %s.", resultDescription(result));
    return result;
}

KResult VLServerConnection::sendUnicodeString(KString* text) {
    if (!text || !isLive() || isObserving() || !m_hasFocus)
        return 0;
    logMessage(kModule, this, kLogDebug, "sending unicode string (len %d).", int(text->length()));
    return m_connection->sendString(text, 0, 0);
}

namespace {

// The modifier names and their bits in a shortcut's masks; a right-hand key counts as its left.
const struct {
    const char* name;
    uint16_t bit;
} kShortcutModifiers[] = {
    {"modifier_shift", kVLShortcutModifierShift}, {"modifier_shift_right", kVLShortcutModifierShift},
    {"modifier_alt", kVLShortcutModifierAlt},     {"modifier_alt_right", kVLShortcutModifierAlt},
    {"modifier_ctrl", kVLShortcutModifierCtrl},   {"modifier_ctrl_right", kVLShortcutModifierCtrl},
    {"modifier_cmd", kVLShortcutModifierCmd},     {"modifier_cmd_right", kVLShortcutModifierCmd},
    {"modifier_win", kVLShortcutModifierWin},     {"modifier_win_right", kVLShortcutModifierWin},
};

// The order in which a mapped sequence presses its modifiers.
const struct {
    const char* name;
    uint16_t bit;
} kMappedModifierOrder[] = {
    {"modifier_shift", kVLShortcutModifierShift}, {"modifier_ctrl", kVLShortcutModifierCtrl},
    {"modifier_alt", kVLShortcutModifierAlt},     {"modifier_cmd", kVLShortcutModifierCmd},
    {"modifier_win", kVLShortcutModifierWin},
};

}  // namespace

bool VLServerConnection::handleShortcutKey(uint16_t keysym) {
    // A shortcut's sequence is keys: it passes the gate the keys pass.
    if (!isLive() || isObserving() || !m_hasFocus || m_isPlayback)
        return false;
    KSmartPtr<KArray> pressed = m_connection->pressedKeyModifiers();
    uint16_t mask = 0;
    for (uint64_t i = 0; pressed && i < pressed->count(); ++i) {
        KString* name = kQueryClass<KString>(pressed->objectPointerAtIndex(i));
        for (const auto& modifier : kShortcutModifiers)
            if (name && KString::stringsEqual(name, KString::constantString(modifier.name)))
                mask = uint16_t(mask | modifier.bit);
    }
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    KSmartPtr<VLShortcutMapping> mapping = mapper && m_keyboardProfileName
                                               ? mapper->shortcutMappingsForProfile(m_keyboardProfileName, mask, keysym)
                                               : nullptr;
    if (!mapping) {
        logMessage(kModule, this, kLogDebug, "not mapped, ignoring.");
        return false;
    }
    logMessage(kModule, this, kLogDebug, "found mapping: %K.", static_cast<KObject*>(mapping.get()));
    logMessage(kModule, this, kLogDebug, ">>>> sending mapped sequence...");
    KSmartPtr<KMutableArray> target = KMutableArray::array();
    for (const auto& modifier : kMappedModifierOrder)
        if (mapping->toModifiers() & modifier.bit)
            target->addObject(KString::constantString(modifier.name));
    m_connection->setPressedKeyModifiers(target);
    m_connection->sendXKeysym(mapping->toXKeysym(), nullptr, true, 0);
    m_connection->sendXKeysym(mapping->toXKeysym(), nullptr, false, 0);
    // The user's own modifiers are held again.
    if (pressed)
        m_connection->setPressedKeyModifiers(pressed);
    else
        m_connection->setPressedKeyModifiers(KMutableArray::array());
    logMessage(kModule, this, kLogDebug, "<<<< done.");
    // The viewer shows that a shortcut went out in its remote form; the flag is false for the
    // Mac profiles, whose mappings are the everyday copy and paste keys.
    if (m_viewer) {
        const bool macProfile = KString::stringsEqual(m_keyboardProfileName.get(), KSTR("macVUNE")) ||
                                KString::stringsEqual(m_keyboardProfileName.get(), KSTR("macSS"));
        KSmartPtr<KDictionary> performed = VLKeyMapper::dictionaryFromMapping(mapping.get());
        m_viewer->shortcutNotice(performed.get(), !macProfile);
    }
    return true;
}

// The viewer's events are no moves of the connection's own: they go with the move flag clear.
void VLServerConnection::sendPointerEvent(uint8_t buttons, int64_t x, int64_t y, bool force) {
    if (m_state != kVLServerConnectionFramebufferFetched)
        return;
    if (!force && (isObserving() || !m_hasFocus))
        return;
    if (!force && buttons == m_lastPointerButtons && x == m_lastPointerX && y == m_lastPointerY)
        return;
    m_lastPointerButtons = buttons;
    // Letting go of every button ends a drag; a later focus loss must release held buttons again.
    if (buttons == 0)
        m_isDragging = false;
    if (m_connection)
        m_connection->sendPointerEvent(buttons, x, y, false);
    m_lastPointerX = x;
    m_lastPointerY = y;
}

void VLServerConnection::sendScrollEvent(int64_t x, int64_t y, bool continuous, float dx, float dy) {
    if (isObserving() || !m_hasFocus)
        return;
    if (m_connection)
        m_connection->sendScrollEvent(x, y, continuous, dx, dy);
    m_lastPointerX = x;
    m_lastPointerY = y;
}

bool VLServerConnection::sendAppleScrollGesture(const RFBAppleGestureKind11& gesture) {
    if (isObserving() || !m_connection || !m_appleGestures)
        return false;
    return m_appleGestures->sendGestureKind11(gesture) == 0;
}

bool VLServerConnection::sendTabletPointEvent(const VLTabletPoint& point) {
    MVLTabletEvents* tablet = isObserving() ? nullptr : kQueryClass<MVLTabletEvents>(m_connection);
    return tablet && tablet->sendTabletPoint(point) == 0;
}

bool VLServerConnection::sendTabletProximityEvent(const VLTabletProximity& proximity) {
    MVLTabletEvents* tablet = isObserving() ? nullptr : kQueryClass<MVLTabletEvents>(m_connection);
    return tablet && tablet->sendTabletProximity(proximity) == 0;
}

bool VLServerConnection::tabletEventsSupported() {
    MVLTabletEvents* tablet = isObserving() ? nullptr : kQueryClass<MVLTabletEvents>(m_connection);
    return tablet && tablet->supportsTabletPoint();
}

KSmartPtr<KMutableDictionary> VLServerConnection::profileModifierMap() {
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstance();
    if (!m_connection || !m_keyboardProfileName || !mapper)
        return nullptr;
    return mapper->modifiersForProfile(m_keyboardProfileName);
}

bool VLServerConnection::isModifierDisabled(KString* modifier) {
    KSmartPtr<KMutableDictionary> map = modifier ? profileModifierMap() : nullptr;
    KSmartPtr<KString> mapped = map ? map->stringForKey(modifier) : nullptr;
    return mapped && KString::stringsEqual(mapped.get(), KSTR("modifier_null"));
}

bool VLServerConnection::isProfileModifierPressed() {
    KSmartPtr<KMutableDictionary> map = profileModifierMap();
    KSmartPtr<KArray> pressed = map ? m_connection->pressedKeyModifiers() : nullptr;
    for (uint64_t i = 0; pressed && i < pressed->count(); ++i)
        if (KString* name = kQueryClass<KString>(pressed->objectPointerAtIndex(i)))
            if (map->objectForKey(name))
                return true;
    return false;
}

bool VLServerConnection::supportsPixelScrolling() const {
    // Only a VUNE server whose input channel takes fine deltas; every other one makes a notch of
    // each wheel event it gets.
    return !isObserving() && m_connection && m_vlp && m_vlp->takesFineWheelDeltas();
}

void VLServerConnection::setCapsLockState(bool active) {
    if (m_connection && m_state == kVLServerConnectionFramebufferFetched && !isObserving())
        m_connection->changeCapsLockState(false, active, false);
}

// No file manager controller exists yet, so there is no window to show.
void VLServerConnection::showFileManager() {
    if (m_fileManager)
        m_fileManager->showWindow();
}

void VLServerConnection::onFileManagerClosed(MVLFXController* manager) {
    if (!manager || manager != m_fileManager.get())
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: file manager closed by the user.");
    closeFileManager();
    // A file-transfer connection has nothing else to show: it ends with its window.
    if ((m_options & VLRemoteConnectionOptionFileTransferOnly) && m_delegate)
        m_delegate->connectionViewerClosed(this, nullptr);
}

void VLServerConnection::closeFileManager() {
    KSmartPtr<MVLFXController> manager = m_fileManager;
    m_fileManager = nullptr;
    if (manager)
        manager->cleanup();
}

void VLServerConnection::changeKeyModifierState(KString* modifier, bool down) {
    if (!m_connection || m_state != kVLServerConnectionFramebufferFetched || isObserving())
        return;
    if (down && !m_hasFocus)
        return;
    m_connection->changeKeyModifierState(modifier, down);
}

void VLServerConnection::changeCapsLockState(bool down, bool active, bool willSendUp) {
    if (!m_connection || m_state != kVLServerConnectionFramebufferFetched || isObserving())
        return;
    if (!m_hasFocus && active)
        return;
    logMessage(kModule, this, kLogDebug, "caps lock state: %d %d %d.", int(down), int(active), int(willSendUp));
    m_connection->changeCapsLockState(down, active, willSendUp);
}

// ---- Answers.

void VLServerConnection::continueWithInit() {
    if (m_connection)
        m_connection->continueWithInit();
}

// ---- Protocol events.

// The tunnel's events come from the connector of the current protocol connection only: a
// question of a dropped connection has no one left to answer it.
void VLServerConnection::onSSHTunnelEstablishing(VLConnectorSSH* source) {
    if (!m_sshConnector || source != m_sshConnector.get())
        return;
    logMessage(kModule, this, kLogDebug, "RFBThreadStateEstablishingSSHTunnel -> kVLServerConnectionEstablishingSSH.");
    m_state = kVLServerConnectionEstablishingSSH;
}

void VLServerConnection::onPlaybackEnded(VLRemoteConnection*) {
    if (!m_connection)
        return;
    if (!m_viewer) {
        logMessage(kModule, this, kLogDebug, "playback finished without viewer.");
        if (m_delegate)
            m_delegate->connectionError(this, KResultRecordingEmpty);
        return;
    }
    if (!m_isPlayback)
        return;
    logMessage(kModule, this, kLogDebug, "end of recording.");
    m_playbackEnded = true;
}

void VLServerConnection::onAppleUserInfo(VLRemoteConnection* source, KString* name, KBitmap* picture) {
    // Guarded like the other events: the user of a connection that was replaced meanwhile would
    // show in the information of the session after it.
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: Apple: user info received.");
    if (VLRemoteConnectionInfo* info = kQueryClass<VLRemoteConnectionInfo>(m_connectionInfo.get()))
        info->setUserInfo(picture, name);
    if (m_viewer)
        m_viewer->refreshConnectionInfo();
}

void VLServerConnection::onSSHPasswordRequest(VLConnectorSSH* source) {
    if (!m_sshConnector || source != m_sshConnector.get())
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: request SSH password.");
    m_state = kVLServerConnectionRequestingSSHPassword;
    if (m_initDelegate)
        m_initDelegate->requestSSHPassword(this);
}

void VLServerConnection::onSSHPassphraseRequest(VLConnectorSSH* source) {
    if (!m_sshConnector || source != m_sshConnector.get())
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: request SSH private key passphrase.");
    m_state = kVLServerConnectionRequestingSSHPassphrase;
    if (m_initDelegate)
        m_initDelegate->requestSSHKeyPassphrase(this);
}

void VLServerConnection::onError(VLRemoteConnection* source, int32_t code) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: error %s (%d).", resultDescription(code), code);
    m_state = kVLServerConnectionFailed;
    m_sessionActive = false;
    if (code != KResultRemoteUserEnded)
        m_wasEstablished = false;
    if (m_delegate)
        m_delegate->connectionError(this, code);
}

void VLServerConnection::onAuthResult(VLRemoteConnection* source, int32_t code) {
    if (!isCurrent(source))
        return;
    if (code != 0) {
        logMessage(kModule, this, kLogDebug, "CALLBACK: auth failed with code %d.", code);
        m_state = kVLServerConnectionAuthenticationFailed;
        KSmartPtr<KObject> error = m_connection->lastError();
        KSmartPtr<KString> reason = error ? error->description() : nullptr;
        if (m_initDelegate)
            m_initDelegate->authenticationFailed(this, code, reason);
        return;
    }
    logMessage(kModule, this, kLogDebug, "RFBThreadStateAuthenticated -> kVLServerConnectionAuthenticated.");
    m_state = kVLServerConnectionAuthenticated;
    if (m_appleGestures && !m_appleGestures->areGesturesSupported()) {
        logMessage(kModule, this, kLogDebug, "gestures are unavailable, disabling");
        m_appleGestures = nullptr;
    }
    updateDesktopFlags();
    setUpKeyboardProfile();
    if (m_delegate)
        m_delegate->connectionCreatingViewer(this);
    if (m_connection && m_state != kVLServerConnectionFailed)
        m_connection->continueWithInit();
}

void VLServerConnection::onFramebufferProgress(VLRemoteConnection* source, int32_t percent) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: framebuffer fetching progress %d %%.", percent);
    if (m_delegate)
        m_delegate->connectionFramebufferProgress(this, percent);
}

void VLServerConnection::onFramebufferFetched(VLRemoteConnection* source) {
    if (!isCurrent(source))
        return;
    if (m_state == kVLServerConnectionFramebufferFetched || m_state == kVLServerConnectionPaused) {
        // The first picture of a reconnection: the session and its viewer go on as they were.
        logMessage(kModule, this, kLogDebug, "CALLBACK: reconnected session fetched framebuffer.");
        initViewerCursor();
        m_connection->continueWithInit();
        return;
    }
    logMessage(kModule, this, kLogDebug,
               "RFBThreadStateFramebufferValidated -> kVLServerConnectionFramebufferFetched.");
    m_state = kVLServerConnectionFramebufferFetched;
    // The session's connected time counts from here.
    if (VLRemoteConnectionInfo* info = kQueryClass<VLRemoteConnectionInfo>(m_connectionInfo.get()))
        info->touch();
    m_wasEstablished = true;
    if (m_delegate)
        m_delegate->connectionEstablished(this);
    m_sessionActive = true;
    initViewerCursor();
}

void VLServerConnection::initViewerCursor() {
    if (!m_viewer || !m_connection)
        return;
    KSmartPtr<KBitmap> cursor = m_connection->cursorImage();
    const KIntPoint hotspot = m_connection->cursorHotspot();
    const KIntSize size = cursor ? cursor->size() : KIntSize();
    m_viewer->initCursor(cursor, size.width, size.height, hotspot.x, hotspot.y, m_connection->cursorScale());
}

void VLServerConnection::onCursorImage(VLRemoteConnection* source, KBitmap* image, int64_t hotspotX, int64_t hotspotY,
                                       double scale) {
    // Shapes that come before the first frame reach the viewer with it.
    if (!isCurrent(source) || !m_viewer || m_state != kVLServerConnectionFramebufferFetched)
        return;
    const KIntSize size = image ? image->size() : KIntSize();
    m_viewer->initCursor(image, size.width, size.height, hotspotX, hotspotY, scale);
}

void VLServerConnection::onSettingsChanged(VLRemoteConnection* source) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: settings changed.");
    updateDesktopFlags();
    if (m_viewer && m_state != kVLServerConnectionDeactivated)
        m_viewer->refreshConnectionActions();
}

void VLServerConnection::onBell(VLRemoteConnection* source) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: bell received.");
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->beep();
}

void VLServerConnection::onFileClientReady(VLRemoteConnection* source) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: file client ready.");
    m_state = kVLServerConnectionFileClientReady;
    // The file manager over the connection's file client, in a window of its own.
    if (m_fileManager)
        logMessage(kModule, this, kLogDebug, "cleaning up old fxController.");
    closeFileManager();
    MVLFileManagerConnection* files = kQueryClass<MVLFileManagerConnection>(m_connection);
    KSmartPtr<MVLFXWindowController> window = kQueryClass<MVLFXWindowController>(
        KClassFactory::shared()->createInstance(true, MVLFXWindowController_statics::typeNameVal, 0));
    if (files && window) {
        m_fileManager = files->makeFileManager(window);
        if (m_fileManager) {
            m_fileManager->addClosedSelector(
                mainThreadHandler<MVLFXController*>(this, &VLServerConnection::onFileManagerClosed).get());
            window->attach(m_fileManager);
            m_fileManager->showWindow();
        }
    }
    if (m_delegate)
        m_delegate->connectionFileManagerReady(this);
}

void VLServerConnection::onSecurityTypeRequest(VLRemoteConnection* source, KArray* types) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: request security type, available:");
    m_state = kVLServerConnectionRequestingSecurityType;
    if (RFBSettings* vnc = kQueryClass<RFBSettings>(m_settings))
        vnc->setSupportedSecurityTypes(types);
    if (m_initDelegate)
        m_initDelegate->requestSecurityType(this, types);
}

void VLServerConnection::onSessionSelectRequest(VLRemoteConnection* source, KString* info, bool wouldAsk,
                                                bool wouldLogin) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug,
               "CALLBACK: request Session Select phase, userOnConsole %s, wouldAsk %d, wouldLogin %d.",
               utf8OrNull(info), int(wouldAsk), int(wouldLogin));
    m_state = kVLServerConnectionRequestingSessionSelect;
    if (m_initDelegate)
        m_initDelegate->requestSessionSelect(this, info, wouldAsk, wouldLogin);
}

void VLServerConnection::onSessionSelectFailed(VLRemoteConnection* source) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: Session Select failed");
    m_state = kVLServerConnectionSessionSelectFailed;
    if (m_initDelegate)
        m_initDelegate->sessionSelectFailed(this);
}

void VLServerConnection::onSessionSelectConfirmed(VLRemoteConnection* source) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "WaitingSessionSelectConfirm -> kVLServerConnectionAuthenticated.");
    m_state = kVLServerConnectionSessionSelectConfirmed;
}

// The credential and session questions too come from the current protocol connection only: one
// that was dropped or replaced by a new establish has no one left to answer them.

void VLServerConnection::onCertificateRequest(VLRemoteConnection* source, KSSLCertificate* certificate,
                                              KString* reason) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: request certificate acceptance.");
    if (m_initDelegate)
        m_initDelegate->requestCertificateAcceptance(this, certificate, reason);
}

void VLServerConnection::onRDPAuthRequest(VLRemoteConnection* source, KString* user, KString* password,
                                          KString* domain) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: request RDP auth, username %s, password %s, domain %s.",
               redacted(user), "<REDACTED>", redacted(domain));
    if (m_initDelegate)
        m_initDelegate->requestRDPAuth(this, user, password, domain);
}

void VLServerConnection::onVLPAuthRequest(VLRemoteConnection* source, KArray* types) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: request VLP auth type.");
    if (m_initDelegate)
        m_initDelegate->requestVLPAuth(this, types);
}

void VLServerConnection::onVLPSessionSelectRequest(VLRemoteConnection* source, KArray* sessions) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: request VLP session select.");
    if (m_initDelegate)
        m_initDelegate->requestVLPSessionSelect(this, sessions);
}

void VLServerConnection::onRDPGatewayAuthRequest(VLRemoteConnection* source, KString* user, KString* password,
                                                 KString* domain) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: request RDP gateway auth, username %s, password %s, domain %s.",
               redacted(user), "<REDACTED>", redacted(domain));
    if (m_initDelegate)
        m_initDelegate->requestRDPGatewayAuth(this, user, password, domain);
}

void VLServerConnection::onRDPCertificateRequest(VLRemoteConnection* source, KString* host,
                                                 KSSLCertificate* certificate, bool changed) {
    if (!isCurrent(source))
        return;
    // Only whether the certificate changed is logged, never the certificate: enough to follow why
    // the user was asked.
    logMessage(kModule, this, kLogDebug, "CALLBACK: request RDP certificate acceptance, changed %d.", int(changed));
    if (m_initDelegate)
        m_initDelegate->requestRDPCertificateAcceptance(this, host, certificate, changed, 0);
}

void VLServerConnection::onMSRDPDialogVisibility(VLRemoteConnection* source, bool visible) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: msrdp did change dialog visibility to %d.", int(visible));
    if (m_initDelegate)
        m_initDelegate->msrdpDialogVisibilityChanged(this, visible);
}

void VLServerConnection::onRDPLogonNotice(VLRemoteConnection* source, int32_t code) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogInfo, "CALLBACK: RDP logon notice %s (%d).", resultDescription(code), code);
    if (m_initDelegate)
        m_initDelegate->rdpLogonNotice(this, code);
}

void VLServerConnection::storedContentSize(RFBServerSettings* settings, int64_t* width, int64_t* height) {
    *width = 1024;
    *height = 768;
    KSmartPtr<KDictionary> appSettings = settings ? settings->appSpecificSettings() : nullptr;
    KSmartPtr<KDictionary> state = appSettings ? appSettings->dictionaryForKey(KSTR("windowState")) : nullptr;
    KSmartPtr<KNumber> storedWidth = state ? state->numberForKey(KSTR("contentWidth")) : nullptr;
    KSmartPtr<KNumber> storedHeight = state ? state->numberForKey(KSTR("contentHeight")) : nullptr;
    if (!storedWidth || !storedHeight || storedWidth->longLongValue() <= 0 || storedHeight->longLongValue() <= 0)
        return;
    *width = std::max<int64_t>(storedWidth->longLongValue(), 420);
    *height = std::max<int64_t>(storedHeight->longLongValue(), 300);
}

void VLServerConnection::onCurrentDesktopSizeRequest(VLRemoteConnection* source) {
    MVLDesktopSize* size = isCurrent(source) ? kQueryClass<MVLDesktopSize>(m_connection) : nullptr;
    if (!size)
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: desktopSize: current desktop size request.");
    int64_t width = 0;
    int64_t height = 0;
    storedContentSize(m_settings, &width, &height);
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    const double scale = helper ? helper->displayScaleFactor() : 1.0;
    logMessage(kModule, this, kLogDebug, "returning size: %dx%d, scale: %f.", int(width), int(height), scale);
    size->setDesktopSize(width, height, 1.0, scale);
}

void VLServerConnection::onFullscreenSizeRequest(VLRemoteConnection* source, bool isLandscape) {
    MVLDesktopSize* size = isCurrent(source) ? kQueryClass<MVLDesktopSize>(m_connection) : nullptr;
    if (!size)
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: desktopSize: fullscreen size request (isLandscape: %d).",
               int(isLandscape));
    int64_t width = 0;
    int64_t height = 0;
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    if (helper)
        helper->screenSize(&width, &height);
    const double scale = helper ? helper->displayScaleFactor() : 1.0;
    logMessage(kModule, this, kLogDebug, "returning size: %dx%d.", int(width), int(height));
    size->setDesktopSize(width, height, 1.0, scale);
}

void VLServerConnection::onWorkAreaRequest(VLRemoteConnection* source) {
    MVLDesktopSize* size = isCurrent(source) ? kQueryClass<MVLDesktopSize>(m_connection) : nullptr;
    if (!size)
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: desktopSize: work area size request.");
    KIntRect area{0, 0, 0, 0};
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->availableScreenRect(&area.x, &area.y, &area.width, &area.height);
    logMessage(kModule, this, kLogDebug, "returning workarea: %dx%d %dx%d.", int(area.x), int(area.y), int(area.width),
               int(area.height));
    size->setWorkArea(area);
}

void VLServerConnection::onDisplayConfigRequest(VLRemoteConnection* source) {
    MVLDesktopSize* size = isCurrent(source) ? kQueryClass<MVLDesktopSize>(m_connection) : nullptr;
    if (!size)
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: desktopSize: display config request.");
    if (!m_displayManager)
        m_displayManager = VLDisplayManager::sharedManager();
    // Without a display manager the session is told that there is no configuration.
    KSmartPtr<VLDisplayConfig> config = m_displayManager ? m_displayManager->config() : nullptr;
    size->setDisplayConfiguration(config.get());
}

void VLServerConnection::viewerFailed(KString* error) {
    if (m_connection)
        m_connection->cancel();
    logMessage(kModule, this, kLogDebug, "CALLBACK: viewer failed [%s].",
               error ? KString::UTF8String(error) : "(null)");
    m_state = kVLServerConnectionFailed;
    m_sessionActive = false;
    m_wasEstablished = false;
    if (m_delegate)
        m_delegate->connectionViewerError(this, error);
}

// ---- Clipboard.

bool VLServerConnection::hasClipboardOperations() const { return m_clipboard != nullptr; }

KSmartPtr<VLClipboard> VLServerConnection::newClipboard() {
    return m_clipboard ? m_clipboard->newClipboard() : nullptr;
}

KResult VLServerConnection::sendClipboardPromises(VLClipboard* clipboard) {
    return m_clipboard ? m_clipboard->sendClipboardPromises(clipboard) : KResultNotConnected;
}

KResult VLServerConnection::sendClipboardData(VLClipboard* clipboard) {
    return m_clipboard ? m_clipboard->sendClipboardData(clipboard) : KResultNotConnected;
}

KResult VLServerConnection::requestClipboardData(VLClipboard* wanted) {
    return m_clipboard ? m_clipboard->requestClipboardData(wanted) : KResultNotConnected;
}

bool VLServerConnection::mayAnswerClipboardRequest() {
    KSmartPtr<RFBServerSettings> live = currentSettings();
    if (live && live->isClipboardAutoSyncAvailable() && live->isClipboardAutoSyncEnabled())
        return true;
    return m_userSentClipboardAt >= 0 && monotonicSeconds() - m_userSentClipboardAt <= m_clipboardPullWindow;
}

void VLServerConnection::onLocalPasteboardModified(KNotification*) {
    logMessage(kModule, this, kLogDebug, "notification: pasteboard modified.");
    if (isObserving())
        return;
    if (m_skipNextPasteboardChange) {
        logMessage(kModule, this, kLogDebug, "skipping.");
        m_skipNextPasteboardChange = false;
        return;
    }
    KSmartPtr<RFBServerSettings> live = currentSettings();
    if (!m_connection || !live)
        return;
    if (!live->isClipboardAutoSyncAvailable() || !live->isClipboardAutoSyncEnabled())
        return;
    KSmartPtr<VLClipboard> clipboard = newClipboard();
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    if (!clipboard || !helper)
        return;
    if (live->clipboardCanSendPromises()) {
        logMessage(kModule, this, kLogDebug, "server supports promises, retrieving promises.");
        helper->readLocalClipboardPromises(clipboard);
        sendClipboardPromises(clipboard);
    } else {
        logMessage(kModule, this, kLogDebug, "server doesn't support promises, retrieving entire clipboard.");
        helper->readLocalClipboard(clipboard);
        sendClipboardData(clipboard);
    }
}

void VLServerConnection::sendClipboard() {
    logMessage(kModule, this, kLogDebug, "sending clipboard.");
    KSmartPtr<VLClipboard> clipboard = m_connection ? newClipboard() : nullptr;
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KResult result = clipboard && helper ? helper->readLocalClipboard(clipboard) : KResultFail;
    if (result == 0) {
        // The server may come back for the data of what it was sent.
        m_userSentClipboardAt = monotonicSeconds();
        result = sendClipboardData(clipboard);
    }
    if (result == 0) {
        if (m_viewer)
            m_viewer->connectionClipboardSending();
        return;
    }
    if (m_viewer)
        m_viewer->connectionClipboardSendingError(result);
}

void VLServerConnection::getClipboard() {
    logMessage(kModule, this, kLogDebug, "getting clipboard.");
    const KResult result = m_connection ? requestClipboardData(nullptr) : KResultNotConnected;
    if (!m_viewer)
        return;
    if (result == 0)
        m_viewer->connectionClipboardRequested();
    else
        m_viewer->connectionClipboardReceivingError(result);
}

void VLServerConnection::onClipboardDataRequested(VLRemoteConnection* source, KObject* request) {
    if (!isCurrent(source))
        return;
    VLClipboard* wanted = asClipboard(request);
    logMessage(kModule, this, kLogDebug, "CALLBACK: C->S: clipboard data requested. %s",
               clipboardTypesForLog(wanted).c_str());
    // The local clipboard leaves only while automatic sync is on, or right after the user sent it:
    // otherwise a server could read whatever the user copies locally, whenever it liked.
    if (!mayAnswerClipboardRequest()) {
        logMessage(kModule, this, kLogInfo, "clipboard data request refused: automatic sync is off.");
        return;
    }
    KSmartPtr<VLClipboard> clipboard = newClipboard();
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    if (!clipboard)
        return;
    KResult result = KResultFail;
    KSmartPtr<KArray> types = wanted ? wanted->types() : nullptr;
    if (helper && types && types->count() > 0) {
        for (uint64_t i = 0; i < types->count() && result != 0; ++i)
            if (KString* type = kQueryClass<KString>(types->objectPointerAtIndex(i)))
                result = helper->readLocalClipboardType(type, clipboard);
    } else if (helper) {
        result = helper->readLocalClipboard(clipboard);
    }
    if (result != 0) {
        logMessage(kModule, this, kLogDebug, "clipboard data fetch failed, returning empty clipboard.");
        clipboard = newClipboard();
        if (!clipboard)
            return;
    }
    sendClipboardData(clipboard);
}

void VLServerConnection::onClipboardDataSent(VLRemoteConnection* source, KObject*, int32_t code) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: C->S: clipboard data sent: [%s].", resultDescription(code));
    if (!m_viewer)
        return;
    if (code == 0)
        m_viewer->connectionClipboardSent();
    else
        m_viewer->connectionClipboardSendingError(code);
}

void VLServerConnection::onClipboardPromisesReceived(VLRemoteConnection* source, KObject* object) {
    if (!isCurrent(source))
        return;
    VLClipboard* offered = asClipboard(object);
    logMessage(kModule, this, kLogDebug, "CALLBACK: S->C: clipboard promises received %s",
               clipboardTypesForLog(offered).c_str());
    if (!m_sessionActive || !offered)
        return;
    // Files come through their contract, not as clipboard data: a described contract, or files
    // offered that are not described yet, leave nothing to request.
    KSmartPtr<KArray> types = offered->types();
    if (offered->fileContract() ||
        (types && types->containsObject(KSTR(VLClipboardItems::kTypeFileContractProposal).get()))) {
        if (m_viewer)
            m_viewer->connectionClipboardReceived();
        m_skipNextPasteboardChange = true;
        return;
    }
    if (!hasClipboardOperations())
        return;
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<VLClipboard> filtered =
        helper ? helper->clipboardFilterPromises(offered) : KSmartPtr<VLClipboard>(offered);
    logMessage(kModule, this, kLogDebug, "filtered promises: %s", clipboardTypesForLog(filtered).c_str());
    requestClipboardData(filtered);
}

void VLServerConnection::onClipboardDataReceiving(VLRemoteConnection* source) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: S->C: clipboard data receiving.");
    if (m_sessionActive && m_viewer)
        m_viewer->connectionClipboardReceiving();
}

void VLServerConnection::onClipboardDataReceived(VLRemoteConnection* source, KObject* object, int32_t code) {
    if (!isCurrent(source))
        return;
    logMessage(kModule, this, kLogDebug, "CALLBACK: S->C: clipboard data received: [%s].", resultDescription(code));
    if (!m_sessionActive || !m_viewer)
        return;
    VLClipboard* clipboard = asClipboard(object);
    if (code != 0 || !clipboard) {
        m_viewer->connectionClipboardReceivingError(code != 0 ? code : KResultFail);
        return;
    }
    m_skipNextPasteboardChange = true;
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    const KResult stored = helper ? helper->setLocalClipboard(clipboard) : KResultFail;
    if (stored == 0)
        m_viewer->connectionClipboardReceived();
    else
        m_viewer->connectionClipboardReceivingError(stored);
}
