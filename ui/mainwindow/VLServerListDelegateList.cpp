#include "mainwindow/VLServerListDelegateList.h"

#include "mainwindow/VLServerListModel.h"

VLServerListDelegateList::VLServerListDelegateList(QObject* parent) : QItemDelegate(parent) {}
void VLServerListDelegateList::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}
QSize VLServerListDelegateList::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {}; }
bool VLServerListDelegateList::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                                           const QModelIndex&) {
    return false;
}
QVariantMap VLServerListDelegateList::hoverState(const QRect&, const QPoint&, const QVariantMap&) const { return {}; }
QVariantMap VLServerListDelegateList::releaseState(const QRect&, const QPoint&, const QVariantMap&, VLServerListModel*,
                                                   const QModelIndex&) {
    return {};
}
QVariantMap VLServerListDelegateList::pressState(const QRect&, const QPoint&, const QVariantMap&, bool* starPressed) {
    if (starPressed)
        *starPressed = false;
    return {};
}
QMap<QString, bool> VLServerListDelegateList::buttonsUnderPoint(const QRect&, const QPoint&, const QVariantMap&) const {
    return {};
}
QSize VLServerListDelegateList::cellSizeHint() { return {-1, 80}; }
int VLServerListDelegateList::starSlotWidth() const { return 68; }
int VLServerListDelegateList::textReservedWidth(bool) const { return 153; }
int VLServerListDelegateList::tagHeight() const { return 0; }
int VLServerListDelegateList::tagWidth(const QString&) const { return 0; }
QPixmap VLServerListDelegateList::tagPixmap(const QString&, bool, bool) const { return {}; }
int VLServerListDelegateList::tagCacheSize() { return 0; }
void VLServerListDelegateList::paintThumbnail(QPainter*, const QRect&, const QVariantMap&) const {}
int VLServerListDelegateList::drawTag(QPainter*, const QPoint&, const QString&, bool, bool) const { return 0; }
