/*
 * Exercises the checkable, reorderable table over one list setting: switching rows, dragging a row
 * onto another, refused drops, and the same table on a real VNC entry. listOf fills a ListModel
 * with name and flag pairs, the table reads and writes them under the key it was built with, and
 * rowsOf turns what it shows into one string to compare. Where a message checker is used, it is
 * created before the model tester, which runs its first checks on construction.
 */
#include "settings_editor/VLSettingsMultiSelectorModel.h"

#include "ModelCheckerMessages.h"
#include "entries/RFBSettings.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(ListModel);

// Keeps its values in a plain dictionary and has neither form nor validation. Only writes through
// setValueForKey raise stores; a test that puts something straight into values leaves the count
// alone.
class ListModel : public KInherits<VLSettingsModel, ListModel_statics::typeNameVal> {
public:
    KSmartPtr<KObject> valueForKey(KString* key) override { return values->objectForKey(key); }
    KResult setValueForKey(KObject* value, KString* key) override {
        values->setValueForKey(value, key);
        ++stores;
        return 0;
    }
    KSmartPtr<KArray> formModel(KString*, KObject*) override { return nullptr; }
    KSmartPtr<KArray> validate() override { return nullptr; }

    KSmartPtr<KMutableDictionary> values = KMutableDictionary::mutableDictionary();
    int stores = 0;
};

// Builds an array of [name, flag] pairs under "list": {"B", 0} becomes ["B", false number] and
// {"C", -1} becomes ["C", "yes"]. The list goes straight into values, so stores is still 0 when
// the test begins.
KSmartPtr<ListModel> listOf(std::vector<std::pair<const char*, int>> rows) {
    KSmartPtr<ListModel> model = kNew<ListModel>();
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (auto row : rows) {
        KSmartPtr<KMutableArray> pair = KMutableArray::array();
        pair->addObject(KString::stringWithUTF8String(row.first));
        // -1: a flag that is not a number.
        if (row.second < 0)
            pair->addObject(KSTR("yes"));
        else
            pair->addObject(row.second ? KNumber::trueNumber() : KNumber::falseNumber());
        list->addObject(pair);
    }
    model->values->setObjectForKey(list, KSTR("list"));
    return model;
}

// Each row adds its title, a mark and a space, so the result ends with a space. An invalid check
// state gives "?", which keeps a row without a readable flag apart from one that is off.
std::string rowsOf(const QAbstractItemModel& model) {
    std::string out;
    for (int row = 0; row < model.rowCount(); ++row) {
        QModelIndex index = model.index(row, 0);
        QVariant check = index.data(Qt::CheckStateRole);
        out += index.data().toString().toStdString();
        out += !check.isValid() ? "?" : (check.toInt() == Qt::Checked ? "+" : "-");
        out += " ";
    }
    return out;
}

// mimeData hands over a new object that the caller must delete, hence the unique_ptr.
std::unique_ptr<QMimeData> dragOf(const VLSettingsMultiSelectorModel& model, int row) {
    return std::unique_ptr<QMimeData>(model.mimeData({model.index(row, 0)}));
}

}  // namespace

TEST(VLSettingsMultiSelectorModelTest, RowsAndTheirSwitches) {
    ModelCheckerMessages checker;
    KSmartPtr<ListModel> settings = listOf({{"A", 1}, {"B", 0}, {"C", -1}});
    VLSettingsMultiSelectorModel model(settings, KSTR("list"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ("A+ B- C? ", rowsOf(model));
    // 61 is 1 + 4 + 8 + 16 + 32 in Qt's item flags: selectable, draggable, drop target, checkable
    // and enabled. The absent 2 is editable.
    EXPECT_EQ(61, static_cast<int>(model.flags(model.index(0, 0))));
    // An empty value is enough: the write flips the stored flag, so a second one brings B back to
    // off.
    EXPECT_TRUE(model.setData(model.index(1, 0), QVariant(), Qt::CheckStateRole));
    EXPECT_EQ("A+ B+ C? ", rowsOf(model));
    model.setData(model.index(1, 0), QVariant(), Qt::CheckStateRole);
    EXPECT_EQ("A+ B- C? ", rowsOf(model));
    // A flag that is not a number switches on.
    model.setData(model.index(2, 0), QVariant(), Qt::CheckStateRole);
    EXPECT_EQ("A+ B- C+ ", rowsOf(model));
    EXPECT_FALSE(model.setData(QModelIndex(), QVariant(), Qt::CheckStateRole));
    // Two flips of B and one of C; the refused index stored nothing.
    EXPECT_EQ(3, settings->stores);

    // A value that is not a list is an empty table.
    settings->values->setObjectForKey(KSTR("text"), KSTR("list"));
    // The dictionary was changed without telling the table, so rowCount has to look at the list
    // when asked and not at a remembered count.
    EXPECT_EQ(0, model.rowCount());
    EXPECT_TRUE(ModelCheckerMessages::messages().empty()) << ModelCheckerMessages::messages().front();
}

TEST(VLSettingsMultiSelectorModelTest, DroppingARowOntoAnother) {
    ModelCheckerMessages checker;
    // src and dst fit a copy inserted at dst, after which the row at src is removed. For 0 onto 2,
    // A goes in at 3 and row 0 goes away: B C A D. For 3 onto 1, D goes in at 1, which pushes the
    // old D to 4, and that one is removed: A D B C.
    struct Case {
        int dragged;
        int onto;
        std::string order;
        int src;
        int dst;
    };
    const Case cases[] = {
        {0, 2, "B+ C+ A- D+ ", 0, 3},
        {3, 1, "A- D+ B+ C+ ", 4, 1},
        {1, 1, "A- B+ C+ D+ ", 1, 1},
    };
    for (const Case& c : cases) {
        KSmartPtr<ListModel> settings = listOf({{"A", 0}, {"B", 1}, {"C", 1}, {"D", 1}});
        VLSettingsMultiSelectorModel model(settings, KSTR("list"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        QSignalSpy swapped(&model, &VLSettingsMultiSelectorModel::rowsSwapped);
        auto drag = dragOf(model, c.dragged);
        // Row and column -1 with a valid parent is Qt's way of saying that the drop landed on the
        // item itself.
        EXPECT_TRUE(model.dropMimeData(drag.get(), Qt::CopyAction, -1, -1, model.index(c.onto, 0)));
        EXPECT_EQ(c.order, rowsOf(model)) << c.dragged << " onto " << c.onto;
        ASSERT_EQ(1, swapped.count());
        EXPECT_EQ(c.src, swapped.at(0).at(0).toInt());
        EXPECT_EQ(c.dst, swapped.at(0).at(1).toInt());
        // A move is one store, and so is a row dropped onto itself.
        EXPECT_EQ(1, settings->stores);
    }
    EXPECT_TRUE(ModelCheckerMessages::messages().empty()) << ModelCheckerMessages::messages().front();
}

TEST(VLSettingsMultiSelectorModelTest, DropsThatMoveNothing) {
    KSmartPtr<ListModel> settings = listOf({{"A", 1}, {"B", 1}});
    VLSettingsMultiSelectorModel model(settings, KSTR("list"));
    auto drag = dragOf(model, 0);
    // Between rows or below the last one: accepted, nothing moves.
    EXPECT_TRUE(model.dropMimeData(drag.get(), Qt::CopyAction, 1, 0, QModelIndex()));
    // Another type of data: refused.
    QMimeData text;
    text.setText(QStringLiteral("A"));
    EXPECT_FALSE(model.dropMimeData(&text, Qt::CopyAction, -1, -1, model.index(1, 0)));
    // A row the table does not have: refused, untouched.
    QMimeData foreign;
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    // The payload is a row number. The type is the right one here, so it is row 7 in a table of
    // two that gets the drop refused.
    stream << qint32(7);
    foreign.setData(QString::fromLatin1(VLSettingsMultiSelectorModel::kMimeType), payload);
    EXPECT_FALSE(model.dropMimeData(&foreign, Qt::CopyAction, -1, -1, model.index(1, 0)));
    EXPECT_EQ("A+ B+ ", rowsOf(model));
    EXPECT_EQ(0, settings->stores);
    EXPECT_EQ(QStringList{QString::fromLatin1("application/com.kestal.velmora")}, model.mimeTypes());
}

TEST(VLSettingsMultiSelectorModelTest, TheVNCEncodingsList) {
    ModelCheckerMessages checker;
    KSmartPtr<RFBSettings> vnc = kQueryClass<RFBSettings>(
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), KString::stringWithUTF8String("Box"),
                                                      KString::stringWithUTF8String("box.lan"), nullptr));
    VLSettingsMultiSelectorModel model(vnc, KSTR("generic.preferredEncodings"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_GE(model.rowCount(), 3);
    const QString first = model.index(0, 0).data().toString();
    const QString second = model.index(1, 0).data().toString();
    const QVariant secondCheck = model.index(1, 0).data(Qt::CheckStateRole);
    auto drag = dragOf(model, 0);
    model.dropMimeData(drag.get(), Qt::CopyAction, -1, -1, model.index(1, 0));
    // After the drop, row 0 is the former second row, so this flips the flag that secondCheck
    // remembers.
    model.setData(model.index(0, 0), QVariant(), Qt::CheckStateRole);
    // Stored through the entry: read back by the entry's own list.
    KSmartPtr<KArray> stored = vnc->preferredEncodings();
    ASSERT_GE(stored->count(), 2u);
    EXPECT_EQ(second, model.index(0, 0).data().toString());
    EXPECT_EQ(first, model.index(1, 0).data().toString());
    EXPECT_NE(secondCheck.toInt(), model.index(0, 0).data(Qt::CheckStateRole).toInt());
    EXPECT_TRUE(ModelCheckerMessages::messages().empty()) << ModelCheckerMessages::messages().front();
    // A row is no parent, and the area below the rows takes drops only.
    EXPECT_EQ(0, model.rowCount(model.index(0, 0)));
    EXPECT_EQ(Qt::ItemIsDropEnabled, model.flags(QModelIndex()));
}
