/*
 * Checks the settings object that stands for one cloud computer, built from the server info found
 * for it. The object copies name, groups and notes into its own properties but keeps the info
 * itself for later questions such as the host system. Settings for a single connection are
 * requested from a server list when first needed, stored under a key made of protocol and port,
 * and reused from then on. A counting server list replaces the real one in most of the tests about
 * these sub-settings, so they can tell a reused entry from a new one.
 */
#include "serverlist/VLCloudSettings.h"

#include "ModelTestSupport.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "entries/VLSettingsModelValidateError.h"
#include "serverlist/VLServerList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Null reads as "<null>" and so stays distinct from an empty string, which several rows below rely
// on for missing notes.
std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

// Joins strings with a bar in array order. A null array and an empty one both give an empty
// string, so this cannot tell them apart.
std::string joined(KArray* array) {
    std::string result;
    for (uint64_t i = 0; array && i < array->count(); ++i) {
        result += (i ? "|" : "");
        result += text(kQueryClass<KString>(array->objectPointerAtIndex(i)));
    }
    return result;
}

// The statics must be declared before the class, because its base class takes the type name from
// them as a template argument.
K_CLASS_STATICS(CheckedEntry);

// A sub-setting that always finds one problem, named after its port, so the order of a cloud
// computer's errors shows which connection each came from.
class CheckedEntry : public KInherits<RFBServerSettings, CheckedEntry_statics::typeNameVal> {
public:
    // Each call answers a new array with one error. An entry on port 5901 reports "error5901"
    // under the key "address".
    KSmartPtr<KArray> validate() override {
        KSmartPtr<KMutableArray> errors = KMutableArray::array();
        errors->addObject(kNew<VLSettingsModelValidateError>(
            this, str("address"), KString::stringWithUTF8Format("error%lld", static_cast<long long>(m_port))));
        return errors;
    }
    // The port is held in a plain field of this class, so the tests get back exactly the number
    // the connection had.
    int64_t port() override { return m_port; }
    void setPort(int64_t port) override { m_port = port; }

private:
    int64_t m_port = 0;
};

K_CLASS_STATICS(CheckingServerList);

// Stands in for the storage: counts requests and hands out checked sub-settings.
class CheckingServerList : public KInherits<VLServerList, CheckingServerList_statics::typeNameVal> {
public:
    // Makes a new entry on every call and remembers none. Any reuse the tests observe is therefore
    // the work of the cloud settings, and the counter shows how often they asked.
    KSmartPtr<RFBServerSettings> subsettingsForServer(KString* machineUID,
                                                      VLServerInfoConnection* connection) override {
        ++requests;
        lastMachine = machineUID;
        KSmartPtr<CheckedEntry> entry = kNew<CheckedEntry>();
        // The port is the mark by which a test recognises the connection an entry was made for.
        entry->setPort(connection->port());
        return entry;
    }
    int requests = 0;
    KSmartPtr<KString> lastMachine;
};

// One connection as the computer offers it; the order within a list matters to the tests on
// preference and validation.
struct Offered {
    const char* type;
    int64_t port;
};

// Every computer made here is on the same host, "M1", which is why the tests expect that machine
// identifier and the server identifier "uidM1" throughout.
KSmartPtr<VLServerInfo> cloudComputer(const char* name, std::vector<Offered> offered) {
    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str(name), cloudHost("M1"));
    for (const Offered& o : offered)
        info->addConnection(str(o.type), o.port);
    return info;
}

TEST(VLCloudSettingsTest, BuiltFromTheServerInfo) {
    KSmartPtr<VLServerInfo> info = cloudComputer("Office", {{"connectionTypeSSH", 22}, {"connectionTypeVNC", 5900}});
    KSmartPtr<KMutableArray> groups = KMutableArray::array();
    // Groups on the server info come back as categories on the settings.
    groups->addObject(str("G1"));
    info->setGroups(groups);
    KSmartPtr<KMutableDictionary> cloudInfo = KMutableDictionary::mutableDictionary();
    cloudInfo->setObjectForKey(str("Back room"), str("notes"));
    // The switch is set to false explicitly, so that a value read from the dictionary differs from
    // the true that applies when there is no dictionary.
    cloudInfo->setObjectForKey(KNumber::falseNumber(), str("privacy.storeThumbnail"));
    info->setInfo(cloudInfo);
    info->setOs(str("linux"));

    KSmartPtr<VLCloudSettings> settings = VLCloudSettings::cloudSettingsWithServerInfo(info, nullptr);
    ASSERT_FALSE(settings.isNull());
    // The object must answer for both of these types when queried, since code that handles it
    // through them depends on that.
    EXPECT_NE(nullptr, settings->queryClass(VLCommonSettings_statics::typeNameVal));
    EXPECT_NE(nullptr, settings->queryClass(VLSettingsModelBuilder_statics::typeNameVal));
    EXPECT_EQ("uidM1", text(settings->serverUid()));
    EXPECT_EQ("Office", text(settings->name()));
    EXPECT_EQ("M1", text(settings->agentMachineUID()));
    EXPECT_EQ("M1", text(settings->displayAddress()));
    EXPECT_EQ("G1", joined(settings->categories()));
    EXPECT_EQ("Back room", text(settings->notes()));
    EXPECT_FALSE(settings->storeThumbnail());
    EXPECT_EQ(info.get(), settings->scannedServerInfo().get());
    EXPECT_EQ("linux", text(settings->hostOS()));
    // SSH is not one of its connections.
    EXPECT_EQ(1u, settings->connections()->count());

    KSmartPtr<KMutableDictionary> all = settings->allProperties();
    // The count is fixed, so a property that is newly added or lost fails here. The server info is
    // kept apart from the properties, and its key must find nothing.
    EXPECT_EQ(6u, all->count());
    EXPECT_EQ("uidM1", text(all->stringForKey(str("uid"))));
    EXPECT_EQ("M1", text(all->stringForKey(str("agent.machineUID"))));
    EXPECT_EQ("Back room", text(all->stringForKey(str("notes"))));
    EXPECT_TRUE(all->objectForKey(str("scannedServerInfo")).isNull());

    // No server info gives no settings object, so callers have to check the result for null.
    EXPECT_TRUE(VLCloudSettings::cloudSettingsWithServerInfo(nullptr, nullptr).isNull());
}

TEST(VLCloudSettingsTest, ThumbnailSwitchAndNotesFromTheInfoDictionary) {
    struct Row {
        const char* name;
        bool dictionary;
        KSmartPtr<KObject> thumbnail;
        const char* notes;
        bool stored;  // "privacy.storeThumbnail" present
        bool expected;
    };
    // A missing dictionary and an empty one differ. Without a dictionary the switch is stored as
    // on, while a dictionary that lacks a usable value leaves it unstored, which reads as off. The
    // string "1" is not taken for a number and ends up like the empty dictionary.
    const Row rows[] = {
        {"noDictionary", false, nullptr, nullptr, true, true},
        {"emptyDictionary", true, nullptr, nullptr, false, false},
        {"switchOn", true, KSmartPtr<KObject>(KNumber::trueNumber()), "n", true, true},
        {"switchAsStringIgnored", true, KSmartPtr<KObject>(str("1")), nullptr, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLServerInfo> info = cloudComputer("C", {});
        if (row.dictionary) {
            KSmartPtr<KMutableDictionary> cloudInfo = KMutableDictionary::mutableDictionary();
            cloudInfo->setValueForKey(row.thumbnail, str("privacy.storeThumbnail"));
            cloudInfo->setValueForKey(str(row.notes), str("notes"));
            info->setInfo(cloudInfo);
        }
        KSmartPtr<VLCloudSettings> settings = VLCloudSettings::cloudSettingsWithServerInfo(info, nullptr);
        EXPECT_EQ(row.expected, settings->storeThumbnail());
        // The stored value is checked apart from the getter, because a false answer alone would
        // not show whether false was stored or nothing was.
        EXPECT_EQ(row.stored, !settings->valueForKey(str("privacy.storeThumbnail")).isNull());
        EXPECT_EQ(row.notes ? row.notes : "<null>", text(settings->notes()));
        // No groups: no categories key.
        EXPECT_TRUE(settings->valueForKey(str("categories")).isNull());
    }
}

TEST(VLCloudSettingsTest, SubSettingsKeys) {
    struct Row {
        const char* type;
        int64_t port;
        const char* expected;
    };
    // A usual port gives the bare protocol name and another port is appended, so 5900 gives
    // "subsettingsVNC" and 5901 "subsettingsVNC:5901". The VLP type appears as VUNE, bare for both
    // 5999 and 0. A type without a name of its own, here HTTP, falls back to "subsettings". Two
    // connections with the same key would share one entry.
    const Row rows[] = {
        {"connectionTypeVNC", 5900, "subsettingsVNC"},  {"connectionTypeVNC", 5901, "subsettingsVNC:5901"},
        {"connectionTypeRDP", 3389, "subsettingsRDP"},  {"connectionTypeRDP", 3390, "subsettingsRDP:3390"},
        {"connectionTypeSSH", 22, "subsettingsSSH"},    {"connectionTypeSSH", 2222, "subsettingsSSH:2222"},
        {"connectionTypeVLP", 5999, "subsettingsVUNE"}, {"connectionTypeVLP", 0, "subsettingsVUNE"},
        {"connectionTypeHTTP", 80, "subsettings"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        KSmartPtr<VLServerInfoConnection> connection = kNew<VLServerInfoConnection>(str(row.type), row.port);
        EXPECT_EQ(row.expected, text(VLCloudSettings::subSettingsKeyForConnection(connection)));
    }
}

TEST(VLCloudSettingsTest, PreferredConnection) {
    struct Row {
        const char* name;
        std::vector<Offered> offered;
        const char* expectedType;  // null: none
        int64_t expectedPort;
    };
    // In the first two rows the expected winner is offered last, so the choice must follow the
    // protocol and not the order. RDP alone gives no preferred connection, although it does count
    // as a connection elsewhere.
    const Row rows[] = {
        {"vuneOverVnc", {{"connectionTypeVNC", 5900}, {"connectionTypeVLP", 5999}}, "connectionTypeVLP", 5999},
        {"vncOverRdp", {{"connectionTypeRDP", 3389}, {"connectionTypeVNC", 5901}}, "connectionTypeVNC", 5901},
        {"rdpAlone", {{"connectionTypeRDP", 3389}}, nullptr, 0},
        {"sshAlone", {{"connectionTypeSSH", 22}}, nullptr, 0},
        {"nothing", {}, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<CheckingServerList> list = kNew<CheckingServerList>();
        KSmartPtr<VLCloudSettings> settings =
            VLCloudSettings::cloudSettingsWithServerInfo(cloudComputer("C", row.offered), list);
        KSmartPtr<RFBServerSettings> preferred = settings->preferredConnectionSettings();
        if (!row.expectedType) {
            EXPECT_TRUE(preferred.isNull());
            // With no preferred connection the server list must not be asked at all. In the other
            // rows it is asked once, for the winner alone.
            EXPECT_EQ(0, list->requests);
            continue;
        }
        ASSERT_FALSE(preferred.isNull());
        EXPECT_EQ(row.expectedPort, preferred->port());
        EXPECT_EQ(1, list->requests);
        EXPECT_EQ("M1", text(list->lastMachine));
    }
}

TEST(VLCloudSettingsTest, SubSettingsAreMadeOnceAndNamedAfterTheComputer) {
    KSmartPtr<CheckingServerList> list = kNew<CheckingServerList>();
    KSmartPtr<VLServerInfo> info = cloudComputer("Lab", {{"connectionTypeVNC", 5901}, {"connectionTypeRDP", 3389}});
    KSmartPtr<VLCloudSettings> settings = VLCloudSettings::cloudSettingsWithServerInfo(info, list);
    // VNC is the first connection of this computer. The raw pointer is owned through the settings,
    // which outlive its use here.
    VLServerInfoConnection* vnc = kQueryClass<VLServerInfoConnection>(settings->connections()->objectPointerAtIndex(0));

    KSmartPtr<RFBServerSettings> first = settings->settingsForConnection(vnc);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ("Lab", text(first->name()));
    // The entry is stored in the settings under the connection's key, and this is where the next
    // request finds it.
    EXPECT_EQ(first.get(), settings->valueForKey(str("subsettingsVNC:5901")).get());
    // A renamed computer renames its sub-settings on the next request, without a new one.
    settings->setName(str("Lab 2"));
    KSmartPtr<RFBServerSettings> again = settings->settingsForConnection(vnc);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ("Lab 2", text(again->name()));
    EXPECT_EQ(1, list->requests);

    // Removal drops the stored entry but not the connection, so the next request can make a new
    // one, which is the second call to the list.
    settings->removeSettingsForConnection(vnc);
    EXPECT_TRUE(settings->valueForKey(str("subsettingsVNC:5901")).isNull());
    KSmartPtr<RFBServerSettings> fresh = settings->settingsForConnection(vnc);
    EXPECT_NE(first.get(), fresh.get());
    EXPECT_EQ(2, list->requests);

    // Listing the settings makes those that are still missing. The VNC entry is reused, and only
    // RDP needs a third request.
    KSmartPtr<KMutableArray> all = settings->connectionSettingsList();
    ASSERT_EQ(2u, all->count());
    EXPECT_EQ(static_cast<KObject*>(fresh.get()), all->objectPointerAtIndex(0));
    EXPECT_EQ(3, list->requests);
    // A null connection gives null settings.
    EXPECT_TRUE(settings->settingsForConnection(nullptr).isNull());
}

TEST(VLCloudSettingsTest, DefaultServerListMakesCloudEntriesOfTheConnectionsType) {
    struct Row {
        const char* type;
        int64_t port;
        const char* uid;
        const char* className;
    };
    // The identifier is made of the machine identifier, the protocol name and, for an unusual
    // port, the port: VNC on 5900 gives "M1 VNC" and on 5901 "M1 VNC 5901". The protocol also
    // decides the class of the entry.
    const Row rows[] = {
        {"connectionTypeVNC", 5900, "M1 VNC", "RFBSettings"},
        {"connectionTypeVNC", 5901, "M1 VNC 5901", "RFBSettings"},
        {"connectionTypeRDP", 3390, "M1 RDP 3390", "RDPSettings"},
        {"connectionTypeVLP", 5999, "M1 VUNE", "VLPSettings"},
    };
    // This uses the real server list in place of the counting one, because the entries it makes
    // are what is being checked.
    KSmartPtr<VLServerList> list = kNew<VLServerList>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.uid);
        KSmartPtr<VLServerInfo> info = cloudComputer("Box", {{row.type, row.port}});
        KSmartPtr<VLCloudSettings> settings = VLCloudSettings::cloudSettingsWithServerInfo(info, list);
        VLServerInfoConnection* connection =
            kQueryClass<VLServerInfoConnection>(settings->connections()->objectPointerAtIndex(0));
        KSmartPtr<RFBServerSettings> sub = settings->settingsForConnection(connection);
        ASSERT_FALSE(sub.isNull());
        EXPECT_EQ(row.type, text(sub->stringForKey(str("connectionType"))));
        EXPECT_EQ("agent.useCloud", text(sub->useAgentKind()));
        EXPECT_EQ("M1", text(sub->agentMachineUID()));
        // The flag marks the entry as part of a computer's settings, as opposed to an entry that
        // stands on its own.
        EXPECT_TRUE(sub->boolForKey(str("settings.isSubsetting")));
        EXPECT_EQ(row.uid, text(sub->serverUid()));
        EXPECT_EQ("Box", text(sub->name()));
        EXPECT_STREQ(row.className, sub->className());
        EXPECT_EQ(row.port, sub->port());
    }
    // Without a server list the entry is made all the same.
    KSmartPtr<VLCloudSettings> orphan =
        VLCloudSettings::cloudSettingsWithServerInfo(cloudComputer("Box", {{"connectionTypeVNC", 5900}}), nullptr);
    EXPECT_FALSE(orphan->preferredConnectionSettings().isNull());
}

TEST(VLCloudSettingsTest, ValidationNameFirstThenEachConnection) {
    struct Row {
        const char* name;
        const char* computerName;
        const char* expected;
    };
    // A null name and an empty one both give the name error, and it comes first. RDP is offered
    // before VNC, yet the VNC error on 5901 precedes the RDP error on 3389, so the errors do not
    // follow the order of offering.
    const Row rows[] = {
        {"emptyName", "", "name:errorServerName|address:error5901|address:error3389"},
        {"noName", nullptr, "name:errorServerName|address:error5901|address:error3389"},
        {"named", "Lab", "address:error5901|address:error3389"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<CheckingServerList> list = kNew<CheckingServerList>();
        KSmartPtr<VLCloudSettings> settings = VLCloudSettings::cloudSettingsWithServerInfo(
            cloudComputer(row.computerName, {{"connectionTypeRDP", 3389}, {"connectionTypeVNC", 5901}}), list);
        KSmartPtr<KArray> errors = settings->validate();
        std::string found;
        for (uint64_t i = 0; i < errors->count(); ++i) {
            VLSettingsModelValidateError* error =
                kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(i));
            ASSERT_NE(nullptr, error);
            found += (i ? "|" : "") + text(error->key()) + ":" + text(error->message());
        }
        EXPECT_EQ(row.expected, found);
        // Validation made the sub-settings it checked.
        EXPECT_EQ(2, list->requests);
    }
}

TEST(VLCloudSettingsTest, ProtocolTagsAndHostOS) {
    // The connections are offered in a different order from the expected tags, which shows that
    // the tags have an order of their own.
    KSmartPtr<VLServerInfo> info = cloudComputer("C", {{"connectionTypeSSH", 2222},
                                                       {"connectionTypeVLP", 5999},
                                                       {"connectionTypeVNC", 5900},
                                                       {"connectionTypeRDP", 3390}});
    info->setVlpService(true);
    info->setVlpFileService(true);
    KSmartPtr<VLCloudSettings> settings = VLCloudSettings::cloudSettingsWithServerInfo(info, nullptr);
    // A port is shown only when it is not the usual one: VNC on 5900 stays bare, while RDP on 3390
    // and SSH on 2222 show theirs. SSH has a tag here although it is not among the connections,
    // and FT comes from the file service flag and not from a connection.
    EXPECT_EQ("VUNE|FT|VNC|RDP:3390|SSH:2222", joined(settings->protocolTags()));
    EXPECT_EQ("VUNE FT VNC RDP:3390 SSH:2222", text(settings->protocolsDescription()));

    struct Row {
        const char* os;
        const char* expected;
    };
    // Only these exact names are recognised. "Mac OS X" is not the expected spelling "macOS" and
    // so falls to "other", as does a missing name.
    const Row rows[] = {
        {"windows", "windows"}, {"macOS", "macosx"}, {"linux", "linux"}, {"Mac OS X", "other"}, {nullptr, "other"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // The info is changed after the settings were built, and the answer follows it, so
        // hostOS() must read the info on each call and not a copy made at creation.
        info->setOs(str(row.os));
        EXPECT_EQ(row.expected, text(settings->hostOS()));
    }
    // Without server info the host system is "other" and there are no tags; neither call may rely
    // on the info being present.
    settings->setScannedServerInfo(nullptr);
    EXPECT_EQ("other", text(settings->hostOS()));
    EXPECT_EQ("", joined(settings->protocolTags()));
}

TEST(VLCloudSettingsTest, CopiesHaveTheirOwnSubSettings) {
    KSmartPtr<CheckingServerList> list = kNew<CheckingServerList>();
    KSmartPtr<VLCloudSettings> original = VLCloudSettings::cloudSettingsWithServerInfo(
        cloudComputer("Lab", {{"connectionTypeVNC", 5900}, {"connectionTypeRDP", 3389}}), list);
    VLServerInfoConnection* vnc = kQueryClass<VLServerInfoConnection>(original->connections()->objectPointerAtIndex(0));
    // Only the VNC entry is made before copying. This leaves RDP without one, so the copy can be
    // checked for both situations.
    KSmartPtr<RFBServerSettings> mine = original->settingsForConnection(vnc);
    mine->setNotes(str("before"));

    KSmartPtr<VLCloudSettings> copied(kQueryClass<VLCloudSettings>(original->copy()));
    ASSERT_FALSE(copied.isNull());
    // The copy shares the server list and the server info with the original but has its own array
    // of connections, so changing one array leaves the other alone.
    EXPECT_EQ(list.get(), copied->serverList());
    EXPECT_EQ("uidM1", text(copied->serverUid()));
    EXPECT_EQ(original->scannedServerInfo().get(), copied->scannedServerInfo().get());
    EXPECT_EQ(2u, copied->connections()->count());
    EXPECT_NE(original->connections().get(), copied->connections().get());

    // The connection object was taken from the original, yet it finds the copy's entry, because
    // entries are looked up by the key made from its type and port.
    KSmartPtr<RFBServerSettings> theirs = copied->settingsForConnection(vnc);
    ASSERT_FALSE(theirs.isNull());
    EXPECT_NE(mine.get(), theirs.get());
    // The copied entry starts with the original's notes. Changing them, and renaming the copy
    // below, must leave the original as it was.
    EXPECT_EQ("before", text(theirs->notes()));
    theirs->setNotes(str("after"));
    EXPECT_EQ("before", text(mine->notes()));
    copied->setName(str("Renamed"));
    EXPECT_EQ("Lab", text(original->name()));
    // The RDP sub-settings were never made: the copy makes its own through the list.
    EXPECT_EQ(1, list->requests);
    // RDP is the second connection. Its first request on the copy raises the count from 1 to 2, so
    // the copy can still reach the shared list.
    copied->settingsForConnection(kQueryClass<VLServerInfoConnection>(copied->connections()->objectPointerAtIndex(1)));
    EXPECT_EQ(2, list->requests);
}

}  // namespace
