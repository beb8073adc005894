// The bridge from the chat model to the chat window's Qt objects: notifications arrive on a
// later turn of the event loop, reach only the receivers attached then, and the observer lists
// hold exactly one set of the bridge's selectors per observed dialog.
#include "chat/VLChatSelectorBridge.h"
#include "../UITestEnvironment.h"
#include "ChatUITestSupport.h"
#include "chat/VLDialogListModel.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chattest;

namespace {

struct WindowRecorder : VLChatWindowEvents {
    void chatDidUpdate(VLChat*) override { ++updates; }
    void chatDidReceiveMessage(VLChatDialog*, KDictionary* description) override {
        messages.push_back(description ? description->count() : 0);
    }
    int updates = 0;
    std::vector<uint64_t> messages;
};

struct HistoryRecorder : VLChatHistoryEvents {
    void updateTitleSubtitle(VLChatDialog* dialog) override { titles.push_back(dialog); }
    void setTyping(VLChatDialog* dialog, bool typing) override { typings.push_back({dialog, typing}); }
    void dialogDidInsertRows(VLChatDialog*, KIndexSet* positions) override { inserted += positions->count(); }
    void dialogDidUpdateRows(VLChatDialog*, KIndexSet* positions, KDictionary*) override {
        updated += positions->count();
    }
    std::vector<VLChatDialog*> titles;
    std::vector<std::pair<VLChatDialog*, bool>> typings;
    uint64_t inserted = 0;
    uint64_t updated = 0;
};

void drain() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
    }
}

template <class T>
size_t targeting(const std::vector<KSmartPtr<T>>& observers, KObject* target) {
    size_t n = 0;
    for (const auto& observer : observers)
        n += observer->targetIsEqual(target) ? 1 : 0;
    return n;
}

}  // namespace

TEST(ChatSelectorBridge, PostsToLaterTurnAndOnlyToAttachedReceivers) {
    HandChat hand({{"c1", "Ann", true, 0}, {"c2", "Bob", true, 0}});
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    WindowRecorder window;
    HistoryRecorder history;
    bridge->setWindowController(&window);
    bridge->setHistoryListModel(&history);
    KSmartPtr<KArray> dialogs = hand.chat->sortedDialogs();
    bridge->setDialogs(dialogs);
    bridge->setCurrentDialog(hand.dialog("c1"));

    // Nothing runs inside the model's own operation.
    hand.message("c1", 10, "hello");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(history.inserted, 0u);
    drain();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_GT(history.inserted, 0u);
    history.typings.clear();

    // Typing of the current dialog reaches the history without a dialog list model; typing of
    // another dialog does not.
    hand.typing("c2");
    hand.typing("c1");
    drain();
    ASSERT_EQ(history.typings.size(), 1u);
    EXPECT_EQ(history.typings[0].first, hand.dialog("c1"));
    EXPECT_TRUE(history.typings[0].second);

    // A receiver detached while its notification is on the way gets nothing.
    hand.message("c2", 11, "late");
    bridge->setWindowController(nullptr);
    drain();
    EXPECT_EQ(window.messages.size(), 1u);

    // The bridge goes while a notification is posted: the post holds it until it has run.
    bridge->setHistoryListModel(nullptr);
    hand.message("c1", 12, "after");
    bridge = nullptr;
    drain();
    VLChatDialog* first = hand.dialog("c1");
    EXPECT_TRUE(first->insertObservers.empty());
    EXPECT_TRUE(first->changeObservers.empty());
    EXPECT_TRUE(hand.chat->messageObservers.empty());
    EXPECT_TRUE(hand.chat->updateObservers.empty());
}

TEST(ChatSelectorBridge, OneSetOfSelectorsPerObservedDialog) {
    HandChat hand({{"c1", "Ann", true, 0}, {"c2", "Bob", false, 0}});
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    // Something else observes the dialog too, and stays first.
    KSmartPtr<VLChatSelectorBridge> other = kNew<VLChatSelectorBridge>(hand.chat.get());
    KSmartPtr<KArray> dialogs = hand.chat->sortedDialogs();
    other->setDialogs(dialogs);
    bridge->setDialogs(dialogs);
    bridge->setDialogs(dialogs);
    for (uint64_t i = 0; i < dialogs->count(); ++i) {
        VLChatDialog* dialog = kQueryClass<VLChatDialog>(dialogs->objectPointerAtIndex(i));
        SCOPED_TRACE(i);
        EXPECT_EQ(targeting(dialog->changeObservers, bridge.get()), 1u);
        EXPECT_EQ(targeting(dialog->typingObservers, bridge.get()), 1u);
        EXPECT_EQ(targeting(dialog->unreadObservers, bridge.get()), 1u);
        ASSERT_EQ(dialog->changeObservers.size(), 2u);
        EXPECT_TRUE(dialog->changeObservers[0]->targetIsEqual(other.get()));
    }
    bridge->setDialogs(nullptr);
    for (uint64_t i = 0; i < dialogs->count(); ++i) {
        VLChatDialog* dialog = kQueryClass<VLChatDialog>(dialogs->objectPointerAtIndex(i));
        EXPECT_EQ(targeting(dialog->changeObservers, bridge.get()), 0u);
        EXPECT_EQ(targeting(dialog->typingObservers, bridge.get()), 0u);
        EXPECT_EQ(targeting(dialog->unreadObservers, bridge.get()), 0u);
        EXPECT_EQ(dialog->changeObservers.size(), 1u);
    }
    // The model's lists keep one pair per bridge.
    EXPECT_EQ(hand.chat->messageObservers.size(), 2u);
    other->setDialogs(nullptr);
}

TEST(ChatSelectorBridge, TypingOfAnotherDialogRefreshesOnlyItsRow) {
    HandChat hand({{"c1", "Ann", true, 0}, {"c2", "Bob", true, 0}});
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    HistoryRecorder history;
    bridge->setHistoryListModel(&history);
    VLDialogListModel model(bridge, nullptr);
    model.setTableWidth(300);
    model.setDialogs(hand.chat->sortedDialogs());
    bridge->setCurrentDialog(hand.dialog("c1"));
    const int row = model.rowForDialogUid(QStringLiteral("c2"));
    ASSERT_GE(row, 0);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    hand.typing("c2");
    drain();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), row);
    EXPECT_TRUE(model.data(model.index(row, 0)).toMap().value("isTyping").toBool());
    EXPECT_TRUE(history.typings.empty());
    bridge->setHistoryListModel(nullptr);
}
