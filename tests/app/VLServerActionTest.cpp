// Server actions: what a selection of entries offers, in order and grouping, with the titles the
// user sees; which entries can be observed; and what performing an action does, through the real
// dispatcher (sessions open on the scripted connection) and the recording main window.
#include "DispatcherTestSupport.h"

#include "../KeModules/CloudTestLoop.h"
#include "../KeModules/FakeCloudService.h"

#include "AppTestDoubles.h"
#include "MultiViewerTestSupport.h"
#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KURL.h"
#include "dispatcher/VLMultiViewerController.h"
#include "dispatcher/VLServerAction.h"
#include "entries/RFBSettings.h"
#include "entries/VLServerInfo.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLServerList.h"

#include <algorithm>

namespace {

KSmartPtr<RFBServerSettings> entry(const char* type, const char* uid) {
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KString::stringWithUTF8String(type), KString::stringWithUTF8String(uid), KSTR("fake.invalid"), nullptr);
    settings->setServerUid(KString::stringWithUTF8String(uid));
    return settings;
}

KSmartPtr<KArray> uids(std::initializer_list<const char*> names) {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (const char* name : names)
        list->addObject(KString::stringWithUTF8String(name));
    return list;
}

// "name@uid 'title'" for the mode actions, "name@uid" for the others, "*" for menu-only ones,
// joined by " | ".
std::string describe(KArray* actions) {
    std::string all;
    for (uint64_t i = 0; actions && i < actions->count(); ++i) {
        VLServerAction* action = kQueryClass<VLServerAction>(actions->objectAtIndex(i));
        const std::string name = action->name()->UTF8String();
        std::string line = name;
        if (KString* uid = kQueryClass<KString>(action->info()->objectForKey(KSTR("serverUID")).get()))
            line += std::string("@") + uid->UTF8String();
        if (name == "control" || name == "observe" || name == "curtain")
            line += std::string(" '") + VLServerAction::title(action)->UTF8String() + "'";
        KNumber* menuOnly = kQueryClass<KNumber>(action->info()->objectForKey(KSTR("isMenuOnly")).get());
        if (menuOnly && menuOnly->boolValue())
            line += "*";
        all += (all.empty() ? "" : " | ") + line;
    }
    return all;
}

class ServerActionTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        appCalls().clear();
        // A: VNC, M: VNC on an Apple server, R: RDP, all stored; F: a computer found on the
        // network that stands for A; G: an RDP computer found that stands for A; N: a VNC
        // computer found that matches nothing.
        m_a = entry("connectionTypeVNC", "A");
        KSmartPtr<RFBServerSettings> apple = entry("connectionTypeVNC", "M");
        kQueryClass<RFBSettings>(apple)->setServerType(KSTR("apple"));
        addStoredServer(m_a);
        addStoredServer(apple);
        addStoredServer(entry("connectionTypeRDP", "R"));
        addFoundServer(entry("connectionTypeVNC", "F"), m_a);
        addFoundServer(entry("connectionTypeRDP", "G"), m_a);
        addFoundServer(entry("connectionTypeVNC", "N"), nullptr);
    }
    void TearDown() override {
        m_a = nullptr;
        clearServerEntries();
        appCalls().clear();
        DispatcherTestBase::TearDown();
    }

    KResult perform(const char* name, const char* uid, KArray* list = nullptr) {
        KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
        if (uid)
            options->setObjectForKey(KString::stringWithUTF8String(uid), KSTR("serverUID"));
        if (list)
            options->setObjectForKey(list, KSTR("serverUIDs"));
        return m_dispatcher->performServerAction(KString::stringWithUTF8String(name), options);
    }

    KSmartPtr<RFBServerSettings> m_a;
};

}  // namespace

TEST_F(ServerActionTest, ASelectionOffersItsActionsInOrder) {
    struct Row {
        std::initializer_list<const char*> selection;
        bool inAllComputers;
        const char* expected;
    };
    const Row rows[] = {
        {{}, true, ""},
        {{"X"}, true, ""},
        {{"A", "M"}, true, "multiView | remove*"},
        {{"A", "M"}, false, "multiView | removeFromGroup*"},
        {{"A", "N"}, true, "multiView"},
        {{"M"},
         false,
         "control@M 'Control (Screen Sharing)' | curtain@M 'Curtain (Screen Sharing)' | "
         "observe@M 'Observe (Screen Sharing)' | edit@M | _flex | _separator* | edit@M* | duplicate@M* | "
         "removeFromGroup*"},
        {{"R"}, true, "control@R 'Control (RDP)' | edit@R | _flex | _separator* | edit@R* | duplicate@R* | remove*"},
        {{"F"},
         true,
         "control@A 'Control (VNC)' | observe@A 'Observe (VNC)' | _flex | _separator* | makeNewConnection@F*"},
        {{"N"}, true, "control@N 'Control (VNC)' | observe@N 'Observe (VNC)' | _flex"},
    };
    for (const Row& row : rows) {
        KSmartPtr<KArray> selection = uids(row.selection);
        EXPECT_EQ(describe(VLServerAction::actionsForServers(selection, row.inAllComputers, m_dispatcher)),
                  row.expected)
            << describe(selection) << " " << row.inAllComputers;
    }
    EXPECT_EQ(describe(VLServerAction::actionsForServers(nullptr, true, m_dispatcher)), "");
}

TEST_F(ServerActionTest, ALiveEntryOffersOnlyItsConnectionActions) {
    KSmartPtr<VLConnection> record = m_dispatcher->openConnection(m_a, 0);
    ASSERT_TRUE(record);
    EXPECT_TRUE(m_dispatcher->hasConnectionForServer(KSTR("A")));
    EXPECT_FALSE(m_dispatcher->hasConnectionForServer(KSTR("M")));
    EXPECT_EQ(describe(VLServerAction::actionsForServers(uids({"A"}), true, m_dispatcher)),
              "control@A 'Control (VNC)' | observe@A 'Observe (VNC)' | _flex");
    // What the control interface sees: names and targets, in the same order.
    KSmartPtr<KArray> offered = m_dispatcher->actionsForServers(uids({"A"}));
    ASSERT_TRUE(offered);
    ASSERT_EQ(offered->count(), 3u);
    KDictionary* first = kQueryClass<KDictionary>(offered->objectAtIndex(0));
    EXPECT_STREQ(kQueryClass<KString>(first->objectForKey(KSTR("name")).get())->UTF8String(), "control");
    EXPECT_STREQ(kQueryClass<KString>(first->objectForKey(KSTR("serverUID")).get())->UTF8String(), "A");
    EXPECT_FALSE(m_dispatcher->actionsForServers(uids({"X"})));
    record = nullptr;
}

TEST_F(ServerActionTest, TitlesAndDescriptions) {
    const std::pair<const char*, const char*> titles[] = {
        {"edit", "Edit..."},
        {"removeFromCloud", "Remove from console"},
        {"hubLaunchApps", "Start apps"},
        {"control", "Control"},
        {"frobnicate", "frobnicate"},
    };
    for (const auto& title : titles) {
        KSmartPtr<VLServerAction> action = kNew<VLServerAction>(KString::stringWithUTF8String(title.first), nullptr);
        EXPECT_STREQ(VLServerAction::title(action)->UTF8String(), title.second) << title.first;
    }
    KSmartPtr<VLServerAction> bare = kNew<VLServerAction>(KSTR("_flex"), nullptr);
    EXPECT_STREQ(bare->description()->UTF8String(), "\n<VLServerAction: _flex>");
}

TEST_F(ServerActionTest, OnlyVNCAndVUNEEntriesCanBeObserved) {
    const std::pair<const char*, bool> rows[] = {{"A", true}, {"R", false}, {"F", true}, {"G", true}, {"N", true}};
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    for (const auto& row : rows)
        EXPECT_EQ(serverSupportsObserve(list->serverWithUID(KString::stringWithUTF8String(row.first))), row.second)
            << row.first;
    EXPECT_FALSE(serverSupportsObserve(nullptr));
}

TEST_F(ServerActionTest, ModeActionsOpenSessionsInTheirMode) {
    struct Row {
        const char* name;
        const char* uid;
        bool opens;
        uint32_t flags;
    };
    const Row rows[] = {
        {"observe", "A", true, kVLConnectionFlagObserve},
        {"curtain", "M", true, kVLConnectionFlagCurtain},
        {"control", "A", true, 0},
        {"control", "X", false, 0},
        {"control", nullptr, false, 0},
    };
    for (const Row& row : rows) {
        const KResult result = perform(row.name, row.uid);
        EXPECT_EQ(kFailed(result), !row.opens) << row.name << " " << (row.uid ? row.uid : "-");
        ASSERT_EQ(m_dispatcher->connections()->count(), row.opens ? 1u : 0u) << row.name;
        if (row.opens) {
            KSmartPtr<VLConnection> record = onlyRecord();
            EXPECT_EQ(record->flags() & (kVLConnectionFlagObserve | kVLConnectionFlagCurtain), row.flags) << row.name;
            m_dispatcher->dropConnection(record, nullptr);
        }
        settle();
    }
}

TEST_F(ServerActionTest, EntryActionsReachTheMainWindow) {
    struct Row {
        const char* name;
        const char* uid;
        bool withList;
        const char* call;  // null: nothing is called and the action fails
    };
    const Row rows[] = {
        {"duplicate", "A", false, "main.duplicateServer A"},
        {"edit", "R", false, "main.editServer R"},
        {"remove", nullptr, true, "main.removeServers A,M"},
        {"removeFromCloud", nullptr, true, "main.removeServers A,M"},
        {"removeFromGroup", nullptr, true, "main.removeFromGroup A,M"},
        {"makeNewConnection", "F", false, "main.makeNewConnection F"},
        {"remove", "A", false, nullptr},
        {"duplicate", "X", false, nullptr},
        {"edit", nullptr, false, nullptr},
        {"frobnicate", "A", false, nullptr},
    };
    for (const Row& row : rows) {
        appCalls().clear();
        const KResult result = perform(row.name, row.uid, row.withList ? uids({"A", "M"}).get() : nullptr);
        EXPECT_EQ(kFailed(result), row.call == nullptr) << row.name;
        const std::vector<std::string> expected =
            row.call ? std::vector<std::string>{row.call} : std::vector<std::string>{};
        EXPECT_EQ(appCalls(), expected) << row.name;
        EXPECT_EQ(m_dispatcher->connections()->count(), 0u) << row.name;
    }
}

TEST_F(ServerActionTest, HubActionsOpenTheirPageForTheCloudComputerOnly) {
    KSmartPtr<VLServerInfo> info =
        kNew<VLServerInfo>(KSTR("Office"), KSTR("M1")->stringByAppendingString(RFBServerSettings::cloudHostSuffix()));
    info->addConnection(KSTR("connectionTypeVNC"), 5900);
    KSmartPtr<VLCloudSettings> cloud = VLCloudSettings::cloudSettingsWithServerInfo(info, nullptr);
    ASSERT_TRUE(cloud);
    ASSERT_TRUE(cloud->agentMachineUID());
    const std::string machine = cloud->agentMachineUID()->UTF8String();
    addStoredServer(cloud);
    const std::string uid = cloud->serverUid()->UTF8String();
    struct Row {
        const char* name;
        const char* uid;
        std::string call;  // empty: nothing is called and the action fails
    };
    const Row rows[] = {
        {"hubReports", uid.c_str(), "main.startHubAction " + machine + " reports/overview"},
        {"hubActions", uid.c_str(), "main.startHubAction " + machine + " manage/actions"},
        {"hubLaunchApps", uid.c_str(), "main.startHubAction " + machine + " manage/launcher"},
        {"hubReports", "A", ""},
        {"hubActions", nullptr, ""},
    };
    for (const Row& row : rows) {
        appCalls().clear();
        const KResult result = perform(row.name, row.uid);
        EXPECT_EQ(kFailed(result), row.call.empty()) << row.name;
        const std::vector<std::string> expected =
            row.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.call};
        EXPECT_EQ(appCalls(), expected) << row.name;
    }
}

namespace {

// A cloud computer "Office" with a VUNE and a VNC service; the flags say what its description
// offers beyond them.
struct CloudComputer {
    bool vuneControl = true;
    bool vuneFiles = true;
    bool chat = true;
    bool reports = true;
    bool systemActions = true;
};

KSmartPtr<VLCloudSettings> cloudComputer(const CloudComputer& offer) {
    KSmartPtr<VLServerInfo> info =
        kNew<VLServerInfo>(KSTR("Office"), KSTR("M1")->stringByAppendingString(RFBServerSettings::cloudHostSuffix()));
    info->addConnection(KSTR("connectionTypeVNC"), 5900);
    info->addVLPConnection(5950, true);
    info->setVlpService(offer.vuneControl);
    info->setVlpFileService(offer.vuneFiles);
    KSmartPtr<KMutableArray> capabilities = KMutableArray::array();
    if (offer.chat)
        capabilities->addObject(KSTR("chat"));
    info->setChatSupported(capabilities);
    KSmartPtr<KMutableDictionary> permissions = KMutableDictionary::dictionary();
    permissions->setObjectForKey(KNumber::numberWithBool(offer.reports), KSTR("allow_system_reporting"));
    permissions->setObjectForKey(KNumber::numberWithBool(offer.systemActions), KSTR("allow_system_actions"));
    info->setSystemPermissions(permissions);
    return VLCloudSettings::cloudSettingsWithServerInfo(info, nullptr);
}

// The UID of the computer's connection of that type.
std::string connectionUID(VLCloudSettings* cloud, const char* type) {
    KSmartPtr<KMutableArray> all = cloud->connectionSettingsList();
    for (uint64_t i = 0; all && i < all->count(); ++i) {
        RFBServerSettings* each = kQueryClass<RFBServerSettings>(all->objectAtIndex(i));
        KSmartPtr<KString> kind = each ? each->stringForKey(KSTR("connectionType")) : nullptr;
        if (kind && std::string(kind->UTF8String()) == type)
            return each->serverUid()->UTF8String();
    }
    return "";
}

// A cloud connection signed in to the fake service with just these user permissions, then
// disconnected: it keeps what the sign-in said.
KSmartPtr<VLGSConnection> connectionWithPermissions(std::initializer_list<const char*> granted) {
    cloudtest::MainThread main;
    fakecloud::Service service;
    KSmartPtr<KMutableDictionary> reply = fakecloud::registerReplyDictionary(1);
    KSmartPtr<KMutableArray> permissions = KMutableArray::array();
    for (const char* each : granted)
        permissions->addObject(KString::stringWithUTF8String(each));
    reply->setObjectForKey(permissions, KSTR("user_permissions"));
    service.setReply("/api/register", fakecloud::plistReply(reply));
    KSmartPtr<VLGSConnection> connection = kNew<VLGSConnection>();
    const std::string base = service.baseURL();
    if (connection->setupWithURL(KURL::URLWithString(KString::stringWithUTF8String(base.c_str())), KSTR("com.test.app"),
                                 KSTR("Velmora"), KSTR("1.2"), 0, nullptr, KSTR("dev-1"), KSTR("sw-1")) != 0)
        return nullptr;
    connection->connectIfNeeded();
    const bool connected = main.pumpUntil([&] { return connection->isConnected(); });
    connection->disconnect();
    main.pump(0.05);
    service.stop();
    return connected ? connection : nullptr;
}

}  // namespace

TEST_F(ServerActionTest, ACloudComputerOffersWhatItsServicesAndTheAccountAllow) {
    KSmartPtr<VLCloudSettings> office = cloudComputer({});
    ASSERT_TRUE(office);
    addStoredServer(office);
    const std::string vune = connectionUID(office, "connectionTypeVLP");
    const std::string vnc = connectionUID(office, "connectionTypeVNC");
    ASSERT_FALSE(vune.empty());
    ASSERT_FALSE(vnc.empty());
    KSmartPtr<KArray> selection = uids({office->serverUid()->UTF8String()});
    // No permission list: everything the computer offers.
    KSmartPtr<VLGSConnection> open = kNew<VLGSConnection>();
    EXPECT_EQ(describe(VLServerAction::actionsForServers(selection, true, m_dispatcher, open)),
              "control@" + vune + " 'Control' | observe@" + vune + " 'Observe' | control@" + vnc +
                  " 'Control (VNC)' | observe@" + vnc + " 'Observe (VNC)' | chat | fileTransfer@" + vune +
                  " | hubReports | hubActions | edit | _flex | _separator* | edit* | removeFromCloud*");
    EXPECT_EQ(describe(VLServerAction::actionsForServers(selection, false, m_dispatcher, open)).substr(0, 8),
              "control@");
    EXPECT_NE(
        describe(VLServerAction::actionsForServers(selection, false, m_dispatcher, open)).find("removeFromGroup*"),
        std::string::npos);

    // The account grants reports and chat only: no sessions, no edits, no removal.
    KSmartPtr<VLGSConnection> limited = connectionWithPermissions({"reports", "chat"});
    ASSERT_TRUE(limited);
    EXPECT_EQ(describe(VLServerAction::actionsForServers(selection, true, m_dispatcher, limited)),
              "chat | hubReports | _flex | _separator*");
    // Several computers with a cloud one among them, without the groups permission: multi view only.
    KSmartPtr<KArray> several = uids({"A", office->serverUid()->UTF8String()});
    EXPECT_EQ(describe(VLServerAction::actionsForServers(several, true, m_dispatcher, limited)), "multiView");
    EXPECT_EQ(describe(VLServerAction::actionsForServers(several, true, m_dispatcher, open)), "multiView | remove*");
}

TEST_F(ServerActionTest, ACloudComputersDescriptionLimitsItsActions) {
    KSmartPtr<VLGSConnection> open = kNew<VLGSConnection>();
    struct Row {
        CloudComputer offer;
        std::string expected;  // with V for the VNC connection's UID
    };
    const Row rows[] = {
        {{false, true, true, true, true},
         "control@V 'Control (VNC)' | observe@V 'Observe (VNC)' | chat | fileTransfer@U | hubReports | hubActions"},
        {{true, false, false, false, false},
         "control@U 'Control' | observe@U 'Observe' | control@V 'Control (VNC)' | "
         "observe@V 'Observe (VNC)'"},
    };
    for (const Row& row : rows) {
        KSmartPtr<VLCloudSettings> office = cloudComputer(row.offer);
        ASSERT_TRUE(office);
        addStoredServer(office);
        std::string expected = row.expected + " | edit | _flex | _separator* | edit* | removeFromCloud*";
        for (auto [mark, type] : {std::pair<const char*, const char*>{"@U", "connectionTypeVLP"},
                                  std::pair<const char*, const char*>{"@V", "connectionTypeVNC"}})
            for (size_t at; (at = expected.find(mark)) != std::string::npos;)
                expected.replace(at, 2, "@" + connectionUID(office, type));
        EXPECT_EQ(describe(VLServerAction::actionsForServers(uids({office->serverUid()->UTF8String()}), true,
                                                             m_dispatcher, open)),
                  expected);
        clearServerEntries();
    }
}

TEST_F(ServerActionTest, ACloudComputersActionsReachItThroughItsMachine) {
    KSmartPtr<VLCloudSettings> office = cloudComputer({});
    ASSERT_TRUE(office);
    addStoredServer(office);
    const std::string machine = office->agentMachineUID()->UTF8String();
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    options->setObjectForKey(office->agentMachineUID(), KSTR("machineUID"));
    appCalls().clear();
    EXPECT_FALSE(kFailed(m_dispatcher->performServerAction(KSTR("chat"), options)));
    EXPECT_FALSE(kFailed(m_dispatcher->performServerAction(KSTR("edit"), options)));
    EXPECT_EQ(appCalls(),
              (std::vector<std::string>{"main.startChatWithServer " + machine,
                                        std::string("main.editServer ") + office->serverUid()->UTF8String()}));
    // File transfer opens a connection for files only, to the entry the action names.
    KSmartPtr<RFBServerSettings> vune = entry("connectionTypeVLP", "V");
    addStoredServer(vune);
    EXPECT_FALSE(kFailed(perform("fileTransfer", "V")));
    ASSERT_EQ(m_dispatcher->connections()->count(), 1u);
    VLConnection* record = kQueryClass<VLConnection>(m_dispatcher->connections()->objectAtIndex(0));
    ASSERT_TRUE(record);
    EXPECT_NE(record->flags() & kVLConnectionFlagFileTransferOnly, 0u);
    EXPECT_TRUE(kFailed(perform("fileTransfer", "gone")));
    // Without a cloud computer behind it, chat has nothing to open.
    appCalls().clear();
    EXPECT_TRUE(kFailed(perform("chat", "A")));
    EXPECT_TRUE(appCalls().empty());
}

TEST_F(ServerActionTest, MultiViewOpensTheMultiViewerOnTheSelectedEntriesThatExist) {
    RecordingMultiViewerFront::registerOnce();
    EXPECT_TRUE(kFailed(perform("multiView", nullptr, nullptr)));
    EXPECT_EQ(m_dispatcher->multiViewerControllers()->count(), 0u);
    ASSERT_FALSE(kFailed(perform("multiView", nullptr, uids({"A", "gone", "M"}).get())));
    ASSERT_EQ(m_dispatcher->multiViewerControllers()->count(), 1u);
    VLMultiViewerController* controller =
        kQueryClass<VLMultiViewerController>(m_dispatcher->multiViewerControllers()->objectAtIndex(0));
    ASSERT_TRUE(controller && controller->servers());
    std::string shown;
    for (uint64_t i = 0; i < controller->servers()->count(); ++i)
        if (VLCommonSettings* each = kQueryClass<VLCommonSettings>(controller->servers()->objectAtIndex(i)))
            shown += std::string(shown.empty() ? "" : ",") + each->serverUid()->UTF8String();
    EXPECT_EQ(shown, "A,M");
}
