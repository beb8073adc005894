#include "serverlist/VLCloudSettings.h"

#include "entries/RFBServerSettings.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "serverlist/VLServerList.h"

namespace {

bool isType(KString* type, const char* name) { return type && KString::stringsEqual(type, KSTR(name)); }

// The tag of a connection on a port: the bare protocol on its standard port, else with the port.
KSmartPtr<KString> portTag(const char* protocol, int64_t port, int64_t standardPort) {
    if (port == standardPort)
        return KSTR(protocol);
    return KString::stringWithUTF8Format("%s:%lld", protocol, static_cast<long long>(port));
}

// Null for a type without a tag.
KSmartPtr<KString> connectionTag(VLServerInfoConnection* connection) {
    KSmartPtr<KString> type = connection ? connection->connectionType() : nullptr;
    if (isType(type, "connectionTypeVNC"))
        return portTag("VNC", connection->port(), 5900);
    if (isType(type, "connectionTypeRDP"))
        return portTag("RDP", connection->port(), 3389);
    if (isType(type, "connectionTypeSSH"))
        return portTag("SSH", connection->port(), 22);
    if (isType(type, "connectionTypeVLP"))
        return KSTR("VUNE");
    return nullptr;
}

VLServerInfoConnection* connectionAt(KArray* connections, uint64_t index) {
    return kQueryClass<VLServerInfoConnection>(connections->objectPointerAtIndex(index));
}

}  // namespace

VLCloudSettings::VLCloudSettings(VLServerInfo* info, VLServerList* serverList)
    : m_serverList(serverList), m_connections(info ? info->remoteDesktopConnections() : KMutableArray::array()) {}

VLCloudSettings::VLCloudSettings(CopyTag, KDictionary* values, KArray* connections, VLServerList* serverList)
    : m_serverList(serverList),
      m_connections(connections ? KMutableArray::arrayWithArray(connections) : KMutableArray::array()) {
    if (values)
        m_values->addEntriesFromDictionary(values);
}

VLCloudSettings::~VLCloudSettings() = default;

KSmartPtr<VLCloudSettings> VLCloudSettings::cloudSettingsWithServerInfo(VLServerInfo* info, VLServerList* serverList) {
    if (!info)
        return nullptr;
    KSmartPtr<VLCloudSettings> settings = kNew<VLCloudSettings>(info, serverList);
    KSmartPtr<KString> machineUID = info->hostWithoutCloudSuffix();
    KSmartPtr<KString> uid = KSTR("uid");
    if (machineUID)
        uid = uid->stringByAppendingString(machineUID);
    settings->setServerUid(uid);
    settings->setName(info->name());
    settings->setAgentMachineUID(machineUID);
    settings->setScannedServerInfo(info);
    KSmartPtr<KArray> groups = info->groups();
    if (groups)
        settings->setCategories(groups);
    KSmartPtr<KDictionary> cloudInfo = info->info();
    if (cloudInfo) {
        settings->setNotes(cloudInfo->stringForKey(KSTR("notes")));
        KSmartPtr<KNumber> thumbnail = cloudInfo->numberForKey(KSTR("privacy.storeThumbnail"));
        if (thumbnail)
            settings->setStoreThumbnail(thumbnail->boolValue());
    } else {
        settings->setStoreThumbnail(true);
    }
    return settings;
}

KSmartPtr<VLCloudSettings> VLCloudSettings::initWithValues(KDictionary* values, KArray* connections,
                                                           VLServerList* serverList) {
    return kNew<VLCloudSettings>(CopyTag{}, values, connections, serverList);
}

// ---- Sub-settings.

KSmartPtr<KString> VLCloudSettings::subSettingsKeyForConnection(VLServerInfoConnection* connection) {
    KSmartPtr<KString> tag = connectionTag(connection);
    if (!tag)
        return KSTR("subsettings");
    return KSTR("subsettings")->stringByAppendingString(tag);
}

KSmartPtr<RFBServerSettings> VLCloudSettings::settingsForConnection(VLServerInfoConnection* connection) {
    if (!connection)
        return nullptr;
    KSmartPtr<KString> key = subSettingsKeyForConnection(connection);
    KSmartPtr<KObject> stored = valueForKey(key);
    KSmartPtr<RFBServerSettings> settings(kQueryClass<RFBServerSettings>(stored));
    if (!settings) {
        KSmartPtr<KString> machineUID = agentMachineUID();
        settings = m_serverList ? m_serverList->subsettingsForServer(machineUID, connection)
                                : VLServerList::newSubsettings(machineUID, connection, nullptr);
        if (!settings)
            return nullptr;
        setValueForKey(settings, key);
    }
    settings->setName(m_values->stringForKey(KSTR("name")));
    return settings;
}

void VLCloudSettings::removeSettingsForConnection(VLServerInfoConnection* connection) {
    setValueForKey(nullptr, subSettingsKeyForConnection(connection));
}

KSmartPtr<KMutableArray> VLCloudSettings::connectionSettingsList() {
    KSmartPtr<KMutableArray> list = KMutableArray::array();
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        KSmartPtr<RFBServerSettings> settings = settingsForConnection(connectionAt(m_connections, i));
        if (settings)
            list->addObject(settings);
    }
    return list;
}

KSmartPtr<RFBServerSettings> VLCloudSettings::preferredConnectionSettings() {
    if (!m_connections)
        return nullptr;
    for (const char* type : {"connectionTypeVLP", "connectionTypeVNC"}) {
        for (uint64_t i = 0; i < m_connections->count(); ++i) {
            VLServerInfoConnection* connection = connectionAt(m_connections, i);
            if (connection && isType(connection->connectionType(), type))
                return settingsForConnection(connection);
        }
    }
    return nullptr;
}

// ---- Entry operations.

KSmartPtr<KObject> VLCloudSettings::copy() {
    KSmartPtr<VLCloudSettings> copied = initWithValues(m_values, m_connections, m_serverList);
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        KSmartPtr<KString> key = subSettingsKeyForConnection(connectionAt(m_connections, i));
        KSmartPtr<KObject> stored = valueForKey(key);
        RFBServerSettings* settings = kQueryClass<RFBServerSettings>(stored);
        if (settings)
            copied->setValueForKey(settings->copy(), key);
    }
    return copied;
}

KSmartPtr<KArray> VLCloudSettings::validate() {
    KSmartPtr<KMutableArray> errors = KMutableArray::array();
    KSmartPtr<KString> name = m_values->stringForKey(KSTR("name"));
    if (!name || name->length() == 0)
        addValidateError(errors, this, KSTR("name"), KSTR("errorServerName"));
    for (uint64_t i = 0; i < m_connections->count(); ++i) {
        KSmartPtr<RFBServerSettings> settings = settingsForConnection(connectionAt(m_connections, i));
        if (!settings)
            continue;
        KSmartPtr<KArray> found = settings->validate();
        if (found)
            errors->addObjectsFromArray(found);
    }
    return errors;
}

KSmartPtr<KMutableDictionary> VLCloudSettings::allProperties() {
    KSmartPtr<KMutableDictionary> all = KMutableDictionary::mutableDictionary();
    all->setValueForKey(valueForKey(KSTR("serverUid")), KSTR("uid"));
    all->setValueForKey(categories(), KSTR("categories"));
    all->setValueForKey(valueForKey(KSTR("name")), KSTR("name"));
    all->setValueForKey(agentMachineUID(), KSTR("agent.machineUID"));
    all->setValueForKey(valueForKey(KSTR("privacy.storeThumbnail")), KSTR("privacy.storeThumbnail"));
    all->setValueForKey(notes(), KSTR("notes"));
    return all;
}

KSmartPtr<KString> VLCloudSettings::displayAddress() { return agentMachineUID(); }

KSmartPtr<KMutableArray> VLCloudSettings::protocolTags() {
    KSmartPtr<KMutableArray> tags = KMutableArray::array();
    KSmartPtr<VLServerInfo> info = scannedServerInfo();
    if (!info)
        return tags;
    if (info->vlpService())
        tags->addObject(KSTR("VUNE"));
    if (info->vlpFileService())
        tags->addObject(KSTR("FT"));
    KSmartPtr<KMutableArray> offered = info->connections();
    for (uint64_t i = 0; offered && i < offered->count(); ++i) {
        VLServerInfoConnection* connection = connectionAt(offered, i);
        // The VUNE services are named by the flags above.
        if (!connection || isType(connection->connectionType(), "connectionTypeVLP"))
            continue;
        KSmartPtr<KString> tag = connectionTag(connection);
        if (tag)
            tags->addObject(tag);
    }
    return tags;
}

KSmartPtr<KString> VLCloudSettings::hostOS() {
    KSmartPtr<VLServerInfo> info = scannedServerInfo();
    KSmartPtr<KString> os = info ? info->os() : nullptr;
    if (isType(os, "windows"))
        return KSTR("windows");
    if (isType(os, "macOS"))
        return KSTR("macosx");
    if (isType(os, "linux"))
        return KSTR("linux");
    return KSTR("other");
}
