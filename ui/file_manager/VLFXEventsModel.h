// The event log of the file manager window: one column of the lines the file manager records.
// It holds the file manager's own array, which only grows, and shows the entries counted at the
// last hand-over, so that a growing log appends rows and the view does not jump.
#pragma once

#include "core/KArray.h"

#include <QAbstractTableModel>

#include <cstdint>

class VLFXEventsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VLFXEventsModel(QObject* parent);

    void setEvents(KArray* events);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    KSmartPtr<KArray> m_events;
    uint64_t m_eventCount = 0;
};
