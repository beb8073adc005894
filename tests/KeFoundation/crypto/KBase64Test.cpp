/*
 * Checks Base64 encoding and decoding from three sides: the RFC vectors in both directions, a
 * table of unusual or malformed inputs, and random data compared with the openssl command where it
 * can be run. Failure is signalled by a null result, which the tests keep apart from an empty one.
 */
#include "crypto/KBase64.h"
#include "../TemporaryDirectory.h"
#include "../TestProcess.h"
#include "core/KData.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// A null result turns into the text "(null)", so a failed decode shows as a mismatch, distinct
// from empty data, and nothing is dereferenced.
std::string bytesOf(KData* data) { return data ? data->byteString() : "(null)"; }

std::string text(KString* s) { return s ? std::string(s->UTF8String()) : "(null)"; }

// Builds a string from raw UTF-16 units, which lets the table hold units such as 0x0167. Its low
// byte is 'g', so a decoder that cut units to bytes would read {'Z', 0x0167} as "Zg" and return
// "f".
KSmartPtr<KString> utf16(const std::vector<uint16_t>& units) {
    KSmartPtr<KMutableString> s = KMutableString::mutableString();
    s->appendCharacters(units.data(), units.size());
    return KSmartPtr<KString>(s.get());
}

TEST(KBase64Test, EncodingMatchesRFC4648Section10AndDecodesBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string plain = c.first;
        EXPECT_EQ(c.second, text(base64EncodeBytes(plain.data(), plain.size())));
        KSmartPtr<KData> data = KData::dataWithBytes(plain.data(), plain.size());
        EXPECT_EQ(c.second, text(base64EncodeData(data)));
        EXPECT_EQ(plain, bytesOf(base64DecodeString(KString::stringWithUTF8String(c.second))));

        // The destination starts with two bytes of its own to show that the call appends and does
        // not overwrite.
        KSmartPtr<KMutableData> destination = KMutableData::mutableDataWithBytes("x:", 2);
        appendBase64ToData(data, destination);
        EXPECT_EQ(std::string("x:") + c.second, bytesOf(destination));
    }
    // A null pointer is refused when the length says there are bytes to read, but with length 0 it
    // gives an empty string.
    EXPECT_FALSE(base64EncodeBytes(nullptr, 3));
    EXPECT_FALSE(base64EncodeData(nullptr));
    EXPECT_EQ("", text(base64EncodeBytes(nullptr, 0)));
}

TEST(KBase64Test, Decoding) {
    struct Case {
        const char* name;
        KSmartPtr<KString> input;
        const char* expected;  // null: the decode must fail
        // Given explicitly because the alphabet case starts with a zero byte, where a C string
        // would end.
        size_t expectedLength;
    };
    // Trailing '=' may be missing or surplus, but one followed by another character fails. Two
    // leftover characters give one byte: in "Zh==" Z is 25 and h is 33, so the byte is 25 * 4 + 33
    // / 16 = 102, 'f', and the low four bits of h are dropped. One leftover holds too few bits for
    // a byte and is not even validated, hence "Zm9v*" passes while "Zm9vY*" fails.
    const Case cases[] = {
        {"unpadded one byte", KSTR("Zg"), "f", 1},
        {"unpadded two bytes", KSTR("Zm8"), "fo", 2},
        {"too much padding", KSTR("Zm9vYg======"), "foob", 4},
        {"padding after a whole group", KSTR("Zm9v="), "foo", 3},
        {"a single leftover character is ignored", KSTR("Zm9vY"), "foo", 3},
        {"even an invalid single leftover", KSTR("Zm9v*"), "foo", 3},
        {"low bits past the last byte are ignored", KSTR("Zh=="), "f", 1},
        {"only padding", KSTR("===="), "", 0},
        {"empty", KSTR(""), "", 0},
        {"every alphabet character", KSTR("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
         "\x00\x10\x83\x10\x51\x87\x20\x92\x8b\x30\xd3\x8f\x41\x14\x93\x51\x55\x97\x61\x96\x9b\x71\xd7\x9f\x82\x18"
         "\xa3\x92\x59\xa7\xa2\x9a\xab\xb2\xdb\xaf\xc3\x1c\xb3\xd3\x5d\xb7\xe3\x9e\xbb\xf3\xdf\xbf",
         48},
        {"inner padding", KSTR("Zm=9vYg=="), nullptr, 0},
        {"padding inside the last group", KSTR("Zg=a"), nullptr, 0},
        {"space", KSTR("Zm9v Yg=="), nullptr, 0},
        {"line break", KSTR("Zm9v\nYg=="), nullptr, 0},
        {"trailing line break", KSTR("Zm9vYg==\r\n"), nullptr, 0},
        {"invalid in the tail", KSTR("Zm9vY*"), nullptr, 0},
        {"URL-safe alphabet", KSTR("Zm-_"), nullptr, 0},
        {"Latin-1 character", utf16({'Z', 'm', '9', 0xE9}), nullptr, 0},
        // Would alias 'A' if only the low byte of the unit were looked at.
        {"unit above 0xFF", utf16({'Z', 'm', '9', 0x0141}), nullptr, 0},
        {"unit above 0xFF in the tail", utf16({'Z', 0x0167}), nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KMutableData> decoded = base64DecodeString(c.input);
        if (!c.expected) {
            EXPECT_FALSE(decoded);
            continue;
        }
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::string(c.expected, c.expectedLength), decoded->byteString());
    }
    EXPECT_FALSE(base64DecodeString(nullptr));
}

TEST(KBase64Test, RandomBytesRoundTripAndMatchTheOpenSSLCommand) {
    const bool haveCommand = run("openssl version") != "<failed>";
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.valid());
    std::mt19937 random(3);
    // The lengths cover all three remainders modulo 3, so outputs end in "==", "=" or no padding.
    // 48 bytes fill exactly 64 characters.
    for (size_t length : {1, 2, 3, 4, 5, 47, 48, 49, 255, 256, 100000}) {
        SCOPED_TRACE(length);
        std::string plain(length, '\0');
        for (char& ch : plain)
            ch = char(random());
        KSmartPtr<KString> encoded = base64EncodeBytes(plain.data(), plain.size());
        ASSERT_TRUE(encoded);
        EXPECT_EQ(plain, bytesOf(base64DecodeString(encoded)));
        if (haveCommand) {
            ASSERT_TRUE(directory.write("plain", plain));
            // Without -A the command wraps its output into lines, which would not match the
            // unbroken encoding. A final line end is stripped below.
            std::string expected = run("openssl base64 -A -in " + directory.path("plain"));
            while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r'))
                expected.pop_back();
            EXPECT_EQ(expected, text(encoded));
        }
    }
}

}  // namespace
