// The separator delegate of grouped combo boxes, painted for real: a row that insertSeparator
// marked shows the style's separator line over its lower half, a row whose description only
// resembles the mark is painted as an ordinary row, and separator rows keep the ordinary height.
#include "widgets/VLComboBoxDelegate.h"

#include "../AppTestEnvironment.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

// The row painted into an image of its own, on white.
QImage paintRow(QComboBox& combo, VLComboBoxDelegate& delegate, int row, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(&combo);
    option.rect = QRect(QPoint(0, 0), size);
    option.state &= ~QStyle::State_HasFocus;
    delegate.paint(&painter, option, combo.model()->index(row, 0));
    painter.end();
    return image;
}

bool differ(const QImage& a, const QImage& b) { return a != b; }

TEST(ComboBoxDelegate, SeparatorRowsAreDrawnAsLinesAndOnlyThose) {
    ASSERT_TRUE(testApplication());
    QComboBox combo;
    combo.addItem(QStringLiteral("Tunnel A"));
    combo.insertSeparator(1);
    combo.addItem(QString());
    combo.setItemData(2, QStringLiteral("Separator"), Qt::AccessibleDescriptionRole);
    combo.addItem(QString());
    auto* delegate = new VLComboBoxDelegate(&combo);
    combo.setItemDelegate(delegate);
    ASSERT_EQ(combo.itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));

    const QSize size(200, 20);
    const QImage separator = paintRow(combo, *delegate, 1, size);
    const QImage lookalike = paintRow(combo, *delegate, 2, size);
    const QImage plain = paintRow(combo, *delegate, 3, size);
    EXPECT_TRUE(differ(separator, plain)) << "the separator row carries a line";
    EXPECT_FALSE(differ(lookalike, plain)) << "the mark is compared with its letter case";
    // Nothing of the line lies above the separator rectangle.
    const QRect line = VLComboBoxDelegate::separatorRect(QRect(QPoint(0, 0), size));
    for (int y = 0; y < line.top(); ++y)
        for (int x = 0; x < size.width(); ++x)
            ASSERT_EQ(separator.pixel(x, y), plain.pixel(x, y)) << x << "," << y;

    QStyleOptionViewItem option;
    option.initFrom(&combo);
    EXPECT_EQ(delegate->sizeHint(option, combo.model()->index(1, 0)).height(),
              delegate->sizeHint(option, combo.model()->index(0, 0)).height());
}

TEST(ComboBoxDelegate, TheLineStartsHalfwayDownLessThree) {
    const struct {
        QRect row;
        int top;
    } cases[] = {{QRect(QPoint(0, 0), QPoint(99, 19)), 7},
                 {QRect(QPoint(0, 0), QPoint(99, 18)), 6},
                 {QRect(QPoint(5, 40), QPoint(99, 59)), 47},
                 {QRect(QPoint(0, 0), QPoint(99, 0)), -3}};
    for (const auto& entry : cases) {
        const QRect rect = VLComboBoxDelegate::separatorRect(entry.row);
        EXPECT_EQ(rect.top(), entry.top);
        EXPECT_EQ(rect.bottom(), entry.row.bottom());
        EXPECT_EQ(rect.left(), entry.row.left());
        EXPECT_EQ(rect.right(), entry.row.right());
    }
}

}  // namespace
