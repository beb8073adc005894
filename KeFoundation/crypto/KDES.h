// Single DES (FIPS 46-3) with the key-bit order of VNC authentication: the bits of every key
// byte are taken least significant first, so the cipher equals standard DES keyed with each
// key byte bit-reversed. The most significant bit of each key byte is the one DES ignores.
// Only VNC password authentication should use it: 56-bit DES is broken.
#pragma once

#include <cstdint>

enum : uint32_t {
    KDESBlockSize = 8,
    KDESKeySize = 8,
    // Two words for each of the 16 rounds.
    KDESScheduleWords = 32,
};

enum : int32_t {
    KDESEncrypt = 0,
    // The round keys in reverse: desEncryptBlock then deciphers.
    KDESDecrypt = 1,
};

// Fills `schedule` (KDESScheduleWords words, the caller's; wipe it when done) from an 8-byte
// key. Mode 1 orders it for deciphering, any other mode for enciphering.
void desSetKey(uint32_t* schedule, const uint8_t* key, int32_t mode);
// One 8-byte block through DES with the schedule; input and output may be the same buffer.
void desEncryptBlock(const uint32_t* schedule, const uint8_t* input, uint8_t* output);
