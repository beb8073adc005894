#include "file_manager/VLFXItemDelegates.h"

#include "file_manager/VLFXModel.h"

#include <QPainter>
#include <QVariantMap>

// ---- The file tables' cells.

QPointF VLFXItemDelegate::iconOrigin(const QRect& rect, const QSize& size) {
    const double width = rect.right() - rect.left() + 1;
    const double height = rect.bottom() - rect.top() + 1;
    return {rect.left() + (width - size.width()) * 0.5, rect.top() + (height - size.height()) * 0.5};
}

void VLFXItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    // The folder under a drag: selected in the inactive colours, icon included.
    if (index.data(Qt::UserRole).toBool()) {
        copy.showDecorationSelected = true;
        copy.state &= ~QStyle::State_Active;
        copy.state |= QStyle::State_Selected;
    }
    if (index.column() == 2) {
        QVariant colours = index.data(Qt::ForegroundRole);
        if (colours.isValid()) {
            const bool selected = copy.state & QStyle::State_Selected;
            QColor colour = colours.toMap()
                                .value(QString::fromLatin1(selected ? kVLFXColorDictKeySelectedColor
                                                                    : kVLFXColorDictKeyNormalColor))
                                .value<QColor>();
            copy.palette.setBrush(QPalette::All, selected ? QPalette::HighlightedText : QPalette::Text, QBrush(colour));
        }
    }
    QVariant decoration = index.data(Qt::DecorationRole);
    QPixmap pixmap = decoration.canConvert<QPixmap>() ? decoration.value<QPixmap>() : QPixmap();
    if (pixmap.isNull()) {
        QItemDelegate::paint(painter, copy, index);
        return;
    }
    drawBackground(painter, copy, index);
    const double ratio = pixmap.devicePixelRatio();
    QSize logical(static_cast<int>(pixmap.width() / ratio), static_cast<int>(pixmap.height() / ratio));
    painter->save();
    painter->drawPixmap(iconOrigin(copy.rect, logical), pixmap);
    painter->restore();
}

QWidget* VLFXItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    return QItemDelegate::createEditor(parent, option, index);
}

// ---- The event log's cells.

void VLNoFocusItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}
