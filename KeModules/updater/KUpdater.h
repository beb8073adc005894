// The updater as the platform helper configures it and the updater dialogs drive it, on the main
// thread. A check fetches the appcast with the installation's query ("a", "si", "uid", "ts",
// "ca", "bt"), compares the offered build with the running one and tells the UI controller: an
// error, up to date (interactive checks only), or a new version (notify-only: the simple offer;
// else the dialog's offer with its release notes). Automatic checks run on timers while
// autoCheck is on. Packages are not downloaded: the offer leads to the download page.
#pragma once

#include "KHTTPConnection.h"
#include "KHTTPResponse.h"
#include "KSSLCertificate.h"
#include "core/KMutableData.h"
#include "core/KObject.h"
#include "core/KSelector.h"
#include "system/KTimer.h"
#include "updater/KUpdaterUIController.h"

#include <cstdint>
#include <vector>

class KData;
class KError;
class KHTTPConnection;
class KHTTPResponse;
class KMutableData;
class KSSLCertificate;
class KString;
class KTimer;
class KUpdaterUIController;
struct KAppcastOffer;

K_CLASS_STATICS(KUpdater);

class KUpdater : public KInherits<KObject, KUpdater_statics::typeNameVal> {
public:
    ~KUpdater() override;

    // The class factory's shared updater, or null.
    static KSmartPtr<KUpdater> sharedUpdater();

    void setAppcastURL(KString* url);
    void setManualDownloadURL(KString* url, KString* text);
    // The appcast query key "a": identifier, version and build joined by colons.
    void setApplicationInfo(KString* identifier, KString* version, int32_t build);
    void setModal(bool modal);
    void setSiParameter(KString* value);
    void setFirstCheckDelay(int32_t seconds);
    // At least 30 seconds.
    void setCheckInterval(int32_t seconds);
    void setSimpleOfferMode(bool simple);
    void setAutoCheck(bool autoCheck);
    // Performed with the path of a downloaded and verified package.
    void addDelegate(KSelectorMethod<KString*>* delegate);

    virtual void checkForUpdates(bool silent);
    // Logs, drops the pending download and shows the error.
    virtual void reportError(int32_t code);
    virtual void cancelAllOperations();
    // The offered build goes to the UI controller's skip version.
    virtual void skipNewVersion();
    // The manual download URL goes to the UI controller's openUrl.
    virtual void updateManually();
    void setOfferedBuild(int32_t build) { m_offeredBuild = build; }
    // A further trust anchor for the update server, besides the system's.
    void addTrustedCertificate(KSSLCertificate* certificate);
    // Replaces the shared UI controller (null: the shared one again).
    void setUIController(KUpdaterUIController* controller);
    // 0 idle, 1 fetching the appcast, 2 a new version offered in the dialog.
    int32_t state() const { return m_state; }

    KString* appcastURL() const { return m_appcastURL.get(); }
    KString* manualDownloadURL() const { return m_manualDownloadURL.get(); }
    KString* applicationInfo() const { return m_applicationInfo.get(); }
    KString* siParameter() const { return m_siParameter.get(); }
    bool isModal() const { return m_modal; }
    int32_t firstCheckDelay() const { return m_firstCheckDelay; }
    int32_t checkInterval() const { return m_checkInterval; }
    bool isSimpleOfferMode() const { return m_simpleOffer; }
    bool isAutoCheck() const { return m_autoCheck; }
    size_t delegateCount() const { return m_delegates.size(); }

private:
    KSmartPtr<KUpdaterUIController> uiController();
    void scheduleFirstCheck();
    void scheduleNextCheck();
    void firstCheckFired(KTimer* timer);
    void checkFired(KTimer* timer);
    void stopTimer();
    KSmartPtr<KHTTPConnection> fetch(KString* url);
    void didReceiveResponse(KHTTPConnection* connection, KHTTPResponse* response);
    void didReceiveData(KHTTPConnection* connection, KData* data);
    void didFinish(KHTTPConnection* connection);
    void didFail(KHTTPConnection* connection, KError* error);
    void appcastFetchFailed(int32_t code);
    void evaluate(const KAppcastOffer& offer);
    void showChangelog(KString* text);

    KSmartPtr<KString> m_appcastURL;
    KSmartPtr<KString> m_manualDownloadURL;
    KSmartPtr<KString> m_applicationInfo;
    KSmartPtr<KString> m_siParameter;
    bool m_modal = false;
    int32_t m_firstCheckDelay = 0;
    int32_t m_checkInterval = 86400;
    bool m_simpleOffer = false;
    bool m_autoCheck = false;
    int32_t m_offeredBuild = 0;
    int32_t m_build = 1;
    KSmartPtr<KString> m_version;
    int32_t m_state = 0;
    bool m_silent = false;
    bool m_checkStarted = false;
    KSmartPtr<KTimer> m_timer;
    KSmartPtr<KHTTPConnection> m_appcast;
    KSmartPtr<KHTTPConnection> m_notes;
    int32_t m_status = 0;
    KSmartPtr<KMutableData> m_body;
    KSmartPtr<KUpdaterUIController> m_ui;
    std::vector<KSmartPtr<KSSLCertificate>> m_trusted;
    std::vector<KSmartPtr<KSelectorMethod<KString*>>> m_delegates;
};
