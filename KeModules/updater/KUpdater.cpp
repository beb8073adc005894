#include "updater/KUpdater.h"

#include "KSSLCertificate.h"
#include "application/KDeviceInfo.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "system/KFileManager.h"
#include "system/KSystemDirectories.h"
#include "system/KTimer.h"
#include "updater/KAppcast.h"
#include "updater/KCSVerifier.h"
#include "updater/KUpdaterUIController.h"

#include <stdlib.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <string>

namespace {

// Appcasts and release notes are small; anything larger is not one.
constexpr uint64_t kMaximumAppcastBytes = 4U << 20U;
// The package is held in memory until it is written.
constexpr uint64_t kMaximumPackageBytes = 512U << 20U;

KSmartPtr<KString> displayText(KString* version, int32_t build) {
    return KString::stringWithFormat(KSTR("%K (%d)").get(), static_cast<KObject*>(version), build);
}

KSmartPtr<KString> utf8(const std::string& text) { return KString::stringWithStdString(text, KStringEncodingUTF8); }

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The package's file name: the last component of its URL's (decoded) path. A name that would
// leave the package's directory is refused.
KSmartPtr<KString> packageFileName(KString* url) {
    KSmartPtr<KURL> address = KURL::URLWithString(url);
    KSmartPtr<KString> path = address ? address->path() : nullptr;
    KSmartPtr<KString> name = path ? path->lastPathComponent() : nullptr;
    const std::string text = name ? name->stdString(KStringEncodingUTF8) : std::string();
    if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos ||
        text.find('\0') != std::string::npos)
        return nullptr;
    return name;
}

// A new directory only this user can enter, below the temporary directory (or the current one
// without it): the shared temporary directory must not let another account put a link where the
// package is written.
KSmartPtr<KString> privatePackageDirectory() {
    KSmartPtr<KSystemDirectories> directories = KSystemDirectories::defaultDirectories();
    KSmartPtr<KString> temporary = directories ? directories->temporaryDirectory() : nullptr;
    std::string pattern = temporary ? temporary->stdString(KStringEncodingUTF8) : std::string(".");
    pattern += "/KUpdater.XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return nullptr;
    return utf8(pattern);
}

}  // namespace

KUpdater::KUpdater() : m_queue(kNew<KDownloadQueue>()), m_query(KMutableDictionary::dictionary()) {
    m_version = KSTR("1.0.0");
    logMessage("Updater", this, kLogDebug, "constructor.");
}

KUpdater::~KUpdater() {
    if (m_timer)
        m_timer->invalidate();
    m_queue->cancelAll();
}

KSmartPtr<KUpdater> KUpdater::sharedUpdater() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, KUpdater_statics::typeNameVal);
    return kQueryClass<KUpdater>(object.get());
}

// ---- Configuration.

void KUpdater::setApplicationInfo(KString* name, KString* version, int32_t build) {
    m_version = version ? KSmartPtr<KString>(version) : KSTR("1.0.0");
    m_build = build;
    m_query->setObjectForKey(KString::stringWithFormat(KSTR("%K:%K:%d").get(), static_cast<KObject*>(name),
                                                       static_cast<KObject*>(version), build)
                                 .get(),
                             KSTR("a").get());
}

KSmartPtr<KString> KUpdater::applicationInfo() {
    return KSmartPtr<KString>(kQueryClass<KString>(m_query->objectForKey(KSTR("a").get()).get()));
}

void KUpdater::setModal(bool modal) {
    m_modal = modal;
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->setModal(modal);
}

void KUpdater::setSiParameter(KString* value) {
    if (value)
        m_query->setObjectForKey(value, KSTR("si").get());
    else
        m_query->removeObjectForKey(KSTR("si").get());
}

void KUpdater::setDarkAppearance(bool dark) {
    if (dark)
        m_query->setObjectForKey(KSTR("dark").get(), KSTR("f").get());
    else
        m_query->removeObjectForKey(KSTR("f").get());
}

void KUpdater::setUIDParameter(KObject* uid) { m_uid = uid; }

void KUpdater::addQueryParameters(KDictionary* parameters) {
    if (parameters)
        m_query->addEntriesFromDictionary(parameters);
}

void KUpdater::setManualUpdateURLs(KString* manual, KString* alternative) {
    m_manualURL = manual;
    m_alternativeURL = alternative;
}

void KUpdater::setCheckInterval(double seconds) { m_checkInterval = seconds < 30 ? 30 : seconds; }

void KUpdater::setUIController(KUpdaterUIController* controller) { m_ui = controller; }

void KUpdater::addTrustedCertificate(KSSLCertificate* certificate) { m_queue->addTrustedCertificate(certificate); }

void KUpdater::addDelegate(KSelectorMethod<KString*>* delegate) {
    if (delegate)
        m_delegates.emplace_back(delegate);
}

KSmartPtr<KUpdaterUIController> KUpdater::uiController() {
    if (m_ui)
        return m_ui;
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, KUpdaterUIController_statics::typeNameVal);
    return kQueryClass<KUpdaterUIController>(object.get());
}

// ---- Timers.

void KUpdater::setAppcastURL(KString* url) {
    if (KString::stringsEqual(url, m_appcastURL.get()))
        return;
    logMessage("Updater", this, kLogDebug, "changing appcast URL to [%K].", url);
    m_appcastURL = url;
    cancelAllOperations();
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->close();
    if (m_autoCheck)
        scheduleFirstCheck();
}

void KUpdater::setAutoCheck(bool autoCheck) {
    if (autoCheck == m_autoCheck)
        return;
    logMessage("Updater", this, kLogDebug, "setting autoCheck to %d.", autoCheck ? 1 : 0);
    m_autoCheck = autoCheck;
    if (autoCheck) {
        scheduleFirstCheck();
        return;
    }
    cancelAllOperations();
    if (m_timer) {
        logMessage("Updater", this, kLogDebug, "stopping check timer.");
        m_timer->invalidate();
        m_timer = nullptr;
    }
}

void KUpdater::scheduleFirstCheck() {
    logMessage("Updater", this, kLogDebug, "scheduling first check in %d seconds.", static_cast<int>(firstCheckDelay));
    if (m_timer)
        m_timer->invalidate();
    m_checkStarted = false;
    m_timer =
        KTimer::scheduledTimer(kSelector(this, &KUpdater::firstCheckFired).get(), false, nullptr, firstCheckDelay);
}

void KUpdater::scheduleNextCheck() {
    logMessage("Updater", this, kLogDebug, "scheduling next check in %d seconds.", static_cast<int>(m_checkInterval));
    if (m_timer)
        m_timer->invalidate();
    m_timer = KTimer::scheduledTimer(kSelector(this, &KUpdater::checkFired).get(), false, nullptr, m_checkInterval);
}

void KUpdater::firstCheckFired(KTimer* /*timer*/) {
    logMessage("Updater", this, kLogDebug, "first check timer fired.");
    scheduleNextCheck();
    if (!m_checkStarted)
        checkForUpdates(true);
}

void KUpdater::checkFired(KTimer* /*timer*/) {
    logMessage("Updater", this, kLogDebug, "check timer fired.");
    scheduleNextCheck();
    checkForUpdates(true);
}

// ---- The check.

void KUpdater::queue(KString* url, uint64_t maximumLength, KSmartPtr<KDownloadQueueItem>& slot) {
    KSmartPtr<KDownloadQueueItem> item = kNew<KDownloadQueueItem>(url, nullptr);
    item->setMaximumLength(maximumLength);
    // Remembered before it is queued: a URL the queue cannot even start fails inside addItem.
    slot = item;
    m_queue->addItem(item.get(), this);
}

void KUpdater::checkForUpdates(bool silent) {
    logMessage("Updater", this, kLogDebug, "checking for updates, silent: %d.", silent ? 1 : 0);
    m_checkStarted = true;
    if (!m_appcastURL || m_appcastURL->length() == 0) {
        logMessage("Updater", this, kLogDebug, "empty appcast url, skip checking.");
        return;
    }
    KSmartPtr<KUpdaterUIController> ui = uiController();
    if (m_state != 0) {
        logMessage("Updater", this, kLogDebug, "already checking, state %d, silent %d.", m_state, m_silent ? 1 : 0);
        if (!m_silent && ui)
            ui->raise();
        return;
    }
    m_silent = silent;
    if (!silent && ui)
        ui->showRetrievingInfoMessage();

    KSmartPtr<KString> uid = kQueryClass<KString>(m_uid.get());
    if (m_uid && !uid)
        uid = m_uid->description();
    KSmartPtr<KDeviceInfo> device = KDeviceInfo::sharedInfo();
    if (!uid && device)
        uid = device->deviceUID();
    m_query->setObjectForKey(uid ? uid.get() : KSTR("unknown").get(), KSTR("uid").get());
    m_query->setObjectForKey(KString::stringWithUTF8Format("%u", static_cast<unsigned>(time(nullptr))).get(),
                             KSTR("ts").get());
    if (KSmartPtr<KString> architecture = device ? device->cpuArchitectureName() : nullptr)
        m_query->setObjectForKey(architecture.get(), KSTR("ca").get());
    m_query->setObjectForKey(KString::stringWithUTF8Format("%u", 64U).get(), KSTR("bt").get());

    KSmartPtr<KString> url =
        KString::stringWithFormat(KSTR("%K?%K").get(), static_cast<KObject*>(m_appcastURL.get()),
                                  static_cast<KObject*>(KURL::queryStringWithParameters(m_query.get()).get()));
    m_state = 1;
    logMessage("Updater", this, kLogDebug, "queueing for download: %K.", url.get());
    queue(url.get(), kMaximumAppcastBytes, m_appcastItem);
}

void KUpdater::downloadFinished(KDownloadQueue* /*queue*/, KDownloadQueueItem* item) {
    KSmartPtr<KUpdater> self(this);
    KSmartPtr<KDownloadQueueItem> held(item);
    if (item == m_appcastItem.get()) {
        m_appcastItem = nullptr;
        const KAppcastOffer offer = parseAppcast(item->data());
        if (offer.error == 2001 || offer.error == 2002) {
            appcastFetchFailed(offer.error);
            return;
        }
        evaluate(offer);
    } else if (item == m_notesItem.get()) {
        m_notesItem = nullptr;
        m_notesText = KString::stringWithData(item->data(), KStringEncodingUTF8);
        showChangelog(m_notesText.get());
    } else if (item == m_packageItem.get()) {
        m_packageItem = nullptr;
        packageDownloaded(item->data());
    }
}

void KUpdater::downloadFailed(KDownloadQueue* /*queue*/, KDownloadQueueItem* item, KResult /*result*/) {
    KSmartPtr<KUpdater> self(this);
    if (item == m_appcastItem.get()) {
        m_appcastItem = nullptr;
        appcastFetchFailed(2000);
    } else if (item == m_notesItem.get()) {
        m_notesItem = nullptr;
        m_notesText = KSTR("Release notes download failed.");
        showChangelog(m_notesText.get());
    } else if (item == m_packageItem.get()) {
        m_packageItem = nullptr;
        removePackage();
        forgetPackage();
        if (m_state == 3)
            reportError(2004);
        else
            stateMismatch();
    }
}

void KUpdater::downloadProgress(KDownloadQueue* /*queue*/, KDownloadQueueItem* item) {
    if (item != m_packageItem.get())
        return;
    if (m_state != 3) {
        stateMismatch();
        forgetPackage();
        return;
    }
    const double now = monotonicSeconds();
    if (now - m_lastProgress <= 0.5)
        return;
    m_lastProgress = now;
    // A server that does not say how long the body is: the enclosure's length stands in.
    const int64_t total = item->contentLength() >= 0 ? item->contentLength() : m_packageLength;
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->changeProgressBarValue(item->receivedLength(), static_cast<uint64_t>(total));
}

void KUpdater::showChangelog(KString* text) {
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->updateChangelog(text);
}

void KUpdater::stateMismatch() {
    logMessage("Updater", this, kLogDebug, "state mismatch (%d).", m_state);
    m_state = 0;
}

void KUpdater::appcastFetchFailed(int32_t code) {
    logMessage("Updater", this, kLogDebug, "appcast fetch failed.");
    if (m_state != 1) {
        stateMismatch();
        return;
    }
    if (m_silent) {
        m_state = 0;
        return;
    }
    reportError(code);
}

void KUpdater::evaluate(const KAppcastOffer& offer) {
    logMessage("Updater", this, kLogDebug, "appcast fetched.");
    if (m_state != 1) {
        stateMismatch();
        return;
    }
    if (offer.error == 2003) {
        reportError(2003);
        return;
    }
    logMessage("Updater", this, kLogDebug, "update build number: %d.", offer.build);
    KSmartPtr<KUpdaterUIController> ui = uiController();
    KSmartPtr<KString> offered = displayText(utf8(offer.version).get(), offer.build);
    KSmartPtr<KString> running = displayText(m_version.get(), m_build);
    if (offer.build <= m_build) {
        if (!m_silent && ui)
            ui->showUpToDateMessage(offered.get());
        m_state = 0;
        return;
    }
    bool isDirectory = false;
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    if (delayed && m_packagePath && offer.build == m_fetchedBuild && files &&
        files->fileExistsAtPath(m_packagePath.get(), &isDirectory) && !isDirectory) {
        logMessage("Updater", this, kLogDebug, "update is already downloaded to [%K].", m_packagePath.get());
        m_state = 0;
        return;
    }
    m_fetchedBuild = offer.build;
    m_packageURL = offer.packageURL.empty() ? nullptr : utf8(offer.packageURL);
    m_packageLength = offer.packageLength > INT32_MAX || offer.packageLength < 0
                          ? (offer.packageLength < 0 ? 0 : INT32_MAX)
                          : static_cast<int32_t>(offer.packageLength);
    m_requirement = offer.signature.empty() ? nullptr : utf8(offer.signature);
    if (!m_packageURL || m_packageLength == 0) {
        reportError(2003);
        return;
    }
    logMessage("Updater", this, kLogDebug, "update url: %K.", m_packageURL.get());
    logMessage("Updater", this, kLogDebug, "update length: %d.", m_packageLength);
    if (m_silent && ui && ui->versionToSkip() == m_fetchedBuild) {
        logMessage("Updater", this, kLogDebug, "skipped version.");
        m_state = 0;
        return;
    }
    logMessage("Updater", this, kLogDebug, "new update available!");
    if (notifyOnly) {
        m_state = 0;
        if (ui) {
            ui->showNewUpdateSimple(offered.get(), running.get());
            ui->raise();
        }
        return;
    }
    m_state = 2;
    if (automaticDownload) {
        downloadPackage();
        return;
    }
    if (ui) {
        ui->showNewUpdateButton(offered.get(), running.get(), m_packageURL->length() > 0);
        ui->raise();
    }
    m_notesURL = offer.releaseNotesURL.empty() ? nullptr : utf8(offer.releaseNotesURL);
    if (m_notesURL) {
        logMessage("Updater", this, kLogDebug, "update changelog: %K.", m_notesURL.get());
        queue(m_notesURL.get(), kMaximumAppcastBytes, m_notesItem);
    } else {
        m_notesText = KSTR("No release notes available.");
        showChangelog(m_notesText.get());
    }
}

// ---- The package.

void KUpdater::downloadPackage() {
    logMessage("Updater", this, kLogDebug, "proceeding with update download.");
    if (m_state != 1 && m_state != 2) {
        stateMismatch();
        return;
    }
    logMessage("Updater", this, kLogDebug, "update enclosure retrieved, downloading update: %K.", m_packageURL.get());
    KSmartPtr<KString> name = packageFileName(m_packageURL.get());
    KSmartPtr<KString> directory = name ? privatePackageDirectory() : nullptr;
    if (!directory) {
        reportError(2005);
        return;
    }
    m_packagePath = directory->stringByAppendingPathComponent(name.get());
    m_state = 3;
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->showProgressBar();
    queue(m_packageURL.get(), kMaximumPackageBytes, m_packageItem);
}

void KUpdater::packageDownloaded(KData* data) {
    if (m_state != 3) {
        stateMismatch();
        forgetPackage();
        return;
    }
    const uint64_t length = data ? data->length() : 0;
    logMessage("Updater", this, kLogDebug, "downloaded %u bytes.", static_cast<unsigned>(length));
    KSmartPtr<KUpdaterUIController> ui = uiController();
    if (ui) {
        ui->changeProgressBarValue(length, length);
        ui->raise();
    }
    logMessage("Updater", this, kLogDebug, "writing to [%K].", m_packagePath.get());
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    if (!files || files->createFileAtPath(m_packagePath.get(), data) != 0) {
        removePackage();
        reportError(2005);
        return;
    }
    logMessage("Updater", this, kLogDebug, "written successfully.");
    KSmartPtr<KCSVerifier> verifier = kQueryClass<KCSVerifier>(
        KClassFactory::shared()->createInstance(true, KCSVerifier_statics::typeNameVal, 0).get());
    m_verification =
        verifier ? verifier->verify(m_packagePath.get(), m_requirement.get(), KSTR("Torvane").get()) : nullptr;
    logMessage("Updater", this, kLogDebug, "verification result: %d.", m_verification ? 1 : 0);
    if (!m_verification) {
        removePackage();
        reportError(2006);
        return;
    }
    m_state = 4;
    if (ui)
        ui->showReadyForUpdateButton(automaticDownload);
    else
        applyUpdate();
}

void KUpdater::applyUpdate() {
    KSmartPtr<KUpdater> self(this);
    logMessage("Updater", this, kLogDebug, "proceeding with update apply.");
    cancelAllOperations();
    if (delayed) {
        logMessage("Updater", this, kLogDebug, "updates are delayed, fetched build number [%d].", m_fetchedBuild);
        return;
    }
    // Only what the verifier vouched for is handed on; without its answer nothing is installed.
    KSmartPtr<KString> verified = kQueryClass<KString>(m_verification.get());
    const auto delegates = m_delegates;
    if (verified)
        for (const auto& delegate : delegates)
            delegate->perform(verified.get());
    forgetPackage();
}

void KUpdater::setUpdatesDelayed(bool flag) {
    if (!automaticDownload || flag == delayed)
        return;
    logMessage("Updater", this, kLogDebug, "delaying updates [%d].", flag ? 1 : 0);
    delayed = flag;
    if (!delayed && m_packagePath)
        applyUpdate();
}

void KUpdater::removePackage() {
    KSmartPtr<KFileManager> files = KFileManager::defaultManager();
    if (!files || !m_packagePath)
        return;
    // A package that did not arrive whole, or failed its check, leaves nothing behind: neither
    // the file nor the directory made for it.
    files->removeItemAtPath(m_packagePath.get());
    files->removeItemAtPath(m_packagePath->stringByDeletingLastPathComponent().get());
}

void KUpdater::forgetPackage() {
    m_packagePath = nullptr;
    m_verification = nullptr;
}

// ---- The user's answers and errors.

void KUpdater::skipNewVersion() {
    logMessage("Updater", this, kLogDebug, "skipping new version: %d.", m_fetchedBuild);
    if (!notifyOnly && m_state != 2) {
        stateMismatch();
        return;
    }
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->setSkipVersion(m_fetchedBuild);
    m_state = 0;
}

void KUpdater::updateManually(bool alternative) {
    logMessage("Updater", this, kLogDebug, "updating manually, can update manually %d.", m_manualURL ? 1 : 0);
    KSmartPtr<KUpdaterUIController> ui = uiController();
    if (!m_manualURL || !ui)
        return;
    // Without an alternative page the manual one is the only page there is.
    ui->openUrl(alternative && m_alternativeURL ? m_alternativeURL.get() : m_manualURL.get());
}

void KUpdater::installFailed() { reportError(2007); }

void KUpdater::reportError(int32_t code) {
    logMessage("Updater", this, kLogWarn, "updater error: %d.", code);
    m_state = 0;
    forgetPackage();
    if (KSmartPtr<KUpdaterUIController> ui = uiController()) {
        ui->showError(code, m_manualURL != nullptr);
        ui->raise();
    }
}

void KUpdater::cancelAllOperations() {
    logMessage("Updater", this, kLogDebug, "canceling all operations.");
    m_queue->cancelAll();
    m_appcastItem = nullptr;
    m_notesItem = nullptr;
    m_packageItem = nullptr;
    m_state = 0;
}
