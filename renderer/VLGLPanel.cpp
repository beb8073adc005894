/*
 * Shows a rounded, filled panel and lets it fade away after a delay unless the pointer is on it.
 * reveal() cancels what is under way, sets full alpha and schedules the fade-out key. When that
 * key arrives, setValueForKey() starts the actual alpha animation. Both steps use the panel's own
 * animation entries, so a new reveal() can stop either one.
 */
#include "VLGLPanel.h"

#include "core/KArray.h"
#include "core/KNumber.h"
#include "imaging/KBitmapCanvas.h"
#include "imaging/KColor.h"
#include "scene/KGLRenderManager.h"
#include "scene/KGLStateTransactionEntry.h"

namespace {

// Goes down the whole subtree, since children can have alpha animations of their own that stopping
// the panel's would leave running.
void stopAlphaAnimations(KGLSceneObject* object) {
    if (!object)
        return;
    object->stopAnimationForKeyImmediately(KGLKeyAlpha);
    if (KMutableArray* children = object->subObjectsNonatomic())
        for (uint64_t i = 0; i < children->count(); ++i)
            stopAlphaAnimations(kQueryClass<KGLSceneObject>(children->objectPointerAtIndex(i)));
}

// An object counts as inside itself, and a null object is inside nothing.
bool isInside(KGLSceneObject* object, KGLSceneObject* ancestor) {
    for (KGLSceneObject* at = object; at; at = at->parentNonatomic())
        if (at == ancestor)
            return true;
    return false;
}

}  // namespace

VLGLPanel::VLGLPanel() = default;

VLGLPanel::~VLGLPanel() = default;

bool VLGLPanel::setValueForKey(KObject* value, int32_t key) {
    // The key is a trigger: its value is ignored, and reveal() passes null.
    if (key != VLGLPanelKeyFadeOut)
        return KGLLayer::setValueForKey(value, key);
    KGLRenderManager* manager = renderManager();
    if (!manager) {
        setAlphaNonatomic(0);
        return true;
    }
    // From the alpha as it stands down to 0, starting in this pass.
    KSmartPtr<KNumber> from = KNumber::numberWithFloat(alphaNonatomic());
    KSmartPtr<KNumber> to = KNumber::numberWithFloat(0);
    manager->startAnimationDirectly(this, to, KGLKeyAlpha, KGLAnimationCurve::linear(), float(fadeOutDuration), 0);
    // The running entry is given the start value read before the animation began, so a half-faded
    // panel goes on from, say, 0.5 rather than jumping.
    if (KGLStateTransactionEntry* fade = runningEntryForKey(KGLKeyAlpha))
        fade->continueFromEntry(from, to, false, KGLAnimationCurve::linear(), float(fadeOutDuration), 0);
    return true;
}

void VLGLPanel::setFillColor(KColor* color) {
    m_fillColor = color;
    setNeedsRedraw();
}

void VLGLPanel::drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) {
    if (!m_fillColor || !canvas)
        return;
    // The fill leaves the corners outside the rounding untouched, so old pixels there have to be
    // cleared first.
    canvas->clearWithColor(KColor::colorWithRGBA(0, 0, 0, 0));
    canvas->setFillColor(m_fillColor);
    // The radius is scaled to the canvas: 8 at a content scale of 2 becomes 16.
    canvas->fillRoundedRect(rect, double(cornerRadius) * contentScaleNonatomic());
}

bool VLGLPanel::containsPointerTarget() {
    KGLRenderManager* manager = renderManager();
    return manager && isInside(manager->pointerTarget(), this);
}

void VLGLPanel::reveal() {
    KGLRenderManager* manager = renderManager();
    // Stopped where it stands, so that the scheduled trigger never fires; an entry that was
    // only taken out of the tables would stay the panel's running one.
    stopAnimationForKeyImmediately(VLGLPanelKeyFadeOut);
    stopAlphaAnimations(this);
    // Set after the stops, so that no earlier fade is left to lower it again.
    setAlpha(1);
    const KRect frame = this->frame();
    // The right and top edges are excluded: x = 100 with width 50 covers 100 up to, but not
    // including, 150.
    const bool pointerOver = pointerPosition && pointerPosition->x >= frame.x &&
                             pointerPosition->x < frame.x + frame.width && pointerPosition->y >= frame.y &&
                             pointerPosition->y < frame.y + frame.height;
    // Nothing is scheduled while the pointer is here, so the panel stays until a later reveal()
    // finds it gone.
    if (pointerOver || containsPointerTarget())
        return;
    if (!manager || !manager->transactionsEnabled()) {
        // Without transactions there is no way to wait out hideDelay, so the fade-out key is
        // applied at once.
        setValueForKey(nullptr, VLGLPanelKeyFadeOut);
        return;
    }
    // An empty animation of 0 seconds after hideDelay, whose end applies the fade-out key.
    manager->addAnimatedPropertyTransaction(this, nullptr, nullptr, VLGLPanelKeyFadeOut, false, 0, float(hideDelay),
                                            true);
}
