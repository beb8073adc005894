/*
 * Makes the AES-ECB cryptors and builds the whole-object calls on the byte calls. cryptorWithKey
 * answers a KAESCryptorECB_Generic only when its setup succeeded; encryptData and decryptData give
 * kCipherData a lambda over encryptBytes or decryptBytes, which do the work.
 */
#include "crypto/KAESCryptorECB.h"

#include "crypto/KAES.h"
#include "crypto/KAESCryptorECB_Generic.h"
#include "crypto/KCryptoAlgorithms.h"

KSmartPtr<KAESCryptorECB> KAESCryptorECB::cryptorWithKey(const void* key, int32_t keyBits) {
    KSmartPtr<KAESCryptorECB_Generic> cryptor = kNew<KAESCryptorECB_Generic>();
    if (!cryptor->initWithKey(key, keyBits))
        return nullptr;
    return KSmartPtr<KAESCryptorECB>(cryptor.get());
}

KSmartPtr<KMutableData> KAESCryptorECB::encryptData(KData* data) {
    return kCipherData(data, KAESBlockSize,
                       [this](const void* in, uint64_t length, void* out) { return encryptBytes(in, length, out); });
}

KSmartPtr<KMutableData> KAESCryptorECB::decryptData(KData* data) {
    return kCipherData(data, KAESBlockSize,
                       [this](const void* in, uint64_t length, void* out) { return decryptBytes(in, length, out); });
}
