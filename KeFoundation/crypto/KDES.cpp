// DES is not in OpenSSL 3's default provider; the low-level routines need no provider, and
// they let the schedule live in the caller's memory. They are deprecated, hence the define.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "crypto/KDES.h"

#include <openssl/crypto.h>
#include <openssl/des.h>

#include <cstring>

static_assert(sizeof(DES_key_schedule) == KDESScheduleWords * sizeof(uint32_t),
              "the caller's schedule must hold OpenSSL's");

namespace {

uint8_t reverseBits(uint8_t byte) {
    byte = uint8_t((byte & 0xf0) >> 4 | (byte & 0x0f) << 4);
    byte = uint8_t((byte & 0xcc) >> 2 | (byte & 0x33) << 2);
    return uint8_t((byte & 0xaa) >> 1 | (byte & 0x55) << 1);
}

}  // namespace

void desSetKey(uint32_t* schedule, const uint8_t* key, int32_t mode) {
    DES_cblock reversed;
    for (uint32_t i = 0; i < KDESKeySize; ++i)
        reversed[i] = reverseBits(key[i]);
    DES_key_schedule standard;
    // Unchecked: VNC passwords make any key, weak keys and wrong parity included.
    DES_set_key_unchecked(&reversed, &standard);
    if (mode == KDESDecrypt) {
        for (int round = 0; round < 8; ++round) {
            DES_cblock swap;
            std::memcpy(swap, standard.ks[round].cblock, sizeof swap);
            std::memcpy(standard.ks[round].cblock, standard.ks[15 - round].cblock, sizeof swap);
            std::memcpy(standard.ks[15 - round].cblock, swap, sizeof swap);
            OPENSSL_cleanse(swap, sizeof swap);
        }
    }
    std::memcpy(schedule, &standard, sizeof standard);
    OPENSSL_cleanse(&standard, sizeof standard);
    OPENSSL_cleanse(reversed, sizeof reversed);
}

void desEncryptBlock(const uint32_t* schedule, const uint8_t* input, uint8_t* output) {
    DES_key_schedule standard;
    std::memcpy(&standard, schedule, sizeof standard);
    DES_cblock in;
    std::memcpy(in, input, sizeof in);
    DES_cblock out;
    // A reversed schedule run forwards deciphers, so the direction is always "encrypt".
    DES_ecb_encrypt(&in, &out, &standard, DES_ENCRYPT);
    std::memcpy(output, out, sizeof out);
    OPENSSL_cleanse(&standard, sizeof standard);
    OPENSSL_cleanse(in, sizeof in);
    OPENSSL_cleanse(out, sizeof out);
}
