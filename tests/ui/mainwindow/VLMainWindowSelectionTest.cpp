// The selection, the action pane and the sidebar's counts agree after every change of the list:
// an edit saved in the entry editor, a delete, an import.
#include "MainWindowTestSupport.h"

#include "../TestServerList.h"

#include "mainwindow/VLActionPaneController.h"
#include "mainwindow/VLActionPaneModel.h"
#include "mainwindow/VLGroupListModel.h"
#include "mainwindow/VLGroupListTableView.h"
#include "mainwindow/VLGroupListViewController.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLServerListView.h"
#include "mainwindow/VLSidebarViewController.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>

namespace {

// Over the shared server list, where the server actions find the selected entries.
class VLMainWindowSelection : public ::testing::Test {
protected:
    void SetUp() override {
        registerMainWindowClasses();
#if VELMORA_TSAN
        VLServerViewController::setCloudPageAllowed(false);
#endif
        // The data folder belongs to this fixture, but the list behind it is the shared one, so
        // SetUp and TearDown must leave it as they found it: entries and the group added here are
        // removed again by UID.
        list = uitest::startedSharedServerList(folder.kpath("data"));
        ASSERT_NE(nullptr, list);
        settings = KAppSettings::defaultSettings();
        KSmartPtr<VLNetScanner> group = VLNetScannerStored::create(nullptr, kstr("Selection office").get(), list.get());
        list->addScanners(KArray::arrayWithObject(group.get()).get());
        list->saveGroups();
        // Only the group's UID is kept, as a string. TearDown looks the group up by it again, and
        // save() uses it as the entries' category.
        office = stdText(group->uid().get());
        // The order fixes the indices the tests use: uids[0] to uids[3] are Alpha to Delta in the
        // office group, uids[4] is Echo without a group. The office therefore counts 4 and the
        // whole set 5.
        for (const char* name : {"Sel Alpha", "Sel Bravo", "Sel Charlie", "Sel Delta"})
            uids.push_back(save(name, "10.2.0.1", office));
        uids.push_back(save("Sel Echo", "10.2.0.5", ""));
        // The settings must be in place before the controller is created and activated. A
        // selection or group remembered from an earlier window would otherwise decide what the new
        // one opens with.
        settings->setIntForKey(0, kstr("mac.serverListMode").get());
        settings->setIntForKey(0, kstr("mac.serversSortType").get());
        settings->removeObjectForKey(kstr("lastServerUids").get());
        settings->removeObjectForKey(kstr("lastScannerUID").get());
        controller = kNew<TestMainWindowController>(list.get());
        c = controller.get();
        c->activate();
        window = c->mainWindow();
        ASSERT_NE(nullptr, window);
        page = window->serverPage();
        window->selectScannerWithUID(list->allServersScanner()->uid().get());
        // The search text narrows the page to this fixture's entries, all named "Sel ...", so row
        // counts are exact even if the shared list holds others. The wait for 5 rows makes sure
        // the filter has taken effect before a test starts.
        page->searchField()->setText(QStringLiteral("Sel "));
        ASSERT_TRUE(pumpUntil([&] { return page->model()->rowCount() == 5; }));
    }
    // GoogleTest runs this even when an ASSERT stopped SetUp halfway, hence the checks for a
    // missing controller and list. The window goes first, so that it is no longer there to follow
    // the removals from the list.
    void TearDown() override {
        if (controller)
            controller->destroy();
        controller = nullptr;
        KSmartPtr<KMutableArray> saved = KMutableArray::array();
        for (const std::string& uid : uids)
            saved->addObject(kstr(uid.c_str()).get());
        if (list) {
            // Takes every UID collected in uids, including entries a test pushed later and one it
            // has already deleted. A test that saves an entry has to push its UID, or the entry
            // stays in the shared list.
            list->removeServersWithUIDs(saved.get());
            if (KSmartPtr<VLNetScanner> group = list->scannerWithUID(kstr(office.c_str()).get()))
                list->removeScanner(group.get());
        }
        settings->removeObjectForKey(kstr("lastServerUids").get());
        settings->removeObjectForKey(kstr("lastScannerUID").get());
        // Objects released with deleteLater() are not reliably freed by processEvents() alone when
        // no event loop is running, so the deferred deletes are sent explicitly. Several rounds
        // catch those that a deletion or an event posts in turn.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Stores an entry and returns its UID, which is generated before saving because everything
    // later finds the entry by it. An empty group leaves the categories unset. With announce the
    // list also reports the changed groups; SetUp does without, since no window exists yet, while
    // a test with an open window needs it.
    std::string save(const char* name, const char* address, const std::string& group, bool announce = false) {
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            kstr("connectionTypeVNC").get(), kstr(name).get(), kstr(address).get(), list->keychain().get());
        entry->generateServerUid();
        if (!group.empty())
            entry->setCategories(KArray::arrayWithObject(kstr(group.c_str()).get()).get());
        KSmartPtr<KMutableSet> changed = list->saveServerSettings(entry.get());
        if (announce)
            list->notifyScannersChanged(changed.get(), true);
        return stdText(entry->serverUid().get());
    }

    // An index that is not valid has row -1, so an entry the filter hides or the list has lost
    // compares unequal to every real row.
    int rowOf(const std::string& uid) { return page->model()->indexForServerUID(kstr(uid.c_str()).get()).row(); }
    // Item views receive mouse events in their viewport, and visualRect() is in the viewport's
    // coordinates. The row must be scrolled into sight first, otherwise the centre lies outside
    // and the click misses it.
    void clickRow(int row) {
        VLServerListTableView* table = page->tableView();
        const QRect cell = table->visualRect(page->model()->index(row, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    // The UIDs of the rows the table shows selected.
    std::vector<std::string> tableSelection() {
        std::vector<std::string> selected;
        // selectedRows(1) gives the column 1 index of rows selected across all their columns. A
        // row without display data adds an empty string, so a comparison with the expected UIDs
        // fails instead of overlooking it.
        for (const QModelIndex& index : page->tableView()->selectionModel()->selectedRows(1))
            selected.push_back(page->model()->data(index.siblingAtColumn(1), 0).isValid() ? uidAtRow(index.row())
                                                                                          : std::string());
        return selected;
    }
    // Searches only the UIDs in uids, so a row of some other entry gives "".
    std::string uidAtRow(int row) {
        for (const std::string& uid : uids)
            if (rowOf(uid) == row)
                return uid;
        return "";
    }
    // The header the action pane shows (its first row), "" without one.
    std::string paneHeader() {
        VLActionPaneModel* pane = page->actionPane()->model();
        if (pane->rowCount() == 0)
            return "";
        return pane->data(pane->index(0, 0)).toMap().value(QStringLiteral("text")).toString().toStdString();
    }
    std::string paneMessage() { return stdText(page->actionPane()->model()->emptyMessage()); }
    // A group missing from the sidebar gives an invalid index, then an empty map and 0. A count of
    // 0 therefore does not tell an empty group from an absent one; the tests compare with counts
    // above 0.
    int sidebarCount(const std::string& scannerUID) {
        VLGroupListModel* groups = window->sidebar()->groupListPage()->model();
        const QModelIndex index = groups->indexForUID(kstr(scannerUID.c_str()).get());
        return index.data(kVLGroupListRowRole).toMap().value(kVLGroupListKeyServerCount).toInt();
    }

    // Declared before the list so that it is destroyed after it: members go in reverse order, and
    // the fixture's reference to the list is dropped while the folder still exists.
    TemporaryDirectory folder;
    KSmartPtr<VLServerList> list;
    KSmartPtr<KAppSettings> settings;
    KSmartPtr<TestMainWindowController> controller;
    std::string office;
    std::vector<std::string> uids;
    // Plain pointers into what the controller provides. They are valid only until it is destroyed;
    // a test that replaces the controller has to set all three again.
    TestMainWindowController* c = nullptr;
    VLMainWindow* window = nullptr;
    VLServerViewController* page = nullptr;
};

TEST_F(VLMainWindowSelection, AfterASavedEditTheRowStaysSelectedAndItsActionsWork) {
    window->resize(1000, 500);
    window->show();
    clickRow(rowOf(uids[1]));
    ASSERT_EQ(std::vector<std::string>{uids[1]}, tableSelection());
    ASSERT_EQ("Sel Bravo", paneHeader());

    int edits = 0;
    // Takes the place of the entry dialog: it renames the entry and accepts. The counter goes into
    // the name, so the first edit gives "Sel Bravo 1" and the second "Sel Bravo 2", and an
    // outdated header cannot pass for the new one.
    c->editor = [&](VLCommonSettings* entry, bool) {
        ++edits;
        entry->setName(kstr(("Sel Bravo " + std::to_string(edits)).c_str()).get());
        return true;
    };
    // Ctrl+E as the menu hands it on.
    c->editSelectedServer();
    // Checked without pumping events, so the editor has to run within the call. The pane's header
    // may follow later and is waited for.
    ASSERT_EQ(1, edits);
    EXPECT_TRUE(pumpUntil([&] { return paneHeader() == "Sel Bravo 1"; })) << paneHeader();
    EXPECT_EQ(std::vector<std::string>{uids[1]}, tableSelection()) << "the table shows the edited row selected";
    EXPECT_EQ(1, page->model()->selectedServerCount());
    // Row 0 is the header, so more than one row means that actions follow it.
    EXPECT_GT(page->actionPane()->model()->rowCount(), 1) << "the pane lists the row's actions";

    // A second edit of the same row needs no other click first.
    c->editSelectedServer();
    // The count rises only if the controller still finds a selected entry after the first save; a
    // highlight in the table alone would not be enough.
    EXPECT_EQ(2, edits);
    EXPECT_TRUE(pumpUntil([&] { return paneHeader() == "Sel Bravo 2"; })) << paneHeader();
    // A click on the selected row keeps it and its actions.
    clickRow(rowOf(uids[1]));
    EXPECT_EQ(std::vector<std::string>{uids[1]}, tableSelection());
    EXPECT_EQ("Sel Bravo 2", paneHeader());
    // So does a filter that still shows it.
    page->searchField()->setText(QStringLiteral("Sel Bravo"));
    // "Sel Bravo" matches the renamed "Sel Bravo 2" and none of the other four, so the selected
    // row moves to a table of one row and must keep its selection there.
    EXPECT_TRUE(pumpUntil([&] { return page->model()->rowCount() == 1; }));
    EXPECT_EQ(std::vector<std::string>{uids[1]}, tableSelection());
    EXPECT_EQ("Sel Bravo 2", paneHeader());
    page->searchField()->setText(QStringLiteral("Sel "));
}

TEST_F(VLMainWindowSelection, AnEntrySavedInTheEditorIsShownSelectedInTheFocusedTable) {
    // Thirty more rows make the table taller than the 500 pixel window, so that its last row can
    // be scrolled out of sight. With the fixture's five this gives 35 rows, the last at index 34.
    for (int i = 0; i < 30; ++i) {
        char name[32];
        // Two digits keep text order and number order the same: "Sel Row 09" comes before "Sel Row
        // 10", and "Sel Row 29" is last, after Alpha to Echo.
        std::snprintf(name, sizeof name, "Sel Row %02d", i);
        uids.push_back(save(name, "10.2.0.9", "", true));
    }
    ASSERT_TRUE(pumpUntil([&] { return page->model()->rowCount() == 35; }));
    window->resize(1000, 500);
    window->show();
    window->activateWindow();
    // A widget has the keyboard focus only in the active window, so the focus checks below would
    // fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    VLServerListTableView* table = page->tableView();
    const std::string last = uids.back();
    ASSERT_EQ(34, rowOf(last));
    // Row 34 has to be in the viewport before clickRow() can hit it.
    table->scrollToBottom();
    clickRow(rowOf(last));
    ASSERT_EQ(std::vector<std::string>{last}, tableSelection());
    // The user scrolls away and works in the search field before the editor opens.
    table->verticalScrollBar()->setValue(0);
    page->searchField()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(pumpUntil([&] { return page->searchField()->hasFocus(); }));
    // Confirms that the row really is out of sight; otherwise the last check of this test would
    // hold without any scrolling.
    ASSERT_FALSE(table->viewport()->rect().intersects(table->visualRect(page->model()->index(rowOf(last), 1))));

    c->editor = [&](VLCommonSettings* entry, bool) {
        // The new name still starts with "Sel ", so the filter keeps the entry.
        entry->setName(kstr("Sel Row 29 renamed").get());
        return true;
    };
    c->editSelectedServer();
    EXPECT_TRUE(pumpUntil([&] { return paneHeader() == "Sel Row 29 renamed"; })) << paneHeader();
    EXPECT_TRUE(pumpUntil([&] { return table->hasFocus(); })) << "the table has the keyboard focus";
    EXPECT_EQ(std::vector<std::string>{last}, tableSelection());
    // The row is looked up anew, because a changed name may move the entry in a sorted table.
    EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(page->model()->index(rowOf(last), 1))))
        << "the saved entry's row is in sight";
}

TEST_F(VLMainWindowSelection, DeletesAndImportsChangeTheSidebarCountsAtOnce) {
    const std::string all = stdText(list->allServersScanner()->uid().get());
    // Read, not assumed, since the shared list may hold entries besides the fixture's five. The
    // later checks work relative to it.
    const int allBefore = sidebarCount(all);
    ASSERT_GE(allBefore, 5);
    ASSERT_EQ(4, sidebarCount(office));

    window->show();
    clickRow(rowOf(uids[0]));
    ASSERT_EQ(std::vector<std::string>{uids[0]}, tableSelection());
    // Sets beforehand the reply to the question that a delete asks, so the key press below runs
    // through without a dialog waiting for a user.
    c->answer = 0;
    page->tableView()->setFocus();
    QTest::keyClick(page->tableView(), Qt::Key_Delete);
    // The entry must be gone from the list as soon as the key press returns; only the views are
    // given time to catch up.
    ASSERT_EQ(nullptr, list->storedServerWithUID(kstr(uids[0].c_str()).get()));
    EXPECT_TRUE(pumpUntil([&] { return page->model()->rowCount() == 4; }));
    // Alpha counts in both groups, so both numbers must drop by one: with 5 entries in all, 5
    // becomes 4 and the office's 4 becomes 3. One condition for both avoids accepting a moment
    // when only one has changed.
    EXPECT_TRUE(pumpUntil([&] { return sidebarCount(all) == allBefore - 1 && sidebarCount(office) == 3; }))
        << sidebarCount(all) << " " << sidebarCount(office);
    // The deleted row's actions are gone with it.
    EXPECT_EQ(0, page->model()->selectedServerCount());
    EXPECT_TRUE(tableSelection().empty());
    // The pane shows its message in place of rows, so the header has to be gone too, not just the
    // actions.
    EXPECT_EQ("No selection", paneMessage());
    EXPECT_EQ(0, page->actionPane()->model()->rowCount());

    // An imported file's entry is saved and announced as the import does.
    uids.push_back(save("Sel Foxtrot", "10.2.0.6", office, true));
    // Foxtrot is saved into the office group and makes up for the deleted Alpha: both counts
    // return to their values from the start.
    EXPECT_TRUE(pumpUntil([&] { return sidebarCount(all) == allBefore && sidebarCount(office) == 4; }))
        << sidebarCount(all) << " " << sidebarCount(office);
    EXPECT_TRUE(pumpUntil([&] { return page->model()->rowCount() == 5; }));
}

// The program started again in a table sorted by name descending, with the selection of the last
// run stored: every row shows the computer at its place in the sorted section, the row shown
// selected is the stored one, the action pane names it, and a visit to the cloud page and back
// keeps the order, so that a double click acts on the row clicked.
TEST_F(VLMainWindowSelection, TheSelectedGroupStaysSelectedInTheSidebarWhenTheGroupsChange) {
    window->show();
    window->selectScannerWithUID(kstr(office.c_str()).get());
    VLGroupListViewController* groups = window->sidebar()->groupListPage();
    // Reads the highlight from the view's own selection, not from what the sidebar remembers. No
    // selected row, or more than one, gives "" and so never equals the office's UID.
    auto shownSelected = [&] {
        const QModelIndexList rows = groups->tableView()->selectionModel()->selectedRows(0);
        return rows.size() == 1 ? rows.at(0)
                                      .data(kVLGroupListRowRole)
                                      .toMap()
                                      .value(kVLGroupListKeyScannerUID)
                                      .toString()
                                      .toStdString()
                                : std::string();
    };
    ASSERT_TRUE(pumpUntil([&] { return shownSelected() == office; }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    page->focusTable();
    ASSERT_TRUE(pumpUntil([&] { return page->tableHasFocus(); }));

    // Another group comes and goes, as an import or a synchronised storage brings it.
    KSmartPtr<VLNetScanner> other = VLNetScannerStored::create(nullptr, kstr("Selection lab").get(), list.get());
    list->addScanners(KArray::arrayWithObject(other.get()).get());
    EXPECT_TRUE(pumpUntil([&] { return groups->model()->rowCount() >= 3; }));
    EXPECT_TRUE(pumpUntil([&] { return shownSelected() == office; })) << "after a group was added: " << shownSelected();
    // The sidebar's own idea of the current group has to match the row the view highlights.
    EXPECT_EQ(office, stdText(window->sidebar()->currentScannerUID(nullptr).get()));
    list->removeScanner(other.get());
    EXPECT_TRUE(pumpUntil([&] { return shownSelected() == office; }))
        << "after a group was removed: " << shownSelected();
    // Alpha to Delta; Echo has no group and does not appear here.
    EXPECT_EQ(4, page->model()->rowCount()) << "the page still shows the group's computers";
    EXPECT_TRUE(page->tableHasFocus()) << "the keyboard stays in the table";
}

// Plays a restart within one process: the first controller is destroyed, the settings are written
// as a previous run would leave them, and a second controller opens over the same list. The
// settings come before activate(), and c, window and page are taken from the new controller before
// they are used again.
TEST_F(VLMainWindowSelection, AfterARestartTheRowsThePaneAndTheSortAgree) {
    controller->destroy();
    controller = nullptr;
    settings->setIntForKey(5, kstr("mac.serversSortType").get());
    settings->setObjectForKey(KArray::arrayWithObject(kstr(uids[0].c_str()).get()).get(), kstr("lastServerUids").get());
    controller = kNew<TestMainWindowController>(list.get());
    c = controller.get();
    c->activate();
    window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    page = window->serverPage();
    window->resize(1000, 500);
    window->show();
    VLServerListModel* model = page->model();
    // Compares the table row by row with the section's servers: the UID in row n must be that of
    // server n. A missing section, a different count or fewer than five rows gives false, so an
    // empty table cannot pass. The new page has no search text, hence at least five and not
    // exactly five.
    auto rowsFollowTheSection = [&] {
        KSmartPtr<VLNetScannerView> section = model->currentScannerView();
        KSmartPtr<KArray> servers = section ? section->servers() : nullptr;
        if (!servers || int(servers->count()) != model->rowCount() || model->rowCount() < 5)
            return false;
        for (int row = 0; row < model->rowCount(); ++row) {
            auto* server = kQueryClass<VLCommonSettings>(servers->objectPointerAtIndex(uint64_t(row)));
            if (!server || model->cellAt(row).value(kVLServerListCellDataUID).toString().toStdString() !=
                               stdText(server->serverUid().get()))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(rowsFollowTheSection());
    // Sort type 5 is descending by name here, so Echo has the smaller row number.
    EXPECT_LT(rowOf(uids[4]), rowOf(uids[0])) << "descending: Sel Echo above Sel Alpha";
    EXPECT_EQ(std::vector<std::string>{uids[0]}, tableSelection());
    EXPECT_EQ("Sel Alpha", paneHeader());
    EXPECT_EQ(QStringList{QString::fromStdString(uids[0])}, model->selectedServerUIDs());

    const std::string all = stdText(list->allServersScanner()->uid().get());
    window->sidebar()->selectScannerWithUID(kstr("__sidebar_item_uid_cloud__").get());
    // Without this wait the way back could be asked for before the cloud page was ever current,
    // and the visit would test nothing.
    ASSERT_TRUE(pumpUntil([&] { return stdText(window->currentScannerUID()) == "__sidebar_item_uid_cloud__"; }));
    window->sidebar()->selectScannerWithUID(kstr(all.c_str()).get());
    ASSERT_TRUE(pumpUntil([&] { return stdText(window->currentScannerUID()) == all; }));
    EXPECT_TRUE(rowsFollowTheSection());
    // If returning to the page flipped the sort, Alpha would stand above Echo again.
    EXPECT_LT(rowOf(uids[4]), rowOf(uids[0])) << "the order did not turn";
    EXPECT_EQ(Qt::DescendingOrder, page->tableView()->horizontalHeader()->sortIndicatorOrder());

    // A double click acts on the row clicked.
    QSignalSpy opened(model, &VLServerListModel::serverCellDoubleClickAction);
    VLServerListTableView* table = page->tableView();
    // The point is computed once and used for the single and the double click, so both go to the
    // same place even if the first one changes the table.
    const QPoint centre = table->visualRect(model->index(rowOf(uids[2]), 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    // The click and the double click together must report one opening, not two.
    EXPECT_EQ(1, opened.count());
    // Charlie replaces the restored selection, Alpha; a model ordered differently from the table
    // would name another entry here.
    EXPECT_EQ(QStringList{QString::fromStdString(uids[2])}, model->selectedServerUIDs());
    EXPECT_EQ("Sel Charlie", paneHeader());
}

}  // namespace
