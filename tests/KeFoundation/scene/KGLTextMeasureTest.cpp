// Font scaling and text measuring through the render manager's measuring bitmap.
#include "../QtTestApplication.h"
#include "SceneTestSupport.h"

#include "core/KString.h"
#include "imaging/KFont.h"
#include "imagingqt/KBitmapQt.h"

#include <vector>

using namespace scenetest;

namespace {

// Checks how fonts are scaled and compared, and how the render manager measures text through a
// bitmap. Passing a null bitmap makes the manager use its own, while the advances test passes a
// counting fake to see the lock, the query and the unlock around it.
K_CLASS_STATICS(AdvancingBitmap);

// A back end that knows its characters' advances: one per character, the font's size each, given
// only while the bitmap is locked.
class AdvancingBitmap : public KInherits<KBitmapQt, AdvancingBitmap_statics::typeNameVal> {
public:
    // Counts without calling the base class, so locking prepares nothing for drawing. A balanced
    // pair brings the count back to 0.
    void lock() override { ++locks; }
    void unlock() override { --locks; }
    void characterAdvances(KString* text, KFont* font, KCharacterAdvances* result) override {
        ++calls;
        // Exactly one lock must be held; an unlocked or doubly locked query is counted but leaves
        // the result empty.
        if (locks == 1 && text && font && result)
            result->advances.assign(size_t(text->length()), double(font->size()));
    }
    int locks = 0;
    int calls = 0;
};

class KGLTextMeasureTest : public SceneFixture {
protected:
    void SetUp() override {
        // Qt needs its application object before fonts can be used, so this comes ahead of the
        // fixture's set-up.
        testApplication();
        SceneFixture::SetUp();
    }
};

}  // namespace

TEST_F(KGLTextMeasureTest, ScaledFontsAndEqualityAtAScale) {
    KSmartPtr<KFont> font = KFont::fontWithName(KString::constantString("Sans"), 0, false, 12);
    ASSERT_TRUE(font);
    // The two factors multiply to 2 * 0.5 = 1, and then the same font object comes back rather
    // than an equal one.
    EXPECT_EQ(KGLRenderManager::scaledFont(font, 2.0f, 0.5f).get(), font.get());
    KSmartPtr<KFont> doubled = KGLRenderManager::scaledFont(font, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(doubled->size(), 24.0f);
    EXPECT_FALSE(KGLRenderManager::scaledFont(nullptr, 2, 2));
    // Only the second font is scaled for the comparison: 12 * 2 * 1 matches the 24 of the first,
    // while at scale 1 it stays 12 and differs.
    EXPECT_TRUE(KGLRenderManager::fontsEqualAtScale(doubled, font, 2.0f, 1.0f));
    EXPECT_FALSE(KGLRenderManager::fontsEqualAtScale(doubled, font, 1.0f, 1.0f));
    EXPECT_TRUE(KGLRenderManager::fontsEqualAtScale(nullptr, nullptr, 1, 1));
    EXPECT_FALSE(KGLRenderManager::fontsEqualAtScale(font, nullptr, 1, 1));
}

TEST_F(KGLTextMeasureTest, TextIsMeasuredWithTheManagersOwnBitmap) {
    KSmartPtr<KFont> font = KFont::fontWithName(KString::constantString("Sans"), 0, false, 12);
    KSize one = manager->measureTextInBitmap(KString::constantString("Velmora"), font, nullptr);
    KSize two = manager->measureTextInBitmap(KString::constantString("Velmora Velmora"), font, nullptr);
    EXPECT_GT(one.width, 0);
    EXPECT_GT(two.width, one.width);
    // The width has room for one word plus a unit, too little for two, and the height of 1000 is
    // far from limiting the result.
    KSize wrapped = manager->measureTextWithBoundsInBitmap(KString::constantString("Velmora Velmora"), font, 0, nullptr,
                                                           one.width + 1, 1000);
    EXPECT_GT(wrapped.height, one.height) << "wrapped onto two lines";
    EXPECT_GT(manager->textLineRectInBitmap(KString::constantString("Velmora"), font, nullptr).width, 0);
}

TEST_F(KGLTextMeasureTest, CharacterAdvancesComeFromTheBitmapsBackEnd) {
    KSmartPtr<KFont> font = KFont::fontWithName(KString::constantString("Sans"), 0, false, 12);
    KSmartPtr<AdvancingBitmap> bitmap = kNew<AdvancingBitmap>();
    KCharacterAdvances advances;
    manager->characterAdvancesInBitmap(KString::constantString("Velmora"), font, bitmap, &advances);
    EXPECT_EQ(bitmap->calls, 1);
    EXPECT_EQ(bitmap->locks, 0) << "unlocked again";
    // Seven letters at the font's size of 12 each. A full result also shows that the query came
    // while the bitmap was locked.
    EXPECT_EQ(advances.advances, std::vector<double>(7, 12.0));
    // The manager's own Qt bitmap knows none: the result stays as it was.
    KCharacterAdvances none;
    manager->characterAdvancesInBitmap(KString::constantString("Velmora"), font, nullptr, &none);
    EXPECT_EQ(none.count(), 0);
}
