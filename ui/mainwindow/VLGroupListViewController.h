// The list of groups under the sidebar's "Stored" heading: the group table over its model; turns
// the table's requests into calls on the server list and on the group scanners.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;
class VLGroupListModel;
class VLGroupListTableView;
class VLNetScanner;
class VLNetScannerStored;
class VLNetScannerView;
class VLServerList;
class VLServerListView;

class VLGroupListViewController : public QObject {
    Q_OBJECT

public:
    VLGroupListViewController(VLServerListView* serverListView, QObject* parent);
    ~VLGroupListViewController() override;

    QWidget* widget() const { return m_baseWidget; }
    VLGroupListTableView* tableView() const { return m_tableView; }
    VLGroupListModel* model() const { return m_model; }
    void setFocus();
    bool hasFocus() const;
    void reload();
    void updateScannerView(VLNetScannerView* view);
    void selectScannerView(VLNetScannerView* view);
    KSmartPtr<VLNetScannerStored> selectedGroup() const;
    KSmartPtr<KString> selectedGroupUID() const { return m_selectedUID; }
    bool canRenameSelectedGroup() const;
    // Asks for a name: a null group makes a new group, another renames it.
    void editGroupName(VLNetScannerStored* group);
    // The dialog's outcome: result 1 applies the name.
    void applyGroupName(int result, KString* name, VLNetScannerStored* group);
    // The names the group may not take (the other stored groups' names, trimmed).
    QStringList takenGroupNames(VLNetScannerStored* group) const;

Q_SIGNALS:
    void selectedScannerChanged(VLNetScanner* scanner);
    void scannerRemoveButtonPressedSignal(VLNetScanner* scanner);
    void serversDroppedSignal(QList<QString> servers, QString fromCategoryUID, QString toCategoryUID);
    void tabMovedUpFromList();

public Q_SLOTS:
    void scannerSelectedSlot(VLNetScanner* scanner);
    void contextMenuRequestedSlot(QPoint pos);
    void moveRowSlot(int fromRow, int toRow);
    void removeActionSlot();
    void renameCategorySlot(VLNetScannerStored* scanner);
    void toggleScannerRefreshSlot(VLNetScanner* scanner, bool refresh);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_baseWidget = nullptr;
    VLGroupListTableView* m_tableView = nullptr;
    VLGroupListModel* m_model = nullptr;
    KSmartPtr<KString> m_selectedUID;
    KSmartPtr<VLServerList> m_serverList;
    VLServerListView* m_serverListView = nullptr;  // the controller's, outlives the window
};
