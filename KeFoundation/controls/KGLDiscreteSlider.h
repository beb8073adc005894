// A slider whose knob stops at evenly spaced ticks (the two ends included): drags snap to the
// closest tick while they go on or only when they end, the knob stands on a tick and on a whole
// pixel, and the position can be read and set as a tick index.
#pragma once

#include "controls/KGLSlider.h"

K_CLASS_STATICS(KGLDiscreteSlider);

enum KGLDiscreteSliderKey : int32_t {
    KGLKeyTickCount = 28,
    KGLKeyKnobSnapped = 29,
};

class KGLDiscreteSlider : public KInherits<KGLSlider, KGLDiscreteSlider_statics::typeNameVal> {
public:
    KGLDiscreteSlider();
    ~KGLDiscreteSlider() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void moveKnobTo(float position) override;
    void releaseKnobAt(float position) override;
    KPoint knobOriginForPosition(const KSize& knobSize, float fraction) override;
    // Stores the count; the ticked slider adds its marks.
    virtual void setTickCountNonatomic(int32_t count) { m_tickCount = count; }

    void setTickCount(int32_t count);
    int32_t tickCount();
    int32_t tickCountNonatomic() const { return m_tickCount; }
    void setKnobSnapped(bool snapped);
    bool isKnobSnapped();
    bool isKnobSnappedNonatomic() const { return m_knobSnapped; }

    // Tick indexes outside 0 .. count - 1 are clamped; below two ticks nothing changes (index 0).
    int32_t selectedTick();
    void setSelectedTick(int32_t tick);
    int32_t selectedTickNonatomic() const;
    void setSelectedTickNonatomic(int32_t tick);
    void selectFirstTick();
    void selectLastTick();

    // The closest tick of a position for a count (halves away from zero); 0 below two ticks.
    static int32_t tickIndexOfPosition(float position, int32_t count);

    // Owners write it: the knob jumps from tick to tick while dragged.
    bool snapsWhileDragging = false;

private:
    int32_t m_tickCount = 2;
    bool m_knobSnapped = true;
};
