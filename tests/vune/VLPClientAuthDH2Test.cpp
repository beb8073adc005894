// The Diffie-Hellman step against a server side written here with OpenSSL: the credentials come
// back out under the shared key, every exchange draws a new exponent, and groups or public
// values that would expose the credentials are refused before anything is sent.
#include "session/VLPClientAuthDH2.h"
#include "session/VLPWire.h"

#include "crypto/KMD5.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Plays the server's side of the key exchange so that the client's answer can be checked from the
// other end. Construction makes a group with a private exponent and its public value, message()
// packs parameters the way the client receives them, and open() derives the key from the client's
// response and deciphers the credentials. The tests feed such messages to computeResponse: one
// reads the credentials back, one compares two answers to the same message, and one passes bad
// parameters that must yield neither a response nor a key.
struct Group {
    BIGNUM* p = nullptr;
    BIGNUM* y = nullptr;
    BIGNUM* b = nullptr;
    uint64_t n = 0;
    Group() {
        p = BN_get_rfc3526_prime_2048(nullptr);
        // 256 for this 2048-bit prime. It is the width of each number in the message and of the
        // public value at the end of a response.
        n = uint64_t(BN_num_bytes(p));
        y = BN_new();
        b = BN_new();
        BN_rand_range(y, p);
        BIGNUM* g = BN_new();
        BN_set_word(g, 2);
        BN_CTX* ctx = BN_CTX_new();
        // The public value is b = 2^y mod p; y stays in this object for open().
        BN_mod_exp(b, g, y, p, ctx);
        BN_CTX_free(ctx);
        BN_free(g);
    }
    ~Group() {
        // The three numbers are owned through raw pointers, so a Group must not be copied: both
        // copies would free them.
        BN_free(p);
        BN_free(y);
        BN_free(b);
    }
    std::vector<uint8_t> message(uint16_t generator, const BIGNUM* prime, const BIGNUM* value) const {
        const uint64_t size = uint64_t(BN_num_bytes(prime));
        VLPWriter w;
        w.u16(generator);
        w.u16(uint16_t(size));
        // Both numbers take the prime's full width, padded with leading zeros, so even the value 1
        // fills 256 bytes. With the two 16-bit fields in front, a 2048-bit message is 2 + 2 + 512
        // = 516 bytes.
        std::vector<uint8_t> numbers(2 * size);
        BN_bn2binpad(prime, numbers.data(), int(size));
        BN_bn2binpad(value, numbers.data() + size, int(size));
        w.raw(numbers.data(), numbers.size());
        return w.bytes;
    }
    // What the server does with the response: the key and the two counted fields.
    bool open(const std::vector<uint8_t>& response, std::string* user, std::string* password,
              std::vector<uint8_t>* key) const {
        if (response.size() <= n)
            return false;
        // The enciphered credentials come first and the client's public value takes the last n
        // bytes: a response of 512 bytes splits into 256 and 256.
        const uint64_t l = response.size() - n;
        BIGNUM* a = BN_bin2bn(response.data() + l, int(n), nullptr);
        BIGNUM* k = BN_new();
        BN_CTX* ctx = BN_CTX_new();
        BN_mod_exp(k, a, y, p, ctx);
        // The digest covers all n bytes. BN_bn2bin writes from the front without leading zeros, so
        // a secret of 255 significant bytes ends in a zero byte here. The client has to lay it out
        // the same way or the keys differ.
        std::vector<uint8_t> secret(n, 0);
        BN_bn2bin(k, secret.data());
        uint8_t digest[KMD5DigestLength];
        md5Digest(secret.data(), secret.size(), digest);
        key->assign(digest, digest + sizeof digest);
        std::vector<uint8_t> plain(l);
        EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
        int outLength = 0;
        EVP_DecryptInit_ex(c, EVP_aes_128_ecb(), nullptr, digest, nullptr);
        // With padding on, OpenSSL would hold back the last block for a final call. Off, the
        // single update returns all l bytes, provided l is a multiple of 16.
        EVP_CIPHER_CTX_set_padding(c, 0);
        EVP_DecryptUpdate(c, plain.data(), &outLength, response.data(), int(l));
        EVP_CIPHER_CTX_free(c);
        BN_CTX_free(ctx);
        BN_free(a);
        BN_free(k);
        VLPReader r(plain.data(), plain.size());
        const uint8_t* data = nullptr;
        uint64_t count = 0;
        if (r.readCounted(&data, &count) < 0)
            return false;
        // An empty field may come back with a null pointer; any valid address will do then, as the
        // count is 0.
        user->assign(reinterpret_cast<const char*>(data ? data : plain.data()), count);
        if (r.readCounted(&data, &count) < 0)
            return false;
        password->assign(reinterpret_cast<const char*>(data ? data : plain.data()), count);
        return true;
    }
};

TEST(VLPClientAuthDH2, TheServerReadsTheCredentialsUnderTheSharedKey) {
    Group group;
    const std::vector<uint8_t> message = group.message(2, group.p, group.b);
    const std::string user = "alice";
    const std::string password(200, 'p');  // a block of more than 128 bytes: 256 with padding
    KSmartPtr<VLPClientAuthDH2> dh = kNew<VLPClientAuthDH2>();
    std::vector<uint8_t> response;
    ASSERT_EQ(dh->computeResponse(message.data(), message.size(), reinterpret_cast<const uint8_t*>(user.data()),
                                  user.size(), reinterpret_cast<const uint8_t*>(password.data()), password.size(),
                                  &response),
              KResultOK);
    // The fields take 5 and 200 bytes plus their counts, too much for 128, so the block grows to
    // 256 and the response is 512 bytes.
    EXPECT_EQ(response.size(), 256 + group.n);
    std::string seenUser;
    std::string seenPassword;
    std::vector<uint8_t> key;
    ASSERT_TRUE(group.open(response, &seenUser, &seenPassword, &key));
    EXPECT_EQ(seenUser, user);
    EXPECT_EQ(seenPassword, password);
    EXPECT_EQ(dh->key(), key);
}

TEST(VLPClientAuthDH2, EveryExchangeDrawsANewExponent) {
    Group group;
    // Both clients get this same message, so any difference between their answers must come from
    // what each one draws itself.
    const std::vector<uint8_t> message = group.message(2, group.p, group.b);
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    KSmartPtr<VLPClientAuthDH2> a = kNew<VLPClientAuthDH2>();
    KSmartPtr<VLPClientAuthDH2> b = kNew<VLPClientAuthDH2>();
    ASSERT_EQ(a->computeResponse(message.data(), message.size(), nullptr, 0, nullptr, 0, &first), KResultOK);
    ASSERT_EQ(b->computeResponse(message.data(), message.size(), nullptr, 0, nullptr, 0, &second), KResultOK);
    // Empty credentials still fill a block of 128 bytes, which makes 384 in all. The last 256 are
    // the public value compared below.
    ASSERT_EQ(first.size(), 128 + group.n);
    // The public values differ, and so do the keys.
    EXPECT_NE(std::vector<uint8_t>(first.end() - int64_t(group.n), first.end()),
              std::vector<uint8_t>(second.end() - int64_t(group.n), second.end()));
    EXPECT_NE(a->key(), b->key());
}

TEST(VLPClientAuthDH2, UnsafeParametersAreRefused) {
    Group group;
    BIGNUM* small = BN_new();
    BN_generate_prime_ex(small, 512, 0, nullptr, nullptr, nullptr);
    BIGNUM* composite = BN_dup(group.p);
    BN_add_word(composite, 2);  // p + 2 is odd and not prime
    BIGNUM* one = BN_new();
    BN_one(one);
    BIGNUM* pMinusOne = BN_dup(group.p);
    // p - 1 is its own inverse, so its powers are only 1 and p - 1, and the shared secret would be
    // one of those two. A public value of 1 always gives 1.
    BN_sub_word(pMinusOne, 1);
    BIGNUM* two = BN_new();
    BN_set_word(two, 2);
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
    } cases[] = {
        {"512-bit prime", group.message(2, small, two)},
        {"composite modulus", group.message(2, composite, group.b)},
        {"generator 1", group.message(1, group.p, group.b)},
        {"generator 0", group.message(0, group.p, group.b)},
        {"public value 1", group.message(2, group.p, one)},
        {"public value p - 1", group.message(2, group.p, pMinusOne)},
        {"key length 0", {2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<VLPClientAuthDH2> dh = kNew<VLPClientAuthDH2>();
        std::vector<uint8_t> response;
        EXPECT_EQ(dh->computeResponse(c.message.data(), c.message.size(), nullptr, 0, nullptr, 0, &response),
                  KResultVLPBadDHParameters);
        // A refusal must leave both outputs empty, so a caller has nothing to send and no key to
        // go on with.
        EXPECT_TRUE(response.empty());
        EXPECT_TRUE(dh->key().empty());
    }
    std::vector<uint8_t> response;
    KSmartPtr<VLPClientAuthDH2> dh = kNew<VLPClientAuthDH2>();
    // Announces numbers of 128 bytes, low byte first, which needs 4 + 2 * 128 = 260 bytes, but
    // holds 7. That is reported as missing data, not as bad parameters.
    const std::vector<uint8_t> shortMessage = {2, 0, 128, 0, 1, 2, 3};
    EXPECT_EQ(dh->computeResponse(shortMessage.data(), shortMessage.size(), nullptr, 0, nullptr, 0, &response),
              KResultInsufficientData);
    // Reached even when a check above fails, since EXPECT does not leave the function.
    BN_free(small);
    BN_free(composite);
    BN_free(one);
    BN_free(pMinusOne);
    BN_free(two);
}

}  // namespace
