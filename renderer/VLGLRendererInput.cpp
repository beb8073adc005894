// The session renderer's input, coordinates and zoom: view events go into the scene, where the
// scroll renderer turns them into scrolling, zooming and pointer actions; the renderer maps their
// positions to remote-desktop pixels and performs its handler lists. Also the zoom controls, the
// fit of the zoom to the view and the layout that the scroll renderer asks for once a frame.
#include "VLGLCursor.h"
#include "VLGLLayerHolder.h"
#include "VLGLPanel.h"
#include "VLGLReconnectScreen.h"
#include "VLGLRenderer.h"

#include "controls/KGLAnimatedSprite.h"
#include "controls/KGLButton.h"
#include "controls/KGLNotifierRenderer.h"
#include "controls/KGLPropertyAccess.h"
#include "core/KNumber.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds, handed to the scroll renderer by zoomTo for an animated zoom.
constexpr float kZoomAnimation = 0.25f;
// The focus duration setTrackpadMode uses when trackpad mode is turned on with focus.
constexpr float kTrackpadFocus = 0.25f;
// Side lengths of the two square touch indicators, applied in configureTouchIndicators.
constexpr double kFirstIndicatorSize = 150;
constexpr double kSecondIndicatorSize = 100;

// Where content point c lands in the scene: origin + c × scale, as the scroll renderer draws it.
struct Placement {
    // The defaults are the identity, so a placement taken without a scroll renderer maps every
    // point to itself and its scale can be divided by.
    KPoint origin{0, 0};
    KPoint scale{1, 1};
};

// Reads the placement out of the drawing matrix by sending two content points through it, (0, 0)
// and (1, 1). The first image is the origin and the difference of the two is the scale: images at
// (100, 50) and (102, 52) give origin (100, 50) and scale (2, 2). Only a shift and a scale per
// axis can be expressed this way, so a matrix that also turned the content would be misread.
Placement placementOf(VLGLScrollRenderer* tree, const KRect& viewport) {
    Placement placement;
    if (!tree)
        return placement;
    // The frame the next picture is drawn in: a new view geometry counts from the moment it is
    // given, not from the frame that applies it.
    const KRect frame = tree->frame();
    // Whole-pixel rounding applies only at rest. While the zoom is unsettled or the frame is being
    // animated the unrounded transform is used, and input has to go through the same one as the
    // picture or clicks would land beside what is shown.
    const bool rounded = tree->settledNonatomic() && !tree->hasRunningEntryForKey(KGLKeyFrame);
    const KMatrix m =
        VLGLScrollRenderer::contentTransform(frame, viewport, tree->contentRectNonatomic(), tree->pivotNonatomic(),
                                             tree->zoomScaleNonatomic(), tree->scaleModeNonatomic, rounded);
    // The fourth component is 1 so that the matrix's translation takes part; with 0 the origin
    // would come out as (0, 0).
    KVector zero = KVector::vectorWithComponents(0, 0, 0, 1);
    KVector unit = KVector::vectorWithComponents(1, 1, 0, 1);
    m.transformVector(zero);
    m.transformVector(unit);
    placement.origin = KPoint{double(zero.x), double(zero.y)};
    placement.scale = KPoint{double(unit.x - zero.x), double(unit.y - zero.y)};
    return placement;
}

}  // namespace

// ---- Coordinates.

KPoint VLGLRenderer::convertPointFromView(double x, double y) { return KPoint{x, boundsRect().height - y}; }

// Undoes the placement, then turns y round, because scene and content grow upwards and the remote
// desktop grows downwards. With the desktop at (1920, 0), content height 1080, placement origin
// (0, 0) and scale 0.5, scene point (100, 500) becomes content point (200, 1000) and remote pixel
// (2120, 80). The result is not limited to the desktop; callers that send it on pass it through
// clampedToDesktop.
KIntPoint VLGLRenderer::scenePointToRemote(KPoint scenePoint) {
    const KIntRect desktop = desktopRect();
    if (!m_scrollRenderer)
        return KIntPoint{desktop.x + int64_t(scenePoint.x), desktop.y + int64_t(boundsRect().height - scenePoint.y)};
    const Placement placement = placementOf(m_scrollRenderer, boundsRect());
    const double contentHeight = m_scrollRenderer->contentRectNonatomic().height;
    // A scale of zero would divide by zero, so that axis falls back to the content's own origin.
    const double u = placement.scale.x != 0 ? (scenePoint.x - placement.origin.x) / placement.scale.x : 0;
    const double v = placement.scale.y != 0 ? (scenePoint.y - placement.origin.y) / placement.scale.y : 0;
    return KIntPoint{int64_t(std::trunc(double(desktop.x) + u)),
                     int64_t(std::trunc(double(desktop.y) + contentHeight - v))};
}

// Unclamped, so a point beside the picture gives a position outside the desktop. Use
// remotePointFromViewPoint where the result must be a real pixel.
KIntPoint VLGLRenderer::viewPointToRemote(KPoint viewPoint) {
    return scenePointToRemote(convertPointFromView(viewPoint.x, viewPoint.y));
}

// The inverse of viewPointToRemote apart from its truncation. With the numbers given at
// scenePointToRemote and a view 600 high, remote (2120, 80) becomes content (200, 1000), scene
// (100, 500) and view (100, 100).
KPoint VLGLRenderer::remoteToViewPoint(KPoint remotePoint) {
    const KIntRect desktop = desktopRect();
    const double boundsHeight = boundsRect().height;
    // Before there is a scroll renderer the desktop counts as drawn unscaled from the view's
    // top-left corner, matching the fallback in scenePointToRemote.
    if (!m_scrollRenderer)
        return KPoint{remotePoint.x - double(desktop.x), remotePoint.y - double(desktop.y)};
    const Placement placement = placementOf(m_scrollRenderer, boundsRect());
    const double contentHeight = m_scrollRenderer->contentRectNonatomic().height;
    const KPoint content{remotePoint.x - double(desktop.x), contentHeight - (remotePoint.y - double(desktop.y))};
    const KPoint scene{placement.origin.x + content.x * placement.scale.x,
                       placement.origin.y + content.y * placement.scale.y};
    return KPoint{scene.x, boundsHeight - scene.y};
}

KRect VLGLRenderer::contentRectInView() {
    if (!m_scrollRenderer)
        return KRect{0, 0, 0, 0};
    // The same placement the picture is drawn with (whole pixels at rest, stretched in the
    // stretch mode), so the rectangle is what the user sees. In points as the view is: the zoom
    // is already points per remote pixel, so nothing is divided by the content scale.
    const Placement placement = placementOf(m_scrollRenderer, boundsRect());
    // Only the size is read here: the placement's origin is where content (0, 0) lands, and
    // fitZoom always gives the content rectangle that corner.
    const KRect& content = m_scrollRenderer->contentRectNonatomic();
    const double width = content.width * placement.scale.x;
    const double height = content.height * placement.scale.y;
    // The scene's y grows upwards, the view's downwards from its top edge.
    return KRect{placement.origin.x, boundsRect().height - (placement.origin.y + height), width, height};
}

// The virtual cursor is kept in content coordinates, so zoom and scroll position play no part and
// no placement is needed. For a desktop at y = 0 that is 1080 high, content y 1000 is remote row
// 80.
KIntPoint VLGLRenderer::virtualCursorToRemote(KPoint contentPoint) {
    const KIntRect desktop = desktopRect();
    const double contentHeight = m_scrollRenderer ? m_scrollRenderer->contentRectNonatomic().height : 0;
    return KIntPoint{int64_t(std::trunc(double(desktop.x) + contentPoint.x)),
                     int64_t(std::trunc(contentHeight - contentPoint.y + double(desktop.y)))};
}

// The inverse of virtualCursorToRemote: the desktop's origin is taken off before y is turned
// upwards, so that a desktop that does not start at y = 0 (a second display) maps its top row to
// the content's top and not one desktop-origin further down.
KPoint VLGLRenderer::remoteToContent(KPoint remotePoint) {
    const KIntRect desktop = desktopRect();
    const double contentHeight = m_scrollRenderer ? m_scrollRenderer->contentRectNonatomic().height : 0;
    // With a desktop starting at y = 200 and 1080 high, remote y 200 gives 1080 - 200 + 200 =
    // 1080, the content's top edge.
    return KPoint{remotePoint.x - double(desktop.x), contentHeight - remotePoint.y + double(desktop.y)};
}

// A delta has no position, so it is only divided by the zoom: 30 view points at zoom 2 are 15
// content units. The sign of y is left as it came. A zoom of zero or less counts as 1 to keep the
// division valid.
KPoint VLGLRenderer::viewDeltaToContent(double dx, double dy) {
    const double s = m_scrollRenderer && m_scrollRenderer->zoomScale() > 0 ? double(m_scrollRenderer->zoomScale()) : 1;
    return KPoint{dx / s, dy / s};
}

// Screen pixels per remote pixel, where the placement's scale is in points: 0.5 points a pixel on
// a view with content scale 2 gives 1.
KPoint VLGLRenderer::effectiveScale() {
    if (!m_scrollRenderer)
        return KPoint{1, 1};
    const Placement placement = placementOf(m_scrollRenderer, boundsRect());
    return KPoint{placement.scale.x * m_contentScale, placement.scale.y * m_contentScale};
}

// The result is in screen pixels, unlike contentRectInView, which answers in points. The corner is
// multiplied by the content scale here, while effectiveScale already includes it for the size.
KRect VLGLRenderer::desktopRectInView() {
    const KIntRect desktop = desktopRect();
    const KPoint topLeft = remoteToViewPoint(KPoint{double(desktop.x), double(desktop.y)});
    const KPoint scale = effectiveScale();
    return KRect{topLeft.x * m_contentScale, topLeft.y * m_contentScale, double(desktop.width) * scale.x,
                 double(desktop.height) * scale.y};
}

// The last valid pixel is origin + size - 1, so a display 1920 wide that starts at x = 1920
// accepts 1920 to 3839. An empty desktop is answered first, with its origin, because std::clamp is
// undefined when the upper bound lies below the lower one.
KIntPoint VLGLRenderer::clampedToDesktop(KIntPoint point) {
    const KIntRect desktop = desktopRect();
    if (desktop.width <= 0 || desktop.height <= 0)
        return KIntPoint{desktop.x, desktop.y};
    return KIntPoint{std::clamp<int64_t>(point.x, desktop.x, desktop.x + desktop.width - 1),
                     std::clamp<int64_t>(point.y, desktop.y, desktop.y + desktop.height - 1)};
}

KIntPoint VLGLRenderer::remotePointFromViewPoint(KPoint point) { return clampedToDesktop(viewPointToRemote(point)); }

// Not clamped, so a remote point that is scrolled out of sight gives a view point outside the
// view.
KPoint VLGLRenderer::viewPointFromRemotePoint(KIntPoint point) {
    return remoteToViewPoint(KPoint{double(point.x), double(point.y)});
}

// ---- Input from the view.

void VLGLRenderer::dispatchMouse(KGLMouseEvent* event) {
    if (m_manager)
        m_manager->dispatchEvent(event);
}

// The way in for events from the view. Mouse events arrive in view coordinates and are converted
// here; other events go on with the location they came with. Without a manager there is no scene
// yet and the event is dropped.
void VLGLRenderer::processEvent(KGLEvent* event) {
    if (!event || !m_manager)
        return;
    MObject* object = static_cast<MObject*>(event);
    if (KGLMouseEvent* mouse = kQueryClass<KGLMouseEvent>(object)) {
        // The event itself is changed, so handing the same mouse event in twice would turn its y
        // round twice.
        mouse->location = convertPointFromView(mouse->location.x, mouse->location.y);
        // Every move over the session counts, also one over an overlay that the scroll
        // renderer never sees.
        if (mouse->type == KGLMouseMove)
            revealPanelForPointer(mouse->location);
        dispatchMouse(mouse);
        return;
    }
    // Outside the zoom mode fitZoom puts the zoom back to the fit on every pass, so one-finger
    // pans and zoom gestures have nothing to move. Pans with another touch count still go through,
    // since twoFingerPan turns them into steps for the remote side.
    if (m_scaleMode != VLGLScaleModeZoom) {
        KGLPanEvent* pan = kQueryClass<KGLPanEvent>(object);
        if ((pan && pan->touchCount == 1) || kQueryClass<KGLZoomEvent>(object))
            return;
    }
    m_manager->dispatchEvent(event);
}

// The location stays in view coordinates here, as in the button and wheel calls below;
// processEvent does the one conversion.
void VLGLRenderer::pointerMoved(KPoint viewPoint) { processEvent(KGLMouseEvent::moveEventWithLocation(viewPoint)); }

void VLGLRenderer::pointerButton(KPoint viewPoint, int32_t button, bool pressed, bool) {
    processEvent(KGLMouseEvent::buttonEventWithLocation(button, pressed, viewPoint));
}

void VLGLRenderer::verticalWheel(KPoint viewPoint, double delta) {
    processEvent(KGLMouseEvent::verticalWheelEventWithLocation(viewPoint, float(delta)));
}

void VLGLRenderer::horizontalWheel(KPoint viewPoint, double delta) {
    processEvent(KGLMouseEvent::horizontalWheelEventWithLocation(viewPoint, float(delta)));
}

// ---- What the scroll renderer reports.

KIntPoint VLGLRenderer::inputPosition(KPoint point) {
    // In trackpad mode the finger's place does not matter: the action happens at the virtual
    // cursor, whatever point was passed in.
    if (m_scrollRenderer && m_scrollRenderer->isTrackpadMode())
        return clampedToDesktop(virtualCursorToRemote(m_scrollRenderer->virtualCursor()));
    // The remote computer only takes positions on its desktop.
    return clampedToDesktop(scenePointToRemote(point));
}

// Moves the local cursor picture to where the input went. Taps and tablet events pass true for
// unlessObserving, so they leave the cursor alone in observe mode; pointer moves and buttons pass
// false and move it there too.
void VLGLRenderer::followInput(KIntPoint remote, bool unlessObserving) {
    if (!m_cursorFollowsInput || (unlessObserving && m_observeMode))
        return;
    moveCursor(remote.x, remote.y);
}

void VLGLRenderer::performPointHandlers(const std::vector<KSmartPtr<PointHandler>>& handlers, KIntPoint at) {
    // A handler may let go of the last outside reference to the renderer. This one keeps it alive
    // until the loop is over; the other handler loops do the same.
    KSmartPtr<VLGLRenderer> keep(this);
    // Runs over a copy, because a handler that adds or removes handlers would otherwise invalidate
    // the iteration. A handler removed during the round is still called in it.
    const std::vector<KSmartPtr<PointHandler>> list = handlers;
    for (const KSmartPtr<PointHandler>& handler : list)
        handler->perform(at.x, at.y);
}

// Takes the scale as an argument instead of reading it back, since callers may only have queued or
// started the change. Handlers get it times the content scale: 0.5 with content scale 2 is
// reported as 1.
void VLGLRenderer::reportZoom(float scale) {
    if (!m_scrollRenderer || !m_scrollRenderer->reportsZoom())
        return;
    KSmartPtr<VLGLRenderer> keep(this);
    const std::vector<KSmartPtr<ZoomHandler>> list = zoomChangedHandlers;
    for (const KSmartPtr<ZoomHandler>& handler : list)
        handler->perform(double(m_contentScale) * double(scale));
}

void VLGLRenderer::ScrollDelegate::pointerMoved(KPoint point) {
    const KIntPoint remote = m_owner->inputPosition(point);
    m_owner->followInput(remote, false);
    // performPointHandlers drops its own reference when it returns, and the panel is still read
    // after that.
    KSmartPtr<VLGLRenderer> keep(m_owner);
    m_owner->performPointHandlers(m_owner->pointerMovedHandlers, remote);
    // Also a pointer moved by a finger or by the view's own scrolling brings the panel back.
    if (m_owner->m_panel)
        m_owner->m_panel->reveal();
}

// The position is clamped rather than the event dropped, so a button released beside the desktop
// still reaches the handlers, at the nearest desktop pixel.
void VLGLRenderer::ScrollDelegate::pointerButton(KPoint point, int32_t button, bool pressed, bool fromMouse) {
    const KIntPoint remote = m_owner->inputPosition(point);
    m_owner->followInput(remote, false);
    KSmartPtr<VLGLRenderer> keep(m_owner);
    const std::vector<KSmartPtr<ButtonHandler>> list = m_owner->pointerButtonHandlers;
    for (const KSmartPtr<ButtonHandler>& handler : list)
        handler->perform(remote.x, remote.y, button, pressed, fromMouse);
}

void VLGLRenderer::ScrollDelegate::verticalWheel(KPoint point, double delta) {
    passWheel(point, delta, m_owner->verticalWheelHandlers);
}

void VLGLRenderer::ScrollDelegate::horizontalWheel(KPoint point, double delta) {
    passWheel(point, delta, m_owner->horizontalWheelHandlers);
}

// Wheel events use the point itself even in trackpad mode, unlike inputPosition, and do not move
// the cursor picture. The delta is passed on without any scaling by the zoom.
void VLGLRenderer::ScrollDelegate::passWheel(KPoint point, double delta,
                                             const std::vector<KSmartPtr<WheelHandler>>& handlers) {
    const KIntPoint remote = m_owner->clampedToDesktop(m_owner->scenePointToRemote(point));
    KSmartPtr<VLGLRenderer> keep(m_owner);
    const std::vector<KSmartPtr<WheelHandler>> list = handlers;
    for (const KSmartPtr<WheelHandler>& handler : list)
        handler->perform(remote.x, remote.y, delta);
}

void VLGLRenderer::ScrollDelegate::dragScrollingChanged(bool dragging) {
    KSmartPtr<VLGLRenderer> keep(m_owner);
    const std::vector<KSmartPtr<FlagHandler>> list = m_owner->dragScrollingHandlers;
    for (const KSmartPtr<FlagHandler>& handler : list)
        handler->perform(dragging);
}

// In observe mode the cursor picture stays where it is, yet the handlers are still performed; the
// same holds for the two taps below.
void VLGLRenderer::ScrollDelegate::singleTap(KPoint point) {
    const KIntPoint remote = m_owner->inputPosition(point);
    m_owner->followInput(remote, true);
    m_owner->performPointHandlers(m_owner->singleTapHandlers, remote);
}

void VLGLRenderer::ScrollDelegate::twoFingerTap(KPoint point) {
    const KIntPoint remote = m_owner->inputPosition(point);
    m_owner->followInput(remote, true);
    m_owner->performPointHandlers(m_owner->twoFingerTapHandlers, remote);
}

void VLGLRenderer::ScrollDelegate::doubleTap(KPoint point) {
    const KIntPoint remote = m_owner->inputPosition(point);
    m_owner->followInput(remote, true);
    m_owner->performPointHandlers(m_owner->doubleTapHandlers, remote);
}

void VLGLRenderer::ScrollDelegate::overscrollEdgeReleased(int32_t edge) {
    if (m_owner->m_observeMode || edge < VLGLEdgeLeft || edge > VLGLEdgeTop)
        return;
    // The handlers know the top edge as action 0; the other edges keep their own number.
    const int32_t action = edge == VLGLEdgeTop ? 0 : edge;
    KSmartPtr<VLGLRenderer> keep(m_owner);
    const std::vector<KSmartPtr<EdgeHandler>> list = m_owner->edgeActionHandlers;
    for (const KSmartPtr<EdgeHandler>& handler : list)
        handler->perform(action);
    // Tested after the loop, as a handler may have taken the scroll renderer away.
    if (m_owner->m_scrollRenderer)
        m_owner->m_scrollRenderer->clearOverscrollEdge();
}

void VLGLRenderer::ScrollDelegate::zoomScaleChanged(float scale) { m_owner->reportZoom(scale); }

// Turns a pan into whole steps for the remote side, separately for each axis. The start resets the
// counters, each change reports the steps newly completed, and the end does nothing, so a
// remainder shorter than one step is dropped.
void VLGLRenderer::ScrollDelegate::twoFingerPan(KGLPanEvent* event) {
    VLGLRenderer* r = m_owner;
    if (event->state == KGLEventBegan) {
        r->m_panAccumulator = KPoint{0, 0};
        // Every step of the gesture is reported at this starting position, however far the fingers
        // travel.
        r->m_panOrigin = r->inputPosition(event->location);
        return;
    }
    if (event->state != KGLEventChanged)
        return;
    KSmartPtr<VLGLRenderer> keep(r);
    // The translation counts from the start of the gesture, not from the last event, which is why
    // the distance already reported is subtracted below.
    const KPoint t = r->viewDeltaToContent(event->translation.x, event->translation.y);
    // Measured in content units like t, so with a step of 10 at zoom 2 the fingers must move 20
    // view points. It is a divisor and must be above zero.
    const double step = double(r->m_panStep);
    auto axis = [&](double moved, double& accumulated, const std::vector<KSmartPtr<PanStepsHandler>>& positive,
                    const std::vector<KSmartPtr<PanStepsHandler>>& negative) {
        // With a step of 10, a movement of 27 gives 2.7: two steps are reported and 20 is booked.
        // At 31 the next event gives 1.1, so one step, and 30 is booked. Moving back to 5 then
        // gives -2.5, two steps for the negative handlers, and 10 is booked.
        const double steps = (moved - accumulated) / step;
        const double whole = std::trunc(steps);
        if (whole >= 1) {
            const std::vector<KSmartPtr<PanStepsHandler>> list = positive;
            for (const KSmartPtr<PanStepsHandler>& handler : list)
                handler->perform(r->m_panOrigin.x, r->m_panOrigin.y, uint64_t(whole), steps);
        } else if (whole <= -1) {
            const std::vector<KSmartPtr<PanStepsHandler>> list = negative;
            // The count is passed as a positive number, while the fractional value beside it keeps
            // its sign.
            for (const KSmartPtr<PanStepsHandler>& handler : list)
                handler->perform(r->m_panOrigin.x, r->m_panOrigin.y, uint64_t(-whole), steps);
        }
        // Books only the whole steps, so the fraction carries over to the next event. Booking the
        // full movement would make a slow pan never reach a step.
        accumulated += whole * step;
    };
    axis(t.x, r->m_panAccumulator.x, r->panStepsPositiveXHandlers, r->panStepsNegativeXHandlers);
    axis(t.y, r->m_panAccumulator.y, r->panStepsPositiveYHandlers, r->panStepsNegativeYHandlers);
}

template <typename Event, typename Handler>
void VLGLRenderer::ScrollDelegate::passTabletEvent(Event* event, const std::vector<KSmartPtr<Handler>>& handlers) {
    // Has to come before the location is overwritten below: the panel needs the scene position,
    // not the remote one.
    m_owner->revealPanelForPointer(event->location());
    const KIntPoint remote = m_owner->inputPosition(event->location());
    m_owner->followInput(remote, true);
    // Tablet handlers receive the event itself, so its location is replaced by the clamped remote
    // pixel. Whoever reads the event after this sees remote coordinates.
    event->setLocation(KPoint{double(remote.x), double(remote.y)});
    KSmartPtr<VLGLRenderer> keep(m_owner);
    const std::vector<KSmartPtr<Handler>> list = handlers;
    for (const KSmartPtr<Handler>& handler : list) {
        KSmartPtr<Event> held(event);
        handler->perform(event);
    }
}

void VLGLRenderer::ScrollDelegate::tabletPoint(KGLTabletPointEvent* event) {
    passTabletEvent(event, m_owner->tabletPointHandlers);
}

void VLGLRenderer::ScrollDelegate::tabletProximity(KGLTabletProximityEvent* event) {
    passTabletEvent(event, m_owner->tabletProximityHandlers);
}

void VLGLRenderer::ScrollDelegate::setLayerFilteringMode(int32_t mode) {
    if (m_owner->m_holder)
        m_owner->m_holder->setFilteringMode(mode);
}

void VLGLRenderer::ScrollDelegate::layoutForFlags(const KRect& rect, uint32_t flags) {
    m_owner->layoutForFlags(rect, flags);
}

// ---- Layout, once a frame inside the scroll renderer's prepare pass.

void VLGLRenderer::layoutForFlags(const KRect& rect, uint32_t flags) {
    if (!m_scrollRenderer || !m_holder)
        return;
    if (flags & VLGLLayoutLayers) {
        // updateLayers may change the flags through the pointer, so it runs before every test
        // below, and the fit and the overlays work with what it leaves.
        auto updated = int32_t(flags);
        m_holder->updateLayers(&updated);
        flags = uint32_t(updated);
    }
    if (flags & VLGLLayoutFit)
        fitZoom(rect, flags);
    if ((flags & 0x2) && m_reconnectScreen)
        m_reconnectScreen->layoutInBounds(rect);
    // The overlays one by one, each for its own bit, so that those drawn over one another are
    // laid out in the same order every frame.
    layoutNotifiers(rect, flags & 0x4);
    layoutInfoPanel(rect, flags);
    layoutNotifiers(rect, flags & 0x10);
    layoutAlert(rect, flags);
    layoutNotifiers(rect, flags & 0x20);
    // Comes after fitZoom, so the cursor is placed with the zoom and content rectangle of this
    // pass.
    if (flags & 0x40)
        placeCursor();
    layoutNotifiers(rect, flags & 0x80);
    // The button's picture may come at any time after it was made; placing it is cheap.
    placeCornerButton(rect);
    // Carries out the focus that zoomTo asks for through requestLayout, once the fit and the
    // cursor's place are settled.
    if ((flags & VLGLLayoutFocus) && m_cursor) {
        const KPoint at = m_cursor->positionNonatomic();
        m_scrollRenderer->focusOnPoint(KIntPoint{int64_t(at.x), int64_t(at.y)});
    }
    // The cursor's picture keeps its pixel size under the zoom.
    if (m_cursor) {
        const Placement placement = placementOf(m_scrollRenderer, boundsRect());
        const double density = m_contentScale > 0 ? double(m_contentScale) : 1.0;
        // Remote pixels covered by one pixel of the cursor picture. At 2 points a remote pixel and
        // density 2 this is 0.25, so a picture 32 pixels wide covers 8 remote pixels, which are
        // drawn 32 screen pixels wide. A scale of zero gives 1 instead of a division by zero.
        m_cursor->unitsPerPixel = KPoint{placement.scale.x > 0 ? 1 / (placement.scale.x * density) : 1,
                                         placement.scale.y > 0 ? 1 / (placement.scale.y * density) : 1};
    }
}

// Sets the content rectangle, fit, zoom limits and, where needed, the zoom itself for the given
// view size. The flags decide whether the zoom returns to the fit: 0x4000 always, 0x2000 only if
// it was at the fit before.
void VLGLRenderer::fitZoom(const KRect& bounds, uint32_t flags) {
    VLGLScrollRenderer* tree = m_scrollRenderer;
    const KIntRect desktop = m_holder->desktopRect();
    // Returns before anything is stored, so a view or desktop without a size does not use up the
    // first layout: fitScale stays 0 and the zoom asked for earlier is kept. A view side below one
    // point counts as empty.
    if (int64_t(bounds.width) == 0 || int64_t(bounds.height) == 0 || desktop.width == 0 || desktop.height == 0)
        return;
    // The content starts at (0, 0) even when the desktop does not; the coordinate conversions add
    // the desktop's origin themselves.
    tree->setContentRectNonatomic(KRect{0, 0, double(desktop.width), double(desktop.height)});
    const int32_t mode = tree->scaleModeNonatomic;
    const float fit =
        mode == VLGLScaleModeActualSize
            ? 1.0f
            : float(std::min(bounds.height / double(desktop.height), bounds.width / double(desktop.width)));
    // A view laid out for the first time starts fitted, or at the zoom asked for before the scene
    // was set up (the one asked for then had no scene to go to).
    const double asked = tree->fitScale == 0 ? m_zoomBeforeSetup : 0;
    // Cleared even if it is not applied in this pass, so that it cannot override a zoom chosen
    // later.
    m_zoomBeforeSetup = 0;
    // Measured against the fit the zoom was at, so that a fitted view stays fitted when the view
    // changes size.
    const bool reset = (flags & 0x4000) != 0 || ((flags & 0x2000) != 0 && tree->isAtFitScale());
    // Must follow the isAtFitScale test above, which compares the zoom with the old fit.
    tree->fitScale = fit;
    const float density = tree->contentScaleNonatomic() > 0 ? tree->contentScaleNonatomic() : 1.0f;
    // With a fixed zoom both limits are the fit, which leaves no range to zoom in, and an earlier
    // zoom request is ignored.
    if (tree->zoomFixedNonatomic) {
        tree->setZoomLimitsNonatomic(fit, fit);
        tree->resetZoomScale(fit);
    } else {
        // For a desktop smaller than the view, say with a fit of 2.5, the cap lets the user zoom
        // out to 1. A fit below 1 is itself the minimum.
        const float minimum = fit > 1.0f && tree->minZoomCappedAtOneNonatomic ? 1.0f : fit;
        // A maximum locked by setMaximumZoomScale is kept as it is. Otherwise density 2 gives 4,
        // or the fit if that is larger.
        float maximum = tree->maximumZoomScaleNonatomic();
        if (!tree->maxZoomLockedNonatomic)
            // At least the fit: with the least zoom capped at one pixel a pixel, a desktop smaller
            // than the view can still be fitted.
            maximum = 2 * density > fit ? 2 * density : fit;
        tree->setZoomLimitsNonatomic(minimum, maximum);
        if (asked > 0 && mode == VLGLScaleModeZoom) {
            // The zoom asked for is in screen pixels per remote pixel and the tree's in points: 1
            // with content scale 2 becomes 0.5.
            const float s = std::clamp(float(asked / double(m_contentScale)), minimum, maximum);
            tree->resetZoomScale(s);
            tree->setPivotNonatomic(topLeftPivot(tree, bounds, s));
        } else if (reset || mode != VLGLScaleModeZoom) {
            // In the zoom mode this happens only on a reset, so the user's own zoom survives other
            // layouts. The other modes return to the fit every time.
            tree->resetZoomScale(fit);
        }
    }
    // While the frame is animated the changed mark stays set, so the handlers hear once, from the
    // first pass after the animation, and not of every step between.
    if (!tree->hasRunningEntryForKey(KGLKeyFrame) && tree->scaleChangedNonatomic) {
        if (tree->reportsZoomNonatomic) {
            KSmartPtr<VLGLRenderer> keep(this);
            const std::vector<KSmartPtr<ZoomHandler>> list = zoomChangedHandlers;
            for (const KSmartPtr<ZoomHandler>& handler : list)
                handler->perform(double(density) * double(tree->zoomScaleNonatomic()));
        }
        // Also cleared when reports are off, so turning them on later does not deliver an old
        // change.
        tree->scaleChangedNonatomic = false;
    }
    const KPoint cursor = m_cursor ? m_cursor->positionNonatomic() : KPoint{0, 0};
    // Runs after the limits and the zoom are decided, as the pivot depends on both. Without a
    // cursor it is given (0, 0).
    tree->keepPivotDuringLayout(bounds, KIntPoint{int64_t(cursor.x), int64_t(cursor.y)});
    if (m_rootView)
        m_rootView->setFrameNonatomic(bounds);
}

// ---- Zoom controls.

void VLGLRenderer::setObserveMode(bool on) {
    // Kept here as well, because taps, edge actions and touch indicators test it in this class.
    m_observeMode = on;
    if (m_scrollRenderer)
        m_scrollRenderer->setObserveMode(on);
}

// In points per remote pixel, whereas the zoom handlers are given this times the content scale.
float VLGLRenderer::zoomScale() { return m_scrollRenderer ? m_scrollRenderer->zoomScale() : 1.0f; }

float VLGLRenderer::minimumZoomScale() { return m_scrollRenderer ? m_scrollRenderer->valueForKey36() : 1.0f; }

float VLGLRenderer::maximumZoomScale() { return m_scrollRenderer ? m_scrollRenderer->valueForKey37() : 1.0f; }

// Ignored outside the zoom mode, where the zoom belongs to fitZoom and would be replaced at the
// next fit.
void VLGLRenderer::setCurrentZoomScale(float scale) {
    if (!m_scrollRenderer || m_scrollRenderer->scaleMode() != VLGLScaleModeZoom)
        return;
    m_scrollRenderer->setZoomScale(scale);
    reportZoom(scale);
}

void VLGLRenderer::setMinimumZoomScale(float scale) {
    if (m_scrollRenderer && m_scrollRenderer->scaleMode() == VLGLScaleModeZoom)
        m_scrollRenderer->setMinimumZoomScale(scale);
}

void VLGLRenderer::setMaximumZoomScale(float scale) {
    if (!m_scrollRenderer || m_scrollRenderer->scaleMode() != VLGLScaleModeZoom)
        return;
    m_scrollRenderer->setMaximumZoomScale(scale);
    // Without the lock the next fitZoom would replace the limit by its own, computed from density
    // and fit.
    m_scrollRenderer->setMaxZoomLocked(true);
}

// Only lifts the lock; the limit itself changes when fitZoom next runs.
void VLGLRenderer::unlockMaximumZoomScale() {
    if (m_scrollRenderer)
        m_scrollRenderer->setMaxZoomLocked(false);
}

void VLGLRenderer::zoomToActualSize(bool animated) { zoomTo(animated, false, 1.0f); }

void VLGLRenderer::zoomTo(bool animated, bool focus, float scale) {
    if (!m_scrollRenderer)
        return;
    m_scrollRenderer->clearZoomAnchor();
    if (animated)
        m_scrollRenderer->setZoomScaleAnimated(scale, kZoomAnimation, 0);
    else
        setCurrentZoomScale(scale);
    // Only requested here: the move to the cursor is made in the layout pass, after the fit.
    if (focus)
        m_scrollRenderer->requestLayout(VLGLLayoutFocus);
    // For an animated zoom this reports the target at once, not the scales passed on the way.
    reportZoom(scale);
}

void VLGLRenderer::zoomBy(float factor) {
    if (!m_scrollRenderer)
        return;
    // The factor is relative to the present zoom: 1.5 times 2 is 3, which a maximum of 2 cuts to
    // 2.
    const float scale = std::clamp(zoomScale() * factor, minimumZoomScale(), maximumZoomScale());
    m_scrollRenderer->zoomTo(scale);
    reportZoom(scale);
}

// Expects a scene point, with y growing upwards; a view point must go through convertPointFromView
// first.
void VLGLRenderer::zoomAtPoint(KPoint scenePoint, float factor) {
    if (!m_scrollRenderer)
        return;
    const float scale = std::clamp(zoomScale() * factor, minimumZoomScale(), maximumZoomScale());
    m_scrollRenderer->zoomAtPoint(scenePoint, scale);
    reportZoom(scale);
}

// The pivot that puts the desktop's top-left corner at the view's at the scale, as far as the
// desktop reaches.
KPoint VLGLRenderer::topLeftPivot(VLGLScrollRenderer* tree, const KRect& box, float s) {
    const KRect content = tree->contentRect();
    // The pivot is the content point shown at the middle of the box, so it lies half a box, in
    // content units, from the corner. For an 800 by 600 box at scale 0.5 over 1920 by 1080 content
    // that half is (800, 600), giving pivot (800, 480). The content's top is its largest y, hence
    // the subtraction. The scale must be above zero.
    KPoint pivot{content.x + box.width / (2 * double(s)), content.y + content.height - box.height / (2 * double(s))};
    tree->adjustedCenter(pivot.x, false, content.x, content.width, box.width, s);
    tree->adjustedCenter(pivot.y, false, content.y, content.height, box.height, s);
    return pivot;
}

// Takes screen pixels per remote pixel; zero or less means fit to the view.
void VLGLRenderer::setZoomScale(double scale) {
    if (!m_scrollRenderer) {
        // Kept for the first fitZoom with a usable size. Zero stands for no request, and the view
        // then starts fitted.
        m_zoomBeforeSetup = scale > 0 ? scale : 0;
        return;
    }
    m_zoomBeforeSetup = 0;
    // Written as a negation so that NaN, which fails every comparison, also ends up fitted.
    if (!(scale > 0)) {
        // The 0x4000 bit makes fitZoom return to the fit, so the zoom changes in the layout pass
        // and not here.
        m_scrollRenderer->requestLayout(0x4001);
        return;
    }
    VLGLScrollRenderer* tree = m_scrollRenderer;
    const float s = std::clamp(float(scale / double(m_contentScale)), tree->valueForKey36(), tree->valueForKey37());
    // Computed for the clamped target scale, not the present one, since the corner only lines up
    // at the scale that will be shown.
    const KPoint pivot = topLeftPivot(tree, tree->frame(), s);
    tree->clearZoomAnchor();
    tree->setPivot(pivot);
    // The zoom is queued rather than set, so the report below uses s instead of reading the scale
    // back.
    kglQueueValue(tree, KNumber::numberWithFloat(s), KGLKeyZoomScale);
    reportZoom(s);
}

void VLGLRenderer::setReportsZoom(bool on, bool reportNow) {
    if (!m_scrollRenderer)
        return;
    if (on && reportNow) {
        // Whether reports were on before or not: the caller asks for the scale as it is now.
        KSmartPtr<VLGLRenderer> keep(this);
        // Performs the handlers directly because reportZoom stays silent while reports are off, as
        // they may be at this moment.
        const std::vector<KSmartPtr<ZoomHandler>> list = zoomChangedHandlers;
        for (const KSmartPtr<ZoomHandler>& handler : list)
            handler->perform(double(m_contentScale) * double(zoomScale()));
    }
    m_scrollRenderer->setReportsZoom(on);
}

void VLGLRenderer::setTrackpadMode(bool on, bool focus, const KRect&) {
    if (!m_scrollRenderer)
        return;
    m_scrollRenderer->setTrackpadMode(on);
    if (on && focus)
        m_scrollRenderer->focusOnCursor(true, kTrackpadFocus);
}

void VLGLRenderer::focusOnCursor(float duration, const KRect&) {
    if (m_scrollRenderer)
        m_scrollRenderer->focusOnCursor(false, duration);
}

// Animates the scroll renderer's frame to a rectangle given in view coordinates. While that runs,
// placementOf stops rounding and fitZoom holds back its zoom report.
void VLGLRenderer::animateFrame(bool anchor, float duration, const KRect& rect) {
    const double height = boundsRect().height;
    if (!m_scrollRenderer || height <= 0)
        return;
    m_scrollRenderer->beginFrameAnchor(anchor);
    // The view's rectangle is measured from the top, the scene's from the bottom: y 100 and height
    // 200 in a view 600 high become scene y 300.
    const KRect target{rect.x, height - rect.y - rect.height, rect.width, rect.height};
    m_manager->addAnimatedPropertyTransaction(m_scrollRenderer, KGLRectValue::valueWith(m_scrollRenderer->frame()),
                                              KGLRectValue::valueWith(target), KGLKeyFrame, false, duration, 0, false);
    if (m_scrollRenderer->isTrackpadMode())
        focusOnCursor(0, rect);
}

void VLGLRenderer::setUserInteractionEnabled(bool on) {
    if (m_scrollRenderer)
        m_scrollRenderer->setUserInteractionsEnabled(on);
}

// ---- Gestures made by the viewer.

void VLGLRenderer::dispatchGesture(KGLEvent* event) {
    // These gestures skip processEvent, so their locations reach the scene unconverted. Outside
    // the zoom mode they are all dropped, start and end included.
    if (m_manager && m_scaleMode == VLGLScaleModeZoom)
        m_manager->dispatchEvent(event);
}

void VLGLRenderer::panBegan(KPoint location) {
    dispatchGesture(KGLPanEvent::eventWithState(KGLEventBegan, 1, location, KPoint{0, 0}, KPoint{0, 0}));
}

void VLGLRenderer::panChanged(KPoint location, KPoint translation, KPoint velocity) {
    dispatchGesture(KGLPanEvent::eventWithState(KGLEventChanged, 1, location, translation, velocity));
}

// The end carries no translation or velocity, so the last movement has to be sent with panChanged
// before it.
void VLGLRenderer::panEnded(KPoint location) {
    dispatchGesture(KGLPanEvent::eventWithState(KGLEventEnded, 1, location, KPoint{0, 0}, KPoint{0, 0}));
}

void VLGLRenderer::zoomBegan(KPoint location) {
    dispatchGesture(KGLZoomEvent::eventWithState(KGLEventBegan, 2, location, 1, 0));
}

void VLGLRenderer::zoomChanged(KPoint location, float scale, float velocity) {
    dispatchGesture(KGLZoomEvent::eventWithState(KGLEventChanged, 2, location, scale, velocity));
}

// Ends with scale 1 and velocity 0; the final scale must already have gone out through
// zoomChanged.
void VLGLRenderer::zoomEnded(KPoint location) {
    dispatchGesture(KGLZoomEvent::eventWithState(KGLEventEnded, 2, location, 1, 0));
}

// ---- Touch indicators.

void VLGLRenderer::configureTouchIndicators(KArray* firstFrames, KArray* secondFrames) {
    KArray* frames[2] = {firstFrames, secondFrames};
    const double sizes[2] = {kFirstIndicatorSize, kSecondIndicatorSize};
    for (int i = 0; i < 2; ++i) {
        if (!m_touch[i])
            continue;
        m_touch[i]->setFrames(frames[i]);
        // Starts hidden; showTouchIndicator makes it visible.
        m_touch[i]->setVisible(false);
        m_touch[i]->setFrame(KRect{0, 0, sizes[i], sizes[i]});
    }
}

void VLGLRenderer::showTouchIndicator(int which, KPoint remotePoint) {
    // Any index other than 0 means the second indicator, so no value reaches outside the array.
    KGLAnimatedSprite* indicator = which == 0 ? m_touch[0].get() : m_touch[1].get();
    if (m_observeMode || !indicator)
        return;
    indicator->setVisible(true);
    // The overlay tree's points grow upwards.
    const KPoint view = remoteToViewPoint(remotePoint);
    indicator->setAnchor(convertPointFromView(view.x, view.y));
    indicator->setPlaying(true);
}

void VLGLRenderer::hideTouchIndicator(int which) {
    KGLAnimatedSprite* indicator = which == 0 ? m_touch[0].get() : m_touch[1].get();
    if (m_observeMode || !indicator)
        return;
    indicator->setPlaying(false);
    indicator->setVisible(false);
}
