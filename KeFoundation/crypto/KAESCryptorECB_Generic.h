// The AES-ECB cryptor over OpenSSL's EVP interface. ECB keeps no chain, but an EVP context is
// not meant for two threads at once, so a lock lets callers share one cryptor.
#pragma once

#include "core/KRecursiveMutex.h"
#include "crypto/KAESCryptorECB.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

K_CLASS_STATICS(KAESCryptorECB_Generic);

class KAESCryptorECB_Generic : public KInherits<KAESCryptorECB, KAESCryptorECB_Generic_statics::typeNameVal> {
public:
    KAESCryptorECB_Generic();
    ~KAESCryptorECB_Generic() override;
    KAESCryptorECB_Generic(const KAESCryptorECB_Generic&) = delete;
    KAESCryptorECB_Generic& operator=(const KAESCryptorECB_Generic&) = delete;

    // Once, right after construction; false for a null key or an unsupported key size.
    bool initWithKey(const void* key, int32_t keyBits);

    KResult encryptBytes(const void* input, uint64_t length, void* output) override;
    KResult decryptBytes(const void* input, uint64_t length, void* output) override;

private:
    KResult run(EVP_CIPHER_CTX* context, const void* input, uint64_t length, void* output);

    // Guards the contexts' use, never held across anything but OpenSSL calls.
    KRecursiveMutex m_mutex;
    EVP_CIPHER_CTX* m_encrypt;
    EVP_CIPHER_CTX* m_decrypt;
    // Set when the key could not be set up.
    bool m_failed;
};
