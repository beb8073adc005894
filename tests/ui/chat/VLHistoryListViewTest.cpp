// The history pane under Xvfb over a hand-fed chat model: the entry (Enter sends, Shift+Enter
// breaks the line, the entry grows to five lines, typing notices at most once a second, Escape
// only in an empty entry), the hint in place of the pane, the Copy menu of a right click, and
// the rows laid out newest at the bottom, by the header where Qt offers it (a stand-in library
// plays that Qt) and through the row-reversing model where it does not.
#include "../../support/TestPaths.h"
#include <QString>

#include "../UITestEnvironment.h"
#include "../settings_editor/ModelCheckerMessages.h"
#include "ChatUITestSupport.h"
#include "chat/VLChatSelectorBridge.h"
#include "chat/VLHistoryBottomToTop.h"
#include "chat/VLHistoryListModel.h"
#include "chat/VLHistoryListTableView.h"
#include "chat/VLHistoryListViewController.h"
#include "chat/VLInvitationWidget.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace chattest;

namespace {

int typingNotices(HandDelegate* delegate) {
    int count = 0;
    for (const auto& packet : delegate->sent) {
        KArray* content = kQueryClass<KArray>(packet->objectForKey(KSTR("content")).get());
        KDictionary* element =
            content && content->count() ? kQueryClass<KDictionary>(content->objectPointerAtIndex(0)) : nullptr;
        KSmartPtr<KString> type = element ? element->stringForKey(KSTR("type")) : nullptr;
        if (type && std::string(type->UTF8String()) == "typing")
            ++count;
    }
    return count;
}

class HistoryPane : public ::testing::Test {
protected:
    void SetUp() override {
        pane.reset(new VLHistoryListViewController(bridge, nullptr));
        pane->widget()->resize(500, 400);
        pane->widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane->widget(), 5000));
    }
    void TearDown() override {
        pane->setDialog(nullptr);
        delete pane->widget();
        pane.reset();
    }
    void show(const char* chatUID) {
        pane->setDialog(hand.dialog(chatUID));
        pumpUntil([] { return false; }, 30);
    }

    HandChat hand{{{"c1", "Operator", true, 0}, {"c2", "Second", true, 0}}};
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    std::unique_ptr<VLHistoryListViewController> pane;
};

}  // namespace

TEST_F(HistoryPane, EnterSendsShiftEnterBreaksTheLineAndTheEntryGrowsToFiveLines) {
    show("c1");
    QPlainTextEdit* entry = pane->messageEdit();
    const int line = pane->editLineHeight();
    ASSERT_GT(line, 0);
    EXPECT_EQ(entry->height(), line + 10);
    QTest::keyClicks(entry, QStringLiteral("one"));
    for (int i = 2; i <= 7; ++i) {
        QTest::keyClick(entry, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(entry, QStringLiteral("line"));
        const int lines = std::min(i, 5);
        EXPECT_EQ(entry->height(), lines * line + 10) << i;
        EXPECT_EQ(pane->footerWidget()->height(), lines * line + 30) << i;
    }
    EXPECT_EQ(entry->toPlainText().count(QLatin1Char('\n')), 6);
    const uint64_t before = hand.dialog("c1")->itemCount();
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(entry->toPlainText().isEmpty());
    EXPECT_EQ(entry->height(), line + 10);
    ASSERT_GT(hand.dialog("c1")->itemCount(), before);
    KDictionary* sent = kQueryClass<KDictionary>(hand.dialog("c1")->itemAtIndex(0));
    ASSERT_NE(nullptr, sent);
    EXPECT_EQ(std::string(sent->stringForKey(KSTR("body"))->UTF8String()), "one\nline\nline\nline\nline\nline\nline");

    // White space alone only empties the entry.
    const uint64_t after = hand.dialog("c1")->itemCount();
    QTest::keyClicks(entry, QStringLiteral("   "));
    QTest::keyClick(entry, Qt::Key_Enter);
    EXPECT_TRUE(entry->toPlainText().isEmpty());
    EXPECT_EQ(hand.dialog("c1")->itemCount(), after);
}

TEST_F(HistoryPane, TypingNoticesAtMostOnceASecondAndNotWhenAnotherDialogIsShown) {
    show("c1");
    EXPECT_EQ(typingNotices(hand.delegate), 0);
    QTest::keyClicks(pane->messageEdit(), QStringLiteral("abc"));
    EXPECT_EQ(typingNotices(hand.delegate), 1);
    // Showing another dialog clears the entry without a notice.
    show("c2");
    EXPECT_TRUE(pane->messageEdit()->toPlainText().isEmpty());
    EXPECT_EQ(typingNotices(hand.delegate), 1);
    pumpUntil([] { return false; }, 1100);
    QTest::keyClicks(pane->messageEdit(), QStringLiteral("d"));
    EXPECT_EQ(typingNotices(hand.delegate), 2);
}

TEST_F(HistoryPane, EscapeIsReportedOnlyFromAnEmptyEntry) {
    show("c1");
    QSignalSpy escapes(pane.get(), &VLHistoryListViewController::escapePressedSignal);
    QTest::keyClicks(pane->messageEdit(), QStringLiteral("x"));
    QTest::keyClick(pane->messageEdit(), Qt::Key_Escape);
    EXPECT_EQ(escapes.count(), 0);
    pane->messageEdit()->clear();
    QTest::keyClick(pane->messageEdit(), Qt::Key_Escape);
    EXPECT_EQ(escapes.count(), 1);
}

TEST_F(HistoryPane, TheShownDialogAgainChangesNothingAndNoDialogShowsTheHint) {
    show("c1");
    EXPECT_TRUE(pane->tableView()->isVisible());
    EXPECT_EQ(pane->titleLabel()->text(), QStringLiteral("Operator"));
    QTest::keyClicks(pane->messageEdit(), QStringLiteral("kept"));
    show("c1");
    EXPECT_EQ(pane->messageEdit()->toPlainText(), QStringLiteral("kept"));

    pane->setOffline(false);
    pane->setDialog(nullptr);
    EXPECT_FALSE(pane->tableView()->isVisible());
    EXPECT_FALSE(pane->messageEdit()->isVisible());
    EXPECT_EQ(pane->widget()->text(), QStringLiteral("To start messaging, select the computer."));
    pane->setOffline(true);
    EXPECT_TRUE(pane->widget()->text().startsWith(QStringLiteral("To start messaging, log in with your ")));
    EXPECT_TRUE(pane->widget()->text().endsWith(QStringLiteral(" account.")));
    EXPECT_FALSE(pane->widget()->text().contains(QStringLiteral("%1")));
}

TEST_F(HistoryPane, RightClickOnAMessageOffersCopyEnabledOnlyWithASelection) {
    hand.message("c1", 7, "a message to click");
    show("c1");
    ASSERT_TRUE(pumpUntil([&] { return pane->model()->rowCount() >= 2; }));
    VLHistoryListTableView* view = pane->tableView();
    const QRect cell = view->visualRect(view->model()->index(view->viewRow(1), 0));
    ASSERT_TRUE(cell.isValid());
    int menus = 0;
    bool copyEnabled = true;
    auto inspect = [&] {
        QTimer::singleShot(150, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                ++menus;
                copyEnabled = menu->actions().value(0) && menu->actions().value(0)->isEnabled();
                menu->close();
            }
        });
    };
    inspect();
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    pumpUntil([&] { return menus == 1; }, 2000);
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(copyEnabled);

    // With the whole message selected, Copy is enabled and puts it on the clipboard.
    VLHistoryListModel* model = pane->model();
    const int scroll = view->verticalScrollBar()->value();
    model->setPressPoint(QPoint(5, cell.top() + scroll + 1), 1);
    model->setDragPoint(QPoint(cell.right() - 1, cell.bottom() + scroll - 1), 1);
    ASSERT_TRUE(model->hasSelection());
    inspect();
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    pumpUntil([&] { return menus == 2; }, 2000);
    EXPECT_TRUE(copyEnabled);
    QApplication::clipboard()->clear();
    view->copyAction()->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QStringLiteral("]:\r\n\ta message to click")))
        << QApplication::clipboard()->text().toStdString();
}

TEST(HistoryRowsBottomToTop, WithoutTheHeaderOperationTheRowsAreShownReversed) {
    forgetHeaderBottomToTopLookup();
    EXPECT_EQ(nullptr, lookUpHeaderBottomToTop()) << "this Qt offers QHeaderView::setBottomToTop";
    HandChat hand{{{"c1", "Operator", true, 0}}};
    hand.message("c1", 1, "older");
    hand.message("c1", 2, "newer");
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    ModelCheckerMessages checker;
    VLHistoryListTableView view;
    auto* model = new VLHistoryListModel(bridge, &view);
    view.setHistoryModel(model);
    ASSERT_TRUE(view.isReversingRows());
    QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    model->setDialog(hand.dialog("c1"));
    ASSERT_GE(model->rowCount(), 3);
    const int rows = model->rowCount();
    EXPECT_EQ(view.model()->rowCount(), rows);
    // The typing row (history row 0) is the last shown row; the newest message just above it.
    EXPECT_TRUE(view.model()->index(rows - 1, 0).data().toMap().value(QStringLiteral("isTypingType")).toBool());
    EXPECT_EQ(view.model()->index(rows - 2, 0).data().toMap().value(QStringLiteral("body")).toString(),
              QStringLiteral("newer"));
    EXPECT_EQ(view.historyRow(rows - 2), 1);
    EXPECT_EQ(view.viewRow(1), rows - 2);
    // A change of one history row repaints its shown row.
    QSignalSpy changes(view.model(), &QAbstractItemModel::dataChanged);
    model->setTyping(hand.dialog("c1"), true);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), rows - 1);
    model->setDialog(nullptr);
    for (const std::string& message : ModelCheckerMessages::messages())
        // The display role carries the whole row as a map for the painter, never a text.
        if (message.find("variant.canConvert<QString>()") == std::string::npos)
            ADD_FAILURE() << message;
}

TEST(HistoryRowsBottomToTop, AQtWithTheHeaderOperationLaysTheRowsOutItself) {
    void* standIn = dlopen(testpaths::headerBottomToTopStandin(), RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(nullptr, standIn) << dlerror();
    auto calls = reinterpret_cast<int (*)()>(dlsym(standIn, "bottomToTopStandInCalls"));
    auto header = reinterpret_cast<void* (*)()>(dlsym(standIn, "bottomToTopStandInHeader"));
    auto flag = reinterpret_cast<bool (*)()>(dlsym(standIn, "bottomToTopStandInFlag"));
    ASSERT_TRUE(calls && header && flag);
    forgetHeaderBottomToTopLookup();
    EXPECT_NE(nullptr, lookUpHeaderBottomToTop());
    {
        HandChat hand{{{"c1", "Operator", true, 0}}};
        KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
        VLHistoryListTableView view;
        auto* model = new VLHistoryListModel(bridge, &view);
        const int before = calls();
        view.setHistoryModel(model);
        EXPECT_EQ(calls(), before + 1);
        EXPECT_EQ(header(), static_cast<void*>(view.verticalHeader()));
        EXPECT_TRUE(flag());
        EXPECT_FALSE(view.isReversingRows());
        EXPECT_EQ(view.model(), model);
        EXPECT_EQ(view.viewRow(1), 1);
    }
    forgetHeaderBottomToTopLookup();
    dlclose(standIn);
}

TEST(InvitationWidget, PaintsTheLineTheBackgroundAndTheCentredHint) {
    VLInvitationWidget widget;
    QPalette palette = widget.palette();
    palette.setBrush(widget.backgroundRole(), QBrush(QColor(QStringLiteral("#ffffff"))));
    widget.setPalette(palette);
    widget.resize(300, 100);
    EXPECT_TRUE(widget.text().isNull());
    QImage plain = widget.grab().toImage();
    // Before a line colour is set the column is black.
    EXPECT_EQ(plain.pixelColor(0, 50), QColor(Qt::black));
    EXPECT_EQ(plain.pixelColor(1, 50), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(150, 50), QColor(Qt::white));

    widget.setLineColor(QColor(QStringLiteral("#e2e2e2")));
    widget.setText(QStringLiteral("To start messaging, select the computer."));
    QImage hinted = widget.grab().toImage();
    EXPECT_EQ(hinted.pixelColor(0, 10), QColor(QStringLiteral("#e2e2e2")));
    // Text pixels lie only in the middle band, in the hint's grey.
    int top = 100, bottom = -1, left = 300, right = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 1; x < 300; ++x)
            if (hinted.pixelColor(x, y) != QColor(Qt::white)) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, top);
    EXPECT_NEAR((top + bottom) / 2.0, 50, 4);
    EXPECT_NEAR((left + right) / 2.0, 150, 4);
    EXPECT_EQ(widget.font().pointSizeF(), 8.0);

    // A one-pixel widget shows only the line.
    widget.resize(1, 20);
    EXPECT_EQ(widget.grab().toImage().pixelColor(0, 5), QColor(QStringLiteral("#e2e2e2")));
}
