/*
 * Runs AES-ECB through two EVP contexts, one per direction, both keyed by initWithKey. m_failed
 * starts out true, so run answers KResultFail until that setup has succeeded. The byte calls
 * differ only in the context they pass to run, which holds the one mutex while it uses it; calls
 * in opposite directions therefore wait for each other too.
 */
#include "crypto/KAESCryptorECB_Generic.h"

#include "crypto/KAES.h"
#include "crypto/KCryptoAlgorithms.h"

#include <openssl/evp.h>

namespace {

// The IV is null because ECB takes none. Padding is switched off after the cipher is set, so that
// output is as long as input.
bool startCipher(EVP_CIPHER_CTX* context, const EVP_CIPHER* cipher, const void* key, int encrypt) {
    return EVP_CipherInit_ex2(context, cipher, static_cast<const unsigned char*>(key), nullptr, encrypt, nullptr) ==
               1 &&
           EVP_CIPHER_CTX_set_padding(context, 0) == 1;
}

}  // namespace

KAESCryptorECB_Generic::KAESCryptorECB_Generic()
    : m_encrypt(EVP_CIPHER_CTX_new()), m_decrypt(EVP_CIPHER_CTX_new()), m_failed(true) {}

// Freeing a context wipes its key schedule.
KAESCryptorECB_Generic::~KAESCryptorECB_Generic() {
    EVP_CIPHER_CTX_free(m_encrypt);
    EVP_CIPHER_CTX_free(m_decrypt);
}

bool KAESCryptorECB_Generic::initWithKey(const void* key, int32_t keyBits) {
    KLocker<KRecursiveMutex> lock(m_mutex);
    const EVP_CIPHER* cipher = kAESCipherAlgorithm(keyBits, false);
    // The null tests come first, so startCipher is not given a context whose allocation failed.
    m_failed = !key || !cipher || !m_encrypt || !m_decrypt || !startCipher(m_encrypt, cipher, key, 1) ||
               !startCipher(m_decrypt, cipher, key, 0);
    return !m_failed;
}

KResult KAESCryptorECB_Generic::run(EVP_CIPHER_CTX* context, const void* input, uint64_t length, void* output) {
    // Looks at the arguments alone, so it needs no lock.
    if (length % KAESBlockSize != 0 || (!input && length > 0))
        return KResultInvalidArguments;
    KLocker<KRecursiveMutex> lock(m_mutex);
    // Read under the lock because initWithKey writes it there; an empty input on an unkeyed
    // cryptor therefore fails too.
    if (m_failed)
        return KResultFail;
    if (length == 0)
        return KResultOK;
    // No chain to lose: a failed call leaves the cryptor as good as before.
    return kCipherUpdate(context, input, length, output ? output : const_cast<void*>(input)) == 0 ? KResultOK
                                                                                                  : KResultFail;
}

KResult KAESCryptorECB_Generic::encryptBytes(const void* input, uint64_t length, void* output) {
    return run(m_encrypt, input, length, output);
}

KResult KAESCryptorECB_Generic::decryptBytes(const void* input, uint64_t length, void* output) {
    return run(m_decrypt, input, length, output);
}
