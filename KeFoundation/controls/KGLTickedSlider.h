// A discrete slider that draws its ticks: one vertical mark per tick under the knob's centre at
// that tick's position, in a strip along the bottom of the slider. The marks live in a child
// layer (KGLSliderTicks) that redraws only when a tick property, the tick count, its size or the
// content scale changes.
#pragma once

#include "controls/KGLDiscreteSlider.h"

#include "imaging/KColor.h"
#include "scene/KGLLayer.h"

K_CLASS_STATICS(KGLTickedSlider);
K_CLASS_STATICS(KGLSliderTicks);

enum KGLTickedSliderKey : int32_t {
    KGLKeyTickColor = 30,
    KGLKeyTickLineWidth = 31,
    KGLKeyTickLength = 32,
    KGLKeyTickBottomOffset = 33,
};

// Reads everything it draws from its parent, which must be a KGLTickedSlider.
class KGLSliderTicks : public KInherits<KGLLayer, KGLSliderTicks_statics::typeNameVal> {
public:
    void drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) override;
};

class KGLTickedSlider : public KInherits<KGLDiscreteSlider, KGLTickedSlider_statics::typeNameVal> {
public:
    KGLTickedSlider();
    ~KGLTickedSlider() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The tick layer first (drawn under the knob), then the slider's knob, track and stops.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    void setFrameNonatomic(const KRect& frame) override;
    void setAlphaNonatomic(float alpha) override;
    void setTickCountNonatomic(int32_t count) override;

    KSmartPtr<KColor> tickColor();
    void setTickColor(KColor* color);
    float tickLineWidth();
    void setTickLineWidth(float width);
    float tickLength();
    void setTickLength(float length);
    float tickBottomOffset();
    void setTickBottomOffset(float offset);

    // The strip: (0, height - length - offset, width, length), once knob and track images exist.
    void layoutTicks(const KRect& frame);
    KGLSliderTicks* tickLayer() const { return m_ticks.get(); }
    KColor* tickColorNonatomic() const { return m_tickColor.get(); }
    float tickLineWidthNonatomic() const { return m_lineWidth; }
    float tickLengthNonatomic() const { return m_length; }
    float tickBottomOffsetNonatomic() const { return m_bottomOffset; }

private:
    void markTicks();

    KSmartPtr<KGLSliderTicks> m_ticks;
    KSmartPtr<KColor> m_tickColor;
    float m_lineWidth = 1.0f;
    float m_length = 10.0f;
    float m_bottomOffset = 0;
};
