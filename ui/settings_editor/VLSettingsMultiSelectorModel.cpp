/*
 * Shows and edits a list that lives in the settings model, so reads and changes begin alike:
 * list() fetches a copy, and rowAt() and elementAt() pick bounds-checked parts from it. A change
 * alters that copy, hands it back through store() and only then signals the views, because they
 * respond by calling data(), which reads the settings again. A dragged row travels as its row
 * number, written by mimeData() and read back by dropMimeData().
 */
#include "settings_editor/VLSettingsMultiSelectorModel.h"

#include "core/KNumber.h"
#include "system/KLocalize.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {

// The result is a raw pointer into the list, so callers hold the list in a smart pointer while
// they use the row.
KArray* rowAt(KArray* list, int row) {
    if (!list || row < 0 || static_cast<uint64_t>(row) >= list->count())
        return nullptr;
    return kQueryClass<KArray>(list->objectPointerAtIndex(static_cast<uint64_t>(row)));
}

KObject* elementAt(KArray* pair, uint64_t index) {
    return pair && index < pair->count() ? pair->objectPointerAtIndex(index) : nullptr;
}

}  // namespace

VLSettingsMultiSelectorModel::VLSettingsMultiSelectorModel(VLSettingsModel* settingsModel, KString* settingsKey,
                                                           QObject* parent)
    : QAbstractTableModel(parent), m_settingsModel(settingsModel), m_settingsKey(settingsKey) {}

KSmartPtr<KMutableArray> VLSettingsMultiSelectorModel::list() const {
    KSmartPtr<KObject> value = m_settingsModel ? m_settingsModel->valueForKey(m_settingsKey) : nullptr;
    KArray* array = kQueryClass<KArray>(value);
    // A copy: the model may hand out its own stored array, which changes only through setValueForKey.
    return array ? KMutableArray::arrayWithArray(array) : nullptr;
}

void VLSettingsMultiSelectorModel::store(KMutableArray* rows) {
    if (m_settingsModel)
        m_settingsModel->setValueForKey(rows, m_settingsKey);
}

int VLSettingsMultiSelectorModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children, or every view would walk down without end.
    if (parent.isValid())
        return 0;
    KSmartPtr<KMutableArray> rows = list();
    return rows ? static_cast<int>(rows->count()) : 0;
}

int VLSettingsMultiSelectorModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant VLSettingsMultiSelectorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    KSmartPtr<KMutableArray> rows = list();
    KArray* pair = rowAt(rows, index.row());
    if (role == Qt::DisplayRole) {
        KString* name = kQueryClass<KString>(elementAt(pair, 0));
        return name ? QVariant(qStringFromKString(name)) : QVariant();
    }
    if (role == Qt::CheckStateRole) {
        KNumber* on = kQueryClass<KNumber>(elementAt(pair, 1));
        return on ? QVariant(on->boolValue() ? Qt::Checked : Qt::Unchecked) : QVariant();
    }
    return QVariant();
}

bool VLSettingsMultiSelectorModel::setData(const QModelIndex& index, const QVariant&, int) {
    if (!index.isValid())
        return false;
    KSmartPtr<KMutableArray> rows = list();
    KArray* pair = rowAt(rows, index.row());
    if (!pair)
        return false;
    KNumber* on = kQueryClass<KNumber>(elementAt(pair, 1));
    // A pair without a number in second place shows no check box and counts as off, so its first
    // toggle turns it on.
    const bool switched = on ? !on->boolValue() : true;
    // The row is reached as a read-only KArray, so a new pair with the same name takes its place.
    KSmartPtr<KMutableArray> replaced = KMutableArray::array();
    replaced->addObject(elementAt(pair, 0));
    replaced->addObject(switched ? KNumber::trueNumber() : KNumber::falseNumber());
    rows->replaceObjectAtIndexWithObject(static_cast<uint64_t>(index.row()), replaced);
    store(rows);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant VLSettingsMultiSelectorModel::headerData(int, Qt::Orientation, int) const { return QVariant(); }

Qt::ItemFlags VLSettingsMultiSelectorModel::flags(const QModelIndex& index) const {
    // The empty area below the rows takes drops (which move nothing), but is no row.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable |
           Qt::ItemIsEnabled;
}

QStringList VLSettingsMultiSelectorModel::mimeTypes() const { return {QString::fromLatin1(kMimeType)}; }

QMimeData* VLSettingsMultiSelectorModel::mimeData(const QModelIndexList& indexes) const {
    auto* data = new QMimeData();
    QByteArray payload;
    if (!indexes.isEmpty() && indexes.first().isValid()) {
        QDataStream stream(&payload, QIODevice::WriteOnly);
        // Just the first index is sent, so a drag moves one row. Without a valid index the payload
        // stays empty, which dropMimeData() accepts without moving anything.
        stream << static_cast<qint32>(indexes.first().row());
    }
    data->setData(QString::fromLatin1(kMimeType), payload);
    return data;
}

bool VLSettingsMultiSelectorModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                                const QModelIndex& parent) {
    if (!data || !data->hasFormat(QString::fromLatin1(kMimeType)))
        return false;
    QByteArray payload = data->data(QString::fromLatin1(kMimeType));
    if (payload.size() < static_cast<int>(sizeof(qint32)) || !parent.isValid())
        return true;
    QDataStream stream(payload);
    qint32 source = 0;
    stream >> source;
    KSmartPtr<KMutableArray> rows = list();
    const int count = rows ? static_cast<int>(rows->count()) : 0;
    // Only a drag from outside this table can name a row it does not have.
    if (source < 0 || source >= count || parent.row() >= count)
        return false;
    int src = source;
    int dst = parent.row();
    // The row is inserted first and removed afterwards, so a downward move aims one past the
    // target. With A B C D, dragging row 1 onto row 3 inserts B at 4, giving A B C D B, and
    // removing row 1 leaves A C D B.
    if (dst > src)
        dst += 1;
    KSmartPtr<KObject> moved = rows->objectAtIndex(static_cast<uint64_t>(src));
    beginResetModel();
    rows->insertObjectAtIndex(moved, static_cast<uint64_t>(dst));
    // An upward move pushes the old entry down by one. Dragging row 3 onto row 1 gives A D B C D,
    // so the entry to remove is now at 4, leaving A D B C. A row dropped on itself is inserted and
    // removed at the same index, which keeps the order.
    if (dst < src)
        src += 1;
    rows->removeObjectAtIndex(static_cast<uint64_t>(src));
    store(rows);
    endResetModel();
    // Listeners get the adjusted positions, 1 and 4 or 4 and 1 in the examples above.
    Q_EMIT rowsSwapped(src, dst, parent);
    return true;
}
