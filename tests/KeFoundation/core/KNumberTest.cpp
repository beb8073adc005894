#include "core/KNumber.h"
#include "KeFoundationRegistry.h"
#include "core/KNull.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <set>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using Maker = std::function<KSmartPtr<KNumber>()>;

std::string text(KString* s) { return s ? s->UTF8String() : std::string("(null)"); }

TEST(KNumberTest, FactoriesChooseTheNarrowestKindAndShareSmallValues) {
    struct Case {
        const char* name;
        Maker make;
        KNumberType type;
        bool shared;
    };
    const Case cases[] = {
        {"bool true", [] { return KNumber::numberWithBool(true); }, KNumberTypeBool, true},
        {"int 5", [] { return KNumber::numberWithInt(5); }, KNumberTypeInt32, true},
        {"int 0", [] { return KNumber::numberWithInt(0); }, KNumberTypeInt32, true},
        {"int 9", [] { return KNumber::numberWithInt(9); }, KNumberTypeInt32, true},
        {"int 10", [] { return KNumber::numberWithInt(10); }, KNumberTypeInt32, false},
        {"int -1", [] { return KNumber::numberWithInt(-1); }, KNumberTypeInt32, false},
        {"uchar 7", [] { return KNumber::numberWithUnsignedChar(7); }, KNumberTypeInt32, true},
        {"uchar 200", [] { return KNumber::numberWithUnsignedChar(200); }, KNumberTypeInt32, false},
        {"uint 3", [] { return KNumber::numberWithUnsignedInt(3); }, KNumberTypeInt32, true},
        {"uint 2147483647", [] { return KNumber::numberWithUnsignedInt(2147483647u); }, KNumberTypeInt32, false},
        {"uint 2147483648", [] { return KNumber::numberWithUnsignedInt(2147483648u); }, KNumberTypeUInt32, false},
        {"uint 4294967295", [] { return KNumber::numberWithUnsignedInt(4294967295u); }, KNumberTypeUInt32, false},
        {"longlong 4", [] { return KNumber::numberWithLongLong(4); }, KNumberTypeInt32, true},
        {"longlong -5", [] { return KNumber::numberWithLongLong(-5); }, KNumberTypeInt32, false},
        {"longlong int32 min", [] { return KNumber::numberWithLongLong(INT32_MIN); }, KNumberTypeInt32, false},
        {"longlong below int32", [] { return KNumber::numberWithLongLong(-2147483649LL); }, KNumberTypeInt64, false},
        {"longlong 5000000000", [] { return KNumber::numberWithLongLong(5000000000LL); }, KNumberTypeInt64, false},
        {"long 2", [] { return KNumber::numberWithLong(2); }, KNumberTypeInt32, true},
        {"long 5000000000", [] { return KNumber::numberWithLong(5000000000L); }, KNumberTypeInt64, false},
        {"ulonglong 8", [] { return KNumber::numberWithUnsignedLongLong(8); }, KNumberTypeInt32, true},
        {"ulonglong 2147483647", [] { return KNumber::numberWithUnsignedLongLong(2147483647u); }, KNumberTypeInt32,
         false},
        {"ulonglong 2147483648", [] { return KNumber::numberWithUnsignedLongLong(2147483648u); }, KNumberTypeUInt32,
         false},
        {"ulonglong 4294967294", [] { return KNumber::numberWithUnsignedLongLong(4294967294u); }, KNumberTypeUInt32,
         false},
        {"ulonglong 4294967295", [] { return KNumber::numberWithUnsignedLongLong(4294967295u); }, KNumberTypeUInt64,
         false},
        {"ulonglong max", [] { return KNumber::numberWithUnsignedLongLong(UINT64_MAX); }, KNumberTypeUInt64, false},
        {"float 1", [] { return KNumber::numberWithFloat(1.0f); }, KNumberTypeFloat, false},
        {"double 0", [] { return KNumber::numberWithDouble(0.0); }, KNumberTypeDouble, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KNumber> first = c.make();
        KSmartPtr<KNumber> second = c.make();
        ASSERT_TRUE(first);
        EXPECT_EQ(c.type, first->type());
        EXPECT_EQ(c.shared, first.get() == second.get());
        EXPECT_TRUE(first->isEqual(second));
    }
    EXPECT_EQ(KNumber::trueNumber().get(), KNumber::numberWithBool(true).get());
    EXPECT_EQ(KNumber::falseNumber().get(), KNumber::numberWithBool(false).get());
    EXPECT_EQ(KNumber::numberWithInt(3).get(), KNumber::numberWithUnsignedLongLong(3).get());
    EXPECT_STREQ("KNumber", KNumber::trueNumber()->className());
}

TEST(KNumberTest, ConversionsBetweenKinds) {
    struct Case {
        const char* name;
        Maker make;
        bool b;
        int32_t i;
        uint32_t u;
        int64_t ll;
        uint64_t ull;
        double d;
    };
    const Case cases[] = {
        {"true", [] { return KNumber::trueNumber(); }, true, 1, 1, 1, 1, 1.0},
        {"int32 -1", [] { return KNumber::numberWithInt(-1); }, true, -1, 4294967295u, -1, UINT64_MAX, -1.0},
        {"int64 5000000000", [] { return KNumber::numberWithLongLong(5000000000LL); }, true, 705032704, 705032704u,
         5000000000LL, 5000000000ULL, 5e9},
        {"uint32 3000000000", [] { return KNumber::numberWithUnsignedInt(3000000000u); }, true, -1294967296,
         3000000000u, 3000000000LL, 3000000000ULL, 3e9},
        {"uint64 max", [] { return KNumber::numberWithUnsignedLongLong(UINT64_MAX); }, true, -1, 4294967295u, -1,
         UINT64_MAX, 18446744073709551616.0},
        {"double 2.7", [] { return KNumber::numberWithDouble(2.7); }, true, 2, 2, 2, 2, 2.7},
        {"double -2.7", [] { return KNumber::numberWithDouble(-2.7); }, true, -2, 4294967294u, -2, UINT64_MAX - 1,
         -2.7},
        {"double 0", [] { return KNumber::numberWithDouble(0.0); }, false, 0, 0, 0, 0, 0.0},
        {"float 1.5", [] { return KNumber::numberWithFloat(1.5f); }, true, 1, 1, 1, 1, 1.5},
        {"double 2^63 reads as unsigned", [] { return KNumber::numberWithDouble(9223372036854775808.0); }, true,
         INT32_MAX, 4294967295u, INT64_MAX, 9223372036854775808ULL, 9223372036854775808.0},
        {"double 1e30 saturates", [] { return KNumber::numberWithDouble(1e30); }, true, INT32_MAX, 4294967295u,
         INT64_MAX, UINT64_MAX, 1e30},
        {"double -1e30 saturates", [] { return KNumber::numberWithDouble(-1e30); }, true, INT32_MIN, 0, INT64_MIN,
         9223372036854775808ULL, -1e30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KNumber> n = c.make();
        EXPECT_EQ(c.b, n->boolValue());
        EXPECT_EQ(c.i, n->intValue());
        EXPECT_EQ(c.u, n->unsignedIntValue());
        EXPECT_EQ(c.ll, n->longLongValue());
        EXPECT_EQ(c.ll, static_cast<int64_t>(n->longValue()));
        EXPECT_EQ(c.ull, n->unsignedLongLongValue());
        EXPECT_DOUBLE_EQ(c.d, n->doubleValue());
        EXPECT_FLOAT_EQ(static_cast<float>(c.d), n->floatValue());
    }

    // Not a number has no integer reading; it must not be undefined either.
    KSmartPtr<KNumber> nan = KNumber::numberWithDouble(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(nan->boolValue());
    EXPECT_EQ(0, nan->intValue());
    EXPECT_EQ(0, nan->longLongValue());
    EXPECT_TRUE(std::isnan(nan->floatValue()));
}

TEST(KNumberTest, KindPredicates) {
    struct Case {
        const char* name;
        Maker make;
        bool integer, real, int32, fitsUnsigned;
    };
    const Case cases[] = {
        {"bool", [] { return KNumber::trueNumber(); }, false, false, false, false},
        {"int32 7", [] { return KNumber::numberWithInt(7); }, true, false, true, true},
        {"int32 -7", [] { return KNumber::numberWithInt(-7); }, true, false, true, false},
        {"int64", [] { return KNumber::numberWithLongLong(1LL << 40); }, true, false, false, false},
        {"uint32", [] { return KNumber::numberWithUnsignedInt(4000000000u); }, true, false, false, true},
        {"uint64", [] { return KNumber::numberWithUnsignedLongLong(UINT64_MAX); }, true, false, false, false},
        {"float", [] { return KNumber::numberWithFloat(1); }, false, true, false, false},
        {"double", [] { return KNumber::numberWithDouble(1); }, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KNumber> n = c.make();
        EXPECT_EQ(c.integer, n->isIntegerType());
        EXPECT_EQ(c.real, n->isFloatType());
        EXPECT_EQ(c.int32, n->isInt32Type());
        EXPECT_EQ(c.fitsUnsigned, n->fitsUnsignedInt());
    }
}

TEST(KNumberTest, StringValueAndDescription) {
    struct Case {
        const char* name;
        Maker make;
        const char* expected;
    };
    const Case cases[] = {
        {"true", [] { return KNumber::trueNumber(); }, "true"},
        {"false", [] { return KNumber::falseNumber(); }, "false"},
        {"int32", [] { return KNumber::numberWithInt(-42); }, "-42"},
        {"int64 -3 is stored as int32", [] { return KNumber::numberWithLongLong(-3); }, "-3"},
        {"int64", [] { return KNumber::numberWithLongLong(-5000000000LL); }, "-5000000000"},
        {"uint32", [] { return KNumber::numberWithUnsignedInt(4294967295u); }, "4294967295"},
        {"uint64", [] { return KNumber::numberWithUnsignedLongLong(UINT64_MAX); }, "18446744073709551615"},
        {"double", [] { return KNumber::numberWithDouble(0.5); }, "0.500000"},
        {"float widened", [] { return KNumber::numberWithFloat(0.25f); }, "0.250000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KNumber> n = c.make();
        EXPECT_EQ(c.expected, text(n->stringValue()));
        EXPECT_EQ(c.expected, text(n->description()));
    }
}

// Numbers are dictionary keys: whatever isEqual accepts must hash alike.
TEST(KNumberTest, EqualityAcrossKindsAndMatchingHashes) {
    struct Case {
        const char* name;
        Maker a;
        Maker b;
        bool equal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"uint32 and int64 3000000000", [] { return KNumber::numberWithUnsignedInt(3000000000u); },
         [] { return KNumber::numberWithLongLong(3000000000LL); }, true},
        {"int32 -1 and int64 -1", [] { return KNumber::numberWithInt(-1); },
         [] { return KNumber::numberWithLongLong(-1); }, true},
        {"uint64 max and int64 -1 share their 64 bits", [] { return KNumber::numberWithUnsignedLongLong(UINT64_MAX); },
         [] { return KNumber::numberWithLongLong(-1); }, true},
        {"uint32 4294967294 and uint64 4294967294", [] { return KNumber::numberWithUnsignedInt(4294967294u); },
         [] { return KNumber::numberWithUnsignedLongLong(4294967294u); }, true},
        {"int32 and int32 copy", [] { return KNumber::numberWithInt(12345); },
         [] { return KNumber::numberWithInt(12345); }, true},
        {"float 1.5 and double 1.5", [] { return KNumber::numberWithFloat(1.5f); },
         [] { return KNumber::numberWithDouble(1.5); }, true},
        {"0.0 and -0.0", [] { return KNumber::numberWithDouble(0.0); }, [] { return KNumber::numberWithDouble(-0.0); },
         true},
        {"float -0 and double 0", [] { return KNumber::numberWithFloat(-0.0f); },
         [] { return KNumber::numberWithDouble(0.0); }, true},
        {"true and true", [] { return KNumber::trueNumber(); }, [] { return KNumber::numberWithBool(true); }, true},
        {"true and false", [] { return KNumber::trueNumber(); }, [] { return KNumber::falseNumber(); }, false},
        {"int32 1 and double 1.0", [] { return KNumber::numberWithInt(1); },
         [] { return KNumber::numberWithDouble(1.0); }, false},
        {"true and int32 1", [] { return KNumber::trueNumber(); }, [] { return KNumber::numberWithInt(1); }, false},
        {"float 0.1 and double 0.1", [] { return KNumber::numberWithFloat(0.1f); },
         [] { return KNumber::numberWithDouble(0.1); }, false},
        {"NaN and NaN", [nan] { return KNumber::numberWithDouble(nan); },
         [nan] { return KNumber::numberWithDouble(nan); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KNumber> a = c.a();
        KSmartPtr<KNumber> b = c.b();
        EXPECT_EQ(c.equal, a->isEqual(b));
        EXPECT_EQ(c.equal, b->isEqual(a));
        if (c.equal) {
            EXPECT_EQ(a->hash(), b->hash());
        }
    }

    KSmartPtr<KNumber> n = KNumber::numberWithInt(7);
    EXPECT_FALSE(n->isEqual(nullptr));
    EXPECT_FALSE(n->isEqual(KSTR("7")));
    KSmartPtr<KNumber> nanNumber = KNumber::numberWithDouble(nan);
    EXPECT_TRUE(nanNumber->isEqual(nanNumber));  // the same object is always equal to itself
}

TEST(KNumberTest, CompareAcrossKinds) {
    struct Case {
        const char* name;
        Maker a;
        Maker b;
        int32_t expected;
    };
    const Case cases[] = {
        {"int32 1 and double 1.0", [] { return KNumber::numberWithInt(1); },
         [] { return KNumber::numberWithDouble(1.0); }, 0},
        {"int64 and uint32 3000000000", [] { return KNumber::numberWithLongLong(3000000000LL); },
         [] { return KNumber::numberWithUnsignedInt(3000000000u); }, 0},
        {"-1 below 0", [] { return KNumber::numberWithInt(-1); }, [] { return KNumber::numberWithInt(0); }, -1},
        {"true above false", [] { return KNumber::trueNumber(); }, [] { return KNumber::falseNumber(); }, 1},
        {"bool takes part as 1", [] { return KNumber::trueNumber(); }, [] { return KNumber::numberWithInt(1); }, 0},
        {"uint64 from 2^63 reads negative", [] { return KNumber::numberWithUnsignedLongLong(UINT64_MAX); },
         [] { return KNumber::numberWithInt(0); }, -1},
        {"2.5 above 2", [] { return KNumber::numberWithDouble(2.5); }, [] { return KNumber::numberWithInt(2); }, 1},
        {"float below double", [] { return KNumber::numberWithFloat(1.0f); },
         [] { return KNumber::numberWithDouble(1.25); }, -1},
        {"NaN compares as 0", [] { return KNumber::numberWithDouble(std::nan("")); },
         [] { return KNumber::numberWithInt(5); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, c.a()->compare(c.b()));
        EXPECT_EQ(-c.expected, c.b()->compare(c.a()));
    }
}

TEST(KNumberTest, CopiesAreNewNumbersOfTheSameKind) {
    KSmartPtr<KNumber> shared = KNumber::numberWithInt(4);
    KSmartPtr<KObject> copy = shared->copy();
    KSmartPtr<KObject> mutableCopy = shared->mutableCopy();
    ASSERT_TRUE(copy && mutableCopy);
    EXPECT_NE(shared.get(), copy.get());
    EXPECT_NE(shared.get(), mutableCopy.get());
    EXPECT_EQ(1, copy->retainCount());
    KNumber* copied = kQueryClass<KNumber>(copy);
    ASSERT_TRUE(copied);
    EXPECT_EQ(KNumberTypeInt32, copied->type());
    EXPECT_TRUE(copied->isEqual(shared));

    KSmartPtr<KNumber> big = KNumber::numberWithUnsignedLongLong(UINT64_MAX);
    KSmartPtr<KObject> hold = big->copy();
    KNumber* bigCopy = kQueryClass<KNumber>(hold);
    ASSERT_TRUE(bigCopy);
    EXPECT_EQ(KNumberTypeUInt64, bigCopy->type());
    EXPECT_EQ(UINT64_MAX, bigCopy->unsignedLongLongValue());
}

TEST(KNumberTest, EmptyingTheCacheKeepsHeldNumbersAndRefillsOnUse) {
    KSmartPtr<KNumber> before = KNumber::trueNumber();
    KSmartPtr<KNumber> seven = KNumber::numberWithInt(7);
    EXPECT_GE(before->retainCount(), 2);  // the cache's reference and ours

    KNumber::emptySharedNumbers();
    EXPECT_EQ(1, before->retainCount());
    EXPECT_TRUE(before->boolValue());
    EXPECT_EQ(7, seven->intValue());

    KSmartPtr<KNumber> after = KNumber::trueNumber();
    ASSERT_TRUE(after);
    EXPECT_NE(before.get(), after.get());
    EXPECT_TRUE(after->boolValue());
    EXPECT_EQ(after.get(), KNumber::numberWithBool(true).get());
    EXPECT_EQ(KNumber::numberWithInt(7).get(), KNumber::numberWithInt(7).get());
    EXPECT_TRUE(before->isEqual(after));

    KNumber::emptySharedNumbers();
    KNumber::emptySharedNumbers();  // emptying an empty cache does nothing
    EXPECT_EQ(1, after->retainCount());
}

TEST(KNullTest, OneSharedObjectThatEqualsOnlyItself) {
    registerKeFoundationClasses();  // what the program does at start-up
    KSmartPtr<KNull> null = KNull::null();
    ASSERT_TRUE(null);
    EXPECT_EQ(null.get(), KNull::null().get());
    EXPECT_STREQ("KNull", null->className());
    EXPECT_EQ(0u, null->hash());
    EXPECT_EQ("KNull", text(null->description()));
    EXPECT_TRUE(null->isEqual(null));
    EXPECT_FALSE(null->isEqual(nullptr));
    EXPECT_FALSE(null->isEqual(KNumber::falseNumber()));
    EXPECT_FALSE(null->isEqual(kNew<KNull>()));
    EXPECT_FALSE(null->copy());
    EXPECT_FALSE(null->mutableCopy());
}

}  // namespace

// Collections choose buckets by the low bits of the hash; whole-number reals must not all share one.
TEST(KNumberHashSpread, WholeNumberRealsSpreadOverLowBits) {
    std::set<uint64_t> buckets;
    for (int i = 1; i <= 64; ++i)
        buckets.insert(KNumber::numberWithDouble(i)->hash() & 63);
    EXPECT_GE(buckets.size(), 32u);
}
