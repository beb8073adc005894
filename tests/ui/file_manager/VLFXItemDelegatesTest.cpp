// The file manager tables' painters, drawn for real into images: no focus frame on a focused
// cell, the drop-target folder drawn selected in the inactive colours, pending sizes in their
// colours, icons centred; and the header without the icon column's sort arrow.
#include "file_manager/VLFXItemDelegates.h"
#include "file_manager/VLFXModel.h"

#include "widgets/VLHeaderProxyStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Paints one cell of `model` with `delegate` into an image of the cell's size.
template <class Delegate>
QImage paintCell(Delegate& delegate, QAbstractItemModel& model, int column, QStyle::State state,
                 QSize size = QSize(80, 20)) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), size);
    option.state = state;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    delegate.paint(&painter, option, model.index(0, column));
    painter.end();
    return image;
}

int countColour(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)) == colour;
    return n;
}

}  // namespace

TEST(VLFXItemDelegate, CentresIconsAndDrawsFocusedDropTargetAndPendingCells) {
    // 32 x 32 device pixels at ratio 2 in a 20-pixel cell: drawn from x = 2.0.
    QPixmap icon(32, 32);
    icon.setDevicePixelRatio(2);
    EXPECT_EQ(VLFXItemDelegate::iconOrigin(QRect(0, 0, 20, 20), QSize(16, 16)), QPointF(2.0, 2.0));
    EXPECT_EQ(VLFXItemDelegate::iconOrigin(QRect(10, 40, 25, 20), QSize(16, 16)), QPointF(14.5, 42.0));

    QStandardItemModel model(1, 4);
    icon.fill(QColor(200, 30, 30));
    model.setData(model.index(0, 0), icon, Qt::DecorationRole);
    model.setData(model.index(0, 1), "name.txt", Qt::DisplayRole);
    QVariantMap colours{{kVLFXColorDictKeyNormalColor, QColor(0, 160, 0)},
                        {kVLFXColorDictKeySelectedColor, QColor(0, 0, 200)}};
    model.setData(model.index(0, 2), "1.0 MB", Qt::DisplayRole);
    model.setData(model.index(0, 2), colours, Qt::ForegroundRole);

    VLFXItemDelegate delegate;
    QImage cell = paintCell(delegate, model, 0, QStyle::State_Enabled, QSize(20, 20));
    EXPECT_EQ(QColor(cell.pixel(2, 2)), QColor(200, 30, 30));
    EXPECT_EQ(QColor(cell.pixel(17, 17)), QColor(200, 30, 30));
    EXPECT_EQ(QColor(cell.pixel(1, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(cell.pixel(18, 18)), QColor(Qt::white));

    // A focused cell has no frame: the same pixels as the cell without focus.
    const QStyle::State plain = QStyle::State_Enabled | QStyle::State_Active;
    EXPECT_EQ(paintCell(delegate, model, 1, plain | QStyle::State_HasFocus), paintCell(delegate, model, 1, plain));

    // The pending size in its normal colour, in its selected colour on the drop-target row.
    EXPECT_GT(countColour(paintCell(delegate, model, 2, plain), QColor(0, 160, 0)), 0);
    EXPECT_EQ(countColour(paintCell(delegate, model, 2, plain), QColor(0, 0, 200)), 0);
    model.setData(model.index(0, 2), true, Qt::UserRole);
    QImage target = paintCell(delegate, model, 2, plain);
    EXPECT_GT(countColour(target, QColor(0, 0, 200)), 0);
    QPalette palette = QApplication::palette();
    EXPECT_GT(countColour(target, palette.color(QPalette::Inactive, QPalette::Highlight)), 0)
        << "the drop target is drawn selected in the inactive colours";
    // A row that is not the drop target draws no selection.
    model.setData(model.index(0, 1), QVariant(), Qt::UserRole);
    EXPECT_EQ(countColour(paintCell(delegate, model, 1, plain), palette.color(QPalette::Inactive, QPalette::Highlight)),
              0);

    // The event log's painter leaves the focus frame out as well.
    QStandardItemModel events(1, 1);
    events.setData(events.index(0, 0), "12:00 connected", Qt::DisplayRole);
    VLNoFocusItemDelegate noFocus;
    EXPECT_EQ(paintCell(noFocus, events, 0, plain | QStyle::State_HasFocus), paintCell(noFocus, events, 0, plain));
}

TEST(VLHeaderProxyStyle, LeavesOutTheSortArrowOfListedSections) {
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({"", "Name"});
    QTableView table;
    table.setModel(&model);
    auto* style = new VLHeaderProxyStyle(nullptr);
    style->setParent(&table);
    style->setSectionsWithoutSortIndicator({0});
    table.horizontalHeader()->setStyle(style);
    table.setSortingEnabled(true);
    table.resize(300, 150);
    table.setColumnWidth(0, 60);
    table.setColumnWidth(1, 120);
    table.show();
    QHeaderView* header = table.horizontalHeader();
    // The two sections' pictures while the table is sorted by `sorted`.
    auto sections = [&](int sorted) {
        table.sortByColumn(sorted, Qt::AscendingOrder);
        QCoreApplication::processEvents();
        QImage image = header->grab().toImage();
        QList<QImage> parts;
        for (int section : {0, 1})
            parts.append(image.copy(header->sectionViewportPosition(section) + 2, 0, header->sectionSize(section) - 4,
                                    image.height()));
        return parts;
    };
    QList<QImage> byIcon = sections(0);
    QList<QImage> byName = sections(1);
    EXPECT_EQ(byIcon[0], byName[0]) << "no arrow on section 0 when sorted by it";
    EXPECT_NE(byIcon[1], byName[1]) << "section 1 shows its arrow";
}
