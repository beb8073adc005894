// The credentials a VUNE connection authenticates with: the authentication type the user chose
// (or kVLPClientAuthTypeSessionToken with a session token), user name and password, and whether
// the user asked to store them. The description is the object default: nothing of the secret
// shows.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

#include <cstdint>

K_CLASS_STATICS(VLPClientAuthCredentials);

constexpr int32_t kVLPClientAuthTypeSessionToken = 9;

class VLPClientAuthCredentials : public KInherits<KObject, VLPClientAuthCredentials_statics::typeNameVal> {
public:
    VLPClientAuthCredentials(int32_t authType, KString* username, KString* password, KObject* sessionToken,
                             bool saveCredentials);

    // Shares user name, password and token; a copy is never stored unless asked again.
    KSmartPtr<KObject> copy() override;

    int32_t authType() const { return m_authType; }
    KString* username() const { return m_username.get(); }
    KString* password() const { return m_password.get(); }
    KObject* sessionToken() const { return m_sessionToken.get(); }
    bool saveCredentials() const { return m_saveCredentials; }

private:
    const int32_t m_authType;
    const KSmartPtr<KString> m_username;
    const KSmartPtr<KString> m_password;
    const KSmartPtr<KObject> m_sessionToken;
    const bool m_saveCredentials;
};
