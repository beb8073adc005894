// The Account menu follows the cloud scanner's connection state: its status line and which of
// "Open", "Log in" and "Log out" show, also when the state changes on another thread.
#include "MainWindowTestSupport.h"
#include "cloud/VLGSConnection.h"
#include "core/KDictionary.h"
#include "entries/VLGlobalPolicy.h"
#include "mainwindow/VLCloudPagePolicy.h"
#include "mainwindow/VLInfoPageCloud.h"
#include "mainwindow/VLSidebarItem.h"
#include "mainwindow/VLSidebarViewController.h"
#include "serverlist/VLNetScannerInet.h"
#include "system/KNotificationCenter.h"

#include <QAction>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Puts a fake cloud scanner behind a replaced server list and checks what the main window makes of
// it: the Account menu, the sidebar's cloud item and the addresses of the cloud pages. A test sets
// the fake's fields, then calls the window's update method or notifies the scanner's observers,
// and reads texts and visibility back. The last test follows the sign-in nonce from the login
// address through posted tokens to the controller's answer. Each test skips itself where the
// machine's policy forbids the cloud.
K_CLASS_STATICS(StateCloudScanner);
// Answers from plain fields in place of a server, so a test can bring about any state, including
// one the window does not know.
class StateCloudScanner : public KInherits<VLNetScannerInet, StateCloudScanner_statics::typeNameVal> {
public:
    KSmartPtr<KString> hubURL(KDictionary*) override { return kstr("https://cloud.example/"); }
    int32_t cloudState() override { return state.load(); }
    // The pages answer with the parameters in their query, as the cloud builds them.
    KSmartPtr<KString> loginURL(KDictionary* parameters) override {
        // Null means that no sign-in page can be built, which the controller has to report as an
        // alert.
        return signedIn ? page("https://cloud.example/login", parameters) : nullptr;
    }
    KSmartPtr<KString> startPageURL(KDictionary* parameters) override {
        return page("https://cloud.example/start", parameters);
    }
    KSmartPtr<KString> controlsURL(KString* machineUID, KString* actionPath, KDictionary* parameters) override {
        return page("https://cloud.example/m/" + stdText(machineUID) + "/" + stdText(actionPath), parameters);
    }
    // Copies just the two named parameters into the query, in this order; others are dropped, and
    // a null dictionary or an absent value is skipped. The nonce therefore comes last, which the
    // sign-in test relies on when it cuts the nonce out.
    static KSmartPtr<KString> page(const std::string& base, KDictionary* parameters) {
        std::string url = base + "?";
        for (const char* name : {"lang", VLCloudPagePolicy::kNonceParameter})
            if (KSmartPtr<KString> value = parameters ? parameters->stringForKey(kstr(name).get()) : nullptr)
                url += std::string(name) + "=" + stdText(value.get()) + "&";
        // Each pair ends in "&", so the last character is always one too many: "?lang=en&" becomes
        // "?lang=en". With no pair it is the "?" that goes, leaving the bare base.
        url.pop_back();
        return kstr(url.c_str());
    }
    KSmartPtr<KString> accountDisplayName() override { return displayName; }
    // Atomic because the state observers may be called on another thread than the one that sets
    // it.
    std::atomic<int32_t> state{0};
    bool signedIn = true;
    KSmartPtr<KString> displayName;
};

K_CLASS_STATICS(CloudServerList);
// Hands out the fake wherever the program asks its server list for the cloud scanner.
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
        // A failed assertion in the base SetUp only leaves that method. Without this check the
        // list would be replaced in a half-built fixture.
        if (HasFatalFailure())
            return;
        // Replaced before any test makes its controller, so the controller meets the fake from the
        // start.
        cloudList = replaceServerList<CloudServerList>("cloud");
    }

    // What the menu shows at one moment. The fields are filled by position, so their order has to
    // match the list in shown().
    struct Shown {
        std::string status;
        bool hub;
        bool logIn;
        bool logOut;
    };
    // An action's visibility is a property of its own, so the menu need not be open.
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
    // The status line is an action that only shows text, so it must not be clickable.
    EXPECT_FALSE(window->actionNamed(QStringLiteral("accountStatus"))->isEnabled());

    struct Case {
        int32_t state;
        const char* status;
        bool hub, logIn, logOut;
    };
    // Only state 3 offers the hub. "Log out" shows for 3 and 13, "Log in" for all the others, so
    // exactly one of the two is visible. 11 and 42 have no text of their own and appear with their
    // number.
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
        // Called directly, so the menu is up to date on return and no events have to be pumped.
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
    std::thread announcer([&] { cloudList->scanner->stateObservers.notifyAll(cloudList->scanner.get()); });
    // The notification has returned by now, but the menu changes only when the main thread handles
    // its events, hence the pumping below. The last case left state 42, so the new text can come
    // only from this change.
    announcer.join();
    ASSERT_TRUE(pumpUntil([&] { return shown(window).status == "Confirm Required"; }, 20000));

    // Once destroyed, the controller no longer listens.
    c->destroy();
    // A leftover observer would later call into a destroyed controller.
    EXPECT_EQ(0u, cloudList->scanner->stateObservers.count());
}

TEST_F(VLMainWindowAccountMenu, TheSidebarsCloudItemFollowsTheSignInWithTheAccountsNameElseItsEMail) {
    if (!globalPolicyAllowsCloud())
        GTEST_SKIP() << "the policy of this machine forbids the cloud: there is no cloud item";
    KSmartPtr<VLGSConnection> connection = VLGSConnection::sharedConnection();
    ASSERT_NE(nullptr, connection);
    // The connection is shared by the whole program, so its login is kept here and put back at the
    // end for the tests that follow.
    KSmartPtr<KString> previousLogin = connection->login();
    TestMainWindowController* c = makeController();
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    VLSidebarItem* item = window->sidebar()->cloudItem();
    ASSERT_NE(nullptr, item);

    struct Case {
        const char* login;
        const char* name;
        int32_t state;
        const char* title;
        const char* status;
    };
    // Without a login the item says "Sign in", even with a name and state 3. With one, the title
    // is the name, or the e-mail if the name is null or empty. The status follows the state alone.
    const Case cases[] = {
        {nullptr, "Ann", 3, "Sign in", ""},
        {"ann@example.test", "Ann", 3, "Ann", "Ready"},
        {"ann@example.test", nullptr, 3, "ann@example.test", "Ready"},
        {"ann@example.test", "", 0, "ann@example.test", "Not logged in"},
        {"ann@example.test", "Ann", 11, "Ann", "Unknown status (11)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        connection->setCredentials(test.login ? kstr(test.login).get() : nullptr, nullptr);
        cloudList->scanner->displayName = test.name ? kstr(test.name) : nullptr;
        cloudList->scanner->state = test.state;
        // Login, name and state are all set first, so that one update sees them together.
        window->cloudConnectionStateChanged();
        EXPECT_EQ(test.title, item->title().toStdString());
        EXPECT_EQ(test.status, item->subtitle().toStdString());
    }
    connection->setCredentials(previousLogin.get(), nullptr);
}

TEST_F(VLMainWindowAccountMenu, SignInPagesComeFromTheCloudScannerWithTheNonceOnlyOnTheSignInPage) {
    if (!globalPolicyAllowsCloud())
        GTEST_SKIP() << "the policy of this machine forbids the cloud";
    TestMainWindowController* c = makeController();
    c->activate();
    ASSERT_NE(nullptr, c->mainWindow());

    // The cloud pages read the controller's addresses and state.
    ASSERT_TRUE(VLInfoPageCloud::services().loginURL);
    // Asking for the address also issues a new nonce, the one the tokens further down have to
    // carry.
    const std::string login = stdText(VLInfoPageCloud::services().loginURL().get());
    const std::string marker = std::string(VLCloudPagePolicy::kNonceParameter) + "=";
    const size_t at = login.find(marker);
    ASSERT_NE(std::string::npos, at) << login;
    EXPECT_EQ(0u, login.rfind("https://cloud.example/login?", 0)) << login;
    // Takes everything after the marker, which is the nonce alone because the fake writes it last.
    const std::string nonce = login.substr(at + marker.size());
    EXPECT_EQ(32u, nonce.size()) << login;
    cloudList->scanner->state = 13;
    ASSERT_TRUE(VLInfoPageCloud::services().cloudScanner);
    EXPECT_EQ(13, VLInfoPageCloud::services().cloudScanner()->cloudState());
    const std::string start = stdText(VLInfoPageCloud::services().startPageURL().get());
    EXPECT_EQ(std::string::npos, start.find(marker)) << "only the sign-in page carries the nonce: " << start;
    // The controller takes the path first and the machine second, the scanner the other way round.
    // The expected "m/M-7/reports" would catch a mix-up.
    const std::string controls = stdText(c->cloudControlsURL(kstr("reports").get(), kstr("M-7").get()).get());
    EXPECT_EQ(0u, controls.rfind("https://cloud.example/m/M-7/reports", 0)) << controls;
    EXPECT_EQ(std::string::npos, controls.find(marker)) << controls;

    // The page's tokens count with the nonce of the last sign-in page (the start page and the
    // controls page issued none).
    KSmartPtr<KMutableDictionary> tokens = KMutableDictionary::dictionary();
    // The nonce sent back is the one cut out of the login address. Had the start or controls page
    // issued another, it would be out of date by now.
    tokens->setObjectForKey(kstr(nonce.c_str()).get(), kstr(VLCloudPagePolicy::kNonceParameter).get());
    tokens->setObjectForKey(kstr("0").get(), kstr("status").get());
    tokens->setObjectForKey(kstr("A").get(), kstr("access_token").get());
    tokens->setObjectForKey(kstr("R").get(), kstr("refresh_token").get());
    KNotificationCenter::defaultCenter()->postNotificationName(kstr("gsauthTokens").get(), tokens.get(), nullptr);
    // Read right after the post: an empty failure text and no alert mean that the tokens were
    // accepted.
    EXPECT_EQ("", c->lastSignInFailure());
    EXPECT_TRUE(c->alerts.empty());

    // Log in: a page can be built, so no alert; the sidebar shows the cloud item.
    c->cloudLogin();
    EXPECT_TRUE(c->alerts.empty());
    EXPECT_EQ("__sidebar_item_uid_cloud__", stdText(c->mainWindow()->currentScannerUID()));
    // Without the account data the scanner builds no sign-in page: the alert says so.
    cloudList->scanner->signedIn = false;
    c->cloudLogin();
    // Exactly one alert: the successful login before it added none.
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("Server Error: Bad WebAuth URL", c->alerts[0].text);

    // Destroyed, the controller no longer answers for the pages.
    c->destroy();
    // The entry is a function that a controller fills in. It has to be empty after destroy(), or a
    // page could call into a controller that is gone.
    EXPECT_FALSE(VLInfoPageCloud::services().loginURL);
}

}  // namespace
