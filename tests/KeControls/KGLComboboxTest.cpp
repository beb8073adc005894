// The combo box: the selected item in its label, indexes outside the rows refused, the list opened
// by a click and hung in the notifier renderer, rows chosen and cancelled, hover moving between
// rows, the list kept inside the notifier's bounds.
#include "ControlDrawSupport.h"
#include "ControlTestSupport.h"
#include "PrivateDisplay.h"

#include "controls/KGLCombobox.h"
#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLTextLabel.h"

#include "core/KNumber.h"

using namespace scenetest;
using namespace controltest;

namespace {

// Follows the combo box from its items to the label and the drop-down list, whose rows are buttons
// in a container attached to the notifier renderer while the list is open. A click that opens the
// list leaves the pointer with the combo box, which then finds the row under a move itself.
// Choosing a row sets the index, calls the targets and closes the list. Plain setters queue, so
// the tests call prepareAll(), or draw(), before they read applied geometry or pixels.
std::string utf8(KString* s) { return s ? s->stdString(KStringEncodingUTF8) : "(none)"; }

KSmartPtr<KArray> strings(std::initializer_list<const char*> texts) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const char* text : texts)
        array->addObject(KString::stringWithUTF8String(text));
    return KSmartPtr<KArray>(array.get());
}

K_CLASS_STATICS(RowLog);
class RowLog : public KInherits<KObject, RowLog_statics::typeNameVal> {
public:
    void changed(KGLControl* control) {
        // Reads the pending index, because the targets run before a frame applies it.
        events.push_back("changed " + std::to_string(static_cast<KGLCombobox*>(control)->selectedIndex()));
    }
    std::vector<std::string> events;
};

class KGLComboboxTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        notifier = kNew<KGLNotifierRenderer>();
        // The open list becomes a child of this renderer, so it is installed before the combo box
        // is made. Its 300 by 200 bounds are what the list is later fitted into.
        manager->setNotifierRenderer(notifier);
        notifier->setBoundsRect(KRect{0, 0, 300, 200});
        tree = addTree();
        combo = node<KGLCombobox>();
        combo->setFrame(KRect{20, 150, 100, 20});
        tree->addSubObject(combo);
        rows = kNew<RowLog>();
        combo->valueChangedTargets().add(kNew<KSpecificSelectorMethod<RowLog, KGLControl*>>(rows, &RowLog::changed));
    }
    // Two frames with a display asked for in between: what the first frame itself queues is
    // applied by the second, so the Nonatomic getters can be read afterwards.
    void prepareAll() {
        frame();
        manager->setNeedsDisplay(true);
        frame();
    }
    KSmartPtr<KGLNotifierRenderer> notifier;
    KSmartPtr<KGLRenderTree> tree;
    KSmartPtr<KGLCombobox> combo;
    KSmartPtr<RowLog> rows;
};

}  // namespace

TEST_F(KGLComboboxTest, LabelShowsTheSelectedItemAndBadIndexesAreRefused) {
    REQUIRE_DISPLAY();
    combo->setItems(strings({"First", "Second"}));
    combo->setSelectedIndex(1);
    prepareAll();
    EXPECT_EQ(combo->rowCount(), 2u);
    EXPECT_EQ(utf8(combo->label()->textNonatomic()), "Second");
    EXPECT_EQ(combo->label()->frameNonatomic().width, 100);
    // With two items the valid indexes are 0 and 1, so 2 is the first one past the end. A refused
    // index keeps the old selection and is not clamped.
    for (int32_t bad : {2, -1, 1000}) {
        combo->setSelectedIndexNonatomic(bad);
        EXPECT_EQ(combo->selectedIndexNonatomic(), 1) << bad;
    }
    combo->setItems(strings({"A", "B", "C"}));
    prepareAll();
    EXPECT_EQ(combo->selectedIndexNonatomic(), 1) << "new items keep the index";
    EXPECT_EQ(utf8(combo->label()->textNonatomic()), "B");
    // Items replaced by fewer than the index reaches: no text, nothing read past the items.
    combo->setItems(strings({"Only"}));
    prepareAll();
    EXPECT_FALSE(combo->label()->textNonatomic());
    // A value of the wrong type clears the items; it does not leave the old ones in place.
    combo->setValueForKey(KNumber::numberWithInt(7), KGLKeyComboItems);
    EXPECT_EQ(combo->rowCount(), 0u) << "not an array: no items";
}

TEST_F(KGLComboboxTest, ClickOpensChoosingARowSelectsAndCloses) {
    REQUIRE_DISPLAY();
    combo->setItems(strings({"First", "Second", "Third"}));
    prepareAll();
    combo->handleMouseEvent(mouseButton(true, KPoint{30, 160}));
    combo->handleMouseEvent(mouseButton(false, KPoint{30, 160}));
    EXPECT_TRUE(combo->isOpen());
    EXPECT_EQ(manager->pointerTarget(), combo.get()) << "a click elsewhere must reach it";
    prepareAll();
    EXPECT_TRUE(combo->isOpenNonatomic());
    EXPECT_EQ(combo->listContainer()->parentNonatomic(), notifier.get());
    EXPECT_TRUE(combo->rowAtIndex(0)->isEffectivelyVisibleNonatomic());
    // Rows hang below the combo box, one row height each.
    EXPECT_EQ(combo->rowAtIndex(2)->frameNonatomic().y, -60);
    EXPECT_EQ(combo->rowAtIndex(1)->frameNonatomic().height, 20);

    // Choosing calls the targets, closes the list and gives up the pointer at once, while the
    // applied index and the list's removal are read after the next frames.
    combo->itemChosen(combo->rowAtIndex(2));
    EXPECT_EQ(rows->events, (std::vector<std::string>{"changed 2"})) << "the targets see the pending index";
    EXPECT_FALSE(combo->isOpen());
    EXPECT_EQ(manager->pointerTarget(), nullptr);
    prepareAll();
    EXPECT_EQ(combo->selectedIndexNonatomic(), 2);
    EXPECT_FALSE(combo->listContainer()->parentNonatomic());
    EXPECT_FALSE(combo->rowAtIndex(0)->isEffectivelyVisibleNonatomic());
}

TEST_F(KGLComboboxTest, HoverMovesBetweenRowsAndClosingEndsIt) {
    REQUIRE_DISPLAY();
    combo->setItems(strings({"First", "Second"}));
    combo->setOpen(true);
    prepareAll();
    KGLButton* first = combo->rowAtIndex(0);
    KGLButton* second = combo->rowAtIndex(1);
    // The rows' published geometry puts them under the combo box in the notifier's space.
    const KRect a = first->transformedFrame();
    const KRect b = second->transformedFrame();
    // The move goes to the combo box, not to the row. It has to find the row from the point, which
    // needs the geometry that prepareAll() has laid out.
    combo->handleMouseEvent(KGLMouseEvent::moveEventWithLocation(KPoint{a.x + 5, a.y + 5}));
    EXPECT_EQ(combo->hoveredItem(), first);
    combo->handleMouseEvent(KGLMouseEvent::moveEventWithLocation(KPoint{b.x + 5, b.y + 5}));
    EXPECT_EQ(combo->hoveredItem(), second);
    prepareAll();
    EXPECT_TRUE(second->isHoverNonatomic());
    EXPECT_FALSE(first->isHoverNonatomic()) << "the row left gets state 2";
    // Closing forgets the hovered row at once; the row's own flag is read after the next frames.
    // Left set, it would show the row highlighted at the next opening.
    combo->setOpenNonatomic(false);
    EXPECT_FALSE(combo->hoveredItem());
    prepareAll();
    EXPECT_FALSE(second->isHoverNonatomic());

    // Cancelling a row leaves the pointer with the combo box, even with the list already closed.
    combo->itemCancelled(first);
    EXPECT_EQ(manager->pointerTarget(), combo.get());
}

TEST_F(KGLComboboxTest, ListStaysInsideTheNotifierBounds) {
    REQUIRE_DISPLAY();
    combo->setItems(strings({"First"}));
    // The left edge 250 plus a width of at least 100 passes the bound of 300. The list is not
    // opened in this test: its place is worked out while it is closed.
    combo->setFrame(KRect{250, 150, 100, 20});
    prepareAll();
    const KMatrix& moved = combo->listContainer()->transformNonatomic();
    const float* m = moved.m;
    const double rowWidth = combo->rowAtIndex(0)->frameNonatomic().width;
    // Element 12 is the x translation. The sum comes to 300 - rowWidth, so a row 100 wide would
    // start at 200 and end on the bound.
    EXPECT_DOUBLE_EQ(m[12], 250 - (250 + rowWidth - 300)) << "moved left by the overflow";
    combo->setFrame(KRect{20, 150, 100, 20});
    prepareAll();
    EXPECT_FLOAT_EQ(combo->listContainer()->transformNonatomic().m[12], 20);
    EXPECT_GE(rowWidth, 100) << "never narrower than the combo box";
}

TEST_F(KGLComboboxTest, WindowEnterAndLeaveDoNotCancelAPress) {
    REQUIRE_DISPLAY();
    combo->setItems(strings({"First"}));
    prepareAll();
    KSmartPtr<EventLog> log = kNew<EventLog>();
    // The log is not added to the click targets, so the click that opens the list does not appear
    // in it.
    log->watch(combo);
    combo->handleMouseEvent(mouseButton(true, KPoint{30, 160}));
    // The same event makes a plain button send up outside. Here the press has to survive it, or
    // the release below would not open the list.
    combo->handleHiLevelEvent(KGLMouseOverWindowEvent::exitEventWithLocation(KPoint{500, 500}));
    EXPECT_TRUE(combo->isTracking());
    combo->handleMouseEvent(mouseButton(false, KPoint{30, 160}));
    EXPECT_EQ(log->joined(), "down, up inside") << "its own targets run before the list opens";
    EXPECT_TRUE(combo->isOpen());
}

namespace {

KSmartPtr<KBitmap> comboImage(uint32_t color, int width, int height) {
    std::vector<uint32_t> pixels(size_t(width * height), color);
    return KBitmap::bitmapWithPixels(KBitmapFormatRGBA32, width, height, width * 4, false, pixels.data(), true);
}

}  // namespace

// The open list drawn over the tree by the notifier renderer: white rows framed in black, the
// hovered row in the highlight colour.
TEST_F(ControlDrawFixture, ComboboxRowsAreWhiteFramedInBlackAndHighlightedWhenHovered) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLNotifierRenderer> overlay = kNew<KGLNotifierRenderer>();
    manager->setNotifierRenderer(overlay);
    // The overlay gets the whole surface as frame and as bounds, so pixel positions in the list
    // can be worked out from the combo box's frame.
    overlay->setFrameNonatomic(KRect{0, 0, kWidth, kHeight});
    overlay->setBoundsRect(KRect{0, 0, kWidth, kHeight});
    KSmartPtr<KGLCombobox> combo = kNew<KGLCombobox>();
    combo->setDefaultsFromRenderManager(manager);
    combo->setNormalImage(comboImage(rgba(90, 90, 90), 8, 10), false);
    combo->setItems(strings({"", ""}));
    combo->setFrame(KRect{4, 30, 40, 10});
    tree->addSubObject(combo);
    draw();
    combo->setOpen(true);
    draw();
    std::vector<uint32_t> pixels = draw();
    // Row 0 spans y 20..29 from the bottom (rows 18..27 from the top), row 1 y 10..19.
    ASSERT_TRUE(combo->rowAtIndex(0));
    const double rowWidth = combo->rowAtIndex(0)->frameNonatomic().width;
    EXPECT_GE(rowWidth, 40);
    // The one-pixel lines lie on the rows' outer pixel edges: half of each edge pixel is black.
    const uint32_t edge = rgba(127, 127, 127);
    // Half of white's 255 is 127.5, which ends up as 127.
    EXPECT_EQ(at(pixels, 4, 22), edge) << "the left border";
    EXPECT_EQ(at(pixels, 4 + int(rowWidth) - 1, 22), edge) << "the right border";
    EXPECT_EQ(at(pixels, 20, 18), edge) << "the first row's top line";
    EXPECT_EQ(at(pixels, 20, 22), rgba(255, 255, 255)) << "a white row";
    EXPECT_EQ(at(pixels, 20, 27), rgba(255, 255, 255)) << "no line between the rows";
    EXPECT_EQ(at(pixels, 20, 37), edge) << "the last row's bottom line";
    EXPECT_EQ(at(pixels, 20, 32), rgba(255, 255, 255));
    EXPECT_EQ(at(pixels, 20, 10), rgba(90, 90, 90)) << "the combo box's own background";

    const KRect row = combo->rowAtIndex(0)->transformedFrame();
    combo->handleMouseEvent(KGLMouseEvent::moveEventWithLocation(KPoint{row.x + 10, row.y + 5}));
    draw();
    pixels = draw();
    EXPECT_EQ(at(pixels, 20, 22), rgba(0, 100, 255)) << "the hovered row in the highlight colour";
    EXPECT_EQ(at(pixels, 20, 32), rgba(255, 255, 255)) << "the other row stays white";
}

// A grey combo box at (16, 30), 40 x 10, put in the tree.
KSmartPtr<KGLCombobox> addGreyCombobox(KGLRenderManager* manager, KGLRenderTree* tree) {
    KSmartPtr<KGLCombobox> combo = kNew<KGLCombobox>();
    combo->setDefaultsFromRenderManager(manager);
    combo->setNormalImage(comboImage(rgba(90, 90, 90), 8, 10), false);
    combo->setFrame(KRect{16, 30, 40, 10});
    tree->addSubObject(combo);
    return combo;
}

// A render tree drawn through a viewport that does not start at the window's origin: the combo
// box's background moves with the viewport, as every sprite of the tree does.
TEST_F(ControlDrawFixture, ComboboxBackgroundFollowsAnOffsetViewport) {
    ASSERT_EQ(failure(), "");
    // Taken by reference, so writing to it changes the context's own viewport; the saved value is
    // put back before the pixels are checked.
    KRect& viewport = surface->context()->contextInfo.viewport;
    const KRect saved = viewport;
    viewport = KRect{8, 0, kWidth, kHeight};
    KSmartPtr<KGLCombobox> combo = addGreyCombobox(manager, tree);
    draw();
    const std::vector<uint32_t> pixels = draw();
    viewport = saved;
    // Drawn 8 points to the left of its frame: x 8 to 48.
    EXPECT_EQ(at(pixels, 10, 12), rgba(90, 90, 90)) << "the background starts at the viewport-relative left";
    // Without the offset the combo box would cover x 16 to 55. Pixel 10 would then be black and 52
    // grey, so both checks fail if the viewport is ignored.
    EXPECT_EQ(at(pixels, 52, 12), rgba(0, 0, 0)) << "and ends 8 points before its frame's right";
}

TEST_F(ControlDrawFixture, ComboboxThatGoesAwayHandsItsBufferToTheRenderSide) {
    ASSERT_EQ(failure(), "");
    KSmartPtr<KGLCombobox> combo = addGreyCombobox(manager, tree);
    draw();
    // The buffer is read while the combo box is still alive and after a draw has used its mesh.
    expectBufferReleasedOnTheRenderSide(combo, combo->mesh().buffer());
}
