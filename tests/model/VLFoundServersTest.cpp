// Found hosts as server info records: which name and host a record gets and which connections
// its services give (a table of hosts as the scanners report them).
#include "serverlist/VLFoundServers.h"
#include "KNetScannerServer.h"
#include "KNetScannerServiceRFB.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A missing string becomes visible text, so a record without a name fails a comparison with a
// readable value instead of crashing the test.
std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

// The defaults describe a service that was found and reports no version, which is the common case
// in the table. A row passes valid = false for a port that did not answer.
KSmartPtr<KNetScannerService> service(int32_t proto, uint64_t port, bool valid = true, uint32_t major = 0,
                                      uint32_t minor = 0) {
    return KNetScannerService::serviceWithType(proto, port, valid, major, minor);
}

// The pairs are written as key and value, but setObjectForKey takes the value first, hence second
// before first.
KSmartPtr<KDictionary> txt(std::initializer_list<std::pair<const char*, const char*>> entries) {
    KSmartPtr<KMutableDictionary> dictionary = KMutableDictionary::dictionary();
    for (const auto& entry : entries)
        dictionary->setObjectForKey(KString::stringWithUTF8String(entry.second),
                                    KString::stringWithUTF8String(entry.first));
    return dictionary;
}

// "type:port[:major.minor|:udp]" for every connection, in the record's order.
std::string connections(VLServerInfo* info) {
    std::string out;
    KSmartPtr<KMutableArray> list = info->connections();
    // A record without a connection list gives the same empty text as one with an empty list, so
    // the table does not tell the two apart.
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        KSmartPtr<VLServerInfoConnection> c = list->objectOfClassAtIndex<VLServerInfoConnection>(i);
        out += (out.empty() ? "" : " ") + text(c->connectionType()) + ":" + std::to_string(c->port());
        if (text(c->connectionType()) == "connectionTypeVNC")
            out += ":" + std::to_string(c->rfbMajorVersion()) + "." + std::to_string(c->rfbMinorVersion());
        if (text(c->connectionType()) == "connectionTypeVLP" && !c->tcpTransport())
            out += ":udp";
    }
    return out;
}

}  // namespace

TEST(VLFoundServersTest, HostsBecomeServerInfos) {
    struct Case {
        const char* name;
        KSmartPtr<KNetScannerServer> host;
        const char* infoName;
        const char* infoHost;
        bool namedByService;
        const char* connections;
    };
    KSmartPtr<KNetScannerServer> bonjour = KNetScannerServer::initWithString(KSTR("mypc.local."));
    // This host has three candidate names: the host name, the announced service name and the
    // NetBIOS name. The expected record is called "My PC", so the service name wins, and
    // hasServiceName must then be true.
    KSmartPtr<KNetScannerService> announced = service(protoVUNE, 5999);
    announced->serviceName = KSTR("My PC");
    bonjour->addService(announced);
    bonjour->setNetBIOSName(KSTR("MYPC"));

    KSmartPtr<KNetScannerServer> swept = KNetScannerServer::initWithString(KSTR("10.0.0.7"));
    // Port 5901 with version 3.8 must come out as "connectionTypeVNC:5901:3.8", which shows that
    // the port and both version numbers reach the connection.
    swept->addService(service(protoRFB, 5901, true, 3, 8));
    swept->addService(service(protoSSH, 22));
    swept->addService(service(protoRDP, 3389, false));  // not there: no connection

    KSmartPtr<KNetScannerServer> dns = KNetScannerServer::initWithString(KSTR("box.example.org"));
    // Both the name and the host of the record are expected as "fd00::0002", with the last group
    // padded to four digits, and not in the form given here.
    KSmartPtr<KNetScannerServer> v6 = KNetScannerServer::initWithString(KSTR("fd00::2"));

    KSmartPtr<KNetScannerServer> both = KNetScannerServer::initWithString(KSTR("10.0.0.8"));
    // UDP is added before TCP on purpose. The record must still hold a single VLP connection on
    // the TCP port 5999, so the choice cannot depend on the order of the services.
    both->addService(service(protoVUNEUDP, 6000));
    both->addService(service(protoVUNE, 5999));
    KSmartPtr<KNetScannerServer> udpOnly = KNetScannerServer::initWithString(KSTR("10.0.0.9"));
    udpOnly->addService(service(protoVUNEUDP, 6000));

    KSmartPtr<KNetScannerServer> agent = KNetScannerServer::initWithString(KSTR("10.0.0.10"));
    KSmartPtr<KNetScannerService> agentService = service(protoVUNEAgent, 5950);
    // The three entries come back at the end of the test: "vlp" as vlpService, "vlp_ft" with "0"
    // as a false vlpFileService, and "os" as the system name.
    agentService->txtRecord = txt({{"vlp", "1"}, {"vlp_ft", "0"}, {"os", "linux"}});
    agent->addService(agentService);

    KSmartPtr<KNetScannerServer> nothing = KNetScannerServer::initWithString(KSTR("10.0.0.11"));
    nothing->addService(service(protoAMT, 16992));
    nothing->addService(service(protoARD, 3283));

    const Case cases[] = {
        {"instance name first", bonjour, "My PC", "mypc.local.", true, "connectionTypeVLP:5999"},
        {"an address and nothing else", swept, "10.0.0.7", "10.0.0.7", false,
         "connectionTypeVNC:5901:3.8 connectionTypeSSH:22"},
        {"a DNS name gives its first label", dns, "box", "box.example.org", false, ""},
        {"an IPv6 text stays whole", v6, "fd00::0002", "fd00::0002", false, ""},
        {"VUNE over TCP and UDP", both, "10.0.0.8", "10.0.0.8", false, "connectionTypeVLP:5999"},
        {"VUNE over UDP only", udpOnly, "10.0.0.9", "10.0.0.9", false, "connectionTypeVLP:6000:udp"},
        {"the agent", agent, "10.0.0.10", "10.0.0.10", false, "connectionTypeVLP:5950"},
        {"AMT and ARD give nothing", nothing, "10.0.0.11", "10.0.0.11", false, ""},
    };
    // The report holds the eight hosts of the table and one string that is not a host. Eight
    // records must come back: the string is dropped without leaving a gap.
    KSmartPtr<KMutableArray> report = KMutableArray::array();
    for (const Case& c : cases)
        report->addObject(c.host);
    report->addObject(KSTR("not a host"));
    KSmartPtr<KMutableArray> infos = VLFoundServers::serverInfosForHosts(report);
    ASSERT_EQ(infos->count(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Records are matched to cases by index, which holds because they come back in the order
        // of the report.
        KSmartPtr<VLServerInfo> info = infos->objectOfClassAtIndex<VLServerInfo>(i);
        ASSERT_TRUE(info);
        EXPECT_EQ(text(info->name()), c.infoName);
        EXPECT_EQ(text(info->host()), c.infoHost);
        EXPECT_EQ(info->hasServiceName(), c.namedByService);
        EXPECT_EQ(connections(info), c.connections);
    }
    // Index 6 is the row "the agent". Inserting a row before it in the table means changing this
    // number too.
    KSmartPtr<VLServerInfo> agentInfo = infos->objectOfClassAtIndex<VLServerInfo>(6);
    EXPECT_TRUE(agentInfo->vlpService());
    EXPECT_FALSE(agentInfo->vlpFileService());
    EXPECT_EQ(text(agentInfo->os()), "linux");
}
