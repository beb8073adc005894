/*
 * Checks the AES block routines, the ECB and CBC cryptors built on AES, and a DES routine that
 * takes its key bits in reversed order. Published vectors fix the expected bytes, and runs against
 * the openssl command extend this to random data. Other tests cover what vectors cannot show: how
 * the CBC chain moves between calls, which input is refused without side effects, work in place,
 * and sharing a cryptor between threads. Random input comes from fixed seeds, so a failure repeats
 * on the next run.
 */
#include "../TemporaryDirectory.h"
#include "../TestBytes.h"
#include "../TestProcess.h"
#include "core/KData.h"
#include "crypto/KAES.h"
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KDES.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string hexOf(const std::vector<uint8_t>& bytes) { return hexOf(bytes.data(), bytes.size()); }

// Reads two digits per byte, so "69c4" gives 0x69, 0xc4. An odd digit at the end is dropped, and
// std::stoul throws if a pair does not start with a number.
std::vector<uint8_t> unhex(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Uses one generator step per byte and keeps its low eight bits. The data therefore depends on the
// order of calls as well as the seed: adding a call in a test changes all the bytes drawn after
// it.
std::vector<uint8_t> randomBytes(std::mt19937& random, size_t length) {
    std::vector<uint8_t> bytes(length);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

KSmartPtr<KData> dataOf(const std::vector<uint8_t>& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

bool haveOpenSSLCommand() { return run("openssl version") != "<failed>"; }

// ---------------------------------------------------------------------------------------------
// AES known answers

struct AESKey {
    // The key length; the hex text beside it must have bits / 4 digits, since the tests pass the
    // two on separately.
    int32_t bits;
    const char* key;
};

// FIPS 197 Appendix C: key 00 01 02 ..., plaintext 00 11 22 ... ff.
TEST(KCipherTest, AESMatchesFIPS197AppendixCThroughTheBlockRoutinesAndECB) {
    const struct {
        int32_t bits;
        const char* ciphertext;
    } cases[] = {
        {128, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::vector<uint8_t> plain = unhex("00112233445566778899aabbccddeeff");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        std::vector<uint8_t> key(size_t(c.bits / 8));
        for (size_t i = 0; i < key.size(); ++i)
            key[i] = uint8_t(i);

        // One array size serves all three key lengths. Encryption and decryption need schedules of
        // their own, so both are set up from the same key.
        uint32_t encryptKeys[KAESMaxRoundKeyWords], decryptKeys[KAESMaxRoundKeyWords];
        const int32_t rounds = aesKeySetupEncrypt(encryptKeys, key.data(), c.bits);
        // AES uses 10, 12 or 14 rounds: for 128 bits 6 + 128 / 32 = 10, for 256 bits 6 + 8 = 14.
        // The block routines must be given this returned count along with the schedule.
        EXPECT_EQ(6 + c.bits / 32, rounds);
        EXPECT_EQ(rounds, aesKeySetupDecrypt(decryptKeys, key.data(), c.bits));
        uint8_t block[16];
        aesEncryptBlock(encryptKeys, rounds, plain.data(), block);
        EXPECT_EQ(c.ciphertext, hexOf(block, 16));
        aesDecryptBlock(decryptKeys, rounds, block, block);  // in place
        EXPECT_EQ(hexOf(plain), hexOf(block, 16));

        KSmartPtr<KAESCryptorECB> ecb = KAESCryptorECB::cryptorWithKey(key.data(), c.bits);
        ASSERT_TRUE(ecb);
        KSmartPtr<KMutableData> enciphered = ecb->encryptData(dataOf(plain));
        EXPECT_EQ(c.ciphertext, hexOf(enciphered));
        EXPECT_EQ(hexOf(plain), hexOf(ecb->decryptData(enciphered)));
    }
}

// Four blocks of 16 bytes, written as 128 hex digits.
const char kSP800Plain[] = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                           "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

// The order matters: the ECB and CBC tables of the next test are indexed in step with this one,
// and the chaining test takes entry 0 as its 128-bit key.
const AESKey kSP800Keys[] = {
    {128, "2b7e151628aed2a6abf7158809cf4f3c"},
    {192, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b"},
    {256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"},
};

// NIST SP 800-38A, F.1 and F.2.
TEST(KCipherTest, AESMatchesSP800_38AInECBAndCBC) {
    const char* ecb[] = {
        "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf"
        "43b1cd7f598ece23881b00e3ed0306887b0c785e27e8ad3f8223207104725dd4",
        "bd334f1d6e45f25ff712a214571fa5cc974104846d0ad3ad7734ecb3ecee4eef"
        "ef7afd2270e2e60adce0ba2face6444e9a4b41ba738d6c72fb16691603c18e0e",
        "f3eed1bdb5d2a03c064b5a7e3db181f8591ccb10d410ed26dc5ba74a31362870"
        "b6ed21b99ca6f4f9f153e7b1beafed1d23304b7a39f9f3ff067d8d8f9e24ecc7",
    };
    const char* cbc[] = {
        "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
        "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7",
        "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
        "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd",
        "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
        "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b",
    };
    const std::vector<uint8_t> plain = unhex(kSP800Plain);
    const std::vector<uint8_t> iv = unhex("000102030405060708090a0b0c0d0e0f");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kSP800Keys[i].bits);
        const std::vector<uint8_t> key = unhex(kSP800Keys[i].key);

        KSmartPtr<KAESCryptorECB> ecbCryptor = KAESCryptorECB::cryptorWithKey(key.data(), kSP800Keys[i].bits);
        ASSERT_TRUE(ecbCryptor);
        // The factory returns an object of a more specific class than the one it is called on. Its
        // name is pinned here, while the class query must still accept it as the general type.
        EXPECT_STREQ("KAESCryptorECB_Generic", ecbCryptor->className());
        EXPECT_TRUE(kQueryClass<KAESCryptorECB>(ecbCryptor));
        EXPECT_EQ(ecb[i], hexOf(ecbCryptor->encryptData(dataOf(plain))));
        EXPECT_EQ(kSP800Plain, hexOf(ecbCryptor->decryptData(dataOf(unhex(ecb[i])))));

        KSmartPtr<KAESCryptorCBC> cbcCryptor =
            KAESCryptorCBC::cryptorWithKey(key.data(), kSP800Keys[i].bits, iv.data());
        ASSERT_TRUE(cbcCryptor);
        EXPECT_STREQ("KAESCryptorCBC_Generic", cbcCryptor->className());
        EXPECT_TRUE(kQueryClass<KAESCryptorCBC>(cbcCryptor));
        EXPECT_EQ(cbc[i], hexOf(cbcCryptor->encryptData(dataOf(plain))));
        // The same cryptor has just enciphered 64 bytes, yet this starts from the IV, because
        // decryption keeps a chain of its own.
        EXPECT_EQ(kSP800Plain, hexOf(cbcCryptor->decryptData(dataOf(unhex(cbc[i])))));
    }
}

// ---------------------------------------------------------------------------------------------
// CBC chaining state

TEST(KCipherTest, CBCChainsContinueAcrossCallsPerDirectionUntilSetIV) {
    const std::vector<uint8_t> key = unhex(kSP800Keys[0].key);
    const std::vector<uint8_t> iv = unhex("000102030405060708090a0b0c0d0e0f");
    const std::vector<uint8_t> plain = unhex(kSP800Plain);
    // The SP 800-38A result for all 64 bytes in one go; the calls below must reach it in pieces of
    // 16, 16 and 32 bytes.
    const std::string expected = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
                                 "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";
    KSmartPtr<KAESCryptorCBC> cryptor = KAESCryptorCBC::cryptorWithKey(key.data(), 128, iv.data());

    std::vector<uint8_t> out(64);
    ASSERT_EQ(0, cryptor->encryptBytes(plain.data(), 16, out.data()));
    ASSERT_EQ(0, cryptor->encryptBytes(plain.data() + 16, 16, out.data() + 16));
    ASSERT_EQ(0, cryptor->encryptBytes(plain.data() + 32, 32, out.data() + 32));
    EXPECT_EQ(expected, hexOf(out));

    // Decryption has its own chain, still at the IV.
    std::vector<uint8_t> back(64);
    // Cut at 48 bytes, unlike the encryption, since the two directions need not be split in the
    // same places.
    ASSERT_EQ(0, cryptor->decryptBytes(out.data(), 48, back.data()));
    ASSERT_EQ(0, cryptor->decryptBytes(out.data() + 48, 16, back.data() + 48));
    EXPECT_EQ(kSP800Plain, hexOf(back));

    // Encrypting on continues the chain, so the same plaintext now gives other bytes ...
    std::vector<uint8_t> again(16);
    // The chaining value is now the last ciphertext block and no longer the IV.
    ASSERT_EQ(0, cryptor->encryptBytes(plain.data(), 16, again.data()));
    EXPECT_NE(expected.substr(0, 32), hexOf(again));
    // ... until setIV starts both chains over.
    cryptor->setIV(iv.data());
    ASSERT_EQ(0, cryptor->encryptBytes(plain.data(), 16, again.data()));
    EXPECT_EQ(expected.substr(0, 32), hexOf(again));
    // The decryption chain had also moved on, to the end of the 64 bytes. The first block comes
    // out right only because setIV reset this direction too.
    ASSERT_EQ(0, cryptor->decryptBytes(out.data(), 16, again.data()));
    EXPECT_EQ(hexOf(plain.data(), 16), hexOf(again));

    // A null IV is zeros: the first block is then plain AES of the plaintext.
    cryptor->setIV(nullptr);
    ASSERT_EQ(0, cryptor->encryptBytes(plain.data(), 16, again.data()));
    // CBC XORs the plaintext with the chaining value before enciphering, and XOR with zeros
    // changes nothing. This is the first block of the 128-bit ECB vector.
    EXPECT_EQ("3ad77bb40d7a3660a89ecaf32466ef97", hexOf(again));
    KSmartPtr<KAESCryptorCBC> zeroIV = KAESCryptorCBC::cryptorWithKey(key.data(), 128, nullptr);
    ASSERT_EQ(0, zeroIV->encryptBytes(plain.data(), 16, again.data()));
    EXPECT_EQ("3ad77bb40d7a3660a89ecaf32466ef97", hexOf(again));
}

TEST(KCipherTest, SeparateOutputLeavesTheInputAndNullOutputWorksInPlace) {
    std::mt19937 random(21);
    const std::vector<uint8_t> key = randomBytes(random, 32), iv = randomBytes(random, 16);
    const std::vector<uint8_t> plain = randomBytes(random, 160);

    // Two cryptors with the same key and IV, because a second encryption on one of them would
    // continue its chain and give different bytes even for equal input.
    KSmartPtr<KAESCryptorCBC> a = KAESCryptorCBC::cryptorWithKey(key.data(), 256, iv.data());
    KSmartPtr<KAESCryptorCBC> b = KAESCryptorCBC::cryptorWithKey(key.data(), 256, iv.data());
    std::vector<uint8_t> input = plain, separate(160);
    ASSERT_EQ(0, a->encryptBytes(input.data(), input.size(), separate.data()));
    EXPECT_EQ(plain, input);
    std::vector<uint8_t> inPlace = plain;
    // A null output pointer means the result replaces the input, so the buffer must be writable.
    ASSERT_EQ(0, b->encryptBytes(inPlace.data(), inPlace.size(), nullptr));
    EXPECT_EQ(separate, inPlace);

    std::vector<uint8_t> decrypted(160);
    // Neither cryptor has decrypted yet, so both decryption chains still stand at the IV and no
    // setIV is needed.
    ASSERT_EQ(0, a->decryptBytes(separate.data(), separate.size(), decrypted.data()));
    ASSERT_EQ(0, b->decryptBytes(inPlace.data(), inPlace.size(), nullptr));
    EXPECT_EQ(plain, decrypted);
    EXPECT_EQ(plain, inPlace);

    KSmartPtr<KAESCryptorECB> ecb = KAESCryptorECB::cryptorWithKey(key.data(), 256);
    std::vector<uint8_t> ecbSeparate(160), ecbInPlace = plain;
    ASSERT_EQ(0, ecb->encryptBytes(plain.data(), 160, ecbSeparate.data()));
    ASSERT_EQ(0, ecb->encryptBytes(ecbInPlace.data(), 160, nullptr));
    EXPECT_EQ(ecbSeparate, ecbInPlace);
    // The same ECB cryptor can go straight on to decryption, as there is no chain to reset.
    ASSERT_EQ(0, ecb->decryptBytes(ecbInPlace.data(), 160, nullptr));
    EXPECT_EQ(plain, ecbInPlace);
}

// No mode here pads, so a partial block has nowhere to go: it is refused, not dropped.
TEST(KCipherTest, InputThatIsNotWholeBlocksIsRefusedAndNothingIsWritten) {
    std::mt19937 random(8);
    const std::vector<uint8_t> key = randomBytes(random, 16), plain = randomBytes(random, 20);
    KSmartPtr<KAESCryptorCBC> cbc = KAESCryptorCBC::cryptorWithKey(key.data(), 128, nullptr);
    KSmartPtr<KAESCryptorECB> ecb = KAESCryptorECB::cryptorWithKey(key.data(), 128);
    // Lengths below and above one block. With 20, a whole block is available but is not processed
    // either: the call fails as a unit.
    for (size_t length : {1, 15, 17, 20}) {
        SCOPED_TRACE(length);
        // The 0xAA fill makes a stray write visible; it must survive all four calls.
        std::vector<uint8_t> out(20, 0xAA);
        EXPECT_EQ(KResultInvalidArguments, cbc->encryptBytes(plain.data(), length, out.data()));
        EXPECT_EQ(KResultInvalidArguments, cbc->decryptBytes(plain.data(), length, out.data()));
        EXPECT_EQ(KResultInvalidArguments, ecb->encryptBytes(plain.data(), length, out.data()));
        EXPECT_EQ(KResultInvalidArguments, ecb->decryptBytes(plain.data(), length, out.data()));
        EXPECT_EQ(std::vector<uint8_t>(20, 0xAA), out);
        KSmartPtr<KData> data = KData::dataWithBytes(plain.data(), length);
        // The data versions have no result code to return, so they report the same refusal as
        // null.
        EXPECT_FALSE(cbc->encryptData(data));
        EXPECT_FALSE(cbc->decryptData(data));
        EXPECT_FALSE(ecb->encryptData(data));
        EXPECT_FALSE(ecb->decryptData(data));
    }
    // The refusals did not move the chain: the cryptor still starts from the zero IV.
    std::vector<uint8_t> first(16), fresh(16);
    ASSERT_EQ(0, cbc->encryptBytes(plain.data(), 16, first.data()));
    // ECB of the first block equals CBC from a zero IV, so it serves as the expected value. Had a
    // refused call moved the chain, the two would differ.
    ASSERT_EQ(0, ecb->encryptBytes(plain.data(), 16, fresh.data()));
    EXPECT_EQ(fresh, first);

    // Zero bytes count as whole blocks, so an empty call succeeds even with null pointers, while a
    // null input with a length is refused.
    EXPECT_EQ(0, cbc->encryptBytes(nullptr, 0, nullptr));
    EXPECT_EQ(KResultInvalidArguments, cbc->encryptBytes(nullptr, 16, nullptr));
    // Empty data gives an empty object, not null, so callers can tell it from a failure.
    KSmartPtr<KMutableData> empty = cbc->encryptData(KData::dataWithBytes(nullptr, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(0u, empty->length());
    EXPECT_FALSE(cbc->encryptData(nullptr));
    EXPECT_FALSE(ecb->decryptData(nullptr));
}

TEST(KCipherTest, UnsupportedKeySizesAreRefusedAtCreation) {
    // 64 bytes, so that even the 512-bit request has that much memory behind it.
    uint8_t key[64] = {1, 2, 3};
    // Next to zero and a negative size, these include the neighbours of a valid size, 127 and 129,
    // and multiples of 64 on both sides of the valid range.
    for (int32_t bits : {0, -128, 64, 100, 127, 129, 384, 512}) {
        SCOPED_TRACE(bits);
        EXPECT_FALSE(KAESCryptorCBC::cryptorWithKey(key, bits, nullptr));
        EXPECT_FALSE(KAESCryptorECB::cryptorWithKey(key, bits));
        uint32_t roundKeys[KAESMaxRoundKeyWords];
        // The pattern shows that a refused setup leaves the schedule alone. The return value of 0
        // rounds is the only sign of failure, so callers have to check it.
        std::memset(roundKeys, 0x5A, sizeof roundKeys);
        EXPECT_EQ(0, aesKeySetupEncrypt(roundKeys, key, bits));
        EXPECT_EQ(0, aesKeySetupDecrypt(roundKeys, key, bits));
        for (uint32_t word : roundKeys)
            ASSERT_EQ(0x5A5A5A5Au, word);
    }
    EXPECT_FALSE(KAESCryptorCBC::cryptorWithKey(nullptr, 128, nullptr));
    EXPECT_FALSE(KAESCryptorECB::cryptorWithKey(nullptr, 128));

    // A rounds count no setup returned never yields a block that looks enciphered.
    uint32_t roundKeys[KAESMaxRoundKeyWords] = {};
    uint8_t block[16];
    // The block is both input and output. The expected result is sixteen zero bytes, so merely
    // returning early and leaving the 0x33 bytes in place would not pass.
    std::memset(block, 0x33, sizeof block);
    aesEncryptBlock(roundKeys, 0, block, block);
    EXPECT_EQ(std::string(32, '0'), hexOf(block, 16));
}

TEST(KCipherTest, AESAgreesWithTheOpenSSLCommandOnRandomData) {
    if (!haveOpenSSLCommand())
        SKIP_OR_FAIL_IN_CI() << "no openssl command";
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    std::mt19937 random(77);
    for (int32_t bits : {128, 192, 256}) {
        for (bool cbc : {true, false}) {
            SCOPED_TRACE(std::to_string(bits) + (cbc ? " cbc" : " ecb"));
            const std::vector<uint8_t> key = randomBytes(random, size_t(bits / 8)), iv = randomBytes(random, 16);
            // 97 blocks, 1552 bytes: whole blocks, as the cryptors require.
            const std::vector<uint8_t> plain = randomBytes(random, 16 * 97);
            ASSERT_TRUE(directory.write("plain", std::string(plain.begin(), plain.end())));
            // -nopad is needed because the command otherwise adds a full padding block to input of
            // whole blocks, giving 1568 bytes for 1552. Key and IV are passed as hex, the IV only
            // for CBC.
            const std::string command = "openssl enc -aes-" + std::to_string(bits) + (cbc ? "-cbc" : "-ecb") +
                                        " -nopad -K " + hexOf(key) + (cbc ? " -iv " + hexOf(iv) : "") + " -in " +
                                        directory.path("plain");
            const std::string expected = run(command);
            // Stops here if the command failed, since its output would then not have the length of
            // the plaintext.
            ASSERT_EQ(plain.size(), expected.size());

            std::vector<uint8_t> ours(plain.size()), back(plain.size());
            if (cbc) {
                KSmartPtr<KAESCryptorCBC> cryptor = KAESCryptorCBC::cryptorWithKey(key.data(), bits, iv.data());
                // Uneven calls: the chain must not care where they are cut.
                ASSERT_EQ(0, cryptor->encryptBytes(plain.data(), 16 * 10, ours.data()));
                // Continues at byte 160 with the remaining 1392 bytes, relying on the chain left
                // by the call above. Decryption then takes everything in one call.
                ASSERT_EQ(0, cryptor->encryptBytes(plain.data() + 160, plain.size() - 160, ours.data() + 160));
                ASSERT_EQ(0, cryptor->decryptBytes(ours.data(), ours.size(), back.data()));
            } else {
                KSmartPtr<KAESCryptorECB> cryptor = KAESCryptorECB::cryptorWithKey(key.data(), bits);
                ASSERT_EQ(0, cryptor->encryptBytes(plain.data(), plain.size(), ours.data()));
                ASSERT_EQ(0, cryptor->decryptBytes(ours.data(), ours.size(), back.data()));
            }
            // Compared as hex so that a mismatch prints readable text.
            EXPECT_EQ(hexOf(expected.data(), expected.size()), hexOf(ours));
            EXPECT_EQ(plain, back);
        }
    }
}

TEST(KCipherTest, AnECBCryptorCanBeSharedBetweenThreads) {
    std::mt19937 random(4);
    const std::vector<uint8_t> key = randomBytes(random, 16), plain = randomBytes(random, 4096);
    // With ECB no result depends on an earlier call, so threads can use one object at once. A CBC
    // cryptor could not pass this test, since each call starts from the chain the previous one
    // left.
    KSmartPtr<KAESCryptorECB> cryptor = KAESCryptorECB::cryptorWithKey(key.data(), 128);
    std::vector<uint8_t> expected(plain.size());
    ASSERT_EQ(0, cryptor->encryptBytes(plain.data(), plain.size(), expected.data()));
    // Each thread counts in its own element, so no lock is needed. The int elements matter:
    // std::vector<bool> packs its elements, and neighbouring writes would race.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop variable changes and goes away
        // while threads run. The buffers and the cryptor are captured by reference and outlive the
        // threads, which are joined below.
        threads.emplace_back([&, t] {
            std::vector<uint8_t> out(plain.size()), back(plain.size());
            for (int i = 0; i < 200; ++i) {
                if (cryptor->encryptBytes(plain.data(), plain.size(), out.data()) != 0 || out != expected)
                    ++mismatches[t];
                if (cryptor->decryptBytes(out.data(), out.size(), back.data()) != 0 || back != plain)
                    ++mismatches[t];
            }
        });
    }
    // The counts may be read only after all threads have been joined.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::vector<int>(4, 0), mismatches);
}

// ---------------------------------------------------------------------------------------------
// DES with the VNC key order

std::vector<uint8_t> bitReversed(std::vector<uint8_t> bytes) {
    for (uint8_t& byte : bytes) {
        uint8_t reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (byte & (1 << bit))
                reversed = uint8_t(reversed | (0x80 >> bit));
        byte = reversed;
    }
    return bytes;
}

// Runs the blocks one by one without chaining. The direction is fixed when the schedule is made,
// so desEncryptBlock also deciphers if mode asked for that. Bytes after the last whole block are
// not processed and stay zero in the output.
std::vector<uint8_t> desEncrypt(const std::vector<uint8_t>& key, const std::vector<uint8_t>& input, int32_t mode) {
    uint32_t schedule[KDESScheduleWords];
    desSetKey(schedule, key.data(), mode);
    std::vector<uint8_t> output(input.size());
    for (size_t i = 0; i + 8 <= input.size(); i += 8)
        desEncryptBlock(schedule, input.data() + i, output.data() + i);
    return output;
}

TEST(KCipherTest, VNCDESIsStandardDESWithBitReversedKeyBytes) {
    // The classic DES example: key 0123456789abcdef enciphers "Now is t" to 3fa40e8a984d4815.
    const std::vector<uint8_t> standardKey = unhex("0123456789abcdef");
    const std::vector<uint8_t> plain = {'N', 'o', 'w', ' ', 'i', 's', ' ', 't'};
    // The routine reads the bits of each key byte in the opposite order to standard DES. Reversing
    // them beforehand cancels this, so the standard ciphertext appears.
    const std::vector<uint8_t> enciphered = desEncrypt(bitReversed(standardKey), plain, KDESEncrypt);
    EXPECT_EQ("3fa40e8a984d4815", hexOf(enciphered));
    EXPECT_EQ(plain, desEncrypt(bitReversed(standardKey), enciphered, KDESDecrypt));
    // Any mode other than 1 enciphers.
    EXPECT_EQ(enciphered, desEncrypt(bitReversed(standardKey), plain, 7));

    // In place.
    uint32_t schedule[KDESScheduleWords];
    const std::vector<uint8_t> vncKey = bitReversed(standardKey);
    desSetKey(schedule, vncKey.data(), KDESEncrypt);
    uint8_t block[8];
    // The block is copied first because the call overwrites it, and plain is constant.
    std::memcpy(block, plain.data(), 8);
    desEncryptBlock(schedule, block, block);
    EXPECT_EQ("3fa40e8a984d4815", hexOf(block, 8));
}

// Standard DES leaves the lowest bit of each key byte unused, as parity. With the bits mirrored,
// that unused bit becomes the highest one, 0x80, and 0x01 takes the place of a bit that counts.
TEST(KCipherTest, VNCDESIgnoresTheHighBitOfEachKeyByteAndDecryptsWithMode1) {
    std::mt19937 random(13);
    for (int round = 0; round < 20; ++round) {
        const std::vector<uint8_t> key = randomBytes(random, 8), block = randomBytes(random, 8);
        const std::vector<uint8_t> enciphered = desEncrypt(key, block, KDESEncrypt);
        EXPECT_EQ(block, desEncrypt(key, enciphered, KDESDecrypt));
        for (int byte = 0; byte < 8; ++byte) {
            // Both copies start from the original key in each pass, so exactly one bit differs
            // from it.
            std::vector<uint8_t> highFlipped = key, lowFlipped = key;
            highFlipped[size_t(byte)] ^= 0x80;
            lowFlipped[size_t(byte)] ^= 0x01;
            EXPECT_EQ(enciphered, desEncrypt(highFlipped, block, KDESEncrypt)) << byte;
            // Unequal output is not guaranteed for arbitrary keys and blocks, but the fixed seed
            // makes the outcome the same on each run.
            EXPECT_NE(enciphered, desEncrypt(lowFlipped, block, KDESEncrypt)) << byte;
        }
    }
}

TEST(KCipherTest, VNCDESAgreesWithTheOpenSSLCommandKeyedWithReversedBytes) {
    if (!haveOpenSSLCommand())
        SKIP_OR_FAIL_IN_CI() << "no openssl command";
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    std::mt19937 random(31);
    for (int round = 0; round < 5; ++round) {
        // 33 blocks, 264 bytes, enciphered independently under a new key in each round.
        const std::vector<uint8_t> key = randomBytes(random, 8), plain = randomBytes(random, 8 * 33);
        ASSERT_TRUE(directory.write("plain", std::string(plain.begin(), plain.end())));
        // DES lives in OpenSSL 3's legacy provider.
        const std::string expected = run("openssl enc -des-ecb -provider legacy -provider default -nopad -K " +
                                         hexOf(bitReversed(key)) + " -in " + directory.path("plain"));
        // The output is added to the message because a failed command may leave an explanation
        // there instead of ciphertext.
        ASSERT_EQ(plain.size(), expected.size()) << expected;
        const std::vector<uint8_t> ours = desEncrypt(key, plain, KDESEncrypt);
        EXPECT_EQ(hexOf(expected.data(), expected.size()), hexOf(ours));
        EXPECT_EQ(plain, desEncrypt(key, ours, KDESDecrypt));
    }
}

}  // namespace
