/*
 * Gives the navigation strip its hit areas and page switches their colour cover. Setters queue a
 * value under a key and setValueForKey stores it in the member, while getters ask for a pending
 * value before the stored one. The cross-fade runs in two halves joined by animationDidFinish:
 * startCrossFade animates alpha from 0 to 1, the handler then performs the completion targets and
 * starts the way back to 0, and at 0 the sprite hides itself. A negative duration marks the fade
 * as free to start.
 */
#include "controls/KGLPageNavigation.h"

#include "controls/KGLPropertyAccess.h"

#include "core/KNumber.h"
#include "scene/KGLEffect.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPlatformObject.h"
#include "scene/KGLPrepareInfo.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLTouch.h"
#include "scene/KGLValues.h"
#include "scene/KGLVertexBuffer.h"

// --- the holder

bool KGLPageNavHolder::setValueForKey(KObject* value, int32_t key) {
    if (key != kKeyHitRect)
        return KGLSceneObject::setValueForKey(value, key);
    KGLRectValue* rect = kQueryClass<KGLRectValue>(static_cast<MObject*>(value));
    // A null or foreign value leaves an empty rectangle, and the half-open test in hits finds no
    // point in that.
    m_hitRect = rect ? rect->rect() : KRect{0, 0, 0, 0};
    return true;
}

KSmartPtr<KObject> KGLPageNavHolder::valueForKey(int32_t key) {
    if (key == kKeyHitRect)
        return KGLRectValue::valueWith(m_hitRect);
    return KGLSceneObject::valueForKey(key);
}

KMatrix KGLPageNavHolder::prepare(KGLPrepareInfo*) { return KMatrix(); }

void KGLPageNavHolder::setHitRect(const KRect& rect) {
    kglQueueValue(this, KGLRectValue::valueWith(rect), kKeyHitRect);
}

KRect KGLPageNavHolder::hitRect() {
    KSmartPtr<KGLRectValue> rect = kglPendingObject<KGLRectValue>(this, kKeyHitRect);
    return rect ? rect->rect() : KRect{0, 0, 0, 0};
}

bool KGLPageNavHolder::hits(KPoint p) {
    const KRect r = hitRect();
    // The near bounds belong to the rectangle and the far ones do not: with x 100 and width 50,
    // 100 hits and 150 misses.
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

bool KGLPageNavHolder::hitWithTouch(KGLTouch* touch) { return hits(touch->location); }
bool KGLPageNavHolder::hitWithMouseEvent(KGLMouseEvent* event) { return hits(event->location); }
bool KGLPageNavHolder::hitWithTabletEvent(KGLTabletEvent* event) { return hits(event->location()); }
bool KGLPageNavHolder::hitWithHoverEvent(KGLHiLevelEvent* event) { return hits(event->location); }

// --- page buttons

KGLPageButton::KGLPageButton() { cullable = false; }

bool KGLPageButton::setValueForKey(KObject* value, int32_t key) {
    if (key != kKeyHitDiameter)
        return KGLButton::setValueForKey(value, key);
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    m_hitDiameter = number ? number->doubleValue() : 0;
    return true;
}

KSmartPtr<KObject> KGLPageButton::valueForKey(int32_t key) {
    if (key == kKeyHitDiameter)
        return KNumber::numberWithDouble(m_hitDiameter);
    return KGLButton::valueForKey(key);
}

void KGLPageButton::setHitDiameter(double diameter) {
    kglQueueValue(this, KNumber::numberWithDouble(diameter), kKeyHitDiameter);
}

double KGLPageButton::hitDiameter() { return kglPendingDouble(this, kKeyHitDiameter, m_hitDiameter); }

bool KGLPageButton::containsPoint(KPoint point) {
    const KRect f = frame();
    const double d = hitDiameter();
    const double dx = f.x + f.width * 0.5 - point.x;
    const double dy = f.y + f.height * 0.5 - point.y;
    // Compares squares to avoid a root: the radius is half the diameter, so its square is a
    // quarter of d squared. With a diameter of 10, a point 3 across and 4 up gives 25 <= 25 and
    // still hits.
    return dx * dx + dy * dy <= 0.25 * d * d;
}

// --- the cross-fade

KGLPageCrossFade::KGLPageCrossFade() { setAlphaNonatomic(0); }

KGLPageCrossFade::~KGLPageCrossFade() = default;

bool KGLPageCrossFade::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    KNumber* number = kQueryClass<KNumber>(object);
    switch (key) {
    case kKeyDuration:
        m_duration = number ? number->floatValue() : -1.0f;
        return true;
    case kKeyTargetPage:
        m_targetPage = number ? number->longLongValue() : -1;
        return true;
    case kKeyColor:
        m_color = kQueryClass<KColor>(object);
        return true;
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLPageCrossFade::valueForKey(int32_t key) {
    switch (key) {
    case kKeyDuration:
        return KNumber::numberWithFloat(m_duration);
    case kKeyColor:
        return KSmartPtr<KObject>(m_color.get());
    default:
        return KGLSprite::valueForKey(key);
    }
}

void KGLPageCrossFade::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    setRenderManager(manager);
    setVertexBufferKind(2);
    setEffectType(4);
    addAnimationFinishedHandler(kNew<KSpecificSelectorMethod<KGLPageCrossFade, KGLObject*, int32_t>>(
        this, &KGLPageCrossFade::animationDidFinish));
}

void KGLPageCrossFade::setColor(KColor* newColor) { kglQueueValue(this, newColor, kKeyColor); }
KSmartPtr<KColor> KGLPageCrossFade::color() { return kglPendingObject<KColor>(this, kKeyColor); }
float KGLPageCrossFade::duration() { return float(kglPendingDouble(this, kKeyDuration, m_duration)); }

void KGLPageCrossFade::addCompletionTarget(CompletionTarget* target) {
    if (target)
        m_completionTargets.push_back(KSmartPtr<CompletionTarget>(target));
}

void KGLPageCrossFade::startCrossFade(int64_t page, float fadeDuration, float delay) {
    // The page is queued before the check, so a call during the fade-in changes the page the
    // completion targets will get without restarting the animation.
    kglQueueValue(this, KNumber::numberWithLongLong(page), kKeyTargetPage);
    if (duration() >= 0)
        return;
    // m_duration is already negative again during the fade-out, so a new fade can start there; the
    // alpha animation still running has to go first.
    stopAnimationForKey(KGLKeyAlpha);
    kglQueueValue(this, KNumber::numberWithFloat(fadeDuration), kKeyDuration);
    if (KGLRenderManager* manager = renderManager())
        manager->addAnimatedPropertyTransaction(this, KNumber::numberWithFloat(0), KNumber::numberWithFloat(1),
                                                KGLKeyAlpha, true, fadeDuration, delay, false);
    else
        setAlphaNonatomic(1);
}

void KGLPageCrossFade::animationDidFinish(KGLObject*, int32_t key) {
    if (key != KGLKeyAlpha)
        return;
    // Alpha tells which half has ended; a value between the two ends, as an animation stopped
    // midway would leave, does nothing.
    const float a = alphaNonatomic();
    if (a == 1.0f) {
        // A target may drop the last other reference to this object or add further targets: self
        // keeps the object alive, and the index loop reads the size anew on each pass.
        KSmartPtr<KGLPageCrossFade> self(this);
        for (size_t i = 0; i < m_completionTargets.size(); ++i) {
            KSmartPtr<CompletionTarget> target = m_completionTargets[i];
            target->perform(m_targetPage);
        }
        if (KGLRenderManager* manager = renderManager())
            manager->addAnimatedPropertyTransaction(this, KNumber::numberWithFloat(1), KNumber::numberWithFloat(0),
                                                    KGLKeyAlpha, false, m_duration, 0, false);
        // Reset after the fade-out has taken the duration; reset earlier, the fade-out would get
        // -1.
        m_duration = -1.0f;
    } else if (a == 0.0f) {
        setVisibleNonatomic(false);
    }
}

void KGLPageCrossFade::render(KGLRenderInfo* info) {
    KGLEffect* effect = effectNonatomic();
    // Nothing in the colour-picking pass: the cover's colour over the whole viewport would hide
    // the picking colour of every object under it.
    KGLVertexBuffer* buffer = info->picking ? nullptr : drawableVertexBuffer();
    if (!effect || !buffer)
        return;
    KGLProgram* program = effect->program();
    if (!program || !program->isLinked())
        return;
    KMatrix mvp;
    // Maps 0 to -1 and 1 to 1 on both axes, so a unit square fills the viewport whatever the
    // sprite's frame is.
    mvp.initWithScaleAndTranslation(2, 2, 1, -1, -1, 0);
    const float a = alphaNonatomic();
    float rgba[4] = {1, 1, 1, 1};
    if (m_color)
        m_color->components(rgba);
    effect->use();
    effect->setMVPMatrix(mvp);
    // The colour is multiplied by alpha beforehand: red 1 at alpha 0.5 is sent as 0.5. Without a
    // colour the cover is white, and the colour's own fourth component is not used.
    effect->setColor(rgba[0] * a, rgba[1] * a, rgba[2] * a, a);
    if (buffer->bindForProgram(program) == 0)
        buffer->draw(4);
    effect->unuse();
}
