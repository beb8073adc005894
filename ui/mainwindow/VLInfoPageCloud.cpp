#include "mainwindow/VLInfoPageCloud.h"

#include "mainwindow/VLInfoPageScanner.h"
#include "mainwindow/VLWebEnginePage.h"

#include "cloud/VLGSConnection.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLServerList.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"
#include "system/KNotificationCenter.h"
#include "widgets/VLSpinner.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <vector>

const char kVLGSAuthTokensNotification[] = "gsauthTokens";

namespace {

const char kModule[] = "InfoPageCloud";
const char kBadURL[] = "Server error: bad page URL.";

VLCloudPageServices& sharedServices() {
    static VLCloudPageServices services;
    return services;
}

QString toQString(KString* text) { return text ? QString::fromUtf8(text->UTF8String()) : QString(); }
KSmartPtr<KString> toKString(const QString& text) { return KString::stringWithUTF8String(text.toUtf8().constData()); }

KSmartPtr<KString> serviceURL(const std::function<KSmartPtr<KString>()>& source) { return source ? source() : nullptr; }

}  // namespace

void VLInfoPageCloudCallbackListener::cloudStateChanged(VLNetScannerInet*) {
    if (m_page)
        m_page->updateForCloudState();
}

VLInfoPageCloud::VLInfoPageCloud(QWidget* parent) : QFrame(parent) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    setupWebView();
    installSchemeHandler(QStringLiteral("velmora"));
    installSchemeHandler(QStringLiteral("torvaneconnect"));
    m_listener = kNew<VLInfoPageCloudCallbackListener>(this);
    if (sharedServices().cloudScanner) {
        m_cloudScanner = sharedServices().cloudScanner();
    } else if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList()) {
        m_cloudScanner = list->cloudScanner();
    }
    // The scanner may report from any thread: the listener hears of it later on the main thread.
    if (m_cloudScanner)
        m_cloudScanner->stateObservers.add(
            kThreadSelector(m_listener.get(), &VLInfoPageCloudCallbackListener::cloudStateChanged, nullptr).get());
    updateForCloudState();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &VLInfoPageCloud::appAboutToQuit);
}

VLInfoPageCloud::~VLInfoPageCloud() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    stop();
    m_pageTitle = nullptr;
    m_pageURL = nullptr;
}

void VLInfoPageCloud::setServices(const VLCloudPageServices& services) { sharedServices() = services; }

const VLCloudPageServices& VLInfoPageCloud::services() { return sharedServices(); }

void VLInfoPageCloud::setupWebView() {
    m_profile = new QWebEngineProfile();
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);

    m_stack = new QStackedWidget(this);
    m_view = new VLWebEngineView(m_stack);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* page = new VLWebEnginePage(m_profile, m_view);
    m_profile->setParent(page);
    m_view->setPage(page);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    connect(m_view, &QWebEngineView::loadStarted, this, &VLInfoPageCloud::pageLoadStarted);
    connect(m_view, &QWebEngineView::loadFinished, this, &VLInfoPageCloud::pageLoadFinished);
    connect(m_view, &QWebEngineView::renderProcessTerminated, this, &VLInfoPageCloud::renderProcessTerminated);
    connect(m_view, &QWebEngineView::urlChanged, this, &VLInfoPageCloud::pageUrlChanged);
    connect(m_view, &QWebEngineView::iconChanged, this, &VLInfoPageCloud::iconChanged);
    connect(m_view, &VLWebEngineView::escapeRequested, this, &VLInfoPageCloud::escapeRequested);

    m_spinnerPage = new QWidget(m_stack);
    m_spinner = new VLSpinner(m_spinnerPage);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_spinner, 0, Qt::AlignCenter);
    auto* row = new QHBoxLayout(m_spinnerPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(column);

    m_messagePage = new VLInfoPageScanner(m_stack);
    connect(m_messagePage, &VLInfoPageScanner::buttonClicked, this, &VLInfoPageCloud::reloadButtonClicked);

    m_stack->addWidget(m_view);
    m_stack->addWidget(m_spinnerPage);
    m_stack->addWidget(m_messagePage);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack);
}

void VLInfoPageCloud::installSchemeHandler(const QString& scheme) {
    const QByteArray name = scheme.toUtf8();
    auto* handler =
        qobject_cast<VLSchemeHandler*>(const_cast<QWebEngineUrlSchemeHandler*>(m_profile->urlSchemeHandler(name)));
    if (!handler) {
        handler = new VLSchemeHandler(this);
        m_profile->installUrlSchemeHandler(name, handler);
    }
    connect(handler, &VLSchemeHandler::schemeSignal, this, &VLInfoPageCloud::urlSchemeActivated);
}

void VLInfoPageCloud::removeSchemeHandler(const QString& scheme) {
    logMessage(kModule, this, kLogDebug, "stopping scheme notifying.");
    if (!m_profile)
        return;
    const QByteArray name = scheme.toUtf8();
    auto* handler = const_cast<QWebEngineUrlSchemeHandler*>(m_profile->urlSchemeHandler(name));
    if (!handler)
        return;
    disconnect(handler, nullptr, this, nullptr);
    m_profile->removeUrlSchemeHandler(handler);
    delete handler;
}

int VLInfoPageCloud::currentFace() const { return m_stack->currentIndex(); }

void VLInfoPageCloud::updateCloudHosts() {
    QList<QUrl> urls;
    for (const auto& source : {sharedServices().loginURL, sharedServices().startPageURL}) {
        KSmartPtr<KString> url = serviceURL(source);
        if (url)
            urls.append(QUrl(toQString(url), QUrl::TolerantMode));
    }
    m_policy.setCloudHostsFromURLs(urls);
}

void VLInfoPageCloud::updateForCloudState() {
    const int state = m_cloudScanner ? int(m_cloudScanner->cloudState()) : 12;
    logMessage(kModule, this, kLogDebug, "connection state [%d].", state);
    updateCloudHosts();
    switch (state) {
    case 2:
    case 4:
    case 5:
    case 6:
        showSpinner();
        return;
    case 3:
        if (m_pageURL)
            Q_EMIT urlReloadRequested();
        else
            loadURL(serviceURL(sharedServices().startPageURL), false);
        return;
    default:
        break;
    }
    if (m_mainPage) {
        KSmartPtr<KString> login = serviceURL(sharedServices().loginURL);
        if (login) {
            loadURL(login, true);
            return;
        }
    }
    QString text = toQString(VLNetScannerInet::stateDescription(state).get());
    if (text.isEmpty() && state == 0 && m_pageTitle)
        text = klocalizeQString("Log in to view the content.", "[qt] Main Window - web view error label");
    if (text.isEmpty())
        text = QString::fromLatin1(kBadURL);
    showMessage(text, QString(), false);
}

void VLInfoPageCloud::setPageURL(KString* url) {
    m_pageURL = url;
    loadURL(url, false);
}

void VLInfoPageCloud::setPageTitle(KString* title) {
    m_pageTitle = title;
    refresh(true);
}

void VLInfoPageCloud::setMainPage(bool mainPage) {
    m_mainPage = mainPage;
    refresh(true);
}

void VLInfoPageCloud::refresh(bool force) {
    if (force || currentFace() == FaceMessage)
        updateForCloudState();
}

void VLInfoPageCloud::loadURL(KString* url, bool signIn) {
    if (!url) {
        logMessage(kModule, this, kLogDebug, "null url, showing error.");
        showMessage(QString::fromLatin1(kBadURL), QString(), false);
        return;
    }
    QUrl target(toQString(url), QUrl::TolerantMode);
    if (signIn) {
        // Only the sign-in page's origin may hand back tokens, and only with its nonce: the one
        // the controller put into the address, else a fresh one.
        const QString issued = VLCloudPagePolicy::nonceOfURL(target);
        m_policy.setNonce(issued.isEmpty() ? vlNewSignInNonce() : issued);
        m_policy.setSignInOrigin(target);
        target = m_policy.signInURLWithNonce(target);
        if (!target.isValid()) {
            logMessage(kModule, this, kLogDebug, "sign-in url [%s] is no https page of the cloud, showing error.",
                       vlURLForLog(toQString(url)).toUtf8().constData());
            showMessage(QString::fromLatin1(kBadURL), QString(), false);
            return;
        }
    }
    logMessage(kModule, this, kLogDebug, "loading url [%s].", vlURLForLog(target).toUtf8().constData());
    m_spinnerOnNextLoad = true;
    m_view->load(target);
}

void VLInfoPageCloud::pageLoadStarted() {
    m_loadStarted = true;
    m_blockedByHandler = false;
    if (m_spinnerOnNextLoad) {
        showSpinner();
        m_spinnerOnNextLoad = false;
    }
}

void VLInfoPageCloud::pageLoadFinished(bool ok) {
    logMessage(kModule, this, kLogDebug, "page loading finished, success [%d], blocked by handler [%d].", int(ok),
               int(m_blockedByHandler));
    if (m_blockedByHandler)
        return;
    if (ok) {
        showWebPage();
        return;
    }
    const QString message = klocalizeQString("Failed to load the page.", "[qt] Main Window - web view error label");
    QString comment;
    if (m_mainPage) {
        KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
        KSmartPtr<KString> support = helper ? helper->supportURL() : nullptr;
        comment = klocalizeQString("Try to reload the page by selecting a scanner or a group in the sidebar, and then "
                                   "returning to this page. If the problem persists, contact us at <a "
                                   "href=\"%1\">%2</a>.",
                                   "[qt] Main Window - web view error label; %1 - link url; %2 - link name (support "
                                   "page, Torvane forum)")
                      .arg(toQString(support))
                      .arg(klocalizeQString(
                          "Support page", "[qt] Main Window - url name in error message; contact us at Torvane forum"));
    }
    showMessage(message, comment, !comment.isEmpty());
}

void VLInfoPageCloud::pageUrlChanged(const QUrl& url) {
    logMessage(kModule, this, kLogDebug, "url changed to [%s].", vlURLForLog(url).toUtf8().constData());
}

void VLInfoPageCloud::showSpinner() {
    logMessage(kModule, this, kLogDebug, "showing spinner.");
    m_stack->setCurrentWidget(m_spinnerPage);
    m_spinner->start();
}

void VLInfoPageCloud::showWebPage() {
    logMessage(kModule, this, kLogDebug, "showing webpage.");
    m_spinner->stop();
    m_stack->setCurrentWidget(m_view);
}

void VLInfoPageCloud::showMessage(const QString& message, const QString& comment, bool withButton) {
    logMessage(kModule, this, kLogDebug, "showing message [%s], comment [%s], btn [%d].", message.toUtf8().constData(),
               comment.toUtf8().constData(), int(withButton));
    m_spinner->stop();
    m_messagePage->setTexts(message, comment);
    m_messagePage->setButton(withButton, klocalizeQString("Reload page", "[qt] Main Window - label"));
    m_stack->setCurrentWidget(m_messagePage);
}

void VLInfoPageCloud::stop() {
    if (m_stopped)
        return;
    logMessage(kModule, this, kLogDebug, "stopping.");
    m_stopped = true;
    if (m_listener) {
        m_listener->clearPage();
        if (m_cloudScanner)
            m_cloudScanner->stateObservers.remove(m_listener.get());
        m_cloudScanner = nullptr;
        m_listener = nullptr;
    }
    removeSchemeHandler(QStringLiteral("velmora"));
    removeSchemeHandler(QStringLiteral("torvaneconnect"));
    if (m_loadStarted && m_view)
        m_view->stop();
}

void VLInfoPageCloud::renderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus terminationStatus,
                                              int exitCode) {
    logMessage(kModule, this, kLogDebug, "render process terminated: status [%d], exit code [0x%x].",
               int(terminationStatus), exitCode);
    KSmartPtr<KString> text =
        KString::stringWithFormat(klocalize("Page loading status: [%d], [0x%x]", "[qt] Main Window - label").get(),
                                  int(terminationStatus), unsigned(exitCode));
    showMessage(toQString(text), QString(), false);
}

void VLInfoPageCloud::reloadButtonClicked() {
    logAction(kModule, this, "reload.");
    updateForCloudState();
}

void VLInfoPageCloud::appAboutToQuit() { stop(); }

void VLInfoPageCloud::urlSchemeActivated(const QString& scheme, const QString& url, const QUrl& initiator) {
    if (scheme != QLatin1String("velmora") && scheme != QLatin1String("torvaneconnect"))
        return;
    logMessage(kModule, this, kLogDebug, "scheme acrivated: [%s].", scheme.toUtf8().constData());
    // The handler fails every request of these schemes: whatever the URL asks, the aborted
    // navigation's end must not take the page away or show an error.
    m_blockedByHandler = true;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) {
        logMessage(kModule, this, kLogDebug, "failed to parse url.");
        return;
    }
    const QString host = parsed.host();
    if (host.isEmpty()) {
        logMessage(kModule, this, kLogDebug, "empty host for url [%s].", vlURLForLog(parsed).toUtf8().constData());
        return;
    }
    if (host == QLatin1String("gsauth")) {
        QVariantMap parameters;
        if (!m_policy.acceptTokens(parsed, initiator, &parameters)) {
            logMessage(kModule, this, kLogDebug, "refusing sign-in tokens from [%s]: not the sign-in page or no nonce.",
                       vlURLForLog(initiator).toUtf8().constData());
            return;
        }
        // One nonce, one hand-over.
        m_policy.setNonce(QString());
        KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::mutableDictionary();
        for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
            dictionary->setObjectForKey(toKString(it.value().toString()), toKString(it.key()));
        KNotificationCenter::defaultCenter()->postNotificationName(KSTR(kVLGSAuthTokensNotification), dictionary,
                                                                   nullptr);
        return;
    }
    if (host == QLatin1String("redirect")) {
        // A redirect that names no page asks for nothing: it is passed over without a word.
        if (!VLCloudPagePolicy::namesRedirectTarget(parsed))
            return;
        KSmartPtr<KString> session;
        if (sharedServices().sessionID) {
            session = sharedServices().sessionID();
        } else if (KSmartPtr<VLGSConnection> connection = VLGSConnection::sharedConnection()) {
            session = connection->sessionID();
        }
        const QUrl target = m_policy.redirectTarget(parsed, initiator, session);
        if (!target.isValid()) {
            logMessage(kModule, this, kLogDebug, "refusing redirect from [%s]: not an https page of the cloud.",
                       vlURLForLog(initiator).toUtf8().constData());
            return;
        }
        logMessage(kModule, this, kLogDebug, "opening [%s] in the browser.", vlURLForLog(target).toUtf8().constData());
        if (sharedServices().openExternal) {
            sharedServices().openExternal(target);
        } else if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper()) {
            helper->openURL(toKString(target.toString(QUrl::FullyEncoded)), false);
        }
        return;
    }
    logMessage(kModule, this, kLogDebug, "error handling url [%s].", vlURLForLog(parsed).toUtf8().constData());
}
