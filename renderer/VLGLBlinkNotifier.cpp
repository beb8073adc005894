/*
 * Blinks an icon and dims it under the pointer. Drawing drives the blinking: prepare adds each
 * frame's time to a clock and asks for the next frame, so no timer is involved. Visibility carries
 * the blink and alpha carries the hover, so neither disturbs the other.
 */
#include "VLGLBlinkNotifier.h"

#include "controls/KGLLinkLabel.h"
#include "scene/KGLEvent.h"
#include "scene/KGLPrepareInfo.h"

VLGLBlinkNotifier::VLGLBlinkNotifier() = default;

VLGLBlinkNotifier::~VLGLBlinkNotifier() = default;

void VLGLBlinkNotifier::setDefaultsFromRenderManager(KGLRenderManager* manager) {
    VLGLNotifier::setDefaultsFromRenderManager(manager);
    // Hit tests and events go to the indicator itself.
    if (iconSprite())
        iconSprite()->setUserInteractionsEnabled(false);
    if (linkLabel())
        linkLabel()->setUserInteractionsEnabled(false);
}

KMatrix VLGLBlinkNotifier::prepare(KGLPrepareInfo* info) {
    const KMatrix world = KGLSprite::prepare(info);
    // The flip comes on the first frame past the period, and the excess is dropped: a clock at
    // 1.99 plus a frame of 0.05 gives 2.04, which flips the icon and restarts from 0.
    const double t = m_blinkClock + double(info->timeDelta);
    if (t > kBlinkPeriod) {
        m_blinkClock = 0;
        if (KGLSprite* icon = iconSprite())
            icon->setVisibleNonatomic(!icon->isVisibleNonatomic());
    } else {
        m_blinkClock = t;
    }
    info->needsAnotherFrame = true;
    return world;
}

// The plain sprite drawing, without the notifier's self-hiding.
void VLGLBlinkNotifier::render(KGLRenderInfo* info) {
    KGLSprite::render(info);  // NOLINT(bugprone-parent-virtual-call)
}

void VLGLBlinkNotifier::handleMouseEvent(KGLMouseEvent* event) { ignoreEvent(event); }

void VLGLBlinkNotifier::handleTabletEvent(KGLTabletEvent* event) { ignoreEvent(event); }

void VLGLBlinkNotifier::handleHiLevelEvent(KGLHiLevelEvent* event) {
    MObject* object = event;
    KGLSprite* icon = iconSprite();
    // Events other than hovers end here too, as the base handler is not called.
    if (!icon || !kQueryClass<KGLHoverEvent>(object))
        return;
    if (event->state == KGLEventBegan)
        icon->setAlpha(0.2f);
    else if (event->state == KGLEventEnded)
        icon->setAlpha(1.0f);
}
