// The Diffie-Hellman step of a VUNE authentication. The server sends its group and public
// value; the client answers with its own public value and its credentials encrypted under the
// MD5 of the shared secret (AES-128, ECB, in 128-byte blocks padded with random bytes). The same
// 16 bytes become the key of the session's stream encryption.
//
// The server's numbers are checked before use: a prime of at least 1024 bits that is prime, a
// generator and a public value strictly between 1 and p - 1. The private exponent is drawn anew
// from OpenSSL's random generator for every exchange.
#pragma once

#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>
#include <vector>

class KAESCryptorECB;

K_CLASS_STATICS(VLPClientAuthDH2);

class VLPClientAuthDH2 : public KInherits<KObject, VLPClientAuthDH2_statics::typeNameVal> {
public:
    static constexpr uint32_t kMinimumPrimeBits = 1024;
    // Groups of up to 4096 bits: the exponent is drawn at the modulus' length, so no fixed
    // exponent buffer limits the key length.
    static constexpr uint32_t kMaximumKeyLength = 512;
    static constexpr uint64_t kCredentialBlock = 128;

    VLPClientAuthDH2();
    ~VLPClientAuthDH2() override;

    // `parameters` is the body of the DH parameters message. 0 with the response in `out`;
    // KResultInsufficientData for a short body, KResultVLPBadDHParameters for numbers that fail
    // the checks, KResultFail when the arithmetic fails. `out` is untouched on failure.
    KResult computeResponse(const uint8_t* parameters, uint64_t length, const uint8_t* username,
                            uint64_t usernameLength, const uint8_t* password, uint64_t passwordLength,
                            std::vector<uint8_t>* out);

    // The 16-byte key after a successful computeResponse, else empty.
    const std::vector<uint8_t>& key() const { return m_key; }

private:
    KSmartPtr<KAESCryptorECB> m_cryptor;
    std::vector<uint8_t> m_key;
};
