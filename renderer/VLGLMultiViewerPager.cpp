/*
 * Turns queued property changes into tile frames, a page position and a zoom state. Queued values
 * arrive in setValueForKey, and the flags they raise are turned by prepare into the layout and
 * frame-notice action keys. layoutTiles chooses the grid and passes the frames to placeTile, which
 * animates them or sets them at once. The end of such an animation comes back to
 * tileAnimationDidFinish, which settles the zoom and tells its observers. m_zoomedTile,
 * m_lastZoomedTile and m_mode carry the zoom through these steps, so they have to change in the
 * order used here.
 */
#include "VLGLMultiViewerPager.h"

#include "VLGLDimmer.h"
#include "VLGLMultiViewerItem.h"

#include "controls/KGLPageNavigation.h"
#include "controls/KGLPropertyAccess.h"
#include "core/KNull.h"
#include "imaging/KBitmap.h"
#include "scene/KGLAnimationCurve.h"
#include "scene/KGLEvent.h"
#include "scene/KGLIntValues.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateTransactionEntry.h"
#include "scene/KGLValues.h"

#include <algorithm>
#include <cmath>

namespace {

// Picture height over picture width: a tile 200 wide has a picture 150 high, with the footer added
// below it.
constexpr double kAspect = 0.75;
// Gap assumed when counting how many tiles fit; layoutTiles then spreads the space left over, so
// the real gaps differ from it.
constexpr double kSpacing = 14;
constexpr double kMinimumWidth = 180;
constexpr float kFrameDuration = 0.15f;
constexpr float kScrollDuration = 0.25f;

KGLAnimationCurve curveOne() { return KGLAnimationCurve::withType(KGLCurvePower, 1.0f); }

// Animates a key from its current value to the target, re-targeting a running animation of the
// same key; at once when the manager applies changes directly, nothing once it is shut down.
void animateKey(KGLObject* object, KObject* from, KObject* to, int32_t key, float duration) {
    KGLRenderManager* manager = object->renderManager();
    if (!manager) {
        object->setValueForKey(to, key);
        return;
    }
    // The lock spans the state checks and the queueing, so no other holder of this mutex can
    // change the manager in between.
    KLocker<KGLRenderManager> lock(*manager);
    if (manager->isShutDown())
        return;
    if (!manager->transactionsEnabled()) {
        object->setValueForKey(to, key);
        return;
    }
    // A running entry is continued instead of queueing a second one for the same key; the from
    // argument plays no part then.
    if (KGLStateTransactionEntry* running = object->runningEntryForKey(key)) {
        running->continueFromEntry(nullptr, to, false, curveOne(), duration, 0);
        return;
    }
    manager->queueEntry(KGLStateTransactionEntry::entryWithAnimationAndCompletion(object, from, to, key, false,
                                                                                  duration, 0, true, curveOne()));
}

// Has to come before a key is set directly, as an animation still running on that key could write
// over the new value.
void stopKey(KGLObject* object, int32_t key) {
    if (KGLRenderManager* manager = object->renderManager()) {
        KLocker<KGLRenderManager> lock(*manager);
        manager->endAnimationsForKeyOfObject(object, key, 3);
    }
}

// Runs an action key under the manager's mutex unless it is shut down.
void runKey(KGLObject* object, int32_t key) {
    KGLRenderManager* manager = object->renderManager();
    if (!manager) {
        object->setValueForKey(nullptr, key);
        return;
    }
    KLocker<KGLRenderManager> lock(*manager);
    if (!manager->isShutDown())
        object->setValueForKey(nullptr, key);
}

// Cuts towards zero, so 512.9 becomes 512 and -3.7 becomes -3. The value has to fit in 32 bits.
int64_t truncated(double value) { return int64_t(int32_t(std::trunc(value))); }

}  // namespace

VLGLMultiViewerPager::VLGLMultiViewerPager() = default;
VLGLMultiViewerPager::~VLGLMultiViewerPager() = default;

// --- properties

bool VLGLMultiViewerPager::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    KNumber* number = kQueryClass<KNumber>(object);
    switch (key) {
    case VLGLMultiViewerPagerKeyNeedsLayout:
        m_needsLayout = true;
        // Requests made before the same layout add up: an animated one followed by a plain one
        // stays animated. A null value takes the animation back.
        m_layoutAnimated = number ? (m_layoutAnimated || number->boolValue()) : false;
        return true;
    case VLGLMultiViewerPagerKeyTopInset:
        m_topInset = number ? number->doubleValue() : 0;
        return true;
    case VLGLMultiViewerPagerKeyGridItemWidth:
        m_gridItemWidth = number ? std::clamp(number->doubleValue(), 0.0, 1.0) : 0;
        return true;
    case VLGLMultiViewerPagerKeyGridSize: {
        // A value of another class, or null, leaves the grid at 0 by 0; locateTile turns that into
        // one cell a page.
        KGLNIntSizeValue* size = kQueryClass<KGLNIntSizeValue>(object);
        m_columns = size ? size->size().width : 0;
        m_rows = size ? size->size().height : 0;
        return true;
    }
    case VLGLMultiViewerPagerKeyLayout: {
        const bool reset = m_mode == VLGLMultiViewerPagerModeResetPending;
        // Leaving a zoom lays out twice. The first run still sees ResetPending, so frames are set
        // at once and the view jumps to the page of interest instead of scrolling. The second run
        // is in grid mode and may animate whatever still differs from its cell.
        if (reset) {
            layoutTiles(false, m_lastZoomedTile);
            m_mode = VLGLMultiViewerPagerModeGrid;
        }
        layoutTiles(m_layoutAnimated, m_zoomedTile);
        // Leaving the zoom moves the tiles back without an animation whose end would tell
        // that the zoom has settled: it has settled now.
        if (reset && !anyTileAnimatingFrame())
            tellZoomSettled();
        return true;
    }
    case VLGLMultiViewerPagerKeyTellFrame: {
        const KRect frame = frameNonatomic();
        // Works on a copy, so an observer may change the list while it is being told.
        const std::vector<KSmartPtr<FrameObserver>> observers = frameObservers;
        for (const KSmartPtr<FrameObserver>& observer : observers)
            observer->perform(frame);
        return true;
    }
    case VLGLMultiViewerPagerKeyFrameChanged:
        // Raises a flag and nothing more; several requests before the next prepare end in one
        // notice.
        m_frameChanged = true;
        return true;
    case VLGLMultiViewerPagerKeyZoomedTile:
        // The two pointers start out equal. An object that is neither a tile nor KNull drops just
        // the current one, while null or KNull forgets both.
        if (VLGLMultiViewerItem* tile = kQueryClass<VLGLMultiViewerItem>(object)) {
            m_zoomedTile = tile;
            m_lastZoomedTile = tile;
        } else if (object && !kQueryClass<KNull>(object)) {
            m_zoomedTile = nullptr;
        } else {
            m_zoomedTile = nullptr;
            m_lastZoomedTile = nullptr;
        }
        return true;
    case VLGLMultiViewerPagerKeyResetPending:
        m_mode = VLGLMultiViewerPagerModeResetPending;
        return true;
    case VLGLMultiViewerPagerKeyClearZoom:
        // Ends the zoom without the ResetPending double layout, for when there is no tile left to
        // move back.
        m_zoomedTile = nullptr;
        m_lastZoomedTile = nullptr;
        m_mode = VLGLMultiViewerPagerModeGrid;
        return true;
    case VLGLMultiViewerPagerKeyLastZoomedTile:
        // Accepted without effect, which keeps the key away from the base class; the pointer
        // follows VLGLMultiViewerPagerKeyZoomedTile.
        return true;
    default:
        return KGLPageRenderTree::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> VLGLMultiViewerPager::valueForKey(int32_t key) {
    switch (key) {
    case VLGLMultiViewerPagerKeyTopInset:
        return KNumber::numberWithDouble(m_topInset);
    case VLGLMultiViewerPagerKeyGridSize:
        return KGLNIntSizeValue::valueWith(KIntSize{m_columns, m_rows});
    case VLGLMultiViewerPagerKeyZoomedTile:
        return KSmartPtr<KObject>(m_zoomedTile.get());
    case VLGLMultiViewerPagerKeyLastZoomedTile:
        return KSmartPtr<KObject>(m_lastZoomedTile.get());
    default:
        return KGLPageRenderTree::valueForKey(key);
    }
}

void VLGLMultiViewerPager::setNeedsLayout(bool animated) {
    kglQueueValue(this, KNumber::numberWithBool(animated), VLGLMultiViewerPagerKeyNeedsLayout);
}

void VLGLMultiViewerPager::setTopInset(double inset) {
    kglQueueValue(this, KNumber::numberWithDouble(inset), VLGLMultiViewerPagerKeyTopInset);
}

void VLGLMultiViewerPager::setGridItemWidth(double width) {
    kglQueueValue(this, KNumber::numberWithDouble(width), VLGLMultiViewerPagerKeyGridItemWidth);
}

void VLGLMultiViewerPager::requestFrameNotification() {
    kglQueueValue(this, nullptr, VLGLMultiViewerPagerKeyFrameChanged);
}

// Asks for no layout itself, so a caller that wants the tile to move must also call
// setNeedsLayout. With a tile the mode stays as it is until the tile's frame animation ends; with
// null, ResetPending is queued ahead of the pointer change.
void VLGLMultiViewerPager::setZoomedTile(VLGLMultiViewerItem* tile) {
    if (tile)
        tile->setSelected(false);
    else
        kglQueueValue(this, nullptr, VLGLMultiViewerPagerKeyResetPending);
    kglQueueValue(this, tile, VLGLMultiViewerPagerKeyZoomedTile);
}

void VLGLMultiViewerPager::clearZoom() { kglQueueValue(this, nullptr, VLGLMultiViewerPagerKeyClearZoom); }

double VLGLMultiViewerPager::topInset() { return kglPendingDouble(this, VLGLMultiViewerPagerKeyTopInset, m_topInset); }

// Either pointer may be null. Before the first layout the answer is 0 by 0, so callers that divide
// or multiply by it raise it to one first.
void VLGLMultiViewerPager::gridSize(int64_t* columns, int64_t* rows) {
    KSmartPtr<KGLNIntSizeValue> size = kglPendingObject<KGLNIntSizeValue>(this, VLGLMultiViewerPagerKeyGridSize);
    if (columns)
        *columns = size ? size->size().width : 0;
    if (rows)
        *rows = size ? size->size().height : 0;
}

KSmartPtr<VLGLMultiViewerItem> VLGLMultiViewerPager::zoomedTile() {
    return kglPendingObject<VLGLMultiViewerItem>(this, VLGLMultiViewerPagerKeyZoomedTile);
}

KSmartPtr<VLGLMultiViewerItem> VLGLMultiViewerPager::lastZoomedTile() { return m_lastZoomedTile; }

bool VLGLMultiViewerPager::isZoomedTile(VLGLMultiViewerItem* tile) {
    if (!tile)
        return false;
    // While a zoomed tile is set, it alone answers true; the last one counts when there is no
    // current one, as when a tile is shrinking back.
    KSmartPtr<VLGLMultiViewerItem> zoomed = zoomedTile();
    if (zoomed)
        return zoomed.get() == tile;
    return m_lastZoomedTile.get() == tile;
}

// --- tiles

VLGLMultiViewerTilePlace VLGLMultiViewerPager::locateTile(int64_t index) {
    int64_t columns = 0, rows = 0;
    gridSize(&columns, &rows);
    // A grid that holds no cell (a view smaller than one tile) counts as one cell a page.
    columns = std::max<int64_t>(columns, 1);
    rows = std::max<int64_t>(rows, 1);
    const int64_t perPage = columns * rows;
    VLGLMultiViewerTilePlace place;
    // With 3 columns and 2 rows, index 8 gives page 1 and a rest of 2, hence column 2 and row 0.
    // The index must not be negative.
    place.page = index / perPage;
    const int64_t rest = index - place.page * perPage;
    place.column = rest % columns;
    place.row = rest / columns;
    return place;
}

void VLGLMultiViewerPager::attachTile(VLGLMultiViewerItem* tile) {
    if (!tile)
        return;
    tile->setPager(this);
    tile->addAnimationFinishedHandler(kSelector(this, &VLGLMultiViewerPager::tileAnimationDidFinish));
}

void VLGLMultiViewerPager::detachTile(VLGLMultiViewerItem* tile) {
    if (!tile)
        return;
    tile->removeAnimationFinishedHandlersWithTarget(this);
    // The back pointer is cleared only if it still names this pager, so a tile already attached
    // elsewhere keeps its new one.
    if (tile->pager() == this)
        tile->setPager(nullptr);
}

bool VLGLMultiViewerPager::isRectVisible(const KRect& rect) {
    // The pivot is the centre of the shown part: a view of 800 by 600 with its pivot at 1200, 300
    // shows x from 800 to 1600, which is page 1.
    const KPoint centre = pivot();
    const KRect f = frame();
    return KRect::intersectsRect(rect, KRect{centre.x - f.width / 2, centre.y - f.height / 2, f.width, f.height});
}

bool VLGLMultiViewerPager::isRectVisibleNonatomic(const KRect& rect) {
    const KPoint centre = pivotNonatomic();
    const KRect& f = frameNonatomic();
    return KRect::intersectsRect(rect, KRect{centre.x - f.width / 2, centre.y - f.height / 2, f.width, f.height});
}

void VLGLMultiViewerPager::tileAnimationDidFinish(KGLObject* object, int32_t key) {
    if (key != KGLKeyFrame || !object)
        return;
    // This test must come first: during a zoom both pointers name the same tile, and the second
    // branch would take the end of the enlarging for the end of the shrinking.
    if (m_zoomedTile && object == static_cast<KGLObject*>(m_zoomedTile.get())) {
        m_mode = VLGLMultiViewerPagerModeZoomed;
        // Another layout is due because the grid has just become one tile a page.
        m_needsLayout = true;
        tellZoomSettled();
    } else if (m_lastZoomedTile && object == static_cast<KGLObject*>(m_lastZoomedTile.get())) {
        // Holds the tile while the member is cleared, as it is still used afterwards.
        KSmartPtr<VLGLMultiViewerItem> tile = m_lastZoomedTile;
        m_lastZoomedTile = nullptr;
        tile->setSelectionVisible(true);
        tellZoomSettled();
    }
}

bool VLGLMultiViewerPager::anyTileAnimatingFrame() {
    KMutableArray* children = subObjectsNonatomic();
    for (uint64_t i = 0; children && i < children->count(); ++i) {
        KSmartPtr<KObject> child = children->objectAtIndex(i);
        VLGLMultiViewerItem* tile = kQueryClass<VLGLMultiViewerItem>(child.get());
        if (tile && tile->isAnimatingKey(KGLKeyFrame))
            return true;
    }
    return false;
}

void VLGLMultiViewerPager::tellZoomSettled() {
    const std::vector<KSmartPtr<Observer>> observers = zoomSettledObservers;
    for (const KSmartPtr<Observer>& observer : observers)
        observer->perform();
}

// --- layout

double VLGLMultiViewerPager::tileWidthForArea(double width, double height, int64_t count, double footer) {
    double best = kMinimumWidth;
    // Tries grids of k by count / k, rounded up, with k up to the square root. For 6 tiles in 1000
    // by 700 with a footer of 20, 6 by 1 gives a width of 150.3 and 3 by 2 gives 314.7, so 314.7
    // wins. With no tiles the loop is skipped and 180 is returned.
    const auto top = int64_t(std::floor(std::sqrt(double(std::max<int64_t>(count, 0)))));
    for (int64_t k = 1; k <= top; ++k) {
        const double other = std::ceil(double(count) / double(k));
        // The longer side of the area takes the larger of the two counts.
        const double columns = width > height ? other : double(k);
        const double rows = width > height ? double(k) : other;
        const double byColumns = (width - (columns + 1) * kSpacing) / columns;
        // The footer comes off the cell height before the aspect turns the rest into a width,
        // since it does not scale with the picture.
        const double byRows = ((height - (rows + 1) * kSpacing) / rows - footer) / kAspect;
        best = std::max(best, std::min(byColumns, byRows));
    }
    return best;
}

double VLGLMultiViewerPager::pageControlBand() {
    KSmartPtr<KGLPageButtonsMarginValue> margin =
        kglPendingObject<KGLPageButtonsMarginValue>(this, KGLKeyButtonsMargin);
    const double offset = margin ? margin->offset : 0;
    double dot = 0;
    KSmartPtr<KBitmap> image = kglPendingObject<KBitmap>(this, KGLKeyPageButtonImages);
    const double scale = contentScaleNonatomic() > 0 ? double(contentScaleNonatomic()) : 1.0;
    // Bitmap heights are pixels and the layout is not: 32 pixels at scale 2 count as 16, and with
    // an offset of 5 the band is 28. An image under one unit high counts as none, and the button
    // holder's box is measured instead.
    if (image && double(image->size().height) / scale >= 1)
        dot = double(image->size().height) / scale;
    else if (KGLPageControlHolder* holder = pageButtonHolder())
        dot = std::trunc(holder->boundingBox().height / scale);
    return dot + offset + 7;
}

void VLGLMultiViewerPager::layoutTiles(bool animated, VLGLMultiViewerItem* enlarged) {
    std::vector<KSmartPtr<VLGLMultiViewerItem>> tiles;
    double footer = 0;
    if (KMutableArray* children = subObjectsNonatomic()) {
        for (uint64_t i = 0; i < children->count(); ++i) {
            KSmartPtr<KObject> child = children->objectAtIndex(i);
            if (VLGLMultiViewerItem* tile = kQueryClass<VLGLMultiViewerItem>(child.get())) {
                tiles.emplace_back(tile);
                // The tallest footer is used for all tiles, which keeps the cells equal.
                footer = std::max(footer, tile->footerHeight());
            }
        }
    }
    const auto count = int64_t(tiles.size());
    const KRect f = frameNonatomic();
    const double areaWidth = f.width;
    double areaHeight = f.height - m_topInset;
    double bottom = f.y;
    int64_t columns = 1, rows = 1;
    double tileWidth = 0, tileHeight = 0;
    // A settled zoom leaves one column and one row and no band for the page control. Page number
    // and tile index are then the same, which the renderer relies on when it turns pages.
    if (m_mode == VLGLMultiViewerPagerModeZoomed) {
        tileWidth = std::trunc(areaWidth);
        tileHeight = std::trunc(areaHeight);
    } else {
        const double band = pageControlBand();
        areaHeight -= band;
        bottom += band;
        const double t = tileWidthForArea(areaWidth, areaHeight, count, footer);
        const double w2 = areaWidth - 2 * kSpacing;
        const double h2 = areaHeight - 2 * kSpacing;
        // Cubing makes growth gentle at the low end: a stored value of 0.5 goes one eighth of the
        // way from the best-fitting size to the largest.
        const double z = m_gridItemWidth * m_gridItemWidth * m_gridItemWidth;
        if (w2 > h2) {
            const double h0 = kAspect * t + footer;
            // The largest tile fills the height, unless its picture would then be wider than the
            // area allows.
            double target = std::max(h0, h2);
            if ((target - footer) / kAspect > w2)
                target = kAspect * w2 + footer;
            // Carrying on with 6 tiles in 1000 by 700: the height runs from 256 to 672, so a
            // growth of 0.125 gives 308 and a width of 384.
            tileHeight = std::trunc(h0 + (target - h0) * z);
            tileWidth = std::trunc((tileHeight - footer) / kAspect);
        } else {
            // Same idea for tall areas, with the width leading and the height as the limit.
            double target = std::max(t, w2);
            if (kAspect * target + footer > h2)
                target = (h2 - footer) / kAspect;
            tileWidth = std::trunc(t + (target - t) * z);
            tileHeight = std::trunc(kAspect * tileWidth + footer);
        }
        // In the example 986 / 398 gives 2 columns and 686 / 322 gives 2 rows.
        columns = int64_t(std::trunc((areaWidth - kSpacing) / (tileWidth + kSpacing)));
        rows = int64_t(std::trunc((areaHeight - kSpacing) / (tileHeight + kSpacing)));
        // A view smaller than one tile still shows one tile a page.
        columns = std::max<int64_t>(columns, 1);
        rows = std::max<int64_t>(rows, 1);
    }
    m_columns = columns;
    m_rows = rows;
    // Rounds up, so 6 tiles in cells of 2 by 2 need 2 pages; no tiles means no pages.
    const int64_t pages = count > 0 ? (count + columns * rows - 1) / (columns * rows) : 0;
    // Leftover space is shared evenly, edges included: 1000 less two tiles of 384 leaves three
    // gaps of 77.3.
    const double hs = (areaWidth - double(columns) * tileWidth) / double(columns + 1);
    const double vs = (areaHeight - double(rows) * tileHeight) / double(rows + 1);
    const double top = bottom + areaHeight;

    int64_t page = 0;
    double pageStart = hs;
    double x = hs;
    double y = top - tileHeight - vs;
    int64_t interest = -1;
    for (const KSmartPtr<VLGLMultiViewerItem>& tile : tiles) {
        KRect frame{double(truncated(x)), double(truncated(y)), double(truncated(tileWidth)),
                    double(truncated(tileHeight))};
        // The enlarged tile takes the whole view of its page, yet x and y still advance by its
        // cell, so the other tiles keep their places.
        if (tile.get() == enlarged)
            frame = KRect{double(truncated(double(page) * f.width)), 0, double(truncated(f.width)),
                          double(truncated(f.height - m_topInset))};
        // Must be read before placeTile, which may clear m_lastZoomedTile. If several tiles
        // qualify, the last one decides.
        if (tile == m_lastZoomedTile || tile->isSelected())
            interest = page;
        placeTile(tile, frame, animated, enlarged);
        x += tileWidth + hs;
        if (x + tileWidth > pageStart + areaWidth) {
            x = pageStart;
            y -= vs + tileHeight;
            // y grows upwards and rows are filled downwards, so a row that would start below zero
            // opens the next page.
            if (y < 0) {
                ++page;
                pageStart += areaWidth;
                x = pageStart;
                y = top - tileHeight - vs;
            }
        }
    }
    setContentRect(KRect{0, 0, double(truncated(double(pages) * areaWidth)), double(truncated(f.height))});

    if (interest != -1 && interest != currentPageNonatomic()) {
        const double targetX = double(interest) * areaWidth + 0.5 * areaWidth;
        const KPoint current = pivot();
        // Outside grid mode the view jumps, since a scroll would run alongside the zoom. Page 2 of
        // a view 1000 wide has its centre at 2500.
        if (m_mode != VLGLMultiViewerPagerModeGrid) {
            stopKey(this, KGLKeyPivot);
            setPivotNonatomic(KPoint{targetX, pivotNonatomic().y});
        } else {
            animateKey(this, KGLNPointValue::valueWith(current), KGLNPointValue::valueWith(KPoint{targetX, current.y}),
                       KGLKeyPivot, kScrollDuration);
        }
        kglQueueValue(this, KNumber::numberWithLongLong(interest), KGLKeyCurrentPage);
    } else if (interest == -1 && pages > 0 && !isAnimatingKey(KGLKeyPivot) &&
               (areaWidth != m_laidOutWidth || storedPage() < 0)) {
        // A new view width keeps the page that was shown, whole; the first layout shows page 0.
        const int64_t shown = std::clamp<int64_t>(storedPage(), 0, pages - 1);
        setPivotNonatomic(KPoint{double(shown) * areaWidth + 0.5 * areaWidth, pivotNonatomic().y});
        setValueForKey(KNumber::numberWithLongLong(shown), KGLKeyCurrentPage);
    }
    // Lets the next layout tell a resize from a repeat; without it the position would be put back
    // to a whole page on each pass.
    m_laidOutWidth = areaWidth;
}

int64_t VLGLMultiViewerPager::storedPage() {
    // Asks the base class directly; -1 stands for no page stored yet.
    KSmartPtr<KObject> value = KGLPageRenderTree::valueForKey(KGLKeyCurrentPage);
    KNumber* number = kQueryClass<KNumber>(value.get());
    return number ? number->longLongValue() : -1;
}

void VLGLMultiViewerPager::placeTile(VLGLMultiViewerItem* tile, const KRect& frame, bool animated,
                                     VLGLMultiViewerItem* enlarged) {
    const KRect current = tile->frame();
    // Compares whole units, so a move from 100.2 to 100.9 starts no animation.
    const bool differs = truncated(current.x) != truncated(frame.x) || truncated(current.y) != truncated(frame.y) ||
                         truncated(current.width) != truncated(frame.width) ||
                         truncated(current.height) != truncated(frame.height);
    // A tile without a size has not been laid out yet and goes straight to its place instead of
    // growing from nothing.
    if (animated && truncated(current.width) != 0 && truncated(current.height) != 0 && differs) {
        animateKey(tile, KGLRectValue::valueWith(current), KGLRectValue::valueWith(frame), KGLKeyFrame, kFrameDuration);
        return;
    }
    // Without an animation no end will be reported, so the shrinking tile has to be forgotten
    // here.
    if (tile == m_lastZoomedTile.get() && tile != enlarged)
        m_lastZoomedTile = nullptr;
    stopKey(tile, KGLKeyFrame);
    tile->setFrameNonatomic(frame);
}

// --- passes and input

KMatrix VLGLMultiViewerPager::prepare(KGLPrepareInfo* info) {
    // A relayout asked for by the scene waits while a tile is growing or shrinking: it is not
    // animated and would cut the movement short. The request stays set until then.
    if (relayoutRequested && (m_mode == VLGLMultiViewerPagerModeZoomed || !m_lastZoomedTile)) {
        m_needsLayout = true;
        relayoutRequested = false;
    }
    // Layout comes before the frame notice and the base pass, so both work with the new tile
    // frames.
    if (m_needsLayout) {
        runKey(this, VLGLMultiViewerPagerKeyLayout);
        m_needsLayout = false;
        m_layoutAnimated = false;
    }
    if (m_frameChanged) {
        runKey(this, VLGLMultiViewerPagerKeyTellFrame);
        m_frameChanged = false;
    }
    return KGLPageRenderTree::prepare(info);
}

void VLGLMultiViewerPager::setFrameNonatomic(const KRect& frame) {
    KGLPageRenderTree::setFrameNonatomic(frame);
    m_frameChanged = true;
}

void VLGLMultiViewerPager::renderSubObjects(KGLRenderInfo* info) {
    if (m_mode == VLGLMultiViewerPagerModeZoomed || !m_lastZoomedTile) {
        KGLPageRenderTree::renderSubObjects(info);
        return;
    }
    // The tile on its way into or out of the zoom overlaps its neighbours, so it is skipped in the
    // loop and drawn last, on top.
    KSmartPtr<VLGLMultiViewerItem> last = m_lastZoomedTile;
    for (uint64_t i = 0;; ++i) {
        KSmartPtr<KGLSceneObject> child = subObjectForRenderingNonatomic(i);
        if (!child)
            break;
        if (child.get() != static_cast<KGLSceneObject*>(last.get()))
            renderSubObject(child, info);
    }
    renderSubObject(last, info);
}

void VLGLMultiViewerPager::handleHiLevelEvent(KGLHiLevelEvent* event) {
    auto* object = static_cast<MObject*>(event);
    if (KGLTapEvent* tap = kQueryClass<KGLTapEvent>(object)) {
        const KRect f = frame();
        // With a view 600 high and an inset of 40, single taps below 560 count. Other taps end
        // here as well and do not reach the base class.
        if (tap->tapCount == 1 && tap->location.y < f.y + f.height - topInset()) {
            const std::vector<KSmartPtr<Observer>> observers = tapObservers;
            for (const KSmartPtr<Observer>& observer : observers)
                observer->perform();
        }
        return;
    }
    KGLPageRenderTree::handleHiLevelEvent(event);
}
