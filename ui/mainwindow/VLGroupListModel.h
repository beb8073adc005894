// The column of stored groups in the left panel: one row map per group scanner of the server
// list, in the server list's order, with transient hover and press state merged in by the
// delegate and the view.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QModelIndex>
#include <QPoint>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class VLNetScanner;
class VLNetScannerStored;
class VLNetScannerView;
class VLServerList;
class VLServerListView;

// Keys of a group row.
extern const char kVLGroupListKeyScannerUID[];
extern const char kVLGroupListKeyName[];
extern const char kVLGroupListKeyServerCount[];
extern const char kVLGroupListKeyScannerType[];
// The role that gives a row's map; the display role gives the group's shown name, so that the
// view's keyboard search and the accessibility tree read a name, not a map.
constexpr int kVLGroupListRowRole = Qt::UserRole + 1;

// Whether the user may edit groups (the cloud account's permission); tests replace it.
std::function<bool()>& vlCanEditGroupsCheck();

// The text cut with "..." so that it fits the width in the font; the cut falls between code
// points, never inside a surrogate pair.
QString vlElidedName(const QString& text, int width, const QFont& font);

class VLGroupListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    VLGroupListModel(VLServerListView* serverListView, QObject* parent);
    ~VLGroupListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void reload();
    void setNameWidths(int withCount, int withoutCount);
    void setFont(const QFont& font);

    void setSelectedScannerView(VLNetScannerView* view);
    void updateRowForScannerView(VLNetScannerView* view);
    int rowOfScannerView(VLNetScannerView* view) const;

    int rowForUID(const QString& uid) const;
    QModelIndex indexForUID(KString* uid) const;
    bool isValidIndex(const QModelIndex& index) const;
    // The row when it lies among the rows, else -1.
    int validRow(int row) const;

    KSmartPtr<VLNetScannerStored> selectedStoredGroup() const;
    bool canRenameSelected() const;
    bool canDeleteSelected() const;
    // 0 no refresh possible, 1 may refresh, 2 refreshing (may stop).
    int refreshState() const;

    void setCellTransientState(int row, int column, const QVariantMap& states);
    void clearCellTransientState(int row, int column);

    void scannerCellClicked(const QModelIndex& index);
    void selectionChanged(const QModelIndexList& selected, const QModelIndexList& deselected);
    void saveSelection();
    QModelIndexList savedSelectionIndexes() const;

    void setGroupMoveActive(bool on);
    void temporaryMove(int from, int to);
    void setServerDropActive(bool on);
    void setHighlightedRow(int row);

    KSmartPtr<VLServerList> serverList() const;
    VLServerListView* serverListView() const { return m_serverListView; }

Q_SIGNALS:
    void scannerSelected(VLNetScanner* scanner);
    void contextMenuRequested(QPoint pos);

private:
    QVariantMap rowForScannerView(VLNetScannerView* view) const;
    QList<QVariantMap> rebuildRows();
    bool isRow(int row) const { return row >= 0 && row < m_rows.size(); }

    VLServerListView* m_serverListView = nullptr;  // the controller's, outlives the window
    KSmartPtr<VLServerList> m_serverList;
    QList<QVariantMap> m_rows;
    QHash<QString, int> m_uidRows;
    KSmartPtr<KString> m_selectedUID;
    int m_selectedRow = -1;
    QStringList m_selectedUIDs;
    QStringList m_savedSelection;
    int m_nameWidthWithCount = 0;
    int m_nameWidthWithoutCount = 0;
    QFont m_font;
    bool m_groupMoveActive = false;
    int m_moveSource = -1;
    int m_moveTarget = -1;
    bool m_serverDropActive = false;
    int m_highlightedRow = -1;
};
