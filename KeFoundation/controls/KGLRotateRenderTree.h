// A scroll render tree whose content is a plane shown in 3-D: seen from above by a camera at
// height 3 over the pivot, tilted about x (rotation X, key 42) and turned about the vertical axis
// (rotation Y, key 43). One-finger pans turn and tilt the plane, with a spin that runs on after
// the finger lifts (key 44); two-finger pans, and any pan while drawing in 3-D (key 41) is off,
// scroll as in the base, with vertical movement inverted and a gentler inertia.
#pragma once

#include "controls/KGLScrollRenderTree.h"

#include "scene/KGLAnimationCurve.h"
#include "scene/KGLBBox.h"

K_CLASS_STATICS(KGLRotateRenderTree);
K_CLASS_STATICS(KGLBoolValue);

enum KGLRotateRenderTreeKey : int32_t {
    KGLKeyDrawIn3D = 41,
    KGLKeyRotationX = 42,
    KGLKeyRotationY = 43,
    KGLKeySpinVelocity = 44,
};

// One bool boxed; not interpolatable, so key 41 is never animated.
class KGLBoolValue : public KInherits<KObject, KGLBoolValue_statics::typeNameVal> {
public:
    explicit KGLBoolValue(bool value = false) : m_value(value) {}
    bool boolValue() const { return m_value; }

private:
    bool m_value;
};

class KGLRotateRenderTree : public KInherits<KGLScrollRenderTree, KGLRotateRenderTree_statics::typeNameVal> {
public:
    KGLRotateRenderTree();

    bool setValueForKey(KObject* value, int32_t key) override;
    KSmartPtr<KObject> valueForKey(int32_t key) override;
    // The render tree's set-up, then a white clear colour and a depth-tested, culled 3D pass.
    void setDefaultsFromRenderManager(KGLRenderManager* manager) override;
    KMatrix prepare(KGLPrepareInfo* info) override;
    void handleHiLevelEvent(KGLHiLevelEvent* event) override;
    bool updateScrolling(const KSize& viewSize, float timeStep) override;
    // The scale within its limits; the pivot stays where it is.
    void setZoomScale(float scale) override;
    // The base's gesture dispatch.
    virtual void handleGestureEvent(KGLHiLevelEvent* event);
    // The sign horizontal finger movement gives to rotation Y, from where the turning began.
    virtual int32_t rotationYDeltaSign(KPoint point) { return -1; }
    virtual void setDrawIn3DNonatomic(bool draw) { m_drawIn3D = draw; }

    void setDrawIn3D(bool draw);
    bool isDrawIn3D();
    void setRotationX(float angle);
    void setRotationY(float angle);
    void setRotationXAnimated(float angle, float duration, float delay);
    void setRotationYAnimated(float angle, float duration, float delay);
    void setRotationXAnimatedWithCurve(const KGLAnimationCurve& curve, float angle, float duration, float delay);
    void setRotationYAnimatedWithCurve(const KGLAnimationCurve& curve, float angle, float duration, float delay);
    float rotationX();
    float rotationY();
    // The tilt kept within its limits.
    void setRotationXNonatomic(float angle);
    // Wrapped into 0 to 2 pi.
    void setRotationYNonatomic(float angle);
    // Zooms and moves the pivot so that the box fills the view, animated with curve 0.
    void zoomToBoxAnimated(const KGLBBox& box, float duration, float delay);
    // One frame of spin; the velocity slows down by the deceleration. True while it turns.
    bool stepSpin(float& angle, double& velocity, float deceleration, float timeStep);

    float rotationXNonatomic() const { return m_rotationX; }
    float rotationYNonatomic() const { return m_rotationY; }
    KPoint spinVelocityNonatomic() const { return m_spinVelocity; }
    const KMatrix& viewMatrixNonatomic() const { return m_view; }

private:
    float m_rotationX = 3.1415927f;
    float m_rotationY = 0;
    float m_startRotationX = 0;
    float m_startRotationY = 0;
    bool m_drawIn3D = true;
    bool m_panIn2D = false;
    bool m_rotating = false;
    float m_minimumTilt = -1.39624f;
    float m_maximumTilt = 0.959915f;
    bool m_limitTiltBelow = true;
    bool m_limitTiltAbove = true;
    KPoint m_spinVelocity{0, 0};
    bool m_spinX = false;
    bool m_spinY = true;
    int32_t m_turnSign = 0;
    KMatrix m_view;
};
