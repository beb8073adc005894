// The form builders: each writes its item type and exactly the keys it is given.
#include "entries/VLSettingsModel.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> keysOf(KDictionary* item) {
    std::vector<std::string> keys;
    KSmartPtr<KArray> all = item->allKeys();
    for (uint64_t i = 0; i < all->count(); ++i)
        keys.push_back(kQueryClass<KString>(all->objectPointerAtIndex(i))->UTF8String());
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

TEST(VLSettingsModelFormTest, BuildersWriteOnlyWhatTheyAreGiven) {
    struct Row {
        const char* name;
        std::function<void(KMutableArray*)> build;
        const char* type;
        std::vector<std::string> keys;  // sorted
    };
    KSmartPtr<KMutableArray> values = KMutableArray::array();
    values->addObject(KSTR("a"));
    const Row rows[] = {
        {"bare header",
         [](KMutableArray* f) { VLSettingsModel::addSectionHeader(f, nullptr, 0, nullptr, nullptr); },
         "sectionHeader",
         {"sectionLevel", "type"}},
        {"full header",
         [](KMutableArray* f) {
             KSmartPtr<RFBServerSettings> sub = RFBServerSettings::settingsWithConnectionType(
                 KSTR("connectionTypeVNC"), str("S"), str("s.lan"), nullptr);
             VLSettingsModel::addSectionHeader(f, KSTR("VNC"), 1, sub, KSTR("settings"));
         },
         "sectionHeader",
         {"sectionIconID", "sectionLevel", "sectionSubmodel", "type", "value"}},
        {"hint without icon",
         [](KMutableArray* f) { VLSettingsModel::addSectionHint(f, KSTR("t"), nullptr); },
         "sectionHint",
         {"type", "value"}},
        {"label",
         [](KMutableArray* f) { VLSettingsModel::addLabelItem(f, KSTR("t")); },
         "label",
         {"id", "type", "value"}},
        {"form", [](KMutableArray* f) { VLSettingsModel::addFormItem(f, KSTR("t")); }, "form", {"type", "value"}},
        {"plain string",
         [](KMutableArray* f) { VLSettingsModel::addStringItem(f, KSTR("k"), nullptr, nullptr, false, false); },
         "string",
         {"id", "type"}},
        {"select",
         [&values](KMutableArray* f) { VLSettingsModel::addSelectItem(f, KSTR("k"), values, nullptr, true); },
         "select",
         {"id", "isDisabled", "type", "values"}},
        {"submodel",
         [](KMutableArray* f) { VLSettingsModel::addSubmodelItem(f, nullptr, KSTR("T"), nullptr, nullptr); },
         "submodel",
         {"localizedTitle", "type"}},
        {"plain button",
         [](KMutableArray* f) { VLSettingsModel::addButtonItem(f, KSTR("b"), nullptr, nullptr, nullptr, false); },
         "button",
         {"id", "type"}},
        {"destructive button",
         [](KMutableArray* f) { VLSettingsModel::addButtonItem(f, KSTR("b"), KSTR("B"), KSTR("i"), KSTR("d"), true); },
         "button",
         {"icon", "icon_dark", "id", "isDestructive", "localizedTitle", "type"}},
    };
    for (const Row& row : rows) {
        KSmartPtr<KMutableArray> form = KMutableArray::array();
        row.build(form);
        ASSERT_EQ(1u, form->count()) << row.name;
        KDictionary* item = kQueryClass<KDictionary>(form->objectPointerAtIndex(0));
        ASSERT_NE(nullptr, item) << row.name;
        KSmartPtr<KObject> type = item->objectForKey(KSTR("type"));
        EXPECT_EQ(row.type, std::string(kQueryClass<KString>(type)->UTF8String())) << row.name;
        EXPECT_EQ(row.keys, keysOf(item)) << row.name;
    }
}

TEST(VLSettingsModelFormTest, HeaderLevelsAndFlagsAreNumbers) {
    KSmartPtr<KMutableArray> form = KMutableArray::array();
    VLSettingsModel::addSectionHeader(form, nullptr, 1, nullptr, nullptr);
    VLSettingsModel::addSectionHeader(form, nullptr, 5000000000LL, nullptr, nullptr);
    VLSettingsModel::addButtonItem(form, nullptr, nullptr, nullptr, nullptr, true);
    auto at = [&form](uint64_t i, const char* key) {
        return KSmartPtr<KNumber>(
            kQueryClass<KNumber>(kQueryClass<KDictionary>(form->objectPointerAtIndex(i))->objectForKey(KSTR(key))));
    };
    EXPECT_EQ(1, at(0, "sectionLevel")->intValue());
    EXPECT_EQ(5000000000LL, at(1, "sectionLevel")->longLongValue());
    EXPECT_TRUE(at(2, "isDestructive")->boolValue());
    // A null form is left alone.
    VLSettingsModel::addSelectItem(nullptr, KSTR("k"), nullptr, nullptr, false);
}
