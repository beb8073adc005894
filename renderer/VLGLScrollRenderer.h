// The render tree that shows one remote display: a scroll render tree whose content is the
// remote desktop in remote pixels (y up). On top of the base it keeps the remote cursor in view
// on request (focus), moves a virtual cursor with one-finger pans in trackpad mode and turns the
// view's mouse input into remote pointer actions for its delegate, the session renderer.
#pragma once

#include "controls/KGLScrollRenderTree.h"

#include "core/KIntPoint.h"
#include "core/KObject.h"
#include "core/KPoint.h"
#include "core/KRect.h"

#include <cstdint>

class KGLMouseEvent;

K_CLASS_STATICS(VLGLFocusSettings);
K_CLASS_STATICS(VLGLScrollRenderer);

enum VLGLScrollRendererKey : int32_t {
    VLGLKeyDragScrollMode = 43,
    VLGLKeyDragScrolling = 44,
    VLGLKeyPointerPosition = 49,
    VLGLKeyFocusRequest = 53,
    VLGLKeyVirtualCursor = 54,
    VLGLKeyTrackpadMode = 56,
};

// Layout bit the scroll renderer sets when a focus is asked for.
constexpr uint32_t VLGLLayoutFocus = 0x800;

// One focus request: how long the scroll lasts (0 or less: at once) and whether the remote pointer
// is moved to the focused point afterwards.
class VLGLFocusSettings : public KInherits<KObject, VLGLFocusSettings_statics::typeNameVal> {
public:
    float duration = 0;
    bool notify = false;
};

// What the scroll renderer hands to its owner. Positions are view points (y up).
class VLGLScrollRendererDelegate {
public:
    virtual ~VLGLScrollRendererDelegate() = default;
    virtual void pointerMoved(KPoint point) = 0;
    virtual void pointerButton(KPoint point, int32_t button, bool pressed, bool fromMouse) = 0;
    virtual void verticalWheel(KPoint point, double delta) = 0;
    virtual void horizontalWheel(KPoint point, double delta) = 0;
    virtual void zoomScaleChanged(float scale) = 0;
    virtual void dragScrollingChanged(bool dragging) = 0;
};

class VLGLScrollRenderer : public KInherits<KGLScrollRenderTree, VLGLScrollRenderer_statics::typeNameVal> {
public:
    VLGLScrollRenderer();

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    void panBegan() override;
    void panChanged(KPoint translation, KPoint velocity) override;
    void setZoomScaleNonatomic(float scale) override;

    // Not retained.
    VLGLScrollRendererDelegate* delegate = nullptr;
    // The layout requests gathered for the owner; the owner clears what it has carried out.
    uint32_t layoutFlags = 0;
    // While set, no pointer action reaches the delegate (the wheel still does).
    bool observeMode = true;

    // Focus: the request travels through the transactions; the owner answers the layout bit with
    // focusOnPoint (remote cursor position, remote-desktop coordinates, y down).
    void focusOnCursor(bool notify, float duration);
    void focusOnPoint(KIntPoint remotePoint);
    void clampFocusPoint(KPoint& point);
    float focusDuration() const { return m_focusDuration; }

    void setTrackpadMode(bool on);
    bool isTrackpadMode();
    KPoint virtualCursor();
    void moveVirtualCursorTo(KPoint& point);
    static float trackpadAcceleration(float velocity);
    void notifyVirtualCursor();

    void setDragScrollMode(bool on);
    bool isDragScrollMode();
    KPoint pointerPosition();

private:
    KPoint m_virtualCursor{0, 0};
    KPoint m_pointerPosition{0, 0};
    KPoint m_trackpadOrigin{0, 0};
    KPoint m_dragStart{0, 0};
    float m_focusDuration = 0;
    bool m_focusNotify = false;
    bool m_trackpadMode = false;
    bool m_dragScrollMode = false;
    bool m_dragScrolling = false;
};
