#include "dispatcher/VLMultiViewerConnection.h"

#include "connection/MVLAppleRFBFeatures.h"
#include "connection/MVLPRenderer.h"
#include "connection/MVLRemoteConnectionRFB.h"
#include "connection/MVLRemoteConnectionVLP.h"
#include "connection/VLConnectorSSH.h"
#include "connection/VLRemoteConnection.h"
#include "connection/VLRemoteConnectionInitArgs.h"
#include "connection/VLRemoteConnector.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KLogText.h"
#include "core/KNumber.h"
#include "core/KResult.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "dispatcher/MVLMultiViewerConnectionDelegate.h"
#include "dispatcher/VLRFBRequestAdapter.h"
#include "dispatcher/VLSSHRequestAdapter.h"
#include "dispatcher/VLSessionRequestAdapter.h"
#include "dispatcher/VLVLPRequestAdapter.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLPSettings.h"
#include "imaging/KBitmap.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"

namespace {

const char* const kModule = "MVConnection";

// Performed on the protocol thread, it posts a bound copy to the main thread without waiting;
// the post keeps the tile alive until the handler has run.
template <class... Args, class Method>
KSmartPtr<KSpecificSelectorThreadMethod<VLMultiViewerConnection, Args...>>
mainThreadHandler(VLMultiViewerConnection* target, Method method) {
    return kNew<KSpecificSelectorThreadMethod<VLMultiViewerConnection, Args...>>(target, method, nullptr);
}

KSmartPtr<KString> errorDescriptionOf(VLRemoteConnection* connection) {
    KSmartPtr<KObject> error = connection ? connection->lastError() : nullptr;
    return error ? error->description() : nullptr;
}

}  // namespace

VLMultiViewerConnection::VLMultiViewerConnection(MVLMultiViewerConnectionDelegate* delegate,
                                                 RFBServerSettings* settings, int32_t quality)
    : m_info(KMutableDictionary::dictionary()),
      m_delegate(delegate),
      m_settings(settings),
      m_cancelled(false),
      m_ready(false) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} ctor.", static_cast<void*>(this));
    applyQualityToSettings(settings, quality);
}

VLMultiViewerConnection::~VLMultiViewerConnection() {
    logMessage(kModule, nullptr, kLogDebug, "{%p} dtor.", static_cast<void*>(this));
    unbindAdapters();
}

void VLMultiViewerConnection::unbindAdapters() {
    std::vector<KSmartPtr<VLSessionRequestAdapter>> adapters;
    adapters.swap(m_requestAdapters);
    for (const KSmartPtr<VLSessionRequestAdapter>& adapter : adapters)
        adapter->unbind();
}

KSmartPtr<RFBServerSettings> VLMultiViewerConnection::requestSettings() const {
    KSmartPtr<RFBServerSettings> live = m_connection ? m_connection->settings() : nullptr;
    return live ? live : m_settings;
}

void VLMultiViewerConnection::askUser(VLSessionRequest* request) {
    if (!request)
        return;
    KSmartPtr<VLSessionRequest> held(request);
    passRequest(request);
    if (m_cancelled || !m_delegate) {
        if (request->reply())
            request->reply()->cancel();
        return;
    }
    m_delegate->connectionRequestAnswer(this, request);
}

void VLMultiViewerConnection::passRequest(VLSessionRequest* request) {
    VLSessionRequestAdapter::passRequest(m_requestAdapters, request);
}

int32_t VLMultiViewerConnection::connectionOptions() {
    return VLRemoteConnectionOptionObserve | VLRemoteConnectionOptionNoSound | VLRemoteConnectionOptionAutoReconnect;
}

void VLMultiViewerConnection::applyQualityToSettings(RFBServerSettings* settings, int32_t quality) {
    if (!settings)
        return;
    if (RFBSettings* vnc = kQueryClass<RFBSettings>(settings)) {
        if (vnc->isAppleServer()) {
            logMessage(kModule, nullptr, kLogDebug,
                       quality == 0 ? "quality 0: apple bw." : "quality 1: apple adaptive.");
            vnc->setAppleQualityLevel(quality == 0 ? KSTR("apple.qualityLevelBlackAndWhite")
                                                   : KSTR("apple.qualityLevelHigh"));
        } else {
            logMessage(kModule, nullptr, kLogDebug, quality == 0 ? "quality 0: bpp 8." : "quality 1: bpp 32.");
            vnc->setPreferredBpp(KNumber::numberWithInt(quality == 0 ? 8 : 32));
        }
        return;
    }
    if (VLPSettings* vune = kQueryClass<VLPSettings>(settings)) {
        logMessage(kModule, nullptr, kLogDebug, quality == 0 ? "quality 0: smooth." : "quality 1: balanced.");
        vune->setValueForKey(quality == 0 ? KSTR("vlp.qualityLevel.smooth") : KSTR("vlp.qualityLevel.balanced"),
                             KSTR("vlp.qualityLevel"));
    }
}

KSmartPtr<VLRemoteConnectionInitArgs> VLMultiViewerConnection::makeInitArgs() {
    KSmartPtr<VLRemoteConnectionInitArgs> args = kNew<VLRemoteConnectionInitArgs>();
    args->settings = m_settings;
    // Tunnel servers, gateways and common credentials are found only among the stored ones, as
    // copies, by the entry's links; an entry's embedded tunnel keys give no tunnel here.
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KSmartPtr<VLServerStorage> storage = list ? list->storage() : nullptr;
    if (storage && m_settings) {
        args->sshServer = storage->sshServerWithUID(m_settings->sshTunnelUID(), true);
        args->rdGateway = storage->rdGatewayWithUID(m_settings->stringForKey(KSTR("rdpTsg.UID")), true);
        args->commonCredential = storage->commonCredentialWithUID(m_settings->commonCredentialUID(), true);
    }
    if (list)
        args->connectionOptions = list->connectionOptions();
    args->flags = uint32_t(connectionOptions());
    return args;
}

void VLMultiViewerConnection::establish() {
    logMessage(kModule, nullptr, kLogDebug, "{%p} establishing.", static_cast<void*>(this));
    KSmartPtr<VLRemoteConnectionInitArgs> args = makeInitArgs();
    unbindAdapters();
    if (m_connection)
        m_connection->cancel();
    m_connection = nullptr;
    m_sshConnector = nullptr;
    // A tunnel server the entry names but that is not stored: the tile does not go to the
    // target directly, around the tunnel.
    KSmartPtr<KString> tunnelUID = m_settings ? m_settings->sshTunnelUID() : nullptr;
    if (tunnelUID && !args->sshServer) {
        logMessage(kModule, nullptr, kLogWarn, "{%p} the SSH tunnel server %K is not stored.", static_cast<void*>(this),
                   tunnelUID.get());
        m_cancelled = true;
        if (m_delegate)
            m_delegate->connectionError(this, KResultSSHFailed, nullptr);
        return;
    }
    m_connection = VLRemoteConnection::connectionWithInitArgs(args);
    if (!m_connection) {
        // No protocol takes the entry: the tile fails like a connection that could not start.
        logMessage(kModule, nullptr, kLogWarn, "{%p} no connection class for the entry.", static_cast<void*>(this));
        m_cancelled = true;
        if (m_delegate)
            m_delegate->connectionError(this, KResultNotImplemented, nullptr);
        return;
    }
    ++m_connectionSerial;
    registerObservers();
    // Before the start, so that the session's layers reach the tile however fast it comes up.
    if (m_renderer)
        m_connection->setRenderer(m_renderer);
    const KResult started = m_connection->start();
    if (kFailed(started)) {
        logMessage(kModule, nullptr, kLogWarn, "{%p} start failed: %s (%d).", static_cast<void*>(this),
                   resultDescription(started), started);
        m_cancelled = true;
        if (m_delegate)
            m_delegate->connectionError(this, started, nullptr);
    }
}

void VLMultiViewerConnection::registerObservers() {
    VLRemoteConnection* connection = m_connection;
    connection->errorObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*, int32_t>(this, &VLMultiViewerConnection::connectionFailed));
    connection->authObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*, int32_t>(this, &VLMultiViewerConnection::authResultReceived));
    connection->progressObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*, int32_t>(this, &VLMultiViewerConnection::framebufferProgress));
    connection->framebufferObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*>(this, &VLMultiViewerConnection::framebufferValidated));
    connection->reconnectStartObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*>(this, &VLMultiViewerConnection::autoreconnectStarting));
    connection->reconnectEndObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*>(this, &VLMultiViewerConnection::autoreconnectFinished));
    connection->sizeObservers.addObserver(
        mainThreadHandler<VLRemoteConnection*, int64_t, int64_t>(this, &VLMultiViewerConnection::sizeChanged));

    if (MVLRemoteConnectionRFB* vnc = kQueryClass<MVLRemoteConnectionRFB>(m_connection)) {
        vnc->authRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KArray*>(this, &VLMultiViewerConnection::securityTypeRequested));
        vnc->waitingForAcceptanceObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*>(this, &VLMultiViewerConnection::sessionSelectWaiting));
        vnc->sessionSelectObservers().addObserver(mainThreadHandler<VLRemoteConnection*, KString*, bool, bool>(
            this, &VLMultiViewerConnection::sessionSelectRequested));
        vnc->sessionSelectFailedObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*>(this, &VLMultiViewerConnection::sessionSelectFailed));
    }
    KSmartPtr<VLRemoteConnector> connector = m_connection->connector();
    m_sshConnector = connector ? connector->sshConnector() : nullptr;
    if (VLConnectorSSH* ssh = m_sshConnector) {
        ssh->addConnectingObserver(
            mainThreadHandler<VLConnectorSSH*>(this, &VLMultiViewerConnection::sshTunnelEstablishing).get());
        ssh->addPassphraseRequestObserver(
            mainThreadHandler<VLConnectorSSH*>(this, &VLMultiViewerConnection::sshKeyPassphraseRequested).get());
        ssh->addPasswordRequestObserver(
            mainThreadHandler<VLConnectorSSH*>(this, &VLMultiViewerConnection::sshPasswordRequested).get());
    }
    if (MVLRemoteConnectionVLP* vlp = kQueryClass<MVLRemoteConnectionVLP>(m_connection)) {
        vlp->authTypeRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KArray*>(this, &VLMultiViewerConnection::vlpAuthTypeRequested));
        vlp->sessionSelectRequestObservers().addObserver(
            mainThreadHandler<VLRemoteConnection*, KArray*>(this, &VLMultiViewerConnection::vlpSessionSelectRequested));
    }
    if (MVLAppleRFBFeatures* apple = kQueryClass<MVLAppleRFBFeatures>(m_connection))
        apple->userInfoObservers().addObserver(mainThreadHandler<VLRemoteConnection*, KString*, KBitmap*>(
            this, &VLMultiViewerConnection::appleUserInfoReceived));

    m_requestAdapters = VLSessionRequestAdapter::bindAll(this, m_connection);
}

void VLMultiViewerConnection::setRenderer(MVLPRenderer* renderer) {
    m_renderer = renderer;
    if (m_connection)
        m_connection->setRenderer(renderer);
}

KSmartPtr<MVLScreenLocking> VLMultiViewerConnection::screenLocking() const {
    return KSmartPtr<MVLScreenLocking>(kQueryClass<MVLScreenLocking>(static_cast<KObject*>(m_connection.get())));
}

void VLMultiViewerConnection::drop() {
    logMessage(kModule, nullptr, kLogDebug, "{%p} dropping.", static_cast<void*>(this));
    m_cancelled = true;
    unbindAdapters();
    if (m_connection)
        m_connection->cancel();
}

// ---- Quality, scale and pointer.

void VLMultiViewerConnection::setQualityLevel(int32_t level) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} setting quality level to %d.", static_cast<void*>(this), level);
    if (m_cancelled) {
        logMessage(kModule, nullptr, kLogDebug, "connection is in canceled state, ignore.");
        return;
    }
    if (m_ready && m_connection) {
        logMessage(kModule, nullptr, kLogDebug, "applying now.");
        KSmartPtr<RFBServerSettings> settings = m_connection->settings();
        applyQualityToSettings(settings, level);
        if (settings)
            m_connection->applyLiveSettings(settings);
        return;
    }
    logMessage(kModule, nullptr, kLogDebug, "deferring.");
    m_info->setObjectForKey(KNumber::numberWithInt(level), KSTR("deferredQuality"));
}

void VLMultiViewerConnection::applyDeferredQuality() {
    KNumber* level = kQueryClass<KNumber>(m_info->objectForKey(KSTR("deferredQuality")));
    if (!level)
        return;
    logMessage(kModule, nullptr, kLogDebug, "applying deferred quality.");
    setQualityLevel(level->intValue());
}

void VLMultiViewerConnection::setServerScale(int32_t displayID, float scale) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} setting server scale to %.3f.", static_cast<void*>(this),
               double(scale));
    if (m_cancelled) {
        logMessage(kModule, nullptr, kLogDebug, "connection is in canceled state, ignore.");
        return;
    }
    if (m_connection)
        m_connection->setServerScale(displayID, double(scale));
}

void VLMultiViewerConnection::moveMouseToWakeScreensaver() {
    logMessage(kModule, nullptr, kLogDebug, "{%p} moving mouse to wake screensaver.", static_cast<void*>(this));
    if (m_cancelled) {
        logMessage(kModule, nullptr, kLogDebug, "connection is in canceled state, ignore.");
        return;
    }
    if (!m_connection)
        return;
    m_connection->sendPointerEvent(0, 1, 1, false);
    m_connection->sendPointerEvent(0, 0, 0, false);
}

// ---- Answers.

void VLMultiViewerConnection::continueWithSecurity(int32_t securityType, KString* username, KString* password,
                                                   bool store) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} continuing with security.", static_cast<void*>(this));
    VLRFBRequestAdapter::answerCredentials(m_connection,
                                           VLSessionAnswer::credentials(securityType, username, password, store));
}

void VLMultiViewerConnection::continueWithSessionSelect(bool virtualSession) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} continuing with session select, virtual: %d.",
               static_cast<void*>(this), int(virtualSession));
    VLSessionAnswer answer;
    answer.ownSession = virtualSession;
    VLRFBRequestAdapter::answerSessionChoice(m_connection, answer);
}

KSmartPtr<VLConnectorSSH> VLMultiViewerConnection::sshConnector() {
    KSmartPtr<VLRemoteConnector> connector = m_connection ? m_connection->connector() : nullptr;
    return connector ? connector->sshConnector() : nullptr;
}

void VLMultiViewerConnection::continueWithSSHKeyPassphrase(KString* passphrase, bool store) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} continuing with SSH key passphrase.", static_cast<void*>(this));
    VLSSHRequestAdapter::answerSecret(sshConnector(), true,
                                      VLSessionAnswer::credentials(0, nullptr, passphrase, store));
}

void VLMultiViewerConnection::continueWithSSHPassword(KString* password, bool store) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} continuing with SSH password.", static_cast<void*>(this));
    VLSSHRequestAdapter::answerSecret(sshConnector(), false, VLSessionAnswer::credentials(0, nullptr, password, store));
}

void VLMultiViewerConnection::continueWithVLPAuth(int32_t authType, KString* username, KString* password, bool store) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} continuing with VLP auth.", static_cast<void*>(this));
    VLVLPRequestAdapter::answerAuth(m_connection, VLSessionAnswer::credentials(authType, username, password, store));
}

void VLMultiViewerConnection::continueWithVLPSessionSelect(KObject* session) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} continuing with VLP session select.", static_cast<void*>(this));
    // The chosen entry of the offered session list, or its identifier alone.
    VLSessionAnswer answer;
    if (KDictionary* entry = kQueryClass<KDictionary>(session))
        answer.sessionID = entry->stringForKey(KSTR("sessionID"));
    else
        answer.sessionID = kQueryClass<KString>(session);
    VLVLPRequestAdapter::answerSession(m_connection, answer);
}

// ---- Events.

bool VLMultiViewerConnection::isCurrent(KObject* source) {
    if (m_cancelled || !source)
        return false;
    return source == m_connection.get() || (m_sshConnector && source == m_sshConnector.get());
}

void VLMultiViewerConnection::connectionFailed(VLRemoteConnection* source, int32_t code) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: error: %s (%d).", static_cast<void*>(this),
               resultDescription(code), code);
    if (!isCurrent(source))
        return;
    m_cancelled = true;
    if (m_delegate)
        m_delegate->connectionError(this, code, errorDescriptionOf(m_connection));
}

void VLMultiViewerConnection::authResultReceived(VLRemoteConnection* source, int32_t code) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: auth result: %s (%d).", static_cast<void*>(this),
               resultDescription(code), code);
    if (!isCurrent(source))
        return;
    if (code != 0) {
        if (m_delegate)
            m_delegate->connectionAuthError(this, code, errorDescriptionOf(m_connection));
        return;
    }
    if (m_delegate)
        m_delegate->connectionInitDone(this);
    // The delegate may have dropped the tile meanwhile.
    if (m_cancelled || !m_connection)
        return;
    m_connection->continueWithInit();
    m_ready = true;
    applyDeferredQuality();
}

void VLMultiViewerConnection::framebufferProgress(VLRemoteConnection* source, int32_t percent) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: fb fetching progress %d %%.", static_cast<void*>(this),
               percent);
    // A VUNE session reports each of its states as progress, the state "playing" after its first
    // picture too: once the picture is up such a report would put the tile back to "Receiving"
    // for good, so it is only logged.
    if (m_pictureShown)
        return;
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionFramebufferProgress(this, percent);
}

void VLMultiViewerConnection::framebufferValidated(VLRemoteConnection* source) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: fb validated.", static_cast<void*>(this));
    if (!isCurrent(source))
        return;
    m_pictureShown = true;
    m_connection->continueWithInit();
    if (m_delegate)
        m_delegate->connectionFramebufferValidated(this);
}

void VLMultiViewerConnection::autoreconnectStarting(VLRemoteConnection* source) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: autoreconnect starting.", static_cast<void*>(this));
    if (!isCurrent(source))
        return;
    m_ready = false;
    m_pictureShown = false;
    if (m_delegate)
        m_delegate->connectionAutoreconnectStarted(this);
}

void VLMultiViewerConnection::autoreconnectFinished(VLRemoteConnection* source) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: autoreconnect finished.", static_cast<void*>(this));
    if (!isCurrent(source))
        return;
    m_ready = true;
    m_pictureShown = true;
    applyDeferredQuality();
    if (m_delegate)
        m_delegate->connectionAutoreconnectFinished(this);
}

void VLMultiViewerConnection::sizeChanged(VLRemoteConnection* source, int64_t width, int64_t height) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: size changed to %d x %d.", static_cast<void*>(this),
               int(width), int(height));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionFramebufferReloadStarted(this);
}

void VLMultiViewerConnection::securityTypeRequested(VLRemoteConnection* source, KArray* types) {
    logMessage(kModule, nullptr, kLogDebug,
               "{%p} CALLBACK: request security type, available:", static_cast<void*>(this));
    for (uint64_t i = 0; types && i < types->count(); ++i) {
        if (KNumber* type = kQueryClass<KNumber>(types->objectAtIndex(i)))
            logMessage(kModule, nullptr, kLogDebug, "  %d", type->intValue());
    }
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionRequestSecurityType(this, types);
}

void VLMultiViewerConnection::sessionSelectWaiting(VLRemoteConnection* source) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: Session Select waiting.", static_cast<void*>(this));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionSessionSelectWaiting(this);
}

void VLMultiViewerConnection::sessionSelectRequested(VLRemoteConnection* source, KString* userOnConsole, bool wouldAsk,
                                                     bool wouldLogin) {
    logMessage(kModule, nullptr, kLogDebug,
               "{%p} CALLBACK: Session Select request phase, userOnConsole %s, wouldAsk %d, wouldLogin %d.",
               static_cast<void*>(this), userOnConsole ? logSafeText(userOnConsole).c_str() : "NULL", int(wouldAsk),
               int(wouldLogin));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionRequestSessionSelect(this, userOnConsole, wouldAsk, wouldLogin);
}

void VLMultiViewerConnection::vlpAuthTypeRequested(VLRemoteConnection* source, KArray* types) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: request VLP auth type.", static_cast<void*>(this));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionRequestVLPAuthType(this, types);
}

void VLMultiViewerConnection::vlpSessionSelectRequested(VLRemoteConnection* source, KArray* sessions) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: request VLP sesssel.", static_cast<void*>(this));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionRequestVLPSessionSelect(this, sessions);
}

void VLMultiViewerConnection::sessionSelectFailed(VLRemoteConnection* source) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: Session Select failed.", static_cast<void*>(this));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionSessionSelectFailed(this);
}

void VLMultiViewerConnection::appleUserInfoReceived(VLRemoteConnection* source, KString* userName, KBitmap* picture) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: received Apple UserInfo.", static_cast<void*>(this));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionAppleUserInfoReceived(this, userName, picture);
}

void VLMultiViewerConnection::sshTunnelEstablishing(VLConnectorSSH* source) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: establishing SSH tunnel.", static_cast<void*>(this));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionSSHEstablishing(this);
}

void VLMultiViewerConnection::sshKeyPassphraseRequested(VLConnectorSSH* source) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: request SSH private key passphrase.",
               static_cast<void*>(this));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionRequestSSHKeyPassphrase(this);
}

void VLMultiViewerConnection::sshPasswordRequested(VLConnectorSSH* source) {
    logMessage(kModule, nullptr, kLogDebug, "{%p} CALLBACK: request SSH password.", static_cast<void*>(this));
    if (isCurrent(source) && m_delegate)
        m_delegate->connectionRequestSSHPassword(this);
}
