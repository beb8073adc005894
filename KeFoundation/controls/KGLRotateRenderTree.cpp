/*
 * Turns pan gestures into tilt, turn and spin of a plane, and builds the 3-D view matrix its
 * children are prepared with. The handlers queue values under the keys and read back the newest
 * queued ones, while the prepare pass works on the stored fields. Outside picking passes, and
 * unless the pivot or zoom is being animated, prepare first steps scrolling and spin, then
 * composes camera, tilt, turn and zoom about the pivot. The interacting flag links the two sides:
 * it holds the physics still under the finger, and clearing it lets the last queued spin velocity
 * run down.
 */
#include "controls/KGLRotateRenderTree.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "imaging/KColor.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateManager.h"
#include "scene/KGLStateTransactionEntry.h"
#include "scene/KGLValues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 6.283185307179586;

KSmartPtr<KObject> floatValue(float value) { return KSmartPtr<KObject>(KNumber::numberWithFloat(value).get()); }

// The camera at `eye` looking at `target`, `up` towards the top of the view.
KMatrix lookAt(const float eye[3], const float target[3], const float up[3]) {
    // f, s and u become the camera's forward, right and up axes, and the last four elements move
    // the eye to the origin. The eye must differ from the target and up must not be parallel to
    // the line of sight, or a zero length is divided by.
    float f[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& c : f)
        c /= fl;
    float s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const float sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (float& c : s)
        c /= sl;
    const float u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    const float m[16] = {s[0],
                         u[0],
                         -f[0],
                         0,
                         s[1],
                         u[1],
                         -f[1],
                         0,
                         s[2],
                         u[2],
                         -f[2],
                         0,
                         -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]),
                         -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]),
                         f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2],
                         1};
    KMatrix matrix;
    matrix.initWithElements(m);
    return matrix;
}

}  // namespace

KGLRotateRenderTree::KGLRotateRenderTree() { setAutomaticProjectionNonatomic(false); }

bool KGLRotateRenderTree::setValueForKey(KObject* value, int32_t key) {
    MObject* object = static_cast<MObject*>(value);
    KNumber* number = kQueryClass<KNumber>(object);
    switch (key) {
    case KGLKeyDrawIn3D: {
        KGLBoolValue* flag = kQueryClass<KGLBoolValue>(object);
        setDrawIn3DNonatomic(flag && flag->boolValue());
        return true;
    }
    case KGLKeyRotationX:
        setRotationXNonatomic(number ? number->floatValue() : 0.0f);
        return true;
    case KGLKeyRotationY:
        setRotationYNonatomic(number ? number->floatValue() : 0.0f);
        return true;
    case KGLKeySpinVelocity: {
        KGLNPointValue* point = kQueryClass<KGLNPointValue>(object);
        m_spinVelocity = point ? point->point() : KPoint{0, 0};
        return true;
    }
    default:
        return KGLScrollRenderTree::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLRotateRenderTree::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyDrawIn3D:
        // Boxed as KGLBoolValue because setValueForKey and isDrawIn3D look for that class; a
        // KNumber would read as false in both.
        return KSmartPtr<KObject>(kNew<KGLBoolValue>(m_drawIn3D).get());
    case KGLKeyRotationX:
        return floatValue(m_rotationX);
    case KGLKeyRotationY:
        return floatValue(m_rotationY);
    case KGLKeySpinVelocity:
        return KSmartPtr<KObject>(KGLNPointValue::valueWith(m_spinVelocity).get());
    default:
        return KGLScrollRenderTree::valueForKey(key);
    }
}

void KGLRotateRenderTree::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    KGLScrollRenderTree::setDefaultsFromRenderManager(manager);
    setClearColor(KColor::whiteColor());
    // The plane is drawn in depth: a depth buffer that is written and cleared, and culling
    // against the view's frustum.
    setUsesDepthBufferNonatomic(true);
    setDepthWriteNonatomic(true);
    setValueForKey(KNumber::numberWithInt(clearFlagsNonatomic() | 2), KGLKeyClearFlags);
    setCullingEnabledNonatomic(true);
}

void KGLRotateRenderTree::setDrawIn3D(bool draw) { kglQueueValue(this, kNew<KGLBoolValue>(draw), KGLKeyDrawIn3D); }

bool KGLRotateRenderTree::isDrawIn3D() {
    KSmartPtr<KGLBoolValue> flag = kglPendingObject<KGLBoolValue>(this, KGLKeyDrawIn3D);
    return flag && flag->boolValue();
}

void KGLRotateRenderTree::setRotationX(float angle) { kglQueueValue(this, floatValue(angle), KGLKeyRotationX); }
void KGLRotateRenderTree::setRotationY(float angle) { kglQueueValue(this, floatValue(angle), KGLKeyRotationY); }
float KGLRotateRenderTree::rotationX() { return float(kglPendingDouble(this, KGLKeyRotationX)); }
float KGLRotateRenderTree::rotationY() { return float(kglPendingDouble(this, KGLKeyRotationY)); }

void KGLRotateRenderTree::setRotationXAnimated(float angle, float duration, float delay) {
    setRotationXAnimatedWithCurve(KGLAnimationCurve(), angle, duration, delay);
}

void KGLRotateRenderTree::setRotationYAnimated(float angle, float duration, float delay) {
    setRotationYAnimatedWithCurve(KGLAnimationCurve(), angle, duration, delay);
}

void KGLRotateRenderTree::setRotationXAnimatedWithCurve(const KGLAnimationCurve& curve, float angle, float duration,
                                                        float delay) {
    KGLRenderManager* manager = renderManager();
    if (!manager) {
        setRotationXNonatomic(angle);
        return;
    }
    // The animation starts from the newest queued tilt, so one that follows a plain set in the
    // same batch begins at the new value.
    manager->queueEntry(KGLStateTransactionEntry::entryWithAnimationAndCompletion(
        this, floatValue(rotationX()), floatValue(angle), KGLKeyRotationX, false, duration, delay, false, curve));
}

void KGLRotateRenderTree::setRotationYAnimatedWithCurve(const KGLAnimationCurve& curve, float angle, float duration,
                                                        float delay) {
    KGLRenderManager* manager = renderManager();
    if (!manager) {
        setRotationYNonatomic(angle);
        return;
    }
    manager->queueEntry(KGLStateTransactionEntry::entryWithAnimationAndCompletion(
        this, floatValue(rotationY()), floatValue(angle), KGLKeyRotationY, false, duration, delay, false, curve));
}

void KGLRotateRenderTree::setRotationXNonatomic(float angle) {
    m_rotationX = angle;
    // The limits hold when both flags are set: a tilt of 1.2 is stored as 0.959915, and -2 as
    // -1.39624.
    if (m_limitTiltBelow && m_limitTiltAbove) {
        if (m_rotationX >= m_maximumTilt)
            m_rotationX = m_maximumTilt;
        else if (m_rotationX <= m_minimumTilt)
            m_rotationX = m_minimumTilt;
    }
}

void KGLRotateRenderTree::setRotationYNonatomic(float angle) {
    const double a = angle;
    // Angles from 0 to 2 pi pass unchanged and others lose their whole turns, rounded down: 7
    // becomes about 0.717 and -1 about 5.283.
    m_rotationY = (a > kTwoPi || a < 0) ? float(a - kTwoPi * std::floor(a / kTwoPi)) : angle;
}

// The angle moves with the velocity held before this step's slowing, and min or max stops the
// velocity at exactly 0 so that it can't change sign. With velocity 500, deceleration 600 and a
// step of 1/60 s, the angle gains about 0.083 and the velocity drops to 490. The call that reaches
// 0 still returns true; the next one returns false.
bool KGLRotateRenderTree::stepSpin(float& angle, double& velocity, float deceleration, float timeStep) {
    if (velocity == 0)
        return false;
    angle += float(double(timeStep) * velocity * 0.01);
    if (velocity < 0)
        velocity = std::min(velocity + double(deceleration) * timeStep, 0.0);
    else
        velocity = std::max(velocity - double(deceleration) * timeStep, 0.0);
    return true;
}

bool KGLRotateRenderTree::updateScrolling(const KSize& viewSize, float timeStep) {
    const bool moving = KGLScrollRenderTree::updateScrolling(viewSize, timeStep);
    // While a finger is down the base has returned true without stepping anything, and the spin
    // waits as well.
    if (m_interacting)
        return moving;
    float x = m_rotationX, y = m_rotationY;
    const float deceleration = 600 * (contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f);
    bool spinX = false, spinY = false;
    if (m_spinX)
        spinX = stepSpin(x, m_spinVelocity.x, deceleration, timeStep);
    if (m_spinY)
        spinY = stepSpin(y, m_spinVelocity.y, deceleration, timeStep);
    // Publishing through the keys puts the stepped angles through the tilt limits and the wrap.
    publishDirect(floatValue(x), KGLKeyRotationX);
    publishDirect(floatValue(y), KGLKeyRotationY);
    return moving || spinX || spinY;
}

void KGLRotateRenderTree::setZoomScale(float scale) {
    const float maximum = valueForKey37(), minimum = valueForKey36();
    const float limited = scale > maximum ? maximum : (scale < minimum ? minimum : scale);
    kglQueueValue(this, KNumber::numberWithDouble(limited), KGLKeyZoomScale);
}

// The qualified call reaches the base's dispatch; an unqualified one would come back to the
// override below and recurse.
void KGLRotateRenderTree::handleGestureEvent(KGLHiLevelEvent* event) { KGLScrollRenderTree::handleHiLevelEvent(event); }

void KGLRotateRenderTree::handleHiLevelEvent(KGLHiLevelEvent* event) {
    KGLPanEvent* pan = kQueryClass<KGLPanEvent>(event);
    if (!pan) {
        handleGestureEvent(event);
        return;
    }
    const KPoint t = pan->translation, v = pan->velocity;
    // m_panIn2D keeps a pan that began as a scroll a scroll until it ends, even if the number of
    // fingers changes on the way.
    if (m_panIn2D || !isDrawIn3D() || pan->touchCount == 2) {
        if (pan->state == KGLEventBegan)
            m_panIn2D = true;
        else if (pan->state == KGLEventEnded)
            m_panIn2D = false;
        // The base adds the y translation to the pivot, so negating y reverses the vertical
        // direction. A fifth of the velocity is handed on: 1000 becomes 200.
        KSmartPtr<KGLPanEvent> plain = KGLPanEvent::eventWithState(pan->state, pan->touchCount, pan->location,
                                                                   KPoint{t.x, -t.y}, KPoint{0.2 * v.x, -0.2 * v.y});
        handleGestureEvent(plain);
        return;
    }
    if (!m_rotating && pan->touchCount != 1)
        return;
    switch (pan->state) {
    case KGLEventBegan:
        // Later moves are measured from these start angles rather than added up step by step. A
        // turn sign of 0 means that the direction has yet to be chosen.
        m_startRotationX = rotationX();
        m_startRotationY = rotationY();
        m_rotating = true;
        m_turnSign = 0;
        kglQueueValue(this, KNumber::numberWithBool(true), KGLKeyInteracting);
        break;
    case KGLEventChanged: {
        const KRect f = frame();
        const double side = std::min(f.width, f.height);
        // A drag as long as the frame's shorter side makes a quarter turn: in a 400 by 300 frame,
        // 300 points give pi / 2. An empty frame gives 0 and leaves the angles at their start.
        const double k = side > 0 ? kPi / (2 * side) : 0;
        const double limit = 500 * double(contentScaleNonatomic() > 0 ? contentScaleNonatomic() : 1.0f);
        // Asked once per gesture, with the point where the finger went down, so an override that
        // answers by position can't flip the direction midway. The y signs differ because the
        // translation's y runs against the location's.
        if (m_turnSign == 0)
            m_turnSign = rotationYDeltaSign(KPoint{pan->location.x - t.x, pan->location.y + t.y});
        if (t.x != 0)
            setRotationY(float(m_startRotationY + m_turnSign * t.x * k));
        if (t.y != 0)
            setRotationX(float(m_startRotationX + t.y * k));
        // Vertical speed spins about x and horizontal speed about y. At content scale 1 a finger
        // speed of 4000 gives 800, which is cut to 500. The y part carries the same sign as
        // rotation Y, or the plane would spin back on release.
        const double spinX = std::max(-limit, std::min(limit, 0.2 * v.y));
        const double spinY = std::max(-limit, std::min(limit, 0.2 * v.x));
        kglQueueValue(this, KGLNPointValue::valueWith(KPoint{spinX, m_turnSign * spinY}), KGLKeySpinVelocity);
        break;
    }
    case KGLEventEnded:
        m_rotating = false;
        kglQueueValue(this, KNumber::numberWithBool(false), KGLKeyInteracting);
        break;
    default:
        break;
    }
}

void KGLRotateRenderTree::zoomToBoxAnimated(const KGLBBox& box, float duration, float delay) {
    const KRect content = contentRect();
    const float maximum = valueForKey37(), minimum = valueForKey36();
    // The box's height is added to both sides of its base to leave room for it when tilted.
    // Content of 200 by 100 and a box 30 wide, 15 deep and 10 high give min(200 / 40, 100 / 25) =
    // 4, before the limits.
    float s = float(std::min(content.width / (box.width + box.height), content.height / (box.depth + box.height)));
    s = s > maximum ? maximum : (s < minimum ? minimum : s);
    // The pivot is shifted from the centre of the box's base by the height times the tangent of
    // the tilt, in the direction of the turn; at tilt 0 it stays at the centre. The pivot's y is
    // the plane's z.
    const float g = float(std::tan(double(rotationX())) * box.height);
    const double turn = double(rotationY()) - kPi;
    const KPoint target{box.x + box.width / 2 + std::sin(turn) * g, box.z + box.depth / 2 + std::cos(turn) * g};
    KGLRenderManager* manager = renderManager();
    if (!manager || !manager->transactionsEnabled()) {
        // The scale goes first: storing it can move the pivot about a zoom anchor, and the pivot
        // stored next replaces that.
        setValueForKey(KNumber::numberWithFloat(s), KGLKeyZoomScale);
        setValueForKey(KGLNPointValue::valueWith(target), KGLKeyPivot);
        return;
    }
    manager->addAnimatedPropertyTransaction(this, KGLNPointValue::valueWith(pivot()), KGLNPointValue::valueWith(target),
                                            KGLKeyPivot, false, duration, delay, false);
    manager->addAnimatedPropertyTransaction(this, floatValue(zoomScale()), floatValue(s), KGLKeyZoomScale, false,
                                            duration, delay, false);
}

KMatrix KGLRotateRenderTree::prepare(KGLPrepareInfo* info) {
    // updateScrolling publishes both pivot and zoom, so it would overwrite a running animation of
    // either. The view size of 0 lets constrainAxis move the pivot right up to the content's edges
    // instead of stopping half a view short.
    if (!info->picking && !animating(KGLKeyPivot) && !animating(KGLKeyZoomScale))
        if (updateScrolling(KSize{0, 0}, info->timeDelta))
            info->needsAnotherFrame = true;
    const KMatrix saved = info->parentMatrix;
    const KRect frame = frameNonatomic();
    const KRect& content = m_contentRect;
    const double side = std::min(content.width, content.height);
    // At zoom 1 the content's shorter side becomes 2 units long: 200 by 100 gives A = 0.02.
    const float A = side > 0 ? float(2 * double(m_zoomScale) / side) : 1.0f;
    const float m = float(std::max(info->viewport.width, info->viewport.height));
    const float px = float(m_pivot.x), py = float(m_pivot.y);
    // Up is z because the camera looks straight down y. Its right axis comes out as (-1, 0, 0),
    // which is why the frame's x offset is subtracted below.
    const float eye[3] = {px, 3, py}, target[3] = {px, 0, py}, up[3] = {0, 0, 1};
    KMatrix view = lookAt(eye, target, up);
    // The last call acts on a point first: the pivot goes to the origin, zoom, turn and tilt
    // follow, and the result is moved back under the camera. Turning before tilting keeps the turn
    // about the plane's own upright axis.
    view.translate(px - (m > 0 ? float(frame.x) / m : 0), 0, py + (m > 0 ? float(frame.y) / m : 0));
    view.rotateX(m_rotationX);
    view.rotateY(m_rotationY);
    view.scale(A, A, A);
    view.translate(-px, 0, -py);
    m_view = view;
    // The children get a copy with the 3D view: the caller's record keeps its own matrix, which
    // it goes on to prepare this tree's later siblings with.
    KSmartPtr<KGLPrepareInfo> content3D = kQueryClass<KGLPrepareInfo>(info->copy());
    content3D->parentMatrix = view;
    content3D->needsAnotherFrame = false;
    prepareSubObjects(content3D);
    if (content3D->needsAnotherFrame)
        info->needsAnotherFrame = true;
    if (!frameBufferNonatomic() && !ownFrameBuffer()) {
        m_worldMatrix = view;
        m_projection = info->projection;
        return view;
    }
    info->parentMatrix = saved;
    if (KGLRenderManager* manager = renderManager())
        if (KGLStateManager* state = manager->stateManager())
            state->orthoMatrixForRect(info->projection, info->viewport);
    // With a frame buffer the tree is itself a flat picture that the sprite's prepare places in
    // the parent. The scroll tree's prepare would step the physics again and lay the children out
    // in 2-D.
    return KGLSprite::prepare(info);  // NOLINT(bugprone-parent-virtual-call)
}
