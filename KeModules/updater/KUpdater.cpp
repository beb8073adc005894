#include "updater/KUpdater.h"

#include "KHTTPConnection.h"
#include "KHTTPResponse.h"
#include "KMutableHTTPRequest.h"
#include "KSSLCertificate.h"
#include "application/KDeviceInfo.h"
#include "core/KClassFactory.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KLog.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "system/KTimer.h"
#include "updater/KAppcast.h"
#include "updater/KUpdaterUIController.h"

#include <ctime>

namespace {

// Appcasts are small; anything larger is not one.
constexpr uint64_t kMaximumAppcastBytes = 4U << 20U;

KSmartPtr<KString> displayText(const std::string& version, int32_t build) {
    return KString::stringWithUTF8Format("%s (%d)", version.c_str(), build);
}

}  // namespace

KUpdater::~KUpdater() {
    stopTimer();
    if (m_appcast)
        m_appcast->cancel();
    if (m_notes)
        m_notes->cancel();
}

KSmartPtr<KUpdater> KUpdater::sharedUpdater() {
    KSmartPtr<KObject> object = KClassFactory::shared()->sharedInstance(true, KUpdater_statics::typeNameVal);
    return kQueryClass<KUpdater>(object.get());
}

void KUpdater::setAppcastURL(KString* url) {
    if (KString::stringsEqual(url, m_appcastURL.get()) || (!url && !m_appcastURL))
        return;
    logMessage("Updater", this, kLogDebug, "changing appcast URL to [%K].", url);
    m_appcastURL = url;
    cancelAllOperations();
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->close();
    if (m_autoCheck)
        scheduleFirstCheck();
}

void KUpdater::setManualDownloadURL(KString* url, KString* text) { m_manualDownloadURL = url; }

void KUpdater::setApplicationInfo(KString* identifier, KString* version, int32_t build) {
    m_version = version;
    m_build = build;
    m_applicationInfo =
        KString::stringWithUTF8Format("%s:%s:%d", KString::UTF8String(identifier), KString::UTF8String(version), build);
}

void KUpdater::setModal(bool modal) { m_modal = modal; }

void KUpdater::setSiParameter(KString* value) { m_siParameter = value; }

void KUpdater::setFirstCheckDelay(int32_t seconds) { m_firstCheckDelay = seconds; }

void KUpdater::setCheckInterval(int32_t seconds) { m_checkInterval = seconds < 30 ? 30 : seconds; }

void KUpdater::setSimpleOfferMode(bool simple) { m_simpleOffer = simple; }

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
    if (m_timer)
        logMessage("Updater", this, kLogDebug, "stopping check timer.");
    stopTimer();
}

void KUpdater::stopTimer() {
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
}

void KUpdater::scheduleFirstCheck() {
    logMessage("Updater", this, kLogDebug, "scheduling first check in %d seconds.", m_firstCheckDelay);
    stopTimer();
    m_checkStarted = false;
    m_timer =
        KTimer::scheduledTimer(kSelector(this, &KUpdater::firstCheckFired).get(), false, nullptr, m_firstCheckDelay);
}

void KUpdater::scheduleNextCheck() {
    logMessage("Updater", this, kLogDebug, "scheduling next check in %d seconds.", m_checkInterval);
    stopTimer();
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

void KUpdater::setUIController(KUpdaterUIController* controller) { m_ui = controller; }

void KUpdater::addTrustedCertificate(KSSLCertificate* certificate) {
    if (certificate)
        m_trusted.emplace_back(certificate);
}

void KUpdater::addDelegate(KSelectorMethod<KString*>* delegate) {
    if (delegate)
        m_delegates.push_back(KSmartPtr<KSelectorMethod<KString*>>(delegate));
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

    KSmartPtr<KMutableDictionary> query = KMutableDictionary::dictionary();
    if (m_applicationInfo)
        query->setObjectForKey(m_applicationInfo.get(), KSTR("a"));
    if (m_siParameter)
        query->setObjectForKey(m_siParameter.get(), KSTR("si"));
    KSmartPtr<KDeviceInfo> device = KDeviceInfo::sharedInfo();
    KSmartPtr<KString> uid = device ? device->deviceUID() : nullptr;
    query->setObjectForKey(uid ? uid.get() : KSTR("unknown").get(), KSTR("uid"));
    query->setObjectForKey(KString::stringWithUTF8Format("%u", static_cast<unsigned>(time(nullptr))).get(), KSTR("ts"));
    if (KSmartPtr<KString> architecture = device ? device->cpuArchitectureName() : nullptr)
        query->setObjectForKey(architecture.get(), KSTR("ca"));
    query->setObjectForKey(KString::stringWithUTF8Format("%u", 64U).get(), KSTR("bt"));
    KSmartPtr<KString> queryText = KURL::queryStringWithParameters(query.get());
    KSmartPtr<KString> url =
        KString::stringWithUTF8Format("%s?%s", m_appcastURL->UTF8String(), KString::UTF8String(queryText.get()));
    m_state = 1;
    logMessage("Updater", this, kLogDebug, "queueing for download: %K.", url.get());
    m_appcast = fetch(url.get());
    if (!m_appcast)
        appcastFetchFailed(2000);
}

KSmartPtr<KHTTPConnection> KUpdater::fetch(KString* url) {
    KSmartPtr<KURL> address = KURL::URLWithString(url);
    KSmartPtr<KMutableHTTPRequest> request = address ? KMutableHTTPRequest::requestWithURL(address.get()) : nullptr;
    if (!request)
        return nullptr;
    KSmartPtr<KHTTPConnection> connection = KHTTPConnection::connectionWithRequest(request.get(), 0);
    for (const auto& certificate : m_trusted)
        connection->addTrustedCertificate(certificate.get());
    KHTTPResponseLimits limits;
    limits.maxBodyBytes = kMaximumAppcastBytes;
    connection->setResponseLimits(limits);
    connection->responseObservers.push_back(kSelector(this, &KUpdater::didReceiveResponse));
    connection->dataObservers.push_back(kSelector(this, &KUpdater::didReceiveData));
    connection->finishObservers.push_back(kSelector(this, &KUpdater::didFinish));
    connection->failureObservers.push_back(kSelector(this, &KUpdater::didFail));
    m_status = 0;
    m_body = KMutableData::mutableData();
    connection->start();
    return connection;
}

void KUpdater::didReceiveResponse(KHTTPConnection* /*connection*/, KHTTPResponse* response) {
    m_status = response ? response->statusCode() : 0;
}

void KUpdater::didReceiveData(KHTTPConnection* /*connection*/, KData* data) {
    if (data && m_body)
        m_body->appendData(data);
}

void KUpdater::didFinish(KHTTPConnection* connection) {
    KSmartPtr<KUpdater> self(this);
    const bool answered = m_status >= 200 && m_status <= 206;
    KSmartPtr<KData> body = m_body;
    if (connection == m_appcast.get()) {
        m_appcast = nullptr;
        if (!answered) {
            appcastFetchFailed(2000);
            return;
        }
        const KAppcastOffer offer = parseAppcast(body.get());
        if (offer.error == 2001 || offer.error == 2002) {
            appcastFetchFailed(offer.error);
            return;
        }
        evaluate(offer);
    } else if (connection == m_notes.get()) {
        m_notes = nullptr;
        if (!answered) {
            showChangelog(KSTR("Release notes download failed.").get());
            return;
        }
        showChangelog(KString::stringWithStdString(std::string(static_cast<const char*>(body->bytes()), body->length()),
                                                   KStringEncodingUTF8)
                          .get());
    }
}

void KUpdater::didFail(KHTTPConnection* connection, KError* /*error*/) {
    KSmartPtr<KUpdater> self(this);
    if (connection == m_appcast.get()) {
        m_appcast = nullptr;
        appcastFetchFailed(2000);
    } else if (connection == m_notes.get()) {
        m_notes = nullptr;
        showChangelog(KSTR("Release notes download failed.").get());
    }
}

void KUpdater::showChangelog(KString* text) {
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->updateChangelog(text);
}

void KUpdater::appcastFetchFailed(int32_t code) {
    logMessage("Updater", this, kLogDebug, "appcast fetch failed.");
    if (m_state != 1) {
        logMessage("Updater", this, kLogDebug, "state mismatch (%d).", m_state);
        m_state = 0;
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
        logMessage("Updater", this, kLogDebug, "state mismatch (%d).", m_state);
        m_state = 0;
        return;
    }
    if (offer.error == 2003) {
        reportError(2003);
        return;
    }
    logMessage("Updater", this, kLogDebug, "update build number: %d.", offer.build);
    KSmartPtr<KUpdaterUIController> ui = uiController();
    KSmartPtr<KString> offered = displayText(offer.version, offer.build);
    KSmartPtr<KString> running = displayText(KString::UTF8String(m_version.get()), m_build);
    if (offer.build <= m_build) {
        if (!m_silent && ui)
            ui->showUpToDateMessage(offered.get());
        m_state = 0;
        return;
    }
    m_offeredBuild = offer.build;
    if (offer.packageURL.empty() || offer.packageLength == 0) {
        reportError(2003);
        return;
    }
    logMessage("Updater", this, kLogDebug, "update url: %s.", offer.packageURL.c_str());
    logMessage("Updater", this, kLogDebug, "update length: %lld.", static_cast<long long>(offer.packageLength));
    if (m_silent && ui && ui->versionToSkip() == m_offeredBuild) {
        logMessage("Updater", this, kLogDebug, "skipped version.");
        m_state = 0;
        return;
    }
    logMessage("Updater", this, kLogDebug, "new update available!");
    if (m_simpleOffer) {
        m_state = 0;
        if (ui) {
            ui->showNewUpdateSimple(offered.get(), running.get());
            ui->raise();
        }
        return;
    }
    m_state = 2;
    if (ui) {
        ui->showNewUpdateButton(offered.get(), running.get(), true);
        ui->raise();
    }
    if (!offer.releaseNotesURL.empty()) {
        KSmartPtr<KString> notes = KString::stringWithStdString(offer.releaseNotesURL, KStringEncodingUTF8);
        logMessage("Updater", this, kLogDebug, "update changelog: %K.", notes.get());
        m_notes = fetch(notes.get());
        if (!m_notes)
            showChangelog(KSTR("Release notes download failed.").get());
    } else {
        showChangelog(KSTR("No release notes available.").get());
    }
}

void KUpdater::reportError(int32_t code) {
    logMessage("Updater", this, kLogWarn, "updater error: %d.", code);
    m_state = 0;
    if (KSmartPtr<KUpdaterUIController> ui = uiController()) {
        ui->showError(code, m_manualDownloadURL != nullptr);
        ui->raise();
    }
}

void KUpdater::cancelAllOperations() {
    logMessage("Updater", this, kLogDebug, "canceling all operations.");
    if (m_appcast)
        m_appcast->cancel();
    if (m_notes)
        m_notes->cancel();
    m_appcast = nullptr;
    m_notes = nullptr;
    m_state = 0;
}

void KUpdater::skipNewVersion() {
    logMessage("Updater", this, kLogDebug, "skipping new version: %d.", m_offeredBuild);
    if (!m_simpleOffer && m_state != 2) {
        logMessage("Updater", this, kLogDebug, "state mismatch (%d).", m_state);
        m_state = 0;
        return;
    }
    m_state = 0;
    if (KSmartPtr<KUpdaterUIController> ui = uiController())
        ui->setSkipVersion(m_offeredBuild);
}

void KUpdater::updateManually() {
    KSmartPtr<KUpdaterUIController> ui = uiController();
    logMessage("Updater", this, kLogDebug, "updating manually, can update manually %d.",
               (ui && m_manualDownloadURL) ? 1 : 0);
    if (ui && m_manualDownloadURL)
        ui->openUrl(m_manualDownloadURL.get());
}

KSmartPtr<KUpdaterUIController> KUpdater::uiController() {
    if (m_ui)
        return m_ui;
    KSmartPtr<KObject> object =
        KClassFactory::shared()->sharedInstance(true, KUpdaterUIController_statics::typeNameVal);
    return kQueryClass<KUpdaterUIController>(object.get());
}
