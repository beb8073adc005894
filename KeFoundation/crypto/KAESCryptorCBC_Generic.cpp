/*
 * Runs AES-CBC through two EVP contexts, one per direction, each carrying its chaining value from
 * call to call. m_failed starts out true, so run and setIV do no work until initWithKey has
 * succeeded. Both byte calls go through run, and an OpenSSL failure there or in setIV sets
 * m_failed again. No lock is taken, so calls on one cryptor must not overlap.
 */
#include "crypto/KAESCryptorCBC_Generic.h"

#include "crypto/KAES.h"
#include "crypto/KCryptoAlgorithms.h"

#include <openssl/evp.h>

namespace {

const unsigned char kZeroIV[KAESBlockSize] = {};

// A null cipher and key keep what the context already has, which is how setIV restarts a chain.
// Without padding, whole blocks come out as soon as they go in.
bool startChain(EVP_CIPHER_CTX* context, const EVP_CIPHER* cipher, const void* key, const void* iv, int encrypt) {
    return EVP_CipherInit_ex2(context, cipher, static_cast<const unsigned char*>(key),
                              iv ? static_cast<const unsigned char*>(iv) : kZeroIV, encrypt, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(context, 0) == 1;
}

}  // namespace

KAESCryptorCBC_Generic::KAESCryptorCBC_Generic()
    : m_encrypt(EVP_CIPHER_CTX_new()), m_decrypt(EVP_CIPHER_CTX_new()), m_failed(true) {}

// Freeing a context wipes its key schedule and chaining value.
KAESCryptorCBC_Generic::~KAESCryptorCBC_Generic() {
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
}

bool KAESCryptorCBC_Generic::initWithKey(const void* key, int32_t keyBits, const void* iv) {
    const EVP_CIPHER* cipher = kAESCipherAlgorithm(keyBits, true);
    // The order matters: a context is null when its allocation failed, and the null tests stop the
    // chain before startChain is given one.
    m_failed = !key || !cipher || !m_encrypt || !m_decrypt || !startChain(m_encrypt, cipher, key, iv, 1) ||
               !startChain(m_decrypt, cipher, key, iv, 0);
    return !m_failed;
}

KResult KAESCryptorCBC_Generic::run(EVP_CIPHER_CTX* context, const void* input, uint64_t length, void* output) {
    if (m_failed)
        return KResultFail;
    // Tested before the context is used, so a refused length such as 20 (20 % 16 = 4) leaves the
    // chain where it was.
    if (length % KAESBlockSize != 0 || (!input && length > 0))
        return KResultInvalidArguments;
    if (length == 0)
        return KResultOK;
    if (kCipherUpdate(context, input, length, output ? output : const_cast<void*>(input)) != 0) {
        m_failed = true;
        return KResultFail;
    }
    return KResultOK;
}

KResult KAESCryptorCBC_Generic::encryptBytes(const void* input, uint64_t length, void* output) {
    return run(m_encrypt, input, length, output);
}

KResult KAESCryptorCBC_Generic::decryptBytes(const void* input, uint64_t length, void* output) {
    return run(m_decrypt, input, length, output);
}

void KAESCryptorCBC_Generic::setIV(const void* iv) {
    if (m_failed)
        return;
    // Key and cipher stay; only the chaining values start again.
    m_failed = !startChain(m_encrypt, nullptr, nullptr, iv, 1) || !startChain(m_decrypt, nullptr, nullptr, iv, 0);
}
