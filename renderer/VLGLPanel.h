// A rounded, semi-transparent panel that holds controls (the viewer puts its recording-player
// controls in it). Every reveal makes it fully opaque and, unless the pointer is over it or
// inside it, schedules its fade-out a few seconds later. The rounded rectangle is drawn into the
// layer's bitmap; the controls are the owner's children of it.
//
// Key 22 is a trigger: applying any value starts the fade-out. Reveals and the fill setters run
// on the thread that draws the scene.
#pragma once

#include "core/KPoint.h"
#include "scene/KGLLayer.h"

#include <optional>

class KColor;

K_CLASS_STATICS(VLGLPanel);

enum VLGLPanelKey : int32_t {
    VLGLPanelKeyFadeOut = 22,
};

class VLGLPanel : public KInherits<KGLLayer, VLGLPanel_statics::typeNameVal> {
public:
    VLGLPanel();
    ~VLGLPanel() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    // Nothing without a fill colour; else the rounded rectangle over the whole bitmap.
    void drawRectNonatomic(const KRect& rect, KBitmapCanvas* canvas) override;

    // Opaque now; the fade-out follows the hide delay unless the pointer is over the panel or
    // the render manager's pointer target lies inside it.
    void reveal();
    // The panel itself or any of its descendants is the render manager's pointer target.
    bool containsPointerTarget();

    void setFillColor(KColor* color);
    KColor* fillColor() const { return m_fillColor.get(); }
    float cornerRadius = 10;
    double hideDelay = 3.0;
    double fadeOutDuration = 0.5;
    // Where the view's pointer is, in the panel's parent coordinates (its owner keeps it
    // current); none while the pointer is outside the view.
    std::optional<KPoint> pointerPosition;

private:
    KSmartPtr<KColor> m_fillColor;
};
