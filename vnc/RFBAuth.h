// The arithmetic of the VNC authentication schemes, apart from the bytes on the wire, so that
// each step can be checked against independent computations.
#pragma once

#include "core/KResult.h"

#include <cstdint>

class KString;

class RFBAuth {
public:
    RFBAuth() = delete;

    // DES of both challenge halves, keyed with the first 8 bytes of the password's UTF-8 form
    // (zero-padded). -1 for a null password.
    static KResult vncAuthResponse(const uint8_t challenge[16], KString* password, uint8_t response[16]);

    // MS-Logon II's modular power: unsigned 64-bit throughout, each product taken modulo 2^64
    // before the reduction, as the servers compute it (exact only for moduli below 2^32). A
    // modulus of 0 gives 0.
    static uint64_t powerMod64(uint64_t base, uint64_t exponent, uint64_t modulus);
    // VNC-form DES in CBC mode with the key as IV; `length` is a multiple of 8.
    static void msLogonEncrypt(uint8_t* block, uint64_t length, const uint8_t key[8]);

    // Apple Diffie-Hellman: checks the server's group and value (a prime of the key length
    // between 64 and 1024 bytes, 1 < generator < p - 1, 1 < y < p - 1; KResultRFBInvalidServerData otherwise), draws
    // a fresh private value, and gives the client's public value (keyLength bytes, left-padded)
    // and the session key, the MD5 of the shared secret as keyLength left-padded bytes.
    enum : uint32_t { appleDHMinimumKeyLength = 64, appleDHMaximumKeyLength = 1024 };
    static KResult appleDHKeys(uint32_t generator, const uint8_t* prime, const uint8_t* serverPublic,
                               uint32_t keyLength, uint8_t* clientPublic, uint8_t sessionKey[16]);
    // The 128-byte plain credentials block: user name in bytes 0-62, password in 64-126, the
    // rest zero.
    static void appleCredentials(KString* user, KString* password, uint8_t block[128]);

    // `length` bytes from the system's random source; 0 or -1.
    static KResult randomBytes(void* buffer, uint64_t length);
};
