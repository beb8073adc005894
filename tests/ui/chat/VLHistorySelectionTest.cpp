// Selecting history text with the model's press and drag points, laid out by a real history view
// under Xvfb: what each drag marks and copies (the header line per message, the columns of a
// part of one line), what clears it, and that it survives a rebuild and re-wrapping.
#include "../UITestEnvironment.h"
#include "ChatUITestSupport.h"
#include "chat/VLChatSelectorBridge.h"
#include "chat/VLHistoryListDelegateList.h"
#include "chat/VLHistoryListModel.h"
#include "chat/VLHistoryListTableView.h"
#include "chat/VLHistoryListViewController.h"
#include "chat/VLInvitationWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace chattest;

namespace {

class HistorySelection : public ::testing::Test {
protected:
    void SetUp() override {
        pane.reset(new VLHistoryListViewController(bridge, nullptr));
        pane->widget()->resize(520, 500);
        pane->widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane->widget(), 5000));
        hand.message("c1", 1, "Hi there");
        hand.message("c1", 2, "line one\nline two");
        hand.message("c1", 3, "hello world");
        pane->setDialog(hand.dialog("c1"));
        ASSERT_TRUE(pumpUntil([&] { return messageRows() == 3; }));
        pumpUntil([] { return false; }, 50);
    }
    void TearDown() override {
        pane->setDialog(nullptr);
        delete pane->widget();
        pane.reset();
    }
    int messageRows() {
        int n = 0;
        for (int r = 0; r < model()->rowCount(); ++r)
            n += row(r).value(QStringLiteral("isMessageType")).toBool();
        return n;
    }
    VLHistoryListModel* model() { return pane->model(); }
    VLHistoryListTableView* view() { return pane->tableView(); }
    const VLHistoryListDelegateList* delegate() { return view()->delegateList(); }
    QVariantMap row(int r) { return model()->data(model()->index(r, 0)).toMap(); }
    // The history row of a message body.
    int rowOf(const QString& body) {
        for (int r = 0; r < model()->rowCount(); ++r)
            if (row(r).value(QStringLiteral("body")).toString() == body)
                return r;
        return -1;
    }
    // A point in content coordinates on a line of a message, low in the line.
    QPoint at(int historyRow, int line, int x) {
        const QRect cell = view()->visualRect(view()->model()->index(view()->viewRow(historyRow), 0));
        const int top = cell.top() + view()->verticalScrollBar()->value() +
                        delegate()->textTop(row(historyRow).value(QStringLiteral("isFirstMessage")).toBool());
        const int step = delegate()->lineHeight() + delegate()->lineSpacing();
        return QPoint(x, top + line * step + delegate()->lineHeight() * 4 / 5);
    }
    // x just right of the first n characters of a line.
    int afterChars(const QString& text, int n) {
        return delegate()->textLeft() + QFontMetrics(delegate()->textFont()).horizontalAdvance(text.left(n)) + 1;
    }
    void drag(const QPoint& from, int fromRow, const QPoint& to, int toRow) {
        model()->setPressPoint(from, fromRow);
        model()->setDragPoint(to, toRow);
    }
    QString header(int r) {
        return row(r).value(QStringLiteral("header")).toString() + QStringLiteral(" [") +
               row(r).value(QStringLiteral("time")).toString() + QStringLiteral("]:\r\n\t");
    }

    HandChat hand{{{"c1", "Operator", true, 0}}};
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    std::unique_ptr<VLHistoryListViewController> pane;
};

}  // namespace

TEST_F(HistorySelection, PartOfOneLineCopiesExactlyItsColumns) {
    const int r = rowOf(QStringLiteral("hello world"));
    ASSERT_GE(r, 0);
    const QString body = QStringLiteral("hello world");
    drag(at(r, 0, afterChars(body, 2)), r, at(r, 0, afterChars(body, 7)), r);
    ASSERT_TRUE(model()->hasSelection());
    EXPECT_EQ(row(r).value(QStringLiteral("topSelectedLine")).toInt(), 0);
    EXPECT_EQ(row(r).value(QStringLiteral("topSelectedLine_firstChar")).toInt(), 2);
    EXPECT_EQ(row(r).value(QStringLiteral("topSelectedLine_lastChar")).toInt(), 7);
    EXPECT_EQ(model()->selectedText(), header(r) + QStringLiteral("llo wo"));
    // Dragged the other way, the same columns.
    model()->resetSelection();
    drag(at(r, 0, afterChars(body, 7)), r, at(r, 0, afterChars(body, 2)), r);
    EXPECT_EQ(model()->selectedText(), header(r) + QStringLiteral("llo wo"));
    model()->copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), header(r) + QStringLiteral("llo wo"));
}

TEST_F(HistorySelection, WholeMessagesCopyWithAHeaderLineEachAndNoLineBreakAtTheEnd) {
    hand.dialog("c1")->sendMessage(KSTR("Yes"));
    ASSERT_TRUE(pumpUntil([&] { return messageRows() == 4; }));
    pumpUntil([] { return false; }, 50);
    const int hi = rowOf(QStringLiteral("Hi there"));
    const int yes = rowOf(QStringLiteral("Yes"));
    const int right = view()->viewport()->width() - 2;
    drag(at(hi, 0, 2), hi, at(yes, 0, right), yes);
    ASSERT_TRUE(model()->hasSelection());
    EXPECT_TRUE(header(yes).startsWith(QStringLiteral("You [")));
    EXPECT_TRUE(header(hi).startsWith(QStringLiteral("Operator [")));
    const int two = rowOf(QStringLiteral("line one\nline two"));
    const int hello = rowOf(QStringLiteral("hello world"));
    EXPECT_EQ(model()->selectedText(), header(hi) + QStringLiteral("Hi there\r\n") + header(two) +
                                           QStringLiteral("line one\nline two\r\n") + header(hello) +
                                           QStringLiteral("hello world\r\n") + header(yes) + QStringLiteral("Yes"));
    // The rows between are marked on every line.
    for (int r : {two, hello})
        EXPECT_EQ(row(r).value(QStringLiteral("bottomSelectedLine")).toInt(), 100000000) << r;

    // A message from the other side keeps the selection by its rows' keys.
    hand.message("c1", 9, "later");
    ASSERT_TRUE(pumpUntil([&] { return messageRows() == 5; }));
    EXPECT_TRUE(model()->hasSelection());
    EXPECT_EQ(row(rowOf(QStringLiteral("hello world"))).value(QStringLiteral("bottomSelectedLine")).toInt(), 100000000);
}

TEST_F(HistorySelection, ADaySeparatorBetweenTheMessagesIsMarkedAndClearedWithThem) {
    // Two messages two days apart at noon UTC: a day separator stands between them in every
    // time zone.
    auto dated = [&](int64_t uid, const char* body, double since1970) {
        KSmartPtr<KMutableDictionary> element = dict();
        put(element, "uid", KNumber::numberWithLongLong(uid));
        put(element, "from", text("u-c1"));
        put(element, "body", text(body));
        put(element, "status", KNumber::numberWithLongLong(0));
        put(element, "ts", KDate::dateWithTimeIntervalSince1970(since1970));
        hand.deliver("message", "c1", element);
    };
    dated(4, "Monday", 1780315200.0);
    dated(5, "Wednesday", 1780315200.0 + 2 * 86400);
    ASSERT_TRUE(pumpUntil([&] { return messageRows() == 5; }));
    pumpUntil([] { return false; }, 50);
    const int monday = rowOf(QStringLiteral("Monday"));
    const int wednesday = rowOf(QStringLiteral("Wednesday"));
    ASSERT_GE(wednesday, 0);
    int separator = -1;
    for (int r = wednesday + 1; r < monday; ++r)
        if (!row(r).value(QStringLiteral("isMessageType")).toBool())
            separator = r;
    ASSERT_GE(separator, 0);

    drag(at(monday, 0, 2), monday, at(wednesday, 0, view()->viewport()->width() - 2), wednesday);
    ASSERT_TRUE(model()->hasSelection());
    EXPECT_EQ(row(separator).value(QStringLiteral("topSelectedLine"), -1).toInt(), 0);
    EXPECT_EQ(row(separator).value(QStringLiteral("bottomSelectedLine"), -1).toInt(), 100000000);
    EXPECT_EQ(row(separator).value(QStringLiteral("topSelectedLine_firstChar"), 0).toInt(), -1);
    // The copy still holds the two messages alone.
    EXPECT_EQ(model()->selectedText(),
              header(monday) + QStringLiteral("Monday\r\n") + header(wednesday) + QStringLiteral("Wednesday"));

    model()->clearSelection(true);
    EXPECT_EQ(row(separator).value(QStringLiteral("topSelectedLine"), 0).toInt(), -1);
    EXPECT_EQ(row(separator).value(QStringLiteral("bottomSelectedLine"), 0).toInt(), -1);
}

TEST_F(HistorySelection, DragStartingRightOfALinesEndSelectsFromTheNextLine) {
    const int two = rowOf(QStringLiteral("line one\nline two"));
    const int hello = rowOf(QStringLiteral("hello world"));
    ASSERT_EQ(row(two).value(QStringLiteral("lines")).toStringList().size(), 2);
    drag(at(two, 0, afterChars(QStringLiteral("line one"), 8) + 20), two,
         at(hello, 0, afterChars(QStringLiteral("hello world"), 4)), hello);
    ASSERT_TRUE(model()->hasSelection());
    EXPECT_EQ(row(two).value(QStringLiteral("topSelectedLine")).toInt(), 1);
    EXPECT_EQ(row(hello).value(QStringLiteral("bottomSelectedLine")).toInt(), 0);
    // One selected line: its columns are the top line's marks.
    EXPECT_EQ(row(hello).value(QStringLiteral("topSelectedLine_firstChar")).toInt(), 0);
    EXPECT_EQ(row(hello).value(QStringLiteral("topSelectedLine_lastChar")).toInt(), 4);
    EXPECT_TRUE(model()->selectedText().endsWith(header(hello) + QStringLiteral("hello")));
}

TEST_F(HistorySelection, AClickOrADragBackOntoThePressPointClears) {
    const int hi = rowOf(QStringLiteral("Hi there"));
    const int hello = rowOf(QStringLiteral("hello world"));
    const QPoint press = at(hi, 0, 40);
    drag(press, hi, at(hello, 0, 60), hello);
    ASSERT_TRUE(model()->hasSelection());
    model()->setDragPoint(press, hi);
    EXPECT_FALSE(model()->hasSelection());
    EXPECT_EQ(row(hi).value(QStringLiteral("topSelectedLine")).toInt(), -1);

    // Through the view: a press and a release without moving.
    drag(press, hi, at(hello, 0, 60), hello);
    ASSERT_TRUE(model()->hasSelection());
    const QRect cell = view()->visualRect(view()->model()->index(view()->viewRow(hi), 0));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_FALSE(model()->hasSelection());
    // Copying without a selection leaves the clipboard alone.
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    model()->copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(HistorySelection, ReWrappingKeepsTheSelectedText) {
    const int two = rowOf(QStringLiteral("line one\nline two"));
    const int hello = rowOf(QStringLiteral("hello world"));
    drag(at(two, 1, afterChars(QStringLiteral("line two"), 5)), two,
         at(hello, 0, afterChars(QStringLiteral("hello world"), 4)), hello);
    ASSERT_TRUE(model()->hasSelection());
    const QString before = model()->selectedText();
    pane->widget()->resize(260, 500);
    pumpUntil([] { return false; }, 50);
    pane->widget()->resize(520, 500);
    pumpUntil([] { return false; }, 50);
    EXPECT_TRUE(model()->hasSelection());
    EXPECT_EQ(model()->selectedText(), before);
    // Showing no dialog drops it.
    pane->setDialog(nullptr);
    EXPECT_FALSE(model()->hasSelection());
}

TEST_F(HistorySelection, ShowingADialogUnmarksAndRepaintsTheSelectedRowsBeforeTheReset) {
    const int hi = rowOf(QStringLiteral("Hi there"));
    const int hello = rowOf(QStringLiteral("hello world"));
    drag(at(hi, 0, 40), hi, at(hello, 0, 60), hello);
    ASSERT_TRUE(model()->hasSelection());
    // The rows repainted before the reset, as the model told them.
    QList<QPair<int, int>> repainted;
    bool resetSeen = false;
    {
        QObject context;
        QObject::connect(model(), &QAbstractItemModel::dataChanged, &context,
                         [&](const QModelIndex& from, const QModelIndex& to) {
                             if (!resetSeen)
                                 repainted.append(qMakePair(from.row(), to.row()));
                         });
        QObject::connect(model(), &QAbstractItemModel::modelAboutToBeReset, &context, [&] { resetSeen = true; });
        model()->setDialog(hand.dialog("c1"));
    }
    EXPECT_TRUE(resetSeen);
    ASSERT_FALSE(repainted.isEmpty());
    EXPECT_EQ(repainted.first(), qMakePair(std::min(hi, hello), std::max(hi, hello)));
    EXPECT_FALSE(model()->hasSelection());
    EXPECT_EQ(row(hi).value(QStringLiteral("topSelectedLine")).toInt(), -1);
}
