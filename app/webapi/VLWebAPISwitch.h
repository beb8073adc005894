// The dispatcher's switch of the local HTTP control interface: it starts, restarts and stops
// the interface (WDispatcher) from the application settings, forgets it when it fails, and
// handles the cloud storage's failure report. The dispatcher owns one and calls it at start-up
// and whenever the interface's settings were stored. Main thread only.
//
// With "webapi.tlsCertificatePath" and "webapi.tlsKeyPath" (PEM files) it speaks TLS.
//
// The interface never runs without a credential: the user name is the setting
// "webapi.authUsername", the password lives in the keychain under "webapi.authPassword" (a
// password found in the settings file is moved there once). Without both, or with the interface
// turned off, whatever runs is stopped at once.
#pragma once

#include "KHTTPAsyncServer.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <functional>

class KAppSettings;
class KKeychain;
class KString;
class VLDispatcher;
class VLServerList;
class WDispatcher;

K_CLASS_STATICS(VLWebAPISwitch);

class VLWebAPISwitch : public KInherits<KObject, VLWebAPISwitch_statics::typeNameVal> {
public:
    // Borrowed: the dispatcher owns the switch. Settings and keychain default to the shared ones
    // when null.
    VLWebAPISwitch(VLDispatcher* dispatcher, VLServerList* serverList, KAppSettings* settings, KKeychain* keychain);
    ~VLWebAPISwitch() override;

    void startWebAPI();
    // On the main thread, from the failure observer of the running interface.
    void webAPIFailed(KResult code);
    // The cloud storage's error: entries go back to the local folder and the user is told.
    void cloudStorageFailed(KString* error);
    // A modal alert with one button "OK" through the platform helper; what the helper answers.
    static int32_t showAlert(KString* title, KString* message, int32_t style);
    // Stores the interface's password in the keychain (null removes it).
    KResult setAuthPassword(KString* password);

    // Whether the interface is running, for the preferences window's HTTP API summary: a switch
    // sets it for itself once it starts the interface, until it goes; clearing by another owner
    // does nothing. Unset (null), no switch runs the interface, so the summary says it is on but
    // not running.
    static void setRunningQuery(std::function<bool()> query, const void* owner);
    static void clearRunningQuery(const void* owner);
    static const std::function<bool()>& runningQuery();

    WDispatcher* webAPI() const { return m_webAPI.get(); }
    // For tests: the limits every new interface's HTTP server gets.
    void setServerLimits(const KHTTPServerLimits& limits) { m_limits = limits; }

private:
    void observeFailure(WDispatcher* webAPI, KResult code);
    // A report of an interface that was replaced meanwhile changes nothing.
    void interfaceFailed(WDispatcher* webAPI, KResult code);
    void dropWebAPI();
    KSmartPtr<KString> storedPassword();

    VLDispatcher* const m_dispatcher;
    KSmartPtr<VLServerList> m_serverList;
    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<KKeychain> m_keychain;
    KSmartPtr<WDispatcher> m_webAPI;
    KHTTPServerLimits m_limits;
};
