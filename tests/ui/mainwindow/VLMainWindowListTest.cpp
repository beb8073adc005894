// The main window over a server list of three groups and fifty computers: the list shows a
// group's computers, Delete asks and removes, a drop on a group adds it to the computers' groups,
// and the selection and the sidebar's choice are kept in the settings.
#include "MainWindowTestSupport.h"

#include "../../support/TestSkips.h"
#include "mainwindow/VLGroupListModel.h"
#include "mainwindow/VLGroupListTableView.h"
#include "mainwindow/VLGroupListViewController.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLServerViewController.h"
#include "mainwindow/VLSidebarViewController.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs a shell command in the background while the event loop runs, until it ends.
void runPumping(const std::string& command) {
    // A writable array is needed because mkstemp puts the unique name in place of the X letters.
    char pattern[] = "/tmp/velmora-mwdrag-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0)
        return;
    ::close(fd);
    // The end is signalled by a second file. The one from mkstemp exists from the start, so its
    // presence would say nothing about the command.
    const std::string done = std::string(pattern) + ".done";
    // The closing ampersand lets system() return at once while the shell goes on. The marker is
    // touched after the command whether it succeeded or not, so a failed command ends the wait
    // too; its output and exit status are dropped.
    if (std::system(("{ (" + command + ") >/dev/null 2>&1; touch '" + done + "'; } &").c_str()) != 0)
        return;
    // The wait has to keep the event loop running, because the command sends input that this same
    // process must handle. If the marker does not appear, the wait ends at its limit.
    pumpUntil([&] { return ::access(done.c_str(), F_OK) == 0; }, 15000);
    ::unlink(done.c_str());
    ::unlink(pattern);
}

// Handling one event can post others, so a few short rounds are made. Deferred deletions are sent
// explicitly, since processEvents() alone does not carry out those that wait for the control to
// return to an outer event loop.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Prepares the same list and an open window for each test. The pointers to the window and its page
// belong to the controller made in SetUp, so a test that destroys it must ask the new controller
// for its window and not use these members.
class VLMainWindowList : public MainWindowFixture {
protected:
    // The order matters: the groups come first because the computers are saved with their
    // identifiers, and the settings are written before the controller is made because the window
    // reads them when it opens.
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Delete acts by the selection's actions, which are read from the shared list.
        useSharedServerList();
        ASSERT_NE(nullptr, list);
        for (const char* name : {"Office", "Lab", "Home"})
            groups.push_back(addGroup(name));
        // The numbers 100 to 149 have the same length, so sorting by name keeps the order in which
        // the computers are made. Row i of the full list is therefore uids[i].
        for (int i = 0; i < 50; i++) {
            const std::string name = "Computer " + std::to_string(100 + i);
            const std::string address = "10.1.0." + std::to_string(i + 1);
            // Ten in the first group, ten in the second, thirty in none.
            std::vector<std::string> in;
            if (i < 10)
                in.push_back(groups[0]);
            else if (i < 20)
                in.push_back(groups[1]);
            uids.push_back(stdText(save(name.c_str(), address.c_str(), in)->serverUid().get()));
        }
        settings->setIntForKey(0, kstr("mac.serverListMode").get());
        settings->setIntForKey(0, kstr("mac.serversSortType").get());
        // Without this the window would try to restore a selection left by something before the
        // test.
        settings->removeObjectForKey(kstr("lastServerUids").get());
        c = makeController();
        c->activate();
        window = c->mainWindow();
        ASSERT_NE(nullptr, window);
        page = window->serverPage();
    }
    void TearDown() override {
        // The tests' selections are written under this key, and the computers they name do not
        // outlive the test.
        settings->removeObjectForKey(kstr("lastServerUids").get());
        MainWindowFixture::TearDown();
    }

    int rows() { return page->model()->rowCount(); }
    // Starts from an empty selection and adds one row after another. The Rows flag widens the one
    // cell in column 1 to its whole row, and plain Select keeps the rows already added.
    void selectRows(std::vector<int> rowsToSelect) {
        page->tableView()->clearSelection();
        for (int row : rowsToSelect)
            page->tableView()->selectionModel()->select(page->model()->index(row, 1),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::vector<std::string> groups;
    std::vector<std::string> uids;
    TestMainWindowController* c = nullptr;
    VLMainWindow* window = nullptr;
    VLServerViewController* page = nullptr;
};

TEST_F(VLMainWindowList, ShowsAllComputersAndEachGroupsOwn) {
    EXPECT_EQ(stdText(list->allServersScanner()->uid().get()), stdText(window->currentScannerUID()));
    EXPECT_EQ(50, rows());
    window->selectScannerWithUID(kstr(groups[0].c_str()).get());
    EXPECT_EQ(10, rows());
    // The choice is in the settings right after the selection, without waiting for the window to
    // close.
    EXPECT_EQ(groups[0], stdText(settings->stringForKey(kstr("lastScannerUID").get()).get()));
    window->selectScannerWithUID(kstr(groups[2].c_str()).get());
    EXPECT_EQ(0, rows());
    // The search field filters the list.
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    // The filter matches part of the name: "Computer 14" fits 140 to 149, which makes ten rows.
    page->searchField()->setText(QStringLiteral("Computer 14"));
    EXPECT_EQ(10, rows());
    page->searchField()->clear();
    EXPECT_EQ(50, rows());
}

TEST_F(VLMainWindowList, TheSidebarSwitchesBetweenGroupsNearbyAndTheCloud) {
    KSmartPtr<VLNetScanner> nearby = list->nearbyScanner();
    // With a nearby scanner, the order becomes group, nearby, cloud, group, so each step moves to
    // another kind of item and the last one shows that a group's computers come back after the
    // cloud.
    std::vector<std::string> choices = {groups[1], "__sidebar_item_uid_cloud__", groups[0]};
    if (nearby && nearby->uid())
        choices.insert(choices.begin() + 1, stdText(nearby->uid().get()));
    for (const std::string& choice : choices) {
        window->sidebar()->selectScannerWithUID(kstr(choice.c_str()).get());
        // The choice is made in the sidebar and read from the window, so the test waits for it to
        // travel from one to the other.
        EXPECT_TRUE(pumpUntil([&] { return stdText(window->currentScannerUID()) == choice; })) << choice;
        // No row count is checked for the nearby scanner, as it depends on the network the test
        // runs in.
        if (choice == groups[0] || choice == groups[1]) {
            EXPECT_EQ(10, rows()) << choice;
        } else if (choice == "__sidebar_item_uid_cloud__") {
            EXPECT_EQ(0, rows()) << "the cloud item shows no stored computers";
        }
    }
}

TEST_F(VLMainWindowList, DeleteAsksAndRemovesTheSelectedComputers) {
    selectRows({0, 1});
    ASSERT_EQ(2u, page->selectedServerUIDs()->count());
    c->answer = 1;
    page->tableView()->setFocus();
    QTest::keyClick(page->tableView(), Qt::Key_Delete);
    ASSERT_EQ(1u, c->alerts.size());
    EXPECT_EQ("Do you want to remove Computer 100, Computer 101?", c->alerts[0].text);
    EXPECT_EQ(50u, list->storedServers()->count());
    c->answer = 0;
    // Cancelling left the selection as it was, so the same key asks about the same two computers
    // again, and this time the first button is pressed.
    QTest::keyClick(page->tableView(), Qt::Key_Delete);
    EXPECT_EQ(48u, list->storedServers()->count());
    EXPECT_EQ(nullptr, list->storedServerWithUID(kstr(uids[0].c_str()).get()));
    // The list has lost the computers as soon as the question is answered, while the rows may
    // follow later through the event loop.
    EXPECT_TRUE(pumpUntil([&] { return rows() == 48; }));
}

// Delete and Backspace ask when the key is let go on the list, not while it is held, and a key
// pressed in another field and let go over the list asks nothing.
TEST_F(VLMainWindowList, DeleteAsksWhenTheKeyIsLetGoOnTheList) {
    selectRows({0});
    ASSERT_EQ(1u, page->selectedServerUIDs()->count());
    c->answer = 1;
    page->tableView()->setFocus();
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        // The alerts add up over both keys, so each round compares with the number it started
        // from.
        const size_t before = c->alerts.size();
        QTest::keyPress(page->tableView(), key);
        EXPECT_EQ(before, c->alerts.size()) << key << ": nothing is asked while the key is held";
        QTest::keyRelease(page->tableView(), key);
        EXPECT_EQ(before + 1, c->alerts.size()) << key;
        // The press goes to the filter field and only the release to the list. The list must
        // therefore ask only for a release whose press it saw itself, and the number stays where
        // the complete key stroke left it.
        QTest::keyPress(page->searchField(), key);
        QTest::keyRelease(page->tableView(), key);
        EXPECT_EQ(before + 1, c->alerts.size()) << key << ": pressed in the filter field";
    }
    EXPECT_EQ(50u, list->storedServers()->count());
}

TEST_F(VLMainWindowList, ADropOnAGroupAddsItAndKeepsTheOthers) {
    // One computer already belongs to the first group and the other to none, so after the drop
    // they have two groups and one.
    QList<QString> dropped = {QString::fromStdString(uids[0]), QString::fromStdString(uids[30])};
    window->serversDroppedSlot(dropped, QString::fromStdString(groups[0]), QString::fromStdString(groups[2]));
    KSmartPtr<KArray> first = list->storedServerWithUID(kstr(uids[0].c_str()).get())->categories();
    ASSERT_EQ(2u, first->count());
    EXPECT_TRUE(first->containsObject(kstr(groups[0].c_str()).get()));
    EXPECT_TRUE(first->containsObject(kstr(groups[2].c_str()).get()));
    EXPECT_EQ(1u, list->storedServerWithUID(kstr(uids[30].c_str()).get())->categories()->count());
    EXPECT_EQ(groups[2], stdText(window->currentScannerUID())) << "the window follows the drop";
    // The target group was empty before, so its two rows are exactly the dropped computers.
    EXPECT_EQ(2, rows());
    // A second drop of the same computer changes nothing; an empty drop does nothing.
    window->serversDroppedSlot(dropped, QString::fromStdString(groups[0]), QString::fromStdString(groups[2]));
    EXPECT_EQ(2u, list->storedServerWithUID(kstr(uids[0].c_str()).get())->categories()->count());
    window->serversDroppedSlot({}, QString::fromStdString(groups[0]), QString::fromStdString(groups[1]));
    // The second group still has the ten computers it was set up with.
    EXPECT_EQ(10u, list->storedServersInGroup(kstr(groups[1].c_str()).get())->count());
}

TEST_F(VLMainWindowList, ARealDragPutsAComputerIntoAGroup) {
    if (!hasWindowManager())
        SKIP_OR_FAIL_IN_CI() << "the drag needs the window manager";
    // From the first group, so that the drag carries the group it comes from.
    window->selectScannerWithUID(kstr(groups[0].c_str()).get());
    ASSERT_EQ(10, rows());
    window->resize(1000, 600);
    window->activateMainWindow();
    ASSERT_TRUE(pumpUntil([&] { return window->isActiveWindow(); }));
    // The positions are worked out next, so the layout has to be finished by then, or the pointer
    // would go to where the row was before.
    settle();
    VLServerListTableView* table = page->tableView();
    const QRect cell = table->visualRect(page->model()->index(0, 1));
    // The rectangle is relative to the table's viewport, while the pointer is moved in screen
    // coordinates.
    const QPoint from = table->viewport()->mapToGlobal(cell.center());
    VLGroupListTableView* groupsView = window->sidebar()->groupListPage()->tableView();
    const QModelIndex target = window->sidebar()->groupListPage()->model()->indexForUID(kstr(groups[2].c_str()).get());
    ASSERT_TRUE(target.isValid());
    const QPoint to = groupsView->viewport()->mapToGlobal(groupsView->visualRect(target).center());
    // The press that starts the drag also selects the row: a click before it would make the two
    // presses a double click whenever the X server, busy, stamped them closer together than the
    // double-click time, and a double click starts no drag.
    char command[512];
    // The first move, 30 right and 5 down with the button held, takes the pointer past the
    // distance at which Qt starts a drag. The stop halfway and the pauses give the application
    // time to start the drag and to see it arrive over the group before the button is let go.
    snprintf(command, sizeof command,
             "DISPLAY=%s xdotool mousemove %d %d sleep 0.3 mousedown 1 sleep 0.2 mousemove %d %d sleep 0.2 "
             "mousemove %d %d sleep 0.3 mousemove %d %d sleep 0.5 mouseup 1",
             testDisplay().c_str(), from.x(), from.y(), from.x() + 30, from.y() + 5, (from.x() + to.x()) / 2,
             (from.y() + to.y()) / 2, to.x(), to.y());
    runPumping(command);
    // The command may have ended before the drop is fully handled, so the result is waited for.
    EXPECT_TRUE(pumpUntil([&] { return list->storedServersInGroup(kstr(groups[2].c_str()).get())->count() == 1; }))
        << "the dropped computer joins the group";
    KSmartPtr<KArray> now = list->storedServersInGroup(kstr(groups[2].c_str()).get());
    // The expectation above does not stop the test when it fails, so the first element is read
    // only if there is one.
    if (now->count() == 1) {
        KSmartPtr<VLCommonSettings> moved = kQueryClass<VLCommonSettings>(now->objectPointerAtIndex(0));
        EXPECT_EQ(2u, moved->categories()->count()) << "it keeps the group it came from";
    }
}

TEST_F(VLMainWindowList, TheSelectionIsStoredAndComesBackAtTheNextStart) {
    selectRows({3});
    // The selection is stored as soon as it is made, before the controller is destroyed.
    KSmartPtr<KObject> stored = settings->objectForKey(kstr("lastServerUids").get());
    KArray* uidsStored = kQueryClass<KArray>(stored.get());
    ASSERT_NE(nullptr, uidsStored);
    ASSERT_EQ(1u, uidsStored->count());
    // Kept as a copy of the text, to be compared after the first window is gone.
    const std::string chosen = stdText(kQueryClass<KString>(uidsStored->objectPointerAtIndex(0)));
    c->destroy();
    controller = nullptr;
    c = makeController();
    c->createMainWindow();
    // Asked of the new controller, because the fixture's page still points to the first window's.
    KSmartPtr<KMutableArray> selected = c->mainWindow()->serverPage()->selectedServerUIDs();
    ASSERT_EQ(1u, selected->count());
    EXPECT_EQ(chosen, stdText(kQueryClass<KString>(selected->objectPointerAtIndex(0))));
}

TEST_F(VLMainWindowList, ASortByAHiddenColumnFallsBackToTheNameWithoutSkippingTheRest) {
    // The controller from SetUp has to end first: the settings below are read when a window is
    // made, so the open one would not show them.
    c->destroy();
    controller = nullptr;
    settings->setBoolForKey(false, kstr("isShowingOSColumn").get());
    // This sort cannot be used while the OS column is hidden. The window must sort by name and
    // also write 0 back to the settings, which the last expectation checks.
    settings->setIntForKey(3, kstr("mac.serversSortType").get());
    settings->setIntForKey(2, kstr("mac.serverListMode").get());
    settings->setBoolForKey(false, kstr("mac.showScannerList").get());
    c = makeController();
    c->createMainWindow();
    VLMainWindow* second = c->mainWindow();
    // The grid mode and the hidden group panel come from other settings than the sort. They show
    // that replacing the sort did not end the reading of the settings early.
    EXPECT_TRUE(second->actionNamed(QStringLiteral("gridMode"))->isChecked());
    EXPECT_TRUE(second->actionNamed(QStringLiteral("showGroupPanel"))->isVisible());
    EXPECT_TRUE(second->actionNamed(QStringLiteral("sortByName"))->isChecked());
    EXPECT_FALSE(second->actionNamed(QStringLiteral("sortByOS"))->isVisible());
    EXPECT_EQ(0, settings->intForKey(kstr("mac.serversSortType").get()));
    // Shows the column again, so that a test that runs later does not find it hidden.
    settings->setBoolForKey(true, kstr("isShowingOSColumn").get());
}

}  // namespace
