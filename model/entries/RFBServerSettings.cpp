#include "entries/RFBServerSettings.h"

#include "KKeychain.h"
#include "core/KClassFactory.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLGlobalPolicy.h"
#include "entries/VLServerInfo.h"
#include "entries/VLServerInfoConnection.h"
#include "serialization/KPropertyListWriter.h"
#include "system/KFileManager.h"

namespace {

// Stands in for a secret wherever the entry's values are printed.
const char* const kHiddenValue = "<hidden>";

bool isEqualText(KString* string, const char* text) { return string && KString::stringsEqual(string, KSTR(text)); }

}  // namespace

RFBServerSettings::RFBServerSettings() = default;

RFBServerSettings::~RFBServerSettings() = default;

KSmartPtr<KKeychain> RFBServerSettings::keychain() { return m_keychain; }

void RFBServerSettings::setKeychain(KKeychain* keychain) { m_keychain = keychain; }

KSmartPtr<KString> RFBServerSettings::cloudHostSuffix() { return KSTR(".agent.velmora.net"); }

// ---- Reading and writing.

bool RFBServerSettings::isCredentialKey(KString* key) {
    KSmartPtr<KArray> keys = credentialKeys();
    return key && keys && keys->containsObject(key);
}

KSmartPtr<KObject> RFBServerSettings::valueForKey(KString* key) {
    if (!key)
        return nullptr;
    if (isCredentialKey(key))
        ensureCredentialsLoaded();
    if (isEqualText(key, "agent.machineUID")) {
        KSmartPtr<KString> current = address();
        KSmartPtr<KString> suffix = cloudHostSuffix();
        if (!current || current->length() < suffix->length())
            return nullptr;
        KRange found = current->rangeOfString(suffix);
        if (found.location != current->length() - suffix->length())
            return nullptr;
        return current->substringToIndex(found.location);
    }
    if (isEqualText(key, "categories"))
        return categories();
    KSmartPtr<KObject> value = m_values->objectForKey(key);
    if (value)
        return value;
    return defaultValueForKeyInternal(key);
}

KResult RFBServerSettings::setValueForKey(KObject* value, KString* key) {
    if (!key)
        return 0;
    if (isCredentialKey(key))
        m_credentialsChanged = true;
    if (isEqualText(key, "agent.machineUID")) {
        KString* machineUID = kQueryClass<KString>(value);
        KSmartPtr<KString> stored = machineUID ? machineUID->stringByAppendingString(cloudHostSuffix()) : KSTR("");
        m_values->setObjectForKey(stored, KSTR("address"));
    } else {
        m_values->setValueForKey(value, key);
    }
    applyDefaults();
    normalizeValues();
    return 0;
}

void RFBServerSettings::applyDefaults() {
    if (!m_values->objectForKey(KSTR("connectionType")))
        m_values->setObjectForKey(KSTR("connectionTypeVNC"), KSTR("connectionType"));
    if (!m_values->objectForKey(KSTR("serverUid")))
        generateServerUid();
    if (!m_values->objectForKey(KSTR("privacy.storeThumbnail")))
        m_values->setObjectForKey(KNumber::trueNumber(), KSTR("privacy.storeThumbnail"));
    if (!m_values->objectForKey(KSTR("hideLocalCursor")))
        m_values->setObjectForKey(KNumber::falseNumber(), KSTR("hideLocalCursor"));
    if (!m_values->objectForKey(KSTR("alwaysShowCursor")))
        m_values->setObjectForKey(KNumber::falseNumber(), KSTR("alwaysShowCursor"));
    // Older Android clients stored two keyboard kinds that no longer exist.
    KSmartPtr<KString> droid = m_values->stringForKey(KSTR("droid.keyboardType"));
    if (!m_values->objectForKey(KSTR("droid.keyboardType")) ||
        isEqualText(droid, "droid.keyboardType.softwareNoAutoCompletion") ||
        isEqualText(droid, "droid.keyboardType.softwareAutoCompletion"))
        m_values->setObjectForKey(KSTR("droid.keyboardType.auto"), KSTR("droid.keyboardType"));
    if (!m_values->objectForKey(KSTR("serverKeyboardLayout")))
        m_values->setObjectForKey(KSTR("en-US"), KSTR("serverKeyboardLayout"));
    if (!m_values->objectForKey(KSTR("hostOS")))
        m_values->setObjectForKey(KSTR("other"), KSTR("hostOS"));
    if (!m_values->objectForKey(KSTR("agent.useAgentKind")))
        m_values->setObjectForKey(KSTR("agent.useAgentNone"), KSTR("agent.useAgentKind"));
}

// ---- Operations of the protocol classes, answered from their keys; the base has none.

const RFBServerSettings::ProtocolKeys* RFBServerSettings::protocolKeys() { return nullptr; }

bool RFBServerSettings::acceptsConnectionType(KString* type) {
    const ProtocolKeys* keys = protocolKeys();
    return keys ? isEqualText(type, keys->connectionType) : type == nullptr;
}

void RFBServerSettings::addPersistentProperties(KMutableArray* keys) {
    if (const ProtocolKeys* protocol = protocolKeys())
        for (const FileKey& row : protocol->persistentKeys)
            if (!row.onlyWith || boolForKey(KSTR(row.onlyWith)))
                keys->addObject(KSTR(row.key));
}

void RFBServerSettings::addDeviceProperties(KMutableArray* keys) {
    if (const ProtocolKeys* protocol = protocolKeys())
        for (const char* key : protocol->deviceKeys)
            keys->addObject(KSTR(key));
}

KSmartPtr<KObject> RFBServerSettings::defaultValueForKeyInternal(KString* key) {
    const ProtocolKeys* keys = protocolKeys();
    return keys ? defaultValueInTable(keys->defaults.first, keys->defaults.count, key) : nullptr;
}

int64_t RFBServerSettings::port() {
    const ProtocolKeys* keys = protocolKeys();
    if (!keys)
        return 0;
    KSmartPtr<KNumber> stored = numberForKey(KSTR(keys->portKey));
    return stored ? static_cast<int64_t>(stored->intValue()) : keys->standardPort;
}

void RFBServerSettings::setPort(int64_t port) {
    if (const ProtocolKeys* keys = protocolKeys())
        storeDirect(KNumber::numberWithLongLong(port), keys->portKey);
}

KSmartPtr<KString> RFBServerSettings::authUsername() { return nullptr; }

KSmartPtr<KString> RFBServerSettings::protocolName() {
    const ProtocolKeys* keys = protocolKeys();
    return KSTR(keys ? keys->protocolName : "");
}

void RFBServerSettings::normalizeValues() { applyDefaults(); }

// ---- Shared keys.

bool RFBServerSettings::flagValue(const char* key) {
    KSmartPtr<KNumber> number = m_values->numberForKey(KSTR(key));
    return number && number->boolValue();
}

void RFBServerSettings::storeFlag(bool flag, const char* key) {
    m_values->setObjectForKey(flag ? KNumber::trueNumber() : KNumber::falseNumber(), KSTR(key));
}

void RFBServerSettings::storeDirect(KObject* value, KString* key) { m_values->setValueForKey(value, key); }

KSmartPtr<KObject> RFBServerSettings::defaultValueInTable(const DefaultValue* table, size_t count, KString* key) {
    if (!key)
        return nullptr;
    for (size_t i = 0; i < count; ++i) {
        const DefaultValue& row = table[i];
        if (!isEqualText(key, row.key))
            continue;
        switch (row.kind) {
        case DefaultValue::Flag:
            return row.number ? KNumber::trueNumber() : KNumber::falseNumber();
        case DefaultValue::Integer:
            return KNumber::numberWithInt(static_cast<int32_t>(row.number));
        case DefaultValue::Unsigned:
            return KNumber::numberWithUnsignedInt(static_cast<uint32_t>(row.number));
        case DefaultValue::Text:
            return KSTR(row.text);
        }
    }
    return nullptr;
}

bool RFBServerSettings::isScreenConnectionType() {
    KSmartPtr<KString> type = m_values->stringForKey(KSTR("connectionType"));
    return isEqualText(type, "connectionTypeVNC") || isEqualText(type, "connectionTypeRDP") ||
           isEqualText(type, "connectionTypeVLP");
}

bool RFBServerSettings::isVNCOrVUNEConnectionType() {
    KSmartPtr<KString> type = m_values->stringForKey(KSTR("connectionType"));
    return isEqualText(type, "connectionTypeVNC") || isEqualText(type, "connectionTypeVLP");
}

KSmartPtr<KString> RFBServerSettings::address() { return m_values->stringForKey(KSTR("address")); }

void RFBServerSettings::setAddress(KString* newAddress) {
    // The hardware address belongs to the computer at the old address; behind a tunnel server
    // it belongs to the tunnel's host instead.
    if (!sshTunnelUID()) {
        KSmartPtr<KString> current = address();
        if (current && !KString::stringsEqual(current, newAddress))
            m_values->removeObjectForKey(KSTR("macAddress"));
    }
    m_values->setValueForKey(newAddress, KSTR("address"));
}

KSmartPtr<KData> RFBServerSettings::macAddress() { return m_values->objectOfClassForKey<KData>(KSTR("macAddress")); }
void RFBServerSettings::setMacAddress(KData* data) { m_values->setValueForKey(data, KSTR("macAddress")); }
bool RFBServerSettings::hideLocalCursor() { return m_values->boolForKey(KSTR("hideLocalCursor")); }
void RFBServerSettings::setHideLocalCursor(bool flag) { storeFlag(flag, "hideLocalCursor"); }
bool RFBServerSettings::alwaysShowCursor() { return m_values->boolForKey(KSTR("alwaysShowCursor")); }
void RFBServerSettings::setAlwaysShowCursor(bool flag) { storeFlag(flag, "alwaysShowCursor"); }
bool RFBServerSettings::isClipboardAutoSyncAvailable() { return flagValue("clipboard.isAutoSyncAvailable"); }
void RFBServerSettings::setClipboardAutoSyncAvailable(bool flag) { storeFlag(flag, "clipboard.isAutoSyncAvailable"); }
bool RFBServerSettings::isClipboardAutoSyncEnabled() { return boolForKey(KSTR("clipboard.isAutoSyncEnabled")); }
void RFBServerSettings::setClipboardAutoSyncEnabled(bool flag) { storeFlag(flag, "clipboard.isAutoSyncEnabled"); }
bool RFBServerSettings::clipboardCanUserRequest() { return flagValue("clipboard.canUserRequest"); }
void RFBServerSettings::setClipboardCanUserRequest(bool flag) { storeFlag(flag, "clipboard.canUserRequest"); }
bool RFBServerSettings::clipboardCanUserSend() { return flagValue("clipboard.canUserSend"); }
void RFBServerSettings::setClipboardCanUserSend(bool flag) { storeFlag(flag, "clipboard.canUserSend"); }
bool RFBServerSettings::clipboardCanSendPromises() { return flagValue("clipboard.canSendPromises"); }
void RFBServerSettings::setClipboardCanSendPromises(bool flag) { storeFlag(flag, "clipboard.canSendPromises"); }

KSmartPtr<KString> RFBServerSettings::serverKeyboardLayout() {
    return m_values->stringForKey(KSTR("serverKeyboardLayout"));
}
void RFBServerSettings::setServerKeyboardLayout(KString* layout) {
    m_values->setValueForKey(layout, KSTR("serverKeyboardLayout"));
}
KSmartPtr<KString> RFBServerSettings::droidKeyboardType() { return m_values->stringForKey(KSTR("droid.keyboardType")); }
void RFBServerSettings::setDroidKeyboardType(KString* type) {
    m_values->setValueForKey(type, KSTR("droid.keyboardType"));
}
KSmartPtr<KString> RFBServerSettings::useAgentKind() { return stringForKey(KSTR("agent.useAgentKind")); }
void RFBServerSettings::setUseAgentKind(KString* kind) { setValueForKey(kind, KSTR("agent.useAgentKind")); }
int32_t RFBServerSettings::agentPort() { return intForKey(KSTR("agent.port")); }
KSmartPtr<KString> RFBServerSettings::commonCredentialUID() { return stringForKey(KSTR("commonCredentialUID")); }
KSmartPtr<KString> RFBServerSettings::sshTunnelUID() { return stringForKey(KSTR("ssh.tunnelUID")); }
void RFBServerSettings::setUseSSHTunnel(bool flag) { storeFlag(flag, "ssh.useTunnel"); }

void RFBServerSettings::setSSHTunnelHost(KString* host) {
    if (sshTunnelUID()) {
        KSmartPtr<KString> current = m_values->stringForKey(KSTR("ssh.tunnelHost"));
        if (current && !KString::stringsEqual(current, host))
            m_values->removeObjectForKey(KSTR("macAddress"));
    }
    m_values->setValueForKey(host, KSTR("ssh.tunnelHost"));
}

void RFBServerSettings::setSSHTunnelPort(KNumber* port) { m_values->setValueForKey(port, KSTR("ssh.tunnelPort")); }
void RFBServerSettings::setSSHTunnelUsername(KString* name) {
    m_values->setValueForKey(name, KSTR("ssh.tunnelUsername"));
}
void RFBServerSettings::setSSHTunnelAuthType(KString* type) {
    m_values->setValueForKey(type, KSTR("ssh.tunnelAuthType"));
}

void RFBServerSettings::setSSHTunnelPassword(KString* password) {
    m_credentialsChanged = true;
    m_values->setValueForKey(password, KSTR("ssh.tunnelPassword"));
}

void RFBServerSettings::setSSHTunnelPublicKeyPassphrase(KString* passphrase) {
    m_credentialsChanged = true;
    m_values->setValueForKey(passphrase, KSTR("ssh.tunnelPublicKeyPassphrase"));
}

void RFBServerSettings::setSSHTunnelPrivateKeyPathSandbox(KString* path) {
    m_values->setValueForKey(path, KSTR("ssh.tunnelPrivateKeyPathSandbox"));
}

bool RFBServerSettings::sshTunnelNeedStoreAuth() { return flagValue("ssh.tunnelNeedStoreAuth"); }

void RFBServerSettings::setSSHTunnelNeedStoreAuth(bool flag) {
    m_credentialsChanged = true;
    storeFlag(flag, "ssh.tunnelNeedStoreAuth");
}

KSmartPtr<KString> RFBServerSettings::cloudConnectToken() { return m_values->stringForKey(KSTR("cloudConnectToken")); }
void RFBServerSettings::setCloudConnectToken(KString* token) { setValueForKey(token, KSTR("cloudConnectToken")); }
KSmartPtr<KString> RFBServerSettings::cloudConnectTicket() {
    return m_values->stringForKey(KSTR("cloudConnectTicket"));
}
void RFBServerSettings::setCloudConnectTicket(KString* ticket) { setValueForKey(ticket, KSTR("cloudConnectTicket")); }
KSmartPtr<KString> RFBServerSettings::cloudGSURL() { return m_values->stringForKey(KSTR("cloudGSURL")); }
void RFBServerSettings::setCloudGSURL(KString* url) { setValueForKey(url, KSTR("cloudGSURL")); }

KSmartPtr<KDictionary> RFBServerSettings::appSpecificSettings() {
    return m_values->objectOfClassForKey<KDictionary>(KSTR("generic.appSpecificSettings"));
}
void RFBServerSettings::setAppSpecificSettings(KDictionary* dictionary) {
    m_values->setValueForKey(dictionary, KSTR("generic.appSpecificSettings"));
}

KSmartPtr<KMutableDictionary> RFBServerSettings::values() { return m_values; }

// ---- Object basics.

KSmartPtr<KString> RFBServerSettings::description() {
    // Descriptions end up in log lines; the secrets are shown only by their key.
    KSmartPtr<KMutableDictionary> shown = KMutableDictionary::mutableDictionary();
    shown->addEntriesFromDictionary(m_values);
    KSmartPtr<KArray> keys = credentialKeys();
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KObject* key = keys->objectPointerAtIndex(i);
        if (shown->objectForKey(key))
            shown->setObjectForKey(KSTR(kHiddenValue), key);
    }
    // Secrets that live in memory only and so are no credential keys: a connection URL's kiosk
    // password and the cloud's connect token and ticket.
    for (const char* key : {"kiosk.masterPassword", "cloudConnectToken", "cloudConnectTicket"})
        if (shown->objectForKey(KSTR(key)))
            shown->setObjectForKey(KSTR(kHiddenValue), KSTR(key));
    return KString::stringWithUTF8Format("RFBServerSettings %p: %K", static_cast<void*>(this), shown.get());
}

bool RFBServerSettings::isEqual(KObject* other) {
    RFBServerSettings* that = kQueryClass<RFBServerSettings>(other);
    if (!that)
        return false;
    KSmartPtr<KMutableDictionary> mine = KMutableDictionary::mutableDictionary();
    KSmartPtr<KMutableDictionary> theirs = KMutableDictionary::mutableDictionary();
    fillCredentialsDictionary(mine);
    that->fillCredentialsDictionary(theirs);
    return persistentDictionary()->isEqual(that->persistentDictionary()) &&
           deviceDictionary()->isEqual(that->deviceDictionary()) && mine->isEqual(theirs);
}

KSmartPtr<KObject> RFBServerSettings::copy() {
    KSmartPtr<RFBServerSettings> copied = settingsFromDictionary(m_values, nullptr, m_credentialsLoaded);
    copied->m_keychain = m_keychain;
    return copied;
}

KSmartPtr<KMutableDictionary> RFBServerSettings::allProperties() {
    KSmartPtr<KMutableDictionary> all = persistentDictionary();
    all->addEntriesFromDictionary(deviceDictionary());
    return all;
}

// ---- Persistence.

KSmartPtr<KMutableArray> RFBServerSettings::persistentPropertyKeys() {
    KSmartPtr<KMutableArray> keys = KMutableArray::array();
    // An older entry's single category is written back as it was read: nothing turns it into
    // "categories", so leaving it out would drop the entry from its group with the next save.
    for (const char* key : {"connectionType", "categories", "categoryUID", "serverUid", "name", "address"})
        keys->addObject(KSTR(key));
    addPersistentProperties(keys);
    for (const char* key : {"ssh.tunnelNeedStoreAuth", "ssh.useTunnel", "ssh.tunnelHost", "ssh.tunnelPort",
                            "ssh.tunnelUsername", "ssh.tunnelUID"})
        keys->addObject(KSTR(key));
    if (globalPolicyAllowsCloud()) {
        keys->addObject(KSTR("agent.useAgentKind"));
        keys->addObject(KSTR("agent.port"));
    }
    for (const char* key : {"commonCredentialUID", "privacy.storeThumbnail", "notes"})
        keys->addObject(KSTR(key));
    return keys;
}

KSmartPtr<KMutableArray> RFBServerSettings::devicePropertyKeys() {
    KSmartPtr<KMutableArray> keys = KMutableArray::array();
    for (const char* key : {"generic.appSpecificSettings", "macAddress", "hideLocalCursor", "alwaysShowCursor"})
        keys->addObject(KSTR(key));
    addDeviceProperties(keys);
    keys->addObject(KSTR("ssh.tunnelAuthType"));
    // Only the key file's path stays on the device; its content is a credential key.
    if (isEqualText(stringForKey(KSTR("ssh.tunnelAuthType")), "ssh.tunnelAuthType.publickey"))
        keys->addObject(KSTR("ssh.tunnelPrivateKeyPath"));
    return keys;
}

KSmartPtr<KMutableDictionary> RFBServerSettings::dictionaryForKeys(KArray* keys) {
    KSmartPtr<KMutableDictionary> stored = KMutableDictionary::mutableDictionary();
    KSmartPtr<KArray> secrets = credentialKeys();
    for (uint64_t i = 0; i < keys->count(); ++i) {
        KObject* key = keys->objectPointerAtIndex(i);
        // A protocol class that lists a secret by mistake still does not write it to a file.
        if (secrets->containsObject(key))
            continue;
        KSmartPtr<KObject> value = m_values->objectForKey(key);
        if (value)
            stored->setObjectForKey(value, key);
    }
    return stored;
}

KSmartPtr<KMutableDictionary> RFBServerSettings::persistentDictionary() {
    return dictionaryForKeys(persistentPropertyKeys());
}

KSmartPtr<KData> RFBServerSettings::persistentData() {
    return KPropertyListWriter::dataWithPropertyList(persistentDictionary());
}

KSmartPtr<KMutableDictionary> RFBServerSettings::deviceDictionary() { return dictionaryForKeys(devicePropertyKeys()); }

KSmartPtr<KData> RFBServerSettings::deviceData() {
    return KPropertyListWriter::dataWithPropertyList(deviceDictionary());
}

// ---- Factories.

KSmartPtr<RFBServerSettings> RFBServerSettings::newSettingsForType(KString* type) {
    if (type) {
        KSmartPtr<KClassFactory> factory = KClassFactory::shared();
        const char* interface = RFBServerSettings_statics::typeNameVal;
        int32_t count = factory->implementationCount(true, interface);
        for (int32_t i = 0; i < count; ++i) {
            KSmartPtr<KObject> candidate = factory->createInstance(true, interface, i);
            KSmartPtr<RFBServerSettings> settings(kQueryClass<RFBServerSettings>(candidate));
            if (settings && settings->acceptsConnectionType(type))
                return settings;
        }
    }
    return kNew<RFBServerSettings>();
}

KSmartPtr<RFBServerSettings> RFBServerSettings::settingsWithConnectionType(KString* type, KString* name,
                                                                           KString* address, KKeychain* keychain) {
    KSmartPtr<RFBServerSettings> settings = newSettingsForType(type);
    settings->m_values->setValueForKey(type, KSTR("connectionType"));
    settings->setName(name);
    settings->setAddress(address);
    settings->applyDefaults();
    settings->m_keychain = keychain;
    return settings;
}

KSmartPtr<RFBServerSettings> RFBServerSettings::cloudSettingsWithConnectionType(KString* type, KString* name,
                                                                                KString* machineUID,
                                                                                KKeychain* keychain) {
    KSmartPtr<RFBServerSettings> settings = settingsWithConnectionType(type, name, machineUID, keychain);
    settings->setAgentMachineUID(machineUID);
    settings->setUseAgentKind(KSTR("agent.useCloud"));
    settings->m_keychain = keychain;
    return settings;
}

KSmartPtr<RFBServerSettings> RFBServerSettings::settingsFromDictionary(KDictionary* values, KDictionary* deviceValues,
                                                                       bool credentialsLoaded) {
    KSmartPtr<KString> type = values ? values->stringForKey(KSTR("connectionType")) : nullptr;
    KSmartPtr<RFBServerSettings> settings = newSettingsForType(type);
    settings->m_credentialsLoaded = credentialsLoaded;
    if (values) {
        KSmartPtr<KMutableDictionary> copied(kQueryClass<KMutableDictionary>(values->mutableCopy()));
        if (copied)
            settings->m_values = copied;
    }
    if (deviceValues)
        settings->m_values->addEntriesFromDictionary(deviceValues);
    // Secrets found in a stored dictionary move to the keychain with the next save.
    KSmartPtr<KArray> keys = settings->credentialKeys();
    for (uint64_t i = 0; i < keys->count(); ++i)
        if (settings->m_values->objectForKey(keys->objectPointerAtIndex(i)))
            settings->m_credentialsChanged = true;
    settings->applyDefaults();
    return settings;
}

KSmartPtr<RFBServerSettings> RFBServerSettings::settingsWithServerInfo(VLServerInfo* info,
                                                                       VLServerInfoConnection* connection,
                                                                       bool appendProtocolToName, KKeychain* keychain) {
    if (!info)
        return nullptr;
    KSmartPtr<KString> infoName = info->name();
    KSmartPtr<KMutableString> name =
        infoName ? KMutableString::mutableStringWithString(infoName) : KMutableString::mutableString();
    KSmartPtr<KString> machineUID = info->hostWithoutCloudSuffix();
    KSmartPtr<RFBServerSettings> entry;
    if (!connection) {
        entry = settingsWithConnectionType(KSTR("connectionTypeUnknown"), name, info->host(), keychain);
    } else {
        KSmartPtr<KString> type = connection->connectionType();
        if (isEqualText(type, "connectionTypeVNC") || isEqualText(type, "connectionTypeRDP")) {
            if (appendProtocolToName)
                name->appendUTF8(isEqualText(type, "connectionTypeVNC") ? " (VNC)" : " (RDP)");
            entry = settingsWithConnectionType(type, name, info->host(), keychain);
        } else if (isEqualText(type, "connectionTypeVLP")) {
            if (appendProtocolToName)
                name->appendUTF8(" (VUNE)");
            if (machineUID) {
                entry = cloudSettingsWithConnectionType(type, name, machineUID, keychain);
            } else {
                entry = settingsWithConnectionType(type, name, info->host(), keychain);
                entry->setValueForKey(connection->tcpTransport() ? KSTR("vlp.protocol.tcp") : KSTR("vlp.protocol.udp"),
                                      KSTR("vlp.protocol"));
            }
        } else if (isEqualText(type, "connectionTypeSSH")) {
            entry = settingsWithConnectionType(type, name, info->host(), keychain);
        }
        if (!entry)
            return nullptr;
        entry->setPort(connection->port());
    }
    if (machineUID)
        entry->setUseAgentKind(KSTR("agent.useCloud"));
    entry->setScannedServerInfo(info);
    entry->setScannedServerInfoConnection(connection);
    return entry;
}

KSmartPtr<SSHServerSettings> RFBServerSettings::embeddedSSHServerSettings() {
    if (!boolForKey(KSTR("ssh.useTunnel")))
        return nullptr;
    // The tunnel server saves to the program's keychain, not to the entry's.
    KSmartPtr<SSHServerSettings> server = kNew<SSHServerSettings>(KKeychain::sharedKeychain());
    KSmartPtr<KString> host = stringForKey(KSTR("ssh.tunnelHost"));
    server->setTunnelHost(host ? host : stringForKey(KSTR("address")));
    server->setTunnelPort(numberForKey(KSTR("ssh.tunnelPort")));
    server->setTunnelUsername(stringForKey(KSTR("ssh.tunnelUsername")));
    KSmartPtr<KString> type = stringForKey(KSTR("ssh.tunnelAuthType"));
    if (!type)
        return server;
    server->setTunnelAuthType(type);
    if (isEqualText(type, "ssh.tunnelAuthType.passwordOrInteractive")) {
        server->setTunnelPassword(stringForKey(KSTR("ssh.tunnelPassword")));
    } else if (isEqualText(type, "ssh.tunnelAuthType.publickey")) {
        server->setTunnelPublicKeyPassphrase(stringForKey(KSTR("ssh.tunnelPublicKeyPassphrase")));
        KSmartPtr<KData> content = dataForKey(KSTR("ssh.tunnelPrivateKeyPathContent"));
        if (!content) {
            KSmartPtr<KString> path = stringForKey(KSTR("ssh.tunnelPrivateKeyPath"));
            if (!path)
                path = stringForKey(KSTR("ssh.tunnelPrivateKeyPathSandbox"));
            if (path)
                content = KFileManager::defaultManager()->contentsAtPath(path);
        }
        if (content)
            server->setTunnelPrivateKeyContent(content);
    }
    return server;
}
