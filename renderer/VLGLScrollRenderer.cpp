/*
 * Shows a content tree inside a frame by turning a pivot, the content point drawn mid-view, and a
 * zoom scale into the matrix its subobjects are prepared under. Calls such as zoomTo and
 * requestLayout queue values under keys, setValueForKey writes them into the fields, and prepare
 * works from those fields. Each prepare first delivers the collected layout flags to the delegate,
 * then moves the scroll, then sets the four docks that show overscroll, and last builds the matrix
 * and prepares subobjects and bars. Methods that write the pivot or scale fields directly, such as
 * focusOnPoint and keepPivotDuringLayout, take effect without passing through the queue.
 */
#include "VLGLScrollRenderer.h"

#include "VLGLDock.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "scene/KGLAnimationCurve.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateTransactionEntry.h"
#include "scene/KGLValues.h"

#include <cmath>

namespace {

// The focus scroll follows the power curve t^0.5: it sets off at once and slows down into the
// target, so a re-targeted scroll never starts from rest.
constexpr float kFocusCurveExponent = 0.5f;
// Overscroll within this many view points moves no dock.
constexpr double kDockDeadZone = 20;
constexpr double kDockVanish = 0.9;
// Scales closer together than this count as equal, since a scale that went through float
// arithmetic seldom compares exactly.
constexpr float kScaleEpsilon = 1e-5f;

KSmartPtr<KObject> pointValue(KPoint point) { return KSmartPtr<KObject>(KGLNPointValue::valueWith(point).get()); }
KSmartPtr<KObject> boolValue(bool value) { return KSmartPtr<KObject>(KNumber::numberWithBool(value).get()); }
KSmartPtr<KObject> intValue(int32_t value) { return KSmartPtr<KObject>(KNumber::numberWithInt(value).get()); }

// A null number reads as false, so a switch written with no value, or with a value of another
// class, is turned off.
bool boolOf(KNumber* number) { return number && number->boolValue(); }

// Inside 0 ... extent, whole units.
double wholeInside(double value, double extent) {
    if (value < 0)
        return 0;
    // The extent is returned as it is, not truncated. With an extent of 100, 12.9 gives 12, -3
    // gives 0 and 150 gives 100.
    if (value > extent)
        return extent;
    return std::trunc(value);
}

// Halves away from zero.
double nearest(double value) { return std::round(value); }

// The frame's own x and y are left out because the bars are laid out in the tree's own
// coordinates. An 800 by 600 frame with margins left 10, right 10, bottom 5 and top 20 gives {10,
// 5, 780, 575}, wherever the frame lies.
KRect barFrameOf(const KRect& frame, const KGLMargins& margins) {
    return KRect{margins.left, margins.bottom, frame.width - margins.left - margins.right,
                 frame.height - margins.bottom - margins.top};
}

}  // namespace

VLGLScrollRenderer::VLGLScrollRenderer() {
    m_minimumZoomScale = 1.0f;
    pixelSnapping = false;
}

// The docks go top first, then the base lets its bars go.
VLGLScrollRenderer::~VLGLScrollRenderer() {
    for (int i = 3; i >= 0; --i)
        m_docks[i] = nullptr;
}

// Applies one keyed value to its field. A null value or one of the wrong class reads as false,
// zero or the zero point, except for the pointer position and the layout request, which then
// change nothing. Keys not handled here go to the base.
bool VLGLScrollRenderer::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    KNumber* number = value ? kQueryClass<KNumber>(object) : nullptr;
    KGLNPointValue* point = value ? kQueryClass<KGLNPointValue>(object) : nullptr;
    switch (key) {
    case VLGLKeyEdgeScrollEnabled:
        m_edgeScrollEnabled = boolOf(number);
        return true;
    case VLGLKeyEdgeScrollAllowed:
        m_edgeScrollAllowed = boolOf(number);
        return true;
    case VLGLKeyDragScrollMode:
        m_dragScrollMode = boolOf(number);
        return true;
    case VLGLKeyDragScrolling:
        m_dragScrolling = boolOf(number);
        return true;
    case VLGLKeyExternalScrolling:
        m_externalScrolling = boolOf(number);
        return true;
    case VLGLKeyPointerInside:
        m_pointerInside = boolOf(number);
        return true;
    case VLGLKeyPointerJustEntered:
        m_pointerJustEntered = boolOf(number);
        return true;
    case VLGLKeyPointerHeld:
        m_pointerHeld = boolOf(number);
        return true;
    case VLGLKeyPointerPosition:
        if (point) {
            const KPoint p = point->point();
            // Only the next edge-speed update clears the flag: a later write of the same spot
            // within the frame leaves a move still to be measured.
            if (p.x != m_pointerPosition.x || p.y != m_pointerPosition.y)
                m_pointerMoved = true;
            m_pointerPosition = p;
        }
        return true;
    case VLGLKeyMaxZoomLocked:
        maxZoomLockedNonatomic = boolOf(number);
        return true;
    case VLGLKeyScaleChanged:
        scaleChangedNonatomic = boolOf(number);
        return true;
    case VLGLKeyScaleMode:
        scaleModeNonatomic = number ? number->intValue() : 0;
        return true;
    case VLGLKeyFocusRequest: {
        // The request moves nothing yet. It stores the duration and the notify wish and raises the
        // focus flag for the next delivery to the delegate; focusOnPoint later uses both values
        // up.
        VLGLFocusSettings* settings = value ? kQueryClass<VLGLFocusSettings>(object) : nullptr;
        m_focusDuration = settings ? settings->duration : 0;
        m_focusNotify = settings && settings->notify;
        layoutFlags |= VLGLLayoutFocus;
        return true;
    }
    case VLGLKeyVirtualCursor:
        m_virtualCursor = point ? point->point() : KPoint{0, 0};
        return true;
    case VLGLKeyFrameAnchorPivot:
        m_frameAnchor = point ? point->point() : KPoint{0, 0};
        return true;
    case VLGLKeyTrackpadMode:
        m_trackpadMode = boolOf(number);
        return true;
    case VLGLKeyAnchorToFrameOrigin:
        m_anchorToOrigin = boolOf(number);
        return true;
    case VLGLKeyLayoutRequest:
        // Flags are merged, not replaced, so several requests made before one prepare pass reach
        // the delegate together.
        if (number)
            layoutFlags |= uint32_t(number->intValue());
        return true;
    case VLGLKeyDeliverLayout:
        // The flags are only handed over here; prepare resets them after this key has been
        // published.
        if (delegate)
            delegate->layoutForFlags(frameNonatomic(), layoutFlags);
        return true;
    case VLGLKeyReportsZoom:
        reportsZoomNonatomic = boolOf(number);
        return true;
    case VLGLKeyOverscrollEdge: {
        const int32_t edge = number ? number->intValue() : 0;
        // An armed edge stays until it is cleared.
        if (edge == 0 || m_overscrollEdge == 0)
            m_overscrollEdge = edge;
        return true;
    }
    case VLGLKeyZoomFixed:
        zoomFixedNonatomic = boolOf(number);
        // Raised on every write, even when the switch keeps its value, so writing it again also
        // asks for a new fit.
        layoutFlags |= VLGLLayoutFit;
        return true;
    case VLGLKeyMinZoomCappedAtOne:
        minZoomCappedAtOneNonatomic = boolOf(number);
        return true;
    case VLGLKeyExtendedLayoutFlags:
        m_extendedLayoutFlags = boolOf(number);
        return true;
    default:
        return KGLScrollRenderTree::setValueForKey(value, key);
    }
}

// Covers fewer keys than setValueForKey: VLGLKeyEdgeScrollEnabled, for one, can be written there
// but is passed on to the base here. A new getter that reads its value by key needs a case in this
// switch.
KSmartPtr<KObject> VLGLScrollRenderer::valueForKey(int32_t key) {
    switch (key) {
    case VLGLKeyDragScrollMode:
        return boolValue(m_dragScrollMode);
    case VLGLKeyDragScrolling:
        return boolValue(m_dragScrolling);
    case VLGLKeyExternalScrolling:
        return boolValue(m_externalScrolling);
    case VLGLKeyMaxZoomLocked:
        return boolValue(maxZoomLockedNonatomic);
    case VLGLKeyTrackpadMode:
        return boolValue(m_trackpadMode);
    case VLGLKeyReportsZoom:
        return boolValue(reportsZoomNonatomic);
    case VLGLKeyScaleMode:
        return intValue(scaleModeNonatomic);
    case VLGLKeyOverscrollEdge:
        return intValue(m_overscrollEdge);
    case VLGLKeyPointerPosition:
        return pointValue(m_pointerPosition);
    case VLGLKeyVirtualCursor:
        return pointValue(m_virtualCursor);
    default:
        return KGLScrollRenderTree::valueForKey(key);
    }
}

// ---- The owner's switches.

void VLGLScrollRenderer::setEdgeScrollEnabled(bool on) { kglQueueValue(this, boolValue(on), VLGLKeyEdgeScrollEnabled); }
void VLGLScrollRenderer::setZoomFixed(bool on) { kglQueueValue(this, boolValue(on), VLGLKeyZoomFixed); }
void VLGLScrollRenderer::setMinZoomCappedAtOne(bool on) {
    kglQueueValue(this, boolValue(on), VLGLKeyMinZoomCappedAtOne);
}
void VLGLScrollRenderer::setMaxZoomLocked(bool on) { kglQueueValue(this, boolValue(on), VLGLKeyMaxZoomLocked); }
bool VLGLScrollRenderer::isMaxZoomLocked() { return kglPendingBool(this, VLGLKeyMaxZoomLocked); }
void VLGLScrollRenderer::setScaleChanged(bool changed) { kglQueueValue(this, boolValue(changed), VLGLKeyScaleChanged); }
void VLGLScrollRenderer::setScaleMode(int32_t mode) { kglQueueValue(this, intValue(mode), VLGLKeyScaleMode); }
int32_t VLGLScrollRenderer::scaleMode() { return int32_t(kglPendingDouble(this, VLGLKeyScaleMode)); }
void VLGLScrollRenderer::requestLayout(uint32_t flags) {
    kglQueueValue(this, intValue(int32_t(flags)), VLGLKeyLayoutRequest);
}
void VLGLScrollRenderer::setReportsZoom(bool on) { kglQueueValue(this, boolValue(on), VLGLKeyReportsZoom); }
bool VLGLScrollRenderer::reportsZoom() { return kglPendingBool(this, VLGLKeyReportsZoom); }
int32_t VLGLScrollRenderer::overscrollEdge() { return int32_t(kglPendingDouble(this, VLGLKeyOverscrollEdge)); }
// Zero is the one value that displaces an armed edge; until it arrives, setValueForKey ignores any
// other edge.
void VLGLScrollRenderer::clearOverscrollEdge() { kglQueueValue(this, intValue(0), VLGLKeyOverscrollEdge); }
void VLGLScrollRenderer::setExtendedLayoutFlags(bool on) {
    kglQueueValue(this, boolValue(on), VLGLKeyExtendedLayoutFlags);
}

void VLGLScrollRenderer::setObserveMode(bool on) {
    observeMode = on;
    for (const KSmartPtr<VLGLDock>& dock : m_docks)
        if (dock)
            dock->setVisible(!on);
}

// The array order is the dock index used throughout: 0 left, 1 right, 2 bottom, 3 top. The slots
// are empty until setDefaultsFromRenderManager has filled them, so images given before that are
// not kept.
void VLGLScrollRenderer::setDockImages(KBitmap* left, KBitmap* right, KBitmap* bottom, KBitmap* top) {
    KBitmap* images[4] = {left, right, bottom, top};
    for (int i = 0; i < 4; ++i)
        if (m_docks[i])
            m_docks[i]->setTexture(images[i]);
}

// ---- Set-up and frame.

void VLGLScrollRenderer::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    KGLRenderTree::setDefaultsFromRenderManager(manager);
    for (KSmartPtr<VLGLDock>& dock : m_docks) {
        // A replaced dock leaves the tree too, so that only the new four are drawn.
        if (dock)
            dock->removeFromParent();
        dock = kNew<VLGLDock>();
        dock->setDefaultsFromRenderManager(manager);
        dock->setUserInteractionsEnabled(false);
        addSubObjectNonatomic(dock);
    }
}

void VLGLScrollRenderer::setFrameNonatomic(const KRect& frame) {
    // Past the scroll tree's own, which would take the frame as content while there is none.
    KGLRenderTree::setFrameNonatomic(frame);  // NOLINT(bugprone-parent-virtual-call)
    const KRect barFrame = barFrameOf(frame, m_margins);
    if (m_horizontalBar)
        m_horizontalBar->setFrameNonatomic(barFrame);
    if (m_verticalBar)
        m_verticalBar->setFrameNonatomic(barFrame);
    // keepPivotDuringLayout needs both ends of a running frame animation and its progress. Without
    // one, both ends are the new frame and the progress is 1, so the difference between them is
    // zero and nothing is interpolated.
    KGLStateTransactionEntry* running = runningEntryForKey(KGLKeyFrame);
    KGLRectValue* from = running ? kQueryClass<KGLRectValue>(static_cast<MObject*>(running->fromValue())) : nullptr;
    KGLRectValue* to = running ? kQueryClass<KGLRectValue>(static_cast<MObject*>(running->rawValue())) : nullptr;
    if (from && to) {
        m_fromFrame = from->rect();
        m_toFrame = to->rect();
        m_frameProgress = double(running->progress());
    } else {
        m_fromFrame = frame;
        m_toFrame = frame;
        m_frameProgress = 1.0;
    }
    layoutDocks(frame);
    layoutFlags |= m_extendedLayoutFlags ? VLGLLayoutFrameChangeExtended : VLGLLayoutFrameChange;
}

// Puts each dock just outside its edge of the frame, centred along it, on whole points. For an 800
// by 600 frame at the origin and a 40 by 100 texture, the left dock lies at (-40, 250) and the
// right one at (800, 250). The dock's offset then brings it into view.
void VLGLScrollRenderer::layoutDocks(const KRect& r) {
    for (int i = 0; i < 4; ++i) {
        VLGLDock* dock = m_docks[i].get();
        if (!dock)
            continue;
        const KIntSize size = dock->textureSizeNonatomic();
        const double w = double(size.width), h = double(size.height);
        KRect frame;
        switch (i) {
        case 0:
            frame = KRect{std::trunc(r.x - w), std::trunc(r.y + (r.height - h) / 2), w, h};
            break;
        case 1:
            frame = KRect{std::trunc(r.x + r.width), std::trunc(r.y + (r.height - h) / 2), w, h};
            break;
        case 2:
            frame = KRect{std::trunc(r.x + (r.width - w) / 2), std::trunc(r.y - h), w, h};
            break;
        default:
            frame = KRect{std::trunc(r.x + (r.width - w) / 2), std::trunc(r.y + r.height), w, h};
            break;
        }
        dock->setFrameNonatomic(frame);
    }
}

// ---- The prepare pass.

KMatrix VLGLScrollRenderer::contentTransform(const KRect& frame, const KRect& viewport, const KRect& content,
                                             KPoint pivot, float scale, int32_t mode, bool rounded) {
    // The steps are listed outermost first, so the last one acts on a content point first. For
    // modes 0 and 1 a content x ends at frame.x + viewport.width / 2 + (x - pivot.x) * scale: with
    // a viewport 800 wide, pivot 300 and scale 2, x 350 lands 500 from the frame's left edge.
    KMatrix matrix;
    matrix.translate(float(frame.x), float(frame.y), 0);
    // An unknown mode places the content at the frame's origin, unscaled and without regard to the
    // pivot.
    if (mode < 0 || mode > 3)
        return matrix;
    // Mode 3 ignores the pivot. As y points up, the height difference lifts the content so that at
    // scale 1 its top meets the frame's top: a frame 600 high and a content 400 high give a shift
    // of 200.
    if (mode == 3) {
        matrix.translate(0, float(frame.height - content.height), 0);
        matrix.scale(scale, scale, scale);
        return matrix;
    }
    double px = pivot.x, py = pivot.y;
    double shiftX = viewport.width / 2 - px, shiftY = viewport.height / 2 - py;
    // Keeps the placement on whole units. With a viewport 801 wide and pivot 300.4, the half
    // becomes 401, the shift 101 and the pivot 300, so the pivot lands at 401 and not at 400.5.
    if (rounded) {
        shiftX = nearest(nearest(viewport.width / 2) - px);
        shiftY = nearest(nearest(viewport.height / 2) - py);
        px = nearest(px);
        py = nearest(py);
    }
    matrix.translate(float(shiftX), float(shiftY), 0);
    matrix.translate(float(px), float(py), 0);
    // Mode 2 stretches the content to the frame's size, with separate factors for x and y; the
    // zoom scale then acts on z alone.
    if (mode == 2) {
        // An empty content is drawn unscaled rather than divided by zero.
        const double sx = content.width > 0 ? frame.width / content.width : 1.0;
        const double sy = content.height > 0 ? frame.height / content.height : 1.0;
        matrix.scale(float(sx), float(sy), scale);
    } else {
        matrix.scale(scale, scale, scale);
    }
    matrix.translate(float(-px), float(-py), 0);
    return matrix;
}

KMatrix VLGLScrollRenderer::prepare(KGLPrepareInfo* info) {
    // Layout requests go to the delegate under the render manager's lock.
    if (layoutFlags != 0) {
        // Publishing this key leads to the delegate's layoutForFlags, which may change frame,
        // pivot or scale; it therefore comes before anything below reads them. The assignment
        // afterwards replaces the whole set, so flags raised during the delivery do not last.
        publishDirect(nullptr, VLGLKeyDeliverLayout);
        layoutFlags = VLGLLayoutLayers;
    }
    bool edgeStepWaits = false;
    // Edge scrolling rests during a zoom and below the minimum scale, and needs both switches. The
    // velocity is updated first because the step that follows moves by it; a step still waiting
    // asks for another frame below.
    if (!m_zooming && m_zoomScale >= m_minimumZoomScale && m_edgeScrollEnabled && m_edgeScrollAllowed) {
        updateEdgeScrollVelocity();
        edgeStepWaits = performEdgeScroll();
    }
    const KRect frame = frameNonatomic();
    bool moving = false;
    // A picking pass must not advance the scroll, and while the frame or pivot is animated the
    // animation owns the position. Both states are reset so that no coasting is carried over from
    // before.
    if (info->picking || animating(KGLKeyFrame) || animating(KGLKeyPivot)) {
        m_coasting = false;
        m_panSeen = false;
    } else {
        moving = updateScrolling(KSize{frame.width, frame.height}, info->timeDelta);
        // The pan mark outlives the gesture: it stays set while the scroll coasts on and is
        // dropped once everything rests. Coasting without the mark therefore means a motion that
        // no pan seen here began, and updateOverscrollDocks hides the docks for it.
        if (m_interacting) {
            m_panSeen = true;
            m_coasting = false;
        } else if (moving) {
            m_coasting = true;
        } else {
            m_panSeen = false;
            m_coasting = false;
        }
    }
    if (moving || edgeStepWaits)
        info->needsAnotherFrame = true;
    m_lastMoving = moving;
    if (delegate)
        delegate->setLayerFilteringMode(m_zoomScale == 1.0f || m_zoomScale == 2.0f ? 0 : 1);
    // Comes before the subobjects are prepared, so that the docks enter this pass with offsets
    // that match the present pivot.
    updateOverscrollDocks();

    // Rounding is kept for a settled view. During a frame animation it would make the content
    // advance in whole-point jumps.
    const bool rounded = m_settled && !animating(KGLKeyFrame);
    // Under the parent's matrix, so that a tree drawn inside another keeps its place there.
    KMatrix matrix = info->parentMatrix;
    const KMatrix placement =
        contentTransform(frame, info->viewport, m_contentRect, m_pivot, m_zoomScale, scaleModeNonatomic, rounded);
    KMatrix::multiply(matrix, info->parentMatrix, placement);
    m_scrollMatrix = matrix;

    // The subobjects get a copy, so the changed matrix and origin do not reach the caller's info.
    // The wish for another frame is cleared in the copy and carried back by hand below; without
    // that a child's animation would stall.
    KSmartPtr<KGLPrepareInfo> content = kQueryClass<KGLPrepareInfo>(info->copy());
    content->parentMatrix = matrix;
    content->originX = 0;
    content->originY = 0;
    content->needsAnotherFrame = false;
    prepareSubObjects(content);
    bool another = content->needsAnotherFrame;
    if (!info->picking) {
        // The bars are drawn in the tree's own coordinates, over the content.
        if (prepareScrollBars(content, info->parentMatrix, moving))
            another = true;
    }
    if (another)
        info->needsAnotherFrame = true;
    m_worldMatrix = info->parentMatrix;
    m_projection = info->projection;
    return matrix;
}

// Turns the distance between the pivot and its nearest allowed place into dock offsets. At most
// one dock is drawn out at a time, and none during animations or a coast that no pan began.
void VLGLScrollRenderer::updateOverscrollDocks() {
    int32_t edge = VLGLEdgeNone;
    if (hasRunningEntries() || (m_coasting && !m_panSeen)) {
        for (const KSmartPtr<VLGLDock>& dock : m_docks) {
            if (!dock)
                continue;
            dock->currentOffset = KPoint{0, 0};
            dock->setTargetOffset(KPoint{0, 0});
        }
    } else {
        const KRect frame = frameNonatomic();
        const float s = m_zoomScale;
        double cx = m_pivot.x, cy = m_pivot.y;
        adjustedCenter(cx, false, m_contentRect.x, m_contentRect.width, frame.width, s);
        adjustedCenter(cy, false, m_contentRect.y, m_contentRect.height, frame.height, s);
        // Content units times the scale give view points. At scale 2, a pivot 15 units left of its
        // limit gives dx -30; less the dead zone of 20, the left amount is 10 and the left dock's
        // target is {10, 0}.
        const double dx = (m_pivot.x - cx) * double(s), dy = (m_pivot.y - cy) * double(s);
        const double amounts[4] = {std::max(-dx - kDockDeadZone, 0.0), std::max(dx - kDockDeadZone, 0.0),
                                   std::max(-dy - kDockDeadZone, 0.0), std::max(dy - kDockDeadZone, 0.0)};
        const double L = amounts[0], R = amounts[1], B = amounts[2], T = amounts[3];
        // The largest amount wins, and a horizontal edge wins a tie with a vertical one. With no
        // overscroll the right dock is chosen, but its amount is zero, so it is given no offset.
        int winner = L > R ? 0 : 1;
        double winning = amounts[winner];
        if (B > winning) {
            winner = T > B ? 3 : 2;
        } else if (T > winning) {
            winner = 3;
        }
        const KPoint offsets[4] = {{L, 0}, {-R, 0}, {0, B}, {0, -T}};
        for (int i = 0; i < 4; ++i) {
            VLGLDock* dock = m_docks[i].get();
            if (!dock)
                continue;
            if (i == winner) {
                // The dock's answer decides whether the edge is reported. Edges are numbered one
                // above the dock index: 1 left, 2 right, 3 bottom, 4 top.
                if (dock->setTargetOffset(offsets[i]))
                    edge = i + 1;
            } else {
                dock->setTargetOffset(KPoint{0, 0});
            }
            if (amounts[i] < kDockVanish)
                dock->currentOffset = KPoint{0, 0};
        }
    }
    // Published even when no edge was reached, and subject to the rule in setValueForKey: while 1
    // is armed, a 4 is ignored.
    publishDirect(intValue(edge), VLGLKeyOverscrollEdge);
}

// ---- Zoom.

void VLGLScrollRenderer::zoomTo(float scale) {
    // Drops any earlier anchor, so the zoom is about the present pivot. The pivot is then limited
    // for the scale to come, not the present one, because the visible part of the content changes
    // with it: a box 800 wide shows 800 units at scale 1 and 400 at scale 2.
    clearZoomAnchor();
    KPoint p = pivot();
    const KRect content = contentRect();
    const KRect box = frame();
    adjustedCenter(p.x, false, content.x, content.width, box.width, scale);
    adjustedCenter(p.y, false, content.y, content.height, box.height, scale);
    setPivot(p);
    kglQueueValue(this, boolValue(true), KGLKeyInteracting);
    kglQueueValue(this, boolValue(false), KGLKeyInteracting);
    kglQueueValue(this, KNumber::numberWithFloat(scale), KGLKeyZoomScale);
}

void VLGLScrollRenderer::zoomAtPoint(KPoint viewPoint, float scale) {
    setZoomAnchorAtPoint(viewPoint);
    const KPoint anchor = zoomAnchor();
    KPoint p = pivot();
    const KRect content = contentRect();
    // Read before the new scale is queued, as zoomAboutAnchor needs both the scale being left and
    // the one to come. It is also given the pan's start values, so that a pan under way can go on
    // from the moved pivot.
    const float s = zoomScale();
    const KRect box = frame();
    // A point outside the content sets no anchor: the pivot then only goes through the clamping.
    if (anchor.x >= 0)
        zoomAboutAnchor(p, &m_panStartPivot, &m_panStartContentOrigin, anchor, s, scale);
    adjustedCenter(p.x, false, content.x, content.width, box.width, scale);
    adjustedCenter(p.y, false, content.y, content.height, box.height, scale);
    setPivot(p);
    kglQueueValue(this, boolValue(true), KGLKeyInteracting);
    kglQueueValue(this, boolValue(false), KGLKeyInteracting);
    kglQueueValue(this, KNumber::numberWithFloat(scale), KGLKeyZoomScale);
}

void VLGLScrollRenderer::resetZoomScale(float scale) {
    // Writes the fields directly, without the queue or the zoom limits, and centres the pivot in
    // the content. The changed mark is only raised here, never lowered, so an earlier mark
    // survives a reset to the same scale.
    if (std::fabs(scale - m_zoomScale) > kScaleEpsilon)
        scaleChangedNonatomic = true;
    m_zoomScale = scale;
    m_pivot = KPoint{m_contentRect.x + m_contentRect.width / 2, m_contentRect.y + m_contentRect.height / 2};
}

bool VLGLScrollRenderer::isAtFitScale() const {
    // A fit scale of exactly 0 means none has been set, and then any zoom counts as fitting.
    return fitScale == 0 || std::fabs(m_zoomScale - fitScale) < kScaleEpsilon;
}

void VLGLScrollRenderer::zoomEnded() {
    KGLScrollRenderTree::zoomEnded();
    if (!delegate)
        return;
    // The delegate is told a scale within the limits even when the tree's own lies outside: with
    // limits 1 and 4, a scale of 4.3 is reported as 4. The tree's scale is not changed here.
    float scale = zoomScale();
    const float maximum = valueForKey37(), minimum = valueForKey36();
    if (scale > maximum)
        scale = maximum;
    else if (scale < minimum)
        scale = minimum;
    delegate->zoomScaleChanged(scale);
}

// ---- Focus.

void VLGLScrollRenderer::focusOnCursor(bool notify, float duration) {
    // Both values travel in one object under one key, so a focus never sees the duration of one
    // request with the notify wish of another.
    KSmartPtr<VLGLFocusSettings> settings = kNew<VLGLFocusSettings>();
    settings->duration = duration;
    settings->notify = notify;
    kglQueueValue(this, settings, VLGLKeyFocusRequest);
}

void VLGLScrollRenderer::clampFocusPoint(KPoint& point) {
    const KRect& content = m_contentRect;
    // Must come before the point is adjusted. The cursor may go right up to the content's edge,
    // while the pivot is held back from it, so near a border the two differ.
    m_virtualCursor = KPoint{wholeInside(point.x, content.width), wholeInside(point.y, content.height)};
    const KRect& box = frameNonatomic();
    adjustedCenter(point.x, false, content.x, content.width, box.width, m_zoomScale);
    adjustedCenter(point.y, false, content.y, content.height, box.height, m_zoomScale);
}

void VLGLScrollRenderer::focusOnPoint(KIntPoint remotePoint) {
    // Remote rows count down from the top and content y counts up: in a content 1080 high, remote
    // row 80 becomes y 1000.
    KPoint target{double(remotePoint.x), m_contentRect.height - double(remotePoint.y)};
    m_virtualCursor = target;
    clampFocusPoint(target);
    KGLRenderManager* manager = renderManager();
    if (m_focusDuration > 0 && manager) {
        // The lock spans the shutdown test and the queueing, so the manager cannot shut down
        // between them. Once it has shut down the pivot stays where it is.
        manager->lock();
        if (!manager->isShutDown()) {
            if (manager->transactionsEnabled()) {
                const KGLAnimationCurve curve = KGLAnimationCurve::withType(KGLCurvePower, kFocusCurveExponent);
                // A pivot animation already under way is re-aimed from the present pivot; queueing
                // a second one would leave two entries driving the same key.
                if (KGLStateTransactionEntry* running = runningEntryForKey(KGLKeyPivot))
                    running->continueFromEntry(pointValue(m_pivot), pointValue(target), true, curve, m_focusDuration,
                                               0);
                else
                    manager->queueEntry(KGLStateTransactionEntry::entryWithAnimationAndCompletion(
                        this, pointValue(m_pivot), pointValue(target), KGLKeyPivot, false, m_focusDuration, 0, false,
                        curve));
            } else {
                setValueForKey(pointValue(target), KGLKeyPivot);
            }
        }
        manager->unlock();
    } else {
        setPivotNonatomic(target);
    }
    // The request is used up: a later call without a new request sets the pivot at once and
    // notifies nobody.
    m_focusDuration = 0;
    if (m_focusNotify) {
        m_focusNotify = false;
        // Posted to the main thread, so the delegate is not called from inside this layout step.
        // The cursor is read when the call runs and may by then be a later one.
        performSelectorOnMainThread(kBind(this, &VLGLScrollRenderer::notifyVirtualCursor).get(), false);
    }
}

void VLGLScrollRenderer::notifyVirtualCursor() {
    if (delegate)
        delegate->pointerMoved(virtualCursor());
}

void VLGLScrollRenderer::beginFrameAnchor(bool anchorToOrigin) {
    // Records the pivot as it is now, so call this before the frame starts to change;
    // keepPivotDuringLayout works from this record.
    kglQueueValue(this, boolValue(anchorToOrigin), VLGLKeyAnchorToFrameOrigin);
    kglQueueValue(this, pointValue(pivot()), VLGLKeyFrameAnchorPivot);
}

void VLGLScrollRenderer::keepPivotDuringLayout(const KRect& rect, KIntPoint remoteCursor) {
    const KPoint anchor = m_frameAnchor;
    // A negative x marks that no anchor is set, and the pivot is left alone.
    if (anchor.x < 0)
        return;
    // A tree not yet given a scale divides by 1, not by 0.
    const double s = m_zoomScale > 0 ? double(m_zoomScale) : 1.0;
    const KRect frame = frameNonatomic();
    const KRect& content = m_contentRect;
    KPoint p = m_pivot;
    // When the content covers the frame, half the origin's movement is taken off the pivot, since
    // the pivot marks the middle. If the left edge moves out by 40 points with the right one
    // fixed, the middle moves by 20, which at scale 2 is 10 content units.
    if (m_anchorToOrigin && content.width * s >= frame.width && content.height * s >= frame.height) {
        p.x -= (frame.x - rect.x) / (2 * s);
        p.y -= (frame.y - rect.y) / (2 * s);
        setPivotNonatomic(p);
        return;
    }
    const KRect& from = m_fromFrame;
    const KRect& to = m_toFrame;
    if (from.height > 0 && (content.height * s > rect.height || to.height > from.height)) {
        const double row = content.height - double(remoteCursor.y);
        // Follows the cursor only if its row was in view around the anchor, give or take 5 units:
        // a start height of 600 at scale 2 allows 155 units. Otherwise the pivot keeps its place
        // and only the limits below apply.
        if (std::trunc(std::fabs(row - anchor.y)) <= std::trunc(from.height / (2 * s)) + 5) {
            const double x1 = anchor.x + (from.x - to.x) / (2 * s);
            const double y1 = anchor.y + (from.y - to.y) / (2 * s);
            // Example at scale 1: the frame goes from y 0, height 600 to y 200, height 400, with
            // the anchor at 500. Then y1 is 400 and d is 200. A cursor row of 450 is within d of
            // y1 and becomes the target itself; row 700 is not, and lying above the anchor it
            // turns the shift round to 600.
            const double d = std::fabs(from.height - to.height) / s;
            KPoint target{x1, y1};
            if (d > std::fabs(row - y1))
                target = KPoint{x1, row};
            else if (row > anchor.y)
                target = KPoint{x1 - (from.x - to.x) / s, y1 - (from.y - to.y) / s};
            // Interpolates from the recorded anchor, not from the present pivot, so that repeated
            // layouts during one animation do not add up.
            p.x = anchor.x + m_frameProgress * (target.x - anchor.x);
            p.y = anchor.y + m_frameProgress * (target.y - anchor.y);
        }
    }
    // Limited by the size of the rect being laid out, which may differ from the frame the tree
    // still has.
    adjustedCenter(p.x, false, content.x, content.width, rect.width, float(s));
    adjustedCenter(p.y, false, content.y, content.height, rect.height, float(s));
    setPivotNonatomic(p);
}

// ---- Trackpad mode.

void VLGLScrollRenderer::setTrackpadMode(bool on) {
    kglQueueValue(this, boolValue(on), VLGLKeyTrackpadMode);
    // Bouncing is tied to this mode: moveVirtualCursorTo reads it to choose between hard and soft
    // limits. Leaving the mode turns bouncing on, whatever it was before.
    setBounces(!on);
}

bool VLGLScrollRenderer::isTrackpadMode() { return kglPendingBool(this, VLGLKeyTrackpadMode); }

KPoint VLGLScrollRenderer::virtualCursor() {
    KSmartPtr<KGLNPointValue> point = kglPendingObject<KGLNPointValue>(this, VLGLKeyVirtualCursor);
    return point ? point->point() : KPoint{0, 0};
}

float VLGLScrollRenderer::trackpadAcceleration(float velocity) {
    // The direction is dropped; the caller gets a bare factor. The bounds are exclusive: 99 gives
    // 1, 100 gives 1.5, -700 gives 2.5, and from 2500 on the factor is 4.
    const float v = std::fabs(velocity);
    static constexpr float kBelow[] = {100, 300, 600, 1000, 1500, 2500};
    static constexpr float kFactor[] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f};
    for (size_t i = 0; i < sizeof(kBelow) / sizeof(kBelow[0]); ++i)
        if (v < kBelow[i])
            return kFactor[i];
    return 4.0f;
}

void VLGLScrollRenderer::moveVirtualCursorTo(KPoint& point) {
    const KRect content = contentRect();
    const float scale = zoomScale();
    const KRect box = frame();
    // The point comes in as the wished cursor position and goes out as the pivot to show it with,
    // so the cursor is queued before the point is adjusted. The pivot is not set here; the caller
    // has to apply the returned point.
    kglQueueValue(this, pointValue(KPoint{wholeInside(point.x, content.width), wholeInside(point.y, content.height)}),
                  VLGLKeyVirtualCursor);
    const bool smooth = bounces();
    adjustedCenter(point.x, smooth, content.x, content.width, box.width, scale);
    adjustedCenter(point.y, smooth, content.y, content.height, box.height, scale);
}

void VLGLScrollRenderer::setZoomScaleNonatomic(float scale) {
    if (!m_trackpadMode) {
        KGLScrollRenderTree::setZoomScaleNonatomic(scale);
        return;
    }
    // In trackpad mode the view stays on the virtual cursor while zooming. The scale is limited
    // first and handed to the base before the pivot is worked out, because clampFocusPoint reads
    // the scale from the field and would otherwise use the old one.
    clampZoomScale(scale, m_minimumZoomScale, m_maximumZoomScale);
    KGLScrollRenderTree::setZoomScaleNonatomic(scale);
    KPoint pivot = m_virtualCursor;
    clampFocusPoint(pivot);
    setPivotNonatomic(pivot);
}
