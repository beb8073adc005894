// The dialog list pane under Xvfb over a hand-fed chat model: the filter refills the list, a
// click announces a dialog once, Escape and a click below the rows clear the choice, a filter
// that hides the open dialog clears it and scrolls to the top, the hover follows the pointer,
// and a disabled filter is empty and looks enabled.
#include "../UITestEnvironment.h"
#include "ChatUITestSupport.h"
#include "chat/VLChatSelectorBridge.h"
#include "chat/VLDialogListModel.h"
#include "chat/VLDialogListTableView.h"
#include "chat/VLDialogListViewController.h"
#include "system/KLocalize.h"
#include "widgets/VLLineEditWithClearButton.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace chattest;

namespace {

std::vector<Peer> manyPeers() {
    std::vector<Peer> peers = {
        {"c-alice", "Alice", true, 0}, {"c-bob", "Bob", true, 0}, {"c-carol", "Carol", false, 2}};
    for (int i = 0; i < 12; ++i)
        peers.push_back({"c-more" + std::to_string(i), "More " + std::to_string(i), false, 0});
    return peers;
}

class DialogListPane : public ::testing::Test {
protected:
    void SetUp() override {
        pane.reset(new VLDialogListViewController(bridge, nullptr));
        pane->widget()->resize(230, 400);
        pane->widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane->widget(), 5000));
    }
    void TearDown() override {
        delete pane->widget();
        pane.reset();
    }
    int rowOf(const char* uid) { return pane->model()->rowForDialogUid(QString::fromLatin1(uid)); }
    QPoint centreOf(int row) { return pane->tableView()->visualRect(pane->model()->index(row, 0)).center(); }
    void click(const QPoint& at) {
        QTest::mouseClick(pane->tableView()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        pumpUntil([] { return false; }, 20);
    }

    HandChat hand{manyPeers()};
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    std::unique_ptr<VLDialogListViewController> pane;
};

}  // namespace

TEST_F(DialogListPane, TheFilterRefillsTheListAndClearingItRestoresAll) {
    EXPECT_EQ(pane->model()->rowCount(), 15);
    pane->filterField()->setText(QStringLiteral("bO"));
    EXPECT_EQ(pane->model()->rowCount(), 1);
    EXPECT_EQ(rowOf("c-bob"), 0);
    pane->filterField()->setText(QStringLiteral("more 1"));
    EXPECT_EQ(pane->model()->rowCount(), 3);  // 1, 10, 11
    pane->filterField()->setText(QString());
    EXPECT_EQ(pane->model()->rowCount(), 15);
}

TEST_F(DialogListPane, AClickAnnouncesADialogOnceAndEscapeOrBelowTheRowsClearsIt) {
    QSignalSpy chosen(pane.get(), &VLDialogListViewController::selectedDialogChangedSignal);
    click(centreOf(rowOf("c-bob")));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("c-bob"));
    EXPECT_EQ(pane->model()->openDialogIndex(), rowOf("c-bob"));
    // The open dialog's row again: nothing new.
    click(centreOf(rowOf("c-bob")));
    EXPECT_EQ(chosen.count(), 1);

    // Escape: an empty uid, the list stays where it was.
    pane->tableView()->verticalScrollBar()->setValue(20);
    QTest::keyClick(pane->tableView(), Qt::Key_Escape);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toString(), QString());
    EXPECT_EQ(pane->tableView()->verticalScrollBar()->value(), 20);
    EXPECT_TRUE(pane->tableView()->selectionModel()->selectedRows().isEmpty());

    // Below the last row the selection goes and the model hears of it.
    pane->filterField()->setText(QStringLiteral("alice"));
    chosen.clear();
    click(centreOf(0));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(pane->model()->selectedDialogUids(), QList<QString>{QStringLiteral("c-alice")});
    click(QPoint(50, 300));
    EXPECT_TRUE(pane->tableView()->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(pane->model()->selectedDialogUids().isEmpty());
}

TEST_F(DialogListPane, AFilterHidingTheOpenDialogClearsItAndScrollsToTheTop) {
    // The last row's dialog is the open one.
    const int row = pane->model()->rowCount() - 1;
    const QString last =
        pane->model()->data(pane->model()->index(row, 0)).toMap().value(QStringLiteral("dialogUid")).toString();
    ASSERT_FALSE(last.isEmpty());
    hand.chat->selectDialogWithUID(kStringFromQString(last));
    pane->reloadDialogs();
    EXPECT_EQ(pane->tableView()->selectionModel()->selectedRows().value(0).row(), row);
    // Selected as the last row, it is scrolled to the bottom.
    QScrollBar* bar = pane->tableView()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    QSignalSpy chosen(pane.get(), &VLDialogListViewController::selectedDialogChangedSignal);
    pane->filterField()->setText(QStringLiteral("nobody"));
    ASSERT_GE(chosen.count(), 1);
    EXPECT_EQ(chosen.last().at(0).toString(), QString());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(pane->tableView()->selectionModel()->selectedRows().isEmpty());
    hand.chat->clearSelectedDialog();
}

TEST_F(DialogListPane, TheHoverFollowsThePointerAndLeavesWithIt) {
    VLDialogListTableView* view = pane->tableView();
    QTest::mouseMove(view->viewport(), centreOf(1));
    ASSERT_TRUE(pumpUntil([&] { return view->hoveredRow() == 1; }, 2000));
    EXPECT_EQ(pane->model()->data(pane->model()->index(1, 0)).toMap().value(QStringLiteral("_entireCell")).toInt(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(pane->model()->data(pane->model()->index(1, 0)).toMap().value(QStringLiteral("_entireCell"), 0).toInt(),
              0);
    EXPECT_EQ(view->verticalScrollBar()->singleStep(), 10);
}

TEST_F(DialogListPane, ADisabledFilterIsEmptyAndLooksEnabled) {
    pane->filterField()->setText(QStringLiteral("bob"));
    pane->setFilterEnabled(false);
    EXPECT_TRUE(pane->filterField()->text().isEmpty());
    EXPECT_FALSE(pane->filterField()->isEnabled());
    EXPECT_EQ(pane->model()->rowCount(), 15);
    const QPalette palette = pane->filterField()->palette();
    const QPalette::ColorRole role = pane->filterField()->backgroundRole();
    EXPECT_EQ(palette.color(QPalette::Disabled, role), palette.color(QPalette::Active, role));
    pane->setFilterEnabled(true);
    EXPECT_TRUE(pane->filterField()->isEnabled());
}
