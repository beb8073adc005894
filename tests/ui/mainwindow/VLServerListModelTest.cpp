// The computer list's model over a started server list: the model contract in every view mode,
// the cells and their layout texts, sorting through the view model, type-ahead, the selection
// kept by UID, and the grid layout.
#include "VLServerListTestFixture.h"
#include "application/KAppSettings.h"
#include "entries/VLServerInfo.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// True when the text holds a surrogate that is not half of a pair.
bool hasLoneSurrogate(const QString& text) {
    // Walks UTF-16 units, not characters. A high surrogate must be followed at once by a low one;
    // a text that ends in a high one, or starts with a low one, is broken.
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            // Steps over the low half as well, or the next round would take it for a lone one.
            ++i;
        } else if (text.at(i).isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// The temporary byte array lives until the end of the full expression, so the pointer stays valid
// for the whole call of str().
KSmartPtr<KString> kstr(const QString& text) { return str(text.toUtf8().constData()); }

// Every warning Qt reports (the model tester's findings among them) fails the running test.
void failOnWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug and info messages are dropped. ADD_FAILURE does not stop the test, so later findings
    // are reported too.
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        ADD_FAILURE() << message.toStdString();
}

}  // namespace

class VLServerListModelTest : public VLServerListTestFixture {};

TEST_F(VLServerListModelTest, PassesTheModelTesterInEveryModeWithFiftyComputers) {
    storeComputers(50);
    makeModel(VLServerListModel::ListMode);
    // Installed before the tester is made and put back after it is gone, so all its findings pass
    // through failOnWarnings and other tests keep their usual output.
    QtMessageHandler previous = qInstallMessageHandler(failOnWarnings);
    {
        // In Warning mode the tester reports a broken contract as a Qt warning, which the handler
        // above turns into a failure. It checks again on each change the model signals, so the
        // steps below need few checks of their own.
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
        EXPECT_EQ(model->rowCount(), 50);
        EXPECT_EQ(model->columnCount(), 1);

        model->setViewMode(VLServerListModel::TableMode);
        EXPECT_EQ(model->rowCount(), 50);
        EXPECT_EQ(model->columnCount(), 7);

        // Set before the switch, so the grid is laid out in four columns from the start.
        model->setColumnCount(4);
        model->setViewMode(VLServerListModel::GridMode);
        EXPECT_EQ(model->columnCount(), 4);
        EXPECT_EQ(model->rowCount(), 13);                          // 12 full rows and one of two cells
        EXPECT_FALSE(model->data(model->index(12, 3)).isValid());  // past the last cell
        // The display value serves two readers: cellMapOf takes the whole cell map out of it,
        // while toString gives just the name.
        const QVariantMap first = VLServerListModel::cellMapOf(model->data(model->index(0, 0)));
        EXPECT_EQ(first.value(kVLServerListCellDataName), model->cellAt(0).value(kVLServerListCellDataName));
        EXPECT_EQ(model->data(model->index(0, 0)).toString(), first.value(kVLServerListCellDataName).toString());

        // Updates of everything and of one computer, a resort, a filter, another scanner.
        model->updateModel();
        model->updateServer(kstr(model->cellAt(7).value(kVLServerListCellDataUID).toString()));
        // The sort type and the search string change only the view model; the rows follow with the
        // next updateModel.
        listView->setSortType(0, true);
        model->updateModel();
        listView->setSearchString(str("Computer 4"));
        model->updateModel();
        EXPECT_EQ(model->cellCount(), 11);  // 4 and 40 to 49
        // Eleven cells in four columns make 4 + 4 + 3. "Computer 14" is not among them, as the 4
        // has to follow the space directly.
        EXPECT_EQ(model->rowCount(), 3);
        model->setViewMode(VLServerListModel::ListMode);
        model->selectScanner(list->nearbyScanner());
        model->setCellTransientState(0, 0, {{QStringLiteral("_entireCell"), 1}});
        model->clearCellTransientState(0, 0);
    }
    // The handler is global to the process; left in place, it would fail later tests for unrelated
    // warnings.
    qInstallMessageHandler(previous);
}

TEST_F(VLServerListModelTest, CellsCarryTheComputersValues) {
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "192.168.1.5", 5901);
    KSmartPtr<RFBServerSettings> desk = save("connectionTypeRDP", "Desk", "desk.lan");
    // An info object with a service name is enough to make the computer count as online, as the
    // status check below shows.
    KSmartPtr<VLServerInfo> reachable = kNew<VLServerInfo>(str("Desk"), str("desk.lan"));
    reachable->setHasServiceName(true);
    // The escape ends at the P, which is no hex digit. The bytes are no real picture, so they also
    // show that the model passes thumbnails on without decoding them.
    const char png[] = "\x89PNG thumbnail bytes";
    // One byte is taken off for the literal's terminating zero, which is not part of the data.
    list->saveThumbnail(KData::dataWithBytes(png, sizeof png - 1), desk);
    desk->setScannedServerInfo(reachable);
    makeModel(VLServerListModel::TableMode);

    // Rows are looked up by name, because their order depends on the sort and not on the order of
    // saving.
    const int o = positionOf(QStringLiteral("Office"));
    const int d = positionOf(QStringLiteral("Desk"));
    // Without this stop a computer that was not found would be read at a negative position.
    ASSERT_GE(o, 0);
    ASSERT_GE(d, 0);
    const QVariantMap cell = model->cellAt(o);
    EXPECT_EQ(cell.value(kVLServerListCellDataUID).toString(), qtext(office->serverUid()));
    EXPECT_EQ(cell.value(kVLServerListCellDataAddress).toString(), qtext(office->displayAddress()));
    EXPECT_EQ(cell.value(kVLServerListCellDataConnectionState).toInt(), 0);
    // A computer without a user name shows a dash instead of an empty cell.
    EXPECT_EQ(cell.value(kVLServerListCellDataUsername).toString(), QStringLiteral("-"));
    EXPECT_TRUE(cell.value(kVLServerListCellDataUsePaddingOnNameCell).toBool());
    EXPECT_FALSE(cell.value(kVLServerListCellDataIsCloud).toBool());
    // The server list gives no path for a thumbnail that was never saved.
    EXPECT_FALSE(cell.contains(kVLServerListCellDataThumbnail));
    EXPECT_EQ(model->cellAt(d).value(kVLServerListCellDataThumbnail).toByteArray(),
              QByteArray("\x89PNG thumbnail bytes"));
    EXPECT_FALSE(cell.contains(kVLServerListCellDataIsOnline));
    EXPECT_EQ(cell.value(kVLServerListCellDataProtocols).toList().size(), 1);

    // The table's status column: "Online" for a reachable computer, else "--".
    EXPECT_EQ(model->data(model->index(d, VLServerListModel::StatusColumn)).toString(), QStringLiteral("Online"));
    // UserRole holds the flag from which the table delegate paints the green dot, apart from the
    // text, which is translated.
    EXPECT_EQ(model->data(model->index(d, VLServerListModel::StatusColumn), Qt::UserRole).toBool(), true);
    EXPECT_EQ(model->data(model->index(o, VLServerListModel::StatusColumn)).toString(), QStringLiteral("--"));
    EXPECT_EQ(model->data(model->index(o, VLServerListModel::NameColumn)).toString(), QStringLiteral("Office"));
    // The star is a picture, so this column has no display text; its hint fixes the width at 30
    // and leaves the height open.
    EXPECT_FALSE(model->data(model->index(o, VLServerListModel::StarColumn)).isValid());
    EXPECT_EQ(model->data(model->index(o, VLServerListModel::StarColumn), Qt::SizeHintRole).toSize(), QSize(30, -1));
    EXPECT_EQ(model->data(model->index(o, VLServerListModel::NameColumn), VLServerListModel::kInsetRole).toInt(), 8);
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal).isValid());
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Status"));
    // Section 7 lies past the seven columns and still answers, so the alignment does not depend on
    // the section.
    for (int section = 0; section < 8; ++section)
        EXPECT_EQ(model->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                  static_cast<int>(Qt::AlignLeft));
    // Table mode computes no layout texts.
    EXPECT_FALSE(cell.contains(kVLServerListCellDataNameTruncated));
}

// A live state of 1, 2 or 3 wins over the online flag. For 0, and for a value outside the known
// ones such as 7, the flag decides between "Online" and "--".
TEST_F(VLServerListModelTest, StatusTextsFollowTheConnectionState) {
    const struct {
        int state;
        bool online;
        const char* text;
    } cases[] = {{0, false, "--"},    {0, true, "Online"}, {1, false, "Establishing"},
                 {2, true, "Active"}, {3, false, "Error"}, {7, true, "Online"}};
    for (const auto& c : cases)
        EXPECT_EQ(VLServerListModel::connectionStatusText(c.state, c.online), QString::fromUtf8(c.text))
            << c.state << " " << c.online;
}

// Sort types 0 to 4 ascending and 5 to 9 descending, through the view model's sections.
TEST_F(VLServerListModelTest, RowsFollowTheSectionOrderOfEverySortType) {
    // Saves a computer and sets its OS only if the settings can be queried as RFBSettings;
    // otherwise kQueryClass gives null and the OS argument is not used.
    auto entry = [this](const char* type, const char* name, const char* address, const char* os) {
        KSmartPtr<RFBServerSettings> saved = save(type, name, address);
        if (auto* vnc = kQueryClass<RFBSettings>(saved))
            vnc->setHostOS(str(os));
        return saved;
    };
    entry("connectionTypeVNC", "bravo", "10.0.0.2", "linux");
    KSmartPtr<RFBServerSettings> alpha = entry("connectionTypeVNC", "Alpha", "10.0.0.10", "macosx");
    KSmartPtr<RFBServerSettings> charlie = entry("connectionTypeVNC", "charlie", "zeta.example", "other");
    entry("connectionTypeRDP", "delta", "alpha.example", "windows");
    // Online ranks: Alpha reachable with a connection (6), charlie reachable (5), the rest 0.
    KSmartPtr<VLServerInfo> withConnection = found("a", "vnc", 5900);
    // Set on top of the found service, this gives the higher rank; a service name alone, as for
    // charlie, ranks just below.
    withConnection->setOnline(true);
    alpha->setScannedServerInfo(withConnection);
    KSmartPtr<VLServerInfo> reachable = kNew<VLServerInfo>(str("c"), str("c"));
    reachable->setHasServiceName(true);
    charlie->setScannedServerInfo(reachable);
    makeModel(VLServerListModel::ListMode);

    const QStringList byName = {"Alpha", "bravo", "charlie", "delta"};
    // Host names before IPv4 addresses; IPv4 addresses by value (.2 before .10).
    const QStringList byAddress = {"delta", "charlie", "bravo", "Alpha"};
    // bravo and delta tie at rank 0. The descending case expects this list fully reversed, so ties
    // turn round as well.
    const QStringList byOnline = {"Alpha", "charlie", "bravo", "delta"};
    // Takes the list by value, so the ascending order it is made from stays as it is.
    auto reversed = [](QStringList names) {
        std::reverse(names.begin(), names.end());
        return names;
    };
    const struct {
        int type;
        QStringList order;
    } cases[] = {{0, byName},           {1, byAddress},           {2, byOnline},
                 {5, reversed(byName)}, {6, reversed(byAddress)}, {7, reversed(byOnline)}};
    for (const auto& c : cases) {
        // Splits the type into key and direction: 6 becomes key 1, the address, descending, and 2
        // becomes key 2, the online status, ascending.
        listView->setSortType(c.type % 5, c.type >= 5);
        model->updateModel();
        EXPECT_EQ(names(), c.order) << "sort type " << c.type;
    }

    // OS: the known systems by name, the computer of another system last (first descending).
    listView->setSortType(3, false);
    model->updateModel();
    // Only the two ends are checked, as these are what the rule for unknown systems and the order
    // of the names settle here.
    EXPECT_EQ(names().last(), QStringLiteral("charlie"));
    EXPECT_EQ(names().first(), QStringLiteral("bravo"));  // "Linux" before "Windows" and "macOS"
    listView->setSortType(3, true);
    model->updateModel();
    EXPECT_EQ(names().first(), QStringLiteral("charlie"));

    // Protocols: "RDP" before "VNC"; the three VNC computers tie and go by online status.
    listView->setSortType(4, false);
    model->updateModel();
    // Among the VNC computers the online ranks 6, 5 and 0 decide, which gives Alpha, charlie,
    // bravo.
    EXPECT_EQ(names(), QStringList({"delta", "Alpha", "charlie", "bravo"}));
    listView->setSortType(4, true);
    model->updateModel();
    // The exact reverse: the descending order turns the tie-break round along with the protocols.
    EXPECT_EQ(names(), QStringList({"bravo", "charlie", "Alpha", "delta"}));
}

TEST_F(VLServerListModelTest, SortingTheTableStoresTheSortType) {
    storeComputers(3);
    makeModel(VLServerListModel::TableMode);
    KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
    ASSERT_TRUE(settings);
    const KSmartPtr<KString> key = str(kVLServersSortTypeSetting);
    // The column numbers do not follow the sort types: columns 1, 3, 5, 2 and 6 stand for types 0
    // to 4, and descending adds 5. Columns 0 and 4 have no order, and 7 lies past the table.
    const struct {
        int column;
        Qt::SortOrder order;
        int stored;  // -1: nothing stored
    } cases[] = {{1, Qt::AscendingOrder, 0},  {3, Qt::AscendingOrder, 1},  {5, Qt::AscendingOrder, 2},
                 {2, Qt::AscendingOrder, 3},  {6, Qt::AscendingOrder, 4},  {1, Qt::DescendingOrder, 5},
                 {3, Qt::DescendingOrder, 6}, {5, Qt::DescendingOrder, 7}, {2, Qt::DescendingOrder, 8},
                 {6, Qt::DescendingOrder, 9}, {4, Qt::AscendingOrder, -1}, {0, Qt::DescendingOrder, -1},
                 {7, Qt::AscendingOrder, -1}};
    for (const auto& c : cases) {
        // 42 is no sort type. Written afresh for each case, it tells "nothing stored" apart from a
        // value left by the case before.
        settings->setObjectForKey(KNumber::numberWithInt(42), key);
        model->sort(c.column, c.order);
        EXPECT_EQ(settings->intForKey(key), c.stored < 0 ? 42 : c.stored) << "column " << c.column;
        if (c.stored >= 0) {
            // The way back must give the same column in both directions: type 8 is type 3
            // descending, which is column 2.
            EXPECT_EQ(VLServerListModel::sortColumnForType(c.stored), c.column);
        }
    }
    // While the view sorts by the stored type, and outside table mode, nothing is written back.
    settings->setObjectForKey(KNumber::numberWithInt(42), key);
    // This flag marks a sort that comes from the stored type itself; without it, showing the
    // stored order would write the setting again.
    model->setSorting(true);
    model->sort(1, Qt::AscendingOrder);
    model->setSorting(false);
    model->setViewMode(VLServerListModel::ListMode);
    model->sort(1, Qt::AscendingOrder);
    EXPECT_EQ(settings->intForKey(key), 42);
    // A stored value outside 0 to 9 gives no column, so the header cannot be pointed at a wrong
    // one.
    EXPECT_EQ(VLServerListModel::sortColumnForType(10), -1);
    EXPECT_EQ(VLServerListModel::sortColumnForType(-1), -1);
}

// The three rules are tried in turn over all computers: "off" finds "office-2" by its prefix,
// although "My Office" contains it too, while "y off" has no prefix match and falls to the name
// search. The case of letters does not count, and empty text finds nothing.
TEST_F(VLServerListModelTest, TypedTextFindsPrefixThenNameThenAddress) {
    save("connectionTypeVNC", "My Office", "10.1.1.1");
    save("connectionTypeVNC", "office-2", "10.1.1.2");
    save("connectionTypeVNC", "Lab", "build.example");
    makeModel();
    // The model answers with a UID, so the expected name is turned into one through its present
    // position.
    auto uidOf = [this](const char* name) {
        return model->cellAt(positionOf(QString::fromUtf8(name))).value(kVLServerListCellDataUID).toString();
    };
    const struct {
        const char* typed;
        const char* found;  // null: nothing
    } cases[] = {{"off", "office-2"},      {"OFFICE", "office-2"}, {"y off", "My Office"}, {"build", "Lab"},
                 {"10.1.1.2", "office-2"}, {"zzz", nullptr},       {"", nullptr}};
    for (const auto& c : cases) {
        KSmartPtr<KString> uid = model->serverUIDForTypedText(QString::fromUtf8(c.typed));
        EXPECT_EQ(qtext(uid), c.found ? uidOf(c.found) : QString()) << c.typed;
    }
}

TEST_F(VLServerListModelTest, SelectionFollowsTheComputersAcrossAResort) {
    storeComputers(6);
    makeModel(VLServerListModel::ListMode);
    // Counts the notices about the selection, which should come once per reported change and not
    // once per computer.
    QSignalSpy changed(model.get(), &VLServerListModel::selectionChangedSignal);
    const QStringList chosen = {"Computer 1", "Computer 2", "Computer 5"};
    QModelIndexList selected;
    for (const QString& name : chosen)
        selected << model->index(positionOf(name), 0);
    // The arguments are the newly selected indexes, the deselected ones and whether to notify.
    model->updateSelection(selected, {}, true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model->selectedServerCount(), 3);
    EXPECT_TRUE(model->hasSelection());

    listView->setSortType(0, true);
    model->updateModel();
    // Descending names put "Computer 6" at row 0, so computers 5, 2 and 1 now stand at rows 1, 4
    // and 5. Were the selection kept by row, the wrong computers would be marked.
    ASSERT_EQ(positionOf(QStringLiteral("Computer 6")), 0);
    for (int i = 0; i < model->cellCount(); ++i) {
        const QVariantMap cell = model->cellAt(i);
        EXPECT_EQ(cell.value(kVLServerListCellDataIsSelected).toBool(),
                  chosen.contains(cell.value(kVLServerListCellDataName).toString()))
            << i;
    }
    // The saved selection gives the indexes at the new positions.
    QList<int> rows;
    for (const QModelIndex& index : model->savedSelectionIndexes())
        rows << index.row();
    // Sorted first, so the check does not depend on the order in which the saved indexes are
    // returned.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, QList<int>({1, 4, 5}));

    // A table row arrives as several indexes: one UID, and a multiple selection.
    model->setViewMode(VLServerListModel::TableMode);
    // Row 2 is "Computer 4", which was not among the three chosen before, and none of those is
    // listed as deselected. The count of 1 below shows that they are no longer selected.
    model->updateSelection({model->index(2, 1), model->index(2, 3), model->index(2, 5)}, {}, false);
    EXPECT_EQ(model->selectedServerCount(), 1);
    // Still the one signal from the first selection: neither the resort nor the change of mode
    // sent another.
    EXPECT_EQ(changed.count(), 1);  // not notified
    EXPECT_TRUE(model->cellAt(2).value(kVLServerListCellDataIsMultipleSelection).toBool());

    // Grid: the fifth cell of three columns is (1, 1).
    model->setColumnCount(3);
    model->setViewMode(VLServerListModel::GridMode);
    // The selection is given by UID, without any index. Cell 4 in three columns stands at row 4 /
    // 3 = 1 and column 4 % 3 = 1.
    model->saveSelection(arr({kstr(model->cellAt(4).value(kVLServerListCellDataUID).toString())}));
    const QList<QModelIndex> indexes = model->savedSelectionIndexes();
    ASSERT_EQ(indexes.size(), 1);
    EXPECT_EQ(indexes.first().row(), 1);
    EXPECT_EQ(indexes.first().column(), 1);
}

TEST_F(VLServerListModelTest, ElisionCutsAtWholeCharacters) {
    QFont font;
    // The size is fixed but the font is the system's, so the widths below are measured and not
    // written out.
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // Each four-byte UTF-8 sequence here becomes two UTF-16 units, so a cut counted in units could
    // fall between them and leave half a character.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x96\xA5\xEF\xB8\x8F Server \xF0\x9F\x9A\x80"
                                            "\xF0\x9F\x9A\x80\xF0\x9F\x9A\x80\xF0\x9F\x9A\x80");
    ASSERT_TRUE(emoji.at(0).isHighSurrogate());
    const int full = metrics.horizontalAdvance(emoji);
    EXPECT_EQ(VLServerListModel::elidedText(emoji, full, font), emoji);  // fits: unchanged
    // Tries each width short of the full one, so every possible cut position comes up, including
    // those inside a surrogate pair.
    for (int width = 0; width < full; ++width) {
        const QString elided = VLServerListModel::elidedText(emoji, width, font);
        ASSERT_TRUE(elided.endsWith(QStringLiteral("..."))) << width;
        EXPECT_FALSE(hasLoneSurrogate(elided)) << width;
        // What stands before the three dots must be an unchanged start of the text.
        EXPECT_TRUE(emoji.startsWith(elided.left(elided.size() - 3))) << width;
        // With no text left, the dots are returned even when they are wider than the room, so the
        // width can be checked only while some of the text remains.
        if (elided.size() > 3) {
            EXPECT_LE(metrics.horizontalAdvance(elided.left(elided.size() - 3)) +
                          metrics.horizontalAdvance(QStringLiteral("...")),
                      width)
                << width;
        }
    }
    EXPECT_EQ(VLServerListModel::elidedText(emoji, 1, font), QStringLiteral("..."));

    // The cells' layout texts in list mode.
    const std::string name = emoji.repeated(6).toStdString();
    save("connectionTypeVNC", name.c_str(), "10.9.9.9");
    makeModel(VLServerListModel::ListMode);
    const QString truncated = model->cellAt(0).value(kVLServerListCellDataNameTruncated).toString();
    EXPECT_TRUE(truncated.endsWith(QStringLiteral("...")));
    EXPECT_FALSE(hasLoneSurrogate(truncated));
    // A text that fits is passed on whole, without dots.
    EXPECT_EQ(model->cellAt(0).value(kVLServerListCellDataAddressTruncated).toString(), QStringLiteral("10.9.9.9"));
}

TEST_F(VLServerListModelTest, GridLayoutGivesPaddingsAndRows) {
    // The rows are the cells divided by the columns, rounded up: 6 in 3 columns fill 2 rows, and a
    // seventh cell opens a third.
    const struct {
        int cells;
        int columns;
        int rows;
    } cases[] = {{5, 3, 2}, {6, 3, 2}, {7, 3, 3}, {3, 1, 3}};
    for (const auto& c : cases) {
        // The old model goes before its computers are removed, so it does not have to follow the
        // list as it is emptied.
        model.reset();
        // The UIDs are gathered before the first removal, so the array is not changed while it is
        // being walked.
        for (const QString& uid : [this] {
                 QStringList uids;
                 KSmartPtr<KMutableArray> stored = list->storedServers();
                 for (uint64_t i = 0; i < stored->count(); ++i)
                     uids << qtext(kQueryClass<VLCommonSettings>(stored->objectPointerAtIndex(i))->serverUid());
                 return uids;
             }())
            list->removeServerWithUID(kstr(uid));
        storeComputers(c.cells);
        // The view model has to take in the new computers before a model is built on it.
        listView->rebuildSections();
        makeModel(VLServerListModel::GridMode);
        model->setColumnCount(c.columns);
        // makeModel does not know this case's column count, so the paddings are worked out again
        // once it is set.
        model->relayoutGrid();
        ASSERT_EQ(model->cellCount(), c.cells);
        EXPECT_EQ(model->rowCount(), c.rows) << c.cells << "/" << c.columns;
        EXPECT_EQ(model->columnCount(), c.columns);
        for (int i = 0; i < c.cells; ++i) {
            const QVariantMap cell = model->cellAt(i);
            // Only the outer edges of the grid are padded. With 7 cells in 3 columns, cell 3
            // starts the second row and gets 8 on the left, 0 on the right and 0 on top; in a
            // single column each cell gets both sides.
            EXPECT_EQ(cell.value(kVLServerListCellDataLeftPadding).toInt(), i % c.columns == 0 ? 8 : 0);
            EXPECT_EQ(cell.value(kVLServerListCellDataRightPadding).toInt(), i % c.columns == c.columns - 1 ? 8 : 0);
            EXPECT_EQ(cell.value(kVLServerListCellDataTopPadding).toInt(), i < c.columns ? 8 : 0);
        }
    }
    model->setColumnCount(0);
    // Zero is raised to 1, as cells spread over no columns would have no row.
    EXPECT_EQ(model->requestedColumnCount(), 1);
}

TEST_F(VLServerListModelTest, AnUpdateOfAGridWithAShortLastRowKeepsEveryNameCut) {
    // Five tiles in rows of three: the last row's third column is no tile. An update that keeps
    // the number of computers (an edit, the same group shown again) cuts every name again.
    const std::string name(120, 'W');
    // 120 wide letters fit no tile, so each name has to end in dots; the digit at the end only
    // tells the computers apart.
    for (int i = 1; i <= 5; ++i)
        save("connectionTypeVNC", (name + std::to_string(i)).c_str(), ("10.0.0." + std::to_string(i)).c_str());
    makeModel(VLServerListModel::GridMode);
    model->setColumnCount(3);
    model->relayoutGrid();
    ASSERT_EQ(2, model->rowCount());
    // The first pass sees the layout made by relayoutGrid, the second the one made by updateModel
    // with the same number of computers.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < model->cellCount(); ++i) {
            const QString cut = model->cellAt(i).value(kVLServerListCellDataNameTruncated).toString();
            EXPECT_TRUE(cut.endsWith(QStringLiteral("...")))
                << "pass " << pass << ", tile " << i << ": " << cut.toStdString();
            EXPECT_FALSE(model->cellAt(i).value(kVLServerListCellDataAddressTruncated).toString().isEmpty());
        }
        model->updateModel();
    }
}

TEST_F(VLServerListModelTest, TransientStateTakesOnlyUnderscoreKeys) {
    storeComputers(2);
    makeModel(VLServerListModel::ListMode);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setCellTransientState(1, 0, {{QStringLiteral("_a"), 1}, {QStringLiteral("b"), 2}});
    // Both keys came in one call, which gives a single change signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model->cellAt(1).value(QStringLiteral("_a")).toInt(), 1);
    EXPECT_FALSE(model->cellAt(1).contains(QStringLiteral("b")));
    model->clearCellTransientState(1, 0);
    // Clearing sets the key to 0 and leaves it in the map, so a reader should test its value and
    // not its presence.
    EXPECT_EQ(model->cellAt(1).value(QStringLiteral("_a")), QVariant(0));
    model->setCellTransientState(5, 0, {{QStringLiteral("_a"), 1}});  // no such cell
    // The two signals are from the set and the clear; the call for a cell that does not exist adds
    // none.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(VLServerListModelTest, ClicksReportedByTheDelegates) {
    storeComputers(2);
    makeModel(VLServerListModel::ListMode);
    QSignalSpy star(model.get(), &VLServerListModel::serverCellStarAction);
    QSignalSpy doubleClick(model.get(), &VLServerListModel::serverCellDoubleClickAction);
    // The button's name is compared exactly, so the capital letter makes this an unknown button
    // and no signal is sent.
    model->starButtonClicked(model->index(1, 0), QStringLiteral("Star"));
    EXPECT_EQ(star.count(), 0);
    model->starButtonClicked(model->index(1, 0), QStringLiteral("star"));
    ASSERT_EQ(star.count(), 1);
    // The signal carries the UID and not the row, so it stays right if the rows move before it is
    // handled.
    EXPECT_EQ(star.at(0).at(0).toString(), model->cellAt(1).value(kVLServerListCellDataUID).toString());
    // An index for row 5 of a two-row list is invalid, and the model must not send a signal for
    // it.
    model->cellDoubleClicked(model->index(5, 0));
    EXPECT_EQ(doubleClick.count(), 0);
    model->cellDoubleClicked(model->index(0, 0));
    EXPECT_EQ(doubleClick.count(), 1);

    // Action data for none and two selected computers.
    KSmartPtr<KMutableDictionary> none = model->actionPaneData();
    EXPECT_EQ(qtext(none->stringForKey(str(kVLActionDataEmptyMessage))), QStringLiteral("No selection"));
    // The header is left out altogether when nothing is selected, not set to an empty text.
    EXPECT_FALSE(none->objectForKey(str(kVLActionDataHeader)));
    model->updateSelection({model->index(0, 0), model->index(1, 0)}, {}, true);
    KSmartPtr<KMutableDictionary> two = model->actionPaneData();
    EXPECT_EQ(qtext(two->stringForKey(str(kVLActionDataHeader))), QStringLiteral("Selected: 2"));
    EXPECT_EQ(qtext(two->stringForKey(str(kVLActionDataEmptyMessage))), QStringLiteral("No actions"));
}

namespace {

// A model whose dispatcher reports the given states by computer name.
class StatesModel : public VLServerListModel {
public:
    using VLServerListModel::VLServerListModel;
    QMap<QString, int32_t> states;  // by UID

protected:
    // The lookup goes by UID. A computer without an entry gives 0, the default of QMap::value,
    // which reads as no connection.
    int32_t dispatcherConnectionState(KString* uid) const override { return states.value(qtext(uid)); }
};

}  // namespace

TEST_F(VLServerListModelTest, DispatcherStatesDriveTheSpinner) {
    storeComputers(6);
    listView->rebuildSections();
    // The model pointer owns this object after the reset; the raw pointer is kept only to change
    // the states and is good as long as the model is not replaced.
    auto* states = new StatesModel(listView.get());
    model.reset(states);
    model->setViewMode(VLServerListModel::ListMode);
    model->selectScanner(list->allServersScanner());
    // Dispatcher states and the cell's connection state.
    const int32_t dispatcher[] = {3, 12, 15, 6, 10, 16};
    // Several dispatcher states fold into one cell state: here 3 becomes 1 (establishing), 12
    // becomes 2 (active) and 15 becomes 3 (error), while 6, 10 and 16 count as no live connection.
    const int cellState[] = {1, 2, 3, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        states->states.insert(model->cellAt(i).value(kVLServerListCellDataUID).toString(), dispatcher[i]);
    // The UIDs could be read only once the cells existed, so the first build saw no states; this
    // one picks them up.
    model->updateModel();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(model->cellAt(i).value(kVLServerListCellDataConnectionState).toInt(), cellState[i]) << i;

    // Frames advance every tick, 34, 35, 0; a cell without a live connection keeps its frame.
    for (int tick = 0; tick < 34; ++tick)
        model->spinnerTimerFired();
    // The spinner starts from frame 0, so 34 ticks lead to frame 34.
    EXPECT_EQ(model->cellAt(0).value(kVLServerListCellDataSpinnerState).toInt(), 34);
    model->spinnerTimerFired();
    EXPECT_EQ(model->cellAt(0).value(kVLServerListCellDataSpinnerState).toInt(), 35);
    // There are 36 frames, 0 to 35, and the tick after the last goes back to 0.
    model->spinnerTimerFired();
    EXPECT_EQ(model->cellAt(0).value(kVLServerListCellDataSpinnerState).toInt(), 0);
    EXPECT_EQ(model->cellAt(3).value(kVLServerListCellDataSpinnerState).toInt(), 0);
    // A rebuild carries the frames over; updating one computer starts its spinner again.
    model->spinnerTimerFired();
    model->updateModel();
    // After 36 ticks the frame was back at 0, and the 37th made it 1. If a rebuild dropped it, the
    // spinner would jump on every update of the list.
    EXPECT_EQ(model->cellAt(1).value(kVLServerListCellDataSpinnerState).toInt(), 1);
    model->updateServer(str(model->cellAt(1).value(kVLServerListCellDataUID).toString().toUtf8().constData()));
    // The frame's key is gone, not set to 0; a reader's toInt gives 0 for it, so the spinner
    // begins again there.
    EXPECT_FALSE(model->cellAt(1).contains(kVLServerListCellDataSpinnerState));
    // The table never spins.
    model->setViewMode(VLServerListModel::TableMode);
    model->spinnerTimerFired();
    // The frame from before the switch is still there, and the tick in table mode left it alone.
    EXPECT_EQ(model->cellAt(0).value(kVLServerListCellDataSpinnerState).toInt(), 1);
    // The status column names the live states.
    EXPECT_EQ(model->data(model->index(0, VLServerListModel::StatusColumn)).toString(), QStringLiteral("Establishing"));
    EXPECT_EQ(model->data(model->index(2, VLServerListModel::StatusColumn)).toString(), QStringLiteral("Error"));
}

TEST_F(VLServerListModelTest, TheStatusColumnFollowsAConnectionThroughItsStates) {
    storeComputers(3);
    listView->rebuildSections();
    auto* states = new StatesModel(listView.get());
    model.reset(states);
    model->setViewMode(VLServerListModel::TableMode);
    model->selectScanner(list->allServersScanner());
    const QString uid = model->cellAt(1).value(kVLServerListCellDataUID).toString();
    const KSmartPtr<KString> kuid = str(uid.toUtf8().constData());
    // The cells were built from the same dispatcher states, so at first there is nothing to
    // report.
    EXPECT_TRUE(model->cellsWithChangedConnectionState().isEmpty());
    EXPECT_EQ(model->data(model->index(1, VLServerListModel::StatusColumn)).toString(), QStringLiteral("--"));
    // A connection made, running, failed and gone: each change is seen once, then shows.
    const struct {
        int32_t dispatcher;
        const char* status;
    } steps[] = {{1, "Establishing"}, {7, "Establishing"}, {12, "Active"}, {9, "Error"}, {0, "--"}};
    int32_t previous = 0;
    for (const auto& step : steps) {
        // This changes the dispatcher's side only; the cell keeps its old state until
        // updateServer, and that gap is what cellsWithChangedConnectionState reports.
        states->states.insert(uid, step.dispatcher);
        // Compares the folded states, not the raw ones. From 1 to 7 both mean establishing, so no
        // change is expected, while 7 to 12 goes from 1 to 2 and must be reported.
        const bool changes = model->connectionStateOfServer(kuid.get()) !=
                             model->cellAt(1).value(kVLServerListCellDataConnectionState).toInt();
        EXPECT_EQ(changes ? QStringList{uid} : QStringList{}, model->cellsWithChangedConnectionState())
            << previous << " to " << step.dispatcher;
        // Brings the cell up to date, after which the same change must not be reported a second
        // time.
        model->updateServer(kuid.get());
        EXPECT_TRUE(model->cellsWithChangedConnectionState().isEmpty()) << step.dispatcher;
        EXPECT_EQ(model->data(model->index(1, VLServerListModel::StatusColumn)).toString(),
                  QString::fromLatin1(step.status))
            << step.dispatcher;
        previous = step.dispatcher;
    }
    // The other computers had no entry in the map, so their status must have stayed the same
    // throughout.
    EXPECT_EQ(model->data(model->index(0, VLServerListModel::StatusColumn)).toString(), QStringLiteral("--"));
}
