#include "mainwindow/VLCloudPageWebViewWindow.h"

#include "mainwindow/VLInfoPageCloud.h"

#include <QCloseEvent>

VLCloudPageWebViewWindow::VLCloudPageWebViewWindow(QWidget* parent) : QMainWindow(parent) {
    m_page = new VLInfoPageCloud(this);
    m_page->setMainPage(false);
    setCentralWidget(m_page);
}
VLCloudPageWebViewWindow::~VLCloudPageWebViewWindow() = default;
void VLCloudPageWebViewWindow::loadURL(KString* url) { m_page->setPageURL(url); }
void VLCloudPageWebViewWindow::setPageTitle(KString* title) { m_page->setPageTitle(title); }
void VLCloudPageWebViewWindow::setWindowModal(bool modal) { setWindowModality(modal ? Qt::WindowModal : Qt::NonModal); }
void VLCloudPageWebViewWindow::bringToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
QString VLCloudPageWebViewWindow::menuWindowTitle() const { return QMainWindow::windowTitle(); }
void VLCloudPageWebViewWindow::iconChanged(QIcon icon) { setWindowIcon(icon); }
void VLCloudPageWebViewWindow::closeEvent(QCloseEvent* event) {
    Q_EMIT closeSignal();
    QMainWindow::closeEvent(event);
}
