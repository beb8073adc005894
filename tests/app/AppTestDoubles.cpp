#include "AppTestDoubles.h"
#include "VLViewerStandIn.h"

#include "application/KAppSettings.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLNetScannerInet.h"
#include "serverlist/VLServerList.h"
#include "shell/VLAppSettingsController.h"
#include "shell/VLDispatcher.h"
#include "shell/VLEventsHelper.h"
#include "shell/VLFileTransferSupervisor.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLPlatformHelperLinux.h"
#include "shell/VLViewerWithActions.h"
#include "webapi/MVLServerActions.h"

namespace {

bool gViewerPresent = false;
bool gControlPressed = false;
bool gAltPressed = false;
int gAppcastChannelApplications = 0;
bool gScannerPresent = false;

struct ServerEntries {
    std::vector<KSmartPtr<VLCommonSettings>> stored;
    // A found computer and the stored entry it stands for.
    std::vector<std::pair<KSmartPtr<VLCommonSettings>, KSmartPtr<VLCommonSettings>>> found;
    std::vector<std::pair<std::string, KSmartPtr<VLCommonSettings>>> cloudAddresses;
};

ServerEntries& serverEntries() {
    static ServerEntries entries;
    return entries;
}

bool hasUID(VLCommonSettings* entry, KString* uid) {
    KSmartPtr<KString> own = entry ? entry->serverUid() : nullptr;
    return own && uid && KString::stringsEqual(own, uid);
}

void record(const std::string& line) { appCalls().push_back(line); }

std::string text(KString* string) { return string ? string->UTF8String() : std::string("(null)"); }

K_CLASS_STATICS(RecordingMainWindow);
class RecordingMainWindow : public KInherits<VLMainWindowController, RecordingMainWindow_statics::typeNameVal> {
public:
    void createMainWindow() override { record("main.createMainWindow"); }
    void activate() override { record("main.activate"); }
    void destroy() override { record("main.destroy"); }
    void cloudLogin() override { record("main.cloudLogin"); }
    void addGroup() override { record("main.addGroup"); }
    void importConnectionFiles() override { record("main.importConnectionFiles"); }
    void importLocalStorage() override { record("main.importLocalStorage"); }
    void newServer(KString* type) override { record("main.newServer " + text(type)); }
    void openRecording() override { record("main.openRecording"); }
    void renameSelectedGroup() override { record("main.renameSelectedGroup"); }
    void editSelectedServer() override { record("main.editSelectedServer"); }
    void renameServer() override { record("main.renameServer"); }
    void focusSearchField() override { record("main.focusSearchField"); }
    void showChatWindow() override { record("main.showChatWindow"); }
    void duplicateServer(RFBServerSettings* entry) override { record("main.duplicateServer " + uidOf(entry)); }
    void editServer(VLCommonSettings* entry) override { record("main.editServer " + uidOf(entry)); }
    void removeServers(KArray* uids) override { record("main.removeServers " + joined(uids)); }
    void removeFromGroup(KArray* uids) override { record("main.removeFromGroup " + joined(uids)); }
    void makeNewConnection(RFBServerSettings* entry) override { record("main.makeNewConnection " + uidOf(entry)); }
    void startHubAction(KString* machineUID, KString* action) override {
        record("main.startHubAction " + text(machineUID) + " " + text(action));
    }
    void startChatWithServer(KString* machineUID) override { record("main.startChatWithServer " + text(machineUID)); }
    void connectionStateChanged(KString* serverUID) override { connectionStateChanges().push_back(text(serverUID)); }
    void viewerWindowOpened(KObject* window) override { windowMenuCalls().push_back({true, window}); }
    void viewerWindowClosed(KObject* window) override { windowMenuCalls().push_back({false, window}); }

private:
    static std::string uidOf(VLCommonSettings* entry) { return text(entry ? entry->serverUid().get() : nullptr); }
    static std::string joined(KArray* uids) {
        std::string all;
        for (uint64_t i = 0; uids && i < uids->count(); ++i)
            all += (i ? "," : "") + text(kQueryClass<KString>(uids->objectAtIndex(i)));
        return all;
    }
};

K_CLASS_STATICS(RecordingSettings);
class RecordingSettings : public KInherits<VLAppSettingsController, RecordingSettings_statics::typeNameVal> {
public:
    // It records calls and observes nothing: the controllers the tests make observe alone.
    RecordingSettings() { cancel(); }
    void showPreferences() override { record("settings.showPreferences"); }
    void showSSHTunnelsPreferences() override { record("settings.showSSHTunnelsPreferences"); }
    void showRDGatewaysPreferences() override { record("settings.showRDGatewaysPreferences"); }
    void showCredentialsPreferences() override { record("settings.showCredentialsPreferences"); }
    void showAdvancedPreferences() override { record("settings.showAdvancedPreferences"); }
    void setBoolSetting(KString* key, bool value) override {
        KAppSettings::setBoolForKey(KAppSettings::defaultSettings().get(), value, key);
        record("settings.bool " + text(key) + "=" + (value ? "1" : "0"));
    }
    void setIntegerSetting(KString* key, int32_t value) override {
        KAppSettings::setIntForKey(KAppSettings::defaultSettings().get(), value, key);
        record("settings.int " + text(key) + "=" + std::to_string(value));
    }
};

K_CLASS_STATICS(RecordingViewer);
class RecordingViewer : public KInherits<VLViewerWithActions, RecordingViewer_statics::typeNameVal> {
public:
    void performAction(KString* key, KObject* argument, bool flag) override {
        std::string shown = "-";
        if (KString* string = kQueryClass<KString>(argument))
            shown = "\"" + text(string) + "\"";
        else if (KNumber* number = kQueryClass<KNumber>(argument))
            shown = "#" + std::to_string(number->intValue());
        record("viewer " + text(key) + " " + shown + (flag ? " true" : " false"));
    }
};

K_CLASS_STATICS(RecordingDispatcher);
class RecordingDispatcher
    : public KInheritsImplements1<VLDispatcher, MVLServerActions, RecordingDispatcher_statics::typeNameVal> {
public:
    KResult performServerAction(KString* name, KDictionary* options) override {
        KString* target =
            options ? kQueryClass<KString>(options->objectForKey(KString::constantString("serverUID"))) : nullptr;
        record("dispatcher.performServerAction " + text(name) + " [" + text(target) + "]");
        return 0;
    }
    // Every server but "unknown" offers the six actions of the interface and two it does not
    // list; a cloud computer's connection actions carry its connection strings.
    KSmartPtr<KArray> actionsForServers(KArray* serverUIDs) override {
        KString* uid = serverUIDs && serverUIDs->count() ? kQueryClass<KString>(serverUIDs->objectAtIndex(0)) : nullptr;
        record("dispatcher.actionsForServers " + text(uid));
        if (!uid || text(uid) == "unknown")
            return nullptr;
        KSmartPtr<KMutableArray> actions = KMutableArray::array();
        for (const char* name :
             {"observe", "edit", "control", "curtain", "multiView", "chat", "remove", "fileTransfer"}) {
            KSmartPtr<KMutableDictionary> action = KMutableDictionary::dictionary();
            action->setObjectForKey(KString::constantString(name), KString::constantString("name"));
            action->setObjectForKey(std::string(name) == "control"
                                        ? KString::stringWithUTF8String((text(uid) + " VNC 5901").c_str())
                                        : KSmartPtr<KString>(uid),
                                    KString::constantString("serverUID"));
            actions->addObject(action);
        }
        return actions;
    }

    void start() override { record("dispatcher.start"); }
    void continueStart() override { record("dispatcher.continueStart"); }
    void terminate() override { record("dispatcher.terminate"); }
    void openMultiViewer(KArray* servers) override {
        record("dispatcher.openMultiViewer " + std::to_string(servers ? servers->count() : 0));
    }
    void removeMultiViewerController(KObject* /*controller*/) override {
        record("dispatcher.removeMultiViewerController");
    }
    bool processArguments(KArray* arguments) override {
        std::string line = "dispatcher.processArguments";
        for (uint64_t i = 0; arguments && i < arguments->count(); ++i)
            line += " [" + text(kQueryClass<KString>(arguments->objectAtIndex(i))) + "]";
        record(line);
        return false;
    }
    KSmartPtr<KObject> focusedViewer() override {
        if (!gViewerPresent)
            return nullptr;
        return kNew<RecordingViewer>();
    }
};

K_CLASS_STATICS(RecordingScanner);
class RecordingScanner : public KInherits<VLNetScannerInet, RecordingScanner_statics::typeNameVal> {
public:
    KSmartPtr<KString> hubURL(KDictionary* parameters) override {
        record("scanner.hubURL " + (parameters ? text(parameters->description().get()) : std::string("(null)")));
        return KString::constantString("https://hub.example/?sessionid=1");
    }
};

K_CLASS_STATICS(RecordingServerList);
class RecordingServerList : public KInherits<VLServerList, RecordingServerList_statics::typeNameVal> {
public:
    void logOut() override { record("list.logOut"); }
    KSmartPtr<VLNetScannerInet> cloudScanner() override {
        if (!gScannerPresent)
            return nullptr;
        return kNew<RecordingScanner>();
    }
    void resetStoredCredentials() override { record("list.resetStoredCredentials"); }
    // The list itself, with the tests' scripted entries before it: one stored entry, "Office", at
    // the scripted connection's address, the same object each time.
    KSmartPtr<RFBServerSettings> storedServerWithName(KString* name) override {
        if (!name || !KString::stringsEqual(name, KSTR("Office")))
            return VLServerList::storedServerWithName(name);
        if (!m_office)
            m_office = RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), KSTR("Office"),
                                                                     KSTR("fake.invalid"), nullptr);
        return m_office;
    }

    KSmartPtr<VLCommonSettings> storedServerWithUID(KString* uid) override {
        for (const KSmartPtr<VLCommonSettings>& entry : serverEntries().stored)
            if (hasUID(entry, uid))
                return entry;
        return VLServerList::storedServerWithUID(uid);
    }
    KSmartPtr<VLCommonSettings> serverWithUID(KString* uid) override {
        if (KSmartPtr<VLCommonSettings> stored = storedServerWithUID(uid))
            return stored;
        for (const auto& found : serverEntries().found)
            if (hasUID(found.first, uid))
                return found.first;
        return VLServerList::serverWithUID(uid);
    }
    KSmartPtr<VLCloudSettings> storedServerWithMachineUID(KString* machineUID) override {
        for (const KSmartPtr<VLCommonSettings>& entry : serverEntries().stored) {
            VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(entry.get());
            KSmartPtr<KString> agent = cloud ? cloud->agentMachineUID() : nullptr;
            if (agent && machineUID && agent->isEqual(machineUID))
                return cloud;
        }
        return VLServerList::storedServerWithMachineUID(machineUID);
    }
    KSmartPtr<VLCommonSettings> cloudSettingsForAddress(KString* address) override {
        for (const auto& cloud : serverEntries().cloudAddresses)
            if (address && cloud.first == address->UTF8String())
                return cloud.second;
        return VLServerList::cloudSettingsForAddress(address);
    }
    KSmartPtr<VLCommonSettings> storedServerMatching(VLCommonSettings* entry) override {
        for (const auto& found : serverEntries().found)
            if (found.first.get() == entry)
                return found.second;
        return nullptr;
    }

private:
    KSmartPtr<RFBServerSettings> m_office;
};

K_CLASS_STATICS(RecordingTransfers);
class RecordingTransfers : public KInherits<VLFileTransferSupervisor, RecordingTransfers_statics::typeNameVal> {
public:
    void revealItemAtIndex(int32_t) override {}
    void showWindow() override { record("transfers.showWindow"); }
};

K_CLASS_STATICS(RecordingPlatformHelper);
class RecordingPlatformHelper : public KInherits<VLPlatformHelperLinux, RecordingPlatformHelper_statics::typeNameVal> {
public:
    KResult openURL(KString* url, bool flag) override {
        record("helper.openURL " + text(url));
        return url ? -1 : -5;
    }
    void showAboutPanel() override { record("helper.showAboutPanel"); }
    void checkForUpdates() override { record("helper.checkForUpdates"); }
    // Counted, not recorded: the preferences' OK applies the channel too.
    void applyAppcastChannel() override {
        ++gAppcastChannelApplications;
        VLPlatformHelperLinux::applyAppcastChannel();
    }
    // Alerts are recorded, not shown: a message box would wait for an answer.
    void showMessageBoxWithCompletion(MVLAlertCompletion* target, KString* title, KString* message, KString* first,
                                      KString*, KString*, void* context, int32_t) override {
        record("helper.alert " + text(title) + ": " + text(message));
        lastAlertFirstButton() = text(first);
        if (target)
            target->alertFinished(0, context);
    }
    int32_t showMessageBox(KString* title, KString* message, KString*, KString*, KString*, int32_t) override {
        record("helper.alert " + text(title) + ": " + text(message));
        return 0;
    }
};

K_CLASS_STATICS(RecordingEventsHelper);
class RecordingEventsHelper : public KInherits<VLEventsHelper, RecordingEventsHelper_statics::typeNameVal> {
public:
    void enableGlobalInputLock() override { record("events.enableGlobalInputLock"); }
    void disableGlobalInputLock() override { record("events.disableGlobalInputLock"); }
    bool isAltKeyPressed() override { return gAltPressed; }
    bool isControlKeyPressed() override { return gControlPressed; }
    bool capsLockState() override { return false; }
};

}  // namespace

std::vector<std::string>& appCalls() {
    static std::vector<std::string> calls;
    return calls;
}

std::string& lastAlertFirstButton() {
    static std::string button;
    return button;
}

std::vector<std::string>& connectionStateChanges() {
    static std::vector<std::string> changes;
    return changes;
}

std::vector<WindowMenuCall>& windowMenuCalls() {
    static std::vector<WindowMenuCall> calls;
    return calls;
}

void setFocusedViewerPresent(bool present) { gViewerPresent = present; }
void setControlKeyPressed(bool pressed) { gControlPressed = pressed; }
void setAltKeyPressed(bool pressed) { gAltPressed = pressed; }
int appcastChannelApplications() { return gAppcastChannelApplications; }
void setCloudScannerPresent(bool present) { gScannerPresent = present; }

void addStoredServer(VLCommonSettings* entry) { serverEntries().stored.emplace_back(entry); }
void addFoundServer(VLCommonSettings* entry, VLCommonSettings* matching) {
    serverEntries().found.emplace_back(entry, matching);
}
void clearServerEntries() {
    serverEntries().stored.clear();
    serverEntries().found.clear();
    serverEntries().cloudAddresses.clear();
}

void addCloudAddress(const char* address, VLCommonSettings* computer) {
    serverEntries().cloudAddresses.emplace_back(address, computer);
}

void registerAppTestDoubles() {
    KClassFactory::shared()->registerTable({
        {RecordingMainWindow_statics::typeNameVal, VLMainWindowController_statics::typeNameVal,
         kCreateObject<RecordingMainWindow>, 0},
        {RecordingSettings_statics::typeNameVal, VLAppSettingsController_statics::typeNameVal,
         kCreateObject<RecordingSettings>, 0},
        {RecordingDispatcher_statics::typeNameVal, VLDispatcher_statics::typeNameVal,
         kCreateObject<RecordingDispatcher>, 0},
        {RecordingServerList_statics::typeNameVal, VLServerList_statics::typeNameVal,
         kCreateObject<RecordingServerList>, 0},
        {RecordingTransfers_statics::typeNameVal, VLFileTransferSupervisor_statics::typeNameVal,
         kCreateObject<RecordingTransfers>, 0},
        {RecordingPlatformHelper_statics::typeNameVal, VLPlatformHelper_statics::typeNameVal,
         kCreateObject<RecordingPlatformHelper>, 0},
        {RecordingEventsHelper_statics::typeNameVal, VLEventsHelper_statics::typeNameVal,
         kCreateObject<RecordingEventsHelper>, 0},
        // The sessions' viewer window: ui/ is not linked here.
        {VLViewerStandIn_statics::typeNameVal, VLViewerWithActions_statics::typeNameVal, kCreateObject<VLViewerStandIn>,
         0},
    });
}
