#include "mainwindow/VLCloudPageWebViewWindow.h"

#include "mainwindow/VLInfoPageCloud.h"

#include "core/KLog.h"
#include "core/KString.h"

#include <QCloseEvent>

namespace {

const char kModule[] = "WebViewWindow";

}  // namespace

VLCloudPageWebViewWindow::VLCloudPageWebViewWindow(QWidget* parent) : QMainWindow(parent, Qt::WindowFlags()) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    setStyleSheet(QStringLiteral("QMainWindow { background-color: white; }"));
    m_page = new VLInfoPageCloud(this);
    m_page->setMainPage(false);
    connect(m_page, &VLInfoPageCloud::iconChanged, this, &VLCloudPageWebViewWindow::iconChanged);
    connect(m_page, &VLInfoPageCloud::escapeRequested, this, &QWidget::close);
    connect(m_page, &VLInfoPageCloud::urlReloadRequested, this, &VLCloudPageWebViewWindow::urlReloadRequested);
    setCentralWidget(m_page);
    setMinimumSize(600, 400);
}

VLCloudPageWebViewWindow::~VLCloudPageWebViewWindow() { logMessage(kModule, this, kLogDebug, "dtor."); }

void VLCloudPageWebViewWindow::loadURL(KString* url) {
    // The address may carry the session: only its scheme, host and path are logged.
    logMessage(
        kModule, this, kLogDebug, "loading url [%s].",
        vlURLForLog(QString::fromUtf8(KString::UTF8String(url) ? KString::UTF8String(url) : "")).toUtf8().constData());
    m_page->setPageURL(url);
}

void VLCloudPageWebViewWindow::setPageTitle(KString* title) { m_page->setPageTitle(title); }

void VLCloudPageWebViewWindow::setWindowModal(bool modal) { setWindowModality(modal ? Qt::WindowModal : Qt::NonModal); }

void VLCloudPageWebViewWindow::bringToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void VLCloudPageWebViewWindow::iconChanged(const QIcon& icon) { setWindowIcon(icon); }

void VLCloudPageWebViewWindow::closeEvent(QCloseEvent* event) {
    Q_EMIT closeSignal();
    QMainWindow::closeEvent(event);
}
