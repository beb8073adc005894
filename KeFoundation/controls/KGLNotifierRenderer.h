// The render tree drawn over every other tree of a render manager: the hint of the control under
// the pointer, the transient notifier, the information and frame-rate labels, the geometry of
// the drawing surface and overlay objects drawn with it. It draws nothing itself; its labels
// and icon are its sub-objects.
#pragma once

#include "scene/KGLRenderTree.h"

#include "controls/KGLMarginValue.h"
#include "core/KArray.h"
#include "core/KPoint.h"
#include "core/KRect.h"

class KBitmap;
class KFont;
class KGLControl;
class KGLSprite;
class KGLTextLabel;

K_CLASS_STATICS(KGLNotifierRenderer);

enum KGLNotifierRendererKey : int32_t {
    KGLKeyHintLabel = 29,
    KGLKeyHintFadeInDuration = 30,
    KGLKeyHintDisplayDuration = 31,
    KGLKeyHintFadeOutDuration = 32,
    KGLKeyHintControl = 33,
    KGLKeyHintRecentlyDismissed = 34,
    KGLKeyNotifierBusy = 35,
    KGLKeyBoundsRect = 36,
    KGLKeyPixelBoundsRect = 37,
    KGLKeyNotifierSpacing = 38,
    KGLKeyNotifierMargins = 39,
    KGLKeyPointerLocation = 40,
};

class KGLNotifierRenderer : public KInherits<KGLRenderTree, KGLNotifierRenderer_statics::typeNameVal> {
public:
    KGLNotifierRenderer();
    ~KGLNotifierRenderer() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The scene object's, then nothing cleared: the renderer draws over the other trees.
    void setRenderManager(KGLRenderManager* manager) override;
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void render(KGLRenderInfo* info) override;
    void setContentScaleNonatomic(float scale) override;
    void setGUIScaleNonatomic(float scale) override;
    void setThirdScaleNonatomic(float scale) override;
    // A new frame removes a hint at once.
    void setFrameNonatomic(const KRect& frame) override;

    // Prepared and drawn with the renderer, without being its sub-objects.
    void addOverlayObject(KGLSceneObject* object);
    // The information label, made on first use, and its text.
    KSmartPtr<KGLTextLabel> infoLabel();
    virtual void setInfoText(KString* text);
    // The frame-rate label, made hidden on first use, and the rate it shows.
    KSmartPtr<KGLTextLabel> fpsLabel();
    void setFPS(float rate);
    KGLSceneObject* frameRateLabel(bool create) override;
    void showFrameRate(float rate) override { setFPS(rate); }
    // The hint's label, as callers will see it; made by the first hint.
    KSmartPtr<KGLTextLabel> hintLabel();
    KGLTextLabel* hintLabelNonatomic() const { return m_hintLabel.get(); }

    // The transient notifier: a label (text, optional stretched background) with an optional icon,
    // placed by position (0 centre, 1 top right, 2 bottom right, 4 bottom left from the edge at
    // y = 0 upward; others leave it where it is) and faded in. Calls during a fade-in are ignored.
    void showNotifier(KBitmap* background, KBitmap* icon, KString* text, int32_t position, float fadeIn);
    void showNotifierWithFadeOut(KBitmap* background, KBitmap* icon, KString* text, int32_t position, float fadeIn,
                                 float display, float fadeOut);
    void hideNotifier(float duration);
    void setNotifierFont(KFont* font);
    void setNotifierMargins(double left, double right, double bottom, double top);
    // The margins as the caller sees them (pending changes first); zero until set.
    KGLMargins notifierMargins();
    KGLTextLabel* notifierLabelNonatomic() const { return m_notifierLabel.get(); }
    KGLSprite* notifierIconNonatomic() const { return m_notifierIcon.get(); }

    // Requests; any thread.
    void showHintForControl(KGLControl* control);
    void hideHintForControl(KGLControl* control);
    void refreshHintForControl(KGLControl* control);
    void dismissHint(bool withGrace);
    bool isHintControl(KGLControl* control);
    bool isHintRecentlyDismissed();
    KSmartPtr<KGLControl> hintControl();
    KGLControl* hintControlNonatomic() const { return m_hintControl.get(); }

    void setHintFadeInDuration(float seconds);
    float hintFadeInDuration();
    void setHintDisplayDuration(float seconds);
    float hintDisplayDuration();
    void setHintFadeOutDuration(float seconds);
    float hintFadeOutDuration();
    void setPointerLocation(KPoint location) override;
    KPoint pointerLocation();
    void setBoundsRect(const KRect& rect);
    KRect boundsRect();
    const KRect& boundsRectNonatomic() const { return m_bounds; }
    void setPixelBoundsRect(const KRect& rect);
    KRect pixelBoundsRect();
    void setNotifierSpacing(float spacing);
    float notifierSpacing();

    // The rest time before a hint comes up.
    static constexpr float kHintDelay = 1.0f;

protected:
    virtual void showHintLabel();
    virtual void hideHintLabel(bool withGrace);
    KRect rectValueForKey(int32_t key);
    void layoutHintLabel();
    // The notifier label's origin at the position for its size within the width and height; false
    // for positions that place nothing.
    static bool notifierOrigin(int32_t position, double w, double h, double bw, double bh, const double margins[4],
                               KPoint* origin);
    // The margins as the caller sees them (pending changes first).
    void currentMargins(double margins[4]);
    void layoutInfoLabel(KGLTextLabel* label, const KRect& frame);
    void layoutInfoLabelNonatomic(KGLTextLabel* label, const KRect& frame);

private:
    float m_hintFadeIn = 0;
    float m_hintDisplay = 10;
    float m_hintFadeOut = 1;
    KSmartPtr<KGLControl> m_hintControl;
    KSmartPtr<KGLTextLabel> m_hintLabel;
    KSmartPtr<KGLTextLabel> m_infoLabel;
    KSmartPtr<KGLTextLabel> m_fpsLabel;
    KSmartPtr<KMutableArray> m_overlays;
    KSmartPtr<KGLTextLabel> m_notifierLabel;
    KSmartPtr<KGLSprite> m_notifierIcon;
    KSmartPtr<KFont> m_notifierFont;
    int32_t m_notifierPosition = 0;
    double m_margins[4] = {0, 0, 0, 0};
    float m_spacing = 10;
    KRect m_bounds{0, 0, 0, 0};
    KRect m_pixelBounds{0, 0, 0, 0};
    KPoint m_pointer{0, 0};
};
