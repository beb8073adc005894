// The import of what was kept while signed out into the account's storage: what is copied, what
// is kept, what the user is told and when the menu offers it; and the offer window that a sign-in
// to the tests' cloud service brings up over the program's own dispatcher and server list.
#include "MainWindowTestSupport.h"

#include "../../KeModules/FakeCloudService.h"
#include "cloud/VLGSConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "entries/RDGServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "mainwindow/VLStorageDialogWindow.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLStorageImportStats.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLStorageDialogController.h"
#include "system/KLocalize.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

// How often the list told its tunnel-server and gateway observers.
K_CLASS_STATICS(ImportObserverCounts);
class ImportObserverCounts : public KInherits<KObject, ImportObserverCounts_statics::typeNameVal> {
public:
    void sshServers(VLServerList*) { ++ssh; }
    void rdGateways(VLServerList*) { ++gateways; }
    int ssh = 0;
    int gateways = 0;
};

namespace {

class VLStorageImportTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        settings->setBoolForKey(false, kstr("doNotShowStorageImportDialog").get());
    }

    // The local list gives way to one signed in to an account over the same data folder.
    void signIn() {
        list->stop();
        list = kNew<VLServerList>(keychain);
        uitest::startServerList(list, dir.kpath("data"),
                                VLServerStorageNames::defaultNames()->namesWithCloudID(kstr("acct-1")).get());
    }

    std::vector<std::string> storedNames() {
        std::vector<std::string> names;
        KSmartPtr<KMutableArray> stored = list->storedServers();
        for (uint64_t i = 0; i < stored->count(); ++i)
            if (auto* entry = kQueryClass<VLCommonSettings>(stored->objectPointerAtIndex(i)))
                names.push_back(stdText(entry->name().get()));
        std::sort(names.begin(), names.end());
        return names;
    }

    bool importOffered() {
        QAction* item = controller->mainWindow()->actionNamed(QStringLiteral("importLegacyStorage"));
        return item && item->isEnabled();
    }
};

TEST_F(VLStorageImportTest, TheLocalStorageItselfCannotBeImportedAndNothingChanges) {
    save("Alpha", "127.0.0.1");
    TestMainWindowController* c = makeController();
    c->importLocalStorage();
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("Import failed with error: -1.", c->alerts[0].text);
    EXPECT_EQ("OK", c->alerts[0].first);
    EXPECT_FALSE(settings->boolForKey(kstr("doNotShowStorageImportDialog").get()));
    c->createMainWindow();
    EXPECT_FALSE(importOffered()) << "nothing is signed in";
}

TEST_F(VLStorageImportTest, CopiesEntriesGroupsAndTunnelsOnceAndKeepsWhatTheAccountHas) {
    const std::string office = addGroup("Office");
    KSmartPtr<VLCommonSettings> alpha = save("Alpha", "127.0.0.1", {office});
    KSmartPtr<VLCommonSettings> beta = save("Beta", "127.0.0.2");
    KSmartPtr<SSHServerSettings> tunnel = kNew<SSHServerSettings>(keychain);
    tunnel->setUid(kstr("T1"));
    tunnel->setValueForKey(kstr("gate.lan"), kstr("ssh.tunnelHost"));
    ASSERT_GE(list->storage()->storeSSHServer(tunnel), 0);
    const std::string betaUID = stdText(beta->serverUid().get());

    signIn();
    EXPECT_TRUE(storedNames().empty()) << "the account starts with its own, empty storage";
    // The account already holds Beta, renamed there: the import keeps it as it is.
    KSmartPtr<KObject> copied = beta->copy();
    KSmartPtr<VLCommonSettings> accountBeta(kQueryClass<VLCommonSettings>(copied.get()));
    accountBeta->setValueForKey(kstr("Beta at work"), kstr("name"));
    list->saveServerSettings(accountBeta.get());

    TestMainWindowController* c = makeController();
    c->createMainWindow();
    EXPECT_TRUE(importOffered());
    c->importLocalStorage();
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("Your data was successfully imported!", c->alerts[0].text);
    EXPECT_TRUE(settings->boolForKey(kstr("doNotShowStorageImportDialog").get()));
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta at work"}), storedNames());
    ASSERT_NE(nullptr, list->groupScannerWithUID(kstr(office.c_str()).get()));
    KSmartPtr<KArray> inOffice = list->storedServersInGroup(kstr(office.c_str()).get());
    ASSERT_EQ(1u, inOffice->count());
    EXPECT_EQ(stdText(alpha->serverUid().get()),
              stdText(kQueryClass<VLCommonSettings>(inOffice->objectPointerAtIndex(0))->serverUid().get()));
    EXPECT_NE(nullptr, list->storage()->sshServerWithUID(kstr("T1").get(), false));
    EXPECT_EQ("Beta at work", stdText(list->storedServerWithUID(kstr(betaUID.c_str()).get())->name().get()));

    // A second import finds nothing new, and still says so.
    settings->setBoolForKey(false, kstr("doNotShowStorageImportDialog").get());
    c->importLocalStorage();
    ASSERT_EQ(2u, c->alerts.size());
    EXPECT_EQ("No new data was found.", c->alerts[1].text);
    EXPECT_TRUE(settings->boolForKey(kstr("doNotShowStorageImportDialog").get()));
    EXPECT_EQ(2u, storedNames().size());
}

TEST_F(VLStorageImportTest, AnEmptyLocalStorageIsNotOffered) {
    signIn();
    TestMainWindowController* c = makeController();
    c->createMainWindow();
    EXPECT_FALSE(importOffered());
    c->importLocalStorage();
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("No new data was found.", c->alerts[0].text);
}

// Any storage can be the source, also while nothing is signed in: what the list's storage lacks
// by UID comes over and is counted, and the observers hear once of each kind that was stored.
TEST_F(VLStorageImportTest, ImportsAnyStorageIntoTheListsOwnAndTellsTheObserversOfWhatCame) {
    KSmartPtr<VLCommonSettings> alpha = save("Alpha", "127.0.0.1");
    KSmartPtr<SSHServerSettings> tunnel = kNew<SSHServerSettings>(keychain);
    tunnel->setUid(kstr("T1"));
    tunnel->setValueForKey(kstr("gate.lan"), kstr("ssh.tunnelHost"));
    ASSERT_GE(list->storage()->storeSSHServer(tunnel), 0);
    KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(keychain.get());
    gateway->setValueForKey(kstr("rdg.lan"), kstr("rdp.tsgHost"));
    ASSERT_GE(list->storage()->storeRDGateway(gateway), 0);

    KSmartPtr<VLServerList> other = kNew<VLServerList>(keychain);
    uitest::startServerList(other, dir.kpath("other"));
    KSmartPtr<ImportObserverCounts> heard = kNew<ImportObserverCounts>();
    other->sshServerObservers.add(heard.get(), &ImportObserverCounts::sshServers);
    other->rdGatewayObservers.add(heard.get(), &ImportObserverCounts::rdGateways);

    // The counts are handed out at once, also when nothing can be imported.
    KSmartPtr<VLStorageImportStats> stats;
    EXPECT_LT(other->importStorage(nullptr, &stats), 0);
    ASSERT_TRUE(stats);
    EXPECT_EQ(0, stats->total());

    EXPECT_EQ(0, other->importStorage(list->storage(), &stats));
    ASSERT_TRUE(stats);
    EXPECT_EQ(1, stats->servers);
    EXPECT_EQ(1, stats->sshServers);
    EXPECT_EQ(1, stats->rdGateways);
    EXPECT_EQ(0, stats->commonCredentials);
    EXPECT_EQ(1, heard->ssh);
    EXPECT_EQ(1, heard->gateways);
    EXPECT_NE(nullptr, other->storage()->sshServerWithUID(kstr("T1").get(), false));
    EXPECT_NE(nullptr, other->storage()->rdGatewayWithUID(gateway->uid().get(), false));
    EXPECT_NE(nullptr, other->storedServerWithUID(alpha->serverUid().get()));

    // Again: everything is there already, so nothing is counted and nobody is told.
    EXPECT_EQ(0, other->importStorage(list->storage(), &stats));
    EXPECT_EQ(0, stats->total());
    EXPECT_EQ(1, heard->ssh);
    EXPECT_EQ(1, heard->gateways);
    other->stop();
}

// A user signs in to an account of the tests' cloud service while computers of the local storage
// are there: the program's own dispatcher, server list and storage dialog controller, and the
// offer shown as a window on the tests' X display.
class VLStorageImportOfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!globalPolicyAllowsCloud())
            GTEST_SKIP() << "the policy of this machine forbids the cloud: nobody signs in";
        registerMainWindowClasses();
        ASSERT_TRUE(folder.valid());
        ASSERT_GT(service.port(), 0);
        // The account's sign-in names it; its machine list is empty and its long poll idles.
        KSmartPtr<KMutableDictionary> reg = fakecloud::registerReplyDictionary(1);
        KSmartPtr<KMutableDictionary> user = KMutableDictionary::mutableDictionary();
        user->setObjectForKey(kstr("acct-7").get(), kstr("uid").get());
        user->setObjectForKey(kstr("ann@example.org").get(), kstr("email").get());
        reg->setObjectForKey(user.get(), kstr("user_info").get());
        service.setReply("/api/register", fakecloud::plistReply(reg));
        KSmartPtr<KMutableDictionary> machines = KMutableDictionary::mutableDictionary();
        machines->setObjectForKey(KNumber::numberWithInt(0), kstr("status").get());
        machines->setObjectForKey(KMutableArray::array().get(), kstr("machines").get());
        service.setReply("/api/machinelist", fakecloud::plistReply(machines));
        KSmartPtr<KMutableDictionary> idle = KMutableDictionary::mutableDictionary();
        idle->setObjectForKey(KNumber::numberWithInt(0), kstr("status").get());
        idle->setObjectForKey(kstr("timeout").get(), kstr("msgtype").get());
        idle->setObjectForKey(KMutableArray::array().get(), kstr("machines").get());
        fakecloud::Reply poll = fakecloud::plistReply(idle);
        poll.delayMs = 300;
        service.setReply("/api/machinelistupdate", poll);

        settings = KAppSettings::defaultSettings();
        settings->setBoolForKey(false, kstr("doNotShowStorageImportDialog").get());
        settings->removeObjectForKey(kstr("masterPassword").get());
        // An earlier test of the binary may have left the shared list started over a folder of its
        // own, gone with that test: this test's computers are kept, and looked for, in its folder.
        if (KSmartPtr<VLServerList> earlier = VLServerList::sharedServerList())
            if (earlier->isStarted())
                earlier->stop();
        list = uitest::startedSharedServerList(folder.kpath("data"));
        ASSERT_TRUE(list && list->isStarted());
        ASSERT_FALSE(list->isAccountStorage()) << "the test starts signed out";
        list->setGSURL(kstr(service.baseURL().c_str()).get());
    }
    void TearDown() override {
        if (VLStorageDialogWindow* open = VLStorageDialogWindow::currentWindow())
            open->close();
        if (dispatcher)
            dispatcher = nullptr;
        // Signed out: the account's user (its e-mail, which the main window's cloud item shows)
        // is forgotten too, or a later test of the binary would start signed in to it.
        if (KSmartPtr<VLGSConnection> connection = list ? list->gsConnection() : nullptr) {
            connection->setTokens(nullptr, nullptr);
            connection->logout();
            connection->disconnect();
        }
        // Signed out again; the next start sets the shared list up anew, over its own folder.
        if (list) {
            list->removeGSAuth();
            list->setGSURL(kstr("http://127.0.0.1:9/").get());
            list->stop();
        }
        // The shared controller lives as long as the program (a destroyed one opens no window
        // again): its window is only hidden between tests.
        if (auto* main = kQueryClass<VLMainWindowControllerQt>(VLMainWindowController::sharedController().get()))
            if (VLMainWindow* window = main->mainWindow())
                window->hide();
        list = nullptr;
        if (settings)
            settings->setBoolForKey(false, kstr("doNotShowStorageImportDialog").get());
        service.stop();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A computer kept in the local storage, while signed out; its UID.
    std::string keepLocally(const char* name, const char* address) {
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            kstr("connectionTypeVNC").get(), kstr(name).get(), kstr(address).get(), list->keychain().get());
        entry->generateServerUid();
        list->saveServerSettings(entry.get());
        return stdText(entry->serverUid().get());
    }

    // The program's start: the dispatcher starts over the shared list, the start continues (no
    // master password) and makes the main window.
    void startProgram() {
        dispatcher = kNew<VLConnectionDispatcher>();
        dispatcher->start();
        dispatcher->continueStart();
    }

    // What the user does on the sign-in page's success: the tokens go to the cloud connection,
    // which registers with the account; the list then switches to the account's storage.
    void signIn() {
        KSmartPtr<VLGSConnection> connection = list->gsConnection();
        ASSERT_TRUE(connection);
        connection->setTokens(kstr("access-7").get(), kstr("refresh-7").get());
        connection->connectIfNeeded();
        ASSERT_TRUE(pumpUntil([&] { return list->isAccountStorage(); }, 20000)) << "the account's storage loads";
    }

    std::vector<std::string> storedNames() {
        std::vector<std::string> names;
        KSmartPtr<KMutableArray> stored = list->storedServers();
        for (uint64_t i = 0; stored && i < stored->count(); ++i)
            if (auto* entry = kQueryClass<VLCommonSettings>(stored->objectPointerAtIndex(i)))
                names.push_back(stdText(entry->name().get()));
        std::sort(names.begin(), names.end());
        return names;
    }

    // The offer window, once it shows on the display.
    VLStorageDialogWindow* shownOffer() {
        pumpUntil(
            [] {
                return VLStorageDialogWindow::currentWindow() && VLStorageDialogWindow::currentWindow()->isVisible();
            },
            10000);
        VLStorageDialogWindow* window = VLStorageDialogWindow::currentWindow();
        if (window && !QTest::qWaitForWindowExposed(window, 5000))
            return nullptr;
        return window;
    }
    // No offer window comes within a while.
    bool noOfferComes() {
        pumpUntil([] { return false; }, 700);
        return VLStorageDialogWindow::currentWindow() == nullptr;
    }

    static void click(QWidget* window, const char* button) {
        auto* target = window->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(nullptr, target) << button;
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // Answers the next message box with OK; its text lands in `told`.
    void answerNextMessage(std::shared_ptr<QString> told) {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, told] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            *told = box->text();
            poll->stop();
            poll->deleteLater();
            box->accept();
        });
        poll->start(20);
    }

    bool stored(const std::string& cloudID, const std::string& uid) {
        QFileInfo file(QString::fromStdString(stdText(folder.kpath("data").get()) + "/" + cloudID + "/servers/" + uid +
                                              ".vlserver"));
        return file.exists();
    }

    TemporaryDirectory folder;
    fakecloud::Service service;
    KSmartPtr<KAppSettings> settings;
    KSmartPtr<VLServerList> list;
    KSmartPtr<VLConnectionDispatcher> dispatcher;
};

TEST_F(VLStorageImportOfferTest, ASignInOffersTheLocalComputersAndImportCopiesThemIntoTheAccount) {
    const std::string alpha = keepLocally("Alpha", "10.0.0.1");
    const std::string beta = keepLocally("Beta", "10.0.0.2");
    startProgram();
    EXPECT_TRUE(noOfferComes()) << "signed out, the local storage is the list's own";

    signIn();
    VLStorageDialogWindow* window = shownOffer();
    ASSERT_NE(nullptr, window) << "the offer shows after the sign-in";
    EXPECT_TRUE(window->isModal());
    EXPECT_TRUE(storedNames().empty()) << "the account's storage starts empty";
    const QString text = window->findChild<QLabel*>(QStringLiteral("offerText"))->text();
    const QString product = qStringFromKString(VLPlatformHelper::sharedHelper()->productName().get());
    EXPECT_TRUE(text.startsWith(product + QStringLiteral(" uses separate storage for each account.")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("%K")));
    EXPECT_TRUE(text.contains(QStringLiteral("File > Import legacy storage")));
    // Buttons in their order, left to right.
    const int dontShowX = window->findChild<QPushButton*>(QStringLiteral("dontShowAgain"))->x();
    const int importX = window->findChild<QPushButton*>(QStringLiteral("import"))->x();
    const int cancelX = window->findChild<QPushButton*>(QStringLiteral("cancel"))->x();
    EXPECT_LT(dontShowX, importX);
    EXPECT_LT(importX, cancelX);

    auto told = std::make_shared<QString>();
    answerNextMessage(told);
    click(window, "import");
    ASSERT_TRUE(pumpUntil([&] { return !told->isEmpty(); }, 10000)) << "the import reports its result";
    EXPECT_EQ("Your data was successfully imported!", told->toStdString());
    EXPECT_EQ(nullptr, VLStorageDialogWindow::currentWindow()) << "the window closed";
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), storedNames());
    EXPECT_TRUE(stored("acct-7", alpha) && stored("acct-7", beta)) << "written to the account's storage";
    EXPECT_TRUE(stored("", alpha) && stored("", beta)) << "the local storage is only read";
    EXPECT_TRUE(settings->boolForKey(kstr("doNotShowStorageImportDialog").get())) << "a done import offers no more";
}

TEST_F(VLStorageImportOfferTest, DontShowAgainEndsTheOffersWithoutImporting) {
    keepLocally("Alpha", "10.0.0.1");
    startProgram();
    signIn();
    VLStorageDialogWindow* window = shownOffer();
    ASSERT_NE(nullptr, window);
    click(window, "dontShowAgain");
    EXPECT_TRUE(pumpUntil([] { return VLStorageDialogWindow::currentWindow() == nullptr; }));
    EXPECT_TRUE(settings->boolForKey(kstr("doNotShowStorageImportDialog").get()));
    EXPECT_TRUE(storedNames().empty()) << "nothing was imported";

    // The next start, signed in to the same account with the same local computers: no offer.
    dispatcher = nullptr;
    startProgram();
    EXPECT_TRUE(noOfferComes());
    EXPECT_TRUE(VLStorageDialogController::sharedController()->offerStorageImport())
        << "the offer counts as dealt with";
    EXPECT_TRUE(noOfferComes());
}

TEST_F(VLStorageImportOfferTest, AHomeThatSwitchedTheOfferOffNeverShowsIt) {
    settings->setBoolForKey(true, kstr("doNotShowStorageImportDialog").get());
    keepLocally("Alpha", "10.0.0.1");
    startProgram();
    signIn();
    EXPECT_TRUE(noOfferComes());
    EXPECT_EQ((std::vector<std::string>{}), storedNames());
}

TEST_F(VLStorageImportOfferTest, CancelEscapeAndTheCloseButtonLeaveEverythingAndASecondOfferRaisesTheOne) {
    keepLocally("Alpha", "10.0.0.1");
    startProgram();
    signIn();
    ASSERT_NE(nullptr, shownOffer());
    KSmartPtr<VLStorageDialogController> controller = VLStorageDialogController::sharedController();
    ASSERT_TRUE(controller);
    const std::vector<std::function<void(VLStorageDialogWindow*)>> closings = {
        [](VLStorageDialogWindow* window) { click(window, "cancel"); },
        [](VLStorageDialogWindow* window) { QTest::keyClick(window, Qt::Key_Escape); },
        [](VLStorageDialogWindow* window) { window->close(); },
    };
    for (size_t i = 0; i < closings.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_TRUE(controller->offerStorageImport());
        }
        VLStorageDialogWindow* window = shownOffer();
        ASSERT_NE(nullptr, window);
        // Asking again while it is open brings the same window to the front.
        EXPECT_TRUE(controller->offerStorageImport());
        EXPECT_EQ(window, VLStorageDialogWindow::currentWindow());
        const QWidgetList windows = QApplication::topLevelWidgets();
        EXPECT_EQ(1, std::count_if(windows.begin(), windows.end(), [](QWidget* widget) {
                      return qobject_cast<VLStorageDialogWindow*>(widget) && widget->isVisible();
                  }));
        closings[i](window);
        EXPECT_TRUE(pumpUntil([] { return VLStorageDialogWindow::currentWindow() == nullptr; }));
        EXPECT_FALSE(settings->boolForKey(kstr("doNotShowStorageImportDialog").get()));
        EXPECT_TRUE(storedNames().empty()) << "nothing was imported";
    }
    // The dispatcher made its one offer of the run.
    EXPECT_TRUE(dispatcher->isStorageImportOffered());
}

}  // namespace
