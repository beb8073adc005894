// Enter and a double click on a computer of the server page perform the first of its actions, as
// the action pane lists them; the actions that only the menus offer stay out of their reach.
#include "MainWindowTestSupport.h"

#include "../../KeModules/FakeCloudService.h"
#include "cloud/VLGSConnection.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "dispatcher/VLServerAction.h"
#include "entries/VLServerInfo.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLServerViewController.h"
#include "serverlist/VLCloudSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Every action the page performs, as the action log line names it.
struct PerformedActions {
    static PerformedActions& shared() {
        static PerformedActions actions;
        return actions;
    }
    static void sink(int32_t, const char*, const void*, const char* message) {
        static const char kPrefix[] = "action: performing action:";
        if (!message || std::strncmp(message, kPrefix, sizeof kPrefix - 1) != 0)
            return;
        PerformedActions& actions = shared();
        std::lock_guard<std::mutex> lock(actions.mutex);
        actions.lines.emplace_back(message);
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

class VLServerPageDefaultAction : public MainWindowFixture {
protected:
    void TearDown() override {
        // The program's cloud connection forgets the account's permissions again (a register
        // without a permission list), and points where nothing listens.
        if (signedIn) {
            service.setReply("/api/register", fakecloud::plistReply(fakecloud::registerReplyDictionary(0)));
            KSmartPtr<VLGSConnection> cloud = VLGSConnection::sharedConnection();
            cloud->connectIfNeeded();
            EXPECT_TRUE(pumpUntil([&] { return cloud->isConnected(); }, 10000));
            cloud->disconnect();
            EXPECT_EQ(nullptr, cloud->userPermissions());
        }
        if (list && listedMachines)
            list->cloudMachineListReceived(false, KMutableArray::array().get());
        if (list)
            list->setGSURL(kstr("http://127.0.0.1:9/").get());
        service.stop();
        MainWindowFixture::TearDown();
    }

    // The program's cloud connection registered with an account that grants only these
    // permissions, then disconnected: it keeps what the register said.
    void grantOnly(std::initializer_list<const char*> granted) {
        KSmartPtr<KMutableDictionary> reply = fakecloud::registerReplyDictionary(0);
        KSmartPtr<KMutableArray> permissions = KMutableArray::array();
        for (const char* each : granted)
            permissions->addObject(kstr(each).get());
        reply->setObjectForKey(permissions.get(), kstr("user_permissions").get());
        service.setReply("/api/register", fakecloud::plistReply(reply));
        list->setGSURL(kstr(service.baseURL().c_str()).get());
        KSmartPtr<VLGSConnection> cloud = VLGSConnection::sharedConnection();
        ASSERT_NE(nullptr, cloud);
        signedIn = true;
        cloud->connectIfNeeded();
        ASSERT_TRUE(pumpUntil([&] { return cloud->isConnected(); }, 10000)) << "the register is answered";
        cloud->disconnect();
        ASSERT_NE(nullptr, cloud->userPermissions());
    }

    // A cloud computer with a VNC service, stored as the cloud's machine list stores it; its UID.
    std::string storeCloudComputer(const char* name) {
        KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(
            kstr(name).get(), kstr("M1")->stringByAppendingString(RFBServerSettings::cloudHostSuffix()));
        info->addConnection(kstr("connectionTypeVNC").get(), 5900);
        list->cloudMachineListReceived(true, KArray::arrayWithObject(info.get()).get());
        listedMachines = true;
        KSmartPtr<KMutableArray> stored = list->storedServers();
        for (uint64_t i = 0; stored && i < stored->count(); ++i)
            if (auto* computer = kQueryClass<VLCloudSettings>(stored->objectPointerAtIndex(i)))
                return stdText(computer->serverUid().get());
        return "";
    }

    fakecloud::Service service;
    bool signedIn = false;
    bool listedMachines = false;
};

TEST_F(VLServerPageDefaultAction, EnterAndADoubleClickRunNoMenuOnlyActionOfACloudComputer) {
    useSharedServerList();
    ASSERT_NE(nullptr, list);
    ASSERT_GT(service.port(), 0);
    // The account may regroup computers but neither control nor edit them: the computer's list is
    // the layout markers, then the menu's removal from the cloud.
    grantOnly({"edit_groups"});
    const std::string uid = storeCloudComputer("Console Office");
    ASSERT_FALSE(uid.empty());
    TestMainWindowController* c = makeController();
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    VLServerViewController* page = window->serverPage();
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    page->searchField()->setText(QStringLiteral("Console Office"));
    ASSERT_TRUE(pumpUntil([&] { return page->model()->rowCount() == 1; }));
    page->selectServers(KArray::arrayWithObject(kstr(uid.c_str()).get()).get());
    ASSERT_TRUE(pumpUntil([&] {
        KSmartPtr<KMutableArray> ids = page->model()->actionIdentifiers();
        return ids && ids->containsObject(kstr("removeFromCloud").get());
    }));
    KSmartPtr<KArray> actions = page->model()->actions();
    ASSERT_TRUE(actions && actions->count() > 0);
    auto* first = kQueryClass<VLServerAction>(actions->objectPointerAtIndex(0));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("_flex", stdText(first->name()));

    VLServerListTableView* table = page->tableView();
    const QRect cell = table->visualRect(page->model()->indexForServerUID(kstr(uid.c_str()).get()));
    ASSERT_TRUE(cell.isValid());
    PerformedActions::shared().lines.clear();
    const KLogSink previous = setLogSink(&PerformedActions::sink);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Return);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCoreApplication::processEvents();
    setLogSink(previous);
    EXPECT_EQ(nullptr, QApplication::activeModalWidget()) << "nothing asks to remove the computer";
    EXPECT_TRUE(c->alerts.empty());
    EXPECT_TRUE(c->editorsShown.empty());
    // What they performed is the first of the computer's actions, a layout marker, and nothing
    // else. The stored list is not asked: the program's cloud connection may change it while the
    // test runs, so it does not tell whether an action ran.
    std::lock_guard<std::mutex> lock(PerformedActions::shared().mutex);
    const std::vector<std::string>& performed = PerformedActions::shared().lines;
    EXPECT_FALSE(performed.empty());
    for (const std::string& line : performed)
        EXPECT_NE(std::string::npos, line.find("<VLServerAction: _flex>")) << line;
}

}  // namespace
