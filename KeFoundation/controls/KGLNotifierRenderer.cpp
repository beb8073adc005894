#include "controls/KGLNotifierRenderer.h"

#include "controls/KGLControl.h"
#include "controls/KGLNewestValue.h"

#include "core/KNumber.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLValues.h"

KGLNotifierRenderer::KGLNotifierRenderer() = default;

KGLNotifierRenderer::~KGLNotifierRenderer() = default;

bool KGLNotifierRenderer::setValueForKey(KObject* value, int32_t key) {
    MObject* object = value;
    KNumber* number = kQueryClass<KNumber>(object);
    switch (key) {
    case KGLKeyHintFadeInDuration:
        m_hintFadeIn = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyHintDisplayDuration:
        m_hintDisplay = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyHintFadeOutDuration:
        m_hintFadeOut = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyHintControl:
        if (KGLControl* control = kQueryClass<KGLControl>(object)) {
            m_hintControl = control;
            showHintLabel();
        } else {
            m_hintControl = nullptr;
            hideHintLabel(number && number->boolValue());
        }
        return true;
    case KGLKeyHintRecentlyDismissed:
    case KGLKeyNotifierBusy:
        return true;
    case KGLKeyBoundsRect: {
        KGLRectValue* rect = kQueryClass<KGLRectValue>(object);
        m_bounds = rect ? rect->rect() : KRect{0, 0, 0, 0};
        return true;
    }
    case KGLKeyPixelBoundsRect:
        if (KGLRectValue* rect = kQueryClass<KGLRectValue>(object))
            m_pixelBounds = rect->rect();
        return true;
    case KGLKeyNotifierSpacing:
        m_spacing = number ? number->floatValue() : 0.0f;
        return true;
    case KGLKeyPointerLocation: {
        KGLNPointValue* point = kQueryClass<KGLNPointValue>(object);
        m_pointer = point ? point->point() : KPoint{0, 0};
        return true;
    }
    default:
        return KGLRenderTree::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLNotifierRenderer::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyHintFadeInDuration:
        return KNumber::numberWithFloat(m_hintFadeIn);
    case KGLKeyHintDisplayDuration:
        return KNumber::numberWithFloat(m_hintDisplay);
    case KGLKeyHintFadeOutDuration:
        return KNumber::numberWithFloat(m_hintFadeOut);
    case KGLKeyHintControl:
        return KSmartPtr<KObject>(m_hintControl.get());
    case KGLKeyHintRecentlyDismissed:
        return KNumber::numberWithBool(false);
    case KGLKeyBoundsRect:
        return KGLRectValue::valueWith(m_bounds);
    case KGLKeyPixelBoundsRect:
        return KGLRectValue::valueWith(m_pixelBounds);
    case KGLKeyNotifierSpacing:
        return KNumber::numberWithFloat(m_spacing);
    case KGLKeyPointerLocation:
        return KGLNPointValue::valueWith(m_pointer);
    default:
        return KGLRenderTree::valueForKey(key);
    }
}

namespace {

// Key 33 always travels as an animated entry that replaces a running one, so that a later
// request overrides a delayed one still waiting.
void queueHintValue(KGLNotifierRenderer* renderer, KObject* value, float delay) {
    if (KGLRenderManager* manager = renderer->renderManager())
        manager->addAnimatedPropertyTransaction(renderer, nullptr, value, KGLKeyHintControl, false, 0, delay, true);
    else
        renderer->setValueForKey(value, KGLKeyHintControl);
}

}  // namespace

void KGLNotifierRenderer::showHintForControl(KGLControl* control) {
    const bool atOnce = isHintRecentlyDismissed();
    queueHintValue(this, control, atOnce ? 0.0f : kHintDelay);
}

void KGLNotifierRenderer::hideHintForControl(KGLControl* control) {
    if (isHintControl(control))
        queueHintValue(this, KNumber::numberWithBool(true), 0);
}

void KGLNotifierRenderer::refreshHintForControl(KGLControl* control) {
    if (isHintControl(control))
        queueHintValue(this, control, 0);
}

void KGLNotifierRenderer::dismissHint(bool withGrace) { queueHintValue(this, KNumber::numberWithBool(withGrace), 0); }

KSmartPtr<KGLControl> KGLNotifierRenderer::hintControl() {
    return kglNewestValueOfClass<KGLControl>(this, KGLKeyHintControl);
}

bool KGLNotifierRenderer::isHintControl(KGLControl* control) { return control && hintControl().get() == control; }

bool KGLNotifierRenderer::isHintRecentlyDismissed() { return boolForKey(KGLKeyHintRecentlyDismissed); }

void KGLNotifierRenderer::setHintFadeInDuration(float seconds) {
    setTransactional(KNumber::numberWithFloat(seconds), KGLKeyHintFadeInDuration);
}
float KGLNotifierRenderer::hintFadeInDuration() { return floatForKey(KGLKeyHintFadeInDuration); }
void KGLNotifierRenderer::setHintDisplayDuration(float seconds) {
    setTransactional(KNumber::numberWithFloat(seconds), KGLKeyHintDisplayDuration);
}
float KGLNotifierRenderer::hintDisplayDuration() { return floatForKey(KGLKeyHintDisplayDuration); }
void KGLNotifierRenderer::setHintFadeOutDuration(float seconds) {
    setTransactional(KNumber::numberWithFloat(seconds), KGLKeyHintFadeOutDuration);
}
float KGLNotifierRenderer::hintFadeOutDuration() { return floatForKey(KGLKeyHintFadeOutDuration); }
void KGLNotifierRenderer::setNotifierSpacing(float spacing) {
    setTransactional(KNumber::numberWithFloat(spacing), KGLKeyNotifierSpacing);
}
float KGLNotifierRenderer::notifierSpacing() { return floatForKey(KGLKeyNotifierSpacing); }

void KGLNotifierRenderer::setPointerLocation(KPoint location) {
    setTransactional(KGLNPointValue::valueWith(location), KGLKeyPointerLocation);
}

KPoint KGLNotifierRenderer::pointerLocation() {
    KSmartPtr<KGLNPointValue> point = kglNewestValueOfClass<KGLNPointValue>(this, KGLKeyPointerLocation);
    return point ? point->point() : KPoint{0, 0};
}

void KGLNotifierRenderer::setBoundsRect(const KRect& rect) {
    setTransactional(KGLRectValue::valueWith(rect), KGLKeyBoundsRect);
}
KRect KGLNotifierRenderer::boundsRect() { return rectValueForKey(KGLKeyBoundsRect); }
void KGLNotifierRenderer::setPixelBoundsRect(const KRect& rect) {
    setTransactional(KGLRectValue::valueWith(rect), KGLKeyPixelBoundsRect);
}
KRect KGLNotifierRenderer::pixelBoundsRect() { return rectValueForKey(KGLKeyPixelBoundsRect); }

KRect KGLNotifierRenderer::rectValueForKey(int32_t key) {
    KSmartPtr<KGLRectValue> rect = kglNewestValueOfClass<KGLRectValue>(this, key);
    return rect ? rect->rect() : KRect{0, 0, 0, 0};
}

void KGLNotifierRenderer::showHintLabel() {}

void KGLNotifierRenderer::hideHintLabel(bool) {}
