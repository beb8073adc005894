// The main window's own behaviour around the list: keys typed while the table or the sidebar has
// the focus select by type-ahead, "Rename group..." follows the sidebar's selection, the table's
// scroll position comes back at the next start, a window larger than the screen is fitted into its
// work area, and connection files dropped on the window become selected entries.
#include "MainWindowTestSupport.h"

#include "../TestServerList.h"

#include "core/KNumber.h"
#include "mainwindow/VLGroupListModel.h"
#include "mainwindow/VLGroupListTableView.h"
#include "mainwindow/VLGroupListViewController.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLSidebarViewController.h"

#include <QAction>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <fstream>

namespace {

class VLMainWindowBehaviour : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        office = addGroup("Office");
        for (int i = 0; i < 40; i++) {
            const std::string name = "Desk " + std::to_string(100 + i);
            uids.push_back(stdText(save(name.c_str(), ("10.3.0." + std::to_string(i + 1)).c_str(),
                                        i < 5 ? std::vector<std::string>{office} : std::vector<std::string>{})
                                       ->serverUid()
                                       .get()));
        }
        uids.push_back(stdText(save("Kiosk", "10.3.1.1")->serverUid().get()));
        settings->setIntForKey(0, kstr("mac.serverListMode").get());
        settings->setIntForKey(0, kstr("mac.serversSortType").get());
        settings->removeObjectForKey(kstr("lastServerUids").get());
        settings->removeObjectForKey(kstr("lastServerTableOffset").get());
        start();
    }
    void TearDown() override {
        settings->removeObjectForKey(kstr("lastServerUids").get());
        settings->removeObjectForKey(kstr("lastServerTableOffset").get());
        MainWindowFixture::TearDown();
    }
    void start() {
        c = makeController();
        c->activate();
        window = c->mainWindow();
        ASSERT_NE(nullptr, window);
        page = window->serverPage();
        ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    }
    void restart() {
        c->destroy();
        controller = nullptr;
        start();
    }
    std::vector<std::string> selected() {
        std::vector<std::string> result;
        for (const QString& uid : page->model()->selectedServerUIDs())
            result.push_back(uid.toStdString());
        return result;
    }
    QWidget* sidebarList() { return window->sidebar()->groupListPage()->tableView(); }

    std::string office;
    std::vector<std::string> uids;
    TestMainWindowController* c = nullptr;
    VLMainWindow* window = nullptr;
    VLServerViewController* page = nullptr;
};

TEST_F(VLMainWindowBehaviour, TypedKeysSelectFromTheTableAndFromTheSidebar) {
    struct Row {
        const char* where;
        Qt::KeyboardModifiers modifiers;
        bool selects;
    };
    const Row rows[] = {
        {"table", Qt::NoModifier, true},
        {"sidebar", Qt::NoModifier, true},
        {"table", Qt::ControlModifier, false},
        {"sidebar", Qt::AltModifier, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.where) + (row.modifiers ? " with a modifier" : ""));
        page->tableView()->clearSelection();
        ASSERT_TRUE(selected().empty());
        QWidget* target = std::string(row.where) == "table" ? static_cast<QWidget*>(page->tableView()) : sidebarList();
        window->activateWindow();
        target->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(pumpUntil([&] { return target->hasFocus(); })) << "no focus";
        QTest::keyClicks(target, QStringLiteral("kio"), row.modifiers);
        if (row.selects)
            EXPECT_EQ(std::vector<std::string>{uids.back()}, selected());
        else
            EXPECT_TRUE(selected().empty());
        // A second later the next letters start a search of their own.
        QTest::qWait(1100);
    }
    // Letters typed in the sidebar select computers, not the group whose name begins with them.
    const std::string all = stdText(window->currentScannerUID());
    window->activateWindow();
    sidebarList()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(pumpUntil([&] { return sidebarList()->hasFocus(); }));
    QTest::keyClicks(sidebarList(), QStringLiteral("of"));
    EXPECT_EQ(all, stdText(window->currentScannerUID())) << "the sidebar stays on all computers";
    QTest::qWait(1100);
    // Delete is never taken for a letter; the table's own Delete asks to remove instead.
    page->tableView()->clearSelection();
    sidebarList()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(sidebarList(), Qt::Key_Delete);
    EXPECT_TRUE(selected().empty());
}

TEST_F(VLMainWindowBehaviour, RenameGroupIsEnabledOnlyForAStoredGroup) {
    QAction* rename = window->actionNamed(QStringLiteral("renameGroup"));
    ASSERT_NE(nullptr, rename);
    window->selectScannerWithUID(kstr(office.c_str()).get());
    EXPECT_TRUE(rename->isEnabled());
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    EXPECT_FALSE(rename->isEnabled());
    window->selectScannerWithUID(kstr("__sidebar_item_uid_qc__").get());
    EXPECT_FALSE(rename->isEnabled());
    window->selectScannerWithUID(kstr(office.c_str()).get());
    EXPECT_TRUE(rename->isEnabled());
    // A focus change re-evaluates it too: the search field taking the focus keeps the group's state.
    page->searchField()->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(pumpUntil([&] { return page->searchField()->hasFocus(); }));
    EXPECT_TRUE(rename->isEnabled());
}

TEST_F(VLMainWindowBehaviour, TheTableComesBackAtItsScrollPositionWithTheFocus) {
    window->resize(1000, 400);
    QScrollBar* bar = page->tableView()->verticalScrollBar();
    ASSERT_TRUE(pumpUntil([&] { return bar->maximum() > 10; })) << bar->maximum();
    bar->setValue(10);
    restart();
    KSmartPtr<KObject> stored = settings->objectForKey(kstr("lastServerTableOffset").get());
    ASSERT_NE(nullptr, kQueryClass<KNumber>(stored.get()));
    EXPECT_EQ(10, kQueryClass<KNumber>(stored.get())->intValue());
    bar = page->tableView()->verticalScrollBar();
    EXPECT_TRUE(pumpUntil([&] { return bar->value() == 10; })) << bar->value();
    EXPECT_TRUE(pumpUntil([&] { return page->tableHasFocus(); })) << "the table has the focus";
}

TEST_F(VLMainWindowBehaviour, AWindowLargerThanTheScreenIsFittedIntoItsWorkArea) {
    c->destroy();
    controller = nullptr;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(nullptr, screen);
    const QRect area = screen->availableGeometry();
    settings->setIntForKey(area.width() + 800, kstr("mac.mainWindowWidth").get());
    settings->setIntForKey(area.height() + 600, kstr("mac.mainWindowHeight").get());
    start();
    EXPECT_TRUE(pumpUntil([&] { return area.contains(window->frameGeometry()); }))
        << window->frameGeometry().width() << "x" << window->frameGeometry().height() << " in " << area.width() << "x"
        << area.height();
    EXPECT_GE(window->width(), window->minimumWidth());
    EXPECT_GE(window->height(), 300);
    // Left at the fitted size, the window keeps the size the user gave it for a larger screen.
    c->destroy();
    controller = nullptr;
    EXPECT_EQ(area.width() + 800, settings->intForKey(kstr("mac.mainWindowWidth").get()));
    EXPECT_EQ(area.height() + 600, settings->intForKey(kstr("mac.mainWindowHeight").get()));
    // A window that fits keeps its size.
    settings->setIntForKey(800, kstr("mac.mainWindowWidth").get());
    settings->setIntForKey(500, kstr("mac.mainWindowHeight").get());
    start();
    EXPECT_EQ(QSize(800, 500), window->size());
}

// The selection of the last run names a computer whose entry the list has not loaded yet: its
// row is selected when it comes, and nothing is stored meanwhile.
TEST_F(VLMainWindowBehaviour, AStoredSelectionWhoseComputerComesLaterIsSelectedWhenItComes) {
    c->destroy();
    controller = nullptr;
    const char* late = "0F0F0F0F-1111-2222-3333-444455556666";
    settings->setObjectForKey(KArray::arrayWithObject(kstr(late).get()).get(), kstr("lastServerUids").get());
    start();
    EXPECT_TRUE(selected().empty());
    KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
        kstr("connectionTypeVNC").get(), kstr("Late desk").get(), kstr("10.3.2.1").get(), keychain.get());
    entry->setServerUid(kstr(late).get());
    KSmartPtr<KMutableSet> changed = list->saveServerSettings(entry.get());
    list->notifyScannersChanged(changed.get(), true);
    EXPECT_TRUE(pumpUntil([&] { return selected() == std::vector<std::string>{late}; })) << selected().size();
    KSmartPtr<KObject> stored = settings->objectForKey(kstr("lastServerUids").get());
    ASSERT_NE(nullptr, kQueryClass<KArray>(stored.get()));
    EXPECT_EQ(1u, kQueryClass<KArray>(stored.get())->count());
}

// In table mode a selected row is painted in the list's light shade with dark text, the rows in
// white and faint gray, and the table scrolls by pixel.
TEST_F(VLMainWindowBehaviour, TheTableIsPaintedInTheListsShadesAndScrollsByPixel) {
    window->resize(1000, 500);
    VLServerListTableView* table = page->tableView();
    table->selectionModel()->select(page->model()->index(0, 1),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QPalette palette = table->palette();
    EXPECT_EQ(QColor("#c3d3e0"), palette.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(QColor("#d3d7d9"), palette.color(QPalette::Inactive, QPalette::Highlight));
    EXPECT_EQ(QColor("#343434"), palette.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(QColor("#ffffff"), palette.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(QColor("#f9f9f9"), palette.color(QPalette::Active, QPalette::AlternateBase));
    EXPECT_EQ(QAbstractItemView::ScrollPerPixel, table->verticalScrollMode()) << "the offset kept is in pixels";
    const QRect row = table->visualRect(page->model()->index(0, 3));
    const QImage shown = table->viewport()->grab().toImage();
    ASSERT_FALSE(shown.isNull());
    const QColor corner = shown.pixelColor(row.right() - 2, row.top() + 2);
    EXPECT_TRUE(corner == QColor("#c3d3e0") || corner == QColor("#d3d7d9")) << corner.name().toStdString();
}

// The View menu's column choices show and hide the table's columns; the star column stands only
// before the computers of a network scanner.
TEST_F(VLMainWindowBehaviour, TheColumnChoicesShowAndHideTheTablesColumns) {
    VLServerListTableView* table = page->tableView();
    const struct {
        const char* setting;
        int column;
    } rows[] = {{"isShowingUsernameColumn", 4}, {"isShowingOSColumn", 2}, {"isShowingProtocolsColumn", 6}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting);
        EXPECT_FALSE(table->isColumnHidden(row.column)) << "shown by default";
        settings->setBoolForKey(false, kstr(row.setting).get());
        window->applyAppSettings(false);
        EXPECT_TRUE(table->isColumnHidden(row.column));
        settings->setBoolForKey(true, kstr(row.setting).get());
        window->applyAppSettings(false);
        EXPECT_FALSE(table->isColumnHidden(row.column));
    }
    EXPECT_TRUE(table->isColumnHidden(0)) << "no star column for stored computers";
    for (int column : {1, 3, 5})
        EXPECT_FALSE(table->isColumnHidden(column)) << column;
    KSmartPtr<VLNetScanner> nearby = list->nearbyScanner();
    if (nearby && nearby->uid()) {
        window->selectScannerWithUID(nearby->uid().get());
        EXPECT_FALSE(table->isColumnHidden(0)) << "the nearby computers' star column";
    }
    for (const auto& row : rows)
        settings->removeObjectForKey(kstr(row.setting).get());

    // The list and the grid show all their cells again, the columns the table hid included.
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    window->resize(1000, 500);
    window->show();
    ASSERT_TRUE(table->isColumnHidden(0));
    for (const int mode : {1, 2, 0, 1}) {
        SCOPED_TRACE(mode);
        settings->setIntForKey(mode, kstr("mac.serverListMode").get());
        window->applyAppSettings(false);
        if (mode == 0) {
            EXPECT_TRUE(table->isColumnHidden(0));
            continue;
        }
        for (int column = 0; column < page->model()->columnCount(); ++column)
            EXPECT_FALSE(table->isColumnHidden(column)) << column;
        if (mode == 1) {
            EXPECT_EQ(table->viewport()->width(), table->columnWidth(0));
        }
    }
}

// Computers are dragged onto groups from the stored groups, not from the nearby scanner.
TEST_F(VLMainWindowBehaviour, OnlyStoredGroupsLetComputersBeDragged) {
    EXPECT_TRUE(page->tableView()->dragEnabled()) << "all computers";
    KSmartPtr<VLNetScanner> nearby = list->nearbyScanner();
    if (nearby && nearby->uid()) {
        window->selectScannerWithUID(nearby->uid().get());
        EXPECT_FALSE(page->tableView()->dragEnabled()) << "nearby";
    }
    window->selectScannerWithUID(kstr(office.c_str()).get());
    EXPECT_TRUE(page->tableView()->dragEnabled()) << "a stored group";
}

// A group renamed elsewhere (the HTTP interface replaces it under its UID) shows its new name in
// the sidebar at once, selected or not, and keeps its computers.
TEST_F(VLMainWindowBehaviour, AGroupRenamedElsewhereShowsItsNewNameInTheSidebar) {
    VLGroupListModel* groups = window->sidebar()->groupListPage()->model();
    auto shownName = [&] {
        const QModelIndex index = groups->indexForUID(kstr(office.c_str()).get());
        return index.data(kVLGroupListRowRole).toMap().value(kVLGroupListKeyName).toString().toStdString();
    };
    auto shownCount = [&] {
        const QModelIndex index = groups->indexForUID(kstr(office.c_str()).get());
        return index.data(kVLGroupListRowRole).toMap().value(kVLGroupListKeyServerCount).toInt();
    };
    ASSERT_EQ("Office", shownName());
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        if (selected)
            window->selectScannerWithUID(kstr(office.c_str()).get());
        const std::string name = selected ? "Front office" : "Back office";
        list->updateScanner(
            VLNetScannerStored::create(kstr(office.c_str()).get(), kstr(name.c_str()).get(), list.get()).get());
        EXPECT_TRUE(pumpUntil([&] { return shownName() == name; })) << shownName();
        EXPECT_EQ(5, shownCount());
    }
    EXPECT_EQ(office, stdText(window->currentScannerUID()));
    EXPECT_EQ(5, page->model()->rowCount());
}

// Over the shared server list, where the dispatcher saves what the files describe.
class VLMainWindowDrops : public ::testing::Test {
protected:
    void SetUp() override {
        registerMainWindowClasses();
#if VELMORA_TSAN
        VLServerViewController::setCloudPageAllowed(false);
#endif
        list = uitest::startedSharedServerList(folder.kpath("data"));
        ASSERT_NE(nullptr, list);
        KAppSettings::defaultSettings()->removeObjectForKey(kstr("lastServerUids").get());
        controller = kNew<TestMainWindowController>(list.get());
        controller->activate();
        window = controller->mainWindow();
        ASSERT_NE(nullptr, window);
    }
    void TearDown() override {
        if (controller)
            controller->destroy();
        controller = nullptr;
        KSmartPtr<KMutableArray> made = KMutableArray::array();
        KSmartPtr<KArray> stored = list ? list->storedServers() : nullptr;
        for (uint64_t i = 0; stored && i < stored->count(); ++i)
            if (auto* entry = kQueryClass<VLCommonSettings>(stored->objectPointerAtIndex(i)))
                if (stdText(entry->name().get()).rfind("Dropped", 0) == 0)
                    made->addObject(entry->serverUid().get());
        if (list)
            list->removeServersWithUIDs(made.get());
    }
    std::string write(const char* name, const std::string& text) {
        const std::string path = folder.path(name);
        std::ofstream(path) << text;
        return path;
    }
    int named(const char* name) {
        int count = 0;
        KSmartPtr<KArray> stored = list->storedServers();
        for (uint64_t i = 0; stored && i < stored->count(); ++i)
            if (auto* entry = kQueryClass<VLCommonSettings>(stored->objectPointerAtIndex(i)))
                count += stdText(entry->name().get()) == name;
        return count;
    }
    void drop(const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        data.setUrls(urls);
        accepted = deliver(&data);
    }
    // A drag that enters the window and is dropped there, as Qt delivers one; whether the window
    // took the drop.
    bool deliver(QMimeData* data) {
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
        return event.isAccepted();
    }

    TemporaryDirectory folder;
    KSmartPtr<VLServerList> list;
    KSmartPtr<TestMainWindowController> controller;
    VLMainWindow* window = nullptr;
    bool accepted = false;
};

TEST_F(VLMainWindowDrops, DroppedConnectionFilesBecomeSelectedEntries) {
    const std::string location =
        write("Dropped Lab.vncloc", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                    "\t<key>URL</key>\n\t<string>vnc://10.9.0.7:5901</string>\n</dict>\n</plist>\n");
    const std::string rdp = write("Dropped Desk.rdp", "full address:s:10.9.0.8\r\nusername:s:ann\r\n");
    const std::string text = write("notes.txt", "nothing to connect to\n");
    window->selectScannerWithUID(kstr("__sidebar_item_uid_qc__").get());

    // The same file twice gives one entry, selected once; the text file is passed over.
    drop({location, location, text, rdp});
    EXPECT_TRUE(accepted);
    EXPECT_EQ(1, named("Dropped Lab"));
    EXPECT_EQ(1, named("Dropped Desk"));
    EXPECT_EQ(stdText(list->allServersScanner()->uid().get()), stdText(window->currentScannerUID()));
    KSmartPtr<KMutableArray> chosen = window->serverPage()->selectedServerUIDs();
    ASSERT_EQ(2u, chosen->count());
    std::set<std::string> names;
    for (uint64_t i = 0; i < chosen->count(); ++i)
        names.insert(
            stdText(list->storedServerWithUID(kQueryClass<KString>(chosen->objectPointerAtIndex(i)))->name().get()));
    EXPECT_EQ((std::set<std::string>{"Dropped Lab", "Dropped Desk"}), names);

    // Dropped again, the stored entry is taken, no copy made.
    drop({location});
    EXPECT_EQ(1, named("Dropped Lab"));
    EXPECT_EQ(1u, window->serverPage()->selectedServerUIDs()->count());

    // Files that are no connection files change nothing, and neither does a drop without files.
    window->selectScannerWithUID(kstr("__sidebar_item_uid_qc__").get());
    drop({text});
    EXPECT_EQ("__sidebar_item_uid_qc__", stdText(window->currentScannerUID()));
    QMimeData plain;
    plain.setText(QStringLiteral("Dropped text"));
    deliver(&plain);
    EXPECT_EQ("__sidebar_item_uid_qc__", stdText(window->currentScannerUID()));
}

}  // namespace
