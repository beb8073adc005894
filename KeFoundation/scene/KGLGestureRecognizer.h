// Gesture recognizers turn the multi-touch events that reach their view (the scene object they
// are attached to, not retained) into gesture events delivered to the view's high-level handler.
// States: 0 possible, 1 tracking, 2 recognized, 3 failed.
#pragma once

#include "scene/KGLObject.h"

#include "core/KArray.h"
#include "core/KPoint.h"

#include <vector>

class KGLMultiTouchEvent;
class KGLSceneObject;
class KGLTouch;
class KGLHiLevelEvent;

K_CLASS_STATICS(KGLGestureRecognizer);
K_CLASS_STATICS(KGLMultiTouchRecognizer);
K_CLASS_STATICS(KGLTouchCountedRecognizer);
K_CLASS_STATICS(KGLTapRecognizer);
K_CLASS_STATICS(KGLPanRecognizer);
K_CLASS_STATICS(KGLPinchRecognizer);
K_CLASS_STATICS(KGLLongPressRecognizer);

enum KGLRecognizerState : int32_t {
    KGLRecognizerPossible = 0,
    KGLRecognizerTracking = 1,
    KGLRecognizerRecognized = 2,
    KGLRecognizerFailed = 3,
};

class KGLGestureRecognizer : public KInherits<KGLObject, KGLGestureRecognizer_statics::typeNameVal> {
public:
    virtual int32_t priority() { return 0; }
    virtual void dropState() { state = KGLRecognizerPossible; }
    void setView(KGLSceneObject* view) { m_view = view; }
    KGLSceneObject* view() const { return m_view; }
    int32_t state = KGLRecognizerPossible;

protected:
    void deliver(KGLHiLevelEvent* event);

private:
    KGLSceneObject* m_view = nullptr;
};

class KGLMultiTouchRecognizer : public KInherits<KGLGestureRecognizer, KGLMultiTouchRecognizer_statics::typeNameVal> {
public:
    // The step for one event; the new state.
    virtual int32_t handleTouches(KGLMultiTouchEvent* event) { return KGLRecognizerFailed; }
    // Not ended, and owned by nobody or by the view.
    bool isTouchRelevant(KGLTouch* touch) const;
};

class KGLTouchCountedRecognizer
    : public KInherits<KGLMultiTouchRecognizer, KGLTouchCountedRecognizer_statics::typeNameVal> {
public:
    int32_t minimumTouchCount = 1;
    int32_t maximumTouchCount = 100500;
};

class KGLTapRecognizer : public KInherits<KGLTouchCountedRecognizer, KGLTapRecognizer_statics::typeNameVal> {
public:
    KGLTapRecognizer();
    int32_t handleTouches(KGLMultiTouchEvent* event) override;

    // Taps that complete a sequence; the owner sets it (1 until then).
    int32_t requiredTapCount = 1;
    // 0 reports every tap, 1 only a completed sequence.
    int32_t reportMode = 0;
    int32_t tapCount = 0;

private:
    bool shouldFail() const;
    KPoint centroid() const;
    // Counts the group's tap into the sequence, or starts a new one when the group lies more than
    // 30 from where the sequence began; answers the group's centroid.
    KPoint updateTapCount();
    void resetSequence();

    double m_beginTime = 0;
    double m_endTime = 0;
    KSmartPtr<KMutableArray> m_touches;
    KPoint m_firstTap{-14.0, -14.0};
};

class KGLPanRecognizer : public KInherits<KGLTouchCountedRecognizer, KGLPanRecognizer_statics::typeNameVal> {
public:
    int32_t priority() override { return 1; }
    int32_t handleTouches(KGLMultiTouchEvent* event) override;
    static double vectorLength(KPoint v);
    static bool isSameDirection(KPoint a, KPoint b);

private:
    // The location of the first relevant touch, the pan vector and whether the touches agree.
    bool collectPanVector(KGLMultiTouchEvent* event, KPoint* location, KPoint* vector, uint64_t* relevant);
    void deliverPan(int32_t state, KPoint location, KPoint translation, KPoint velocity);

    std::vector<KPoint> m_startPoints;
    KPoint m_previousTranslation{0, 0};
    KPoint m_beganLocation{0, 0};
    KPoint m_lastTranslation{0, 0};
    KPoint m_velocity{0, 0};
    double m_lastSampleTime = 0;
};

class KGLPinchRecognizer : public KInherits<KGLMultiTouchRecognizer, KGLPinchRecognizer_statics::typeNameVal> {
public:
    int32_t handleTouches(KGLMultiTouchEvent* event) override;

private:
    bool acquireTouches(KGLMultiTouchEvent* event, KPoint* centre, double* distance);
    double deflection(KPoint p) const;
    void deliverPair(int32_t eventState, KPoint centre, float scale, float velocity, KPoint translation);

    KSmartPtr<KGLTouch> m_touchA;
    KSmartPtr<KGLTouch> m_touchB;
    double m_initialDistance = 0;
    double m_recognizedDistance = 0;
    double m_scale = 0;
    double m_lastDistance = 0;
    double m_lastEventTime = 0;
    KPoint m_lastCentre{0, 0};
    KPoint m_recognizedCentre{0, 0};
    double m_lineA = 0, m_lineB = 0, m_lineC = 0, m_lineLength = 0;
};

// The press timer is an animation of the recognizer's own key 1 from 0 to 1 over 0.7 s; its end
// value recognises the press, reverting it (to 0) recognises nothing.
class KGLLongPressRecognizer
    : public KInherits<KGLTouchCountedRecognizer, KGLLongPressRecognizer_statics::typeNameVal> {
public:
    KGLLongPressRecognizer();
    bool setValueForKey(KObject* value, int32_t key) override;
    int32_t priority() override { return 2; }
    int32_t handleTouches(KGLMultiTouchEvent* event) override;
    void reset();

private:
    void armTimer();
    void revertTimer();
    KPoint centroid();
    bool pressBroken() const;
    bool movedTooFar() const;
    void deliverPress(int32_t eventState);

    KSmartPtr<KMutableArray> m_touches;
    KSmartPtr<KMutableArray> m_pressTouches;
    bool m_timerArmed = false;
    KPoint m_centroid{0, 0};
    int64_t m_centroidTouchCount = 0;
};
