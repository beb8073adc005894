// Pages the multi-viewer's pager by itself: every period seconds the next page, from the last
// back to the first. It needs no timer: each step queues a delayed, empty animation of its own
// key 1 whose end performs the next step, so the frames the render manager draws drive it.
#pragma once

#include "scene/KGLObject.h"

class KGLPageRenderTree;

K_CLASS_STATICS(VLGLMultiViewerSlideShow);

enum VLGLMultiViewerSlideShowKey : int32_t {
    VLGLMultiViewerSlideShowKeyStep = 1,
    VLGLMultiViewerSlideShowKeyPeriod = 2,
};

class VLGLMultiViewerSlideShow : public KInherits<KGLObject, VLGLMultiViewerSlideShow_statics::typeNameVal> {
public:
    VLGLMultiViewerSlideShow();
    ~VLGLMultiViewerSlideShow() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;

    void setPager(KGLPageRenderTree* pager);
    void start();
    void stop();
    void setPeriod(float seconds);
    float period();
    float periodNonatomic() const { return m_period; }
    // One page on (key 1 applied).
    void advance();

private:
    void queueStep(float delay);

    KSmartPtr<KGLPageRenderTree> m_pager;
    float m_period = 1.0f;
};
