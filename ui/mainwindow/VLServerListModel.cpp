/*
 * Keeps the computers of the chosen section as a list of property maps and shows it as a table, a
 * one-column list or a grid. selectScanner names the section, updateModel rebuilds m_cells from
 * it, and refreshCells cuts the texts to the cell's width, tells the views and, if asked, renews
 * the action list. Button, spinner and selection state live in the same maps, so a rebuild has to
 * carry over what should last. A position in m_cells is what the index conversions share, while
 * the selection is kept by UID and so outlives a reordering. The setters for fonts, reserved
 * widths, gaps and column count only store their value, which takes effect at a later refresh or
 * relayout.
 */
#include "mainwindow/VLServerListModel.h"

#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "dispatcher/VLServerAction.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "mainwindow/VLServerListDelegateSupport.h"
#include "mainwindow/VLServerListView.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLServerList.h"
#include "shell/VLAppSettingsController.h"
#include "shell/VLDispatcher.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QFile>
#include <QFontMetrics>
#include <QSet>
#include <QTimer>

#include <algorithm>

// Keys of a cell's map. None starts with an underscore: that prefix marks the delegates' transient
// state, and setCellTransientState and clearCellTransientState tell the two kinds apart by it.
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

namespace {

const char* kModule = "ServerListModel";

// A null string becomes an empty one, so callers can pass on whatever a getter returned.
QString textOf(KString* string) { return string ? qStringFromKString(string) : QString(); }

KSmartPtr<KString> kstringOf(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return KString::stringWithUTF8String(utf8.constData());
}

// The dispatcher's states: 1-5, 7, 8 establishing; 11-14, 17 active; 9, 15 error.
int cellConnectionState(int32_t state) {
    if ((state >= 1 && state <= 5) || state == 7 || state == 8)
        return 1;
    if ((state >= 11 && state <= 14) || state == 17)
        return 2;
    if (state == 9 || state == 15)
        return 3;
    // The values in the gaps, such as 6, 10 and 16, count as not connected, like 0.
    return 0;
}

int clampLayout(int value) { return std::max(0, value); }

// Lets a QVariant that holds a cell be read with toMap(), which gives all its values, or with
// toString(), which gives the computer's name. The static keeps the converters from being
// registered twice, which Qt refuses with a warning.
void registerCellConversions() {
    static const bool registered = [] {
        QMetaType::registerConverter<VLServerListCell, QVariantMap>(
            [](const VLServerListCell& cell) { return cell.values; });
        QMetaType::registerConverter<VLServerListCell, QString>(
            [](const VLServerListCell& cell) { return cell.values.value(kVLServerListCellDataName).toString(); });
        return true;
    }();
    (void)registered;
}

}  // namespace

VLServerListModel::VLServerListModel(VLServerListView* view, QObject* parent)
    : QAbstractTableModel(parent), m_serverListView(view) {
    // Without a view there is no server list either; the methods below test for that and then
    // behave as if no section were chosen.
    if (view)
        m_serverList = view->serverList();
    registerCellConversions();
    // Must precede the two pixmaps below, which are loaded from these resources.
    VLServerListPictures::ensureResources();
    m_actions = KMutableArray::array();
    m_actionIdentifiers = KMutableArray::array();
    const bool highDensity = applicationDevicePixelRatio() > 1.0;
    m_starPixmap = pixmapNamed(QStringLiteral("icon_star_grid"),
                               QStringLiteral(":/images/new_design/server_list/grid/"), highDensity);
    m_cloudPixmap =
        pixmapNamed(QStringLiteral("icon_cloud"), QStringLiteral(":/images/new_design/server_list"), highDensity);
    m_spinnerTimer = new QTimer(this);
    // One step each 100 ms, so the 36 spinner states take 3.6 seconds per turn. The timer runs all
    // the time, and spinnerTimerFired passes over the cells that have nothing to animate.
    m_spinnerTimer->setInterval(100);
    connect(m_spinnerTimer, &QTimer::timeout, this, &VLServerListModel::spinnerTimerFired);
    m_spinnerTimer->start();
}

VLServerListModel::~VLServerListModel() = default;

// ---- Positions

int VLServerListModel::positionOfIndex(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    int position = index.row();
    // In a grid of 3 columns, row 2 and column 1 is position 7. With only 7 cells that place in
    // the last row is empty, and the bounds check turns it into -1.
    if (m_viewMode == GridMode)
        position = index.row() * m_gridColumnCount + index.column();
    return position >= 0 && position < m_cells.size() ? position : -1;
}

QModelIndex VLServerListModel::indexForPosition(int position) const {
    if (position < 0 || position >= m_cells.size())
        return {};
    if (m_viewMode == GridMode) {
        // Uses the requested column count where positionOfIndex uses the applied one; the two
        // conversions are each other's inverse once relayoutGrid has taken the request over. The
        // max covers the -1 that stands before the view has asked.
        const int columns = std::max(1, m_requestedColumnCount);
        return index(position / columns, position % columns);
    }
    // In the table a computer is represented by its name cell, column 1, since column 0 is the
    // star.
    return index(position, m_viewMode == TableMode ? 1 : 0);
}

bool VLServerListModel::isCellIndex(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && positionOfIndex(index) >= 0;
}

// Takes both the wrapped cell that data() returns and a plain map; anything else, such as a table
// cell's text, gives an empty map.
QVariantMap VLServerListModel::cellMapOf(const QVariant& value) {
    if (value.userType() == qMetaTypeId<VLServerListCell>())
        return value.value<VLServerListCell>().values;
    return value.type() == QVariant::Map ? value.toMap() : QVariantMap();
}

QVariantMap VLServerListModel::cellAt(int position) const {
    return position >= 0 && position < m_cells.size() ? m_cells.at(position) : QVariantMap();
}

// Group 0 is the stored computers' group, so "no section" needs a value of its own, -1.
int VLServerListModel::scannerGroup() const {
    KSmartPtr<VLNetScannerView> section = currentScannerView();
    return section && section->scanner() ? section->scanner()->group() : -1;
}

// ---- QAbstractTableModel

// A flat model: an index below a cell has no rows and no columns, so that no view or model
// checker walks an endless tree of cells under cells.
int VLServerListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_viewMode == GridMode ? m_gridRowCount : m_cells.size();
}

int VLServerListModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    if (m_viewMode == TableMode)
        return 7;
    return m_viewMode == ListMode ? 1 : m_gridColumnCount;
}

QVariant VLServerListModel::data(const QModelIndex& index, int role) const {
    const int position = positionOfIndex(index);
    if (position < 0)
        return {};
    const QVariantMap& cell = m_cells.at(position);
    // The grid and list delegates draw a whole computer in one cell, so they get the entire map
    // through the display role; the other roles are empty in these modes.
    if (m_viewMode != TableMode)
        return role == Qt::DisplayRole ? QVariant::fromValue(VLServerListCell{cell}) : QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn:
            return cell.value(kVLServerListCellDataName);
        case OSColumn:
            return cell.value(kVLServerListCellDataServerOSString).toString();
        case AddressColumn:
            return cell.value(kVLServerListCellDataAddress);
        case UsernameColumn:
            return cell.value(kVLServerListCellDataUsername).toString();
        case StatusColumn:
            return connectionStatusText(cell.value(kVLServerListCellDataConnectionState).toInt(),
                                        cell.value(kVLServerListCellDataIsOnline).toBool());
        case ProtocolsColumn:
            return cell.value(kVLServerListCellDataProtocolsString);
        // The star column has no text, and the table delegate recognises a star cell by just that.
        default:
            return {};
        }
    case Qt::UserRole:
        // The user role carries the decoration: true for the online dot, a pixmap for the star and
        // the cloud. The table delegate chooses how to draw by the variant's type.
        if (column == StatusColumn && cell.value(kVLServerListCellDataIsOnline).toBool())
            return true;
        if (column == StarColumn && cell.value(kVLServerListCellDataMatchingStored).toBool())
            return m_starPixmap;
        if (column == AddressColumn && cell.value(kVLServerListCellDataIsCloud).toBool())
            return m_cloudPixmap;
        return {};
    case Qt::SizeHintRole:
        return column == StarColumn ? QVariant(QSize(30, -1)) : QVariant();
    case kInsetRole:
        // The name needs an inset of its own only in the stored group, where columnMask hides the
        // star column and the name comes first.
        if (column == NameColumn)
            return cell.value(kVLServerListCellDataUsePaddingOnNameCell).toBool() ? 8 : 0;
        return 8;
    default:
        return {};
    }
}

QVariant VLServerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (m_viewMode != TableMode)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignLeft);
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    // Section 0, the star, has no title, so the titles are shifted by one: section 3 reads
    // titles[2], "Address".
    static const char* const titles[] = {"Name", "OS", "Address", "Username", "Status", "Protocols"};
    if (section < 1 || section > 6)
        return {};
    return klocalizeQString(titles[section - 1], "[qt] Computer List Table Mode - header");
}

void VLServerListModel::sort(int column, Qt::SortOrder order) {
    if (m_viewMode != TableMode || m_isSorting || column < 1 || column > 6)
        return;
    // Maps a column to its sort type, with -1 for the star and the user name, which cannot be
    // sorted by. Descending order adds 5, so the address column (3) gives type 1 or 6, and
    // sortColumnForType turns both back into 3. The two tables have to be changed together.
    static const int typeOfColumn[] = {-1, 0, 3, 1, -1, 2, 4};
    int type = typeOfColumn[column];
    if (type < 0)
        return;
    if (order == Qt::DescendingOrder)
        type += 5;
    KSmartPtr<VLAppSettingsController> settings = VLAppSettingsController::sharedController();
    // No cell moves here: sorting only stores the wanted order in the settings.
    if (settings)
        settings->setIntegerSetting(KSTR(kVLServersSortTypeSetting), type);
}

// ---- Layout values

void VLServerListModel::setFonts(const QFont& name, const QFont& address) {
    m_nameFont = name;
    m_addressFont = address;
}

void VLServerListModel::setListNameReservedWidths(int withStar, int withoutStar) {
    m_listNameReservedWithStar = clampLayout(withStar);
    m_listNameReservedWithoutStar = clampLayout(withoutStar);
}

void VLServerListModel::setGridNameReservedWidths(int withStar, int withoutStar) {
    m_gridNameReservedWithStar = clampLayout(withStar);
    m_gridNameReservedWithoutStar = clampLayout(withoutStar);
}

void VLServerListModel::setGridAddressReservedWidths(int offlineLocal, int offlineCloud, int onlineLocal,
                                                     int onlineCloud) {
    // The slot number is online * 2 + cloud, so an online cloud computer uses slot 3.
    // addressTextWidth and fittedProtocols work out the same number, so the order here must not
    // change alone.
    m_gridAddressReserved[0] = clampLayout(offlineLocal);
    m_gridAddressReserved[1] = clampLayout(offlineCloud);
    m_gridAddressReserved[2] = clampLayout(onlineLocal);
    m_gridAddressReserved[3] = clampLayout(onlineCloud);
}

void VLServerListModel::setProtocolSpacing(int spacing) { m_protocolSpacing = clampLayout(spacing); }
void VLServerListModel::setProtocolsGap(int gap) { m_protocolsGap = clampLayout(gap); }
void VLServerListModel::setViewportWidth(int width) { m_viewportWidth = width; }
// Zero would end up as a divisor, so it becomes 1. The -1 of the start stays possible and means
// that no count has been asked for yet.
void VLServerListModel::setColumnCount(int count) { m_requestedColumnCount = count == 0 ? 1 : count; }

void VLServerListModel::setCellSize(const QSize& size) {
    // An unchanged size must not go on, because what follows rebuilds every cell and reads the
    // thumbnail files again.
    if (size == m_cellSize)
        return;
    m_cellSize = size;
    if (currentScannerView())
        updateModel();
}

void VLServerListModel::setViewMode(int mode) {
    // Stored first, since relayoutGrid and the index conversions decide by the mode.
    m_viewMode = mode;
    relayoutGrid();
}

// ---- Cells

QVariantMap VLServerListModel::cellDataForServer(VLCommonSettings* server) {
    QVariantMap cell;
    // No computer gives an empty map, which the readers see as a cell without name, state or UID.
    if (!server)
        return cell;
    KSmartPtr<KString> uid = server->serverUid();
    const QString uidText = textOf(uid);
    cell.insert(kVLServerListCellDataUID, uidText);
    cell.insert(kVLServerListCellDataName, textOf(server->name()));
    cell.insert(kVLServerListCellDataAddress, textOf(server->displayAddress()));

    cell.insert(kVLServerListCellDataConnectionState, cellConnectionState(dispatcherConnectionState(uid)));

    if (m_viewMode == GridMode) {
        // The position comes from m_rowForUID, which is why rebuildCells enters the row before it
        // asks for the cell.
        const int position = rowForServerUID(uidText, nullptr);
        const int columns = m_gridColumnCount;
        const int row = columns >= 1 && position >= 0 ? position / columns : -1;
        const int column = columns >= 1 && position >= 0 ? position % columns : -1;
        cell.insert(kVLServerListCellDataLeftMargin, m_gridLeftMargin);
        cell.insert(kVLServerListCellDataRightMargin, m_gridRightMargin);
        // Only the grid's outer cells get the 8 pixels. With 4 columns, position 3 is row 0 and
        // column 3 and is padded at the top and right, while position 5 is row 1 and column 1 and
        // gets none. relayoutGrid repeats these rules.
        cell.insert(kVLServerListCellDataLeftPadding, column == 0 ? 8 : 0);
        cell.insert(kVLServerListCellDataRightPadding, column == columns - 1 ? 8 : 0);
        cell.insert(kVLServerListCellDataTopPadding, row == 0 ? 8 : 0);
    }
    cell.insert(kVLServerListCellDataUsePaddingOnNameCell, scannerGroup() == 0);

    bool isStored = false;
    // During a rebuild the set of stored UIDs answers this; for a single computer, as from
    // updateServer, the server list is searched, and UINT64_MAX means not found.
    if (m_storedUIDs)
        isStored = m_storedUIDs->contains(uidText);
    else if (m_serverList)
        isStored = m_serverList->indexOfStoredServerWithUID(uid) != UINT64_MAX;
    KSmartPtr<VLServerInfoConnection> scannedConnection = server->scannedServerInfoConnection();
    KSmartPtr<KString> thumbnailPath;
    KSmartPtr<KString> username;
    KSmartPtr<KString> matched;
    // A computer that was found but not stored may be the same machine as a stored entry. Its
    // thumbnail and user name are then taken from that entry.
    if (!isStored) {
        matched = scannedConnection ? scannedConnection->matchedServerUid() : nullptr;
        if (matched && matched->length() > 0 && m_serverList) {
            thumbnailPath = m_serverList->thumbnailPathForUID(matched);
            if (auto* entry = kQueryClass<RFBServerSettings>(m_serverList->serverWithUID(matched)))
                username = entry->authUsername();
        } else {
            // An empty matched UID is treated as none, so that the star test further down can
            // simply compare with null.
            matched = nullptr;
        }
    } else {
        if (m_serverList)
            thumbnailPath = m_serverList->thumbnailPathForUID(uid);
        if (auto* entry = kQueryClass<RFBServerSettings>(server))
            username = entry->authUsername();
    }
    // A computer without a thumbnail path has no thumbnail key at all, while a file that cannot be
    // opened gives the key with empty bytes.
    if (thumbnailPath) {
        QFile file(textOf(thumbnailPath));
        cell.insert(kVLServerListCellDataThumbnail, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    const QString usernameText = textOf(username);
    cell.insert(kVLServerListCellDataUsername, usernameText.isEmpty() ? QStringLiteral("-") : usernameText);
    cell.insert(kVLServerListCellDataServerOS, textOf(server->hostOS()));
    cell.insert(kVLServerListCellDataServerOSString, textOf(server->hostOSDisplayName()));
    cell.insert(kVLServerListCellDataIsCloud, kQueryClass<VLCloudSettings>(server) != nullptr);
    if (KSmartPtr<VLServerInfo> info = server->scannedServerInfo()) {
        // A computer without scanned information gets neither this key nor the star's; both then
        // read as false.
        cell.insert(kVLServerListCellDataIsOnline, info->isReachable());
        // The star belongs to found computers only: a stored one gets no key, and a found one gets
        // true or false by whether it matches a stored entry.
        if (!isStored && scannedConnection)
            cell.insert(kVLServerListCellDataMatchingStored, matched != nullptr);
    }
    QVariantList protocols;
    KSmartPtr<KMutableArray> tags = server->protocolTags();
    for (uint64_t i = 0; tags && i < tags->count(); ++i)
        protocols.append(textOf(kQueryClass<KString>(tags->objectPointerAtIndex(i))));
    cell.insert(kVLServerListCellDataProtocols, protocols);
    cell.insert(kVLServerListCellDataProtocolsString, textOf(server->protocolsDescription()));
    cell.insert(kVLServerListCellDataIsMultipleSelection, m_isMultipleSelection);
    return cell;
}

int32_t VLServerListModel::dispatcherConnectionState(KString* uid) const {
    KSmartPtr<VLDispatcher> shared = VLDispatcher::sharedDispatcher();
    auto* dispatcher = kQueryClass<VLConnectionDispatcher>(shared);
    // Without a connection dispatcher every computer counts as not connected.
    return dispatcher ? dispatcher->connectionStateForServer(uid) : 0;
}

int VLServerListModel::connectionStateOfServer(KString* uid) const {
    return uid ? cellConnectionState(dispatcherConnectionState(uid)) : 0;
}

QStringList VLServerListModel::cellsWithChangedConnectionState() const {
    QStringList changed;
    for (const QVariantMap& cell : m_cells) {
        const QString uid = cell.value(kVLServerListCellDataUID).toString();
        if (uid.isEmpty())
            continue;
        // Compared after the mapping to the four cell states: a connection that goes from
        // dispatcher state 1 to 2 is still "establishing" and is not listed, while one that goes
        // from 5 to 11 is. Cells without a UID, which stand for missing computers, are skipped.
        const int now = cellConnectionState(dispatcherConnectionState(kstringOf(uid).get()));
        if (now != cell.value(kVLServerListCellDataConnectionState).toInt() && !changed.contains(uid))
            changed.append(uid);
    }
    return changed;
}

QString VLServerListModel::connectionStatusText(int state, bool online) {
    switch (state) {
    case 1:
        return klocalizeQString("Establishing", "[Qt] Server list - connection status.");
    case 2:
        return klocalizeQString("Active", "[Qt] Server list - connection status.");
    case 3:
        return klocalizeQString("Error", "[Qt] Server list - connection status.");
    // Being online shows only while there is no connection; an establishing, active or failed one
    // takes the column over.
    default:
        return online ? klocalizeQString("Online", "[Qt] Server list - server status.") : QStringLiteral("--");
    }
}

QString VLServerListModel::elidedText(const QString& text, int width, const QFont& font) {
    const QFontMetrics metrics(font);
    // A text that fits is returned as it is, without dots.
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("...");
    const int ellipsisWidth = metrics.horizontalAdvance(ellipsis);
    QString result;
    int i = 0;
    while (i < text.size()) {
        // A surrogate pair is one character: it is taken, or left out, whole (half of one would
        // draw as a broken glyph before the dots).
        int length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            length = 2;
        const QString next = result + text.mid(i, length);
        // Adds characters as long as they and the dots fit. With characters 8 wide and dots 9
        // wide, a width of 50 keeps five characters, 40 + 9 = 49. If not even one fits, the result
        // is the dots alone, even when they are wider than the room.
        if (metrics.horizontalAdvance(next) + ellipsisWidth > width)
            break;
        result = next;
        i += length;
    }
    return result + ellipsis;
}

int VLServerListModel::nameTextWidth(int cellWidth, const QVariantMap& cell) const {
    // A visible star takes room from the name, so each mode has two reserved widths. The same key
    // decides elsewhere whether the star is shown.
    const bool star = cell.value(kVLServerListCellDataMatchingStored).toBool();
    if (m_viewMode == ListMode)
        return cellWidth - (star ? m_listNameReservedWithStar : m_listNameReservedWithoutStar);
    if (m_viewMode == GridMode)
        return cellWidth - (star ? m_gridNameReservedWithStar : m_gridNameReservedWithoutStar);
    // Table texts are not cut here: refreshCells skips the layout in that mode, and -1 stands for
    // "no width".
    return -1;
}

int VLServerListModel::addressTextWidth(int cellWidth, const QVariantMap& cell) const {
    if (m_viewMode == ListMode)
        return nameTextWidth(cellWidth, cell);
    if (m_viewMode != GridMode)
        return -1;
    const int online = cell.value(kVLServerListCellDataIsOnline).toBool() ? 1 : 0;
    const int cloud = cell.value(kVLServerListCellDataIsCloud).toBool() ? 1 : 0;
    // The address gets what the icons and protocol names leave. In a cell 200 wide with 20
    // reserved, two names 30 wide, a spacing of 5 and a gap of 10, that is 200 - 20 - 60 - 5 - 10
    // = 105.
    int width = cellWidth - m_gridAddressReserved[online * 2 + cloud];
    const QVariantList protocols = cell.value(kVLServerListCellDataProtocols).toList();
    const QFontMetrics metrics(m_addressFont);
    if (!protocols.isEmpty()) {
        for (const QVariant& name : protocols)
            width -= metrics.horizontalAdvance(name.toString());
        width -= m_protocolSpacing * (protocols.size() - 1);
        width -= m_protocolsGap;
    }
    // The address keeps at least the width of seven digits and the dots. Where that is more than
    // was left, the protocol names have to give way, which fittedProtocols sees to.
    return std::max(width, metrics.horizontalAdvance(QStringLiteral("9999999...")));
}

QVariantList VLServerListModel::fittedProtocols(int cellWidth, const QVariantMap& cell, int addressWidth) const {
    const QVariantList protocols = cell.value(kVLServerListCellDataProtocols).toList();
    if (m_viewMode != GridMode || protocols.isEmpty())
        return protocols;
    const int online = cell.value(kVLServerListCellDataIsOnline).toBool() ? 1 : 0;
    const int cloud = cell.value(kVLServerListCellDataIsCloud).toBool() ? 1 : 0;
    // The reverse of addressTextWidth: with a cell 200 wide, 20 reserved, an address width of 105
    // and a gap of 10, 65 remain, just enough for two names 30 wide and a spacing of 5. Had the
    // address been raised to its minimum, less would remain and names would be cut.
    const int available = cellWidth - m_gridAddressReserved[online * 2 + cloud] - addressWidth - m_protocolsGap;
    const QFontMetrics metrics(m_addressFont);
    QVariantList fitted;
    int used = 0;
    for (int i = 0; i < protocols.size(); ++i) {
        const QString name = protocols.at(i).toString();
        const bool last = i == protocols.size() - 1;
        // The last name has nothing after it and so needs no spacing.
        const int spacing = last ? 0 : m_protocolSpacing;
        const int width = metrics.horizontalAdvance(name);
        if (used + width + spacing <= available) {
            fitted.append(name);
            used += width + spacing;
            continue;
        }
        // The first name that does not fit is cut, and its own spacing is given back to it because
        // nothing will follow.
        const QString elided = elidedText(name, available - used + spacing, m_addressFont);
        if (elided.isEmpty()) {
            if (!fitted.isEmpty())
                fitted.removeLast();
            fitted.append(QStringLiteral("..."));
        } else if (!last && elided == name) {
            // The name alone would fit, but others come after it; the dots show that the list goes
            // on, where the bare name would look complete.
            fitted.append(QStringLiteral("..."));
        } else {
            fitted.append(elided);
        }
        // Nothing is tried after the first name that had to be cut, so a short later name cannot
        // slip in ahead of the order.
        break;
    }
    return fitted;
}

void VLServerListModel::relayoutGrid() {
    const int n = m_requestedColumnCount;
    // Until the view has asked for a count (-1 at start) a grid is laid out as one column.
    if (m_viewMode == GridMode && n > 0) {
        const int oldColumns = m_gridColumnCount;
        const int oldRows = m_gridRowCount;
        const int oldLeft = m_gridLeftMargin;
        const int oldRight = m_gridRightMargin;
        m_gridColumnCount = n;
        // Rounded up, so that a partly filled last row counts: 10 cells in 4 columns make 3 rows.
        m_gridRowCount = m_cells.size() / n + (m_cells.size() % n ? 1 : 0);
        // The width left over is shared by the two sides of each column; the 16 is the 8 pixels of
        // padding at both outer edges. A viewport of 1000 with 4 cells of 220 gives (1000 - 880 -
        // 16) / 8 = 13.
        const int margin = (m_viewportWidth - m_cellSize.width() * n - 16) / (2 * n);
        m_gridLeftMargin = m_gridRightMargin = margin;
        for (int i = 0; i < m_cells.size(); ++i) {
            QVariantMap& cell = m_cells[i];
            cell.insert(kVLServerListCellDataLeftMargin, margin);
            cell.insert(kVLServerListCellDataRightMargin, margin);
            cell.insert(kVLServerListCellDataLeftPadding, i % n == 0 ? 8 : 0);
            cell.insert(kVLServerListCellDataRightPadding, i % n == n - 1 ? 8 : 0);
            cell.insert(kVLServerListCellDataTopPadding, i / n == 0 ? 8 : 0);
        }
        // When the geometry is unchanged no reset is sent, as one would make the attached views
        // drop their selection and current cell.
        if (oldColumns == m_gridColumnCount && oldRows == m_gridRowCount && oldLeft == m_gridLeftMargin &&
            oldRight == m_gridRightMargin) {
            logMessage(kModule, this, kLogDebug, "rebuilding grid, columns [%d], rows [%d].", m_gridColumnCount,
                       m_gridRowCount);
            return;
        }
    } else {
        // The table has its seven columns; the list, and a grid nobody has given a count yet, have
        // one, with a row for each cell.
        m_gridColumnCount = m_viewMode == TableMode ? 7 : 1;
        m_gridRowCount = m_cells.size();
    }
    logMessage(kModule, this, kLogDebug, "rebuilding grid, columns [%d], rows [%d].", m_gridColumnCount,
               m_gridRowCount);
    logMessage(kModule, this, kLogDebug, "emitting reset");
    refreshAllCells();
}

void VLServerListModel::refreshCells(bool all, bool updateActionList, const QModelIndex& topLeft,
                                     const QModelIndex& bottomRight) {
    int first = positionOfIndex(topLeft);
    // The last row of a grid is seldom full: its last column stands for no cell, and the range
    // ends at the last cell there is (else an update would leave every text of the grid uncut).
    int last = positionOfIndex(bottomRight);
    // With 3 columns and 7 cells, the corner at row 2 and column 2 is place 8, beyond the last
    // cell, so the range is cut back to 6.
    if (last < 0 && bottomRight.isValid() && m_viewMode == GridMode && !m_cells.isEmpty() &&
        bottomRight.row() * m_gridColumnCount + bottomRight.column() >= m_cells.size())
        last = m_cells.size() - 1;
    bool layout = true;
    if (all) {
        // The table shows its texts uncut, and an empty list has nothing to cut; the views are
        // still told below.
        if (m_viewMode == TableMode || m_cells.isEmpty()) {
            layout = false;
        } else {
            first = 0;
            last = m_cells.size() - 1;
        }
    } else if (m_viewMode == TableMode || first > last || first < 0) {
        layout = false;
    }
    if (layout) {
        const int cellWidth = m_cellSize.width();
        for (int p = first; p <= last && p < m_cells.size(); ++p) {
            QVariantMap& cell = m_cells[p];
            cell.insert(kVLServerListCellDataNameTruncated, elidedText(cell.value(kVLServerListCellDataName).toString(),
                                                                       nameTextWidth(cellWidth, cell), m_nameFont));
            // Worked out once and used twice, first to cut the address and then to find the room
            // for the protocol names, so this order matters in the grid.
            const int addressWidth = addressTextWidth(cellWidth, cell);
            cell.insert(kVLServerListCellDataAddressTruncated,
                        elidedText(cell.value(kVLServerListCellDataAddress).toString(), addressWidth, m_addressFont));
            if (m_viewMode == GridMode)
                cell.insert(kVLServerListCellDataProtocols, fittedProtocols(cellWidth, cell, addressWidth));
        }
    }
    if (all) {
        // The cells are already in place by now; the pair only makes the views read everything
        // again.
        beginResetModel();
        endResetModel();
    } else if (topLeft.isValid() && bottomRight.isValid()) {
        Q_EMIT dataChanged(topLeft, bottomRight, {});
    }
    // Comes last, after the views have been told, because it may emit a signal of its own.
    if (updateActionList)
        updateActions();
}

void VLServerListModel::refreshAllCells() { refreshCells(true, true, QModelIndex(), QModelIndex()); }

void VLServerListModel::setCellTransientState(int row, int column, const QVariantMap& state) {
    const QModelIndex cellIndex = index(row, column);
    const int position = positionOfIndex(cellIndex);
    if (position < 0)
        return;
    QVariantMap& cell = m_cells[position];
    for (auto it = state.constBegin(); it != state.constEnd(); ++it)
        if (it.key().startsWith(QLatin1Char('_')))
            cell.insert(it.key(), it.value());
    refreshCells(false, false, cellIndex, cellIndex);
}

void VLServerListModel::clearCellTransientState(int row, int column) {
    const QModelIndex cellIndex = index(row, column);
    const int position = positionOfIndex(cellIndex);
    if (position < 0)
        return;
    QVariantMap& cell = m_cells[position];
    for (auto it = cell.begin(); it != cell.end(); ++it)
        if (it.key().startsWith(QLatin1Char('_')))
            it.value() = 0;
    refreshCells(false, false, cellIndex, cellIndex);
}

void VLServerListModel::spinnerTimerFired() {
    if (m_viewMode == TableMode)
        return;
    for (int p = 0; p < m_cells.size(); ++p) {
        QVariantMap& cell = m_cells[p];
        // Only cells with some connection state move on; the others cost no repaint.
        if (cell.value(kVLServerListCellDataConnectionState).toInt() == 0)
            continue;
        const int state = cell.value(kVLServerListCellDataSpinnerState, 0).toInt();
        // A state of -1 stops the animation of a cell, and this loop does not start it again.
        if (state == -1)
            continue;
        // Runs from 0 to 35 and back to 0, one value for each of the 36 spinner frames.
        cell.insert(kVLServerListCellDataSpinnerState, state + 1 > 35 ? 0 : state + 1);
        const QModelIndex cellIndex = indexForPosition(p);
        refreshCells(false, false, cellIndex, cellIndex);
    }
}

// ---- Rows

void VLServerListModel::selectScanner(VLNetScanner* scanner) {
    KSmartPtr<KString> uid = scanner ? scanner->uid() : nullptr;
    logMessage(kModule, this, kLogDebug, "selecting scanner [%K].", static_cast<KObject*>(uid.get()));
    // The UID is kept rather than the section itself; currentScannerView looks it up at each use,
    // so a section that has gone simply gives null.
    m_currentScannerUID = uid;
    m_isStoredGroup = scanner && scanner->group() == 0;
    m_isMultipleSelection = false;
    // Emptied before the rebuild, which marks the cells whose UID is in this list as selected.
    m_selectedUIDs.clear();
    if (m_currentScannerUID)
        updateModel();
}

void VLServerListModel::updateModel() {
    logMessage(kModule, this, kLogDebug, "updating model.");
    const int oldCount = m_cells.size();
    rebuildCells();
    // Rows that come or go are not announced one by one, so a different count needs a reset. With
    // the same count a dataChanged is enough, and the view keeps its selection.
    if (m_cells.size() != oldCount) {
        // relayoutGrid sends no reset when the geometry stays the same, for instance when 7 cells
        // in 3 columns become 8 and there are still 3 rows. That is why refreshAllCells follows in
        // any case.
        if (m_viewMode == GridMode)
            relayoutGrid();
        refreshAllCells();
        return;
    }
    // An empty list has no cell to repaint: only the action list is rebuilt.
    if (m_cells.isEmpty()) {
        updateActions();
        return;
    }
    QModelIndex bottomRight;
    if (m_viewMode == ListMode)
        bottomRight = index(m_cells.size() - 1, 0);
    else if (m_viewMode == TableMode)
        bottomRight = index(m_cells.size() - 1, 6);
    else
        bottomRight = index(m_gridRowCount - 1, m_gridColumnCount - 1);
    // The grid's lower right corner may be an empty place; refreshCells moves the end of the range
    // back to the last cell.
    refreshCells(false, true, index(0, 0), bottomRight);
}

void VLServerListModel::rebuildCells() {
    KSmartPtr<VLNetScannerView> section = currentScannerView();
    if (!section) {
        m_cells.clear();
        return;
    }
    KSmartPtr<KArray> servers = section->servers();
    QHash<QString, int> frames;
    // The spinner positions are saved by UID before the cells are replaced, so that a rebuild in
    // the middle of a connection does not set the animation back to its start.
    for (const QVariantMap& cell : qAsConst(m_cells))
        frames.insert(cell.value(kVLServerListCellDataUID).toString(),
                      cell.value(kVLServerListCellDataSpinnerState, 0).toInt());
    m_rowForUID.clear();
    m_sectionServerCount = servers ? servers->count() : 0;
    // The stored entries' UIDs once per rebuild, so that each cell finds out in constant time.
    QSet<QString> stored;
    if (m_serverList) {
        KSmartPtr<KMutableArray> entries = m_serverList->storedServers();
        for (uint64_t i = 0; entries && i < entries->count(); ++i)
            if (auto* entry = kQueryClass<VLCommonSettings>(entries->objectPointerAtIndex(i)))
                stored.insert(textOf(entry->serverUid()));
    }
    // Points to a local set, so it must be null again before this method returns; until then
    // cellDataForServer uses it instead of searching the server list for each computer.
    m_storedUIDs = &stored;
    QList<QVariantMap> cells;
    cells.reserve(static_cast<int>(m_sectionServerCount));
    for (uint64_t i = 0; i < m_sectionServerCount; ++i) {
        KSmartPtr<VLCommonSettings> server = serverAtIndex(servers, i);
        if (!server) {
            // A missing entry still takes a place, so that a position in m_cells stays the
            // position in the section's list.
            cells.append(QVariantMap());
            continue;
        }
        const QString uid = textOf(server->serverUid());
        // Entered before the cell is built, since the grid's padding depends on it. If a UID
        // occurs twice, the later row wins.
        m_rowForUID.insert(uid, static_cast<int>(i));
        QVariantMap cell = cellDataForServer(server);
        cell.insert(kVLServerListCellDataSpinnerState, frames.value(uid, 0));
        // The selection is put back by UID, so it follows a computer that has moved to another
        // row.
        if (m_selectedUIDs.contains(uid))
            cell.insert(kVLServerListCellDataIsSelected, true);
        cells.append(cell);
    }
    m_storedUIDs = nullptr;
    m_cells = cells;
}

void VLServerListModel::updateServer(KString* uid) {
    if (!currentScannerView() || !uid)
        return;
    logMessage(kModule, this, kLogDebug, "updating server [%K].", static_cast<KObject*>(uid));
    QString resolved;
    // The UID handed in may not be that of a row; rowForServerUID also tries it as a cloud
    // computer's address and returns in resolved the UID the row really has.
    const int position = rowForServerUID(textOf(uid), &resolved);
    if (position < 0 || position >= m_cells.size())
        return;
    KSmartPtr<KString> resolvedUID = kstringOf(resolved);
    logMessage(kModule, this, kLogDebug, "proper server uid for [%K] is [%K].", static_cast<KObject*>(uid),
               static_cast<KObject*>(resolvedUID.get()));
    KSmartPtr<KArray> servers = currentScannerView()->servers();
    bool selected = false;
    for (uint64_t i = 0; servers && i < servers->count(); ++i) {
        KSmartPtr<VLCommonSettings> server = serverAtIndex(servers, i);
        // Looked for by UID and not by position, as the section's list may be in another order
        // than the cells. If the computer is gone, the old cell stays as it is.
        if (!server || textOf(server->serverUid()) != resolved)
            continue;
        QVariantMap cell = cellDataForServer(server);
        if (m_selectedUIDs.contains(resolved))
            cell.insert(kVLServerListCellDataIsSelected, true);
        // The whole map is replaced, so the button state is gone and the spinner counts from 0
        // again.
        m_cells[position] = cell;
        break;
    }
    selected = m_cells.at(position).value(kVLServerListCellDataIsSelected).toBool();
    if (m_viewMode == TableMode) {
        // The action list depends on the selected computers, so it is renewed only when this one
        // is among them. In the table the update covers the row's seven columns.
        refreshCells(false, selected, index(position, 0), index(position, 6));
    } else {
        const QModelIndex cellIndex = indexForPosition(position);
        refreshCells(false, selected, cellIndex, cellIndex);
    }
}

KSmartPtr<VLNetScannerView> VLServerListModel::currentScannerView() const {
    // Until a section has been chosen, or when the model was made without a view, there is none;
    // the callers treat null as an empty section.
    if (!m_serverList || !m_serverListView || !m_currentScannerUID)
        return nullptr;
    KSmartPtr<VLNetScanner> scanner = m_serverList->scannerWithUID(m_currentScannerUID);
    return scanner ? m_serverListView->scannerViewForScanner(scanner) : nullptr;
}

int VLServerListModel::rowForServerUID(const QString& uid, QString* resolvedUID) const {
    auto found = m_rowForUID.constFind(uid);
    if (found != m_rowForUID.constEnd()) {
        if (resolvedUID)
            *resolvedUID = uid;
        return found.value();
    }
    if (!m_serverList || uid.isEmpty())
        return -1;
    // Second attempt: the text is taken as an address, and if a cloud computer has it, that
    // computer's UID is looked up among the rows. *resolvedUID is written only when a row is
    // found.
    KSmartPtr<VLCommonSettings> cloud = m_serverList->cloudSettingsForAddress(kstringOf(uid));
    if (!cloud)
        return -1;
    const QString cloudUID = textOf(cloud->serverUid());
    found = m_rowForUID.constFind(cloudUID);
    if (found == m_rowForUID.constEnd())
        return -1;
    if (resolvedUID)
        *resolvedUID = cloudUID;
    return found.value();
}

QModelIndex VLServerListModel::indexForServerUID(KString* uid) const {
    // A null UID, or one that has no row in this section, gives an invalid index.
    if (!uid)
        return {};
    const int position = rowForServerUID(textOf(uid), nullptr);
    if (position < 0 || position >= m_cells.size())
        return {};
    if (m_viewMode == TableMode)
        return index(position, 1);
    if (m_viewMode == ListMode)
        return index(position, 0);
    const int columns = std::max(1, m_requestedColumnCount);
    return index(position / columns, position % columns);
}

KSmartPtr<VLCommonSettings> VLServerListModel::serverForUID(KString* uid) const {
    KSmartPtr<VLNetScannerView> section = currentScannerView();
    if (!section || !uid)
        return nullptr;
    QString resolved;
    const int position = rowForServerUID(textOf(uid), &resolved);
    if (position < 0)
        return nullptr;
    KSmartPtr<KArray> servers = section->servers();
    KSmartPtr<VLCommonSettings> server = serverAtIndex(servers, static_cast<uint64_t>(position));
    // The usual case: the list has not changed since the cells were built, and the position leads
    // straight to the computer.
    if (server && textOf(server->serverUid()) == resolved)
        return server;
    // The section was re-sorted or refreshed since the cells were built: the computer is found by
    // its UID, never by a position that now holds another one.
    for (uint64_t i = 0; servers && i < servers->count(); ++i) {
        server = serverAtIndex(servers, i);
        if (server && textOf(server->serverUid()) == resolved)
            return server;
    }
    return nullptr;
}

KSmartPtr<VLCommonSettings> VLServerListModel::serverAtIndex(KArray* servers, uint64_t position) {
    if (!servers || position >= servers->count())
        return nullptr;
    // An entry of another class gives null, just like a position past the end.
    return kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(position));
}

KSmartPtr<KString> VLServerListModel::serverUIDForTypedText(const QString& text) const {
    if (text.isEmpty())
        return nullptr;
    // Three passes over all cells: names that begin with the text, names that contain it,
    // addresses that contain it. For "mac" a "Mac mini" in row 3 beats an "Office Mac" in row 0,
    // because the first pass finishes before the second begins.
    const QString* keys[] = {&kVLServerListCellDataName, &kVLServerListCellDataName, &kVLServerListCellDataAddress};
    for (int pass = 0; pass < 3; ++pass) {
        for (const QVariantMap& cell : m_cells) {
            const QString value = cell.value(*keys[pass]).toString();
            const bool hit =
                pass == 0 ? value.startsWith(text, Qt::CaseInsensitive) : value.contains(text, Qt::CaseInsensitive);
            if (hit)
                return kstringOf(cell.value(kVLServerListCellDataUID).toString());
        }
    }
    return nullptr;
}

// ---- Selection

void VLServerListModel::updateSelection(const QModelIndexList& selected, const QModelIndexList& deselected,
                                        bool notify) {
    m_isMultipleSelection = selected.size() > 1;
    // The former selection is cleared by UID, since its indexes may no longer fit; this also
    // covers computers the view does not report as deselected.
    for (const QString& uid : qAsConst(m_selectedUIDs)) {
        const int position = rowForServerUID(uid, nullptr);
        if (position < 0 || position >= m_cells.size())
            continue;
        m_cells[position].insert(kVLServerListCellDataIsSelected, false);
        m_cells[position].insert(kVLServerListCellDataIsMultipleSelection, m_isMultipleSelection);
    }
    m_selectedUIDs.clear();
    for (const QModelIndex& index : deselected) {
        const int position = positionOfIndex(index);
        // In the table the view marks the selected rows itself, so these flags and repaints serve
        // the grid and the list.
        if (position < 0 || m_viewMode == TableMode)
            continue;
        m_cells[position].insert(kVLServerListCellDataIsSelected, false);
        m_cells[position].insert(kVLServerListCellDataIsMultipleSelection, m_isMultipleSelection);
        refreshCells(false, false, index, index);
    }
    // Handled after the deselected ones, so an index that is in both lists ends up selected.
    for (const QModelIndex& index : selected) {
        const int position = positionOfIndex(index);
        if (position < 0)
            continue;
        const QString uid = m_cells.at(position).value(kVLServerListCellDataUID).toString();
        // The table can report several columns of one row; the computer is still entered once.
        if (!m_selectedUIDs.contains(uid))
            m_selectedUIDs.append(uid);
        if (m_viewMode == TableMode)
            continue;
        m_cells[position].insert(kVLServerListCellDataIsSelected, true);
        m_cells[position].insert(kVLServerListCellDataIsMultipleSelection, m_isMultipleSelection);
        refreshCells(false, false, index, index);
    }
    m_hasSelection = !m_selectedUIDs.isEmpty();
    // With notify false the saved selection is left alone and no signal goes out, so a selection
    // can be set without replacing the saved one.
    if (notify)
        saveSelection(selectedServerUIDArray());
    // Done before the signal, so that whoever reacts to it already finds the actions for the new
    // selection.
    updateActions();
    if (notify)
        Q_EMIT selectionChangedSignal();
}

void VLServerListModel::clearSelection() {
    logMessage(kModule, this, kLogDebug, "clear selection.");
    for (QVariantMap& cell : m_cells) {
        cell.insert(kVLServerListCellDataIsSelected, false);
        cell.insert(kVLServerListCellDataIsMultipleSelection, m_isMultipleSelection);
    }
    // The saved selection is not touched, so savedSelectionIndexes can still bring it back.
    m_selectedUIDs.clear();
    updateActions();
}

void VLServerListModel::saveSelection(KArray* uids) {
    logMessage(kModule, this, kLogDebug, "saving selection %K.", static_cast<KObject*>(uids));
    m_savedSelection = uids;
}

QList<QModelIndex> VLServerListModel::savedSelectionIndexes() const {
    QList<QModelIndex> indexes;
    if (!m_currentScannerUID)
        return indexes;
    QStringList saved;
    for (uint64_t i = 0; m_savedSelection && i < m_savedSelection->count(); ++i)
        if (auto* uid = kQueryClass<KString>(m_savedSelection->objectPointerAtIndex(i)))
            saved.append(textOf(uid));
    int row = 0;
    int column = 0;
    for (const QVariantMap& cell : m_cells) {
        const QString uid = cell.value(kVLServerListCellDataUID).toString();
        const int matches = static_cast<int>(saved.count(uid));
        // Saved UIDs that have no cell in this section give no index, so a selection can be
        // restored in part.
        for (int m = 0; m < matches; ++m)
            indexes.append(index(row, m_viewMode == TableMode ? 1 : column));
        if (m_viewMode == GridMode) {
            // Counts along with the cells in the grid's order. If no column count has been asked
            // for (-1), the test holds at once and each cell gets a row of its own, as
            // relayoutGrid lays it out.
            if (++column >= m_requestedColumnCount) {
                column = 0;
                ++row;
            }
        } else {
            ++row;
        }
    }
    return indexes;
}

KSmartPtr<KMutableArray> VLServerListModel::selectedServerUIDArray() const {
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    for (const QString& uid : m_selectedUIDs)
        uids->addObject(kstringOf(uid));
    return uids;
}

KSmartPtr<KMutableArray> VLServerListModel::selectedServers() const {
    KSmartPtr<KMutableArray> servers = KMutableArray::array();
    // A selected computer that is no longer in the section is left out, so this list can be
    // shorter than the one of the UIDs.
    for (const QString& uid : m_selectedUIDs)
        if (KSmartPtr<VLCommonSettings> server = serverForUID(kstringOf(uid)))
            servers->addObject(server);
    return servers;
}

// ---- Actions

void VLServerListModel::updateActions() {
    KSmartPtr<VLNetScanner> all = m_serverList ? m_serverList->allServersScanner() : nullptr;
    const bool inAllComputers = m_currentScannerUID && all && KString::stringsEqual(m_currentScannerUID, all->uid());
    KSmartPtr<KArray> newActions = VLServerAction::actionsForServers(selectedServerUIDArray(), inAllComputers);
    bool equal = newActions && m_actions && newActions->count() == m_actions->count();
    // The action objects themselves are compared, in order. If they are the same there is no
    // signal, and the action pane is not rebuilt on each refresh.
    for (uint64_t i = 0; equal && i < newActions->count(); ++i)
        equal = newActions->objectPointerAtIndex(i) == m_actions->objectPointerAtIndex(i);
    if (equal)
        return;
    // Never left null: an empty array takes its place, and the loop below and actionPaneData can
    // use it unchecked.
    m_actions = newActions ? newActions : KSmartPtr<KArray>(KMutableArray::array());
    m_actionIdentifiers->removeAllObjects();
    for (uint64_t i = 0; i < m_actions->count(); ++i)
        if (auto* action = kQueryClass<VLServerAction>(m_actions->objectPointerAtIndex(i)))
            m_actionIdentifiers->addObject(action->name());
    Q_EMIT actionsModelUpdated();
}

KSmartPtr<KMutableDictionary> VLServerListModel::actionPaneData() const {
    KSmartPtr<KMutableDictionary> data = KMutableDictionary::mutableDictionary();
    data->setObjectForKey(m_actions, KSTR(kVLActionDataActions));
    KSmartPtr<KMutableArray> servers = selectedServers();
    const uint64_t count = servers->count();
    // Decided by the computers that could be found, not by the selected UIDs: a selection whose
    // computers have all gone reads "No selection".
    if (count == 0) {
        data->setObjectForKey(klocalize("No selection", "[qt] Actions panel - label; no selected servers"),
                              KSTR(kVLActionDataEmptyMessage));
        return data;
    }
    if (count == 1) {
        auto* server = kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(0));
        data->setObjectForKey(server->name(), KSTR(kVLActionDataHeader));
        data->setObjectForKey(server->protocolsDescription(), KSTR(kVLActionDataProtocols));
        // Without scanned information the key is left out, which is different from a computer
        // known to be offline.
        if (KSmartPtr<VLServerInfo> info = server->scannedServerInfo())
            data->setObjectForKey(KNumber::numberWithBool(info->isReachable()), KSTR(kVLActionDataIsOnline));
    } else {
        data->setObjectForKey(
            KString::stringWithFormat(klocalize("Selected: %d", "[qt] Actions panel - label"), static_cast<int>(count)),
            KSTR(kVLActionDataHeader));
    }
    // Set for every selection, whether or not there are actions.
    data->setObjectForKey(
        klocalize("No actions", "[qt] Actions panel - label; no available actions for selected servers"),
        KSTR(kVLActionDataEmptyMessage));
    return data;
}

void VLServerListModel::starButtonClicked(const QModelIndex& index, const QString& buttonName) {
    logAction(kModule, this, "button [%s] clicked.", buttonName.toUtf8().constData());
    const int position = positionOfIndex(index);
    KSmartPtr<VLNetScannerView> section = currentScannerView();
    // Only the star is known here; a click on a button of another name is logged and otherwise
    // ignored.
    if (position < 0 || !section || buttonName != QLatin1String("star"))
        return;
    KSmartPtr<VLCommonSettings> server = serverAtIndex(section->servers(), static_cast<uint64_t>(position));
    if (server)
        Q_EMIT serverCellStarAction(textOf(server->serverUid()));
}

void VLServerListModel::cellDoubleClicked(const QModelIndex& index) {
    logAction(kModule, this, "cell doubleclicked.");
    // An index of another model, or an empty place at the end of the grid, sends no signal.
    if (isCellIndex(index))
        Q_EMIT serverCellDoubleClickAction();
}

// ---- Table columns

QByteArray VLServerListModel::columnMask() const {
    KSmartPtr<VLNetScannerView> section = currentScannerView();
    const bool hasScanner = section && section->scanner();
    // One byte per column, 1 for shown. Without a scanner all are 0.
    QByteArray mask(columnCount(), hasScanner ? 1 : 0);
    if (hasScanner && m_viewMode == TableMode) {
        // The star marks found computers that match a stored one, so its column is hidden in the
        // stored group itself.
        mask[0] = section->scanner()->group() != 0 ? 1 : 0;
        mask[2] = m_showsOSColumn ? 1 : 0;
        mask[4] = m_showsUsernameColumn ? 1 : 0;
        mask[6] = m_showsProtocolsColumn ? 1 : 0;
    }
    return mask;
}

int VLServerListModel::sortColumnForType(int type) {
    // Types 0 to 4 are ascending and 5 to 9 the same columns descending, so 2 and 7 both give
    // column 5. It is the counterpart of the table in sort().
    static const int columns[] = {1, 3, 5, 2, 6, 1, 3, 5, 2, 6};
    return type >= 0 && type <= 9 ? columns[type] : -1;
}

bool VLServerListModel::isColumnSortable(int column) const {
    // The star and the user name, the same two columns that have -1 in sort().
    return m_viewMode == TableMode && column != 0 && column != 4;
}

QList<int> VLServerListModel::paddedHeaderColumns() const {
    QList<int> columns;
    const int group = scannerGroup();
    // Without a scanner (group -1) the table shows no star column either.
    const bool starBeforeName = m_viewMode == TableMode && group != 0 && group != -1;
    for (int c = 0; c <= 6; ++c)
        if (!(c == 1 && starBeforeName))
            columns.append(c);
    return columns;
}
