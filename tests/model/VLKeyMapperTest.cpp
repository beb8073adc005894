/*
 * Checks a key mapper that keeps named profiles of shortcuts, modifier replacements and parameters
 * in a settings store. The fixture gives each test its own settings file and notification center,
 * so a mapper can be made, its saves counted and the file read again by a new store and a second
 * mapper. Constructing a mapper loads the stored profiles, adds defaults for missing ones and
 * saves if it added any. The log lines of the mapper show which of these steps ran. The last tests
 * use the class factory, the shared store and the default center instead.
 */
#include "keyboard/VLKeyMapper.h"
#include "application/KAppSettingsGeneric.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "keyboard/VLShortcutMapping.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "../KeFoundation/TestLogCapture.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

K_CLASS_STATICS(SettingsChangedCounter);
// Counts the announcements of saved settings. The tests compare the count before and after a step
// to see whether that step saved.
class SettingsChangedCounter : public KInherits<KObject, SettingsChangedCounter_statics::typeNameVal> {
public:
    void observe(KNotification*) { ++count; }
    int count = 0;
};

K_CLASS_STATICS(AskingObserver);
class AskingObserver : public KInherits<KObject, AskingObserver_statics::typeNameVal> {
public:
    // Asks for the shared mapper from inside the notification, that is, while the factory may
    // still be constructing it.
    void observe(KNotification*) { found.push_back(VLKeyMapper::sharedInstanceInFactory(factory).get()); }
    KSmartPtr<KClassFactory> factory;
    // Holds plain addresses, which are compared and not dereferenced, so the observer does not
    // keep the mapper alive.
    std::vector<KObject*> found;
};

// A key mapper over a settings file of its own, with a notification center of its own.
class VLKeyMapperTest : public ::testing::Test {
protected:
    // The observer is registered before any mapper exists. A mapper on its first start announces
    // its save during construction, and a later registration would miss that.
    void SetUp() override {
        ASSERT_TRUE(directory.valid());
        openStore();
        center->addObserver(kSelector(counter.get(), &SettingsChangedCounter::observe),
                            KSTR(VLKeyMapper::kSettingsChangedName), nullptr);
    }
    void TearDown() override { center->removeObserver(counter, nullptr, nullptr); }

    // A fresh store that reads the file the last store wrote.
    void openStore() {
        // Replaces the fixture's store, while a mapper made earlier goes on with the one it was
        // given. Tests that want to see the file through a mapper must call this first and then
        // makeMapper.
        store = kNew<KAppSettingsGeneric>();
        store->loadFromFile(directory.kpath("appsettings.plist"));
    }
    KSmartPtr<VLKeyMapper> makeMapper() { return kNew<VLKeyMapper>(store, center); }

    static KSmartPtr<KDictionary> storedMapping(uint64_t from, uint64_t fromKey, uint64_t to, uint64_t toKey,
                                                bool enabled) {
        KSmartPtr<KMutableDictionary> entry = KMutableDictionary::mutableDictionary();
        entry->setObjectForKey(KNumber::numberWithUnsignedLongLong(from), KSTR("fromModifiers"));
        entry->setObjectForKey(KNumber::numberWithUnsignedLongLong(fromKey), KSTR("fromXKeysym"));
        entry->setObjectForKey(KNumber::numberWithUnsignedLongLong(to), KSTR("toModifiers"));
        entry->setObjectForKey(KNumber::numberWithUnsignedLongLong(toKey), KSTR("toXKeysym"));
        entry->setObjectForKey(KNumber::numberWithInt(enabled ? 1 : 0), KSTR("isEnabled"));
        return entry;
    }
    // A null part leaves its key out altogether, which is how the tests build profiles that lack
    // shortcuts, modifiers or params.
    static KSmartPtr<KDictionary> storedProfile(KArray* shortcuts, KDictionary* modifiers, KDictionary* params) {
        KSmartPtr<KMutableDictionary> entry = KMutableDictionary::mutableDictionary();
        if (shortcuts)
            entry->setObjectForKey(shortcuts, KSTR("shortcuts"));
        if (modifiers)
            entry->setObjectForKey(modifiers, KSTR("modifiers"));
        if (params)
            entry->setObjectForKey(params, KSTR("params"));
        return entry;
    }
    void storeProfiles(KDictionary* profiles) {
        store->setObjectForKey(profiles, KSTR("keyMappings"));
        // Saving and opening a new store sends the profiles through the file, so the mapper meets
        // them as loaded data and not as the objects built here.
        ASSERT_EQ(0, store->save());
        openStore();
    }
    // Picks the mapper's own lines out of the captured log, so messages from the store or the
    // factory do not disturb the exact comparisons. A LogCapture must be active before the step
    // under test.
    std::vector<std::string> messages() const {
        std::vector<std::string> lines;
        for (const LogLine& line : gLog)
            if (line.module == "KeyMapper")
                lines.push_back(line.message);
        return lines;
    }

    TemporaryDirectory directory;
    KSmartPtr<KAppSettingsGeneric> store;
    KSmartPtr<KNotificationCenter> center = kNew<KNotificationCenter>();
    KSmartPtr<SettingsChangedCounter> counter = kNew<SettingsChangedCounter>();
};

KSmartPtr<KDictionary> modifierMap(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    KSmartPtr<KMutableDictionary> map = KMutableDictionary::mutableDictionary();
    for (const auto& pair : pairs)
        map->setObjectForKey(str(pair.second), str(pair.first));
    // Returns a copy as a plain dictionary, so that the setter test can hand the mapper a map that
    // cannot be changed.
    return kQueryClass<KDictionary>(map->copy());
}

// Writes each mapping as from-modifiers+from-key>to-modifiers+to-key, with modifiers in decimal
// and keys in hex, and appends "(off)" to a disabled one. Ctrl+Y to Shift+Cmd+Z reads
// "4+0079>9+007a".
std::string describeShortcuts(KArray* shortcuts) {
    std::string text;
    for (uint64_t i = 0; i < shortcuts->count(); ++i) {
        VLShortcutMapping* mapping = kQueryClass<VLShortcutMapping>(shortcuts->objectPointerAtIndex(i));
        // Even with 32-bit values in all four fields a line takes at most 45 characters, so 64
        // leaves room.
        char line[64];
        std::snprintf(line, sizeof line, "%s%u+%04x>%u+%04x%s", i ? " " : "", mapping->fromModifiers(),
                      mapping->fromXKeysym(), mapping->toModifiers(), mapping->toXKeysym(),
                      mapping->isEnabled() ? "" : "(off)");
        text += line;
    }
    return text;
}

// The modifier bits can be read from the description test below: 4 is Ctrl, 8 is Cmd and 1 is
// Shift. The first five entries turn Ctrl with A, C, V, X or Z into Cmd with the same key. The
// last turns Ctrl+Y into Shift+Cmd+Z, where 9 is 8 + 1.
const char kMacShortcuts[] = "4+0061>8+0061 4+0063>8+0063 4+0076>8+0076 4+0078>8+0078 4+007a>8+007a 4+0079>9+007a";

TEST_F(VLKeyMapperTest, FirstStartStoresTheFiveDefaultsOnceAndReadsThemBack) {
    LogCapture capture;
    KSmartPtr<VLKeyMapper> mapper = makeMapper();
    EXPECT_EQ((std::vector<std::string>{"setting default Mac (VUNE) profile.", "setting default Mac (SS) profile.",
                                        "setting default Win (VUNE) profile.", "setting default Win (RDP) profile.",
                                        "setting default Other profile.", "saving profiles."}),
              messages());
    // Five profiles were set but the settings are announced once: the defaults are collected first
    // and saved together.
    EXPECT_EQ(1, counter->count);

    // What the file holds, read by a store that never saw the mapper.
    openStore();
    KSmartPtr<KDictionary> stored = kQueryClass<KDictionary>(store->objectForKey(KSTR("keyMappings")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(5u, stored->count());
    struct Row {
        const char* profile;
        const char* modifiers;
        const char* params;
        size_t shortcutCount;
    };
    const Row rows[] = {
        {"macVUNE",
         "{modifier_alt_right=\"modifier_null\" modifier_ctrl_right=\"modifier_null\" modifier_win=\"modifier_cmd\" "
         "modifier_win_right=\"modifier_null\"}",
         "{mode=0}", 6},
        {"macSS", "{modifier_win=\"modifier_cmd\" modifier_win_right=\"modifier_cmd\"}", "{mode=2}", 6},
        {"winVUNE",
         "{modifier_alt_right=\"modifier_null\" modifier_ctrl_right=\"modifier_null\" "
         "modifier_win_right=\"modifier_null\"}",
         "{mode=0}", 0},
        {"winRDP", "{}", "{mode=0}", 0},
        {"other", "{}", "{mode=0}", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.profile);
        KSmartPtr<KDictionary> entry = stored->objectOfClassForKey<KDictionary>(str(row.profile));
        ASSERT_TRUE(entry);
        EXPECT_EQ(row.modifiers, show(entry->objectForKey(KSTR("modifiers"))));
        EXPECT_EQ(row.params, show(entry->objectForKey(KSTR("params"))));
        // A profile without shortcuts must still store an empty array. A missing key would fail
        // the assertion after this line.
        KSmartPtr<KArray> shortcuts = entry->objectOfClassForKey<KArray>(KSTR("shortcuts"));
        ASSERT_TRUE(shortcuts);
        EXPECT_EQ(row.shortcutCount, shortcuts->count());
    }
    // Index 5 is the last of the six Mac shortcuts. The store holds plain numbers, so the keys
    // appear in decimal: 121 is 0x79 and 122 is 0x7a.
    EXPECT_EQ("{fromModifiers=4 fromXKeysym=121 isEnabled=1 toModifiers=9 toXKeysym=122}",
              show(kQueryClass<KArray>(
                       stored->objectOfClassForKey<KDictionary>(KSTR("macSS"))->objectForKey(KSTR("shortcuts")))
                       ->objectPointerAtIndex(5)));

    // A second mapper over that file loads the same profiles and saves nothing.
    gLog.clear();
    KSmartPtr<VLKeyMapper> again = makeMapper();
    EXPECT_EQ(std::vector<std::string>{"loading profiles."}, messages());
    // The count is still the one from the first mapper, so loading a complete set of profiles
    // announces nothing.
    EXPECT_EQ(1, counter->count);
    EXPECT_EQ(kMacShortcuts, describeShortcuts(again->shortcutsForProfile(KSTR("macVUNE"))));
    EXPECT_EQ(kMacShortcuts, describeShortcuts(again->shortcutsForProfile(KSTR("macSS"))));
    EXPECT_EQ(2, again->modeForProfile(KSTR("macSS")));
    EXPECT_EQ("{modifier_win=\"modifier_cmd\" modifier_win_right=\"modifier_cmd\"}",
              show(again->modifiersForProfile(KSTR("macSS"))));
}

TEST_F(VLKeyMapperTest, StoredProfilesOfTheWrongShapeAreSkippedAndOnlyMissingProfilesGetDefaults) {
    KSmartPtr<KMutableDictionary> profiles = KMutableDictionary::mutableDictionary();
    // macSS with an empty list stays empty; its params lack "mode".
    profiles->setObjectForKey(storedProfile(KMutableArray::array(), nullptr, KMutableDictionary::mutableDictionary()),
                              KSTR("macSS"));
    // winRDP: one good mapping with a keysym above 16 bits, one lacking a field, one not a dictionary.
    KSmartPtr<KMutableDictionary> incomplete = KMutableDictionary::mutableDictionary();
    // Starts from a complete mapping and takes one field away, so the missing toXKeysym is the
    // sole reason for it to be rejected.
    incomplete->addEntriesFromDictionary(storedMapping(4, 0x63, 8, 0x63, true));
    incomplete->removeObjectForKey(KSTR("toXKeysym"));
    // The first mapping has the keysym 0x10061. Its low 16 bits are 0x61, and that is what the
    // loaded mapping must show.
    profiles->setObjectForKey(storedProfile(arr({storedMapping(2, 0x10061, 16, 0x62, false), incomplete, KSTR("junk")}),
                                            modifierMap({{"modifier_alt", "modifier_ctrl"}}), nullptr),
                              KSTR("winRDP"));
    // A string in place of the dictionary counts as a missing profile, so winVUNE gets its
    // defaults. A dictionary with odd contents, such as macSS above, counts as present and is
    // kept.
    profiles->setObjectForKey(KSTR("not a profile"), KSTR("winVUNE"));
    // A profile of a name the program does not know is kept and written back.
    profiles->setObjectForKey(storedProfile(nullptr, nullptr, nullptr), KSTR("custom"));
    storeProfiles(profiles);

    LogCapture capture;
    KSmartPtr<VLKeyMapper> mapper = makeMapper();
    EXPECT_EQ((std::vector<std::string>{"loading profiles.", "setting default Mac (VUNE) profile.",
                                        "setting default Win (VUNE) profile.", "setting default Other profile.",
                                        "saving profiles."}),
              messages());
    EXPECT_EQ("", describeShortcuts(mapper->shortcutsForProfile(KSTR("macSS"))));
    // Of the three list entries one survives. The incomplete one and the string are dropped one by
    // one without losing the rest, and a disabled mapping is kept and marked as off.
    EXPECT_EQ("2+0061>16+0062(off)", describeShortcuts(mapper->shortcutsForProfile(KSTR("winRDP"))));
    EXPECT_EQ("{modifier_alt=\"modifier_ctrl\"}", show(mapper->modifiersForProfile(KSTR("winRDP"))));
    EXPECT_EQ(0u, mapper->shortcutsForProfile(KSTR("winVUNE"))->count());
    EXPECT_EQ("{modifier_alt_right=\"modifier_null\" modifier_ctrl_right=\"modifier_null\" "
              "modifier_win_right=\"modifier_null\"}",
              show(mapper->modifiersForProfile(KSTR("winVUNE"))));

    // The first params read puts the default mode into the stored params.
    KSmartPtr<KDictionary> storedParams = kQueryClass<KDictionary>(
        kQueryClass<KDictionary>(mapper->profiles()->objectForKey(KSTR("macSS")))->objectForKey(KSTR("params")));
    EXPECT_EQ("{}", show(storedParams));
    // This getter has a side effect. The stored params were empty; the call returns the default
    // mode 2 of macSS and also writes it into the same dictionary, as the next check sees through
    // storedParams.
    EXPECT_EQ(2, mapper->modeForProfile(KSTR("macSS")));
    EXPECT_EQ("{mode=2}", show(storedParams));

    openStore();
    KSmartPtr<KDictionary> written = kQueryClass<KDictionary>(store->objectForKey(KSTR("keyMappings")));
    ASSERT_TRUE(written);
    // Six are the five known profiles plus "custom".
    EXPECT_EQ(6u, written->count());
    EXPECT_TRUE(written->objectOfClassForKey<KDictionary>(KSTR("custom")));
}

// Profile × key: which mapping a lookup returns, for the built-in profiles and a disabled one.
TEST_F(VLKeyMapperTest, ShortcutLookupTable) {
    KSmartPtr<VLKeyMapper> mapper = makeMapper();
    // Two mappings for the same key combination, the first one disabled, show whether the search
    // stops at the first match or at the first enabled one.
    mapper->setShortcutsForProfile(
        KSTR("other"),
        arr({kNew<VLShortcutMapping>(4, 0x61, 8, 0x61, false), kNew<VLShortcutMapping>(4, 0x61, 2, 0x62, true)}),
        false);
    struct Row {
        const char* profile;
        uint16_t modifiers;
        // Wider than the 16-bit modifiers because one row passes 0x01000063. Cut to 16 bits it
        // would become 0x63 and wrongly match the C shortcut.
        uint32_t keysym;
        const char* expected;  // "to modifiers+to keysym", or "" for none
    };
    // Modifiers must match exactly and not just be contained: 5 is Ctrl plus Shift and finds
    // nothing, although 4 with the same key does. Unknown and null profile names give no mapping.
    const Row rows[] = {
        {"macVUNE", 4, 0x79, "9+007a"},
        {"macVUNE", 5, 0x79, ""},
        {"macVUNE", 4, 0x63, "8+0063"},
        {"macSS", 4, 0x76, "8+0076"},
        {"macSS", 0, 0x76, ""},
        {"macSS", 8, 0x76, ""},
        {"winVUNE", 4, 0x63, ""},
        {"winRDP", 4, 0x7a, ""},
        {"unknown", 4, 0x63, ""},
        {nullptr, 4, 0x63, ""},
        // The disabled first mapping never matches; the lookup goes on to the enabled one.
        {"other", 4, 0x61, "2+0062"},
        // A Unicode keysym never matches the Latin-1 key that shares its low 16 bits.
        {"macVUNE", 4, 0x01000063, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.profile ? row.profile : "(null)") + " " + std::to_string(row.keysym));
        KSmartPtr<VLShortcutMapping> mapping =
            mapper->shortcutMappingsForProfile(str(row.profile), row.modifiers, row.keysym);
        // Starts empty, so a lookup without a result compares equal to the "" of its row.
        char text[32] = "";
        if (mapping)
            std::snprintf(text, sizeof text, "%u+%04x", mapping->toModifiers(), mapping->toXKeysym());
        EXPECT_EQ(row.expected, std::string(text));
    }
}

TEST_F(VLKeyMapperTest, SettersStoreIntoKnownProfilesAndSaveWhenAsked) {
    KSmartPtr<VLKeyMapper> mapper = makeMapper();
    // The first start has already saved once, so the later counts are taken relative to this
    // value.
    const int saved = counter->count;

    // With false as the last argument the change stays in memory and nothing is announced. The
    // three changes are written together by a later save.
    mapper->setModeForProfile(KSTR("winVUNE"), 1, false);
    mapper->setModifiersForProfile(KSTR("winVUNE"), modifierMap({{"modifier_ctrl", "modifier_cmd"}}), false);
    mapper->setShortcutsForProfile(KSTR("winVUNE"), arr({kNew<VLShortcutMapping>(1, 0x41, 2, 0x42, true)}), false);
    EXPECT_EQ(saved, counter->count);
    // An immutable map handed in is kept as a mutable one, so the getter still finds it.
    EXPECT_EQ("{modifier_ctrl=\"modifier_cmd\"}", show(mapper->modifiersForProfile(KSTR("winVUNE"))));
    // The unknown profile is not created, but the requested save still takes place and is
    // announced. That save is also what writes the three changes above to the file.
    mapper->setParamsForProfile(KSTR("nosuch"), KMutableDictionary::mutableDictionary(), true);
    EXPECT_EQ(saved + 1, counter->count);
    EXPECT_FALSE(mapper->profiles()->objectForKey(KSTR("nosuch")));

    // A new store and a new mapper read the file, so the values below cannot come from the memory
    // of the first mapper.
    openStore();
    KSmartPtr<VLKeyMapper> reread = makeMapper();
    EXPECT_EQ(1, reread->modeForProfile(KSTR("winVUNE")));
    EXPECT_EQ("1+0041>2+0042", describeShortcuts(reread->shortcutsForProfile(KSTR("winVUNE"))));
    EXPECT_EQ("{modifier_ctrl=\"modifier_cmd\"}", show(reread->modifiersForProfile(KSTR("winVUNE"))));

    // Resetting a profile brings its defaults back and saves at once.
    LogCapture capture;
    // There is no save argument here, and the log must show the save directly after the reset.
    reread->setDefaultProfile(KSTR("winVUNE"));
    EXPECT_EQ((std::vector<std::string>{"setting default Win (VUNE) profile.", "saving profiles."}), messages());
    EXPECT_EQ(0, reread->modeForProfile(KSTR("winVUNE")));
    openStore();
    EXPECT_EQ(0, makeMapper()->modeForProfile(KSTR("winVUNE")));

    // A name outside the five changes nothing but is still saved and announced.
    gLog.clear();
    const int before = counter->count;
    reread->setDefaultProfile(KSTR("custom"));
    EXPECT_EQ(std::vector<std::string>{"saving profiles."}, messages());
    EXPECT_EQ(before + 1, counter->count);
}

TEST_F(VLKeyMapperTest, DefaultsAreFreshObjectsAndUnknownNamesHaveNone) {
    KSmartPtr<VLKeyMapper> mapper = makeMapper();
    EXPECT_EQ(kMacShortcuts, describeShortcuts(mapper->defaultShortcuts(KSTR("macSS"))));
    // Both results stay alive until the comparison is done, so different addresses really mean two
    // objects. Callers can change the defaults they receive without affecting the next caller.
    EXPECT_NE(mapper->defaultProfileForName(KSTR("macVUNE")).get(),
              mapper->defaultProfileForName(KSTR("macVUNE")).get());
    EXPECT_EQ("{mode=2}", show(mapper->defaultParams(KSTR("macSS"))));
    EXPECT_EQ("{}", show(mapper->defaultModifiers(KSTR("other"))));

    LogCapture capture;
    // An unknown name gives empty containers and a log line, not null, so the results can be used
    // without a check.
    EXPECT_EQ(0u, mapper->defaultShortcuts(KSTR("nosuch"))->count());
    EXPECT_EQ("{}", show(mapper->defaultParams(KSTR("nosuch"))));
    EXPECT_EQ(0u, mapper->defaultProfileForName(KSTR("nosuch"))->count());
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ("unsupported profile [nosuch].", messages().front());

    // A null name reads as an empty profile.
    EXPECT_EQ(0, mapper->modeForProfile(nullptr));
    EXPECT_EQ(0u, mapper->shortcutsForProfile(nullptr)->count());
    EXPECT_EQ("{}", show(mapper->modifiersForProfile(nullptr)));
}

TEST(VLShortcutMappingTest, DescriptionNamesModifiersInTheirFixedOrder) {
    struct Row {
        uint16_t from, fromKey, to, toKey;
        const char* expected;
    };
    // The bits are 1 Shift, 2 Alt, 4 Ctrl, 8 Cmd and 16 Win. The text does not follow the bit
    // order, since Ctrl is named before Alt: 6 gives "Ctrl Alt" and 31 gives all five. No
    // modifiers leave the brackets empty.
    const Row rows[] = {
        {4, 0x79, 9, 0x7a, "<VLShortcutKeyMapping: [Ctrl ] + [0079] {Y} -> [Shift Cmd ]+ [007a] {Z}>"},
        {6, 0x61, 31, 0x63,
         "<VLShortcutKeyMapping: [Ctrl Alt ] + [0061] {A} -> [Shift Ctrl Alt Cmd Win ]+ [0063] {C}>"},
        {0, 0xff63, 0, 0xff6a, "<VLShortcutKeyMapping: [] + [ff63] {Insert} -> []+ [ff6a] {Help}>"},
    };
    for (const Row& row : rows) {
        KSmartPtr<VLShortcutMapping> mapping = kNew<VLShortcutMapping>(row.from, row.fromKey, row.to, row.toKey, true);
        EXPECT_STREQ(row.expected, mapping->description()->UTF8String());
        KSmartPtr<VLShortcutMapping> copied = kQueryClass<VLShortcutMapping>(mapping->copy());
        ASSERT_TRUE(copied);
        // The copy must be a separate object with the same contents, which the equal description
        // confirms.
        EXPECT_NE(mapping.get(), copied.get());
        EXPECT_STREQ(row.expected, copied->description()->UTF8String());
    }
}

TEST(VLKeyMapperSharedTest, TheClassFactoryMakesOneKeyMapper) {
    KSmartPtr<VLKeyMapper> first = VLKeyMapper::sharedInstance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), VLKeyMapper::sharedInstance().get());
    // At least five, because the shared store may hold further profiles besides the built-in ones.
    EXPECT_GE(first->profiles()->count(), 5u);
}

// An observer of "VLAppSettingsChanged" that asks the factory for the mapper, as the sessions
// do, gets the mapper the factory is making its defaults with, and is told once.
TEST(VLKeyMapperSharedTest, AnObserverToldOfTheFirstSaveGetsTheMapperBeingMade) {
    // A private factory makes its own mapper, so the first creation can be observed even if the
    // shared one already exists.
    KSmartPtr<KClassFactory> factory = kNew<KClassFactory>();
    factory->registerCreator(VLKeyMapper_statics::typeNameVal, kCreateObject<VLKeyMapper>);
    KSmartPtr<AskingObserver> observer = kNew<AskingObserver>();
    observer->factory = factory;
    // The mapper is created by the factory without a center being passed in, so the observer has
    // to register with the default one.
    KSmartPtr<KNotificationCenter> center = KNotificationCenter::defaultCenter();
    center->addObserver(kSelector(observer.get(), &AskingObserver::observe), KSTR(VLKeyMapper::kSettingsChangedName),
                        nullptr);
    // A first start: the shared store holds no profiles yet.
    KAppSettings::defaultSettings()->removeObjectForKey(KSTR(VLKeyMapper::kKeyMappingsKey));
    LogCapture capture;
    KSmartPtr<VLKeyMapper> mapper = VLKeyMapper::sharedInstanceInFactory(factory);
    // Removed before the assertions, because a failing ASSERT leaves the test and would keep the
    // observer registered in the default center.
    center->removeObserver(observer, nullptr, nullptr);
    ASSERT_TRUE(mapper);
    // One entry equal to the finished mapper proves two things: the request made during
    // construction got the same object, and the save was announced once.
    EXPECT_EQ((std::vector<KObject*>{mapper.get()}), observer->found);
    for (const LogLine& line : gLog)
        EXPECT_EQ(line.message.find("requested while it is being created"), std::string::npos) << line.message;
    // Asked again, nobody is told anything.
    EXPECT_EQ(mapper.get(), VLKeyMapper::sharedInstanceInFactory(factory).get());
    EXPECT_EQ(1u, observer->found.size());
    // The test's reference to the mapper and the observer's reference to the factory are dropped
    // before the factory is shut down.
    mapper = nullptr;
    observer->factory = nullptr;
    factory->terminate();
}

}  // namespace
