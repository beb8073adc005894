// The caption band under a multi-viewer tile's picture: it groups the title label, the status
// line and the icon that the tile makes and places, and remembers whether footers are switched
// on (key 10). Switching it off hides it at once; switching it on shows it at the tile's next
// layout, so that a running zoom can grow the band with the tile.
#pragma once

#include "scene/KGLSceneObject.h"

K_CLASS_STATICS(VLGLMultiViewerFooter);

enum VLGLMultiViewerFooterKey : int32_t {
    VLGLMultiViewerFooterKeyShown = 10,
};

class VLGLMultiViewerFooter : public KInherits<KGLSceneObject, VLGLMultiViewerFooter_statics::typeNameVal> {
public:
    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;

    void setShown(bool shown);
    void setShownNonatomic(bool shown);
    // The tile's layout calls it once the change may show.
    void applyShown();
    bool isShownNonatomic() const { return m_shown; }
    bool hasChangedNonatomic() const { return m_changed; }

private:
    bool m_changed = false;
    bool m_shown = true;
};
