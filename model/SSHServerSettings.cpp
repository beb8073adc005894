#include "SSHServerSettings.h"

#include "KKeychain.h"
#include "VLCommonSettings.h"

SSHServerSettings::SSHServerSettings(KKeychain* keychain)
    : m_keychain(keychain), m_values(KMutableDictionary::mutableDictionary()) {
    m_values->setObjectForKey(VLCommonSettings::newIdentifier(), KSTR("ssh.tunnelUID"));
    m_values->setObjectForKey(KSTR("ssh.tunnelAuthType.passwordOrInteractive"), KSTR("ssh.tunnelAuthType"));
}

KSmartPtr<KKeychain> SSHServerSettings::keychain() { return m_keychain; }

KSmartPtr<KObject> SSHServerSettings::valueForKey(KString* key) { return m_values->objectForKey(key); }

KResult SSHServerSettings::setValueForKey(KObject* value, KString* key) {
    m_values->setValueForKey(value, key);
    return 0;
}

KSmartPtr<KArray> SSHServerSettings::formModel(KString*, KObject*) { return KMutableArray::array(); }

KSmartPtr<KArray> SSHServerSettings::validate() { return nullptr; }

KSmartPtr<KString> SSHServerSettings::description() {
    // Descriptions reach log lines: the secrets appear by key only.
    KSmartPtr<KMutableDictionary> shown = KMutableDictionary::mutableDictionary();
    shown->addEntriesFromDictionary(m_values);
    for (const char* key : {"ssh.tunnelPassword", "ssh.tunnelPublicKeyPassphrase", "ssh.tunnelPrivateKeyPathContent"})
        if (shown->objectForKey(KSTR(key)))
            shown->setObjectForKey(KSTR("<hidden>"), KSTR(key));
    return KString::stringWithUTF8Format("SSHServerSettings %p: %K", static_cast<void*>(this), shown.get());
}

KSmartPtr<KString> SSHServerSettings::uid() { return m_values->stringForKey(KSTR("ssh.tunnelUID")); }
KSmartPtr<KString> SSHServerSettings::tunnelHost() { return m_values->stringForKey(KSTR("ssh.tunnelHost")); }
void SSHServerSettings::setTunnelHost(KString* host) { m_values->setValueForKey(host, KSTR("ssh.tunnelHost")); }
KSmartPtr<KNumber> SSHServerSettings::tunnelPort() { return m_values->numberForKey(KSTR("ssh.tunnelPort")); }
void SSHServerSettings::setTunnelPort(KNumber* port) { m_values->setValueForKey(port, KSTR("ssh.tunnelPort")); }
KSmartPtr<KString> SSHServerSettings::tunnelUsername() { return m_values->stringForKey(KSTR("ssh.tunnelUsername")); }
void SSHServerSettings::setTunnelUsername(KString* name) { m_values->setValueForKey(name, KSTR("ssh.tunnelUsername")); }
KSmartPtr<KString> SSHServerSettings::tunnelAuthType() { return m_values->stringForKey(KSTR("ssh.tunnelAuthType")); }
void SSHServerSettings::setTunnelAuthType(KString* type) { m_values->setValueForKey(type, KSTR("ssh.tunnelAuthType")); }
KSmartPtr<KString> SSHServerSettings::tunnelPassword() { return m_values->stringForKey(KSTR("ssh.tunnelPassword")); }
void SSHServerSettings::setTunnelPassword(KString* password) {
    m_values->setValueForKey(password, KSTR("ssh.tunnelPassword"));
}
KSmartPtr<KData> SSHServerSettings::tunnelPrivateKeyContent() {
    return m_values->objectOfClassForKey<KData>(KSTR("ssh.tunnelPrivateKeyPathContent"));
}
void SSHServerSettings::setTunnelPrivateKeyContent(KData* data) {
    m_values->setValueForKey(data, KSTR("ssh.tunnelPrivateKeyPathContent"));
}
KSmartPtr<KString> SSHServerSettings::tunnelPublicKeyPassphrase() {
    return m_values->stringForKey(KSTR("ssh.tunnelPublicKeyPassphrase"));
}
void SSHServerSettings::setTunnelPublicKeyPassphrase(KString* passphrase) {
    m_values->setValueForKey(passphrase, KSTR("ssh.tunnelPublicKeyPassphrase"));
}
