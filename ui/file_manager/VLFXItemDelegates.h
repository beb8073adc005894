// The painters of the file manager's tables: the file tables' cells without a focus frame, with
// the folder under a drag drawn selected, pending sizes in their own colours and icons centred;
// the event log's cells without a focus frame. The headers' style is the shell's
// VLHeaderProxyStyle.
#pragma once

#include <QItemDelegate>
#include <QStyledItemDelegate>

class VLFXItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where column 0 draws an icon of `size` logical pixels in `rect`: centred both ways.
    static QPointF iconOrigin(const QRect& rect, const QSize& size);
};

class VLNoFocusItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
