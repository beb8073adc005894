// The render tree drawn over every other tree of a render manager: the hint of the control under
// the pointer, the transient notifier, the information and frame-rate labels, the geometry of
// the drawing surface and overlay objects drawn with it. It draws nothing itself; its labels
// and icon are its sub-objects.
#pragma once

#include "scene/KGLRenderTree.h"

#include "core/KPoint.h"
#include "core/KRect.h"

class KGLControl;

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
    void setPointerLocation(KPoint location);
    KPoint pointerLocation();
    void setBoundsRect(const KRect& rect);
    KRect boundsRect();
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

private:
    float m_hintFadeIn = 0;
    float m_hintDisplay = 10;
    float m_hintFadeOut = 1;
    KSmartPtr<KGLControl> m_hintControl;
    float m_spacing = 10;
    KRect m_bounds{0, 0, 0, 0};
    KRect m_pixelBounds{0, 0, 0, 0};
    KPoint m_pointer{0, 0};
};
