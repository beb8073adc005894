#include "KHTTPCredential.h"

#include "core/KString.h"

KHTTPCredential::KHTTPCredential(KString* user, KString* password) : m_user(user), m_password(password) {}

KSmartPtr<KHTTPCredential> KHTTPCredential::credentialWithUser(KString* user, KString* password) {
    return kNew<KHTTPCredential>(user, password);
}

KSmartPtr<KString> KHTTPCredential::description() {
    return KString::stringWithUTF8Format("<KHTTPCredential user %s, password <hidden>>",
                                         m_user ? m_user->UTF8String() : "(none)");
}

KHTTPAuthenticationChallenge::KHTTPAuthenticationChallenge(KString* scheme, KString* realm, KString* host,
                                                           int32_t previousFailureCount)
    : m_scheme(scheme), m_realm(realm), m_host(host), m_previousFailureCount(previousFailureCount) {}
