/*
 * Holds the updater's configuration and passes the dialogs' requests on to the UI controller.
 * Updater and controller are both shared instances fetched from the class factory by type name.
 * The controller is looked up at each use and may be absent, in which case the request ends after
 * its log line.
 */
#include "shell/KUpdater.h"

#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "shell/KUpdaterUIController.h"

KUpdater::~KUpdater() = default;

KSmartPtr<KUpdater> KUpdater::sharedUpdater() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, KUpdater_statics::typeNameVal);
    // The factory returns a plain object; the query turns it into the wanted type.
    return kQueryClass<KUpdater>(object.get());
}

void KUpdater::setAppcastURL(KString* url) {
    logMessage("Updater", this, 3, "changing appcast URL to [%K].", url);
    m_appcastURL = url;
}

void KUpdater::setManualDownloadURL(KString* url, KString* text) { m_manualDownloadURL = url; }

// Identifier "app", version "1.2" and build 7 give "app:1.2:7". The string is built once here, so
// a changed part means calling this again with all three.
void KUpdater::setApplicationInfo(KString* identifier, KString* version, int32_t build) {
    m_applicationInfo =
        KString::stringWithUTF8Format("%s:%s:%d", KString::UTF8String(identifier), KString::UTF8String(version), build);
}

void KUpdater::setModal(bool modal) { m_modal = modal; }

void KUpdater::setSiParameter(KString* value) { m_siParameter = value; }

void KUpdater::setFirstCheckDelay(int32_t seconds) { m_firstCheckDelay = seconds; }

// Values below 30 are raised, zero and negatives included: 10 becomes 30, while 45 stays 45.
void KUpdater::setCheckInterval(int32_t seconds) { m_checkInterval = seconds < 30 ? 30 : seconds; }

void KUpdater::setSimpleOfferMode(bool simple) { m_simpleOffer = simple; }

void KUpdater::setAutoCheck(bool autoCheck) {
    logMessage("Updater", this, 3, "setting autoCheck to %d.", autoCheck ? 1 : 0);
    m_autoCheck = autoCheck;
}

void KUpdater::addDelegate(KSelectorMethod<KString*>* delegate) {
    // A null delegate is dropped, so the list holds no empty entries.
    if (delegate)
        m_delegates.push_back(KSmartPtr<KSelectorMethod<KString*>>(delegate));
}

void KUpdater::checkForUpdates(bool silent) {
    logMessage("Updater", this, 2, "update checks are not available in this build.");
}

void KUpdater::reportError(int32_t code) {
    logMessage("Updater", this, 1, "updater error: %d.", code);
    if (KSmartPtr<KUpdaterUIController> ui = uiController()) {
        // The second argument tells the dialog whether a manual download URL has been set.
        ui->showError(code, m_manualDownloadURL != nullptr);
        ui->raise();
    }
}

void KUpdater::cancelAllOperations() { logMessage("Updater", this, 3, "canceling all operations."); }

void KUpdater::skipNewVersion() {
    logMessage("Updater", this, 3, "skipping new version: %d.", m_offeredBuild);
    // The build passed on is the one last given to setOfferedBuild, or 0 if there was none.
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->setSkipVersion(m_offeredBuild);
}

void KUpdater::updateManually() {
    KSmartPtr<KUpdaterUIController> ui = uiController();
    logMessage("Updater", this, 3, "updating manually, can update manually %d.", (ui && m_manualDownloadURL) ? 1 : 0);
    // Both the controller and the URL are required; otherwise the call only logs 0.
    if (ui && m_manualDownloadURL)
        ui->openUrl(m_manualDownloadURL.get());
}

KSmartPtr<KUpdaterUIController> KUpdater::uiController() {
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, KUpdaterUIController_statics::typeNameVal);
    return kQueryClass<KUpdaterUIController>(object.get());
}
