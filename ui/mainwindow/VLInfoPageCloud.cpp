#include "mainwindow/VLInfoPageCloud.h"

#include "mainwindow/VLInfoPageScanner.h"
#include "mainwindow/VLWebEnginePage.h"

#include <QStackedWidget>

const char kVLGSAuthTokensNotification[] = "gsauthTokens";

namespace {
VLCloudPageServices& sharedServices() {
    static VLCloudPageServices services;
    return services;
}
}  // namespace

void VLInfoPageCloudCallbackListener::cloudStateChanged() {
    if (m_page)
        m_page->updateForCloudState();
}

VLInfoPageCloud::VLInfoPageCloud(QWidget* parent) : QFrame(parent) {
    m_stack = new QStackedWidget(this);
    m_messagePage = new VLInfoPageScanner(m_stack);
    m_stack->addWidget(m_messagePage);
}
VLInfoPageCloud::~VLInfoPageCloud() { stop(); }
void VLInfoPageCloud::setServices(const VLCloudPageServices& services) { sharedServices() = services; }
const VLCloudPageServices& VLInfoPageCloud::services() { return sharedServices(); }
void VLInfoPageCloud::notifyCloudStateChanged() {}
void VLInfoPageCloud::setPageURL(KString* url) { m_pageURL = url; }
void VLInfoPageCloud::setPageTitle(KString* title) { m_pageTitle = title; }
void VLInfoPageCloud::setMainPage(bool mainPage) { m_mainPage = mainPage; }
void VLInfoPageCloud::refresh(bool) {}
void VLInfoPageCloud::stop() { m_stopped = true; }
int VLInfoPageCloud::currentFace() const { return FaceMessage; }
void VLInfoPageCloud::updateForCloudState() {}
void VLInfoPageCloud::urlSchemeActivated(QString, QString, QUrl) {}
void VLInfoPageCloud::renderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus, int) {}
void VLInfoPageCloud::reloadButtonClicked() {}
void VLInfoPageCloud::appAboutToQuit() { stop(); }
void VLInfoPageCloud::pageLoadStarted() {}
void VLInfoPageCloud::pageLoadFinished(bool) {}
void VLInfoPageCloud::pageUrlChanged(const QUrl&) {}
void VLInfoPageCloud::setupWebView() {}
void VLInfoPageCloud::installSchemeHandler(const QString&) {}
void VLInfoPageCloud::removeSchemeHandler(const QString&) {}
void VLInfoPageCloud::loadURL(KString*, bool) {}
void VLInfoPageCloud::showSpinner() {}
void VLInfoPageCloud::showWebPage() {}
void VLInfoPageCloud::showMessage(const QString&, const QString&, bool) {}
void VLInfoPageCloud::updateCloudHosts() {}
