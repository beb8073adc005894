#include "dispatcher/VLServerAction.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "entries/RFBSettings.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLServerList.h"
#include "shell/VLMainWindowController.h"
#include "system/KLocalize.h"

#include <cstring>

namespace {

const char* kModule = "ServerActions";
const char* kModeContext = "[Desktop] Server actions - action name; protocol name may follow";
const char* kNameContext = "[Desktop] Server actions - action name";

struct ActionTitle {
    const char* name;
    const char* title;
    bool takesProtocol;
};

const ActionTitle kTitles[] = {
    {"observe", "Observe", true},
    {"control", "Control", true},
    {"curtain", "Curtain", true},
    {"multiView", "Multi view", false},
    {"chat", "Chat", false},
    {"fileTransfer", "File transfer", false},
    {"hubReports", "Reports", false},
    {"hubActions", "Actions", false},
    {"hubLaunchApps", "Start apps", false},
    {"duplicate", "Duplicate", false},
    {"edit", "Edit...", false},
    {"remove", "Remove", false},
    {"removeFromGroup", "Remove from group", false},
    {"removeFromCloud", "Remove from console", false},
    {"makeNewConnection", "Make new connection", false},
};

KSmartPtr<KMutableDictionary> menuOnly() {
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    options->setObjectForKey(KNumber::numberWithBool(true), KSTR("isMenuOnly"));
    return options;
}

KSmartPtr<KMutableDictionary> menuOnlyFor(KArray* serverUIDs) {
    KSmartPtr<KMutableDictionary> options = menuOnly();
    options->setObjectForKey(serverUIDs, KSTR("serverUIDs"));
    return options;
}

enum class Kind { Other, VNC, RDP, VUNE };

Kind kindOf(VLCommonSettings* settings) {
    RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings);
    KSmartPtr<KString> type = server ? server->stringForKey(KSTR("connectionType")) : nullptr;
    const char* text = KString::UTF8String(type.get());
    if (!text)
        return Kind::Other;
    if (std::strcmp(text, "connectionTypeVNC") == 0)
        return Kind::VNC;
    if (std::strcmp(text, "connectionTypeRDP") == 0)
        return Kind::RDP;
    if (std::strcmp(text, "connectionTypeVLP") == 0)
        return Kind::VUNE;
    return Kind::Other;
}

// The protocol's display name for VNC, RDP and VUNE entries; null for other kinds.
KSmartPtr<KString> protocolNameOf(VLCommonSettings* settings) {
    if (kindOf(settings) == Kind::Other)
        return nullptr;
    return kQueryClass<RFBServerSettings>(settings)->protocolName();
}

// The stored entry a computer found on the network stands for, or null.
KSmartPtr<VLCommonSettings> matchingStoredEntry(VLServerList* list, VLCommonSettings* found) {
    if (!list || !found)
        return nullptr;
    return list->storedServerMatching(found);
}

bool isAppleVNC(VLCommonSettings* settings) {
    RFBSettings* vnc = kQueryClass<RFBSettings>(settings);
    return vnc && vnc->isAppleServer();
}

bool isMacVUNE(VLCommonSettings* settings) {
    KSmartPtr<KString> os = kindOf(settings) == Kind::VUNE ? settings->hostOS() : nullptr;
    return os && std::strcmp(os->UTF8String(), "macosx") == 0;
}

}  // namespace

VLServerAction::VLServerAction(KString* name, KDictionary* options)
    : m_name(name), m_info(KMutableDictionary::dictionary()) {
    if (options)
        m_info->addEntriesFromDictionary(options);
}

VLServerAction::~VLServerAction() = default;

KSmartPtr<KString> VLServerAction::description() {
    KSmartPtr<KMutableArray> keys = m_info->allKeys();
    if (!keys || keys->count() == 0)
        return KString::stringWithFormat(KSTR("\n<VLServerAction: %K>"), m_name.get());
    return KString::stringWithFormat(KSTR("\n<VLServerAction: %K; %K>"), m_name.get(), keys.get());
}

void VLServerAction::appendAction(KMutableArray* array, const char* name, KString* serverUID, KDictionary* extra) {
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    if (serverUID)
        options->setObjectForKey(serverUID, KSTR("serverUID"));
    if (extra)
        options->addEntriesFromDictionary(extra);
    array->addObject(kNew<VLServerAction>(KString::stringWithUTF8String(name), options).get());
}

KSmartPtr<VLConnectionDispatcher> dispatcherOr(VLConnectionDispatcher* given) {
    if (given)
        return given;
    return kQueryClass<VLConnectionDispatcher>(VLDispatcher::sharedDispatcher().get());
}

KSmartPtr<KArray> VLServerAction::actionsForServers(KArray* serverUIDs, bool inAllComputers,
                                                    VLConnectionDispatcher* given) {
    KSmartPtr<KMutableArray> actions = KMutableArray::array();
    if (!serverUIDs || serverUIDs->count() == 0)
        return actions;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    if (!list)
        return actions;

    if (serverUIDs->count() > 1) {
        KSmartPtr<KMutableDictionary> all = KMutableDictionary::dictionary();
        all->setObjectForKey(serverUIDs, KSTR("serverUIDs"));
        appendAction(actions, "multiView", nullptr, all);
        for (uint64_t i = 0; i < serverUIDs->count(); ++i) {
            KString* uid = kQueryClass<KString>(serverUIDs->objectAtIndex(i));
            if (!uid || !list->storedServerWithUID(uid))
                return actions;
        }
        appendAction(actions, inAllComputers ? "remove" : "removeFromGroup", nullptr, menuOnlyFor(serverUIDs));
        return actions;
    }

    KString* uid = kQueryClass<KString>(serverUIDs->objectAtIndex(0));
    KSmartPtr<VLCommonSettings> settings = uid ? list->serverWithUID(uid) : nullptr;
    if (!settings)
        return actions;
    KSmartPtr<VLConnectionDispatcher> dispatcher = dispatcherOr(given);
    const bool live = dispatcher && dispatcher->hasConnectionForServer(uid);
    const bool stored = list->storedServerWithUID(uid) != nullptr;
    KSmartPtr<VLCommonSettings> scanned;
    if (!stored)
        if (KSmartPtr<VLCommonSettings> match = matchingStoredEntry(list, settings)) {
            scanned = settings;
            settings = match;
        }
    // Cloud computers are offered nothing until the cloud account exists.
    if (kQueryClass<VLCloudSettings>(settings.get()))
        return actions;

    KSmartPtr<KString> entryUID = settings->serverUid();
    KSmartPtr<KMutableDictionary> protocol = KMutableDictionary::dictionary();
    if (KSmartPtr<KString> name = protocolNameOf(settings))
        protocol->setObjectForKey(name, KSTR("protocolName"));
    const bool vnc = kindOf(settings) == Kind::VNC;
    const bool vune = kindOf(settings) == Kind::VUNE;
    appendAction(actions, "control", entryUID, protocol);
    if (isAppleVNC(settings) || isMacVUNE(settings))
        appendAction(actions, "curtain", entryUID, protocol);
    if (vnc || vune)
        appendAction(actions, "observe", entryUID, protocol);
    if (vune)
        appendAction(actions, "fileTransfer", entryUID, nullptr);
    if (live || !stored) {
        appendAction(actions, "_flex", nullptr, nullptr);
        if (scanned) {
            appendAction(actions, "_separator", nullptr, menuOnly());
            appendAction(actions, "makeNewConnection", scanned->serverUid(), menuOnly());
        }
        return actions;
    }
    appendAction(actions, "edit", entryUID, nullptr);
    appendAction(actions, "_flex", nullptr, nullptr);
    appendAction(actions, "_separator", nullptr, menuOnly());
    appendAction(actions, "edit", entryUID, menuOnly());
    appendAction(actions, "duplicate", entryUID, menuOnly());
    appendAction(actions, inAllComputers ? "remove" : "removeFromGroup", nullptr, menuOnlyFor(serverUIDs));
    return actions;
}

KSmartPtr<KString> VLServerAction::title(VLServerAction* action) {
    KString* name = action ? action->name() : nullptr;
    if (!name)
        return nullptr;
    for (const ActionTitle& entry : kTitles) {
        if (std::strcmp(name->UTF8String(), entry.name) != 0)
            continue;
        KSmartPtr<KString> title = klocalize(entry.title, entry.takesProtocol ? kModeContext : kNameContext);
        KString* protocol = kQueryClass<KString>(action->info()->objectForKey(KSTR("protocolName")).get());
        if (entry.takesProtocol && protocol)
            return KString::stringWithFormat(KSTR("%K (%K)"), title.get(), protocol);
        return title;
    }
    return name;
}

bool VLServerAction::perform(VLServerAction* action, VLConnectionDispatcher* given) {
    if (!action || !action->name())
        return false;
    KSmartPtr<KString> description = action->description();
    logMessage(kModule, nullptr, 2, "action: performing action: %K.", description.get());
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KString* uid = kQueryClass<KString>(action->info()->objectForKey(KSTR("serverUID")).get());
    KSmartPtr<VLCommonSettings> settings = uid && list ? list->serverWithUID(uid) : nullptr;
    KArray* uids = kQueryClass<KArray>(action->info()->objectForKey(KSTR("serverUIDs")).get());
    KSmartPtr<VLConnectionDispatcher> dispatcher = dispatcherOr(given);
    KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController();
    const std::string name = action->name()->UTF8String();
    KString* actionName = action->name();

    if (name == "observe" || name == "control" || name == "curtain") {
        RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings.get());
        if (!server || !dispatcher) {
            logMessage(kModule, nullptr, 1, "server action: %K: no settings.", actionName);
            return false;
        }
        KSmartPtr<KString> serverUID = server->serverUid();
        logMessage(kModule, nullptr, 2, ("action: " + name + ": %K.").c_str(), serverUID.get());
        dispatcher->establishConnectionWithArguments(server, name == "observe", name == "curtain", false);
        return true;
    }
    if (name == "duplicate" || name == "makeNewConnection") {
        RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings.get());
        if (!server) {
            if (name == "duplicate" || settings)
                logMessage(kModule, nullptr, 1,
                           name == "duplicate" ? "server action: %K: no settings."
                                               : "server action: %K: no rfb settings.",
                           actionName);
            return false;
        }
        if (name == "duplicate") {
            KSmartPtr<KString> serverUID = server->serverUid();
            logMessage(kModule, nullptr, 2, "action: duplicate: %s", KString::UTF8String(serverUID.get()));
            if (window)
                window->duplicateServer(server);
        } else if (window) {
            window->makeNewConnection(server);
        }
        return true;
    }
    if (name == "edit") {
        if (settings && window)
            window->editServer(settings);
        return settings != nullptr;
    }
    if (name == "remove" || name == "removeFromCloud" || name == "removeFromGroup") {
        if (!uids) {
            logMessage(kModule, nullptr, 1, "server action: %K: no server UIDs.", actionName);
            return false;
        }
        if (window) {
            if (name == "removeFromGroup")
                window->removeFromGroup(uids);
            else
                window->removeServers(uids);
        }
        return true;
    }
    if (name == "hubReports" || name == "hubActions" || name == "hubLaunchApps") {
        // The cloud computer: the one of the "machineUID" option, else the entry itself.
        KString* machineUID = kQueryClass<KString>(action->info()->objectForKey(KSTR("machineUID")).get());
        KSmartPtr<VLCloudSettings> cloud = machineUID && list ? list->storedServerWithMachineUID(machineUID) : nullptr;
        if (!cloud)
            cloud = kQueryClass<VLCloudSettings>(settings.get());
        KSmartPtr<KString> agent = cloud ? cloud->agentMachineUID() : nullptr;
        if (!agent) {
            logMessage(kModule, nullptr, 1, "server action: %K: no cloud settings.", actionName);
            return false;
        }
        const char* page = name == "hubReports"   ? "reports/overview"
                           : name == "hubActions" ? "manage/actions"
                                                  : "manage/launcher";
        if (window)
            window->startHubAction(agent, KSTR(page));
        return true;
    }
    if (name == "multiView") {
        if (!uids) {
            logMessage(kModule, nullptr, 1, "server action: %K: no server UIDs.", actionName);
            return false;
        }
        KSmartPtr<KMutableArray> entries = KMutableArray::array();
        for (uint64_t i = 0; i < uids->count(); ++i) {
            KString* each = kQueryClass<KString>(uids->objectAtIndex(i));
            KSmartPtr<VLCommonSettings> entry = each && list ? list->serverWithUID(each) : nullptr;
            if (entry)
                entries->addObject(entry);
            else
                logMessage(kModule, nullptr, 1, "not found settings for uid: [%K].", each);
        }
        if (!dispatcher)
            return false;
        dispatcher->startMultiViewer(entries);
        return true;
    }
    return false;
}

bool serverSupportsObserve(VLCommonSettings* settings) {
    if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(settings)) {
        KSmartPtr<KMutableArray> connections = cloud->connectionSettingsList();
        for (uint64_t i = 0; connections && i < connections->count(); ++i) {
            KObject* each = connections->objectAtIndex(i).get();
            const Kind kind = kindOf(kQueryClass<VLCommonSettings>(each));
            if (kind == Kind::VNC || kind == Kind::VUNE)
                return true;
        }
        return false;
    }
    KSmartPtr<VLCommonSettings> entry = settings;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    if (entry && list && !list->storedServerWithUID(entry->serverUid()))
        if (KSmartPtr<VLCommonSettings> match = matchingStoredEntry(list, entry))
            entry = match;
    const Kind kind = kindOf(entry);
    return kind == Kind::VNC || kind == Kind::VUNE;
}
