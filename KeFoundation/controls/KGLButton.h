// The push and toggle button: a control that shows one of eight images (normal, pushed, disabled
// and hover, each for the off and the active state), chosen from its flags once per frame. It
// ignores input while disabled, looks pushed while pressed, flips its active state on a click
// when it is a toggle, and adds the click and double-tap events to the control's.
#pragma once

#include "controls/KGLControl.h"

class KBitmap;

K_CLASS_STATICS(KGLButton);

enum KGLButtonKey : int32_t {
    KGLKeyActiveNormalImage = 23,
    KGLKeyActivePushedImage = 24,
    KGLKeyActiveDisabledImage = 25,
    KGLKeyActiveHoverImage = 26,
    KGLKeyNormalImage = 27,
    KGLKeyPushedImage = 28,
    KGLKeyDisabledImage = 29,
    KGLKeyHoverImage = 30,
    KGLKeyPushed = 31,
    KGLKeyActive = 32,
    KGLKeyToggle = 33,
    KGLKeyHover = 34,
};

class KGLButton : public KInherits<KGLControl, KGLButton_statics::typeNameVal> {
public:
    KGLButton();
    ~KGLButton() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void handleTouchEvent(KGLMultiTouchEvent* event) override;
    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleTabletEvent(KGLTabletEvent* event) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    void setEnabledNonatomic(bool enabled) override;
    void setFilteringModeNonatomic(int32_t mode) override;

    // Up inside, then click.
    virtual void handleClick();

    void setNormalImage(KBitmap* image, bool active);
    void setPushedImage(KBitmap* image, bool active);
    void setDisabledImage(KBitmap* image, bool active);
    void setHoverImage(KBitmap* image, bool active);
    KSmartPtr<KBitmap> normalImage(bool active);
    KSmartPtr<KBitmap> pushedImage(bool active);
    KSmartPtr<KBitmap> disabledImage(bool active);
    KSmartPtr<KBitmap> hoverImage(bool active);
    KSmartPtr<KBitmap> imageForKey(int32_t key);
    KSmartPtr<KBitmap> normalImageNonatomic(bool active) const;
    KSmartPtr<KBitmap> pushedImageNonatomic(bool active) const;
    KSmartPtr<KBitmap> disabledImageNonatomic(bool active) const;
    KSmartPtr<KBitmap> hoverImageNonatomic(bool active) const;
    virtual void setNormalImageNonatomic(KBitmap* image, bool active);
    virtual void setPushedImageNonatomic(KBitmap* image, bool active);
    virtual void setDisabledImageNonatomic(KBitmap* image, bool active);
    virtual void setHoverImageNonatomic(KBitmap* image, bool active);

    void setPushed(bool pushed);
    bool isPushed();
    void setActive(bool active);
    bool isActive();
    void setToggle(bool toggle);
    bool isToggle();
    bool isPushedNonatomic() const { return m_pushed; }
    bool isActiveNonatomic() const { return m_active; }
    bool isHoverNonatomic() const { return m_hover; }

    // The image key whose state texture shows for the flags, given which state textures exist
    // (indexed by key - 23); 0 for none.
    static int32_t imageKeyForState(bool enabled, bool active, bool pushed, bool hover, const bool exists[8]);
    KGLTexture* stateTexture(int32_t key) const;

    TargetList& clickTargets() { return m_clickTargets; }
    TargetList& doubleTapTargets() { return m_doubleTapTargets; }

    // A mouse press makes the button the render manager's pointer target; owners write it.
    bool capturesPointer = true;

private:
    void setImageNonatomic(int32_t key, KBitmap* image);
    void pressStarted(bool capture);
    void pressEnded(bool inside);

    KSmartPtr<KGLTexture> m_textures[8];
    KSmartPtr<KBitmap> m_images[8];
    bool m_pushed = false;
    bool m_active = false;
    bool m_toggle = false;
    bool m_hover = false;
    TargetList m_doubleTapTargets;
    TargetList m_clickTargets;
};
