// The text label: its defaults and keys, when it redraws, the font scaled to the pixel density,
// sizes measured through the system's fonts against Qt's own metrics, and what it paints into its
// bitmap (background, text inside its rectangle only).
#include "PrivateDisplay.h"

#include "controls/KGLTextLabel.h"

#include "core/KNumber.h"
#include "core/KString.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "imagingqt/KFontQt.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

// Holds a label whose setters apply at once. The destructor body shuts the manager down while the
// label still exists; the label is then released before the manager.
struct LabelScene {
    KSmartPtr<KGLRenderManager> manager = kNew<KGLRenderManager>();
    KSmartPtr<KGLTextLabel> label = kNew<KGLTextLabel>();
    LabelScene() {
        manager->setTransactionsEnabled(false);
        label->setDefaultsFromRenderManager(manager);
    }
    ~LabelScene() { manager->shutdown(); }
    // One prepare pass: paints when the label is marked.
    void prepare() {
        KMatrix identity;
        KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
            identity, identity, identity, KRect{0, 0, 100, 100}, KRect{0, 0, 100, 100}, 0, 1, false, false, 0, 0);
        label->prepare(info);
    }
    // Needs a painted bitmap, so call prepare first. Rows are found through bytesPerRow, which may
    // exceed width * 4. The bytes are joined with red lowest, whatever the machine's byte order:
    // opaque blue reads as 0xffff0000.
    uint32_t pixel(int64_t x, int64_t y) {
        KBitmap* bitmap = label->bitmap();
        const uint8_t* row = bitmap->pixels() + y * bitmap->bytesPerRow();
        return uint32_t(row[x * 4]) | uint32_t(row[x * 4 + 1]) << 8 | uint32_t(row[x * 4 + 2]) << 16 |
               uint32_t(row[x * 4 + 3]) << 24;
    }
    // The columns and rows with any pixel unlike `background`: {left, top, right, bottom}, or
    // all -1 when there are none.
    void inkBox(uint32_t background, int64_t box[4]) {
        KBitmap* bitmap = label->bitmap();
        // -1 can't be a column or row, so it also marks "nothing found yet" in the loop below.
        box[0] = box[1] = box[2] = box[3] = -1;
        for (int64_t y = 0; y < bitmap->size().height; ++y) {
            for (int64_t x = 0; x < bitmap->size().width; ++x) {
                if (pixel(x, y) == background)
                    continue;
                if (box[0] < 0 || x < box[0])
                    box[0] = x;
                // Rows run downwards, so the first row with ink is the top and the last one
                // assigned is the bottom. All four edges are inclusive: ink at (5, 3) and (9, 7)
                // gives {5, 3, 9, 7}.
                if (box[1] < 0)
                    box[1] = y;
                box[2] = std::max(box[2], x);
                box[3] = y;
            }
        }
    }
};

// Falls back to a default QFont when the font is null or not a Qt one, so a mismatch shows up as a
// failed comparison.
QFont qtFontOf(KFont* font) {
    KFontQt* qt = kQueryClass<KFontQt>(font);
    return qt ? qt->qtFont() : QFont();
}

}  // namespace

TEST(KGLTextLabel, StartsBlackCentredUnwrappedWithTheSystemFontOfSixteen) {
    REQUIRE_DISPLAY();
    KSmartPtr<KGLTextLabel> label = kNew<KGLTextLabel>();
    // Compares colour values, since the two colours are separate objects.
    EXPECT_EQ(label->textColorNonatomic()->value(), KColor::colorWithRGBA(0, 0, 0, 255)->value());
    EXPECT_EQ(label->textAlignmentNonatomic(), 2);
    EXPECT_EQ(label->lineBreakModeNonatomic(), 0);
    EXPECT_FALSE(label->drawingFlag());
    EXPECT_EQ(label->textRect().width, 0);
    ASSERT_NE(label->fontNonatomic(), nullptr);
    EXPECT_EQ(label->fontNonatomic()->size(), 16.0f);
    // The label has a font from the start, but the scaled one appears only once it has taken its
    // defaults from a manager.
    EXPECT_EQ(label->scaledFontNonatomic(), nullptr) << "no scaled font before the render manager";
    EXPECT_EQ(label->textSize().width, 0);
}

TEST(KGLTextLabel, KeysStoreAndAnswerTheirValuesAndNullFallsBack) {
    REQUIRE_DISPLAY();
    LabelScene scene;
    KGLTextLabel* label = scene.label;
    // Each key takes its own kind of object: a string for the text, a number for modes and flags,
    // a rect value for the rectangle.
    EXPECT_TRUE(label->setValueForKey(str("Hi"), KGLKeyLabelText));
    EXPECT_TRUE(label->setValueForKey(KNumber::numberWithInt(1), KGLKeyLabelTextAlignment));
    EXPECT_TRUE(label->setValueForKey(KNumber::numberWithInt(5), KGLKeyLabelLineBreakMode));
    EXPECT_TRUE(label->setValueForKey(KGLRectValue::valueWith(KRect{1, 2, 3, 4}), KGLKeyLabelTextRect));
    EXPECT_TRUE(label->setValueForKey(KNumber::numberWithBool(true), KGLKeyLabelDrawingFlag));
    EXPECT_EQ(label->text()->UTF8String(), std::string("Hi"));
    EXPECT_EQ(label->textAlignment(), 1);
    EXPECT_EQ(label->lineBreakMode(), 5);
    EXPECT_EQ(label->textRect().height, 4);
    EXPECT_TRUE(label->drawingFlag());

    // Kept to compare by identity: the 40-point font offered next must leave this very object in
    // place.
    KFont* scaled = label->scaledFontNonatomic();
    label->setValueForKey(KFont::systemFontOfSize(40), KGLKeyLabelScaledFont);
    EXPECT_EQ(label->scaledFontNonatomic(), scaled) << "the scaled font is derived, not set";

    // Keys that hold objects accept null and then answer null.
    for (int32_t key : {KGLKeyLabelText, KGLKeyLabelTextColor, KGLKeyLabelBackgroundColor})
        label->setValueForKey(nullptr, key);
    label->setValueForKey(nullptr, KGLKeyLabelTextAlignment);
    label->setValueForKey(nullptr, KGLKeyLabelTextRect);
    label->setValueForKey(nullptr, KGLKeyLabelDrawingFlag);
    EXPECT_EQ(label->text(), nullptr);
    EXPECT_EQ(label->textColor(), nullptr);
    // Null gives 0 here, not the 2 (centred) that a new label starts with.
    EXPECT_EQ(label->textAlignment(), 0);
    EXPECT_EQ(label->textRect().height, 0);
    EXPECT_FALSE(label->drawingFlag());
}

TEST(KGLTextLabel, PendingValuesAreSeenBeforeTheyApply) {
    REQUIRE_DISPLAY();
    // Unlike LabelScene, this leaves transactions on, so setText only queues its change.
    KSmartPtr<KGLRenderManager> manager = kNew<KGLRenderManager>();
    KSmartPtr<KGLTextLabel> label = kNew<KGLTextLabel>();
    label->setDefaultsFromRenderManager(manager);
    label->setText(str("queued"));
    // The Nonatomic getter answers the applied value, still null, while text() already sees the
    // queued one.
    EXPECT_EQ(label->textNonatomic(), nullptr);
    ASSERT_NE(label->text(), nullptr);
    EXPECT_EQ(label->text()->UTF8String(), std::string("queued"));
    // The two sizes differ in the same way: one measures the queued text, the other the applied
    // text, which is still empty.
    EXPECT_GT(label->pendingTextSize().width, 0);
    EXPECT_EQ(label->textSize().width, 0);
    manager->shutdown();
}

TEST(KGLTextLabel, TheFontFollowsContentAndThirdScale) {
    REQUIRE_DISPLAY();
    LabelScene scene;
    KGLTextLabel* label = scene.label;
    EXPECT_EQ(label->scaledFontNonatomic(), label->fontNonatomic()) << "at scale 1 the font itself";
    label->setContentScaleNonatomic(2);
    ASSERT_NE(label->scaledFontNonatomic(), nullptr);
    // The scales multiply the font's own size: 16 x 2 = 32 here, and 16 x 2 x 1.5 = 48 below.
    EXPECT_EQ(label->scaledFontNonatomic()->size(), 32.0f);
    label->setThirdScaleNonatomic(1.5f);
    EXPECT_EQ(label->scaledFontNonatomic()->size(), 48.0f);
    KFont* scaled = label->scaledFontNonatomic();
    label->setGUIScaleNonatomic(3);
    // Comparing pointers shows that no new font was made, which an equal size alone would not.
    EXPECT_EQ(label->scaledFontNonatomic(), scaled) << "the GUI scale only redraws";
    EXPECT_TRUE(label->needsRedrawNonatomic());
    EXPECT_EQ(label->scaledFont().get(), scaled) << "the stored one matches";
}

// The sizes come from the system's fonts (fonts-dejavu-core): each is Qt's own bounding box of
// the text in the scaled font, divided by the content scale and rounded up.
TEST(KGLTextLabel, MeasuredSizesAreQtsMetricsInPointsRoundedUp) {
    REQUIRE_DISPLAY();
    LabelScene scene;
    KGLTextLabel* label = scene.label;
    // QFontInfo describes the font Qt really uses, which may differ from the one asked for.
    // Another family here points to the machine's fonts rather than to the measuring code.
    const QFontInfo info(qtFontOf(label->fontNonatomic()));
    EXPECT_NE(info.family().indexOf("DejaVu"), -1) << info.family().toStdString();
    struct Case {
        const char* text;
        float contentScale;
    };
    const Case cases[] = {{"Velmora", 1}, {"Wide WWWW and narrow iiii", 1}, {"Two\nlines", 1},
                          {"Velmora", 2}, {"Scaled text 0123", 1.5f},       {"x", 3}};
    for (const Case& c : cases) {
        // The scale has to be set before the metrics are taken, because it decides the scaled
        // font: at 1.5 the 16-point font is measured at 24.
        label->setContentScaleNonatomic(c.contentScale);
        label->setTextNonatomic(str(c.text));
        const QFontMetricsF metrics(qtFontOf(label->scaledFontNonatomic()));
        // The box is so large that word wrap never breaks a line; only the newline in "Two\nlines"
        // does.
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 1000000, 1000000),
                                                   Qt::TextWordWrap | Qt::AlignTop | Qt::AlignLeft, c.text);
        const KSize size = label->textSize();
        // Dividing comes before rounding: a width of 100 at scale 1.5 is 66.67 and becomes 67
        // points.
        EXPECT_EQ(size.width, std::ceil(bounds.width() / c.contentScale)) << c.text << " at " << c.contentScale;
        EXPECT_EQ(size.height, std::ceil(bounds.height() / c.contentScale)) << c.text << " at " << c.contentScale;
        EXPECT_GT(size.width, 0) << c.text;
    }

    // Wrapped within a box: narrower than the line, and at least two lines high.
    label->setContentScaleNonatomic(1);
    label->setTextNonatomic(str("one two three four five six"));
    const KSize line = label->textSize();
    // Half the width forces at least one break, and the height of 1000 leaves room for all the
    // lines.
    const KSize wrapped = label->textSizeConstrainedToSize(KSize{line.width / 2, 1000});
    // The limit is rounded up as well, because measured sizes are whole points.
    EXPECT_LE(wrapped.width, std::ceil(line.width / 2));
    EXPECT_GE(wrapped.height, line.height * 2);

    label->setTextNonatomic(nullptr);
    EXPECT_EQ(label->textSize().width, 0);
}

TEST(KGLTextLabel, OnlyRealChangesMarkForRedraw) {
    REQUIRE_DISPLAY();
    LabelScene scene;
    KGLTextLabel* label = scene.label;
    label->setFrameNonatomic(KRect{0, 0, 40, 20});
    label->setTextNonatomic(str("same"));
    // Painting clears the redraw mark, so whatever sets it afterwards comes from the calls below.
    scene.prepare();
    ASSERT_FALSE(label->needsRedrawNonatomic());

    // A new string object with the same characters: text is compared by content, unlike the colour
    // further down.
    label->setTextNonatomic(str("same"));
    EXPECT_FALSE(label->needsRedrawNonatomic()) << "an equal string";
    // These calls repeat the values the label already has, including the very same colour object.
    label->setTextRectNonatomic(KRect{0, 0, 0, 0});
    label->setTextAlignmentNonatomic(2);
    label->setDrawingFlagNonatomic(false);
    label->setTextColorNonatomic(label->textColorNonatomic());
    EXPECT_FALSE(label->needsRedrawNonatomic());

    // Colours are compared by identity, so a new object marks the label even though it is the same
    // black.
    label->setTextColorNonatomic(KColor::colorWithRGBA(0, 0, 0, 255));
    EXPECT_TRUE(label->needsRedrawNonatomic()) << "an equal but distinct colour";
    scene.prepare();
    // Only the height differs. The prepare before it cleared the colour's mark, so this one comes
    // from the rectangle.
    label->setTextRectNonatomic(KRect{0, 0, 0, 10});
    EXPECT_TRUE(label->needsRedrawNonatomic());
}

TEST(KGLTextLabel, PaintsItsBackgroundAndTheTextOnlyInsideTheTextRectangle) {
    REQUIRE_DISPLAY();
    LabelScene scene;
    KGLTextLabel* label = scene.label;
    label->setFrameNonatomic(KRect{0, 0, 120, 30});
    label->setFont(KFont::systemFontOfSize(20));
    // Matches how pixel() packs its bytes, with red lowest and alpha highest.
    const uint32_t blue = 0xffff0000u;
    label->setBackgroundColorNonatomic(KColor::colorWithRGBA(0, 0, 255, 255));
    label->setTextColorNonatomic(KColor::whiteColor());
    label->setTextNonatomic(str("Velmora"));
    scene.prepare();
    int64_t box[4];
    // Columns run from 0 to 119, so box[0] is the left margin and 119 - box[2] the right one. Ink
    // from 20 to 99 would give 20 on both sides.
    scene.inkBox(blue, box);
    ASSERT_GE(box[0], 0) << "the text is drawn";
    // Centred both ways (default alignment), within a pixel.
    EXPECT_NEAR(double(box[0]), double(119 - box[2]), 2.0);
    // Row 15 is the middle of the 30 rows, and the ink has to reach both above and below it.
    EXPECT_LT(box[1], 15);
    EXPECT_GT(box[3], 15);
    EXPECT_EQ(scene.pixel(0, 0), blue);

    // Left aligned in the left half: nothing to the right of it.
    label->setTextAlignmentNonatomic(0);
    label->setTextRectNonatomic(KRect{0, 0, 40, 30});
    // Twelve wide letters at size 20 don't fit into 40 points, so without clipping the ink would
    // run past column 39.
    label->setTextNonatomic(str("WWWWWWWWWWWW"));
    scene.prepare();
    scene.inkBox(blue, box);
    ASSERT_GE(box[0], 0);
    EXPECT_LT(box[0], 4);
    EXPECT_LT(box[2], 40) << "text beyond its rectangle";

    // A background bitmap wins over the colour; without either the bitmap is cleared.
    const uint32_t green = 0xff00ff00u;
    std::vector<uint32_t> greenPixels(120 * 30, green);
    KSmartPtr<KBitmap> background =
        KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, 120, 30, 120 * 4, false, greenPixels.data(), true);
    // With the text gone, no letter can cover the pixel tested below.
    label->setTextNonatomic(nullptr);
    // The blue colour is still set, so a green pixel shows that the bitmap takes precedence.
    label->setBackgroundBitmapNonatomic(background);
    scene.prepare();
    EXPECT_EQ(scene.pixel(60, 15), green);
    label->setBackgroundBitmapNonatomic(nullptr);
    label->setBackgroundColorNonatomic(nullptr);
    scene.prepare();
    // All four bytes are 0, so the earlier green has been wiped and not merely left in place.
    EXPECT_EQ(scene.pixel(60, 15), 0u);

    // A null text colour does not fail.
    label->setTextNonatomic(str("x"));
    // The text is set so that there is something to paint without a colour. No assertion follows;
    // the test passes by getting through prepare.
    label->setTextColorNonatomic(nullptr);
    scene.prepare();
}
