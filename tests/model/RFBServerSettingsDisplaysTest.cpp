/*
 * Checks how entries keep a list of displays and the chosen one, and how display modes are
 * compared, sorted and named. The choice tests run against a plain entry, the real protocol
 * classes and a small in-memory class, so that shared index logic can be told apart from each
 * class's storage. An index is turned into a display identifier on selection and back into an
 * index on reading, with the list as the link between them. The mode tests need no entry: they
 * feed dictionaries to static functions.
 */
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RDPSettings.h"
#include "entries/RFBServerSettings.h"
#include "entries/RFBSettings.h"
#include "entries/VLPSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

K_CLASS_STATICS(DisplayEntry);

// An entry class keeping its display list and chosen display the way the protocol classes do.
class DisplayEntry : public KInherits<RFBServerSettings, DisplayEntry_statics::typeNameVal> {
public:
    bool hasDisplayChoice() override { return true; }
    KSmartPtr<KArray> displayList() override { return m_list; }
    void setDisplayList(KArray* list) override { m_list = list; }
    uint32_t activeDisplayID() override { return m_active; }
    void setActiveDisplayID(uint32_t identifier) override {
        m_active = identifier;
        ++m_setCount;
    }

    // Tests write these fields directly to prepare a state, which leaves the counter untouched.
    KSmartPtr<KArray> m_list;
    uint32_t m_active = 0;
    // Tells "chose display 0" from "chose nothing", which the identifier alone could not always
    // do.
    int m_setCount = 0;
};

// Turns null into visible text, so a missing string fails the comparison with a readable message
// instead of crashing the test.
std::string utf8(KString* string) { return string ? string->UTF8String() : "(null)"; }

// A 64-bit number is needed because one table uses 0xFFFFFFF0, which does not fit a signed 32-bit
// value.
KSmartPtr<KDictionary> displayWithId(int64_t identifier) {
    return KDictionary::dictionaryWithObjectForKey(KNumber::numberWithLongLong(identifier), KSTR("displayId"));
}

// Identifiers below 0 stand for elements that are no display dictionary at all or lack the key.
KSmartPtr<KArray> displayList(const std::vector<int64_t>& identifiers) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (int64_t identifier : identifiers) {
        // Only these two values are special: -1 adds a string and -2 an empty dictionary. Any
        // other number, negative or not, becomes an ordinary display.
        if (identifier == -1)
            list->addObject(KSTR("not a display"));
        else if (identifier == -2)
            list->addObject(KMutableDictionary::mutableDictionary());
        else
            list->addObject(displayWithId(identifier));
    }
    return list;
}

// The tables fill this by position, so reordering the fields would silently change their meaning:
// {2.0, 2880, 1800, 1440, 900, 60, false} is scale, physical size, logical size, rate,
// interlacing.
struct Mode {
    double scale;
    int32_t physicalWidth;
    int32_t physicalHeight;
    int32_t logicalWidth;
    int32_t logicalHeight;
    int32_t refreshRate;
    bool interlaced;
};

// The modeId only lets the sorting test recognise a mode afterwards; the comparison tests leave it
// at 0 on both sides.
KSmartPtr<KDictionary> modeDictionary(const Mode& m, int32_t modeId = 0) {
    KSmartPtr<KMutableDictionary> mode = KMutableDictionary::mutableDictionary();
    mode->setObjectForKey(KNumber::numberWithInt(modeId), KSTR("modeId"));
    mode->setObjectForKey(KNumber::numberWithDouble(m.scale), KSTR("scale"));
    mode->setObjectForKey(KNumber::numberWithInt(m.physicalWidth), KSTR("physicalWidth"));
    mode->setObjectForKey(KNumber::numberWithInt(m.physicalHeight), KSTR("physicalHeight"));
    mode->setObjectForKey(KNumber::numberWithInt(m.logicalWidth), KSTR("logicalWidth"));
    mode->setObjectForKey(KNumber::numberWithInt(m.logicalHeight), KSTR("logicalHeight"));
    mode->setObjectForKey(KNumber::numberWithInt(m.refreshRate), KSTR("refreshRate"));
    mode->setObjectForKey(KNumber::numberWithBool(m.interlaced), KSTR("interlaced"));
    return mode;
}

}  // namespace

// In the base class the setters store nothing and the getters keep answering null or 0. Index 0 is
// therefore the answer for "no list" as well, and selecting it must change nothing.
TEST(RFBServerSettingsDisplaysTest, PlainEntryOffersNoDisplays) {
    KSmartPtr<RFBServerSettings> entry = kNew<RFBServerSettings>();
    EXPECT_FALSE(entry->hasDisplayChoice());
    EXPECT_EQ(entry->displayList(), nullptr);
    EXPECT_EQ(entry->displayNames(), nullptr);
    EXPECT_EQ(entry->activeDisplayID(), 0u);
    entry->setDisplayList(displayList({5, 7}));
    entry->setActiveDisplayID(7);
    EXPECT_EQ(entry->displayList(), nullptr);
    EXPECT_EQ(entry->activeDisplayID(), 0u);
    EXPECT_EQ(entry->activeDisplayIndex(), 0u);
    entry->selectDisplayAtIndex(0);
    EXPECT_EQ(entry->activeDisplayID(), 0u);
}

// The protocol classes keep their displays under their own keys through one shared piece of
// code: each must read and write only its own, and an entry without displays none of them.
TEST(RFBServerSettingsDisplaysTest, EachProtocolKeepsItsDisplaysUnderItsOwnKeys) {
    // All four keys are checked for each class, so a value written under the other protocol's key
    // is noticed too.
    const char* const allKeys[] = {"apple.display.list", "apple.activeDisplayID", "vlp.display.list",
                                   "vlp.activeDisplayID"};
    struct Row {
        const char* name;
        KSmartPtr<RFBServerSettings> entry;
        const char* listKey;
        const char* activeKey;
        const char* otherListKey;
        const char* otherActiveKey;
    } rows[] = {
        {"VNC", kNew<RFBSettings>(), "apple.display.list", "apple.activeDisplayID", "vlp.display.list",
         "vlp.activeDisplayID"},
        {"VUNE", kNew<VLPSettings>(), "vlp.display.list", "vlp.activeDisplayID", "apple.display.list",
         "apple.activeDisplayID"},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A borrowed pointer; the row keeps the entry alive for the whole pass.
        RFBServerSettings* entry = row.entry;
        KMutableDictionary* values = entry->values();
        // Without a stored choice these classes answer with all bits set, unlike the plain entry's
        // 0. That keeps "nothing chosen" distinct from the display whose identifier is 0.
        EXPECT_EQ(entry->activeDisplayID(), 0xFFFFFFFFu);
        EXPECT_FALSE(entry->hasDisplayChoice());

        KSmartPtr<KArray> list = displayList({0, 5, 7});
        entry->setDisplayList(list);
        entry->setActiveDisplayID(7);
        // This must run before the other protocol's keys are filled by hand further down, or the
        // check for their absence would fail.
        for (const char* key : allKeys) {
            const bool own = std::string(key) == row.listKey || std::string(key) == row.activeKey;
            EXPECT_EQ(own, values->objectForKey(KSTR(key)) != nullptr) << key;
        }
        EXPECT_TRUE(KObject::objectsEqual(values->objectForKey(KSTR(row.listKey)), list));
        EXPECT_EQ(values->numberForKey(KSTR(row.activeKey))->unsignedIntValue(), 7u);
        EXPECT_TRUE(entry->hasDisplayChoice());
        // Identifier 7 is the third element of {0, 5, 7}, hence index 2.
        EXPECT_EQ(entry->activeDisplayIndex(), 2u);
        ASSERT_NE(entry->displayNames(), nullptr);
        EXPECT_EQ(entry->displayNames()->count(), 3u);

        // The readers follow the stored keys, and only their own.
        values->setObjectForKey(KNumber::numberWithUnsignedInt(5), KSTR(row.activeKey));
        values->setObjectForKey(KNumber::numberWithUnsignedInt(9), KSTR(row.otherActiveKey));
        values->setObjectForKey(displayList({9}), KSTR(row.otherListKey));
        EXPECT_EQ(entry->activeDisplayID(), 5u);
        EXPECT_EQ(entry->displayList()->count(), 3u);

        // The editor offers the displays under the protocol's own key only.
        KSmartPtr<KDictionary> item = entry->formDescription(KSTR(row.activeKey));
        ASSERT_NE(item, nullptr);
        KSmartPtr<KArray> choices = item->arrayForKey(KSTR("values"));
        ASSERT_NE(choices, nullptr);
        EXPECT_EQ(choices->count(), 3u);
        KSmartPtr<KDictionary> other = entry->formDescription(KSTR(row.otherActiveKey));
        // The other protocol's list was stored above with one display, so a form that read it
        // would have something to offer. Either no form item or an item without choices is
        // accepted.
        EXPECT_TRUE(!other || !other->arrayForKey(KSTR("values"))) << utf8(other ? other->description() : nullptr);

        // Setting null removes the key itself, and with it the choice.
        entry->setDisplayList(nullptr);
        EXPECT_EQ(values->objectForKey(KSTR(row.listKey)), nullptr);
        EXPECT_FALSE(entry->hasDisplayChoice());
    }
}

TEST(RFBServerSettingsDisplaysTest, RDPEntryHasNoDisplayChoice) {
    KSmartPtr<RDPSettings> entry = kNew<RDPSettings>();
    // Both setters are called with values that the VNC and VUNE classes would store, so the
    // missing keys show that the calls had no effect.
    entry->setDisplayList(displayList({0, 5, 7}));
    entry->setActiveDisplayID(7);
    for (const char* key : {"apple.display.list", "apple.activeDisplayID", "vlp.display.list", "vlp.activeDisplayID"})
        EXPECT_EQ(entry->values()->objectForKey(KSTR(key)), nullptr) << key;
    EXPECT_FALSE(entry->hasDisplayChoice());
    EXPECT_EQ(entry->displayList(), nullptr);
    EXPECT_EQ(entry->displayNames(), nullptr);
    EXPECT_EQ(entry->activeDisplayID(), 0u);
}

// The index is the position of the first element whose identifier equals the active one, or 0 when
// none does. Elements that are no dictionary still occupy a place: in {-1, 7} display 7 is at
// index 1. A dictionary without the key counts as identifier 0. The row above 31 bits would fail
// if identifiers were compared after sign extension.
TEST(RFBServerSettingsDisplaysTest, ActiveDisplayIndexFindsTheChosenDisplay) {
    struct Row {
        const char* name;
        std::vector<int64_t> identifiers;
        uint32_t active;
        uint64_t index;
    } rows[] = {
        {"second of two", {5, 7}, 7, 1},
        {"first of two", {5, 7}, 5, 0},
        {"unknown falls back to first", {5, 7}, 9, 0},
        {"empty list", {}, 7, 0},
        {"skips elements that are no dictionary", {-1, 7}, 7, 1},
        {"missing identifier reads as 0", {5, -2}, 0, 1},
        {"identifier above 31 bits", {5, 0xFFFFFFF0LL}, 0xFFFFFFF0u, 1},
    };
    for (const Row& row : rows) {
        KSmartPtr<DisplayEntry> entry = kNew<DisplayEntry>();
        entry->m_list = displayList(row.identifiers);
        entry->m_active = row.active;
        EXPECT_EQ(entry->activeDisplayIndex(), row.index) << row.name;
    }
    // A null list, unlike the empty one in the table, must also give 0 and not be dereferenced.
    KSmartPtr<DisplayEntry> withoutList = kNew<DisplayEntry>();
    withoutList->m_active = 7;
    EXPECT_EQ(withoutList->activeDisplayIndex(), 0u);
}

// An index inside the list calls the setter exactly once, even if the element yields identifier 0.
// An index equal to or beyond the count calls it not at all: with {5, 7}, index 2 leaves the old
// choice.
TEST(RFBServerSettingsDisplaysTest, SelectDisplayAtIndexChoosesThatDisplayOrNothing) {
    struct Row {
        const char* name;
        std::vector<int64_t> identifiers;
        uint64_t index;
        int setCount;
        uint32_t active;
    } rows[] = {
        {"second", {5, 7}, 1, 1, 7},
        {"first", {5, 7}, 0, 1, 5},
        {"past the end", {5, 7}, 2, 0, 3},
        {"far past the end", {5, 7}, 1000, 0, 3},
        {"empty list", {}, 0, 0, 3},
        {"missing identifier chooses 0", {5, -2}, 1, 1, 0},
        {"element that is no dictionary chooses 0", {-1, 7}, 0, 1, 0},
    };
    for (const Row& row : rows) {
        KSmartPtr<DisplayEntry> entry = kNew<DisplayEntry>();
        entry->m_list = displayList(row.identifiers);
        // The value 3 occurs in none of the lists, so finding it afterwards means that the choice
        // was left alone.
        entry->m_active = 3;
        entry->selectDisplayAtIndex(row.index);
        EXPECT_EQ(entry->m_setCount, row.setCount) << row.name;
        EXPECT_EQ(entry->activeDisplayID(), row.active) << row.name;
    }
}

// A result of -1 puts the first mode ahead. The keys are tried in turn, and a later one counts
// only when all earlier ones are equal. Width is compared by itself, not as an area: 1920x1440 has
// more pixels than 2048x1080, yet comes after it. Likewise 60 interlaced beats 50 progressive,
// because the rate is looked at first.
TEST(RFBServerSettingsDisplaysTest, CompareDisplayModesOrdersSharpestLargestFastestProgressiveFirst) {
    const Mode base = {1.0, 1920, 1080, 1920, 1080, 60, false};
    struct Row {
        const char* name;
        Mode a;
        Mode b;
        int32_t order;
    } rows[] = {
        {"equal", base, base, 0},
        {"higher scale first", {2.0, 2880, 1800, 1440, 900, 60, false}, {1.0, 2560, 1440, 2560, 1440, 60, false}, -1},
        {"lower scale after", {1.0, 2560, 1440, 2560, 1440, 60, false}, {2.0, 2880, 1800, 1440, 900, 60, false}, 1},
        {"wider first", {1.0, 2560, 1080, 2560, 1080, 60, false}, base, -1},
        {"taller first", {1.0, 1920, 1200, 1920, 1200, 60, false}, base, -1},
        {"width before height", {1.0, 1920, 1440, 1920, 1440, 60, false}, {1.0, 2048, 1080, 2048, 1080, 60, false}, 1},
        {"faster first", base, {1.0, 1920, 1080, 1920, 1080, 30, false}, -1},
        {"slower after", {1.0, 1920, 1080, 1920, 1080, 30, false}, base, 1},
        {"progressive before interlaced", base, {1.0, 1920, 1080, 1920, 1080, 60, true}, -1},
        {"interlaced after progressive", {1.0, 1920, 1080, 1920, 1080, 60, true}, base, 1},
        {"refresh before interlacing",
         {1.0, 1920, 1080, 1920, 1080, 60, true},
         {1.0, 1920, 1080, 1920, 1080, 50, false},
         -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RFBServerSettings::compareDisplayModes(modeDictionary(row.a), modeDictionary(row.b)), row.order)
            << row.name;
}

TEST(RFBServerSettingsDisplaysTest, CompareDisplayModesReadsMissingKeysAsZero) {
    KSmartPtr<KDictionary> empty = KMutableDictionary::mutableDictionary();
    KSmartPtr<KDictionary> zero = modeDictionary({0, 0, 0, 0, 0, 0, false});
    // Holding nothing but the physical width, this shows that the physical size is what the
    // comparison reads.
    KSmartPtr<KDictionary> wide =
        KDictionary::dictionaryWithObjectForKey(KNumber::numberWithInt(640), KSTR("physicalWidth"));
    KSmartPtr<KDictionary> interlaced =
        KDictionary::dictionaryWithObjectForKey(KNumber::numberWithBool(true), KSTR("interlaced"));
    EXPECT_EQ(RFBServerSettings::compareDisplayModes(empty, zero), 0);
    EXPECT_EQ(RFBServerSettings::compareDisplayModes(empty, empty), 0);
    EXPECT_EQ(RFBServerSettings::compareDisplayModes(wide, empty), -1);
    // A missing flag reads as progressive, so the empty mode goes before the interlaced one.
    EXPECT_EQ(RFBServerSettings::compareDisplayModes(empty, interlaced), -1);
    // A null mode behaves like an empty one: its width of 0 loses to 640.
    EXPECT_EQ(RFBServerSettings::compareDisplayModes(nullptr, wide), 1);
}

// The modes are added out of order so that each rule decides somewhere. Mode 5 leads by scale and
// 3 by width; 4, 2 and 1 share a size, where 30 Hz puts 1 last and interlacing puts 2 behind 4.
TEST(RFBServerSettingsDisplaysTest, SortDisplayModesPutsTheBestModeFirst) {
    KSmartPtr<KMutableArray> modes = KMutableArray::array();
    modes->addObject(modeDictionary({1.0, 1920, 1080, 1920, 1080, 30, false}, 1));
    modes->addObject(modeDictionary({1.0, 1920, 1080, 1920, 1080, 60, true}, 2));
    modes->addObject(modeDictionary({1.0, 2560, 1440, 2560, 1440, 60, false}, 3));
    modes->addObject(modeDictionary({1.0, 1920, 1080, 1920, 1080, 60, false}, 4));
    modes->addObject(modeDictionary({2.0, 2880, 1800, 1440, 900, 60, false}, 5));
    // Sorts the array in place, so the order is read back from the same object.
    RFBServerSettings::sortDisplayModes(modes);
    std::vector<int32_t> order;
    for (uint64_t i = 0; i < modes->count(); ++i)
        order.push_back(modes->dictionaryAtIndex(i)->numberForKey(KSTR("modeId"))->intValue());
    EXPECT_EQ(order, (std::vector<int32_t>{5, 3, 4, 2, 1}));
    // Null must be accepted; reaching the end of the test is the check.
    RFBServerSettings::sortDisplayModes(nullptr);
}

// Only the exact pairs 1920x1080 and 1280x720 get a broadcast name. Turned round, 1080x1920 does
// not, and other sizes drop the interlacing: 1366x768 reads the same either way.
TEST(RFBServerSettingsDisplaysTest, DisplayModeNameUsesBroadcastNamesForTelevisionSizes) {
    struct Row {
        int32_t width;
        int32_t height;
        bool interlaced;
        const char* name;
    } rows[] = {
        {1920, 1080, true, "1080i"},      {1920, 1080, false, "1080p"},
        {1280, 720, true, "720i"},        {1280, 720, false, "720p"},
        {1920, 1200, false, "1920x1200"}, {1366, 768, true, "1366x768"},
        {1080, 1920, false, "1080x1920"}, {0, 0, false, "0x0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(utf8(RFBServerSettings::displayModeName(row.width, row.height, row.interlaced)), row.name)
            << row.width << "x" << row.height;
}

TEST(RFBServerSettingsDisplaysTest, DisplayModeDescriptionNamesRetinaModesOnlyWhenAsked) {
    struct Row {
        const char* name;
        Mode mode;
        bool showRetina;
        const char* text;
    } rows[] = {
        {"retina shown", {2.0, 2880, 1800, 1440, 900, 60, false}, true, "1440x900 Retina (2880x1800)"},
        {"retina not asked", {2.0, 2880, 1800, 1440, 900, 60, false}, false, "1440x900"},
        {"scale 1.5 is no retina", {1.5, 2160, 1350, 1440, 900, 60, false}, true, "1440x900"},
        {"plain mode", {1.0, 1920, 1080, 1920, 1080, 60, false}, true, "1080p"},
        {"interlaced television mode", {1.0, 1920, 1080, 1920, 1080, 60, true}, false, "1080i"},
        {"named by logical size", {1.0, 3840, 2160, 1920, 1080, 60, false}, false, "1080p"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(utf8(RFBServerSettings::displayModeDescription(modeDictionary(row.mode), row.showRetina)), row.text)
            << row.name;
    // A null mode has width and height 0, which are formatted like any other size.
    EXPECT_EQ(utf8(RFBServerSettings::displayModeDescription(nullptr, true)), "0x0");
}
