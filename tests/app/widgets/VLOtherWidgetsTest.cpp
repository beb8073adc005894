// The splitter, the string requester, the styled button, the table view and the two-button bar.
#include "requesters/VLStringRequester.h"
#include "widgets/VLSplitter.h"
#include "widgets/VLStyledPushButtonWithPixmap.h"
#include "widgets/VLTableViewWithProperTab.h"
#include "widgets/VLTwoButtonsWidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitterHandle>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Moves a handle as a drag does.
struct DraggableSplitter : VLSplitter {
    using QSplitter::moveSplitter;
    using VLSplitter::VLSplitter;
};

TEST(Splitter, ReportsTheEndOfADragOfItsFirstHandle) {
    DraggableSplitter splitter(Qt::Horizontal);
    // Three widgets give two usable handles, 1 and 2; QSplitter keeps handle 0, before the first
    // widget, hidden. The splitter takes ownership of the widgets.
    for (int i = 0; i < 3; ++i)
        splitter.addWidget(new QWidget());
    splitter.resize(300, 100);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    QSignalSpy stopped(&splitter, &VLSplitter::splitterMoveStopped);
    QSplitterHandle* first = splitter.handle(1);
    QSplitterHandle* second = splitter.handle(2);
    const QPoint middle = first->rect().center();
    // A click that moved nothing is no drag and must not be reported.
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(stopped.count(), 0);
    splitter.moveSplitter(120, 1);
    QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(stopped.count(), 1);
    // The report of the first release used up the move, so a second release without a new move
    // stays silent.
    QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(stopped.count(), 1);
    // A move of the second handle marks the splitter as moving too, but releasing that handle
    // neither reports nor ends it. The mark stays until the first handle is released, which gives
    // the second report.
    splitter.moveSplitter(220, 2);
    QTest::mouseRelease(second, Qt::LeftButton, Qt::NoModifier, second->rect().center());
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_TRUE(splitter.isMoving());
    QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(stopped.count(), 2);
}

TEST(StringRequester, OKOnlyForAValidText) {
    const struct {
        // Three spaces are a valid text as long as they aren't trimmed, since they are not empty;
        // trimmed, they are. The forbidden text is compared with its letter case, so "taken"
        // passes, and after trimming, so " Taken " fails.
        bool allowsEmpty, trims;
        const char* text;
        bool valid;
    } cases[] = {
        {true, false, "", true},      {false, false, "", false},      {false, false, "   ", true},
        {false, true, "   ", false},  {false, true, " Group ", true}, {true, false, "Taken", false},
        {true, false, "taken", true}, {true, true, " Taken ", false},
    };
    for (const auto& entry : cases) {
        // A new requester for each case, so that no setting carries over from the one before.
        VLStringRequester requester;
        requester.setForbiddenStrings({QStringLiteral("Taken")});
        requester.setAllowsEmpty(entry.allowsEmpty);
        requester.setTrimsText(entry.trims);
        requester.lineEdit()->setText(QString::fromUtf8(entry.text));
        EXPECT_EQ(requester.isTextValid(), entry.valid) << entry.text;
        EXPECT_EQ(requester.okButton()->isEnabled(), entry.valid) << entry.text;
    }
    VLStringRequester requester;
    requester.setTrimsText(true);
    // Trimming applies to what text() returns; the line edit keeps the spaces as typed, and all of
    // it is selected.
    requester.setText(QStringLiteral("  name  "));
    EXPECT_EQ(requester.text(), QStringLiteral("name"));
    EXPECT_EQ(requester.lineEdit()->selectedText(), QStringLiteral("  name  "));
    // exec() doesn't return until the dialog is closed, so the click is queued beforehand and is
    // delivered by the dialog's own event loop. The button has to be enabled for it, which the
    // valid text ensures.
    QTimer::singleShot(0, requester.okButton(), &QPushButton::click);
    EXPECT_EQ(requester.exec(), QDialog::Accepted);
}

TEST(StyledPushButton, IconSizeAndTextPlace) {
    VLStyledPushButtonWithPixmap button;
    button.resize(200, 40);
    button.setText(QStringLiteral("Label"));
    // grab() paints the button at once without showing it, and the positions and sizes are read
    // after such a painting.
    button.grab();
    // Without an icon the text starts at 10 + 16 = 26; a 32 pixel icon moves it to 10 + 32 + 16 =
    // 58.
    EXPECT_EQ(button.lastTextLeft(), 26);
    QPixmap square(64, 64);
    square.fill(Qt::green);
    // An empty size selects 32 by 32, not the 64 by 64 of the pixmap.
    button.setIcon(QIcon(square), QSize(0, 0));
    button.grab();
    EXPECT_EQ(button.lastIconSize(), QSize(32, 32));
    EXPECT_EQ(button.lastTextLeft(), 10 + 32 + 16);
    button.setIconSize(20, 20);
    const QImage picture = button.grab().toImage();
    EXPECT_EQ(button.lastIconSize(), QSize(20, 20));
    EXPECT_EQ(picture.pixelColor(15, 20), QColor(Qt::green));
}

// By default a QTableView uses Tab and Backtab to go from cell to cell. Here the current cell is
// the same after both keys, while the arrow keys still move it.
TEST(TableViewWithProperTab, TabLeavesTheCurrentCell) {
    QStandardItemModel model(3, 3);
    VLTableViewWithProperTab table;
    table.setModel(&model);
    table.resize(300, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    table.setCurrentIndex(model.index(0, 0));
    QTest::keyClick(&table, Qt::Key_Tab);
    QTest::keyClick(&table, Qt::Key_Backtab);
    EXPECT_EQ(table.currentIndex(), model.index(0, 0));
    QTest::keyClick(&table, Qt::Key_Right);
    EXPECT_EQ(table.currentIndex(), model.index(0, 1));
}

TEST(TwoButtons, GeometryLinesAndPresses) {
    VLTwoButtonsWidget bar;
    bar.resize(100, 60);
    // The column between the buttons belongs to neither: the left one covers 0 to 48, the right
    // one 50 to 99, and 49 + 1 + 50 = 100.
    EXPECT_EQ(bar.leftButtonRect(), QRect(0, 0, 49, 60));
    EXPECT_EQ(bar.rightButtonRect(), QRect(50, 0, 50, 60));

    const int width = 60;
    // The lines are measured in the bar's font at 8 points. The lambda changes a copy, so the bar
    // keeps its own font.
    const QFontMetrics metrics([&] {
        QFont font = bar.font();
        font.setPointSize(8);
        return font;
    }());
    // A single word offers no place to break, so it stays on one line and is shortened with dots
    // until it fits the width.
    const QStringList word = bar.breakLines(QStringLiteral("Supercalifragilisticexpialidocious"), width);
    ASSERT_EQ(word.size(), 1);
    EXPECT_TRUE(word[0].endsWith(QStringLiteral("...")));
    EXPECT_LE(metrics.horizontalAdvance(word[0]), width);
    const QStringList many =
        bar.breakLines(QStringLiteral("one two three four five six seven eight nine ten eleven"), width);
    // A text too long for three lines still gives three, and the last one ends in dots for what
    // was left out.
    ASSERT_EQ(many.size(), 3);
    EXPECT_TRUE(many[2].endsWith(QStringLiteral("...")));
    EXPECT_EQ(bar.breakLines(QStringLiteral("fits"), width), QStringList{QStringLiteral("fits")});

    bar.resize(400, 60);
    bar.setLeftText(QStringLiteral("Connect to this computer now"));
    bar.setRightText(QStringLiteral("Settings"));
    // Whether the left text fits on one line depends on the font. If it does, the shorter right
    // text must as well; otherwise the expression is 1 and nothing is compared.
    EXPECT_EQ(bar.leftLines().size() == 1 ? bar.rightLines().size() : 1, 1);

    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy left(&bar, &VLTwoButtonsWidget::leftButtonTriggered),
        right(&bar, &VLTwoButtonsWidget::rightButtonTriggered);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&bar, &enter);
    const QPoint onLeft = bar.leftButtonRect().center(), onRight = bar.rightButtonRect().center();
    // The real pointer is put where the events say it is, so that code asking QCursor::pos() and
    // code reading the event agree.
    QCursor::setPos(bar.mapToGlobal(onLeft));
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, onLeft);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, onLeft);
    EXPECT_EQ(left.count(), 1);
    // Pressed on the left and released on the right: neither button is triggered, and the left
    // count stays at 1 from the click before.
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, onLeft);
    QCursor::setPos(bar.mapToGlobal(onRight));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, onRight);
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(right.count(), 0);
    // The pointer is already over the right button from the step before, so a press and release
    // there count as one click.
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, onRight);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, onRight);
    EXPECT_EQ(right.count(), 1);
}

}  // namespace
