// A render tree whose children are drawn scrolled and zoomed: it shows a window onto a larger
// content rectangle, centred on a content point (the pivot) and magnified by a zoom scale. Pan
// and zoom gestures move the pivot and the scale, with inertia after a fling, elastic edges and
// elastic zoom limits; up to two scroll bars show where the view is. A base class: the session's
// scroll renderer, the rotating tree and the paged tree derive from it.
//
// Coordinates are points, y up; the tree's projection spans its frame. The physics run once per prepare pass with the
// frame's time step, so they follow the scene graph's clock (kglSetClock in tests).
#pragma once

#include "controls/KGLMarginValue.h"
#include "controls/KGLScrollBar.h"

#include "core/KPoint.h"
#include "core/KRect.h"
#include "core/KSize.h"
#include "scene/KGLRenderTree.h"

class KBitmap;

K_CLASS_STATICS(KGLScrollRenderTree);

enum KGLScrollRenderTreeKey : int32_t {
    KGLKeyInteracting = 29,
    KGLKeyZooming = 30,
    KGLKeyContentRect = 31,
    KGLKeyZoomAnchor = 32,
    KGLKeyPivot = 33,
    KGLKeyVelocity = 34,
    KGLKeyZoomScale = 35,
    KGLKeyMinimumZoomScale = 36,
    KGLKeyMaximumZoomScale = 37,
    KGLKeyScrollBarMargins = 38,
    KGLKeyBounces = 39,
    KGLKeyBouncesZoom = 40,
};

class KGLScrollRenderTree : public KInherits<KGLRenderTree, KGLScrollRenderTree_statics::typeNameVal> {
public:
    KGLScrollRenderTree();
    ~KGLScrollRenderTree() override;

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The scrolling update, the scroll transform, the children and the bars.
    KMatrix prepare(KGLPrepareInfo* info) override;
    // The children, then the bars over them.
    void renderSubObjects(KGLRenderInfo* info) override;
    void setContentScaleNonatomic(float scale) override;
    void setGUIScaleNonatomic(float scale) override;
    // Pan and zoom events; every other high-level event stops here without effect.
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    // The bars follow the frame; an empty content takes it.
    void setFrameNonatomic(const KRect& frame) override;
    // One frame of physics: inertia, edges, zoom limits. True while something still moves.
    virtual bool updateScrolling(const KSize& viewSize, float timeStep);
    virtual void panBegan();
    virtual void panChanged(KPoint translation, KPoint velocity);
    virtual void panEnded();
    virtual void zoomBegan();
    virtual void zoomChanged(float scale, float velocity);
    virtual void zoomEnded();
    virtual void setContentRectNonatomic(const KRect& rect);
    virtual void setContentRect(const KRect& rect);
    virtual void setPivotNonatomic(KPoint pivot);
    // The pivot kept inside the content for the scale, then the scale within its limits.
    virtual void setZoomScale(float scale);
    // Moves the pivot about the zoom anchor (when one is set and anchor zoom is on), then stores.
    virtual void setZoomScaleNonatomic(float scale);

    // Moves the frame and corrects the pivot so that the content stays put (keepsContent) or the
    // pivot stays within the content; both animated with curve 0.
    void setFrameAdjustingPivotAnimated(const KRect& rect, bool keepsContent, float duration, float delay);
    void setFrameAdjustingPivot(const KRect& rect, bool keepsContent);

    KRect contentRect();
    void setPivot(KPoint pivot);
    void setPivotAnimated(KPoint pivot, float duration, float delay);
    KPoint pivot();
    float zoomScale();
    void setZoomScaleAnimated(float scale, float duration, float delay);
    void setMinimumZoomScale(float scale);
    void setMaximumZoomScale(float scale);
    float valueForKey36();
    float valueForKey37();
    // A point in the coordinates of the tree's frame; outside the content it clears the anchor.
    void setZoomAnchorAtPoint(KPoint point);
    void clearZoomAnchor();
    KPoint zoomAnchor();
    bool hasZoomAnchor();
    void setBounces(bool bounces);
    void setBouncesZoom(bool bounces);
    bool bounces();
    bool bouncesZoom();
    bool isInteracting();
    bool isZooming();
    void setScrollBarMargins(const KGLMargins& margins);
    KGLMargins scrollBarMargins();

    void setHorizontalScrollBarImage(KBitmap* image);
    void setVerticalScrollBarImage(KBitmap* image);
    KGLScrollBar* horizontalScrollBar() const { return m_horizontalBar.get(); }
    KGLScrollBar* verticalScrollBar() const { return m_verticalBar.get(); }
    // Places one bar's knob and fades the bar (t: the other bar's thickness in pixels, or 0).
    void layoutScrollBar(KGLScrollBar* bar, bool moving, double otherBarThickness);
    // Lays out and prepares both bars over the content, drawn in the tree's own coordinates
    // (parentMatrix); true when one of them still animates.
    bool prepareScrollBars(KGLPrepareInfo* content, const KMatrix& parentMatrix, bool moving);

    // The physics steps, one axis at a time; position and velocity change in place.
    bool stepInertia(double& position, double& velocity, float scale, float decay, float threshold, float timeStep);
    bool constrainAxis(double origin, double extent, double viewExtent, float scale, double& position, double& velocity,
                       bool bounces, float timeStep);
    void adjustedCenter(double& position, bool smooth, double origin, double extent, double viewExtent, float scale);
    void clampZoomScale(float& scale, float minimum, float maximum);
    void zoomAboutAnchor(KPoint& pivot, KPoint* second, KPoint* shift, KPoint anchor, float oldScale, float newScale);

    // The stored state (render side).
    const KRect& contentRectNonatomic() const { return m_contentRect; }
    KPoint pivotNonatomic() const { return m_pivot; }
    KPoint velocityNonatomic() const { return m_velocity; }
    float zoomScaleNonatomic() const { return m_zoomScale; }
    bool settledNonatomic() const { return m_settled; }
    bool interactingNonatomic() const { return m_interacting; }
    // The matrix the children were last prepared with.
    const KMatrix& scrollMatrixNonatomic() const { return m_scrollMatrix; }

    // Owner-set switches without keys.
    bool pixelSnapping = true;
    bool horizontalPanAlways = true;
    bool verticalPanAlways = true;

protected:
    void publishDirect(KObject* value, int32_t key);
    // True when the render side still runs an animation of the key.
    bool animating(int32_t key);

    KRect m_contentRect{0, 0, 0, 0};
    KPoint m_pivot{0, 0};
    KPoint m_panStartPivot{0, 0};
    KPoint m_velocity{0, 0};
    float m_zoomScale = 1.0f;
    float m_minimumZoomScale = 0.1f;
    float m_maximumZoomScale = 10.0f;
    float m_zoomStartScale = 1.0f;
    bool m_bounces = true;
    bool m_bouncesZoom = true;
    bool m_settled = true;
    KSmartPtr<KGLScrollBar> m_horizontalBar;
    KSmartPtr<KGLScrollBar> m_verticalBar;
    KGLMargins m_margins{5, 5, 5, 5};
    bool m_interacting = false;
    bool m_zooming = false;
    bool m_anchorZoomEnabled = true;
    bool m_verticalBarShown = false;
    bool m_horizontalBarShown = false;
    KPoint m_zoomAnchor{-1, 0};
    KPoint m_panStartContentOrigin{0, 0};
    KMatrix m_scrollMatrix;
    bool m_lastMoving = false;
};
