#include "file_manager/VLFXModel.h"

#include "core/KDate.h"
#include "core/KNumber.h"
#include "system/KDateFormatter.h"
#include "system/KDateFormatterQt.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QColor>
#include <QGuiApplication>
#include <QVariantMap>

#include <cmath>

const char* const kVLFXColorDictKeyNormalColor = "kVLFXColorDictKeyNormalColor";
const char* const kVLFXColorDictKeySelectedColor = "kVLFXColorDictKeySelectedColor";

namespace {
QString qtText(KString* text) {
    const char* bytes = KString::UTF8String(text);
    return bytes ? QString::fromUtf8(bytes) : QString();
}

int halfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }
}  // namespace

VLFXModel::VLFXModel(bool isRemotePane, QObject* parent) : QAbstractTableModel(parent), m_isRemotePane(isRemotePane) {
    m_folderIcon = fileIconPixmap(QFileIconProvider::Folder);
    m_driveIcon = fileIconPixmap(QFileIconProvider::Drive);
    m_fileIcon = fileIconPixmap(QFileIconProvider::File);
}

QPixmap VLFXModel::fileIconPixmap(QFileIconProvider::IconType type) const {
    double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QSize size(halfUp(m_iconSize.width() * ratio), halfUp(m_iconSize.height() * ratio));
    QFileIconProvider provider;
    QPixmap pixmap = provider.icon(type).pixmap(size, QIcon::Normal, QIcon::Off);
    if (!pixmap.isNull())
        pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

void VLFXModel::setEntries(KArray* rows) {
    beginResetModel();
    if (rows) {
        m_entries = KMutableArray::array();
        m_entries->addObjectsFromArray(rows);
    } else {
        m_entries = nullptr;
    }
    endResetModel();
}

void VLFXModel::rowChanged(uint64_t row) {
    if (row >= static_cast<uint64_t>(rowCount()))
        return;
    Q_EMIT dataChanged(index(static_cast<int>(row), 0), index(static_cast<int>(row), 0));
}

void VLFXModel::setDropTargetRow(int32_t row) {
    if (row == m_dropTargetRow)
        return;
    int32_t previous = m_dropTargetRow;
    m_dropTargetRow = row;
    // Rows past the end (the listing was replaced during the drag) have no index to announce.
    if (previous >= 0 && previous < rowCount())
        Q_EMIT dataChanged(index(previous, 0), index(previous, 3));
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(row, 0), index(row, 3));
}

void VLFXModel::setShowCreationDate(bool show) {
    m_showsCreationDate = show;
    Q_EMIT headerDataChanged(Qt::Horizontal, 3, 3);
    // An empty pane has no date cells: a range ending at row -1 would be invalid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 3), index(rowCount() - 1, 3));
}

KSmartPtr<KDictionary> VLFXModel::entryAtRow(int64_t row) const {
    if (!m_entries || row < 0 || static_cast<uint64_t>(row) >= m_entries->count())
        return nullptr;
    return kQueryClass<KDictionary>(m_entries->objectPointerAtIndex(static_cast<uint64_t>(row)));
}

void VLFXModel::addIcon(KData* png, int64_t cacheID) {
    if (!png || png->length() == 0)
        return;
    QPixmap pixmap;
    if (!pixmap.loadFromData(static_cast<const uchar*>(png->bytes()), static_cast<uint>(png->length()), "PNG") ||
        pixmap.isNull())
        return;
    double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    pixmap = pixmap.scaled(halfUp(m_iconSize.width() * ratio), halfUp(m_iconSize.height() * ratio), Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    m_iconCache[cacheID] = pixmap;
}

int VLFXModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_entries)
        return 0;
    return static_cast<int>(m_entries->count());
}

int VLFXModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant VLFXModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_entries || static_cast<uint64_t>(index.row()) >= m_entries->count() ||
        index.column() > 3)
        return QVariant();
    if (role == Qt::SizeHintRole && index.column() == 0)
        return m_iconSize;
    KSmartPtr<KDictionary> entry = entryAtRow(index.row());
    if (!entry)
        return QVariant();
    bool isDir = entry->boolForKey(KSTR("isDir"));
    switch (role) {
    case Qt::DisplayRole: {
        if (index.column() == 1)
            return qtText(entry->stringForKey(KSTR("name")));
        if (index.column() == 2)
            return qtText(entry->stringForKey(KSTR("sizeString")));
        if (index.column() != 3)
            return QVariant();
        KSmartPtr<KDate> date =
            entry->dateForKey(m_showsCreationDate ? KSTR("creationDate") : KSTR("modificationDate"));
        if (!date)
            return QVariant();
        KSmartPtr<KDateFormatter> formatter = KDateFormatter::dateFormatter();
        if (!formatter)
            formatter = kNew<KDateFormatterQt>();
        KSmartPtr<KString> text = formatter ? formatter->stringFromDate(date) : nullptr;
        if (!text)
            return QVariant();
        return qtText(text);
    }
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return QVariant();
        KSmartPtr<KNumber> cacheID = entry->numberForKey(KSTR("iconCacheID"));
        if (cacheID) {
            auto found = m_iconCache.find(cacheID->longLongValue());
            if (found != m_iconCache.end() && !found->second.isNull())
                return found->second;
        } else {
            Q_EMIT iconRequested(static_cast<quint64>(index.row()));
        }
        if (entry->objectForKey(KSTR("shareIndex"))) {
            KSmartPtr<KNumber> flags = entry->numberForKey(KSTR("shareFlags"));
            return (flags && (flags->longLongValue() & 4)) ? m_driveIcon : m_folderIcon;
        }
        return isDir ? m_folderIcon : m_fileIcon;
    }
    case Qt::EditRole:
        if (index.column() == 1)
            return qtText(entry->stringForKey(KSTR("name")));
        return QVariant();
    case Qt::UserRole:
        if (index.row() == m_dropTargetRow && isDir)
            return true;
        return QVariant();
    case Qt::ForegroundRole: {
        if (index.column() != 2 || !entry->boolForKey(KSTR("isSizeNotReady")))
            return QVariant();
        KSmartPtr<VLTheme> theme = VLTheme::sharedTheme();
        if (!theme)
            return QVariant();
        QVariantMap colours;
        colours[kVLFXColorDictKeyNormalColor] = theme->colorForElement(25, 0);
        colours[kVLFXColorDictKeySelectedColor] = theme->colorForElement(25, 1);
        return colours;
    }
    default:
        return QVariant();
    }
}

bool VLFXModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !m_entries || static_cast<uint64_t>(index.row()) >= m_entries->count() ||
        index.column() != 1 || role != Qt::EditRole || value.toString().isEmpty())
        return false;
    Q_EMIT renameRequested(static_cast<quint64>(index.row()), value.toString());
    return true;
}

QVariant VLFXModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignLeft);
    if (role != Qt::DisplayRole)
        return QVariant();
    const char* comment = "[qt] File Manager - table header";
    switch (section) {
    case 1:
        return klocalizeQString("Name", comment);
    case 2:
        return klocalizeQString("Size", comment);
    case 3:
        return m_showsCreationDate ? klocalizeQString("Date created", comment)
                                   : klocalizeQString("Date modified", comment);
    default:
        return QVariant();
    }
}

Qt::ItemFlags VLFXModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 1 && m_isEditable)
        result |= Qt::ItemIsEditable;
    return result;
}

void VLFXModel::sort(int column, Qt::SortOrder order) { Q_EMIT sortRequested(column, order == Qt::AscendingOrder); }
