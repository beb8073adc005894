// AES in ECB mode: every block on its own. Only for single blocks of key material and for
// peers that demand it; ECB shows repeated plaintext blocks.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(KAESCryptorECB);

class KAESCryptorECB : public KInherits<KObject, KAESCryptorECB_statics::typeNameVal> {
public:
    // A new KAESCryptorECB_Generic; null for a null key or a key size other than 128, 192 or 256.
    static KSmartPtr<KAESCryptorECB> cryptorWithKey(const void* key, int32_t keyBits);

    // As for KAESCryptorCBC: whole blocks only (KResultInvalidArguments otherwise, nothing written), null output in
    // place, -1 when OpenSSL fails. A cryptor may be shared between threads.
    virtual KResult encryptBytes(const void* input, uint64_t length, void* output) = 0;
    virtual KSmartPtr<KMutableData> encryptData(KData* data);
    virtual KResult decryptBytes(const void* input, uint64_t length, void* output) = 0;
    virtual KSmartPtr<KMutableData> decryptData(KData* data);
};
