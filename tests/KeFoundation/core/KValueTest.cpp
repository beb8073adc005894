#include "core/KValue.h"
#include "core/KIntPoint.h"
#include "core/KIntRect.h"
#include "core/KRect.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

std::string text(KString* s) { return s ? s->UTF8String() : std::string("(null)"); }

void expectRect(const KRect& expected, const KRect& actual) {
    EXPECT_DOUBLE_EQ(expected.x, actual.x);
    EXPECT_DOUBLE_EQ(expected.y, actual.y);
    EXPECT_DOUBLE_EQ(expected.width, actual.width);
    EXPECT_DOUBLE_EQ(expected.height, actual.height);
}

// Each pair is tested as doubles and as integers: the two forms follow the same rules.
TEST(KGeometryTest, UnionIntersectionAndOverlap) {
    struct Case {
        const char* name;
        KIntRect a, b;
        KIntRect unionRect;
        KIntRect intersection;
        bool overlap;
    };
    const Case cases[] = {
        {"sharing an edge", {0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 15, 10}, {0, 0, 0, 0}, false},
        {"empty one takes part", {5, 5, 0, 0}, {10, 10, 2, 2}, {5, 5, 7, 7}, {0, 0, 0, 0}, false},
        {"overlapping", {0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}, {5, 5, 5, 5}, true},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {0, 0, 10, 10}, {2, 3, 4, 5}, true},
        {"negative coordinates", {-10, -10, 5, 5}, {-8, -12, 2, 20}, {-10, -12, 5, 20}, {-8, -10, 2, 5}, true},
        {"apart", {0, 0, 1, 1}, {3, 3, 1, 1}, {0, 0, 4, 4}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.unionRect, KIntRect::unionRect(c.a, c.b));
        EXPECT_EQ(c.unionRect, KIntRect::unionRect(c.b, c.a));
        EXPECT_EQ(c.intersection, KIntRect::intersection(c.a, c.b));
        EXPECT_EQ(c.intersection, KIntRect::intersection(c.b, c.a));
        EXPECT_EQ(c.overlap, KIntRect::intersectsRect(c.a, c.b));
        EXPECT_EQ(c.overlap, KIntRect::intersectsRect(c.b, c.a));

        KRect a{double(c.a.x), double(c.a.y), double(c.a.width), double(c.a.height)};
        KRect b{double(c.b.x), double(c.b.y), double(c.b.width), double(c.b.height)};
        expectRect(
            KRect{double(c.unionRect.x), double(c.unionRect.y), double(c.unionRect.width), double(c.unionRect.height)},
            KRect::unionRect(a, b));
        EXPECT_EQ(c.overlap, KRect::intersectsRect(a, b));
    }
}

TEST(KGeometryTest, ContainmentIncludesLeftAndTopEdgesOnly) {
    struct Case {
        const char* name;
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {"origin", 0, 0, true},        {"inner", 9.5, 9.5, true},      {"right edge", 10, 5, false},
        {"bottom edge", 5, 10, false}, {"left of it", -0.5, 5, false}, {"above it", 5, -1, false},
    };
    const KRect rect{0, 0, 10, 10};
    const KIntRect intRect{0, 0, 10, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.inside, KRect::containsPoint(rect, KPoint{c.x, c.y}));
        if (c.x == std::floor(c.x) && c.y == std::floor(c.y)) {
            EXPECT_EQ(c.inside, KIntRect::containsPoint(int64_t(c.x), int64_t(c.y), intRect));
        }
    }
    EXPECT_FALSE(KRect::containsPoint(rect, KPoint{NAN, 5}));
    EXPECT_FALSE(KRect::containsPoint(rect, KPoint{5, NAN}));
}

TEST(KGeometryTest, RectEqualityAndCorners) {
    EXPECT_TRUE(KRect::isEqualToRect(KRect{1, 2, 3, 4}, KRect{1, 2, 3, 4}));
    EXPECT_FALSE(KRect::isEqualToRect(KRect{1, 2, 3, 4}, KRect{1, 2, 3, 5}));
    EXPECT_FALSE(KRect::isEqualToRect(KRect{NAN, 2, 3, 4}, KRect{NAN, 2, 3, 4}));
    EXPECT_EQ((KIntRect{2, 3, 8, -1}), KIntRect::rectWithCorners(2, 3, 10, 2));
}

TEST(KGeometryTest, MapPointRoundsToTheClosestInteger) {
    struct Case {
        const char* name;
        KIntPoint p;
        KIntRect target, source;
        KIntPoint expected;
    };
    const Case cases[] = {
        {"scale down", {5, 5}, {0, 0, 3, 3}, {0, 0, 10, 10}, {2, 2}},
        {"scale up", {1, 2}, {0, 0, 100, 100}, {0, 0, 3, 3}, {33, 67}},
        {"offsets", {15, 25}, {100, 200, 10, 10}, {10, 20, 10, 10}, {105, 205}},
        {"half rounds away from zero", {1, 1}, {0, 0, 1, 1}, {0, 0, 2, 2}, {1, 1}},
        {"negative half rounds away from zero", {-1, -1}, {0, 0, 1, 1}, {0, 0, 2, 2}, {-1, -1}},
        {"source width 0", {5, 5}, {7, 8, 3, 3}, {0, 0, 0, 10}, {7, 8}},
        {"source height 0", {5, 5}, {7, 8, 3, 3}, {0, 0, 10, 0}, {7, 8}},
        {"products beyond 64 bits", {INT64_MAX / 2, 0}, {0, 0, 4, 1}, {0, 0, INT64_MAX / 2, 1}, {4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KIntPoint r = KIntRect::mapPoint(c.p, c.target, c.source);
        EXPECT_EQ(c.expected.x, r.x);
        EXPECT_EQ(c.expected.y, r.y);
    }
}

TEST(KGeometryTest, PointFromPointTruncatesTowardZero) {
    struct Case {
        double x, y;
        int64_t ex, ey;
    };
    const Case cases[] = {
        {2.7, -2.7, 2, -2},
        {-0.5, 0.5, 0, 0},
        {1e300, -1e300, INT64_MAX, INT64_MIN},
        {NAN, 3, 0, 3},
    };
    for (const Case& c : cases) {
        KIntPoint p = KIntPoint::pointFromPoint(KPoint{c.x, c.y});
        EXPECT_EQ(c.ex, p.x);
        EXPECT_EQ(c.ey, p.y);
    }
}

TEST(KGeometryTest, TypeEncodings) {
    EXPECT_STREQ("{KRange=LL}", KRange::typeEncoding());
    EXPECT_STREQ("{KPoint=ff}", KPoint::typeEncoding());
    EXPECT_STREQ("{KSize=ff}", KSize::typeEncoding());
    EXPECT_STREQ("{KRect=ffff}", KRect::typeEncoding());
    EXPECT_STREQ("{KIntPoint=LL}", KIntPoint::typeEncoding());
    EXPECT_STREQ("{KIntSize=LL}", KIntSize::typeEncoding());
    EXPECT_STREQ("{KIntRect=LLLL}", KIntRect::typeEncoding());
}

// ---------------------------------------------------------------------------------------------

TEST(KValueTest, FactoriesStoreTheStructureAndItsEncoding) {
    struct Case {
        const char* name;
        std::function<KSmartPtr<KValue>()> make;
        const char* encoding;
        uint64_t length;
        const char* description;
    };
    const Case cases[] = {
        {"range", [] { return KValue::valueWithRange(3, 4); }, "{KRange=LL}", 16, "<KValue: KRange 3.4>"},
        {"point", [] { return KValue::valueWithPoint(1, 2); }, "{KPoint=ff}", 16, "<KValue: KPoint 1.000000.2.000000>"},
        {"size", [] { return KValue::valueWithSize(0.5, 2); }, "{KSize=ff}", 16, "<KValue: KSize 0.500000.2.000000>"},
        {"rect",
         [] {
             return KValue::valueWithRect(KRect{1, 2, 3, 4});
         },
         "{KRect=ffff}", 32, "<KValue: KRect 1.000000.2.000000 3.000000.4.000000>"},
        {"int point", [] { return KValue::valueWithIntPoint(-5, 6); }, "{KIntPoint=LL}", 16,
         "<KValue: KIntPoint -5.6>"},
        {"int size", [] { return KValue::valueWithIntSize(7, 8); }, "{KIntSize=LL}", 16, "<KValue: KIntSize 7.8>"},
        {"int rect",
         [] {
             return KValue::valueWithIntRect(KIntRect{1, 2, 3, 4});
         },
         "{KIntRect=LLLL}", 32, "<KValue: KIntRect 1.2 3.4>"},
        {"64-bit fields print their low 32 bits", [] { return KValue::valueWithRange(0x100000005ULL, 1); },
         "{KRange=LL}", 16, "<KValue: KRange 5.1>"},
        {"pointer", [] { return KValue::valueWithPointer(reinterpret_cast<void*>(0x1234)); }, "^v", 8,
         "<KValue: ptr 0x00001234>"},
        {"other encoding", [] { return KValue::valueWithBytes("abc", 3, "[3c]"); }, "[3c]", 3,
         "<KValue: type [3c] size 3>"},
        {"no bytes", [] { return KValue::valueWithBytes(nullptr, 0, "v"); }, "v", 0, "<KValue: type v size 0>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KValue> v = c.make();
        ASSERT_TRUE(v);
        EXPECT_STREQ(c.encoding, v->typeEncoding());
        EXPECT_EQ(c.length, v->valueLength());
        EXPECT_EQ(c.description, text(v->description()));
    }
}

TEST(KValueTest, ReadingBack) {
    EXPECT_EQ(KMakeRange(3, 4), KValue::valueWithRange(3, 4)->rangeValue());
    KPoint p = KValue::valueWithPoint(1.5, -2)->pointValue();
    EXPECT_EQ(1.5, p.x);
    EXPECT_EQ(-2, p.y);
    KSize s = KValue::valueWithSize(3, 4)->sizeValue();
    EXPECT_EQ(3, s.width);
    EXPECT_EQ(4, s.height);
    expectRect(KRect{1, 2, 3, 4}, KValue::valueWithRect(KRect{1, 2, 3, 4})->rectValue());
    KIntPoint ip = KValue::valueWithIntPoint(-1, 2)->intPointValue();
    EXPECT_EQ(-1, ip.x);
    EXPECT_EQ(2, ip.y);
    KIntSize is = KValue::valueWithIntSize(5, 6)->intSizeValue();
    EXPECT_EQ(5, is.width);
    EXPECT_EQ(6, is.height);
    EXPECT_EQ((KIntRect{1, 2, 3, 4}), KValue::valueWithIntRect(KIntRect{1, 2, 3, 4})->intRectValue());
    int target = 0;
    EXPECT_EQ(&target, KValue::valueWithPointer(&target)->pointerValue());

    // The encoding is not looked at: a point read as a size gives its two doubles.
    KSize fromPoint = KValue::valueWithPoint(7, 8)->sizeValue();
    EXPECT_EQ(7, fromPoint.width);
    EXPECT_EQ(8, fromPoint.height);

    // A value shorter than the structure asked for must not read past its bytes.
    KIntRect partial = KValue::valueWithBytes("\x01\x00\x00\x00", 4, "i")->intRectValue();
    EXPECT_EQ((KIntRect{1, 0, 0, 0}), partial);

    uint8_t copy[16] = {};
    KValue::valueWithRange(9, 10)->getValue(copy);
    KRange r;
    std::memcpy(&r, copy, sizeof r);
    EXPECT_EQ(KMakeRange(9, 10), r);
}

TEST(KValueTest, BadInputGivesNull) {
    EXPECT_FALSE(KValue::valueWithBytes(nullptr, 4, "i"));
    EXPECT_FALSE(KValue::valueWithBytes("abcd", 4, nullptr));
}

TEST(KValueTest, EqualityNeedsSameBytesAndSameEncoding) {
    KSmartPtr<KValue> a = KValue::valueWithPoint(1, 2);
    EXPECT_TRUE(a->isEqual(KValue::valueWithPoint(1, 2)));
    EXPECT_EQ(a->hash(), KValue::valueWithPoint(1, 2)->hash());
    EXPECT_FALSE(a->isEqual(KValue::valueWithSize(1, 2)));
    EXPECT_FALSE(a->isEqual(KValue::valueWithPoint(1, 3)));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_FALSE(a->isEqual(KSTR("{KPoint=ff}")));
    EXPECT_FALSE(KValue::valueWithBytes("ab", 2, "x")->isEqual(KValue::valueWithBytes("ab", 2, "xy")));
    EXPECT_TRUE(KValue::valueWithBytes(nullptr, 0, "x")->isEqual(KValue::valueWithBytes(nullptr, 0, "x")));

    KSmartPtr<KObject> copy = a->copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(a.get(), copy.get());
    EXPECT_TRUE(a->isEqual(copy));
    EXPECT_STREQ("{KPoint=ff}", kQueryClass<KValue>(copy)->typeEncoding());
    EXPECT_FALSE(a->mutableCopy());
}

TEST(KValueTest, HashOfTheValueBytes) {
    uint8_t bytes[200];
    for (int i = 0; i < 200; i++)
        bytes[i] = static_cast<uint8_t>(i + 1);
    auto wordAt = [&](int offset) {
        uint64_t w = 0;
        for (int i = 0; i < 8; i++)
            w |= uint64_t(bytes[offset + i]) << (8 * i);
        return w;
    };
    uint64_t sixteenWords = 0;
    for (int i = 0; i < 16; i++)
        sixteenWords ^= wordAt(8 * i);
    struct Case {
        const char* name;
        uint64_t length;
        uint64_t expected;
    };
    const Case cases[] = {
        {"empty", 0, 0},
        {"three bytes little-endian", 3, 197121},
        {"seven bytes", 7, 0x07060504030201ULL},
        {"one word xor length", 8, 0x0807060504030201ULL ^ 8},
        {"trailing bytes do not count", 13, 0x0807060504030201ULL ^ 13},
        {"two words", 16, (wordAt(0) ^ wordAt(8)) ^ 16},
        {"at most sixteen words", 200, sixteenWords ^ 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, KValue::valueWithBytes(bytes, c.length, "x")->hash());
    }
}

}  // namespace
