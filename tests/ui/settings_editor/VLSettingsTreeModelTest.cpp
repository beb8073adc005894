/*
 * Checks how a settings form, a flat list of section headers, keys and ready-made items, becomes a
 * two-level tree of sections, and what the tree model answers about the selected section. Each
 * test fills the form of a FormOnlyModel, hands it to a VLSettingsTreeModel and compares the text
 * that treeOf makes of the rows. The form has to be filled before setSettingsModel, which builds
 * the tree; a later rebuild goes through reloadForm. The last test does the same with a real VNC
 * entry.
 */
#include "settings_editor/VLSettingsTreeModel.h"

#include "ModelCheckerMessages.h"
#include "entries/RFBSettings.h"
#include "system/KLocalize.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(FormOnlyModel);

// A settings model that answers a given form and describes the keys of a given set as strings.
class FormOnlyModel : public KInherits<VLSettingsModel, FormOnlyModel_statics::typeNameVal> {
public:
    KSmartPtr<KObject> valueForKey(KString* key) override { return values->objectForKey(key); }
    KResult setValueForKey(KObject* value, KString* key) override {
        values->setValueForKey(value, key);
        return 0;
    }
    KSmartPtr<KArray> formModel(KString*, KObject*) override { return form; }
    // Only keys listed in describedKeys get a description, and it carries a type but no title. The
    // null answer for other keys is what lets a test put an unreadable key into a form.
    KSmartPtr<KDictionary> formDescription(KString* key) override {
        for (const std::string& described : describedKeys)
            if (described == key->UTF8String())
                return formItemOfType("string");
        return nullptr;
    }
    KSmartPtr<KArray> validate() override { return nullptr; }

    KSmartPtr<KMutableArray> form = KMutableArray::array();
    KSmartPtr<KMutableDictionary> values = KMutableDictionary::mutableDictionary();
    std::vector<std::string> describedKeys;
};

// A null submodel leaves the section with the model that is already in force; level 0 is a root
// row and level 1 a child of the last root row.
void addHeader(KMutableArray* form, const char* text, int64_t level, VLSettingsModel* submodel = nullptr) {
    VLSettingsModel::addSectionHeader(form, KSTR(text), level, submodel, nullptr);
}

std::string titleOf(const QModelIndex& index) { return index.data().toString().toStdString(); }

// Gives -1 for an index without a node or a node without a number, so neither can be mistaken for
// the first section, which is 0.
int32_t uniqueIDOf(const QModelIndex& index) {
    KMutableDictionary* node = VLSettingsTreeModel::nodeOfIndex(index);
    KSmartPtr<KObject> id = node ? node->objectForKey(KSTR("__uniqueId__")) : nullptr;
    return id ? kQueryClass<KNumber>(id)->intValue() : -1;
}

// The tree as lines: a row's title, "*" when it can be selected, its children indented.
void describe(const QAbstractItemModel& model, const QModelIndex& parent, const std::string& indent,
              std::vector<std::string>& out) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        QModelIndex index = model.index(row, 0, parent);
        out.push_back(indent + titleOf(index) + ((model.flags(index) & Qt::ItemIsSelectable) ? " *" : ""));
        describe(model, index, indent + "  ", out);
    }
}

// Walks depth first, so each parent comes directly before its children: a group B with a child C
// gives "B" and then "  C *".
std::vector<std::string> treeOf(const QAbstractItemModel& model) {
    std::vector<std::string> out;
    describe(model, QModelIndex(), "", out);
    return out;
}

}  // namespace

TEST(VLSettingsTreeModelTest, HeadersBecomeRowsAndItemsTheirPages) {
    ModelCheckerMessages checker;
    KSmartPtr<FormOnlyModel> entry = kNew<FormOnlyModel>();
    entry->describedKeys = {"k1", "k2", "k3", "k4"};
    KMutableArray* form = entry->form;
    addHeader(form, "A", 0);
    form->addObject(KSTR("k1"));
    form->addObject(KSTR("k2"));
    addHeader(form, "B", 0);
    addHeader(form, "C", 1);
    form->addObject(KSTR("k3"));
    addHeader(form, "D", 1);
    form->addObject(KSTR("k4"));

    VLSettingsTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setSettingsModel(entry);
    EXPECT_EQ((std::vector<std::string>{"A *", "B", "  C *", "  D *"}), treeOf(model));
    // Numbers count headers and items alike, in form order: A 0, k1 1, k2 2, B 3, C 4, k3 5, D 6,
    // k4 7. That is why the second root row is 3 and D is 6.
    EXPECT_EQ(0, uniqueIDOf(model.index(0, 0)));
    EXPECT_EQ(3, uniqueIDOf(model.index(1, 0)));
    // The inner index is B, the second root row; D is the second row below it. Both are row 1 of
    // their own level.
    QModelIndex d = model.index(1, 0, model.index(1, 0));
    EXPECT_EQ(6, uniqueIDOf(d));
    EXPECT_EQ(1, model.parent(d).row());
    EXPECT_EQ(0, model.parent(d).column());
    EXPECT_FALSE(model.parent(model.index(0, 0)).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());

    model.setSelectedIndex(model.index(0, 0));
    KSmartPtr<KMutableArray> items = model.selectedItems();
    // k1 and k2; the header itself is not among the items. This is an assertion on the section A,
    // whose items end where header B begins.
    ASSERT_EQ(2u, items->count());
    EXPECT_EQ(entry.get(), model.selectedSettingsModel().get());
    // An invalid index is a real selection of nothing: it empties the items and drops the settings
    // model as well.
    model.setSelectedIndex(QModelIndex());
    EXPECT_EQ(0u, model.selectedItems()->count());
    EXPECT_EQ(nullptr, model.selectedSettingsModel().get());
    EXPECT_TRUE(ModelCheckerMessages::messages().empty()) << ModelCheckerMessages::messages().front();
}

TEST(VLSettingsTreeModelTest, UnreadableFormsStopTheBuild) {
    ModelCheckerMessages checker;
    // tree holds what must be left after the build. An unknown key costs only itself, whereas an
    // item with no header above it, or a level deeper than 1, ends the build: in the "Deep" case B
    // is never reached, though A and its item remain.
    struct Row {
        const char* name;
        std::function<void(KMutableArray*)> build;
        std::vector<std::string> tree;
    };
    const Row rows[] = {
        {"undescribed key is skipped",
         [](KMutableArray* f) {
             addHeader(f, "A", 0);
             f->addObject(KSTR("unknown"));
             f->addObject(KSTR("k1"));
         },
         {"A *"}},
        {"item before any header",
         [](KMutableArray* f) {
             f->addObject(KSTR("k1"));
             addHeader(f, "A", 0);
         },
         {}},
        {"level 2 stops, earlier rows stay",
         [](KMutableArray* f) {
             addHeader(f, "A", 0);
             f->addObject(KSTR("k1"));
             addHeader(f, "Deep", 2);
             addHeader(f, "B", 0);
         },
         {"A *"}},
        {"header without items is a group", [](KMutableArray* f) { addHeader(f, "Alone", 0); }, {"Alone"}},
    };
    for (const Row& row : rows) {
        KSmartPtr<FormOnlyModel> entry = kNew<FormOnlyModel>();
        entry->describedKeys = {"k1"};
        row.build(entry->form);
        VLSettingsTreeModel model;
        // The tester is attached to the still empty model, so it also watches the change that
        // setSettingsModel makes.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.setSettingsModel(entry);
        EXPECT_EQ(row.tree, treeOf(model)) << row.name;
    }
    // The skipped key leaves no gap in the numbering.
    KSmartPtr<FormOnlyModel> entry = kNew<FormOnlyModel>();
    entry->describedKeys = {"k1"};
    addHeader(entry->form, "A", 0);
    entry->form->addObject(KSTR("unknown"));
    addHeader(entry->form, "B", 0);
    VLSettingsTreeModel model;
    model.setSettingsModel(entry);
    // A takes 0 and the unknown key takes nothing, so B is 1; had the key been counted, B would be
    // 2.
    EXPECT_EQ(1, uniqueIDOf(model.index(1, 0)));

    VLSettingsTreeModel empty;
    empty.setSettingsModel(nullptr);
    EXPECT_EQ(0, empty.rowCount());
    // With no settings there are no titles to measure, and -1 says so.
    EXPECT_EQ(-1, empty.titleWidth());
    EXPECT_TRUE(ModelCheckerMessages::messages().empty()) << ModelCheckerMessages::messages().front();
}

TEST(VLSettingsTreeModelTest, SubmodelsBindTheFollowingSections) {
    KSmartPtr<FormOnlyModel> entry = kNew<FormOnlyModel>();
    KSmartPtr<FormOnlyModel> sub = kNew<FormOnlyModel>();
    // Only the submodel describes "subkey". If the tree asked the entry instead, the key would be
    // skipped and both sections would end up as groups that can't be selected.
    sub->describedKeys = {"subkey"};
    addHeader(entry->form, "Own", 0);
    VLSettingsModel::addHintItem(entry->form, KSTR("text"));
    addHeader(entry->form, "Sub", 0, sub);
    entry->form->addObject(KSTR("subkey"));
    // No submodel is passed here, so the section has to take over the one bound by the "Sub"
    // header before it.
    addHeader(entry->form, "Still sub", 1);
    entry->form->addObject(KSTR("subkey"));
    VLSettingsTreeModel model;
    model.setSettingsModel(entry);
    // The indexes used below rely on this shape, so the test stops here if it differs.
    ASSERT_EQ((std::vector<std::string>{"Own *", "Sub *", "  Still sub *"}), treeOf(model));
    model.setSelectedIndex(model.index(0, 0));
    EXPECT_EQ(entry.get(), model.selectedSettingsModel().get());
    model.setSelectedIndex(model.index(0, 0, model.index(1, 0)));
    EXPECT_EQ(sub.get(), model.selectedSettingsModel().get());
    EXPECT_EQ(1u, model.selectedItems()->count());
}

TEST(VLSettingsTreeModelTest, TitleWidthAndRememberedSelection) {
    KSmartPtr<FormOnlyModel> entry = kNew<FormOnlyModel>();
    entry->describedKeys = {"rdp.tsgBypassLocal"};
    addHeader(entry->form, "A", 0);
    VLSettingsModel::addBoolItem(entry->form, KSTR("b"), KSTR("A very very long check box title"), false);
    VLSettingsModel::addHintItem(entry->form, KSTR("A very very long hint that never widens the titles"));
    entry->form->addObject(KSTR("rdp.tsgBypassLocal"));
    addHeader(entry->form, "B", 0);
    VLSettingsModel::addStringItem(entry->form, nullptr, KSTR("Short"), nullptr, false, false);

    QFont font;
    QFontMetrics metrics(font);
    VLSettingsTreeModel model;
    model.setFontMetrics(metrics);
    model.setSettingsModel(entry);
    // The long check box title and the long hint are in the form but not in this maximum, so the
    // width would come out larger if either were measured. The first string is the title shown for
    // the rdp key, which the description leaves untitled.
    const int32_t expected = std::max(metrics.horizontalAdvance(QStringLiteral("Bypass for local addresses")),
                                      metrics.horizontalAdvance(QStringLiteral("Short"))) +
                             10;
    EXPECT_EQ(expected, model.titleWidth());

    // Nothing remembered: the first root row. After a rebuild of the same form: the same section.
    EXPECT_EQ(0, uniqueIDOf(model.rememberedIndex()));
    model.setSelectedIndex(model.index(1, 0));
    // The selection has to be remembered before the rebuild, because indexes taken from the old
    // tree must not be used afterwards; rememberedIndex looks the section up again in the new one.
    model.rememberSelection();
    model.reloadForm();
    QModelIndex again = model.rememberedIndex();
    EXPECT_EQ(1, again.row());
    EXPECT_EQ("B", titleOf(again));
    // The section selected before the rebuild still answers until the next selection.
    EXPECT_EQ(1u, model.selectedItems()->count());
}

TEST(VLSettingsTreeModelTest, ATreeOfARealEntry) {
    ModelCheckerMessages checker;
    KSmartPtr<RFBServerSettings> vnc =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), KString::stringWithUTF8String("Box"),
                                                      KString::stringWithUTF8String("box.lan"), nullptr);
    VLSettingsTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setSettingsModel(vnc);
    // The two spaces in "SSH tunnel  *" are not a slip: the title itself ends in a space, and
    // describe adds another before the star. VNC has no items of its own, so it has no star.
    EXPECT_EQ((std::vector<std::string>{"Connection *", "VNC", "  Authentication *", "SSH tunnel  *", "  Settings *"}),
              treeOf(model));
    EXPECT_GT(model.titleWidth(), 10);
    EXPECT_TRUE(ModelCheckerMessages::messages().empty()) << ModelCheckerMessages::messages().front();
}
