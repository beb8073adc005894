/*
 * Checks the byte containers KData and KMutableData against tables of inputs and expected results:
 * who owns a buffer, how capacity follows length, range editing, searching, hashing, hex text, and
 * loading from files and streams. Most tests build data through a factory, apply one operation and
 * compare through the helper that turns the bytes into a std::string, so zero bytes count as
 * content. Tables run in a loop with a trace naming the failing row. File tests share a fixture
 * that gives each test its own temporary path and removes it afterwards, while stream tests replay
 * a scripted list of reads. Rejected edits are expected to change nothing, and rejected reads to
 * give a null pointer.
 */
#include "core/KData.h"
#include "../ScriptedInputStream.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Accepts null so that a missing string fails a comparison with a readable "(null)" instead of
// crashing the test run.
std::string text(KString* s) { return s ? s->UTF8String() : std::string("(null)"); }

// Goes through byteString(), which carries the length along, so data with zero bytes inside
// compares in full.
std::string contents(KData* data) { return data ? data->byteString() : std::string("(null)"); }

KSmartPtr<KMutableData> mutableFrom(const std::string& bytes) {
    return KMutableData::mutableDataWithBytes(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------------------------
// Storage and the capacity rule

TEST(KDataTest, ConstDataOwnsCopiesAndLeavesBorrowedBytesAlone) {
    char source[] = "hello";
    KSmartPtr<KData> copy = KData::dataWithBytes(source, 5);
    // Changing the source after the factory call tells a real copy from a shared pointer: sharing
    // would make the next check read "jello".
    source[0] = 'j';
    EXPECT_EQ("hello", contents(copy));
    EXPECT_NE(static_cast<const void*>(source), copy->bytes());

    // The final false says the data does not own the block. The array lives on the stack, so
    // releasing it through the data would be an invalid free.
    KSmartPtr<KData> borrowed = KData::dataWithBytesNoCopy(source, 5, false);
    EXPECT_EQ(static_cast<const void*>(source), borrowed->bytes());
    borrowed = nullptr;  // must not free the stack array

    // Ownership of this block moves to the data object in the factory call below, so the test
    // itself must not release it. Getting the same address back shows that no copy was made.
    void* owned = memoryAllocate(3);
    std::memcpy(owned, "abc", 3);
    KSmartPtr<KData> taken = KData::dataWithOwnedBytes(owned, 3);
    EXPECT_EQ(owned, taken->bytes());
    void* handed = memoryAllocate(2);
    std::memcpy(handed, "xy", 2);
    // With true as the last argument the temporary data takes over the block, so no release
    // follows here either.
    EXPECT_EQ("xy", contents(KData::dataWithBytesNoCopy(handed, 2, true)));

    // A handed-over block of length 0 is not kept, but it must not leak either.
    KSmartPtr<KData> empty = KData::dataWithOwnedBytes(memoryAllocate(0), 0);
    EXPECT_EQ(nullptr, empty->bytes());
    EXPECT_EQ(0u, empty->length());
    // A zero length or a null source both give data with no buffer and length 0. In the null case
    // the stated length of 5 is dropped, so length() never promises bytes that do not exist.
    EXPECT_EQ(nullptr, KData::dataWithBytes("abc", 0)->bytes());
    EXPECT_EQ(nullptr, KData::dataWithBytes(nullptr, 5)->bytes());
    EXPECT_EQ(0u, KData::dataWithBytes(nullptr, 5)->length());

    EXPECT_STREQ("KConstData", copy->className());
    // Both concrete kinds answer to KData, but neither answers to the other, so a query for
    // KMutableData is a valid test for whether data may be changed.
    EXPECT_TRUE(kQueryClass<KData>(copy));
    EXPECT_FALSE(kQueryClass<KMutableData>(copy));
    KSmartPtr<KMutableData> m = KMutableData::mutableData();
    EXPECT_TRUE(kQueryClass<KData>(m));
    EXPECT_FALSE(kQueryClass<KConstData>(m));
}

TEST(KDataTest, CapacityFollowsThePowerOfTwoRule) {
    // One setLength call and the capacity expected right after it. The steps of a case run on the
    // same object, so each result depends on the capacity left by the step before.
    struct Step {
        uint64_t length;
        uint64_t capacity;
    };
    struct Case {
        const char* name;
        uint8_t flags;
        std::vector<Step> steps;
    };
    // Growing rounds up to a power of two: 9 bytes need 16 and 17 need 32. Shrinking is reluctant:
    // 15 bytes would fit in 16 but stay in 32, while 3 bytes bring the capacity down to 8. Length
    // 0 then keeps those 8. With no flags the capacity equals the length at each step.
    const Case cases[] = {
        {"grows and shrinks",
         KDataGrowthPowerOfTwo,
         {{0, 0}, {5, 8}, {9, 16}, {16, 16}, {17, 32}, {15, 32}, {3, 8}, {8, 8}, {0, 8}}},
        {"never shrinks", KDataGrowthPowerOfTwo | KDataGrowthNeverShrink, {{17, 32}, {15, 32}, {3, 32}, {0, 32}}},
        {"exact sizing", 0, {{10, 10}, {3, 3}, {0, 0}, {100, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KMutableData> data = KMutableData::mutableData();
        // The flags have to be set before the first setLength, since they decide how that call
        // sizes the buffer.
        data->growthFlags = c.flags;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.length);
            data->setLength(step.length);
            EXPECT_EQ(step.length, data->length());
            EXPECT_EQ(step.capacity, data->capacity());
            // The buffer pointer is null exactly when the capacity is 0, not when the length is 0.
            // After the step {0, 8} the data is empty but still has an address.
            EXPECT_EQ(step.capacity == 0, data->bytes() == nullptr);
        }
    }
}

TEST(KDataTest, SetLengthKeepsTheBytesThatStay) {
    KSmartPtr<KMutableData> data = mutableFrom("abcdefghijklmnopq");  // 17 bytes, capacity 32
    // Going from 17 to 3 bytes reduces the capacity from 32 to 8, so the three remaining bytes
    // must survive the move to a smaller buffer.
    data->setLength(3);
    EXPECT_EQ(8u, data->capacity());
    EXPECT_EQ("abc", contents(data));
    data->setLength(100);
    // Only the first three bytes are compared; the test makes no claim about the 97 that the
    // longer length adds.
    EXPECT_EQ(0, std::memcmp(data->bytes(), "abc", 3));
}

TEST(KDataTest, MutableFactories) {
    KSmartPtr<KMutableData> empty = KMutableData::mutableData();
    EXPECT_EQ(nullptr, empty->bytes());
    EXPECT_EQ(0u, empty->length());
    EXPECT_EQ(KDataGrowthPowerOfTwo, empty->growthFlags);
    EXPECT_EQ(0u, empty->hash());
    EXPECT_EQ("<data: >", text(empty->description()));

    // A requested capacity is taken as given: 1000 is not rounded up to 1024.
    KSmartPtr<KMutableData> reserved = KMutableData::dataWithCapacity(1000);
    EXPECT_EQ(1000u, reserved->capacity());
    EXPECT_EQ(0u, reserved->length());
    // The reservation does not outlast the first append under the default flags. Ten bytes call
    // for 16, so the capacity falls from 1000 to 16.
    reserved->appendBytes("0123456789", 10);
    EXPECT_EQ(16u, reserved->capacity());
    EXPECT_EQ("0123456789", contents(reserved));

    KSmartPtr<KMutableData> kept = KMutableData::dataWithCapacity(1000);
    // Adding the flag to the default ones is what preserves a reservation: the same append now
    // leaves all 1000 bytes in place.
    kept->growthFlags |= KDataGrowthNeverShrink;
    kept->appendBytes("0123456789", 10);
    EXPECT_EQ(1000u, kept->capacity());

    EXPECT_EQ(0u, KMutableData::dataWithCapacity(0)->capacity());
    EXPECT_EQ(nullptr, KMutableData::dataWithCapacity(0)->bytes());

    // Length and capacity differ here: 20 zeroed bytes count as content, and the power-of-two rule
    // rounds their storage to 32.
    KSmartPtr<KMutableData> zeros = KMutableData::dataWithLength(20);
    EXPECT_EQ(32u, zeros->capacity());
    EXPECT_EQ(std::string(20, '\0'), contents(zeros));

    EXPECT_EQ("xyz", contents(KMutableData::mutableDataWithBytes("xyz", 3)));
    // A null source yields empty data in this factory, whereas appendBytes with a null source does
    // extend the length.
    EXPECT_EQ(0u, KMutableData::mutableDataWithBytes(nullptr, 3)->length());
}

// ---------------------------------------------------------------------------------------------
// Editing

TEST(KDataTest, ReplaceRemoveAndAppend) {
    // The range given by location and length is cut out of start, and sourceLength bytes from
    // source take its place. The two lengths are independent, so the tail may move either way or
    // stay.
    struct Case {
        const char* name;
        std::string start;
        uint64_t location, length;
        const char* source;
        uint64_t sourceLength;
        std::string expected;
    };
    // In the first row "BC" gives way to five bytes and "D" moves from index 3 to 6. A bad range
    // is refused as a whole, not clipped. The overflow rows target sums that wrap: 2 + UINT64_MAX
    // becomes 1, which looks like a valid end, and 4 + (UINT64_MAX - 1) becomes 2, which looks
    // like a small new length.
    const Case cases[] = {
        {"grow in the middle", "ABCD", 1, 2, "12345", 5, "A12345D"},
        {"shrink in the middle", "ABCDEFGH", 1, 5, "xy", 2, "AxyGH"},
        {"same size", "ABCD", 1, 2, "xy", 2, "AxyD"},
        {"zero source equals remove", "ABCD", 1, 2, "", 0, "AD"},
        {"insert at the start", "ABCD", 0, 0, "xy", 2, "xyABCD"},
        {"append at the end", "ABCD", 4, 0, "xy", 2, "ABCDxy"},
        {"replace everything", "ABCD", 0, 4, "z", 1, "z"},
        {"into empty data", "", 0, 0, "abc", 3, "abc"},
        {"range past the end changes nothing", "ABCD", 3, 2, "xy", 2, "ABCD"},
        {"location past the end changes nothing", "ABCD", 5, 0, "xy", 2, "ABCD"},
        {"overflowing range changes nothing", "ABCD", 2, UINT64_MAX, "xy", 2, "ABCD"},
        {"overflowing source length changes nothing", "ABCD", 0, 0, "xy", UINT64_MAX - 1, "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KMutableData> data = mutableFrom(c.start);
        data->replaceBytesInRange(c.location, c.length, c.source, c.sourceLength);
        EXPECT_EQ(c.expected, contents(data));
    }

    KSmartPtr<KMutableData> a = mutableFrom("ABCD");
    KSmartPtr<KMutableData> b = mutableFrom("ABCD");
    // A null source is acceptable when its length is 0, and the edit then amounts to a removal.
    a->replaceBytesInRange(1, 2, nullptr, 0);
    b->removeBytesInRange(1, 2);
    EXPECT_TRUE(a->isEqual(b));

    struct RemoveCase {
        const char* name;
        uint64_t location, length;
        std::string expected;
    };
    // Removal follows the same all-or-nothing rule. Location 4 with length 3 ends at 7 in six
    // bytes, so even the two existing bytes stay. In the last row 1 + UINT64_MAX wraps to 0.
    const RemoveCase removals[] = {
        {"head", 0, 2, "CDEF"},
        {"tail", 4, 2, "ABCD"},
        {"nothing", 2, 0, "ABCDEF"},
        {"past the end", 4, 3, "ABCDEF"},
        {"overflowing", 1, UINT64_MAX, "ABCDEF"},
    };
    for (const RemoveCase& c : removals) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KMutableData> data = mutableFrom("ABCDEF");
        data->removeBytesInRange(c.location, c.length);
        EXPECT_EQ(c.expected, contents(data));
    }

    // Starts without a buffer, so the first append also has to allocate. Null data and a zero
    // length further down add nothing.
    KSmartPtr<KMutableData> appended = KMutableData::mutableData();
    appended->appendBytes("ab", 2);
    appended->appendByte('c');
    appended->appendData(KData::dataWithBytes("de", 2));
    appended->appendData(nullptr);
    appended->appendBytes("ignored", 0);
    EXPECT_EQ("abcde", contents(appended));
    appended->appendBytes(nullptr, 3);  // room only, left unwritten
    // Five bytes plus the three reserved make 8. Those three have no defined value, so the
    // comparison below stops after the first five.
    EXPECT_EQ(8u, appended->length());
    EXPECT_EQ(0, std::memcmp(appended->bytes(), "abcde", 5));
}

// Bytes taken from the data itself must survive the reallocation that the edit causes.
TEST(KDataTest, EditsWithTheDataItselfAsSource) {
    KSmartPtr<KMutableData> data = mutableFrom("abcdefgh");  // capacity 8, the next append reallocates
    // The doubled length of 16 no longer fits in 8 bytes, so the source pointer would dangle if
    // the old buffer were released before its bytes were copied.
    data->appendData(data);
    EXPECT_EQ("abcdefghabcdefgh", contents(data));

    KSmartPtr<KMutableData> inner = mutableFrom("0123456789");
    const uint8_t* bytes = static_cast<const uint8_t*>(inner->bytes());
    // Replaces "2" with "56789", taken from the same buffer: "01" + "56789" + "3456789". The
    // source lies in the tail, which this edit shifts four places to the right, so reading it at
    // its old address after the shift would give the wrong bytes.
    inner->replaceBytesInRange(2, 1, bytes + 5, 5);
    EXPECT_EQ("01567893456789", contents(inner));

    KSmartPtr<KMutableData> shrinking = mutableFrom("0123456789");
    // Fetched again because the earlier pointer belongs to another object's buffer.
    bytes = static_cast<const uint8_t*>(shrinking->bytes());
    // Drops "012345" and puts "789" in front of the tail "6789". The result has 7 bytes, so the
    // source at indexes 7 to 9 lies beyond the new end and must be read before the buffer is cut.
    shrinking->replaceBytesInRange(0, 6, bytes + 7, 3);
    EXPECT_EQ("7896789", contents(shrinking));

    KSmartPtr<KMutableData> target = mutableFrom("old");
    // Assigning data to itself must not clear the destination first, as that would destroy the
    // source too.
    target->setData(target);
    EXPECT_EQ("old", contents(target));
    target->setData(KData::dataWithBytes("a longer replacement", 20));
    EXPECT_EQ("a longer replacement", contents(target));
    // Null counts as empty data here and clears the old content.
    target->setData(nullptr);
    EXPECT_EQ(0u, target->length());
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(KDataTest, GetBytesAndSubdata) {
    KSmartPtr<KData> data = KData::dataWithBytes("abcdef", 6);
    char buffer[10];
    // The dashes make bytes that getBytes did not write visible. A request for 10 copies the 6
    // available and leaves four dashes, with no zero filling or terminator.
    std::memset(buffer, '-', sizeof buffer);
    data->getBytes(buffer, sizeof buffer);
    EXPECT_EQ("abcdef----", std::string(buffer, sizeof buffer));
    std::memset(buffer, '-', sizeof buffer);
    data->getBytes(buffer, 2);
    EXPECT_EQ("ab--------", std::string(buffer, sizeof buffer));
    // This call and the next have no result to compare; they need only return normally with a null
    // destination and with empty data.
    data->getBytes(nullptr, 4);
    KMutableData::mutableData()->getBytes(buffer, 4);

    struct Case {
        const char* name;
        uint64_t location, length;
        const char* expected;  // null: rejected
    };
    // Location 6 is valid in six bytes as long as the length is 0, and gives empty data, not null.
    // Location 7 is rejected even with length 0. In the last row 2 + UINT64_MAX wraps to 1, so a
    // plain comparison of the sum would let it through.
    const Case cases[] = {
        {"middle", 1, 3, "bcd"},
        {"whole", 0, 6, "abcdef"},
        {"empty", 6, 0, ""},
        {"past the end", 4, 3, nullptr},
        {"location past the end", 7, 0, nullptr},
        {"overflowing", 2, UINT64_MAX, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KData> sub = data->subdataWithRange(c.location, c.length);
        if (!c.expected) {
            EXPECT_FALSE(sub);
            continue;
        }
        ASSERT_TRUE(sub);
        // A slice is immutable data, whatever it was taken from in the code that uses it.
        EXPECT_STREQ("KConstData", sub->className());
        EXPECT_EQ(c.expected, contents(sub));
    }
    EXPECT_EQ(0u, KMutableData::mutableData()->subdataWithRange(0, 0)->length());
}

TEST(KDataTest, SearchForBytes) {
    KSmartPtr<KData> data = KData::dataWithBytes("abcabcxyz", 9);
    // Ranges are written as {location, length}. A match is reported as a position in the whole
    // data, not relative to the searched range.
    struct Case {
        const char* name;
        const char* needle;
        uint64_t options;
        KRange range;
        KRange expected;
    };
    const KRange none = KRange::notFound();
    // Range {2, 7} skips the "bc" at 1 and finds the one at 4. Range {0, 8} stops before index 8,
    // where "xyz" ends, so there is no match. Anchored searches accept a match at either edge of
    // the range: in {1, 4}, which covers "bcab", "ab" is found at 3.
    const Case cases[] = {
        {"first match", "bc", 0, {0, 9}, {1, 2}},
        {"inside a range", "bc", 0, {2, 7}, {4, 2}},
        {"range end is exclusive", "xyz", 0, {0, 8}, none},
        {"absent", "zz", 0, {0, 9}, none},
        {"empty needle matches at the location", "", 0, {3, 2}, {3, 0}},
        {"needle longer than the range", "abca", 0, {0, 3}, none},
        {"needle longer than the data", "abcabcxyz!", 0, {0, 9}, none},
        {"range beyond the data", "a", 0, {5, 5}, none},
        {"overflowing range", "a", 0, {1, UINT64_MAX}, none},
        {"anchored at the start", "abc", KDataSearchAnchored, {0, 9}, {0, 3}},
        {"anchored at the end", "xyz", KDataSearchAnchored, {0, 9}, {6, 3}},
        {"anchored ignores the middle", "cab", KDataSearchAnchored, {0, 9}, none},
        {"anchored end of a range", "ab", KDataSearchAnchored, {1, 4}, {3, 2}},
        {"other option bits are ignored", "bc", 1 | 4 | 8, {0, 9}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // strlen suits these needles because none contains a zero byte; the empty one arrives as
        // length 0.
        KRange r = data->rangeOfBytesInRange(c.needle, std::strlen(c.needle), c.options, c.range);
        EXPECT_EQ(c.expected.location, r.location);
        EXPECT_EQ(c.expected.length, r.length);
    }
    // The marker is the largest signed 64-bit value, so it stays positive if stored in an int64_t.
    EXPECT_EQ(KNotFound, 0x7fffffffffffffffULL);
    EXPECT_EQ(KMakeRange(6, 3), data->rangeOfBytes("xyz", 3, 0));
    EXPECT_EQ(none, data->rangeOfBytes("abcabcxyz!", 10, 0));
    // Starting at 1 skips the "abc" at the beginning, so the second one at 3 is found.
    EXPECT_EQ(KMakeRange(3, 3), data->rangeOfData(KData::dataWithBytes("abc", 3), 0, KMakeRange(1, 8)));
    EXPECT_EQ(none, data->rangeOfData(nullptr, 0, KMakeRange(0, 9)));
    EXPECT_EQ(none, KMutableData::mutableData()->rangeOfBytes("a", 1, 0));
}

TEST(KDataTest, EqualityAcrossImplementations) {
    KSmartPtr<KData> constant = KData::dataWithBytes("abc", 3);
    KSmartPtr<KMutableData> changing = mutableFrom("abc");
    EXPECT_TRUE(constant->isEqual(changing));
    EXPECT_TRUE(changing->isEqual(constant));
    // Equal data must have equal hashes across both classes, otherwise a hash lookup could miss a
    // match held in the other kind.
    EXPECT_EQ(constant->hash(), changing->hash());
    EXPECT_FALSE(constant->isEqual(KData::dataWithBytes("abd", 3)));
    EXPECT_FALSE(constant->isEqual(KData::dataWithBytes("ab", 2)));
    EXPECT_FALSE(constant->isEqual(nullptr));
    // Equality needs the other object to be data: a string with the same three characters does not
    // qualify.
    EXPECT_FALSE(constant->isEqual(KSTR("abc")));
    EXPECT_TRUE(KMutableData::mutableData()->isEqual(KData::dataWithBytes(nullptr, 0)));
    // An allocated buffer of length 0 equals no buffer at all.
    KSmartPtr<KMutableData> emptied = mutableFrom("abc");
    emptied->setLength(0);
    EXPECT_TRUE(emptied->isEqual(KMutableData::mutableData()));
}

TEST(KDataTest, HashOfTheFirstWords) {
    // The multiplier 7 is odd, so these 200 bytes are all different. Equal words would cancel out
    // in an XOR and could hide a word that was skipped.
    std::string bytes(200, '\0');
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<char>(i * 7 + 1);
    // memcpy reads the word in the machine's own byte order without requiring an aligned address.
    auto word = [&](size_t offset) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + offset, 8);
        return w;
    };
    uint64_t sixteen = 0;
    for (int i = 0; i < 16; i++)
        sixteen ^= word(8 * i);
    struct Case {
        const char* name;
        size_t length;
        uint64_t expected;
    };
    // The hash is the XOR of the complete 8-byte words and the length. For 21 bytes, two words
    // take part and the last 5 bytes count only through the length. At most 16 words, or 128
    // bytes, are read.
    const Case cases[] = {
        {"shorter than a word hashes to its length", 3, 3},
        {"one word", 8, word(0) ^ 8},
        {"two words and a tail", 21, word(0) ^ word(8) ^ 21},
        {"only the first 128 bytes count", 200, sixteen ^ 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, KData::dataWithBytes(bytes.data(), c.length)->hash());
    }
    EXPECT_EQ(3u, KData::dataWithBytes("abc", 3)->hash());
    std::string other = bytes;
    // Index 150 lies past the first 128 bytes, so both hashes agree although the contents differ.
    // An equal hash therefore never proves equality.
    other[150] ^= 0x55;
    EXPECT_EQ(KData::dataWithBytes(bytes.data(), 200)->hash(), KData::dataWithBytes(other.data(), 200)->hash());
}

TEST(KDataTest, DescriptionAndHexText) {
    // The length must be passed explicitly because the literal begins with a zero byte.
    // Descriptions use capital hex digits, while hexString() uses small ones.
    EXPECT_EQ("<data: 000AFF>", text(KData::dataWithBytes("\x00\x0a\xff", 3)->description()));
    EXPECT_EQ("<data: >", text(KData::dataWithBytes(nullptr, 0)->description()));
    // 63 bytes is the longest content a description spells out. One byte more switches to the
    // summary that gives only the count.
    std::string sixtyThree(63, '\xab');
    std::string hexDigits;
    for (int i = 0; i < 63; i++)
        hexDigits += "AB";
    EXPECT_EQ("<data: " + hexDigits + ">", text(KData::dataWithBytes(sixtyThree.data(), 63)->description()));
    std::string sixtyFour(64, 'x');
    EXPECT_EQ("<data: huge amount (64) of uninteresting bytes>",
              text(KData::dataWithBytes(sixtyFour.data(), 64)->description()));

    EXPECT_EQ("00ab7f", text(KData::dataWithBytes("\x00\xab\x7f", 3)->hexString()));
    EXPECT_EQ("", text(KMutableData::mutableData()->hexString()));
    EXPECT_EQ(std::string("a\0b", 3), KData::dataWithBytes("a\0b", 3)->byteString());
    EXPECT_EQ("", KMutableData::mutableData()->byteString());
}

TEST(KDataTest, DecodingHexText) {
    struct Case {
        const char* name;
        const char* hex;
        const char* bytes;  // null: no data
        size_t length;
    };
    // Decoding is all or nothing: "00112x" has two good pairs before the bad one and still yields
    // no data. Empty text is valid and gives empty data, which is why the table keeps "" apart
    // from null.
    const Case cases[] = {
        {"mixed case", "0A0b", "\x0a\x0b", 2},
        {"all digits", "0123456789abcdefABCDEF", "\x01\x23\x45\x67\x89\xab\xcd\xef\xab\xcd\xef", 11},
        {"empty", "", "", 0},
        {"odd length", "abc", nullptr, 0},
        {"not a digit", "0g", nullptr, 0},
        {"bad digit late", "00112x", nullptr, 0},
        {"space", "0a 0b", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KData> fromC = KData::dataWithHexCString(c.hex);
        KSmartPtr<KData> fromString = KData::dataWithHexString(KString::stringWithUTF8String(c.hex));
        if (!c.bytes) {
            EXPECT_FALSE(fromC);
            EXPECT_FALSE(fromString);
            continue;
        }
        ASSERT_TRUE(fromC);
        ASSERT_TRUE(fromString);
        EXPECT_EQ(std::string(c.bytes, c.length), contents(fromC));
        EXPECT_EQ(std::string(c.bytes, c.length), contents(fromString));
    }
    // Decoding and encoding again returns the same bytes, but the capital "A" comes back small.
    EXPECT_EQ("0a0b", text(KData::dataWithHexCString("0A0b")->hexString()));
    EXPECT_FALSE(KData::dataWithHexCString(nullptr));
    EXPECT_FALSE(KData::dataWithHexString(nullptr));
    // Four characters make an even length, so it is the zero that causes the rejection. Stopping
    // at the zero would wrongly decode "ab" as one byte.
    const uint16_t withZero[] = {'a', 'b', 0, 'c'};
    KSmartPtr<KMutableString> zeroInside = KMutableString::mutableString();
    zeroInside->appendCharacters(withZero, 4);
    EXPECT_FALSE(KData::dataWithHexString(zeroInside));
}

TEST(KDataTest, CopiesKeepTheirKind) {
    KSmartPtr<KMutableData> original = mutableFrom("abc");
    // The method called decides the kind, not the original: copy() on mutable data gives constant
    // data, and mutableCopy() on constant data gives mutable data.
    KSmartPtr<KObject> copy = original->copy();
    KSmartPtr<KObject> mutableCopy = KData::dataWithBytes("abc", 3)->mutableCopy();
    EXPECT_STREQ("KConstData", copy->className());
    EXPECT_STREQ("KMutableData", mutableCopy->className());
    EXPECT_TRUE(original->isEqual(copy));
    EXPECT_TRUE(original->isEqual(mutableCopy));
    // Changing the original after copying shows that the copy does not follow later edits.
    original->appendByte('d');
    EXPECT_EQ("abc", contents(kQueryClass<KData>(copy)));
}

// ---------------------------------------------------------------------------------------------
// Files and streams

class KDataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be a writable array, since mkstemp replaces the X characters in place with the
        // name it chose.
        char pattern[] = "/tmp/kdatatestXXXXXX";
        int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        // Only the unique name is needed; later steps open the file again by its path.
        close(fd);
        m_path = pattern;
    }
    void TearDown() override { unlink(m_path.c_str()); }
    // Opening with "wb" truncates the file, so a test can write several contents in turn without
    // leftovers. Closing flushes the bytes before the data class reads them.
    void write(const std::string& bytes) {
        FILE* f = std::fopen(m_path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    KSmartPtr<KString> path() { return KString::stringWithUTF8String(m_path.c_str()); }
    std::string m_path;
};

TEST_F(KDataFileTest, ReadsWholeFilesOfAnySize) {
    // The middle sizes lie just below, at and just above 2048, where a loop reading in blocks
    // could lose or repeat a byte. Size 0 must give empty data, not null.
    const size_t sizes[] = {0, 1, 2047, 2048, 2049, 10000};
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; i++)
            bytes[i] = static_cast<char>(i * 31);
        write(bytes);
        KSmartPtr<KMutableData> data = KData::dataWithContentsOfFile(path());
        ASSERT_TRUE(data);
        EXPECT_STREQ("KMutableData", data->className());
        EXPECT_EQ(bytes, contents(data));
    }
}

TEST_F(KDataFileTest, FilesThatReportNoSizeAreReadToTheEnd) {
    // Linux generates this file when it is read and reports its size as 0, so a reader that
    // trusted the size would return nothing.
    KSmartPtr<KMutableData> status = KData::dataWithContentsOfFile(KSTR("/proc/self/status"));
    ASSERT_TRUE(status);
    // The text differs from run to run, so the check only looks for a label that is always in it.
    EXPECT_NE(KNotFound, status->rangeOfBytes("Pid:", 4, 0).location);
}

TEST_F(KDataFileTest, UnreadablePathsGiveNull) {
    EXPECT_FALSE(KData::dataWithContentsOfFile(KSTR("/nonexistent/velmora/file")));
    EXPECT_FALSE(KData::dataWithContentsOfFile(KSTR("/tmp")));  // a directory opens but does not read
    EXPECT_FALSE(KData::dataWithContentsOfFile(nullptr));
}

TEST(KDataStreamTest, ReadsUpToTheEndOfTheStream) {
    struct Case {
        const char* name;
        std::vector<ScriptedInputStream::Step> reads;
        const char* expected;  // null: no data
    };
    // Must outlive the table, which holds a pointer to its characters as the expected value.
    const std::string big(5000, 'q');
    // An error discards what was read before it: "ab" arrives in the last case, yet the result is
    // null. A stream with no scripted reads ends at once and gives empty data.
    const Case cases[] = {
        {"empty stream", {}, ""},
        {"small pieces", {{KResultOK, "ab"}, {KResultOK, "cd"}}, "abcd"},
        {"more than one chunk", {{KResultOK, big}}, big.c_str()},
        {"failure mid-way", {{KResultOK, "ab"}, {KResultConnectionReset, ""}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new stream for each case, because the reads are queued on the stream object itself.
        KSmartPtr<ScriptedInputStream> stream = kNew<ScriptedInputStream>();
        for (const auto& step : c.reads)
            stream->addRead(step.result, step.bytes);
        KSmartPtr<KMutableData> data = KData::dataWithContentsOfStream(stream);
        if (!c.expected) {
            EXPECT_FALSE(data);
            continue;
        }
        ASSERT_TRUE(data);
        EXPECT_EQ(c.expected, contents(data));
    }
    EXPECT_FALSE(KData::dataWithContentsOfStream(nullptr));
}

}  // namespace
