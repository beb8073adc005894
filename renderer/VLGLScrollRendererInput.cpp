// The scroll renderer's input: mouse, tablet and gestures become scrolling, zooming and remote
// pointer actions for the delegate; edge auto-scroll moves the view while the pointer rests
// near an edge.
#include "VLGLScrollRenderer.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KLog.h"
#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

#include <cmath>

namespace {

constexpr const char* kModule = "VLGLScrollRenderer";
// Pan velocities of smaller size count as a resting finger; larger ones are cut to the ceiling
// below.
constexpr float kPanVelocityFloor = 50;
constexpr float kPanVelocityCeiling = 3000;
// The zoom factor changes by this share for one unit of wheel delta.
constexpr double kWheelZoomStep = 0.05;
// Width, in view points, of the strip along an edge in which a resting pointer scrolls the view.
constexpr float kEdgeZone = 60;
// View points moved in one step with the pointer right at the edge; the speed falls in a straight
// line to 0 at the inner border of the zone.
constexpr float kEdgeSpeed = 30;
// A step smaller than this on both axes counts as no scroll at all.
constexpr double kSmallestEdgeStep = 0.5;
constexpr float kRightClickPressure = 0.8f;

KSmartPtr<KObject> pointValue(KPoint point) { return KSmartPtr<KObject>(KGLNPointValue::valueWith(point).get()); }
KSmartPtr<KObject> boolValue(bool value) { return KSmartPtr<KObject>(KNumber::numberWithBool(value).get()); }

// Works on one axis and keeps the sign: 40 becomes 0, -5000 becomes -3000, and 800 passes
// unchanged.
double limitedVelocity(double v) {
    if (std::fabs(v) < kPanVelocityFloor)
        return 0;
    if (std::fabs(v) > kPanVelocityCeiling)
        return v < 0 ? -kPanVelocityCeiling : kPanVelocityCeiling;
    return v;
}

}  // namespace

// ---- Input state.

void VLGLScrollRenderer::setDragScrollMode(bool on) {
    kglQueueValue(this, boolValue(on), VLGLKeyDragScrollMode);
    if (!on)
        endDragScrolling();
}

bool VLGLScrollRenderer::isDragScrollMode() { return kglPendingBool(this, VLGLKeyDragScrollMode); }
void VLGLScrollRenderer::setDragScrolling(bool on) { kglQueueValue(this, boolValue(on), VLGLKeyDragScrolling); }
bool VLGLScrollRenderer::isDragScrolling() { return kglPendingBool(this, VLGLKeyDragScrolling); }

// Raises the held flag along with external scrolling. Switching it off leaves that flag alone;
// updateEdgeScrollVelocity drops it once the pointer has left all edge zones, so no edge scroll
// starts right where the scrolling ended.
void VLGLScrollRenderer::setExternalScrolling(bool on) {
    kglQueueValue(this, boolValue(on), VLGLKeyExternalScrolling);
    if (on)
        setPointerHeld(true);
}

bool VLGLScrollRenderer::isExternalScrolling() { return kglPendingBool(this, VLGLKeyExternalScrolling); }
void VLGLScrollRenderer::setPointerInside(bool inside) { kglQueueValue(this, boolValue(inside), VLGLKeyPointerInside); }
void VLGLScrollRenderer::setPointerJustEntered(bool entered) {
    kglQueueValue(this, boolValue(entered), VLGLKeyPointerJustEntered);
}
void VLGLScrollRenderer::setPointerHeld(bool held) { kglQueueValue(this, boolValue(held), VLGLKeyPointerHeld); }

// Gives the origin when no position has been stored yet.
KPoint VLGLScrollRenderer::pointerPosition() {
    KSmartPtr<KGLNPointValue> point = kglPendingObject<KGLNPointValue>(this, VLGLKeyPointerPosition);
    return point ? point->point() : KPoint{0, 0};
}

// Remembers the current pivot as the pan start, which shiftPanStartBy then moves. The interacting
// flag has to be up as well, because shiftPanStartBy ignores its input without it.
void VLGLScrollRenderer::beginExternalScrolling() {
    setExternalScrolling(true);
    m_panStartPivot = pivot();
    kglQueueValue(this, boolValue(true), KGLKeyInteracting);
}

void VLGLScrollRenderer::endExternalScrolling() {
    kglQueueValue(this, boolValue(false), VLGLKeyExternalScrolling);
    kglQueueValue(this, boolValue(false), KGLKeyInteracting);
}

// Pans by increments instead of by a total translation. The delta is in view points with y
// pointing down, so at scale 2 a delta of (10, 10) moves the start pivot by (-5, +5) in content
// units.
void VLGLScrollRenderer::shiftPanStartBy(KPoint delta) {
    if (!isInteracting())
        return;
    const KRect content = contentRect();
    const KRect box = frame();
    // A tree not yet given a scale divides by 1, not by 0.
    const float s = zoomScale() > 0 ? zoomScale() : 1.0f;
    const bool elastic = bounces();
    // An axis moves only when the content is larger than the frame there or panning is always
    // allowed on it.
    if (horizontalPanAlways || content.width > box.width)
        m_panStartPivot.x -= delta.x / double(s);
    if (verticalPanAlways || content.height > box.height)
        m_panStartPivot.y += delta.y / double(s);
    // The held point is the start pivot brought back inside the strict limits. The start may run
    // past it by at most one view size in content units, 400 for an 800 point wide frame at scale
    // 2. Without this bound a long pull past the edge would have to be undone in full before the
    // content followed back.
    KPoint held = m_panStartPivot;
    adjustedCenter(held.x, false, content.x, content.width, box.width, s);
    adjustedCenter(held.y, false, content.y, content.height, box.height, s);
    const double reachX = box.width / double(s), reachY = box.height / double(s);
    if (std::fabs(m_panStartPivot.x - held.x) > reachX)
        m_panStartPivot.x = held.x + (m_panStartPivot.x > held.x ? reachX : -reachX);
    if (std::fabs(m_panStartPivot.y - held.y) > reachY)
        m_panStartPivot.y = held.y + (m_panStartPivot.y > held.y ? reachY : -reachY);
    // The start pivot keeps the overshoot while only this copy is limited for display, elastically
    // if the tree bounces. Storing the limited value as the start would lose the distance already
    // pulled.
    KPoint next = m_panStartPivot;
    adjustedCenter(next.x, elastic, content.x, content.width, box.width, s);
    adjustedCenter(next.y, elastic, content.y, content.height, box.height, s);
    setPivot(next);
}

// ---- Pans.

void VLGLScrollRenderer::panBegan() {
    if (isTrackpadMode()) {
        m_trackpadOrigin = KPoint{0, 0};
        kglQueueValue(this, boolValue(true), KGLKeyInteracting);
        return;
    }
    KGLScrollRenderTree::panBegan();
    // No edge auto-scroll while a pan runs.
    kglQueueValue(this, boolValue(false), VLGLKeyEdgeScrollAllowed);
}

// In trackpad mode the translation, a total since the pan began, is turned into steps by
// subtracting the part already used. The limited velocity then serves only to pick the
// acceleration.
void VLGLScrollRenderer::panChanged(KPoint translation, KPoint velocity) {
    const KPoint limited{limitedVelocity(velocity.x), limitedVelocity(velocity.y)};
    if (!isTrackpadMode()) {
        KGLScrollRenderTree::panChanged(translation, limited);
        return;
    }
    const float scale = zoomScale();
    double dx = trackpadAcceleration(float(limited.x)) * (translation.x - m_trackpadOrigin.x) / scale;
    double dy = trackpadAcceleration(float(limited.y)) * (translation.y - m_trackpadOrigin.y) / scale;
    // A step of at most one content unit is dropped but its origin stays, so slow movement adds
    // up. With acceleration 1 and scale 2, a translation of 1.5 gives 0.75 and is held back; at 3
    // the step is 1.5, is applied, and 3 becomes the new origin.
    if (std::fabs(dx) > 1)
        m_trackpadOrigin.x = translation.x;
    else
        dx = 0;
    if (std::fabs(dy) > 1)
        m_trackpadOrigin.y = translation.y;
    else
        dy = 0;
    const KPoint cursor = virtualCursor();
    // The translation grows downwards while content coordinates grow upwards, hence the minus.
    KPoint target{cursor.x + dx, cursor.y - dy};
    // The target goes in by reference, so the pivot below takes the point as this call leaves it,
    // keeping view and cursor together.
    moveVirtualCursorTo(target);
    setPivot(target);
    kglQueueValue(this, pointValue(KPoint{0, 0}), KGLKeyVelocity);
}

void VLGLScrollRenderer::panEnded() {
    KGLScrollRenderTree::panEnded();
    kglQueueValue(this, boolValue(true), VLGLKeyEdgeScrollAllowed);
}

// ---- Events.

void VLGLScrollRenderer::handleHiLevelEvent(KGLHiLevelEvent* event) {
    MObject* object = static_cast<MObject*>(event);
    if (KGLPanEvent* pan = kQueryClass<KGLPanEvent>(object)) {
        const bool trackpad = isTrackpadMode();
        // During a long-press drag the press itself reports the moves, so the pan must not scroll
        // the view as well. In trackpad mode the pan has to go on, as it is what moves the virtual
        // cursor the drag uses.
        if (m_longPressDrag && !trackpad)
            return;
        // Two-finger pans go to the delegate in all their states and never scroll this tree.
        if (pan->touchCount == 2) {
            if (delegate)
                delegate->twoFingerPan(pan);
            return;
        }
        if (pan->touchCount != 1)
            return;
        if (pan->state == KGLEventBegan) {
            setZoomAnchorAtPoint(pan->location);
            panBegan();
        } else if (pan->state == KGLEventChanged) {
            panChanged(pan->translation, pan->velocity);
            if (trackpad && delegate)
                delegate->pointerMoved(virtualCursor());
        } else if (pan->state == KGLEventEnded) {
            panEnded();
            // Read after the pan has ended; the value may also be VLGLEdgeNone.
            if (delegate)
                delegate->overscrollEdgeReleased(overscrollEdge());
        }
        return;
    }
    if (KGLZoomEvent* zoom = kQueryClass<KGLZoomEvent>(object)) {
        if (zoom->state == KGLEventBegan) {
            // The anchor is set once, at the start, and is not moved along with the fingers.
            setZoomAnchorAtPoint(zoom->location);
            zoomBegan();
        } else if (zoom->state == KGLEventChanged) {
            zoomChanged(zoom->scale, zoom->velocity);
        } else if (zoom->state == KGLEventEnded) {
            zoomEnded();
        }
        return;
    }
    if (kQueryClass<KGLHoverEvent>(object)) {
        if (event->state == KGLEventBegan) {
            logMessage(kModule, nullptr, kLogDebug, "EVT: hover began.");
            setPointerInside(true);
            // Holds edge scrolling back for a pointer that is only crossing the border zone on its
            // way in; updateEdgeScrollVelocity clears it.
            setPointerJustEntered(true);
        } else if (event->state == KGLEventEnded) {
            logMessage(kModule, nullptr, kLogDebug, "EVT: hover ended.");
            setPointerInside(false);
        }
        return;
    }
    if (KGLTapEvent* tap = kQueryClass<KGLTapEvent>(object)) {
        // Taps are dropped while the view is being moved, which includes a running edge scroll,
        // since that raises the same flag.
        if (!delegate || isInteracting())
            return;
        if (tap->touchCount == 1 && tap->tapCount == 1)
            delegate->singleTap(tap->location);
        else if (tap->touchCount == 1 && tap->tapCount == 2)
            delegate->doubleTap(tap->location);
        else if (tap->touchCount == 2 && tap->tapCount == 1)
            delegate->twoFingerTap(tap->location);
        return;
    }
    if (KGLLongPressEvent* press = kQueryClass<KGLLongPressEvent>(object)) {
        if (!delegate)
            return;
        // The press acts where the virtual cursor stands in trackpad mode, not under the finger.
        const KPoint p = isTrackpadMode() ? virtualCursor() : press->location;
        if (press->state == KGLEventBegan) {
            if (isInteracting() || m_longPressDrag)
                return;
            // A firm press means button 3. The comparison is strict, so a device that reports 0
            // for both pressure and maximum gets the ordinary button 1 drag.
            m_longPressRightClick = press->pressure > kRightClickPressure * press->maximumPressure;
            if (m_longPressRightClick) {
                // Button 3 is pressed and released at once, while button 1 stays down until the
                // gesture ends.
                delegate->pointerButton(p, 3, true, false);
                delegate->pointerButton(p, 3, false, false);
            } else {
                delegate->pointerButton(p, 1, true, false);
            }
            // Set for both kinds of press, so that a second press cannot begin before this one has
            // ended.
            m_longPressDrag = true;
        } else if (press->state == KGLEventChanged) {
            // While a trackpad pan is running, the pan branch already reports the cursor, so
            // nothing is sent here.
            if (m_longPressRightClick || isInteracting() || !m_longPressDrag)
                return;
            delegate->pointerMoved(p);
        } else if (press->state == KGLEventEnded) {
            // A press whose start was refused sends no release either, which keeps button 1
            // presses and releases paired.
            if (!m_longPressDrag)
                return;
            if (!m_longPressRightClick)
                delegate->pointerButton(p, 1, false, false);
            m_longPressDrag = false;
        }
    }
}

void VLGLScrollRenderer::handleTabletEvent(KGLTabletEvent* event) {
    // Stored even without a delegate, because edge scrolling works from this position.
    kglQueueValue(this, pointValue(event->location()), VLGLKeyPointerPosition);
    if (!delegate)
        return;
    MObject* object = static_cast<MObject*>(event);
    if (KGLTabletPointEvent* point = kQueryClass<KGLTabletPointEvent>(object))
        delegate->tabletPoint(point);
    else if (KGLTabletProximityEvent* proximity = kQueryClass<KGLTabletProximityEvent>(object))
        delegate->tabletProximity(proximity);
}

void VLGLScrollRenderer::handleMouseEvent(KGLMouseEvent* event) {
    const KPoint q = event->location;
    // Both states are read before the event changes them, so a release still knows that it ends a
    // drag.
    const bool dragging = isDragScrolling();
    const bool external = isExternalScrolling();
    const bool forwarding = !dragging && !external && !observeMode && delegate;
    // The delegate takes mouse locations as view points, not as the virtual cursor.
    const bool trackpad = isTrackpadMode();
    // Switched off for the length of this call, since the pan methods below choose their path by
    // this mode. The mode is restored after the switch, so a return from inside a case would leave
    // it off.
    if (trackpad)
        setTrackpadMode(false);
    KGLRenderManager* manager = renderManager();
    switch (event->type) {
    case KGLMouseMove:
        kglQueueValue(this, pointValue(q), VLGLKeyPointerPosition);
        // The drag is passed on as a pan translation with y pointing down: from (100, 300) to
        // (120, 250) it is (20, 50). The velocity is zero, so the base gets no speed from a mouse
        // drag.
        if (dragging)
            panChanged(KPoint{q.x - m_dragStart.x, m_dragStart.y - q.y}, KPoint{0, 0});
        else if (forwarding)
            delegate->pointerMoved(q);
        break;
    case KGLMouseButton:
        if (event->button == 1 && event->pressed) {
            if (isDragScrollMode()) {
                // Keeps edge scrolling off after the drag too, until the pointer has left the
                // zones.
                setPointerHeld(true);
                setDragScrolling(true);
                m_dragStart = q;
                panBegan();
                if (delegate)
                    delegate->dragScrollingChanged(true);
                // This tree stays the pointer target until button 1 is released.
                if (manager)
                    manager->setPointerTarget(this);
            } else if (forwarding) {
                delegate->pointerButton(q, 1, true, true);
            }
        } else if (event->button == 1) {
            if (dragging) {
                setDragScrolling(false);
                panEnded();
                if (delegate)
                    delegate->dragScrollingChanged(false);
            } else if (forwarding) {
                delegate->pointerButton(q, 1, false, true);
            }
            // Reported at any release of button 1, after panEnded if a drag was running.
            if (delegate)
                delegate->overscrollEdgeReleased(overscrollEdge());
            if (manager)
                manager->setPointerTarget(nullptr);
        } else if (event->button >= 2 && event->button <= 5 && forwarding) {
            delegate->pointerButton(q, event->button, event->pressed, true);
        }
        break;
    case KGLMouseVerticalWheel:
    case KGLMouseHorizontalWheel:
        if (external || isDragScrollMode()) {
            // With a delta of 2 at zoom 1.5 the new scale is 1.5 * 1.1 = 1.65.
            const float scale = float((1 + kWheelZoomStep * double(event->delta)) * double(zoomScale()));
            setZoomAnchorAtPoint(q);
            setZoomScale(scale);
            // The delegate hears the scale that was asked for, not one read back from the tree.
            if (delegate)
                delegate->zoomScaleChanged(scale);
        } else if (delegate) {
            if (event->type == KGLMouseVerticalWheel)
                delegate->verticalWheel(q, event->delta);
            else
                delegate->horizontalWheel(q, event->delta);
        }
        break;
    default:
        break;
    }
    if (trackpad)
        setTrackpadMode(true);
}

// Ends a drag without a button release, with the same steps and order as the release in
// handleMouseEvent. The pointer target is left for the release to clear.
void VLGLScrollRenderer::endDragScrolling() {
    if (isTrackpadMode() || !isDragScrolling())
        return;
    setDragScrolling(false);
    panEnded();
    if (delegate) {
        delegate->dragScrollingChanged(false);
        delegate->overscrollEdgeReleased(overscrollEdge());
    }
}

// ---- Edge auto-scroll.

void VLGLScrollRenderer::updateEdgeScrollVelocity() {
    // The velocity is worked out only when the pointer has moved. A zoom or frame change under a
    // resting pointer keeps the velocity it had: one that makes the picture scrollable past the
    // pointer's edge starts no scroll until the pointer moves, while one that leaves nothing to
    // scroll stops a running scroll at once, since every step asks canScrollBy again.
    if (!m_pointerMoved)
        return;
    // Fractions are cut off towards zero, so 59.9 counts as 59 and -0.5 still counts as 0, inside
    // the view.
    const auto x = float(int64_t(m_pointerPosition.x)), y = float(int64_t(m_pointerPosition.y));
    const KRect& box = frameNonatomic();
    const auto W = float(int64_t(box.width)), H = float(int64_t(box.height));
    KPoint v{0, 0};
    uint8_t zones = 0;
    // The bottom and top zones count only while the pointer is within the view's width, as the
    // side zones do within its height. At y = 15 the speed is -30 * (1 - 15 / 60) = -22.5. The
    // bits are 1 bottom, 2 top, 4 left, 8 right, so a corner sets two and scrolls diagonally.
    if (x >= 0 && x <= W) {
        if (y >= 0 && y <= kEdgeZone) {
            v.y = double(-kEdgeSpeed * (1 - y / kEdgeZone));
            zones |= 1;
        }
        if (y >= H - kEdgeZone && y <= H) {
            v.y = double(kEdgeSpeed * (1 - (H - y) / kEdgeZone));
            zones |= 2;
        }
    }
    if (y >= 0 && y <= H) {
        if (x >= 0 && x <= kEdgeZone) {
            v.x = double(kEdgeSpeed * (1 - x / kEdgeZone));
            zones |= 4;
        }
        // In a view narrower than two zones both sides can match; both bits are then set and the
        // later test decides the speed. With W = 100 and x = 50 the left gives 5 and the right
        // replaces it with -5.
        if (x >= W - kEdgeZone && x <= W) {
            v.x = double(-kEdgeSpeed * (1 - (W - x) / kEdgeZone));
            zones |= 8;
        }
    }
    if (zones == 0) {
        m_pointerJustEntered = false;
        // A drag or external scroll that crosses the middle of the view must not lose its hold, or
        // edge scrolling could start under it.
        if (!m_dragScrolling && !m_externalScrolling)
            m_pointerHeld = false;
    } else if (zones != m_edgeZones && m_pointerJustEntered) {
        m_pointerJustEntered = false;
    }
    // Stored after the comparison above, which needs the zones of the previous update. A pointer
    // that returns to the same zones keeps its just-entered flag until the zones change.
    m_edgeZones = zones;
    // Zero is stored when the step would be too small or the content is already at its limit.
    m_edgeVelocity = canScrollBy(v) ? v : KPoint{0, 0};
    m_pointerMoved = false;
}

bool VLGLScrollRenderer::performEdgeScroll() {
    // Leaves before the interacting flag is touched, as beginExternalScrolling has raised it for
    // its own use.
    if (m_externalScrolling)
        return false;
    const bool armed = canScrollBy(m_edgeVelocity) && !m_dragScrollMode && !m_dragScrolling && m_pointerInside &&
                       !m_pointerJustEntered && !m_pointerHeld;
    if (armed && !m_coasting) {
        if (!m_interacting)
            publishDirect(boolValue(true), KGLKeyInteracting);
        // The pivot is compared around the step, and the delegate is told only if the view moved:
        // a resting pointer then lies over another remote pixel. The call goes through the main
        // thread instead of being made here.
        const KPoint before = pivot();
        scrollByDelta(m_edgeVelocity);
        const KPoint after = pivot();
        if (after.x != before.x || after.y != before.y)
            performSelectorOnMainThread(kBind(this, &VLGLScrollRenderer::notifyPointerAfterEdgeScroll).get(), false);
    } else if (m_interacting) {
        // Drops the flag whoever raised it, not only when an edge scroll did.
        publishDirect(boolValue(false), KGLKeyInteracting);
    }
    // A pointer resting in a zone while the view coasts scrolls once the coast is over; the frame
    // that ends the coast asks for no other, so this step asks for the next one itself.
    return armed && m_coasting;
}

// Works out the pivot after a step of d view points and tells whether it differs from the current
// one. For pivot x 500, scale 2 and d.x 30 the candidate is 485. In check mode it may return early
// without writing the candidate, so a caller that uses the result passes checkOnly as false.
bool VLGLScrollRenderer::scrollCandidate(KPoint d, bool checkOnly, KPoint* candidate) {
    if (checkOnly && std::fabs(d.x) < kSmallestEdgeStep && std::fabs(d.y) < kSmallestEdgeStep)
        return false;
    const KRect& box = frameNonatomic();
    const KRect& content = m_contentRect;
    // A tree not yet given a scale divides by 1, not by 0.
    const double s = m_zoomScale > 0 ? double(m_zoomScale) : 1.0;
    const bool horizontal = horizontalPanAlways || content.width > box.width;
    const bool vertical = verticalPanAlways || content.height > box.height;
    if (checkOnly && !horizontal && !vertical)
        return false;
    KPoint next = m_pivot;
    if (horizontal)
        next.x -= d.x / s;
    if (vertical)
        next.y += d.y / s;
    // Limited without bounce, so at the content's edge the candidate falls back onto the current
    // pivot and the scroll stops by itself.
    adjustedCenter(next.x, false, content.x, content.width, box.width, float(s));
    adjustedCenter(next.y, false, content.y, content.height, box.height, float(s));
    *candidate = next;
    return next.x != m_pivot.x || next.y != m_pivot.y;
}

bool VLGLScrollRenderer::canScrollBy(KPoint delta) {
    KPoint candidate;
    return scrollCandidate(delta, true, &candidate);
}

// Skips the minimum-step test. The pivot is published directly, not queued, which lets
// performEdgeScroll read the new value right afterwards.
void VLGLScrollRenderer::scrollByDelta(KPoint delta) {
    KPoint candidate = m_pivot;
    scrollCandidate(delta, false, &candidate);
    publishDirect(pointValue(candidate), KGLKeyPivot);
}

// Runs later than the step that asked for it, so the delegate and the pointer position are looked
// up at that moment.
void VLGLScrollRenderer::notifyPointerAfterEdgeScroll() {
    if (delegate)
        delegate->pointerMoved(pointerPosition());
}
