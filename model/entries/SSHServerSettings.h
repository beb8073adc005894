// One SSH server that computers are reached through. Computer entries name it by its uid under
// "ssh.tunnelUID"; the host, port, user name and auth type go to its entry file, the password,
// private key and pass phrase to its keychain item only.
#pragma once

#include "entries/VLGatewaySettings.h"

K_CLASS_STATICS(SSHServerSettings);

class SSHServerSettings : public VLGatewayEntry<SSHServerSettings, SSHServerSettings_statics::typeNameVal> {
public:
    // A new entry with a new "ssh.tunnelUID" and password authentication.
    explicit SSHServerSettings(KKeychain* keychain);

    KSmartPtr<KString> tunnelHost();
    void setTunnelHost(KString* host);
    KSmartPtr<KNumber> tunnelPort();
    // 22 when no port is stored.
    int32_t tunnelPortValue();
    void setTunnelPort(KNumber* port);
    KSmartPtr<KString> tunnelUsername();
    void setTunnelUsername(KString* name);
    // "ssh.tunnelAuthType.passwordOrInteractive" when none is stored.
    KSmartPtr<KString> tunnelAuthType();
    void setTunnelAuthType(KString* type);
    KSmartPtr<KString> tunnelPassword();
    void setTunnelPassword(KString* password);
    // The private key file's bytes; null unless the entry logs in with a public key.
    KSmartPtr<KData> tunnelPrivateKeyContent();
    void setTunnelPrivateKeyContent(KData* data);
    KSmartPtr<KString> tunnelPublicKeyPassphrase();
    void setTunnelPublicKeyPassphrase(KString* passphrase);

    // ---- The gateway entry's operations.
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override;
    KSmartPtr<KArray> validate() override;

    void saveCredentials() override;
    void loadCredentials() override;
    // The auth type as "password" or "public_key"; the secrets follow it on import.
    KSmartPtr<KMutableDictionary> exportDictionary() override;
    KResult importDictionary(KDictionary* dictionary) override;
    KSmartPtr<KString> contentUID() override;
    KSmartPtr<KString> displayTitle() override;

    // SHA-256 of the public half of a private key file in its SSH wire form (the fingerprint
    // ssh-keygen shows), the same whatever pass phrase or file format holds it; null when the
    // file holds no key that can be read.
    static KSmartPtr<KData> publicKeyFingerprint(KData* privateKey, KString* passphrase);

private:
    friend class VLGatewayEntry<SSHServerSettings, SSHServerSettings_statics::typeNameVal>;
    SSHServerSettings(KKeychain* keychain, KDictionary* values);
    static const Layout kLayout;
};
