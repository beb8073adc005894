#include "session/VLPClientAuthDH2.h"

#include "session/VLPWire.h"

#include "core/KLog.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KMD5.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <memory>

namespace {
const char kModule[] = "VLPClientAuthDH";

struct BNFree {
    void operator()(BIGNUM* n) const { BN_clear_free(n); }
};
struct CTXFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
typedef std::unique_ptr<BIGNUM, BNFree> BN;
typedef std::unique_ptr<BN_CTX, CTXFree> CTX;
}  // namespace

VLPClientAuthDH2::VLPClientAuthDH2() = default;

VLPClientAuthDH2::~VLPClientAuthDH2() {
    if (!m_key.empty())
        OPENSSL_cleanse(m_key.data(), m_key.size());
}

KResult VLPClientAuthDH2::computeResponse(const uint8_t* parameters, uint64_t length, const uint8_t* username,
                                          uint64_t usernameLength, const uint8_t* password, uint64_t passwordLength,
                                          std::vector<uint8_t>* out) {
    VLPReader reader(parameters, length);
    uint16_t generator = 0;
    uint16_t n = 0;
    if (reader.readU16(&generator) < 0 || reader.readU16(&n) < 0 || reader.remaining() < 2 * uint64_t(n))
        return KResultInsufficientData;
    if (n == 0 || n > kMaximumKeyLength) {
        logMessage(kModule, this, kLogDebug, "refusing a key length of %d bytes", int(n));
        return KResultVLPBadDHParameters;
    }
    const uint8_t* primeBytes = reader.current();
    const uint8_t* serverBytes = primeBytes + n;

    BN g(BN_new());
    BN p(BN_bin2bn(primeBytes, n, nullptr));
    BN b(BN_bin2bn(serverBytes, n, nullptr));
    BN x(BN_new());
    BN a(BN_new());
    BN k(BN_new());
    BN bound(BN_new());
    CTX ctx(BN_CTX_new());
    if (!g || !p || !b || !x || !a || !k || !bound || !ctx || BN_set_word(g.get(), generator) != 1)
        return KResultFail;

    // A group that a passive listener could solve, or values that force the secret into a small
    // subgroup, would give the credentials away: refuse them before anything depends on them.
    const int bits = BN_num_bits(p.get());
    if (bits < int(kMinimumPrimeBits) || !BN_is_odd(p.get()) || BN_check_prime(p.get(), ctx.get(), nullptr) != 1) {
        logMessage(kModule, this, kLogDebug, "refusing a %d-bit modulus that is not a large prime", bits);
        return KResultVLPBadDHParameters;
    }
    if (BN_copy(bound.get(), p.get()) == nullptr || BN_sub_word(bound.get(), 1) != 1)
        return KResultFail;
    if (generator < 2 || BN_cmp(g.get(), bound.get()) >= 0) {
        logMessage(kModule, this, kLogDebug, "refusing generator %d", int(generator));
        return KResultVLPBadDHParameters;
    }
    if (BN_is_zero(b.get()) || BN_is_one(b.get()) || BN_cmp(b.get(), bound.get()) >= 0) {
        logMessage(kModule, this, kLogDebug, "refusing the server's public value");
        return KResultVLPBadDHParameters;
    }

    // A fresh exponent in [1, p - 2] for every exchange.
    std::vector<uint8_t> exponent(n);
    if (RAND_bytes(exponent.data(), int(n)) != 1)
        return KResultFail;
    BN raw(BN_bin2bn(exponent.data(), int(n), nullptr));
    OPENSSL_cleanse(exponent.data(), exponent.size());
    if (!raw || BN_sub_word(bound.get(), 1) != 1 || BN_mod(x.get(), raw.get(), bound.get(), ctx.get()) != 1 ||
        BN_add_word(x.get(), 1) != 1)
        return KResultFail;

    if (BN_mod_exp(a.get(), g.get(), x.get(), p.get(), ctx.get()) != 1) {
        logMessage(kModule, this, kLogDebug, "modexp(B) error %d.", -1);
        return KResultFail;
    }
    if (BN_mod_exp(k.get(), b.get(), x.get(), p.get(), ctx.get()) != 1) {
        logMessage(kModule, this, kLogDebug, "modexp(k) error %d.", -1);
        return KResultFail;
    }
    std::vector<uint8_t> publicValue(n, 0);
    const int aBytes = (BN_num_bits(a.get()) + 7) / 8;
    BN_bn2bin(a.get(), publicValue.data() + (n - aBytes));
    // The secret's significant bytes first, zeros after them: the server digests it that way.
    std::vector<uint8_t> secret(n, 0);
    BN_bn2bin(k.get(), secret.data());
    uint8_t digest[KMD5DigestLength];
    const KResult digested = md5Digest(secret.data(), secret.size(), digest);
    OPENSSL_cleanse(secret.data(), secret.size());
    if (digested < 0)
        return KResultFail;
    KSmartPtr<KAESCryptorECB> cryptor = KAESCryptorECB::cryptorWithKey(digest, 128);
    if (!cryptor) {
        OPENSSL_cleanse(digest, sizeof digest);
        return KResultFail;
    }

    VLPWriter block;
    block.counted(username, username ? usernameLength : 0);
    block.counted(password, password ? passwordLength : 0);
    const uint64_t plain = block.bytes.size();
    const uint64_t padded = (plain + kCredentialBlock - 1) / kCredentialBlock * kCredentialBlock;
    block.bytes.resize(padded);
    if (padded > plain && RAND_bytes(block.bytes.data() + plain, int(padded - plain)) != 1) {
        OPENSSL_cleanse(block.bytes.data(), block.bytes.size());
        OPENSSL_cleanse(digest, sizeof digest);
        return KResultFail;
    }
    std::vector<uint8_t> response(padded + n);
    const KResult encrypted = cryptor->encryptBytes(block.bytes.data(), padded, response.data());
    OPENSSL_cleanse(block.bytes.data(), block.bytes.size());
    if (encrypted < 0) {
        OPENSSL_cleanse(digest, sizeof digest);
        return KResultFail;
    }
    std::copy(publicValue.begin(), publicValue.end(), response.begin() + int64_t(padded));
    m_cryptor = cryptor;
    m_key.assign(digest, digest + sizeof digest);
    OPENSSL_cleanse(digest, sizeof digest);
    out->swap(response);
    return KResultOK;
}
