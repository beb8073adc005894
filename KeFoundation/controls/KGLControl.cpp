/*
 * Turns touch, mouse and tablet events into calls of the target lists: down on a press, then
 * up-inside or up-outside on the release, chosen by hit-testing the releasing event. Touch and
 * tablet handling pairs a press with its release through m_tracking, which the mouse path does not
 * consult. The enabled flag and the title travel as keyed values through setValueForKey and
 * valueForKey, and hover events show or hide the title as a hint through the notifier renderer.
 */
#include "controls/KGLControl.h"

#include "controls/KGLNewestValue.h"
#include "controls/KGLNotifierRenderer.h"

#include "core/KNumber.h"
#include "scene/KGLEvent.h"
#include "scene/KGLRenderManager.h"

KGLControl::KGLControl() = default;

KGLControl::~KGLControl() = default;

// A null value or one of another class disables the control under the enabled key and clears the
// title under the title key.
bool KGLControl::setValueForKey(KObject* value, int32_t key) {
    switch (key) {
    case KGLKeyEnabled: {
        KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
        setEnabledNonatomic(number && number->boolValue());
        return true;
    }
    case KGLKeyTitle:
        m_title = kQueryClass<KString>(static_cast<MObject*>(value));
        return true;
    default:
        return KGLSprite::setValueForKey(value, key);
    }
}

KSmartPtr<KObject> KGLControl::valueForKey(int32_t key) {
    switch (key) {
    case KGLKeyEnabled:
        return KNumber::numberWithBool(m_enabled);
    case KGLKeyTitle:
        return KSmartPtr<KObject>(m_title.get());
    default:
        return KGLSprite::valueForKey(key);
    }
}

void KGLControl::setEnabled(bool enabled) { setTransactional(KNumber::numberWithBool(enabled), KGLKeyEnabled); }

bool KGLControl::isEnabled() { return boolForKey(KGLKeyEnabled); }

void KGLControl::setTitle(KString* title) {
    setTransactional(title, KGLKeyTitle);
    if (KGLNotifierRenderer* renderer = notifier())
        renderer->refreshHintForControl(this);
}

KSmartPtr<KString> KGLControl::title() { return kglNewestValueOfClass<KString>(this, KGLKeyTitle); }

KGLNotifierRenderer* KGLControl::notifier() const {
    KGLRenderManager* manager = renderManager();
    return manager ? kQueryClass<KGLNotifierRenderer>(static_cast<MObject*>(manager->notifierRenderer())) : nullptr;
}

void KGLControl::handleTouchEvent(KGLMultiTouchEvent* event) {
    // Only the first touch is followed, so further fingers neither press nor release the control.
    KSmartPtr<KGLTouch> touch(event ? event->touchAtIndex(0) : nullptr);
    if (!touch)
        return;
    if (touch->phase == KGLTouchBegan) {
        // A began that arrives while already tracking performs nothing, so the down targets run
        // once per press.
        if (!m_tracking) {
            m_tracking = true;
            performTargets(m_downTargets, this);
        }
    } else if (touch->phase == KGLTouchEnded && m_tracking) {
        // Cleared before the targets run, so a target that asks isTracking() already sees the
        // press as over.
        m_tracking = false;
        performTargets(hitWithTouch(touch) ? m_upInsideTargets : m_upOutsideTargets, this);
    }
}

void KGLControl::handleMouseEvent(KGLMouseEvent* event) {
    if (event->type != KGLMouseButton || event->button != 1)
        return;
    if (event->pressed)
        performTargets(m_downTargets, this);
    else
        performTargets(hitWithMouseEvent(event) ? m_upInsideTargets : m_upOutsideTargets, this);
}

void KGLControl::handleTabletEvent(KGLTabletEvent* event) {
    if (event->isClickEvent()) {
        if (!m_tracking) {
            m_tracking = true;
            performTargets(m_downTargets, this);
        }
    } else if (m_tracking) {
        m_tracking = false;
        performTargets(hitWithTabletEvent(event) ? m_upInsideTargets : m_upOutsideTargets, this);
    }
}

void KGLControl::handleHiLevelEvent(KGLHiLevelEvent* event) {
    // Without a title there is no hint to show, so the event is dropped before the renderer is
    // looked up.
    KSmartPtr<KString> hint = title();
    if (!hint || !kQueryClass<KGLHoverEvent>(static_cast<MObject*>(event)))
        return;
    KGLNotifierRenderer* renderer = notifier();
    if (!renderer)
        return;
    if (event->state == KGLEventBegan)
        renderer->showHintForControl(this);
    else if (event->state == KGLEventEnded)
        renderer->hideHintForControl(this);
}
