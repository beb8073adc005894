/*
 * Carries the shown switch from setShown, which queues it under its key, through setValueForKey
 * into setShownNonatomic, and leaves a change to shown pending until applyShown makes the footer
 * visible.
 */
#include "VLGLMultiViewerFooter.h"

#include "controls/KGLPropertyAccess.h"

bool VLGLMultiViewerFooter::setValueForKey(KObject* value, int32_t key) {
    if (key != VLGLMultiViewerFooterKeyShown)
        return KGLSceneObject::setValueForKey(value, key);
    KNumber* number = kQueryClass<KNumber>(static_cast<MObject*>(value));
    setShownNonatomic(number && number->boolValue());
    return true;
}

KSmartPtr<KObject> VLGLMultiViewerFooter::valueForKey(int32_t key) {
    if (key == VLGLMultiViewerFooterKeyShown)
        return KNumber::numberWithBool(m_shown);
    return KGLSceneObject::valueForKey(key);
}

void VLGLMultiViewerFooter::setShown(bool shown) {
    kglQueueValue(this, KNumber::numberWithBool(shown), VLGLMultiViewerFooterKeyShown);
}

void VLGLMultiViewerFooter::setShownNonatomic(bool shown) {
    // An equal value returns early and marks no change; otherwise m_changed stays set until
    // applyShown clears it.
    if (shown == m_shown)
        return;
    m_shown = shown;
    m_changed = true;
    // Hidden at once; shown again by the tile's next layout.
    if (!shown)
        setVisibleNonatomic(false);
}

void VLGLMultiViewerFooter::applyShown() {
    m_changed = false;
    if (m_shown)
        setVisibleNonatomic(true);
}
