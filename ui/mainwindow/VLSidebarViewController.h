// The left column of the main window: the cloud, Zezor Evizov and nearby items, the "Stored"
// heading and the group list. Exactly one item or group is selected; the main window learns it by
// an identifier (a scanner UID or one of the two page identifiers below).
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QMenu;
class QWidget;
class VLGroupListViewController;
class VLNetScanner;
class VLNetScannerView;
class VLServerList;
class VLServerListView;
class VLSidebarItem;
class VLSidebarSectionLabel;

extern const char kVLSidebarItemUIDCloud[];
extern const char kVLSidebarItemUIDQuickConnect[];

// The keyboard order of the sidebar's parts (not owned).
class VLSidebarTabOrder : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    void addObject(QObject* o);
    int indexOfObject(QObject* o) const;
    bool selectNext(QObject* o);
    bool selectPrevious(QObject* o);

Q_SIGNALS:
    void selectObject(QObject* o);

private:
    QList<QObject*> m_objects;
};

class VLSidebarViewController : public QObject {
    Q_OBJECT

public:
    VLSidebarViewController(VLServerListView* serverListView, QObject* parent);
    ~VLSidebarViewController() override;

    QWidget* widget() const { return m_baseWidget; }
    bool hasFocus() const;
    void selectScannerWithUID(KString* uid);
    KSmartPtr<KString> currentScannerUID(bool* isGroup) const;
    bool canEditCurrentGroup() const;
    void updateCloudItem();
    void updateNearbyItem();
    void updateQuickAssistItem();
    void scannerViewUpdated(VLNetScannerView* view);
    void reloadGroups();

    VLSidebarItem* cloudItem() const { return m_cloudItem; }
    VLSidebarItem* quickConnectItem() const { return m_qcItem; }
    VLSidebarItem* nearbyItem() const { return m_nearbyItem; }
    VLGroupListViewController* groupListPage() const { return m_groupList; }

Q_SIGNALS:
    void scannerChanged(KString* scannerUID);
    void scannerRemovalRequested(VLNetScanner* scanner);
    void serversDropped(QList<QString> servers, QString fromCategoryUID, QString toCategoryUID);
    void scannerChangedState(KString* scannerUID);

public Q_SLOTS:
    void addCategory();
    void renameSelectedGroup();
    void selectedGroupChanged(VLNetScanner* group);
    void cloudItemToggled(bool isChecked);
    void qcItemToggled(bool isChecked);
    void nearbyItemToggled(bool isChecked);
    void tabOrderMovedTo(QObject* o);
    void nearbyContextMenuRequested(QPoint pos);
    void nearbyContextMenuRefreshAction();
    void nearbyContextMenuLANAction(bool state);
    void cloudContextMenuRequested(QPoint pos);
    void cloudContextMenuLogoutAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void itemToggled(VLSidebarItem* item, bool isChecked, KString* uid);
    void uncheckItemsExcept(VLSidebarItem* keep);

    VLServerListView* m_serverListView = nullptr;  // the controller's, outlives the window
    KSmartPtr<VLServerList> m_serverList;
    VLSidebarTabOrder* m_tabOrder = nullptr;
    bool m_busy = false;
    QPointer<QWidget> m_baseWidget;
    VLSidebarItem* m_cloudItem = nullptr;
    VLSidebarItem* m_qcItem = nullptr;
    VLSidebarItem* m_nearbyItem = nullptr;
    VLSidebarSectionLabel* m_heading = nullptr;
    VLGroupListViewController* m_groupList = nullptr;
    QPointer<QMenu> m_nearbyMenu;
    QPointer<QMenu> m_cloudMenu;
};
