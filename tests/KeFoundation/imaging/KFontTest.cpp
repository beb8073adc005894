// Fonts through the class factory, with the Qt font behind them: initialisation, equality and
// hashing, sizes, and measuring text.
#include "../QtTestApplication.h"
#include "../TestLogCapture.h"
#include "core/KString.h"
#include "imagingqt/KBitmapQt.h"
#include "imagingqt/KFontQt.h"
#include "system/KLocalize.h"

#include <gtest/gtest.h>

namespace {

std::string text(KString* s) { return s ? s->UTF8String() : "(null)"; }

class KFontTest : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }
};

TEST_F(KFontTest, InitialisationSetsTheQtFont) {
    struct Case {
        uint32_t style;
        bool monospace;
        bool bold, italic;
    };
    const Case cases[] = {{0, false, false, false},
                          {1, false, true, false},
                          {2, true, false, true},
                          {3, false, true, true},
                          {4, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        KSmartPtr<KFont> font = KFont::fontWithName(KSTR("DejaVu Sans"), c.style, c.monospace, 13);
        ASSERT_TRUE(font);
        KFontQt* qt = kQueryClass<KFontQt>(font);
        ASSERT_NE(qt, nullptr);
        EXPECT_EQ(qt->qtFont().family(), "DejaVu Sans");
        EXPECT_EQ(qt->qtFont().bold(), c.bold);
        EXPECT_EQ(qt->qtFont().italic(), c.italic);
        EXPECT_EQ(qt->qtFont().pixelSize(), 13);
        EXPECT_EQ(qt->qtFont().styleHint(), c.monospace ? QFont::Monospace : QFont::System);
        EXPECT_EQ(font->style(), c.style);
        EXPECT_EQ(font->monospace(), c.monospace);
        EXPECT_FLOAT_EQ(font->size(), 13);
        EXPECT_EQ(text(font->name()), "DejaVu Sans");
    }
}

TEST_F(KFontTest, FractionalSizesAreLoggedAndCutForQt) {
    LogCapture log;
    KSmartPtr<KFont> font = KFont::fontWithName(KSTR("DejaVu Sans"), 3, false, 12.5f);
    ASSERT_TRUE(font);
    ASSERT_EQ(gLog.size(), 1u);
    EXPECT_EQ(gLog[0].module, "KFontQt");
    EXPECT_EQ(gLog[0].message.rfind("Invalid font size. 12.5", 0), 0u) << gLog[0].message;
    EXPECT_NE(gLog[0].message.find("(has a large fractional part)"), std::string::npos);
    KFontQt* qt = kQueryClass<KFontQt>(font);
    EXPECT_EQ(qt->qtFont().pixelSize(), 12);
    EXPECT_TRUE(qt->qtFont().bold());
    EXPECT_TRUE(qt->qtFont().italic());
    EXPECT_FLOAT_EQ(font->size(), 12.5f);
}

TEST_F(KFontTest, BadArgumentsGiveNoFont) {
    EXPECT_FALSE(KFont::fontWithName(nullptr, 0, false, 12));
    EXPECT_FALSE(KFont::fontWithNameAndSize(KSTR("DejaVu Sans"), -1));
    EXPECT_FALSE(KFont::fontWithSize(nullptr, 12));
    // Native fonts are not supported by the Qt font.
    int native = 0;
    EXPECT_FALSE(KFont::fontWithNativeFont(&native, 12));
    KSmartPtr<KFontQt> font = kNew<KFontQt>();
    EXPECT_EQ(font->initWithName(KSTR("DejaVu Sans"), 0, false, -0.5f), KResultInvalidArguments);
    EXPECT_EQ(font->initWithNativeFont(&native, 12), KResultNotImplemented);
    EXPECT_EQ(font->nativeFont(), nullptr);
}

TEST_F(KFontTest, SystemFontsAndResizing) {
    KSmartPtr<KFont> system = KFont::systemFontOfSize(11);
    KSmartPtr<KFont> bold = KFont::boldSystemFontOfSize(11);
    ASSERT_TRUE(system && bold);
    EXPECT_GT(system->name()->length(), 0u);
    EXPECT_EQ(text(system->name()), text(system->systemFontName()));
    EXPECT_EQ(text(bold->name()), text(bold->boldSystemFontName()));
    EXPECT_EQ(bold->style(), 1u);

    KSmartPtr<KFont> mono = KFont::fontWithName(KSTR("DejaVu Sans Mono"), 2, true, 10);
    KSmartPtr<KFont> larger = KFont::fontWithSize(mono, 20);
    ASSERT_TRUE(larger);
    EXPECT_EQ(text(larger->name()), "DejaVu Sans Mono");
    EXPECT_EQ(larger->style(), 2u);
    EXPECT_TRUE(larger->monospace());
    EXPECT_FLOAT_EQ(larger->size(), 20);
    EXPECT_GT(larger->xHeight(), mono->xHeight());
    EXPECT_GT(larger->descent(), 0);
    EXPECT_FLOAT_EQ(larger->capHeight(), larger->xHeight() * 1.33f);

    KSmartPtr<KFontQt> plain = kNew<KFontQt>();
    EXPECT_EQ(text(plain->name()), text(kStringFromQString(QFont().family())));
}

TEST_F(KFontTest, EqualityIsNameAndSize) {
    KSmartPtr<KFont> regular = KFont::fontWithName(KSTR("DejaVu Sans"), 0, false, 12);
    KSmartPtr<KFont> bold = KFont::fontWithName(KSTR("DejaVu Sans"), 1, true, 12);
    KSmartPtr<KFont> bigger = KFont::fontWithName(KSTR("DejaVu Sans"), 0, false, 13);
    EXPECT_TRUE(regular->isEqual(bold));
    EXPECT_NE(regular->hash(), bold->hash());
    EXPECT_FALSE(regular->isEqual(bigger));
    EXPECT_FALSE(regular->isEqual(nullptr));
    EXPECT_FALSE(regular->isEqual(KSTR("DejaVu Sans")));
    EXPECT_EQ(regular->hash(), KSTR("DejaVu Sans")->hash() ^ 1200u);
}

TEST_F(KFontTest, LargerAndBolderTextMeasuresWider) {
    KSmartPtr<KBitmapQt> bitmap = kNew<KBitmapQt>();
    KSmartPtr<KFont> small = KFont::fontWithName(KSTR("DejaVu Sans"), 0, false, 10);
    KSmartPtr<KFont> large = KFont::fontWithName(KSTR("DejaVu Sans"), 0, false, 20);
    KSmartPtr<KFont> bold = KFont::fontWithName(KSTR("DejaVu Sans"), 1, false, 10);
    double s = bitmap->textBounds(KSTR("Measure me"), small).width;
    double l = bitmap->textBounds(KSTR("Measure me"), large).width;
    double b = bitmap->textBounds(KSTR("Measure me"), bold).width;
    EXPECT_GT(s, 20);
    EXPECT_NEAR(l, 2 * s, 0.25 * s);
    EXPECT_GT(b, s);
    EXPECT_LT(bitmap->textBounds(KSTR("Measure"), small).width, s);
}

}  // namespace

// fontconfig, which Qt's font database loads, keeps a few small blocks until exit on purpose;
// LeakSanitizer is told so, and still reports every other leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
