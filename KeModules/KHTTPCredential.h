// A user name and a password for an HTTP authentication challenge, and the challenge itself.
// Neither prints its password.
#pragma once

#include "core/KObject.h"

class KString;

K_CLASS_STATICS(KHTTPCredential);
K_CLASS_STATICS(KHTTPAuthenticationChallenge);

class KHTTPCredential : public KInherits<KObject, KHTTPCredential_statics::typeNameVal> {
public:
    KHTTPCredential(KString* user, KString* password);
    static KSmartPtr<KHTTPCredential> credentialWithUser(KString* user, KString* password);

    KSmartPtr<KString> user() { return m_user; }
    KSmartPtr<KString> password() { return m_password; }
    KSmartPtr<KString> description() override;

private:
    KSmartPtr<KString> m_user;
    KSmartPtr<KString> m_password;
};

// A 401 answer's "WWW-Authenticate": the scheme ("Basic"), the realm, the host that asked and
// how many answers to it have been refused already.
class KHTTPAuthenticationChallenge : public KInherits<KObject, KHTTPAuthenticationChallenge_statics::typeNameVal> {
public:
    KHTTPAuthenticationChallenge(KString* scheme, KString* realm, KString* host, int32_t previousFailureCount);

    KSmartPtr<KString> scheme() { return m_scheme; }
    KSmartPtr<KString> realm() { return m_realm; }
    KSmartPtr<KString> host() { return m_host; }
    int32_t previousFailureCount() const { return m_previousFailureCount; }

private:
    KSmartPtr<KString> m_scheme;
    KSmartPtr<KString> m_realm;
    KSmartPtr<KString> m_host;
    const int32_t m_previousFailureCount;
};
