// The render tree that shows one remote display: a scroll render tree whose content is the
// remote desktop in remote pixels (y up). On top of the base it draws the content in one of four
// scale modes, hands layout requests and the layers' texture filtering to its delegate (the
// session renderer) once a frame, slides an overscroll dock in at an edge the content is pulled
// beyond, keeps the remote cursor in view on request (focus), moves a virtual cursor with
// one-finger pans in trackpad mode, scrolls by itself while the pointer rests near an edge, and
// turns the view's mouse, tablet and gesture input into remote pointer actions for the delegate.
#pragma once

#include "controls/KGLScrollRenderTree.h"

#include "core/KIntPoint.h"
#include "core/KObject.h"
#include "core/KPoint.h"
#include "core/KRect.h"

#include <cstdint>

class KGLMouseEvent;
class KGLPanEvent;
class KGLTabletEvent;
class KGLTabletPointEvent;
class KGLTabletProximityEvent;
class VLGLDock;

K_CLASS_STATICS(VLGLFocusSettings);
K_CLASS_STATICS(VLGLScrollRenderer);

enum VLGLScrollRendererKey : int32_t {
    VLGLKeyEdgeScrollEnabled = 41,
    VLGLKeyEdgeScrollAllowed = 42,
    VLGLKeyDragScrollMode = 43,
    VLGLKeyDragScrolling = 44,
    VLGLKeyExternalScrolling = 45,
    VLGLKeyPointerInside = 46,
    VLGLKeyPointerJustEntered = 47,
    VLGLKeyPointerHeld = 48,
    VLGLKeyPointerPosition = 49,
    VLGLKeyMaxZoomLocked = 50,
    VLGLKeyScaleChanged = 51,
    VLGLKeyScaleMode = 52,
    VLGLKeyFocusRequest = 53,
    VLGLKeyVirtualCursor = 54,
    VLGLKeyFrameAnchorPivot = 55,
    VLGLKeyTrackpadMode = 56,
    VLGLKeyAnchorToFrameOrigin = 57,
    VLGLKeyLayoutRequest = 58,
    VLGLKeyDeliverLayout = 59,
    VLGLKeyReportsZoom = 60,
    VLGLKeyOverscrollEdge = 61,
    VLGLKeyZoomFixed = 62,
    VLGLKeyMinZoomCappedAtOne = 63,
    VLGLKeyExtendedLayoutFlags = 64,
};

// Layout bits the scroll renderer itself raises: every frame change, a focus request, and the
// bit that stays after the first delivery so that the layers are updated in every frame.
constexpr uint32_t VLGLLayoutFit = 0x1;
constexpr uint32_t VLGLLayoutFrameChange = 0x13FF;
constexpr uint32_t VLGLLayoutFrameChangeExtended = 0x33FF;
constexpr uint32_t VLGLLayoutFocus = 0x800;
constexpr uint32_t VLGLLayoutLayers = 0x1000;

// Overscroll edges.
enum VLGLOverscrollEdge : int32_t {
    VLGLEdgeNone = 0,
    VLGLEdgeLeft = 1,
    VLGLEdgeRight = 2,
    VLGLEdgeBottom = 3,
    VLGLEdgeTop = 4,
};

// One focus request: how long the scroll lasts (0 or less: at once) and whether the remote pointer
// is moved to the focused point afterwards.
class VLGLFocusSettings : public KInherits<KObject, VLGLFocusSettings_statics::typeNameVal> {
public:
    float duration = 0;
    bool notify = false;
};

// What the scroll renderer hands to its owner. Positions are view points (y up), except in
// trackpad mode, where pointer moves and buttons carry the virtual cursor in content coordinates.
class VLGLScrollRendererDelegate {
public:
    virtual ~VLGLScrollRendererDelegate() = default;
    virtual void pointerMoved(KPoint point) = 0;
    virtual void pointerButton(KPoint point, int32_t button, bool pressed, bool fromMouse) = 0;
    virtual void verticalWheel(KPoint point, double delta) = 0;
    virtual void horizontalWheel(KPoint point, double delta) = 0;
    virtual void dragScrollingChanged(bool dragging) = 0;
    virtual void singleTap(KPoint point) = 0;
    virtual void twoFingerTap(KPoint point) = 0;
    virtual void doubleTap(KPoint point) = 0;
    virtual void overscrollEdgeReleased(int32_t edge) = 0;
    virtual void zoomScaleChanged(float scale) = 0;
    virtual void twoFingerPan(KGLPanEvent* event) = 0;
    virtual void tabletPoint(KGLTabletPointEvent* event) = 0;
    virtual void tabletProximity(KGLTabletProximityEvent* event) = 0;
    // 0 point sampling, 1 interpolated.
    virtual void setLayerFilteringMode(int32_t mode) = 0;
    // Runs inside the prepare pass with the render manager's lock held; it may write the tree's
    // stored values directly.
    virtual void layoutForFlags(const KRect& rect, uint32_t flags) = 0;
};

class VLGLScrollRenderer : public KInherits<KGLScrollRenderTree, VLGLScrollRenderer_statics::typeNameVal> {
public:
    VLGLScrollRenderer();
    ~VLGLScrollRenderer() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // Also makes the four docks (left, right, bottom, top), replacing earlier ones.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    // Touches reach the tree only as gestures.
    void handleTouchEvent(KGLMultiTouchEvent*) override {}
    void handleMouseEvent(KGLMouseEvent* event) override;
    void handleTabletEvent(KGLTabletEvent* event) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    // Never copies the frame into an empty content rectangle; requests the frame-change layout.
    void setFrameNonatomic(const KRect& frame) override;
    void panBegan() override;
    void panChanged(KPoint translation, KPoint velocity) override;
    void panEnded() override;
    void zoomEnded() override;
    void setZoomScaleNonatomic(float scale) override;

    // Not retained.
    VLGLScrollRendererDelegate* delegate = nullptr;
    // The layout requests gathered for the delegate (render side).
    uint32_t layoutFlags = 0;
    // While set, no pointer action reaches the delegate (the wheel still does) and the docks are
    // hidden.
    bool observeMode = true;
    // The zoom scale at which the content fits the view; 0 until the owner's fit layout stores it.
    float fitScale = 0;

    // Stored values the owner reads and writes inside its layout.
    bool maxZoomLockedNonatomic = false;
    bool scaleChangedNonatomic = false;
    int32_t scaleModeNonatomic = 0;
    bool reportsZoomNonatomic = true;
    bool zoomFixedNonatomic = false;
    bool minZoomCappedAtOneNonatomic = false;
    float minimumZoomScaleNonatomic() const { return m_minimumZoomScale; }
    float maximumZoomScaleNonatomic() const { return m_maximumZoomScale; }
    void setZoomLimitsNonatomic(float minimum, float maximum) {
        m_minimumZoomScale = minimum;
        m_maximumZoomScale = maximum;
    }

    // Transactional setters and pending-first getters of the owner's switches.
    void setEdgeScrollEnabled(bool on);
    void setZoomFixed(bool on);
    void setMinZoomCappedAtOne(bool on);
    void setMaxZoomLocked(bool on);
    bool isMaxZoomLocked();
    void setScaleChanged(bool changed);
    void setScaleMode(int32_t mode);
    int32_t scaleMode();
    void requestLayout(uint32_t flags);
    void setReportsZoom(bool on);
    bool reportsZoom();
    int32_t overscrollEdge();
    void clearOverscrollEdge();
    void setExtendedLayoutFlags(bool on);
    void setObserveMode(bool on);
    void setDockImages(KBitmap* left, KBitmap* right, KBitmap* bottom, KBitmap* top);
    VLGLDock* dock(int index) const { return index >= 0 && index < 4 ? m_docks[index].get() : nullptr; }

    // Zoom with transactions (the caller keeps the scale within the limits).
    void zoomTo(float scale);
    void zoomAtPoint(KPoint viewPoint, float scale);
    // Scale and pivot (the content's centre) stored at once; inside the owner's layout only.
    void resetZoomScale(float scale);
    bool isAtFitScale() const;

    // The matrix that places the content in the frame for a scale mode.
    static KMatrix contentTransform(const KRect& frame, const KRect& viewport, const KRect& content, KPoint pivot,
                                    float scale, int32_t mode, bool rounded);

    // Focus: the request travels through the transactions; the owner answers the layout bit with
    // focusOnPoint (remote cursor position, remote-desktop coordinates, y down).
    void focusOnCursor(bool notify, float duration);
    void focusOnPoint(KIntPoint remotePoint);
    void clampFocusPoint(KPoint& point);
    float focusDuration() const { return m_focusDuration; }
    // Keeps the remote cursor's row in view while the frame is animated (and at every later fit).
    void beginFrameAnchor(bool anchorToOrigin);
    void keepPivotDuringLayout(const KRect& rect, KIntPoint remoteCursor);

    void setTrackpadMode(bool on);
    bool isTrackpadMode();
    KPoint virtualCursor();
    void moveVirtualCursorTo(KPoint& point);
    static float trackpadAcceleration(float velocity);
    void notifyVirtualCursor();

    // Input state.
    void setDragScrollMode(bool on);
    bool isDragScrollMode();
    void setDragScrolling(bool on);
    bool isDragScrolling();
    void setExternalScrolling(bool on);
    bool isExternalScrolling();
    void setPointerInside(bool inside);
    void setPointerJustEntered(bool entered);
    void setPointerHeld(bool held);
    KPoint pointerPosition();
    void beginExternalScrolling();
    void endExternalScrolling();
    void shiftPanStartBy(KPoint delta);

    // Edge auto-scroll, from the prepare pass. The step answers whether only a coast held it back.
    void updateEdgeScrollVelocity();
    bool performEdgeScroll();
    bool canScrollBy(KPoint delta);
    void scrollByDelta(KPoint delta);
    void notifyPointerAfterEdgeScroll();
    KPoint edgeScrollVelocity() const { return m_edgeVelocity; }
    uint8_t edgeZones() const { return m_edgeZones; }

private:
    void layoutDocks(const KRect& rect);
    void updateOverscrollDocks();
    void endDragScrolling();
    bool scrollCandidate(KPoint delta, bool checkOnly, KPoint* candidate);

    KSmartPtr<VLGLDock> m_docks[4];
    // Frame animation seen at the last frame change.
    KRect m_fromFrame{0, 0, 0, 0};
    KRect m_toFrame{0, 0, 0, 0};
    double m_frameProgress = 1.0;
    bool m_panSeen = false;
    bool m_coasting = false;
    int32_t m_overscrollEdge = 0;

    bool m_edgeScrollEnabled = false;
    bool m_edgeScrollAllowed = true;
    bool m_externalScrolling = false;
    bool m_pointerInside = false;
    bool m_pointerJustEntered = false;
    bool m_pointerHeld = false;
    bool m_pointerMoved = false;
    bool m_extendedLayoutFlags = false;
    KPoint m_edgeVelocity{0, 0};
    uint8_t m_edgeZones = 0;
    bool m_longPressDrag = false;
    bool m_longPressRightClick = false;

    KPoint m_virtualCursor{0, 0};
    KPoint m_pointerPosition{0, 0};
    KPoint m_trackpadOrigin{0, 0};
    KPoint m_dragStart{0, 0};
    KPoint m_frameAnchor{-1, 0};
    bool m_anchorToOrigin = false;
    float m_focusDuration = 0;
    bool m_focusNotify = false;
    bool m_trackpadMode = false;
    bool m_dragScrollMode = false;
    bool m_dragScrolling = false;
};
