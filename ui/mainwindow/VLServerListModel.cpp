#include "mainwindow/VLServerListModel.h"

#include "core/KDictionary.h"
#include "entries/VLCommonSettings.h"
#include "mainwindow/VLServerListView.h"
#include "serverlist/VLServerList.h"

#include <QTimer>

const QString kVLServerListCellDataUID = QStringLiteral("kVLServerListCellDataUID");
const QString kVLServerListCellDataName = QStringLiteral("kVLServerListCellDataName");
const QString kVLServerListCellDataAddress = QStringLiteral("kVLServerListCellDataAddress");
const QString kVLServerListCellDataConnectionState = QStringLiteral("kVLServerListCellDataConnectionState");
const QString kVLServerListCellDataLeftMargin = QStringLiteral("kVLServerListCellDataLeftMargin");
const QString kVLServerListCellDataRightMargin = QStringLiteral("kVLServerListCellDataRightMargin");
const QString kVLServerListCellDataLeftPadding = QStringLiteral("kVLServerListCellDataLeftPadding");
const QString kVLServerListCellDataRightPadding = QStringLiteral("kVLServerListCellDataRightPadding");
const QString kVLServerListCellDataTopPadding = QStringLiteral("kVLServerListCellDataTopPadding");
const QString kVLServerListCellDataUsePaddingOnNameCell = QStringLiteral("kVLServerListCellDataUsePaddingOnNameCell");
const QString kVLServerListCellDataThumbnail = QStringLiteral("kVLServerListCellDataThumbnail");
const QString kVLServerListCellDataUsername = QStringLiteral("kVLServerListCellDataUsername");
const QString kVLServerListCellDataServerOS = QStringLiteral("kVLServerListCellDataServerOS");
const QString kVLServerListCellDataServerOSString = QStringLiteral("kVLServerListCellDataServerOSString");
const QString kVLServerListCellDataIsCloud = QStringLiteral("kVLServerListCellDataIsCloud");
const QString kVLServerListCellDataIsOnline = QStringLiteral("kVLServerListCellDataIsOnline");
const QString kVLServerListCellDataMatchingStored = QStringLiteral("kVLServerListCellDataMatchingStored");
const QString kVLServerListCellDataProtocols = QStringLiteral("kVLServerListCellDataProtocols");
const QString kVLServerListCellDataProtocolsString = QStringLiteral("kVLServerListCellDataProtocolsString");
const QString kVLServerListCellDataIsMultipleSelection = QStringLiteral("kVLServerListCellDataIsMultipleSelection");
const QString kVLServerListCellDataIsSelected = QStringLiteral("kVLServerListCellDataIsSelected");
const QString kVLServerListCellDataNameTruncated = QStringLiteral("kVLServerListCellDataNameTruncated");
const QString kVLServerListCellDataAddressTruncated = QStringLiteral("kVLServerListCellDataAddressTruncated");
const QString kVLServerListCellDataSpinnerState = QStringLiteral("kVLServerListCellDataSpinnerState");

const char kVLActionDataActions[] = "kVLActionDataActions";
const char kVLActionDataHeader[] = "kVLActionDataHeader";
const char kVLActionDataIsOnline[] = "kVLActionDataIsOnline";
const char kVLActionDataProtocols[] = "kVLActionDataProtocols";
const char kVLActionDataEmptyMessage[] = "kVLActionDataEmptyMessage";
const char kVLServersSortTypeSetting[] = "mac.serversSortType";

VLServerListModel::VLServerListModel(VLServerListView* view, QObject* parent)
    : QAbstractTableModel(parent), m_serverListView(view) {
    if (view)
        m_serverList = view->serverList();
    m_actions = KMutableArray::array();
    m_actionIdentifiers = KMutableArray::array();
    m_spinnerTimer = new QTimer(this);
}

VLServerListModel::~VLServerListModel() = default;

int VLServerListModel::rowCount(const QModelIndex&) const { return m_cells.size(); }
int VLServerListModel::columnCount(const QModelIndex&) const { return 1; }
QVariant VLServerListModel::data(const QModelIndex&, int) const { return {}; }
QVariant VLServerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    return QAbstractTableModel::headerData(section, orientation, role);
}
void VLServerListModel::sort(int, Qt::SortOrder) {}

void VLServerListModel::setFonts(const QFont& name, const QFont& address) {
    m_nameFont = name;
    m_addressFont = address;
}
void VLServerListModel::setListNameReservedWidths(int, int) {}
void VLServerListModel::setGridNameReservedWidths(int, int) {}
void VLServerListModel::setGridAddressReservedWidths(int, int, int, int) {}
void VLServerListModel::setProtocolSpacing(int) {}
void VLServerListModel::setProtocolsGap(int) {}
void VLServerListModel::setViewportWidth(int width) { m_viewportWidth = width; }
void VLServerListModel::setColumnCount(int count) { m_requestedColumnCount = count == 0 ? 1 : count; }
void VLServerListModel::setCellSize(const QSize& size) { m_cellSize = size; }
void VLServerListModel::setViewMode(int mode) { m_viewMode = mode; }

QVariantMap VLServerListModel::cellDataForServer(VLCommonSettings*) { return {}; }
QString VLServerListModel::connectionStatusText(int, bool) { return {}; }
QString VLServerListModel::elidedText(const QString& text, int, const QFont&) { return text; }
int VLServerListModel::nameTextWidth(int, const QVariantMap&) const { return -1; }
int VLServerListModel::addressTextWidth(int, const QVariantMap&) const { return -1; }
QVariantList VLServerListModel::fittedProtocols(int, const QVariantMap& cell, int) const {
    return cell.value(kVLServerListCellDataProtocols).toList();
}
void VLServerListModel::relayoutGrid() {}
void VLServerListModel::refreshCells(bool, bool, const QModelIndex&, const QModelIndex&) {}
void VLServerListModel::refreshAllCells() { refreshCells(true, true, QModelIndex(), QModelIndex()); }
void VLServerListModel::setCellTransientState(int, int, const QVariantMap&) {}
void VLServerListModel::clearCellTransientState(int, int) {}
QVariantMap VLServerListModel::cellAt(int position) const {
    return position >= 0 && position < m_cells.size() ? m_cells.at(position) : QVariantMap();
}

void VLServerListModel::selectScanner(VLNetScanner*) {}
void VLServerListModel::updateModel() {}
void VLServerListModel::updateServer(KString*) {}
KSmartPtr<VLNetScannerView> VLServerListModel::currentScannerView() const { return nullptr; }
bool VLServerListModel::isCellIndex(const QModelIndex&) const { return false; }
int VLServerListModel::rowForServerUID(const QString&, QString*) const { return -1; }
QModelIndex VLServerListModel::indexForServerUID(KString*) const { return {}; }
KSmartPtr<VLCommonSettings> VLServerListModel::serverForUID(KString*) const { return nullptr; }
KSmartPtr<VLCommonSettings> VLServerListModel::serverAtIndex(KArray*, uint64_t) { return nullptr; }
KSmartPtr<KString> VLServerListModel::serverUIDForTypedText(const QString&) const { return nullptr; }
void VLServerListModel::updateSelection(const QModelIndexList&, const QModelIndexList&, bool) {}
void VLServerListModel::clearSelection() {}
void VLServerListModel::saveSelection(KArray* uids) { m_savedSelection = uids; }
QList<QModelIndex> VLServerListModel::savedSelectionIndexes() const { return {}; }
KSmartPtr<KMutableArray> VLServerListModel::selectedServerUIDArray() const { return KMutableArray::array(); }
KSmartPtr<KMutableArray> VLServerListModel::selectedServers() const { return KMutableArray::array(); }
KSmartPtr<KMutableDictionary> VLServerListModel::actionPaneData() const {
    return KMutableDictionary::mutableDictionary();
}
void VLServerListModel::updateActions() {}
void VLServerListModel::starButtonClicked(const QModelIndex&, const QString&) {}
void VLServerListModel::cellDoubleClicked(const QModelIndex&) {}
QByteArray VLServerListModel::columnMask() const { return {}; }
int VLServerListModel::sortColumnForType(int) { return -1; }
bool VLServerListModel::isColumnSortable(int) const { return false; }
QList<int> VLServerListModel::paddedHeaderColumns() const { return {}; }
void VLServerListModel::spinnerTimerFired() {}
void VLServerListModel::rebuildCells() {}
int VLServerListModel::positionOfIndex(const QModelIndex&) const { return -1; }
QModelIndex VLServerListModel::indexForPosition(int) const { return {}; }
int VLServerListModel::scannerGroup() const { return -1; }
