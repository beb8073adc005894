#include "mainwindow/VLGroupListItemDelegate.h"

VLGroupListItemDelegate::VLGroupListItemDelegate(QObject* parent) : QItemDelegate(parent) {}
void VLGroupListItemDelegate::paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const {}
QSize VLGroupListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {-1, 22}; }
bool VLGroupListItemDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                                          const QModelIndex&) {
    return false;
}
QFont VLGroupListItemDelegate::font() { return {}; }
int VLGroupListItemDelegate::nameWidth(int rowWidth, bool) const { return rowWidth; }
QIcon VLGroupListItemDelegate::iconForType(int, bool) const { return {}; }
QVariantMap VLGroupListItemDelegate::hoverState() { return {{QStringLiteral("_entireCell"), 1}}; }
void VLGroupListItemDelegate::addIcon(const QString&, int) {}
