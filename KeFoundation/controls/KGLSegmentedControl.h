// A row of segments, each a button laid out side by side from the left at its image's size. The
// owner sets the number of segments, styles each through its button, chooses exclusive
// selection (one segment on at a time) or plain push buttons, and is told through its actions
// which segment was pressed. The control draws nothing itself.
#pragma once

#include "controls/KGLButton.h"

#include "core/KArray.h"
#include "core/KSelector.h"
#include "scene/KGLSprite.h"

#include <vector>

K_CLASS_STATICS(KGLSegmentedControl);

class KGLSegmentedControl : public KInherits<KGLSprite, KGLSegmentedControl_statics::typeNameVal> {
public:
    // Performed with the pressed segment's button and its index.
    typedef KSelectorMethod<KGLButton*, int32_t> Action;

    KGLSegmentedControl();
    ~KGLSegmentedControl() override;

    // Only the render manager: the control has no effect, texture or mesh of its own.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KGLLayoutState calculateContentSize() override;
    // Places the segments in one row from the origin, each at its texture's size in points.
    void setFrameNonatomic(const KRect& frame) override;

    void setSegmentCount(int32_t count);
    int32_t segmentCount() const { return m_segments ? int32_t(m_segments->count()) : 0; }
    // Null outside the segments.
    KSmartPtr<KGLButton> segmentAtIndex(int32_t index);
    void setExclusiveSelection(bool exclusive);
    bool exclusiveSelection() const { return m_exclusive; }
    // Only with exclusive selection and an index inside the segments.
    void selectSegment(int32_t index);
    // What every segment's click performs.
    void segmentPressed(KGLControl* sender);
    // The control owns the action.
    void addAction(Action* action);

private:
    KSmartPtr<KMutableArray> m_segments;
    bool m_exclusive = false;
    // Owned through a reference each, released with the control: an action that its owner still
    // holds is not freed under it.
    std::vector<KSmartPtr<Action>> m_actions;
};
