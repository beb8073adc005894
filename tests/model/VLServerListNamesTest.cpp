// Connection strings, connection-string names and file names, unique names and the lookups by
// UID, name and machine identifier.
#include "ServerListFixture.h"

namespace {

// A string is address, type word and optional port, split at single spaces. m-17 RDP 3390 gives
// the address m-17, connectionTypeRDP and 3390; without a port, RDP falls back to 3389 and VNC to
// 5900, while VUNE, the word for connectionTypeVLP, gives 0.
TEST(VLServerListNamesTest, ParsesConnectionStrings) {
    struct Row {
        const char* string;
        KResult result;
        const char* address;  // null: the out stays empty
        const char* type;     // null: no connection handed out
        int64_t port;
    };
    // A port that is no number becomes 0 and does not fail or fall back; words after the port are
    // ignored. The leading space of the ninth row yields an empty address, which is accepted,
    // whereas the double space makes the type word empty and the string is refused.
    const Row rows[] = {
        {"m-17 RDP", 0, "m-17", "connectionTypeRDP", 3389},
        {"m-17 RDP 3390", 0, "m-17", "connectionTypeRDP", 3390},
        {"m-17 RDP x", 0, "m-17", "connectionTypeRDP", 0},
        {"m-17 VNC", 0, "m-17", "connectionTypeVNC", 5900},
        {"m-17 VNC 5900", 0, "m-17", "connectionTypeVNC", 5900},
        {"m-17 VNC 5901 extra", 0, "m-17", "connectionTypeVNC", 5901},
        {"m-17 VUNE", 0, "m-17", "connectionTypeVLP", 0},
        {"m-17 VUNE 7", 0, "m-17", "connectionTypeVLP", 7},
        {" VNC", 0, "", "connectionTypeVNC", 5900},
        // The address is handed out before the type word is looked at.
        {"m-17 rdp", -1, "m-17", nullptr, 0},
        {"m-17 SSH", -1, "m-17", nullptr, 0},
        {"m-17  VNC", -1, "m-17", nullptr, 0},
        {"m-17", -1, nullptr, nullptr, 0},
        {"", -1, nullptr, nullptr, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.string);
        // Both outs are new for each row, so a null afterwards means that the call wrote nothing.
        KSmartPtr<KString> address;
        KSmartPtr<VLServerInfoConnection> connection;
        EXPECT_EQ(row.result, VLServerList::parseConnectionString(str(row.string), &address, &connection));
        EXPECT_EQ(row.address ? row.address : "(null)", text(address));
        if (!row.type) {
            EXPECT_TRUE(connection.isNull());
            EXPECT_FALSE(VLServerList::connectionFromString(str(row.string), nullptr));
            continue;
        }
        ASSERT_FALSE(connection.isNull());
        EXPECT_EQ(row.type, text(connection->connectionType()));
        EXPECT_EQ(row.port, connection->port());
        EXPECT_TRUE(VLServerList::connectionFromString(str(row.string), nullptr));
    }
    EXPECT_EQ(-1, VLServerList::parseConnectionString(nullptr, nullptr, nullptr));
}

// A port is written only when it differs from the type's usual one, so VNC at 5900 is m-17 VNC and
// at 3389 is m-17 VNC 3389. VUNE leaves its port out, for 5850 and 7 alike. SSH has a word but
// does not parse back, and an unknown type leaves just the address and a space.
TEST(VLServerListNamesTest, BuildsConnectionStringNamesThatParseBack) {
    struct Row {
        const char* type;
        int64_t port;
        const char* name;
        bool parses;
    };
    const Row rows[] = {
        {"connectionTypeVNC", 5900, "m-17 VNC", true},      {"connectionTypeVNC", 5901, "m-17 VNC 5901", true},
        {"connectionTypeVNC", 3389, "m-17 VNC 3389", true}, {"connectionTypeRDP", 3389, "m-17 RDP", true},
        {"connectionTypeRDP", 3390, "m-17 RDP 3390", true}, {"connectionTypeVLP", 5850, "m-17 VUNE", true},
        {"connectionTypeVLP", 7, "m-17 VUNE", true},        {"connectionTypeSSH", 2222, "m-17 SSH", false},
        {"connectionTypeUnknown", 1, "m-17 ", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLServerInfoConnection> connection = kNew<VLServerInfoConnection>(str(row.type), row.port);
        KSmartPtr<KString> name = VLServerList::subsettingsNameForConnection(str("m-17"), connection);
        EXPECT_EQ(row.name, text(name));
        EXPECT_EQ(std::string(row.name) + ".vlsubsettings",
                  text(VLServerList::subsettingsFileName(str("m-17"), connection)));
        // The storage names its files the same way.
        EXPECT_EQ(row.name, text(VLServerStorage::subsettingsNameForConnection(str("m-17"), connection)));
        KSmartPtr<VLServerInfoConnection> parsed;
        EXPECT_EQ(row.parses, VLServerList::connectionFromString(name, &parsed));
        // VUNE names lost their port, so 5850 and 7 both come back as 0 and cannot equal the
        // original. The std::string makes this a comparison of text, not of pointers.
        if (row.parses && row.type != std::string("connectionTypeVLP")) {
            ASSERT_FALSE(parsed.isNull());
            EXPECT_TRUE(parsed->isEqual(connection));
        }
    }
}

// The folder and the last extension are cut off, then the text after the last space is the UID:
// Office PC 1A2B.vlserver gives 1A2B. For a sub-settings file that is only its last word, such as
// 5901. Without an extension, or with nothing before it, the result is null.
TEST(VLServerListNamesTest, TakesItemUIDsFromFileNames) {
    const std::pair<const char*, const char*> rows[] = {
        {"1A2B.vlserver", "1A2B"},
        {"Office PC 1A2B.vlserver", "1A2B"},
        {"folder/sub/1A2B.sshserver", "1A2B"},
        {"x.tar.vlserver", "x.tar"},
        {"m-17 VNC 5901.vlsubsettings", "5901"},
        {".vlserver", nullptr},
        {"noextension", nullptr},
        {"", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(row.second ? row.second : "(null)", text(VLServerList::itemUIDFromFileName(str(row.first))));
    }
    EXPECT_TRUE(VLServerList::itemUIDFromFileName(nullptr).isNull());
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F under one suite name.
// These tests need a running list; the ones above call static methods only.
class VLServerListLookupTest : public ServerListFixture {};

TEST_F(VLServerListLookupTest, FindsEntriesByUIDNameAndMachine) {
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "10.0.0.1");
    KSmartPtr<RFBServerSettings> gate = save("connectionTypeSSH", "Gate", "10.0.0.2");
    ASSERT_FALSE(office.isNull());
    ASSERT_FALSE(gate.isNull());
    list->cloudMachineListReceived(true, arr({machine("m-17", "Cloud box", {{"connectionTypeVNC", 5900}})}));

    EXPECT_EQ(0u, list->indexOfStoredServerWithUID(office->serverUid()));
    EXPECT_EQ(VLServerList::kNotFound, list->indexOfStoredServerWithUID(str("nobody")));
    EXPECT_EQ(VLServerList::kNotFound, list->indexOfStoredServerWithUID(nullptr));
    EXPECT_EQ(office.get(), list->storedServerWithUID(office->serverUid()).get());
    EXPECT_EQ(office.get(), list->serverWithUID(office->serverUid()).get());
    EXPECT_TRUE(list->serverWithUID(str("nobody")).isNull());

    // Names compare without regard to case, and only entries of a screen type count.
    EXPECT_EQ(office.get(), list->storedServerWithName(str("OFFICE")).get());
    EXPECT_TRUE(list->storedServerWithName(str("Gate")).isNull());
    EXPECT_TRUE(list->storedServerWithName(str("Cloud box")).isNull());

    KSmartPtr<VLCloudSettings> cloud = list->storedServerWithMachineUID(str("m-17"));
    ASSERT_FALSE(cloud.isNull());
    EXPECT_EQ("uidm-17", text(cloud->serverUid()));
    EXPECT_EQ(cloud.get(), list->storedServerWithUID(str("uidm-17")).get());
    // An ordinary entry whose address is a machine identifier is not a cloud computer.
    save("connectionTypeVNC", "Twin", "m-18");
    // The address alone does not make a cloud computer; entries of that kind come from
    // cloudMachineListReceived(). The string m-18 VNC parses, but no cloud computer belongs to it.
    EXPECT_TRUE(list->storedServerWithMachineUID(str("m-18")).isNull());
    EXPECT_TRUE(list->cloudSettingsForAddress(str("m-18 VNC")).isNull());
}

// The second argument is the UID of the entry being named, which may keep its name; null or a UID
// without an entry gives no such exception. Numbers are tried upwards: office meets Office, office
// 1 meets Office 1 in spite of case, so office 2 is the result, in the caller's spelling.
TEST_F(VLServerListLookupTest, MakesNamesUnique) {
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "10.0.0.1");
    save("connectionTypeRDP", "Office 1", "10.0.0.2");
    save("connectionTypeSSH", "Gate", "10.0.0.3");
    struct Row {
        const char* name;
        const char* uid;
        const char* unique;
    };
    const Row rows[] = {
        {"office", "other", "office 2"},
        {"Office", nullptr, "Office 2"},
        {"New", "other", "New"},
        // An SSH entry does not take a name.
        {"Gate", "other", "Gate"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.unique, text(list->uniqueServerName(str(row.name), str(row.uid))));
    }
    // The entry being named keeps its own name.
    EXPECT_EQ("OFFICE", text(list->uniqueServerName(str("OFFICE"), office->serverUid())));
}

TEST_F(VLServerListLookupTest, FindsACloudComputersConnectionSettings) {
    list->cloudMachineListReceived(
        true, arr({machine("m-17", "Box", {{"connectionTypeVLP", 5850}, {"connectionTypeVNC", 5901}})}));
    KSmartPtr<VLCloudSettings> cloud;
    // The string carries no port, so the connection is found by machine and type although the
    // machine reports 5850. The settings take the connection string as their UID, while the name
    // Box comes from the cloud computer.
    KSmartPtr<RFBServerSettings> vune = list->findCloudSettingsForAddress(str("m-17 VUNE"), &cloud);
    ASSERT_FALSE(vune.isNull());
    ASSERT_FALSE(cloud.isNull());
    EXPECT_EQ("m-17", text(cloud->agentMachineUID()));
    EXPECT_EQ("connectionTypeVLP", text(vune->stringForKey(str("connectionType"))));
    EXPECT_EQ("m-17 VUNE", text(vune->serverUid()));
    EXPECT_TRUE(vune->boolForKey(str("settings.isSubsetting")));
    EXPECT_EQ("Box", text(vune->name()));
    // Asked again, the cached object.
    EXPECT_EQ(vune.get(), list->findCloudSettingsForAddress(str("m-17 VUNE"), nullptr).get());
    EXPECT_EQ(cloud.get(), list->cloudSettingsForAddress(str("m-17 VNC 5901")).get());
    EXPECT_TRUE(list->cloudSettingsForAddress(str("m-17 vnc")).isNull());
    EXPECT_TRUE(list->cloudSettingsForAddress(str("m-99 VNC")).isNull());
}

TEST_F(VLServerListLookupTest, FindsNoBonjourPasswordWithoutTheKeychainInterface) {
    KSmartPtr<RFBServerSettings> found = RFBServerSettings::settingsWithConnectionType(
        str("connectionTypeVNC"), str("mac"), str("mac-mini.local."), nullptr);
    found->generateServerUid();
    KSmartPtr<KString> account;
    KSmartPtr<KString> password;
    // A failed lookup has to leave both outs empty, so that a caller does not see half a result.
    EXPECT_EQ(-1, list->lookupBonjourVNCPassword(found, &account, &password));
    EXPECT_TRUE(account.isNull());
    EXPECT_TRUE(password.isNull());
}

}  // namespace
