// A set master password holds the main window back: activation opens nothing until the start
// continued past the password, and then opens the window once.
#include "MainWindowTestSupport.h"

#include "../../support/TestSkips.h"
#include "keyboard/VLWindowServerInfo.h"
#include "shell/VLDispatcher.h"

#include <gtest/gtest.h>

namespace {

// The dispatcher's start and nothing else: continueStart lets the start past the password.
K_CLASS_STATICS(StartOnlyDispatcher);
class StartOnlyDispatcher : public KInherits<VLDispatcher, StartOnlyDispatcher_statics::typeNameVal> {
public:
    void start() override {}
    void continueStart() override { markStartContinued(); }
    void terminate() override {}
    bool processArguments(KArray*) override { return false; }
    KSmartPtr<KObject> focusedViewer() override { return nullptr; }
    void openMultiViewer(KArray*) override {}
    void removeMultiViewerController(KObject*) override {}
};

class VLMainWindowActivation : public MainWindowFixture {
protected:
    void TearDown() override {
        settings->removeObjectForKey(kstr("masterPassword").get());
        MainWindowFixture::TearDown();
    }
};

TEST_F(VLMainWindowActivation, TheDispatcherDefersUntilTheStartContinuedPastTheMasterPassword) {
    KSmartPtr<StartOnlyDispatcher> dispatcher = kNew<StartOnlyDispatcher>();
    settings->removeObjectForKey(kstr("masterPassword").get());
    EXPECT_FALSE(dispatcher->isActivationDeferred()) << "no password, nothing to wait for";
    settings->setObjectForKey(kstr("stored hash").get(), kstr("masterPassword").get());
    EXPECT_TRUE(dispatcher->isActivationDeferred());
    EXPECT_TRUE(dispatcher->isActivationDeferred()) << "asking again still waits";
    dispatcher->continueStart();
    EXPECT_FALSE(dispatcher->isActivationDeferred());
}

TEST_F(VLMainWindowActivation, NoWindowOpensWhileTheMasterPasswordIsPending) {
    // The shared dispatcher of the tests never continued its start.
    KSmartPtr<VLDispatcher> shared = VLDispatcher::sharedDispatcher();
    ASSERT_NE(nullptr, shared);
    settings->setObjectForKey(kstr("stored hash").get(), kstr("masterPassword").get());
    ASSERT_TRUE(shared->isActivationDeferred());
    TestMainWindowController* c = makeController();
    c->activate();
    c->activate();
    EXPECT_EQ(nullptr, c->mainWindow()) << "neither created nor raised";

    // Without the guard the same controller opens its window once, and raises it afterwards.
    settings->removeObjectForKey(kstr("masterPassword").get());
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    c->activate();
    EXPECT_EQ(window, c->mainWindow());
}

TEST_F(VLMainWindowActivation, TheShownWindowLearnsTheFrameTheWindowManagerPutsAroundIt) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "only a window manager puts a frame around the window";
    settings->removeObjectForKey(kstr("masterPassword").get());
    KSmartPtr<VLWindowServerInfo> info = VLWindowServerInfo::sharedInfo();
    ASSERT_NE(nullptr, info);
    TestMainWindowController* c = makeController();
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    // The frame as Qt reads it from the same announcement of the window manager.
    auto frameKnown = [&] {
        const QRect inner = window->geometry();
        const QRect outer = window->frameGeometry();
        const VLFrameMargins& margins = info->frameMargins();
        return outer != inner && margins.left == inner.left() - outer.left() &&
               margins.top == inner.top() - outer.top() && margins.right == outer.right() - inner.right() &&
               margins.bottom == outer.bottom() - inner.bottom();
    };
    EXPECT_TRUE(pumpUntil(frameKnown)) << "margins " << info->frameMargins().left << ", " << info->frameMargins().top
                                       << ", " << info->frameMargins().right << ", " << info->frameMargins().bottom;
}

}  // namespace
