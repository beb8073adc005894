// A peer's TLS certificate as the application sees it: its names, its fingerprint and its key,
// for showing it to the user and for remembering it.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"
#include "core/KString.h"

K_CLASS_STATICS(KSSLCertificate);

class KSSLCertificate : public KInherits<KObject, KSSLCertificate_statics::typeNameVal> {
public:
    // The common name of the subject, null when it has none.
    virtual KSmartPtr<KString> subjectCommonName() = 0;
    // The common name of the issuer, null when it has none.
    virtual KSmartPtr<KString> issuerCommonName() = 0;
    // The SHA-1 digest of the certificate, each byte as two lower-case hex digits, joined by ":".
    virtual KSmartPtr<KString> fingerprint() = 0;
    // The DER encoding of the certificate's public key (SubjectPublicKeyInfo).
    virtual KSmartPtr<KData> publicKeyData() = 0;
    // The DER encoding of the whole certificate.
    virtual KSmartPtr<KData> certificateData() = 0;
};
