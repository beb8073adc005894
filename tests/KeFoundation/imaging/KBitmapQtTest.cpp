// The Qt platform bitmap: formats and adoption, and its drawing compared pixel for pixel with
// the same picture drawn by a plain QPainter, plus what the drawing must look like.
#include "imagingqt/KBitmapQt.h"
#include "../QtTestApplication.h"
#include "../TestLogCapture.h"
#include "core/KArray.h"
#include "core/KString.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KColor.h"
#include "imagingqt/KFontQt.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Tests build bitmaps with bitmapOf, draw through the bitmap's own methods, then read raw pixels
// back with at.
class KBitmapQtTest : public ::testing::Test {
protected:
    // Runs ahead of every test body, because Qt's font and text classes need an application object
    // to exist first.
    void SetUp() override { testApplication(); }

    // The format has to be set before resize, since resizing with no format fails. EXPECT is used
    // because the ASSERT macros cannot be used in a function that returns a value.
    static KSmartPtr<KBitmapQt> bitmapOf(int32_t format, int width, int height) {
        KSmartPtr<KBitmapQt> bitmap = kNew<KBitmapQt>();
        bitmap->setFormat(format);
        EXPECT_EQ(bitmap->resize(width, height), KResultOK);
        return bitmap;
    }
    // Reads four bytes per pixel, so it suits the 32-bit formats and not RGB555 or RGB565. There
    // is no bounds check on x or y. On a little-endian machine alpha is the top byte in both
    // 32-bit layouts, but red is the low byte in RGBA32 and the third byte in BGRA32.
    static uint32_t at(KBitmapQt* bitmap, int x, int y) {
        return reinterpret_cast<const uint32_t*>(bitmap->rowPointer(y))[x];
    }
};

TEST_F(KBitmapQtTest, FormatsMapToQtImages) {
    struct Case {
        int32_t format;
        QImage::Format qt;
        int64_t bytesPerPixel;
    };
    const Case cases[] = {
        {KBitmapFormatRGBA32, QImage::Format_RGBA8888_Premultiplied, 4},
        {KBitmapFormatBGRA32, QImage::Format_ARGB32_Premultiplied, 4},
        {KBitmapFormatRGB555, QImage::Format_RGB555, 2},
        {KBitmapFormatRGB565, QImage::Format_RGB16, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        KSmartPtr<KBitmapQt> bitmap = bitmapOf(c.format, 3, 2);
        EXPECT_EQ(bitmap->image().format(), c.qt);
        EXPECT_EQ(bitmap->format(), c.format);
        EXPECT_EQ(bitmap->bytesPerPixel(), c.bytesPerPixel);
        EXPECT_EQ(bitmap->size().width, 3);
        EXPECT_EQ(bitmap->size().height, 2);
        // The length is checked against the row stride, not width times pixel size, because QImage
        // pads rows to four bytes. Three RGB555 pixels take 6 bytes, but the row takes 8.
        EXPECT_EQ(bitmap->bufferLength(), 2 * bitmap->bytesPerRow());
        EXPECT_EQ(bitmap->pixels(), bitmap->rowPointer(0));
        EXPECT_EQ(bitmap->rowPointer(1), bitmap->rowPointer(0) + bitmap->bytesPerRow());
    }
}

TEST_F(KBitmapQtTest, UnsupportedFormatFallsBackToRGBA32) {
    LogCapture log;
    KSmartPtr<KBitmapQt> bitmap = kNew<KBitmapQt>();
    bitmap->setFormat(7);
    // A fatal check, since gLog[0] is read next and must exist.
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_EQ(gLog[0].module, "BitmapQt");
    EXPECT_EQ(gLog[0].level, 3);
    EXPECT_EQ(gLog[0].message, "Unsupported format requested: 7, falling back to KBitmapFormatRGBA32");
    EXPECT_EQ(bitmap->format(), KBitmapFormatRGBA32);
    ASSERT_EQ(bitmap->resize(4, 4), KResultOK);
    EXPECT_EQ(bitmap->image().format(), QImage::Format_RGBA8888_Premultiplied);
    // QImage leaves new memory uninitialised, so zeros here mean that resize has cleared the
    // picture to transparent.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(bitmap, x, y), 0u);
}

TEST_F(KBitmapQtTest, WithoutAnImageNothingIsDrawnAndNothingCrashes) {
    KSmartPtr<KBitmapQt> bitmap = kNew<KBitmapQt>();
    EXPECT_EQ(bitmap->format(), KBitmapFormatUnset);
    // With the format still unset, resize must fail and leave the size at zero and the pixel
    // pointer null.
    EXPECT_EQ(bitmap->resize(5, 5), KResultFail);
    EXPECT_EQ(bitmap->size().width, 0);
    EXPECT_EQ(bitmap->pixels(), nullptr);
    // From here on the calls have no image to paint on. Reaching the last check without a crash is
    // most of the test, and a path may still be built and filled in this state.
    bitmap->fillRect(KRect{0, 0, 5, 5});
    bitmap->strokeCircle(2, 2, 2);
    bitmap->pathMoveTo(0, 0);
    bitmap->pathLineTo(4, 4);
    bitmap->fillPath();
    bitmap->drawTextAtPoint(KSTR("x"), KFont::systemFontOfSize(10), 0, 4);
    EXPECT_EQ(bitmap->bufferLength(), 0);
}

TEST_F(KBitmapQtTest, AdoptedImagesKeepOrConvertTheirFormat) {
    // Pairs the format of the adopted image with the format number the bitmap reports, the QImage
    // format it holds afterwards and its premultiplied flag.
    struct Case {
        QImage::Format in;
        int32_t format;
        QImage::Format kept;
        bool premultiplied;
    };
    // ARGB32, RGB16 and RGB555 images are kept as they are, so their flag stays false. RGB32,
    // RGBA8888 and Indexed8 are converted to premultiplied RGBA, which turns the flag true even if
    // the source had straight alpha or none.
    const Case cases[] = {
        {QImage::Format_RGB32, KBitmapFormatRGBA32, QImage::Format_RGBA8888_Premultiplied, true},
        {QImage::Format_RGBA8888, KBitmapFormatRGBA32, QImage::Format_RGBA8888_Premultiplied, true},
        {QImage::Format_ARGB32, KBitmapFormatBGRA32, QImage::Format_ARGB32, false},
        {QImage::Format_ARGB32_Premultiplied, KBitmapFormatBGRA32, QImage::Format_ARGB32_Premultiplied, true},
        {QImage::Format_RGB16, KBitmapFormatRGB565, QImage::Format_RGB16, false},
        {QImage::Format_RGB555, KBitmapFormatRGB555, QImage::Format_RGB555, false},
        {QImage::Format_Indexed8, KBitmapFormatRGBA32, QImage::Format_RGBA8888_Premultiplied, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.in));
        QImage image(6, 4, c.in);
        // An indexed image needs a colour table before its pixels mean anything. One entry is
        // enough, because fill(0) below writes index 0 everywhere.
        if (c.in == QImage::Format_Indexed8)
            image.setColorTable({qRgb(10, 20, 30)});
        image.fill(0);
        KSmartPtr<KBitmapQt> bitmap = kNew<KBitmapQt>(image);
        EXPECT_EQ(bitmap->format(), c.format);
        EXPECT_EQ(bitmap->image().format(), c.kept);
        EXPECT_EQ(bitmap->premultiplied(), c.premultiplied);
        EXPECT_EQ(bitmap->size().width, 6);
    }
    // A copy owns its pixels.
    KSmartPtr<KBitmapQt> bitmap = bitmapOf(KBitmapFormatBGRA32, 2, 2);
    KSmartPtr<KObject> copied = bitmap->copy();
    KBitmapQt* copy = kQueryClass<KBitmapQt>(copied);
    ASSERT_NE(copy, nullptr);
    // The original is painted after the copy was taken. If the two shared pixels, the white would
    // show in the copy too, but it must still read 0.
    bitmap->setFillColor(KColor::whiteColor());
    bitmap->fillRect(KRect{0, 0, 2, 2});
    EXPECT_EQ(at(bitmap, 0, 0), 0xffffffffu);
    EXPECT_EQ(at(copy, 0, 0), 0u);
    EXPECT_FALSE(bitmap->mutableCopy());
}

TEST_F(KBitmapQtTest, QueryClassAnswersTheBitmapNamesAndTheDrawingInterface) {
    KSmartPtr<KBitmapQt> bitmap = kNew<KBitmapQt>();
    // The lookups start from the base pointer, as a caller holding just a KObject would. Comparing
    // with static_cast matters for MBitmapDrawing, because a second base class can sit at a
    // different address from the object itself.
    KObject* object = bitmap;
    EXPECT_EQ(kQueryClass<KBitmapQt>(object), bitmap.get());
    EXPECT_EQ(kQueryClass<KBitmap>(object), static_cast<KBitmap*>(bitmap.get()));
    EXPECT_EQ(kQueryClass<MBitmapDrawing>(object), static_cast<MBitmapDrawing*>(bitmap.get()));
    KSmartPtr<KBitmap> platform = KBitmap::platformBitmapWithFormat(KBitmapFormatBGRA32, nullptr);
    EXPECT_STREQ(platform->className(), "KBitmapQt");
    EXPECT_EQ(platform->format(), KBitmapFormatBGRA32);
}

// Each case draws on a Qt bitmap and the same on a plain image with QPainter; the pictures must
// be equal and must not be empty.
struct DrawingCase {
    // Shown by SCOPED_TRACE, so a failure tells which picture differs.
    const char* name;
    std::function<void(KBitmapQt*)> ours;
    std::function<void(QPainter&)> reference;
};

// Widens 8-bit channels to 16 bits by repeating the byte: 255 * 257 = 65535 is exactly full, and
// 200 * 257 = 51400 is 0xC8C8.
QColor rgba(int r, int g, int b, int a) {
    return QColor::fromRgba64(quint16(r * 257), quint16(g * 257), quint16(b * 257), quint16(a * 257));
}

TEST_F(KBitmapQtTest, DrawingMatchesAPlainQPainter) {
    // Blue is translucent, so where shapes overlap the result depends on the order of drawing, and
    // both sides must draw in the same order.
    const QColor red = rgba(255, 0, 0, 255), blue = rgba(0, 0, 255, 200);
    // Cap, join and line style stay at QPen's defaults, so the bitmap's own default stroke has to
    // match a square cap, a bevel join and a solid line.
    auto strokePen = [&](qreal width) {
        QPen pen(red);
        pen.setWidthF(width);
        return pen;
    };
    const DrawingCase cases[] = {
        {"strokeCircle",
         [](KBitmapQt* b) {
             b->setStrokeColor(KColor::colorWithRGBA(255, 0, 0, 255));
             b->setLineWidth(2);
             b->strokeCircle(20, 20, 10);
         },
         [&](QPainter& p) {
             p.setPen(strokePen(2));
             p.setBrush(Qt::NoBrush);
             // Centre (20, 20) and radius 10 give the box from (10, 10) with side 20. Qt counts
             // angles in sixteenths of a degree, so a full turn is 360 * 16 = 5760.
             p.drawArc(QRectF(10, 10, 20, 20), 0, 5760);
         }},
        {"strokeArc",
         [](KBitmapQt* b) {
             b->setStrokeColor(KColor::colorWithRGBA(255, 0, 0, 255));
             b->strokeArc(false, 20, 20, 12, 45.5, 90.9);
         },
         [&](QPainter& p) {
             p.setPen(strokePen(1));
             // 45.5 * 16 = 728, and 90.9 * 16 = 1454.4 becomes 1454. The line width is not set in
             // this case, so it also pins the default width of 1.
             p.drawArc(QRectF(8, 8, 24, 24), 728, 1454);
         }},
        {"fillCircle",
         [](KBitmapQt* b) {
             b->setFillColor(KColor::colorWithRGBA(0, 0, 255, 200));
             b->fillCircle(15, 18, 9);
         },
         [&](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.setBrush(QBrush(blue));
             p.drawEllipse(QRectF(6, 9, 18, 18));
         }},
        {"dashedLine",
         [](KBitmapQt* b) {
             const double dash[] = {3, 2};
             b->setStrokeColor(KColor::colorWithRGBA(255, 0, 0, 255));
             b->setLineWidth(3);
             b->setLineDash(dash, 2);
             b->drawLine(2, 5, 37, 33);
         },
         [&](QPainter& p) {
             QPen pen = strokePen(3);
             // Qt measures dashes in pen widths, so with width 3 the dash is 9 pixels and the gap
             // 6. The bitmap must take its dash values in the same unit.
             pen.setDashPattern({3, 2});
             p.setPen(pen);
             p.drawLine(QLineF(2, 5, 37, 33));
         }},
        {"rects",
         [](KBitmapQt* b) {
             b->setFillColor(KColor::colorWithRGBA(0, 0, 255, 200));
             b->setStrokeColor(KColor::colorWithRGBA(255, 0, 0, 255));
             b->fillRect(KRect{3, 3, 20, 10});
             // With a pen one pixel wide, the half coordinates put each side exactly on whole
             // pixels: 10.5 covers 10 to 11. The rounded outline below uses whole coordinates, so
             // its straight sides are spread over two pixels.
             b->drawRect(KRect{10.5, 8.5, 20, 20});
             b->fillRoundedRect(KRect{5, 25, 30, 12}, 4);
             b->strokeRoundedRect(KRect{1, 1, 38, 38}, 6);
         },
         [&](QPainter& p) {
             p.setPen(Qt::NoPen);
             p.fillRect(QRectF(3, 3, 20, 10), QBrush(blue));
             p.setPen(strokePen(1));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(10.5, 8.5, 20, 20));
             p.setPen(Qt::NoPen);
             p.setBrush(QBrush(blue));
             p.drawRoundedRect(QRectF(5, 25, 30, 12), 4, 4, Qt::AbsoluteSize);
             QPainterPath path;
             path.addRoundedRect(QRectF(1, 1, 38, 38), 6, 6, Qt::AbsoluteSize);
             p.setPen(strokePen(1));
             p.setBrush(Qt::NoBrush);
             p.drawPath(path);
         }},
        {"paths",
         [](KBitmapQt* b) {
             b->setFillColor(KColor::colorWithRGBA(0, 0, 255, 200));
             b->setStrokeColor(KColor::colorWithRGBA(255, 0, 0, 255));
             b->pathMoveTo(5, 5);
             b->pathLineTo(35, 8);
             b->pathLineTo(20, 30);
             b->pathClose();
             b->pathAddCircle(30, 30, 6);
             b->pathAddArc(false, 10, 30, 6, 0, 180);
             b->fillPath();
             b->strokePath();
         },
         [&](QPainter& p) {
             // The triangle has no line from (20, 30) back to (5, 5). Filling closes it
             // implicitly, but the stroke shows two sides, and the bitmap's pathClose has to give
             // the same picture.
             QPainterPath path, first, second;
             first.moveTo(5, 5);
             first.lineTo(35, 8);
             first.lineTo(20, 30);
             path.addPath(first);
             second.addEllipse(QRectF(24, 24, 12, 12));
             // arcTo joins the arc to the current point, so a straight line runs from the circle's
             // end at (36, 30) to the arc's start at (16, 30). The bitmap's pathAddArc must
             // produce that line as well.
             second.arcTo(QRectF(4, 24, 12, 12), 0, 180);
             path.addPath(second);
             p.fillPath(path, QBrush(blue));
             p.strokePath(path, strokePen(1));
         }},
    };
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // BGRA32 has the same byte layout as the premultiplied ARGB32 reference, which lets rows
        // be compared as raw memory.
        KSmartPtr<KBitmapQt> bitmap = bitmapOf(KBitmapFormatBGRA32, 40, 40);
        c.ours(bitmap);
        QImage reference(40, 40, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        {
            // The inner block ends the painter before the reference is read. Antialiasing is
            // switched on because the bitmap's edges are smoothed too.
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing, true);
            c.reference(painter);
        }
        EXPECT_NE(bitmap->image(), QImage(40, 40, QImage::Format_ARGB32_Premultiplied)) << "drew something";
        // Counts differing rows, not pixels. A row is 40 pixels of 4 bytes, hence 160.
        int differing = 0;
        for (int y = 0; y < 40; ++y)
            differing += std::memcmp(bitmap->image().constScanLine(y), reference.constScanLine(y), 160) != 0;
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(KBitmapQtTest, CircleAndRectangleLandWhereAsked) {
    KSmartPtr<KBitmapQt> bitmap = bitmapOf(KBitmapFormatRGBA32, 21, 21);
    bitmap->setStrokeColor(KColor::colorWithRGBA(255, 0, 0, 255));
    bitmap->setLineWidth(2);
    // Width 2 on radius 5 inks the ring between radii 4 and 6. Pixel 15 spans distances 5 to 6
    // from the centre and pixel 5 spans 4 to 5, so both are mostly covered.
    bitmap->strokeCircle(10, 10, 5);
    // The whole circle: its four extreme points are painted, the centre is not.
    for (auto p : {std::make_pair(15, 10), std::make_pair(5, 10), std::make_pair(10, 5), std::make_pair(10, 15)})
        EXPECT_GT(at(bitmap, p.first, p.second) >> 24, 0x80u) << p.first << "," << p.second;
    EXPECT_EQ(at(bitmap, 10, 10), 0u);
    bitmap->setFillColor(KColor::colorWithRGBA(0, 255, 0, 255));
    bitmap->fillRect(KRect{0, 0, 3, 3});
    EXPECT_EQ(at(bitmap, 1, 1), 0xff00ff00u) << "RGBA32 bytes keep the KColor packing";
    // The first pixel diagonally outside the 3 by 3 rectangle. It lies more than 8 from the
    // circle's centre, so the ring cannot reach it either.
    EXPECT_EQ(at(bitmap, 3, 3), 0u);
}

TEST_F(KBitmapQtTest, GradientRunsFromTheFirstStopToTheLast) {
    KSmartPtr<KBitmapQt> bitmap = bitmapOf(KBitmapFormatRGBA32, 100, 10);
    KSmartPtr<KMutableArray> colors = kNew<KMutableArray>();
    colors->addObject(KColor::colorWithRGBA(255, 0, 0, 255));
    colors->addObject(KColor::colorWithRGBA(0, 0, 255, 255));
    // Stops run parallel to the colours, one position from 0 to 1 for each entry of the array.
    const double stops[] = {0, 1};
    bitmap->pathAddRect(KRect{0, 0, 100, 10});
    bitmap->fillPathWithLinearGradient(KPoint{0, 0}, KPoint{100, 0}, colors, stops);
    // In RGBA32 the low byte is red and bits 16 to 23 are blue. Pixel 50 has its centre at 50.5 of
    // 100, so red should be about 255 * 0.495 = 126, within the tolerance of 6.
    uint32_t left = at(bitmap, 0, 5), right = at(bitmap, 99, 5), middle = at(bitmap, 50, 5);
    EXPECT_GE(left & 0xff, 250u);
    EXPECT_LE((left >> 16) & 0xff, 5u);
    EXPECT_GE((right >> 16) & 0xff, 250u);
    EXPECT_LE(right & 0xff, 5u);
    EXPECT_NEAR(double(middle & 0xff), 127, 6);
    // A null or empty colour array draws nothing.
    KSmartPtr<KBitmapQt> untouched = bitmapOf(KBitmapFormatRGBA32, 4, 4);
    // The path is set first, so the missing colours are the one reason left for the pixels to stay
    // empty.
    untouched->pathAddRect(KRect{0, 0, 4, 4});
    untouched->fillPathWithLinearGradient(KPoint{0, 0}, KPoint{4, 0}, nullptr, stops);
    untouched->fillPathWithLinearGradient(KPoint{0, 0}, KPoint{4, 0}, kNew<KMutableArray>(), stops);
    EXPECT_EQ(at(untouched, 2, 2), 0u);
}

TEST_F(KBitmapQtTest, APathIsDrawnAgainUntilCleared) {
    KSmartPtr<KBitmapQt> bitmap = bitmapOf(KBitmapFormatRGBA32, 10, 10);
    // Half-transparent on purpose: the first fill gives alpha 128 and a second one about 192,
    // whereas an opaque colour would hide the repeat.
    bitmap->setFillColor(KColor::colorWithRGBA(0, 0, 255, 128));
    bitmap->pathAddRect(KRect{0, 0, 10, 10});
    bitmap->fillPath();
    uint32_t once = at(bitmap, 5, 5);
    bitmap->fillPath();
    uint32_t twice = at(bitmap, 5, 5);
    EXPECT_GT(twice >> 24, once >> 24) << "the second fill covers the first";
    bitmap->clearPath();
    bitmap->fillPath();
    EXPECT_EQ(at(bitmap, 5, 5), twice);
}

TEST_F(KBitmapQtTest, TextIsDrawnAndMeasuredWithQtFontsOnly) {
    KSmartPtr<KFont> font = KFont::systemFontOfSize(14);
    ASSERT_TRUE(font);
    KSmartPtr<KBitmapQt> bitmap = bitmapOf(KBitmapFormatBGRA32, 120, 40);
    bitmap->setTextColor(KColor::blackColor());
    bitmap->drawTextInRect(KSTR("Hello"), font, KTextAlignmentCenter, KLineBreakWordWrap, KRect{0, 0, 120, 40});
    // Black ink and an empty pixel differ in alpha alone, so the scan tests the top byte. left and
    // right start at the opposite edges and close in on the inked columns.
    int inked = 0, left = 120, right = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (at(bitmap, x, y) >> 24) {
                ++inked;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(inked, 20);
    // Centred: about as much space on either side.
    EXPECT_NEAR(left, 119 - right, 3);

    // No text colour is set here, so the default one must be visible as well.
    KSmartPtr<KBitmapQt> baseline = bitmapOf(KBitmapFormatBGRA32, 120, 40);
    baseline->drawTextAtPoint(KSTR("Hxg"), font, 10, 20);
    // The baseline starts at the point: capitals stand above it, the descender of g below.
    int top = 40, bottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            if (at(baseline, x, y) >> 24) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Row numbers grow downwards, so a top of 12 or less means the capitals rise at least 8 pixels
    // above the baseline at 20.
    EXPECT_LE(top, 20 - 8);
    EXPECT_GT(bottom, 20);
    EXPECT_LE(bottom, 20 + int(font->descent()) + 1);

    KRect bounds = bitmap->textBounds(KSTR("Hello"), font);
    EXPECT_GT(bounds.width, 20);
    // The height comes from the font's metrics and not from the ink: the descent counts even
    // though no letter in "Hello" goes below the baseline.
    EXPECT_DOUBLE_EQ(bounds.height, double(font->capHeight() + font->descent()) - 1.0);
    KSize one = bitmap->textSizeInBox(KSTR("word word word word"), font, 0, 1000, 1000);
    KSize wrapped = bitmap->textSizeInBox(KSTR("word word word word"), font, 0, 50, 1000);
    // In a box 50 wide the four words must wrap to more than twice the height of the single line.
    EXPECT_GT(wrapped.height, one.height * 2);
    EXPECT_LE(wrapped.width, 50);
    // Empty text measures as zero, even with a null font.
    KSize empty = bitmap->textSizeInBox(KSTR(""), nullptr, 0, 100, 100);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    KCharacterAdvances advances;
    bitmap->characterAdvances(KSTR("abc"), font, &advances);
    EXPECT_EQ(advances.count(), 0);
}

// A font that is not a Qt font, as another back end might make.
K_CLASS_STATICS(ForeignFont);
class ForeignFont : public KInherits<KFont, ForeignFont_statics::typeNameVal> {
public:
    // Ignores its arguments and reports success, as the class carries no usable font data. Being a
    // KFont is all the refusal test needs.
    KResult initWithName(KString*, uint32_t, bool, float) override { return KResultOK; }
    KSmartPtr<KString> systemFontName() override { return KSTR("Foreign"); }
    KSmartPtr<KString> boldSystemFontName() override { return KSTR("Foreign"); }
};

TEST_F(KBitmapQtTest, AForeignFontIsRefusedOncePerCall) {
    KSmartPtr<KBitmapQt> bitmap = bitmapOf(KBitmapFormatBGRA32, 60, 20);
    KSmartPtr<ForeignFont> foreign = kNew<ForeignFont>();
    // Capture starts after the font is made, so the counts below cover the bitmap calls alone.
    LogCapture log;
    bitmap->drawTextInRect(KSTR("Hello"), foreign, 0, 0, KRect{0, 0, 60, 20});
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_EQ(gLog[0].message, "Invalid font impl.");
    EXPECT_EQ(gLog[0].module, "BitmapQt");
    bitmap->drawTextAtPoint(KSTR("Hello"), foreign, 0, 15);
    KRect bounds = bitmap->textBounds(KSTR("Hello"), foreign);
    // One message for each of the three calls so far: drawTextInRect, drawTextAtPoint and
    // textBounds.
    EXPECT_EQ(gLog.size(), 3u);
    EXPECT_EQ(bounds.width, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(at(bitmap, x, y), 0u);
    // Null text or font: nothing, and no message.
    bitmap->drawTextAtPoint(nullptr, foreign, 0, 15);
    bitmap->drawTextAtPoint(KSTR("x"), nullptr, 0, 15);
    // The count stays at 3, so a null argument is dropped quietly and is not treated as a wrong
    // kind of font.
    EXPECT_EQ(gLog.size(), 3u);
}

TEST_F(KBitmapQtTest, TheCanvasForwardsToTheQtBitmap) {
    KSmartPtr<KBitmap> bitmap = KBitmap::platformBitmapWithFormat(KBitmapFormatRGBA32, nullptr);
    ASSERT_EQ(bitmap->resize(8, 8), KResultOK);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    // A fatal check, because the canvas needs the bitmap's drawing interface for the fill that
    // follows.
    ASSERT_NE(canvas->drawing(), nullptr);
    canvas->setFillColor(KColor::colorWithRGBA(1, 2, 3, 255));
    canvas->fillRectWithFillColor(KRect{0, 0, 8, 8});
    // Reads the last pixel of the last row, so the fill must reach the far corner. The channels 1,
    // 2 and 3 differ, which would expose any swap: bytes 01 02 03 ff read as 0xff030201 on a
    // little-endian machine.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(bitmap->rowPointer(7))[7], 0xff030201u);
}

}  // namespace
