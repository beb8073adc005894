#include "entries/VLServerInfo.h"

#include "ModelTestSupport.h"
#include "core/KRange.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLServerInfoConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "VNC 5900, RDP 3389" style: the order a reader of a failure can check at a glance.
std::string order(VLServerInfo* info) {
    std::string text;
    KSmartPtr<KMutableArray> connections = info->connections();
    for (uint64_t i = 0; i < connections->count(); ++i) {
        VLServerInfoConnection* c = kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(i));
        std::string type = c->connectionType()->UTF8String();
        type = type.substr(strlen("connectionType"));
        if (!text.empty())
            text += ", ";
        text += type + " " + std::to_string(c->port());
    }
    return text;
}

struct Added {
    const char* type;
    int64_t port;
};

TEST(VLServerInfoTest, ConnectionsKeepRankOrder) {
    struct Row {
        const char* name;
        std::vector<Added> added;
        const char* expected;
    };
    const Row rows[] = {
        {"standardPortsFirst",
         {{"connectionTypeRDP", 3389},
          {"connectionTypeVNC", 5901},
          {"connectionTypeVNC", 5900},
          {"connectionTypeSSH", 22}},
         "VNC 5900, VNC 5901, RDP 3389, SSH 22"},
        {"sshOtherPortAfterStandard", {{"connectionTypeSSH", 2222}, {"connectionTypeSSH", 22}}, "SSH 22, SSH 2222"},
        {"rdpOtherPortAfterStandard", {{"connectionTypeRDP", 3390}, {"connectionTypeRDP", 3389}}, "RDP 3389, RDP 3390"},
        // Equal ranks stay in the order they were found.
        {"vuneSharesRankWithVnc5900",
         {{"connectionTypeSSH", 22}, {"connectionTypeVLP", 5999}, {"connectionTypeVNC", 5900}},
         "VLP 5999, VNC 5900, SSH 22"},
        {"equalRanksStable",
         {{"connectionTypeVNC", 5903}, {"connectionTypeVNC", 5901}, {"connectionTypeVNC", 5902}},
         "VNC 5903, VNC 5901, VNC 5902"},
        {"unknownTypeRanksFirst", {{"connectionTypeRDP", 3389}, {"connectionTypeHTTP", 80}}, "HTTP 80, RDP 3389"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str("n"), str("h"));
        for (const Added& a : row.added)
            info->addConnection(str(a.type), a.port);
        EXPECT_EQ(row.expected, order(info));
    }
}

TEST(VLServerInfoTest, TypedAddsFillTheirFields) {
    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str("n"), nullptr);
    info->addVLPConnection(5999, false);
    info->addVNCConnection(5900, 3, 889);
    info->addConnection(str("connectionTypeVNC"), 5901);
    KSmartPtr<KMutableArray> connections = info->connections();
    ASSERT_EQ(3u, connections->count());
    auto at = [&](uint64_t i) { return kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(i)); };
    EXPECT_EQ("VLP 5999, VNC 5900, VNC 5901", order(info));
    EXPECT_FALSE(at(0)->tcpTransport());
    EXPECT_EQ(0, at(0)->rfbMajorVersion());
    EXPECT_TRUE(at(1)->tcpTransport());
    EXPECT_EQ(3, at(1)->rfbMajorVersion());
    EXPECT_EQ(889, at(1)->rfbMinorVersion());
    EXPECT_EQ(0, at(2)->rfbMajorVersion());
    EXPECT_EQ(0, at(2)->rfbMinorVersion());
}

TEST(VLServerInfoTest, LooksUpConnectionsByTypeAndPort) {
    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str("n"), str("h"));
    info->addConnection(str("connectionTypeRDP"), 3389);
    info->addConnection(str("connectionTypeVNC"), 5901);
    info->addConnection(str("connectionTypeSSH"), 22);
    info->addConnection(str("connectionTypeVNC"), 5900);
    struct Row {
        const char* name;
        const char* type;
        int32_t port;  // -1: look up by type only
        uint64_t expected;
    };
    const Row rows[] = {
        {"rdpStandard", "connectionTypeRDP", 3389, 2}, {"rdpOtherPortMissing", "connectionTypeRDP", 3390, KNotFound},
        {"vncSecond", "connectionTypeVNC", 5901, 1},   {"typeFirstVnc", "connectionTypeVNC", -1, 0},
        {"typeSsh", "connectionTypeSSH", -1, 3},       {"typeMissing", "connectionTypeVLP", -1, KNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        uint64_t index = row.port < 0 ? info->indexOfConnectionType(str(row.type))
                                      : info->indexOfConnection(str(row.type), row.port);
        EXPECT_EQ(row.expected, index);
    }
    EXPECT_EQ(static_cast<uint64_t>(INT64_MAX), KNotFound);

    KSmartPtr<KMutableArray> desktops = info->remoteDesktopConnections();
    EXPECT_EQ(3u, desktops->count());
    EXPECT_NE(static_cast<KArray*>(info->connections().get()), static_cast<KArray*>(desktops.get()));
    for (uint64_t i = 0; i < desktops->count(); ++i) {
        VLServerInfoConnection* c = kQueryClass<VLServerInfoConnection>(desktops->objectPointerAtIndex(i));
        EXPECT_FALSE(KString::stringsEqual(str("connectionTypeSSH"), c->connectionType()));
    }
}

TEST(VLServerInfoTest, ReachabilityDependsOnOrigin) {
    struct Row {
        const char* name;
        bool cloud;
        bool online;
        bool serviceName;
        bool reachable;
        bool hasConnection;
        bool expected;
    };
    const Row rows[] = {
        {"cloudOnline", true, true, false, false, false, true},
        {"cloudOfflineWithConnections", true, false, false, true, true, false},
        {"cloudOfflineWithServiceName", true, false, true, false, false, true},
        {"networkFlagged", false, false, false, true, false, true},
        {"networkServiceName", false, false, true, false, false, true},
        {"networkWithConnection", false, false, false, false, true, true},
        {"networkNothing", false, true, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str("n"), row.cloud ? cloudHost("M1") : str("host.lan"));
        info->setOnline(row.online);
        info->setHasServiceName(row.serviceName);
        info->setReachable(row.reachable);
        if (row.hasConnection)
            info->addConnection(str("connectionTypeVNC"), 5900);
        EXPECT_EQ(row.expected, info->isReachable());
    }
    // The suffix alone is a cloud computer with an empty identifier.
    KSmartPtr<VLServerInfo> bare = kNew<VLServerInfo>(str("n"), RFBServerSettings::cloudHostSuffix());
    KSmartPtr<KString> machine = bare->hostWithoutCloudSuffix();
    ASSERT_FALSE(machine.isNull());
    EXPECT_EQ(0u, machine->length());
    bare->addConnection(str("connectionTypeVNC"), 5900);
    EXPECT_FALSE(bare->isReachable());
}

TEST(VLServerInfoTest, CloudFlagsFromCapabilitiesAndPermissions) {
    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>();
    KSmartPtr<KMutableArray> capabilities = KMutableArray::array();
    capabilities->addObject(str("files"));
    info->setChatSupported(capabilities);
    EXPECT_FALSE(info->isChatSupported());
    capabilities->addObject(str("chat"));
    info->setChatSupported(capabilities);
    EXPECT_TRUE(info->isChatSupported());
    info->setChatSupported(nullptr);
    EXPECT_FALSE(info->isChatSupported());

    KSmartPtr<KMutableDictionary> permissions = KMutableDictionary::mutableDictionary();
    permissions->setObjectForKey(KNumber::trueNumber(), str("allow_system_actions"));
    info->setSystemPermissions(permissions);
    EXPECT_FALSE(info->allowSystemReporting());
    EXPECT_TRUE(info->allowSystemActions());
    info->setSystemPermissions(nullptr);
    EXPECT_FALSE(info->allowSystemActions());
    EXPECT_EQ(-1, info->sessionCount());
}

TEST(VLServerInfoTest, EqualityComparesIdentityNotReports) {
    auto make = [] {
        KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(str("Mac"), str("mac.lan"));
        info->addConnection(str("connectionTypeVNC"), 5900);
        return info;
    };
    struct Row {
        const char* name;
        void (*change)(VLServerInfo*);
        bool equal;
    };
    const Row rows[] = {
        {"same", [](VLServerInfo*) {}, true},
        {"os", [](VLServerInfo* i) { i->setOs(str("linux")); }, true},
        {"online", [](VLServerInfo* i) { i->setOnline(true); }, true},
        {"serverUid", [](VLServerInfo* i) { i->setServerUid(str("U")); }, true},
        {"osVersion", [](VLServerInfo* i) { i->setOsVersion(str("11.0")); }, true},
        {"name", [](VLServerInfo* i) { i->setName(str("Other")); }, false},
        {"nameNull", [](VLServerInfo* i) { i->setName(nullptr); }, false},
        {"host", [](VLServerInfo* i) { i->setHost(str("other.lan")); }, false},
        {"address", [](VLServerInfo* i) { i->setAddress(str("10.0.0.1")); }, false},
        {"sessionCount", [](VLServerInfo* i) { i->setSessionCount(2); }, false},
        {"connectionPort",
         [](VLServerInfo* i) {
             i->connections()->removeAllObjects();
             i->addConnection(str("connectionTypeVNC"), 5901);
         },
         false},
        {"extraConnection", [](VLServerInfo* i) { i->addConnection(str("connectionTypeRDP"), 3389); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<VLServerInfo> a = make();
        KSmartPtr<VLServerInfo> b = make();
        row.change(b);
        EXPECT_EQ(row.equal, a->isEqual(b));
        EXPECT_EQ(row.equal, b->isEqual(a));
    }
    KSmartPtr<VLServerInfo> a = make();
    EXPECT_FALSE(a->isEqual(str("Mac")));
    EXPECT_FALSE(a->isEqual(nullptr));
    // Shared, not duplicated.
    EXPECT_EQ(static_cast<KObject*>(a.get()), a->copy().get());
}

TEST(VLServerInfoTest, ConnectionEqualityIgnoresVersion) {
    KSmartPtr<VLServerInfoConnection> a = kNew<VLServerInfoConnection>(str("connectionTypeVNC"), 5900);
    KSmartPtr<VLServerInfoConnection> b = kNew<VLServerInfoConnection>(str("connectionTypeVNC"), 5900);
    b->setRFBVersion(3, 889);
    b->setTcpTransport(false);
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_FALSE(a->isEqual(kNew<VLServerInfoConnection>(str("connectionTypeVNC"), 5901)));
    EXPECT_FALSE(a->isEqual(kNew<VLServerInfoConnection>(str("connectionTypeRDP"), 5900)));
    EXPECT_FALSE(a->isEqual(kNew<VLServerInfoConnection>(nullptr, 5900)));
    EXPECT_TRUE(kNew<VLServerInfoConnection>(nullptr, 1)->isEqual(kNew<VLServerInfoConnection>(nullptr, 1)));
    EXPECT_FALSE(a->isEqual(str("connectionTypeVNC")));
}

TEST(VLServerInfoTest, Descriptions) {
    KSmartPtr<VLServerInfo> minimal = kNew<VLServerInfo>(str("Mac"), nullptr);
    minimal->setOs(str("macOS"));
    minimal->addConnection(str("connectionTypeVNC"), 5900);
    minimal->addConnection(str("connectionTypeSSH"), 22);
    EXPECT_STREQ("<VLServerInfo: name Mac os macOS  connectionTypeVNC on 5900\nconnectionTypeSSH on 22\n:>>>",
                 minimal->description()->UTF8String());

    KSmartPtr<VLServerInfo> full = kNew<VLServerInfo>(str("Pc"), str("pc.lan"));
    full->setAddress(str("10.1.2.3"));
    full->setServerUid(str("U1"));
    EXPECT_STREQ("<VLServerInfo: name Pc host pc.lan  addr 10.1.2.3 serveruid: U1 :>>>",
                 full->description()->UTF8String());

    KSmartPtr<VLServerInfoConnection> c = kNew<VLServerInfoConnection>(str("connectionTypeRDP"), 3389);
    std::string text = c->description()->UTF8String();
    EXPECT_EQ(0u, text.find("<VLServerInfoConnection {"));
    EXPECT_NE(std::string::npos, text.find("}: connectionTypeRDP>"));
    std::string none = kNew<VLServerInfoConnection>(nullptr, 0)->description()->UTF8String();
    EXPECT_NE(std::string::npos, none.find("}: NULL>"));
}

}  // namespace
