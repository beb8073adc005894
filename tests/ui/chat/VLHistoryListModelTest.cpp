// The history's model: wrapping and eliding, the rows of a dialog through the bridge (typing,
// headers, heights, a sent message's spinner and its change of id), history paging and the
// scroll requests, all under Qt's model checker.
#include "chat/VLHistoryListModel.h"
#include "../settings_editor/ModelCheckerMessages.h"
#include "ChatUITestSupport.h"
#include "chat/VLChatSelectorBridge.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace chattest;

namespace {

QFont textFont() {
    QFont font = QApplication::font();
    font.setPointSize(8);
    return font;
}

void drain() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
    }
}

}  // namespace

TEST(HistoryWrap, LinesGiveTheTextBackAndBreakWhereTheyShould) {
    const QFont font = textFont();
    QFontMetrics metrics(font);
    const int x = metrics.horizontalAdvance(QLatin1Char('x'));
    struct Case {
        const char* name;
        QString text;
        int width;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"fits, line feeds kept", QStringLiteral("a\n\nb"), 1000, {"a\n", "\n", "b"}},
        {"fits, ending in a line feed", QStringLiteral("ab\n"), 1000, {"ab\n", ""}},
        {"no space: cut before the overflowing character", QStringLiteral("xxxxxxx"), 3 * x, {"xxx", "xxx", "x"}},
        {"cut after the last space",
         QStringLiteral("xx xx xx"),
         5 * x + metrics.horizontalAdvance(' '),
         {"xx xx ", "xx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList lines = VLHistoryListModel::wrapText(c.text, c.width, font);
        EXPECT_EQ(lines, c.expected);
        EXPECT_EQ(lines.join(QString()), c.text);
    }
    // Trailing spaces never start an overflow: they stay on their line.
    const QStringList spaced = VLHistoryListModel::wrapText(QStringLiteral("xxx      yyy"), 4 * x, font);
    EXPECT_EQ(spaced.join(QString()), QStringLiteral("xxx      yyy"));
    EXPECT_TRUE(spaced.at(0).startsWith(QStringLiteral("xxx ")));
    for (const QString& line : spaced)
        EXPECT_FALSE(line.startsWith(QLatin1Char(' '))) << line.toStdString();

    EXPECT_EQ(VLHistoryListModel::elideText(QStringLiteral("Somebody"), 1, font), QStringLiteral("..."));
    EXPECT_EQ(VLHistoryListModel::elideText(QStringLiteral("Sam"), 1000, font), QStringLiteral("Sam"));
}

class HistoryListModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.reset(new VLHistoryListModel(bridge, nullptr));
        tester.reset(
            new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning));
        QFont header = QApplication::font();
        header.setPointSize(9);
        const QFont text = textFont();
        model->setTextFont(text, QFontMetrics(text).height(), 1);
        model->setHeaderFont(header);
        model->setVerticalGaps(8, QFontMetrics(header).height() + 22, 14);
        model->setTextLeft(30);
        model->setMargins(120, 130);
        model->setViewportWidth(500);
        model->setViewportHeight(400);
    }
    void TearDown() override {
        tester.reset();
        model.reset();
        for (const std::string& message : ModelCheckerMessages::messages()) {
            // The display role carries the whole row as a map for the painter, never a text.
            if (message.find("variant.canConvert<QString>()") != std::string::npos)
                continue;
            ADD_FAILURE() << message;
        }
    }
    QVariantMap row(int r) { return model->data(model->index(r, 0)).toMap(); }
    int historyRequests() {
        int n = 0;
        for (const auto& packet : hand.delegate->sent)
            n +=
                std::string(KString::UTF8String(kQueryClass<KString>(packet->objectForKey(KSTR("tag")).get()))) == "iq";
        return n;
    }

    ModelCheckerMessages checker;
    HandChat hand{{{"c1", "Pat", true, 0}}};
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    std::unique_ptr<VLHistoryListModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(HistoryListModelTest, RowsOfADialogThroughTheBridge) {
    QSignalSpy titles(model.get(), &VLHistoryListModel::dialogChangedTitleSubtitle);
    VLChatDialog* dialog = hand.dialog("c1");
    hand.delegate->sent.clear();
    model->setDialog(dialog);
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles[0][0].toString(), QStringLiteral("Pat"));
    // An empty dialog: the typing row alone, and every initial request asks again.
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(row(0).value("isTypingType").toBool());
    EXPECT_EQ(historyRequests(), 1);

    hand.message("c1", 10, "first line\nsecond");
    hand.message("c1", 11, "again");
    drain();
    // Typing row, the two messages and (maybe) a day separator above them.
    ASSERT_GE(model->rowCount(), 3);
    const QVariantMap newest = row(1);
    const QVariantMap older = row(2);
    EXPECT_EQ(newest.value("messageUid").toString(), QStringLiteral("11"));
    EXPECT_EQ(older.value("messageUid").toString(), QStringLiteral("10"));
    EXPECT_EQ(older.value("lines").toStringList().size(), 2);
    EXPECT_EQ(older.value("trimmedLines").toStringList().at(0), QStringLiteral("first line"));
    const int lineHeight = QFontMetrics(textFont()).height();
    EXPECT_EQ(older.value("textHeight").toInt(), 2 * lineHeight + 1);
    // One sender's run shows its header once, on its oldest message.
    EXPECT_TRUE(older.value("isFirstMessage").toBool());
    EXPECT_FALSE(newest.value("isFirstMessage").toBool());
    EXPECT_EQ(older.value("header").toString(), QStringLiteral("Pat"));
    EXPECT_EQ(newest.value("height").toInt(), lineHeight + 8 + 14);

    // Typing notices come with the dialogs of the dialog list.
    bridge->setDialogs(hand.chat->sortedDialogs());
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    hand.typing("c1");
    drain();
    EXPECT_TRUE(row(0).value("isTyping").toBool());
    EXPECT_GE(changed.count(), 1);

    // A width change between a new message and its notice finds more items than rows: the
    // view is told of the new count by a reset, never by changes of rows it does not have.
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    const int before = model->rowCount();
    hand.message("c1", 12, "third");
    model->setViewportWidth(450);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_GT(model->rowCount(), before);
    drain();

    // Showing no dialog empties every row, the typing row included.
    model->setDialog(nullptr);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(HistoryListModelTest, SentMessageSpinsThenKeepsItsRowUnderItsFinalId) {
    model->setDialog(hand.dialog("c1"));
    model->sendMessage(QStringLiteral("hello \U0001F600"));
    drain();
    ASSERT_EQ(model->rowCount() >= 2, true);
    QVariantMap mine = row(1);
    EXPECT_EQ(mine.value("state").toInt(), 3);
    EXPECT_EQ(mine.value("header").toString(), QStringLiteral("You"));
    EXPECT_EQ(mine.value("body").toString(), QStringLiteral("hello \U0001F600"));
    const QString tmpuid = mine.value("messageTmpuid").toString();
    ASSERT_FALSE(tmpuid.isEmpty());
    EXPECT_TRUE(mine.value("messageUid").toString().isEmpty());

    // Frames 0..11 and round again (the model's own timer may have stepped it while the events
    // ran); a rebuild keeps the frame.
    const int start = row(1).value("spinnerState").toInt();
    ASSERT_GE(start, 0);
    ASSERT_LT(start, 12);
    for (int step = 1; step <= 13; ++step) {
        model->spinnerTimerFired();
        EXPECT_EQ(row(1).value("spinnerState").toInt(), (start + step) % 12) << step;
    }
    model->setViewportWidth(480);
    EXPECT_EQ(row(1).value("spinnerState").toInt(), (start + 13) % 12);

    // The "sent" acknowledgement gives the message its id: same row, same header.
    KSmartPtr<KMutableArray> uids = KMutableArray::array();
    uids->addObject(KNumber::numberWithLongLong(77));
    KSmartPtr<KMutableArray> tmpuids = KMutableArray::array();
    tmpuids->addObject(KNumber::numberWithLongLong(tmpuid.toLongLong()));
    KSmartPtr<KMutableDictionary> sent = dict();
    put(sent, "type", KSTR("sent"));
    put(sent, "uids", uids);
    put(sent, "tmpuids", tmpuids);
    hand.deliver("presence", "c1", sent);
    drain();
    mine = row(1);
    EXPECT_EQ(mine.value("messageUid").toString(), QStringLiteral("77"));
    EXPECT_EQ(mine.value("state").toInt(), 0);
    EXPECT_TRUE(mine.value("isFirstMessage").toBool());
    // No longer pending: the spinner stands still.
    const int frame = mine.value("spinnerState").toInt();
    model->spinnerTimerFired();
    EXPECT_EQ(row(1).value("spinnerState").toInt(), frame);
}

TEST_F(HistoryListModelTest, PagingAndScrollRequests) {
    hand.message("c1", 10, "hi");
    model->setDialog(hand.dialog("c1"));
    // The rows do not fill the viewport: the initial request asks and stays outstanding until
    // the view has left the top band; near the top again, it asks again.
    EXPECT_TRUE(model->historyRequestPending());
    model->scrollValueChanged(30);
    EXPECT_TRUE(model->historyRequestPending());
    model->scrollValueChanged(100);
    EXPECT_FALSE(model->historyRequestPending());
    model->scrollValueChanged(59);
    EXPECT_TRUE(model->historyRequestPending());
    // A dialog shown anew whose rows fill the viewport asks for nothing.
    model->setContentHeight(800);
    model->setDialog(hand.dialog("c1"));
    EXPECT_FALSE(model->historyRequestPending());

    QSignalSpy bottom(model.get(), &VLHistoryListModel::scrollToBottomRequested);
    QSignalSpy position(model.get(), &VLHistoryListModel::scrollToPosition);
    // At the bottom: follow. Scrolled up: older content above keeps the same messages in sight.
    model->setContentHeight(1000);
    model->scrollRangeChanged(600);
    EXPECT_EQ(bottom.count(), 1);
    model->scrollValueChanged(600);
    model->scrollRangeChanged(700);
    EXPECT_EQ(bottom.count(), 2);
    model->scrollValueChanged(200);
    model->setContentHeight(1300);
    model->scrollRangeChanged(1000);
    ASSERT_EQ(position.count(), 1);
    EXPECT_EQ(position[0][0].toInt(), 200 + 300);
}
