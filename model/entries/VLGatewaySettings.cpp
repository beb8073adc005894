#include "entries/VLGatewaySettings.h"

#include "KKeychain.h"
#include "entries/VLKeychainEntry.h"

VLGatewaySettings::VLGatewaySettings(KKeychain* keychain, KDictionary* values)
    : m_keychain(keychain), m_values(VLKeychainEntry::mutableValues(values)) {}

VLGatewaySettings::~VLGatewaySettings() {
    m_keychain = nullptr;
    m_values = nullptr;
}

bool VLGatewaySettings::isEqual(KObject* other) {
    if (!other || !other->queryClass(className()))
        return false;
    VLGatewaySettings* gateway = kQueryClass<VLGatewaySettings>(other);
    return gateway && m_values->isEqual(gateway->m_values);
}

KSmartPtr<KString> VLGatewaySettings::description() {
    const Layout& keys = layout();
    return VLKeychainEntry::describe(className(), this, m_values, keys.secretKeys, keys.secretKeyCount);
}

KSmartPtr<KObject> VLGatewaySettings::valueForKey(KString* key) { return m_values->objectForKey(key); }

KResult VLGatewaySettings::setValueForKey(KObject* value, KString* key) {
    m_values->setValueForKey(value, key);
    return 0;
}

KSmartPtr<KMutableDictionary> VLGatewaySettings::persistentDictionary() {
    const Layout& keys = layout();
    return VLKeychainEntry::copyKeys(m_values, keys.fileKeys, keys.fileKeyCount);
}

void VLGatewaySettings::reloadCredentials() {
    const Layout& keys = layout();
    for (size_t i = 0; i < keys.secretKeyCount; ++i)
        setValueForKey(nullptr, KSTR(keys.secretKeys[i]));
    loadCredentials();
}

void VLGatewaySettings::removeCredentials() { VLKeychainEntry::deleteItem(m_keychain, keychainServiceName()); }

KSmartPtr<KString> VLGatewaySettings::uid() { return m_values->stringForKey(KSTR(layout().uidKey)); }

void VLGatewaySettings::setUid(KString* uid) { m_values->setValueForKey(uid, KSTR(layout().uidKey)); }

KSmartPtr<KKeychain> VLGatewaySettings::keychain() { return m_keychain; }

void VLGatewaySettings::setKeychain(KKeychain* keychain) { m_keychain = keychain; }

KSmartPtr<KString> VLGatewaySettings::keychainServiceName() {
    return VLKeychainEntry::serviceName(layout().labelPrefix, uid());
}

KSmartPtr<KMutableDictionary> VLGatewaySettings::values() { return m_values; }

KSmartPtr<KMutableDictionary> VLGatewaySettings::exportDictionary() {
    const Layout& keys = layout();
    return VLKeychainEntry::exportValues(m_values, keys.exchangeKeys, keys.exchangeKeyCount);
}

KResult VLGatewaySettings::importDictionary(KDictionary* dictionary) {
    const Layout& keys = layout();
    VLKeychainEntry::importValues(this, dictionary, keys.exchangeKeys, keys.exchangeKeyCount);
    return 0;
}

void VLGatewaySettings::saveCredentials() {
    const Layout& keys = layout();
    if (keys.borrowedLoginKey && boolForKey(KSTR(keys.borrowedLoginKey)))
        return;
    KSmartPtr<KString> account = stringForKey(KSTR(keys.usernameKey));
    KSmartPtr<KData> data = VLKeychainEntry::dataOfText(stringForKey(KSTR(keys.passwordKey)));
    VLKeychainEntry::writeItem(m_keychain, keychainServiceName(), account, data);
}

void VLGatewaySettings::loadCredentials() {
    const Layout& keys = layout();
    if (keys.borrowedLoginKey && boolForKey(KSTR(keys.borrowedLoginKey)))
        return;
    KSmartPtr<KString> account;
    KSmartPtr<KData> data;
    if (!VLKeychainEntry::readItem(m_keychain, keychainServiceName(), account, data))
        return;
    if (account)
        setValueForKey(account, KSTR(keys.usernameKey));
    if (KSmartPtr<KString> password = VLKeychainEntry::textOfData(data))
        setValueForKey(password, KSTR(keys.passwordKey));
}
