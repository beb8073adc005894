// One queued change of one property key of one scene-graph object: a plain value, an animation
// from a start to an end value over a duration after a delay along a curve, or (key 0) an object
// whose last reference is to be dropped on the render side. The render manager steps entries once
// per frame under its mutex; an object has at most one running animation per key.
#pragma once

#include "scene/KGLAnimationCurve.h"

#include "core/KObject.h"

class KGLObject;

K_CLASS_STATICS(KGLStateTransactionEntry);

enum KGLEntryState : int32_t {
    KGLEntryActive = 0,
    KGLEntryFinishAtEnd = 1,
    KGLEntryFinishAtStart = 2,
    KGLEntryFinishInPlace = 3,
    KGLEntryDone = 4,
};

class KGLStateTransactionEntry : public KInherits<KObject, KGLStateTransactionEntry_statics::typeNameVal> {
public:
    KGLStateTransactionEntry();
    ~KGLStateTransactionEntry() override;

    static KSmartPtr<KGLStateTransactionEntry> entryWithValue(KGLObject* target, KObject* value, int32_t key);
    static KSmartPtr<KGLStateTransactionEntry> entryWithAnimation(KGLObject* target, KObject* fromValue, KObject* value,
                                                                  int32_t key, bool continuesFromCurrent,
                                                                  float duration, float delay, bool replacesRunning);
    static KSmartPtr<KGLStateTransactionEntry>
    entryWithAnimationAndCompletion(KGLObject* target, KObject* fromValue, KObject* value, int32_t key,
                                    bool continuesFromCurrent, float duration, float delay, bool replacesRunning,
                                    const KGLAnimationCurve& curve);
    static KSmartPtr<KGLStateTransactionEntry> entryReleasingObject(KObject* object);

    // The end value while active, null once a stop mode is set.
    KSmartPtr<KObject> value() const;
    // The stored progress clamped to 0 ... 1.
    float progress() const;
    bool isActive() const;
    // True when the mode finished the entry (1 to 4).
    bool finishWithMode(int32_t mode);
    void continueFromEntry(KObject* fromValue, KObject* value, bool continuesFromCurrent,
                           const KGLAnimationCurve& curve, float duration, float delay);
    // One frame; true when the entry is finished and leaves the working table.
    bool step();

    KSmartPtr<KObject> interpolatedValue(KObject* from, KObject* to, float progress) const;
    float catchUpOffset(KObject* from, KObject* current, KObject* to, float scale) const;

    KGLObject* target() const { return m_target; }
    KObject* fromValue() const { return m_fromValue; }
    KObject* rawValue() const { return m_value; }
    int32_t key() const { return m_key; }
    int32_t state() const { return m_state; }
    void setState(int32_t state) { m_state = state; }
    float duration() const { return m_duration; }
    float delay() const { return m_delay; }
    float timeOffset() const { return m_timeOffset; }
    double startTime() const { return m_startTime; }
    const KGLAnimationCurve& curve() const { return m_curve; }
    bool replacesRunning() const { return m_replacesRunning; }

    // Bookkeeping of the render manager's tables: whether the entry still sits in a key row.
    bool inRow() const { return m_inRow; }
    void setInRow(bool inRow) { m_inRow = inRow; }

private:
    void setTargetValue(KObject* value);
    void removeRunningEntry();
    bool finish();

    KSmartPtr<KGLObject> m_target;
    KSmartPtr<KObject> m_fromValue;
    KSmartPtr<KObject> m_value;
    int32_t m_key;
    float m_duration;
    float m_delay;
    float m_timeOffset;
    float m_progress;
    double m_startTime;
    int32_t m_state;
    bool m_continuesFromCurrent;
    KGLAnimationCurve m_curve;
    bool m_replacesRunning;
    bool m_inRow;
};
