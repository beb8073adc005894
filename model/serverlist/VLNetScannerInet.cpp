#include "serverlist/VLNetScannerInet.h"

#include "cloud/VLGSConnection.h"
#include "cloud/VLGSMessage.h"
#include "core/KDate.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KURL.h"
#include "entries/RFBServerSettings.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "serverlist/VLServerList.h"
#include "system/KLocalize.h"

#include <cstring>
#include <string>

namespace {

const char kModule[] = "NetScannerInet";

// A text that does not convert to UTF-8 (a lone surrogate from the cloud's answer) contains
// nothing and logs as empty.
bool textContains(KString* text, const char* word) {
    const char* utf8 = KString::UTF8String(text);
    return utf8 && std::strstr(utf8, word) != nullptr;
}

// A page address as the log may show it: without its query and fragment, which carry the session.
std::string loggableURL(KString* url) {
    const char* utf8 = KString::UTF8String(url);
    std::string text = utf8 ? utf8 : "";
    const size_t cut = text.find_first_of("?#");
    return cut == std::string::npos ? text : text.substr(0, cut);
}

}  // namespace

VLNetScannerInet::VLNetScannerInet() : m_queue(KMutableArray::array()) {}

VLNetScannerInet::VLNetScannerInet(VLServerList* serverList, VLGSConnection* connection)
    : m_serverList(serverList),
      m_connection(connection ? KSmartPtr<VLGSConnection>(connection) : VLGSConnection::sharedConnection()),
      m_updateTimeStamp(KDate::timeIntervalSinceReferenceDate()),
      m_queue(KMutableArray::array()) {
    if (m_connection) {
        m_connection->addStateObserver(kThreadSelector(this, &VLNetScannerInet::connectionStateChanged, nullptr).get());
        m_lastConnState = m_connection->connState();
    }
}

VLNetScannerInet::~VLNetScannerInet() {
    if (m_connection)
        m_connection->removeStateObserversWithTarget(this);
    cancelAll();
}

void VLNetScannerInet::start() {
    if (m_started)
        return;
    m_started = true;
    refresh();
}

void VLNetScannerInet::stop() {
    m_started = false;
    cancelAll();
}

void VLNetScannerInet::cancelAll() {
    if (m_updateRequest) {
        m_updateRequest->cancel();
        m_updateRequest = nullptr;
    }
    KSmartPtr<KMutableArray> queue = m_queue;
    m_queue = KMutableArray::array();
    m_completions.clear();
    for (uint64_t i = 0; queue && i < queue->count(); ++i)
        if (VLGSMessage* message = kQueryClass<VLGSMessage>(queue->objectPointerAtIndex(i)))
            message->cancel();
    m_machines = nullptr;
}

void VLNetScannerInet::tellEmptyList() {
    KSmartPtr<KArray> empty = kNew<KArray>();
    machineListObservers.notifyAll(this, false, empty.get());
}

void VLNetScannerInet::refresh() {
    KSmartPtr<VLNetScannerInet> keep(this);
    cancelAll();
    if (!m_started)
        return;
    if (isConnected() && m_connection->loginState() == VLGSLoginStateLoggedIn) {
        if (m_serverList)
            m_serverList->storeGSAuthTokens();
        tellEmptyList();
        logMessage(kModule, this, kLogDebug, "requesting machine list");
        queueRequest(KSTR("machinelist"), nullptr, &VLNetScannerInet::didReceiveMachineList);
        return;
    }
    tellEmptyList();
}

void VLNetScannerInet::connectionStateChanged(VLGSConnection* connection) {
    if (!m_connection || connection != m_connection.get())
        return;
    KSmartPtr<VLNetScannerInet> keep(this);
    logMessage(kModule, this, kLogDebug, "GS conn state: %s, login state: %s.", m_connection->connStateName(),
               m_connection->loginStateName());
    const int32_t state = m_connection->connState();
    if (state == VLGSConnectionStateConnected && m_connection->loginState() == VLGSLoginStateLoggedIn) {
        refresh();
        stateObservers.notifyAll(this);
    } else if (!(state == VLGSConnectionStateConnecting && m_lastConnState == VLGSConnectionStateNoConnection)) {
        cancelAll();
        tellEmptyList();
        stateObservers.notifyAll(this);
    }
    m_lastConnState = state;
}

// ---- States.

bool VLNetScannerInet::isConnected() { return m_connection && m_connection->isConnected(); }

bool VLNetScannerInet::isLoggedIn() { return isConnected() && m_connection->loginState() == VLGSLoginStateLoggedIn; }

bool VLNetScannerInet::isAccountActive() {
    KSmartPtr<KDictionary> hub = m_connection ? m_connection->hubInfo() : nullptr;
    KSmartPtr<KNumber> active = hub ? hub->numberForKey(KSTR("is_active")) : nullptr;
    return active && active->boolValue();
}

KSmartPtr<KString> VLNetScannerInet::activationURL() {
    KSmartPtr<KDictionary> hub = m_connection ? m_connection->hubInfo() : nullptr;
    return hub ? hub->stringForKey(KSTR("activation_url")) : nullptr;
}

int32_t VLNetScannerInet::cloudState() {
    if (!m_connection)
        return 12;
    const int32_t login = m_connection->loginState();
    switch (m_connection->connState()) {
    case VLGSConnectionStateConnected:
        switch (login) {
        case VLGSLoginStateNoLogin:
            return 0;
        case VLGSLoginStateWrongLogin:
            return 1;
        case VLGSLoginStateLoggedIn:
            return m_machines ? 3 : 2;
        case VLGSLoginStateLoggingOut:
            return 4;
        case VLGSLoginStateHalfLogin:
            return 13;
        default:
            return 11;
        }
    case VLGSConnectionStateConnecting:
        return login == VLGSLoginStateLoggingIn ? 5 : 6;
    case VLGSConnectionStateUpgradeRequired:
        return 7;
    case VLGSConnectionStateServerError:
        return 8;
    case VLGSConnectionStateSSLError:
        return 9;
    case VLGSConnectionStateProxyError:
        return 10;
    default:
        return 12;
    }
}

bool VLNetScannerInet::isLoginActive() {
    const int32_t state = cloudState();
    return state == 2 || state == 3 || state == 5 || state == 12;
}

KSmartPtr<KString> VLNetScannerInet::stateDescription(int32_t state) {
    switch (state) {
    case 1:
        return klocalize("Wrong login", "Cloud state");
    case 2:
    case 5:
    case 6:
        return klocalize("Connecting...", "Cloud state");
    case 4:
        return klocalize("Logging out...", "Cloud state");
    case 7:
        return klocalize("Update required", "Cloud state");
    case 8:
        return klocalize("Server error", "Cloud state");
    case 9:
        return klocalize("SSL error", "Cloud state");
    case 10:
        return klocalize("Proxy error", "Cloud state");
    case 12:
        return klocalize("Waiting for network...", "Cloud state");
    case 13:
        return klocalize("Confirm required", "Cloud state");
    default:
        return nullptr;
    }
}

KSmartPtr<KString> VLNetScannerInet::accountDisplayName() {
    if (!m_connection)
        return nullptr;
    KSmartPtr<KString> name = m_connection->userName();
    return name && name->length() ? name : m_connection->userEmail();
}

KSmartPtr<KData> VLNetScannerInet::userProfileImage() {
    return m_connection ? m_connection->userProfileImage() : nullptr;
}

// ---- Page addresses.

KSmartPtr<KString> VLNetScannerInet::pageURL(KString* base, KString* path, KMutableDictionary* listed,
                                             KDictionary* extra, const char* logFormat) {
    if (!base)
        return nullptr;
    if (extra)
        listed->addEntriesFromDictionary(extra);
    KSmartPtr<KMutableString> url = KMutableString::mutableString();
    url->appendString(base);
    if (path) {
        url->appendString(path);
        url->appendString(KSTR("/"));
    }
    url->appendString(KSTR("?"));
    if (KSmartPtr<KString> query = KURL::queryStringWithParameters(listed))
        url->appendString(query);
    if (logFormat)
        logMessage(kModule, this, kLogDebug, logFormat, loggableURL(url).c_str());
    return url;
}

KSmartPtr<KString> VLNetScannerInet::startPageURL(KDictionary* parameters) {
    KSmartPtr<KDictionary> hub = m_connection ? m_connection->hubInfo() : nullptr;
    KSmartPtr<KMutableDictionary> listed = KMutableDictionary::mutableDictionary();
    if (KSmartPtr<KString> session = m_connection ? m_connection->sessionID() : nullptr)
        listed->setObjectForKey(session, KSTR("sessionid"));
    return pageURL(hub ? hub->stringForKey(KSTR("startpage_url")) : nullptr, nullptr, listed, parameters, nullptr);
}

KSmartPtr<KString> VLNetScannerInet::hubURL(KDictionary* parameters) {
    KSmartPtr<KDictionary> hub = m_connection ? m_connection->hubInfo() : nullptr;
    KSmartPtr<KMutableDictionary> listed = KMutableDictionary::mutableDictionary();
    if (KSmartPtr<KString> session = m_connection ? m_connection->sessionID() : nullptr)
        listed->setObjectForKey(session, KSTR("sessionid"));
    return pageURL(hub ? hub->stringForKey(KSTR("hub_url")) : nullptr, nullptr, listed, parameters, nullptr);
}

KSmartPtr<KString> VLNetScannerInet::loginURL(KDictionary* parameters) {
    if (!m_connection)
        return nullptr;
    KSmartPtr<KMutableDictionary> listed = KMutableDictionary::mutableDictionary();
    if (KSmartPtr<KString> client = m_connection->applicationID())
        listed->setObjectForKey(client, KSTR("client_id"));
    if (KSmartPtr<KString> machine = m_connection->computerID())
        listed->setObjectForKey(machine, KSTR("machineuid"));
    listed->setObjectForKey(KSTR("torvaneconnect://gsauth/"), KSTR("redirect_uri"));
    listed->setObjectForKey(KSTR("token"), KSTR("response_type"));
    if (parameters)
        listed->addEntriesFromDictionary(parameters);
    // The session always comes from the connection.
    if (KSmartPtr<KString> session = m_connection->sessionID())
        listed->setObjectForKey(session, KSTR("sessionid"));
    else
        listed->removeObjectForKey(KSTR("sessionid"));
    return pageURL(m_connection->authURL(), nullptr, listed, nullptr, "final auth url: %s.");
}

KSmartPtr<KString> VLNetScannerInet::controlsURL(KString* machineUID, KString* actionPath, KDictionary* parameters) {
    KSmartPtr<KDictionary> hub = m_connection ? m_connection->hubInfo() : nullptr;
    KSmartPtr<KMutableDictionary> listed = KMutableDictionary::mutableDictionary();
    if (machineUID)
        listed->setObjectForKey(machineUID, KSTR("machineuid"));
    if (KSmartPtr<KString> session = m_connection ? m_connection->sessionID() : nullptr)
        listed->setObjectForKey(session, KSTR("sessionid"));
    // An action page always ends in "/", also one without an action path.
    KSmartPtr<KString> path = actionPath ? KSmartPtr<KString>(actionPath) : KSTR("");
    return pageURL(hub ? hub->stringForKey(KSTR("controls_url")) : nullptr, path, listed, parameters,
                   "final action url: %s.");
}

// ---- The request queue: one request in flight at a time, in order.

void VLNetScannerInet::queueRequest(KString* method, KDictionary* body,
                                    void (VLNetScannerInet::*completion)(VLGSMessage*, KDictionary*, KResult)) {
    if (!m_connection)
        return;
    KSmartPtr<VLGSMessage> message = m_connection->createMessage(method, body, false);
    if (!message)
        return;
    message->replyObservers.push_back(kSelector(this, &VLNetScannerInet::queuedReplied));
    message->failureObservers.push_back(kSelector(this, &VLNetScannerInet::queuedFailed));
    m_queue->addObject(message);
    m_completions.push_back(completion);
    sendQueueHead();
}

void VLNetScannerInet::sendQueueHead() {
    VLGSMessage* head = m_queue->count() ? kQueryClass<VLGSMessage>(m_queue->objectPointerAtIndex(0)) : nullptr;
    if (head && !head->sent())
        head->send();
}

void VLNetScannerInet::queuedReplied(VLGSMessage* message, KDictionary* reply) { finishQueued(message, reply, 0); }

void VLNetScannerInet::queuedFailed(VLGSMessage* message, KResult code) {
    finishQueued(message, nullptr, code ? code : -1);
}

void VLNetScannerInet::finishQueued(VLGSMessage* message, KDictionary* reply, KResult status) {
    KSmartPtr<VLNetScannerInet> keep(this);
    KSmartPtr<VLGSMessage> held(message);
    uint64_t index = 0;
    while (index < m_queue->count() && m_queue->objectPointerAtIndex(index) != message)
        ++index;
    if (index == m_queue->count())
        return;
    auto completion = m_completions[index];
    m_queue->removeObjectAtIndex(index);
    m_completions.erase(m_completions.begin() + static_cast<std::ptrdiff_t>(index));
    sendQueueHead();
    (this->*completion)(message, reply, status);
}

// ---- The machine list and its updates.

void VLNetScannerInet::reportGroups(KDictionary* reply, bool onlyWhenNewer) {
    KSmartPtr<KArray> groups = reply->arrayForKey(KSTR("groups"));
    if (!groups)
        return;
    KSmartPtr<KNumber> stamp = reply->numberForKey(KSTR("lastGroupsUpdate"));
    if (onlyWhenNewer) {
        if (!stamp)
            return;
        logMessage(kModule, this, kLogDebug, "group update2 ts %lld %lld",
                   static_cast<long long>(stamp->longLongValue()), static_cast<long long>(m_lastGroupsUpdate));
        if (stamp->longLongValue() == m_lastGroupsUpdate)
            return;
    } else if (stamp) {
        logMessage(kModule, this, kLogDebug, "group update ts remote %lld local %lld",
                   static_cast<long long>(stamp->longLongValue()), static_cast<long long>(m_lastGroupsUpdate));
    }
    if (stamp)
        m_lastGroupsUpdate = stamp->longLongValue();
    groupsObservers.notifyAll(this, groups.get(), m_lastGroupsUpdate);
}

void VLNetScannerInet::didReceiveMachineList(VLGSMessage*, KDictionary* reply, KResult status) {
    if (status != 0 || !reply) {
        logMessage(kModule, this, kLogDebug, "bad machine list, status %d", status);
        if (m_connection)
            m_connection->scheduleReconnect(VLGSReconnectServerError);
        return;
    }
    logMessage(kModule, this, kLogDebug, "didReceiveMachineList");
    reportGroups(reply, false);
    m_machines = convertMachines(reply->arrayForKey(KSTR("machines")));
    machineListObservers.notifyAll(this, true, static_cast<KArray*>(m_machines.get()));
    stateObservers.notifyAll(this);
    requestMachineListUpdate(true);
}

void VLNetScannerInet::requestMachineListUpdate(bool reset) {
    if (!m_connection)
        return;
    if (reset)
        m_updateTimeStamp = KDate::timeIntervalSinceReferenceDate();
    KSmartPtr<KMutableDictionary> body = KMutableDictionary::mutableDictionary();
    body->setObjectForKey(KNumber::numberWithInt(2), KSTR("v"));
    body->setObjectForKey(KNumber::numberWithDouble(m_updateTimeStamp), KSTR("ts"));
    if (m_updateRequest)
        m_updateRequest->cancel();
    m_updateRequest = m_connection->createMessage(KSTR("machinelistupdate"), body, true);
    if (!m_updateRequest)
        return;
    m_updateRequest->setTimeout(m_updateTimeout);
    m_updateRequest->replyObservers.push_back(kSelector(this, &VLNetScannerInet::updateReplied));
    m_updateRequest->failureObservers.push_back(kSelector(this, &VLNetScannerInet::updateFailed));
    m_updateRequest->send();
}

void VLNetScannerInet::updateReplied(VLGSMessage* message, KDictionary* reply) {
    if (message != m_updateRequest.get())
        return;
    didReceiveMachineListUpdate(reply, 0);
}

void VLNetScannerInet::updateFailed(VLGSMessage* message, KResult code) {
    if (message != m_updateRequest.get())
        return;
    // The long poll's own time-out is its ordinary end, not a failure.
    if (code == KResultTimeout) {
        didTimeoutMachineListUpdate();
        return;
    }
    didReceiveMachineListUpdate(nullptr, code ? code : -1);
}

void VLNetScannerInet::didTimeoutMachineListUpdate() {
    logMessage(kModule, this, kLogDebug, "didTimeoutMachineListUpdate");
    requestMachineListUpdate(false);
}

void VLNetScannerInet::didReceiveMachineListUpdate(KDictionary* reply, KResult status) {
    KSmartPtr<VLNetScannerInet> keep(this);
    if (status != 0 || !reply) {
        logMessage(kModule, this, kLogDebug, "bad machine list update, status %d", status);
        m_updateRequest = nullptr;
        if (m_connection)
            m_connection->scheduleReconnect(VLGSReconnectServerError);
        return;
    }
    KSmartPtr<KString> type = reply->stringForKey(KSTR("msgtype"));
    if (!type) {
    } else if (type->isEqual(KSTR("machinelistupdate"))) {
        logMessage(kModule, this, kLogDebug, "got machinelistupdate");
        if (KSmartPtr<KArray> groups = reply->arrayForKey(KSTR("groups")))
            logMessage(kModule, this, kLogDebug, "%K", groups.get());
        reportGroups(reply, true);
        KSmartPtr<KArray> updates = reply->arrayForKey(KSTR("machines"));
        if (updates) {
            logMessage(kModule, this, kLogDebug, "%K", updates.get());
            if (!m_machines)
                m_machines = KMutableArray::array();
            if (applyMachineUpdates(updates, m_machines))
                machineListObservers.notifyAll(this, true, static_cast<KArray*>(m_machines.get()));
        } else {
            logMessage(kModule, this, kLogDebug, "wrong machinelistupdate");
        }
    } else if (type->isEqual(KSTR("timeout"))) {
    } else if (type->isEqual(KSTR("chat"))) {
        chatObservers.notifyAll(this, reply);
    } else if (type->isEqual(KSTR("badges_update"))) {
        if (KSmartPtr<KDictionary> counters = reply->dictionaryForKey(KSTR("counters"))) {
            KSmartPtr<KMutableDictionary> query = KMutableDictionary::mutableDictionary();
            query->setObjectForKey(KSTR("set-unread-counts"), KSTR("query"));
            query->setObjectForKey(counters, KSTR("counts"));
            KSmartPtr<KMutableDictionary> message = KMutableDictionary::mutableDictionary();
            message->setObjectForKey(KSTR("iq"), KSTR("tag"));
            message->setObjectForKey(KMutableArray::arrayWithObject(query), KSTR("content"));
            chatObservers.notifyAll(this, static_cast<KDictionary*>(message.get()));
        }
    } else {
        logMessage(kModule, this, kLogDebug, "unknown message '%s' in ml update", type->UTF8String());
    }
    // Stopped or signed out while the observers ran: no next poll.
    if (m_started && isLoggedIn())
        requestMachineListUpdate(true);
}

KSmartPtr<VLServerInfo> VLNetScannerInet::machineInfoWithRecord(KDictionary* record, KSmartPtr<KString>* update) {
    if (update)
        *update = nullptr;
    if (!record)
        return nullptr;
    if (update)
        *update = record->stringForKey(KSTR("update"));
    KSmartPtr<KString> uid = record->stringForKey(KSTR("machineuid"));
    KSmartPtr<KString> host = uid ? uid->stringByAppendingString(RFBServerSettings::cloudHostSuffix()) : nullptr;
    KSmartPtr<VLServerInfo> info = kNew<VLServerInfo>(record->stringForKey(KSTR("name")), host);
    KSmartPtr<KArray> groups = record->arrayForKey(KSTR("groups"));
    if (groups && groups->count())
        info->setGroups(groups);
    KSmartPtr<KNumber> online = record->numberForKey(KSTR("is_online"));
    info->setOnline(online && online->boolValue());
    KSmartPtr<KString> os = record->stringForKey(KSTR("os"));
    if (textContains(os, "Windows"))
        info->setOs(KSTR("windows"));
    else if (textContains(os, "Mac OS X"))
        info->setOs(KSTR("macOS"));
    else if (textContains(os, "Linux"))
        info->setOs(KSTR("linux"));
    info->setOsName(record->stringForKey(KSTR("os_name")));
    info->setOsVersion(record->stringForKey(KSTR("os_version")));
    info->setOsEdition(record->stringForKey(KSTR("os_edition")));
    if (KSmartPtr<KNumber> sessions = record->numberForKey(KSTR("session_count")))
        info->setSessionCount(sessions->longLongValue());
    info->setInfo(record->dictionaryForKey(KSTR("info")));
    info->setChatSupported(record->arrayForKey(KSTR("capabilities")));
    info->setSystemPermissions(record->dictionaryForKey(KSTR("permissions")));
    KSmartPtr<KArray> services = record->arrayForKey(KSTR("services"));
    for (uint64_t i = 0; services && i < services->count(); ++i) {
        KDictionary* service = kQueryClass<KDictionary>(services->objectPointerAtIndex(i));
        KSmartPtr<KString> name = service ? service->stringForKey(KSTR("name")) : nullptr;
        if (!name)
            continue;
        KSmartPtr<KNumber> portNumber = service->numberForKey(KSTR("port"));
        const int64_t port = portNumber ? portNumber->intValue() : 0;
        const bool vune = name->isEqual(KSTR("vlp"));
        const bool vuneFiles = name->isEqual(KSTR("vlp_ft"));
        if (name->isEqual(KSTR("vnc"))) {
            info->addConnection(KSTR("connectionTypeVNC"), port);
        } else if (name->isEqual(KSTR("rdp"))) {
            info->addConnection(KSTR("connectionTypeRDP"), port);
        } else if (name->isEqual(KSTR("ssh"))) {
            info->addConnection(KSTR("connectionTypeSSH"), port);
        } else if (vune || vuneFiles) {
            if (info->indexOfConnection(KSTR("connectionTypeVLP"), 0) == KNotFound)
                info->addConnection(KSTR("connectionTypeVLP"), 0);
            if (vune)
                info->setVlpService(true);
            else
                info->setVlpFileService(true);
        }
    }
    return info;
}

KSmartPtr<KMutableArray> VLNetScannerInet::convertMachines(KArray* records) {
    KSmartPtr<KMutableArray> machines = KMutableArray::array();
    for (uint64_t i = 0; records && i < records->count(); ++i)
        if (KDictionary* record = kQueryClass<KDictionary>(records->objectPointerAtIndex(i)))
            if (KSmartPtr<VLServerInfo> info = machineInfoWithRecord(record, nullptr))
                machines->addObject(info);
    return machines;
}

uint64_t VLNetScannerInet::indexOfMachine(KArray* machines, KString* machineUID) {
    for (uint64_t i = 0; machines && machineUID && i < machines->count(); ++i) {
        VLServerInfo* info = kQueryClass<VLServerInfo>(machines->objectPointerAtIndex(i));
        if (info && KString::stringsEqual(info->hostWithoutCloudSuffix(), machineUID))
            return i;
    }
    return KNotFound;
}

bool VLNetScannerInet::applyMachineUpdates(KArray* updates, KMutableArray* machines) {
    bool changed = false;
    for (uint64_t i = 0; updates && machines && i < updates->count(); ++i) {
        KDictionary* record = kQueryClass<KDictionary>(updates->objectPointerAtIndex(i));
        KSmartPtr<KString> update;
        KSmartPtr<VLServerInfo> info = record ? machineInfoWithRecord(record, &update) : nullptr;
        if (!info || !update)
            continue;
        changed = true;
        KSmartPtr<KString> uid = info->hostWithoutCloudSuffix();
        const uint64_t index = indexOfMachine(machines, uid);
        if (update->isEqual(KSTR("add"))) {
            logMessage(kModule, nullptr, kLogDebug, "machineadd %s", uid ? uid->UTF8String() : "(null)");
            // A machine the list holds already is listed once, as the newest record says.
            if (index != KNotFound)
                machines->replaceObjectAtIndexWithObject(index, info);
            else
                machines->addObject(info);
        } else if (update->isEqual(KSTR("remove"))) {
            logMessage(kModule, nullptr, kLogDebug, "machineremove %s", uid ? uid->UTF8String() : "(null)");
            if (index != KNotFound)
                machines->removeObjectAtIndex(index);
        } else if (update->isEqual(KSTR("update"))) {
            logMessage(kModule, nullptr, kLogDebug, "machineupdate %s", uid ? uid->UTF8String() : "(null)");
            if (index != KNotFound)
                machines->replaceObjectAtIndexWithObject(index, info);
        }
    }
    return changed;
}

// ---- Account changes and chat.

int32_t VLNetScannerInet::removeMachines(KArray* machineUIDs) {
    const bool loggedIn = isLoggedIn();
    for (uint64_t i = 0; machineUIDs && i < machineUIDs->count(); ++i) {
        KString* uid = kQueryClass<KString>(machineUIDs->objectPointerAtIndex(i));
        logMessage(kModule, this, kLogDebug,
                   loggedIn ? "scheduling removal of %s" : "scheduling removal of %s: : not logged in",
                   uid ? uid->UTF8String() : "(null)");
    }
    if (!loggedIn)
        return kVLCloudNotLoggedIn;
    KSmartPtr<KMutableDictionary> body = KMutableDictionary::mutableDictionary();
    body->setObjectForKey(machineUIDs ? KSmartPtr<KObject>(machineUIDs) : kNew<KArray>(), KSTR("machineuids"));
    queueRequest(KSTR("removemachine"), body, &VLNetScannerInet::didRemoveMachines);
    return 0;
}

int32_t VLNetScannerInet::updateUserGroups(KArray* groups) {
    if (!isLoggedIn()) {
        logMessage(kModule, this, kLogDebug, "scheduling user groups update: not logged in");
        return kVLCloudNotLoggedIn;
    }
    logMessage(kModule, this, kLogDebug, "scheduling user groups update");
    logMessage(kModule, this, kLogDebug, "%K", groups);
    KSmartPtr<KMutableDictionary> body = KMutableDictionary::mutableDictionary();
    body->setObjectForKey(groups ? KSmartPtr<KObject>(groups) : kNew<KArray>(), KSTR("groups"));
    queueRequest(KSTR("/updateusergroup"), body, &VLNetScannerInet::didUpdateUserGroups);
    return 0;
}

int32_t VLNetScannerInet::updateMachine(KString* machineUID, KString* name, KArray* groups, KDictionary* info) {
    if (!isLoggedIn())
        return kVLCloudNotLoggedIn;
    logMessage(kModule, this, kLogDebug, "scheduling machine update");
    KSmartPtr<KMutableDictionary> body = KMutableDictionary::mutableDictionary();
    if (machineUID)
        body->setObjectForKey(machineUID, KSTR("uid"));
    if (name)
        body->setObjectForKey(name, KSTR("name"));
    if (groups)
        body->setObjectForKey(groups, KSTR("groups"));
    if (info)
        body->setObjectForKey(info, KSTR("info"));
    logMessage(kModule, this, kLogDebug, "scheduling machine update %K", body.get());
    queueRequest(KSTR("/updatemachine"), body, &VLNetScannerInet::didUpdateMachine);
    return 0;
}

int32_t VLNetScannerInet::sendChatAction(KDictionary* action) {
    if (!action)
        return -1;
    KSmartPtr<KMutableDictionary> body = KMutableDictionary::mutableDictionary();
    body->setObjectForKey(KSTR("send"), KSTR("action"));
    body->addEntriesFromDictionary(action);
    queueRequest(KSTR("chat"), body, &VLNetScannerInet::didSendChatAction);
    return 0;
}

void VLNetScannerInet::didRemoveMachines(VLGSMessage*, KDictionary*, KResult status) {
    logMessage(kModule, this, kLogDebug, status == 0 ? "remove machine OK" : "remove machine failed");
}

void VLNetScannerInet::didUpdateUserGroups(VLGSMessage*, KDictionary*, KResult status) {
    if (status == 0)
        logMessage(kModule, this, kLogDebug, "update user groups OK");
    else
        logMessage(kModule, this, kLogDebug, "update user  groups failed %d", status);
}

void VLNetScannerInet::didUpdateMachine(VLGSMessage*, KDictionary*, KResult status) {
    logMessage(kModule, this, kLogDebug, status == 0 ? "update machine OK" : "update machine failed");
}

void VLNetScannerInet::didSendChatAction(VLGSMessage*, KDictionary* reply, KResult) {
    chatObservers.notifyAll(this, reply);
}
