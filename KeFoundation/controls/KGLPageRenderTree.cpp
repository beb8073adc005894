/*
 * Shows its content as pages one frame wide and keeps a strip of page buttons or arrows in step
 * with them. The pivot is the middle of the visible page, so page p sits at p * width + width / 2,
 * and a page change has to move both number and pivot. Size, margin and image changes just set
 * m_layoutDue; the next prepare lays out the strip, puts the pivot back on its page and reports a
 * new page count. Buttons and pans go through scrollToPage, or through setCurrentPage and the
 * cross-fade when they wrap.
 */
#include "controls/KGLPageRenderTree.h"

#include "controls/KGLBar.h"
#include "controls/KGLPropertyAccess.h"
#include "controls/KGLTextLabel.h"

#include "core/KNumber.h"
#include "imaging/KBitmap.h"
#include "imaging/KColor.h"
#include "imaging/KFont.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSwitchDuration = 0.25f;

bool sizeDiffers(double a, double b) { return !(a == b); }

}  // namespace

KGLPageRenderTree::KGLPageRenderTree() {
    KGLScrollRenderTree::setValueForKey(KNumber::numberWithBool(false), KGLKeyBouncesZoom);
    // Pages lie side by side: a pan moves them up or down only when they are taller than the tree.
    verticalPanAlways = false;
}

KGLPageRenderTree::~KGLPageRenderTree() = default;

bool KGLPageRenderTree::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    if (key >= KGLKeyPageButtonImages && key < KGLKeyPageButtonImages + 8) {
        // Even offsets hold the picture for the current page and odd ones that for the others, two
        // for each kind: offset 5 is kind 2, not current.
        const int32_t index = key - KGLKeyPageButtonImages;
        storePageButtonImage(kQueryClass<KBitmap>(object), index / 2, index % 2 == 0);
        return true;
    }
    switch (key) {
    case KGLKeyButtonsMargin: {
        KGLPageButtonsMarginValue* margin = kQueryClass<KGLPageButtonsMarginValue>(object);
        m_margin[0] = margin ? margin->side : 0;
        m_margin[1] = margin ? margin->spacing : 0;
        m_margin[2] = margin ? margin->offset : 0;
        // The margins decide between the button row and the arrows: the next prepare lays out anew.
        m_layoutDue = true;
        return true;
    }
    case KGLKeyCurrentPage: {
        KNumber* number = kQueryClass<KNumber>(object);
        // Any negative page means none was set; currentPage then works it out from the pivot.
        m_currentPage = number ? number->longLongValue() : -10;
        return true;
    }
    case KGLKeyPageLayoutRect:
        // Not a stored property: setting the rectangle runs the layout at once, which prepare
        // relies on. Without a rectangle nothing happens.
        if (KGLRectValue* rect = kQueryClass<KGLRectValue>(object))
            layoutNavigation(rect->rect());
        return true;
    default:
        return KGLScrollRenderTree::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLPageRenderTree::valueForKey(int32_t key) {
    if (key >= KGLKeyPageButtonImages && key < KGLKeyPageButtonImages + 8)
        return KSmartPtr<KObject>(m_images[key - KGLKeyPageButtonImages].get());
    switch (key) {
    case KGLKeyButtonsMargin:
        return kNew<KGLPageButtonsMarginValue>(m_margin[0], m_margin[1], m_margin[2]);
    case KGLKeyCurrentPage:
        return KNumber::numberWithLongLong(m_currentPage);
    default:
        return KGLScrollRenderTree::valueForKey(key);
    }
}

KSmartPtr<KGLButton> KGLPageRenderTree::makeArrowButton(void (KGLPageRenderTree::*action)(KGLControl*)) {
    KSmartPtr<KGLButton> button = kNew<KGLButton>();
    button->setDefaultsFromRenderManager(renderManager());
    button->cullable = false;
    button->clickTargets().add(kNew<KSpecificSelectorMethod<KGLPageRenderTree, KGLControl*>>(this, action));
    m_arrowHolder->addSubObjectNonatomic(button);
    return button;
}

void KGLPageRenderTree::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    KGLScrollRenderTree::setDefaultsFromRenderManager(manager);
    m_crossFade = kNew<KGLPageCrossFade>();
    m_crossFade->setDefaultsFromRenderManager(manager);
    m_crossFade->setVisibleNonatomic(false);
    m_crossFade->addCompletionTarget(
        kNew<KSpecificSelectorMethod<KGLPageRenderTree, int64_t>>(this, &KGLPageRenderTree::crossFadeDidCoverPage));
    addSubObjectNonatomic(m_crossFade);

    m_navHolder = kNew<KGLPageNavHolder>();
    m_navHolder->setRenderManager(manager);
    m_navHolder->cullable = false;
    addSubObjectNonatomic(m_navHolder);
    m_background = kNew<KGLBar>();
    m_background->setDefaultsFromRenderManager(manager);
    m_background->setValueForKey(KGLVectorValue::valueWith(KVector::vectorWithComponents(0.5f, 0.5f, 0.5f, 0.5f)),
                                 KGLKeyTextureStops);
    m_background->cullable = false;
    m_navHolder->addSubObjectNonatomic(m_background);
    m_buttonHolder = kNew<KGLPageControlHolder>();
    m_arrowHolder = kNew<KGLPageControlHolder>();
    for (KGLPageControlHolder* holder : {m_buttonHolder.get(), m_arrowHolder.get()}) {
        holder->setRenderManager(manager);
        holder->setVisibleNonatomic(false);
        holder->cullable = false;
        m_navHolder->addSubObjectNonatomic(holder);
    }
    m_first = makeArrowButton(&KGLPageRenderTree::firstButtonPressed);
    m_previous = makeArrowButton(&KGLPageRenderTree::previousButtonPressed);
    m_pageLabel = kNew<KGLTextLabel>();
    m_pageLabel->setDefaultsFromRenderManager(manager);
    m_pageLabel->setFontNonatomic(KFont::systemFontOfSize(12));
    m_pageLabel->cullable = false;
    m_arrowHolder->addSubObjectNonatomic(m_pageLabel);
    m_next = makeArrowButton(&KGLPageRenderTree::nextButtonPressed);
    m_last = makeArrowButton(&KGLPageRenderTree::lastButtonPressed);
}

// --- properties

int32_t KGLPageRenderTree::pageButtonImageKey(int32_t kind, bool current) {
    // Kind 3 for a page that is not current gives the base key plus 7, the last of the eight;
    // setValueForKey undoes the same sum.
    return KGLKeyPageButtonImages + 2 * kind + (current ? 0 : 1);
}

void KGLPageRenderTree::queuePageButtonImage(KBitmap* image, int32_t kind, bool current) {
    kglQueueValue(this, image, pageButtonImageKey(kind, current));
}

void KGLPageRenderTree::storePageButtonImage(KBitmap* image, int32_t kind, bool current) {
    m_images[pageButtonImageKey(kind, current) - KGLKeyPageButtonImages] = image;
    // A picture's size decides whether the button row fits, so a new one asks for a layout.
    m_layoutDue = true;
}

void KGLPageRenderTree::setPageButtonImage(KBitmap* image, bool current) { queuePageButtonImage(image, 0, current); }
void KGLPageRenderTree::setPageButtonPushedImage(KBitmap* image, bool current) {
    queuePageButtonImage(image, 1, current);
}
void KGLPageRenderTree::setPageButtonDisabledImage(KBitmap* image, bool current) {
    queuePageButtonImage(image, 2, current);
}
void KGLPageRenderTree::setPageButtonHoverImage(KBitmap* image, bool current) {
    queuePageButtonImage(image, 3, current);
}

void KGLPageRenderTree::setPageButtonImageNonatomic(KBitmap* image, bool current) {
    storePageButtonImage(image, 0, current);
}
void KGLPageRenderTree::setPageButtonPushedImageNonatomic(KBitmap* image, bool current) {
    storePageButtonImage(image, 1, current);
}
void KGLPageRenderTree::setPageButtonDisabledImageNonatomic(KBitmap* image, bool current) {
    storePageButtonImage(image, 2, current);
}
void KGLPageRenderTree::setPageButtonHoverImageNonatomic(KBitmap* image, bool current) {
    storePageButtonImage(image, 3, current);
}

KSmartPtr<KBitmap> KGLPageRenderTree::pageButtonImage(bool current) {
    return kglPendingObject<KBitmap>(this, pageButtonImageKey(0, current));
}
KSmartPtr<KBitmap> KGLPageRenderTree::pageButtonPushedImage(bool current) {
    return kglPendingObject<KBitmap>(this, pageButtonImageKey(1, current));
}
KSmartPtr<KBitmap> KGLPageRenderTree::pageButtonDisabledImage(bool current) {
    return kglPendingObject<KBitmap>(this, pageButtonImageKey(2, current));
}
KSmartPtr<KBitmap> KGLPageRenderTree::pageButtonHoverImage(bool current) {
    return kglPendingObject<KBitmap>(this, pageButtonImageKey(3, current));
}

void KGLPageRenderTree::setButtonsMargin(double side, double spacing, double offset) {
    kglQueueValue(this, kNew<KGLPageButtonsMarginValue>(side, spacing, offset), KGLKeyButtonsMargin);
}

KSmartPtr<KGLPageButtonsMarginValue> KGLPageRenderTree::buttonsMarginValueForKey(int32_t key) {
    return kglPendingObject<KGLPageButtonsMarginValue>(this, key);
}

KSmartPtr<KGLPageButtonsMarginValue> KGLPageRenderTree::buttonsMargin() {
    return buttonsMarginValueForKey(KGLKeyButtonsMargin);
}

void KGLPageRenderTree::setNavigationBackgroundImage(KBitmap* image) {
    if (m_background)
        m_background->setTexture(image);
}

KSmartPtr<KBitmap> KGLPageRenderTree::navigationBackgroundTexture() {
    return m_background ? m_background->texture() : nullptr;
}

void KGLPageRenderTree::setPageLabelTextColor(KColor* color) {
    if (m_pageLabel)
        m_pageLabel->setTextColor(color);
}

void KGLPageRenderTree::setCrossFadeColor(KColor* color) {
    if (m_crossFade)
        m_crossFade->setColor(color);
}

KRect KGLPageRenderTree::navigationRect() { return m_navHolder ? m_navHolder->hitRect() : KRect{0, 0, 0, 0}; }

void KGLPageRenderTree::setFrameNonatomic(const KRect& frame) {
    const KRect& old = frameNonatomic();
    // Compared before the base class takes the new frame. A move alone asks for no layout, as the
    // page count and the strip depend on the size.
    if (sizeDiffers(old.width, frame.width) || sizeDiffers(old.height, frame.height))
        m_layoutDue = true;
    KGLScrollRenderTree::setFrameNonatomic(frame);
}

void KGLPageRenderTree::setContentRectNonatomic(const KRect& rect) {
    const KRect& old = contentRectNonatomic();
    if (sizeDiffers(old.width, rect.width) || sizeDiffers(old.height, rect.height))
        m_layoutDue = true;
    KGLScrollRenderTree::setContentRectNonatomic(rect);
}

// --- pages

int64_t KGLPageRenderTree::pageCount() {
    const double content = contentRect().width, width = frame().width;
    // A part page counts as a whole one: content 1000 wide in a frame of 400 gives 3 pages.
    // Without a width on either side there are no pages and nothing is divided.
    return content > 0 && width > 0 ? int64_t(std::ceil(content / width)) : 0;
}

int64_t KGLPageRenderTree::pageCountNonatomic() {
    const double content = contentRectNonatomic().width, width = frameNonatomic().width;
    return content > 0 && width > 0 ? int64_t(std::ceil(content / width)) : 0;
}

int64_t KGLPageRenderTree::currentPage() {
    const int64_t stored = int64_t(kglPendingDouble(this, KGLKeyCurrentPage, double(m_currentPage)));
    if (stored >= 0)
        return stored;
    const double content = contentRect().width, width = frame().width;
    // No page is stored: the pivot is the middle of the view, so 1000 / 400 = 2.5 truncates to
    // page 2. -10 stands for no page when there is no geometry to ask.
    return content > 0 && width > 0 ? int64_t(std::trunc(pivot().x / width)) : -10;
}

int64_t KGLPageRenderTree::currentPageNonatomic() {
    if (m_currentPage >= 0)
        return m_currentPage;
    const double content = contentRectNonatomic().width, width = frameNonatomic().width;
    return content > 0 && width > 0 ? int64_t(std::trunc(pivotNonatomic().x / width)) : -10;
}

void KGLPageRenderTree::performObservers(std::vector<KSmartPtr<Observer>>& observers, int64_t value) {
    // An observer may release the tree or add another observer, so the tree and the observer being
    // called are both held and the size is read on each pass.
    KSmartPtr<KGLPageRenderTree> self(this);
    for (size_t i = 0; i < observers.size(); ++i) {
        KSmartPtr<Observer> observer = observers[i];
        observer->perform(this, value);
    }
}

void KGLPageRenderTree::addPageCountObserver(Observer* observer) {
    if (observer)
        m_pageCountObservers.push_back(KSmartPtr<Observer>(observer));
}

void KGLPageRenderTree::addPageChangedObserver(Observer* observer) {
    if (observer)
        m_pageChangedObservers.push_back(KSmartPtr<Observer>(observer));
}

void KGLPageRenderTree::scrollToPage(int64_t page, float duration, float delay) {
    showPageInControls(page);
    // Start point and old page are read before anything is queued below, as currentPage reports
    // the new page as soon as it is queued.
    const KPoint from = pivot();
    const int64_t old = currentPage();
    const double w = frame().width;
    cancelAnimationForKey(KGLKeyPivot);
    // Page 2 at width 400 ends at x = 1000. The pivot's y is kept, so a tall page stays scrolled
    // where it was.
    if (KGLRenderManager* manager = renderManager())
        manager->addAnimatedPropertyTransaction(this, KGLNPointValue::valueWith(from),
                                                KGLNPointValue::valueWith(KPoint{double(page) * w + w * 0.5, from.y}),
                                                KGLKeyPivot, false, duration, delay, false);
    // The page counts as current while the scroll is still on its way, so a second press of the
    // next button moves on from the target.
    kglQueueValue(this, KNumber::numberWithLongLong(page), KGLKeyCurrentPage);
    if (page != old)
        performObservers(m_pageChangedObservers, page);
}

void KGLPageRenderTree::setCurrentPage(int64_t page, float duration, float delay) {
    showPageInControls(page);
    // Does not store the page: crossFadeDidCoverPage does that once the view is covered, while the
    // observers below are told at once.
    const int64_t old = currentPage();
    if (m_crossFade) {
        // The fade hides itself when it ends, so it must be shown again before it starts.
        m_crossFade->setVisible(true);
        m_crossFade->startCrossFade(page, duration, delay);
    }
    if (page != old)
        performObservers(m_pageChangedObservers, page);
}

void KGLPageRenderTree::crossFadeDidCoverPage(int64_t page) {
    const double w = frameNonatomic().width;
    // Runs inside the fade's finish handler with the cover at full alpha, so page and pivot are
    // stored directly and the jump is not seen. The pivot's y is kept.
    setValueForKey(KNumber::numberWithLongLong(page), KGLKeyCurrentPage);
    setPivotNonatomic(KPoint{double(page) * w + w * 0.5, pivotNonatomic().y});
}

void KGLPageRenderTree::jumpToPage(int64_t page) {
    showPageInControls(page);
    const int64_t old = currentPage();
    const double w = frame().width;
    kglQueueValue(this, KGLNPointValue::valueWith(KPoint{double(page) * w + w * 0.5, pivot().y}), KGLKeyPivot);
    kglQueueValue(this, KNumber::numberWithLongLong(page), KGLKeyCurrentPage);
    if (page != old)
        performObservers(m_pageChangedObservers, page);
}

void KGLPageRenderTree::showPageInControls(int64_t page) {
    selectPageButton(page);
    updatePageLabelIfShown(page);
}

void KGLPageRenderTree::selectPageButton(int64_t page) {
    KMutableArray* buttons = m_buttonHolder ? m_buttonHolder->subObjectsNonatomic() : nullptr;
    for (uint64_t i = 0; buttons && i < buttons->count(); ++i)
        if (KGLButton* button = kQueryClass<KGLButton>(buttons->objectPointerAtIndex(i)))
            button->setActive(int64_t(i) == page);
}

void KGLPageRenderTree::updatePageLabelIfShown(int64_t page) {
    // With the arrows hidden the label keeps an old text; layoutArrowControls writes it anew when
    // it shows them.
    if (!m_arrowHolder || !m_pageLabel || !m_arrowHolder->isVisible())
        return;
    updatePageLabel(page);
}

void KGLPageRenderTree::updatePageLabel(int64_t page) {
    // The arrow row laid out anew around the new label, through transactions: a wider number
    // moves the arrows apart rather than running under them.
    m_pageLabel->setText(
        KString::stringWithFormat(KString::constantString("%d / %d"), int32_t(page + 1), int32_t(pageCount())));
    auto sizeOf = [](KGLButton* button) {
        const KIntSize size = button->textureSize();
        return KSize{double(size.width), double(size.height)};
    };
    // The text has only been queued, so its size is asked for through the transaction as well; the
    // stored size would still be that of the old text.
    const KSize label = m_pageLabel->textSizeTransactional();
    const KSize sizes[5] = {sizeOf(m_first), sizeOf(m_previous), label, sizeOf(m_next), sizeOf(m_last)};
    KGLSprite* items[5] = {m_first.get(), m_previous.get(), m_pageLabel.get(), m_next.get(), m_last.get()};
    const ArrowRow row = arrowRow(sizes, m_navigationWidth);
    for (int i = 0; i < 5; ++i)
        items[i]->updateFrameValue(row.frames[i]);
    m_navHolder->setHitRect(row.hitRect);
}

// Centres the five items in one row. Widths of 20, 20, 40, 20 and 20 with a spacing of 10 make
// 160; in a width of 400 the row starts at 120 and the items at 120, 150, 180, 230 and 260. A row
// wider than the strip gets a negative start and overhangs both ends alike.
KGLPageRenderTree::ArrowRow KGLPageRenderTree::arrowRow(const KSize sizes[5], double width) const {
    const double spacing = m_margin[1], offset = m_margin[2];
    double height = 0, total = 4 * spacing;
    for (int i = 0; i < 5; ++i) {
        height = std::max(height, sizes[i].height);
        total += sizes[i].width;
    }
    ArrowRow row;
    double x = (width - total) * 0.5;
    const double start = x;
    for (int i = 0; i < 5; ++i) {
        // Frames are cut to whole numbers but x runs on uncut, so the fractions do not add up
        // along the row. Lower items are centred on the tallest: 14 in 20 with offset 8 gives y =
        // 11.
        row.frames[i] = KRect{std::trunc(x), std::trunc((height - sizes[i].height) * 0.5 + offset), sizes[i].width,
                              sizes[i].height};
        x += sizes[i].width + spacing;
    }
    row.hitRect = KRect{std::trunc(start), std::trunc(offset), std::trunc(total), std::trunc(height)};
    return row;
}

// --- navigation actions

void KGLPageRenderTree::firstButtonPressed(KGLControl*) {
    if (currentPage() != 0)
        scrollToPage(0, kSwitchDuration, 0);
}

void KGLPageRenderTree::lastButtonPressed(KGLControl*) {
    const int64_t count = pageCount();
    if (count != currentPage() + 1)
        scrollToPage(count - 1, kSwitchDuration, 0);
}

void KGLPageRenderTree::previousButtonPressed(KGLControl*) {
    // Going back from page 0 means crossing the whole content, so the wrap uses the colour fade
    // and ordinary steps use the scroll.
    const int64_t current = currentPage();
    // No page yet (the pivot left of the first page) wraps as page 0 does, rather than scrolling
    // to a page before the first.
    if (current <= 0)
        setCurrentPage(pageCount() - 1, kSwitchDuration, 0);
    else
        scrollToPage(current - 1, kSwitchDuration, 0);
}

void KGLPageRenderTree::nextButtonPressed(KGLControl*) {
    const int64_t current = currentPage();
    if (current + 1 < pageCount())
        scrollToPage(current + 1, kSwitchDuration, 0);
    else
        setCurrentPage(0, kSwitchDuration, 0);
}

void KGLPageRenderTree::pageButtonPressed(KGLControl* sender) {
    KMutableArray* buttons = m_buttonHolder ? m_buttonHolder->subObjectsNonatomic() : nullptr;
    const uint64_t index = buttons ? buttons->indexOfObject(sender) : 0;
    if (!buttons || index >= buttons->count())
        return;
    // The buttons are toggles, so a click on the current page's button could leave it off; setting
    // the selection anew keeps it active without scrolling.
    if (int64_t(index) == currentPage())
        selectPageButton(int64_t(index));
    else
        scrollToPage(int64_t(index), kSwitchDuration, 0);
}

// --- paging by pan

void KGLPageRenderTree::panBegan() {
    KGLScrollRenderTree::panBegan();
    // Fixed for the whole pan: panChanged counts pages from here, not from wherever the pivot has
    // been dragged.
    m_panStartPage = currentPage();
}

void KGLPageRenderTree::panChanged(KPoint translation, KPoint velocity) {
    KGLScrollRenderTree::panChanged(translation, velocity);
    const double w = frame().width;
    const double t = translation.x;
    const double m = std::fabs(t);
    // Without a width there are no pages to move between, and the page count of the pan would
    // divide by zero.
    if (!(w > 0))
        return;
    const int64_t count = pageCount();
    // The controls show a page clamped to the existing ones; m_panDelta itself stays unclamped and
    // panEnded checks it.
    auto showTarget = [&]() {
        int64_t target = std::min(m_panStartPage + m_panDelta, count - 1);
        showPageInControls(std::max<int64_t>(target, 0));
    };
    // A twentieth of the width is the dead zone. At width 400 a drag of 100 rounds to 0 pages but
    // is raised to 1, so a short drag turns the page; 250 gives 1 and 700 gives 2.
    if (m > w / 20) {
        int64_t g = int64_t(std::trunc(std::round(m / w)));
        // Once the drag has passed half a page, the raise to 1 no longer applies: dragging back to
        // 100 gives 0 and the pan returns to its start page.
        if (g <= 0 && !m_switchCommitted)
            g = 1;
        // Dragging to the right brings in the page on the left, hence the opposite sign.
        m_panDelta = t > 0 ? -g : g;
        if (m > w * 0.5) {
            m_switchCommitted = true;
            showTarget();
        } else if (m_switchCommitted) {
            showTarget();
        }
    } else {
        m_panDelta = 0;
        if (m_switchCommitted)
            showPageInControls(m_panStartPage);
    }
}

void KGLPageRenderTree::panEnded() {
    KGLScrollRenderTree::panEnded();
    // A delta of 0 scrolls back to the start page and undoes a partial drag. A target outside the
    // pages starts no scroll here: from page 2 of 3 pages, a delta of 1 is refused, not clamped.
    const int64_t target = m_panStartPage + m_panDelta;
    if (target >= 0 && target < pageCount())
        scrollToPage(target, kSwitchDuration, 0);
    // The commitment lasts to the end of the pan; left set, it would stop the next short drag from
    // turning a page.
    m_panDelta = 0;
    m_panStartPage = -10;
    m_switchCommitted = false;
}

// --- layout

KMatrix KGLPageRenderTree::prepare(KGLPrepareInfo* info) {
    // Laid out before the base class prepares, so what is about to be drawn already uses the new
    // frames and pivot. A tree inside another takes its own size, one without a parent the
    // viewport.
    if (m_layoutDue) {
        const KRect& f = frameNonatomic();
        const KRect rect = parentNonatomic() ? KRect{0, 0, f.width, f.height} : info->viewport;
        if (KGLRenderManager* manager = renderManager()) {
            KLocker<KGLRenderManager> lock(*manager);
            if (!manager->isShutDown())
                setValueForKey(KGLRectValue::valueWith(rect), KGLKeyPageLayoutRect);
        }
        m_layoutDue = false;
    }
    return KGLScrollRenderTree::prepare(info);
}

void KGLPageRenderTree::layoutNavigation(const KRect& rect) {
    if (!m_navHolder)
        return;
    // The page is clamped to what is left: with 3 pages a current page of 5 becomes 2, and with
    // none the inner minimum of -1 is raised to 0.
    const int64_t n = pageCountNonatomic();
    // Before any page was set the pivot may lie left of the first page: page 0 then.
    const int64_t c = std::max<int64_t>(0, std::min(currentPageNonatomic(), n - 1));
    m_navigationWidth = rect.width;
    if (n < 2) {
        m_navHolder->setVisibleInternalNonatomic(false);
        m_buttonHolder->removeAllSubObjectsNonatomic();
    } else {
        m_navHolder->setVisibleInternalNonatomic(true);
        if (rect.width > 0 && rect.height > 0) {
            // Index 1 is the normal picture of a page that is not current; its size stands for the
            // whole row, and without it the arrows are used.
            KBitmap* image = m_images[1].get();
            // A tree not yet given its density counts one pixel per point rather than dividing by
            // zero (here and in the button row).
            const double s = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1;
            // Five pages with a 20 pixel picture at scale 2, a spacing of 8 and a side margin of
            // 12 need 50 + 32 + 24 = 106. At exactly that width the arrows are chosen, as the row
            // has to be narrower than the strip.
            const double needed =
                image ? double(n) * double(image->size().width) / s + double(n - 1) * m_margin[1] + 2 * m_margin[0] : 0;
            if (image && rect.width > needed)
                layoutPageButtons(rect, n, c);
            else
                layoutArrowControls(rect, n, c);
        }
    }
    // A change of size moves the middle of the page: page 2 goes from x = 1000 at width 400 to
    // 1500 at 600. A running pivot animation is left to finish, otherwise the layout would cut a
    // page scroll short.
    if (!hasRunningEntryForKey(KGLKeyPivot))
        setPivotNonatomic(KPoint{double(c) * rect.width + rect.width * 0.5, rect.height * 0.5});
    KGLSceneObject* lastChildren[2] = {m_crossFade.get(), m_navHolder.get()};
    // Taken out and added again so that the fade, then the strip, come after the pages added
    // since. keep holds the object while the tree does not.
    for (KGLSceneObject* last : lastChildren) {
        KSmartPtr<KGLSceneObject> keep(last);
        removeSubObjectNonatomic(last);
        addSubObjectNonatomic(last);
    }
    if (n != m_reportedPageCount) {
        m_reportedPageCount = n;
        performObservers(m_pageCountObservers, n);
    }
}

// Needs the normal picture for other pages and at least two pages, both checked by
// layoutNavigation; the picture is used here without a test.
void KGLPageRenderTree::layoutPageButtons(const KRect& rect, int64_t n, int64_t c) {
    m_buttonHolder->setVisibleNonatomic(true);
    m_arrowHolder->setVisibleNonatomic(false);
    KMutableArray* buttons = m_buttonHolder->subObjectsNonatomic();
    const double s = contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1;
    KBitmap* image = m_images[1].get();
    int64_t m = buttons ? int64_t(buttons->count()) : 0;
    // Existing buttons are kept and the missing ones added at the end, so a button's index stays
    // its page, as pageButtonPressed and selectPageButton expect.
    for (; m < n; ++m) {
        KSmartPtr<KGLPageButton> button = kNew<KGLPageButton>();
        button->setDefaultsFromRenderManager(renderManager());
        button->setValueForKey(KNumber::numberWithBool(true), KGLKeyToggle);
        for (int32_t kind = 0; kind < 4; ++kind) {
            KBitmap* off = m_images[2 * kind + 1].get();
            KBitmap* on = m_images[2 * kind].get();
            auto set = [&](KBitmap* picture, bool active) {
                switch (kind) {
                case 0:
                    button->setNormalImageNonatomic(picture, active);
                    break;
                case 1:
                    button->setPushedImageNonatomic(picture, active);
                    break;
                case 2:
                    button->setDisabledImageNonatomic(picture, active);
                    break;
                default:
                    button->setHoverImageNonatomic(picture, active);
                    break;
                }
            };
            set(off, false);
            set(on, true);
        }
        // With a picture 20 pixels wide at scale 2 the diameter is 15: hits reach 2.5 beyond the
        // picture on either side.
        button->setValueForKey(KNumber::numberWithDouble(double(image->size().width) / s + 5.0),
                               KGLPageButton::kKeyHitDiameter);
        button->clickTargets().add(
            kNew<KSpecificSelectorMethod<KGLPageRenderTree, KGLControl*>>(this, &KGLPageRenderTree::pageButtonPressed));
        m_buttonHolder->addSubObjectNonatomic(button);
    }
    buttons = m_buttonHolder->subObjectsNonatomic();
    if (buttons && int64_t(buttons->count()) > n)
        m_buttonHolder->detachSubObjectsInRange(KRange{uint64_t(n), buttons->count() - uint64_t(n)});
    buttons = m_buttonHolder->subObjectsNonatomic();
    if (!buttons || buttons->count() == 0) {
        m_buttonHolder->setVisibleNonatomic(false);
        return;
    }
    const double u = std::trunc(double(image->size().width) / s);
    const double h = std::trunc(double(image->size().height) / s);
    const KIntSize background = m_background ? m_background->textureSizeNonatomic() : KIntSize{0, 0};
    const double bw = double(background.width), bh = double(background.height);
    const double side = m_margin[0], spacing = m_margin[1], offset = m_margin[2];
    // The row is centred: 5 buttons of 10 with a spacing of 8 take 82, so in a width of 400 they
    // begin at 159 and follow 18 apart.
    double x = (rect.width - u * double(n) - spacing * double(n - 1)) * 0.5;
    // With a background the buttons sit in the middle of its height: 30 against 10 with offset 6
    // gives 16. Without one they start at the offset.
    const double y = std::trunc((bh < 1 ? 0 : (bh - h) * 0.5) + offset);
    for (int64_t i = 0; i < n; ++i) {
        KGLButton* button = kQueryClass<KGLButton>(buttons->objectPointerAtIndex(uint64_t(i)));
        button->setFrameNonatomic(KRect{std::trunc(x), y, u, h});
        button->setValueForKey(KNumber::numberWithBool(i == c), KGLKeyActive);
        x += u + spacing;
    }
    const double d = 2 * side + spacing * double(n - 1) + u * double(n);
    const double left = std::trunc((rect.width - d) * 0.5);
    if (bw >= 1 && bh >= 1) {
        // Both caps together are as wide as the picture, so a wider background grows between them
        // and keeps its ends.
        m_background->setValueForKey(KNumber::numberWithFloat(float(bw * 0.5)), KGLKeyStartCapLength);
        m_background->setValueForKey(KNumber::numberWithFloat(float(bw * 0.5)), KGLKeyEndCapLength);
        m_background->setFrameNonatomic(KRect{left, std::trunc(offset), std::trunc(d), std::trunc(bh)});
        m_navHolder->setHitRectNonatomic(KRect{left, std::trunc(offset), std::trunc(d), std::trunc(bh)});
    } else {
        m_navHolder->setHitRectNonatomic(KRect{left, std::trunc(offset), std::trunc(d), h});
    }
}

// The direct counterpart of updatePageLabel, run from the layout: both use arrowRow, so a label
// change between layouts puts the items where this would.
void KGLPageRenderTree::layoutArrowControls(const KRect& rect, int64_t n, int64_t c) {
    m_buttonHolder->setVisibleNonatomic(false);
    m_arrowHolder->setVisibleNonatomic(true);
    m_buttonHolder->removeAllSubObjectsNonatomic();
    // Pages count from 0 inside and from 1 on the label: page 2 of 5 reads 3 / 5. The text is set
    // before it is measured, as the row is centred around its size.
    m_pageLabel->setTextNonatomic(
        KString::stringWithFormat(KString::constantString("%d / %d"), int32_t(c + 1), int32_t(n)));
    const KSize label = m_pageLabel->textSize();
    auto sizeOf = [](KGLButton* button) {
        const KIntSize size = button->textureSizeNonatomic();
        return KSize{double(size.width), double(size.height)};
    };
    const KSize sizes[5] = {sizeOf(m_first), sizeOf(m_previous), label, sizeOf(m_next), sizeOf(m_last)};
    KGLSprite* items[5] = {m_first.get(), m_previous.get(), m_pageLabel.get(), m_next.get(), m_last.get()};
    const ArrowRow row = arrowRow(sizes, rect.width);
    for (int i = 0; i < 5; ++i)
        items[i]->setFrameNonatomic(row.frames[i]);
    m_navHolder->setHitRectNonatomic(row.hitRect);
}
