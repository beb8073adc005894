// The scroll indicator of a scroll render tree: a knob along the bar frame's bottom edge
// (horizontal) or right edge (vertical), one image stretched to the knob length with caps of half
// the image each. It takes no input; the tree gives it its frame, image, fades, knob length
// (pixels, key 26) and knob position (points along the track, key 27).
#pragma once

#include "controls/KGLBar.h"

K_CLASS_STATICS(KGLScrollBar);

enum KGLScrollBarKey : int32_t {
    KGLKeyKnobLength = 26,
    KGLKeyKnobPosition = 27,
};

class KGLScrollBar : public KInherits<KGLBar, KGLScrollBar_statics::typeNameVal> {
public:
    KGLScrollBar();
    ~KGLScrollBar() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    // Rebuilds the knob's twelve vertices (in pixels) from the knob length and the image.
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    // Only stores the frame: the mesh follows the knob, not the frame.
    void setFrameNonatomic(const KRect& frame) override;

    float knobLength();
    float knobPosition();
    void setKnobLength(float pixels);
    void setKnobPosition(float points);
    // Written by the tree during its prepare pass.
    void setKnobLengthNonatomic(float pixels) { m_knobLength = pixels; }
    void setKnobPositionNonatomic(float points) { m_knobPosition = points; }
    float knobLengthNonatomic() const { return m_knobLength; }
    float knobPositionNonatomic() const { return m_knobPosition; }
    // The knob's origin in points in the tree's coordinates (right or bottom edge of the frame).
    KPoint knobOriginNonatomic();
    // The image's size in pixels; (0, 0) without one.
    KIntSize imageSizeInPixels();

    static const uint32_t kKnobIndices[18];

private:
    float m_knobLength = 0;
    float m_knobPosition = 0;
    KPoint m_offsets[2] = {{0, 0}, {0, 0}};
};
