// A certificate held as the TLS library's X509 object.
#pragma once

#include "KSSLCertificate.h"

typedef struct x509_st X509;

K_CLASS_STATICS(KOpenSSLCertificate);

class KOpenSSLCertificate : public KInherits<KSSLCertificate, KOpenSSLCertificate_statics::typeNameVal> {
public:
    // Takes a reference of its own on the certificate.
    explicit KOpenSSLCertificate(X509* certificate);
    ~KOpenSSLCertificate() override;
    KOpenSSLCertificate(const KOpenSSLCertificate&) = delete;
    KOpenSSLCertificate& operator=(const KOpenSSLCertificate&) = delete;

    // Null for null.
    static KSmartPtr<KOpenSSLCertificate> certificateWithX509(X509* certificate);
    // The first certificate of PEM text or of DER bytes; null when there is none.
    static KSmartPtr<KOpenSSLCertificate> certificateWithData(KData* data);

    KSmartPtr<KString> subjectCommonName() override;
    KSmartPtr<KString> issuerCommonName() override;
    KSmartPtr<KString> fingerprint() override;
    KSmartPtr<KData> publicKeyData() override;
    KSmartPtr<KData> certificateData() override;
    KSmartPtr<KString> description() override;

    // The SHA-1 digest of the DER certificate, 20 bytes; null when it cannot be computed.
    KSmartPtr<KData> digest();

    // Borrowed; lives as long as this object.
    X509* x509() const { return m_certificate; }

private:
    X509* m_certificate;
};
