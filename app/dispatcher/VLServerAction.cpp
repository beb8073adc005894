/*
 * Works out which actions the selected server entries offer, gives them their titles and carries
 * them out. An action is a name plus an options dictionary that refers to entries by UID, so
 * perform looks the entries up again and reports failure when one is gone. An offer depends on
 * whether the entry is stored, has a live connection or stands for a stored one, and on the cloud
 * account's permissions. The action names link the offer, the title table and perform, so a
 * renamed or new action has to be changed in all three. Sessions then go to the connection
 * dispatcher, while editing, removal, chat and hub pages go to the main window.
 */
#include "dispatcher/VLServerAction.h"

#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "entries/RFBSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLServerList.h"
#include "shell/VLMainWindowController.h"
#include "system/KLocalize.h"

#include <cstring>

namespace {

const char* kModule = "ServerActions";
const char* kModeContext = "[Desktop] Server actions - action name; protocol name may follow";
const char* kNameContext = "[Desktop] Server actions - action name";

// The name is compared with the action's name, the title is the source text for translation, and
// takesProtocol allows a protocol name in brackets after it.
struct ActionTitle {
    const char* name;
    const char* title;
    bool takesProtocol;
};

// An action without a row here is shown under its raw name by title(). The layout marks "_flex"
// and "_separator" have no row.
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

// Returns a new dictionary on each call, so a caller may add its own keys, as menuOnlyFor does.
KSmartPtr<KMutableDictionary> menuOnly() {
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    options->setObjectForKey(KNumber::numberWithBool(true), KSTR("isMenuOnly"));
    return options;
}

// The removal actions take their targets from "serverUIDs" and not from "serverUID", even for a
// single entry.
KSmartPtr<KMutableDictionary> menuOnlyFor(KArray* serverUIDs) {
    KSmartPtr<KMutableDictionary> options = menuOnly();
    options->setObjectForKey(serverUIDs, KSTR("serverUIDs"));
    return options;
}

// Other stands for all entries without a known session protocol, including those that have no
// connection type of their own.
enum class Kind { Other, VNC, RDP, VUNE };

// The type is a string in the settings; VUNE is stored there as "connectionTypeVLP". The
// comparison is exact, so an unknown or differently written type is Other.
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
    // A kind different from Other proves that the entry is an RFBServerSettings, which is why the
    // cast below is used without a null test.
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
    // The kind is tested first, so the host system is read from VUNE entries alone.
    KSmartPtr<KString> os = kindOf(settings) == Kind::VUNE ? settings->hostOS() : nullptr;
    return os && std::strcmp(os->UTF8String(), "macosx") == 0;
}

// What the cloud account lets its user do, read once per offer; every permission holds while no
// cloud connection exists.
struct CloudPermissions {
    bool editGroups = true;
    bool editMachines = true;
    bool viewReports = true;
    bool remoteControl = true;
    bool systemActions = true;
    bool chat = true;
};

CloudPermissions permissionsOf(VLGSConnection* cloud) {
    CloudPermissions permissions;
    if (!cloud)
        return permissions;
    permissions.editGroups = cloud->canEditGroups();
    permissions.editMachines = cloud->canEditMachines();
    permissions.viewReports = cloud->canViewReports();
    permissions.remoteControl = cloud->canRemoteControl();
    permissions.systemActions = cloud->canUseSystemActions();
    permissions.chat = cloud->canChat();
    return permissions;
}

// Without a UID the dictionary stays empty. An action with no other reference to its computer then
// finds nothing in perform, which returns false.
KSmartPtr<KMutableDictionary> machineOptions(KString* machineUID) {
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    if (machineUID)
        options->setObjectForKey(machineUID, KSTR("machineUID"));
    return options;
}

// A cloud computer's actions: its sessions through each connection the cloud lists (VUNE, then
// VNC, then RDP), then chat, file transfer, the hub pages and the entry's own actions, each as
// far as the account and the computer allow it.
void appendCloudActions(KMutableArray* actions, VLCloudSettings* cloud, const CloudPermissions& permissions, bool live,
                        bool stored, bool scanned, bool inAllComputers) {
    // The server information may be null. Control, curtain and observe over VUNE, chat, file
    // transfer and the hub pages then drop out, while VNC and RDP sessions, editing and removal do
    // not depend on it.
    KSmartPtr<VLServerInfo> info = cloud->scannedServerInfo();
    KSmartPtr<KString> machine = cloud->agentMachineUID();
    KSmartPtr<KMutableArray> ordered = KMutableArray::array();
    KSmartPtr<KMutableArray> all = cloud->connectionSettingsList();
    // One pass per kind sorts the connections, keeps the cloud's order within a kind and leaves
    // out kind Other: VNC a, RDP b, VUNE c, VNC d become c, a, d, b.
    for (Kind kind : {Kind::VUNE, Kind::VNC, Kind::RDP})
        for (uint64_t i = 0; all && i < all->count(); ++i) {
            VLCommonSettings* each = kQueryClass<VLCommonSettings>(all->objectAtIndex(i));
            if (each && kindOf(each) == kind)
                ordered->addObject(each);
        }
    KSmartPtr<KString> vuneUID;
    for (uint64_t i = 0; i < ordered->count(); ++i) {
        VLCommonSettings* each = kQueryClass<VLCommonSettings>(ordered->objectAtIndex(i));
        KSmartPtr<KString> uid = each->serverUid();
        const Kind kind = kindOf(each);
        if (kind == Kind::VUNE) {
            // The UID is kept even when no VUNE session can be offered, because file transfer
            // below depends on a service of its own. With several VUNE connections the last one
            // counts.
            vuneUID = uid;
            if (info && info->vlpService() && permissions.remoteControl) {
                VLServerAction::appendAction(actions, "control", uid, nullptr);
                if (isMacVUNE(each))
                    VLServerAction::appendAction(actions, "curtain", uid, nullptr);
                VLServerAction::appendAction(actions, "observe", uid, nullptr);
            }
            continue;
        }
        if (!permissions.remoteControl)
            continue;
        // The actions of one connection can share this dictionary, since appendAction copies its
        // entries into a new one for each action.
        KSmartPtr<KMutableDictionary> protocol = KMutableDictionary::dictionary();
        if (KSmartPtr<KString> name = protocolNameOf(each))
            protocol->setObjectForKey(name, KSTR("protocolName"));
        // Control is offered for VNC and RDP alike; the block below adds curtain for Apple servers
        // and observe for VNC, so an RDP connection ends with control alone.
        VLServerAction::appendAction(actions, "control", uid, protocol);
        if (kind == Kind::VNC) {
            if (isAppleVNC(each))
                VLServerAction::appendAction(actions, "curtain", uid, protocol);
            VLServerAction::appendAction(actions, "observe", uid, protocol);
        }
    }
    // Chat and the hub pages address the computer and not one of its connections, so they carry
    // the machine UID and no server UID.
    if (permissions.chat && info && globalPolicyAllowsCloud() && info->isChatSupported())
        VLServerAction::appendAction(actions, "chat", nullptr, machineOptions(machine));
    if (vuneUID && info && info->vlpFileService() && permissions.remoteControl)
        VLServerAction::appendAction(actions, "fileTransfer", vuneUID, nullptr);
    if (permissions.viewReports && info && info->allowSystemReporting())
        VLServerAction::appendAction(actions, "hubReports", nullptr, machineOptions(machine));
    if (permissions.systemActions && info && info->allowSystemActions())
        VLServerAction::appendAction(actions, "hubActions", nullptr, machineOptions(machine));
    // This is the directly visible edit action. The menu gets its own further down, so a stored
    // computer without a live connection has both, and a live one has neither.
    if (!live && !scanned && permissions.editMachines)
        VLServerAction::appendAction(actions, "edit", nullptr, machineOptions(machine));
    // "_flex" and "_separator" divide the list for display and are not actions: perform knows
    // neither name and returns false for them.
    VLServerAction::appendAction(actions, "_flex", nullptr, nullptr);
    VLServerAction::appendAction(actions, "_separator", nullptr, menuOnly());
    if (stored && permissions.editMachines && !live) {
        // The menu entry needs both the machine UID, by which perform finds the computer, and the
        // menu mark, so the two dictionaries are merged.
        KSmartPtr<KMutableDictionary> options = machineOptions(machine);
        options->addEntriesFromDictionary(menuOnly());
        VLServerAction::appendAction(actions, "edit", nullptr, options);
    }
    if (permissions.editGroups && stored) {
        // Removal expects a list, so the computer's UID is wrapped in one. If the entry has no UID
        // the list is empty.
        KSmartPtr<KMutableArray> own = KMutableArray::array();
        if (KSmartPtr<KString> uid = cloud->serverUid())
            own->addObject(uid);
        // The same permission covers both names; the view decides whether the computer leaves the
        // console or just its group.
        VLServerAction::appendAction(actions, inAllComputers ? "removeFromCloud" : "removeFromGroup", nullptr,
                                     menuOnlyFor(own));
    }
}

}  // namespace

VLServerAction::VLServerAction(KString* name, KDictionary* options)
    : m_name(name), m_info(KMutableDictionary::dictionary()) {
    // The entries are copied into the action's own dictionary, so later changes to the caller's
    // dictionary do not reach the action.
    if (options)
        m_info->addEntriesFromDictionary(options);
}

VLServerAction::~VLServerAction() = default;

// Lists the option keys without their values, so the log line that perform writes from it shows
// what kind of reference the action has but not the UIDs.
KSmartPtr<KString> VLServerAction::description() {
    KSmartPtr<KMutableArray> keys = m_info->allKeys();
    if (!keys || keys->count() == 0)
        return KString::stringWithFormat(KSTR("\n<VLServerAction: %K>"), m_name.get());
    return KString::stringWithFormat(KSTR("\n<VLServerAction: %K; %K>"), m_name.get(), keys.get());
}

// Adds one action at the end of the array, so the order of the calls is the order of the offer. A
// null serverUID leaves that key out, and perform then has to find its target through another
// option.
void VLServerAction::appendAction(KMutableArray* array, const char* name, KString* serverUID, KDictionary* extra) {
    KSmartPtr<KMutableDictionary> options = KMutableDictionary::dictionary();
    if (serverUID)
        options->setObjectForKey(serverUID, KSTR("serverUID"));
    if (extra)
        options->addEntriesFromDictionary(extra);
    array->addObject(kNew<VLServerAction>(KString::stringWithUTF8String(name), options).get());
}

// A dispatcher handed in has priority. The shared one is used only if it is a
// VLConnectionDispatcher, so the result can be null and callers test it.
KSmartPtr<VLConnectionDispatcher> dispatcherOr(VLConnectionDispatcher* given) {
    if (given)
        return given;
    return kQueryClass<VLConnectionDispatcher>(VLDispatcher::sharedDispatcher().get());
}

// The result is a list in display order and not null; it is empty when nothing is selected, the
// server list is missing or the single UID is unknown. Several entries get a short common offer,
// one entry gets the full one.
KSmartPtr<KArray> VLServerAction::actionsForServers(KArray* serverUIDs, bool inAllComputers,
                                                    VLConnectionDispatcher* given, VLGSConnection* cloud) {
    KSmartPtr<KMutableArray> actions = KMutableArray::array();
    if (!serverUIDs || serverUIDs->count() == 0)
        return actions;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    if (!list)
        return actions;
    // The permissions are copied out here, so the temporary pointer to the shared connection is
    // not needed after this statement and the whole offer rests on one reading.
    const CloudPermissions permissions = permissionsOf(cloud ? cloud : VLGSConnection::sharedConnection().get());

    // The multi view is offered for each selection of two or more. Removal is added after the loop
    // has accepted all entries, so one unsuitable entry withholds it for the whole selection.
    if (serverUIDs->count() > 1) {
        KSmartPtr<KMutableDictionary> all = KMutableDictionary::dictionary();
        all->setObjectForKey(serverUIDs, KSTR("serverUIDs"));
        appendAction(actions, "multiView", nullptr, all);
        for (uint64_t i = 0; i < serverUIDs->count(); ++i) {
            KString* uid = kQueryClass<KString>(serverUIDs->objectAtIndex(i));
            // Asks for stored entries alone, because a computer merely found on the network cannot
            // be removed. With three UIDs of which the second is not stored, the offer is just
            // "multiView".
            KSmartPtr<VLCommonSettings> stored = uid ? list->storedServerWithUID(uid) : nullptr;
            if (!stored || (kQueryClass<VLCloudSettings>(stored.get()) && !permissions.editGroups))
                return actions;
        }
        appendAction(actions, inAllComputers ? "remove" : "removeFromGroup", nullptr, menuOnlyFor(serverUIDs));
        return actions;
    }

    KString* uid = kQueryClass<KString>(serverUIDs->objectAtIndex(0));
    // This lookup can also return an entry that is not stored, which is why the stored state is
    // asked separately below.
    KSmartPtr<VLCommonSettings> settings = uid ? list->serverWithUID(uid) : nullptr;
    if (!settings)
        return actions;
    KSmartPtr<VLConnectionDispatcher> dispatcher = dispatcherOr(given);
    // Both live and stored describe the selected UID; they are not read again when settings moves
    // to the matching entry below.
    const bool live = dispatcher && dispatcher->hasConnectionForServer(uid);
    const bool stored = list->storedServerWithUID(uid) != nullptr;
    KSmartPtr<VLCommonSettings> scanned;
    // A found computer that matches a stored entry takes on that entry's actions. The found one is
    // kept in scanned, because "makeNewConnection" needs its UID.
    if (!stored)
        if (KSmartPtr<VLCommonSettings> match = matchingStoredEntry(list, settings)) {
            scanned = settings;
            settings = match;
        }
    // This test has to follow the exchange above, as the matching entry may itself be a cloud
    // computer.
    if (VLCloudSettings* computer = kQueryClass<VLCloudSettings>(settings.get())) {
        appendCloudActions(actions, computer, permissions, live, stored, scanned != nullptr, inAllComputers);
        return actions;
    }

    // Taken after the exchange, so the sessions of a found computer use its stored entry.
    KSmartPtr<KString> entryUID = settings->serverUid();
    KSmartPtr<KMutableDictionary> protocol = KMutableDictionary::dictionary();
    if (KSmartPtr<KString> name = protocolNameOf(settings))
        protocol->setObjectForKey(name, KSTR("protocolName"));
    const bool vnc = kindOf(settings) == Kind::VNC;
    const bool vune = kindOf(settings) == Kind::VUNE;
    appendAction(actions, "control", entryUID, protocol);
    // Curtain needs an Apple VNC server or a Mac reached over VUNE. An Apple VNC entry thus gets
    // control, curtain and observe, an RDP entry control alone, and a Mac over VUNE all three and
    // file transfer.
    if (isAppleVNC(settings) || isMacVUNE(settings))
        appendAction(actions, "curtain", entryUID, protocol);
    if (vnc || vune)
        appendAction(actions, "observe", entryUID, protocol);
    if (vune)
        appendAction(actions, "fileTransfer", entryUID, nullptr);
    // A connected or unstored entry can be neither edited nor removed from here, so its offer ends
    // early.
    if (live || !stored) {
        appendAction(actions, "_flex", nullptr, nullptr);
        // The separator is added only together with the entry that follows it, so the menu does
        // not end in a bare line.
        if (scanned) {
            appendAction(actions, "_separator", nullptr, menuOnly());
            appendAction(actions, "makeNewConnection", scanned->serverUid(), menuOnly());
        }
        return actions;
    }
    // Edit appears twice on purpose: here as a directly visible action, and below the separator as
    // a menu entry.
    appendAction(actions, "edit", entryUID, nullptr);
    appendAction(actions, "_flex", nullptr, nullptr);
    appendAction(actions, "_separator", nullptr, menuOnly());
    appendAction(actions, "edit", entryUID, menuOnly());
    appendAction(actions, "duplicate", entryUID, menuOnly());
    // The caller's list is passed on as it came; in this branch it holds the one selected UID.
    appendAction(actions, inAllComputers ? "remove" : "removeFromGroup", nullptr, menuOnlyFor(serverUIDs));
    return actions;
}

// Null comes back for a missing action or name. A listed name gives its translated title, and a
// name without a row comes back unchanged.
KSmartPtr<KString> VLServerAction::title(VLServerAction* action) {
    KString* name = action ? action->name() : nullptr;
    if (!name)
        return nullptr;
    for (const ActionTitle& entry : kTitles) {
        if (std::strcmp(name->UTF8String(), entry.name) != 0)
            continue;
        KSmartPtr<KString> title = klocalize(entry.title, entry.takesProtocol ? kModeContext : kNameContext);
        // "control" with the protocol name "VNC" gives "Control (VNC)". An action that takes no
        // protocol ignores the option, and one without the option shows its plain title.
        KString* protocol = kQueryClass<KString>(action->info()->objectForKey(KSTR("protocolName")).get());
        if (entry.takesProtocol && protocol)
            return KString::stringWithFormat(KSTR("%K (%K)"), title.get(), protocol);
        return title;
    }
    return name;
}

// Resolves the options to entries first and then branches on the name. False means an unknown
// name, a missing target or a missing dispatcher where one is needed. A missing main window does
// not turn the result into false: the call to it is left out.
bool VLServerAction::perform(VLServerAction* action, VLConnectionDispatcher* given) {
    if (!action || !action->name())
        return false;
    KSmartPtr<KString> description = action->description();
    logMessage(kModule, nullptr, kLogInfo, "action: performing action: %K.", description.get());
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KString* uid = kQueryClass<KString>(action->info()->objectForKey(KSTR("serverUID")).get());
    // The entry: one connection of a stored cloud computer when the UID names one, else the
    // entry of that UID. The cloud computer: the one of the "machineUID" option, else the one
    // whose connection the UID named.
    KSmartPtr<VLCloudSettings> cloud;
    // This lookup comes first because the UID may name one connection inside a cloud computer; it
    // also fills cloud. The plain lookup is the fallback for ordinary entries.
    KSmartPtr<VLCommonSettings> settings = uid && list ? list->findCloudSettingsForAddress(uid, &cloud) : nullptr;
    if (!settings)
        settings = uid && list ? list->serverWithUID(uid) : nullptr;
    // The machine UID outranks the computer found above: its result replaces cloud even when the
    // lookup finds none.
    KString* machineUID = kQueryClass<KString>(action->info()->objectForKey(KSTR("machineUID")).get());
    if (machineUID && list)
        cloud = list->storedServerWithMachineUID(machineUID);
    KArray* uids = kQueryClass<KArray>(action->info()->objectForKey(KSTR("serverUIDs")).get());
    KSmartPtr<VLConnectionDispatcher> dispatcher = dispatcherOr(given);
    KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController();
    const std::string name = action->name()->UTF8String();
    KString* actionName = action->name();

    if (name == "observe" || name == "control" || name == "curtain") {
        RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings.get());
        // A computer without an entry can still be controlled through its machine UID. Observe and
        // curtain have no such way and fail below.
        if (!server && name == "control" && machineUID && dispatcher) {
            logMessage(kModule, nullptr, kLogInfo, "action: control (QC): %K", machineUID);
            dispatcher->quickConnect(machineUID, false);
            return true;
        }
        if (!server || !dispatcher) {
            logMessage(kModule, nullptr, kLogWarn, "server action: %K: no settings.", actionName);
            return false;
        }
        KSmartPtr<KString> serverUID = server->serverUid();
        // The name becomes part of the format string, which works because it is one of the three
        // names tested above and contains no percent sign.
        logMessage(kModule, nullptr, kLogInfo, ("action: " + name + ": %K.").c_str(), serverUID.get());
        // Control is the case with both flags false; "observe" sets the first and "curtain" the
        // second.
        dispatcher->establishConnectionWithArguments(server, name == "observe", name == "curtain", false);
        return true;
    }
    if (name == "duplicate" || name == "makeNewConnection") {
        RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings.get());
        if (!server) {
            // For "makeNewConnection" the warning is written only if an entry exists but is of
            // another class; an entry that is not found at all ends without a message.
            if (name == "duplicate" || settings)
                logMessage(kModule, nullptr, kLogWarn,
                           name == "duplicate" ? "server action: %K: no settings."
                                               : "server action: %K: no rfb settings.",
                           actionName);
            return false;
        }
        if (name == "duplicate") {
            KSmartPtr<KString> serverUID = server->serverUid();
            logMessage(kModule, nullptr, kLogInfo, "action: duplicate: %s", KString::UTF8String(serverUID.get()));
            if (window)
                window->duplicateServer(server);
        } else if (window) {
            window->makeNewConnection(server);
        }
        return true;
    }
    if (name == "edit") {
        // A cloud computer is edited as a whole, so it goes before the settings of the single
        // connection that the UID may have named.
        VLCommonSettings* target = cloud ? static_cast<VLCommonSettings*>(cloud.get()) : settings.get();
        if (target && window)
            window->editServer(target);
        return target != nullptr;
    }
    if (name == "chat") {
        // Chat is addressed by the computer's machine UID, so an entry that belongs to no cloud
        // computer ends in the warning.
        KSmartPtr<KString> agent = cloud ? cloud->agentMachineUID() : nullptr;
        if (!agent) {
            logMessage(kModule, nullptr, kLogWarn, "server action: %K: no cloud settings.", actionName);
            return false;
        }
        if (window)
            window->startChatWithServer(agent);
        return true;
    }
    // Three ways are tried in order: the entry itself, a quick connection by machine UID, and
    // settings built from the cloud computer.
    if (name == "fileTransfer") {
        if (RFBServerSettings* server = kQueryClass<RFBServerSettings>(settings.get())) {
            if (!dispatcher)
                return false;
            dispatcher->startFileTransferConnection(server);
            return true;
        }
        if (machineUID && dispatcher) {
            logMessage(kModule, nullptr, kLogInfo, "action: file transfer (QC): %K", machineUID);
            // The second argument distinguishes the two quick connections: true here for file
            // transfer, false above for control.
            dispatcher->quickConnect(machineUID, true);
            return true;
        }
        // Reached when the UID named no usable entry and the quick connection was not possible.
        // The type string is the one kindOf reads as VUNE, and the computer turns it into settings
        // for that connection.
        if (cloud) {
            KSmartPtr<VLServerInfoConnection> vune =
                kNew<VLServerInfoConnection>(KSTR("connectionTypeVLP"), static_cast<int64_t>(0));
            KSmartPtr<RFBServerSettings> server = cloud->settingsForConnection(vune);
            if (!server || !dispatcher) {
                logMessage(kModule, nullptr, kLogWarn, "server action: %K: failed to build rfb settings for ft.",
                           actionName);
                return false;
            }
            dispatcher->startFileTransferConnection(server);
            return true;
        }
        logMessage(kModule, nullptr, kLogWarn, "server action: %K: no rfb settings.", actionName);
        return false;
    }
    if (name == "remove" || name == "removeFromCloud" || name == "removeFromGroup") {
        // A missing list is an error, while an empty one is passed to the window.
        if (!uids) {
            logMessage(kModule, nullptr, kLogWarn, "server action: %K: no server UIDs.", actionName);
            return false;
        }
        if (window) {
            // "remove" and "removeFromCloud" share one call; only "removeFromGroup" takes the
            // other.
            if (name == "removeFromGroup")
                window->removeFromGroup(uids);
            else
                window->removeServers(uids);
        }
        return true;
    }
    if (name == "hubReports" || name == "hubActions" || name == "hubLaunchApps") {
        // The cloud computer, else the entry itself when it is one.
        if (!cloud)
            cloud = kQueryClass<VLCloudSettings>(settings.get());
        KSmartPtr<KString> agent = cloud ? cloud->agentMachineUID() : nullptr;
        if (!agent) {
            logMessage(kModule, nullptr, kLogWarn, "server action: %K: no cloud settings.", actionName);
            return false;
        }
        // The last branch needs no test, since "hubLaunchApps" is the one name left of the three
        // accepted above.
        const char* page = name == "hubReports"   ? "reports/overview"
                           : name == "hubActions" ? "manage/actions"
                                                  : "manage/launcher";
        if (window)
            window->startHubAction(agent, KSTR(page));
        return true;
    }
    if (name == "multiView") {
        if (!uids) {
            logMessage(kModule, nullptr, kLogWarn, "server action: %K: no server UIDs.", actionName);
            return false;
        }
        // UIDs that no longer have an entry are logged and left out, and the view opens with the
        // rest. Of three UIDs with one unknown, two entries are passed on.
        KSmartPtr<KMutableArray> entries = KMutableArray::array();
        for (uint64_t i = 0; i < uids->count(); ++i) {
            KString* each = kQueryClass<KString>(uids->objectAtIndex(i));
            KSmartPtr<VLCommonSettings> entry = each && list ? list->serverWithUID(each) : nullptr;
            if (entry)
                entries->addObject(entry);
            else
                logMessage(kModule, nullptr, kLogWarn, "not found settings for uid: [%K].", each);
        }
        if (!dispatcher)
            return false;
        dispatcher->startMultiViewer(entries);
        return true;
    }
    // Names that matched no branch end here, the layout marks among them.
    return false;
}

// Tells from the protocol whether an entry can be observed at all; account permissions and live
// connections play no part. For a cloud computer one VNC or VUNE connection is enough.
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
    // As in actionsForServers, an entry that is not stored is judged by the stored entry it
    // matches, if there is one.
    if (entry && list && !list->storedServerWithUID(entry->serverUid()))
        if (KSmartPtr<VLCommonSettings> match = matchingStoredEntry(list, entry))
            entry = match;
    const Kind kind = kindOf(entry);
    return kind == Kind::VNC || kind == Kind::VUNE;
}
