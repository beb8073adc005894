/*
 * Makes the AES-CBC cryptors and builds the whole-object calls on the byte calls. The factories
 * hand out a KAESCryptorCBC_Generic as the abstract type only once its setup has succeeded.
 * encryptData and decryptData give kCipherData a lambda over encryptBytes or decryptBytes, so they
 * move the same chains on as direct calls do.
 */
#include "crypto/KAESCryptorCBC.h"

#include "crypto/KAES.h"
#include "crypto/KAESCryptorCBC_Generic.h"
#include "crypto/KCryptoAlgorithms.h"

KSmartPtr<KAESCryptorCBC> KAESCryptorCBC::cryptorWithKey(const void* key, int32_t keyBits, const void* iv) {
    KSmartPtr<KAESCryptorCBC_Generic> cryptor = kNew<KAESCryptorCBC_Generic>();
    if (!cryptor->initWithKey(key, keyBits, iv))
        return nullptr;
    return KSmartPtr<KAESCryptorCBC>(cryptor.get());
}

KResult KAESCryptorCBC::streamCryptorWithKey(KData* key, KSmartPtr<KAESCryptorCBC>& cryptor) {
    // Cleared first, so that a refused key leaves no earlier cryptor behind.
    cryptor = nullptr;
    if (!key || key->length() < 16 || !key->bytes())
        return KResultInvalidArguments;
    cryptor = cryptorWithKey(key->bytes(), 128, nullptr);
    return cryptor ? KResultOK : KResultFail;
}

KSmartPtr<KMutableData> KAESCryptorCBC::encryptData(KData* data) {
    return kCipherData(data, KAESBlockSize,
                       [this](const void* in, uint64_t length, void* out) { return encryptBytes(in, length, out); });
}

KSmartPtr<KMutableData> KAESCryptorCBC::decryptData(KData* data) {
    return kCipherData(data, KAESBlockSize,
                       [this](const void* in, uint64_t length, void* out) { return decryptBytes(in, length, out); });
}
