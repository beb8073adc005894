/*
 * Checks the byte layout, text forms, parsing and comparison of GUIDs, then the random source that
 * fills them. Most GUID tests share one value whose byte i equals i, so a misplaced byte shows up
 * directly in the expected text. The random tests swap the device paths, which are global to the
 * process, and read the captured log lines from gLog. The paths therefore have to be put back
 * before the next test draws random bytes.
 */
#include "core/KGUID.h"
#include "core/KData.h"
#include "core/KRandom.h"
#include "core/KString.h"

#include "../TestLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

// Copies the characters, so the result does not depend on the temporary string object usually
// passed in.
std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

// The lowest byte of each half comes first in memory, so 0x0706050403020100 is stored as 00 01 02
// up to 07.
KSmartPtr<KGUID> sequentialGUID() { return KGUID::GUIDWithHalves(0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL); }

TEST(KGUID, TextFormsFollowTheStructureLayout) {
    KSmartPtr<KGUID> guid = sequentialGUID();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(guid->bytes()[i], i);
    // The first three groups print as little-endian integers, so bytes 00 01 02 03 read 03020100;
    // the last eight bytes print in memory order.
    EXPECT_EQ(text(guid->stringValue()), "03020100-0504-0706-0809-0A0B0C0D0E0F");
    EXPECT_EQ(text(guid->description()), "{03020100-0504-0706-0809-0A0B0C0D0E0F}");
    EXPECT_EQ(text(KGUID::GUIDWithInt(1)->stringValue()), "00000000-0000-0000-0000-000000000001");
    // The integer fills the last four bytes, highest first, and its sign is not extended: -2 gives
    // FFFFFFFE with zeros before it.
    EXPECT_EQ(text(KGUID::GUIDWithInt(-2)->stringValue()), "00000000-0000-0000-0000-0000FFFFFFFE");
    KSmartPtr<KData> data = guid->data();
    ASSERT_EQ(data->length(), 16u);
    EXPECT_EQ(std::memcmp(data->bytes(), guid->bytes(), 16), 0);
}

TEST(KGUID, ParsingTable) {
    struct Row {
        const char* text;
        bool parses;
    };
    // Blanks around the text and either letter case are accepted, but the braces that
    // description() adds are not.
    const Row rows[] = {
        {"03020100-0504-0706-0809-0a0b0c0d0e0f", true},
        {"  03020100-0504-0706-0809-0A0B0C0D0E0F \n", true},
        {"03020100-0504-0706-0809-0A0B0C0D0E0Ftrailing", true},  // text after the sixteen values is ignored
        {"{03020100-0504-0706-0809-0A0B0C0D0E0F}", false},
        {"03020100-0504-0706-0809-0A0B0C0D0E", false},
        {"03020100050407060809-0A0B0C0D0E0F", false},
        {"", false},
        {"not a guid", false},
    };
    for (const Row& row : rows) {
        KSmartPtr<KGUID> guid = KGUID::GUIDWithString(KString::stringWithUTF8String(row.text));
        EXPECT_EQ(bool(guid), row.parses) << row.text;
        if (guid && row.parses) {
            EXPECT_TRUE(guid->isEqual(sequentialGUID())) << row.text;
        }
    }
    EXPECT_FALSE(KGUID::GUIDWithString(nullptr));
    // A text without a UTF-8 form: a GUID followed by a lone surrogate.
    KSmartPtr<KMutableString> broken =
        KMutableString::mutableStringWithString(KString::stringWithUTF8String("03020100-0504-0706-0809-0A0B0C0D0E0F"));
    // Trailing text alone would be ignored, so the failure below comes from the missing UTF-8
    // form.
    broken->appendCharacter(0xD800);
    EXPECT_FALSE(KGUID::GUIDWithString(broken));
}

TEST(KGUID, EqualityHashAndCopies) {
    KSmartPtr<KGUID> a = sequentialGUID(), b = sequentialGUID();
    EXPECT_TRUE(a->isEqual(b));
    EXPECT_EQ(a->hash(), b->hash());
    // The hash is the XOR of the four 32-bit words. Here each pair gives 0x04040404, so the total
    // is 0.
    EXPECT_EQ(a->hash(), uint64_t(0x03020100u ^ 0x07060504u ^ 0x0B0A0908u ^ 0x0F0E0D0Cu));
    EXPECT_FALSE(a->isEqual(a->stringValue()));
    EXPECT_FALSE(a->isEqual(KGUID::GUIDWithInt(1)));
    KSmartPtr<KObject> copy = a->copy();
    EXPECT_NE(copy.get(), a.get());
    EXPECT_TRUE(copy->isEqual(a));
    EXPECT_FALSE(a->mutableCopy());
}

// Random GUIDs carry no version or variant bits of their own (all 128 bits come from the
// device), round-trip through their text and do not repeat.
TEST(KGUID, RandomGUIDsRoundTripAndAreUnique) {
    std::unordered_set<std::string> seen;
    seen.reserve(1100000);
    int versionNibbles[16] = {0};
    for (int i = 0; i < 1000000; ++i) {
        KSmartPtr<KGUID> guid = KGUID::randomGUID();
        // The explicit length keeps zero bytes in the key; without it the text would end at the
        // first one.
        std::string bytes(reinterpret_cast<const char*>(guid->bytes()), 16);
        ASSERT_TRUE(seen.insert(bytes).second) << "repeated at " << i;
        // The high half of byte 7 is the first digit of the third group. Each value is expected
        // 62500 times in a million, and the check below asks for more than 56250.
        versionNibbles[guid->bytes()[7] >> 4]++;
        if (i % 10000 == 0) {
            KSmartPtr<KString> form = guid->stringValue();
            ASSERT_EQ(form->length(), 36u);
            EXPECT_TRUE(KGUID::GUIDWithString(form)->isEqual(guid));
        }
    }
    // Every version nibble turns up about equally often: nothing fixes those bits.
    for (int count : versionNibbles)
        EXPECT_GT(count, 1000000 / 16 * 9 / 10);
}

TEST(KRandom, FillsFromTheSystemDevice) {
    uint8_t first[64], second[64];
    std::memset(first, 0, sizeof first);
    std::memset(second, 0, sizeof second);
    ASSERT_EQ(KRandom::fillRandomBytes(first, sizeof first), 0);
    ASSERT_EQ(KRandom::fillRandomBytes(second, sizeof second), 0);
    EXPECT_NE(std::memcmp(first, second, sizeof first), 0);
    EXPECT_EQ(KRandom::fillRandomBytes(first, 0), 0);
}

bool loggedAt3(const std::string& message) {
    for (const LogLine& line : gLog)
        if (line.module == "KRandom" && line.level == 3 && line.message == message)
            return true;
    return false;
}

TEST(KRandom, FailingDevicesFallBackAndAreLogged) {
    LogCapture capture;
    KRandom::setDevicePathsForTesting("/nonexistent/urandom", "/nonexistent/random");
    uint8_t buffer[16];
    EXPECT_EQ(KRandom::fillRandomBytes(buffer, sizeof buffer), -1);
    EXPECT_TRUE(loggedAt3("error opening system RNG."));
    // Emptied so that the count below covers the two GUIDs alone, one KRandom line for each.
    gLog.clear();
    // A GUID is still made, from random().
    KSmartPtr<KGUID> a = KGUID::randomGUID(), b = KGUID::randomGUID();
    EXPECT_FALSE(a->isEqual(b));
    EXPECT_EQ(std::count_if(gLog.begin(), gLog.end(), [](const LogLine& l) { return l.module == "KRandom"; }), 2);
    // An empty device reads nothing.
    KRandom::setDevicePathsForTesting("/dev/null", nullptr);
    gLog.clear();
    EXPECT_EQ(KRandom::fillRandomBytes(buffer, sizeof buffer), -1);
    EXPECT_TRUE(loggedAt3("error reading system RNG, requested 16, remains 16."));
    // Null paths bring back a working device, as the next fill shows; the paths would otherwise
    // stay on /dev/null for later tests.
    KRandom::setDevicePathsForTesting(nullptr, nullptr);
    EXPECT_EQ(KRandom::fillRandomBytes(buffer, sizeof buffer), 0);
}

TEST(KRandom, SeededSequencesRepeat) {
    // Made before the seed is set, so the time seeding is over and cannot replace 42.
    KRandom::randomNumber();  // the first call seeds from the time
    KRandom::setSeed(42);
    long a = KRandom::randomNumber(), b = KRandom::randomNumber();
    KRandom::setSeed(42);
    EXPECT_EQ(KRandom::randomNumber(), a);
    EXPECT_EQ(KRandom::randomNumber(), b);
}

}  // namespace
