// AES (FIPS 197) block routines over a key schedule in the caller's memory, for code that
// enciphers single blocks without a cryptor object. The schedule is what the setup routines
// wrote; treat its words as opaque and wipe it (OPENSSL_cleanse) when done: it is the key. The
// rounds are libcrypto's, which uses the processor's AES instructions where there are any, so
// that no table lookups indexed by key bytes leak the key through the cache.
#pragma once

#include <cstdint>

enum : uint32_t {
    KAESBlockSize = 16,
    // 15 round keys of four words: enough for 14 rounds of a 256-bit key.
    KAESMaxRoundKeyWords = 60,
};

// Expands a 128-, 192- or 256-bit key into `roundKeys` (KAESMaxRoundKeyWords words) and
// returns the number of rounds (10, 12 or 14); 0, with `roundKeys` untouched, for any other
// key size or a null key.
int32_t aesKeySetupEncrypt(uint32_t* roundKeys, const uint8_t* key, int32_t keyBits);
// The schedule of the equivalent inverse cipher, for aesDecryptBlock.
int32_t aesKeySetupDecrypt(uint32_t* roundKeys, const uint8_t* key, int32_t keyBits);

// One block; input and output may be the same buffer. With a rounds count the setup did not
// return, the output is zero-filled instead: never a block that looks enciphered but is not.
void aesEncryptBlock(const uint32_t* roundKeys, int32_t rounds, const uint8_t* input, uint8_t* output);
void aesDecryptBlock(const uint32_t* roundKeys, int32_t rounds, const uint8_t* input, uint8_t* output);
