// A separate SSH tunnel server entry. This is the small form that turning an entry's own tunnel
// keys into a tunnel server needs: the values, the keys it is made from, and the keychain it
// will save to. Its keychain item, file form, editor form and validation come with the
// gateway entries.
#pragma once

#include "VLSettingsModel.h"

class KKeychain;

K_CLASS_STATICS(SSHServerSettings);

class SSHServerSettings : public KInherits<VLSettingsModel, SSHServerSettings_statics::typeNameVal> {
public:
    // A new entry with a new "ssh.tunnelUID" and password authentication.
    explicit SSHServerSettings(KKeychain* keychain);

    KSmartPtr<KObject> valueForKey(KString* key) override;
    KResult setValueForKey(KObject* value, KString* key) override;
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override;
    KSmartPtr<KArray> validate() override;
    KSmartPtr<KString> description() override;

    KSmartPtr<KKeychain> keychain();
    KSmartPtr<KString> uid();
    KSmartPtr<KString> tunnelHost();
    void setTunnelHost(KString* host);
    KSmartPtr<KNumber> tunnelPort();
    void setTunnelPort(KNumber* port);
    KSmartPtr<KString> tunnelUsername();
    void setTunnelUsername(KString* name);
    KSmartPtr<KString> tunnelAuthType();
    void setTunnelAuthType(KString* type);
    KSmartPtr<KString> tunnelPassword();
    void setTunnelPassword(KString* password);
    KSmartPtr<KData> tunnelPrivateKeyContent();
    void setTunnelPrivateKeyContent(KData* data);
    KSmartPtr<KString> tunnelPublicKeyPassphrase();
    void setTunnelPublicKeyPassphrase(KString* passphrase);

private:
    KSmartPtr<KKeychain> m_keychain;
    KSmartPtr<KMutableDictionary> m_values;
};
