#include "entries/VLPClientAuthCredentials.h"

VLPClientAuthCredentials::VLPClientAuthCredentials(int32_t authType, KString* username, KString* password,
                                                   KObject* sessionToken, bool saveCredentials)
    : m_authType(authType),
      m_username(username),
      m_password(password),
      m_sessionToken(sessionToken),
      m_saveCredentials(saveCredentials) {}

KSmartPtr<KObject> VLPClientAuthCredentials::copy() {
    return kNew<VLPClientAuthCredentials>(m_authType, m_username.get(), m_password.get(), m_sessionToken.get(), false);
}
