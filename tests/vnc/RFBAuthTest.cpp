/*
 * Plays the server's side of each login scheme by hand and checks what the client answers. A test
 * first sends the server's bytes through its Session, then calls one client step, and last reads
 * the reply and decrypts or compares it with values worked out apart from the client. The order
 * matters, as the test itself plays both ends in turn. Refusals are checked from two sides: the
 * result code, and that nothing went out. Two tests read the captured log instead of the wire.
 */
#include "RFBFixtureServer.h"

#include "../KeFoundation/TestLogCapture.h"

#include "RFBAuth.h"
#include "RFBNetworkDest.h"
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KAESCryptorECB.h"

#include <gtest/gtest.h>

using namespace rfbfixture;

namespace {

KSmartPtr<KString> str(const std::string& s) {
    return KString::stringWithBytes(s.data(), s.size(), KStringEncodingUTF8);
}

// A client past the version step of a 3.8 server.
void negotiate38(Session& s, int minor = 8) {
    s.server.send(versionText(3, minor));
    KSmartPtr<KString> version;
    // A fatal gtest assertion leaves just this helper, so after a failed version step the failure
    // is recorded but the calling test goes on.
    ASSERT_EQ(s.client->protocolVersionMessage(version), KResultOK);
}

// FIPS 81's DES example (key 133457799BBCDFF1, plaintext 0123456789ABCDEF, ciphertext
// 85E813540F0AB405), keyed the VNC way: each password byte mirrored, its top bit being the
// parity bit that DES ignores.
TEST(RFBAuth, VncAuthenticationMatchesThePublishedDESVector) {
    Session s;
    // The published plaintext appears twice because the challenge is two DES blocks of 8 bytes.
    // Both are encrypted under the same key without chaining, so the expected answer is the
    // published ciphertext twice.
    const std::string challenge = unhex("0123456789abcdef0123456789abcdef");
    s.server.send(challenge);
    // The first character 'H' is 0x48, or 01001000; mirrored it is 00010010, or 0x12. That is the
    // key's first byte 0x13 without its lowest bit, the parity bit. The string literal is split by
    // value, not by meaning: \x1e and \x0f are single password bytes.
    ASSERT_EQ(s.client->performVncAuthentication(str("H,j\x1eY={\x0f").get()), KResultOK);
    EXPECT_EQ(hex(s.server.receive(16)), "85e813540f0ab40585e813540f0ab405");
}

TEST(RFBAuth, VncAuthenticationAgreesWithTheServerForShortAndLongPasswords) {
    struct Case {
        std::string password;
        // The key DES really gets is exactly 8 bytes: "abc" is filled up with five zero bytes,
        // "twelve chars" is cut to "twelve c", and "vncpass1" fits as it is.
        std::string effective;
    } cases[] = {{"abc", std::string("abc") + zeros(5)}, {"twelve chars", "twelve c"}, {"vncpass1", "vncpass1"}};
    for (const Case& c : cases) {
        Session s;
        // The two halves of this challenge differ, unlike those of the published vector, so an
        // answer with its blocks swapped or the first one repeated would not match.
        const std::string challenge = unhex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
        s.server.send(challenge);
        ASSERT_EQ(s.client->performVncAuthentication(str(c.password).get()), KResultOK);
        EXPECT_EQ(hex(s.server.receive(16)), hex(vncAuthResponse(challenge, c.effective))) << c.password;
    }
}

TEST(RFBAuth, VncAuthenticationWithoutPasswordFailsBeforeReading) {
    Session s;
    s.server.send("0123456789abcdef");
    EXPECT_EQ(s.client->performVncAuthentication(nullptr), KResultFail);
    // Reading through the client's own source shows that the challenge was left where it was: had
    // the failed call taken some of it, these 16 bytes could not come back whole and in order.
    char still[16];
    ASSERT_EQ(s.client->source()->readFully(still, 16), KResultOK);
    EXPECT_EQ(std::string(still, 16), "0123456789abcdef");
}

TEST(RFBAuth, AppleDiffieHellmanCredentialsDecryptOnTheServerSide) {
    // Each credential has a field of 64 bytes that must end in a zero, so of these 70 characters
    // 63 are kept.
    KSmartPtr<KString> longUser = str(std::string(70, 'u'));
    struct Case {
        KString* user;
        KString* password;
        std::string expectedUser;
        std::string expectedPassword;
    };
    // The accented letter is two bytes in UTF-8. The server must get those same bytes, so a
    // conversion to another encoding would show here.
    KSmartPtr<KString> alice = str("alice"), secret = str("s3cr\xc3\xa9t");
    const Case cases[] = {{alice.get(), secret.get(), "alice", "s3cr\xc3\xa9t"},
                          {longUser.get(), nullptr, std::string(63, 'u'), ""}};
    for (const Case& c : cases) {
        Session s;
        AppleDHServer dh;
        s.server.send(dh.offer());
        ASSERT_EQ(s.client->performAppleDHAuthentication(c.user, c.password), KResultOK);
        // The reply holds 128 bytes of encrypted credentials and then the client's public value,
        // as long as the server's key. The check for 256 bytes therefore also fixes the key length
        // at 128.
        const std::string reply = s.server.receive(128 + dh.keyLength);
        ASSERT_EQ(reply.size(), 256u);
        const std::string plain = dh.decryptCredentials(reply);
        ASSERT_EQ(plain.size(), 128u);
        // The decrypted block has the user name at offset 0 and the password at 64. Reading each
        // as a C string stops at its first zero, so what fills the rest of a field does not
        // matter. A null password reads as an empty string.
        EXPECT_EQ(std::string(plain.c_str()), c.expectedUser);
        EXPECT_EQ(std::string(plain.c_str() + 64), c.expectedPassword);
        // The last byte of each field is checked on its own: without it the 63-character name
        // would run on into the password field.
        EXPECT_EQ(plain[63], '\0');
        EXPECT_EQ(plain[127], '\0');
        EXPECT_FALSE(s.client->cipher().isNull());
        EXPECT_FALSE(s.client->cbcCipher().isNull());
    }
}

TEST(RFBAuth, AppleDiffieHellmanDrawsAFreshPrivateValueEveryTime) {
    // One server offer serves both sessions, so prime, generator and server value are the same.
    // Public values that differ can then come just from the client's private value.
    AppleDHServer dh;
    std::string publicValues[2];
    for (std::string& value : publicValues) {
        Session s;
        s.server.send(dh.offer());
        ASSERT_EQ(s.client->performAppleDHAuthentication(nullptr, nullptr), KResultOK);
        // Skips the 128 bytes of encrypted credentials and keeps the public value. Comparing whole
        // replies would prove less, as the credentials could differ for other reasons.
        value = s.server.receive(256).substr(128);
    }
    EXPECT_NE(publicValues[0], publicValues[1]);
}

// Values that would let a server pick the shared secret, or groups no server uses.
TEST(RFBAuth, AppleDiffieHellmanRefusesServerValuesOutOfRange) {
    AppleDHServer dh;
    BIGNUM* p = BN_bin2bn(reinterpret_cast<const unsigned char*>(dh.prime.data()), 128, nullptr);
    BIGNUM* pMinus1 = BN_dup(p);
    BN_sub_word(pMinus1, 1);
    std::string pMinus1Bytes(128, '\0');
    // The padded form writes leading zeros too, so the value fills its 128-byte field whatever its
    // size. A shorter one would shift the fields of the offer.
    BN_bn2binpad(pMinus1, reinterpret_cast<unsigned char*>(&pMinus1Bytes[0]), 128);
    BN_free(p);
    BN_free(pMinus1);
    std::string even = dh.prime;
    // Clearing the lowest bit of the last byte makes the big-endian number even while its length
    // and top byte stay as they were.
    even[127] = char(even[127] & 0xFE);
    std::string one = zeros(127) + u8(1);
    // An offer is a 2-byte generator, a 2-byte key length, the prime and the server's value. With
    // a server value of 0 or p the shared secret is 0, with 1 it is 1, and with p - 1 it is 1 or p
    // - 1, whatever private value the client draws. The last row stops after the key length, so
    // its refusal must come from those four bytes alone.
    struct Case {
        const char* name;
        std::string offer;
    } cases[] = {
        {"y = 0", u16(2) + u16(128) + dh.prime + zeros(128)},
        {"y = 1", u16(2) + u16(128) + dh.prime + one},
        {"y = p - 1", u16(2) + u16(128) + dh.prime + pMinus1Bytes},
        {"y = p", u16(2) + u16(128) + dh.prime + dh.prime},
        {"generator 1", u16(1) + u16(128) + dh.prime + dh.publicValue},
        {"generator 0", u16(0) + u16(128) + dh.prime + dh.publicValue},
        {"even prime", u16(2) + u16(128) + even + dh.publicValue},
        {"prime shorter than its length", u16(2) + u16(128) + zeros(1) + dh.prime.substr(1) + dh.publicValue},
        {"key length 16", u16(2) + u16(16) + dh.prime.substr(0, 16) + dh.publicValue.substr(0, 16)},
        {"key length 4000", u16(2) + u16(4000)},
    };
    for (const Case& c : cases) {
        Session s;
        s.server.send(c.offer);
        EXPECT_EQ(s.client->performAppleDHAuthentication(str("u").get(), str("p").get()), KResultRFBInvalidServerData)
            << c.name;
        // Refusing is not enough: no credentials and no public value may have gone out before the
        // check.
        EXPECT_EQ(s.server.receiveAvailable(0.05), "") << c.name;
    }
}

TEST(RFBAuth, MSLogonIICredentialsDecryptWithTheServersKey) {
    Session s;
    // The modulus is 2^31 - 1, so each product stays below 2^62 and fits in 64 bits. The exact
    // arithmetic used for the server's side then gives the client's result too.
    const uint64_t generator = 5, modulus = 2147483647, serverPrivate = 123456789;
    s.server.send(be64String(generator) + be64String(modulus) +
                  be64String(exactPowerMod(generator, serverPrivate, modulus)));
    ASSERT_EQ(s.client->performMSLogonIIAuthentication(str("ultra user").get(), str("pw").get()), KResultOK);
    // The reply is the client's public value in 8 bytes, the user name in 256 and the password in
    // 64, which makes 328 and puts the password at offset 264.
    const std::string reply = s.server.receive(8 + 256 + 64);
    ASSERT_EQ(reply.size(), 328u);
    const uint64_t clientPublic = be64(reply, 0);
    EXPECT_LT(clientPublic, modulus);
    uint8_t key[8];
    const uint64_t shared = exactPowerMod(clientPublic, serverPrivate, modulus);
    // The key is the shared value with its highest byte first: i = 0 shifts by 56, i = 7 by 0.
    // With this modulus the first four key bytes are zero.
    for (int i = 0; i < 8; ++i)
        key[i] = uint8_t(shared >> (56 - 8 * i));
    EXPECT_EQ(std::string(msLogonDecrypt(reply.substr(8, 256), key).c_str()), "ultra user");
    EXPECT_EQ(std::string(msLogonDecrypt(reply.substr(264, 64), key).c_str()), "pw");
}

// Moduli above 2^32, where the 64-bit products wrap before the reduction as the scheme's servers
// compute them: with the server's value equal to the generator, the key the client encrypts with
// is the public value it sends, by the same wide arithmetic.
TEST(RFBAuth, MSLogonIIWithModuliAboveTwoToThe32) {
    for (uint64_t modulus : {uint64_t(1099511627791ull), uint64_t(0xFFFFFFFFFFFFFFC5ull), uint64_t(4294967311ull)}) {
        SCOPED_TRACE(modulus);
        Session s;
        // The generator is brought below the modulus, which changes it just for the smallest one:
        // 4886718345 - 4294967311 = 591751034.
        const uint64_t generator = 0x123456789ull % modulus;
        s.server.send(be64String(generator) + be64String(modulus) + be64String(generator));
        ASSERT_EQ(s.client->performMSLogonIIAuthentication(str("ultra user").get(), str("pw").get()), KResultOK);
        const std::string reply = s.server.receive(8 + 256 + 64);
        ASSERT_EQ(reply.size(), 328u);
        const uint64_t clientPublic = be64(reply, 0);
        EXPECT_LT(clientPublic, modulus);
        uint8_t key[8];
        for (int i = 0; i < 8; ++i)
            key[i] = uint8_t(clientPublic >> (56 - 8 * i));
        EXPECT_EQ(std::string(msLogonDecrypt(reply.substr(8, 256), key).c_str()), "ultra user");
        EXPECT_EQ(std::string(msLogonDecrypt(reply.substr(264, 64), key).c_str()), "pw");
    }
}

TEST(RFBAuth, MSLogonIIRefusesAModulusWithoutAGroup) {
    // Zero cannot be divided by, and modulo 1 each value is 0, which would leave a shared value
    // known beforehand. Both must be refused before anything is sent.
    for (uint64_t modulus : {uint64_t(0), uint64_t(1)}) {
        Session s;
        s.server.send(be64String(5) + be64String(modulus) + be64String(3));
        EXPECT_EQ(s.client->performMSLogonIIAuthentication(str("u").get(), str("p").get()),
                  KResultRFBInvalidServerData);
        EXPECT_EQ(s.server.receiveAvailable(0.05), "");
    }
}

TEST(RFBAuth, PowerMod64WrapsItsProductsAsTheServersDo) {
    // 5 cubed is 125, which is 9 * 13 + 8. The next two lines fix the edges: an exponent of zero
    // gives 1, and a modulus of zero gives 0 instead of a division by zero.
    EXPECT_EQ(RFBAuth::powerMod64(5, 3, 13), 8u);
    EXPECT_EQ(RFBAuth::powerMod64(2, 0, 7), 1u);
    EXPECT_EQ(RFBAuth::powerMod64(7, 5, 0), 0u);
    // Below 2^32 the wrapped products are exact.
    EXPECT_EQ(RFBAuth::powerMod64(3, 1000003, 4294967291ull), exactPowerMod(3, 1000003, 4294967291ull));
    // Above 2^32 they wrap as the scheme's servers compute them (square and multiply from the top
    // bit, each product kept to 64 bits before the reduction), which is not the exact power: a
    // change to the wide arithmetic shows.
    const auto wrappedPowerMod = [](uint64_t x, uint64_t y, uint64_t n) {
        uint64_t result = 1;
        for (int i = 0; i < 64; y <<= 1, ++i) {
            // For exponent 3, base 5 and modulus 13, the leading zero bits just square 1. The
            // first set bit makes it 5; the second squares it to 25 % 13 = 12, then takes 12 * 5 =
            // 60 % 13 = 8. Both products are unsigned, so an overflow drops the high bits before
            // the remainder is taken.
            result = result * result % n;
            if (y & (uint64_t(1) << 63))
                result = result * x % n;
        }
        return result;
    };
    struct Case {
        uint64_t base, exponent, modulus;
    } cases[] = {
        {5, 123456789, 1099511627791ull},
        {0x123456789ull, 0x7FFFFFFF, 0xFFFFFFFFFFFFFFC5ull},
        {4294967300ull, 1000003, 4294967311ull},
        {0xFFFFFFFF00000001ull, 0x55555555, 0xFFFFFFFF00000001ull + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modulus);
        const uint64_t wrapped = RFBAuth::powerMod64(c.base, c.exponent, c.modulus);
        EXPECT_EQ(wrapped, wrappedPowerMod(c.base, c.exponent, c.modulus));
        // Makes sure that a row really overflows. If its products all fitted, both ways of
        // computing would agree and the row would prove nothing.
        EXPECT_NE(wrapped, exactPowerMod(c.base, c.exponent, c.modulus));
        EXPECT_LT(wrapped, c.modulus);
    }
}

TEST(RFBAuth, VeNCryptPlainSendsLengthsThenTexts) {
    Session s;
    ASSERT_EQ(s.client->sendVeNCryptPlainCredentials(str("peertest").get(), str("peerpass1").get()), KResultOK);
    // Both lengths come before both texts, and no terminator is sent: 4 + 4 + 8 + 9 = 25 bytes. A
    // null user name goes out as length 0 with no text, which makes the second message 9 bytes.
    EXPECT_EQ(s.server.receive(25), u32(8) + u32(9) + "peertest" + "peerpass1");
    ASSERT_EQ(s.client->sendVeNCryptPlainCredentials(nullptr, str("x").get()), KResultOK);
    EXPECT_EQ(s.server.receive(9), u32(0) + u32(1) + "x");
}

// Handles one 16-byte block with a 16-byte key, so that a test can build the server's challenge
// and open the client's answer with the same function.
std::string aesECB(const std::string& key, const std::string& block, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr,
                      encrypt ? 1 : 0);
    // With padding on, OpenSSL holds back the last block of a decryption until the final call,
    // which is not made here, so the output would stay empty.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::string out(16, '\0');
    int n = 0;
    EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(&out[0]), &n,
                     reinterpret_cast<const unsigned char*>(block.data()), 16);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

TEST(RFBAuth, ApplePreAuthAnswersTheChallengePlusTheAddendWithCarry) {
    Session s;
    const std::string key = unhex("000102030405060708090a0b0c0d0e0f");
    s.client->setApplePreAuthKey(reinterpret_cast<const uint8_t*>(key.data()), 1);
    // The first four bytes are a little-endian number: ff ff 00 00 is 65535, and adding 1 gives
    // 65536, or 00 00 01 00. The carry crosses two bytes, and the closing 77 shows that the rest
    // of the block is left alone.
    const std::string plain = unhex("ffff0000000000000000000000000077");
    s.server.send(aesECB(key, plain, true) + zeros(16));
    ASSERT_EQ(s.client->performApplePreAuth(), KResultOK);
    EXPECT_EQ(hex(aesECB(key, s.server.receive(16), false)), "00000100000000000000000000000077");
}

TEST(RFBAuth, SecurityResultWordsAndReasons) {
    struct Case {
        const char* name;
        int minor;
        // A reason, as a length and a text, follows just the word 1 of a 3.8 server. The words 2
        // and 3 come with nothing after them, so the client must not wait for more. In the 3.7 row
        // "next" stands for later data that must not be taken for a reason.
        std::string bytes;
        int32_t code;
        const char* errorText;
    } cases[] = {
        {"ok", 8, u32(0), KResultOK, "(null)"},
        {"failed with reason", 8, u32(1) + u32(14) + "wrong password", KResultRFBAuthFailed, "wrong password"},
        {"failed, 3.7 has no reason", 7, u32(1) + "next", KResultRFBAuthFailed, "(null)"},
        {"too many", 8, u32(2), KResultRFBTooManyConnections, "(null)"},
        {"itself", 8, u32(0x00170040), KResultRFBConnectingToItself, "(null)"},
        {"declined", 8, u32(0x01000000), KResultRFBRequestDeclined, "(null)"},
        {"all ones", 8, u32(0xFFFFFFFF), KResultRFBAuthResultAll, "(null)"},
        {"unknown word", 8, u32(3), KResultRFBAuthFailed, "(null)"},
    };
    for (const Case& c : cases) {
        Session s;
        negotiate38(s, c.minor);
        s.server.send(c.bytes);
        int32_t code = 99;
        // Two results are kept apart: the call returns whether the message could be read, while
        // code carries the server's verdict. A refused login is still a message read well.
        ASSERT_EQ(s.client->securityResultMessage(&code), KResultOK) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        KSmartPtr<KString> error = s.client->errorText();
        EXPECT_EQ(std::string(error ? error->UTF8String() : "(null)"), c.errorText) << c.name;
    }
}

TEST(RFBAuth, UnknownResultWordIsLoggedUnderItsOwnTag) {
    LogCapture capture;
    EXPECT_EQ(RFBClient::codeFromVNCCode(3), KResultRFBAuthFailed);
    // Module, message and level must match on one and the same line; other lines may be logged
    // around it.
    bool seen = false;
    for (const LogLine& line : gLog)
        seen |= line.module == "RFBAuthResult" && line.message == "codeFromVNCCode fail" && line.level == kLogDebug;
    EXPECT_TRUE(seen);
}

TEST(RFBAuth, NoSchemeLogsItsCredentials) {
    LogCapture capture;
    {
        // Each scheme runs in its own block, so its session is gone before the log is searched and
        // lines written while it closes are covered too.
        Session s;
        s.server.send(zeros(16));
        ASSERT_EQ(s.client->performVncAuthentication(str("vncSecret1").get()), KResultOK);
    }
    {
        Session s;
        AppleDHServer dh;
        s.server.send(dh.offer());
        ASSERT_EQ(s.client->performAppleDHAuthentication(str("appleUser").get(), str("appleSecret").get()), KResultOK);
    }
    {
        Session s;
        s.server.send(be64String(5) + be64String(65521) + be64String(17));
        ASSERT_EQ(s.client->performMSLogonIIAuthentication(str("ultraUser").get(), str("ultraSecret").get()),
                  KResultOK);
    }
    {
        Session s;
        ASSERT_EQ(s.client->sendVeNCryptPlainCredentials(str("plainUser").get(), str("plainSecret").get()), KResultOK);
    }
    // With an empty log the loop below would pass without checking a thing.
    ASSERT_FALSE(gLog.empty());
    for (const LogLine& line : gLog) {
        for (const char* secret : {"vncSecret", "appleSecret", "ultraSecret", "plainSecret"})
            EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
    }
}

}  // namespace
