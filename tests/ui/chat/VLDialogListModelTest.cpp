// The dialog list's model: rows built from the dialogs with their texts cut to the widths that
// depend on typing and unread state, the counter of a viewed dialog, selection marks, cell
// state and clicks, all under Qt's model checker.
#include "chat/VLDialogListModel.h"
#include "../settings_editor/ModelCheckerMessages.h"
#include "ChatUITestSupport.h"
#include "chat/VLChatSelectorBridge.h"
#include "system/KLocalize.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFontMetrics>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace chattest;

namespace {

const int kTableWidth = 260;
const int kCounterReserve = 40;

class DialogListModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        nameFont = QApplication::font();
        nameFont.setPointSize(9);
        subtitleFont = QApplication::font();
        subtitleFont.setPointSize(8);
        model.reset(new VLDialogListModel(bridge, nullptr));
        tester.reset(
            new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning));
        model->setFonts(nameFont, subtitleFont);
        model->setReservedWidths(46, 23, kCounterReserve);
        model->setTableWidth(kTableWidth);
        model->setDialogs(hand.chat->sortedDialogs());
    }
    void TearDown() override {
        tester.reset();
        model.reset();
        for (const std::string& message : ModelCheckerMessages::messages()) {
            // The display role carries the whole row as a map for the painter, never a text.
            if (message.find("variant.canConvert<QString>()") != std::string::npos)
                continue;
            ADD_FAILURE() << message;
        }
    }
    QVariantMap row(const std::string& uid) {
        return model->data(model->index(model->rowForDialogUid(QString::fromStdString(uid)), 0)).toMap();
    }
    int rowOf(const std::string& uid) { return model->rowForDialogUid(QString::fromStdString(uid)); }

    ModelCheckerMessages checker;
    // Long names, so that every width cuts them.
    const std::string longName = std::string(80, 'W');
    HandChat hand{{{"c1", longName, true, 0}, {"c2", longName, true, 3}, {"c3", "Cy", false, 0}}};
    KSmartPtr<VLChatSelectorBridge> bridge = kNew<VLChatSelectorBridge>(hand.chat.get());
    QFont nameFont;
    QFont subtitleFont;
    std::unique_ptr<VLDialogListModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

}  // namespace

TEST(DialogListElide, CutsOneUnitAtATime) {
    QFont font = QApplication::font();
    font.setPointSize(9);
    QFontMetrics metrics(font);
    const QString name = QStringLiteral("Computer of the accounts department");
    const int whole = metrics.horizontalAdvance(name);
    EXPECT_EQ(VLDialogListModel::elideText(name, whole, font), name);
    const QString cut = VLDialogListModel::elideText(name, whole / 2, font);
    EXPECT_TRUE(cut.endsWith("..."));
    EXPECT_LE(metrics.horizontalAdvance(cut), whole / 2);
    // One more unit would not have fitted.
    const QString kept = cut.left(cut.size() - 3);
    EXPECT_GT(metrics.horizontalAdvance(kept + name.at(kept.size())) + metrics.horizontalAdvance("..."), whole / 2);
    EXPECT_EQ(VLDialogListModel::elideText(name, 0, font), QStringLiteral("..."));
    EXPECT_EQ(VLDialogListModel::elideText(QString(), 0, font), QString());
}

TEST_F(DialogListModelTest, RowsCutToTheWidthOfTheirState) {
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 1);
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::EditRole).isValid());
    QFontMetrics names(nameFont);
    const QString fullName = QString::fromStdString(longName);
    struct Case {
        const char* uid;
        int nameWidth;
    };
    hand.typing("c2");
    model->update();
    for (const Case& c : {Case{"c1", kTableWidth - 46}, Case{"c2", kTableWidth - 69 - kCounterReserve}}) {
        SCOPED_TRACE(c.uid);
        const QVariantMap values = row(c.uid);
        EXPECT_EQ(values.value("name").toString(), VLDialogListModel::elideText(fullName, c.nameWidth, nameFont));
        EXPECT_LE(names.horizontalAdvance(values.value("name").toString()), c.nameWidth);
    }
    const QVariantMap typing = row("c2");
    EXPECT_TRUE(typing.value("isTyping").toBool());
    EXPECT_EQ(typing.value("messageCount").toULongLong(), 3u);
    EXPECT_FALSE(typing.value("isGroup").toBool());
    // An online dialog without subtitle shows none; an offline one its presence.
    EXPECT_TRUE(row("c1").value("isOnline").toBool());
    const QVariantMap offline = row("c3");
    EXPECT_FALSE(offline.value("isOnline").toBool());
    EXPECT_EQ(offline.value("subtitle").toString(), qStringFromKString(hand.dialog("c3")->subtitle()).isEmpty()
                                                        ? qStringFromKString(hand.dialog("c3")->singleSubtitle())
                                                        : qStringFromKString(hand.dialog("c3")->subtitle()));
    EXPECT_FALSE(offline.value("subtitle").toString().isEmpty());

    // A width of 0 keeps the text widths but still refreshes the rows.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setTableWidth(0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row("c1").value("name"), VLDialogListModel::elideText(fullName, kTableWidth - 46, nameFont));
}

TEST_F(DialogListModelTest, ViewedDialogsCounterNeverGrows) {
    VLChatDialog* dialog = hand.dialog("c2");
    dialog->setAutoRead(true);
    struct Case {
        int64_t counted;
        uint64_t shown;
    };
    for (const Case& c : {Case{5, 3}, Case{1, 1}, Case{4, 1}}) {
        SCOPED_TRACE(c.counted);
        KSmartPtr<KMutableDictionary> counts = dict();
        put(counts, "c2", KNumber::numberWithLongLong(c.counted));
        KSmartPtr<KMutableDictionary> element = dict();
        put(element, "query", KSTR("set-unread-counts"));
        put(element, "counts", counts);
        hand.deliver("iq", "", element);
        ASSERT_EQ(dialog->unreadCount(), static_cast<uint64_t>(c.counted));
        model->refreshDialog(dialog);
        EXPECT_EQ(row("c2").value("messageCount").toULongLong(), c.shown);
    }
}

TEST_F(DialogListModelTest, SelectionCellStateAndClicks) {
    QSignalSpy selected(model.get(), &VLDialogListModel::dialogSelected);
    const QModelIndex first = model->index(rowOf("c1"), 0);
    const QModelIndex second = model->index(rowOf("c2"), 0);
    model->setOpenDialog(hand.dialog("c1"));
    EXPECT_EQ(model->openDialogIndex(), rowOf("c1"));
    model->dialogCellClicked(first);
    EXPECT_EQ(selected.count(), 0);
    model->dialogCellClicked(second);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toString(), QStringLiteral("c2"));
    model->dialogCellClicked(model->index(7, 0));
    EXPECT_EQ(selected.count(), 1);

    // Selection marks survive a reset of the model.
    model->applySelection({second}, {});
    EXPECT_EQ(selected.count(), 2);
    EXPECT_TRUE(row("c2").value("isSelected").toBool());
    model->setDialogs(hand.chat->sortedDialogs());
    EXPECT_TRUE(row("c2").value("isSelected").toBool());
    model->applySelection({}, {model->index(rowOf("c2"), 0)});
    EXPECT_FALSE(row("c2").value("isSelected").toBool());
    EXPECT_TRUE(model->selectedDialogUids().isEmpty());

    // Only "_" keys merge, one change each; reset zeroes them; a rebuild keeps them.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->mergeCellState(first.row(), 0, {{"_entireCell", 1}, {"name", "x"}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(row("c1").value("_entireCell").toInt(), 1);
    EXPECT_NE(row("c1").value("name").toString(), QStringLiteral("x"));
    model->update();
    EXPECT_EQ(row("c1").value("_entireCell").toInt(), 1);
    model->resetCellState(first.row(), 0);
    EXPECT_EQ(row("c1").value("_entireCell").toInt(), 0);
    model->mergeCellState(99, 0, {{"_entireCell", 2}});
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(model->rowsToReselect().isEmpty());
}

TEST_F(DialogListModelTest, MismatchedListResetsAndEmptyListHasNoRows) {
    QSignalSpy reset(model.get(), &QAbstractItemModel::modelReset);
    KSmartPtr<KMutableArray> grown = KMutableArray::array();
    grown->addObjectsFromArray(hand.chat->sortedDialogs());
    model->setDialogs(grown);
    EXPECT_EQ(reset.count(), 1);
    grown->removeLastObject();
    model->update();
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(model->rowCount(), 2);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setDialogs(KMutableArray::array());
    model->update();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(changed.count(), 0);
}
