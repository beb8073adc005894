// A sprite that turns its image about its centre, half a turn a second, while it is visible and
// drawn; hiding it puts it upright again.
#pragma once

#include "core/KPoint.h"
#include "scene/KGLSprite.h"

K_CLASS_STATICS(VLGLSpinner);

class VLGLSpinner : public KInherits<KGLSprite, VLGLSpinner_statics::typeNameVal> {
public:
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void setVisibleNonatomic(bool visible) override;
    float angleNonatomic() const { return m_angle; }
    bool shownNonatomic() const { return m_shown; }

private:
    float m_angle = 0;
    bool m_shown = true;
    KPoint m_viewport{0, 0};
};
