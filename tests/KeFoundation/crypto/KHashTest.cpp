/*
 * Checks MD5, SHA-1, SHA-224, SHA-256 and PBKDF2 results against three independent sources: fixed
 * vectors, the padding and HMAC definitions worked out in the tests, and the openssl command line.
 * Messages and keys travel as std::string, are wrapped into KData for the calls, and come back as
 * lowercase hex for comparison. The incremental contexts are driven by update followed by a
 * finish, and their results must equal the one-call functions. Random inputs come from generators
 * with fixed seeds, so a failing case can be repeated. Tests that need the command stop early when
 * it cannot be run.
 */
#include "../TemporaryDirectory.h"
#include "../TestBytes.h"
#include "../TestProcess.h"
#include "core/KData.h"
#include "core/KString.h"
#include "crypto/KMD5.h"
#include "crypto/KPBKDF2.h"
#include "crypto/KSHA.h"

#include "TestSkips.h"

#include <gtest/gtest.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes the length from size(), not from a terminator, so messages, passwords and salts with zero
// bytes inside arrive whole.
KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

// The generator is passed by reference and moves on with each byte, so two calls in a row give
// different strings while the seed in the test fixes the whole sequence.
std::string randomBytes(std::mt19937& random, size_t length) {
    std::string bytes(length, '\0');
    // The cast keeps the low eight bits of each generated number, so zero bytes and bytes above
    // 127 occur too.
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// Relies on run answering the literal text <failed> when a command could not be carried out;
// anything else counts as a usable command.
bool haveOpenSSLCommand() { return run("openssl version") != "<failed>"; }

// Cuts at the first space or newline. With neither present find_first_of gives npos, and substr
// then returns the whole text.
std::string firstWord(const std::string& text) { return text.substr(0, text.find_first_of(" \n")); }

// ---------------------------------------------------------------------------------------------
// MD5

TEST(KHashTest, MD5MatchesTheRFC1321TestSuite) {
    // Messages here are plain C strings measured with strlen, so a vector with a zero byte inside
    // cannot be added to this table.
    struct Case {
        const char* message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        uint8_t digest[16];
        // The one-shot function returns a result code and fills a 16-byte array of the caller; the
        // assertion keeps a failed call from being compared through an unset array.
        ASSERT_EQ(0, md5Digest(c.message, std::strlen(c.message), digest));
        EXPECT_EQ(c.digest, hexOf(digest, 16));

        KSmartPtr<KString> text = KString::stringWithUTF8String(c.message);
        EXPECT_EQ(c.digest, std::string(md5HexString(text, false)->UTF8String()));
        // The expected uppercase form is made from the same digest, since toupper changes a to f
        // and leaves the decimal digits alone.
        std::string upper = c.digest;
        for (char& ch : upper)
            ch = char(toupper(ch));
        EXPECT_EQ(upper, std::string(md5HexString(text, true)->UTF8String()));

        // The object, fed in two pieces, then reused for the same message.
        KSmartPtr<KMD5> md5 = kNew<KMD5>();
        // Integer division makes the pieces uneven for odd lengths: "abc" is fed as 1 and 2 bytes,
        // "a" as 0 and 1, and the empty message as 0 and 0. An update of zero bytes must therefore
        // succeed.
        const size_t half = std::strlen(c.message) / 2;
        ASSERT_EQ(0, md5->update(c.message, half));
        ASSERT_EQ(0, md5->update(c.message + half, std::strlen(c.message) - half));
        uint8_t incremental[16];
        ASSERT_EQ(0, md5->finalizeInto(incremental));
        EXPECT_EQ(c.digest, hexOf(incremental, 16));
        // No reset comes between the finish and this update, so finalizeInto itself has to leave
        // the object ready for a new message. KSHA behaves differently, as
        // FinishingAgainWithoutResetHashesThePaddingAsMessage shows.
        ASSERT_EQ(0, md5->update(c.message, std::strlen(c.message)));
        ASSERT_EQ(0, md5->finalizeInto(incremental));
        EXPECT_EQ(c.digest, hexOf(incremental, 16));
    }
}

TEST(KHashTest, MD5HexStringHashesOnlyTheBytesBeforeAZeroCharacter) {
    // The string has seven characters with a zero at index 3. The expected digest is that of
    // "abc", so the text form stops at the zero although length() still reports 7.
    const uint16_t units[] = {'a', 'b', 'c', 0, 'd', 'e', 'f'};
    KSmartPtr<KMutableString> text = KMutableString::mutableString();
    text->appendCharacters(units, 7);
    ASSERT_EQ(7u, text->length());
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", std::string(md5HexString(text, false)->UTF8String()));
    // Non-ASCII text is hashed as UTF-8.
    uint8_t digest[16];
    // These two bytes are the UTF-8 form of one character, U+00E9. Hashing them directly gives the
    // reference for the string version below.
    ASSERT_EQ(0, md5Digest("\xc3\xa9", 2, digest));
    EXPECT_EQ(hexOf(digest, 16),
              std::string(md5HexString(KString::stringWithUTF8String("\xc3\xa9"), false)->UTF8String()));
    EXPECT_FALSE(md5HexString(nullptr, false));
    // A null pointer is refused only together with a length above zero. With length 0 it stands
    // for the empty message and yields that message's ordinary digest.
    EXPECT_EQ(KResultInvalidArguments, md5Digest(nullptr, 3, digest));
    EXPECT_EQ(0, md5Digest(nullptr, 0, digest));
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", hexOf(digest, 16));
}

// ---------------------------------------------------------------------------------------------
// SHA

struct ShaVector {
    // Used as the trace label in place of the message, which may be a million characters long.
    const char* name;
    // A std::string, unlike the digests, so that the long message can be built by repetition and
    // its size is known without a scan.
    std::string message;
    const char* sha1;
    const char* sha224;
    const char* sha256;
};

// The lengths reach different padding cases. The 448-bit message has 56 bytes, and with the 0x80
// byte and the 8-byte length it needs 65, one more than a block, so padding spills into a second
// block. A million bytes are exactly 15625 blocks of 64, so there the padding forms a block of its
// own.
std::vector<ShaVector> fipsVectors() {
    return {
        {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1", "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a million a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67",
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
}

TEST(KHashTest, SHAMatchesTheFIPS180Examples) {
    for (const ShaVector& v : fipsVectors()) {
        SCOPED_TRACE(v.name);
        KSmartPtr<KData> message = dataOf(v.message);
        EXPECT_EQ(v.sha1, hexOf(sha1OfData(message)));
        EXPECT_EQ(v.sha224, hexOf(sha224OfData(message)));
        EXPECT_EQ(v.sha256, hexOf(sha256OfData(message)));
        // The same digests through the raw pointer entry points, one with the size fixed by the
        // function and one with the size in bits as an argument.
        EXPECT_EQ(v.sha256, hexOf(sha256OfBytes(v.message.data(), v.message.size())));
        EXPECT_EQ(v.sha224, hexOf(shaDigestOfBytes(224, v.message.data(), v.message.size())));

        // The contexts, fed in uneven pieces that straddle block boundaries.
        struct Context {
            KSmartPtr<KSHA> sha;
            const char* expected;
        };
        // Fresh contexts are made for each vector, so nothing from an earlier message can remain
        // in them.
        const Context contexts[] = {{KSHA::sha1(), v.sha1}, {KSHA::sha224(), v.sha224}, {KSHA::sha256(), v.sha256}};
        for (const Context& c : contexts) {
            size_t offset = 0, piece = 1;
            // Pieces grow as 1, 10, 37, 118, 361 and so on, so the offsets run 1, 11, 48, 166, and
            // the fourth piece crosses the block boundaries at 64 and 128. For the empty message
            // the loop does not run, and digest() is asked of a context that was never updated.
            while (offset < v.message.size()) {
                // The minimum trims the last piece to what is left: the 56-byte message ends with
                // 8 bytes, not 118.
                const size_t n = std::min(piece, v.message.size() - offset);
                ASSERT_EQ(0, c.sha->update(v.message.data() + offset, n));
                offset += n;
                piece = piece * 3 + 7;
            }
            EXPECT_EQ(c.expected, hexOf(c.sha->digest()));
        }
    }
}

TEST(KHashTest, SHAContextsAgreeWithOneShotsForEverySplitAroundTheBlockBoundary) {
    std::mt19937 random(7);
    const std::string message = randomBytes(random, 200);
    // The constructor takes the digest size in bits, so SHA-1 is chosen with 160.
    for (int32_t bits : {160, 224, 256}) {
        // The lengths sit around the points where padding changes shape. 55 bytes plus 1 plus 8
        // fill one block exactly, 56 need a second, and 119 and 120 repeat this one block later.
        for (size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 200}) {
            const std::string expected = hexOf(shaDigestOfBytes(bits, message.data(), length));
            // Lengths up to 65 try each split, including an empty first piece and an empty second
            // one. Longer lengths move in steps of 13 to limit the work, so 200 is split at 0, 13,
            // 26 and on up to 195.
            for (size_t split = 0; split <= length; split += (length > 70 ? 13 : 1)) {
                KSHA sha(bits);
                ASSERT_EQ(0, sha.update(message.data(), split));
                ASSERT_EQ(0, sha.updateWithData(dataOf(message.substr(split, length - split))));
                // Sized from digestLength() because finalizeInto refuses a buffer that is larger
                // as well as one that is smaller.
                std::vector<uint8_t> out(sha.digestLength());
                ASSERT_EQ(0, sha.finalizeInto(out.data(), out.size()));
                ASSERT_EQ(expected, hexOf(out.data(), out.size())) << bits << " " << length << " " << split;
            }
        }
    }
}

// Pins down that a finish runs the padding through the context and leaves it there. Callers who
// want to reuse a KSHA must call reset() first, or the next digest covers the old message and its
// padding.
TEST(KHashTest, FinishingAgainWithoutResetHashesThePaddingAsMessage) {
    KSmartPtr<KSHA> sha = KSHA::sha256();
    ASSERT_EQ(0, sha->update("abc", 3));
    KSmartPtr<KData> first = sha->digest();
    // The hex text has to be taken now, because the next digest() overwrites the very object that
    // first points to.
    const std::string firstHex = hexOf(first);
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", firstHex);

    // The same object comes back, overwritten with SHA-256("abc" + its padding).
    KSmartPtr<KData> second = sha->digest();
    EXPECT_EQ(first.get(), second.get());
    std::string padded = "abc";
    // SHA-256 padding for "abc" by hand: 3 message bytes, the 0x80 marker and 52 zeros make 56,
    // and the 8-byte big-endian bit count completes the block of 64.
    padded += '\x80';
    padded += std::string(52, '\0');
    // The bit count is 3 * 8 = 24, which is 0x18. The explicit length 8 is needed because the
    // literal starts with zero bytes.
    padded += std::string("\0\0\0\0\0\0\0\x18", 8);
    ASSERT_EQ(64u, padded.size());
    EXPECT_EQ(hexOf(sha256OfBytes(padded.data(), padded.size())), hexOf(second));
    EXPECT_NE(firstHex, hexOf(second));

    sha->reset();
    ASSERT_EQ(0, sha->update("abc", 3));
    EXPECT_EQ(firstHex, hexOf(sha->digest()));
}

TEST(KHashTest, FinishingIntoABufferOfTheWrongSizeFailsAndWritesNothing) {
    KSmartPtr<KSHA> sha = KSHA::sha256();
    ASSERT_EQ(0, sha->update("abc", 3));
    // One byte longer than the digest, so the same array serves for a size that is too large and
    // as a guard byte after a correct finish.
    uint8_t buffer[33];
    std::memset(buffer, 0xAA, sizeof buffer);
    // The size must be exactly 32: 20 is too small, 33 is too large, and a null target is refused
    // even with the right size.
    EXPECT_EQ(-1, sha->finalizeInto(buffer, 20));
    EXPECT_EQ(-1, sha->finalizeInto(buffer, 33));
    EXPECT_EQ(-1, sha->finalizeInto(nullptr, 32));
    for (uint8_t b : buffer)
        ASSERT_EQ(0xAA, b);
    // A refused finish leaves the message as it was.
    EXPECT_EQ(0, sha->finalizeInto(buffer, 32));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", hexOf(buffer, 32));
    // The guard byte still holds the fill pattern, so the successful finish wrote 32 bytes and no
    // more.
    EXPECT_EQ(0xAA, buffer[32]);
    EXPECT_EQ(KResultInvalidArguments, sha->update(nullptr, 4));
}

TEST(KHashTest, ContextsOfUnsupportedSizesComputeNothing) {
    // 384 and 512 are real SHA-2 sizes but are not supported here, and -256 must not be taken for
    // 256.
    for (int32_t bits : {0, -256, 100, 384, 512}) {
        SCOPED_TRACE(bits);
        KSHA sha(bits);
        EXPECT_EQ(-1, sha.update("abc", 3));
        EXPECT_EQ(-1, sha.updateWithData(dataOf("abc")));
        uint8_t buffer[64];
        // The length is whatever the context itself reports, so the refusal comes from the
        // unsupported size and not from a mismatch of lengths.
        EXPECT_EQ(-1, sha.finalizeInto(buffer, sha.digestLength()));
        EXPECT_FALSE(sha.digest());
        EXPECT_FALSE(shaDigestOfBytes(bits, "abc", 3));
    }
    // Null data, and a null pointer with a length of 1, give a null result, where the update calls
    // report a code.
    EXPECT_FALSE(sha256OfData(nullptr));
    EXPECT_FALSE(sha256OfBytes(nullptr, 1));
    EXPECT_STREQ("KSHA", KSHA::sha1()->className());
}

TEST(KHashTest, DigestsAgreeWithTheOpenSSLCommandOnRandomData) {
    // Asked before the temporary directory is made, so nothing is set up on a machine without the
    // command.
    if (!haveOpenSSLCommand())
        SKIP_OR_FAIL_IN_CI() << "no openssl command";
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    std::mt19937 random(99);
    // The lengths cover one byte, one below a block, a full block, a length between blocks, and
    // 65537, one byte past 1024 blocks.
    for (size_t length : {1, 63, 64, 1000, 65537}) {
        const std::string message = randomBytes(random, length);
        ASSERT_TRUE(directory.write("message", message));
        const std::string file = directory.path("message");
        SCOPED_TRACE(length);
        uint8_t md5[16];
        ASSERT_EQ(0, md5Digest(message.data(), message.size(), md5));
        // With -r the command prints the digest first and the file name after it, so the first
        // word is the digest in lowercase hex, the form hexOf gives.
        EXPECT_EQ(firstWord(run("openssl dgst -md5 -r " + file)), hexOf(md5, 16));
        EXPECT_EQ(firstWord(run("openssl dgst -sha1 -r " + file)), hexOf(sha1OfData(dataOf(message))));
        EXPECT_EQ(firstWord(run("openssl dgst -sha224 -r " + file)), hexOf(sha224OfData(dataOf(message))));
        EXPECT_EQ(firstWord(run("openssl dgst -sha256 -r " + file)), hexOf(sha256OfData(dataOf(message))));
    }
}

// ---------------------------------------------------------------------------------------------
// PBKDF2

TEST(KHashTest, PBKDF2MatchesPublishedHMACSHA256Vectors) {
    struct Case {
        const char* name;
        // Password and salt are std::string so that the last case can carry zero bytes, with its
        // lengths 9 and 5 written out.
        std::string password;
        std::string salt;
        int32_t iterations;
        uint64_t keyLength;
        const char* key;
    };
    // Key lengths matter as much as the inputs. 64 bytes need two HMAC-SHA-256 blocks of 32 and so
    // a second block index, 32 need one, and 16 take the front half of one.
    const Case cases[] = {
        // RFC 7914, section 11.
        {"RFC 7914 passwd", "passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30"
         "bd509112041d3a19783"},
        {"RFC 7914 Password", "Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d"
         "078478f62b397f33c8d"},
        // The inputs of RFC 6070, with SHA-256.
        {"password 1", "password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password 2", "password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password 4096", "password", "salt", 4096, 32,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"zero bytes", std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16,
         "89b69d0516f829893c696226650a8687"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key, hexOf(pbkdf2(dataOf(c.password), dataOf(c.salt), c.iterations, c.keyLength)));
    }
}

// One iteration and one block: U1 = HMAC-SHA-256(password, salt || INT(1)), computed here from
// the definition with OpenSSL's HMAC.
TEST(KHashTest, PBKDF2OfOneIterationIsTheFirstHMACBlock) {
    std::mt19937 random(5);
    const std::string password = randomBytes(random, 40), salt = randomBytes(random, 16);
    // The block index is a 32-bit big-endian number starting at 1, appended to the salt. The
    // length 4 is given because the literal begins with zeros.
    const std::string saltWithIndex = salt + std::string("\0\0\0\1", 4);
    unsigned char block[32];
    unsigned int blockLength = 0;
    ASSERT_TRUE(HMAC(EVP_sha256(), password.data(), int(password.size()),
                     reinterpret_cast<const unsigned char*>(saltWithIndex.data()), saltWithIndex.size(), block,
                     &blockLength));
    // 32 bytes are one whole block, and with a single iteration there is no later HMAC to combine
    // by XOR, so the key equals the block computed above.
    EXPECT_EQ(hexOf(block, blockLength), hexOf(pbkdf2(dataOf(password), dataOf(salt), 1, 32)));
}

TEST(KHashTest, PBKDF2AgreesWithTheOpenSSLCommandOnRandomInputs) {
    if (!haveOpenSSLCommand())
        SKIP_OR_FAIL_IN_CI() << "no openssl command";
    std::mt19937 random(11);
    struct Case {
        // Lengths instead of literals: the contents are drawn from the generator inside the loop.
        // The password of 100 bytes is longer than the 64-byte block of SHA-256, so HMAC must hash
        // it first, and a key of 33 bytes uses one byte of its second block.
        size_t passwordLength, saltLength;
        int32_t iterations;
        uint64_t keyLength;
    };
    // The keychain's own use: 32 bytes with 5000 iterations.
    const Case cases[] = {{12, 16, 5000, 32}, {1, 1, 1, 1}, {64, 8, 3, 33}, {100, 32, 10, 100}};
    for (const Case& c : cases) {
        const std::string password = randomBytes(random, c.passwordLength), salt = randomBytes(random, c.saltLength);
        // Password and salt are handed over in hex, so zero bytes, quotes and spaces among the
        // random bytes cannot disturb the command line.
        std::string expected = run("openssl kdf -keylen " + std::to_string(c.keyLength) +
                                   " -kdfopt digest:SHA256 -kdfopt hexpass:" + hexOf(password.data(), password.size()) +
                                   " -kdfopt hexsalt:" + hexOf(salt.data(), salt.size()) +
                                   " -kdfopt iter:" + std::to_string(c.iterations) + " PBKDF2");
        // The command separates the key bytes with colons and writes capitals, so the hex digits
        // are picked out and lowered. An answer of <failed> would shrink to "faed", two bytes,
        // which matches none of the key lengths used here.
        std::string digits;
        for (char ch : expected)
            if (isxdigit(static_cast<unsigned char>(ch)))
                digits += char(tolower(ch));
        SCOPED_TRACE(expected);
        EXPECT_EQ(digits, hexOf(pbkdf2(dataOf(password), dataOf(salt), c.iterations, c.keyLength)));
    }
}

TEST(KHashTest, PBKDF2RefusesInputsItCannotDeriveFrom) {
    KSmartPtr<KData> password = dataOf("secret"), salt = dataOf("salt");
    EXPECT_FALSE(pbkdf2(nullptr, salt, 1, 32));
    EXPECT_FALSE(pbkdf2(password, nullptr, 1, 32));
    // At least one iteration is required; zero and negative counts give a null result, not a key
    // from some default count.
    EXPECT_FALSE(pbkdf2(password, salt, 0, 32));
    EXPECT_FALSE(pbkdf2(password, salt, -5, 32));
    // 2^40 bytes exceed what PBKDF2 defines for a 32-byte hash, (2^32 - 1) * 32, because the block
    // index has 32 bits.
    EXPECT_FALSE(pbkdf2(password, salt, 1, uint64_t(1) << 40));
    // A length of zero is a success with an empty object, so callers can tell it from the null
    // that marks a refusal.
    KSmartPtr<KMutableData> empty = pbkdf2(password, salt, 1, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(0u, empty->length());
    // Empty password and salt are legal inputs.
    KSmartPtr<KMutableData> fromEmpty = pbkdf2(dataOf(""), dataOf(""), 1, 32);
    ASSERT_TRUE(fromEmpty);
    EXPECT_EQ(32u, fromEmpty->length());
}

}  // namespace
