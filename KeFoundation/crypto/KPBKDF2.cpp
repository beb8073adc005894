/*
 * Derives a key from a password and a salt in one call to libcrypto, with no state kept between
 * calls. The arguments are checked first, then the output is allocated, and the derivation writes
 * straight into it. A caller gets either a complete key or null, not a partial one.
 */
#include "crypto/KPBKDF2.h"

#include "crypto/KCryptoAlgorithms.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <climits>

KSmartPtr<KMutableData> pbkdf2(KData* password, KData* salt, int32_t iterations, uint64_t keyLength) {
    // The lengths are narrowed to int below, so they are bounded here: 2147483647 passes,
    // 2147483648 is refused.
    if (!password || !salt || iterations < 1 || keyLength > uint64_t(INT_MAX) ||
        password->length() > uint64_t(INT_MAX) || salt->length() > uint64_t(INT_MAX))
        return nullptr;
    const EVP_MD* md = kDigestAlgorithm(KDigestAlgorithm::SHA256);
    if (!md)
        return nullptr;
    KSmartPtr<KMutableData> key = KMutableData::dataWithLength(keyLength);
    // OpenSSL wants real pointers even for empty inputs and outputs.
    static const unsigned char nothing = 0;
    // Gives a derivation of zero bytes somewhere to point; the result is then empty data, not
    // null.
    unsigned char scratch = 0;
    unsigned char* out = keyLength ? static_cast<unsigned char*>(key->mutableBytes()) : &scratch;
    const char* passwordBytes = password->length() ? static_cast<const char*>(password->bytes()) : "";
    const unsigned char* saltBytes = salt->length() ? static_cast<const unsigned char*>(salt->bytes()) : &nothing;
    if (PKCS5_PBKDF2_HMAC(passwordBytes, int(password->length()), saltBytes, int(salt->length()), iterations, md,
                          int(keyLength), out) != 1) {
        // Whatever OpenSSL got to write is key material.
        if (keyLength)
            OPENSSL_cleanse(key->mutableBytes(), keyLength);
        return nullptr;
    }
    return key;
}
