/*
 * Checks the texts an entry shows for itself: protocol labels, display address, computer name and
 * host system. Nearly every test walks a table, builds an entry for the row, sets only the inputs
 * the row names, and compares the text that comes back. Most use an in-memory entry with a
 * settable port; one goes through the factory to see which class each connection type gets.
 * Scanned server information is attached as the last input, because labels and host system are
 * worked out when asked for, from the entry and that information together.
 */
#include "entries/RFBServerSettings.h"

#include "ModelTestSupport.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

K_CLASS_STATICS(PortedEntry);

// A protocol class reduced to the one thing the labels read from it: its port.
class PortedEntry : public KInherits<RFBServerSettings, PortedEntry_statics::typeNameVal> {
public:
    // The plain entry's port is always 0, so without this pair no row could reach the labels that
    // carry a port number.
    int64_t port() override { return m_port; }
    void setPort(int64_t port) override { m_port = port; }

private:
    int64_t m_port = 0;
};

// The type goes in before applyDefaults, so the defaults are applied to an entry that already has
// its connection type. A VNC entry built here reads "other" as its stored host system, and later
// tests count on that.
KSmartPtr<PortedEntry> entryOfType(const char* type) {
    KSmartPtr<PortedEntry> entry = kNew<PortedEntry>();
    entry->values()->setObjectForKey(str(type), str("connectionType"));
    entry->applyDefaults();
    return entry;
}

// Joins with "|" so that one comparison checks both the labels and their order: "VUNE" and "FT"
// become "VUNE|FT". A null array gives the same empty text as an empty one, so a row expecting ""
// accepts either. Every element must be a KString, since the query result is used without a check.
std::string joined(KArray* array) {
    std::string text;
    for (uint64_t i = 0; array && i < array->count(); ++i) {
        text += (i ? "|" : "");
        text += kQueryClass<KString>(array->objectPointerAtIndex(i))->UTF8String();
    }
    return text;
}

// Both outer dots matter: the first separates the account from the domain, and an address lacking
// the last one is not recognised.
const char* const kBackToMyMac = ".members.btmm.icloud.com.";

TEST(RFBServerSettingsDescriptionsTest, ProtocolTagsPerTypeAndPath) {
    struct Row {
        const char* name;
        const char* type;
        int64_t port;
        bool tunnel;
        bool gateway;
        const char* agentKind;
        bool fileService;  // scanned info with the file service
        const char* expected;
    };
    // The rows fix an order of precedence in which only the first match is shown. For VNC it is
    // tunnel, local agent, then unusual port: 5901 with a tunnel and a local agent gives
    // "VNC+SSH", and the port disappears. RDP puts the gateway between tunnel and agent. SSH looks
    // at its port alone, even with a tunnel set, and VUNE shows neither port, tunnel nor agent.
    const Row rows[] = {
        {"vncNoPort", "connectionTypeVNC", 0, false, false, nullptr, false, "VNC"},
        {"vncStandard", "connectionTypeVNC", 5900, false, false, nullptr, false, "VNC"},
        {"vncOtherPort", "connectionTypeVNC", 5901, false, false, nullptr, false, "VNC:5901"},
        {"vncTunnelWins", "connectionTypeVNC", 5901, true, false, "agent.useLocal", false, "VNC+SSH"},
        {"vncLocalAgent", "connectionTypeVNC", 5901, false, false, "agent.useLocal", false, "VNC+A"},
        {"vncCloudAgent", "connectionTypeVNC", 5900, false, false, "agent.useCloud", false, "VNC"},
        {"rdpStandard", "connectionTypeRDP", 3389, false, false, nullptr, false, "RDP"},
        {"rdpOtherPort", "connectionTypeRDP", 3390, false, false, nullptr, false, "RDP:3390"},
        {"rdpTunnelBeforeGateway", "connectionTypeRDP", 3389, true, true, nullptr, false, "RDP+SSH"},
        {"rdpGateway", "connectionTypeRDP", 3389, false, true, "agent.useLocal", false, "RDP+RDG"},
        {"rdpLocalAgent", "connectionTypeRDP", 3389, false, false, "agent.useLocal", false, "RDP+A"},
        {"sshNoPort", "connectionTypeSSH", 0, false, false, nullptr, false, "SSH"},
        {"sshStandard", "connectionTypeSSH", 22, false, false, nullptr, false, "SSH"},
        {"sshOtherPort", "connectionTypeSSH", 2222, true, false, nullptr, false, "SSH:2222"},
        {"vuneAnyPort", "connectionTypeVLP", 5999, true, false, "agent.useLocal", false, "VUNE"},
        {"vuneFileService", "connectionTypeVLP", 0, false, false, nullptr, true, "VUNE|FT"},
        {"unknown", "connectionTypeUnknown", 5900, false, false, nullptr, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<PortedEntry> entry = entryOfType(row.type);
        entry->setPort(row.port);
        if (row.tunnel)
            entry->setValueForKey(str("T-1"), str("ssh.tunnelUID"));
        if (row.gateway)
            entry->setValueForKey(str("G-1"), str("rdpTsg.UID"));
        // A null kind leaves the agent setting as applyDefaults left it.
        if (row.agentKind)
            entry->setUseAgentKind(str(row.agentKind));
        // Information is attached in every row, also where the file service is off, so the plain
        // "VUNE" row covers "scanned but not offered". The check after the loop covers "never
        // scanned".
        KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str("n"), str("h"));
        info->setVlpFileService(row.fileService);
        entry->setScannedServerInfo(info);
        EXPECT_EQ(row.expected, joined(entry->protocolTags()));
    }
    // Without scanned information a VUNE entry has no file-service label.
    EXPECT_EQ("VUNE", joined(entryOfType("connectionTypeVLP")->protocolTags()));
}

TEST(RFBServerSettingsDescriptionsTest, DescriptionsOfTheRegisteredProtocolClasses) {
    struct Row {
        const char* type;
        int64_t port;
        const char* className;
        const char* tags;
        const char* hostOS;
    };
    // Each protocol is tried with a port that its label shows and one that it drops, except VUNE,
    // whose label has no port at all. The host system follows from the class alone here, as
    // nothing has been scanned or chosen.
    const Row rows[] = {
        {"connectionTypeVNC", 5901, "RFBSettings", "VNC:5901", "other"},
        {"connectionTypeVNC", 5900, "RFBSettings", "VNC", "other"},
        {"connectionTypeRDP", 3390, "RDPSettings", "RDP:3390", "windows"},
        {"connectionTypeRDP", 3389, "RDPSettings", "RDP", "windows"},
        {"connectionTypeVLP", 6000, "VLPSettings", "VUNE", "other"},
        // No class claims SSH: the plain entry, whose port is always 0.
        {"connectionTypeSSH", 2222, "RFBServerSettings", "SSH", "other"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + std::to_string(row.port));
        // The factory picks the class from the type text, so the port set below passes through the
        // real class's own storage, not through the test class.
        KSmartPtr<RFBServerSettings> entry =
            RFBServerSettings::settingsWithConnectionType(str(row.type), str("n"), str("host.lan"), nullptr);
        entry->setPort(row.port);
        EXPECT_STREQ(row.className, entry->className());
        EXPECT_EQ(row.tags, joined(entry->protocolTags()));
        // Each row yields a single label, so the list and the one-line form must read the same.
        EXPECT_STREQ(row.tags, entry->protocolsDescription()->UTF8String());
        EXPECT_STREQ(row.hostOS, entry->hostOS()->UTF8String());
        EXPECT_STREQ("host.lan", entry->displayAddress()->UTF8String());
    }
}

TEST(RFBServerSettingsDescriptionsTest, DisplayAddressByAgentKind) {
    std::string btmm = std::string("mac.123456") + kBackToMyMac;
    // The suffix is taken from the class, so the address stays a cloud address if the suffix
    // changes. Cutting it off must leave "M-1".
    KSmartPtr<KString> cloud = str("M-1")->stringByAppendingString(RFBServerSettings::cloudHostSuffix());
    struct Row {
        const char* name;
        KSmartPtr<KString> address;
        const char* agentKind;
        const char* expected;  // null: no text
    };
    // Null and empty text are different answers here: a cloud agent with a plain address has no
    // text, while an unknown agent kind gives an empty one. Only the entry without an agent
    // replaces a missing address with a placeholder. The last row shows that the iCloud form is
    // tested before the agent kind, since a cloud agent with such an address would otherwise give
    // null.
    const Row rows[] = {
        {"plain", str("host.lan"), "agent.useAgentNone", "host.lan"},
        {"plainWithoutAddress", nullptr, "agent.useAgentNone", "<unknown address>"},
        {"localAgent", str("host.lan"), "agent.useLocal", "host.lan"},
        {"localAgentWithoutAddress", nullptr, "agent.useLocal", nullptr},
        {"cloudAgent", cloud, "agent.useCloud", "M-1"},
        {"cloudAgentPlainAddress", str("host.lan"), "agent.useCloud", nullptr},
        {"unknownKind", str("host.lan"), "agent.useSomethingElse", ""},
        {"backToMyMacWins", str(btmm.c_str()), "agent.useCloud", "mac (iCloud)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<PortedEntry> entry = entryOfType("connectionTypeVNC");
        entry->setAddress(row.address);
        entry->setUseAgentKind(str(row.agentKind));
        KSmartPtr<KString> shown = entry->displayAddress();
        if (!row.expected) {
            EXPECT_TRUE(shown.isNull());
            continue;
        }
        // The text is dereferenced next, so a null must end the test here; rows after it are then
        // not run.
        ASSERT_FALSE(shown.isNull());
        EXPECT_STREQ(row.expected, shown->UTF8String());
    }
}

TEST(RFBServerSettingsDescriptionsTest, BackToMyMacAddresses) {
    struct Row {
        const char* name;
        std::string address;
        bool present;
        const char* computer;  // null: not such an address
    };
    std::string domain = kBackToMyMac;
    // The domain must end the address. What stands before it loses its last dotted part, the
    // account: "my.mac.123456" gives "my.mac", while "mac" has no dot and stays whole. The bare
    // domain still counts as such an address, with an empty name and not a null one.
    const Row rows[] = {
        {"computerAndAccount", "mac.123456" + domain, true, "mac"},
        {"dottedComputer", "my.mac.123456" + domain, true, "my.mac"},
        {"noAccount", "mac" + domain, true, "mac"},
        {"onlyDomain", domain, true, ""},
        {"domainInTheMiddle", "mac.123456" + domain + "example.com", true, nullptr},
        {"domainWithoutTrailingDot", "mac.123456" + domain.substr(0, domain.size() - 1), true, nullptr},
        {"plainHost", "host.lan", true, nullptr},
        {"noAddress", "", false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<PortedEntry> entry = entryOfType("connectionTypeVNC");
        // The last row leaves the address unset instead of storing an empty text.
        if (row.present)
            entry->setAddress(str(row.address.c_str()));
        KSmartPtr<KString> computer = entry->backToMyMacComputerName();
        // The yes/no answer must agree with the name being non-null, also where the name is empty.
        EXPECT_EQ(row.computer != nullptr, entry->isBackToMyMacAddress());
        if (row.computer)
            EXPECT_STREQ(row.computer, computer->UTF8String());
        else
            EXPECT_TRUE(computer.isNull());
    }
}

// With info false the fields from cloud to minor are ignored. The two version numbers reach the
// entry only for a VNC connection.
struct OSRow {
    const char* name;
    const char* type;
    const char* stored;  // "hostOS"; null: removed
    bool info;
    bool cloud;
    const char* infoOS;
    bool serviceName;
    const char* connectionType;  // one scanned connection
    int32_t major;
    int32_t minor;
    const char* expected;
};

TEST(RFBServerSettingsDescriptionsTest, HostOSFromChoiceCloudAndDiscovery) {
    // Read together, the rows give this order: a cloud report that maps to a known system, RDP, a
    // stored choice other than "other", a local report, the service name, then the scanned
    // connections. "other" is left when nothing decides. A report that does not map, such as
    // "beos", is passed over and the next source is asked. Among VNC connections, version 3.889
    // means "macosx" while 3.8 decides nothing.
    const OSRow rows[] = {
        {"rdpAlwaysWindows", "connectionTypeRDP", "linux", false, false, nullptr, false, nullptr, 0, 0, "windows"},
        {"vncOtherNoInfo", "connectionTypeVNC", "other", false, false, nullptr, false, nullptr, 0, 0, "other"},
        {"vncAbsentNoInfo", "connectionTypeVNC", nullptr, false, false, nullptr, false, nullptr, 0, 0, "other"},
        {"storedChoice", "connectionTypeVNC", "linux", false, false, nullptr, false, nullptr, 0, 0, "linux"},
        {"appleScreenSharing", "connectionTypeVNC", "other", true, false, nullptr, false, "connectionTypeVNC", 3, 889,
         "macosx"},
        {"plainVnc38", "connectionTypeVNC", "other", true, false, nullptr, false, "connectionTypeVNC", 3, 8, "other"},
        {"cloudReportWins", "connectionTypeVNC", "linux", true, true, "windows", false, nullptr, 0, 0, "windows"},
        {"cloudReportWinsOverRdp", "connectionTypeRDP", nullptr, true, true, "macOS", false, nullptr, 0, 0, "macosx"},
        {"localReportLosesToChoice", "connectionTypeVNC", "linux", true, false, "windows", false, nullptr, 0, 0,
         "linux"},
        {"localReportWhenAutomatic", "connectionTypeVNC", "other", true, false, "windows", false, nullptr, 0, 0,
         "windows"},
        {"cloudUnmappedFallsToChoice", "connectionTypeVNC", "linux", true, true, "Mac OS X", false, nullptr, 0, 0,
         "linux"},
        {"unmappedThenServiceName", "connectionTypeVNC", "other", true, false, "beos", true, nullptr, 0, 0, "macosx"},
        {"rdpConnectionMeansWindows", "connectionTypeVLP", "other", true, false, nullptr, false, "connectionTypeRDP", 0,
         0, "windows"},
        {"serviceNameBeforeConnections", "connectionTypeVLP", "other", true, false, nullptr, true, "connectionTypeRDP",
         0, 0, "macosx"},
        {"sshDecidesNothing", "connectionTypeVNC", "other", true, false, nullptr, false, "connectionTypeSSH", 0, 0,
         "other"},
    };
    for (const OSRow& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<PortedEntry> entry = entryOfType(row.type);
        // A null text takes the key away, which is needed because a fresh VNC entry already holds
        // "other".
        entry->values()->setValueForKey(str(row.stored), str("hostOS"));
        if (row.info) {
            // Whether a report counts as coming from the cloud is expressed by the host name's
            // suffix.
            KSmartPtr<KString> host =
                row.cloud ? str("M")->stringByAppendingString(RFBServerSettings::cloudHostSuffix()) : str("host.lan");
            KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str("n"), host);
            info->setOs(str(row.infoOS));
            info->setHasServiceName(row.serviceName);
            // Only a VNC connection carries a protocol version. The port given to the other types
            // is the same for RDP and SSH, so the type alone makes their rows differ.
            if (row.connectionType && KString::stringsEqual(str(row.connectionType), str("connectionTypeVNC")))
                info->addVNCConnection(5900, row.major, row.minor);
            else if (row.connectionType)
                info->addConnection(str(row.connectionType), 3389);
            entry->setScannedServerInfo(info);
        }
        EXPECT_STREQ(row.expected, entry->hostOS()->UTF8String());
    }
}

TEST(RFBServerSettingsDescriptionsTest, StoredHostOS) {
    // The type overrules the dictionary: "macosx" is stored, yet an RDP entry answers "windows".
    KSmartPtr<PortedEntry> rdp = entryOfType("connectionTypeRDP");
    rdp->values()->setObjectForKey(str("macosx"), str("hostOS"));
    EXPECT_STREQ("windows", rdp->storedHostOS()->UTF8String());
    KSmartPtr<PortedEntry> vnc = entryOfType("connectionTypeVNC");
    EXPECT_STREQ("other", vnc->storedHostOS()->UTF8String());
    // With the key gone the stored value is null, whereas hostOS() still answers "other" for such
    // an entry.
    vnc->values()->removeObjectForKey(str("hostOS"));
    EXPECT_TRUE(vnc->storedHostOS().isNull());
    // The display name goes through the entry's own answer.
    vnc->values()->setObjectForKey(str("linux"), str("hostOS"));
    EXPECT_STREQ("Linux", vnc->hostOSDisplayName()->UTF8String());
}

}  // namespace
