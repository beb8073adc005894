// String storage, construction, conversion and the mutating core.
#include "core/KString.h"
#include "../TemporaryDirectory.h"
#include "core/KConstantStringTable.h"
#include "core/KData.h"
#include "core/KMutableStringPosix.h"
#include "core/KNumber.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Copies exactly length() units instead of stopping at a zero, so embedded NULs and lone
// surrogates can be compared without any conversion that might reject them. A null string becomes
// a marker text that rows can expect.
std::u16string unitsOf(KString* s) {
    if (!s)
        return u"<null>";
    return std::u16string(reinterpret_cast<const char16_t*>(s->characters()), s->length());
}

// The factory takes a byte count, hence the factor of two. Decoding UTF-16LE keeps lone
// surrogates, so this can build strings that UTF-8 could not describe. The units are passed in
// memory order, which matches that encoding on a little-endian machine.
KSmartPtr<KString> fromUnits(const std::u16string& units) {
    return KString::stringWithBytes(units.data(), units.size() * 2, KStringEncodingUTF16LE);
}

// Gives access to the storage class, where capacity() and isGrowable() are found. The result is a
// plain pointer that owns nothing, so the string must stay alive while it is used.
KMutableStringPosix* posix(KString* s) { return kQueryClass<KMutableStringPosix>(s); }

// Uses the stored length, so zero bytes in UTF-16 data are kept and compared.
std::string bytesOf(KData* data) {
    if (!data)
        return "<null>";
    return std::string(static_cast<const char*>(data->bytes()), data->length());
}

// ---------------------------------------------------------------------------------------------
// Constant strings

const char kLiteralOne[] = "shared text";
// Two named arrays are distinct objects and so have distinct addresses. Two equal string literals
// would not do, since the compiler may store them only once.
const char kLiteralTwo[] = "shared text";  // same text, another address

TEST(KStringConstant, OneAddressGivesOneObjectAndEqualTextAnotherObject) {
    KSmartPtr<KString> first = KString::constantString(kLiteralOne);
    // The macro reaches the same table entry as the direct call: both smart pointers hold one
    // object.
    KSmartPtr<KString> again = KSTR(kLiteralOne);
    KSmartPtr<KString> other = KString::constantString(kLiteralTwo);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), again.get());
    // The table is keyed by address, not by text. Equal text at another address gives a second
    // object, so constant strings have to be compared with isEqual and not by pointer.
    EXPECT_NE(first.get(), other.get());
    EXPECT_TRUE(first->isEqual(other));
    EXPECT_EQ(unitsOf(first), u"shared text");
    // The table keeps its own reference: a constant string outlives every caller's.
    EXPECT_GE(first->retainCount(), 3);
    EXPECT_FALSE(posix(first)->isGrowable());
}

TEST(KStringConstant, ManyLiteralsStayFoundInAnyInsertionOrder) {
    // Addresses inserted out of order must land in sorted positions for the binary search.
    static const char block[64] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<KSmartPtr<KString>> strings;
    // Each offset is a key of its own, although all these texts are tails of one array and share
    // its terminator. Offset 0 gives 62 units and offset 61 just "9". The order goes up and down,
    // so insertions hit the front, the middle and the end of the table.
    const int order[] = {40, 3, 61, 17, 0, 33, 50, 9, 25, 60, 1, 44};
    for (int i : order)
        strings.push_back(KString::constantString(block + i));
    // The lookups are repeated only after all the insertions, so an entry that a later insertion
    // had displaced or lost would be noticed here.
    for (size_t k = 0; k < strings.size(); k++) {
        KSmartPtr<KString> again = KString::constantString(block + order[k]);
        EXPECT_EQ(again.get(), strings[k].get()) << "offset " << order[k];
        EXPECT_EQ(again->length(), std::strlen(block + order[k]));
    }
}

TEST(KStringConstant, ConcurrentLookupsAgree) {
    static const char literals[8][8] = {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7"};
    // Each thread appends only to its own vector, and the vectors are read after the join, so they
    // need no lock.
    std::vector<KString*> seen[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([t, &seen] {
            for (int round = 0; round < 200; round++)
                for (int i = 0; i < 8; i++) {
                    // Each thread starts at a different literal, so the threads compete both to
                    // insert new entries and to find existing ones.
                    KSmartPtr<KString> s = KString::constantString(literals[(i + t) % 8]);
                    // Only the first round is recorded, which leaves eight pointers for each
                    // thread. They stay valid after the smart pointer is gone, because the table
                    // holds its own reference.
                    if (round == 0)
                        seen[t].push_back(s.get());
                    // Several threads converting one shared string at once.
                    if (std::strcmp(s->UTF8String(), literals[(i + t) % 8]) != 0)
                        std::abort();
                }
        });
    for (auto& thread : threads)
        thread.join();
    // Thread t stored literal i at position (i + 8 - t) % 8. For t = 3 and i = 1 that is 6, and
    // indeed (6 + 3) % 8 is 1. Thread 0 started at literal 0, so its positions equal the literal
    // numbers and serve as the reference.
    for (int t = 1; t < 4; t++)
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(seen[t][(i + 8 - t) % 8], seen[0][i]);
}

TEST(KStringConstant, DestroySharedStartsAFreshTable) {
    // Run in a child process: other suites may rely on the constant strings they looked up.
    EXPECT_EXIT(
        {
            static const char literal[] = "before teardown";
            KSmartPtr<KString> before = KString::constantString(literal);
            KConstantStringTable::destroyShared();
            KConstantStringTable::destroyShared();  // without a table: nothing happens
            KSmartPtr<KString> after = KString::constantString(literal);
            bool ok = before && after && before.get() != after.get() && after->isEqual(before) &&
                      before->retainCount() == 1 && KConstantStringTable::shared()->count() >= 1;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(KStringConstant, LiteralThatIsNotUTF8StillGivesAString) {
    static const char bad[] = "ab\xff";
    KSmartPtr<KString> s = KString::constantString(bad);
    ASSERT_TRUE(s);
    // Where the bytes are not valid UTF-8, each byte becomes one unit, so 0xff turns into U+00FF.
    // The ordinary factories return null for the same bytes when asked to read them as UTF-8.
    EXPECT_EQ(unitsOf(s), std::u16string(u"ab\u00ff"));
    EXPECT_EQ(KString::constantString(nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Storage and the capacity rule

TEST(KStringStorage, CapacityFollowsTheGrowthRule) {
    KSmartPtr<KMutableString> s = KMutableString::mutableString();
    KMutableStringPosix* p = posix(s);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(s->length(), 0u);
    // The capacity counts the terminator as well, so an empty string already has storage with a
    // zero unit in it.
    EXPECT_EQ(p->capacity(), 16u);
    EXPECT_EQ(s->characters()[0], 0);
    const uint16_t sixteen[16] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'};
    // Sixteen units need seventeen with the terminator, one more than the initial capacity, so the
    // storage doubles to 32. A rule that forgot the terminator would stay at 16 and write past the
    // end.
    s->appendCharacters(sixteen, 16);
    EXPECT_EQ(p->capacity(), 32u);
    EXPECT_EQ(s->characters()[16], 0);

    KSmartPtr<KMutableString> hundred = KMutableString::mutableString();
    for (int i = 0; i < 100; i++)
        hundred->appendCharacter(static_cast<uint16_t>('0' + i % 10));
    // 100 units and the terminator need 101, which takes the capacity from 16 through 32 and 64 to
    // 128.
    EXPECT_EQ(posix(hundred)->capacity(), 128u);
    KSmartPtr<KObject> copy = hundred->copy();
    // An immutable copy gets exactly the room it needs, 100 units plus the terminator, and cannot
    // grow. A mutable copy can.
    EXPECT_EQ(posix(kQueryClass<KString>(copy))->capacity(), 101u);
    EXPECT_FALSE(posix(kQueryClass<KString>(copy))->isGrowable());
    EXPECT_TRUE(posix(kQueryClass<KString>(hundred->mutableCopy()))->isGrowable());
    // Shrinking never gives memory back.
    hundred->deleteCharactersInRange(0, 90);
    EXPECT_EQ(posix(hundred)->capacity(), 128u);
    EXPECT_EQ(unitsOf(hundred), u"0123456789");
}

// UTF-8 text grows the string by the units it decodes to, not by its byte count; bytes that do
// not decode leave the storage as it was.
TEST(KStringStorage, AppendedUTF8GrowsByItsUnits) {
    // Each accent takes two bytes but decodes to one unit, so 200 bytes become 100 units and a
    // capacity of 128. Sizing by bytes would need 201 units and end at 256.
    std::string accents;
    for (int i = 0; i < 100; i++)
        accents += "\xc3\xa9";
    KSmartPtr<KMutableString> s = KMutableString::mutableString();
    s->appendUTF8Bytes(accents.data(), accents.size());
    EXPECT_EQ(s->length(), 100u);
    EXPECT_EQ(posix(s)->capacity(), 128u);

    // The bad byte comes after 200 good ones. Growing the storage before the whole run had been
    // checked would leave a larger capacity behind, so validation has to come first.
    std::string bad(200, 'a');
    bad += "\xff";
    KSmartPtr<KMutableString> t = KMutableString::mutableString();
    t->appendUTF8Bytes(bad.data(), bad.size());
    EXPECT_EQ(t->length(), 0u);
    EXPECT_EQ(posix(t)->capacity(), 16u);
}

TEST(KStringStorage, ClassesAndQueries) {
    KSmartPtr<KString> s = KString::stringWithUTF8String("x");
    EXPECT_STREQ(s->className(), "KMutableStringPosix");
    EXPECT_NE(kQueryClass<KString>(s), nullptr);
    // Even a string from an immutable factory has the mutable storage class and answers to
    // KMutableString. A successful class query therefore does not mean that the string may be
    // changed; isGrowable() is what tells the two kinds apart.
    EXPECT_NE(kQueryClass<KMutableString>(s), nullptr);
    EXPECT_NE(kQueryClass<KMutableStringPosix>(s), nullptr);
    EXPECT_NE(kQueryClass<KObject>(s), nullptr);
    EXPECT_EQ(s->description().get(), s.get());
}

TEST(KStringStorage, EqualityHashAndCopies) {
    KSmartPtr<KString> empty = KString::stringWithUTF8String("");
    KSmartPtr<KString> a = KString::stringWithUTF8String("a");
    // The hash starts at 5381 and for each unit multiplies by 33 and adds the unit: for "a" that
    // is 5381 * 33 + 97 = 177670. The fixed numbers make any change to the function visible.
    EXPECT_EQ(empty->hash(), 5381u);
    EXPECT_EQ(a->hash(), 177670u);
    KSmartPtr<KMutableString> m = KMutableString::mutableStringWithCString("a", KStringEncodingUTF8);
    EXPECT_TRUE(a->isEqual(m));
    // Strings that are equal must have equal hashes whether they are mutable or not, otherwise
    // they could not stand for the same key in a hashed collection.
    EXPECT_EQ(a->hash(), m->hash());
    EXPECT_FALSE(a->isEqual(nullptr));
    // 97 is the code of 'a', but a number is never equal to a string: the class is taken into
    // account as well as the value.
    EXPECT_FALSE(a->isEqual(KNumber::numberWithInt(97)));
    EXPECT_FALSE(a->isEqual(empty));
    EXPECT_FALSE(a->isEqual(KString::stringWithUTF8String("ab")));

    KSmartPtr<KObject> copy = m->copy();
    // A copy of a mutable string has to be another object, or later changes to the original would
    // show through in it.
    EXPECT_NE(copy.get(), static_cast<KObject*>(m.get()));
    EXPECT_TRUE(m->isEqual(copy));
    KSmartPtr<KObject> mutableCopy = a->mutableCopy();
    EXPECT_NE(mutableCopy.get(), static_cast<KObject*>(a.get()));
    EXPECT_TRUE(a->isEqual(mutableCopy));
}

// ---------------------------------------------------------------------------------------------
// Construction from bytes

TEST(KStringBytes, FactoriesDecodeEachEncoding) {
    struct Row {
        const char* name;
        // A std::string with an explicit count is used because several rows contain zero bytes,
        // which would end a plain C string early.
        std::string bytes;
        KStringEncoding encoding;
        std::u16string expected;  // u"<null>" when the factory fails
    };
    // UTF-8 is decoded strictly: encoded surrogates, overlong forms and stray bytes fail the whole
    // string. UTF-16 is copied unit by unit, so a lone surrogate passes and an odd last byte is
    // dropped. UTF-32LE keeps only the low half of each value: 0x1F600 becomes 0xF600. With no
    // bytes at all, even an unknown encoding gives an empty string.
    const Row rows[] = {
        {"utf8 latin", "caf\xc3\xa9", KStringEncodingUTF8, u"caf\u00e9"},
        {"ascii decodes as utf8", "caf\xc3\xa9", KStringEncodingASCII, u"caf\u00e9"},
        {"utf8 four bytes", "\xf0\x9f\x98\x80", KStringEncodingUTF8, u"\xd83d\xde00"},
        {"utf8 encoded surrogate", "\xed\xa0\x80", KStringEncodingUTF8, u"<null>"},
        {"utf8 overlong slash", "\xc0\xaf", KStringEncodingUTF8, u"<null>"},
        {"utf8 stray byte", "ab\xff", KStringEncodingUTF8, u"<null>"},
        {"empty utf8", "", KStringEncodingUTF8, u""},
        {"empty unknown encoding", "", 77, u""},
        {"utf16le", std::string("a\0\xe9\0", 4), KStringEncodingUTF16LE, u"a\u00e9"},
        {"utf16 machine order", std::string("a\0\xe9\0", 4), KStringEncodingUTF16, u"a\u00e9"},
        {"utf16be odd byte ignored", std::string("\0a\0b\0", 5), KStringEncodingUTF16BE, u"ab"},
        {"utf16le lone surrogate kept", std::string("\x00\xd8", 2), KStringEncodingUTF16LE, u"\xd800"},
        {"utf32le keeps low 16 bits", std::string("a\0\0\0\x00\xf6\x01\0", 8), KStringEncodingUTF32LE, u"a\xf600"},
        {"utf32 with mark fails", std::string("\xff\xfe\0\0a\0\0\0", 8), KStringEncodingUTF32, u"<null>"},
        {"utf32be fails", std::string("\0\0\0a", 4), KStringEncodingUTF32BE, u"<null>"},
        {"unknown encoding", "abc", 12345, u"<null>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KString> s = KString::stringWithBytes(row.bytes.data(), row.bytes.size(), row.encoding);
        EXPECT_EQ(unitsOf(s), row.expected);
        // The mutable factories must accept and reject the same input as the immutable ones. On
        // success the results differ only in whether they can grow.
        KSmartPtr<KMutableString> m =
            KMutableString::mutableStringWithBytes(row.bytes.data(), row.bytes.size(), row.encoding);
        EXPECT_EQ(unitsOf(m), row.expected);
        if (s) {
            EXPECT_FALSE(posix(s)->isGrowable());
        }
        if (m) {
            EXPECT_TRUE(posix(m)->isGrowable());
        }
        KSmartPtr<KData> data = KData::dataWithBytes(row.bytes.data(), row.bytes.size());
        EXPECT_EQ(unitsOf(KString::stringWithData(data, row.encoding)), row.expected);
        EXPECT_EQ(unitsOf(KMutableString::mutableStringWithData(data, row.encoding)), row.expected);
    }
}

TEST(KStringBytes, CStringAndUTF16Factories) {
    // The C string form stops at the first zero byte, so "cd" is not read.
    EXPECT_EQ(unitsOf(KString::stringWithCString("ab\0cd", KStringEncodingUTF8)), u"ab");
    EXPECT_EQ(KString::stringWithCString(nullptr, KStringEncodingUTF8), nullptr);
    EXPECT_EQ(KString::stringWithUTF8String(nullptr), nullptr);
    EXPECT_EQ(KString::stringWithData(nullptr, KStringEncodingUTF8), nullptr);
    EXPECT_EQ(unitsOf(KString::stringWithStdString(std::string("x\xc3\xa9"), KStringEncodingUTF8)), u"x\u00e9");
    // Without a length, the zero unit ends the text and 'z' is left out. The surrogate pair counts
    // as two units, so the string has four letters' worth of text in five units less the
    // terminator: h, U+00E9 and the pair.
    const uint16_t units[] = {'h', 0x00e9, 0xd83d, 0xde00, 0, 'z'};
    EXPECT_EQ(unitsOf(KString::stringWithUTF16String(units)), std::u16string(u"h\u00e9\xd83d\xde00"));
    EXPECT_EQ(KString::stringWithUTF16String(nullptr), nullptr);
    EXPECT_EQ(unitsOf(KMutableString::mutableStringWithCString("q", KStringEncodingASCII)), u"q");
    EXPECT_EQ(unitsOf(KMutableString::mutableStringWithString(KSTR("w"))), u"w");
    // A null source gives an empty mutable string here, whereas the other factories in this test
    // return null for null.
    EXPECT_EQ(unitsOf(KMutableString::mutableStringWithString(nullptr)), u"");
}

TEST(KStringBytes, ContentsOfFile) {
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    struct Row {
        const char* name;
        std::string contents;
        KStringEncoding encoding;
        std::u16string expected;
    };
    const Row rows[] = {
        {"utf8", "line \xe2\x82\xac\n", KStringEncodingUTF8, u"line \u20ac\n"},
        {"empty file", "", KStringEncodingUTF8, u""},
        {"not utf8", "\xc3(", KStringEncodingUTF8, u"<null>"},
        {"utf16be", std::string("\0h\0i", 4), KStringEncodingUTF16BE, u"hi"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a file name of its own, so no row can read what another one wrote.
        std::string path = dir.path("f" + std::to_string(n++));
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(row.contents.data(), 1, row.contents.size(), f);
        // Closing the file writes out the buffered bytes. Reading it by path before that could
        // find it empty.
        std::fclose(f);
        KSmartPtr<KString> kpath = KString::stringWithUTF8String(path.c_str());
        EXPECT_EQ(unitsOf(KString::stringWithContentsOfFile(kpath, row.encoding)), row.expected);
    }
    // A file that cannot be found gives null, while an empty file gives an empty string, so the
    // two can be told apart.
    EXPECT_EQ(KString::stringWithContentsOfFile(dir.kpath("missing"), KStringEncodingUTF8), nullptr);
    EXPECT_EQ(KString::stringWithContentsOfFile(nullptr, KStringEncodingUTF8), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Conversion to C strings and data

TEST(KStringConversion, CStringsByEncoding) {
    struct Row {
        const char* name;
        std::u16string units;
        KStringEncoding encoding;
        const char* expected;  // null when the text does not convert
    };
    // ASCII accepts only units it can hold and fails as a whole on U+00E9. For UTF-8, surrogates
    // must come in pairs: D840 DC00 is 0x10000 + (0x40 << 10) = U+20000, written as F0 A0 80 80.
    // Other encoding numbers, KStringEncodingUTF16 among them, are treated as ASCII here.
    const Row rows[] = {
        {"ascii of e-acute", u"caf\u00e9", KStringEncodingASCII, nullptr},
        {"utf8 of e-acute", u"caf\u00e9", KStringEncodingUTF8, "caf\xc3\xa9"},
        {"lone high surrogate", u"\xd800", KStringEncodingUTF8, nullptr},
        {"lone low surrogate", u"\xdc00", KStringEncodingUTF8, nullptr},
        {"high surrogate last", u"a\xd840", KStringEncodingUTF8, nullptr},
        {"pair", u"\xd840\xdc00", KStringEncodingUTF8, "\xf0\xa0\x80\x80"},
        {"ascii", u"plain", KStringEncodingASCII, "plain"},
        {"unknown number converts as ascii", u"plain", 999, "plain"},
        {"utf16 converts as ascii", u"\u00e9", KStringEncodingUTF16, nullptr},
        {"empty", u"", KStringEncodingUTF8, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KString> s = fromUnits(row.units);
        const char* c = s->cStringUsingEncoding(row.encoding);
        if (!row.expected) {
            EXPECT_EQ(c, nullptr);
        } else {
            ASSERT_NE(c, nullptr);
            EXPECT_STREQ(c, row.expected);
            // A second call answers from the cache.
            EXPECT_EQ(s->cStringUsingEncoding(row.encoding), c);
        }
    }
    KSmartPtr<KString> s = fromUnits(u"ab");
    // With UTF-16LE the result is the string's own storage and not a converted copy. It is valid
    // only as long as that storage is, and it holds units, so it cannot be read as an ordinary C
    // string.
    EXPECT_EQ(reinterpret_cast<const void*>(s->cStringUsingEncoding(KStringEncodingUTF16LE)),
              reinterpret_cast<const void*>(s->characters()));
    EXPECT_STREQ(KString::UTF8String(s), "ab");
    EXPECT_EQ(KString::UTF8String(nullptr), nullptr);
}

TEST(KStringConversion, CacheNeverAnswersForAnotherEncoding) {
    KSmartPtr<KString> s = fromUnits(u"caf\u00e9");
    const char* utf8 = s->UTF8String();
    ASSERT_NE(utf8, nullptr);
    // A cached UTF-8 conversion is no ASCII answer.
    EXPECT_EQ(s->cStringUsingEncoding(KStringEncodingASCII), nullptr);
    // ... and the failed ASCII attempt leaves the UTF-8 bytes handed out before intact.
    EXPECT_STREQ(utf8, "caf\xc3\xa9");
    // The same pointer comes back, so the failed attempt neither cleared nor replaced the cached
    // conversion.
    EXPECT_EQ(s->UTF8String(), utf8);

    KSmartPtr<KString> plain = fromUnits(u"plain");
    const char* ascii = plain->cStringUsingEncoding(KStringEncodingASCII);
    const char* utf8Plain = plain->UTF8String();
    EXPECT_STREQ(ascii, "plain");
    EXPECT_STREQ(utf8Plain, "plain");
    // Checked again after the UTF-8 request: a pointer handed out for one encoding has to stay
    // readable when another encoding is asked for.
    EXPECT_STREQ(ascii, "plain");
}

TEST(KStringConversion, MutationInvalidatesTheCache) {
    KSmartPtr<KMutableString> s = KMutableString::mutableStringWithCString("ab", KStringEncodingUTF8);
    EXPECT_STREQ(s->UTF8String(), "ab");
    // Both encodings are converted before the first change, so a mutator that dropped only one of
    // them would leave an old text behind in the other.
    EXPECT_STREQ(s->cStringUsingEncoding(KStringEncodingASCII), "ab");
    s->appendString(KSTR("c"));
    EXPECT_STREQ(s->UTF8String(), "abc");
    EXPECT_STREQ(s->cStringUsingEncoding(KStringEncodingASCII), "abc");
    s->appendCharacter(0xe9);
    EXPECT_STREQ(s->UTF8String(), "abc\xc3\xa9");
    EXPECT_EQ(s->cStringUsingEncoding(KStringEncodingASCII), nullptr);
    // Removing the accent makes the text ASCII again. A remembered failure would be as wrong as a
    // remembered text, so it must not outlast the change.
    s->deleteCharactersInRange(3, 1);
    EXPECT_STREQ(s->cStringUsingEncoding(KStringEncodingASCII), "abc");
    s->makeUppercase();
    EXPECT_STREQ(s->UTF8String(), "ABC");
    s->setString(KSTR("z"));
    EXPECT_STREQ(s->UTF8String(), "z");
}

TEST(KStringConversion, DataByEncoding) {
    struct Row {
        const char* name;
        std::u16string units;
        KStringEncoding encoding;
        std::string expected;
    };
    // Only UTF-8, ASCII and the two UTF-16 forms with a fixed byte order are offered. Unlike
    // cStringUsingEncoding, an unknown number gives null instead of falling back to ASCII. The
    // list is also shorter than what the factories can read: UTF-32LE can be decoded but not
    // produced.
    const Row rows[] = {
        {"utf8", u"a\u00e9\xd83d\xde00", KStringEncodingUTF8, "a\xc3\xa9\xf0\x9f\x98\x80"},
        {"ascii", u"ab", KStringEncodingASCII, "ab"},
        {"ascii fails", u"\u00e9", KStringEncodingASCII, "<null>"},
        {"utf8 lone surrogate fails", u"a\xdc00", KStringEncodingUTF8, "<null>"},
        {"empty utf8", u"", KStringEncodingUTF8, ""},
        {"utf16le", u"a\u00e9", KStringEncodingUTF16LE, std::string("a\0\xe9\0", 4)},
        {"utf16be", u"a\u00e9", KStringEncodingUTF16BE, std::string("\0a\0\xe9", 4)},
        {"utf16 machine order not offered", u"a", KStringEncodingUTF16, "<null>"},
        {"utf32le not offered", u"a", KStringEncodingUTF32LE, "<null>"},
        {"unknown", u"a", 4242, "<null>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bytesOf(fromUnits(row.units)->dataUsingEncoding(row.encoding)), row.expected);
    }
}

TEST(KStringConversion, StdString) {
    KSmartPtr<KString> s = fromUnits(u"a\u00e9");
    EXPECT_EQ(s->stdString(KStringEncodingUTF8), "a\xc3\xa9");
    // A failed conversion gives an empty std::string, which looks the same as the result for an
    // empty text. Callers that need to know should use a form that returns null.
    EXPECT_EQ(s->stdString(KStringEncodingASCII), "");
    // All the units, not the bytes up to the first zero byte.
    EXPECT_EQ(s->stdString(KStringEncodingUTF16LE), std::string("a\0\xe9\0", 4));
}

// ---------------------------------------------------------------------------------------------
// Mutation

TEST(KStringMutation, AppendUTF8BytesAndCStrings) {
    KSmartPtr<KMutableString> s = KMutableString::mutableString();
    s->appendUTF8Bytes("\xff", 1);
    EXPECT_EQ(unitsOf(s), u"");
    s->appendUTF8("x\xf0\x9f\x98\x80");
    EXPECT_EQ(s->length(), 3u);
    EXPECT_EQ(unitsOf(s), std::u16string(u"x\xd83d\xde00"));
    s->appendUTF8Bytes("\xff", 1);
    // A run is appended whole or not at all: the valid "ok" is dropped together with the cut-off
    // sequence after it.
    s->appendUTF8Bytes("ok\xe2\x82", 4);  // truncated three-byte sequence
    s->appendUTF8Bytes("\xc0\x80", 2);    // overlong NUL
    EXPECT_EQ(unitsOf(s), std::u16string(u"x\xd83d\xde00"));
    s->appendUTF8Bytes("a\0b", 3);  // a counted run may hold NUL
    // The explicit count is needed because the text holds a zero unit, which would end it after
    // "a". The literal is split because 'a' is a hex digit and would otherwise be read as part of
    // the \xde00 escape. The six units are 'x', the pair, 'a', the zero and 'b'.
    EXPECT_EQ(unitsOf(s), std::u16string(u"x\xd83d\xde00"
                                         u"a\0b",
                                         6));
    s->appendUTF8(nullptr);
    s->appendCString("\xc3\xa9", KStringEncodingASCII);  // any encoding but UTF-16 means UTF-8
    const uint16_t wide[] = {'w', 0x263a, 0};
    // In UTF-16 the pointer is read as units up to a zero unit, not a zero byte. The high byte of
    // 'w' is zero, so reading by bytes would stop after the first letter.
    s->appendCString(reinterpret_cast<const char*>(wide), KStringEncodingUTF16);
    EXPECT_EQ(unitsOf(s), std::u16string(u"x\xd83d\xde00"
                                         u"a\0b\u00e9w\u263a",
                                         9));
    EXPECT_EQ(s->characters()[s->length()], 0);
}

TEST(KStringMutation, ReplaceCoreTable) {
    enum Op { Replace, Delete, Insert, AppendSubstring };
    struct Row {
        const char* name;
        std::u16string start;
        Op op;
        // For Replace and Delete the location and length describe units of the receiver, for
        // AppendSubstring units of the source. Insert uses only the location.
        uint64_t location;
        uint64_t length;
        std::u16string source;
        std::u16string expected;
    };
    // The rows move the tail right, left and not at all: replacing "bc" by four units shifts "def"
    // by two, and replacing "bcde" by one pulls "f" back by three. The long insert ends at 22
    // units, more than the 16 an empty mutable string starts with.
    const Row rows[] = {
        {"replace grows", u"abcdef", Replace, 1, 2, u"XYZW", u"aXYZWdef"},
        {"replace shrinks", u"abcdef", Replace, 1, 4, u"X", u"aXf"},
        {"replace same length", u"abcdef", Replace, 2, 2, u"XY", u"abXYef"},
        {"replace with nothing", u"abcdef", Replace, 0, 3, u"", u"def"},
        {"replace whole", u"abc", Replace, 0, 3, u"long text", u"long text"},
        {"delete middle", u"abcdef", Delete, 2, 2, u"", u"abef"},
        {"delete all", u"abc", Delete, 0, 3, u"", u""},
        {"delete nothing", u"abc", Delete, 1, 0, u"", u"abc"},
        {"insert front", u"abc", Insert, 0, 0, u"XY", u"XYabc"},
        {"insert end", u"abc", Insert, 3, 0, u"XY", u"abcXY"},
        {"insert growing past capacity", u"abc", Insert, 1, 0, u"0123456789012345678", u"a0123456789012345678bc"},
        {"append substring", u"abc", AppendSubstring, 1, 3, u"wxyz", u"abcxyz"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KMutableString> s = KMutableString::mutableStringWithString(fromUnits(row.start));
        KSmartPtr<KString> source = fromUnits(row.source);
        switch (row.op) {
        case Replace:
            s->replaceCharactersInRange(row.location, row.length, source);
            break;
        case Delete:
            s->deleteCharactersInRange(row.location, row.length);
            break;
        case Insert:
            s->insertString(source, row.location);
            break;
        case AppendSubstring:
            s->appendSubstring(source, row.location, row.length);
            break;
        }
        EXPECT_EQ(unitsOf(s), row.expected);
        // The terminator has to move with the end of the text after growing as well as shrinking.
        EXPECT_EQ(s->characters()[s->length()], 0);
    }
}

TEST(KStringMutation, SourceMayBeTheReceiver) {
    KSmartPtr<KMutableString> s = KMutableString::mutableStringWithCString("ab", KStringEncodingUTF8);
    // The source length must be taken before the receiver changes, or the copy would chase its own
    // growing end.
    s->appendString(s);
    EXPECT_EQ(unitsOf(s), u"abab");
    s->insertString(s, 0);
    EXPECT_EQ(unitsOf(s), u"abababab");
    // Forces a reallocation while the source is the receiver's own units.
    for (int i = 0; i < 3; i++)
        s->replaceCharactersInRange(1, 1, s);
    // Each round replaces one unit by the whole text, so the length goes from n to 2n - 1: 8, 15,
    // 29, 57. The added terms are 7, 14 and 28.
    EXPECT_EQ(s->length(), 8u + 7u + 14u + 28u);
    // Setting a string to itself must keep the text, so the old units may not be cleared before
    // they have been read.
    s->setString(s);
    EXPECT_EQ(s->length(), 57u);
    s->appendSubstring(s, 0, 2);
    EXPECT_EQ(s->length(), 59u);
    s->removeAllCharacters();
    EXPECT_EQ(unitsOf(s), u"");
    // Null sources are accepted and change nothing, even on a string that has just been emptied.
    s->appendString(nullptr);
    s->insertString(nullptr, 0);
    EXPECT_EQ(unitsOf(s), u"");
}

}  // namespace
