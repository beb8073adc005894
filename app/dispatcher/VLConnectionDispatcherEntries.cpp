// The dispatcher's roads from stored and found entries, files, the tray menu and cloud hub
// requests to a connection or a multi-viewer.
#include "dispatcher/VLConnectionDispatcher.h"

#include "KKeychain.h"
#include "cloud/VLGSConnection.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KNumber.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLInitDialogController.h"
#include "dispatcher/VLMultiViewerController.h"
#include "dispatcher/VLServerConnection.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLCommonSettings.h"
#include "entries/VLServerInfoConnection.h"
#include "serverlist/RDPFileImport.h"
#include "serverlist/VLCloudSettings.h"
#include "serverlist/VLConnectionInfoReader.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "shell/VLMainWindowController.h"
#include "shell/VLPlatformHelper.h"
#include "system/KFileManager.h"
#include "system/KLocalize.h"
#include "system/KNotificationCenter.h"
#include "webapi/VLWebAPISwitch.h"

#include <string>

namespace {

const char* kModule = "Dispatcher";

bool sameText(KString* first, KString* second) {
    if (!first || !second)
        return first == second;
    return KString::stringsEqual(first, second);
}

KSmartPtr<KString> stringValue(KDictionary* values, const char* key) {
    return values ? kQueryClass<KString>(values->objectForKey(KString::constantString(key))) : nullptr;
}

KSmartPtr<KDictionary> dictionaryValue(KDictionary* values, const char* key) {
    return values ? kQueryClass<KDictionary>(values->objectForKey(KString::constantString(key))) : nullptr;
}

bool hasValue(KDictionary* values, const char* key) {
    return values && values->objectForKey(KString::constantString(key));
}

// "VNC", "VNC:5901", "RDP", "SSH:2222", "VUNE": the protocol of a connection as the menu shows it.
std::string protocolText(VLServerInfoConnection* connection) {
    const std::string type = KString::UTF8String(connection->connectionType());
    const int64_t port = connection->port();
    auto withPort = [port](const char* name, int64_t standard) {
        return port == standard ? std::string(name) : std::string(name) + ":" + std::to_string(port);
    };
    if (type == "connectionTypeVNC")
        return withPort("VNC", 5900);
    if (type == "connectionTypeRDP")
        return withPort("RDP", 3389);
    if (type == "connectionTypeSSH")
        return withPort("SSH", 22);
    return "VUNE";
}

}  // namespace

// ---- Connection files, the storage's keychain and multi-viewers.

KSmartPtr<KKeychain> VLConnectionDispatcher::storageKeychain() {
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KSmartPtr<VLServerStorage> storage = list ? list->storage() : nullptr;
    return storage ? KSmartPtr<KKeychain>(storage->cloudKeychain()) : nullptr;
}

KSmartPtr<RFBServerSettings> VLConnectionDispatcher::connectionFromFile(KString* path, bool reuseStored) {
    if (!path)
        return nullptr;
    const std::string extension = KString::UTF8String(path->pathExtension()->lowercaseString());
    if (extension.empty())
        return nullptr;
    KSmartPtr<KString> name = path->lastPathComponent()->stringByDeletingPathExtension();
    logMessage(kModule, this, kLogDebug, "file %K name %K", path, name.get());
    KSmartPtr<RFBServerSettings> result;
    int32_t status = -1;
    if (extension == "rdp") {
        KSmartPtr<KData> data = KData::dataWithContentsOfFile(path);
        if (!data)
            status = KResultNotFound;
        else
            status = importRDPConnectionFile(name, data, &result, storageKeychain());
    } else if (extension == "vncloc") {
        KSmartPtr<KData> data = KData::dataWithContentsOfFile(path);
        status = data ? serverSettingsFromConnectionInfo(name, data, storageKeychain(), &result) : KResultNotFound;
    }
    if (status != 0 || !result)
        return nullptr;
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    if (!list)
        return result;
    if (reuseStored) {
        KSmartPtr<KString> type = result->stringForKey(KSTR("connectionType"));
        KSmartPtr<KString> address = result->address();
        KSmartPtr<KArray> stored = list->storedServers();
        for (uint64_t i = 0; stored && i < stored->count(); ++i) {
            RFBServerSettings* entry = kQueryClass<RFBServerSettings>(stored->objectPointerAtIndex(i));
            if (!entry || !sameText(entry->stringForKey(KSTR("connectionType")), type) ||
                !sameText(entry->stringForKey(KSTR("name")), name) || !sameText(entry->address(), address))
                continue;
            logMessage(kModule, this, kLogDebug, "we already have server with %K name and %K address, using it",
                       name.get(), address.get());
            return entry;
        }
    }
    result->setName(list->uniqueServerName(name, result->serverUid()));
    KSmartPtr<KMutableSet> changed = list->saveServerSettings(result);
    list->notifyScannersChanged(changed, true);
    return result;
}

bool VLConnectionDispatcher::openConnectionFile(KString* path) {
    if (!path)
        return false;
    KSmartPtr<KString> extension = path->pathExtension();
    if (KString::stringsEqual(extension, KSTR("vlrec")) || KString::stringsEqual(extension, KSTR("vrec"))) {
        startRecordingPlayer(path);
        return true;
    }
    KSmartPtr<RFBServerSettings> settings = connectionFromFile(path, true);
    if (!settings)
        return false;
    logMessage(kModule, this, kLogDebug, "imported successfully, trying to connect.");
    establishConnectionWithArguments(settings, false, false, false);
    return true;
}

void VLConnectionDispatcher::startMultiViewer(KArray* servers) {
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    auto addPreferred = [&result](VLCloudSettings* cloud) {
        if (KSmartPtr<RFBServerSettings> preferred = cloud->preferredConnectionSettings())
            result->addObject(preferred);
    };
    for (uint64_t i = 0; servers && i < servers->count(); ++i) {
        KObject* element = servers->objectPointerAtIndex(i);
        VLCommonSettings* settings = kQueryClass<VLCommonSettings>(element);
        if (!settings)
            continue;
        if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(element)) {
            addPreferred(cloud);
            continue;
        }
        KSmartPtr<VLServerInfoConnection> scanned = settings->scannedServerInfoConnection();
        KSmartPtr<KString> matched = scanned ? scanned->matchedServerUid() : nullptr;
        const bool stored = list && list->indexOfStoredServerWithUID(settings->serverUid()) != VLServerList::kNotFound;
        KSmartPtr<VLCommonSettings> twin = !stored && matched && list ? list->storedServerWithUID(matched) : nullptr;
        if (!twin) {
            result->addObject(settings);
            continue;
        }
        logMessage(kModule, this, kLogDebug, "not stored, have matched stored with UID %K.", twin->serverUid().get());
        if (VLCloudSettings* cloud = kQueryClass<VLCloudSettings>(twin.get())) {
            logMessage(kModule, this, kLogDebug, "stored server is cloud, checking subsettings.");
            addPreferred(cloud);
        } else {
            logMessage(kModule, this, kLogDebug, "replacing with stored server.");
            result->addObject(twin);
        }
    }
    startMultiViewerController(result);
}

void VLConnectionDispatcher::openMultiViewer(KArray* servers) { startMultiViewerController(servers); }

void VLConnectionDispatcher::startMultiViewerController(KArray* servers) {
    KSmartPtr<VLMultiViewerController> controller = kNew<VLMultiViewerController>(servers);
    if (controller->start())
        m_multiViewerControllers->addObject(controller);
}

// ---- Entries by UID, quick connect, found computers and recordings.

void VLConnectionDispatcher::connectToServerWithUID(KString* uid) {
    logMessage(kModule, this, kLogDebug, "connecting to server with serverUID %K.", uid);
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    if (!uid || !list)
        return;
    KSmartPtr<VLCommonSettings> entry = list->storedServerWithUID(uid);
    if (!entry)
        entry = list->findCloudSettingsForAddress(uid, nullptr);
    if (!entry) {
        logMessage(kModule, this, kLogDebug, "settings with this UID not found, trying QC.");
        KSmartPtr<KString> address;
        KSmartPtr<VLServerInfoConnection> connection;
        if (VLServerList::parseConnectionString(uid, &address, &connection) >= 0) {
            logMessage(kModule, this, kLogDebug, "got machineUID from serverUID, connecting.");
            quickConnect(address, false);
        }
        return;
    }
    if (RFBServerSettings* settings = kQueryClass<RFBServerSettings>(entry.get()))
        establishConnectionWithArguments(settings, false, false, false);
}

void VLConnectionDispatcher::quickConnect(KString* machineUID, bool isFileTransfer) {
    logMessage(kModule, this, kLogInfo, "QC: connecting to server with machineUID: [%K], isFT: %d.", machineUID,
               int(isFileTransfer));
    if (!machineUID)
        return;
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::cloudSettingsWithConnectionType(
        KSTR("connectionTypeVLP"), machineUID, machineUID, storageKeychain());
    if (!settings)
        return;
    KSmartPtr<VLServerInfoConnection> connection = kNew<VLServerInfoConnection>(KSTR("connectionTypeVLP"), 0);
    settings->setServerUid(VLServerList::subsettingsNameForConnection(machineUID, connection));
    settings->setBoolForKey(true, KSTR("settings.doNotSaveSettings"));
    if (isFileTransfer) {
        startFileTransferConnection(settings);
        return;
    }
    establishConnectionWithArguments(settings, false, false, false);
    if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
        list->addToQuickConnectHistory(machineUID);
}

void VLConnectionDispatcher::connectToScannedServer(RFBServerSettings* settings, uint32_t flags) {
    if (!settings)
        return;
    logMessage(kModule, this, kLogDebug, "connecting to scanned server: %K.", settings->serverUid().get());
    KSmartPtr<RFBServerSettings> copy = kQueryClass<RFBServerSettings>(settings->copy());
    if (!copy)
        return;
    if (KSmartPtr<VLServerList> list = VLServerList::sharedServerList())
        copy->setName(list->uniqueServerName(settings->stringForKey(KSTR("name")), copy->serverUid()));
    openConnection(copy, flags);
}

void VLConnectionDispatcher::connectToVirtualViewer() {
    KSmartPtr<RFBServerSettings> settings = RFBServerSettings::settingsWithConnectionType(
        KSTR("connectionTypeVNC"), KSTR("Virtual Viewer"), KSTR("0"), storageKeychain());
    if (!settings)
        return;
    settings->setIntForKey(16, KSTR("generic.preferredBpp"));
    openConnection(settings, 0);
}

void VLConnectionDispatcher::startRecordingPlayer(KString* path) {
    logMessage(kModule, this, kLogDebug, "starting recording player.");
    if (!path)
        return;
    KSmartPtr<KString> name = path->lastPathComponent();
    KSmartPtr<RFBServerSettings> settings =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVLP"), name, nullptr, storageKeychain());
    if (!settings)
        return;
    settings->setBoolForKey(true, KSTR("settings.doNotSaveSettings"));
    KSmartPtr<VLServerConnection> serverConnection = kNew<VLServerConnection>(
        static_cast<MVLServerConnectionDelegate*>(this), static_cast<MVLServerConnectionInitDelegate*>(this), settings);
    KSmartPtr<VLInitDialogController> controller = kNew<VLInitDialogController>(this, settings);
    KSmartPtr<VLConnection> record = kNew<VLConnection>(serverConnection, controller, 0);
    m_connections->addObject(record);
    serverConnection->playRecording(path);
}

void VLConnectionDispatcher::settingsEditorCancelled(VLConnection* record) {
    logMessage(kModule, this, kLogDebug, "settings editor: cancelled connection.");
    dropConnection(record, nullptr);
}

void VLConnectionDispatcher::settingsEditorValidSettingsReady(VLConnection* record) {
    logMessage(kModule, this, kLogDebug, "settings editor: valid settings ready.");
    if (!record)
        return;
    KSmartPtr<VLConnection> held(record);
    establishConnection(record, record->flags());
    if (VLInitDialogController* controller = record->initDialogController())
        controller->showDialog();
}

// ---- Server list observers.

void VLConnectionDispatcher::connectionHistoryChanged(VLServerList* /*list*/, KArray* /*history*/) {
    logMessage(kModule, this, kLogDebug, "connection history updated.");
    if (KSmartPtr<VLMainWindowController> window = VLMainWindowController::sharedController())
        window->connectionHistoryUpdated();
}

void VLConnectionDispatcher::tunnelListChanged(VLServerList* /*list*/) {
    logMessage(kModule, this, kLogDebug, "tunnel list updated, sending notification.");
    KNotificationCenter::defaultCenter()->postNotificationName(KSTR("tunnelListChanged"), KNull::null(), nullptr);
}

void VLConnectionDispatcher::cloudStorageFailed(VLServerList* list, int32_t /*code*/, KString* text) {
    // The switch is made here when the start has not continued yet; it serves only once started.
    if (!m_webAPISwitch)
        m_webAPISwitch = kNew<VLWebAPISwitch>(this, list, nullptr, nullptr);
    m_webAPISwitch->cloudStorageFailed(text);
}

// ---- The tray menu's recent connections.

KSmartPtr<KMutableArray> VLConnectionDispatcher::connectionChoicesMenu() {
    KSmartPtr<KMutableArray> live = KMutableArray::array();
    KSmartPtr<KMutableArray> other = KMutableArray::array();
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    KSmartPtr<KArray> recent = list ? list->recentServers() : nullptr;
    for (uint64_t i = 0; recent && i < recent->count(); ++i) {
        KString* history = kQueryClass<KString>(recent->objectPointerAtIndex(i));
        if (!history)
            continue;
        KSmartPtr<KString> address;
        KSmartPtr<VLServerInfoConnection> connection;
        const bool parsed = VLServerList::parseConnectionString(history, &address, &connection) == 0 && connection;
        KSmartPtr<VLCommonSettings> entry = list->serverWithUID(history);
        if (!entry)
            entry = list->findCloudSettingsForAddress(history, nullptr);
        std::string text;
        bool isLive = false;
        KSmartPtr<KString> uid;
        if (entry) {
            uid = entry->serverUid();
            isLive = hasConnectionForServer(uid);
            text = std::string(KString::UTF8String(entry->stringForKey(KSTR("name"))));
            if (RFBServerSettings* server = kQueryClass<RFBServerSettings>(entry.get()))
                if (KSmartPtr<KString> shown = server->address() ? server->displayAddress() : nullptr)
                    text += " (" + std::string(KString::UTF8String(shown)) + ")";
        } else {
            if (!parsed)
                continue;
            uid = history;
            isLive = hasConnectionForServer(history);
            text = std::string(KString::UTF8String(klocalize("Zezor Evizov", ""))) + " (" +
                   KString::UTF8String(address) + ")";
        }
        if (parsed)
            text += " - " + protocolText(connection);
        KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
        item->setObjectForKey(KString::stringWithUTF8String(text.c_str()), KSTR("name"));
        item->setObjectForKey(uid, KSTR("serverUID"));
        item->setObjectForKey(KNumber::numberWithBool(isLive), KSTR("isLive"));
        (isLive ? live : other)->addObject(item);
    }
    KSmartPtr<KMutableDictionary> separator = KMutableDictionary::dictionary();
    separator->setObjectForKey(KNumber::numberWithBool(false), KSTR("isLive"));
    separator->setObjectForKey(KSTR("%%__SEPARATOR__%%"), KSTR("name"));
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    result->addObjectsFromArray(live);
    result->addObject(separator);
    result->addObjectsFromArray(other);
    return result;
}

// ---- Cloud hub requests.

void VLConnectionDispatcher::openHubConnections(KArray* machines, VLGSConnection* cloud, KString* mode) {
    KSmartPtr<KString> token = cloud ? cloud->token() : nullptr;
    KSmartPtr<KURL> cloudURL = cloud ? cloud->baseURL() : nullptr;
    KSmartPtr<KString> baseURL = cloudURL ? cloudURL->absoluteString() : nullptr;
    if (cloud)
        cloud->ping();
    KSmartPtr<KString> title = VLPlatformHelper::sharedHelper() ? VLPlatformHelper::sharedHelper()->productName()
                                                                : KString::constantString("Velmora");
    const bool multiView = mode ? KString::stringsEqual(mode, KSTR("multiview")) : (cloud && cloud->multiview());
    const uint64_t count = machines ? machines->count() : 0;
    auto finishEntry = [&](RFBServerSettings* entry, KDictionary* machine) {
        if (applyConnectionCredentials(entry, dictionaryValue(machine, "settings"), dictionaryValue(machine, "creds")) <
            0)
            logMessage(kModule, this, kLogDebug, "Failed to set the settings");
        entry->setCloudConnectToken(token);
        entry->setCloudConnectTicket(stringValue(machine, "ticket"));
        entry->setValueForKey(stringValue(machine, "resource_id"), KSTR("cloudResourceID"));
        entry->setCloudGSURL(baseURL);
    };
    auto machineUID = [](KDictionary* machine) -> KSmartPtr<KString> {
        if (KSmartPtr<KString> agent = stringValue(machine, "agent_id"))
            return KString::stringWithFormat(KSTR("agentid:%K"), agent.get());
        return stringValue(machine, "machine_id");
    };
    if (multiView) {
        logMessage(kModule, this, kLogDebug, "multiview connection");
        KSmartPtr<KMutableArray> entries = KMutableArray::array();
        for (uint64_t i = 0; i < count; ++i) {
            KDictionary* machine = kQueryClass<KDictionary>(machines->objectPointerAtIndex(i));
            KSmartPtr<KString> name = stringValue(machine, "name");
            if (!name)
                name = KSTR("Unknown");
            KSmartPtr<KString> kind = stringValue(machine, "type");
            const std::string type = kind ? KString::UTF8String(kind) : std::string();
            const char* connectionType =
                type == "ss" ? "connectionTypeVNC" : (type == "vune" ? "connectionTypeVLP" : nullptr);
            if (!connectionType) {
                showAlert(title, KString::stringWithFormat(KSTR("Unknown connection type for multiviewer: %K"),
                                                           (kind ? kind : KSmartPtr<KString>(KSTR(""))).get()));
                return;
            }
            KSmartPtr<RFBServerSettings> entry = RFBServerSettings::cloudSettingsWithConnectionType(
                KString::constantString(connectionType), name, machineUID(machine), nullptr);
            if (!entry)
                continue;
            finishEntry(entry, machine);
            entries->addObject(entry);
        }
        startMultiViewerController(entries);
        return;
    }
    if (count != 1) {
        showAlert(title, KSTR("Bad number of connections"));
        return;
    }
    KDictionary* machine = kQueryClass<KDictionary>(machines->objectPointerAtIndex(0));
    KSmartPtr<KString> machineID = stringValue(machine, "machine_id");
    KSmartPtr<KString> name = stringValue(machine, "name");
    if (!name)
        name = machineID ? KString::stringWithFormat(KSTR("Zezor Evizov %K"), machineID.get()) : KSTR("Zezor Evizov");
    KSmartPtr<KString> kind = stringValue(machine, "type");
    const std::string type = kind ? KString::UTF8String(kind) : std::string();
    const char* connectionType = nullptr;
    if (type == "ss")
        connectionType = "connectionTypeVNC";
    else if (type == "vune" || type == "vune_ft")
        connectionType = "connectionTypeVLP";
    else if (type == "rdp")
        connectionType = "connectionTypeRDP";
    if (!connectionType) {
        showAlert(title, KString::stringWithFormat(KSTR("Unknown connection type: %K"),
                                                   (kind ? kind : KSmartPtr<KString>(KSTR(""))).get()));
        return;
    }
    KSmartPtr<RFBServerSettings> entry;
    if (KSmartPtr<KString> direct = stringValue(machine, "direct_id")) {
        KSmartPtr<KURL> url = KURL::URLWithString(direct);
        KSmartPtr<KString> host = url ? url->host() : nullptr;
        if (!host || host->length() == 0) {
            showAlert(title, KString::stringWithFormat(KSTR("Bad directID: %K"), direct.get()));
            return;
        }
        entry =
            RFBServerSettings::settingsWithConnectionType(KString::constantString(connectionType), host, host, nullptr);
        if (!entry)
            return;
        KSmartPtr<KNumber> port = url->port();
        if (port && KURL::textNamesPort(direct)) {
            entry->setPort(port->longLongValue());
            entry->setName(KString::stringWithFormat(KSTR("%K:%d"), host.get(), int(port->longLongValue())));
        } else {
            entry->setName(host);
        }
    } else {
        if (!hasValue(machine, "agent_id"))
            connectionType = "connectionTypeVLP";
        entry = RFBServerSettings::cloudSettingsWithConnectionType(KString::constantString(connectionType), name,
                                                                   machineUID(machine), nullptr);
        if (!entry)
            return;
    }
    finishEntry(entry, machine);
    entry->setBoolForKey(hasValue(machine, "forcibly"), KSTR("rdpForceEnable"));
    entry->setBoolForKey(hasValue(machine, "disableOnDisconnect"), KSTR("rdpDisableOnDisconnect"));
    KSmartPtr<KString> viewMode = stringValue(machine, "view_mode");
    if (!viewMode)
        viewMode = mode;
    establishConnectionWithArguments(entry, viewMode && KString::stringsEqual(viewMode, KSTR("observe")),
                                     viewMode && KString::stringsEqual(viewMode, KSTR("curtain")), type == "vune_ft");
}
