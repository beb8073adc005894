#include "mainwindow/VLGroupListModel.h"

#include "mainwindow/VLServerListView.h"

#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KLog.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"

#include <QFontMetrics>

const char kVLGroupListKeyScannerUID[] = "kVLGroupListKeyScannerUID";
const char kVLGroupListKeyName[] = "kVLGroupListKeyName";
const char kVLGroupListKeyServerCount[] = "kVLGroupListKeyServerCount";
const char kVLGroupListKeyScannerType[] = "kVLGroupListKeyScannerType";

namespace {

const char kModule[] = "GroupListModel";
const QString kEntireCell = QStringLiteral("_entireCell");
const QString kDoNotUseHover = QStringLiteral("doNotUseHover");
const QString kTemporarySelected = QStringLiteral("temporarySelected");

QString toQString(KString* text) { return text ? QString::fromUtf8(text->UTF8String()) : QString(); }

}  // namespace

std::function<bool()>& vlCanEditGroupsCheck() {
    static std::function<bool()> check = [] {
        KSmartPtr<VLGSConnection> connection = VLGSConnection::sharedConnection();
        return connection && connection->canEditGroups();
    };
    return check;
}

QString vlElidedName(const QString& text, int width, const QFont& font) {
    QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("...");
    QString result;
    // One code point at a time, so that a surrogate pair is kept whole or left out whole.
    for (int i = 0; i < text.size();) {
        const int length =
            (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QString next = text.mid(i, length);
        // Measured with the "..." in place: advances do not simply add up between glyphs.
        if (metrics.horizontalAdvance(result + next + ellipsis) > width)
            return result + ellipsis;
        result += next;
        i += length;
    }
    // Nothing was cut: an empty name stays empty, even in a row too narrow for any text.
    return result;
}

VLGroupListModel::VLGroupListModel(VLServerListView* serverListView, QObject* parent)
    : QAbstractTableModel(parent), m_serverListView(serverListView) {
    if (serverListView)
        m_serverList = serverListView->serverList();
}

VLGroupListModel::~VLGroupListModel() = default;

int VLGroupListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows.size(); }

int VLGroupListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant VLGroupListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !isRow(index.row()) || index.column() != 0)
        return QVariant();
    if (role == kVLGroupListRowRole)
        return m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return m_rows.at(index.row()).value(kVLGroupListKeyName).toString();
    return QVariant();
}

KSmartPtr<VLServerList> VLGroupListModel::serverList() const { return m_serverList; }

int VLGroupListModel::rowOfScannerView(VLNetScannerView* view) const {
    if (!view || !m_serverList)
        return -1;
    KSmartPtr<VLNetScanner> scanner = view->scanner();
    KSmartPtr<KMutableArray> scanners = m_serverList->scanners();
    if (!scanner || !scanners)
        return -1;
    for (uint64_t i = 0; i < scanners->count(); ++i)
        if (scanners->objectPointerAtIndex(i) == scanner.get())
            return int(i);
    return -1;
}

QVariantMap VLGroupListModel::rowForScannerView(VLNetScannerView* view) const {
    QVariantMap row;
    KSmartPtr<VLNetScanner> scanner = view ? view->scanner() : nullptr;
    const QString uid = scanner ? toQString(scanner->uid()) : QString();
    row.insert(kVLGroupListKeyScannerUID, uid);
    KSmartPtr<KArray> servers = view->servers();
    const int count = servers ? int(servers->count()) : 0;
    row.insert(kVLGroupListKeyServerCount, count);
    const QString name = scanner ? toQString(scanner->displayName()) : QString();
    row.insert(kVLGroupListKeyName,
               vlElidedName(name, count > 0 ? m_nameWidthWithCount : m_nameWidthWithoutCount, m_font));
    row.insert(kVLGroupListKeyScannerType, uid == QLatin1String("__allServers__") ? 1 : 0);
    const int current = rowOfScannerView(view);
    if (isRow(current))
        row.insert(kEntireCell, m_rows.at(current).value(kEntireCell).toInt());
    return row;
}

QList<QVariantMap> VLGroupListModel::rebuildRows() {
    m_uidRows.clear();
    QList<QVariantMap> rows;
    KSmartPtr<KMutableArray> scanners = m_serverList ? m_serverList->scanners() : nullptr;
    for (uint64_t i = 0; scanners && i < scanners->count(); ++i) {
        VLNetScanner* scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(i));
        if (!scanner)
            continue;
        m_uidRows.insert(toQString(scanner->uid()), int(rows.size()));
        KSmartPtr<VLNetScannerView> view =
            m_serverListView ? m_serverListView->scannerViewForScanner(scanner) : nullptr;
        // A scanner the view has no section for yet shows with its own computers.
        if (!view)
            view = kNew<VLNetScannerView>(scanner);
        QVariantMap row = rowForScannerView(view);
        row.insert(kDoNotUseHover, m_groupMoveActive);
        rows.append(row);
    }
    auto inRows = [&rows](int row) { return row >= 0 && row < rows.size(); };
    if (m_groupMoveActive && inRows(m_moveSource) && inRows(m_moveTarget)) {
        rows.move(m_moveSource, m_moveTarget);
        rows[m_moveSource].insert(kTemporarySelected, 11);
        rows[m_moveSource].insert(kEntireCell, 0);
        rows[m_moveTarget].insert(kTemporarySelected, 10);
        rows[m_moveTarget].insert(kEntireCell, 1);
    }
    if (m_serverDropActive && inRows(m_highlightedRow))
        rows[m_highlightedRow].insert(kEntireCell, 1);
    return rows;
}

void VLGroupListModel::reload() {
    QList<QVariantMap> rows = rebuildRows();
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    m_rows = rows;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows.size() - 1, 0));
}

void VLGroupListModel::setNameWidths(int withCount, int withoutCount) {
    m_nameWidthWithCount = withCount;
    m_nameWidthWithoutCount = withoutCount;
    reload();
}

void VLGroupListModel::setFont(const QFont& font) { m_font = font; }

void VLGroupListModel::setSelectedScannerView(VLNetScannerView* view) {
    KSmartPtr<VLNetScanner> scanner = view ? view->scanner() : nullptr;
    m_selectedUID = scanner ? scanner->uid() : nullptr;
    m_selectedRow = rowOfScannerView(view);
}

void VLGroupListModel::updateRowForScannerView(VLNetScannerView* view) {
    if (!view)
        return;
    QVariantMap row = rowForScannerView(view);
    const int current = rowOfScannerView(view);
    if (!isRow(current))
        return;
    m_rows[current] = row;
    Q_EMIT dataChanged(index(current, 0), index(current, 0));
}

int VLGroupListModel::rowForUID(const QString& uid) const { return m_uidRows.value(uid, -1); }

QModelIndex VLGroupListModel::indexForUID(KString* uid) const {
    if (!uid)
        return QModelIndex();
    const int row = rowForUID(toQString(uid));
    return isRow(row) ? index(row, 0) : QModelIndex();
}

bool VLGroupListModel::isValidIndex(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && isRow(index.row());
}

int VLGroupListModel::validRow(int row) const { return isRow(row) ? row : -1; }

KSmartPtr<VLNetScannerStored> VLGroupListModel::selectedStoredGroup() const {
    if (!m_serverList || !m_selectedUID)
        return nullptr;
    KSmartPtr<VLNetScanner> scanner = m_serverList->scannerWithUID(m_selectedUID);
    return kQueryClass<VLNetScannerStored>(scanner.get());
}

bool VLGroupListModel::canRenameSelected() const {
    if (!vlCanEditGroupsCheck()())
        return false;
    KSmartPtr<VLNetScannerStored> group = selectedStoredGroup();
    if (!group)
        return false;
    KSmartPtr<VLNetScanner> all = m_serverList->allServersScanner();
    return !all || !KString::stringsEqual(group->uid(), all->uid());
}

bool VLGroupListModel::canDeleteSelected() const { return canRenameSelected(); }

int VLGroupListModel::refreshState() const {
    KSmartPtr<VLNetScannerStored> group = selectedStoredGroup();
    if (!group)
        return 0;
    KSmartPtr<KArray> errors = group->validate();
    if (errors && errors->count() > 0)
        return 0;
    // A group can refresh when it holds an entry of a screen type; its sweep of those entries'
    // addresses may still run.
    if (!group->canRefresh())
        return 0;
    return group->isScanning() ? 2 : 1;
}

void VLGroupListModel::setCellTransientState(int row, int column, const QVariantMap& states) {
    if (!isRow(row))
        return;
    QVariantMap& map = m_rows[row];
    for (auto it = states.constBegin(); it != states.constEnd(); ++it)
        if (it.key().startsWith(QLatin1Char('_')))
            map.insert(it.key(), it.value());
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

void VLGroupListModel::clearCellTransientState(int row, int column) {
    if (!isRow(row))
        return;
    QVariantMap& map = m_rows[row];
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.key().startsWith(QLatin1Char('_')))
            it.value() = 0;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

void VLGroupListModel::scannerCellClicked(const QModelIndex& index) {
    logMessage(kModule, this, kLogDebug, "scanner cell clicked [%d].", index.row());
    const int row = index.row();
    if (!isRow(row) || row == m_selectedRow)
        return;
    KSmartPtr<KMutableArray> scanners = m_serverList ? m_serverList->scanners() : nullptr;
    VLNetScanner* scanner = nullptr;
    if (scanners && uint64_t(row) < scanners->count())
        scanner = kQueryClass<VLNetScanner>(scanners->objectPointerAtIndex(uint64_t(row)));
    Q_EMIT scannerSelected(scanner);
}

void VLGroupListModel::selectionChanged(const QModelIndexList& selected, const QModelIndexList& deselected) {
    logMessage(kModule, this, kLogDebug, "selection changed.");
    m_selectedUIDs.clear();
    m_savedSelection.clear();
    for (const QModelIndex& index : deselected)
        if (isRow(index.row()))
            Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), 0));
    for (const QModelIndex& index : selected) {
        if (!isRow(index.row()))
            continue;
        m_selectedUIDs.append(m_rows.at(index.row()).value(kVLGroupListKeyScannerUID).toString());
        Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), 0));
        scannerCellClicked(index);
    }
}

void VLGroupListModel::saveSelection() {
    logMessage(kModule, this, kLogDebug, "saving current selection (%d items).", int(m_selectedUIDs.size()));
    m_savedSelection = m_selectedUIDs;
}

QModelIndexList VLGroupListModel::savedSelectionIndexes() const {
    QModelIndexList indexes;
    if (m_selectedRow == -1)
        return indexes;
    for (int row = 0; row < m_rows.size(); ++row) {
        const QString uid = m_rows.at(row).value(kVLGroupListKeyScannerUID).toString();
        for (const QString& saved : m_savedSelection)
            if (saved == uid)
                indexes.append(index(row, 0));
    }
    return indexes;
}

void VLGroupListModel::setGroupMoveActive(bool on) {
    m_groupMoveActive = on;
    if (!on) {
        m_moveSource = -1;
        m_moveTarget = -1;
        reload();
    }
}

void VLGroupListModel::temporaryMove(int from, int to) {
    if (!m_groupMoveActive)
        return;
    logMessage(kModule, this, kLogDebug, "temporary move from %d to %d", from, to);
    m_moveSource = from;
    m_moveTarget = to;
    reload();
}

void VLGroupListModel::setServerDropActive(bool on) {
    m_serverDropActive = on;
    if (!on) {
        m_highlightedRow = -1;
        reload();
    }
}

void VLGroupListModel::setHighlightedRow(int row) {
    if (isRow(m_highlightedRow))
        m_rows[m_highlightedRow].insert(kEntireCell, 0);
    m_highlightedRow = row < 0 ? -1 : row;
    reload();
}
