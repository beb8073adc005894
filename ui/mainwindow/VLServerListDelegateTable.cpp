#include "mainwindow/VLServerListDelegateTable.h"

VLServerListDelegateTable::VLServerListDelegateTable(QObject* parent) : QItemDelegate(parent) {}
void VLServerListDelegateTable::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QItemDelegate::paint(painter, option, index);
}
QSize VLServerListDelegateTable::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QItemDelegate::sizeHint(option, index);
}
bool VLServerListDelegateTable::editorEvent(QEvent* event, QAbstractItemModel* model,
                                            const QStyleOptionViewItem& option, const QModelIndex& index) {
    return QItemDelegate::editorEvent(event, model, option, index);
}
