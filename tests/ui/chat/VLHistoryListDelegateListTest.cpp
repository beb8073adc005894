// The history's painter: colours by delivery state, selected lines, the typing and date rows
// painted into an image from hand-made row maps, and through a real table view the row heights
// and the right click that asks for the context menu.
#include "chat/VLHistoryListDelegateList.h"
#include "../UITestEnvironment.h"
#include "ChatUITestSupport.h"
#include "chat/VLChatSelectorBridge.h"
#include "chat/VLHistoryListModel.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace chattest;

namespace {

const int kWidth = 400;

QVariantMap messageRow(int state) {
    return {{"isMessageType", true},
            {"state", state},
            {"trimmedLines", QStringList{QStringLiteral("hello world"), QStringLiteral("second line")}},
            {"textWidth", 300},
            {"isFirstMessage", false},
            {"height", 60},
            {"time", QStringLiteral("12:34")},
            {"topSelectedLine", -1},
            {"bottomSelectedLine", -1}};
}

// Paints one row map into a white image of the row's height.
QImage paintRow(VLHistoryListDelegateList& delegate, const QVariantMap& row, int height) {
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), row, Qt::DisplayRole);
    QImage image(kWidth, height, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, kWidth, height);
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    return image;
}

int count(const QImage& image, QRgb color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == color ? 1 : 0;
    return n;
}

}  // namespace

TEST(HistoryListPainting, ColoursByStateAndSelectedLines) {
    VLHistoryListDelegateList delegate;
    EXPECT_FALSE(delegate.iconForId(VLHistoryListDelegateList::ErrorIcon).isNull());
    for (int frame = 0; frame < 12; ++frame)
        EXPECT_FALSE(delegate.spinnerFrame(frame).isNull()) << frame;
    EXPECT_TRUE(delegate.spinnerFrame(12).isNull());
    EXPECT_EQ(delegate.textMargin(), delegate.headerMargin() + 10);
    EXPECT_EQ(delegate.textTop(false), 8);
    EXPECT_EQ(delegate.textTop(true), delegate.headerHeight() + 22);

    struct Case {
        int state;
        const char* background;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "#f7f7f8", "#8e9498"}, Case{1, "#f7f7f8", "#8e9498"}, Case{2, "#ffffff", "#606060"},
          Case{3, "#f7f7f8", "#8e9498"}, Case{4, "#ffeeee", "#e24538"}, Case{5, "#ffffff", "#606060"}}) {
        SCOPED_TRACE(c.state);
        const QImage image = paintRow(delegate, messageRow(c.state), 60);
        EXPECT_EQ(image.pixel(2, 2), QColor(c.background).rgb());
        EXPECT_EQ(count(image, qRgb(255, 0, 255)), 0);
        // The text in its colour (some pixels exactly, the rest antialiased).
        EXPECT_GT(count(image, QColor(c.text).rgb()), 5);
        // The red error mark only for state 4: left of the time.
        int red = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = kWidth - 120; x < kWidth - 40; ++x)
                red += qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 110 ? 1 : 0;
        EXPECT_EQ(red > 10, c.state == 4) << red;
    }

    // Every line selected, and a range beyond a line's end cut at its last character.
    QVariantMap all = messageRow(2);
    all["topSelectedLine"] = 0;
    all["bottomSelectedLine"] = 100000000;
    all["topSelectedLine_firstChar"] = -1;
    all["topSelectedLine_lastChar"] = -1;
    const int wholeBlack = count(paintRow(delegate, all, 60), qRgb(0, 0, 0));
    EXPECT_GT(wholeBlack, 100);
    QVariantMap beyond = all;
    beyond["topSelectedLine_firstChar"] = 0;
    beyond["topSelectedLine_lastChar"] = 1000;
    EXPECT_EQ(count(paintRow(delegate, beyond, 60), qRgb(0, 0, 0)), wholeBlack);
    QVariantMap part = all;
    part["bottomSelectedLine"] = 0;
    part["topSelectedLine_firstChar"] = 0;
    part["topSelectedLine_lastChar"] = 4;
    const int partBlack = count(paintRow(delegate, part, 60), qRgb(0, 0, 0));
    EXPECT_GT(partBlack, 10);
    EXPECT_LT(partBlack, wholeBlack / 2);
    // The range is read as it stands: a top line above the text still selects every line from
    // the first down to the bottom line.
    QVariantMap fromAbove = messageRow(2);
    fromAbove["topSelectedLine"] = -1;
    fromAbove["bottomSelectedLine"] = 1;
    EXPECT_EQ(count(paintRow(delegate, fromAbove, 60), qRgb(0, 0, 0)), wholeBlack);

    // A typing row that nobody types in is a blank white band; one with typing shows text.
    const QImage blank = paintRow(delegate, {{"isTypingType", true}, {"isTyping", false}}, 40);
    EXPECT_EQ(count(blank, qRgb(255, 255, 255)), kWidth * 40);
    const QImage typing = paintRow(delegate, {{"isTypingType", true}, {"isTyping", true}}, 40);
    EXPECT_LT(count(typing, qRgb(255, 255, 255)), kWidth * 40);
    // A date row: the two grey rules left and right of the text.
    const QImage date = paintRow(delegate, {{"text", QStringLiteral("01 March")}}, 10);
    EXPECT_EQ(date.pixel(5, 5), QColor("#e2e2e2").rgb());
    EXPECT_EQ(date.pixel(kWidth - 5, 5), QColor("#e2e2e2").rgb());
    EXPECT_NE(date.pixel(kWidth / 2 - 2, 5), QColor("#e2e2e2").rgb());
}

TEST(HistoryListPainting, HeightsAndRightClickInAView) {
    HandChat hand({{"c1", "Pat", true, 0}});
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    VLHistoryListDelegateList delegate;
    QTableView view;
    auto* model = new VLHistoryListModel(bridge, &view);
    model->setTextFont(delegate.textFont(), delegate.lineHeight(), delegate.lineSpacing());
    model->setHeaderFont(delegate.headerFont());
    model->setVerticalGaps(delegate.textTop(false), delegate.textTop(true), delegate.bottomGap());
    model->setTextLeft(delegate.textLeft());
    model->setMargins(delegate.headerMargin(), delegate.textMargin());
    model->setViewportWidth(kWidth);
    hand.message("c1", 10, "hello");
    model->setDialog(hand.dialog("c1"));
    view.setItemDelegate(&delegate);
    view.setModel(model);
    view.horizontalHeader()->hide();
    view.verticalHeader()->hide();
    // The grid would add its line to every row.
    view.setShowGrid(false);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view.setColumnWidth(0, kWidth);
    view.resize(kWidth, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.rowHeight(0), 40);
    ASSERT_GE(model->rowCount(), 2);
    EXPECT_EQ(view.rowHeight(1), model->data(model->index(1, 0)).toMap().value("height").toInt());

    QSignalSpy menu(model, &VLHistoryListModel::contextMenuRequested);
    const QPoint at(100, view.rowViewportPosition(1) + 10);
    QTest::mousePress(view.viewport(), Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, Qt::NoModifier, at + QPoint(1, 0));
    EXPECT_EQ(menu.count(), 0);
    QTest::mousePress(view.viewport(), Qt::RightButton, Qt::NoModifier, at, 300);
    QTest::mouseRelease(view.viewport(), Qt::RightButton, Qt::NoModifier, at);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu[0][0].toPoint(), at);
}
