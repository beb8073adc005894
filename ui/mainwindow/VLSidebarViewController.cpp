#include "mainwindow/VLSidebarViewController.h"

#include "mainwindow/VLGroupListViewController.h"
#include "mainwindow/VLSidebarItem.h"

#include "serverlist/VLServerList.h"

#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>

const char kVLSidebarItemUIDCloud[] = "__sidebar_item_uid_cloud__";
const char kVLSidebarItemUIDQuickConnect[] = "__sidebar_item_uid_qc__";

void VLSidebarTabOrder::addObject(QObject* o) {
    m_objects.removeAll(o);
    m_objects.append(o);
}
int VLSidebarTabOrder::indexOfObject(QObject* o) const { return m_objects.indexOf(o); }
bool VLSidebarTabOrder::selectNext(QObject*) { return false; }
bool VLSidebarTabOrder::selectPrevious(QObject*) { return false; }

VLSidebarViewController::VLSidebarViewController(VLServerListView* serverListView, QObject* parent)
    : QObject(parent), m_serverListView(serverListView) {
    m_baseWidget = new QWidget();
    m_baseWidget->setObjectName(QStringLiteral("baseWidget"));
    auto* layout = new QVBoxLayout(m_baseWidget);
    m_groupList = new VLGroupListViewController(serverListView, m_baseWidget);
    layout->addWidget(m_groupList->widget());
}
VLSidebarViewController::~VLSidebarViewController() = default;
bool VLSidebarViewController::hasFocus() const { return false; }
void VLSidebarViewController::selectScannerWithUID(KString*) {}
KSmartPtr<KString> VLSidebarViewController::currentScannerUID(bool* isGroup) const {
    if (isGroup)
        *isGroup = false;
    return nullptr;
}
bool VLSidebarViewController::canEditCurrentGroup() const { return false; }
void VLSidebarViewController::updateCloudItem() {}
void VLSidebarViewController::updateNearbyItem() {}
void VLSidebarViewController::updateQuickAssistItem() {}
void VLSidebarViewController::scannerViewUpdated(VLNetScannerView*) {}
void VLSidebarViewController::reloadGroups() {}
void VLSidebarViewController::addCategory() {}
void VLSidebarViewController::renameSelectedGroup() {}
void VLSidebarViewController::selectedGroupChanged(VLNetScanner*) {}
void VLSidebarViewController::cloudItemToggled(bool) {}
void VLSidebarViewController::qcItemToggled(bool) {}
void VLSidebarViewController::nearbyItemToggled(bool) {}
void VLSidebarViewController::tabOrderMovedTo(QObject*) {}
void VLSidebarViewController::nearbyContextMenuRequested(QPoint) {}
void VLSidebarViewController::nearbyContextMenuRefreshAction() {}
void VLSidebarViewController::nearbyContextMenuLANAction(bool) {}
void VLSidebarViewController::cloudContextMenuRequested(QPoint) {}
void VLSidebarViewController::cloudContextMenuLogoutAction() {}
bool VLSidebarViewController::eventFilter(QObject* watched, QEvent* event) {
    return QObject::eventFilter(watched, event);
}
void VLSidebarViewController::itemToggled(VLSidebarItem*, bool, KString*) {}
void VLSidebarViewController::uncheckItemsExcept(VLSidebarItem*) {}
