// The OpenSSL algorithms under the framework's digests, key derivation and ciphers. Each is
// fetched from the default provider once per process: OpenSSL 3 otherwise looks the
// implementation up again on every context initialisation, which costs more than hashing a
// short message.
#pragma once

#include "core/KData.h"
#include "core/KResult.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdint>

enum class KDigestAlgorithm { MD5, SHA1, SHA224, SHA256 };

// Null when the provider lacks the algorithm (a FIPS-only configuration has no MD5).
const EVP_MD* kDigestAlgorithm(KDigestAlgorithm algorithm);

// AES with a 128-, 192- or 256-bit key in CBC or ECB mode; null for other key sizes.
const EVP_CIPHER* kAESCipherAlgorithm(int32_t keyBits, bool cbc);

// One step of a digest over bytes: KResultFail on a context that is not usable, KResultOK at once
// for no bytes, KResultInvalidArguments for null bytes.
KResult kDigestUpdate(EVP_MD_CTX* context, bool usable, const void* bytes, uint64_t length);

// Runs whole blocks through a cipher context that does not pad, in the chunks OpenSSL's int
// lengths allow. `output` may equal `input`. -1 when OpenSSL fails or holds bytes back.
int32_t kCipherUpdate(EVP_CIPHER_CTX* context, const void* input, uint64_t length, void* output);

// The data-object form of a cryptor's byte operation: a new data object as long as the input,
// or null for null data, a partial block or a failed operation. What a failed operation left
// behind is wiped, since it may be plaintext.
template <class Operation>
KSmartPtr<KMutableData> kCipherData(KData* data, uint64_t blockSize, Operation operation) {
    if (!data || data->length() % blockSize != 0)
        return nullptr;
    KSmartPtr<KMutableData> result = KMutableData::dataWithLength(data->length());
    if (data->length() == 0)
        return result;
    if (operation(data->bytes(), data->length(), result->mutableBytes()) != KResultOK) {
        OPENSSL_cleanse(result->mutableBytes(), result->length());
        return nullptr;
    }
    return result;
}
