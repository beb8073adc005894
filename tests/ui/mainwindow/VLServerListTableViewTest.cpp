// The computer list's view on the test display: the drag payload, the keys, type-ahead, the mode
// switches with the table's stored column widths, and the selection restored from the model.
#include "mainwindow/VLServerListTableView.h"
#include "../UITestEnvironment.h"
#include "VLServerListTestFixture.h"
#include "application/KAppSettings.h"
#include "mainwindow/VLServerListDelegateGrid.h"
#include "mainwindow/VLServerListDelegateList.h"
#include "mainwindow/VLServerListDelegateTable.h"

#include <QDataStream>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// The fixture builds a real, shown view over the base fixture's stored computers and model, so the
// tests drive it with synthetic keys and clicks and then read the result back from the model, the
// view's selection or the settings. Each test calls makeView first, because tableView is empty
// until then. Computers are addressed by name and turned into UIDs, since their positions change
// with sorting and their indexes with the view mode.
class VLServerListTableViewTest : public VLServerListTestFixture {
protected:
    void TearDown() override {
        // The view holds the model as a plain pointer, so it is destroyed before the base class
        // tears down. Left to the unique_ptr alone, it would live until the fixture's destructor,
        // which runs after TearDown.
        tableView.reset();
        VLServerListTestFixture::TearDown();
    }

    // The computers are stored before the model is made, and the model is attached before the mode
    // is set. The model starts in list mode whatever mode is asked for; setViewMode then applies
    // the requested one. The fixture keeps ownership of the returned view, and a second call would
    // destroy the first view.
    VLServerListTableView* makeView(int computers, int mode) {
        storeComputers(computers);
        makeModel(VLServerListModel::ListMode);
        tableView = std::make_unique<VLServerListTableView>();
        tableView->resize(640, 480);
        tableView->setModel(model.get());
        tableView->setViewMode(mode, true);
        tableView->show();
        // The tests depend on real geometry, such as viewport width and cell rectangles, so the
        // window must be on screen first. EXPECT is used because the ASSERT macros cannot return
        // from a function that has a result.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tableView.get()));
        return tableView.get();
    }

    // Each name is looked up at the time of the call, so the result is right for the current sort
    // order and mode. The UIDs come back in the order of the names, and each name must exist in
    // the model.
    KSmartPtr<KArray> uidsOf(const QStringList& names) const {
        KSmartPtr<KMutableArray> uids = KMutableArray::array();
        for (const QString& name : names)
            uids->addObject(
                str(model->cellAt(positionOf(name)).value(kVLServerListCellDataUID).toString().toUtf8().constData()));
        return uids;
    }

    std::unique_ptr<VLServerListTableView> tableView;
};

TEST_F(VLServerListTableViewTest, DragCarriesTheGroupAndEverySelectedComputer) {
    VLServerListTableView* view = makeView(150, VLServerListModel::ListMode);
    EXPECT_EQ(view->dragMimeData(), nullptr);  // nothing selected
    view->selectAll();
    ASSERT_EQ(model->selectedServerCount(), 150);

    // The caller owns the returned data, as no drag is started that would take it over.
    std::unique_ptr<QMimeData> mime(view->dragMimeData());
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->formats(), QStringList({QStringLiteral("application/vlservers")}));
    QByteArray payload = mime->data(QStringLiteral("application/vlservers"));
    QDataStream stream(&payload, QIODevice::ReadOnly);
    // QDataStream writes a QString as a 32-bit byte count followed by its UTF-16 units, two bytes
    // each. A group UID of 10 characters gives 20, hex 14, so the payload would start with the
    // bytes 00 00 00 14.
    QString group;
    qint32 count = 0;
    stream >> group >> count;
    EXPECT_EQ(group, qtext(list->allServersScanner()->uid()));
    // This stops the test on a wrong count, because the count bounds the loop that reads the UIDs.
    ASSERT_EQ(count, 150);
    QList<QString> uids;
    for (int i = 0; i < count; ++i) {
        QString uid;
        stream >> uid;
        uids << uid;
    }
    EXPECT_EQ(uids, model->selectedServerUIDs());
    EXPECT_TRUE(stream.atEnd());
    // Big-endian length, then UTF-16 units.
    EXPECT_EQ(payload.left(4), QByteArray::fromHex(QByteArray::number(group.size() * 2, 16).rightJustified(8, '0')));

    // The picture shows at most "99".
    EXPECT_EQ(view->dragPixmap(150).toImage(), view->dragPixmap(99).toImage());
    // 98 must still look different from 99; otherwise a picture without any number would pass the
    // comparison above.
    EXPECT_NE(view->dragPixmap(98).toImage(), view->dragPixmap(99).toImage());

    // A null group UID is written as the length 0xFFFFFFFF.
    EXPECT_EQ(VLServerListTableView::dragPayload(nullptr, {}).left(4), QByteArray("\xff\xff\xff\xff", 4));

    // Computers found nearby are no stored group: no drag.
    model->selectScanner(list->nearbyScanner());
    EXPECT_EQ(view->dragMimeData(), nullptr);
}

TEST_F(VLServerListTableViewTest, DeleteAndEnterActOnlyOnTheirOwnPressAndRelease) {
    VLServerListTableView* view = makeView(3, VLServerListModel::ListMode);
    // The spies count over the whole test, so each expected count below includes the signals of
    // the earlier steps.
    QSignalSpy remove(view, &VLServerListTableView::removeServersSignal);
    QSignalSpy enter(view, &VLServerListTableView::serverCellEnterAction);
    // A release whose press went elsewhere does nothing.
    QTest::keyRelease(view, Qt::Key_Delete);
    EXPECT_EQ(remove.count(), 0);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(remove.count(), 1);
    // Backspace counts as a delete key too. Nothing is selected at this point, so the remove
    // signal does not depend on a selection.
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(remove.count(), 2);
    // Delete pressed, then another key pressed: the Delete release finds its flag cleared.
    QTest::keyPress(view, Qt::Key_Delete);
    // The press of A clears the flag, and its letter occurs in no name of the form "Computer 2",
    // so type-ahead leaves the selection empty for the Return check below.
    QTest::keyPress(view, Qt::Key_A);
    QTest::keyRelease(view, Qt::Key_Delete);
    EXPECT_EQ(remove.count(), 2);

    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(enter.count(), 0);  // no selection
    view->selectServers(uidsOf({QStringLiteral("Computer 2")}));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(enter.count(), 1);

    // Outside a stored group Delete removes nothing.
    model->selectScanner(list->nearbyScanner());
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(remove.count(), 2);
}

TEST_F(VLServerListTableViewTest, TypingSelectsTheFirstMatchingComputer) {
    VLServerListTableView* view = makeView(30, VLServerListModel::ListMode);
    QSignalSpy changed(model.get(), &VLServerListModel::selectionChangedSignal);
    // The keys arrive one at a time, so the search text grows from "c" to "computer 3" and the
    // selection follows it. The match ignores case. A name such as "Computer 30" contains the text
    // as well, so the result also depends on the first match winning.
    QTest::keyClicks(view, QStringLiteral("computer 3"));
    ASSERT_EQ(model->selectedServerCount(), 1);
    EXPECT_EQ(model->selectedServerUIDs().first(),
              model->cellAt(positionOf(QStringLiteral("Computer 3"))).value(kVLServerListCellDataUID).toString());
    // Only a lower bound is checked, since the shorter search texts may already have changed the
    // selection on the way.
    EXPECT_GE(changed.count(), 1);
    // After the typing pause a new search starts; "29" is found inside a name.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // Without the pause the digits would extend the old text to "computer 329", which matches
    // nothing.
    QTest::keyClicks(view, QStringLiteral("29"));
    ASSERT_EQ(model->selectedServerCount(), 1);
    EXPECT_EQ(model->selectedServerUIDs().first(),
              model->cellAt(positionOf(QStringLiteral("Computer 29"))).value(kVLServerListCellDataUID).toString());
}

TEST_F(VLServerListTableViewTest, ModeSwitchesKeepDelegateCellSizeAndColumnWidths) {
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    // The widths live in the default settings, outside this fixture, so a value left there would
    // hide the case of no stored widths.
    settings->removeObjectForKey(str(kVLTableColumnsStateSetting));
    VLServerListTableView* view = makeView(10, VLServerListModel::ListMode);
    EXPECT_EQ(view->itemDelegate(), view->listDelegate());
    EXPECT_EQ(model->cellSize().height(), 80);

    view->setViewMode(VLServerListModel::GridMode, false);
    EXPECT_EQ(view->itemDelegate(), view->gridDelegate());
    EXPECT_EQ(model->cellSize(), QSize(190, 195));
    // With a viewport 640 wide this is (640 - 16) / 190 = 3 columns. The lower bound of 1 keeps a
    // column when the viewport is narrower than a tile.
    EXPECT_EQ(model->columnCount(), std::max(1, (view->viewport()->width() - 16) / 190));

    view->setViewMode(VLServerListModel::ListMode, false);
    EXPECT_EQ(view->itemDelegate(), view->listDelegate());
    EXPECT_EQ(model->cellSize(), QSize(view->viewport()->width(), 80));
    view->setViewMode(VLServerListModel::ListMode, false);  // the current mode: nothing changes
    EXPECT_EQ(model->viewMode(), VLServerListModel::ListMode);

    // Entering table mode without stored widths gives every column 77 and stores them.
    view->setViewMode(VLServerListModel::TableMode, false);
    EXPECT_EQ(view->itemDelegate(), view->tableDelegate());
    auto* stored = kQueryClass<KArray>(settings->objectForKey(str(kVLTableColumnsStateSetting)));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->count(), 7u);
    EXPECT_EQ(view->columnWidth(3), 77);

    // The user's widths survive a round trip through list mode, also of a hidden column.
    view->setColumnWidth(3, 140);
    // Qt reports a width of 0 for a hidden column, so saving that value directly would lose the
    // real width. The check for a stored width above 0 covers this.
    view->setColumnHidden(4, true);
    view->setViewMode(VLServerListModel::ListMode, false);
    // The array is fetched again because leaving table mode stores the widths anew.
    stored = kQueryClass<KArray>(settings->objectForKey(str(kVLTableColumnsStateSetting)));
    ASSERT_TRUE(stored && stored->count() == 7u);
    EXPECT_EQ(kQueryClass<KNumber>(stored->objectPointerAtIndex(3))->intValue(), 140);
    EXPECT_GT(kQueryClass<KNumber>(stored->objectPointerAtIndex(4))->intValue(), 0);
    view->setViewMode(VLServerListModel::TableMode, false);
    EXPECT_EQ(view->columnWidth(3), 140);

    // A stored array of another length resets the widths.
    settings->setObjectForKey(arr({KNumber::numberWithInt(5)}), str(kVLTableColumnsStateSetting));
    // The stored array now has one entry instead of seven. Column 3 was 140 wide until here, so
    // the 77 below can only come from the reset.
    view->restoreColumnWidths();
    EXPECT_EQ(view->columnWidth(3), 77);
}

TEST_F(VLServerListTableViewTest, EachModeTellsTheCellSizeAndFontsItGivesTheModel) {
    // What the page hands its model at its start is what a switch to the mode hands it.
    VLServerListTableView* view = makeView(10, VLServerListModel::ListMode);
    struct Case {
        int mode;
        QSize size;
        QFont name;
        QFont address;
    };
    // The expected values are taken while the view is in list mode, before any switch. The list
    // size therefore uses the viewport width of that moment.
    const Case cases[] = {
        {VLServerListModel::ListMode, QSize(view->viewport()->width(), 80), view->listDelegate()->nameFont(),
         view->listDelegate()->addressFont()},
        {VLServerListModel::GridMode, QSize(190, 195), VLServerListDelegateGrid::nameFont(),
         VLServerListDelegateGrid::addressFont()},
        {VLServerListModel::TableMode, QSize(0, 0), view->font(), view->font()},
    };
    for (const Case& c : cases) {
        view->setViewMode(c.mode, false);
        EXPECT_EQ(c.size, view->cellSizeForMode()) << "mode " << c.mode;
        EXPECT_EQ(model->cellSize(), view->cellSizeForMode()) << "mode " << c.mode;
        EXPECT_EQ(c.name, view->nameFontForMode()) << "mode " << c.mode;
        EXPECT_EQ(c.address, view->addressFontForMode()) << "mode " << c.mode;
    }
}

TEST_F(VLServerListTableViewTest, SelectionIsRestoredAfterAResortAndAModeSwitch) {
    VLServerListTableView* view = makeView(8, VLServerListModel::ListMode);
    view->selectServers(uidsOf({QStringLiteral("Computer 2"), QStringLiteral("Computer 7")}));
    ASSERT_EQ(model->selectedServerCount(), 2);
    // The spy starts after the selection is made, so any signal it counts comes from the resort or
    // the restore.
    QSignalSpy changed(model.get(), &VLServerListModel::selectionChangedSignal);

    listView->setSortType(0, true);  // descending names
    model->updateModel();
    view->restoreSelection();
    EXPECT_EQ(changed.count(), 0);  // restoring does not announce
    QStringList selectedNames;
    // In list mode an index's row is the computer's position, so it can be passed to cellAt. A
    // grid index also needs its column, which is why the grid check below uses isCellIndex
    // instead.
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        selectedNames << model->cellAt(index.row()).value(kVLServerListCellDataName).toString();
    // The order of selectedIndexes is not fixed, so the names are sorted before comparing.
    selectedNames.sort();
    EXPECT_EQ(selectedNames, QStringList({"Computer 2", "Computer 7"}));

    view->setViewMode(VLServerListModel::GridMode, false);
    view->restoreSelection();
    EXPECT_EQ(model->selectedServerCount(), 2);
    for (const QModelIndex& index : view->selectionModel()->selectedIndexes())
        EXPECT_TRUE(model->isCellIndex(index));
}

TEST_F(VLServerListTableViewTest, AClickOnNoCellKeepsTheSelection) {
    // Four computers: the grid's second row has one tile and two empty places.
    VLServerListTableView* view = makeView(4, VLServerListModel::ListMode);
    const auto uidOf = [this](const char* name) {
        return model->cellAt(positionOf(QString::fromUtf8(name))).value(kVLServerListCellDataUID).toString();
    };
    const int modes[] = {VLServerListModel::ListMode, VLServerListModel::GridMode, VLServerListModel::TableMode};
    for (int mode : modes) {
        view->setViewMode(mode, true);
        // The selection is set again for each mode, because the previous pass ended with Computer
        // 3 selected.
        view->selectServers(uidsOf({QStringLiteral("Computer 2")}));
        ASSERT_EQ(model->selectedServerUIDs(), QList<QString>({uidOf("Computer 2")})) << "mode " << mode;

        const auto indexOf = [this](const char* name) {
            return model->indexForServerUID(uidsOf({QString::fromUtf8(name)})->stringAtIndex(0));
        };
        const QRect last = view->visualRect(indexOf("Computer 4"));
        // This point lies 20 pixels below the last computer's cell, where no row follows in any of
        // the three modes.
        QList<QPoint> nowhere = {QPoint(last.left() + 10, last.bottom() + 20)};
        if (mode == VLServerListModel::GridMode) {
            // With three columns, row 1 and column 1 is place 1 * 3 + 1 = 4, one past the last
            // computer at position 3.
            ASSERT_FALSE(model->isCellIndex(model->index(1, 1)));
            nowhere << view->visualRect(model->index(1, 1)).center();
        }
        for (const QPoint& point : nowhere) {
            // A point outside the viewport would test nothing, so the window must be tall enough
            // for it in each mode.
            ASSERT_LT(point.y(), view->viewport()->height()) << "mode " << mode;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
            EXPECT_EQ(model->selectedServerUIDs(), QList<QString>({uidOf("Computer 2")})) << "mode " << mode;
            // The view's own selection is checked besides the model's, as the highlight could
            // vanish while the model still keeps its UIDs.
            EXPECT_FALSE(view->selectionModel()->selectedIndexes().isEmpty()) << "mode " << mode;
        }

        // A click on a cell still selects that computer alone.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(indexOf("Computer 3")).center());
        // This also shows that clicks reach the view at all; without it, a view that ignored every
        // click would pass.
        EXPECT_EQ(model->selectedServerUIDs(), QList<QString>({uidOf("Computer 3")})) << "mode " << mode;
    }
}
