#include "mainwindow/VLSidebarViewController.h"

#include "mainwindow/VLGroupListViewController.h"
#include "mainwindow/VLInfoPageCloud.h"
#include "mainwindow/VLServerListView.h"
#include "mainwindow/VLSidebarItem.h"

#include "cloud/VLGSConnection.h"
#include "core/KData.h"
#include "core/KLog.h"
#include "entries/VLGlobalPolicy.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QAction>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>

const char kVLSidebarItemUIDCloud[] = "__sidebar_item_uid_cloud__";
const char kVLSidebarItemUIDQuickConnect[] = "__sidebar_item_uid_qc__";

namespace {

const char kModule[] = "SidebarViewController";

QString toQString(KString* text) { return text ? QString::fromUtf8(text->UTF8String()) : QString(); }

// The view's section of the scanner, or null when the view shows none for it.
KSmartPtr<VLNetScannerView> sectionFor(VLServerListView* view, VLNetScanner* scanner) {
    return scanner && view ? view->scannerViewForScanner(scanner) : nullptr;
}

int cloudState() {
    const VLCloudPageServices& services = VLInfoPageCloud::services();
    KSmartPtr<VLNetScannerInet> scanner = services.cloudScanner ? services.cloudScanner() : nullptr;
    return scanner ? int(scanner->cloudState()) : 12;
}

const char kUseLAN[] = "kNetScannerUnifiedUseLAN";

}  // namespace

// ---- Keyboard order.

void VLSidebarTabOrder::addObject(QObject* o) {
    m_objects.removeAll(o);
    m_objects.append(o);
}

int VLSidebarTabOrder::indexOfObject(QObject* o) const { return m_objects.indexOf(o); }

bool VLSidebarTabOrder::selectNext(QObject* o) {
    const int i = indexOfObject(o);
    if (i < 0 || i + 1 >= m_objects.size())
        return false;
    Q_EMIT selectObject(m_objects.at(i + 1));
    return true;
}

bool VLSidebarTabOrder::selectPrevious(QObject* o) {
    const int i = indexOfObject(o);
    if (i <= 0)
        return false;
    Q_EMIT selectObject(m_objects.at(i - 1));
    return true;
}

// ---- The sidebar.

VLSidebarViewController::VLSidebarViewController(VLServerListView* serverListView, QObject* parent)
    : QObject(parent), m_serverListView(serverListView) {
    if (serverListView)
        m_serverList = serverListView->serverList();
    m_tabOrder = new VLSidebarTabOrder(this);
    const bool cloud = globalPolicyAllowsCloud();
    KSmartPtr<VLTheme> theme = VLTheme::sharedTheme();

    m_baseWidget = new QWidget();
    m_baseWidget->setAcceptDrops(false);
    m_baseWidget->setAttribute(Qt::WA_MouseTracking);
    m_baseWidget->setObjectName(QStringLiteral("baseWidget"));
    m_baseWidget->setStyleSheet(QStringLiteral("QWidget#baseWidget { background-color: %1; }")
                                    .arg(theme ? theme->colorForElement(0, 0).name() : QStringLiteral("#00204d")));
    auto* layout = new QVBoxLayout(m_baseWidget);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    if (cloud) {
        m_cloudItem = new VLSidebarItem(VLSidebarItem::KindCloud, m_baseWidget);
        m_cloudItem->setCheckable(true);
        m_cloudItem->setChecked(false);
        connect(m_cloudItem, &QAbstractButton::toggled, this, &VLSidebarViewController::cloudItemToggled);
        connect(m_cloudItem, &VLSidebarItem::contextMenuRequested, this,
                &VLSidebarViewController::cloudContextMenuRequested);
        updateCloudItem();
        m_qcItem = new VLSidebarItem(VLSidebarItem::KindQuickConnect, m_baseWidget);
        m_qcItem->setCheckable(true);
        m_qcItem->setChecked(false);
        connect(m_qcItem, &QAbstractButton::toggled, this, &VLSidebarViewController::qcItemToggled);
        updateQuickAssistItem();
    }
    m_nearbyItem = new VLSidebarItem(VLSidebarItem::KindNearby, m_baseWidget);
    m_nearbyItem->setCheckable(true);
    m_nearbyItem->setChecked(false);
    connect(m_nearbyItem, &QAbstractButton::toggled, this, &VLSidebarViewController::nearbyItemToggled);
    connect(m_nearbyItem, &VLSidebarItem::contextMenuRequested, this,
            &VLSidebarViewController::nearbyContextMenuRequested);
    updateNearbyItem();

    m_heading = new VLSidebarSectionLabel(klocalizeQString("Stored", "[Qt] Main Window - label"), m_baseWidget);

    m_groupList = new VLGroupListViewController(serverListView, m_baseWidget);
    connect(m_groupList, &VLGroupListViewController::selectedScannerChanged, this,
            &VLSidebarViewController::selectedGroupChanged);
    connect(m_groupList, &VLGroupListViewController::tabMovedUpFromList, this,
            [this] { m_tabOrder->selectPrevious(m_groupList); });
    connect(m_groupList, &VLGroupListViewController::serversDroppedSignal, this,
            &VLSidebarViewController::serversDropped);
    connect(m_groupList, &VLGroupListViewController::scannerRemoveButtonPressedSignal, this,
            &VLSidebarViewController::scannerRemovalRequested);

    auto* buttons = new QButtonGroup(m_baseWidget);
    if (cloud) {
        buttons->addButton(m_cloudItem);
        buttons->addButton(m_qcItem);
    }
    buttons->addButton(m_nearbyItem);
    buttons->setExclusive(false);

    if (cloud) {
        layout->addWidget(m_cloudItem);
        layout->addWidget(m_qcItem);
    }
    layout->addWidget(m_nearbyItem);
    layout->addWidget(m_heading);
    layout->addWidget(m_groupList->widget(), 1);
    m_baseWidget->setMinimumWidth(150);

    if (cloud) {
        m_tabOrder->addObject(m_cloudItem);
        m_tabOrder->addObject(m_qcItem);
    }
    m_tabOrder->addObject(m_nearbyItem);
    m_tabOrder->addObject(m_groupList);
    connect(m_tabOrder, &VLSidebarTabOrder::selectObject, this, &VLSidebarViewController::tabOrderMovedTo);

    if (cloud) {
        m_cloudItem->installEventFilter(this);
        m_qcItem->installEventFilter(this);
    }
    m_nearbyItem->installEventFilter(this);
    updateCloudItem();
}

VLSidebarViewController::~VLSidebarViewController() {
    delete m_nearbyMenu;
    delete m_cloudMenu;
    // The widgets belong to the widget tree once placed; a base widget never placed goes here,
    // and the group list page with it.
    if (m_baseWidget && !m_baseWidget->parent())
        delete m_baseWidget;
}

bool VLSidebarViewController::hasFocus() const {
    return m_groupList->hasFocus() || m_nearbyItem->hasFocus() || (m_cloudItem && m_cloudItem->hasFocus()) ||
           (m_qcItem && m_qcItem->hasFocus());
}

void VLSidebarViewController::uncheckItemsExcept(VLSidebarItem* keep) {
    for (VLSidebarItem* item : {m_cloudItem, m_qcItem, m_nearbyItem})
        if (item && item != keep)
            item->setChecked(false);
}

void VLSidebarViewController::itemToggled(VLSidebarItem* item, bool isChecked, KString* uid) {
    if (!isChecked || m_busy)
        return;
    m_busy = true;
    uncheckItemsExcept(item);
    m_groupList->selectScannerView(nullptr);
    Q_EMIT scannerChanged(uid);
    m_busy = false;
}

void VLSidebarViewController::cloudItemToggled(bool isChecked) {
    if (m_cloudItem)
        itemToggled(m_cloudItem, isChecked, KSTR(kVLSidebarItemUIDCloud));
}

void VLSidebarViewController::qcItemToggled(bool isChecked) {
    if (m_qcItem)
        itemToggled(m_qcItem, isChecked, KSTR(kVLSidebarItemUIDQuickConnect));
}

void VLSidebarViewController::nearbyItemToggled(bool isChecked) {
    KSmartPtr<VLNetScanner> nearby = m_serverList ? m_serverList->nearbyScanner() : nullptr;
    itemToggled(m_nearbyItem, isChecked, nearby ? nearby->uid().get() : nullptr);
}

void VLSidebarViewController::selectedGroupChanged(VLNetScanner* group) {
    if (!group)
        return;
    uncheckItemsExcept(nullptr);
    Q_EMIT scannerChanged(group->uid());
}

static void activateItem(VLSidebarItem* item) {
    item->setChecked(true);
    item->setFocus(Qt::OtherFocusReason);
}

void VLSidebarViewController::selectScannerWithUID(KString* uid) {
    if (!uid)
        return;
    if (m_cloudItem && KString::stringsEqual(uid, KSTR(kVLSidebarItemUIDCloud))) {
        activateItem(m_cloudItem);
        return;
    }
    if (m_qcItem && KString::stringsEqual(uid, KSTR(kVLSidebarItemUIDQuickConnect))) {
        activateItem(m_qcItem);
        return;
    }
    KSmartPtr<VLNetScanner> scanner = m_serverList ? m_serverList->scannerWithUID(uid) : nullptr;
    if (scanner && scanner->group() == 0) {
        m_groupList->selectScannerView(sectionFor(m_serverListView, scanner));
        m_groupList->setFocus();
    } else if (scanner && scanner->group() == 1) {
        activateItem(m_nearbyItem);
        m_groupList->selectScannerView(nullptr);
    } else if (!scanner && m_serverList) {
        m_groupList->selectScannerView(sectionFor(m_serverListView, m_serverList->allServersScanner()));
        m_groupList->setFocus();
    }
}

KSmartPtr<KString> VLSidebarViewController::currentScannerUID(bool* isGroup) const {
    if (isGroup)
        *isGroup = false;
    if (m_nearbyItem->isChecked()) {
        KSmartPtr<VLNetScanner> nearby = m_serverList ? m_serverList->nearbyScanner() : nullptr;
        return nearby ? nearby->uid() : nullptr;
    }
    if (m_qcItem && m_qcItem->isChecked())
        return KSTR(kVLSidebarItemUIDQuickConnect);
    if (m_cloudItem && m_cloudItem->isChecked())
        return KSTR(kVLSidebarItemUIDCloud);
    if (isGroup)
        *isGroup = true;
    KSmartPtr<VLNetScannerStored> group = m_groupList->selectedGroup();
    return group ? group->uid() : nullptr;
}

bool VLSidebarViewController::canEditCurrentGroup() const {
    bool isGroup = false;
    KSmartPtr<KString> uid = currentScannerUID(&isGroup);
    return uid && isGroup && m_groupList->canRenameSelectedGroup();
}

void VLSidebarViewController::updateCloudItem() {
    if (!m_cloudItem)
        return;
    KSmartPtr<VLGSConnection> connection = VLGSConnection::sharedConnection();
    KSmartPtr<KString> email = connection ? connection->userEmail() : nullptr;
    QString title;
    QString status;
    if (email) {
        const int state = cloudState();
        // The account's name, else its e-mail.
        KSmartPtr<VLNetScannerInet> cloud = m_serverList ? m_serverList->cloudScanner() : nullptr;
        KSmartPtr<KString> name = cloud ? cloud->accountDisplayName() : nullptr;
        title = toQString(name && name->length() > 0 ? name : email);
        if (state == 0)
            status = klocalizeQString("Not logged in", "[qt] Main Menu - label");
        else if (state == 3)
            status = klocalizeQString("Ready", "[qt] Main Window - label");
        else
            status = toQString(VLNetScannerInet::stateDescription(state).get());
        if (status.isEmpty())
            status = QStringLiteral("Unknown status (%1)").arg(state);
    } else {
        title = klocalizeQString("Sign in", "[qt] Main Window - label");
    }
    KSmartPtr<KData> picture = connection ? connection->userProfileImage() : nullptr;
    m_cloudItem->setAvatar(picture);
    m_cloudItem->setTitle(title);
    m_cloudItem->setSubtitle(status);
}

void VLSidebarViewController::updateNearbyItem() {
    KSmartPtr<VLNetScanner> nearby = m_serverList ? m_serverList->nearbyScanner() : nullptr;
    uint64_t count = 0;
    if (nearby) {
        KSmartPtr<VLNetScannerView> section =
            m_serverListView ? m_serverListView->scannerViewForScanner(nearby) : nullptr;
        KSmartPtr<KArray> servers = section ? section->servers() : nearby->servers();
        count = servers ? servers->count() : 0;
    }
    m_nearbyItem->setCount(count);
    const bool lan = nearby && nearby->boolForKey(KSTR(kUseLAN));
    m_nearbyItem->setTitle(lan ? klocalizeQString("Nearby (Bonjour + LAN)", "[qt] Main Window - label")
                               : klocalizeQString("Nearby (Bonjour)", "[qt] Main Window - label"));
}

void VLSidebarViewController::updateQuickAssistItem() {
    if (m_qcItem)
        m_qcItem->setTitle(klocalizeQString("Zezor Evizov", "[qt] Main Window - label"));
}

void VLSidebarViewController::scannerViewUpdated(VLNetScannerView* view) {
    KSmartPtr<VLNetScanner> scanner = view ? view->scanner() : nullptr;
    if (!scanner)
        return;
    if (scanner->group() == 0)
        m_groupList->updateScannerView(view);
    else if (scanner->group() == 1)
        updateNearbyItem();
}

void VLSidebarViewController::reloadGroups() { m_groupList->reload(); }

void VLSidebarViewController::addCategory() { m_groupList->editGroupName(nullptr); }

void VLSidebarViewController::renameSelectedGroup() {
    KSmartPtr<VLNetScannerStored> group = m_groupList->selectedGroup();
    m_groupList->editGroupName(group);
}

void VLSidebarViewController::tabOrderMovedTo(QObject* o) {
    if (auto* item = qobject_cast<VLSidebarItem*>(o)) {
        activateItem(item);
    } else if (o == m_groupList && m_serverList) {
        m_groupList->selectScannerView(sectionFor(m_serverListView, m_serverList->allServersScanner()));
        m_groupList->setFocus();
    }
}

bool VLSidebarViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down)
            return m_tabOrder->selectNext(watched);
        if (key == Qt::Key_Up)
            return m_tabOrder->selectPrevious(watched);
    }
    return QObject::eventFilter(watched, event);
}

// ---- Context menus.

void VLSidebarViewController::nearbyContextMenuRequested(QPoint pos) {
    if (m_nearbyMenu) {
        m_nearbyMenu->close();
        m_nearbyMenu->deleteLater();
    }
    KSmartPtr<VLNetScanner> nearby = m_serverList ? m_serverList->nearbyScanner() : nullptr;
    m_nearbyMenu = new QMenu();
    const bool lan = nearby && nearby->boolForKey(KSTR(kUseLAN));
    if (nearby && nearby->canRefresh()) {
        // The action remembers what it offered: a scan that ended while the menu was open is not
        // started again by a Stop, nor a running one restarted by a Refresh.
        const bool running = nearby->isScanning();
        QAction* refresh =
            m_nearbyMenu->addAction(running ? klocalizeQString("Stop", "[qt] Main Window - context menu item")
                                            : klocalizeQString("Refresh", "[qt] Main Window - context menu item"));
        refresh->setData(running);
        connect(refresh, &QAction::triggered, this, &VLSidebarViewController::nearbyContextMenuRefreshAction);
    }
    QAction* useLAN =
        m_nearbyMenu->addAction(klocalizeQString("Use LAN scanner", "[qt] Main Window - context menu item"));
    useLAN->setCheckable(true);
    useLAN->setChecked(lan);
    connect(useLAN, &QAction::toggled, this, &VLSidebarViewController::nearbyContextMenuLANAction);
    m_nearbyMenu->popup(m_nearbyItem->mapToGlobal(pos));
}

void VLSidebarViewController::nearbyContextMenuRefreshAction() {
    KSmartPtr<VLNetScanner> nearby = m_serverList ? m_serverList->nearbyScanner() : nullptr;
    if (!nearby)
        return;
    auto* action = qobject_cast<QAction*>(sender());
    const bool wasRunning = action && action->data().toBool();
    const bool running = nearby->isScanning();
    if (wasRunning && running) {
        logAction(kModule, this, "nearby stop.");
        nearby->stop();
    } else if (!wasRunning && !running) {
        logAction(kModule, this, "nearby refresh.");
        nearby->refresh();
    }
    Q_EMIT scannerChangedState(nearby->uid());
}

void VLSidebarViewController::nearbyContextMenuLANAction(bool state) {
    logAction(kModule, this, "use LAN [%d].", state ? 1 : 0);
    KSmartPtr<VLNetScanner> nearby = m_serverList ? m_serverList->nearbyScanner() : nullptr;
    if (!nearby || nearby->boolForKey(KSTR(kUseLAN)) == state)
        return;
    nearby->setBoolForKey(state, KSTR(kUseLAN));
    nearby->refresh();
    Q_EMIT scannerChangedState(nearby->uid());
    updateNearbyItem();
}

void VLSidebarViewController::cloudContextMenuRequested(QPoint pos) {
    if (!m_cloudItem)
        return;
    const int state = cloudState();
    if (state != 3 && state != 13)
        return;
    if (m_cloudMenu) {
        m_cloudMenu->close();
        m_cloudMenu->deleteLater();
    }
    m_cloudMenu = new QMenu();
    QAction* logout = m_cloudMenu->addAction(klocalizeQString("Log out", "[qt] Main Window - context menu item"));
    connect(logout, &QAction::triggered, this, &VLSidebarViewController::cloudContextMenuLogoutAction);
    m_cloudMenu->popup(m_cloudItem->mapToGlobal(pos));
}

void VLSidebarViewController::cloudContextMenuLogoutAction() {
    logAction(kModule, this, "cloud logout.");
    if (m_serverList)
        m_serverList->logOut();
}
