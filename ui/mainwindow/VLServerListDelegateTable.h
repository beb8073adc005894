// Paints the table mode's cells: plain text columns, the star column and the online dot.
#pragma once

#include <QItemDelegate>

class VLServerListDelegateTable : public QItemDelegate {
public:
    explicit VLServerListDelegateTable(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    bool m_starPressed = false;
};
