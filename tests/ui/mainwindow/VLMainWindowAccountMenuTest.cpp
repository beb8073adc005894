// The Account menu follows the cloud scanner's connection state: its status line and which of
// "Open", "Log in" and "Log out" show, also when the state changes on another thread.
#include "MainWindowTestSupport.h"
#include "entries/VLGlobalPolicy.h"
#include "serverlist/VLNetScannerInet.h"

#include <QAction>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

K_CLASS_STATICS(StateCloudScanner);
class StateCloudScanner : public KInherits<VLNetScannerInet, StateCloudScanner_statics::typeNameVal> {
public:
    KSmartPtr<KString> hubURL(KString*) override { return kstr("https://cloud.example/"); }
    int32_t cloudState() override { return state.load(); }
    std::atomic<int32_t> state{0};
};

K_CLASS_STATICS(CloudServerList);
class CloudServerList : public KInherits<VLServerList, CloudServerList_statics::typeNameVal> {
public:
    using KInherits::KInherits;
    KSmartPtr<VLNetScannerInet> cloudScanner() override { return scanner; }
    KSmartPtr<StateCloudScanner> scanner = kNew<StateCloudScanner>();
};

class VLMainWindowAccountMenu : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        list->stop();
        cloudList = kNew<CloudServerList>(keychain.get());
        cloudList->setUp(dir.kpath("cloud"), VLServerStorageNames::defaultNames(), nullptr, nullptr,
                         kstr("com.kestal.velmoralinux"), kstr("vl-l"), kstr("1.0"));
        cloudList->setGSURL(kstr("http://127.0.0.1:9/"));
        cloudList->start();
        list = cloudList;
    }

    struct Shown {
        std::string status;
        bool hub;
        bool logIn;
        bool logOut;
    };
    Shown shown(VLMainWindow* window) const {
        return {window->actionNamed(QStringLiteral("accountStatus"))->text().toStdString(),
                window->actionNamed(QStringLiteral("openHub"))->isVisible(),
                window->actionNamed(QStringLiteral("logIn"))->isVisible(),
                window->actionNamed(QStringLiteral("logOut"))->isVisible()};
    }

    KSmartPtr<CloudServerList> cloudList;
};

TEST_F(VLMainWindowAccountMenu, StatusLineAndItemsFollowTheCloudState) {
    if (!globalPolicyAllowsCloud())
        GTEST_SKIP() << "the policy of this machine forbids the cloud: there is no Account menu";
    TestMainWindowController* c = makeController();
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_NE(nullptr, window->actionNamed(QStringLiteral("accountStatus")));
    EXPECT_FALSE(window->actionNamed(QStringLiteral("accountStatus"))->isEnabled());

    struct Case {
        int32_t state;
        const char* status;
        bool hub, logIn, logOut;
    };
    const Case cases[] = {
        {0, "Not logged in", false, true, false},
        {1, "Not logged in", false, true, false},
        {3, "Logged in: ", true, false, true},
        {13, "Confirm Required", false, false, true},
        {6, "Connecting...", false, true, false},
        {9, "SSL error", false, true, false},
        {12, "Waiting for network...", false, true, false},
        {11, "Unknown status (11)", false, true, false},
        {42, "Unknown status (42)", false, true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.state);
        cloudList->scanner->state = test.state;
        window->cloudConnectionStateChanged();
        const Shown now = shown(window);
        if (test.state == 3)
            EXPECT_EQ(0u, now.status.rfind(test.status, 0)) << now.status;  // followed by the e-mail
        else
            EXPECT_EQ(test.status, now.status);
        EXPECT_EQ(test.hub, now.hub);
        EXPECT_EQ(test.logIn, now.logIn);
        EXPECT_EQ(test.logOut, now.logOut);
    }

    // A change announced on another thread reaches the menu on the main one.
    cloudList->scanner->state = 13;
    std::thread announcer([&] { cloudList->scanner->connectionStateObservers.notifyAll(cloudList->scanner.get()); });
    announcer.join();
    ASSERT_TRUE(pumpUntil([&] { return shown(window).status == "Confirm Required"; }, 20000));

    // Once destroyed, the controller no longer listens.
    c->destroy();
    EXPECT_EQ(0u, cloudList->scanner->connectionStateObservers.count());
}

}  // namespace
