// The slider: a track image and a knob (a button child) dragged along it with touch, mouse or
// pen. It keeps a position from 0 to 1 (key 26, animatable), maps it to a value between a minimum
// and a maximum, and tells its owner about drags through three target lists. The track is one
// mesh whose part left of the knob shows the image's filled (left) half and whose part right of
// it the empty (right) half. The discrete and ticked sliders derive from it.
#pragma once

#include "controls/KGLBar.h"
#include "controls/KGLButton.h"

#include "core/KSize.h"

K_CLASS_STATICS(KGLSlider);

enum KGLSliderKey : int32_t {
    KGLKeySliderPosition = 26,
    KGLKeySliderInverted = 27,
};

class KGLSlider : public KInherits<KGLBar, KGLSlider_statics::typeNameVal> {
public:
    typedef KGLTargetList<KGLSlider> SliderTargets;

    KGLSlider();
    ~KGLSlider() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The knob, the track mesh and the texture stops 0.42, 0.42, 0.58, 0.58.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KGLLayoutState calculateContentSize() override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void handleTouchEvent(KGLMultiTouchEvent* event) override;
    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleTabletEvent(KGLTabletEvent* event) override;
    void handlePointerTargetLoss() override;
    // The sprite's: the bar's frame-driven mesh is not used.
    void setFrameNonatomic(const KRect& frame) override;
    void setAlphaNonatomic(float alpha) override;
    void setEnabledNonatomic(bool enabled) override;

    // Drags: the knob follows (value-changing targets) and is let go (value-changed targets).
    virtual void moveKnobTo(float position);
    virtual void releaseKnobAt(float position);
    // The knob's origin in the slider for its size (points) and a displayed fraction.
    virtual KPoint knobOriginForPosition(const KSize& knobSize, float fraction);
    // Stores the position as it is and performs the position-applied targets.
    virtual void setPositionNonatomic(float position);

    float position();
    // Clamped to 0..1; performs no target.
    void setPosition(float position);
    // Not clamped.
    void setPositionAnimated(float position, float duration, float delay);
    float value();
    void setValue(float value);
    void setValueAnimated(float value, float duration, float delay);
    bool isInverted();
    void setInverted(bool inverted);
    float positionNonatomic() const { return m_position; }
    bool isDraggingNonatomic() const { return m_dragging; }

    KGLButton* knob() const { return m_knob.get(); }
    // The knob's size in points: its texture's, else its normal image's.
    KSize knobSize();
    // The fraction of the track under an event's x (not clamped; mirrored when inverted).
    float fractionAtX(double x);

    SliderTargets& valueChangingSelectors() { return m_valueChanging; }
    SliderTargets& valueChangedSelectors() { return m_valueChanged; }
    SliderTargets& positionAppliedSelectors() { return m_positionApplied; }

    // Plain members the owner writes; the maximum must differ from the minimum.
    float minimumValue = 0.0f;
    float maximumValue = 1.0f;

protected:
    // Lays out the track mesh (horizontal sliders) and answers the displayed fraction.
    float layoutTrack(KGLPrepareInfo* info);
    void beginPointerDrag(KPoint point);
    bool knobContains(KPoint point, double left, double top, double width, double height);

    KSmartPtr<KGLButton> m_knob;
    float m_position = 0;
    bool m_inverted = false;
    bool m_dragging = false;
    // Where the last pointer event the slider took was: while it is the pointer target it takes
    // every move, so this is where a drag ends.
    KPoint m_lastPointer{0, 0};
    KMatrix m_trackMatrix;

private:
    SliderTargets m_valueChanging;
    SliderTargets m_valueChanged;
    SliderTargets m_positionApplied;
};
