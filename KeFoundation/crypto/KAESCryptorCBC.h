// AES in CBC mode as an object that keeps one chain per direction across calls, so that a
// stream can be enciphered piece by piece.
#pragma once

#include "core/KData.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>

K_CLASS_STATICS(KAESCryptorCBC);

class KAESCryptorCBC : public KInherits<KObject, KAESCryptorCBC_statics::typeNameVal> {
public:
    // A new KAESCryptorCBC_Generic over `keyBits` / 8 key bytes; null for a null key or a key
    // size other than 128, 192 or 256. Both chains start from the 16-byte IV, zeros for null.
    static KSmartPtr<KAESCryptorCBC> cryptorWithKey(const void* key, int32_t keyBits, const void* iv);
    // The encrypted streams' cryptor: AES-128 over the first 16 bytes of key, a zero IV. Null
    // with KResultInvalidArguments for a null or shorter key, with KResultFail when none is made.
    static KResult streamCryptorWithKey(KData* key, KSmartPtr<KAESCryptorCBC>& cryptor);

    // Enciphers whole 16-byte blocks, continuing the chain of earlier calls; a null output means
    // in place. No mode here pads, and a tail that was silently left out would be lost (zeros in
    // encryptData's result) with success reported, so a length that is not a multiple of 16 is
    // refused with KResultInvalidArguments and nothing is written. -1 when OpenSSL fails; the
    // cryptor is then unusable.
    virtual KResult encryptBytes(const void* input, uint64_t length, void* output) = 0;
    // A new data object of the same length; null for null data, a partial block or a failure.
    virtual KSmartPtr<KMutableData> encryptData(KData* data);
    virtual KResult decryptBytes(const void* input, uint64_t length, void* output) = 0;
    virtual KSmartPtr<KMutableData> decryptData(KData* data);
    // Restarts both chains from the IV (zeros for null).
    virtual void setIV(const void* iv) = 0;
};
