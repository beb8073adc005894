/*
 * Computes the client's answers for the VNC, MS-Logon and Apple logins from values the caller has
 * already read, and writes them into the caller's buffers; nothing is sent here and no state is
 * kept between calls. For the Apple login, appleDHKeys gives the session key and appleCredentials
 * lays out the plain block of user name and password; neither needs the other's result.
 */
#include "RFBAuth.h"

#include "core/KString.h"
#include "crypto/KDES.h"
#include "crypto/KMD5.h"
#include "crypto/KRandomStream.h"

#include <openssl/bn.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// BN_clear_free overwrites the number before freeing it, since the private value and the shared
// secret are held this way, early returns included.
struct BNDeleter {
    void operator()(BIGNUM* n) const { BN_clear_free(n); }
};
struct BNCtxDeleter {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using BN = std::unique_ptr<BIGNUM, BNDeleter>;

// Null text gives "" with length 0, so callers can pass the result to memcpy untested. The length
// ends at the first NUL byte.
const char* utf8(KString* text, uint64_t* length) {
    const char* s = text ? text->UTF8String() : nullptr;
    *length = s ? std::strlen(s) : 0;
    return s ? s : "";
}

}  // namespace

KResult RFBAuth::randomBytes(void* buffer, uint64_t length) {
    KSmartPtr<KRandomStream> random = KRandomStream::defaultStream();
    if (!random)
        return KResultFail;
    return random->readFully(buffer, length, nullptr) == KResultOK ? KResultOK : KResultFail;
}

KResult RFBAuth::vncAuthResponse(const uint8_t challenge[16], KString* password, uint8_t response[16]) {
    if (!password)
        return KResultFail;
    uint64_t length;
    const char* bytes = utf8(password, &length);
    // Zeroed first so that a short password is padded: "abc" gives 61 62 63 and five zero bytes.
    uint8_t key[8] = {};
    std::memcpy(key, bytes, length < 8 ? length : 8);
    uint32_t schedule[KDESScheduleWords];
    desSetKey(schedule, key, KDESEncrypt);
    desEncryptBlock(schedule, challenge, response);
    desEncryptBlock(schedule, challenge + 8, response + 8);
    std::memset(schedule, 0, sizeof schedule);
    std::memset(key, 0, sizeof key);
    return KResultOK;
}

uint64_t RFBAuth::powerMod64(uint64_t base, uint64_t exponent, uint64_t modulus) {
    if (modulus == 0)
        return 0;
    uint64_t result = 1;
    // Square and multiply from the top bit; leading zero bits leave 1 as it is. For 3^5 mod 7
    // (bits 101) the result goes 1, 3, then 9 % 7 = 2, then 4 * 3 % 7 = 5.
    for (int bit = 63; bit >= 0; --bit) {
        result = (result * result) % modulus;
        if ((exponent >> bit) & 1)
            result = (result * base) % modulus;
    }
    return result;
}

void RFBAuth::msLogonEncrypt(uint8_t* block, uint64_t length, const uint8_t key[8]) {
    uint32_t schedule[KDESScheduleWords];
    desSetKey(schedule, key, KDESEncrypt);
    const uint8_t* previous = key;
    for (uint64_t at = 0; at + 8 <= length; at += 8) {
        for (int i = 0; i < 8; ++i)
            block[at + i] ^= previous[i];
        desEncryptBlock(schedule, block + at, block + at);
        // The work is done in place: this points at the ciphertext just written, which the next
        // round only reads.
        previous = block + at;
    }
    std::memset(schedule, 0, sizeof schedule);
}

KResult RFBAuth::appleDHKeys(uint32_t generator, const uint8_t* prime, const uint8_t* serverPublic, uint32_t keyLength,
                             uint8_t* clientPublic, uint8_t sessionKey[16]) {
    if (keyLength < appleDHMinimumKeyLength || keyLength > appleDHMaximumKeyLength)
        return KResultRFBInvalidServerData;
    std::unique_ptr<BN_CTX, BNCtxDeleter> ctx(BN_CTX_new());
    BN p(BN_bin2bn(prime, int(keyLength), nullptr));
    BN y(BN_bin2bn(serverPublic, int(keyLength), nullptr));
    BN g(BN_new());
    BN pMinus1(BN_new());
    BN x(BN_new());
    BN publicValue(BN_new());
    BN secret(BN_new());
    if (!ctx || !p || !y || !g || !pMinus1 || !x || !publicValue || !secret)
        return KResultFail;
    // The prime fills its key length, is odd, and both the generator and the server's value
    // lie strictly between 1 and p - 1: anything else lets the server choose the secret. Below
    // 64 bytes the group is small enough to solve, and the credentials it protects with it.
    if (BN_num_bytes(p.get()) != int(keyLength) || !BN_is_odd(p.get()))
        return KResultRFBInvalidServerData;
    if (!BN_set_word(g.get(), generator) || !BN_copy(pMinus1.get(), p.get()) || !BN_sub_word(pMinus1.get(), 1))
        return KResultFail;
    if (BN_cmp(g.get(), BN_value_one()) <= 0 || BN_cmp(g.get(), pMinus1.get()) >= 0)
        return KResultRFBInvalidServerData;
    if (BN_cmp(y.get(), BN_value_one()) <= 0 || BN_cmp(y.get(), pMinus1.get()) >= 0)
        return KResultRFBInvalidServerData;
    // A fresh private value for every exchange, 1 < x < p - 1: one built into the program would
    // let anyone who read it compute every session's key from a recorded exchange.
    if (!BN_priv_rand_range(x.get(), pMinus1.get()))
        return KResultFail;
    // The draw lies between 0 and p - 2, so only 0 and 1 need replacing; 2 is in range because p
    // has at least 64 bytes.
    if (BN_is_zero(x.get()) || BN_is_one(x.get()))
        BN_set_word(x.get(), 2);
    if (!BN_mod_exp(publicValue.get(), g.get(), x.get(), p.get(), ctx.get()))
        return KResultFail;
    if (!BN_mod_exp(secret.get(), y.get(), x.get(), p.get(), ctx.get()))
        return KResultFail;
    if (BN_bn2binpad(publicValue.get(), clientPublic, int(keyLength)) != int(keyLength))
        return KResultFail;
    // The digest covers leading zeros too: with a 128-byte key length, a 127-byte secret is hashed
    // as one zero byte and then its 127. Dropping the zero would give a different session key.
    std::vector<uint8_t> shared(keyLength);
    if (BN_bn2binpad(secret.get(), shared.data(), int(keyLength)) != int(keyLength))
        return KResultFail;
    const KResult r = md5Digest(shared.data(), keyLength, sessionKey);
    std::memset(shared.data(), 0, shared.size());
    return r;
}

void RFBAuth::appleCredentials(KString* user, KString* password, uint8_t block[128]) {
    std::memset(block, 0, 128);
    uint64_t length;
    const char* bytes = utf8(user, &length);
    // At most 63 bytes are copied, so bytes 63 and 127 stay zero and end each field. A null string
    // leaves its half all zero.
    std::memcpy(block, bytes, length < 63 ? length : 63);
    bytes = utf8(password, &length);
    std::memcpy(block + 64, bytes, length < 63 ? length : 63);
}
