// The main window's way into the chat: one chat window controller on the cloud scanner, the
// Window menu's Chat showing its window, and a cloud computer's "Chat" action, which opens the
// window on that computer's chat.
#include "MainWindowTestSupport.h"
#include "chat/VLChatWindowController.h"
#include "entries/VLGlobalPolicy.h"
#include "serverlist/VLNetScannerInet.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

K_CLASS_STATICS(ChatCloudScanner);
class ChatCloudScanner : public KInherits<VLNetScannerInet, ChatCloudScanner_statics::typeNameVal> {
public:
    int32_t cloudState() override { return 0; }
};

K_CLASS_STATICS(ChatServerList);
class ChatServerList : public KInherits<VLServerList, ChatServerList_statics::typeNameVal> {
public:
    using KInherits::KInherits;
    KSmartPtr<VLNetScannerInet> cloudScanner() override { return scanner; }
    KSmartPtr<ChatCloudScanner> scanner = kNew<ChatCloudScanner>();
};

class VLMainWindowChat : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        chatList = replaceServerList<ChatServerList>("chat");
    }
    KSmartPtr<ChatServerList> chatList;
};

}  // namespace

TEST_F(VLMainWindowChat, TheWindowMenuAndACloudComputersActionOpenTheChat) {
    if (!globalPolicyAllowsCloud())
        GTEST_SKIP() << "the policy of this machine forbids the cloud: there is no chat";
    TestMainWindowController* c = makeController();
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    VLChatWindowController* chat = window->chatWindowController();
    ASSERT_NE(nullptr, chat);
    EXPECT_FALSE(chat->window()->isVisible());
    EXPECT_TRUE(chat->window()->windowTitle().endsWith(QStringLiteral(" Chat")));

    window->showChatAction();
    ASSERT_TRUE(pumpUntil([&] { return chat->window()->isVisible(); }));
    chat->window()->close();
    ASSERT_FALSE(chat->window()->isVisible());

    // A cloud computer's "Chat" action reaches the window through the controller.
    c->startChatWithServer(kstr("machine-7").get());
    ASSERT_TRUE(pumpUntil([&] { return chat->window()->isVisible(); }));
    // Offline there is no dialog yet: the computer waits for it.
    ASSERT_TRUE(chat->pendingMachineUID());
    EXPECT_EQ(stdText(chat->pendingMachineUID().get()), "machine-7");
    chat->window()->close();
}
