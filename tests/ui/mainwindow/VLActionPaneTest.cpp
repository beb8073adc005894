// The action pane: the rows it builds from the selection's action data, what a press and release
// on a row performs, its colours on the display, and the pane beside the main window's list.
#include "MainWindowTestSupport.h"
#include "Sanitizers.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "dispatcher/VLServerAction.h"
#include "mainwindow/VLActionPaneController.h"
#include "mainwindow/VLActionPaneItemDelegate.h"
#include "mainwindow/VLActionPaneModel.h"
#include "mainwindow/VLActionPaneTableView.h"
#include "mainwindow/VLServerListModel.h"
#include "mainwindow/VLServerListTableView.h"
#include "mainwindow/VLServerViewController.h"
#include "system/KLocalize.h"
#include "widgets/VLLineEditWithClearButton.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixels are compared exactly, with no tolerance: the header fill and the hover fill differ by
// only 2 per channel (0xf9 against 0xf7). qRgb sets the top byte to 0xff, so an exact comparison
// forces that byte on in the sampled pixel, while hasColor masks it off on both sides.
const QRgb kRowNormal = qRgb(0xff, 0xff, 0xff);
const QRgb kRowPressed = qRgb(0xeb, 0xeb, 0xeb);
const QRgb kRowHovered = qRgb(0xf7, 0xf7, 0xf7);
const QRgb kHeaderFill = qRgb(0xf9, 0xf9, 0xf9);
const QRgb kOnlineDot = qRgb(0x5c, 0xdd, 0x46);
const QRgb kEmptyLine = qRgb(0xed, 0xed, 0xed);
const QRgb kEmptyText = qRgb(0x7f, 0x7f, 0x7f);

// The isMenuOnly key is written only when asked for, so an ordinary action carries an empty
// options dictionary, not an explicit false.
KSmartPtr<VLServerAction> action(const char* name, bool menuOnly = false) {
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    if (menuOnly)
        options->setObjectForKey(KNumber::numberWithBool(true), kstr("isMenuOnly").get());
    return kNew<VLServerAction>(kstr(name).get(), options.get());
}

// The action list of one stored computer as the dispatcher gives it, with the spacer, the
// menu-only entries and an identifier without an icon among them.
KSmartPtr<KMutableArray> sampleActions() {
    // The order is part of the tests: of these eight elements positions 0, 1, 6 and 7 become pane
    // rows, which with the header makes the row count of 5 asserted below. Inserting or moving an
    // element shifts the positions that the row table and the click test expect.
    KSmartPtr<KMutableArray> actions = KMutableArray::array();
    actions->addObject(action("control").get());            // 0
    actions->addObject(action("observe").get());            // 1
    // The spacer is not marked menu-only, unlike the separator, so the pane has to leave it out by
    // its identifier and not by the flag.
    actions->addObject(action("_flex").get());              // 2
    actions->addObject(action("_separator", true).get());   // 3
    actions->addObject(action("duplicate", true).get());    // 4
    actions->addObject(kstr("not an action").get());        // 5
    actions->addObject(action("fileTransfer").get());       // 6
    actions->addObject(action("makeNewConnection").get());  // 7, no icon
    return actions;
}

// A null or false argument leaves its key out of the dictionary altogether, so callers can test
// missing keys. An offline computer is therefore one without the online key, not one whose key
// holds false.
KSmartPtr<KMutableDictionary> paneData(KArray* actions, const char* header, const char* protocols, bool online,
                                       const char* emptyMessage) {
    KSmartPtr<KMutableDictionary> data = KMutableDictionary::dictionary();
    if (actions)
        data->setObjectForKey(actions, kstr("kVLActionDataActions").get());
    if (header)
        data->setObjectForKey(kstr(header).get(), kstr("kVLActionDataHeader").get());
    if (protocols)
        data->setObjectForKey(kstr(protocols).get(), kstr("kVLActionDataProtocols").get());
    if (online)
        data->setObjectForKey(KNumber::numberWithBool(true), kstr("kVLActionDataIsOnline").get());
    if (emptyMessage)
        data->setObjectForKey(kstr(emptyMessage).get(), kstr("kVLActionDataEmptyMessage").get());
    return data;
}

// A result that is no map turns into an empty map, so a lookup in it falls back to the default the
// caller gives.
QVariantMap row(const VLActionPaneModel& model, int number) { return model.data(model.index(number, 0)).toMap(); }

// The states used here are 0 for normal, 1 for hovered and 2 for pressed. The default of -1 keeps
// a row map without the key apart from one that was explicitly set back to 0.
int cellState(const VLActionPaneModel& model, int number) {
    return row(model, number).value(QString::fromLatin1(kVLActionPaneKeyCellState), -1).toInt();
}

bool hasColor(const QImage& image, const QRect& region, QRgb color) {
    const QRect area = region.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (color & 0xffffff))
                return true;
    return false;
}

}  // namespace

TEST(VLActionPaneModel, BuildsHeaderAndActionRowsThatKeepTheirPositionInTheFullArray) {
    VLActionPaneModel model;
    // With Fatal reporting, a broken model contract, such as a row count that disagrees with the
    // announced change, ends the run at the signal that reveals it, without any expectation of its
    // own below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ(nullptr, model.emptyMessage());

    KSmartPtr<KMutableArray> actions = sampleActions();
    // The dictionary is a temporary that is released at the end of this statement, yet the rows
    // are read afterwards, so the model has to hold on to whatever it needs from it.
    model.setActionData(paneData(actions.get(), "Office", "VNC, RDP", true, "No actions").get());
    ASSERT_EQ(5, model.rowCount());
    EXPECT_EQ(1, model.columnCount());

    const QVariantMap header = row(model, 0);
    EXPECT_TRUE(header.value(QStringLiteral("isHeader")).toBool());
    EXPECT_EQ(QStringLiteral("Office"), header.value(QStringLiteral("text")).toString());
    EXPECT_EQ(QStringLiteral("VNC, RDP"), header.value(QStringLiteral("protocols")).toString());
    EXPECT_TRUE(header.value(QStringLiteral("isOnline")).toBool());
    // The key itself must be absent: a missing index read with toUInt gives 0, which is also the
    // valid position of "control", so a header could otherwise pass for the first action.
    EXPECT_FALSE(header.contains(QStringLiteral("index")));

    // (position in the array, icon number) of each action row: the spacer, the menu-only entries
    // and the foreign element have none but still count.
    const std::vector<std::pair<unsigned, int>> expected = {{0, 1}, {1, 0}, {6, 5}, {7, -1}};
    // Row 0 is the header, so entry i describes row i + 1. For i = 2 that is row 3,
    // "fileTransfer", at position 6 in the array and with icon 5.
    for (size_t i = 0; i < expected.size(); ++i) {
        const QVariantMap r = row(model, int(i) + 1);
        SCOPED_TRACE(r.value(QStringLiteral("text")).toString().toStdString());
        EXPECT_FALSE(r.value(QStringLiteral("isHeader")).toBool());
        EXPECT_EQ(expected[i].first, r.value(QStringLiteral("index")).toUInt());
        EXPECT_EQ(expected[i].second, r.value(QStringLiteral("type")).toInt());
        // The title is taken from the array element at the expected position, so the comparison
        // also proves that the row's index leads back to the action whose text it shows.
        KSmartPtr<KString> title =
            VLServerAction::title(kQueryClass<VLServerAction>(actions->objectPointerAtIndex(expected[i].first)));
        EXPECT_EQ(qStringFromKString(title.get()), r.value(QStringLiteral("text")).toString());
    }

    // Row heights come from the theme: 50 for the header, 32 for an action.
    EXPECT_EQ(QSize(-1, 50), model.headerData(0, Qt::Vertical, Qt::SizeHintRole).toSize());
    EXPECT_EQ(QSize(-1, 32), model.headerData(1, Qt::Vertical, Qt::SizeHintRole).toSize());
    // Only vertical sections that exist have a size. With five rows the last section is 4, so 9 is
    // out of range and must give an invalid variant, not a default height.
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).isValid());
    EXPECT_FALSE(model.headerData(9, Qt::Vertical, Qt::SizeHintRole).isValid());
    // The icon is not offered under the decoration role; it travels as the "type" number inside
    // the row's map.
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::DecorationRole).isValid());

    // Every identifier with an icon, in icon order.
    const char* const identifiers[] = {"observe",      "control",    "curtain",    "multiView",     "chat",
                                       "fileTransfer", "hubReports", "hubActions", "hubLaunchApps", "edit"};
    // The place in the array is the icon number: "observe" is 0 and "control" is 1, which is why
    // the first two entries of the table above read {0, 1} and {1, 0}.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(i, VLActionPaneModel::iconNumberForIdentifier(kstr(identifiers[i]).get())) << identifiers[i];
    EXPECT_EQ(-1, VLActionPaneModel::iconNumberForIdentifier(nullptr));
}

TEST(VLActionPaneModel, EmptyAndMalformedDataGiveNoRowsAndTheEmptyMessage) {
    // One model goes through all the cases in turn, so each step also checks that nothing of the
    // earlier data survives the next setActionData.
    VLActionPaneModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // No selection: no actions and no header.
    model.setActionData(paneData(KMutableArray::array().get(), nullptr, nullptr, false, "No selection").get());
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ("No selection", stdText(model.emptyMessage()));

    // A header without any action row shows no header either.
    KSmartPtr<KMutableArray> menuOnly = KMutableArray::array();
    // Neither element may become a row, the first because of its identifier and the second because
    // of its flag, so the array is not empty but the pane is.
    menuOnly->addObject(action("_flex").get());
    menuOnly->addObject(action("remove", true).get());
    model.setActionData(paneData(menuOnly.get(), "Office", "VNC", true, "No actions").get());
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ("No actions", stdText(model.emptyMessage()));

    // The actions key holding something other than an array, or missing; a null dictionary.
    KSmartPtr<KMutableDictionary> wrong = paneData(nullptr, "Office", nullptr, false, "No actions");
    // The string is itself a valid action identifier, so what must reject it is the type of the
    // value under the key and not its content.
    wrong->setObjectForKey(kstr("control").get(), kstr("kVLActionDataActions").get());
    model.setActionData(wrong.get());
    EXPECT_EQ(0, model.rowCount());
    model.setActionData(paneData(nullptr, "Office", nullptr, false, nullptr).get());
    EXPECT_EQ(0, model.rowCount());
    // Null data clears the message as well as the rows; the null checked below is the same state a
    // new model starts in.
    model.setActionData(nullptr);
    EXPECT_EQ(0, model.rowCount());
    EXPECT_EQ(nullptr, model.emptyMessage());

    // Two selected: the header is the count, without protocols or a dot.
    model.setActionData(paneData(sampleActions().get(), "Selected: 2", nullptr, false, "No actions").get());
    ASSERT_EQ(5, model.rowCount());
    EXPECT_EQ(QStringLiteral("Selected: 2"), row(model, 0).value(QStringLiteral("text")).toString());
    // The protocols key was never set. Whether the model stores an empty text or nothing at all,
    // both compare equal to QString() here.
    EXPECT_EQ(QString(), row(model, 0).value(QStringLiteral("protocols")).toString());
    EXPECT_FALSE(row(model, 0).value(QStringLiteral("isOnline")).toBool());
}

TEST(VLActionPaneModel, NarrowWidthsElideAndWiderOnesRebuildTheTexts) {
    VLActionPaneModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QFont font;
    // A fixed pixel size lets the test measure with the very font it gives the model. Until widths
    // are set the texts are not shortened, as the full name checked below shows.
    font.setPixelSize(12);
    model.setFonts(font, font);
    const char* longName = "The office computer on the third floor by the window";
    model.setActionData(paneData(sampleActions().get(), longName, nullptr, false, "No actions").get());
    ASSERT_EQ(5, model.rowCount());
    EXPECT_EQ(QString::fromUtf8(longName), row(model, 0).value(QStringLiteral("text")).toString());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The first width limits the header and the second the action rows. The model must report one
    // dataChanged spanning rows 0 to 4; a reset would make attached views drop their selection and
    // current row.
    model.setTextWidths(60, 40);
    EXPECT_EQ(0, reset.count()) << "a width change is no reset";
    ASSERT_EQ(1, changed.count());
    EXPECT_EQ(0, changed.at(0).at(0).toModelIndex().row());
    EXPECT_EQ(4, changed.at(0).at(1).toModelIndex().row());
    const QFontMetrics metrics(font);
    for (int i = 0; i < model.rowCount(); ++i) {
        const QString text = row(model, i).value(QStringLiteral("text")).toString();
        EXPECT_LE(metrics.horizontalAdvance(text), i == 0 ? 60 : 40) << text.toStdString();
    }
    // The ellipsis character shows that the name was elided and not merely cut off at the limit.
    EXPECT_TRUE(row(model, 0).value(QStringLiteral("text")).toString().endsWith(QChar(0x2026)));

    // Widening brings the whole name back, so the model has to elide from the original text each
    // time and never from the already shortened one.
    model.setTextWidths(2000, 2000);
    EXPECT_EQ(QString::fromUtf8(longName), row(model, 0).value(QStringLiteral("text")).toString());
}

TEST(VLActionPaneModel, HoverMovesBetweenRowsAndRebuildsForgetTheStates) {
    VLActionPaneModel model;
    model.setActionData(paneData(sampleActions().get(), "Office", nullptr, false, nullptr).get());
    model.setHoveredRow(model.index(2, 0));
    EXPECT_EQ(2, model.hoveredRow());
    EXPECT_EQ(1, cellState(model, 2));
    // Moving the hover must update two rows, clearing the old one and marking the new one;
    // otherwise two rows would look hovered at once.
    model.setHoveredRow(model.index(3, 0));
    EXPECT_EQ(0, cellState(model, 2));
    EXPECT_EQ(1, cellState(model, 3));
    // An invalid index leaves the list.
    model.setHoveredRow(QModelIndex());
    EXPECT_EQ(-1, model.hoveredRow());
    EXPECT_EQ(0, cellState(model, 3));

    model.setCellState(model.index(1, 0), 2);
    EXPECT_EQ(2, cellState(model, 1));
    model.clearCellState(model.index(1, 0));
    EXPECT_EQ(0, cellState(model, 1));
    model.setCellState(model.index(1, 0), 2);
    // The same data again still counts as a rebuild: the pressed state set just above must not
    // carry over to the new rows.
    model.setActionData(paneData(sampleActions().get(), "Office", nullptr, false, nullptr).get());
    EXPECT_EQ(-1, cellState(model, 1)) << "the rebuilt rows carry no state";
}

// The pane on the display, driven with the mouse.
class VLActionPaneWidget : public ::testing::Test {
protected:
    // Grabs and mouse events need a window that is really on the display, so the test waits for it
    // to be exposed; a failed assertion here keeps the test body from running. The sample's rows
    // take 50 + 4 * 32 = 178 pixels of height and must stay in view for centreOf to give usable
    // points.
    void SetUp() override {
        pane = std::make_unique<VLActionPaneController>();
        pane->baseWidget()->resize(240, 360);
        pane->baseWidget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane->baseWidget()));
    }

    // visualRect answers in viewport coordinates, so these points suit events sent to viewport()
    // and would be off if sent to the pane's base widget.
    QPoint centreOf(int number) const {
        return pane->tableView()->visualRect(pane->model()->index(number, 0)).center();
    }
    QWidget* viewport() const { return pane->tableView()->viewport(); }
    // grab() renders the widget itself instead of copying the screen, so windows lying above it do
    // not matter. The fixed format gives the colour checks the same pixel layout on any display.
    QImage grab() const { return viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect rowRect(int number) const { return pane->tableView()->visualRect(pane->model()->index(number, 0)); }

    std::unique_ptr<VLActionPaneController> pane;
};

TEST_F(VLActionPaneWidget, ALeftClickOnARowPerformsItsActionAndNothingElseDoes) {
    pane->setActionData(paneData(sampleActions().get(), "Office", "VNC", true, "No actions").get());
    ASSERT_EQ(5, pane->model()->rowCount());
    QSignalSpy requested(pane.get(), &VLActionPaneController::actionRequested);

    // The pointer's moves are sent to the view: QTest::mouseMove warps the X pointer, whose
    // motion arrives when the server gets to it, after a later press under load, and would hover
    // another row behind the test's back.
    auto hover = [&](const QPoint& at) {
        // No button is given, neither as cause nor as held, which makes this a plain hover and not
        // a drag. sendEvent delivers before it returns, so the row's state can be read straight
        // afterwards.
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
    };

    // A click on the third action row performs the action at position 6 of the array.
    hover(centreOf(3));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(3));
    ASSERT_EQ(1, requested.count());
    EXPECT_EQ(6u, requested.at(0).at(0).toUInt());
    EXPECT_EQ(1, cellState(*pane->model(), 3)) << "the pointer is still on the row";

    // The header row performs nothing; neither does the right button.
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(0));
    QTest::mouseClick(viewport(), Qt::RightButton, Qt::NoModifier, centreOf(1));
    // The spy is never cleared, so a count still at 1 means that neither click added a request to
    // the one from row 3.
    EXPECT_EQ(1, requested.count());
    EXPECT_EQ(1, cellState(*pane->model(), 1));

    // Pressed on one row, released on another: the move returns the pressed row to normal.
    hover(centreOf(1));
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(1));
    EXPECT_EQ(2, cellState(*pane->model(), 1));
    // Here the left button is passed as held, which makes the move a drag away from the pressed
    // row, unlike the moves sent by hover().
    QMouseEvent move(QEvent::MouseMove, centreOf(2), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &move);
    EXPECT_EQ(0, cellState(*pane->model(), 1));
    // The release lands on a real action row, so the check below holds only if a request needs
    // press and release on the same row.
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(2));
    EXPECT_EQ(1, requested.count());
}

TEST_F(VLActionPaneWidget, RowsHeaderAndEmptyListAreDrawnInTheThemesColours) {
    // Before any data: only the line and an empty message.
    QImage empty = grab();
    EXPECT_TRUE(hasColor(empty, QRect(0, 0, empty.width(), 2), kEmptyLine));

    pane->setActionData(paneData(KMutableArray::array().get(), nullptr, nullptr, false, "No selection").get());
    empty = grab();
    EXPECT_TRUE(hasColor(empty, QRect(0, 0, empty.width(), 2), kEmptyLine));
    // The band reaches from 10 pixels above the middle to 9 below it, so the message has to lie
    // around the vertical centre to be found.
    EXPECT_TRUE(hasColor(empty, QRect(0, empty.height() / 2 - 10, empty.width(), 20), kEmptyText))
        << "the message is centred";

    pane->setActionData(paneData(sampleActions().get(), "Office", "VNC", true, "No actions").get());
    // The pointer is moved on the X server: its motion reaches the list when the server sends it.
    QTest::mouseMove(viewport(), centreOf(2));
    QMouseEvent press(QEvent::MouseButtonPress, centreOf(3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The pressed state is set on the model and not with the mouse, because the pointer is needed
    // on row 2: this way a single grab shows a normal, a hovered and a pressed row together.
    pane->model()->setCellState(pane->model()->index(3, 0), 2);
    ASSERT_TRUE(pumpUntil([&] { return cellState(*pane->model(), 2) == 1; })) << "the hovered row";
    const QImage image = grab();
    const QRect header = rowRect(0);
    EXPECT_EQ(50, header.height());
    EXPECT_EQ(32, rowRect(1).height());
    // The fills are sampled 2 pixels in from a corner, away from text and icon, where only the
    // background is painted.
    EXPECT_EQ(kHeaderFill, image.pixel(header.left() + 2, header.top() + 2) | 0xff000000);
    EXPECT_TRUE(hasColor(image, QRect(header.right() - 30, header.top(), 30, header.height()), kOnlineDot));
    EXPECT_EQ(kRowNormal, image.pixel(rowRect(1).right() - 2, rowRect(1).top() + 2) | 0xff000000);
    EXPECT_EQ(kRowHovered, image.pixel(rowRect(2).right() - 2, rowRect(2).top() + 2) | 0xff000000);
    EXPECT_EQ(kRowPressed, image.pixel(rowRect(3).right() - 2, rowRect(3).top() + 2) | 0xff000000);
    // The icon stands at the left margin of an action row; the row without one has none there.
    const QRect first = rowRect(1);
    // The box is 22 pixels square and begins 5 below the row's top, which centres it in a row 32
    // high: (32 - 22) / 2 = 5.
    EXPECT_TRUE(hasColor(image, QRect(first.left() + 12, first.top() + 5, 22, 22), qRgb(0x4a, 0x6f, 0x8c)));
    const QRect plain = rowRect(4);
    EXPECT_FALSE(hasColor(image, QRect(plain.left() + 12, plain.top() + 5, 22, 22), qRgb(0x4a, 0x6f, 0x8c)));

    // Leaving the list clears the hover.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(pane->tableView(), &leave);
    EXPECT_EQ(-1, pane->model()->hoveredRow());
}

TEST_F(VLActionPaneWidget, ResizingGivesTheModelTheViewportsTextWidths) {
    const char* longName = "The office computer on the third floor by the window, left of the door";
    pane->setActionData(paneData(sampleActions().get(), longName, nullptr, false, nullptr).get());
    pane->baseWidget()->resize(150, 360);
    // The window's new size may arrive only later, so the test waits for the viewport to shrink
    // and then lets the remaining events run before it reads the text.
    ASSERT_TRUE(pumpUntil([&] { return pane->tableView()->viewport()->width() <= 150; }));
    QApplication::processEvents();
    const QString narrow = row(*pane->model(), 0).value(QStringLiteral("text")).toString();
    EXPECT_TRUE(narrow.endsWith(QChar(0x2026))) << narrow.toStdString();
    // The measurement uses the delegate's own header font, since a width taken in another font
    // would say nothing about whether the drawn text fits. With a viewport 150 wide the name may
    // take at most 150 - 24 = 126 pixels.
    const QFontMetrics metrics(VLActionPaneItemDelegate::headerFont());
    EXPECT_LE(metrics.horizontalAdvance(narrow), pane->tableView()->viewport()->width() - 24);

    pane->baseWidget()->resize(1400, 360);
    ASSERT_TRUE(pumpUntil([&] {
        return row(*pane->model(), 0).value(QStringLiteral("text")).toString() == QString::fromUtf8(longName);
    }));

    QSignalSpy typed(pane.get(), &VLActionPaneController::searchStringChanged);
    // Text set by the program must be announced like typed text, and exactly once.
    pane->setFilterText(QStringLiteral("off"));
    ASSERT_EQ(1, typed.count());
    EXPECT_EQ(QStringLiteral("off"), typed.at(0).at(0).toString());
    EXPECT_EQ(256, pane->filterField()->maxLength());
    EXPECT_EQ(QStringLiteral("Filter"), pane->filterField()->placeholderText());
}

// The pane beside the main window's computer list, over the shared server list that the
// dispatcher's actions read.
TEST(VLActionPaneInWindow, FollowsTheSelectionAndHidesOnThePagesOfTheCloud) {
    registerMainWindowClasses();
#if VELMORA_TSAN
    // Chromium's threads inside the web engine are not instrumented for the thread checker.
    VLServerViewController::setCloudPageAllowed(false);
#endif
    TemporaryDirectory folder;
    KSmartPtr<VLServerList> list = uitest::startedSharedServerList(folder.kpath("data"));
    ASSERT_NE(nullptr, list);
    KSmartPtr<KMutableArray> saved = KMutableArray::array();
    // Both names share the prefix "Pane ", which the search below uses to single them out in a
    // list that is shared with other tests. Their UIDs are collected so that the end of the test
    // can remove just these two.
    for (const char* name : {"Pane Office", "Pane Lab"}) {
        KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
            kstr("connectionTypeVNC").get(), kstr(name).get(), kstr("10.0.0.5").get(), list->keychain().get());
        entry->generateServerUid();
        list->saveServerSettings(entry.get());
        saved->addObject(entry->serverUid().get());
    }
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    // These settings outlast a single window: a remembered group or selection from earlier would
    // decide what the new window shows first, so they are reset before the controller is created.
    settings->setIntForKey(0, kstr("mac.serverListMode").get());
    settings->removeObjectForKey(kstr("lastScannerUID").get());
    settings->removeObjectForKey(kstr("lastServerUids").get());
    KSmartPtr<TestMainWindowController> controller = kNew<TestMainWindowController>(list.get());
    controller->activate();
    VLMainWindow* window = controller->mainWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(pumpUntil([&] { return window->isVisible(); }));
    VLServerViewController* page = window->serverPage();
    VLActionPaneModel* pane = page->actionPane()->model();
    page->searchField()->setText(QStringLiteral("Pane "));
    ASSERT_EQ(2, page->model()->rowCount());
    EXPECT_TRUE(page->actionPane()->baseWidget()->isVisible());

    // Select adds to the selection, hence the clearing first, and Rows widens the one index to its
    // whole row. An empty list of rows therefore leaves nothing selected.
    auto select = [&](std::vector<int> rows) {
        page->tableView()->clearSelection();
        for (int r : rows)
            page->tableView()->selectionModel()->select(page->model()->index(r, 1),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    select({0});
    // The pane follows the selection with a delay, so the test waits; more than one row means a
    // header and at least one action.
    ASSERT_TRUE(pumpUntil([&] { return pane->rowCount() > 1; }));
    const QString name = row(*pane, 0).value(QStringLiteral("text")).toString();
    EXPECT_TRUE(name == QStringLiteral("Pane Office") || name == QStringLiteral("Pane Lab")) << name.toStdString();
    EXPECT_FALSE(row(*pane, 0).value(QStringLiteral("protocols")).toString().isEmpty());

    // A click on an action row asks for the row's position in the model's actions (the page's
    // own handling is cut off here: the shared controller would open the editor).
    EXPECT_TRUE(QObject::disconnect(page->actionPane(), &VLActionPaneController::actionRequested, page, nullptr));
    // The disconnect above also acts as a check: it returns true only if the page really was
    // connected to the signal.
    QSignalSpy requested(page->actionPane(), &VLActionPaneController::actionRequested);
    QWidget* viewport = page->actionPane()->tableView()->viewport();
    const int last = pane->rowCount() - 1;
    const QPoint at = page->actionPane()->tableView()->visualRect(pane->index(last, 0)).center();
    QTest::mouseMove(viewport, at);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(1, requested.count());
    KSmartPtr<KArray> actions = page->model()->actions();
    ASSERT_TRUE(actions);
    // The signal carries a position in the full array and not a row number, so it is looked up in
    // the page's actions. The last row must turn out to be "edit".
    auto* chosen = kQueryClass<VLServerAction>(actions->objectPointerAtIndex(requested.at(0).at(0).toUInt()));
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ("edit", stdText(chosen->name()));
    EXPECT_EQ(qStringFromKString(VLServerAction::title(chosen).get()), row(*pane, last).value("text").toString());

    // The Actions menu holds the same actions, with the menu-only ones and separators, but not
    // the spacer nor the menu-only copy of "edit"; its items carry their position in the array.
    auto* menu = window->findChild<QMenu*>(QStringLiteral("actionsMenu"));
    ASSERT_NE(nullptr, menu);
    // The expected entries come from the same array in the same order, with "-" for a separator,
    // so the one comparison at the end covers the texts, their order and where the separators
    // stand.
    std::vector<std::string> expected;
    for (uint64_t i = 0; i < actions->count(); ++i) {
        auto* a = kQueryClass<VLServerAction>(actions->objectPointerAtIndex(i));
        const std::string id = stdText(a->name());
        if (id == "_flex" || (id == "edit" && a->info()->boolForKey(kstr("isMenuOnly").get())))
            continue;
        expected.push_back(id == "_separator" ? "-" : stdText(VLServerAction::title(a).get()));
    }
    std::vector<std::string> items;
    for (QAction* item : menu->actions()) {
        items.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        if (item->isSeparator())
            continue;
        // The position comes from the item's data and not from its place in the menu, because the
        // skipped entries make the two differ.
        auto* a = kQueryClass<VLServerAction>(actions->objectPointerAtIndex(item->data().toULongLong()));
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(qStringFromKString(VLServerAction::title(a).get()), item->text());
        if (stdText(a->name()) == "edit") {
            EXPECT_EQ(QKeySequence(Qt::CTRL + Qt::Key_E), item->shortcut());
        }
    }
    EXPECT_EQ(expected, items);

    // The rows' own menu (a right click on the table): its "Select all" selects every row, as its
    // action items reach the page as the Actions menu's do.
    Q_EMIT page->tableView()->customContextMenuRequested(QPoint(1, 1));
    QMenu* popup = page->tableView()->findChild<QMenu*>();
    ASSERT_NE(nullptr, popup);
    QAction* selectAllItem = nullptr;
    for (QAction* item : popup->actions())
        if (item->text() == QStringLiteral("Select all"))
            selectAllItem = item;
    ASSERT_NE(nullptr, selectAllItem);
    selectAllItem->trigger();
    EXPECT_EQ(2, page->tableView()->selectionModel()->selectedRows().size());
    // An open popup takes the mouse and keyboard input, so it is closed before the test goes on
    // with the window.
    popup->close();

    select({0, 1});
    ASSERT_TRUE(pumpUntil([&] { return row(*pane, 0).value(QStringLiteral("text")).toString() == "Selected: 2"; }));
    select({});
    ASSERT_TRUE(pumpUntil([&] { return pane->rowCount() == 0; }));
    EXPECT_EQ("No selection", stdText(pane->emptyMessage()));
    // Without a selection the menu is not left empty: it holds a single disabled entry with the
    // same text as the pane's message.
    ASSERT_EQ(1, menu->actions().size());
    EXPECT_EQ(QStringLiteral("No selection"), menu->actions().first()->text());
    EXPECT_FALSE(menu->actions().first()->isEnabled());

    // The filter field filters the list.
    page->searchField()->setText(QStringLiteral("Pane Lab"));
    EXPECT_EQ(1, page->model()->rowCount());
    page->searchField()->setText(QStringLiteral("Pane "));
    EXPECT_EQ(2, page->model()->rowCount());
    page->searchField()->clear();

    window->selectScannerWithUID(kstr("__sidebar_item_uid_cloud__").get());
    EXPECT_FALSE(page->actionPane()->baseWidget()->isVisible());
    window->selectScannerWithUID(list->allServersScanner()->uid().get());
    EXPECT_TRUE(page->actionPane()->baseWidget()->isVisible());

    // The window goes first, so that nothing is left showing the two entries when they are removed
    // from the shared list.
    controller->destroy();
    controller = nullptr;
    list->removeServersWithUIDs(saved.get());
    // processEvents does not run deferred deletions on its own, so they are sent explicitly.
    // Several rounds are made because deleting one object can post further events, and they must
    // run before the temporary folder goes at the end of the scope.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
