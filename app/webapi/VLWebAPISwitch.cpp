#include "webapi/VLWebAPISwitch.h"

#include "KHTTPTLSContext.h"
#include "KKeychain.h"
#include "application/KAppSettings.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNull.h"
#include "core/KResult.h"
#include "core/KString.h"
#include "net/KSocketEndpoint.h"
#include "serverlist/VLServerList.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"
#include "system/KNotificationCenter.h"
#include "webapi/WDispatcher.h"

#include <cstring>

namespace {

const char* const kModule = "Dispatcher";
const char* const kPasswordKey = "webapi.authPassword";

KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

std::function<bool()>& webAPISwitchRunningQuery() {
    static std::function<bool()> query;
    return query;
}

const void*& webAPISwitchRunningQueryOwner() {
    static const void* owner = nullptr;
    return owner;
}

void postSettingsChanged() {
    KNotificationCenter::defaultCenter()->postNotificationName(KString::constantString("VLAppSettingsChanged"),
                                                               KNull::null(), nullptr);
}

}  // namespace

VLWebAPISwitch::VLWebAPISwitch(VLDispatcher* dispatcher, VLServerList* serverList, KAppSettings* settings,
                               KKeychain* keychain)
    : m_dispatcher(dispatcher),
      m_serverList(serverList),
      m_settings(settings ? KSmartPtr<KAppSettings>(settings) : KAppSettings::sharedInstance()),
      m_keychain(keychain ? KSmartPtr<KKeychain>(keychain) : KKeychain::sharedKeychain()) {}

VLWebAPISwitch::~VLWebAPISwitch() {
    clearRunningQuery(this);
    dropWebAPI();
}

void VLWebAPISwitch::setRunningQuery(std::function<bool()> query, const void* owner) {
    webAPISwitchRunningQuery() = std::move(query);
    webAPISwitchRunningQueryOwner() = owner;
}

void VLWebAPISwitch::clearRunningQuery(const void* owner) {
    if (webAPISwitchRunningQueryOwner() != owner)
        return;
    webAPISwitchRunningQuery() = nullptr;
    webAPISwitchRunningQueryOwner() = nullptr;
}

const std::function<bool()>& VLWebAPISwitch::runningQuery() { return webAPISwitchRunningQuery(); }

void VLWebAPISwitch::dropWebAPI() {
    if (!m_webAPI)
        return;
    KSmartPtr<WDispatcher> webAPI = m_webAPI;
    m_webAPI = nullptr;
    webAPI->stop();
}

KResult VLWebAPISwitch::setAuthPassword(KString* password) {
    if (!m_keychain)
        return KResultNotReady;
    if (!password)
        return m_keychain->deleteGenericPasswordForService(key(kPasswordKey));
    const char* bytes = password->UTF8String();
    KSmartPtr<KData> data = KData::dataWithBytes(bytes, std::strlen(bytes));
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(key(kPasswordKey), key("account"));
    return m_keychain->setGenericPasswordForService(key(kPasswordKey), attributes, data);
}

KSmartPtr<KString> VLWebAPISwitch::storedPassword() {
    if (!m_keychain)
        return nullptr;
    // A password that an older version kept in the settings file goes to the keychain, once.
    if (KSmartPtr<KString> legacy = KAppSettings::stringForKey(m_settings, key(kPasswordKey))) {
        if (kSucceeded(setAuthPassword(legacy))) {
            m_settings->removeObjectForKey(key(kPasswordKey));
            m_settings->save();
        }
    }
    KSmartPtr<KData> data = m_keychain->genericPasswordForService(key(kPasswordKey));
    if (!data || data->length() == 0)
        return nullptr;
    return KString::stringWithBytes(data->bytes(), data->length(), KStringEncodingUTF8);
}

void VLWebAPISwitch::startWebAPI() {
    // The preferences' HTTP API summary says "Error" while the interface is on but not running.
    // Only a switch that starts the interface answers: one made just to store the password must
    // not take the answer over, nor clear it when it goes.
    setRunningQuery([this] { return m_webAPI != nullptr; }, this);
    // Off means off, whatever else the settings say: an address that does not parse must not keep
    // an interface serving (and opening sessions) after the user turned it off.
    if (!KAppSettings::boolForKey(m_settings, key("webapi.isEnabled"))) {
        logMessage(kModule, this, kLogInfo, "stopping WebAPI.");
        dropWebAPI();
        return;
    }
    KSmartPtr<KString> address = KAppSettings::stringForKey(m_settings, key("webapi.address"));
    const int64_t port = KAppSettings::int64ForKey(m_settings, key("webapi.port"));
    KSmartPtr<KSocketEndpoint> endpoint =
        address && port >= 0 && port <= 65535 ? KSocketEndpoint::endpointWithString(address, port) : nullptr;
    if (!endpoint || !endpoint->address()) {
        logMessage(kModule, this, kLogWarn, "bad HTTP API endpoint.");
        return;
    }
    KSmartPtr<KString> username = KAppSettings::stringForKey(m_settings, key("webapi.authUsername"));
    KSmartPtr<KString> password = storedPassword();
    // Basic authentication is never switched off: the interface opens and controls connections,
    // so without a user name and a non-empty password it does not start at all.
    if (!username || username->length() == 0 || !password) {
        logMessage(kModule, this, kLogWarn, "refusing to start WebAPI without a credential.");
        dropWebAPI();
        return;
    }
    // TLS when a certificate and its key are configured; one that does not load starts nothing
    // rather than falling back to plain text.
    KSmartPtr<KString> certificate = KAppSettings::stringForKey(m_settings, key("webapi.tlsCertificatePath"));
    KSmartPtr<KString> privateKey = KAppSettings::stringForKey(m_settings, key("webapi.tlsKeyPath"));
    KSmartPtr<KHTTPTLSContext> tls;
    if (certificate || privateKey) {
        tls = KHTTPTLSContext::contextWithPEMFiles(certificate, privateKey);
        if (!tls) {
            logMessage(kModule, this, kLogWarn, "WebAPI TLS certificate or key did not load, not starting.");
            dropWebAPI();
            return;
        }
    }
    if (m_webAPI) {
        logMessage(kModule, this, kLogInfo, "restarting WebAPI.");
        m_webAPI->stop();
    } else {
        logMessage(kModule, this, kLogInfo, "starting WebAPI.");
        m_webAPI = kNew<WDispatcher>(m_serverList, m_dispatcher);
        m_webAPI->addFailureObserver(kSelector(this, &VLWebAPISwitch::observeFailure));
    }
    logMessage(kModule, this, kLogInfo, "enabling Basic Auth for WebAPI.");
    m_webAPI->setAuthCredentials(username, password);
    m_webAPI->setServerLimits(m_limits);
    m_webAPI->setTLSContext(tls);
    m_webAPI->setEndpoint(endpoint);
    m_webAPI->start();
}

void VLWebAPISwitch::observeFailure(WDispatcher* webAPI, KResult code) {
    // On the interface's own thread: only hand the report on.
    performSelectorOnMainThread(kBind(this, &VLWebAPISwitch::interfaceFailed, webAPI, code), false);
}

void VLWebAPISwitch::interfaceFailed(WDispatcher* webAPI, KResult code) {
    if (webAPI == m_webAPI.get())
        webAPIFailed(code);
}

void VLWebAPISwitch::webAPIFailed(KResult code) {
    logMessage(kModule, this, kLogWarn, "WebAPI dispatcher failed: %s.", resultDescription(code));
    dropWebAPI();
    postSettingsChanged();
}

void VLWebAPISwitch::cloudStorageFailed(KString* error) {
    logMessage(kModule, this, kLogInfo, "cloud storage error: [%s].", error ? error->UTF8String() : "(null)");
    m_settings->setObjectForKey(key("sync.folder"), key("syncMethod"));
    m_settings->save();
    postSettingsChanged();
    showAlert(klocalize("Cloud storage error", "Alert - title"), error, 4);
}

int32_t VLWebAPISwitch::showAlert(KString* title, KString* message, int32_t style) {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    if (!helper)
        return -1;
    return helper->showMessageBox(title, message, klocalize("OK", ""), nullptr, nullptr, style);
}
