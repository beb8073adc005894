// The toolbar drawn over each of the viewer's session pictures: a ticked slider of the fixed zooms
// (100 % to 200 % in steps of 25 %) between a small and a large scale icon. Its knob jumps from
// tick to tick while it is dragged, and the zoom it is let go at is the viewer's "scaleSet" action
// (the Scale menu's choice). The toolbar is away until the pointer reaches the top edge of the
// picture; it then shows at the top, in the middle, stays while the pointer is on it or drags its
// knob, and fades out a few seconds after, leaving the picture whole: clicks there go to the
// remote computer again. The knob follows the zoom that the viewer shows.
//
// The viewer makes one per session and stops it when it lets go of the session: the toolbars
// leave their renderers, and nothing that happens to them reaches the viewer any more. Everything
// runs on the main thread, where the renderers are driven.
#pragma once

#include "core/KObject.h"

#include <chrono>
#include <vector>

class KBitmap;
class KGLSlider;
class KGLTickedSlider;
class VLGLRenderer;
class VLGLToolbar;
class VLQtViewer;

K_CLASS_STATICS(VLQtViewerScaleBar);

class VLQtViewerScaleBar : public KInherits<KObject, VLQtViewerScaleBar_statics::typeNameVal> {
public:
    // The zooms of the ticks, in per cent, left to right.
    static constexpr int kFirstPercent = 100;
    static constexpr int kPercentStep = 25;
    static constexpr int kTickCount = 5;

    explicit VLQtViewerScaleBar(VLQtViewer* viewer);
    ~VLQtViewerScaleBar() override;

    // The renderer's overlays exist: it gets its toolbar (once, away until asked for), with the
    // knob at `scale` (0 the fitted zoom).
    void setUpRenderer(VLGLRenderer* renderer, double scale);
    // The pointer moved over the renderer's window (`height` points high), at a point in its
    // points (top-left origin): the top edge brings the toolbar, the toolbar under the pointer
    // stays.
    void pointerMoved(VLGLRenderer* renderer, double x, double y, double height);
    // The viewer shows another zoom: every knob moves to its tick (the closest one; the fitted
    // zoom's is the first).
    void zoomChanged(double scale);
    void stop();

    // The slider of a renderer's toolbar, or null.
    KGLTickedSlider* sliderOf(VLGLRenderer* renderer) const;
    // Whether the renderer's toolbar is up (shown or fading out).
    bool isShown(VLGLRenderer* renderer) const;
    // The tick of a zoom (0 the fitted zoom).
    static int tickForScale(double scale);

    // The handlers (main thread).
    void sliderMoving(KGLSlider* slider);
    void sliderReleased(KGLSlider* slider);

private:
    struct Entry {
        KSmartPtr<VLGLRenderer> renderer;
        KSmartPtr<VLGLToolbar> toolbar;
        KSmartPtr<KGLTickedSlider> slider;
        // Counts the uses: a fade-out begun before the last one does not take the toolbar away.
        int shown = 0;
        bool up = false;
        // The last use, and whether a fade-out is planned (one at a time).
        std::chrono::steady_clock::time_point lastUse;
        bool fadePlanned = false;
        // The tick of the zoom last chosen, here or elsewhere.
        int chosenTick = 0;
    };
    Entry* entryOf(VLGLRenderer* renderer);
    Entry* entryOf(KGLSlider* slider);
    // Shown (again) now, faded out and taken away a while after the last use.
    void reveal(Entry& entry);
    void planFadeOut(Entry& entry, std::chrono::milliseconds after);
    void fadeOut(VLGLRenderer* renderer);
    void takeAway(VLGLRenderer* renderer, int shown);

    VLQtViewer* m_viewer;
    KSmartPtr<KBitmap> m_track;
    KSmartPtr<KBitmap> m_knob[3];
    KSmartPtr<KBitmap> m_smallIcon;
    KSmartPtr<KBitmap> m_largeIcon;
    KSmartPtr<KBitmap> m_background;
    std::vector<Entry> m_entries;
};
