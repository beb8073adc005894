#include "mainwindow/VLGroupListModel.h"

#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"

const char kVLGroupListKeyScannerUID[] = "kVLGroupListKeyScannerUID";
const char kVLGroupListKeyName[] = "kVLGroupListKeyName";
const char kVLGroupListKeyServerCount[] = "kVLGroupListKeyServerCount";
const char kVLGroupListKeyScannerType[] = "kVLGroupListKeyScannerType";

QString vlElidedName(const QString& text, int, const QFont&) { return text; }

VLGroupListModel::VLGroupListModel(VLServerListView*, QObject* parent) : QAbstractTableModel(parent) {}
VLGroupListModel::~VLGroupListModel() = default;
int VLGroupListModel::rowCount(const QModelIndex&) const { return 0; }
int VLGroupListModel::columnCount(const QModelIndex&) const { return 1; }
QVariant VLGroupListModel::data(const QModelIndex&, int) const { return {}; }
void VLGroupListModel::reload() {}
void VLGroupListModel::setNameWidths(int, int) {}
void VLGroupListModel::setFont(const QFont&) {}
void VLGroupListModel::setSelectedScannerView(VLNetScannerView*) {}
void VLGroupListModel::updateRowForScannerView(VLNetScannerView*) {}
int VLGroupListModel::rowOfScannerView(VLNetScannerView*) const { return -1; }
int VLGroupListModel::rowForUID(const QString&) const { return -1; }
QModelIndex VLGroupListModel::indexForUID(KString*) const { return {}; }
bool VLGroupListModel::isValidIndex(const QModelIndex&) const { return false; }
int VLGroupListModel::validRow(int) const { return -1; }
KSmartPtr<VLNetScannerStored> VLGroupListModel::selectedStoredGroup() const { return nullptr; }
bool VLGroupListModel::canRenameSelected() const { return false; }
bool VLGroupListModel::canDeleteSelected() const { return false; }
int VLGroupListModel::refreshState() const { return 0; }
void VLGroupListModel::setCellTransientState(int, int, const QVariantMap&) {}
void VLGroupListModel::clearCellTransientState(int, int) {}
void VLGroupListModel::scannerCellClicked(const QModelIndex&) {}
void VLGroupListModel::selectionChanged(const QModelIndexList&, const QModelIndexList&) {}
void VLGroupListModel::saveSelection() {}
QModelIndexList VLGroupListModel::savedSelectionIndexes() const { return {}; }
void VLGroupListModel::setGroupMoveActive(bool) {}
void VLGroupListModel::temporaryMove(int, int) {}
void VLGroupListModel::setServerDropActive(bool) {}
void VLGroupListModel::setHighlightedRow(int) {}
KSmartPtr<VLServerList> VLGroupListModel::serverList() const { return m_serverList; }
QVariantMap VLGroupListModel::rowForScannerView(VLNetScannerView*) const { return {}; }
void VLGroupListModel::rebuildRows() {}
