// The client's connection to the cloud account service. It has no socket of its own: every
// exchange is a VLGSMessage posted to the base URL. "register" registers the device and logs the
// user in (with an access token, with a login and the MD5 of the password, or anonymously); its
// reply carries the session, the computer's cloud identity, the user's information and
// permissions. The connection keeps a connection state and a login state, tells its state
// observers of every change and reconnects after failures with a growing delay.
//
// One shared connection serves the application (class factory, "VLGSConnection"); private ones
// serve the connectivity check and the connection manager.
//
// Main thread only: delayed reconnects and restarts are main-thread calls, the ping timer is a
// KTimer and the messages' HTTP exchanges report on the main run loop. Passwords and tokens are
// never logged.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KSelector.h"

#include <cstdint>
#include <functional>
#include <vector>

class KArray;
class KData;
class KDictionary;
class KHTTPResponse;
class KHTTPURLLoader;
class KMutableDictionary;
class KMutableString;
class KNetworkReachability;
class KNumber;
class KString;
class KTimer;
class KURL;
class VLGSCloudAccess;
class VLGSConnection;
class VLGSMessage;

enum VLGSConnectionState : int32_t {
    VLGSConnectionStateNoConnection = 0,
    VLGSConnectionStateConnecting = 1,
    VLGSConnectionStateConnected = 2,
    VLGSConnectionStateUpgradeRequired = 3,
    VLGSConnectionStateServerError = 4,
    VLGSConnectionStateSSLError = 5,
    VLGSConnectionStateProxyError = 6,
    // Kept in the numbering; nothing enters it.
    VLGSConnectionStateSessionExpired = 7,
};

enum VLGSLoginState : int32_t {
    VLGSLoginStateNoLogin = 0,
    VLGSLoginStateWrongLogin = 1,
    VLGSLoginStateLoggingIn = 2,
    VLGSLoginStateLoggedIn = 3,
    VLGSLoginStateLoggingOut = 4,
    // The service answered "login_status" -2 and waits for a confirmation.
    VLGSLoginStateHalfLogin = 5,
};

// Reasons of scheduleReconnect.
enum VLGSReconnectReason : int32_t {
    VLGSReconnectPlain = 0,
    VLGSReconnectTLS = 1,
    VLGSReconnectProxy = 2,
    VLGSReconnectServerError = 3,
    VLGSReconnectTokenFailed = 4,
};

// Performed with the connection after every change of either state.
typedef KSelectorMethod<VLGSConnection*> VLGSConnectionStateObserver;
// Performed after a successful token refresh; the owner then reads and stores the new tokens.
typedef KSelectorMethod<> VLGSTokenRefreshObserver;

K_CLASS_STATICS(VLGSConnection);

class VLGSConnection : public KInherits<KObject, VLGSConnection_statics::typeNameVal> {
public:
    VLGSConnection();
    ~VLGSConnection() override;
    VLGSConnection(const VLGSConnection&) = delete;
    VLGSConnection& operator=(const VLGSConnection&) = delete;

    // The application's connection, made on first use through the class factory.
    static KSmartPtr<VLGSConnection> sharedConnection();

    // Validates and stores the configuration: the URL's scheme must be exactly "http" or
    // "https", both device identifiers non-empty; otherwise -1 and the earlier configuration
    // stays. Starts and stops nothing.
    KResult setupWithURL(KURL* url, KString* productId, KString* productName, KString* productVersion, int32_t mode,
                         KDictionary* registerExtras, KString* deviceUID, KString* deviceUIDSoftware);
    // The same; `options` is taken and not used.
    KResult setupWithURL(KURL* url, KString* productId, KString* productName, KString* productVersion, int32_t mode,
                         KDictionary* registerExtras, KString* deviceUID, KString* deviceUIDSoftware, KObject* options);

    // A login (or null) and the lower-case hex MD5 of the password; an empty or null MD5 keeps
    // the earlier one. A started connection starts again when the MD5 was given.
    void setCredentials(KString* login, KString* passwordMD5);
    // The access and refresh token (either may be null); a started connection starts again.
    void setTokens(KString* accessToken, KString* refreshToken);
    // The client identity that obtains a bearer token before every "register".
    void setCloudAccess(KURL* cloudAccessURL, KString* clientId, KString* clientSecret);

    // Starts when the state is NoConnection, ServerError, SSLError or ProxyError; answers the
    // connection state.
    VLGSConnectionState connectIfNeeded();
    // Sets `started`, sends "register" (after the bearer token when a client identity is set).
    void start();
    // Cancels all pending work, clears `started`, NoConnection without telling the observers.
    void disconnect();
    // Forgets the user; when Connected, sends "logout".
    void logout();

    // A new message on the base URL with the connection's user agent; not sent.
    KSmartPtr<VLGSMessage> createMessage(KString* method, KDictionary* params, bool isLongPoll);
    // A new message with the connection's reply handler among its reply observers, sent.
    KSmartPtr<VLGSMessage> sendMessage(KString* method, KDictionary* params);

    void scheduleReconnect(int32_t reason);
    void notifyUnauthorized();
    void sessionExpired();
    void upgradeRequired();
    // One "ping" exchange; each reply schedules the next one 60 seconds later.
    void ping();

    bool isConnected() const { return m_connState == VLGSConnectionStateConnected; }
    VLGSConnectionState connState() const { return m_connState; }
    int32_t loginState() const { return m_loginState; }
    static const char* connStateName(int32_t state);
    static const char* loginStateName(int32_t state);
    const char* connStateName() const { return connStateName(m_connState); }
    const char* loginStateName() const { return loginStateName(m_loginState); }

    // "email" of the user information, else the login.
    KSmartPtr<KString> userEmail();
    KSmartPtr<KString> userName();
    KSmartPtr<KData> userProfileImage();
    KSmartPtr<KString> passwordMD5();
    KSmartPtr<KString> login();
    // The "auth" text of the token information (the web sign-in's address), or null.
    KSmartPtr<KString> authDictionary();
    KSmartPtr<KString> authURL();

    // True when no permission list is known, else when the list holds the key.
    bool canEditGroups();
    bool canEditMachines();
    bool canViewReports();
    bool canRemoteControl();
    bool canUseSystemActions();
    bool canChat();

    // The base URL messages go to.
    KSmartPtr<KURL> url();
    KSmartPtr<KURL> baseURL();
    KSmartPtr<KURL> primaryURL();
    KSmartPtr<KString> productId();
    KSmartPtr<KString> applicationID();
    KSmartPtr<KString> userAgent();
    KSmartPtr<KString> sessionId();
    KSmartPtr<KString> sessionID();
    KSmartPtr<KString> computerId();
    KSmartPtr<KString> computerID();
    KSmartPtr<KString> machineName();
    KSmartPtr<KString> routeCookie();
    KSmartPtr<KDictionary> hubInfo();
    KSmartPtr<KDictionary> userInfo();
    KSmartPtr<KDictionary> tokenInfo();
    KSmartPtr<KDictionary> permissions();
    KSmartPtr<KArray> userPermissions();
    KSmartPtr<KArray> validatedACL();
    KSmartPtr<KArray> teams();
    KSmartPtr<KArray> agents();
    KSmartPtr<KNumber> loginResult();
    bool hasConnInfoTimeout() const { return m_hasConnInfoTimeout; }
    double connInfoTimeout() const { return m_connInfoTimeout; }
    // The bool "multiview" of the last "register" reply; false without it.
    bool multiview() const { return m_multiview; }
    KSmartPtr<KString> accessToken();
    KSmartPtr<KString> refreshToken();
    KSmartPtr<KString> expiredAccessToken();
    KSmartPtr<KString> bearerToken();
    // The token the connection signs in with: the access token, or null.
    KSmartPtr<KString> token();
    bool isStarted() const { return m_started; }
    bool isWaitingForReconnect() const { return m_waitingForReconnect; }
    double reconnectDelay() const { return m_reconnectDelay; }
    int32_t mode() const { return m_mode; }
    // The network watcher the connection listens to; null when none is registered.
    KNetworkReachability* reachability() const { return m_reachability.get(); }

    std::vector<KSmartPtr<VLGSConnectionStateObserver>> stateObservers;
    std::vector<KSmartPtr<VLGSTokenRefreshObserver>> tokenRefreshObservers;
    void addStateObserver(VLGSConnectionStateObserver* observer);
    void removeStateObserversWithTarget(const KObject* target);
    void addTokenRefreshObserver(VLGSTokenRefreshObserver* observer);
    void removeTokenRefreshObserversWithTarget(const KObject* target);

    // Where the reconnect delay's random part comes from (KRandom::randomNumber by default).
    void setRandomNumberSource(std::function<long()> source);

private:
    void setState(int32_t connState, int32_t loginState);
    void rebuildUserAgent();
    void sendRegister();
    void cancelAllPending();
    void messageReplied(VLGSMessage* message, KDictionary* reply);
    void processRegisterReply(VLGSMessage* message, KDictionary* reply);
    void refreshAccessToken();
    void tokenRefreshFinished(KHTTPURLLoader* loader, KResult result, KHTTPResponse* response, KData* body);
    void startCloudAccess();
    void cloudAccessFinished(KResult result, KString* token);
    void pingReplied(VLGSMessage* message, KDictionary* reply);
    void pingFailed(VLGSMessage* message, KResult code);
    void pingTimerFired(KTimer* timer);
    void reachabilityReported();
    void reachabilityChanged(bool reachable);
    void connectIfNeededLater();
    void startLater();
    void sessionExpiredOnMainThread();
    bool hasPermission(const char* key);

    // Configuration.
    KSmartPtr<KURL> m_primaryURL;
    KSmartPtr<KURL> m_url;
    int32_t m_mode = 0;
    KSmartPtr<KString> m_productId;
    KSmartPtr<KString> m_productName;
    KSmartPtr<KString> m_productVersion;
    KSmartPtr<KDictionary> m_registerExtras;
    KSmartPtr<KString> m_deviceUID;
    KSmartPtr<KString> m_deviceUIDSoftware;
    KSmartPtr<KMutableString> m_userAgent;

    // Credentials.
    KSmartPtr<KString> m_login;
    KSmartPtr<KString> m_passwordMD5;
    KSmartPtr<KString> m_accessToken;
    KSmartPtr<KString> m_expiredAccessToken;
    KSmartPtr<KString> m_refreshToken;
    KSmartPtr<KString> m_bearerToken;
    KSmartPtr<KURL> m_cloudAccessURL;
    KSmartPtr<KString> m_clientId;
    KSmartPtr<KString> m_clientSecret;

    // State.
    bool m_started = false;
    VLGSConnectionState m_connState = VLGSConnectionStateNoConnection;
    int32_t m_loginState = VLGSLoginStateNoLogin;
    bool m_waitingForReconnect = false;
    double m_reconnectDelay = 5.0;

    // Session data.
    KSmartPtr<KString> m_computerId;
    KSmartPtr<KString> m_machineName;
    KSmartPtr<KString> m_sessionId;
    KSmartPtr<KString> m_routeCookie;
    KSmartPtr<KNumber> m_loginResult;
    KSmartPtr<KDictionary> m_hubInfo;
    KSmartPtr<KArray> m_validatedACL;
    KSmartPtr<KArray> m_teams;
    KSmartPtr<KDictionary> m_permissions;
    KSmartPtr<KDictionary> m_tokenInfo;
    KSmartPtr<KDictionary> m_userInfo;
    KSmartPtr<KArray> m_userPermissions;
    KSmartPtr<KArray> m_agents;
    bool m_hasConnInfoTimeout = false;
    double m_connInfoTimeout = -1.0;
    bool m_multiview = false;

    // Pending work.
    KSmartPtr<VLGSMessage> m_registerMessage;
    KSmartPtr<VLGSMessage> m_logoutMessage;
    KSmartPtr<VLGSMessage> m_pingMessage;
    KSmartPtr<KTimer> m_pingTimer;
    KSmartPtr<KHTTPURLLoader> m_tokenRefreshLoader;
    KSmartPtr<VLGSCloudAccess> m_cloudAccess;

    KSmartPtr<KNetworkReachability> m_reachability;
    KSmartPtr<KSpecificSelectorThreadMethod<VLGSConnection, bool>> m_reachabilityObserver;
    std::function<long()> m_randomNumber;
};
