// The horizontal progress indicator: one image stretched over the bar's frame, whose middle band
// shows its filled look from the left cap up to the fraction (key 26) and its empty look after it;
// reversed (key 27) fills 1 - fraction. Four quads: left cap, filled part, empty part, right cap.
#pragma once

#include "controls/KGLBar.h"

K_CLASS_STATICS(KGLProgressBar);

enum KGLProgressBarKey : int32_t {
    KGLKeyProgressFraction = 26,
    KGLKeyProgressReversed = 27,
};

class KGLProgressBar : public KInherits<KGLBar, KGLProgressBar_statics::typeNameVal> {
public:
    KGLProgressBar();
    ~KGLProgressBar() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The four-quad mesh and the texture stops 0.42, 0.42, 0.58, 0.58.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    // Rebuilds the fill mesh from the fraction every pass.
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    // Only stores the frame.
    void setFrameNonatomic(const KRect& frame) override;

    float fraction();
    // Clamped to 0..1.
    void setFraction(float fraction);
    // Not clamped.
    void setFractionAnimated(float fraction, float duration, float delay);
    float value();
    void setValue(float value);
    bool isReversed();
    void setReversed(bool reversed);
    float fractionNonatomic() const { return m_fraction; }

private:
    float m_fraction = 0;
    float m_minimum = 0;
    float m_maximum = 1.0f;
    bool m_reversed = false;
    KMatrix m_drawing;
};
