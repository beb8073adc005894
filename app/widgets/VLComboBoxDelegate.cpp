/*
 * Paints each row through the base delegate and then adds a separator line, drawn by the combo
 * box's style, on rows marked as separators.
 */
#include "widgets/VLComboBoxDelegate.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

VLComboBoxDelegate::VLComboBoxDelegate(QWidget* comboBox) : QItemDelegate(comboBox), m_comboBox(comboBox) {}

QRect VLComboBoxDelegate::separatorRect(const QRect& row) {
    QRect rect = row;
    const int height = row.bottom() - row.top() + 1;
    // Only the top moves, so the line is centred in what remains: a row from 0 to 19 has height 20
    // and gives a rectangle from 7 to 19.
    rect.setTop(row.top() + height / 2 - 3);
    return rect;
}

void VLComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.model() ? index.data(Qt::AccessibleDescriptionRole).toString() : QString();
    QItemDelegate::paint(painter, option, index);
    if (text != QLatin1String("separator") || !m_comboBox)
        return;
    QStyleOption line;
    line.rect = separatorRect(option.rect);
    m_comboBox->style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &line, painter, m_comboBox);
}

QSize VLComboBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QItemDelegate::sizeHint(option, index);
}
