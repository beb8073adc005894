// The toolbar container: a sprite whose children are laid out in a row by the queue layouter its
// owner installs, with one optional overflow item shown at the right edge only when the items do
// not fit. Double taps on it and the showing and hiding of the overflow item are told to
// observers. Mouse and pen events stop at the toolbar.
#pragma once

#include "controls/KGLTargetList.h"

#include "core/KSelector.h"
#include "scene/KGLSprite.h"

#include <vector>

K_CLASS_STATICS(KGLToolbar);

class KGLToolbar : public KInherits<KGLSprite, KGLToolbar_statics::typeNameVal> {
public:
    typedef KGLTargetList<KGLToolbar> TapHandlers;
    // Performed with (toolbar, shown): 1 when the overflow item is shown, 0 when it is hidden again.
    typedef KSelectorMethod<KGLToolbar*, int32_t> OverflowHandler;

    KGLToolbar();
    ~KGLToolbar() override;

    // The overflow item never counts toward the toolbar's own size.
    KGLLayoutState calculateContentSize() override;
    void handleMouseEvent(KGLMouseEvent*) override {}
    void handleTabletEvent(KGLTabletEvent*) override {}
    // Double taps; everything else stops here.
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    void layoutSubObjects() override;
    // What the queue layouter keeps free for the overflow item.
    KGLReservedSize reservedSize() override;

    // Replaces the overflow item (hidden until a layout overflows); null only removes it.
    void setOverflowItem(KGLSceneObject* item);
    KGLSceneObject* overflowItem() const { return m_overflowItem.get(); }

    TapHandlers& tapHandlers() { return m_tapHandlers; }
    // Owners append; the toolbar performs them in list order and never removes one.
    std::vector<KSmartPtr<OverflowHandler>>& overflowHandlers() { return m_overflowHandlers; }
    void addOverflowHandler(OverflowHandler* handler);

private:
    void performOverflowHandlers(int32_t shown);

    KSmartPtr<KGLSceneObject> m_overflowItem;
    TapHandlers m_tapHandlers;
    std::vector<KSmartPtr<OverflowHandler>> m_overflowHandlers;
};
