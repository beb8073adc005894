// The base of the scene graph's interactive controls: a sprite with an enabled flag (key 21), a
// title shown as the control's hint (key 22) and the down, up-inside and up-outside events, whose
// targets are performed with the control when presses and releases reach it. An event that
// reaches a control stops there: nothing is passed on to the parent.
#pragma once

#include "controls/KGLTargetList.h"

#include "core/KString.h"
#include "scene/KGLSprite.h"

class KGLNotifierRenderer;

K_CLASS_STATICS(KGLControl);

enum KGLControlKey : int32_t {
    KGLKeyEnabled = 21,
    KGLKeyTitle = 22,
};

class KGLControl : public KInherits<KGLSprite, KGLControl_statics::typeNameVal> {
public:
    typedef KGLTargetList<KGLControl> TargetList;
    typedef TargetList::Target Target;

    KGLControl();
    ~KGLControl() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void handleTouchEvent(KGLMultiTouchEvent* event) override;
    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleTabletEvent(KGLTabletEvent* event) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;

    void setEnabled(bool enabled);
    bool isEnabled();
    virtual void setEnabledNonatomic(bool enabled) { m_enabled = enabled; }
    bool isEnabledNonatomic() const { return m_enabled; }
    // Also lays out again a hint that shows this control.
    void setTitle(KString* title);
    KSmartPtr<KString> title();
    KString* titleNonatomic() const { return m_title.get(); }
    bool isTracking() const { return m_tracking; }

    TargetList& downTargets() { return m_downTargets; }
    TargetList& upInsideTargets() { return m_upInsideTargets; }
    TargetList& upOutsideTargets() { return m_upOutsideTargets; }
    // Performs the list with the control as every target's argument.
    static void performTargets(TargetList& targets, KGLControl* control) { targets.perform(control); }

protected:
    // The render manager's notifier renderer, when there is one.
    KGLNotifierRenderer* notifier() const;
    void setTracking(bool tracking) { m_tracking = tracking; }

private:
    bool m_enabled = true;
    KSmartPtr<KString> m_title;
    bool m_tracking = false;
    // Declared so that the up-outside targets go first, the down targets last.
    TargetList m_downTargets;
    TargetList m_upInsideTargets;
    TargetList m_upOutsideTargets;
};
