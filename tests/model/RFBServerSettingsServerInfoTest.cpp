/*
 * Turns discovered computers and connections into entries and checks name, address, type, agent
 * kind and transport of the result. Whether a computer is reached through the cloud is read from
 * its host alone, by a suffix at the end, so the second test fixes how that suffix is recognised.
 * Both tests build their computers with computer() and take the suffix from RFBServerSettings
 * instead of spelling it out.
 */
#include "entries/RFBServerSettings.h"

#include "ModelTestSupport.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"

#include <gtest/gtest.h>

namespace {

// Name and host may both be null, which the tests use for a computer that reported nothing. The
// host is taken as a KString so that one built with the cloud suffix can be passed in.
KSmartPtr<VLServerInfo> computer(const char* name, KString* host) {
    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>();
    info->setName(name ? str(name).get() : nullptr);
    info->setHost(host);
    return info;
}

// Each row describes one discovery and the entry it must give. The protocol label is added to the
// name only on request, and "connectionTypeSSH" gets none even then.
TEST(RFBServerSettingsServerInfoTest, EntriesForDiscoveredConnections) {
    KSmartPtr<KString> cloudHost = str("M-9")->stringByAppendingString(RFBServerSettings::cloudHostSuffix());
    struct Row {
        const char* name;
        const char* computerName;
        bool cloud;
        const char* type;  // null: no connection
        bool tcp;
        bool append;
        const char* expectedName;  // null: no entry
        const char* expectedType;
        const char* agentKind;
        const char* vlpProtocol;
    };
    // For "connectionTypeVLP" the transport flag picks udp or tcp on a local host, but on a cloud
    // host no protocol is written. A missing connection still gives an entry, with an empty name
    // and an unknown type, whereas "connectionTypeHTTP" gives no entry at all.
    const Row rows[] = {
        {"vncAppended", "Mac", false, "connectionTypeVNC", true, true, "Mac (VNC)", "connectionTypeVNC",
         "agent.useAgentNone", nullptr},
        {"rdpPlain", "Pc", false, "connectionTypeRDP", true, false, "Pc", "connectionTypeRDP", "agent.useAgentNone",
         nullptr},
        {"vuneLocalUdp", "Box", false, "connectionTypeVLP", false, true, "Box (VUNE)", "connectionTypeVLP",
         "agent.useAgentNone", "vlp.protocol.udp"},
        {"vuneLocalTcp", "Box", false, "connectionTypeVLP", true, false, "Box", "connectionTypeVLP",
         "agent.useAgentNone", "vlp.protocol.tcp"},
        {"vuneCloud", "Mac", true, "connectionTypeVLP", true, false, "Mac", "connectionTypeVLP", "agent.useCloud",
         nullptr},
        {"sshNoSuffix", "Srv", false, "connectionTypeSSH", true, true, "Srv", "connectionTypeSSH", "agent.useAgentNone",
         nullptr},
        {"noConnection", nullptr, false, nullptr, true, true, "", "connectionTypeUnknown", "agent.useAgentNone",
         nullptr},
        {"otherType", "X", false, "connectionTypeHTTP", true, true, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KString> host = row.cloud ? cloudHost : str("host.lan");
        KSmartPtr<VLServerInfo> info = computer(row.computerName, host);
        // Stays null in the row without a type, so the factory is called with a computer alone.
        KSmartPtr<VLServerInfoConnection> connection;
        if (row.type) {
            connection = kNew<VLServerInfoConnection>(str(row.type), 5901);
            connection->setTcpTransport(row.tcp);
        }
        KSmartPtr<RFBServerSettings> entry =
            RFBServerSettings::settingsWithServerInfo(info, connection, row.append, nullptr);
        if (!row.expectedName) {
            EXPECT_TRUE(entry.isNull());
            continue;
        }
        ASSERT_FALSE(entry.isNull());
        EXPECT_TRUE(KString::stringsEqual(str(row.expectedName), entry->name()));
        // The host is kept whole: a cloud entry's address still ends with the suffix.
        EXPECT_TRUE(KString::stringsEqual(host, entry->address()));
        EXPECT_TRUE(KString::stringsEqual(str(row.expectedType), entry->stringForKey(KSTR("connectionType"))));
        EXPECT_TRUE(KString::stringsEqual(str(row.agentKind), entry->useAgentKind()));
        // What the factory wrote, not a protocol class's default.
        KSmartPtr<KString> protocol = entry->values()->stringForKey(KSTR("vlp.protocol"));
        if (row.vlpProtocol)
            EXPECT_TRUE(KString::stringsEqual(str(row.vlpProtocol), protocol));
        else
            EXPECT_TRUE(protocol.isNull());
        // The entry must hold the very objects it was made from. In the row without a connection
        // both sides of the second check are null.
        EXPECT_EQ(static_cast<KObject*>(info.get()), entry->scannedServerInfo().get());
        EXPECT_EQ(static_cast<KObject*>(connection.get()), entry->scannedServerInfoConnection().get());
        // What discovery reported stays in memory.
        EXPECT_TRUE(entry->persistentDictionary()->objectForKey(KSTR("scannedServerInfo")).isNull());
    }
}

// A host made of the suffix alone gives an empty machine name, while a host without the suffix at
// its end gives null. Null therefore means "not a cloud host", and the two must not be mixed up.
TEST(RFBServerSettingsServerInfoTest, CloudSuffixIsRecognisedOnlyAtTheEnd) {
    KSmartPtr<KString> suffix = RFBServerSettings::cloudHostSuffix();
    struct Row {
        const char* name;
        KSmartPtr<KString> host;
        const char* machine;
    };
    const Row rows[] = {
        {"cloud", str("M1")->stringByAppendingString(suffix), "M1"},
        {"onlySuffix", suffix, ""},
        {"suffixInside", suffix->stringByAppendingString(str(".lan")), nullptr},
        {"plain", str("host.lan"), nullptr},
        {"none", nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KString> machine = computer("n", row.host)->hostWithoutCloudSuffix();
        // "M1" plus the suffix must give "M1", but the suffix followed by ".lan" must give null,
        // so a search for the suffix anywhere in the host would fail here.
        if (row.machine)
            EXPECT_TRUE(KString::stringsEqual(str(row.machine), machine));
        else
            EXPECT_TRUE(machine.isNull());
    }
}

}  // namespace
