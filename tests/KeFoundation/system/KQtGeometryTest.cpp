// Points and rectangles between the framework and Qt, corners inclusive on Qt's side.
#include "system/KQtGeometry.h"

#include <gtest/gtest.h>

// Fractions are cut toward zero, not rounded down: -1.5 becomes -1 and -100.9 becomes -100.
TEST(KQtGeometryTest, Points) {
    struct Case {
        KPoint point;
        QPoint expected;
    };
    const Case cases[] = {
        {{-1.5, 2.7}, QPoint(-1, 2)},
        {{0.0, 0.0}, QPoint(0, 0)},
        {{100.9, -100.9}, QPoint(100, -100)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packIntPair(c.point), c.expected);

    KPoint p = kPointFromQPoint(QPoint(-3, 7));
    EXPECT_EQ(p.x, -3.0);
    EXPECT_EQ(p.y, 7.0);
    KIntPoint ip = kIntPointFromQPoint(QPoint(-3, 7));
    EXPECT_EQ(ip.x, -3);
    EXPECT_EQ(ip.y, 7);
    // Only the low 32 bits survive.
    EXPECT_EQ(qPointFromKIntPoint(KIntPoint{0x100000005LL, -2}), QPoint(5, -2));
}

TEST(KQtGeometryTest, Rectangles) {
    struct Case {
        const char* name;
        KRect rect;
        QRect expected;
    };
    // Qt's right edge is x + width - 1, so 10 and 30 give 39. Each value is truncated before the
    // sum: 1.9 and 3.9 become 1 and 3, which gives 3, whereas adding first would give 5.8 and end
    // at 4.
    const Case cases[] = {
        {"plain", {10, 20, 30, 40}, QRect(QPoint(10, 20), QPoint(39, 59))},
        {"fractions truncated", {1.9, 2.9, 3.9, 4.9}, QRect(QPoint(1, 2), QPoint(3, 5))},
        {"width 0 is Qt's empty rectangle", {5, 5, 0, 1}, QRect(QPoint(5, 5), QPoint(4, 5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRect q = qRectFromKRect(c.rect);
        EXPECT_EQ(q, c.expected);
        KIntRect ir{static_cast<int64_t>(c.rect.x), static_cast<int64_t>(c.rect.y), static_cast<int64_t>(c.rect.width),
                    static_cast<int64_t>(c.rect.height)};
        EXPECT_EQ(qRectFromKIntRect(ir), c.expected);
        // The way back adds the 1 again: 39 - 10 + 1 is 30. Width 0 survives too, as 4 - 5 + 1 is
        // 0.
        KIntRect back = kIntRectFromQRect(q);
        EXPECT_EQ(back.x, ir.x);
        EXPECT_EQ(back.y, ir.y);
        EXPECT_EQ(back.width, ir.width);
        EXPECT_EQ(back.height, ir.height);
    }
    EXPECT_TRUE(qRectFromKRect(KRect{5, 5, 0, 1}).isEmpty());
    // Both corners belong to the rectangle, so -2 to 7 is 10 wide and a single row has height 1.
    KRect r = kRectFromQRect(QRect(QPoint(-2, 3), QPoint(7, 3)));
    EXPECT_EQ(r.x, -2.0);
    EXPECT_EQ(r.y, 3.0);
    EXPECT_EQ(r.width, 10.0);
    EXPECT_EQ(r.height, 1.0);
}
