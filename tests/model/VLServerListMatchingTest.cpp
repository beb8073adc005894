// Matching found computers and the cloud machine list with the stored entries, the scanner
// relays and the connection options learned from the found addresses.
#include "ServerListFixture.h"

#include "net/KSocketAddress.h"
#include "serverlist/VLNetScannerStored.h"

namespace {

class VLServerListMatchingTest : public ServerListFixture {};

// The host text fills both constructor arguments. A null address skips setAddress(), which leaves
// the host as the only thing an entry's address can match. The computer gets one connection;
// callers add more where a test needs them.
KSmartPtr<VLServerInfo> foundAt(const char* host, const char* address, const char* type, int64_t port) {
    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str(host), str(host));
    if (address)
        info->setAddress(str(address));
    info->addConnection(str(type), port);
    return info;
}

// Every row asks twice, with the computer's connection and with null, and expects one answer. With
// null the type and port have to come from the computer's own connections, here just one.
TEST_F(VLServerListMatchingTest, AnEntryMatchesByAddressOrHostTypeAndPort) {
    KSmartPtr<RFBServerSettings> vnc = save("connectionTypeVNC", "Office", "192.168.1.5", 5901);
    // Saved without a port, yet the row with 3389 has to match, so an unset port counts as the
    // usual one for the type.
    KSmartPtr<RFBServerSettings> byHost = save("connectionTypeRDP", "Desk", "desk.lan");
    // The null address keeps this entry from matching: its name, the host and the found address
    // are all x in its row, and the result is still false.
    KSmartPtr<RFBServerSettings> noAddress =
        RFBServerSettings::settingsWithConnectionType(str("connectionTypeVNC"), str("x"), nullptr, nullptr);
    struct Row {
        RFBServerSettings* entry;
        const char* host;
        const char* address;
        const char* type;
        int64_t port;
        bool matches;
    };
    // The first row agrees in address, type and port; the next two change the port to 5900 and
    // then the type, and either difference is enough to refuse. In the fourth the address text
    // stands in the host and no address is set, which still matches.
    const Row rows[] = {
        {vnc, "box", "192.168.1.5", "connectionTypeVNC", 5901, true},
        {vnc, "box", "192.168.1.5", "connectionTypeVNC", 5900, false},
        {vnc, "box", "192.168.1.5", "connectionTypeRDP", 5901, false},
        {vnc, "192.168.1.5", nullptr, "connectionTypeVNC", 5901, true},
        {vnc, "box", "192.168.1.6", "connectionTypeVNC", 5901, false},
        // The host name counts when the network address text differs.
        {byHost, "desk.lan", "10.1.1.1", "connectionTypeRDP", 3389, true},
        {byHost, "DESK.lan", "10.1.1.1", "connectionTypeRDP", 3389, false},
        {noAddress, "x", "x", "connectionTypeVNC", 5900, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.host) + " " + row.type + " " + std::to_string(row.port));
        KSmartPtr<VLServerInfo> server = foundAt(row.host, row.address, row.type, row.port);
        VLServerInfoConnection* connection =
            kQueryClass<VLServerInfoConnection>(server->connections()->objectPointerAtIndex(0));
        EXPECT_EQ(row.matches, VLServerList::entryMatchesServer(row.entry, server, connection));
        EXPECT_EQ(row.matches, VLServerList::entryMatchesServer(row.entry, server, nullptr));
    }
    // A socket address is compared by its text.
    KSmartPtr<VLServerInfo> socket = found("box", "connectionTypeVNC", 5901);
    socket->setAddress(KSocketAddress::addressWithString(str("192.168.1.5")));
    EXPECT_TRUE(VLServerList::entryMatchesServer(vnc, socket, nullptr));
}

// Both computers fit the one entry. Each fitting connection gets the entry's UID, but the entry
// holds a single scannedServerInfo, so the later computer in the array overwrites the earlier:
// second stays and first is dropped.
TEST_F(VLServerListMatchingTest, MarksFoundConnectionsAndKeepsTheLastMatchingComputer) {
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "192.168.1.5", 0, {"G1"});
    KSmartPtr<VLServerInfo> first = foundAt("a", "192.168.1.5", "connectionTypeVNC", 5900);
    first->addConnection(str("connectionTypeRDP"), 3389);
    KSmartPtr<VLServerInfo> second = foundAt("b", "192.168.1.5", "connectionTypeVNC", 5900);
    list->matchFoundServers(arr({first, second}));

    EXPECT_EQ(second.get(), office->scannedServerInfo().get());
    auto matched = [](VLServerInfo* info, uint64_t index) {
        return text(
            kQueryClass<VLServerInfoConnection>(info->connections()->objectPointerAtIndex(index))->matchedServerUid());
    };
    const std::string vncOfFirst = matched(first, first->indexOfConnectionType(str("connectionTypeVNC")));
    const std::string rdpOfFirst = matched(first, first->indexOfConnectionType(str("connectionTypeRDP")));
    EXPECT_EQ(text(office->serverUid()), vncOfFirst);
    EXPECT_EQ("(null)", rdpOfFirst);
    EXPECT_EQ(text(office->serverUid()), matched(second, 0));
}

TEST_F(VLServerListMatchingTest, CloudHostsMatchTheirCloudComputerWithoutAnAddress) {
    list->cloudMachineListReceived(true, arr({machine("m-17", "Box", {{"connectionTypeVNC", 5900}})}));
    KSmartPtr<VLServerInfo> nearby = found("m-17", "connectionTypeVNC", 5900);
    // The host becomes the machine identifier followed by cloudSuffix(). That form is what ties
    // the connection to the cloud computer m-17, whose entry UID is uidm-17.
    nearby->setHost(str("m-17")->stringByAppendingString(cloudSuffix()));
    list->matchFoundServers(arr({nearby}));
    EXPECT_EQ(
        "uidm-17",
        text(kQueryClass<VLServerInfoConnection>(nearby->connections()->objectPointerAtIndex(0))->matchedServerUid()));
}

TEST_F(VLServerListMatchingTest, TheCloudListReplacesTheCloudComputersAndClearsTheirMatches) {
    KSmartPtr<RFBServerSettings> tied = save("connectionTypeVNC", "Tied", "m-5", 0, {"G2"});
    // This identifier is the difference that counts between the two entries. Both get the same
    // found computer by hand below, and when the cloud list is replaced only the entry with a
    // machine UID loses it.
    tied->setAgentMachineUID(str("m-5"));
    KSmartPtr<RFBServerSettings> plain = save("connectionTypeVNC", "Plain", "10.0.0.9", 0, {"G3"});
    KSmartPtr<VLServerInfo> stale = found("10.0.0.9", "connectionTypeVNC", 5900);
    plain->setScannedServerInfo(stale);
    tied->setScannedServerInfo(stale);
    // One group for each entry: G1 for the coming cloud computer, G2 for tied, G3 for plain. The
    // group UIDs told later thus show which entries were affected.
    list->addScanners(arr({VLNetScannerStored::create(str("G1"), str("One"), list),
                           VLNetScannerStored::create(str("G2"), str("Two"), list),
                           VLNetScannerStored::create(str("G3"), str("Three"), list)}));

    list->cloudMachineListReceived(true, arr({machine("m-17", "Box", {{"connectionTypeVNC", 5900}}, {"G1"})}));
    EXPECT_TRUE(list->cloudListLoaded());
    ASSERT_FALSE(list->storedServerWithMachineUID(str("m-17")).isNull());
    EXPECT_EQ(3u, list->storedServers()->count());

    recorder->lines.clear();
    list->cloudMachineListReceived(false, KMutableArray::array());
    EXPECT_FALSE(list->cloudListLoaded());
    EXPECT_TRUE(list->storedServerWithMachineUID(str("m-17")).isNull());
    EXPECT_EQ(2u, list->storedServers()->count());
    // The entry tied to a cloud machine lost its match; the plain one kept it.
    EXPECT_TRUE(tied->scannedServerInfo().isNull());
    EXPECT_EQ(stale.get(), plain->scannedServerInfo().get());
    std::vector<std::string> told = recorder->with("servers ");
    // Sorting leaves the order of the notifications out of the check. G1 lost its cloud computer
    // and G2 holds the entry whose match was cleared; G3 is not told, as plain did not change.
    std::sort(told.begin(), told.end());
    // The nearby computers are matched with the new entries too.
    EXPECT_EQ(
        (std::vector<std::string>{"servers G1", "servers G2", "servers __allServers__", "servers __unifiedScanner__"}),
        told);
    EXPECT_EQ((std::vector<std::string>{"cloudList 0"}), recorder->with("cloudList"));
}

// A group's check follows other rules than matchFoundServers(): only the host name is compared,
// and the first fitting computer wins. byAddress comes first and has the entry's text as its
// address, yet its host is other, so office gets first and second does not replace it.
TEST_F(VLServerListMatchingTest, AGroupsCheckSetsItsEntriesByHostName) {
    KSmartPtr<RFBServerSettings> office = save("connectionTypeVNC", "Office", "pc.lan", 0, {"G1"});
    KSmartPtr<RFBServerSettings> tied = save("connectionTypeVNC", "Tied", "pc.lan", 0, {"G1"});
    // Same address as office, but tied to a cloud machine, so the group's check passes it over.
    tied->setAgentMachineUID(str("m-5"));
    KSmartPtr<VLNetScannerStored> group = VLNetScannerStored::create(str("G1"), str("One"), list);
    list->addScanners(arr({group}));
    KSmartPtr<VLServerInfo> first = foundAt("pc.lan", "10.0.0.1", "connectionTypeVNC", 5900);
    KSmartPtr<VLServerInfo> second = foundAt("pc.lan", "10.0.0.2", "connectionTypeVNC", 5900);
    KSmartPtr<VLServerInfo> byAddress = foundAt("other", "pc.lan", "connectionTypeVNC", 5900);

    recorder->lines.clear();
    group->serversObservers.notifyAll(group.get(), arr({byAddress, first, second}).get());
    EXPECT_EQ(first.get(), office->scannedServerInfo().get());
    EXPECT_TRUE(tied->scannedServerInfo().isNull());
    EXPECT_EQ((std::vector<std::string>{"servers G1"}), recorder->lines);

    // A new check clears the matches while it runs; a finished one tells the two lists in order.
    recorder->lines.clear();
    group->startObservers.notifyAll(group.get());
    EXPECT_TRUE(office->scannedServerInfo().isNull());
    group->finishObservers.notifyAll(group.get());
    EXPECT_EQ((std::vector<std::string>{"started G1", "servers G1", "servers G1", "finished G1"}), recorder->lines);
}

TEST_F(VLServerListMatchingTest, FoundAddressesGoToTheConnectionOptions) {
    KSmartPtr<VLServerInfo> mac = foundAt("mac.local.", "192.168.1.7", "connectionTypeVNC", 5900);
    KSmartPtr<VLServerInfo> same = foundAt("10.0.0.3", "10.0.0.3", "connectionTypeVNC", 5900);
    KSmartPtr<VLServerInfo> nameless = kNew<VLServerInfo>(str("x"), nullptr);
    nameless->setAddress(str("10.0.0.4"));
    // A DNS name is not tied to the address it was found at.
    KSmartPtr<VLServerInfo> dns = foundAt("box.example.org", "10.0.0.5", "connectionTypeVNC", 5900);
    list->recordServerAddresses(arr({mac, same, nameless, dns}));
    // Fetched once and read again after the later calls, so the checks also need the list to
    // update this same dictionary instead of putting a new one in its place.
    KSmartPtr<KMutableDictionary> options = list->connectionOptions();
    EXPECT_EQ("[\"192.168.1.7\"]", show(options->objectForKey(str("mac.local."))));
    EXPECT_EQ(1u, options->count());
    EXPECT_EQ((std::vector<std::string>{"options"}), recorder->lines);
    // A later computer of the same name replaces the address; nothing is removed.
    list->recordServerAddresses(arr({foundAt("mac.local.", "192.168.1.8", "connectionTypeVNC", 5900)}));
    EXPECT_EQ("[\"192.168.1.8\"]", show(options->objectForKey(str("mac.local."))));
    list->recordServerAddresses(nullptr);
    EXPECT_EQ(1u, options->count());
}

}  // namespace
