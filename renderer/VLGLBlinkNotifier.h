// The recording indicator: a notifier whose icon is shown for two seconds and hidden for two,
// over and over, for as long as it is drawn. Pointing at it dims the icon so that what lies under
// it shows through; it takes no clicks, and no event reaches its icon or label.
#pragma once

#include "VLGLNotifier.h"

K_CLASS_STATICS(VLGLBlinkNotifier);

class VLGLBlinkNotifier : public KInherits<VLGLNotifier, VLGLBlinkNotifier_statics::typeNameVal> {
public:
    // Seconds the icon stays shown, then hidden.
    static constexpr double kBlinkPeriod = 2.0;

    VLGLBlinkNotifier();
    ~VLGLBlinkNotifier() override;

    // The notifier's set-up, with the icon and the label taking no events.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    // Advances the blink clock and asks for another frame.
    KMatrix prepare(KGLPrepareInfo* info) override;
    // The sprite's drawing only: the indicator does not hide itself at alpha 0.
    void render(KGLRenderInfo* info) override;
    // Mouse and tablet events end here.
    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleTabletEvent(KGLTabletEvent* event) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;

    double blinkClock() const { return m_blinkClock; }

private:
    // Does nothing, so that the event goes no further.
    static void ignoreEvent(KGLEvent* /*event*/) {}

    double m_blinkClock = 0;
};
