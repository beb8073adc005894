// The AES-CBC cryptor over OpenSSL's EVP interface (AES-NI where the processor has it). The
// two directions are two EVP contexts without padding, so each keeps its own chaining value.
#pragma once

#include "crypto/KAESCryptorCBC.h"

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

K_CLASS_STATICS(KAESCryptorCBC_Generic);

class KAESCryptorCBC_Generic : public KInherits<KAESCryptorCBC, KAESCryptorCBC_Generic_statics::typeNameVal> {
public:
    KAESCryptorCBC_Generic();
    ~KAESCryptorCBC_Generic() override;
    KAESCryptorCBC_Generic(const KAESCryptorCBC_Generic&) = delete;
    KAESCryptorCBC_Generic& operator=(const KAESCryptorCBC_Generic&) = delete;

    // Once, right after construction; false for a null key or an unsupported key size.
    bool initWithKey(const void* key, int32_t keyBits, const void* iv);

    KResult encryptBytes(const void* input, uint64_t length, void* output) override;
    KResult decryptBytes(const void* input, uint64_t length, void* output) override;
    void setIV(const void* iv) override;

private:
    KResult run(EVP_CIPHER_CTX* context, const void* input, uint64_t length, void* output);

    EVP_CIPHER_CTX* m_encrypt;
    EVP_CIPHER_CTX* m_decrypt;
    // Set when OpenSSL failed mid-chain: nothing that follows could be deciphered by the peer.
    bool m_failed;
};
