// The dispatcher's offer to import the local storage, heard from the server list once a storage
// loaded, and its end: terminate leaves the storage-loaded list, cancels the updater's check and
// stops the server list.
#include "DispatcherTestSupport.h"

#include "application/KAppSettings.h"
#include "cloud/VLGSConnection.h"
#include "entries/VLGlobalPolicy.h"
#include "serverlist/VLServerList.h"
#include "shell/VLStorageDialogController.h"
#include "updater/KUpdater.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// What the storage dialog controller is asked and what it answers, for every test of the binary.
struct OfferScript {
    int asked = 0;
    bool answer = false;
};
OfferScript& offerScript() {
    static OfferScript script;
    return script;
}

K_CLASS_STATICS(ScriptedStorageDialogController);
class ScriptedStorageDialogController
    : public KInherits<VLStorageDialogController, ScriptedStorageDialogController_statics::typeNameVal> {
public:
    bool offerStorageImport() override {
        ++offerScript().asked;
        return offerScript().answer;
    }
};

void registerScriptedOfferOnce() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    KClassFactory::shared()->registerCreatorForInterface(ScriptedStorageDialogController_statics::typeNameVal,
                                                         VLStorageDialogController_statics::typeNameVal,
                                                         kCreateObject<ScriptedStorageDialogController>, 0);
}

// A TCP listener on loopback that takes connections and never answers.
class SilentListener {
public:
    SilentListener() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_socket, 8) == 0 && ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(m_socket); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

class DispatcherStorageTest : public DispatcherTestBase {
protected:
    void SetUp() override {
        DispatcherTestBase::SetUp();
        registerScriptedOfferOnce();
        offerScript() = OfferScript();
        m_settings = KAppSettings::defaultSettings();
        m_settings->setBoolForKey(false, KSTR("doNotShowStorageImportDialog"));
        m_helper = sharedHelperWithFolders();
        ASSERT_TRUE(m_helper);
    }
    void TearDown() override {
        m_list = nullptr;
        m_helper = nullptr;
        m_settings->setBoolForKey(false, KSTR("doNotShowStorageImportDialog"));
        m_settings = nullptr;
        DispatcherTestBase::TearDown();
    }

    void start() {
        m_dispatcher->start();
        m_list = VLServerList::sharedServerList();
        ASSERT_TRUE(m_list && m_list->isStarted());
    }
    // The list reports a loaded storage, as after a sign-in.
    void storageLoads() { m_list->storageLoadedObservers.notifyAll(m_list.get(), true); }

    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<VLPlatformHelper> m_helper;
    KSmartPtr<VLServerList> m_list;
};

}  // namespace

TEST_F(DispatcherStorageTest, EveryLoadedStorageAsksUntilTheOfferWasMadeThenNoMore) {
    start();
    const uint64_t others = m_list->storageLoadedObservers.count() - 1;
    // The list loaded its storage in its own start, before the dispatcher listened: that load
    // counts once the start continued. Nothing to import yet (signed out, or an empty local
    // storage): the next load asks again.
    m_dispatcher->continueStart();
    EXPECT_EQ(1, offerScript().asked);
    EXPECT_FALSE(m_dispatcher->isStorageImportOffered());
    storageLoads();
    EXPECT_EQ(2, offerScript().asked);

    offerScript().answer = true;
    storageLoads();
    EXPECT_EQ(3, offerScript().asked);
    EXPECT_TRUE(m_dispatcher->isStorageImportOffered());
    EXPECT_EQ(others, m_list->storageLoadedObservers.count()) << "the dispatcher stopped listening";
    storageLoads();
    m_dispatcher->continueStart();
    EXPECT_EQ(3, offerScript().asked) << "one offer a run";
}

TEST_F(DispatcherStorageTest, ALoadBeforeTheStartContinuedWaitsForIt) {
    // With a master password the start waits for it (the keychain is locked until then), and
    // the main window comes first.
    offerScript().answer = true;
    start();
    storageLoads();
    EXPECT_EQ(0, offerScript().asked);
    m_dispatcher->continueStart();
    EXPECT_EQ(1, offerScript().asked);
    EXPECT_TRUE(m_dispatcher->isStorageImportOffered());
}

TEST_F(DispatcherStorageTest, SwitchedOffTheOfferIsNeverAsked) {
    m_settings->setBoolForKey(true, KSTR("doNotShowStorageImportDialog"));
    const uint64_t before = VLServerList::sharedServerList()->storageLoadedObservers.count();
    start();
    EXPECT_EQ(before, m_list->storageLoadedObservers.count()) << "the dispatcher does not listen";
    m_dispatcher->continueStart();
    storageLoads();
    EXPECT_EQ(0, offerScript().asked);
}

// The continued start makes the main window, with its tray icon, also when the list stays hidden
// at start: without it nothing of the program would be on the screen to bring the list back.
TEST_F(DispatcherStorageTest, TheContinuedStartMakesTheMainWindowWhetherOrNotTheListShows) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown at start" : "hidden at start");
        m_settings->setBoolForKey(shown, KSTR("isShowingServerListAtStart"));
        start();
        appCalls().clear();
        m_dispatcher->continueStart();
        std::vector<std::string> window;
        for (const std::string& call : appCalls())
            if (call.rfind("main.", 0) == 0)
                window.push_back(call);
        const std::vector<std::string> want = shown ? std::vector<std::string>{"main.createMainWindow", "main.activate"}
                                                    : std::vector<std::string>{"main.createMainWindow"};
        EXPECT_EQ(want, window);
        m_dispatcher->terminate();
        m_dispatcher = kNew<VLConnectionDispatcher>();
    }
    m_settings->removeObjectForKey(KSTR("isShowingServerListAtStart"));
}

TEST_F(DispatcherStorageTest, TerminateCancelsTheUpdateCheckAndStopsTheServerList) {
    start();
    // An update check that waits for an answer that never comes.
    SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    KSmartPtr<KUpdater> updater = KUpdater::sharedUpdater();
    ASSERT_TRUE(updater);
    KSmartPtr<KString> previous = updater->appcastURL();
    updater->setAppcastURL(
        KString::stringWithUTF8String(("http://127.0.0.1:" + std::to_string(silent.port()) + "/appcast.xml").c_str()));
    updater->checkForUpdates(true);
    ASSERT_EQ(1, updater->state());
    const bool cloud = globalPolicyAllowsCloud();
    if (cloud) {
        ASSERT_TRUE(m_list->gsConnection());
    }
    const uint64_t others = m_list->storageLoadedObservers.count() - 1;

    m_dispatcher->terminate();
    EXPECT_EQ(0, updater->state()) << "the check was cancelled";
    EXPECT_EQ(others, m_list->storageLoadedObservers.count());
    if (cloud) {
        EXPECT_FALSE(m_list->gsConnection()) << "the stopped list let its cloud connection go";
    }
    // A storage loading after the end is no business of the dispatcher's.
    storageLoads();
    EXPECT_EQ(0, offerScript().asked);
    updater->setAppcastURL(previous.get());
    updater = nullptr;
    m_dispatcher = nullptr;
}
