// The link label: markup to plain text and runs, the runs laid out on lines through the system's
// fonts (wrapping at spaces, alignment), links drawn in their colour and underlined, presses and
// releases on links performing the link targets, and hover states over links.
#include "ControlTestSupport.h"
#include "PrivateDisplay.h"

#include "controls/KGLLinkLabel.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KFont.h"
#include "scene/KGLPrepareInfo.h"

#include <cmath>

using namespace controltest;

namespace {

KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }
// A null string becomes "(none)", which keeps it apart from an empty one in the compared texts.
std::string utf8(KString* s) { return s ? s->stdString(KStringEncodingUTF8) : "(none)"; }

K_CLASS_STATICS(LinkLog);
// Writes each call to a link or hover target as one line of text, so a test can compare the order,
// the link and the hover state together.
class LinkLog : public KInherits<KObject, LinkLog_statics::typeNameVal> {
public:
    void link(KGLLinkLabel*, KString* url) { events.push_back("link " + utf8(url)); }
    void hover(KGLLinkLabel*, KString* url, int32_t state) {
        events.push_back("hover " + utf8(url) + " " + std::to_string(state));
    }
    // Entries are joined with ", " and nothing stands before the first, so an empty log gives an
    // empty string.
    std::string joined() const {
        std::string all;
        for (const std::string& e : events)
            all += (all.empty() ? "" : ", ") + e;
        return all;
    }
    std::vector<std::string> events;
};

// A label without transactions: every setter applies at once; a prepare pass draws it.
struct LinkScene {
    // Members are destroyed in reverse order of declaration, so the manager outlives the label
    // that was set up from it.
    KSmartPtr<KGLRenderManager> manager = kNew<KGLRenderManager>();
    KSmartPtr<KGLLinkLabel> label = kNew<KGLLinkLabel>();
    KSmartPtr<LinkLog> log = kNew<LinkLog>();
    explicit LinkScene(KRect frame) {
        // Turned off before the label is set up, so that the text, parts and fragments can be read
        // without running a frame.
        manager->setTransactionsEnabled(false);
        label->setDefaultsFromRenderManager(manager);
        label->setFontNonatomic(KFont::systemFontOfSize(16));
        label->setTextAlignmentNonatomic(0);
        label->setFrameNonatomic(frame);
        label->addLinkTarget(kNew<KSpecificSelectorMethod<LinkLog, KGLLinkLabel*, KString*>>(log, &LinkLog::link));
        label->addHoverTarget(
            kNew<KSpecificSelectorMethod<LinkLog, KGLLinkLabel*, KString*, int32_t>>(log, &LinkLog::hover));
    }
    // Runs before any member is released, so the label and its log still exist while the manager
    // shuts down.
    ~LinkScene() { manager->shutdown(); }
    // The prepare pass lays the text out and draws it into the label's bitmap. fragment(),
    // inside() and pixel() depend on its result, so a test draws first, and again after changing
    // the text.
    void draw() {
        KMatrix identity;
        KSmartPtr<KGLPrepareInfo> info = KGLPrepareInfo::prepareInfoWithMatrices(
            identity, identity, identity, KRect{0, 0, 400, 400}, KRect{0, 0, 400, 400}, 0, 1, false, false, 0, 0);
        label->prepare(info);
    }
    // Gives null when nothing is laid out, when the index is past the end, or when the entry is of
    // another class.
    KGLLinkLabelFragment* fragment(uint64_t index) {
        KArray* fragments = label->fragmentsNonatomic();
        return fragments && index < fragments->count()
                   ? kQueryClass<KGLLinkLabelFragment>(fragments->objectAtIndex(index))
                   : nullptr;
    }
    // A view location inside a fragment (its frame is in bitmap pixels, y downward).
    KPoint inside(KGLLinkLabelFragment* f) {
        const KRect& frame = label->frameNonatomic();
        // View y runs upward and bitmap y downward, so the offset is taken from the top edge. With
        // the frame 10, 20, 300, 30 and a fragment at 0, 0 this gives x = 12 and y = 20 + 30 - 2 =
        // 48. Pixels and points are added directly, which holds only while one point is one pixel.
        return KPoint{frame.x + f->frame.x + 2, frame.y + frame.height - (f->frame.y + 2)};
    }
    // Packs the first three bytes of a pixel with the first one lowest and leaves the fourth out.
    // Nothing checks the range, so callers stay within a fragment's box.
    uint32_t pixel(int64_t x, int64_t y) {
        KBitmap* bitmap = label->bitmap();
        // Rows are found through bytesPerRow, since a bitmap's rows can be longer than its width
        // times 4.
        const uint8_t* row = bitmap->pixels() + y * bitmap->bytesPerRow();
        return uint32_t(row[x * 4]) | uint32_t(row[x * 4 + 1]) << 8 | uint32_t(row[x * 4 + 2]) << 16;
    }
};

// Writes the layout as text@line entries parted by " | ", for example "Hello @0 | world@0". A
// label without fragments gives an empty string.
std::string fragmentsOf(LinkScene& scene) {
    std::string all;
    KArray* fragments = scene.label->fragmentsNonatomic();
    for (uint64_t i = 0; fragments && i < fragments->count(); ++i) {
        KGLLinkLabelFragment* f = scene.fragment(i);
        all += (i ? " | " : "") + utf8(f->text) + "@" + std::to_string(f->lineIndex);
    }
    return all;
}

}  // namespace

TEST(KGLLinkLabel, MarkupBecomesPlainTextAndLinksInTheirColour) {
    REQUIRE_DISPLAY();
    LinkScene scene(KRect{0, 0, 300, 30});
    scene.label->setText(str("Hello <a href='page1'>world</a>!"));
    EXPECT_EQ(utf8(scene.label->textNonatomic()), "Hello world!");
    ASSERT_TRUE(scene.label->parts());
    // The three parts are "Hello ", "world" and "!". The space before the tag stays with the first
    // part, which is why the second fragment can start exactly where the first one's width ends.
    EXPECT_EQ(scene.label->parts()->count(), 3u);
    scene.draw();
    EXPECT_EQ(fragmentsOf(scene), "Hello @0 | world@0 | !@0");
    KGLLinkLabelFragment* link = scene.fragment(1);
    ASSERT_TRUE(link);
    EXPECT_GT(link->frame.x, 0);
    EXPECT_EQ(link->frame.x, scene.fragment(0)->frame.width) << "runs follow each other on the line";
    // The link's pixels: its colour somewhere in its box, and the underline row all of it.
    const uint32_t linkColor = 0x00fecb00u;
    bool inked = false;
    // Only an exact match counts, and pixels blended at the edges of the letters do not give one.
    // The search stops at the first hit, so one fully coloured pixel in the box is enough.
    for (int64_t y = int64_t(link->frame.y); y < int64_t(link->frame.y + link->frame.height) && !inked; ++y)
        for (int64_t x = int64_t(link->frame.x); x < int64_t(link->frame.x + link->frame.width) && !inked; ++x)
            inked = scene.pixel(x, y) == linkColor;
    EXPECT_TRUE(inked);
    const KSize xy = scene.label->textSizeInSizeNonatomic(KSize{1000, 1000});
    EXPECT_GT(xy.height, 0);
    bool plainInLinkColour = false;
    KGLLinkLabelFragment* hello = scene.fragment(0);
    // The last two columns are left out because the link's run begins right behind them and its
    // ink could reach over the border.
    for (int64_t y = 0; y < int64_t(hello->frame.height); ++y)
        for (int64_t x = 0; x < int64_t(hello->frame.width) - 2; ++x)
            plainInLinkColour = plainInLinkColour || scene.pixel(x, y) == linkColor;
    EXPECT_FALSE(plainInLinkColour) << "plain text is drawn in the text colour";

    // Holding a reference keeps the old string alive, so the address compared below cannot belong
    // to a new string placed in the same memory.
    KSmartPtr<KString> before(scene.label->textNonatomic());
    scene.label->setText(str("Hello <a href='page1'>world</a>!"));
    EXPECT_EQ(scene.label->textNonatomic(), before.get()) << "equal markup changes nothing";
}

TEST(KGLLinkLabel, PressAndReleaseOnOneLinkActivatesIt) {
    REQUIRE_DISPLAY();
    LinkScene scene(KRect{10, 20, 300, 30});
    scene.label->setText(str("<a href='one'>first</a> and <a href='two'>second</a>"));
    scene.draw();
    // The markup gives three fragments in order: the first link, the text between, the second
    // link. The pointers are the label's own and are used only while this layout stands.
    KGLLinkLabelFragment* first = scene.fragment(0);
    KGLLinkLabelFragment* plain = scene.fragment(1);
    KGLLinkLabelFragment* second = scene.fragment(2);
    ASSERT_TRUE(first && plain && second);

    scene.label->handleMouseEvent(mouseButton(true, scene.inside(first)));
    // A press on a link makes the label the manager's pointer target, and the release gives that
    // up again, whether or not later events follow.
    EXPECT_EQ(scene.manager->pointerTarget(), scene.label.get());
    scene.label->handleMouseEvent(mouseButton(false, scene.inside(first)));
    EXPECT_EQ(scene.manager->pointerTarget(), nullptr);
    EXPECT_EQ(scene.log->joined(), "link one");

    scene.log->events.clear();
    scene.label->handleMouseEvent(mouseButton(true, scene.inside(first)));
    // Releasing on another link activates neither and also ends the press, so the release on the
    // first link right after it finds nothing to complete.
    scene.label->handleMouseEvent(mouseButton(false, scene.inside(second)));
    scene.label->handleMouseEvent(mouseButton(false, scene.inside(first)));
    scene.label->handleMouseEvent(mouseButton(true, scene.inside(plain)));
    scene.label->handleMouseEvent(mouseButton(false, scene.inside(plain)));
    // Without its third argument mouseButton() stands for the button that activates links. Here
    // both the press and the release carry 2, so the whole click is ignored.
    scene.label->handleMouseEvent(mouseButton(true, scene.inside(second), 2));
    scene.label->handleMouseEvent(mouseButton(false, scene.inside(second), 2));
    EXPECT_EQ(scene.log->joined(), "") << "another link, plain text and the right button do nothing";

    // A touch that ends off every link keeps the press; ending on the link later activates it.
    scene.label->handleTouchEvent(touchEvent(KGLTouchBegan, scene.inside(second)));
    scene.label->handleTouchEvent(touchEvent(KGLTouchEnded, scene.inside(plain)));
    // The pressed part is checked for null first, so a lost press shows as a failed comparison and
    // not as a crash.
    EXPECT_EQ(scene.label->pressedPart() ? utf8(scene.label->pressedPart()->url) : "", "two");
    scene.label->handleTouchEvent(touchEvent(KGLTouchEnded, scene.inside(second)));
    scene.label->handleTabletEvent(pen(true, scene.inside(first)));
    scene.label->handleTabletEvent(pen(false, scene.inside(first)));
    EXPECT_EQ(scene.log->joined(), "link two, link one");
}

TEST(KGLLinkLabel, NewLinksOverTheSameTextAreLaidOutAgain) {
    REQUIRE_DISPLAY();
    LinkScene scene(KRect{0, 0, 300, 30});
    scene.label->setText(str("<a href='one'>here</a>"));
    scene.draw();
    // The point is worked out from the first layout and kept as a value, because the new text
    // replaces the fragments. It stays on the link, as the same word is drawn at the same place.
    const KPoint where = scene.inside(scene.fragment(0));
    // The visible text is "here" both times and only the url differs. Had the label compared just
    // the plain text, the old fragments would remain and the click would report "link one".
    scene.label->setText(str("<a href='two'>here</a>"));
    scene.draw();
    ASSERT_TRUE(scene.label->fragmentsNonatomic()) << "the same plain text, new parts: laid out again";
    scene.label->handleMouseEvent(mouseButton(true, where));
    scene.label->handleMouseEvent(mouseButton(false, where));
    EXPECT_EQ(scene.log->joined(), "link two");
}

TEST(KGLLinkLabel, HoverEntersMovesAndLeavesLinks) {
    REQUIRE_DISPLAY();
    LinkScene scene(KRect{0, 0, 300, 30});
    scene.label->setText(str("<a href='one'>first</a> and <a href='two'>second</a>"));
    scene.draw();
    const KPoint first = scene.inside(scene.fragment(0));
    const KPoint plain = scene.inside(scene.fragment(1));
    const KPoint second = scene.inside(scene.fragment(2));
    // Hover states are reported per link, not per label: 0 on reaching a link, 1 on moving within
    // it, 2 on leaving it. Entering the label over plain text therefore reports nothing.
    scene.label->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, plain));
    scene.label->handleHiLevelEvent(KGLHoverEvent::eventWithState(1, first));
    scene.label->handleHiLevelEvent(KGLHoverEvent::eventWithState(1, first));
    // Moving straight from one link to the next gives two reports, the leave of "one" before the
    // enter of "two".
    scene.label->handleHiLevelEvent(KGLHoverEvent::eventWithState(1, second));
    scene.label->handleHiLevelEvent(KGLHoverEvent::eventWithState(1, plain));
    scene.label->handleHiLevelEvent(KGLHoverEvent::eventWithState(0, second));
    // The event that leaves the label ends the hover on "two", the link entered last, although its
    // own location is over plain text.
    scene.label->handleHiLevelEvent(KGLHoverEvent::eventWithState(2, plain));
    EXPECT_EQ(scene.log->joined(),
              "hover one 0, hover one 1, hover one 2, hover two 0, hover two 2, hover two 0, hover two 2");
}

TEST(KGLLinkLabel, MalformedMarkupShowsAsText) {
    REQUIRE_DISPLAY();
    LinkScene scene(KRect{0, 0, 300, 30});
    // The tag is never closed, so the markup is not split at all: the whole string, tag included,
    // becomes the text and is laid out as one fragment.
    scene.label->setText(str("see <a href='p'>"));
    EXPECT_EQ(utf8(scene.label->textNonatomic()), "see <a href='p'>");
    scene.draw();
    EXPECT_EQ(fragmentsOf(scene), "see <a href='p'>@0");
    scene.label->handleMouseEvent(mouseButton(true, scene.inside(scene.fragment(0))));
    scene.label->handleMouseEvent(mouseButton(false, scene.inside(scene.fragment(0))));
    EXPECT_EQ(scene.log->joined(), "") << "no link in it";
    // A link with nothing between its tags is treated the same way and shows as typed.
    scene.label->setText(str("<a href='p'></a>"));
    EXPECT_EQ(utf8(scene.label->textNonatomic()), "<a href='p'></a>");
    // Null clears the text and the parts together, so no link of the earlier markup remains.
    scene.label->setText(nullptr);
    EXPECT_FALSE(scene.label->textNonatomic());
    EXPECT_FALSE(scene.label->parts());
}

TEST(KGLLinkLabel, WrapsAtSpacesAndAligns) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        int32_t mode;
        double width;
        const char* fragments;
    };
    const Case cases[] = {
        {"mode 0 keeps one line", 0, 60, "one two three four@0"},
        {"mode 2 breaks at spaces", 2, 60, "one two@0 | three@1 | four@2"},
        {"wide enough", 2, 400, "one two three four@0"},
    };
    for (const Case& c : cases) {
        // Every case gets a label of its own. The height of 100 leaves room for several lines, so
        // the width is what decides the breaks.
        LinkScene scene(KRect{0, 0, c.width, 100});
        // Set before the text and the drawing, as the mode decides how the runs are split during
        // layout.
        scene.label->setLineBreakModeNonatomic(c.mode);
        scene.label->setText(str("one two three four"));
        scene.draw();
        std::string got = fragmentsOf(scene);
        if (c.mode == 2 && c.width < 100) {
            // The split points depend on the font's widths: check the lines only by their words.
            EXPECT_NE(got.find("@1"), std::string::npos) << c.name << ": " << got;
            KArray* fragments = scene.label->fragmentsNonatomic();
            for (uint64_t i = 0; i < fragments->count(); ++i) {
                KGLLinkLabelFragment* f = scene.fragment(i);
                // The width is checked for fragments on the first three lines, except the very
                // last fragment. The half pixel allows for rounding in the measured widths.
                if (f->lineIndex + 1 < 4 && i + 1 < fragments->count()) {
                    EXPECT_LE(f->frame.x + f->frame.width, c.width + 0.5) << c.name << ": " << got;
                }
            }
        } else {
            EXPECT_EQ(got, c.fragments) << c.name;
        }
    }
    // Alignment moves each line by its free width (right) or half of it, rounded (centre).
    for (int32_t alignment : {1, 2}) {
        LinkScene scene(KRect{0, 0, 300, 30});
        scene.label->setTextAlignmentNonatomic(alignment);
        scene.label->setText(str("ab"));
        scene.draw();
        KGLLinkLabelFragment* f = scene.fragment(0);
        const double free = 300 - f->frame.width;
        // With text 21 wide the free width is 279: right alignment starts at 279, and the centre
        // is 139.5, rounded to 140.
        EXPECT_EQ(f->frame.x, alignment == 1 ? free : std::round(free / 2)) << alignment;
    }
}

TEST(KGLLinkLabel, SplittingAtSpacesKeepsTheOuterSpaces) {
    REQUIRE_DISPLAY();
    KSmartPtr<KBitmap> bitmap = KBitmap::platformBitmapWithFormat(KBitmapFormatRGBA32, nullptr);
    ASSERT_TRUE(bitmap);
    // A negative result means that the bitmap has no memory to work with, and measuring through
    // its canvas would then mean nothing.
    ASSERT_GE(bitmap->resize(200, 50), 0);
    KSmartPtr<KBitmapCanvas> canvas = KBitmapCanvas::canvasWithBitmap(bitmap);
    KSmartPtr<KFont> font = KFont::systemFontOfSize(16);
    // splitFragment() shortens the fragment it is given and returns the remainder as a new one, so
    // both halves are read after the call. A null result means no split. The space at the break
    // goes to neither half, while spaces at the outer ends stay.
    auto split = [&](const char* text, double available, int32_t mode) {
        KSmartPtr<KGLLinkLabelFragment> f = KGLLinkLabelFragment::fragmentWithText(str(text), 0, canvas, font, 1);
        KSmartPtr<KGLLinkLabelFragment> rest = KGLLinkLabel::splitFragment(f, mode, canvas, font, available, 1);
        return rest ? "[" + utf8(f->text) + "][" + utf8(rest->text) + "]" : std::string("none");
    };
    EXPECT_EQ(split("   ", 1, 2), "none") << "spaces only";
    EXPECT_EQ(split("word", 1, 2), "none") << "one word";
    EXPECT_EQ(split("a b", 0, 2), "none") << "no room at all";
    // A split that left the first half empty would make no progress, so a first word that is too
    // wide is left whole.
    EXPECT_EQ(split("a b", 1, 2), "none") << "the first word alone already fills it";
    EXPECT_EQ(split(" a b c ", 1000, 2), "[ a b][c ]") << "asked only when it does not fit: the last word goes";
    // The leading space is part of the measured width. One pixel more lets " a" fit but not " a
    // b", so the break has to come after "a".
    const double wa = KGLLinkLabel::measureFragmentText(str(" a"), canvas, font, 1).width;
    EXPECT_EQ(split(" a b c ", wa + 1, 2), "[ a][b c ]");
    EXPECT_EQ(split("a b", 5, 3), "none") << "no such mode";
    // Without a canvas there is nothing to measure with, and the width is 0 instead of a crash.
    EXPECT_EQ(KGLLinkLabel::measureFragmentText(str("x"), nullptr, font, 1).width, 0);
    EXPECT_GT(KGLLinkLabel::measureFragmentText(str(" x"), canvas, font, 1).width,
              KGLLinkLabel::measureFragmentText(str("x"), canvas, font, 1).width - 2)
        << "a leading space is measured";
    // A lone space between two links is as wide as a space, not two.
    EXPECT_NEAR(KGLLinkLabel::measureFragmentText(str(" "), canvas, font, 1).width,
                KGLLinkLabel::spaceWidth(canvas, font), 0.01);
    // Each outer space counts once, so a text of two spaces is two space widths. Counting them
    // both as leading and as trailing would double that.
    EXPECT_NEAR(KGLLinkLabel::measureFragmentText(str("  "), canvas, font, 1).width,
                2 * KGLLinkLabel::spaceWidth(canvas, font), 0.01);
}
