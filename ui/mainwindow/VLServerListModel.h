// The table model behind the computer list of the main window: one cell map per computer of the
// shown scanner's section, in the section's order, completed with the layout texts of the view
// mode. The delegates paint only from the cell maps; in table mode the model answers per-column
// roles from the same maps. Main thread only.
#pragma once

#include "core/KArray.h"
#include "core/KString.h"
#include "entries/VLCommonSettings.h"
#include "mainwindow/VLServerListView.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>

class KMutableDictionary;
class QTimer;

// Keys of the cell map.
extern const QString kVLServerListCellDataUID;
extern const QString kVLServerListCellDataName;
extern const QString kVLServerListCellDataAddress;
extern const QString kVLServerListCellDataConnectionState;
extern const QString kVLServerListCellDataLeftMargin;
extern const QString kVLServerListCellDataRightMargin;
extern const QString kVLServerListCellDataLeftPadding;
extern const QString kVLServerListCellDataRightPadding;
extern const QString kVLServerListCellDataTopPadding;
extern const QString kVLServerListCellDataUsePaddingOnNameCell;
extern const QString kVLServerListCellDataThumbnail;
extern const QString kVLServerListCellDataUsername;
extern const QString kVLServerListCellDataServerOS;
extern const QString kVLServerListCellDataServerOSString;
extern const QString kVLServerListCellDataIsCloud;
extern const QString kVLServerListCellDataIsOnline;
extern const QString kVLServerListCellDataMatchingStored;
extern const QString kVLServerListCellDataProtocols;
extern const QString kVLServerListCellDataProtocolsString;
extern const QString kVLServerListCellDataIsMultipleSelection;
extern const QString kVLServerListCellDataIsSelected;
extern const QString kVLServerListCellDataNameTruncated;
extern const QString kVLServerListCellDataAddressTruncated;
extern const QString kVLServerListCellDataSpinnerState;

// Keys of the action data (read by the action pane and the context menu).
extern const char kVLActionDataActions[];
extern const char kVLActionDataHeader[];
extern const char kVLActionDataIsOnline[];
extern const char kVLActionDataProtocols[];
extern const char kVLActionDataEmptyMessage[];

// The application setting of the sort type.
extern const char kVLServersSortTypeSetting[];

// The cell map as the list and grid modes hand it to the delegates in the display role. It
// converts to its QVariantMap, and to the computer's name where a text is asked for, so that
// generic item-view code sees a text.
struct VLServerListCell {
    QVariantMap values;
};
Q_DECLARE_METATYPE(VLServerListCell)

class VLServerListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum ViewMode { TableMode = 0, ListMode = 1, GridMode = 2 };
    // Table columns.
    enum Column {
        StarColumn = 0,
        NameColumn = 1,
        OSColumn = 2,
        AddressColumn = 3,
        UsernameColumn = 4,
        StatusColumn = 5,
        ProtocolsColumn = 6
    };
    // The role that carries the table delegate's text inset (the number of Qt::WhatsThisRole).
    static constexpr int kInsetRole = 5;

    VLServerListModel(VLServerListView* view, QObject* parent = nullptr);
    ~VLServerListModel() override;

    // ---- QAbstractTableModel.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // ---- Layout values from the view, its delegates and the server page.
    void setFonts(const QFont& name, const QFont& address);
    void setListNameReservedWidths(int withStar, int withoutStar);
    void setGridNameReservedWidths(int withStar, int withoutStar);
    // In the order no/no, no/yes, yes/no, yes/yes of online and cloud.
    void setGridAddressReservedWidths(int offlineLocal, int offlineCloud, int onlineLocal, int onlineCloud);
    void setProtocolSpacing(int spacing);
    void setProtocolsGap(int gap);
    void setViewportWidth(int width);
    void setColumnCount(int count);
    void setCellSize(const QSize& size);
    void setViewMode(int mode);

    int viewMode() const { return m_viewMode; }
    QSize cellSize() const { return m_cellSize; }
    int requestedColumnCount() const { return m_requestedColumnCount; }

    // ---- Cells.
    QVariantMap cellDataForServer(VLCommonSettings* server);
    static QString connectionStatusText(int state, bool online);
    // The UIDs of the cells whose connection state is no longer the dispatcher's.
    QStringList cellsWithChangedConnectionState() const;
    // The live connection's state of a computer as its cell shows it: 0 none, 1 establishing,
    // 2 active, 3 error.
    int connectionStateOfServer(KString* uid) const;
    // The text cut at whole characters (never inside a surrogate pair) so that it and "..."
    // fit the width.
    static QString elidedText(const QString& text, int width, const QFont& font);
    int nameTextWidth(int cellWidth, const QVariantMap& cell) const;
    int addressTextWidth(int cellWidth, const QVariantMap& cell) const;
    QVariantList fittedProtocols(int cellWidth, const QVariantMap& cell, int addressWidth) const;
    void relayoutGrid();
    void refreshCells(bool all, bool updateActions, const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void refreshAllCells();
    void setCellTransientState(int row, int column, const QVariantMap& state);
    void clearCellTransientState(int row, int column);
    // The cell map of a display-role value (empty for anything else).
    static QVariantMap cellMapOf(const QVariant& value);
    // The cell at a position, or an empty map.
    QVariantMap cellAt(int position) const;
    int cellCount() const { return m_cells.size(); }

    // ---- Rows, selection and sorting.
    void selectScanner(VLNetScanner* scanner);
    void updateModel();
    void updateServer(KString* uid);
    KSmartPtr<KString> currentScannerUID() const { return m_currentScannerUID; }
    KSmartPtr<VLServerListView> serverListView() const { return m_serverListView; }
    KSmartPtr<VLNetScannerView> currentScannerView() const;
    bool isStoredGroup() const { return m_isStoredGroup; }
    uint64_t sectionServerCount() const { return m_sectionServerCount; }
    bool isCellIndex(const QModelIndex& index) const;
    int rowForServerUID(const QString& uid, QString* resolvedUID) const;
    QModelIndex indexForServerUID(KString* uid) const;
    KSmartPtr<VLCommonSettings> serverForUID(KString* uid) const;
    static KSmartPtr<VLCommonSettings> serverAtIndex(KArray* servers, uint64_t position);
    KSmartPtr<KString> serverUIDForTypedText(const QString& text) const;
    void updateSelection(const QModelIndexList& selected, const QModelIndexList& deselected, bool notify);
    void clearSelection();
    void saveSelection(KArray* uids);
    QList<QModelIndex> savedSelectionIndexes() const;
    QList<QString> selectedServerUIDs() const { return m_selectedUIDs; }
    KSmartPtr<KMutableArray> selectedServerUIDArray() const;
    int selectedServerCount() const { return m_selectedUIDs.size(); }
    bool hasSelection() const { return m_hasSelection; }
    KSmartPtr<KMutableArray> selectedServers() const;
    KSmartPtr<KMutableArray> actionIdentifiers() const { return m_actionIdentifiers; }
    KSmartPtr<KArray> actions() const { return m_actions; }
    KSmartPtr<KMutableDictionary> actionPaneData() const;
    void updateActions();
    void starButtonClicked(const QModelIndex& index, const QString& buttonName);
    void cellDoubleClicked(const QModelIndex& index);
    void setShowsUsernameColumn(bool shows) { m_showsUsernameColumn = shows; }
    void setShowsOSColumn(bool shows) { m_showsOSColumn = shows; }
    void setShowsProtocolsColumn(bool shows) { m_showsProtocolsColumn = shows; }
    void setSorting(bool sorting) { m_isSorting = sorting; }
    bool isSorting() const { return m_isSorting; }
    QByteArray columnMask() const;
    static int tableColumnCount() { return 7; }
    static int minimumColumnWidth() { return 30; }
    static int sortColumnForType(int type);
    static QList<int> unsortableColumns() { return {0, 4}; }
    bool isColumnSortable(int column) const;
    static QList<int> fixedColumns() { return {0}; }
    QList<int> paddedHeaderColumns() const;

Q_SIGNALS:
    void serverCellDoubleClickAction();
    void serverCellStarAction(const QString& uid);
    void selectionChangedSignal();
    void actionsModelUpdated();

public Q_SLOTS:
    void spinnerTimerFired();

protected:
    // The dispatcher's state of the computer's live connection (0 without one); the tests and the
    // benchmark answer for a dispatcher of their own.
    virtual int32_t dispatcherConnectionState(KString* uid) const;

private:
    void rebuildCells();
    int positionOfIndex(const QModelIndex& index) const;
    QModelIndex indexForPosition(int position) const;
    int scannerGroup() const;

    KSmartPtr<VLServerList> m_serverList;
    KSmartPtr<VLServerListView> m_serverListView;
    KSmartPtr<KString> m_currentScannerUID;
    bool m_isStoredGroup = false;
    KSmartPtr<KArray> m_actions;
    KSmartPtr<KMutableArray> m_actionIdentifiers;
    bool m_isMultipleSelection = false;
    int m_requestedColumnCount = -1;
    int m_gridRowCount = 0;
    int m_gridColumnCount = 0;
    uint64_t m_sectionServerCount = 0;
    bool m_isSorting = false;
    bool m_showsUsernameColumn = false;
    bool m_showsOSColumn = false;
    bool m_showsProtocolsColumn = false;
    QPixmap m_starPixmap;
    QPixmap m_cloudPixmap;
    QSize m_cellSize{0, 0};
    QFont m_nameFont;
    QFont m_addressFont;
    int m_viewportWidth = 0;
    int m_gridLeftMargin = 0;
    int m_gridRightMargin = 0;
    int m_listNameReservedWithStar = 0;
    int m_listNameReservedWithoutStar = 0;
    int m_gridNameReservedWithStar = 0;
    int m_gridNameReservedWithoutStar = 0;
    int m_gridAddressReserved[4] = {0, 0, 0, 0};
    int m_protocolSpacing = 0;
    int m_protocolsGap = 0;
    QList<QVariantMap> m_cells;
    QHash<QString, int> m_rowForUID;
    // The stored entries' UIDs while a rebuild runs.
    const QSet<QString>* m_storedUIDs = nullptr;
    QTimer* m_spinnerTimer = nullptr;
    QList<QString> m_selectedUIDs;
    KSmartPtr<KArray> m_savedSelection;
    bool m_hasSelection = false;
    int m_viewMode = ListMode;
};
