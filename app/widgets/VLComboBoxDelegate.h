// The item delegate of combo boxes whose entries come in groups: a row that
// QComboBox::insertSeparator marked ("separator" in its accessible description) is drawn as a
// separator line, as the combo box's own delegate would, since this one replaces it.
#pragma once

#include <QItemDelegate>

class VLComboBoxDelegate : public QItemDelegate {
    Q_OBJECT
public:
    // The combo box is the delegate's parent and the widget whose style draws the line.
    explicit VLComboBoxDelegate(QWidget* comboBox);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the separator of a row is drawn: the row with its top moved to its middle less 3.
    static QRect separatorRect(const QRect& row);

private:
    QWidget* m_comboBox;
};
