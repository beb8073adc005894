/*
 * Keeps one counted reference on an OpenSSL X509 for the life of the object and reads names, key,
 * digest and DER from it on request. Input bytes are tried as PEM and then as DER, and both
 * factories end in the constructor, which adds its own reference. The getters ask the library
 * afresh at each call, as nothing is cached. Where the library allocates an output buffer, the
 * getter that asked for it frees it after building its result.
 */
#include "KOpenSSLCertificate.h"

#include "core/KHex.h"

#include <openssl/err.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <string>

namespace {

KSmartPtr<KString> commonNameOf(X509_NAME* name) {
    if (!name)
        return nullptr;
    // The search starts after -1, that is at the first entry, so a name with several common names
    // yields the first.
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0)
        return nullptr;
    ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
    unsigned char* utf8 = nullptr;
    // With a null utf8 the library allocates the converted text itself. A negative length means
    // that nothing was allocated, so the early return has nothing to free.
    const int length = value ? ASN1_STRING_to_UTF8(&utf8, value) : -1;
    if (length < 0)
        return nullptr;
    KSmartPtr<KString> text = KString::stringWithBytes(utf8, uint64_t(length), KStringEncodingUTF8);
    OPENSSL_free(utf8);
    return text;
}

}  // namespace

KOpenSSLCertificate::KOpenSSLCertificate(X509* certificate) : m_certificate(certificate) {
    if (m_certificate)
        X509_up_ref(m_certificate);
}

KOpenSSLCertificate::~KOpenSSLCertificate() {
    if (m_certificate)
        X509_free(m_certificate);
}

KSmartPtr<KOpenSSLCertificate> KOpenSSLCertificate::certificateWithX509(X509* certificate) {
    return certificate ? kNew<KOpenSSLCertificate>(certificate) : nullptr;
}

KSmartPtr<KOpenSSLCertificate> KOpenSSLCertificate::certificateWithData(KData* data) {
    // BIO_new_mem_buf takes an int, so a longer length could not be passed on intact.
    if (!data || data->length() == 0 || data->length() > uint64_t(INT32_MAX))
        return nullptr;
    X509* certificate = nullptr;
    BIO* memory = BIO_new_mem_buf(data->bytes(), int(data->length()));
    if (memory) {
        certificate = PEM_read_bio_X509(memory, nullptr, nullptr, nullptr);
        BIO_free(memory);
    }
    // The PEM reader finds no header line in DER bytes and gives null, which leads here. d2i_X509
    // moves the pointer it is given, hence the separate cursor.
    if (!certificate) {
        const unsigned char* cursor = static_cast<const unsigned char*>(data->bytes());
        certificate = d2i_X509(nullptr, &cursor, long(data->length()));
    }
    // A failed PEM attempt leaves errors queued even when DER then succeeds. Left there, they
    // could mislead a later SSL_get_error on this thread.
    ERR_clear_error();
    if (!certificate)
        return nullptr;
    KSmartPtr<KOpenSSLCertificate> result = kNew<KOpenSSLCertificate>(certificate);
    // The wrapper holds its own reference by now, so this drops the one the parser returned.
    X509_free(certificate);
    return result;
}

// The name belongs to the certificate and is not freed here.
KSmartPtr<KString> KOpenSSLCertificate::subjectCommonName() {
    return commonNameOf(X509_get_subject_name(m_certificate));
}

KSmartPtr<KString> KOpenSSLCertificate::issuerCommonName() { return commonNameOf(X509_get_issuer_name(m_certificate)); }

KSmartPtr<KData> KOpenSSLCertificate::digest() {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!m_certificate || X509_digest(m_certificate, EVP_sha1(), bytes, &length) != 1)
        return nullptr;
    return KData::dataWithBytes(bytes, length);
}

KSmartPtr<KString> KOpenSSLCertificate::fingerprint() {
    KSmartPtr<KData> sha1 = digest();
    if (!sha1)
        return nullptr;
    return KString::stringWithUTF8String(hexString(sha1->bytes(), sha1->length(), false, ':').c_str());
}

KSmartPtr<KData> KOpenSSLCertificate::publicKeyData() {
    EVP_PKEY* key = m_certificate ? X509_get0_pubkey(m_certificate) : nullptr;
    unsigned char* der = nullptr;
    // i2d_PUBKEY writes the key together with its algorithm identifier, not the bare key bits.
    const int length = key ? i2d_PUBKEY(key, &der) : -1;
    if (length < 0)
        return nullptr;
    KSmartPtr<KData> data = KData::dataWithBytes(der, uint64_t(length));
    OPENSSL_free(der);
    return data;
}

KSmartPtr<KData> KOpenSSLCertificate::certificateData() {
    unsigned char* der = nullptr;
    const int length = m_certificate ? i2d_X509(m_certificate, &der) : -1;
    if (length < 0)
        return nullptr;
    KSmartPtr<KData> data = KData::dataWithBytes(der, uint64_t(length));
    OPENSSL_free(der);
    return data;
}

KSmartPtr<KString> KOpenSSLCertificate::description() {
    KSmartPtr<KString> subject = subjectCommonName();
    KSmartPtr<KString> print = fingerprint();
    return KString::stringWithUTF8Format("<KOpenSSLCertificate %s %s>",
                                         subject ? KString::UTF8String(subject.get()) : "-",
                                         print ? KString::UTF8String(print.get()) : "-");
}
