#include "file_manager/VLFXEventsModel.h"

#include "core/KDictionary.h"
#include "core/KString.h"

VLFXEventsModel::VLFXEventsModel(QObject* parent) : QAbstractTableModel(parent) {}

void VLFXEventsModel::setEvents(KArray* events) {
    uint64_t count = events ? events->count() : 0;
    uint64_t previous = m_eventCount;
    if (count == 0 || count < previous) {
        beginResetModel();
        m_events = events;
        m_eventCount = count;
        endResetModel();
    } else if (count == previous) {
        m_events = events;
        Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(count) - 1, 0));
    } else {
        beginInsertRows(QModelIndex(), static_cast<int>(previous), static_cast<int>(count) - 1);
        m_events = events;
        m_eventCount = count;
        endInsertRows();
    }
}

// A flat table: a valid parent has no children, as Qt asks of table models (a view or proxy that
// asks about children would otherwise see every row nested under every row).
int VLFXEventsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_eventCount);
}

int VLFXEventsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant VLFXEventsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole || !m_events ||
        static_cast<uint64_t>(index.row()) >= m_eventCount || static_cast<uint64_t>(index.row()) >= m_events->count())
        return QVariant();
    auto* entry = kQueryClass<KDictionary>(m_events->objectPointerAtIndex(static_cast<uint64_t>(index.row())));
    KSmartPtr<KString> line = entry ? entry->stringForKey(KSTR("logLine")) : nullptr;
    return line ? QString::fromUtf8(line->UTF8String()) : QString();
}

QVariant VLFXEventsModel::headerData(int, Qt::Orientation, int) const { return QVariant(); }
