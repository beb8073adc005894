#include "VLGLScrollRenderer.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KMainThread.h"
#include "core/KNumber.h"
#include "core/KSelector.h"
#include "scene/KGLAnimationCurve.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateTransactionEntry.h"
#include "scene/KGLValues.h"

#include <cmath>

namespace {

// The focus scroll follows the power curve t^0.5: it sets off at once and slows down into the
// target, so a re-targeted scroll never starts from rest.
constexpr float kFocusCurveExponent = 0.5f;
constexpr float kPanVelocityFloor = 50;
constexpr float kPanVelocityCeiling = 3000;
constexpr double kWheelZoomStep = 0.05;

KSmartPtr<KObject> pointValue(KPoint point) { return KSmartPtr<KObject>(KGLNPointValue::valueWith(point).get()); }
KSmartPtr<KObject> boolValue(bool value) { return KSmartPtr<KObject>(KNumber::numberWithBool(value).get()); }

double limitedVelocity(double v) {
    if (std::fabs(v) < kPanVelocityFloor)
        return 0;
    if (std::fabs(v) > kPanVelocityCeiling)
        return v < 0 ? -kPanVelocityCeiling : kPanVelocityCeiling;
    return v;
}

// Inside 0 ... extent, whole units.
double wholeInside(double value, double extent) {
    if (value < 0)
        return 0;
    if (value > extent)
        return extent;
    return std::trunc(value);
}

}  // namespace

VLGLScrollRenderer::VLGLScrollRenderer() {
    m_minimumZoomScale = 1.0f;
    pixelSnapping = false;
}

bool VLGLScrollRenderer::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    KNumber* number = kQueryClass<KNumber>(object);
    KGLNPointValue* point = kQueryClass<KGLNPointValue>(object);
    switch (key) {
    case VLGLKeyDragScrollMode:
        m_dragScrollMode = number && number->boolValue();
        return true;
    case VLGLKeyDragScrolling:
        m_dragScrolling = number && number->boolValue();
        return true;
    case VLGLKeyPointerPosition:
        m_pointerPosition = point ? point->point() : KPoint{0, 0};
        return true;
    case VLGLKeyFocusRequest: {
        VLGLFocusSettings* settings = kQueryClass<VLGLFocusSettings>(object);
        m_focusDuration = settings ? settings->duration : 0;
        m_focusNotify = settings && settings->notify;
        layoutFlags |= VLGLLayoutFocus;
        return true;
    }
    case VLGLKeyVirtualCursor:
        m_virtualCursor = point ? point->point() : KPoint{0, 0};
        return true;
    case VLGLKeyTrackpadMode:
        m_trackpadMode = number && number->boolValue();
        return true;
    default:
        return KGLScrollRenderTree::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> VLGLScrollRenderer::valueForKey(int32_t key) {
    switch (key) {
    case VLGLKeyDragScrollMode:
        return boolValue(m_dragScrollMode);
    case VLGLKeyDragScrolling:
        return boolValue(m_dragScrolling);
    case VLGLKeyPointerPosition:
        return pointValue(m_pointerPosition);
    case VLGLKeyVirtualCursor:
        return pointValue(m_virtualCursor);
    case VLGLKeyTrackpadMode:
        return boolValue(m_trackpadMode);
    default:
        return KGLScrollRenderTree::valueForKey(key);
    }
}

// ---- Focus.

void VLGLScrollRenderer::focusOnCursor(bool notify, float duration) {
    KSmartPtr<VLGLFocusSettings> settings = kNew<VLGLFocusSettings>();
    settings->duration = duration;
    settings->notify = notify;
    kglQueueValue(this, settings, VLGLKeyFocusRequest);
}

void VLGLScrollRenderer::clampFocusPoint(KPoint& point) {
    const KRect& content = m_contentRect;
    m_virtualCursor = KPoint{wholeInside(point.x, content.width), wholeInside(point.y, content.height)};
    const KRect& frame = frameNonatomic();
    adjustedCenter(point.x, false, content.x, content.width, frame.width, m_zoomScale);
    adjustedCenter(point.y, false, content.y, content.height, frame.height, m_zoomScale);
}

void VLGLScrollRenderer::focusOnPoint(KIntPoint remotePoint) {
    KPoint target{double(remotePoint.x), m_contentRect.height - double(remotePoint.y)};
    m_virtualCursor = target;
    clampFocusPoint(target);
    KGLRenderManager* manager = renderManager();
    if (m_focusDuration > 0 && manager && manager->transactionsEnabled()) {
        const KGLAnimationCurve curve = KGLAnimationCurve::withType(KGLCurvePower, kFocusCurveExponent);
        manager->lock();
        if (!manager->isShutDown()) {
            if (KGLStateTransactionEntry* running = runningEntryForKey(KGLKeyPivot))
                running->continueFromEntry(pointValue(m_pivot), pointValue(target), true, curve, m_focusDuration, 0);
            else
                manager->queueEntry(KGLStateTransactionEntry::entryWithAnimationAndCurve(
                    this, pointValue(m_pivot), pointValue(target), KGLKeyPivot, false, m_focusDuration, 0, false,
                    curve));
        }
        manager->unlock();
    } else {
        setPivotNonatomic(target);
    }
    m_focusDuration = 0;
    if (m_focusNotify) {
        m_focusNotify = false;
        performSelectorOnMainThread(kBind(this, &VLGLScrollRenderer::notifyVirtualCursor).get(), false);
    }
}

void VLGLScrollRenderer::notifyVirtualCursor() {
    if (delegate)
        delegate->pointerMoved(virtualCursor());
}

// ---- Trackpad mode.

void VLGLScrollRenderer::setTrackpadMode(bool on) {
    kglQueueValue(this, boolValue(on), VLGLKeyTrackpadMode);
    setBounces(!on);
}

bool VLGLScrollRenderer::isTrackpadMode() { return kglPendingBool(this, VLGLKeyTrackpadMode); }

KPoint VLGLScrollRenderer::virtualCursor() {
    KSmartPtr<KGLNPointValue> point = kglPendingObject<KGLNPointValue>(this, VLGLKeyVirtualCursor);
    return point ? point->point() : KPoint{0, 0};
}

float VLGLScrollRenderer::trackpadAcceleration(float velocity) {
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
    const KRect box = frameNonatomic();
    kglQueueValue(this, pointValue(KPoint{wholeInside(point.x, content.width), wholeInside(point.y, content.height)}),
                  VLGLKeyVirtualCursor);
    const bool smooth = bounces();
    adjustedCenter(point.x, smooth, content.x, content.width, box.width, scale);
    adjustedCenter(point.y, smooth, content.y, content.height, box.height, scale);
}

void VLGLScrollRenderer::panBegan() {
    if (isTrackpadMode()) {
        m_trackpadOrigin = KPoint{0, 0};
        kglQueueValue(this, boolValue(true), KGLKeyInteracting);
        return;
    }
    KGLScrollRenderTree::panBegan();
}

void VLGLScrollRenderer::panChanged(KPoint translation, KPoint velocity) {
    const KPoint limited{limitedVelocity(velocity.x), limitedVelocity(velocity.y)};
    if (!isTrackpadMode()) {
        KGLScrollRenderTree::panChanged(translation, limited);
        return;
    }
    const float scale = zoomScale();
    double dx = trackpadAcceleration(float(limited.x)) * (translation.x - m_trackpadOrigin.x) / scale;
    double dy = trackpadAcceleration(float(limited.y)) * (translation.y - m_trackpadOrigin.y) / scale;
    if (std::fabs(dx) > 1)
        m_trackpadOrigin.x = translation.x;
    else
        dx = 0;
    if (std::fabs(dy) > 1)
        m_trackpadOrigin.y = translation.y;
    else
        dy = 0;
    const KPoint cursor = virtualCursor();
    KPoint target{cursor.x + dx, cursor.y - dy};
    moveVirtualCursorTo(target);
    setPivot(target);
    kglQueueValue(this, pointValue(KPoint{0, 0}), KGLKeyVelocity);
}

void VLGLScrollRenderer::setZoomScaleNonatomic(float scale) {
    if (!m_trackpadMode) {
        KGLScrollRenderTree::setZoomScaleNonatomic(scale);
        return;
    }
    clampZoomScale(scale, m_minimumZoomScale, m_maximumZoomScale);
    KGLScrollRenderTree::setZoomScaleNonatomic(scale);
    KPoint pivot = m_virtualCursor;
    clampFocusPoint(pivot);
    setPivotNonatomic(pivot);
}

// ---- Input.

void VLGLScrollRenderer::setDragScrollMode(bool on) { kglQueueValue(this, boolValue(on), VLGLKeyDragScrollMode); }

bool VLGLScrollRenderer::isDragScrollMode() { return kglPendingBool(this, VLGLKeyDragScrollMode); }

KPoint VLGLScrollRenderer::pointerPosition() {
    KSmartPtr<KGLNPointValue> point = kglPendingObject<KGLNPointValue>(this, VLGLKeyPointerPosition);
    return point ? point->point() : KPoint{0, 0};
}

void VLGLScrollRenderer::handleHiLevelEvent(KGLHiLevelEvent* event) {
    KGLPanEvent* pan = kQueryClass<KGLPanEvent>(event);
    if (!pan || pan->touchCount != 1) {
        if (!pan)
            KGLScrollRenderTree::handleHiLevelEvent(event);
        return;
    }
    if (pan->state == KGLEventBegan) {
        setZoomAnchorAtPoint(pan->location);
        panBegan();
    } else if (pan->state == KGLEventChanged) {
        panChanged(pan->translation, pan->velocity);
        if (isTrackpadMode() && delegate)
            delegate->pointerMoved(virtualCursor());
    } else if (pan->state == KGLEventEnded) {
        panEnded();
    }
}

void VLGLScrollRenderer::handleMouseEvent(KGLMouseEvent* event) {
    const KPoint q = event->location;
    const bool dragging = kglPendingBool(this, VLGLKeyDragScrolling);
    const bool forwarding = !dragging && !observeMode && delegate;
    const bool trackpad = isTrackpadMode();
    if (trackpad)
        setTrackpadMode(false);
    switch (event->type) {
    case KGLMouseMove:
        kglQueueValue(this, pointValue(q), VLGLKeyPointerPosition);
        if (dragging)
            panChanged(KPoint{q.x - m_dragStart.x, m_dragStart.y - q.y}, KPoint{0, 0});
        else if (forwarding)
            delegate->pointerMoved(q);
        break;
    case KGLMouseButton:
        if (event->button == 1 && event->pressed) {
            if (isDragScrollMode()) {
                kglQueueValue(this, boolValue(true), VLGLKeyDragScrolling);
                m_dragStart = q;
                panBegan();
                if (delegate)
                    delegate->dragScrollingChanged(true);
            } else if (forwarding) {
                delegate->pointerButton(q, 1, true, true);
            }
        } else if (event->button == 1) {
            if (dragging) {
                kglQueueValue(this, boolValue(false), VLGLKeyDragScrolling);
                panEnded();
                if (delegate)
                    delegate->dragScrollingChanged(false);
            } else if (forwarding) {
                delegate->pointerButton(q, 1, false, true);
            }
        } else if (event->button >= 2 && event->button <= 5 && forwarding) {
            delegate->pointerButton(q, event->button, event->pressed, true);
        }
        break;
    case KGLMouseVerticalWheel:
    case KGLMouseHorizontalWheel:
        if (isDragScrollMode()) {
            const float scale = float((1 + kWheelZoomStep * event->delta) * zoomScale());
            setZoomAnchorAtPoint(q);
            setZoomScale(scale);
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
