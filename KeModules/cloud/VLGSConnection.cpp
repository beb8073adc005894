#include "cloud/VLGSConnection.h"

#include "KHTTPCookieManager.h"
#include "KHTTPResponse.h"
#include "KHTTPURLLoader.h"
#include "KMutableHTTPRequest.h"
#include "KNetworkReachability.h"
#include "application/KDeviceInfo.h"
#include "cloud/VLGSCloudAccess.h"
#include "cloud/VLGSMessage.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KRandom.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "serialization/KJSON.h"
#include "system/KTimer.h"

#include <algorithm>
#include <string>

namespace {

const char* const kModule = "VLGSConnection";

bool isEmpty(KString* text) { return !text || text->length() == 0; }

template <class T>
void removeWithTarget(std::vector<KSmartPtr<T>>& list, const KObject* target) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [target](const KSmartPtr<T>& selector) { return selector->targetIsEqual(target); }),
               list.end());
}

}  // namespace

VLGSConnection::VLGSConnection() : m_randomNumber([] { return KRandom::randomNumber(); }) {
    KSmartPtr<KObject> reachability =
        KClassFactory::shared()->createInstance(true, KNetworkReachability_statics::typeNameVal, 0);
    m_reachability = kQueryClass<KNetworkReachability>(reachability.get());
    if (m_reachability) {
        // Reports may come from the watcher's own thread; the thread selector made here hands
        // each one to the main thread, where the connection lives.
        m_reachabilityObserver = kThreadSelector(this, &VLGSConnection::reachabilityChanged, nullptr);
        m_reachability->observers.push_back(kBind(this, &VLGSConnection::reachabilityReported));
    }
}

VLGSConnection::~VLGSConnection() {
    cancelAllPending();
    m_started = false;
    if (m_reachability)
        removeWithTarget(m_reachability->observers, this);
}

KSmartPtr<VLGSConnection> VLGSConnection::sharedConnection() {
    KSmartPtr<KObject> shared = KClassFactory::shared()->sharedInstance(true, VLGSConnection_statics::typeNameVal);
    return KSmartPtr<VLGSConnection>(kQueryClass<VLGSConnection>(shared.get()));
}

// ---- Configuration and credentials.

KResult VLGSConnection::setupWithURL(KURL* url, KString* productId, KString* productName, KString* productVersion,
                                     int32_t mode, KDictionary* registerExtras, KString* deviceUID,
                                     KString* deviceUIDSoftware) {
    KSmartPtr<KString> scheme = url ? url->scheme() : nullptr;
    const std::string schemeText = scheme ? scheme->UTF8String() : "";
    if (schemeText != "http" && schemeText != "https") {
        logMessage(kModule, this, kLogWarn, "bad GS url.");
        return KResultFail;
    }
    if (isEmpty(deviceUID) || isEmpty(deviceUIDSoftware)) {
        logMessage(kModule, this, kLogWarn, "bad devuid [%K] or devuidsw [%K].", deviceUID, deviceUIDSoftware);
        return KResultFail;
    }
    m_primaryURL = url;
    m_url = url;
    KSmartPtr<KString> text = url->absoluteString();
    logMessage(kModule, this, kLogInfo, "primary URL: [%K].", text.get());
    m_mode = mode;
    m_productId = productId;
    m_productName = productName;
    m_productVersion = productVersion;
    m_registerExtras = registerExtras;
    m_deviceUID = deviceUID;
    m_deviceUIDSoftware = deviceUIDSoftware;
    rebuildUserAgent();
    return KResultOK;
}

KResult VLGSConnection::setupWithURL(KURL* url, KString* productId, KString* productName, KString* productVersion,
                                     int32_t mode, KDictionary* registerExtras, KString* deviceUID,
                                     KString* deviceUIDSoftware, KObject*) {
    return setupWithURL(url, productId, productName, productVersion, mode, registerExtras, deviceUID,
                        deviceUIDSoftware);
}

void VLGSConnection::rebuildUserAgent() {
    m_userAgent = KMutableString::mutableString();
    if (m_productName)
        m_userAgent->appendString(m_productName);
    if (m_productName && m_productVersion) {
        m_userAgent->appendUTF8(" ");
        m_userAgent->appendString(m_productVersion);
    }
    if (m_computerId) {
        if (m_userAgent->length())
            m_userAgent->appendUTF8(" ");
        m_userAgent->appendString(m_computerId);
    }
}

void VLGSConnection::setCredentials(KString* login, KString* passwordMD5) {
    m_login = login;
    if (isEmpty(passwordMD5))
        return;
    m_passwordMD5 = passwordMD5;
    if (m_started)
        start();
}

void VLGSConnection::setTokens(KString* accessToken, KString* refreshToken) {
    m_accessToken = accessToken;
    m_expiredAccessToken = nullptr;
    m_refreshToken = refreshToken;
    logMessage(kModule, this, kLogDebug, "setTokens");
    if (m_started)
        start();
}

void VLGSConnection::setCloudAccess(KURL* cloudAccessURL, KString* clientId, KString* clientSecret) {
    m_cloudAccessURL = cloudAccessURL;
    m_clientId = clientId;
    m_clientSecret = clientSecret;
}

void VLGSConnection::setRandomNumberSource(std::function<long()> source) {
    if (source)
        m_randomNumber = std::move(source);
}

// ---- States.

const char* VLGSConnection::connStateName(int32_t state) {
    switch (state) {
    case VLGSConnectionStateNoConnection:
        return "NoConnection";
    case VLGSConnectionStateConnecting:
        return "Connecting";
    case VLGSConnectionStateConnected:
        return "Connected";
    case VLGSConnectionStateUpgradeRequired:
        return "UpgradeRequired";
    case VLGSConnectionStateServerError:
        return "ServerError";
    case VLGSConnectionStateSSLError:
        return "SSLError";
    case VLGSConnectionStateProxyError:
        return "ProxyError";
    case VLGSConnectionStateSessionExpired:
        return "SessionExpired";
    default:
        return "";
    }
}

const char* VLGSConnection::loginStateName(int32_t state) {
    switch (state) {
    case VLGSLoginStateNoLogin:
        return "NoLogin";
    case VLGSLoginStateWrongLogin:
        return "WrongLogin";
    case VLGSLoginStateLoggingIn:
        return "LoggingIn";
    case VLGSLoginStateLoggedIn:
        return "LoggedIn";
    case VLGSLoginStateLoggingOut:
        return "LoggingOut";
    default:
        return "";
    }
}

void VLGSConnection::setState(int32_t connState, int32_t loginState) {
    if (connState == m_connState && loginState == m_loginState)
        return;
    if (loginState != m_loginState)
        logMessage(kModule, this, kLogDebug, "change state: loginState -> %d", loginState);
    if (connState != m_connState)
        logMessage(kModule, this, kLogDebug, "change state: connState -> %d", connState);
    m_connState = static_cast<VLGSConnectionState>(connState);
    m_loginState = loginState;
    KSmartPtr<VLGSConnection> self(this);
    const auto observers = stateObservers;
    for (const auto& observer : observers)
        observer->perform(this);
}

void VLGSConnection::addStateObserver(VLGSConnectionStateObserver* observer) {
    if (observer)
        stateObservers.emplace_back(observer);
}

void VLGSConnection::removeStateObserversWithTarget(const KObject* target) { removeWithTarget(stateObservers, target); }

void VLGSConnection::addTokenRefreshObserver(VLGSTokenRefreshObserver* observer) {
    if (observer)
        tokenRefreshObservers.emplace_back(observer);
}

void VLGSConnection::removeTokenRefreshObserversWithTarget(const KObject* target) {
    removeWithTarget(tokenRefreshObservers, target);
}

// ---- Starting and stopping.

VLGSConnectionState VLGSConnection::connectIfNeeded() {
    switch (m_connState) {
    case VLGSConnectionStateNoConnection:
    case VLGSConnectionStateServerError:
    case VLGSConnectionStateSSLError:
    case VLGSConnectionStateProxyError:
        start();
        break;
    default:
        break;
    }
    return m_connState;
}

void VLGSConnection::start() {
    // Every message needs the base URL: without a setup there is nothing to start.
    if (!m_url) {
        logMessage(kModule, this, kLogWarn, "not set up, not starting");
        return;
    }
    m_started = true;
    const bool withLogin = m_accessToken || (m_login && m_passwordMD5);
    setState(VLGSConnectionStateConnecting, withLogin ? VLGSLoginStateLoggingIn : VLGSLoginStateNoLogin);
    m_waitingForReconnect = false;
    if (!isEmpty(m_clientId) && !isEmpty(m_clientSecret) && m_cloudAccessURL)
        startCloudAccess();
    else
        sendRegister();
}

void VLGSConnection::sendRegister() {
    logMessage(kModule, this, kLogInfo, "sending client register message");
    KSmartPtr<KMutableDictionary> params = KMutableDictionary::dictionary();
    KSmartPtr<KDeviceInfo> device = KDeviceInfo::sharedInfo();
    KSmartPtr<KString> machine = device ? device->machineName() : nullptr;
    params->setObjectForKey(machine ? machine.get() : KSTR("<unknown>").get(), KSTR("machinename"));
    if (m_deviceUID)
        params->setObjectForKey(m_deviceUID, KSTR("deviceuid"));
    if (!isEmpty(m_deviceUIDSoftware) && !m_deviceUIDSoftware->isEqual(m_deviceUID))
        params->setObjectForKey(m_deviceUIDSoftware, KSTR("deviceuidsw"));
    KSmartPtr<KMutableDictionary> deviceInfo = device ? device->deviceInfoDict() : nullptr;
    KSmartPtr<KObject> copied = deviceInfo ? deviceInfo->mutableCopy() : nullptr;
    KSmartPtr<KMutableDictionary> info(kQueryClass<KMutableDictionary>(copied.get()));
    if (!info)
        info = KMutableDictionary::dictionary();
    if (m_deviceUID)
        info->setObjectForKey(m_deviceUID, KSTR("deviceuid"));
    if (m_deviceUIDSoftware)
        info->setObjectForKey(m_deviceUIDSoftware, KSTR("deviceuidsw"));
    logMessage(kModule, this, kLogDebug, "devUID [%K], sw [%K].", m_deviceUID.get(), m_deviceUIDSoftware.get());
    params->setObjectForKey(info, KSTR("deviceinfodict"));
    if (m_productId)
        params->setObjectForKey(m_productId, KSTR("product_id"));
    if (m_productVersion)
        params->setObjectForKey(m_productVersion, KSTR("product_version"));
    if (m_accessToken) {
        params->setObjectForKey(m_accessToken, KSTR("access_token"));
    } else if (m_login && m_passwordMD5) {
        params->setObjectForKey(m_login, KSTR("login"));
        params->setObjectForKey(m_passwordMD5, KSTR("password"));
    }
    if (m_registerExtras)
        params->addEntriesFromDictionary(m_registerExtras);
    // The earlier "register" is let go, not cancelled.
    m_registerMessage = sendMessage(KSTR("register"), params);
}

void VLGSConnection::cancelAllPending() {
    for (KSmartPtr<VLGSMessage>* message : {&m_registerMessage, &m_logoutMessage, &m_pingMessage}) {
        if (*message)
            (*message)->cancel();
    }
    if (m_tokenRefreshLoader)
        m_tokenRefreshLoader->cancel();
    if (m_cloudAccess)
        m_cloudAccess->cancel();
    if (m_pingTimer) {
        m_pingTimer->invalidate();
        m_pingTimer = nullptr;
    }
}

void VLGSConnection::disconnect() {
    cancelAllPending();
    m_started = false;
    m_connState = VLGSConnectionStateNoConnection;
}

void VLGSConnection::logout() {
    cancelAllPending();
    m_login = nullptr;
    m_passwordMD5 = nullptr;
    m_accessToken = nullptr;
    m_expiredAccessToken = nullptr;
    m_refreshToken = nullptr;
    m_tokenInfo = nullptr;
    m_userInfo = nullptr;
    m_hasConnInfoTimeout = false;
    m_connInfoTimeout = -1.0;
    setState(m_connState, VLGSLoginStateLoggingOut);
    if (m_connState == VLGSConnectionStateConnected)
        m_logoutMessage = sendMessage(KSTR("logout"), nullptr);
}

// ---- Messages.

KSmartPtr<VLGSMessage> VLGSConnection::createMessage(KString* method, KDictionary* params, bool isLongPoll) {
    return kNew<VLGSMessage>(m_url.get(), this, method, params, isLongPoll, m_userAgent.get());
}

KSmartPtr<VLGSMessage> VLGSConnection::sendMessage(KString* method, KDictionary* params) {
    KSmartPtr<KString> base = m_url ? m_url->absoluteString() : nullptr;
    logMessage(kModule, this, kLogDebug, "sending msg [%K] to [%K].", method, base.get());
    KSmartPtr<VLGSMessage> message = createMessage(method, params, false);
    message->replyObservers.push_back(kSelector(this, &VLGSConnection::messageReplied));
    message->send();
    return message;
}

void VLGSConnection::messageReplied(VLGSMessage* message, KDictionary* reply) {
    KSmartPtr<VLGSConnection> self(this);
    m_reconnectDelay = 5.0;
    KSmartPtr<KString> method = message->method();
    logMessage(kModule, this, kLogDebug, "httpfinish: %K", method.get());
    const std::string name = method ? method->UTF8String() : "";
    if (name == "register") {
        processRegisterReply(message, reply);
    } else if (name == "logout") {
        logMessage(kModule, this, kLogInfo, "logged out");
        setState(VLGSConnectionStateNoConnection, VLGSLoginStateNoLogin);
        connectIfNeeded();
    }
}

void VLGSConnection::processRegisterReply(VLGSMessage* message, KDictionary* reply) {
    m_computerId = reply->objectOfClassForKey<KString>(KSTR("machineuid"));
    if (m_computerId) {
        logMessage(kModule, this, kLogInfo, "Computer ID: %K", m_computerId.get());
        rebuildUserAgent();
    }
    m_machineName = reply->objectOfClassForKey<KString>(KSTR("machine_name"));
    m_sessionId = nullptr;
    m_loginResult = nullptr;

    KSmartPtr<KURL> url = message->url();
    KSmartPtr<KHTTPCookieManager> cookieJar = KHTTPCookieManager::sharedManager();
    KSmartPtr<KHTTPCookie> cookie = url && cookieJar ? cookieJar->findCookie(url->host(), url->path()) : nullptr;
    KSmartPtr<KDictionary> properties = cookie ? cookie->properties() : nullptr;
    if (properties) {
        if (KSmartPtr<KString> session = properties->objectOfClassForKey<KString>(KSTR("sessionid"))) {
            m_sessionId = session;
            // The session id opens the account: the log gives its length, never its characters.
            logMessage(kModule, this, kLogDebug, "got session (%llu characters) from the cookie",
                       static_cast<unsigned long long>(session->length()));
        }
        if (properties->objectForKey(KSTR("TVDSERVICEROUTENA"))) {
            logMessage(kModule, this, kLogDebug, "got QC route cookie '%K'", cookie.get());
            m_routeCookie = cookie->headerValue();
        }
    }
    if (!m_sessionId) {
        m_sessionId = reply->objectOfClassForKey<KString>(KSTR("session_id"));
        if (m_sessionId)
            logMessage(kModule, this, kLogDebug, "got session (%llu characters)",
                       static_cast<unsigned long long>(m_sessionId->length()));
    }
    if (!m_sessionId) {
        logMessage(kModule, this, kLogWarn, "no session id");
        scheduleReconnect(VLGSReconnectServerError);
        return;
    }
    m_loginResult = reply->objectOfClassForKey<KNumber>(KSTR("login_status"));
    if (!m_loginResult)
        m_loginResult = KNumber::numberWithInt(1);

    m_hubInfo = reply->objectOfClassForKey<KDictionary>(KSTR("hub_info"));
    if (m_hubInfo)
        logMessage(kModule, this, kLogDebug, "hub info: %K.", m_hubInfo.get());
    m_validatedACL = reply->objectOfClassForKey<KArray>(KSTR("validated_acl"));
    logMessage(kModule, this, kLogDebug, "validated acl %K", m_validatedACL.get());
    m_teams = reply->objectOfClassForKey<KArray>(KSTR("teams"));
    logMessage(kModule, this, kLogDebug, "teams: %K.", m_teams.get());
    m_permissions = reply->objectOfClassForKey<KDictionary>(KSTR("permissions"));
    logMessage(kModule, this, kLogDebug, "permissions %K", m_permissions.get());
    m_tokenInfo = reply->objectOfClassForKey<KDictionary>(KSTR("token_info"));
    m_userInfo = reply->objectOfClassForKey<KDictionary>(KSTR("user_info"));
    m_userPermissions = reply->objectOfClassForKey<KArray>(KSTR("user_permissions"));
    if (KSmartPtr<KNumber> timeout = reply->objectOfClassForKey<KNumber>(KSTR("conninfo_timeout"))) {
        m_hasConnInfoTimeout = true;
        m_connInfoTimeout = static_cast<double>(timeout->longValue());
    } else {
        m_hasConnInfoTimeout = false;
        m_connInfoTimeout = -1.0;
    }
    m_agents = reply->objectOfClassForKey<KArray>(KSTR("agents"));
    KSmartPtr<KNumber> multiview = reply->objectOfClassForKey<KNumber>(KSTR("multiview"));
    m_multiview = multiview && multiview->boolValue();

    const int32_t result = m_loginResult->intValue();
    if (result == 1) {
        setState(VLGSConnectionStateConnected, VLGSLoginStateLoggedIn);
    } else if (result == -1 && m_accessToken && m_refreshToken) {
        m_expiredAccessToken = m_accessToken;
        m_accessToken = nullptr;
        logMessage(kModule, this, kLogInfo, "access token expired, trying to refresh");
        refreshAccessToken();
    } else if (result == -1 && m_expiredAccessToken) {
        logMessage(kModule, this, kLogWarn, "already have expired token, refresh failed?");
        setState(VLGSConnectionStateConnected, VLGSLoginStateWrongLogin);
    } else if (result == -1) {
        setState(VLGSConnectionStateConnected, VLGSLoginStateNoLogin);
    } else if (result == -2) {
        logMessage(kModule, this, kLogInfo, "half login state");
        setState(VLGSConnectionStateConnected, VLGSLoginStateHalfLogin);
    } else {
        logMessage(kModule, this, kLogInfo, "login result %d", result);
        m_expiredAccessToken = nullptr;
        m_accessToken = nullptr;
        m_refreshToken = nullptr;
        setState(VLGSConnectionStateConnected, VLGSLoginStateNoLogin);
    }
}

// ---- Failures and reconnects.

void VLGSConnection::scheduleReconnect(int32_t reason) {
    if (m_waitingForReconnect)
        return;
    m_waitingForReconnect = true;
    switch (reason) {
    case VLGSReconnectServerError: {
        setState(VLGSConnectionStateServerError, VLGSLoginStateNoLogin);
        const long r = m_randomNumber();
        const double floor = 30.0 + static_cast<double>(((r % 60) + 60) % 60);
        if (m_reconnectDelay < floor)
            m_reconnectDelay = floor;
        break;
    }
    case VLGSReconnectTLS:
        setState(VLGSConnectionStateSSLError, VLGSLoginStateNoLogin);
        break;
    case VLGSReconnectProxy:
        setState(VLGSConnectionStateProxyError, VLGSLoginStateNoLogin);
        break;
    default:
        setState(VLGSConnectionStateNoConnection, VLGSLoginStateNoLogin);
        break;
    }
    m_hubInfo = nullptr;
    m_hasConnInfoTimeout = false;
    m_connInfoTimeout = -1.0;
    if (!m_started)
        return;
    logMessage(kModule, this, kLogInfo, "scheduling reconnect in %1.1f sec", m_reconnectDelay);
    performSelectorOnMainThreadAfterDelay(kBind(this, &VLGSConnection::connectIfNeededLater), m_reconnectDelay);
    if (reason != VLGSReconnectPlain || m_mode == 1 || m_mode == 2)
        m_reconnectDelay = std::min(m_reconnectDelay * 2.0, 120.0);
}

// A reconnect planned before a disconnect is dropped: the owner stopped the connection.
void VLGSConnection::connectIfNeededLater() {
    if (!m_started) {
        logMessage(kModule, this, kLogDebug, "disconnected meanwhile, not reconnecting");
        return;
    }
    connectIfNeeded();
}

void VLGSConnection::startLater() {
    if (!m_started) {
        logMessage(kModule, this, kLogDebug, "disconnected meanwhile, not reconnecting");
        return;
    }
    start();
}

void VLGSConnection::notifyUnauthorized() {
    logMessage(kModule, this, kLogInfo, "notify unauthorized");
    m_bearerToken = nullptr;
    if (m_waitingForReconnect) {
        logMessage(kModule, this, kLogDebug, "already waiting for reconnect");
        return;
    }
    m_waitingForReconnect = true;
    setState(VLGSConnectionStateNoConnection, VLGSLoginStateNoLogin);
    if (m_started) {
        logMessage(kModule, this, kLogInfo, "force starting in %f", m_reconnectDelay);
        performSelectorOnMainThreadAfterDelay(kBind(this, &VLGSConnection::startLater), m_reconnectDelay);
    }
}

void VLGSConnection::sessionExpired() {
    if (m_started)
        performSelectorOnMainThread(kBind(this, &VLGSConnection::sessionExpiredOnMainThread), false);
}

void VLGSConnection::sessionExpiredOnMainThread() {
    if (m_waitingForReconnect) {
        logMessage(kModule, this, kLogDebug, "already waiting for reconnect");
        return;
    }
    m_waitingForReconnect = true;
    setState(VLGSConnectionStateNoConnection, VLGSLoginStateNoLogin);
    connectIfNeeded();
}

void VLGSConnection::upgradeRequired() {
    if (!m_started)
        return;
    logMessage(kModule, this, kLogWarn, "server told upgrade is required");
    setState(VLGSConnectionStateUpgradeRequired, VLGSLoginStateNoLogin);
}

void VLGSConnection::reachabilityReported() { m_reachabilityObserver->perform(true); }

void VLGSConnection::reachabilityChanged(bool reachable) {
    if (reachable && m_waitingForReconnect) {
        logMessage(kModule, this, kLogInfo, "Reachability changed (now reachable).");
        connectIfNeeded();
    }
}

// ---- Ping.

void VLGSConnection::ping() {
    logMessage(kModule, this, kLogDebug, "start client ping [%p]", static_cast<void*>(this));
    // An unanswered ping is cancelled, not just let go: its late reply would start a second
    // chain of pings.
    if (m_pingMessage)
        m_pingMessage->cancel();
    m_pingMessage = createMessage(KSTR("ping"), nullptr, false);
    m_pingMessage->replyObservers.push_back(kSelector(this, &VLGSConnection::pingReplied));
    m_pingMessage->failureObservers.push_back(kSelector(this, &VLGSConnection::pingFailed));
    m_pingMessage->send();
}

void VLGSConnection::pingReplied(VLGSMessage*, KDictionary* reply) {
    logMessage(kModule, this, kLogDebug, "got GS ping reply [%p]", static_cast<void*>(this));
    if (KSmartPtr<KString> session = reply->objectOfClassForKey<KString>(KSTR("session_id"))) {
        logMessage(kModule, this, kLogDebug, "got new session id");
        m_sessionId = session;
    }
    if (m_pingTimer)
        m_pingTimer->invalidate();
    m_pingTimer = KTimer::scheduledTimer(kSelector(this, &VLGSConnection::pingTimerFired), false, nullptr, 60.0);
}

void VLGSConnection::pingFailed(VLGSMessage*, KResult code) {
    logMessage(kModule, this, kLogInfo, "failed GS ping reply %d [%p]", code, static_cast<void*>(this));
    setState(VLGSConnectionStateServerError, VLGSLoginStateNoLogin);
}

void VLGSConnection::pingTimerFired(KTimer*) {
    KSmartPtr<VLGSConnection> self(this);
    ping();
}

// ---- Tokens.

void VLGSConnection::refreshAccessToken() {
    KSmartPtr<KString> address = m_tokenInfo ? m_tokenInfo->objectOfClassForKey<KString>(KSTR("token")) : nullptr;
    if (isEmpty(address)) {
        // Without the service's token address there is nothing to ask: the old token is gone.
        logMessage(kModule, this, kLogWarn, "no token refresh address, cannot refresh");
        setState(VLGSConnectionStateConnected, VLGSLoginStateWrongLogin);
        return;
    }
    KSmartPtr<KMutableDictionary> params = KMutableDictionary::dictionary();
    if (m_productId)
        params->setObjectForKey(m_productId, KSTR("client_id"));
    if (m_expiredAccessToken)
        params->setObjectForKey(m_expiredAccessToken, KSTR("access_token"));
    if (m_refreshToken)
        params->setObjectForKey(m_refreshToken, KSTR("refresh_token"));
    params->setObjectForKey(KSTR("refresh_token"), KSTR("grant_type"));
    KSmartPtr<KString> query = KURL::queryStringWithParameters(params);
    const std::string text = std::string(address->UTF8String()) + "?" + (query ? query->UTF8String() : "");
    // The query carries both tokens: only the address is logged.
    logMessage(kModule, this, kLogDebug, "refreshing the access token at %K", address.get());
    KSmartPtr<KURL> url = KURL::URLWithString(KString::stringWithStdString(text, KStringEncodingUTF8));
    if (!url) {
        logMessage(kModule, this, kLogWarn, "bad token refresh address");
        scheduleReconnect(VLGSReconnectPlain);
        return;
    }
    KSmartPtr<KMutableHTTPRequest> request = KMutableHTTPRequest::requestWithURL(url);
    request->setMethod(KSTR("GET"));
    if (m_tokenRefreshLoader)
        m_tokenRefreshLoader->cancel();
    m_tokenRefreshLoader = KHTTPURLLoader::loaderWithRequest(request);
    m_tokenRefreshLoader->completionObservers.push_back(kSelector(this, &VLGSConnection::tokenRefreshFinished));
    m_tokenRefreshLoader->start(60.0);
}

void VLGSConnection::tokenRefreshFinished(KHTTPURLLoader*, KResult result, KHTTPResponse* response, KData* body) {
    KSmartPtr<VLGSConnection> self(this);
    if (result != KResultOK || !response || response->statusCode() != 200 || !body || body->length() == 0) {
        scheduleReconnect(VLGSReconnectPlain);
        return;
    }
    KSmartPtr<KString> text = KString::stringWithData(body, KStringEncodingUTF8);
    KSmartPtr<KDictionary> reply = kQueryClass<KDictionary>(text ? KJSON::objectWithString(text).get() : nullptr);
    if (!reply) {
        scheduleReconnect(VLGSReconnectPlain);
        return;
    }
    KSmartPtr<KNumber> status = reply->objectOfClassForKey<KNumber>(KSTR("status"));
    if (!status) {
        logMessage(kModule, this, kLogWarn, "Refresh token bad status from server");
        setState(VLGSConnectionStateConnected, VLGSLoginStateWrongLogin);
        return;
    }
    if (status->intValue() != 0) {
        logMessage(kModule, this, kLogWarn, "Refresh token status %d", status->intValue());
        setState(VLGSConnectionStateConnected, VLGSLoginStateWrongLogin);
        return;
    }
    m_accessToken = reply->objectOfClassForKey<KString>(KSTR("access_token"));
    m_expiredAccessToken = nullptr;
    m_refreshToken = reply->objectOfClassForKey<KString>(KSTR("refresh_token"));
    // Tokens are credentials: the log says only whether they came.
    logMessage(kModule, this, kLogInfo, "refresh: new access token %s, refresh token %s",
               m_accessToken ? "received" : "none", m_refreshToken ? "received" : "none");
    const auto observers = tokenRefreshObservers;
    for (const auto& observer : observers)
        observer->perform();
    start();
}

void VLGSConnection::startCloudAccess() {
    if (m_cloudAccess)
        m_cloudAccess->cancel();
    m_cloudAccess = kNew<VLGSCloudAccess>(m_cloudAccessURL.get(), m_clientId.get(), m_clientSecret.get());
    m_cloudAccess->completionObservers.push_back(kSelector(this, &VLGSConnection::cloudAccessFinished));
    m_cloudAccess->start();
}

void VLGSConnection::cloudAccessFinished(KResult result, KString* token) {
    KSmartPtr<VLGSConnection> self(this);
    if (result < 0 || !token) {
        logMessage(kModule, this, kLogWarn, "Failed to obtain cloud access token");
        scheduleReconnect(VLGSReconnectTokenFailed);
        return;
    }
    m_bearerToken = token;
    sendRegister();
}

// ---- Queries.

KSmartPtr<KString> VLGSConnection::userEmail() {
    if (!m_userInfo)
        return m_login;
    return m_userInfo->objectOfClassForKey<KString>(KSTR("email"));
}

KSmartPtr<KString> VLGSConnection::userName() {
    return m_userInfo ? m_userInfo->objectOfClassForKey<KString>(KSTR("name")) : nullptr;
}

KSmartPtr<KData> VLGSConnection::userProfileImage() {
    KSmartPtr<KDictionary> image =
        m_userInfo ? m_userInfo->objectOfClassForKey<KDictionary>(KSTR("profileimage")) : nullptr;
    return image ? image->objectOfClassForKey<KData>(KSTR("data")) : nullptr;
}

KSmartPtr<KString> VLGSConnection::authDictionary() {
    return m_tokenInfo ? m_tokenInfo->objectOfClassForKey<KString>(KSTR("auth")) : nullptr;
}

KSmartPtr<KString> VLGSConnection::authURL() { return authDictionary(); }

bool VLGSConnection::hasPermission(const char* key) {
    if (!m_userPermissions)
        return true;
    return m_userPermissions->containsObject(KSTR(key));
}

bool VLGSConnection::canEditGroups() { return hasPermission("edit_groups"); }
bool VLGSConnection::canEditMachines() { return hasPermission("edit_machines"); }
bool VLGSConnection::canViewReports() { return hasPermission("reports"); }
bool VLGSConnection::canRemoteControl() { return hasPermission("remote_control"); }
bool VLGSConnection::canUseSystemActions() { return hasPermission("system_actions"); }
bool VLGSConnection::canChat() { return hasPermission("chat"); }

KSmartPtr<KString> VLGSConnection::passwordMD5() { return m_passwordMD5; }
KSmartPtr<KString> VLGSConnection::login() { return m_login; }
KSmartPtr<KURL> VLGSConnection::url() { return m_url; }
KSmartPtr<KURL> VLGSConnection::baseURL() { return m_url; }
KSmartPtr<KURL> VLGSConnection::primaryURL() { return m_primaryURL; }
KSmartPtr<KString> VLGSConnection::productId() { return m_productId; }
KSmartPtr<KString> VLGSConnection::applicationID() { return m_productId; }
KSmartPtr<KString> VLGSConnection::userAgent() { return KSmartPtr<KString>(m_userAgent.get()); }
KSmartPtr<KString> VLGSConnection::sessionId() { return m_sessionId; }
KSmartPtr<KString> VLGSConnection::sessionID() { return m_sessionId; }
KSmartPtr<KString> VLGSConnection::computerId() { return m_computerId; }
KSmartPtr<KString> VLGSConnection::computerID() { return m_computerId; }
KSmartPtr<KString> VLGSConnection::machineName() { return m_machineName; }
KSmartPtr<KString> VLGSConnection::routeCookie() { return m_routeCookie; }
KSmartPtr<KDictionary> VLGSConnection::hubInfo() { return m_hubInfo; }
KSmartPtr<KDictionary> VLGSConnection::userInfo() { return m_userInfo; }
KSmartPtr<KDictionary> VLGSConnection::tokenInfo() { return m_tokenInfo; }
KSmartPtr<KDictionary> VLGSConnection::permissions() { return m_permissions; }
KSmartPtr<KArray> VLGSConnection::userPermissions() { return m_userPermissions; }
KSmartPtr<KArray> VLGSConnection::validatedACL() { return m_validatedACL; }
KSmartPtr<KArray> VLGSConnection::teams() { return m_teams; }
KSmartPtr<KArray> VLGSConnection::agents() { return m_agents; }
KSmartPtr<KNumber> VLGSConnection::loginResult() { return m_loginResult; }
KSmartPtr<KString> VLGSConnection::accessToken() { return m_accessToken; }
KSmartPtr<KString> VLGSConnection::refreshToken() { return m_refreshToken; }
KSmartPtr<KString> VLGSConnection::expiredAccessToken() { return m_expiredAccessToken; }
KSmartPtr<KString> VLGSConnection::bearerToken() { return m_bearerToken; }
KSmartPtr<KString> VLGSConnection::token() { return m_accessToken; }
