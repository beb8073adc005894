#include "mainwindow/VLServerListDelegateGrid.h"

#include "mainwindow/VLServerListModel.h"

VLServerListDelegateGrid::VLServerListDelegateGrid(QObject* parent) : QItemDelegate(parent) {}
void VLServerListDelegateGrid::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}
QSize VLServerListDelegateGrid::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {}; }
bool VLServerListDelegateGrid::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                                           const QModelIndex&) {
    return false;
}
QVariantMap VLServerListDelegateGrid::hoverState(const QRect&, const QPoint&, const QVariantMap&) const { return {}; }
QVariantMap VLServerListDelegateGrid::releaseState(const QRect&, const QPoint&, const QVariantMap&, VLServerListModel*,
                                                   const QModelIndex&) {
    return {};
}
QVariantMap VLServerListDelegateGrid::pressState(const QRect&, const QPoint&, const QVariantMap&, bool* starPressed) {
    if (starPressed)
        *starPressed = false;
    return {};
}
QMap<QString, bool> VLServerListDelegateGrid::buttonsUnderPoint(const QRect&, const QPoint&, const QVariantMap&) const {
    return {};
}
QFont VLServerListDelegateGrid::nameFont() { return {}; }
QFont VLServerListDelegateGrid::addressFont() { return {}; }
int VLServerListDelegateGrid::nameReservedWidth(bool withStar) const { return withStar ? 48 : 32; }
int VLServerListDelegateGrid::addressReservedWidth(bool, bool) const { return 32; }
