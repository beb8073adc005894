#include "mainwindow/VLGroupListViewController.h"

#include "mainwindow/VLGroupListModel.h"
#include "mainwindow/VLGroupListTableView.h"

#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"

#include <QVBoxLayout>
#include <QWidget>

VLGroupListViewController::VLGroupListViewController(VLServerListView* serverListView, QObject* parent)
    : QObject(parent) {
    m_baseWidget = new QWidget();
    m_baseWidget->setObjectName(QStringLiteral("baseWidget"));
    auto* layout = new QVBoxLayout(m_baseWidget);
    m_tableView = new VLGroupListTableView(m_baseWidget);
    layout->addWidget(m_tableView);
    m_model = new VLGroupListModel(serverListView, this);
    m_tableView->setModel(m_model);
}
VLGroupListViewController::~VLGroupListViewController() { delete m_baseWidget; }
void VLGroupListViewController::setFocus() { m_tableView->setFocus(Qt::OtherFocusReason); }
bool VLGroupListViewController::hasFocus() const { return m_tableView->hasFocus(); }
void VLGroupListViewController::reload() {}
void VLGroupListViewController::updateScannerView(VLNetScannerView*) {}
void VLGroupListViewController::selectScannerView(VLNetScannerView*) {}
KSmartPtr<VLNetScannerStored> VLGroupListViewController::selectedGroup() const { return nullptr; }
bool VLGroupListViewController::canRenameSelectedGroup() const { return false; }
void VLGroupListViewController::editGroupName(VLNetScannerStored*) {}
void VLGroupListViewController::applyGroupName(int, KString*, VLNetScannerStored*) {}
QStringList VLGroupListViewController::takenGroupNames(VLNetScannerStored*) const { return {}; }
void VLGroupListViewController::scannerSelectedSlot(VLNetScanner*) {}
void VLGroupListViewController::contextMenuRequestedSlot(QPoint) {}
void VLGroupListViewController::moveRowSlot(int, int) {}
void VLGroupListViewController::removeActionSlot() {}
void VLGroupListViewController::renameCategorySlot(VLNetScannerStored*) {}
void VLGroupListViewController::toggleScannerRefreshSlot(VLNetScanner*, bool) {}
bool VLGroupListViewController::eventFilter(QObject* watched, QEvent* event) {
    return QObject::eventFilter(watched, event);
}
