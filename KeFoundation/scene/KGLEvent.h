// The scene graph's input events. They carry no numeric type code: receivers tell them apart by
// class (queryClass). High-level events have the states 0 began, 1 changed, 2 ended.
// KGLTouchHiLevelEvent and KGLTabletEvent are names of abstract bases only.
#pragma once

#include "scene/KGLTouch.h"

#include "core/KArray.h"
#include "core/KPoint.h"

// A forward declaration is enough here, as the class is only named as a pointer; KGLEvent.cpp,
// which calls the object's hit test, includes its header.
class KGLSceneObject;

// Each class's statics must be declared before the class, because its base, KInherits, takes their
// typeNameVal as a template argument. A new event class needs its own line here.
K_CLASS_STATICS(KGLEvent);
K_CLASS_STATICS(KGLMultiTouchEvent);
K_CLASS_STATICS(KGLLocatedEvent);
K_CLASS_STATICS(KGLMouseEvent);
K_CLASS_STATICS(KGLHiLevelEvent);
K_CLASS_STATICS(KGLHoverEvent);
K_CLASS_STATICS(KGLMouseOverWindowEvent);
K_CLASS_STATICS(KGLTVControlButtonEvent);
K_CLASS_STATICS(KGLTouchHiLevelEvent);
K_CLASS_STATICS(KGLPanEvent);
K_CLASS_STATICS(KGLZoomEvent);
K_CLASS_STATICS(KGLDirectionalZoomEvent);
K_CLASS_STATICS(KGLTapEvent);
K_CLASS_STATICS(KGLRotationEvent);
K_CLASS_STATICS(KGLLongPressEvent);
K_CLASS_STATICS(KGLTabletEvent);
K_CLASS_STATICS(KGLTabletPointEvent);
K_CLASS_STATICS(KGLTabletProximityEvent);

enum KGLEventState : int32_t { KGLEventBegan = 0, KGLEventChanged = 1, KGLEventEnded = 2 };
// The type says which fields of KGLMouseEvent count: button and pressed for KGLMouseButton, delta
// for the two wheels, and location for all four.
enum KGLMouseEventType : int32_t {
    KGLMouseMove = 0,
    KGLMouseButton = 1,
    KGLMouseVerticalWheel = 2,
    KGLMouseHorizontalWheel = 3
};

// Base of all events. Since passedOn starts false, an event counts as accepted unless a receiver
// says otherwise.
class KGLEvent : public KInherits<KObject, KGLEvent_statics::typeNameVal> {
public:
    // Set by a receiver that declines the event; the dispatcher reads and clears it.
    bool passedOn = false;
    // Among the factories only the two tablet ones fill this; in the other events it stays 0 until
    // their creator sets it.
    double timestamp = 0;
};

// A set of raw touches, not a located event: it has no single position, and a receiver asks each
// touch or uses the queries below.
class KGLMultiTouchEvent : public KInherits<KGLEvent, KGLMultiTouchEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLMultiTouchEvent> eventWithTouches(KArray* touches);
    // One touch, with the whole event's count.
    static KSmartPtr<KGLMultiTouchEvent> eventWithTouch(KGLTouch* touch, int64_t touchCount);
    // The kept array itself, not a copy; null when the event was made without a factory.
    KArray* touches() const { return m_touches.get(); }
    KGLTouch* touchAtIndex(uint64_t index) const;
    // The number of touches held here, the bound for touchAtIndex. It can be lower than
    // touchCount, so loops must use this one.
    uint64_t count() const { return m_touches ? m_touches->count() : 0; }
    int64_t touchCount = 0;
    // -1 when none hits, and for an object that keeps the base hit test.
    int64_t indexOfFirstTouchHitting(KGLSceneObject* object);
    // True for an empty event.
    bool allTouchesEnded() const;

private:
    KSmartPtr<KArray> m_touches;
};

// Base of the events that keep their position in a plain field. Tablet events are not among them:
// they answer location() from their record.
class KGLLocatedEvent : public KInherits<KGLEvent, KGLLocatedEvent_statics::typeNameVal> {
public:
    KPoint location{0, 0};
    // Set by the factory of KGLTVControlButtonEvent; the other factories leave it false.
    bool isRemoteButton = false;
    // Both pressures are filled by the long press factory and stay 0 in events from the others.
    float pressure = 0;
    float maximumPressure = 0;
};

// One class for moves, buttons and wheels, so receivers must look at type after finding the class.
class KGLMouseEvent : public KInherits<KGLLocatedEvent, KGLMouseEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLMouseEvent> moveEventWithLocation(KPoint location);
    static KSmartPtr<KGLMouseEvent> buttonEventWithLocation(int32_t button, bool pressed, KPoint location);
    static KSmartPtr<KGLMouseEvent> verticalWheelEventWithLocation(KPoint location, float delta);
    static KSmartPtr<KGLMouseEvent> horizontalWheelEventWithLocation(KPoint location, float delta);
    int32_t type = KGLMouseMove;
    float delta = 0;
    int32_t button = 0;
    bool pressed = false;
};

// Adds a phase to a located event, so that a gesture can be followed over several events from
// began to ended.
class KGLHiLevelEvent : public KInherits<KGLLocatedEvent, KGLHiLevelEvent_statics::typeNameVal> {
public:
    void setLocationAndState(KPoint where, int32_t newState) {
        location = where;
        state = newState;
    }
    // The default matters: the remote button factory sets no state and so delivers its event as
    // ended.
    int32_t state = KGLEventEnded;
    // Resolved by drawing the picking trees' objects in their colours; the colour found under the
    // location is given back here.
    bool usesColorPicking = false;
    uint32_t pickingColor = 0;
};

// Adds no fields; the class alone tells a hover from the pointer entering or leaving the window.
class KGLHoverEvent : public KInherits<KGLHiLevelEvent, KGLHoverEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLHoverEvent> eventWithState(int32_t state, KPoint location);
};

class KGLMouseOverWindowEvent : public KInherits<KGLHiLevelEvent, KGLMouseOverWindowEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLMouseOverWindowEvent> enterEventWithLocation(KPoint location);
    static KSmartPtr<KGLMouseOverWindowEvent> exitEventWithLocation(KPoint location);
};

class KGLTVControlButtonEvent : public KInherits<KGLHiLevelEvent, KGLTVControlButtonEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLTVControlButtonEvent> eventWithButton(int32_t button);
    int32_t button = 0;
};

// Shared part of the finger gestures. The protected constructor keeps it from being created by
// itself, as it has no pure virtual method to do so.
class KGLTouchHiLevelEvent : public KInherits<KGLHiLevelEvent, KGLTouchHiLevelEvent_statics::typeNameVal> {
public:
    // Sets the three values common to all touch gestures in one call; the factories then need to
    // add only what their gesture measures.
    void setLocationStateAndTouchCount(KPoint where, int32_t newState, int64_t count) {
        setLocationAndState(where, newState);
        touchCount = count;
    }
    int64_t touchCount = 0;

protected:
    KGLTouchHiLevelEvent() = default;
};

// Here velocity is a point, with a part for each axis, while the zoom and rotation events have a
// single number.
class KGLPanEvent : public KInherits<KGLTouchHiLevelEvent, KGLPanEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLPanEvent> eventWithState(int32_t state, int64_t touchCount, KPoint location, KPoint translation,
                                                 KPoint velocity);
    KPoint translation{0, 0};
    KPoint velocity{0, 0};
};

class KGLZoomEvent : public KInherits<KGLTouchHiLevelEvent, KGLZoomEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLZoomEvent> eventWithState(int32_t state, int64_t touchCount, KPoint location, float scale,
                                                  float velocity);
    // 1 is the neutral factor, so an event whose scale was never set changes no size.
    float scale = 1;
    float velocity = 0;
};

// It is also a KGLZoomEvent, so code written for plain zooms can read its scale and velocity. Its
// eventWithState hides the one of the base.
class KGLDirectionalZoomEvent : public KInherits<KGLZoomEvent, KGLDirectionalZoomEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLDirectionalZoomEvent> eventWithState(int32_t state, int64_t touchCount, KPoint location,
                                                             float scale, float velocity, float direction);
    float direction = 0;
};

class KGLTapEvent : public KInherits<KGLTouchHiLevelEvent, KGLTapEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLTapEvent> eventWithLocation(int64_t touchCount, int64_t tapCount, KPoint location);
    int64_t tapCount = 1;
};

class KGLRotationEvent : public KInherits<KGLTouchHiLevelEvent, KGLRotationEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLRotationEvent> eventWithState(int32_t state, int64_t touchCount, KPoint location,
                                                      float rotation, float velocity);
    float rotation = 0;
    float velocity = 0;
};

// Needs no fields of its own: the pressures come from KGLLocatedEvent, and place, state and touch
// count from the bases between.
class KGLLongPressEvent : public KInherits<KGLTouchHiLevelEvent, KGLLongPressEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLLongPressEvent> eventWithState(int32_t state, int64_t touchCount, KPoint location,
                                                       float pressure = 0, float maximumPressure = 0);
};

// Filled by the viewer from the platform's tablet events.
struct KGLTabletPointRecord {
    double time = 0;
    double x = 0, y = 0;
    // 64 bits wide here but 32 in the proximity record, so widen the other one when matching a
    // point to its device.
    int64_t deviceID = 0;
    int32_t vendorID = 0;
    uint16_t pointerKind = 1;
    uint8_t tipDown = 0;
    // A bit set; bit 0 is the one that makes the event a click.
    uint16_t buttons = 0;
    double tiltX = 0, tiltY = 0;
    double pressure = 0;
    double tangentialPressure = 0;
    double rotation = 0;
    int32_t globalX = 0, globalY = 0;
    uint16_t reserved = 0;
};

// Tells of a pointer coming near the tablet or leaving it, as entering says. It has no buttons or
// pressure, which is why its event is never a click.
struct KGLTabletProximityRecord {
    double time = 0;
    uint8_t entering = 0;
    int32_t deviceID = 0;
    uint16_t pointerKind = 1;
    double x = 0, y = 0;
    int32_t globalX = 0, globalY = 0;
    double tiltX = 0, tiltY = 0;
};

// Lets receivers handle both tablet events alike. The position is virtual because each derived
// class keeps it in a record of its own type.
class KGLTabletEvent : public KInherits<KGLEvent, KGLTabletEvent_statics::typeNameVal> {
public:
    virtual KPoint location() const = 0;
    virtual void setLocation(KPoint location) = 0;
    virtual bool isMoveEvent() const = 0;
    virtual bool isClickEvent() const = 0;

protected:
    KGLTabletEvent() = default;
};

class KGLTabletPointEvent : public KInherits<KGLTabletEvent, KGLTabletPointEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLTabletPointEvent> eventWithTabletEvent(const KGLTabletPointRecord& record);
    KPoint location() const override { return KPoint{record.x, record.y}; }
    // Moves only x and y; globalX and globalY keep the values they came with, so the two pairs no
    // longer match after a change of coordinates.
    void setLocation(KPoint where) override {
        record.x = where.x;
        record.y = where.y;
    }
    // Defined as the opposite of a click, so exactly one of the two is true for each point event.
    bool isMoveEvent() const override { return !isClickEvent(); }
    // Looks at bit 0 alone: buttons 3 gives 3 & 1 = 1, a click, while buttons 2 gives 0, a move.
    // Neither tipDown nor pressure is asked.
    bool isClickEvent() const override { return (record.buttons & 1) != 0; }
    KGLTabletPointRecord record;
};

class KGLTabletProximityEvent : public KInherits<KGLTabletEvent, KGLTabletProximityEvent_statics::typeNameVal> {
public:
    static KSmartPtr<KGLTabletProximityEvent> eventWithTabletEvent(const KGLTabletProximityRecord& record);
    KPoint location() const override { return KPoint{record.x, record.y}; }
    void setLocation(KPoint where) override {
        record.x = where.x;
        record.y = where.y;
    }
    // Fixed answers, whatever the record holds: entering and leaving both count as moves, and a
    // receiver that must tell them apart reads record.entering.
    bool isMoveEvent() const override { return true; }
    bool isClickEvent() const override { return false; }
    KGLTabletProximityRecord record;
};
