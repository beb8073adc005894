// The group list: its model under the model tester, the names cut between code points, the
// transient states of a group drag, and the view's checks on entry drops and on removal by key.
#include "../UITestEnvironment.h"
#include "SideTestSupport.h"
#include "cloud/VLGSConnection.h"
#include "entries/RFBServerSettings.h"
#include "mainwindow/VLGroupListItemDelegate.h"
#include "mainwindow/VLGroupListModel.h"
#include "mainwindow/VLGroupListTableView.h"
#include "mainwindow/VLGroupListViewController.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <climits>

// Checks the group list at three levels: the model alone, the free functions that cut names and
// read drag payloads, and the controller with its table in a shown window. The fixtures start from
// three groups, G1 to G3, below an all-computers row, so a group's row equals its number. Model
// rows are read back as maps through one data role. The view tests send drag, key and menu events
// straight to the table and watch the controller's signals with spies. The permission to edit
// groups is a replaceable function, which the fixture swaps for its own flag and puts back at the
// end.
Q_DECLARE_METATYPE(VLNetScanner*)

namespace {

// The count is passed apart from the uids so that a test can write one that disagrees with them,
// such as INT_MAX over a single uid. The order source, count, uids is the one the reader under
// test takes them in.
QByteArray serverPayload(const QString& source, qint32 count, const QStringList& uids) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << source << count;
    for (const QString& uid : uids)
        stream << uid;
    return bytes;
}

class GroupListTest : public SideServerListFixture {
protected:
    // The base comes first because the groups go into the list it sets up. The permission check is
    // saved before it is replaced, or there would be nothing to restore.
    void SetUp() override {
        SideServerListFixture::SetUp();
        // The spies keep signal arguments as QVariant, which works for this pointer type only with
        // the metatype declared above and registered here.
        qRegisterMetaType<VLNetScanner*>();
        addGroups({{"G1", "Work"}, {"G2", "Home"}, {"G3", "Lab"}});
        previousCheck = vlCanEditGroupsCheck();
        // The flag is read at each call, not copied, so a test can change the permission halfway
        // through.
        vlCanEditGroupsCheck() = [this] { return mayEditGroups; };
    }
    // The replacement check holds a pointer to this fixture, so it must be gone before the fixture
    // is; a later call would otherwise read a dead object.
    void TearDown() override {
        vlCanEditGroupsCheck() = previousCheck;
        SideServerListFixture::TearDown();
    }
    // A key missing from the map reads as 0 or as an empty string. A comparison with 0 therefore
    // also holds for an absent key; where absence itself matters, a test asks contains().
    QVariantMap row(QAbstractItemModel* model, int r) { return model->index(r, 0).data(kVLGroupListRowRole).toMap(); }

    // GoogleTest builds a new fixture object for each test, so a test that leaves this false does
    // not affect the next one.
    bool mayEditGroups = true;
    std::function<bool()> previousCheck;
};

TEST_F(GroupListTest, ModelListsTheGroupsInOrderAndPassesTheTester) {
    VLGroupListModel model(view, nullptr);
    // In Fatal mode the tester aborts at the first broken model rule. It listens to the model's
    // signals, so it has to exist before the reloads below in order to check them too.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The first width is for rows that show a count, the second for rows without one. Both are
    // wide enough here for the names to come back uncut.
    model.setNameWidths(500, 500);
    // Three groups and the all-computers row in front of them.
    ASSERT_EQ(4, model.rowCount());
    EXPECT_EQ(1, model.columnCount());
    EXPECT_EQ("__allServers__", row(&model, 0).value(kVLGroupListKeyScannerUID).toString());
    // The type tells the two kinds of row apart: 1 for all computers, 0 for a stored group.
    EXPECT_EQ(1, row(&model, 0).value(kVLGroupListKeyScannerType).toInt());
    EXPECT_EQ("Work", row(&model, 1).value(kVLGroupListKeyName).toString());
    EXPECT_EQ(0, row(&model, 1).value(kVLGroupListKeyScannerType).toInt());
    EXPECT_EQ("Lab", row(&model, 3).value(kVLGroupListKeyName).toString());
    EXPECT_EQ(2, model.rowForUID("G2"));
    EXPECT_EQ(-1, model.rowForUID("nope"));
    // A null UID has to give an invalid index, just as an unknown one gives row -1.
    EXPECT_FALSE(model.indexForUID(nullptr).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());

    // A reload that keeps the count is a data change; one that changes it resets the model.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.reload();
    EXPECT_EQ(0, resets.count());
    ASSERT_EQ(1, changes.count());
    // One signal covers the whole list: its first two arguments are the corners of the range, rows
    // 0 and 3 of four.
    EXPECT_EQ(0, changes.at(0).at(0).toModelIndex().row());
    EXPECT_EQ(3, changes.at(0).at(1).toModelIndex().row());
    addGroups({{"G4", "Garage"}});
    model.reload();
    EXPECT_EQ(1, resets.count());
    EXPECT_EQ(5, model.rowCount());

    // Only the "_" keys are merged and cleared; a hover survives a rebuild.
    model.setCellTransientState(2, 0, {{"_entireCell", 1}, {kVLGroupListKeyName, "Evil"}});
    // The state map also tried to overwrite the name. The hover flag is taken over and the name
    // stays "Home", so transient state cannot change what a row stands for.
    EXPECT_EQ(1, row(&model, 2).value("_entireCell").toInt());
    EXPECT_EQ("Home", row(&model, 2).value(kVLGroupListKeyName).toString());
    model.reload();
    EXPECT_EQ(1, row(&model, 2).value("_entireCell").toInt());
    model.clearCellTransientState(2, 0);
    EXPECT_EQ(0, row(&model, 2).value("_entireCell").toInt());
    // Row 99 lies past the five rows. Nothing is expected afterwards; the call only has to return
    // without tripping the tester.
    model.setCellTransientState(99, 0, {{"_entireCell", 1}});
}

TEST_F(GroupListTest, CountsComeFromTheSectionsAndTheNameMakesRoomForThem) {
    // Both entries go into G1 alone, through their categories, which hold group UIDs.
    for (const char* name : {"Office", "Lab box"}) {
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            kstr("connectionTypeVNC"), kstr(name), kstr("10.0.0.1"), keychain);
        entry->generateServerUid();
        KSmartPtr<KMutableArray> groups = KMutableArray::array();
        groups->addObject(kstr("G1"));
        entry->setCategories(groups);
        list->saveServerSettings(entry);
    }
    // The model takes its counts from the view's sections, so these have to hold the new entries
    // before the counts are read.
    view->rebuildSections();
    VLGroupListModel model(view, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    VLGroupListItemDelegate delegate;
    const int width = 200;
    model.setFont(VLGroupListItemDelegate::font());
    // The delegate gives both widths for the same 200-pixel row: the narrower one, passed first,
    // leaves room for the count.
    model.setNameWidths(delegate.nameWidth(width, true), delegate.nameWidth(width, false));
    // The two entries count twice over: once for all computers and once for G1. G2 has none.
    EXPECT_EQ(2, row(&model, 0).value(kVLGroupListKeyServerCount).toInt());
    EXPECT_EQ(2, row(&model, 1).value(kVLGroupListKeyServerCount).toInt());
    EXPECT_EQ(0, row(&model, 2).value(kVLGroupListKeyServerCount).toInt());
    // The room kept free for the count is the count's own width plus a gap of 6, and a row without
    // a count gives all of it back to the name.
    EXPECT_EQ(delegate.nameWidth(width, false) - delegate.nameWidth(width, true), 6 + delegate.countWidth());
    // A stored group with entries of a screen type may be refreshed.
    model.setSelectedScannerView(kNew<VLNetScannerView>(scanner("G1")));
    // State 1 means a refresh can be offered and 0 that it cannot: G1 holds two VNC entries, G2 is
    // empty. The running state, 2, is checked in the menu test at the end.
    EXPECT_EQ(1, model.refreshState());
    model.setSelectedScannerView(kNew<VLNetScannerView>(scanner("G2")));
    EXPECT_EQ(0, model.refreshState());
}

// The move is only a way of showing the rows. The model answers in the dragged order while the
// move is active and falls back to the stored order when it ends.
TEST_F(GroupListTest, ATemporaryMoveShowsTheDraggedGroupInItsNewPlace) {
    VLGroupListModel model(view, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setNameWidths(500, 500);
    model.temporaryMove(3, 1);  // no move is active: nothing changes
    EXPECT_EQ("Work", row(&model, 1).value(kVLGroupListKeyName).toString());
    model.setGroupMoveActive(true);
    model.temporaryMove(3, 1);
    // Moving row 3 to row 1 turns Work, Home, Lab into Lab, Work, Home: the groups in between
    // slide down by one, which is why row 3 now shows Home.
    EXPECT_EQ("Lab", row(&model, 1).value(kVLGroupListKeyName).toString());
    // The row the dragged group now takes carries 10 and the row it came from 11, so the two ends
    // of the drag can be told apart.
    EXPECT_EQ(10, row(&model, 1).value("temporarySelected").toInt());
    EXPECT_EQ(1, row(&model, 1).value("_entireCell").toInt());
    EXPECT_EQ("Home", row(&model, 3).value(kVLGroupListKeyName).toString());
    EXPECT_EQ(11, row(&model, 3).value("temporarySelected").toInt());
    // Hover is switched off in every row during the drag, the all-computers row included.
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_TRUE(row(&model, r).value("doNotUseHover").toBool());
    model.setGroupMoveActive(false);
    EXPECT_EQ("Lab", row(&model, 3).value(kVLGroupListKeyName).toString());
    // The key has to be gone, not merely 0, hence contains() and not a value.
    EXPECT_FALSE(row(&model, 3).contains("temporarySelected"));

    model.setServerDropActive(true);
    model.setHighlightedRow(2);
    EXPECT_EQ(1, row(&model, 2).value("_entireCell").toInt());
    // At most one row is highlighted as a drop target: moving the highlight to row 3 has to clear
    // row 2 as well.
    model.setHighlightedRow(3);
    EXPECT_EQ(0, row(&model, 2).value("_entireCell").toInt());
    EXPECT_EQ(1, row(&model, 3).value("_entireCell").toInt());
}

TEST(GroupListElisionTest, NamesAreCutBetweenCodePoints) {
    const QFont font = VLGroupListItemDelegate::font();
    QFontMetrics metrics(font);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two UTF-16 units
    // The test depends on this: only a character of two units can be cut in half.
    ASSERT_EQ(2, emoji.size());
    const QString fits = QStringLiteral("Work");
    // A name exactly as wide as the room still fits; the limit itself is included.
    EXPECT_EQ(fits, vlElidedName(fits, metrics.horizontalAdvance(fits), font));
    // With no room at all the dots are returned anyway, although they do not fit.
    EXPECT_EQ("...", vlElidedName(fits, -1, font));
    // An empty name has nothing to cut, even where the row leaves no room at all.
    EXPECT_EQ(QString(), vlElidedName(QString(), -1, font));
    // The single letters shift the pairs: after "a" they start at odd offsets (1, 3, 5), after
    // "b", which stands at 61, at even ones (62, 64). Code that cuts only at even or only at odd
    // offsets would split a pair in one of the halves.
    const QString mixed = QStringLiteral("a") + emoji.repeated(30) + QStringLiteral("b") + emoji.repeated(30);
    // The width stays below that of the whole text, so every round has to cut and the dots are
    // always expected.
    for (int width = 0; width < metrics.horizontalAdvance(mixed); width += 3) {
        const QString cut = vlElidedName(mixed, width, font);
        ASSERT_TRUE(cut.endsWith("...")) << width;
        const QString kept = cut.left(cut.size() - 3);
        ASSERT_TRUE(mixed.startsWith(kept)) << width;
        // Never half of a pair: the kept part ends on a whole code point.
        ASSERT_TRUE(kept.isEmpty() || !kept.back().isHighSurrogate()) << width;
        // Bare dots may be wider than the room, as for width 0, so the limit is checked only where
        // part of the name was kept.
        if (!kept.isEmpty()) {
            EXPECT_LE(metrics.horizontalAdvance(cut), width) << width;
        }
    }
}

TEST(GroupListPayloadTest, EntryPayloadsAreReadWithinBounds) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool read;
        int count;
    };
    // A one-letter uid takes 6 bytes: 4 for its length and 2 for the letter. Chopping 3 removes
    // the last letter and one byte of its length, so the second uid breaks off inside its length
    // field.
    QByteArray cut = serverPayload("G1", 2, {"a", "b"});
    cut.chop(3);
    // The count and the uids agree here and only the bound is exceeded, by one, so nothing but the
    // bound can refuse this payload.
    const QStringList many = [] {
        QStringList uids;
        for (int i = 0; i < kVLMaxDroppedServers + 1; ++i)
            uids << QStringLiteral("u");
        return uids;
    }();
    // In the case with count 3, the two uids fill 12 bytes, as many as three empty strings would.
    // Comparing the count with the bytes left is therefore not enough; the failed read of the
    // third uid has to be noticed too. A count of 0 is readable; refusing an empty drop is left to
    // the view.
    const std::vector<Case> cases = {
        {"two entries", serverPayload("G1", 2, {"a", "b"}), true, 2},
        {"no entries", serverPayload("G1", 0, {}), true, 0},
        {"negative count", serverPayload("G1", -1, {}), false, 0},
        {"count larger than the bytes", serverPayload("G1", INT_MAX, {"a"}), false, 0},
        {"count a little larger than the entries", serverPayload("G1", 3, {"a", "b"}), false, 0},
        {"cut short", cut, false, 0},
        {"empty", QByteArray(), false, 0},
        {"over the bound", serverPayload("G1", kVLMaxDroppedServers + 1, many), false, 0},
    };
    for (const Case& c : cases) {
        // Made anew for each case so that nothing read earlier can pass for a result. Its contents
        // are compared only where the read succeeded.
        VLServerDragPayload payload;
        EXPECT_EQ(c.read, vlReadServerDragPayload(c.bytes, &payload)) << c.name;
        if (c.read) {
            EXPECT_EQ(c.count, payload.servers.size()) << c.name;
            EXPECT_EQ("G1", payload.sourceUID) << c.name;
        }
    }
}

// Adds the controller and its table in a shown window, and helpers that act as the user would:
// dropping, selecting, pressing keys and using the context menu.
class GroupListViewTest : public GroupListTest {
protected:
    void SetUp() override {
        GroupListTest::SetUp();
        controller.reset(new VLGroupListViewController(view, nullptr));
        table = controller->tableView();
        controller->widget()->resize(240, 200);
        controller->widget()->show();
        // Row positions and popups need a window that is really on screen. A failed assertion in
        // SetUp makes GoogleTest skip the test body but still run TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->widget()));
    }
    void TearDown() override {
        // The controller works on the fixture's view, so it goes first, while that view still
        // exists.
        controller.reset();
        GroupListTest::TearDown();
    }
    // Drops the payload on the middle of a row; whether the drop was taken.
    bool drop(const QByteArray& payload, int r, QSignalSpy* spy) {
        QMimeData mime;
        mime.setData(kVLServerListMimeType, payload);
        const QRect rect = table->visualRect(table->model()->index(r, 0));
        // Row -1 means the empty area. It has no rectangle, so the point lies 2 pixels above the
        // viewport's bottom, which works as long as the rows end above it.
        const QPoint pos = r >= 0 ? rect.center() : QPoint(10, table->viewport()->height() - 2);
        // A drag enters before it drops, so the enter event is sent first.
        QDragEnterEvent enter(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &enter);
        QDropEvent event(pos, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        const int before = spy->count();
        QApplication::sendEvent(table->viewport(), &event);
        // True needs both an accepted event and exactly one new signal. False alone does not prove
        // that no signal came, which is why the test also compares the total count at its end.
        return event.isAccepted() && spy->count() == before + 1;
    }
    void select(const char* uid) {
        // This is a new section object around the listed scanner, not the view's own, so the
        // controller has to find the row by what the section holds.
        KSmartPtr<VLNetScannerView> section = kNew<VLNetScannerView>(scanner(uid));
        controller->selectScannerView(section);
    }
    // Press and release are sent apart so that a test can put another key between them.
    void key(int k, QEvent::Type type) {
        QKeyEvent event(type, k, Qt::NoModifier);
        QApplication::sendEvent(table, &event);
    }
    // Opens the selected group's context menu, answers the texts of its items and chooses the one
    // whose text is `choice` (none for an empty choice).
    QStringList contextMenu(const QString& choice) {
        QStringList texts;
        // The menu blocks in its own event loop while open, so the timer is set beforehand and
        // fires inside that loop. The lambda uses locals by reference, which is valid because it
        // runs before this method returns.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a popup the list of texts stays empty and the caller's comparison fails.
            if (!menu)
                return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                texts << action->text();
                if (action->text() == choice)
                    chosen = action;
            }
            // Closing chooses nothing by itself, so the wanted item is triggered by hand
            // afterwards.
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        table->showContextMenu(QPoint(5, 5));
        return texts;
    }

    std::unique_ptr<VLGroupListViewController> controller;
    // Belongs to the controller and is valid only while that lives.
    VLGroupListTableView* table = nullptr;
};

TEST_F(GroupListViewTest, EntryDropsAreCheckedBeforeTheyAreHandedOn) {
    QSignalSpy dropped(controller.get(), &VLGroupListViewController::serversDroppedSignal);
    // Row 2 is G2 and the entries come from G1. The signal carries the uids, then the source, then
    // the target.
    EXPECT_TRUE(drop(serverPayload("G1", 2, {"s1", "s2"}), 2, &dropped));
    ASSERT_EQ(1, dropped.count());
    EXPECT_EQ((QList<QString>{"s1", "s2"}), dropped.at(0).at(0).value<QList<QString>>());
    EXPECT_EQ("G1", dropped.at(0).at(1).toString());
    EXPECT_EQ("G2", dropped.at(0).at(2).toString());
    // The group the entries come from, the all-computers row (allowed on drop by its UID, refused
    // on move), an empty area, no entries, and payloads that lie about their size.
    EXPECT_FALSE(drop(serverPayload("G1", 1, {"s1"}), 1, &dropped));
    EXPECT_FALSE(drop(serverPayload("G1", 0, {}), 2, &dropped));
    EXPECT_FALSE(drop(serverPayload("G1", INT_MAX, {"s1"}), 2, &dropped));
    EXPECT_FALSE(drop(serverPayload("G1", -5, {"s1"}), 2, &dropped));
    EXPECT_FALSE(drop(serverPayload("G1", 1, {"s1"}), -1, &dropped));
    EXPECT_EQ(1, dropped.count());
}

TEST_F(GroupListViewTest, RemovalByKeyNeedsThePermissionToEditGroups) {
    QSignalSpy removals(controller.get(), &VLGroupListViewController::scannerRemoveButtonPressedSignal);
    select("G2");
    key(Qt::Key_Delete, QEvent::KeyPress);
    key(Qt::Key_Delete, QEvent::KeyRelease);
    ASSERT_EQ(1, removals.count());
    // Nothing in the test acts on the signal, so G2 stays listed and selected, and Backspace below
    // can ask for its removal again.
    EXPECT_EQ(scanner("G2").get(), removals.at(0).at(0).value<VLNetScanner*>());

    key(Qt::Key_Backspace, QEvent::KeyPress);
    key(Qt::Key_Backspace, QEvent::KeyRelease);
    EXPECT_EQ(2, removals.count());

    // Another key between press and release.
    key(Qt::Key_Delete, QEvent::KeyPress);
    // The press of A cancels the pending removal, so the later release of Delete finds nothing to
    // finish.
    key(Qt::Key_A, QEvent::KeyPress);
    key(Qt::Key_Delete, QEvent::KeyRelease);
    EXPECT_EQ(2, removals.count());

    // Without the permission the keys do what the menu does: nothing.
    mayEditGroups = false;
    EXPECT_FALSE(table->canDeleteByKey());
    key(Qt::Key_Delete, QEvent::KeyPress);
    key(Qt::Key_Delete, QEvent::KeyRelease);
    EXPECT_EQ(2, removals.count());
    // Given back so that the next block is decided by the all-computers row alone.
    mayEditGroups = true;

    // "All computers" is never removed.
    select("__allServers__");
    key(Qt::Key_Delete, QEvent::KeyPress);
    key(Qt::Key_Delete, QEvent::KeyRelease);
    EXPECT_EQ(2, removals.count());
}

// Puts the saved check back in the middle of the test; TearDown assigns the same one again, which
// changes nothing.
TEST_F(GroupListViewTest, TheCloudConnectionLeavesGroupsEditableWhileNoAccountLimitsThem) {
    // The program's own check: the shared cloud connection's permission, which holds while no
    // signed-in account brings a permission list.
    vlCanEditGroupsCheck() = previousCheck;
    ASSERT_NE(nullptr, VLGSConnection::sharedConnection());
    select("G2");
    EXPECT_TRUE(controller->canRenameSelectedGroup());
    EXPECT_TRUE(table->canDeleteByKey());
    select("__allServers__");
    EXPECT_FALSE(controller->canRenameSelectedGroup());
}

TEST_F(GroupListViewTest, SelectingAndMovingGroups) {
    QSignalSpy selected(controller.get(), &VLGroupListViewController::selectedScannerChanged);
    select("G1");
    ASSERT_EQ(1, selected.count());
    EXPECT_EQ(scanner("G1").get(), selected.at(0).at(0).value<VLNetScanner*>());
    EXPECT_EQ("G1", qstr(controller->selectedGroup()->uid()));
    EXPECT_TRUE(controller->canRenameSelectedGroup());
    // A move onto its own row is no move and must not announce a selection.
    controller->moveRowSlot(3, 3);
    EXPECT_EQ(1, selected.count());
    controller->moveRowSlot(3, 1);
    ASSERT_EQ(2, selected.count());
    // After a real move the moved group becomes the selected one: G1 was selected before, and the
    // second signal names G3.
    EXPECT_EQ(scanner("G3").get(), selected.at(1).at(0).value<VLNetScanner*>());
    EXPECT_EQ("Lab",
              table->model()->index(1, 0).data(kVLGroupListRowRole).toMap().value(kVLGroupListKeyName).toString());

    // Renaming may keep the group's own name, not take another's.
    const QStringList taken = controller->takenGroupNames(kQueryClass<VLNetScannerStored>(scanner("G3").get()));
    // The names are asked for on behalf of G3, so "Lab" is left out while the other groups' names
    // are in.
    EXPECT_TRUE(taken.contains("Work") && taken.contains("Home"));
    EXPECT_FALSE(taken.contains("Lab"));
}

TEST_F(GroupListViewTest, AGroupTheViewShowsNoSectionForClearsTheSelection) {
    select("G1");
    // Made after the first selection, so the spy counts only what the stray group causes.
    QSignalSpy selected(controller.get(), &VLGroupListViewController::selectedScannerChanged);
    KSmartPtr<VLNetScannerStored> stray = VLNetScannerStored::create(kstr("G9"), kstr("Stray"), list);
    // The stray group was created for the list but never added to it. This makes sure that it has
    // no section, or the test would check an ordinary selection.
    ASSERT_EQ(nullptr, view->scannerViewForScanner(stray).get());
    controller->scannerSelectedSlot(stray);
    ASSERT_EQ(1, selected.count());
    // The selection is not left on G1: the signal carries null, and the selected group and the
    // current index are empty as well.
    EXPECT_EQ(nullptr, selected.at(0).at(0).value<VLNetScanner*>());
    EXPECT_EQ(nullptr, controller->selectedGroup().get());
    EXPECT_FALSE(table->currentIndex().isValid());
}

TEST_F(GroupListViewTest, TheMenuStopsARunningSweepAndRefreshesAStoppedOne) {
    KSmartPtr<FakeSweptGroup> swept = kNew<FakeSweptGroup>(kstr("G4"), kstr("Swept"), list);
    // The group passes through each layer in turn: into the list, into the view's sections, into
    // the rows. Only then can it be selected.
    list->addScanners(KMutableArray::arrayWithObject(swept.get()));
    view->rebuildSections();
    controller->reload();
    select("G4");

    EXPECT_EQ((QStringList{"Refresh", "Rename...", "Delete"}), contextMenu("Refresh"));
    EXPECT_EQ(1, swept->refreshes);
    EXPECT_EQ(0, swept->stops);

    swept->scanning = true;
    // The flag was set on the fake without any reload, so the state is asked of the scanner at the
    // time of the call.
    EXPECT_EQ(2, controller->model()->refreshState());
    EXPECT_EQ((QStringList{"Stop", "Rename...", "Delete"}), contextMenu("Stop"));
    EXPECT_EQ(1, swept->stops);
    EXPECT_EQ(1, swept->refreshes);

    // A request the scan's state has overtaken since the menu opened does nothing.
    struct Case {
        bool running;
        bool refresh;
    };
    // The first case asks for a refresh while the sweep runs, the second for a stop when it does
    // not. Both counters have to stay at 1.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        swept->scanning = c.running;
        controller->toggleScannerRefreshSlot(swept.get(), c.refresh);
    }
    // A null scanner is ignored in the same way.
    controller->toggleScannerRefreshSlot(nullptr, true);
    EXPECT_EQ(1, swept->refreshes);
    EXPECT_EQ(1, swept->stops);
}

}  // namespace
