/*
 * Computes MD5 through libcrypto, either piece by piece in an object that owns a digest context or
 * in one call over a buffer, on which the hexadecimal form is built. The object is ready for a
 * message from construction on, and again after each finalizeInto, as long as m_usable holds.
 */
#include "crypto/KMD5.h"

#include "core/KHex.h"
#include "core/KString.h"
#include "crypto/KCryptoAlgorithms.h"

#include <openssl/evp.h>

#include <cstring>

namespace {

// A missing context or algorithm gives false, which the object keeps as unusable instead of
// failing in the constructor.
bool startMessage(EVP_MD_CTX* context) {
    const EVP_MD* md = kDigestAlgorithm(KDigestAlgorithm::MD5);
    return context && md && EVP_DigestInit_ex(context, md, nullptr) == 1;
}

}  // namespace

KMD5::KMD5() : m_context(EVP_MD_CTX_new()), m_usable(false) { m_usable = startMessage(m_context); }

// Freeing cleanses the state: it may be the digest of a password in the making.
KMD5::~KMD5() { EVP_MD_CTX_free(m_context); }

KResult KMD5::update(const void* bytes, uint64_t length) { return kDigestUpdate(m_context, m_usable, bytes, length); }

KResult KMD5::finalizeInto(uint8_t digest[KMD5DigestLength]) {
    if (!digest)
        return KResultInvalidArguments;
    if (!m_usable)
        return KResultFail;
    const bool finished = EVP_DigestFinal_ex(m_context, digest, nullptr) == 1;
    // Restarted even when finishing failed, so one bad message does not block the next.
    m_usable = startMessage(m_context);
    return finished ? KResultOK : KResultFail;
}

KResult md5Digest(const void* bytes, uint64_t length, uint8_t digest[KMD5DigestLength]) {
    if (!digest || (!bytes && length > 0))
        return KResultInvalidArguments;
    const EVP_MD* md = kDigestAlgorithm(KDigestAlgorithm::MD5);
    // Null bytes with a length of 0 are a valid empty message; the library then gets a real
    // address to go with the zero length.
    static const uint8_t nothing = 0;
    if (!md || EVP_Digest(length ? bytes : &nothing, length, digest, nullptr, md, nullptr) != 1)
        return KResultFail;
    return KResultOK;
}

KSmartPtr<KString> md5HexString(KString* string, bool upperCase) {
    const char* text = KString::UTF8String(string);
    if (!text)
        return nullptr;
    uint8_t digest[KMD5DigestLength];
    if (md5Digest(text, std::strlen(text), digest) != KResultOK)
        return nullptr;
    // Two digits a byte and no terminating zero, hence the explicit size below.
    char hex[2 * KMD5DigestLength];
    hexDigitsOfBytes(digest, KMD5DigestLength, hex, upperCase);
    return KString::stringWithBytes(hex, sizeof hex, KStringEncodingASCII);
}
