// The updater, on the main thread. A check fetches the appcast with the installation's query
// ("a", "si", "f", "uid", "ts", "ca", "bt" and the added pairs), compares the offered build with
// the running one and tells the UI controller: an error, up to date (interactive checks only),
// or a new version (notify-only: the simple offer; else the dialog's offer with its release
// notes). Automatic checks run on timers while autoCheck is on.
//
// In the automatic mode the package is downloaded into a directory of its own below the
// temporary directory, its signature (the enclosure's "sparkle:edSignature") is checked by a
// KCSVerifier, and only a package that verifies reaches the installation delegates; one that
// does not is deleted. All downloads go through one KDownloadQueue.
//
// States: 0 idle, 1 fetching the appcast, 2 a new version offered in the dialog, 3 downloading
// the package, 4 the package verified and ready to install.
#pragma once

#include "core/KDictionary.h"
#include "core/KObject.h"
#include "core/KSelector.h"
#include "system/KTimer.h"
#include "updater/KDownloadQueue.h"
#include "updater/KUpdaterUIController.h"

#include <cstdint>
#include <vector>

class KData;
class KSSLCertificate;
class KString;
struct KAppcastOffer;

K_CLASS_STATICS(KUpdater);

class KUpdater : public KInheritsImplements1<KObject, MDownloadQueueDelegate, KUpdater_statics::typeNameVal> {
public:
    KUpdater();
    ~KUpdater() override;
    KUpdater(const KUpdater&) = delete;
    KUpdater& operator=(const KUpdater&) = delete;

    // The class factory's shared updater, or null.
    static KSmartPtr<KUpdater> sharedUpdater();

    // The appcast query key "a": identifier, version and build joined by colons.
    void setApplicationInfo(KString* name, KString* version, int32_t build);
    void setModal(bool modal);
    void setSiParameter(KString* value);
    // "f" = "dark", or no "f".
    void setDarkAppearance(bool dark);
    // The "uid" value instead of the device's identifier (null: the device's again).
    void setUIDParameter(KObject* uid);
    void addQueryParameters(KDictionary* parameters);
    // The page updateManually opens, and the one it opens when asked for the alternative.
    void setManualUpdateURLs(KString* manual, KString* alternative);
    // At least 30 seconds.
    void setCheckInterval(double seconds);
    void setAppcastURL(KString* url);
    void setAutoCheck(bool autoCheck);
    // Performed, in the order added, with the verified package's path.
    void addDelegate(KSelectorMethod<KString*>* delegate);

    virtual void checkForUpdates(bool silent);
    // The offered build goes to the UI controller's skip version.
    virtual void skipNewVersion();
    virtual void updateManually(bool alternative);
    // Hands the verified package to the delegates, unless updates are delayed.
    virtual void applyUpdate();
    // Only in the automatic mode: holds a verified package; turned off, installs one held.
    virtual void setUpdatesDelayed(bool delayed);
    // An installation delegate could not install: error 2007.
    virtual void installFailed();
    virtual void cancelAllOperations();

    void downloadProgress(KDownloadQueue* queue, KDownloadQueueItem* item) override;
    void downloadFinished(KDownloadQueue* queue, KDownloadQueueItem* item) override;
    void downloadFailed(KDownloadQueue* queue, KDownloadQueueItem* item, KResult result) override;

    // Written directly by whoever configures the updater.
    double firstCheckDelay = 30;
    bool automaticDownload = false;
    bool notifyOnly = false;
    bool delayed = false;

    // The build skipNewVersion hands on, for a dialog shown without a check.
    void setOfferedBuild(int32_t build) { m_fetchedBuild = build; }
    // A further trust anchor for the update server, besides the system's.
    void addTrustedCertificate(KSSLCertificate* certificate);
    // Replaces the shared UI controller (null: the shared one again).
    void setUIController(KUpdaterUIController* controller);

    int32_t state() const { return m_state; }
    KString* appcastURL() const { return m_appcastURL.get(); }
    KString* manualUpdateURL() const { return m_manualURL.get(); }
    KString* alternativeManualURL() const { return m_alternativeURL.get(); }
    KSmartPtr<KString> applicationInfo();
    KDictionary* queryParameters() const { return m_query.get(); }
    bool isModal() const { return m_modal; }
    double checkInterval() const { return m_checkInterval; }
    bool isAutoCheck() const { return m_autoCheck; }
    size_t delegateCount() const { return m_delegates.size(); }
    KString* packagePath() const { return m_packagePath.get(); }
    KObject* verificationResult() const { return m_verification.get(); }

private:
    KSmartPtr<KUpdaterUIController> uiController();
    void scheduleFirstCheck();
    void scheduleNextCheck();
    void firstCheckFired(KTimer* timer);
    void checkFired(KTimer* timer);
    void queue(KString* url, uint64_t maximumLength, KSmartPtr<KDownloadQueueItem>& slot);
    void appcastFetchFailed(int32_t code);
    void reportError(int32_t code);
    void stateMismatch();
    void removePackage();
    void forgetPackage();
    void evaluate(const KAppcastOffer& offer);
    void downloadPackage();
    void packageDownloaded(KData* data);
    void showChangelog(KString* text);

    double m_checkInterval = 86400;
    KSmartPtr<KTimer> m_timer;
    bool m_autoCheck = false;
    bool m_silent = false;
    bool m_checkStarted = false;
    int32_t m_state = 0;
    KSmartPtr<KDownloadQueue> m_queue;
    KSmartPtr<KDownloadQueueItem> m_appcastItem;
    int32_t m_fetchedBuild = 0;
    KSmartPtr<KDownloadQueueItem> m_notesItem;
    KSmartPtr<KString> m_notesURL;
    KSmartPtr<KString> m_notesText;
    KSmartPtr<KDownloadQueueItem> m_packageItem;
    KSmartPtr<KString> m_packageURL;
    int32_t m_packageLength = 0;
    KSmartPtr<KString> m_packagePath;
    KSmartPtr<KObject> m_verification;
    bool m_modal = true;
    double m_lastProgress = 0;
    KSmartPtr<KUpdaterUIController> m_ui;
    KSmartPtr<KString> m_appcastURL;
    KSmartPtr<KString> m_manualURL;
    KSmartPtr<KString> m_alternativeURL;
    int32_t m_build = 1;
    KSmartPtr<KString> m_version;
    KSmartPtr<KObject> m_uid;
    KSmartPtr<KMutableDictionary> m_query;
    // The signature the appcast gave for the offered package.
    KSmartPtr<KObject> m_requirement;
    std::vector<KSmartPtr<KSelectorMethod<KString*>>> m_delegates;
};
