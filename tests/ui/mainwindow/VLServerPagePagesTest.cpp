// The server page shows the computer list, or in its place the page that explains an empty group
// or a search without result, the Zezor Evizov page and the cloud page; the action pane stays only
// where it has computers to act on or a filter to change.
#include "MainWindowTestSupport.h"
#include "Sanitizers.h"
#include "core/KSet.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLServerInfoConnection.h"
#include "mainwindow/VLActionPaneController.h"
#include "mainwindow/VLInfoPageCloud.h"
#include "mainwindow/VLInfoPageQC.h"
#include "mainwindow/VLInfoPageScanner.h"
#include "mainwindow/VLServerListDelegateGrid.h"
#include "mainwindow/VLServerListDelegateList.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLServerListView.h"
#include "mainwindow/VLServerViewController.h"
#include "serverlist/VLNetScannerStored.h"
#include "system/KLocalize.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class VLServerPagePages : public MainWindowFixture {
protected:
    // The main window made and shown as at a start; null when it does not show.
    VLMainWindow* shownWindow() {
        TestMainWindowController* c = makeController();
        c->activate();
        VLMainWindow* window = c->mainWindow();
        return window && pumpUntil([&] { return window->isVisible(); }) ? window : nullptr;
    }
};

// Stores an entry in the group and tells the list's observers of the groups that changed, as the
// controller's save does.
void storeAndNotify(VLServerList* list, KKeychainMemory* keychain, const char* name, const std::string& group) {
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        kstr("connectionTypeVNC").get(), kstr(name).get(), kstr("10.0.0.8").get(), keychain);
    entry->generateServerUid();
    entry->setCategories(KArray::arrayWithObject(kstr(group.c_str()).get()).get());
    KSmartPtr<KMutableSet> changed = list->saveServerSettings(entry.get());
    list->notifyScannersChanged(changed.get(), true);
}

TEST_F(VLServerPagePages, EmptyGroupsSearchesAndTheCloudItemsGetTheirOwnPages) {
    const std::string empty = addGroup("Empty");
    save("Office", "10.0.0.5");
    save("Lab", "10.0.0.6");
    VLMainWindow* window = shownWindow();
    ASSERT_NE(nullptr, window);
    VLServerViewController* page = window->serverPage();
    QWidget* pane = page->actionPane()->baseWidget();
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    EXPECT_EQ(page->tableView(), page->currentPage());
    EXPECT_TRUE(pane->isVisible());

    window->selectScannerWithUID(kstr(empty.c_str()).get());
    ASSERT_EQ(page->scannerPage(), page->currentPage());
    EXPECT_EQ("There are no computers in this group yet.", page->scannerPage()->title().toStdString());
    EXPECT_FALSE(pane->isVisible()) << "nothing to act on";

    // A search without result explains itself and keeps the filter reachable.
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    page->searchField()->setText(QStringLiteral("zzz"));
    ASSERT_EQ(page->scannerPage(), page->currentPage());
    EXPECT_EQ("We did not find computers matching 'zzz'.", page->scannerPage()->title().toStdString());
    EXPECT_TRUE(pane->isVisible());
    page->searchField()->clear();
    EXPECT_EQ(page->tableView(), page->currentPage());

    if (!globalPolicyAllowsCloud())
        return;
    window->selectScannerWithUID(kstr("__sidebar_item_uid_qc__").get());
    EXPECT_EQ(page->quickConnectPage(), page->currentPage());
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(nullptr, page->cloudPage()) << "the web engine waits for the cloud item";
#if VELMORA_TSAN
    return;  // no web engine under the thread checker
#endif
    window->selectScannerWithUID(kstr("__sidebar_item_uid_cloud__").get());
    ASSERT_NE(nullptr, page->cloudPage());
    EXPECT_EQ(page->cloudPage(), page->currentPage());
    EXPECT_FALSE(pane->isVisible());
    // Without a cloud scanner there is no network to wait for.
    EXPECT_EQ(VLInfoPageCloud::FaceMessage, page->cloudPage()->currentFace());
    EXPECT_EQ("Waiting for network...", page->cloudPage()->messagePage()->title().toStdString());
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    EXPECT_EQ(page->tableView(), page->currentPage());
    EXPECT_TRUE(pane->isVisible());
}

TEST_F(VLServerPagePages, DeleteInAGroupTakesTheComputersOutOfItAndKeepsTheirEntries) {
    useSharedServerList();
    ASSERT_NE(nullptr, list);
    const std::string group = addGroup("Lab");
    const std::string office = stdText(save("Office", "10.0.0.5", {group})->serverUid().get());
    save("Desk", "10.0.0.6", {group});
    save("Elsewhere", "10.0.0.7");
    TestMainWindowController* c = makeController();
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    VLServerViewController* page = window->serverPage();
    window->selectScannerWithUID(kstr(group.c_str()).get());
    ASSERT_EQ(2, page->model()->rowCount());
    page->selectServers(KArray::arrayWithObject(kstr(office.c_str()).get()).get());
    ASSERT_EQ(1u, page->selectedServerUIDs()->count());
    page->tableView()->setFocus();
    QTest::keyClick(page->tableView(), Qt::Key_Delete);
    EXPECT_TRUE(c->alerts.empty()) << "nothing is deleted, nothing to confirm";
    EXPECT_EQ(3u, list->storedServers()->count());
    KSmartPtr<VLCommonSettings> entry = list->storedServerWithUID(kstr(office.c_str()).get());
    ASSERT_NE(nullptr, entry);
    EXPECT_FALSE(entry->categories() && entry->categories()->containsObject(kstr(group.c_str()).get()));
    EXPECT_TRUE(pumpUntil([&] { return page->model()->rowCount() == 1; }));
}

TEST_F(VLServerPagePages, TheStarOfAMatchedComputerShowsItsStoredEntry) {
    const std::string group = addGroup("Lab");
    const std::string empty = addGroup("Empty");
    const std::string office = stdText(save("Office", "10.0.0.5", {group})->serverUid().get());
    KSmartPtr<VLCommonSettings> found = save("Found", "10.0.0.5");
    KSmartPtr<VLServerInfoConnection> connection = kNew<VLServerInfoConnection>(kstr("connectionTypeVNC").get(), 5900);
    connection->setMatchedServerUid(kstr(office.c_str()).get());
    found->setScannedServerInfoConnection(connection.get());
    TestMainWindowController* c = makeController();
    c->activate();
    VLMainWindow* window = c->mainWindow();
    ASSERT_NE(nullptr, window);
    VLServerViewController* page = window->serverPage();
    window->selectScannerWithUID(kstr(empty.c_str()).get());

    page->showStoredAction(QString());
    page->showStoredAction(QStringLiteral("no such computer"));
    EXPECT_EQ(empty, stdText(window->currentScannerUID())) << "nothing to show";
    // The entry is not in the group shown: All computers shows it, selected.
    page->showStoredAction(QString::fromStdString(stdText(found->serverUid().get())));
    EXPECT_EQ(stdText(list->allServersScanner()->uid().get()), stdText(window->currentScannerUID()));
    KSmartPtr<KMutableArray> selected = page->selectedServerUIDs();
    ASSERT_EQ(1u, selected->count());
    EXPECT_EQ(office, stdText(kQueryClass<KString>(selected->objectPointerAtIndex(0))));
}

TEST_F(VLServerPagePages, FocusingTheFilterOnAnEmptyGroupGoesToAllComputers) {
    const std::string empty = addGroup("Empty");
    save("Office", "10.0.0.5");
    VLMainWindow* window = shownWindow();
    ASSERT_NE(nullptr, window);
    // Keyboard focus needs the window manager's activation.
    const bool active = pumpUntil([&] { return window->isActiveWindow(); });
    VLServerViewController* page = window->serverPage();
    window->selectScannerWithUID(kstr(empty.c_str()).get());
    ASSERT_EQ(page->scannerPage(), page->currentPage());
    window->focusOnSearchFieldSlot();
    EXPECT_EQ(stdText(list->allServersScanner()->uid().get()), stdText(window->currentScannerUID()));
    EXPECT_EQ(page->tableView(), page->currentPage());
    if (active) {
        EXPECT_TRUE(pumpUntil([&] { return page->searchField()->hasFocus(); }));
    }
}

TEST_F(VLServerPagePages, ThePageFollowsTheShownScannersContentsFromTheServerListItself) {
    // The page alone, without the window that forwards the list view's sections: the server
    // list's own notification of a group's changed contents brings the list in place of the
    // page that explained the empty group.
    const std::string group = addGroup("Lab");
    KSmartPtr<VLServerListView> view = kNew<VLServerListView>(list.get());
    {
        VLServerViewController page(view.get(), nullptr);
        page.setScannerUID(kstr(group.c_str()).get());
        ASSERT_EQ(page.scannerPage(), page.currentPage());
        storeAndNotify(list.get(), keychain.get(), "Bench", group);
        EXPECT_EQ(page.tableView(), page.currentPage());
    }
    // Gone, the page hears nothing more.
    storeAndNotify(list.get(), keychain.get(), "Bench 2", group);
    view->detach();
}

TEST_F(VLServerPagePages, AFilterTypedBeforeAnyGroupIsShownFiltersNothing) {
    save("Office", "10.0.0.5");
    KSmartPtr<VLServerListView> view = kNew<VLServerListView>(list.get());
    view->rebuildSections();
    auto searchOfAll = [&] {
        KSmartPtr<VLNetScannerView> all = view->scannerViewForScanner(list->allServersScanner().get());
        KSmartPtr<KString> search = all ? all->searchString() : nullptr;
        return search ? qStringFromKString(search.get()).toStdString() : std::string();
    };
    {
        VLServerViewController page(view.get(), nullptr);
        // The page starts as a list without headers, its model with the list's cell and fonts.
        EXPECT_TRUE(page.tableView()->horizontalHeader()->isHidden());
        EXPECT_TRUE(page.tableView()->verticalHeader()->isHidden());
        EXPECT_EQ(page.tableView()->cellSizeForMode(), page.model()->cellSize());
        page.searchField()->setText(QStringLiteral("zzz"));
        EXPECT_EQ("", searchOfAll()) << "no group shown yet: nothing to filter";

        page.setScannerUID(list->allServersScanner()->uid().get());
        page.searchField()->setText(QStringLiteral("Off"));
        EXPECT_EQ("Off", searchOfAll());
        EXPECT_EQ(page.tableView(), page.currentPage());
    }
    view->detach();
}

TEST_F(VLServerPagePages, ASelectionThatNamesNoScannerLeavesTheTableColumnsShown) {
    save("Office", "10.0.0.5");
    KSmartPtr<VLServerListView> view = kNew<VLServerListView>(list.get());
    view->rebuildSections();
    {
        VLServerViewController page(view.get(), nullptr);
        page.setViewMode(VLServerListModel::TableMode);
        // A group removed while it was chosen: no scanner, so no column mask to apply.
        page.setScannerUID(kstr("no-such-scanner").get());
        for (int column :
             {VLServerListModel::NameColumn, VLServerListModel::AddressColumn, VLServerListModel::StatusColumn})
            EXPECT_FALSE(page.tableView()->isColumnHidden(column)) << column;
    }
    view->detach();
}

// A group whose empty view its scanner explains in its own words, or not at all.
K_CLASS_STATICS(ExplainingGroup);
class ExplainingGroup : public KInherits<VLNetScannerStored, ExplainingGroup_statics::typeNameVal> {
public:
    using KInherits::KInherits;
    KSmartPtr<VLNetScannerForm> emptyListForm(KString* searchText, uint64_t shownCount) override {
        asked = (searchText ? qStringFromKString(searchText) : QString()) + QStringLiteral("/") +
                QString::number(shownCount);
        return explanation ? VLNetScannerForm::messageForm(explanation.get()) : nullptr;
    }
    KSmartPtr<KString> explanation;
    QString asked;
};

TEST_F(VLServerPagePages, AnEmptyGroupIsExplainedByWhatItsScannerSays) {
    KSmartPtr<ExplainingGroup> group =
        kNew<ExplainingGroup>(list.get(), kstr("explained-group").get(), kstr("Lab").get());
    group->explanation = kstr("The lab is being rewired.");
    save("Office", "10.0.0.5");
    list->addScanners(KArray::arrayWithObject(group.get()).get());
    KSmartPtr<VLServerListView> view = kNew<VLServerListView>(list.get());
    view->rebuildSections();
    {
        VLServerViewController page(view.get(), nullptr);
        page.setScannerUID(group->uid().get());
        ASSERT_EQ(page.scannerPage(), page.currentPage());
        EXPECT_EQ("The lab is being rewired.", page.scannerPage()->title().toStdString());
        EXPECT_EQ("/0", group->asked.toStdString()) << "no search, no computer shown";

        // A scanner with nothing to say leaves the page that is shown: here the list of "All
        // computers", now empty of the group's computers.
        group->explanation = nullptr;
        page.setScannerUID(list->allServersScanner()->uid().get());
        ASSERT_EQ(page.tableView(), page.currentPage());
        page.setScannerUID(group->uid().get());
        EXPECT_EQ(page.tableView(), page.currentPage());
        EXPECT_EQ(0, page.model()->cellCount());
    }
    view->detach();
}

TEST_F(VLServerPagePages, LongNamesAreShortenedToTheRoomTheListAndTheGridLeaveThem) {
    const std::string name(200, 'W');
    save(name.c_str(), "10.0.0.5");
    VLMainWindow* window = shownWindow();
    ASSERT_NE(nullptr, window);
    VLServerViewController* page = window->serverPage();
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    VLServerListModel* model = page->model();
    VLServerListTableView* table = page->tableView();
    ASSERT_TRUE(pumpUntil([&] { return model->rowCount() == 1; }));

    // List mode: the name starts after the thumbnail and ends before the star's slot.
    page->setViewMode(VLServerListModel::ListMode);
    QString shortened = model->cellAt(0).value(kVLServerListCellDataNameTruncated).toString();
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("..."))) << shortened.toStdString();
    const int listRoom = table->viewport()->width() - table->listDelegate()->textReservedWidth(false);
    EXPECT_LE(QFontMetrics(table->listDelegate()->nameFont()).horizontalAdvance(shortened), listRoom);

    // Grid mode: the name keeps clear of the tile's padding.
    page->setViewMode(VLServerListModel::GridMode);
    shortened = model->cellAt(0).value(kVLServerListCellDataNameTruncated).toString();
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("..."))) << shortened.toStdString();
    EXPECT_LE(QFontMetrics(VLServerListDelegateGrid::nameFont()).horizontalAdvance(shortened),
              190 - table->gridDelegate()->nameReservedWidth(false));
}

TEST_F(VLServerPagePages, AnotherGroupsRowsAndTilesTakeTheSizesTheirCellsAskFor) {
    // The grid's first row is taller by its top padding and its outer columns wider by theirs; a
    // group shown after an empty one, or grown while shown, gets those sizes at once, not on the
    // next resize of the window.
    const std::string empty = addGroup("Empty");
    for (int i = 1; i <= 5; ++i)
        save(("Computer " + std::to_string(i)).c_str(), ("10.0.0." + std::to_string(i)).c_str());
    VLMainWindow* window = shownWindow();
    ASSERT_NE(nullptr, window);
    VLServerViewController* page = window->serverPage();
    VLServerListTableView* table = page->tableView();
    VLServerListModel* model = page->model();
    // The size the delegate asks for: the largest of the row's (or the column's) cells.
    auto hinted = [&](int row, int column, bool height) {
        int size = 0;
        for (int i = 0; i < (height ? model->columnCount() : model->rowCount()); ++i) {
            const QSize hint = table->itemDelegate()->sizeHint(QStyleOptionViewItem(),
                                                               height ? model->index(row, i) : model->index(i, column));
            size = std::max(size, height ? hint.height() : hint.width());
        }
        return size;
    };
    auto fitted = [&](const char* when) {
        for (int row = 0; row < model->rowCount(); ++row)
            EXPECT_EQ(hinted(row, 0, true), table->rowHeight(row)) << when << ", row " << row;
        if (table->viewMode() == VLServerListModel::GridMode) {
            for (int column = 0; column < model->columnCount(); ++column)
                EXPECT_EQ(hinted(0, column, false), table->columnWidth(column)) << when << ", column " << column;
        } else {
            EXPECT_EQ(table->viewport()->width(), table->columnWidth(0)) << when;
        }
    };
    for (int mode : {VLServerListModel::GridMode, VLServerListModel::ListMode}) {
        page->setViewMode(mode);
        window->selectScannerWithUID(kstr(empty.c_str()).get());
        ASSERT_EQ(page->scannerPage(), page->currentPage());
        window->selectScannerWithUID(list->allServersScanner()->uid().get());
        ASSERT_TRUE(pumpUntil([&] { return model->cellCount() == 5; }));
        ASSERT_EQ(page->tableView(), page->currentPage());
        EXPECT_EQ(list->allServersScanner().get(), page->currentScanner().get());
        fitted(mode == VLServerListModel::GridMode ? "grid, after the empty group" : "list, after the empty group");
        page->scannerViewUpdated(list->allServersScanner()->uid().get());
        fitted(mode == VLServerListModel::GridMode ? "grid, updated" : "list, updated");
    }
    window->selectScannerWithUID(kstr("__sidebar_item_uid_qc__").get());
    EXPECT_EQ(nullptr, page->currentScanner().get()) << "a page, not a scanner";
}

}  // namespace
