/*
 * Checks the behaviour that server entries share, mostly through PlainEntry, a small subclass
 * whose tags and host system each test sets. Tests write through the setters, or through values()
 * straight into the dictionary below them, and then read back through the getters. The write
 * counter shows which setters pass through the overridable setValueForKey. One test uses
 * RFBServerSettings instead, because it keeps the machine UID in a different place. Each test
 * builds its own entries, so no state carries over between them.
 */
#include "entries/VLCommonSettings.h"

#include "ModelTestSupport.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Has to stand before the class, whose base list already uses PlainEntry_statics::typeNameVal.
K_CLASS_STATICS(PlainEntry);

// The smallest concrete entry: the descriptions are whatever the test sets, and every write
// through setValueForKey is counted.
class PlainEntry : public KInherits<VLCommonSettings, PlainEntry_statics::typeNameVal> {
public:
    // Forwarding to the base keeps the real write rules in force. Setters that write into the
    // dictionary directly leave the count unchanged, which is how the tests tell the two kinds
    // apart.
    KResult setValueForKey(KObject* value, KString* key) override {
        ++writes;
        return VLCommonSettings::setValueForKey(value, key);
    }
    KSmartPtr<KArray> validate() override { return nullptr; }
    KSmartPtr<KMutableDictionary> allProperties() override { return KMutableDictionary::mutableDictionary(); }
    KSmartPtr<KString> displayAddress() override { return nullptr; }
    // Hands out the test's own array rather than a fresh one, so tags added after construction are
    // seen. It returns null once a test sets tags to null.
    KSmartPtr<KMutableArray> protocolTags() override { return tags; }
    KSmartPtr<KString> hostOS() override { return os; }

    // Opens up the dictionary behind the entry. Writes made here skip setValueForKey and are not
    // counted, and they can plant values of a class that the typed setters would not accept.
    KMutableDictionary* values() { return m_values; }

    int writes = 0;
    KSmartPtr<KMutableArray> tags = KMutableArray::array();
    KSmartPtr<KString> os;
};

// Puts a list into one comparable string. Null gives "<null>" and an empty array gives "", so the
// two stay distinct, and an element that is not a string shows up as "?".
std::string joined(KArray* array) {
    if (!array)
        return "<null>";
    std::string text;
    for (uint64_t i = 0; i < array->count(); ++i) {
        KString* s = kQueryClass<KString>(array->objectPointerAtIndex(i));
        text += (i ? "," : "");
        text += s ? s->UTF8String() : "?";
    }
    return text;
}

// The names asked for belong to base types, not to PlainEntry itself, so the lookup has to carry
// on up the class chain.
TEST(VLCommonSettingsTest, AnswersItsClassNames) {
    KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
    EXPECT_NE(nullptr, entry->queryClass(VLCommonSettings_statics::typeNameVal));
    EXPECT_NE(nullptr, entry->queryClass(VLSettingsModel_statics::typeNameVal));
    EXPECT_NE(nullptr, entry->queryClass(VLSettingsModelBuilder_statics::typeNameVal));
    // No defaults at this level.
    EXPECT_EQ(0u, entry->values()->count());
    EXPECT_FALSE(entry->storeThumbnail());
}

TEST(VLCommonSettingsTest, CategoriesFallBackToTheOldSingleKey) {
    struct Row {
        const char* name;
        KSmartPtr<KObject> categories;  // stored under "categories"
        const char* categoryUID;
        const char* expected;
    };
    KSmartPtr<KMutableArray> two = KMutableArray::array();
    two->addObject(str("A"));
    two->addObject(str("B"));
    // An array under "categories" decides the result even when it is empty. Without an array
    // there, the single categoryUID becomes a list of one: the string "X" is passed over and "C"
    // is returned.
    const Row rows[] = {
        {"neither", nullptr, nullptr, ""},
        {"onlyOld", nullptr, "A", "A"},
        {"arrayWins", KSmartPtr<KObject>(two), "C", "A,B"},
        {"emptyArrayWins", KSmartPtr<KObject>(kNew<KArray>()), "C", ""},
        {"stringIgnored", KSmartPtr<KObject>(str("X")), "C", "C"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
        // Both keys are written below the entry's setters, so a row can combine them freely,
        // including a string where an array belongs.
        entry->values()->setValueForKey(row.categories, str("categories"));
        entry->values()->setValueForKey(str(row.categoryUID), str("categoryUID"));
        KSmartPtr<KArray> result = entry->categories();
        // Callers get an array even when neither key is set; it is then empty, not null.
        ASSERT_FALSE(result.isNull());
        EXPECT_EQ(row.expected, joined(result));
    }

    KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
    entry->values()->setObjectForKey(str("A"), str("categoryUID"));
    // An empty list hides the old key without deleting it. The entry reads as having no categories
    // while "A" is still stored.
    entry->setCategories(kNew<KArray>());
    EXPECT_EQ("", joined(entry->categories()));
    EXPECT_FALSE(entry->values()->objectForKey(str("categoryUID")).isNull());
    // Null takes the new key away, so the fallback applies again and "A" reappears.
    entry->setCategories(nullptr);
    EXPECT_EQ("A", joined(entry->categories()));
}

TEST(VLCommonSettingsTest, AddCategoriesMergesThroughTheVirtualSetter) {
    KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
    // The old single key is the starting list, so the merge has to begin from [A] and not from an
    // empty array.
    entry->values()->setObjectForKey(str("A"), str("categoryUID"));
    KSmartPtr<KMutableArray> added = KMutableArray::array();
    // B is appended, A is already present, the number is not a string and the second B is a
    // duplicate, which leaves A,B.
    added->addObject(str("B"));
    added->addObject(str("A"));
    added->addObject(KNumber::numberWithInt(3));
    added->addObject(str("B"));
    entry->addCategories(added);
    EXPECT_EQ("A,B", joined(entry->categories()));
    // The merged list is stored with one write, not one per category, and that write passes
    // through the overridable method.
    EXPECT_EQ(1, entry->writes);
    entry->addCategories(nullptr);
    EXPECT_EQ("A,B", joined(entry->categories()));
}

TEST(VLCommonSettingsTest, KeysAndTheirWriteRules) {
    KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
    entry->setName(str("Desk"));
    entry->setNotes(str("n"));
    entry->setServerUid(str("U"));
    entry->setStoreThumbnail(true);
    EXPECT_EQ(0, entry->writes);  // direct dictionary writes
    EXPECT_TRUE(KString::stringsEqual(str("Desk"), entry->stringForKey(str("name"))));
    EXPECT_TRUE(KString::stringsEqual(str("n"), entry->notes()));
    EXPECT_TRUE(entry->storeThumbnail());
    // The pointers are compared: the stored flag must be the shared true object, not just some
    // number equal to 1.
    EXPECT_EQ(static_cast<KObject*>(KNumber::trueNumber().get()),
              entry->valueForKey(str("privacy.storeThumbnail")).get());

    // Unlike the setters above, this one goes through setValueForKey, so a subclass that overrides
    // that method sees the write.
    entry->setAgentMachineUID(str("M"));
    EXPECT_EQ(1, entry->writes);
    EXPECT_TRUE(KString::stringsEqual(str("M"), entry->agentMachineUID()));

    // Null clears rather than leaving a hole in the dictionary.
    entry->setNotes(nullptr);
    entry->setServerUid(nullptr);
    entry->setValueForKey(nullptr, str("name"));
    EXPECT_TRUE(entry->notes().isNull());
    EXPECT_TRUE(entry->serverUid().isNull());
    EXPECT_TRUE(entry->valueForKey(str("name")).isNull());

    // A value of another class reads as absent.
    entry->values()->setObjectForKey(str("yes"), str("privacy.storeThumbnail"));
    EXPECT_FALSE(entry->storeThumbnail());
    entry->values()->setObjectForKey(KNumber::numberWithInt(1), str("notes"));
    EXPECT_TRUE(entry->notes().isNull());
    entry->values()->setObjectForKey(str("info"), str("scannedServerInfo"));
    EXPECT_TRUE(entry->scannedServerInfo().isNull());

    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str("n"), str("h"));
    KSmartPtr<VLServerInfoConnection> connection = kNew<VLServerInfoConnection>(str("connectionTypeVNC"), 5900);
    entry->setScannedServerInfo(info);
    entry->setScannedServerInfoConnection(connection);
    // The same object comes back, so the entry keeps a reference to the scan result and does not
    // copy it.
    EXPECT_EQ(info.get(), entry->scannedServerInfo().get());
    EXPECT_EQ(connection.get(), entry->scannedServerInfoConnection().get());
    entry->setScannedServerInfo(nullptr);
    entry->setScannedServerInfoConnection(nullptr);
    // The dictionary is examined directly because the getter would also return null for a leftover
    // value of the wrong class.
    EXPECT_TRUE(entry->values()->objectForKey(str("scannedServerInfo")).isNull());
    EXPECT_TRUE(entry->values()->objectForKey(str("scannedServerInfoConnection")).isNull());
}

// The machine UID M7 is stored as the address M7 plus the cloud suffix, and reading the UID back
// takes it out of that address. The key used by other entries stays unset, so there is no second
// copy to fall out of step.
TEST(VLCommonSettingsTest, ServerEntryKeepsTheMachineUIDInItsAddress) {
    KSmartPtr<RFBServerSettings> entry = kNew<RFBServerSettings>();
    entry->setAgentMachineUID(str("M7"));
    KSmartPtr<KString> expected = str("M7")->stringByAppendingString(RFBServerSettings::cloudHostSuffix());
    EXPECT_TRUE(KString::stringsEqual(expected, entry->address()));
    EXPECT_TRUE(KString::stringsEqual(str("M7"), entry->agentMachineUID()));
    EXPECT_TRUE(entry->values()->objectForKey(str("agent.machineUID")).isNull());
}

TEST(VLCommonSettingsTest, GeneratedIdentifiersAreFreshGuids) {
    KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
    entry->generateServerUid();
    KSmartPtr<KString> first = entry->serverUid();
    // The second call must replace the existing uid, not keep it because one is already set.
    entry->generateServerUid();
    KSmartPtr<KString> second = entry->serverUid();
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_FALSE(KString::stringsEqual(first, second));
    std::string text = second->UTF8String();
    ASSERT_EQ(36u, text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(i);
        // The groups have 8, 4, 4, 4 and 12 digits, which puts the hyphens at 8, 13, 18 and 23.
        // Hex letters must be upper case.
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ('-', text[i]);
        else
            EXPECT_TRUE(isdigit(text[i]) || (text[i] >= 'A' && text[i] <= 'F'));
    }
}

TEST(VLCommonSettingsTest, FormDescriptionsOfTheCommonKeys) {
    struct Row {
        const char* key;
        const char* type;  // null: no description
        const char* prompt;
    };
    // A key can be stored by the entry and still have no form item at this level, as notes and
    // serverUid show.
    const Row rows[] = {
        {"categoryUID", "serverListCategory", nullptr},
        {"categories", "serverListCategories", nullptr},
        {"name", "string", "promptName"},
        {"privacy.storeThumbnail", "bool", nullptr},
        {"notes", nullptr, nullptr},
        {"serverUid", nullptr, nullptr},
    };
    KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        KSmartPtr<KDictionary> item = entry->formDescription(str(row.key));
        if (!row.type) {
            EXPECT_TRUE(item.isNull());
            continue;
        }
        ASSERT_FALSE(item.isNull());
        EXPECT_TRUE(KString::stringsEqual(str(row.type), item->stringForKey(str("type"))));
        // The item holds its type and, where there is one, the prompt. Checking the count catches
        // any additional key.
        EXPECT_EQ(row.prompt ? 2u : 1u, item->count());
        if (row.prompt) {
            EXPECT_TRUE(KString::stringsEqual(str(row.prompt), item->stringForKey(str("promptValue"))));
        }
    }
    EXPECT_TRUE(entry->formDescription(nullptr).isNull());
}

TEST(VLCommonSettingsTest, HostOSDisplayNames) {
    struct Row {
        const char* name;
        const char* hostOS;
        // False means that no scan result is stored at all, which differs from a result whose
        // fields are null.
        bool info;
        const char* infoOS;
        const char* osName;
        const char* osVersion;
        const char* expected;
    };
    // Scan details are used only if the scanned system agrees with the host system, where "macOS"
    // counts as a match for "macosx". A trailing ".0" is cut, so 11.0 gives "macOS 11" and 10.15
    // stays whole; a version of just ".0" is kept, since cutting it would leave nothing. Linux
    // shows neither name nor version, and an unlisted or null system gives an empty string.
    const Row rows[] = {
        {"windowsAlone", "windows", false, nullptr, nullptr, nullptr, "Windows"},
        {"windowsNamed", "windows", true, "windows", "10 Pro", nullptr, "Windows 10 Pro"},
        {"windowsInfoOfOtherOS", "windows", true, "linux", "10 Pro", nullptr, "Windows"},
        {"windowsInfoWithoutName", "windows", true, "windows", nullptr, nullptr, "Windows"},
        {"macAlone", "macosx", false, nullptr, nullptr, nullptr, "macOS"},
        {"macTrailingZeroCut", "macosx", true, "macOS", nullptr, "11.0", "macOS 11"},
        {"macMinorKept", "macosx", true, "macOS", nullptr, "10.15", "macOS 10.15"},
        {"macShortVersionKept", "macosx", true, "macOS", nullptr, ".0", "macOS .0"},
        {"macInfoOfOtherOS", "macosx", true, "windows", nullptr, "11.0", "macOS"},
        {"linux", "linux", true, "linux", "Debian", "12", "Linux"},
        {"other", "other", true, "linux", nullptr, nullptr, ""},
        {"none", nullptr, false, nullptr, nullptr, nullptr, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
        entry->os = str(row.hostOS);
        if (row.info) {
            KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str("n"), str("h"));
            info->setOs(str(row.infoOS));
            info->setOsName(str(row.osName));
            info->setOsVersion(str(row.osVersion));
            entry->setScannedServerInfo(info);
        }
        EXPECT_STREQ(row.expected, entry->hostOSDisplayName()->UTF8String());
    }
}

TEST(VLCommonSettingsTest, ProtocolsDescriptionJoinsStringTags) {
    struct Row {
        const char* name;
        std::vector<KSmartPtr<KObject>> tags;
        const char* expected;
    };
    // Separators go only between tags that are strings. In the last row the skipped numbers leave
    // neither a leading nor a double space.
    const Row rows[] = {
        {"none", {}, ""},
        {"one", {str("VNC")}, "VNC"},
        {"two", {str("VNC"), str("RDP")}, "VNC RDP"},
        {"nonStringSkipped",
         {KSmartPtr<KObject>(KNumber::numberWithInt(1)), str("VUNE"), KSmartPtr<KObject>(KNumber::numberWithInt(2)),
          str("FT")},
         "VUNE FT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
        for (const KSmartPtr<KObject>& tag : row.tags)
            entry->tags->addObject(tag);
        EXPECT_STREQ(row.expected, entry->protocolsDescription()->UTF8String());
    }
    KSmartPtr<PlainEntry> entry = kNew<PlainEntry>();
    // A missing tag list must read like an empty one: the result is an empty string, not null.
    entry->tags = nullptr;
    EXPECT_STREQ("", entry->protocolsDescription()->UTF8String());
}

}  // namespace
