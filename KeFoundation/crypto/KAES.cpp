// OpenSSL's low-level AES interface is deprecated in favour of EVP, but EVP keeps its schedule
// in a context it allocates; these routines exist for callers that own the schedule.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "crypto/KAES.h"

#include <openssl/aes.h>
#include <openssl/crypto.h>

#include <cstring>

// storeSchedule and loadSchedule copy raw bytes between the two arrays, so the word size has to
// agree as well as the count: 60 words of 4 bytes, 240 in all.
static_assert(sizeof(AES_KEY::rd_key) == KAESMaxRoundKeyWords * sizeof(uint32_t),
              "the caller's schedule must hold OpenSSL's");

namespace {

// Also bounds the copy in loadSchedule: 14 rounds take 16 * 15 = 240 bytes, the whole of rd_key,
// and a larger count would run past it.
bool validRounds(int32_t rounds) { return rounds == 10 || rounds == 12 || rounds == 14; }

bool validKeyBits(int32_t keyBits) { return keyBits == 128 || keyBits == 192 || keyBits == 256; }

// Copies only the round keys in use, one more than the rounds: 10 rounds fill 4 * 11 = 44 words
// and leave the rest of the caller's array as it was.
int32_t storeSchedule(AES_KEY& schedule, uint32_t* roundKeys) {
    // Read first, because the wipe below clears it with the rest.
    const int32_t rounds = schedule.rounds;
    std::memcpy(roundKeys, schedule.rd_key, sizeof(uint32_t) * 4 * (rounds + 1));
    OPENSSL_cleanse(&schedule, sizeof schedule);
    return rounds;
}

// OpenSSL reads the rounds from behind the round keys; the caller's array has no room for them.
void loadSchedule(AES_KEY& schedule, const uint32_t* roundKeys, int32_t rounds) {
    std::memcpy(schedule.rd_key, roundKeys, sizeof(uint32_t) * 4 * (rounds + 1));
    schedule.rounds = rounds;
}

}  // namespace

int32_t aesKeySetupEncrypt(uint32_t* roundKeys, const uint8_t* key, int32_t keyBits) {
    if (!roundKeys || !key || !validKeyBits(keyBits))
        return 0;
    AES_KEY schedule;
    // Expanded into a local, so that a failure leaves roundKeys untouched.
    if (AES_set_encrypt_key(key, keyBits, &schedule) != 0) {
        OPENSSL_cleanse(&schedule, sizeof schedule);
        return 0;
    }
    return storeSchedule(schedule, roundKeys);
}

int32_t aesKeySetupDecrypt(uint32_t* roundKeys, const uint8_t* key, int32_t keyBits) {
    if (!roundKeys || !key || !validKeyBits(keyBits))
        return 0;
    AES_KEY schedule;
    // These words differ from the encryption schedule of the same key, so the two schedules cannot
    // stand in for each other.
    if (AES_set_decrypt_key(key, keyBits, &schedule) != 0) {
        OPENSSL_cleanse(&schedule, sizeof schedule);
        return 0;
    }
    return storeSchedule(schedule, roundKeys);
}

void aesEncryptBlock(const uint32_t* roundKeys, int32_t rounds, const uint8_t* input, uint8_t* output) {
    // Has to come before loadSchedule, which sizes its copy by rounds.
    if (!validRounds(rounds) || !roundKeys) {
        std::memset(output, 0, KAESBlockSize);
        return;
    }
    AES_KEY schedule;
    loadSchedule(schedule, roundKeys, rounds);
    AES_encrypt(input, output, &schedule);
    OPENSSL_cleanse(&schedule, sizeof schedule);
}

void aesDecryptBlock(const uint32_t* roundKeys, int32_t rounds, const uint8_t* input, uint8_t* output) {
    if (!validRounds(rounds) || !roundKeys) {
        std::memset(output, 0, KAESBlockSize);
        return;
    }
    AES_KEY schedule;
    loadSchedule(schedule, roundKeys, rounds);
    AES_decrypt(input, output, &schedule);
    // The stack copy is key material too and must not outlive the call.
    OPENSSL_cleanse(&schedule, sizeof schedule);
}
