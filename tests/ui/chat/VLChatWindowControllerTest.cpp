// The chat window controller over a hand-fed chat model under Xvfb: a computer's chat asked for
// before its dialog exists is selected once the dialog arrives (only the last one asked for), a
// message shows the hidden window with its dialog unless automatic showing is off, closing the
// window or Escape in the history clears the choice, and going offline shows the log-in hint
// with the filter disabled.
#include "chat/VLChatWindowController.h"
#include "../UITestEnvironment.h"
#include "ChatUITestSupport.h"
#include "chat/VLDialogListModel.h"
#include "chat/VLDialogListViewController.h"
#include "chat/VLHistoryListModel.h"
#include "chat/VLHistoryListViewController.h"
#include "chat/VLInvitationWidget.h"
#include "widgets/VLLineEditWithClearButton.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace chattest;

namespace {

K_CLASS_STATICS(SwitchDelegate);
// A hand delegate whose login the test switches.
class SwitchDelegate : public KInherits<HandDelegate, SwitchDelegate_statics::typeNameVal> {
public:
    bool isLoggedIn() override { return loggedInNow; }
    bool loggedInNow = true;
};

struct Computer {
    std::string chatUID;
    std::string machineUID;
    std::string name;
    int64_t unread;
};

class ChatWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller.reset(new VLChatWindowController(hand.chat, delegate.get(), nullptr));
        // The hand-fed packets go through the delegate the controller gave the model.
        hand.delegate = delegate;
        delegate->loggedIn();
        pumpUntil([] { return false; }, 20);
    }
    void TearDown() override { controller.reset(); }

    // The account's chat list: one dialog per computer, its peer at that machine.
    void chats(const std::vector<Computer>& computers) {
        KSmartPtr<KMutableArray> list = KMutableArray::array();
        KSmartPtr<KMutableDictionary> users = dict();
        for (const Computer& computer : computers) {
            KSmartPtr<KMutableDictionary> participant = dict();
            put(participant, "uid", text("u-" + computer.chatUID));
            put(participant, "machineuid", text(computer.machineUID));
            KSmartPtr<KMutableDictionary> element = dict();
            put(element, "chatuid", text(computer.chatUID));
            put(element, "participants", KArray::arrayWithObject(participant));
            put(element, "counter", KNumber::numberWithLongLong(computer.unread));
            list->addObject(element);
            KSmartPtr<KMutableDictionary> info = dict();
            put(info, "name", text(computer.name));
            KSmartPtr<KMutableDictionary> user = dict();
            put(user, "info", info);
            put(users, ("u-" + computer.chatUID).c_str(), user);
        }
        KSmartPtr<KMutableDictionary> result = dict();
        put(result, "query", KSTR("set-chats"));
        put(result, "selfuid", KSTR("me"));
        put(result, "users", users);
        put(result, "chats", list);
        hand.deliver("iq", "", result);
        pumpUntil([] { return false; }, 30);
    }
    VLChatDialog* shown() { return controller->history()->model()->dialog().get(); }
    QWidget* window() { return controller->window(); }

    HandChat hand{{}};
    KSmartPtr<SwitchDelegate> delegate = kNew<SwitchDelegate>();
    std::unique_ptr<VLChatWindowController> controller;
};

}  // namespace

TEST_F(ChatWindowControllerTest, TheLastComputerAskedForIsSelectedOnceItsDialogExists) {
    controller->chatWithComputer(KSTR("m-1"));
    controller->chatWithComputer(KSTR("m-2"));
    ASSERT_TRUE(controller->pendingMachineUID());
    EXPECT_EQ(std::string(controller->pendingMachineUID()->UTF8String()), "m-2");
    controller->showChatWindow();
    EXPECT_EQ(shown(), nullptr);

    chats({{"c-1", "m-1", "One", 0}, {"c-2", "m-2", "Two", 0}});
    ASSERT_TRUE(pumpUntil([&] { return shown() != nullptr; }));
    EXPECT_EQ(shown(), hand.dialog("c-2"));
    EXPECT_EQ(hand.chat->selectedDialog().get(), hand.dialog("c-2"));
    EXPECT_FALSE(controller->pendingMachineUID());
    // A computer whose dialog exists is selected at once.
    controller->chatWithComputer(KSTR("m-1"));
    pumpUntil([&] { return shown() == hand.dialog("c-1"); }, 10000);
    EXPECT_EQ(shown(), hand.dialog("c-1"));
    EXPECT_FALSE(controller->pendingMachineUID());
}

TEST_F(ChatWindowControllerTest, AMessageShowsTheHiddenWindowWithItsDialogUnlessAutoShowingIsOff) {
    chats({{"c-1", "m-1", "One", 0}, {"c-2", "m-2", "Two", 0}});
    ASSERT_FALSE(window()->isVisible());
    controller->setAutoShowingChatWindow(false);
    hand.message("c-2", 5, "not shown");
    // Time for a wrong show of the window: none may come.
    pumpUntil([] { return false; }, 100);
    EXPECT_FALSE(window()->isVisible());

    controller->setAutoShowingChatWindow(true);
    hand.message("c-2", 6, "shown");
    ASSERT_TRUE(pumpUntil([&] { return window()->isVisible() && shown() != nullptr; }));
    EXPECT_EQ(shown(), hand.dialog("c-2"));
    VLDialogListModel* list = controller->dialogList()->model();
    EXPECT_EQ(list->openDialogIndex(), list->rowForDialogUid(QStringLiteral("c-2")));
}

TEST_F(ChatWindowControllerTest, ClosingTheWindowOrEscapeInTheHistoryClearsTheChoice) {
    chats({{"c-1", "m-1", "One", 0}});
    ASSERT_NE(nullptr, hand.dialog("c-1"));
    controller->showChatWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window(), 5000));
    controller->chatWithComputer(KSTR("m-1"));
    ASSERT_EQ(shown(), hand.dialog("c-1"));

    QTest::keyClick(controller->history()->messageEdit(), Qt::Key_Escape);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(hand.chat->selectedDialog());

    controller->chatWithComputer(KSTR("m-1"));
    ASSERT_EQ(shown(), hand.dialog("c-1"));
    window()->close();
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(hand.chat->selectedDialog());
    EXPECT_EQ(shown(), nullptr);
    // Shown again, the window opens on no dialog.
    controller->showChatWindow();
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(ChatWindowControllerTest, OfflineShowsTheLogInHintAndDisablesTheFilter) {
    chats({{"c-1", "m-1", "One", 0}});
    EXPECT_EQ(controller->history()->widget()->text(), QStringLiteral("To start messaging, select the computer."));
    EXPECT_TRUE(controller->dialogList()->filterField()->isEnabled());
    delegate->loggedInNow = false;
    delegate->loggedIn();
    ASSERT_TRUE(pumpUntil([&] { return !controller->dialogList()->filterField()->isEnabled(); }));
    EXPECT_TRUE(controller->history()->widget()->text().startsWith(QStringLiteral("To start messaging, log in")));
    EXPECT_EQ(controller->dialogList()->model()->rowCount(), 0);
    // Back online, the dialogs come back with the next list.
    delegate->loggedInNow = true;
    delegate->loggedIn();
    chats({{"c-1", "m-1", "One", 0}});
    ASSERT_TRUE(pumpUntil([&] { return controller->dialogList()->filterField()->isEnabled(); }));
    EXPECT_EQ(controller->dialogList()->model()->rowCount(), 1);
}
